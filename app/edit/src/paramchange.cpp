// The parameter change: one row of the parameter table written into every
// chosen figure, by element code and by the row's place among the rows of
// the element.
//
// Invariants
//  - Every word written lies inside the chosen element's count, checked
//    against the element's layout before anything changes.
//  - The operation "パラメーター変更" opened here is closed on every way
//    out; the reading switches, the read frame and the drawing mode are
//    put back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "edit/paramop.h"
#include "edit/textapply.h"
#include "figset/params.h"
#include "figset/services.h"
#include "forms/guidance.h"
#include "graphics/expand.h"
#include "hlwa6/arc.h"
#include "hlwa6/clip.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "paramwork.h"
#include "shell/undo.h"
#include "solid/streamcopy.h"
#include "view/drawmode.h"

namespace {

using kv::edit::ParamWork;

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kExpandWords = 10000;

// Where the changed row lies among the rows of its element: the element's first row, the one after
// it, or anything else, including an element whose first row is not known. change picks the word
// to write from this.
enum class Place { First, Second, Other };

// The row's value: the table's double, or its integer for integer rows.
struct RowValue {
    // The row number itself. Part scale, the member codes and code 127 choose by this instead of
    // by Place.
    int32_t key = 0;
    double v = 0;
    int32_t i = 0;
};

RowValue rowValue(int32_t row)
{
    // A row outside the table keeps the value 0 in both forms.
    RowValue r{row};
    const ParamTableRecord t = apGetFigSetServices()->ParamTable();
    if (row < 0 || row >= t.count) return r;
    if (t.values) r.v = t.values[row];
    if (t.ints) r.i = t.ints[row];
    // An integer row also fills the double, so code that reads v works for both types; r.i stays
    // for words that need the integer.
    if (t.types && t.types[row] == 1) r.v = r.i;
    return r;
}

// Writes back to the double column alone. arcRadius uses it when it has to raise the radius that
// was entered.
void storeRowValue(int32_t row, double v)
{
    const ParamTableRecord t = apGetFigSetServices()->ParamTable();
    if (row >= 0 && row < t.count && t.values) t.values[row] = v;
}

double dot(const double* a, const double* b, int32_t D)
{
    double s = 0;
    for (int32_t i = 0; i < D; ++i) s += a[i] * b[i];
    return s;
}
double norm(const double* a, int32_t D) { return std::sqrt(dot(a, a, D)); }
void cross(const double* a, const double* b, double* c)
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}
// v turned by t about the unit axis k.
void rotate(const double* v, const double* k, double t, double* out)
{
    // Rodrigues' rotation; k must have length 1. For k = (0,0,1), v = (1,0,0) and a quarter turn,
    // k x v is (0,1,0), which is the result.
    double kxv[3];
    cross(k, v, kxv);
    const double c = std::cos(t), s = std::sin(t), kv = dot(k, v, 3);
    for (int i = 0; i < 3; ++i) out[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1 - c);
}

// The element under change: its words from its header, its count and form.
struct Element {
    // w[0] is the header, so the data words run from 1 to n and w[n] is the last one.
    double* w;
    int32_t n;
    int32_t D;
    int32_t code;  // less 10000
    // With n = 7, has(5, 3) holds because it ends at word 7, and has(6, 3) does not. Word 0 is
    // refused, which protects the header when a caller has no word to name.
    bool has(int32_t word, int32_t size = 1) const { return word >= 1 && word + size - 1 <= n; }
};

// Writes nothing and returns false for a word outside the element, so an element too short for its
// layout stays as it is.
bool setWord(Element& e, int32_t word, double v)
{
    if (!e.has(word)) return false;
    e.w[word] = v;
    return true;
}

// The point at `word` scaled about the centre at `centre` by f.
bool scaleAbout(Element& e, int32_t word, int32_t centre, double f)
{
    // The finite test catches a factor from a division that overflowed. With the centre at 2, the
    // point at 5 and a factor of 2, the point goes to 8.
    if (!e.has(word, e.D) || !e.has(centre, e.D) || !std::isfinite(f)) return false;
    for (int32_t i = 0; i < e.D; ++i) e.w[word + i] = e.w[centre + i] + (e.w[word + i] - e.w[centre + i]) * f;
    return true;
}

