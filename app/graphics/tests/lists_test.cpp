// Display lists, the scale-dependent lists, the GL error report and the
// queue probes.
#include <cmath>
#include <limits>

#include "graphics/playerhooks.h"
#include "render_fixture.h"
#include "window/glformat.h"

namespace rendertest {
namespace {

using Lists = Renderer;

TEST_F(Lists, CompilingANumberAgainReplacesTheOldList) {
    const int32_t n = 40;
    const int32_t before = state().DeletedListCount;
    ajNewList(n);
    EXPECT_EQ(ajwRendererState().recording, 1);
    glColor3f(1, 0, 0);
    fillRect(0, 0, 32, 64);
    ajEndList();
    EXPECT_EQ(ajwRendererState().recording, 0);
    EXPECT_EQ(state().DeletedListCount, before);  // nothing to delete the first time

    ajNewList(n);
    glColor3f(0, 1, 0);
    fillRect(32, 0, 64, 64);
    ajEndList();
    EXPECT_EQ(state().DeletedListCount, before + 1);
    EXPECT_EQ(state().OpenedListCount, 2);

    kvui::gl::callList(n);
    EXPECT_EQ(pixel(10, 10), 0x000000u);  // the first content is gone
    EXPECT_EQ(pixel(50, 10), 0x00FF00u);
}

TEST_F(Lists, DeletesLastFirstAndCountsWhatItIsGiven) {
    const int32_t lists[] = {21, 22, 23};
    for (int32_t n : lists) {
        ajNewList(n);
        ajEndList();
    }
    const int32_t before = state().DeletedListCount;
    ajDeleteLists(lists, 0);
    EXPECT_EQ(state().DeletedListCount, before);
    {
        GlRecording rec;
        ajDeleteLists(lists, 3);
        // Outside a list the window system empties each name (a list of its own).
        EXPECT_THAT(rec->texts({"glNewList"}), ElementsAre("glNewList(23, GL_COMPILE)", "glNewList(22, GL_COMPILE)",
                                                           "glNewList(21, GL_COMPILE)"));
    }
    EXPECT_EQ(state().DeletedListCount, before + 3);
    for (int32_t n : lists) EXPECT_FALSE(kvui::gl::isList(n));
}

// Line type 2 of the table has the stipple (factor 3, 0x00FF); the factor in
// its list follows display scale x and view scale S as floor(3 x / S + 0.5),
// or stays 3 while the pattern walker draws every line type.
TEST_F(Lists, StippleFactorsFollowTheDisplayScale) {
    struct Case {
        double displayScale, viewScale;
        int32_t patternLines;
        const char* stipple;
    };
    const Case cases[] = {
        {2, 1, 0, "glLineStipple(6, 0x00FF)"},
        {2, 1, 1, "glLineStipple(3, 0x00FF)"},
        {1, 2, 0, "glLineStipple(2, 0x00FF)"},  // 1.5 + 0.5
        {0.3, 1, 0, "glLineStipple(1, 0x00FF)"},
    };
    fakes().lineTypes = {{1, 0xFFFF, 0}, {3, 0x00FF, 0}};
    for (const Case& c : cases) {
        state().ViewScale = c.viewScale;
        state().PatternLineSwitch = c.patternLines;
        GlRecording rec;
        ajSetDisplayScale(c.displayScale);
        const int32_t typeTwo = fakes().lineTypes[1].list;
        // The last opening of the list is its compilation (an earlier one empties it).
        const auto texts = rec->texts();
        const auto last = std::find(texts.rbegin(), texts.rend(), "glNewList(" + std::to_string(typeTwo) + ", GL_COMPILE)");
        ASSERT_NE(last, texts.rend());
        const auto open = last.base() - 1;
        EXPECT_EQ(*(open + 1), "glEnable(GL_LINE_STIPPLE)");
        EXPECT_EQ(*(open + 2), c.stipple) << c.displayScale << " " << c.viewScale;
        EXPECT_EQ(*(open + 3), "glEndList()");
    }
    // The lists were numbered once, consecutively from the recyclable range.
    EXPECT_EQ(fakes().lineTypes[0].list, 301);
    EXPECT_EQ(fakes().lineTypes[1].list, 302);
    EXPECT_EQ(fakes().nextRing, 303);
}

// The view core numbers lists from 0xC0000000: negative as int32_t, yet
// lists like any other; only 0 means none.
constexpr uint32_t kHigh = 0xC0000010u;
int32_t high(uint32_t offset = 0) { return static_cast<int32_t>(kHigh + offset); }
std::string highText(uint32_t offset = 0) { return std::to_string(kHigh + offset); }

TEST_F(Lists, NumbersAboveTwoToThe31AreCompiledCalledAndDeleted) {
    const int32_t n = high();
    ASSERT_LT(n, 0);
    ajNewList(n);
    glColor3f(1, 0, 0);
    fillRect(0, 0, 32, 64);
    ajEndList();
    EXPECT_TRUE(ajwIsList(n));
    EXPECT_FALSE(ajwIsList(0));

    const int32_t before = state().DeletedListCount;
    ajNewList(n);  // again: the old list goes first
    glColor3f(0, 1, 0);
    fillRect(0, 0, 32, 64);
    ajEndList();
    EXPECT_EQ(state().DeletedListCount, before + 1);
    ajwCallLists(&n, 1);
    EXPECT_EQ(pixel(10, 10), 0x00FF00u);

    ajDeleteLists(&n, 1);
    EXPECT_FALSE(ajwIsList(n));
}

// State lists from the permanent range, line-type lists from the recyclable
// one and the cache's width and colour lists, all above 2^31.
TEST_F(Lists, EveryKindOfListTakesNumbersAboveTwoToThe31) {
    ajwResetGlState();
    ajwGlWords().lightingOn = 0;
    fakes().nextFixed = high();
    ajwTakeStateLists();
    ASSERT_EQ(stateList(0), high());
    fakes().nextRing = high(0x100);
    fakes().lineTypes = {{1, 0xFFFF, 0}, {3, 0x00FF, 0}};
    fakes().widths = {{0.5f, high(0x200)}};
    fakes().widthLists[0.5f] = high(0x200);
    fakes().nextCache = high(0x280);
    ajSetWidthListsFollowScale(1);
    {
        GlRecording rec;
        rec->knowLists(kHigh, 0x300);
        ajSetDisplayScale(2);
        const auto opened = rec->texts({"glNewList"});
        for (const std::string& list : {highText(), highText(0x100), highText(0x101), highText(0x200)})
            EXPECT_THAT(opened, Contains("glNewList(" + list + ", GL_COMPILE)")) << list;
    }
    EXPECT_EQ(fakes().lineTypes[1].list, high(0x101));
    {
        GlRecording rec;
        rec->knowLists(kHigh, 0x300);
        ajNewList(63);
        ajApplyLineType(StreamBuilder().lineType(2).data());
        ajCallWidthList(0.5f);
        ajSetMaterialColour(StreamBuilder().colourRgb(1, 0, 0).data());
        ajEndList();
        EXPECT_THAT(rec->texts({"glCallList"}),
                    ElementsAre("glCallList(" + highText(0x101) + ")", "glCallList(" + highText(0x200) + ")",
                                "glCallList(" + highText(0x280) + ")"));
    }

    // Drawn through the high unit-scale list, a 40-unit square covers 20 pixels.
    glColor3f(1, 1, 1);
    const int32_t unitScale = stateList(0);
    ajwCallLists(&unitScale, 1);
    fillRect(0, 0, 40, 40);
    EXPECT_EQ(pixel(15, 15), 0xFFFFFFu);
    EXPECT_EQ(pixel(25, 25), 0x000000u);
}

TEST_F(Lists, AnExhaustedRecyclableRangeNumbersNoLineTypes) {
    GraphicsServices s = graphicsServices();
    s.awAllocRingIds = [](int32_t* numbers, int32_t n) { std::fill(numbers, numbers + n, 0); };
    setGraphicsServices(&s);
    fakes().lineTypes = {{1, 0xFFFF, 0}, {3, 0x00FF, 0}};
    GlRecording rec;
    ajSetDisplayScale(2);
    EXPECT_EQ(fakes().lineTypes[0].list, 0);
    EXPECT_EQ(fakes().lineTypes[1].list, 0);
    EXPECT_EQ(rec->count("glLineStipple"), 0);
    EXPECT_THAT(rec->texts({"glNewList"}), ElementsAre("glNewList(" + std::to_string(stateList(0)) + ", GL_COMPILE)"));
}

TEST_F(Lists, TheUnitScaleListShrinksByTheDisplayScale) {
    {
        GlRecording rec;
        ajSetDisplayScale(2);
        EXPECT_THAT(rec->texts({"glNewList", "glScaled", "glEndList"}),
                    ElementsAre("glNewList(" + std::to_string(stateList(0)) + ", GL_COMPILE)", "glScaled(0.5, 0.5, 0.5)",
                                "glEndList()"));
    }
    EXPECT_EQ(state().DisplayScale, 2.0);
    // A scale that cannot be used keeps the old one and compiles nothing.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        GlRecording rec;
        ajSetDisplayScale(bad);
        ajSetMarkScale(bad);
        EXPECT_EQ(rec->count("glNewList"), 0) << bad;
        EXPECT_EQ(state().DisplayScale, 2.0);
        EXPECT_EQ(state().ViewScale, 1.0);
    }
    ajSetMarkScale(50);
    EXPECT_EQ(state().ViewScale, 50.0);

