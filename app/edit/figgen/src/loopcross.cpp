// The contact rules of the loop trace: where K meets the current element C,
// C trimmed back to the first meeting beyond its start, and K prepared to
// leave that point along the region on C's left.
//
// Invariants
//  - A rule changes nothing when C or K is not of its kinds.
//  - K is taken at most once, at the first contact point that leads to a
//    take; C is cut only at a contact inside it.
#include <cmath>

#include "db/stream.h"
#include "figgen/loops.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/segment.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "loopforms.h"

namespace kv::figgen::loop {

// Decides how a neighbouring element K meets the current element C and edits both in place. An
// entry point for each pairing of segment and arc checks the kinds, gets contact points from the
// kernel and orders them along C; apply then walks them and settles the first that counts. There K
// may be reversed and gets the contact as its start, and C ends there if the contact lies inside
// it. The tracer reads the cut and take flags to keep its candidates in step.
bool isSegment(const double* e) { return kv::db::headerCode32(e) == kSeg2 && kv::db::headerCount(e) == 4; }
bool isArc(const double* e) { return kv::db::headerCode32(e) == kArc2 && kv::db::headerCount(e) == 8; }

// An arc's tangent is the radius vector turned a quarter counterclockwise: about centre (0, 0),
// the point (1, 0) gives (0, 1), and (0, -1) if the radius is negative.
V2 direction(const double* e, V2 x)
{
    if (isSegment(e)) return {e[3] - e[1], e[4] - e[2]};
    V2 t{-(x.y - e[6]), x.x - e[5]};
    if (e[7] < 0) t = {-t.x, -t.y};
    return t;
}

int32_t position(const double* e, V2 x)
{
    const double p[2] = {x.x, x.y};
    int32_t pos = 0;
    if (isSegment(e)) m_a6spck(e + 1, p, &pos);
    else m_a6apck(e + 1, p, &pos);
    return pos;
}

void reverse(double* e)
{
    std::swap(e[1], e[3]);
    std::swap(e[2], e[4]);
    if (isArc(e)) e[7] = -e[7];
}

namespace {

enum class Kind { Crossing, Along, Tangent };

struct Contacts {
    V2 points[2];
    int count = 0;
    Kind kind = Kind::Crossing;
};

// The angle from C's start to x about C's centre in C's own sense.
double angleAlong(const double* c, V2 x)
{
    const double a[2] = {c[1] - c[5], c[2] - c[6]};
    const double b[2] = {x.x - c[5], x.y - c[6]};
    double out = 0;
    // This is a measurement for sorting, so an error the kernel notes here is not left standing
    // for the caller.
    const int32_t saved = azerr;
    m_a6vag2v(a, b, c[7], &out);
    azerr = saved;
    return out;
}

void orderAlongSegment(const double* c, Contacts& k)
{
    if (k.count < 2) return;
    const V2 s{c[1], c[2]};
    if (len2(k.points[1] - s) < len2(k.points[0] - s)) std::swap(k.points[0], k.points[1]);
}

void orderAlongArc(const double* c, Contacts& k)
{
    if (k.count < 2) return;
    if (angleAlong(c, k.points[1]) < angleAlong(c, k.points[0])) std::swap(k.points[0], k.points[1]);
}

// Both elements meet at x on both: what a crossing contact does.
enum class Act { Next, Forward, Reversed, Stop };

Act crossingAct(double turn, int32_t posC, int32_t posK)
{
    // K has to leave on C's left. With C from (0, 0) to (10, 0) and K from (4, -5) to (4, 5), the
    // turn is 100 and K lies across, so it runs on upwards from (4, 0). A K with just a right-hand
    // branch is taken at C's end alone; inside C it is passed over.
    if (turn > 0) {
        if (posK == 1 || posK == 2) return Act::Forward;
        if (posK == 3) return posC == 3 ? Act::Reversed : Act::Next;
    } else {
        if (posK == 2 || posK == 3) return Act::Reversed;
        if (posK == 1) return posC == 3 ? Act::Forward : Act::Next;
    }
    return Act::Next;
}

enum class Rule { SS, SA, AS, AA };

// Side values of a tangent contact at x.
struct Sides {
    double d = 0, e = 0;
};

Sides sides(Rule rule, const double* c, const double* k, V2 tC, V2 x)
{
    Sides s;
    const V2 cK = isArc(k) ? V2{k[5], k[6]} : V2{};
    const V2 cC = isArc(c) ? V2{c[5], c[6]} : V2{};
    switch (rule) {
    case Rule::SA: s.d = cross(tC, cK - x); break;
    case Rule::AS: s.d = cross(tC, cC - x); break;
    case Rule::AA:
        s.d = cross(tC, cK - x);
        s.e = cross(tC, cC - x);
        break;
    case Rule::SS: break;
    }
    return s;
}

bool onTheRight(Rule rule, Sides s)
{
    // cross(tC, centre - x) is positive for a centre on C's left and grows with the radius. In AA
    // with both arcs bending left, radii 2 for C and 5 for K give e = 4 and d = 10: K bends less
    // and so lies on the right.
    switch (rule) {
    case Rule::SA: return s.d < 0;
    case Rule::AS: return s.d > 0;
    case Rule::AA: return (s.d >= 0 && s.e > 0 && s.d > s.e) || (s.d < 0 && (s.e >= 0 || s.d > s.e));
    case Rule::SS: return false;
    }
    return false;
}

bool tangentReversed(Rule rule, Sides s, double dt)
{
    // A segment C with an arc K centred on its left and running the same way has K reversed: the
    // narrow wedge between the two lies behind x, and turning back into it is the sharpest left
    // turn.
    switch (rule) {
    case Rule::SA: return s.d * dt > 0;
    case Rule::AS: return s.d * dt < 0;
    case Rule::AA:
        if (s.e < 0) {
            if (s.d >= 0) return dt > 0;
            return s.d > s.e ? dt > 0 : dt < 0;
        }
        if (s.d < 0) return dt < 0;
        return s.e > s.d ? dt > 0 : dt < 0;
    case Rule::SS: return false;
    }
    return false;
}

// Steps 2 and 3 over the contact points in order along C.
void apply(Rule rule, double* c, double* k, const Contacts& contacts, int32_t* cut, int32_t* take)
{
    for (int i = 0; i < contacts.count; ++i) {
        const V2 x = contacts.points[i];
        const int32_t posC = position(c, x);
        // C's start is the vertex the trace has just come from; cutting there would leave C
        // without length.
        if (posC == 0 || posC == 1) continue;
        const int32_t posK = position(k, x);
        if (posK == 0) {
            if (rule == Rule::SS) return;
            continue;
        }
        const V2 tC = direction(c, x), tK = direction(k, x);
        Act act = Act::Next;
        switch (contacts.kind) {
        case Kind::Crossing: act = crossingAct(cross(tC, tK), posC, posK); break;
        case Kind::Along: act = (posK == 3 || (posK == 2 && dot(tC, tK) < 0)) ? Act::Reversed : Act::Forward; break;
        case Kind::Tangent: {
            const Sides s = sides(rule, c, k, tC, x);
            if (posC == 2 && onTheRight(rule, s)) return;
            if (posK == 3) act = Act::Reversed;
            else if (posK == 1) act = Act::Forward;
            else act = tangentReversed(rule, s, dot(tC, tK)) ? Act::Reversed : Act::Forward;
            break;
        }
        }
        if (act == Act::Next) {
            if (rule == Rule::SS) return;
            continue;
        }
        // The reversal comes first, since it swaps the ends and would carry x to the far end of K.
        if (act == Act::Reversed) reverse(k);
        k[1] = x.x;
        k[2] = x.y;
        *take = 1;
        if (posC == 2) {
            c[3] = x.x;
            c[4] = x.y;
            *cut = 1;
        }
        return;
    }
}

int32_t wrongKind()
{
    azerr = 2;
    return 2;
}

}  // namespace
}  // namespace kv::figgen::loop

