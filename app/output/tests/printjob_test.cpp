// The print and PDF job on headless view windows: the print scale of a
// picked rectangle, the page's tiles, the bands of a PDF and the page of a
// page device compared with where the window's scene lies, what the job puts
// back, a cancel, a lost band, and the busy prompt on the virtual clock.
#include "output/printjob.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "graphics/render.h"
#include "kvimage/codec.h"
#include "kvsys/filefault.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "kvui/printer.h"
#include "materials/api.h"
#include "output/bandplay.h"
#include "output/printcmd.h"
#include "output/printprep.h"
#include "output/printrender.h"
#include "output/printsettings.h"
#include "shell/config.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/services.h"
#include "view/winhooks.h"

namespace printjob_test {

using kv::output::lastPrintJob;
using kv::output::printJobHooks;
using kv::output::printServices;

bool haveTool(const char* name)
{
    const std::string c = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(c.c_str()) == 0;
}

// A rectangle of the scene in view coordinates and its colour (a line when flat).
struct Box {
    double x0, y0, x1, y1;
    float r, g, b;
};

// The colour table NORIXCOL of the double: colour 0 the background, 121 the paper.
int32_t gColours[256][3];

class Job : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        db = std::make_unique<kvtest::ScratchDatabase>(dir.file("d"));
        // The program's clones: a drawing open and the offscreen set-up (the
        // view calls the image writer itself).
        static ViewServices vs;
        vs = awViewServices();
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        awSetViewServices(&vs);
        kv::output::resetPrintServices();
        kv::output::resetPrintJobHooks();
        brReloadPrintSettings();
        mySetScreenPixels(1920, 1080);
        mySetScreenSizeMm(1920 * 0.25, 1080 * 0.25);
        const std::string tmp = dir.path().string() + "/";
        b1SetConfigValue("TEMPORARY", 9, tmp.c_str(), static_cast<int32_t>(tmp.size()));
        for (auto& c : gColours) c[0] = c[1] = c[2] = 0;
        gColours[0][0] = 0, gColours[0][1] = 0, gColours[0][2] = 64;
        MaterialsApi m = kv::materials::api();
        m.bcGetPaletteColors = [](const char*, int32_t first, int32_t count, int32_t* rgb) {
            for (int32_t i = 0; i < count * 3; ++i) rgb[i] = gColours[first + i / 3][i % 3];
            return 0;
        };
        m.bcPutPaletteColors = [](const char*, int32_t first, int32_t count, const int32_t* rgb) {
            for (int32_t i = 0; i < count * 3; ++i) gColours[first + i / 3][i % 3] = rgb[i];
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        // No figures: the scene is drawn in the view coordinates of the
        // tile, after the job's clear.
        printServices().buildStore = [](int32_t, int32_t, int32_t) { return 0; };
        printServices().store = [] { return kv::output::PrintStore{}; };
        std::strcpy(b1ConfigTable().settingsFile, "OFFICE.SYS");
        printServices().progressBegin = [](const char*, int32_t) { return 0; };
        printServices().progressEnd = [] {};
        printServices().progressStep = [this](int32_t) { return ++steps > cancelAfter ? 1 : 0; };
        printServices().clear = [this](int32_t, int32_t mode) {
            if (mode != 0) return;
            glDisable(GL_SCISSOR_TEST);
            glClearColor(clearColour[0], clearColour[1], clearColour[2], 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clearSeen);
            const int32_t drawn = brGlWindow != 0 ? brGlWindow : brCloneWindow;
            const auto& e = kv::view::table().viewExtents[static_cast<size_t>(drawn - 1)];
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            glOrtho(e[0], e[2], e[1], e[3], -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glLoadIdentity();
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            for (const Box& b : scene) {
                glColor3f(b.r, b.g, b.b);
                if (b.y0 == b.y1) {
                    glBegin(GL_LINES);
                    glVertex2d(b.x0, b.y0);
                    glVertex2d(b.x1, b.y1);
                    glEnd();
                    continue;
                }
                glBegin(GL_QUADS);
                glVertex2d(b.x0, b.y0);
                glVertex2d(b.x1, b.y0);
                glVertex2d(b.x1, b.y1);
                glVertex2d(b.x0, b.y1);
                glEnd();
            }
            glPopMatrix();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            if (otherModeDuringJob < 0) otherModeDuringJob = kv::view::table().awWinDrawMode[1];
            if (whiteDuringJob < 0) whiteDuringJob = gColours[0][0] + gColours[0][1] + gColours[0][2] == 765 ? 1 : 0;
        };
        printJobHooks().sleep = [this](int32_t ms) { slept += ms; };
        printJobHooks().message = [this](const std::string& text) { messages.push_back(text); };
        printJobHooks().debug = [this](const std::vector<std::pair<std::string, std::string>>& lines) {
            for (const auto& [name, value] : lines) debugLines.push_back(name + " = " + value);
        };
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::output::resetPrintServices();
        kv::output::resetPrintJobHooks();
        kv::output::resetPrintCommandHooks();
        b1ResetConfigTable();
        brSetPdfPath("");
        brReloadPrintSettings();
        kvtest::ViewWindows::TearDown();
        db.reset();
    }
    // A plan window at 10 view units a pixel, its centre at the origin.
    int32_t planWindow(int32_t width = 400, int32_t height = 400)
    {
        if (open(1, 3, 1, width, height) != 1) return 0;
        kv::view::table().viewOptions[0][0] = 1;
        double px = 0, py = 0;
        myPixelSize(&px, &py);
        awSetViewCentreScale(1, 0, 0, px / 10);
        return 1;
    }
    // The job folders left in the temporary folder.
    int folders() const
    {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("KLVPRT", 0) == 0) ++n;
        return n;
    }

