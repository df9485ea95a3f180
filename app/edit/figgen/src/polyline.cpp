// The polyline generators: points one after another, each new segment of
// key 48's length when that is fixed; the polyline so far stands as a
// temporary element and in highlight slot A, a rubber segment runs to the
// cursor.
#include <algorithm>

#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "genframe.h"
#include "hlwa6/distance.h"
#include "hlwa6/pointgroup.h"

extern "C" {
// Collects the points of an open or closed polyline directly in the caller's buffer, one event at
// a time. Each accepted point is appended, the header is rewritten and the figure is shown again,
// so the buffer holds a complete record between events. Slot 0 points into that same buffer, which
// lets apRestorePreviews draw the highlight again while the command runs. Cancel takes points back
// one by one, and produce() writes the final code and the word count.
struct ApHighlightSlot apHighlightSlots[3] = {};
}

namespace {

using namespace kv::figgen::curves;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;

constexpr int32_t kLength = 48;
// The closing point is not counted here: a closed 3D figure of 100 points takes 1 + 101 * 3 = 304
// words.
constexpr int32_t kMostPoints = 100;
constexpr int32_t kEnter = 13;

// The temporary element, the slot A highlight and the rubber segment, taken
// down on every way out.
class Shown {
public:
    explicit Shown(double* buffer)
    {
        apHighlightSlots[0] = ApHighlightSlot{0, 0, buffer};
    }
    // Clearing the id also makes apRestorePreviews pass over the slot once the command has ended.
    ~Shown()
    {
        polylineDown();
        rubberDown();
        apHighlightSlots[0].id = apHighlightSlots[0].words = 0;
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    // The old pair comes down first, as the new ids overwrite the old ones. If the overlay cannot
    // be added, the slot stays empty with id 0.
    void polyline(const double* buffer, int32_t used)
    {
        polylineDown();
        if (hooks().tempShow(buffer, used, &temp_) != 0) temp_ = 0;
        int32_t id = 0;
        if (hooks().overlayAdd(buffer, used, &id) == 0) apHighlightSlots[0] = ApHighlightSlot{id, used, buffer};
    }
    void polylineDown()
    {
        if (temp_) hooks().tempDown(temp_);
        temp_ = 0;
        ApHighlightSlot& a = apHighlightSlots[0];
        if (a.id) hooks().overlayErase(a.id);
        a.id = a.words = 0;
    }
    void rubber(const double* from, const double* to, int32_t dims)
    {
        rubberDown();
        double seg[7];
        seg[0] = kv::db::makeHeader(codeFor(6, dims), 2 * dims);
        putPoint(seg, 1, from, dims);
        putPoint(seg, 1 + dims, to, dims);
        int32_t id = 0;
        if (hooks().overlayAdd(seg, 1 + 2 * dims, &id) == 0) rubber_ = id;
    }
    void rubberDown()
    {
        if (rubber_) hooks().overlayErase(rubber_);
        rubber_ = 0;
    }

private:
    int32_t temp_ = 0, rubber_ = 0;
};

int32_t polyline(bool closed, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    // A height mode of 2 at the start is left as it is; otherwise each accepted point moves the
    // fixed height to itself.
    const bool heightFixed = hooks().heightModeNow() == 2;
    const int32_t keys[] = {kLength};
    GenFrame frame(keys, 1, heightFixed);
    frame.reportKeys();
    const int32_t dims = dimsNow();
    if (capacity < 1 || capacity < 1 + dims) return tooSmall();
    const char* routine = closed ? "apcdc" : "apcdo";
    const int32_t need = closed ? 3 : 2;
    const double eps2 = kv::figgen::epsSquared();
    Shown shown(buffer);
    // Between events used equals 1 + n * dims, the header being the one extra word, and last is
    // the nth point.
    int32_t n = 0, used = 1;
    double last[3] = {}, p[3] = {};
    auto pointAt = [&](int32_t k, double* out) { getPoint(buffer, 1 + k * dims, out, dims); };
    auto rewrite = [&] { buffer[0] = kv::db::makeHeader(codeFor(6, dims), used - 1); };
    auto fixHeight = [&] {
        if (!heightFixed) hooks().heightMode(2, last);
    };
    auto showPolyline = [&] {
        if (n >= 2) shown.polyline(buffer, used);
        else shown.polylineDown();
    };
    // The point the cursor gives: on the ray from the last point at key
    // 48's length when that is fixed.
    auto onRay = [&](const double* q, double* out) {
        copy3(q, out);
        // With the length free the cursor point itself is used, and so it is when m_a6bmdp finds
        // no point at the fixed length.
        if (apParamKeyStates[kLength] != 3) return;
        const double seg[6] = {last[0], last[1], last[2], q[0], q[1], q[2]};
        double at[3];
        if (m_a6bmdp(dims, seg, apParamValuesD[kLength], at) == 0) copy3(at, out);
    };
    auto produce = [&]() -> int32_t {
        if (closed) {
            double first[3];
            pointAt(0, first);
            // A last point that already lies on the first is overwritten with it, so the ends
            // match exactly and no tiny segment is added. Otherwise the first point is appended:
            // three 2D points grow from 7 to 9 words, header count 8.
            if (dist2(first, last, dims) < eps2) {
                putPoint(buffer, used - dims, first, dims);
            } else {
                if (used + dims > capacity) return tooSmall();
                putPoint(buffer, used, first, dims);
                used += dims;
            }
        }
        buffer[0] = kv::db::makeHeader(codeFor(closed ? 8 : 6, dims), used - 1);
        *words = used;
        return 0;
    };
    rewrite();
    for (;;) {
        frame.guide(n == 0 ? 189 : 190);
        const Got got = frame.wait(source, event, p);
        // The rubber segment lasts from one event to the next, so it is gone before any branch
        // changes last.
        shown.rubberDown();
        if (got == Got::End) {
            // Too few points end the command with *words still 0, which gives no figure.
            if (n < need) return 0;
            if (*event == 999) *source = -frame.window();
            return produce();
        }
        if (got == Got::Key || got == Got::Double) {
            // Enter or a double click finishes the figure; other keys, and either of these before
            // enough points exist, are ignored.
            if (n < need || (got == Got::Key && frame.key() != kEnter)) continue;
            if (got == Got::Key) *source = -frame.window();
            return produce();
        }
        if (got == Got::Cancel) {
            // With one point left the command returns to its first prompt and frees the height;
            // with none it ends.
            if (n <= 1) {
                if (n == 0) return 0;
                n = 0;
                used = 1;
                rewrite();
                if (!heightFixed) hooks().heightMode(1, nullptr);
                continue;
            }
            --n;
            used -= dims;
            rewrite();
            // last has to be read back before fixHeight, which fixes the height at last.
            pointAt(n - 1, last);
            showPolyline();
            fixHeight();
            continue;
        }
        if (got != Got::Point) continue;
        if (n == 0) {
            if (*event != 1) continue;
            copy3(p, last);
            if (dims == 2) last[2] = 0;
            putPoint(buffer, 1, last, dims);
            n = 1;
            used = 1 + dims;
            rewrite();
            fixHeight();
            continue;
        }
        double q[3];
        onRay(p, q);
        if (dims == 2) q[2] = 0;
        // An event other than 1 just moves the rubber segment and, with the length free, shows the
        // current length in the table.
        if (*event != 1) {
            if (apParamKeyStates[kLength] != 3) {
                double d[2] = {};
                m_a6bdpp(dims, last, q, d);
                apParamValuesD[kLength] = d[0];
                hooks().paramKeyText(kLength);
            }
            shown.rubber(last, q, dims);
            continue;
        }
        if (n >= kMostPoints) {
            hooks().showError(routine, 31, 0);
            continue;
        }
        // A point on top of the last one is dropped, so no segment without length enters the
        // record.
        if (dist2(q, last, dims) < eps2) continue;
        if (used + dims > capacity) return tooSmall();
        putPoint(buffer, used, q, dims);
        used += dims;
        ++n;
        rewrite();
        copy3(q, last);
        showPolyline();
        fixHeight();
    }
}

}  // namespace

int32_t apcdo(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return polyline(false, s, e, b, c, w); }
int32_t apcdc(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return polyline(true, s, e, b, c, w); }
