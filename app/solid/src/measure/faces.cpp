// Face areas of figures: the total area of faces and surfaces, and the
// facing and silhouette areas of a figure seen along a direction.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/solid_internal.h"
#include "hlwa4/sort.h"
#include "hlwa6/box.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/loopbool.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

// Sizes count doubles. The first two are starting capacities, and kGrowth is the step handed to
// expandGrowing when an expansion does not fit.
constexpr int64_t kAreaBuffer = 300000;
constexpr int64_t kCareBuffer = 50000;
constexpr int64_t kGrowth = 10000;
// The limit only caps the tolerance in force, so a finer setting survives in a8area, while a8care
// sets its own value outright.
constexpr double kAreaChordLimit = 10.0;
constexpr double kCareChordTolerance = 20.0;

// The vertex block of a face record, checked to lie inside it.
const double* vertexBlock(const double* face)
{
    // The count excludes the header word, so the n words after it are the room in which the nested
    // block has to fit. Callers must handle nullptr, which stands for an empty or overlong block.
    const int64_t n = countAt(face);
    if (n < 1 || !fits(face + 1, n, 0)) return nullptr;
    return face + 1;
}

double length3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Walks a stream and adds up face areas. Plain faces are measured in place, while surfaces are
// expanded into a work buffer that a second walker measures. One walker keeps its level and buffer
// for all surfaces it meets.
class FaceArea {
public:
    // Adds to total without resetting it, so nested calls can share one sum. Nesting deeper than
    // kMaxNesting ends with 2, which bounds the recursion through solids and expanded surfaces.
    int32_t run(const double* s, int64_t words, double& total, int depth)
    {
        if (depth > kMaxNesting) return kv::fail(2);
        auto enter = [](int32_t code) {
            const int32_t kind = kindOf(code);
            return kind == EC::Set || kind == EC::Polyface || kind == EC::Polyhedron || kind == EC::Composite;
        };
        return forEachRecord(s, words, enter, [&](const double* h) {
            switch (kindOf(codeAt(h))) {
            case EC::Face: case EC::FaceNoNormal: case EC::ConvexFace:
                return face(h, total);
            case EC::ParallelSweepSurface: case EC::RevolutionSurface: case EC::RotatingSweepSurface:
            case EC::AxisSweepSurface:
                return surface(h, total, depth);
            // Only the solid's first nested record is measured, by a walk limited to that record's
            // own words. The members after it add nothing.
            case EC::ParallelSweepSolid: case EC::RevolutionSolid: case EC::RotatingSweepSolid: case EC::AxisSweepSolid: {
                const int64_t n = countAt(h);
                if (n < 1 || !fits(h + 1, n, 0)) return kv::fail(2);
                return run(h + 1, recordWords(h + 1), total, depth + 1);
            }
            // Other kinds count as zero area and are no error.
            default:
                return 0;
            }
        });
    }

private:
    // The vertex block's code, not the face's, decides between the two formulas. A 2D area is
    // signed by the outline's sense, hence the absolute value; a 3D area is the length of the area
    // vector, so (0, 3, 4) adds 5.
    static int32_t face(const double* h, double& total)
    {
        const double* block = vertexBlock(h);
        if (!block) return kv::fail(2);
        const int32_t words = static_cast<int32_t>(recordWords(block));
        if (is2D(codeAt(block))) {
            double a = 0;
            if (const int32_t st = a6lgs2(block, words, &a); st != 0) return st;
            total += std::fabs(a);
            return 0;
        }
        double v[3];
        if (const int32_t st = a6lgs3(block, words, v); st != 0) return st;
        const double eps = kernelEps();
        // Both sides are squared, so this drops areas below eps without taking a root first.
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] >= eps * eps) total += length3(v);
        return 0;
    }
    int32_t surface(const double* h, double& total, int depth)
    {
        // The level and buffer are taken at the first surface only; a stream without surfaces
        // needs no work memory. Later surfaces overwrite the buffer, which is fine because each
        // expansion is fully measured before this method returns.
        if (!level_) {
            level_.emplace("a8area");
            if (buffer_.start(kAreaBuffer) != 0) return kv::fail(10);
        }
        int32_t words = 0;
        // The options are set inside the callback, so they are in force just for the conversion
        // and restored before the result is walked.
        const int32_t status = expandGrowing(buffer_, kGrowth, words, [h](double* out, int32_t capacity, int32_t* w) {
            IntOptionScope option6(6, 0);
            RealOptionScope chord(101);
            chord.atMost(kAreaChordLimit);
            return kv::graphics::api().agExpand(h, static_cast<int32_t>(recordWords(h)), out, capacity, w);
        });
        if (status != 0) return kv::fail(status);
        double sub = 0;
        // The expansion lies in this walker's buffer while it is read. A surface nested in it must
        // therefore expand into another buffer, which the inner walker brings along.
        FaceArea inner;
        // The reported length is clamped to the capacity so that the walk stays inside the buffer.
        if (const int32_t st = inner.run(buffer_.data(), std::clamp(words, 0, buffer_.capacity()), sub, depth + 1); st != 0)
            return st;
        total += std::fabs(sub);
        return 0;
    }

    // Declared before the buffer on purpose: members are destroyed in reverse order, so the buffer
    // goes first and the level closes after it.
    std::optional<kv::WorkLevel> level_;
    GrowingBuffer buffer_;
};

