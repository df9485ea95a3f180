// Boards of constant thickness on a base element: on an entered element
// (whole, or one board a segment), along picked elements, or on the centre
// line of two picked parallel elements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "curvegen.h"
#include "db/stream.h"
#include "figgen/boards.h"
#include "figgen/figgen.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figgen/solids.h"
#include "genframe.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "inputs.h"
#include "solid/construct.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::hooks;

// Turns a base element into a board record: a header, the base from word 1, two widths and, in 3D,
// a height and a normal. The four commands differ in where the base comes from, but each puts it
// at buffer + 1 and lets writeBoard add the rest around it. When a 3D height is still open,
// heightStep finishes the record in place, measuring from the point basePoint gives; apboards
// alone goes without that step. apboards and apboardp give one board a call and keep their
// remaining work in the caller's array and *count, so both must come back unchanged for the next
// call.
constexpr int32_t kHeight = 15, kWidth1 = 20, kWidth2 = 21;

// The rows a board command shows, taken out again on every exit.
class Rows {
public:
    explicit Rows(bool height)
    {
        keys_ = height ? std::vector<int32_t>{kHeight, kWidth1, kWidth2} : std::vector<int32_t>{kWidth1, kWidth2};
        // Remembers whether the rows really went in, so the destructor takes out just the ones
        // this object added.
        added_ = apParamAdd(keys_.data(), int32_t(keys_.size())) == 0;
    }
    explicit Rows(std::vector<int32_t> keys) : keys_(std::move(keys))
    {
        added_ = apParamAdd(keys_.data(), int32_t(keys_.size())) == 0;
    }
    ~Rows()
    {
        if (added_) apParamRemove(keys_.data(), int32_t(keys_.size()));
    }
    // A copy would remove the same rows a second time, hence no copying.
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

private:
    std::vector<int32_t> keys_;
    bool added_ = false;
};

// State 3 of key 15 counts as a fixed height, which lets the commands skip the height step or end
// it on a typed value.
bool heightFixed() { return apParamKeyStates[kHeight] == 3; }
// Accepts events 1, 10 and 31 from a negative source; from any other source just 31 passes.
bool viewPoint(int32_t source, int32_t e) { return (source < 0 || e == 31) && (e == 1 || e == 10 || e == 31); }

// The board's header and tail around a base of b words at word 1; the words
// of the board. 0 when it does not fit.
int32_t writeBoard(double* buffer, int32_t capacity, int32_t b, int32_t window, double w1, double w2, double height)
{
    const int32_t dims = dimsNow();
    // Words behind the base: two widths, and in 3D also the height and three normal components.
    const int32_t extra = dims == 3 ? 6 : 2;
    // The total is header, base and tail. A 3D segment of 7 words gives 1 + 7 + 6 = 14, a 2D one
    // of 5 words gives 1 + 5 + 2 = 8.
    if (capacity < b + 1 + extra) return 0;
    // The count in the header leaves out the header word itself, so it is one less than the value
    // returned.
    buffer[0] = makeHeader(codeFor(105, dims), b + extra);
    buffer[b + 1] = w1;
    buffer[b + 2] = w2;
    if (dims == 3) {
        double plane[12];
        kv::figgen::workPlaneOf(window, plane);
        buffer[b + 3] = height;
        // The last three of the twelve plane values are the plane's normal. heightStep relies on
        // it lying directly behind the height.
        copy3(plane + 9, buffer + b + 4);
    }
    return b + 1 + extra;
}

// Done means the board in the buffer is complete; Ended means the caller must leave without
// handing one out.
enum class Height { Done, Ended };

