// The named roots of a drawing carried through a compact save: B1CSENT
// enters them into the record copy before the closure is built, B1CSRES
// re-creates the named variables of record 1 in the target afterwards,
// translating source ids through the copy marks, which live only until the
// copy ends.
//
// Invariants
//  - Reads happen in the source, writes in the target; the caller's current
//    database is current again on every return.
//  - Id lists move in chunks of 1000 words: a root with very many members
//    needs no memory of its size.
//  - The roots that their subsystems keep in memory are read from record 1,
//    where those subsystems keep them stored; until they are built here the
//    two agree.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "attributes/api.h"
#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/copyqueue.h"
#include "db/fields.h"
#include "db/setcopy.h"
#include "db/userkeys.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "drawfiles_internal.h"
#include "parts/api.h"
#include "roots_internal.h"
#include "shell/compact.h"
#include "shell/services.h"
#include "shell/sessionparts.h"

namespace kvroots {

// Carries the roots over in two calls. B1CSENT walks them in the current database and hands their
// ids to the copy; B1CSRES then runs a fixed table of steps, each with the source current and its
// writes wrapped in Restore::inTarget, and stops at the first one that fails. The helpers in
// kvroots act on whichever database is current, so their callers depend on select being right. One
// value passes between the two calls outside the databases: gEnvironmentMember, set by the first
// and used up by the second.
constexpr int32_t kChunk = 1000;

// The length is rounded up to whole 4-byte words and the rest filled with blanks: 4 bytes make 1
// word, 8 make 2, and 5 would also make 2.
Key::Key(std::string_view text)
{
    words = static_cast<int32_t>((text.size() + 3) / 4);
    std::memset(w, ' ', sizeof w);
    std::memcpy(w, text.data(), std::min<size_t>(text.size(), sizeof w));
}

// Returns the number of words read, 0 when the call fails. Callers compare it with the exact
// length they expect. azerr is put back, so a variable that does not exist leaves no error behind.
int32_t readVar(const Key& key, int32_t* value, int32_t capacity)
{
    int32_t length = 0;
    const int32_t saved = azerr;
    const int32_t r = m_a4gvlp(1, 0, key.w, key.words, value, capacity, &length);
    azerr = saved;
    return r == 0 ? length : 0;
}

// A missing variable, one whose reported length is not 1 and a stored 0 all give 0, so callers
// need only one test.
int32_t readVar1(const Key& key)
{
    int32_t v = 0;
    return readVar(key, &v, 1) == 1 ? v : 0;
}

void putVar(const Key& key, const int32_t* value, int32_t n) { m_a4pvlp(1, 0, key.w, key.words, value, n); }

void select(int32_t db)
{
    int32_t ignored = 0;
    m_a5xvcb(db, &ignored);
}

int32_t currentDb()
{
    int32_t db = 0;
    m_a4qvcb(&db);
    return db;
}

int32_t namedSet(std::string_view name)
{
    int32_t set = 0;
    const int32_t saved = azerr;
    m_a5iqsi(name.data(), static_cast<int32_t>(name.size()), &set);
    azerr = saved;
    return set;
}

int32_t firstMember(int32_t set)
{
    if (set == 0) return 0;
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sg(set, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}

// 2500 links come in three calls, 1000, 1000 and 500. The list is complete before it is returned,
// so callers may switch databases or change links while they walk it.
std::vector<int32_t> related(int32_t record, int32_t relation)
{
    std::vector<int32_t> all, chunk(kChunk);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(record, relation, chunk.data(), kChunk, &n, &cursor);
        all.insert(all.end(), chunk.begin(), chunk.begin() + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    return all;
}

// Asking for two tells a single link from several; none and more than one both give 0.
int32_t onlyRelated(int32_t record, int32_t relation)
{
    int32_t ids[2] = {}, n = 0, cursor = 0;
    m_a4sf(record, relation, ids, 2, &n, &cursor);
    return n == 1 && cursor == 0 ? ids[0] : 0;
}

// Word positions count from 1, hence at + 1: 2500 words are read from 1, 1001 and 2001. A record
// id of 0 gives an empty list, and so does a record without data.
std::vector<int32_t> dataWords(int32_t record)
{
    const int32_t size = record > 0 ? m_a4gdsz(record) : 0;
    std::vector<int32_t> words(static_cast<size_t>(std::max(size, 0)));
    for (int32_t at = 0; at < size; at += kChunk) {
        int32_t got = 0;
        m_a4gdn(record, at + 1, std::min(kChunk, size - at), words.data() + at, &got);
    }
    return words;
}

void writeWords(int32_t record, const std::vector<int32_t>& words)
{
    const int32_t size = static_cast<int32_t>(words.size());
    for (int32_t at = 0; at < size; at += kChunk)
        m_a4pdn(record, at + 1, std::min(kChunk, size - at), words.data() + at);
}

bool samePath(const std::string& a, const std::string& b)
{
    const std::string x = kvdraw::normalisedPath(a), y = kvdraw::normalisedPath(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char c, char d) {
               return std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(d));
           });
}

}  // namespace kvroots

