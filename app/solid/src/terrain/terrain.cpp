// Terrain surfaces (the triangulation, or a grid of heights sampled from
// it) and terrain solids closed by walls and a bottom.
//
// Invariants
//  - The expansion option saved by a8gSolid is put back on every exit.
//  - A grid of one row or one column puts its nodes at the box minimum
//    (spacing 0); nothing divides by zero.
#include <algorithm>
#include <cstring>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/outline.h"
#include "solid/solidtables.h"
#include "solid/terrain.h"
#include "graphics/api.h"

extern "C" {
// When non-zero, a8g001 triangulates with a8g000v instead of a8g000, and a 53 grid record carries
// 1 in both of its flag words.
KV_EXPORT int32_t TerrainVertexNormals = 0;
// At 0 or 1 a8g001 returns the triangulation itself; above 1 it samples a grid from it, written as
// record 57 for mode 3 and as 53 otherwise. a8geos also adds the grid-plane crossings to its
// points in every non-zero mode, which is where 0 and 1 differ.
KV_EXPORT int32_t TerrainGridMode = 0;
KV_EXPORT int32_t TerrainGridRows = 10;
KV_EXPORT int32_t TerrainGridColumns = 10;
}

namespace kv::solid {
namespace {

constexpr int32_t kGroupLimit = 30000;
constexpr int32_t kKeepCompound = 0;  // expansion option: compound records kept

// The grid coordinate of node k of count nodes between lo and hi.
double gridAt(double lo, double hi, int32_t k, int32_t count)
{
    // Both ends are nodes: with 10 nodes from 0 to 90, k = 3 gives 0 + 3 * 90 / 9 = 30.
    return count > 1 ? lo + k * (hi - lo) / (count - 1) : lo;
}

// Faces written into polyface groups that close before 30000 words.
class GroupWriter {
public:
    GroupWriter(double* out, int32_t capacity, int64_t at) : out_(out), cap_(capacity), group_(at), w_(at + 1) {}
    // Room for a face of n words; 1 when the output cannot hold it.
    int32_t reserve(int64_t n)
    {
        // The group's own header word counts towards the limit. With 17-word walls a group takes
        // 1764 of them (1 + 29988 words); one more would reach 30006, so a new group is opened
        // first.
        if (w_ - group_ + n >= kGroupLimit) {
            close();
            group_ = w_++;
        }
        // Tested after the possible group change, so that the new header word is counted too.
        if (w_ + n > cap_) return kv::fail(1);
        return 0;
    }
    double* at() { return out_ + w_; }
    void advance(int64_t n) { w_ += n; }
    // Closes the last group (dropped when empty); the end position.
    int64_t finish()
    {
        // A length of 1 means only the header slot was set aside. Returning group_ gives that slot
        // back, so a following writer starts on it.
        if (w_ - group_ > 1) {
            close();
            return w_;
        }
        return group_;
    }

private:
    void close() { out_[group_] = header(38, static_cast<int32_t>(w_ - group_ - 1)); }
    double* out_;
    int64_t cap_, group_, w_;
};

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

// Drops a vertical line through each grid node and takes the height from the first face, in table
// order, whose first three corners enclose the node in plan. A node that no face covers keeps the
// box minimum height.
extern "C" KV_EXPORT int32_t a8gbzs(const double* faces, int32_t words, const double* box, double* out,
                                    int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8gbzs");
    const int32_t rows = std::max(TerrainGridRows, 1), cols = std::max(TerrainGridColumns, 1);
    const int64_t values = int64_t(rows) * cols * 3;
    // Three words besides the values cover the larger header form, that of record 53; a 10 by 10
    // grid needs 303. The product is 64-bit, and passing this test means it also fits the int32
    // casts below.
    if (capacity < values + 3) return kv::fail(1);
    // A face holds at least nine coordinate words, which bounds the table; the added 1 keeps it
    // non-empty for empty input.
    const int32_t bound = std::max(words, 0) / 9 + 1;
    const double** table = nullptr;
    double** boxAt = nullptr;
    double* boxes = nullptr;
    if (takeAddresses(bound, &table) || takeAddresses(bound, &boxAt) || takeDoubles(6 * int64_t(bound), &boxes))
        return kv::fail(10);
    int32_t count = 0;
    if (a8FaceTable(faces, words, table, bound, &count) != 0) return kv::fail(1);
    a8ElemBoxes(table, count, boxes, boxAt);
    int64_t w = 0;
    if (TerrainGridMode == 3) {
        out[w++] = header(57, static_cast<int32_t>(values + 1));
    } else {
        out[w++] = header(53, static_cast<int32_t>(values + 2));
    }
    out[w++] = kv::db::makeHeader(rows, cols);
    if (TerrainGridMode != 3) {
        const int32_t flag = TerrainVertexNormals != 0 ? 1 : 0;
        out[w++] = kv::db::makeHeader(flag, flag);
    }
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j) {
            const double x = gridAt(box[0], box[3], j, cols), y = gridAt(box[1], box[4], i, rows);
            double z = box[2];
            const double p[2] = {x, y};
            for (int32_t k = 0; k < count; ++k) {
                const double* b = boxAt[k];
                // The cheap box test spares most faces the triangle test.
                if (x < b[0] || x > b[3] || y < b[1] || y > b[4]) continue;
                const double* f = table[k];
                // 13 words are the inner header, three corners and the normal; a shorter record
                // would make the reads below run past its end.
                if (countAt(f) < 13 || countAt(f + 1) < 9) continue;
                const double* v = f + 2;
                if (m_a6lcp3Ex(p, v, v + 3, v + 6) == 0) continue;
                // The normal is the last three words of the record, so it is found from the count:
                // words 11 to 13 when the count is 13.
                const double plane[6] = {v[0], v[1], v[2], f[countAt(f) - 2], f[countAt(f) - 1], f[countAt(f)]};
                const double line[6] = {x, y, 0, x, y, 1000.0};
                double hit[3];
                int32_t flag = 0;
                if (quiet([&] { return m_a6pcn1(plane, line, hit, &flag); }) == 0 && flag == 2) z = hit[2];
                break;
            }
            out[w++] = x, out[w++] = y, out[w++] = z;
        }
    *written = static_cast<int32_t>(w);
    return 0;
}

// The triangulation is an intermediate result in grid modes, yet it must fit in capacity as well,
// because both buffers have that size.
extern "C" KV_EXPORT int32_t a8g001(const double* points, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8g001");
    const auto triangulate = [&](double* to, int32_t cap, int32_t* w) {
        return TerrainVertexNormals != 0 ? a8g000v(points, n, to, cap, w) : a8g000(points, n, to, cap, w);
    };
    if (TerrainGridMode <= 1) return triangulate(out, capacity, written);
    double box[6] = {0, 0, 0, 0, 0, 0};
    if (n > 0) m_a6lsq3(points, n, box);
    double* scratch = nullptr;
    if (takeDoubles(capacity, &scratch)) return kv::fail(10);
    int32_t keep = 0;
    kv::graphics::api().agGetIntOption(kKeepCompound, &keep);
    int32_t surface = 0;
    // Here out first holds the triangulation and scratch the grid, so that the expansion can read
    // scratch and overwrite out.
    if (keep == 0) {
        if (const int32_t st = triangulate(out, capacity, &surface); st != 0) return st;
        int32_t grid = 0;
        if (const int32_t st = a8gbzs(out, surface, box, scratch, capacity, &grid); st != 0) return st;
        if (const int32_t st = kv::graphics::api().agExpand(scratch, grid, out, capacity, written); st != 0)
            return kv::fail(st);
        return 0;
    }
    // With compound records kept the buffers swap roles, and the grid record lands in out without
    // a copy.
    if (const int32_t st = triangulate(scratch, capacity, &surface); st != 0) return st;
    return a8gbzs(scratch, surface, box, out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8g002(const double* faces, int32_t words, double base, double* out, int32_t capacity,
                                    int32_t* written)
{
    kv::WorkLevel level("a8g002");
    const int64_t room = int64_t(std::max(words, 0)) + 100;
    double* outline = nullptr;
    if (takeDoubles(room, &outline)) return kv::fail(10);
    int32_t traced = 0;
    if (const int32_t st = a8gtl(faces, words, outline, static_cast<int32_t>(room), &traced); st != 0) return st;
    // Walls are written before the bottom because the bottom loop may reverse the outlines in
    // place, which would turn the walls round.
    GroupWriter walls(out, capacity, 0);
    for (int64_t pos = 0; pos < traced; pos += recordWords(outline + pos)) {
        const double* h = outline + pos;
        const int32_t pts = countAt(h) / 3;
        // No wall joins the last point to the first, so a ring closes only if its record repeats
        // the starting point.
        for (int32_t k = 0; k + 1 < pts; ++k) {
            if (walls.reserve(17)) return 1;
            const double* a = h + 1 + 3 * k;
            const double* b = a + 3;
            double* o = walls.at();
            o[0] = header(25, 16);
            o[1] = header(8, 12);
            // Down at a, along the base, up at b: by the right-hand rule this order faces right of
            // the direction from a to b.
            const double quad[12] = {a[0], a[1], a[2], a[0], a[1], base, b[0], b[1], base, b[0], b[1], b[2]};
            std::memcpy(o + 2, quad, sizeof quad);
            quiet([&] { return m_a6pnr3(quad, 4, o + 14); });
            walls.advance(17);
        }
    }
    const int64_t wallsEnd = walls.finish();
    GroupWriter bottom(out, capacity, wallsEnd);
    for (int64_t pos = 0; pos < traced; pos += recordWords(outline + pos)) {
        double* h = outline + pos;
        const int32_t c = countAt(h), pts = c / 3;
        double area[3] = {0, 0, 0};
        quiet([&] { return m_a6par3(h + 1, pts, area); });
        // An area vector pointing up is turned over, so that the corner order agrees with the
        // downward normal written below.
        if (area[2] > 0) m_a6rvrs(h + 1, c, 3, h + 1);
        // Two headers, c coordinates and a normal: five points give c = 15 and a 20-word record.
        if (bottom.reserve(int64_t(c) + 5)) return 1;
        double* o = bottom.at();
        o[0] = header(25, c + 4);
        o[1] = header(8, c);
        for (int32_t k = 0; k < pts; ++k) {
            o[2 + 3 * k] = h[1 + 3 * k];
            o[3 + 3 * k] = h[2 + 3 * k];
            o[4 + 3 * k] = base;
        }
        o[2 + c] = 0, o[3 + c] = 0, o[4 + c] = -1;
        bottom.advance(int64_t(c) + 5);
    }
    *written = static_cast<int32_t>(bottom.finish());
    return 0;
}

extern "C" KV_EXPORT int32_t a8gSolid(const double* points, int32_t n, double* out, int32_t capacity,
                                      int32_t* written)
{
    double lowest = 0;
    for (int32_t i = 0; i < n; ++i) lowest = i == 0 ? points[2] : std::min(lowest, points[3 * i + 2]);
    // One unit below the lowest point, so no wall has zero height: heights 12, 9.5 and 11 give
    // 8.5. Without points the base is -1.
    const double base = lowest - 1.0;
    if (capacity < 1) return kv::fail(1);
    IntOptionScope keep(kKeepCompound);
    // Makes a8g001 expand the 57 record, so a8g002 traces the expanded records instead of the
    // compound one.
    if (TerrainGridMode == 3) keep.set(0);
    int32_t surface = 0, closing = 0;
    if (const int32_t st = a8g001(points, n, out + 1, capacity - 1, &surface); st != 0) return st;
    // The closing faces go straight behind the surface, which is still being read as input; the
    // two ranges do not overlap.
    if (const int32_t st = a8g002(out + 1, surface, base, out + 1 + surface, capacity - 1 - surface, &closing);
        st != 0)
        return st;
    // The count leaves out the header itself: 300 surface and 120 closing words give a count of
    // 420 and 421 written.
    out[0] = header(39, surface + closing);
    *written = 1 + surface + closing;
    return 0;
}

extern "C" KV_EXPORT int32_t a8TerrainSolid(const double* points, int32_t n, double* out, int32_t capacity,
                                            int32_t* written)
{
    return a8gSolid(points, n, out, capacity, written);
}
