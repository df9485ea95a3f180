// Lines, arcs, points, solids and block references of a JWW drawing into
// the element stream of one figure.
//
// Invariants
//  - No converter writes past the figure area: a callee writes with the
//    room left after the attribute block and the 2 words of the pull, and a
//    result built in the work buffer is copied only when it fits.
//  - The wall-face switch of the height builder is put back after each call.
#include "jww/convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa4/fileio.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "importfig/heights.h"
#include "jww/frame.h"
#include "jww/options.h"

namespace {

using kv::db::EC;

constexpr double kPi = 3.14159265358979323846;
// Compared with squared distances from d2, so two points match when they lie within the square
// root of 0.1, about 0.316 drawing units after scaling, not within 0.1.
constexpr double kMatch2 = 0.1;
// The settings words hold this many colours first and then one pen width for each colour, so the
// width of colour index k is at kColours + k.
constexpr int32_t kColours = 267;
// Room held back in every figure for the two words that finish appends; a converter that offers a
// callee more than this leaves no place for the pull.
constexpr int32_t kPullWords = 2;

// Shared by all conversions. Until a header is taken over, every line type maps to number 1 and
// the resolution is 600.
JwwConvertFacts gFacts = [] {
    JwwConvertFacts f{};
    f.resolution = 600;
    for (int32_t& n : f.lineTypes.number) n = 1;
    return f;
}();

// The record's doubles start at odd byte offsets such as 15 and 23, so they are copied out
// bytewise; a cast pointer would be misaligned.
double f64(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

double pair(int32_t low, int32_t high) { return kv::db::intPair(low, high); }
double header(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }
// Packs two floats into one stream word, low in the first four bytes and high in the last four.
// bjwMakePoint relies on this layout when it overwrites the low half with an integer.
double floats(float low, float high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}

void say(const char* text) { kv::jww::report(kBjJww, text); }
void sayNumber(const char* format, int32_t n)
{
    char text[160];
    std::snprintf(text, sizeof text, format, n);
    say(text);
}

// Any target other than 1 counts as the model. Heights, pipes and spheres are applied only there;
// a sheet gets flat figures.
bool model() { return bjImportTarget(kBjJww) != 1; }

// One 2.5D table as the height builders take it: the points of one layer,
// with where each came from in the import's table.
struct LayerPoints {
    // keys, counts and from have one entry per point, pos has two (x, y), and values holds the
    // points' values end to end, counts[i] of them for point i.
    std::vector<int32_t> keys, counts, from;
    std::vector<double> pos, values;
    bool ok = true;

    int32_t n() const { return static_cast<int32_t>(keys.size()); }
    // Turns a height builder's index, which counts only this layer's points, back into the index
    // of the import's table. A hit of -1 (no point used) stays -1.
    int32_t original(int32_t i) const { return i >= 0 && i < n() ? from[size_t(i)] : -1; }
};

// The checked points of layer key of a table of up to most points of at
// most width values each; ok false for a damaged table.
template <class Table>
LayerPoints layerPoints(const Table* t, int32_t key, int32_t most, int32_t width)
{
    LayerPoints p;
    // A missing table is not an error: the result is empty with ok still true.
    if (!t) return p;
    if (t->count < 0 || t->count > most || t->used < 0 || t->used > most * width) {
        p.ok = false;
        return p;
    }
    // The offset advances over the points of every layer, because value is one run for the whole
    // table. With counts 2, 3, 1 and only the third point on the wanted layer, its value is read
    // at offset 5. Skipping c for the other layers would hand a point its neighbour's heights.
    int64_t at = 0;
    for (int32_t i = 0; i < t->count; ++i) {
        const int32_t c = t->values[i];
        // Checked before anything is copied, so that a damaged count can't make the insert below
        // read past the used values.
        if (c < 0 || c > width || at + c > t->used) {
            p.ok = false;
            return p;
        }
        if (t->layer[i] == key) {
            p.keys.push_back(key);
            p.counts.push_back(c);
            p.from.push_back(i);
            p.pos.push_back(t->x[i]);
            p.pos.push_back(t->y[i]);
            p.values.insert(p.values.end(), t->value + at, t->value + at + c);
        }
        at += c;
    }
    return p;
}

// A non-null start for an empty table.
template <class T>
const T* data(const std::vector<T>& v)
{
    // An empty vector may return a null data pointer. The builders get the address of one zero
    // element instead, together with a point count of 0.
    static const T none{};
    return v.empty() ? &none : v.data();
}

double d2(double ax, double ay, double bx, double by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

// Start and end of an arc from its start angle s and arc angle a.
void arcAngles(double s, double a, double* start, double* end)
{
    // A negative arc angle means the arc runs backwards from s, so the ends are exchanged to
    // describe the same curve with a forward sweep. For s = 1 and a = -2, b is -1, raised by one
    // turn to about 5.283: the arc goes from 5.283 to 1. For a >= 0 the end is not reduced and may
    // exceed 2π.
    if (a >= 0) {
        *start = s;
        *end = s + a;
        return;
    }
    double b = s + a;
    if (b < 0) b += 2 * kPi;
    if (b > 2 * kPi) b -= 2 * kPi;
    *start = b;
    *end = s;
}

// The wall-face switch set from the pipe option for one height call.
class WallFaces {
public:
    // The old value is taken in the initialiser, before the body changes the switch. The
    // destructor puts it back when the enclosing block ends, so the braces around a height call
    // decide how long the setting lasts.
    WallFaces() : old_(a8j2WallFaces()) { a8j2SetWallFaces(bjwOptionValues()->pipe == 1 ? 1 : 0); }
    ~WallFaces() { a8j2SetWallFaces(old_); }

private:
    int32_t old_;
};

// Expansion with option 17 at 1 for the call.
int32_t expand(const double* in, int32_t n, double* out, int32_t room, int32_t* written)
{
    // The option is global to the graphics library, so the old value is restored before rc is
    // returned, also when the expansion failed.
    int32_t old = 0;
    agGetIntOption(17, &old);
    agSetIntOption(17, 1);
    const int32_t rc = agExpand(in, n, out, room, written);
    agSetIntOption(17, old);
    return rc;
}

// The height builders' work area, taken once: a fresh one per figure
// cleared 300000 words for every line of a large drawing.
std::vector<double>& workBuffer()
{
    // One buffer serves every converter and is not cleared between figures. Only the first written
    // words of the latest call mean anything, and they must be copied or expanded before the next
    // height call overwrites them.
    static std::vector<double> work(kJwwWorkWords);
    return work;
}

// Copies a work-buffer result into the figure; false when it does not fit.
bool copyIn(const std::vector<double>& work, int32_t n, double* out, int32_t room)
{
    if (n < 0 || n > room) return false;
    std::copy(work.begin(), work.begin() + n, out);
    return true;
}

// Closes the attribute push opened by bjwAttrBlock and sets the total length. It doesn't check for
// room: the caller must have kept kPullWords free behind at. A flat line has 9 attribute words and
// 7 polyline words, so at is 16 and the length 18.
int32_t finish(double* out, int32_t at, int32_t* length)
{
    out[at] = header(EC::AttrPull, 1);
    out[at + 1] = pair(0, 0);
    *length = at + kPullWords;
    return 0;
}

void putPoint(double* out, const double* p)
{
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

}  // namespace

extern "C" {

JwwConvertFacts* bjwConvertFacts(void) { return &gFacts; }

// bjwLineWidth and bjwAttrBlock read these values, so a file's header must be taken over before
// its figures are converted. A null header keeps the values of the previous one.
void bjwConvertFactsFrom(const JwwHeader* h)
{
    if (!h) return;
    gFacts.widthUnit = h->widthUnit;
    gFacts.resolution = h->resolution;
    gFacts.lineTypes = h->lineTypes;
}

int32_t bjwColourIndex(int32_t colour)
{
    if (colour < 0) return 1;
    if (colour <= 99) return colour;
    // The settings hold 267 colours: a colour past them takes index 1, as
    // a colour of an older file does.
    if (bjwVersion() < 420) return 1;
    // From version 420 on, colours from 100 continue behind the basic ones: 100 becomes index 10
    // and 356 becomes 266, the last one held; 357 would be 267 and falls back to 1.
    const int32_t k = colour - 90;
    return k < kColours ? k : 1;
}

// A width in the record wins and is in hundredths: 13 gives 0.13. Width 0 means the width the
// settings hold for colour index k, or 0.0 when there are no settings or k is out of range.
double bjwLineWidth(int32_t width, int32_t k, const JwwSettings* settings)
{
    if (width != 0) return width / 100.0;
    if (!settings || k < 0 || k >= kColours) return 0.0;
    const double p = settings->words[kColours + k];
    // With a negative unit the settings width is in hundredths too; otherwise it is a count of
    // dots at the file's resolution, so 6 dots at 600 give 25.4 * 6 / 600 = 0.254. Testing the
    // resolution here also keeps the division below from a zero divisor.
    if (gFacts.widthUnit < 0 || gFacts.resolution <= 0) return p / 100.0;
    return 25.4 * p / gFacts.resolution;
}

// enclosed is the number of attribute words that follow the push: 5 for colour and line type (7
// words in all), 7 when the line width is added (9 in all). Callers must use b->length as the
// start of the geometry, since it depends on this choice.
void bjwAttrBlock(const unsigned char* record, const JwwSettings* settings, int32_t enclosed, int32_t lineType,
                  int32_t tail, JwwAttrBlock* b)
{
    const JwwRecordBase base = bjwRecordBase(record);
    const int32_t k = bjwColourIndex(base.colour);
    const uint32_t rgb = settings && k >= 0 && k < kColours ? settings->words[k] : 0;
    // The lowest byte of the colour word is the first channel. 0x0080FF gives 1.0, about 0.502 and
    // 0.0. Without settings the word is 0 and all channels are 0.
    const auto channel = [rgb](int32_t shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; };
    double* w = b->words;
    w[0] = header(EC::AttrPush, 1);
    w[1] = pair(enclosed, 0);
    w[2] = header(EC::Colour, 2);
    w[3] = floats(0.0f, channel(0));
    w[4] = floats(channel(8), channel(16));
    w[5] = header(EC::LineType, 1);
    // A line type outside the 64-entry table is drawn as number 1 rather than failing the figure.
    const int32_t number = lineType >= 0 && lineType < 64 ? gFacts.lineTypes.number[lineType] : 1;
    w[6] = pair(number, tail);
    b->length = 7;
    if (enclosed == 7) {
        w[7] = header(EC::LineWidth, 1);
        w[8] = floats(static_cast<float>(bjwLineWidth(base.width, k, settings)), 0.0f);
        b->length = 9;
    }
}

// The record's line type decides first, because types 105 and 106 use extra as a second radius and
// any value of it is legal there. Only for other types does extra select the shape: negative,
// exactly 5.0, or anything else.
int32_t bjwRingKind(int32_t lineType, double extra)
{
    if (lineType == 105) return kJwwRing;
    if (lineType == 106) return kJwwBand;
    if (extra < 0) return kJwwCorner;
    if (extra == 5.0) return kJwwSegment;
    return kJwwSector;
}

// Tries three results in turn: a pipe when an end lies on a pipe point of the layer, a line with
// heights, or the flat line in a sheet or without a height table. On failure it returns 1 with
// *length 0, though out may already hold words. *matched is the table index of the height point
// used, or -1.
int32_t bjwMakeSen(const unsigned char* record, double scale, double, double ox, double oy, double* out,
                   int32_t* length, const JwwSettings* settings, int32_t layerIndex, double baseHeight,
                   const HeightPointTable* heights, const PipePointTable* pipes, int32_t* matched)
{
    kv::WorkLevel level("bjwMkSen");
    *matched = -1;
    *length = 0;
    const JwwRecordBase base = bjwRecordBase(record);
    JwwAttrBlock block;
    // Lines pass their colour index as the tail of the line-type word; arcs, points and solids
    // pass 0.
    bjwAttrBlock(record, settings, 7, base.lineType, bjwColourIndex(base.colour), &block);
    std::copy(block.words, block.words + block.length, out);
    const int32_t at = block.length;
    const int32_t room = kJwwFigureWords - at - kPullWords;
    // The offset is added before scaling, so ox and oy are in the file's units: x = 10 with ox = 5
    // and scale 2 gives 30.
    const double p1[3] = {(f64(record + 15) + ox) * scale, (f64(record + 23) + oy) * scale, 0.0};
    const double p2[3] = {(f64(record + 31) + ox) * scale, (f64(record + 39) + oy) * scale, 0.0};

    if (model() && pipes) {
        const LayerPoints pp = layerPoints(pipes, layerIndex, kJwwPipePoints, kJwwPipeValues);
        bool found = false;
        for (int32_t i = 0; pp.ok && i < pp.n() && !found; ++i) {
            const double x = pp.pos[2 * size_t(i)], y = pp.pos[2 * size_t(i) + 1];
            // One end near a pipe point is enough. The search only decides whether this is a pipe;
            // a8j2pipe then receives all pipe points of the layer and works out the shape itself.
            found = d2(x, y, p1[0], p1[1]) <= kMatch2 || d2(x, y, p2[0], p2[1]) <= kMatch2;
        }
        // The comma expression reports the message and then returns 1. Status 3 stands here for a
        // damaged table, found before the builder is called.
        if (!pp.ok) return sayNumber("線図形に対する管図形化エラー（%d）。", 3), 1;
        if (found) {
            const double line[4] = {p1[0], p1[1], p2[0], p2[1]};
            int32_t written = 0;
            const int32_t rc =
                a8j2pipe(bjwOptionValues()->pipe, layerIndex, baseHeight, line, data(pp.keys), data(pp.pos),
                         data(pp.values), data(pp.counts), pp.n(), out + at, room, &written);
            if (rc != 0) return sayNumber("線図形に対する管図形化エラー（%d）。", rc), 1;
            return finish(out, at + written, length);
        }
    }

    double polyline[7];
    polyline[0] = header(EC::OpenPolyline, 6);
    putPoint(polyline + 1, p1);
    putPoint(polyline + 4, p2);
    if (!model() || !heights) {
        std::copy(polyline, polyline + 7, out + at);
        return finish(out, at + 7, length);
    }

    const LayerPoints hp = layerPoints(heights, layerIndex, kJwwHeightPoints, kJwwHeightValues);
    if (!hp.ok) return sayNumber("線図形に対する高さ付与エラー（%d）。", 3), 1;
    std::vector<double>& work = workBuffer();
    int32_t written = 0, hit = -1;
    int32_t rc = 0;
    {
        // The inner block ends the wall-face setting right after the builder, before the result is
        // reported or expanded.
        WallFaces faces;
        rc = a8j2ah(layerIndex, baseHeight, polyline, 7, data(hp.keys), data(hp.pos), data(hp.values), data(hp.counts),
                    hp.n(), &hit, work.data(), kJwwWorkWords, &written);
    }
    if (rc != 0) return sayNumber("線図形に対する高さ付与エラー（%d）。", rc), 1;
    *matched = hp.original(hit);
    // Without a matching height point the builder's result goes into the figure as it is. With
    // one, the result is expanded from the work buffer straight into the figure, and *matched is
    // already set even if that expansion fails.
    if (hit < 0) {
        if (!copyIn(work, written, out + at, room)) return sayNumber("線図形に対する高さ付与エラー（%d）。", 1), 1;
        return finish(out, at + written, length);
    }
    int32_t expanded = 0;
    if (expand(work.data(), written, out + at, room, &expanded) != 0) return say("側面の線図化エラー。"), 1;
    return finish(out, at + expanded, length);
}

// Follows the same path as bjwMakeSen, with a sphere test in place of the pipe test. A sphere
// takes precedence over heights and leaves *matched at -1.
int32_t bjwMakeEnko(int32_t subKind, const unsigned char* record, double scale, double, double ox, double oy,
                    double* out, int32_t* length, const JwwSettings* settings, int32_t layerIndex, double baseHeight,
                    const HeightPointTable* heights, int32_t* matched)
{
    kv::WorkLevel level("bjwMkEnk");
    *matched = -1;
    *length = 0;
    const JwwRecordBase base = bjwRecordBase(record);
    JwwAttrBlock block;
    bjwAttrBlock(record, settings, 7, base.lineType, 0, &block);
    std::copy(block.words, block.words + block.length, out);
    const int32_t at = block.length;
    const int32_t room = kJwwFigureWords - at - kPullWords;

    ArcParams arc{};
    arc.cx = (f64(record + 15) + ox) * scale;
    arc.cy = (f64(record + 23) + oy) * scale;
    arc.cz = 0.0;
    arc.r = f64(record + 31) * scale;
    arc.ratio = f64(record + 63);
    // In this record the angles come first (39 and 47), then tilt (55) and ratio (63). The solid
    // records in bjwMakeSolid have ratio and tilt before the angles, so the offsets can't be
    // shared.
    arc.tilt = f64(record + 55);
    arcAngles(f64(record + 39), f64(record + 47), &arc.start, &arc.end);
    // A circle or an ellipse is the whole curve, whatever its angles say.
    if (subKind == 3 || subKind == 4) arc.end = arc.start;

    if (!model() || !heights) {
        int32_t written = 0;
        const int32_t rc = ArcRecord(&arc, out + at, room, &written);
        if (rc != 0) return sayNumber("円弧図形に対するエラー（%d）。", rc), 1;
        return finish(out, at + written, length);
    }

    const LayerPoints hp = layerPoints(heights, layerIndex, kJwwHeightPoints, kJwwHeightValues);
    if (!hp.ok) return sayNumber("円弧図形に対する高さ付与エラー（%d）。", 3), 1;
    bool sphere = false;
    // The sphere list holds indexes into the whole height table, not into hp, so each one is
    // checked for range and for the layer. layerPoints has already limited heights->count, which
    // makes the test against it a valid array bound.
    const int32_t spheres = std::clamp(heights->spheres, 0, kJwwHeightPoints);
    for (int32_t i = 0; i < spheres && !sphere; ++i) {
        const int32_t j = heights->sphere[i];
        if (j < 0 || j >= heights->count) continue;
        sphere = heights->layer[j] == layerIndex && d2(heights->x[j], heights->y[j], arc.cx, arc.cy) <= kMatch2;
    }
    if (sphere) {
        int32_t written = 0;
        const int32_t rc = a8j2sphere(layerIndex, baseHeight, &arc, data(hp.keys), data(hp.pos), data(hp.values),
                                      data(hp.counts), hp.n(), out + at, room, &written);
        if (rc != 0) return sayNumber("円弧図形に対する球体作成エラー（%d）。", rc), 1;
        return finish(out, at + written, length);
    }

    std::vector<double>& work = workBuffer();
    int32_t written = 0, hit = -1;
    const int32_t rc = ArcHeights(layerIndex, baseHeight, &arc, data(hp.keys), data(hp.pos), data(hp.values),
                                  data(hp.counts), hp.n(), &hit, work.data(), kJwwWorkWords, &written);
    if (rc != 0) return sayNumber("円弧図形に対する高さ付与エラー（%d）。", rc), 1;
    *matched = hp.original(hit);
    if (hit < 0) {
        if (!copyIn(work, written, out + at, room)) return sayNumber("円弧図形に対する高さ付与エラー（%d）。", 1), 1;
        return finish(out, at + written, length);
    }
    int32_t expanded = 0;
    if (expand(work.data(), written, out + at, room, &expanded) != 0) return say("側面の線図化エラー。"), 1;
    return finish(out, at + expanded, length);
}

// Always builds 13 words, which is why no length is handed back: 2 push, 3 colour, 2 marker, 4
// point and 2 pull words. The height is baseHeight alone; no height table is consulted.
int32_t bjwMakePoint(int32_t file, const unsigned char* record, double scale, double ox, double oy, double* out,
                     const JwwSettings* settings, double baseHeight)
{
    kv::WorkLevel level("bjwMkPnt");
    JwwAttrBlock block;
    bjwAttrBlock(record, settings, 5, 1, 0, &block);
    out[0] = block.words[0];
    out[1] = block.words[1];
    // Only the colour is taken from the block. The marker's two words stand where the line type's
    // two would be, so the enclosed count of 5 still holds.
    std::copy(block.words + 2, block.words + 5, out + 2);
    out[5] = header(EC::Marker, 1);
    out[6] = floats(0.0f, 1.5f);
    // The marker word mixes types: the integer 1 replaces the low float, while 1.5 stays in the
    // high half.
    const int32_t one = 1;
    std::memcpy(out + 6, &one, 4);
    out[7] = header(EC::Point, 3);
    out[8] = (f64(record + 15) + ox) * scale;
    out[9] = (f64(record + 23) + oy) * scale;
    out[10] = baseHeight;
    int32_t length = 0;
    finish(out, 11, &length);
    // This line type has 20 more bytes in the file. Their content isn't used, but they must be
    // consumed so that the next record is read from the right position.
    if (bjwRecordBase(record).lineType == 100) {
        unsigned char extra[20];
        int32_t got = 0;
        // A point short of its 20 bytes leaves the file out of step.
        if (m_aicrd(file, extra, 20, &got) != 0 || got != 20) return 1;
    }
    return 0;
}

// The sub-kind selects the geometry: 1 to 4 a filled arc shape, 11 to 14 an arc curve, and others
// a shape of four corners that may shrink to a triangle or a segment. Some colours continue in the
// file behind the record, so the file position is part of this converter's work.
int32_t bjwMakeSolid(int32_t file, int32_t subKind, const unsigned char* record, double scale, double, double ox,
                     double oy, double* out, int32_t* length, const JwwSettings* settings, int32_t layerIndex,
                     double baseHeight, const HeightPointTable* heights, int32_t* matched)
{
    kv::WorkLevel level("bjwMkSol");
    *matched = -1;
    *length = 0;
    const JwwRecordBase base = bjwRecordBase(record);
    const int32_t k = bjwColourIndex(base.colour);
    const int32_t recordType = base.lineType;
    // Types above 100 are reduced for the line-type table, 105 becoming 5. recordType keeps the
    // full value because bjwRingKind tests for 105 and 106.
    const int32_t t = recordType > 100 ? recordType - 100 : recordType;
    JwwAttrBlock block;
    bjwAttrBlock(record, settings, k == 10 ? 5 : 7, t, 0, &block);
    std::copy(block.words, block.words + block.length, out);
    const int32_t at = block.length;
    const int32_t room = kJwwFigureWords - at - kPullWords;
    const bool inModel = model() && heights;
    // Stays empty and ok for a sheet, so the filled arc builder below can be called with no points
    // for either target.
    LayerPoints hp;
    if (inModel) {
        hp = layerPoints(heights, layerIndex, kJwwHeightPoints, kJwwHeightValues);
        if (!hp.ok) return sayNumber("ソリッド図形に対する高さ付与エラー（%d）。", 3), 1;
    }
    int32_t written = 0;

    if (subKind >= 1 && subKind <= 4) {
        double arc[9] = {};
        arc[0] = (f64(record + 15) + ox) * scale;
        arc[1] = (f64(record + 23) + oy) * scale;
        arc[3] = f64(record + 31) * scale;
        arc[4] = f64(record + 39);
        arc[5] = f64(record + 47);
        arcAngles(f64(record + 55), f64(record + 63), &arc[6], &arc[7]);
        const double extra = f64(record + 71);
        const int32_t ring = bjwRingKind(recordType, extra);
        if (ring == kJwwRing || ring == kJwwBand) {
            const double w = extra * scale;
            // The smaller radius must be taken before arc[3] is overwritten. With radius 10 and w
            // = 15 this gives 10 and 15; in the reverse order both would become 15. The file may
            // hold the two radii in either order.
            arc[8] = std::min(arc[3], w);
            arc[3] = std::max(arc[3], w);
        }
        const int32_t rc = FilledArcHeights(ring, layerIndex, baseHeight, arc, data(hp.keys), data(hp.pos),
                                            data(hp.values), data(hp.counts), hp.n(), out + at, room, &written);
        if (rc != 0) return sayNumber("円弧図形に対する高さ付与エラー（%d）。", rc), 1;
    } else if (subKind >= 11 && subKind <= 14) {
        ArcParams arc{};
        arc.cx = (f64(record + 15) + ox) * scale;
        arc.cy = (f64(record + 23) + oy) * scale;
        arc.r = f64(record + 31) * scale;
        arc.ratio = f64(record + 39);
        arc.tilt = f64(record + 47);
        arcAngles(f64(record + 55), f64(record + 63), &arc.start, &arc.end);
        if (!inModel) {
            const int32_t rc = ArcRecord(&arc, out + at, room, &written);
            if (rc != 0) return sayNumber("ソリッド円図形エラー（%d）。", rc), 1;
        } else {
            std::vector<double>& work = workBuffer();
            int32_t hit = -1;
            const int32_t rc = ArcHeights(layerIndex, baseHeight, &arc, data(hp.keys), data(hp.pos), data(hp.values),
                                          data(hp.counts), hp.n(), &hit, work.data(), kJwwWorkWords, &written);
            if (rc != 0) return sayNumber("ソリッド円図形（側面）に対する高さ付与エラー（%d）。", rc), 1;
            if (!copyIn(work, written, out + at, room))
                return sayNumber("ソリッド円図形（側面）に対する高さ付与エラー（%d）。", 1), 1;
            *matched = -1;
        }
    } else {
        double c[4][3] = {};
        for (int32_t i = 0; i < 4; ++i) {
            c[i][0] = (f64(record + 15 + 16 * i) + ox) * scale;
            c[i][1] = (f64(record + 23 + 16 * i) + oy) * scale;
        }
        // Exact comparison works because all corners go through the same arithmetic: equal
        // coordinates in the file remain equal here.
        const auto same = [&c](int32_t a, int32_t b) { return c[a][0] == c[b][0] && c[a][1] == c[b][1]; };
        // When the second and third corners coincide the solid is drawn as a segment between the
        // first two; the fourth corner isn't looked at.
        if (same(1, 2)) {
            double segment[7];
            segment[0] = header(EC::Segment, 6);
            putPoint(segment + 1, c[0]);
            putPoint(segment + 4, c[1]);
            if (!inModel) {
                std::copy(segment, segment + 7, out + at);
                written = 7;
            } else {
                std::vector<double>& work = workBuffer();
                int32_t hit = -1, rc = 0;
                {
                    WallFaces faces;
                    rc = a8j2ah(layerIndex, baseHeight, segment, 7, data(hp.keys), data(hp.pos), data(hp.values),
                                data(hp.counts), hp.n(), &hit, work.data(), kJwwWorkWords, &written);
                }
                if (rc != 0) return sayNumber("ソリッド線図形に対する高さ付与エラー（%d）。", rc), 1;
                if (!copyIn(work, written, out + at, room))
                    return sayNumber("ソリッド線図形に対する高さ付与エラー（%d）。", 1), 1;
                *matched = hp.original(hit);
            }
        } else {
            // A fourth corner repeating the first or the third adds no edge, so A, B, C, C becomes
            // the triangle A, B, C.
            const int32_t n = same(0, 3) || same(2, 3) ? 3 : 4;
            double points[12];
            for (int32_t i = 0; i < n; ++i) putPoint(points + 3 * i, c[i]);
            double area[3] = {};
            if (m_a6par3(points, n, area) != 0) return say("面積算出エラー。"), 1;
            // A negative z component means the corners run clockwise seen from above. Their order
            // is reversed to agree with the normal (0, 0, 1) written below: four corners swap 0
            // with 3 and 1 with 2, while a triangle swaps 0 with 2 and keeps its middle one.
            if (area[2] < 0) {
                for (int32_t i = 0; i < n / 2; ++i)
                    for (int32_t j = 0; j < 3; ++j) std::swap(points[3 * i + j], points[3 * (n - 1 - i) + j]);
            }
            double face[18];
            // The count covers the pair word, the coordinates and the normal. Four corners give
            // 16, or 17 words with the header; three give 13 and 14. Both fit the 18 words of
            // face.
            face[0] = header(EC::Face, 3 * n + 4);
            face[1] = pair(8, 3 * n);
            std::copy(points, points + 3 * n, face + 2);
            face[2 + 3 * n] = 0.0;
            face[3 + 3 * n] = 0.0;
            face[4 + 3 * n] = 1.0;
            const int32_t words = 3 * n + 5;
            if (!inModel) {
                std::copy(face, face + words, out + at);
                written = words;
            } else {
                const int32_t rc = SolidFaceHeights(layerIndex, baseHeight, face, words, data(hp.keys), data(hp.pos),
                                                    data(hp.values), data(hp.counts), hp.n(), out + at, room, &written);
                if (rc != 0) return sayNumber("ソリッド図形に対する高さ付与エラー（%d）。", rc), 1;
            }
        }
    }

    finish(out, at + written, length);
    // Colour index 10 carries its own colour in 4 bytes behind the record. All 4 are read to keep
    // the file in step, and the first three replace the channels in words 3 and 4, which are at
    // the same place in both block lengths.
    if (k == 10) {
        unsigned char rgb[4];
        int32_t got = 0;
        if (m_aicrd(file, rgb, 4, &got) != 0 || got != 4) return 1;
        out[3] = floats(0.0f, rgb[0] / 255.0f);
        out[4] = floats(rgb[1] / 255.0f, rgb[2] / 255.0f);
    }
    return 0;
}

// The frame is origin, axes, then axis scales: 8 values for a sheet, 15 for the model with z = 0,
// a vertical third axis and z scale 1. Drawing scale and offset act on the origin only; sx and sy
// are passed on as stored. An angle of π/2 gives the x axis (0, 1) and the y axis (-1, 0).
int32_t bjwBlockFrame(const unsigned char* record, double scale, double, double ox, double oy, JwwBlockFrame* frame)
{
    const double x = (f64(record + 15) + ox) * scale, y = (f64(record + 23) + oy) * scale;
    const double sx = f64(record + 31), sy = f64(record + 39), a = f64(record + 47);
    const double c = std::cos(a), s = std::sin(a);
    if (!model()) {
        const double v[8] = {x, y, c, s, -s, c, sx, sy};
        std::copy(v, v + 8, frame->values);
        frame->count = 8;
    } else {
        const double v[15] = {x, y, 0, c, s, 0, -s, c, 0, 0, 0, 1, sx, sy, 1.0};
        std::copy(v, v + 15, frame->values);
        frame->count = 15;
    }
    return 0;
}

}  // extern "C"