// The height step of a board of `words` words with its height at word h and
// normal behind it: the distance of the cursor from the base point along
// the normal, the normal turned towards the cursor; a click finishes, a
// typed key 15 finishes when the key is fixed then.
Height heightStep(int32_t* source, int32_t* event, double* board, int32_t words, int32_t h, const double* base)
{
    hooks().guideSet(195);
    // Points into the record itself, so turning the normal below changes the board directly.
    double* normal = board + h + 1;
    hooks().heightPlane(base, normal);
    double t = 0;
    // t becomes the smallest distance accepted as a height from the cursor.
    m_a6z7eg(&t);
    kv::figgen::Overlay preview;
    const int32_t overlay = hooks().overlayMode();
    std::vector<int32_t> changed;
    // Puts the height mode back on every return from the loop.
    struct Free {
        ~Free() { hooks().heightMode(1, nullptr); }
    } free;
    for (;;) {
        double p[3] = {};
        kv::figgen::askPoint(source, event, p);
        const int32_t e = *event;
        if (e == 999 || e == 3 || e == 9) return Height::Ended;
        if (*source == kv::figgen::kTableWindow && e != 31) {
            // A table event that tableChanges does not accept ends the step; otherwise the changed
            // keys are searched for the height key.
            if (!kv::figgen::tableChanges(*source, event, changed)) return Height::Ended;
            bool height = false;
            for (const int32_t k : changed) height = height || k == kHeight;
            if (!height) continue;
            // A typed height is stored as it is, and the normal keeps the direction the cursor
            // last gave it.
            board[h] = apParamValuesD[kHeight];
            *source = -1;
            if (heightFixed()) return Height::Done;
            preview.show(board, words, overlay);
            continue;
        }
        if (!viewPoint(*source, e)) {
            // Other input from a positive source ends the step, except event 10, which is passed
            // over like the remaining events.
            if (*source > 0 && e != 10) return Height::Ended;
            continue;
        }
        double d[3];
        sub3(p, base, d);
        // The length of the whole offset is never negative, so the side is carried by the normal
        // alone. With base (0,0,0), normal (0,0,1) and cursor (0,0,-5), the height becomes 5 and
        // the normal (0,0,-1).
        const double L = std::sqrt(dot3(d, d));
        // Too close to the base point: the board keeps its last height, and a click here does not
        // finish.
        if (L < t) continue;
        if (dot3(d, normal) < 0)
            for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
        board[h] = L;
        // The measured height goes back into the parameter, so the table row shows it and later
        // boards start from it.
        apParamValuesD[kHeight] = L;
        hooks().paramKeyText(kHeight);
        if (e == 1) return Height::Done;
        preview.show(board, words, overlay);
    }
}

// The base point of the height step: a circle's, ellipse's or polygon's
// centre, else a point of the figure.
bool basePoint(const double* base, int32_t b, double* point)
{
    // The remainder drops the 10000 that 2D codes carry, so 10010 and 10 are treated alike.
    const int32_t code = headerCode32(base) % 10000;
    if (code == 10 || code == 12 || code == 124) {
        // The centre is read from words 4 to 6, so at least seven words must be there.
        if (b < 7) return false;
        copy3(base + 4, point);
        return true;
    }
    return apFirstPoint(base, b, point) == 0;
}

