// The record importer: the loop over a QVF stream, the dispatch by record
// code, the id translation through the work lists, the skipping rules and
// the diagnostics ("text = value" lines of the debug channel).
//
// Every record comes from outside: each length and count is checked against
// the record's own count before a word is read, and a record failing its
// bounds writes its diagnostic and counts as failed.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "db/dbhelpers.h"
#include "db/delete.h"
#include "db/intfile.h"
#include "db/keyededit.h"
#include "db/options.h"
#include "db/setcopy.h"
#include "db/setstore.h"
#include "db/stream.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "layers/deletes.h"
#include "qvf/import.h"
#include "qvf/importparts.h"
#include "qvf/worklists.h"
#include "shell/driver.h"
#include "shell/drawfiles.h"
#include "shell/hooks.h"
#include "view/subst.h"

namespace kv::qvf {
namespace {

// Done, Failed and Unknown let ceImportRecords go on to the next record, the last two adding one
// to the failure count. Declined and BadVersion end the import at once, with -1 and 4.
enum class Outcome { Done, Failed, Unknown, Declined, BadVersion };

// The internal files a stream carried: its file number beside the number
// the file got in the current drawing (0 when it could not be made).
struct FileMap {
    // Two parallel vectors: own[i] is the file made for stream[i]. Whoever adds or removes an
    // entry must change both at the same index.
    std::vector<int32_t> stream, own;
    // Gives the index of the entry, not the file number; -1 when the stream number is not held.
    int32_t find(int32_t number) const
    {
        for (size_t i = 0; i < stream.size(); ++i)
            if (stream[i] == number) return static_cast<int32_t>(i);
        return -1;
    }
    void add(int32_t number, int32_t file)
    {
        // Room is made 100 entries at a time and for both vectors before either push, so with no
        // entries held the first add reserves 100.
        if (stream.size() == stream.capacity()) {
            stream.reserve(stream.size() + 100);
            own.reserve(stream.size() + 100);
        }
        stream.push_back(number);
        own.push_back(file);
    }
};

struct Records {
    // Counted up by ceImportRecords and set back by ceImportFailuresReset.
    int32_t failures = 0;
    // The database the cached openings id belongs to; set together with a found id, so it means
    // nothing while openings is 0.
    int32_t openingsDb = 0;
    int32_t openings = 0;
    FileMap files;
};
Records gRecords;

// One record: its words and the count of those after the head.
class Rec {
public:
    // Keeps the pointer and copies nothing, so the words must outlive the Rec. The caller has
    // already made sure that count words follow the head.
    Rec(const double* w, int32_t count) : w_(w), count_(count) {}
    // Word 0 is the head, and its first half holds the record code.
    int32_t code() const { return half(0, 0); }
    int32_t count() const { return count_; }
    // Data words are numbered from 1 to count. The argument is 64 bits wide so that a caller can
    // add to a length taken from the stream without overflow.
    bool has(int64_t word) const { return word >= 1 && word <= count_; }
    // A word outside the record reads as 0. Handlers rely on this: they fetch their fields first
    // and test the count afterwards, so an empty record shows id 0 and length 0 instead of reading
    // beyond its end.
    int32_t a(int32_t word) const { return has(word) ? half(word, 0) : 0; }
    int32_t b(int32_t word) const { return has(word) ? half(word, 1) : 0; }
    double d(int32_t word) const { return has(word) ? w_[word] : 0.0; }
    // Not checked against the count. In a record of one word, at(2) points just behind the end,
    // which is fine as long as zero words are read from it.
    const double* at(int32_t word) const { return w_ + word; }
    // Whether a text of n bytes from word fits (n >= 0).
    bool fits(int32_t word, int64_t n) const { return n >= 0 && word >= 1 && word - 1 + (n + 7) / 8 <= count_; }
    // The bytes carry no terminator that can be relied on; the length goes beside the pointer and
    // is tested with fits first.
    const char* text(int32_t word) const { return reinterpret_cast<const char*>(w_ + word); }
    const double* raw() const { return w_; }

private:
    int32_t half(int32_t word, int k) const
    {
        // Copied out with memcpy because reading a double through an int32_t pointer would break
        // the aliasing rules.
        int32_t v[2];
        std::memcpy(v, w_ + word, 8);
        return v[k];
    }
    const double* w_;
    int32_t count_;
};

// Rounds up to whole words as fits does: 8 bytes take 1 word, 9 bytes take 2. What follows a text
// of n bytes at word w therefore starts at word w + wordsOf(n).
int32_t wordsOf(int64_t bytes) { return static_cast<int32_t>((bytes + 7) / 8); }

// Writes the diagnostic and gives the outcome in one step, so that a handler can return it
// directly. The failure is counted later, in ceImportRecords.
Outcome failed(const char* text, int32_t value)
{
    m_aziout1(text, value);
    return Outcome::Failed;
}
// For a stream id that none of the searched work lists has; it counts as a failure like Failed.
Outcome unknown(const char* text, int32_t value)
{
    m_aziout1(text, value);
    return Outcome::Unknown;
}

// Enters a stream id with its number in the drawing. A list that refuses the entry costs a
// diagnostic but does not fail the record, and azerr keeps the value it had. The number written
// beside the text is shown, not the result of cekput.
void put(int32_t list, int32_t key, int32_t value, const char* text, int32_t shown)
{
    const int32_t saved = azerr;
    if (cekput(list, key, value) != 0) m_aziout1(text, shown);
    azerr = saved;
}

// The id in the first of the lists that has it; 0 none (*list 0).
bool lookup(int32_t id, std::initializer_list<int32_t> lists, int32_t* value, int32_t* list = nullptr)
{
    // Missing a list is normal here, so the status the searches leave in azerr must not reach the
    // caller.
    const int32_t saved = azerr;
    for (const int32_t l : lists) {
        int32_t v = 0;
        if (ceWorkListGet(l, id, &v) == 0) {
            *value = v;
            // Callers that mark an entry as skipped need to know which list the id was found in.
            if (list) *list = l;
            azerr = saved;
            return true;
        }
    }
    // Not found is told by the return value, since a found entry may itself hold 0 (optionCreate
    // enters such ones) or a negative number for something the drawing already had.
    azerr = saved;
    *value = 0;
    if (list) *list = 0;
    return false;
}

// The sign is tested first, so m_a4vc is not asked about the zero and negative values the work
// lists can hold.
bool validRecord(int32_t id) { return id > 0 && m_a4vc(id) != 0; }

void deleteRecord(int32_t id)
{
    const int32_t saved = azerr;
    // A record already gone, or an id that is not positive, is passed over, so callers need not
    // test before deleting.
    if (validRecord(id)) b4DeleteTree(&id, 1);
    azerr = saved;
}

void refreshOpenings()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    // The cached id holds for one database only. A result of 0 is not kept as an answer: the set
    // is looked for again on the next call, as it may have come into the drawing meanwhile.
    if (gRecords.openings != 0 && db == gRecords.openingsDb) return;
    const int32_t saved = azerr;
    // The 12 in the search below is a length in bytes, two for each of the six characters of the
    // name.
    int32_t set = 0;
    if (m_a5iqsi("開口構成要素", 12, &set) != 0) set = 0;
    azerr = saved;
    gRecords.openings = set > 0 ? m_a4sf1(set, 8) : 0;
    if (gRecords.openings != 0) gRecords.openingsDb = db;
}

// ---- rows ----

Outcome groupCreate(const Rec& r)
{
    // Words 1 to 12 are the system, word 13 a number, word 14 the id and the name length, and the
    // name starts at word 15. An optional integer count with its integers follows the name.
    if (r.count() < 14) return failed("ceigrc error L1010", -1);
    const int32_t id = r.a(14), n = r.b(14);
    if (n <= 0 || !r.fits(15, n)) return failed("ceigrc error L1010", -1);
    // With a name of 9 bytes h is 2: the name fills words 15 and 16, the integer count is in word
    // 17 and the integers start at word 18.
    const int32_t h = wordsOf(n);
    std::vector<int32_t> ints;
    // A record that ends with the name is complete too and passes no integers on.
    if (r.count() > h + 14) {
        const int32_t m = r.a(15 + h);
        if (m < 0 || !r.fits(16 + h, int64_t{m} * 4)) return failed("ceigrc error L1010", -1);
        ints.resize(static_cast<size_t>(m));
        if (m > 0) std::memcpy(ints.data(), r.at(16 + h), sizeof(int32_t) * static_cast<size_t>(m));
    }
    double system[12];
    std::memcpy(system, r.at(1), sizeof system);
    int32_t group = 0;
    const int32_t result =
        ceigrc(r.text(15), n, r.d(13), system, ints.data(), static_cast<int32_t>(ints.size()), &group);
    int32_t value = group;
    // Result 10 is a success as well. The negative entry tells later handlers that the drawing had
    // the group already, and a positive one that this read made it.
    if (result == 10) value = -group;
    else if (result != 0) return failed("ceigrc error L1010", result);
    // Id 0 means that no later record refers to the group, so it is not entered.
    if (id != 0) put(3, id, value, "cekput error L1010", 1);
    return Outcome::Done;
}

// Shared by the records that just carry a name: its length is in the second half of word 1 and its
// bytes start at word 2. An empty name fails without the handler being called.
Outcome nameRecord(const Rec& r, int32_t (*handler)(const char*, int32_t), const char* text)
{
    const int32_t n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed(text, -1);
    if (const int32_t result = handler(r.text(2), n); result != 0) return failed(text, result);
    return Outcome::Done;
}

Outcome layerNameCreate(const Rec& r)
{
    // d words lie between word 1 and the id. With d = 3, words 2 to 4 are passed over, word 5
    // holds the id and the name length, and the name starts at word 6.
    const int32_t d = r.b(1);
    if (r.count() < 1 || d < 0 || !r.has(int64_t{d} + 2)) return failed("ceiskc error L1030", -1);
    const int32_t id = r.a(d + 2), n = r.b(d + 2);
    if (n <= 0 || !r.fits(d + 3, n)) return failed("ceiskc error L1030", -1);
    int32_t layer = 0;
    const int32_t result = ceiskc(r.text(d + 3), n, &layer);
    ExchangeImportState& st = importState();
    if (result == 0) {
        // A layer made here is also entered under -1, -2 and so on in the order of making, beside
        // its stream id. Result 10 is accepted as well but takes no such number.
        ++st.newLayers;
        put(3, -st.newLayers, layer, "cekput error L1030", 1);
    } else if (result != 10) {
        return failed("ceiskc error L1030", result);
    }
    // Entered with the sign ceiskc gave, also for result 10; groupCreate and layerCreate turn the
    // number negative in that case.
    if (id != 0) put(3, id, layer, "cekput error L1030-2", 1);
    return Outcome::Done;
}

Outcome layerCreate(const Rec& r)
{
    if (r.count() < 1) return failed("ceilyc error L1050", -1);
    const int32_t id = r.a(1);
    // Id 0 names no layer: the import cell is set to -1 and nothing is made.
    if (id == 0) {
        ceSetImportCell(-1);
        return Outcome::Done;
    }
    int32_t cell = 0;
    // The words behind the first go on as integers, two to a word: a record of 3 words passes 4
    // integers.
    const int32_t words = (r.count() - 1) * 2;
    const int32_t result = ceilyc(reinterpret_cast<const int32_t*>(r.at(2)), words, &cell);
    int32_t value = cell;
    // Negative marks a layer that was not newly made; layerCurrent accepts either sign.
    if (result == 10) value = -cell;
    else if (result != 0) return failed("ceilyc error L1050", result);
    put(3, id, value, "cekput error L1050", 1);
    return Outcome::Done;
}

Outcome layerCurrent(const Rec& r)
{
    // An empty record reads as id 0 and so sets the cell to -1 like an explicit 0.
    const int32_t id = r.a(1);
    if (id < 1) {
        ceSetImportCell(-1);
        return Outcome::Done;
    }
    int32_t value = 0;
    if (!lookup(id, {3}, &value)) return unknown("指定ＩＤ存在しない L1060", id);
    // A layer the drawing already had serves as well as a new one, so the sign is dropped.
    ceSetImportCell(value < 0 ? -value : value);
    return Outcome::Done;
}

Outcome objectCreate(const Rec& r)
{
    if (r.count() < 1) return failed("ceidat error L1070", -1);
    // The record names two ids, the object's and its figure's. They go into separate lists, 1 and
    // 2, so that later records can address either.
    const int32_t id = r.a(1), figureId = r.b(1);
    int32_t object = 0, figure = 0;
    if (const int32_t result = ceImportObject(r.at(2), r.count() - 1, &object, &figure); result != 0)
        return failed("ceidat error L1070", result);
    put(1, id, object, "cekput error L1070", 1);
    if (figure > 0 && figureId != 0) put(2, figureId, figure, "cekput error L 1070-2", 2);
    return Outcome::Done;
}

Outcome version(const Rec& r)
{
    // An empty record gives 0 here and ends the import like a version outside 1 to 5. The accepted
    // number is kept in the import state, where attributeValues asks for it.
    const int32_t v = r.b(1);
    if (r.count() < 1 || v < 1 || v > 5) return Outcome::BadVersion;
    importState().version = v;
    return Outcome::Done;
}

Outcome openingCreate(const Rec& r)
{
    if (r.count() < 2) return failed("ceikai error L1090", -1);
    int32_t object = 0;
    if (!lookup(r.a(1), {1}, &object)) return unknown("指定ＩＤ存在しない L1090", r.a(1));
    // An object the drawing had already keeps its openings as they are; the record is passed over
    // without a failure.
    if (object < 0) return Outcome::Done;
    if (const int32_t result = ceikai(object, r.at(2), r.count() - 1); result != 0)
        return failed("ceikai error L1090", result);
    return Outcome::Done;
}

// ---- parts, textures and attribute values ----

constexpr char kTexture[] = "テクスチャー登録エラー L1100";
constexpr char kClass[] = "分類生成エラー L1110";
constexpr char kPart[] = "部品生成エラー L1120";
constexpr char kMakePart[] = "部品化エラー L1130";
constexpr char kTextureMake[] = "ceitxz error L1140";
constexpr char kAttrSet[] = "指定物ＩＤ存在しない L1180";
constexpr char kPartParam[] = "指定部品存在しない L1210";
constexpr char kPartFigParam[] = "指定部品存在しない L1220";
constexpr char kSynonym[] = "指定物ＩＤ存在しない L1280";

Outcome textureRegister(const Rec& r)
{
    const int32_t id = r.a(1), n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed(kTexture, -1);
    // Two texts follow one another. With a first text of 9 bytes h is 2: words 2 and 3 hold it,
    // word 4 the length of the second text, which starts at word 5.
    const int32_t h = wordsOf(n);
    const int32_t m = r.b(h + 2);
    if (!r.has(int64_t{h} + 2) || m <= 0 || !r.fits(h + 3, m)) return failed(kTexture, -1);
    int32_t texture = 0;
    const int32_t result = ceitex(r.text(2), n, r.text(h + 3), m, &texture);
    // Entered before the result is looked at: a texture that got a number is known to later
    // records even when ceitex reports an error.
    if (texture > 0 && id != 0) put(3, id, texture, "cekput error L1100", 3);
    if (result != 0) return failed(kTexture, texture);
    return Outcome::Done;
}

Outcome classCreate(const Rec& r)
{
    const int32_t n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed(kClass, -1);
    if (ceImportClass(r.text(2), n) != 0) return failed(kClass, azerr);
    return Outcome::Done;
}

// Serves two record codes. With start true it also sets partSkip, which decides whether the
// records up to the part's end are read or passed over.
Outcome partCreate(const Rec& r, bool start)
{
    const int32_t id = r.a(1), n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed(kPart, -1);
    ExchangeImportState& st = importState();
    // partEnd puts the frame back from these, so they must be saved before the part is made and
    // the frame cleared.
    st.savedCell = st.cell;
    st.savedFrame = st.frame;
    st.frame = 0;
    int32_t part = 0;
    const int32_t result = ceImportPart(r.text(2), n, &part);
    // While another part is open its partSkip stays, since the matching end record is recognised
    // by that id.
    const bool open = start && st.partSkip == 0;
    if (result != 0) {
        // A part that got no name is dropped with what it holds.
        if (id != 0) put(3, id, -1, "cekput error L1120", 3);
        // A positive partSkip makes dispatch pass over most records until the end of the part. The
        // -1 entered above lets later records that name the part find a negative value and leave
        // it alone.
        if (open && id > 0) st.partSkip = id;
        return failed(kPart, result);
    }
    if (id != 0) put(3, id, part, "cekput error L1120", 3);
    // A part that was there already (negative number) has its contents skipped; for a new one the
    // id is stored negative, which marks the part as open and lets its records through.
    if (open && id > 0) st.partSkip = part < 0 ? id : -id;
    return Outcome::Done;
}
Outcome partCreateOnly(const Rec& r) { return partCreate(r, false); }
Outcome partStart(const Rec& r) { return partCreate(r, true); }

Outcome makePart(const Rec& r)
{
    if (r.count() < 1) return failed(kMakePart, -1);
    const int32_t partId = r.a(1), objectId = r.b(1);
    int32_t object = 0, part = 0;
    // Nothing is done for an object that is unknown or was in the drawing before, so an existing
    // object is not drawn into a part or deleted.
    if (!lookup(objectId, {1}, &object) || object <= 0) return Outcome::Done;
    // Without its part the new object has no place: it is deleted together with its list entry, so
    // no later record can reach the deleted record through the list.
    if (!lookup(partId, {3}, &part)) {
        deleteRecord(object);
        const int32_t saved = azerr;
        ceWorkListDelete(1, objectId);
        azerr = saved;
        return Outcome::Done;
    }
    if (part > 0) {
        if (ceImportMakePart(part, object) != 0) return failed(kMakePart, azerr);
        return Outcome::Done;
    }
    // The part existed already and keeps its own contents, so the object read for it is dropped.
    // Its entry stays, marked as skipped, unlike in the branch for an unknown part.
    deleteRecord(object);
    ceWorkListMarkSkipped(1, objectId);
    return Outcome::Done;
}

Outcome textureCreate(const Rec& r)
{
    const int32_t id = r.a(1), n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed(kTextureMake, 1);
    const int32_t h = wordsOf(n);
    // The words left behind word 1 and the name: with 10 words and h = 2 the name is in words 2
    // and 3, and the 7 words 4 to 10 form the block.
    const int32_t words = r.count() - h - 1;
    if (words < 1) return failed(kTextureMake, 1);
    // A copy, because the file number inside may be replaced below while the record itself is
    // read-only.
    std::vector<double> block(r.at(h + 2), r.at(h + 2) + words);
    // The block starts with an element that has a head of its own. Its count must stay within the
    // copied words before the element is read through a Rec.
    const int32_t elementCount = kv::db::highInt(block.data());
    if (elementCount < 0 || elementCount > words - 1) return failed(kTextureMake, 1);
    int32_t existing = 0;
    // An id can be taken once; a second texture under it fails before anything is made and before
    // an internal file is used up.
    if (lookup(id, {3}, &existing)) return failed("ｉｄは既に存在している L1140", id);
    const Rec e(block.data(), elementCount);
    // An element of this form names an internal file by its stream number, which has to be
    // exchanged for the file's number in the drawing. Taking the file removes it from the map, so
    // a second texture cannot claim it.
    if (e.code() == 110 && e.count() >= 7 && e.a(3) == -5) {
        int32_t file = 0;
        if (ceInternalFileTake(e.a(7), &file) != 0) return failed("bbbuf1 error", 1);
        int32_t v[2];
        // Just the first half of word 7 changes; the second half is written back as it was.
        std::memcpy(v, &block[7], 8);
        v[0] = file;
        std::memcpy(&block[7], v, 8);
    }
    int32_t texture = 0;
    if (ceitxz(r.text(2), n, block.data(), words, &texture) != 0) return failed(kTextureMake, 1);
    if (id != 0) put(3, id, texture, "cekput error L1140", 1);
    if (ceResolveTextureRefs(texture) != 0) return failed(kTextureMake, 1);
    return Outcome::Done;
}

// The integers of a 30018 or 30028 record: its count names the values
// after the two leading integers as the writer lays them out; a count of
// all the integers is taken too.
bool attributeInts(const Rec& r, std::vector<int32_t>& ints)
{
    const int32_t k = r.b(1);
    // Each word holds two integers, and word 1 is already spent on the id and the count.
    const int64_t available = (int64_t{r.count()} - 1) * 2;
    if (r.count() < 1 || k < 0) return false;
    // With k = 4 and 4 words, 6 integers are available and 6 are taken. With 3 words only 4 are
    // available, so k is read as the count of all of them. The sum is 64 bits wide, so a huge k
    // cannot overflow.
    int64_t n = int64_t{k} + 2;
    if (n > available) n = k;
    if (n > available) return false;
    ints.resize(static_cast<size_t>(n));
    if (n > 0) std::memcpy(ints.data(), r.at(2), sizeof(int32_t) * static_cast<size_t>(n));
    return true;
}

Outcome attributeValues(const Rec& r, int32_t mode, const char* text)
{
    std::vector<int32_t> ints;
    if (!attributeInts(r, ints)) return failed(text, -1);
    int32_t target = 0;
    // List 1 is searched before list 3, so where both have the id the object is the one meant.
    if (!lookup(r.a(1), {1, 3}, &target)) return unknown(text, r.a(1));
    if (target < 0) return Outcome::Done;
    if (!validRecord(target)) return failed(text, target);
    int32_t record = 0;
    const int32_t result = ceizst(mode, target, ints.data(), static_cast<int32_t>(ints.size()), &record);
    // Result 1 gets a diagnostic here; other results that are not 0 count as failures without one
    // from this function.
    if (result == 1) return failed("ceizst error", 1);
    // From version 2 on, the first integer of a 30018 record names the value record itself, with
    // either sign. It goes into list 2 under its positive form, so that later records can refer to
    // it.
    if (mode == 0 && importState().version >= 2 && !ints.empty() && ints[0] != 0 && record > 0)
        put(2, ints[0] < 0 ? -ints[0] : ints[0], record, "cekput error L1180", 1);
    return result == 0 ? Outcome::Done : Outcome::Failed;
}
Outcome attributeSet(const Rec& r) { return attributeValues(r, 0, kAttrSet); }
Outcome synonymAttribute(const Rec& r) { return attributeValues(r, 1, kSynonym); }

Outcome partParam(const Rec& r)
{
    // A length of 0 is allowed here, unlike for names: the parameter text may be empty.
    const int32_t n = r.b(2);
    if (r.count() < 2 || n < 0 || !r.fits(3, n)) return failed("ceImportPartParam error L1210", -1);
    int32_t part = 0;
    if (!lookup(r.a(1), {3}, &part)) return unknown(kPartParam, r.a(1));
    if (part < 0) return Outcome::Done;
    if (const int32_t result = ceImportPartParam(part, r.b(1), r.a(2), r.text(3), n); result != 0)
        return failed("ceImportPartParam error L1210", result);
    return Outcome::Done;
}

Outcome partFigureParam(const Rec& r)
{
    if (r.count() < 3) return failed("ceImportPartFigureParam error L1220", -1);
    int32_t part = 0, object = 0;
    if (!lookup(r.a(1), {3}, &part)) return unknown(kPartFigParam, r.a(1));
    // Both the part and the object must be new; if either was in the drawing before, the parameter
    // is passed over as Done.
    if (part < 0) return Outcome::Done;
    if (!lookup(r.a(2), {1}, &object)) return unknown("指定物ＩＤ存在しない L1220", r.a(2));
    if (object < 0) return Outcome::Done;
    if (const int32_t result = ceImportPartFigureParam(part, object, r.b(2), r.a(3), r.b(3)); result != 0)
        return failed("ceImportPartFigureParam error L1220", result);
    return Outcome::Done;
}

constexpr char kOptionCurrent[] = "オプションのカレント設定 : 指定物ＩＤ存在しない or カレントが設定済み L1330";

Outcome keyedRelation(const Rec& r)
{
    if (r.count() < 4) return failed("オプションエラー L1230", -1);
    const int32_t ownerId = r.a(1), recordId = r.b(1), relation = r.a(2), mode = r.b(2);
    int32_t owner = 0, record = 0, list = 0;
    if (!lookup(ownerId, {1, 3}, &owner)) return unknown("指定部品存在しない L1230", ownerId);
    if (!lookup(recordId, {2}, &record, &list)) return unknown("指定物ＩＤ存在しない L1230", recordId);
    if (owner < 0) {
        // Only a record this read made goes with its reused owner.
        if (record > 0) deleteRecord(record);
        ceWorkListMarkSkipped(list, recordId);
        return Outcome::Done;
    }
    // A record the drawing already had keeps its links, and a mode other than 3 is accepted
    // without linking anything.
    if (record < 0 || mode != 3) return Outcome::Done;
    // Checked here because both numbers and the relation come from the stream and go straight into
    // b4KeyedAttach.
    if (relation < 1 || relation > 48 || !validRecord(owner) || !validRecord(record))
        return failed("オプションエラー L1230", -1);
    const int32_t saved = azerr;
    const int32_t result = b4KeyedAttach(owner, relation, r.a(4), r.b(4), record);
    azerr = saved;
    if (result != 0) return failed("オプションエラー L1230", result);
    return Outcome::Done;
}

Outcome optionCreate(const Rec& r)
{
    constexpr const char* kText = "オプションの生成(30024)に失敗 L1240";
    const int32_t option = r.a(1), n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed(kText, option);
    const int32_t saved = azerr;
    // Four bytes are enough, as the name itself is not used: a result of 0 or 1 already tells that
    // the option exists.
    char probe[4];
    int32_t length = 0;
    const int32_t known = b4OptName(option, probe, sizeof probe, &length);
    // -1 stands for an option that was there before. It is left unchanged and gets no mark below,
    // so optionCurrent will not touch its current key.
    const int32_t made = known == 0 || known == 1 ? -1 : b4OptCreate(option, r.text(2), n);
    azerr = saved;
    if (made < 0) return Outcome::Done;
    if (made != 0) return failed(kText, option);
    // Marks the option as one this stream brought, for its current key.
    put(2, -option, 0, "cekput error L1240", 1);
    return Outcome::Done;
}

Outcome optionKeyCreate(const Rec& r)
{
    constexpr const char* kText = "オプションキーの生成(30025)に失敗 L1250";
    const int32_t option = r.a(1), key = r.b(1), n = r.b(2);
    if (r.count() < 2 || n < 0 || !r.fits(3, n)) return failed(kText, option);
    const int32_t saved = azerr;
    char probe[4];
    int32_t length = 0;
    const int32_t known = b4OptKeyText(option, key, probe, sizeof probe, &length);
    // An existing key keeps its text and is not a failure.
    if (known == 0 || known == 1) {
        azerr = saved;
        return Outcome::Done;
    }
    const int32_t made = b4OptKeyAdd(option, key, r.text(3), n);
    int32_t current = 0;
    // Where b4OptCurrent answers 3 the key just added becomes the current one; with other answers
    // the current key stays.
    if (made == 0 && b4OptCurrent(option, &current) == 3) b4OptSetCurrent(option, key);
    azerr = saved;
    if (made != 0) return failed(kText, option);
    return Outcome::Done;
}

Outcome sheetGroupCreate(const Rec& r)
{
    const int32_t id = r.a(1), n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed("シートグループ生成エラー L1260", id);
    const int32_t saved = azerr;
    int32_t existing = 0;
    // The result of the search is not needed: existing stays 0 unless a group of that name is
    // found.
    b5sgid(r.text(2), n, &existing);
    if (existing != 0) {
        azerr = saved;
        // The negative entry marks a group the drawing had; sheetGroupMember still puts new
        // members into it.
        put(3, id, -existing, "cekput error L1260", 1);
        return Outcome::Done;
    }
    int32_t made = 0;
    const int32_t result = b4SheetGroupAdd(r.text(2), n, &made);
    azerr = saved;
    if (result != 0 || made <= 0) return failed("シートグループ生成エラー L1260", id);
    put(3, id, made, "cekput error L1260-2", 1);
    return Outcome::Done;
}

Outcome sheetGroupMember(const Rec& r)
{
    constexpr const char* kText = "指定物ＩＤ存在しない L1270";
    if (r.count() < 1) return failed(kText, -1);
    int32_t group = 0, member = 0;
    if (!lookup(r.a(1), {3}, &group)) return unknown(kText, r.a(1));
    if (!lookup(r.b(1), {3}, &member)) return unknown(kText, r.b(1));
    // A member that was there before keeps its place. A group of -1 names no real record:
    // partCreate enters that value for a part it could not make.
    if (member < 0 || group == -1) return Outcome::Done;
    // An existing group can take a new member, so its number is used without the sign.
    group = group < 0 ? -group : group;
    const int32_t saved = azerr;
    const int32_t result = validRecord(group) && validRecord(member) ? b4PartDefLink(group, member) : 1;
    azerr = saved;
    if (result != 0) return failed("シートグループ L1270", member);
    return Outcome::Done;
}

Outcome setCreate(const Rec& r)
{
    const int32_t s = r.a(1), k = r.b(1);
    if (r.count() < 1 || k < 0 || !r.fits(2, int64_t{k} * 4)) return failed("union create error L1320", 1);
    // k has been checked against the record's own length before this, so the stream cannot ask for
    // more memory than it brings data for.
    std::vector<int32_t> members(static_cast<size_t>(k));
    if (k > 0) std::memcpy(members.data(), r.at(2), sizeof(int32_t) * static_cast<size_t>(k));
    std::vector<int32_t> found;
    for (const int32_t m : members) {
        int32_t value = 0;
        // A set is entered in list 4 under minus its stream id, as a member
        // names it; objects by their own ids in list 1.
        const bool known = m < 0 ? lookup(m, {4}, &value) && value < 0 : lookup(m, {1}, &value) && value > 0;
        // An unknown member is left out with a diagnostic. Of two members with one unknown, a set
        // of the other is still made, and the record does not count as failed.
        if (!known) {
            m_aziout1("union error L1320", 1);
            continue;
        }
        found.push_back(value);
    }
    // A set of nothing is no set: the drawing drops empty sets.
    if (found.empty()) return failed("union create error L1320", 1);
    const int32_t saved = azerr;
    int32_t set = 0;
    const int32_t result = b5NewSet(&set, static_cast<int32_t>(found.size()), found.data());
    azerr = saved;
    // A new set gets a negative number; zero or a positive one means that none was made.
    if (result != 0 || set >= 0) return failed("union create error L1320", 1);
    // The key is minus the stream id, so a later set that lists this one as a member finds it by
    // the number it carries.
    put(4, -s, set, "cekput error L1320", 1);
    return Outcome::Done;
}

Outcome optionCurrent(const Rec& r)
{
    if (r.count() < 1) return failed(kOptionCurrent, -1);
    const int32_t option = r.a(1);
    int32_t value = 0;
    // An option the drawing had keeps its own current key: not a failure.
    if (!lookup(-option, {2}, &value)) {
        m_aziout1(kOptionCurrent, option);
        return Outcome::Done;
    }
    const int32_t saved = azerr;
    // Reached for options marked by optionCreate, that is, those this stream brought.
    const int32_t result = b4OptSetCurrent(option, r.b(1));
    azerr = saved;
    if (result != 0) return failed(kOptionCurrent, option);
    return Outcome::Done;
}

Outcome internalFile(const Rec& r)
{
    constexpr const char* kText = "30035 error ";
    const int32_t number = r.a(1), bytes = r.b(1), n = r.a(2);
    if (r.count() < 2 || n <= 0 || !r.fits(3, n)) return failed(kText, number);
    const int32_t h = wordsOf(n);
    // What is left behind the two leading words and the name: with 10 words and a name of 9 bytes,
    // 10 - 2 - 2 = 6 words, so at most 48 bytes of contents.
    const int64_t contents = int64_t{r.count()} - h - 2;
    if (bytes < 0 || int64_t{bytes} > contents * 8) return failed(kText, number);
    // A repeated number keeps its first file; none is made for it.
    if (gRecords.files.find(number) >= 0) return failed(kText, number);
    const int32_t saved = azerr;
    int32_t file = 0;
    const int32_t made = b4IntFileCreate(r.text(3), n, &file);
    Outcome outcome = Outcome::Done;
    if (made == 0) {
        // Contents are written in whole integers: 5 bytes make 2, and the unused bytes of the last
        // are 0 because the vector starts out zeroed. The extra element keeps the vector from
        // being empty.
        const int32_t ints = (bytes + 3) / 4;
        std::vector<int32_t> data(static_cast<size_t>(ints) + 1, 0);
        if (ints > 0) std::memcpy(data.data(), r.at(3 + h), static_cast<size_t>(bytes));
        if (ints > 0)
            if (const int32_t w = b4IntFileWrite(file, data.data(), ints); w != 0) outcome = failed("BBFPUT error ", w);
    } else if (made == 10) {
        // Result 10 gives a file that can be used without writing: its number is taken without the
        // sign and the contents in the stream are not stored.
        file = file < 0 ? -file : file;
    } else {
        file = 0;
    }
    azerr = saved;
    // Entered even with file 0, so that a repeat of the number is still recognised and refused.
    gRecords.files.add(number, file);
    return outcome;
}

Outcome partEnd(const Rec& r)
{
    ExchangeImportState& st = importState();
    const int32_t id = r.a(1);
    // Only the end record carrying the id that opened the part stops the skipping; the ends of
    // parts nested inside leave it running.
    if (st.partSkip != 0 && id == (st.partSkip < 0 ? -st.partSkip : st.partSkip)) st.partSkip = 0;
    // The saved frame is valid again if the cell is still the one from before the part; otherwise
    // the cell is cleared.
    if (st.cell == st.savedCell && st.savedFrame != 0) st.frame = st.savedFrame;
    else st.cell = 0;
    st.savedCell = st.savedFrame = 0;
    return Outcome::Done;
}

// The item of the current drawing a 30015 record names; 0 none.
int32_t chooseItem(int32_t id, int32_t type, const char* name, int32_t n)
{
    int32_t record = 0;
    // A number from 48000 to 48999 that the drawing already defines is taken as it is, whatever
    // name the record carries. In the other cases the name decides.
    if (id >= 48000 && id <= 48999 && arItemDefFind(id, &record) == 0 && record != 0) return id;
    int32_t found = 0, foundType = 0;
    arFindItemByName(name, n, &found, &foundType);
    if (found == 0) {
        // Numbers from 49000 on are not defined here, even when the name is unknown; they are
        // passed through unchanged.
        if (id >= 49000) return id;
        // For 48000 to 48999 the wished number goes into artpvl, for lower ids 0. The number that
        // comes back is the one used.
        int32_t made = id >= 48000 ? id : 0;
        if (artpvl(name, n, type, &made) != 0 || made <= 0) return 0;
        return made;
    }
    // In this range the name must belong to the same number; a name held by another item gives 0,
    // and the record fails.
    if (id >= 48000) return found == id ? id : 0;
    if (foundType == type) return found;
    if (n >= 260) return 0;
    std::string extended(name, static_cast<size_t>(n));
    // The name is taken by an item of another type, so it is lengthened until it is free: "AB"
    // becomes "ABx", then "ABxx", up to 260 bytes. A name already that long has no room and gives
    // 0.
    while (extended.size() < 260) {
        extended.push_back('x');
        int32_t other = 0, otherType = 0;
        arFindItemByName(extended.data(), static_cast<int32_t>(extended.size()), &other, &otherType);
        if (other != 0) continue;
        int32_t made = 0;
        if (arDefineNew(extended.data(), static_cast<int32_t>(extended.size()), type, &made) != 0 || made <= 0)
            return 0;
        return made;
    }
    return 0;
}

Outcome itemCreate(const Rec& r)
{
    const int32_t n = r.b(2);
    if (r.count() < 2 || n <= 0 || !r.fits(3, n)) return failed("属性生成エラー L1150", -1);
    const int32_t saved = azerr;
    const int32_t item = chooseItem(r.a(1), r.b(1), r.text(3), n);
    // Read before azerr is put back, as the diagnostic below shows the status of the attempt.
    const int32_t status = azerr;
    azerr = saved;
    if (item == 0) return failed("属性生成エラー L1150", status);
    // Entered under minus the stream id, the key subItem uses to find its parent item.
    put(4, -r.a(1), item, "cekput error L1150", 1);
    return Outcome::Done;
}

Outcome drawingName(const Rec& r)
{
    const int32_t n = r.b(1);
    if (r.count() < 1 || n < 0 || !r.fits(2, n)) return failed("メモ ＤＢ名記録", -1);
    char path[261] = {};
    int32_t length = 0;
    b1CurrentDrawingName(path, 260, &length);
    // The length is used as an index below, so it is held within the buffer.
    length = std::clamp(length, 0, 260);
    // Moves behind the last separator, so that only the file name is compared: for "C:\a\b.x"
    // start becomes 5 and three bytes remain.
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i)
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    const int32_t own = length - start;
    if (own == n && std::memcmp(path + start, r.text(2), static_cast<size_t>(n)) == 0) return Outcome::Done;
    int32_t answer = 0;
    // Names that differ put the question to the user. Any answer other than 1 ends the whole
    // import, not just this record.
    messageBoxByNumber(3802, 1, 4, 2, &answer);
    // Only a Yes goes on: a box that cannot be shown counts as No.
    return answer == 1 ? Outcome::Done : Outcome::Declined;
}

