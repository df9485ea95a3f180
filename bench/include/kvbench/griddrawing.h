// The segment grid (kvtest/segmentgrid.h) as a drawing of the program: the
// start-up bindings, a headless main frame, a new drawing whose current
// cell holds the grid's segments, and its plan (window 1) and axonometric
// (window 2) view windows opened by the view core, both fitted to the grid.
// Programs using this link klvservices and kvtest and define
// KV_KIND_TABLES_SHIPPED and KV_CMDLANG_STORE.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdlang/outside.h"
#include "cmdlang/programs.h"
#include "cmdlang/varstore.h"
#include "db/kindtables.h"
#include "edit/notice.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvtest/segmentgrid.h"
#include "kvui/gdi_window.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "layers/lists.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "view/clones.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/hooks.h"
#include "view/table.h"
#include "window/frames.h"

namespace kvbench {

class GridDrawing {
public:
    static constexpr int32_t kPlan = 1, kAxonometric = 2;

    // The drawing holding the grid of n segments; the windows stay from one
    // size to the next, the figures of the last size are deleted first.
    static GridDrawing& of(int32_t n)
    {
        static GridDrawing d;
        if (!d.started_) d.start();
        if (d.ready_ && d.n_ != n) d.refill(n);
        return d;
    }

    bool ready() const { return ready_; }
    int32_t size() const { return n_; }
    // The process's scratch folder, removed at the end.
    const std::string& folder() const { return root_; }
    const kvtest::SegmentGrid& grid() const { return grid_; }
    // The figures in filing order (the grid's order).
    const std::vector<int32_t>& figures() const { return figures_; }
    std::vector<int32_t>& figures() { return figures_; }

    // Files the grid's segments one by one in the current cell; false when
    // one is refused.
    bool fileAll()
    {
        figures_.clear();
        for (const kvtest::GridSegment& s : grid_.segments) {
            int32_t figure = 0;
            if (fileSegment(s, &figure) != 0) return false;
            figures_.push_back(figure);
        }
        return true;
    }

    // Files one segment in the current cell: b0AddCurCellFigure's status.
    static int32_t fileSegment(const kvtest::GridSegment& s, int32_t* figure)
    {
        double stream[7];
        const int32_t header[2] = {5, 6};
        std::memcpy(&stream[0], header, 8);
        std::memcpy(&stream[1], s.a.data(), 3 * sizeof(double));
        std::memcpy(&stream[4], s.b.data(), 3 * sizeof(double));
        return b0AddCurCellFigure(stream, 7, figure);
    }

    // Files segment i again after its figure was deleted, as figure i.
    bool fileAgain(size_t i) { return i < figures_.size() && fileSegment(grid_.segments[i], &figures_[i]) == 0; }

    // Deletes every figure filed by fileAll (with its notices).
    void deleteAll()
    {
        if (!figures_.empty()) B0CEE2(figures_.data(), static_cast<int32_t>(figures_.size()));
        figures_.clear();
    }

    // What the user sees of every view window, as the window system takes
    // it when it paints: the swaps the view keeps back are made now.
    static void look()
    {
        for (int32_t w = 1; w <= kv::view::kWindows; ++w)
            if (kvui::Hwnd canvas = kv::view::table().canvasWnd[static_cast<size_t>(w - 1)])
                kvui::windowSurface(canvas);
    }

    // Both windows fitted to what they show.
    void fit()
    {
        awFitView(kPlan);
        awFitView(kAxonometric);
        awCurWin = kPlan;
    }

    ~GridDrawing()
    {
        std::error_code e;
        if (!root_.empty()) std::filesystem::remove_all(root_, e);
    }

private:
    GridDrawing() = default;

    void start()
    {
        started_ = true;
        // One folder per process: two benches run at once wrote one drawing.
        root_ = std::filesystem::temp_directory_path().string() + "/kv_grid_drawing_bench." +
                std::to_string(static_cast<long>(getpid()));
        const std::string& root = root_;
        std::filesystem::create_directories(root + "/TMP");
        std::filesystem::create_directories(root + "/docs");
        // The program's debug file goes to the working folder: the bench's
        // own, not the folder it was started from.
        std::error_code e;
        std::filesystem::current_path(root, e);
        m_adinit();
        klvstart::start();
        const std::string temp = root + "/TMP/", docs = root + "/docs/";
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0 || acLoadProgramStore(KV_CMDLANG_STORE, -1) != 0) return;
        // The platform version the main window's frames set, as in the
        // program: it picks the double-buffered formats the program draws in.
        int32_t descriptor = 0;
        void* version = nullptr;
        if (acDefineVariable("WWWVER", 6, 1, &descriptor) != 0 || acVariableAddress("WWWVER", &version) != 0 ||
            !version)
            return;
        *static_cast<int32_t*>(version) = 61;
        kvui::Hwnd main = nullptr;
        if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) return;
        myCreateFrame(&main, 0, 0, 1400, 900, -1, 1, 1, 1, 1, 0, 0);
        if (!main) return;
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        // The frames are MDI children of the main frame with a GL canvas; the
        // screen toolkit's sub-windows of the shell are not set up here.
        kv::view::FrameHooks frames = kv::view::windowLayerFrames();
        frames.openFrame = [](int32_t, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame,
                              kvui::Hwnd* canvas) -> int32_t {
            *frame = *canvas = nullptr;
            // As the toolkit makes them: a clone's frame (a print job's, an
            // image's) is a plain window of its own that is never shown.
            const bool offscreen = awGetOffscreenOutput() != 0;
            myCreateFrame(frame, x, y, width, height, offscreen ? kKindTable : kKindMdi, 1, 1, 1, 1, 0, 0);
            if (!*frame) return 1;
            if (!offscreen) kvui::showWindow(*frame, kvui::SW_SHOWNORMAL);
            mySetCanvasNoBackBuffer(1);
            myCreateCanvas(*frame, canvas, 0, 0, width, height, 3, 0, 0);
            if (!*canvas) return 1;
            kvui::showWindow(*canvas, kvui::SW_SHOWNORMAL);
            return 0;
        };
        // The layer's closeFrame stays: a frame left open keeps its surfaces
        // and its GL buffers (a print job's clone, megabytes a job).
        kv::view::setFrameHooks(&frames);
        if (b1NewDrawing() != 0) return;
        const int32_t plan[4] = {0, 600, 800, 0}, axo[4] = {0, 600, 800, 0};
        if (awCreateWinDefault(kPlan, 1, plan, 100) != 0 || awCreateWinDefault(kAxonometric, 6, axo, 100) != 0) return;
        ready_ = true;
    }

    void refill(int32_t n)
    {
        deleteAll();
        n_ = n;
        grid_ = kvtest::segmentGrid(n);
        ready_ = fileAll();
        fit();
    }

    std::string root_;
    bool started_ = false, ready_ = false;
    int32_t n_ = 0;
    kvtest::SegmentGrid grid_;
    std::vector<int32_t> figures_;
};

}  // namespace kvbench