// The base element of a picked element's geometry, moved to word 0 of g;
// its words, 0 when the kind cannot carry a board. Widths and height of
// width surfaces and walls come with it.
int32_t reduceToBase(double* g, int32_t words, double* w1, double* w2, double* height)
{
    if (words < 2) return 0;
    const int32_t count = headerCount(g);
    // The size stated by the header must fit the words actually delivered before anything is read
    // by it.
    if (count < 1 || count + 1 > words) return 0;
    const int32_t code = headerCode32(g) % 10000;
    int32_t b = count + 1;
    // The element inside a wrapper, with the tail words behind it.
    double after[4] = {};
    // Unwraps an element whose own header sits at word 1. It saves up to four words that follow
    // the inner element, then moves that element to word 0 and returns its size, or 0 when the
    // inner size and the required tail do not fit the wrapper.
    const auto inner = [&](int32_t tail) {
        // Widened to 64 bits so that adding one to a damaged count cannot overflow before the
        // check.
        const int64_t words = int64_t{headerCount(g + 1)} + 1;
        if (words < 1 || words + tail > count) return 0;
        const int32_t n = static_cast<int32_t>(words);
        for (int32_t i = 0; i < tail && i < 4; ++i) after[i] = g[1 + n + i];
        // Source and target overlap by all but one word, which memmove allows and memcpy does not.
        std::memmove(g, g + 1, sizeof(double) * size_t(n));
        return n;
    };
    switch (code) {
    case 25:
    case 65:
        b = inner(3);
        break;
    case 26:
        b = inner(0);
        break;
    case 107:
        // The two words behind the inner element replace the table's widths, and stay untouched
        // when unwrapping fails.
        if ((b = inner(2)) > 0) *w1 = after[0], *w2 = after[1];
        break;
    case 104:
        // Of the four tail words, the last is the height.
        if ((b = inner(4)) > 0) *height = after[3];
        break;
    case 32:
    case 37:
    case 41:
    case 108:
    case 125:
        return 0;
    default:
        break;
    }
    if (b <= 0) return 0;
    // The code is read again because word 0 may now hold the inner element's header. A wrapper
    // around a kind not listed here is refused just like the bare element.
    switch (headerCode32(g) % 10000) {
    case 5: case 6: case 8: case 10: case 11: case 12: case 13: case 16: case 17: case 22: case 23: case 124:
        return b;
    default:
        return 0;
    }
}

}  // namespace

// Runs the element generator for the base and wraps its result as one board. *words stays 0 unless
// a board is complete, so a cancelled height step returns 0 with no words.
int32_t apboard(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t dims = dimsNow();
    Rows rows(dims == 3);
    if (capacity < 2) return tooSmall();
    for (;;) {
        int32_t b = 0;
        // The base is generated one word into the buffer, which leaves word 0 free for the board's
        // header and saves a move.
        const int32_t st = apFigGenServices().apipl(source, event, buffer + 1, capacity - 1, &b);
        if (st != 0) return st;
        const int32_t e = *event;
        // Event 999 may finish a base when no height step follows, since that step still needs
        // cursor input. In the other cases the event must be a view point.
        const bool goOn = b > 0 && ((e == 999 && (dims == 2 || heightFixed())) || viewPoint(*source, e));
        if (!goOn) return 0;
        if (b > capacity - 1) return tooSmall();
        const int32_t window = e == 999 ? kv::figgen::lastViewWindow() : kv::figgen::inputWindow(*source);
        const int32_t n = writeBoard(buffer, capacity, b, window, apParamValuesD[kWidth1], apParamValuesD[kWidth2],
                                     apParamValuesD[kHeight]);
        if (n == 0) return tooSmall();
        if (dims == 2 || heightFixed()) {
            *words = n;
            return 0;
        }
        double base[3];
        // Without a point to measure the height from, the command starts over with a new base.
        if (!basePoint(buffer + 1, b, base)) continue;
        // b + 3 is where writeBoard put the height: header, b base words, then the two widths.
        if (heightStep(source, event, buffer, n, b + 3, base) != Height::Done) return 0;
        *words = n;
        return 0;
    }
}

