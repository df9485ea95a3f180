// The shipped window database: built from the definition scripts during the
// build, opened through the record layer, its sub-windows opened headless
// and compared with reference pictures.
#ifdef KV_WINDOWS_SHIPPED
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "forms/events.h"
#include "forms/figurehooks.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/numpad.h"
#include "forms/pictures.h"
#include "forms/target.h"
#include "forms/plainfigures.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "kvsys/clock.h"
#include "kvtest/reference.h"
#include "kvui/window.h"
#include "window/tables.h"
#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

class Shipped : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        const std::string copy = dbs.dir().file("CONFIG.KLV");
        std::filesystem::copy_file(KV_WINDOWS_SHIPPED, copy);
        ASSERT_EQ(m_aicopn(copy.c_str(), "I", "INTO", &master), 0);
        ASSERT_EQ(m_aicopn(dbs.dir().file("CONFIGWK.TMP").c_str(), "OI", "TO", &work), 0);
        ASSERT_EQ(m_a4init(&database, master, work), 0);
        ASSERT_EQ(m_a4open(0), 0);
        bxSetWindowDatabase(database);
        bxUsePlainPictureRecords();
    }
    void TearDown() override {
        bxResetWindowPool();
        bxResetFonts();
        bxSetWindowDatabase(0);
        if (database) {
            m_a4svcb(database);
            m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(database);
        }
        if (master) m_aiccls0(master);
        if (work) m_aiccls0(work);
        ToolkitTest::TearDown();
    }
    static std::string reference(const char* name) {
        std::string path = KV_TEST_DATA;
        path.append("/").append(name);
        return path;
    }
    int32_t master = 0, work = 0, database = 0;
};

TEST_F(Shipped, HoldsTheShellsWindowsFontsAndPictures) {
    for (int32_t n : {31, 34, 151, 152}) EXPECT_EQ(bxLoadWindowDef(n), 0) << n;
    int32_t rows = 0, columns = 0, count = 0, resume = 0, numbers[20] = {};
    ASSERT_EQ(bxListFieldNumbers(152, 1, numbers, 20, &count, &resume), 0);
    EXPECT_EQ(count, 10) << "the status line's ten fields";
    bxFieldGrid(152, 1, 10, &rows, &columns);
    EXPECT_EQ(rows * columns, 1);
    for (int32_t f = 1; f <= 3; ++f) {
        char text[40] = {};
        int32_t length = 0;
        EXPECT_EQ(bxFontText(f, text, sizeof text, &length), 0) << f;
    }
    BxWindowDbScope scope;
    for (const char* name : {"CHON", "CHOF", "RBON", "RBOF", "LON", "LOF", "tmyoko1", "tmtate1", "tmyoko2", "tmtate2"}) {
        int32_t record = 0;
        EXPECT_EQ(bxFindPicture(name, static_cast<int32_t>(std::strlen(name)), &record), 0);
        EXPECT_NE(record, 0) << name;
    }
}

TEST_F(Shipped, TheMainWindowWithItsStatusLineAndTheGuidanceAndKeyInWindows) {
    ASSERT_EQ(bxOpenWindow(151), 0);
    ASSERT_EQ(bxhdsp(151), 0);
    ASSERT_EQ(bxOpenWindow(152), 0);
    ASSERT_EQ(bxhdsp(152), 0);
    ajwStatusText(0, 0, "ステータス", -1);
    ajwStatusText(4, 0, "x", -1);
    ajwStatusText(5, 0, "   120.0", -1);
    ajwStatusText(6, 1, "y", -1);
    azmGuideWindowShow();
    azmGuideText("ガイダンスの行");
    ASSERT_EQ(bxhdsp(34), 0);
    ASSERT_EQ(bxSetFieldValue(34, 2, 1, "COMMAND>", -1), 0);
    drain();
    struct Shot {
        int32_t n;
        const char* picture;
    };
    constexpr Shot kShots[] = {
        {151, "shipped-151.png"}, {152, "shipped-152.png"}, {31, "shipped-31.png"}, {34, "shipped-34.png"}};
    for (const Shot& s : kShots) {
        const kvui::Surface picture = kvui::headless::composeWindow(frame(s.n));
        EXPECT_TRUE(kvtest::matchesReference(picture, reference(s.picture), 24, 40)) << s.n;
    }
    // The lamp of status field 4 is the picture "LOF", on at field 6 "LON".
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxFieldRect(152, 1, 5, &x, &y, &w, &h);
    EXPECT_EQ(pixel(paneWindow(152, 1), x + 13 + 5, y + 4 + 5), 0xFFFFFFu);
    bxFieldRect(152, 1, 7, &x, &y, &w, &h);
    EXPECT_EQ(pixel(paneWindow(152, 1), x + 13 + 5, y + 4 + 5), 0xFF4000u);
}

