// Command 67: a segment on the middle line of two picked line figures (the
// line halfway between parallels, a bisector of crossing lines, or the
// parallel through the midpoint of a point and a line), from the foot of a
// first point to the projection of a second.
#include <cmath>
#include <cstring>
#include <vector>

#include "curvegen.h"
#include "db/locate.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/curves.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "genframe.h"
#include "hlwa6/distance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/construct.h"
#include "window/events.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;

// Runs a four-step dialogue in apmlin: two figure picks, a first point and a second point.
// lineRecord reduces a picked figure to a line or point record, using b0NearestPiece to find the
// segment closest to the pick, and a8MiddleLines turns the two records into one or more candidate
// lines. The first point then selects a candidate and fixes the start, and the second is projected
// onto the same line to give the end. The step variable drives the loop, and Cancel moves it back
// by one. Shown and KeepMotion hold display and mouse state, which their destructors undo on the
// way out.
constexpr int32_t kWorkWords = 50000;
constexpr int32_t kCandidates = 10;

// These codes mark records whose content is itself a run of records, so walk descends into them
// instead of measuring them.
bool compositeCode(int32_t code) { return code == 22 || code == 23 || code == 10022 || code == 10023; }

// piece and segment are word offsets into the searched curve: piece is at the header, segment at
// the first coordinate of the segment's start point. The other fields mean nothing while found is
// 0.
struct Nearest {
    int32_t piece = 0, segment = 0, found = 0;
    double point[3] = {}, distance = 0;
};

// The nearest point of one point-list piece (segments and polylines).
void nearestInPiece(const double* curve, int32_t at, const double* q, Nearest& best)
{
    const int32_t code = headerCode32(curve + at);
    // Codes above 10000 hold two coordinates per point, the others three, so 10005 and 5 are the
    // same kind with different strides.
    const int32_t dims = code > 10000 ? 2 : 3;
    const int32_t kind = code > 10000 ? code - 10000 : code;
    if (kind < 5 || kind > 9) return;
    const int32_t n = headerCount(curve + at) / dims;
    const auto pointAt = [&](int32_t i, double* p) { getPoint(curve, at + 1 + i * dims, p, dims); };
    const auto consider = [&](int32_t i, const double* p) {
        const double d = std::sqrt(dist2(p, q, dims));
        // The strict comparison keeps the earlier segment on a tie, for instance when the nearest
        // point is a vertex shared by two segments.
        if (best.found && !(d < best.distance)) return;
        best.found = 1;
        best.piece = at;
        best.segment = at + 1 + i * dims;
        copy3(p, best.point);
        best.distance = d;
    };
    // A single point has no segment to project on, so it is measured directly and its own offset
    // serves as the segment.
    if (n == 1) {
        double p[3];
        pointAt(0, p);
        consider(0, p);
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
        double a[3], b[3], d[3], w[3];
        pointAt(i, a);
        pointAt(i + 1, b);
        for (int k = 0; k < 3; ++k) {
            d[k] = b[k] - a[k];
            w[k] = (k < dims ? q[k] : 0) - a[k];
        }
        const double len2 = dot3(d, d);
        // Parameter of the foot along the segment, then clamped to 0..1 so that the nearest point
        // stays between the ends. A zero-length segment takes t = 0, its start, which avoids a
        // division by zero.
        double t = len2 > 0 ? dot3(w, d) / len2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = a[k] + t * d[k];
        consider(i, p);
    }
}

void walk(const double* curve, int32_t from, int32_t to, const double* q, Nearest& best, int32_t depth)
{
    int32_t at = from;
    while (at < to) {
        const int64_t n = int64_t{headerCount(curve + at)} + 1;
        // Stops at a record that would run past the end. The lower bound matters too: a negative
        // count could otherwise leave the offset in place and loop forever.
        if (n < 1 || at + n > to) return;
        if (compositeCode(headerCode32(curve + at))) {
            // Members start right after the composite's header and end with it. The depth limit
            // bounds the recursion on deeply nested data.
            if (depth < 20) walk(curve, at + 1, int32_t(at + n), q, best, depth + 1);
        } else {
            nearestInPiece(curve, at, q, best);
        }
        at += int32_t(n);
    }
}

