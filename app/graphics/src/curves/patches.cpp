// Bicubic patch groups sampled on a uniform or adaptive grid and written as
// polyfaces.
//
// Invariants
//  - The grid holds at most 271 x 271 samples; nothing is written past room.
//  - The "amcds3" level is closed on every path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "db/counts.h"
#include "graphics/curves.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace {

// Both meshing paths keep to at most 270 cells a side, and n cells need n + 1 samples, hence 271.
// A sample takes six doubles, so a full grid is 271 * 271 * 6 = 440646 doubles.
constexpr int32_t kSide = 271;
constexpr int32_t kGridDoubles = kSide * kSide * 6;

// Rows are always kSide samples apart, however few columns are in use, so thin can shorten the
// grid in place and later readers still index it the same way. Column 2 of row 1 starts at (271 +
// 2) * 6 = 1638.
double* sampleAt(double* grid, int32_t c, int32_t r) { return grid + (static_cast<int64_t>(r) * kSide + c) * 6; }
const double* sampleAt(const double* grid, int32_t c, int32_t r)
{
    return grid + (static_cast<int64_t>(r) * kSide + c) * 6;
}

struct Settings {
    int32_t mode = 1, vn = 1, fn = 1;
    double step = 1.0;
};

Settings resolve(const double* record)
{
    Settings s;
    const auto& d = amcDisplayDefaults;
    double mode = d.mode, step = d.step, vn = d.vertexNormals, fn = d.faceNormals;
    if (record && record[0] != 0) {
        // The caller's record keeps the mode it was meshed with.
        const_cast<double*>(record)[1] = 4.0;
        if (record[1] != 0) mode = record[1], step = record[2];
        // A zero here or in slot 5 leaves the display default in force.
        if (record[3] != 0) vn = record[3];
        if (record[5] != 0) fn = record[5];
    }
    s.mode = agRoundInt(mode);
    s.step = step;
    s.vn = agRoundInt(vn);
    s.fn = agRoundInt(fn);
    return s;
}

// The second word packs both patch counts, nu low and nv high. They are read before the size check
// because the header count is tested against them, at 48 doubles a patch. The outputs are set even
// when that last check fails.
bool validGroup(const double* e, int32_t& nu, int32_t& nv)
{
    if (kv::db::headerCode16(e) != 56 || kv::db::headerCount(e) < 1) return false;
    nu = kv::db::lowInt(e + 1);
    nv = kv::db::highInt(e + 1);
    return kv::counts::within(kv::db::headerCount(e), 1, {nu, nv, 48});
}

// Patches follow two leading words with iu running fastest, each holding 16 control points of
// three doubles. With nu = 3, patch (1, 2) starts at 2 + (3 * 2 + 1) * 48 = 338.
const double* patch(const double* e, int32_t nu, int32_t iu, int32_t iv)
{
    return e + 2 + (static_cast<int64_t>(nu) * iv + iu) * 48;
}
void row(const double* p, int32_t k, double* out) { std::memcpy(out, p + 12 * k, 12 * sizeof(double)); }
void column(const double* p, int32_t k, double* out)
{
    // The points of a column lie four apart: k = 1 gathers points 1, 5, 9 and 13 into one cubic of
    // 12 doubles, the same shape row produces.
    for (int32_t j = 0; j < 4; ++j) std::memcpy(out + 3 * j, p + 3 * (4 * j + k), 3 * sizeof(double));
}

// A sample: the point, and the unit normal when asked; a normal that
// cannot be formed (a pole) is left zero so that its faces are dropped.
int32_t sample(double* at, const double* e, double u, double v, int32_t vn)
{
    if (const int32_t s = agBezEvalRec(at, e, u, v, 0)) return s;
    // The normal slots are cleared even when no normal is asked for, because the grid is reused
    // and thin copies all six doubles.
    at[3] = at[4] = at[5] = 0;
    if (vn == 1) {
        const int32_t s = agBezEvalRec(at + 3, e, u, v, 1);
        if (s == 6) at[3] = at[4] = at[5] = 0;
        else if (s != 0) return s;
    }
    return 0;
}

