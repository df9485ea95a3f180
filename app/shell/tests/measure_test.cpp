// The measuring tools with scripted points and picks: the result lines, the
// result window beside the mouse, the overlays and the selection they leave.
#include <cstring>
#include <map>

#include "edit/api.h"
#include "materials/api.h"
#include "tooltest_fixture.h"
#include "window/winops.h"

namespace kvshell_measure_test {

using namespace kvshell_tooltest;

// Runs the distance, figure and angle tools on a scripted queue of points and picks and checks the
// lines shown, the result window and the overlays. A test fills script().inputs before it calls a
// tool. The service lambdas answer from static maps of figures and auxiliary lines and write each
// overlay or selection call to the script's log, where count() finds it. An overlay counter goes
// up with each add and down with each erase, so it must be zero once a tool has ended.
std::map<int32_t, std::array<double, 6>>& figures()  // key: length, area, third, volume, elevation, spare
{
    static std::map<int32_t, std::array<double, 6>> f;
    return f;
}
// Two end points for each line number, as x, y, z and x, y, z.
std::map<int32_t, std::array<double, 6>>& guideLines()
{
    static std::map<int32_t, std::array<double, 6>> l;
    return l;
}
int32_t& overlaysLive()
{
    static int32_t n = 0;
    return n;
}

class Measure : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        figures().clear();
        guideLines().clear();
        overlaysLive() = 0;
        ShellServices s{};
        scriptInput(s);
        // Starts from the existing edit table so that only the three selection calls are replaced.
        EditApi edit = kv::edit::api();
        s.awGetCurWin = [] { return int32_t{-1}; };
        s.aoOverlayAdd = [](const double* words, int32_t n, int32_t* id) {
            const auto h = kv::db::ElementHeader::read(words);
            std::string line = "overlay " + std::to_string(n) + " " + std::to_string(h.code);
            // An outline stream: attribute push ... pull, the highlight colour in its third word.
            if (h.code == kv::db::EC::AttrPush) {
                float rgb[3] = {};
                // The three floats start 4 bytes into words[3], at byte 28 of the stream, and run
                // through words[4]. They are copied as bytes because the stream is an array of
                // doubles.
                std::memcpy(rgb, reinterpret_cast<const char*>(words + 3) + 4, sizeof rgb);
                // The closing element takes the last two words, so its header is at n - 2. Adding
                // 0.5 rounds the colour: 10/255 kept as a float may come back just below 10 and
                // would be cut to 9.
                line += " " + std::to_string(kv::db::ElementHeader::read(words + n - 2).code) + " " +
                        std::to_string(int(rgb[0] * 255 + 0.5)) + "," + std::to_string(int(rgb[1] * 255 + 0.5)) +
                        "," + std::to_string(int(rgb[2] * 255 + 0.5));
            }
            logLine(line);
            ++overlaysLive();
            *id = 100 + overlaysLive();
            return 0;
        };
        s.aoOverlayAddWin = [](int32_t window, const double* words, int32_t n, int32_t* id) {
            // Word 0 is the header and two points follow, so words 1 and 4 are the x values of the
            // two ends.
            logLine("overlay " + std::to_string(window) + " " + std::to_string(n) + " " +
                    std::to_string(words[1]) + "," + std::to_string(words[4]));
            ++overlaysLive();
            *id = 200 + overlaysLive();
            return 0;
        };
        // The id is ignored; only the number of adds and erases is balanced.
        s.aoOverlayErase = [](int32_t) { --overlaysLive(); };
        edit.b0SelAddKeys = [](const int32_t* keys, int32_t n) {
            for (int32_t i = 0; i < n; ++i) logLine("select " + std::to_string(keys[i]));
            return int32_t{0};
        };
        edit.b0SelRemove = [](int32_t key) {
            logLine("unselect " + std::to_string(key));
            return int32_t{0};
        };
        edit.b0SelClear = [] { logLine("clear"); };
        // An unknown line gives 1 and leaves the points untouched.
        s.bwGetTempLinePoints = [](int32_t, int32_t key, double* points) {
            const auto it = guideLines().find(key);
            if (it == guideLines().end()) return int32_t{1};
            std::copy(it->second.begin(), it->second.end(), points);
            return int32_t{0};
        };
        setShellServices(&s);
        kv::lateTable<EditApi>().install(&edit);
        MaterialsApi m = kv::materials::api();
        m.bcGetPaletteColors = [](const char* palette, int32_t first, int32_t count, int32_t* rgb) {
            // Only this one palette entry gives 10,20,30 and any other request gives black, so
            // that colour in an overlay shows where the highlight came from.
            const bool highlight = std::string(palette) == "NORIXCOL" && first == 117 && count == 1;
            rgb[0] = highlight ? 10 : 0, rgb[1] = highlight ? 20 : 0, rgb[2] = highlight ? 30 : 0;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
        AttributesApi attributes{};
        // Hands out the six values of a figure, or 1 for a key that is not in the map.
        attributes.bvgdet = [](int32_t, int32_t key, double* values, double*, int32_t, int32_t* words) {
            const auto it = figures().find(key);
            if (it == figures().end()) return int32_t{1};
            std::copy(it->second.begin(), it->second.end(), values);
            *words = 3;
            return int32_t{0};
        };
        kv::lateTable<AttributesApi>().install(&attributes);
        // A stand-in for the view window under the mouse.
        defineWindow(41, 100, 200, 200, 200);
        definePane(41, 1, 1, 0, 0, 200, 200);
        ASSERT_EQ(bxhdsp(41), 0);
    }
    // The point is in model coordinates, while mx and my are the mouse position in window 41,
    // which decides where the result window goes.
    static void point(int32_t window, int32_t event, double x, double y, double z, int32_t mx = 20, int32_t my = 30)
    {
        Input in;
        in.window = window;
        in.event = event;
        in.point[0] = x, in.point[1] = y, in.point[2] = z;
        in.aimWindow = 41;
        in.x = mx, in.y = my;
        script().inputs.push_back(in);
    }
    // A pick carries figure keys; x and y matter to the angle tool, where they say which side of a
    // line was picked.
    static void pick(int32_t event, std::vector<int32_t> keys, bool shift = false, double x = 0, double y = 0)
    {
        Input in;
        in.window = -1;
        in.event = event;
        in.keys = std::move(keys);
        in.shift = shift;
        in.point[0] = x, in.point[1] = y;
        in.aimWindow = 41;
        script().inputs.push_back(in);
    }
    static std::array<int32_t, 4> resultRect()
    {
        std::array<int32_t, 4> r{};
        bxWindowRect(197, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    static std::array<int32_t, 2> screenOf(int32_t x, int32_t y)
    {
        Hwnd pane = nullptr;
        bxPaneHandle(41, 1, &pane);
        int32_t p[2] = {x, y};
        // Converted in place: the same array is input and output.
        ajwClientToScreen(pane, p, 1, p);
        return {p[0], p[1]};
    }
    static size_t count(const std::string& line)
    {
        return static_cast<size_t>(std::count(script().log.begin(), script().log.end(), line));
    }
};

// Pads with spaces to n bytes, not characters; a longer text would be cut.
std::string padded(std::string s, size_t n)
{
    s.resize(n, ' ');
    return s;
}

TEST_F(Measure, ADistanceOfNothingShowsZerosBesideTheMouse)
{
    point(-1, 1, 5, 5, 5);
    point(-1, 1, 5, 5, 5);
    point(-1, 3, 0, 0, 0);  // back to the first point
    point(-1, 3, 0, 0, 0);  // ends the tool
    int32_t window = 0, event = 0;
    bvDistance(&window, &event);
    EXPECT_EQ(event, 3);
    ASSERT_EQ(bvShownLines().size(), 1u);
    EXPECT_EQ(bvShownLines()[0], padded("距離 0.000 mm ( X= 0.000  Y= 0.000  Z= 0.000 )", 80));
    const auto at = screenOf(20, 30);
    // The window is 10 to the right of the mouse and 42 above it, and its 480 pixels are 6 for
    // each of the 80 columns.
    EXPECT_EQ(resultRect(), (std::array<int32_t, 4>{at[0] + 10, at[1] - 42, 480, 16}));
    EXPECT_EQ(count("overlay 7 5"), 1u) << "one segment element";
    EXPECT_EQ(overlaysLive(), 0) << "erased at the end";
    // Starts at 1 so that the 0 below has to come from the call.
    int32_t open = 1;
    bxWindowOpenState(197, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(Measure, TheResultWindowStaysOnTheScreen)
{
    // With the mouse at 150,5 in this window, the usual place would begin near x = 1260 and above
    // the top edge. The window is held 10 from the right edge instead, at 1280 - 480 - 10 = 790,
    // and 10 from the top.
    ASSERT_EQ(bxMoveWindow(41, 1100, 0), 0);
    point(-1, 1, 0, 0, 0, 150, 5);
    point(-1, 999, 0, 0, 0);
    int32_t window = 0, event = 0;
    bvDistance(&window, &event);
    EXPECT_EQ(event, 999);
    EXPECT_EQ(resultRect(), (std::array<int32_t, 4>{1280 - 480 - 10, 10, 480, 16}));
}

TEST_F(Measure, TheLineFollowsTheMouseAndTakesAKeyedPointInTheDrawingScale)
{
    ShellServices s = shellServices();
    s.awGetDrawScale = [](int32_t) { return 2.0; };
    setShellServices(&s);
    // The drawing scale 2 doubles the coordinates: a move to 3,4 gives 6 and 8 and the distance
    // 10, and the point 30,40 gives 60 and 80 and the distance 100.
    struct Case {
        int32_t window, event;
        const char* line;
        int32_t endWindow;
    } cases[] = {
        {-1, 10, "距離 10.000 mm ( X= 6.000  Y= 8.000  Z= 0.000 )", 0},
        {41, 31, "距離 100.000 mm ( X= 60.000  Y= 80.000  Z= 0.000 )", 203},
    };
    for (const Case& c : cases) {
        script().log.clear();
        point(-1, 1, 0, 0, 0);
        point(c.window, c.event, c.event == 10 ? 3 : 30, c.event == 10 ? 4 : 40, 0);
        point(-1, 999, 0, 0, 0);
        int32_t window = 0, event = 0;
        bvDistance(&window, &event);
        ASSERT_EQ(bvShownLines().size(), 1u);
        EXPECT_EQ(bvShownLines()[0], padded(c.line, 80));
        EXPECT_EQ(count("overlay 7 5"), c.event == 10 ? 0u : 1u) << "a move draws no segment";
    }
}

TEST_F(Measure, PickedFiguresAddUpAndAShiftPressTakesOneBack)
{
    // Lengths are in mm, areas in mm² and volumes in mm³, so the lines show them divided by 1e3,
    // 1e6 and 1e9.
    figures()[1] = {1000, 0, 0, 0, 0, 0};           // a line of 1 m
    figures()[2] = {0, 2e6, 0, 3e9, 4e6, 0};        // a solid: 2 m², 3 m³, 4 m² elevation
    figures()[3] = {0, 0, 0, 0, 5e6, 0};            // nothing measurable
    // Figure 3 has only an elevation of 5e6, which does not count by itself: the elevation line
    // below stays at 4.000.
    pick(1, {1, 3});
    pick(1, {2}, true);
    pick(999, {});
    EXPECT_EQ(bvvtst(), 0);
    ASSERT_EQ(bvShownLines().size(), 4u);
    EXPECT_EQ(bvShownLines()[0], "距離            1.000 ｍ ");
    EXPECT_EQ(bvShownLines()[1], "表面積          2.000 ｍ2") << "a volume makes it the surface area";
    EXPECT_EQ(bvShownLines()[2], "体積            3.000 ｍ3");
    EXPECT_EQ(bvShownLines()[3], "見附面積        4.000 ｍ2");
    // The length is in bytes with two for each Japanese character: 距離 4, twelve spaces, 1.000 5, a
    // space, ｍ 2 and a last space make 25.
    for (const auto& line : bvShownLines()) EXPECT_EQ(line.size(), 25u);
    EXPECT_EQ(count("select 3"), 0u) << "nothing measured, nothing highlighted";
    // One outline each for figures 1 and 2.
    EXPECT_EQ(count("overlay 12 137 138 10,20,30"), 2u) << "7 header words, 3 outline words, the pull";
    EXPECT_EQ(overlaysLive(), 0);

    script().log.clear();
    // After each press the measured figures are 2, then 2 and 1, then 1, still 1 after the
    // release, then none, then 2. That gives two selects and one unselect for figure 2, and only
    // its values are shown at the end.
    pick(1, {2});
    pick(1, {1}, true);
    pick(1, {2}, true);   // measured: removed
    pick(4, {2}, true);   // its release adds nothing back
    pick(1, {1}, true);   // once more: the sums of the line alone are shown
    pick(1, {2}, true);
    pick(999, {});
    EXPECT_EQ(bvvtst(), 0);
    EXPECT_EQ(count("unselect 2"), 1u);
    EXPECT_EQ(count("unselect 1"), 1u);
    EXPECT_EQ(count("select 2"), 2u);
    ASSERT_EQ(bvShownLines().size(), 4u);
    // The line was taken out again, so its zero total is shown as a dash.
    EXPECT_EQ(bvShownLines()[0], "距離                - ｍ ");
    EXPECT_EQ(bvShownLines()[1], "表面積          2.000 ｍ2");
}

TEST_F(Measure, APickWithoutShiftStartsAfreshAndZeroTotalsShowDashes)
{
    figures()[1] = {1000, 0, 0, 0, 0, 0};
    figures()[2] = {0, 1e6, 0, 0, 0, 0};
    // The first pick has nothing to clear. The second drops figure 1, which is why the lines kept
    // below show no length.
    pick(1, {1});
    pick(1, {2});
    pick(999, {});
    EXPECT_EQ(bvvtst(), 0);
    EXPECT_EQ(count("clear"), 2u) << "the new pick, then the end";
    // Copied now, because the next run changes the shown lines.
    const std::vector<std::string> lines = bvShownLines();

    // A pick in the result window clears the measurement and closes the window.
    script().log.clear();
    pick(1, {1});
    Input inResult;
    // Window 197 is the result window itself.
    inResult.window = 197, inResult.event = 1;
    script().inputs.push_back(inResult);
    Input other;
    other.window = 41, other.event = 1;
    script().inputs.push_back(other);
    EXPECT_EQ(bvvtst(), 0);
    EXPECT_EQ(count("clear"), 1u) << "nothing stays highlighted for the end";
    EXPECT_EQ(overlaysLive(), 0);
    int32_t open = 1;
    bxWindowOpenState(197, &open);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(lines.size(), 4u);
    // Without a volume the area line reads 面積, not 表面積.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"距離                - ｍ ", "面積            1.000 ｍ2",
                                        "体積                - ｍ3", "見附面積            - ｍ2"}));
}

TEST_F(Measure, AnglesOfAuxiliaryLinesTurnTheSameWayOnScreenAndInTheModel)
{
    guideLines()[1] = {0, 0, 0, 100, 0, 0};
    guideLines()[2] = {0, -50, 0, 0, 100, 0};
    guideLines()[3] = {0, 10, 0, 100, 10, 0};  // parallel to line 1
    // The picked points give the directions: from +x to +y is 90 degrees counter-clockwise, and
    // from +y on round to +x is 270.
    struct Case {
        int32_t first, second;
        double p1[2], p2[2];
        const char* text;
    } cases[] = {
        {1, 2, {50, 0}, {0, 50}, "角度： 90.0 度　画面上の角度： 90.0 度"},
        {2, 1, {0, 50}, {50, 0}, "角度：270.0 度　画面上の角度：270.0 度"},
    };
    for (const Case& c : cases) {
        pick(1, {c.first}, false, c.p1[0], c.p1[1]);
        pick(1, {c.second}, false, c.p2[0], c.p2[1]);
        pick(3, {});
        // Cleared before each call, so a value left by an earlier one cannot pass for this call's
        // result.
        azerr = 0;
        EXPECT_EQ(BVCANG(), 0);
        EXPECT_EQ(azerr, 0);
        ASSERT_EQ(bvShownLines().size(), 1u);
        EXPECT_EQ(bvShownLines()[0], c.text);
        EXPECT_EQ(bvShownLines()[0].size(), 38u);
        // Six pixels for each of the 38 bytes and 2 more: 230.
        EXPECT_EQ(resultRect()[2], 6 * 38 + 2);
        EXPECT_EQ(overlaysLive(), 0);
    }

    kvshell_test::shownMessages().clear();
    script().log.clear();
    pick(1, {1}, false, 50, 0);
    pick(1, {3}, false, 50, 10);
    pick(999, {});
    // No angle exists for parallel lines: the tool returns 1, sets azerr and shows message 10094.
    EXPECT_EQ(BVCANG(), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_TRUE(shown(10094));
    EXPECT_EQ(count("overlay -1 7 0.000000,100.000000"), 2u);
    EXPECT_EQ(overlaysLive(), 0) << "parallel lines leave no overlay";
}

TEST_F(Measure, TheToolLoopNumbersReachTheTools)
{
    int32_t window = 0, event = 0;
    // No input is queued, and the tools still end, with event 999.
    for (int32_t tool : {104, 105, 106}) EXPECT_TRUE(b1RunShellTool(tool, &window, &event, 0, nullptr, nullptr));
    EXPECT_EQ(event, 999) << "the distance tool hands back the event that ended it";
}

}  // namespace kvshell_measure_test
