// Slots, caption texts, file kinds, the status-bar layout, the panes' colour
// table and the file dialogs' kind tables and result forms.
#include <cstring>

#include "shell/dialogs.h"
#include "shell/mainwin.h"
#include "kvui/window.h"
#include "window/backbuffer.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"
#include "shell_fixture.h"

namespace kvshell_tables_test {

using namespace kvshell_test;

// The base set-up gives each test fresh slots, captions and pending file. Palettes, the caption
// sink and the name queries are put back by the tests that change them.
class Tables : public ShellTest {};

TEST_F(Tables, SlotsAreHandedOutLowestFirstAndShrinkOnlyFromTheTop)
{
    // The outputs start at 7 and 9 so that the zeros expected below must have been written by the
    // queries on the free slot.
    int32_t win = 7, db = 9, n = 0;
    EXPECT_EQ(b1CurrentSlot(), 0);
    b1SlotDb(1, &db);
    EXPECT_EQ(db, 0);
    EXPECT_EQ(b1SlotView(1, 0, &win), 1);
    EXPECT_EQ(win, 0);
    // A slot handed out stays free until its drawing is opened into it.
    auto open = [&](int32_t expect) {
        // A failed ASSERT in here leaves the lambda, not the test, so later steps still run after
        // a failure.
        ASSERT_EQ(b1AllocSlot(&n), 0);
        EXPECT_EQ(n, expect);
        ASSERT_EQ(b1SetSlotDb(n, 100 + n), 0);
    };
    // Only b1SetSlotDb occupies a slot, so two requests in a row both give 1.
    ASSERT_EQ(b1AllocSlot(&n), 0);
    ASSERT_EQ(b1AllocSlot(&n), 0);
    EXPECT_EQ(n, 1) << "not yet opened: handed out again";
    b1FreeSlot(1);
    EXPECT_EQ(b1SlotTable().slotCount, 0);
    open(1);
    open(2);
    // Slot 2 is still open above, so the count stays 2 and the next request fills the hole at 1
    // before going on to 3.
    b1FreeSlot(1);
    EXPECT_EQ(b1SlotTable().slotCount, 2) << "a hole below stays";
    EXPECT_EQ(b1SlotDbId(1), 0);
    open(1);
    for (int i = 3; i <= 10; ++i) open(i);
    // All ten slots are open now. The eleventh request returns 4 and sets the number to 0,
    // replacing the 10 left by the last open.
    EXPECT_EQ(b1AllocSlot(&n), 4);
    EXPECT_EQ(n, 0);
    b1FreeSlot(10);
    EXPECT_EQ(b1SlotTable().slotCount, 9);
    // Cleared first, so that the 1 read afterwards comes from freeing slot 11, which lies past the
    // ten.
    azerr = 0;
    b1FreeSlot(11);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Tables, SlotQueriesOnFreeOrUnknownSlotsChangeNothing)
{
    int32_t n = 0, previous = -1, win = -1;
    ASSERT_EQ(b1AllocSlot(&n), 0);
    // A slot handed out but without a database refuses a view; the same slot accepts one once
    // b1SetSlotDb has run, while slot 2, never handed out, refuses even the database.
    EXPECT_EQ(b1SetSlotView(1, 0, 5), 1) << "free slot";
    EXPECT_EQ(b1SetSlotDb(1, 77), 0);
    EXPECT_EQ(b1SetSlotDb(2, 77), 1);
    EXPECT_EQ(b1SetSlotView(1, 1, 5), 0);
    EXPECT_EQ(b1SlotRoot(1, 1, &win), 0);
    EXPECT_EQ(win, 5);
    EXPECT_EQ(b1SlotDbId(1), 77);
    b1SwitchSlot(0, &previous);
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(b1CurrentSlot(), 0);
    // Slot 2 holds no drawing, so selecting it is refused and the current slot stays 0.
    EXPECT_EQ(b1SelectSlot(2), 1);
    EXPECT_EQ(b1CurrentSlot(), 0);
    EXPECT_EQ(b1SlotAlias(3), 3);
}

TEST_F(Tables, CaptionJoinsTheSetTextsEachFollowedByABlank)
{
    EXPECT_EQ(b1JoinedCaption(), "");
    b1SetTitle();
    // A length of -1 takes the text up to its terminating null; the joined caption then ends in a
    // blank too, since the last text gets one like the others.
    ASSERT_EQ(b1SetCaptionText(1, "[ C:\\a.klv3 ]", -1), 0);
    EXPECT_EQ(b1JoinedCaption(), "Kelvane [ C:\\a.klv3 ] ");
    EXPECT_EQ(b1SetCaptionText(6, "x", 1), 1);
    EXPECT_EQ(b1SetCaptionText(-1, "x", 1), 1);
    // The limit lies between these two lengths: 260 bytes are refused with 2, 259 are kept whole.
    const std::string long260(260, 'a');
    EXPECT_EQ(b1SetCaptionText(3, long260.data(), 260), 2);
    EXPECT_EQ(b1SetCaptionText(3, long260.data(), 259), 0);
    EXPECT_EQ(b1CaptionText(3).size(), 259u);
    // Static, so the sink's lambda can write to it without a capture.
    static std::string shown;
    b1SetCaptionSink([](const char* c) { shown = c; });
    b1RefreshCaption();
    b1SetCaptionSink(nullptr);
    EXPECT_EQ(shown, b1JoinedCaption());
    char title[16];
    int32_t length = 0;
    EXPECT_EQ(b1ProgramTitle(title, 16, &length), 0);
    EXPECT_EQ(std::string(title, static_cast<size_t>(length)), "Kelvane");
    // The title has 7 characters, so a room of 6 is refused with -1.
    EXPECT_EQ(b1ProgramTitle(title, 6, &length), -1);
}

TEST_F(Tables, ExportNameComesFromTheDrawingOrTheSheet)
{
    struct Case {
        int32_t named;
        const char* path;
        int32_t sheet;
        const char* expect;
    };
    static const char* sheetName = "1F/2F: plan";
    b1SetSheetNameQuery([](int32_t sheet, char* b, int32_t, int32_t* n) {
        // Sheet 5 is the one sheet with a name; for others the query fails and the name has to
        // come from the drawing.
        if (sheet != 5) return 1;
        *n = static_cast<int32_t>(std::strlen(sheetName));
        std::memcpy(b, sheetName, static_cast<size_t>(*n));
        return 0;
    });
    static int32_t named = 0;
    b1SetNamedDrawingQuery([] { return named; });
    // A sheet's name goes before the drawing's, with its slash and colon turned into underscores.
    // Without one, a named drawing gives its file name less folder and extension, but a .dxf path
    // or an unnamed drawing gives the stock name.
    const Case cases[] = {
        {1, "C:\\work\\house.klv3", 0, "house"},
        {1, "C:\\work\\house.klv3", 5, "1F_2F_ plan"},
        {1, "C:\\work\\house.dxf", 0, "新規"},
        {1, "house.dbm", 0, "house"},
        {0, "C:\\work\\house.klv3", 0, "新規"},
        {0, "", 5, "1F_2F_ plan"},
    };
    for (const Case& c : cases) {
        named = c.named;
        DrawingSlot& s = b1SlotTable().entries[0];
        // The path is a blank-padded field and the copy below brings no terminator. Without the
        // fill, "house.dbm" would be followed by "ouse.dxf" left from the longer path of the row
        // before.
        std::memset(s.drawingPath, ' ', sizeof s.drawingPath);
        std::memcpy(s.drawingPath, c.path, std::strlen(c.path));
        // The zeroed buffer is one byte larger than the room passed, so the result is terminated
        // for the string comparison.
        char buffer[64] = {};
        ASSERT_EQ(b1DefaultExportName(c.sheet, buffer, 63), 0) << c.path;
        EXPECT_STREQ(buffer, c.expect) << c.path << " sheet " << c.sheet;
    }
    char small[4];
    named = 1;
    DrawingSlot& slot = b1SlotTable().entries[0];
    std::memset(slot.drawingPath, ' ', sizeof slot.drawingPath);
    std::memcpy(slot.drawingPath, "C:\\work\\house.klv3", 18);
    EXPECT_EQ(b1DefaultExportName(0, small, 4), 1) << "house does not fit in 4";
    b1SetSheetNameQuery(nullptr);
    b1SetNamedDrawingQuery(nullptr);
}

TEST_F(Tables, FileKindsByTheLastExtension)
{
    struct Case {
        const char* path;
        int32_t kind;
    };
    // Case is ignored and the last extension decides: "x.dxf.klv" is 1, not 2. A bare ".dxf" has
    // no name before the dot and a dot in a folder's name does not count, so both give 0.
    const Case cases[] = {
        {"HOUSE.KLV3", 1}, {"a.klv", 1},   {"a.dbm", 1},    {"PLAN.DXF", 2}, {".dxf", 0},      {"a.tiff", 0},
        {"a.jwc", 4},      {"a.PNG", 7},   {"a.qvt", 8},    {"a.jww", 9},    {"a.mpx", 10},    {"a.sfc", 11},
        {"a.ply", 12},     {"plan.xyz", 0}, {"a.b.dx", 0},  {"abc", 0},      {"dir.dxf/a", 0}, {"x.dxf.klv", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file_kind_by_extension(c.path, static_cast<int32_t>(std::strlen(c.path))), c.kind) << c.path;
}

TEST_F(Tables, DroppedFilesBecomePendingByKind)
{
    EXPECT_EQ(b1TakeDroppedFile("plan.dxf", 8), 2);
    EXPECT_EQ(b1PendingFile().kind, 2);
    EXPECT_EQ(std::string(b1PendingFile().path, 8), "plan.dxf");
    EXPECT_EQ(b1TakeDroppedFile("plan.xyz", 8), 0);
    EXPECT_EQ(b1PendingFile().kind, 2) << "an unknown kind leaves the pending file";
    // 257 letters and the 4 of the extension make 261 bytes, one too many; 256 and 4 make exactly
    // 260, which is still taken.
    const std::string longPath = std::string(257, 'a') + ".dxf";
    EXPECT_EQ(b1TakeDroppedFile(longPath.data(), static_cast<int32_t>(longPath.size())), 0) << "over 260 bytes";
    const std::string exact = std::string(256, 'b') + ".dxf";
    EXPECT_EQ(b1TakeDroppedFile(exact.data(), 260), 2);
    EXPECT_EQ(b1PendingFile().length, 260);
}

// Toolkit texts (the status bar's labels and values among them) are drawn in
// colours of the panes' table only: without the colour tables loaded, the
// table takes the window system's face, text and bevel colours.
TEST_F(Tables, PaneColourTableFallsBackToTheSystemColoursAndKeepsALoadedOne)
{
    // Palettes outlast a test, so they are removed before and after; one left over here would be
    // kept and hide the fallback.
    for (int n = 0; n < 3; ++n) myDeletePalette(n);
    b1DefaultPaneColours();
    ASSERT_NE(myPalettes()[1].handle, nullptr);
    EXPECT_STREQ(myPalettes()[1].name, "HYOCOL");
    kvui::COLORREF face = 0, text = 0, light = 0, dark = 0;
    ASSERT_TRUE(myPaletteColour(1, 0, &face));
    ASSERT_TRUE(myPaletteColour(1, 1, &text));
    ASSERT_TRUE(myPaletteColour(1, 2, &light));
    ASSERT_TRUE(myPaletteColour(1, 4, &dark));
    EXPECT_EQ(face, kvui::getSysColor(kvui::COLOR_BTNFACE));
    EXPECT_EQ(text, kvui::getSysColor(kvui::COLOR_BTNTEXT));
    EXPECT_EQ(light, kvui::getSysColor(kvui::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dark, kvui::getSysColor(kvui::COLOR_BTNSHADOW));

    // Colours differing from the system's face show that the second call leaves a loaded table
    // alone: entry 0 must still be 10, 20, 30.
    const int32_t loaded[2][3] = {{10, 20, 30}, {40, 50, 60}};
    myDeletePalette(1);
    ajwSetPalette(1, "HYOCOL", &loaded[0][0], 2);
    b1DefaultPaneColours();
    ASSERT_TRUE(myPaletteColour(1, 0, &face));
    EXPECT_EQ(face, kvui::RGB(10, 20, 30));
    for (int n = 0; n < 3; ++n) myDeletePalette(n);
}

TEST_F(Tables, StatusBarFieldsByReadOutMode)
{
    // Fields are placed from the right edge. Field 10 starts 94 pixels before it, at 6 in a bar of
    // 100 and at 906 in one of 1000; the narrow bar has no room for the others.
    auto fields = b1StatusBarLayout(100, 0);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].field, 10);
    EXPECT_EQ(fields[0].x, 6);
    EXPECT_EQ(fields[0].width, 63);

    fields = b1StatusBarLayout(800, 1);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].field, 1);
    EXPECT_EQ(fields[0].x, 1);
    EXPECT_EQ(fields[0].width, 798);

    fields = b1StatusBarLayout(1000, 2);
    ASSERT_EQ(fields.size(), 5u);
    // Each field starts left of the one before: 906 - 30 = 876, 876 - 65 = 811, 811 - 30 = 781.
    // Field 1 takes the rest from 1, 778 wide.
    const int32_t order[] = {10, 9, 8, 7, 1}, xs[] = {906, 876, 811, 781, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(fields[i].field, order[i]);
        EXPECT_EQ(fields[i].x, xs[i]);
    }
    EXPECT_EQ(fields[1].textX, 18);
    EXPECT_EQ(fields[1].cellWidth, 13);
    EXPECT_EQ(fields[4].width, 778);

    fields = b1StatusBarLayout(1000, 0);
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[1].textX, 4) << "e is 0 with three values";
    EXPECT_EQ(fields[9].field, 1);
    EXPECT_EQ(fields[9].x, 1);
    // The nine fields to the right take 465 and the margins 2, which leaves 533.
    EXPECT_EQ(fields[9].width, 1000 - 95 - 30 - 65 - 30 - 65 - 30 - 45 - 55 - 50 - 2);
}

