// The edit command B0EDIT: its command loop over the program "B0EDIT", the
// command table, the modes and the selection rules of the point input.
//
// Invariants
//  - The EditSelection holds no number twice and at most
//    kEditSelectionRoom; its count is 0 whenever the command has returned.
//  - The work state is on while the highlight or the model changes, off
//    while the command waits for the user.
//  - Every way out closes the level "B0EDIT" and pulls the program when it
//    was pushed; the program stack is as it was at entry.
#include "edit/editcmd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "edit/outlines.h"
#include "booleans/api.h"
#include "cmdlang/external.h"
#include "db/attrchange.h"
#include "db/editstate.h"
#include "edit/editdialog.h"
#include "edit/editinput.h"
#include "edit/inputhooks.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/selection.h"
#include "edit/seltable.h"
#include "edit/services.h"
#include "editcmd_internal.h"
#include "forms/opening.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/coordbar.h"
#include "input/driver.h"
#include "materials/api.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "shell/drawfiles.h"
#include "shell/envrec.h"
#include "shell/undo.h"
#include "transform/api.h"
#include "view/drawmode.h"
#include "view/resize.h"
#include "view/planecreate.h"
#include "view/scaledialog.h"
#include "view/subview.h"
#include "view/table.h"
#include "window/modal.h"

extern "C" {
// Shared with the actions, which read and rewrite it directly. The first count entries of numbers
// are valid, and their order matters: numbers[0] is the element shown in the panel in mode 0 and
// the one the single-element tools work on.
EditSelectionRecord EditSelection = {0, {}};
// Non-zero makes newSelection and changeSelection pull in the elements that b0gked finds attached
// to the picked ones; 0 takes the picked numbers as they are.
int32_t AuxSelectSwitch = 1;
}

