// The property dialog of a general task (sub-window 201).
#include "schedule/taskdialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/altsets.h"
#include "db/editstate.h"
#include "db/fields.h"
#include "db/figureread.h"
#include "db/keyededit.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "forms/scrolling.h"
#include "graphics/guidepaths.h"
#include "guideevents.h"
#include "hlwa4/record.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "reftime.h"
#include "taskpickers.h"
#include "schedule/cellchoice.h"
#include "schedule/dialogs.h"
#include "schedule/display.h"
#include "schedule/guideline.h"
#include "schedule/options.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "state.h"
#include "view/removal.h"
#include "view/tempdisp.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/tables.h"

using kv::db::EC;
using kv::db::makeHeader;
using kv::schedule::related;

namespace {

constexpr int32_t W = kCkTaskDialog;
constexpr int32_t kGrid = 21, kBar = 22;
constexpr char kCaption[] = "工程表タスクプロパティ";
constexpr int32_t kNameRead = 50;
constexpr int32_t kPickRoom = 4096;
constexpr int32_t kMarkRoom = 61000;  // a guide line and its two marks
// Indexed by the 0, 1 or 2 of ckDisplayAt. kChoices must keep the same order, as the index picked
// from it goes unchanged to ckSetDisplayAt.
const char* const kDisplayTexts[3] = {"なし     ", "表示     ", "非表示   "};
const char* const kChoices[3] = {"なし", "表示", "非表示"};

// What the open dialog knows of its task. rows, selected and marks run in parallel: index i means
// the same element in all three, so they are resized together, in readRows. marks holds the
// temporary display of a row's guide line, 0 for none.
struct Dialog {
    int32_t task = 0;
    std::vector<int32_t> rows, selected, marks;
    // first is the index in rows of the top visible line; anchor is the row a range selection
    // starts from, -1 for none.
    int32_t first = 0, anchor = -1;
    // Set once a step has been closed, so that the next one joins it. Operations with an undo
    // bracket of their own set it back to false, and the step after them stands alone.
    bool merge = false;
    // While this is 0 a right press opens no menu.
    int32_t popup = 0;
};

// Points at the local Dialog of cktopn, from the successful opening until its finish.
// ckFigureLabel and ckTaskPropShow reach the dialog through it, so it must be null again before
// that local goes away.
Dialog* gOpen = nullptr;

enum NameCheck { kNameSame, kNameNew, kNameTaken };

// A typed name against the task's: the same, new, or one another task or
// row of the schedule has (13702 said, the field focused again).
NameCheck checkName(int32_t task, const std::string& name)
{
    // An unchanged name is answered first; callers write a name only for kNameNew, so leaving the
    // field as it was changes nothing.
    if (name == kv::schedule::nameOf(task, 256)) return kNameSame;
    if (!kv::schedule::nameTaken(ckCurrentSchedule(), task, name, true)) return kNameNew;
    azmShowError("cktset", 13702, 1);
    bxFocusControl(W, 2, 1, 1);
    return kNameTaken;
}

void beginStep() { undo_begin(kCaption); }
void endStep(Dialog& d)
{
    // The first step is closed under the caption, the following ones with undo_end_merge, until
    // something sets merge back to false.
    if (d.merge) undo_end_merge();
    else undo_end(kCaption);
    d.merge = true;
}

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(W, p, f, &h);
    return h;
}

// Reads the entry that ties an element to the task. Words 0 and 1 are the start and end times, 2
// the time at which the figure is shown, 3 the time at which it is hidden; callers provide five
// words. *shown receives the linked figure, and is cleared first because it alone decides the
// result.
bool entryOf(int32_t element, int32_t task, int32_t* words, int32_t* shown)
{
    *shown = 0;
    b4RangeFind(element, kCkRelFigure, task, shown, words);
    return *shown != 0;
}

// The figure linked for the task, and under a figure option the one it wraps.
int32_t baseFigure(int32_t figure)
{
    const int32_t wrapped = ckOptionFigure(figure);
    return wrapped > 0 ? wrapped : figure;
}

// The code of the first header that is not a bracket, looked for in the first 64 words of the
// figure; 0 when there is none or the read fails.
int32_t codeOfFigure(int32_t figure)
{
    if (figure <= 0) return 0;
    double head[64] = {};
    int32_t n = 0, cursor = 0;
    // This is only a probe, also run while painting, so a failed read must not leave its error
    // behind in azerr.
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(figure, head, 64, &n, &cursor);
    azerr = saved;
    if ((r != 0 && r != 1) || n < 1) return 0;
    for (int32_t i = 0; i < n;) {
        const int32_t code = kv::db::headerCode32(head + i);
        if (!kv::db::isBracketCode(code)) return code;
        // A header is followed by as many words as its count: a bracket at 0 with count 3 leads to
        // the next header at 4. The max keeps the walk moving forward whatever the count says.
        i += 1 + std::max(0, kv::db::headerCount(head + i));
    }
    return 0;
}

bool isPointMember(int32_t figure)
{
    const int32_t c = codeOfFigure(figure);
    return c == EC::PointMember || c == EC::PointMember + 10000;
}

bool optionHasGuide(int32_t option)
{
    int32_t guide = 0;
    return ckIsOptionRecord(option) != 0 && ckGetGuideLine(option, &guide) == 0 && guide > 0;
}

