// Faces made fit for the tessellator: repeated vertices dropped, warped and
// self-crossing faces reported or repaired, near vertices welded.
//
// Invariants
//  - The check writes into a copy and gives it back only on success, so a
//    failure leaves the caller's stream and length as they were.
//  - Nothing is read past a record or the stream, nothing written past
//    capacity; container counts are rewritten when the walk leaves them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine.h"
#include "graphics/faces.h"
#include "hlwa4/sort.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/polyline.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/outline.h"

namespace kv::engine {
namespace {

// Counts nesting from depth 0, so containers at depths 0 to 99 are entered. At depth 100 walk()
// fails with 1, while weld() leaves the container's contents unwelded and steps over it.
constexpr int kMaxContainers = 100;
// Sizes the loop table that divide() hands to the tracer, so one self-crossing face can come back
// as at most this many loops.
constexpr int32_t kMaxPieces = 200;

// Read afresh for each entry call. Callers square it where they compare squared distances, and use
// it plain for heights and box margins.
double tolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

// The 2D form of a code is the 3D code plus 10000, and Check relies on that when it treats codes
// above 10000 as flat.
bool isCheckedFace(int32_t code) { return code == 25 || code == 26 || code == 10025 || code == 10026; }
bool isContainer(int32_t code)
{
    // Folds the 2D container codes onto the 3D ones: 10038 becomes 38 and matches below.
    const int32_t c = code > 10000 ? code - 10000 : code;
    return c == 35 || c == 156 || c == 157 || c == 38 || c == 39 || c == 48;
}
// A face with one of these codes has three more doubles behind its points. They count towards the
// record's length but not towards FaceShape::values.
bool carriesNormal(int32_t code) { return code == 25 || code == 10025; }

// A face's point layout, read and checked against its record.
struct FaceShape {
    // values is the number of doubles in the point list, stride the doubles per point, and dim how
    // many of those are coordinates. n is whole points, so a remainder of values that does not
    // fill a stride belongs to no point.
    int32_t kind = 0, values = 0, dim = 0, stride = 0, n = 0;
};
// A record is a header, a pair word (kind low, values high), the points, then the normal if the
// code has one. False means the record is unusable: callers that can fail turn it into status 3,
// while weldFace() just leaves the face alone.
bool readFace(const double* e, FaceShape& f)
{
    const int32_t count = countOf(e);
    // Must come first: the pair word read next exists only when the payload has at least one word.
    if (count < 1) return false;
    f.kind = lowInt(payload(e, 0));
    f.values = highInt(payload(e, 0));
    if (a8StrideOf(f.kind, &f.dim, &f.stride) != 0) return false;
    // The sum is done in 64 bits so a huge values cannot wrap and pass. Twelve values under code
    // 25 need a count of at least 12 + 1 + 3 = 16, under code 26 only 13.
    if (f.values < 0 || int64_t{f.values} + 1 + (carriesNormal(codeOf(e)) ? 3 : 0) > count) return false;
    f.n = f.values / f.stride;
    return true;
}

// Walks a stream, handing each face to visit(e, out) and copying the rest;
// containers are entered and recounted.
// The point count without a closing point that repeats the first exactly.
int32_t openCount(const double* p, const FaceShape& f)
{
    int32_t n = f.n;
    if (n >= 2) {
        // The comparison is exact, with no tolerance: a last point that is merely close to the
        // first stays and is counted as a vertex of its own.
        const double* q = p + int64_t{n - 1} * f.stride;
        if (q[0] == p[0] && q[1] == p[1] && (f.dim == 2 || q[2] == p[2])) --n;
    }
    return n;
}

// The first n points as (x, y) pairs.
void planPoints(const double* p, const FaceShape& f, int32_t n, std::vector<double>& flat)
{
    // Sized to exactly 2n, because PlanCheck hands in an empty vector. Only the first two values
    // of each point are taken, whatever its stride.
    flat.resize(2 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        flat[2 * i] = p[int64_t{i} * f.stride];
        flat[2 * i + 1] = p[int64_t{i} * f.stride + 1];
    }
}

// The cursor `at` is shared by all nesting levels and is an absolute index into out, so capacity
// is passed down unreduced. On failure out holds a partial result, which is why the entry points
// let it write to scratch and copy back after status 0. The visitor's planOnly decides which faces
// it sees and whether 3D codes are accepted at all.
template <class Visit>
int32_t walk(const double* in, int64_t words, double* out, int64_t capacity, int64_t& at, int depth, Visit& visit)
{
    for (int64_t pos = 0; pos < words;) {
        const double* e = in + pos;
        if (codeOf(e) < 1) return fail(3);
        // Has to precede every use of count, since the recursion, the visitor and the plain copy
        // all trust the record to end inside words.
        if (!fits(in, pos, words)) return fail(3);
        const int32_t code = codeOf(e);
        const int32_t count = countOf(e);
        // Applies inside containers as well, because the same visitor travels down the recursion.
        if (visit.planOnly && code <= 10000) return fail(3);
        if (isContainer(code)) {
            if (depth >= kMaxContainers) return fail(1);
            if (at + 1 > capacity) return fail(1);
            // The header's place is reserved before the contents are known and filled in
            // afterwards. If a container's single face is dropped, at is slot + 1 after the
            // recursion and the new count is (slot + 1) - slot - 1 = 0.
            const int64_t slot = at++;
            if (const int32_t s = walk(e + 1, count, out, capacity, at, depth + 1, visit)) return s;
            out[slot] = kv::db::makeHeaderKeepingTag(e, code, static_cast<int32_t>(at - slot - 1));
        } else if (visit.planOnly ? code == 10026 : isCheckedFace(code)) {
            // A visitor that returns 0 without moving `at` removes the face; one that writes
            // several records replaces it. The recount above takes in both cases.
            if (const int32_t s = visit(e, out, capacity, at)) return s;
        } else {
            if (at + count + 1 > capacity) return fail(1);
            std::memmove(out + at, e, sizeof(double) * (count + 1));
            at += count + 1;
        }
        // Steps by the source count, not by what was written, as the output may be longer or
        // shorter than the input record.
        pos += int64_t{count} + 1;
    }
    return 0;
}

int32_t put(const double* from, int64_t words, double* out, int64_t capacity, int64_t& at)
{
    if (at + words > capacity) return fail(1);
    // The guard matters for an empty vector, whose data() may be null and must not reach memmove
    // even for zero bytes.
    if (words > 0) std::memmove(out + at, from, sizeof(double) * words);
    at += words;
    return 0;
}

// Removes runs of near points but keeps the record even if fewer than three points remain; judging
// such a face is left to Check. The last point is not compared with the first, so a closing point
// survives.
struct DropRepeats {
    static constexpr bool planOnly = false;
    double eps2;
    int32_t operator()(const double* e, double* out, int64_t capacity, int64_t& at)
    {
        FaceShape f;
        if (!readFace(e, f)) return fail(3);
        const int32_t code = codeOf(e);
        // A dim other than 2 is compared over three coordinates. Further values in the stride play
        // no part in the comparison, though they are kept with their point.
        const int32_t dim = f.dim == 2 ? 2 : 3;
        const double* p = payload(e, 1);
        std::vector<double> kept;
        kept.reserve(f.values);
        const double* last = nullptr;
        for (int32_t i = 0; i < f.n; ++i) {
            const double* q = p + int64_t{i} * f.stride;
            if (last) {
                double d2 = 0;
                for (int32_t k = 0; k < dim; ++k) d2 += (q[k] - last[k]) * (q[k] - last[k]);
                // Distance is measured from the last point kept, not the last one seen, so slow
                // drift is not swallowed. With a tolerance of 1 and x = 0, 0.6, 1.2, the second
                // goes (0.36 <= 1) and the third stays (1.44 > 1).
                if (d2 <= eps2) continue;
            }
            kept.insert(kept.end(), q, q + f.stride);
            last = q;
        }
        const int32_t extra = carriesNormal(code) ? 3 : 0;
        const int32_t values = static_cast<int32_t>(kept.size());
        // The record takes a header, a pair word, the points and perhaps a normal: values + 2 +
        // extra words, and its count is one less.
        if (at + values + 2 + extra > capacity) return fail(1);
        double normal[3] = {};
        // The normal sits behind the original point list, so it is fetched with f.values, while it
        // is written behind the shortened list using values.
        if (extra) std::memcpy(normal, payload(e, 1 + f.values), sizeof normal);
        out[at] = kv::db::makeHeaderKeepingTag(e, code, values + 1 + extra);
        out[at + 1] = kv::db::intPair(f.kind, values);
        if (values > 0) std::memmove(out + at + 2, kept.data(), sizeof(double) * values);
        if (extra) std::memcpy(out + at + 2 + values, normal, sizeof normal);
        at += values + 2 + extra;
        return 0;
    }
};

// Tests run from cheap to costly: point count, plane, flatness, crossing. A non-zero drop makes a
// face with too few points or no usable plane vanish instead of failing with 3 or 9. An option of
// 1 reports warped faces as 4 and crossing ones as 5; other options repair them. A face that
// passes is copied word for word.
struct Check {
    static constexpr bool planOnly = false;
    int32_t drop, option;
    double eps;

