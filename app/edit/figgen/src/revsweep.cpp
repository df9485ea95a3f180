// Commands 23, 24, 32 and 33: revolutions and sweeps of a parent element
// about an axis or along a guide. The two inputs come in either order under
// the command's own program; after one, the menu item of the other is
// performed so that its command is queued. The finished record is tested
// by expansion before it is returned.
#include <algorithm>
#include <cstring>
#include <vector>

#include "curvegen.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/annotate.h"
#include "figgen/figgen.h"
#include "figgen/generators.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "genframe.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "inputs.h"
#include "sweepalign.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::hooks;
using kv::figgen::solidHooks;

using Input = int32_t (*)(int32_t*, int32_t*, double*, int32_t, int32_t*);

// Runs the four commands through one class, Run, whose go() pushes the command's program and then
// takes numbers from the command queue. parent() and other() each store one input, show it and
// perform the other's menu item, which queues the next number; whichever comes second calls
// build(). build() joins the parts behind a header, lets sweepAlign adjust a sweep when that is
// switched on, and accepts the record if it expands. The steps answer with Fetch, Normal or Fail,
// and go() leaves through its clean-up, which puts back the modes, options and program.
constexpr int32_t kCheckWords = 300000;
constexpr int32_t kParent = 101;
constexpr int32_t kOther = 102;
constexpr int32_t kSwitch = 110;
constexpr char kParentItem[] = "母要素";

struct Command {
    const char* routine;
    const char* program;
    const char* menu;
    int32_t menuLength;     // in the menu file's own encoding; the names
    const char* otherItem;  // are looked up whole ("回転軸" or "準線")
    int32_t otherLength;
    bool sweep;
    bool solid;
};

// The row number is what the entry functions at the end pass to Run, and it picks the entry of
// gFound as well, so the two arrays must keep the same order and size.
constexpr Command kCommands[] = {
    {"aprgs", "APIPS", "回転生成面", 10, "回転軸", 6, false, false},
    {"aprgv", "APIPV", "回転生成立体", 12, "回転軸", 6, false, true},
    {"aptgs", "APIPS", "移動生成面", 10, "準線", 4, true, false},
    {"aptgv", "APIPV", "移動生成立体", 12, "準線", 4, true, true},
};

// Menu ids and program indexes, found once.
struct Found {
    int32_t menu = 0, program = 0;
};
Found gFound[4];

// Fetch goes back to the command queue, Normal ends the run with return value 0 whether or not a
// figure was made, and Fail ends it with status_.
enum class Step { Fetch, Normal, Fail };

