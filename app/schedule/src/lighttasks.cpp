// The property window of a light task: sub-window 196's light grid beside
// the light list (115).
//
// Invariants
//  - The two lists agree while the window runs: a marked light whose
//    element record is a row has that row selected, and the reverse.
//  - Whatever way the window ends, marks, selections and guide displays go,
//    the light group leaves the views' element index and the event
//    switches and the cursor are given back.
#include "schedule/lighttasks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/keyededit.h"
#include "db/lights.h"
#include "db/readsettings.h"
#include "db/schedule.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "guideevents.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/lights.h"
#include "materials/lightwin.h"
#include "schedule/cellchoice.h"
#include "schedule/dialogs.h"
#include "schedule/display.h"
#include "schedule/edithooks.h"
#include "schedule/guideline.h"
#include "schedule/lightoptions.h"
#include "schedule/options.h"
#include "schedule/records.h"
#include "schedule/recording.h"
#include "schedule/taskdialog.h"
#include "schedule/taskops.h"
#include "schedule/taskprops.h"
#include "shell/undo.h"
#include "state.h"
#include "taskpickers.h"
#include "view/hlremove.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/reader.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"

using kv::materials::lightTable;
using kv::schedule::related;

namespace {

constexpr int32_t W = kCkTaskProps;
constexpr int32_t L = kLightList;
constexpr int32_t kGrid = 7, kBar = 8, kTimes = 11;
constexpr int32_t kListRows = 10;
constexpr char kCaption[] = "工程表光源タスクプロパティ";
constexpr char kRoutine[] = "CKOLOP";
constexpr int32_t kPickRoom = 20;
// Indexed by the light table's kind number, which cellText clamps to 0 to 4 before it looks here.
// Kind 0 is the one that gets no guide line in paintRow and movement.
const char* const kKinds[5] = {"平行 ", "点   ", "ｽﾎﾟｯﾄ", "円柱 ", "面   "};
// The order is part of the logic: switching returns entry 1 when word 2 of the record's entry
// matches the time, entry 2 when word 3 does, and chooseSwitching passes the chosen position on to
// ckSetDisplayAt.
const char* const kChoices[3] = {"なし", " ○ ", " × "};

// What the window holds between events. rows, index, selected and guides run in parallel, one
// element per grid row, so a row must be added to or taken from all four together. marks belongs
// to the light list instead and has a different length.
struct Window {
    int32_t task = 0;
    // index holds the light's table index, -1 for the ambient light and -2 for a row whose figure
    // is not in the light table. guides holds the display handle of a row's guide marks, 0 when
    // none are shown.
    std::vector<int32_t> rows, index, selected, guides;
    std::vector<int32_t> marks;  // per list entry: 0 the ambient light, i light i - 1
    // first is the 0-based row at the top of the grid. The anchors are where a range press starts
    // from, a list entry and a grid row, with -1 for none.
    int32_t first = 0, listAnchor = -1, rowAnchor = -1;
    // Set once a step has ended, so that the next one ends through undo_end_merge. movement and
    // openOption clear it, and the step after them then ends under the caption again.
    bool merge = false;
    bool open = false;
};
Window gWin;

int32_t count() { return static_cast<int32_t>(gWin.rows.size()); }
bool isRow(int32_t i) { return i >= 0 && i < count(); }

// List entries are one higher than light indices because entry 0 is the ambient light: entry 3
// gives figures[2]. An entry out of range gives 0, which elementOf turns into element 0.
int32_t figureOfEntry(int32_t entry)
{
    const LightTable& t = lightTable();
    if (entry == 0) return t.ambientFigure;
    return entry >= 1 && entry <= t.count ? t.figures[entry - 1] : 0;
}

// Inverse of figureOfEntry, with -1 for a figure that is no light. Figures of 0 or less are
// refused first, as an ambient figure of 0 would otherwise match them.
int32_t entryOfFigure(int32_t figure)
{
    const LightTable& t = lightTable();
    if (figure <= 0) return -1;
    if (figure == t.ambientFigure) return 0;
    for (int32_t i = 0; i < t.count; ++i)
        if (t.figures[i] == figure) return i + 1;
    return -1;
}

int32_t elementOf(int32_t figure) { return figure > 0 ? m_a4gokk(figure) : 0; }

int32_t rowOf(int32_t element)
{
    for (int32_t i = 0; i < count(); ++i)
        if (gWin.rows[size_t(i)] == element) return i;
    return -1;
}

int32_t baseOfRow(int32_t i)
{
    int32_t figure = 0;
    b4FirstRelated(gWin.rows[size_t(i)], kCkRelFigure, &figure);
    return figure;
}

// Reads the element's figure entry for this task. words needs room for five values, laid out as
// linkMarked writes them: start, end, time switched on, time switched off, task. linked is the
// record the entry points to, and 0 there means the element has no entry for the task.
bool entryOf(int32_t element, int32_t* words, int32_t* linked)
{
    *linked = 0;
    b4RangeFind(element, kCkRelFigure, gWin.task, linked, words);
    return *linked != 0;
}

int32_t currentTime()
{
    const ckRecordingState& rec = ckRecording();
    return rec.timeSet != 0 ? rec.currentTime : 0;
}

void applyLights()
{
    if (ckRecording().timeSet != 0) cjApplyLightsAtTime(currentTime());
    else cjLightsUpdate(0, 0);
}

// The figure of the element record the views show now (under the current
// selection keys).
int32_t shownNow(int32_t element)
{
    if (element <= 0) return 0;
    int32_t range[8] = {}, keys[8] = {}, result = 0;
    // azerr is put back afterwards, so a lookup that finds nothing does not disturb an error state
    // set earlier.
    const int32_t saved = azerr;
    b4ksfFirst(element, kCkRelFigure, range, keys, &result);
    azerr = saved;
    return result;
}

void beginStep() { undo_begin(kCaption); }
// Closes the step opened by beginStep. The first step closes under the caption, and those that
// follow close through undo_end_merge until merge is cleared again.
void endStep()
{
    if (gWin.merge) undo_end_merge();
    else undo_end(kCaption);
    gWin.merge = true;
}

bool listOpen()
{
    int32_t s = 0;
    bxWindowOpenState(L, &s);
    return s != 0;
}

// The list cells of an entry inverted, when it is shown.
void invertEntry(int32_t entry)
{
    if (!listOpen()) return;
    // The ambient light has its own cell, field 3, outside the scrolled rows. The inversion is a
    // toggle, the same call serving to mark and to unmark, so callers must make it once per change
    // of a mark or after a fresh paint.
    if (entry == 0) return bxInvertCell(L, 1, 3, 1, 1);
    // Comes to entry - firstRow, the counterpart of listPress: with firstRow 5, entry 8 stands in
    // row 3.
    const int32_t row = entry - 1 - lightTable().firstRow + 1;
    if (row < 1 || row > kListRows) return;
    bxInvertCell(L, 1, 1, row, 1);
    bxInvertCell(L, 1, 2, row, 1);
}

// The handle is zeroed after deletion, so dropping the same row twice does no harm.
void dropGuide(size_t i)
{
    if (gWin.guides[i] != 0) aodelt(&gWin.guides[i], 1);
    gWin.guides[i] = 0;
}

void text(int32_t f, int32_t row, const char* s, bool inverted)
{
    bxCellTextFill(W, kGrid, f, row, 1, s, static_cast<int32_t>(std::strlen(s)), inverted ? -1 : 1);
}

// The test is for exact equality with the task's start or end time. An entry {100, 200, 100, 0,
// task} shows the circle at 100 and the first choice at 200.
const char* switching(const int32_t* entry, int32_t t)
{
    if (entry[2] == t) return kChoices[1];
    if (entry[3] == t) return kChoices[2];
    return kChoices[0];
}

// The text of field 1, 2 or 3 of row i.
std::string cellText(int32_t i, int32_t field)
{
    if (!isRow(i)) return {};
    const int32_t light = gWin.index[size_t(i)];
    const LightTable& t = lightTable();
    // False for the ambient light (-1) and for unknown rows (-2). Fields 2 and 3 then stay empty,
    // and field 1 of an unknown row shows its element number.
    const bool isLight = light >= 0 && light < t.count;
    if (field == 1) {
        if (light == -1) return "環境";
        if (!isLight) return std::to_string(gWin.rows[size_t(i)]);
        char number[16];
        // The list number is the index plus one: light 4 of kind 2 gives "  5 " followed by the
        // third kind name.
        std::snprintf(number, sizeof number, "%3d ", light + 1);
        return std::string(number) + kKinds[std::clamp(t.kinds[light], 0, 4)];
    }
    int32_t w[5] = {}, linked = 0;
    const int32_t d = ckTaskData(gWin.task);
    if (!isLight || d == 0 || !entryOf(gWin.rows[size_t(i)], w, &linked)) return {};
    // Words 1 and 2 of the task data are its start and end, so field 2 shows the switching at the
    // start and field 3 that at the end.
    return switching(w, m_a4gd(d, field == 2 ? 1 : 2));
}

void paintRow(int32_t r)
{
    // r counts from 1 within the grid: with first 3, r 2 is row 4. Grid rows past the last record
    // are blanked, which also wipes what a longer list left there.
    const int32_t i = gWin.first + r - 1;
    if (!isRow(i)) {
        for (int32_t f = 1; f <= 5; ++f) text(f, r, "", false);
        return;
    }
    const bool inverted = gWin.selected[size_t(i)] != 0;
    for (int32_t f = 1; f <= 3; ++f) text(f, r, cellText(i, f).c_str(), inverted);
    text(4, r, "", false);
    const int32_t light = gWin.index[size_t(i)];
    const LightTable& t = lightTable();
    int32_t w[5] = {}, linked = 0;
    // Kind 0 lights and the ambient light get no movement mark. For the others the mark is on just
    // when the linked record is a light option that carries a guide line.
    if (light >= 0 && light < t.count && t.kinds[light] != 0 && entryOf(gWin.rows[size_t(i)], w, &linked)) {
        int32_t guide = 0;
        const bool on = ckIsOptionRecord(linked) != 0 && ckGetGuideLine(linked, &guide) == 0 && guide != 0;
        bxdspb(W, kGrid, 4, r, 1, on ? "CHON" : "CHOF");
    }
    bxCellTextBoxed(W, kGrid, 5, r, 1, 0, "OPTION", 6, 1, 3, 4, 0);
}

void paintGrid()
{
    for (int32_t r = 1; r <= kCkLightTaskRows; ++r) paintRow(r);
    const int32_t bar[3] = {count(), kCkLightTaskRows, gWin.first};
    bxSetScrollBar(W, kBar, 1, bar);
}

void paintList()
{
    const LightTable& t = lightTable();
    // The rows are painted plain first and the marks inverted on top. Since the inversion toggles,
    // it would undo itself on cells that were still inverted.
    for (int32_t k = 0; k < kListRows; ++k) cjShowListRow(t.firstRow + k);
    cjShowListRow(-1);
    for (int32_t e = 0; e < static_cast<int32_t>(gWin.marks.size()); ++e)
        if (gWin.marks[size_t(e)] != 0) invertEntry(e);
    // The total is 9 more than the number of lights, one less than the visible rows. With 12
    // lights that is 21, and 21 - 10 = 11 is the index of the last light, which can so stand in
    // the top row.
    const int32_t bar[3] = {t.count + 9, kListRows, t.firstRow};
    bxSetScrollBar(L, 2, 1, bar);
}

// Rebuilds the four row vectors from the task's element relation. Selection is not carried over
// from the old rows but taken from the marks, which keeps the two lists in agreement.
void readRows()
{
    // The handles must go before the vectors are reassigned, or the displays would stay with
    // nothing left to delete them by.
    for (size_t i = 0; i < gWin.guides.size(); ++i) dropGuide(i);
    std::vector<int32_t> rows = related(gWin.task, kCkRelElements);
    if (rows.size() > gWin.marks.size()) rows.resize(gWin.marks.size());
    gWin.rows = rows;
    gWin.index.assign(rows.size(), -2);
    gWin.selected.assign(rows.size(), 0);
    gWin.guides.assign(rows.size(), 0);
    for (int32_t i = 0; i < count(); ++i) {
        const int32_t e = entryOfFigure(baseOfRow(i));
        gWin.index[size_t(i)] = e >= 0 ? e - 1 : -2;
        if (e >= 0 && gWin.marks[size_t(e)] != 0) gWin.selected[size_t(i)] = 1;
    }
    // After rows have gone, first may point past the end. It is pulled back so that the grid is
    // filled as far as the rows allow, and to 0 when they all fit.
    gWin.first = std::clamp(gWin.first, 0, std::max(0, count() - kCkLightTaskRows));
}

// The 3D views' element index with (or without) the light group, so that
// the light symbols show while the window runs.
void registerGroup(bool on)
{
    const int32_t group = lightTable().group;
    if (group <= 0) return;
    int32_t list[100], n = 0, cursor = 0;
    // The windows come in batches of up to 100, with cursor carrying the position. An empty batch
    // ends the loop as well, whatever the cursor says.
    do {
        awEnumWins2(list, 100, &n, &cursor);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t w = list[k];
            if (awGetDimension(w) != 3) continue;
            if (on) {
                const float depth = 1.0f;
                int32_t entry[4] = {group, 4, 3, 0}, set = 0;
                // The fourth word of the index entry holds a float, so the bits of 1.0 are copied
                // in. A plain assignment would convert it to the integer 1.
                std::memcpy(&entry[3], &depth, 4);
                alect2(w, entry, &set, 1);
                continue;
            }
            // Views opened or changed meanwhile may not hold the group, so it is looked up first
            // and the record found is what gets deleted.
            int32_t rec[5] = {}, found = 0;
            aoIdxLookup(w, group, rec, &found);
            if (found == 0) continue;
            aodell2(w, rec, 1);
            aoDelKeys5(w, rec, 1);
        }
    } while (cursor != 0 && n > 0);
}

