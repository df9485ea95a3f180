// The POV-Ray texture browser: its grid from the window's size, the picture
// a click names, the definition beside a picture with its line ends made CR
// LF, and the browser run over a folder of pictures with scripted events.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "materials/api.h"
#include "materials/pickers.h"
#include "materials/povset.h"
#include "materials/start.h"
#include "shell/config.h"
#include "texlib_fixture.h"
#include "window/events.h"

// Checks the grid arithmetic, the definition path and the definition reader by direct calls, then
// runs BCPOVT in window 240 over a temporary folder of bitmaps. The fixture replaces the browser's
// wait, cell, folder dialog and message hooks with callbacks that work through file-level queues.
// A test fills the folder, gChosen and gSteps before the call, and afterwards reads the return
// code, the text and gMessages. Window classes, toolkit services and the font are set up before
// the window is defined.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace {

using namespace kv::materials;

TEST(PovGrid, ColumnsAndRowsCountARemainderAboveSixtyTwoAcrossAndSixteenDown)
{
    struct Case {
        int32_t width, height, columns, rows;
    };
    // The widths fit columns of 186: 620 is 3 x 186 + 62 and stays at three, while 621 leaves 63
    // and gains a fourth. Down, 95 already gives one row; 111 is 16 more and adds nothing, 112 is
    // 17 more and adds a row.
    for (const Case c : {Case{600, 415, 3, 5}, Case{620, 415, 3, 5}, Case{621, 415, 4, 5}, Case{186, 95, 1, 1},
                         Case{186, 111, 1, 1}, Case{186, 112, 1, 2}, Case{10, 10, 0, 0}}) {
        int32_t columns = -1, rows = -1;
        povGridSize(c.width, c.height, &columns, &rows);
        EXPECT_EQ(columns, c.columns) << c.width;
        EXPECT_EQ(rows, c.rows) << c.height;
    }
    // Rows and columns count from 1, pictures from 0: 8 + (2 - 1) x 4 + (3 - 1) = 14. With 14
    // pictures the last index is 13, so the same cell is empty in the next check.
    EXPECT_EQ(povCellPicture(8, 2, 3, 4, 20), 14);
    EXPECT_EQ(povCellPicture(8, 2, 3, 4, 14), -1) << "past the pictures";
    // Without the column check this would give index 4, which is a valid picture but belongs to
    // the first cell of row 2.
    EXPECT_EQ(povCellPicture(0, 1, 5, 4, 20), -1) << "past the columns";
}

TEST(PovDefinitions, TheDefinitionIsThePicturesNameAfterItsLastFullStopAndItsLinesEndInCrLf)
{
    EXPECT_EQ(povDefinitionPath("/p/marble.jpeg"), "/p/marble.txt");
    EXPECT_EQ(povDefinitionPath("/p/marble.old.jpg"), "/p/marble.old.txt");
    EXPECT_EQ(povDefinitionPath("/p.d/marble"), "") << "the folder's full stop is not the name's";
    kvtest::TempDir dir;
    const std::string path = dir.file("wood.txt");
    // The text holds a lone LF, a lone CR and a CR LF pair; the pair must not be doubled. The
    // stream is a temporary, so the file is flushed and closed before it is read.
    std::ofstream(path, std::ios::binary) << "texture {\n pigment { Wood }\r finish { F }\r\n}";
    std::string text;
    ASSERT_TRUE(povReadDefinition(path, &text));
    EXPECT_EQ(text, "texture {\r\n pigment { Wood }\r\n finish { F }\r\n}");
    std::ofstream(path, std::ios::binary) << std::string(64 * 1024 + 1, 'x');
    EXPECT_FALSE(povReadDefinition(path, &text)) << "over 64 KiB";
    EXPECT_FALSE(povReadDefinition(dir.file("none.txt"), &text));
}

