// The layer manager on the layer fixture with the table laid out in a window
// database of its own, its events scripted and its message boxes answered
// in turn (their texts kept): reordering, block moves beyond the lists, Ctrl
// turning MOVE into COPY and back, the deletions with their questions and
// successors, clicks beyond the lists, the sheet kind's refusals and the
// ends of the mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "edit/api.h"
#include "cmdlang/levels.h"
#include "db/sheetsettings.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/codepage.h"
#include "kvtest/layerfixture.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/manager.h"
#include "layers/nameoverride.h"
#include "layers/model.h"
#include "layers/services.h"
#include "layers/table.h"
#include "materials/api.h"
#include "shell/config.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/table.h"

extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace manager_cases {

using kv::layers::ManagerEvent;

std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

constexpr int32_t kFieldCell = 1, kFieldLayer = 2, kFieldGroup = 3, kCornerField = 10;

std::deque<ManagerEvent>& script()
{
    static std::deque<ManagerEvent> s;
    return s;
}
int32_t gSwitchWindowAt = -1;  // the event before which the current view window changes
int32_t gRead = 0;
int32_t gTableMode = -1;       // LayerTableMode when the first event was read

void scripted(ManagerEvent* e)
{
    if (gRead == 0 || gTableMode < 0) gTableMode = LayerTableMode;
    if (gRead++ == gSwitchWindowAt) awCurWin = 7;
    if (script().empty()) {
        e->code = 999;
        return;
    }
    *e = script().front();
    script().pop_front();
}

ManagerEvent at(int32_t code, int32_t field, int32_t row, int32_t column, bool ctrl = false)
{
    ManagerEvent e;
    e.window = 70;
    e.code = code;
    e.pane = 1;
    e.field = field;
    e.row = row;
    e.column = column;
    e.ctrl = ctrl;
    return e;
}

class Manager : public kvtest::LayerDrawing {
protected:
    std::deque<int> answers;         // the buttons the next boxes get (Cancel when none is left)
    std::vector<std::string> boxes;  // texts of the boxes shown, in UTF-8

    void SetUp() override
    {
        LayerDrawing::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        m_a2xvcb(db_->id(), &previous);
        LayerTableView = LayerTableViewState{70, 13, 54, 34};
        *b0LayerTableState() = LayerTableState{0, 0, 0, 70};
        ASSERT_EQ(b0LayerTableLayout(10, 10, 330, 225), 0);
        m_a2xvcb(db_->id(), &previous);
        script().clear();
        gSwitchWindowAt = -1;
        gRead = 0;
        gTableMode = -1;
        awCurWin = 1;
        kv::layers::setManagerReader(scripted);
        // The edit commands' change notices, sent and taken.
        LayerServices l = b0LayerServices();
        EditApi edit = kv::edit::api();
        l.b0ceCreated = edit.b0ceDeleted = l.b0ceRelinkD = l.b0ceRelinkS =
            l.b0ceModified = [](const int32_t*, int32_t) { return int32_t{0}; };
        b0SetLayerServices(&l);
        kv::lateTable<EditApi>().install(&edit);
        kvui::headless::setIdleHandler([this] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                std::string shown;
                for (const auto& c : kvui::headless::listWindows())
                    if (c.parent == w.hwnd && c.className == "KvMessageBoxText") shown = c.text;
                boxes.push_back(kv::codepage::sjisToUtf8(shown));
                const int answer = answers.empty() ? kvui::IDCANCEL : answers.front();
                if (!answers.empty()) answers.pop_front();
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, static_cast<kvui::WParam>(answer), 0);
                return true;
            }
            return false;
        });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        kv::layers::setManagerReader(nullptr);
        setShellServices(nullptr);
        acResetLevels();
        awCurWin = 0;
        *b0LayerTableState() = LayerTableState{0, 0, 0, 70};
        bxSetWindowDatabase(0);
        window_.reset();
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        LayerDrawing::TearDown();
    }

    // Runs the mode over the script; the event it left.
    ManagerEvent run(std::initializer_list<ManagerEvent> events, bool attributes = false)
    {
        script().assign(events.begin(), events.end());
        gRead = 0;
        gTableMode = -1;
        ManagerEvent left;
        int32_t window = 70, event = 1;
        EXPECT_EQ(attributes ? b0DispAttrMode(&window, &event) : B0LMNO(&window, &event), 0);
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        left.window = window;
        left.code = event;
        return left;
    }
    // A press at a cell, layer name or group name, moves to the last place,
    // the release there.
    static std::vector<ManagerEvent> dragged(int32_t field, int32_t row, int32_t column, int32_t toRow, int32_t toColumn,
                                             bool ctrl = false)
    {
        return {at(1, field, row, column, ctrl), at(10, field, toRow, toColumn, ctrl), at(4, field, toRow, toColumn, ctrl)};
    }
    ManagerEvent runDrags(std::vector<std::vector<ManagerEvent>> drags, std::vector<ManagerEvent> before = {})
    {
        script().assign(before.begin(), before.end());
        for (const auto& d : drags) script().insert(script().end(), d.begin(), d.end());
        int32_t window = 70, event = 1;
        EXPECT_EQ(B0LMNO(&window, &event), 0);
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        ManagerEvent left;
        left.window = window;
        left.code = event;
        return left;
    }

    static std::vector<int32_t> layerIds(int32_t kind = 3)
    {
        std::vector<int32_t> ids;
        for (int32_t n = 1; n <= b0KindBlock(kind)->layerCount; ++n) ids.push_back(b0GetLayerId(kind, n));
        return ids;
    }
    static int32_t figures(int32_t layerNo, int32_t groupNo, int32_t kind = 3)
    {
        int32_t cell = 0;
        b0FindCell(kind, b0GetLayerId(kind, layerNo), b0GetGroupId(kind, groupNo), &cell);
        if (cell == 0) return -1;
        int32_t ids[100], n = 0, cursor = 0, total = 0;
        do {
            m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
            total += n > 0 ? n : 0;
        } while (cursor != 0 && n > 0);
        return total;
    }
    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

