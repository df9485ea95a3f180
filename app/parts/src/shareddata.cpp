// What a copied part's records refer to that a database keeps once for all
// its contents: named sets, attribute items, the part's image file and the
// option tables, made in the target so that the copies point at its own.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "attributes/api.h"
#include "db/altsets.h"
#include "db/intfile.h"
#include "db/options.h"
#include "fittings/api.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/copy.h"
#include "parts/keys.h"
#include "parts/slots.h"
#include "view/subst.h"

namespace kv::parts {
namespace {

// A set's class code is this base plus its member type, so 10000003 is a set of type 3.
constexpr int32_t kSetBase = 10000000;
// kPartner leads from a set to its partner and kPartnerBack is the same link seen from the
// partner, as the linking call in abycsk shows. The others are relation numbers too.
constexpr int32_t kFigures = 5, kAttrs = 6, kPartner = 8, kPartnerBack = 7, kSetAttrs = 9, kSubst = 38;
constexpr int32_t kMaxAttrWords = 300000;
// Item ids from 48000 to 48999 keep their number when copied, while lower ids may get another
// number in the target. kNameLimit is in bytes.
constexpr int32_t kFixedLow = 48000, kFixedHigh = 48999, kStructure = 21, kNameLimit = 200;
constexpr std::string_view kNoBase1 = "+&%&nashi属性", kNoBase2 = "%&置換文字";
constexpr int32_t kBitmap = 110, kInFileStore = -5;

// Kind 1 without a known directory entry falls back on the database m_a2qvcb reports. Other kinds
// then give 0, which makeSet checks for before comparing.
int32_t kindDb(int32_t kind)
{
    const PartsDirCache* c = dirCache(kind, abGetDbSlot());
    int32_t db = c ? c->database : 0;
    if (kind == 1 && db == 0) m_a2qvcb(&db);
    return db;
}

bool isSet(int32_t record)
{
    // The validity test comes first because the class code is read from the record itself. Types
    // 2, 3 and 10 are accepted; other records are not treated as sets.
    if (!validRecord(record)) return false;
    const int32_t t = m_a4gcc(record) - kSetBase;
    return t == 2 || t == 3 || t == 10;
}

// The reported length is clamped to the 100 bytes asked for, so it cannot reach past the buffer. A
// set without a name gives an empty string, which abycsk turns into status 160.
std::string setName(int32_t set)
{
    char name[101] = {};
    int32_t length = 0;
    m_a5inqs(set, name, 100, &length);
    return std::string(name, static_cast<size_t>(std::clamp(length, 0, 100)));
}

int32_t findSet(const std::string& name)
{
    int32_t set = 0;
    // A missing name is an ordinary answer here, reported as 0, so the error status is put back to
    // what it was before the search.
    const int32_t saved = azerr;
    m_a5iqsi(name.data(), static_cast<int32_t>(name.size()), &set);
    azerr = saved;
    return set;
}

int32_t makeSet(const std::string& name, int32_t memberType)
{
    int32_t set = 0;
    m_a5cs(name.data(), static_cast<int32_t>(name.size()), memberType, &set);
    // A new set is noted for the running copy when the current database is the one of kind 2. The
    // test against 0 keeps an unknown kind 2 from being compared at all.
    if (set != 0 && kindDb(2) != 0) {
        int32_t db = 0;
        m_a2qvcb(&db);
        if (db == kindDb(2) && copyBusy()) noteSetMadeInFile(set);
    }
    return set;
}

// Data words are numbered from 1. The result is cut to the number of words actually delivered, so
// it can be shorter than both the record and the limit, and it is empty for a record without data.
std::vector<int32_t> dataWords(int32_t record, int32_t limit)
{
    const int32_t n = std::min(m_a4gdsz(record), limit);
    std::vector<int32_t> w(static_cast<size_t>(std::max(n, 0)));
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, std::max(n, 0))));
    return w;
}

// The set's attribute record: its own (relation 9), else its partner's.
int32_t setAttrRecord(int32_t set)
{
    if (const int32_t a = m_a4sf1(set, kSetAttrs); validRecord(a)) return a;
    // Relation 7 is followed backwards from a partner to the set that names it, so a partner
    // without attributes of its own answers with those of that set.
    if (const int32_t p = m_a4sf1(set, kPartnerBack); validRecord(p))
        if (const int32_t a = m_a4sf1(p, kSetAttrs); validRecord(a)) return a;
    return 0;
}

