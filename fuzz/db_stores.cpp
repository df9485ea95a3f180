// Fuzz entry point: the stores a drawing keeps in its records, read from
// damaged words. The first byte chooses the store, the rest are int32 words
// stored where the drawing keeps that store, in a fresh pair of databases
// (the drawing and the session's scratch database):
//   0  the sets (集合): loaded, repaired, read, written back;
//   1  the options: the current-key record (first word: its length), then
//      the option list; loaded, looked up, written back;
//   2  a keyed file's entries [key, data record, length] and a text record;
//      every key read back into small buffers;
//   3  an alternative set (first word: its subkind) held by an entity, and
//      every search and choice over it;
//   4  a figure's data words (first word: its element code): part keys read
//      and replaced, the kind name of a composite.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"
#include "db/altsets.h"
#include "db/fields.h"
#include "db/keyedfile.h"
#include "db/options.h"
#include "db/services.h"
#include "db/setstore.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"

namespace {

// Id of the scratch database, kept at file level so that the captureless sessionWorkDb callback
// can return it. The Databases constructor sets it for each input.
int32_t gScratch = 0;

// Owns the pair of databases for one input: ids[0] is the session's scratch database (files "w"),
// ids[1] the drawing (files "d"). The folder must already exist, and the destructor deletes it
// with everything in it.
struct Databases {
    std::string dir;
    int32_t ids[2] = {0, 0};
    explicit Databases(const std::string& folder) : dir(folder)
    {
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        for (int i = 0; i < 2; ++i) {
            const std::string stem = dir + (i == 0 ? "/w" : "/d");
            int32_t master = 0, work = 0;
            m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master);
            m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work);
            m_a2init(&ids[i], master, work);
            m_a2open(ids[i], "M", 0);
            // The new database is made current first, because m_a4cwk takes no database id. The
            // drawing comes second, so it is still current when the constructor ends.
            int32_t previous = 0, first = 0;
            m_a2xvcb(ids[i], &previous);
            m_a4cwk(&first);
        }
        gScratch = ids[0];
        m_a4rint0(1);
    }
    ~Databases()
    {
        // m_a4rtrm takes no id either, so each database is made current before its record layer is
        // ended, then closed without saving. The folder goes last, once both are closed.
        for (int32_t id : ids) {
            int32_t previous = 0;
            m_a2xvcb(id, &previous);
            m_a4rtrm();
            m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
            m_a2term(id);
        }
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        std::filesystem::remove_all(dir);
    }
};

// Stores n words under a named variable of the current database. keyWords may be 1 or 2, since k
// holds 8 bytes, and key must supply 4 * keyWords bytes; that is why "OPTION  " is padded to
// eight.
void putVariable(const char* key, int32_t keyWords, const int32_t* value, int32_t n)
{
    int32_t k[2] = {0, 0};
    std::memcpy(k, key, size_t(4 * keyWords));
    m_a4pvlp(1, 0, k, keyWords, value, n);
}

// Makes a record in the current database and returns its id. With n == 0 nothing is written and
// words is not read, so it may be null.
int32_t workRecord(const int32_t* words, size_t n)
{
    int32_t id = 0;
    m_a4cwk(&id);
    if (n > 0) m_a4pdn(id, 1, static_cast<int32_t>(n), words);
    return id;
}

void sets(const std::vector<int32_t>& w)
{
    const int32_t list = workRecord(w.data(), w.size());
    putVariable("集合", 1, &list, 1);
    b5init();
    std::vector<int32_t> buf(64);
    int32_t n = 0;
    // The highest set number comes from damaged words, so at most eight sets are read. It is read
    // again on each pass.
    for (int32_t set = 1; set <= std::min(kv::db::setStoreState().highest, 8); ++set) {
        b5Members(-set, buf.data(), 64, &n);
        b5get2(-set, buf.data(), 64, &n);
        b5get2Sets(-set, buf.data(), 64, &n);
        b5RootSetOf(-set);
    }
    // Raw input words serve as member ids here, so they may name no record at all.
    for (size_t i = 0; i < std::min<size_t>(w.size(), 8); ++i) b5RemoveMember(w[i]);
    b5term(3);
    b5repa();
    b5init();
    b5term(2);
}

