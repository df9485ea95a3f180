// What the layer manager does with a dropped selection (reordering layer or
// group names, moving a block of cells, copying columns, rows or a block)
// and with figures picked in a view window (taken by a click or a box,
// then moved or copied into the cell clicked).
//
// Invariants
//  - A drop counts only in the field of its selection; a refusal or a
//    Cancel leaves the drawing and the selection as they were.
//  - A reorder moves list entries only: the current layer (group) stays
//    the same record, its number follows it.
//  - No drop in the sheet kind makes a sheet.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/locate.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwa4/recmode.h"
#include "input/feedback.h"
#include "internal.h"
#include "internaltable.h"
#include "layers/copy.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/refile.h"
#include "layers/table.h"
#include "manager_internal.h"
#include "shell/undo.h"
#include "view/capture.h"

namespace kv::layers {

namespace {

// The refusals of the drops and the figure moves.
constexpr const char* kNoMoveToLayer = "このレイヤーに移動することは出来ません。";
constexpr const char* kNoMoveToNewSheet = "新規シートに移動することは出来ません。";
constexpr const char* kNoCopyOfSheets = "シートをコピーすることは出来ません。";
constexpr const char* kNoCopyToLayer = "このレイヤーにコピーすることは出来ません。";
constexpr const char* kNoCopyToNewSheet = "新規シートにコピーすることは出来ません。";
constexpr const char* kNoFiguresToLayer = "このレイヤーに図形を追加することは出来ません。";
constexpr const char* kFiguresRefused = "指定図形に移動できない物が含まれています。";
constexpr const char* kNoNewSheet = "新規シートを作成することは出来ません。";
constexpr const char* kNewLayer = "新規ﾚｲﾔｰ";
constexpr const char* kNewGroup = "新規ｸﾞﾙｰﾌﾟ";

constexpr int32_t kMemoCode = 49, kMemoCode2D = 10049;

// A number past the end of the list gets the label for a new layer, so a question can name the
// target before it is made. With five layers, 5 gives the fifth layer's name and 6 the new-layer
// label.
std::string layerLabel(int32_t n)
{
    const int32_t k = CurDocKind;
    if (n > b0KindBlock(k)->layerCount) return kNewLayer;
    return cutText(setName(b0GetLayerId(k, n)), kMaxName);
}

// The group counterpart of layerLabel, with the same rule for a number past the end.
std::string groupLabel(int32_t n)
{
    const int32_t k = CurDocKind;
    if (n > b0KindBlock(k)->groupCount) return kNewGroup;
    return cutText(groupName(b0GetGroupId(k, n)), kMaxName);
}

// True only for the button in first place; every other answer leaves the calling drop without
// effect, since each one asks before it opens its undo step.
bool confirm(const std::string& text) { return ask(text, 2, 2) == 1; }

// The layer set that holds a cell entry's cell, 0 none.
int32_t entryLayer(int32_t entry) { return setOwner(b0EntryCell(entry)); }

}  // namespace

// A target beyond the lists stands for a new layer (the next free name)
// and a new group (the next free name, default floor values); false when
// either cannot be made.
bool Manager::newTargets(int32_t* layerNo, int32_t* groupNo)
{
    // Both numbers are in and out: on success they hold places that exist in the lists. Call it
    // inside an open undo step, because the layer is made before the group. If the group then
    // fails, the new layer is already there and only the caller's undo_abort takes it back.
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (*layerNo > b->layerCount) {
        char name[48] = {};
        int32_t length = 0, id = 0;
        b0UniqueLayerName(k, name, sizeof name, &length);
        if (length < 1 || b0NewLayer(k, 0, name, length, &id) != 0 || id == 0) return false;
        // The new record is known by its id, while the callers work with list places, so its place
        // is looked up here.
        b0glsi(k, id, layerNo);
    }
    if (*groupNo > b->groupCount) {
        // The sheet kind refuses a new group even if a caller has not tested for it first.
        if (k == kKindSheet) return false;
        char name[48] = {};
        int32_t length = 0, id = 0;
        // The two default values come back with the free name and go unchanged into the new group.
        double values[2] = {};
        if (B0GDGK(k, nullptr, 0, name, sizeof name, &length, &values[0], &values[1]) != 0 || length < 1) return false;
        if (b0NewGroup(k, 0, name, length, values, &id) != 0 || id == 0) return false;
        b0ggki(k, id, groupNo);
    }
    return *layerNo >= 1 && *groupNo >= 1;
}

void Manager::selectCell(int32_t layerNo, int32_t groupNo)
{
    // The selection shrinks to one cell with the anchor on it, so a later extension starts from
    // the cell just filled.
    sel_ = TableSelection{kFieldCells, layerNo, layerNo, groupNo, groupNo, layerNo, groupNo};
    selState_ = 1;
    // The layout is renewed before the marks are set, because the drop may have added a row, a
    // column or a cell.
    relayoutTable();
    markSelection(sel_, 1);
}

void Manager::drop(int32_t layerNo, int32_t groupNo, bool ctrl)
{
    // Ctrl swaps the operation: in move mode a plain drop moves and a Ctrl drop copies, in copy
    // mode the reverse. figuresInto uses the same rule.
    const bool move = (op_ == kMove) != ctrl;
    switch (sel_.field) {
    case kFieldLayers:
        if (move) reorder(layerNo);
        else copyRows(layerNo);
        return;
    case kFieldGroups:
        if (move) reorder(groupNo);
        else copyColumns(groupNo);
        return;
    case kFieldCells:
        if (move) moveBlock(layerNo, groupNo);
        else copyBlock(layerNo, groupNo);
        return;
    default: return;
    }
}

void Manager::reorder(int32_t target)
{
    const int32_t k = CurDocKind;
    LayerGroupBlock* b = b0KindBlock(k);
    const bool rows = sel_.field == kFieldLayers;
    const int32_t count = rows ? b->layerCount : b->groupCount;
    const int32_t first = rows ? sel_.firstLayer : sel_.firstGroup;
    const int32_t last = rows ? sel_.lastLayer : sel_.lastGroup;
    const int32_t list = rows ? b->layerList : b->groupList;
    // A drop beyond the last entry means the end of the list, so with five entries a target of 7
    // becomes 5.
    const int32_t t = std::min(target, count);
    // Dropping the run on itself changes nothing, and a run reaching past the list is ignored.
    // Both returns come before the undo step opens, so neither leaves an empty one.
    if (t < 1 || (t >= first && t <= last) || last > count) return;
    std::vector<int32_t> words = listWords(list);
    if (static_cast<int32_t>(words.size()) < count) return;
    const int32_t n = last - first + 1;
    // The run is set aside first, because the shift below overwrites its old places. List numbers
    // count from 1 and the vector from 0, hence first - 1.
    const std::vector<int32_t> moved(words.begin() + (first - 1), words.begin() + last);

    undo_begin(rows ? "レイヤー名並び替え" : "グループ名並び替え");
    TableRedrawHold hold;
    // A reference into the block, so the stored current number changes together with the list. It
    // is worked out from the old order: inside the run it travels with the run, between run and
    // target it shifts by n, elsewhere it stays.
    int32_t& current = rows ? b->curLayer : b->curGroup;
    int32_t start = 0;
    if (t < first) {
        if (current >= first && current <= last) current = t + current - first;
        else if (current >= t && current < first) current += n;
        // Moving up: the run begins at t and the entries from t to first - 1 slide down by n. With
        // A B C D E, run 4 to 5 and target 2, the result is A D E B C. The ranges may overlap
        // towards the end, so the copy must run backward.
        std::copy_backward(words.begin() + (t - 1), words.begin() + (first - 1), words.begin() + last);
        start = t;
    } else {
        if (current >= first && current <= last) current = t + current - last;
        else if (current > last && current <= t) current -= n;
        // Moving down: the run ends at t and the entries after it slide up by n. With A B C D E,
        // run 2 to 3 and target 5, D and E move to places 2 and 3, start is 4 and the result is A
        // D E B C. A current number of 2 becomes 5 + 2 - 3 = 4.
        std::copy(words.begin() + last, words.begin() + t, words.begin() + (first - 1));
        start = t - n + 1;
    }
    std::copy(moved.begin(), moved.end(), words.begin() + (start - 1));
    // Only the stretch between the run and the target has changed, so only that is written back.
    // For run 2 to 3 and target 5 these are the four entries 2 to 5.
    const int32_t lo = std::min(first, t), hi = std::max(last, t);
    m_a4pdn(list, lo, hi - lo + 1, words.data() + (lo - 1));
    hold.resume();
    // Passes 0 for the first reorder or block move and 1 for those that follow; the copies and
    // figure drops clear merge_, so the next one passes 0 again.
    undo_end_ex(merge_ ? 1 : 0);
    merge_ = true;
    if (rows) {
        sel_.firstLayer = start;
        sel_.lastLayer = start + n - 1;
    } else {
        sel_.firstGroup = start;
        sel_.lastGroup = start + n - 1;
    }
    // In a run of rows the group numbers are 0, and in a run of columns the layer numbers, so the
    // unused anchor becomes 0 as well.
    sel_.anchorLayer = sel_.firstLayer;
    sel_.anchorGroup = sel_.firstGroup;
    relayoutTable();
    markSelection(sel_, 1);
    m_a4hflg(1);
}

void Manager::moveBlock(int32_t layerNo, int32_t groupNo)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    // A drop inside the selected block is ignored without a message.
    if (sel_.holds(layerNo, groupNo)) return;
    if (layerRefusesTarget(layerNo)) {
        refuse(kNoMoveToLayer);
        return;
    }
    if (k == kKindSheet && groupNo > b->groupCount) {
        refuse(kNoMoveToNewSheet);
        return;
    }
    // Looks for at least one existing cell in a layer that takes part, so a block with nothing to
    // move never raises the question.
    bool any = false;
    for (int32_t i = sel_.firstLayer; i <= sel_.lastLayer && !any; ++i)
        for (int32_t j = sel_.firstGroup; j <= sel_.lastGroup && !any; ++j) any = layerTakesPart(i) && cellAt(i, j) != 0;
    if (!any) return;
    if (!confirm("指定ﾚｲﾔｰを " + groupLabel(groupNo) + " " + layerLabel(layerNo) + " に移動します。")) return;