struct Step {
    int32_t n, code, p, row, column;
};
// The hooks are lambdas without captures, so the script has to live outside the fixture. SetUp
// empties the three queues, or leftovers of one test would run in the next.
std::deque<Step> gSteps;
Step gLast{};
std::vector<int32_t> gMessages;
std::vector<std::string> gChosen;

class PovBrowser : public mattest::TexLibrary {
protected:
    void SetUp() override
    {
        mattest::TexLibrary::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        ASSERT_EQ(bxDefineFont(3, "12ＭＳ ゴシック", 15), 0);
        // Makes each test a first opening again: the browser remembers across calls that it has
        // asked for the folder.
        resetPovBrowser();
        PovBrowserIo& io = povBrowserIo();
        io.wait = [](int32_t* n, int32_t* code) {
            // An exhausted script answers 999, which ends the browser with 1 instead of leaving it
            // waiting for ever.
            if (gSteps.empty()) {
                *n = 0, *code = 999;
                return;
            }
            gLast = gSteps.front();
            gSteps.pop_front();
            *n = gLast.n, *code = gLast.code;
        };
        // Reports the cell of the step that wait took last, so it is only meaningful after a wait.
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gLast.n, *p = gLast.p, *f = 1, *row = gLast.row, *column = gLast.column;
        };
        io.choose = [](const char*, char* path, int32_t capacity, int32_t* length) -> int32_t {
            if (gChosen.empty()) return 1;
            const std::string c = gChosen.front();
            gChosen.erase(gChosen.begin());
            *length = std::min(static_cast<int32_t>(c.size()), capacity);
            std::memcpy(path, c.data(), static_cast<size_t>(*length));
            return 0;
        };
        io.message = [](int32_t number, int32_t) { gMessages.push_back(number); };
        gSteps.clear();
        gMessages.clear();
        gChosen.clear();
        folder_ = dir_.file("POVTEX") + "/";
        std::filesystem::create_directory(folder_);
        // 600 x 415 is the first grid case, three columns by five rows, so with two pictures
        // column 3 of row 1 is an empty cell.
        ASSERT_EQ(bxDefineWindow(240, 10, 10, 600, 415), 0);
        ASSERT_EQ(bxSetWindowStyle(240, 3, 0, 1, 0, 0), 0);
    }
    void TearDown() override
    {
        bxCloseWindow(240);
        resetPovBrowser();
        // Detached before window_ is destroyed, so the toolkit does not keep the id of a database
        // that is gone.
        bxSetWindowDatabase(0);
        int32_t previous = 0;
        window_.reset();
        m_a2xvcb(db_->id(), &previous);
        b1ResetConfigTable();
        mattest::TexLibrary::TearDown();
    }
    // Writes a small bitmap and, when a definition is given, the text file beside it. A failed
    // assertion leaves only this helper; the test itself carries on.
    void picture(const std::string& name, const char* definition = nullptr)
    {
        const std::vector<double> img = mattest::picture(20, 10);
        kvimage::Bytes bmp;
        // The first double is skipped and the remaining ones are encoded as bytes, hence the size
        // less one times 8.
        ASSERT_EQ(kvimage::encodeBmp(reinterpret_cast<const uint8_t*>(img.data() + 1), (img.size() - 1) * 8, &bmp),
                  kvimage::Status::ok);
        std::ofstream f(folder_ + name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        if (definition) std::ofstream(povDefinitionPath(folder_ + name), std::ios::binary) << definition;
    }
    void setFolder() { b1SetConfigValue("POVTEX", 6, folder_.data(), static_cast<int32_t>(folder_.size())); }
    std::unique_ptr<kvtest::ScratchDatabase> window_;
    std::string folder_;
};