    kvtest::TempDir dir;
    std::unique_ptr<kvtest::ScratchDatabase> db;
    std::vector<Box> scene;
    float clearColour[3] = {1, 1, 1};
    float clearSeen[4] = {0, 0, 0, 0};
    int steps = 0, cancelAfter = 1 << 30, whiteDuringJob = -1, otherModeDuringJob = -1;
    int32_t slept = 0;
    std::vector<std::string> messages, debugLines;
};

TEST_F(Job, ThePrintScaleFitsTheRectanglesLongSideOrTakesThePerspectiveScale)
{
    ASSERT_EQ(planWindow(), 1);
    brPrintSettings()->brPdfDpi = 36;  // one small tile: only the scale matters here
    brSetPdfPath(dir.file("scale.pdf").c_str());
    struct Case {
        int32_t rect[4];
        int32_t projection;
        double scale;
    } cases[] = {
        {{0, 0, 200, 300}, 1, 420.0 / 2000},  // narrower than high: the width fits the page width
        {{0, 0, 300, 200}, 1, 297.0 / 2000},  // otherwise the height fits the page height
        {{10, 10, 300, 200}, 2, 0.0},         // perspective: the window's display scale
    };
    for (const Case& c : cases) {
        kv::view::table().viewOptions[0][0] = c.projection;
        const double expected = c.projection == 1 ? c.scale : kv::view::table().viewScale[0];
        double seen = 0;
        printServices().progressBegin = [&seen](const char*, int32_t) {
            seen = brPrintScale;
            return 0;
        };
        EXPECT_EQ(brPrintArea(1, nullptr, c.rect), 0) << c.rect[2] << " x " << c.rect[3];
        EXPECT_NEAR(seen, expected, 1e-9) << c.rect[2] << " x " << c.rect[3];
    }
}

TEST_F(Job, ADefaultPdfJobIsTwelveJpegBandsOfTheA3PageAndPutsItsSettingsBack)
{
    ASSERT_EQ(planWindow(), 1);
    BrPrintSettings& s = *brPrintSettings();
    s.brPrintMethod = 2;
    s.brBandKind = 3;
    // The scene: a red box at the top left and a blue one at the bottom right of the area.
    scene = {{-900, 500, -500, 900, 1, 0, 0}, {400, -900, 900, -600, 0, 0, 1}};
    gColours[121][0] = 250, gColours[121][1] = 250, gColours[121][2] = 250;
    const std::string pdf = dir.file("page.pdf");
    brSetPdfPath(pdf.c_str());
    const double area[4] = {-1000, -1000 * 297.0 / 420, 1000, 1000 * 297.0 / 420};
    brPrintScale = 420.0 / 2000;
    const int32_t markList = ajGetMarkListSwitch();
    EXPECT_EQ(brpout(1, nullptr, area), 0);
    const auto& r = lastPrintJob();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.deviceWidth, 4960);
    EXPECT_EQ(r.deviceHeight, 3507);
    EXPECT_EQ(r.rows, 4);
    EXPECT_EQ(r.columns, 3);
    EXPECT_EQ(r.tileWidth, 1654);
    EXPECT_EQ(r.tileHeight, 877);
    EXPECT_EQ(r.bands, 12);
    EXPECT_TRUE(messages.empty());
    // Settings forced for the job are back; so are the job values.
    EXPECT_EQ(s.brPrintMethod, 2);
    EXPECT_EQ(s.brBandKind, 3);
    EXPECT_EQ(brOutputMode, 0);
    EXPECT_EQ(brGlWindow, 0);
    EXPECT_EQ(brSheetScaleRatio, 1.0);
    EXPECT_EQ(ajGetMarkListSwitch(), markList);
    EXPECT_EQ(ajOutputState[0], 0);
    int32_t w = 0, h = 0;
    myScreenPixels(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(folders(), 0);
    // Only the source window is left of the job's windows.
    for (int32_t n = 2; n <= 4; ++n) EXPECT_EQ(kv::view::table().frameWnd[static_cast<size_t>(n - 1)], nullptr) << n;
    // White paper: colour 0 was white while the tiles were drawn, and is its old self again.
    EXPECT_EQ(whiteDuringJob, 1);
    EXPECT_EQ(gColours[0][2], 64);
    EXPECT_EQ(awPaperColour[0], 250);
    ASSERT_TRUE(std::filesystem::exists(pdf));

    if (!haveTool("pdfimages") || !haveTool("pdftoppm") || !haveTool("qpdf"))
        GTEST_SKIP() << "no poppler-utils or qpdf";
    const std::string list = dir.file("images.txt");
    ASSERT_EQ(std::system(("qpdf --check " + pdf + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("pdfimages -list " + pdf + " > " + list).c_str()), 0);
    std::ifstream in(list);
    int jpegs = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" jpeg ") != std::string::npos && line.find(" 1654 ") != std::string::npos &&
            line.find(" 877 ") != std::string::npos)
            ++jpegs;
    EXPECT_EQ(jpegs, 12);
    // The page at 36 dpi: 595 x 420 pixels; the boxes where the area puts them.
    ASSERT_EQ(std::system(("pdftoppm -r 36 -singlefile " + pdf + " " + dir.file("page")).c_str()), 0);
    std::ifstream ppm(dir.file("page.ppm"), std::ios::binary);
    std::string magic;
    int pw = 0, ph = 0, max = 0;
    ppm >> magic >> pw >> ph >> max;
    ppm.get();
    std::vector<unsigned char> px(static_cast<size_t>(pw) * ph * 3);
    ppm.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    ASSERT_EQ(magic, "P6");
    auto at = [&](double vx, double vy) {
        const int x = static_cast<int>((vx - area[0]) / (area[2] - area[0]) * pw);
        const int y = static_cast<int>((area[3] - vy) / (area[3] - area[1]) * ph);
        const unsigned char* p = &px[(static_cast<size_t>(y) * pw + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto near = [](const std::vector<int>& got, std::vector<int> want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]) > 16) return false;
        return true;
    };
    EXPECT_TRUE(near(at(-700, 700), {255, 0, 0}));
    EXPECT_TRUE(near(at(650, -650), {0, 0, 255}));
    EXPECT_TRUE(near(at(0, 0), {255, 255, 255}));
    EXPECT_TRUE(near(at(-700, -700), {255, 255, 255}));
}