class Dialogs : public ShellTest {
protected:
    FileDialogRequest last;
    FileDialogAnswer answer;
    void SetUp() override
    {
        ShellTest::SetUp();
        // The lambda holds the fixture's address, so TearDown must take the backend out before the
        // fixture is destroyed.
        setFileDialogBackend([this](const FileDialogRequest& r) {
            last = r;
            return answer;
        });
    }
    void TearDown() override
    {
        setFileDialogBackend(nullptr);
        ShellTest::TearDown();
    }
};

TEST_F(Dialogs, EveryKindOfTheTablesAndNoneForTheOthers)
{
    const int32_t openKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 31, 32, 33, 34};
    for (int32_t k : openKinds) EXPECT_NE(openDialogKind(k), nullptr) << k;
    // Kind 325 has no row here, yet openFileDialog still accepts it and shows a dialog without
    // title or filters.
    for (int32_t k : {8, 22, 29, 30, 35, 325}) EXPECT_EQ(openDialogKind(k), nullptr) << k;
    // Opening and saving number their kinds separately: 8 exists just for saving, 7 just for
    // opening.
    const int32_t saveKinds[] = {1, 2, 3, 4, 6, 8, 9, 10, 12, 13, 17, 19, 20, 21, 22, 23, 25, 26, 28, 29, 30, 31};
    for (int32_t k : saveKinds) EXPECT_NE(saveDialogKind(k), nullptr) << k;
    for (int32_t k : {0, 5, 7, 11, 14, 15, 16, 18, 24, 27, 32}) EXPECT_EQ(saveDialogKind(k), nullptr) << k;
    EXPECT_EQ(openDialogKind(14)->filters.size(), 4u);
    EXPECT_STREQ(openDialogKind(12)->defaultExtension, "qvb");
    EXPECT_STREQ(saveDialogKind(1)->defaultExtension, "klv3");
    EXPECT_STREQ(saveDialogKind(25)->filters[1].description, "R12 DXF Files(*.DXF)");
}