    const TableSelection s = sel_;
    WaitDrawing wait;
    undo_begin("レイヤー移動");
    TableRedrawHold hold;
    // The shared way out after a failure: redraws are dropped rather than resumed, the step is
    // taken back with any layer, group or cell it made, and the table is laid out again. The
    // selection has not been touched by then.
    auto fail = [&] {
        hold.drop();
        undo_abort();
        relayoutTable();
    };
    int32_t ti = layerNo, tj = groupNo;
    if (!newTargets(&ti, &tj)) {
        fail();
        return;
    }
    const int32_t layer = b0GetLayerId(k, ti), group = b0GetGroupId(k, tj);
    // Stays 0 while the target place has no cell. The cell is then made from the first source
    // found, and all further sources go into that same one: three cells of a two by two block
    // dropped on an empty place end up in one cell.
    int32_t target = cellAt(ti, tj);
    for (int32_t i = s.firstLayer; i <= s.lastLayer; ++i) {
        // Layers that take no part are passed over, and their cells stay where they are.
        if (!layerTakesPart(i)) continue;
        for (int32_t j = s.firstGroup; j <= s.lastGroup; ++j) {
            const int32_t source = cellAt(i, j);
            // Empty places are skipped, and a cell is never moved into itself.
            if (source == 0 || source == target) continue;
            if (target == 0 && (b0NewCellFromReg(k, layer, group, source, &target) != 0 || target == 0)) {
                fail();
                return;
            }
            if (b0plk0Move(source, target) != 0) {
                fail();
                return;
            }
        }
    }
    hold.resume();
    undo_end_ex(merge_ ? 1 : 0);
    merge_ = true;
    selectCell(ti, tj);
    m_a4hflg(1);
}