// selector is a light's table index, or -1 as passed when the window opens. The centres and sizes
// returned are not used here, and without a current view nothing is done.
void fitSymbols(int32_t selector)
{
    double centreView[3] = {}, centreModel[3] = {}, size = 0, offset = 0;
    if (awCurWin > 0) cjFitSymbolsTask(awCurWin, selector, centreView, centreModel, &size, &offset);
}

// The clearing takes the list's marks as well, and marking the row then marks its light in the
// list. An i that is no row leaves everything unselected and the anchor empty.
void selectRowOnly(int32_t i)
{
    ckLightMark(-1, 0, -1, -1);
    if (isRow(i)) ckLightMark(1, 0, -1, i);
    gWin.rowAnchor = isRow(i) ? i : -1;
}

// Marked lights not yet rows linked, the ambient light first, in one step.
void linkMarked()
{
    const int32_t d = ckTaskData(gWin.task);
    if (d == 0) return;
    const int32_t start = m_a4gd(d, 1), end = m_a4gd(d, 2);
    bool stepOpen = false;
    for (int32_t e = 0; e < static_cast<int32_t>(gWin.marks.size()); ++e) {
        if (gWin.marks[size_t(e)] == 0) continue;
        const int32_t figure = figureOfEntry(e);
        const int32_t element = elementOf(figure);
        if (element <= 0) continue;
        int32_t w[5] = {}, linked = 0;
        // A light that already has an entry for this task is passed over, so pressing again does
        // not link it twice.
        if (entryOf(element, w, &linked)) continue;
        if (e > 0) b0SelRemove(element);
        // The undo step is opened at the first light that needs linking, so a pass that links
        // nothing leaves no empty step behind.
        if (!stepOpen) beginStep(), stepOpen = true;
        // The entry spans the whole task. For a task from 100 to 200 a light gets {100, 200, 100,
        // 0, task}, switched on at the start, while the ambient light gets 0 in the third word and
        // so has no switching.
        const int32_t entry[5] = {start, end, e == 0 ? 0 : start, 0, gWin.task};
        if (b4RangePut(element, kCkRelFigure, entry, figure, 0) != 0) continue;
        ckShowElementAtTime(element);
        m_a4l(gWin.task, kCkRelElements, element, kCkRelTasks);
        if (e > 0) fitSymbols(e - 1);
        // All four vectors grow together and before ckLightMark is called, because it indexes
        // selected and guides by the new row number.
        gWin.rows.push_back(element);
        gWin.index.push_back(e - 1);
        gWin.selected.push_back(0);
        gWin.guides.push_back(0);
        // The entry is marked already: the row follows it.
        ckLightMark(1, figure, e, count() - 1);
    }
    if (stepOpen) endStep();
    awRedraw3DWins();
    gWin.listAnchor = -1;
    mySetCursorShape(0);
    paintGrid();
}

