// The environment settings dialog (sub-window 37) and the input settings
// dialog (sub-window 36): one item of pane 1 per setting, switches as rows
// of caption buttons with the chosen one pressed, numbers typed into cells.
// CANCEL puts back what the dialog started with; any change marks the
// drawing changed, also when it was taken back.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwa4/recmode.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "menus/scripts.h"
#include "parts/api.h"
#include "shell/driver.h"
#include "shell/envrec.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "shell/toolcmds.h"
#include "window/glformat.h"
#include "window/modal.h"
#include "window/tables.h"

namespace {

constexpr int32_t kEnv = 37;
constexpr int32_t kInput = 36;

// One button of a switch row: its caption and the setting value it stands for. Values are compared
// with == against the stored double, so they have to be numbers a double holds exactly.
struct Choice {
    const char* text;
    double value;
};
using Choices = std::vector<Choice>;

// In both lists the first button means "do"; they differ in the stored value. kDoNot0 is for
// settings where 0 means do, kDo1 for those where 1 does.
const Choices kDoNot0 = {{" する ", 0}, {"しない", 1}};
const Choices kDo1 = {{" する ", 1}, {"しない", 0}};
const Choices kBeep = {{"  鳴らす  ", 1}, {"鳴らさない", 0}};

// OK and CANCEL are columns 1 and 2 of item 1; sortEvent depends on this placing in both dialogs.
void drawButtons(int32_t n)
{
    bxCellTextBoxed(n, 1, 1, 1, 1, 4, "  O  K  ", 8, 0, 3, 4, 0);
    bxCellTextBoxed(n, 1, 1, 1, 2, 4, " CANCEL ", 8, 0, 3, 4, 0);
}

// Columns count from 1 in the order of the choices, which chosen() undoes on a click. A current
// value that matches no choice leaves every button unpressed.
void drawChoices(int32_t n, int32_t item, const Choices& choices, double current)
{
    for (size_t c = 0; c < choices.size(); ++c) {
        const auto column = static_cast<int32_t>(c + 1);
        const auto length = static_cast<int32_t>(std::strlen(choices[c].text));
        if (choices[c].value == current)
            bxCellTextBoxedSwapped(n, 1, item, 1, column, 1, choices[c].text, length, 0, 3, 4, 3);
        else
            bxCellTextBoxed(n, 1, item, 1, column, 4, choices[c].text, length, 0, 3, 4, 0);
    }
}

// Formats into at most 7 characters. The clamp keeps the string inside that field whatever count
// the conversion reports.
std::string numberText(double value, int32_t decimals)
{
    char field[16] = {};
    int32_t count = 0;
    m_aaftoa2(value, 7, decimals, field, &count);
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, 7)));
}

void drawNumber(int32_t n, int32_t item, double value, int32_t decimals, bool editable = true)
{
    const std::string text = numberText(value, decimals);
    bxCellTextBoxed(n, 1, item, 1, 1, editable ? 1 : 4, text.data(), static_cast<int32_t>(text.size()), 0, 3, 4,
                    0);
}

// The value of the clicked column, or nothing for a column without a choice.
const Choice* chosen(const Choices& choices, int32_t column)
{
    // Column 1 is choices[0]; with two choices, column 3 gives null and the click is ignored.
    return column >= 1 && column <= static_cast<int32_t>(choices.size()) ? &choices[size_t(column - 1)] : nullptr;
}

// The result of number input in a cell.
struct Typed {
    // An event of -1 means that no other event broke off the input; window and event matter only
    // when it is something else.
    int32_t window = 0, event = -1;
    bool text = false;  // a text was typed and Enter ended the input
    bool number = false;
    double value = 0.0;
};

// Runs the input in the cell, starting from the current value. Three outcomes have to be told
// apart: another event or an empty text leaves text false, an unreadable text sets text but not
// number, and a good one sets both.
Typed typeNumber(int32_t n, int32_t item, double value, int32_t decimals, bool integer)
{
    Typed t;
    const std::string initial = numberText(value, decimals);
    char buffer[64] = {};
    int32_t length = 0;
    // The limit of 63 leaves the last byte of the zeroed buffer untouched.
    bxKeyNumberInCell(integer ? 1 : 2, n, 1, item, 1, 1, initial.data(), static_cast<int32_t>(initial.size()), buffer,
                      63, &length, &t.window, &t.event);
    if (t.event != -1 || length <= 0) return t;
    t.text = true;
    if (integer) {
        int32_t v = 0;
        t.number = m_aaatoi(buffer, length, &v) == 0;
        t.value = v;
    } else {
        t.number = m_aaatof(buffer, length, &t.value) == 0;
    }
    return t;
}

