// The display-attribute mode of the layer table: the cells show their
// attribute colours; a block of cells, layer rows or group columns is
// selected and its default attributes (the cells' attribute records) or,
// in the model kind, its temporary attributes in the table's target window
// are edited through the material panel or reset.
//
// Invariants
//  - The attribute mode outlives the runs; outside the model kind it is 1.
//  - Edits and resets within one selection merge into one undo step; a new
//    selection starts a new one.
//  - Only existing cells are changed: a selection of rows or columns never
//    makes a cell.
//  - Every way out puts back what the entry changed (the panel it opened,
//    the table's modes, input option 2, the hold flag, the event switches,
//    the cursor) and shows no selection in the panel.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "db/sheetsettings.h"
#include "edit/api.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa4/recmode.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "internal.h"
#include "internaltable.h"
#include "layers/layerhooks.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/manager.h"
#include "layers/model.h"
#include "layers/table.h"
#include "manager_internal.h"
#include "materials/api.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::layers {

namespace {

// Which attributes are edited: 1 the cells' default attributes, 2 the temporary ones in the target
// window. The same number is the corner row of the choice (labels, tableEvent) and, less 1, the
// index into kCaptions, so these must be changed together.
int32_t gAttrMode = 1;

constexpr int32_t kPanelWindow = 54;
// Counted in 4-byte words, as the panel's stream is; b0MergeAttrStream counts 8-byte words, hence
// the halving and doubling in b0ShowSelAttrs.
constexpr int32_t kStreamWords = 800;  // 400 eight-byte words
constexpr const char* kSelectFirst = "先にレイヤーを選択してください。";
constexpr const char* kResetDefaults = "ディフォルト表示属性を初期値に戻します。";
constexpr const char* kResetTemporary = "表示属性の一時変更を解除します。";
constexpr const char* kCaptions[2] = {"レイヤー材質変更", "レイヤー材質一時変更"};

// One run of the mode, tied to the object's lifetime. The constructor saves and switches the
// surrounding state, run reads events and hands each to step until leave sets done_, and the
// destructor puts the state back on every way out. Table events go on to tableEvent, which
// selects, switches or resets; events of other windows go to the material panel, whose stream
// apply writes to the selected cells.
class AttrMode {
public:
    AttrMode(int32_t* window, int32_t* event);
    ~AttrMode();
    AttrMode(const AttrMode&) = delete;
    AttrMode& operator=(const AttrMode&) = delete;
    int32_t run();

private:
    void step(const ManagerEvent& e);
    void tableEvent(const ManagerEvent& e);
    void press(const ManagerEvent& e);
    void chooseMode(int32_t mode);
    void reset();
    void apply(const int32_t* stream, int32_t words);
    void labels();
    void showSelection(int32_t flag);
    void clearSelection();
    // Ends the loop and sets what the caller receives: (0, -1) for a plain end with nothing left
    // to handle, otherwise the event that this mode does not handle itself.
    void leave(int32_t window, int32_t event)
    {
        *window_ = window;
        *event_ = event;
        done_ = true;
    }
    void changed();

