// GDSII structures into figures of their parts, by GDSII layer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/streamcheck.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "layers/lists.h"
#include "solid/measure.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsread.h"

namespace {

// Turns the elements of one GDSII structure into figures of a part, collected by GDSII layer.
// bliCrC drives the loop: blElement finds the next element and has it converted into a stream, the
// stream is checked and if need be split into planar pieces, and blFileElement writes it and links
// new figures to the part. Problems with single elements do not stop the loop but add bits to
// g_status. blTargetSet chooses the drawing kind and name prefix that blLayer uses, so it belongs
// before the conversion.
constexpr int32_t kConversionWords = 300000;
constexpr int32_t kFigureWords = 50000;
constexpr int32_t kPlane = 10000;
constexpr int32_t kFigureChild = 5;  // "図形子"
constexpr int32_t kOwnerSide = 7;    // "付属親"
constexpr int32_t kOwnedSide = 8;    // "付属子"
constexpr int32_t kPlanarOption = 18;
constexpr int32_t kNotPlanar = 14;
constexpr double kSmallestArea = 5.0;

// Bit 1 marks an element or piece that failed, bit 2 a piece left out for its small area. Bits add
// up until blStatusSet(0).
int32_t g_status = 0;
int32_t g_kind = 3;
char g_prefix[42] = {};

// Per GDSII layer: the drawing's layer, the open figure, its write
// position and its words.
struct LayerTable {
    // All four are indexed by the GDSII layer number, and 0 means nothing there yet.
    std::vector<int32_t> layer, figure, position, words;
    int32_t lastPart = 0;
};
LayerTable g_table;

// The first double of a stream packs two int32 values: half 0 is the element code, half 1 the
// number of words that follow this one.
int32_t header(const double* w, int32_t half)
{
    int32_t h[2];
    std::memcpy(h, w, sizeof h);
    return h[half];
}

// Restores the figure store's read frame on every way out.
class ReadFrame {
public:
    ReadFrame()
    {
        a7GetReadFrame(&target_, &attributes_);
        a7SetReadFrame(0, attributes_);
    }
    ~ReadFrame() { a7SetReadFrame(target_, attributes_); }
    ReadFrame(const ReadFrame&) = delete;
    ReadFrame& operator=(const ReadFrame&) = delete;

private:
    int32_t target_ = 0, attributes_ = 0;
};

// Splits a face that is not planar into planar pieces and keeps those of
// an area of at least 5.0. false when nothing can be kept.
bool repair(double* stream, int32_t* length)
{
    // The expansion reads from the copy because it writes its result over the stream, which must
    // have room for kConversionWords.
    std::vector<double> copy(stream, stream + *length);
    int32_t saved = 0;
    agGetIntOption(kPlanarOption, &saved);
    agSetIntOption(kPlanarOption, 2);
    int32_t written = 0;
    const int32_t r = agExpand(copy.data(), *length, stream, kConversionWords, &written);
    // Put back before the result is looked at, so a failed expansion restores the option too.
    agSetIntOption(kPlanarOption, saved);
    if (r != 0) {
        g_status |= 1;
        return false;
    }
    int32_t kept = 0;
    for (int32_t at = 0; at < written;) {
        const int32_t words = header(stream + at, 1) + 1;
        // With a bad length the next piece cannot be found, so the loop ends and the pieces kept
        // so far remain.
        if (words <= 0 || at + words > written) {
            g_status |= 1;
            break;
        }
        double volume = 0, area = 0, len = 0;
        if (a8clvoTwin(stream + at, words, &volume, &area, &len) != 0) {
            g_status |= 1;
        } else if (area < kSmallestArea) {
            g_status |= 2;
        } else {
            // Kept pieces close up over dropped ones, and the ranges may overlap, hence memmove.
            // Of pieces with 40, 30 and 50 words, dropping the second moves the third from 70 to
            // 40 and leaves a length of 90.
            std::memmove(stream + kept, stream + at, sizeof(double) * static_cast<size_t>(words));
            kept += words;
        }
        at += words;
    }
    *length = kept;
    return kept > 0;
}

}  // namespace