Outcome schemaDelete(const Rec& r)
{
    const int32_t n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed("指定スキーマＩＤ存在しない L1190", -1);
    const int32_t saved = azerr;
    int32_t set = 0;
    // A failed search and an unknown name are treated alike below: the name is written to the
    // diagnostics and the record fails.
    if (m_a5iqsi(r.text(2), n, &set) != 0) set = 0;
    azerr = saved;
    if (set <= 0) {
        m_azcout1("指定スキーマＩＤ存在しない L1190", r.text(2), n);
        return Outcome::Failed;
    }
    b0dls(3, 0, set);
    azerr = saved;
    return Outcome::Done;
}

Outcome currentMode(const Rec& r)
{
    if (r.count() < 1 || r.a(1) < 1 || r.a(1) > 3) return failed("カレントモード", r.a(1));
    importState().kind = r.a(1);
    return Outcome::Done;
}

Outcome subItem(const Rec& r)
{
    const int32_t n = r.b(2);
    if (r.count() < 2 || n <= 0 || !r.fits(3, n)) return failed("属性サブ項目生成エラー L1290", -1);
    int32_t parent = 0;
    // Without a usable parent item the sub item is passed over and not counted as a failure.
    if (!lookup(-r.a(1), {4}, &parent) || parent <= 0) return Outcome::Done;
    int32_t number = 0;
    const int32_t result = arstpv(parent, r.text(3), n, r.b(1), r.a(2), &number);
    // Results 0 and 1 are both good, provided a positive number came back.
    if ((result != 0 && result != 1) || number <= 0) return failed("属性サブ項目生成エラー L1290", result);
    return Outcome::Done;
}