// The faces of a grid of cols x rows cells, behind the header word.
int32_t writeFaces(double* out, int32_t room, int32_t* written, int32_t cols, int32_t rows, bool quads,
                   const Settings& s, const double* grid)
{
    // Word 0 is held back for the header, whose count is known only once the faces are in.
    int32_t at = 1;
    for (int32_t j = 1; j <= rows; ++j)
        for (int32_t i = 1; i <= cols; ++i)
            for (int32_t type : quads ? std::vector<int32_t>{2} : std::vector<int32_t>{0, 1}) {
                int32_t size = 0;
                const int32_t st = amcGridFace(out + at, room - at, &size, i, j, type, s.vn, s.fn, grid);
                if (st == 2) return 2;
                // The position moves only for a face that was written, so the next face takes the
                // place of a dropped one and the output has no gaps.
                if (st == 0) at += size;
            }
    out[0] = kv::db::makeHeader(38, at - 1);
    *written = at;
    return 0;
}

// Height of an arc of radius d above its chord when a half circle is cut into i equal arcs, which
// comes to d * (1 - cos(pi / (2 * i))). For d = 1 that is 1, 0.293 and 0.134 for i = 1, 2 and 3.
double sagitta(double d, int32_t i)
{
    const double pi = 3.14159265358979323846;
    const double f = pi - pi / i;
    const double a[2] = {-d, 0}, b[2] = {d * std::cos(f), d * std::sin(f)};
    const double m = (f + pi) / 2;
    const double mid[2] = {d * std::cos(m), d * std::sin(m)};
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len = std::sqrt(dx * dx + dy * dy);
    // A zero radius puts all three points at the origin, and the division below would be 0 / 0.
    if (len == 0) return 0;
    return std::fabs((mid[0] - a[0]) * dy - (mid[1] - a[1]) * dx) / len;
}

