// The SXF feature dispatch, the attribute elements and the converter frame.
#include "sxf/features.h"

#include <cmath>
#include <cstring>

#include "db/stream.h"
#include "db/transform.h"
#include "frame.h"
#include "hlwaz/libreset.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "materials/api.h"
#include "sxf/annotations.h"
#include "sxf/fills.h"
#include "sxf/options.h"
#include "sxf/placements.h"
#include "sxf/state.h"
#include "sxf/tables.h"

namespace kv::sxf {

namespace {

// The last field tells bkiFeature whether to bring the converted figure to drawing units. It is
// false for the fills: bkiHatch and bkiTiles already divide their lengths by the import unit
// divisor, and a second scaling would apply it twice. Hatching and tiles share failure code 22.
constexpr SxfFeatureKind kKinds[] = {
    {"POINT_MARKER", bkiPoint, 12, true},
    {"LINE", bkiLine, 1, true},
    {"POLYLINE", bkiPoly, 2, true},
    {"CIRCLE", bkiCircle, 4, true},
    {"ARC", bkiArc, 5, true},
    {"ELLIPSE", bkiEllipse, 6, true},
    {"ELLIPSE_ARC", bkiEllArc, 7, true},
    {"SPLINE", bkiSpline, 8, true},
    {"TEXT", bkiText, 3, true},
    {"LINEAR_DIMENSION", bkiDimLin, 15, true},
    {"DIAMETER_DIMENSION", bkiDimDia, 16, true},
    {"RADIUS_DIMENSION", bkiDimRad, 17, true},
    {"ANGULAR_DIMENSION", bkiDimAng, 18, true},
    {"LABEL", bkiLabel, 11, true},
    {"EXTERNALLY_DEFINED_SYMBOL", bkiDEFS, 13, true},
    {"FILL_AREA_STYLE_COLOUR", bkiFillCol, 21, false},
    {"FILL_AREA_STYLE_HATCHING", bkiHatch, 22, false},
    {"FILL_AREA_STYLE_TILES", bkiTiles, 22, false},
    {"SFIG_LOCATE", bkiLocate, 9, true},
};
static_assert(sizeof kKinds / sizeof kKinds[0] == 19);

// A remembered answer of one import: valid only for its work database.
struct Memory {
    bool valid = false;
    int32_t database = 0;
    int32_t number = 0;
    int32_t position = 0;
};
Memory g_lineTypeMemory, g_widthMemory;

// The inverse of the import unit divisor, kept per work database. A divisor changed later under
// the same database number is not noticed until resetFeatures, so it has to be set before the
// first scaled feature.
struct ScaleFactor {
    bool valid = false;
    int32_t database = 0;
    double factor = 1.0;
};
ScaleFactor g_scale;

// Counts full table searches, failed ones included; answers taken from a memory do not count.
int64_t g_searches = 0;

void forgetOtherImports(Memory& m)
{
    if (m.valid && m.database != bkiState().workDatabase) m = Memory{};
}

// The position of number in table (count entries, numberOf(i)), -1 when
// absent, reusing the memory's last answer.
template <typename NumberOf>
int32_t remembered(Memory& m, int32_t number, int32_t count, NumberOf numberOf)
{
    forgetOtherImports(m);
    // The entry is compared again and not just trusted, so a table that shrank or was reordered
    // since leads to a new search. A run of lines that all use type 3 searches once and then hits
    // here.
    if (m.valid && m.number == number && m.position < count && numberOf(m.position) == number) return m.position;
    ++g_searches;
    for (int32_t i = 0; i < count; ++i)
        if (numberOf(i) == number) {
            // Only a hit is stored. An absent number leaves the previous memory as it was and is
            // searched in full each time it is asked for.
            m = Memory{true, bkiState().workDatabase, number, i};
            return i;
        }
    return -1;
}

double scaleFactor()
{
    const int32_t database = bkiState().workDatabase;
    if (!g_scale.valid || g_scale.database != database) {
        // A divisor of 2 gives the factor 0.5, so a length of 10 in the file becomes 5 in the
        // drawing.
        const double d = bkiState().ImportUnitDivisor;
        // A divisor of 0 (or damage) would smear the figures to infinity: keep them as read.
        g_scale = ScaleFactor{true, database, (d != 0.0 && std::isfinite(1.0 / d)) ? 1.0 / d : 1.0};
    }
    return g_scale.factor;
}

// Needed between runs because the scale is matched by database number alone: a number that comes
// back with another divisor would otherwise keep the old factor.
void resetFeatures()
{
    g_lineTypeMemory = Memory{};
    g_widthMemory = Memory{};
    g_scale = ScaleFactor{};
    g_searches = 0;
}

}  // namespace

int64_t bkiAttrSearches() { return g_searches; }

namespace frame {

int32_t layerCell(int32_t number)
{
    for (const SxfLayerEntry& e : bkiTables().layers.entries)
        if (e.number == number) return e.cell;
    // An unknown layer is no error: the feature is still converted, with cell 0.
    return 0;
}

int32_t open(Out& out, int32_t layer, int32_t colour, int32_t lineType, int32_t width, int32_t* cell,
             int32_t* attrWords)
{
    *cell = 0;
    *attrWords = 0;
    *cell = layerCell(layer);
    int32_t n = 0;
    // The attribute words go behind the two words of the push element before that is written,
    // because only the result tells whether a push is needed. Every bkiAttr failure, no room or
    // unknown number alike, becomes 2 here.
    if (::bkiAttr(colour, lineType, width, out.start() + 2, out.capacity() - 2, &n) != 0) return 2;
    if (n > 0) {
        if (!out.fits(2)) return 1;
        out.header(kAttrPush, 1);
        out.pair(n, 0);
        // The n words are already in place, so the position only moves over them.
        out.skip(n);
    }
    *attrWords = n;
    return 0;
}

int32_t close(Out& out, int32_t attrWords)
{
    // Pairs with open: without attribute words nothing was pushed, so nothing may be pulled. A
    // pull takes two words, which a converter has to keep free while it writes its figure.
    if (attrWords <= 0) return 0;
    if (!out.fits(2)) return 1;
    out.header(kAttrPull, 1);
    out.pair(0, 0);
    return 0;
}

}  // namespace frame

}  // namespace kv::sxf

