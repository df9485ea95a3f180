// The values legend's window 310 on the shipped windows, driven by clicks
// given while it waits, with the material panels stood in for: a row lends
// its colour and texture to the panels, a panel's pick recolours the row,
// and every way out gives the panels' own settings back.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <utility>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/legend.h"
#include "attributes/listcommand.h"
#include "attributes/start.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "kvtest/layerfixture.h"
#include "kvtest/shippedwindows.h"
#include "kvui/gdi.h"
#include "kvui/gdi_window.h"
#include "kvui/headless.h"
#include "mainframe.h"
#include "materials/api.h"
#include "window/events.h"

namespace legendwindow_test {

using kvui::MouseButton;

// Set in SetUp to the running fixture's steps, so that nextEvent, a plain function, can tell
// whether the script still has something to give.
kvtest::ScriptedSteps* gSteps = nullptr;
constexpr int32_t kPanel = 39;
// Presses in a panel (sub-window 39 stands for it) given by the steps; they
// come before any event the toolkit had meanwhile.
int32_t gPanelPresses = 0;
// Pairs of window and event, handed out from the front one a call. They outlive a test, so SetUp
// empties them.
std::deque<std::pair<int32_t, int32_t>> gQueued;

// Installed with setListTableWait, so the legend's loop gets its events here. A queued pair goes
// out first; otherwise the toolkit is asked, and what it gives is queued and handed out on the
// next round. When nothing more can come, or after 1000 rounds, the event is 999 and the window is
// left as it was, so a script that is too short cannot hang the test.
int32_t nextEvent(int32_t* window, int32_t* event, double* point)
{
    point[0] = point[1] = point[2] = 0;
    for (int i = 0; i < 1000; ++i) {
        if (!gQueued.empty()) {
            *window = gQueued.front().first;
            *event = gQueued.front().second;
            gQueued.pop_front();
            return 0;
        }
        int32_t n = 0, code = kEvNone;
        bxWaitEvent(&n, &code);
        // The counter is read after the wait because the steps run from the idle handler while the
        // toolkit waits. Queuing the presses before the code of the same wait keeps them ahead of
        // it.
        for (; gPanelPresses > 0; --gPanelPresses) gQueued.emplace_back(kPanel, kEvLeftDown);
        if (code != kEvNone) {
            gQueued.emplace_back(n, code);
            continue;
        }
        // An empty wait is no end in itself: a step may just have run, or input may still be on
        // its way. Only with all three used up does the loop stop.
        if (gQueued.empty() && gSteps->empty() && !kvui::headless::inputPending()) break;
    }
    *event = 999;
    return 0;
}

// What the stand-in panels were asked.
struct Panels {
    std::vector<std::vector<int32_t>> set;  // each bcSetCurSettings1
    int32_t opened = 0, closed = 0, dispatched = 0;
    // An empty pick list gives a count of 0; the status is then 2 with ending set and 0 without.
    std::deque<std::vector<int32_t>> picks;  // the next dispatches' picks
    bool ending = false;                     // a dispatch without a pick: the panel ended
};
Panels gPanels;
// Two records of six words, 74 first and 72 from word 6, in the order the codes are asked for. The
// tests compare the last set with this whole list, so one changed word shows.
const std::vector<int32_t> kSaved = {74, -2, 0, 7, 7, 7, 72, 2, 1, 0, 0, 0};

// The colour words of a 74 record hold the bits of a float, not a number to convert. memcpy moves
// them without breaking the aliasing rules; the word 0x3F800000 gives 1.0f.
float floatOf(int32_t w)
{
    float f = 0;
    std::memcpy(&f, &w, 4);
    return f;
}
// The way back from floatOf, for building the picks a colour panel hands over.
int32_t bitsOf(float f)
{
    int32_t w = 0;
    std::memcpy(&w, &f, 4);
    return w;
}

// The stand-in swatch maker: the colour, a black diagonal when a texture is
// given; each call's colour, texture and size are kept.
struct SwatchCall {
    int32_t r, g, b, texture, width, height;
    // Lets EXPECT_EQ compare a whole list of calls at once, order included.
    bool operator==(const SwatchCall&) const = default;
};
std::vector<SwatchCall> gSwatches;
// Makes makeSwatch answer 4002 once the call is kept, so a test can still count the attempts.
bool gSwatchFails = false;

// Builds a picture as one leading double followed by a 24-bit DIB. The length needed is stored
// before the capacity is checked, so a caller whose buffer is too small still learns it along with
// status 5001, and nothing is written to the picture.
int32_t makeSwatch(const int32_t* rgb, int32_t texture, int32_t width, int32_t height, double* picture,
                   int32_t capacity, int32_t* words)
{
    gSwatches.push_back({rgb[0], rgb[1], rgb[2], texture, width, height});
    if (gSwatchFails) return 4002;
    // DIB rows are padded to four bytes: 20 pixels take 60 bytes and need no padding, 21 would
    // take 63 and be padded to 64. A 20 by 20 picture is 40 + 60 * 20 = 1240 bytes.
    const int32_t row = (width * 3 + 3) / 4 * 4, bytes = 40 + row * height;
    // Counted in doubles, rounded up, with one more for the leading words: 1240 bytes give 1 + 155
    // = 156.
    const int32_t need = 1 + (bytes + 7) / 8;
    *words = need;
    if (need > capacity) return 5001;
    std::memset(picture, 0, size_t(need) * 8);
    // The two words fill the first double: 110 and the number of doubles after it, 155 for a 20 by
    // 20 picture.
    const int32_t header[2] = {110, need - 1};
    std::memcpy(picture, header, sizeof header);
    auto* dib = reinterpret_cast<uint8_t*>(picture + 1);
    // The fourth word packs two 16-bit fields, 1 plane in the low half and 24 bits a pixel in the
    // high half. The positive height means the rows are stored from the bottom up.
    const int32_t info[10] = {40, width, height, 1 | (24 << 16), 0, row * height, 0, 0, 0, 0};
    std::memcpy(dib, info, sizeof info);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = dib + 40 + y * row + x * 3;
            // Row y = 0 is the lowest, so height - 1 - y is the distance from the top and the
            // stripe falls where x equals it: from the top left to the bottom right. In a 20-pixel
            // picture the stored row 14 has its black pixel at x = 5, seen at (5, 5).
            const bool stripe = texture != 0 && x == height - 1 - y;
            // A 24-bit DIB stores blue, green, red, the reverse of rgb.
            px[0] = stripe ? 0 : uint8_t(rgb[2]), px[1] = stripe ? 0 : uint8_t(rgb[1]);
            px[2] = stripe ? 0 : uint8_t(rgb[0]);
        }
    return 0;
}

