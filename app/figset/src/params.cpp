// The parameter change of elements: which words of an element are its
// parameters, their values in the parameter table, their texts in the
// table window, and the write-back of a changed value into the geometry.
//
// Invariants
//  - An element is read and written only inside its own record, and only
//    when the record lies whole inside the stream.
//  - The shown-keys list never holds more than 20 keys.
#include "figset/params.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figset/services.h"
#include "forms/cells.h"
#include "forms/painting.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "view/table.h"
#include "words.h"

KV_EXPORT ParamShownKeysRecord ParamShownKeys;
KV_EXPORT int32_t ParamPanelRefresh = 0;
KV_EXPORT int32_t ParamWindowLayout = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kTableWindow = 290;

enum class Kind {
    Plain,
    Int,
    Degrees,
    Radius,
    ArcAngle,
    RectSecond,
    RectFirst,
    CircleRadius,
    EllipseR1,
    EllipticArcAxis,
    SideCount,
    PathLength,     // word: the head of the embedded segment
    SegmentLength,  // the segment itself, refreshed only
};

struct Slot {
    int32_t key;
    int32_t word;
    Kind kind;
};

// An element of the stream: its words (head included), its count, its
// coordinates per point and its kind (code less the 2D offset).
struct Element {
    double* w = nullptr;
    int32_t n = 0;
    int32_t D = 3;
    int32_t kind = 0;
};

bool elementAt(double* stream, int32_t words, int32_t start, Element* e)
{
    if (!stream || start < 0 || start >= words) return false;
    const int32_t n = kv::db::headerCount(stream + start);
    if (n < 0 || n > words - start - 1) return false;
    const int32_t code = kv::db::headerCode32(stream + start);
    e->w = stream + start;
    e->n = n;
    e->D = code > 10000 ? 2 : 3;
    e->kind = code > 10000 ? code - 10000 : code;
    return true;
}

void point(const Element& e, int32_t word, double* p)
{
    p[2] = 0.0;
    for (int32_t i = 0; i < e.D; ++i) p[i] = e.w[word + i];
}
void setPoint(Element& e, int32_t word, const double* p)
{
    for (int32_t i = 0; i < e.D; ++i) e.w[word + i] = p[i];
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double* a) { return std::sqrt(dot(a, a)); }
void cross(const double* a, const double* b, double* c)
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}
// v turned by angle t about the unit axis k (Rodrigues).
void rotate(const double* v, const double* k, double t, double* out)
{
    double kxv[3];
    cross(k, v, kxv);
    const double c = std::cos(t), s = std::sin(t), kv = dot(k, v);
    for (int i = 0; i < 3; ++i) out[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1 - c);
}

bool isRectangle(const Element& e)
{
    const int32_t points = e.n / e.D;
    if (e.n % e.D != 0 || (points != 4 && points != 5)) return false;
    double p[4][3];
    for (int i = 0; i < 4; ++i) point(e, 1 + i * e.D, p[i]);
    double v[4][3];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) v[i][k] = p[(i + 1) % 4][k] - p[i][k];
    const double scale = std::max(norm(v[0]), norm(v[1]));
    if (scale <= 0) return false;
    const double tol = 1e-9 * scale * scale;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(dot(v[i], v[(i + 1) % 4])) > tol) return false;
    return true;
}

// The arc's unit normal (2D: +z).
void arcAxis(const Element& e, double* k)
{
    k[0] = k[1] = 0;
    k[2] = 1;
    if (e.D == 3 && e.n >= 13) {
        point(e, 11, k);
        const double l = norm(k);
        if (l > 0)
            for (int i = 0; i < 3; ++i) k[i] /= l;
    }
}
int32_t arcRadiusWord(const Element& e) { return e.D == 3 ? 10 : 7; }
int32_t arcCentreWord(const Element& e) { return e.D == 3 ? 7 : 5; }

// The central angle from a to b about k, 0 to 2 pi.
double sweep(const double* a, const double* b, const double* k)
{
    double c[3];
    cross(a, b, c);
    double t = std::atan2(dot(c, k), dot(a, b));
    if (t < 0) t += 2 * kPi;
    return t;
}

