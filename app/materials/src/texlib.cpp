// The texture library: the class of slot 3, its names, images and tiles,
// the registration from image files and the material files' texture part.
#include "materials/texlib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/figurewrite.h"
#include "hlwa4/database.h"
#include "forms/imageread.h"
#include "forms/messages.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "materials/attrsets.h"
#include "materials/teximage.h"
#include "materials/texmap.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"
#include "shell/undo.h"
#include "texscope.h"

namespace kv::materials {
namespace {

// The class item is found or made under this name at both levels, and bcIsTexRecord compares an
// owner's name with it. Changing it would make the textures of existing files invisible to this
// code, as a new, empty class would be made beside the old one.
constexpr char kClassName[] = "テクスチャー";
constexpr char kUndoCaption[] = "テクスチャー登録";
constexpr int32_t kSlot = 3;
// The relation from the class to its texture records, tiles included; bcIsTexRecord goes the other
// way, from a record to its owner, with relation 15.
constexpr int32_t kMembers = 16;
// The relation from a texture to the figure that holds its image. A texture without this child has
// a name but no image yet.
constexpr int32_t kFigureChild = 5;
constexpr int32_t kUsers = 20;   // the source's tiles, the elements that use it
constexpr int32_t kSource = 21;  // a tile's source
constexpr int32_t kMaxCanvasSide = 8192;
constexpr int64_t kMaxImageBytes = int64_t{1} << 28;

// The id in cls means something only within database, so the two are set together. Both stay 0
// until the class of that level has been selected for the first time.
struct LibState {
    int32_t database = 0;
    int32_t cls = 0;
};
// The library's class at level 1 (the drawing's) and at level 2 (the file
// open in slot 3).
LibState& lib(int32_t level = 1)
{
    static LibState s[2];
    return s[level == 2 ? 1 : 0];
}

// Stands in until setTexMessageSink installs another sink, so a message always has somewhere to
// go.
void defaultSink(const char* routine, int32_t number, int32_t value) { azmShowError(routine, number, value); }
TexMessageSink& sink()
{
    static TexMessageSink s = defaultSink;
    return s;
}

// The current slot given back whatever the library selects.
class SlotScope {
public:
    // Slot selections change state that other code shares, so a function that selects slot 3 holds
    // one of these and every return path puts the old slot back.
    SlotScope() : saved_(kv::parts::api().abGetDbSlot()) {}
    ~SlotScope() { kv::parts::api().abSetDbSlot(saved_); }
    SlotScope(const SlotScope&) = delete;
    SlotScope& operator=(const SlotScope&) = delete;

private:
    int32_t saved_;
};

// The class made the open item of slot 3 at its level (inside a TexScope).
bool openClass(int32_t level = 1)
{
    // Fails until the class has been selected. The slot is left at 3 on return, so the caller
    // needs a SlotScope around the call and the name calls that follow it.
    if (lib(level).cls <= 0) return false;
    if (kv::parts::api().abSelectDbSlot(kSlot) != 0) return false;
    return level == 2 ? kv::parts::api().abOpenLibraryItemInSlot(lib(level).cls, kSlot) == 0
                      : kv::parts::api().abOpenDrawingItemInSlot(lib(level).cls, kSlot) == 0;
}

bool ownLevel(int32_t level) { return level == 1 || level == 2; }

// The class of level 2, found or made in the file open in slot 3; false
// without one.
bool selectLevel2()
{
    // Slot 3 may hold another file at the next call, so the database is asked for each time and
    // the cached class is reused only while it still matches.
    SlotScope slot;
    if (kv::parts::api().abSelectDbSlot(kSlot) != 0) return false;
    const int32_t db = kv::parts::api().abGetDbSlotDb(kSlot);
    if (db == 0) return false;
    if (lib(2).database == db && lib(2).cls > 0) return true;
    int32_t id = 0;
    const int32_t r =
        kv::parts::api().abFindOrAddEntry(1, 2, kClassName, static_cast<int32_t>(std::strlen(kClassName)), kSlot, &id);
    if (r != 0 || id <= 0) return false;
    lib(2) = {db, id};
    return true;
}

// Run before lib(level) is used. Level 2 is checked against the open file on every call, while
// level 1 answers from the cached ids once they are set; bcSelectTexDb is what looks at the
// drawing again.
bool ensureLibrary(int32_t level = 1)
{
    if (level == 2) return selectLevel2();
    if (lib().cls > 0 && lib().database != 0) return true;
    return bcSelectTexDb() == 0;
}

// Returns a copy of the class's member list, tiles included, empty when there is no class. The
// caller holds a TexScope on the level's database.
std::vector<int32_t> members(int32_t level = 1)
{
    std::vector<int32_t> out;
    const int32_t cls = lib(level).cls;
    if (cls <= 0) return out;
    const int32_t n = m_a4sfn(cls, kMembers);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    int32_t got = 0, cursor = 0;
    m_a4sf(cls, kMembers, out.data(), n, &got, &cursor);
    // The fetch may deliver fewer records than were counted, and the clamp keeps the resize within
    // what was allocated.
    out.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return out;
}

// Gives the name without its trailing padding; a record whose name can't be read gives an empty
// string, which findIn never matches because it refuses an empty wanted name.
std::string nameOf(int32_t record)
{
    char buffer[kTexNameBytes + 1] = {};
    int32_t length = 0;
    if (m_a5gnam(record, buffer, kTexNameBytes, &length) != 0) return {};
    length = std::clamp(length, 0, kTexNameBytes);
    while (length > 0 && buffer[length - 1] == ' ') --length;
    return std::string(buffer, static_cast<size_t>(length));
}

// A linear search by exact bytes, 0 when nothing matches. Stored names come back trimmed, so a
// name passed with trailing spaces matches nothing.
int32_t findIn(const char* name, int32_t length, int32_t level = 1)
{
    if (!name || length <= 0 || length > kTexNameBytes) return 0;
    const std::string wanted(name, static_cast<size_t>(length));
    for (int32_t r : members(level))
        if (nameOf(r) == wanted) return r;
    return 0;
}

// Tiles are ordinary members of the class; the link to a source, made in bcTexTilesByRef, is what
// tells them apart.
bool isTile(int32_t record) { return m_a4sfn(record, kSource) > 0; }

// Like members, but for any record and relation. The result is a copy, so callers can delete the
// listed records while they walk it.
std::vector<int32_t> related(int32_t record, int32_t relation)
{
    std::vector<int32_t> out;
    const int32_t n = m_a4sfn(record, relation);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    int32_t got = 0, cursor = 0;
    m_a4sf(record, relation, out.data(), n, &got, &cursor);
    out.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return out;
}

// Whether the byte at i of name starts a double-byte Shift-JIS character.
bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of name cut to max bytes without splitting a double-byte character.
int32_t cutName(const char* name, int32_t length, int32_t max)
{
    // With max 3 and the bytes 82 A0 82 A2, the first character brings i to 2 and the second would
    // end at 4, so the cut falls at 2 and not inside the character.
    int32_t i = 0;
    while (i < length) {
        const int32_t step = leadByte(static_cast<unsigned char>(name[i])) ? 2 : 1;
        if (i + step > max) break;
        i += step;
    }
    // A lead byte standing last in name steps one past the end; the minimum brings the result back
    // to length.
    return std::min(i, length);
}

void setHalves(int32_t* words, int32_t lo, int32_t hi)
{
    words[0] = lo;
    words[1] = hi;
}

// Packs two 32-bit halves into one 8-byte word, lo at the lower address. Copying the bytes keeps
// the bit pattern, as the word is storage here and not a number to calculate with.
double wordOf(int32_t lo, int32_t hi)
{
    const int32_t v[2] = {lo, hi};
    double w = 0;
    std::memcpy(&w, v, sizeof v);
    return w;
}

// The texture of set 1 (the current attributes) names the texture.
bool inCurrentSet(int32_t texture)
{
    const int64_t* slot = attrSlot(1, 82);
    if (!slot) return false;
    int32_t h[2] = {}, id[2] = {};
    std::memcpy(h, slot, sizeof h);
    // The second half of the header word is the value's count. Zero or a negative count means the
    // attribute isn't set, and bcTexImageUndoHook switches one off by negating it.
    if (h[1] < 1) return false;
    std::memcpy(id, slot + 1, sizeof id);
    return id[0] == texture;
}

// In use: named by the current attributes or linked from an element.
bool inUse(int32_t texture)
{
    if (inCurrentSet(texture)) return true;
    for (int32_t r : related(texture, kUsers))
        if (!bcIsTexRecord(r)) return true;
    return false;
}

// Deletes one texture: its name key, its image, the record (inside a TexScope).
void deleteOne(int32_t texture)
{
    // The name is read first because it is needed to remove the key and can't be read once the
    // record is gone.
    const std::string name = nameOf(texture);
    if (openClass() && !name.empty())
        kv::parts::api().abRemoveCurrentName(name.data(), static_cast<int32_t>(name.size()));
    // The image figure is listed before its texture and both go in one call, so no figure is left
    // without an owner.
    std::vector<int32_t> doomed = related(texture, kFigureChild);
    doomed.push_back(texture);
    b4DeleteTree(doomed.data(), static_cast<int32_t>(doomed.size()));
    bcTexImageChanged(texture);
}

// Tiles go before their source, since they are found through the source's links and their images
// refer to it by id. A record is taken along only if its own source link points back to this
// texture.
void deleteWithTiles(int32_t texture)
{
    for (int32_t r : related(texture, kUsers))
        if (bcIsTexRecord(r) && isTile(r) && m_a4sf1(r, kSource) == texture) deleteOne(r);
    deleteOne(texture);
}

// The current undo step's restore callback made again for the texture.
void attachHook(int32_t texture) { undo_add_restore_callback(bcTexImageUndoHook, nullptr, &texture, 1); }

}  // namespace

// Passing null brings the default sink back.
void setTexMessageSink(TexMessageSink s) { sink() = s ? s : defaultSink; }

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcTexDatabase(void) { return lib().database; }

// Finds or makes the class in the drawing of slot 3 and caches its database and id for level 1.
// Entry points that must see the present drawing call this and not ensureLibrary, which would be
// content with the cached ids.
int32_t bcSelectTexDb(void)
{
    SlotScope slot;
    if (kv::parts::api().abSelectDbSlot(kSlot) != 0) return kv::fail(1);
    int32_t db = 0;
    m_a2qvcb(&db);
    int32_t id = 0;
    const int32_t r =
        kv::parts::api().abFindOrAddEntry(1, 1, kClassName, static_cast<int32_t>(std::strlen(kClassName)), kSlot, &id);
    if (r != 0 || id <= 0) return kv::fail(1);
    // Another drawing's textures reuse the ids: nothing decoded or uploaded
    // for the last one may be shown for them.
    if (lib().database != 0 && lib().database != db) bcTexImageChanged(0);
    // Stored only after every check has passed, so a failed selection leaves the previous pair
    // whole.
    lib().database = db;
    lib().cls = id;
    return 0;
}

void bcTexCount(int32_t level, int32_t* count)
{
    *count = 0;
    // A wrong level and a missing library both give 0, the same answer as an empty library.
    if (!ownLevel(level) || !ensureLibrary(level)) return;
    TexScope scope(lib(level).database);
    *count = static_cast<int32_t>(members(level).size());
}

// Counts the textures that are not tiles, the same set that bcTexListTop delivers.
void bcTexCountTop(int32_t level, int32_t* count)
{
    *count = 0;
    if (!ownLevel(level) || !ensureLibrary(level)) return;
    TexScope scope(lib(level).database);
    for (int32_t r : members(level))
        if (!isTile(r)) ++*count;
}

// Hands out the members in portions, tiles included: the caller passes cursor back unchanged to
// get the next portion. Bad input sets it to 0, which ends such a loop.
void bcTexList(int32_t level, int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (!ownLevel(level) || !ensureLibrary(level) || capacity <= 0) {
        *cursor = 0;
        return;
    }
    TexScope scope(lib(level).database);
    m_a4sf(lib(level).cls, kMembers, ids, capacity, count, cursor);
}

// Skip counts the top textures already delivered, not list positions. For members A, tile, B, C, D
// and capacity 2, the first call gives A and B and sets skip to 2; the second passes over those
// two, gives C and D and sets skip to 0. If only tiles remain after a full portion, the next call
// delivers nothing and returns 0 in skip.
void bcTexListTop(int32_t level, int32_t* ids, int32_t capacity, int32_t* count, int32_t* skip)
{
    *count = 0;
    if (!ownLevel(level) || !ensureLibrary(level)) {
        *skip = 0;
        return;
    }
    TexScope scope(lib(level).database);
    const std::vector<int32_t> all = members(level);
    int32_t seen = 0;
    size_t i = 0;
    for (; i < all.size() && *count < capacity; ++i) {
        if (isTile(all[i])) continue;
        if (seen++ < *skip) continue;
        ids[(*count)++] = all[i];
    }
    *skip = i < all.size() ? seen : 0;
}

// The buffer is padded with spaces and not zero-terminated, so callers have to use length. A name
// longer than size is cut.
void bcTexName(int32_t level, int32_t texture, char* buffer, int32_t size, int32_t* length)
{
    *length = 0;
    if (size > 0) std::memset(buffer, ' ', static_cast<size_t>(size));
    if (!ownLevel(level) || !ensureLibrary(level) || texture <= 0) return;
    TexScope scope(lib(level).database);
    const std::string name = nameOf(texture);
    *length = std::min(static_cast<int32_t>(name.size()), size);
    if (*length > 0) std::memcpy(buffer, name.data(), static_cast<size_t>(*length));
}

// There is no status: 0 covers an unknown name, a bad level and a missing library alike.
void bcFindTexName(int32_t level, const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    if (!ownLevel(level) || !ensureLibrary(level)) return;
    TexScope scope(lib(level).database);
    *id = findIn(name, length, level);
}

// Registers a name and returns its new record, which has no image until bcPutTexImage stores one.
// Names are unique within a level, so a duplicate fails. No undo step is opened here; callers that
// want the name and image undone together open one around both calls.
int32_t bcAddTexName(int32_t level, const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    if (!ownLevel(level) || !name || length <= 0 || length > kTexNameBytes || !ensureLibrary(level)) return kv::fail(1);
    SlotScope slot;
    TexScope scope(lib(level).database);
    // The duplicate check comes first, then the class is made the open item, because the register
    // calls below take no class and work on the open one.
    if (findIn(name, length, level) != 0 || !openClass(level)) return kv::fail(1);
    int32_t record = 0;
    const PartsApi& parts = kv::parts::api();
    if ((level == 2 ? parts.abRegisterLibraryName(name, length, &record)
                    : parts.abRegisterName(name, length, &record)) != 0 ||
        record <= 0)
        return kv::fail(1);
    *id = record;
    return 0;
}

// Stores or replaces a texture's image. The stream is a header word with a code and a count,
// followed by count words of data. The data is copied first, so the caller's stream stays as it
// was even when the image gets packed.
int32_t bcPutTexImage(int32_t level, int32_t texture, const double* stream, int32_t words)
{
    if (!ownLevel(level) || texture <= 0 || !stream || words < 1 || !ensureLibrary(level)) return kv::fail(1);
    int32_t code = 0, count = 0;
    texHalves(stream[0], &code, &count);
    if (count < 0 || count + 1 > words) return kv::fail(1);
    // Words beyond the count in the header are not stored.
    std::vector<double> data(stream, stream + count + 1);
    if (code == kTexImageCode && count >= 5) {
        int32_t compression = 0;
        // Byte 24 is the compression field of the bitmap header: 8 bytes of element header plus
        // offset 16. Zero means uncompressed pixels.
        std::memcpy(&compression, reinterpret_cast<const uint8_t*>(data.data()) + 24, 4);
        const auto& out = kv::lateTable<OutputApi>();
        // Packing takes place only when another module has replaced the default biBmpToJpeg; with
        // the default entry the image is stored as it came.
        if (compression == 0 && out.get().biBmpToJpeg != out.defaults().biBmpToJpeg) {
            std::vector<double> packed;
            try {
                // Small images still get at least 1007 words of room, so that packing overhead
                // larger than the saving has somewhere to go; count 5 gives max(6, 1000) + 7.
                packed.assign(static_cast<size_t>(std::max(count + 1, 1000) + 7), 0.0);
            } catch (const std::bad_alloc&) {
                return kv::fail(1);
            }
            int32_t sourceWords = count + 1, packedWords = 0;
            if (out.get().biBmpToJpeg(data.data(), &sourceWords, packed.data(), static_cast<int32_t>(packed.size()),
                                      &packedWords) != 0 ||
                packedWords < 1 || packedWords > static_cast<int32_t>(packed.size()))
                return kv::fail(1);
            packed.resize(static_cast<size_t>(packedWords));
            data.swap(packed);
        }
    }
    {
        TexScope scope(lib(level).database);
        if (m_a4vc(texture) != 1 || !bcIsTexRecord(texture)) return kv::fail(1);
        // An existing figure is written over, so the texture keeps its child; 0 has a7WriteFigure
        // create one, and only a new figure is linked afterwards.
        int32_t figure = m_a4sfn(texture, kFigureChild) > 0 ? m_a4sf1(texture, kFigureChild) : 0;
        const bool made = figure == 0;
        int32_t position = 0;
        const int32_t saved = azerr;
        if (a7WriteFigure(&figure, data.data(), static_cast<int32_t>(data.size()), &position) != 0 || figure <= 0)
            return kv::fail(1);
        // The earlier error number is put back after a successful write, so that the write leaves
        // no trace in it.
        azerr = saved;
        if (made) m_a4l(texture, kFigureChild, figure, 0);
    }
    // Whatever was derived from the old image is out of date now. The hook then makes sure an undo
    // of this store is noticed as well.
    bcTexImageChanged(texture);
    attachHook(texture);
    return 0;
}

// Called when an undo step that touched a texture's image is restored; words[0] is the texture. If
// the current attributes name that texture, they are switched off, since the restored state may no
// longer hold it or its image.
int32_t bcTexImageUndoHook(const int32_t* words, int32_t count)
{
    if (!words || count < 1) return 1;
    const int32_t texture = words[0];
    // Any current set other than 2 is treated as set 1.
    const int32_t set = bcCurrentAttrSet() == 2 ? 2 : 1;
    int64_t* slot = attrSlot(set, 82);
    if (slot) {
        int32_t h[2] = {}, id[2] = {};
        std::memcpy(h, slot, sizeof h);
        std::memcpy(id, slot + 1, sizeof id);
        if (h[1] >= 1 && id[0] == texture) {
            slot[1] = 0;
            for (int32_t kind : {82, 83, 84}) {
                int64_t* s = attrSlot(set, kind);
                if (!s) continue;
                int32_t k[2] = {};
                std::memcpy(k, s, sizeof k);
                if (k[1] > 0) {
                    // The sign turns the attribute off while its size stays readable: a count of 1
                    // becomes -1, and a walk that steps by the absolute count still finds the next
                    // entry.
                    k[1] = -k[1];
                    std::memcpy(s, k, sizeof k);
                }
                // Kinds 82, 83 and 84 are reported as 12, 13 and 14.
                bcAttrMarkChanged(kind - 70);
            }
        }
    }
    // Attached again so that the hook also runs when this restore is itself reversed.
    attachHook(texture);
    return 0;
}

// Makes a texture name from a file path and returns its length, 0 if nothing is left. The result
// isn't zero-terminated, and name must have room for kTexNameBytes.
int32_t bcTexNameFromPath(const char* path, char* name)
{
    const std::string p = path ? path : "";
    const size_t slash = p.find_last_of("\\/");
    std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    // The last four bytes are dropped as the extension: wood.bmp becomes wood. A file name of four
    // bytes or fewer gives an empty name.
    base = base.size() > 4 ? base.substr(0, base.size() - 4) : std::string();
    // Plain ASCII needs no conversion; otherwise UTF-8 to Shift-JIS character
    // by character, so that one that has no Shift-JIS form becomes "_".
    std::string sjis;
    for (size_t i = 0; i < base.size();) {
        const unsigned char c = static_cast<unsigned char>(base[i]);
        // The first byte tells how long the UTF-8 character is. A continuation byte without a
        // start counts as one byte and becomes "_" below.
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A character broken off at the end must not lead the conversion past the string.
        n = std::min(n, base.size() - i);
        if (n == 1) {
            sjis += c < 0x80 ? static_cast<char>(c) : '_';
        } else {
            char out[8] = {};
            int32_t got = 0;
            // A question mark is what a converter may put in for an unknown character, so a result
            // that starts with it is treated as no conversion.
            if (m_aaConvUTF8toSJIS(base.data() + i, static_cast<int32_t>(n), out, 8, &got) == 0 && got > 0 &&
                got <= 2 && out[0] != '?')
                sjis.append(out, static_cast<size_t>(got));
            else sjis += '_';
        }
        i += n;
    }
    const int32_t length = cutName(sjis.data(), static_cast<int32_t>(sjis.size()), kTexNameBytes);
    std::memcpy(name, sjis.data(), static_cast<size_t>(length));
    return length;
}

// Registers an image file as a new texture. Reading, converting and sizing all come before the
// undo step, so an unreadable or oversized file fails without leaving a texture or an empty step
// behind.
int32_t BCZAPTTwin(const char* path, int32_t* id)
{
    *id = 0;
    if (bcSelectTexDb() != 0) return kv::fail(1);
    char name[kTexNameBytes] = {};
    const int32_t length = bcTexNameFromPath(path, name);
    if (length <= 0) return kv::fail(1);
    int32_t existing = 0;
    bcFindTexName(1, name, length, &existing);
    if (existing != 0) {
        sink()("BCZAPT", 13001, 0);
        return kv::fail(1);
    }
    int32_t w = 0, h = 0, bits = 0, rowBytes = 0, dibBytes = 0;
    if (biImageInfo(path, nullptr, &w, &h, &bits, &rowBytes, &dibBytes) != 0 || w <= 0 || h <= 0 || dibBytes <= 0)
        return kv::fail(1);
    int32_t pw = 1, ph = 1;
    // Each side is raised to the next power of two: 300 becomes 512, and 512 stays. The bound of
    // 19 doublings stops the loop for huge sizes, which the limit below refuses anyway.
    for (int32_t i = 0; i < 19 && pw < w; ++i) pw *= 2;
    for (int32_t i = 0; i < 19 && ph < h; ++i) ph *= 2;
    pw = std::max(pw, 2);
    ph = std::max(ph, 2);
    // A side of 5000 becomes 8192 and passes; 8193 becomes 16384 and is refused. The product is
    // taken in 64 bits so that it can't wrap.
    if (pw > kMaxCanvasSide || ph > kMaxCanvasSide || dibBytes > kMaxImageBytes ||
        int64_t{pw} * ph * 3 > kMaxImageBytes) {
        sink()("BCZAPT", 13002, 0);
        return kv::fail(1);
    }
    std::vector<double> file;
    try {
        // The extra 160 words cover the element's header word and the bytes lost in the division.
        file.assign(static_cast<size_t>(dibBytes) / 8 + 160, 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    int32_t words = 0;
    if (biReadImage(path, file.data(), static_cast<int32_t>(file.size()), &words) != 0 || words < 2 ||
        words > static_cast<int32_t>(file.size()))
        return kv::fail(1);
    // The first word is the element's header; the bitmap starts after it.
    const auto* dib = reinterpret_cast<const uint8_t*>(file.data() + 1);
    const size_t dibSize = static_cast<size_t>(words - 1) * 8;
    const kvimage::Bytes plain = kvimage::to24(dib, dibSize);
    if (plain.empty()) return kv::fail(1);
    const kvimage::Bytes canvas =
        kvimage::canvas(plain.data(), plain.size(), pw, ph, kvimage::Bgra{0, 0, 0, 255}, 0, 0);
    if (canvas.empty()) return kv::fail(1);
    // One header word plus the canvas rounded up to whole words: 100 bytes take 13 words, so the
    // element has 14 and its header says 13. The zero fill pads the last word.
    std::vector<double> element(1 + (canvas.size() + 7) / 8, 0.0);
    element[0] = wordOf(kTexImageCode, static_cast<int32_t>(element.size() - 1));
    std::memcpy(element.data() + 1, canvas.data(), canvas.size());
    // If no step could be opened, the work goes on without one, and then no step may be ended or
    // aborted here either.
    const bool step = undo_begin(kUndoCaption) == 0;
    int32_t texture = 0;
    if (bcAddTexName(1, name, length, &texture) != 0) {
        if (step) undo_abort();
        return kv::fail(1);
    }
    // The texture stays without an image when the store fails: its status is
    // handed back all the same.
    const int32_t stored = bcPutTexImage(1, texture, element.data(), static_cast<int32_t>(element.size()));
    if (step) undo_end(kUndoCaption);
    kv::materials::api().bcTexBrowserRefresh();
    *id = texture;
    return stored == 0 ? 0 : kv::fail(1);
}

// Registers name as a source and one texture per tile that refers to a rectangle of it; no pixels
// are copied. The source gets no image here, that is left to a later bcStoreTexture under the same
// name. The tile ids go to ids row by row.
int32_t bcTexTilesByRef(const double* element, const char* name, int32_t length, int32_t tw, int32_t th, int32_t* ids,
                        int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!element || tw <= 0 || th <= 0 || bcSelectTexDb() != 0) return kv::fail(1);
    int32_t code = 0, n = 0;
    texHalves(element[0], &code, &n);
    if (code != kTexImageCode || n < 5) return kv::fail(1);
    int32_t W = 0, H = 0;
    // Width and height stand at offsets 4 and 8 of the bitmap header, which follows the 8-byte
    // element header. A negative height marks rows stored top down, so its absolute value is used.
    std::memcpy(&W, reinterpret_cast<const uint8_t*>(element) + 12, 4);
    std::memcpy(&H, reinterpret_cast<const uint8_t*>(element) + 16, 4);
    H = H < 0 ? -H : H;
    if (W <= 0 || H <= 0) return kv::fail(1);
    // Rounded up so that a partial tile at the edge counts: a width of 100 with tiles of 30 gives
    // 4 columns.
    const int64_t cols = (int64_t{W} + tw - 1) / tw, rows = (int64_t{H} + th - 1) / th;
    // Checked before anything is registered; the loops below write to ids without looking at
    // capacity again.
    if (cols * rows > capacity) return kv::fail(1);
    // Every tile's name must fit: the longest number is that of the last tile.
    const int32_t longest = static_cast<int32_t>(std::to_string(cols * rows - 1).size()) + 1;
    const auto failWith = [&](int32_t code8, bool step) {
        // Takes back the source and the tiles made so far when this call opened the step. The
        // status joins the error number and the place: an azerr of 1 and place 8 give 1008.
        if (step) undo_abort();
        *count = 0;
        return kv::fail(1000 * azerr + code8);
    };
    if (length <= 0 || length + longest > kTexNameBytes) return failWith(8, false);
    const bool step = undo_begin(kUndoCaption) == 0;
    int32_t base = 0;
    if (bcAddTexName(1, name, length, &base) != 0) return failWith(8, step);
    int32_t made = 0;
    for (int32_t y = 0; y < H; y += th) {
        for (int32_t x = 0; x < W; x += tw) {
            // Ten halves make the five words of a tile element: the header with count 4, the
            // source id and a zero, the tile size, the position, and the part of the tile the
            // picture covers.
            int32_t tile[10];
            setHalves(tile, kTexTileCode, 4);
            tile[2] = base;
            tile[3] = 0;
            tile[4] = tw;
            tile[5] = th;
            tile[6] = x;
            tile[7] = y;
            // At the right edge less may be left than a full tile: with width 100, tile width 30
            // and x 90 this gives 10. The height works the same way.
            tile[8] = std::min(tw, W - x);
            tile[9] = std::min(th, H - y);
            std::string tileName(name, static_cast<size_t>(length));
            tileName += "@" + std::to_string(made);
            int32_t id = 0;
            if (bcAddTexName(1, tileName.data(), static_cast<int32_t>(tileName.size()), &id) != 0)
                return failWith(8, step);
            double words[5];
            std::memcpy(words, tile, sizeof words);
            if (bcPutTexImage(1, id, words, 5) != 0) return failWith(10, step);
            {
                TexScope scope(lib().database);
                // Links both ways, source to tile and tile to source. isTile, the top lists and
                // deleteWithTiles all depend on this link, not on the "@" in the name.
                m_a4l(base, kUsers, id, kSource);
            }
            ids[made++] = id;
        }
    }
    if (step) undo_end(kUndoCaption);
    kv::materials::api().bcTexBrowserRefresh();
    *count = made;
    return 0;
}

// Mode 1 deletes the texture of exactly this name; any other mode deletes all whose names begin
// with it, so "wood" also takes "wood@0" and "woodland". Textures in use are kept and turn the
// result into a failure, though the others are still deleted.
int32_t bctdel(const char* name, int32_t length, int32_t mode)
{
    if (length >= 25) return kv::fail(2);
    if (!name || length <= 0) return kv::fail(1);
    if (bcSelectTexDb() != 0) return kv::fail(3);
    SlotScope slot;
    TexScope scope(lib().database);
    const std::string wanted(name, static_cast<size_t>(length));
    std::vector<int32_t> busy;
    // One deletion can remove several members, as tiles go with their source, so the list is
    // fetched anew after each one. The loop ends when a pass deletes nothing.
    for (bool again = true; again;) {
        again = false;
        for (int32_t r : members()) {
            const std::string n = nameOf(r);
            if (n.compare(0, wanted.size(), wanted) != 0 || n.size() < wanted.size()) continue;
            if (mode == 1 && n.size() != wanted.size()) continue;
            // Records found in use stay known across passes, so they are not tested or entered
            // twice.
            if (std::find(busy.begin(), busy.end(), r) != busy.end()) continue;
            if (inUse(r)) {
                busy.push_back(r);
                if (mode == 1) return kv::fail(1);
                continue;
            }
            deleteWithTiles(r);
            if (mode == 1) return 0;
            again = true;
            break;
        }
    }
    return busy.empty() ? 0 : kv::fail(1);
}

// Tells a texture by its owner's name and not by a cached class id, so it works for both levels
// and before a selection. It opens no TexScope itself; the caller's must be in place.
int32_t bcIsTexRecord(int32_t record)
{
    if (record <= 0 || m_a4sfn(record, 15) <= 0) return 0;
    const int32_t owner = m_a4sf1(record, 15);
    char text[kTexNameBytes + 1] = {};
    int32_t length = 0;
    if (owner <= 0 || m_a5gnam(owner, text, kTexNameBytes, &length) != 0) return 0;
    std::string n(text, static_cast<size_t>(std::clamp(length, 0, kTexNameBytes)));
    const size_t a = n.find_first_not_of(' '), b = n.find_last_not_of(' ');
    n = a == std::string::npos ? std::string() : n.substr(a, b - a + 1);
    return n == kClassName ? 1 : 0;
}

// Index i counts through the level 1 members, tiles included, and -1 marks the end. The list is
// read again on each call, so adding or deleting textures in between shifts the indexes. The name
// isn't zero-terminated.
int32_t bcTexNameAt(int32_t i, char* name, int32_t room)
{
    if (i < 0 || !ensureLibrary()) return -1;
    TexScope scope(lib().database);
    const std::vector<int32_t> all = members();
    if (static_cast<size_t>(i) >= all.size()) return -1;
    const std::string n = nameOf(all[static_cast<size_t>(i)]);
    const int32_t length = std::min(static_cast<int32_t>(n.size()), room);
    if (length > 0) std::memcpy(name, n.data(), static_cast<size_t>(length));
    return length;
}

int32_t bcStoreTexture(const char* name, const double* element, int32_t words)
{
    if (!name || bcSelectTexDb() != 0) return kv::fail(1);
    // A long name is cut before the lookup, so it finds the texture stored under the same cut
    // name.
    const int32_t length = cutName(name, static_cast<int32_t>(std::strlen(name)), kTexNameBytes);
    const bool step = undo_begin(kUndoCaption) == 0;
    // The image paste registers its picture's tiles under the name before
    // it stores the picture: the texture is then the one it made.
    int32_t id = 0;
    // The lookup is expected to fail for a new name, so its error number isn't passed on.
    const int32_t saved = azerr;
    bcFindTexName(1, name, length, &id);
    azerr = saved;
    if ((id == 0 && bcAddTexName(1, name, length, &id) != 0) || bcPutTexImage(1, id, element, words) != 0) {
        if (step) undo_abort();
        return kv::fail(1);
    }
    if (step) undo_end(kUndoCaption);
    kv::materials::api().bcTexBrowserRefresh();
    return 0;
}

// A name is kept in two places, the class's index and the record itself, and both are changed
// here. The id stays the same, so elements and tiles that refer to the texture are not affected;
// tiles keep their own names. A name already taken fails, including the texture's present one.
int32_t bcRenameTex(int32_t level, int32_t texture, const char* name, int32_t length)
{
    if (!ownLevel(level) || texture <= 0 || !name || length <= 0 || length > kTexNameBytes || !ensureLibrary(level))
        return kv::fail(1);
    SlotScope slot;
    TexScope scope(lib(level).database);
    const std::string old = nameOf(texture);
    if (old.empty() || !bcIsTexRecord(texture) || findIn(name, length, level) != 0 || !openClass(level))
        return kv::fail(1);
    const PartsApi& parts = kv::parts::api();
    const auto remove = level == 2 ? parts.abRemoveLibraryName : parts.abRemoveCurrentName;
    const auto add = level == 2 ? parts.abRegisterLibraryName : parts.abRegisterName;
    const auto oldLength = static_cast<int32_t>(old.size());
    // The index is changed first because that step can be refused, and while the record still has
    // its old name it can be undone.
    if (remove(old.data(), oldLength) != 0) return kv::fail(1);
    // The add call takes the existing record in id, so the new key points to this texture.
    int32_t id = texture;
    if (add(name, length, &id) != 0) {
        // The old name goes back into the index, so that the texture stays found.
        id = texture;
        add(old.data(), oldLength, &id);
        return kv::fail(1);
    }
    m_a5dnam(texture);
    if (m_a5pnam(texture, name, length) != 0) return kv::fail(1);
    return 0;
}

}  // extern "C"

namespace {

// A material file's reader: every read checked against the file's size.
class MatFile {
public:
    explicit MatFile(const char* path) : f_(path ? std::fopen(path, "rb") : nullptr)
    {
        // Finding the size leaves the position at the end of the file, so at() has to come before
        // the first read.
        if (f_ && std::fseek(f_, 0, SEEK_END) == 0) size_ = std::ftell(f_);
    }
    ~MatFile()
    {
        if (f_) std::fclose(f_);
    }
    MatFile(const MatFile&) = delete;
    MatFile& operator=(const MatFile&) = delete;
    bool open() const { return f_ != nullptr; }
    // 0, 3 seek, 4 read, 5 short.
    int32_t at(long offset) { return offset <= size_ && std::fseek(f_, offset, SEEK_SET) == 0 ? 0 : 3; }
    int32_t read(void* out, long bytes)
    {
        // The size is checked before reading, so a truncated file gives 5 and 4 is left for a real
        // read failure.
        if (bytes < 0 || std::ftell(f_) + bytes > size_) return 5;
        return std::fread(out, 1, static_cast<size_t>(bytes), f_) == static_cast<size_t>(bytes) ? 0 : 4;
    }
    long left() const { return f_ ? size_ - std::ftell(f_) : 0; }

private:
    std::FILE* f_;
    long size_ = 0;
};

// An image of a material file sound for the words it holds.
bool soundImage(const double* image, int32_t words)
{
    if (words < 1) return false;
    int32_t code = 0, count = 0;
    texHalves(image[0], &code, &count);
    if (count < 0 || count + 1 > words) return false;
    if (code == kTexTileCode) return count >= 4;
    if (code != kTexImageCode || count < 5) return false;
    const auto* dib = reinterpret_cast<const uint8_t*>(image + 1);
    int32_t header = 0, w = 0, h = 0, compression = 0;
    uint16_t bits = 0;
    std::memcpy(&header, dib, 4);
    std::memcpy(&w, dib + 4, 4);
    std::memcpy(&h, dib + 8, 4);
    std::memcpy(&bits, dib + 14, 2);
    std::memcpy(&compression, dib + 16, 4);
    if (header != 40 || w <= 0 || h == 0 || w > 65536 || std::abs(h) > 65536) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression < 0) return true;  // packed: its decoder checks the rest
    kvimage::DibLayout l;
    // For unpacked images the layout must also fit the bytes the element says it holds.
    return kvimage::dibLayout(dib, static_cast<size_t>(count) * 8, &l);
}

}  // namespace

