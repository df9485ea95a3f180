// User-library commands of the end-to-end shape-edit tests: segments filed,
// the cell's figures selected, the corner join's step, and the length,
// points and number of figures, through the program's own exported
// routines. Figures are named by their
// place in the current model cell's entry chain (1 the first).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "edit/editcmd.h"
#include "edit/selection.h"
#include "db/locate.h"
#include "kvtest/segmentgrid.h"
#include "hlwa4/relation.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shape/curve.h"
#include "shape/edits.h"
#include "shell/undo.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The figure at place n (1-based) of the current model cell, 0 when none.
int32_t figureAt(int32_t n)
{
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    if (cell == 0 || n < 1) return 0;
    int32_t ids[100], got = 0, cursor = 0, seen = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &got, &cursor);
        for (int32_t i = 0; i < got; ++i) {
            int32_t figure[2] = {}, k = 0, c = 0;
            m_a4sf(ids[i], 5, figure, 2, &k, &c);
            if (k > 0 && ++seen == n) return figure[0];
        }
    } while (cursor != 0 && got > 0);
    return 0;
}

bool readStream(int32_t figure, std::vector<double>& stream)
{
    stream.assign(300000, 0.0);
    int32_t n = 0, cursor = 0;
    if (figure == 0 || a7ReadFigure(figure, stream.data(), 300000, &n, &cursor) != 0 || cursor != 0) return false;
    stream.resize(static_cast<size_t>(n));
    return true;
}

int32_t kindOf(const double* h)
{
    int32_t code = 0;
    std::memcpy(&code, h, 4);
    code &= 0xffff;
    return code > 10000 ? code - 10000 : code;
}
int32_t dimOf(const double* h)
{
    int32_t code = 0;
    std::memcpy(&code, h, 4);
    return (code & 0xffff) > 10000 ? 2 : 3;
}
int32_t countOf(const double* h)
{
    int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const char*>(h) + 4, 4);
    return count;
}

// The end point of an open curve (the last member's for a composite).
bool endPoint(const double* curve, double* end)
{
    const double* el = curve;
    if (kindOf(curve) == 22) {
        const int32_t words = countOf(curve) + 1;
        for (int32_t pos = 1; pos < words; pos += countOf(curve + pos) + 1) el = curve + pos;
    }
    const int32_t d = dimOf(el), k = kindOf(el), count = countOf(el);
    const double* at = nullptr;
    if (k == 5 || k == 6 || k == 16) at = el + 1 + count - d;
    else if (k == 11 || k == 13) at = el + 1 + d;
    else return false;
    end[2] = 0;
    for (int32_t i = 0; i < d; ++i) end[i] = at[i];
    return true;
}

}  // namespace

// FIGURES count: the figures of the current model cell.
EXPORT int kvfigures(int* count)
{
    *count = 0;
    while (figureAt(*count + 1) != 0) ++*count;
    return 0;
}

// LENGTH place, length: the length of the place's figure's curve from its
// start to its end point (whole model units; a closed curve gives 1).
EXPORT int kvlength(int* place, int* length)
{
    *length = 0;
    std::vector<double> s;
    if (!readStream(figureAt(*place), s)) return 1;
    int32_t main = 0, lead = 0, curve = 0;
    a7LocateMainElements(s.data(), static_cast<int32_t>(s.size()), 0, &main, &lead, &curve);
    if (curve < 1) return 1;
    const double* c = s.data() + curve - 1;
    double end[3] = {};
    if (!endPoint(c, end)) return 1;
    int32_t element = 0, vertex = 0, kind = 0;
    double point[3] = {}, measure = 0, l = 0;
    b0CurveNearestPoint(c, end, &element, &vertex, point, &measure, &kind);
    const int32_t r = b0gsll(c, vertex - 1, point, &l);
    *length = static_cast<int>(l + 0.5);
    return r;
}

