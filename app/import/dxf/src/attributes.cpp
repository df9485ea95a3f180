// Attribute elements from DXF colours, line types and weights, the common
// groups of an entity and its object frame.
#include "dxf/attributes.h"

#include <strings.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dxf/groups.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "internal.h"

namespace {

// Codes that lead each attribute element. An element is its code, a count, then twice that many
// data words, so line type and width (count 1) take 4 words and colour (count 2) takes 6. The word
// arrays below are such elements laid end to end.
constexpr int32_t kLineType = 73;
constexpr int32_t kColour = 74;
constexpr int32_t kLineWidth = 76;

// Evaluated at compile time. Numbers 0 to 9 are listed, 10 to 249 are 24 hues of ten entries each,
// 250 to 255 are greys, and 256 is filled so that every accepted number has an entry.
constexpr std::array<DxfRgb, 257> makeColours()
{
    std::array<DxfRgb, 257> t{};
    const DxfRgb basic[10] = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                              {0, 0, 255}, {255, 0, 255}, {0, 0, 0},     {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 10; ++i) t[i] = basic[i];
    const DxfRgb full[24] = {{255, 0, 0},   {255, 63, 0},  {255, 127, 0}, {255, 191, 0}, {255, 255, 0}, {191, 255, 0},
                             {127, 255, 0}, {63, 255, 0},  {0, 255, 0},   {0, 255, 63},  {0, 255, 127}, {0, 255, 191},
                             {0, 255, 255}, {0, 191, 255}, {0, 127, 255}, {0, 63, 255},  {0, 0, 255},   {63, 0, 255},
                             {127, 0, 255}, {191, 0, 255}, {255, 0, 255}, {255, 0, 191}, {255, 0, 127}, {255, 0, 63}};
    const int levels[4] = {204, 152, 127, 76};
    // Computes c * level / 255 rounded to nearest in integers: c 127 at level 204 gives (51816 +
    // 255) / 510 = 102.
    auto scale = [](int c, int level) { return static_cast<uint8_t>((c * level * 2 + 255) / 510); };
    for (int h = 0; h < 24; ++h) {
        const DxfRgb b = full[h];
        // The pale partner of the hue, each channel moved halfway to 255 and rounded down: 0
        // becomes 127, 63 becomes 159.
        const DxfRgb p = {static_cast<uint8_t>((b.r + 255) / 2), static_cast<uint8_t>((b.g + 255) / 2),
                          static_cast<uint8_t>((b.b + 255) / 2)};
        t[10 + 10 * h] = b;
        t[11 + 10 * h] = p;
        for (int k = 0; k < 8; ++k) {
            // Even k darkens the pure hue, odd k the pale one, and each level serves two
            // neighbours. Number 13 is h 0, k 1: pale red {255, 127, 127} at 204 gives {204, 102,
            // 102}.
            const DxfRgb c = (k % 2 == 0) ? b : p;
            const int level = levels[k / 2];
            t[12 + 10 * h + k] = {scale(c.r, level), scale(c.g, level), scale(c.b, level)};
        }
    }
    // Where the file format's palette departs from the rule.
    for (int n : {22, 82, 102, 162, 182, 242}) {
        // In these entries a channel of 63 at level 204 comes out of the rule as 50, while the
        // palette has 51.
        DxfRgb& c = t[n];
        if (c.r == 50) c.r = 51;
        if (c.g == 50) c.g = 51;
        if (c.b == 50) c.b = 51;
    }
    // The rule would give {127, 0, 63} here.
    t[236] = {127, 0, 61};
    const uint8_t greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i) t[250 + i] = {greys[i], greys[i], greys[i]};
    t[256] = {0, 0, 0};
    return t;
}

constexpr std::array<DxfRgb, 257> kColours = makeColours();