Outcome userData(const Rec& r)
{
    // The hook gets the whole record including its head, hence the count plus one. Only a positive
    // result is a failure.
    const int32_t result = hook_Qvf_In(1, reinterpret_cast<const int32_t*>(r.raw()), r.count() + 1);
    if (result > 0) return failed("UserData_In error ", result);
    return Outcome::Done;
}

Outcome infCreate(const Rec& r)
{
    const int32_t type = r.b(1);
    const char* text = type == 2 ? "cekput error L2020" : "cekput error L2020-2";
    if (r.count() < 1 || type < 1 || type > 11) return failed(text, 1);
    int32_t record = 0;
    if (m_a4cinf(type, &record) != 0 || record <= 0) return failed(text, 1);
    const int32_t saved = azerr;
    // Records of type 2 go into list 3, the others into list 2. Here cekput is called directly and
    // not through put, because a record that cannot be entered has to be deleted: no later record
    // could reach it.
    if (cekput(type == 2 ? 3 : 2, r.a(1), record) != 0) {
        azerr = saved;
        deleteRecord(record);
        return failed(text, 1);
    }
    return Outcome::Done;
}

// The highest relation number relate accepts, the same bound as in keyedRelation.
constexpr int32_t kRelations = 48;

// The records a stream may relate: typed records that carry relations.
bool relatable(int32_t id)
{
    if (!validRecord(id)) return false;
    const int32_t t = m_a4gcc(id);
    return t == 2 || t == 3 || t == 4 || t == 10;
}