void options(const std::vector<int32_t>& w)
{
    // Fewer than 4 payload bytes give no words: two empty records.
    const size_t payload = w.empty() ? 0 : w.size() - 1;
    // The length word is clamped to what follows it: {3, a, b, c, d} puts a, b, c in the key
    // record and d in the option list, a length of 9 puts all four in the first, and a negative
    // one leaves the first empty.
    const size_t keys = w.empty() ? 0 : std::min<size_t>(std::max(w[0], 0), payload);
    const int32_t* words = w.empty() ? nullptr : w.data() + 1;
    // Braced initialisers run left to right, so the current-key record is created before the
    // option list.
    const int32_t ids[2] = {workRecord(words, keys), workRecord(words ? words + keys : nullptr, payload - keys)};
    putVariable("OPTION  ", 2, ids, 2);
    // The store outlives a single input, so it is reset before the load and again at the end.
    kv::db::resetOptionStore();
    b4OptLoad();
    int32_t key = 0;
    char text[16];
    int32_t length = 0;
    for (size_t i = 0; i < std::min<size_t>(w.size(), 8); ++i) {
        b4OptCurrent(w[i], &key);
        b4OptName(w[i], text, 16, &length);
        b4OptKeyText(w[i], key, text, 16, &length);
    }
    b4term(3);
    kv::db::resetOptionStore();
}

void keyedTexts(const std::vector<int32_t>& w)
{
    int32_t h = 0;
    if (b4KeyedFileOpen(&h, "F", 1, "CHAR", 4, "TO") != 0) return;
    const int32_t text = workRecord(w.data(), std::min<size_t>(w.size(), 16));
    // Entries are whole triples, at most 20; one or two words left over are ignored.
    for (size_t i = 0; i + 2 < w.size() && i < 60; i += 3) {
        // A zero record word is replaced by the real text record, so simple input still reaches
        // stored text: {7, 0, 5} files {0, text, 5} under key 7. Other values stay as damaged
        // references.
        int32_t entry[3] = {0, w[i + 1] == 0 ? text : w[i + 1], w[i + 2]};
        m_k4fput(h, &w[i], 4, entry, "OVER");
    }
    char buf[8];
    int32_t length = 0;
    for (size_t i = 0; i + 2 < w.size() && i < 60; i += 3)
        for (int32_t size : {0, 3, 8}) b4KeyedTextGet(h, &w[i], 4, buf, size, &length);
    b4KeyedFileClose(h, "DELETE");
}