// The colour shown at (dx, dy) of the swatch cell of row (from its top left).
kvui::COLORREF swatchPixel(int32_t row, int32_t dx, int32_t dy)
{
    kvui::Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font = nullptr;
    if (bxCellRectChecked(310, 1, 1, row, 1, &canvas, &l, &t, &r, &b, &font) != 0) return kvui::CLR_INVALID;
    kvui::HDC dc = kvui::GetDC(canvas);
    // The 20-pixel picture is taken to stand at the cell's left edge, centred in its height: a
    // cell 24 high has it 2 pixels down.
    const kvui::COLORREF c = kvui::GetPixel(dc, l + dx, t + (b - t - 20) / 2 + dy);
    kvui::ReleaseDC(canvas, dc);
    return c;
}

// The state starts at 0, so a window for which the call stores nothing counts as not shown.
bool shown(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state > 0;
}

// Runs arValueLegendWindow to its end inside one call. A test queues steps first, then calls run;
// while the legend waits in nextEvent, the idle handler runs the steps one after another, so
// checks given with then see the window as it is between two clicks. The panels and the swatch
// maker are replaced by functions that record into the globals above.
class LegendWindow : public kvtest::LayerDrawing {
public:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        // A fatal failure in a helper leaves only the helper, so without this wrapper SetUp would
        // go on with windows that did not open.
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        const std::string catalogue = dir_.file("MESSAGE.KLV");
        // The catalogue is opened as a copy in the test's own directory, so the shipped file stays
        // out of use.
        std::filesystem::copy_file(KV_MESSAGE_SHIPPED, catalogue);
        azmSetFiles(catalogue.c_str(), 0, dir_.file("MSGWK.TMP").c_str(), 0);
        ASSERT_EQ(azmOpen(), 0);
        ASSERT_EQ(attrtest::openWindowing(windows_.database, &frame_, true), 0);
        kvui::headless::setIdleHandler([this] { return kvtest::runNextStep(steps_); });
        gSteps = &steps_;
        kv::attributes::setListTableWait(nextEvent);
        gPanels = Panels{};
        gPanelPresses = 0;
        gQueued.clear();
        // Starts from the real table, so an entry not replaced below keeps its own function.
        materials_ = kv::materials::api();
        // Besides giving kSaved, this checks the question: the codes 74 and 72, in that order,
        // with room for all twelve words.
        materials_.bcCurSettingsGet = [](const int32_t* codes, int32_t count, int32_t* out, int32_t capacity,
                                         int32_t* words) {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(codes[0], 74);
            EXPECT_EQ(codes[1], 72);
            EXPECT_GE(capacity, int32_t(kSaved.size()));
            std::copy(kSaved.begin(), kSaved.end(), out);
            *words = int32_t(kSaved.size());
            return int32_t{0};
        };
        materials_.bcSetCurSettings1 = [](const int32_t* records, int32_t words) {
            gPanels.set.emplace_back(records, records + words);
        };
        materials_.bcOpenMaterialPanel = [] { return ++gPanels.opened, int32_t{0}; };
        materials_.bcCloseMaterialPanel = [] { ++gPanels.closed; };
        // Gives one pick a call, from the front. A pick answers 0 with its length in count; none
        // leaves count at 0.
        materials_.bcPanelDispatch = [](int32_t*, int32_t*, int32_t* buffer, int32_t capacity, int32_t* count) {
            ++gPanels.dispatched;
            *count = 0;
            if (gPanels.picks.empty()) return gPanels.ending ? int32_t{2} : int32_t{0};
            const std::vector<int32_t> pick = gPanels.picks.front();
            gPanels.picks.pop_front();
            EXPECT_GE(capacity, int32_t(pick.size()));
            std::copy(pick.begin(), pick.end(), buffer);
            *count = int32_t(pick.size());
            return int32_t{0};
        };
        // The table installed is a member of the fixture, so TearDown has to take it out before
        // the fixture goes.
        kv::lateTable<MaterialsApi>().install(&materials_);
        gSwatches.clear();
        gSwatchFails = false;
        kv::attributes::setSwatchMaker(makeSwatch);
    }
    // The hooks come out first, while the fixture they refer to still exists: the idle handler
    // holds this and the installed table points at materials_. Only then are the windows closed.
    void TearDown() override
    {
        kv::attributes::setSwatchMaker(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        kvui::headless::setIdleHandler({});
        kv::attributes::setListTableWait(nullptr);
        azmClose("CANCEL");
        attrtest::closeWindowing(frame_);
        windows_.close();
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        LayerDrawing::TearDown();
    }

    // Finds the cell when the step runs, since window 310 is not open while the script is written.
    // A missing cell fails the step and leaves only that step; the waiting loop goes on.
    void click(int32_t n, int32_t p, int32_t f, int32_t row, MouseButton b = MouseButton::Left)
    {
        steps_.push_back([=] {
            kvui::Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, bottom = 0;
            kvui::HFONT font = nullptr;
            ASSERT_EQ(bxCellRectChecked(n, p, f, row, 1, &canvas, &l, &t, &r, &bottom, &font), 0)
                << n << " " << p << " " << f << " " << row;
            kvui::headless::advance(1000);
            kvui::headless::clickAt(canvas, b, (l + r) / 2, (t + bottom) / 2);
        });
    }
    // A press in a panel (sub-window 39 stands for it), which the legend
    // hands to the panels' dispatch.
    void panelEvent()
    {
        steps_.push_back([] { ++gPanelPresses; });
    }
    void then(std::function<void()> f) { steps_.push_back(std::move(f)); }

    // The legend of three texts; its status.
    int32_t run(int32_t* window, int32_t* event)
    {
        // Each text fills 10 bytes, padded with blanks. The lengths count bytes at two a
        // character, so 会議室 is 6.
        const char texts[] = "会議室    倉庫      廊下      ";
        const int32_t lengths[3] = {6, 4, 4};
        // Neither answer the tests expect, so a call that leaves the flag alone is noticed.
        changed_ = -1;
        const int32_t r =
            arValueLegendWindow(window, event, "部屋色", texts, lengths, 10, colours_, textures_, 3, &changed_);
        // Steps left over mean the legend ended before the script did, which the status alone
        // would not show.
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left";
        return r;
    }

    kvtest::ShippedWindows windows_;
    kvui::Hwnd frame_ = nullptr;
    kvtest::ScriptedSteps steps_;
    MaterialsApi materials_{};
    // Three numbers a row, red, green and blue: yellow, white and red. In the textures below, 0
    // stands for none.
    int32_t colours_[9] = {255, 255, 0, 255, 255, 255, 255, 0, 0};
    int32_t textures_[3] = {0, 12, 0};
    int32_t changed_ = 0;
};