// While known is false the kind says nothing, and abCopyAttrItems leaves the entry alone.
struct Item {
    std::string name;
    int32_t kind = 0;
    bool known = false;
};

// An item's name and kind in the current database; unknown when the
// attribute items cannot say.
Item itemOf(int32_t id)
{
    const AttributesApi& a = kv::attributes::api();
    Item it;
    std::vector<char> name(kNameLimit);
    int32_t length = 0;
    if (a.attributeName(id, name.data(), kNameLimit, &length) != 0 || length <= 0) return it;
    it.name.assign(name.data(), static_cast<size_t>(std::min(length, kNameLimit)));
    int32_t found = 0, kind = 0;
    // The name is looked up again and must lead back to the same id. If it finds a different item,
    // the name does not identify this one and known stays false.
    a.arFindItemByName(it.name.data(), static_cast<int32_t>(it.name.size()), &found, &kind);
    it.kind = found == id ? kind : 0;
    it.known = found == id;
    return it;
}

// The target item for a source item (target database current). 0; 1, 2, 5.
int32_t targetItem(int32_t id, const Item& source, int32_t* out, bool* made)
{
    const AttributesApi& a = kv::attributes::api();
    *made = false;
    // An id in the fixed range that the target already defines is taken by number alone, without
    // comparing name or kind.
    if (id >= kFixedLow && id <= kFixedHigh && a.arItemDefFind(id) != 0) {
        *out = id;
        return 0;
    }
    std::string name = source.name;
    for (;;) {
        int32_t found = 0, kind = 0;
        a.arFindItemByName(name.data(), static_cast<int32_t>(name.size()), &found, &kind);
        if (found == 0) break;
        // The name belongs to a high-numbered item in the target. A high source id must then be
        // that very item, or the result is 2; a lower source id adopts it whatever its kind.
        if (found >= kFixedLow) {
            if (id >= kFixedLow && found != id) return 2;
            *out = found;
            return 0;
        }
        // With the same name and kind the existing item is reused. If the target has "A" of
        // another kind, "Ax" is tried next; an "Ax" of the right kind left by an earlier copy is
        // found here, so repeated copies do not define more items.
        if (kind == source.kind) {
            *out = found;
            return 0;
        }
        // Another kind under the name: the next name with "x" behind it.
        name += 'x';
        if (static_cast<int32_t>(name.size()) >= kNameLimit) return 1;
    }
    // A high id is passed in so that the item is made under that number; for the rest 0 goes in
    // and the new number comes back in made_id.
    int32_t made_id = id >= kFixedLow ? id : 0;
    const int32_t r = id >= kFixedLow
                          ? a.artpvl(name.data(), static_cast<int32_t>(name.size()), source.kind, &made_id)
                          : a.arDefineNew(name.data(), static_cast<int32_t>(name.size()), source.kind, &made_id);
    if (r != 0 || made_id <= 0) return 5;
    *out = made_id;
    *made = true;
    return 0;
}

struct SubItem {
    int32_t number = 0, type = 0, size = 0;
    std::string name;
};

// Reads the numbers in pages of 20 until the cursor returns to 0 or a page is empty; the guard
// ends the walk if the cursor does neither. A sub item whose details give a status above 1 is
// skipped.
std::vector<SubItem> subItems(int32_t item)
{
    const AttributesApi& a = kv::attributes::api();
    std::vector<SubItem> out;
    int32_t numbers[20], cursor = 0;
    for (int guard = 0; guard < 10000; ++guard) {
        int32_t n = 0;
        if (a.arSubItemList(item, numbers, 20, &n, &cursor) != 0) break;
        for (int32_t i = 0; i < std::clamp(n, 0, 20); ++i) {
            SubItem s;
            s.number = numbers[i];
            char name[64] = {};
            int32_t length = 0;
            if (a.arSubItemGet(item, s.number, name, 64, &length, &s.type, &s.size) > 1) continue;
            s.name.assign(name, static_cast<size_t>(std::clamp(length, 0, 64)));
            out.push_back(s);
        }
        if (cursor == 0 || n <= 0) break;
    }
    return out;
}

}  // namespace
}  // namespace kv::parts

using namespace kv::parts;