Outcome relate(const Rec& r)
{
    if (r.count() < 2) return failed("指定物ＩＤ存在しない L2030", -1);
    // Two ends, each an id with its relation number: a with ra, c with rc. A relation number of 0
    // means that this end holds no relation to the other.
    const int32_t a = r.a(1), ra = r.b(1), c = r.a(2), rc = r.b(2);
    int32_t A = 0, C = 0, listA = 0, listC = 0;
    if (!lookup(a, {1, 2, 3}, &A, &listA)) return unknown("指定物ＩＤ存在しない L2030", a);
    if (!lookup(c, {1, 2, 3}, &C, &listC)) return unknown("指定物ＩＤ存在しない L2030-2", c);
    // A negative number is a record the drawing had before. With A = -120 and C = 340, rc = 0
    // deletes 340 as something that belonged to the reused record, while rc = 5 goes on to link
    // 120 with 340. Two old records keep the links they have.
    if (A < 0) {
        if (C < 0) return Outcome::Done;
        if (rc == 0) {
            deleteRecord(C);
            ceWorkListMarkSkipped(listC, c);
            return Outcome::Done;
        }
        // -1 marks something that could not be made, so turning the sign would give a number that
        // has nothing to do with this stream.
        if (A == -1) return Outcome::Done;
        A = -A;
    } else if (C < 0) {
        // The same rule with the ends exchanged: the new A goes when it holds no relation to the
        // reused C.
        if (ra == 0) {
            deleteRecord(A);
            ceWorkListMarkSkipped(listA, a);
            return Outcome::Done;
        }
        if (C == -1) return Outcome::Done;
        C = -C;
    }
    if (ra < 0 || ra > kRelations || rc < 0 || rc > kRelations || !relatable(A) || !relatable(C))
        return failed("関係付け", ra);
    // A damaged stream may name a link the kernel would stop on: a record
    // that has its owner already, a relation its type does not hold.
    if (const int32_t refused = m_a4lcan(A, ra, C, rc); refused != 0) return failed("関係付け", refused);
    // For an opening, a relation 14 that points to the same record as relation 5 is removed first,
    // so that the new link takes its place.
    if (ra == 14 && gRecords.openings != 0 && m_a4gsop(A) == gRecords.openings) {
        const int32_t opening = m_a4sf1(A, 14);
        if (opening != 0 && opening == m_a4sf1(A, 5)) m_a4d(A, 14, opening, 0);
    }
    if (ra == 38) {
        const int32_t saved = azerr;
        alSubstRegisterNames(C);
        azerr = saved;
    }
    const bool schema = m_a4gcc(A) == 10 || m_a4gcc(C) == 10;
    int32_t lookupMode = 0, linkMode = 0;
    if (schema) {
        // Links with a record of type 10 need other modes. The old ones are saved here and put
        // back right after the link, so that the next records run with the usual modes.
        m_a4qmod(&lookupMode, &linkMode);
        m_a4smod(0, 2);
    }
    m_a4l(A, ra, C, rc);
    if (schema) m_a4smod(lookupMode, linkMode);
    if (ra == 25) m_a4psof2(A, 25);
    // The link stands even when the memo elements could not follow it.
    if (ceRelateFollowUp(A, ra, C, rc, c) != 0) m_aziout1("ceizkc0 error L2030", azerr);
    return Outcome::Done;
}