void alternatives(const std::vector<int32_t>& w)
{
    kv::db::resetOptionStore();
    // Options 1 and 2 get the one-letter names "b" and "c", passed by length without a terminator,
    // and key 1 as their current key.
    for (int32_t option : {1, 2}) {
        const char name = char('a' + option);
        b4OptCreate(option, &name, 1);
        b4OptKeyAdd(option, 1, nullptr, 0);
        b4OptSetCurrent(option, 1);
    }
    int32_t holder = 0, set = 0;
    m_a4ck(&holder);
    m_a4cd(&set);
    m_a4pci1(set, 2);
    // The mask keeps the subkind within 0 to 3, for negative words too: -1 gives 3.
    m_a4pci2(set, w.empty() ? 3 : w[0] & 3);
    if (w.size() > 1) m_a4pdn(set, 1, static_cast<int32_t>(w.size() - 1), w.data() + 1);
    m_a4l(holder, 5, set, 0);
    int32_t ids[3], n = 0, cursor = 0, x = 0, range[2], keys[2], result = 0;
    // Damaged links might never bring the cursor back to 0, so each cursor loop gives up after
    // 10000 calls.
    int32_t calls = 0;
    do b4SearchRel(holder, 5, ids, 3, &n, &cursor);
    while (cursor != 0 && ++calls < 10000);
    b4FirstRelated(holder, 5, &x);
    // Tries no, one and two selection keys; words the input lacks count as 0.
    for (int32_t count : {0, 1, 2}) {
        const int32_t selection[2] = {w.size() > 1 ? w[1] : 0, w.size() > 2 ? w[2] : 0};
        b4SetSelectKeys(selection, count);
        b4ksfFirst(holder, 5, range, keys, &result);
    }
    // Clears the selection so that the keyed walk below does not run under the loop's last one.
    b4SetSelectKeys(nullptr, 0);
    int32_t lists[4], keyed[4];
    cursor = calls = 0;
    do b4FirstRelatedKeyed(holder, 5, lists, keyed, ids, 3, &n, &cursor);
    while (cursor != 0 && ++calls < 10000);
    b4getkidl3(holder, lists, 4, &n);
    int32_t words[64], count = 0, status = 0;
    // x keeps its initial 0 if b4FirstRelated stores nothing.
    b4EntryOfRecord(x, words, &count);
    b4RangeOfRecord(x, range, &status);
    int32_t value = 0;
    b4CondEval(w.data(), static_cast<int32_t>(w.size()), &value);
    kv::db::resetOptionStore();
}

void figureFields(const std::vector<int32_t>& w)
{
    int32_t f = 0;
    m_a4cd(&f);
    m_a4pci1(f, 1);
    // The element code is taken unchecked from the input, so it may be one that no figure has.
    m_a4pci2(f, w.empty() ? 133 : w[0]);
    if (w.size() > 1) m_a4pdn(f, 1, static_cast<int32_t>(w.size() - 1), w.data() + 1);
    int32_t keys[4], n = 0, cursor = 0, calls = 0;
    do a7MemberRefs(f, keys, 4, &n, &cursor);
    while (cursor != 0 && ++calls < 10000);
    // The replacement reference is the sixth input word, or 0 when the input is shorter.
    a7SetMemberRef(f, w.size() > 5 ? w[5] : 0, 1);
    char name[24];
    int32_t length = 0;
    a7FigureKindName(f, name, 24, &length);
    int32_t code = 0, ints[16], ni = 0, nd = 0;
    double reals[8];
    a7GetFields(f, &code, ints, 16, &ni, reals, 8, &nd);
    int32_t position = 0;
    a7FindFieldPos(f, w.size() > 1 ? w[1] : 0, &position);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    // Bytes that do not fill a word are dropped: a size of 10 gives two words and leaves one byte
    // unused.
    std::vector<int32_t> words((size - 1) / 4);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 4);
    std::string pattern = kvfuzz::workPath("kvfuzz-stores-XXXXXX");
    // mkdtemp rewrites the pattern in place, so from here on it holds the folder's real name.
    if (mkdtemp(pattern.data()) == nullptr) return 0;
    {
        // The inner scope makes the databases close and their folder disappear before the function
        // returns.
        Databases dbs(pattern);
        FigureServices s{};
        s.sessionWorkDb = [] { return gScratch; };
        kv::db::setFigureServices(&s);
        int32_t previous = 0;
        m_a2xvcb(dbs.ids[1], &previous);
        // Any first byte selects a store; 7, for example, gives 2, the keyed file.
        switch (data[0] % 5) {
        case 0: sets(words); break;
        case 1: options(words); break;
        case 2: keyedTexts(words); break;
        case 3: alternatives(words); break;
        default: figureFields(words); break;
        }
        // s is local to this block, so the pointer to it is withdrawn before it goes out of scope.
        kv::db::setFigureServices(nullptr);
        m_k4init();
    }
    return 0;
}