void removeSelected()
{
    bool any = false;
    for (int32_t s : gWin.selected) any = any || s != 0;
    if (!any) return;
    beginStep();
    for (int32_t i = 0; i < count(); ++i) {
        if (gWin.selected[size_t(i)] == 0) continue;
        const int32_t element = gWin.rows[size_t(i)];
        // The row is unmarked while its record still exists, which takes its guide display, key
        // and list mark with it. readRows later selects rows from the marks, so a mark left
        // standing would matter there.
        ckLightMark(0, 0, -1, i);
        ckUnlinkFigure(gWin.task, element);
        const int32_t light = gWin.index[size_t(i)];
        if (light >= 0) fitSymbols(light);
    }
    applyLights();
    endStep();
    awRedraw3DWins();
    // rows is left alone during the loop, so the indices hold throughout, and is read afresh once
    // the relation is final.
    readRows();
    paintGrid();
}

// Fields 2 and 3: the switching at the start or the end of every selected
// row. true: the event that closed the list is to be handled.
bool chooseSwitching(int32_t i, int32_t field, int32_t r, int32_t* window, int32_t* event)
{
    // A press on a selected row keeps the whole selection, and the choice then applies to all of
    // it. A press on an unselected row first makes it the sole selection.
    if (!isRow(i) || gWin.selected[size_t(i)] == 0) {
        selectRowOnly(i);
        paintGrid();
    }
    if (!isRow(i) || gWin.index[size_t(i)] < 0) return false;
    int32_t w[5] = {}, linked = 0;
    if (!entryOf(gWin.rows[size_t(i)], w, &linked)) return false;
    const int32_t d = ckTaskData(gWin.task);
    if (d == 0) return false;
    const int32_t t = field == 2 ? m_a4gd(d, 1) : m_a4gd(d, 2);
    int32_t index = ckDisplayAt(w, t);
    char chosen[16] = {};
    int32_t length = 0, ew = 0, ee = 0;
    // A nonzero return means no choice was made. The event that ended it goes back to the main
    // loop, unless there is none to pass on.
    if (ckCellChoice(W, kGrid, field, r, 1, kChoices, 3, &index, chosen, sizeof chosen, &length, &ew, &ee) != 0) {
        *window = ew, *event = ee;
        return ee != kEvNone && ee != 0;
    }
    // The keys are taken out before the records change and put back one by one after each refresh.
    // The rows' own selected flags stay as they are, since the loop below runs on them.
    b0SelClear();
    beginStep();
    for (int32_t k = 0; k < count(); ++k) {
        if (gWin.selected[size_t(k)] == 0) continue;
        const int32_t element = gWin.rows[size_t(k)];
        int32_t v[5] = {}, f = 0;
        if (!entryOf(element, v, &f)) continue;
        ckSetDisplayAt(v, t, index);
        if (b4RangePut(element, kCkRelFigure, v, f, 0) != 0) continue;
        // The ambient row may be in the selection and has its entry written too, but it has no
        // figure refreshed and no key added.
        if (gWin.index[size_t(k)] >= 0) {
            ckRefreshFigure(element);
            int32_t id = element;
            b0SelAddKeys(&id, 1);
        }
    }
    applyLights();
    endStep();
    awRedraw3DWins();
    paintGrid();
    return false;
}

