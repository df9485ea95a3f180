// The face fold: a face divided along a line, the pieces on one side tilted
// about it and stretched as the face slope does, and every piece filed as
// a figure of its own under a copy of the face's entry.
//
// Invariants
//  - A fold makes all its pieces or none: a piece that cannot be written
//    or filed fails the fold (the caller aborts its undo step), and no
//    piece is tried twice.
//  - The source figure is reported deleted once, however many pieces it
//    gave.
//  - The record-copy flags are put back on every way out.
#include <algorithm>
#include <cmath>
#include <vector>

#include "db/figurewrite.h"
#include "db/stream.h"
#include "edits_internal.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/cut.h"
#include "shape/faceslope.h"
#include "solid/facebool.h"
#include "solid/measure.h"
#include "tilt_internal.h"

namespace kv::shape::tilt {
namespace {

using kv::db::EC;

// Room in words for the divided pieces, and the same again for either side sorted from them, so
// one division holds three areas of this size at once.
constexpr int32_t kPieceArea = 300000;
// The most attribute words a face may carry here: b0FaceOfFigure gives 5 beyond this, divide turns
// that into 1, and B0MOC1 then passes the figure over.
constexpr int32_t kAttrWords = 100;
constexpr double kPi = 3.14159265358979323846;

double dist(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The face as points only (format 8) with its normal, as the division
// takes it.
std::vector<double> plainFace(const double* face, int64_t words)
{
    // An empty result means the face has no usable layout or plane. facePlane gives a unit normal
    // even for a face that stores none, so the output always ends in one.
    FaceLayout f;
    double origin[3], normal[3];
    if (!faceLayout(face, words, f) || facePlane(face, words, origin, normal) != 0) return {};
    std::vector<double> out;
    const int32_t values = 3 * f.vertices;
    // The outer count takes in the inner header, the points and the normal: 4 vertices give values
    // = 12 and an outer count of 16, which makes 17 words with the face header itself.
    out.push_back(kv::db::makeHeader(EC::Face, values + 4));
    out.push_back(kv::db::makeHeader(EC::ClosedPolyline, values));
    for (int32_t v = 0; v < f.vertices; ++v) {
        // The step is the source stride but the copy is three words, so the vector part of
        // six-word vertices is dropped.
        const double* p = face + f.first + int64_t{v} * f.stride;
        out.insert(out.end(), p, p + 3);
    }
    out.insert(out.end(), normal, normal + 3);
    return out;
}

// The face of the stream divided by the fold line and sorted to its sides.
// 0; 1 the stream has no usable face or the division fails.
struct Division {
    std::vector<double> a, b;
    std::vector<double> attrs;
    int32_t stride = 3;
};
// Finds the single face, reduces it to points, cuts it and sorts the pieces. Use d only after a 0:
// a failure can leave the attributes or the side areas filled in part or at their full working
// size.
int32_t divide(const std::vector<double>& stream, const double* line, Division& d)
{
    int32_t at = 0, n = 0, attrWords = 0;
    d.attrs.assign(kAttrWords, 0);
    if (b0FaceOfFigure(stream.data(), static_cast<int32_t>(stream.size()), &at, &n, d.attrs.data(), kAttrWords,
                       &attrWords) != 0)
        return 1;
    // Cut to the words really copied, because B0MOC1 writes the whole vector out and takes an
    // empty one to mean that no bracket is needed.
    d.attrs.resize(static_cast<size_t>(attrWords));
    const std::vector<double> face = plainFace(stream.data() + at, n);
    if (face.empty()) return 1;
    std::vector<double> pieces(kPieceArea);
    int32_t written = 0;
    if (a8ldv4(face.data(), line, 7, pieces.data(), kPieceArea, &written) != 0 || written < 1 ||
        written > kPieceArea)
        return 1;
    d.a.assign(kPieceArea, 0);
    d.b.assign(kPieceArea, 0);
    int32_t wa = 0, wb = 0;
    if (b0FoldSides(pieces.data(), written, line, d.a.data(), kPieceArea, &wa, d.b.data(), kPieceArea, &wb) != 0)
        return 1;
    d.a.resize(static_cast<size_t>(wa));
    d.b.resize(static_cast<size_t>(wb));
    return 0;
}

// The face elements of a side's stream (brackets passed over), as offsets.
std::vector<std::pair<int64_t, int64_t>> facesOf(const std::vector<double>& side)
{
    // A pair is the offset and the word count, header included. The offsets hold while a face is
    // changed in place, as tiltFace does, but not once the side is resized.
    std::vector<std::pair<int64_t, int64_t>> out;
    const int64_t end = static_cast<int64_t>(side.size());
    for (int64_t pos = 0; pos < end;) {
        if (!kv::db::elementFits(side.data(), end, pos)) break;
        const int64_t n = kv::db::elementWords(side.data() + pos);
        const int32_t code = kv::db::headerCode16(side.data() + pos);
        if (code == EC::Face || code == EC::FaceNoNormal) out.emplace_back(pos, n);
        pos += n;
    }
    return out;
}

}  // namespace

// Tries an axis without writing anything: 1 for an axis off the face plane, one too short or a
// failed division, 2 when a side stays without a face. The dialogue also calls it on mouse moves
// over a guide line, so a trial division can run for a mere move.
int32_t foldCandidate(const std::vector<double>& stream, const double* axis, double* projected)
{
    const double e = kv::shape::edits::eps();
    if (b0FaceAxisProject(stream.data(), static_cast<int32_t>(stream.size()), axis, projected) != 0) return 1;
    if (dist(axis, projected) > e || dist(axis + 3, projected + 3) > e) return 1;
    if (dist(projected, projected + 3) <= e) return 1;
    // The division gets the extended line, so a short axis inside the face still cuts it from edge
    // to edge.
    double line[7];
    foldLine(projected, line);
    Division d;
    if (divide(stream, line, d) != 0) return 1;
    if (facesOf(d.a).empty() || facesOf(d.b).empty()) return 2;
    return 0;
}

}  // namespace kv::shape::tilt

extern "C" {

int32_t b0FoldSides(const double* pieces, int32_t words, const double* line, double* sideA, int32_t capacityA,
                    int32_t* wordsA, double* sideB, int32_t capacityB, int32_t* wordsB)
{
    using kv::db::EC;
    *wordsA = *wordsB = 0;
    // A piece is sorted by its centroid: the part of its offset that runs along the line is taken
    // off, and the line direction crossed with the rest gives the sign. With the line along +x
    // from the origin and a centroid at (5, 3, 0), t is 5, w becomes (0, 1, 0) and the cross
    // product (0, 0, 1), so the piece goes to side A. Turning the line round swaps the sides.
    const double e = kv::shape::edits::eps();
    const double* p0 = line + 1;
    const double d[3] = {line[4] - line[1], line[5] - line[2], line[6] - line[3]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len <= 0) return kv::fail(2);
    const double u[3] = {d[0] / len, d[1] / len, d[2] / len};
    const int64_t end = words;
    for (int64_t pos = 0; pos < end;) {
        if (!kv::db::elementFits(pieces, end, pos)) break;
        int64_t start = pos, bracketWords = 0;
        const double* h = pieces + pos;
        if (kv::db::headerCode16(h) == EC::AttrPush) {
            // The push and the attribute words it names lead the piece.
            const int64_t named = kv::db::elementWords(h) >= 2 ? std::max(0, kv::db::lowInt(h + 1)) : 0;
            bracketWords = kv::db::elementWords(h) + named;
            pos += bracketWords;
            if (pos >= end || !kv::db::elementFits(pieces, end, pos)) break;
        }
        const double* piece = pieces + pos;
        const int64_t n = kv::db::elementWords(piece);
        pos += n;
        const int32_t code = kv::db::headerCode16(piece);
        // Closing brackets of the input are dropped, since a fresh one is written after a piece
        // that had an opening one.
        if (code == EC::AttrPull) continue;
        double area = 0, c[3] = {};
        if (a8AreaCentroid(piece, static_cast<int32_t>(n), &area, c) != 0) continue;
        const double t = (c[0] - p0[0]) * u[0] + (c[1] - p0[1]) * u[1] + (c[2] - p0[2]) * u[2];
        double w[3] = {c[0] - p0[0] - t * u[0], c[1] - p0[1] - t * u[1], c[2] - p0[2] - t * u[2]};
        const double wl = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (wl > 0)
            for (double& x : w) x /= wl;
        const double cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        // The z component decides. For an upright face it is near zero, so y and then x take over.
        // A centroid on the line gives 0 in all three and goes to side B.
        double side = cross[2];
        if (std::fabs(side) < e) side = cross[1];
        if (std::fabs(side) < e) side = cross[0];
        double* out = side > 0 ? sideA : sideB;
        int32_t* count = side > 0 ? wordsA : wordsB;
        const int32_t capacity = side > 0 ? capacityA : capacityB;
        // The 2 is for the closing bracket. Counting it before the copy keeps the writes below
        // within the capacity: 8 bracket words and a 17-word face need 27.
        const int64_t need = bracketWords + n + (bracketWords > 0 ? 2 : 0);
        if (*count + need > capacity) return kv::fail(2);
        std::copy(pieces + start, pieces + start + bracketWords, out + *count);
        std::copy(piece, piece + n, out + *count + bracketWords);
        *count += static_cast<int32_t>(bracketWords + n);
        if (bracketWords > 0) {
            out[(*count)++] = kv::db::makeHeader(EC::AttrPull, 1);
            out[(*count)++] = kv::db::intPair(0, 0);
        }
    }
    return 0;
}

// The axis is a seven-word line element with its points from axis + 1, and the angle is in
// degrees. A figure that is gone or cannot be divided is skipped and the call can still give 0.
// Whether both sides got a face is not tested here; the dialogue has foldCandidate answer that
// when the axis is chosen.
int32_t B0MOC1(const int32_t* figures, int32_t count, const double* axis, int32_t direction, double angle)
{
    using namespace kv::shape::tilt;
    using kv::db::EC;
    kv::WorkLevel level("B0MOC1");
    kv::shape::CopyFlagsOff flags;
    const double t = angle * kPi / 180.0;
    double line[7];
    foldLine(axis + 1, line);
    std::vector<int32_t> created, consumed;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t figure = figures[i];
        if (figure <= 0 || m_a4gokk(figure) <= 0) continue;
        std::vector<double> stream;
        if (!kv::shape::edits::readFigure(figure, stream)) return kv::fail(2);
        Division d;
        if (divide(stream, line, d) != 0) continue;
        // Direction 0 tilts side A, any other value side B. The tilt has to come before the loop
        // below, which files both sides from these same vectors.
        std::vector<double>& moving = direction == 0 ? d.a : d.b;
        for (const auto& [at, n] : facesOf(moving)) tiltFace(moving.data() + at, n, line + 1, t);
        bool stored = false;
        for (const std::vector<double>* side : {&d.a, &d.b}) {
            for (const auto& [at, n] : facesOf(*side)) {
                std::vector<double> out;
                // The attributes are those of the source face, not of the divided stream, so all
                // its pieces carry the same ones.
                if (!d.attrs.empty()) {
                    out.push_back(kv::db::makeHeader(EC::AttrPush, 1));
                    out.push_back(kv::db::intPair(static_cast<int32_t>(d.attrs.size()), 0));
                    out.insert(out.end(), d.attrs.begin(), d.attrs.end());
                }
                out.insert(out.end(), side->begin() + at, side->begin() + at + n);
                if (!d.attrs.empty()) {
                    out.push_back(kv::db::makeHeader(EC::AttrPull, 1));
                    out.push_back(kv::db::intPair(0, 0));
                }
                // The zero id asks for a new figure; the face slope passes the existing number
                // instead and so overwrites its figure.
                int32_t id = 0, position = 0, entry = 0;
                if (a7WriteFigure(&id, out.data(), static_cast<int32_t>(out.size()), &position) != 0 || id <= 0)
                    return kv::fail(2);
                if (b0ReownNewFigure(figure, id, &entry) != 0) return kv::fail(2);
                created.push_back(id);
                stored = true;
            }
        }
        if (stored && std::find(consumed.begin(), consumed.end(), figure) == consumed.end())
            consumed.push_back(figure);
    }
    // Sent last, once all pieces are filed, so a fold that fails midway has announced nothing.
    if (const int32_t r = kv::shape::edits::replaceNotices(consumed.data(), static_cast<int32_t>(consumed.size()),
                                                           created.data(), static_cast<int32_t>(created.size()));
        r != 0)
        return kv::fail(r);
    return 0;
}

}  // extern "C"