// A figure's line record (code 4, two points) or point record (code 2) at
// the pick position; false when it gives none. Status 2 when it cannot be
// read.
int32_t lineRecord(int32_t key, const double* at, double* work, double* record, bool* got)
{
    *got = false;
    int32_t length = 0, st = 0;
    {
        int32_t saved = 0;
        // The attribute mode is global to the reader, so the old value is put back before the
        // status is examined and no return can skip it.
        a7GetAttrMode(&saved);
        a7SetAttrMode(1);
        st = hooks().readFigure(key, work, kWorkWords, &length);
        a7SetAttrMode(saved);
    }
    if (st != 0 || length < 1 || length > kWorkWords) return 2;
    int32_t main = 0, part = 0, curve = 0;
    a7LocateMainElements(work, length, 3, &main, &part, &curve);
    // The located position counts from 1, hence the minus one below; a value outside the record
    // means there is no curve, and the figure is tried as a point.
    if (curve >= 1 && curve <= length) {
        const double* c = work + curve - 1;
        const int64_t own = int64_t{headerCount(c)} + 1;
        if (own < 1 || curve - 1 + own > length) return 0;
        int32_t piece = 0, segment = 0, found = 0;
        double nearest[3], distance = 0;
        b0NearestPiece(c, at, &piece, &segment, nearest, &distance, &found);
        if (!found) return 0;
        const int32_t code = headerCode32(c + piece);
        const int32_t dims = code > 10000 ? 2 : 3;
        const int32_t kind = code > 10000 ? code - 10000 : code;
        if (kind < 5 || kind > 9) return 0;
        // Offset of the piece's last point. A 3D piece at 0 with count 9 has points at 1, 4 and 7,
        // so last is 7 and segment 4 ends at 7. With one point, last equals segment, and the end
        // wraps to the first point, giving a zero-length line.
        const int32_t last = piece + 1 + (headerCount(c + piece) / dims - 1) * dims;
        const int32_t next = segment >= last ? piece + 1 : segment + dims;
        record[0] = makeHeader(4, 6);
        getPoint(c, segment, record + 1, dims);
        getPoint(c, next, record + 4, dims);
        *got = true;
        return 0;
    }
    if (headerCode32(work) != 2 || headerCount(work) < 3 || length < 4) return 0;
    record[0] = makeHeader(2, 3);
    copy3(work + 1, record + 1);
    *got = true;
    return 0;
}

// The degenerate line of a point record runs from the point to itself.
void asLine(const double* record, double* line)
{
    copy3(record + 1, line);
    copy3(headerCode32(record) == 2 ? record + 1 : record + 4, line + 3);
}

// Owns the ids of everything drawn temporarily. An id of 0 means an empty slot, so erasing twice
// is harmless.
class Shown {
public:
    ~Shown()
    {
        for (int32_t& id : overlay) erase(id);
        temps();
    }
    void erase(int32_t& id)
    {
        if (id) hooks().overlayErase(id);
        id = 0;
    }
    void show(int32_t& id, const double* record, bool xorOnly, int32_t words = 0)
    {
        erase(id);
        // The default length covers a single record. The rubber band is two records, 2 + 7 words,
        // so its caller must pass 9.
        if (words <= 0) words = int32_t(headerCount(record)) + 1;
        int32_t got = 0;
        const int32_t st = xorOnly ? hooks().overlayAddXor(record, words, &got) : hooks().overlayAdd(record, words, &got);
        if (st == 0) id = got;
    }
    void temps()
    {
        for (int32_t& t : temp) {
            if (t) hooks().tempDown(t);
            t = 0;
        }
    }
    int32_t overlay[3] = {};  // first figure, second figure, rubber band
    int32_t temp[2] = {};
};

// The mouse-move switch as the command found it, put back on every exit.
class KeepMotion {
public:
    KeepMotion() { myGetMotionEvents(&saved_); }
    ~KeepMotion() { mySetMotionEvents(saved_); }
    KeepMotion(const KeepMotion&) = delete;
    KeepMotion& operator=(const KeepMotion&) = delete;

private:
    int32_t saved_ = 0;
};

}  // namespace

void b0NearestPiece(const double* curve, const double* point, int32_t* piece, int32_t* segment, double* nearest,
                    double* distance, int32_t* found)
{
    Nearest best;
    const int64_t n = int64_t{headerCount(curve)} + 1;
    // The size is computed in 64 bits and capped at 2^30 so that the 32-bit offsets in walk cannot
    // overflow. A curve outside the range leaves found at 0.
    if (n >= 1 && n <= (int64_t{1} << 30)) walk(curve, 0, int32_t(n), point, best, 0);
    *found = best.found;
    *piece = best.piece;
    *segment = best.segment;
    copy3(best.point, nearest);
    *distance = best.distance;
}