TEST_F(Job, ACancelAfterTwoTilesLeavesNoBandsNoFileAndNoMessage)
{
    ASSERT_EQ(planWindow(), 1);
    ASSERT_EQ(open(2, 3, 1, 64, 64), 2);  // another view window, deferred while the job runs
    const std::string pdf = dir.file("cancel.pdf");
    brSetPdfPath(pdf.c_str());
    cancelAfter = 4;  // each tile steps before and after its band
    const double area[4] = {-1000, -700, 1000, 700};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, nullptr, area), 10);
    EXPECT_EQ(lastPrintJob().status, 10);
    EXPECT_EQ(lastPrintJob().lastError, 1223);
    EXPECT_EQ(lastPrintJob().bands, 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(debugLines.empty());
    EXPECT_EQ(folders(), 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(gColours[0][2], 64);
    EXPECT_EQ(otherModeDuringJob, 3);
    EXPECT_EQ(kv::view::table().awWinDrawMode[1], 0);
}

TEST_F(Job, ABandLostBeforeThePlaybackFailsTheJobAndKeepsTheOldFile)
{
    ASSERT_EQ(planWindow(), 1);
    brPrintSettings()->brPdfDpi = 150;  // 2 x 2 tiles
    const std::string pdf = dir.file("old.pdf");
    {
        std::ofstream(pdf) << "old";
    }
    brSetPdfPath(pdf.c_str());
    // The second band goes as soon as it is written.
    printServices().progressStep = [this](int32_t position) {
        if (position == 2) std::filesystem::remove(lastPrintJob().folder + "/tmp1.jpg");
        return 0;
    };
    const double area[4] = {-1000, -700, 1000, 700};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, nullptr, area), 1);
    EXPECT_EQ(lastPrintJob().status, 9);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "印刷でエラー。印刷に失敗しました。st = 9");
    EXPECT_EQ(debugLines, (std::vector<std::string>{"pst = 9", "pLastErr = 0"}));
    std::ifstream in(pdf);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    EXPECT_EQ(folders(), 0);
}

// A PDF file that cannot be opened fails the job with st 1 and says so; the
// bands go all the same.
TEST_F(Job, APdfFileThatCannotBeOpenedIsSaidAsSuch)
{
    ASSERT_EQ(planWindow(), 1);
    brPrintSettings()->brPdfDpi = 150;
    const std::string pdf = dir.file("no such folder/out.pdf");
    brSetPdfPath(pdf.c_str());
    const double area[4] = {-1000, -700, 1000, 700};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, nullptr, area), 1);
    EXPECT_EQ(lastPrintJob().status, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ファイルをオープンできません。ファイルがオープン中ではありませんか。 st = 1");
    EXPECT_EQ(debugLines, (std::vector<std::string>{"pst = 1", "pLastErr = 0"}));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(folders(), 0);
}

// A band that cannot be written (a full disk under the temporary folder)
// fails the job with st 8 and leaves the old file; the bands written
// before it go with the job's folder.
TEST_F(Job, ABandThatCannotBeWrittenFailsTheJobAndKeepsTheOldFile)
{
    ASSERT_EQ(planWindow(), 1);
    brPrintSettings()->brPdfDpi = 150;  // 2 x 2 tiles
    const std::string pdf = dir.file("old.pdf");
    {
        std::ofstream(pdf) << "old";
    }
    brSetPdfPath(pdf.c_str());
    const double area[4] = {-1000, -700, 1000, 700};
    brPrintScale = 0.21;
    {
        kvsys::ScopedFileFault fault({kvsys::kFileWrite, dir.path().string(), 3});
        EXPECT_EQ(brpout(1, nullptr, area), 1);
    }
    EXPECT_EQ(lastPrintJob().status, 8);
    EXPECT_EQ(lastPrintJob().bands, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "印刷でメモリエラー。印刷に失敗しました。st = 8");
    EXPECT_EQ(debugLines, (std::vector<std::string>{"pst = 8", "pLastErr = 0"}));
    std::ifstream in(pdf);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    EXPECT_EQ(folders(), 0);
}