    int32_t operator()(const double* e, double* out, int64_t capacity, int64_t& at)
    {
        const int32_t count = countOf(e);
        FaceShape f;
        if (!readFace(e, f)) return fail(3);
        const bool twoD = codeOf(e) > 10000;
        const double* p = payload(e, 1);
        const int32_t n = openCount(p, f);
        if (n <= 2) return drop ? 0 : fail(3);
        // Three points always lie in one plane and their edges cannot cross, so the record goes
        // out unchanged, closing point included.
        if (n == 3) return put(e, count + 1, out, capacity, at);

        std::vector<double> flat(2 * static_cast<size_t>(n));
        double frame[12] = {};
        double z[3] = {};
        if (!twoD) {
            if (carriesNormal(codeOf(e))) {
                std::memcpy(z, payload(e, 1 + f.values), sizeof z);
            } else if (m_a6pnrx(p, n, f.stride, z) != 0 && m_a6pnrex(p, n, f.stride, z) != 0) {
                return drop ? 0 : fail(9);
            }
            if (m_a6tmlzx(p, n, f.stride, z, frame) != 0) return drop ? 0 : fail(9);
            bool warped = false;
            for (int32_t i = 0; i < n; ++i) {
                double local[3];
                m_a6tr3(frame, p + int64_t{i} * f.stride, local);
                // Fills the plan coordinates along with the flatness test, since the crossing test
                // below works on flat for 2D and 3D faces alike.
                flat[2 * i] = local[0];
                flat[2 * i + 1] = local[1];
                // In the face's own frame the third coordinate is the height above its plane. At a
                // tolerance of 0.01, one vertex at -0.02 is enough to make the face warped.
                if (std::fabs(local[2]) > eps) warped = true;
            }
            // Decided before the crossing test, so a warped face goes to triangles without being
            // tested for crossing.
            if (warped) return option == 1 ? fail(4) : triangles(e, f, n, out, capacity, at);
        } else {
            planPoints(p, f, n, flat);
        }
        int32_t crossing = 0;
        if (const int32_t s = m_a6lcnj(flat.data(), n, &crossing)) return fail(s);
        if (!crossing) return put(e, count + 1, out, capacity, at);
        if (option == 1) return fail(5);
        return divide(e, f, flat, n, twoD, frame, z, out, capacity, at);
    }