// Keeps the bit pattern, not the value, so a float can travel in an integer word: 1.0f is stored
// as 0x3F800000.
int32_t floatUnit(float f)
{
    int32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The position of the element of that code in the words; -1 none.
int32_t findElement(const int32_t* words, int32_t count, int32_t code)
{
    for (int32_t at = 0; at + 2 <= count; at += 2 + 2 * words[at + 1]) {
        if (words[at] == code) return at;
        // A negative count would make the step zero or backwards, and the walk might never end.
        if (words[at + 1] < 0) break;
    }
    return -1;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT DxfRgb bdColourTableEntry(int32_t number)
{
    return number >= 0 && number <= 256 ? kColours[static_cast<size_t>(number)] : DxfRgb{0, 0, 0};
}

// Returns 1 with out untouched when no element is to be written, for 256 and for 0 inside a block;
// otherwise writes 6 words and returns 0. Callers advance their count only on 0.
KV_EXPORT int32_t bdColorElement(int32_t colour, int32_t* out)
{
    const DxfImportState* st = bdImportState();
    if (colour == 256) return 1;
    // White stands for 0 outside a block and for any number above the range in force.
    float rgb[3] = {1, 1, 1};
    if (colour == 0) {
        if (st->inBlocks == 1) return 1;
    } else {
        // A negative number counts by its magnitude. Widening before the negation keeps the lowest
        // int32 from overflowing, and everything below -256 becomes 257, which exceeds every range
        // and so ends as white.
        const int32_t index = colour < 0 ? -static_cast<int64_t>(colour) > 256 ? 257 : -colour : colour;
        const int32_t range = st->options.colourRange;
        const int32_t top = range == 1 ? 15 : range == 2 ? 7 : 255;
        if (index <= top) {
            const DxfRgb c = kColours[static_cast<size_t>(index)];
            rgb[0] = c.r / 255.0f;
            rgb[1] = c.g / 255.0f;
            rgb[2] = c.b / 255.0f;
        }
    }
    out[0] = kColour;
    out[1] = 2;
    out[2] = 0;
    out[3] = floatUnit(rgb[0]);
    out[4] = floatUnit(rgb[1]);
    out[5] = floatUnit(rgb[2]);
    return 0;
}

// Tries, in order, the two reserved words, the exact name in the line type table, then a known
// beginning in any letter case. The first nonzero number wins, and 1 is the fallback. "Center2",
// if not in the table, gets 4 through CENTER.
KV_EXPORT int32_t bdLineTypeElement(const char* name, int32_t* out)
{
    static const struct {
        const char* name;
        int32_t number;
    } kBeginnings[] = {{"CONTINUOUS", 1}, {"BORDER", 7}, {"CENTER", 4}, {"DASHDOT", 4}, {"DASHED", 2},
                       {"DIVIDE", 7},     {"DOT", 3},    {"HIDDEN", 2}, {"PHANTOM", 7}};
    const DxfImportState* st = bdImportState();
    if (strncasecmp(name, "BYLAYER", 7) == 0) return 1;
    int32_t number = 0;
    if (strncasecmp(name, "BYBLOCK", 7) == 0) {
        if (st->inBlocks == 1) return 1;
        number = 1;
    }
    for (int32_t i = 0; number == 0 && st->lineTypes && i < st->counts.lineType; ++i)
        if (std::strcmp(st->lineTypes[i].name, name) == 0) number = st->lineTypes[i].number;
    for (const auto& b : kBeginnings) {
        if (number != 0) break;
        if (strncasecmp(name, b.name, std::strlen(b.name)) == 0) number = b.number;
    }
    if (number == 0) number = 1;
    out[0] = kLineType;
    out[1] = 1;
    out[2] = number;
    out[3] = 0;
    return 0;
}

// The weight is in hundredths: 35 gives 0.35, and 0 is raised to 0.01. Negative weights give 0.25,
// except -2 inside a block, which writes nothing and returns 1.
KV_EXPORT int32_t bdLineWidthElement(int32_t weight, int32_t* out)
{
    if (weight == -2 && bdImportState()->inBlocks == 1) return 1;
    float width = 0.25f;
    if (weight >= 0) {
        width = static_cast<float>(weight) / 100.0f;
        if (width < 0.01f) width = 0.01f;
    }
    out[0] = kLineWidth;
    out[1] = 1;
    out[2] = floatUnit(width);
    out[3] = 0;
    return 0;
}

// Returns 0 when the group is handled, 5 when the words lack room, 10 for a group 60 value of 1,
// and -1 when the code is not a common group. The first element of a kind stays; later ones are
// ignored.
KV_EXPORT int32_t bdCommonGroup(int32_t code, const char* value, int32_t* words, int32_t capacity, int32_t* count,
                                int32_t* layer, double* extrusion)
{
    DxfImportState* st = bdImportState();
    auto addWidth = [&](int32_t w) {
        if (findElement(words, *count, kLineWidth) >= 0) return 0;
        if (*count + 4 > capacity) return 5;
        if (bdLineWidthElement(w, words + *count) == 0) *count += 4;
        return 0;
    };
    switch (code) {
    case 5:
    case 67: return 0;
    case 6:
        if (findElement(words, *count, kLineType) >= 0) return 0;
        if (*count + 4 > capacity) return 5;
        if (bdLineTypeElement(value, words + *count) == 0) *count += 4;
        return 0;
    case 8: {
        // The value is const and the escapes are decoded in place, so a local copy is needed.
        // strncpy leaves a full buffer unterminated, hence the explicit zero.
        char name[kv::dxf::kValueSize];
        std::strncpy(name, value, sizeof name - 1);
        name[sizeof name - 1] = '\0';
        int32_t length = 0;
        bdDecodeUnicodeEscapes(name, static_cast<int32_t>(sizeof name), &length);
        kv::dxf::copyCut(st->entityLayer, name, 255);
        // The formed name is discarded; only the status matters, and a failure leaves *layer
        // unset.
        char formed[256];
        if (bdEntityLayerName(st->entityLayer, formed, &length) != 0) return kv::fail(19);
        *layer = bdDxfLayerIndex(st->entityLayer);
        return 0;
    }
    case 60: return std::strtol(value, nullptr, 10) == 1 ? 10 : 0;
    case 62: {
        const auto n = static_cast<int32_t>(std::strtol(value, nullptr, 10));
        if (findElement(words, *count, kColour) < 0) {
            if (*count + 6 > capacity) return 5;
            if (bdColorElement(n, words + *count) == 0) *count += 6;
        }
        if (bdGetVersionClass() == 12 && st->widths && st->widths->count > 0) {
            // With no row for this colour, -3 passes through as a negative weight and yields 0.25.
            int32_t w = -3;
            for (int32_t i = 0; i < st->widths->count && i < 256; ++i) {
                // Compared with the signed number as read, not its magnitude; the first matching
                // row decides.
                if (st->widths->rows[i].colour == n) {
                    w = kv::dxf::widthHundredths(st->widths->rows[i].width);
                    break;
                }
            }
            return addWidth(w);
        }
        return 0;
    }
    case 210: extrusion[0] = std::strtod(value, nullptr); return 0;
    case 220: extrusion[1] = std::strtod(value, nullptr); return 0;
    case 230: extrusion[2] = std::strtod(value, nullptr); return 0;
    case 370: return addWidth(static_cast<int32_t>(std::strtol(value, nullptr, 10)));
    default: return -1;
    }
}

KV_EXPORT void bdArbitraryAxis(const double* n, double* xAxis, double* yAxis)
{
    constexpr double kThreshold = 1.0 / 64.0;
    double x[3];
    // Close to the Z axis, Z cross n would be too short to give a reliable direction, so Y cross n
    // is used instead. For n = (0, 0, 1) this gives x = (1, 0, 0).
    if (std::fabs(n[0]) < kThreshold && std::fabs(n[1]) < kThreshold) {
        x[0] = n[2];
        x[1] = 0;
        x[2] = -n[0];
    } else {
        x[0] = -n[1];
        x[1] = n[0];
        x[2] = 0;
    }
    m_a6vnrm3(x, xAxis);
    m_a6vep3(n, xAxis, yAxis);
}

// Both frames are 12 doubles: origin, x, y, then the extrusion as z. The ocs frame is the plain
// arbitrary-axis one; placement is also turned about the extrusion and mirrored.
KV_EXPORT int32_t bdOcsFrame(const double* extrusion, double rotation, const double* mirror, double* placement,
                             double* ocs)
{
    double eps = 0;
    m_a6z7eg(&eps);
    const double* n = extrusion;
    const double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // Written as a negated comparison so that a NaN component is rejected along with a near-zero
    // extrusion.
    if (!(squared >= eps * eps)) return kv::fail(1);
    for (double* f : {placement, ocs}) {
        f[0] = f[1] = f[2] = 0;
        f[9] = n[0];
        f[10] = n[1];
        f[11] = n[2];
    }
    bdArbitraryAxis(n, ocs + 3, ocs + 6);
    const double axis[6] = {0, 0, 0, n[0], n[1], n[2]};
    double m[12];
    m_a6bgrm(axis, m_a6fdr(rotation), m);
    m_a6bm3v(ocs + 3, 1, m, placement + 3);
    m_a6vep3(n, placement + 3, placement + 6);
    for (int k = 0; k < 3; ++k) {
        // Flipping comes last because y is derived from x; flipping x earlier would turn y over
        // too.
        if (mirror[k] < 0) {
            double* a = placement + 3 + 3 * k;
            a[0] = -a[0];
            a[1] = -a[1];
            a[2] = -a[2];
        }
    }
    return 0;
}

KV_EXPORT int32_t bdLayerAttrSet(int32_t layer, int32_t* words, int32_t capacity, int32_t* count)
{
    *count = 0;
    // 14 words hold one line type, one colour and one width element (4 + 6 + 4), so the calls
    // below need no room checks of their own.
    if (capacity < 14) return 5;
    const DxfImportState* st = bdImportState();
    if (!st->layers || layer < 0 || layer > st->counts.layer) return 0;
    const DxfLayerEntry& e = st->layers[layer];
    // An element that is not written leaves the count alone, so the next one takes its place
    // without a gap.
    if (bdLineTypeElement(e.lineType, words + *count) == 0) *count += 4;
    if (bdColorElement(e.colour, words + *count) == 0) *count += 6;
    if (bdLineWidthElement(e.lineWeight, words + *count) == 0) *count += 4;
    return 0;
}

// Elements of over replace those of the same code in base, and new codes are appended. A code
// absent from over keeps its base value, which is how a property that produced no element
// inherits.
KV_EXPORT int32_t bdMergeAttrSet(int32_t* base, int32_t capacity, int32_t* count, const int32_t* over,
                                 int32_t overCount)
{
    if (capacity < 14) return 5;
    for (int32_t at = 0; at + 2 <= overCount;) {
        const int32_t size = 2 + 2 * over[at + 1];
        // Checked before any copying, so a negative or cut-off element ends the merge and keeps
        // what was merged so far.
        if (over[at + 1] < 0 || at + size > overCount) break;
        const int32_t mine = findElement(base, *count, over[at]);
        if (mine >= 0) {
            // Only the data words are copied. This relies on a code having the same count on both
            // sides, as the element writers above ensure.
            std::memcpy(base + mine + 2, over + at + 2, sizeof(int32_t) * 2 * static_cast<size_t>(base[mine + 1]));
        } else if (*count + size <= capacity) {
            std::memcpy(base + *count, over + at, sizeof(int32_t) * static_cast<size_t>(size));
            *count += size;
        }
        at += size;
    }
    return 0;
}

KV_END_C