double arcAngleDegrees(const Element& e)
{
    double s[3], t[3], c[3], k[3];
    point(e, 1, s);
    point(e, 1 + e.D, t);
    point(e, arcCentreWord(e), c);
    arcAxis(e, k);
    for (int i = 0; i < 3; ++i) {
        s[i] -= c[i];
        t[i] -= c[i];
    }
    double a = sweep(s, t, k) * 180.0 / kPi;
    if (a == 0.0) a = 360.0;
    if (e.w[arcRadiusWord(e)] < 0) a = 360.0 - a;
    return a;
}

// Words after the nested elements of the kinds with an embedded path.
int32_t trailingWords(int32_t kind) { return kind == 20 ? 8 : kind == 127 ? 1 : 0; }

bool isSegment(const double* w, int32_t D)
{
    const int32_t code = kv::db::headerCode32(w) % 10000;
    return (code == 5 || code == 6) && kv::db::headerCount(w) == 2 * D;
}

// The embedded path of a move-rotate line, prism, pyramid or frustum: the
// last of its nested elements, as an offset from the element's head, when
// it is a segment or a polyline of two points; 0 otherwise.
int32_t pathOf(const Element& e)
{
    const int32_t end = e.n - trailingWords(e.kind);
    int32_t last = 0, at = 1;
    while (at <= end) {
        const int32_t c = kv::db::headerCount(e.w + at);
        if (c < 0 || c > end - at) return 0;
        last = at;
        at += c + 1;
    }
    if (last == 0 || at != end + 1) return 0;
    return isSegment(e.w + last, e.D) ? last : 0;
}

double segmentLength(const double* w, int32_t D)
{
    double d = 0;
    for (int32_t i = 0; i < D; ++i) d += (w[1 + D + i] - w[1 + i]) * (w[1 + D + i] - w[1 + i]);
    return std::sqrt(d);
}

// The element's parameters in key order.
std::vector<Slot> slotsOf(const Element& e)
{
    const bool flat = e.D == 2;
    const int32_t n = e.n;
    switch (e.kind) {
        case 8:
            if (!isRectangle(e)) return {};
            return {{45, 0, Kind::RectSecond}, {46, 0, Kind::RectFirst}};
        case 10:
        case 128:
            return {{35, flat ? 5 : 7, Kind::CircleRadius}, {41, flat ? 6 : 11, Kind::Plain}};
        case 11:
            return {{35, arcRadiusWord(e), Kind::Radius}, {40, 0, Kind::ArcAngle}, {41, flat ? 8 : 14, Kind::Plain}};
        case 12:
            return {
                {36, flat ? 5 : 7, Kind::EllipseR1}, {37, flat ? 6 : 8, Kind::Plain}, {41, flat ? 9 : 15, Kind::Plain}};
        case 13:
            // The 2D form keeps start, end and centre in six words: its radii
            // are words 7 and 8 and its last word 11.
            return {{36, flat ? 7 : 10, Kind::EllipticArcAxis},
                    {37, flat ? 8 : 11, Kind::EllipticArcAxis},
                    {41, flat ? 11 : 18, Kind::Plain}};
        case 16:
        case 17:
            return {{41, 1, Kind::Plain}};
        case 20: {
            std::vector<Slot> s;
            if (const int32_t p = pathOf(e)) s.push_back({38, p, Kind::PathLength});
            s.push_back({10, n - 1, Kind::Degrees});
            s.push_back({42, n, Kind::Plain});
            return s;
        }
        case 114: {
            // One head word, the element at word 2, then the tail words.
            std::vector<Slot> s;
            if (n < 2) return s;
            const int32_t inner = kv::db::headerCount(e.w + 2);
            if (inner < 0 || inner > n - 2) return s;
            for (int32_t w = 3 + inner; w <= n; ++w) s.push_back({48, w, Kind::Plain});
            return s;
        }
        case 125:
        case 126:
        case 127: {
            std::vector<Slot> s;
            if (const int32_t p = pathOf(e)) s.push_back({38, p, Kind::PathLength});
            if (e.kind == 127) s.push_back({39, n, Kind::Plain});
            return s;
        }
        case 29:
        case 30:
        case 33:
        case 34:
            return {{9, n - 1, Kind::Degrees}, {42, n, Kind::Plain}};
        case 101:
            return {{10, n - 1, Kind::Degrees}, {51, n, Kind::Int}};
        case 104:
        case 108:
            return {{38, n, Kind::Plain}};
        case 105:
            if (flat) return {{20, n - 1, Kind::Plain}, {21, n, Kind::Plain}};
            return {{14, n - 3, Kind::Plain}, {20, n - 5, Kind::Plain}, {21, n - 4, Kind::Plain}};
        case 106:
            return {{24, n - 1, Kind::Plain}, {25, n, Kind::Plain}};
        case 107:
            return {{22, n - 1, Kind::Plain}, {23, n, Kind::Plain}};
        case 109:
            return {{22, n - 2, Kind::Plain}, {23, n - 1, Kind::Plain}, {38, n, Kind::Plain}};
        case 117:
            return {{18, 13, Kind::Plain}, {26, 14, Kind::Plain}, {32, 15, Kind::Plain}, {33, 16, Kind::Plain}};
        case 118:
            return {{19, 13, Kind::Plain}, {27, 14, Kind::Plain}};
        case 119:
            return {{3, 13, Kind::Plain}, {32, 14, Kind::Plain}, {33, 15, Kind::Plain}, {42, 16, Kind::Plain}};
        case 120:
            return {{3, 13, Kind::Plain}, {42, 16, Kind::Plain}};
        case 121:
            return {{19, 13, Kind::Plain}, {27, 14, Kind::Plain}, {29, 15, Kind::Plain}, {31, 16, Kind::Plain}};
        case 122:
            return {{18, 13, Kind::Plain}, {26, 14, Kind::Plain}, {28, 15, Kind::Plain},
                    {30, 16, Kind::Plain}, {32, 17, Kind::Plain}, {33, 18, Kind::Plain}};
        case 124:
            return {{8, flat ? 6 : 11, Kind::SideCount}, {35, flat ? 5 : 7, Kind::CircleRadius}};
        default:
            return {};
    }
}