TEST_F(Dialogs, ResultsFitExactlyOrAreRefusedWhole)
{
    char buffer[16] = {};
    int32_t length = -1;
    // The path is exactly 16 bytes, so it fills the buffer with no terminator; callers must go by
    // the length.
    answer = {true, "/tmp/abcdef.klv3", 1};
    EXPECT_EQ(openFileDialog(1, nullptr, nullptr, 0, "/tmp", buffer, 16, &length), 0);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(std::string(buffer, 16), "/tmp/abcdef.klv3");
    EXPECT_EQ(last.title, "データベースを開く");
    EXPECT_EQ(last.folder, "/tmp");
    std::memset(buffer, 'z', 16);
    EXPECT_EQ(openFileDialog(1, nullptr, nullptr, 0, nullptr, buffer, 15, &length), 2);
    EXPECT_EQ(length, 16) << "the length is still reported";
    EXPECT_EQ(buffer[0], 'z') << "nothing copied";
    // An empty answer is a cancelled dialog: the result is 1 and the length goes from 16 back to
    // 0.
    answer = {};
    EXPECT_EQ(openFileDialog(1, nullptr, nullptr, 0, nullptr, buffer, 16, &length), 1);
    EXPECT_EQ(length, 0);
    setFileDialogBackend(nullptr);
    EXPECT_EQ(openFileDialogDefault(0, 0, nullptr, buffer, 16, &length), 1) << "no dialog: cancelled";
}