void Manager::copyColumns(int32_t groupNo)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (k == kKindSheet) {
        refuse(kNoCopyOfSheets);
        return;
    }
    if (groupNo >= sel_.firstGroup && groupNo <= sel_.lastGroup) return;
    if (!confirm("指定ｸﾞﾙｰﾌﾟを " + groupLabel(groupNo) + " " + "にコピーします。")) return;
    WaitDrawing wait;
    undo_begin("グループ複写");
    TableRedrawHold hold;
    char name[48] = {};
    int32_t length = 0;
    double height = 0, level = 0;
    // The copy is told its target by name. A new group brings the next free name and its two
    // default values; an existing one passes its own name and leaves both values at 0.
    if (groupNo > b->groupCount) {
        B0GDGK(k, nullptr, 0, name, sizeof name, &length, &height, &level);
    } else {
        const std::string existing = groupName(b0GetGroupId(k, groupNo));
        length = static_cast<int32_t>(existing.size());
        std::memcpy(name, existing.data(), existing.size());
    }
    // Ids are collected instead of places, and places without a group are left out.
    std::vector<int32_t> groups;
    for (int32_t j = sel_.firstGroup; j <= sel_.lastGroup; ++j)
        if (const int32_t g = b0GetGroupId(k, j); g != 0) groups.push_back(g);
    int32_t made = 0;
    // The tests run in this order, so the copy is not called without a name or without source
    // groups. Any of the three failures takes the whole step back.
    if (length < 1 || groups.empty() ||
        b0xcplsGroups(0, 0, name, length, height, level, groups.data(), static_cast<int32_t>(groups.size()), &made) != 0) {
        hold.drop();
        undo_abort();
        relayoutTable();
        return;
    }
    hold.resume();
    undo_end_plain();
    merge_ = false;
    // The copy reports an id, so its place is looked up for the new selection. If n stays 0 the
    // selection is emptied, as there is no column to mark.
    int32_t n = 0;
    b0ggki(k, made, &n);
    sel_ = TableSelection{kFieldGroups, 0, 0, n, n, 0, n};
    relayoutTable();
    if (n > 0) markSelection(sel_, 1);
    else sel_ = {};
    m_a4hflg(1);
}

