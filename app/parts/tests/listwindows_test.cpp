// The parts list, its class list and the scale panel opened as shipped:
// the structure each list kind gives the list window, the name view and
// back, a resize below the minimum, the popup of the placement and the
// host commands its items send.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "kvtest/database.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "kvui/scrollbar.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/services.h"
#include "materials/api.h"
#include "parts/command.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/panels.h"
#include "parts/pictures.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "image_fixture.h"
#include "parts_fixture.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/undo.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "window/frames.h"
#include <unistd.h>

#if defined(KV_WINDOWS_SHIPPED) && defined(KV_MENUS_SHIPPED)
namespace listwindows_test {

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

class ShippedList : public kvforms_test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main_, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main_, nullptr);
        kvui::showWindow(main_, kvui::SW_SHOWNORMAL);
        // The menus first: the drawing made after them is the current database.
        const int32_t menus = dbs.openCopy(KV_MENUS_SHIPPED, "MENU.KLV").id;
        ASSERT_EQ(bnOpenMenuDb(menus), 0);
        bnFindCommand("POPBUHIN", -1, &popup_);
        stem_ = ::testing::TempDir() + "partslist_" + std::to_string(::getpid());
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(stem_);
        kv::parts::resetListWindow();
        ASSERT_EQ(abSelectDbSlot(1), 0);
        ASSERT_EQ(abFindOrAddClass("分類1", -1, 1, &cls_), 0);
        for (const char* name : {"A", "B", "C"}) {
            int32_t id = 0;
            ASSERT_EQ(abRegisterName(name, 1, &id), 0);
            parts_.push_back(id);
        }
        source_ = ::testing::TempDir() + "partslist_" + std::to_string(::getpid()) + ".src";
        acResetLevels();
        acResetProgramStack();
        // The shipped store: the list's program and the menus' own.
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    }
    void TearDown() override
    {
        abClosePartsList();
        kv::parts::listPopupHandlers() = {};
        kv::parts::resetListWindow();
        abImageWidth = abImageHeight = 64;
        acResetProgramStack();
        std::ofstream(source_).close();
        actset(source_.c_str(), -1);
        std::remove(source_.c_str());
        bnCloseMenuDb();
        bnResetMenuState();
        drawing_.reset();
        std::remove((stem_ + ".mst").c_str());
        std::remove((stem_ + ".wrk").c_str());
        windows.close();
        ToolkitTest::TearDown();
    }
    static bool isOpen(int32_t n)
    {
        int32_t open = 0;
        bxWindowOpenState(n, &open);
        return open != 0;
    }
    static Rect item(int32_t n, int32_t p, int32_t f)
    {
        Rect r;
        bxItemRect(n, p, f, &r.x, &r.y, &r.width, &r.height);
        return r;
    }
    static Rect pane(int32_t n, int32_t p)
    {
        Rect r;
        int32_t flags = 0;
        bxPaneFlags(n, p, &flags, &r.x, &r.y, &r.width, &r.height);
        return r;
    }
    static Rect window(int32_t n)
    {
        Rect r;
        bxWindowRect(n, &r.x, &r.y, &r.width, &r.height);
        return r;
    }
    struct Grid {
        int32_t rows, columns, cellWidth, cellHeight;
    };
    static Grid grid(int32_t n)
    {
        int32_t x, y, w, h, rows, columns, ix, iy, cw, ch, font;
        bxFieldGeometry(n, 1, 2, &x, &y, &w, &h, &rows, &columns, &ix, &iy, &cw, &ch, &font);
        return {rows, columns, cw, ch};
    }
    static int32_t handle(int32_t n, int32_t e, int32_t* result)
    {
        int32_t w = n, ev = e;
        return ABMHYO(&w, &ev, result);
    }
    static bool greyed(int32_t m, const char* name)
    {
        int32_t id = 0, n = 0, more = 0;
        bnFindItemsByName(m, name, static_cast<int32_t>(std::strlen(name)), &id, 1, &n, &more);
        EXPECT_EQ(n, 1) << name;
        return bnItemIsDisabled(id) != 0;
    }

    kvtest::ShippedWindows windows;
    kvui::Hwnd main_ = nullptr;
    std::string stem_, source_;
    std::unique_ptr<kvtest::ScratchDatabase> drawing_;
    int32_t cls_ = 0, popup_ = 0;
    std::vector<int32_t> parts_;
};

