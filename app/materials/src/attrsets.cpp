// The storage of the current attribute sets and their copy into streams.
//
// Invariants
//  - Every kind 71-87 has one slot in every set; a slot's payload never
//    passes its room or the set's 400 words.
//  - A copy writes whole records only and fails before the first word that
//    would pass the caller's capacity.
#include "materials/attrsets.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "hlwaz/status.h"
#include "materials/colours.h"

namespace kv::materials {
namespace {

constexpr int32_t kFirstKind = 71, kLastKind = 87;

// First word and words (header included) of each kind's slot, by kind - 71;
// the POV-Ray attribute (86) takes what is left after the arrows.
struct SlotPlace {
    int32_t first, words;
};
constexpr SlotPlace kPlaces[] = {{0, 2},  {2, 3},  {5, 2},  {7, 3},  {10, 2},  {12, 2}, {14, 3}, {17, 3},
                                 {20, 3}, {23, 3}, {26, 2}, {28, 2}, {30, 16}, {46, 8}, {54, 2}, {61, kSetWords - 61},
                                 {56, 5}};

using Set = std::array<int64_t, kSetWords>;
std::array<Set, 3> gSets{};
std::array<int32_t, kSlotCount> gSlotTable{};
int32_t gCurrentSet = 1;

int32_t header(int64_t word, int32_t* count)
{
    int32_t v[2];
    std::memcpy(v, &word, sizeof v);
    if (count) *count = v[1];
    return v[0];
}

int64_t makeHeader(int32_t kind, int32_t count)
{
    const int32_t v[2] = {kind, count};
    int64_t word = 0;
    std::memcpy(&word, v, sizeof v);
    return word;
}

float float32(const int64_t* word, int half)
{
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const char*>(word) + 4 * half, 4);
    return f;
}
int32_t int32(const int64_t* word, int half)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(word) + 4 * half, 4);
    return v;
}

}  // namespace

void resetAttrSets()
{
    gSlotTable.fill(-1);
    for (Set& s : gSets) s.fill(0);
    for (int32_t kind = kFirstKind; kind <= kLastKind; ++kind) {
        const int32_t at = kPlaces[kind - kFirstKind].first;
        gSlotTable[static_cast<size_t>(kind - 70)] = at;
        for (Set& s : gSets) s[static_cast<size_t>(at)] = makeHeader(kind, 0);
    }
    gCurrentSet = 1;
}

int64_t* attrSlot(int32_t set, int32_t kind)
{
    if (set < 0 || set > 2 || kind <= 70 || kind >= 70 + kSlotCount) return nullptr;
    const int32_t at = gSlotTable[static_cast<size_t>(kind - 70)];
    return at < 0 ? nullptr : gSets[static_cast<size_t>(set)].data() + at;
}

namespace {
[[maybe_unused]] const bool gSetsReady = (resetAttrSets(), true);
}  // namespace

int32_t attrSlotRoom(int32_t kind)
{
    return kind >= kFirstKind && kind <= kLastKind ? kPlaces[kind - kFirstKind].words - 1 : 0;
}

void setCurrentAttrSet(int32_t set)
{
    if (set == 1 || set == 2) gCurrentSet = set;
}

}  // namespace kv::materials

using namespace kv::materials;

namespace {

// The colour record of a set: its form, number and floats; false when it has none.
struct Colour {
    int32_t form = 0, number = 0;
    float rgb[3] = {};
};

Colour colourOf(int32_t set)
{
    Colour c;
    const int64_t* slot = attrSlot(set, 74);
    if (!slot) return c;
    c.form = int32(slot + 1, 0);
    c.number = c.form == 1 ? int32(slot + 1, 1) : 0;
    c.rgb[0] = float32(slot + 1, 1);
    c.rgb[1] = float32(slot + 2, 0);
    c.rgb[2] = float32(slot + 2, 1);
    return c;
}

}  // namespace

extern "C" {

int32_t bcCopyAttrSettings(int32_t set, int64_t* out, int32_t capacity, int32_t* used)
{
    if (set < 0 || set > 2) return 1;
    int32_t written = 0;
    for (int32_t k = 0; k < kSlotCount; ++k) {
        const int64_t* slot = attrSlot(set, 70 + k);
        if (!slot) continue;
        int32_t count = 0;
        header(*slot, &count);
        if (count <= 0) continue;
        count = std::min(count, attrSlotRoom(70 + k));
        if (written + 1 + count > capacity) return 1;
        std::memcpy(out + written, slot, sizeof(int64_t) * static_cast<size_t>(1 + count));
        written += 1 + count;
    }
    if (used) *used = written;
    return 0;
}

int32_t bcCurrentColorNo(int32_t set, int32_t* out)
{
    if (set < 0 || set > 2) return kv::fail(1);
    const Colour c = colourOf(set);
    if (c.form == 1) {
        *out = c.number;
        return 0;
    }
    return bcNearestColor(c.rgb, out);
}

int32_t bcCurrentColorRgb(int32_t* rgb, int32_t* number, int32_t* numbered)
{
    const Colour c = colourOf(gCurrentSet);
    if (c.form == 1) {
        *numbered = 1;
        *number = c.number;
        if (bcGetPaletteColors("NORIXCOL", c.number, 1, rgb) != 0) rgb[0] = rgb[1] = rgb[2] = 0;
        return 0;
    }
    *numbered = 0;
    *number = 0;
    for (int k = 0; k < 3; ++k) rgb[k] = componentOf(c.rgb[k]);
    return 0;
}

int32_t bcGetElemColor(float* rgb)
{
    const Colour c = colourOf(1);
    if (c.form == 1) {
        int32_t v[3] = {};
        if (bcGetPaletteColors("NORIXCOL", c.number, 1, v) != 0) return 1;
        for (int k = 0; k < 3; ++k) rgb[k] = static_cast<float>(v[k] / 255.0);
        return 0;
    }
    if (c.form != 0) return kv::fail(1);
    std::memcpy(rgb, c.rgb, sizeof c.rgb);
    return 0;
}

int32_t bcGetColourForm(void) { return 2; }
int32_t bcCurrentAttrSet(void) { return gCurrentSet; }

}  // extern "C"