void text(int32_t f, int32_t row, const char* s, int32_t length, bool inverted)
{
    bxCellTextFill(W, kGrid, f, row, 1, s, length, inverted ? -1 : 1);
}

void paintRow(const Dialog& d, int32_t i)
{
    // Grid rows count from 1: with first 5, index 7 is painted in row 3.
    const int32_t row = i - d.first + 1;
    // Lines past the end are blanked, otherwise the texts of removed rows would stay on the
    // screen.
    if (i >= static_cast<int32_t>(d.rows.size())) {
        for (const int32_t f : {2, 4, 6, 8, 10}) text(f, row, "", 0, false);
        return;
    }
    const int32_t e = d.rows[static_cast<size_t>(i)];
    char label[32] = {};
    int32_t length = 0;
    ckFigureLabel(e, label, sizeof label, &length);
    text(2, row, label, length, d.selected[static_cast<size_t>(i)] != 0);
    int32_t w[5] = {}, shown = 0;
    if (!entryOf(e, d.task, w, &shown)) {
        for (const int32_t f : {4, 6, 8, 10}) text(f, row, "", 0, false);
        return;
    }
    // For an entry of 100, 200, 100, 0 the start column says shown and the end column says none.
    const char* at[2] = {kDisplayTexts[ckDisplayAt(w, w[0])], kDisplayTexts[ckDisplayAt(w, w[1])]};
    text(4, row, at[0], static_cast<int32_t>(std::strlen(at[0])), false);
    text(6, row, at[1], static_cast<int32_t>(std::strlen(at[1])), false);
    // Emptied first, because a figure that is neither an option with a guide line nor a point
    // member gets no picture here and would keep the one of the row painted before.
    text(8, row, "", 0, false);
    if (optionHasGuide(shown)) bxdspb(W, kGrid, 8, row, 1, "CHON");
    else if (isPointMember(baseFigure(shown))) bxdspb(W, kGrid, 8, row, 1, "CHOF");
    bxCellTextBoxed(W, kGrid, 10, row, 1, 0, "OPTION", 6, 1, 3, 4, 0);
}

void paintGrid(const Dialog& d)
{
    // Runs over the visible lines and not over rows, so that paintRow also blanks those below the
    // last element.
    for (int32_t i = d.first; i < d.first + kCkTaskDialogRows; ++i) paintRow(d, i);
    const int32_t bar[3] = {static_cast<int32_t>(d.rows.size()), kCkTaskDialogRows, d.first};
    bxSetScrollBar(W, kBar, 1, bar);
}

// The mark is set to 0 after its deletion, so dropping the same row twice does no harm.
void dropMark(Dialog& d, size_t i)
{
    if (d.marks[i] != 0) aodelt(&d.marks[i], 1);
    d.marks[i] = 0;
}

void markRow(Dialog& d, size_t i)
{
    // The old display goes first: ckShowGuideMarks overwrites the id, and without it the display
    // could no longer be deleted.
    dropMark(d, i);
    ckShowGuideMarks(d.task, &d.rows[i], &d.marks[i], 1);
}

// Clears both selections, the rows of the grid and the edit selection, which are kept in step.
void clearSelection(Dialog& d)
{
    for (size_t i = 0; i < d.rows.size(); ++i) {
        d.selected[i] = 0;
        dropMark(d, i);
    }
    b0SelClear();
}

// An element counts as selected when it is in the list itself or when m_a4gokk of a listed record
// gives it.
bool inEditSelection(int32_t element)
{
    int32_t *ids = nullptr, *count = nullptr;
    b0SelectionList(&ids, &count);
    if (!ids || !count) return false;
    for (int32_t k = 0; k < *count; ++k)
        if (ids[k] > 0 && (ids[k] == element || m_a4gokk(ids[k]) == element)) return true;
    return false;
}

void readRows(Dialog& d)
{
    // Must come before the vectors are filled anew, since the ids of the shown marks are known
    // only there.
    for (size_t i = 0; i < d.marks.size(); ++i) dropMark(d, i);
    d.rows = related(d.task, kCkRelElements);
    d.selected.assign(d.rows.size(), 0);
    d.marks.assign(d.rows.size(), 0);
    // The row selection is taken from the edit selection and not from the old flags, whose indexes
    // may now mean other elements.
    for (size_t i = 0; i < d.rows.size(); ++i)
        if (inEditSelection(d.rows[i])) {
            d.selected[i] = 1;
            markRow(d, i);
        }
    // With three rows more than fit, first can be at most 3; when all fit it becomes 0. A list
    // that has shrunk is thus not left scrolled past its end.
    const int32_t last = std::max(0, static_cast<int32_t>(d.rows.size()) - kCkTaskDialogRows);
    d.first = std::clamp(d.first, 0, last);
}

int32_t rowOf(const Dialog& d, int32_t element)
{
    for (size_t i = 0; i < d.rows.size(); ++i)
        if (d.rows[i] == element) return static_cast<int32_t>(i);
    return -1;
}

// i must be the index of an existing row; the anchor is left to the caller.
void selectOnly(Dialog& d, int32_t i)
{
    clearSelection(d);
    d.selected[static_cast<size_t>(i)] = 1;
    int32_t e = d.rows[static_cast<size_t>(i)];
    b0SelAddKeys(&e, 1);
    markRow(d, static_cast<size_t>(i));
}