// Returns 1 to delete the guide, 2 to keep it as a separate figure. movement treats every other
// answer as a cancel.
int32_t askGuideRemoval()
{
    int32_t answer = 0;
    static const char text[] =
        "準線を削除しますか？\n\n　はい　　　・・・この移動の準線（導線）の情報は全て失われます。\n"
        "　いいえ　　・・・移動はOffになり、準線は独立した線図形として保存されます。\n"
        "　キャンセル・・・処理を中止します。移動はOnのままです。";
    myMessageBox(text, -1, 3, 5, 1, &answer);
    return answer;
}

// The light's position: its figure's words 1 to 3 after any attribute
// brackets. false when it cannot be read.
bool lightPosition(int32_t light, double* at)
{
    double stream[100] = {};
    int32_t n = 0, cursor = 0, mode = 0;
    a7GetAttrMode(&mode);
    // The attribute mode is switched just for this read and given back before the result is
    // tested, so the failing paths restore it too.
    a7SetAttrMode(1);
    const int32_t read = a7ReadFigure(light, stream, 100, &n, &cursor);
    a7SetAttrMode(mode);
    if ((read != 0 && read != 1) || n < 1) return false;
    int32_t k = 0;
    // A bracket takes its header word plus its count. One with count 2 at word 0 moves k to 3, the
    // figure's header, and the position is then words 4 to 6, for which n must be at least 7.
    while (k < n && kv::db::isBracketCode(kv::db::headerCode32(stream + k)))
        k += 1 + std::max(0, kv::db::headerCount(stream + k));
    if (k + 3 >= n) return false;
    std::copy(stream + k + 1, stream + k + 4, at);
    return true;
}

