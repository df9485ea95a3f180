// The view movement dialog over scripted events and a fake panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/inputloop.h"
#include "view/movedialog.h"
#include "view/rotate.h"

namespace viewmovedialog_test {

using kv::view::table;

auto& gEvents = kvtest::ScriptedEvents::queue;
std::vector<int32_t> gErrors;
std::string gAngleText;
std::string gTemp;

void cell(int32_t, int32_t, int32_t field, int32_t, int32_t column, int32_t, const char* text, int32_t length)
{
    if (field == 6 && column == 3) gAngleText.assign(text, length);
}

class MoveDialog : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        gErrors.clear();
        gAngleText.clear();
        gTemp = (std::filesystem::temp_directory_path() / "kvmoveview").string();
        std::filesystem::create_directories(gTemp);
        ViewServices s{};
        kvtest::ScriptedEvents::install(s);
        s.panelOpen = [](int32_t) -> int32_t { return 0; };
        s.panelCell = cell;
        s.showError = [](const char*, int32_t code, int32_t) { gErrors.push_back(code); };
        s.temporaryFolder = [](char* folder, int32_t capacity) -> int32_t {
            std::snprintf(folder, capacity, "%s/", gTemp.c_str());
            return 0;
        };
        awSetViewServices(&s);
        fake(1, 3, 5, 600, 600, 0, 1);  // perspective
        fake(2, 3, 6, 600, 600, 0, 1);  // axonometric
        fake(3, 3, 2, 600, 600, 0, 1);  // elevation
        for (int n : {1, 2, 3}) {
            auto i = n - 1;
            table().viewFrame[i] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
            table().viewTarget[i] = {0, 0, 0};
            table().depthRange[i] = {-10, -50000};
            table().viewExtents[i] = {-5, -5, 5, 5};
            table().viewScale[i] = 1.0;
        }
        awCurWin = 1;
    }
    void TearDown() override
    {
        if (walkWorkFile[0]) std::filesystem::remove(walkWorkFile);
        walkWorkFile[0] = '\0';
        std::filesystem::remove_all(gTemp);
        ViewWindows::TearDown();
    }
    int32_t typed(int32_t n, int32_t field, int32_t cell, const std::string& text)
    {
        return awMoveViewTyped(n, field, cell, text.data(), static_cast<int32_t>(text.size()));
    }
    double eyeAngle(int32_t n)
    {
        const auto& f = table().viewFrame[n - 1];
        return std::atan2(f[1], f[0]);
    }
};

TEST_F(MoveDialog, TypedValuesAreCheckedAndClamped)
{
    struct Case {
        const char* text;
        double angle;
    } cases[] = {{"200", 170.0}, {"0", 0.01}, {"60", 60.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(typed(1, 6, 3, c.text), 0) << c.text;
        EXPECT_NEAR(awMoveViewAngle(1), c.angle, 1e-9) << c.text;
    }
    // Typed into the running dialog's panel (124 for a perspective window).
    ViewServices s = awViewServices();
    s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
        *sub = 124;
        *pane = 1;
        *field = 6;
        *row = 1;
        *column = 3;
    };
    s.panelCellText = [](int32_t, int32_t, int32_t, char* out, int32_t, int32_t* length) -> int32_t {
        std::memcpy(out, "200", 3);
        return *length = 3, 0;
    };
    awSetViewServices(&s);
    gEvents = {{124, 300}};
    int32_t w = 1, source = 0, event = 0;
    double point[3];
    awmviw_(1, &w, &source, &event, point);
    EXPECT_EQ(gAngleText, "    170.00");
    EXPECT_EQ(event, 999);

    gErrors.clear();
    const auto before = table().depthRange[0];
    EXPECT_EQ(typed(1, 6, 2, "10"), 4001);   // far = near
    EXPECT_EQ(typed(1, 6, 1, "-1"), 4001);   // near negative
    EXPECT_EQ(typed(1, 2, 1, "abc"), 4001);  // no number
    EXPECT_EQ(typed(1, 4, 2, "-1000"), 4001);  // target onto the eye
    EXPECT_EQ(gErrors, (std::vector<int32_t>{4001, 4001, 4001, 4001}));
    EXPECT_EQ(table().depthRange[0], before);
    EXPECT_EQ(typed(1, 6, 2, "20"), 0);
    EXPECT_DOUBLE_EQ(table().depthRange[0][1], -20.0);
}

