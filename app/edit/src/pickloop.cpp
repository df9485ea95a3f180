// The element pick loop: a click picks the first element under the cursor,
// a dragged box picks the elements inside it.
//
// Invariants
//  - Every exit puts back the hold flag, the overlay mode and both event
//    switches as they were at entry, frees the height and removes a shown
//    rubber band.
//  - The count never exceeds the caller's capacity.
#include <algorithm>
#include <cstring>

#include "edit/outlines.h"
#include "edit/inputhooks.h"
#include "edit/outline.h"
#include "edit/selection.h"
#include "input/feedback.h"
#include "input/height.h"
#include "view/capture.h"
#include "window/events.h"

namespace {

constexpr int32_t kCandidates = 20;

class PickLoopGuard {
public:
    PickLoopGuard()
    {
        aqGetHoldFlag(&hold_);
        overlay_ = kv::edit::overlayMode();
        myGetMotionEvents(&motion_);
        myGetButtonUpEvents(&buttonUp_);
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
        aqSetHoldFlag(0);
        aosdmd(0);
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
    }
    ~PickLoopGuard()
    {
        if (band) aqSetRubberBand(0, nullptr, 0);
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
        aqSetHoldFlag(hold_);
        aosdmd(overlay_);
        mySetMotionEvents(motion_);
        mySetButtonUpEvents(buttonUp_);
    }
    PickLoopGuard(const PickLoopGuard&) = delete;
    PickLoopGuard& operator=(const PickLoopGuard&) = delete;

    int32_t motionAtEntry() const { return motion_; }
    int32_t buttonUpAtEntry() const { return buttonUp_; }
    bool band = false;

private:
    int32_t hold_ = 0, overlay_ = 0, motion_ = 0, buttonUp_ = 0;
};

}  // namespace

extern "C" {

int32_t b0PickLoop(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    PickLoopGuard guard;
    const kv::edit::InputHooks& in = kv::edit::inputHooks();
    double point[3] = {};
    for (;;) {
        // Pick phase.
        int32_t candidates[kCandidates] = {};
        int32_t found = 0;
        if (const int32_t st = in.aqPick(window, event, point, candidates, kCandidates, &found); st != 0) return st;
        found = std::clamp(found, 0, kCandidates);
        const int32_t e = *event;
        if (e == 999) return 0;
        if (e == 10 || e == 31) {
            if (guard.motionAtEntry()) return 0;
            continue;
        }
        if (e == -1) continue;
        if (e == 4 || e == 6) {
            if (guard.buttonUpAtEntry()) return 0;
            continue;
        }
        if (e == 7 || e == 3 || *window > 0 || e != 1) return 0;

        // Drag phase from the press point.
        const double corner[3] = {point[0], point[1], point[2]};
        const int32_t first = found > 0 ? candidates[0] : 0;
        aosdmd(1);
        bool moved = false;
        bool released = false;
        for (;;) {
            if (const int32_t st = in.aqPointSnap(window, event, point); st != 0) return st;
            const int32_t d = *event;
            if (d == 999) return 0;
            if (d == -1 || d == 30) continue;
            if (d == 10 || d == 31) {
                if (!moved) {
                    aqSetRubberBand(3, corner, 1);
                    guard.band = true;
                    moved = true;
                }
                aosdmd(0);
                aosdmd(1);
                if (d == 31) continue;
                int32_t down = 0;
                in.myEventLButton(&down);
                if (down == 1) continue;
                break;  // the release was lost: cancel the box
            }
            released = *window < 0 && d == 4;
            break;
        }
        if (guard.band) {
            aqSetRubberBand(0, nullptr, 0);
            guard.band = false;
        }
        aosdmd(0);
        if (!released) continue;

        // Release: a box when the points lie apart, else a click.
        const double pair[6] = {corner[0], corner[1], corner[2], point[0], point[1], point[2]};
        int32_t apart = 0;
        awPointsApart(-*window, pair, 0, &apart);
        if (apart == 1) {
            b0AreaPick(-*window, pair, buffer, capacity, count);
            *count = std::clamp(*count, 0, capacity);
            *event = 4;
            return 0;
        }
        if (first != 0 && capacity > 0) {
            buffer[0] = first;
            *count = 1;
        }
        *event = 1;
        return 0;
    }
}

}  // extern "C"
