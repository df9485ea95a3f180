// The texture browser and registration window over a scratch window
// database: their grids and scroll pane, a click choosing a texture, the
// popup's rename and delete with their refusals and their undo, and a file
// of the registration folder registered by a click.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvui/window.h"
#include "materials/attrsets.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/teximage.h"
#include "materials/texwin.h"
#include "texlib_fixture.h"
#include "view/sessionrec.h"
#include "window/gditext.h"

// Drives the texture browser (window 244) and the registration window (243) with no mouse, popup
// or keyboard: stubs answer from the globals below and record message numbers. event() sets the
// clicked cell and sends the event through bcPanelDispatch to the handlers installed in SetUp,
// while other tests call the rename and delete commands directly. Textures live in the library's
// database and window definitions in a second one, so both must be set up before a window is
// defined and released in order afterwards. Outcomes are read from the attribute slots, the words
// handed out, the texture names and the undo state.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace {

using namespace kv::materials;

struct Cell {
    int32_t n = 244, p = 1, f = 1, row = 1, column = 1;
};
// The handlers ask for the clicked cell through a callback, so this must be set before an event is
// sent.
Cell gCell;
std::vector<int32_t> gMessages;
// An empty text stands for a cancelled entry: the key-in stub then returns 1.
std::string gTyped;
// SetUp does not touch this or gTyped, so a test that goes through the popup sets both first.
int32_t gCommand = 0;

TEST(TexGrid, TheSlotsCountARemainderAboveTwentyAcrossAndTenDown)
{
    struct Case {
        int32_t width, height, rows, columns;
    };
    // The cases fit slots 70 wide and 80 high. A width of 160 leaves 20 and stays at 2 columns,
    // 161 leaves 21 and gets a third; a height of 170 leaves 10 for 2 rows, 171 gives 3.
    for (const Case c :
         {Case{150, 171, 3, 2}, Case{160, 170, 2, 2}, Case{161, 160, 2, 3}, Case{70, 81, 1, 1}, Case{20, 10, 0, 0}}) {
        // Started at -1 so that the 0 of the smallest case is known to be written.
        int32_t rows = -1, columns = -1;
        texGridSize(c.width, c.height, &rows, &columns);
        EXPECT_EQ(columns, c.columns) << c.width;
        EXPECT_EQ(rows, c.rows) << c.height;
    }
}

