// Option store: the records in the drawing and the memory copy in two
// banks.
//
// Invariants
//  - A bank's copy belongs to the database named by its loadedDb, or to
//    none (0); an operation on another database drops it unwritten and
//    loads the current one.
//  - The current-key pairs ascend by option number, each option once, even
//    when the stored record was damaged (damaged words are dropped).
//  - The stored option list is read only inside its record: a length that
//    runs past its option ends the parse there.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "db/options.h"
#include "hlwa4/database.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "access_internal.h"
#include "options_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kWorkRecord = 1;

// The bank in use sits in live, the other one waits in its slot of saved. current is 1 or 2 once a
// bank has been chosen; 0 means none has been chosen yet and is treated as bank 1.
struct Banks {
    OptionBank live;
    OptionBank saved[2];
    int32_t current = 0;
};
// Built on first use, so it is ready whichever call comes first.
Banks& banks()
{
    static Banks b;
    return b;
}

int32_t currentDatabase()
{
    int32_t db = 0;
    m_a4qvcb(&db);
    return db;
}


// Current-key pairs as stored, damaged pairs dropped: an odd last word, an
// option not above 0, an option met before; the pairs sorted.
std::vector<int32_t> cleanPairs(const std::vector<int32_t>& words)
{
    // The map sorts by option, and emplace keeps the first pair of a repeated one: 5, 2, 3, 1, 5,
    // 9 becomes 3, 1, 5, 2.
    std::map<int32_t, int32_t> pairs;
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        if (words[i] > 0) pairs.emplace(words[i], words[i + 1]);
    std::vector<int32_t> out;
    for (const auto& [option, key] : pairs) {
        out.push_back(option);
        out.push_back(key);
    }
    // Reports dropped words. Pairs that were merely out of order are sorted without a report.
    if (out.size() != words.size()) m_aziout1("b4OptLoad current keys", static_cast<int32_t>(words.size()));
    return out;
}

// The caller must have checked that the bytes lie inside the words; nothing is checked here.
std::string textAt(const std::vector<int32_t>& w, size_t word, int32_t bytes)
{
    return std::string(reinterpret_cast<const char*>(w.data() + word), size_t(bytes));
}

// Parses the option list; stops at the first option that does not fit.
std::vector<Option> parseOptions(const std::vector<int32_t>& w)
{
    std::vector<Option> options;
    size_t p = 0;
    while (p + 1 < w.size()) {
        // The second word counts the words after itself. Option 7 named AB, with key 3 of text
        // XYZW1, is stored in 9 words with a count of 7, so the next option starts at p + 2 + 7.
        // The sum is made in 64 bits so that a wild count cannot wrap around.
        const int64_t end = int64_t(p) + 2 + int64_t(w[p + 1]);   // one past the option
        // A count of at least 2 guarantees the name length and the key count that are read next.
        if (w[p + 1] < 2 || end > int64_t(w.size())) break;
        Option o;
        o.number = w[p];
        size_t q = p + 2;
        const int32_t nameBytes = w[q++];
        // The extra 1 is the key count after the name, which must also lie inside the option.
        if (nameBytes < 0 || int64_t(q) + (int64_t(nameBytes) + 3) / 4 + 1 > end) break;
        o.name = textAt(w, q, nameBytes);
        q += size_t((nameBytes + 3) / 4);
        const int32_t n = w[q++];
        // A first bound that rejects absurd counts; the loop still checks each key, since a key
        // takes two words or more.
        bool ok = n >= 0 && n <= end - int64_t(q);
        for (int32_t i = 0; ok && i < n; ++i) {
            if (int64_t(q) + 2 > end) { ok = false; break; }
            OptionKey k;
            k.number = w[q++];
            const int32_t t = w[q++];
            if (t < 0 || int64_t(q) + (int64_t(t) + 3) / 4 > end) { ok = false; break; }
            k.text = textAt(w, q, t);
            q += size_t((t + 3) / 4);
            o.keys.push_back(std::move(k));
        }
        if (!ok) break;
        o.keyCapacity = n + 10;
        options.push_back(std::move(o));
        // Goes on from the stated end rather than from q, so words left over after the last key
        // are skipped.
        p = size_t(end);
    }
    // Reports the one-based word where parsing stopped. The options before it are kept.
    if (p < w.size()) m_aziout1("b4OptLoad options", static_cast<int32_t>(p + 1));
    return options;
}

// Pads the last word with blanks; an empty text adds no words. Unlike the undo field there is no
// NUL, as the byte count stored ahead of it ends the text.
void putText(std::vector<int32_t>& image, const std::string& text)
{
    const size_t words = (text.size() + 3) / 4;
    const size_t at = image.size();
    image.resize(at + words, 0x20202020);
    std::memcpy(image.data() + at, text.data(), text.size());
}

