// The point-input driver.
//
// Invariants
//  - Every call leaves the event pump's motion and release switches, the
//    overlay mode and the program stack as it found them, on every way out.
//  - The ring's position is always one of 1, 4, ..., 298.
//  - With pickMode 0 the keys, capacity and count are never touched; in pick
//    mode no guide figure is returned.
#include "input/driver.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "forms/messages.h"
#include "hlwaz/status.h"
#include "input/coordbar.h"
#include "input/coordkeyin.h"
#include "input/core.h"
#include "input/feedback.h"
#include "input/guidehooks.h"
#include "input/guides.h"
#include "input/keyinhooks.h"
#include "input/keypad.h"
#include "input/pick.h"
#include "input/snaprecord.h"
#include "input/snapsearch.h"
#include "internal.h"
#include "materials/api.h"
#include "schedule/api.h"
#include "shell/hooks.h"
#include "shell/script.h"
#include "shell/undo.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/function.h"
#include "view/gesture.h"
#include "view/pickfeed.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "window/events.h"

namespace kv::input {
namespace {

constexpr int32_t kOptions = 32;
constexpr int32_t kMaxArguments = 50;

struct Driver {
    int32_t options[kOptions + 1] = {};
    double ring[300] = {};
    int32_t position = 1, ringSource = 0, replay = 0;
    int32_t picked[100] = {};
    int32_t pickedCount = 0;
    int32_t guidePick = 1;
    int32_t program = 0;
    bool endOffered = false;
} gD;

// Command 1 of "AQPNTA": the coordinate toolbar shown, or hidden with its
// origin mark.
void switchCoordToolbar()
{
    if (aqCoordKeyIn().toolbarShown == 0) {
        aqCoordToolbar();
    } else {
        aqOriginMarkErase();
        aqCoordToolbarHide();
    }
}

// The snap state around the offset keypad: the last snap kind, the snap
// buffer's words in use (all of them, however many), its report ids and
// the pick list. 0 the base point's, 1 the click's elsewhere.
struct SnapState {
    int32_t kind = 0;
    std::vector<double> words;
    int32_t ids[2] = {};
    int32_t picked[100] = {};
    int32_t pickedCount = 0;
};
SnapState gKeypadSnap[2];

void saveSnap(SnapState& s)
{
    s.kind = aqGetLastSnapKind();
    const SnapStream& b = *aqSnapBuffer();
    s.words.assign(b.words, b.words + std::max(b.length, 0));
    int32_t used = 0;
    aqSnapSnapshot(s.words.data(), static_cast<int32_t>(s.words.size()), &used, s.ids);
    std::memcpy(s.picked, gD.picked, sizeof s.picked);
    s.pickedCount = gD.pickedCount;
}

void restoreSnap(const SnapState& s)
{
    aqSetLastSnapKind(s.kind);
    aqSnapRestore(s.words.data(), static_cast<int32_t>(s.words.size()), s.ids);
    std::memcpy(gD.picked, s.picked, sizeof gD.picked);
    gD.pickedCount = s.pickedCount;
}

void store(const double* p)
{
    gD.position += 3;
    if (gD.position >= 300) gD.position = 1;
    std::memcpy(gD.ring + gD.position - 1, p, 3 * sizeof(double));
}

void stepBack()
{
    gD.position -= 3;
    if (gD.position <= 0) gD.position = 298;
}

bool isGuide(int32_t key)
{
    if (key >= 0) return false;
    for (int32_t entry = 1;; ++entry) {
        int32_t id = 0, kind = 0;
        if (kv::input::guideHooks().guideEntry(entry, &id, &kind) != 0) return false;
        if (id == key) return true;
    }
}

enum class Step { Next, Return, Error, Commands };

}  // namespace

void resetDriver()
{
    gD = Driver{};
    gKeypadSnap[0] = gKeypadSnap[1] = SnapState{};
}

void lastClicked(double* point) { std::memcpy(point, gD.ring + gD.position - 1, 3 * sizeof(double)); }

}  // namespace kv::input

