// A point, or the first point of a figure, against a closed polyhedral
// solid; and the contact of two figures.
//
// Invariants
//  - Every table handed to the classifier is taken in the routine's own
//    level, which is closed on every exit.
//  - The face table holds at most (solid length) / 6 faces; more is status
//    5, never a write past the table.
//  - a8ElemTouch reads no record past its stream's end: a count that runs
//    past it is status 2, as an unsupported kind.
#include <algorithm>
#include <array>
#include <cmath>

#include "booleans/api.h"
#include "contact_internal.h"
#include "hlwad/worklevel.h"
#include "solid/contact.h"
#include "solid/kinds.h"
#include "solid/solidtables.h"

namespace kv::solid::contact {
namespace {

// The classifier's view of a solid: its face table, the faces' boxes, the
// frame store and frame table.
struct Prepared {
    avFaceSet set{};
    const double** faces = nullptr;
    double** boxes = nullptr;
    double** frames = nullptr;
};

int32_t prepare(const double* solid, int32_t words, bool plainFaces, Prepared& out)
{
    const int64_t capacity = words / 6;
    const double** table = nullptr;
    if (takeAddresses(capacity, &table) != 0) return 10;
    int32_t count = 0;
    if (quiet([&] { return a8FaceTable(solid, words, table, static_cast<int32_t>(capacity), &count); }) != 0) return 5;
    // The entries not filled go back (an address is two 4-byte words).
    if (const int64_t unused = std::max<int64_t>(capacity, 1) - count; unused > 0)
        m_adfwb(static_cast<int32_t>(2 * unused));
    double* boxStore = nullptr;
    if (takeAddresses(count, &out.boxes) != 0 || takeDoubles(6 * int64_t{count}, &boxStore) != 0) return 10;
    a8ElemBoxes(table, count, boxStore, out.boxes);
    out.faces = table;
    if (plainFaces) {
        const double** plain = nullptr;
        double* buffer = nullptr;
        if (takeAddresses(count, &plain) != 0 || takeDoubles(words, &buffer) != 0) return 10;
        int32_t used = 0;
        if (const int32_t st = kv::booleans::api().avPlainFaces(table, count, buffer, plain, &used); st != 0) return st;
        if (const int64_t unused = std::max<int64_t>(words, 1) - used; used >= 0 && unused > 0)
            m_adfwb(static_cast<int32_t>(2 * unused));
        out.faces = plain;
    }
    if (takeDoubles(12 * int64_t{count}, &out.set.frameStore) != 0 || takeAddresses(count, &out.frames) != 0)
        return 10;
    for (int32_t i = 0; i < count; ++i) out.frames[i] = nullptr;
    out.set.expandedLength = words;
    out.set.faceCount = count;
    return 0;
}

int32_t classify(const double* point, Prepared& p, int32_t* cls)
{
    const double* face = nullptr;
    return kv::booleans::api().avvcpt(point, &p.set, p.faces, p.boxes, p.frames, cls, &face);
}

// The first point of a figure: of its first point list, or of its first
// face's vertex list; brackets passed over whole, groups entered, 2D
// records passed over.
const double* firstPoint(const double* s, int64_t words)
{
    for (int64_t pos = 0; pos < words;) {
        const double* h = s + pos;
        const int32_t code = codeAt(h);
        if (code == 137 || code == 138) {
            const int64_t span = bracketWords(s, words, pos);
            if (span < 1) return nullptr;
            pos += span;
            continue;
        }
        if (!fits(s, words, pos)) return nullptr;
        switch (code) {
        case 2: case 3: case 5: case 6: case 7: case 8: case 9:
            if (countAt(h) >= 3) return h + 1;
            break;
        case 25: case 26:
            if (countAt(h) >= 4 && countAt(h + 1) >= 3) return h + 2;
            break;
        case 38: case 39: case 35: case 48:
            pos += 1;
            continue;
        default:
            break;
        }
        pos += recordWords(h);
    }
    return nullptr;
}

// ---- contact of two figures --------------------------------------------------------

enum Class { Skip = -1, Unsupported = 0, Point = 1, Segment, Polyline, Face, Plane, Curve };

// The class of the record at pos and the words to step over (its header
// alone for a group, its count + 1 otherwise); Unsupported also for a
// record that runs past the end.
Class classAt(const double* s, int64_t words, int64_t pos, int64_t& step)
{
    if (!fits(s, words, pos)) return Unsupported;
    const double* h = s + pos;
    const int32_t kind = kindOf(codeAt(h));
    step = recordWords(h);
    switch (kind) {
    case 2: case 3: return Point;
    case 5: return Segment;
    case 6: case 7: case 8: case 9: return Polyline;
    case 25: case 65: case 26: return Face;
    case 24: return Plane;
    case 10: case 11: return Curve;
    case 38: case 39: case 35: case 48:
        step = 1;
        return Skip;
    default:
        return (kind >= 70 && kind <= 99) || kind == 137 || kind == 138 ? Skip : Unsupported;
    }
}

using PairTest = int32_t (*)(const double*, const double*, int32_t*);

// Two points within eps: x and y, and z when the first is in 3D form.
int32_t pointsTouch(const double* a, const double* b, int32_t* touch)
{
    const double eps = kernelEps();
    const int n = is2D(codeAt(a)) ? 2 : 3;
    if (countAt(a) < n || countAt(b) < (is2D(codeAt(b)) ? 2 : 3)) return kv::fail(2);
    *touch = dist2(a + 1, b + 1, std::min(n, is2D(codeAt(b)) ? 2 : 3)) <= eps * eps ? 1 : 0;
    return 0;
}

// The test of each pair of classes (row A, column B) and whether it takes
// the B record first.
struct Pair {
    PairTest test;
    bool bFirst;
};
constexpr Pair kPairs[6][6] = {
    // A point
    {{pointsTouch, false}, {a8TouchSegPoint, true}, {a8TouchPolyPoint, true}, {a8kcpp, true}, {a8TouchPlane, true},
     {a8TouchArcPoint, true}},
    // A segment
    {{a8TouchSegPoint, false}, {a8TouchSegSeg, false}, {a8TouchPolySeg, true}, {a8chpcTwin2, true},
     {a8TouchPlane, true}, {a8TouchArcSeg, true}},
    // A polyline
    {{a8TouchPolyPoint, false}, {a8TouchPolySeg, false}, {a8TouchPolyPoly, false}, {a8chpcTwin2, true},
     {a8TouchPlane, true}, {a8TouchArcPoly, true}},
    // A face
    {{a8kcpp, false}, {a8chpcTwin2, false}, {a8chpcTwin2, false}, {a8TouchFaceFace, false}, {a8TouchPlane, true},
     {a8chpc, false}},
    // A plane
    {{a8TouchPlane, false}, {a8TouchPlane, false}, {a8TouchPlane, false}, {a8TouchPlane, false},
     {a8TouchPlane, false}, {a8TouchPlane, false}},
    // A circle or arc
    {{a8TouchArcPoint, false}, {a8TouchArcSeg, false}, {a8TouchArcPoly, false}, {a8chpc, true}, {a8TouchPlane, true},
     {a8chpcTwin, false}},
};

// 0 with *touch, 2 at an unsupported record, 3 when a test fails.
int32_t anyContact(const double* a, int64_t aWords, const double* b, int64_t bWords, int32_t* touch)
{
    for (int64_t pb = 0; pb < bWords;) {
        int64_t stepB = 1;
        const Class cb = classAt(b, bWords, pb, stepB);
        if (cb == Unsupported) return 2;
        if (cb != Skip) {
            for (int64_t pa = 0; pa < aWords;) {
                int64_t stepA = 1;
                const Class ca = classAt(a, aWords, pa, stepA);
                if (ca == Unsupported) return 2;
                if (ca != Skip) {
                    const Pair& pair = kPairs[ca - 1][cb - 1];
                    int32_t flag = 0;
                    const int32_t st = quiet([&] {
                        return pair.bFirst ? pair.test(b + pb, a + pa, &flag) : pair.test(a + pa, b + pb, &flag);
                    });
                    if (st != 0) return 3;
                    if (flag == 1) {
                        *touch = 1;
                        return 0;
                    }
                }
                pa += stepA;
            }
        }
        pb += stepB;
    }
    return 0;
}

}  // namespace
}  // namespace kv::solid::contact

