// Area pick of the edit input: the box search over a view window's element
// index and the exact test of the displayed geometry against a rectangle or
// polygon.
//
// Invariants
//  - Hidden index entries (flag 0x80) are never offered.
//  - The expansion's option 29 and the caller's azerr (except b0bget's own
//    result) are put back on every path; the display's box buffer is not
//    touched.
//  - The output never holds more than capacity numbers.
#include "edit/edithooks.h"
#include "edit/outline.h"
#include "edit/selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/stream.h"
#include "edit/editinput.h"
#include "graphics/agoptions.h"
#include "hlwa4/record.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/contact.h"
#include "solid/region.h"
#include "view/keyset.h"
#include "view/transform.h"

namespace {

// Area picking runs in two stages. b0bgetBox turns two model points into a view rectangle, walks
// the window's index and compares stored boxes with it, which is cheap but coarse. b0bget starts
// from view points, so it converts their bounding box to model corners for that search, then
// expands the candidates the boxes cannot settle and tests their primitives against the polygon.
// The short entry points differ in how they treat elements that cross the edge, and b0SelInBox
// also adds its finds to the selection.
constexpr int32_t kFigureType = 10;
constexpr int32_t kHidden = 0x80;
// Entries asked for per alesst call, at five ints an entry, so the buffer holds 1280 ints.
constexpr int32_t kBatch = 256;
// Counted in doubles: both the first size of the expansion buffer and the amount it grows by.
constexpr int32_t kChunkStep = 10000;

// A rectangle in view coordinates; the comparisons rely on x0 <= x1 and y0 <= y1, which viewRect
// establishes.
struct Rect {
    double x0, y0, x1, y1;
};

// The corners may come in either order, and the view may turn them round, so the order is settled
// after the conversion. Depth (v[2], v[5]) is ignored. On failure r is left alone and azerr keeps
// its earlier value.
bool viewRect(int32_t window, const double* points, Rect& r)
{
    double v[6];
    const int32_t saved = azerr;
    const int32_t st = awModelToView(a7CurrentCoordSystem(), points, 2, window, v);
    azerr = saved;
    if (st != 0) return false;
    r = {std::min(v[0], v[3]), std::min(v[1], v[4]), std::max(v[0], v[3]), std::max(v[1], v[4])};
    return true;
}

// Walks the records of the window's element index whose boxes meet the
// rectangle (with others the caller would pass over), entry by entry and in
// each entry's order, as the whole walk met them.
template <class F>
void walkIndex(int32_t window, const Rect& r, F&& visit)
{
    std::vector<int32_t> entries(5 * kBatch);
    std::vector<int32_t> ordinals, near;
    const double rect[4] = {r.x0, r.y0, r.x1, r.y1};
    int32_t cursor = 0;
    do {
        int32_t n = 0;
        alesst(5, 0, window, entries.data(), kBatch, &n, &cursor);
        // An empty batch ends the walk even when the cursor is not 0, so the loop cannot spin
        // without progress.
        if (n <= 0) break;
        for (int32_t e = 0; e < n; ++e) {
            const KeySetNo sub = entries[static_cast<size_t>(5 * e + 4)];
            if (sub <= 0) continue;
            const int32_t* recs = kvview::keySetCandidates(sub, kvview::SetBoxForm::ThreeD, rect, &ordinals);
            if (!recs) continue;
            // A copy: the visits may write to the set.
            near.resize(11 * ordinals.size());
            // Ordinals count records of 11 ints: ordinal 3 starts at int 33 of the set.
            for (size_t k = 0; k < ordinals.size(); ++k)
                std::copy_n(recs + 11 * ordinals[k], 11, near.begin() + static_cast<std::ptrdiff_t>(11 * k));
            // A false from the visitor ends the whole walk, not just this entry.
            for (size_t i = 0; i + 11 <= near.size(); i += 11)
                if (!visit(&near[i])) return;
        }
    } while (cursor != 0);
}

// Database records pass when their type is 10; the sign is checked first, so m_a4vct is not asked
// about a negative number.
bool figureRecord(int32_t number)
{
    if (number < 0) return true;  // temporary elements are always taken
    return m_a4vct(number) == kFigureType;
}

// The test point of a primitive (first point of its first point-bearing
// record); false when the primitive starts with anything else.
bool testPoint(const double* p, int64_t words, double* point)
{
    int64_t pos = 0;
    while (pos < words) {
        const int32_t code = kv::db::headerCode16(p + pos);
        // These codes are stepped over as single words, and the search goes on at the word after
        // them.
        if (code == 10026 || code == 10038 || code == 10035) {
            ++pos;
            continue;
        }
        if (code == 10006 || code == 10008 || code == 10005 || code == 10002) {
            // Both coordinates must lie inside the primitive: with the header at word 0, at least
            // three words are needed.
            if (pos + 2 >= words || kv::db::headerCount(p + pos) < 2) return false;
            point[0] = p[pos + 1];
            point[1] = p[pos + 2];
            return true;
        }
        return false;
    }
    return false;
}

// Whether the candidate passes the exact test; false also when it cannot be
// expanded.
bool exactTest(int32_t mode, int32_t window, int32_t number, const std::vector<double>& polygon, const double* box2)
{
    const kv::edit::EditBoxHooks& s = kv::edit::editBoxHooks();
    std::vector<double> buffer(kChunkStep);
    int32_t state = 0;
    bool any = false;
    // The expansion may come in several pieces; state carries the position between calls and is 0
    // after the last.
    do {
        int32_t words = 0;
        const int32_t saved = azerr;
        int32_t st = s.aozdpxSame(window, number, buffer.data(), static_cast<int32_t>(buffer.size()), &words, &state);
        // Status 1 asks for more room: the buffer grows by 10000 doubles and the call is repeated
        // until it fits.
        while (st == 1) {
            buffer.resize(buffer.size() + kChunkStep);
            st = s.aozdpxSame(window, number, buffer.data(), static_cast<int32_t>(buffer.size()), &words, &state);
        }
        azerr = saved;
        if (st != 0 || words < 0 || words > static_cast<int32_t>(buffer.size())) return false;
        const double* p = buffer.data();
        int64_t pos = 0;
        // A piece that opens with code 10154 has its first five words skipped, so they are not
        // tested as a primitive.
        if (words >= 5 && kv::db::headerCode16(p) == 10154) pos = 5;
        while (pos < words) {
            int64_t next = pos;
            // An element that cannot be stepped over refuses the candidate in both modes, as the
            // words after it have no known start.
            if (!kv::db::stepElement(p, words, next)) return false;
            const double* prim = p + pos;
            const int32_t primWords = static_cast<int32_t>(next - pos);
            pos = next;
            double point[2];
            if (!testPoint(prim, primWords, point)) return false;
            int32_t touch = 0;
            const int32_t saved2 = azerr;
            const int32_t ts = a8ElemTouch(polygon.data(), static_cast<int32_t>(polygon.size()), prim, primWords, &touch);
            azerr = saved2;
            if (ts != 0) return false;
            int32_t where = 0;
            const int32_t saved3 = azerr;
            const int32_t ws = a8lcp2(point, polygon.data(), static_cast<int32_t>(polygon.size()), box2, &where);
            azerr = saved3;
            // Mode 0 accepts location -1 alone, while mode 1 also takes 2. A failed location test
            // refuses in mode 0, but in mode 1 a touch still counts.
            if (mode == 0) {
                if (touch == 1 || ws != 0 || where != -1) return false;
                any = true;
            } else if (touch == 1 || (ws == 0 && (where == -1 || where == 2))) {
                return true;
            }
        }
    } while (state != 0);
    // Reaching the end in mode 1 means nothing hit. In mode 0 an element without any primitive
    // does not count as inside.
    return mode == 0 && any;
}

}  // namespace