using namespace kv::input;

int32_t aqRingPosition(void) { return gD.position; }
void aqRingPoint(double* point) { lastClicked(point); }
void aqInputNewCommand(void)
{
    gD.replay = 0;
    releaseCoordLocks();
}

int32_t aqSetGuidePick(int32_t on)
{
    const int32_t previous = gD.guidePick;
    gD.guidePick = on;
    return previous;
}
int32_t aqGetGuidePick(void) { return gD.guidePick; }

void aqSetInputOption(int32_t n, int32_t value)
{
    if (n >= 1 && n <= kOptions) gD.options[n] = value;
}
int32_t aqGetInputOption(int32_t n) { return n >= 1 && n <= kOptions ? gD.options[n] : 0; }
void aqToggleOption(int32_t n, int32_t value)
{
    if (n < 1 || n > kOptions) return;
    gD.options[n] = value == -1 ? (gD.options[n] == 0 ? 1 : 0) : value;
}

int32_t aqGetLastPointState(void) { return aqGetLastSnapKind(); }

int32_t aqPickedKeys(int32_t* keys, int32_t capacity)
{
    const int32_t n = std::min(capacity, gD.pickedCount);
    if (n > 0) std::memcpy(keys, gD.picked, sizeof(int32_t) * static_cast<size_t>(n));
    return n;
}

int32_t aqSnapBufferInit(void)
{
    SnapStream& b = *aqSnapBuffer();
    if (b.capacity > 20000) aqSnapBufferFree();
    if (b.capacity == 0 && aqSnapBufferGrow(20000) != 0) return 1;
    b.length = 0;
    SnapReportIds[0] = SnapReportIds[1] = 0;
    return 0;
}

void aqSnapBufferFree(void)
{
    SnapStream& b = *aqSnapBuffer();
    if (b.capacity > 0) std::free(b.words);
    b = SnapStream{};
}

int32_t aqSnapSnapshot(double* out, int32_t capacity, int32_t* words, int32_t* ids)
{
    const SnapStream& b = *aqSnapBuffer();
    *words = 0;
    if (b.length > capacity) return kv::fail(1);
    if (b.length > 0) std::memcpy(out, b.words, sizeof(double) * static_cast<size_t>(b.length));
    *words = b.length;
    ids[0] = SnapReportIds[0];
    ids[1] = SnapReportIds[1];
    return 0;
}

int32_t aqSnapRestore(const double* words, int32_t n, const int32_t* ids)
{
    SnapStream& b = *aqSnapBuffer();
    if (n < 0) return kv::fail(1);
    if (n > b.capacity && aqSnapBufferGrow(n - b.capacity) != 0) return kv::fail(1);
    if (n > 0) std::memcpy(b.words, words, sizeof(double) * static_cast<size_t>(n));
    b.length = n;
    SnapReportIds[0] = ids[0];
    SnapReportIds[1] = ids[1];
    return 0;
}

void aqPickFilterShown(int32_t window, int32_t* keys, int32_t n, int32_t* count)
{
    int32_t kept = 0, lastKey = 0, lastDecision = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t key = keys[i];
        if (key <= 0) {
            ++kept;
            continue;
        }
        int32_t shown;
        if (key == lastKey) shown = lastDecision;
        else shown = aoElemShownIn(window, key) != 0 ? 1 : 0;
        lastKey = key, lastDecision = shown;
        if (shown) ++kept;
        else keys[i] = 0;
    }
    *count = kept;
    if (kept > 0 && kept < n) {
        int32_t to = 0;
        for (int32_t i = 0; i < n; ++i)
            if (keys[i] != 0) keys[to++] = keys[i];
    }
}

void aqSetWinFunction(int32_t window, int32_t function)
{
    const kv::view::FunctionRow* row = kv::view::functionRow(function);
    if (row && row->kind != 1) awcfid(window, function, 0);
}