class TexWindows : public mattest::TexLibrary {
protected:
    void SetUp() override
    {
        mattest::TexLibrary::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        // The forms layer gets the scratch database for its definitions, while the textures stay
        // in db_.
        bxSetWindowDatabase(window_->id());
        // Classes must be registered before a window of them can be created. Success is 1 here,
        // unlike the 0 of the other checked calls.
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        ASSERT_EQ(bxDefineFont(1, "12ＭＳ ゴシック", 15), 0);
        resetAttrSets();
        bcAttrSetsInit();
        resetToolPanels();
        resetMaterialPage();
        resetTexWindows();
        // Held by reference, so the assignments below replace the callbacks in use; with a copy
        // they would have no effect.
        TexWindowsIo& io = texWindowsIo();
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gCell.n, *p = gCell.p, *f = gCell.f, *row = gCell.row, *column = gCell.column;
        };
        io.message = [](int32_t number, int32_t) { gMessages.push_back(number); };
        io.keyIn = [](int32_t, int32_t, const char*, int32_t, char* buffer, int32_t capacity, int32_t* length) {
            *length = std::min(static_cast<int32_t>(gTyped.size()), capacity);
            std::memcpy(buffer, gTyped.data(), static_cast<size_t>(*length));
            return gTyped.empty() ? 1 : 0;
        };
        // Shows nothing: the choice the user would make comes from the command stub instead.
        io.popup = [](int32_t) {};
        io.command = [](int32_t* command) {
            *command = gCommand;
            return 0;
        };
        gMessages.clear();
        gCell = Cell{};
        // BCZBPT has a leading argument that a panel handler lacks. The panel passes 0 there for a
        // normal click; picked() passes 1 to ask for the texture alone.
        setPanelHandler(
            244, [](int32_t* w, int32_t* e, int32_t* b, int32_t c, int32_t* n) { return BCZBPT(0, w, e, b, c, n); });
        setPanelHandler(243, BCZAPT);
    }
    void TearDown() override
    {
        // Closed while the window database still exists, since the definitions are kept there.
        for (int32_t n : {243, 244}) bxCloseWindow(n);
        setPanelHandler(243, nullptr);
        setPanelHandler(244, nullptr);
        resetTexWindows();
        // The forms layer lets go of the database before window_ is destroyed, so it is not left
        // with the id of a closed one.
        bxSetWindowDatabase(0);
        int32_t previous = 0;
        window_.reset();
        m_a2xvcb(db_->id(), &previous);
        mattest::TexLibrary::TearDown();
    }
    static void defineBrowser(int32_t width, int32_t height)
    {
        // Closed first so that a test can define the window again at another size; the grid
        // follows from that size at the next opening.
        bxCloseWindow(244);
        ASSERT_EQ(bxDefineWindow(244, 10, 10, width, height), 0);
        ASSERT_EQ(bxSetWindowStyle(244, 3, 0, 1, 0, 0), 0);
    }
    // A texture with a small picture of its own.
    int32_t texture(const std::string& name, int32_t w = 8, int32_t h = 8)
    {
        const int32_t id = add(name);
        const std::vector<double> img = mattest::picture(w, h);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(bcPutTexImage(1, id, img.data(), static_cast<int32_t>(img.size())), 0);
        return id;
    }
    // An event of a panel through the router: its result, the words out.
    static int32_t event(int32_t n, int32_t e, int32_t row, int32_t column, std::vector<int32_t>* out = nullptr,
                         int32_t p = 1)
    {
        // Set before the dispatch, during which the handler reads it.
        gCell = Cell{n, p, 1, row, column};
        // 800 integers are the 400 eight-byte words given as the capacity. The count comes back in
        // words too, hence the doubling when the output is copied.
        std::vector<int32_t> buffer(800, -7);
        int32_t window = n, ev = e, count = -1;
        const int32_t r = bcPanelDispatch(&window, &ev, buffer.data(), 400, &count);
        if (out) out->assign(buffer.begin(), buffer.begin() + 2 * std::max(count, 0));
        return r;
    }
    // The texture under a cell of the browser (0 none), as the view's
    // background choice asks for it.
    static int32_t picked(int32_t row, int32_t column)
    {
        gCell = Cell{244, 1, 1, row, column};
        int32_t window = 244, e = 1, buffer[2] = {}, count = 0;
        // With a first argument of 1 the texture's id comes back in the count, not as records in
        // the buffer.
        BCZBPT(1, &window, &e, buffer, 1, &count);
        return count;
    }
    static int32_t setTexture(int32_t set)
    {
        // A slot starts with a head word of two integers, type and count, and the texture's id is
        // in the word behind it.
        const int64_t* s = attrSlot(set, 82);
        int32_t h[2] = {}, id[2] = {};
        std::memcpy(h, s, sizeof h);
        std::memcpy(id, s + 1, sizeof id);
        // A record that is switched off has a count that is not positive; its id is then returned
        // negated, so a comparison with the id fails.
        return h[1] > 0 ? id[0] : -id[0];
    }
    static bool on(int32_t set, int32_t kind)
    {
        int32_t h[2] = {};
        std::memcpy(h, attrSlot(set, kind), sizeof h);
        return h[1] > 0;
    }
    // Owned through a pointer so that TearDown can destroy it between detaching the forms layer
    // and the base class's cleanup.
    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