    // A warped face as triangles (its closing point left out).
    int32_t triangles(const double* e, const FaceShape& f, int32_t n, double* out, int64_t capacity, int64_t& at)
    {
        const int32_t code = codeOf(e);
        const int32_t extra = carriesNormal(code) ? 3 : 0;
        // The record is rebuilt rather than passed on, because the closing point has to go and the
        // count and pair word must agree with the n points left.
        std::vector<double> face{header(code, 1 + n * f.stride + extra), kv::db::intPair(f.kind, n * f.stride)};
        face.insert(face.end(), payload(e, 1), payload(e, 1) + int64_t{n} * f.stride);
        if (extra) face.insert(face.end(), payload(e, 1 + f.values), payload(e, 4 + f.values));
        // A polygon of n points gives n - 2 triangles, each at most 3 * stride values plus header,
        // pair word and normal (5). Five points of stride 3 need 3 * 14 = 42 doubles.
        std::vector<double> pieces(static_cast<size_t>(n - 2) * (3 * f.stride + 5));
        int32_t written = 0;
        if (agztd3(face.data(), static_cast<int32_t>(face.size()), pieces.data(), static_cast<int32_t>(pieces.size()),
                   &written) != 0)
            return fail(8);
        return put(pieces.data(), written, out, capacity, at);
    }

