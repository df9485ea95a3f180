// The wall under a picked point and the frame an opening is placed in.
//
// Invariants
//  - The geometry routines never stop a placement: every failure leaves the
//    frame's origin at the point and says so through the no-wall flag.
//  - Every stream is read within its words: an element whose count runs
//    past them ends the walk as "no face".
//  - The remembered point-input state and frame change only as ABHSI1's
//    steps say, and go back to the start with the library.
#include "parts/openings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "cmdlang/varstore.h"
#include "db/altsets.h"
#include "db/locate.h"
#include "db/readsettings.h"
#include "db/walls.h"
#include "figgen/loops.h"
#include "graphics/expand.h"
#include "graphics/outlines.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/box.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "layers/current.h"
#include "parts/listwindow.h"
#include "parts/placement.h"
#include "view/bufkeys.h"
#include "view/capture.h"
#include "view/geometry.h"
#include "view/inputsettings.h"
#include "view/outline.h"

namespace {

constexpr int32_t kGeometryWords = 300000;
constexpr int32_t kMaxKeys = 1000;
constexpr int32_t kBoard = 105, kHeightWall = 109, kFace = 25, kConvexFace = 65, kBareFace = 26, kPolyhedron = 39;
constexpr int32_t kPolyface = 38, kSet = 35, kComposite = 48, kVectorLoop = 9;

using Vec = std::array<double, 3>;

struct Remembered {
    int32_t state = 0;
    std::array<double, 12> frame{};
    bool haveFrame = false;
};
Remembered& remembered()
{
    static Remembered r;
    return r;
}
// The element of the wall the last ABHSI1 call built its frame on; 0 when
// that call found none.
int32_t gLastWall = 0;

void resetRemembered()
{
    remembered() = {};
    gLastWall = 0;
}

std::pair<int32_t, int32_t> header(double word)
{
    int32_t h[2];
    std::memcpy(h, &word, sizeof h);
    return {h[0], h[1]};
}

double packed(int32_t a, int32_t b)
{
    const int32_t h[2] = {a, b};
    double w = 0;
    std::memcpy(&w, h, sizeof w);
    return w;
}

Vec at(const double* p) { return {p[0], p[1], p[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
void put(double* frame, int32_t slot, const Vec& v) { std::copy(v.begin(), v.end(), frame + 3 * slot); }
Vec axis(const double* frame, int32_t slot) { return at(frame + 3 * slot); }

double tolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

// A face of a stream: its vertices (stride 3 or 6) and its unit normal.
struct Face {
    int32_t position = 0;
    const double* vertices = nullptr;
    int32_t count = 0, stride = 3;
    Vec normal{};
    bool hasNormal = true;
};

// The face element at position p (code 25, 65 or 26) within words; false
// when its layout runs past them.
bool readFace(const double* stream, int32_t words, int32_t p, Face* face)
{
    const auto [code, count] = header(stream[p]);
    if (count < 1 || p + count >= words) return false;
    const auto [inner, innerCount] = header(stream[p + 1]);
    face->position = p;
    face->stride = inner == kVectorLoop ? 6 : 3;
    face->count = innerCount > 0 ? innerCount / face->stride : 0;
    face->vertices = stream + p + 2;
    if (innerCount < 0 || innerCount + 1 > count || face->count < 3) return false;
    face->hasNormal = code != kBareFace;
    if (face->hasNormal) {
        if (count < innerCount + 4) return false;
        face->normal = at(stream + p + count - 2);
    } else {
        std::vector<double> points(size_t(face->count) * 3);
        for (int32_t i = 0; i < face->count; ++i)
            std::copy(face->vertices + i * face->stride, face->vertices + i * face->stride + 3, &points[size_t(i) * 3]);
        double n[3] = {};
        if (m_a6pnr3(points.data(), face->count, n) != 0) return false;
        face->normal = at(n);
    }
    return true;
}

// The plane of a face: its first vertex for vector loops, else its last.
void facePlane(const Face& f, double* plane)
{
    const double* v = f.stride == 6 ? f.vertices : f.vertices + (f.count - 1) * f.stride;
    std::copy(v, v + 3, plane);
    std::copy(f.normal.begin(), f.normal.end(), plane + 3);
}

// A frame with X along the face's first edge and Z its normal.
void edgeFrame(const Face& f, double* frame) { m_a6tm3z(f.vertices, f.vertices + f.stride, f.normal.data(), frame); }

// Whether the point lies inside the face's polygon (not on its boundary).
bool insideFace(const Face& f, const double* point)
{
    double frame[12];
    edgeFrame(f, frame);
    std::vector<double> local(size_t(f.count) * 2);
    if (f.stride == 6) m_a6tr62(frame, f.vertices, f.count, local.data());
    else m_a6tr32(frame, f.vertices, f.count, local.data());
    double p[2] = {};
    m_a6tr32(frame, point, 1, p);
    double box[4] = {};
    m_a6lsq(local.data(), f.count, box);
    int32_t result = 1;
    return m_a6lcp2(p, local.data(), f.count, box, &result) == 0 && result == -1;
}

bool container(int32_t code) { return code == kPolyhedron || code == kPolyface || code == kSet || code == kComposite; }

// Every face of the stream at any nesting depth, in order; an element
// whose count runs past the words ends the walk.
template <class F>
void forEachFace(const double* stream, int32_t words, F f)
{
    for (int32_t p = 0; p < words;) {
        const auto [code, count] = header(stream[p]);
        if (count < 0 || p + count >= words) return;
        if (code == kFace || code == kConvexFace) {
            Face face;
            if (readFace(stream, words, p, &face) && !f(face)) return;
            p += count + 1;
        } else {
            p += container(code) ? 1 : count + 1;
        }
    }
}

int32_t composite(int32_t status, int32_t add) { return azerr = (azerr != 0 ? azerr : status) + add; }

// The polyhedron method: the face under the point, then the farthest face
// the line through it along the face normal meets.
int32_t polyhedronFrame(const double* point, const double* stream, int32_t words, double* frame, double* widths)
{
    int32_t found = -1;
    if (m_abtmen0(point, stream, words, &found, frame) != 0) return composite(6, 600);
    const Vec origin = at(frame);
    const Vec z = axis(frame, 3);
    const double segment[6] = {
        origin[0], origin[1], origin[2], origin[0] + 1000 * z[0], origin[1] + 1000 * z[1], origin[2] + 1000 * z[2]};
    double farthest = -1;
    Vec hit{};
    forEachFace(stream, words, [&](const Face& f) {
        if (f.position == found) return true;
        double plane[6];
        facePlane(f, plane);
        double crossing[3] = {};
        int32_t flag = 0;
        const int32_t saved = azerr;
        const int32_t r = m_a6pcn1(plane, segment, crossing, &flag);
        azerr = saved;
        if (r != 0 || flag != 2 || !insideFace(f, crossing)) return true;
        const Vec d = sub(at(crossing), origin);
        if (dot(d, d) > farthest) {
            farthest = dot(d, d);
            hit = at(crossing);
        }
        return true;
    });
    if (farthest < 0) return composite(0, 600);
    const double half = std::sqrt(farthest) / 2;
    widths[0] = widths[1] = half;
    put(frame, 0, scaled({origin[0] + hit[0], origin[1] + hit[1], origin[2] + hit[2]}, 0.5));
    return 0;
}

// The face method: the face's plane, X level to the work plane's Z where the
// face stands across it.
int32_t faceFrame(const double* point, const double* stream, int32_t words, double* frame)
{
    Face f;
    if (!readFace(stream, words, 0, &f)) return composite(0, header(stream[0]).first == kBareFace ? 400 : 600);
    const Vec r = axis(frame, 3);
    const Vec n = f.normal;
    if (dot(r, n) <= tolerance()) {
        put(frame, 2, r);
        put(frame, 3, n);
        put(frame, 1, cross(r, n));
    } else {
        edgeFrame(f, frame);
        if (frame[3 * 2 + 2] < 0)
            for (int32_t i = 3; i < 9; ++i) frame[i] = -frame[i];
    }
    std::copy(point, point + 3, frame);
    return 0;
}

// The board method: the nearest segment of the reference outline, the
// origin moved to the middle plane. A board keeps its side widths and
// normal in its last six words; a wall of the wall command (109) its side
// and height directions, side widths and height in its last nine.
int32_t boardFrame(const double* point, const double* stream, int32_t words, double* frame, double* widths)
{
    const auto [code, count] = header(stream[0]);
    const bool wall = code == kHeightWall;
    const int32_t tail = wall ? 9 : 6;
    if (count < tail + 1 || count >= words) return composite(0, 600);
    std::vector<double> line(kGeometryWords);
    int32_t written = 0;
    if (agOutlineToPolyline(stream + 1, count - tail, line.data(), kGeometryWords, &written) != 0 || written < 7)
        return composite(0, 600);
    const int32_t points = std::min((written - 1) / 3, header(line[0]).second / 3);
    double best = std::numeric_limits<double>::max();
    int32_t nearest = -1;
    for (int32_t i = 0; i + 1 < points; ++i) {
        double d2 = 0;
        int32_t pos = 0;
        if (m_a6bd4(3, point, &line[size_t(1 + 3 * i)], &d2, &pos) != 0) continue;
        if (d2 < best) best = d2, nearest = i;
    }
    if (nearest < 0) return composite(0, 600);
    const double w1 = wall ? stream[count - 2] : stream[count - 5], w2 = wall ? stream[count - 1] : stream[count - 4];
    widths[0] = w1;
    widths[1] = w2;
    const double* start = &line[size_t(1 + 3 * nearest)];
    m_a6tm3y(start, start + 3, wall ? stream + count - 5 : stream + count - 2, frame);
    const Vec z = axis(frame, 3);
    const double d = dot(z, sub(at(point), at(start))) - (w2 - w1) / 2;
    put(frame, 0, sub(at(point), scaled(z, d)));
    return 0;
}

// Whether the record belongs to the current model group.
bool ofModelGroup(int32_t record)
{
    if (record <= 0 || m_a4vc(record) != 1) return false;
    int32_t group = 0;
    b0CurModelGroupId(&group);
    return group != 0 && m_a4sf1(record, 7) == group;
}

// Whether the record is a wall of the current model group by the name of
// its shared record (a wall layer).
bool wallRecord(int32_t record)
{
    if (!ofModelGroup(record)) return false;
    int32_t shared = 0;
    // The call answers the set's id, not a status.
    b4SharedRecord(record, &shared);
    if (shared <= 0) return false;
    char name[13] = {};
    int32_t length = 0;
    m_a5iqsn(shared, name, 12, &length);
    return kv::db::isWallSetName(name, length);
}

// The picked element's wall: its object's first pair on relation 1, on a
// wall layer or a figure the wall commands made on any layer.
bool pickedWall(int32_t key)
{
    const int32_t object = m_a4gokk(key);
    if (object <= 0) return false;
    int32_t pair[2] = {}, n = 0, cursor = 0;
    m_a4sfp(object, 1, pair, 2, &n, &cursor);
    if (n <= 0) return false;
    if (wallRecord(pair[0])) return true;
    int32_t figure = 0;
    b4FirstRelated(object, 5, &figure);
    return ofModelGroup(pair[0]) && kv::db::isWallFigure(figure);
}

// Whether the display record shows a figure the wall commands make: the
// first element of its display geometry (a large figure is none).
bool wallKindShown(int32_t window, int32_t record)
{
    constexpr int32_t kHeadWords = 4096;
    std::vector<double> head(kHeadWords);
    int32_t viewFunc = 0, key = 0, written = 0, state = 0;
    const int32_t saved = azerr;
    const int32_t r = aoElemGeom(record, window + 10000, &viewFunc, &key, head.data(), kHeadWords, &written, &state);
    azerr = saved;
    return r == 0 && written > 0 && kv::db::isWallKind(a7FirstElement(head.data(), std::min(written, kHeadWords)));
}

// The wall nearest the point among those the window shows: those on wall
// layers first, then the figures of the wall commands on the other layers.
// 0 with *element; 1 none; 2 the test failed.
int32_t nearestWall(int32_t window, const double* point, int32_t* element)
{
    std::vector<int32_t> keys(kMaxKeys);
    int32_t n = 0, cursor = 0;
    aoBufEntryKeys(1, keys.data(), kMaxKeys, &n, &cursor);
    keys.resize(size_t(std::clamp(n, 0, kMaxKeys)));
    std::vector<int32_t> named, others;
    for (const int32_t k : keys) {
        if (k <= 0 || !ofModelGroup(k)) continue;
        (wallRecord(k) ? named : others).push_back(k);
    }
    if (named.empty() && others.empty()) return 1;
    const double scale = awGetViewScale(window);
    const double half = bwPickAperture / (scale > 0 ? scale : 1.0);
    // A wall found among the keys: the first touched (of at most room) that
    // takes, with a figure. 0 found; 1 none; 2 the test failed.
    const auto search = [&](std::vector<int32_t>& among, int32_t room, auto takes) {
        if (among.empty()) return 1;
        std::vector<int32_t> found(static_cast<size_t>(room));
        int32_t hits = 0;
        if (bglchk(point, half, among.data(), int32_t(among.size()), found.data(), room, &hits) == 2) return 2;
        for (int32_t i = 0; i < std::min(hits, room); ++i) {
            if (!takes(found[size_t(i)])) continue;
            int32_t figure = 0;
            b4FirstRelated(found[size_t(i)], 5, &figure);
            if (figure <= 0) return 1;
            *element = found[size_t(i)];
            return 0;
        }
        return 1;
    };
    if (const int32_t r = search(named, 10, [](int32_t) { return true; }); r != 1) return r;
    return search(others, 64, [&](int32_t k) { return wallKindShown(window, k); });
}

// A numeric variable of the current part set in its own kind (an integer
// gets the rounded value). 0, or the lookup's status.
int32_t setNumber(const char* name, double value)
{
    int32_t slot = 0;
    if (const int32_t r = acVariableDescriptor(name, &slot); r != 0) return r;
    int32_t descriptor = 0;
    if (const int32_t r = acLookupVariable(name, &descriptor); r != 0 || descriptor <= 0) return r != 0 ? r : 1;
    void* address = nullptr;
    acSlotAddress(descriptor, &address);
    if (address == nullptr) return azerr = 1;
    switch (acDescriptorArea()[descriptor - 1]) {
    case 1: {
        const auto v = static_cast<int32_t>(std::lround(value));
        std::memcpy(address, &v, sizeof v);
        return 0;
    }
    case 2: {
        const auto v = static_cast<float>(value);
        std::memcpy(address, &v, sizeof v);
        return 0;
    }
    case 3: std::memcpy(address, &value, sizeof value); return 0;
    default: return azerr = 1;
    }
}

}  // namespace

KV_LIBRARY_RESET(kvparts_openings, 10, resetRemembered)

extern "C" {

int32_t m_abtmen0(const double* point, const double* stream, int32_t words, int32_t* found, double* frame)
{
    *found = -1;
    const double eps = tolerance();
    const Vec reference = axis(frame, 3);
    Face face;
    bool have = false;
    forEachFace(stream, words, [&](const Face& f) {
        double plane[6];
        facePlane(f, plane);
        int32_t side = 1;
        m_a6pcnp(plane, point, &side);
        if (side != 0 || !insideFace(f, point)) return true;
        face = f;
        have = true;
        return false;
    });
    if (!have) return azerr = 6;
    edgeFrame(face, frame);
    const Vec z = axis(frame, 3);
    const Vec x = cross(reference, z);
    if (dot(x, x) >= eps * eps) {
        const Vec unit = scaled(x, 1 / std::sqrt(dot(x, x)));
        put(frame, 1, unit);
        put(frame, 2, cross(z, unit));
    }
    if (frame[3 * 2 + 2] < 0)
        for (int32_t i = 3; i < 9; ++i) frame[i] = -frame[i];
    std::copy(point, point + 3, frame);
    *found = face.position;
    return 0;
}

int32_t abtmen(const double* point, const double* stream, int32_t words, double* frame, double* widths)
{
    if (words < 1) return composite(0, 600);
    const auto [code, count] = header(stream[0]);
    const int32_t own = std::min(words, count + 1);
    switch (code) {
    case kBoard:
    case kHeightWall: return boardFrame(point, stream, own, frame, widths);
    case kFace:
    case kConvexFace:
    case kBareFace: return faceFrame(point, stream, own, frame);
    case kPolyhedron: return polyhedronFrame(point, stream, own, frame, widths);
    default: break;
    }
    std::vector<double> expanded(kGeometryWords);
    int32_t written = 0;
    if (agExpand(stream, own, expanded.data(), kGeometryWords, &written) != 0 || written < 1) return composite(0, 600);
    expanded.resize(size_t(written));
    if (header(expanded[0]).first == kPolyhedron)
        return polyhedronFrame(point, expanded.data(), written, frame, widths);
    int32_t found = -1;
    if (m_abtmen0(point, expanded.data(), written, &found, frame) != 0) return composite(6, 600);
    return 0;
}

int32_t abSetWallThickness(const double* widths)
{
    const double sum = widths[0] + widths[1];
    return setNumber("厚さD", sum < 10 ? 200.0 : sum);
}

int32_t abSetOpeningSize(double width, double length)
{
    if (abPointInputMode != 6) return 0;
    if (const int32_t r = setNumber("幅W", width < 10 ? 100.0 : width); r != 0) return r;
    return setNumber("長さL", length);
}

void abOpeningOrigin(int32_t k, double width, double height, const double* click, const double* frame, double* origin)
{
    // Column and row factors of the nine placement points.
    static constexpr double kColumn[9] = {0.5, 0, -0.5, 0.5, 0, -0.5, 0.5, 0, -0.5};
    static constexpr double kRow[9] = {-1, -1, -1, -0.5, -0.5, -0.5, 0, 0, 0};
    const int32_t i = (k >= 1 && k <= 9 ? k : 8) - 1;
    const double along = kColumn[i] * width, up = kRow[i] * height;
    for (int32_t a = 0; a < 3; ++a) origin[a] = click[a] + along * frame[3 + a] + up * frame[9 + a];
}

int32_t abWrapAttributeLevel(double* stream, int32_t* words, int32_t capacity, const double* attributes, int32_t e)
{
    if (e <= 0) return 0;
    const int32_t n = *words;
    if (n < 0 || int64_t{n} + e + 4 > capacity) return azerr = (azerr != 0 ? azerr : 1) * 1000 + 5;
    std::memmove(stream + e + 2, stream, size_t(n) * sizeof(double));
    stream[0] = packed(137, 1);
    stream[1] = packed(e, 0);
    std::copy(attributes, attributes + e, stream + 2);
    stream[e + 2 + n] = packed(138, 1);
    stream[e + 3 + n] = 0;
    *words = n + e + 4;
    return 0;
}

void abOrientWallFrame(const double* point, double* frame)
{
    // The picked side faces the user: a point behind the frame turns it.
    if (dot(axis(frame, 3), sub(at(point), at(frame))) < 0)
        for (const int32_t i : {3, 4, 5, 9, 10, 11}) frame[i] = -frame[i];
    const Vec y = axis(frame, 2), z = axis(frame, 3);
    put(frame, 2, scaled(z, -1));
    put(frame, 3, y);
}

int32_t ABHSI1(int32_t window, int32_t picked, const double* point, double* frame, double* widths, int32_t* noWall)
{
    std::vector<double> geometry;
    try {
        geometry.resize(kGeometryWords);
    } catch (const std::bad_alloc&) {
        return azerr = 6;
    }
    Remembered& kept = remembered();
    const int32_t state = aqGetLastPointState();
    bool usedKept = false;
    const auto fail = [&](int32_t status) {
        gLastWall = 0;
        std::copy(point, point + 3, frame);
        if (!usedKept) kept.state = state;
        *noWall = 1;
        return azerr = status;
    };
    int32_t element = 0;
    if (picked > 0 && pickedWall(picked)) element = picked;
    if (element == 0) {
        if (const int32_t r = nearestWall(window, point, &element); r != 0) return fail(r);
    }
    int32_t written = 0;
    {
        int32_t attrMode = 0, direct = 0;
        a7GetAttrMode(&attrMode);
        a7GetComposeDirect(&direct);
        if (attrMode == 0) a7SetAttrMode(1);
        a7SetComposeDirect(1);
        int32_t viewFunc = 0, key = 0, geomState = 0;
        const int32_t r =
            aoElemGeom(element, window + 10000, &viewFunc, &key, geometry.data(), kGeometryWords, &written, &geomState);
        a7SetAttrMode(attrMode);
        a7SetComposeDirect(direct);
        if (r != 0 || written < 1) return fail(3);
    }
    awGetWorkPlane(window, frame);
    widths[0] = widths[1] = 0;
    if (abtmen(point, geometry.data(), written, frame, widths) == 0) {
        std::copy(frame, frame + 12, kept.frame.begin());
        kept.haveFrame = true;
    } else if (state == 5 || state == 8) {
        int32_t words = 0;
        if (aqPlaneAdjust(window, element, point, geometry.data(), kGeometryWords, &words) != 0) return fail(4);
        double plane[12];
        awGetWorkPlane(window, plane);
        abFaceFrame(geometry.data(), words, plane, frame);
        std::copy(point, point + 3, frame);
        std::copy(frame, frame + 12, kept.frame.begin());
        kept.haveFrame = true;
    } else if (state != 0 && state != 6 && (kept.state == 5 || kept.state == 8) && kept.haveFrame) {
        std::copy(kept.frame.begin(), kept.frame.end(), frame);
        std::copy(point, point + 3, frame);
        usedKept = true;
    } else {
        return fail(4);
    }
    abOrientWallFrame(point, frame);
    if (!usedKept) kept.state = state;
    *noWall = 0;
    gLastWall = m_a4gokk(element);
    return 0;
}

int32_t abLastWallElement(void) { return gLastWall; }

}  // extern "C"
