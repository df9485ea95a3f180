// The set operation: the selected figures combined by union, difference,
// intersection or division in the figure-processing mode (sub-window 97),
// the result previewed live and stored as new figures in one undo step.
//
// Invariants
//  - The source figures are hidden only while the mode runs: every way out
//    of the mode shows them again, removes the previews and closes the panel.
//  - Options 6 and 26 are on only around a computation.
//  - Every way out of avzwa0 puts back the cursor and the attribute stack and
//    ends or aborts its undo step.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "booleans/commands.h"
#include "booleans/driver.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/selection.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/images.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "graphics/agoptions.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/model.h"
#include "shell/undo.h"
#include "solid/streamcopy.h"
#include "view/basegroup.h"
#include "view/boxcache.h"
#include "view/checks.h"
#include "view/drawmode.h"
#include "view/elembox.h"
#include "view/overlap.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/transform.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

// The field numbers of the panel window 97. drawPanel and the press handling in run both address
// cells through them, so a number changed here must still match the panel's own layout.
constexpr int32_t kPanel = 97;
constexpr int32_t kButtons = 1, kOperators = 2, kSwap = 3, kThumbFirst = 4, kThumbOthers = 5, kLabels = 6,
                  kFirstChoice = 7, kOtherChoice = 8, kRecompute = 9, kTitle = 10;
constexpr int32_t kThumb = 64;
constexpr int32_t kThumbWords = 1000;
constexpr int32_t kListRoom = 10000;
// Size in doubles of the result buffer. Mode::run sizes first, others and wrapped to the same
// count, so one run holds four areas of 300000 doubles, 2.4 million bytes each.
constexpr int32_t kFigureDoubles = 300000;
// Used in two units: 32-bit words for the saved attribute stack and the item data in avzwa0,
// doubles for the cached items in showResult.
constexpr int32_t kStackWords = 2000;
constexpr int32_t kMostNew = 100;
constexpr int32_t kWaitCursor = 1;

const char* const kOperatorText[4] = {"＋", "－", "×", "／"};

int32_t own(int32_t* window, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count)
{
    return b0PickLoop(window, event, keys, capacity, count);
}
// A press outside the panel yields field 0 and column 0, which match no button in run.
void ownCell(int32_t* field, int32_t* column)
{
    int32_t n = 0, p = 0, row = 0;
    bxEventCell(&n, &p, field, &row, column);
    if (n != kPanel) *field = *column = 0;
}
const avModeInput kOwnInput = {own, ownCell};
// The input routines in use, shared by every run of the mode until avSetModeInput replaces them.
avModeInput input = kOwnInput;

