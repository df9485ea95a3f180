// Guide figures of the auxiliary lines: registry, erasers and builders,
// and the release of references to deleted elements.
#include "input/guides.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "hlwa6/circle.h"
#include "hlwa6/distance.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "input/divide.h"
#include "input/driver.h"
#include "input/snaprecord.h"
#include "internal.h"
#include "view/grid.h"
#include "view/overlayhooks.h"

namespace kv::input {
namespace {

// Builds helper lines, circles and points from the reference figures in slots 1 and 2 and from an
// input point, shows them as temporary figures and registers them by slot and kind. Guides other
// than tangents and division points are worked out in the window's work plane and turned back to
// model coordinates. Negative kinds depend on the input point, and slot 0 marks guides tied to no
// reference. aqGuideErase takes guides out of the registry, the display and the snap stream
// together, and aqAuxRefRelease uses it when a reference element goes away.
struct Entry {
    int32_t slot = 0, id = 0, kind = 0;
    std::vector<double> figure;
};
// The entries have no lasting order: a removal puts the last entry into the gap. An entry number
// is therefore good only until the next erase.
struct Registry {
    int32_t capacity = kGuideCapacity;
    std::vector<Entry> entries;
} gR;

// A key of 0 marks an empty slot. Each figure starts with its header word, and outside code
// reaches the slots through aqGuideRefSlots.
GuideRefSlots gSlots;
AuxLineState gAux;
int32_t gModes[kGuideKinds] = {};

double eps()
{
    double e = 0.0;
    m_a6z7eg(&e);
    return e;
}

// Slots count from 1, and the slot has to be occupied: 0 would index before the array.
int32_t slotCode(int32_t slot) { return codeOf(gSlots.figure[slot - 1]); }
const double* slotData(int32_t slot) { return gSlots.figure[slot - 1] + 1; }
// The first record related to element key through its default relation;
// 0 when the key or that record is no longer in the drawing, which is
// read as damage otherwise.
int32_t ownerRecord(int32_t key)
{
    if (m_a4vc(key) == 0) return 0;
    const int32_t partner = m_a4sf1(key, 0);
    if (partner <= 0 || m_a4vc(partner) == 0) return 0;
    int32_t id = 0;
    b4FirstRelated(key, 0, &id);
    return id;
}

// The range test comes first, so slot 0 or a wrong number counts as empty and does not reach the
// array.
bool occupied(int32_t slot) { return slot >= 1 && slot <= 2 && gSlots.key[slot - 1] != 0; }

// Shows a stream as a temporary figure and registers it. 1 (azerr 1) when
// the display refuses it or the registry is full (then it is taken down).
int32_t show(int32_t slot, int32_t kind, const std::vector<double>& stream)
{
    const kv::view::TempFigureHooks& v = kv::view::tempFigureHooks();
    int32_t id = 0;
    if (v.tempFigure(stream.data(), static_cast<int32_t>(stream.size()), &id) != 0) return kv::fail(1);
    // The id exists only after the display has accepted the figure, so a full registry is found
    // late and the figure has to come down again; otherwise nothing could erase it.
    if (aqGuideRegister(slot, id, kind) != 0) {
        v.tempFigureDown(id);
        return kv::fail(1);
    }
    // aqGuideRegister has just appended the entry, so it is the last one. The stored copy is what
    // aqGuideFigure returns.
    gR.entries.back().figure = stream;
    return 0;
}

std::vector<double> lineStream(const double* a, const double* b)
{
    return {header(4, 6), a[0], a[1], a[2], b[0], b[1], b[2]};
}

// The transform of the current system into window's work plane.
void workPlane(int32_t window, double* frame) { awFrameToWorkPlane(a7CurrentCoordSystem(), window, frame); }

// A line given in work-plane coordinates, shown in model coordinates.
int32_t showPlaneLine(const double* frame, int32_t slot, int32_t kind, const double* a, const double* b)
{
    double local[6] = {a[0], a[1], a[2], b[0], b[1], b[2]}, model[6];
    m_a6tri3(frame, local, 2, model);
    return show(slot, kind, lineStream(model, model + 3));
}

void lastPoint(double* p) { aqRingPoint(p); }

// Slot 0 means both occupied slots here, not the guides registered under slot 0 itself. Clear a
// slot's key only after its guides are gone, or a call with slot 0 will miss them.
void eraseBoth(int32_t kind, int32_t slot, int32_t* keys, int32_t* keyCount)
{
    if (slot == 0) {
        for (int32_t s = 1; s <= 2; ++s)
            if (occupied(s)) aqGuideErase(kind, s, keys, keyCount);
    } else {
        aqGuideErase(kind, slot, keys, keyCount);
    }
}

void takeDown(const int32_t* ids, int32_t n)
{
    const kv::view::TempFigureHooks& v = kv::view::tempFigureHooks();
    for (int32_t i = 0; i < n; ++i) v.tempFigureDown(ids[i]);
}

// The two figures of kind -2 for a line slot and the point P (work plane).
int32_t hv2At(const double* frame, int32_t slot, const double* p)
{
    // The first figure runs from P square to the line. For the line (0, 0) to (4, 0) and P (1, 3)
    // it ends at the foot (1, 0), and the second runs from P to (4, 3), parallel to the line.
    const double* d = slotData(slot);
    double a[3], b[3];
    m_a6tr3(frame, d, a);
    m_a6tr3(frame, d + 3, b);
    const double line[4] = {a[0], a[1], b[0], b[1]};
    double seg[4];
    if (m_a6bppd(p, line, seg) != 0) return kv::fail(2);
    const double e = eps();
    const double dx = seg[2] - p[0], dy = seg[3] - p[1];
    double first[6];
    // The foot falls on P, so the figure would have no length and no direction. Squares are
    // compared, which saves the root.
    if (dx * dx + dy * dy < e * e) {
        // On the line: the reference turned a right angle about P.
        const double src[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        double turned[6];
        m_a6brpz(src, 2, p, M_PI / 2, turned);
        const double ux = turned[3] - turned[0], uy = turned[4] - turned[1];
        first[0] = p[0], first[1] = p[1], first[3] = p[0] + ux, first[4] = p[1] + uy;
    } else {
        first[0] = p[0], first[1] = p[1], first[3] = seg[2], first[4] = seg[3];
    }
    first[2] = first[5] = p[2];
    if (show(slot, -2, [&] {
            double model[6];
            m_a6tri3(frame, first, 2, model);
            return lineStream(model, model + 3);
        }()) != 0)
        return 1;
    // The parallel through P: along the first figure's normal.
    const double fx = first[3] - first[0], fy = first[4] - first[1];
    const double q[3] = {p[0] - fy, p[1] + fx, p[2]};
    return showPlaneLine(frame, slot, -2, p, q);
}

// Tangents from p (x, y) to the slot's circle or arc, kind -3; 0, or
// azerr 2 when the kernel fails, 3 when the circle is not in the plane.
int32_t tangentsFrom(int32_t slot, const double* p, double tolerance)
{
    const int32_t code = slotCode(slot);
    const double* d = slotData(slot);
    // Circle: start, centre, radius, normal; arc: start, end, centre, r, normal.
    const double* centre = code == 10 ? d + 3 : d + 6;
    const double radius = code == 10 ? d[6] : d[9];
    const double* normal = code == 10 ? d + 7 : d + 10;
    // The tolerance comes in already squared. Squaring z lets a normal of (0, 0, -1) pass as well
    // as (0, 0, 1).
    if (normal[0] * normal[0] > tolerance || normal[1] * normal[1] > tolerance ||
        std::fabs(normal[2] * normal[2] - 1.0) > tolerance)
        return kv::fail(3);
    const double circle[3] = {centre[0], centre[1], radius};
    double touch[4];
    int32_t kind = 0;
    if (m_a6ctl(circle, p, touch, &kind) != 0) return kv::fail(2);
    const int32_t n = kind == 2 ? 2 : kind == 1 ? 1 : 0;
    for (int32_t i = 0; i < n; ++i) {
        const double a[3] = {p[0], p[1], 0}, b[3] = {touch[2 * i], touch[2 * i + 1], 0};
        if (show(slot, -3, lineStream(a, b)) != 0) return 1;
    }
    return 0;
}

}  // namespace

// Empties the registry without touching the display, so shown figures have to be erased before,
// while their ids are known.
void resetGuides()
{
    gR = Registry{};
    gSlots = GuideRefSlots{};
    gAux = AuxLineState{};
    std::fill(std::begin(gModes), std::end(gModes), 0);
}

}  // namespace kv::input

using namespace kv::input;

GuideRefSlots& aqGuideRefSlots() { return gSlots; }
AuxLineState& aqAuxLineState() { return gAux; }
int32_t* aqGuideModes() { return gModes; }

extern "C" {

KV_EXPORT int32_t aqGuideRegister(int32_t slot, int32_t id, int32_t kind)
{
    if (static_cast<int32_t>(gR.entries.size()) >= gR.capacity) return kv::fail(1);
    // The entry has no figure words until show adds them; aqGuideFigure returns 2 for one without.
    gR.entries.push_back(Entry{slot, id, kind, {}});
    return 0;
}

// Removes all entries of the slot and kind, also those for which ids has no room. The capacity
// must be large enough, because an id that is not returned is lost.
KV_EXPORT void aqGuideTake(int32_t slot, int32_t kind, int32_t* ids, int32_t capacity, int32_t* count)
{
    *count = 0;
    for (size_t i = 0; i < gR.entries.size();) {
        const Entry& e = gR.entries[i];
        if (e.slot != slot || e.kind != kind) {
            ++i;
            continue;
        }
        if (*count < capacity) ids[(*count)++] = e.id;
        // The moved entry has not been tested yet, so i stays. Taking A from A, B, C leaves C, B
        // and goes on with C.
        gR.entries[i] = std::move(gR.entries.back());
        gR.entries.pop_back();
    }
}

KV_EXPORT int32_t aqIsNotGuide(int32_t id)
{
    for (const Entry& e : gR.entries)
        if (e.id == id) return 0;
    return 1;
}

// Closes up the snap stream in place. A record element starts a group and carries its key in word
// 1; the elements after it share its fate up to the next record. With record 7 of 5 words before
// record 8 of 4, dropping 7 moves 8 to the start and leaves length 4.
KV_EXPORT void aqGuideDropFromSnap(const int32_t* ids, int32_t n, int32_t* keys, int32_t* keyCount)
{
    if (n <= 0) return;
    auto listed = [&](int32_t key) { return std::find(ids, ids + n, key) != ids + n; };
    SnapStream& b = *aqSnapBuffer();
    int32_t at = 0, out = 0;
    bool dropping = false;
    while (at < b.length) {
        const int32_t words = elementWords(b.words + at, b.words + b.length);
        // A size of 0 means no whole element can be read here, and stepping on by it would loop
        // for ever.
        if (words == 0) break;
        if (codeOf(b.words + at) == kSnapRecordCode) dropping = listed(snapLow(b.words[at + 1]));
        if (!dropping) {
            if (out != at) std::memmove(b.words + out, b.words + at, sizeof(double) * static_cast<size_t>(words));
            out += words;
        }
        at += words;
    }
    // A damaged tail is kept as it was: only whole elements move.
    if (at < b.length) {
        std::memmove(b.words + out, b.words + at, sizeof(double) * static_cast<size_t>(b.length - at));
        out += b.length - at;
    }
    b.length = out;
    if (keys && keyCount) {
        int32_t kept = 0;
        for (int32_t i = 0; i < *keyCount; ++i)
            if (!listed(keys[i])) keys[kept++] = keys[i];
        *keyCount = kept;
    }
}

// The registry goes first, since it yields the ids that the display and the snap stream need. One
// builder call makes at most four guides for a slot and kind, so ten ids are enough as long as
// guides are erased before being rebuilt.
KV_EXPORT void aqGuideErase(int32_t kind, int32_t slot, int32_t* keys, int32_t* keyCount)
{
    int32_t ids[10], n = 0;
    aqGuideTake(slot, kind, ids, 10, &n);
    if (n == 0) return;
    takeDown(ids, n);
    aqGuideDropFromSnap(ids, n, keys, keyCount);
}

KV_EXPORT int32_t aqGuideEntry(int32_t entry, int32_t* id, int32_t* kind)
{
    if (entry < 1 || entry > static_cast<int32_t>(gR.entries.size())) return 1;
    *id = gR.entries[static_cast<size_t>(entry - 1)].id;
    *kind = gR.entries[static_cast<size_t>(entry - 1)].kind;
    return 0;
}

KV_EXPORT int32_t aqGuideFigure(int32_t entry, double* out, int32_t room, int32_t* words)
{
    *words = 0;
    if (entry < 1 || entry > static_cast<int32_t>(gR.entries.size())) return 2;
    const std::vector<double>& f = gR.entries[static_cast<size_t>(entry - 1)].figure;
    // No part is copied: a figure larger than room gives 2 with words at 0, as does an entry
    // registered without a figure.
    if (f.empty() || static_cast<int32_t>(f.size()) > room) return 2;
    std::copy(f.begin(), f.end(), out);
    *words = static_cast<int32_t>(f.size());
    return 0;
}

KV_EXPORT int32_t aqGuideCount(void) { return static_cast<int32_t>(gR.entries.size()); }

KV_EXPORT void aqGuideEraseRefs(int32_t slot, int32_t* keys, int32_t* keyCount) { eraseBoth(0, slot, keys, keyCount); }

KV_EXPORT void aqGuideEraseHV1(int32_t slot, int32_t* keys, int32_t* keyCount)
{
    // The cross at a point is kept under slot 0, which eraseBoth does not visit.
    if (slot == 0) aqGuideErase(-1, 0, keys, keyCount);
    eraseBoth(1, slot, keys, keyCount);
}

KV_EXPORT void aqGuideEraseHV2(int32_t slot, int32_t* keys, int32_t* keyCount)
{
    eraseBoth(-2, slot, keys, keyCount);
    eraseBoth(2, slot, keys, keyCount);
}

KV_EXPORT void aqGuideEraseTangents(int32_t slot, int32_t* keys, int32_t* keyCount)
{
    eraseBoth(-3, slot, keys, keyCount);
    // A common tangent belongs to both circles but is filed under one slot, so both slots are
    // cleared whichever was asked for.
    eraseBoth(3, 0, keys, keyCount);
}

KV_EXPORT void aqGuideEraseLength(int32_t, int32_t* keys, int32_t* keyCount) { aqGuideErase(4, 0, keys, keyCount); }
KV_EXPORT void aqGuideEraseParallel(int32_t slot, int32_t* keys, int32_t* keyCount) { eraseBoth(5, slot, keys, keyCount); }
KV_EXPORT void aqGuideEraseAngle(int32_t slot, int32_t* keys, int32_t* keyCount) { eraseBoth(6, slot, keys, keyCount); }
KV_EXPORT void aqGuideEraseDivide(int32_t slot, int32_t* keys, int32_t* keyCount) { eraseBoth(7, slot, keys, keyCount); }

KV_EXPORT int32_t aqGuideHV1AtPoint(int32_t window, const double* point, int32_t* keys, int32_t* keyCount)
{
    // The old cross goes first, so a moving point shows a single one. It reaches 1 to both sides:
    // at (3, 2) it runs from (2, 2) to (4, 2) and from (3, 1) to (3, 3).
    aqGuideErase(-1, 0, keys, keyCount);
    double frame[12], p[3];
    workPlane(window, frame);
    m_a6tr3(frame, point, p);
    const double a[3] = {p[0] - 1, p[1], p[2]}, b[3] = {p[0] + 1, p[1], p[2]};
    const double c[3] = {p[0], p[1] - 1, p[2]}, d[3] = {p[0], p[1] + 1, p[2]};
    if (showPlaneLine(frame, 0, -1, a, b) != 0) return 1;
    return showPlaneLine(frame, 0, -1, c, d);
}

KV_EXPORT int32_t aqGuideHV1(int32_t window, int32_t slot)
{
    double frame[12];
    workPlane(window, frame);
    auto cross = [&](const double* model, int32_t s, int32_t kind) {
        double q[3];
        m_a6tr3(frame, model, q);
        const double x[3] = {q[0] + 1, q[1], q[2]}, y[3] = {q[0], q[1] + 1, q[2]};
        if (showPlaneLine(frame, s, kind, q, x) != 0) return 1;
        return showPlaneLine(frame, s, kind, q, y);
    };
    // Slot 0 puts the two lines at the last point as kind -1. A line reference gets them at both
    // ends, four lines of kind 1 running 1 in the positive directions.
    if (slot == 0) {
        double p[3];
        lastPoint(p);
        return cross(p, 0, -1);
    }
    if (!occupied(slot) || slotCode(slot) != 4) return 0;
    const double* d = slotData(slot);
    if (cross(d, slot, 1) != 0) return 1;
    return cross(d + 3, slot, 1);
}

KV_EXPORT int32_t aqGuideHV2AtPoint(int32_t window, const double* point, int32_t* keys, int32_t* keyCount)
{
    double frame[12], p[3];
    workPlane(window, frame);
    m_a6tr3(frame, point, p);
    for (int32_t s = 1; s <= 2; ++s) {
        if (!occupied(s) || slotCode(s) != 4) continue;
        aqGuideErase(-2, s, keys, keyCount);
        const int32_t r = hv2At(frame, s, p);
        // An unusable line in one slot does not keep the other slot from getting its guides; a
        // refused figure does stop the loop.
        if (r == 1) return 1;
    }
    return azerr == 2 ? 2 : 0;
}

KV_EXPORT int32_t aqGuideHV2(int32_t window, int32_t slot)
{
    if (!occupied(slot) || slotCode(slot) != 4) return 0;
    double frame[12], p[3], last[3];
    workPlane(window, frame);
    lastPoint(last);
    m_a6tr3(frame, last, p);
    const int32_t r = hv2At(frame, slot, p);
    if (r == 1) return 1;
    const double* d = slotData(slot);
    double a[3], b[3];
    m_a6tr3(frame, d, a);
    m_a6tr3(frame, d + 3, b);
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return kv::fail(2);
    for (const double* q : {a, b}) {
        // Unit normals at both ends: the line (0, 0) to (4, 0) gets (0, 0) to (0, 1) and (4, 0) to
        // (4, 1).
        const double n[3] = {q[0] - dy / len, q[1] + dx / len, q[2]};
        if (showPlaneLine(frame, slot, 2, q, n) != 0) return 1;
    }
    return r;
}

KV_EXPORT int32_t aqGuideTangentAtPoint(const double* point, int32_t* keys, int32_t* keyCount)
{
    const double e = eps();
    for (int32_t s = 1; s <= 2; ++s) {
        const int32_t code = occupied(s) ? slotCode(s) : 0;
        if (code != 10 && code != 11) continue;
        const double* d = slotData(s);
        const double* normal = code == 10 ? d + 7 : d + 10;
        // tangentsFrom would fail with 3 for a tilted circle. Skipped here, it does not keep the
        // other slot from being served.
        if (normal[0] * normal[0] > e * e || normal[1] * normal[1] > e * e ||
            std::fabs(normal[2] * normal[2] - 1.0) > e * e)
            continue;
        aqGuideErase(-3, s, keys, keyCount);
        const int32_t r = tangentsFrom(s, point, e * e);
        if (r != 0) return r;
    }
    return 0;
}

KV_EXPORT int32_t aqGuideTangent(int32_t, int32_t slot)
{
    const int32_t code = occupied(slot) ? slotCode(slot) : 0;
    if (code != 10 && code != 11) return 0;
    const double e = eps();
    double p[3];
    lastPoint(p);
    if (const int32_t r = tangentsFrom(slot, p, e * e)) return r;
    const int32_t other = slot == 1 ? 2 : 1;
    const int32_t otherCode = occupied(other) ? slotCode(other) : 0;
    if (otherCode != 10 && otherCode != 11) return 0;
    auto circleOf = [](int32_t s, double* c) {
        // A circle has its centre at word 3 and its radius at 6; an arc's second end point moves
        // them to 6 and 9.
        const double* d = slotData(s);
        const bool full = slotCode(s) == 10;
        c[0] = full ? d[3] : d[6];
        c[1] = full ? d[4] : d[7];
        c[2] = full ? d[6] : d[9];
    };
    double a[3], b[3], lines[16] = {};
    circleOf(slot, a);
    circleOf(other, b);
    int32_t count = 0;
    if (m_a6cctl(a, b, lines, &count) != 0) return kv::fail(4);
    for (int32_t i = 0; i < count && i < 4; ++i) {
        const double* l = lines + 4 * i;
        // The array starts zeroed, and a line left at zero is no tangent.
        if (l[0] == 0 && l[1] == 0 && l[2] == 0 && l[3] == 0) continue;
        const double u[3] = {l[0], l[1], 0}, v[3] = {l[2], l[3], 0};
        if (show(slot, 3, lineStream(u, v)) != 0) return 1;
    }
    return 0;
}

KV_EXPORT int32_t aqGuideLength(int32_t window, int32_t, const double* point)
{
    if (window <= 0) return 0;
    int32_t ids[kGuideCapacity], n = 0;
    aqGuideTake(0, 4, ids, kGuideCapacity, &n);
    takeDown(ids, n);
    double frame[12], p[3];
    workPlane(window, frame);
    m_a6tr3(frame, point, p);
    const double len = gAux.length;
    // The start point lies len along the plane's x axis: centre (2, 1) and len 5 give (7, 1).
    const double local[6] = {p[0] + len, p[1], p[2], p[0], p[1], p[2]};
    double model[6], normal[3];
    m_a6tri3(frame, local, 2, model);
    const double z[3] = {0, 0, 1};
    m_a6tri3v(frame, z, 1, normal);
    return show(0, 4, {header(10, 11), model[0], model[1], model[2], model[3], model[4], model[5], len, normal[0],
                       normal[1], normal[2], 1.0});
}

KV_EXPORT int32_t aqGuideParallel(int32_t window, int32_t slot)
{
    if (!occupied(slot) || slotCode(slot) != 4) return 0;
    // At distance 0 both copies would lie on the reference itself.
    if (gAux.distance == 0.0) return kv::fail(3);
    double frame[12], a[3], b[3];
    workPlane(window, frame);
    const double* d = slotData(slot);
    m_a6tr3(frame, d, a);
    m_a6tr3(frame, d + 3, b);
    const double seg[4] = {a[0], a[1], b[0], b[1]};
    for (const double distance : {gAux.distance, -gAux.distance}) {
        double moved[4];
        if (m_a6bmdl(seg, distance, moved) != 0) return kv::fail(2);
        const double u[3] = {moved[0], moved[1], a[2]}, v[3] = {moved[2], moved[3], b[2]};
        if (showPlaneLine(frame, slot, 5, u, v) != 0) return 1;
    }
    return 0;
}

KV_EXPORT int32_t aqGuideAngle(int32_t window, int32_t slot)
{
    if (!occupied(slot) || slotCode(slot) != 4) return 0;
    double frame[12], a[3], b[3], p[3], last[3];
    workPlane(window, frame);
    const double* d = slotData(slot);
    m_a6tr3(frame, d, a);
    m_a6tr3(frame, d + 3, b);
    lastPoint(last);
    m_a6tr3(frame, last, p);
    const double e = eps();
    // The reference's direction and length are carried to P, then turned about P by plus and minus
    // the angle.
    const double moved[3] = {p[0] + b[0] - a[0], p[1] + b[1] - a[1], p[2]};
    const double reference[4] = {a[0], a[1], b[0], b[1]};
    for (const double angle : {gAux.angle, -gAux.angle}) {
        double t[3];
        m_a6brpz(moved, 1, p, m_a6fdr(angle), t);
        const double ray[4] = {p[0], p[1], t[0], t[1]};
        double c[2] = {t[0], t[1]};
        int32_t kind = 0;
        double cross[2];
        // A ray that meets the reference ends on it: with reference (0, 0) to (4, 0), P (0, 2) and
        // a turn of 45 degrees clockwise, the end is (2, 0). Without a crossing it keeps the
        // reference's length.
        if (m_a6bcc1(ray, reference, cross, &kind) == 0 && kind != 0) {
            const double dx = cross[0] - p[0], dy = cross[1] - p[1];
            if (dx * dx + dy * dy >= e * e) c[0] = cross[0], c[1] = cross[1];
        }
        const double end[3] = {c[0], c[1], p[2]};
        if (showPlaneLine(frame, slot, 6, p, end) != 0) return 1;
    }
    return 0;
}

KV_EXPORT int32_t aqGuideDivide(int32_t, int32_t slot)
{
    if (!occupied(slot)) return 0;
    const int32_t n = gAux.divisions;
    std::vector<double> points(3 * static_cast<size_t>(n + 1));
    double pitch = 0.0;
    int32_t count = 0;
    const double* figure = gSlots.figure[slot - 1];
    // A record whose count runs past the slot is not divided.
    if (countOf(figure) < 0 || countOf(figure) >= kSlotFigureWords) return 0;
    if (aqgdvn(figure, n, points.data(), &pitch, &count) != 0 || count <= 0) return kv::fail(2);
    std::vector<double> stream;
    for (int32_t i = 0; i < count; ++i) {
        stream.push_back(header(2, 3));
        stream.insert(stream.end(), points.begin() + 3 * i, points.begin() + 3 * i + 3);
    }
    // The points go into one figure with one id, so they are shown and erased together.
    return show(slot, 7, stream);
}

// Mode 1 compares the list with the keys in the slots, mode 2 with the owning records and the
// keys. A slot that matches loses its guides and is emptied.
KV_EXPORT void aqAuxRefRelease(int32_t mode, const int32_t* list, int32_t n)
{
    if (n <= 0 || !list) return;
    // Mode 2 also takes the key itself: the edit commands announce the
    // figure records they delete, which are what the slots hold.
    int32_t compare[2] = {}, self[2] = {};
    for (int32_t j = 0; j < 2; ++j) {
        const int32_t key = gSlots.key[j];
        if (mode == 1) {
            compare[j] = key;
        } else if (key > 0) {
            // The owner noted at hold time is preferred: once the element is gone, ownerRecord can
            // no longer find it and gives 0.
            compare[j] = gSlots.owner[j] != 0 ? gSlots.owner[j] : ownerRecord(key);
            self[j] = key;
        }
    }
    // Kind 4 is missing because its circle is filed under slot 0 and hangs on no reference.
    static const int32_t kKinds[] = {0, 1, 2, 3, 5, 6, 7};
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < 2; ++j) {
            const bool held = (compare[j] != 0 && list[i] == compare[j]) || (self[j] != 0 && list[i] == self[j]);
            if (!held) continue;
            const int32_t slot = j + 1;
            for (const int32_t kind : kKinds) {
                int32_t none = 0;
                aqGuideErase(kind, slot, nullptr, &none);
                if (kind == 2) aqGuideErase(-2, slot, nullptr, &none);
                if (kind == 3) aqGuideErase(-3, slot, nullptr, &none);
            }
            // Clearing these keeps an id that stands in the list twice from releasing the slot
            // again.
            compare[j] = self[j] = 0;
            gSlots.key[j] = 0;
            gSlots.owner[j] = 0;
            // The remaining slot moves up: order (1, 2) without slot 1 becomes (2, 0).
            if (gSlots.order[0] == slot) gSlots.order[0] = gSlots.order[1], gSlots.order[1] = 0;
            else if (gSlots.order[1] == slot) gSlots.order[1] = 0;
        }
    }
}

KV_EXPORT void aqAuxRefReleaseTemp(const int32_t* keys, int32_t n) { aqAuxRefRelease(1, keys, n); }
KV_EXPORT void aqAuxRefReleaseDb(const int32_t* ids, int32_t n) { aqAuxRefRelease(2, ids, n); }
KV_EXPORT void aqRefElemsDeleted(const int32_t* ids, int32_t n) { aqAuxRefRelease(2, ids, n); }
KV_EXPORT void aqRefElemsChanged(const int32_t* keys, int32_t n) { aqAuxRefRelease(2, keys, n); }

KV_EXPORT void aqGuideRefHold(int32_t slot, int32_t key)
{
    if (slot < 1 || slot > 2) return;
    gSlots.key[slot - 1] = key;
    // The owner is looked up now, while the element still exists, for a release after its
    // deletion. Guides of the earlier key are not erased here.
    gSlots.owner[slot - 1] = key > 0 ? ownerRecord(key) : 0;
}

}  // extern "C"