// The edit selection's elements whose owners are not rows of the task.
std::vector<int32_t> foreignFigures(const Dialog& d)
{
    std::vector<int32_t> out;
    int32_t *ids = nullptr, *count = nullptr;
    b0SelectionList(&ids, &count);
    if (!ids || !count) return out;
    for (int32_t k = 0; k < *count; ++k) {
        const int32_t f = ids[k];
        if (f <= 0 || m_a4vc(f) == 0) continue;
        // The comparison is by owner, but the selected record itself is returned: a figure whose
        // element already has a row is not foreign.
        const int32_t owner = kv::schedule::ownerElement(f);
        if (owner > 0 && rowOf(d, owner) < 0) out.push_back(f);
    }
    return out;
}

void addForeign(Dialog& d, const std::vector<int32_t>& figures)
{
    // A task whose ckDataCount is not 1 takes no figures, and no undo step is opened for it.
    if (ckDataCount(d.task) != 1) return;
    beginStep();
    std::vector<int32_t> plain;
    for (const int32_t f : figures) {
        // Records for which m_a4gcc gives 2 are passed over; of the others, those go on whose
        // m_a4gokk names a record that gives 2.
        const int32_t owner = m_a4gcc(f) == 2 ? 0 : m_a4gokk(f);
        if (owner <= 0 || m_a4gcc(owner) != 2) continue;
        plain.push_back(f);
    }
    ckLinkFigures(d.task, plain.data(), static_cast<int32_t>(plain.size()));
    endStep(d);
    readRows(d);
    paintGrid(d);
}

void removeSelected(Dialog& d)
{
    // The loop works on the row flags, which this leaves alone. The edit selection has to be empty
    // by the time readRows derives new flags from it.
    b0SelClear();
    beginStep();
    for (size_t i = 0; i < d.rows.size(); ++i) {
        if (d.selected[i] == 0) continue;
        dropMark(d, i);
        ckUnlinkFigure(d.task, d.rows[i]);
    }
    endStep(d);
    readRows(d);
    paintGrid(d);
}

// The display choice of column 4 (the start) or 6 (the end).
void chooseDisplay(Dialog& d, int32_t i, int32_t column, int32_t* window, int32_t* event)
{
    // The choice applies to all selected rows. A press on a row outside the selection first makes
    // it the only one, so rows selected elsewhere are not changed by it.
    if (d.selected[static_cast<size_t>(i)] == 0) selectOnly(d, i), paintGrid(d);
    int32_t w[5] = {}, shown = 0;
    if (!entryOf(d.rows[static_cast<size_t>(i)], d.task, w, &shown)) return;
    const int32_t t = column == 4 ? w[0] : w[1];
    int32_t index = ckDisplayAt(w, t);
    char chosen[16] = {};
    int32_t length = 0, ew = 0, ee = 0;
    const int32_t r = ckCellChoice(W, kGrid, column, i - d.first + 1, 1, kChoices, 3, &index, chosen, sizeof chosen,
                                   &length, &ew, &ee);
    // No choice was made: the event that ended the list goes out, and cktopn handles it as if it
    // had just been read.
    if (r != 0) {
        *window = ew, *event = ee;
        return;
    }
    beginStep();
    std::vector<int32_t> changed;
    for (size_t k = 0; k < d.rows.size(); ++k) {
        if (d.selected[k] == 0) continue;
        int32_t v[5] = {}, f = 0;
        if (!entryOf(d.rows[k], d.task, v, &f)) continue;
        // Each row uses its own start or end time, not that of the pressed row. Choosing hidden at
        // the end turns 100, 200, 100, 0 into 100, 200, 100, 200. Only rows whose entry was
        // written are refreshed afterwards.
        ckSetDisplayAt(v, column == 4 ? v[0] : v[1], index);
        if (b4RangePut(d.rows[k], kCkRelFigure, v, f, 0) == 0) changed.push_back(d.rows[k]);
    }
    endStep(d);
    ckRefreshFigures(changed.data(), static_cast<int32_t>(changed.size()));
    paintGrid(d);
}

int32_t askGuideRemoval()
{
    // 1 deletes the guide line and 2 keeps it as a line; guideColumn takes any other answer, this
    // 0 included, as a cancel.
    int32_t answer = 0;
    static const char text[] =
        "準線を削除しますか？\n\n　はい　　　・・・この移動の準線（導線）の情報は全て失われます。\n"
        "　いいえ　　・・・移動はOffになり、準線は独立した線図形として保存されます。\n"
        "　キャンセル・・・処理を中止します。移動はOnのままです。";
    myMessageBox(text, -1, 3, 5, 1, &answer);
    return answer;
}

