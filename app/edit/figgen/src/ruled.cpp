// Ruled surfaces and solids between two outlines, and move-rotate copies of
// a parent about an axis: two inputs in either order, each asked for by a
// command of the program the command pushes, the other's menu item
// performed once one is given.
#include <cstring>
#include <vector>

#include "curvegen.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/ruled.h"
#include "figgen/services.h"
#include "genframe.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "inputs.h"
#include "menus/menudb.h"
#include "solid/kinds.h"
#include "view/tempdisp.h"

// Turns two inputs into one element in the caller's buffer: a header word, then the inputs back to
// back, with the move and axis data for a copy. An entry point opens a Dialogue, and fetch turns
// queued commands and user events into a number saying which input to take. The first input is
// previewed and the other's menu item performed, so the next fetch brings its command; the second
// goes straight to build, which tries an expansion before it sets the word count. Returning 0 with
// no words means the command ended without an element.
int32_t PointPickAllowed = 0;

namespace kv::figgen {
namespace {

// The lambdas reduce the menu calls to one returned id, 0 when nothing was found, which is what
// Dialogue tests for.
TwoInputCalls realCalls()
{
    TwoInputCalls m{};
    m.findMenu = [](const char* name, int32_t length) {
        int32_t id = 0;
        bnFindCommand(name, length, &id);
        return id;
    };
    m.findItem = [](int32_t menu, const char* name, int32_t length) {
        // Room for a single id is enough, since just the first match is used.
        int32_t ids[1] = {}, n = 0, more = 0;
        bnFindItemsByName(menu, name, length, ids, 1, &n, &more);
        return n > 0 ? ids[0] : 0;
    };
    m.itemAction = ::bnItemAction;
    m.expand = ::agExpand;
    return m;
}

TwoInputCalls gMenu = realCalls();

}  // namespace

// The table is copied, so the caller's struct may go away after the call; null brings back the
// real functions.
void setTwoInputCalls(const TwoInputCalls* calls) { gMenu = calls ? *calls : realCalls(); }

}  // namespace kv::figgen

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::intPair;
using kv::db::makeHeader;
using kv::figgen::gMenu;
using kv::figgen::hooks;

// Words of work space for the second outline, and for the lift segment of a copy.
constexpr int32_t kTop = 5000;
constexpr int32_t kExpand = 300000;

// Keeps option 18 as it was on entry. The expansions set it to 1 and return by many paths without
// restoring it, so a command must hold one of these for its whole run.
class Option18 {
public:
    Option18() { agGetIntOption(18, &saved_); }
    ~Option18() { agSetIntOption(18, saved_); }
    Option18(const Option18&) = delete;
    Option18& operator=(const Option18&) = delete;

private:
    int32_t saved_ = 0;
};

// The program and the menu of one command: pushed and found on entry, the
// program pulled on every exit once it was pushed.
class Dialogue {
public:
    // Negative, so they cannot be mistaken for command numbers such as 101.
    enum : int32_t { kProgramEnded = -1, kUserEnded = -2 };

    Dialogue(const char* routine, const char* program, const char* menu, int32_t menuLength)
        : routine_(routine), program_(program), menu_(menu), menuLength_(menuLength)
    {
    }
    // A failed open leaves pushed_ false, so no program is pulled that this object did not push.
    ~Dialogue()
    {
        if (pushed_) hooks().pullProgram();
    }
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;

    // 0; 1 the menu is missing (nothing pushed); 2 the program cannot be
    // pushed (10023 shown).
    int32_t open()
    {
        menuId_ = gMenu.findMenu(menu_, menuLength_);
        if (menuId_ == 0) return 1;
        int32_t index = 0;
        hooks().findProgram(program_, &index);
        if (index == 0 || hooks().pushProgram(index) != 0) {
            hooks().showError(routine_, 10023, 0);
            return 2;
        }
        pushed_ = true;
        return 0;
    }