// Rows dropped before or after themselves: the new order by the fixture's
// layer numbers; the current layer stays the same record.
TEST_F(Manager, RowsAreReorderedAndTheCurrentLayerKeepsItsRecord)
{
    struct Case {
        int32_t first, last, target;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {3, 4, 1, {3, 4, 1, 2, 5}},
        {1, 2, 4, {3, 4, 1, 2, 5}},
        {2, 2, 5, {1, 3, 4, 5, 2}},
        {5, 5, 9, {1, 2, 3, 4, 5}},  // beyond the last: limited to it, inside the selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 100 + c.target);
        ASSERT_EQ(b0SetCurrent(3, 2, 1), 0);
        const std::vector<int32_t> before = layerIds();
        const int32_t current = before[1];
        runDrags({dragged(kFieldLayer, c.first, 1, c.last, 1), dragged(kFieldLayer, c.first, 1, c.target, 1)});
        const std::vector<int32_t> after = layerIds();
        std::vector<int32_t> expected;
        for (const int32_t n : c.order) expected.push_back(before[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(after, expected);
        EXPECT_EQ(b0GetLayerId(3, b0KindBlock(3)->curLayer), current);
        // Back to the fixture's order for the next case.
        for (int32_t n = 1; n <= static_cast<int32_t>(before.size()); ++n)
            m_a4pd(b0KindBlock(3)->layerList, n, before[static_cast<size_t>(n - 1)]);
    }
    EXPECT_TRUE(boxes.empty());
}

// A block dropped beyond the last layer makes a layer of the next free name
// holding the block's figures; the sources keep none.
TEST_F(Manager, ABlockDroppedBeyondTheLastLayerMovesIntoANewLayer)
{
    const int32_t layers = b0KindBlock(3)->layerCount;
    answers = {kvui::IDOK};
    runDrags({dragged(kFieldCell, 2, 2, 2, 3), dragged(kFieldCell, 2, 2, layers + 1, 2)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u8s(u8"新規ﾚｲﾔｰ")), std::string::npos) << boxes[0];
    ASSERT_EQ(b0KindBlock(3)->layerCount, layers + 1);
    EXPECT_EQ(figures(layers + 1, 2), 3);
    EXPECT_EQ(figures(2, 2), 0);
    EXPECT_EQ(figures(2, 3), 0);
    // Cancel leaves everything.
    answers = {kvui::IDCANCEL};
    runDrags({dragged(kFieldCell, layers + 1, 2, layers + 1, 2), dragged(kFieldCell, layers + 1, 2, 1, 1)});
    EXPECT_EQ(figures(layers + 1, 2), 3);
    EXPECT_EQ(b0KindBlock(3)->layerCount, layers + 1);
}

// Ctrl at the drop turns MOVE into COPY, and COPY (chosen in the corner
// field) into MOVE.
TEST_F(Manager, CtrlTurnsMoveIntoCopyAndBack)
{
    answers = {kvui::IDOK};
    runDrags({dragged(kFieldCell, 5, 3, 5, 3), dragged(kFieldCell, 5, 3, 4, 3, true)});
    EXPECT_EQ(figures(5, 3), 1) << "copied: the source keeps its figure";
    EXPECT_EQ(figures(4, 3), 1);
    answers = {kvui::IDOK};
    runDrags({dragged(kFieldCell, 5, 3, 5, 3), dragged(kFieldCell, 5, 3, 3, 3, true)}, {at(1, kCornerField, 2, 1), at(4, kCornerField, 2, 1)});
    EXPECT_EQ(figures(5, 3), 0) << "moved";
    EXPECT_EQ(figures(3, 3), 1);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(u8s(u8"にコピーします。")), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(u8s(u8"に移動します。")), std::string::npos) << boxes[1];
}

// With DEL chosen a new selection asks at once: Cancel clears it, Yes
// deletes; deleting the current layer makes the previous allowed one
// current.
TEST_F(Manager, DeletionsAskAtOnceAndChooseTheNewCurrentLayer)
{
    const ManagerEvent del[] = {at(1, kCornerField, 3, 1), at(4, kCornerField, 3, 1)};
    answers = {kvui::IDCANCEL};
    run({del[0], del[1], at(1, kFieldCell, 2, 2), at(4, kFieldCell, 2, 2)});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(figures(2, 2), 2) << "cancelled";

    ASSERT_EQ(b0SetCurrent(3, 4, 1), 0);
    const int32_t previous = b0GetLayerId(3, 3);
    const int32_t layers = b0KindBlock(3)->layerCount;
    answers = {kvui::IDYES};
    run({del[0], del[1], at(1, kFieldLayer, 4, 1), at(4, kFieldLayer, 4, 1)});
    EXPECT_EQ(b0KindBlock(3)->layerCount, layers - 1);
    EXPECT_EQ(b0GetLayerId(3, b0KindBlock(3)->curLayer), previous);

    // No to the question keeps the cells with figures, deletes the empty.
    int32_t empty = 0;
    b0FindCell(3, b0GetLayerId(3, 3), b0GetGroupId(3, 2), &empty);
    ASSERT_NE(empty, 0);
    answers = {kvui::IDNO};
    run({del[0], del[1], at(1, kFieldCell, 2, 2), at(10, kFieldCell, 3, 3), at(4, kFieldCell, 3, 3)});
    EXPECT_EQ(figures(2, 2), 2);
    EXPECT_EQ(figures(3, 2), -1) << "the empty cell is gone";
}

// A click beyond the last row only clears the selection: the drop that
// follows has nothing to move.
TEST_F(Manager, AClickBeyondTheLastRowOnlyClearsTheSelection)
{
    const int32_t layers = b0KindBlock(3)->layerCount;
    answers = {kvui::IDOK};
    // (2, 2) selected, the selection cleared by the click beyond the last
    // row: the press at (2, 2) starts a new selection, which the move
    // extends, and the release drops nothing.
    runDrags({dragged(kFieldCell, 2, 2, 2, 2), {at(1, kFieldCell, layers + 3, 1), at(4, kFieldCell, layers + 3, 1)},
              dragged(kFieldCell, 2, 2, 1, 2)});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(figures(2, 2), 2);
    EXPECT_EQ(b0KindBlock(3)->layerCount, layers);
    // Without the click the same drag moves the cell.
    runDrags({dragged(kFieldCell, 2, 2, 2, 2), dragged(kFieldCell, 2, 2, 1, 2)});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(figures(2, 2), 0);
}

// A figure picked in a view window (its cell entry) moves into the cell
// clicked; the Delete key and DEL are refused while figures are picked.
TEST_F(Manager, PickedFiguresMoveIntoTheCellClicked)
{
    int32_t cell = 0;
    b0FindCell(3, b0GetLayerId(3, 5), b0GetGroupId(3, 3), &cell);
    int32_t entries[4] = {}, n = 0, cursor = 0;
    m_a4sbh(cell, 4, entries, 4, 1, &n, &cursor);
    ASSERT_EQ(n, 1);
    ManagerEvent press;
    press.window = -1;
    press.code = 1;
    press.keys[0] = entries[0];
    press.keyCount = 1;
    ManagerEvent release = press;
    release.code = 4;
    ManagerEvent del;
    del.code = 30;
    del.value = 127;
    answers = {kvui::IDOK, kvui::IDOK, kvui::IDOK};
    run({press, release, del, at(1, kCornerField, 3, 1), at(1, kFieldCell, 3, 3)});
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("4008"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("4008"), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[2].find(u8s(u8"指定図形を G2 L2 に移動します。")), std::string::npos) << boxes[2];
    EXPECT_EQ(figures(5, 3), 0);
    EXPECT_EQ(figures(3, 3), 1);
}

// A memo figure (code 49) picked on a memo layer is refused before any
// question, and stays where it is.
TEST_F(Manager, AMemoFigureOfAMemoLayerIsRefused)
{
    b0SetNameClassOverride(1, "L4", -1, 2);
    int32_t cell = 0;
    ASSERT_EQ(b0FindCell(3, b0GetLayerId(3, 5), b0GetGroupId(3, 3), &cell), 0);
    ASSERT_NE(cell, 0);
    // A memo holding one segment.
    double memo[8] = {0, 0, 0, 0, 0, 0, 100, 0};
    const int32_t head[2] = {49, 7}, segment[2] = {5, 6};
    std::memcpy(&memo[0], head, sizeof head);
    std::memcpy(&memo[1], segment, sizeof segment);
    int32_t entry = 0;
    ASSERT_EQ(b0cokl(cell, memo, 8, &entry), 0);
    ManagerEvent press;
    press.window = -1;
    press.code = 1;
    press.keys[0] = entry;
    press.keyCount = 1;
    ManagerEvent release = press;
    release.code = 4;
    answers = {kvui::IDOK};
    run({press, release, at(1, kFieldCell, 3, 3)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u8s(u8"指定図形に移動できない物が含まれています。"));
    EXPECT_EQ(figures(5, 3), 2) << "both stay";
    EXPECT_LE(figures(3, 3), 0) << "nothing reached the target (it has no cell)";
    b0SetNameClassOverride(0, nullptr, 0, 0);
}

// The sheet kind: groups cannot be deleted here and no drop makes a sheet.
TEST_F(Manager, TheSheetKindRefusesGroupDeletionsAndNewSheets)
{
    CurDocKind = 1;
    const int32_t sheets = b0KindBlock(1)->groupCount;
    int32_t layer = 0;
    ASSERT_EQ(b0NewLayer(1, 0, "STL2", 4, &layer), 0);
    const int32_t row = b0KindBlock(1)->layerCount;
    run({at(1, kCornerField, 3, 1), at(4, kCornerField, 3, 1), at(1, kFieldGroup, 1, 1), at(4, kFieldGroup, 1, 1)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u8s(u8"ここでシートを削除することは出来ません。"));
    boxes.clear();
    runDrags({dragged(kFieldCell, row, 1, row, 1), dragged(kFieldCell, row, 1, row, sheets + 1)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u8s(u8"新規シートに移動することは出来ません。"));
    EXPECT_EQ(b0KindBlock(1)->groupCount, sheets);
    CurDocKind = 3;
}

// The mode ends on 999, on a right click with nothing selected, on field 17
// and on any event after the current view window changed, leaving the event;
// every way out puts the table's modes back.
TEST_F(Manager, TheModeEndsAndPutsTheTableBack)
{
    LayerTargetMode = 0;
    EXPECT_EQ(run({}).code, 999);
    ManagerEvent right = at(3, kFieldCell, 1, 1);
    const ManagerEvent left = run({right});
    EXPECT_EQ(left.window, 0);
    EXPECT_EQ(left.code, -1);
    const ManagerEvent edit = run({at(1, 17, 1, 1)});
    EXPECT_EQ(edit.code, -1);
    gRead = 0;
    gSwitchWindowAt = 1;
    const ManagerEvent switched = run({at(10, kFieldCell, 1, 1), at(1, kFieldCell, 2, 2)});
    EXPECT_EQ(switched.code, 1);
    EXPECT_EQ(switched.window, 70);
    EXPECT_EQ(LayerTableMode, 0);
    EXPECT_EQ(LayerTargetMode, 0);
}

// What the display-attribute mode's doubles saw: temporary attributes set
// (window, cell, words) and the panel's edited stream handed out once per
// event of sub-window 54.
struct TempSet {
    int32_t window, cell, words;
};
std::vector<TempSet>& tempSets()
{
    static std::vector<TempSet> t;
    return t;
}

class AttrMode : public Manager {
protected:
    void SetUp() override
    {
        Manager::SetUp();
        tempSets().clear();
        ShellServices s = shellServices();
        s.b0SetTempAttrs = [](int32_t window, int32_t cell, const int32_t*, int32_t n) {
            tempSets().push_back({window, cell, n});
            return int32_t{0};
        };
        setShellServices(&s);
        MaterialsApi m = kv::materials::api();
        // A red colour element (code 74, three floats) applied from the panel.
        m.bcPanelDispatch = [](int32_t*, int32_t*, int32_t* stream, int32_t room, int32_t* words) {
            const int32_t element[6] = {74, 2, 0x3F800000, 0, 0, 0};
            if (room < 6) return int32_t{1};
            std::memcpy(stream, element, sizeof element);
            *words = 6;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
    }
    static ManagerEvent panelEvent()
    {
        ManagerEvent e;
        e.window = 54;
        e.code = 1;
        return e;
    }
    static bool red(int32_t layerNo, int32_t groupNo)
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layerNo), b0GetGroupId(3, groupNo), &cell);
        int32_t words[200] = {}, n = 0;
        b0GetItemData(cell, words, 200, &n);
        for (int32_t i = 0; i + 2 < n; i += 2 + words[i + 1] * 2)
            if (words[i] == 74 && words[i + 2] == 0x3F800000) return true;
        return false;
    }
};

// An edit applied to selected rows reaches every existing cell of those
// layers in every group, makes none, and a reset of temporary attributes
// goes to the target window only.
TEST_F(AttrMode, EditsReachTheRowsCellsAndResetsTheTargetsTemporaryAttributes)
{
    int32_t made = 0;
    for (int32_t j = 1; j <= b0KindBlock(3)->groupCount; ++j) made += figures(2, j) >= 0 ? 1 : 0;
    run({at(1, kFieldLayer, 2, 1), at(4, kFieldLayer, 2, 1), panelEvent(), panelEvent()}, true);
    EXPECT_EQ(gTableMode, 2) << "default colours";
    EXPECT_TRUE(red(2, 2));
    EXPECT_TRUE(red(2, 3));
    EXPECT_FALSE(red(4, 4)) << "another layer";
    int32_t after = 0;
    for (int32_t j = 1; j <= b0KindBlock(3)->groupCount; ++j) after += figures(2, j) >= 0 ? 1 : 0;
    EXPECT_EQ(after, made) << "no cell made";

    LayerTableTarget = 5;
    answers = {kvui::IDYES};
    run({at(1, kCornerField, 2, 1), at(1, kFieldCell, 2, 2), at(4, kFieldCell, 2, 2), at(1, kCornerField, 4, 1)},
        true);
    ASSERT_EQ(tempSets().size(), 1u);
    EXPECT_EQ(tempSets()[0].window, 5);
    EXPECT_EQ(tempSets()[0].words, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u8s(u8"表示属性の一時変更を解除します。"));
    EXPECT_TRUE(red(2, 2)) << "the default attributes stay";
    LayerTableTarget = 0;

    // Outside the model kind the temporary mode left over falls back.
    CurDocKind = 1;
    run({}, true);
    EXPECT_EQ(gTableMode, 2);
    CurDocKind = 3;
    // A reset without a selection is refused.
    boxes.clear();
    run({at(1, kCornerField, 4, 1)}, true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u8s(u8"先にレイヤーを選択してください。"));
}

// With an undo journal: edits of one selection within a run are one step
// "レイヤー材質変更", a new selection starts another.
class AttrModeSteps : public AttrMode {
protected:
    void SetUp() override
    {
        AttrMode::SetUp();
        const std::string temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
    }
    void TearDown() override
    {
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        AttrMode::TearDown();
    }
    static std::string caption()
    {
        char buffer[64] = {};
        const int32_t n = undo_step_caption(buffer, 64);
        return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
    }
};

// The panel hands out the same red each time: one undo taking it away
// shows that both edits were one step.
TEST_F(AttrModeSteps, EditsOfOneSelectionAreOneStepANewSelectionAnother)
{
    run({at(1, kFieldLayer, 2, 1), at(4, kFieldLayer, 2, 1), panelEvent(), panelEvent()}, true);
    EXPECT_EQ(caption(), "レイヤー材質変更");
    ASSERT_TRUE(red(2, 2));
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_FALSE(red(2, 2)) << "two edits, one step";

    run({at(1, kFieldLayer, 2, 1), at(4, kFieldLayer, 2, 1), panelEvent(), at(1, kFieldLayer, 4, 1),
         at(4, kFieldLayer, 4, 1), panelEvent()},
        true);
    ASSERT_TRUE(red(2, 2));
    ASSERT_TRUE(red(4, 4));
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_FALSE(red(4, 4));
    EXPECT_TRUE(red(2, 2)) << "a new selection in between: a step of its own";
}

// Field 17 in the attribute mode queues the manager, field 16 in the
// manager the attribute mode.
TEST_F(AttrMode, TheTwoModesHandOverToEachOther)
{
    acResetLevels();
    const ManagerEvent toManager = run({at(1, 17, 1, 1)}, true);
    EXPECT_EQ(toManager.code, 999);
    ASSERT_NE(acTextBuffer(), nullptr);
    EXPECT_NE(std::string(acTextBuffer()).find("B0MAIN;LMNO"), std::string::npos);
    acResetLevels();
    const ManagerEvent toAttributes = run({at(1, 16, 1, 1)});
    EXPECT_EQ(toAttributes.code, 999);
    ASSERT_NE(acTextBuffer(), nullptr);
    EXPECT_NE(std::string(acTextBuffer()).find("B0MAIN;LMNO 2"), std::string::npos);
    EXPECT_EQ(run({at(1, 16, 1, 1)}, true).code, -1);
}

}  // namespace manager_cases