TEST_F(Dialogs, KindCodesAboveAThousand)
{
    char buffer[64];
    int32_t length = 0, filter = 0;
    // The explicit 14 keeps the embedded nulls: folder, then the file names, each parted from the
    // next by a null. Built from the literal alone, the string would end after "/d".
    answer = {true, std::string("/d\0a.qvb\0b.qvt", 14), 1};
    // The thousand is a flag and the rest the kind: 1012 opens kind 12 with multiple choice. For
    // saving, 1001 is kind 1 without the overwrite prompt.
    ASSERT_EQ(openFileDialog(1012, nullptr, nullptr, 0, nullptr, buffer, 64, &length), 0);
    EXPECT_TRUE(last.multiple);
    EXPECT_EQ(last.kind, 12);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), std::string("/d\0a.qvb\0b.qvt", 14));
    answer = {true, "/d/one.qvb", 1};
    ASSERT_EQ(openFileDialog(1012, nullptr, nullptr, 0, nullptr, buffer, 64, &length), 0);
    EXPECT_EQ(length, 10) << "a single choice is its full path";

    answer = {true, "/d/x.dxf", 2};
    ASSERT_EQ(saveFileDialog(25, nullptr, 0, nullptr, "x", buffer, 64, &length, &filter), 0);
    EXPECT_EQ(filter, 2);
    EXPECT_TRUE(last.overwritePrompt);
    EXPECT_EQ(last.initialName, "x");
    ASSERT_EQ(saveFileDialogDefault(1001, 0, nullptr, "x", buffer, 64, &length), 0);
    EXPECT_FALSE(last.overwritePrompt);
    EXPECT_EQ(last.title, "データベース 名前を付けて保存");
    ASSERT_EQ(openFileDialog(325, nullptr, nullptr, 0, nullptr, buffer, 64, &length), 0);
    EXPECT_TRUE(last.title.empty());
    EXPECT_TRUE(last.filters.empty());
    ASSERT_EQ(openFileDialog(325, "Mine", nullptr, 0, nullptr, buffer, 64, &length), 0);
    EXPECT_EQ(last.title, "Mine");
}