using namespace kvroots;

namespace {

// The keys of record 1 (blank-padded Shift-JIS, 1 or 2 words).
const Key kModel("MODEL   "), kZumen("ZUMEN   "), kSheet("SHEET   ");
const Key kLayers[3] = {Key("LAYER   "), Key("ZLAYER  "), Key("SLAYER  ")};
const Key kGroups[3] = {Key("GROUP   "), Key("ZGROUP  "), Key("SGROUP  ")};
const Key kBuhin("BUHIN   "), kBuhin2("BUHIN2D ");
const Key kAttrTable("属性表  "), kAttrItems("属性項目"), kAttrList("属性一覧");
const Key kSchedule("工程表  "), kSettings("設定"), kUserKey("USERKEY "), kSets("集合");
const Key kKeyRegistry("B0KY");
const Key kOption("OPTION  "), kIntFile("内部file"), kVersion("DBVER   "), kRefTime("基準時間");
constexpr std::string_view kCadEnv = "ＣＡＤ環境", kLights = "光源";

// The CAD environment's first member as B1CSENT found it: once the copy has
// marked the set's members their chain cannot be listed until the copy ends.
int32_t gEnvironmentMember = 0;

void enter(const int32_t* ids, int32_t n)
{
    if (n > 0) a5CopyAddRoots(ids, n);
}
void enterOne(int32_t id)
{
    if (id != 0) enter(&id, 1);
}
// Members of a named set, chunk by chunk (from the far end when asked).
void enterMembers(int32_t set, bool fromEnd = false)
{
    std::vector<int32_t> chunk(1000);
    int32_t n = 0, cursor = 0;
    do {
        (fromEnd ? m_a4sgf : m_a4sg)(set, chunk.data(), 1000, &n, &cursor);
        enter(chunk.data(), n);
    } while (cursor != 0 && n > 0);
}

// The ids in a user key file's entries (last word of each).
int32_t enterKeyFile(int32_t control)
{
    int32_t handle = 0, keyLength = 0, entryWords = 0;
    if (b0kyop(control, &handle, &keyLength, &entryWords) != 0 || entryWords < 1 || entryWords > 1000) return 1;
    std::vector<int32_t> entry(static_cast<size_t>(entryWords));
    if (m_k4spos(handle) == 0) {
        for (;;) {
            const int32_t r = m_k4fget(handle, nullptr, 0, entry.data());
            if (r != 0) break;
            enterOne(entry.back());
        }
    }
    m_k4clos(handle);
    return 0;
}

}  // namespace

