// The attribute panel (sub-window 9): its rows from an element's records,
// their drawing by type, its events for the attribute command and for the
// pickers of texts linked to attributes, and the chooser of records
// (sub-window 53).
//
// Invariants
//  - At most kPanelRows - 1 rows are listed; every row's entry lies inside
//    its owner record (rows are built by the record's own reader).
//  - A highlighted row is inverted exactly while it is visible.
#include "attributes/panel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/display.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/subitems.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "state.h"
#include "window/events.h"
#include "view/drawmode.h"
#include "view/keyset.h"
#include "view/redraw.h"
#include "window/modal.h"
#include "view/table.h"

namespace {

using kv::attributes::arPanelState;
using kv::attributes::kPanelRows;
using kv::attributes::kSubWindow;

// Keeps a flat list of owner and item pairs in the shared panel state and draws the stretch of it
// that fits sub-window 9. AR1SET fills the list from the element's own record and then from
// inherited ones, arPanelDraw turns it into cells, and the event functions map a clicked grid row
// back to a list index through the scroll position. The owner's sign carries the origin: positive
// for the own record, negative for an inherited one. The highlight is undone relative to the
// current scroll position, so it must be cleared before that position changes unless a full redraw
// follows.
constexpr int32_t W = 9, kChooser = 53;
constexpr int32_t kEnd = 999;
constexpr int32_t kTextCells = 16;
constexpr int32_t kValueBytes = 800;

// Set by arPanelOpen alone: a direct call of AR1SET or arPanelDraw does not change them, and
// closing the panel does not reset them.
int32_t gElement = 0, gRecord = 0;
int32_t gFollows = 0;

arPanelState& S() { return kv::attributes::panelState(); }

bool shown(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state > 0;
}

struct Geometry {
    int32_t x = 0, y = 0, width = 0, height = 0, rows = 0, columns = 0, insetX = 0, insetY = 0, cellWidth = 0,
            cellHeight = 0, font = 0;
};
Geometry geometry(int32_t n, int32_t p, int32_t f)
{
    Geometry g;
    bxFieldGeometry(n, p, f, &g.x, &g.y, &g.width, &g.height, &g.rows, &g.columns, &g.insetX, &g.insetY, &g.cellWidth,
                    &g.cellHeight, &g.font);
    return g;
}
int32_t fieldRows(int32_t n, int32_t p, int32_t f) { return std::max(geometry(n, p, f).rows, 0); }

// Grid rows of the panel: the row count of pane 3, field 1.
int32_t visibleRows() { return fieldRows(W, 3, 1); }

// The occurrence of row k: 1 + the earlier rows of the same owner and item.
int32_t occurrenceOf(int32_t k)
{
    // For one owner with items 7, 7, 9, 7, row 3 finds two earlier matches and is occurrence 3.
    // The same item under another owner starts again at 1.
    int32_t n = 1;
    for (int32_t j = 0; j < k; ++j)
        if (S().panelOwners[size_t(j)] == S().panelOwners[size_t(k)] &&
            S().panelItems[size_t(j)] == S().panelItems[size_t(k)])
            ++n;
    return n;
}

// Inverting is a toggle: a second call for the same row at the same scroll position restores it,
// so calls must come in pairs.
void invertRow(int32_t k)
{
    // k counts from 0 and grid rows from 1: with panelScroll 3, k = 5 falls on row 3. The last
    // grid row holds no entry, hence the >= test, which matches the limit in arPanelDraw.
    const int32_t row = k - S().panelScroll + 1;
    if (row < 1 || row >= visibleRows()) return;
    bxInvertCell(W, 2, 1, row, 1);
    bxInvertCell(W, 2, 2, row, 1);
}

// The highlighted row un-inverted and forgotten.
void clearHighlight()
{
    // panelHighlight stores the row index plus 1, so 0 means none. If panelScroll had changed
    // since the inversion, this would toggle a different grid row.
    if (S().panelHighlight > 0) invertRow(S().panelHighlight - 1);
    S().panelHighlight = 0;
}

void highlight(int32_t k)
{
    clearHighlight();
    S().panelHighlight = k + 1;
    invertRow(k);
}

void cellText(int32_t p, int32_t f, int32_t row, const std::string& text, int32_t colour)
{
    // An empty text goes out as one blank, so the call passes at least one byte.
    bxCellText(W, p, f, row, 1, 0, text.empty() ? " " : text.data(), text.empty() ? 1 : int32_t(text.size()), colour);
}

std::string fixed2(double v)
{
    char field[64] = {};
    int32_t n = 0;
    m_aaftoa(v, 20, 2, field, &n);
    // The reported length is held to the 20 characters asked for before it becomes a size; the
    // leading blanks are then dropped.
    std::string s(field, size_t(std::clamp(n, 0, 20)));
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// Appends the entries of one record as rows of that owner, read once and
// walked in place; false when the list filled up. Entries that leave the
// record end its rows: nothing past them is read.
bool appendRecord(int32_t record, int32_t owner)
{
    const std::vector<int32_t> w = kv::attributes::words(record);
    // Records of a type above kNamedSetBase carry one word ahead of their first entry; reading it
    // as an item would shift every entry after it.
    size_t at = kv::attributes::recordType(record) > kv::attributes::kNamedSetBase ? 1 : 0;
    while (at + 1 < w.size()) {
        const int32_t item = w[at], bytes = w[at + 1];
        if (item == 0 || bytes < 0) break;
        // An entry is its item, its byte count and the value rounded up to whole words: 5 bytes
        // take 2 words, so the next entry starts 4 words on. Widening to size_t before adding 3
        // keeps a huge count from overflowing.
        const size_t next = at + 2 + (size_t(bytes) + 3) / 4;
        if (next > w.size()) break;
        // Tested before each append, so the rows already stored stay in the list when it is full.
        if (S().panelCount >= kPanelRows - 1) {
            azmShowError("AR1SET", 13701, 0);
            return false;
        }
        S().panelOwners[size_t(S().panelCount)] = owner;
        S().panelItems[size_t(S().panelCount)] = item;
        ++S().panelCount;
        at = next;
    }
    return true;
}

void setPanelBar()
{
    // The triple is total, page and position, the same layout scrollPanel hands to bxApplyScroll.
    // The page leaves out the unused last grid row and is at least 1 even when the field reports
    // no rows.
    const int32_t record[3] = {S().panelCount, std::max(fieldRows(W, 2, 1) - 1, 1), S().panelScroll};
    bxSetScrollBar(W, 4, 1, record);
}

// Applies the scroll event to the panel's position; true when it moved.
bool scrollPanel()
{
    int32_t n = 0, p = 0, f = 0, code = 0;
    // The result tells whether the event belonged to sub-window 9; it is true even when the
    // position comes out unchanged.
    bxScrollEvent(&n, &p, &f, &code);
    if (n != W) return false;
    int32_t record[3] = {S().panelCount, std::max(visibleRows() - 1, 1), S().panelScroll};
    bxApplyScroll(W, 4, 1, code, record);
    // The furthest position puts the last row at the top of the grid; an empty list gives 0.
    S().panelScroll = std::clamp(record[2], 0, std::max(S().panelCount - 1, 0));
    return true;
}

// The grid row and pane of the last event in sub-window 9.
void eventRow(int32_t* pane, int32_t* row)
{
    int32_t n = 0, f = 0, column = 0;
    *pane = *row = 0;
    bxEventCell(&n, pane, &f, row, &column);
    // An event of another sub-window comes back as pane 0, row 0, which the callers reject as no
    // row.
    if (n != W) *pane = *row = 0;
}

std::string windowText(int32_t record, int32_t room)
{
    std::string text = std::to_string(m_a4gci2(record)) + " " + kv::attributes::nameOf(record, 200);
    // The room is in bytes, and the cut moves to a character boundary so that a two-byte character
    // is not split.
    const int32_t cut = std::clamp(room, 0, 200);
    if (int32_t(text.size()) > cut) text.resize(size_t(kv::sjis::wholeCharacters(text, cut)));
    return text;
}

}  // namespace

namespace kv::attributes {

const char* arTypePicture(int32_t type)
{
    static const char* const kNames[] = {"MLONG",  "MFLOAT", "MDOUBLE", "MTXT", "MTXTF", "MBMP",   "MBMPF",
                                         "MWAV",   "MWAVF",  "MAPP",    "MWWW", "MTBL",  "MLFUMC", "MFFUMC",
                                         "MDFUMC", "MDATE",  "MFILE",   "MLEN", "MAREA", "MVOL",   "MSTRUCT"};
    // Types count from 1 and the table from 0, so type 4 gives MTXT and type 21 MSTRUCT. Type 22
    // has a value but no picture and gets null.
    return type >= 1 && type <= 21 ? kNames[type - 1] : nullptr;
}

// The result holds a text or a picture name, or neither when there is nothing to show. Each return
// path puts azerr back, so a missing value does not look like an error to the caller.
arRowValue arPanelRowValue(int32_t owner, int32_t item, int32_t occurrence)
{
    arRowValue out;
    // The sign only marks an inherited row; the record itself is found under the positive number.
    const int32_t record = std::abs(owner);
    const int32_t type = itemType(item);
    const int32_t saved = azerr;
    std::vector<char> buffer(kValueBytes + 1);
    int32_t length = 0;
    // Types 18 to 20 are computed and have no stored value, so they are asked for directly, ahead
    // of the search that would report them as missing.
    if (type >= 18 && type <= 20) {
        if (ARGIDAT(record, item, occurrence, buffer.data(), kValueBytes, &length) == 0)
            out.text.assign(buffer.data(), size_t(std::clamp(length, 0, kValueBytes)));
        azerr = saved;
        while (!out.text.empty() && out.text.front() == ' ') out.text.erase(out.text.begin());
        return out;
    }
    int32_t position = 0, size = 0;
    if (arFindValue(record, item, occurrence, &position, &size) != 0) {
        azerr = saved;
        return out;
    }
    if (size <= 0) {
        // The unset area and volume items show the element's measures.
        if (type == 15 && ARGIDAT(record, item, occurrence, buffer.data(), kValueBytes, &length) == 0 && length == 8) {
            // Copied rather than cast, because a char buffer need not be aligned for a double; the
            // length test ensures all 8 bytes were delivered.
            double v = 0;
            std::memcpy(&v, buffer.data(), 8);
            out.text = fixed2(v);
        }
        azerr = saved;
        return out;
    }
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 16:
    case 22:
        if (ARGIDAT(record, item, occurrence, buffer.data(), kValueBytes, &length) == 0)
            out.text.assign(buffer.data(), size_t(std::clamp(length, 0, kValueBytes)));
        // Type 16 keeps its blanks as delivered; the other types of this group lose them at both
        // ends.
        if (type != 16) {
            while (!out.text.empty() && out.text.front() == ' ') out.text.erase(out.text.begin());
            while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
        }
        break;
    case 4:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
    case 17: {
        const int32_t st = arGetAttrValue(record, item, occurrence, buffer.data(), kValueBytes, &length);
        // Status 1 is accepted like 0, here and in the other value reads of the panel.
        if (st == 0 || st == 1) {
            std::string text(buffer.data(), size_t(std::clamp(length, 0, kValueBytes)));
            // A text shows its first 16 bytes, never half a character.
            if (type == 4 && text.size() > size_t(kTextCells))
                text.resize(size_t(kv::sjis::wholeCharacters(text, kTextCells)));
            out.text = std::move(text);
        }
        break;
    }
    case 6:
    case 8:
    // These values are not written out: the cell gets the picture named for the type, which
    // arPanelDraw passes to bxdspa.
    case 21: out.picture = arTypePicture(type); break;
    default: break;
    }
    azerr = saved;
    return out;
}

int32_t& followsScheduleDate() { return gFollows; }
int32_t panelElement() { return gElement; }
int32_t panelRecord() { return gRecord; }

}  // namespace kv::attributes