// Rectangle: the side from corner a to corner b laid to length v, b and
// the corner c after it moved along.
bool rectangleSide(Element& e, int32_t a, int32_t b, int32_t c, double v, double signedLength)
{
    const int32_t D = e.D;
    // All four corners must be present, since a, b and c count corners from 0.
    if (!e.has(1, 4 * D)) return false;
    double* pa = e.w + 1 + a * D;
    double* pb = e.w + 1 + b * D;
    double* pc = e.w + 1 + c * D;
    double u[3] = {};
    for (int32_t i = 0; i < D; ++i) u[i] = pb[i] - pa[i];
    const double l = norm(u, D);
    // A side of no length has no direction to lay v along; the negated test also refuses a length
    // that is not a number.
    if (!(l > 0)) return false;
    // Only the sign of signedLength is used. A negative one lays the side the opposite way from a.
    const double s = signedLength < 0 ? -1.0 : 1.0;
    for (int32_t i = 0; i < D; ++i) {
        const double fresh = pa[i] + u[i] / l * v * s;
        // Corner c takes the same shift as b, so this must come before b is overwritten. With a =
        // (0,0), b = (4,0), c = (4,3) and v = 6, b goes to (6,0) and c to (6,3), and the fourth
        // corner stays.
        pc[i] += fresh - pb[i];
        pb[i] = fresh;
    }
    return true;
}

// The arc's words as a computation arc: start and end swapped and the
// radius positive when it runs backwards.
struct ArcWords {
    // Word numbers counted from the header, so a copy of the data alone needs them less 1. A
    // normal of 0 means a 2D arc, which stores none.
    int32_t start, end, centre, radius, normal;
};
ArcWords arcWords(const Element& e)
{
    if (e.D == 3) return {1, 4, 7, 10, 11};
    return {1, 3, 5, 7, 0};
}

// Keeps both end points and moves the centre along the line through the middle of the chord until
// the new radius fits. The geometry is worked out on a copy; the element is written at the end, so
// an early false leaves it untouched.
bool arcRadius(Element& e, RowValue& r)
{
    const int32_t D = e.D;
    const ArcWords a = arcWords(e);
    if (!e.has(1, D == 3 ? 13 : 7)) return false;
    double arc[13] = {};
    std::memcpy(arc, e.w + 1, static_cast<size_t>(D == 3 ? 13 : 7) * sizeof(double));
    const bool backwards = arc[a.radius - 1] < 0;
    // The copy is turned to run forwards for the calculations below. The element keeps its order
    // of ends, and the radius gets its minus sign back when stored.
    if (backwards) {
        for (int32_t i = 0; i < D; ++i) std::swap(arc[i], arc[D + i]);
        arc[a.radius - 1] = -arc[a.radius - 1];
    }
    const double* s = arc;
    const double* t = arc + D;
    const double* c = arc + 2 * D;
    double M[3] = {}, A[3] = {}, d[3] = {};
    for (int32_t i = 0; i < D; ++i) M[i] = (s[i] + t[i]) / 2;
    double half[3] = {};
    for (int32_t i = 0; i < D; ++i) half[i] = s[i] - M[i];
    // Despite the name this is half the distance between the ends.
    const double chord = norm(half, D);
    double angle = 0;
    const int32_t saved = azerr;
    if (D == 3) {
        m_a6amp3(arc, A);
        // A failed angle counts as 0, which takes the side of an arc of at most half a turn.
        if (m_a6vag3(s, c, t, arc + 10, &angle) != 0) angle = 0;
    } else {
        if (m_a6amp(arc, A) != 0 || m_a6vag2(s, c, t, 1.0, &angle) != 0) angle = 0;
    }
    azerr = saved;
    for (int32_t i = 0; i < D; ++i) d[i] = M[i] - A[i];
    const double dl = norm(d, D);
    // If the two points coincide there is no direction to move the centre in, so the arc is left
    // alone.
    if (!(dl > 0)) return false;
    // Beyond half a turn the centre lies on the other side of the chord, so the direction is
    // reversed.
    const double side = angle > kPi ? -1.0 : 1.0;
    double v = std::fabs(r.v);
    // No circle through both ends can have a radius below half the chord. With the ends 8 apart,
    // an entered 3 becomes 4. The raised value goes back to the table, and because r is passed by
    // reference the figures changed after this one use it too.
    if (chord > v) {
        v = chord;
        r.v = v;
        storeRowValue(r.key, v);
    }
    // With half chord 4 and radius 5 the centre lies 3 from the chord's middle. The max keeps
    // rounding from giving the root a negative number.
    const double h = std::sqrt(std::max(v * v - chord * chord, 0.0));
    for (int32_t i = 0; i < D; ++i) e.w[a.centre + i] = M[i] + d[i] / dl * side * h;
    e.w[a.radius] = backwards ? -v : v;
    return true;
}