int32_t textLength(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

// A member figure the operation refuses: point, pitch, line and option
// members.
bool refusedKind(int32_t code) { return code == 100 || code == 132 || code == 159 || code == 115; }
// Codes above 10000 count as the code without that offset: 10134 and 134 both give 134. A figure
// for which m_a4vc does not answer 1 gives 0, which refusedKind lets pass.
int32_t kindOf(int32_t figure)
{
    const int32_t code = m_a4vc(figure) == 1 ? m_a4gci2(figure) : 0;
    return code > 10000 ? code - 10000 : code;
}

// The message of a failure status.
int32_t messageOf(int32_t st)
{
    // The negative codes listed have their own message; every other failure, such as -50, falls
    // back to message 8.
    switch (st) {
    case -10: return 14;
    case -12: return 15;
    case -20: return 19;
    case -21: return 20;
    default: return 8;
    }
}

// Reads a figure behind `at` of area, its attributes as stored. 0; 50.
int32_t readInto(std::vector<double>& area, int32_t at, int32_t figure, int32_t* words)
{
    int32_t length = 0, cursor = 0;
    const int32_t room = int32_t(area.size()) - at;
    // A figure is accepted only when it was read whole: a cursor other than 0 or a length beyond
    // the room counts as failure. The area is never enlarged here, and on failure *words keeps its
    // old value.
    if (figure <= 0 || room < 1 || a7ReadFigure(figure, area.data() + at, room, &length, &cursor) != 0 || cursor != 0 ||
        length < 0 || length > room)
        return 50;
    *words = length;
    return 0;
}

// The item data of figure's cell as the records of an attribute push; the
// number of doubles written behind the push header (0 without).
int32_t cellItems(int32_t figure, double* out, int32_t room)
{
    // The items hang on the cell of the figure's owner, not on the figure itself.
    const int32_t owner = figure > 0 ? m_a4gokk(figure) : 0;
    const int32_t cell = owner > 0 ? m_a4sf1(owner, 1) : 0;
    if (cell <= 0 || room < 1) return 0;
    int32_t halves = 0;
    // Missing item data is no error for the caller, so the error variable gets its former value
    // back.
    const int32_t saved = azerr;
    if (b0GetItemData(cell, reinterpret_cast<int32_t*>(out), 2 * room, &halves) != 0) halves = 0;
    azerr = saved;
    // The data is counted in 32-bit halves and returned in doubles; an odd last half is dropped,
    // so 7 halves give 3 doubles.
    return std::clamp(halves, 0, 2 * room) / 2;
}

// The figure-processing mode for one run of avzhyo.
struct Mode {
    // The pointers belong to the caller of avzhyo and must outlive the run. list[0] is the first
    // operand and the entries behind it are the others; swaps, picks and dropped figures change
    // this list and *listCount in place.
    int32_t* list = nullptr;
    int32_t listCapacity = 0;
    int32_t* listCount = nullptr;
    double* buffer = nullptr;
    int32_t bufferDoubles = 0;
    double** result = nullptr;
    int32_t* resultWords = nullptr;
    int32_t* context = nullptr;
    int32_t* userHatch = nullptr;
    int32_t* status = nullptr;
    int32_t* event = nullptr;

    // op is 1 union, 2 difference, 3 intersection, 4 division. lastOp and lastSwap describe the
    // last combination that worked, and lastOp 0 means none has yet. The delete choices are 1 for
    // delete and 0 for keep.
    int32_t op = 1, swapped = 0, lastOp = 0, lastSwap = 0, deleteFirst = 1, deleteOthers = 1;
    // Stays 0 until the user presses an operator or the swap button. While it is 0, afterFailure
    // may try the next operator by itself.
    int32_t lastField = 0, lastColumn = 0;
    int32_t startCount = 0;
    bool countChanged = false;
    bool succeeded = false;
    int32_t six = 0, twentySix = 0, cursor = 0;
    std::vector<int32_t> picked, work;
    // first holds the data of list[0]; others holds the data of list[1] onward back to back, with
    // othersWords as the end of what is filled.
    std::vector<double> first, others, wrapped;
    int32_t firstWords = 0, othersWords = 0;
    std::vector<uint16_t> thumbFirst = std::vector<uint16_t>(kThumbWords),
                          thumbOthers = std::vector<uint16_t>(kThumbWords);
    // Least x, least y, greatest x, greatest y over all figures of the list, kept only while
    // useBox is set.
    double box[4] = {};
    bool useBox = false;
    // Room for two because showResult displays at most two forms of one result, and it removes the
    // old ones first.
    int32_t previews[2] = {}, previewCount = 0;
    int32_t window = 0, projection = 1;
    // Nine values for the axes, then the origin at 9 to 11, then the view distance at 12, which
    // stays 0 unless the projection is 2.
    double frame[13] = {};
    bool hidden = false, panelOpen = false, panelShown = false;
    // The figure whose cell items are cached in items; 0 forces them to be read again.
    int32_t itemsKey = 0;
    std::vector<double> items;

    int32_t count() const { return *listCount; }

    void optionsOn() const
    {
        agSetIntOption(6, 1);
        agSetIntOption(26, 1);
    }
    // Puts back the values run read at its start, not fixed defaults, so it may be called any
    // number of times.
    void optionsBack() const
    {
        agSetIntOption(6, six);
        agSetIntOption(26, twentySix);
    }

    int32_t readFigures()
    {
        if (readInto(first, 0, list[0], &firstWords) != 0) return 50;
        othersWords = 0;
        for (int32_t i = 1; i < count(); ++i) {
            int32_t w = 0;
            if (readInto(others, othersWords, list[i], &w) != 0) return 50;
            othersWords += w;
        }
        return 0;
    }
    // Appends behind othersWords. To rebuild the whole area, set othersWords to 0 first and pass
    // 1; after a pick, pass the index of the first new figure.
    int32_t readAdded(int32_t from)
    {
        for (int32_t i = from; i < count(); ++i) {
            int32_t w = 0;
            if (readInto(others, othersWords, list[i], &w) != 0) return 50;
            othersWords += w;
        }
        return 0;
    }
    // Starts from the inverted box and widens it by each figure. One figure that the window shows
    // nothing of fails the whole box with 30, so it has to run while the figures are on display.
    int32_t computeBox()
    {
        if (!useBox) return 0;
        avFigureBox(0, box);
        for (int32_t i = 0; i < count(); ++i)
            if (avFigureBox(list[i], box) != 0) return 30;
        return 0;
    }
    int32_t renderThumbs()
    {
        // Without a common box each thumbnail is fitted on its own. With one, both start from the
        // same box, passed as separate copies so that nothing done to one reaches the other or the
        // member.
        const int32_t fit = useBox ? 0 : 1;
        double a[4] = {box[0], box[1], box[2], box[3]}, b[4] = {box[0], box[1], box[2], box[3]};
        if (bized2(first.data(), firstWords, projection, frame, fit, a, kThumb, kThumb, thumbFirst.data()) != 0)
            return 3;
        if (bized2(others.data(), othersWords, projection, frame, fit, b, kThumb, kThumb, thumbOthers.data()) != 0)
            return 3;
        return 0;
    }
    void hide()
    {
        // The flag makes hide and show harmless to repeat. Both work on the list as it is at the
        // time, so a figure taken out of the list while hidden must be displayed separately, as
        // afterFailure does.
        if (hidden) return;
        aodeld(list, count());
        hidden = true;
    }
    void show()
    {
        if (!hidden) return;
        // leave calls this on failures too, so a display that goes wrong must not replace the
        // error already recorded.
        const int32_t saved = azerr;
        aoDisp(list, count());
        azerr = saved;
        hidden = false;
    }
    void removePreviews()
    {
        if (previewCount == 0) return;
        // Redrawing on deletion is off only for the previews and then returns to its former
        // setting.
        const int32_t was = DelRedrawSwitch;
        aoSetDelRedraw(0);
        aodelt(previews, previewCount);
        aoSetDelRedraw(was);
        previewCount = 0;
    }

    // ---- the panel ----
    void cellText(int32_t field, int32_t column, const char* text, int32_t look) const
    {
        if (!panelOpen) return;
        // Highlighted: pressed in on a light fill; greyed: the text in the
        // bevel's shadow colour.
        if (look == 1) bxCellTextBoxedSwapped(kPanel, 1, field, 1, column, 2, text, textLength(text), 5, 3, 4, 1);
        else if (look == 2) bxCellTextBoxed(kPanel, 1, field, 1, column, 0, text, textLength(text), 4, 3, 4, 1);
        else bxCellTextBoxed(kPanel, 1, field, 1, column, 0, text, textLength(text), 1, 3, 4, 1);
    }
    // With more than two figures only the current operator stays available: for three figures and
    // op 2, operators 1, 3 and 4 are grey.
    bool opGreyed(int32_t o) const { return count() > 2 && o != op; }
    void drawOperators() const
    {
        for (int32_t o = 1; o <= 4; ++o)
            cellText(kOperators, o, kOperatorText[o - 1], o == op ? 1 : opGreyed(o) ? 2 : 0);
    }
    void drawChoices() const
    {
        cellText(kFirstChoice, 1, "削除", deleteFirst == 1 ? 1 : 0);
        cellText(kFirstChoice, 2, "残す", deleteFirst == 0 ? 1 : 0);
        cellText(kOtherChoice, 1, "削除", deleteOthers == 1 ? 1 : 0);
        cellText(kOtherChoice, 2, "残す", deleteOthers == 0 ? 1 : 0);
    }
    void drawThumbs() const
    {
        if (!panelOpen) return;
        avDrawThumbnails(kPanel, 1, nullptr, 0, thumbFirst.data(), thumbOthers.data());
    }
    void drawPanel() const
    {
        // The full redraw is also needed after a swap, which exchanges the thumbnails and the
        // delete choices along with the figures.
        if (panelOpen) bxCellText(kPanel, 1, kTitle, 1, 1, 0, "図形加工モード", textLength("図形加工モード"), 1);
        cellText(kButtons, 1, "  CANCEL  ", 0);
        cellText(kButtons, 2, "   O  K   ", 0);
        drawOperators();
        cellText(kSwap, 1, "<>", count() == 2 ? 0 : 2);
        cellText(kLabels, 1, "元図形１", 0);
        cellText(kLabels, 2, "元図形２", 0);
        drawChoices();
        cellText(kRecompute, 1, "再計算", 0);
        drawThumbs();
    }

    // ---- computing ----
    void selectOp(int32_t o)
    {
        // Changes only the choice and its display; the caller must have the result computed again.
        op = o;
        drawOperators();
    }
    void swap()
    {
        // Everything tied to operand order has to change together: delete choices, thumbnails,
        // figure data, lengths and list entries. A second call restores the first state, which is
        // how afterFailure takes a swap back.
        swapped ^= 1;
        std::swap(deleteFirst, deleteOthers);
        std::swap(thumbFirst, thumbOthers);
        std::swap(first, others);
        std::swap(firstWords, othersWords);
        std::swap(list[0], list[1]);
        // userHatch is the position of the hatching counted from 1, so it follows its figure from
        // 1 to 2 or back; 0, no hatching, stays 0.
        if (*userHatch == 1) *userHatch = 2;
        else if (*userHatch == 2) *userHatch = 1;
        itemsKey = 0;
    }
    int32_t showResult();
    int32_t compute(int32_t added, bool* failed, int32_t* failure);
    int32_t afterFailure(int32_t st, int32_t added, bool* again);
    int32_t addPicked(int32_t n);
    int32_t run();
    int32_t leave(int32_t st);
};

int32_t Mode::showResult()
{
    // The old previews go even when the new result is empty, so nothing outdated stays on the
    // screen.
    removePreviews();
    if (*resultWords <= 0) return 0;
    int32_t id = 0;
    // A union is shown as it is. The other operators show the result under the item data of the
    // first figure's cell, matching avzwa0, which pushes that data only when context is not 0.
    if (op == 1) {
        if (aoTempShow(*result, *resultWords, &id) == 0) previews[previewCount++] = id;
    } else {
        if (itemsKey != list[0]) {
            // The vector needs its full size while cellItems writes into it and then shrinks to
            // what was written.
            items.assign(size_t(kStackWords), 0.0);
            items.resize(size_t(cellItems(list[0], items.data(), kStackWords)));
            itemsKey = list[0];
        }
        const size_t n = items.size();
        // Two doubles for the push header and two for the pull. With 3 item doubles and a result
        // of 100, the push takes 0 and 1, the items 2 to 4, the result 5 to 104 and the pull 105
        // and 106: 107 in all.
        const size_t need = n + size_t(*resultWords) + 4;
        if (wrapped.size() < need) wrapped.resize(need);
        size_t at = 0;
        if (n > 0) {
            wrapped[at++] = kv::db::makeHeader(kv::db::EC::AttrPush, 1);
            wrapped[at++] = kv::db::intPair(int32_t(n), 0);
            std::copy(items.begin(), items.end(), wrapped.begin() + std::ptrdiff_t(at));
            at += n;
        }
        std::copy(*result, *result + *resultWords, wrapped.begin() + std::ptrdiff_t(at));
        at += size_t(*resultWords);
        // The pull is written only if a push was, so the pair stays balanced.
        if (n > 0) {
            wrapped[at++] = kv::db::makeHeader(kv::db::EC::AttrPull, 1);
            wrapped[at++] = kv::db::intPair(0, 0);
        }
        if (aoTempShow(wrapped.data(), int32_t(at), &id) == 0) previews[previewCount++] = id;
    }
    // The second form: open point lists closed, as the display of faces wants.
    std::vector<double> second(size_t(*resultWords) * 2 + 16);
    // A failed conversion ends the mode with 50, while a preview that merely cannot be displayed
    // is left out and the mode goes on.
    int32_t written = 0;
    if (a8zdel(*result, *resultWords, second.data(), &written) != 0) return 50;
    if (written > 0 && aoTempShowPreviewNew(second.data(), written, &id) == 0) previews[previewCount++] = id;
    return 0;
}

// One computation. 0 done (*failed with *failure when the combination
// failed); else the mode's failure.
int32_t Mode::compute(int32_t added, bool* failed, int32_t* failure)
{
    *failed = false;
    // The waiting cursor is put back here after a success or a failed combination; the other
    // returns rely on leave to do it.
    mySetCursorShape(kWaitCursor);
    // The combine gets listCount itself and may shorten the list, so the old count is needed to
    // notice that.
    const int32_t before = count();
    optionsOn();
    const int32_t st =
        avCombineFigures(op, list, listCount, work.data(), buffer, bufferDoubles, added, result, resultWords, context);
    optionsBack();
    if (count() != before) {
        // Figures that missed were dropped (and shown again by the combine).
        countChanged = true;
        // Positions behind list[0] may have moved, so the others are read anew from index 1. The
        // data in first stays as it was.
        othersWords = 0;
        if (readAdded(1) != 0) return 50;
        if (st == 0 && useBox) {
            // The flag is set so that show really displays the remaining figures; the box is then
            // measured with them visible and they are hidden again.
            hidden = true;
            show();
            if (computeBox() != 0) return 3;
            hide();
        }
        if (renderThumbs() != 0) return 3;
        drawThumbs();
        // Back at two figures, the other operators and the swap become available again.
        if (count() == 2) {
            drawOperators();
            cellText(kSwap, 1, "<>", 0);
        }
    }
    if (st != 0) {
        *failed = true;
        *failure = st;
        // A failed combination returns 0 with *failed set, so run can hand it to afterFailure
        // instead of ending the mode.
        mySetCursorShape(cursor);
        return 0;
    }
    const bool grew = lastOp != 0 && before == 2 && count() > 2;
    // Recorded only after a success: these are the settings afterFailure goes back to.
    lastOp = op;
    lastSwap = swapped;
    succeeded = true;
    // Happens once, at the first success. A run in which no combination works ends before this
    // point.
    if (!panelShown) {
        if (bxhdsp(kPanel) != 0) return 6;
        panelShown = true;
    }
    // New figures enter the thumbnails only once a combination with them has succeeded; if it
    // fails, the old pictures are still right.
    if (added > 0) {
        if (renderThumbs() != 0) return 3;
        drawThumbs();
    }
    if (grew || (added > 0 && count() > 2)) {
        drawOperators();
        cellText(kSwap, 1, "<>", 2);
    }
    if (const int32_t s = showResult(); s != 0) return s;
    mySetCursorShape(cursor);
    return 0;
}

// What follows a failed computation. 0 the mode goes on (*again: compute
// once more); else the mode ends with the status.
int32_t Mode::afterFailure(int32_t st, int32_t added, bool* again)
{
    *again = false;
    // Three or more figures, none dropped so far and none just picked: there is no earlier state
    // to return to, so the mode ends. Otherwise the latest change is taken back, looking first at
    // picks, then the operator, then the swap.
    if (count() >= 3 && !countChanged && added == 0) return st;
    bool recovered = false;
    if (added > 0) {
        // The figures just picked go out of the list again.
        const int32_t keep = count() - added;
        // Picked figures sit at the end of the list. With 5 figures of which 2 were added, keep is
        // 3 and entries 3 and 4 are displayed again before the count drops.
        const int32_t saved = azerr;
        aoDisp(list + keep, added);
        azerr = saved;
        *listCount = keep;
        if (*userHatch > keep) *userHatch = 0;
        // The data and the box still include the removed figures, so both are rebuilt from the
        // shortened list.
        othersWords = 0;
        if (readAdded(1) != 0) return 50;
        if (computeBox() != 0) return 30;
        recovered = true;
        *again = true;
    } else if (lastOp != 0 && op != lastOp) {
        // Afterwards op equals lastOp, so a further failure cannot take this branch again and the
        // retries come to an end.
        selectOp(lastOp);
        recovered = true;
        *again = true;
    } else if (lastOp != 0 && swapped != lastSwap) {
        swap();
        drawPanel();
        recovered = true;
        *again = true;
    } else if (lastField == 0 && count() == 2 && op < 4 && (st == -13 || st == -11)) {
        // The next operator, without a word, until one combines them.
        selectOp(op + 1);
        // Starting from union, failures -13 or -11 lead to 2, then 3, then 4. At 4 this branch no
        // longer applies and the failure ends the mode.
        drawPanel();
        *again = true;
        return 0;
    }
    // Only a failure that was undone gets its message here; one that ends the mode is reported by
    // avzwa0.
    if (!recovered) return st;
    azmShowError("avzhyo", messageOf(st), st);
    return 0;
}

// Figures picked in the view while the operator is difference. 0 the mode
// goes on (*again set when they were taken); else a failure.
int32_t Mode::addPicked(int32_t n)
{
    // A single entry that is not a figure voids the whole pick, without a message.
    for (int32_t i = 0; i < n; ++i)
        if (picked[size_t(i)] <= 0) return 0;
    std::vector<int32_t> fresh;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t f = picked[size_t(i)];
        // Skips figures already in the operation and repeats within the same pick, so no figure is
        // subtracted twice.
        if (std::find(list, list + count(), f) != list + count() ||
            std::find(fresh.begin(), fresh.end(), f) != fresh.end())
            continue;
        const int32_t kind = kindOf(f);
        // A user hatching can only be figure 1.
        if (refusedKind(kind) || kind == 134) {
            azmShowError("avzhyo", 19, -20);
            return 0;
        }
        fresh.push_back(f);
    }
    if (fresh.empty()) return 0;
    // Checked before anything is appended, so the list is never left half extended. The 1 returned
    // here ends the mode.
    if (count() + int32_t(fresh.size()) > listCapacity) return 1;
    const int32_t from = count();
    for (int32_t f : fresh) list[(*listCount)++] = f;
    if (readAdded(from) != 0) return 50;
    // The box grows before the new figures are hidden, since avFigureBox fails for a figure the
    // window does not show.
    if (useBox)
        for (int32_t f : fresh)
            if (avFigureBox(f, box) != 0) return 30;
    // Only the new figures are hidden; the earlier ones already are. From here on they belong to
    // the list that show displays.
    aodeld(list + from, int32_t(fresh.size()));
    return 0;
}