void Manager::copyRows(int32_t layerNo)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (layerNo >= sel_.firstLayer && layerNo <= sel_.lastLayer) return;
    if (layerRefusesTarget(layerNo)) {
        refuse(kNoCopyToLayer);
        return;
    }
    // Collected before the question, so rows made up only of layers that take no part end here
    // silently.
    std::vector<int32_t> layers;
    for (int32_t i = sel_.firstLayer; i <= sel_.lastLayer; ++i)
        if (layerTakesPart(i)) layers.push_back(b0GetLayerId(k, i));
    if (layers.empty()) return;
    if (!confirm("指定ﾚｲﾔｰを " + layerLabel(layerNo) + " " + "にコピーします。")) return;
    WaitDrawing wait;
    undo_begin("レイヤー複写（行）");
    TableRedrawHold hold;
    char name[48] = {};
    int32_t length = 0;
    // As in copyColumns the target goes by name: the next free one for a new layer, or the
    // existing layer's full name, not the shortened label shown in the question.
    if (layerNo > b->layerCount) {
        b0UniqueLayerName(k, name, sizeof name, &length);
    } else {
        const std::string existing = setName(b0GetLayerId(k, layerNo));
        length = static_cast<int32_t>(existing.size());
        std::memcpy(name, existing.data(), existing.size());
    }
    int32_t made = 0;
    if (length < 1 || b0xcpls(0, 0, name, length, layers.data(), static_cast<int32_t>(layers.size()), &made) != 0) {
        hold.drop();
        undo_abort();
        relayoutTable();
        return;
    }
    hold.resume();
    undo_end_plain();
    merge_ = false;
    // The result is selected as one row over all groups, so its group numbers are 0; a place of 0
    // leaves nothing selected.
    int32_t n = 0;
    b0glsi(k, made, &n);
    sel_ = TableSelection{kFieldLayers, n, n, 0, 0, n, 0};
    relayoutTable();
    if (n > 0) markSelection(sel_, 1);
    else sel_ = {};
    m_a4hflg(1);
}