    // The next command number, kProgramEnded (event 999) or kUserEnded.
    int32_t fetch(int32_t* source, int32_t* event, bool table)
    {
        // Status 0 delivers a command, 1 ends the program, 3 means nothing is queued and the
        // user's next event is awaited, 5 is passed over silently, and the others show an error
        // and ask again.
        for (;;) {
            int32_t number = 0, count = 0;
            void* addresses[50] = {};
            int32_t kinds[56] = {};
            const int32_t s = hooks().nextCommand(&number, &count, addresses, kinds);
            // Tested before the status, so a command with more than two arguments is refused even
            // when it was read with status 0.
            if (count > 2) {
                hooks().showError(routine_, 10024, s);
                continue;
            }
            if (s == 1) {
                *event = 999;
                return kProgramEnded;
            }
            if (s == 2 || s == 4) {
                hooks().showError(routine_, s == 2 ? 10018 : 10019, s);
                continue;
            }
            if (s == 5) continue;
            if (s == 3) {
                // A true result goes back to nextCommand. That includes event 999, so the end of
                // the program is reported in one place, by status 1.
                if (!wait(source, event, table)) return kUserEnded;
                continue;
            }
            if (s != 0) {
                hooks().showError(routine_, 10018, s);
                continue;
            }
            last_ = s;
            return number;
        }
    }

    void unknown() { hooks().showError(routine_, 10025, last_); }

    // The item of the menu bound to the name performed: true when the
    // command it queued is to be fetched.
    bool perform(const char* item, int32_t length)
    {
        const int32_t id = gMenu.findItem(menuId_, item, length);
        if (id == 0) return false;
        // bnacmd is asked only if the action returned 0. On false the callers leave the command
        // instead of waiting for a number that was not queued.
        return gMenu.itemAction(menuId_, id) == 0 && hooks().bnacmd() != 0;
    }

private:
    // Nothing queued: the user's next event. False when it ends the command.
    bool wait(int32_t* source, int32_t* event, bool table)
    {
        std::vector<int32_t> changed;
        for (;;) {
            double p[3] = {};
            // A failed read and event -1 are both simply read again.
            if (hooks().aqPoint(source, event, p) != 0 || *event == -1) continue;
            if (*event == 999) return true;
            // The registry hook gets the event as it came; escapeAsCancel may change it, so the
            // test for 3 and 9 has to come after both.
            hooks().registryHook(*event);
            hooks().escapeAsCancel(*source, event);
            if (*event == 3 || *event == 9) return false;
            if (*source <= 0) continue;
            // Only a caller that passes table as true has its table window handled here. When
            // tableChanges returns false the wait is over and the queue is read again.
            if (table && *source == kv::figgen::kTableWindow && *event != 31) {
                if (!kv::figgen::tableChanges(*source, event, changed)) return true;
                continue;
            }
            if (*event == 10 || *event == 31) continue;
            return false;
        }
    }

    const char* routine_;
    const char* program_;
    const char* menu_;
    int32_t menuLength_;
    int32_t menuId_ = 0;
    int32_t last_ = 0;
    bool pushed_ = false;
};

// The temporary display of an input, and the sources the inputs listed.
struct Preview {
    // 0 means nothing is shown, which makes remove harmless when repeated.
    int32_t id = 0;
    ~Preview() { remove(); }
    // Shown as a preview; sides and parents with expansion option 17 at 1.
    void show(const double* stream, int32_t words, bool side = false)
    {
        // One object shows at most one display, so the earlier one goes first.
        remove();
        int32_t option17 = 0;
        agGetIntOption(17, &option17);
        if (side) agSetIntOption(17, 1);
        aoSetPreviewFlag(1);
        int32_t shown = 0;
        // If showing fails, id stays 0 and the command carries on without a preview.
        if (hooks().tempShow(stream, words, &shown) == 0) id = shown;
        aoSetPreviewFlag(0);
        agSetIntOption(17, option17);
    }
    void remove()
    {
        if (id) hooks().tempDown(id);
        id = 0;
    }
};

// Redraws the first listed source, if there is one, and empties the list by its count alone.
void releaseSources()
{
    if (SourceElementList.count > 0) hooks().redraw(SourceElementList.numbers[0]);
    SourceElementList.count = 0;
}

// Common clean-up of the failures met once the program is pushed. Status 0 is passed when the
// error has already been shown and just the clean-up is wanted.
int32_t failWith(int32_t* words, int32_t status)
{
    *words = 0;
    releaseSources();
    hooks().guideClear();
    return m_azerr(status);
}

// The element expanded with the planarity check on: 0; else the
// expansion's status (at least 1).
int32_t expands(const double* element, int32_t words)
{
    // The result is only tested, not kept. -10 marks a missing work buffer, apart from expansion
    // statuses, so that the caller reports it as 10 and does not try again.
    double* out = nullptr;
    if (m_adgwbd(kExpand, &out) != 0) return -10;
    agSetIntOption(18, 1);
    int32_t written = 0;
    // A failed trial is an answer here, not an error of the command, so the global azerr is put
    // back.
    const int32_t saved = azerr;
    const int32_t st = gMenu.expand(element, words, out, kExpand, &written);
    azerr = saved;
    if (st != 0) return st;
    // An expansion that succeeds but writes nothing counts as failed.
    return written > 0 ? 0 : 2;
}