int32_t apmlin(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t dims = dimsNow();
    // A header plus two points: 1 + 2 * 3 = 7 words in 3D, 1 + 2 * 2 = 5 in 2D.
    const int32_t length = dims == 3 ? 7 : 5;
    GenFrame frame(nullptr, 0);
    if (capacity < 1 || capacity < length) return tooSmall();
    KeepMotion motion;
    kv::WorkLevel level("apmlin");
    double* work[2] = {};
    if (m_adgwbd(kWorkWords, &work[0]) != 0 || m_adgwbd(kWorkWords, &work[1]) != 0) return m_azerr(10);
    Shown shown;
    double figure[2][7] = {}, middle[14] = {}, first[3] = {}, p[3] = {};
    int32_t middles = 0, chosen = 0, step = 1, status = 0;
    bool failed = false;
    for (;;) {
        frame.guide(step == 1 ? 91 : step == 2 ? 92 : step == 3 ? 185 : 186);
        frame.picking(step <= 2 ? kCandidates : 1);
        // Moves show candidates and the rubber band; the first point takes a press alone.
        mySetMotionEvents(step == 3 ? 0 : 1);
        // Tries again to show the first figure if the earlier attempt left its slot empty.
        if (step == 2 && !shown.overlay[0]) shown.show(shown.overlay[0], figure[0], false);
        const Got got = frame.wait(source, event, p);
        if (step <= 2) shown.erase(shown.overlay[step - 1]);
        shown.erase(shown.overlay[2]);
        if (got == Got::End) break;
        if (got == Got::Cancel) {
            if (step == 1) break;
            // Leaving step 3 discards the candidate lines, because the second figure will be
            // picked anew. Going back from step 4 keeps them.
            if (step == 3) {
                shown.temps();
                middles = 0;
            }
            --step;
            continue;
        }
        if (got != Got::Point) continue;
        const bool press = *event == 1;
        if (step <= 2) {
            if (*event != 1 && *event != 10) continue;
            bool taken = false;
            // The first candidate that yields a record wins. One without a line or point is passed
            // over, but a read failure ends the command.
            for (const int32_t key : frame.picked()) {
                if (lineRecord(key, p, work[step - 1], figure[step - 1], &taken) != 0) {
                    status = 2;
                    failed = true;
                    break;
                }
                if (taken) break;
            }
            if (failed) break;
            if (!taken) continue;
            shown.show(shown.overlay[step - 1], figure[step - 1], !press);
            if (!press) continue;
            if (step == 1) {
                step = 2;
                continue;
            }
            double a[6], b[6];
            asLine(figure[0], a);
            asLine(figure[1], b);
            a8MiddleLines(a, b, middle, &middles);
            // The result comes back in words, seven per line: 14 words are two lines. With none,
            // the loop stays at step 2 for another second figure.
            middles /= 7;
            if (middles < 1) continue;
            for (int32_t i = 0; i < middles; ++i) hooks().tempShow(middle + 7 * i, 7, &shown.temp[i]);
            step = 3;
            continue;
        }
        if (step == 3) {
            if (!press) continue;
            double foot[3], d = 0;
            // A failed foot or projection just ignores the event, so the global error value is
            // restored and does not leak out of the command.
            const int32_t saved = azerr;
            if (m_a6bdf1(3, p, middle + 1, foot, &d) != 0) {
                azerr = saved;
                continue;
            }
            chosen = 0;
            double foot2[3], d2 = 0;
            // With two lines the strictly closer one is chosen; a tie keeps the first. Offset 8
            // skips the first record's 7 words and the second's header.
            if (middles > 1 && m_a6bdf1(3, p, middle + 8, foot2, &d2) == 0 && d2 < d) {
                copy3(foot2, foot);
                chosen = 1;
            }
            azerr = saved;
            copy3(foot, first);
            step = 4;
            continue;
        }
        double q[3];
        const int32_t saved = azerr;
        const int32_t st = m_a6bpjp(3, p, 1, middle + 1 + 7 * chosen, q);
        azerr = saved;
        if (st != 0) continue;
        if (!press) {
            double band[9];
            const float width = 1.5f;
            int32_t bits = 0;
            // Copies the bits of the float; a numeric conversion would turn 1.5 into 1.
            std::memcpy(&bits, &width, sizeof bits);
            band[0] = makeHeader(76, 1);
            band[1] = kv::db::intPair(bits, 0);
            band[2] = makeHeader(6, 6);
            copy3(first, band + 3);
            copy3(q, band + 6);
            shown.show(shown.overlay[2], band, true, 9);
            continue;
        }
        buffer[0] = makeHeader(codeFor(5, dims), length - 1);
        putPoint(buffer, 1, first, dims);
        putPoint(buffer, 1 + dims, q, dims);
        *words = length;
        break;
    }
    // An exit without a result also comes through here, returning 0 with words still 0. The source
    // list is emptied even after a failure.
    if (!failed)
        for (int32_t i = 0; i < SourceElementList.count; ++i) hooks().redraw(SourceElementList.numbers[i]);
    SourceElementList.count = 0;
    if (failed) return m_azerr(status);
    return 0;
}