extern "C" {

// Only reads the source and collects ids; a failure among the user keys gives 1, while a missing
// root is skipped.
int32_t B1CSENT(void)
{
    if (const int32_t table = readVar1(kAttrTable); table > 0)
        for (int32_t entry : related(table, 16)) enterMembers(entry);
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    if (frame > 0) enterOne(m_a4sf1(frame, 0));
    for (const Key* k : {&kModel, &kZumen, &kSheet}) enterOne(readVar1(*k));
    {
        const int32_t home = currentDb();
        int32_t db = 0, set = 0;
        b4SheetGroupName(0, &db, &set);
        select(home);
        if (set != 0) enterMembers(set, true);
    }
    enterOne(readVar1(kBuhin));
    enterOne(readVar1(kBuhin2));
    if (const int32_t items = readVar1(kAttrItems); items > 0) enterMembers(items);
    if (const int32_t list = readVar1(kAttrList); list > 0) {
        // The list holds ids as plain data words, not as links, so the words themselves are
        // entered, in slices of at most 1000.
        const std::vector<int32_t> words = dataWords(list);
        for (size_t at = 0; at < words.size(); at += 1000)
            enter(words.data() + at, static_cast<int32_t>(std::min<size_t>(1000, words.size() - at)));
    }
    enterOne(firstMember(namedSet(kLights)));
    enterOne(readVar1(kSchedule));
    gEnvironmentMember = firstMember(namedSet(kCadEnv));
    enterOne(gEnvironmentMember);

    const int32_t keys = readVar1(kUserKey);
    if (keys <= 0 || m_a4gdsz(keys) == 0) return 0;
    std::vector<int32_t> key(1000);
    int32_t value[2] = {}, keyLength = 0, valueLength = 0, cursor = 0;
    do {
        if (m_a4gsvl(keys, 0, key.data(), 1000, &keyLength, value, 2, &valueLength, &cursor) != 0)
            return kv::fail(1);
        // continue goes to the cursor test of the do loop, so the next key follows. Longer values
        // are left to userKeys, which duplicates the record they name.
        if (valueLength != 1) continue;
        // For a key file the ids inside are entered, not the file: userKeys makes its copy with
        // b1CopyKeyFile.
        if (m_a4vc(value[0]) == 1 && m_a4gcc(value[0]) == 8) {
            if (enterKeyFile(value[0]) != 0) return kv::fail(1);
        } else
            enterOne(value[0]);
    } while (cursor != 0);
    return 0;
}

}  // extern "C"