// Field 4 of a light row: a guide line given (F a plain light, or a light
// option without one) or taken away. true: the event is to be handled.
bool movement(int32_t i, int32_t r, int32_t* window, int32_t* event)
{
    const LightTable& t = lightTable();
    const int32_t light = gWin.index[size_t(i)];
    if (light < 0 || light >= t.count || t.kinds[light] == 0) return false;
    mySetCursorShape(0);
    selectRowOnly(i);
    paintGrid();
    const int32_t element = gWin.rows[size_t(i)];
    int32_t w[5] = {}, f = 0;
    if (!entryOf(element, w, &f)) return false;
    const bool option = ckIsOptionRecord(f) != 0;
    int32_t guide = 0;
    if (option) ckGetGuideLine(f, &guide);
    // Tells whether the views currently show this task's record for the element. If they show
    // another one, the option is still written but views and keys are left alone.
    const bool thisTask = shownNow(element) == f;
    if (option && guide != 0) {
        // A guide line that others share is kept without asking, as if the answer had been 2,
        // since deleting it would take it from them as well.
        const int32_t answer = ckGuideLineShared(guide) != 0 ? 2 : askGuideRemoval();
        if (answer != 1 && answer != 2) return false;
        if (thisTask) b0SelClear();
        ckLightOptionParams p;
        ckGetLightOption(f, &p);
        p.guide = 0;
        undo_begin("工程表タスク移動準線削除");
        int32_t written = 0;
        ckPutLightOption(f, &p, &written);
        dropGuide(size_t(i));
        if (answer == 1) {
            int32_t owner = m_a4gokk(guide);
            if (owner > 0) b0ceDeleted(&owner, 1);
        }
        if (thisTask) {
            ckRefreshFigure(element);
            applyLights();
            awRedraw3DWins();
            int32_t id = element;
            b0SelAddKeys(&id, 1);
        }
        undo_end_plain();
        gWin.merge = false;
        paintGrid();
        return false;
    }
    // The position is read from the light figure itself: for an option record that is the figure
    // it refers to, for a plain light the record f.
    const int32_t base = option ? ckOptionFigure(f) : f;
    if (base <= 0) return false;
    bxCellTextFill(W, kGrid, 4, r, 1, "準線入力", 8, -1);
    double start[3] = {};
    if (!lightPosition(base, start)) {
        paintRow(r);
        return false;
    }
    int32_t given = 0, ew = 0, ee = 0;
    float from = 0, to = 0;
    const int32_t status = ckiml(start, &given, &from, &to, &ew, &ee);
    paintRow(r);
    // No guide line was given, or an event ended the input. Nothing has been written yet, so the
    // event can simply be passed on.
    if (status != 0 || ee != kEvNone || given == 0) {
        *window = ew, *event = ee;
        return ee != kEvNone && ee != 0;
    }
    if (thisTask) b0SelClear();
    ckLightOptionParams p;
    ckGetLightOption(f, &p);
    p.guide = given;
    p.fraction[0] = from, p.fraction[1] = to;
    undo_begin_as_current();
    int32_t written = 0;
    // A plain light has no room for a guide line, so the option may be written to a new record.
    // The task's entry must then be pointed at that one, while an option written in place needs no
    // change.
    if (ckPutLightOption(f, &p, &written) == 0 && written != f) ckPointTaskAt(gWin.task, element, written);
    if (thisTask) {
        ckRefreshFigure(element);
        applyLights();
    }
    undo_end_merge();
    gWin.merge = false;
    // The row is still selected and may show marks. They are dropped first, because
    // ckShowGuideMarks stores its handle over the old one.
    dropGuide(size_t(i));
    ckShowGuideMarks(gWin.task, &gWin.rows[size_t(i)], &gWin.guides[size_t(i)], 1);
    if (thisTask) {
        awRedraw3DWins();
        int32_t id = element;
        b0SelAddKeys(&id, 1);
    }
    paintGrid();
    return false;
}

// Field 5: the light option window of the row. true: its last event is to
// be handled here.
bool openOption(int32_t i, int32_t* window, int32_t* event)
{
    mySetCursorShape(0);
    selectRowOnly(i);
    paintGrid();
    const int32_t element = gWin.rows[size_t(i)];
    double point[3] = {};
    int32_t keys[kPickRoom] = {}, picked = 0;
    const int32_t r = ckLightOptionDialog(gWin.task, element, window, event, point, keys, kPickRoom, &picked);
    gWin.merge = false;
    int32_t w[5] = {}, f = 0;
    // The entry is read again after the dialog, as the task may point to a different record by
    // now.
    if (gWin.index[size_t(i)] >= 0 && entryOf(element, w, &f) && shownNow(element) == f) {
        b0SelClear();
        applyLights();
        awRedraw3DWins();
        int32_t id = element;
        b0SelAddKeys(&id, 1);
    }
    paintGrid();
    return r < 10 && *event != kEvNone && *event != 0;
}

