// The view key-in loop AWMAIN, picking a window and opening the first one.
//
// Invariants
//  - The program AWMAIN pushed is pulled on every way out of the loop.
//  - The loop never waits for input that cannot come: once the shell's
//    input has ended, or no line can be read, the loop ends.
#include "forms/messages.h"
#include "view/awmain.h"

#include <algorithm>
#include <cstring>

#include "cmdlang/levels.h"
#include "../internal.h"
#include "forms/guidance.h"
#include "hlwaz/status.h"
#include "view/fitzoom.h"
#include "view/layout.h"
#include "view/orbit.h"
#include "view/reader.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::view {
namespace {

// AWMAIN refuses a command that carries more than this before run sees it; the arrays it hands to
// hostNext are larger, 56 slots each.
constexpr int32_t kMostArguments = 20;
constexpr int32_t kLine = 80;
constexpr int32_t kPlan = 1, kPerspective = 5;
constexpr int32_t kDisplayMode = 5;

// Looks at the argument arrays that AWMAIN holds for one pass of its loop and copies nothing, so
// set writes straight into the memory the command's arguments point to. Arguments count from 1, so
// argument k sits at index k - 1.
struct Args {
    int32_t count = 0;
    void** addresses = nullptr;
    // Kind 1 is read as a 32-bit integer, 2 as a float and 3 as a double. With another kind,
    // integer gives 0 and set writes nothing.
    const int32_t* kinds = nullptr;