// Makes one board a segment. A call with *count below 1 draws the polyline and stores its bare
// points in list; each call then builds the board of the last segment left and lowers *count.
// Boards therefore come out from the end of the line to its start.
int32_t apboards(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words, double* list,
                 int32_t listCapacity, int32_t* count)
{
    *words = 0;
    const int32_t dims = dimsNow();
    const int32_t boardWords = dims == 3 ? 14 : 8;
    if (capacity <= 1 || capacity < boardWords) return tooSmall();
    if (!list || listCapacity < 1) return 0;
    Rows rows(dims == 3);
    // The list holds six doubles for each unit of listCapacity, and three are held back: a
    // capacity of 10 gives 57.
    const int32_t room = 6 * listCapacity - 3;
    if (*count < 1) {
        *count = 0;
        // The smallest usable element is a header and two points.
        if (room < 2 * dims + 1) return 0;
        int32_t b = 0;
        const int32_t st = apFigGenServices().apipl(source, event, list, room, &b);
        if (st != 0) return st;
        const int32_t e = *event;
        if (b <= 0 || b > room || !(e == 999 || viewPoint(*source, e))) return 0;
        const int32_t code = headerCode32(list);
        // Just these three codes pass, since the rest of the function reads the words behind the
        // header as a plain run of points.
        if (code != codeFor(5, dims) && code != codeFor(6, dims) && code != codeFor(8, dims)) return 0;
        const int32_t np = headerCount(list) / dims;
        if (np < 2 || int64_t{headerCount(list)} + 1 > b) return 0;
        // Drops the header so that point i starts at list + i * dims. The code and the point count
        // were read before this.
        std::memmove(list, list + 1, sizeof(double) * size_t(np * dims));
        int32_t points = np;
        // For code 8 the first point is repeated at the end, unless the last one already equals it
        // or no room is left. Four corners become five points and so four segments; without the
        // repeat they give three.
        if (code == codeFor(8, dims) && dist2(list, list + (np - 1) * dims, dims) > 0 && (np + 1) * dims <= room) {
            std::memcpy(list + np * dims, list, sizeof(double) * size_t(dims));
            ++points;
        }
        *count = points - 1;
    }
    if (*count < 1) return 0;
    // Segment i runs from point i to point i + 1. With *count at 3 the board lies on points 2 and
    // 3, and the next call takes 1 and 2.
    const int32_t i = *count - 1;
    buffer[1] = makeHeader(codeFor(6, dims), 2 * dims);
    std::memcpy(buffer + 2, list + i * dims, sizeof(double) * size_t(2 * dims));
    --*count;
    *words = writeBoard(buffer, capacity, 1 + 2 * dims, kv::figgen::lastViewWindow(), apParamValuesD[kWidth1],
                        apParamValuesD[kWidth2], apParamValuesD[kHeight]);
    return 0;
}