extern "C" KV_EXPORT int32_t a8chic(const double* point, const double* solid, int32_t words, int32_t* cls)
{
    using namespace kv::solid;
    using namespace kv::solid::contact;
    *cls = 0;
    kv::WorkLevel level("a8chic");
    Prepared p;
    if (const int32_t st = prepare(solid, words, false, p); st != 0) return kv::fail(st);
    if (const int32_t st = classify(point, p, cls); st != 0) return kv::fail(st);
    return 0;
}

extern "C" KV_EXPORT int32_t a8kcmn_av(const double* figure, int32_t figureWords, const double* solid, int32_t words,
                                       int32_t* cls)
{
    using namespace kv::solid;
    using namespace kv::solid::contact;
    *cls = 0;
    if (words < 1 || codeAt(solid) != 39) return 0;
    kv::WorkLevel level("a8kcmn_av");
    Prepared p;
    if (const int32_t st = prepare(solid, words, true, p); st != 0) return kv::fail(st);
    const double* point = firstPoint(figure, figureWords < 0 ? 0 : figureWords);
    if (!point) return 0;
    if (const int32_t st = classify(point, p, cls); st != 0) {
        *cls = 0;
        return kv::fail(st);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t a8ElemTouch(const double* a, int32_t aWords, const double* b, int32_t bWords,
                                         int32_t* result)
{
    using namespace kv::solid;
    using namespace kv::solid::contact;
    *result = 0;
    const int64_t na = aWords < 0 ? 0 : aWords, nb = bWords < 0 ? 0 : bWords;
    int32_t touch = 0;
    if (const int32_t st = anyContact(a, na, b, nb, &touch); st != 0) return kv::fail(st);
    if (touch) {
        *result = 1;
        return 0;
    }
    const bool aSolid = na > 0 && fits(a, na, 0) && codeAt(a) == 39;
    const bool bSolid = nb > 0 && fits(b, nb, 0) && codeAt(b) == 39;
    int32_t cls = 0;
    if (bSolid) {
        if (const int32_t st = a8kcmn_av(a, aWords, b, bWords, &cls); st != 0) return st;
        if (cls == 1) {
            *result = 3;
            return 0;
        }
    }
    if (aSolid) {
        if (const int32_t st = a8kcmn_av(b, bWords, a, aWords, &cls); st != 0) return st;
        if (cls == 1) *result = 2;
    }
    return 0;
}