// The bands are the job's scratch, read back at once and removed with its
// folder: only the PDF, which replaces the user's file, is synced.
TEST_F(Job, OnlyThePdfIsSyncedNotItsBands)
{
    struct Syncs : kvsys::FileWatch {
        int count = 0;
        void wrote(int, int64_t, const void*, size_t) override {}
        void truncated(int, int64_t) override {}
        void synced(int) override { ++count; }
        void renamed(const char*, const char*) override {}
        void folderSynced(const std::string&) override {}
    } watch;
    ASSERT_EQ(planWindow(), 1);
    brPrintSettings()->brPdfDpi = 150;
    const std::string pdf = dir.file("synced.pdf");
    brSetPdfPath(pdf.c_str());
    const double area[4] = {-1000, -700, 1000, 700};
    brPrintScale = 0.21;
    kvsys::setFileWatch(&watch);
    const int32_t st = brpout(1, nullptr, area);
    kvsys::setFileWatch(nullptr);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(lastPrintJob().bands, 4);
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

// The store of one element whose one record has the view box b (the
// preparation walks it; the scene itself is drawn by the clear).
struct OneRecord {
    std::vector<int32_t> words;
    explicit OneRecord(const Box& b)
    {
        auto bits = [](double v) {
            const auto f = static_cast<float>(v);
            int32_t w = 0;
            std::memcpy(&w, &f, 4);
            return w;
        };
        // Directory entry (key, first record, flags, depth, record words), then the record.
        words = {1000, 6, 2, bits(0.5), 11};
        const int32_t rec[11] = {1000, bits(b.x0), bits(b.y0), 0, bits(b.x1), bits(b.y1), 0, 0, 0, 0, 0};
        words.insert(words.end(), rec, rec + 11);
    }
    kv::output::PrintStore store() { return {words.data(), 1, 5, 6, 17}; }
};

// A blank tile (nothing drawn near it) after the first is neither drawn nor
// read back: its band is the first blank band's bytes, and the page the
// same file as when every tile is drawn (blank bands one image drawn at
// each).
TEST_F(Job, BlankTilesAfterTheFirstAreNotDrawnAndThePageIsAsWhenEveryTileIs)
{
    ASSERT_EQ(planWindow(), 1);
    scene = {{-900, 500, -500, 900, 1, 0, 0}};  // in the top left tile only
    OneRecord one(scene[0]);
    printServices().buildStore = [](int32_t, int32_t, int32_t) { return 0; };
    printServices().store = [&one] { return one.store(); };
    printServices().drawElement = [](int32_t, int32_t) {};
    printServices().wire = [](int32_t, const int32_t*) { return 0; };
    bool boxes = true;
    printServices().viewBox = [&boxes](int32_t, const int32_t* rec, float* box) {
        std::memcpy(box, rec + 1, 6 * sizeof(float));
        return boxes ? 0 : 1;
    };
    int drawnTiles = 0;
    const auto clear = printServices().clear;
    printServices().clear = [&drawnTiles, clear](int32_t w, int32_t mode) {
        if (mode == 0) ++drawnTiles;
        clear(w, mode);
    };
    const double area[4] = {-1000, -1000 * 297.0 / 420, 1000, 1000 * 297.0 / 420};
    auto job = [&](const std::string& name) {
        drawnTiles = 0;
        brSetPdfPath(dir.file(name).c_str());
        brPrintScale = 420.0 / 2000;
        EXPECT_EQ(brpout(1, nullptr, area), 0) << name;
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string skipped = job("skipped.pdf");
    EXPECT_EQ(lastPrintJob().bands, 12);
    EXPECT_EQ(lastPrintJob().blankTiles, 11);
    EXPECT_EQ(drawnTiles, 2);  // the figure's tile and the first blank one
    EXPECT_EQ(lastPrintJob().repeatedBands, 10);
    // A record without a box: every tile drawn, the white ones coded once all the same.
    boxes = false;
    const std::string drawn = job("drawn.pdf");
    EXPECT_EQ(lastPrintJob().blankTiles, 0);
    EXPECT_EQ(drawnTiles, 12);
    EXPECT_EQ(lastPrintJob().repeatedBands, 10);
    ASSERT_FALSE(skipped.empty());
    EXPECT_TRUE(skipped == drawn);
    // Two image objects, one of them placed eleven times.
    size_t images = 0;
    for (size_t at = skipped.find("/Subtype /Image"); at != std::string::npos;
         at = skipped.find("/Subtype /Image", at + 1))
        ++images;
    EXPECT_EQ(images, 2u);
    EXPECT_EQ(folders(), 0);
    if (haveTool("qpdf")) {
        EXPECT_EQ(std::system(("qpdf --check " + dir.file("skipped.pdf") + " >/dev/null").c_str()), 0);
    }
}

// The band writer's capture is the window's own capture (the DIB of the
// rectangle as awReadPixelsDib gives it, rows padded with zeros), and a band
// of one colour is coded once: a second of that colour and size is the
// same bytes, and is what saveBlank repeats once a blank band was saved.
TEST_F(Job, ABandIsTheWindowsCaptureAndOneOfOneColourIsCodedOnce)
{
    ASSERT_EQ(planWindow(), 1);
    awSelectGL(1, 1);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 400, 0, 400, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    glColor3f(0.2f, 0.5f, 0.9f);
    glVertex2d(100, 100);
    glVertex2d(300, 100);
    glColor3f(0.9f, 0.1f, 0.3f);
    glVertex2d(300, 300);
    glVertex2d(100, 300);
    glEnd();
    glFlush();
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    kv::output::BandWriter bands;
    // An odd width: each row ends in padding.
    ASSERT_EQ(bands.capture(1, 50, 60, 301, 250), 0);
    bands.save(0, dir.file("band.bmp"));
    ASSERT_EQ(bands.wait(), 0);
    std::vector<double> dib(40000);
    int32_t words = 0;
    ASSERT_EQ(awReadPixelsDib(1, 50, 60, 301, 250, dib.data(), static_cast<int32_t>(dib.size()), &words), 0);
    const std::vector<uint8_t> bmp = read(dir.file("band.bmp"));
    const size_t size = 40 + 4 * ((3 * 301 + 3) / 4) * 250;
    ASSERT_EQ(bmp.size(), 14 + size);
    EXPECT_EQ(std::memcmp(bmp.data() + 14, dib.data(), size), 0);

    // Nothing blank saved yet: nothing to repeat.
    EXPECT_FALSE(bands.saveBlank(1, dir.file("none.jpg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.jpg")));
    // White corners: the second is the first's bytes, not coded again; the
    // blank one is what saveBlank repeats.
    ASSERT_EQ(bands.capture(1, 0, 0, 64, 48), 0);
    bands.save(1, dir.file("white1.jpg"));
    ASSERT_EQ(bands.capture(1, 330, 340, 64, 48), 0);
    bands.save(1, dir.file("white2.jpg"), true);
    EXPECT_TRUE(bands.saveBlank(1, dir.file("white3.jpg")));
    EXPECT_EQ(bands.wait(), 0);
    EXPECT_EQ(bands.repeatedBands(), 2);
    const std::vector<uint8_t> white = read(dir.file("white1.jpg"));
    ASSERT_FALSE(white.empty());
    EXPECT_EQ(read(dir.file("white2.jpg")), white);
    EXPECT_EQ(read(dir.file("white3.jpg")), white);
    kvimage::Bytes decoded;
    ASSERT_EQ(kvimage::decode(white.data(), white.size(), &decoded), kvimage::Status::ok);
    // Of another kind there is no blank band to repeat.
    EXPECT_FALSE(bands.saveBlank(0, dir.file("white.bmp")));

    // A tile taken for blank that shows something: no band is repeated as
    // blank for the rest of the job, not even a white one saved later.
    kv::output::BandWriter other;
    ASSERT_EQ(other.capture(1, 50, 60, 301, 250), 0);
    other.save(1, dir.file("drawn.jpg"), true);
    ASSERT_EQ(other.capture(1, 0, 0, 64, 48), 0);
    other.save(1, dir.file("white4.jpg"), true);
    EXPECT_FALSE(other.saveBlank(1, dir.file("white5.jpg")));
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(read(dir.file("white4.jpg")), white);
}

// Tiles of 300 x 200 pixels, 3 columns and 2 rows, one view unit a pixel
// across and down from (0, 0): which a box comes near, the reach of 64
// pixels included.
TEST(TilesMet, ABoxMeetsTheTilesWithinReachOfItsPixels)
{
    struct Case {
        const char* what;
        std::array<float, 4> box;
        std::vector<char> met;
    } cases[] = {
        {"inside the first tile", {100, -80, 120, -60}, {1, 0, 0, 0, 0, 0}},
        {"within reach of the next column", {250, -80, 260, -60}, {1, 1, 0, 0, 0, 0}},
        {"past reach of the column before", {400, -80, 420, -60}, {0, 1, 0, 0, 0, 0}},
        {"within reach of the row below", {400, -150, 420, -100}, {0, 1, 0, 0, 1, 0}},
        {"corners given the other way", {420, -100, 400, -150}, {0, 1, 0, 0, 1, 0}},
        {"across the page", {-500, 500, 2000, -800}, {1, 1, 1, 1, 1, 1}},
        {"beyond the right edge, in reach", {920, -330, 940, -320}, {0, 0, 0, 0, 0, 1}},
        {"far beyond the right edge", {1000, -330, 1100, -320}, {0, 0, 0, 0, 0, 0}},
        {"above the page, in reach", {700, 40, 720, 30}, {0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::output::tilesMet({c.box}, 0, 0, 1, -1, 300, 200, 2, 3), c.met) << c.what;
    // No boxes: every tile blank; a box that is not a number, or no pixel size: none.
    EXPECT_EQ(kv::output::tilesMet({}, 0, 0, 1, -1, 300, 200, 2, 3), std::vector<char>(6, 0));
    const float nan = std::nanf("");
    EXPECT_EQ(kv::output::tilesMet({{0, 0, 1, 1}, {nan, 0, 1, 1}}, 0, 0, 1, -1, 300, 200, 2, 3),
              std::vector<char>(6, 1));
    EXPECT_EQ(kv::output::tilesMet({{0, 0, 1, 1}}, 0, 0, 0, -1, 300, 200, 2, 3), std::vector<char>(6, 1));
}

// The page of a page device, kept by its sink.
struct Sink {
    kvui::Surface page;
    std::string document;
    int pages = 0;
};

kvui::HDC pageDevice(Sink& sink, int dpi = 72)
{
    return kvui::CreatePrinterDC(420, 297, dpi, [&sink](const kvui::Surface& p, const std::string& d) {
        sink.page = p;
        sink.document = d;
        ++sink.pages;
    });
}

uint32_t rgbAt(const kvui::Surface& s, double fx, double fy)
{
    return s.at(static_cast<int>(fx * s.width), static_cast<int>(fy * s.height)) & 0xFFFFFFu;
}

TEST_F(Job, ABandLostBeforeThePlaybackGivesThePageDeviceNoPage)
{
    ASSERT_EQ(planWindow(), 1);
    brPrintSettings()->brBandKind = 0;
    printServices().progressStep = [this](int32_t position) {
        if (position == 2) std::filesystem::remove(lastPrintJob().folder + "/tmp1.bmp");
        return 0;
    };
    Sink sink;
    kvui::HDC dc = pageDevice(sink, 150);
    const double area[4] = {-1000, -707, 1000, 707};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, dc, area), 1);
    EXPECT_EQ(lastPrintJob().status, 9);
    EXPECT_EQ(sink.pages, 0);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(folders(), 0);
    kvui::DeleteDC(dc);
}

TEST_F(Job, EveryMethodPutsTheSceneAtItsPlaceOnThePageDevice)
{
    ASSERT_EQ(planWindow(), 1);
    scene = {{-900, 400, -500, 700, 1, 0, 0}, {400, -700, 900, -400, 0, 0, 1}};
    const double area[4] = {-1000, -707, 1000, 707};
    for (int32_t method : {0, 1, 3}) {
        brPrintSettings()->brPrintMethod = method;
        brPrintSettings()->brBandKind = 0;
        Sink sink;
        kvui::HDC dc = pageDevice(sink);
        ASSERT_NE(dc, nullptr);
        brPrintScale = 0.21;
        EXPECT_EQ(brpout(1, dc, area), 0) << method;
        ASSERT_EQ(sink.pages, 1) << method;
        EXPECT_EQ(sink.page.width, 1190);
        EXPECT_EQ(sink.page.height, 841);
        // (x, y) of the page from the top left, as fractions of its sides.
        auto f = [&](double vx, double vy) {
            return std::pair<double, double>{(vx - area[0]) / (area[2] - area[0]),
                                             (area[3] - vy) / (area[3] - area[1])};
        };
        auto [rx, ry] = f(-700, 550);
        auto [bx, by] = f(650, -550);
        auto [wx, wy] = f(0, 0);
        EXPECT_EQ(rgbAt(sink.page, rx, ry), 0xFF0000u) << method;
        EXPECT_EQ(rgbAt(sink.page, bx, by), 0x0000FFu) << method;
        EXPECT_EQ(rgbAt(sink.page, wx, wy), 0xFFFFFFu) << method;
        kvui::DeleteDC(dc);
    }
    EXPECT_EQ(folders(), 0);
}

// The colour marks of the background (second colours) are taken again each
// time colour 0 changes: white for the job, its own colour after it.
TEST_F(Job, TheBackgroundMarksFollowColourZeroIntoTheJobAndBack)
{
    ASSERT_EQ(planWindow(), 1);
    static std::vector<std::pair<int32_t, int32_t>> marks;  // (mark, blue of colour 0)
    marks.clear();
    MaterialsApi m = kv::materials::api();
    m.bcPaletteMarks = [](int32_t mark) { marks.push_back({mark, gColours[0][2]}); };
    kv::lateTable<MaterialsApi>().install(&m);
    brPrintSettings()->brPdfDpi = 36;
    brPrintSettings()->brWhitePaper = 1;
    brSetPdfPath(dir.file("marks.pdf").c_str());
    const double area[4] = {-1000, -707, 1000, 707};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, nullptr, area), 0);
    EXPECT_EQ(marks, (std::vector<std::pair<int32_t, int32_t>>{{1, 255}, {0, 255}, {1, 64}, {0, 64}}));
    // Paper of the background's own colour: colour 0 stays, no marks.
    marks.clear();
    brPrintSettings()->brWhitePaper = 0;
    EXPECT_EQ(brpout(1, nullptr, area), 0);
    EXPECT_TRUE(marks.empty());
}

