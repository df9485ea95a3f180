// What the sweep, revolution, sphere and move-rotate generators share:
// the parts of an element read inside its own count, shapes turned into
// outline streams in arrays that grow on 1, and the texture rule.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/paths.h"
#include "graphics/render.h"
#include "graphics/sweepcore.h"
#include "solidgen.h"

namespace kv::solidgen {

// Doubles the work stack can hold: a grid beyond it has no room anywhere.
constexpr int64_t kStackDoubles = 20480000;
constexpr int32_t kPathStep = 100000;

// The words (header included) of the element that starts at word at of e,
// or 0 when it does not lie inside e's own count.
inline int32_t partWords(const double* e, int64_t at)
{
    const int64_t count = countOf(e);
    if (at < 1 || at > count) return 0;
    const int64_t n = int64_t{countOf(e + at)} + 1;
    if (countOf(e + at) < 0 || at + n - 1 > count) return 0;
    return static_cast<int32_t>(n);
}

// The records of a stream, walked by their headers.
inline int32_t recordCount(const double* s, int32_t words)
{
    int32_t n = 0;
    for (int64_t p = 0; p < words; p += int64_t{std::max(countOf(s + p), 0)} + 1) ++n;
    return n;
}

// The outline stream of a shape in buf (grown by 100000 doubles while the
// conversion answers 1); *words written.
inline int32_t shapeToPath(const double* shape, WorkArray& buf, int32_t* words)
{
    *words = 0;
    if (buf.take(kPathStep)) return 10;
    for (;;) {
        const int32_t s = agShapeToPath(shape, buf.data(), static_cast<int32_t>(buf.size()), words);
        if (s != 1) return s;
        if (buf.size() + kPathStep > size_t(kStackDoubles)) return 10;
        // What the short run wrote is of no use: the larger buffer is taken
        // fresh, its words left for the run to write, so that a shape the
        // stack can never hold costs no more than the words it did write.
        const size_t larger = std::min(2 * buf.size(), size_t(kStackDoubles));
        if (buf.takeRaw(0) || buf.takeRaw(larger)) return 10;
    }
}

// Texture coordinates are made for option 26 while texturing is active:
// the engine's texture-on flag, or in drawing mode a selected texture.
inline bool texturing()
{
    if (opt(26) == 0) return false;
    if (directDraw() == 0) return TextureMapState.on != 0;
    if (directDraw() < 0) return false;
    int32_t on = 0, number = 0;
    RendererTextureState(&on, &number);
    return number != 0;
}

// A text profile (44, 47) carries its plane's normal at word 11 + n, n the
// high half of its first payload word; false when that lies outside it.
inline bool textNormal(const double* text, double* normal)
{
    const int32_t c = code32(text);
    if (c != 44 && c != 47) return false;
    const int64_t count = countOf(text);
    if (count < 1) return false;
    const int64_t at = 11 + int64_t{highInt(text + 1)};
    if (at < 1 || at + 2 > count) return false;
    std::copy_n(text + at, 3, normal);
    return true;
}
inline bool isText(const double* e) { return code32(e) == 44 || code32(e) == 47; }

inline void sub3(const double* a, const double* b, double* c)
{
    c[0] = a[0] - b[0];
    c[1] = a[1] - b[1];
    c[2] = a[2] - b[2];
}
inline void unit3(double* v)
{
    const double l = std::sqrt(dot3(v, v));
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

// Points (and tangents) of a stream with their piece table.
struct PointList {
    WorkArray points, tangents;
    std::vector<int32_t> sizes, kinds;
    int32_t used = 0, pieces = 0;
};

// The profile's points, tangents when wanted; the arrays grow on 1. 0; 6
// no points; 10 no room; failed when the points cannot be made.
inline int32_t profilePoints(const double* profile, int32_t words, bool tangents, PointList& p, int32_t failed)
{
    const int32_t n = recordCount(profile, words) + 100;
    p.sizes.assign(size_t(n), 0);
    p.kinds.assign(size_t(n), 0);
    size_t size = words > kPathStep ? size_t(words) + kPathStep : size_t(kPathStep);
    for (;;) {
        if (p.points.take(size) || (tangents && p.tangents.take(size))) return 10;
        const int32_t s =
            agPathToPoints(profile, words, p.points.data(), tangents ? p.tangents.data() : nullptr,
                           static_cast<int32_t>(size), &p.used, p.sizes.data(), p.kinds.data(), n, &p.pieces);
        if (s == 0) return p.used > 0 ? 0 : 6;
        if (s != 1) return failed;
        size += tangents ? kPathStep / 2 : kPathStep;
        if (int64_t(size) > kStackDoubles) return 10;
    }
}

// Reverses a point list with its tangents (negated) and its piece table.
void reversePoints(double* points, double* tangents, int32_t doubles, int32_t* sizes, int32_t* kinds,
                   int32_t pieces);

// Caps of a swept or revolved solid written by the shape-list dispatcher:
// start, end (each an element of its own), the side s (> 0: the end
// faces forward), whether the side surface had texture pairs. Writes at
// out (*used words so far of room), following the rules every sweep keeps.
struct CapJob {
    const double* start;
    int32_t startWords;
    double* end;
    int32_t endWords;
    double s;
    bool textured;
    int32_t entryDirect;
    int32_t entry26;
};
int32_t writeCaps(const CapJob& job, double* out, int32_t room, int32_t* used);

}  // namespace kv::solidgen