    bool has(int32_t k) const { return k >= 1 && k <= count && addresses[k - 1]; }
    // A missing argument reads as 0, and real values lose their fraction towards zero: 2.9 gives 2
    // and -2.9 gives -2.
    int32_t integer(int32_t k) const
    {
        if (!has(k)) return 0;
        switch (kinds[k - 1]) {
        case 1: return *static_cast<const int32_t*>(addresses[k - 1]);
        case 2: return static_cast<int32_t>(*static_cast<const float*>(addresses[k - 1]));
        case 3: return static_cast<int32_t>(*static_cast<const double*>(addresses[k - 1]));
        default: return 0;
        }
    }
    // Does nothing when the argument is missing, so run can store a result without first checking
    // how many arguments were passed.
    void set(int32_t k, int32_t value) const
    {
        if (!has(k)) return;
        switch (kinds[k - 1]) {
        case 1: *static_cast<int32_t*>(addresses[k - 1]) = value; break;
        case 2: *static_cast<float*>(addresses[k - 1]) = static_cast<float>(value); break;
        case 3: *static_cast<double*>(addresses[k - 1]) = value; break;
        default: break;
        }
    }
    // Three doubles at argument k: a REAL8 array, or a REAL4 one widened.
    bool point(int32_t k, double* out) const
    {
        // Only the presence of the argument is tested here, so the array behind it must hold three
        // elements. When the answer is false, out keeps what it had.
        if (!has(k)) return false;
        if (kinds[k - 1] == 3) {
            std::memcpy(out, addresses[k - 1], 3 * sizeof(double));
            return true;
        }
        if (kinds[k - 1] == 2) {
            const float* f = static_cast<const float*>(addresses[k - 1]);
            for (int i = 0; i < 3; ++i) out[i] = f[i];
            return true;
        }
        return false;
    }
};

void report(int32_t number, int32_t value)
{
    azmShowError("AWMAIN", number, value);
    azmGuideClear();
}

enum class After { Next, Leave };

// Command number of the loop's table; Leave when it ends the loop.
After run(int32_t number, const Args& a, int32_t* source, int32_t* value, int32_t* event)
{
    switch (number) {
    // These numbers are accepted and do nothing, which keeps them apart from unknown numbers,
    // reported with 10025 below.
    case 1:
    case 201:
    case 204:
    case 205:
    case 999: return After::Next;
    case 2: a.set(2, awGetDimension(a.integer(1))); return After::Next;
    // awOpenLayout gets the event and value cells of AWMAIN's caller, and the value it leaves
    // there decides the outcome: -1 keeps the loop going, anything else ends it. The first window
    // is handed back only to a command with exactly two arguments, as 0 if the call failed.
    case 3: {
        int32_t first = 0;
        const int32_t r = awOpenLayout(a.integer(1), &first, event, value);
        if (a.count == 2) a.set(2, r == 0 ? first : 0);
        return *value != -1 ? After::Leave : After::Next;
    }
    case 4: awwwdd(a.integer(1)); return After::Next;
    // Both points must be readable before the view is touched; otherwise argument 4 receives the
    // failure code and awSetEyeTarget is not called.
    case 101: {
        double eye[3] = {}, target[3] = {};
        const bool given = a.point(2, eye) && a.point(3, target);
        a.set(4, given ? awSetEyeTarget(a.integer(1), eye, target) : kv::fail(1));
        return After::Next;
    }
    case 102: {
        int32_t window = 0;
        const int32_t r = awPickWin(&window);
        a.set(1, window);
        if (a.count >= 2) a.set(2, r);
        return After::Next;
    }
    case 103: a.set(1, exists(awCurWin) ? awCurWin : 0); return After::Next;
    // Argument 2 is written only when there is no current window, so otherwise it keeps the value
    // it came with.
    case 104:
        a.set(1, exists(awCurWin) ? awCurWin : 0);
        if (!exists(awCurWin)) a.set(2, -1);
        return After::Next;
    case 105: a.set(2, awOpenFirstWin(a.integer(1))); return After::Next;
    case 106:
        awFitView(a.integer(1));
        a.set(2, 0);
        return After::Next;
    case 107:
        awFitView(awCurWin);
        a.set(1, 0);
        return After::Next;
    case 202: S().toggleMenuInputMode(); return After::Next;
    case 203:
        *source = 0;
        *value = 0;
        return After::Leave;
    default: report(10025, number); return After::Next;
    }
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Pulls commands from the host program and hands them to run until one ends the loop, the commands
// run dry after at least one has run, or input ends. With nothing run yet, it asks for points or a
// typed line, depending on the menu input mode. A typed line is queued, and the next hostNext call
// can deliver its commands.
int32_t AWMAIN(int32_t* source, int32_t* value, int32_t* event)
{
    int32_t s = 0, v = 0, e = 0;
    // Null cells are pointed at locals, so the code below can write through all three without
    // testing them again.
    if (!source) source = &s;
    if (!value) value = &v;
    if (!event) event = &e;
    const auto clear = [&] { *source = *value = *event = 0; };
    clear();
    int32_t program = 0;
    if (kv::view::hostHooks().hostFind("AWMAIN", &program) != 0) {
        report(10018, 1);
        return 0;
    }
    if (const int32_t r = kv::view::hostHooks().hostPush(program); r != 0) {
        report(10023, r);
        return 0;
    }
    // Used for the exits after the push, so that hostPull matches hostPush once. The two returns
    // above come before a successful push and must not pull.
    const auto leave = [&](int32_t result) {
        kv::view::hostHooks().hostPull();
        return result == 0 ? 0 : kv::fail(result);
    };
    // Set once a command has reached run. From then on, a pass without a command means the work is
    // done, and the loop leaves with cleared cells instead of prompting.
    bool ran = false;
    for (;;) {
        int32_t number = 0, count = 0, kinds[56] = {};
        void* addresses[56] = {};
        const int32_t status = kv::view::hostHooks().hostNext(&number, &count, addresses, kinds);
        bool wait = false;
        switch (status) {
        case 0:
            // A typed line can carry too many: reported, and the session goes on.
            if (count > kMostArguments) {
                report(10024, count);
                continue;
            }
            ran = true;
            if (run(number, Args{count, addresses, kinds}, source, value, event) == After::Leave) return leave(0);
            continue;
        case 1: return leave(1);
        case 2: report(10018, status); wait = true; break;
        case 4: report(10019, status); wait = true; break;
        default: wait = true; break;
        }
        if (!wait) continue;
        if (ran) {
            clear();
            return leave(0);
        }
        if (S().inputEnded() != 0) return leave(0);
        // In this mode points are read until event 999 or the end of input. The outer loop then
        // starts again, looks for a queued command first, and meets the inputEnded test above if
        // there is still none.
        if (S().menuInputMode() == 1) {
            double point[3] = {};
            do {
                S().pointInput(source, event, point);
            } while (*event != 999 && S().inputEnded() == 0);
            continue;
        }
        kv::view::guideHooks().guideShow(316);
        char line[kLine + 16] = {};
        int32_t length = 0;
        if (S().keyinLine("ＡＷＭＡＩＮ  Key in WINDOW", "COMMAND>", line, kLine, &length) != 0) return leave(0);
        // The length is reported by the hook, so it is held within 0 to 80 before the line is read
        // or queued.
        length = std::clamp(length, 0, kLine);
        // An empty line or one starting with a blank is not a command: it switches the input mode,
        // so the next pass may read points instead of a line.
        if (length == 0 || line[0] == ' ') {
            S().toggleMenuInputMode();
            continue;
        }
        azmGuideClear();
        // Results 1 to 3 become messages 10020 to 10022; for example, 2 shows 10021. Other results
        // pass without a message.
        if (const int32_t q = acQueueCommandText(line, length); q >= 1 && q <= 3) report(10019 + q, q);
    }
}

// Returns 0 with a window number, or a failure with 0 in the cell when there is no window or the
// pick is cancelled. A single window is taken without asking.
int32_t awPickWin(int32_t* window)
{
    int32_t none = 0;
    if (!window) window = &none;
    *window = 0;
    int32_t list[kWindows], count = 0, cursor = 0;
    awEnumWins8(list, kWindows, &count, &cursor);
    if (count <= 0) {
        azmGuideClear();
        return kv::fail(-1);
    }
    if (count == 1) {
        *window = list[0];
        azmGuideClear();
        return 0;
    }
    kv::view::guideHooks().guideShow(903);
    int32_t result = -1;
    for (;;) {
        int32_t source = 0, event = 0;
        double point[3] = {};
        awMenuInput(&source, &event, point);
        // An input that has ended picks nothing, as a cancel does.
        if (event == 3 || event == 999) break;
        if (event == 30) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == 27) break;
        }
        // A press in a window arrives with the window number negated as its source: -3 means
        // window 3. Other presses are ignored and the wait goes on.
        if (event == 1 && source < 0 && exists(-source)) {
            *window = -source;
            result = 0;
            break;
        }
    }
    azmGuideClear();
    return result == 0 ? 0 : kv::fail(-1);
}