// Makes one board for each picked element. The picked keys and *count are kept by the caller, so
// while *count is above 0 further calls skip the picking and work on down the list.
int32_t apboardp(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words, int32_t* keys,
                 int32_t keyCapacity, int32_t* count)
{
    *words = 0;
    const int32_t dims = dimsNow();
    // Unlike the value of the same name in writeBoard, this one includes the header word.
    const int32_t extra = dims == 3 ? 7 : 3;
    if (capacity < extra + 3) return tooSmall();
    if (!keys || keyCapacity < 1) return 0;
    Rows rows(dims == 3);
    const int32_t buttonUp = hooks().buttonUpEvents();
    // The box drag below waits for the release, event 4, so these events are switched on here and
    // Put restores the former setting on every exit.
    hooks().setButtonUpEvents(1);
    struct Put {
        int32_t on;
        ~Put() { hooks().setButtonUpEvents(on); }
    } put{buttonUp};
    int32_t window = kv::figgen::lastViewWindow();
    if (*count <= 0) {
        *count = 0;
        hooks().guideSet(83);
        std::vector<int32_t> changed;
        for (;;) {
            double p[3] = {};
            int32_t n = 0;
            if (hooks().pick(source, event, p, keys, keyCapacity, &n) != 0 || *event == -1) continue;
            hooks().escapeAsCancel(*source, event);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9) return 0;
            if (*source == kv::figgen::kTableWindow && e != 31) {
                if (!kv::figgen::tableChanges(*source, event, changed)) return 0;
                continue;
            }
            if (*source > 0 && e != 31) {
                if (e == 10 || e == 4) continue;
                return 0;
            }
            if (e != 1) continue;
            window = kv::figgen::inputWindow(*source);
            // The count indexes keys later on, so it is held within the array whatever the pick
            // reports.
            n = std::clamp(n, 0, keyCapacity);
            // A press dragged past the pixel distance takes the elements
            // inside the box instead of those under the cursor.
            const double from[3] = {p[0], p[1], p[2]};
            hooks().rubberShape(3, from);
            bool ended = false;
            for (;;) {
                double q[3] = {};
                if (hooks().aqPointSnap(source, event, q) != 0 || *event == -1) continue;
                hooks().escapeAsCancel(*source, event);
                const int32_t r = *event;
                if (r == 999 || r == 3 || r == 9) {
                    ended = true;
                    break;
                }
                if (*source > 0 && r != 31) continue;
                if (r != 4) continue;
                // A release near the press keeps the elements found by the pick; farther away, the
                // box search overwrites the same key array.
                if (hooks().pointsApart(window, from, q, 0) != 0) {
                    const double corners[6] = {from[0], from[1], from[2], q[0], q[1], q[2]};
                    // Starts at 0 because apbget can return before it sets the count; the result
                    // is then an empty selection.
                    int32_t inside = 0;
                    apbget(window, corners, 0, keys, keyCapacity, &inside);
                    n = std::clamp(inside, 0, keyCapacity);
                }
                break;
            }
            // Comes before both the early return and the retry, so the box shape is gone on either
            // path.
            hooks().rubberShape(0, from);
            if (ended) return 0;
            if (n <= 0) continue;
            *count = n;
            break;
        }
    } else if (*source < 0) {
        window = kv::figgen::inputWindow(*source);
    }
    while (*count > 0) {
        const int32_t key = keys[--*count];
        // Leaves room for the header and tail around the geometry, so a base that was read whole
        // also fits as a board.
        const int32_t room = capacity - extra;
        int32_t g = 0, more = 0;
        // An element that cannot be read whole is skipped and the next key tried, without ending
        // the command.
        if (kv::figgen::elemGeomShown(key, window, buffer + 1, room, &g, &more) != 0 || g <= 0 || g > room ||
            more != 0)
            continue;
        // Fetched anew for each key, because reduceToBase may replace them with an element's own
        // values, which must not carry over to the next one.
        double w1 = apParamValuesD[kWidth1], w2 = apParamValuesD[kWidth2], height = apParamValuesD[kHeight];
        const int32_t b = reduceToBase(buffer + 1, g, &w1, &w2, &height);
        if (b <= 0) continue;
        const int32_t n = writeBoard(buffer, capacity, b, window, w1, w2, height);
        if (n == 0) return tooSmall();
        if (dims == 3 && !heightFixed()) {
            double base[3];
            if (!basePoint(buffer + 1, b, base)) continue;
            // Leaving the height step also drops the remaining keys, so the next call begins with
            // a new pick.
            if (heightStep(source, event, buffer, n, b + 3, base) != Height::Done) {
                *count = 0;
                return 0;
            }
        }
        // Registered once the board is finished, so skipped and abandoned elements are not
        // recorded as sources.
        apSourceAdd(key);
        *words = n;
        return 0;
    }
    return 0;
}