TEST_F(ShippedList, EachListKindGetsItsRowsAndTheSharedKindsKeepOneStructure)
{
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    ASSERT_TRUE(isOpen(3));
    EXPECT_TRUE(isOpen(20));  // the scale panel of the placement
    const Rect shared = window(3);
    EXPECT_EQ(shared.height, 372);  // title, class row, 312 of grid, strip
    EXPECT_EQ(pane(3, 3).height, 20);
    abClosePartsList();
    EXPECT_FALSE(isOpen(20));
    for (const int32_t kind : {1, 2, 3}) {
        ASSERT_EQ(abShowPartsList(3, kind), 0) << kind;
        EXPECT_EQ(window(3), shared) << kind;
        EXPECT_FALSE(isOpen(20)) << kind;
        abClosePartsList();
    }
    // Line and pitch members: no point-input strip.
    ASSERT_EQ(abShowPartsList(3, 8), 0);
    EXPECT_EQ(window(3).height, 352);
    EXPECT_EQ(pane(3, 3).height, 0);
    EXPECT_GT(item(3, 1, 7).width, 0);
    EXPECT_GT(item(3, 1, 6).width, 0);
    abClosePartsList();
    kv::parts::resetListWindow();
    // Kind 7: neither the title row nor the arrow.
    ASSERT_EQ(abShowPartsList(3, 7), 0);
    EXPECT_EQ(item(3, 1, 7).width, 0);
    EXPECT_EQ(item(3, 1, 6).width, 0);
    EXPECT_EQ(window(3).height, 332);
    EXPECT_EQ(item(3, 1, 2).y, 20);
}

TEST_F(ShippedList, AClassChoiceOpensOnlyTheClassListWithNoClassHighlighted)
{
    ASSERT_EQ(abShowPartsList(3, 4), 0);
    EXPECT_FALSE(isOpen(3));
    EXPECT_TRUE(isOpen(6));
    EXPECT_EQ(PartsListState.list.classRow, 0);
    EXPECT_EQ(PartsListState.list.classesShown, 1);
}

TEST_F(ShippedList, TheNameViewShowsOneColumnOf18PixelCellsAndSwitchingBackRestoresTheCells)
{
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    const Grid image = grid(3);
    EXPECT_EQ(image.cellWidth, 68);
    EXPECT_EQ(image.cellHeight, 78);
    int32_t result = 0;
    ASSERT_EQ(kv::parts::listClick({3, 1, 1, 8, 1, 1}, &result), 0);
    ASSERT_TRUE(isOpen(3));
    const Grid names = grid(3);
    EXPECT_EQ(names.columns, 1);
    EXPECT_EQ(names.cellHeight, 18);
    EXPECT_EQ(names.rows, 18);  // 312 / 18 rounded up
    EXPECT_EQ(abImageHeight, 0);
    // The popup's 表示切替 (host command 5) switches back.
    ASSERT_EQ(kv::parts::listHostCommand(5, &result), 0);
    const Grid back = grid(3);
    EXPECT_EQ(back.cellWidth, 68);
    EXPECT_EQ(back.cellHeight, 78);
    EXPECT_EQ(back.columns, 2);
    EXPECT_EQ(back.rows, 4);
    EXPECT_EQ(abImageWidth, 64);
    EXPECT_EQ(abImageHeight, 64);
}

TEST_F(ShippedList, AResizeBelowTheMinimumIsEnlargedAndKeepsTheScrollBar)
{
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    const Rect before = window(3);
    ASSERT_EQ(bxDefineWindow(3, before.x, before.y, 30, 30), 0);
    ASSERT_EQ(abLayoutPartsList(1), 0);
    // Side column and one cell across; three header rows and one cell down.
    EXPECT_EQ(window(3).width, 20 + 68);
    EXPECT_EQ(window(3).height, 3 * 20 + 78);
    EXPECT_EQ(abListLayout.columns, 1);
    // The grid's bar is still a vertical scroll bar when the list opens again.
    abClosePartsList();
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    EXPECT_EQ(window(3).height, 3 * 20 + 78);
    kvui::Hwnd bar = nullptr;
    bxControlHandle(3, 2, 1, &bar);
    ASSERT_NE(bar, nullptr);
    std::string kind;
    for (const auto& w : kvui::headless::listWindows())
        if (w.hwnd == bar) kind = w.className;
    EXPECT_EQ(kind, kvui::kScrollBarClassName);
}