// What a waited event asks of a dialog.
enum class Step { Finish, Cancel, Wait, Click };

// Sorts one event as both dialogs do; aWindowless: what an event of no sub-window does.
Step sortEvent(int32_t n, int32_t* window, int32_t* event, Step windowless, int32_t* field, int32_t* column,
               int32_t* row)
{
    bnNoOpHook(*event, nullptr);
    // Escape has to be turned into the cancel event before the tests below, which know only event
    // 3 as cancel.
    bxEscapeAsCancel(*window, event);
    // 999 and cancel are tested before the window, so they end the dialog wherever they came from.
    if (*event == 999) return Step::Finish;
    if (*event == 3) return Step::Cancel;
    if (*window <= 0) return windowless;
    // An event of another window ends the dialog as OK does, but stays in *window and *event for
    // the caller to handle.
    if (*window != n) return Step::Finish;
    // Event 15 in the dialog's own window also counts as OK. It is used up here, so the caller
    // sees -1.
    if (*event == 15) {
        *event = -1;
        return Step::Finish;
    }
    // Only events 1 and 7 are looked up as a click on a cell; the rest keep the dialog waiting.
    if (*event != 1 && *event != 7) return Step::Wait;
    int32_t sub = 0, pane = 0;
    bxEventCell(&sub, &pane, field, row, column);
    if (sub != n) return Step::Finish;
    if (pane != 1) return Step::Wait;
    // Column 1 of the button item is OK, and any other column there cancels.
    if (*field == 1) {
        if (*column == 1) {
            *event = -1;
            return Step::Finish;
        }
        return Step::Cancel;
    }
    return Step::Click;
}

// What a click leaves the loop to do.
enum class Next { Wait, Pending, Finish };

// After number input: 999 ends the dialog, another event is handled next as
// if it had just come, and Enter counts as a change.
Next afterInput(const Typed& t, int32_t* window, int32_t* event, bool* changed)
{
    // The event that broke off the input is copied to the dialog's own variables, where formLoop
    // sorts it without a new wait. A click on OK while a number is being typed therefore closes
    // the dialog at once.
    if (t.event != -1) {
        *window = t.window;
        *event = t.event;
        return t.event == 999 ? Next::Finish : Next::Pending;
    }
    *changed = true;
    // Enter counts as a change even with an empty or unreadable text, since only the event is
    // looked at.
    return Next::Wait;
}

// The event loop of a form: 0 when it ends, the failure of the wait otherwise
// (the settings are put back first).
template <class Wait, class Cancel, class Click>
int32_t formLoop(int32_t n, int32_t* window, int32_t* event, Step windowless, Wait wait, Cancel cancel, Click click)
{
    // Each round waits, unless an event is pending from number input, then sorts the event and
    // hands clicks to the dialog. OK and CANCEL both return 0; the difference is that cancel() has
    // run before the return.
    for (bool pending = false;;) {
        if (!pending && wait() != 0) {
            cancel();
            return kv::fail(azerr * 1000 + 2);
        }
        pending = false;
        int32_t field = 0, column = 0, row = 0;
        const Step step = sortEvent(n, window, event, windowless, &field, &column, &row);
        if (step == Step::Cancel) cancel();
        if (step == Step::Finish || step == Step::Cancel) return 0;
        if (step == Step::Wait) continue;
        const Next next = click(field, column, row);
        if (next == Next::Finish) return 0;
        pending = next == Next::Pending;
    }
}

// ---- the environment dialog --------------------------------------------------------------------

const std::array<Choices, 9> kEnvChoices = {
    Choices{}, Choices{}, kDoNot0, kDo1, kDo1, Choices{{" する ", 2}, {"しない", 1}},
    Choices{{" する ", 0}, {"しない", 1}, {" 一部 ", 2}}, kDo1, kBeep,
};
// The values are those of EnvDialog::fixed: 0 takes the size from the device, 1 uses the numbers
// in items 12 and 13.
const Choices kSizeChoices = {{"自動取得する", 0}, {"固定値にする", 1}};
// The mark list switch for rows 1 to 3: row 2, for example, stands for 10. Drawing and click
// handling both index this table with row - 1.
constexpr std::array<int32_t, 3> kMarkRows = {0, 10, -1};

