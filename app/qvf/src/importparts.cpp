// The import handlers of parts, textures and attribute values. What they
// read comes from outside: every count is checked against the words given
// before it is used, and an entry that does not add up is dropped.
#include "qvf/importparts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"
#include "db/coordsys.h"
#include "db/figurewrite.h"
#include "db/graphmove.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "forms/imageread.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "parts/api.h"
#include "qvf/worklists.h"
#include "shell/api.h"
#include "shell/services.h"

namespace kv::qvf {
namespace {

// Files imported parts, textures and attribute values in their libraries and rewrites the ids a
// stream carries into the ids the read gave, through numbered work lists: 2 for records, 3 for
// layers and bitmap references, 4 for items. A bitmap reference may name something read later; it
// is then stored negated, tracked in gPending and settled by ceResolveTextureRefs. Attribute
// values go into an attribute record of the target, and the target's figure is then rewritten to
// point to that record. Lookups that may miss put azerr back, because a miss is an ordinary result
// here.
int32_t gPending = 0;

constexpr int32_t kBitmapRef = 189;
constexpr int32_t kMaxPrompts = 10;
// 256 MiB, that is 268435456 bytes; it bounds the file, the described picture and, with a small
// margin, the retry.
constexpr int64_t kMaxImageBytes = int64_t{256} << 20;

bool valid(int32_t id) { return id > 0 && m_a4vc(id) != 0; }

// Records whose data-side relations a stream may link: an id a damaged
// stream names may be any record, and a link the kernel cannot make stops
// the process.
bool linkable(int32_t id)
{
    if (!valid(id)) return false;
    const int32_t t = m_a4gcc(id);
    return t == 2 || t == 3 || t == 4 || t == 10;
}

// A miss sets the value to 0, and callers test the value as well as the result.
bool lookup(int32_t list, int32_t key, int32_t* value)
{
    const int32_t saved = azerr;
    const bool found = ceWorkListGet(list, key, value) == 0;
    azerr = saved;
    if (!found) *value = 0;
    return found;
}

// Reads the relation in pages of 256 into a copy, so callers may change links while going through
// the result. An empty page ends the loop even if the cursor is still set.
std::vector<int32_t> related(int32_t record, int32_t relation)
{
    std::vector<int32_t> out;
    int32_t ids[256], n = 0, cursor = 0;
    do {
        n = 0;
        m_a4sf(record, relation, ids, 256, &n, &cursor);
        out.insert(out.end(), ids, ids + std::clamp(n, 0, 256));
    } while (cursor != 0 && n > 0);
    return out;
}

int32_t collectFigureRefs(int32_t part, int32_t record)
{
    for (int32_t figure : related(record, 5)) {
        const int32_t saved = azerr;
        const int32_t r = a7CollectRefs(part, &figure, 1);
        azerr = saved;
        if (r != 0) return 1;
    }
    return 0;
}

void leaveFamily(int32_t record)
{
    if (const int32_t parent = m_a4sf1(record, 1); parent > 0) m_a4d(parent, 4, record, 1);
}

// The read frame and the attribute-text switch as the caller left them.
class ReadScope {
public:
    // The destructor restores them on each return of ceizkc0 after this point, so those returns
    // need no cleanup of their own.
    ReadScope()
    {
        a7GetReadFrame(&target_, &attributes_);
        a7GetNoAttrText(&noText_);
    }
    ~ReadScope()
    {
        a7SetReadFrame(target_, attributes_);
        a7SetNoAttrText(noText_);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    int32_t attributes() const { return attributes_; }

private:
    int32_t target_ = 0, attributes_ = 0, noText_ = 0;
};

// Links the texture a bitmap reference names with the one holding it.
void linkReferenced(int32_t referenced, int32_t holder)
{
    // An id that fails the test leaves the link out without an error, since m_a4l must not be
    // tried with it.
    if (linkable(referenced) && linkable(holder)) m_a4l(referenced, 20, holder, 21);
}

void refreshTextures()
{
    const MaterialsApi& m = kv::materials::api();
    m.bcTexBrowserRefresh();
    m.BCZBDP();
}

// Fixes the reference of one texture's figure when its target is read now.
bool fixTexture(int32_t texture)
{
    const int32_t figure = m_a4sf1(texture, 5);
    if (figure <= 0) return false;
    // Int 7 of the figure holds the reference, negative while it is unsettled: -512 with the entry
    // -77 for 512 becomes 77, and the link follows.
    const int32_t word = m_a4gd(figure, 7);
    int32_t value = 0;
    if (word < 0 && lookup(3, -word, &value) && value != 0) {
        const int32_t found = value < 0 ? -value : value;
        m_a4pd(figure, 7, found);
        linkReferenced(found, texture);
        return true;
    }
    return false;
}

int32_t registerName(const std::string& name, int32_t* id)
{
    *id = 0;
    const int32_t saved = azerr;
    const int32_t r = kv::parts::api().abRegisterName(name.data(), static_cast<int32_t>(name.size()), id);
    azerr = saved;
    return r == 0 && *id > 0 ? 0 : 1;
}

// A 49008 value: 5-word items whose layers the read knows, taken to their
// new ids. False when the value is not whole items.
bool mapLayers(std::vector<int32_t>& value, int32_t& bytes)
{
    if (bytes % 20 != 0) return false;
    std::vector<int32_t> kept;
    // Items are 20 bytes: 40 bytes with one unknown layer leave one item and 20 bytes. An unknown
    // layer is reported when the item's third word has the bit of value 2 set.
    for (size_t i = 0; i + 5 <= static_cast<size_t>(bytes / 4); i += 5) {
        int32_t layer = 0;
        if (!lookup(3, value[i], &layer) || layer == 0) {
            if ((value[i + 2] & 2) != 0) m_aziout1("レイヤーがいない", value[i]);
            continue;
        }
        kept.insert(kept.end(), value.begin() + static_cast<long>(i), value.begin() + static_cast<long>(i + 5));
        kept[kept.size() - 5] = layer < 0 ? -layer : layer;
    }
    bytes = static_cast<int32_t>(kept.size() * 4);
    value = std::move(kept);
    return true;
}

// Keep stores the value and Drop passes over it quietly; Damaged passes over it too but makes
// ceizst return 3 at the end.
enum class Entry { Keep, Drop, Damaged };

// A 49009 value: items [id, n, 2n words], each id through list 3.
Entry mapTemporaryLayers(std::vector<int32_t>& value, int32_t bytes)
{
    if (bytes % 4 != 0) return Entry::Damaged;
    const size_t words = static_cast<size_t>(bytes / 4);
    for (size_t i = 0; i < words;) {
        if (i + 2 > words) return Entry::Damaged;
        const int64_t n = value[i + 1];
        // An item with n = 3 takes 2 + 6 = 8 words. The sum is done in 64 bits, as twice a damaged
        // n could overflow 32.
        if (n < 0 || static_cast<int64_t>(i) + 2 + 2 * n > static_cast<int64_t>(words)) return Entry::Damaged;
        int32_t layer = 0;
        // One unknown layer drops the whole value, unlike mapLayers, which leaves out the single
        // item.
        if (!lookup(3, value[i], &layer) || layer == 0) return Entry::Drop;
        value[i] = layer < 0 ? -layer : layer;
        i += 2 + static_cast<size_t>(2 * n);
    }
    return Entry::Keep;
}

// A 49010 value: record ids, each through list 2.
Entry mapRecords(std::vector<int32_t>& value, int32_t bytes)
{
    if (bytes % 4 != 0) return Entry::Damaged;
    for (size_t i = 0; i < static_cast<size_t>(bytes / 4); ++i) {
        int32_t record = 0;
        if (!lookup(2, value[i], &record) || record == 0) return Entry::Drop;
        value[i] = record;
    }
    return Entry::Keep;
}

int32_t itemType(int32_t item)
{
    char name[8];
    int32_t length = 0, type = 0;
    const int32_t saved = azerr;
    arItemName(item, name, sizeof name, &length, &type);
    azerr = saved;
    return length > 0 ? type : 0;
}

// The target's attribute record of class b, when there is one to take.
int32_t findAttributeRecord(int32_t mode, int32_t target, int32_t b)
{
    // A record with a nonzero m_a4gci1 must match b. In mode 1 an untyped one is taken as soon as
    // it is met, even if a typed match follows.
    for (const int32_t r : related(target, 6)) {
        if (!valid(r)) continue;
        if (m_a4gci1(r) != 0) {
            if (m_a4gci2(r) == b) return r;
        } else if (mode == 1) {
            // An untyped record holds the sheet and synonym values.
            return r;
        }
    }
    return 0;
}

}  // namespace

// The count is static, so it outlives an import; a new one has to start at 0.
void resetTexturePending() { gPending = 0; }

}  // namespace kv::qvf

using namespace kv::qvf;

extern "C" {

int32_t ceImportClass(const char* name, int32_t length)
{
    if (!name || length <= 0) return kv::fail(1);
    const std::string_view s(name, static_cast<size_t>(length));
    int32_t slot = 1;
    // Kind 1 takes slot 4 whatever the name; otherwise the name picks the slot, with 1 for the
    // rest.
    if (importState().kind == 1) slot = 4;
    else if (s == "ハッチング") slot = 3;
    else if (s == "窓" || s == "扉") slot = 2;
    const PartsApi& parts = kv::parts::api();
    if (parts.abSelectDbSlot(slot) != 0) return kv::fail(1);
    int32_t id = 0;
    if (parts.abFindOrAddClass(name, length, slot, &id) != 0) return kv::fail(2);
    if (id <= 0) return kv::fail(1);
    return 0;
}

int32_t ceImportPart(const char* name, int32_t length, int32_t* part)
{
    *part = 0;
    if (!name || length <= 0) return kv::fail(1);
    const PartsApi& parts = kv::parts::api();
    int32_t found = 0;
    // A name already there comes back negated and a new one positive, so the caller can tell the
    // two apart.
    parts.abFindName(name, length, &found);
    if (found > 0) {
        *part = -found;
        return 0;
    }
    std::string tried(name, static_cast<size_t>(length));
    int32_t id = 0;
    if (registerName(tried, &id) == 0) {
        *part = id;
        return 0;
    }
    int32_t channel = 0;
    m_azqoflg(&channel);
    if (channel == 0) m_azsoflg(1);
    m_azcout1("部品名", name, length);
    // With _1 added the name is at most 200 bytes long.
    if (length > 198) return kv::fail(1);
    tried += "_1";
    if (registerName(tried, &id) == 0) {
        *part = id;
        return 0;
    }
    // The user names the part; a name that will not register is asked for
    // again, but not for ever.
    for (int32_t prompt = 0; prompt < kMaxPrompts; ++prompt) {
        char line[81] = {};
        int32_t got = 0;
        const int32_t r =
            kv::shell::api().readKeyinLine("部品名を入力してください", "COMMAND>", tried.data(),
                                           static_cast<int32_t>(std::min<size_t>(tried.size(), 80)), line, 80, &got);
        if (r != 0 || got <= 0) return kv::fail(1);
        tried.assign(line, static_cast<size_t>(std::min(got, 80)));
        if (registerName(tried, &id) == 0) {
            *part = id;
            return 0;
        }
    }
    return kv::fail(1);
}

int32_t ceImportMakePart(int32_t part, int32_t object)
{
    // The link is tested before references are collected or parents left, so a refused object
    // stays as it was.
    if (!linkable(part) || !linkable(object) || m_a4lcan(part, 8, object, 7) != 0) return kv::fail(1);
    if (collectFigureRefs(part, object) != 0) return kv::fail(1);
    leaveFamily(object);
    // The attached objects on relation 8 leave their parents and have their references collected
    // as well; related gives a copy, so unlinking does not disturb the loop.
    for (const int32_t attached : related(object, 8)) {
        if (!valid(attached)) continue;
        leaveFamily(attached);
        if (collectFigureRefs(part, attached) != 0) return kv::fail(1);
    }
    // Streams of earlier exports also relate the member to its part.
    const std::vector<int32_t> holders = related(object, 7);
    if (std::find(holders.begin(), holders.end(), part) == holders.end()) m_a4l(part, 8, object, 7);
    return 0;
}

int32_t ceImportPartParam(int32_t part, int32_t value, int32_t kind, const char* text, int32_t length)
{
    if (kind < 1 || kind > 7) return kv::fail(2);
    const PartsApi& parts = kv::parts::api();
    int32_t code = 0, offset = 0, valueKind = 0;
    if (parts.abParamKindInfo(kind, &code, &offset, &valueKind) != 0 || code == 0) return kv::fail(2);
    int32_t number = value;
    const int32_t r =
        parts.abDefineParam(part, text ? text : "", std::max(length, 0), valueKind, code, offset, &number);
    // Result 4 comes out as 4003, which keeps it apart from the plain 2 for a bad kind.
    if (r != 0) return kv::fail(r * 1000 + 3);
    return 0;
}

int32_t ceImportPartFigureParam(int32_t part, int32_t object, int32_t relation, int32_t value, int32_t kind)
{
    if (kind < 1 || kind > 7) return kv::fail(2);
    const PartsApi& parts = kv::parts::api();
    int32_t code = 0, offset = 0, valueKind = 0;
    if (parts.abParamKindInfo(kind, &code, &offset, &valueKind) != 0 || code == 0) return kv::fail(2);
    const int32_t figure = relation >= 1 && relation <= 48 && valid(object) ? m_a4sf1(object, relation) : 0;
    if (figure <= 0) return kv::fail(2);
    const int32_t r = parts.abpgidTwin(0, part, figure, value, code, 1, offset);
    if (r != 0) return kv::fail(r * 1000 + 3);
    return 0;
}

// A nonzero result may still come with a record: *texture is set before the picture is looked at,
// and 2 means the file could not be used.
int32_t ceitex(const char* path, int32_t pathLength, const char* name, int32_t nameLength, int32_t* texture)
{
    *texture = 0;
    kv::WorkLevel level("ceitex");
    const MaterialsApi& m = kv::materials::api();
    if (m.bcSelectTexDb() != 0) return kv::fail(1);
    int32_t record = 0;
    if (!name || nameLength <= 0 || m.bcTexRecordByName(name, nameLength, 1, &record) != 0 || record <= 0)
        return kv::fail(1);
    *texture = record;
    if (!path || pathLength <= 0 || pathLength >= 256) return kv::fail(1);
    const std::string file(path, static_cast<size_t>(pathLength));
    // Only a regular file of a sane size: a device, a pipe or a folder named
    // in a stream would hang or mislead the image reader.
    struct stat st {};
    // A zero byte inside the path would end c_str() early, so another file than the one named
    // would be opened.
    if (file.find('\0') != std::string::npos || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size <= 0 || st.st_size > kMaxImageBytes)
        return kv::fail(2);
    int32_t width = 0, height = 0, bits = 0, row = 0, dib = 0;
    if (biImageInfo(file.c_str(), nullptr, &width, &height, &bits, &row, &dib) != 0) return kv::fail(2);
    int64_t size = dib;
    // Without a given size four bytes a pixel are assumed: 100 by 50 gives 40 + 20000 = 20040
    // bytes. The product is taken in 64 bits; the sign tests below are needed because two
    // negatives would multiply to a plausible size.
    if (size <= 0) size = 40 + int64_t{width} * height * 4;
    if (width <= 0 || height <= 0 || size <= 0 || size > kMaxImageBytes) return kv::fail(2);
    std::vector<double> image(static_cast<size_t>((size + 7) / 8 + 1));
    int32_t words = 0;
    int32_t read = biReadImage(file.c_str(), image.data(), static_cast<int32_t>(image.size()), &words);
    // The reader may lay the picture out larger than its description says:
    // once more in the room it asks for, within the same limit.
    if (read == 1 && words > static_cast<int32_t>(image.size()) && int64_t{words} * 8 <= kMaxImageBytes + 64) {
        image.assign(static_cast<size_t>(words), 0.0);
        read = biReadImage(file.c_str(), image.data(), static_cast<int32_t>(image.size()), &words);
    }
    if (read != 0 || words <= 0 || words > static_cast<int32_t>(image.size())) return kv::fail(2);
    if (m.bcPutTexImage(record, image.data(), words) != 0) return kv::fail(1);
    refreshTextures();
    return 0;
}

int32_t ceitxz(const char* name, int32_t length, double* block, int32_t words, int32_t* texture)
{
    *texture = 0;
    if (!name || length <= 0 || !block || words < 1) return kv::fail(1);
    const int32_t count = kv::db::highInt(block);
    if (count < 0 || count > words - 1) return kv::fail(1);
    const MaterialsApi& m = kv::materials::api();
    if (m.bcSelectTexDb() != 0) return kv::fail(1);
    int32_t record = 0;
    // A texture the library has already is taken as it stands.
    if (m.bcTexRecordByName(name, length, 0, &record) == 0 && record > 0) {
        *texture = record;
        return 0;
    }
    record = 0;
    if (m.bcTexRecordByName(name, length, 1, &record) != 0 || record <= 0) return kv::fail(1);
    *texture = record;
    const bool reference = kv::db::lowInt(block) == kBitmapRef && count >= 1;
    if (reference) {
        const int32_t id = kv::db::lowInt(block + 1);
        int32_t value = 0;
        if (id > 0 && lookup(3, id, &value) && value != 0) {
            const int32_t found = value < 0 ? -value : value;
            // The caller's block is changed in place, so that what is stored below carries the new
            // id.
            kv::db::setLowInt(block + 1, found);
            linkReferenced(found, record);
        } else {
            // The negated id marks the reference as open. gPending holds -record for one open
            // texture and a count from the second on: after records 31 and 40 it goes from -31 to
            // 2, then 3.
            kv::db::setLowInt(block + 1, -id);
            if (gPending == 0) gPending = -record;
            else if (gPending < 0) gPending = 2;
            else ++gPending;
        }
    }
    if (m.bcPutTexImage(record, block, count + 1) != 0) return kv::fail(1);
    if (!reference) refreshTextures();
    return 0;
}

int32_t ceResolveTextureRefs(int32_t texture)
{
    // A texture that is itself the only open one has nothing to settle by its own arrival.
    if (gPending == 0 || gPending == -texture) return 0;
    if (gPending < 0) {
        const int32_t pending = -gPending;
        if (m_a4sf1(pending, 5) <= 0) return kv::fail(1);
        if (fixTexture(pending)) gPending = 0;
        return 0;
    }
    const MaterialsApi& m = kv::materials::api();
    // Walks the library by index until the names run out or the count reaches 0. The count does
    // not turn back into a record id: with one left it is 1 and the walk is used again.
    for (int32_t i = 0; gPending > 0; ++i) {
        char name[257] = {};
        const int32_t length = m.textureName(i, name, 256);
        if (length < 0) break;
        int32_t record = 0;
        if (length == 0 || m.bcTexRecordByName(name, std::min(length, 256), 0, &record) != 0 || record <= 0) continue;
        const int32_t figure = m_a4sf1(record, 5);
        if (figure <= 0) return kv::fail(1);
        // Int 5 of the figure is the element code and int 7 the reference; a positive one is
        // settled already.
        if (m_a4gd(figure, 5) != kBitmapRef || m_a4gd(figure, 7) > 0) continue;
        if (fixTexture(record)) --gPending;
    }
    return 0;
}

int32_t ceTexturePending(void) { return gPending; }

int32_t ceizst(int32_t mode, int32_t target, const int32_t* ints, int32_t count, int32_t* record)
{
    *record = 0;
    kv::WorkLevel level("ceizst");
    if (!ints || count < 0) count = 0;
    int32_t a = 0, b = 0, start = 0;
    // Two leading ints, a and b, are there in mode 1 and from version 2 on. Mode 1 leaves b at 0;
    // older streams start with the entries at once.
    if (mode == 1 || importState().version >= 2) {
        if (count < 2) return kv::fail(1);
        a = ints[0];
        if (mode == 0) b = ints[1];
        start = 2;
    }
    if (!linkable(target)) return kv::fail(1);
    int32_t r = findAttributeRecord(mode, target, b);
    // A negative a asks for a new record even when one fits, and that record is left unlinked from
    // the target.
    if (r == 0 || a < 0) {
        int32_t set = 0;
        const int32_t saved = azerr;
        if (arAttrSetOf(target, &set) != 0 || set <= 0 || m_a4ci(set, &r) != 0 || r <= 0) {
            azerr = saved;
            return kv::fail(1);
        }
        azerr = saved;
        m_a4pci1(r, 3);
        m_a4pci2(r, b);
        if (a >= 0) m_a4l(target, 6, r, 0);
    }
    *record = r;
    bool damaged = false;
    for (int64_t p = start; p < count;) {
        if (p + 2 > count) break;
        int32_t item = ints[p];
        int32_t bytes = ints[p + 1];
        // Values fill whole ints: 10 bytes take (10 + 3) / 4 = 3, so the entry is 5 ints long.
        const int64_t words = bytes < 0 ? -1 : (int64_t{bytes} + 3) / 4;
        // Where the length itself is wrong the next entry cannot be found, so reading stops;
        // entries stored before stay.
        if (words < 0 || p + 2 + words > count) {
            m_aziout1("ceizst error", 1);
            damaged = true;
            break;
        }
        std::vector<int32_t> value(ints + p + 2, ints + p + 2 + words);
        std::vector<int32_t> whole(ints + p, ints + p + 2 + words);
        p += 2 + words;
        Entry e = Entry::Keep;
        // Items below 49001 are renumbered through list 4 under the negated key; those without a
        // new number are passed over.
        if (item < 49001) {
            int32_t mapped = 0;
            if (item <= 0 || !lookup(4, -item, &mapped) || mapped <= 0) continue;
            item = mapped;
        }
        if (item == 49008) e = mapLayers(value, bytes) ? Entry::Keep : Entry::Damaged;
        else if (item == 49009) e = mapTemporaryLayers(value, bytes);
        else if (item == 49010) e = mapRecords(value, bytes);
        else if (itemType(item) == 22) {
            const int32_t saved = azerr;
            // An item of type 22 has to be accepted by cekput first; a refusal costs this value
            // but does not make the result 3.
            if (cekput(5, r, item) != 0) {
                azerr = saved;
                m_aziout1("ceizst error", 1);
                continue;
            }
            azerr = saved;
        }
        if (e == Entry::Damaged) {
            m_aziout1("ceizst error", 1);
            damaged = true;
            continue;
        }
        if (e == Entry::Drop) continue;
        const int32_t saved = azerr;
        if (m_a4gci1(r) == 3) {
            arpvlp(r, 1, item, 0, value.data(), bytes);
        } else {
            // Other records take the entry as it was read, from position 8: with 5 ints the last
            // is at 12, the 7 + 5 given as size.
            m_a4pdn(r, 8, static_cast<int32_t>(whole.size()), whole.data());
            m_a4pdsz(r, 7 + static_cast<int32_t>(whole.size()));
        }
        azerr = saved;
    }
    const int32_t saved = azerr;
    // Stream record 0 lets the 50 and 51 elements of the target's figure match whatever record
    // they name.
    ceizkc0(target, 0, r);
    azerr = saved;
    return damaged ? kv::fail(3) : 0;
}

int32_t ceizkc0(int32_t object, int32_t streamRecord, int32_t attributeRecord)
{
    kv::WorkLevel level("ceizkc0");
    const int32_t figure = valid(object) ? m_a4sf1(object, 5) : 0;
    if (figure <= 0) return 0;
    int32_t frame = 0;
    const int32_t saved = azerr;
    if (a7FigureFrame(figure, &frame) != 0 || frame == 0) {
        azerr = 2;
        return 1;
    }
    azerr = saved;
    ReadScope scope;
    // The figure is read and written back under its own frame, so both ways use the same one.
    a7SetReadFrame(frame, scope.attributes());
    a7SetNoAttrText(1);
    std::vector<double> s(5000);
    int32_t length = 0, cursor = 0;
    if (a7ReadFigure(figure, s.data(), 5000, &length, &cursor) != 0 || length <= 0) {
        azerr = saved;
        return 0;
    }
    length = std::min(length, 5000);
    bool changed = false;
    for (int32_t pos = 0; pos < length;) {
        const int32_t raw = kv::db::lowInt(s.data() + pos), n = kv::db::highInt(s.data() + pos);
        const int32_t code = raw > 10000 ? raw - 10000 : raw;
        if (n < 0 || n > length - pos - 1) break;
        // Entered by one word, so the elements inside are visited too.
        if (code == 35) {
            ++pos;
            continue;
        }
        // This one takes five words here whatever its count says.
        if (code == 49) {
            pos += 5;
            continue;
        }
        if ((code == 50 || code == 51) && n >= 1) {
            // The last word pairs the record with the item: (120, 7) becomes (845, 49020) when 845
            // is the new record and list 4 maps -7 to 49020. Items from 49001 up keep their
            // number.
            double* last = s.data() + pos + n;
            if (streamRecord == 0 || kv::db::lowInt(last) == streamRecord) {
                kv::db::setLowInt(last, attributeRecord);
                const int32_t item = kv::db::highInt(last);
                int32_t mapped = 0;
                if (item < 49001 && lookup(4, -item, &mapped) && mapped > 0) kv::db::setHighInt(last, mapped);
                changed = true;
            }
        }
        pos += n + 1;
    }
    if (changed && length > 1) {
        if (A7CPU(figure, s.data(), length) != 0) {
            azerr = 1;
            return 1;
        }
    }
    azerr = saved;
    return 0;
}

int32_t ceRelateFollowUp(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t streamC)
{
    (void)rc;
    // Only a relation 6 link from a type 2 record to a type 10 one needs the figure rewritten;
    // other links pass as done. streamC is the number the figure may still carry for c.
    if (ra != 6 || !valid(a) || !valid(c) || m_a4gcc(a) != 2 || m_a4gcc(c) != 10) return 0;
    return ceizkc0(a, streamC, c) == 0 ? 0 : 1;
}

}  // extern "C"