// Keeps the lines of the grid (columns when byColumn) that its neighbours
// do not explain within step; lines is the count - 1 before and after.
void thin(double* grid, int32_t& lastCol, int32_t& lastRow, bool byColumn, int32_t maxRun, double step)
{
    const int32_t last = byColumn ? lastCol : lastRow;
    const int32_t across = byColumn ? lastRow : lastCol;
    auto at = [&](int32_t line, int32_t k) { return byColumn ? sampleAt(grid, line, k) : sampleAt(grid, k, line); };
    std::vector<char> gone(static_cast<size_t>(last) + 1, 0);
    for (int32_t c = 0; c <= last; ++c) {
        if (gone[c]) continue;
        for (int32_t k = 1; k <= maxRun && c + k + 1 <= last; ++k) {
            bool within = true;
            for (int32_t r = 0; r <= across && within; ++r) {
                const double* a = at(c, r);
                const double* b = at(c + k + 1, r);
                const double line[6] = {a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                for (int32_t m = 1; m <= k && within; ++m) within = agLineDist(at(c + m, r), line) <= step;
            }
            if (!within) break;
            gone[c + k] = 1;
        }
    }
    int32_t kept = 0;
    for (int32_t c = 0; c <= last; ++c) {
        if (gone[c]) continue;
        // Lines only move to lower indices, in ascending order, so a line is copied before
        // anything can overwrite it.
        if (kept != c)
            for (int32_t r = 0; r <= across; ++r) std::memcpy(at(kept, r), at(c, r), 6 * sizeof(double));
        ++kept;
    }
    (byColumn ? lastCol : lastRow) = kept - 1;
}

int32_t uniform(double* out, int32_t room, int32_t* written, const double* e, const Settings& s, double* grid)
{
    int32_t nu = 0, nv = 0;
    if (!validGroup(e, nu, nv)) return 4;
    double maxU = 0, maxV = 0, seg[12], speed = 0;
    for (int32_t iv = 0; iv < nv; ++iv)
        for (int32_t iu = 0; iu < nu; ++iu)
            for (int32_t k = 1; k <= 2; ++k) {
                // Only the inner rows and columns, 1 and 2, are measured; the largest speed over
                // the whole group sets one cell count per direction.
                row(patch(e, nu, iu, iv), k, seg);
                agBezMidSpeed(&speed, seg);
                maxU = std::max(maxU, speed);
                column(patch(e, nu, iu, iv), k, seg);
                agBezMidSpeed(&speed, seg);
                maxV = std::max(maxV, speed);
            }
    // With maxU = 2.5, step = 1 and nu = 2 this gives 2 * 2 + 1 = 5 cells. The constant comes
    // first in std::min so that a NaN from 0 / 0 yields 270, and the tests below lift zero or
    // negative counts to 1.
    const double nuCells = std::min(270.0, std::floor(maxU / s.step) * nu + 1);
    const double nvCells = std::min(270.0, std::floor(maxV / s.step) * nv + 1);
    int32_t NU = nuCells > 1 ? static_cast<int32_t>(nuCells) : 1;
    int32_t NV = nvCells > 1 ? static_cast<int32_t>(nvCells) : 1;
    for (;;) {
        const int64_t cells = int64_t{NU} * NV;
        // Sized for the costliest case, two triangles a cell: 20 doubles each with vertex normals
        // or 11 without, plus 3 each for a face normal. Quads need less. A 5 x 4 grid with both
        // normals needs 1 + 20 * 46 = 921, so room must be at least 1921.
        const int64_t need = 1 + cells * (s.vn == 1 ? 40 : 22) + (s.fn == 1 ? 6 * cells : 0);
        if (need + 1000 <= room) break;
        if (NU == 1 && NV == 1) return 2;
        // Both directions shrink together until the estimate fits, and a direction already at one
        // cell stays there.
        if (NU > 1) --NU;
        if (NV > 1) --NV;
    }
    for (int32_t j = 0; j <= NV; ++j)
        for (int32_t i = 0; i <= NU; ++i)
            if (const int32_t st = sample(sampleAt(grid, i, j), e, double(nu) * i / NU, double(nv) * j / NV, s.vn))
                return st;
    return writeFaces(out, room, written, NU, NV, s.mode == 2, s, grid);
}

int32_t adaptive(double* out, int32_t room, int32_t* written, const double* e, Settings s, double* grid)
{
    if (s.mode >= 5) return 8;
    int32_t nu = 0, nv = 0;
    if (!validGroup(e, nu, nv)) return 4;
    // The grid of the last step and how many doublings have left it as it
    // was: a patch whose grid no longer thins as the step grows (points of
    // 1e300) gives up after eight doublings that changed nothing, where it
    // would otherwise double on a thousand times.
    int32_t lastU = -1, lastV = -1, stalled = 0;
    for (;;) {
        // Everything is rebuilt and sampled again on each pass, since thin has overwritten the
        // grid of the pass before. The settings are a private copy, so doubling the step does not
        // reach the caller.
        std::vector<int32_t> U(static_cast<size_t>(nu) + 1, 0), V(static_cast<size_t>(nv) + 1, 0);
        double seg[12];
        // Each patch column takes the largest count any of its rows asks for, so that grid lines
        // run straight through the group. Row 3 is read only in the last patch, as row 0 of the
        // next patch stands for the shared edge.
        for (int32_t iu = 0; iu < nu; ++iu)
            for (int32_t iv = 0; iv < nv; ++iv)
                for (int32_t k = 0; k <= (iv == nv - 1 ? 3 : 2); ++k) {
                    int32_t n = 0;
                    row(patch(e, nu, iu, iv), k, seg);
                    amcCubicSegs(&n, seg, s.step);
                    U[iu] = std::max(U[iu], n);
                }
        for (int32_t iv = 0; iv < nv; ++iv)
            for (int32_t iu = 0; iu < nu; ++iu)
                for (int32_t k = 0; k <= (iu == nu - 1 ? 3 : 2); ++k) {
                    int32_t n = 0;
                    column(patch(e, nu, iu, iv), k, seg);
                    amcCubicSegs(&n, seg, s.step);
                    V[iv] = std::max(V[iv], n);
                }
        // With at least two cells each way there is an inner line for thin to judge against the
        // sampled surface.
        if (U[0] == 1) U[0] = 2;
        if (V[0] == 1) V[0] = 2;
        // The extra slot adds one closing line at u = nu or v = nv. It is not part of the totals,
        // which therefore count cells rather than lines.
        U[nu] = V[nv] = 1;
        int32_t totalU = 0, totalV = 0;
        for (int32_t iu = 0; iu < nu; ++iu) totalU += U[iu];
        for (int32_t iv = 0; iv < nv; ++iv) totalV += V[iv];
        // This must come before sampling, which would otherwise write beyond the grid. Eleven
        // patches at the maximum of 25 segments make 275 cells and are refused.
        if (totalU + 1 > kSide || totalV + 1 > kSide) return 1;
        int32_t r = 0;
        for (int32_t iv = 0; iv <= nv; ++iv)
            for (int32_t q = 0; q < V[iv]; ++q, ++r) {
                int32_t c = 0;
                for (int32_t iu = 0; iu <= nu; ++iu)
                    for (int32_t p = 0; p < U[iu]; ++p, ++c)
                        if (const int32_t st = sample(sampleAt(grid, c, r), e, iu + double(p) / U[iu],
                                                      iv + double(q) / V[iv], s.vn))
                            return st;
            }
        // Columns go first, so the rows are then tested only at the columns that remain.
        thin(grid, totalU, totalV, true, 3, s.step);
        thin(grid, totalU, totalV, false, 2, s.step);
        const int64_t pts = int64_t{totalU + 1} * (totalV + 1);
        // Counted per grid point rather than per cell, which stays above what writeFaces can use.
        // A 2 x 2 grid with both normals is put at 1 + 576 + 36 + 54 = 667, while its faces take
        // at most 185.
        const int64_t need = 1 + pts * (s.vn == 1 ? 64 : 34) +
                             (s.fn == 1 ? int64_t{4 * totalU + 4} * (totalV + 1) + 6 * pts : pts);
        if (need + 1000 <= room) return writeFaces(out, room, written, totalU, totalV, s.mode == 4, s, grid);
        if (totalU == 1 && totalV == 1) return 2;
        stalled = totalU == lastU && totalV == lastV ? stalled + 1 : 0;
        if (stalled == 8) return 2;
        lastU = totalU, lastV = totalV;
        // A step that doubling cannot grow (0, infinite, not a number) would
        // never shrink the grid.
        if (!(s.step > 0) || !std::isfinite(2 * s.step)) return 2;
        s.step *= 2;
    }
}

}  // namespace

