// The element picker of the generators: a click on an element, the one
// under the cursor highlighted while the mouse moves, taken when its kind
// belongs to the mode's family and it is not a source of the command yet.
#include <vector>

#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "genframe.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "inputs.h"

namespace {

using kv::db::headerCode32;
using kv::figgen::hooks;

// Room for one element's geometry, counted in doubles. An element that does not fit whole is not
// accepted.
constexpr int32_t kGeometryWords = 300000;
constexpr int32_t kCandidates = 10;
constexpr int32_t kReleased = 4;

bool inSources(int32_t key)
{
    for (int32_t i = 0; i < SourceElementList.count; ++i)
        if (SourceElementList.numbers[i] == key) return true;
    return false;
}

// Tells whether the element at geometry belongs to the mode's family. While FigDimMode is 2 the
// codes carry an offset of 10000: 10005 is tested as 5 and passes in mode 2, but a plain 5 is
// refused.
bool kindOf(int32_t mode, const double* geometry)
{
    int32_t code = headerCode32(geometry);
    if (FigDimMode == 2) {
        if (code < 10000) return false;
        code -= 10000;
    }
    switch (mode) {
    case 1: return code == 2;
    case 2:
        switch (code) {
        case 5: case 6: case 7: case 8: case 9: case 16: case 17: case 124: case 10: case 11: case 12: case 13:
        case 20: case 22: case 23:
            return true;
        default: return false;
        }
    default:
        switch (code) {
        case 25: case 65: case 27: case 28: case 36: case 40: case 29: case 38: case 107: case 104: return true;
        case 47: case 44: {
            // The text's flags byte (byte 16 of the element: the low byte of
            // word 2): bit 1 set and bit 4 clear.
            const auto* bytes = reinterpret_cast<const unsigned char*>(geometry);
            const unsigned flags = bytes[16];
            return (flags & 1) != 0 && (flags & 4) == 0;
        }
        default: return false;
        }
    }
}

// Puts the input hooks back on every way out of apgtid once it is constructed. The overlay mode
// and the button-up events return to their saved values, while the height mode, rubber shape and
// guide are simply reset.
class Restore {
public:
    Restore() : overlay_(hooks().overlayMode()), buttonUp_(hooks().buttonUpEvents()) {}
    ~Restore()
    {
        hooks().setOverlayMode(overlay_);
        hooks().heightMode(1, nullptr);
        hooks().setButtonUpEvents(buttonUp_);
        hooks().rubberShape(0, nullptr);
        hooks().guideClear();
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    int32_t overlay_, buttonUp_;
};

}  // namespace

// Loops between two stages: a pick that highlights and ends on a click, then a drag that ends on
// the button's release. It returns 0 with a count of 0 when another event ends the input, leaving
// source and event for the caller to act on. Found keys are not added to the source list here. The
// keys array is also scratch space, so only its first count entries mean anything.
int32_t apgtid(int32_t mode, int32_t* source, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count)
{
    *count = 0;
    kv::WorkLevel level("apgtid");
    if (mode < 1 || mode > 3) return m_azerr(2);
    double* geometry = nullptr;
    if (m_adgwbd(kGeometryWords, &geometry) != 0) return m_azerr(3);
    Restore restore;
    hooks().setButtonUpEvents(1);
    hooks().guideSet(mode == 1 ? 80 : mode == 2 ? 81 : 82);
    const FigGenServices& s = apFigGenServices();
    const int32_t track = s.bwGetGuideTrack();
    kv::figgen::Overlay highlight;

    // The element's display geometry of the window, its kind tested.
    const auto accepted = [&](int32_t key, int32_t window) -> bool {
        // Each call overwrites the shared geometry buffer, so its contents belong to the last
        // element tested. A source is refused before anything is read.
        if (inSources(key)) return false;
        int32_t written = 0, more = 0;
        const int32_t st = kv::figgen::elemGeomShown(key, window, geometry, kGeometryWords, &written, &more);
        if (st != 0 || written <= 0 || written > kGeometryWords || more != 0) return false;
        return kindOf(mode, geometry);
    };
    std::vector<int32_t> picked;
    std::vector<double> shown;
    for (;;) {
        // The pick.
        int32_t taken = 0, window = 1;
        double p[3] = {};
        for (;;) {
            hooks().setOverlayMode(1);
            picked.assign(kCandidates, 0);
            int32_t n = 0;
            // The guide track is off only during the pick, and it is restored before the result is
            // looked at so that no later exit can leave it off.
            s.bwSetGuideTrack(0);
            const int32_t st = hooks().pickNoAux(source, event, p, picked.data(), kCandidates, &n);
            s.bwSetGuideTrack(track);
            if (st != 0 || *event == -1) continue;
            highlight.erase();
            // This may rewrite the event, so e is read only afterwards.
            hooks().escapeAsCancel(*source, event);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9) return 0;
            if (e == 30) {
                hooks().setOverlayMode(0);
                continue;
            }
            // Input from another window: the parameter table's own changes are absorbed, moves are
            // ignored, and the rest goes back to the caller. Event 31 is handled like a move in
            // the drawing.
            if (*source > 0 && e != 31) {
                if (*source == kv::figgen::kTableWindow) {
                    std::vector<int32_t> changed;
                    if (!kv::figgen::tableChanges(*source, event, changed)) return 0;
                    continue;
                }
                if (e == 10) continue;
                return 0;
            }
            if (e != 1 && e != 10 && e != 31) continue;
            window = kv::figgen::inputWindow(*source);
            taken = 0;
            // The first acceptable candidate wins: with 12 and 40 picked and 12 already a source,
            // 40 is taken.
            for (int32_t i = 0; i < n && i < kCandidates && !taken; ++i)
                if (picked[size_t(i)] && accepted(picked[size_t(i)], window)) taken = picked[size_t(i)];
            if (taken) {
                int32_t written = 0, more = 0;
                // A failed read only costs the highlight; taken stays valid.
                if (hooks().elemGeom(taken, window, geometry, kGeometryWords, &written, &more) == 0 && written > 0)
                    highlight.show(geometry, written, 1);
            }
            // The click leaves this loop even when nothing was hit, because a drag from an empty
            // spot can still span a box.
            if (e == 1) break;
        }
        // The click, or a box the drag spans.
        hooks().rubberShape(3, p);
        bool back = false;
        while (!back) {
            double q[3] = {};
            if (hooks().aqPoint(source, event, q) != 0 || *event == -1) {
                back = true;
                break;
            }
            const int32_t e = *event;
            if (e == 999) return 0;
            // Events 3 and 9 from another window also end the command here, so the test below sees
            // them only from the drawing, where they just drop the drag.
            if (*source > 0 && e != 31 && e != kReleased && e != 10) return 0;
            // A move with the left button already up means the release was not seen, so the drag
            // is given up as well.
            if (e == 3 || e == 9 || (*source > 0 && e == kReleased) || (e == 10 && hooks().leftButton() == 0)) {
                back = true;
                break;
            }
            if (*source > 0 && e == 10) continue;
            if (e != kReleased) continue;
            hooks().rubberShape(0, nullptr);
            // Points that are not apart count as a plain click, which uses the element found at
            // the press. For a real box that element has no special standing.
            if (!hooks().pointsApart(window, p, q, 0)) {
                if (!taken) {
                    back = true;
                    break;
                }
                if (capacity < 1) return 0;
                keys[0] = taken;
                *count = 1;
                return 0;
            }
            // A box: the accepted ones of the elements inside, in the
            // search's order.
            double corners[6] = {p[0], p[1], p[2], q[0], q[1], q[2]};
            int32_t inside = 0;
            apbget(window, corners, 0, keys, capacity, &inside);
            int32_t kept = 0;
            // Compacts in place, which is sound because kept cannot exceed i. From 7, 8, 9 with 8
            // refused, the array starts 7, 9 and the count is 2.
            for (int32_t i = 0; i < inside; ++i)
                if (accepted(keys[i], window)) keys[kept++] = keys[i];
            if (kept > 0) {
                *count = kept;
                return 0;
            }
            back = true;
        }
        // Drags that were given up arrive with the rubber shape still drawn; after a release it is
        // already gone.
        hooks().rubberShape(0, nullptr);
    }
}