extern "C" {

// The test value decides about boxes that cross the edge: 1 asks bgvbox for another box and needs
// that one inside, 2 keeps the element, 3 keeps it with a negative number. Boxes fully inside are
// kept in each case.
int32_t b0bgetBox(int32_t test, int32_t window, const double* points, int32_t* numbers, int32_t capacity,
                  int32_t* count)
{
    *count = 0;
    kv::WorkLevel level("b0bget");
    Rect r{};
    if (!viewRect(window, points, r)) return 0;
    // The walk reads the index itself: a refresh of the display's box
    // buffer here, saved and put back around it, would leave nothing behind.
    const kv::edit::EditBoxHooks& s = kv::edit::editBoxHooks();
    walkIndex(window, r, [&](const int32_t* rec) {
        const int32_t number = rec[0];
        if ((rec[7] & kHidden) != 0 || number == 0 || !figureRecord(number)) return true;
        float f[6];
        // Words 1 to 6 of the index record are floats, the minimum x, y, z and then the maximum;
        // they are copied out because the record is an int array.
        std::memcpy(f, rec + 1, sizeof f);
        // The comparison is strict, so a box that merely shares an edge with the rectangle still
        // meets it.
        if (f[0] > r.x1 || f[1] > r.y1 || f[3] < r.x0 || f[4] < r.y0) return true;
        const bool inside = f[0] >= r.x0 && f[1] >= r.y0 && f[3] <= r.x1 && f[4] <= r.y1;
        // The sign is needed for the mark of test 3, so a temporary element's negative number is
        // reported as positive.
        const int32_t absolute = std::abs(number);
        int32_t keep = absolute;
        if (!inside) {
            if (test == 3) {
                keep = -absolute;
            } else if (test == 1) {
                double b[6];
                const int32_t saved = azerr;
                const int32_t st = s.bgvbox(window, absolute, b);
                azerr = saved;
                if (st != 0 || b[0] < r.x0 || b[1] < r.y0 || b[3] > r.x1 || b[4] > r.y1) return true;
            }
        }
        // A full buffer stops the walk and the result is still 0; a count equal to capacity can
        // mean that more elements would have matched.
        if (*count >= capacity) return false;
        numbers[(*count)++] = keep;
        return true;
    });
    return 0;
}

int32_t b0bgetInside(int32_t window, const double* points, int32_t* numbers, int32_t capacity, int32_t* count)
{
    return b0bgetBox(1, window, points, numbers, capacity, count);
}

// count is read as well as written: numbers already listed stay and new ones follow. With capacity
// 10 and count 4 the search gets 6 places from index 4, and 3 finds leave count at 7. Just the new
// ones are added to the selection.
int32_t b0SelInBox(int32_t window, const double* points, int32_t* numbers, int32_t capacity, int32_t* count)
{
    const int32_t have = std::clamp(*count, 0, std::max(capacity, 0));
    int32_t n = 0;
    b0bgetInside(window, points, numbers + have, capacity - have, &n);
    n = std::clamp(n, 0, capacity - have);
    if (n > 0) b0SelAddKeys(numbers + have, n);
    *count = have + n;
    return 0;
}

void b0PickHighlightClear(void) { b0SelClear(); }

int32_t b0PickInBox(int32_t window, const double* points, int32_t* numbers, int32_t capacity, int32_t* count)
{
    return b0bgetBox(1, window, points, numbers, capacity, count);
}

int32_t b0bgetOverlap(int32_t window, const double* points, int32_t* numbers, int32_t capacity, int32_t* count)
{
    return b0bgetBox(2, window, points, numbers, capacity, count);
}

// Element 42 comes back as 42 when its box is inside, and as -42 when it crosses the edge.
int32_t b0bgetMarked(int32_t window, const double* points, int32_t* numbers, int32_t capacity, int32_t* count)
{
    return b0bgetBox(3, window, points, numbers, capacity, count);
}

// points holds n view pairs; two mean opposite corners of a rectangle, more a polygon. Mode 0
// takes elements wholly inside, mode 1 also those touched. Two points with mode 0 give an empty
// result.
int32_t b0bget(int32_t mode, int32_t window, const double* points, int32_t n, int32_t* numbers, int32_t capacity,
               int32_t* count)
{
    *count = 0;
    if (n < 2 || !points) return azerr = 2;
    if (n == 2 && mode == 0) return 0;
    kv::WorkLevel level("b0bget");
    int32_t option29 = 0;
    agGetIntOption(29, &option29);
    agSetIntOption(29, 1);
    // The destructor puts option 29 back, so the early returns below need no code of their own.
    struct Restore {
        int32_t value;
        ~Restore() { agSetIntOption(29, value); }
    } restore{option29};

    // Starts inside out at the largest doubles, so the first point sets all four sides.
    double box2[4] = {1.7976931348623157e308, 1.7976931348623157e308, -1.7976931348623157e308,
                      -1.7976931348623157e308};
    for (int32_t i = 0; i < n; ++i) {
        box2[0] = std::min(box2[0], points[2 * i]);
        box2[1] = std::min(box2[1], points[2 * i + 1]);
        box2[2] = std::max(box2[2], points[2 * i]);
        box2[3] = std::max(box2[3], points[2 * i + 1]);
    }
    const double corners[6] = {box2[0], box2[1], 0, box2[2], box2[3], 0};
    double model[6];
    awViewToModel(window, corners, 2, a7CurrentCoordSystem(), model);
    const int32_t room = std::max(aoIdxEntryCount(window), 1);
    std::vector<int32_t> candidates(static_cast<size_t>(room));
    int32_t found = 0;
    // Mode 0 can drop elements that stick out of the bounding box. A polygon needs the exact test
    // for each candidate, while a rectangle uses the sign to tell which ones can skip it.
    const int32_t test = mode == 0 ? 1 : (n > 2 ? 2 : 3);
    b0bgetBox(test, window, model, candidates.data(), room, &found);
    if (found == 0) return 0;

    // The polygon: the n points, a rectangle's two corners as four.
    std::vector<double> polygon;
    std::vector<double> ring;
    if (n == 2)
        ring = {points[0], points[1], points[2], points[1], points[2], points[3], points[0], points[3]};
    else
        ring.assign(points, points + 2 * n);
    const int32_t ringPoints = static_cast<int32_t>(ring.size() / 2);
    polygon.push_back(kv::db::ElementHeader{10008, 0, 2 * ringPoints}.word());
    polygon.insert(polygon.end(), ring.begin(), ring.end());

    for (int32_t i = 0; i < found; ++i) {
        int32_t number = candidates[static_cast<size_t>(i)];
        bool accept;
        // A positive number from test 3 means the box already lies inside the rectangle, so the
        // costly expansion is skipped.
        if (mode == 1 && n == 2 && number > 0) {
            accept = true;
        } else {
            number = std::abs(number);
            accept = exactTest(mode, window, number, polygon, box2);
        }
        if (!accept) continue;
        // Reached when one more element is accepted than fits; the numbers stored so far stay
        // valid and count equals capacity.
        if (*count >= capacity) return azerr = 1;
        numbers[(*count)++] = number;
    }
    return 0;
}

int32_t b0AreaPick(int32_t window, const double* points, int32_t* numbers, int32_t capacity, int32_t* count)
{
    // With areaPickMode 0 elements must be wholly inside; otherwise touched ones are taken too.
    // The rectangle is then passed as four points, so each candidate goes through the exact test.
    if (EditInputState.areaPickMode == 0) return b0bgetInside(window, points, numbers, capacity, count);
    *count = 0;
    double v[6];
    const int32_t saved = azerr;
    const int32_t st = awModelToView(a7CurrentCoordSystem(), points, 2, window, v);
    azerr = saved;
    if (st != 0) return 0;
    const double x0 = std::min(v[0], v[3]), x1 = std::max(v[0], v[3]);
    const double y0 = std::min(v[1], v[4]), y1 = std::max(v[1], v[4]);
    const double rect[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    return b0bget(1, window, rect, 4, numbers, capacity, count);
}

}  // extern "C"