using namespace kv::sxf;

extern "C" {

// Writes colour, line type and width in that order; number 0 leaves an attribute out. Returns 1
// for no room and 9 for a number missing from its table. On failure *written stays 0, though some
// words may already have been stored.
int32_t bkiAttr(int32_t colour, int32_t lineType, int32_t width, double* position, int32_t capacity, int32_t* written)
{
    *written = 0;
    double* at = position;
    const auto used = [&] { return static_cast<int32_t>(at - position); };
    const SxfTables& t = bkiTables();
    if (colour != 0) {
        if (capacity < 3) return 1;
        const SxfColorEntry* found = nullptr;
        for (int32_t i = 0; i < t.colours.count && !found; ++i)
            if (t.colours.entries[i].number == colour) found = &t.colours.entries[i];
        if (!found) return 9;
        int32_t mode = 0;
        ::bkOptionGet(kSxfColourIndex, &mode);
        frame::putPair(at++, frame::kColour, 2);
        // Mode 1 stores the index of the nearest palette colour; otherwise the components are
        // stored as fractions, so 255 becomes 1.0 and 51 becomes 0.2.
        if (mode == 1) {
            const int32_t rgb[3] = {found->red, found->green, found->blue};
            int32_t index = 0;
            kv::materials::api().bcNearestColorRgb(rgb, &index);
            frame::putPair(at++, mode, index);
            frame::putPair(at++, 0, 0);
        } else {
            frame::putIntFloat(at++, mode, static_cast<float>(found->red / 255.0));
            frame::putFloats(at++, static_cast<float>(found->green / 255.0), static_cast<float>(found->blue / 255.0));
        }
    }
    if (lineType != 0) {
        if (used() + 2 >= capacity) return 1;
        const int32_t i = remembered(g_lineTypeMemory, lineType, t.lineTypes.count,
                                     [&](int32_t k) { return t.lineTypes.entries[k].number; });
        if (i < 0) return 9;
        frame::putPair(at++, frame::kLineType, 1);
        frame::putPair(at++, t.lineTypes.entries[i].drawingType, 0);
    }
    if (width != 0) {
        if (used() + 2 >= capacity) return 1;
        const int32_t i =
            remembered(g_widthMemory, width, t.widths.count, [&](int32_t k) { return t.widths.entries[k].number; });
        if (i < 0) return 9;
        frame::putPair(at++, frame::kLineWidth, 1);
        // Clears the whole word first, since the width copied next fills only four of its eight
        // bytes.
        frame::putIntFloat(at, 0, 0.0f);
        const float w = static_cast<float>(t.widths.entries[i].width);
        std::memcpy(at++, &w, sizeof w);
    }
    *written = used();
    return 0;
}

// A placed part's own figures (a sub-figure's, a symbol's) come at the
// drawing's scale already: the drawing's scale moves the placements there
// and leaves their scale factors as the file gives them.
static void keepPlacedScales(double* stream, int32_t words, double factor)
{
    // Undoes a7Scale on the two scale words of each plane element. With factor 0.5 a file scale of
    // 2 has become 1, and 1 / 0.5 gives 2 again.
    if (factor == 0 || !std::isfinite(factor)) return;
    for (int64_t p = 0; p < words;) {
        const int64_t n = kv::db::elementWords(stream + p);
        // An element without length or running past the end stops the walk; what was corrected
        // before it stays.
        if (n < 1 || p + n > words) return;
        if (kv::db::headerCode16(stream + p) == 100 + kv::sxf::frame::kPlane && n >= 10) {
            stream[p + 8] /= factor;
            stream[p + 9] /= factor;
        }
        p += n;
    }
}

int32_t bkiFeature(const char* kind, const void* record, int32_t* cell, double* stream, int32_t capacity,
                   int32_t* written)
{
    *written = 0;
    *cell = 0;
    const SxfFeatureKind* entry = nullptr;
    if (kind)
        for (const SxfFeatureKind& k : kKinds)
            if (std::strcmp(k.name, kind) == 0) {
                entry = &k;
                break;
            }
    int32_t code = entry ? entry->failureCode : kSxfUnknownKind;
    if (entry && entry->convert && record && stream && capacity >= 0) {
        // A converter's own error code is dropped: a hatch that returns 9 for an unknown width is
        // reported as the 22 of its kind.
        if (entry->convert(record, cell, stream, capacity, written) == 0) {
            if (entry->scaled && *written > 0) {
                // Centre 0, 0, 0 and then the factor: the figure is scaled about the origin, in
                // place.
                const double centreFactor[4] = {0.0, 0.0, 0.0, scaleFactor()};
                a7Scale(centreFactor, stream, *written, stream);
                keepPlacedScales(stream, *written, centreFactor[3]);
            }
            // Success leaves FeatureFailureCode alone, so the 22 that bkiHatch notes for surplus
            // families survives.
            return 0;
        }
    }
    *written = 0;
    bkiState().codes.FeatureFailureCode = code;
    m_azLogOutNoCR("読み込めないフィーチャ：");
    m_azLogOut(kind ? kind : "");
    azerr = code;
    return code;
}
}

KV_LIBRARY_RESET(kvsxf_features, 2, resetFeatures)