void Manager::copyBlock(int32_t layerNo, int32_t groupNo)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    if (sel_.holds(layerNo, groupNo)) return;
    if (layerRefusesTarget(layerNo)) {
        refuse(kNoCopyToLayer);
        return;
    }
    if (k == kKindSheet && groupNo > b->groupCount) {
        refuse(kNoCopyToNewSheet);
        return;
    }
    const TableSelection s = sel_;
    // The cells are gathered as ids before newTargets runs, so a new row or column cannot change
    // what is copied.
    std::vector<int32_t> cells;
    for (int32_t i = s.firstLayer; i <= s.lastLayer; ++i) {
        if (!layerTakesPart(i)) continue;
        for (int32_t j = s.firstGroup; j <= s.lastGroup; ++j)
            if (const int32_t cell = cellAt(i, j); cell != 0) cells.push_back(cell);
    }
    if (cells.empty()) return;
    if (!confirm("指定ﾚｲﾔｰを " + groupLabel(groupNo) + " " + layerLabel(layerNo) + " " + "にコピーします。")) return;
    WaitDrawing wait;
    undo_begin("レイヤー複写");
    TableRedrawHold hold;
    int32_t ti = layerNo, tj = groupNo, made = 0;
    // newTargets has to come first: it turns ti and tj into existing places, which the id lookups
    // in the second half rely on.
    if (!newTargets(&ti, &tj) || b0xcplkC(0, 0, b0GetLayerId(k, ti), b0GetGroupId(k, tj), cells.data(),
                                          static_cast<int32_t>(cells.size()), &made) != 0) {
        hold.drop();
        undo_abort();
        relayoutTable();
        return;
    }
    hold.resume();
    undo_end_plain();
    merge_ = false;
    selectCell(ti, tj);
    m_a4hflg(1);
}

void Manager::figuresInto(int32_t layerNo, int32_t groupNo, bool ctrl)
{
    // All refusals below come before the question and before picked_ is cleared, so a refused or
    // cancelled drop keeps the picks.
    if (picked_.empty()) return;
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    const bool move = (op_ == kMove) != ctrl;
    if (k == kKindModel && layerNo <= b->layerCount && b0IsExcludedModelLayer(layerNo) != 0) {
        refuse(kNoFiguresToLayer);
        return;
    }
    auto anyPicked = [&](auto&& test) { return std::any_of(picked_.begin(), picked_.end(), test); };
    // One unsuitable entry refuses the whole drop; the picks are never moved in part.
    if (anyPicked([](int32_t entry) { return b0IsExcludedLayer(entryLayer(entry)) != 0; })) {
        refuse(kFiguresRefused);
        return;
    }
    if (k == kKindSheet) {
        if (groupNo > b->groupCount) {
            refuse(kNoNewSheet);
            return;
        }
        if (layerNo <= b->layerCount && b0IsSheetSysLayerAt(layerNo) != 0) {
            refuse(kNoFiguresToLayer);
            return;
        }
        if (anyPicked([](int32_t entry) { return b0IsSheetSysLayer(entryLayer(entry)) != 0; })) {
            refuse(kFiguresRefused);
            return;
        }
    }
    // Classes 1 and 3 are refused outright. Class 2 depends on its first related figure: either
    // memo code refuses it, and no figure gives code 0, which passes. Other classes pass.
    const bool refused = anyPicked([](int32_t entry) {
        const int32_t cls = b0LayerClass(4, entry);
        if (cls == 1 || cls == 3) return true;
        if (cls != 2) return false;
        int32_t figure = 0;
        b4FirstRelated(entry, 5, &figure);
        const int32_t code = figure != 0 ? a7EffectiveKind(figure) : 0;
        return code == kMemoCode || code == kMemoCode2D;
    });
    if (refused) {
        refuse(kFiguresRefused);
        return;
    }
    if (!confirm("指定図形を " + groupLabel(groupNo) + " " + layerLabel(layerNo) + " " +
                 (move ? "に移動します。" : "にコピーします。")))
        return;
    WaitDrawing wait;
    services().b0PickHighlightClear();
    // The picks are copied out because the list and its highlight are cleared before the work
    // starts. A failure after this point therefore leaves nothing picked.
    const std::vector<int32_t> entries = picked_;
    picked_.clear();
    selState_ = 0;
    closeInfo();
    undo_begin(move ? "レイヤー変更" : "レイヤー間複写");
    TableRedrawHold hold;
    int32_t ti = layerNo, tj = groupNo, cell = 0;
    // Makes a missing layer or group first, then finds or makes the cell. A cell number of 0
    // counts as failure even when the call reports success.
    if (!newTargets(&ti, &tj) ||
        b0FindOrNewCell(k, 1, b0GetLayerId(k, ti), b0GetGroupId(k, tj), &cell) != 0 || cell == 0) {
        hold.drop();
        undo_abort();
        relayoutTable();
        return;
    }
    const auto n = static_cast<int32_t>(entries.size());
    if (move) b0MoveEntries(entries.data(), n, cell);
    else b0CopyEntriesTmp(entries.data(), n, cell);
    hold.resume();
    undo_end_plain();
    merge_ = false;
    relayoutTable();
    m_a4hflg(1);
}