// Without a free window slot the user has the slot search's message; the
// job then ends as after success, with no message of its own, and puts
// everything back.
TEST_F(Job, NoFreeWindowSlotEndsTheJobAsAfterSuccessWithoutItsOwnMessage)
{
    ASSERT_EQ(planWindow(), 1);
    static std::vector<int32_t> shown;
    shown.clear();
    azmSetErrorSink([](const char*, int32_t number, int32_t) { shown.push_back(number); });
    static ViewServices full;
    full = awViewServices();
    full.windowReserved = [](int32_t) { return int32_t{1}; };
    awSetViewServices(&full);
    brPrintSettings()->brPdfDpi = 36;
    brPrintSettings()->brWhitePaper = 1;
    const std::string pdf = dir.file("none.pdf");
    brSetPdfPath(pdf.c_str());
    const double area[4] = {-1000, -707, 1000, 707};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, nullptr, area), 0);
    EXPECT_EQ(shown, (std::vector<int32_t>{10034}));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(gColours[0][2], 64);
    EXPECT_EQ(brOutputMode, 0);
    EXPECT_EQ(folders(), 0);
    // Printing through a page device the same: the command has nothing to report.
    shown.clear();
    EXPECT_EQ(kv::output::brPrintWindow(1, std::array<int32_t, 4>{50, 50, 300, 300}.data(), "lp"), 0);
    EXPECT_EQ(shown, (std::vector<int32_t>{10034}));
    EXPECT_TRUE(messages.empty());
    azmSetErrorSink(nullptr);
}

