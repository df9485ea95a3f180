// The offset keypad on the shipped sub-window 50: keys and cell clicks
// injected, the text and the result read back; and the driver's replay.
#include <cstring>
#include <string>
#include <vector>

#include "forms/events.h"
#include "forms/opening.h"
#include "input/keypad.h"
#include "toolkit_fixture.h"
#include "window/tables.h"

namespace {

using namespace kvui;

// Opens the keypad on a fixed base before each test. Input goes through the toolkit's queue, and
// pump() hands the resulting events to aqKeypadEvent as a waiting command would.
class Keypad : public inputtest::Toolkit {
protected:
    const double base_[3] = {100, 100, 0};

    void SetUp() override
    {
        Toolkit::SetUp();
        ASSERT_EQ(aqKeypadOpen(-1, base_), 0);
        ASSERT_EQ(aqKeypadShown(), 1);
        // Events left over from the opening must not reach the first pump().
        drain();
    }
    void TearDown() override
    {
        // Some tests have closed the keypad already, so closing has to tolerate a second call.
        aqKeypadClose();
        Toolkit::TearDown();
    }
    struct Result {
        // The -9 remains when no event reached the keypad, which tells that case from its answer
        // 0.
        int32_t r = -9, source = 0, code = 0;
        double point[3] = {};
    };
    // Characters typed into the keypad window, each handed to the keypad;
    // the last result.
    Result keys(const std::u16string& text)
    {
        Result last;
        setFocus(pane(kKeypadWindow, 1));
        for (char16_t c : text) {
            if (c == u'\r') headless::keyPress(VK_RETURN);
            else if (c == u'\b') headless::keyPress(VK_BACK);
            else headless::typeText(std::u16string(1, c));
            last = pump();
            // 0 means the keypad goes on editing. Anything else ends the typing, including -9 for
            // a character that produced no event.
            if (last.r != 0) break;
        }
        return last;
    }
    // Every queued event through the keypad until one gives a result.
    Result pump()
    {
        Result res;
        Msg m;
        // The peek leaves the message in place for bxWaitEvent and keeps it from being called on
        // an empty queue; the count bounds the loop if messages keep coming.
        for (int i = 0; i < 50 && peekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++i) {
            int32_t n = 0, code = -1;
            bxWaitEvent(&n, &code);
            // The message was handled without an event for the caller; res keeps what the last
            // real event gave.
            if (code == -1) continue;
            res.source = n, res.code = code;
            // The keypad writes into the point, so it is set back to the base before each event.
            std::memcpy(res.point, base_, sizeof base_);
            res.r = aqKeypadEvent(&res.source, &res.code, res.point);
            if (res.r != 0) break;
        }
        return res;
    }
    static std::string text()
    {
        char t[64];
        aqKeypadText(t, sizeof t);
        return t;
    }
    static std::string shown()
    {
        char t[64];
        aqKeypadShownText(t, sizeof t);
        return t;
    }
};

TEST_F(Keypad, EnterGivesTheBasePlusTheOffset)
{
    struct Case {
        std::u16string typed;
        double scale;
        std::vector<double> want;
    };
    // A number left empty counts as 0 and a fourth is ignored. Offsets are divided by the drawing
    // scale: 10 at scale 2 moves x by 5, from 100 to 105.
    const Case cases[] = {
        {u"12,,5\r", 1, {112, 100, 5}},
        {u"1,2,3,4\r", 1, {101, 102, 3}},
        {u"10\r", 2, {105, 100, 0}},
        {u"-2.5,1\r", 1, {97.5, 101, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        // An open keypad refuses another opening, so SetUp's or the previous case's is closed
        // first; the new one starts with empty text.
        aqKeypadClose();
        ASSERT_EQ(aqKeypadOpen(-1, base_), 0);
        kv::view::table().drawScale[0] = c.scale;
        const Result r = keys(c.typed);
        ASSERT_EQ(r.r, 1);
        // Enter is reported as a left press (code 1) in the view the keypad was opened with (-1),
        // so a caller can treat it like a picked point.
        EXPECT_EQ(r.source, -1);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(std::vector<double>(r.point, r.point + 3), c.want);
    }
}

TEST_F(Keypad, EditingRules)
{
    struct Case {
        const char* name;
        std::u16string typed;
        std::string text;
    };
    // The sign toggles on the number after the last comma, wherever typing stands. A comma starts
    // a new number, which may have its own point; in 1.2.3 just the second point is dropped and
    // the 3 is kept.
    const Case cases[] = {
        {"sign on the current number", u"12,34-", "12,-34"},
        {"sign again", u"12,34--", "12,34"},
        {"second point ignored", u"1.2.3", "1.23"},
        {"point after a comma", u"1.2,.5", "1.2,.5"},
        {"backspace", u"123\b", "12"},
        {"space and tab separate", u"1 2", "1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aqKeypadClose();
        ASSERT_EQ(aqKeypadOpen(-1, base_), 0);
        keys(c.typed);
        EXPECT_EQ(text(), c.text);
    }
}

TEST_F(Keypad, ThirtyCharactersAtMostAndTheLongTextIsShownByItsEnd)
{
    keys(u"1234567890123456789012345");
    EXPECT_EQ(text().size(), 25u);
    // Of 25 characters the last 19 are shown behind the "<", 20 in all.
    EXPECT_EQ(shown(), "<" + text().substr(6));
    keys(u"67890123");
    // Five of the eight new digits fill the text to 30; 1, 2 and 3 are dropped.
    EXPECT_EQ(text(), "123456789012345678901234567890");
    EXPECT_EQ(keys(u"5").r, 0);
    EXPECT_EQ(text().size(), 30u) << "further digits ignored";
}

TEST_F(Keypad, CellClicksEditLikeKeys)
{
    // Field 2 is 4 rows by 3 columns of 26 x 19 from (4, 24); field 3 two
    // cells of 20 from (86, 24); field 6 the sign at (86, 82).
    auto clickAt = [&](int x, int y) {
        headless::advance(1000);
        headless::clickAt(pane(kKeypadWindow, 1), MouseButton::Left, x, y);
        return pump();
    };
    // Each press aims at a cell's middle: 13 and 9 are half of 26 and 19, 65 is the third column
    // (52 + 13), 38 and 57 skip two and three rows.
    clickAt(4 + 13, 24 + 9);       // 7
    clickAt(86 + 10, 24 + 9);      // 00
    clickAt(4 + 65, 24 + 57 + 9);  // ,
    clickAt(4 + 13, 24 + 38 + 9);  // 1
    clickAt(86 + 20, 82 + 9);      // sign
    EXPECT_EQ(text(), "700,-1");
    const Result r = clickAt(20, 110);  // Enter
    ASSERT_EQ(r.r, 1);
    // 700 and -1 on the base (100, 100, 0) give (800, 99, 0).
    EXPECT_EQ(std::vector<double>(r.point, r.point + 3), (std::vector<double>{800, 99, 0}));
}

TEST_F(Keypad, ClickElsewhereForeignEventsAndUnreadableNumbers)
{
    // A left press in a view window: the base now, the click remembered.
    int32_t source = -2, code = 1;
    double p[3] = {5, 6, 7};
    EXPECT_EQ(aqKeypadEvent(&source, &code, p), 2);
    // The event is rewritten from view -2 to the keypad's own -1, so the caller first handles the
    // base point; the real click waits in aqKeypadTakeResult.
    EXPECT_EQ(source, -1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(std::vector<double>(p, p + 3), std::vector<double>(base_, base_ + 3));
    double q[3] = {};
    ASSERT_EQ(aqKeypadTakeResult(&source, q), 1);
    EXPECT_EQ(source, -2);
    EXPECT_EQ(std::vector<double>(q, q + 3), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(aqKeypadTakeResult(&source, q), 0) << "taken once";

    struct Case {
        const char* name;
        int32_t source, code, r;
    };
    const Case cases[] = {
        {"a move", -1, 10, 4},
        {"no event", 152, -1, 4},
        {"another sub-window", 152, 1, 3},
        {"a release in a view", -1, 4, 0},
        {"another view event", -1, 21, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because the keypad may rewrite both, as it did above.
        int32_t s = c.source, e = c.code;
        EXPECT_EQ(aqKeypadEvent(&s, &e, p), c.r);
    }
    // A lone "-" reads as 0.
    const Result minus = keys(u"-\r");
    // That typing still gives a result shows none of the events above closed the keypad.
    EXPECT_EQ(minus.r, 1);
    EXPECT_EQ(std::vector<double>(minus.point, minus.point + 3), std::vector<double>(base_, base_ + 3));
    // A right press in a view closes it.
    source = -1, code = 3;
    // The answer is 0, as for a mere release, so the closing has to be read from aqKeypadShown.
    EXPECT_EQ(aqKeypadEvent(&source, &code, p), 0);
    EXPECT_EQ(aqKeypadShown(), 0);
}

TEST_F(Keypad, OpenTwiceAndPlacementOffTheScreen)
{
    EXPECT_EQ(aqKeypadOpen(-1, base_), 1);
    aqKeypadClose();
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    EXPECT_GT(sw, 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    // The size is read after the close, so it relies on the window's rectangle outliving its
    // display.
    bxWindowRect(kKeypadWindow, &x, &y, &w, &h);
    EXPECT_EQ(w, 130);
    EXPECT_EQ(h, 122);
}

}  // namespace