namespace {

// The substitution-text variables of the copied records' relation-38
// records registered in the target's table. The table in memory is the
// drawing's: it is saved before another database's is loaded for the
// registration and written back after it, so that each keeps its own.
int32_t registerSubstitutions(int32_t targetDb, const std::vector<int32_t>& records)
{
    std::vector<int32_t> variables;
    {
        DbScope scope(targetDb);
        for (const int32_t r : records) {
            // Outside record mode 1, a record with fewer than 38 data words cannot hold relation
            // 38 and is passed over before the relation is asked for.
            if (!validRecord(r) || (m_a4qrmod() != 1 && m_a4gdsz(r) < kSubst)) continue;
            if (m_a4sfn(r, kSubst) != 1) continue;
            const int32_t v = m_a4sf1(r, kSubst);
            // Several records can share one variable record; it is kept once so that its names are
            // registered once.
            if (validRecord(v) && std::find(variables.begin(), variables.end(), v) == variables.end())
                variables.push_back(v);
        }
    }
    // Leaving here means that no table is saved or loaded when the copied records use no
    // substitution text.
    if (variables.empty()) return 0;
    int32_t home = 0;
    m_a2qvcb(&home);
    // When the target is the current database, the table in memory is already the right one, and
    // both saves are skipped.
    const bool elsewhere = targetDb != home;
    if (elsewhere) alSubstSave(0);
    DbScope scope(targetDb);
    for (const int32_t v : variables)
        if (const int32_t st = alSubstRegisterNames(v); st != 0) return st;
    if (elsewhere) alSubstSave(0);
    return 0;
}

}  // namespace