// Keeps the centre and radius and turns one end about the centre to give the requested angle.
bool arcSweep(Element& e, double degrees)
{
    const int32_t D = e.D;
    const ArcWords a = arcWords(e);
    if (!e.has(1, D == 3 ? 13 : 7)) return false;
    const bool backwards = e.w[a.radius] < 0;
    // On a backwards arc the stored end is where the sweep begins, so there the stored start is
    // the one that moves.
    const int32_t from = backwards ? a.end : a.start, to = backwards ? a.start : a.end;
    const double t = degrees * kPi / 180.0;
    double p[3] = {}, q[3] = {};
    for (int32_t i = 0; i < D; ++i) p[i] = e.w[from + i] - e.w[a.centre + i];
    if (D == 3) {
        double k[3] = {e.w[a.normal], e.w[a.normal + 1], e.w[a.normal + 2]};
        const double l = norm(k, 3);
        // rotate needs a unit axis, so the normal is scaled to length 1 and a zero normal is
        // refused.
        if (!(l > 0)) return false;
        for (double& x : k) x /= l;
        rotate(p, k, t, q);
    } else {
        // Anticlockwise for a positive angle: from (2,0) about the origin, 90 degrees gives (0,2).
        q[0] = std::cos(t) * p[0] - std::sin(t) * p[1];
        q[1] = std::sin(t) * p[0] + std::cos(t) * p[1];
    }
    for (int32_t i = 0; i < D; ++i) e.w[to + i] = e.w[a.centre + i] + q[i];
    return true;
}