TEST_F(ShippedList, ThePopupGreysWhatHasNoCurrentInternalPartOrNoHandler)
{
    const int32_t m = popup_;
    ASSERT_NE(m, 0);
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    int32_t result = 0;
    ASSERT_EQ(kv::parts::listClick({3, 3, 1, 2, 1, 1}, &result), 0);
    EXPECT_EQ(result, 0);  // the right button picks nothing
    EXPECT_TRUE(greyed(m, "部品削除"));
    EXPECT_TRUE(greyed(m, "並び替え"));
    EXPECT_TRUE(greyed(m, "DXF読込"));
    EXPECT_FALSE(greyed(m, "選択解除"));
    EXPECT_FALSE(greyed(m, "表示切替"));
    // With their handlers: enabled for a current internal part only.
    kv::parts::listPopupHandlers() = {[](int32_t*) { return 0; }, [] { return 0; }, [](int32_t*) { return 0; }};
    ASSERT_EQ(kv::parts::showListPopup(), 0);
    EXPECT_TRUE(greyed(m, "部品削除"));
    EXPECT_FALSE(greyed(m, "DXF読込"));
    ASSERT_EQ(kv::parts::listClick({3, 1, 1, 2, 1, 2}, &result), 0);
    EXPECT_EQ(result, parts_[1]);
    ASSERT_EQ(kv::parts::showListPopup(), 0);
    EXPECT_FALSE(greyed(m, "部品削除"));
    EXPECT_FALSE(greyed(m, "並び替え"));
    abSetPartsKind(2);
    ASSERT_EQ(kv::parts::showListPopup(), 0);
    EXPECT_TRUE(greyed(m, "部品削除"));
    abSetPartsKind(1);
}

TEST_F(ShippedList, ThePopupsItemsArriveAsHostCommandsOfTheListsProgram)
{
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    int32_t result = 0;
    // 選択解除 without a current part: cancelled.
    ASSERT_EQ(acQueueCommandText("CLEAR;", 6), 0);
    EXPECT_EQ(handle(3, 19, &result), 3);
    ASSERT_EQ(kv::parts::listClick({3, 1, 1, 2, 2, 1}, &result), 0);
    ASSERT_EQ(abCurrentPart, parts_[2]);
    ASSERT_EQ(acQueueCommandText("CLEAR;", 6), 0);
    EXPECT_EQ(handle(3, 19, &result), 0);
    EXPECT_EQ(abCurrentPart, 0);
    EXPECT_EQ(PartsListState.list.partRow, 0);
    // 並び替え that ends the inner input.
    static int32_t calls = 0;
    calls = 0;
    kv::parts::listPopupHandlers().reorder = [](int32_t* event) {
        ++calls;
        *event = 999;
        return 0;
    };
    ASSERT_EQ(acQueueCommandText("SORT;", 5), 0);
    EXPECT_EQ(handle(3, 19, &result), 1);
    EXPECT_EQ(calls, 1);
    // A new class name asked for: the class list opens for it and the name
    // typed into its first free cell makes the class; the list closes.
    EXPECT_FALSE(isOpen(6));
    static int32_t typed = 0;
    static bool seenOpen = false;
    typed = 0;
    seenOpen = false;
    kvui::headless::setIdleHandler([] {
        if (typed == 0) seenOpen = isOpen(6);
        if (typed == 0) kvui::headless::typeText(u"C9");
        else if (typed == 1) kvui::headless::keyPress(kvui::VK_RETURN);
        else return false;
        ++typed;
        return true;
    });
    result = 0;
    EXPECT_EQ(handle(3, -2, &result), 0);
    kvui::headless::setIdleHandler({});
    EXPECT_TRUE(seenOpen);
    EXPECT_FALSE(isOpen(6));
    int32_t made = 0;
    abFindInList("C9                      ", 24, 1, &made);
    EXPECT_NE(made, 0);
    EXPECT_EQ(result, made);
}

TEST_F(ShippedList, TheInputWindowsOpenTheListForReclassifyingAndTheNameWindow)
{
    abSetPartsKind(2);
    ASSERT_EQ(abOpenInputWindows(cls_, 0), 0);
    EXPECT_EQ(abGetPartsKind(), 1);
    EXPECT_EQ(abListKind, 3);
    EXPECT_TRUE(isOpen(3));
    EXPECT_TRUE(isOpen(6));
    EXPECT_TRUE(isOpen(33));
    abCloseInputWindows();
    EXPECT_FALSE(isOpen(3));
    EXPECT_FALSE(isOpen(6));
    EXPECT_FALSE(isOpen(33));
    ASSERT_EQ(abOpenInputWindows(0, 2), 0);
    EXPECT_FALSE(isOpen(3));
    EXPECT_TRUE(isOpen(33));
}