    // A self-crossing face as the simple faces its boundary encloses.
    int32_t divide(const double* e, const FaceShape& f, const std::vector<double>& flat, int32_t n, bool twoD,
                   const double* frame, const double* z, double* out, int64_t capacity, int64_t& at)
    {
        // Counted in points, hence the doubling in the next line: a face of 4 points gets room for
        // 45 points, or 90 doubles.
        const int32_t pointCapacity = 9 * (n + 1);
        std::vector<double> loopPoints(2 * static_cast<size_t>(pointCapacity));
        std::vector<int32_t> sizes(kMaxPieces);
        int32_t loops = 0, total = 0;
        std::vector<double> closed(flat.begin(), flat.begin() + 2 * static_cast<std::ptrdiff_t>(n));
        // The tracer is given n + 1 points, so the ring is closed here; flat itself stays open.
        closed.insert(closed.end(), {flat[0], flat[1]});
        if (const int32_t s = m_a6lglp(closed.data(), n + 1, 1, loopPoints.data(), sizes.data(), &loops, pointCapacity,
                                       kMaxPieces, &total))
            return fail(s == 10 ? 1 : 6);
        std::vector<double> recs;
        const double* lp = loopPoints.data();
        for (int32_t l = 0; l < loops; ++l) {
            const int32_t k = sizes[l];
            if (twoD) {
                // The pieces have a fixed form whatever code the face had: 10026 with kind 10008
                // in 2D, 25 with kind 8 and the normal in 3D. A 3D loop of 4 points has a count of
                // 1 + 12 + 3 = 16.
                recs.push_back(header(10026, 1 + 2 * k));
                recs.push_back(kv::db::intPair(10008, 2 * k));
                recs.insert(recs.end(), lp, lp + 2 * static_cast<std::ptrdiff_t>(k));
            } else {
                recs.push_back(header(25, 1 + 3 * k + 3));
                recs.push_back(kv::db::intPair(8, 3 * k));
                for (int32_t i = 0; i < k; ++i) {
                    // Height 0 puts the points exactly on the face's plane, so any deviation
                    // within tolerance in the source is flattened out.
                    const double local[3] = {lp[2 * i], lp[2 * i + 1], 0};
                    double world[3];
                    m_a6tri3(frame, local, 1, world);
                    recs.insert(recs.end(), world, world + 3);
                }
                recs.insert(recs.end(), z, z + 3);
            }
            // The loops lie back to back in loopPoints, so each step depends on the size of the
            // loop just handled.
            lp += 2 * static_cast<std::ptrdiff_t>(k);
        }
        // The loops hold bare coordinates. Faces whose points have more values (stride 4 in 2D, 5
        // or more in 3D) go through a further step that builds the records again with the source
        // face e at hand.
        const bool carry = twoD ? f.stride == 4 : f.stride >= 5;
        if (!carry) return put(recs.data(), static_cast<int64_t>(recs.size()), out, capacity, at);
        std::vector<double> carried(recs.size() * 3 + 16);
        int32_t written = 0;
        const int32_t s = twoD ? a8VertexAttr2D(e, recs.data(), static_cast<int32_t>(recs.size()), carried.data(),
                                                static_cast<int32_t>(carried.size()), &written)
                               : a8ampvv(e, recs.data(), static_cast<int32_t>(recs.size()), carried.data(),
                                         static_cast<int32_t>(carried.size()), &written);
        if (s != 0) return fail(7);
        return put(carried.data(), written, out, capacity, at);
    }
};

// The 2D check of the faces the plan projections write: a self-crossing
// face keeps the loops of its arrangement that run along its own edges the
// way the face runs.
struct PlanCheck {
    // Makes walk() refuse codes up to 10000 and hand over just code 10026; a 10025 face is copied
    // as it stands.
    static constexpr bool planOnly = true;
    double eps;