// A press on a grid name. Modifier bit 1 toggles one row, bit 2 selects a range and no modifier
// selects the row alone, which on an empty line clears the selection.
void namePress(int32_t i)
{
    int32_t modifiers = 0;
    myModifierState(&modifiers);
    if (modifiers & 1) {
        if (!isRow(i)) return;
        ckLightMark(gWin.selected[size_t(i)] ? 0 : 1, 0, -1, i);
        gWin.rowAnchor = i;
    } else if (modifiers & 2) {
        if (!isRow(i)) return;
        if (gWin.rowAnchor < 0) gWin.rowAnchor = i;
        // The anchor stays put, so further range presses start from the same row. With the anchor
        // at 2 a press on 5 selects 2 to 5 and a press on 0 then selects 0 to 2; rows outside are
        // unselected.
        const int32_t lo = std::min(gWin.rowAnchor, i), hi = std::max(gWin.rowAnchor, i);
        for (int32_t k = 0; k < count(); ++k) {
            const bool in = k >= lo && k <= hi;
            // Rows already in the wanted state are skipped, which saves rebuilding their guide
            // displays.
            if (in != (gWin.selected[size_t(k)] != 0)) ckLightMark(in ? 1 : 0, 0, -1, k);
        }
    } else {
        selectRowOnly(i);
    }
    paintGrid();
}

void listPress(int32_t p, int32_t f, int32_t row)
{
    if (p != 1 || (f < 1 || f > 3)) return;
    const LightTable& t = lightTable();
    // Field 3 is the ambient light. In the other fields row 1 is entry firstRow + 1, matching
    // invertEntry.
    const int32_t e = f == 3 ? 0 : t.firstRow + row;
    int32_t modifiers = 0;
    myModifierState(&modifiers);
    const bool valid = e >= 0 && e <= t.count && (f == 3 || row >= 1);
    if (modifiers & 1) {
        if (!valid) return;
        ckLightMark(gWin.marks[size_t(e)] ? 0 : 1, 0, e, -1);
        gWin.listAnchor = e;
    } else if (modifiers & 2) {
        if (!valid) return;
        int32_t lo = 0, hi = 0;
        // The ambient light takes part in a range as an end beyond the last light. With 8 lights
        // and the anchor at 3, a range press on it marks it and lights 3 to 8; with no light as
        // anchor it is marked alone and becomes the anchor.
        if (e == 0) {
            if (gWin.marks[0] == 0) ckLightMark(1, 0, 0, -1);
            if (gWin.listAnchor < 1) {
                gWin.listAnchor = 0;
                paintGrid();
                return;
            }
            lo = gWin.listAnchor, hi = t.count;
        } else if (gWin.listAnchor == 0) {
            lo = e, hi = t.count;
        } else if (gWin.listAnchor < 0) {
            lo = hi = e;
        } else {
            lo = std::min(gWin.listAnchor, e), hi = std::max(gWin.listAnchor, e);
        }
        // Starts at 1, so the ambient light's own mark is not touched by the range.
        for (int32_t k = 1; k <= t.count; ++k) {
            const bool in = k >= lo && k <= hi;
            if (in != (gWin.marks[size_t(k)] != 0)) ckLightMark(in ? 1 : 0, 0, k, -1);
        }
    } else {
        ckLightMark(-1, 0, -1, -1);
        gWin.listAnchor = -1;
        if (!valid) return paintGrid();
        ckLightMark(1, 0, e, -1);
        gWin.listAnchor = e;
    }
    paintGrid();
}

// Reads one event, from the recorded reader state when that is set and otherwise with picking in
// the views. keys is filled in the second case alone, so picked is zeroed beforehand.
void readEvent(int32_t* window, int32_t* event, int32_t* keys, int32_t* picked)
{
    *picked = 0;
    if (kv::schedule::state().reader) {
        ckReadEvent(window, event);
        bxEscapeAsCancel(*window, event);
        return;
    }
    double point[3] = {};
    kv::schedule::guideReadEvent(window, event, point, keys, kPickRoom, picked);
    // A key names the view under the pointer: the window layer says where
    // it was pressed.
    if (*event == kEvKey) {
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(W, &frame);
        const kvui::Hwnd at = myEventState().window;
        if (frame && at && (at == frame || kvui::isChild(frame, at))) *window = W;
    }
}

bool changeTimes(int32_t* result)
{
    const int32_t start = kv::schedule::pickedTaskTime(W, 0), end = kv::schedule::pickedTaskTime(W, 1);
    // An interval that is empty or reversed is reported and not stored, and the window carries on.
    if (start >= end) {
        azmShowError(kRoutine, 32, 1);
        return true;
    }
    const int32_t d = ckTaskData(gWin.task);
    // The times can be changed for a task with exactly one data record. Otherwise the result
    // becomes 2 and the false return makes CKOLOP close the window.
    if (ckDataCount(gWin.task) != 1 || d == 0) {
        *result = 2;
        return false;
    }
    beginStep();
    const int32_t words[2] = {start, end};
    // The task's own times are written before the figure entries are moved. The grid compares the
    // two for equality, so a time changed on one side alone would no longer show its switching.
    m_a4pdn(d, 1, 2, words);
    ckMoveFigureTimes(gWin.task, start, end);
    ckAfterTaskChange(gWin.task);
    endStep();
    paintGrid();
    return true;
}

}  // namespace

KV_BEGIN_C