// A guide line given to the moving figure of row i (a point member, or the
// point member an option without guide line wraps).
void giveGuide(Dialog& d, int32_t i, int32_t linked, int32_t member)
{
    const int32_t row = i - d.first + 1;
    bxCellTextFill(W, kGrid, 8, row, 1, "準線入力", 8, -1);
    double stream[100] = {};
    int32_t n = 0, cursor = 0, mode = 0;
    // The attribute mode is shared with other readers, so it is put back right after this one
    // read, before any return.
    a7GetAttrMode(&mode);
    a7SetAttrMode(1);
    const int32_t read = a7ReadFigure(member, stream, 100, &n, &cursor);
    a7SetAttrMode(mode);
    paintRow(d, i);
    if ((read != 0 && read != 1) || n < 4) return;
    // The placement point follows the point member's header and part word.
    int32_t at = 0;
    while (at < n && kv::db::isBracketCode(kv::db::headerCode32(stream + at)))
        at += 1 + std::max(0, kv::db::headerCount(stream + at));
    if (at + 4 >= n) return;
    // at is the member's header and at + 1 its part word. A bracket with count 2 in front gives at
    // 3, and the point is read from words 5 to 7.
    const double start[3] = {stream[at + 2], stream[at + 3], stream[at + 4]};
    int32_t guide = 0, window = 0, event = 0;
    float from = 0, to = 0;
    // An input that failed, made no line or was ended by an event changes nothing; the row is only
    // painted again.
    if (ckiml(start, &guide, &from, &to, &window, &event) != 0 || guide == 0 || event != kEvNone) {
        paintRow(d, i);
        return;
    }
    // Opened only after the input has succeeded, so the returns above have no step to abort.
    undo_begin_as_current();
    ckOptionParams p;
    // The present parameters are read first, so that only the guide line and its two fractions
    // change.
    ckGetOption(linked, &p);
    p.guide = guide;
    p.fraction[0] = from;
    p.fraction[1] = to;
    int32_t written = 0;
    const int32_t e = d.rows[static_cast<size_t>(i)];
    // The option may be written to another record than the linked one, for instance when a bare
    // point member was linked. The task's entry must then point at the new record, or it would go
    // on showing the old one.
    if (ckPutOption(linked, &p, &written) == 0 && written != linked) ckPointTaskAt(d.task, e, written);
    undo_end_merge();
    d.merge = false;
    ckRefreshFigure(e);
    selectOnly(d, i);
    paintGrid(d);
}

// Works as a switch: a point member, bare or wrapped by an option without guide line, is given
// one; an option that has one loses it. Any other figure gets message 4403.
void guideColumn(Dialog& d, int32_t i)
{
    selectOnly(d, i);
    paintGrid(d);
    const int32_t e = d.rows[static_cast<size_t>(i)];
    int32_t w[5] = {}, linked = 0;
    if (!entryOf(e, d.task, w, &linked)) return;
    if (isPointMember(linked)) return giveGuide(d, i, linked, linked);
    if (ckIsOptionRecord(linked) == 0) {
        b1Report("cktopn", 4403, 0);
        return;
    }
    int32_t guide = 0;
    ckGetGuideLine(linked, &guide);
    if (guide <= 0) {
        const int32_t member = ckOptionFigure(linked);
        if (isPointMember(member)) return giveGuide(d, i, linked, member);
        b1Report("cktopn", 4403, 0);
        return;
    }
    // A shared guide line is never deleted here: it stays a line.
    const int32_t answer = ckGuideLineShared(guide) != 0 ? 2 : askGuideRemoval();
    // A shared line arrives here with 2 without a question; a cancel leaves before the undo step
    // is opened.
    if (answer != 1 && answer != 2) return;
    undo_begin("工程表タスク移動準線削除");
    ckOptionParams p;
    ckGetOption(linked, &p);
    p.guide = 0;
    int32_t written = 0;
    if (ckPutOption(linked, &p, &written) == 0 && written != linked) ckPointTaskAt(d.task, e, written);
    // The option is rewritten without the line before the line's owner is deleted, so the deletion
    // does not take away something the option still names.
    if (answer == 1) {
        int32_t owner = m_a4gokk(guide);
        if (owner > 0) b0ceDeleted(&owner, 1);
    }
    undo_end_plain();
    d.merge = false;
    ckRefreshFigure(e);
    dropMark(d, static_cast<size_t>(i));
    selectOnly(d, i);
    paintGrid(d);
}

// A point member, also one inside an option, gets the movement dialog and any other figure the
// figure dialog. The event that closed it is passed out for cktopn to handle; the keys it reports
// are not used here.
void parameterColumn(Dialog& d, int32_t i, int32_t* window, int32_t* event)
{
    selectOnly(d, i);
    paintGrid(d);
    const int32_t e = d.rows[static_cast<size_t>(i)];
    int32_t w[5] = {}, linked = 0;
    if (!entryOf(e, d.task, w, &linked)) return;
    std::vector<int32_t> keys(16);
    int32_t count = 0;
    if (isPointMember(baseFigure(linked))) ckMoveParamDialog(d.task, e, window, event, keys.data(), 16, &count);
    else ckFigureParamDialog(d.task, e, window, event, keys.data(), 16, &count);
    // The next step in this dialog must not be merged into one from before the parameter dialog.
    d.merge = false;
    paintGrid(d);
}

