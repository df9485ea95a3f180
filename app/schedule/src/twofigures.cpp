// Viewpoints from two picked figures: the eye's path and the target's,
// each divided into equal lengths, viewpoint k pairing their k-th points.
//
// Invariants
//  - Whatever way the conversion ends, the highlights it made are removed
//    and the overlay mode, mouse-move switch, read frame, attribute mode
//    and guidance line are given back.
//  - The list is written only when both figures gave exactly N points.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/divide.h"
#include "input/driver.h"
#include "schedule/viewpoints.h"
#include "view/dispoverlay.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "window/events.h"

namespace {

// Lets the user pick an eye figure and a target figure in the views and builds eye/target elements
// from them. ckcv2l runs the two stages, highlighting the candidate under the cursor, and passes
// the two keys to ckViewpointsFromFigures, which reads, divides and interleaves them. The caller's
// capacity sets the number of viewpoints, whatever the figures' length. Picking goes through
// gPicker, which ckSetFigurePicker can replace.
constexpr char kRoutine[] = "ckcv2l";
constexpr int32_t kFigureWords = 300000;
constexpr int32_t kPickRoom = 10;
constexpr int32_t kCameraWords = 7;

// The kind is the low integer of the figure's first word. Codes from 10000 up count as the kind
// 10000 lower, so 10005 is treated as 5. The figure must not be empty; readInWorkFrame sees to
// that.
int32_t kindOf(const std::vector<double>& figure)
{
    int32_t code = 0;
    std::memcpy(&code, figure.data(), 4);
    return code >= 10000 ? code - 10000 : code;
}

bool accepted(int32_t kind)
{
    constexpr int32_t kKinds[] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 20, 22, 23, 124};
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// The figure read in the work frame; false when it cannot be read.
bool readInWorkFrame(int32_t figure, std::vector<double>& buffer)
{
    int32_t frame = 0, target = 0, attributes = 0, length = 0, cursor = 0;
    a7GetWorkFrame(&frame);
    a7GetReadFrame(&target, &attributes);
    a7SetReadFrame(frame, 0);
    buffer.assign(kFigureWords, 0.0);
    const int32_t r = a7ReadFigure(figure, buffer.data(), kFigureWords, &length, &cursor);
    // Put back before the result is looked at, so a failed read does not leave the frame changed.
    a7SetReadFrame(target, attributes);
    if (r != 0 || length < 1) return false;
    buffer.resize(size_t(length));
    return true;
}

// N points along the figure (a closed one's start repeated as the last).
bool divide(const std::vector<double>& figure, int32_t n, std::vector<double>* points)
{
    points->assign(3 * size_t(n) + 6, 0.0);
    if (kindOf(figure) == 2) {
        if (figure.size() < 4) return false;
        // A point has no length to divide: its coordinates are repeated n times, which keeps that
        // end still while the other moves.
        for (int32_t k = 0; k < n; ++k) std::memcpy(&(*points)[3 * size_t(k)], &figure[1], 3 * sizeof(double));
        return true;
    }
    double pitch = 0;
    int32_t got = 0;
    if (n < 2 || aqgdvn(figure.data(), n - 1, points->data(), &pitch, &got) != 0) return false;
    // For n 20 the figure is cut into 19 parts. An open one gives 20 points; a closed one gives
    // 19, as its end is its start, and the first point is copied to make the 20th.
    if (got == n - 1) std::memcpy(&(*points)[3 * size_t(got++)], points->data(), 3 * sizeof(double));
    return got == n;
}

// The first picked figure that qualifies (not `other`; a point only when
// pointAllowed), read into buffer; 0 none.
int32_t qualifying(const int32_t* keys, int32_t count, int32_t other, bool pointAllowed, std::vector<double>& buffer)
{
    for (int32_t i = 0; i < count; ++i) {
        // The eye's own figure is passed over, so a figure lying under it can still be picked as
        // the target.
        if (keys[i] == 0 || keys[i] == other || !readInWorkFrame(keys[i], buffer)) continue;
        const int32_t kind = kindOf(buffer);
        if (accepted(kind) && (kind != 2 || pointAllowed)) return keys[i];
    }
    return 0;
}

int32_t plainPick(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count)
{
    double point[3] = {};
    return aqPick(window, event, point, keys, capacity, count);
}

CkFigurePicker gPicker = plainPick;

}  // namespace

KV_BEGIN_C

void ckSetFigurePicker(CkFigurePicker picker) { gPicker = picker ? picker : plainPick; }

