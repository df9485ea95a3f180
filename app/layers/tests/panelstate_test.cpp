// A layer panel brought back from a saved layout: laid out for the stored
// rectangle, opened or closed as the stored state and the window's own
// state say, and the table's target taken from the current view window.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "edit/api.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "kvtest/layerfixture.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "layers/current.h"
#include "layers/panelstate.h"
#include "layers/services.h"
#include "layers/table.h"

extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace panelstate_cases {

int gDeferred = 0;

class PanelRestore : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        ASSERT_EQ(bxDefineFont(4, "10ＭＳ ゴシック", 15), 0);
        LayerTableView = LayerTableViewState{70, 13, 54, 34};
        *b0LayerTableState() = LayerTableState{0, 0, 0, 70};
        gDeferred = 0;
        LayerServices s{};
        EditApi edit{};
        edit.b0RedrawDeferred = [] { ++gDeferred; };
        b0SetLayerServices(&s);
        kv::lateTable<EditApi>().install(&edit);
    }
    void TearDown() override
    {
        b0LayerTableClose();
        *b0LayerTableState() = LayerTableState{0, 0, 0, 70};
        bxSetWindowDatabase(0);
        int32_t previous = 0;
        window_.reset();
        m_a2xvcb(db_->id(), &previous);
        LayerDrawing::TearDown();
    }
    static std::array<int32_t, 4> rect()
    {
        std::array<int32_t, 4> r{};
        bxWindowRect(70, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    static int32_t open()
    {
        int32_t state = 0;
        bxWindowOpenState(70, &state);
        return state;
    }
    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

TEST_F(PanelRestore, AClosedPanelIsLaidOutAndOpenedOnlyForAnOpenState)
{
    const int32_t stored[4] = {10, 20, 330, 225};
    // The other panel number is not the table's window.
    b0RestoreLayerPanel(60, 1, stored, 0);
    EXPECT_EQ(b0LayerTableState()->shown, 0);
    EXPECT_EQ(gDeferred, 0);
    b0RestoreLayerPanel(70, 0, stored, 0);
    EXPECT_EQ(rect(), (std::array<int32_t, 4>{10, 20, 330, 225}));
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(b0LayerTableState()->shown, 0);
    EXPECT_GE(gDeferred, 1);

    const int32_t moved[4] = {40, 50, 330, 225};
    b0RestoreLayerPanel(70, 1, moved, 0);
    EXPECT_EQ(rect(), (std::array<int32_t, 4>{40, 50, 330, 225}));
    EXPECT_NE(open(), 0);
    EXPECT_EQ(b0LayerTableState()->shown, 1);
    EXPECT_EQ(LayerTableTarget, 0) << "no view window is current";
}

TEST_F(PanelRestore, AnOpenPanelFollowsTheStoredState)
{
    ASSERT_EQ(b0LayerTableLayout(10, 20, 330, 225), 0);
    ASSERT_EQ(b0LayerTableOpen(), 0);
    const int32_t same[4] = {10, 20, 330, 225};
    // Unchanged and stored open: nothing to do.
    gDeferred = 0;
    b0RestoreLayerPanel(70, 1, same, 1);
    EXPECT_EQ(b0LayerTableState()->shown, 1);
    EXPECT_EQ(gDeferred, 0);
    // Unchanged and stored closed: the table closes.
    b0RestoreLayerPanel(70, 0, same, 1);
    EXPECT_EQ(b0LayerTableState()->shown, 0);

    // Open with another rectangle, stored closed: laid out there, closed.
    ASSERT_EQ(b0LayerTableOpen(), 0);
    const int32_t other[4] = {60, 70, 330, 225};
    b0RestoreLayerPanel(70, 0, other, 0);
    EXPECT_EQ(rect(), (std::array<int32_t, 4>{60, 70, 330, 225}));
    EXPECT_EQ(b0LayerTableState()->shown, 0);
}

}  // namespace panelstate_cases