// Item 8, the beep, has a switch of its own; the other items go through the service table.
// setEnvValue makes the same split, and the two have to stay in step or cancel would compare one
// setting and write another.
double envValue(int32_t item)
{
    if (item == 8) return b1BeepSwitch();
    return shellServices().b1EnvSetting(kEnv, item);
}

void setEnvValue(int32_t item, double value)
{
    if (item == 8) return b1SetBeepSwitch(static_cast<int32_t>(value));
    shellServices().b1SetEnvSetting(kEnv, item, value);
}

// The placed window and door parts follow the display switch at once.
void redrawOpenings()
{
    // The cursor shape is saved and put back around the redraw. The draw mode is not saved: it is
    // 1 for the redraw and 0 afterwards.
    const ShellServices& s = shellServices();
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    s.awSetDrawModeCur(1);
    kv::parts::api().abRedrawOpenings(2);
    s.awSetDrawModeCur(0);
    mySetCursorShape(cursor);
}

// The state of one run of the environment dialog. Items 2 to 4 and 6 to 9 are written to the
// settings at each click, so cancel needs their entry values. Pixel format, mark and screen size
// change only here until the loop has ended, so cancel just resets these members.
struct EnvDialog {
    std::array<double, 10> entry{};  // items 2-9 as they were
    double pixel = 0, mark = 0;      // local copies, applied at the end
    int32_t fixed = 0, entryFixed = 0;
    double width = 0, height = 0;
    bool typedWidth = false, typedHeight = false, changed = false;
    int32_t entryMark = 0, entryPixel = 0;

    void drawMarks() const
    {
        // Exactly the row whose value equals mark is shown on; a mark outside the table leaves all
        // three off.
        for (int32_t row = 1; row <= 3; ++row)
            bxdspb(kEnv, 1, 10, row, 1, kMarkRows[size_t(row - 1)] == mark ? "RBON" : "RBOF");
    }
    // The two sizes are drawn as input cells only while the size is fixed, the same condition
    // under which a click on them starts input.
    void drawSize() const
    {
        drawChoices(kEnv, 11, kSizeChoices, fixed);
        drawNumber(kEnv, 12, width, 0, fixed == 1);
        drawNumber(kEnv, 13, height, 0, fixed == 1);
    }
    // Item 5 comes from the local copy, because its new value is not in the settings while the
    // dialog is open.
    double current(int32_t item) const { return item == 5 ? pixel : envValue(item); }
    void drawAll() const
    {
        drawButtons(kEnv);
        for (int32_t item = 2; item <= 8; ++item) drawChoices(kEnv, item, kEnvChoices[size_t(item)], current(item));
        drawNumber(kEnv, 9, envValue(9), 2);
        drawMarks();
        drawSize();
    }
};

// Joins messages 200 and 201 with an empty line between them into one box. A message that can't be
// read counts as empty.
void warnHardware()
{
    char text[257] = {};
    int32_t length = 0;
    if (azmerd2(200, text, 256, &length) != 0) length = 0;
    length = std::clamp(length, 0, 256);
    // The whole text stays within 256 bytes. A first message of 250 bytes grows to 252 with the
    // line breaks, which leaves room for 4 bytes of the second; from 254 bytes on, the second is
    // dropped.
    if (length + 2 < 256) {
        std::memcpy(text + length, "\n\n", 2);
        length += 2;
        int32_t more = 0;
        char second[257] = {};
        if (azmerd2(201, second, 256, &more) != 0) more = 0;
        more = std::clamp(more, 0, 256 - length);
        std::memcpy(text + length, second, static_cast<size_t>(more));
        length += more;
    }
    int32_t answer = 0;
    myMessageBox(text, length, 1, 1, 1, &answer);
}

// ---- the input dialog ----------------------------------------------------------------------------