int32_t awOpenFirstWin(int32_t kind)
{
    // Room for one entry is enough, because only the count matters: if any window is listed,
    // nothing is opened.
    int32_t list[1], count = 0, cursor = 0;
    awEnumWins13(list, 1, &count, &cursor);
    if (count > 0) return 0;
    // Kinds 1, 3 and 4 open a plan and kind 2 a perspective. Any other kind returns 0 with nothing
    // opened, before the guidance or cursor is changed.
    const int32_t func = kind == 1 || kind == 3 || kind == 4 ? kPlan : kind == 2 ? kPerspective : 0;
    if (func == 0) return 0;
    azmGuidePush();
    kv::view::guideHooks().guideShow(1302);
    int32_t shape = 0;
    myGetCursorShape(&shape);
    mySetCursorShape(1);
    // Every return from here on goes through this, which puts back the cursor shape and pops the
    // guidance pushed above.
    const auto restore = [&](int32_t status) {
        mySetCursorShape(shape);
        azmGuidePop();
        return status;
    };
    int32_t n = 0;
    if (const int32_t r = awgwid(&n); r != 0) return restore(r);
    const int32_t rect[4] = {awAreaLeft, awAreaBottom, awAreaRight, awAreaTop};
    if (func == kPlan) {
        setFunctionDefaultOption(kPlan, kDisplayMode, 0);
        awPlanEyeHeight = 10000.0;
    }
    if (const int32_t r = awCreateWinStd(n, func, rect, awNewWinScale); r != 0) return restore(r);
    // The fit needs the window to exist, so it follows the creation, and only a plan gets it.
    if (func == kPlan) awFitView(n);
    return restore(0);
}