// The elliptic arc's end points moved onto its changed ellipse along the
// rays from the centre. 0; 4 the ellipse cannot be expanded or a ray does
// not cross it twice.
int32_t ellipticEnds(Element& e)
{
    // Words 1 to 6 are the two ends, 7 to 9 the centre, 10 and 11 the radii, and 12 to 14 the
    // axis. change must have stored the new radius already, because the ellipse is built from
    // these words.
    if (e.D != 3 || !e.has(1, 18)) return 4;
    const double* w = e.w;
    std::vector<double> ellipse(16);
    // Builds a full ellipse of code 12 with 15 data words: its start point is the centre plus the
    // axis times the first radius, and the other 12 words are those of the arc from its centre on.
    const int32_t head[2] = {12, 15};
    std::memcpy(ellipse.data(), head, 8);
    for (int32_t i = 0; i < 3; ++i) ellipse[static_cast<size_t>(1 + i)] = w[7 + i] + w[12 + i] * w[10];
    std::copy(w + 7, w + 19, ellipse.begin() + 4);
    std::vector<double> out(kExpandWords);
    int32_t written = 0;
    const int32_t saved = azerr;
    const int32_t st = agExpand(ellipse.data(), 16, out.data(), kExpandWords, &written);
    azerr = saved;
    if (st != 0 || written < 2) return 4;
    // The first point list of the expansion is the outline.
    int32_t at = 0, points = 0;
    while (at < written) {
        const int32_t code = kv::db::lowInt(out.data() + at), n = kv::db::highInt(out.data() + at);
        // An element reaching past the words written would be read from unused room, so the
        // expansion is rejected.
        if (n < 0 || at + n >= written) return 4;
        // Nine words are three 3D points, the fewest accepted as an outline.
        if ((code == 6 || code == 8) && n >= 9) {
            points = n / 3;
            break;
        }
        at += 1 + n;
    }
    if (points < 3) return 4;
    const double* outline = out.data() + at + 1;
    double system[12] = {};
    if (m_a6tmlz(outline, points, w + 15, system) != 0) return 4;
    std::vector<double> local(static_cast<size_t>(2 * points));
    // The outline, the centre and the ends are all taken through the same system into 2D, where
    // the crossings are found; the result is taken back through it below.
    m_a6tr32(system, outline, points, local.data());
    double ends[6] = {};
    for (int32_t k = 0; k < 2; ++k) {
        const double* p = w + 1 + 3 * k;
        // The ray runs from the centre through the old end point, so each end keeps its direction
        // as seen from the centre.
        double three[6] = {w[7], w[8], w[9], p[0], p[1], p[2]}, ray[4] = {};
        m_a6tr32(system, three, 2, ray);
        std::vector<double> crossings(static_cast<size_t>(2 * points + 8));
        int32_t count = 0;
        // A line through the centre should cross the closed outline exactly twice; any other count
        // is treated as failure.
        if (m_a6lcr1(ray, local.data(), points, crossings.data(), points + 4, &count) != 0 || count != 2) return 4;
        const double dir[2] = {ray[2] - ray[0], ray[3] - ray[1]};
        int32_t pick = -1;
        for (int32_t c = 0; c < 2; ++c) {
            const double v[2] = {crossings[static_cast<size_t>(2 * c)] - ray[0],
                                 crossings[static_cast<size_t>(2 * c + 1)] - ray[1]};
            // A positive product means the crossing is on the side of the old end. For the
            // direction (1,0) and crossings at (-5,0) and (5,0), the second is picked.
            if (v[0] * dir[0] + v[1] * dir[1] > 0) pick = c;
        }
        if (pick < 0) return 4;
        ends[2 * k] = crossings[static_cast<size_t>(2 * pick)];
        ends[2 * k + 1] = crossings[static_cast<size_t>(2 * pick + 1)];
    }
    double world[6] = {};
    m_a6tri23(system, ends, 2, world);
    // Both ends are stored together, after both were found, so a failure on the second does not
    // leave one moved.
    std::copy(world, world + 6, e.w + 1);
    return 0;
}

// Path rule: the second nested element's second point moved to length v
// from its first along its direction.
bool pathLength(Element& e, double v)
{
    if (!e.has(1)) return false;
    const int32_t c = kv::db::highInt(e.w + 1);
    // Word 1 is the header of the first nested element and its c words follow, so the second
    // header is at c + 2. For c = 6 that is word 8, with its points at 9 to 11 and 12 to 14.
    const int32_t second = c + 2;
    if (c < 0 || !e.has(second, 7)) return false;
    double* p1 = e.w + second + 1;
    double* p2 = e.w + second + 4;
    double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double l = norm(d, 3);
    if (!(l > 0)) return false;
    // The first point stays, and the second keeps its direction from it. Coinciding points were
    // refused above, since they give no direction.
    for (int32_t i = 0; i < 3; ++i) p2[i] = p1[i] + d[i] * v / l;
    return true;
}

bool straightPath(const Element& e)
{
    if (!e.has(1)) return false;
    const int32_t c = kv::db::highInt(e.w + 1);
    const int32_t second = c + 2;
    if (c < 0 || !e.has(second)) return false;
    const int32_t code = kv::db::lowInt(e.w + second) % 10000;
    // Exactly six words means two 3D points, the form pathLength can lengthen. The bound covers
    // the header and both points.
    return (code == 5 || code == 6) && kv::db::highInt(e.w + second) == 6 && e.has(second, 7);
}