TEST_F(ShippedList, ThePlacementOpenerTakesTheOwnPartsOrTheFileBuhinNamesOrTheOneChosen)
{
    // Slot 1 holds its own parts of an ordinary class: they are listed.
    ASSERT_EQ(abOpenPartsList(3, 0, 8), 0);
    EXPECT_EQ(abGetPartsKind(), 1);
    EXPECT_TRUE(isOpen(3));
    EXPECT_EQ(abListKind, 8);
    abClosePartsList();

    kvtest::TempDir dir;
    partstest::useTemporaryFolder(dir);
    const std::string file = dir.file("LIB.klv3");
    ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 3), 0);
    int32_t libClass = 0, id = 0;
    ASSERT_EQ(abFindOrAddLibraryClass("家具", -1, 1, &libClass), 0);
    abSetDbSlot(1);
    ASSERT_EQ(abRegisterLibraryName("机", static_cast<int32_t>(std::strlen("机")), &id), 0);
    ASSERT_EQ(abCloseDbSlot(1, "OVER"), 0);
    ASSERT_EQ(abSelectDbSlot(1), 0);

    int32_t asked = 0;
    std::string answer;
    const auto previous = setFileDialogBackend([&](const FileDialogRequest&) {
        ++asked;
        FileDialogAnswer a;
        a.chosen = !answer.empty();
        a.result = answer;
        return a;
    });
    const std::string folder = dir.file("");
    ASSERT_EQ(b1SetConfigValue("BUHINDIR", 8, folder.data(), static_cast<int32_t>(folder.size())), 0);
    // No file named by BUHIN: the chooser; cancelled, the slot's own parts.
    ASSERT_EQ(abOpenPartsList(3, 2, 8), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(abGetPartsKind(), 1);
    abClosePartsList();
    // BUHIN names the file: it is opened without asking.
    ASSERT_EQ(b1SetConfigValue("BUHIN", 5, file.data(), static_cast<int32_t>(file.size())), 0);
    ASSERT_EQ(abOpenPartsList(3, 2, 8), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(abGetPartsKind(), 2);
    EXPECT_EQ(PartsListState.list.partsShown, 1);
    abClosePartsList();
    setFileDialogBackend(previous);
    abCloseDbSlot(1, "CANCEL");
}

TEST_F(ShippedList, AFileHeldForWritingIsChosenWithTheSaveDialog)
{
    std::vector<bool> saves;
    const auto previous = setFileDialogBackend([&](const FileDialogRequest& r) {
        saves.push_back(r.save);
        EXPECT_TRUE(r.initialName.empty());
        return FileDialogAnswer{};
    });
    const std::string folder = "/tmp/";
    ASSERT_EQ(b1SetConfigValue("BUHINDIR", 8, folder.data(), static_cast<int32_t>(folder.size())), 0);
    char path[261];
    int32_t length = 7;
    EXPECT_EQ(abfinp(path, 260, &length), 1);
    abLibraryWriteBracket(1);
    EXPECT_EQ(abfinp(path, 260, &length), 1);
    abLibraryWriteBracket(0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(saves, (std::vector<bool>{false, true}));
    setFileDialogBackend(previous);
}

TEST_F(ShippedList, TheTitleOfThePlacementListAsksForAFileWhenNoneIsOpenAndShowsItsParts)
{
    kvtest::TempDir dir;
    partstest::useTemporaryFolder(dir);
    const std::string file = dir.file("LIB.klv3");
    // A parts-database file with one class of one part.
    ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 3), 0);
    int32_t libClass = 0, id = 0;
    ASSERT_EQ(abFindOrAddLibraryClass("家具", -1, 1, &libClass), 0);
    abSetDbSlot(1);
    ASSERT_EQ(abRegisterLibraryName("椅子", static_cast<int32_t>(std::strlen("椅子")), &id), 0);
    ASSERT_EQ(abCloseDbSlot(1, "OVER"), 0);
    ASSERT_EQ(abSelectDbSlot(1), 0);

    std::vector<std::string> asked;
    std::string answer;
    const auto previous = setFileDialogBackend([&](const FileDialogRequest& r) {
        asked.push_back(r.folder);
        FileDialogAnswer a;
        a.chosen = !answer.empty();
        a.result = answer;
        return a;
    });
    const std::string folder = "..\\BUHIN\\";
    ASSERT_EQ(b1SetConfigValue("BUHINDIR", 8, folder.data(), static_cast<int32_t>(folder.size())), 0);
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    int32_t result = 0;
    // Cancelled: nothing changes.
    ASSERT_EQ(kv::parts::listClick({3, 1, 1, 7, 1, 1}, &result), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(abGetPartsKind(), 1);
    // Chosen: the file's parts are shown and its folder is the next start.
    answer = file;
    ASSERT_EQ(kv::parts::listClick({3, 1, 1, 7, 1, 1}, &result), 0);
    EXPECT_EQ(abGetPartsKind(), 2);
    EXPECT_EQ(PartsListState.list.partsShown, 1);
    char value[261];
    int32_t n = 0;
    ASSERT_EQ(b1ConfigValueAt(b1ConfigKeyIndex("BUHINDIR", 8), 0, value, 260, &n), 0);
    EXPECT_EQ(std::string(value, static_cast<size_t>(n)), dir.file(""));
    // Outside the placement kinds the title only reports.
    abListKind = 2;
    asked.clear();
    ASSERT_EQ(kv::parts::listClick({3, 1, 1, 3, 1, 1}, &result), 0);
    EXPECT_TRUE(asked.empty());
    setFileDialogBackend(previous);
    abCloseDbSlot(1, "CANCEL");
}

// The replace command's loop: a scripted pick, then the list's choice.
namespace replacing {
int32_t gStep = 0, gPoint = 0, gFirst = 0, gSecond = 0;
int32_t pick(int32_t* window, int32_t* event, int32_t* buffer, int32_t, int32_t* count)
{
    *count = 0;
    switch (gStep++) {
    case 0:  // the placement picked in a model window
    case 2:  // picked again after the first replacement: the same pick
        *window = -2;
        *event = 1;
        buffer[(*count)++] = gPoint;
        return 0;
    case 1:
    case 3:  // the list's choice arrives as an event of another window
        abCurrentPart = gStep == 2 ? gFirst : gSecond;
        std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
        abCurrentPartName[0] = gStep == 2 ? 'B' : 'C';
        *window = 9;
        *event = 16;
        return 0;
    default:
        *window = 0;
        *event = 999;
        return 0;
    }
}
int32_t noShift() { return 0; }
int32_t model(int32_t) { return 3; }
}  // namespace replacing

TEST_F(ShippedList, TheReplaceCommandGivesThePickedPlacementTheChosenPartOneStepAChoice)
{
    kvtest::TempDir temp;
    partstest::useTemporaryFolder(temp);
    ASSERT_EQ(undo_open(), 0);
    const int32_t a = parts_[0], b = parts_[1], c = parts_[2];
    int32_t point = 0, e = 0;
    ASSERT_EQ(m_a4cd(&point), 0);
    m_a4pci2(point, 100);
    for (int32_t w = 1; w <= 6; ++w) m_a4pd(point, w, w == 5 ? a : 0);
    ASSERT_EQ(m_a4ck(&e), 0);
    m_a4l(e, 5, point, 0);
    m_a4l(e, 21, a, 20);
    static const kv::parts::PickHooks hooks{&replacing::pick, &replacing::noShift, &replacing::model};
    kv::parts::setPickHooks(&hooks);
    replacing::gStep = 0;
    replacing::gPoint = point;
    replacing::gFirst = b;
    replacing::gSecond = c;
    int32_t before = 0;
    m_a2qvcb(&before);
    const int32_t steps = undo_step_number();
    const int32_t r = abYOKI(0);
    kv::parts::setPickHooks(nullptr);
    EXPECT_EQ(r, 1) << "ended by event 999";
    EXPECT_EQ(replacing::gStep, 5) << "every step of the script taken";
    EXPECT_EQ(m_a4gd(point, 5), c) << "B, then C at once on the same picks";
    int32_t n = 0, cursor = 0, linked[4] = {};
    m_a4sf(e, 21, linked, 4, &n, &cursor);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(linked[0], c);
    char caption[64] = {};
    const int32_t length = undo_step_caption(caption, 64);
    EXPECT_EQ(std::string(caption, static_cast<size_t>(std::max(length, 0))), "部品置換");
    // The list's pictures take steps of their own; the last replacement is
    // one step, which goes back to the first one's part.
    EXPECT_GT(undo_step_number(), steps);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(m_a4gd(point, 5), b) << "each choice its own step";
    EXPECT_EQ(abCurrentPart, 0) << "a choice is used once";
    int32_t after = 0;
    m_a2qvcb(&after);
    EXPECT_EQ(after, before);
    undo_off();
    undo_on();
    undo_release_state_blocks();
}

}  // namespace listwindows_test