    int32_t operator()(const double* e, double* out, int64_t capacity, int64_t& at)
    {
        FaceShape f;
        if (!readFace(e, f)) return fail(3);
        const double* p = payload(e, 1);
        const int32_t n = openCount(p, f);
        // Left out silently; unlike Check there is no setting that turns this into an error.
        if (n <= 2) return 0;
        if (n == 3) return put(e, countOf(e) + 1, out, capacity, at);
        std::vector<double> flat;
        planPoints(p, f, n, flat);
        int32_t crossing = 0;
        if (const int32_t s = m_a6lcnj(flat.data(), n, &crossing)) return fail(s);
        if (!crossing) return put(e, countOf(e) + 1, out, capacity, at);

        std::vector<double> segments(4 * (static_cast<size_t>(n) + 1));
        int32_t segs = 0;
        m_a6ldss(1, flat.data(), n, segments.data(), &segs);
        std::vector<double> points;
        std::vector<int32_t> sizes;
        int32_t loops = 0, total = 0;
        if (const int32_t s = trace(segments.data(), segs, points, sizes, loops, total)) return s;
        double area = 0;
        // The sign is what matters here: keeps() uses it to tell which way round the face runs.
        m_a6par(flat.data(), n, &area);

        std::vector<double> recs;
        const double* lp = points.data();
        for (int32_t l = 0; l < loops; ++l) {
            const int32_t k = sizes[l];
            if (keeps(lp, k, flat, n, area)) {
                recs.push_back(header(10026, 1 + 2 * k));
                recs.push_back(kv::db::intPair(10008, 2 * k));
                recs.insert(recs.end(), lp, lp + 2 * static_cast<std::ptrdiff_t>(k));
            }
            // Must also happen for a loop that was not kept, or the following loops would be read
            // from the wrong place.
            lp += 2 * static_cast<std::ptrdiff_t>(k);
        }
        // If no loop was kept, zero words are written and the face disappears from the output.
        if (f.stride != 4 || recs.empty()) return put(recs.data(), static_cast<int64_t>(recs.size()), out, capacity, at);
        std::vector<double> carried(2 * recs.size() + 16);
        int32_t written = 0;
        if (a8VertexAttr2D(e, recs.data(), static_cast<int32_t>(recs.size()), carried.data(),
                           static_cast<int32_t>(carried.size()), &written) != 0)
            return fail(7);
        return put(carried.data(), written, out, capacity, at);
    }

    // The loops of the arrangement, the scratch grown while the tracer
    // reports it full; a bound keeps a tracer that never fits from looping.
    static int32_t trace(const double* segments, int32_t segs, std::vector<double>& points,
                         std::vector<int32_t>& sizes, int32_t& loops, int32_t& total)
    {
        constexpr int64_t kMaxNumbers = 20'000'000;
        // k counts doubles, so the point limit is k / 2. Eight segments start at 18 * 9 + 10000 =
        // 10162 doubles, that is 5081 points and 1017 loop sizes, and each retry adds 10000. Only
        // status 1 leads to a retry.
        for (int64_t k = 18 * (int64_t{segs} + 1) + 10000; k <= kMaxNumbers; k += 10000) {
            points.assign(static_cast<size_t>(k), 0.0);
            sizes.assign(static_cast<size_t>(k / 10 + 1), 0);
            const int32_t s = m_a6lstr(segments, segs, points.data(), sizes.data(), &loops,
                                       static_cast<int32_t>(k / 2), static_cast<int32_t>(sizes.size()), &total);
            if (s == 0) return 0;
            if (s != 1) return fail(9);
        }
        return fail(10);
    }