    int32_t* window_;
    int32_t* event_;
    TableSelection sel_;
    // merge_ is true once the present selection has been changed, and makes the next change join
    // the same undo step. openedPanel_ and raisedTarget_ record what the constructor really did,
    // so that the destructor undoes no more than that.
    bool merge_ = false, dragging_ = false, openedPanel_ = false, raisedTarget_ = false, done_ = false;
    int32_t curWin_ = 0, option_ = 0, hold_ = 0, motion_ = 0, buttonUp_ = 0, cursor_ = 0;
};

AttrMode::AttrMode(int32_t* window, int32_t* event) : window_(window), event_(event)
{
    // The temporary choice exists in the model kind alone, so a 2 kept from an earlier run must be
    // lowered before it is used below.
    if (CurDocKind != kKindModel && gAttrMode == 2) gAttrMode = 1;
    awGetCurWin(&curWin_);
    services().b0PendingShowClear();
    // 2 for the defaults, 3 for the temporary attributes; the destructor sets 0. It has to be set
    // before the table is laid out again.
    LayerTableMode = gAttrMode + 1;
    // Moves the target mode into its reserve values, 0 to 2 and 1 to 3. A mode already in reserve
    // stays as it is and must not be lowered on exit.
    if (LayerTargetMode == 0 || LayerTargetMode == 1) {
        LayerTargetMode += 2;
        raisedTarget_ = true;
    }
    relayoutTable();
    labels();
    int32_t open = 0;
    bxWindowOpenState(kPanelWindow, &open);
    // A panel that was already open before the run is left open afterwards.
    if (open == 0) {
        kv::materials::api().bcOpenMaterialPanel();
        openedPanel_ = true;
    }
    option_ = aqGetInputOption(2);
    aqSetInputOption(2, 1);
    aqGetHoldFlag(&hold_);
    aqSetHoldFlag(0);
    myGetMotionEvents(&motion_);
    myGetButtonUpEvents(&buttonUp_);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    myGetCursorShape(&cursor_);
    if (cursor_ != 0) mySetCursorShape(0);
}

AttrMode::~AttrMode()
{
    if (openedPanel_) kv::materials::api().bcCloseMaterialPanel();
    tableSplitterErase();
    // The marks are removed while sel_ still holds its range; after the next line nothing would
    // tell which cells were marked.
    if (sel_.any()) markSelection(sel_, 0);
    sel_ = {};
    LayerTableMode = 0;
    // The second test covers a target mode set anew during the run: a value already below 2 would
    // otherwise become negative.
    if (raisedTarget_ && LayerTargetMode >= 2) LayerTargetMode -= 2;
    relayoutTable();
    azmGuideClear();
    aqSetRubberBand(0, nullptr, 0);
    aqSetHoldFlag(hold_);
    mySetCursorShape(0);
    b0ShowSelAttrs(0, 0, 0, 0, 0);
    kv::edit::api().b0SelClear();
    mySetMotionEvents(motion_);
    mySetButtonUpEvents(buttonUp_);
    aqSetInputOption(2, option_);
}

void AttrMode::labels()
{
    // Outside the model kind row 2 is written blank rather than skipped, which also wipes a label
    // left there. Row 4 is the reset button and is never highlighted, since gAttrMode is 1 or 2.
    const char* rows[4] = {" 既定 ", CurDocKind == kKindModel ? " 一時 " : "      ", "      ", " ﾘｾｯﾄ "};
    for (int32_t row = 1; row <= 4; ++row)
        bxCellText(kTableWindow, kTablePane, kFieldCorner, row, 1,
                   row == gAttrMode ? tableColour(kHighlightColour) : tableColour(kNormalColour), rows[row - 1],
                   static_cast<int32_t>(std::strlen(rows[row - 1])), tableColour(kTextColour));
}

void AttrMode::showSelection(int32_t flag)
{
    if (flag == 0 || !sel_.any()) {
        b0ShowSelAttrs(0, 0, 0, 0, 0);
        return;
    }
    b0ShowSelAttrs(1, sel_.firstLayer, sel_.lastLayer, sel_.firstGroup, sel_.lastGroup);
}

void AttrMode::clearSelection()
{
    if (sel_.any()) markSelection(sel_, 0);
    sel_ = {};
    b0ShowSelAttrs(0, 0, 0, 0, 0);
    // The next change then opens an undo step of its own.
    merge_ = false;
}

int32_t AttrMode::run()
{
    while (!done_) {
        azmGuideSet(sel_.any() ? 437 : 426);
        ManagerEvent e;
        readManagerEvent(&e);
        step(e);
    }
    return 0;
}

void AttrMode::step(const ManagerEvent& e)
{
    int32_t current = 0;
    awGetCurWin(&current);
    // A change of the current window ends the mode too; the event goes back to the caller
    // unhandled.
    if (e.code == 999 || current != curWin_) {
        leave(e.window, e.code);
        return;
    }
    // While dragging, code 4 ends the drag and code 10 stretches the selection; other codes are
    // handled as usual below.
    if (dragging_ && (e.code == 10 || e.code == 4)) {
        if (e.code == 4) {
            dragging_ = false;
            return;
        }
        // Movement over another field or pane is swallowed without changing the selection, so a
        // drag begun on layer rows cannot turn into a cell block.
        if (e.window == kTableWindow && e.pane == kTablePane && e.field == sel_.field) {
            const LayerGroupBlock* b = b0KindBlock(CurDocKind);
            extendSelection(&sel_, b->firstRow + e.row - 1, b->firstColumn + e.column - 1);
        }
        return;
    }
    if (e.code == 3 || e.code == 9) {
        // The first such event drops the selection, and a second one, with nothing selected,
        // leaves the mode.
        if (sel_.any()) clearSelection();
        else leave(0, -1);
        return;
    }
    if (e.window < 0 || e.code == 30) {
        if (e.code == 30) mySetCursorShape(0);
        return;
    }
    if (e.window == kTableWindow) {
        tableEvent(e);
        return;
    }
    if (e.window <= 0) return;
    std::array<int32_t, kStreamWords> stream{};
    int32_t window = e.window, event = e.code, words = 0;
    // The panel may replace window and event, so both are passed as copies and the 999 test is
    // made again on the returned event.
    const int32_t r = kv::materials::api().bcPanelDispatch(&window, &event, stream.data(), kStreamWords, &words);
    if (event == 999) {
        leave(window, 999);
        return;
    }
    // A stream that arrives without a selection is dropped. The word count is capped at the
    // buffer's size before it is used as a length.
    if (r == 0 && words >= 1 && sel_.any()) apply(stream.data(), std::min(words, kStreamWords));
}

void AttrMode::tableEvent(const ManagerEvent& e)
{
    const int32_t code = e.code;
    if (code == 10 || code == 1 || code == 7 || code == 4) {
        int32_t status = 0;
        // The splitter is asked first, so a press it takes does not also select cells beneath it.
        if (tableSplitterEvent(code, &status)) return;
    }
    switch (code) {
    case 15: leave(e.window, code); return;
    case 11:
    case 12:
        labels();
        // The selection is kept in layer and group numbers, not screen rows, so it can simply be
        // marked again after the table is redrawn or scrolled.
        if (sel_.any()) markSelection(sel_, 1);
        return;
    case 306:
        tableScrollEvent();
        if (sel_.any()) markSelection(sel_, 1);
        return;
    case 21:
        tableWheelEvent();
        if (sel_.any()) markSelection(sel_, 1);
        return;
    case 1:
    case 7: break;
    default: return;
    }
    if (e.pane != kTablePane) return;
    switch (e.field) {
    case kFieldAttrs: leave(0, -1); return;
    case kFieldEdit:
        // The command text is queued before leaving with 999, as the command runs outside this
        // mode.
        queueText("B0MAIN;LMNO");
        leave(e.window, 999);
        return;
    case kFieldCorner:
        // The rows match those written by labels; row 2 acts in the model kind only and row 3 does
        // nothing.
        if (e.row == 1 || (e.row == 2 && CurDocKind == kKindModel)) chooseMode(e.row);
        else if (e.row == 4) reset();
        return;
    case kFieldCells:
    case kFieldLayers:
    case kFieldGroups: press(e); return;
    default: return;
    }
}

void AttrMode::press(const ManagerEvent& e)
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    // Turns the visible row into a layer number: with firstRow 4, a press on row 2 gives layer 5.
    // 0 stands for the whole axis, so a press on a group column selects that group in all layers.
    const int32_t i = e.field == kFieldGroups ? 0 : b->firstRow + e.row - 1;
    const int32_t j = e.field == kFieldLayers ? 0 : b->firstColumn + e.column - 1;
    // A press on an empty row or column past the last layer or group deselects and starts no drag.
    if (i > b->layerCount || j > b->groupCount) {
        clearSelection();
        return;
    }
    if (sel_.any()) clearSelection();
    sel_ = TableSelection{e.field, i, i, j, j, i, j};
    merge_ = false;
    markSelection(sel_, 1);
    b0ShowSelAttrs(1, i, i, j, j);
    dragging_ = true;
}