// Column 2: plain, Ctrl and Shift presses select rows.
void labelPress(Dialog& d, int32_t i, bool right)
{
    // A press below the last row clears both selections; the grid is painted again only if a row
    // had been selected.
    if (i >= static_cast<int32_t>(d.rows.size())) {
        bool any = false;
        for (int32_t s : d.selected) any = any || s != 0;
        clearSelection(d);
        d.anchor = -1;
        if (any) paintGrid(d);
        return;
    }
    const size_t k = static_cast<size_t>(i);
    if (right) {
        // A right press inside the selection leaves it whole, so that the menu command applies to
        // all its rows.
        if (d.selected[k] == 0) selectOnly(d, i);
        paintGrid(d);
        d.anchor = -1;
        if (d.popup != 0) bnPopupMenu(d.popup, W);  // its pick comes back as event 19
        return;
    }
    int32_t modifiers = 0;
    myModifierState(&modifiers);
    int32_t e = d.rows[k];
    // Bit 1 toggles one row and leaves the others. It is tested first, so a press with both bits
    // set toggles as well.
    if (modifiers & 1) {
        d.selected[k] = d.selected[k] ? 0 : 1;
        if (d.selected[k]) {
            b0SelAddKeys(&e, 1);
            markRow(d, k);
        } else {
            b0SelRemove(e);
            dropMark(d, k);
        }
        d.anchor = i;
    } else if (modifiers & 2) {
        // The anchor counts only while it is an existing, selected row; otherwise the range is the
        // pressed row alone. The range leaves the anchor in place: with anchor 2, a press on 5
        // selects 2 to 5, and a following one on 0 selects 0 to 2.
        const int32_t from = d.anchor >= 0 && d.anchor < static_cast<int32_t>(d.rows.size()) &&
                                     d.selected[static_cast<size_t>(d.anchor)] != 0
                                 ? d.anchor
                                 : i;
        clearSelection(d);
        for (int32_t r = std::min(from, i); r <= std::max(from, i); ++r) {
            d.selected[static_cast<size_t>(r)] = 1;
            int32_t id = d.rows[static_cast<size_t>(r)];
            b0SelAddKeys(&id, 1);
            markRow(d, static_cast<size_t>(r));
        }
    } else {
        selectOnly(d, i);
        d.anchor = i;
    }
    paintGrid(d);
}

// A pick in a view: picked elements join the edit selection, and their
// rows the row selection. false: a right press that cleared nothing.
bool pickStep(Dialog& d, int32_t event, const int32_t* keys, int32_t count)
{
    // Other view events count as handled and leave the dialog open.
    if (event != kEvLeftDown && event != kEvLeftUp && event != kEvRightDown) return true;
    int32_t shift = 0;
    myEventShift(&shift);
    bool cleared = false;
    // Without shift a pick replaces the selection; a right press clears it with or without shift.
    if (shift == 0 || event == kEvRightDown) {
        for (size_t i = 0; i < d.rows.size(); ++i) cleared = cleared || d.selected[i] != 0;
        // Selected elements that have no row count too, so the first right press clears them
        // instead of closing the dialog.
        int32_t *ids = nullptr, *n = nullptr;
        b0SelectionList(&ids, &n);
        cleared = cleared || (n && *n > 0);
        clearSelection(d);
    }
    if (event == kEvRightDown) {
        if (cleared) paintGrid(d);
        return cleared;
    }
    for (int32_t k = 0; k < count; ++k) {
        int32_t key = keys[k];
        if (key <= 0) continue;
        const int32_t owner = kv::schedule::ownerElement(key);
        const int32_t i = rowOf(d, owner);
        // With shift, pressing an element of a selected row takes it out again; a release does not
        // toggle.
        if (i >= 0 && shift != 0 && event == kEvLeftDown && d.selected[static_cast<size_t>(i)] != 0) {
            d.selected[static_cast<size_t>(i)] = 0;
            dropMark(d, static_cast<size_t>(i));
            b0SelRemove(key);
            continue;
        }
        // An element without a row joins the edit selection only. foreignFigures finds it there,
        // and a press on the grid then adds it to the task.
        b0SelAddKeys(&key, 1);
        if (i >= 0 && d.selected[static_cast<size_t>(i)] == 0) {
            d.selected[static_cast<size_t>(i)] = 1;
            markRow(d, static_cast<size_t>(i));
        }
    }
    paintGrid(d);
    return true;
}

// Gets the next event for cktopn. An installed reader takes precedence and delivers no picks, so
// *count stays 0; otherwise the point input delivers view picks as well, and keys must have room
// for kPickRoom of them.
void readEvent(int32_t* window, int32_t* event, int32_t* keys, int32_t* count)
{
    *count = 0;
    if (kv::schedule::state().reader) {
        ckReadEvent(window, event);
        bxEscapeAsCancel(*window, event);
        return;
    }
    double point[3] = {0, 0, 0};
    kv::schedule::guideReadEvent(window, event, point, keys, kPickRoom, count);
    // The point input names the view under the pointer for a key: the window
    // layer's event says the key was pressed in the dialog.
    if (*event == kEvKey || *event == kEvControlKey) {
        // The event is given back to the dialog when its frame, or a control inside it, had the
        // key; otherwise cktopn would take it for another window's and close.
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(W, &frame);
        const kvui::Hwnd at = myEventState().window;
        if (frame && at && (at == frame || kvui::isChild(frame, at))) *window = W;
    }
}

}  // namespace

KV_BEGIN_C

int32_t ckDisplayAt(const int32_t* entry, int32_t t)
{
    // For 100, 200, 100, 200 the time 100 gives 1, 200 gives 2 and 150 gives 0. Showing is tested
    // first and wins if both words hold the same time.
    if (entry[2] == t) return 1;
    if (entry[3] == t) return 2;
    return 0;
}