int32_t Mode::leave(int32_t st)
{
    // avzhyo passes every return of run through here, also those before the panel was opened or
    // anything hidden; each step then finds nothing to do. After OK, run has already done the
    // first three.
    show();
    removePreviews();
    if (panelOpen) bxCloseWindow(kPanel);
    panelOpen = false;
    optionsBack();
    mySetCursorShape(cursor);
    return st;
}

// Returns 0 for OK, -1 for cancel, 9 when the mode is left through input meant for something else,
// and another code for a failure. It prepares the view and the figures, then alternates between
// computing and waiting for input.
int32_t Mode::run()
{
    op = std::clamp(avCurrentOp, 1, 4);
    deleteFirst = avDeleteFirst;
    deleteOthers = avDeleteOthers;
    // The options and the cursor are read before the first possible return, because leave writes
    // them back in every case.
    agGetIntOption(6, &six);
    agGetIntOption(26, &twentySix);
    myGetCursorShape(&cursor);
    startCount = count();
    try {
        // picked and work must each hold as many entries as the list can, since the wait and the
        // combine may fill them that far.
        picked.resize(size_t(listCapacity));
        work.resize(size_t(listCapacity));
        first.resize(size_t(bufferDoubles));
        others.resize(size_t(bufferDoubles));
        wrapped.resize(size_t(bufferDoubles));
    } catch (const std::bad_alloc&) {
        return 20;
    }
    // The window and its view.
    window = avModeWindow > 0 && awCheckWin(avModeWindow) == 0 ? avModeWindow : 0;
    if (window == 0) awGetCurWin(&window);
    int32_t cs = 0;
    if (window <= 0 || awGetViewFrame(window, &cs, frame) != 0) {
        *status = 0;
        *event = -1;
        return 3;
    }
    // The window's frame is turned into the current coordinate system. Axes and origin are
    // replaced together, only if both conversions work, so the frame never mixes two systems.
    const int32_t current = a7CurrentCoordSystem();
    if (cs != current) {
        double axes[9], origin[3];
        if (a7NormalsBetween(cs, frame, 3, current, axes) == 0 &&
            a7PointsBetween(cs, frame + 9, 1, current, origin) == 0) {
            std::copy(axes, axes + 9, frame);
            std::copy(origin, origin + 3, frame + 9);
        }
    }
    projection = awGetProjection(window) == 2 ? 2 : 1;
    if (projection == 2) {
        double f[12], target[3], distance = 0, depth = 0;
        if (awGetViewFrameEx(window, f, target, &distance, &depth) == 0) frame[12] = distance;
    }
    if (readFigures() != 0) return 50;
    {
        float display[6] = {};
        // A window without a display box is not an error: useBox stays false, computeBox does
        // nothing and the thumbnails are fitted one by one.
        const int32_t saved = azerr;
        useBox = aoGetDispBox(window, 1, display) == 0;
        azerr = saved;
    }
    // Has to come before hide, while the window still shows the figures.
    if (computeBox() != 0) return 30;
    if (renderThumbs() != 0) return 3;
    awSetDrawModeCur(1);
    hide();
    if (bxOpenWindow(kPanel) != 0) return 6;
    panelOpen = true;
    drawPanel();

    // How many figures at the end of the list come from the latest pick; compute and afterFailure
    // need it to treat them as provisional.
    int32_t added = 0;
    for (;;) {
        // Compute, and what a failure leaves.
        for (;;) {
            bool failed = false;
            int32_t failure = 0;
            if (const int32_t st = compute(added, &failed, &failure); st != 0) return st;
            if (!failed) break;
            bool again = false;
            // The count is cleared before the retry because afterFailure has taken those figures
            // out again.
            const int32_t addedNow = added;
            added = 0;
            if (const int32_t st = afterFailure(failure, addedNow, &again); st != 0) return st;
            if (!again) break;
        }
        added = 0;
        // Wait for what the user does.
        bool recompute = false;
        while (!recompute) {
            int32_t n = 0;
            int32_t w = 0;
            *event = 0;
            const int32_t st = input.wait(&w, event, picked.data(), listCapacity, &n);
            bxEscapeAsCancel(w, event);
            *status = w;
            // The program's end, or the input gone, leaves the mode.
            if (st != 0 || *event == 999) return 9;
            if (*event == kEvNone) continue;
            int32_t field = 0, column = 0;
            // A right press counts as CANCEL in whatever window it happens; the field and column
            // set here lead to the cancel branch below.
            if (*event == kEvRightDown) {
                field = kButtons;
                column = 1;
            } else if (w < 0) {
                // Picks in the view count only for difference, where further figures can be
                // subtracted from the first.
                if (op != 2 || (*event != kEvLeftDown && *event != kEvLeftUp) || n <= 0) continue;
                const int32_t before = count();
                if (const int32_t s = addPicked(n); s != 0) return s;
                // addPicked also returns 0 when it took nothing, so the growth of the list decides
                // whether to compute.
                added = count() - before;
                if (added > 0) recompute = true;
                continue;
            } else if (w < 1) {
                continue;
            } else if (w != kPanel) {
                // Keys in another window are ignored. Any other event there ends the mode, with
                // *status and *event left set for the caller to act on.
                if (*event == kEvKey) continue;
                return 9;
            } else if (*event == kEvClose) {
                return -1;
            } else if (*event == kEvLeftDown) {
                input.cell(&field, &column);
            } else {
                continue;
            }
            if (field == kButtons && column == 1) {
                cellText(kButtons, 1, "  CANCEL  ", 1);
                return -1;
            }
            if (field == kButtons && column == 2) {
                cellText(kButtons, 2, "   O  K   ", 1);
                *status = 0;
                *event = -1;
                // The sources come back and the previews go before the result is judged, so a
                // refusal with 40 leaves the view in order as well.
                show();
                removePreviews();
                if (panelOpen) bxCloseWindow(kPanel);
                panelOpen = false;
                if (!succeeded || *resultWords <= 0) return 40;
                // The settings reach the shared variables only on a successful OK; cancelling
                // leaves them as they were.
                avCurrentOp = op;
                avDeleteFirst = deleteFirst;
                avDeleteOthers = deleteOthers;
                // A cleared context makes avzwa0 store a union without the item data of the first
                // figure's cell.
                if (op == 1) *context = 0;
                return 0;
            }
            if (field == kOperators && column >= 1 && column <= 4) {
                // Beyond two figures only difference is accepted, and pressing the operator
                // already in use computes nothing.
                if ((count() > 2 && column != 2) || column == op) continue;
                lastField = field;
                lastColumn = column;
                selectOp(column);
                recompute = true;
            } else if (field == kSwap && count() == 2) {
                lastField = field;
                lastColumn = column;
                swap();
                drawPanel();
                recompute = true;
            } else if ((field == kFirstChoice || field == kOtherChoice) && (column == 1 || column == 2)) {
                // These choices decide only which figures avzwa0 reports for deletion, so the
                // result stays valid and is not computed again.
                int32_t& choice = field == kFirstChoice ? deleteFirst : deleteOthers;
                const int32_t wanted = column == 1 ? 1 : 0;
                if (choice == wanted) continue;
                choice = wanted;
                drawChoices();
            } else if (field == kRecompute) {
                recompute = true;
            }
        }
    }
}

}  // namespace