// The slots that lie inside the record.
std::vector<Slot> inside(const Element& e)
{
    std::vector<Slot> s = slotsOf(e);
    if (e.kind == 11 && e.n < (e.D == 3 ? 10 : 7)) return {};
    // Slots of whole-geometry kinds have no word; the others never name the
    // head word or a word past the record.
    const auto outside = [&](const Slot& x) {
        const bool geometric = x.kind == Kind::RectFirst || x.kind == Kind::RectSecond || x.kind == Kind::ArcAngle ||
                               x.kind == Kind::SegmentLength;
        return !geometric && (x.word < 1 || x.word > e.n);
    };
    s.erase(std::remove_if(s.begin(), s.end(), outside), s.end());
    if ((e.kind == 10 || e.kind == 128 || e.kind == 124) && e.n < 2 * e.D) return {};
    if (e.kind == 13 && e.n < (e.D == 3 ? 17 : 10)) return {};
    return s;
}

double valueOf(const Element& e, const Slot& s)
{
    switch (s.kind) {
        case Kind::Degrees:
            return e.w[s.word] * 180.0 / kPi;
        case Kind::Radius:
            return std::fabs(e.w[s.word]);
        case Kind::ArcAngle:
            return arcAngleDegrees(e);
        case Kind::RectSecond:
        case Kind::RectFirst: {
            double second = 0, first = 0;
            apRectSides(e.w, &second, &first);
            return s.kind == Kind::RectSecond ? second : first;
        }
        case Kind::PathLength:
            return segmentLength(e.w + s.word, e.D);
        case Kind::SegmentLength:
            return segmentLength(e.w, e.D);
        default:
            return e.w[s.word];
    }
}

bool integerKey(const Slot& s) { return s.kind == Kind::Int || s.kind == Kind::SideCount; }

ParamTableRecord table() { return apGetFigSetServices()->ParamTable(); }

void storeValue(const Slot& s, double v)
{
    const ParamTableRecord t = table();
    if (s.key < 0 || s.key >= t.count) return;
    if (integerKey(s)) {
        if (t.ints) t.ints[s.key] = static_cast<int32_t>(std::lround(v));
    } else if (t.values) {
        t.values[s.key] = v;
    }
}