TEST_F(LegendWindow, ARowLendsItsColourAndTextureAPanelPickRecoloursItAndOkEnds)
{
    int32_t window = 0, event = kEvNone;
    // Read before the run because the legend changes option 2 while it is up: it is 1 after a
    // selection and has to be back at this value at the end.
    const int32_t option = aqGetInputOption(2);
    then([] {
        kvui::Hwnd h = nullptr;
        bxWindowHandle(310, &h);
        std::string caption;
        for (const auto& w : kvui::headless::listWindows())
            if (w.hwnd == h) caption = w.text;
        EXPECT_EQ(caption, "部屋色");
        // Each row's swatch is a 20-pixel picture of its colour and texture.
        EXPECT_EQ(gSwatches, (std::vector<SwatchCall>{
                                 {255, 255, 0, 0, 20, 20}, {255, 255, 255, 12, 20, 20}, {255, 0, 0, 0, 20, 20}}));
        EXPECT_EQ(swatchPixel(1, 10, 10), kvui::RGB(255, 255, 0));
        EXPECT_EQ(swatchPixel(2, 5, 5), kvui::RGB(0, 0, 0)) << "the texture shows";
        EXPECT_EQ(swatchPixel(2, 5, 12), kvui::RGB(255, 255, 255));
        EXPECT_EQ(swatchPixel(3, 10, 10), kvui::RGB(255, 0, 0));
    });
    panelEvent();         // an event of the panels without a pick
    click(310, 1, 2, 2);  // 倉庫: white, texture 12
    then([] {
        ASSERT_EQ(gPanels.set.size(), 1u);
        // Words 0 to 5 are the 74 record with its colour in words 3 to 5, where 255 has become
        // 1.0. Words 6 to 11 are the 72 record: word 8 is 2 with a texture, whose number is in
        // word 9, and 1 without.
        const std::vector<int32_t>& lent = gPanels.set[0];
        ASSERT_EQ(lent.size(), 12u);
        EXPECT_EQ(lent[0], 74);
        EXPECT_EQ(lent[2], 0) << "by RGB";
        EXPECT_FLOAT_EQ(floatOf(lent[3]), 1.0f);
        EXPECT_FLOAT_EQ(floatOf(lent[5]), 1.0f);
        EXPECT_EQ(std::vector<int32_t>(lent.begin() + 6, lent.begin() + 10), (std::vector<int32_t>{72, 2, 2, 12}));
        EXPECT_EQ(gPanels.opened, 1);
        EXPECT_EQ(aqGetInputOption(2), 1);
    });
    click(310, 1, 2, 3);  // 廊下: red, no texture; the panels open once
    then([] {
        ASSERT_EQ(gPanels.set.size(), 2u);
        EXPECT_FLOAT_EQ(floatOf(gPanels.set[1][4]), 0.0f);
        EXPECT_EQ(gPanels.set[1][8], 1) << "no texture";
        EXPECT_EQ(gPanels.opened, 1);
        // One pick for each of the two panel presses that follow. The green of 0.5 is 127.5 of 255
        // and is stored as 127.
        gPanels.picks = {{74, 2, 0, bitsOf(0.0f), bitsOf(0.5f), bitsOf(1.0f)}, {72, 2, 2, 44, 0, 0}};
    });
    panelEvent();         // the colour panel picks for 廊下
    panelEvent();         // the texture panel picks too
    click(310, 1, 2, 5);  // beyond the values: nothing, but the picks are in by then
    then([] {
        EXPECT_EQ(gSwatches.back(), (SwatchCall{0, 127, 255, 44, 20, 20}));
        // (10, 14) lies off the diagonal and shows the new colour; (5, 5) lies on it and is black
        // only because texture 44 came in too.
        EXPECT_EQ(swatchPixel(3, 10, 14), kvui::RGB(0, 127, 255)) << "the row's swatch redrawn";
        EXPECT_EQ(swatchPixel(3, 5, 5), kvui::RGB(0, 0, 0));
    });
    click(310, 1, 3, 1);  // O K
    EXPECT_EQ(run(&window, &event), 0);
    EXPECT_EQ(changed_, 1);
    EXPECT_EQ(std::vector<int32_t>(colours_ + 6, colours_ + 9), (std::vector<int32_t>{0, 127, 255}));
    EXPECT_EQ(textures_[2], 44);
    EXPECT_EQ(textures_[1], 12) << "the other rows as they were";
    EXPECT_EQ(colours_[3], 255);
    EXPECT_GE(gPanels.dispatched, 3);
    // Two rows lent and one giving back; the picks themselves set nothing in the panels.
    ASSERT_EQ(gPanels.set.size(), 3u);
    EXPECT_EQ(gPanels.set.back(), kSaved) << "the panels' own settings back";
    EXPECT_EQ(gPanels.closed, 1);
    EXPECT_FALSE(shown(310));
    EXPECT_EQ(aqGetInputOption(2), option);
}