// Setting loadedDb to 0 marks the bank as empty, so the next b4OptLoad reads the records again.
// The key pairs are released separately in b4term.
void releaseOptions(OptionBank& b)
{
    b.options.clear();
    b.options.shrink_to_fit();
    b.hasOptionTable = false;
    b.optionCapacity = 0;
    b.loadedDb = 0;
}

}  // namespace

OptionBank& liveBank() { return banks().live; }
int32_t currentBankNumber() { return banks().current; }

// The pointer goes into the live table: it is lost when options are added or erased, another bank
// is chosen or the store is loaded again. The caller loads first.
Option* findOption(int32_t number)
{
    for (Option& o : liveBank().options)
        if (o.number == number) return &o;
    return nullptr;
}

// Reports the live bank as it stands, without loading it. The fill of the key table is in words,
// twice the number of pairs.
OptionStoreState optionStoreState()
{
    const OptionBank& b = liveBank();
    return {b.loadedDb,    b.keyRecord,       b.optionRecord,
            b.keyCapacity, static_cast<int32_t>(b.currentKeys.size()),
            b.optionCapacity, static_cast<int32_t>(b.options.size()), banks().current};
}

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4OptLoad(void)
{
    OptionBank& b = liveBank();
    const int32_t db = currentDatabase();
    // Nearly every option call comes through here, so the loaded case returns at once. With
    // database 0 the copy is read again each time, as 0 also marks an empty bank.
    if (db != 0 && b.loadedDb == db) return 0;
    try {
        const auto key = variableKey("OPTION  ");
        int32_t ids[2] = {0, 0}, got = 0;
        // The variable names two records, the key pairs first and the option list second. When it
        // is missing or has another length, both are taken as 0.
        if (m_a4gvlp(kWorkRecord, 0, key.data(), 2, ids, 2, &got) != 0 || got != 2) ids[0] = ids[1] = 0;
        for (int32_t& id : ids)
            if (!validRecord(id)) id = 0;
        b.keyRecord = ids[0];
        b.optionRecord = ids[1];
        const std::vector<int32_t> stored = recordWords(b.keyRecord);
        if (!b.hasKeyTable) b.keyCapacity = 1000;
        // Leaves room beyond what is stored: 1200 stored words give a capacity of 2200.
        if (static_cast<int32_t>(stored.size()) > b.keyCapacity)
            b.keyCapacity = static_cast<int32_t>(stored.size()) + 1000;
        b.hasKeyTable = true;
        b.currentKeys = cleanPairs(stored);
        const std::vector<int32_t> list = recordWords(b.optionRecord);
        std::vector<Option> options = parseOptions(list);
        if (list.empty() && !b.hasOptionTable) b.optionCapacity = 100;
        if (static_cast<int32_t>(options.size()) > b.optionCapacity)
            b.optionCapacity = static_cast<int32_t>(options.size()) + 1000;
        b.options = std::move(options);
        b.options.reserve(size_t(b.optionCapacity));
        b.hasOptionTable = true;
        b.loadedDb = db;
        return 0;
    } catch (const std::bad_alloc&) {
        // The partly built copy is dropped and the bank marked empty, so the next call tries a
        // full load again.
        b.options.clear();
        b.currentKeys.clear();
        b.loadedDb = 0;
        return kv::fail(99);
    }
}

