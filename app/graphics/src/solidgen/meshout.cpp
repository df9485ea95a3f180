// The mesh writers: grids to mesh records 53, 54 and 64, to faces one quad
// at a time, to a wire grid or a point list, or straight into the current
// display list. Nothing here takes work memory: records are copied from the
// caller's arrays, which are also what OpenGL is handed when drawing.
#include "graphics/meshout.h"

#include <algorithm>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "db/stream.h"
#include "graphics/render.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

// The status returned when the output has no room for the next record.
constexpr int32_t kFull = 1;

// The first argument lands in the low half. Rows go there and columns in the high half, which is
// how the mesh readers take them apart.
double ints(int32_t lo, int32_t hi) { return kv::db::intPair(lo, hi); }

// The mesh writers ask this before any record is built, so out stays untouched while drawing.
bool drawing() { return directDraw() > 0 || opt(0) == 3; }

// The 2D orientation of c against the line a-b.
double turn(const double* a, const double* b, const double* c)
{
    // Positive when c lies left of the direction from a to b, zero when the three are in line: a =
    // (0,0), b = (1,0), c = (0,1) gives 1.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}
// a-b and c-d cross at one point inside both (touching does not count).
bool properlyCross(const double* a, const double* b, const double* c, const double* d)
{
    // Each segment must have the other's ends strictly on opposite sides. A zero turn fails the
    // test, which is what leaves out touching and collinear segments.
    const double d1 = turn(a, b, c), d2 = turn(a, b, d), d3 = turn(c, d, a), d4 = turn(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// One corner of a quad: its point, normal and texture pair (or null).
struct Corner {
    // The pointers lead into the caller's arrays, so a Corner owns nothing and copying one copies
    // no coordinates.
    const double* p;
    const double* n;
    const double* t;
};

// Appends face records to a caller's buffer. The record shape is fixed at construction from the
// data present and opt(1), so all faces of one writer have the same layout.
class FaceWriter {
public:
    FaceWriter(double* out, int32_t capacity, bool withNormals, bool withTex)
        : out_(out), capacity_(capacity), normals_(withNormals), tex_(withTex)
    {
        values_ = 3 + (normals_ ? 3 : 0) + (tex_ ? 2 : 0);
        // The inner code follows the values for each vertex: 3 gives 8, 6 with normals gives 9, 5
        // with texture pairs gives 14, and 8 with both gives 15.
        kind_ = values_ == 3 ? 8 : values_ == 6 ? 9 : values_ == 5 ? 14 : 15;
        withFaceNormal_ = opt(1) == 1;
    }
    // Two headers, the vertices and perhaps a face normal: a quad with vertex normals and a face
    // normal takes 2 + 4 * 6 + 3 = 29 words.
    int32_t sizeOf(int32_t vertices) const { return 2 + vertices * values_ + (withFaceNormal_ ? 3 : 0); }
    int32_t used() const { return used_; }
    bool room(int32_t vertices) const { return capacity_ - used_ >= sizeOf(vertices); }
    // Does not check the capacity; room(n) must have been asked first. The unit normal is read
    // only for code 25.
    void write(const Corner* v, int32_t n, const double* unitNormal)
    {
        double* f = out_ + used_;
        const int32_t values = n * values_;
        // The outer count takes in the inner header as well. A plain triangle has 9 values, so the
        // inner header counts 9, the outer 10, and the record is 11 words long.
        f[0] = header(withFaceNormal_ ? 25 : 26, 1 + values + (withFaceNormal_ ? 3 : 0));
        f[1] = header(kind_, values);
        double* w = f + 2;
        for (int32_t k = 0; k < n; ++k) {
            for (int32_t c = 0; c < 3; ++c) *w++ = v[k].p[c];
            if (normals_)
                for (int32_t c = 0; c < 3; ++c) *w++ = v[k].n[c];
            if (tex_)
                for (int32_t c = 0; c < 2; ++c) *w++ = v[k].t[c];
        }
        // The face normal follows the whole inner outline, so it is counted by the outer header
        // and not by the inner one.
        if (withFaceNormal_)
            for (int32_t c = 0; c < 3; ++c) *w++ = unitNormal[c];
        used_ += sizeOf(n);
    }

private:
    double* out_;
    int32_t capacity_;
    bool normals_, tex_, withFaceNormal_;
    int32_t values_ = 3, kind_ = 8, used_ = 0;
};

// Compares the quad's x-y bounding box with the square pick window. It can keep a quad whose box
// overlaps the window though the quad does not, but never drops one that reaches into it; touching
// the border counts as a hit.
bool missesPickWindow(const Corner* q)
{
    if (PickWindowFlag != 1) return false;
    for (int32_t axis = 0; axis < 2; ++axis) {
        double lo = q[0].p[axis], hi = lo;
        for (int32_t k = 1; k < 4; ++k) {
            lo = std::min(lo, q[k].p[axis]);
            hi = std::max(hi, q[k].p[axis]);
        }
        const double c = PickWindowCentre[axis];
        if (hi < c - PickWindowHalfSize || lo > c + PickWindowHalfSize) return true;
    }
    return false;
}

// The quad's corners mapped into its own plane (origin A, x towards B).
bool twisted(const Corner* q, const double* normal)
{
    // The x axis is edge A-B with its part along the normal taken out, so it lies in the plane
    // even if the quad is slightly skew.
    double x[3] = {q[1].p[0] - q[0].p[0], q[1].p[1] - q[0].p[1], q[1].p[2] - q[0].p[2]};
    const double along = dot3(x, normal);
    for (int32_t c = 0; c < 3; ++c) x[c] -= along * normal[c];
    const double len = std::sqrt(dot3(x, x));
    // With A and B coincident, or A-B along the normal, there is no x axis to divide by, and the
    // quad counts as not twisted.
    if (len == 0) return false;
    for (double& c : x) c /= len;
    double y[3];
    cross3(normal, x, y);
    double flat[4][2];
    for (int32_t k = 0; k < 4; ++k) {
        const double d[3] = {q[k].p[0] - q[0].p[0], q[k].p[1] - q[0].p[1], q[k].p[2] - q[0].p[2]};
        flat[k][0] = dot3(d, x);
        flat[k][1] = dot3(d, y);
    }
    // A-B against D-C, A-D against B-C.
    return properlyCross(flat[0], flat[1], flat[3], flat[2]) || properlyCross(flat[0], flat[3], flat[1], flat[2]);
}

// Writes a flat quad as one face, leaving out corners that fall together. Status 2 reports a
// self-crossing quad, and only when opt(18) is 1.
int32_t planarQuad(const Corner* q, const double* normal, double t, FaceWriter& w)
{
    if (opt(18) == 1 && twisted(q, normal)) return 2;
    // Room for the whole quad whatever is kept, as the callers size for it.
    if (!w.room(4)) return kFull;
    // Distances are compared squared, which saves the square roots.
    const double t2 = t * t;
    // Each corner is compared with the last one kept, not with its neighbour in q. If B falls on
    // A, then A, C and D remain and a triangle is written.
    Corner kept[4] = {q[0]};
    int32_t n = 1;
    if (dist2(q[1].p, kept[n - 1].p) > t2) kept[n++] = q[1];
    if (dist2(q[2].p, kept[n - 1].p) > t2) kept[n++] = q[2];
    // D is compared with A as well, because the outline closes there.
    if (dist2(q[3].p, kept[n - 1].p) > t2 && dist2(q[3].p, q[0].p) > t2) kept[n++] = q[3];
    // Fewer than three corners make no face, and the quad is passed over with status 0.
    if (n >= 3) w.write(kept, n, normal);
    return 0;
}

// Writes one half of a skew quad with its own normal, or nothing when the half has collapsed or
// faces away from the quad. Both of those count as success.
int32_t triangle(const Corner& a, const Corner& b, const Corner& c, const double* quadNormal, double t,
                 FaceWriter& w)
{
    double n[3];
    m_a6par3P3(a.p, b.p, c.p, n);
    const double t2 = t * t;
    const double len2 = dot3(n, n);
    // This also keeps the division by len below from meeting zero, since t2 cannot be negative.
    if (len2 <= t2 || dot3(n, quadNormal) < 0) return 0;
    if (dist2(a.p, b.p) <= t2 || dist2(b.p, c.p) <= t2 || dist2(c.p, a.p) <= t2) return 0;
    // Room is asked for only after the tests above, so a dropped triangle cannot make the output
    // look full.
    if (!w.room(3)) return kFull;
    const double len = std::sqrt(len2);
    const double unit[3] = {n[0] / len, n[1] / len, n[2] / len};
    const Corner v[3] = {a, b, c};
    w.write(v, 3, unit);
    return 0;
}

// Splits a quad that is not flat into two triangles. The diagonal starts at the first corner that
// turns against the quad's normal, since the other diagonal of such a quad would run outside it.
int32_t skewQuad(const Corner* q, const double* normal, double t, FaceWriter& w)
{
    int32_t reflex = 0;
    for (int32_t k = 0; k < 4; ++k) {
        double n[3];
        m_a6par3P3(q[(k + 3) % 4].p, q[k].p, q[(k + 1) % 4].p, n);
        // If no corner turns backwards, reflex stays 0 and the diagonal is A-C. If B does, the
        // triangles are B, C, D and B, D, A.
        if (dot3(n, normal) < 0) {
            reflex = k;
            break;
        }
    }
    const Corner& r0 = q[reflex];
    const Corner& r1 = q[(reflex + 1) % 4];
    const Corner& r2 = q[(reflex + 2) % 4];
    const Corner& r3 = q[(reflex + 3) % 4];
    // If only the second triangle finds no room, the first stays written and is counted by the
    // writer.
    if (const int32_t s = triangle(r0, r1, r2, normal, t, w)) return s;
    return triangle(r0, r2, r3, normal, t, w);
}

// Makes the face or faces of one grid cell. The pointers stand at the cell's first corner and e is
// the number of points in a row; normals, tex and quadNormal may each be null.
int32_t gridQuad(const double* corner, const double* normals, const double* tex, const double* quadNormal,
                 int32_t e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const int64_t row = 3 * int64_t{e};
    const int64_t texRow = 2 * int64_t{e};
    // A, B, C, D: the corner, the next point, both a row on.
    const int64_t p3[4] = {0, 3, row + 3, row};
    // Going A, B, C, D runs round the cell instead of zigzagging across it. With e = 5 the point
    // offsets are 0, 3, 18, 15 and the texture offsets 0, 2, 12, 10.
    const int64_t p2[4] = {0, 2, texRow + 2, texRow};
    Corner q[4];
    for (int32_t k = 0; k < 4; ++k)
        q[k] = {corner + p3[k], normals ? normals + p3[k] : nullptr, tex ? tex + p2[k] : nullptr};
    if (missesPickWindow(q)) return 0;
    const double t = lengthTolerance();
    double normal[3];
    // A normal passed in is used as it is. Otherwise it comes from the four corners, and a cell
    // that yields none is skipped without an error.
    if (quadNormal) {
        std::copy(quadNormal, quadNormal + 3, normal);
    } else if (m_a6pnr3P4(q[0].p, q[1].p, q[2].p, q[3].p, normal) != 0) {
        return 0;
    }
    FaceWriter w(out, capacity, normals != nullptr, tex != nullptr);
    // The cell is flat when B, C and D all lie within the tolerance of the plane through A, on
    // either side.
    bool planar = true;
    for (int32_t k = 1; k < 4; ++k) {
        const double d[3] = {q[k].p[0] - q[0].p[0], q[k].p[1] - q[0].p[1], q[k].p[2] - q[0].p[2]};
        const double s = dot3(d, normal);
        if (s < -t || s > t) planar = false;
    }
    // The words used are reported even with a nonzero status, so a caller can keep what was
    // finished.
    const int32_t s = planar ? planarQuad(q, normal, t, w) : skewQuad(q, normal, t, w);
    *written = w.used();
    return s;
}

// ---- grids ----

struct Grid {
    // A view of the caller's arrays, stored row by row with columns points in each row. normals
    // and tex may be null, so n() and t() may be called only after checking them.
    const double* points;
    const double* normals;
    const double* tex;
    int32_t rows, columns;
    // Indices are 64-bit, so the product does not overflow on large grids. With 5 columns, p(2, 1)
    // is 33 doubles into points and t(2, 1) is 22 into tex.
    const double* p(int64_t i, int64_t j) const { return points + 3 * (i * columns + j); }
    const double* n(int64_t i, int64_t j) const { return normals + 3 * (i * columns + j); }
    const double* t(int64_t i, int64_t j) const { return tex + 2 * (i * columns + j); }
};

// The lines kept by unpairing a flat direction of count lines: the first
// of every pair, then the second of the last; all lines of a smooth one.
std::vector<int32_t> keptLines(int32_t count, bool smooth)
{
    std::vector<int32_t> kept;
    if (smooth) {
        for (int32_t k = 0; k < count; ++k) kept.push_back(k);
        return kept;
    }
    // Six flat lines give 0, 2, 4, 5. Seven give the same, as the odd last line has no partner,
    // and a single line gives an empty list that callers must test for.
    const int32_t pairs = count / 2;
    if (pairs == 0) return kept;
    for (int32_t k = 0; k < pairs; ++k) kept.push_back(2 * k);
    kept.push_back(2 * pairs - 1);
    return kept;
}

// A write position over the caller's buffer. put() and advance() do not check the capacity, so
// room for a whole record must be established first.
class Output {
public:
    Output(double* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    bool room(int64_t words) const { return int64_t{capacity_} - used_ >= words; }
    double* at() { return out_ + used_; }
    int64_t left() const { return int64_t{capacity_} - used_; }
    void put(double v) { out_[used_++] = v; }
    void put(const double* v, int32_t n)
    {
        std::copy(v, v + n, out_ + used_);
        used_ += n;
    }
    void advance(int32_t n) { used_ += n; }
    int32_t used() const { return static_cast<int32_t>(used_); }

private:
    double* out_;
    int32_t capacity_;
    int64_t used_ = 0;
};

// One 64 record of the sub-grid rows x columns (indices into g); normals
// and texture pairs as present.
void write64(const Grid& g, const std::vector<int32_t>& rows, const std::vector<int32_t>& columns, Output& o)
{
    // A 2 x 3 grid with normals has 6 values a point, so the header counts 6 * 6 + 2 = 38 and the
    // record takes 39 words. The caller must have checked this size with recordFits.
    const int64_t mk = int64_t(rows.size()) * int64_t(columns.size());
    const int32_t G = 3 + (g.normals ? 3 : 0) + (g.tex ? 2 : 0);
    o.put(header(64, static_cast<int32_t>(mk * G + 2)));
    o.put(ints(static_cast<int32_t>(rows.size()), static_cast<int32_t>(columns.size())));
    // Bit 1 announces normals and bit 2 texture pairs; a reader needs them to find the blocks that
    // follow.
    o.put(ints((g.normals ? 1 : 0) | (g.tex ? 2 : 0), 0));
    for (int32_t i : rows)
        for (int32_t j : columns) o.put(g.p(i, j), 3);
    // The normals come as one block after all the points, and the pairs as another after that.
    if (g.normals)
        for (int32_t i : rows)
            for (int32_t j : columns) o.put(g.n(i, j), 3);
    if (g.tex)
        for (int32_t i : rows)
            for (int32_t j : columns) o.put(g.t(i, j), 2);
}

// This record carries points only; normals and texture pairs in g are ignored. The two flags are
// stored as given, the row flag in the low half.
void write53(const Grid& g, const std::vector<int32_t>& rows, const std::vector<int32_t>& columns, int32_t rowFlag,
             int32_t columnFlag, Output& o)
{
    const int64_t mk = int64_t(rows.size()) * int64_t(columns.size());
    o.put(header(53, static_cast<int32_t>(3 * mk + 2)));
    o.put(ints(static_cast<int32_t>(rows.size()), static_cast<int32_t>(columns.size())));
    o.put(ints(rowFlag, columnFlag));
    for (int32_t i : rows)
        for (int32_t j : columns) o.put(g.p(i, j), 3);
}

// Fits the header's 32-bit count and the capacity.
bool recordFits(int64_t words, const Output& o) { return words - 1 <= INT32_MAX && o.room(words); }

// Consecutive indices, so range(4, 2) is 4, 5; n of zero or less gives an empty list.
std::vector<int32_t> range(int32_t from, int32_t n)
{
    std::vector<int32_t> v(static_cast<size_t>(std::max(n, 0)));
    for (int32_t k = 0; k < n; ++k) v[k] = from + k;
    return v;
}

// Writes one cell directly at the current position, then moves on by what gridQuad reports, also
// when it failed, so a finished first triangle is kept.
int32_t quad(const Grid& g, int32_t i, int32_t j, Output& o)
{
    int32_t w = 0;
    const int32_t left = static_cast<int32_t>(std::min<int64_t>(o.left(), INT32_MAX));
    const int32_t s = gridQuad(g.p(i, j), g.normals ? g.n(i, j) : nullptr, g.tex ? g.t(i, j) : nullptr, nullptr,
                               g.columns, o.at(), left, &w);
    o.advance(w);
    return s;
}

// Hands over the grid's own arrays and adds nothing to the output, so *written stays 0 for the
// callers.
int32_t draw(const Grid& g)
{
    return ajdmeshvt(g.points, g.normals, g.tex, nullptr, 0, g.rows, g.columns);
}

// Turns a grid whose flat directions hold doubled lines into 64 records. The total size is checked
// before the first record, so a full buffer gets none of them rather than some.
int32_t pairedRecords(const Grid& g, bool rowSmooth, bool columnSmooth, Output& o)
{
    const int64_t G = 3 + (g.normals ? 3 : 0) + (g.tex ? 2 : 0);
    if (rowSmooth && columnSmooth) {
        if (!recordFits(int64_t{g.rows} * g.columns * G + 3, o)) return kFull;
        write64(g, range(0, g.rows), range(0, g.columns), o);
    } else if (rowSmooth) {
        // Smooth along the rows only: each pair of columns becomes a strip of its own. With
        // normals, 4 rows and 6 columns give 3 records of 2 * 4 * 6 + 3 = 51 words, 153 in all.
        const int32_t pairs = g.columns / 2;
        if (!recordFits((2 * int64_t{g.rows} * G + 3) * pairs, o)) return kFull;
        for (int32_t k = 0; k < pairs; ++k) write64(g, range(0, g.rows), range(2 * k, 2), o);
    } else if (columnSmooth) {
        // The same with the roles exchanged: each pair of rows is a strip across all columns.
        const int32_t pairs = g.rows / 2;
        if (!recordFits((2 * int64_t{g.columns} * G + 3) * pairs, o)) return kFull;
        for (int32_t k = 0; k < pairs; ++k) write64(g, range(2 * k, 2), range(0, g.columns), o);
    } else {
        // Flat both ways, the doubled lines are merged into one record. A direction with a single
        // line has no pair, and nothing is written.
        const std::vector<int32_t> rows = keptLines(g.rows, false), columns = keptLines(g.columns, false);
        if (rows.empty() || columns.empty()) return 0;
        if (!recordFits(int64_t(rows.size()) * int64_t(columns.size()) * G + 3, o)) return kFull;
        write64(g, rows, columns, o);
    }
    return 0;
}

// Writes a grid in which a flat direction (flag 0) stores its lines in pairs, one pair for each
// strip. The order of the tests decides the form: drawing, then 53, then 64, then single faces.
int32_t meshOutPaired(const double* points, const double* normals, const double* tex, int32_t rows,
                      int32_t columns, int32_t rowFlag, int32_t columnFlag, double* out, int32_t capacity,
                      int32_t* written)
{
    *written = 0;
    const bool rowSmooth = rowFlag != 0, columnSmooth = columnFlag != 0;
    // Normals are dropped when no direction is smooth. This must come before the Grid is built,
    // since the record layouts follow from which pointers are null.
    if (opt(6) == 0 || (!rowSmooth && !columnSmooth)) normals = nullptr;
    if (opt(26) == 0) tex = nullptr;
    const Grid g{points, normals, tex, rows, columns};
    if (rows <= 0 || columns <= 0) return 0;
    if (drawing()) return draw(g);
    Output o(out, capacity);
    // With texturing on but no pairs at hand, both record forms are passed over and single faces
    // are written. The test sees tex after opt(26) may have cleared it.
    const bool facesFirst = opt(0) == 1 && TextureMapState.on != 0 && tex == nullptr;
    if (!facesFirst && opt(10) == 1) {
        const std::vector<int32_t> r = keptLines(rows, rowSmooth), c = keptLines(columns, columnSmooth);
        if (r.empty() || c.empty()) return 0;
        if (!recordFits(3 * int64_t(r.size()) * int64_t(c.size()) + 3, o)) return kFull;
        write53(g, r, c, rowFlag, columnFlag, o);
        *written = o.used();
        return 0;
    }
    if (!facesFirst && (opt(0) == 1 || opt(22) == 1)) {
        const int32_t s = pairedRecords(g, rowSmooth, columnSmooth, o);
        *written = o.used();
        return s;
    }
    // In a flat direction the step is 2, so only the cells inside a pair are written and the gaps
    // between pairs are not: six flat rows give strips starting at 0, 2 and 4.
    const int32_t stripStep = rowSmooth ? 1 : 2, quadStep = columnSmooth ? 1 : 2;
    for (int32_t i = 0; i + 1 < rows; i += stripStep)
        for (int32_t j = 0; j + 1 < columns; j += quadStep)
            if (const int32_t s = quad(g, i, j, o)) {
                *written = o.used();
                return s;
            }
    *written = o.used();
    return 0;
}

// Writes all grid points as one code-6 record in storage order. Note that columns comes before
// rows here, the reverse of the mesh writers.
int32_t gridPointList(const double* points, int32_t columns, int32_t rows, double* out, int32_t capacity,
                      int32_t* written)
{
    *written = 0;
    if (rows <= 0 || columns <= 0) return 0;
    const int64_t n = 3 * int64_t{columns} * rows;
    Output o(out, capacity);
    if (!recordFits(n + 1, o)) return kFull;
    o.put(header(6, static_cast<int32_t>(n)));
    o.put(points, static_cast<int32_t>(n));
    *written = o.used();
    return 0;
}

// Writes a grid without doubled lines, so each line is used whatever the flags say. The flags only
// decide whether normals are kept and what a 53 record stores.
int32_t meshOut(const double* points, const double* normals, const double* tex, int32_t rows, int32_t columns,
                int32_t rowFlag, int32_t columnFlag, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const bool bothFlat = rowFlag == 0 && columnFlag == 0;
    const double* n = opt(6) == 0 || bothFlat ? nullptr : normals;
    const double* t = opt(26) == 0 ? nullptr : tex;
    if (rows <= 0 || columns <= 0) return 0;
    if (drawing()) return draw(Grid{points, n, t, rows, columns});
    // These two forms use the points alone and are chosen before any mesh record; both take
    // columns before rows.
    if (opt(17) == 1) return agGridPolylines(points, columns, rows, out, capacity, written);
    if (opt(17) == 2) return gridPointList(points, columns, rows, out, capacity, written);
    const Grid g{points, n, t, rows, columns};
    Output o(out, capacity);
    const int64_t mk = int64_t{rows} * columns;
    if (opt(10) == 1) {
        if (!recordFits(3 * mk + 3, o)) return kFull;
        write53(g, range(0, rows), range(0, columns), rowFlag, columnFlag, o);
    } else if (opt(0) == 1 || opt(22) == 1) {
        const int64_t G = 3 + (n ? 3 : 0) + (t ? 2 : 0);
        if (!recordFits(mk * G + 3, o)) return kFull;
        write64(g, range(0, rows), range(0, columns), o);
    } else if (opt(0) == 2 && n && !t) {
        if (!recordFits(6 * mk + 2, o)) return kFull;
        o.put(header(54, static_cast<int32_t>(6 * mk + 1)));
        o.put(ints(rows, columns));
        for (int64_t k = 0; k < mk; ++k) {
            o.put(points + 3 * k, 3);
            o.put(n + 3 * k, 3);
        }
    } else {
        // Otherwise each cell becomes faces of its own. The first nonzero status ends the loop,
        // and the faces before it stay counted in *written.
        for (int32_t i = 0; i + 1 < rows; ++i)
            for (int32_t j = 0; j + 1 < columns; ++j)
                if (const int32_t s = quad(g, i, j, o)) {
                    *written = o.used();
                    return s;
                }
    }
    *written = o.used();
    return 0;
}

// Applied at the outer functions only, so the inner ones can pass plain codes among themselves
// without calling kv::fail.
int32_t status(int32_t s) { return s ? kv::fail(s) : 0; }

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

// The result is 0 also for a cell that was skipped, so a caller must look at *written to learn
// whether a face was made.
int32_t agGridQuad(const double* corner, const double* normals, const double* texCoords, const double* quadNormal,
                   int32_t e, double* out, int32_t capacity, int32_t* written)
{
    return status(gridQuad(corner, normals, texCoords, quadNormal, e, out, capacity, written));
}

// Meant for grids with doubled lines in their flat directions; passing an ordinary grid with a
// zero flag would leave out every second strip when faces are written.
int32_t agMeshOutPaired(const double* points, const double* normals, const double* texCoords, int32_t rows,
                        int32_t columns, int32_t rowFlag, int32_t columnFlag, double* out, int32_t capacity,
                        int32_t* written)
{
    return status(meshOutPaired(points, normals, texCoords, rows, columns, rowFlag, columnFlag, out, capacity,
                                written));
}

// Takes grids in which neighbouring lines always bound a strip, so no lines are paired or merged.
int32_t agMeshOut(const double* points, const double* normals, const double* texCoords, int32_t rows,
                  int32_t columns, int32_t rowFlag, int32_t columnFlag, double* out, int32_t capacity,
                  int32_t* written)
{
    return status(meshOut(points, normals, texCoords, rows, columns, rowFlag, columnFlag, out, capacity, written));
}

// When the list does not fit, *written is 0 and out is untouched, because the size is checked
// before the header is put.
int32_t agGridPointList(const double* points, int32_t columns, int32_t rows, double* out, int32_t capacity,
                        int32_t* written)
{
    return status(gridPointList(points, columns, rows, out, capacity, written));
}