// ---- facing and silhouette areas ----------------------------------------------------

// The faces of an expansion facing the direction: the length of their area
// vectors, summed.
double facingArea(const double* s, int64_t words, const double* direction)
{
    const double eps = kernelEps();
    double sum = 0;
    for (int64_t pos = 0; pos < words;) {
        // A record that does not fit ends the walk, and the sum reached so far is still returned.
        if (!fits(s, words, pos)) break;
        const double* h = s + pos;
        const int32_t code = codeAt(h);
        // Stepping over the header word alone makes the members of these containers the next
        // records of the stream.
        if (code == EC::Set || code == EC::Polyface || code == EC::Polyhedron) {
            pos += 1;
            continue;
        }
        // The position moves on before the tests below, so each continue goes to the following
        // record.
        pos += recordWords(h);
        if (code != EC::Face && code != EC::FaceNoNormal && code != EC::ConvexFace) continue;
        const double* block = vertexBlock(h);
        if (!block) continue;
        double normal[3];
        StatusKeeper keep;  // a face without a usable normal is passed over
        if (code == EC::FaceNoNormal) {
            int32_t dim = 0, stride = 0;
            if (a8StrideOf(codeAt(block), &dim, &stride) != 0 || dim != 3) continue;
            if (m_a6pnrx(block + 1, countAt(block) / stride, stride, normal) != 0) continue;
        } else {
            // The stored normal takes the three words behind the vertex block. With a block of 13
            // words it sits in h[14] to h[16], so the face's count must be at least 16.
            if (countAt(h) < recordWords(block) + 3) continue;
            std::copy(h + 1 + recordWords(block), h + 4 + recordWords(block), normal);
        }
        // Faces turned away or seen edge-on are dropped. A face that passes counts with its full
        // area, not with its projection on the view plane.
        if (normal[0] * direction[0] + normal[1] * direction[1] + normal[2] * direction[2] <= eps) continue;
        double v[3];
        if (a6lgs3(block, static_cast<int32_t>(recordWords(block)), v) == 0) sum += length3(v);
    }
    return sum;
}

// A projected face as a counter-clockwise loop of 2D points (no repeated
// closing point) with its box.
struct Loop {
    // Points are stored as x, y pairs. The box holds minimum x, minimum y, maximum x and maximum
    // y, and must be brought up to date whenever the points change.
    std::vector<double> points;
    double box[4];
    int32_t count() const { return static_cast<int32_t>(points.size() / 2); }
    void closeBox() { m_a6box2(points.data(), count(), box, 0); }
};

bool loopOf(const double* face, Loop& loop)
{
    const double* block = vertexBlock(face);
    if (!block) return false;
    int32_t dim = 0, stride = 0;
    {
        StatusKeeper keep;
        if (a8StrideOf(codeAt(block), &dim, &stride) != 0 || dim != 2) return false;
    }
    int32_t n = countAt(block) / stride;
    const double* p = block + 1;
    // A closed square with stride 2 has a count of 10, giving 5 points, and is cut to 4 here.
    // Fewer than three remaining points enclose nothing and are refused.
    if (n >= 2 && samePoint(p + stride * (n - 1), p, 2)) --n;
    if (n < 3) return false;
    loop.points.resize(2 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) loop.points[2 * i] = p[stride * i], loop.points[2 * i + 1] = p[stride * i + 1];
    double area = 0;
    {
        StatusKeeper keep;
        m_a6par(loop.points.data(), n, &area);
    }
    // A negative area means clockwise order. Swapping whole points from both ends inwards reverses
    // it; with 4 points, 0 changes with 3 and 1 with 2.
    if (area < 0)
        for (int32_t i = 0; i < n / 2; ++i) {
            std::swap(loop.points[2 * i], loop.points[2 * (n - 1 - i)]);
            std::swap(loop.points[2 * i + 1], loop.points[2 * (n - 1 - i) + 1]);
        }
    loop.closeBox();
    return true;
}