// The cell pictures: a stored image packed or of palette indices is drawn
// like the plain image it was made from, a damaged one leaves its picture
// undrawn and says so.
namespace cellpictures {

constexpr int32_t kSide = 64;
// Squares of 8 pixels in four colours at indices 5-8.
int32_t index(int32_t x, int32_t y) { return 5 + (x / 8 + y / 8) % 4; }
constexpr int32_t kUsed[4][3] = {{10, 20, 30}, {250, 0, 5}, {0, 255, 0}, {1, 2, 253}};

struct Colours {
    std::vector<int32_t> map = std::vector<int32_t>(3 * 128, 0);
    bool mapped = true, table = true;
    Colours()
    {
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t k = 0; k < 3; ++k) map[size_t(3 * (i + 5) + k)] = kUsed[i][k];
    }
};
Colours& colours()
{
    static Colours c;
    return c;
}

uint32_t expected(int32_t x, int32_t y)
{
    const int32_t* c = kUsed[index(x, y) - 5];
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
}

std::vector<uint8_t> indexRows()
{
    std::vector<uint8_t> r(size_t(partstest::imageRowBytes(kSide, 8) * kSide));
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) r[size_t(y * kSide + x)] = uint8_t(index(x, y));
    return r;
}

std::vector<uint8_t> colourRows()
{
    std::vector<uint8_t> r(size_t(partstest::imageRowBytes(kSide, 24) * kSide));
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            const uint32_t c = expected(x, y);
            uint8_t* p = r.data() + (y * kSide + x) * 3;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    return r;
}

