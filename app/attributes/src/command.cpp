// The attribute command: its run over the views, the attribute panel and
// the item list, the sub-commands its popups issue, the entry deletion and
// the CSV output of an element's entries.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "attributes/command.h"
#include "attributes/editors.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/memos.h"
#include "attributes/panel.h"
#include "attributes/subitems.h"
#include "attributes/valueeditors.h"
#include "attributes/values.h"
#include "attributes/cache.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "db/relations.h"
#include "edit/attrs.h"
#include "edit/cells.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/register.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "kvsys/path.h"
#include "layers/attrusers.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/viewedit.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "shell/dialogs.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "state.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/table.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

using kv::attributes::arPanelState;
using kv::attributes::panelState;

// dispatch sorts events by window number: 9 is the panel, 10 the item list, 0 the main window, and
// a negative number a view.
constexpr int32_t kPanel = 9, kList = 10;
constexpr int32_t kEventEnd = 999, kEvPopup = 19;
constexpr int32_t kRows = 1199;
constexpr int32_t kRelFigure = 5, kRelAttached = 8;

// The value outlives the run: a direct ARCOMD call takes the mode set last.
int32_t gMemoMode = 0;  // 1 memo creation, 0 attribute setting
// The sign carries the target through two rounds of the wait loop. Given 57, the first round
// selects element 57 and stores -57; the second opens its entry if it has just one, and stores 0.
int32_t gTarget = 0;    // positive not yet taken, negative taken, 0 none
// Found once and kept; set back to 0 when it cannot be pushed, so that the next run looks for it
// again.
int32_t gProgram = 0;

// The enumerators index both kPopupItems and gItems, so their order must match the table: kCsv is
// 4, and entry 4 is the CSV caption of menu 1.
enum Item { kCancel, kDelete, kItemDelete, kRelink, kCsv, kRename, kNameDelete, kAddBox, kDropBox, kItems };
struct PopupItem {
    int menu;
    const char* caption;
};
constexpr const char* kMenus[3] = {"POPMEMO0", "POPMEMO1", "POPMEMO2"};
constexpr PopupItem kPopupItems[kItems] = {{0, "キャンセル"},     {0, "削除"},       {1, "項目削除"},
                                           {1, "ファイル名変更"}, {1, "ＣＳＶ出力"}, {2, "項目名変更"},
                                           {2, "項目名削除"},     {1, "表示枠追加"}, {1, "表示枠削除"}};
std::array<int32_t, 3> gMenus{};
std::array<int32_t, kItems> gItems{};

void findPopups()
{
    // Ids found are kept between runs and just those still 0 are looked for. A menu or item that
    // is missing stays 0, and enable and popup pass over it.
    for (int m = 0; m < 3; ++m)
        if (gMenus[size_t(m)] == 0) bnFindCommand(kMenus[m], int32_t(std::strlen(kMenus[m])), &gMenus[size_t(m)]);
    for (int i = 0; i < kItems; ++i) {
        const int32_t menu = gMenus[size_t(kPopupItems[i].menu)];
        if (gItems[size_t(i)] != 0 || menu == 0) continue;
        int32_t n = 0, more = 0, id = 0;
        bnFindItemsByName(menu, kPopupItems[i].caption, int32_t(std::strlen(kPopupItems[i].caption)), &id, 1, &n,
                          &more);
        if (n >= 1) gItems[size_t(i)] = id;
    }
}

void enable(Item i, bool on)
{
    const int32_t menu = gMenus[size_t(kPopupItems[i].menu)];
    if (menu != 0 && gItems[size_t(i)] != 0) bnSetItemDisabled(menu, gItems[size_t(i)], on ? 0 : 1);
}

void popup(int m)
{
    if (gMenus[size_t(m)] != 0) bnPopupMenu(gMenus[size_t(m)], 0);
}

std::string itemName(int32_t item)
{
    char name[260] = {};
    int32_t length = 0, type = 0;
    // The lookup must not change the status the caller may still report.
    const int32_t saved = azerr;
    arItemName(item, name, 256, &length, &type);
    azerr = saved;
    return std::string(name, size_t(std::clamp(length, 0, 256)));
}

// The figure search loads the catalogue, which empties the panel's rows:
// the command's rows are kept across it.
struct KeepPanel {
    arPanelState saved = panelState();
    ~KeepPanel() { panelState() = saved; }
};

// Whether a figure shows an entry of the record (item 0: any); a search
// that fails on a figure counts as shown, so nothing it may show is lost.
bool displayed(int32_t record, int32_t item, int32_t occurrence)
{
    if (record <= 0) return false;
    // One batch is enough, since a single user already decides the answer.
    int32_t list[100] = {}, count = 0, cursor = 0;
    const int32_t saved = azerr;
    KeepPanel keep;
    const int32_t r = b0FindAttrUsers(record, item, occurrence, list, 100, &count, &cursor);
    azerr = saved;
    // 2: the record is under no element, so no figure can show it.
    return (r != 0 && r != 2) || count > 0;
}

bool ask(const std::string& text)
{
    // Just the answer 1 counts as yes; a dialog that leaves the answer at 0 is a no, so nothing is
    // deleted.
    int32_t answer = 0;
    myMessageBox(text.c_str(), int32_t(text.size()), 2, 2, 1, &answer);
    return answer == 1;
}

bool askCatalogue(int32_t number)
{
    char text[512] = {};
    int32_t length = 0;
    // When the message cannot be read the question is still asked, with an empty text. One byte of
    // the buffer is held back from the length given.
    if (azmerd2(number, text, int32_t(sizeof text) - 1, &length) != 0) length = 0;
    std::string shown(text, size_t(std::clamp(length, 0, int32_t(sizeof text) - 1)));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return ask(shown);
}

// The element a picked key stands for: itself, or the element of a figure.
int32_t elementOf(int32_t key)
{
    // A key of record type 2 is an element itself. Another key is taken through the element it
    // belongs to, which must again be of type 2; 0 otherwise, which select treats like a press on
    // nothing.
    if (key <= 0 || !kv::attributes::valid(key)) return 0;
    if (kv::attributes::recordType(key) == 2) return key;
    const int32_t e = m_a4gokk(key);
    return e > 0 && kv::attributes::valid(e) && kv::attributes::recordType(e) == 2 ? e : 0;
}