TEST_F(Job, CompactBandsArePrintedAsTheScene)
{
    ASSERT_EQ(planWindow(), 1);
    scene = {{-900, 400, -500, 700, 1, 0, 0}, {400, -700, 900, -400, 0, 0, 1}};
    const double area[4] = {-1000, -707, 1000, 707};
    for (const auto& [bandKind, extension] : {std::pair{2, ".cpc"}, {3, ".acp"}}) {
        brPrintSettings()->brPrintMethod = 0;
        brPrintSettings()->brBandKind = bandKind;
        bool seen = false;
        printServices().progressStep = [&, ext = std::string(extension)](int32_t position) {
            if (position > 0) seen = seen || std::filesystem::exists(lastPrintJob().folder + "/tmp0" + ext);
            return 0;
        };
        Sink sink;
        kvui::HDC dc = pageDevice(sink);
        brPrintScale = 0.21;
        EXPECT_EQ(brpout(1, dc, area), 0) << bandKind;
        EXPECT_TRUE(seen) << bandKind;
        ASSERT_EQ(sink.pages, 1) << bandKind;
        auto f = [&](double vx, double vy) {
            return std::pair<double, double>{(vx - area[0]) / (area[2] - area[0]),
                                             (area[3] - vy) / (area[3] - area[1])};
        };
        auto [rx, ry] = f(-700, 550);
        auto [bx, by] = f(650, -550);
        EXPECT_EQ(rgbAt(sink.page, rx, ry), 0xFF0000u) << bandKind;
        EXPECT_EQ(rgbAt(sink.page, bx, by), 0x0000FFu) << bandKind;
        kvui::DeleteDC(dc);
    }
    EXPECT_EQ(folders(), 0);
}