// The union of two loops when it is one loop; 0 with `merged` set, or 5.
int32_t uniteInto(Loop& group, const Loop& other, bool& merged)
{
    merged = false;
    const double* a = group.points.data();
    const double* b = other.points.data();
    const int32_t na = group.count(), nb = other.count();
    std::vector<uint64_t> out;
    // Two loops of 4 points start with 96 words. Status 1 doubles the room and tries again, until
    // the size would pass the limit and the call fails with 5.
    for (int64_t room = 4 * (int64_t{na} + nb) + 64;; room *= 2) {
        if (room > INT32_MAX / 2) return kv::fail(5);
        out.assign(static_cast<size_t>(room), 0);
        int32_t words = 0;
        const int32_t status = m_a6llop(1, &a, &na, 1, &b, &nb, 1, out.data(), static_cast<int32_t>(room), &words);
        if (status == 1) continue;
        if (status != 0) return kv::fail(5);
        double first;
        // The result words are integers, so the header is copied into a double before its count is
        // read; a pointer cast would break the aliasing rules.
        std::memcpy(&first, out.data(), sizeof first);
        const int64_t n = countAt(&first);
        // A single loop fills exactly its header and n words: a count of 8 with 9 words is one
        // loop, while any further record makes words larger.
        if (words != n + 1) return 0;  // more than one loop: the faces stay apart
        std::vector<double> pts(static_cast<size_t>(n));
        std::memcpy(pts.data(), out.data() + 1, static_cast<size_t>(n) * sizeof(double));
        int64_t k = n / 2;
        if (k >= 2 && samePoint(pts.data() + 2 * (k - 1), pts.data(), 2)) --k;
        pts.resize(static_cast<size_t>(2 * k));
        group.points = std::move(pts);
        // The box of a union is the hull of both boxes, so it needs no new pass over the points.
        group.box[0] = std::min(group.box[0], other.box[0]);
        group.box[1] = std::min(group.box[1], other.box[1]);
        group.box[2] = std::max(group.box[2], other.box[2]);
        group.box[3] = std::max(group.box[3], other.box[3]);
        merged = true;
        return 0;
    }
}

// Joins overlapping projected faces into groups and sums the group areas, so that an overlap
// within a joined group counts once. Fails with 1 for work memory or sorting, 4 for the face table
// and 5 for a union.
int32_t silhouetteArea(const double* proj, int32_t words, double& area)
{
    area = 0;
    const double** table = nullptr;
    const int64_t capacity = words / 4;
    if (takeAddresses(capacity, &table) != 0) return kv::fail(1);
    int32_t faces = 0;
    {
        StatusKeeper keep;
        if (a8FaceTable(proj, words, table, static_cast<int32_t>(capacity), &faces) != 0) return kv::fail(4);
    }
    std::vector<Loop> loops;
    loops.reserve(static_cast<size_t>(faces));
    for (int32_t i = 0; i < faces; ++i) {
        Loop l;
        if (loopOf(table[i], l)) loops.push_back(std::move(l));
    }
    const int32_t n = static_cast<int32_t>(loops.size());
    double* keys = nullptr;
    int32_t* order = nullptr;
    int32_t* stack = nullptr;
    if (takeDoubles(n, &keys) != 0 || takeInts(n, &order) != 0 || takeInts(2 * int64_t{n} + 64, &stack) != 0)
        return kv::fail(1);
    // The loops stay where they are; sorting by left box edge only permutes order.
    for (int32_t i = 0; i < n; ++i) keys[i] = loops[i].box[0], order[i] = i;
    if (n > 1 && m_k0qsd1(keys, order, n, stack, 2 * n + 64) != 0) return kv::fail(1);

    // Indexed by position in the sorted order, not by index into loops.
    std::vector<char> used(static_cast<size_t>(n), 0);
    for (int32_t gi = 0; gi < n; ++gi) {
        if (used[gi]) continue;
        used[gi] = 1;
        Loop group = loops[order[gi]];
        // A merge enlarges the group, so loops passed over earlier may now touch it. With a group
        // spanning y 0 to 5, a loop at 6 to 8 is skipped; once a loop at 4 to 7 joins, the next
        // pass tries it again. The passes end when one merges nothing.
        for (bool merged = true; merged;) {
            merged = false;
            for (int32_t j = gi + 1; j < n; ++j) {
                const Loop& other = loops[order[j]];
                // Left edges ascend, so every later loop also starts beyond the group's right
                // edge. Boxes that merely touch are still tried.
                if (other.box[0] > group.box[2]) break;
                if (used[j] || other.box[1] > group.box[3] || other.box[3] < group.box[1]) continue;
                bool one = false;
                if (const int32_t st = uniteInto(group, other, one); st != 0) return st;
                if (one) used[j] = 1, merged = true;
            }
        }
        double a = 0;
        StatusKeeper keep;
        m_a6par(group.points.data(), group.count(), &a);
        area += std::fabs(a);
    }
    return 0;
}