void AttrMode::chooseMode(int32_t mode)
{
    // Avoids a needless refresh. On a real switch merge_ is kept, so default and temporary edits
    // of one selection still share an undo step.
    if (mode == gAttrMode) return;
    gAttrMode = mode;
    labels();
    LayerTableMode = mode + 1;
    kv::edit::api().b0LayerCellsRefresh();
    if (sel_.any()) showSelection(1);
}

void AttrMode::changed()
{
    // Closes the step opened by undo_begin. For one selection the argument runs 0, 1, 1 and so on,
    // and returns to 0 after clearSelection or press.
    undo_end_ex(merge_ ? 1 : 0);
    merge_ = true;
    m_a4hflg(1);
}

void AttrMode::reset()
{
    if (!sel_.any()) {
        refuse(kSelectFirst, 2);
        return;
    }
    const std::vector<int32_t> cells = selectedCells(sel_);
    // Rows or columns without a single existing cell end here, before the question is asked and
    // before an undo step is opened.
    if (cells.empty()) return;
    {
        WaitDrawing wait;
        // Asked before undo_begin, so a refusal returns with no undo step left open.
        if (ask(gAttrMode == 1 ? kResetDefaults : kResetTemporary, 2, 4) != 1) return;
        undo_begin(kCaptions[gAttrMode - 1]);
        for (const int32_t cell : cells) {
            if (gAttrMode == 1) b0ResetCellAttrs(cell);
            else shellServices().b0SetTempAttrs(LayerTableTarget, cell, nullptr, 0);
        }
        changed();
        // The panel still shows the values from before the reset and has to be loaded again; apply
        // needs no such call because its values come from the panel.
        showSelection(1);
    }
    awRedrawAllB();
    kv::edit::api().b0LayerCellsRefresh();
}

void AttrMode::apply(const int32_t* stream, int32_t words)
{
    const std::vector<int32_t> cells = selectedCells(sel_);
    {
        // The inner block ends the wait display before the windows are redrawn.
        WaitDrawing wait;
        undo_begin(kCaptions[gAttrMode - 1]);
        for (const int32_t cell : cells) {
            if (gAttrMode == 1) b0MergeCellAttrs(cell, stream, words);
            else shellServices().b0SetTempAttrs(LayerTableTarget, cell, stream, words);
        }
        changed();
    }
    awRedrawAllB();
    kv::edit::api().b0LayerCellsRefresh();
}

}  // namespace