TEST_F(Job, APickedSquareIsPrintedSquareAtThePrintScale)
{
    ASSERT_EQ(planWindow(), 1);
    // 300 x 300 pixels about the window's centre: 3000 units fitted to the
    // page's 297 mm; the box of 1000 units is 99 mm both ways.
    scene = {{-500, -500, 500, 500, 0, 0, 0}};
    Sink sink;
    kvui::HDC dc = pageDevice(sink, 72);
    const int32_t rect[4] = {50, 50, 300, 300};
    EXPECT_EQ(brPrintArea(1, dc, rect), 0);
    EXPECT_NEAR(brPrintScale, 297.0 / 3000, 1e-9);
    ASSERT_EQ(sink.pages, 1);
    int left = sink.page.width, right = -1, top = sink.page.height, bottom = -1;
    for (int y = 0; y < sink.page.height; ++y)
        for (int x = 0; x < sink.page.width; ++x)
            if ((sink.page.at(x, y) & 0xFFFFFFu) == 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    const double side = 99.0 / 25.4 * 72;  // 280.6 pixels
    EXPECT_NEAR(right - left + 1, side, 2);
    EXPECT_NEAR(bottom - top + 1, side, 2);
    // In the middle of the page.
    EXPECT_NEAR((left + right) / 2.0, sink.page.width / 2.0, 2);
    EXPECT_NEAR((top + bottom) / 2.0, sink.page.height / 2.0, 2);
    kvui::DeleteDC(dc);
}

TEST_F(Job, ALineOnTheEdgeBetweenTwoRowsOfTilesIsPrintedOnce)
{
    ASSERT_EQ(planWindow(), 1);
    // 300 dpi: 4 rows of 877 pixels for 876.75 of the page, rows 2 and 3
    // meeting at y = 0 of an area narrower than the page.
    scene = {{-900, 0, 900, 0, 0, 0, 0}};
    Sink sink;
    kvui::HDC dc = pageDevice(sink, 300);
    const double area[4] = {-1000, -744.4, 1000, 744.4};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, dc, area), 0);
    ASSERT_EQ(lastPrintJob().rows, 4);
    ASSERT_EQ(sink.pages, 1);
    for (const double fx : {0.1, 0.3, 0.7, 0.9}) {
        const int x = static_cast<int>(fx * sink.page.width);
        int dark = 0;
        for (int y = 0; y < sink.page.height; ++y) dark += (sink.page.at(x, y) & 0xFFFFFFu) == 0 ? 1 : 0;
        EXPECT_EQ(dark, 1) << "column " << x;
    }
    kvui::DeleteDC(dc);
}

TEST_F(Job, TheDocumentIsNamedByTheSettingsFileOrTheSheetShown)
{
    ASSERT_EQ(planWindow(), 1);
    static ViewServices named;
    named = awViewServices();
    named.sheetName = [](int32_t sheet, char* name, int32_t capacity) -> int32_t {
        const std::string text = sheet == 5 ? "PLAN-A" : "";
        std::strncpy(name, text.c_str(), static_cast<size_t>(capacity));
        return static_cast<int32_t>(text.size());
    };
    awSetViewServices(&named);
    const double area[4] = {-1000, -707, 1000, 707};
    for (const auto& [sheet, document] : {std::pair{0, "OFFICE"}, std::pair{5, "PLAN-A"}}) {
        kv::view::table().sheetNo[0] = sheet;
        Sink sink;
        kvui::HDC dc = pageDevice(sink);
        brPrintScale = 0.21;
        EXPECT_EQ(brpout(1, dc, area), 0);
        EXPECT_EQ(sink.document, document);
        kvui::DeleteDC(dc);
    }
    kv::view::table().sheetNo[0] = 0;
}

TEST_F(Job, ADocumentThatWillNotStartFailsEveryDeviceMethodWithSt5)
{
    ASSERT_EQ(planWindow(), 1);
    const double area[4] = {-1000, -707, 1000, 707};
    for (int32_t method : {0, 1, 2, 3}) {
        brPrintSettings()->brPrintMethod = method;
        brPrintSettings()->brBandKind = 0;
        Sink sink;
        kvui::HDC dc = pageDevice(sink);
        kvui::DOCINFOA other;
        other.lpszDocName = "another job";
        ASSERT_GT(kvui::StartDocA(dc, &other), 0);  // the device is taken
        messages.clear();
        debugLines.clear();
        brPrintScale = 0.21;
        EXPECT_EQ(brpout(1, dc, area), 1) << method;
        EXPECT_EQ(lastPrintJob().status, 5) << method;
        ASSERT_EQ(messages.size(), 1u) << method;
        EXPECT_EQ(messages[0], "印刷エラー(StartDoc)。印刷に失敗しました。st = 5");
        EXPECT_EQ(debugLines, (std::vector<std::string>{"DOC NAME = OFFICE", "Error = 0", "pst = 5", "pLastErr = 0"}));
        EXPECT_EQ(sink.pages, 0);
        EXPECT_EQ(folders(), 0);
        kvui::AbortDoc(dc);
        kvui::DeleteDC(dc);
    }
}

TEST_F(Job, MethodThreeCutsALandscapePageInTwoBands)
{
    ASSERT_EQ(planWindow(), 1);
    brPrintSettings()->brPrintMethod = 3;
    brPrintSettings()->brTileLayout = 1;
    Sink sink;
    kvui::HDC dc = pageDevice(sink);
    const double area[4] = {-1000, -707, 1000, 707};
    brPrintScale = 0.21;
    EXPECT_EQ(brpout(1, dc, area), 0);
    EXPECT_EQ(lastPrintJob().columns, 2);
    EXPECT_EQ(lastPrintJob().rows, 1);
    kvui::DeleteDC(dc);
}