// The lengths passed with the menu names count two per character: 12 for these six, 6 for the
// three of kTopItem. Change name and length together.
const char kBottom[] = "ＢＯＴＴＯＭ";
const char kTopItem[] = "ＴＯＰ";

// The surface and solid commands differ in program, menu, input routine and header code. The
// bottom outline is read straight into the buffer after the header word; the top waits in a work
// buffer, because its place depends on the length of the bottom and it may be given first.
int32_t ruled(bool solid, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const char* routine = solid ? "aplnv" : "aplns";
    Option18 option;
    kv::WorkLevel level(routine);
    double* top = nullptr;
    if (m_adgwbd(kTop, &top) != 0) return m_azerr(10);
    if (solid && FigDimMode == 2) {
        *event = -1;
        return m_azerr(6);
    }
    const int32_t dims = dimsNow();
    Dialogue d(routine, solid ? "APIPV" : "APIPS", solid ? "線形構造立体" : "線形構造面", solid ? 12 : 10);
    if (const int32_t r = d.open(); r != 0) {
        if (r == 1) {
            *event = -1;
            return 0;
        }
        return m_azerr(2);
    }
    if (capacity < 2) return failWith(words, 1);
    // Declared after the Dialogue, so on exit the display goes down before the program is pulled.
    Preview preview;
    // Words held of bottom and top; 0 means not given yet.
    int32_t b = 0, t = 0;
    const auto input = [&](double* area, int32_t room, int32_t* got) {
        *got = 0;
        return solid ? apipm(source, event, area, room, got)
                     : apFigGenServices().apipl(source, event, area, room, got);
    };
    const auto build = [&]() -> int32_t {
        // With b = 7 and t = 9 the element takes 17 words: the header, which counts 16, the bottom
        // at 1 to 7 and the top at 8 to 16.
        if (capacity < b + t + 1) return failWith(words, 1);
        buffer[0] = makeHeader(solid ? 31 : codeFor(27, dims), b + t);
        std::memcpy(buffer + 1 + b, top, sizeof(double) * size_t(t));
        const int32_t n = b + t + 1;
        int32_t st = expands(buffer, n);
        // A surface that does not expand gets one more try with its inputs rewritten by a8rvce.
        // The trial runs on a copy, so the buffer changes only if that try succeeds; otherwise its
        // status replaces the first.
        if (st != 0 && st != -10 && !solid) {
            std::vector<double> reversed(size_t(b + t));
            if (a8rvce(buffer + 1, b + t, reversed.data()) == 0) {
                std::vector<double> trial(buffer, buffer + n);
                std::memcpy(trial.data() + 1, reversed.data(), sizeof(double) * reversed.size());
                st = expands(trial.data(), n);
                if (st == 0) std::memcpy(buffer + 1, reversed.data(), sizeof(double) * reversed.size());
            }
        }
        if (st == -10) return failWith(words, 10);
        // Status 1 is shown to the user and ends the command with 0, no words and event -1; other
        // expansion failures return status 2.
        if (st == 1) {
            *event = -1;
            hooks().showError(routine, 12, st);
            failWith(words, 0);
            return 0;
        }
        if (st != 0) return failWith(words, 2);
        preview.remove();
        *words = n;
        return 0;
    };
    for (;;) {
        const int32_t number = d.fetch(source, event, false);
        if (number == Dialogue::kProgramEnded) {
            preview.remove();
            releaseSources();
            return 0;
        }
        if (number == Dialogue::kUserEnded) return 0;
        if (number != 101 && number != 102) {
            d.unknown();
            continue;
        }
        const bool bottom = number == 101;
        int32_t& mine = bottom ? b : t;
        const int32_t other = bottom ? t : b;
        double* area = bottom ? buffer + 1 : top;
        const double* otherArea = bottom ? top : buffer + 1;
        const int32_t room = bottom ? capacity - 1 : kTop;
        const char* otherItem = bottom ? kTopItem : kBottom;
        const int32_t otherLength = bottom ? 6 : 12;
        // Asking for an input already held discards it, so a repeated 101 replaces the bottom.
        if (mine > 0) {
            preview.remove();
            mine = 0;
            releaseSources();
        }
        bool next = false;
        while (!next) {
            // Two single points make no surface.
            PointPickAllowed = other > 0 && headerCode32(otherArea) % 10000 == 2 ? 0 : 1;
            int32_t got = 0;
            const int32_t st = input(area, room, &got);
            // Cleared before the status is looked at, so no exit leaves it set.
            PointPickAllowed = 0;
            if (st != 0) return failWith(words, st);
            const int32_t e = *event;
            // Leaves only the inner loop; the next fetch finds out whether the program has ended.
            if (e == 999) break;
            if (e == 1 && *source >= 0) {
                preview.remove();
                releaseSources();
                return 0;
            }
            // Cancel steps back to the input already held. With the bottom given and the top
            // cancelled, the BOTTOM item is performed, 101 arrives, and the bottom is dropped and
            // asked for again. With nothing held the command ends.
            if (e == 3 || e == 9) {
                if (other == 0) return 0;
                if (!d.perform(otherItem, otherLength)) return 0;
                break;
            }
            // An empty or oversized result is not kept, and the same input is asked for again.
            if (got <= 0 || got > room) continue;
            mine = got;
            if (other > 0) return build();
            preview.show(area, mine, solid);
            if (!d.perform(otherItem, otherLength)) return 0;
            next = true;
        }
    }
}