TEST_F(MoveDialog, AnElevationKeepsEyeAndTargetLevel)
{
    EXPECT_EQ(typed(3, 2, 3, "500"), 0);  // the eye raised
    EXPECT_DOUBLE_EQ(table().viewFrame[2][2], 500.0);
    EXPECT_DOUBLE_EQ(table().viewTarget[2][2], 500.0);
}

TEST_F(MoveDialog, OrbitTurnsByTheFractionMoved)
{
    // Mode 0: a plain drag orbits; 1/6 of the width from the start.
    const double a0 = eyeAngle(2);
    EXPECT_EQ(awMoveViewStep(2, 0, 0, 300, 0, 300, 100, 300, 0), 0);
    EXPECT_NEAR(eyeAngle(2) - a0, 1.1 * M_PI * (100.0 / 600.0) * 1.0, 1e-9);
    // The eye kept its distance from the target.
    const auto& f = table().viewFrame[1];
    EXPECT_NEAR(std::hypot(f[0], f[1], f[2]), 1000.0, 1e-6);
    // Mode 1 plain: look around from the eye, which stays.
    const auto eye = std::array<double, 3>{f[0], f[1], f[2]};
    EXPECT_EQ(awMoveViewStep(2, 1, 0, 300, 0, 300, 100, 300, 0), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(table().viewFrame[1][k], eye[k], 1e-9);
}

TEST_F(MoveDialog, AZoomPastTheLimitBeepsOnce)
{
    table().viewScale[0] = 1e-5;
    // Shift, dragging down: the factor shrinks the scale below 1e-5.
    EXPECT_EQ(awMoveViewStep(1, 0, 0, 0, 0, 0, 0, 300, 2), 1);
    EXPECT_EQ(awMoveViewStep(1, 0, 0, 0, 0, 0, 0, 300, 2), 1);
    const auto tones = kvui::headless::beeps();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].frequency, 500u);
    EXPECT_EQ(tones[0].milliseconds, 25u);
    EXPECT_DOUBLE_EQ(table().viewScale[0], 1e-5);
}

TEST_F(MoveDialog, RightClickDuringADragRestoresTheView)
{
    const auto before = table().viewFrame[1];
    gEvents = {{402, 1, 0, 300}, {402, 10, 100, 300}, {402, 3, 100, 300}};
    walkFlags = 1;
    int32_t w = 2, source = 0, event = 0;
    double point[3];
    EXPECT_EQ(awmviw_(0, &w, &source, &event, point), 0);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(table().viewFrame[1][k], before[k], 1e-12) << k;
    EXPECT_EQ(walkFlags, 0);
    EXPECT_EQ(viewBusy, 0);
    // The walk work file was made in the temporary folder, once.
    ASSERT_NE(walkWorkFile[0], '\0');
    EXPECT_TRUE(std::filesystem::exists(walkWorkFile));
    EXPECT_EQ(std::filesystem::path(walkWorkFile).parent_path(), std::filesystem::path(gTemp));
    const std::string first = walkWorkFile;
    awmviw_(0, &w, &source, &event, point);
    EXPECT_EQ(first, walkWorkFile);
}

TEST_F(MoveDialog, NothingWhileTheRotationDisplayRuns)
{
    rotateRunning = 1;
    walkFlags = 1;
    gEvents = {{402, 1, 0, 300}};
    int32_t w = 2, source = 0, event = 5;
    double point[3] = {7, 7, 7};
    EXPECT_EQ(awmviw_(1, &w, &source, &event, point), 0);
    EXPECT_EQ(event, 5);
    EXPECT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(walkWorkFile[0], '\0');
    rotateRunning = 0;
}

}  // namespace viewmovedialog_test