// A print command that records its arguments, keeps the file it is given
// and ends with the code.
std::string fakeLp(const kvtest::TempDir& dir, int code)
{
    const std::string path = dir.file("lp" + std::to_string(code));
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir.file("args")
                        << "\nfor last; do :; done\ncp \"$last\" " << dir.file("given.pdf") << "\nexit " << code
                        << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

std::string text(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(Job, APrintedPageGoesToThePrintCommandAsAnA3PdfFromAFolderOfItsOwn)
{
    ASSERT_EQ(planWindow(), 1);
    scene = {{-900, 400, -500, 700, 1, 0, 0}, {400, -700, 900, -400, 0, 0, 1}};
    brPrintSettings()->brPdfDpi = 72;
    struct Case {
        int code;  // the command's exit code; -1 no such program
        int32_t result;
        const char* message;
    } cases[] = {
        {0, 0, nullptr},
        {1, 1, "印刷でエラー。印刷に失敗しました。st = 9\n(LastError:1)"},
        {-1, 1, "印刷エラー(StartDoc)。印刷に失敗しました。st = 5\n"},
    };
    for (const Case& c : cases) {
        const std::string program = c.code < 0 ? dir.file("no-such-lp") : fakeLp(dir, c.code);
        b1SetConfigValue("PRINTCOMMAND", 12, program.c_str(), static_cast<int32_t>(program.size()));
        messages.clear();
        std::filesystem::remove(dir.file("args"));
        kvui::Surface seen;
        kv::output::printCommandHooks().pageSeen = [&seen](const kvui::Surface& p) { seen = p; };
        const int32_t rect[4] = {0, 0, 400, 283};
        EXPECT_EQ(kv::output::brPrintWindow(1, rect, "lab"), c.result) << c.code;
        EXPECT_EQ(seen.width, 1190);
        EXPECT_EQ(seen.height, 841);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u) << c.code;
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty()) << messages[0];
        }
        EXPECT_EQ(folders(), 0) << c.code;
        if (c.code < 0) continue;
        std::string args = text(dir.file("args"));
        const std::string head = "-d\nlab\n-t\nOFFICE\n-o\nmedia=iso_a3_297x420mm\n-o\nfit-to-page\n";
        ASSERT_EQ(args.rfind(head, 0), 0u) << args;
        const std::string file = args.substr(head.size(), args.size() - head.size() - 1);
        EXPECT_EQ(file.rfind(dir.path().string() + "/KLVPRT", 0), 0u) << file;
        EXPECT_FALSE(std::filesystem::exists(file));  // its folder went with the job
    }

    // The page handed on is the page a PDF job writes, within JPEG's error.
    if (!haveTool("pdftoppm") || !haveTool("qpdf")) GTEST_SKIP() << "no poppler-utils or qpdf";
    b1SetConfigValue("PRINTCOMMAND", 12, fakeLp(dir, 0).c_str(), static_cast<int32_t>(fakeLp(dir, 0).size()));
    kvui::Surface printed;
    kv::output::printCommandHooks().pageSeen = [&printed](const kvui::Surface& p) { printed = p; };
    const int32_t rect[4] = {0, 0, 400, 283};
    ASSERT_EQ(kv::output::brPrintWindow(1, rect, ""), 0);
    EXPECT_EQ(std::system(("qpdf --check " + dir.file("given.pdf") + " >/dev/null").c_str()), 0);
    brSetPdfPath(dir.file("same.pdf").c_str());
    ASSERT_EQ(brPrintArea(1, nullptr, rect), 0);
    ASSERT_EQ(std::system(("pdftoppm -r 72 -singlefile " + dir.file("same.pdf") + " " + dir.file("same")).c_str()), 0);
    std::ifstream ppm(dir.file("same.ppm"), std::ios::binary);
    std::string magic;
    int pw = 0, ph = 0, max = 0;
    ppm >> magic >> pw >> ph >> max;
    ppm.get();
    ASSERT_EQ(pw, printed.width);
    ASSERT_EQ(ph, printed.height);
    std::vector<unsigned char> px(static_cast<size_t>(pw) * ph * 3);
    ppm.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    int off = 0;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const uint32_t v = printed.at(x, y);
            const unsigned char* p = &px[(static_cast<size_t>(y) * pw + x) * 3];
            const int d = std::max({std::abs(int((v >> 16) & 255) - p[0]), std::abs(int((v >> 8) & 255) - p[1]),
                                    std::abs(int(v & 255) - p[2])});
            off += d > 16 ? 1 : 0;
        }
    // Only the boxes' edges may differ by more (JPEG at quality 100 and a
    // rescaled raster).
    EXPECT_LT(off, pw * ph / 200) << off;
}

TEST_F(Job, AShortTransferIsRetriedThenPromptedAndACancelStopsIt)
{
    struct Case {
        std::vector<int32_t> lines;  // what each transfer returns
        std::vector<bool> answers;   // retry at each prompt
        bool done;
        int32_t slept, prompts;
    } cases[] = {
        {{100}, {}, true, 0, 0},
        {{10, 100}, {}, true, 5000, 0},
        {{10, 10, 10, 100}, {true}, true, 3 * 5000, 1},
        {{10, 10, 10}, {false}, false, 2 * 5000, 1},
        {{10, 10, 10, 20, 30, 40}, {true, false}, false, 5 * 5000, 2},
    };
    for (const Case& c : cases) {
        slept = 0;
        size_t call = 0, prompt = 0;
        std::vector<std::string> texts;
        printJobHooks().retry = [&](const std::string& text) {
            texts.push_back(text);
            return prompt < c.answers.size() && c.answers[prompt++];
        };
        const bool done =
            kv::output::transferWithRetry([&] { return call < c.lines.size() ? c.lines[call++] : 0; }, 100, 7, 8);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(slept, c.slept);
        EXPECT_EQ(static_cast<int32_t>(texts.size()), c.prompts);
        if (!texts.empty()) {
            EXPECT_EQ(texts[0], "印刷ビジー中 sx = 7, sy = 8, dy2 = 100, linecnt = 10： 再試行(15秒後) or キャンセル");
        }
    }
}

}  // namespace printjob_test