// The routines are copied, so the caller's structure need not live on; null brings back the
// built-in ones.
extern "C" KV_EXPORT void avSetModeInput(const avModeInput* routines) { input = routines ? *routines : kOwnInput; }

// Figure 0 resets the box to an inverted one; any other figure widens it. After a reset, a figure
// spanning x 1 to 5 and y 2 to 6 gives 1, 2, 5, 6. On -1 the box is unchanged, and the error
// variable is always put back.
extern "C" KV_EXPORT int32_t avFigureBox(int32_t figure, double* box)
{
    if (figure == 0) {
        box[0] = box[1] = std::numeric_limits<double>::max();
        box[2] = box[3] = -std::numeric_limits<double>::max();
        return 0;
    }
    const int32_t saved = azerr;
    int32_t window = avModeWindow > 0 && awCheckWin(avModeWindow) == 0 ? avModeWindow : 0;
    if (window == 0) awGetCurWin(&window);
    float b[6] = {};
    const int32_t owner = figure > 0 ? m_a4gokk(figure) : 0;
    // If the figure has no box of its own in the window, the box of its owner is tried.
    int32_t st = window > 0 && awCheckWin(window) == 0 && figure > 0 ? bgvbox(window, figure, b) : 1;
    if (st != 0 && owner > 0 && window > 0 && awCheckWin(window) == 0) st = bgvbox(window, owner, b);
    azerr = saved;
    // An empty box: the window shows nothing of the figure.
    if (st != 0 || b[0] > b[3] || b[1] > b[4]) return -1;
    // The window's box has three minima followed by three maxima; only x and y are used, so the
    // maxima are entries 3 and 4.
    box[0] = std::min(box[0], double(b[0]));
    box[1] = std::min(box[1], double(b[1]));
    box[2] = std::max(box[2], double(b[3]));
    box[3] = std::max(box[3], double(b[4]));
    return 0;
}