struct NumberItem {
    // Decimals apply to the display only; integer decides whether a typed value is truncated
    // before it is stored.
    int32_t item, decimals;
    bool integer;
};
// Item 7 is shown without decimals but is not an integer item, so a typed fraction is stored as
// typed.
constexpr std::array<NumberItem, 7> kInputNumbers = {
    NumberItem{2, 1, false}, {3, 1, false}, {5, 1, false}, {7, 0, false}, {13, 0, true}, {14, 0, true}, {15, 1, false},
};

// Null means that the item is no switch row. Callers then try inputNumber, and item 16, the
// colour, is in neither.
const Choices* inputChoices(int32_t item)
{
    static const Choices autoLines = {{"  自動  ", 0}, {"[Ctrl]ｷｰ", 1}};
    static const Choices coords = {{"絶対", 0}, {"相対", 1}};
    switch (item) {
    case 4: return &kBeep;
    case 6: return &autoLines;
    case 8: return &coords;
    case 9: return &kDoNot0;
    case 10: case 11: case 12: return &kDo1;
    default: return nullptr;
    }
}

const NumberItem* inputNumber(int32_t item)
{
    for (const NumberItem& n : kInputNumbers)
        if (n.item == item) return &n;
    return nullptr;
}

// Item 10 lives in a variable of the forms code, the others are read through the service table.
// Items 8, 11 and 15 are read here like the rest, although setInputValue writes them through
// functions of their own.
double inputValue(int32_t item)
{
    if (item == 10) return bxNumPadSwitch;
    return shellServices().b1EnvSetting(kInput, item);
}

// Stores a setting of the input dialog through its owner.
void setInputValue(int32_t item, double value)
{
    const ShellServices& s = shellServices();
    switch (item) {
    case 8: s.awSetCoordMode(static_cast<int32_t>(value)); break;
    case 10: bxNumPadSwitch = static_cast<int32_t>(value); break;
    case 11: s.awCursorOverlayMode(static_cast<int32_t>(value)); break;
    case 15: s.awSetInputAngle(value); break;
    default: s.b1SetEnvSetting(kInput, item, value); break;
    }
}

}  // namespace

// The pixel format chosen for the next start, or -1 until the environment dialog is first opened.
// It is kept apart from the running format so that reopening the dialog shows the earlier choice.
int32_t& b1PendingPixelFormat()
{
    static int32_t pending = -1;
    return pending;
}