TEST_F(TexWindows, TwelveTexturesInNineCellsScrollAndTheLastPageHasNoGaps)
{
    std::vector<int32_t> ids;
    // The names run from t10 to t21, all with two digits, so order by name and order of creation
    // agree.
    for (int32_t i = 0; i < 12; ++i) ids.push_back(texture("t" + std::to_string(i + 10)));
    // 210 / 70 and 240 / 80 give three columns and three rows.
    defineBrowser(210, 240);
    ASSERT_EQ(bcOpenTexBrowser(), 0);
    int32_t rows = 0, columns = 0, scroll = 0, first = 0;
    texBrowserGrid(&rows, &columns, &scroll, &first);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(scroll, 1) << "12 textures in 9 cells";
    EXPECT_EQ(picked(1, 1), ids[0]);
    EXPECT_EQ(picked(3, 3), ids[8]);

    // Skips three textures, one full row: the first cell then shows ids[3] and the last ids[11],
    // the twelfth texture.
    setTexBrowserFirst(3);
    ASSERT_EQ(BCZBDP(), 0);
    for (int32_t row = 1; row <= 3; ++row)
        for (int32_t column = 1; column <= 3; ++column)
            EXPECT_EQ(picked(row, column), ids[static_cast<size_t>(3 + (row - 1) * 3 + column - 1)]) << row << column;

    // Nine textures in nine cells, unscrolled: no scroll pane.
    for (int32_t i = 9; i < 12; ++i) {
        // Removes t19, t20 and t21, which leaves exactly as many textures as cells.
        const std::string n = "t" + std::to_string(i + 10);
        ASSERT_EQ(bctdel(n.data(), static_cast<int32_t>(n.size()), 1), 0);
    }
    setTexBrowserFirst(0);
    defineBrowser(210, 240);
    ASSERT_EQ(bcOpenTexBrowser(), 0);
    texBrowserGrid(&rows, &columns, &scroll, &first);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(picked(3, 3), ids[8]);
}

TEST_F(TexWindows, AClickMakesTheTextureCurrentSizedFromItsPixelsWithTheFillFirst)
{
    // Takes the first cell, so the wide picture is in column 2 and a handler that ignored the
    // column would pick the wrong one.
    texture("a");
    const int32_t wide = texture("wide", 640, 320);
    defineBrowser(210, 160);
    ASSERT_EQ(bcOpenTexBrowser(), 0);
    std::vector<int32_t> out;
    EXPECT_EQ(event(244, 1, 1, 2, &out), 0);
    EXPECT_EQ(setTexture(1), wide);
    // Choosing a texture switches on its companion records 83 and 84 along with record 82.
    EXPECT_TRUE(on(1, 83) && on(1, 84));
    int32_t mode = 0, axis = 0;
    double frame[12] = {}, sx = 0, sy = 0;
    bcGetTexCoords(&mode, &axis, frame, &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, 500.0) << "640 pixels";
    // The proportion of the pixels is kept: 640 x 320 becomes 500 x 250.
    EXPECT_DOUBLE_EQ(sy, 250.0);
    ASSERT_GE(out.size(), 8u);
    EXPECT_EQ(out[0], 72) << "the fill record first";
    EXPECT_EQ(out[2], 1);
    bool texRecord = false;
    // Starts behind the fill record, a head and two words or six integers. Each step passes a head
    // and its words.
    for (size_t i = 6; i + 1 < out.size();) {
        if (out[i] == 82 && out[i + 2] == wide) texRecord = true;
        // A switched-off record may have a negative count; taken as 0, it still moves the walk
        // forward by its head.
        i += 2 + 2 * static_cast<size_t>(std::max(out[i + 1], 0));
    }
    EXPECT_TRUE(texRecord) << "the texture record handed out behind it";
    // Past the last texture, and in deferred mode, nothing goes out.
    EXPECT_EQ(event(244, 1, 1, 3, &out), 1);
    EXPECT_TRUE(out.empty());
    bcSetDeferredApply(1);
    // Deferred, the click still succeeds with 0 but hands out no words.
    EXPECT_EQ(event(244, 1, 1, 1, &out), 0);
    EXPECT_TRUE(out.empty());
    bcSetDeferredApply(0);
}