TEST_F(LegendWindow, EveryOtherWayOutEndsWithOneAndThePanelsAsTheyWere)
{
    struct Way {
        const char* name;
        std::function<void(LegendWindow&)> steps;
        // Whether a row was chosen on the way. If so, the panels were opened and set twice, lent
        // and given back; if not, only the giving back is seen.
        bool selected;
    };
    const std::vector<Way> ways = {
        {"a right press", [](LegendWindow& t) { t.click(310, 1, 2, 1, MouseButton::Right); }, false},
        {"a press beyond the values, then a right press",
         [](LegendWindow& t) {
             t.click(310, 1, 2, 5);
             t.click(310, 1, 2, 5, MouseButton::Right);
         },
         false},
        {"another sub-window after a selection",
         [](LegendWindow& t) {
             t.click(310, 1, 1, 1);
             t.panelEvent();
         },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        gPanels = Panels{};
        // With no picks queued, a dispatch now answers 2, which ends the legend in the last way.
        gPanels.ending = true;
        int32_t window = 0, event = kEvNone;
        way.steps(*this);
        EXPECT_EQ(run(&window, &event), 1);
        EXPECT_EQ(changed_, 0);
        EXPECT_EQ(gPanels.opened, way.selected ? 1 : 0);
        EXPECT_EQ(gPanels.closed, gPanels.opened);
        ASSERT_FALSE(gPanels.set.empty());
        EXPECT_EQ(gPanels.set.back(), kSaved);
        EXPECT_EQ(gPanels.set.size(), way.selected ? 2u : 1u);
        EXPECT_FALSE(shown(310));
    }
}

// No steps are needed, as the run ends by itself. The saved settings are given back although no
// row was lent and no panel opened.
TEST_F(LegendWindow, ASwatchThatCannotBeMadeEndsWithOneAndThePanelsAsTheyWere)
{
    const int32_t option = aqGetInputOption(2);
    gSwatchFails = true;
    int32_t window = 0, event = kEvNone;
    EXPECT_EQ(run(&window, &event), 1);
    EXPECT_EQ(gSwatches.size(), 1u) << "the first failure ends it";
    EXPECT_EQ(changed_, 0);
    ASSERT_FALSE(gPanels.set.empty());
    EXPECT_EQ(gPanels.set.back(), kSaved);
    EXPECT_EQ(gPanels.opened, 0);
    EXPECT_FALSE(shown(310));
    EXPECT_EQ(aqGetInputOption(2), option);
}

}  // namespace legendwindow_test