extern "C" {

// Runs the environment dialog until OK, CANCEL or a foreign event. Failure codes carry azerr in
// the thousands: with azerr 12, a window that can't be opened or shown gives 12001 and a failed
// wait 12002.
KV_EXPORT int32_t b1sete(int32_t* window, int32_t* event)
{
    if (bxOpenWindow(kEnv) != 0) return kv::fail(azerr * 1000 + 1);
    if (b1PendingPixelFormat() < 0) b1PendingPixelFormat() = ajwGetPixelFormatFlags();
    EnvDialog d;
    for (int32_t item = 2; item <= 9; ++item) d.entry[size_t(item)] = envValue(item);
    d.pixel = d.entryPixel = b1PendingPixelFormat();
    d.mark = d.entryMark = kv::shell::shellSetDialogHooks().markListSwitch();
    // Reduced to 0 or 1 so that it can be compared with the values of kSizeChoices.
    d.fixed = d.entryFixed = kv::shell::shellSetDialogHooks().displaySizeFixed() != 0 ? 1 : 0;
    myScreenSizeMm(&d.width, &d.height);
    const double entryWidth = d.width, entryHeight = d.height;
    d.drawAll();
    if (bxhdsp(kEnv) != 0) {
        bxCloseWindow(kEnv);
        return kv::fail(azerr * 1000 + 1);
    }

    // Item 5 is missing from the list because its setting was never written. Unchanged items are
    // skipped, which also avoids redrawing the openings for nothing.
    auto cancel = [&] {
        for (int32_t item : {2, 3, 4, 6, 7, 8, 9}) {
            if (envValue(item) == d.entry[size_t(item)]) continue;
            setEnvValue(item, d.entry[size_t(item)]);
            if (item == 7) redrawOpenings();
        }
        d.pixel = d.entryPixel;
        d.mark = d.entryMark;
        d.fixed = d.entryFixed;
        d.width = entryWidth;
        d.height = entryHeight;
        // With these flags cleared and the copies reset, the steps after the loop find no new
        // format, mark or size to save, although they run after CANCEL too.
        d.typedWidth = d.typedHeight = false;
        *event = -1;
    };
    const int32_t result = formLoop(
        kEnv, window, event, Step::Finish, [&] { return b1PointWait(window, event); }, cancel,
        [&](int32_t field, int32_t column, int32_t row) {
            if (field >= 2 && field <= 8) {
                const Choice* c = chosen(kEnvChoices[size_t(field)], column);
                // A click on the button already pressed does nothing and does not count as a
                // change.
                if (!c || c->value == d.current(field)) return Next::Wait;
                if (field == 5) d.pixel = c->value;
                else setEnvValue(field, c->value);
                drawChoices(kEnv, field, kEnvChoices[size_t(field)], c->value);
                d.changed = true;
                // The warning comes when the third choice of item 5 is picked, not when the dialog
                // ends.
                if (field == 5 && c->value == 2) warnHardware();
                // The redraw has to follow setEnvValue, since it shows the openings by the new
                // switch.
                if (field == 7) redrawOpenings();
            } else if (field == 9) {
                const Typed t = typeNumber(kEnv, 9, envValue(9), 2, false);
                // On 999 the dialog ends at once, without storing or redrawing the cell.
                if (t.event == 999) return afterInput(t, window, event, &d.changed);
                if (t.text) {
                    // An unreadable text is reported and the old value stays. A number is limited
                    // to 0.01 to 9999.99, so a typed 0 becomes 0.01; the upper limit just fills
                    // the 7 characters of numberText.
                    if (!t.number) b1Report("b1sete", 4001, 1);
                    else setEnvValue(9, std::clamp(t.value, 0.01, 9999.99));
                }
                // The cell is redrawn from the setting, not from the text, so a limited or refused
                // input shows the value in force.
                drawNumber(kEnv, 9, envValue(9), 2);
                return afterInput(t, window, event, &d.changed);
            } else if (field == 10 || field == 14) {
                // The row check has to come first, as the row indexes kMarkRows.
                if (row < 1 || row > 3 || kMarkRows[size_t(row - 1)] == d.mark) return Next::Wait;
                d.mark = kMarkRows[size_t(row - 1)];
                d.drawMarks();
                d.changed = true;
            } else if (field == 11) {
                const Choice* c = chosen(kSizeChoices, column);
                if (!c || c->value == d.fixed) return Next::Wait;
                d.fixed = static_cast<int32_t>(c->value);
                // Going back to automatic replaces typed sizes with those of the device. Going to
                // fixed keeps the sizes shown as the starting point, and drawSize then makes their
                // cells editable.
                if (d.fixed == 0) myDeviceScreenSizeMm(&d.width, &d.height);
                d.drawSize();
                d.changed = true;
            } else if ((field == 12 || field == 13) && d.fixed == 1) {
                // Bound to the member, so an accepted number goes straight into the dialog's
                // state. While the size is automatic this branch is not reached and the click is
                // ignored.
                double& size = field == 12 ? d.width : d.height;
                const Typed t = typeNumber(kEnv, field, size, 0, true);
                if (t.event == 999) return afterInput(t, window, event, &d.changed);
                if (t.text) {
                    // Sizes below 10 are refused like unreadable text, and the old size is drawn
                    // again.
                    if (!t.number || t.value < 10) {
                        b1Report("b1sete", 4001, 1);
                    } else {
                        // The typed flags make the end of the dialog save the size even if the
                        // switch itself still has its entry value.
                        size = t.value;
                        (field == 12 ? d.typedWidth : d.typedHeight) = true;
                    }
                }
                drawNumber(kEnv, field, size, 0);
                return afterInput(t, window, event, &d.changed);
            }
            return Next::Wait;
        });
    // formLoop has already put the settings back, so only the window is left to close; nothing
    // below is applied.
    if (result != 0) {
        bxCloseWindow(kEnv);
        return result;
    }

    // What takes effect at the end.
    if (d.pixel != b1PendingPixelFormat()) {
        // The file gets the choice for the next start; this run keeps its format.
        const int32_t running = ajwGetPixelFormatFlags();
        // The save call takes no format, so the chosen one is set just for its duration and the
        // running one is put back right after.
        ajwSetPixelFormatFlags(static_cast<int32_t>(d.pixel));
        kv::shell::shellDisplayFileHooks().saveDisplaySettings(2);
        ajwSetPixelFormatFlags(running);
        b1PendingPixelFormat() = static_cast<int32_t>(d.pixel);
    }
    // Compared with the running format rather than the entry value: the report comes at each
    // closing while an earlier choice still waits for the next start, also after CANCEL.
    if (d.pixel != ajwGetPixelFormatFlags()) b1Report("b1sete", 202, 1);
    // Compares the final value with the one at entry, so a value typed and then typed back causes
    // no redisplay.
    if (envValue(9) != d.entry[9]) B1RDAW();
    if (d.mark != d.entryMark) b1SetEnvItem(12, static_cast<int32_t>(d.mark));
    // Typing a size is enough to save and report, even when it equals the old one. The save gets 0
    // for a fixed size and -1 for an automatic one.
    if (d.fixed != d.entryFixed || d.typedWidth || d.typedHeight) {
        mySetScreenSizeMm(d.width, d.height);
        kv::shell::shellDisplayFileHooks().saveDisplaySettings(d.fixed == 1 ? 0 : -1);
        b1Report("b1sete", 203, 1);
    }
    if (d.changed) m_a4hflg(1);
    bxCloseWindow(kEnv);
    return 0;
}

// Runs the input settings dialog. Unlike b1sete it defers nothing: each choice takes effect at
// once, and CANCEL writes the old values back. Events of no sub-window keep it waiting instead of
// ending it.
KV_EXPORT int32_t b1seti(int32_t* window, int32_t* event)
{
    const ShellServices& s = shellServices();
    if (bxOpenWindow(kInput) != 0) return kv::fail(azerr * 1000 + 1);
    std::array<double, 17> entry{};
    for (int32_t item = 2; item <= 15; ++item) entry[size_t(item)] = inputValue(item);
    // Points at the overlay colour itself, not a copy: the colour bar writes through it directly,
    // so cancel needs the three saved words.
    int32_t* colour = s.awCursorOverlayColour();
    std::array<int32_t, 3> entryColour = {colour[0], colour[1], colour[2]};
    bool changed = false;

    drawButtons(kInput);
    // The two lookups decide how an item is drawn, and the click handler uses the same ones. An
    // item found in neither is not drawn here.
    for (int32_t item = 2; item <= 15; ++item) {
        if (const Choices* c = inputChoices(item)) drawChoices(kInput, item, *c, entry[size_t(item)]);
        else if (const NumberItem* n = inputNumber(item)) drawNumber(kInput, item, entry[size_t(item)], n->decimals);
    }
    bxPaintCellRgb(kInput, 1, 16, 1, 1, colour);
    if (bxhdsp(kInput) != 0) {
        bxCloseWindow(kInput);
        return kv::fail(azerr * 1000 + 1);
    }

    auto cancel = [&] {
        // Items 8 and 11 are left out and handled below. Item 11 is set again even if unchanged,
        // and only after the colour has been copied back.
        for (int32_t item : {2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15})
            if (inputValue(item) != entry[size_t(item)]) setInputValue(item, entry[size_t(item)]);
        std::copy(entryColour.begin(), entryColour.end(), colour);
        if (inputValue(8) != entry[8]) s.awSetCoordMode(static_cast<int32_t>(entry[8]));
        s.awCursorOverlayMode(static_cast<int32_t>(entry[11]));
        *event = -1;
    };
    const int32_t result = formLoop(
        kInput, window, event, Step::Wait,
        [&] {
            // The wait has to deliver a point, but the dialog uses only the window and event.
            double point[3] = {};
            return s.aqPointSnap(window, event, point);
        },
        cancel,
        [&](int32_t field, int32_t column, int32_t) {
            if (const Choices* choices = inputChoices(field)) {
                const Choice* c = chosen(*choices, column);
                if (!c || c->value == inputValue(field)) return Next::Wait;
                setInputValue(field, c->value);
                drawChoices(kInput, field, *choices, c->value);
                changed = true;
            } else if (const NumberItem* n = inputNumber(field)) {
                // Integer items are typed as real numbers too and truncated when stored: 12.7 for
                // item 13 is kept as 12.
                const Typed t = typeNumber(kInput, field, inputValue(field), n->decimals, false);
                if (t.event == 999) return afterInput(t, window, event, &changed);
                if (t.text) {
                    if (!t.number) b1Report("b1seti", 4001, 1);
                    else setInputValue(field, n->integer ? std::trunc(t.value) : t.value);
                }
                drawNumber(kInput, field, inputValue(field), n->decimals);
                return afterInput(t, window, event, &changed);
            } else if (field == 16) {
                // The bar is placed at the colour cell: the window's corner plus the cell's offset
                // in it, so a window at x 200 with the cell at 30 gives 230.
                int32_t x = 0, y = 0, width = 0, height = 0, fx = 0, fy = 0, fw = 0, fh = 0;
                bxWindowRect(kInput, &x, &y, &width, &height);
                bxFieldRect(kInput, 1, 16, &fx, &fy, &fw, &fh);
                // The colour bar for a colour of the dialog's own (mode 1, room for one record).
                int32_t barWindow = kInput, barEvent = -1, record[20] = {}, words = 0;
                // The bar has its own window and event variables, so what happens in it does not
                // reach the dialog's loop as an event.
                kv::materials::api().bcColorCreate(1, &barWindow, &barEvent, x + fx, y + fy, record, 10, &words, 0,
                                                   colour);
                bxPaintCellRgb(kInput, 1, 16, 1, 1, colour);
                // Opening the bar counts as a change, whether or not another colour was chosen.
                changed = true;
            }
            return Next::Wait;
        });
    // A failed wait does not mark the drawing, as formLoop has put the settings back.
    if (result == 0 && changed) m_a4hflg(1);
    bxCloseWindow(kInput);
    return result;
}

// Handles only item 12, the mark list switch. Another item or an unchanged value returns 0 without
// a redraw.
KV_EXPORT int32_t b1SetEnvItem(int32_t item, int32_t value)
{
    const ShellServices& s = shellServices();
    if (item != 12 || value == kv::shell::shellSetDialogHooks().markListSwitch()) return 0;
    // The update switch stays on for the redraws only, so a new return between here and the reset
    // would have to turn it off as well.
    kv::shell::shellSetDialogHooks().setUpdateSwitch(1);
    kv::shell::shellSetDialogHooks().setMarkListSwitch(value);
    s.awGetCurGL();
    std::array<int32_t, 100> windows{};
    const int32_t n = std::clamp(s.awEnumWins14(windows.data(), 100), 0, 100);
    // Windows with a parent are skipped; only top-level ones get a redraw call.
    for (int32_t i = 0; i < n; ++i)
        if (s.awGetParentWin(windows[size_t(i)]) == 0) s.awRedrawWin(windows[size_t(i)]);
    kv::shell::shellSetDialogHooks().setUpdateSwitch(0);
    return 0;
}

// Redisplays the drawing's top entries in the roots of the current slot and in the enumerated
// windows.
KV_EXPORT void B1RDAW(void)
{
    const ShellServices& s = shellServices();
    std::vector<int32_t> indexes;
    const int32_t slot = b1CurrentSlot();
    for (int32_t which = 1; which <= 2; ++which) {
        int32_t root = 0;
        if (b1SlotRoot(slot, which, &root) == 0 && root != 0) indexes.push_back(root);
    }
    // With at most 2 roots in front, 98 windows keep the list at 100 entries or fewer.
    std::array<int32_t, 98> windows{};
    const int32_t n = std::clamp(s.awEnumWins14(windows.data(), 98), 0, 98);
    indexes.insert(indexes.end(), windows.begin(), windows.begin() + n);
    int32_t cursor = 0;
    std::array<int32_t, 100> records{};
    // Fetches records in batches of 100, with the cursor carrying the position. For 250 records
    // the batches are 100, 100 and 50, and the short one ends the loop; a cursor back at 0 ends it
    // after a full batch.
    for (;;) {
        int32_t got = 0;
        if (s.b0TopEntries(&cursor, records.data(), 100, &got) != 0) break;
        got = std::clamp(got, 0, 100);
        for (int32_t i = 0; i < got; ++i)
            s.aoRedisplayRecord(records[size_t(i)], indexes.data(), static_cast<int32_t>(indexes.size()));
        if (got < 100 || cursor == 0) break;
    }
}

}  // extern "C"