Outcome figureCreate(const Rec& r)
{
    const int32_t k = r.b(1);
    // k may be smaller than the words present, in which case the rest is ignored, but not larger.
    if (r.count() < 1 || k < 0 || k > r.count() - 1) return failed("ceidat error L2040", -1);
    int32_t figure = 0;
    if (const int32_t result = ceidat(r.at(2), k, &figure); result != 0) return failed("ceidat error L2040", result);
    put(2, r.a(1), figure, "cekput error L2040", 1);
    return Outcome::Done;
}

// Integer fields 1-3 by record type (1-11), as the kernel lays them out.
bool hasField(int32_t type, int32_t field)
{
    // Rows are the fields, columns the types. Types 1, 2 and 10 have all three fields, type 8 has
    // the first two and type 4 just the first.
    static constexpr bool kFields[3][11] = {
        {true, true, false, true, false, false, false, true, false, true, false},
        {true, true, false, false, false, false, false, true, false, true, false},
        {true, true, false, false, false, false, false, false, false, true, false},
    };
    // Only the type is checked; the caller must pass a field from 1 to 3, as identCode does.
    return type >= 1 && type <= 11 && kFields[field - 1][type - 1];
}

Outcome identCode(const Rec& r)
{
    if (r.count() < 2) return failed("指定物ＩＤ存在しない L2060", -1);
    int32_t record = 0;
    if (!lookup(r.a(1), {1, 2, 3}, &record)) return unknown("指定物ＩＤ存在しない L2060", r.a(1));
    if (record < 0) return Outcome::Done;
    // A field number other than 1 or 2 is read as 3, which keeps the index into the field table in
    // range.
    const int32_t field = r.b(1) == 1 || r.b(1) == 2 ? r.b(1) : 3;
    if (!validRecord(record) || !hasField(m_a4gcc(record), field)) return failed("識別コード書込", field);
    const int32_t value = r.a(2);
    if (field == 1) m_a4pci1(record, value);
    else if (field == 2) m_a4pci2(record, value);
    else m_a4pci3(record, value);
    return Outcome::Done;
}