void ckSetDisplayAt(int32_t* entry, int32_t t, int32_t choice)
{
    // An entry has one time for showing and one for hiding. Choosing either at t removes the other
    // at t, and it also moves an earlier choice: 100, 200, 100, 0 with showing chosen at 200
    // becomes 100, 200, 200, 0, so the start column then says none. Choice 0 clears the word that
    // holds t and leaves a different time alone.
    if (choice == 1) {
        entry[2] = t;
        if (entry[3] == t) entry[3] = 0;
    } else if (choice == 2) {
        entry[3] = t;
        if (entry[2] == t) entry[2] = 0;
    } else if (entry[2] == t) {
        entry[2] = 0;
    } else if (entry[3] == t) {
        entry[3] = 0;
    }
}

// Builds the element's number, a space and a name. No terminating zero is written: callers must go
// by *length, which is 0 for a capacity of 0 or less.
void ckFigureLabel(int32_t element, char* out, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (capacity <= 0) return;
    std::string s = std::to_string(element) + " ";
    int32_t figure = m_a4sf1(element, kCkRelFigure);
    int32_t w[5] = {}, shown = 0;
    // An element can have different figures for different tasks: the entry for the open dialog's
    // task comes first. Without one, a link for which m_a4gcc gives 10 is replaced by the first
    // record found under the relation, or by 0.
    if (gOpen && entryOf(element, gOpen->task, w, &shown)) figure = shown;
    else if (figure > 0 && m_a4gcc(figure) == 10) {
        int32_t first[1] = {}, n = 0, cursor = 0;
        b4SearchRel(element, kCkRelFigure, first, 1, &n, &cursor);
        figure = n > 0 ? first[0] : 0;
    }
    figure = baseFigure(figure);
    // The length of the number and space alone; if it is still the same below, no name was found.
    const size_t bare = s.size();
    if (isPointMember(figure)) {
        int32_t keys[1] = {}, n = 0, cursor = 0;
        a7MemberRefs(figure, keys, 1, &n, &cursor);
        if (n > 0 && keys[0] > 0) {
            char name[64] = {};
            int32_t length = 0;
            m_a5gnam2(keys[0], name, sizeof name, &length);
            // The reported length is limited to the buffer before it is used as an index.
            length = std::clamp(length, 0, static_cast<int32_t>(sizeof name));
            while (length > 0 && name[length - 1] == ' ') --length;
            s.append(name, static_cast<size_t>(length));
        }
    }
    // A part whose name cannot be had is named by its kind.
    if (s.size() == bare && figure > 0) {
        char kind[64] = {};
        int32_t k = 0;
        a7FigureKindName(figure, kind, sizeof kind, &k);
        s.append(kind, static_cast<size_t>(std::clamp(k, 0, 63)));
    }
    // At most 24 characters, a double-byte one never split.
    int32_t cut = static_cast<int32_t>(s.size());
    // With the 32 bytes of paintRow the limit is 24; a smaller capacity lowers it further.
    const int32_t most = std::min(24, capacity);
    if (cut > most) m_aambcut(s.data(), cut, most, &cut);
    std::memcpy(out, s.data(), static_cast<size_t>(cut));
    *length = cut;
}

// Shows the guide line of each element's option with a mark at both ends of the stretch used, and
// returns the temporary displays in ids. Old ids are overwritten, so the caller deletes those
// displays first, as markRow does, and owns the new ones.
void ckShowGuideMarks(int32_t task, const int32_t* elements, int32_t* ids, int32_t count)
{
    kv::WorkLevel level("ckgmark");
    std::vector<double> s(kMarkRoom);
    for (int32_t i = 0; i < count; ++i) {
        // Set before anything can fail: an element without entry, option or readable line keeps 0.
        ids[i] = 0;
        int32_t w[5] = {}, linked = 0;
        if (!entryOf(elements[i], task, w, &linked) || ckIsOptionRecord(linked) == 0) continue;
        float fractions[2] = {};
        int32_t words = 0;
        // The read is held short by the room of two marks, which are appended to the line in the
        // same buffer.
        if (ckReadGuideLine(linked, fractions, s.data(), kMarkRoom - 2 * kv::schedule::kGuideMarkWords, &words) != 0 ||
            words <= 0)
            continue;
        const double f[2] = {fractions[0], fractions[1]};
        double points[6] = {};
        if (agkotp(s.data(), words, f, 2, points) != 0) continue;
        // The start blue, the end cyan.
        static constexpr float kColours[2][3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}};
        // With a line of 500 words the first mark starts at 500 and the second kGuideMarkWords
        // later; after the loop at is the length of the whole stream.
        int32_t at = words;
        for (int32_t k = 0; k < 2; ++k, at += kv::schedule::kGuideMarkWords)
            kv::schedule::writeGuideMark(points + 3 * k, kColours[k], s.data() + at);
        if (aoTempShow(s.data(), at, &ids[i]) != 0) ids[i] = 0;
    }
}