// Draws a border around both thumbnail fields and the 64 by 64 pictures 2 pixels inside them. A
// null picture leaves just the border; colours and base have no effect.
extern "C" KV_EXPORT void avDrawThumbnails(int32_t window, int32_t pane, const int32_t* colours, int32_t base,
                                           const uint16_t* first, const uint16_t* others)
{
    (void)colours;
    (void)base;
    const uint16_t* images[2] = {first, others};
    const int32_t fields[2] = {kThumbFirst, kThumbOthers};
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t saved = azerr;
        bxRaisedFieldBorder(window, pane, fields[i], 1);
        kvui::Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font = nullptr;
        const bool there =
            bxCellRectChecked(window, pane, fields[i], 1, 1, &canvas, &l, &t, &r, &b, &font) == 0 && images[i];
        azerr = saved;
        if (there) myBlitPattern(canvas, l + 2, t + 2, kThumb, kThumb, images[i], 0);
    }
}

// Copies the figures to list and runs the mode on it, so on return list holds the operands in
// their final order, including picks and without dropped figures. *result starts as buffer. Every
// status but 0 goes to the error variable, cancel included.
extern "C" KV_EXPORT int32_t avzhyo(int32_t* figures, int32_t count, int32_t* list, int32_t listCapacity,
                                    int32_t* listCount, double* buffer, int32_t bufferDoubles, double** result,
                                    int32_t* resultWords, int32_t* context, int32_t* userHatch, int32_t* status,
                                    int32_t* event)
{
    kv::WorkLevel level("avzhyo");
    *resultWords = 0;
    *result = buffer;
    if (count > listCapacity) return kv::fail(1);
    std::copy(figures, figures + count, list);
    *listCount = count;
    Mode m;
    m.list = list;
    m.listCapacity = listCapacity;
    m.listCount = listCount;
    m.buffer = buffer;
    m.bufferDoubles = bufferDoubles;
    m.result = result;
    m.resultWords = resultWords;
    m.context = context;
    m.userHatch = userHatch;
    m.status = status;
    m.event = event;
    const int32_t st = m.leave(m.run());
    if (st != 0) azerr = st;
    return st;
}

