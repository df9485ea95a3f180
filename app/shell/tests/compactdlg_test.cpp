// The compact dialog (sub-window 107) driven by injected keys and clicks:
// the target path with its checks, the clean-up switches, cancel.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/defining.h"
#include "kvtest/tempdir.h"
#include "kvui/headless.h"
#include "shell/compact.h"
#include "shell/config.h"
#include "shell/drawfiles.h"

namespace kvshell_compactdlg_test {
namespace {

using kvforms_test::ToolkitTest;
using namespace kvui;

// Plays the user of b1CompactDialog without a screen. The dialog call returns only when the dialog
// has ended, so a test first queues its keys and clicks and then calls run(); the idle handler set
// in SetUp feeds in one step per idle call. Questions go to a sink that records their text and
// answers 1. The tests compare those texts, the status, the path and the option bits.
std::vector<std::string>& questions()
{
    static std::vector<std::string> q;
    return q;
}
int32_t answer(int32_t, const char* text, int32_t, int32_t, int32_t)
{
    questions().push_back(text);
    return 1;
}

struct Result {
    int32_t status = -9, options = 0, event = 0;
    std::string path;
};

class CompactDialog : public ToolkitTest {
protected:
    // Run oldest first. Each step leaves the queue before it runs, so an idle call from within a
    // step gets the next one, not the same again.
    std::vector<std::function<void()>> steps;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        questions().clear();
        b1SetQuestionSink(answer);
        b1ResetConfigTable();
        b1SetConfigValue("DBSERVER", 8, "/srv/d/", 7);
        headless::setIdleHandler([this] {
            if (steps.empty()) return false;
            const auto step = steps.front();
            steps.erase(steps.begin());
            step();
            return true;
        });
        // Sub-window 107 as the window database defines it.
        defineWindow(107, 10, 10, 440, 84);
        definePane(107, 1, 1, 0, 0, 440, 50);
        // Fields 1 to 3 cover y 26 to 48 and field 4 covers 28 to 48, so clickField's heights 36
        // and 38 fall inside them. Field 4 is four cells of 22.
        for (const auto& [f, x, w] : {std::tuple{1, 6, 60}, {2, 72, 60}, {3, 138, 30}})
            ASSERT_EQ(bxDefineField(107, 1, f, x, 26, w, 22, 1, 1, 0, 0, w, 22, 4), 0);
        ASSERT_EQ(bxDefineField(107, 1, 4, 180, 28, 88, 20, 1, 4, 0, 0, 22, 20, 0), 0);
        ASSERT_EQ(bxDefinePane(107, 2, 2, 0, 52, 440, 32), 0);
        ASSERT_EQ(bxDefineControl(107, 2, 1, 4, 4, 430, 22, 1, 3), 0);
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture goes.
        headless::setIdleHandler({});
        b1SetQuestionSink(nullptr);
        ToolkitTest::TearDown();
    }
    Result run(const std::string& initial, int32_t options = 0)
    {
        Result r;
        char path[261] = {};
        initial.copy(path, 260);
        int32_t length = static_cast<int32_t>(initial.size()), window = 0;
        r.options = options;
        r.status = b1CompactDialog(&r.options, path, 260, &length, &window, &r.event);
        EXPECT_EQ(window, 107);
        if (r.status == 0) r.path.assign(path, static_cast<size_t>(length));
        return r;
    }
    void clickField(int32_t f, int32_t x)
    {
        steps.push_back([=, this] { headless::clickAt(paneWindow(107, 1), MouseButton::Left, x, f == 4 ? 38 : 36); });
    }
    // Forty Backspaces clear at most 40 characters, enough for the 12 of "/data/a.klv3". The text
    // is kept as a pointer until its step runs, so it has to outlive the queue, as a literal does.
    void retype(const char16_t* text)
    {
        steps.push_back([] { headless::keyPress(VK_END); });
        for (int i = 0; i < 40; ++i) steps.push_back([] { headless::keyPress(VK_BACK); });
        steps.push_back([=] { headless::typeText(text); });
    }
};

TEST_F(CompactDialog, TheFieldTakesThePathAndTheSwitchesTheOptions)
{
    // A ".klv" target is shown as ".klv3"; Enter saves it with the options as they were.
    steps.push_back([] { headless::keyPress(VK_RETURN); });
    Result r = run("/data/a.klv", 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.path, "/data/a.klv3");
    EXPECT_EQ(r.options, 1);
    EXPECT_EQ(r.event, -1);

    // A bare name goes into the DBSERVER folder; the second switch adds bit 2, the first clears bit 1.
    retype(u"b.klv3");
    // These x values are the middles of the second and the first cell. The options go from 1 to 3
    // and then to 2, and the click on field 1 saves.
    clickField(4, 180 + 22 + 11);
    clickField(4, 180 + 11);
    clickField(1, 30);
    r = run("/data/a.klv3", 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.path, "/srv/d/b.klv3");
    EXPECT_EQ(r.options, 2);
    EXPECT_TRUE(questions().empty());
}

TEST_F(CompactDialog, AWrongNameIsRefusedAndCancelEnds)
{
    // A refusal keeps the dialog open, so both names are tried in one run before the click on
    // field 2 cancels it.
    for (const char16_t* wrong : {u"x.txt", u".klv3"}) {
        retype(wrong);
        steps.push_back([] { headless::keyPress(VK_RETURN); });
    }
    clickField(2, 100);
    const Result r = run("/data/a.klv3");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.event, -1);
    EXPECT_EQ(questions(), (std::vector<std::string>(2, "保存先ファイル名が不正です。")));
    int32_t state = 1;
    bxWindowOpenState(107, &state);
    EXPECT_EQ(state, 0) << "the window is closed";
}

TEST_F(CompactDialog, AnExistingTargetIsAskedAboutAsTheSaveDialogDoes)
{
    kvtest::TempDir dir;
    const std::string existing = dir.file("old.klv3");
    std::ofstream(existing) << "x";
    // The one question is answered 1 by the sink, which lets the save end with status 0.
    steps.push_back([] { headless::keyPress(VK_RETURN); });
    const Result r = run(existing);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_NE(questions()[0].find("old.klv3 は既に存在します。"), std::string::npos);
}

}  // namespace
}  // namespace kvshell_compactdlg_test