// Takes the name and times from the fields into the task; 0 means accepted. The name may already
// be written when the times are refused, so the caller needs an open undo step and has to abort it
// on any other result, as cktopn does.
int32_t cktset(int32_t task)
{
    char buffer[kNameRead + 1] = {};
    int32_t length = 0;
    bxGetControlText(W, 2, 1, buffer, sizeof buffer, &length);
    length = std::clamp(length, 0, kNameRead);
    if (length == 0) {
        azmShowError("cktset", 32, 1);
        bxFocusControl(W, 2, 1, 1);
        return kv::fail(1);
    }
    const std::string name = kv::schedule::cutName(buffer, length);
    const int32_t check = checkName(task, name);
    if (check == kNameTaken) return kv::fail(1);
    if (check == kNameNew) ckPutName(task, name.data(), static_cast<int32_t>(name.size()));
    if (ckDataCount(task) != 1) return kv::fail(1);
    const int32_t start = kv::schedule::pickedTaskTime(W, 0), end = kv::schedule::pickedTaskTime(W, 1);
    // The end must lie after the start, so equal times are refused too. The fields then go back to
    // the stored times.
    if (start >= end) {
        azmShowError("cktset", 5701, 1);
        kv::schedule::showTaskTimes(W, task);
        return kv::fail(1);
    }
    const int32_t d = ckTaskData(task);
    // Words 1 and 2 of the task's data are its start and end. Unchanged times write nothing and
    // leave the figures' times alone, for example after a change of name only.
    if (m_a4gd(d, 1) != start || m_a4gd(d, 2) != end) {
        const int32_t words[2] = {start, end};
        m_a4pdn(d, 1, 2, words);
        ckMoveFigureTimes(task, start, end);
        ckAfterTaskChange(task);
    }
    return 0;
}

void ckTaskPropShow(int32_t task)
{
    const std::string name = kv::schedule::nameOf(task, 100);
    bxSetFieldText(W, 2, 1, name.data(), static_cast<int32_t>(name.size()), 49);
    // A task without data shows its name only.
    if (ckTaskData(task) == 0) return;
    kv::schedule::showTaskTimes(W, task);
    // The grid belongs to the open dialog, so it is left alone when another task is shown.
    if (gOpen && gOpen->task == task) paintGrid(*gOpen);
}

