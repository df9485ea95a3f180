// The dimension-line records: linear (140), angle (141), diameter (142) and
// radius (143), the extended record (149) that adds the value-text pattern,
// and the splitting of a value text at its placeholder.
//
// Invariants
//  - Every writer measures its record before it writes: when it fails,
//    nothing of the output has been written.
//  - In the 2D form (FigDimMode 2) codes are + 10000 and points, vectors and
//    frames carry two coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "figset/records.h"
#include "figset/settings.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "records_internal.h"
#include "settings_internal.h"
#include "view/capture.h"
#include "words.h"

using namespace kv::figset;

namespace kv::figset {
namespace {

// The record form in force: D is the number of coordinates written per point or vector, offset is
// what is added to every record code. Input arrays keep a stride of three doubles in both forms;
// only the output is packed to D.
struct Form {
    bool flat;
    int32_t D;
    int32_t offset;
};

// Reads the figure mode at each call. A record is measured and written in separate steps, so the
// mode must stay the same from the first measuring to the last word.
Form currentForm()
{
    const bool flat = bcGetFigMode() == 2;
    return {flat, flat ? 2 : 3, flat ? 10000 : 0};
}

// Words taken by the font name, 0 when flag bit 0 is clear. The writers count with this and
// putHead lays out with it, so both must see the same settings or the header count no longer fits
// the contents.
int32_t nameWords(const DimSettingsRecord& d)
{
    return (d.flags & 1) ? wordsOf(std::clamp(d.fontNameLength, 0, 64)) : 0;
}

// Words 0-5, the font name and the frame; returns the words written.
int32_t putHead(double* out, int32_t code, int32_t count, const double* frame, const Form& form)
{
    const DimSettingsRecord& d = DimSettings;
    const int32_t f = nameWords(d);
    putInts(out, code + form.offset, count);
    // The nested head counts words 2 to 5 plus the name. A reader subtracts 4 from this count to
    // get the name words and so finds where the frame begins.
    putInts(out + 1, 46 + form.offset, 4 + f);
    unsigned char* b = bytesOf(out + 2);
    b[0] = static_cast<unsigned char>(d.flags & 0xFF);
    b[1] = static_cast<unsigned char>(d.direction);
    b[2] = static_cast<unsigned char>(d.anchor);
    b[3] = static_cast<unsigned char>(d.italic);
    putFloat(out + 2, 1, d.charHeight);
    putFloat(out + 3, 0, d.charWidth);
    putFloat(out + 3, 1, d.charSpacing);
    putFloat(out + 4, 0, 90.0f);
    putFloat(out + 4, 1, 0.0f);
    // Without name words the stored length must be 0 as well; innerLayout and take rely on the two
    // agreeing, and take then falls back to the default face.
    const int32_t length = f > 0 ? std::clamp(d.fontNameLength, 0, 64) : 0;
    putInts(out + 5, d.weight, length);
    putPadded(out + 6, d.fontName, length);
    return 6 + f + putFrame(out + 6 + f, frame, form.flat);
}

// The marker word and the sizes word.
int32_t putMarker(double* at)
{
    const DimSettingsRecord& d = DimSettings;
    // The marker kind and the inward setting share one 16-bit field here; take treats a value of
    // 128 or more as kind + 128 with inward set.
    putInt(at, 0, packInwardRecord(d.markerKind, d.inward, d.inwardLength));
    putFloat(at, 1, d.markerSize1);
    putFloat(at + 1, 0, d.markerSize2);
    putInt(at + 1, 1, d.decimals);
    return 2;
}

// The last two words of angle, diameter and radius records. Linear records do not carry them,
// which is why take looks for nothing of the sort.
int32_t putClosing(double* at)
{
    putInts(at, DimSettings.optionA, DimSettings.optionB);
    at[1] = 0.0;
    return 2;
}

// Returns the words written, so that callers can advance their write index by the result in either
// form.
int32_t putVector(double* at, const double* v, const Form& form)
{
    for (int32_t i = 0; i < form.D; ++i) at[i] = v[i];
    return form.D;
}

// Reports a too small output: the words needed, result 1.
int32_t noRoom(int32_t needed, int32_t* words)
{
    if (words) *words = needed;
    return kv::fail(1);
}

double tolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

double dot(const double* a, const double* b, int32_t D)
{
    double s = 0;
    for (int32_t i = 0; i < D; ++i) s += a[i] * b[i];
    return s;
}

// The products are formed before anything is stored, so out may be the same array as a or b.
void cross(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Scales v to length 1 in place. A zero, NaN or infinite length gives false and leaves v
// unchanged; the negated comparison is what catches NaN.
bool unit(double* v, int32_t D)
{
    const double l = std::sqrt(dot(v, v, D));
    if (!(l > 0) || !std::isfinite(l)) return false;
    for (int32_t i = 0; i < D; ++i) v[i] /= l;
    return true;
}

// ---- the value-text pattern ----

struct Pattern {
    // Raw text bytes without a terminator: two bytes per unit when flag bit 3 is set, otherwise
    // single-byte text.
    std::vector<unsigned char> bytes;
};

// Joins prefix, placeholder and suffix for the given inner code (140 to 143, without the 2D
// offset). For 141, kPair gives pair 3, so the prefix is texts[6] and the suffix texts[7].
Pattern patternOf(int32_t inner)
{
    DimSettingsRecord& d = DimSettings;
    const auto texts = valueTexts(d);
    const size_t kind = static_cast<size_t>(inner - 140);
    // Linear, angle, diameter, radius: the pairs in valueTexts order 0, 3, 1, 2.
    static constexpr size_t kPair[4] = {0, 3, 1, 2};
    const ValueText& prefix = texts[2 * kPair[kind]];
    const ValueText& suffix = texts[2 * kPair[kind] + 1];
    Pattern p;
    // The clamp turns a negative length into an empty text and stops at 256 bytes, whatever length
    // the settings hold.
    auto append = [&](const char* b, int32_t n) { p.bytes.insert(p.bytes.end(), b, b + std::clamp(n, 0, 256)); };
    append(prefix.bytes, *prefix.length);
    // The four bytes are "%f" as little-endian 16-bit units, matching how splitBytes puts a
    // two-byte unit together.
    if (d.flags & 8) append("%\0f\0", 4);
    else append("%f", 2);
    append(suffix.bytes, *suffix.length);
    return p;
}

// Writes the extended record around an inner record already measured.
// `inner` writes the inner record at the given place and room.
template <class Inner>
int32_t extended(int32_t innerCode, int32_t innerTotal, Inner inner, double* out, int32_t capacity, int32_t* words,
                 int32_t innerFailure)
{
    // The layout is a header word, the inner record, one word of settings and text length, then
    // the padded text. With an inner record of 50 words and a 10-byte pattern filling two words,
    // total is 1 + 50 + 1 + 2 = 54.
    const Form form = currentForm();
    const Pattern p = patternOf(innerCode);
    const auto L = static_cast<int32_t>(p.bytes.size());
    const int32_t total = 1 + innerTotal + 1 + wordsOf(L);
    // Room for the whole record is tested before the inner writer runs. As total exceeds
    // innerTotal by at least 2, the inner writer always has room enough and can only fail for its
    // arguments.
    if (!out || capacity < 2 || capacity < total) return noRoom(total, words);
    int32_t written = 0;
    // A length other than the measured one would put the pattern in the wrong place, so it counts
    // as a failure. The caller chooses the result: 2 for linear records, 1 for the others.
    if (const int32_t st = inner(out + 1, capacity - 1, &written); st != 0 || written != innerTotal) {
        if (words) *words = 0;
        return kv::fail(innerFailure);
    }
    // Header counts leave out the header word itself, hence total - 1.
    putInts(out, 149 + form.offset, total - 1);
    // takePattern finds this word from the inner record's own header count, so it must follow the
    // inner record directly.
    double* tail = out + 1 + innerTotal;
    unsigned char* b = bytesOf(tail);
    b[0] = b[1] = 0;
    b[2] = static_cast<unsigned char>(DimSettings.rounding);
    b[3] = static_cast<unsigned char>(DimSettings.valueDisplay);
    putInt(tail, 1, L);
    putPadded(tail + 1, p.bytes.data(), L);
    if (words) *words = total;
    return 0;
}

// ---- angle geometry ----

struct AngleFrame {
    double V[3];
    // Unit directions of the two sides, each pointing from V towards the side point given for it.
    double d1[3], d2[3];
    // 1 when the direction from a line's second point to its first had to be reversed to reach the
    // side point, else 0. Both are written into the record.
    int32_t flip1, flip2;
    // Origin, X, Y and Z rows; the origin row stays zero.
    double frame[12];
    double radius;
    // The point the arc is drawn through: the picked point, or one on the bisector at the same
    // radius.
    double arc[3];
};

// V: the meeting point of the infinite lines through L1 and L2.
bool meet(const double* l1, const double* l2, int32_t D, double* V)
{
    // Finds the nearest points p and q of the two lines and accepts them as the meeting point when
    // they coincide within the tolerance. Each line is two points, the second starting at index 3
    // in both forms.
    double u[3] = {}, v[3] = {}, w[3] = {};
    for (int32_t i = 0; i < D; ++i) {
        u[i] = l1[3 + i] - l1[i];
        v[i] = l2[3 + i] - l2[i];
        w[i] = l1[i] - l2[i];
    }
    const double a = dot(u, u, D), b = dot(u, v, D), c = dot(v, v, D), d = dot(u, w, D), e = dot(v, w, D);
    // den equals a * c times the squared sine of the angle between the lines, so the test below
    // does not depend on how long the given segments are.
    const double den = a * c - b * b;
    const double eps = tolerance();
    if (!(a > 0) || !(c > 0)) return false;
    // Parallel (or coincident) lines: the sine of their angle below the tolerance.
    if (!(den > eps * eps * a * c)) return false;
    // Example: l1 from (0,0) to (2,0) and l2 from (1,1) to (1,3) give a = c = 4, b = 0, d = e = -2
    // and den = 16, so s = 0.5 and t = -0.5, and both lines yield (1,0).
    const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
    double p[3] = {}, q[3] = {};
    for (int32_t i = 0; i < D; ++i) {
        p[i] = l1[i] + s * u[i];
        q[i] = l2[i] + t * v[i];
    }
    double gap[3] = {};
    for (int32_t i = 0; i < D; ++i) gap[i] = p[i] - q[i];
    if (std::sqrt(dot(gap, gap, D)) > eps) return false;  // skew
    for (int32_t i = 0; i < 3; ++i) V[i] = i < D ? p[i] : 0.0;
    return true;
}

// Whether X lies on the infinite line through A with direction d.
bool onLine(const double* X, const double* A, const double* d, int32_t D)
{
    double w[3] = {};
    for (int32_t i = 0; i < D; ++i) w[i] = X[i] - A[i];
    // Divides by the squared length of d, so d must not be zero; angleFrame calls this only after
    // both directions have been made unit vectors.
    const double t = dot(w, d, D) / dot(d, d, D);
    double r[3] = {};
    for (int32_t i = 0; i < D; ++i) r[i] = w[i] - t * d[i];
    return std::sqrt(dot(r, r, D)) <= tolerance();
}

// Fills a from the picked arc point P, the side points S1 and S2 and the two lines. False means
// that the lines do not meet or a direction has no usable length; a may then be partly filled.
bool angleFrame(int32_t window, const double* P, const double* S1, const double* S2, const double* l1, const double* l2,
                const Form& form, AngleFrame& a)
{
    const int32_t D = form.D;
    a = AngleFrame{};
    if (!meet(l1, l2, D, a.V)) return false;
    double s[3] = {};
    for (int32_t i = 0; i < D; ++i) a.d1[i] = l1[i] - l1[3 + i];
    for (int32_t i = 0; i < D; ++i) s[i] = S1[i] - a.V[i];
    // The sign tells which of the four sectors at V is meant. A side point exactly square to the
    // line gives 0 and keeps the direction from second point to first.
    if (dot(a.d1, s, D) < 0) {
        for (double& c : a.d1) c = -c;
        a.flip1 = 1;
    }
    for (int32_t i = 0; i < D; ++i) a.d2[i] = l2[i] - l2[3 + i];
    for (int32_t i = 0; i < D; ++i) s[i] = S2[i] - a.V[i];
    if (dot(a.d2, s, D) < 0) {
        for (double& c : a.d2) c = -c;
        a.flip2 = 1;
    }
    if (!unit(a.d1, D) || !unit(a.d2, D)) return false;

    double* X = a.frame + 3;
    double* Y = a.frame + 6;
    double* Z = a.frame + 9;
    // X runs across the opening from side 1 to side 2. For d1 = (1,0) and d2 = (0,1) it is (-1,1)
    // / sqrt(2), and the flat branch gives Y = (-1,-1) / sqrt(2), pointing back towards V.
    for (int32_t i = 0; i < D; ++i) X[i] = a.d2[i] - a.d1[i];
    if (!unit(X, D)) return false;
    if (form.flat) {
        Y[0] = -X[1];
        Y[1] = X[0];
        Z[2] = 1.0;
    } else {
        double n[3];
        cross(a.d1, a.d2, n);
        double plane[12];
        awGetWorkPlane(window, plane);
        // Swapping the operands reverses Y and with it Z = X x Y, so that Z falls on the same side
        // as the work plane's normal, whichever order the sides were given in.
        if (dot(n, plane + 9, 3) < 0) cross(X, n, Y);
        else cross(n, X, Y);
        // n is only as long as the sine of the angle, so Y needs scaling here; Z is then a unit
        // vector without further work.
        if (!unit(Y, 3)) return false;
        cross(X, Y, Z);
    }

    double r[3] = {};
    for (int32_t i = 0; i < D; ++i) r[i] = P[i] - a.V[i];
    a.radius = std::sqrt(dot(r, r, D));
    for (int32_t i = 0; i < D; ++i) a.arc[i] = P[i];
    const bool on1 = onLine(P, a.V, a.d1, D);
    const bool on2 = !on1 && onLine(P, a.V, a.d2, D);
    const double along1 = dot(r, a.d1, D), along2 = dot(r, a.d2, D);
    const bool bisect =
        form.flat ? ((on1 && along1 <= 0) || (on2 && along2 >= 0)) : ((on1 && along1 >= 0) || (on2 && along2 >= 0));
    // A picked point on a side line would put the arc point on the edge of the angle, so it moves
    // to the bisector at the same radius. With V = (0,0), d1 = (1,0), d2 = (0,1) and P = (0,2),
    // the arc point becomes about (1.414, 1.414).
    if (bisect) {
        double b[3] = {};
        for (int32_t i = 0; i < D; ++i) b[i] = a.d1[i] + a.d2[i];
        if (unit(b, D))
            for (int32_t i = 0; i < D; ++i) a.arc[i] = a.V[i] + a.radius * b[i];
    }
    return true;
}

// ---- circle geometry ----

struct CircleFrame {
    double frame[12];
    // A unit direction from the centre towards the picked point, not the point itself.
    double pick[3];
};

// Checks the element E and derives the frame from the centre and the picked point P. Only codes 10
// and 11, with the offset of the current form, are accepted, so a 3D element is refused in 2D mode
// and the reverse.
bool circleFrame(int32_t window, const double* P, const double* E, int32_t elementWords, const Form& form,
                 CircleFrame& c)
{
    c = CircleFrame{};
    if (!E || elementWords < 1) return false;
    const int32_t code = kv::db::headerCode32(E), count = kv::db::headerCount(E);
    // The caller's length must match the element's header exactly, because circleWrite copies that
    // many words into the record.
    if (count < 0 || count + 1 != elementWords) return false;
    const double* p = E + 1;
    const double *C = nullptr, *N = nullptr;
    double normal[3] = {0, 0, 1};
    // Code 10 has one point ahead of the centre and code 11 has two, hence the different offsets.
    // The least counts make sure that the centre and, in 3D, the normal can be read.
    if (code == 10 + form.offset) {
        if (count < (form.flat ? 5 : 10)) return false;
        C = p + form.D;
        if (!form.flat) N = p + 7;
    } else if (code == 11 + form.offset) {
        if (count < (form.flat ? 7 : 14)) return false;
        C = p + 2 * form.D;
        if (!form.flat) N = p + 10;
    } else {
        return false;
    }
    const int32_t D = form.D;
    if (N) {
        for (int32_t i = 0; i < 3; ++i) normal[i] = N[i];
        if (!unit(normal, 3)) return false;
    }
    double u[3] = {};
    for (int32_t i = 0; i < D; ++i) u[i] = P[i] - C[i];
    if (!form.flat) {
        // Removes the part of u along the normal, so a point picked off the circle's plane still
        // gives a direction within it.
        const double h = dot(u, normal, 3);
        for (int32_t i = 0; i < 3; ++i) u[i] -= h * normal[i];
    }
    const double eps = tolerance();
    // A pick at the centre, or straight above it in 3D, has no direction; the element's first
    // point supplies one instead.
    if (dot(u, u, D) < eps * eps)
        for (int32_t i = 0; i < D; ++i) u[i] = p[i] - C[i];
    if (!unit(u, D)) return false;
    for (int32_t i = 0; i < D; ++i) c.pick[i] = u[i];

    double plane[12];
    awGetWorkPlane(window, plane);
    double* X = c.frame + 3;
    double* Y = c.frame + 6;
    double* Z = c.frame + 9;
    // X is turned to the work plane's X side while pick keeps the true direction. For u = (-1,0)
    // and a plane X of (1,0), pick is (-1,0) but X is (1,0).
    for (int32_t i = 0; i < D; ++i) X[i] = dot(u, plane + 3, D) < 0 ? -u[i] : u[i];
    if (form.flat) {
        Y[0] = -X[1];
        Y[1] = X[0];
        Z[2] = 1.0;
    } else {
        if (dot(normal, plane + 9, 3) < 0) cross(X, normal, Y);
        else cross(normal, X, Y);
        cross(X, Y, Z);
    }
    return true;
}

}  // namespace

// Writes record 140. The points come three doubles apiece with one signed distance each; position,
// direction and extDirection must hold at least D values. *words ends as the length written, the
// length needed when the result is 1, or 0 for refused arguments.
int32_t linearWrite(const double* points, int32_t n, const double* distances, const double* position,
                    const double* frame, const double* direction, const double* extDirection, double* out,
                    int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    if (n < 2 || !points || !distances) return kv::fail(2);
    const Form form = currentForm();
    const DimSettingsRecord& d = DimSettings;
    // Fixed words after the header, the font name, then 2 * D + 3 words per point. In 2D without a
    // name, two points give 21 + 2 * 7 = 35, a record of 36 words. Any word added below must be
    // counted here and in linearTotal.
    const int64_t count64 = (form.flat ? 21 : 30) + nameWords(d) + static_cast<int64_t>(n) * (2 * form.D + 3);
    if (count64 + 1 > INT32_MAX) return noRoom(INT32_MAX, words);
    const auto count = static_cast<int32_t>(count64);
    if (!out || capacity < 2 || capacity < count + 1) return noRoom(count + 1, words);

    int32_t w = putHead(out, 140, count, frame, form);
    // The slot is written even when extension lines are off, since readers go by fixed positions.
    out[w++] = d.extLines == 0 ? 0.0 : d.extLength;
    out[w++] = d.dimParamLength;
    w += putMarker(out + w);
    w += putVector(out + w, position, form);
    w += putVector(out + w, direction, form);
    w += putVector(out + w, extDirection, form);
    for (int32_t i = 0; i < n; ++i) {
        w += putVector(out + w, points + 3 * i, form);
        const double s = distances[i];
        // Shortens the distance by the gap while keeping its sign: with a gap of 2, a distance of
        // 10 becomes 8 and -10 becomes -8. take reads a 0 at the first point as extension lines
        // switched off.
        out[w++] = d.extLines == 0 ? 0.0 : (s > 0 ? s - d.extGap : s + d.extGap);
        putInts(out + w++, 1, 0);
        out[w++] = 0.0;
        for (int32_t k = 0; k < form.D; ++k) out[w++] = 0.0;
    }
    if (words) *words = w;
    return 0;
}

// The length linearWrite will produce, header included. The sum is 32-bit, so callers must bound n
// first.
int32_t linearTotal(int32_t n)
{
    const Form form = currentForm();
    return 1 + (form.flat ? 21 : 30) + nameWords(DimSettings) + n * (2 * form.D + 3);
}

}  // namespace kv::figset

namespace {

// Writes record 141. The geometry is checked before the room, so result 1 always means that the
// input was good and *words holds the length needed; the extended writer builds on this.
int32_t angleWrite(int32_t window, const double* P, const double* S1, const double* S2, const double* l1,
                   const double* l2, double* out, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    const Form form = currentForm();
    AngleFrame a;
    if (!P || !S1 || !S2 || !l1 || !l2 || !angleFrame(window, P, S1, S2, l1, l2, form, a)) return kv::fail(2);
    // After the header come the head and frame, 4 words of radius, parameter and marker, the arc
    // point, the flips, both lines and the closing. In 2D these are 11 + 4 + 2 + 1 + 10 + 2 = 30
    // words.
    const int32_t count = (form.flat ? 30 : 41) + nameWords(DimSettings);
    if (!out || capacity < 2 || capacity < count + 1) return noRoom(count + 1, words);
    int32_t w = putHead(out, 141, count, a.frame, form);
    out[w++] = a.radius;
    out[w++] = DimSettings.dimParamLength;
    w += putMarker(out + w);
    w += putVector(out + w, a.arc, form);
    putInts(out + w++, a.flip1, a.flip2);
    for (const double* line : {l1, l2}) {
        // Each line is embedded as an element of its own, with a header and its two points packed
        // to D coordinates.
        putInts(out + w++, 5 + form.offset, 2 * form.D);
        w += putVector(out + w, line, form);
        w += putVector(out + w, line + 3, form);
    }
    w += putClosing(out + w);
    if (words) *words = w;
    return 0;
}

// Writes record 142 or 143, which differ only in the code. m is the length of element E in words,
// header included.
int32_t circleWrite(int32_t code, int32_t window, const double* P, const double* E, int32_t m, double* out,
                    int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    const Form form = currentForm();
    CircleFrame c;
    if (!P || !circleFrame(window, P, E, m, form, c)) return kv::fail(2);
    const int64_t count64 = (form.flat ? 18 : 25) + nameWords(DimSettings) + static_cast<int64_t>(m);
    if (count64 + 1 > INT32_MAX) return noRoom(INT32_MAX, words);
    const auto count = static_cast<int32_t>(count64);
    if (!out || capacity < 2 || capacity < count + 1) return noRoom(count + 1, words);
    int32_t w = putHead(out, code, count, c.frame, form);
    out[w++] = DimSettings.dimParamLength;
    w += putMarker(out + w);
    w += putVector(out + w, c.pick, form);
    // The element goes in whole, with its own header, so the record keeps the circle it measures.
    std::memmove(out + w, E, static_cast<size_t>(m) * sizeof(double));
    w += m;
    w += putClosing(out + w);
    if (words) *words = w;
    return 0;
}

int32_t circleExtended(int32_t code, int32_t window, const double* P, const double* E, int32_t m, double* out,
                       int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    int32_t need = 0;
    // A call without output serves as the measuring pass: result 1 brings the length in need,
    // while any other result means the input was refused.
    const int32_t st = circleWrite(code, window, P, E, m, nullptr, 0, &need);
    if (st != 1) return kv::fail(1);  // the element is refused
    return extended(
        code, need,
        [&](double* at, int32_t room, int32_t* w) { return circleWrite(code, window, P, E, m, at, room, w); }, out,
        capacity, words, 1);
}

// Searches from the end, so a "%f" inside the prefix stays part of it: "a%fb%f" gives prefix
// "a%fb" and an empty suffix. Texts shorter than two units skip the loop.
int32_t splitBytes(const unsigned char* text, int32_t units, int32_t unit, int32_t* prefixUnits, int32_t* suffixStart)
{
    // The last '%' followed by 'f', in code units of `unit` bytes.
    auto at = [&](int32_t i) {
        uint32_t v = text[i * unit];
        if (unit == 2) v |= static_cast<uint32_t>(text[i * unit + 1]) << 8;
        return v;
    };
    for (int32_t i = units - 2; i >= 0; --i) {
        if (at(i) == '%' && at(i + 1) == 'f') {
            *prefixUnits = i;
            *suffixStart = i + 2;
            return 1;
        }
    }
    *prefixUnits = units;
    *suffixStart = units;
    // Without a placeholder the whole text is the prefix and the suffix is empty; split does not
    // treat this as an error.
    return 0;
}

// All lengths and capacities are in bytes, for 16-bit text too: "A%fB" in 16-bit units is 8 bytes
// and gives 2 bytes on each side. An odd last byte is dropped, and no terminator is written.
int32_t split(const void* text, int32_t length, int32_t unit, void* prefix, int32_t prefixCapacity,
              int32_t* prefixLength, void* suffix, int32_t suffixCapacity, int32_t* suffixLength)
{
    if (length <= 0 || prefixCapacity <= 0 || suffixCapacity <= 0 || !text) return kv::fail(2);
    const auto* b = static_cast<const unsigned char*>(text);
    const int32_t units = length / unit;
    int32_t pre = 0, start = 0;
    splitBytes(b, units, unit, &pre, &start);
    const int32_t preBytes = pre * unit, sufBytes = (units - start) * unit;
    // The lengths are reported before the room is tested, so a caller that gets result 1 learns
    // the sizes needed; neither part is copied in that case.
    if (prefixLength) *prefixLength = preBytes;
    if (suffixLength) *suffixLength = sufBytes;
    if (preBytes > prefixCapacity || sufBytes > suffixCapacity) return kv::fail(1);
    if (preBytes > 0) std::memmove(prefix, b, static_cast<size_t>(preBytes));
    if (sufBytes > 0) std::memmove(suffix, b + start * unit, static_cast<size_t>(sufBytes));
    return 0;
}

}  // namespace

extern "C" {

// The window is not used, because the frame arrives ready-made from the caller.
KV_EXPORT int32_t apDimLineWrite(int32_t, const double* points, int32_t n, const double* distances,
                                 const double* position, const double* frame, const double* direction,
                                 const double* extDirection, double* out, int32_t capacity, int32_t* words)
{
    return linearWrite(points, n, distances, position, frame, direction, extDirection, out, capacity, words);
}

KV_EXPORT int32_t apDimExtendedWrite(int32_t, const double* points, int32_t n, const double* distances,
                                     const double* position, const double* frame, const double* direction,
                                     const double* extDirection, double* out, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    if (n < 2 || !points || !distances) return kv::fail(2);
    // Keeps the 32-bit product in linearTotal from overflowing: a point takes at most 9 words, in
    // the 3D form.
    if (static_cast<int64_t>(n) > (INT32_MAX - 64) / 9) return noRoom(INT32_MAX, words);
    return extended(
        140, linearTotal(n),
        [&](double* at, int32_t room, int32_t* w) {
            return linearWrite(points, n, distances, position, frame, direction, extDirection, at, room, w);
        },
        out, capacity, words, 2);
}

KV_EXPORT int32_t apDimAngleWrite(int32_t window, const double* arcPoint, const double* side1, const double* side2,
                                  const double* line1, const double* line2, double* out, int32_t capacity,
                                  int32_t* words)
{
    return angleWrite(window, arcPoint, side1, side2, line1, line2, out, capacity, words);
}

KV_EXPORT int32_t apDimAngleExtendedWrite(int32_t window, const double* arcPoint, const double* side1,
                                          const double* side2, const double* line1, const double* line2, double* out,
                                          int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    int32_t need = 0;
    // Measures first, as circleExtended does. Refused geometry therefore gives 1 here, where
    // apDimAngleWrite gives 2.
    if (angleWrite(window, arcPoint, side1, side2, line1, line2, nullptr, 0, &need) != 1) return kv::fail(1);
    return extended(
        141, need,
        [&](double* at, int32_t room, int32_t* w) {
            return angleWrite(window, arcPoint, side1, side2, line1, line2, at, room, w);
        },
        out, capacity, words, 1);
}

KV_EXPORT int32_t apDimDiameterWrite(int32_t window, const double* picked, const double* element, int32_t elementWords,
                                     double* out, int32_t capacity, int32_t* words)
{
    return circleWrite(142, window, picked, element, elementWords, out, capacity, words);
}

KV_EXPORT int32_t apDimRadiusWrite(int32_t window, const double* picked, const double* element, int32_t elementWords,
                                   double* out, int32_t capacity, int32_t* words)
{
    return circleWrite(143, window, picked, element, elementWords, out, capacity, words);
}

KV_EXPORT int32_t apDimDiameterExtendedWrite(int32_t window, const double* picked, const double* element,
                                             int32_t elementWords, double* out, int32_t capacity, int32_t* words)
{
    return circleExtended(142, window, picked, element, elementWords, out, capacity, words);
}

KV_EXPORT int32_t apDimRadiusExtendedWrite(int32_t window, const double* picked, const double* element,
                                           int32_t elementWords, double* out, int32_t capacity, int32_t* words)
{
    return circleExtended(143, window, picked, element, elementWords, out, capacity, words);
}

// The length, both capacities and both reported lengths count bytes, not char16_t units.
KV_EXPORT int32_t apDimValueTextSplit(const char16_t* text, int32_t length, char16_t* prefix, int32_t prefixCapacity,
                                      int32_t* prefixLength, char16_t* suffix, int32_t suffixCapacity,
                                      int32_t* suffixLength)
{
    return split(text, length, 2, prefix, prefixCapacity, prefixLength, suffix, suffixCapacity, suffixLength);
}

// Going byte by byte is sound for Shift-JIS: the byte for '%' does not occur as the second half of
// a two-byte character, so a match cannot begin inside one.
KV_EXPORT int32_t apDimValueTextSplitSjis(const char* text, int32_t length, char* prefix, int32_t prefixCapacity,
                                          int32_t* prefixLength, char* suffix, int32_t suffixCapacity,
                                          int32_t* suffixLength)
{
    return split(text, length, 1, prefix, prefixCapacity, prefixLength, suffix, suffixCapacity, suffixLength);
}

KV_EXPORT int32_t apSplitValueText(const char* text, int32_t length, char* prefix, int32_t prefixCapacity,
                                   int32_t* prefixLength, char* suffix, int32_t suffixCapacity, int32_t* suffixLength)
{
    return apDimValueTextSplitSjis(text, length, prefix, prefixCapacity, prefixLength, suffix, suffixCapacity,
                                   suffixLength);
}

}  // extern "C"