namespace kv::edit {

namespace {

// The program number, kept between calls so that findProgram runs again only while this is 0.
int32_t gProgram = 0;

// The material, colour and texture panels.
bool materialWindow(int32_t w)
{
    return (w >= 243 && w <= 246) || (w >= 54 && w <= 56) || (w >= 286 && w <= 289) || w == 292 || w == 299;
}

// A linear search over the valid entries, so testing many numbers against a large selection costs
// the product of the two sizes.
bool selected(int32_t number)
{
    const int32_t* begin = EditSelection.numbers;
    const int32_t* end = begin + EditSelection.count;
    return std::find(begin, end, number) != end;
}

int32_t currentWindow()
{
    int32_t w = 0;
    awGetCurWin(&w);
    return w;
}

// ---- arguments of a HostCommand ----
struct Args {
    int32_t count;
    void** addresses;
    // The kind says how to read the address at the same index: 1 is a 32-bit integer, 2 a float, 3
    // a double, and a negative value is a text whose length is the value negated, so -5 means five
    // bytes.
    const int32_t* kinds;
    // A missing argument, a null address and a text all give 0, so a caller cannot tell them from
    // a real 0. Floating values are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    int32_t integer(int32_t i) const
    {
        if (i >= count || !addresses[i]) return 0;
        switch (kinds[i]) {
        case 1: return *static_cast<const int32_t*>(addresses[i]);
        case 2: return static_cast<int32_t>(*static_cast<const float*>(addresses[i]));
        case 3: return static_cast<int32_t>(*static_cast<const double*>(addresses[i]));
        default: return 0;
        }
    }
    // A text argument: its bytes and length (0 when not a text).
    const char* text(int32_t i, int32_t* length) const
    {
        *length = 0;
        // The text goes on together with its length; nothing here looks for a terminating zero,
        // and callers must use the length to tell an absent text from a present one.
        if (i >= count || kinds[i] >= 0 || !addresses[i]) return "";
        *length = -kinds[i];
        return static_cast<const char*>(addresses[i]);
    }
};

// Gives 0 when the argument is no text or the lookup sets no number; the menu commands take 0 as
// nothing to do and stay in the loop.
int32_t menuId(const Args& a, int32_t i)
{
    int32_t length = 0;
    const char* name = a.text(i, &length);
    int32_t id = 0;
    if (length > 0) bnFindCommand(name, length, &id);
    return id;
}

// The first item of the menu bound to the text argument i, 0 none.
int32_t firstItem(int32_t menu, const Args& a, int32_t i)
{
    int32_t length = 0;
    const char* name = a.text(i, &length);
    if (menu == 0 || length <= 0) return 0;
    // Four places are enough because the first match alone is used; further matches are ignored.
    int32_t ids[4] = {}, n = 0, more = 0;
    bnFindItemsByName(menu, name, length, ids, 4, &n, &more);
    return n > 0 ? ids[0] : 0;
}

// Must run again whenever numbers[0] changes or the selection becomes empty, or the panel would go
// on showing the former element. Input option 2 follows it: 1 with a selection, 0 without. Modes
// other than 0 leave both untouched.
void showFirstInPanel(EditCommand& c)
{
    const EditServices& s = b0EditServices();
    if (c.mode != 0) return;
    if (EditSelection.count > 0) {
        s.B0ZHPZ(2, EditSelection.numbers[0]);
        aqSetInputOption(2, 1);
    } else {
        s.B0ZHPZ(1, 0);
        aqSetInputOption(2, 0);
    }
}

// Can be called at any time and more than once, because each part is tested and then reset. The
// coordinate bar comes back only if openPanel was what hid it, so a bar the user had closed stays
// closed.
void closePanel(EditCommand& c)
{
    if (c.keyinBarHidden) {
        aqCoordToolbar();
        c.keyinBarHidden = false;
    }
    if (c.panel != 0) {
        bxCloseWindow(c.panel);
        c.panel = 0;
    }
    c.copies = 1;
}

// The value panel of the sub-mode in modes 1 and 2, with zero parameters.
void openPanel(EditCommand& c)
{
    if (c.mode != 1 && c.mode != 2) return;
    std::fill(std::begin(c.parameters), std::end(c.parameters), 0.0);
    const int32_t kind = c.subMode;
    // Kind 4 is the exception to the zero start: its first two values begin at 1 and 100.
    if (kind == 4) {
        c.parameters[0] = 1.0;
        c.parameters[1] = 100.0;
    }
    if (kind == 0 && c.mode == 1) return;  // the reference points have no panel
    if (b0EditPanelOpen(kind, c.mode, c.parameters) == 0) {
        // Set only when the panel really opened. While it stays 0, editCopy does not ask the panel
        // for a number of copies and makes one. Sub-modes without a case of their own take the
        // last number: mode 1 with sub-mode 4 gives 235, mode 2 with sub-mode 4 gives 238.
        c.panel = c.mode == 1 ? (kind == 1   ? 233
                                 : kind == 2 ? 234
                                             : 235)
                              : (kind == 1   ? 236
                                 : kind == 2 ? 237
                                 : kind == 4 ? 238
                                             : 239);
    }
    // Kind 0 gets here in mode 2 only, since mode 1 has returned above. The bar is hidden only
    // when it is open, and the flag tells closePanel to bring it back.
    if (kind == 1 || kind == 0) {
        int32_t state = 0;
        bxWindowOpenState(aqCoordToolbarWindow(), &state);
        if (state > 0) {
            aqCoordToolbarHide();
            c.keyinBarHidden = true;
        }
    }
}

// True for sub-mode 2 of modes 1 and 2 and for sub-mode 0 of mode 2. pointStep sets the handle up
// under the same condition, so the two tests must be changed together.
bool usesHandle(int32_t mode, int32_t sub) { return ((mode == 1 || mode == 2) && sub == 2) || (mode == 2 && sub == 0); }

void saveLast() { b0SaveLastSelection(EditSelection.numbers, EditSelection.count); }

// Appends to out the attached elements of numbers that are shown in the
// window and not yet selected; their count.
int32_t attachedOf(EditCommand& c, const int32_t* numbers, int32_t n, int32_t* out, int32_t room)
{
    // The result of b0gked is read as the given numbers first and the attached ones after them:
    // with n 2 and got 5, the attached part starts at pick[2] and holds 3. The pick buffer is
    // overwritten, so neither numbers nor out may lie in it. A failure gives -1, which the caller
    // must keep apart from 0 found.
    int32_t got = 0;
    if (b0gked(1, numbers, n, c.pick, kEditSelectionRoom, &got) != 0) return -1;
    int32_t* attached = c.pick + std::min(n, got);
    int32_t k = std::max(0, got - n);
    // A negative window number stands for the view with that number negated. The filter applies to
    // picks made in a view and shortens k in place.
    if (*c.window < 0) b0AuxFilter(-*c.window, attached, k, &k);
    int32_t added = 0;
    for (int32_t i = 0; i < k && added < room; ++i) {
        const int32_t v = attached[i];
        if (v <= 0 || selected(v) || std::find(out, out + added, v) != out + added) continue;
        out[added++] = v;
    }
    return added;
}

// Declared ahead because switchMode runs it for the tool modes, while it calls switchMode itself
// after a cut or paste.
Next modeInteraction(EditCommand& c);

}  // namespace

// ---- shared with the actions ----

void workState()
{
    // These three settings are undone by idleState in the opposite order. The pair does not count
    // its calls, so one idleState ends the work state however often it was entered.
    mySetCursorShape(1);
    awSetDrawModeCur(1);
    aosdmd(1);
}

void idleState()
{
    awSetDrawModeCur(0);
    aosdmd(0);
    mySetCursorShape(0);
}

void reportEdit(int32_t number, int32_t value) { commandHooks().showError("B0EDIT", number, value); }

// Leaves the work state on. A caller that goes on to wait for the user must call idleState first,
// as cmdUndo and the loops below do.
void dropSelection(EditCommand& c)
{
    workState();
    b0SelClear();
    EditSelection.count = 0;
    if (c.mode == 0) {
        b0EditServices().B0ZHPZ(1, 0);
        aqSetInputOption(2, 0);
    }
}

namespace {

// ---- the command table ----
using CommandFn = Next (*)(EditCommand& c, const Args& a);

Next cmdUndo(EditCommand& c, const Args&)
{
    // The selection goes first because the step taken back may remove elements it names, and their
    // numbers would then stay selected and highlighted.
    dropSelection(c);
    undo_back(1);
    idleState();
    return Next::Loop;
}
Next cmdRedo(EditCommand& c, const Args&)
{
    dropSelection(c);
    undo_forward(1);
    idleState();
    return Next::Loop;
}
Next cmdRelease(EditCommand&, const Args& a)
{
    int32_t length = 0;
    const char* name = a.text(1, &length);
    const int32_t menu = menuId(a, 0);
    // Without a menu, without a name, or with a name of 1024 bytes or more, the command does
    // nothing and the loop goes on.
    if (menu != 0 && length > 0 && length < 1024) bnReleaseByNameEx(menu, name, length);
    return Next::Loop;
}
Next cmdAttach(EditCommand&, const Args& a)
{
    const int32_t menu = menuId(a, 0);
    if (const int32_t item = firstItem(menu, a, 1); item != 0) bnAttachTree(menu, item);
    return Next::Loop;
}
Next cmdPaintState(EditCommand&, const Args& a)
{
    const int32_t menu = menuId(a, 0);
    if (const int32_t item = firstItem(menu, a, 1); item != 0) bnPaintItemState(menu, item);
    return Next::Loop;
}
Next cmdCloseMenu(EditCommand&, const Args& a)
{
    if (const int32_t menu = menuId(a, 0); menu != 0) artgid(menu);
    return Next::Loop;
}
Next cmdPaint(EditCommand&, const Args& a)
{
    const int32_t menu = menuId(a, 0);
    if (const int32_t item = firstItem(menu, a, 1); item != 0) bnPaintItem(menu, item);
    return Next::Loop;
}
Next cmdDetails(EditCommand& c, const Args&)
{
    // The command keeps the list's window number while it is open.
    if (c7sseltbl(EditSelection.numbers, EditSelection.count) == 0 && c7SelListOpen(0) == 0)
        c.listWindow = kSelListWindow;
    return Next::Loop;
}
Next cmdDeselect(EditCommand& c, const Args&)
{
    // The first call empties the selection; a call with nothing selected ends the edit command.
    if (EditSelection.count == 0) return Next::End;
    dropSelection(c);
    return Next::Loop;
}
// Keeps its number known to the table; a number that is not found ends the command with error
// 10025.
Next cmdNothing(EditCommand&, const Args&) { return Next::Loop; }
Next cmdApertures(EditCommand& c, const Args&)
{
    awsper(c.window, c.event);
    return Next::Loop;
}
Next cmdPlaneCreate(EditCommand& c, const Args&)
{
    bwtcre(c.window, c.event);
    return Next::Loop;
}
Next cmdAuxWindow(EditCommand& c, const Args&)
{
    b0AuxSelWindow(c.window, c.event);
    return Next::Loop;
}
Next cmdLayerJump(EditCommand&, const Args&)
{
    b0LayerJumpToSel();
    return Next::Loop;
}
Next cmdReverse(EditCommand& c, const Args&)
{
    // editReverseFaces reads numbers[0] without testing the count, so this check is its
    // precondition. Any count other than one ends the command.
    if (EditSelection.count != 1) return Next::End;
    editReverseFaces(c);
    return Next::Loop;
}
Next cmdHide(EditCommand& c, const Args&)
{
    if (EditSelection.count == 0) return Next::End;
    editHideLayers(c, currentWindow());
    return Next::Loop;
}
Next cmdShow(EditCommand&, const Args&)
{
    editShowLayers(currentWindow());
    return Next::Loop;
}
Next cmdPendingShow(EditCommand&, const Args&)
{
    b0PendingShowApply();
    return Next::Loop;
}
Next cmdMakePart(EditCommand& c, const Args&)
{
    editMakePart(c);
    return Next::Loop;
}
Next cmdTask(EditCommand& c, const Args&)
{
    editTaskProperties(c);
    return Next::Loop;
}

struct CommandEntry {
    int32_t number;
    CommandFn run;
};

// Numbered commands of the program "B0EDIT"; other subsystems' sub-commands
// (808 the apertures, 809 the work-plane creation) take their places here.
constexpr CommandEntry kCommands[] = {
    {1, cmdUndo},          {2, cmdRedo},          {801, cmdRelease},   {802, cmdAttach},   {803, cmdPaintState},
    {804, cmdCloseMenu},   {805, cmdPaint},       {806, cmdDetails},   {807, cmdDeselect}, {808, cmdApertures},
    {809, cmdPlaneCreate}, {810, cmdAuxWindow},   {811, cmdLayerJump}, {812, cmdReverse},  {813, cmdHide},
    {814, cmdShow},        {815, cmdPendingShow}, {816, cmdNothing},   {817, cmdMakePart}, {818, cmdTask},
};

// A null result makes B0EDIT report 10025 and stop. Negative numbers and 999 are dealt with before
// the lookup and need no entry here.
CommandFn findCommand(int32_t number)
{
    for (const CommandEntry& e : kCommands)
        if (e.number == number) return e.run;
    return nullptr;
}

// Command 999: the mode switch.
Next switchMode(EditCommand& c, int32_t mode, int32_t sub)
{
    const EditServices& s = b0EditServices();
    // Both tests need the old mode, so they come before c.mode is set. Leaving mode 0 takes the
    // selected element out of the panel, and coming back to it shows the first one again.
    if (c.mode == 0 && mode != 0 && EditSelection.count > 0) {
        s.B0ZHPZ(1, 0);
        aqSetInputOption(2, 0);
    }
    if (c.mode != 0 && mode == 0 && EditSelection.count > 0) {
        s.B0ZHPZ(2, EditSelection.numbers[0]);
        aqSetInputOption(2, 1);
    }
    // The old panel has to be closed before openPanel stores a new number in c.panel, or the first
    // window would no longer be known to closePanel.
    closePanel(c);
    if (!usesHandle(mode, sub)) b0AxisHandleClear();
    c.mode = mode;
    c.subMode = sub;
    if (mode == 1 || mode == 2) {
        openPanel(c);
        return Next::Loop;
    }
    if (mode == 3) {
        editDelete(c);
        return Next::Loop;
    }
    // Returns without waiting, so the command loop runs the interaction on its next turn. This
    // also keeps the switch to mode 0 after a cut or paste from starting a second interaction
    // inside the one still running.
    if (mode == 13 || mode == 0) return Next::Loop;
    if (mode >= 11 && mode <= 28) return modeInteraction(c);
    return Next::Loop;
}

// ---- interaction of modes 0-3 ----

Next afterNoResult(EditCommand& c)
{
    const int32_t e = *c.event;
    const int32_t w = *c.window;
    // Forgets the source of the last move or copy. Otherwise a value entered later in the panel
    // would undo that step and repeat it from the old place.
    c.lastCount = 0;
    if (e == 999) return Next::Loop;
    // Event 33 and key 27 work in two stages: the first time they drop the selection, and with
    // nothing selected they end the command.
    if (e == 33 || (e == 30 && inputHooks().eventKey() == 27)) {
        if (EditSelection.count == 0) return Next::End;
        dropSelection(c);
        return Next::Again;
    }
    if (w > 0 && materialWindow(w)) {
        const Next n = editMaterial(c);
        return n;
    }
    // The material windows are handled above; another window with a positive number ends the
    // command, except for events 10 and -1, which just continue the input.
    if (w > 0 && e != 10 && e != -1) return Next::End;
    if (e == 10) return Next::Again;
    if (e == 7) {
        // In mode 0 with nothing selected, event 7 in a view is used for the sub-view under the
        // point and never reaches the layer jump, even when no sub-view is found there.
        if (c.mode == 0 && EditSelection.count == 0 && w < 0) {
            int32_t views[8] = {}, n = 0, cursor = 0;
            awSubViewsAtPoint(-w, c.point, views, 8, &n, &cursor);
            if (n > 0 && awsdchk(views[0]) == 0) awBeginSubViewResize(views[0]);
            return Next::Again;
        }
        if (b0LayerJumpToSel() == 0 && b1BeepSwitch() != 0) commandHooks().beep(440, 70);
        return Next::Again;
    }
    if (e == 3 || e == 9) {
        if (b0EditPopup(c.mode) != 0 && EditSelection.count > 0) dropSelection(c);
        return Next::Again;
    }
    return Next::Again;
}

// Result 1: a new selection of n numbers in the result buffer.
Next newSelection(EditCommand& c, int32_t n, bool clear)
{
    // Only the case of nothing before and nothing now is skipped. With a selection present, n 0
    // goes on and empties it, which is how a pick on nothing deselects.
    if (EditSelection.count == 0 && n == 0) return Next::Again;
    int32_t count = std::min(n, static_cast<int32_t>(kEditSelectionRoom));
    if (AuxSelectSwitch == 0) {
        std::copy(c.result, c.result + count, EditSelection.numbers);
    } else {
        int32_t got = 0;
        if (const int32_t r = b0gked(1, c.result, count, c.pick, kEditSelectionRoom, &got); r != 0) {
            azerr = r;
            return Next::End;
        }
        int32_t k = std::max(0, got - count);
        if (*c.window < 0) b0AuxFilter(-*c.window, c.pick + count, k, &k);
        // Compacts the buffer in place and drops numbers that are not positive or came before: 12,
        // 15, 12, 18 becomes 12, 15, 18. Writing never overtakes reading, as out is at most i. The
        // order stays, so picked elements precede attached ones and numbers[0] is still the first
        // pick.
        int32_t out = 0;
        for (int32_t i = 0; i < count + k; ++i) {
            const int32_t v = c.pick[i];
            if (v > 0 && std::find(c.pick, c.pick + i, v) == c.pick + i) c.pick[out++] = v;
        }
        count = std::min(out, static_cast<int32_t>(kEditSelectionRoom));
        std::copy(c.pick, c.pick + count, EditSelection.numbers);
    }
    EditSelection.count = count;
    // Mode 3 deletes as soon as something is picked, before anything is highlighted. The count is
    // set above because editDelete works on EditSelection.
    if (c.mode == 3) {
        editDelete(c);
        return Next::Again;
    }
    workState();
    if (clear) b0SelClear();
    b0SelAddKeys(EditSelection.numbers, EditSelection.count);
    showFirstInPanel(c);
    if (EditSelection.count > 0 && (c.inputKind == 2 || (c.inputKind == 0 && c.mode == 2)))
        b0AxisHandleSetup(*c.window < 0 ? -*c.window : currentWindow(), EditSelection.numbers, EditSelection.count);
    saveLast();
    return Next::Again;
}

// Result 2: the add gesture.
Next changeSelection(EditCommand& c, int32_t n)
{
    // With nothing selected this is a plain new selection; clear is false because there is no
    // highlight to take away.
    if (EditSelection.count == 0) return newSelection(c, n, false);
    const int32_t start = EditSelection.count;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = c.result[i];
        int32_t* end = EditSelection.numbers + EditSelection.count;
        int32_t* at = std::find(EditSelection.numbers, end, v);
        // A single number that is already selected is taken out; in a result of several it is
        // passed over. From 12, 15, 18 the result 15 leaves 12, 18, while the result 15, 20 gives
        // 12, 15, 18, 20.
        if (at != end) {
            if (n != 1) continue;
            workState();
            b0SelRemove(v);
            const bool wasFirst = at == EditSelection.numbers;
            // Shifts the rest down instead of moving the last entry into the gap, so the order
            // holds and the new numbers[0] is the next oldest element.
            std::copy(at + 1, end, at);
            --EditSelection.count;
            if (wasFirst) showFirstInPanel(c);
            saveLast();
            return Next::Again;
        }
        if (EditSelection.count < kEditSelectionRoom) EditSelection.numbers[EditSelection.count++] = v;
    }
    if (AuxSelectSwitch != 0 && EditSelection.count > start) {
        // What is still free after the picked numbers were added; it limits attachedOf, so the
        // copy below cannot run past the end of the selection.
        const int32_t room = kEditSelectionRoom - EditSelection.count;
        int32_t* extra = c.extra;
        const int32_t k = attachedOf(c, EditSelection.numbers + start, EditSelection.count - start, extra, room);
        if (k < 0) return Next::End;
        std::copy(extra, extra + k, EditSelection.numbers + EditSelection.count);
        EditSelection.count += k;
    }
    if (c.mode == 3) {
        editDelete(c);
        return Next::Again;
    }
    workState();
    // Entries before start are highlighted already, so just the picked and attached ones added
    // here are passed on.
    b0SelAddKeys(EditSelection.numbers + start, EditSelection.count - start);
    saveLast();
    return Next::Again;
}

// The material panels edit the selection's attributes while there is one:
// the first selected figure's records in set 2, else the input attributes.
void syncPanels(EditCommand& c)
{
    const bool any = EditSelection.count > 0;
    // Acts when the selection turns from empty to non-empty or back, not when one element replaces
    // another. finish calls it after setting the count to 0, which returns the panels to the input
    // attributes.
    if (any == c.panelsOnSelection) return;
    c.panelsOnSelection = any;
    if (any) {
        std::vector<double> attrs(400);
        int32_t n = 0;
        // A figure whose attributes cannot be read counts as having none, and the error status is
        // put back so that the failure does not show up as an error of the command.
        const int32_t saved = azerr;
        if (A7Z2CHG(EditSelection.numbers[0], attrs.data(), 400, &n) != 0) n = 0;
        azerr = saved;
        kv::materials::api().bcSetTexName2(reinterpret_cast<const int32_t*>(attrs.data()), n);
        return;
    }
    kv::materials::api().bcSetPanelMode(1);
    kv::materials::api().bcRefreshPanels();
}

// One wait for the user and the handling of its result. The result code of editInput chooses the
// way: 0 is no result, 1 a new selection, 2 a changed one, 3 closes the panel, and -1, -2 and -3
// move, copy and delete.
Next pointStep(EditCommand& c)
{
    syncPanels(c);
    const CommandHooks& h = commandHooks();
    b1AutoBackup();
    idleState();
    int32_t kind = c.mode == 0 ? 1 : (c.mode == 1 || c.mode == 2) ? c.subMode : 1;
    if (c.mode == 0 && EditSelection.count == 0) kv::materials::api().bcMaterialTarget(0);
    const int32_t room = SelectionList.capacity;
    // Falls as the selection fills the list's capacity. With a capacity of 1000, up to 500
    // elements give 1, 501 to 1000 give 0, and more give -1.
    const int32_t hint = EditSelection.count > room ? -1 : EditSelection.count > room / 2 ? 0 : 1;
    if ((kind == 0 && c.mode == 2) || kind == 2) {
        // The handle is set up only while none exists, so a handle already in place is not rebuilt
        // at every turn.
        if (EditSelection.count > 0 && EditInputState.handleIds[0] == 0)
            b0AxisHandleSetup(currentWindow(), EditSelection.numbers, EditSelection.count);
        else if (EditSelection.count == 0) b0AxisHandleClear();
    }
    int32_t n = 0;
    c.inputKind = kind;
    int32_t r = h.editInput(kind, c.mode, hint, c.window, c.event, c.point, c.parameters, EditSelection.numbers,
                            EditSelection.count, c.result, kEditSelectionRoom, &n);
    n = std::clamp(n, 0, static_cast<int32_t>(kEditSelectionRoom));
    // editMove passes kind 0 parameters on as a type 2 matrix. Up to stage 1 the kind therefore
    // becomes 1, and the same parameters go through as type 1 with the kind 1 no-change test.
    if (kind == 0 && c.mode == 1 && EditInputState.refStage <= 1 && (r == -1 || r == -2)) kind = 1;
    c.inputKind = kind;

    // Events in the list's own window are used up here. An event anywhere else closes the list
    // first and is then handled as usual.
    if (c.listWindow != 0) {
        if (*c.window == c.listWindow) {
            // With marking off the list only opens and closes kinds: no ids come back.
            int32_t ids = 0;
            if (c7SelListEvent(*c.window, *c.event, nullptr, 0, &ids) == 2) {
                c7SelListClose();
                c.listWindow = 0;
            }
            return Next::Again;
        }
        c7SelListClose();
        c.listWindow = 0;
    }
    if (c.mode == 0 && EditSelection.count == 0) kv::materials::api().bcMaterialTarget(1);
    bool memoShown = false;
    if (c.mode == 0 && r == 1 && n <= 1) {
        // In mode 0 b0mci gets the first chance at an empty or single pick. When it returns 0 the
        // pick is used up: n becomes 0, and an existing selection is then emptied by newSelection.
        if (b0mci(c.window, c.event, c.point, n == 1 ? c.result[0] : 0) == 0) {
            memoShown = true;
            n = 0;
            if (EditSelection.count == 0) return Next::Again;
        }
    }
    if (r == 0) {
        if (c.mode == 0 && *c.window > 0 && b0mci(c.window, c.event, c.point, 0) == 0) return Next::Again;
        b0MemoWinCloseAll();
        return afterNoResult(c);
    }
    if (!memoShown) b0MemoWinCloseAll();
    if (r > 10) return Next::Again;
    Next next = Next::Again;
    switch (r) {
    case 1: next = newSelection(c, n, true); break;
    case 2: next = changeSelection(c, n); break;
    case 3: closePanel(c); break;
    case -1:
    case -2:
    case -3: {
        // A positive window means the values came from the panel. The action then undoes its last
        // step and starts again from the old place: a move by 10 changed to 12 ends 12 away from
        // the start, not 22.
        const bool fromPanel = *c.window > 0;
        if (c.mode == 0) {
            c.lastCount = 0;
            if (r == -1) editMove(c, kind, false);
            else if (r == -2) editCopy(c, kind, false);
            else editDelete(c);
        } else if (c.mode == 1 && r != -3) {
            editMove(c, kind, fromPanel);
        } else if (c.mode == 2 && r != -3) {
            editCopy(c, kind, fromPanel);
        }
        break;
    }
    default: break;
    }
    // Reported after the selection has been changed and highlighted. The idle state comes first
    // because the selection functions leave the work state on.
    if ((r == 1 || r == 2) && EditSelection.count >= kEditSelectionRoom) {
        idleState();
        reportEdit(4004, 1);
    }
    return next;
}

// ---- the loops of the sub-command modes ----

Next transformEditorLoop(EditCommand& c)
{
    for (;;) {
        idleState();
        int32_t number = 0;
        // The editor takes one figure, so a larger selection is cut down to its first element;
        // number stays 0 when nothing is selected.
        if (EditSelection.count > 0) {
            b0SelClear();
            EditSelection.count = 1;
            number = EditSelection.numbers[0];
            saveLast();
            workState();
        }
        aosdmd(0);
        int32_t edited = 0;
        kv::transform::api().bqedit(number, c.window, c.event, c.point, &edited);
        idleState();
        // A positive number replaces the selection. Without one the selection is emptied, except
        // on event 999, where it is kept and highlighted again for the next command.
        if (edited > 0) {
            EditSelection.numbers[0] = edited;
            EditSelection.count = 1;
        } else if (*c.event != 999) {
            EditSelection.count = 0;
        }
        if (*c.event == 999) {
            workState();
            b0SelAddKeys(EditSelection.numbers, EditSelection.count);
            return Next::Loop;
        }
        if (*c.window < 0 || *c.event == -1) {
            if (*c.event == 3) {
                if (EditSelection.count == 0) return Next::End;
                dropSelection(c);
            }
            continue;
        }
        return Next::End;
    }
}

Next setOperationLoop(EditCommand& c)
{
    const CommandHooks& h = commandHooks();
    for (;;) {
        idleState();
        // Two or more elements selected beforehand go straight to the operation; otherwise picks
        // are added until there are two.
        const bool hadTwo = EditSelection.count >= 2;
        if (!hadTwo) {
            h.guideSet(400);
            int32_t n = 0;
            const int32_t st = h.pickLoop(c.window, c.event, c.pick, kEditSelectionRoom, &n);
            h.guideClear();
            if (st != 0 || *c.event == 999) return Next::Loop;
            if (*c.event == 7) continue;
            if (*c.event == 3) {
                if (EditSelection.count == 0) return Next::End;
                dropSelection(c);
                continue;
            }
            workState();
            for (int32_t i = 0; i < n && EditSelection.count < kEditSelectionRoom; ++i) {
                if (selected(c.pick[i])) continue;
                EditSelection.numbers[EditSelection.count++] = c.pick[i];
                b0SelAddKeys(&c.pick[i], 1);
            }
            saveLast();
            if (EditSelection.count < 2) continue;
        }
        // Compared after the operation: an unchanged number means that no undo step was made, and
        // the result is dropped. undo_begin_same is therefore reached only when the operation has
        // made a step.
        const int32_t step = undo_step_number();
        b0SelClear();
        // The mode runs in the view window the figures were picked in.
        kv::booleans::api().avSetModeWindow(*c.window < 0 ? -*c.window : 0);
        int32_t n = 0, m = 0;
        const int32_t st = kv::booleans::api().avzwa0(EditSelection.numbers, EditSelection.count, c.result,
                                                      kEditSelectionRoom, &n, c.pick, &m, c.window, c.event);
        workState();
        if (st != 0) {
            dropSelection(c);
            continue;
        }
        if (*c.event == 999) {
            b0SelAddKeys(EditSelection.numbers, EditSelection.count);
            return Next::Loop;
        }
        if (*c.event == 7 || *c.event == 3 || n <= 0 || undo_step_number() == step) {
            dropSelection(c);
            continue;
        }
        undo_begin_same();
        if (m > 0) {
            for (int32_t i = 0; i < EditSelection.count; ++i)
                if (std::find(c.pick, c.pick + m, EditSelection.numbers[i]) == c.pick + m)
                    b0SelRemove(EditSelection.numbers[i]);
        }
        b0SelDrop();
        // The deletion notice comes before the creation notice and a failure of the first skips
        // the second. Either failure aborts the step and drops the selection.
        int32_t r = m > 0 ? B0CEE2(c.pick, m) : 0;
        if (r == 0) r = B0CEE1(c.result, n);
        if (r != 0) {
            undo_abort();
            dropSelection(c);
            continue;
        }
        undo_end_merge();
        EditSelection.count = 0;
        b0LayerCellsRefresh();
    }
}

// Modes 14, 15, 19, 20, 27, 28: routines working on the selection.
Next selectionToolLoop(EditCommand& c)
{
    const EditServices& s = b0EditServices();
    for (;;) {
        idleState();
        // The tools get the selection's own array and count and change them directly, which is why
        // the count is clamped after the call and before anything else uses it.
        int32_t* nums = EditSelection.numbers;
        int32_t* n = &EditSelection.count;
        const int32_t room = kEditSelectionRoom;
        int32_t st = 1;
        switch (c.mode) {
        case 14: st = s.B0TRM(1, c.window, nums, room, n, c.event); break;
        case 15: st = s.b0cut(c.window, nums, room, n, c.event); break;
        case 19: st = s.B0LNK(c.window, nums, room, n, c.event); break;
        case 20: st = s.b0bcut(c.window, nums, room, n, c.event); break;
        case 27: st = kv::booleans::api().AV1CUT(c.window, c.event, nums, room, n); break;
        default: st = c7EditDialog(c.window, c.event, nums, room, n); break;
        }
        EditSelection.count = std::clamp(EditSelection.count, 0, static_cast<int32_t>(kEditSelectionRoom));
        if (st != 0 || *c.event == 999) return Next::Loop;
        // Modes 27 and 28 do not take this shortcut: on event 7 they go on to save the selection
        // before the next round.
        if (*c.event == 7 && c.mode != 27 && c.mode != 28) continue;
        if (*c.event == 3) {
            if (EditSelection.count == 0) return Next::End;
            dropSelection(c);
            continue;
        }
        saveLast();
    }
}

// Modes 21-26: routines that pick for themselves.
Next pickingToolLoop(EditCommand& c)
{
    const EditServices& s = b0EditServices();
    if (c.mode == 26) {
        // The first number has to be read before dropSelection sets the count to 0. Mode 26 runs
        // its tool once and does not loop.
        const int32_t first = EditSelection.count > 0 ? EditSelection.numbers[0] : 0;
        dropSelection(c);
        idleState();
        const int32_t st = s.b0TPlanEdit(first, c.window, c.event);
        c.toolReturned = st != 0 || *c.event == 999;
        return c.toolReturned ? Next::Loop : Next::End;
    }
    for (;;) {
        if (EditSelection.count > 0) dropSelection(c);
        idleState();
        int32_t st = 1;
        switch (c.mode) {
        case 21: st = s.B0MMEN(c.window, c.event); break;
        case 22: st = s.B0CNER(c.window, c.event); break;
        case 23: st = s.B0MENKEI(c.window, c.event); break;
        case 24: st = s.B0MENORI(c.window, c.event); break;
        default: {
            int32_t none = 0;
            st = s.B0TRM(2, c.window, c.pick, kEditSelectionRoom, &none, c.event);
            break;
        }
        }
        // Tells the command loop that a tool has just come back. If no command is waiting there,
        // the edit command ends instead of starting the tool again; a waiting command clears the
        // flag and runs. Modes 21 and 22 are left out on failure and end directly below.
        c.toolReturned = *c.event == 999 || (st != 0 && c.mode >= 23);
        if (c.toolReturned) return Next::Loop;
        if (*c.event == 3) return Next::End;
        // A tool that fails may not have waited: running it again could spin.
        if (st != 0) return Next::End;
    }
}

Next modeInteraction(EditCommand& c)
{
    // Again stays in this loop, Loop goes back to B0EDIT for the next command, and End finishes,
    // so a caller never receives Again.
    for (;;) {
        Next n = Next::Loop;
        switch (c.mode) {
        case 11: n = transformEditorLoop(c); break;
        case 12: n = setOperationLoop(c); break;
        case 13: {
            // Waits for one event instead of turning straight round.
            idleState();
            const int32_t st = commandHooks().aqPoint(c.window, c.event, c.point);
            n = st == 0 && *c.event == 999 ? Next::Loop : Next::End;
            break;
        }
        case 14:
        case 15:
        case 19:
        case 20:
        case 27:
        case 28: n = selectionToolLoop(c); break;
        case 16:
        case 17:
        case 18: {
            const int32_t action = c.mode;
            n = action == 18 ? editPaste(c) : editCut(c, action == 16);
            // One action each: when the tool bar's 選択 was already active its
            // activation switches nothing, and the mode handed back would act
            // again at every turn of the command loop.
            if (n == Next::Loop && c.mode == action) n = switchMode(c, 0, 0);
            break;
        }
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26: n = pickingToolLoop(c); break;
        default: n = pointStep(c); break;
        }
        if (n != Next::Again) return n;
    }
}

// The ending, on every way out once the level is open.
void finish(EditCommand& c, bool normal, bool pushed)
{
    const EditServices& s = b0EditServices();
    if (normal && c.mode == 0) b0MemoWinCloseAll();
    c.materialChanged = false;
    b0AxisHandleClear();
    if (c.listWindow != 0) {
        c7SelListClose();
        c.listWindow = 0;
    }
    closePanel(c);
    workState();
    b0SelClear();
    // Has to be 0 before syncPanels runs below, since the panels leave the selection's attributes
    // only when it is empty.
    EditSelection.count = 0;
    if (c.mode == 0) s.B0ZHPZ(1, 0);
    idleState();
    // Restored late because the selection handling during the command sets this option to 0 or 1.
    aqSetInputOption(2, c.savedOption2);
    syncPanels(c);
    kv::materials::api().bcMaterialTarget(c.savedTarget);
    // False when the program was not found or could not be pushed; pulling then would take another
    // program off the stack.
    if (pushed)
        if (const int32_t r = commandHooks().pullProgram(); r != 0) reportEdit(10023, r);
}

}  // namespace