double tableValue(const Slot& s)
{
    const ParamTableRecord t = table();
    if (s.key < 0 || s.key >= t.count) return 0.0;
    if (integerKey(s)) return t.ints ? t.ints[s.key] : 0;
    return t.values ? t.values[s.key] : 0.0;
}

// b moved to a + u L and c by the same displacement, with u from a to b.
void moveSide(Element& e, int32_t ia, int32_t ib, int32_t ic, double length)
{
    double a[3], b[3], c[3], u[3];
    point(e, 1 + ia * e.D, a);
    point(e, 1 + ib * e.D, b);
    point(e, 1 + ic * e.D, c);
    for (int i = 0; i < 3; ++i) u[i] = b[i] - a[i];
    const double l = norm(u);
    if (l <= 0) return;
    double nb[3], nc[3];
    for (int i = 0; i < 3; ++i) {
        nb[i] = a[i] + u[i] / l * length;
        nc[i] = c[i] + (nb[i] - b[i]);
    }
    setPoint(e, 1 + ib * e.D, nb);
    setPoint(e, 1 + ic * e.D, nc);
    // A closed polyline that repeats its first point keeps it equal.
    if (e.n / e.D == 5 && ib == 0) setPoint(e, 1 + 4 * e.D, nb);
}

// Scales the point at `word` about the centre by f.
void scaleAbout(Element& e, int32_t word, int32_t centre, double f)
{
    double p[3], c[3];
    point(e, word, p);
    point(e, centre, c);
    for (int i = 0; i < 3; ++i) p[i] = c[i] + (p[i] - c[i]) * f;
    setPoint(e, word, p);
}

void arcRadius(Element& e, double v)
{
    const int32_t rw = arcRadiusWord(e), cw = arcCentreWord(e);
    const bool negative = e.w[rw] < 0;
    const int32_t sw = negative ? 1 + e.D : 1, ew = negative ? 1 : 1 + e.D;
    double s[3], t[3], c[3], k[3];
    point(e, sw, s);
    point(e, ew, t);
    point(e, cw, c);
    arcAxis(e, k);
    double m[3], rs[3], rt[3];
    for (int i = 0; i < 3; ++i) {
        m[i] = (s[i] + t[i]) / 2;
        rs[i] = s[i] - c[i];
        rt[i] = t[i] - c[i];
    }
    double chord[3];
    for (int i = 0; i < 3; ++i) chord[i] = t[i] - s[i];
    const double h = norm(chord) / 2;
    const double r = std::max(std::fabs(v), h);
    const double angle = sweep(rs, rt, k);
    // The side of the centre: away from the arc's midpoint, towards it for
    // arcs over a half circle.
    double dir[3];
    cross(k, chord, dir);  // points from the chord towards the centre of a minor arc
    const double l = norm(dir);
    if (l <= 0) return;
    const double side = angle > kPi ? -1.0 : 1.0;
    const double d = std::sqrt(std::max(r * r - h * h, 0.0));
    double nc[3];
    for (int i = 0; i < 3; ++i) nc[i] = m[i] + dir[i] / l * d * side;
    setPoint(e, cw, nc);
    e.w[rw] = negative ? -r : r;
}

// The chord stays and the arc takes the angle: the radius becomes
// h / sin(t / 2), the centre lies h / tan(t / 2) from the chord's midpoint
// on the side of a minor arc's centre. False for a closed arc or a full
// turn, which no chord can span.
bool arcAngleOnChord(Element& e, double degrees)
{
    const int32_t rw = arcRadiusWord(e), cw = arcCentreWord(e);
    const bool negative = e.w[rw] < 0;
    const int32_t sw = negative ? 1 + e.D : 1, ew = negative ? 1 : 1 + e.D;
    const double t = degrees * kPi / 180.0;
    if (!(t > 0 && t < 2 * kPi)) return false;
    double s[3], q[3], k[3], chord[3], m[3], dir[3];
    point(e, sw, s);
    point(e, ew, q);
    arcAxis(e, k);
    for (int i = 0; i < 3; ++i) {
        chord[i] = q[i] - s[i];
        m[i] = (s[i] + q[i]) / 2;
    }
    const double h = norm(chord) / 2;
    cross(k, chord, dir);
    const double l = norm(dir);
    if (h <= 0 || l <= 0) return false;
    const double offset = h / std::tan(t / 2);
    double nc[3];
    for (int i = 0; i < 3; ++i) nc[i] = m[i] + dir[i] / l * offset;
    setPoint(e, cw, nc);
    const double r = h / std::sin(t / 2);
    e.w[rw] = negative ? -r : r;
    return true;
}