using namespace kv::figgen::loop;

int32_t bgPolCrossSS(double* c, double* k, int32_t* cut, int32_t* take)
{
    *cut = *take = 0;
    if (!isSegment(c) || !isSegment(k)) return wrongKind();
    double p[2] = {};
    int32_t kind = 0;
    m_a6bcc1(c + 1, k + 1, p, &kind);
    Contacts contacts;
    if (kind == -1) return 0;
    // The two lie on one line, and C's end is the contact. With C ending at (10, 0) and K from
    // (15, 0) to (5, 0), K is reversed and goes on from (10, 0) to (15, 0).
    if (kind == 0) {
        contacts.points[0] = {c[3], c[4]};
        contacts.kind = Kind::Along;
    } else {
        contacts.points[0] = {p[0], p[1]};
    }
    contacts.count = 1;
    apply(Rule::SS, c, k, contacts, cut, take);
    return 0;
}

namespace {

int32_t segmentArc(Rule rule, double* c, double* k, int32_t* cut, int32_t* take)
{
    const double* arc = rule == Rule::SA ? k : c;
    const double* seg = rule == Rule::SA ? c : k;
    double pts[4] = {};
    int32_t count = 0, kind = 0;
    const int32_t saved = azerr;
    // A kernel failure counts as no contact, and azerr goes back to what it was.
    if (m_a6acr3(arc + 1, seg + 1, pts, &count, &kind) != 0) {
        azerr = saved;
        return 0;
    }
    if (kind == 0 || count <= 0) return 0;
    Contacts contacts;
    contacts.kind = kind == 2 ? Kind::Crossing : Kind::Tangent;
    contacts.count = count > 2 ? 2 : count;
    for (int i = 0; i < contacts.count; ++i) contacts.points[i] = {pts[2 * i], pts[2 * i + 1]};
    if (rule == Rule::SA) orderAlongSegment(c, contacts);
    else orderAlongArc(c, contacts);
    apply(rule, c, k, contacts, cut, take);
    return 0;
}

}  // namespace