// Windows the toolkit places itself keep off the status line, wherever their
// definition or a saved layout put them: the guidance line and the key-in
// table kept at the status line's height (the default environment made on
// a taller screen); a window beside the line stays where it was put.
TEST_F(Shipped, PlacedWindowsStayOffTheStatusLine) {
    ASSERT_EQ(bxOpenWindow(151), 0);
    ASSERT_EQ(bxhdsp(151), 0);
    ASSERT_EQ(bxOpenWindow(152), 0);
    ASSERT_EQ(bxhdsp(152), 0);
    drain();
    kvui::Rect line;
    ASSERT_TRUE(kvui::getWindowRect(frame(152), &line));
    int32_t ox = 0, oy = 0, sw = 0, sh = 0;
    myWorkArea(&ox, &oy, &sw, &sh);
    const kvui::Rect area{ox, oy, ox + sw, oy + sh};
    for (int32_t n : {31, 284, 34}) ASSERT_EQ(bxLoadWindowDef(n), 0) << n;
    ASSERT_EQ(bxSetWindowOrigin(31, line.left, line.top + 2), 0);
    ASSERT_EQ(bxSetWindowOrigin(284, line.right - 100, line.top - 30), 0);
    ASSERT_EQ(bxSetWindowOrigin(34, line.right + 10, line.top), 0);
    azmGuideWindowShow();
    for (int32_t n : {284, 34}) {
        ASSERT_EQ(bxOpenWindow(n), 0) << n;
        ASSERT_EQ(bxhdsp(n), 0) << n;
    }
    drain();
    for (int32_t n : {31, 284, 34}) {
        kvui::Rect r;
        ASSERT_TRUE(kvui::getWindowRect(frame(n), &r)) << n;
        EXPECT_TRUE(r.bottom <= line.top || r.left >= line.right || r.right <= line.left)
            << n << ": the status line stays in sight";
        EXPECT_GE(r.top, area.top) << n;
    }
    kvui::Rect beside;
    ASSERT_TRUE(kvui::getWindowRect(frame(34), &beside));
    EXPECT_GE(beside.bottom, line.top) << "a window clear of the line is not moved";
    // The definition follows, so that a saved layout keeps the place given.
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(31, &x, &y, &w, &h);
    EXPECT_LT(y, line.top);
}