TEST_F(TexWindows, RenamingKeepsItsOwnNameCutsLongNamesAndRefusesATakenOne)
{
    const int32_t brick = texture("brick");
    texture("stone");
    // The texture's own name is not a clash: the result is 1, with no message and no undo step,
    // where a taken name gives 2.
    EXPECT_EQ(texRenameCommand(brick, "brick", 5), 1);
    int32_t canUndo = -1, canRedo = -1;
    undo_state(&canUndo, &canRedo);
    EXPECT_EQ(canUndo, 0) << "no step for its own name";
    EXPECT_EQ(texRenameCommand(brick, "stone", 5), 2);
    EXPECT_EQ(gMessages, std::vector<int32_t>{13002});
    EXPECT_EQ(nameOf(brick), "brick");

    const std::string thirty(30, 'w');
    EXPECT_EQ(texRenameCommand(brick, thirty.data(), 30), 0);
    // Names hold at most 24 bytes, so thirty letters are cut and the texture is then found under
    // the short form.
    EXPECT_EQ(nameOf(brick), std::string(24, 'w'));
    EXPECT_EQ(find(std::string(24, 'w')), brick);
    EXPECT_EQ(find("brick"), 0);
    // A double-byte character at bytes 24-25 is left out whole.
    const std::string split = std::string(23, 'x') + "\x82\xa0" + "yy";
    EXPECT_EQ(texRenameCommand(brick, split.data(), static_cast<int32_t>(split.size())), 0);
    EXPECT_EQ(nameOf(brick), std::string(23, 'x'));

    // The popup's rename: the typed name, one undo step back to the last.
    gCommand = 2;
    gTyped = "wall";
    defineBrowser(210, 160);
    ASSERT_EQ(bcOpenTexBrowser(), 0);
    // The renamed texture is still in the first cell although its name now sorts after "stone", so
    // the grid does not go by name. Event 3 on the cell comes before event 19, which carries out
    // the popup's command.
    event(244, 3, 1, 1);
    event(244, 19, 1, 1);
    EXPECT_EQ(nameOf(brick), "wall");
    ASSERT_EQ(undo_back(1), 0);
    // One step back gives the name from just before the popup, not the earlier "brick".
    EXPECT_EQ(nameOf(brick), std::string(23, 'x'));
    EXPECT_EQ(find("wall"), 0);
}

TEST_F(TexWindows, ATextureInUseIsNotDeleted)
{
    const int32_t used = texture("used"), behind = texture("behind"), free = texture("free");
    int32_t element = 0;
    ASSERT_EQ(m_a4cinf(2, &element), 0);
    // Two kinds of use are set up: this texture is linked to an element by id, while the next is a
    // view's background by name.
    m_a4l(element, 21, used, 20);
    EXPECT_EQ(bcTexIsLinked(used), 1);
    EXPECT_EQ(bcTexIsLinked(free), 0);
    ASSERT_EQ(awSetBackImage(3, 2, "behind", 6), 0);
    EXPECT_EQ(bcTexIsBackground(behind), 1);
    EXPECT_EQ(bcTexIsBackground(free), 0);
    // Either kind of use is enough for a refusal: result 1, message 13006, and the texture stays.
    for (int32_t t : {used, behind}) EXPECT_EQ(texDeleteCommand(t), 1);
    EXPECT_EQ(gMessages, (std::vector<int32_t>{13006, 13006}));
    EXPECT_EQ(find("used"), used);
    EXPECT_EQ(find("behind"), behind);
    awSetBackImage(3, 0, "", 0);
    EXPECT_EQ(texDeleteCommand(free), 0);
    EXPECT_EQ(find("free"), 0);
}

