// Test helper: view windows of the view core on the headless window system.
// ViewWindows opens the main frame; open() adds an MDI child with a GL
// canvas and its own context (as klv --gl-canvas-test does) and registers it
// in the view window table as a window or sheet sub-view of a kind, function
// and size; fake() registers a slot without any window behind it, for tests
// that never draw. Tests using this link kvview.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kvtest/fresh.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/table.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glservices.h"
#include "window/glstate.h"
#include "window/tables.h"

namespace kvtest {

class ViewWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::resetAll();
        m_adinit();
        ajwSetGlServices(nullptr);
        awSetViewServices(nullptr);
        // Without the toolkit's sub-windows, view windows open on the window
        // layer's own frames.
        kv::view::setFrameHooks(&kv::view::windowLayerFrames());
        azerr = 0;
    }
    void TearDown() override
    {
        kvui::wglMakeCurrent(nullptr, nullptr);
        for (kvui::HGLRC c : contexts_) ajwDeleteContext(c);
        for (auto [w, dc] : dcs_) kvui::ReleaseDC(w, dc);
        contexts_.clear();
        dcs_.clear();
        kvtest::resetAll();
        awSetViewServices(nullptr);
    }

    // The main frame, made on first need.
    kvui::Hwnd mainFrame()
    {
        if (main_) return main_;
        if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) return nullptr;
        myCreateFrame(&main_, 0, 0, 900, 700, -1, 1, 1, 1, 1, 0, 0);
        if (main_) kvui::showWindow(main_, kvui::SW_SHOWNORMAL);
        return main_;
    }

    // Window n: a top-level window in an MDI child of its own with a GL canvas
    // of width x height, or (parent > 0) a sheet sub-view drawn on the
    // parent's canvas with a context of its own. 0 when it cannot be made.
    // The canvas takes the second chooser's format (single-buffered), or with
    // doubleBuffered the first chooser's, as the program's newer frames do.
    int32_t open(int32_t n, int32_t kind, int32_t func, int32_t width, int32_t height, int32_t parent = 0,
                 bool doubleBuffered = false)
    {
        ViewWinDesc desc = descOf(kind, func, width, height, parent);
        if (parent > 0) {
            kvui::HDC dc = kv::view::table().awWinDC[parent - 1];
            if (!dc) return 0;
            ajwCreateContext(dc, &desc.context);
            if (!desc.context) return 0;
            contexts_.push_back(desc.context);
            return awRegisterWin(n, &desc) == 0 ? n : 0;
        }
        if (!mainFrame()) return 0;
        kvui::Hwnd child = nullptr;
        myCreateFrame(&child, 10, 10, width + 40, height + 60, kKindMdi, 1, 1, 1, 1, 0, 0);
        if (!child) return 0;
        kvui::showWindow(child, kvui::SW_SHOWNORMAL);
        int32_t noBackBuffer = 0;
        myGetCanvasNoBackBuffer(&noBackBuffer);
        mySetCanvasNoBackBuffer(1);  // GL presents into the canvas itself
        kvui::Hwnd canvas = nullptr;
        myCreateCanvas(child, &canvas, 0, 0, width, height, 1, 0, 0);
        mySetCanvasNoBackBuffer(noBackBuffer);
        if (!canvas) return 0;
        kvui::showWindow(canvas, kvui::SW_SHOWNORMAL);
        kvui::HDC dc = kvui::GetDC(canvas);
        dcs_.push_back({canvas, dc});
        if (!dc || (doubleBuffered ? ajwsin(dc) : ajwPixelFormatNew(dc)) != 0) return 0;
        ajwCreateContext(dc, &desc.context);
        if (!desc.context) return 0;
        contexts_.push_back(desc.context);
        desc.frame = child;
        desc.canvas = canvas;
        desc.dc = dc;
        return awRegisterWin(n, &desc) == 0 ? n : 0;
    }

    // Slot n registered with a non-null frame handle that no window is behind.
    int32_t fake(int32_t n, int32_t kind, int32_t func, int32_t width = 200, int32_t height = 100, int32_t parent = 0,
                 int32_t slot = 1)
    {
        ViewWinDesc desc = descOf(kind, func, width, height, parent);
        desc.drawingSlot = slot;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        return awRegisterWin(n, &desc) == 0 ? n : 0;
    }

    static ViewWinDesc descOf(int32_t kind, int32_t func, int32_t width, int32_t height, int32_t parent)
    {
        ViewWinDesc desc;
        desc.kind = kind;
        desc.func = func;
        desc.width = width;
        desc.height = height;
        desc.parentWin = parent;
        return desc;
    }

    // The DC of a plain popup without a pixel format (GDI output, refused bindings).
    kvui::HDC plainDc(int width = 40, int height = 40)
    {
        kvui::WndClass c;
        c.className = "ViewPlainWindow";
        c.wndProc = kvui::defWindowProc;
        kvui::registerClass(c);
        kvui::Hwnd w = kvui::createWindowEx(0, "ViewPlainWindow", "", kvui::WS_POPUP | kvui::WS_VISIBLE, 0, 0, width,
                                            height, nullptr, 0, 0, nullptr);
        kvui::HDC dc = kvui::GetDC(w);
        dcs_.push_back({w, dc});
        return dc;
    }

    // The canvas picture of window n (top-left origin), after a present.
    kvui::Surface picture(int32_t n)
    {
        kvui::Hwnd canvas = kv::view::table().canvasWnd[n - 1];
        kvui::Rect c;
        kvui::getClientRect(canvas, &c);
        kvui::Surface out(c.width(), c.height());
        const kvui::Point o = kvui::clientOrigin(canvas);
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                out.set(x, y, kvui::windowSurface(canvas)->at(o.x + x, o.y + y) & 0xFFFFFF);
        return out;
    }

    kvui::Hwnd main_ = nullptr;
    std::vector<kvui::HGLRC> contexts_;
    std::vector<std::pair<kvui::Hwnd, kvui::HDC>> dcs_;
};

}  // namespace kvtest