extern "C" {

// Finds or makes the set of the same name in the target. Record numbers mean nothing in another
// database, so the source is read completely into names and data words first, and the links are
// made anew on the target side.
int32_t abycsk(int32_t sourceDb, int32_t targetDb, int32_t sourceSet, int32_t* targetSet)
{
    *targetSet = 0;
    DbScope home;
    std::string name, partnerName;
    int32_t memberType = 0;
    std::vector<int32_t> attrs;
    {
        DbScope scope(sourceDb);
        if (!isSet(sourceSet)) return kv::fail(160);
        name = setName(sourceSet);
        memberType = m_a4gcc(sourceSet) - kSetBase;
        if (name.empty()) return kv::fail(160);
        // Sets of type 10 carry neither a partner nor attributes here; they are tied to a base set
        // through their name instead.
        if (memberType != 10) {
            if (const int32_t p = m_a4sf1(sourceSet, kPartner); isSet(p)) partnerName = setName(p);
            if (const int32_t a = setAttrRecord(sourceSet); a != 0) attrs = dataWords(a, kMaxAttrWords);
        }
    }
    DbScope scope(targetDb);
    // A set already present under the name is used as it stands; its partner and attributes are
    // not compared or changed.
    if (const int32_t found = findSet(name); found != 0) {
        *targetSet = found;
        return azerr = 0;
    }
    const int32_t set = makeSet(name, memberType);
    if (set == 0) return kv::fail(160);
    if (memberType == 10) {
        // An attribute set hangs from the set whose name it wraps.
        const std::string base = name.size() > 6 ? name.substr(2, name.size() - 6) : std::string();
        const int32_t b = base.empty() ? 0 : findSet(base);
        // The base must already exist in the target, which matters for the order of copying. The
        // two fixed names are the exceptions that may stand without one.
        if (b != 0) m_a4l(b, 6, set, -7);
        else if (name != kNoBase1 && name != kNoBase2) return kv::fail(160);
    } else {
        if (!partnerName.empty()) {
            int32_t partner = findSet(partnerName);
            // A partner missing in the target is made as type 2 with its name alone; its own
            // attributes are not brought along.
            if (partner == 0) partner = makeSet(partnerName, 2);
            if (partner == 0) return kv::fail(160);
            m_a4l(set, kPartner, partner, kPartnerBack);
        }
        if (!attrs.empty()) {
            int32_t a = m_a4sf1(set, kSetAttrs);
            const bool fresh = !validRecord(a);
            // A record with a default owner relation, as the materials keep them.
            if (fresh && (m_a4crkk(&a) != 0 || a == 0)) return kv::fail(160);
            // The size is set to 0 before writing, so that a record which already held more words
            // keeps no old ones behind the new list.
            m_a4pdsz(a, 0);
            if (m_a4pdn(a, 1, static_cast<int32_t>(attrs.size()), attrs.data()) != 0) {
                if (fresh) m_a4finf(a);
                return kv::fail(160);
            }
            // A fresh record is linked after its data is in, and freed above if the writing fails.
            // An existing record already hangs from the set and must not be linked again.
            if (fresh) m_a4l(set, kSetAttrs, a, 0);
        }
    }
    *targetSet = set;
    return azerr = 0;
}

int32_t abCopyRecordSets(int32_t sourceKind, const int32_t* records, int32_t count, int32_t targetKind)
{
    const int32_t sdb = kindDb(sourceKind), tdb = kindDb(targetKind);
    std::vector<int32_t> sets;
    {
        DbScope scope(sdb);
        // Collects each set once, however many records belong to it. All sets are gathered while
        // the source is current, because abycsk then switches between the databases for itself.
        auto take = [&](int32_t record) {
            if (!validRecord(record)) return;
            const int32_t s = m_a4gsop(record);
            if (isSet(s) && std::find(sets.begin(), sets.end(), s) == sets.end()) sets.push_back(s);
        };
        for (int32_t i = 0; i < count; ++i) {
            const int32_t r = records[i];
            if (!validRecord(r)) continue;
            take(r);
            int32_t cursor = 0;
            for (int guard = 0; guard < 100000; ++guard) {
                int32_t a = 0;
                // The attribute records of a figure can be in sets of their own, so they are
                // walked as well; the walk ends when no record comes back or the cursor is 0.
                b4FirstRelatedEx(r, kAttrs, &a, &cursor);
                if (a == 0) break;
                take(a);
                if (cursor == 0) break;
            }
            // Named slots hold any relation whatever the data size.
            if (m_a4qrmod() == 1 || m_a4gdsz(r) >= kSubst) take(m_a4sf1(r, kSubst));
        }
    }
    for (int32_t s : sets) {
        int32_t t = 0;
        if (const int32_t r = abycsk(sdb, tdb, s, &t); r != 0) return kv::fail(r);
    }
    return azerr = 0;
}

// Changes the item ids in one copied attribute record from the source's numbering to the target's,
// defining items the target lacks. The values behind the ids are not touched.
int32_t abCopyAttrItems(int32_t sourceDb, int32_t targetDb, int32_t record)
{
    DbScope home;
    std::vector<int32_t> words;
    {
        DbScope scope(targetDb);
        if (!validRecord(record)) return kv::fail(1);
        words = dataWords(record, kMaxAttrWords);
    }
    // Entries: item id, value bytes, the value in whole words.
    std::vector<size_t> at;
    // The whole list is checked before any item is looked up, so a malformed record causes no
    // definitions. With a value of 6 bytes, (6 + 3) / 4 gives 2 words, and the next entry starts 4
    // words further on; an empty value takes just the 2 leading words.
    for (size_t i = 0; i < words.size();) {
        if (i + 2 > words.size() || words[i + 1] < 0) return kv::fail(1);
        const size_t valueWords = (static_cast<size_t>(words[i + 1]) + 3) / 4;
        // The subtraction cannot go below zero, since the test above has made sure that i + 2 is
        // within the list.
        if (valueWords > words.size() - i - 2) return kv::fail(1);
        at.push_back(i);
        i += 2 + valueWords;
    }
    bool changed = false;
    for (size_t i : at) {
        const int32_t id = words[i];
        Item source;
        {
            DbScope scope(sourceDb);
            source = itemOf(id);
        }
        if (!source.known) continue;  // nothing to match it by: the entry stays as it is
        std::vector<SubItem> subs;
        if (source.kind == kStructure) {
            DbScope scope(sourceDb);
            subs = subItems(id);
        }
        DbScope scope(targetDb);
        int32_t target = 0;
        bool made = false;
        if (const int32_t r = targetItem(id, source, &target, &made); r != 0) return kv::fail(r);
        // Sub items are added to an item that was made just now; one found in the target keeps the
        // sub items it has.
        if (source.kind == kStructure && made) {
            const AttributesApi& a = kv::attributes::api();
            for (const SubItem& s : subs) {
                int32_t number = 0;
                const int32_t r =
                    a.arstpv(target, s.name.data(), static_cast<int32_t>(s.name.size()), s.type, s.size, &number);
                // Status 1 is accepted like 0, but the number must match the source's, because the
                // copied values are not renumbered to follow a different one.
                if ((r != 0 && r != 1) || number != s.number) return kv::fail(1);
            }
        }
        if (target != id) {
            words[i] = target;
            changed = true;
        }
    }
    // Replacing an id leaves the length of the list unchanged, so the words go back over the old
    // ones from word 1. When no id differs the record is not written.
    if (changed) {
        DbScope scope(targetDb);
        if (m_a4pdn(record, 1, static_cast<int32_t>(words.size()), words.data()) != 0) return kv::fail(1);
    }
    return azerr = 0;
}

// Works on a part that already lies in the target. The part record itself heads the list, followed
// by the records it contains, so its own attributes are adjusted too.
int32_t abycar(int32_t sourceKind, int32_t targetKind, int32_t targetPart)
{
    const int32_t sdb = kindDb(sourceKind), tdb = kindDb(targetKind);
    std::vector<int32_t> records{targetPart};
    {
        DbScope scope(tdb);
        if (recordType(targetPart) != 2) return kv::fail(16);
        std::vector<int32_t> batch(5000);
        int32_t cursor = 0;
        do {
            int32_t got = 0;
            if (abgetk(targetPart, batch.data(), 5000, &got, &cursor) != 0) return kv::fail(16);
            records.insert(records.end(), batch.begin(), batch.begin() + std::clamp(got, 0, 5000));
        } while (cursor != 0);
    }
    if (const int32_t st = registerSubstitutions(tdb, records); st != 0) return kv::fail(st);
    for (int32_t r : records) {
        std::vector<int32_t> attrs;
        {
            DbScope scope(tdb);
            if (!validRecord(r)) continue;
            std::vector<int32_t> ids(100);
            int32_t cursor = 0;
            // All attribute records of r are gathered before the first is changed, so the relation
            // walk is finished by the time abCopyAttrItems switches databases and rewrites data.
            for (int guard = 0; guard < 100000; ++guard) {
                int32_t got = 0;
                b4SearchRel(r, kAttrs, ids.data(), 100, &got, &cursor);
                attrs.insert(attrs.end(), ids.begin(), ids.begin() + std::clamp(got, 0, 100));
                if (cursor == 0 || got <= 0) break;
            }
        }
        for (int32_t a : attrs)
            if (const int32_t st = abCopyAttrItems(sdb, tdb, a); st != 0) return kv::fail(st);
    }
    return azerr = 0;
}

// Gives the target its own copy of the image file and points the part's figure at it. A part that
// is no such bitmap, or whose file is missing or empty in the source, is left alone with status 0.
int32_t abycbb(int32_t mode, int32_t sourceKind, int32_t targetKind, int32_t targetPart)
{
    const int32_t sdb = kindDb(sourceKind), tdb = kindDb(targetKind);
    DbScope home;
    int32_t figure = 0, numberWord = 0, number = 0;
    {
        DbScope scope(tdb);
        if (recordType(targetPart) != 2) return azerr = 0;
        figure = m_a4sf1(targetPart, kFigures);
        if (!validRecord(figure) || m_a4gdsz(figure) < 11) return azerr = 0;
        // A bitmap kept in the store of internal files names its file.
        if (m_a4gd(figure, 5) != kBitmap || m_a4gd(figure, 11) != kInFileStore) return azerr = 0;
        const int32_t offset = m_a4gd(figure, 7);
        if (offset < 0 || offset % 4 != 0) return kv::fail(3);
        // Word 7 holds a byte offset, and the file number lies 8 bytes beyond what it points to,
        // counted from word 7 itself: an offset of 40 gives 7 + 48 / 4 = 19. The offset must be a
        // multiple of 4 to land on a word.
        numberWord = 7 + (offset + 8) / 4;
        if (numberWord > m_a4gdsz(figure)) return kv::fail(3);
        number = m_a4gd(figure, numberWord);
    }
    std::vector<int32_t> data;
    std::string name;
    {
        DbScope scope(sdb);
        b4IntFileSelect();
        int32_t member = 0;
        b4IntFileFind(number, &member);
        if (member == 0) return azerr = 0;
        char buffer[1025] = {};
        int32_t length = 0;
        m_a5gnamx(member, 1, buffer, 1024, &length);
        name.assign(buffer, static_cast<size_t>(std::clamp(length, 0, 1024)));
        int32_t size = 0;
        // The first call passes no buffer and just obtains the size, here a count of 32-bit words;
        // the second one fills a buffer of that size.
        b4IntFileRead(number, nullptr, 0, &size);
        if (size <= 0) return azerr = 0;
        data.assign(static_cast<size_t>(size), 0);
        if (b4IntFileRead(number, data.data(), size, &size) != 0) return kv::fail(2);
    }
    DbScope scope(tdb);
    b4IntFileSelect();
    int32_t copy = 0, member = 0;
    // File numbers belong to each database's own store, so the name is what connects the source
    // file with one already in the target.
    b4IntFileFindName(name.data(), static_cast<int32_t>(name.size()), &copy, &member);
    if (copy == 0) {
        if (b4IntFileCreate(name.data(), static_cast<int32_t>(name.size()), &copy) != 0 || copy <= 0)
            return kv::fail(2);
        // Noted before the writing, so the running copy knows of the new file even if the next
        // step fails.
        if (targetKind == 2 && copyBusy()) noteFileMadeInFile(copy);
        if (b4IntFileWrite(copy, data.data(), static_cast<int32_t>(data.size())) != 0) return kv::fail(2);
    } else if (mode == 1) {
        // Mode 1 replaces the contents of a file already there under the name; in other modes that
        // file is kept and the figure is pointed at it unchanged.
        if (b4IntFileWrite(copy, data.data(), static_cast<int32_t>(data.size())) != 0) return kv::fail(2);
    }
    if (m_a4pd(figure, numberWord, copy) != 0) return kv::fail(2);
    return azerr = 0;
}

// Adds up the distinct positive ids over all records in the order they are met. Status 1 can mean
// that ids is full, which abCopyOptionTables answers with a larger buffer and a new start; other
// list errors are raised by 200 to stay apart from it.
int32_t abCollectOptionIds(const int32_t* records, int32_t count, int32_t* ids, int32_t capacity, int32_t* found)
{
    *found = 0;
    std::vector<int32_t> lists(100);
    for (int32_t i = 0; i < count; ++i) {
        if (!validRecord(records[i])) continue;
        int32_t n = 0;
        const int32_t r = b4getkidl3(records[i], lists.data(), 100, &n);
        if (r == 1) return kv::fail(1);
        if (r != 0) return kv::fail(r + 200);
        for (int32_t k = 0; k < std::clamp(n, 0, 100); ++k) {
            const int32_t id = lists[static_cast<size_t>(k)];
            if (id <= 0 || std::find(ids, ids + *found, id) != ids + *found) continue;
            if (*found >= capacity) return kv::fail(1);
            ids[(*found)++] = id;
        }
    }
    return azerr = 0;
}

int32_t abgetopidl(int32_t useKeys, int32_t kind, int32_t figure, int32_t* ids, int32_t capacity, int32_t* found)
{
    *found = 0;
    const int32_t db = kind == 2 ? kindDb(2) : kindDb(1);
    DbScope scope(db);
    std::vector<int32_t> keys;
    bool listed = false;
    if (useKeys != 0) {
        // The fittings give the part keys; while they cannot, the contained records.
        std::vector<int32_t> buffer(1000);
        for (int guard = 0; guard < 1000; ++guard) {
            // Starts at -1 so that an untouched count can be told from an empty list: -1 leads to
            // the contained records below, while 0 is an answer and gives no ids.
            int32_t n = -1;
            const int32_t r = kv::fittings::api().abgetkknTwin(figure, buffer.data(), int32_t(buffer.size()), &n);
            // Status 1 asks for more room, so the same question is repeated with 1000 more
            // entries. Any other failure is returned with 100 added.
            if (r == 1) {
                buffer.resize(buffer.size() + 1000);
                continue;
            }
            if (r != 0) return kv::fail(r + 100);
            if (n >= 0) {
                keys.assign(buffer.begin(), buffer.begin() + std::min<size_t>(size_t(n), buffer.size()));
                listed = true;
            }
            break;
        }
    }
    if (!listed) {
        std::vector<int32_t> batch(1000);
        int32_t cursor = 0;
        do {
            int32_t got = 0;
            if (const int32_t r = abgetk(figure, batch.data(), 1000, &got, &cursor); r != 0) return kv::fail(r + 100);
            keys.insert(keys.end(), batch.begin(), batch.begin() + std::clamp(got, 0, 1000));
        } while (cursor != 0);
    }
    int32_t n = 0;
    const int32_t r = abCollectOptionIds(keys.data(), static_cast<int32_t>(keys.size()), ids, capacity, &n);
    *found = n;
    return r == 0 ? (azerr = 0) : kv::fail(r);
}

int32_t abOptionIdsInternal(int32_t figure, int32_t* ids, int32_t capacity, int32_t* found)
{
    return abgetopidl(1, 1, figure, ids, capacity, found);
}

// Copies the option tables the records use and the target lacks. The tables of kind 2 are worked
// on in bank 2 and the others in bank 1, so source and target are in opposite banks and the bank
// is selected again at each change of side.
int32_t abCopyOptionTables(int32_t sourceKind, const int32_t* records, int32_t count, int32_t targetKind)
{
    const int32_t sdb = kindDb(sourceKind), tdb = kindDb(targetKind), file = kindDb(2);
    DbScope home;
    const int32_t sourceBank = sourceKind == 2 ? 2 : 1, targetBank = sourceBank == 2 ? 1 : 2;
    // Every exit from here on goes through finish, which ends bank 2 under the database of kind 2
    // and leaves bank 1 selected for the code that follows.
    auto finish = [&](int32_t status) {
        {
            DbScope scope(file);
            b4OptBankTerm(2, 3);
        }
        b4OptBank(1);
        return status == 0 ? (azerr = 0) : kv::fail(status);
    };
    std::vector<int32_t> ids(100);
    int32_t n = 0;
    {
        DbScope scope(sdb);
        if (sourceBank == 2) b4OptBankLoad(2);
        else b4OptBank(1);
        for (;;) {
            const int32_t r = abCollectOptionIds(records, count, ids.data(), static_cast<int32_t>(ids.size()), &n);
            if (r == 0) break;
            if (r != 1 || ids.size() > 100000) return finish(1);
            // Each retry collects from the beginning with room for 100 more ids, since
            // abCollectOptionIds resets its count at the start.
            ids.resize(ids.size() + 100);
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        const int32_t id = ids[static_cast<size_t>(k)];
        {
            DbScope scope(tdb);
            if (targetBank == 2) b4OptBankLoad(2);
            else b4OptBank(1);
            char probe[4];
            int32_t length = 0;
            // The name itself is not wanted, so the room is 0 and just the status counts: 0 or 1
            // means the target has the table and keeps it as it is, 2 means it is missing and has
            // to be made.
            const int32_t look = b4OptName(id, probe, 0, &length);
            if (look == 0 || look == 1) continue;
            if (look != 2) return finish(2);
        }
        std::string name;
        // The name and all entries are held in memory, because the source bank is no longer the
        // selected one when the table is written.
        std::vector<std::pair<int32_t, std::string>> entries;
        {
            DbScope scope(sdb);
            if (sourceBank == 2) b4OptBankLoad(2);
            else b4OptBank(1);
            char buffer[256] = {};
            int32_t length = 0;
            if (b4OptName(id, buffer, 255, &length) != 0) return finish(3);
            name.assign(buffer, static_cast<size_t>(std::clamp(length, 0, 255)));
            std::vector<int32_t> keys(100);
            int32_t cursor = 0;
            for (int guard = 0; guard < 100000; ++guard) {
                int32_t got = 0;
                if (b4OptKeys(id, keys.data(), 100, &got, &cursor) > 1) return finish(5);
                for (int32_t i = 0; i < std::clamp(got, 0, 100); ++i) {
                    char text[1024] = {};
                    int32_t tl = 0;
                    if (b4OptKeyText(id, keys[static_cast<size_t>(i)], text, 1023, &tl) != 0) return finish(6);
                    entries.emplace_back(keys[static_cast<size_t>(i)],
                                         std::string(text, static_cast<size_t>(std::clamp(tl, 0, 1023))));
                }
                if (cursor == 0 || got <= 0) break;
            }
        }
        DbScope scope(tdb);
        if (targetBank == 2) b4OptBankLoad(2);
        else b4OptBank(1);
        if (b4OptCreate(id, name.data(), static_cast<int32_t>(name.size())) != 0) return finish(4);
        // Noted right after the creation and before the entries, so a failure while adding them
        // still leaves the new table on record with the running copy.
        if (targetBank == 2 && copyBusy()) noteOptionMadeInFile(id);
        for (const auto& [key, text] : entries)
            if (b4OptKeyAdd(id, key, text.data(), static_cast<int32_t>(text.size())) != 0) return finish(7);
    }
    return finish(0);
}

}  // extern "C"