// The column and beam words changed by row number.
int32_t memberWord(int32_t code, int32_t row)
{
    struct Rule {
        int32_t row, word;
    };
    // Looks the row up in the code's list and otherwise gives the code's remaining word. For code
    // 117, row 26 gives word 14 and a row not listed gives 16.
    const auto find = [row](std::initializer_list<Rule> rules, int32_t other) {
        for (const Rule& r : rules)
            if (r.row == row) return r.word;
        return other;
    };
    switch (code) {
    case 117: return find({{18, 13}, {26, 14}, {32, 15}}, 16);
    case 118: return find({{19, 13}}, 14);
    case 119: return find({{3, 13}, {32, 14}, {33, 15}}, 16);
    case 120: return find({{3, 13}}, 16);
    case 121: return find({{19, 13}, {27, 14}, {29, 15}}, 16);
    case 122: return find({{18, 13}, {26, 14}, {28, 15}, {30, 16}, {32, 17}}, 18);
    // Word 0 is refused by setWord, so an unknown code writes nothing.
    default: return 0;
    }
}

// The part-scale rule by the panel's row.
bool partScale(Element& e, int32_t row)
{
    const PartScaleRecord& rec = PartScale;
    const bool flat = e.D == 2;
    // The last words needed are the scales: words 8 and 9 in 2D, 14 to 16 in 3D.
    if (!e.has(2, flat ? 8 : 15)) return false;
    double* w = e.w;
    // A negative row stands for no single row: the scales of the record are all written at once.
    if (row < 0) {
        const int32_t first = flat ? 8 : 14;
        for (int32_t i = 0; i < (flat ? 2 : 3); ++i) w[first + i] = rec.scale[i];
        return true;
    }
    if (row >= 1 && row <= 3) {
        // A 2D part has no z scale.
        if (flat && row == 3) return true;
        // Rows count from 1, so row 1 lands on word 8 in 2D and on word 14 in 3D.
        w[(flat ? 7 : 13) + row] = rec.scale[row - 1];
        return true;
    }
    if (row == 4 || row == 5) {
        // Rows 4 and 5 reverse the first or second axis of the part's frame. Repeating the same
        // row turns it back.
        const int32_t axis = flat ? (row == 4 ? 4 : 6) : (row == 4 ? 5 : 8);
        for (int32_t i = 0; i < e.D; ++i) w[axis + i] = -w[axis + i];
        return true;
    }
    if (row < 6 && row != 0) return true;
    double eps = 0;
    m_a6z7eg(&eps);
    const int32_t saved = azerr;
    if (flat) {
        if (row != 10) return true;
        // azerr is cleared so that an error set by m_a6mtmagl can be told from an older one; the
        // older value is put back straight after.
        azerr = 0;
        const double a = m_a6mtmagl(rec.frame);
        double b = 0;
        const bool ok = azerr == 0 && m_a6vax2(w + 4, &b) == 0;
        azerr = saved;
        // An angle that already agrees within the tolerance is not rewritten, so the stored axes
        // do not drift by rounding.
        if (ok && std::fabs(a - b) > eps) {
            w[4] = std::cos(a), w[5] = std::sin(a);
            // The second axis is rebuilt a quarter turn from the first. At 90 degrees the axes
            // become (0,1) and (-1,0).
            w[6] = -std::sin(a), w[7] = std::cos(a);
        }
        return true;
    }
    azerr = 0;
    const double a = m_a6mtmagl(rec.frame);
    // The frame of a 3D part starts at word 2, and its angle is compared with that of the record's
    // frame before it is set.
    const double b = m_a6mtmagl(w + 2);
    const bool ok = azerr == 0;
    azerr = saved;
    if (ok && std::fabs(a - b) > eps) m_a6mtmsagl(w + 2, a);
    return true;
}