int32_t bgPolCrossSA(double* c, double* k, int32_t* cut, int32_t* take)
{
    *cut = *take = 0;
    if (!isSegment(c) || !isArc(k)) return wrongKind();
    return segmentArc(Rule::SA, c, k, cut, take);
}

int32_t bgPolCrossAS(double* c, double* k, int32_t* cut, int32_t* take)
{
    *cut = *take = 0;
    if (!isArc(c) || !isSegment(k)) return wrongKind();
    return segmentArc(Rule::AS, c, k, cut, take);
}

int32_t bgPolCrossAA(double* c, double* k, int32_t* cut, int32_t* take)
{
    *cut = *take = 0;
    if (!isArc(c) || !isArc(k)) return wrongKind();
    double pts[4] = {};
    int32_t kind = 0;
    const int32_t saved = azerr;
    if (m_a6ccnc(c + 5, k + 5, pts, &kind) != 0) {
        azerr = saved;
        return 0;
    }
    Contacts contacts;
    if (kind >= 1 && kind <= 3) return 0;
    // One common circle: as with segments on one line, C's end is the contact.
    if (kind == 4) {
        contacts.points[0] = {c[3], c[4]};
        contacts.count = 1;
        contacts.kind = Kind::Along;
    } else if (kind >= 5 && kind <= 8) {
        contacts.kind = kind == 8 ? Kind::Crossing : Kind::Tangent;
        const int n = kind == 8 ? 2 : 1;
        for (int i = 0; i < n; ++i) {
            const V2 x{pts[2 * i], pts[2 * i + 1]};
            // The kernel compared whole circles, so a point has to lie on both arcs as well before
            // it counts.
            if (position(c, x) != 0 && position(k, x) != 0) contacts.points[contacts.count++] = x;
        }
        if (contacts.count == 0) return 0;
        orderAlongArc(c, contacts);
    } else {
        return 0;
    }
    apply(Rule::AA, c, k, contacts, cut, take);
    return 0;
}