int32_t figureOf(int32_t element)
{
    int32_t figure = 0;
    if (element > 0) b4FirstRelated(element, kRelFigure, &figure);
    return figure;
}

// A memo is an element filed in a memo set ("@@メモ", "@@STメモ" and the
// sets under them); a figure whose first element is a memo element (49,
// 10049 in two dimensions) marks one too.
bool isMemo(int32_t element)
{
    if (element <= 0 || m_a4vc(element) == 0) return false;
    // The searches below may fail for an ordinary element, so the status is put back on the way.
    const int32_t saved = azerr;
    int32_t set = 0;
    m_a4ss(element, &set);
    char name[48] = {};
    int32_t got = 0;
    if (set > 0) m_a5gnamx(set, 1, name, 41, &got);
    azerr = saved;
    const std::string owner(name, size_t(std::clamp(got, 0, 41)));
    // The search at position 0 is a prefix test: a set named "@@メモ1" passes, one named "A@@メモ"
    // does not. It spares reading the figure in the usual case.
    if (owner.rfind("@@メモ", 0) == 0 || owner.rfind("@@STメモ", 0) == 0) return true;
    const int32_t figure = figureOf(element);
    if (figure <= 0 || m_a4vc(figure) == 0) return false;
    std::vector<double> s(4096);
    int32_t words = 0, cursor = 0, mode = 0;
    // Attribute text is switched off for this one read; the former mode is given back before the
    // result is looked at, so no return can leave it changed.
    a7GetNoAttrText(&mode);
    a7SetNoAttrText(1);
    const int32_t st = a7ReadFigure(figure, s.data(), int32_t(s.size()), &words, &cursor);
    a7SetNoAttrText(mode);
    azerr = saved;
    // A read that failed but delivered words is good enough, because just the header of the first
    // element is used. A figure larger than the 4096-word buffer can thus still be told.
    if ((st != 0 && words <= 0) || words < 1) return false;
    const int32_t code = kv::db::headerCode16(&s[0]);
    return code == 49 || code == 10049;
}

// The state of one run, handed to the event handlers. window and event are the caller's own
// variables, so what a handler leaves in them is what the caller sees when the run ends.
struct Run {
    int32_t* window;
    int32_t* event;
    // record is 0 until the element has an attribute record; memo is the figure of a memo element
    // and 0 for an ordinary one; lit is the element highlighted now. The first three describe the
    // same choice and change together.
    int32_t element = 0, record = 0, memo = 0, lit = 0;
    // inherited is the record that owns the inherited structure row last pressed, 0 for a row of
    // the element's own.
    int32_t type = 0, inherited = 0;
    // The record the last undo step changed, -1 right after a memo was made, 0 after the other
    // operations.
    int32_t lastUndo = 0;
    // click keeps the point of the press that selected the element, which later places the memo's
    // boxes, while point is overwritten by each wait.
    double point[3] = {}, click[3] = {};
    int32_t keys[10] = {}, count = 0;
    std::string caption;
    double tolerance = 0;
    int32_t hlKind = 0;
    bool pushed = false;
    int32_t result = 0;
    bool ended = false;
    bool pendingEvent = false;  // an editor left an event to dispatch
    int32_t emptyEnds = 0;      // ends of the wait in a row that brought no command text
    int32_t keyWindow = 0;      // the panel or the item list, whichever was acted in last

    void unlight()
    {
        if (lit > 0) aohlrd(&lit, 1);
        lit = 0;
    }
    // The highlight kind is switched to 1 for this one call and the kind found at the start given
    // back. lit remembers the element, so unlight takes off what was lit even after element has
    // changed.
    void light()
    {
        unlight();
        if (element <= 0) return;
        aoSetHlKind(1);
        aohlsd(&element, 1);
        aoSetHlKind(hlKind);
        lit = element;
    }
    // Occurrences count from 1, so the cleared state holds 1 and not 0.
    void clearSelection()
    {
        panelState().item = 0;
        panelState().occurrence = 1;
        panelState().listSelection = 0;
        inherited = 0;
    }
    void finishOperation()
    {
        light();
        clearSelection();
    }
    void end(int32_t r)
    {
        result = r;
        ended = true;
    }
    // Leaving has two stages: with an element selected it is let go and the command goes on; with
    // none the run ends. Esc therefore has to be pressed twice to get out from a selected element.
    void leave()
    {
        unlight();
        if (element > 0) {
            element = record = memo = 0;
            panelState().panelCount = 0;
            panelState().panelScroll = 0;
            arPanelClear();
            AR1SET(0, 0);
            finishOperation();
            return;
        }
        clearSelection();
        end(0);
    }
    // The flag is 1 when the step changed the same record as the step before, or follows a memo
    // just made. With lastUndo 0 a change of record 80 gives 0, a second change of it gives 1, and
    // then record 90 gives 0. Record 0 always gives 0.
    void closeStep(int32_t rec)
    {
        undo_end_ex(rec != 0 && (rec == lastUndo || lastUndo == -1) ? 1 : 0);
        lastUndo = rec;
    }
    // Statuses 0 and 1 of AR1SET are accepted; a higher one ends the run. On 1 the caller must
    // stop, as the rows cannot be relied on.
    int32_t fill()
    {
        if (AR1SET(element, record) > 1) {
            end(1);
            return 1;
        }
        return 0;
    }
};

// Figures that show the entry are told it changed, in batches of 100.
void announce(int32_t record, int32_t item, int32_t occurrence)
{
    int32_t cursor = 0;
    // The cursor carries the search from batch to batch; the guard bounds the loop should the
    // cursor not come back to 0.
    for (int guard = 0; guard < 100000; ++guard) {
        int32_t list[100] = {}, count = 0;
        const int32_t saved = azerr;
        KeepPanel keep;
        const int32_t r = b0FindAttrUsers(record, item, occurrence, list, 100, &count, &cursor);
        azerr = saved;
        if (r != 0) return;
        if (count > 0) b0ceModified(list, count);
        if (cursor == 0) return;
    }
}