    // Drawn through the list, a 40-unit square covers 20 pixels.
    glColor3f(1, 1, 1);
    kvui::gl::callList(stateList(0));
    fillRect(0, 0, 40, 40);
    EXPECT_EQ(pixel(15, 15), 0xFFFFFFu);
    EXPECT_EQ(pixel(25, 25), 0x000000u);
}

TEST_F(Lists, TheViewRotationListTurnsBackWithoutMoving) {
    // A frame at (5, 6, 7) whose x axis is the world's y axis.
    const double frame[12] = {5, 6, 7, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    GlRecording rec;
    EXPECT_EQ(ajSetViewRotation(frame), 0);
    const auto calls = rec->texts({"glMultMatrixd"});
    ASSERT_EQ(calls.size(), 1u);
    // World to local has rows of the axes; its inverse, the local to world
    // turn, column-major: x' = -y, y' = x.
    EXPECT_EQ(calls[0], "glMultMatrixd(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)");
    EXPECT_EQ(rec->texts({"glNewList"})[0], "glNewList(" + std::to_string(stateList(6)) + ", GL_COMPILE)");
}

TEST_F(Lists, WidthListsFollowTheZoomOnlyWhenAsked) {
    fakes().widths = {{0.5f, 401}, {0.25f, 402}};
    {
        GlRecording rec;
        ajRebuildWidthLists();
        EXPECT_EQ(rec->count("glNewList"), 0);
    }
    ajSetLineWidthZoom(-3);
    EXPECT_EQ(ajGetLineWidthZoom(), -3);
    EXPECT_EQ(ajwRendererState().lineWidthMode, -3);  // one word with the window layer
    {
        GlRecording rec;
        rec->knowLists(401, 2);
        ajRebuildWidthLists();
        EXPECT_THAT(rec->texts({"glNewList", "glLineWidth"}),
                    ElementsAre("glNewList(402, GL_COMPILE)", "glLineWidth(3)", "glNewList(401, GL_COMPILE)",
                                "glLineWidth(3)"));
    }
    ajSetLineWidthZoom(0);
    ajSetWidthListsFollowScale(1);
    {
        GlRecording rec;
        rec->knowLists(401, 2);
        ajSetDisplayScale(4);
        EXPECT_THAT(rec->texts({"glLineWidth"}), ElementsAre("glLineWidth(0.859062)", "glLineWidth(1.71812)"));
    }
}

// Every window binding sets the display scale and the view rotation again:
// the lists are compiled only when what they are compiled from changes,
// and then hold the new values.
TEST_F(Lists, ScaleAndRotationListsAreCompiledOnlyWhenTheirInputsChange)
{
    fakes().lineTypes = {{1, 0xFFFF, 0}, {3, 0x00FF, 0}};
    fakes().widths = {{0.5f, 401}, {0.25f, 402}};
    ajSetWidthListsFollowScale(1);
    static constexpr double turned[12] = {5, 6, 7, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    static constexpr double plain[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    auto compiles = [](auto&& step) {
        const int32_t before = state().OpenedListCount;
        step();
        return state().OpenedListCount - before;
    };
    const struct {
        const char* name;
        void (*step)();
        int32_t compiled;
    } steps[] = {
        {"first scale: unit, two line types, two widths", [] { ajSetDisplayScale(2); }, 5},
        {"the same scale", [] { ajSetDisplayScale(2); }, 0},
        {"another view scale moves the stipples", [] { ajSetMarkScale(4), ajSetDisplayScale(2); }, 2},
        {"another pixel size moves the widths", [] { mySetPixelSize(0.5, 0.5), ajSetDisplayScale(2); }, 2},
        {"a new scale", [] { ajSetDisplayScale(4); }, 5},
        {"the first scale again", [] { ajSetDisplayScale(2); }, 5},
        {"a rotation", [] { ajSetViewRotation(turned); }, 1},
        {"the same rotation", [] { ajSetViewRotation(turned); }, 0},
        {"another rotation", [] { ajSetViewRotation(plain); }, 1},
    };
    for (const auto& c : steps) EXPECT_EQ(compiles(c.step), c.compiled) << c.name;
    // A deleted list is compiled again.
    const int32_t unit = stateList(0);
    ajDeleteLists(&unit, 1);
    EXPECT_EQ(compiles([] { ajSetDisplayScale(2); }), 1);
    // The unit list holds the scale of 2: a 40-unit square covers 20 pixels.
    glColor3f(1, 1, 1);
    kvui::gl::callList(stateList(0));
    fillRect(0, 0, 40, 40);
    EXPECT_EQ(pixel(15, 15), 0xFFFFFFu);
    EXPECT_EQ(pixel(25, 25), 0x000000u);
}

TEST_F(Lists, EndingAListCompilesTheCacheAndTheArrayLevels) {
    static int levelLists = 0;
    levelLists = 0;
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajArrayLevelLists = [] {
        ++levelLists;
        EXPECT_EQ(ajwRendererState().recording, 0);
    };
    kv::graphics::setPlayerDrawHooks(&s);
    ajNewList(30);
    ajEndList();
    EXPECT_EQ(fakes().compiles, 1);
    EXPECT_EQ(levelLists, 0);
    fakes().arrayWords.ArrayListNo = 30;
    ajNewList(30);
    ajEndList();
    EXPECT_EQ(levelLists, 1);
    EXPECT_EQ(fakes().arrayWords.ArrayListNo, 0);
}

TEST_F(Lists, GlErrorsAreReportedAndKept) {
    kvtest::DebugCapture debug;
    EXPECT_EQ(ajGlErrorReport(), 0);
    glEnable(0x1234);
    EXPECT_EQ(ajGlErrorReport(), 1280);
    EXPECT_EQ(debug.text(), "ajerr debug GL_INVALID_ENUM =       1280\n");
    EXPECT_EQ(state().LastGlError, 1280);
    EXPECT_EQ(ajGlErrorReport(), 0);
    EXPECT_EQ(state().LastGlError, 1280);  // kept until the next error

    // A code without a name is kept but not written.
    GlRecorder::get().injectErrors({0x0507});
    debug.clear();
    EXPECT_EQ(ajGlErrorReport(), 0x0507);
    EXPECT_EQ(debug.text(), "");
    EXPECT_EQ(state().LastGlError, 0x0507);

    // A list opened with a GL error pending reports it.
    glEnable(0x1234);
    EXPECT_EQ(ajNewList(31), 1280);
    ajEndList();
}

TEST_F(Lists, DrawFlagsOfThePixelFormatAreTheChoiceFlags) {
    ajwSetPixelFormatFlags(2);
    int32_t flags = 0;
    ajGetDrawFlags(&flags);
    EXPECT_EQ(flags, 2);
    ajwSetPixelFormatFlags(1);
}

TEST_F(Lists, QueueProbesLookWithoutTaking) {
    int32_t out = 0;
    ajMouseMovePending(&out);
    EXPECT_EQ(out, 0);
    out = 1;
    ajMouseWheelPending(&out);  // a caller that saw a turn keeps it
    EXPECT_EQ(out, 1);
    out = 0;
    ajMouseWheelPending(&out);
    EXPECT_EQ(out, 0);

    kvui::headless::mouseMove(20, 20);
    kvui::headless::wheel(20, 20, 120);
    ajMouseMovePending(&out);
    EXPECT_EQ(out, 1);
    out = 0;
    ajMouseWheelPending(&out);
    EXPECT_EQ(out, 1);
    kvui::Msg m;
    EXPECT_TRUE(kvui::peekMessage(&m, nullptr, kvui::WM_MOUSEMOVE, kvui::WM_MOUSEMOVE, kvui::PM_REMOVE));
    EXPECT_TRUE(kvui::peekMessage(&m, nullptr, kvui::WM_MOUSEWHEEL, kvui::WM_MOUSEWHEEL, kvui::PM_REMOVE));
}

}  // namespace
}  // namespace rendertest