extern "C" {

// Reads a material file into record, length in words of two halves, and gives its texture a place
// in the drawing's library. A texture of the same name is reused, and the file's image is then
// ignored. Without a texture, the record is returned as read.
int32_t bcmget(const char* path, int32_t* record, int32_t capacity, int32_t* length)
{
    *length = 0;
    MatFile f(path);
    if (!f.open()) return kv::fail(2);
    // bcmput starts the file with two words, and offset 12 is the second half of the second one,
    // the record's length.
    if (f.at(12) != 0) return kv::fail(3);
    int32_t n = 0;
    if (const int32_t r = f.read(&n, 4)) return kv::fail(r);
    if (n < 0) return kv::fail(5);
    if (n > capacity) return kv::fail(1);
    // Dividing what is left avoids the overflow that multiplying an unchecked count could cause.
    if (n > f.left() / 8) return kv::fail(5);
    if (const int32_t r = f.read(record, long{n} * 8)) return kv::fail(r);
    *length = n;
    int32_t at = 0, texture = -1;
    while (at < n) {
        int32_t code = record[2 * at], count = record[2 * at + 1];
        if (code < 70 || code > 99) return kv::fail(5);
        // An entry takes its header plus the absolute count, since a switched-off entry has a
        // negative count but still holds its words. Taking it in 64 bits keeps the smallest
        // integer from overflowing.
        const int64_t step = 1 + std::llabs(static_cast<int64_t>(count));
        if (at + step > n) return kv::fail(5);
        if (code == 82) {
            if (count >= 1 && record[2 * at + 2] != 0) texture = at;
            break;
        }
        at += static_cast<int32_t>(step);
    }
    if (texture < 0) return 0;
    // The id in the file belongs to the drawing it was saved from. It is cleared at once, so that
    // an early failure can't leave it pointing to an unrelated record here.
    record[2 * texture + 2] = 0;
    record[2 * texture + 3] = 0;
    int32_t part[2] = {};
    if (const int32_t r = f.read(part, 8)) return kv::fail(r);
    const int32_t m = part[1];
    if (m < 1 || m > f.left() / 8) return kv::fail(5);
    std::vector<double> words;
    try {
        words.assign(static_cast<size_t>(m), 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    if (const int32_t r = f.read(words.data(), long{m} * 8)) return kv::fail(r);
    char name[kTexNameBytes] = {};
    int32_t nameLength = 0, imageAt = 0;
    int32_t code = 0, count = 0;
    texHalves(words[0], &code, &count);
    // With code 43 a name part comes before the image; otherwise the whole part is the image and
    // the texture is named after the material file.
    if (code == 43) {
        if (count < 1 || count + 1 > m) return kv::fail(5);
        int32_t lo = 0;
        texHalves(words[1], &lo, &nameLength);
        // The name's bytes must fit the words after the length word: "wood" needs one word, so
        // count must be at least 2.
        if (nameLength <= 0 || nameLength > kTexNameBytes || (nameLength + 7) / 8 > count - 1) return kv::fail(5);
        std::memcpy(name, words.data() + 2, static_cast<size_t>(nameLength));
        nameLength = cutName(name, nameLength, kTexNameBytes);
        imageAt = count + 1;
    } else {
        nameLength = bcTexNameFromPath(path, name);
    }
    if (nameLength <= 0) return kv::fail(6);
    if (bcSelectTexDb() != 0) return kv::fail(6);
    int32_t id = 0;
    bcFindTexName(1, name, nameLength, &id);
    if (id == 0) {
        const double* image = words.data() + imageAt;
        const int32_t imageWords = m - imageAt;
        if (!soundImage(image, imageWords)) return kv::fail(5);
        const bool step = undo_begin(kUndoCaption) == 0;
        if (bcAddTexName(1, name, nameLength, &id) != 0 || bcPutTexImage(1, id, image, imageWords) != 0) {
            if (step) undo_abort();
            return kv::fail(6);
        }
        if (step) undo_end(kUndoCaption);
    }
    record[2 * texture + 2] = id;
    return 0;
}

// Writes the record and, if it names a texture, that texture's name and image, in the layout
// bcmget reads. Everything is gathered in memory first, so a texture without an image fails before
// a file is touched.
int32_t bcmput(const char* path, const int32_t* record, int32_t length)
{
    if (!path || length < 0) return kv::fail(2);
    int32_t texture = 0;
    for (int32_t at = 0; at < length;) {
        const int32_t code = record[2 * at], count = record[2 * at + 1];
        if (code == 82) {
            if (count > 0 && at + 1 < length) texture = record[2 * at + 2];
            break;
        }
        // Negative counts belong to switched-off entries and are stepped over by their size.
        at += 1 + std::abs(count);
    }
    std::vector<double> image, namePart;
    if (texture != 0) {
        int32_t size = 0;
        bcTexImageSize(1, texture, &size);
        if (size <= 0) return kv::fail(6);
        try {
            image.assign(static_cast<size_t>(size), 0.0);
        } catch (const std::bad_alloc&) {
            return kv::fail(1);
        }
        int32_t got = 0;
        if (bcGetTexImage(1, texture, image.data(), size, &got) != 0) return kv::fail(6);
        image.resize(static_cast<size_t>(got));
        char name[kTexNameBytes] = {};
        int32_t l = 0;
        bcTexName(1, texture, name, kTexNameBytes, &l);
        // A header word, a length word and the name rounded up to words: "wood" gives (4 + 7) / 8
        // + 2 = 3, and the header then says 2.
        const int32_t nameWords = (l + 7) / 8 + 2;
        namePart.assign(static_cast<size_t>(nameWords), 0.0);
        namePart[0] = wordOf(43, nameWords - 1);
        namePart[1] = wordOf(1, l);
        std::memset(namePart.data() + 2, ' ', static_cast<size_t>(nameWords - 2) * 8);
        std::memcpy(namePart.data() + 2, name, static_cast<size_t>(l));
    }
    std::vector<double> out;
    // The first word counts what follows up to the end of the record, including the second word: a
    // record of 3 words gives 4 and then 3.
    out.push_back(wordOf(35, length + 1));
    out.push_back(wordOf(35, length));
    const size_t body = out.size();
    out.resize(body + static_cast<size_t>(length));
    if (length > 0) std::memcpy(out.data() + body, record, static_cast<size_t>(length) * 8);
    // Written with a count of 0 when there is no texture.
    out.push_back(wordOf(35, static_cast<int32_t>(namePart.size() + image.size())));
    out.insert(out.end(), namePart.begin(), namePart.end());
    out.insert(out.end(), image.begin(), image.end());
    // Written beside the target and renamed over it: a failure keeps the old file.
    const std::string target = path, temporary = target + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return kv::fail(2);
    const bool written = std::fwrite(out.data(), 8, out.size(), f) == out.size();
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ec);
        return kv::fail(4);
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return kv::fail(4);
    }
    return 0;
}

}  // extern "C"