// Changes the element by its code. 0 changed (or nothing to write: *write
// false); 2 a code the change does not know; 4 the elliptic arc cannot be
// re-projected.
int32_t change(Element& e, Place place, RowValue& r, double* stream, int32_t at, int32_t capacity, int32_t* length,
               bool* write)
{
    const bool flat = e.D == 2;
    // Also the number of the last word, so N, N - 1 and so on address words from the end of the
    // element. This serves codes whose words before the values vary in number.
    const int32_t N = e.n;
    const double v = r.v, radians = r.v * kPi / 180.0;
    *write = true;
    // Most cases ignore the result of setWord: a word the element does not have is left out and
    // the case still returns 0.
    switch (e.code) {
    case 8: {
        double second = 0, first = 0;
        // The second side's sign comes out first in this call. The first row changes the side from
        // corner 1 to 2, any other row the side from 0 to 1.
        apRectSideSigns(e.w, &second, &first);
        if (place == Place::First) rectangleSide(e, 1, 2, 3, v, second);
        else rectangleSide(e, 0, 1, 2, v, first);
        return 0;
    }
    case 10:
    case 128:
        if (place == Place::Other) {
            setWord(e, flat ? 6 : 11, v);
        } else {
            const int32_t radius = flat ? 5 : 7;
            // Must come before the radius is stored, because the factor is new over old. Going
            // from 2 to 3, the point on the circle moves out by 1.5. An old radius of 0 gives no
            // factor, so only the radius word changes then.
            if (e.has(radius) && e.w[radius] != 0) scaleAbout(e, 1, flat ? 3 : 4, v / e.w[radius]);
            setWord(e, radius, v);
        }
        return 0;
    case 11:
        if (place == Place::First) arcRadius(e, r);
        else if (place == Place::Second) arcSweep(e, v);
        else setWord(e, flat ? 8 : 14, v);
        return 0;
    case 12:
        if (place == Place::First) {
            const int32_t radius = flat ? 5 : 7, centre = flat ? 3 : 4, axis = flat ? 7 : 9;
            // The start point of the ellipse lies at the end of its first axis, so it is placed
            // anew from the centre and the new radius.
            if (e.has(axis, e.D) && setWord(e, radius, v))
                for (int32_t i = 0; i < e.D; ++i) e.w[1 + i] = e.w[centre + i] + e.w[axis + i] * v;
        } else if (place == Place::Second) {
            setWord(e, flat ? 6 : 8, v);
        } else {
            // The 2D ellipse keeps its roughness in word 9 (8 is its axis).
            setWord(e, flat ? 9 : 15, v);
        }
        return 0;
    case 13:
        if (flat) return 2;
        if (place == Place::Other) {
            setWord(e, 18, v);
            return 0;
        }
        // The radius goes in first because ellipticEnds reads it. If the ends then cannot be
        // found, status 4 stops the change before the figure is written.
        if (!setWord(e, place == Place::First ? 10 : 11, v)) return 0;
        return ellipticEnds(e);
    case 16:
    case 17: setWord(e, 1, v); return 0;
    case 20:
        // A straight path has a length row ahead of the others, which moves the angle from the
        // first row to the second.
        if (straightPath(e)) {
            if (place == Place::First) pathLength(e, v);
            else if (place == Place::Second) setWord(e, N - 1, radians);
            else setWord(e, N, v);
        } else {
            if (place == Place::First) setWord(e, N - 1, radians);
            else setWord(e, N, v);
        }
        return 0;
    case 29:
    case 30:
    case 33:
    case 34:
        if (place == Place::First) setWord(e, N - 1, radians);
        else setWord(e, N, v);
        return 0;
    case 44: {
        // On entry rest counts the words from this element to the end of the figure; the call
        // returns the new count, so the length may grow or shrink. A failure skips the writing of
        // this figure without an error, and the next figure is tried.
        int32_t rest = *length - at;
        const int32_t st = c7MojSetApply(stream + at, capacity - at, &rest);
        if (st != 0) {
            *write = false;
            return 0;
        }
        *length = at + rest;
        return 0;
    }
    case 100: partScale(e, r.key); return 0;
    case 101:
        if (place == Place::First) {
            setWord(e, N - 1, radians);
        } else if (e.has(N)) {
            // The last word holds two 32-bit integers, the row's integer and 0, so it is written
            // as a pair and not as a double.
            const int32_t pair[2] = {r.i, 0};
            std::memcpy(e.w + N, pair, 8);
        }
        return 0;
    case 104:
    case 108: setWord(e, N, v); return 0;
    case 105:
        if (flat) setWord(e, place == Place::First ? N - 1 : N, v);
        else setWord(e, place == Place::First ? N - 3 : place == Place::Second ? N - 5 : N - 4, v);
        return 0;
    case 106:
    case 107: setWord(e, place == Place::First ? N - 1 : N, v); return 0;
    case 109: setWord(e, place == Place::First ? N - 2 : place == Place::Second ? N - 1 : N, v); return 0;
    case 117:
    case 118:
    case 119:
    case 120:
    case 121:
    case 122: setWord(e, memberWord(e.code, r.key), v); return 0;
    case 124:
        if (place == Place::First) {
            // The integer is stored here as a double, unlike the pair of code 101. The other rows
            // change the radius as for a circle.
            setWord(e, flat ? 6 : 11, static_cast<double>(r.i));
        } else {
            const int32_t radius = flat ? 5 : 7;
            if (e.has(radius) && e.w[radius] != 0) scaleAbout(e, 1, flat ? 3 : 4, v / e.w[radius]);
            setWord(e, radius, v);
        }
        return 0;
    case 125:
    case 126: pathLength(e, v); return 0;
    case 127:
        // Row 38 is the length; it is recognised by its number because Place does not settle it
        // for this code.
        if (r.key == 38) pathLength(e, v);
        else setWord(e, N, v);
        return 0;
    case 140:
    case 141:
    case 142:
    case 143:
    case 149: {
        // The same length bookkeeping and the same silent skip on failure as for code 44.
        int32_t rest = *length - at;
        if (c7DimSetApply(stream + at, capacity - at, &rest) != 0) {
            *write = false;
            return 0;
        }
        *length = at + rest;
        return 0;
    }
    default: return 2;
    }
}