// The existing cells of a selection, layer by layer and by group within a layer; empty without a
// kind block or a selection. b0ShowSelAttrs relies on this order when it takes the first cell as
// the one to show.
std::vector<int32_t> selectedCells(const TableSelection& s)
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    std::vector<int32_t> cells;
    if (!b || !s.any()) return cells;
    // A first number of 0 opens the axis to its full length: layers 0 to 0 and groups 3 to 3 with
    // 5 layers give layers 1 to 5 of group 3.
    const int32_t l0 = s.firstLayer > 0 ? s.firstLayer : 1, l1 = s.firstLayer > 0 ? s.lastLayer : b->layerCount;
    const int32_t g0 = s.firstGroup > 0 ? s.firstGroup : 1, g1 = s.firstGroup > 0 ? s.lastGroup : b->groupCount;
    // The upper ends are capped at the present counts, since a range may reach past the last layer
    // or group.
    for (int32_t i = l0; i <= std::min(l1, b->layerCount); ++i)
        for (int32_t j = g0; j <= std::min(g1, b->groupCount); ++j)
            if (const int32_t cell = cellAt(i, j); cell != 0) cells.push_back(cell);
    return cells;
}

int32_t layerAttrMode() { return gAttrMode; }
// Any value but 2 becomes 1. The kind is not checked here; the constructor does that at the next
// run.
void setLayerAttrMode(int32_t mode) { gAttrMode = mode == 2 ? 2 : 1; }

}  // namespace kv::layers

extern "C" {

// The results are already in *window and *event when the destructor restores the table on return.
int32_t b0DispAttrMode(int32_t* window, int32_t* event)
{
    kv::layers::AttrMode mode(window, event);
    return mode.run();
}

// Loads the material panel with the attributes of a range, or empties its selection with flag 0.
// The values shown are those of the first existing cell, not a blend of the range; with choice 2
// its temporary attributes are laid over its defaults. Ranges of 0 on both axes leave the panel
// untouched, and a range without cells shows an empty stream.
void b0ShowSelAttrs(int32_t flag, int32_t firstLayer, int32_t lastLayer, int32_t firstGroup, int32_t lastGroup)
{
    using namespace kv::layers;
    const LayerDisplayHooks& s = layerDisplayHooks();
    if (flag == 0) {
        kv::materials::api().bcApplyButtonState(0);
        kv::materials::api().bcSetPanelMode(1);
        kv::materials::api().bcRefreshPanels();
        return;
    }
    if (firstLayer <= 0 && firstGroup <= 0) return;
    TableSelection range{kFieldCells, firstLayer, lastLayer, firstGroup, lastGroup, firstLayer, firstGroup};
    const std::vector<int32_t> cells = selectedCells(range);
    std::array<int32_t, kStreamWords> stream{};
    int32_t words = 0;
    if (!cells.empty()) {
        b0GetItemData(cells.front(), stream.data(), kStreamWords, &words);
        // The count is used below as a copy length, so it is forced into the buffer's range.
        words = std::clamp(words, 0, kStreamWords);
        if (layerAttrMode() == 2 && LayerTableTarget != 0) {
            std::array<int32_t, 400> temporary{};
            int32_t n = 0;
            if (s.aoElemDispKeys(LayerTableTarget, cells.front(), temporary.data(), 400, &n) == 0 && n > 0) {
                // The merge works on 8-byte words: 12 words of stream make 6 here, and a merged
                // length of 8 goes back as 16.
                std::array<double, kStreamWords / 2> merged{};
                std::memcpy(merged.data(), stream.data(), static_cast<size_t>(words) * 4);
                int32_t used = words / 2;
                std::array<double, 200> elements{};
                std::memcpy(elements.data(), temporary.data(), static_cast<size_t>(std::clamp(n, 0, 400)) * 4);
                // A failed merge returns before the panel is touched, so it keeps what it showed.
                if (b0MergeAttrStream(merged.data(), kStreamWords / 2, &used, elements.data(), std::clamp(n, 0, 400) / 2) !=
                    0)
                    return;
                words = std::clamp(used * 2, 0, kStreamWords);
                std::memcpy(stream.data(), merged.data(), static_cast<size_t>(words) * 4);
            }
        }
    }
    kv::materials::api().bcSetPanelMode(2);
    kv::materials::api().bcRefreshPanel2();
    kv::materials::api().bcSetTexName2(stream.data(), words / 2);
    kv::materials::api().bcApplyButtonState(1);
    kv::materials::api().bcRefreshPanels();
}

}  // extern "C"