void resetEditCommands()
{
    gProgram = 0;
    EditSelection.count = 0;
    AuxSelectSwitch = 1;
}

}  // namespace kv::edit

// The selection may already be filled at entry, and mode 0 sets input option 2 accordingly.
// Returns 0 on a normal end, 9999 when a buffer cannot be had or a command carries more than 20
// arguments, and otherwise 200 or 200 plus the failing status.
extern "C" int32_t B0EDIT(int32_t mode, int32_t subMode, int32_t* window, int32_t* event)
{
    using namespace kv::edit;
    const CommandHooks& h = commandHooks();
    EditCommand c;
    c.mode = mode;
    c.subMode = subMode;
    c.window = window;
    c.event = event;
    double eps = 0;
    m_a6z7eg(&eps);
    c.tol2 = eps * eps;
    // Both settings are read before anything below changes them, so that finish can put them back.
    c.savedOption2 = aqGetInputOption(2);
    c.savedTarget = kv::materials::api().bcMaterialTarget(-1);
    bnFindCommand("TOOLBAR", 7, &c.toolbar);

    kv::WorkLevel level("B0EDIT");
    if (m_adgwbi(kEditSelectionRoom, &c.pick) != 0 || m_adgwbi(kEditSelectionRoom, &c.result) != 0 ||
        m_adgwbi(kEditSelectionRoom, &c.last) != 0 || m_adgwbi(kEditSelectionRoom, &c.extra) != 0) {
        reportEdit(10024, 0);
        h.fatalStop("B0EDIT", 999);
        return 9999;
    }
    if (gProgram == 0) h.findProgram("B0EDIT", &gProgram);
    if (gProgram == 0) {
        reportEdit(10018, 0);
        finish(c, false, false);
        return azerr = 200;
    }
    if (const int32_t r = h.pushProgram(gProgram); r != 0) {
        reportEdit(10023, r);
        finish(c, false, false);
        return azerr = 200 + r;
    }

    Next next = Next::Loop;
    if (mode == 1 || mode == 2) {
        openPanel(c);
    } else if (mode >= 11 && mode <= 28) {
        next = modeInteraction(c);
    } else if (mode == 0) {
        aqSetInputOption(2, EditSelection.count > 0 ? 1 : 0);
    }
    int32_t result = 0;
    while (next != Next::End) {
        // editMaterial drops the highlight at the first change and leaves it off for the changes
        // that follow. It is put back here, once the interaction has returned to the command loop.
        if (c.materialChanged) {
            workState();
            b0SelAddKeys(EditSelection.numbers, EditSelection.count);
            c.materialChanged = false;
        }
        int32_t number = 0, count = 0, kinds[64] = {};
        void* addresses[64] = {};
        const int32_t status = h.nextCommand(&number, &count, addresses, kinds);
        if (count > 20) {
            // A typed line can carry them: report and end, the process goes on.
            reportEdit(10024, count);
            result = 9999;
            break;
        }
        if (status == 1) break;
        if (status == 5) continue;
        // Status 3 runs the interaction of the current mode. Status 1 is the normal end, 5 asks
        // again, and other non-zero values are errors: status 4 reports 10019 and gives result
        // 204.
        if (status == 3) {
            if (c.toolReturned) break;
            next = modeInteraction(c);
            continue;
        }
        c.toolReturned = false;
        if (status != 0) {
            reportEdit(status == 2 ? 10018 : status == 4 ? 10019 : 10025, status);
            result = status + 200;
            break;
        }
        const Args a{count, addresses, kinds};
        if (number < 0) {
            ccFunc(number, count, addresses, kinds);
            continue;
        }
        if (number == 999) {
            // Needs exactly two arguments, the mode and the sub-mode; with any other count the
            // command is passed over and the mode stays.
            if (count == 2) next = switchMode(c, a.integer(0), a.integer(1));
            continue;
        }
        const CommandFn run = findCommand(number);
        if (!run) {
            reportEdit(10025, number);
            result = 200;
            break;
        }
        next = run(c, a);
    }
    finish(c, result == 0, true);
    // Set after finish, so the calls made while closing cannot replace the command's own error.
    if (result != 0) azerr = result;
    return result;
}