TEST_F(PovBrowser, TheFirstOpeningAsksForTheFolderAndAClickGivesTheDefinition)
{
    picture("b.bmp", "B\n");
    picture("a.bmp", "texture { A }\nfinish { F }");
    // A picture of a kind the dialog does not offer is asked for again.
    gChosen = {folder_ + "x.png", folder_ + "A.BMP"};
    // Row 1, column 1 is a.bmp although b.bmp was written first: the pictures are shown in name
    // order.
    gSteps = {{240, kEvLeftDown, 1, 1, 1}};
    char text[64] = {};
    int32_t window = 0, code = 0, length = -1;
    ASSERT_EQ(BCPOVT(&window, &code, text, sizeof text, &length), 0);
    EXPECT_EQ(gMessages, std::vector<int32_t>{3001});
    EXPECT_STREQ(text, "texture { A }\r\nfinish { F }");
    // 13 bytes, CR LF and 12 bytes: the count includes the added CR but no terminating zero.
    EXPECT_EQ(length, 27);
    EXPECT_EQ(code, kEvLeftDown);
    char key[260] = {};
    int32_t keyLength = 0;
    ASSERT_EQ(system_file_path("POVTEX", 6, key, 259, &keyLength), 0);
    // Only the folder of the chosen file is stored, with its closing slash.
    EXPECT_EQ(std::string(key, static_cast<size_t>(keyLength)), folder_);
    int32_t first = -1, ask = -1;
    povBrowserState(&first, &ask);
    EXPECT_EQ(ask, 0) << "asked once";
    int32_t open = 1;
    bxWindowOpenState(240, &open);
    EXPECT_EQ(open, 0) << "closed";
}

TEST_F(PovBrowser, AMissingDefinitionKeepsTheBrowserOpenAndClosingGivesOne)
{
    setFolder();
    picture("a.bmp");
    picture("b.bmp", "B");
    gChosen = {};  // the folder dialog cancelled: the folder kept
    gSteps = {{240, kEvLeftDown, 1, 1, 1}, {240, kEvLeftDown, 1, 1, 3}, {240, kEvClose, 1, 1, 1}};
    char text[16] = {};
    int32_t window = 0, code = 0, length = -1;
    // Cleared first, so the 1 below must come from this call.
    azerr = 0;
    EXPECT_EQ(BCPOVT(&window, &code, text, sizeof text, &length), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(gMessages, std::vector<int32_t>{13007}) << "no a.txt; the empty cell does nothing";

    // A definition longer than the buffer is not copied.
    gSteps = {{240, kEvLeftDown, 1, 1, 2}};
    // The definition "B" is one byte long and still does not fit a buffer of one. The browser
    // stays open, finds no further step and ends with 1.
    char small[1] = {'z'};
    EXPECT_EQ(BCPOVT(&window, &code, small, 1, &length), 1);
    EXPECT_EQ(small[0], 'z');
    EXPECT_EQ(length, 0);
    // With room it is.
    gSteps = {{240, kEvLeftDown, 1, 1, 2}};
    EXPECT_EQ(BCPOVT(&window, &code, text, sizeof text, &length), 0);
    EXPECT_STREQ(text, "B");
}

TEST_F(PovBrowser, APictureThatDoesNotReadEndsTheBrowserAndNoWindowGivesTwo)
{
    setFolder();
    picture("a.bmp", "A");
    // No steps are queued, so a browser that got as far as waiting would return 1; the 3 shows
    // that the unreadable picture ended it.
    std::ofstream(folder_ + "broken.png") << "not a picture";
    gChosen = {};
    char text[16] = {};
    int32_t window = 0, code = 0, length = -1;
    EXPECT_EQ(BCPOVT(&window, &code, text, sizeof text, &length), 3);
    bxCloseWindow(240);
    // A height of 10 gives no rows, as in the last grid case.
    ASSERT_EQ(bxDefineWindow(240, 10, 10, 600, 10), 0);
    EXPECT_EQ(BCPOVT(&window, &code, text, sizeof text, &length), 2) << "no room below the header";
}

TEST_F(PovBrowser, TheTextDialogsChoiceRunsTheBrowserOnceStarted)
{
    kv::materials::start();
    EXPECT_EQ(textDialogBrowser(), &BCPOVT);
    // Takes the installed table out again, since it would outlast this test within the process.
    kv::lateTable<MaterialsApi>().install(nullptr);
}

}  // namespace