namespace {

// The points of a figure's first curve or face polygon (3 doubles each).
std::vector<double> pointsOf(const std::vector<double>& s)
{
    std::vector<double> out;
    int32_t main = 0, lead = 0, curve = 0;
    a7LocateMainElements(s.data(), static_cast<int32_t>(s.size()), 0, &main, &lead, &curve);
    const double* el = nullptr;
    if (curve > 0) el = s.data() + curve - 1;
    else if (main > 0) el = s.data() + main - 1;
    if (!el) return out;
    int32_t k = kindOf(el);
    // A face's polygon is its first member.
    if ((k == 25 || k == 26) && countOf(el) > 0) {
        el += 1;
        k = kindOf(el);
    }
    if (k == 22 || k == 23) el += 1, k = kindOf(el);
    const int32_t d = dimOf(el), count = countOf(el);
    const int32_t stride = k == 14 ? d + 2 : d;
    int32_t points = count / stride;
    if (k == 11 || k == 13) points = 2;
    if (k == 16) {
        el += 2;
        points = (count - 2) / d;
    }
    for (int32_t i = 0; i < points; ++i) {
        for (int32_t c = 0; c < d; ++c) out.push_back(el[1 + i * stride + c]);
        if (d == 2) out.push_back(0);
    }
    return out;
}

int rounded(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

// FIGINFO place, index, count, x, y, z: the number of points of the place's
// figure's curve (its first member for a composite, the polygon of a face)
// and the index-th point (1-based; whole model units).
EXPORT int kvfigInfo(int* place, int* index, int* count, int* x, int* y, int* z)
{
    *count = *x = *y = *z = 0;
    std::vector<double> s;
    if (!readStream(figureAt(*place), s)) return 1;
    const std::vector<double> p = pointsOf(s);
    *count = static_cast<int>(p.size() / 3);
    if (*index < 1 || *index > *count) return 1;
    const double* q = p.data() + 3 * (*index - 1);
    *x = rounded(q[0]);
    *y = rounded(q[1]);
    *z = rounded(q[2]);
    return 0;
}

namespace {

// The position of word index of the stream's main element as FIGINFO finds
// it (its curve, else its main element, else the first element after the
// attributes); -1 when there is none or the word lies outside it.
int32_t mainWordAt(const std::vector<double>& s, int32_t index)
{
    int32_t main = 0, lead = 0, curve = 0;
    a7LocateMainElements(s.data(), static_cast<int32_t>(s.size()), 0, &main, &lead, &curve);
    int32_t at = curve > 0 ? curve - 1 : main > 0 ? main - 1 : -1;
    if (at < 0) {
        int32_t first = 0, size = 0;
        a7FirstGeometric(s.data(), static_cast<int32_t>(s.size()), &first, &size);
        if (size > 0) at = first;
    }
    if (at < 0 || index < 0 || index > countOf(s.data() + at) || static_cast<size_t>(at + index) >= s.size()) return -1;
    return at;
}

}  // namespace

// FIGWORD place, index, value: word index of the place's figure's main
// element as FIGINFO finds it (its curve, else its main element, else for a
// figure of neither, a dimension, its first element after the attributes),
// rounded to a whole number; index 0 is the header, whose code is given.
EXPORT int kvfigWord(int* place, int* index, int* value)
{
    *value = 0;
    std::vector<double> s;
    if (!readStream(figureAt(*place), s)) return 1;
    const int32_t at = mainWordAt(s, *index);
    if (at < 0) return 1;
    if (*index == 0) {
        std::memcpy(value, s.data() + at, 4);
        return 0;
    }
    *value = rounded(s[static_cast<size_t>(at + *index)]);
    return 0;
}

// FIGWIDTH place, width: the line width of the place's figure (its first
// line-width element, code 76) in hundredths of a millimetre; -1 without one.
EXPORT int kvfigWidth(int* place, int* width)
{
    *width = -1;
    std::vector<double> s;
    if (!readStream(figureAt(*place), s)) return 1;
    for (size_t at = 0; at < s.size(); at += 1 + static_cast<size_t>(std::max(countOf(s.data() + at), 0))) {
        int32_t code = 0;
        std::memcpy(&code, s.data() + at, 4);
        if (code != 76 || countOf(s.data() + at) < 1 || at + 1 >= s.size()) continue;
        float mm = 0;
        std::memcpy(&mm, s.data() + at + 1, sizeof mm);
        *width = static_cast<int>(mm * 100 + 0.5f);
        return 0;
    }
    return 0;
}

// FIGHEAD place, index, code, count: the two 32-bit halves (low in code,
// high in count) of word index of the place's figure's main element as
// FIGWORD finds it: a header's code and count, or a word of packed fields.
EXPORT int kvfigHead(int* place, int* index, int* code, int* count)
{
    *code = *count = 0;
    std::vector<double> s;
    if (!readStream(figureAt(*place), s)) return 1;
    const int32_t at = mainWordAt(s, *index);
    if (at < 0) return 1;
    const double* w = s.data() + at + *index;
    std::memcpy(code, w, 4);
    std::memcpy(count, reinterpret_cast<const char*>(w) + 4, 4);
    return 0;
}

// SEGPUT x1, y1, x2, y2: a 3D segment (z 0) filed in the current cell.
EXPORT int kvsegPut(int* x1, int* y1, int* x2, int* y2)
{
    double stream[7] = {};
    const int32_t header[2] = {5, 6};
    std::memcpy(&stream[0], header, 8);
    stream[1] = *x1;
    stream[2] = *y1;
    stream[4] = *x2;
    stream[5] = *y2;
    int32_t figure = 0;
    return b0AddCurCellFigure(stream, 7, &figure);
}

// GRIDSEGS n: the n segments of the segment grid (kvtest/segmentgrid.h)
// filed in the current cell, 3D at z 0.
EXPORT int kvgridSegs(int* n)
{
    for (const kvtest::GridSegment& s : kvtest::segmentGrid(*n).segments) {
        double stream[7] = {};
        const int32_t header[2] = {5, 6};
        std::memcpy(&stream[0], header, 8);
        std::memcpy(&stream[1], s.a.data(), 3 * sizeof(double));
        std::memcpy(&stream[4], s.b.data(), 3 * sizeof(double));
        int32_t figure = 0;
        if (const int32_t r = b0AddCurCellFigure(stream, 7, &figure); r != 0) return r;
    }
    return 0;
}

// FACEPUT x1, y1, x2, y2: a rectangular face filed in the current cell,
// corners in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2): on a sheet a
// 2D face (its closed outline), elsewhere a face at z 0 with its normal
// (0, 0, 1).
EXPORT int kvfacePut(int* x1, int* y1, int* x2, int* y2)
{
    const double xy[4][2] = {
        {double(*x1), double(*y1)}, {double(*x2), double(*y1)}, {double(*x2), double(*y2)}, {double(*x1), double(*y2)}};
    int32_t figure = 0;
    if (CurDocKind == 1) {
        double stream[10] = {};
        const int32_t header[2] = {10026, 9}, points[2] = {10008, 8};
        std::memcpy(&stream[0], header, 8);
        std::memcpy(&stream[1], points, 8);
        for (int i = 0; i < 4; ++i) {
            stream[2 + 2 * i] = xy[i][0];
            stream[3 + 2 * i] = xy[i][1];
        }
        return b0AddCurCellFigure(stream, 10, &figure);
    }
    double stream[17] = {};
    const int32_t header[2] = {25, 16}, points[2] = {8, 12};
    std::memcpy(&stream[0], header, 8);
    std::memcpy(&stream[1], points, 8);
    for (int i = 0; i < 4; ++i) {
        stream[2 + 3 * i] = xy[i][0];
        stream[3 + 3 * i] = xy[i][1];
    }
    stream[16] = 1.0;
    return b0AddCurCellFigure(stream, 17, &figure);
}

// SELALL count: every figure of the current model cell selected in the
// edit command, as its picks would select them.
EXPORT int kvselAll(int* count)
{
    *count = 0;
    int32_t figure = 0;
    while ((figure = figureAt(*count + 1)) != 0 && *count < kEditSelectionRoom)
        EditSelection.numbers[(*count)++] = figure;
    EditSelection.count = *count;
    b0SelAddKeys(EditSelection.numbers, *count);
    return 0;
}

// CORNER place1, x1, y1, place2, x2, y2, status: the corner join's step
// for two figures picked at the points: each trimmed to the other's
// segment, one undo step "角合わせ".
namespace {
int corner(int* place1, int* x1, int* y1, int* place2, int* x2, int* y2)
{
    const int32_t a = figureAt(*place1), b = figureAt(*place2);
    std::vector<double> sa, sb;
    if (!readStream(a, sa) || !readStream(b, sb)) return 1;
    const std::vector<double> pa = pointsOf(sa), pb = pointsOf(sb);
    if (pa.size() < 6 || pb.size() < 6) return 1;
    const double pick1[3] = {double(*x1), double(*y1), 0}, pick2[3] = {double(*x2), double(*y2), 0};
    int32_t r = undo_begin("角合わせ");
    if (r != 0) return r;
    r = B0TRMX(1, 1, -1, pb.data(), pick1, 1, &a, 1);
    if (r == 0) r = B0TRMX(1, 1, -1, pa.data(), pick2, 1, &b, 1);
    if (r != 0) {
        undo_abort();
        return r;
    }
    return undo_end("角合わせ");
}
}  // namespace

EXPORT int kvcorner(int* place1, int* x1, int* y1, int* place2, int* x2, int* y2, int* status)
{
    *status = corner(place1, x1, y1, place2, x2, y2);
    return *status;
}

// LASTWORD place, value: the last word of the place's figure's main
// element (the height of a wall along a path), in whole model units.
EXPORT int kvlastWord(int* place, int* value)
{
    *value = 0;
    std::vector<double> s;
    if (!readStream(figureAt(*place), s)) return 1;
    int32_t main = 0, lead = 0, curve = 0;
    a7LocateMainElements(s.data(), static_cast<int32_t>(s.size()), 0, &main, &lead, &curve);
    if (main < 1) return 1;
    const double* m = s.data() + main - 1;
    const int32_t count = countOf(m);
    if (count < 1 || int64_t{main} - 1 + count >= static_cast<int64_t>(s.size())) return 1;
    *value = rounded(m[count]);
    return 0;
}