// Picks two elements of the same kind and builds a board on their centre line, its widths taken
// from their distance. firstKey holds the state: 0 while the first element is sought, otherwise
// its key while candidates for the second are tried.
int32_t apboardf(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (FigDimMode == 2) return m_azerr(2);
    if (capacity <= 13) return tooSmall();
    Rows rows(std::vector<int32_t>{kHeight});
    const FigGenServices& s = apFigGenServices();
    const int32_t track = s.bwGetGuideTrack();
    const int32_t overlay = hooks().overlayMode();
    kv::figgen::Overlay lit, preview;
    // Restores the overlay mode and clears the guide text on every return below.
    struct Leave {
        int32_t track, overlay;
        ~Leave()
        {
            hooks().setOverlayMode(overlay);
            hooks().guideClear();
        }
    } leave{track, overlay};
    constexpr int32_t kMost = 10, kGeom = 20;
    double first[kGeom] = {}, second[kGeom] = {}, centre[64] = {};
    int32_t firstKey = 0, firstWords = 0, centreWords = 0;
    double distance = 0;
    hooks().guideSet(84);
    for (;;) {
        double p[3] = {};
        int32_t keys[kMost] = {}, n = 0;
        // The guide track is off and the overlay mode is 1 just for the pick; both go back before
        // the event is judged, so no branch below has to do it.
        s.bwSetGuideTrack(0);
        hooks().setOverlayMode(1);
        const int32_t st = hooks().pickNoAux(source, event, p, keys, kMost, &n);
        s.bwSetGuideTrack(track);
        if (overlay == 0) hooks().setOverlayMode(0);
        if (st != 0 || *event == -1) continue;
        hooks().escapeAsCancel(*source, event);
        const int32_t e = *event;
        if (e == 999) return 0;
        // A cancel gives up the first element and returns to choosing it; with none chosen it ends
        // the command.
        if (e == 3 || e == 9) {
            lit.erase();
            preview.erase();
            if (!firstKey) return 0;
            firstKey = 0;
            continue;
        }
        if (!viewPoint(*source, e)) {
            if (*source > 0 && *source != kv::figgen::kTableWindow && e != 10) return 0;
            continue;
        }
        const int32_t window = kv::figgen::inputWindow(*source);
        bool found = false;
        for (int32_t i = 0; i < n && !found; ++i) {
            double g[kGeom];
            int32_t got = 0, more = 0;
            if (kv::figgen::elemGeomShown(keys[i], window, g, kGeom, &got, &more) != 0 || more != 0 || got < 2)
                continue;
            const int32_t code = headerCode32(g);
            // Accepts codes 5 to 23 whose header size matches the words read, which also keeps out
            // 2D codes above 10000.
            if (code < 5 || code > 23 || int64_t{headerCount(g)} + 1 != got) continue;
            if (!firstKey) {
                // Key 0 stands for no first element, so it cannot be chosen as one.
                if (keys[i] == 0) continue;
                found = true;
                lit.show(g, got, overlay);
                // Moving over an element just highlights it; event 1 is needed to keep it.
                if (e != 1) continue;
                std::memcpy(first, g, sizeof(double) * size_t(got));
                firstWords = got;
                firstKey = keys[i];
                continue;
            }
            // The second must be another element with the same code and word count as the first.
            if (keys[i] == firstKey || code != headerCode32(first) || got != firstWords) continue;
            int32_t written = 0;
            // Trying pairs that have no centre line is normal here, so the error state is put back
            // afterwards.
            const int32_t saved = azerr;
            const int32_t cl = a8CentreLine(first, g, &distance, centre, 64, &written);
            azerr = saved;
            if (cl != 0 || written < 2) continue;
            found = true;
            std::memcpy(second, g, sizeof(double) * size_t(got));
            centreWords = written;
            preview.show(centre, centreWords, overlay);
            if (e != 1) continue;
            if (capacity < centreWords + 7) return tooSmall();
            std::memcpy(buffer + 1, centre, sizeof(double) * size_t(centreWords));
            // The base lies midway, so each side gets half: elements 0.2 apart give widths of 0.1
            // and 0.1.
            const int32_t words7 = writeBoard(buffer, capacity, centreWords, window, distance / 2, distance / 2,
                                              apParamValuesD[kHeight]);
            if (words7 == 0) return tooSmall();
            lit.erase();
            preview.erase();
            if (!heightFixed()) {
                double base[3];
                if (!basePoint(buffer + 1, centreWords, base) ||
                    heightStep(source, event, buffer, words7, centreWords + 3, base) != Height::Done)
                    return 0;
            }
            apSourceAdd(firstKey);
            apSourceAdd(keys[i]);
            *words = words7;
            return 0;
        }
    }
}