void arcAngle(Element& e, double degrees, int32_t mode)
{
    const int32_t rw = arcRadiusWord(e), cw = arcCentreWord(e);
    const bool negative = e.w[rw] < 0;
    const int32_t sw = negative ? 1 + e.D : 1, ew = negative ? 1 : 1 + e.D;
    double t = std::fmod(degrees, 360.0) * kPi / 180.0;
    if (t <= 0) t += 2 * kPi;
    double c[3], k[3], p[3], q[3];
    point(e, cw, c);
    arcAxis(e, k);
    if (mode == 1) {
        point(e, ew, p);
        for (int i = 0; i < 3; ++i) p[i] -= c[i];
        rotate(p, k, -t, q);
        for (int i = 0; i < 3; ++i) q[i] += c[i];
        setPoint(e, sw, q);
    } else {
        point(e, sw, p);
        for (int i = 0; i < 3; ++i) p[i] -= c[i];
        rotate(p, k, t, q);
        for (int i = 0; i < 3; ++i) q[i] += c[i];
        setPoint(e, ew, q);
    }
}

// An elliptic arc's radius word set to v, its ends carried onto the
// changed ellipse at the parameters they had on the old one, so the arc
// keeps its span.
bool ellipticArcAxis(Element& e, const Slot& s, double v)
{
    const int32_t centre = 1 + 2 * e.D, major = e.D == 3 ? 10 : 7, axisAt = e.D == 3 ? 12 : 9;
    const double a0 = e.w[major], b0 = e.w[major + 1];
    e.w[s.word] = v;
    const double a1 = e.w[major], b1 = e.w[major + 1];
    double c[3], u[3] = {}, k[3] = {0, 0, 1}, w[3];
    point(e, centre, c);
    for (int32_t i = 0; i < e.D; ++i) u[i] = e.w[axisAt + i];
    if (e.D == 3) point(e, 15, k);
    const double lu = norm(u), lk = norm(k);
    if (lu <= 0 || lk <= 0 || a0 == 0 || b0 == 0) return true;
    for (int i = 0; i < 3; ++i) {
        u[i] /= lu;
        k[i] /= lk;
    }
    cross(k, u, w);
    const double lw = norm(w);
    if (lw <= 0) return true;
    for (int i = 0; i < 3; ++i) w[i] /= lw;
    for (const int32_t end : {1, 1 + e.D}) {
        double p[3], d[3];
        point(e, end, p);
        for (int i = 0; i < 3; ++i) d[i] = p[i] - c[i];
        const double t = std::atan2(dot(d, w) / b0, dot(d, u) / a0);
        for (int i = 0; i < 3; ++i) p[i] = c[i] + a1 * std::cos(t) * u[i] + b1 * std::sin(t) * w[i];
        setPoint(e, end, p);
    }
    return true;
}

// The end of the segment whose head is at `word` moved along its direction
// to length v.
bool pathLength(Element& e, int32_t word, double v)
{
    double* seg = e.w + word;
    double u[3] = {};
    for (int32_t i = 0; i < e.D; ++i) u[i] = seg[1 + e.D + i] - seg[1 + i];
    const double l = norm(u);
    if (l <= 0) return false;
    for (int32_t i = 0; i < e.D; ++i) seg[1 + e.D + i] = seg[1 + i] + u[i] / l * v;
    return true;
}

