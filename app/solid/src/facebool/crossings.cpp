// Crossing lines of the sloped and vertical faces of a figure, less what
// upward faces above them hide, as a plan of ridges, valleys and wall joints.
//
// Invariants
//  - Expansion options 6 and 7 are zero for the expansion and put back as
//    found on every exit.
//  - The drawing projection is set to parallel and left so: the section
//    routine reads it, and so do the callers that come after.
//  - Pairs that both face down, both face up within 45 degrees, or lie in
//    parallel planes give no line; coplanar faces have none either.
//  - A crossing line is never hidden by the two faces it lies in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa6/plane.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "solid/facebool.h"
#include "solid/occlusion.h"
#include "solid/solidtables.h"

namespace kv::solid {
namespace {

constexpr double kUpwardPairLimit = 0.7853981633974483;  // 45 degrees
constexpr int32_t kSegmentWords = 7;

struct Face {
    const double* record;
    double* box;
    double plane[6];
    double frame[12];
};

struct Piece {
    double p[6];
    size_t a, b;  // the faces it lies in
};

bool boxesMeet(const double* a, const double* b, double margin)
{
    for (int k = 0; k < 3; ++k)
        if (a[k] > b[k + 3] + margin || b[k] > a[k + 3] + margin) return false;
    return true;
}

// No line for the pair: both down, both up and close in slope, or planes
// that do not cut (parallel apart, or one plane).
bool pairSkipped(const Face& f, const Face& g, double* line)
{
    const double* nf = f.plane + 3;
    const double* ng = g.plane + 3;
    if (nf[2] < 0 && ng[2] < 0) return true;
    if (nf[2] > 0 && ng[2] > 0) {
        double angle = 0;
        StatusKeeper keep;
        if (m_a6vagl(3, nf, ng, &angle) == 0 && angle < kUpwardPairLimit) return true;
    }
    int32_t flag = 0;
    m_a6pcpp(f.plane, g.plane, line, &flag);
    return flag != 2;
}

// The pieces of the line inside both faces, through the solid Booleans.
int32_t lineInFaces(const double* line, Face& f, Face& g, std::vector<double>& pieces)
{
    std::vector<double> out(6 * 32);
    for (;;) {
        int32_t doubles = 0;
        const int32_t st = services().avpcll(line, f.record, f.frame, g.record, g.frame, out.data(),
                                             static_cast<int32_t>(out.size()), &doubles);
        if (st == 1 && out.size() < (size_t{1} << 24)) {
            out.resize(out.size() * 2);
            continue;
        }
        if (st != 0) return st;
        doubles = std::clamp(doubles, 0, static_cast<int32_t>(out.size())) / 6 * 6;
        pieces.assign(out.begin(), out.begin() + doubles);
        return 0;
    }
}

// The visible part of one piece under the upward faces above it, as a stream
// of segments and polylines.
int32_t visibleParts(const Piece& piece, std::vector<Face>& faces, double eps, std::vector<double>& stream)
{
    stream.assign(kSegmentWords, 0);
    stream[0] = header(5, 6);
    std::copy(piece.p, piece.p + 6, stream.begin() + 1);
    double box[6];
    for (int k = 0; k < 3; ++k) {
        box[k] = std::min(piece.p[k], piece.p[k + 3]);
        box[k + 3] = std::max(piece.p[k], piece.p[k + 3]);
    }
    std::vector<double> out;
    for (size_t i = 0; i < faces.size() && !stream.empty(); ++i) {
        const Face& g = faces[i];
        if (i == piece.a || i == piece.b || !(g.plane[5] > 0)) continue;
        if (g.box[0] > box[3] + eps || box[0] > g.box[3] + eps || g.box[1] > box[4] + eps || box[1] > g.box[4] + eps ||
            g.box[5] < box[2] - eps)
            continue;  // not over the piece
        out.resize(stream.size() * 4 + 64);
        for (;;) {
            int32_t written = 0, changed = 0, hidden = 0;
            const int32_t st = a8zc3zx(stream.data(), static_cast<int32_t>(stream.size()), nullptr, g.record, g.box,
                                       g.plane, out.data(), static_cast<int32_t>(out.size()), &written, &changed,
                                       &hidden);
            if (st == 1 && out.size() < (size_t{1} << 24)) {
                out.resize(out.size() * 2);
                continue;
            }
            if (st != 0) return st;
            if (changed) stream.assign(out.begin(), out.begin() + std::clamp(written, 0, int32_t(out.size())));
            break;
        }
    }
    return 0;
}

// The segments and polylines of a stream written as segment records.
int32_t writeSegments(const std::vector<double>& stream, double* out, int32_t capacity, int64_t& w)
{
    const auto put = [&](const double* a, const double* b) {
        if (w + kSegmentWords > capacity) return false;
        out[w] = header(5, 6);
        std::memcpy(out + w + 1, a, 3 * sizeof(double));
        std::memcpy(out + w + 4, b, 3 * sizeof(double));
        w += kSegmentWords;
        return true;
    };
    const int64_t n = static_cast<int64_t>(stream.size());
    for (int64_t pos = 0; pos < n;) {
        if (!fits(stream.data(), n, pos)) return kv::fail(2);
        const double* h = stream.data() + pos;
        const int32_t code = codeAt(h), count = countAt(h);
        if (code == 5 || code == 6 || code == 8)
            for (int32_t k = 0; k + 6 <= count; k += 3)
                if (!put(h + 1 + k, h + 4 + k)) return kv::fail(1);
        pos += recordWords(h);
    }
    return 0;
}

int32_t crossings(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    a8SetHiddenViewState(1, a8GetHiddenViewState().distance);
    IntOptionScope opt6(6, 0), opt7(7, 0);
    GrowingBuffer expansion;
    int32_t expanded = 0;
    if (const int32_t st = expandForFaces(stream, words, expansion, expanded); st != 0) return st;

    std::vector<const double*> records;
    if (const int32_t st = forEachRecord(
            expansion.data(), expanded, [](int32_t code) { return code == 35 || code == 38 || code == 39; },
            [&](const double* h) {
                if (codeAt(h) != 25 && codeAt(h) != 26) return 0;
                if (countAt(h) < 1 || !saneCoordinates(h + 2, countAt(h) - 1)) return kv::fail(2);
                records.push_back(h);
                return 0;
            });
        st != 0)
        return st;
    const int32_t n = static_cast<int32_t>(records.size());
    double* boxes = nullptr;
    double** boxTable = nullptr;
    if (takeDoubles(6 * int64_t(n) + 1, &boxes) || takeAddresses(int64_t(n) + 1, &boxTable)) return kv::fail(10);
    a8ElemBoxes(records.data(), n, boxes, boxTable);
    std::vector<Face> faces(size_t(n), Face{});
    for (int32_t i = 0; i < n; ++i) {
        faces[size_t(i)].record = records[size_t(i)];
        faces[size_t(i)].box = boxTable[i];
        StatusKeeper keep;
        if (a8RecNormal(records[size_t(i)], faces[size_t(i)].plane) != 0) return kv::fail(5);
    }
    const double eps = kernelEps();
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.box[0] < b.box[0]; });

    std::vector<Piece> pieces;
    std::vector<double> found;
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j) {
            if (faces[j].box[0] - eps > faces[i].box[3] + eps) break;  // sorted: no later box reaches back
            if (!boxesMeet(faces[i].box, faces[j].box, eps)) continue;
            double line[6];
            if (pairSkipped(faces[i], faces[j], line)) continue;
            if (const int32_t st = lineInFaces(line, faces[i], faces[j], found); st != 0) return kv::fail(st);
            for (size_t k = 0; k + 6 <= found.size(); k += 6) {
                Piece p{{}, i, j};
                std::copy(found.begin() + long(k), found.begin() + long(k) + 6, p.p);
                pieces.push_back(p);
            }
        }

    int64_t w = 0;
    std::vector<double> visible;
    for (const Piece& p : pieces) {
        if (const int32_t st = visibleParts(p, faces, eps, visible); st != 0) return kv::fail(st);
        if (const int32_t st = writeSegments(visible, out, capacity, w); st != 0) return st;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT int32_t a8gtl3(const double* stream, int32_t words, double* out, int32_t capacity,
                                    int32_t* written)
{
    kv::WorkLevel level("a8gtl3");
    *written = 0;
    return kv::solid::crossings(stream, words, out, capacity, written);
}