// Checks the selection, runs the mode, then stores the result in the current cell. Returns 0 when
// done, cancelled or left, 1 when created was too small for all new figures, else a failure. The
// sources are not deleted here: deleted only names those to remove.
extern "C" KV_EXPORT int32_t avzwa0(const int32_t* selection, int32_t count, int32_t* created, int32_t createdCapacity,
                                    int32_t* createdCount, int32_t* deleted, int32_t* deletedCount, int32_t* status,
                                    int32_t* event)
{
    *createdCount = 0;
    *deletedCount = 0;
    kv::WorkLevel level("avzwa0");
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    bool undoOpen = false;
    std::vector<int32_t> stack(kStackWords);
    int32_t stackWords = 0;
    bool stackSaved = false;
    // Undoes whatever has been opened so far, as told by undoOpen and stackSaved, so it can be
    // used at any point below.
    const auto fail = [&](int32_t st) {
        if (undoOpen) undo_abort();
        if (stackSaved) a7AttrRestore(stack.data(), stackWords);
        mySetCursorShape(cursor);
        azmShowError("avzwa0", messageOf(st), st);
        return kv::fail(st);
    };
    if (count < 2 || !selection) return fail(-50);
    std::vector<int32_t> copy(selection, selection + count);
    int32_t hatch = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = kindOf(copy[size_t(i)]);
        if (refusedKind(kind)) return fail(-20);
        if (kind == 134) {
            // A figure of kind 134 is allowed only as the first one, so hatch is either 0 or 1
            // when the mode starts.
            if (hatch != 0 || i != 0) return fail(-20);
            hatch = i + 1;
        }
    }
    if (count == 2) {
        const int32_t a = m_a4gokk(copy[0]), b = m_a4gokk(copy[1]);
        int32_t meet = -1;
        const int32_t saved = azerr;
        // Two figures whose owners do not overlap are refused before the mode opens. If the
        // overlap test itself fails, the mode goes ahead and the combine decides.
        const int32_t st = a > 0 && b > 0 ? bgpchkDefault(a, &b, 1, &meet) : 1;
        azerr = saved;
        if (st == 0 && meet == 0) return fail(-10);
    }
    // Difference is the starting operator for a hatching or for more than two figures; two
    // ordinary figures start with union.
    avCurrentOp = hatch == 1 || count > 2 ? 2 : 1;
    std::vector<int32_t> list(kListRoom);
    std::vector<double> buffer;
    try {
        buffer.resize(kFigureDoubles);
    } catch (const std::bad_alloc&) {
        return fail(-50);
    }
    int32_t listCount = 0, resultWords = 0, context = 0;
    double* result = nullptr;
    const int32_t st = avzhyo(copy.data(), count, list.data(), kListRoom, &listCount, buffer.data(), kFigureDoubles,
                              &result, &resultWords, &context, &hatch, status, event);
    // Nothing has been stored yet, and *status and *event keep what ended the mode so that the
    // caller can handle it.
    if (st == 9) {
        mySetCursorShape(cursor);
        return 0;
    }
    if (st == -1) {
        *event = -1;
        *status = 0;
        mySetCursorShape(cursor);
        return 0;
    }
    if (st != 0) return fail(st);
    // A swap in the mode may have moved the hatching to position 2, and the operator may have
    // changed; it is accepted only as the first figure of a difference.
    if (hatch != 0 && (avCurrentOp != 2 || hatch != 1)) return fail(-20);

    static const char* const kCaptions[4] = {"集合演算（＋）", "集合演算（－）", "集合演算（×）", "集合演算（／）"};
    // Opened only after the mode ended with OK, so cancelling leaves no undo step. If it cannot be
    // opened, the work continues without one.
    undoOpen = undo_begin(kCaptions[std::clamp(avCurrentOp, 1, 4) - 1]) == 0;
    const int32_t kind = b0CurKind();
    int32_t cell = 0;
    // Without a current cell, one is found or made for the current layer and group; both 0 and 10
    // count as success provided a cell comes back.
    if (b0CurCell(kind, &cell) != 0 || cell <= 0) {
        int32_t layer = 0, group = 0;
        b0GetCurLayerId(kind, &layer);
        b0GetCurGroupId(kind, &group);
        const int32_t r = b0FindOrNewCell(kind, 0, layer, group, &cell);
        if ((r != 0 && r != 10) || cell <= 0) return fail(-54);
    }
    bool opening = false;
    {
        // The cell's set owner: its layer.
        int32_t owner = 0;
        const int32_t saved = azerr;
        if (m_a4ss(cell, &owner) == 0 && owner > 0) {
            char name[41] = {};
            int32_t length = 0;
            if (m_a5inqs(owner, name, 40, &length) == 0 || length > 0) {
                static const char kOpening[] = "開口";
                // Compares only the leading bytes, without the terminator, so a longer layer name
                // that starts with this word counts too.
                const size_t n = sizeof kOpening - 1;
                opening = length >= int32_t(n) && std::memcmp(name, kOpening, n) == 0;
            }
        }
        azerr = saved;
    }
    if (a7AttrSave(stack.data(), kStackWords, &stackWords) != 0) return fail(-50);
    // From here on every failure also puts the attribute stack back.
    stackSaved = true;
    a7AttrRestore(nullptr, 0);
    if (context > 0) {
        const int32_t owner = m_a4gokk(list[0]);
        const int32_t itemCell = owner > 0 ? m_a4sf1(owner, 1) : 0;
        // The first figure's item data is pushed only when it comes from a cell other than the
        // target. If it cannot be read, the figures are stored without it.
        if (itemCell > 0 && itemCell != cell) {
            std::vector<int32_t> items(kStackWords);
            int32_t n = 0;
            const int32_t saved = azerr;
            if (b0GetItemData(itemCell, items.data(), kStackWords, &n) != 0) n = 0;
            azerr = saved;
            if (n > 0 && a7AttrPush(items.data(), n) != 0) return fail(-50);
        }
    }
    std::vector<int32_t> made(kMostNew);
    int32_t n = 0;
    if (avStoreResult(0, result, resultWords, made.data(), kMostNew, &n) != 0) return fail(-50);
    // The relation mode is read once so that the loop can return to it after each relation it
    // makes in another mode.
    int32_t schema = 0, link = 1;
    m_a4qmod(&schema, &link);
    int32_t outcome = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t fresh = 0;
        if (b0CellOwnerLayer(cell, &fresh) != 0 || fresh <= 0 || b0FileInCell(fresh, made[size_t(i)]) != 0)
            return fail(-50);
        // On an opening layer each new figure also gets relation 14 from its layer entry, made
        // under mode 0, 2; the former mode returns at once for the next filing.
        if (opening) {
            m_a4smod(0, 2);
            m_a4l(fresh, 14, made[size_t(i)], 0);
            m_a4smod(schema, link);
        }
        // Figures beyond the caller's room are still stored and filed, merely not listed, and the
        // function then returns 1.
        if (*createdCount >= createdCapacity) {
            outcome = 1;
            continue;
        }
        created[(*createdCount)++] = made[size_t(i)];
    }
    // The same clean-up as in fail, but with the undo step completed instead of aborted.
    a7AttrRestore(stack.data(), stackWords);
    stackSaved = false;
    if (undoOpen) undo_end_plain();
    undoOpen = false;
    // Uses list, not the selection: after a swap list[0] is the figure the first choice refers to,
    // and figures picked during the mode are reported with the others.
    if (avDeleteFirst == 1) deleted[(*deletedCount)++] = list[0];
    if (avDeleteOthers == 1)
        for (int32_t i = 1; i < listCount; ++i) deleted[(*deletedCount)++] = list[size_t(i)];
    *event = -1;
    *status = 0;
    mySetCursorShape(cursor);
    return outcome;
}