void ckLightMark(int32_t mode, int32_t figure, int32_t entry, int32_t row)
{
    // Without a running window the vectors and displays mean nothing, so the call is ignored.
    if (!gWin.open) return;
    // Mode -1 clears everything and ignores the other arguments, mode 1 marks and mode 0 unmarks.
    // The range anchors are not touched here; callers reset them where needed.
    if (mode == -1) {
        for (int32_t e = 0; e < static_cast<int32_t>(gWin.marks.size()); ++e)
            if (gWin.marks[size_t(e)] != 0) gWin.marks[size_t(e)] = 0, invertEntry(e);
        for (size_t i = 0; i < gWin.rows.size(); ++i) {
            gWin.selected[i] = 0;
            dropGuide(i);
        }
        b0SelClear();
        paintGrid();
        return;
    }
    // One of figure, entry and row is enough, and the other two are worked out from it. A caller
    // that gives several, as linkMarked does, saves the lookup.
    if (figure <= 0) figure = entry >= 0 ? figureOfEntry(entry) : isRow(row) ? baseOfRow(row) : 0;
    if (entry < 0) entry = entryOfFigure(figure);
    if (row < 0 && figure > 0) row = rowOf(elementOf(figure));
    // marks was sized when the window opened, so an entry beyond it is treated as no entry.
    if (entry >= static_cast<int32_t>(gWin.marks.size())) entry = -1;
    const int32_t element = isRow(row) ? gWin.rows[size_t(row)] : elementOf(figure);
    // Starts at entry 1, which keeps the ambient light out of the views' key set.
    if (entry >= 1 && element > 0) {
        int32_t id = element;
        if (mode == 1) b0SelAddKeys(&id, 1);
        else b0SelRemove(element);
    }
    // Inverts just when the mark really changes, since a second inversion would turn the cell
    // back.
    if (entry >= 0 && (gWin.marks[size_t(entry)] != 0) != (mode == 1)) {
        gWin.marks[size_t(entry)] = mode == 1 ? 1 : 0;
        invertEntry(entry);
    }
    if (!isRow(row)) return;
    const size_t i = size_t(row);
    gWin.selected[i] = mode == 1 ? 1 : 0;
    // Dropped in both modes: unmarking removes the guide display, and marking a row again replaces
    // it instead of leaving a second one behind.
    dropGuide(i);
    if (mode == 1) ckShowGuideMarks(gWin.task, &gWin.rows[i], &gWin.guides[i], 1);
    const int32_t r = row - gWin.first + 1;
    if (r >= 1 && r <= kCkLightTaskRows) paintRow(r);
}

// Copies the cell's text, cut to capacity - 1 bytes, and ends it with a zero. The return is the
// number of bytes copied. With the window closed or no capacity it is 0 and out is left untouched.
int32_t ckLightCellText(int32_t i, int32_t field, char* out, int32_t capacity)
{
    if (!gWin.open || capacity <= 0) return 0;
    const std::string s = field >= 1 && field <= 3 ? cellText(i, field) : std::string();
    const int32_t n = std::min(static_cast<int32_t>(s.size()), capacity - 1);
    std::memcpy(out, s.data(), size_t(n));
    out[n] = 0;
    return n;
}

// 1 when some marked light has an element that is not yet a grid row. The main loop uses this both
// for the cursor shape and to decide that a press in the window means linking.
int32_t ckLightUnlinked(void)
{
    if (!gWin.open) return 0;
    for (int32_t e = 0; e < static_cast<int32_t>(gWin.marks.size()); ++e) {
        if (gWin.marks[size_t(e)] == 0) continue;
        const int32_t element = elementOf(figureOfEntry(e));
        if (element > 0 && rowOf(element) < 0) return 1;
    }
    return 0;
}