class Run {
public:
    // choice_ is a copy because the clean-up in go() sets SweepGuideChoice to -1.
    Run(int32_t which, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
        : c_(kCommands[which]), found_(gFound[which]), source_(source), event_(event), buffer_(buffer),
          capacity_(capacity), words_(words), choice_(SweepGuideChoice)
    {
    }
    int32_t go();

private:
    const Command& c_;
    Found& found_;
    int32_t* source_;
    int32_t* event_;
    double* buffer_;
    int32_t capacity_;
    int32_t* words_;
    int32_t choice_;
    int32_t parentWords_ = 0, otherWords_ = 0;
    bool parentGiven_ = false, otherGiven_ = false;
    // True when the guide or axis was the later of the two inputs; sweepAlign is told this.
    bool guideLast_ = false;
    int32_t preview_ = 0;
    int32_t status_ = 0;
    int32_t last_ = 0;  // the last status of the command fetch
    double axis_[10] = {};
    // A work area for sweeps only; it stays null in revolutions, which use axis_.
    double* guide_ = nullptr;
    int32_t buttonUp_ = 0, overlayAtStart_ = 0;

    int32_t dims() const { return dimsNow(); }
    // Picks the record code from the kind, the guide choice and the dimension. A swept surface
    // with choice 1 is 36 in 3D and 10036 in 2D; the swept solid with that choice is 37.
    int32_t code() const
    {
        if (!c_.sweep) return c_.solid ? 33 : (dims() == 3 ? 29 : 10029);
        const int32_t base = choice_ == 0 ? 28 : choice_ == 1 ? 36 : 40;
        if (c_.solid) return base == 28 ? 32 : base == 36 ? 37 : 41;
        return dims() == 3 ? base : base + 10000;
    }
    // These sweeps carry three more words, the normal of the work plane.
    bool axisFixed() const { return c_.sweep && choice_ != 0 && choice_ != 1; }
    // Words of the record besides the parent, the header included.
    int32_t revolveExtra() const { return dims() == 3 ? 9 : 5; }

    void previewDown()
    {
        if (preview_ != 0) hooks().tempDown(preview_);
        preview_ = 0;
    }
    // For solids, option 17 is 1 just while the preview is made and then goes back to its former
    // value. If tempShow fails, preview_ stays 0 and there is nothing to take down.
    void previewShow(const double* s, int32_t n)
    {
        previewDown();
        int32_t saved17 = 0;
        if (c_.solid) {
            agGetIntOption(17, &saved17);
            agSetIntOption(17, 1);
        }
        int32_t id = 0;
        if (n > 0 && hooks().tempShow(s, n, &id) == 0) preview_ = id;
        if (c_.solid) agSetIntOption(17, saved17);
    }
    // The sources let go: the first one (its highlight), or all of them.
    void letGo(bool all)
    {
        if (SourceElementList.count > 0) {
            if (all)
                for (int32_t i = SourceElementList.count - 1; i >= 0; --i) hooks().redraw(SourceElementList.numbers[i]);
            else
                hooks().redraw(SourceElementList.numbers[0]);
        }
        SourceElementList.count = 0;
    }
    // Returns a Step so that a caller can record the status and leave in one statement.
    Step fail(int32_t status)
    {
        status_ = status;
        return Step::Fail;
    }
    Step waitInput();
    Step perform(const char* name, int32_t length);
    Step performFirst();
    Step parent();
    Step other();
    Step alignSwitch();
    Step build();
};

// Called when the queue has no command to give. Cancel events and clicks that nothing here handles
// end the run, while 999 sends go() back to the queue for the command that is waiting.
Step Run::waitInput()
{
    for (;;) {
        double p[3] = {};
        if (hooks().aqPoint(source_, event_, p) != 0 || *event_ == -1) continue;
        if (*event_ == 999) return Step::Fetch;
        hooks().registryHook(*event_);
        hooks().escapeAsCancel(*source_, event_);
        // Read after escapeAsCancel, which may have changed the event.
        const int32_t e = *event_;
        if (e == 3 || e == 9) return Step::Normal;
        if (*source_ <= 0) continue;
        // Revolutions have table keys 9 and 41, so input in the table window is handled here and
        // the wait goes on; build() reads the values later.
        if (!c_.sweep && *source_ == kv::figgen::kTableWindow) {
            std::vector<int32_t> changed;
            if (!kv::figgen::tableChanges(*source_, event_, changed)) return Step::Fetch;
            continue;
        }
        if (e == 10 || (c_.sweep && e == 31)) continue;
        return Step::Normal;
    }
}

// Acts as if the user had chosen the menu item. Fetch is returned only if a command was really
// queued; a missing item or a failed action ends the run instead of leaving it waiting.
Step Run::perform(const char* name, int32_t length)
{
    // A positive length from the table only says that a whole name is given; the length passed on
    // is that of the string itself.
    const int32_t item = solidHooks().menuItem(found_.menu, name, length > 0 ? int32_t(std::strlen(name)) : length);
    if (item == 0) return Step::Normal;
    if (solidHooks().itemAction(found_.menu, item) != 0) return Step::Normal;
    return hooks().bnacmd() == 1 ? Step::Fetch : Step::Normal;
}

Step Run::performFirst()
{
    const int32_t item = solidHooks().menuFirstItem(found_.menu);
    if (item == 0) return Step::Normal;
    if (solidHooks().itemAction(found_.menu, item) != 0) return Step::Normal;
    return hooks().bnacmd() == 1 ? Step::Fetch : Step::Normal;
}

Step Run::parent()
{
    // The command came again after a parent was taken: the old one is dropped with its preview and
    // highlight, while the other input is kept.
    if (parentGiven_) {
        previewDown();
        parentGiven_ = false;
        parentWords_ = 0;
        letGo(false);
    }
    const Input input = c_.solid ? apipm : apipl;
    // For a revolution the words behind the parent are known and held back, so a capacity of 100
    // in 3D leaves 91. The length of a sweep's guide may not be known yet, so build() checks the
    // sum.
    const int32_t room = c_.sweep ? capacity_ - 1 : capacity_ - revolveExtra();
    for (;;) {
        int32_t n = 0;
        if (room < 1) return fail(m_azerr(1));
        if (const int32_t st = input(source_, event_, buffer_ + 1, room, &n); st != 0) return fail(st);
        if (*event_ == 999) return Step::Fetch;
        // A click that the input did not take as a figure ends the whole command.
        if (*source_ >= 0 && *event_ == 1) {
            previewDown();
            letGo(false);
            return Step::Normal;
        }
        if (*event_ == 3 || *event_ == 9) {
            // Cancel steps back to the input before this one. If the other input is already there,
            // its menu item is performed again, and other() then drops the stored one and asks
            // anew.
            if (!otherGiven_) return Step::Normal;
            return perform(c_.otherItem, c_.otherLength);
        }
        if (n <= 0) continue;
        parentWords_ = n;
        parentGiven_ = true;
        guideLast_ = false;
        if (!otherGiven_) {
            // The first input stays visible as a temporary element while the second is asked for.
            previewShow(buffer_ + 1, n);
            return perform(c_.otherItem, c_.otherLength);
        }
        return build();
    }
}

// The mirror of parent(): the guide goes to its own work area or the axis to axis_, since its
// place in the record depends on the length of the parent.
Step Run::other()
{
    if (otherGiven_) {
        previewDown();
        otherGiven_ = false;
        otherWords_ = 0;
        letGo(false);
    }
    for (;;) {
        int32_t n = 0;
        int32_t st = 0;
        if (c_.sweep) {
            st = apipl(source_, event_, guide_, capacity_, &n);
            if (st != 0) return fail(st);
        } else {
            // A revolution turns about a segment in 3D and about a point in 2D; 10 is the size of
            // axis_.
            const Input input = dims() == 3 ? apGenSegment : apGenPoint;
            st = input(source_, event_, axis_, 10, &n);
            if (st != 0) continue;
        }
        if (*event_ == 999) return Step::Fetch;
        if (*source_ >= 0 && *event_ == 1) {
            previewDown();
            letGo(false);
            return Step::Normal;
        }
        if (*event_ == 3 || *event_ == 9) {
            if (!parentGiven_) return Step::Normal;
            return perform(kParentItem, 6);
        }
        if (n <= 0) continue;
        otherWords_ = n;
        otherGiven_ = true;
        guideLast_ = true;
        if (!parentGiven_) {
            previewShow(c_.sweep ? guide_ : axis_, n);
            return perform(kParentItem, 6);
        }
        return build();
    }
}

Step Run::alignSwitch()
{
    // A copy is passed, so the switch cannot change the caller's source through this argument.
    int32_t window = *source_;
    if (const int32_t st = solidHooks().alignSwitch(&window, event_); st != 0) return fail(m_azerr(st));
    if (*event_ == 999) return Step::Fetch;
    if (*source_ >= 0 && *event_ == 1) {
        previewDown();
        letGo(false);
        return Step::Normal;
    }
    return performFirst();
}

// Joins header, parent and second input in that order, with the parent already in place at b + 1.
// A 3D revolution of a 16-word parent has the axis at b[17] to b[22], the angle at b[23] and key
// 41's value at b[24]: 25 words, header count 24.
Step Run::build()
{
    const int32_t np = parentWords_;
    int32_t total = 0;
    double* b = buffer_;
    if (c_.sweep) {
        const int32_t ng = otherWords_;
        total = 1 + np + ng + (axisFixed() ? 3 : 0);
        if (total > capacity_) return fail(m_azerr(1));
        std::copy(guide_, guide_ + ng, b + 1 + np);
        // The normal comes from the work plane of the window in use when the record is built.
        if (axisFixed()) {
            double plane[12];
            kv::figgen::workPlaneOf(kv::figgen::inputWindow(*source_), plane);
            copy3(plane + 9, b + 1 + np + ng);
        }
    } else {
        total = np + revolveExtra();
        if (total > capacity_) return fail(m_azerr(1));
        double* a = b + 1 + np;
        if (dims() == 3) {
            // The two end points of the axis segment without its header word.
            std::copy(axis_ + 1, axis_ + 7, a);
            a += 6;
        } else {
            // The centre: the first 2D point element of the axis input.
            int32_t at = 0;
            while (at < otherWords_ && headerCode32(axis_ + at) != 10002) at += headerCount(axis_ + at) + 1;
            // Guards against an axis input without a point element and against reading past the
            // ten words of axis_.
            if (at >= otherWords_ || at + 2 >= 10) return fail(m_azerr(2));
            a[0] = axis_[at + 1];
            a[1] = axis_[at + 2];
            a += 2;
        }
        // Key 9 is in degrees and the record in radians: 90 becomes about 1.5708.
        a[0] = apParamValuesD[9] * 3.141592653589793 / 180;
        a[1] = apParamValuesD[41];
    }
    b[0] = makeHeader(code(), total - 1);
    double* check = nullptr;
    if (m_adgwbd(kCheckWords, &check) != 0) return fail(m_azerr(10));
    previewDown();
    if (c_.sweep && SweepPickSwitch == 1) {
        // The parent as it was taken, held apart from the record in b that is passed along with
        // it.
        const std::vector<double> parentCopy(b + 1, b + 1 + np);
        kv::figgen::AlignInput in{b, np, otherWords_, parentCopy.data(), guide_, guideLast_, c_.solid, choice_,
                                  overlayAtStart_, check, kCheckWords};
        switch (kv::figgen::sweepAlign(in, source_, event_)) {
        case kv::figgen::AlignEnd::Finish: break;
        case kv::figgen::AlignEnd::Failed:
            // Code 1 in azerr is reported to the user here, so the run fails with status 0: the
            // caller gets no figure and no error, with the event set to -1.
            if (azerr == 1) {
                hooks().showError(c_.routine, 12, 1);
                *event_ = -1;
                status_ = 0;
                return Step::Fail;
            }
            return fail(2);
        case kv::figgen::AlignEnd::Restart:
            // Both inputs are forgotten and the input modes put back, so the command begins again
            // from the queue under the same program.
            parentGiven_ = otherGiven_ = false;
            parentWords_ = otherWords_ = 0;
            hooks().setButtonUpEvents(buttonUp_);
            hooks().heightMode(1, nullptr);
            hooks().rubberShape(0, nullptr);
            return Step::Fetch;
        case kv::figgen::AlignEnd::End: return Step::Normal;
        }
    }
    agSetIntOption(18, 1);
    const int32_t saved = azerr;
    int32_t w = 0;
    const int32_t st = agExpand(b, total, check, kCheckWords, &w);
    // An expansion that yields nothing counts as a failure, except for swept solids, where the
    // status alone decides.
    if (st != 0 || (w <= 0 && !(c_.sweep && c_.solid))) {
        if (azerr == 1) {
            hooks().showError(c_.routine, 12, 1);
            *event_ = -1;
            status_ = 0;
            return Step::Fail;
        }
        return fail(2);
    }
    // The trial may have left something in azerr although it succeeded, so the former value goes
    // back.
    azerr = saved;
    *words_ = total;
    return Step::Normal;
}

// Saves the state, pushes the program and loops on queued commands until a step is not Fetch. Once
// the program is pushed, each way out goes through end(), which pulls it again; the earlier
// returns call restore() alone.
int32_t Run::go()
{
    *words_ = 0;
    const int32_t keys[] = {9, 41};
    kv::figgen::GenFrame frame(c_.sweep ? nullptr : keys, c_.sweep ? 0 : 2);
    int32_t option18 = 0;
    agGetIntOption(18, &option18);
    const int32_t buttonUp = hooks().buttonUpEvents();
    buttonUp_ = buttonUp;
    overlayAtStart_ = hooks().overlayMode();
    const int32_t overlayMode = overlayAtStart_;
    kv::WorkLevel level(c_.routine);
    if (c_.sweep) {
        std::strncpy(CancelPopupName, "POPTG", sizeof CancelPopupName - 1);
        hooks().heightMode(1, nullptr);
    }
    // Undoes what the run changed, for sweeps also the popup name, guide choice, button-up events,
    // height mode, rubber shape and overlay mode.
    const auto restore = [&] {
        previewDown();
        agSetIntOption(18, option18);
        if (c_.sweep) {
            CancelPopupName[0] = '\0';
            SweepGuideChoice = -1;
            hooks().setButtonUpEvents(buttonUp);
            hooks().heightMode(1, nullptr);
            hooks().rubberShape(0, nullptr);
            hooks().setOverlayMode(overlayMode);
        }
        hooks().guideClear();
    };
    // At least one word is requested, even for a capacity of zero or less.
    if (c_.sweep && m_adgwbd(std::max(capacity_, 1), &guide_) != 0) {
        restore();
        return m_azerr(10);
    }
    // A result of 0 is not kept as an answer, so a menu or program that was not found is looked
    // for again at the next command.
    if (found_.menu == 0) found_.menu = solidHooks().menuFind(c_.menu, int32_t(std::strlen(c_.menu)));
    if (found_.program == 0) hooks().findProgram(c_.program, &found_.program);
    if (found_.program == 0 || hooks().pushProgram(found_.program) != 0) {
        // Without its own program the loop would pull the caller's.
        hooks().showError(c_.routine, 10023, 0);
        restore();
        return m_azerr(2);
    }
    // On failure a sweep redraws all its sources and a revolution the first one.
    const auto end = [&](Step step) -> int32_t {
        if (step == Step::Fail) {
            *words_ = 0;
            letGo(c_.sweep);
        }
        restore();
        hooks().pullProgram();
        if (step == Step::Fail) {
            // Set last, so that the clean-up calls before it cannot replace the status being
            // returned.
            azerr = status_;
            return status_;
        }
        return 0;
    };
    const bool twoD = dims() != 3;
    // Solids exist in 3D only, and so does a swept surface with guide choice 2; both are refused
    // with status 6 before any input is asked for.
    if (c_.solid && twoD) {
        *event_ = -1;
        return end(fail(6));
    }
    if (c_.sweep && !c_.solid && twoD && choice_ == 2) {
        *event_ = -1;
        return end(fail(6));
    }
    if (found_.menu == 0) {
        *event_ = -1;
        return end(Step::Normal);
    }
    Step step = Step::Fetch;
    while (step == Step::Fetch) {
        int32_t number = 0, count = 0;
        void* addresses[50] = {};
        int32_t kinds[56] = {};
        const int32_t s = hooks().nextCommand(&number, &count, addresses, kinds);
        last_ = s;
        // The run ends and hands 999 on to the caller, with the preview and highlight taken down.
        if (s == 1) {
            *event_ = 999;
            previewDown();
            letGo(false);
            step = Step::Normal;
            break;
        }
        // There is no command yet, so user input is awaited; its answer decides whether the loop
        // goes on.
        if (s == 3) {
            step = waitInput();
            continue;
        }
        // Simply asks the queue again; the branches below do the same after a message, since step
        // is still Fetch.
        if (s == 5) continue;
        if (s == 2 || s == 4) {
            hooks().showError(c_.routine, s == 2 ? 10018 : 10019, s);
            continue;
        }
        if (s != 0) {
            hooks().showError(c_.routine, 10018, s);
            continue;
        }
        if (count > 2) {
            hooks().showError(c_.routine, 10024, s);
            continue;
        }
        // A number that none of the branches takes, such as the switch command in a revolution,
        // gives a message and leaves step at Fetch.
        if (number == kParent)
            step = parent();
        else if (number == kOther)
            step = other();
        else if (number == kSwitch && c_.sweep)
            step = alignSwitch();
        else
            hooks().showError(c_.routine, 10025, s);
    }
    return end(step);
}

}  // namespace

int32_t aprgs(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return Run(0, source, event, buffer, capacity, words).go();
}

int32_t aprgv(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return Run(1, source, event, buffer, capacity, words).go();
}

int32_t aptgs(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return Run(2, source, event, buffer, capacity, words).go();
}

int32_t aptgv(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return Run(3, source, event, buffer, capacity, words).go();
}

namespace kv::figgen {
// Clears the stored menu ids and program indexes, so each command looks its own up again on its
// next run.
void revSweepReset()
{
    for (Found& f : gFound) f = Found{};
}
}  // namespace kv::figgen