TEST_F(TexWindows, DeletingTheCurrentTextureSwitchesItsRecordsOffAndOneUndoBringsBothBack)
{
    const int32_t t = texture("wall");
    // Makes the texture current, so the deletion has records 82 to 84 to switch off as well.
    bcShowTexture(t);
    ASSERT_EQ(setTexture(1), t);
    ASSERT_EQ(texDeleteCommand(t), 0);
    EXPECT_EQ(find("wall"), 0);
    EXPECT_FALSE(on(1, 82) || on(1, 83) || on(1, 84));
    ASSERT_EQ(undo_back(1), 0);
    // The texture returns under its old id, without which the restored record 82 would point at
    // nothing.
    EXPECT_EQ(find("wall"), t);
    EXPECT_EQ(setTexture(1), t);
    EXPECT_TRUE(on(1, 83) && on(1, 84));
    int32_t canUndo = -1, canRedo = -1;
    undo_state(&canUndo, &canRedo);
    EXPECT_EQ(canUndo, 0) << "one step held both";
    // Redo must repeat both halves too: the texture goes and its record is off again.
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(find("wall"), 0);
    EXPECT_FALSE(on(1, 82));
}

TEST_F(TexWindows, AFileOfTheFolderIsRegisteredByAClickAndATakenNameRefused)
{
    const std::filesystem::path folder = dir_.file("TEXBMP");
    std::filesystem::create_directory(folder);
    // The trailing slash belongs to the configured value, and the file names below are appended to
    // it directly.
    const std::string path = folder.string() + "/";
    b1SetConfigValue("TEXBMP", 6, path.data(), static_cast<int32_t>(path.size()));
    const std::vector<double> img = mattest::picture(20, 10);
    kvimage::Bytes bmp;
    // The bitmap follows the element's head word, which the encoder must not see; the length
    // leaves it out as well.
    const auto* dib = reinterpret_cast<const uint8_t*>(img.data() + 1);
    ASSERT_EQ(kvimage::encodeBmp(dib, (img.size() - 1) * 8, &bmp), kvimage::Status::ok);
    // All three get the same valid bitmap bytes, so notes.txt is left out for its extension and
    // not for its content.
    for (const char* name : {"stone.bmp", "Brick.bmp", "notes.txt"}) {
        std::ofstream f(path + name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    }
    // Not a picture: it drops out of the grid when drawn.
    std::ofstream(path + "broken.png") << "not a picture";
    bxCloseWindow(243);
    ASSERT_EQ(bxDefineWindow(243, 10, 10, 210, 175), 0);
    ASSERT_EQ(bxSetWindowStyle(243, 3, 0, 1, 0, 0), 0);
    ASSERT_EQ(bcOpenTexRegister(), 0);
    ASSERT_EQ(texRegisterFiles().size(), 2u) << "image files that read only";
    EXPECT_EQ(std::filesystem::path(texRegisterFiles()[0]).filename(), "Brick.bmp");
    int32_t rows = 0, columns = 0, scroll = 0, first = 0;
    texRegisterGrid(&rows, &columns, &scroll, &first);
    // The window is 175 high and 160 of that is left for the grid, which makes two rows of 80.
    EXPECT_EQ(rows, 2) << "160 below the folder line";
    std::vector<int32_t> out;
    EXPECT_EQ(event(243, 1, 1, 1, &out), 0);
    // The texture takes the file's name without its extension, and the click also makes it
    // current.
    const int32_t brick = find("Brick");
    EXPECT_GT(brick, 0);
    EXPECT_EQ(setTexture(1), brick);
    EXPECT_FALSE(out.empty());
    // The same file again: its name is now taken, so message 13001 appears although the event
    // still returns 0.
    EXPECT_EQ(event(243, 1, 1, 1, &out), 0);
    EXPECT_EQ(gMessages, std::vector<int32_t>{13001});
}

}  // namespace
