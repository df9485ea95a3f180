// The set-up the render tests of klv share: the tables bound as at start-up
// (services and shell; a test binds its own step on top), the renderer
// started, the view, key-set and drawing-file state reset, the temporary and
// drawing folders in a folder of the test's own, and the GL recorder knowing
// lists 1 to 1000. Closes a drawing left open and resets again at the end.
// PickWindows adds the element pick as the display binds it for the point
// input, with the box cache cleared and the snap buffer made.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "displaypicks.h"
#include "edit/edithooks.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "input/driver.h"
#include "input/services.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "services.h"
#include "input/start.h"
#include "view/hooks.h"
#include "view/start.h"
#include "graphics/annotation.h"
#include "shell/start.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "view/boxcache.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"

namespace klvrender {

// Two int32 in one stream word, as element heads carry them.
inline double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, sizeof w);
    return w;
}

// Figure f drawn in window 1 as an element of its own: a record owning it,
// entered in the window's index and drawn. The GL calls of the names given,
// as recorded while it drew; empty when a step failed (a failure is noted).
inline std::vector<std::string> drawAsElement(int32_t figure, std::initializer_list<std::string_view> names = {})
{
    int32_t parent = 0, element = 0;
    if (m_a4cd(&parent) != 0 || m_a4cd(&element) != 0) return ADD_FAILURE() << "no records", std::vector<std::string>{};
    aoOwnSetsForAll(1);
    int32_t entry[5] = {parent, 0, 3, 0, 0};
    const int32_t entered = shellServices().alect3(1, entry, 1);
    aoOwnSetsForAll(0);
    int32_t found = 0;
    aoIdxLookup(1, parent, entry, &found);
    if (entered != 0 || found != 1) return ADD_FAILURE() << "not entered in window 1", std::vector<std::string>{};
    kvtest::GlRecording rec;
    if (shellServices().aoDrawList(entry, 1, 0) != 0) return ADD_FAILURE() << "not drawn", std::vector<std::string>{};
    // The shell hands elements with their figures: the figure is the
    // display key, the element its owner.
    shellServices().aodpkd(&element, &figure, 1);
    return rec->texts(names);
}

class DrawingWindows : public kvtest::ViewWindows {
protected:
    kvtest::TempDir dir;

    // What a fixture needs after the whole start-up (the data it loads).
    virtual void bindSteps() {}

    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        klvstart::start();
        // The program's frames, the toolkit's sub-windows, over the fixture's.
        kv::view::setFrameHooks(nullptr);
        bindSteps();
        ajStartRenderer();
        kv::view::resetAll();
        kvview::keySetResetAll();
        b1ResetDrawingFiles();
        const std::string temp = dir.file("TMP") + "/", docs = dir.file("docs") + "/";
        std::filesystem::create_directory(dir.file("TMP"));
        std::filesystem::create_directory(dir.file("docs"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
        kvtest::GlRecorder::get().knowLists(1, 1000);
    }
    void TearDown() override
    {
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        b1ResetDrawingFiles();
        kv::view::resetAll();
        kvview::keySetResetAll();
        kvtest::ViewWindows::TearDown();
    }

    // Window n's view a plain top view: looking down Z at the extents
    // (x1, y1, x2, y2) and the scale given, every depth in range.
    static void topView(int32_t n, const std::array<double, 4>& extents = {-100, -400, 1100, 500}, double scale = 1)
    {
        auto& t = kv::view::table();
        const auto i = static_cast<size_t>(n - 1);
        t.viewOptions[i] = {1, 2, 3, 2, 1, 0, 0, 0, 0};
        t.viewFrame[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[i] = {1e6, -1e6};
        t.viewExtents[i] = extents;
        t.viewScale[i] = scale;
    }

    // A new drawing with plan window n of 400 x 300 pixels on it in the top
    // view given (a fatal failure when either cannot be made).
    void newDrawingWithPlan(int32_t n = 1, const std::array<double, 4>& extents = {-100, -400, 1100, 500},
                            double scale = 1)
    {
        ASSERT_EQ(b1NewDrawing(), 0);
        ASSERT_EQ(open(n, 3, 1, 400, 300), n);
        topView(n, extents, scale);
    }
};

class PickWindows : public DrawingWindows {
protected:
    void SetUp() override
    {
        DrawingWindows::SetUp();
        kvview::boxCacheReset();
        ASSERT_EQ(aqSnapBufferInit(), 0);
    }
    void TearDown() override
    {
        aqSnapBufferFree();
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        kvview::boxCacheReset();
        aqSetInputServices(nullptr);
        kv::edit::setEditInputHooks(nullptr);
        DrawingWindows::TearDown();
    }
};

}  // namespace klvrender