// The value editor of the item's type on the one record. Status as the
// editors give it.
int32_t editByType(Run& run, int32_t item, int32_t occurrence, int32_t type)
{
    // The editors take a list of records; here it holds the one record of the selected element. A
    // negative item, as relink passes, makes them ask for a new value, which is why the type is
    // passed in separately.
    const int32_t records[1] = {run.record};
    int32_t* w = run.window;
    int32_t* e = run.event;
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 22: return arEditNumber(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 4:
    case 5: return ARMTXT(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 6:
    case 7: return ARMBMP(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 8:
    case 9: return arEditSound(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 10: return arEditApp(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 11: return arEditWeb(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 16: return ARMDATE(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 17: return arEditFile(w, e, run.point, run.keys, 10, &run.count, item, occurrence, records, 1);
    case 21: {
        // An inherited structure's entry lies in another record, so the sub-item panel is opened
        // on that owner.
        const int32_t owner = run.inherited != 0 ? run.inherited : run.record;
        return arSubEdit(w, e, run.point, run.keys, 10, item, occurrence, owner);
    }
    // A type without an editor counts as cancelled, with the event marked as consumed so that it
    // is not acted on again.
    default:
        *w = 0;
        *e = -1;
        return 1;
    }
}

// Edits the current item's entry in one undo step.
void editValue(Run& run)
{
    arPanelState& ps = panelState();
    const int32_t item = ps.item, occurrence = std::max(ps.occurrence, 1);
    if (item <= 0) return;
    const int32_t type = kv::attributes::itemType(item);
    // The step is opened first because the editors write into the record themselves; each way out
    // below has to abort or close it.
    undo_begin(run.caption.c_str());
    azmGuideSet(3703);
    const int32_t st = editByType(run, item, occurrence, type);
    azmGuideClear();
    // Event 999 ends the run even if the editor answered 0, and what it wrote is taken back.
    if (*run.event == kEventEnd) {
        undo_abort();
        run.end(0);
        return;
    }
    if (st != 0) {
        undo_abort();
        // Status 5 means the user acted in another window. The event is still in window and event,
        // and runCommand dispatches it before it waits again, so the press is not lost.
        if (st == 5) run.pendingEvent = true;
        if (st == -10) b1Report("ARMINP", 10131, st);
        return;
    }
    announce(run.record, item, occurrence);
    // Just the first occurrence is carried over to the memo's figure. For types 1 to 5 the items
    // listed by artgls are then passed to artdch, with the highlight off meanwhile and put back
    // after.
    if (run.memo > 0 && occurrence == 1) {
        if (artchk(run.memo, item) == 0) artdad(0, run.element, run.memo, run.click, &item, 1);
        int32_t items[100] = {}, n = 0;
        if (type >= 1 && type <= 5 && artgls(run.memo, items, 100, &n) == 0 && n > 0) {
            run.unlight();
            artdch(0, run.element, run.memo, run.click, items, n);
            run.light();
        }
    }
    run.closeStep(run.record);
    // Closing the step may reload the catalogue, which empties the rows.
    const int32_t highlight = ps.panelHighlight, scroll = ps.panelScroll;
    if (run.fill() != 0) return;
    // fill builds the rows anew; scroll and highlight are put back so that the panel stays where
    // the user was working.
    ps.panelScroll = scroll;
    ps.panelHighlight = highlight;
    arPanelDraw(run.element, run.record);
}

// The element picked becomes the current one (attribute setting), or the
// memo made or found (memo creation).
bool makeMemo(Run& run, int32_t picked)
{
    // Layer, cell, element and figure are made in one step, so that fail can take them all back;
    // it also ends the run with 1.
    undo_begin(run.caption.c_str());
    auto fail = [&] {
        undo_abort();
        run.end(1);
        return false;
    };
    int32_t group = 0, layer = 0, cell = 0;
    b0GetCurGroupId(3, &group);
    // Without a current group, group 1 is asked for.
    if (group == 0) group = b0GetGroupId(3, 1);
    const int32_t saved = azerr;
    const int32_t l = b0NewLayer(3, 0, "メモ", -1, &layer);
    // Statuses 0 and 10 both count as success if a number came back. A missing layer or group
    // gives 1, so the single test below covers all the cases.
    const int32_t c = (l == 0 || l == 10) && layer > 0 && group > 0 ? b0FindOrNewCell(3, 0, layer, group, &cell) : 1;
    azerr = saved;
    if ((c != 0 && c != 10) || cell <= 0) return fail();
    int32_t made = 0, figure = 0;
    if (arMemoNewElement(picked, cell, &made) != 0 || made <= 0) return fail();
    // The view clicked (its number negated in the event) gives the anchor's
    // dimension: a model view's memo keeps the click's height, a sheet's is 2D.
    const int32_t clicked = *run.window < 0 ? -*run.window : 0;
    if (artdcr(clicked, made, run.click, run.click, nullptr, 0, &figure) != 0) return fail();
    int32_t announced = 0;
    b0hcre0(&made, 1, &announced);
    azerr = saved;
    b0LayerCellsRefresh();
    undo_end_plain();
    // The value entered next is then closed with flag 1, as if it changed the same record.
    run.lastUndo = -1;
    run.element = made;
    run.memo = figureOf(made);
    run.record = arAttrRecordOf(made);
    return true;
}

void select(Run& run)
{
    run.unlight();
    // Kept now, because the editors and the next wait reuse point.
    std::memcpy(run.click, run.point, sizeof run.click);
    panelState().panelScroll = 0;
    run.clearSelection();
    run.element = run.record = run.memo = 0;
    const int32_t picked = run.count > 0 ? elementOf(run.keys[0]) : 0;
    // A press on nothing empties the panel in attribute setting; in memo creation it makes a memo
    // that belongs to no element.
    if (run.count <= 0 || picked == 0) {
        if (gMemoMode == 0) {
            if (AR1SET(0, 0) > 1) run.end(1);
            return;
        }
        if (!makeMemo(run, 0)) return;
    } else if (isMemo(picked)) {
        run.element = picked;
    } else if (gMemoMode == 1) {
        // A memo already attached to the picked element is opened again, so pressing the element
        // twice does not give it two memos.
        int32_t child = 0;
        b4FirstRelated(picked, kRelAttached, &child);
        if (child > 0 && isMemo(child)) {
            run.element = child;
        } else if (!makeMemo(run, picked)) {
            return;
        }
    } else {
        run.element = picked;
        int32_t records[8] = {}, n = 0;
        arAttrRecordList(picked, records, 8, &n);
        // With several attribute records the user chooses one. If none is chosen, an event that
        // was not consumed is dispatched next, and the record falls back to the one arAttrRecordOf
        // gives.
        if (n > 1) {
            int32_t chosen = 0;
            arSetChoose(run.window, run.event, picked, &chosen);
            if (chosen > 0) run.record = chosen;
            else if (*run.event != -1) run.pendingEvent = true;
        }
    }
    run.memo = isMemo(run.element) ? figureOf(run.element) : 0;
    if (run.record == 0) run.record = arAttrRecordOf(run.element);
    run.light();
    run.fill();
}

void csvOutput(Run& run);
void renameItem(Run& run);

void deleteEntry(Run& run)
{
    arPanelState& ps = panelState();
    // Inherited rows belong to another record and cannot be deleted from here.
    if (run.inherited != 0 || ps.item <= 0) return;
    run.unlight();
    ps.panelHighlight = 0;
    undo_begin("属性変更");
    // ARDKMD asks the user and does the deletion; a refusal or a "no" comes back as nonzero and
    // the step is dropped.
    if (ARDKMD(run.element, run.memo, run.record, ps.item, ps.occurrence) != 0) {
        undo_abort();
    } else {
        run.closeStep(run.record);
    }
    run.finishOperation();
}

void relink(Run& run)
{
    arPanelState& ps = panelState();
    const int32_t item = ps.item, occurrence = std::max(ps.occurrence, 1);
    if (item <= 0 || run.record <= 0) return;
    const int32_t type = kv::attributes::itemType(item);
    undo_begin("属性変更");
    // Types without a link keep the 1, so their step is aborted and nothing changes.
    int32_t st = 1;
    const int32_t records[1] = {run.record};
    if (type == 5)
        st = ARMTXT(run.window, run.event, run.point, run.keys, 10, &run.count, -item, occurrence, records, 1);
    else if (type == 7 || type == 9 || type == 10 || type == 11 || type == 17)
        st = editByType(run, -item, occurrence, type);
    if (st != 0) {
        undo_abort();
        if (st == -10) b1Report("ARMINP", 10131, st);
        run.finishOperation();
        return;
    }
    run.closeStep(run.record);
    arPanelDraw(run.element, run.record);
    run.finishOperation();
}

void deleteAttributes(Run& run)
{
    if (run.element <= 0) return;
    // Item 0 asks about any entry of the record: as long as one figure shows a value, the whole
    // deletion is refused.
    if (displayed(run.record, 0, 0)) {
        b1Report("ARMINP", 3710, 0);
        return;
    }
    // 3706 names the list tables' name prompt; the question has its own.
    if (!askCatalogue(3713)) return;
    undo_begin("属性変更");
    // A memo goes as a whole element, figure included; an ordinary element stays and loses just
    // its attribute record.
    if (run.memo > 0) {
        const int32_t gone = run.element;
        // The highlight is taken off while the element still exists.
        run.unlight();
        if (b0ceDeleted(&gone, 1) != 0) {
            undo_abort();
            return;
        }
        run.element = run.record = run.memo = 0;
        panelState().panelCount = 0;
        AR1SET(0, 0);
        b0LayerCellsRefresh();
    } else if (run.record > 0) {
        if (arDeleteAttrRecord(run.element, run.record) != 0) {
            undo_abort();
            b1Report("ARMINP", 3710, 0);
            return;
        }
        run.record = 0;
        panelState().panelCount = 0;
        run.fill();
    }
    undo_end_plain();
    run.lastUndo = 0;
    run.finishOperation();
}

void deleteItemName(Run& run)
{
    arPanelState& ps = panelState();
    if (ps.listSelection <= 0) return;
    const std::string name = itemName(ps.listSelection);
    if (!ask("項目名 " + name + " を削除します。")) return;
    undo_begin("属性項目名削除");
    arItemDeleteByName(name.data(), int32_t(name.size()));
    undo_end_ex(1);
    // With 0 here the next value edit closes with flag 0 and is not taken as a continuation of
    // this step.
    run.lastUndo = 0;
    ps.listSelection = 0;
    arItemListFill();
}

void subCommand(Run& run, int32_t number)
{
    arPanelState& ps = panelState();
    // The numbers come from the command text of the popups, but also from inside: Delete in the
    // panel gives 3, Delete in the list 9, and opening a target's single link entry 5.
    switch (number) {
    case 1:
    case 2: {
        // Display boxes exist on a memo's figure, so both commands need a memo and a current item.
        if (run.memo <= 0 || ps.item <= 0) return;
        run.unlight();
        undo_begin("属性変更");
        const int32_t item = ps.item;
        const int32_t r = number == 1 ? artdad(0, run.element, run.memo, run.click, &item, 1)
                                      : artddl(run.element, run.memo, &item, 1);
        if (r != 0) undo_abort();
        else undo_end_plain();
        run.lastUndo = 0;
        run.finishOperation();
        return;
    }
    case 3: deleteEntry(run); return;
    case 4: run.leave(); return;
    case 5: relink(run); return;
    case 6: deleteAttributes(run); return;
    case 7: csvOutput(run); return;
    case 8: renameItem(run); return;
    case 9: deleteItemName(run); return;
    default: return;
    }
}

// An item picked in the list and not yet anywhere: what Delete may remove.
bool isUnused(int32_t item)
{
    if (item <= 0) return false;
    int32_t records[1] = {}, count = 0, resume = 0;
    const int32_t saved = azerr;
    const int32_t r = arqidl(item, records, 1, &count, &resume);
    azerr = saved;
    // Statuses other than 0 and 1 leave the question open, and an item that may be in use is not
    // offered for deletion. Room for one record is enough, since one user settles it.
    if (r != 0 && r != 1) return false;
    if (count > 0) return false;
    // Items on the panel's rows count as used too, even if the search found no record.
    const arPanelState& ps = panelState();
    for (int32_t i = 0; i < ps.panelCount; ++i)
        if (ps.panelItems[size_t(i)] == item) return false;
    return true;
}

void listEvent(Run& run, int32_t code)
{
    arPanelState& ps = panelState();
    if (code == kEvKey || code == 31) {
        int32_t value = 0;
        bxEventValue(&value);
        // The key deletes an item name just when no record and no row uses it; the user is still
        // asked in deleteItemName.
        if (value == kKeyDelete && isUnused(ps.listSelection)) subCommand(run, 9);
        return;
    }
    if (code == kEvRightDown) {
        ps.itemHighlight = ps.panelHighlight = 0;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        // The row pressed is 1-based and the scroll counts rows hidden above: with scroll 20, row
        // 3 is index 22, and the highlight, 1-based again, is 23.
        const int32_t at = ps.itemScroll + row - 1;
        if (p != 1 || f == 1 || row < 1 || at < 0 || at >= ps.itemCount) {
            ps.listSelection = 0;
            enable(kRename, false);
            enable(kNameDelete, false);
        } else {
            ps.listSelection = ps.itemIds[size_t(at)];
            ps.itemHighlight = at + 1;
            arItemListDraw();
            enable(kNameDelete, isUnused(ps.listSelection));
            enable(kRename, true);
        }
        popup(2);
        return;
    }
    int32_t item = 0;
    // Other events go to AR2PNT, and just one that picks an item goes on to add an entry.
    AR2PNT(*run.window, code, &item);
    if (item <= 0) return;
    if (run.element <= 0) {
        b1Report("ARMINP", 4005, 0);
        return;
    }
    // The panel's lists hold 1199 rows at most; a further entry could not be shown.
    if (ps.panelCount >= kRows) return;
    undo_begin(run.caption.c_str());
    int32_t record = run.record;
    // The attribute record is made with the first entry, inside the undo step, so an abort takes
    // it back as well.
    if (record <= 0 && (arGetOrMakeAttrRecord(run.element, &record) != 0 || record <= 0)) {
        undo_abort();
        run.end(1);
        return;
    }
    // An entry of length 0 is stored first; the editor started below then fills it.
    if (b0CellSetOp(record, item, 0, "", 0) != 0) {
        undo_abort();
        run.end(1);
        return;
    }
    run.record = record;
    // The empty entry's step is closed before the editor opens its own. Cancelling the editor thus
    // takes back the value but leaves the entry.
    run.closeStep(record);
    // Counted before the rows are built anew: with two rows of the item from this record, the new
    // entry is occurrence 3.
    int32_t earlier = 0;
    for (int32_t i = 0; i < ps.panelCount; ++i)
        if (ps.panelItems[size_t(i)] == item && ps.panelOwners[size_t(i)] == record) ++earlier;
    if (run.fill() != 0) return;
    ps.panelHighlight = ps.panelCount;
    arPanelDraw(run.element, run.record);
    // Set after fill, because a catalogue load on the way would have emptied the panel state.
    ps.item = item;
    ps.occurrence = earlier + 1;
    editValue(run);
}

void panelEvent(Run& run, int32_t code)
{
    arPanelState& ps = panelState();
    // Scrolling is handled first, so that it does not touch the inherited owner or the current
    // item.
    if (code == kEvScroll) {
        int32_t item = 0, occurrence = 0;
        AR1PNT(*run.window, code, run.point, run.element, run.memo, run.record, &item, &occurrence);
        return;
    }
    if (code == kEvKey || code == 31) {
        int32_t value = 0;
        bxEventValue(&value);
        if (value == kKeyDelete) subCommand(run, 3);
        return;
    }
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    // The 0-based index into the panel's parallel item and owner lists: scroll 10 and row 1 give
    // 10.
    const int32_t at = ps.panelScroll + row - 1;
    const bool onRow = p == 2 && row >= 1 && at >= 0 && at < ps.panelCount;
    run.inherited = 0;
    // A negative owner marks an inherited row. Just a structure, type 21, can be opened there: an
    // owner of -412 makes 412 the inherited record. Rows of other types ignore the event, and so
    // does a right press.
    if (onRow && ps.panelOwners[size_t(at)] < 0) {
        const int32_t item = ps.panelItems[size_t(at)];
        if (kv::attributes::itemType(item) != 21) return;
        run.inherited = -ps.panelOwners[size_t(at)];
        if (code == kEvRightDown) return;
    }
    if (code == kEvRightDown) {
        ps.itemHighlight = ps.panelHighlight = 0;
        bool itemDelete = false, relinkOn = false, csv = ps.panelCount > 0;
        if (!onRow) {
            ps.item = 0;
        } else {
            ps.panelHighlight = at + 1;
            ps.item = ps.panelItems[size_t(at)];
            // The occurrence is the number of rows of the same item and owner up to the pressed
            // one: for items 7, 9, 7 of one record, a press on the third row gives 2.
            ps.occurrence = 0;
            for (int32_t i = 0; i <= at; ++i)
                if (ps.panelItems[size_t(i)] == ps.item && ps.panelOwners[size_t(i)] == ps.panelOwners[size_t(at)])
                    ++ps.occurrence;
            arPanelDraw(run.element, run.record);
            const int32_t t = kv::attributes::itemType(ps.item);
            // The first row of a memo cannot be deleted, nor an entry that a figure shows; the
            // popup item is greyed instead of refusing afterwards.
            itemDelete = !(run.memo > 0 && at == 0) && !displayed(run.record, ps.item, ps.occurrence);
            // These are the types relink has an editor for; the two lists must stay the same.
            relinkOn = run.element > 0 && (t == 5 || t == 7 || t == 9 || t == 10 || t == 11 || t == 17);
            csv = true;
        }
        // With no row pressed and no rows to write out, the popup would have nothing to offer, so
        // the press means leaving.
        if (!itemDelete && !relinkOn && !csv) {
            run.leave();
            return;
        }
        enable(kItemDelete, itemDelete);
        enable(kRelink, relinkOn);
        enable(kCsv, csv);
        enable(kAddBox, onRow && run.memo > 0);
        enable(kDropBox, onRow && run.memo > 0);
        popup(1);
        return;
    }
    int32_t item = 0, occurrence = 0;
    AR1PNT(*run.window, code, run.point, run.element, run.memo, run.record, &item, &occurrence);
    // Looked at after AR1PNT has seen the event; closing the panel ends the whole command,
    // whatever is selected.
    if (code == kEvClose) {
        run.end(0);
        return;
    }
    if (item > 0) {
        ps.item = item;
        ps.occurrence = std::max(occurrence, 1);
        editValue(run);
    }
}

void viewRightPress(Run& run)
{
    // The popup offers deletion of all attributes, which fits just an ordinary element with a
    // record no figure shows. In the other cases the right press lets the element go.
    if (run.element <= 0 || run.memo > 0 || run.record <= 0 || displayed(run.record, 0, 0)) {
        run.leave();
        return;
    }
    enable(kDelete, true);
    popup(0);
}

void popupChosen(Run& run)
{
    bnPopupItemAtCursor();
    bnRefreshCycle();
    int32_t number = 0, count = 0, kinds[50] = {};
    void* addresses[50] = {};
    // The popup's choice arrives as command text, so it is read back here like a typed command.
    if (nextCommand(&number, &count, addresses, kinds) != 0) return;
    subCommand(run, number);
}

void dispatch(Run& run)
{
    // Taken first, because the handlers below overwrite window and event.
    const int32_t source = *run.window, code = *run.event;
    if (code != kEventEnd) run.emptyEnds = 0;
    if (code == kEventEnd) {
        // Command text ends the wait: a popup item's word is run here (one a
        // wait; more text ends the next wait again); the end of input or
        // another program's command ends the run.
        int32_t number = 0, count = 0, kinds[50] = {};
        void* addresses[50] = {};
        const int32_t st = nextCommand(&number, &count, addresses, kinds);
        // An end that brings no text after one that brought none is the end
        // of input: waiting again would only be ended again, for ever.
        if (st == 3 && ++run.emptyEnds >= 2) {
            run.end(0);
            return;
        }
        // Status 3 brought no text, 2 nothing to run here; in both cases the command goes back to
        // waiting.
        if (st == 3 || st == 2) return;
        run.emptyEnds = 0;
        if (st != 0) {
            run.end(0);
            return;
        }
        subCommand(run, number);
        return;
    }
    if (code == kEvPopup) {
        popupChosen(run);
        return;
    }
    if (code == kEvKey) {
        int32_t value = 0;
        bxEventValue(&value);
        // Esc leaves from whichever window it came.
        if (value == kKeyEsc) {
            run.leave();
            return;
        }
    }
    // The panel and the item list hold no control that takes the keyboard:
    // their keys come from the main window. A Delete there belongs to the
    // one of them the user last acted in.
    if (source == kList || source == kPanel) run.keyWindow = source;
    if (source == 0 && (code == kEvKey || code == 31)) {
        int32_t value = 0;
        bxEventValue(&value);
        if (value == kKeyDelete && run.keyWindow == kList) listEvent(run, code);
        else if (value == kKeyDelete && run.keyWindow == kPanel) panelEvent(run, code);
        // A Delete from the main window stops here even if neither window has been used yet; other
        // keys fall through and are ignored below.
        if (value == kKeyDelete) return;
    }
    if (source == kList) {
        listEvent(run, code);
        return;
    }
    if (source == kPanel) {
        panelEvent(run, code);
        return;
    }
    // Views carry negative numbers; events of other windows are of no concern to the command.
    if (source >= 0) return;
    if (code == kEvRightDown) viewRightPress(run);
    else if (code == kEvLeftDown) select(run);
}

int32_t runCommand(int32_t* window, int32_t* event)
{
    kv::WorkLevel level("ARCOMD");
    Run run{window, event};
    arPanelState& ps = panelState();
    ps.item = 0;
    ps.occurrence = 1;
    if (gProgram == 0) findProgram("ARCOMD", &gProgram);
    if (gProgram != 0) {
        if (pushProgram(gProgram) == 0) run.pushed = true;
        else gProgram = 0;
    }
    // Loaded before the panel opens, as a load empties the panel state.
    kv::attributes::ensureLoaded();
    findPopups();
    aoGetHlKind(&run.hlKind);
    // The tolerance is a global shared with other commands, raised to at least 2.0 for the run:
    // 0.5 becomes 2.0 and 5.0 stays. The old value is put back at the end.
    run.tolerance = PickTolerance;
    if (PickTolerance < 2.0) PickTolerance = 2.0;
    ps.panelHighlight = ps.itemHighlight = 0;
    ps.panelScroll = ps.itemScroll = 0;
    run.caption = gMemoMode == 1 ? "メモ生成" : "属性設定";
    // A panel that cannot be opened ends the run before its first wait, yet still passes through
    // the clean-up below.
    if (arPanelOpen(0, 0) != 0) run.end(1);
    while (!run.ended) {
        if (run.pendingEvent) {
            run.pendingEvent = false;
            dispatch(run);
            continue;
        }
        azmGuideSet(3701);
        // A target given beforehand is acted out as a left press on the current view. The window
        // is at least 1 before it is negated, so it always counts as a view.
        if (gTarget > 0) {
            run.keys[0] = gTarget;
            run.count = 1;
            *run.window = -std::max(awCurWin, 1);
            *run.event = kEvLeftDown;
            gTarget = -gTarget;
            ps.itemHighlight = ps.panelHighlight = 0;
            select(run);
            continue;
        }
        if (gTarget < 0) {
            gTarget = 0;
            run.count = 0;
            // One entry only: the memo's editor opens without a click.
            if (run.element > 0 && run.record > 0) {
                int32_t entries = 0;
                for (int32_t i = 0; i < ps.panelCount; ++i)
                    if (ps.panelOwners[size_t(i)] == run.record) ++entries;
                if (entries == 1) {
                    const int32_t item = ps.panelItems[0], type = kv::attributes::itemType(item);
                    ps.item = item;
                    ps.occurrence = 1;
                    if (type == 4) editValue(run);
                    else if (type == 5 || type == 7 || type == 9 || type == 10 || type == 17) subCommand(run, 5);
                }
            }
            continue;
        }
        int32_t st = aqPick(run.window, run.event, run.point, run.keys, 10, &run.count);
        // A failed pick ends the run with its status; event 999 is dispatched even then, as it may
        // carry command text.
        if (st != 0 && *run.event != kEventEnd) {
            run.end(st);
            break;
        }
        ps.itemHighlight = ps.panelHighlight = 0;
        dispatch(run);
    }
    // Every way out restores what the run changed.
    azmGuideClear();
    run.unlight();
    aoSetHlKind(run.hlKind);
    arPanelClose();
    arItemListClose();
    PickTolerance = run.tolerance;
    if (run.pushed) pullProgram();
    // Set last, so that the clean-up calls cannot overwrite it. The caller gets 1 for any failure
    // and finds the detail in azerr.
    if (run.result != 0) azerr = run.result;
    return run.result != 0 ? 1 : 0;
}

}  // namespace

namespace kv::attributes {

namespace {
// A quote inside the text is doubled, as CSV readers expect: a"b is written as "a""b".
void quoted(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}
}  // namespace

// Where each occurrence of each item of a record's words lies: one walk
// of the record, so that many rows cost no more than the record. Entries
// that run past the words end the walk.
struct Entries {
    std::vector<int32_t> words;
    std::map<std::pair<int32_t, int32_t>, std::pair<size_t, int32_t>> at;  // (item, occurrence) -> (word, bytes)
    explicit Entries(int32_t record) : words(kv::attributes::words(record))
    {
        std::map<int32_t, int32_t> seen;
        size_t i = 0;
        while (i + 2 <= words.size()) {
            const int32_t bytes = words[i + 1];
            // A negative length would send the walk backwards.
            if (bytes < 0) break;
            // Values are padded to whole words: 5 bytes take (5 + 3) / 4 = 2 words, so with the
            // two header words the next entry starts 4 further on.
            const size_t next = i + 2 + (size_t(bytes) + 3) / 4;
            if (next > words.size()) break;
            at[{words[i], ++seen[words[i]]}] = {i + 2, bytes};
            i = next;
        }
    }
};

std::string arCsvText(const std::vector<CsvRow>& rows)
{
    std::string out = "\"NAME\",\"DATA\"\r\n";
    // Records and item names are each looked up once and kept, however many rows refer to them.
    std::map<int32_t, Entries> records;
    std::map<int32_t, std::string> names;
    for (const CsvRow& r : rows) {
        // Inherited rows carry their owner negated; their values are written too.
        const int32_t owner = std::abs(r.owner);
        if (owner <= 0 || r.item <= 0 || r.occurrence <= 0) continue;
        auto rec = records.find(owner);
        if (rec == records.end()) rec = records.emplace(owner, Entries(owner)).first;
        const auto entry = rec->second.at.find({r.item, r.occurrence});
        // An entry that is absent or empty gives no line at all.
        if (entry == rec->second.at.end() || entry->second.second <= 0) continue;
        const auto* value = reinterpret_cast<const unsigned char*>(rec->second.words.data() + entry->second.first);
        const int32_t length = entry->second.second;
        const int32_t type = itemType(r.item);
        std::string cell;
        char number[64] = {};
        // The length is tested before the copy, so an entry too short for its type drops out at
        // the last branch. The value is copied out because entries lie on word boundaries, which
        // need not suit a double.
        if (type == 1 && length >= 4) {
            int32_t v = 0;
            std::memcpy(&v, value, 4);
            std::snprintf(number, sizeof number, "%d", v);
            cell = number;
        } else if (type == 2 && length >= 4) {
            float v = 0;
            std::memcpy(&v, value, 4);
            std::snprintf(number, sizeof number, "%.2f", double(v));
            cell = number;
        } else if (type == 3 && length >= 8) {
            double v = 0;
            std::memcpy(&v, value, 8);
            std::snprintf(number, sizeof number, "%.2f", v);
            cell = number;
        } else if (type == 4) {
            quoted(cell, std::string(reinterpret_cast<const char*>(value), size_t(length)));
        } else if (type == 16) {
            quoted(cell, arPanelRowValue(owner, r.item, r.occurrence).text);
        } else {
            // Types with no plain text form, such as pictures, sounds and structures, are left out
            // of the output.
            continue;
        }
        auto name = names.find(r.item);
        if (name == names.end()) name = names.emplace(r.item, itemName(r.item)).first;
        quoted(out, name->second);
        out += ',';
        out += cell;
        out += "\r\n";
    }
    return out;
}

}  // namespace kv::attributes

namespace {

void csvOutput(Run& run)
{
    (void)run;
    char folder[262] = {}, chosen[262] = {};
    int32_t folderLength = 0, length = 0;
    arFileFolder(folder, 261, &folderLength);
    folder[std::clamp(folderLength, 0, 261)] = '\0';
    // A cancelled dialog ends here without a message.
    if (saveFileDialogDefault(9, 0, folder, "", chosen, 259, &length) != 0) return;
    const std::string path(chosen, size_t(std::clamp(length, 0, 259)));
    const arPanelState& ps = panelState();
    std::vector<kv::attributes::CsvRow> rows;
    std::map<std::pair<int32_t, int32_t>, int32_t> seen;
    for (int32_t i = 0; i < ps.panelCount; ++i) {
        const int32_t owner = ps.panelOwners[size_t(i)], item = ps.panelItems[size_t(i)];
        // Occurrences are counted per owner and item, the same way panelEvent counts them, so each
        // row finds its own entry.
        rows.push_back({owner, item, ++seen[{owner, item}]});
    }
    const std::string text = kv::attributes::arCsvText(rows);
    // Binary mode keeps the line ends as arCsvText wrote them.
    std::FILE* f = std::fopen(kvsys::resolve(path).c_str(), "wb");
    if (!f) {
        b1Report("ARMINP", 3711, 0);
        return;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered data may be written no sooner than at closing, so a full disk can show up here and
    // not in the write.
    if (std::fclose(f) != 0 || !ok) b1Report("ARMINP", 3711, 0);
}

void renameItem(Run& run)
{
    arPanelState& ps = panelState();
    const int32_t item = ps.listSelection;
    if (item <= 0) return;
    const std::string name = itemName(item);
    int32_t at = -1;
    for (int32_t i = 0; i < ps.itemCount; ++i)
        if (ps.itemIds[size_t(i)] == item) at = i;
    if (at < 0) return;
    // The reverse of the step in listEvent: index 22 with scroll 20 is row 3, where the new name
    // is keyed in.
    const int32_t row = at - ps.itemScroll + 1;
    char buffer[260] = {};
    int32_t length = 0, n = 0, code = 0;
    // A cancelled or empty input keeps the old name, and no undo step has been opened yet.
    if (bxkeyi(0, kList, 1, 2, row, 1, name.data(), int32_t(name.size()), buffer, 259, &length, &n, &code) != 0 ||
        length <= 0)
        return;
    undo_begin("属性項目名変更");
    if (artrnm(item, buffer, std::min(length, 259)) != 0) undo_abort();
    else undo_end_ex(1);
    run.lastUndo = 0;
    // Both windows show item names, so both are filled again.
    arItemListFill();
    run.fill();
}

}  // namespace

extern "C" {

int32_t arCmdMemo(int32_t* window, int32_t* event)
{
    gMemoMode = 1;
    return ARCOMD(window, event);
}

int32_t arCmdAttr(int32_t* window, int32_t* event)
{
    gMemoMode = 0;
    return ARCOMD(window, event);
}

int32_t ARCOMD(int32_t* window, int32_t* event) { return runCommand(window, event); }

void arCmdSetTarget(int32_t element) { gTarget = element; }

int32_t arDetachRefs(int32_t given)
{
    if (given <= 0) return kv::fail(1);
    // A figure stands for its element.
    const int32_t element = elementOf(given) != 0 ? elementOf(given) : given;
    // Each pair names the relation seen from this element and the one that leads back; both are
    // needed to take a link off at its two ends.
    static constexpr const char* kPairs[3][2] = {
        {"部品ＤＢ子", "部品ＤＢ親"}, {"属性参照子", "属性参照親"}, {"図形参照子", "図形参照親"}};
    for (const auto& pair : kPairs) {
        int32_t r = 0, back = 0, unused = 0;
        b4RelByName(pair[0], int32_t(std::strlen(pair[0])), &r, &unused);
        b4RelByName(pair[1], int32_t(std::strlen(pair[1])), &back, &unused);
        // A drawing in which either relation is not defined has no such links.
        if (r <= 0 || back <= 0) continue;
        for (int guard = 0; guard < 100000; ++guard) {
            // The cursor starts at 0 in each round, because the links just read are gone and the
            // next ones have moved to the front. The guard ends the loop if links cannot be
            // deleted.
            int32_t partners[100] = {}, n = 0, cursor = 0;
            m_a4sf(element, r, partners, 100, &n, &cursor);
            if (n <= 0) break;
            for (int32_t i = 0; i < n; ++i) m_a4d(element, r, partners[i], back);
        }
    }
    int32_t figures[100] = {}, n = 0, cursor = 0;
    m_a4sf(element, kRelFigure, figures, 100, &n, &cursor);
    // The first failure ends the walk and is returned; figures handled before it stay handled.
    for (int32_t i = 0; i < n; ++i)
        if (const int32_t r = b0lkzx(0, element, figures[i]); r != 0) return kv::fail(r);
    return 0;
}

int32_t ARDKMD(int32_t element, int32_t memo, int32_t record, int32_t item, int32_t occurrence)
{
    if (item == 0 || occurrence == 0) return 0;
    // Refused while a figure still shows the entry; the 1 makes deleteEntry abort its undo step.
    if (displayed(record, item, occurrence)) {
        b1Report("ARDKMD", 3710, 0);
        return 1;
    }
    if (!ask(itemName(item) + " を削除します。")) return 1;
    if (record > 0) {
        arEntryDelete(record, 1, item, occurrence);
        const int32_t type = kv::attributes::itemType(item);
        // Types that may have a display box in a memo. The box is tied to the first occurrence, so
        // deleting a later one leaves the figure alone.
        const bool boxed = (type >= 1 && type <= 7) || (type >= 9 && type <= 11) || type == 17;
        if (boxed && element > 0 && memo > 0 && occurrence == 1) artddl(element, memo, &item, 1);
    }
    arPanelState& ps = panelState();
    int32_t seen = 0;
    for (int32_t i = 0; i < ps.panelCount; ++i) {
        if (ps.panelItems[size_t(i)] != item || ++seen != occurrence) continue;
        // The item and owner lists run in parallel and must be closed up together.
        for (int32_t k = i; k + 1 < ps.panelCount; ++k) {
            ps.panelItems[size_t(k)] = ps.panelItems[size_t(k + 1)];
            ps.panelOwners[size_t(k)] = ps.panelOwners[size_t(k + 1)];
        }
        --ps.panelCount;
        break;
    }
    arPanelDraw(element, record);
    return 0;
}

}  // extern "C"