int32_t aqpnt0(int32_t pickMode, int32_t snap, int32_t* source, int32_t* code, double* point, int32_t* keys,
               int32_t capacity, int32_t* count)
{
    const InputServices& s = IS();
    const InputKeyInHooks& keyIn = keyInHooks();
    int32_t motion = 0, release = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&release);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    int32_t overlay = 0;
    aoGetOverlayMode(&overlay);
    if (gD.program == 0) findProgram("AQPNTA", &gD.program);
    const bool pushed = gD.program != 0 && pushProgram(gD.program) == 0;
    int32_t coreResult = 0;
    int32_t workSource = 0, ev = 0;
    double pt[3] = {};
    int32_t sourceOf31 = 0;
    auto restore = [&] {
        keyIn.aqKeypadClose();
        mySetButtonUpEvents(release);
        mySetMotionEvents(motion);
        aosdmd(overlay);
    };
    auto errorExit = [&](int32_t status) {
        keyIn.aqKeypadClose();
        if (ProjGuideOption != 0) aqProjGuideErase();
        if (coreResult == 3 && ev == 1) azmShowError("aqpnt0", 30, status);
        mySetButtonUpEvents(release);
        mySetMotionEvents(motion);
        aosdmd(overlay);
        aqFeedbackClear();
        if (pushed) pullProgram();
        return kv::fail(status);
    };
    auto finish = [&] {
        if (ev == 3 || ev == 9) {
            stepBack();
            aqOriginFollow(gD.ring + gD.position - 1);
        }
        if (ev == 31) workSource = sourceOf31;
        *source = workSource;
        *code = ev;
        std::memcpy(point, pt, sizeof pt);
        if (pickMode == 1) {
            *count = 0;
            if (workSource < 0 && gD.pickedCount > 0)
                aqPickFilterShown(-workSource, gD.picked, gD.pickedCount, &gD.pickedCount);
            for (int32_t i = 0; i < gD.pickedCount && *count < capacity; ++i)
                if (!isGuide(gD.picked[i])) keys[(*count)++] = gD.picked[i];
        }
        restore();
        pullProgram();
        return 0;
    };
    if (!pushed) {
        // Nothing of this call is on the program stack.
        mySetButtonUpEvents(release);
        mySetMotionEvents(motion);
        aqFeedbackClear();
        return kv::fail(4);
    }
    gD.pickedCount = 0;
    // 2, 3. A replayed release, or the keypad's result.
    if (gD.replay) {
        gD.replay = 0;
        workSource = gD.ringSource;
        ev = 4;
        std::memcpy(pt, gD.ring + gD.position - 1, sizeof pt);
        return finish();
    }
    if (keyIn.aqKeypadTakeResult(&workSource, pt)) {
        restoreSnap(gKeypadSnap[1]);
        ev = 10;
        return finish();
    }
    if (overlay == 0) aosdmd(1);
    auto nextCycle = [&] {
        aosdmd(0);
        aosdmd(overlay != 0 ? overlay : 1);
    };
    for (;;) {
        // 5. One event.
        if (undo_watch_changed()) {
            workSource = 0;
            ev = 33;
            return finish();
        }
        {
            // A headless script answers the wait itself, or lets it read.
            int32_t answeredSource = 0, answeredCode = 0;
            if (b1ScriptPointTurn(&answeredSource, &answeredCode)) {
                workSource = answeredSource;
                ev = answeredCode;
                std::memset(pt, 0, sizeof pt);
                return finish();
            }
        }
        int32_t src = *source;
        if (pickMode == 1 || aqCoordKeyIn().originMark != 0) {
            coreResult = aqCorePick(snap, &src, &ev, pt, gD.picked, 100, &gD.pickedCount);
        } else {
            coreResult = aqCorePoint(snap, &src, &ev, pt);
            gD.pickedCount = 0;
        }
        if (coreResult > 1) return errorExit(coreResult);
        workSource = src;
        if (coreResult == 1) {
            ev = 31;
            int32_t w = 0;
            double mp[3];
            aqMouseViewPoint(&w, mp);
            sourceOf31 = w != 0 ? w : src;
        }
        bool commands = ev == 999;
        if (!commands && ev >= 1280) return finish();
        // 6. The offset keypad.
        // The switch turned off closes an open keypad.
        if (keyIn.aqKeypadShown() && !keyIn.aqKeypadOn()) keyIn.aqKeypadClose();
        if (!commands && keyIn.aqKeypadOn() && !keyIn.aqKeypadShown()) {
            if (ev == kEvLeftDown && workSource < 0 && awGetLongLeftPress() != 0 && aqKeypadOpen(workSource, pt) == 0) {
                saveSnap(gKeypadSnap[0]);
                nextCycle();
                continue;
            }
        } else if (!commands && keyIn.aqKeypadShown()) {
            int32_t ks = workSource, kc = ev;
            double kp[3] = {pt[0], pt[1], pt[2]};
            const int32_t r = keyIn.aqKeypadEvent(&ks, &kc, kp);
            if (r == 0) {
                nextCycle();
                continue;
            }
            if (r == 1 || r == 2) {
                workSource = ks;
                gD.replay = 1;
                if (r == 2) saveSnap(gKeypadSnap[1]);
                restoreSnap(gKeypadSnap[0]);
                ev = 1;
                std::memcpy(pt, kp, sizeof pt);
                keyIn.aqKeypadClose();
            } else if (r == 4) {
                if (workSource < 0) aqKeyInTrack(workSource, ev, pt);
                if (ProjGuideOption != 0) aqProjGuideDraw(pt);
                nextCycle();
                continue;
            } else {
                keyIn.aqKeypadClose();
            }
        }
        // 7. The handlers, in their order. A press of view window 1 and a
        // point typed in full share source -1: only the typed one replays.
        const bool clickedInOne = workSource == -1 && ev == 1;
        bool consumed = false;
        if (!commands && workSource > 0) {
            if (ProjGuideOption != 0) aqProjGuideErase();
            int32_t work[400] = {};
            int32_t words = 0;
            if (aqGetInputOption(2) == 0 &&
                kv::materials::api().bcPanelDispatch(&workSource, &ev, work, 400, &words) == 0)
                consumed = true;
        }
        // A pick in the layer table that queued the layer command (event
        // 999) runs it, as the hook's does, rather than waiting on.
        if (!commands && !consumed && aqGetInputOption(1) == 0 && s.B0LPNT(&workSource, &ev, pt) == 0) {
            if (ev == 999) commands = true;
            else consumed = true;
        }
        if (!commands && !consumed && aqGetInputOption(3) == 0 && kv::schedule::api().ckhopn(&workSource, &ev) == 0)
            consumed = true;
        if (!commands && !consumed) {
            const int32_t h = hook_Input_Point_After(&workSource, &ev, pt);
            if (h == 0) consumed = true;
            else if (h > 0) return errorExit(10000 + h);
            if (ev == 999) commands = true;
        }
        if (!commands && !consumed) {
            const int32_t a = keyIn.aqspnt(&workSource, &ev, pt);
            const int32_t b = aqxyzi(&workSource, &ev, pt);
            const int32_t c = aqKeyInTrack(workSource, ev, pt);
            if (a == 0) consumed = true;
            else if (ev == 999) commands = true;
            else if (b != 0 || c != 0) consumed = true;
        }
        if (consumed) {
            nextCycle();
            continue;
        }
        // 9, 10. The command loop of "AQPNTA".
        if (commands) {
            bool again = false;
            for (;;) {
                int32_t number = 0, n = 0;
                void* args[kMaxArguments] = {};
                int32_t kinds[kMaxArguments] = {};
                const int32_t status = nextCommand(&number, &n, args, kinds);
                if (status == 0 && n > 20) return errorExit(5);
                if (status != 1) gD.endOffered = false;
                if (status == 0) {
                    if (number == 1) switchCoordToolbar();
                    else if (number >= 2 && number <= 14) kv::materials::api().materialCommand(number, workSource, ev);
                    else if (number == 103) awRedrawAllA();
                    if ((number >= 1 && number <= 14) || (number >= 101 && number <= 103)) continue;
                    again = true;
                    break;
                }
                if (status == 1) {
                    ev = 999;
                    if (!gD.endOffered) {
                        int32_t e = 999;
                        const int32_t h = hook_Input_Point_After(&workSource, &e, pt);
                        if (e == 999 && h < 0) {
                            gD.endOffered = true;
                            return finish();
                        }
                        if (e == 999) {
                            gD.endOffered = true;
                            continue;
                        }
                        if (h == 0) {
                            again = true;
                            break;
                        }
                        if (h > 0) return errorExit(10000 + h);
                        return finish();
                    }
                    gD.endOffered = false;
                    return finish();
                }
                if (status == 2) azmShowError("aqpnt0", 10018, status);
                else if (status == 4) azmShowError("aqpnt0", 10019, status);
                else if (status == 5) continue;
                else if (status != 3) azmShowError("aqpnt0", 10025, status);
                again = true;
                break;
            }
            if (again) {
                nextCycle();
                continue;
            }
        }
        // 8. Feedback and the decision to return.
        if (ev == 31 || ev == 10) {
            if (workSource < 0) {
                const int32_t last = aqGetLastSnapKind();
                if (last == 1 || last == 7 || (last == 4 && aqGetInputOption(6) == 0)) aqGuideLengthAt(-workSource, pt);
                aqRubberBandErase();
                aqrbb(-workSource, pt);
                if (ProjGuideOption != 0) {
                    aqProjGuideErase();
                    aqProjGuideDraw(pt);
                }
            }
            if (ev == 10 && motion == 0) {
                nextCycle();
                continue;
            }
            return finish();
        }
        if ((ev == 4 || ev == 6) && release == 0) {
            nextCycle();
            continue;
        }
        if (workSource > 0 || (ev != kEvLeftDown && ev != kEvLeftUp)) {
            // No point to stand at: an event that may end the command (a right
            // press after the last corner) leaves no guides behind.
            if (ProjGuideOption != 0) aqProjGuideErase();
            return finish();
        }
        if (ev == 1) {
            const bool typedPoint = workSource == -1 && !clickedInOne;
            store(pt);
            gD.ringSource = workSource;
            // A point typed in full is followed by its release on the next call.
            if (typedPoint) gD.replay = 1;
            else aqGuidesAtClick(-workSource, pt, gD.picked, &gD.pickedCount);
        }
        if (ProjGuideOption != 0) {
            aqProjGuideErase();
            aqProjGuideDraw(pt);
        }
        return finish();
    }
}

int32_t aqPoint(int32_t* source, int32_t* code, double* point)
{
    return aqpnt0(0, 0, source, code, point, nullptr, 0, nullptr);
}

int32_t aqPointSnap(int32_t* source, int32_t* code, double* point)
{
    return aqpnt0(0, 1, source, code, point, nullptr, 0, nullptr);
}

int32_t aqPick(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    return aqpnt0(1, 1, source, code, point, keys, capacity, count);
}

int32_t aqPickNoAux(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    const int32_t saved = aqSetGuidePick(0);
    const int32_t r = aqpnt0(1, 0, source, code, point, keys, capacity, count);
    aqSetGuidePick(saved);
    return r;
}

int32_t aqPickSnapNoAux(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                        int32_t* count)
{
    const int32_t saved = aqSetGuidePick(0);
    const int32_t r = aqpnt0(1, 1, source, code, point, keys, capacity, count);
    aqSetGuidePick(saved);
    return r;
}