// The data words a record may grow to.
constexpr int64_t kRecordWords = 1 << 20;

Outcome dataWrite(const Rec& r)
{
    // i is the first position, counted from 1, so i + n - 1 is the last one written. With i =
    // 1048570, 7 integers end exactly at the limit of 1048576 and 8 fail.
    const int32_t i = r.b(1), n = r.b(2);
    if (r.count() < 2 || i < 1 || n < 0 || !r.fits(3, int64_t{n} * 4) || int64_t{i} + n - 1 > kRecordWords)
        return failed("Ｄａｔａ書込", -1);
    int32_t record = 0;
    if (!lookup(r.a(1), {2}, &record)) return unknown("指定物ＩＤ存在しない L2070", r.a(1));
    if (record < 0 || n == 0) return Outcome::Done;
    if (!validRecord(record)) return failed("Ｄａｔａ書込", record);
    std::vector<int32_t> ints(static_cast<size_t>(n));
    std::memcpy(ints.data(), r.at(3), sizeof(int32_t) * static_cast<size_t>(n));
    if (m_a4pdn(record, i, n, ints.data()) != 0) return failed("Ｄａｔａ書込", record);
    return Outcome::Done;
}

Outcome objectName(const Rec& r)
{
    const int32_t n = r.b(1);
    if (r.count() < 1 || n <= 0 || !r.fits(2, n)) return failed("物の名称", -1);
    int32_t record = 0;
    if (!lookup(r.a(1), {1, 2}, &record)) return unknown("指定物ＩＤ存在しない L2080", r.a(1));
    if (record < 0) return Outcome::Done;
    if (!validRecord(record) || m_a5pnam(record, r.text(2), n) != 0) return failed("物の名称", record);
    return Outcome::Done;
}

