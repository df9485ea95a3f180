// The current attribute sets' defaults, switching off, filling from and
// writing to attribute streams, the change lists, and the helpers on the
// attribute streams of records.
//
// Invariants
//  - A slot is written whole or not at all: a record larger than its slot,
//    or running past its stream, leaves the slot as it was.
//  - The change lists hold each slot number once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "materials/attrsets.h"
#include "materials/colours.h"

namespace kv::materials {
namespace {

// The relation that ties a record to its attribute stream.
constexpr int32_t kDisplayAttrs = 17;

std::vector<int32_t> gListA, gListB;
int32_t gTextureSelection = -1;
int32_t gPanelRgb[3] = {150, 150, 150};
int32_t gPanelNumber = 0;

// Packs two 32-bit halves into one stream word, low half first in memory, the order headerOf reads
// them back in. The bytes are copied, so the float overloads keep the exact bit pattern instead of
// converting the number.
int64_t word(int32_t low, int32_t high)
{
    const int32_t v[2] = {low, high};
    int64_t w = 0;
    std::memcpy(&w, v, sizeof v);
    return w;
}
int64_t word(int32_t low, float high)
{
    int32_t h = 0;
    std::memcpy(&h, &high, 4);
    return word(low, h);
}
int64_t word(float low, float high)
{
    int32_t l = 0;
    std::memcpy(&l, &low, 4);
    return word(l, high);
}
int64_t word(double d)
{
    int64_t w = 0;
    std::memcpy(&w, &d, 8);
    return w;
}

void headerOf(int64_t w, int32_t* kind, int32_t* count)
{
    int32_t v[2];
    std::memcpy(v, &w, sizeof v);
    *kind = v[0];
    *count = v[1];
}

void enter(std::vector<int32_t>& list, int32_t slot)
{
    if (std::find(list.begin(), list.end(), slot) == list.end()) list.push_back(slot);
}

// A negative count marks an attribute as off while its payload stays readable in the slot. The
// payload must hold exactly |count| words, because writeDefaults copies the whole vector without
// measuring the slot.
struct Default {
    int32_t kind, count;
    std::vector<int64_t> payload;
};

// Kind 74 shows the layout: its first half is the colour form 0, and the three halves after it are
// the floats 150/255 = 0.588, the same grey that gPanelRgb starts with.
const std::vector<Default>& displayDefaults()
{
    static const float grey = 150.0f / 255.0f;
    static const std::vector<Default> d = {
        {71, 1, {word(1, 0.3f)}},
        {72, 2, {word(1, 0), word(0, 0)}},
        {73, 1, {word(1, 0)}},
        {74, -2, {word(0, grey), word(grey, grey)}},
        {75, 1, {0}},
        {76, 1, {word(0.3f, 0.0f)}},
    };
    return d;
}

// Kinds 83, 84 and 87 fill their slots to the last word (15, 7 and 4 payload words), so one more
// value here would overwrite the header of the slot behind.
const std::vector<Default>& materialDefaults()
{
    static const float grey = 150.0f / 255.0f;
    static const std::vector<Default> d = {
        {77, -2, {word(0, grey), word(grey, grey)}},
        {78, -2, {word(0, grey), word(grey, grey)}},
        {79, -2, {0, 0}},
        {80, -2, {0, 0}},
        {81, -1, {word(64.0)}},
        {82, -1, {0}},
        {83,
         -15,
         {word(1, 0), word(5000.0), word(5000.0), word(0.0), word(0.0), word(0.0), word(1.0), word(0.0), word(0.0),
          word(0.0), word(1.0), word(0.0), word(0.0), word(0.0), word(1.0)}},
        {84, -7, {word(1, 1), 0, 0, 0, 0, 0, 0}},
        {85, 1, {0}},
        {86, 1, {0}},
        {87, 4, {0, 0, 0, 0}},
    };
    return d;
}

void writeDefaults(int32_t set, const std::vector<Default>& group, bool marks)
{
    for (const Default& d : group) {
        int64_t* slot = attrSlot(set, d.kind);
        if (!slot) continue;
        slot[0] = word(d.kind, d.count);
        std::copy(d.payload.begin(), d.payload.end(), slot + 1);
        if (!marks) continue;
        // Set 0 enters no list, set 1 goes into A and set 2 into both. The lists hold kind - 70,
        // so kind 74 is entered as 4.
        if (set != 0) enter(gListA, d.kind - 70);
        if (set == 2) enter(gListB, d.kind - 70);
    }
}

bool validSet(int32_t set) { return set >= 0 && set <= 2; }

}  // namespace

const std::vector<int32_t>& changedSlotsA() { return gListA; }
const std::vector<int32_t>& changedSlotsB() { return gListB; }
void clearChangedSlots()
{
    gListA.clear();
    gListB.clear();
}
void clearChangedSlotsA() { gListA.clear(); }
void clearChangedSlotsB() { gListB.clear(); }
void enterChangedB(int32_t slot) { enter(gListB, slot); }
int32_t textureSelection() { return gTextureSelection; }
void panelColour(int32_t* rgb, int32_t* number)
{
    std::copy_n(gPanelRgb, 3, rgb);
    *number = gPanelNumber;
}
void retakePanelColourEntry()
{
    int32_t n = 0;
    // When no nearest entry is found, the number taken before stays.
    if (bcNearestColorRgb(gPanelRgb, &n) == 0) gPanelNumber = n;
}
int32_t panelMode() { return bcCurrentAttrSet(); }

void resetAttrSetOps()
{
    clearChangedSlots();
    gTextureSelection = -1;
    gPanelRgb[0] = gPanelRgb[1] = gPanelRgb[2] = 150;
    gPanelNumber = 0;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

void bcAttrSetDisplayDefaults(int32_t set, int32_t marks)
{
    if (!validSet(set)) return;
    writeDefaults(set, displayDefaults(), marks != 0);
    // The panel colour is one value for all sets, so resetting the display defaults of whichever
    // set takes it back to 150 as well.
    gPanelRgb[0] = gPanelRgb[1] = gPanelRgb[2] = 150;
    retakePanelColourEntry();
}

void bcAttrSetMaterialDefaults(int32_t set, int32_t marks)
{
    if (!validSet(set)) return;
    // One selection serves the three sets, so it is dropped whichever set is reset.
    gTextureSelection = -1;
    writeDefaults(set, materialDefaults(), marks != 0);
}

void bcAttrSetResetDisplay(int32_t set) { bcAttrSetDisplayDefaults(set, 0); }
void bcAttrSetResetMaterial(int32_t set) { bcAttrSetMaterialDefaults(set, 0); }

// Puts the material kinds back to their defaults first, then turns each positive count negative.
// The display kinds keep their current payloads, so a switched-off attribute can still be read by
// its absolute count.
void bcAttrSetOff(int32_t set)
{
    if (!validSet(set)) return;
    bcAttrSetMaterialDefaults(set, 0);
    for (int32_t kind = 70; kind < 70 + kSlotCount; ++kind) {
        int64_t* slot = attrSlot(set, kind);
        if (!slot) continue;
        // Only positive counts change sign: 4 becomes -4, while a -2 stays -2, so switching off
        // twice does not switch anything back on.
        int32_t k = 0, count = 0;
        headerOf(*slot, &k, &count);
        *slot = word(k, count > 0 ? -count : count);
        if (set == 2) enter(gListB, kind - 70);
    }
}
void bcAttrSetOff0(void) { bcAttrSetOff(0); }
void bcAttrSetOff1(void) { bcAttrSetOff(1); }
void bcAttrSetOff2(void) { bcAttrSetOff(2); }

// Walks the stream record by record, a header word and then |count| payload words. With the
// headers {71, 1} and {72, 2} it reads at 0 and 2 and ends at 5. Kinds without a slot are stepped
// over.
void bcAttrSetFromStream(int32_t set, const int64_t* stream, int32_t words)
{
    if (!validSet(set) || !stream) return;
    int64_t at = 0;
    while (at < words) {
        int32_t kind = 0, count = 0;
        headerOf(stream[at], &kind, &count);
        // The size is at least 1, so the walk moves on even at a zero count. The 64-bit arithmetic
        // keeps an extreme count from overflowing the position.
        const int64_t size = 1 + std::llabs(static_cast<int64_t>(count));
        if (kind < 88 || kind > 93) {
            if (int64_t* slot = attrSlot(set, kind)) {
                // The kind is entered as soon as the stream names it, before the test that decides
                // whether its record is copied.
                if (set != 0) enter(gListA, kind - 70);
                // A record with a zero or negative count leaves the slot untouched; a stream read
                // this way cannot switch an attribute off.
                if (count > 0 && count <= attrSlotRoom(kind) && at + size <= words)
                    std::copy_n(stream + at, size, slot);
            }
        }
        at += size;
    }
    if (set == 1) kv::materials::api().bcRefreshPanels();
}
void bcAttrSetFromStream0(const int64_t* stream, int32_t words) { bcAttrSetFromStream(0, stream, words); }
void bcAttrSetFromStream1(const int64_t* stream, int32_t words) { bcAttrSetFromStream(1, stream, words); }
void bcAttrSetFromStream2(const int64_t* stream, int32_t words) { bcAttrSetFromStream(2, stream, words); }

// Writes one record for each slot, switched-off ones included, and returns the words used. Unlike
// bcCopyAttrSettings it does not fail on a full buffer: it stops before the first record that does
// not fit.
int32_t bcAttrSetToStream(int32_t set, int64_t* buffer, int32_t room, int32_t* written)
{
    int32_t used = 0;
    if (validSet(set) && buffer) {
        for (int32_t kind = 70; kind < 70 + kSlotCount; ++kind) {
            const int64_t* slot = attrSlot(set, kind);
            if (!slot) continue;
            int32_t k = 0, count = 0;
            headerOf(*slot, &k, &count);
            const bool texture = kind >= 82 && kind <= 84;
            // Kinds 82 to 84 that are off are written as a bare header with count 0, which
            // bcAttrSetFromStream does not copy. Other kinds lose the sign: kind 81 with count -1
            // goes out as count 1 with its value.
            const int32_t n = texture && count <= 0 ? 0 : std::min(std::abs(count), attrSlotRoom(kind));
            if (used + 1 + n > room) break;
            buffer[used] = word(kind, n);
            std::copy_n(slot + 1, n, buffer + used + 1);
            used += 1 + n;
        }
    }
    if (written) *written = used;
    return used;
}
int32_t bcAttrSetToStream1(int64_t* buffer, int32_t room, int32_t* written)
{
    return bcAttrSetToStream(1, buffer, room, written);
}

int32_t bcAttrSetOut0(int64_t* buffer, int32_t room, int32_t* used)
{
    return bcCopyAttrSettings(0, buffer, room, used);
}
int32_t bcAttrSetOut1(int64_t* buffer, int32_t room, int32_t* used)
{
    return bcCopyAttrSettings(1, buffer, room, used);
}
int32_t bcAttrSetOut2(int64_t* buffer, int32_t room, int32_t* used)
{
    return bcCopyAttrSettings(2, buffer, room, used);
}

// Copies the asked kinds of set 1 as 32-bit words, headers unchanged, so a negative count survives
// and bcSetCurSettings1 can take the result back. On failure *words is 0, although earlier records
// may already be in the buffer.
int32_t bcCurSettingsGet(const int32_t* codes, int32_t count, int32_t* out, int32_t capacity, int32_t* words)
{
    int32_t used = 0;
    if (words) *words = 0;
    for (int32_t i = 0; codes && i < count; ++i) {
        const int64_t* slot = attrSlot(1, codes[i]);
        if (!slot) continue;
        int32_t kind = 0, n = 0;
        headerOf(*slot, &kind, &n);
        // Sizes here count 32-bit words, two for each slot word: kind 74 with count -2 takes 2 *
        // (1 + 2) = 6.
        const int32_t size = 2 * (1 + std::min(std::abs(n), attrSlotRoom(codes[i])));
        if (!out || used + size > capacity) return kv::fail(1);
        std::memcpy(out + used, slot, sizeof(int32_t) * size_t(size));
        used += size;
    }
    if (words) *words = used;
    return 0;
}

void bcSetCurSettings1(const int32_t* records, int32_t words)
{
    int32_t at = 0;
    while (records && at + 2 <= words) {
        const int32_t kind = records[at], n = records[at + 1];
        // The range is tested before abs and the doubling, so neither can overflow on a damaged
        // count. A bad or cut-off record ends the walk; the records stored before it stay.
        if (n < -kSetWords || n > kSetWords) break;
        const int32_t size = 2 * (1 + std::abs(n));
        if (at + size > words) break;
        // The absolute count is compared with the room, so a switched-off record is stored too,
        // sign included.
        if (int64_t* slot = attrSlot(1, kind); slot && std::abs(n) <= attrSlotRoom(kind)) {
            std::memcpy(slot, records + at, sizeof(int32_t) * size_t(size));
            enter(gListA, kind - 70);
        }
        at += size;
    }
    kv::materials::api().bcRefreshPanels();
}

void bcAttrSetsInit(void)
{
    // The defaults are written without marks, so the start-up values do not count as changes.
    for (int32_t set = 0; set <= 2; ++set) {
        bcAttrSetDisplayDefaults(set, 0);
        bcAttrSetMaterialDefaults(set, 0);
    }
}

// Takes a slot number, that is kind - 70, and does not check its range.
void bcAttrMarkChanged(int32_t slot) { enter(gListA, slot); }

// Looks in the set the panels work on, 1 or 2. An attribute that is off has a negative count and
// so is reported as absent.
int32_t bcAttrPresent(int32_t code)
{
    const int64_t* slot = attrSlot(panelMode(), code);
    if (!slot) return 0;
    int32_t kind = 0, count = 0;
    headerOf(*slot, &kind, &count);
    return count > 0 ? 1 : 0;
}

void bcShowCellAttrs(const int64_t* stream, int32_t words)
{
    bcAttrSetFromStream0(stream, words);
    bcAttrSetFromStream1(stream, words);
    kv::materials::api().bcRefreshPanels();
}

// Replaces a record's attribute stream, or with 0 words unties it. An invalid record or a negative
// length is passed over with status 0; a failed write gives 2.
int32_t bcPutRecordAttrs(int32_t record, const int64_t* stream, int32_t words)
{
    if (record <= 0 || words < 0 || m_a4vc(record) != 1) return 0;
    const int32_t attrs = m_a4sf1(record, kDisplayAttrs);
    const bool has = attrs > 0 && m_a4vc(attrs) == 1;
    if (words == 0) {
        if (!has) return 0;
        m_a4d(record, kDisplayAttrs, attrs, 0);
        // The attribute record is deleted only when m_a4sfn reports 0 for it after the untying.
        if (m_a4sfn(attrs, 0) == 0) m_a4finf(attrs);
        return 0;
    }
    if (has) {
        // The old contents are cut to nothing first, so a shorter stream leaves no tail of the
        // longer one. The attribute record keeps its identity, and other records tied to it read
        // the new words too.
        m_a4pdsz(attrs, 0);
        return m_a4pdn(attrs, 1, 2 * words, reinterpret_cast<const int32_t*>(stream)) == 0 ? 0 : kv::fail(2);
    }
    int32_t made = 0;
    if (a7StoreAttrRecord(&made, reinterpret_cast<const double*>(stream), words) != 0 || made == 0) return kv::fail(2);
    m_a4l(record, kDisplayAttrs, made, 0);
    return 0;
}

int32_t bcGetRecordAttrs(int32_t record, int64_t* buffer, int32_t room, int32_t* count)
{
    *count = 0;
    if (record <= 0 || room <= 0 || m_a4vc(record) != 1) return 0;
    const int32_t attrs = m_a4sf1(record, kDisplayAttrs);
    if (attrs <= 0 || m_a4vc(attrs) != 1) return 0;
    // The stored size is in 32-bit words, the room in 64-bit ones: 7 stored words give 3, and the
    // odd half is dropped. A stream longer than the room is cut without an error.
    const int32_t have = std::min(m_a4gdsz(attrs) / 2, room);
    if (have <= 0) return 0;
    int32_t got = 0;
    m_a4gdn(attrs, 1, 2 * have, reinterpret_cast<int32_t*>(buffer), &got);
    *count = got / 2;
    return 0;
}

// Adds to the ids already in the caller's array: *count must be set on entry and is not cleared
// here, so several streams can be gathered into one list without duplicates.
int32_t bcStreamTextureIds(const int64_t* stream, int32_t words, int32_t* ids, int32_t capacity, int32_t* count)
{
    int64_t at = 0;
    while (at < words) {
        int32_t code = 0, n = 0;
        headerOf(stream[at], &code, &n);
        // Codes from 10000 on are read like their plain form, so 10082 counts as 82.
        if (code >= 10000) code -= 10000;
        // These four codes take a single word; their second half is not used as a length.
        if (code == 35 || code == 38 || code == 39 || code == 48) {
            ++at;
            continue;
        }
        if (code == 82 && n == 1 && at + 1 < words) {
            int32_t id = 0;
            std::memcpy(&id, stream + at + 1, 4);
            if (id != 0 && std::find(ids, ids + *count, id) == ids + *count) {
                // A full array discards the whole list: *count goes to 0, so a partial result is
                // not mistaken for a complete one.
                if (*count >= capacity) {
                    *count = 0;
                    return kv::fail(1);
                }
                ids[(*count)++] = id;
            }
        }
        at += 1 + std::llabs(static_cast<int64_t>(n));
    }
    return 0;
}

}  // extern "C"