extern "C" {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The rounded value has to fit an
// int32_t.
KV_EXPORT int32_t agRoundInt(double x) { return static_cast<int32_t>(x >= 0 ? x + 0.5 : x - 0.5); }

// The line is a point followed by a direction, not two points, and has no ends. The result is the
// squared cross product over the squared direction length, so the direction need not be a unit
// vector.
KV_EXPORT double agLineDist2(const double* p, const double* line)
{
    const double* d = line + 3;
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Written as a negated test so that a NaN length returns 0 along with a zero one.
    if (!(dd > 0)) return 0;
    const double w[3] = {p[0] - line[0], p[1] - line[1], p[2] - line[2]};
    const double c[3] = {w[1] * d[2] - w[2] * d[1], w[2] * d[0] - w[0] * d[2], w[0] * d[1] - w[1] * d[0]};
    return (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / dd;
}

KV_EXPORT double agLineDist(const double* p, const double* line) { return std::sqrt(agLineDist2(p, line)); }

KV_EXPORT void amcCubicSegs(int32_t* count, const double* q, double t)
{
    const double line[6] = {q[0], q[1], q[2], q[9] - q[0], q[10] - q[1], q[11] - q[2]};
    // The distances of both inner control points from the chord are added and used as the radius
    // for sagitta. With a sum of 1 and t = 0.2 the count is 3, as 0.134 is the first height below
    // t. A straight cubic gives 1 for any positive t, and t = 0 falls through to 25.
    const double d = agLineDist(q + 3, line) + agLineDist(q + 6, line);
    for (int32_t i = 1; i <= 24; ++i)
        if (t > sagitta(d, i)) {
            *count = i;
            return;
        }
    *count = 25;
}

KV_EXPORT int32_t amcGridFace(double* out, int32_t room, int32_t* size, int32_t i, int32_t j, int32_t type,
                              int32_t vn, int32_t fn, const double* grid)
{
    // Cells are numbered from 1, so cell (1, 1) has its first corner at sample (0, 0). The corners
    // run round the cell, and both triangles share the diagonal from A to C.
    const double* A = sampleAt(grid, i - 1, j - 1);
    const double* B = sampleAt(grid, i, j - 1);
    const double* C = sampleAt(grid, i, j);
    const double* D = sampleAt(grid, i - 1, j);
    const double* v[4];
    int32_t n = 0;
    switch (type) {
    case 0: v[0] = A, v[1] = B, v[2] = C, n = 3; break;
    case 1: v[0] = A, v[1] = C, v[2] = D, n = 3; break;
    case 2: v[0] = A, v[1] = B, v[2] = C, v[3] = D, n = 4; break;
    default: return kv::fail(2);
    }
    double edge[3][3];
    for (int32_t k = 1; k < n; ++k) {
        for (int32_t c = 0; c < 3; ++c) edge[k - 1][c] = v[k][c] - v[0][c];
        if (agVecLen3(edge[k - 1]) < 1e-10) return kv::fail(6);
    }
    if (vn == 1)
        for (int32_t k = 0; k < n; ++k)
            if (agVecLen3(v[k] + 3) < 1e-10) return kv::fail(6);
    const int32_t per = vn == 1 ? 6 : 3;
    const int32_t plain = 2 + n * per;
    double normal[3] = {};
    if (fn == 1) {
        // Unit edges make the cross product length the sine of their angle, so the test below
        // catches corners in line whatever the face size. A quad takes its normal from A, B and C
        // alone.
        agVecNorm3(edge[0]);
        agVecNorm3(edge[1]);
        agVecCross3(edge[0], edge[1], normal);
        if (agVecLen3(normal) < 1e-10) return kv::fail(6);
        agVecNorm3(normal);
    }
    const int32_t total = plain + (fn == 1 ? 3 : 0);
    // Nothing has been written up to here, so a refused face leaves out and size untouched.
    if (total > room) return kv::fail(1);
    out[0] = kv::db::makeHeader(fn == 1 ? 25 : 26, total - 1);
    out[1] = kv::db::intPair(vn == 1 ? 9 : 8, plain - 2);
    for (int32_t k = 0; k < n; ++k) std::memcpy(out + 2 + k * per, v[k], per * sizeof(double));
    if (fn == 1) std::memcpy(out + plain, normal, sizeof normal);
    *size = total;
    return 0;
}

// The grid is the caller's and must hold kGridDoubles doubles, because rows keep the full stride.
// On failure written stays 0, as writeFaces sets it only at its end.
KV_EXPORT int32_t amcAdaptGrid(double* out, int32_t room, int32_t* written, const double* element,
                               const double* record, double* grid)
{
    *written = 0;
    const int32_t entry = azerr;
    const int32_t s = adaptive(out, room, written, element, resolve(record), grid);
    if (s) return kv::fail(s);
    azerr = entry;
    return 0;
}

KV_EXPORT int32_t amcds3(double* out, int32_t room, int32_t* written, const double* element, const double* record)
{
    *written = 0;
    const int32_t entry = azerr;
    kv::WorkLevel level("amcds3");
    double* grid = nullptr;
    if (m_adgwbd(kGridDoubles, &grid) != 0) return kv::fail(10);
    const Settings s = resolve(record);
    const int32_t st = s.mode >= 3 ? adaptive(out, room, written, element, s, grid)
                                   : uniform(out, room, written, element, s, grid);
    if (st) return kv::fail(st);
    // Success puts back the azerr found on entry, so a dropped face or a pole met on the way does
    // not show as an error.
    azerr = entry;
    return 0;
}

}  // extern "C"