class CellPictures : public listwindows_test::ShippedList {
protected:
    void SetUp() override
    {
        ShippedList::SetUp();
        // After the fixture's start, which installs the tables afresh.
        routines_.emplace();
        colours() = Colours{};
        saved_ = kv::materials::api();
        MaterialsApi m = saved_;
        // The drawing's own colour map first; the table's colours are wrong
        // on purpose, so that a picture converted with them shows it.
        m.bcReadColorMap = [](const char* name, int32_t first, int32_t count, int32_t* rgb) -> int32_t {
            if (!colours().mapped || std::strcmp(name, "NORIXCOL") != 0 || first != 0 || count != 128) return 1;
            std::copy(colours().map.begin(), colours().map.end(), rgb);
            return 0;
        };
        m.bcGetPaletteColors = [](const char* name, int32_t first, int32_t count, int32_t* rgb) -> int32_t {
            if (!colours().table || std::strcmp(name, "NORIXCOL") != 0 || first < 0 || first + count > 128) return 1;
            std::fill(rgb, rgb + 3 * count, 77);
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(&saved_);
        routines_.reset();
        ShippedList::TearDown();
    }
    // The picture stored as the part's list picture ("メニューIMG").
    static int32_t storePicture(int32_t part, std::vector<double> e)
    {
        int32_t figure = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&figure, e.data(), int32_t(e.size()), &position), 0);
        m_a4l(part, abViewRelation(-5), figure, 0);
        return figure;
    }
    struct Cell {
        kvui::Hwnd canvas = nullptr;
        int32_t left = 0, top = 0;
    };
    static Cell cell(int32_t row, int32_t column)
    {
        Cell c;
        int32_t right = 0, bottom = 0;
        kvui::HFONT font{};
        EXPECT_EQ(bxCellRectChecked(3, 1, 2, row, column, &c.canvas, &c.left, &c.top, &right, &bottom, &font), 0);
        c.left += 2, c.top += 2;  // as the grid paints
        return c;
    }
    // The pixels of the cell's picture that differ from the expected ones,
    // above the name line, which starts 2 pixels above the picture's foot.
    static int32_t wrongPixels(const Cell& c)
    {
        int32_t wrong = 0;
        for (int32_t y = 0; y < kSide - 2; ++y)
            for (int32_t x = 0; x < kSide; ++x) wrong += pixel(c.canvas, c.left + x, c.top + y) != expected(x, y);
        return wrong;
    }
    static int32_t paint(int32_t part, const Cell& c)
    {
        return abcimg(part, -5, abViewRelation(-5), 3, c.left, c.top, c.left + kSide, c.top + kSide + 12, 2, 0, 125,
                      116);
    }
    static std::vector<double> figureWords(int32_t figure)
    {
        std::vector<double> w(3000);
        int32_t n = 0, more = 0;
        EXPECT_EQ(a7ReadFigure(figure, w.data(), 3000, &n, &more), 0);
        w.resize(size_t(std::max(n, 0)));
        return w;
    }

    std::optional<partstest::RealPixelRoutines> routines_;
    MaterialsApi saved_{};
};