// Writes v into element e for its slot s.
bool writeBack(Element& e, const Slot& s, double v, int32_t mode)
{
    switch (s.kind) {
        case Kind::RectSecond:
        case Kind::RectFirst: {
            double second = 0, first = 0;
            apRectSides(e.w, &second, &first);
            const double current = s.kind == Kind::RectSecond ? second : first;
            const double length = current < 0 ? -v : v;
            if (s.kind == Kind::RectSecond) moveSide(e, 1, 2, 3, length);
            else moveSide(e, 0, 1, 2, length);
            return true;
        }
        case Kind::CircleRadius: {
            const int32_t centre = e.kind == 124 ? 1 + e.D : 1 + e.D;
            const double r = e.w[s.word];
            if (r != 0) scaleAbout(e, 1, centre, v / r);
            e.w[s.word] = v;
            return true;
        }
        case Kind::Radius:
            arcRadius(e, v);
            return true;
        case Kind::ArcAngle:
            if ((e.D == 3 && mode == 7) || (e.D == 2 && mode == 5)) return arcAngleOnChord(e, v);
            arcAngle(e, v, mode);
            return true;
        case Kind::EllipticArcAxis:
            return ellipticArcAxis(e, s, v);
        case Kind::PathLength:
            return pathLength(e, s.word, v);
        case Kind::SegmentLength:
            return false;
        case Kind::EllipseR1: {
            double st[3], c[3], u[3];
            point(e, 1, st);
            point(e, 1 + e.D, c);
            for (int i = 0; i < 3; ++i) u[i] = st[i] - c[i];
            const double l = norm(u);
            if (l > 0) {
                for (int i = 0; i < 3; ++i) st[i] = c[i] + u[i] / l * v;
                setPoint(e, 1, st);
            }
            e.w[s.word] = v;
            return true;
        }
        case Kind::Degrees:
            e.w[s.word] = v * kPi / 180.0;
            return true;
        case Kind::Int:
        case Kind::SideCount:
            e.w[s.word] = std::round(v);
            return true;
        default:
            e.w[s.word] = v;
            return true;
    }
}

int32_t codeKind(const double* stream, int32_t words, int32_t start)
{
    Element e;
    if (!elementAt(const_cast<double*>(stream), words, start, &e)) return -1;
    return e.kind;
}

// Key 38 of a segment that is the path of the nearest earlier selected
// element one level up: its length. Empty for any other segment.
std::vector<Slot> segmentSlots(const double* stream, int32_t words, int32_t index, const int32_t* starts,
                               const int32_t* levels, const Element& e)
{
    if (!levels || e.D != 3 || !isSegment(e.w, 3)) return {};
    for (int32_t j = index - 1; j >= 0; --j) {
        if (levels[j] != levels[index] - 1) continue;
        Element parent;
        if (!elementAt(const_cast<double*>(stream), words, starts[j], &parent)) return {};
        const int32_t k = parent.kind;
        if (parent.D != 3 || (k != 20 && (k < 125 || k > 127))) return {};
        const int32_t p = pathOf(parent);
        if (p == 0 || starts[j] + p != starts[index]) return {};
        return {{38, 0, Kind::SegmentLength}};
    }
    return {};
}

}  // namespace


extern "C" KV_EXPORT void apRectSides(const double* polyline, double* second, double* first)
{
    *second = *first = 0.0;
    if (!polyline) return;
    const int32_t code = kv::db::headerCode32(polyline);
    const int32_t D = code > 10000 ? 2 : 3;
    if (kv::db::headerCount(polyline) < 3 * D) return;
    double p[3][3] = {};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < D; ++i) p[v][i] = polyline[1 + v * D + i];
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = p[1][i] - p[0][i];
        b[i] = p[2][i] - p[1][i];
    }
    *first = norm(a);
    if (a[0] < 0 || (a[0] == 0 && (a[1] < 0 || (a[1] == 0 && a[2] < 0)))) *first = -*first;
    *second = norm(b);
    if (b[1] < 0 || (b[1] == 0 && (b[0] < 0 || (b[0] == 0 && D == 3 && b[2] < 0)))) *second = -*second;
}

extern "C" KV_EXPORT void apRectSideSigns(const double* polyline, double* second, double* first)
{
    apRectSides(polyline, second, first);
}