int32_t ckViewpointsFromFigures(int32_t eye, int32_t target, int32_t capacity, double* list, int32_t* words)
{
    *words = 0;
    // A capacity of 140 words gives 20 viewpoints; below 7 words there is no room for one and the
    // call fails.
    const int32_t n = capacity / kCameraWords;
    std::vector<double> figure, eyes, targets;
    if (n < 1 || !readInWorkFrame(eye, figure) || !accepted(kindOf(figure)) || !divide(figure, n, &eyes))
        return kv::fail(1);
    // Noted now, because figure is read over with the target next.
    const bool eyeIsPoint = kindOf(figure) == 2;
    if (target == eye || !readInWorkFrame(target, figure) || !accepted(kindOf(figure)) ||
        (eyeIsPoint && kindOf(figure) == 2) || !divide(figure, n, &targets))
        return kv::fail(1);
    // Viewpoint k takes 7 words from 7k: header, eye, target. The list is untouched until this
    // loop.
    for (int32_t k = 0; k < n; ++k) {
        double* e = list + kCameraWords * k;
        e[0] = kv::db::makeHeader(kv::db::EC::EyeTarget, 6);
        std::memcpy(e + 1, &eyes[3 * size_t(k)], 3 * sizeof(double));
        std::memcpy(e + 4, &targets[3 * size_t(k)], 3 * sizeof(double));
    }
    *words = kCameraWords * n;
    return 0;
}

int32_t ckcv2l(int32_t* window, int32_t* event, double* list, int32_t capacity, int32_t* words)
{
    *words = 0;
    kv::WorkLevel level(kRoutine);
    azmGuidePush();
    const int32_t overlays = aosdmd(0);
    int32_t attrMode = 0, motion = 0;
    a7GetAttrMode(&attrMode);
    a7SetAttrMode(1);
    myGetMotionEvents(&motion);
    mySetMotionEvents(1);
    std::vector<double> buffer;
    int32_t picked[2] = {0, 0}, lit[2] = {0, 0};
    const auto light = [&](int32_t which, int32_t figure) {
        // Mouse moves over the same figure change nothing; a new one replaces the old highlight.
        // Figure 0 just clears it.
        if (lit[which] == figure) return;
        if (lit[which] != 0) aohlrd(&lit[which], 1);
        lit[which] = figure;
        if (figure != 0) aohlsd(&figure, 1);
    };
    int32_t result = 0;
    for (int32_t stage = 0; stage < 2;) {
        azmGuideSet(stage == 0 ? 3118 : 3119);
        int32_t keys[kPickRoom] = {}, count = 0;
        const int32_t r = gPicker(window, event, keys, kPickRoom, &count);
        if (*window > 0 && (*event == kEvKey || *event == kEvControlKey)) {
            int32_t key = 0;
            myEventValue(&key);
            // Esc in a window other than a view acts as the right button: back to the eye from the
            // target stage, out from the eye stage.
            if (key == kKeyEsc) *event = kEvRightDown;
        }
        if (r != 0) {
            if (*event == 999) break;
            // A failed pick in the target stage drops the eye as well and starts over.
            if (stage == 1) light(1, 0), light(0, 0), picked[0] = 0, stage = 0;
            continue;
        }
        if (*event == 999) break;
        if (*event == kEvRightDown) {
            if (stage == 0) break;
            light(1, 0), light(0, 0), picked[0] = 0, stage = 0;
            continue;
        }
        if (*event == kEvNone) continue;
        const bool inView = *window < 0;
        if (!inView) {
            if (*event == kEvMouseMove || *event == 31) continue;
            // A press elsewhere ends the picking and keeps its event for the caller; moves across
            // other windows are ignored.
            break;
        }
        if (*event != kEvLeftDown && *event != kEvMouseMove && *event != 31) continue;
        std::vector<double> first;
        // Once the eye is a point, points no longer qualify as targets and are not even
        // highlighted.
        const bool eyeIsPoint = stage == 1 && readInWorkFrame(picked[0], first) && kindOf(first) == 2;
        const int32_t figure = qualifying(keys, count, stage == 1 ? picked[0] : 0, stage == 0 || !eyeIsPoint, buffer);
        light(stage, figure);
        if (*event != kEvLeftDown) continue;
        if (figure == 0) {
            azmShowError(kRoutine, 4102, 1);
            continue;
        }
        picked[stage++] = figure;
    }
    // picked[1] is set just as the loop finishes, so an early way out leaves it 0 and makes no
    // list.
    if (picked[0] != 0 && picked[1] != 0)
        result = ckViewpointsFromFigures(picked[0], picked[1], capacity, list, words) == 0 ? 0 : 1;
    light(0, 0), light(1, 0);
    // Events of the views were used up here; others are handed on.
    if (*window < 0) *event = kEvNone;
    aosdmd(overlays);
    mySetMotionEvents(motion);
    a7SetAttrMode(attrMode);
    azmGuidePop();
    return result ? kv::fail(1) : 0;
}

KV_END_C