int32_t CKOLOP(int32_t task, int32_t* window, int32_t* event)
{
    const LightTable& t = lightTable();
    gWin = Window{};
    gWin.task = task;
    // One mark per light plus the ambient light at 0. The length also limits how many rows
    // readRows takes.
    gWin.marks.assign(size_t(t.count + 1), 0);
    int32_t motion = 0, cursor = 0;
    myGetMotionEvents(&motion);
    myGetCursorShape(&cursor);
    mySetMotionEvents(1);
    bool registered = false;
    int32_t result = 0;
    // The common way out for all endings. It can run before anything was opened: the marks call
    // then returns at once, guides is empty and registered is false.
    const auto leave = [&] {
        // Has to come before open is cleared, because ckLightMark does nothing once the window
        // counts as closed.
        ckLightMark(-1, 0, -1, -1);
        for (size_t i = 0; i < gWin.guides.size(); ++i) dropGuide(i);
        if (registered) {
            // The lights were shown as elements while they were edited here.
            const LightTable& table = lightTable();
            for (int32_t k = 0; k < table.count; ++k) {
                int32_t parent = 0, sub = 0;
                aoElemKeys(shownNow(elementOf(table.figures[k])), &parent, &sub);
                if (parent != 0) aodel0(0, 0, &parent, &sub, 1);
            }
            registerGroup(false);
            awMarkModelWinsDamaged(1);
            awRedraw3DWins();
        }
        gWin.open = false;
        mySetMotionEvents(motion);
        mySetCursorShape(cursor);
        ckCloseTaskProps();
        bxCloseWindow(L);
        // azerr is set last, after the closing calls, and left alone when the result is 0.
        if (result != 0) azerr = result;
        return result;
    };
    bxCloseWindow(W);
    bxLoadWindowDef(W);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(W, &x, &y, &w, &h);
    // Position and width stay as defined; the height alone is replaced by that of the light grid.
    bxDefineWindow(W, x, y, w, kCkLightTaskHeight);
    if (bxhopn(W, 0) != 0) return leave();
    for (const int32_t p : {10, kTimes, kGrid, kBar}) {
        if (bxCreatePaneWindow(W, p) != 0) return leave();
        bxPaintPaneAndFields(W, p);
    }
    for (const int32_t f : {2, 4}) {
        kvui::Hwnd picker = nullptr;
        bxControlHandle(W, kTimes, f, &picker);
        ajwDateSetFormat(picker, "tt hh':'mm");
    }
    kv::schedule::placeBesideSchedule(W);
    if (bxhdsp(W) != 0) return leave();
    for (const int32_t p : {10, kTimes, kGrid}) bxRedrawPane(W, p);
    ckShowTaskProps(task, 4);
    gWin.open = true;
    lightTable().selected = -2;
    bxCloseWindow(L);
    if (bxOpenWindow(L) != 0 || bxhdsp(L) != 0) {
        result = 1;
        return leave();
    }
    paintList();
    registerGroup(true);
    registered = true;
    fitSymbols(-1);
    awRedraw3DWins();
    // No light is marked yet at this point, so the rows come up unselected.
    readRows();
    if (ckTaskData(task) == 0) return leave();
    paintGrid();
    bxFocusWindow(W);
    int32_t keys[kPickRoom] = {};
    for (;;) {
        int32_t source = 0, code = kEvNone, picked = 0;
        readEvent(&source, &code, keys, &picked);
        // Runs again when a cell's handler hands back the event that ended it. Each break below
        // leaves this inner loop and so goes on to read the next event.
        for (bool again = true; again;) {
            again = false;
            *window = source, *event = code;
            if (code == 999) return leave();
            // The release of the press that opened the window comes after it.
            if (code == kEvNone || code == kEvActivated || code == 31 || code == kEvLeftUp || code == kEvRightUp ||
                code == kEvMiddleUp)
                break;
            if (code == kEvMouseMove) {
                int32_t shape = 0;
                myGetCursorShape(&shape);
                // Shape 6 shows that a press here would link the marked lights. It is taken back
                // when that no longer holds, and other shapes are left as they are.
                if (source == W && ckLightUnlinked() == 1) mySetCursorShape(6);
                else if (shape == 6) mySetCursorShape(0);
                break;
            }
            if (code == kEvKey) {
                int32_t key = 0;
                bxEventValue(&key);
                if (key == kKeyDelete) removeSelected();
                break;
            }
            if (code == kEvRightDown || code == kEvRightDouble) {
                bool any = false;
                for (const int32_t m : gWin.marks) any = any || m != 0;
                for (const int32_t s : gWin.selected) any = any || s != 0;
                // With something marked or selected, a right press clears it and the window stays.
                // With nothing left it closes the window and reports no event, so a second press
                // ends the work.
                if (!any) {
                    *window = W, *event = kEvNone;
                    return leave();
                }
                ckLightMark(-1, 0, -1, -1);
                gWin.listAnchor = gWin.rowAnchor = -1;
                mySetCursorShape(0);
                break;
            }
            if (source < 0) {
                if (code != kEvLeftDown) break;
                // The old marks go before the picks are tried, so a press on empty space or on
                // something other than a light clears the selection.
                ckLightMark(-1, 0, -1, -1);
                for (int32_t k = 0; k < picked; ++k) {
                    const int32_t f = ckResolveFigure(keys[k]);
                    const int32_t e = entryOfFigure(f);
                    // The first pick that resolves to a light in the list wins. The ambient light,
                    // entry 0, is not accepted from the views.
                    if (e >= 1) {
                        ckLightMark(1, f, -1, -1);
                        break;
                    }
                }
                break;
            }
            // An event for some other window ends this one and stays in the output arguments for
            // the caller to handle.
            if (source != W && source != L) return leave();
            if (code == kEvClose) {
                *event = kEvNone;
                return leave();
            }
            if (source == L) {
                if (code == kEvScroll) {
                    LightTable& table = lightTable();
                    int32_t bar[3] = {table.count + 9, kListRows, table.firstRow};
                    int32_t sn = 0, sp = 0, sf = 0, scode = 0;
                    bxScrollEvent(&sn, &sp, &sf, &scode);
                    bxApplyScroll(L, 2, 1, scode, bar);
                    table.firstRow = bar[2];
                    paintList();
                } else if (code == kEvLeftDown) {
                    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
                    bxEventCell(&n, &p, &f, &row, &column);
                    listPress(p, f, row);
                }
                break;
            }
            if (code == kEvDateChanged) {
                if (!changeTimes(&result)) return leave();
                break;
            }
            if (code == kEvScroll) {
                int32_t bar[3] = {count(), kCkLightTaskRows, gWin.first};
                int32_t sn = 0, sp = 0, sf = 0, scode = 0;
                bxScrollEvent(&sn, &sp, &sf, &scode);
                bxApplyScroll(W, kBar, 1, scode, bar);
                gWin.first = bar[2];
                paintGrid();
                break;
            }
            if (code != kEvLeftDown) break;
            // While marked lights wait to be linked, a left press in this window links them
            // wherever it lands, before the cell is looked at.
            if (ckLightUnlinked() == 1) {
                linkMarked();
                break;
            }
            int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventCell(&n, &p, &f, &row, &column);
            if (p != kGrid || row < 1 || row > kCkLightTaskRows) break;
            const int32_t i = gWin.first + row - 1;
            int32_t ew = 0, ee = 0;
            bool pending = false;
            if (f == 1) namePress(i);
            else if (f == 2 || f == 3) pending = chooseSwitching(i, f, row, &ew, &ee);
            else if (f == 4 && isRow(i)) pending = movement(i, row, &ew, &ee);
            else if (f == 5 && isRow(i)) pending = openOption(i, &ew, &ee);
            if (pending) {
                // The handed-back event is treated as if just read. picked is zeroed because the
                // keys belong to an earlier event.
                source = ew, code = ee, picked = 0;
                again = true;
            }
        }
    }
}

KV_END_C