// The dimension commands' panels are captioned with what they set, not
// with the program's name that a window without a title shows.
TEST_F(Shipped, TheDimensionPanelsHaveCaptionsOfTheirOwn) {
    struct Case {
        int32_t n;
        const char* title;
    };
    constexpr Case kCases[] = {{170, "寸法の設定"}, {171, "寸法値の設定"}};
    for (const Case& c : kCases) {
        ASSERT_EQ(bxLoadWindowDef(c.n), 0) << c.n;
        char title[41] = {};
        bxWindowTitle(c.n, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.n;
    }
}

// The layer name dialog: the meaning list's scroll bar (pane 3, laid over
// pane 1) stands against the list, as tall as it, and covers none of the
// fields of pane 1 (the CANCEL button sat under it).
TEST_F(Shipped, TheLayerNameDialogsScrollBarStandsBesideTheListClearOfTheButtons) {
    struct Box {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bool meets(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    };
    ASSERT_EQ(bxLoadWindowDef(44), 0);
    int32_t flags = 0;
    Box pane, bar;
    bxPaneFlags(44, 1, &flags, &pane.x, &pane.y, &pane.w, &pane.h);
    bxPaneFlags(44, 3, &flags, &bar.x, &bar.y, &bar.w, &bar.h);
    ASSERT_GT(bar.w, 0);
    int32_t numbers[20] = {}, count = 0, resume = 0;
    ASSERT_EQ(bxListFieldNumbers(44, 1, numbers, 20, &count, &resume), 0);
    ASSERT_EQ(count, 4) << "the meaning, the list, OK and CANCEL";
    Box list;
    for (int32_t i = 0; i < count; ++i) {
        Box field;
        int32_t rows = 0, columns = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
        bxFieldGeometry(44, 1, numbers[i], &field.x, &field.y, &field.w, &field.h, &rows, &columns, &ix, &iy, &cw, &ch,
                        &font);
        field.x += pane.x, field.y += pane.y;
        EXPECT_FALSE(field.meets(bar)) << "field " << numbers[i] << " lies under the scroll bar";
        if (numbers[i] == 2) list = field;
    }
    EXPECT_EQ(bar.x, list.x + list.w);
    EXPECT_EQ(bar.y, list.y);
    EXPECT_EQ(bar.h, list.h);
    EXPECT_LE(bar.x + bar.w, pane.x + pane.w);
}

// The point input's value window: the edit it reads on Enter and empties.
TEST_F(Shipped, TheValueWindowHoldsOneEdit) {
    ASSERT_EQ(bxOpenWindow(99), 0);
    ASSERT_EQ(bxhdsp(99), 0);
    ASSERT_EQ(bxSetFieldValue(99, 1, 1, "12.5", -1), 0);
    char text[40] = {};
    int32_t length = 0;
    bxGetControlText(99, 1, 1, text, sizeof text, &length);
    EXPECT_EQ(std::string(text, static_cast<size_t>(std::clamp(length, 0, 40))), "12.5");
    bxSetFieldText(99, 1, 1, "", 0, 256);
    bxGetControlText(99, 1, 1, text, sizeof text, &length);
    EXPECT_EQ(length, 0);
    bxCloseWindow(99);
}

TEST_F(Shipped, TheProgressWindowThePadAndTheCalendar) {
    for (int32_t n : {1, 60, 199}) ASSERT_EQ(bxLoadWindowDef(n), 0) << n;
    // The progress window: the bar on field 1 of pane 2, the cancel cell field 1 of pane 3.
    Hwnd bar = nullptr;
    ASSERT_EQ(bxOpenWindow(1), 0);
    ASSERT_EQ(bxhdsp(1), 0);
    bxControlHandle(1, 2, 1, &bar);
    ASSERT_NE(bar, nullptr);
    ajwProgressSetPos(bar, 40);
    int32_t rows = 0, columns = 0;
    bxFieldGrid(1, 3, 1, &rows, &columns);
    EXPECT_EQ(rows * columns, 1);
    // The pad: 130 x 122, its keys framed when it opens, "0" in its display.
    ASSERT_EQ(bxNumPadOpen(1, 500, 300, "12", 2), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(60, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({w, h}), std::vector<int32_t>({kBxNumPadWidth, kBxNumPadHeight}));
    for (const auto& [f, cells] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 12}, {3, 2}, {4, 1}, {5, 1},
                                                                           {6, 1}, {7, 1}, {8, 4}, {9, 1}, {10, 1},
                                                                           {11, 1}}) {
        bxFieldGrid(60, 1, f, &rows, &columns);
        EXPECT_EQ(rows * columns, cells) << f;
    }
    // The calendar: a month calendar on field 1 of pane 1. Its "today" mark
    // is the clock's: fixed on the day the reference was drawn.
    kvsys::CivilTime day;
    day.year = 2026, day.month = 12, day.day = 17, day.hour = 12;
    const auto previousClock = kvsys::setClockOverride(kvsys::ClockOverride{kvsys::unixFromUtc(day), 0, 0});
    struct ClockBack {
        std::optional<kvsys::ClockOverride> previous;
        ~ClockBack() { kvsys::setClockOverride(previous); }
    } clockBack{previousClock};
    ASSERT_EQ(bxCalendarOpen(), 0);
    ASSERT_EQ(bxhdsp(199), 0);
    CalendarDate date{2026, 12, 17};
    EXPECT_EQ(bxCalendarSet(&date), 0);
    CalendarDate back{};
    EXPECT_EQ(bxCalendarGet(&back), 0);
    EXPECT_EQ(std::vector<int32_t>({back.year, back.month, back.day}), std::vector<int32_t>({2026, 12, 17}));
    drain();
    struct Shot {
        int32_t n;
        const char* picture;
    };
    constexpr Shot kShots[] = {{1, "shipped-1.png"}, {60, "shipped-60.png"}, {199, "shipped-199.png"}};
    for (const Shot& s : kShots) {
        const kvui::Surface picture = kvui::headless::composeWindow(frame(s.n));
        EXPECT_TRUE(kvtest::matchesReference(picture, reference(s.picture), 24, 40)) << s.n;
    }
    bxNumPadClose();
    bxCalendarClose();
}

#ifdef KV_MESSAGE_SHIPPED
// Neither the window database nor the message catalogue is read in the
// named-slot mode of a drawing made current before them: the window
// database keeps modes of its own, the catalogue is keyed files only.
TEST_F(Shipped, WindowsAndMessagesReadAlikeAfterADrawingInSlotMode) {
    const std::string catalogue = dbs.dir().file("MESSAGE.KLV");
    std::filesystem::copy_file(KV_MESSAGE_SHIPPED, catalogue);
    auto readAll = [&](const char* workName) {
        std::vector<std::string> out;
        for (int32_t n : {1, 31, 34, 60, 65, 69, 151, 152, 199}) {
            std::string d = std::to_string(bxLoadWindowDef(n));
            for (int32_t pane = 1; pane <= 4; ++pane) {
                int32_t count = 0, resume = 0, numbers[40] = {};
                bxListFieldNumbers(n, pane, numbers, 40, &count, &resume);
                d += " " + std::to_string(count);
            }
            out.push_back(d);
        }
        for (int32_t f = 1; f <= 3; ++f) {
            char text[80] = {};
            int32_t length = 0;
            bxFontText(f, text, sizeof text, &length);
            out.emplace_back(text, static_cast<size_t>(std::clamp(length, 0, 80)));
        }
        {
            BxWindowDbScope scope;
            for (const char* name : {"CHON", "LOF", "tmtate2"}) {
                int32_t record = 0, length = 0, status = 0;
                bxFindPicture(name, static_cast<int32_t>(std::strlen(name)), &record);
                std::vector<double> stream(70000);
                const int32_t r =
                    record == 0 ? -1
                                : kv::forms::figureHooks().readFigure(record, stream.data(), 70000, &length, &status);
                out.push_back(std::string(name) + " " + std::to_string(r) + " " + std::to_string(length));
            }
        }
        azmSetFiles(catalogue.c_str(), 0, dbs.dir().file(workName).c_str(), 0);
        EXPECT_EQ(azmOpen(), 0);
        for (int32_t n : {32, 2803, 10018, 10123}) {
            char text[210];
            int32_t length = 0;
            const int32_t r = azmErrorLookup(n, text, sizeof text, &length);
            out.push_back(std::to_string(r) + " " + std::string(text, static_cast<size_t>(std::clamp(length, 0, 210))));
        }
        azmClose("CANCEL");
        return out;
    };
    const std::vector<std::string> plain = readAll("MSGWK1.TMP");
    ASSERT_EQ(plain.front().substr(0, 2), "0 ");
    bxResetWindowPool();
    bxResetFonts();
    bxResetPictureIndex();
    const auto drawing = dbs.open("drawing");
    m_a4srmod(1);
    ASSERT_EQ(m_a4qrmod(), 1);
    EXPECT_EQ(readAll("MSGWK2.TMP"), plain);
    int32_t current = 0;
    m_a4qvcb(&current);
    EXPECT_EQ(current, drawing.id);
    EXPECT_EQ(m_a4qrmod(), 1) << "the drawing keeps its own mode";
}
#endif

}  // namespace
}  // namespace kvforms_test
#endif