Outcome priority(const Rec& r)
{
    if (r.count() < 1) return failed("プライオリティ", -1);
    int32_t record = 0;
    if (!lookup(r.a(1), {2}, &record)) return unknown("指定物ＩＤ存在しない L2060", r.a(1));
    if (record < 0) return Outcome::Done;
    // The value is written at position -8, so a record whose size is below 8 has to be refused
    // first.
    if (!validRecord(record) || m_a4gcsz(record) < 8) return failed("プライオリティ", record);
    m_a4pd(record, -8, r.b(1));
    return Outcome::Done;
}

// Gives a known code without effect its own row, so that dispatch does not report it as an unknown
// code.
Outcome ignored(const Rec&) { return Outcome::Done; }

Outcome groupCurrent(const Rec& r) { return nameRecord(r, ceigrs, "ceigrs error L1020"); }
Outcome layerNameCurrent(const Rec& r) { return nameRecord(r, ceisks, "ceisks error L1040"); }

// Ties a record code to its handler. Handlers share one signature, which is why variants such as
// partStart are small wrappers.
struct Row {
    int32_t code;
    Outcome (*handle)(const Rec&);
};

// Searched from the top, the first match winning. A new record code needs a row here, or dispatch
// reports it and counts a failure.
constexpr Row kRows[] = {
    {QVF_GROUP_CREATE, groupCreate},
    {QVF_GROUP_CURRENT, groupCurrent},
    {QVF_LAYER_NAME_CREATE, layerNameCreate},
    {QVF_LAYER_NAME_CURRENT, layerNameCurrent},
    {QVF_LAYER_CREATE, layerCreate},
    {QVF_LAYER_CURRENT, layerCurrent},
    {QVF_OBJECT_CREATE, objectCreate},
    {QVF_VERSION, version},
    {QVF_OPENING_CREATE, openingCreate},
    {QVF_TEXTURE_REGISTER, textureRegister},
    {QVF_CLASS_CREATE, classCreate},
    {QVF_PART_CREATE, partCreateOnly},
    {QVF_MAKE_PART, makePart},
    {QVF_TEXTURE_CREATE, textureCreate},
    {QVF_ATTRIBUTE_ITEM_CREATE, itemCreate},
    {QVF_MEMO_DB_NAME, drawingName},
    {QVF_TENANT_NAME_MOVE, ignored},
    {QVF_ATTRIBUTE_SET, attributeSet},
    {QVF_SCHEMA_DELETE, schemaDelete},
    {QVF_CURRENT_MODE, currentMode},
    {QVF_PART_PARAMETER, partParam},
    {QVF_PART_FIGURE_PARAMETER, partFigureParam},
    {QVF_KEY_DPR, keyedRelation},
    {QVF_OPTION_CREATE, optionCreate},
    {QVF_OPTION_KEY_CREATE, optionKeyCreate},
    {QVF_SHEET_GROUP_CREATE, sheetGroupCreate},
    {QVF_SHEET_GROUP, sheetGroupMember},
    {QVF_SHEET_SYNONYM_ATTRIBUTE, synonymAttribute},
    {QVF_ATTRIBUTE_SUB_ITEM_CREATE, subItem},
    {QVF_PART_START, partStart},
    {QVF_PART_END, partEnd},
    {QVF_SET_CREATE, setCreate},
    {QVF_OPTION_CURRENT, optionCurrent},
    {QVF_USER_DATA, userData},
    {QVF_INTERNAL_FILE, internalFile},
    {QVF_INF_CREATE, infCreate},
    {QVF_RELATE, relate},
    {QVF_FIGURE_CREATE, figureCreate},
    {QVF_WRITE_IDENT_CODE, identCode},
    {QVF_WRITE_DATA, dataWrite},
    {QVF_OBJECT_NAME, objectName},
    {QVF_PRIORITY, priority},
    {QVF_COMMENT, ignored},
};