TEST_F(CellPictures, PackedAndPaletteImagesFillTheirCellsLikeThePlainOne)
{
    storePicture(parts_[0], partstest::imageElement(kSide, kSide, 24, colourRows(), false));
    storePicture(parts_[1], partstest::imageElement(kSide, kSide, 8, indexRows(), true));
    storePicture(parts_[2], partstest::imageElement(kSide, kSide, 8, indexRows(), false));
    // The list paints A, B and C into the first three cells of its two columns.
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    EXPECT_EQ(wrongPixels(cell(1, 1)), 0) << "plain";
    EXPECT_EQ(wrongPixels(cell(1, 2)), 0) << "packed palette";
    EXPECT_EQ(wrongPixels(cell(2, 1)), 0) << "palette";
    // Without the drawing's colour map the colour table's colours are taken.
    colours().mapped = false;
    const Cell c = cell(1, 2);
    ASSERT_EQ(paint(parts_[1], c), 0);
    EXPECT_EQ(pixel(c.canvas, c.left + 3, c.top + 3), 0x4d4d4du);
    // Neither: status 3, the picture is not drawn and the name alone is.
    colours().table = false;
    const Cell d = cell(2, 1);
    EXPECT_EQ(paint(parts_[2], d), 3);
    EXPECT_EQ(wrongPixels(d), 0) << "the cell keeps what it showed";
}

TEST_F(CellPictures, ADamagedImageDrawsTheNameAloneAndKeepsItsFigure)
{
    ASSERT_EQ(abShowPartsList(3, 0), 0);
    const Cell c = cell(1, 1);
    // A picture drawn first, so that a damaged one drawing anything shows.
    const int32_t good = storePicture(parts_[0], partstest::imageElement(kSide, kSide, 24, colourRows(), false));
    ASSERT_EQ(paint(parts_[0], c), 0);
    ASSERT_EQ(wrongPixels(c), 0);
    auto damaged = [](int32_t what) {
        std::vector<uint8_t> rows = indexRows();
        std::vector<double> e = partstest::imageElement(kSide, kSide, 8, rows, what != 0);
        if (what == 0) {
            // An index past the 128 colours, mid-picture.
            reinterpret_cast<uint8_t*>(e.data() + 4)[kSide * kSide / 2 + 5] = 128;
        } else {
            // The last packed byte becomes a run of 100: past the end of the rows.
            const int32_t n = kv::db::lowInt(&e[3]);
            auto* b = reinterpret_cast<uint8_t*>(e.data() + 4);
            b[n - 1] = 128 + 100;
            b[n] = 5;
            e[3] = partstest::halves(n + 1, 0);
            e.resize(4 + size_t(n + 1 + 7) / 8);
            e[0] = partstest::halves(135, int32_t(e.size()) - 1);
        }
        return e;
    };
    for (const int32_t what : {0, 1}) {
        const int32_t part = parts_[size_t(1 + what)];
        const std::vector<double> e = damaged(what);
        const int32_t figure = storePicture(part, e);
        EXPECT_EQ(paint(part, c), 4) << what;
        EXPECT_EQ(wrongPixels(c), 0) << what << ": nothing of the damaged picture is drawn";
        EXPECT_EQ(m_a4sf1(part, abViewRelation(-5)), figure) << what;
        EXPECT_EQ(figureWords(figure).size(), e.size()) << what << ": the stored picture is kept as it was";
    }
    EXPECT_EQ(m_a4sf1(parts_[0], abViewRelation(-5)), good);
}

}  // namespace cellpictures
#endif