// The element the row belongs to: the last entry with parameter rows that
// starts at or before the row's position.
int32_t chooseEntry(const ParamWork& first, const ParamWork& list, int32_t position)
{
    // Entry 0 is the answer when no entry qualifies, so the caller must make sure the list is not
    // empty.
    int32_t chosen = 0;
    const int32_t n = std::min(list.count, static_cast<int32_t>(first.firstRow.size()));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t code = std::abs(list.codes[static_cast<size_t>(i)]) % 10000;
        const int32_t row = first.firstRow[static_cast<size_t>(i)];
        if (code == 137 || code == 138 || (code >= 70 && code <= 99) || row == -1) continue;
        // Stopping here relies on the first rows ascending. With first rows 0, 3, -1, 5 and
        // position 4, entry 1 is chosen: 3 fits, -1 is skipped and 5 ends the search.
        if (row > position) break;
        chosen = i;
    }
    return chosen;
}

// Each enclosing element's count follows a change of the element's size.
void followSize(double* stream, const ParamWork& list, int32_t entry, int32_t delta)
{
    if (delta == 0) return;
    const int32_t at = list.positions[static_cast<size_t>(entry)];
    for (int32_t i = 0; i < entry; ++i) {
        const int32_t p = list.positions[static_cast<size_t>(i)];
        const int32_t code = kv::db::lowInt(stream + p), n = kv::db::highInt(stream + p);
        // An entry whose listed code does not match the header at its position is not treated as
        // an enclosing element.
        if (code % 10000 != std::abs(list.codes[static_cast<size_t>(i)]) % 10000) continue;
        // Enclosing means starting before the changed element and still reaching its header. One
        // at 0 with 20 words encloses an element at 5; if that grows by 3, the count becomes 23.
        // The old counts still stand here, so the test uses the extent before the change.
        if (p < at && p + n >= at) {
            const int32_t pair[2] = {code, n + delta};
            std::memcpy(stream + p, pair, 8);
        }
    }
}