    // A loop of positive area with an edge lying on an edge of the face and
    // running the way the face runs there.
    bool keeps(const double* loop, int32_t k, const std::vector<double>& face, int32_t n, double faceArea) const
    {
        double a = 0;
        m_a6par(loop, k, &a);
        // Also rejects loops of negative area, since a is signed and the limit is not negative.
        if (a < eps * eps) return false;
        for (int32_t i = 0; i + 1 < k; ++i) {
            const double seg[4] = {loop[2 * i], loop[2 * i + 1], loop[2 * i + 2], loop[2 * i + 3]};
            // The box is widened by the tolerance so that the quick rejection below cannot throw
            // out an edge that touches the segment within it.
            const double lox = std::min(seg[0], seg[2]) - eps, hix = std::max(seg[0], seg[2]) + eps;
            const double loy = std::min(seg[1], seg[3]) - eps, hiy = std::max(seg[1], seg[3]) + eps;
            for (int32_t j = 0; j < n; ++j) {
                const int32_t j2 = (j + 1) % n;
                const double edge[4] = {face[2 * j], face[2 * j + 1], face[2 * j2], face[2 * j2 + 1]};
                if (std::max(edge[0], edge[2]) < lox || std::min(edge[0], edge[2]) > hix ||
                    std::max(edge[1], edge[3]) < loy || std::min(edge[1], edge[3]) > hiy)
                    continue;
                const double dot = (seg[2] - seg[0]) * (edge[2] - edge[0]) + (seg[3] - seg[1]) * (edge[3] - edge[1]);
                // The dot product is positive when both edges point the same way, and the face's
                // area flips that for a face running the other way. A dot of 2 passes with area 6
                // and is skipped with area -6; perpendicular edges and a zero-area face fail too.
                if (dot * faceArea <= 0) continue;
                int32_t kind = -1, sub = 0;
                m_a6bcc3(edge, seg, nullptr, &kind, &sub);
                if (kind == 0) return true;
            }
        }
        return false;
    }
};

// The stream reduced to the lone header of an empty polyface or polyhedron
// counts as empty.
int64_t trimmedLength(const double* s, int64_t length)
{
    if (length == 1 && countOf(s) == 0) {
        const int32_t code = codeOf(s);
        if (code == 38 || code == 39 || code == 10038) return 0;
    }
    return length;
}

// Works in two passes, stream to a (repeats) and a to b (check), and touches the stream just once
// both have succeeded. Status 1 stands for a bad length or no room, 10 for missing scratch;
// otherwise the visitor's status comes through.
int32_t checkStream(int32_t drop, bool dropRepeats, double* stream, int32_t capacity, int32_t* length)
{
    if (*length < 0 || capacity < *length) return fail(1);
    kv::WorkLevel level("agpchk");
    double* a = nullptr;
    double* b = nullptr;
    const int32_t room = capacity > 0 ? capacity : 1;
    if (m_adgwbd(room, &a) != 0 || m_adgwbd(room, &b) != 0) return fail(10);
    const double* in = stream;
    int64_t words = *length;
    if (dropRepeats) {
        DropRepeats visit{tolerance() * tolerance()};
        int64_t at = 0;
        if (const int32_t s = walk(stream, words, a, capacity, at, 0, visit)) return s;
        in = a;
        words = at;
    }
    int64_t at = 0;
    // With the option off, the faces are not checked, but the result of the repeat pass is still
    // copied back.
    if (opt(18) == 0) {
        std::memmove(b, in, sizeof(double) * words);
        at = words;
    } else {
        Check visit{drop, opt(18), tolerance()};
        if (const int32_t s = walk(in, words, b, capacity, at, 0, visit)) return s;
        at = trimmedLength(b, at);
    }
    std::memcpy(stream, b, sizeof(double) * at);
    *length = static_cast<int32_t>(at);
    return 0;
}

// Within e (squared), coordinates compared x first, then with y, then z.
bool near(const double* a, const double* b, int32_t dim, double e)
{
    double d = 0;
    for (int32_t k = 0; k < dim; ++k) {
        d += (a[k] - b[k]) * (a[k] - b[k]);
        // The sum can only grow, so the remaining coordinates need not be looked at once it
        // exceeds the limit.
        if (d > e) return false;
    }
    return true;
}

// Moves later points onto earlier ones in place. The number of points and all counts stay the
// same, so a welded face may hold exact repeats.
void weldFace(double* e, double eps)
{
    FaceShape f;
    if (!readFace(e, f)) return;
    const int32_t dim = f.dim == 2 ? 2 : 3;
    const double e2 = eps * eps;
    double* p = e + 2;
    auto at = [&](int32_t i) { return p + int64_t{i} * f.stride; };
    if (f.n > 10) {
        kv::WorkLevel level("agweld");
        double* keys = nullptr;
        int32_t* order = nullptr;
        if (m_adgwbd(f.n, &keys) == 0 && m_adgwbi(f.n, &order) == 0) {
            // Sorting by x with the index carried along puts possible partners next to each other
            // without moving the points themselves.
            for (int32_t i = 0; i < f.n; ++i) keys[i] = at(i)[0], order[i] = i;
            if (m_k0qsd1nw(keys, order, f.n) == 0) {
                for (int32_t i = 0; i < f.n; ++i) {
                    const double* a = at(order[i]);
                    for (int32_t j = i + 1; j < f.n; ++j) {
                        double* b = at(order[j]);
                        // Points are visited in the sorted x order, so the scan ends at the first
                        // one whose x lies more than the tolerance beyond a.
                        if (b[0] - a[0] > eps) break;
                        // Just the coordinates are copied; further values in the stride remain the
                        // point's own.
                        if (near(a, b, dim, e2)) std::memcpy(b, a, sizeof(double) * dim);
                    }
                }
                return;
            }
        }
        // No sort scratch: the small-face path, slower but the same welds.
    }
    for (int32_t i = 0; i < f.n; ++i)
        for (int32_t j = i + 1; j < f.n; ++j)
            if (near(at(i), at(j), dim, e2)) {
                std::memcpy(at(j), at(i), sizeof(double) * dim);
                // Stopping is enough, because point j now has i's coordinates and carries on the
                // search when its turn comes. With tolerance 1 and x = 0, 0.5, 0.9, the first pass
                // sets the second point to 0 and the next pass sets the third to 0.
                break;
            }
}

// Has no way to report an error: at a malformed record it stops at that level, and the faces
// welded before it stay welded. The parent level still continues by its own count.
void weld(double* s, int64_t words, int depth, double eps)
{
    for (int64_t pos = 0; pos < words;) {
        if (codeOf(s + pos) < 1 || !fits(s, pos, words)) return;
        double* e = s + pos;
        const int32_t code = codeOf(e);
        if (isContainer(code) && depth < kMaxContainers) weld(e + 1, countOf(e), depth + 1, eps);
        if (isCheckedFace(code)) weldFace(e, eps);
        pos += int64_t{countOf(e)} + 1;
    }
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" KV_EXPORT int32_t agFaceDropRepeats(const double* source, int32_t length, double* destination,
                                               int32_t* outLength)
{
    if (length < 0) return kv::fail(3);
    // Through a copy, so destination may be the source and a failure
    // leaves it whole.
    std::vector<double> out(static_cast<size_t>(length) + 1);
    // Dropping points can only shorten a stream, so length serves as the capacity and destination
    // needs no more room than the source.
    DropRepeats visit{tolerance() * tolerance()};
    int64_t at = 0;
    if (const int32_t s = walk(source, length, out.data(), length, at, 0, visit)) return s;
    std::memmove(destination, out.data(), sizeof(double) * at);
    *outLength = static_cast<int32_t>(at);
    return 0;
}

extern "C" KV_EXPORT int32_t agpchkTwin(int32_t drop, double* stream, int32_t capacity, int32_t* length)
{
    // Returns before the length is looked at, so with the option off the stream is not examined at
    // all.
    if (opt(18) == 0) return 0;
    return checkStream(drop, false, stream, capacity, length);
}

extern "C" KV_EXPORT int32_t agpchkEntry(double* stream, int32_t capacity, int32_t* length)
{
    // With drop at 0, a face reduced to two points or fewer fails the whole call with 3 when the
    // check is on.
    return checkStream(0, true, stream, capacity, length);
}

extern "C" KV_EXPORT int32_t agpchkDrop(double* stream, int32_t capacity, int32_t* length)
{
    // Same passes as agpchkEntry, except that faces without enough points or a plane are left out
    // and the rest of the stream goes on.
    return checkStream(1, true, stream, capacity, length);
}

// Takes 2D streams only and does not consult option 18. Splitting a face can lengthen the stream,
// so capacity should leave room beyond *length; if it runs out, the call returns 1 with the stream
// as it was.
extern "C" KV_EXPORT int32_t agpchk(double* stream, int32_t capacity, int32_t* length)
{
    if (*length < 0 || capacity < *length) return kv::fail(1);
    kv::WorkLevel level("agpchk");
    double* copy = nullptr;
    if (m_adgwbd(capacity > 0 ? capacity : 1, &copy) != 0) return kv::fail(10);
    PlanCheck visit{tolerance()};
    int64_t at = 0;
    if (const int32_t s = walk(stream, *length, copy, capacity, at, 0, visit)) return s;
    at = trimmedLength(copy, at);
    std::memcpy(stream, copy, sizeof(double) * at);
    *length = static_cast<int32_t>(at);
    return 0;
}

extern "C" KV_EXPORT void agFaceWeldVertices(double* stream, int32_t length)
{
    if (length > 0) weld(stream, length, 0, tolerance());
}