// With -1 the option table gets room for 100 more; a number from 1 up names the option by position
// whose key list gets room for 10 more. Other values do nothing and return 0. A capacity is raised
// after its reserve succeeds.
int32_t b4OptGrow(int32_t which)
{
    OptionBank& b = liveBank();
    try {
        if (which == -1) {
            b.options.reserve(size_t(b.optionCapacity) + 100);
            b.optionCapacity += 100;
        } else if (which >= 1 && which <= static_cast<int32_t>(b.options.size())) {
            Option& o = b.options[size_t(which - 1)];
            o.keys.reserve(o.keys.size() + 10);
            o.keyCapacity = static_cast<int32_t>(o.keys.size()) + 10;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return kv::fail(99);
    }
}

// Ends work on the live bank: mode 2 releases it without storing its contents, mode 3 stores and
// releases, other modes store and keep it.
int32_t b4term(int32_t mode)
{
    OptionBank& b = liveBank();
    // The current-key pairs are stored and released from bank 1 alone; for bank 2 just the option
    // list is handled.
    const bool bankOne = banks().current <= 1;
    const bool release = mode == 2 || mode == 3;
    auto releaseKeys = [&] {
        b.currentKeys.clear();
        b.currentKeys.shrink_to_fit();
        b.hasKeyTable = false;
        b.keyCapacity = 0;
    };
    // A copy of another database must not be written into the current one, so it is left alone, or
    // released when the mode is 2.
    if (b.loadedDb != currentDatabase()) {
        if (mode != 2) return 0;
        if (bankOne) releaseKeys();
    } else {
        const auto key = variableKey("OPTION  ");
        int32_t ids[2] = {0, 0}, got = 0;
        const bool existed = m_a4gvlp(kWorkRecord, 0, key.data(), 2, ids, 2, &got) == 0 && got == 2 &&
                             validRecord(ids[0]) && validRecord(ids[1]);
        // If either record is unusable both are made anew, and the variable is written to name the
        // new pair.
        if (!existed) {
            if (m_a4cwk(&ids[0]) != 0 || m_a4cwk(&ids[1]) != 0) return kv::fail(98);
            m_a4pvlp(kWorkRecord, 0, key.data(), 2, ids, 2);
        }
        b.keyRecord = ids[0];
        b.optionRecord = ids[1];
        if (mode != 2 && bankOne) {
            const auto fill = static_cast<int32_t>(b.currentKeys.size());
            if (fill > 0) m_a4pdn(b.keyRecord, 1, fill, b.currentKeys.data());
            // Cuts off what a longer earlier list left behind the new end; a record made just now
            // has no such rest.
            if (existed) m_a4pdsz(b.keyRecord, fill);
        }
        if (release && bankOne) releaseKeys();
        if (mode != 2) {
            std::vector<int32_t> image;
            try {
                for (const Option& o : b.options) {
                    const size_t start = image.size();
                    image.push_back(o.number);
                    // Holds the place of the word count, which is known once the keys have been
                    // added.
                    image.push_back(0);
                    image.push_back(static_cast<int32_t>(o.name.size()));
                    putText(image, o.name);
                    image.push_back(static_cast<int32_t>(o.keys.size()));
                    for (const OptionKey& k : o.keys) {
                        image.push_back(k.number);
                        image.push_back(static_cast<int32_t>(k.text.size()));
                        putText(image, k.text);
                    }
                    // The option number and the count itself are left out, which is the count
                    // parseOptions expects.
                    image[start + 1] = static_cast<int32_t>(image.size() - start) - 2;
                }
            } catch (const std::bad_alloc&) {
                return kv::fail(98);
            }
            if (!image.empty()) m_a4pdn(b.optionRecord, 1, static_cast<int32_t>(image.size()), image.data());
            if (existed) m_a4pdsz(b.optionRecord, static_cast<int32_t>(image.size()));
        }
    }
    // Comes last because the image above is built from the options it clears.
    if (release) releaseOptions(b);
    return 0;
}

void b4OptBank(int32_t bank)
{
    Banks& s = banks();
    if (bank != 1 && bank != 2) return;
    // A start value of 0 counts as bank 1, so choosing bank 2 first puts the live copy in the
    // first slot.
    const int32_t from = std::max(s.current, 1);
    // Nothing is moved when the bank is already live; this also turns the start value 0 into 1.
    if (bank == from) {
        s.current = bank;
        return;
    }
    // The live copy has to be put away before the other one takes its place.
    s.saved[from - 1] = std::move(s.live);
    s.live = std::move(s.saved[bank - 1]);
    s.saved[bank - 1] = OptionBank{};
    s.current = bank;
}

int32_t b4OptBankLoad(int32_t bank)
{
    b4OptBank(bank);
    // Loads a bank that is empty. One holding another database's copy is left as it is, and the
    // next option call replaces it.
    return liveBank().loadedDb == 0 ? b4OptLoad() : 0;
}

int32_t b4OptBankTerm(int32_t bank, int32_t mode)
{
    Banks& s = banks();
    if (bank != 1 && bank != 2) return 0;
    const int32_t current = std::max(s.current, 1);
    // Looks at the bank where it lies now, so an empty one is passed over without a switch.
    const OptionBank& target = bank == current ? s.live : s.saved[bank - 1];
    if (target.loadedDb == 0) return 0;
    const int32_t previous = s.current;
    b4OptBank(bank);
    const int32_t r = b4term(mode);
    // The former bank is chosen again whatever b4term returned. If none had been chosen, bank 1 is
    // made current, so the number is then 1 and no longer 0.
    if (previous != 0) b4OptBank(previous);
    else b4OptBank(1);
    return r;
}

KV_END_C

namespace kv::db {

void resetOptionBanks() { banks() = Banks{}; }

}  // namespace kv::db

void b4OptRekey(int32_t oldDb, int32_t newDb)
{
    // Empty banks carry 0, so renaming from 0 would make them pass as loaded. Otherwise a copy
    // follows its database to the new number and keeps edits not yet stored, where b4OptLoad would
    // have replaced it.
    if (oldDb == 0) return;
    kv::db::Banks& s = kv::db::banks();
    for (kv::db::OptionBank* b : {&s.live, &s.saved[0], &s.saved[1]})
        if (b->loadedDb == oldDb) b->loadedDb = newDb;
}