const char kParentItem[] = "母要素";
const char kAxisItem[] = "回転軸";

}  // namespace

int32_t aplns(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return ruled(false, source, event, buffer, capacity, words);
}

int32_t aplnv(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return ruled(true, source, event, buffer, capacity, words);
}

// Writes header 101, the parent, a segment for the move, then the axis, the angle and an integer
// pair. The parent is read in place at word 1, the axis into a small local array, so either can
// come first.
int32_t apmrcp(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    for (ApHighlightSlot& s : apHighlightSlots) s.id = s.words = 0;
    Option18 option;
    kv::figgen::PlacementScope scope;
    kv::WorkLevel level("apmrcp");
    double* lift = nullptr;
    if (m_adgwbd(kTop, &lift) != 0) return m_azerr(10);
    const int32_t keys[3] = {52, 10, 51};
    const bool added = apParamAdd(keys, 3) == 0;
    // Takes the parameter rows away on each exit, but only if this call managed to add them.
    struct Rows {
        bool added;
        const int32_t* keys;
        ~Rows()
        {
            if (added) apParamRemove(keys, 3);
        }
    } rows{added, keys};
    const int32_t dims = dimsNow();
    Dialogue d("apmrcp", "APIPS", "移動回転複写", 12);
    if (const int32_t r = d.open(); r != 0) {
        if (r == 1) {
            *event = -1;
            return 0;
        }
        return m_azerr(2);
    }
    if (capacity < 2) return failWith(words, 1);
    Preview parentShown, axisShown;
    double axis[10] = {};
    int32_t p = 0, a = 0;
    // Which input was given last, so that cancel knows whether there is one to step back to.
    bool axisLast = false;
    const auto build = [&]() -> int32_t {
        double* expanded = nullptr;
        if (m_adgwbd(kExpand, &expanded) != 0) return failWith(words, 10);
        agSetIntOption(18, 1);
        int32_t written = 0;
        // As in expands, the trial must not leave its error behind, but here the expanded elements
        // are kept for the scan below.
        const int32_t saved = azerr;
        const int32_t st = gMenu.expand(buffer + 1, p, expanded, kExpand, &written);
        azerr = saved;
        if (st != 0 || written <= 0) {
            if (st == 1) {
                *event = -1;
                hooks().showError("apmrcp", 12, st);
                failWith(words, 0);
                return 0;
            }
            return failWith(words, 2);
        }
        // R: the first point of the last point or polyline element.
        const int32_t window = kv::figgen::lastViewWindow();
        double plane[12];
        kv::figgen::workPlaneOf(window, plane);
        // The work plane's origin stands in when the parent yields no point or polyline.
        double R[3] = {plane[0], plane[1], plane[2]};
        const int32_t ed = dims;
        for (int32_t at = 0; at < written;) {
            const int32_t n = headerCount(expanded + at) + 1;
            // A header whose length would run past the written words ends the scan, so nothing
            // beyond them is read.
            if (n < 1 || at + n > written) break;
            const int32_t code = headerCode32(expanded + at) % 10000;
            if (code >= 2 && code <= 9 && n > ed) getPoint(expanded, at + 1, R, ed);
            at += n;
        }
        const double h = apParamValuesD[52];
        double top[3];
        // The move runs along the direction in plane words 9 to 11: from R = (10, 0, 5) with
        // direction (0, 0, 1) and h = 20 the segment ends at (10, 0, 25).
        for (int i = 0; i < 3; ++i) top[i] = R[i] + h * plane[9 + i];
        const int32_t s = 1 + 2 * dims;
        lift[0] = makeHeader(codeFor(5, dims), 2 * dims);
        putPoint(lift, 1, R, dims);
        putPoint(lift, 1 + dims, top, dims);
        const int32_t f = p + s;
        // In 3D with p = 20, s is 7 and f is 27, so the total is 36: axis points at 28 to 33,
        // angle at 34, pair at 35. In 2D s is 5, f is 25 and the total is 30.
        const int32_t total = dims == 3 ? f + 9 : f + 5;
        if (capacity < total) return failWith(words, 1);
        // The axis: a segment's two points in 3D, the first point's x, y in 2D.
        double centre[2] = {};
        if (dims == 2) {
            for (int32_t at = 0; at < a;) {
                const int32_t n = headerCount(axis + at) + 1;
                if (n < 1 || at + n > a) break;
                if (headerCode32(axis + at) == 10002 && n >= 3) {
                    centre[0] = axis[at + 1];
                    centre[1] = axis[at + 2];
                    break;
                }
                at += n;
            }
        }
        buffer[0] = makeHeader(101, total - 1);
        std::memcpy(buffer + 1 + p, lift, sizeof(double) * size_t(s));
        if (dims == 3) {
            // Skips the header of the axis segment and takes its six coordinates.
            std::memcpy(buffer + 1 + f, axis + 1, sizeof(double) * 6);
            // Degrees become radians, so 90 is stored as about 1.5708.
            buffer[f + 7] = apParamValuesD[10] * kPi / 180.0;
            buffer[f + 8] = intPair(apParamValuesI[51], 0);
        } else {
            buffer[f + 1] = centre[0];
            buffer[f + 2] = centre[1];
            buffer[f + 3] = apParamValuesD[10] * kPi / 180.0;
            buffer[f + 4] = intPair(apParamValuesI[51], 0);
        }
        *words = total;
        return 0;
    };
    for (;;) {
        const int32_t number = d.fetch(source, event, true);
        if (number == Dialogue::kProgramEnded) {
            releaseSources();
            return 0;
        }
        if (number == Dialogue::kUserEnded) return 0;
        // Command 102 is passed over without the unknown-command error.
        if (number == 102) continue;
        if (number != 101 && number != 103) {
            d.unknown();
            continue;
        }
        const bool parent = number == 101;
        if (parent ? p > 0 : a > 0) {
            (parent ? parentShown : axisShown).remove();
            (parent ? p : a) = 0;
            releaseSources();
        }
        // A failing axis input is asked again, but not without end.
        int32_t failures = 0;
        for (;;) {
            int32_t got = 0;
            int32_t st = 0;
            if (parent) {
                st = apipm(source, event, buffer + 1, capacity - 1, &got);
                if (st != 0) return failWith(words, st);
            } else {
                ApGenCall c{};
                c.number = 1;
                c.source = source;
                c.code = event;
                c.buffer = axis;
                c.capacity = 10;
                c.words = &got;
                st = dims == 3 ? apSegment(source, event, axis, 10, &got) : apFigGenServices().appnt1(&c);
                if (st != 0) {
                    // The first 99 failures ask again and the hundredth is returned. A parent
                    // failure ends the command at once.
                    if (++failures < 100) continue;
                    return failWith(words, st);
                }
            }
            const int32_t e = *event;
            if (e == 999) break;
            if (e == 3 || e == 9) {
                const bool otherLast = parent ? axisLast : !axisLast;
                if ((parent ? a : p) == 0) return 0;
                if (otherLast && !d.perform(parent ? kAxisItem : kParentItem, 6)) return 0;
                break;
            }
            if (got <= 0) continue;
            if (parent) {
                p = got;
                axisLast = false;
                // The second input completes the pair whichever came first, so p and a are both
                // set when build runs.
                if (a > 0) return build();
                parentShown.show(buffer + 1, p, true);
                if (!d.perform(kAxisItem, 6)) return 0;
            } else {
                a = got;
                axisLast = true;
                axisShown.show(axis, a);
                if (p > 0) return build();
                if (!d.perform(kParentItem, 6)) return 0;
            }
            break;
        }
    }
}