namespace {

// One step of B1CSRES: reads in the source, writes in the target.
class Restore {
public:
    // Selects nothing itself; the source has to be current already, as B1CSRES sees to.
    Restore(int32_t source, int32_t target) : source_(source), target_(target) {}
    int32_t id(int32_t source) const { return b1CopyTargetId(source, target_); }
    template <class F>
    auto inTarget(F f) const
    {
        // f has to return a value, so steps without a result return 0. Calls must not be nested:
        // the inner one would select the source again and the rest of the outer f would write
        // there.
        select(target_);
        auto r = f();
        select(source_);
        return r;
    }
    // A new work record in the target stored under key; 0 when none can be made.
    int32_t newList(const Key& key) const
    {
        return inTarget([&] {
            int32_t record = 0;
            if (m_a4cwk(&record) != 0) return 0;
            putVar(key, &record, 1);
            return record;
        });
    }
    void store(const Key& key, int32_t value) const
    {
        inTarget([&] {
            putVar(key, &value, 1);
            return 0;
        });
    }
    // Copies a list record's data translated into a new list under key. 0; 1 an id without copy; 2 no record.
    int32_t translatedList(const Key& key, int32_t list) const
    {
        // The new list is already stored under its key when an id turns out to have no copy; its
        // words are written only once all are translated.
        const int32_t copy = newList(key);
        if (copy == 0) return 2;
        std::vector<int32_t> words = dataWords(list);
        for (int32_t& w : words)
            if ((w = id(w)) < 1) return 1;
        inTarget([&] {
            writeWords(copy, words);
            return 0;
        });
        return 0;
    }
    // Copies the key file at relation of source record into the target and links
    // it to copy (relation, 0). 0; 9 the copy failed.
    int32_t keyFile(int32_t record, int32_t relation, int32_t copy, int32_t mode) const
    {
        // No key file, or more than one at the relation, counts as nothing to copy and gives 0.
        const int32_t file = onlyRelated(record, relation);
        if (file == 0) return 0;
        int32_t made = 0;
        if (b1CopyKeyFile(file, target_, &made, mode) != 0) return 9;
        if (made != 0)
            inTarget([&] {
                m_a4l(copy, relation, made, 0);
                return 0;
            });
        return 0;
    }
    int32_t target() const { return target_; }

private:
    int32_t source_, target_;
};

int32_t attributeTable(const Restore& r)
{
    const int32_t table = readVar1(kAttrTable);
    if (table <= 0) return 0;
    const int32_t copy = r.inTarget([&] {
        int32_t record = 0;
        if (m_a4ck(&record) != 0) return 0;
        putVar(kAttrTable, &record, 1);
        return record;
    });
    if (copy == 0) return 2;
    for (int32_t entry : related(table, 16)) {
        const int32_t e = r.id(entry);
        if (e == 0) return 1;
        r.inTarget([&] {
            m_a4pd(e, 15, 0);
            m_a4l(copy, 16, e, 15);
            return 0;
        });
    }
    return 0;
}

// The item set has a copy whose id is stored; the item list is data, so it is rebuilt with
// translated ids.
int32_t attributeItems(const Restore& r)
{
    kv::attributes::api().arLoadItems();
    if (const int32_t items = readVar1(kAttrItems); items > 0) {
        const int32_t copy = r.id(items);
        if (copy < 1) return 1;
        r.store(kAttrItems, copy);
    }
    if (const int32_t list = readVar1(kAttrList); list > 0) return r.translatedList(kAttrList, list);
    return 0;
}

// Runs the same steps for the three roots: store the copy's id, then translate the layer list and
// the group list. A missing part is skipped. Two kinds have an extra step: k 1 its key file at
// relation 6, k 2 the call of b1CSCATwin for its groups.
int32_t kinds(const Restore& r)
{
    const Key* roots[3] = {&kModel, &kZumen, &kSheet};
    for (int k = 0; k < 3; ++k) {
        const int32_t root = readVar1(*roots[k]);
        if (root > 0) {
            const int32_t copy = r.id(root);
            if (copy < 1) return 1;
            if (k == 1)
                if (const int32_t c = r.keyFile(root, 6, copy, 0); c != 0) return c;
            r.store(*roots[k], copy);
        }
        if (const int32_t layers = readVar1(kLayers[k]); layers > 0)
            if (const int32_t c = r.translatedList(kLayers[k], layers); c != 0) return c;
        if (const int32_t groups = readVar1(kGroups[k]); groups > 0) {
            if (k == 2)
                for (int32_t group : dataWords(groups))
                    if (group > 0 && b1CSCATwin(group, r.target()) != 0) return 2;
            if (const int32_t c = r.translatedList(kGroups[k], groups); c != 0) return c;
        }
    }
    return 0;
}

// Goes from each root to its classes, from a class to its parts and from a part to the records
// related to it by 20, whose copies are then turned to the copied part.
int32_t parts(const Restore& r)
{
    for (const Key* key : {&kBuhin, &kBuhin2}) {
        const int32_t root = readVar1(*key);
        if (root <= 0) continue;
        const int32_t copy = r.id(root);
        if (copy < 1) return 1;
        r.store(*key, copy);
        if (const int32_t c = r.keyFile(root, -8, copy, 1); c != 0) return c;
        for (int32_t cls : related(root, 16)) {
            if (onlyRelated(cls, -8) != 0) {
                const int32_t classCopy = r.id(cls);
                if (classCopy < 1) return 1;
                if (const int32_t c = r.keyFile(cls, -8, classCopy, 1); c != 0) return c;
            }
            char name[101] = {};
            int32_t length = 0;
            m_a5gnam(cls, name, 100, &length);
            static constexpr std::string_view kTexture = "テクスチャー";
            // The length is tested first, so the view of 12 bytes is compared only for a name of
            // that size; six Shift-JIS characters of 2 bytes make 12.
            const bool texture = length == 12 && std::string_view(name, 12) == kTexture;
            for (int32_t part : related(cls, 16)) {
                const int32_t partCopy = r.id(part);
                if (partCopy < 1) return 1;
                for (int32_t user : related(part, 20)) {
                    const int32_t userCopy = r.id(user);
                    if (userCopy < 1) return 1;
                    r.inTarget([&] {
                        int32_t figure = 0;
                        if (texture) {
                            // A texture is reached through relation 5 and accepted only if both
                            // checks hold; otherwise the figure is 0 and the reference stays as it
                            // is.
                            figure = m_a4sf1(userCopy, 5);
                            if (figure == 0 || m_a4gci2(figure) != 48 || m_a4gd(figure, 5) != 189) figure = 0;
                        } else if (kv::parts::api().abFindPartRef(userCopy, 0, part, &figure) != 0) figure = 0;
                        // The copy still carries the source id, which is why the search uses part
                        // and the change swaps it for partCopy.
                        if (figure != 0) a7SetMemberRef(figure, part, partCopy);
                        return 0;
                    });
                }
            }
        }
    }
    return 0;
}

int32_t schedule(const Restore& r)
{
    const int32_t list = readVar1(kSchedule);
    if (list <= 0) return 0;
    const int32_t copy = r.id(list);
    if (copy < 1) return 1;
    r.store(kSchedule, copy);
    return 0;
}

// A record's data copied word for word into a new work record of the target.
int32_t duplicate(const Restore& r, int32_t record)
{
    const std::vector<int32_t> words = dataWords(record);
    return r.inTarget([&] {
        int32_t copy = 0;
        if (m_a4cwk(&copy) != 0) return 0;
        writeWords(copy, words);
        return copy;
    });
}

int32_t settingsAndEnvironment(const Restore& r)
{
    if (const int32_t settings = readVar1(kSettings); settings > 0) {
        const int32_t copy = duplicate(r, settings);
        if (copy == 0) return 2;
        r.store(kSettings, copy);
    }
    // The member is used once: a second run without a new B1CSENT finds 0 and skips this step.
    const int32_t env = std::exchange(gEnvironmentMember, 0);
    if (env != 0 && b1CSCA(env, r.target()) != 0) return 2;
    return 0;
}

int32_t userKeys(const Restore& r)
{
    const int32_t keys = readVar1(kUserKey);
    if (keys <= 0) return 0;
    const int32_t copy = r.newList(kUserKey);
    if (copy == 0) return 2;
    if (m_a4gdsz(keys) == 0) return 0;
    // The key lengths in characters that user key files registered under "B0KY".
    const std::vector<int32_t> registered = dataWords(readVar1(kKeyRegistry));
    std::vector<int32_t> pairs;
    std::vector<int32_t> key(1000), value(1000);
    int32_t keyLength = 0, valueLength = 0, cursor = 0;
    do {
        if (m_a4gsvl(keys, 0, key.data(), 1000, &keyLength, value.data(), 1000, &valueLength, &cursor) != 0)
            return 2;
        if (valueLength == 1) {
            // A key file is copied whole, and its registered length follows it to the new id: with
            // {500, 8} registered and file 500 copied as 70, pairs receives {70, 8}.
            if (m_a4vc(value[0]) == 1 && m_a4gcc(value[0]) == 8) {
                int32_t made = 0;
                if (b1CopyKeyFile(value[0], r.target(), &made, 0) != 0) return 9;
                for (size_t i = 0; i + 1 < registered.size(); i += 2)
                    if (registered[i] == value[0]) pairs.insert(pairs.end(), {made, registered[i + 1]});
                value[0] = made;
            } else if ((value[0] = r.id(value[0])) < 1)
                return 1;
        } else if (valueLength >= 2) {
            // Only the second word names a record, which is duplicated; the words around it go
            // over as they are.
            const int32_t data = duplicate(r, value[1]);
            if (data == 0) return 2;
            value[1] = data;
        }
        // Each entry is written at once, and inTarget selects the source again so that the next
        // read continues there.
        r.inTarget([&] {
            m_a4pvlp(copy, 0, key.data(), keyLength, value.data(), valueLength);
            return 0;
        });
    } while (cursor != 0);
    // The copies keep their registered key lengths.
    if (!pairs.empty()) {
        const int32_t list = r.newList(kKeyRegistry);
        if (list == 0) return 2;
        r.inTarget([&] {
            writeWords(list, pairs);
            return 0;
        });
    }
    return 0;
}

int32_t sets(const Restore& r)
{
    const int32_t record = readVar1(kSets);
    if (record <= 0) return 0;
    const int32_t copy = r.newList(kSets);
    if (copy == 0) return 2;
    std::vector<int32_t> words = dataWords(record);
    // Entries [set key, n, n members]; a negative member names another set and stays.
    for (size_t at = 0; at + 2 <= words.size();) {
        const int32_t n = words[at + 1];
        // A count that is negative or runs past the end gives 1 before any member of the entry is
        // touched.
        if (n < 0 || at + 2 + static_cast<size_t>(n) > words.size()) return 1;
        // In 5, 2, 30, -7 the key 5 and the -7 stay, 30 becomes the id of its copy, and the next
        // entry starts at 4.
        for (size_t i = at + 2; i < at + 2 + static_cast<size_t>(n); ++i)
            if (words[i] >= 0 && (words[i] = r.id(words[i])) < 1) return 1;
        at += 2 + static_cast<size_t>(n);
    }
    r.inTarget([&] {
        writeWords(copy, words);
        return 0;
    });
    return 0;
}

int32_t options(const Restore& r)
{
    int32_t pair[2] = {};
    // Anything but exactly two words counts as no options.
    if (readVar(kOption, pair, 2) != 2) return 0;
    int32_t copies[2] = {};
    for (int i = 0; i < 2; ++i)
        if ((copies[i] = duplicate(r, pair[i])) == 0) return 2;
    // Stored after both duplicates exist, so the variable never names only one.
    r.inTarget([&] {
        putVar(kOption, copies, 2);
        return 0;
    });
    return 0;
}

int32_t internalFiles(const Restore& r)
{
    int32_t value[4] = {};
    if (readVar(kIntFile, value, 4) != 4) return 0;
    // Only the first of the four words is translated as an id; the other three go over unchanged.
    value[0] = r.id(value[0]);
    r.inTarget([&] {
        putVar(kIntFile, value, 4);
        return 0;
    });
    return 0;
}

}  // namespace