// A press in a view window: with MOVE or COPY a rubber band from the point
// until the release; with DEL a refusal.
void Manager::viewEvent(const ManagerEvent& e)
{
    if (e.code != 1) return;
    if (op_ == kDel) {
        azmShowError("B0LMNO", 4008, 0);
        return;
    }
    // A table selection and picked figures do not stand side by side: a press in a view gives up
    // the table selection.
    if (sel_.any()) clearSelection();
    std::copy(e.point, e.point + 3, boxStart_);
    // The figures under the press are kept for the release, where a click takes the first of them.
    // At most ten are kept, and a negative count gives none.
    boxKeys_.assign(e.keys, e.keys + std::clamp(e.keyCount, 0, 10));
    aqSetRubberBand(3, boxStart_, 1);
    // Marks the rubber band as running; boxEvent sets it back to 0 at the release.
    drag_ = 3;
}

void Manager::boxEvent(const ManagerEvent& e)
{
    // Only the release ends the band; other events leave the drag as it is.
    if (e.code != 4) return;
    drag_ = 0;
    aqSetRubberBand(0, nullptr, 0);
    WaitDrawing wait;
    // Without Shift the new pick replaces the old one; with Shift it adds to it, or takes a single
    // figure out again.
    if (!e.shift) clearPicked();
    const double points[6] = {boxStart_[0], boxStart_[1], boxStart_[2], e.point[0], e.point[1], e.point[2]};
    int32_t apart = 0;
    awPointsApart(-e.window, points, 0, &apart);
    // View windows carry negative numbers here, which is why the number is negated for the calls.
    // A release anywhere else counts as a click at the pressed point, not as a box.
    if (e.window >= 0) apart = 0;
    std::vector<int32_t> figures;
    if (apart != 0) {
        // The buffer has its full size before the search writes into it, then shrinks to the count
        // returned, held between 0 and kMaxPicked.
        figures.resize(kMaxPicked);
        const int32_t n = services().b0SelInBox(-e.window, points, figures.data(), kMaxPicked);
        figures.resize(static_cast<size_t>(std::clamp(n, 0, kMaxPicked)));
    } else if (!boxKeys_.empty()) {
        figures.push_back(boxKeys_.front());
    }
    takePicked(figures, apart == 0);
}

// The cell entries of figures join the picked list, up to kMaxPicked; a
// single pick already there leaves it. Figures found in a box come
// highlighted by the box search; a single pick is highlighted here.
void Manager::takePicked(const std::vector<int32_t>& figures, bool single)
{
    std::vector<int32_t> added;
    for (const int32_t figure : figures) {
        // Figures without a usable entry are passed over. Two figures that lead to the same entry
        // are listed once, as the search below finds the first.
        const int32_t entry = figure > 0 ? m_a4gokk(figure) : 0;
        if (entry <= 0 || m_a4vc(entry) <= 0) continue;
        const auto at = std::find(picked_.begin(), picked_.end(), entry);
        if (at != picked_.end()) {
            // Only a click takes an entry out, and only after a Shift press, since otherwise the
            // list was cleared before. A box leaves entries already picked as they are.
            if (single) {
                picked_.erase(at);
                services().b0SelRemoveNum(entry);
            }
            continue;
        }
        // The limit covers old and new picks together: with 990 picked, a box adds at most ten.
        if (static_cast<int32_t>(picked_.size()) >= kMaxPicked) break;
        picked_.push_back(entry);
        added.push_back(entry);
    }
    if (single && !added.empty()) services().b0SelAddNums(added.data(), static_cast<int32_t>(added.size()));
    // 2 stands for picked figures, 1 for the table cell set by selectCell, 0 for neither.
    selState_ = picked_.empty() ? 0 : 2;
    // The entry information is shown only while exactly one entry is picked; a second pick or an
    // emptied list closes it.
    if (picked_.size() == 1) {
        b0ShowEntryInfo(71, picked_.front());
        info_ = true;
    } else {
        closeInfo();
    }
}

}  // namespace kv::layers
