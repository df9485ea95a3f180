// The PDF job of a plan window of 1,000 small faces at A3 landscape and 300
// dpi (twelve tiles rendered offscreen, read back, coded as JPEG bands and
// written into one PDF) beside the same twelve tiles' aoPrintDraw calls
// alone on the same job windows: the difference is the job's own cost
// (clones, read-back, band files, the PDF).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "output/printjob.h"
#include "output/printprep.h"
#include "output/printsettings.h"
#include "shell/config.h"
#include "view/clones.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/services.h"
#include "view/table.h"
#include "view/winslots.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/tables.h"

namespace {

constexpr int32_t kFaces = 1000;
constexpr int32_t kFirstKey = 1000;
kvui::Hwnd gMain = nullptr;
std::vector<int32_t> gWords;
kv::output::PrintStore gStore;

void face(int32_t key)
{
    const int32_t i = key - kFirstKey;
    const double x = (i % 40) * 50.0 - 1000, y = (i / 40) * 50.0 - 600;
    glBegin(GL_TRIANGLES);
    glVertex3d(x, y, 0);
    glVertex3d(x + 40, y, 0);
    glVertex3d(x, y + 40, 0);
    glEnd();
}

// Window 1 of a fresh headless main frame, its print store of the faces.
bool start(const std::string& temporary)
{
    kvui::headless::reset();
    kvui::gl::testing::reset();
    myResetTables();
    myResetEventState();
    myResetMainRefs();
    m_adinit();
    ajwResetPixelFormats();
    ajwResetGlState();
    kv::view::resetAll();
    gMain = nullptr;
    if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) == 1)
        myCreateFrame(&gMain, 0, 0, 1920, 1080, -1, 1, 1, 1, 1, 0, 0);
    mySetScreenPixels(1920, 1080);
    mySetScreenSizeMm(480, 270);
    static ViewServices s{};
    s = awViewServices();
    s.mainFrame = [] { return gMain; };
    s.drawingOpen = [] { return int32_t{1}; };
    s.offscreenSetup = awGetOffscreenOutput;
    awSetViewServices(&s);
    const int32_t rect[4] = {10, 10 + 500 + 18, 10 + 800, 10};
    if (awCreateWinDefault(1, 1, rect, 100) != 0) return false;
    kv::view::table().viewOptions[0][0] = 1;
    b1SetConfigValue("TEMPORARY", 9, temporary.c_str(), static_cast<int32_t>(temporary.size()));

    // The faces as the box buffer lays a window's elements out: an entry and
    // one 11-word record each.
    gWords.assign(static_cast<size_t>(kFaces) * (5 + 11), 0);
    const int32_t recStart = kFaces * 5 + 1;
    for (int32_t i = 0; i < kFaces; ++i) {
        const float depth = static_cast<float>(kFaces - i);
        int32_t d = 0;
        std::memcpy(&d, &depth, sizeof d);
        int32_t* e = &gWords[static_cast<size_t>(i) * 5];
        const int32_t p = recStart + i * 11;
        e[0] = kFirstKey + i, e[1] = p, e[2] = 2, e[3] = d, e[4] = 11;
        int32_t* r = &gWords[static_cast<size_t>(p) - 1];
        r[0] = kFirstKey + i, r[6] = d;
    }
    gStore = {gWords.data(), 1, kFaces * 5, recStart, recStart + kFaces * 11};
    auto& sv = kv::output::printServices();
    sv.buildStore = [](int32_t, int32_t, int32_t) { return 0; };
    sv.store = [] { return gStore; };
    sv.wire = [](int32_t, const int32_t* record) {
        face(record[0]);
        return 0;
    };
    sv.progressBegin = [](const char*, int32_t) { return 0; };
    sv.progressStep = [](int32_t) { return 0; };
    sv.progressEnd = [] {};
    return true;
}

void finish()
{
    kv::output::resetPrintServices();
    kv::view::resetAll();
}

const double kArea[4] = {-1050, -742, 1050, 742};

void BM_PdfJobA3At300Dpi(benchmark::State& state)
{
    const std::string dir = (std::filesystem::temp_directory_path() / "kvbench-printjob").string();
    std::filesystem::create_directories(dir);
    if (!start(dir + "/")) {
        state.SkipWithError("no window");
        return;
    }
    brReloadPrintSettings();
    brSetPdfPath((dir + "/bench.pdf").c_str());
    for (auto _ : state) {
        brPrintScale = 420.0 / 2100;
        if (brpout(1, nullptr, kArea) != 0) {
            state.SkipWithError("the job failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 12);
    brSetPdfPath("");
    finish();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PdfJobA3At300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

// The job's windows made as the job makes them, the lists prepared once,
// then twelve tiles drawn (the job's rendering alone).
void BM_TwelveTileDrawsAlone(benchmark::State& state)
{
    const std::string dir = (std::filesystem::temp_directory_path() / "kvbench-printjob").string();
    if (!start(dir + "/")) {
        state.SkipWithError("no window");
        return;
    }
    int32_t clone = 0, gl = 0;
    if (awgwid2(&clone) != 0 || awCloneSheetForPrint(1, clone, 1754, 977) != 0 || awgwid2(&gl) != 0 ||
        awLinkOffscreenWin(1, gl, clone, 1754, 977) != 0) {
        state.SkipWithError("no job windows");
        finish();
        return;
    }
    kv::output::PrintJob job;
    job.method = 0;
    job.glWindow = gl;
    job.cloneWindow = clone;
    {
        kv::output::PrintJobValues values(job);
        aoPrintPrepare(1, clone);
        for (auto _ : state) {
            for (int tile = 0; tile < 12; ++tile) aoPrintDraw(1, clone);
            glFinish();
        }
    }
    state.SetItemsProcessed(state.iterations() * 12);
    awReleaseClone(gl);
    awCloneWinForPrint(1, clone);
    finish();
}
BENCHMARK(BM_TwelveTileDrawsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