// Returns 0, or the step's base plus its code: a root of kinds without a copy gives 1001, a failed
// key file in parts 2009. Steps that share a base, such as the two at 3000, cannot be told apart
// by the code. What earlier steps wrote in the target stays there.
extern "C" int32_t B1CSRES(int32_t source, int32_t target)
{
    const int32_t caller = currentDb();
    select(source);
    const Restore r(source, target);
    struct Step {
        int32_t code;
        int32_t (*run)(const Restore&);
    };
    static constexpr Step kSteps[] = {
        {3000, attributeTable}, {3000, attributeItems}, {1000, kinds},    {2000, parts},
        {4000, schedule},       {5000, settingsAndEnvironment},           {6000, userKeys},
        {6000, sets},           {6000, options},        {6000, internalFiles},
    };
    for (const Step& step : kSteps) {
        if (const int32_t c = step.run(r); c != 0) {
            select(caller);
            return kv::fail(step.code + c);
        }
    }
    int32_t version = 0, time[3] = {};
    // Both are read while the source is still current and written after the switch; one that is
    // missing or of another length is not written.
    const bool hasVersion = readVar(kVersion, &version, 1) == 1;
    const bool hasTime = readVar(kRefTime, time, 3) == 3;
    select(target);
    if (hasVersion) putVar(kVersion, &version, 1);
    if (hasTime) putVar(kRefTime, time, 3);
    select(caller);
    return 0;
}