int32_t pch1(int32_t row, const int32_t* figures, int32_t count, double* stream, double* converted)
{
    const ParamWork& shared = kv::edit::paramWork();
    // A row that is not among those shown keeps the position past the end, and chooseEntry then
    // gives the last entry that has rows.
    int32_t position = ParamShownKeys.count;
    for (int32_t i = 0; i < ParamShownKeys.count; ++i)
        if (ParamShownKeys.keys[i] == row) {
            position = i;
            break;
        }
    // Read once for the whole selection and passed on by reference, so a value adjusted for one
    // figure holds for the next.
    RowValue value = rowValue(row);
    std::vector<int32_t> written;
    ParamWork list;
    int32_t status = 0;
    for (int32_t f = 0; f < count && status == 0; ++f) {
        int32_t figure = figures[f], words = 0, length = 0;
        if ((status = kv::edit::readForEdit(figure, 0, stream, kParamStreamWords, &words)) != 0) break;
        if ((status = a8gpx1(stream, words, converted, kParamStreamWords, &length)) != 0) break;
        if ((status = kv::edit::listElements(converted, length, list)) != 0) break;
        if (list.count == 0) {
            status = 2;
            break;
        }
        // The first rows come from the panel's list and the entries from this figure, matched by
        // index; the figure is therefore expected to list its elements in the panel's order.
        const int32_t entry = chooseEntry(shared, list, position);
        const int32_t at = list.positions[static_cast<size_t>(entry)];
        const int32_t first = entry < static_cast<int32_t>(shared.firstRow.size())
                                  ? shared.firstRow[static_cast<size_t>(entry)] : -1;
        const Place place = first >= 0 && position == first       ? Place::First
                            : first >= 0 && position == first + 1 ? Place::Second
                                                                  : Place::Other;
        const int32_t stored = kv::db::lowInt(converted + at), n = kv::db::highInt(converted + at);
        // The last word, at + n, must lie within the figure. The tests in Element::has rely on
        // this, as they compare with n alone.
        if (n < 0 || at + n >= length) {
            status = 2;
            break;
        }
        // Codes above 10000 are 2D: 10010 becomes code 10 with two coordinates, and plain 10 has
        // three.
        Element e{converted + at, n, stored > 10000 ? 2 : 3, stored > 10000 ? stored - 10000 : stored};
        bool write = true;
        const int32_t before = length;
        // An error ends the loop before this figure is written; the figures written earlier stay
        // written.
        if ((status = change(e, place, value, converted, at, kParamStreamWords, &length, &write)) != 0) break;
        if (!write) continue;
        // Must run after the change, when the difference in length is known, and before the figure
        // is written with its enclosing counts.
        followSize(converted, list, entry, length - before);
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        int32_t flag = 0;
        if ((status = a7WriteFigure(&figure, converted, length, &flag)) != 0) break;
        // Taken after the write because a7WriteFigure gets the number by address and may replace
        // it.
        written.push_back(figure);
    }
    // Runs even after an error, for the figures that were written. The earlier error is kept over
    // the status of this call.
    if (!written.empty()) {
        const int32_t st = B0CEE62(written.data(), static_cast<int32_t>(written.size()));
        if (status == 0) status = st;
    }
    return status;
}

}  // namespace

extern "C" int32_t c7pch1(int32_t row, const int32_t* figures, int32_t count)
{
    int32_t status = 0;
    // The mode and the operation are opened before any work and closed below on a single path, so
    // nothing between may return.
    awSetDrawModeCur(1);
    undo_begin("パラメーター変更");
    {
        // The inner block ends the work level before the operation is closed.
        kv::WorkLevel level("c7pch1");
        double *stream = nullptr, *converted = nullptr;
        // Status 10 means one of the two work buffers could not be had. An empty selection is no
        // error: the operation is opened and closed with nothing in it.
        if (m_adgwbd(kParamStreamWords, &stream) != 0 || m_adgwbd(kParamStreamWords, &converted) != 0 || !stream ||
            !converted)
            status = 10;
        else if (figures && count > 0)
            status = pch1(row, figures, count, stream, converted);
    }
    undo_end_plain();
    azmGuideClear();
    awSetDrawModeCur(0);
    // Reported after the operation is closed and the drawing mode put back, so a failed change
    // leaves neither open.
    if (status != 0) {
        m_aziout1("c7pch1", status);
        return kv::fail(status);
    }
    return 0;
}