extern "C" {

// Fails with 1 when the sub-window cannot be opened and with 2 when the rows cannot be built. The
// captions are written only on opening; when the panel is already up, just its rows are replaced.
int32_t arPanelOpen(int32_t element, int32_t record)
{
    gElement = element;
    gRecord = record;
    if (!shown(W)) {
        if (bxOpenWindow(W) != 0) return kv::fail(1);
        cellText(1, 1, 1, "", 1);
        bxCellText(W, 1, 1, 1, 1, 0, "項目名", 6, 1);
        bxCellText(W, 1, 1, 1, 2, 0, "データ", 6, 1);
    }
    // Must come before AR1SET, which may move panelScroll and replace the rows the highlight index
    // refers to.
    clearHighlight();
    if (AR1SET(element, record) != 0) return kv::fail(2);
    return azerr = 0;
}

void arPanelClose(void)
{
    // The inversion is undone while the sub-window still exists; the list itself is kept.
    clearHighlight();
    bxCloseWindow(W);
}

// Rebuilds the list and redraws the panel. It fails with 1 when the list filled up and with 10
// when argbid answers 10; in both cases it returns before drawing.
int32_t AR1SET(int32_t element, int32_t record)
{
    kv::WorkLevel level("AR1SET");
    kv::attributes::ensureLoaded();
    S().panelCount = 0;
    int32_t result = 0;
    // Without an element nothing is listed and the position returns to the top, but the empty
    // panel is still drawn.
    if (element == 0) {
        S().panelScroll = 0;
    } else {
        // The element's own record goes first, so its rows stand above the inherited ones and are
        // the last to be lost when the list fills up. A record of 0 or less is skipped.
        bool room = record <= 0 || appendRecord(record, record);
        if (room) {
            std::vector<int32_t> inherited(static_cast<size_t>(kPanelRows));
            int32_t count = 0;
            const int32_t saved = azerr;
            const int32_t st = argbid(element, inherited.data(), kPanelRows, &count);
            // Statuses other than 10 are no failure here: azerr is put back and the returned count
            // alone decides how many records are read.
            azerr = saved;
            if (st == 10) return kv::fail(10);
            for (int32_t i = 0; i < std::clamp(count, 0, kPanelRows) && room; ++i)
                if (inherited[size_t(i)] > 0) room = appendRecord(inherited[size_t(i)], -inherited[size_t(i)]);
        }
        if (!room) result = 1;
        // The position survives a refill so that a refresh does not jump to the top; with position
        // 10 and only 4 rows left it becomes 3.
        S().panelScroll = std::clamp(S().panelScroll, 0, std::max(S().panelCount - 1, 0));
    }
    if (result != 0) return kv::fail(result);
    arPanelDraw(element, record);
    return azerr = 0;
}

void arPanelClear(void)
{
    bxFillPaneBackground(W, 2);
    bxFillPaneBackground(W, 3);
    bxPaintField(W, 2, 1);
    bxPaintField(W, 2, 2);
}

// Both arguments are unused: the rows come from the list AR1SET built, while names and values are
// read afresh. A record that gained or lost entries therefore needs AR1SET first.
void arPanelDraw(int32_t element, int32_t record)
{
    (void)element;
    (void)record;
    kv::attributes::ensureLoaded();
    if (!shown(W)) return;
    arPanelClear();
    const int32_t v = visibleRows();
    // j walks the list and i the grid. With 11 grid rows, position 4 and 20 entries, entries 4 to
    // 13 land on rows 1 to 10.
    for (int32_t j = S().panelScroll, i = 1; j < S().panelCount && i <= v - 1; ++j, ++i) {
        const int32_t owner = S().panelOwners[size_t(j)], item = S().panelItems[size_t(j)];
        int32_t answer = 0;
        // An owner of 0 fits neither origin. The whole list is dropped after the message, so later
        // clicks find no rows instead of meeting the same entry again.
        if (owner == 0) {
            static const char kText[] = "属性が存在しません。（内部矛盾発生）";
            myMessageBox(kText, int32_t(sizeof kText - 1), 3, 1, 1, &answer);
            arPanelClear();
            S().panelCount = 0;
            break;
        }
        char name[260] = {};
        int32_t length = 0, type = 0;
        const int32_t saved = azerr;
        const int32_t st = arItemName(item, name, 259, &length, &type);
        azerr = saved;
        // An item without a usable name is treated the same way: message, cleared panes and an
        // empty list.
        if ((st != 0 && st != 1) || length <= 0) {
            static const char kText[] = "項目名を表示できません。（項目IDが存在しない）";
            myMessageBox(kText, int32_t(sizeof kText - 1), 3, 1, 1, &answer);
            arPanelClear();
            S().panelCount = 0;
            break;
        }
        // Replaces the type arItemName gave, so the type picture follows the same source as the
        // choice of value in arPanelRowValue.
        type = kv::attributes::itemType(item);
        // Colour 1 marks the element's own entries, colour 2 the inherited ones.
        const int32_t colour = owner > 0 ? 1 : 2;
        cellText(2, 1, i, std::string(name, size_t(std::clamp(length, 0, 259))), colour);
        if (const char* picture = kv::attributes::arTypePicture(type)) {
            const int32_t keep = azerr;
            bxdspa(W, 3, 1, i, 1, picture);
            azerr = keep;
        }
        const kv::attributes::arRowValue value = kv::attributes::arPanelRowValue(owner, item, occurrenceOf(j));
        if (!value.picture.empty()) {
            const int32_t keep = azerr;
            bxdspa(W, 2, 2, i, 1, value.picture.c_str());
            azerr = keep;
        } else {
            cellText(2, 2, i, value.text, colour);
        }
    }
    // arPanelClear wiped the inversion, so it is applied once more. Calling highlight() here would
    // toggle the row twice and leave it plain.
    if (S().panelHighlight > 0 && S().panelHighlight - 1 < S().panelCount) invertRow(S().panelHighlight - 1);
    setPanelBar();
    bxhdsp(W);
}

// A single click gives the item negated, a double click gives it positive, and 0 means no row was
// hit. *occurrence is written only for a hit. The return value is 1 for a scroll of the panel and
// 0 otherwise.
int32_t AR1PNT(int32_t window, int32_t event, const double* point, int32_t element, int32_t memo, int32_t record,
               int32_t* item, int32_t* occurrence)
{
    (void)point;
    (void)memo;
    *item = 0;
    if (event == kEvScroll && window == W) {
        if (scrollPanel()) arPanelDraw(element, record);
        return 1;
    }
    if (event == kEvClose && window == W) {
        arPanelClose();
        return 0;
    }
    if ((event != kEvLeftDown && event != kEvLeftDouble) || window != W) return 0;
    S().itemHighlight = 0;
    int32_t pane = 0, row = 0;
    eventRow(&pane, &row);
    // A click in these panes drops the highlight but leaves the current item and occurrence in the
    // state.
    if (pane == 1 || pane == 3) {
        clearHighlight();
        return 0;
    }
    if (pane != 2 || row < 1) return 0;
    const int32_t k = row + S().panelScroll - 1;
    // A click below the listed rows deselects: the current item and occurrence become 0 and the
    // item list is filled again.
    if (row >= visibleRows() || k >= S().panelCount) {
        const int32_t saved = azerr;
        arItemListFill();
        azerr = saved;
        S().item = S().occurrence = 0;
        clearHighlight();
        return 0;
    }
    highlight(k);
    S().item = S().panelItems[size_t(k)];
    // This count goes by item alone, whoever owns the rows, unlike occurrenceOf. With item 7 in
    // the own record and again in an inherited one, the second row gives 2 here and 1 there.
    int32_t n = 1;
    for (int32_t j = 0; j < k; ++j)
        if (S().panelItems[size_t(j)] == S().item) ++n;
    S().occurrence = n;
    *occurrence = n;
    if (event == kEvLeftDown) {
        *item = -S().item;
    } else {
        *item = S().item;
        // Without an element a double click is reported with error 3703 and falls back to the
        // negated item, as if it had been a single click.
        if (element == 0) {
            azmShowError("AR1PNT", 3703, 0);
            *item = -S().item;
        }
    }
    return 0;
}

// The owner is compared with its sign, so an inherited row is found only by its negative number.
// When nothing matches, the earlier highlight stays and the result is still 0.
int32_t arPanelSelect(int32_t owner, int32_t reference, int32_t occurrence)
{
    const int32_t item = kv::attributes::packedItem(reference);
    for (int32_t k = 0; k < S().panelCount; ++k) {
        if (S().panelOwners[size_t(k)] != owner || S().panelItems[size_t(k)] != item || occurrenceOf(k) != occurrence)
            continue;
        highlight(k);
        if (kv::attributes::itemType(item) == 21) {
            const int32_t saved = azerr;
            // The row inside the structure can be selected only once its sub-window is open; if
            // opening fails, the panel row still stays highlighted.
            if (arSubOpen(0, 0, owner, item, occurrence) == 0) arSubSelect(kv::attributes::packedSub(reference));
            azerr = saved;
        }
        break;
    }
    return azerr = 0;
}

// Returns 0 only for a finished pick, with a negative value in *reference, and 1 for everything
// else. A type 21 row takes two clicks: the first opens kSubWindow, and a later one there
// completes the pick with the item and occurrence remembered in the state.
int32_t AR1PNTZ(int32_t* window, int32_t* event, int32_t element, int32_t record, int32_t* reference,
                int32_t* occurrence)
{
    *reference = 0;
    const int32_t n = *window;
    if (n != W && n != kSubWindow) return 1;
    if (*event == kEvScroll) {
        if (n == W && scrollPanel()) arPanelDraw(element, record);
        return 1;
    }
    if (*event == kEvClose) {
        if (n == W) arPanelClose();
        else arSubClose();
        return 1;
    }
    if (*event != kEvLeftDown) return 1;
    if (n == kSubWindow) {
        int32_t chosen = 0;
        const int32_t r = arSubEvent(*window, *event, nullptr, nullptr, 0, &chosen);
        // The reference packs the chosen row of the structure above the low 16 bits of the item,
        // then negates it: row 3 of item 5 gives -(3 * 65536 + 5) = -196613.
        if (r != 0 || chosen <= 0) return 1;
        *reference = -(chosen * 65536 + (S().structItem & 0xffff));
        *occurrence = S().structOccurrence;
        return 0;
    }
    // Cleared before the click is judged, so a rejected click leaves no row highlighted.
    clearHighlight();
    int32_t pane = 0, row = 0;
    eventRow(&pane, &row);
    if (pane != 2 || row < 1) return 1;
    const int32_t k = row + S().panelScroll - 1;
    if (row >= visibleRows() || k >= S().panelCount) return 1;
    const int32_t item = S().panelItems[size_t(k)];
    int32_t n1 = 1;
    for (int32_t j = 0; j < k; ++j)
        if (S().panelItems[size_t(j)] == item) ++n1;
    *reference = item;
    *occurrence = n1;
    std::vector<char> value(kValueBytes);
    int32_t length = 0;
    const int32_t owner = std::abs(S().panelOwners[size_t(k)]);
    const int32_t st = arGetAttrValue(owner, item, n1, value.data(), kValueBytes, &length);
    // *reference already holds the item at this point, so each rejection below has to set it back
    // to 0.
    if (st != 0 && st != 1) {
        *reference = 0;
        return 1;
    }
    const int32_t type = kv::attributes::itemType(item);
    // The computed measures have no stored value: they are never empty.
    if (length <= 0 && !(type >= 18 && type <= 20)) {
        azmShowError("AR1PNTZ", 10134, 1);
        *reference = 0;
        return 1;
    }
    S().occurrence = n1;
    highlight(k);
    // Any other type is complete with this click, and a structure left open by an earlier one is
    // closed.
    if (type != 21) {
        *reference = -item;
        arSubClose();
        return 0;
    }
    // Remembered for the second click, whose event carries only the row within the structure.
    S().structItem = item;
    S().structOccurrence = n1;
    const int32_t saved = azerr;
    // An own row passes the caller's record, an inherited row its negative owner, so the origin
    // stays visible to the sub-window. The status is ignored and azerr is put back.
    arSubOpen(1, 0, S().panelOwners[size_t(k)] > 0 ? record : S().panelOwners[size_t(k)], item, n1);
    azerr = saved;
    *reference = 0;
    return 1;
}

// Runs its own event loop until a record is chosen or the chooser is dismissed. Both return 0, and
// *record is written only on a choice, so the caller should preset it to tell them apart.
int32_t arSetChoose(int32_t* window, int32_t* event, int32_t element, int32_t* record)
{
    if (bxOpenWindow(kChooser) != 0) return kv::fail(1);
    std::vector<int32_t> records(static_cast<size_t>(kPanelRows));
    int32_t count = 0;
    const int32_t saved = azerr;
    arAttrRecordList(element, records.data(), kPanelRows, &count);
    azerr = saved;
    // Held to the vector's size, since drawing and clicking both index by it. With 0 records the
    // chooser stays empty until it is dismissed.
    count = std::clamp(count, 0, kPanelRows);
    const Geometry g = geometry(kChooser, 1, 1);
    const int32_t rows = std::max(g.rows, 0);
    // A half-width character of the field's font is about half its height.
    const int32_t average = std::max(g.cellHeight / 2, 1);
    const int32_t room = std::min(g.width / average, 200);
    int32_t bar[3] = {count, std::max(rows - 1, 1), 0};
    // Reads bar by reference, so a call after a scroll shows the new position.
    const auto draw = [&] {
        bxFillPaneBackground(kChooser, 1);
        bxPaintField(kChooser, 1, 1);
        for (int32_t r = 1; r <= rows && bar[2] + r - 1 < count; ++r) {
            const std::string text = windowText(records[size_t(bar[2] + r - 1)], room);
            bxCellText(kChooser, 1, 1, r, 1, 0, text.empty() ? " " : text.data(),
                       text.empty() ? 1 : int32_t(text.size()), 1);
        }
        bxSetScrollBar(kChooser, 2, 1, bar);
        bxhdsp(kChooser);
    };
    draw();
    for (;;) {
        double point[3] = {};
        if (aqPoint(window, event, point) != 0) {
            bxCloseWindow(kChooser);
            return kv::fail(2);
        }
        bxEscapeAsCancel(*window, event);
        // The event is left in place, so the caller still sees what ended the chooser.
        if (*event == kEnd || *event == kEvRightDown || *event == kEvClose) {
            bxCloseWindow(kChooser);
            return azerr = 0;
        }
        if (*window <= 0 || *event == kEvNone) continue;
        // An event in another window closes the chooser and is left in *window and *event for the
        // caller to handle.
        if (*window != kChooser) {
            bxCloseWindow(kChooser);
            return azerr = 0;
        }
        if (*event == kEvScroll) {
            int32_t n = 0, p = 0, f = 0, code = 0;
            bxScrollEvent(&n, &p, &f, &code);
            bxApplyScroll(kChooser, 2, 1, code, bar);
            bar[2] = std::clamp(bar[2], 0, std::max(count - 1, 0));
            draw();
            continue;
        }
        if (*event != kEvLeftDown) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        // Clicks outside the field or below the last entry are ignored. A valid one turns the
        // event into kEvNone, so the caller does not act on the same click again.
        if (n != kChooser || p != 1 || f != 1 || row < 1 || bar[2] + row - 1 >= count) continue;
        *record = records[size_t(bar[2] + row - 1)];
        *event = kEvNone;
        bxCloseWindow(kChooser);
        return azerr = 0;
    }
}

// Goes through the current window's index in batches and passes the members behind each entry to
// aordd. Having no current window counts as success.
int32_t arxrds(void)
{
    kv::WorkLevel level("arxrds");
    int32_t w = 0;
    awGetCurWin(&w);
    if (w <= 0) return azerr = 0;
    // At least 1, so the batch buffer is never empty even when the index reports no entries.
    const int32_t entries = std::max(aoIdxEntryCount(w), 1);
    std::vector<int32_t> batch, members;
    try {
        batch.resize(size_t(entries) * 5);
        members.resize(1000);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    // Every exit from here on has to set the mode back to 0, including the one for failed memory
    // below.
    awSetDrawModeCur(1);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        alesstB(w, batch.data(), entries, &count, &cursor);
        for (int32_t i = 0; i < std::clamp(count, 0, entries); ++i) {
            // Each entry takes five words, and the fifth leads to its members.
            const int32_t sub = batch[size_t(i) * 5 + 4];
            int32_t n = 0;
            aoIdxNext(sub, &n);
            if (n <= 0) continue;
            // Grown before alkst2 is told it may write n members; the buffer never shrinks, so
            // later entries reuse it.
            if (size_t(n) > members.size()) {
                try {
                    members.resize(size_t(n));
                } catch (const std::bad_alloc&) {
                    awSetDrawModeCur(0);
                    return kv::fail(1);
                }
            }
            int32_t got = 0, at = 0;
            alkst2(sub, 0, members.data(), n, &got, &at);
            if (got > 0) aordd(members.data(), std::min(got, n));
        }
        // An empty batch ends the loop even if the cursor is not 0, which would otherwise repeat
        // forever.
        if (count <= 0) break;
    } while (cursor != 0);
    awSetDrawModeCur(0);
    return azerr = 0;
}

}  // extern "C"