// The records an existing part's records are read with.
bool readInSkippedPart(int32_t code)
{
    // These codes still take effect inside a part that is being skipped; the others are passed
    // over there.
    switch (code) {
    case 30003:
    case 30004:
    case 30012:
    case 30014:
    case 30015:
    case 30029:
    case 30030:
    case 30031: return true;
    default: return false;
    }
}

Outcome dispatch(const Rec& r)
{
    const int32_t code = r.code();
    // Only a positive partSkip skips; a negative one marks an open part whose records are wanted.
    // Skipped records count as Done.
    if (importState().partSkip > 0 && !readInSkippedPart(code)) return Outcome::Done;
    for (const Row& row : kRows)
        if (row.code == code) return row.handle(r);
    return failed("PMT error", code);
}

// The count of the record at pos, -1 when its head does not fit the words
// left. The count is taken unsigned.
int64_t countAt(const double* records, int64_t pos, int64_t words)
{
    // A count of 0xFFFFFFFF becomes 4294967295 and is refused, not read as -1. With 10 words and
    // pos 4, five words follow the head: a count of 5 fits, 6 gives -1.
    const int64_t count = kv::db::halfOf<uint32_t>(records + pos, 4);
    return count <= words - pos - 1 ? count : -1;
}

}  // namespace

// Clears everything kept between calls: the failure count, the cached openings id, the file map
// and the pending textures.
void resetRecordState()
{
    gRecords = Records{};
    resetTexturePending();
}
// Drops the stream's own numbers but keeps the failure count and the openings id, so the failures
// can still be asked for afterwards.
void resetImportMaps()
{
    gRecords.files = FileMap{};
    resetTexturePending();
}

}  // namespace kv::qvf

extern "C" {

// Mode 1 first walks the block for a version record and refuses it with 4 before anything is
// imported. Then the records are handled in stream order, which matters because later ones refer
// to ids that earlier ones entered in the work lists.
int32_t ceImportRecords(int32_t mode, const double* records, int32_t words)
{
    using namespace kv::qvf;
    refreshOpenings();
    // A null pointer or a negative length counts as an empty block: error 4 in mode 1, as it has
    // no version record, and success in other modes.
    if (!records || words < 0) words = 0;
    if (mode == 1) {
        bool found = false;
        for (int64_t pos = 0; pos < words;) {
            const int64_t count = countAt(records, pos, words);
            if (count < 0) break;
            if (Rec(records + pos, static_cast<int32_t>(count)).code() == QVF_VERSION) {
                if (version(Rec(records + pos, static_cast<int32_t>(count))) != Outcome::Done) return kv::fail(4);
                found = true;
                break;
            }
            // The count leaves out the head, so a record with a count of 3 takes 4 words.
            pos += count + 1;
        }
        if (!found) return kv::fail(4);
    }
    for (int64_t pos = 0; pos < words;) {
        const int64_t count = countAt(records, pos, words);
        if (count < 0) {
            // A record cut short by the end of the block.
            m_aziout1("QVF record short", static_cast<int32_t>(pos));
            // The place of the next head is unknown after a short record, so the rest of the block
            // is given up as one failure.
            ++gRecords.failures;
            break;
        }
        const Rec r(records + pos, static_cast<int32_t>(count));
        switch (dispatch(r)) {
        case Outcome::Done: break;
        case Outcome::Failed:
        case Outcome::Unknown: ++gRecords.failures; break;
        // Returns at once; what earlier records made is not undone here.
        case Outcome::Declined: return kv::fail(-1);
        case Outcome::BadVersion: return kv::fail(4);
        }
        pos += count + 1;
    }
    // Success means that the block was walked to its end or to a short record. Records may still
    // have failed, which ceImportFailures tells.
    azerr = 0;
    return 0;
}

int32_t ceImportBlock(const double* records, int32_t words)
{
    // Makes the failure count that of this block alone. ceImportRecords does not reset it, so its
    // failures add up over several calls.
    ceImportFailuresReset();
    return ceImportRecords(1, records, words);
}

int32_t ceInternalFileTake(int32_t number, int32_t* file)
{
    // Hands a file over once: the entry is removed, so a second call with the same number gives 1
    // and file 0.
    auto& map = kv::qvf::gRecords.files;
    *file = 0;
    const int32_t i = map.find(number);
    if (i < 0) return 1;
    *file = map.own[static_cast<size_t>(i)];
    // Both vectors lose the same index, which keeps the remaining pairs together.
    map.stream.erase(map.stream.begin() + i);
    map.own.erase(map.own.begin() + i);
    return 0;
}
// Counts the entries not yet taken, including those entered with file 0.
int32_t ceInternalFileCount(void) { return static_cast<int32_t>(kv::qvf::gRecords.files.stream.size()); }

int32_t ceImportFailures(void) { return kv::qvf::gRecords.failures; }
void ceImportFailuresReset(void) { kv::qvf::gRecords.failures = 0; }

int32_t ceImportBlockStrict(const double* records, int32_t words)
{
    // An error that ended the import is returned as it is; a block that ran through with at least
    // one failed record gives 2.
    const int32_t r = ceImportBlock(records, words);
    if (r != 0) return r;
    return ceImportFailures() > 0 ? kv::fail(2) : 0;
}

}  // extern "C"