extern "C" {

int32_t blStatusGet(void) { return g_status; }
// Zero clears, any other value is added: setting 1 and then 2 leaves 3.
void blStatusSet(int32_t bits) { g_status = bits == 0 ? 0 : g_status | bits; }

void blTargetSet(int32_t kind, const char* prefix)
{
    g_kind = kind == 1 ? 1 : 3;
    blDimensionSet(g_kind == 1 ? 2 : 3);
    std::memset(g_prefix, 0, sizeof g_prefix);
    if (prefix && g_kind == 1) {
        // At most 41 of the 42 bytes are filled, so the prefix keeps the null that the %s in
        // blLayer relies on.
        const int32_t n = m_aalen(prefix, 41);
        std::memcpy(g_prefix, prefix, static_cast<size_t>(n));
    }
}

int32_t blLayerTableGrow(int32_t number)
{
    if (number < 0) return 1;
    if (static_cast<size_t>(number) < g_table.layer.size()) return 0;
    // Rounds up to blocks of 64: number 63 gives 64 entries, number 64 gives 128.
    const size_t capacity = (static_cast<size_t>(number) / 64 + 1) * 64;
    try {
        g_table.layer.resize(capacity, 0);
        g_table.figure.resize(capacity, 0);
        g_table.position.resize(capacity, 0);
        g_table.words.resize(capacity, 0);
    } catch (...) {
        return 1;
    }
    return 0;
}

void blLayerTableFree(void) { g_table = LayerTable{}; }

// Finds or makes the drawing layer for a GDSII layer number. Returns 0 on success, 1 when there is
// no layer and 2 when the layer has no relation 7, in which case layer is still set.
int32_t blLayer(int32_t flag, int32_t number, int32_t* layer, int32_t* members)
{
    *layer = 0;
    *members = 0;
    if (blLayerTableGrow(number) != 0) return 1;
    char name[64];
    // Number 7 with the prefix A_ gives the name A_Layer7.
    const int n = std::snprintf(name, sizeof name, "%sLayer%d", g_prefix, number);
    int32_t& id = g_table.layer[static_cast<size_t>(number)];
    if (id == 0) {
        b0FindLayerByName(g_kind, name, n, &id);
        if (id == 0 && (b0NewLayer(g_kind, flag, name, n, &id) != 0 || id == 0)) {
            id = 0;
            return 1;
        }
    } else if (flag == 0) {
        int32_t found = 0;
        b0FindLayerByName(g_kind, name, n, &found);
        if (found == 0) {
            int32_t made = 0;
            if (b0NewLayer(g_kind, 0, name, n, &made) != 0 || made == 0) return 1;
            id = made;
        }
    }
    *layer = id;
    *members = m_a4sf1(id, kOwnerSide);
    return *members == 0 ? 2 : 0;
}

// Appends the element to the open figure of its layer, or starts a figure and links it to the part
// and the layer. entry and figure are set only for a new figure.
int32_t blFileElement(int32_t part, double* stream, int32_t length, int32_t datatype, int32_t layer, int32_t* entry,
                      int32_t* figure)
{
    (void)datatype;
    *entry = 0;
    *figure = 0;
    // Open figures belong to one part, so a new part starts without any. The layer column is kept,
    // because the drawing's layers serve all parts.
    if (part != g_table.lastPart) {
        g_table.lastPart = part;
        for (auto* column : {&g_table.figure, &g_table.position, &g_table.words})
            std::fill(column->begin(), column->end(), 0);
    }
    if (blLayerTableGrow(layer) != 0) return 1;
    const size_t l = static_cast<size_t>(layer);
    int32_t code = header(stream, 0);
    // Codes above 10000 are brought back to their base, so 10100 is treated as 100 and counts as a
    // reference.
    if (code > kPlane) code -= kPlane;
    const bool reference = code == 100 || code == 158;
    int32_t id = 0, position = 0;
    if (reference) {
        int32_t skip = 0;
        a7GetSkipCheck(&skip);
        a7SetSkipCheck(0);
        const int32_t r = a7WriteFigure(&id, stream, length, &position);
        a7SetSkipCheck(skip);
        if (r != 0) return r;
    } else {
        // Starts a new figure when the open one would grow too long: 49000 words plus 2000 exceed
        // 50000. A single longer element still gets a figure to itself.
        if (g_table.words[l] + length > kFigureWords) g_table.figure[l] = g_table.position[l] = g_table.words[l] = 0;
        id = g_table.figure[l];
        position = g_table.position[l];
        const int32_t r = a7WriteFigure(&id, stream, length, &position);
        if (r != 0) return r;
        // The open figure was linked when it was started, so only its write position and size
        // change.
        if (g_table.figure[l] != 0) {
            g_table.position[l] = position;
            g_table.words[l] += length;
            return 0;
        }
    }
    int32_t drawingLayer = 0, members = 0, made = 0;
    if (blLayer(1, layer, &drawingLayer, &members) != 0) return 1;
    if (m_a4ci(members, &made) != 0 || made == 0) return 1;
    m_a4l(made, kFigureChild, id, 0);
    m_a4l(part, kOwnedSide, made, kOwnerSide);
    // The figure becomes the open one only after it is linked, so a failure above never leaves
    // later elements going into an unlinked figure. References always stay on their own.
    if (!reference) {
        g_table.figure[l] = id;
        g_table.position[l] = position;
        g_table.words[l] = length;
    }
    *entry = made;
    *figure = id;
    return 0;
}

// Skips ahead to the next element and converts it. Returns 0 when done, -1 at the end of the
// structure, 1 or 4 on errors, and otherwise a code from 510 to 519 that tells the kind of
// element.
int32_t blElement(const unsigned char* image, int32_t size, int32_t* position, double* out, int32_t capacity,
                  int32_t* length, int32_t* layer, int32_t* datatype)
{
    *length = 0;
    *layer = 0;
    *datatype = 0;
    int32_t values[100];
    for (;;) {
        const int32_t at = *position;
        int32_t type = 0, kind = 0, count = 0, textLength = 0;
        const char* text = nullptr;
        const int32_t r = blRecRead(image, size, position, &type, &kind, values, 100, &count, &text, &textLength);
        if (r == 12) return -1;  // framing was checked with the table: only the image's end is left
        if (r != 0) return 4;
        using Converter =
            int32_t (*)(const unsigned char*, int32_t, int32_t*, double*, int32_t, int32_t*, int32_t*, int32_t*);
        Converter convert = nullptr;
        int32_t failure = 0;
        switch (type) {
        case 0:
        case 4:
        // The position goes back to the closing record, so another call from there reports the end
        // again.
        case 7: *position = at; return -1;
        case 8: convert = bliBoundary, failure = 510; break;
        case 45: convert = bliBox, failure = 510; break;
        case 9: convert = bliPath, failure = 512; break;
        case 12: convert = blitxt, failure = 516; break;
        case 10: convert = bliSref, failure = 518; break;
        case 11: convert = bliAref, failure = 519; break;
        default: continue;
        }
        const int32_t c = convert(image, size, position, out, capacity, length, layer, datatype);
        if (c == 0) return 0;
        if (c == 1) return 1;
        // Reported as success with an empty stream, which bliCrC then drops with status bit 1
        // before going on to the next element.
        if (c == 11) {
            *length = 0;
            return 0;
        }
        return failure;
    }
}

// Converts from position to the end of the structure. Returns 0 at the end, 1 when blElement fails
// and 14 without memory for the stream.
int32_t bliCrC(const unsigned char* image, int32_t size, int32_t position, int32_t part)
{
    ReadFrame frame;
    std::vector<double> conversion;
    try {
        conversion.resize(kConversionWords);
    } catch (...) {
        return 14;
    }
    double* s = conversion.data();
    for (;;) {
        int32_t length = 0, layer = 0, datatype = 0;
        const int32_t r = blElement(image, size, &position, s, kConversionWords, &length, &layer, &datatype);
        if (r == -1) return 0;
        if (r != 0) return 1;
        if (layer < 0) {  // no drawing layer for a negative number
            g_status |= 1;
            continue;
        }
        bool repaired = false;
        // Runs at most twice for an element: a stream failing with condition 14 is repaired and
        // checked once more.
        for (;;) {
            int32_t condition = 0, offset = 0;
            const bool passed = length > 0 && a7StreamCheck(s, length, &condition, &offset) == 0 && condition == 0;
            if (passed) {
                int32_t entry = 0, figure = 0;
                // A stream that cannot be filed only sets the status bit; the elements after it
                // are still converted.
                if (blFileElement(part, s, length, datatype, layer, &entry, &figure) != 0) g_status |= 1;
                break;
            }
            m_aziout1("bdiblock - conda7", condition);
            if (length > 0) m_azzout("bdiblock - ConsCheck", s, length);
            // The repair runs once: a repaired stream failing again is dropped.
            if (condition != kNotPlanar || repaired) {
                g_status |= 1;
                break;
            }
            repaired = true;
            if (!repair(s, &length)) break;
        }
    }
}

}  // extern "C"