// Expands the figure once, measures the facing faces on the expansion, then projects it for the
// silhouette. Both results stay in locals until everything has succeeded, so a failure leaves the
// caller's values untouched.
int32_t care(const double* stream, int32_t words, const double* direction, double* facing, double* silhouette)
{
    kv::WorkLevel level("a8care");
    const SolidServices& sv = services();
    GrowingBuffer expansion;
    if (expansion.start(kCareBuffer) != 0) return kv::fail(1);
    int32_t expanded = 0;
    {
        const int32_t st = expandGrowing(expansion, kGrowth, expanded, [&](double* out, int32_t capacity, int32_t* w) {
            IntOptionScope option16(16, 2);
            HatchModeScope hatches(2);
            RealOptionScope chord(101, kCareChordTolerance);
            return kv::graphics::api().agExpand(stream, words, out, capacity, w);
        });
        if (st == 10) return kv::fail(10);  // the growth reached the work-buffer limit
        if (st != 0) return kv::fail(2);
    }
    expanded = std::clamp(expanded, 0, expansion.capacity());
    // The argument is twice the number of unfilled doubles: 60000 when 20000 of 50000 are in use.
    m_adfwb(2 * (expansion.capacity() - expanded));
    const double f = facingArea(expansion.data(), expanded, direction);

    double system[12];
    const double origin[3] = {0, 0, 0};
    // The view system sits at the origin and is built from the direction alone.
    m_a6tm3z(origin, origin, direction, system);
    GrowingBuffer projection;
    if (projection.start(int64_t{expanded} + 1000) != 0) return kv::fail(1);
    const float range[2] = {azrmin, -azrmin};
    const int32_t options[6] = {1, 2, 7, 2, 1, 2};
    int32_t projected = 0;
    sv.aeSetProjFlag(1);
    const int32_t st = expandGrowing(projection, kGrowth, projected, [&](double* out, int32_t capacity, int32_t* w) {
        return sv.aegp(system, 0.0, range, options, 0.01, expansion.data(), expanded, out, capacity, w);
    });
    // Reset before the status is looked at, so a failed projection does not leave the flag set.
    sv.aeSetProjFlag(0);
    if (st == 10) return kv::fail(10);
    if (st != 0) return kv::fail(3);
    double s = 0;
    if (const int32_t status = silhouetteArea(projection.data(), std::clamp(projected, 0, projection.capacity()), s);
        status != 0)
        return status;
    *facing = f;
    *silhouette = s;
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

// The caller's area is written on success only; a partial sum is discarded.
extern "C" KV_EXPORT int32_t a8area(const double* stream, int32_t words, double* area)
{
    double total = 0;
    FaceArea measure;
    if (const int32_t st = measure.run(stream, words, total, 0); st != 0) return st;
    *area = total;
    return 0;
}

extern "C" KV_EXPORT int32_t a8care(const double* stream, int32_t words, const double* direction, double* facing,
                                    double* silhouette)
{
    return care(stream, words, direction, facing, silhouette);
}