extern "C" KV_EXPORT void apParamKeyText(int32_t key)
{
    const ParamTableRecord t = table();
    if (key < 0 || key >= t.count) return;
    // The table draws the value in the row that shows the key now, with its
    // key picture; a row scrolled away is drawn when it comes back.
    const int32_t saved = azerr;
    ParamPanelRefresh = 2;
    kv::materials::api().apParamPanel();
    azerr = saved;
}

extern "C" KV_EXPORT int32_t apParamCollect(int32_t mode, const double* stream, int32_t words, int32_t index,
                                            const int32_t* starts, int32_t count, const int32_t* levels,
                                            int32_t* firstKey)
{
    if (index < 0 || index >= count) return 0;
    Element e;
    if (!elementAt(const_cast<double*>(stream), words, starts[index], &e)) return 0;
    if (e.kind == 5 || e.kind == 6) {
        // A path's length is changed through its solid; here it is only shown.
        if (mode != 0) return 0;
        for (const Slot& s : segmentSlots(stream, words, index, starts, levels, e)) {
            storeValue(s, valueOf(e, s));
            apParamKeyText(s.key);
        }
        return 0;
    }
    const std::vector<Slot> slots = inside(e);
    if (slots.empty()) return 0;
    ParamShownKeysRecord& shown = ParamShownKeys;
    if (mode == 1 && firstKey[index] < 0) {
        if (shown.count + static_cast<int32_t>(slots.size()) > PARAM_SHOWN_MAX) return 1;
        firstKey[index] = shown.count;
        for (const Slot& s : slots) shown.keys[shown.count++] = s.key;
    }
    for (const Slot& s : slots) {
        storeValue(s, valueOf(e, s));
        apParamKeyText(s.key);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t apParamChangeAny(const double* stream, int32_t words, int32_t element,
                                              const int32_t* starts, int32_t count, const int32_t* flags,
                                              const int32_t* levels, int32_t* firstKey)
{
    if (element >= 0) return apParamCollect(1, stream, words, element, starts, count, levels, firstKey);
    int32_t taken = 0;
    int32_t firstKind = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (flags && flags[i] < 0) continue;
        const int32_t kind = codeKind(stream, words, starts[i]);
        if (kind == 35) break;
        const bool simple = (kind >= 0 && kind <= 23) || kind == 124;
        if (simple && taken >= 2) break;
        if (simple && taken == 1 && firstKind != 25 && firstKind != 65) break;
        const int32_t st = apParamCollect(1, stream, words, i, starts, count, levels, firstKey);
        if (st != 0) return st;
        if (taken == 0) firstKind = kind;
        ++taken;
    }
    return 0;
}

extern "C" KV_EXPORT void apParamDropFrom(int32_t element, int32_t count, int32_t* firstKey)
{
    if (element <= 0 || element >= count || firstKey[element] < 0) return;
    ParamShownKeys.count = std::clamp(firstKey[element], 0, ParamShownKeys.count);
    for (int32_t i = element; i < count; ++i)
        if (firstKey[i] >= ParamShownKeys.count) firstKey[i] = -1;
}

extern "C" KV_EXPORT void appch1(int32_t source, int32_t* event, double* stream, int32_t words, int32_t mode,
                                 const int32_t* starts, const int32_t* firstKey, int32_t count, int32_t* changed)
{
    *changed = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        int32_t key = 0, more = 0;
        apGetFigSetServices()->APPMNT(source, event, &key, &more);
        if (*event == 999 || key == 0) return;
        int32_t j = -1;
        for (int32_t i = 0; i < ParamShownKeys.count; ++i)
            if (ParamShownKeys.keys[i] == key) j = i;
        int32_t owner = -1;
        for (int32_t i = 0; i < count && j >= 0; ++i)
            if (firstKey[i] >= 0 && firstKey[i] <= j) owner = i;
        Element e;
        if (owner >= 0 && elementAt(stream, words, starts[owner], &e)) {
            const std::vector<Slot> slots = inside(e);
            const int32_t at = j - firstKey[owner];
            if (at >= 0 && at < static_cast<int32_t>(slots.size()) && slots[static_cast<size_t>(at)].key == key) {
                const Slot& s = slots[static_cast<size_t>(at)];
                if (writeBack(e, s, tableValue(s), mode)) *changed = 1;
            }
        }
        if (!more) return;
    }
}