// Runs the dialog until something ends it and returns 0 in every case. An event it does not handle
// itself goes out in *window and *event for the caller; they stay at W and kEvNone when the dialog
// was closed or could not be opened. A nonzero figure is treated as the first pick.
int32_t cktopn(int32_t task, int32_t figure, int32_t* window, int32_t* event)
{
    *window = W, *event = kEvNone;
    Dialog d;
    d.task = task;
    int32_t motion = 0;
    // Mouse moves are needed for the cursor that announces elements ready to be added; finish puts
    // the previous setting back.
    myGetMotionEvents(&motion);
    mySetMotionEvents(1);
    int32_t program = 0;
    // The pop-up menu's commands are looked up in this program, so it stays pushed while the
    // dialog runs. It is pulled only if the push succeeded, or another program would be taken off
    // the stack.
    const bool pushed = findProgram("CKCOMD", &program) == 0 && program != 0 && pushProgram(program) == 0;
    bnFindCommand("POPSCH4", 7, &d.popup);
    bxCloseWindow(W);
    bxLoadWindowDef(W);
    // Each return goes through here, so that marks, edit selection, cursor, motion setting,
    // program stack and gOpen are all put back. It refers to the local d and must run while d
    // still exists.
    const auto finish = [&] {
        for (size_t i = 0; i < d.marks.size(); ++i) dropMark(d, i);
        b0SelClear();
        bxCloseWindow(W);
        mySetCursorShape(0);
        mySetMotionEvents(motion);
        if (pushed) pullProgram();
        gOpen = nullptr;
        return 0;
    };
    if (bxOpenWindow(W) != 0) return finish();
    kv::schedule::placeBesideSchedule(W);
    // Set before the first painting, as the labels look up the task's own figures through it. The
    // rows are read before ckTaskPropShow, which already paints the grid.
    gOpen = &d;
    ajwDateSetFormat(control(11, 2), "tt hh':'mm");
    ajwDateSetFormat(control(11, 4), "tt hh':'mm");
    readRows(d);
    ckTaskPropShow(task);
    paintGrid(d);
    if (bxhdsp(W) != 0) return finish();
    // Delete and Esc come to the dialog, not to the window behind it.
    bxFocusWindow(W);
    std::vector<int32_t> keys(kPickRoom);
    int32_t pending = figure;
    for (;;) {
        azmGuideSet(3903);
        int32_t source = 0, code = kEvNone, count = 0;
        if (pending != 0) {
            // Source -1 stands for a view, so the figure given at the opening passes through
            // pickStep like a press on it.
            source = -1, code = kEvLeftDown, count = 1;
            keys[0] = pending;
            pending = 0;
        } else {
            readEvent(&source, &code, keys.data(), &count);
        }
        // Runs once for an event just read, and again for one that ended a cell's list or
        // parameter dialog, which would otherwise be lost.
        for (bool again = true; again;) {
            again = false;
            if (code == 999) {
                *window = source, *event = code;
                return finish();
            }
            if (code == kEvNone || code == kEvActivated) break;
            // false from pickStep means a right press with nothing left to clear: it closes the
            // dialog and goes to the caller.
            if (source < 0) {
                mySetCursorShape(0);
                if (!pickStep(d, code, keys.data(), count)) {
                    *window = source, *event = code;
                    return finish();
                }
                break;
            }
            if (source != W) {
                mySetCursorShape(0);
                int32_t key = 0;
                bxEventValue(&key);
                // Any other event of another window closes the dialog. Mouse moves, 31 and the
                // shift key going down or up are ignored, so shift can be held for picking in a
                // view.
                if (code == kEvMouseMove || code == 31 ||
                    (code == kEvKey && (key == kKeyShiftUp || key == kKeyShiftDown)))
                    break;
                *window = source, *event = code;
                return finish();
            }
            if (code == 19) {
                // MNEND of the item's text goes to the menu program, the
                // rest to CKCOMD pushed above.
                bnPopupItemAtCursor();
                BNACMD();
                bnRefreshCycle();
                int32_t number = 0, n = 0, kinds[50] = {};
                void* addresses[50] = {};
                const int32_t status = nextCommand(&number, &n, addresses, kinds);
                // Status 3 brings no command and keeps the dialog open; any other failure closes
                // it, as does a command other than 1 and 11.
                if (status != 0 && status != 3) return finish();
                if (status == 3) break;
                if (number == 1) {
                    clearSelection(d);
                    paintGrid(d);
                } else if (number == 11) {
                    removeSelected(d);
                } else {
                    return finish();
                }
                break;
            }
            if (code == kEvScroll) {
                // Length of the list, visible lines and first line, in the order paintGrid uses;
                // bxApplyScroll works on the array and the new first line is read back from it.
                int32_t bar[3] = {static_cast<int32_t>(d.rows.size()), kCkTaskDialogRows, d.first};
                int32_t sn = 0, sp = 0, sf = 0, scode = 0;
                bxScrollEvent(&sn, &sp, &sf, &scode);
                bxApplyScroll(W, kBar, 1, scode, bar);
                d.first = bar[2];
                paintGrid(d);
                break;
            }
            if (code == kEvDateChanged) {
                beginStep();
                // A refusal aborts the step, which also takes back a name cktset had already
                // written.
                if (cktset(task) == 0) endStep(d);
                else undo_abort();
                paintGrid(d);
                break;
            }
            if (code == kEvKey) {
                int32_t key = 0;
                bxEventValue(&key);
                if (key == kKeyDelete) removeSelected(d);
                break;
            }
            if (code == kEvEnter) {
                char buffer[256] = {};
                int32_t length = 0;
                bxGetControlText(W, 2, 1, buffer, sizeof buffer, &length);
                // An empty name is ignored here, while cktset reports it. An unchanged or taken
                // one opens no undo step.
                if (length > 0) {
                    const std::string name = kv::schedule::cutName(buffer, std::min(length, 255));
                    if (checkName(task, name) == kNameNew) {
                        beginStep();
                        ckPutName(task, name.data(), static_cast<int32_t>(name.size()));
                        endStep(d);
                    }
                }
                break;
            }
            // The cell under the pointer.
            int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventCell(&n, &p, &f, &row, &column);
            if (code == kEvClose) return finish();
            if (code != kEvLeftDown && code != kEvRightDown && code != kEvMouseMove) break;
            // Selected elements that are not in the task matter only over the grid: the cursor
            // changes there, and a left press adds them.
            const std::vector<int32_t> foreign = p == kGrid ? foreignFigures(d) : std::vector<int32_t>{};
            if (code == kEvMouseMove) {
                mySetCursorShape(p == kGrid && !foreign.empty() ? 6 : 0);
                break;
            }
            // A press on another part of the dialog ends it, and the event is left to the caller.
            if (p != kGrid) {
                *window = source, *event = code;
                return finish();
            }
            // The reverse of paintRow: with first 5, row 3 is index 7. It can lie past the end of
            // rows, which labelPress and the test before the other columns allow for.
            const int32_t i = d.first + row - 1;
            bxFocusWindow(W);
            // Such a right press works in two stages: it clears what is selected, and closes the
            // dialog when nothing was. Column 2 without foreign elements is left to labelPress and
            // its menu.
            if (code == kEvRightDown && (!foreign.empty() || f != 2)) {
                bool any = false;
                for (int32_t s : d.selected) any = any || s != 0;
                int32_t *ids = nullptr, *cnt = nullptr;
                b0SelectionList(&ids, &cnt);
                any = any || (cnt && *cnt > 0);
                clearSelection(d);
                if (!any) return finish();
                paintGrid(d);
                break;
            }
            // Comes before the columns, so that the press adds the elements wherever on the grid
            // it falls.
            if (code == kEvLeftDown && !foreign.empty()) {
                addForeign(d, foreign);
                break;
            }
            if (f == 2) {
                labelPress(d, i, code == kEvRightDown);
                break;
            }
            if (code != kEvLeftDown || row < 1 || i >= static_cast<int32_t>(d.rows.size())) break;
            if (f == 4 || f == 6) {
                int32_t ew = 0, ee = 0;
                chooseDisplay(d, i, f, &ew, &ee);
                if (ee != 0 && ee != kEvNone) {
                    // The event that ended the list is handled in another round; count is 0
                    // because the keys in the buffer belong to an earlier event.
                    source = ew, code = ee, count = 0;
                    again = true;
                }
            } else if (f == 8) {
                guideColumn(d, i);
            } else if (f == 10) {
                int32_t ew = 0, ee = 0;
                parameterColumn(d, i, &ew, &ee);
                if (ee != 0 && ee != kEvNone) {
                    source = ew, code = ee, count = 0;
                    again = true;
                }
            }
        }
    }
}

KV_END_C