TEST_F(Dialogs, ExportFileMustEndInQvb)
{
    static int asked = 0;
    // The static keeps its value if the test is repeated in one run, and the backend's first
    // answer depends on starting from 0.
    asked = 0;
    setFileDialogBackend([](const FileDialogRequest& r) {
        EXPECT_EQ(r.kind, 12);
        return FileDialogAnswer{true, ++asked == 1 ? "/out/a.qvt" : "/out/b.QVB", 1};
    });
    char path[64];
    int32_t length = 0;
    ASSERT_EQ(cefput(0, path, 64, &length), 0);
    // The .qvt answer is refused and the dialog comes up again; .QVB is accepted, so case does not
    // matter.
    EXPECT_EQ(asked, 2) << "asked again after the wrong extension";
    EXPECT_EQ(std::string(path, static_cast<size_t>(length)), "/out/b.QVB");
    char dx[64];
    int32_t n = 0;
    // The accepted choice also sets the folder found under DXSERVER, here "/out/".
    system_file_path("DXSERVER", 8, dx, 64, &n);
    EXPECT_EQ(std::string(dx, static_cast<size_t>(n)), "/out/");
    setFileDialogBackend(nullptr);
    // With no dialog at all the call returns 1 instead of asking again.
    EXPECT_EQ(cefput(0, path, 64, &length), 1);
}

}  // namespace kvshell_tables_test
