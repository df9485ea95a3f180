// The layer table window laid out in a window database of its own: its
// size rules, fields, dimensions and the first row kept inside the lists;
// the state popups' results; the layer dialog's names; the group rename;
// the input extension and the moving ids.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "cmdlang/levels.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "kvtest/layerfixture.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "window/events.h"
#include "layers/current.h"
#include "layers/dialogs.h"
#include "layers/lists.h"
#include "layers/services.h"
#include "layers/table.h"
#include "db/coordsys.h"
#include "db/sheetsettings.h"
#include "systemsets.h"
#include "view/keyset.h"
#include "view/table.h"

// window/frames.h names its frame kinds as db/modelinit.h names the document
// kinds, so the window layer's class registration is declared here alone.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace tablewin_cases {

using namespace kv::layers;

// Adds a second scratch database, window_, which holds the window definitions while the drawing in
// db_ holds the layers. Table state, view and target are globals that outlive a test, so each test
// that changes the target or its mode puts them back itself.
class TableWindow : public kvtest::LayerDrawing {
protected:
    // The base runs first because dir_ and db_ come from it. The drawing is made current again
    // once window_ exists, so layer calls work on the drawing and window definitions go to
    // window_.
    void SetUp() override
    {
        LayerDrawing::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        // Window 70 with the measures 13, 54 and 34, from which the numbers below follow: rows are
        // 13 + 1 = 14 apart, columns 34 + 1 = 35, and the narrowest table is 54 + 30 + 34 = 118
        // wide.
        LayerTableView = LayerTableViewState{70, 13, 54, 34};
        *b0LayerTableState() = LayerTableState{0, 0, 0, 70};
    }
    // window_ is unset as window database before it is destroyed, and the drawing is made current
    // only after that, so the base tears down with its own database current.
    void TearDown() override
    {
        *b0LayerTableState() = LayerTableState{0, 0, 0, 70};
        bxSetWindowDatabase(0);
        int32_t previous = 0;
        window_.reset();
        m_a2xvcb(db_->id(), &previous);
        LayerDrawing::TearDown();
    }
    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

TEST_F(TableWindow, SizesFieldsAndDimensions)
{
    // A table of r rows takes 85 + 14r pixels: one row needs 99, and 200 holds eight (197) but not
    // nine (211). In width, 300 holds six columns, since 118 + 5 * 35 = 293 and a seventh would
    // need 328.
    const struct {
        int32_t width, height, rows, columns, definedWidth, definedHeight;
    } cases[] = {
        {300, 90, 1, 6, 300, 99},    // too low: one row, 99 high
        {100, 200, 8, 1, 118, 200},  // too narrow: one column, N + 30 + C wide
        {300, 200, 8, 6, 300, 200},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(b0LayerTableLayout(10, 20, c.width, c.height), 0) << c.width << "x" << c.height;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(70, &x, &y, &w, &h);
        EXPECT_EQ(w, c.definedWidth);
        EXPECT_EQ(h, c.definedHeight);
        EXPECT_EQ(b0LayerTableState()->rows, c.rows);
        EXPECT_EQ(b0LayerTableState()->columns, c.columns);
    }
    // The last case left the table at 300 x 200. Cells (field 1) and group headers (field 3) share
    // x 68, so a header stands over its column; the first cell row begins at y 27.
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxItemRect(70, 1, 1, &x, &y, &w, &h);
    EXPECT_EQ(x, 68);
    EXPECT_EQ(y, 27);
    bxItemRect(70, 1, 3, &x, &y, &w, &h);
    EXPECT_EQ(x, 68);
    EXPECT_EQ(y, 2);
    bxItemRect(70, 1, 18, &x, &y, &w, &h);
    EXPECT_EQ(x, 43);
    EXPECT_EQ(w, 17);
    EXPECT_EQ(b0LayerTableState()->shown, 0) << "a closed table stays closed";
}

TEST_F(TableWindow, TheFirstRowReturnsWhenAllLayersFit)
{
    // The block keeps its first row between layouts, so writing firstRow here stands for a table
    // scrolled before it is resized. Fewer than six layers are required, or six rows would not
    // show them all.
    LayerGroupBlock* b = b0KindBlock(3);
    ASSERT_LT(b->layerCount, 6);
    b->firstRow = 4;
    ASSERT_EQ(b0LayerTableLayout(0, 0, 300, 85 + 6 * 14), 0);
    EXPECT_EQ(b0LayerTableState()->rows, 6);
    EXPECT_EQ(b->firstRow, 1);
    // A table too short for the layers keeps a first row inside the list.
    b->firstRow = 4;
    // 85 + 2 * 14 = 113 pixels give two rows. Row 4 stays first if the list reaches that far; with
    // three layers it would become 3.
    ASSERT_EQ(b0LayerTableLayout(0, 0, 300, 85 + 2 * 14), 0);
    EXPECT_EQ(b->firstRow, b->layerCount >= 4 ? 4 : b->layerCount);
}

// Left clicks on the opened table's names and buttons queue the layer
// command's texts and hand the driver event 999.
TEST_F(TableWindow, ClicksQueueTheLayerCommand)
{
    ASSERT_EQ(bxDefineFont(4, "10ＭＳ ゴシック", 15), 0);
    // The height 225 is 85 + 10 * 14, so there are ten rows and the row after the last layer can
    // be clicked.
    ASSERT_EQ(b0LayerTableLayout(10, 10, 330, 225), 0);
    ASSERT_EQ(b0LayerTableOpen(), 0);
    EXPECT_EQ(b0LayerTableState()->shown, 1);
    const LayerGroupBlock* b = b0KindBlock(3);
    // Row r begins at 27 + (r - 1) * 14 and the click lands 5 pixels inside it. With four layers
    // the first empty row is 5, giving y 27 + 56 + 5 = 88.
    const int32_t rowY = [](int32_t r) { return 27 + (r - 1) * 14 + 5; }(b->layerCount + 1);
    // Skips one 35 pixel step for each existing group and goes 10 pixels into the next column:
    // with three groups, x is 68 + 105 + 10 = 183.
    const int32_t emptyColumnX = 68 + b->groupCount * 35 + 10;
    struct Case {
        int32_t x, y;
        std::string text;
    };
    // An empty name row or group column queues its command with the count plus one, the number a
    // new entry would get. The filled second column, at x 113, queues its own number, and the last
    // two clicks hit buttons.
    const Case cases[] = {
        {10, rowY, "B0MAIN;LCLS " + std::to_string(b->layerCount + 1)},
        {emptyColumnX, 8, "B0MAIN;LCGK " + std::to_string(b->groupCount + 1)},
        {68 + 35 + 10, 8, "B0MAIN;LCCG 2"},
        {30, 10, "B0MAIN;LMNO 2"},
        {10, 10, "B0MAIN;LMNO"},
    };
    kvui::Hwnd pane{};
    bxPaneHandle(70, 1, &pane);
    ASSERT_NE(pane, nullptr);
    for (const Case& c : cases) {
        acResetLevels();
        kvui::headless::clickAt(pane, kvui::MouseButton::Left, c.x, c.y);
        int32_t n = 0, code = -1;
        // Other events may come before the click, so they are passed over until code 1 appears.
        // The limit of 200 turns a click that never arrives into a failed assertion.
        for (int i = 0; i < 200 && code != 1; ++i) bxWaitEvent(&n, &code);
        ASSERT_EQ(code, 1) << c.text;
        ASSERT_EQ(n, 70);
        // B0LPNT works on the event in place: 0 means it took the click and changed the code to
        // 999, while 1 hands the event on to the caller.
        EXPECT_EQ(B0LPNT(&n, &code), 0) << c.text;
        EXPECT_EQ(code, 999) << c.text;
        const char* queued = acTextBuffer();
        ASSERT_NE(queued, nullptr);
        EXPECT_NE(std::string(queued).find(c.text), std::string::npos) << c.text << " in " << queued;
        for (int i = 0; i < 50; ++i) bxWaitEvent(&n, &code);  // the release
    }
    // Busy with a dialog, the table passes every event on.
    LayerSelectBusy = 1;
    int32_t n = 70, code = 1;
    EXPECT_EQ(B0LPNT(&n, &code), 1);
    LayerSelectBusy = 0;
    n = 5;
    EXPECT_EQ(B0LPNT(&n, &code), 1) << "another window's event";
    acResetLevels();
    b0LayerTableClose();
    EXPECT_EQ(b0LayerTableState()->shown, 0);
}

// The table's title names its target: none, every window, or the
// target's function.
TEST_F(TableWindow, TheTitleNamesTheTarget)
{
    ASSERT_EQ(bxDefineFont(4, "10ＭＳ ゴシック", 15), 0);
    ASSERT_EQ(b0LayerTableLayout(10, 10, 330, 225), 0);
    ASSERT_EQ(b0LayerTableOpen(), 0);
    kvui::Hwnd frame{};
    bxWindowHandle(70, &frame);
    ASSERT_NE(frame, nullptr);
    // Reads the caption anew at each call, so each check sees what the last cwShowSheetFunc wrote.
    auto title = [&] {
        char text[64] = {};
        kvui::getWindowText(frame, text, sizeof text);
        return std::string(text);
    };
    const int32_t savedMode = LayerTargetMode;
    // Without a target the brackets stay empty. With target 5, mode 1 shows ALL, while mode 0 asks
    // for the window's own function and finds none.
    LayerTableTarget = 0;
    cwShowSheetFunc();
    EXPECT_EQ(title(), "[  ]");
    LayerTableTarget = 5;
    LayerTargetMode = 1;
    cwShowSheetFunc();
    EXPECT_EQ(title(), "[ ALL ]");
    LayerTargetMode = 0;
    cwShowSheetFunc();
    EXPECT_EQ(title(), "[  ]") << "a window without the property";
    // Mode 3 is mode 1 held in reserve, as for a sheet target: cwTargetModeBase answers with the
    // mode behind it, 1, and cwTargetMode with the stored 3. The 7 shows that the output is
    // written.
    int32_t mode = 7;
    LayerTargetMode = 3;
    cwTargetModeBase(&mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(cwTargetMode(), 3);
    LayerTargetMode = savedMode;
    LayerTableTarget = 0;
    b0LayerTableClose();
}

// Deleting the target hands it to the lowest-numbered other window; the
// last one leaves none.
TEST_F(TableWindow, ADeletedTargetIsReplaced)
{
    kvview::keySetResetAll();
    for (const int32_t n : {2, 4}) {
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 1;
        desc.width = 200;
        desc.height = 100;
        // A made-up handle, different for each window (0x1002 and 0x1004); no frame is created for
        // it.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        ASSERT_EQ(awRegisterWin(n, &desc), 0);
    }
    LayerTableTarget = 4;
    cwDropLayerTableTarget(2);
    EXPECT_EQ(LayerTableTarget, 4) << "another window's deletion changes nothing";
    // Window 4 is still registered at this point, so the search for a successor has to leave out
    // the number being dropped. Window 2 remains, and its kind 3 becomes the current document
    // kind.
    cwDropLayerTableTarget(4);
    EXPECT_EQ(LayerTableTarget, 2);
    EXPECT_EQ(CurDocKind, 3);
    awUnregisterWin(4);
    LayerTableTarget = 2;
    // Here the window is unregistered before the drop, so no candidate is left and the target
    // becomes 0.
    awUnregisterWin(2);
    cwDropLayerTableTarget(2);
    EXPECT_EQ(LayerTableTarget, 0);
    kvview::keySetResetAll();
}

// A sheet window as target switches the table to the sheet kind with the
// mode held in reserve; back on a model window the model kind and the mode
// return.
TEST_F(TableWindow, TheKindFollowsTheTargetsKind)
{
    const int32_t savedMode = LayerTargetMode;
    LayerTargetMode = 1;
    LayerServices s{};
    // Stands in for the window kinds: window 7 is a sheet (1), any other number a model (3). No
    // real windows are needed.
    s.b0WinKind3 = [](int32_t window) { return window == 7 ? int32_t{1} : int32_t{3}; };
    b0SetLayerServices(&s);
    LayerTableTarget = 0;
    cwSetLayerTableTarget(7);
    EXPECT_EQ(CurDocKind, 1);
    EXPECT_EQ(LayerTargetMode, 3);
    cwSetLayerTableTarget(3);
    EXPECT_EQ(CurDocKind, 3);
    EXPECT_EQ(LayerTargetMode, 1);
    // While one window's table runs the target stays.
    WinLayerTableBusy = 1;
    cwSetLayerTableTarget(7);
    EXPECT_EQ(LayerTableTarget, 3);
    WinLayerTableBusy = 0;
    b0SetLayerServices(nullptr);
    LayerTableTarget = 0;
    LayerTargetMode = savedMode;
}

// An FL change moves the group's coordinate system; the restore routine
// called again with the exchanged values (as undo does) moves it back.
TEST_F(TableWindow, FloorLevelsMoveTheGroupsSystemAndBack)
{
    const int32_t group = b0GetModelGroupId(2);
    ASSERT_NE(group, 0);
    // The zero point of the group's system, expressed in the work frame, shows where the system
    // lies. origin keeps that place for comparison after the way back.
    int32_t figure = 0, work = 0;
    ASSERT_EQ(b0GroupCoordSys(3, group, &figure), 0);
    a7GetWorkFrame(&work);
    const double zero[3] = {0, 0, 0};
    double origin[3] = {};
    a7PointsBetween(figure, zero, 1, work, origin);
    const int32_t floor = m_a4sf1(group, 6);
    ASSERT_GT(floor, 0);
    const double old = m_a4gdd(floor, 3), next = old + 2500.0;
    // The record holds the kind (2), the group number (2), then the old and new level as doubles
    // over two integers each. memcpy is used because an int32_t array need not be aligned for a
    // double.
    int32_t record[6] = {2, 2, 0, 0, 0, 0};
    std::memcpy(&record[2], &old, sizeof old);
    std::memcpy(&record[4], &next, sizeof next);
    EXPECT_EQ(b0FloorRestore(record, 6), 0);
    EXPECT_EQ(m_a4gdd(floor, 3), next);
    double moved[3] = {};
    a7PointsBetween(figure, zero, 1, work, moved);
    // The height is compared with the level itself, not with a difference of 2500, so after the
    // restore the system's zero point lies exactly at the floor level.
    EXPECT_NEAR(moved[2], next, 1e-9);
    std::memcpy(&record[2], &next, sizeof next);
    std::memcpy(&record[4], &old, sizeof old);
    EXPECT_EQ(b0FloorRestore(record, 6), 0);
    EXPECT_EQ(m_a4gdd(floor, 3), old);
    a7PointsBetween(figure, zero, 1, work, moved);
    EXPECT_NEAR(moved[2], origin[2], 1e-9);
    // Both refused records return 0 like a successful restore, so the return value does not tell
    // whether anything moved. Three integers end inside the old level.
    const int32_t other[6] = {9, 2, 0, 0, 0, 0};
    EXPECT_EQ(b0FloorRestore(other, 6), 0) << "another kind does nothing";
    EXPECT_EQ(b0FloorRestore(record, 3), 0) << "a short record does nothing";
}

// Needs no drawing or window: statePopupMeaning works out its two results from the four numbers
// alone.
TEST(StatePopups, ResultsByFieldAndRow)
{
    struct Case {
        int32_t popup, corner, field, row, from, to;
    };
    // For example {72, 0, 1, 2, 100, 6} is popup 72, corner 0, field 1, row 2, and yields from 100
    // and to 6. For popup 74 the corner counts too: fields 1 and 2 are tested with corner 2, field
    // 3 with 4 and field 4 with 1.
    constexpr Case cases[] = {
        {72, 0, 1, 1, 100, 2}, {72, 0, 1, 2, 100, 6}, {72, 0, 1, 3, 100, 1},  {72, 0, 1, 4, 100, 0},
        {72, 0, 1, 5, 98, 99}, {72, 0, 1, 6, 99, 98}, {73, 0, 1, 2, 1, 2},    {73, 0, 4, 3, 1, 0},
        {73, 0, 5, 1, 98, 2},  {73, 0, 10, 1, 99, 98}, {74, 2, 1, 1, 2, 6},   {74, 2, 1, 2, 1, 6},
        {74, 2, 1, 3, 0, 6},   {74, 2, 2, 1, 98, 6},  {74, 4, 3, 1, 98, 99},  {74, 1, 4, 1, 99, 98},
    };
    for (const Case& c : cases) {
        int32_t from = -5, to = -5;
        ASSERT_TRUE(statePopupMeaning(c.popup, c.corner, c.field, c.row, &from, &to)) << c.popup << " " << c.field;
        EXPECT_EQ(from, c.from) << c.popup << " " << c.field << " " << c.row;
        EXPECT_EQ(to, c.to) << c.popup << " " << c.field << " " << c.row;
    }
    int32_t from = 0, to = 0;
    // One step outside the known choices: a second field and a seventh row in popup 72, a fourth
    // row in popup 73, and popup 74 without a corner.
    EXPECT_FALSE(statePopupMeaning(72, 0, 2, 1, &from, &to));
    EXPECT_FALSE(statePopupMeaning(72, 0, 1, 7, &from, &to));
    EXPECT_FALSE(statePopupMeaning(73, 0, 1, 4, &from, &to));
    EXPECT_FALSE(statePopupMeaning(74, 0, 1, 1, &from, &to));
}

class LayerNames : public kvtest::LayerDrawing {};

TEST_F(LayerNames, ComposedAndChecked)
{
    // Being local, the sets are destroyed when the test body ends, before TearDown, and their
    // destructor makes the drawing current again.
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    struct Case {
        int32_t kind, meaning;
        const char* text;
        bool ok;
        const char* name;
        int32_t message;
    };
    // A meaning puts its set name and a dot before the text, or the set name alone if the text is
    // empty. Without a meaning, empty text or a leading blank is refused. In "壁 外.内" the part from
    // the blank to the dot drops out, and kind 1 gets ST in front.
    const Case cases[] = {
        {3, 1, "abc", true, "壁.abc", 0},
        {3, 1, "", true, "壁", 0},
        {3, 0, "", false, "", 0},
        {3, 0, " x", false, "", 0},
        {3, 0, "STX", true, "STX", 4022},
        {3, 0, "座標系", true, "座標系", 4011},
        {3, 0, "ゾーン線.外周", true, "ゾーン線.外周", 4009},
        {3, 0, "部屋.1", true, "部屋.1", 4011},
        {3, 0, "壁 外.内", true, "壁.内", 0},
        {3, 0, "GL", true, "GL", 0},
        {1, 0, "X", true, "STX", 0},
        {1, 0, "", false, "", 0},
    };
    for (const Case& c : cases) {
        const LayerNameResult r = composeLayerName(c.kind, c.meaning, c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(r.name, c.name) << c.text;
        // A message does not make a name invalid: "STX" is composed with ok true and still draws
        // 4022 from the check, which is made for kind 3 only.
        if (c.kind == 3) { EXPECT_EQ(checkLayerName(r.name), c.message) << c.text; }
    }
    // A meaning and a long text: the name is cut to 38 bytes between
    // characters.
    const std::string longText(20, 'a');
    // Twenty two-byte characters are 40 bytes before the set name and dot are added. With the
    // single-byte dot the total is odd, so a cut between characters can reach 37 at most.
    const std::string wide = "あいうえおかきくけこさしすせそたちつてと";
    const LayerNameResult cut = composeLayerName(3, 7, wide);
    ASSERT_TRUE(cut.ok);
    EXPECT_LE(cut.name.size(), 38u);
    EXPECT_EQ(cut.name.size() % 2, 1u) << "the dot is the only single byte";
    // ST and 40 letters make 42 bytes; single-byte letters can fill the limit exactly.
    EXPECT_EQ(composeLayerName(1, 0, std::string(40, 'b')).name.size(), 38u);
}

TEST_F(LayerNames, DialogStart)
{
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    // The reverse of composing: a known set name before the dot becomes the meaning and the rest
    // becomes the text. The first list entry follows the meaning but stops at 7, as meaning 9
    // shows.
    const LayerDialogStart wall = layerDialogStart(3, "壁.外");
    EXPECT_EQ(wall.meaning, 1);
    EXPECT_EQ(wall.text, "外");
    EXPECT_EQ(wall.first, 1);
    const LayerDialogStart grid = layerDialogStart(3, "Ｙ通り芯");
    EXPECT_EQ(grid.meaning, 9);
    EXPECT_EQ(grid.first, 7) << "the list stops with the eighth meaning first";
    EXPECT_EQ(grid.text, "");
    const LayerDialogStart plain = layerDialogStart(3, "GL");
    EXPECT_EQ(plain.meaning, 0);
    EXPECT_EQ(plain.text, "GL");
    // The ST prefix is taken off a sheet layer's name, except where nothing would remain, so "ST"
    // stays whole.
    EXPECT_EQ(layerDialogStart(1, "STAB").text, "AB");
    EXPECT_EQ(layerDialogStart(1, "ST").text, "ST");
    EXPECT_FALSE(layerDialogStart(3, "").text.empty()) << "a free name is offered";
}

TEST_F(LayerNames, GroupRenameChecksItsArguments)
{
    const int32_t g1 = b0GetGroupId(3, 1), g2 = b0GetGroupId(3, 2);
    ASSERT_NE(g1, 0);
    ASSERT_NE(g2, 0);
    char other[48] = {};
    int32_t length = 0;
    // The second group's present name serves as the duplicate below. It is built from the returned
    // length, so no terminating null is relied on.
    b0GroupName(3, g2, other, 40, &length);
    const std::string taken(other, static_cast<size_t>(length));
    // 4 refuses kind 1, 2 an empty name, one of 39 bytes or group 0, and 3 a name another group
    // has. A length of -1 means the text ends at its null.
    EXPECT_EQ(b0GroupRename(1, g1, "X", 1), 4);
    EXPECT_EQ(b0GroupRename(3, g1, "", 0), 2);
    EXPECT_EQ(b0GroupRename(3, g1, std::string(39, 'x').c_str(), -1), 2);
    EXPECT_EQ(b0GroupRename(3, 0, "X", 1), 2);
    EXPECT_EQ(b0GroupRename(3, g1, taken.c_str(), -1), 3);
    EXPECT_EQ(b0GroupRename(3, g1, "NEWNAME", -1), 0);
    b0GroupName(3, g1, other, 40, &length);
    EXPECT_EQ(std::string(other, static_cast<size_t>(length)), "NEWNAME");
}

// At namespace scope because the service hands out pointers to them and its lambda, used as a
// plain function pointer, cannot capture locals.
int32_t gMoving[3] = {5, 9, 12};
int32_t gMovingCount = 3;

TEST(TableServices, MovingIdsAreDroppedAndTheExtensionKept)
{
    LayerServices s{};
    s.b0MovingList = [](int32_t** numbers, int32_t** count) {
        *numbers = gMoving;
        *count = &gMovingCount;
    };
    b0SetLayerServices(&s);
    // 5, 9 and 12 are on the moving list, so the count falls from six to three and the kept ids
    // fill the front of the same array. Their order is left open by the check.
    int32_t ids[6] = {1, 5, 7, 9, 12, 3};
    int32_t count = 6;
    aqDropMovingIds(ids, &count);
    ASSERT_EQ(count, 3);
    for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(ids[i] == 1 || ids[i] == 7 || ids[i] == 3) << ids[i];
    b0SetLayerServices(nullptr);
    count = 2;
    aqDropMovingIds(ids, &count);
    EXPECT_EQ(count, 2) << "nothing moves without a list";
    aqInputExtSet(2, 7);
    int32_t mode = 0, option = 0;
    aqInputExtGet(&mode, &option);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(option, 7);
    // The extension is kept between calls, so it is set back to zeros for later tests.
    aqInputExtSet(0, 0);
}

}  // namespace tablewin_cases
