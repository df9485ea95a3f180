// Key-in in cells driven by injected keys and clicks: the input pane over
// the cell, the event rules of bxkeyi and bxkeyn, the numeric pad's path.
#include <filesystem>
#include <functional>

#include "boxes_fixture.h"
#include "forms/keyin.h"
#include "forms/numpad.h"
#include "kvui/headless.h"
#include "toolkit_fixture.h"
#include "window/winops.h"

namespace kvforms_keyin_test {
namespace {

using kvforms_test::ToolkitTest;
using namespace kvui;

class KeyIn : public ToolkitTest {
protected:
    kvforms_test::BoxCatcher boxes;
    std::vector<std::function<void()>> steps;
    int32_t framesBefore = 0;

    void SetUp() override {
        ToolkitTest::SetUp();
        bxNumPadSwitch = 1;
        // Each idle moment answers a box that is up, else runs the next step.
        headless::setIdleHandler([this] {
            if (boxes.answer()) return true;
            if (steps.empty()) return false;
            const auto step = steps.front();
            steps.erase(steps.begin());
            step();
            return true;
        });
        defineWindow(40, 100, 100, 300, 200, 1);
        ASSERT_EQ(bxSetWindowStyle(40, 3, 1, 1, 1, 1), 0);
        definePane(40, 1, 1, 0, 0, 300, 100);
        ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 200, 24, 1, 2, 0, 0, 100, 24, 1), 0);
        definePane(40, 2, 1, 0, 100, 300, 100);
        defineWindow(41, 500, 100, 100, 100);
        definePane(41, 1, 1, 0, 0, 100, 100);
        ASSERT_EQ(bxhdsp(40), 0);
        ASSERT_EQ(bxhdsp(41), 0);
        drain();
    }
    void TearDown() override {
        headless::setIdleHandler({});
        bxNumPadSwitch = 1;
        ToolkitTest::TearDown();
    }
    void openShippedCatalogue() {
#ifdef KV_MESSAGE_SHIPPED
        const std::string copy = dbs.dir().file("MESSAGE.KLV");
        std::filesystem::copy_file(KV_MESSAGE_SHIPPED, copy);
        azmSetFiles(copy.c_str(), 0, dbs.dir().file("KLVMSG.TMP").c_str(), 0);
        ASSERT_EQ(azmOpen(), 0);
#endif
    }
    static bool frameHasBoxes(int32_t n) {
        return (getWindowLong(frame(n), GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX)) != 0;
    }
    int32_t panesOf(int32_t n) {
        int32_t count = 0, x = 0;
        for (int32_t p = 1; p <= 10; ++p)
            if (bxPaneRecordId(n, p, &x) == 0 && x != 0) ++count;
        return count;
    }
    void type(std::u16string text) {
        steps.push_back([text] { headless::typeText(text); });
    }
    void key(int vk) {
        steps.push_back([vk] { headless::keyPress(vk); });
    }
    // The pixels of cell (1, 1) of field 1 of pane 1 of window 40, row by row.
    static std::vector<uint32_t> cellPixels() {
        Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        if (bxCellRectChecked(40, 1, 1, 1, 1, &canvas, &l, &t, &r, &b, nullptr) != 0) return {};
        std::vector<uint32_t> out;
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x) out.push_back(pixel(canvas, x, y));
        return out;
    }

    // Whether the cell's inside (off its two-pixel frame) holds a pixel of colour.
    static bool cellHolds(uint32_t colour) {
        Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        if (bxCellRectChecked(40, 1, 1, 1, 1, &canvas, &l, &t, &r, &b, nullptr) != 0) return false;
        for (int32_t y = t + 2; y < b - 2; ++y)
            for (int32_t x = l + 2; x < r - 2; ++x)
                if (pixel(canvas, x, y) == colour) return true;
        return false;
    }
};

struct Result {
    int32_t status = -9, length = -1, n = -9, code = -9;
    std::string text;
};

Result keyn(int32_t mode, const char* initial = "") {
    Result r;
    char buffer[32] = {};
    r.status = bxkeyn(mode, 40, 1, 1, 1, 2, initial, -1, buffer, 20, &r.length, &r.n, &r.code);
    r.text = buffer;
    return r;
}
Result keyi(int32_t mode, const char* initial = "") {
    Result r;
    char buffer[32] = {};
    r.status = bxkeyi(mode, 40, 1, 1, 1, 1, initial, -1, buffer, 20, &r.length, &r.n, &r.code);
    r.text = buffer;
    return r;
}

TEST_F(KeyIn, NumbersRefuseLettersAndPutTheLastGoodTextBack) {
    openShippedCatalogue();
    ASSERT_TRUE(frameHasBoxes(40));
    boxes.texts.clear();
    type(u"1");
    type(u"x");
    key(VK_TAB);
    const Result r = keyn(1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, "1");
    EXPECT_EQ(r.code, 307);
    EXPECT_EQ(r.n, 40);
    ASSERT_EQ(boxes.texts.size(), 1u);
#ifdef KV_MESSAGE_SHIPPED
    EXPECT_EQ(boxes.texts[0], "入力された値が正しくありません。") << "the catalogue text of 32";
#endif
    EXPECT_TRUE(frameHasBoxes(40)) << "the frames' borders are back";
    EXPECT_EQ(panesOf(40), 2) << "the input pane is gone";

    // A minus sign keeps the input open; Enter ends it with -1.
    type(u"1-");
    key(VK_RETURN);
    const Result minus = keyn(0);
    EXPECT_EQ(minus.status, 0);
    EXPECT_EQ(minus.text, "1-");
    EXPECT_EQ(minus.code, -1);
}

TEST_F(KeyIn, TextsEndByTheEventRules) {
    openShippedCatalogue();
    boxes.texts.clear();
    // Integer mode: "12x" is refused and stays selected, so typing replaces it.
    type(u"12x");
    key(VK_RETURN);
    type(u"34");
    key(VK_RETURN);
    const Result retyped = keyi(1, "");
    EXPECT_EQ(retyped.status, 0);
    EXPECT_EQ(retyped.text, "34");
    EXPECT_EQ(retyped.code, -1);
    EXPECT_EQ(boxes.texts.size(), 1u);

    key(VK_TAB);
    const Result tab = keyi(0, "kept");
    EXPECT_EQ(tab.status, 0);
    EXPECT_EQ(tab.text, "kept");
    EXPECT_EQ(tab.code, 307);

    steps.push_back([this] { headless::clickAt(paneWindow(41, 1), MouseButton::Left, 10, 10); });
    const Result away = keyi(0, "abc");
    EXPECT_EQ(away.status, 1) << "a click in another sub-window cancels";
    EXPECT_EQ(away.n, 41);
    EXPECT_EQ(away.code, 1);

    key(VK_ESCAPE);
    EXPECT_EQ(keyi(0, "abc").status, 1);
    EXPECT_TRUE(frameHasBoxes(40));
    EXPECT_EQ(panesOf(40), 2);
}


TEST_F(KeyIn, WideTextsAndPictureLists) {
    // UTF-16 in and out, lengths in bytes.
    type(u"\u5927x");
    key(VK_RETURN);
    char16_t wide[16] = {};
    int32_t length = 0, n = 0, code = 0;
    ASSERT_EQ(bxKeyInCellW(40, 1, 1, 1, 1, u"", 0, wide, 32, &length, &n, &code), 0);
    EXPECT_EQ(std::u16string(wide, static_cast<size_t>(length / 2)), u"\u5927x");
    EXPECT_EQ(code, -1);

    // A picture list over the cell: choosing the second entry ends the pick.
    steps.push_back([] {  // the second entry of the opened list
        for (const auto& w : headless::listWindows())
            if (w.className == "ComboLBox" && w.visible)
                headless::clickAt(w.hwnd, MouseButton::Left, 10, w.client.height() / 2);
    });
    const char* texts[] = {"one", "two", "three"};
    const int32_t pictures[] = {0, 1, 2};
    int32_t chosen = -1;
    const int32_t r = bxPickInCell(40, 1, 1, 1, 2, 0, pictures, texts, 3, 0, &chosen, &n, &code);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(panesOf(40), 2);
    EXPECT_TRUE(frameHasBoxes(40));
}

TEST_F(KeyIn, FailuresRestoreTheFrames) {
    char buffer[8];
    int32_t length = 0, n = 0, code = 0;
    EXPECT_EQ(bxkeyi(0, 77, 1, 1, 1, 1, "", 0, buffer, 8, &length, &n, &code), 10);
    EXPECT_EQ(bxkeyi(0, 40, 1, 9, 1, 1, "", 0, buffer, 8, &length, &n, &code), 5) << "no such cell";
    EXPECT_TRUE(frameHasBoxes(40));
    EXPECT_EQ(panesOf(40), 2);
}

TEST_F(KeyIn, ThePadOpensBesideTheCellAndGivesItsResult) {
    // The pad's window, as the window database ships it in spirit: the
    // display, the digit keys and Enter.
    defineWindow(60, 0, 0, 130, 122);
    definePane(60, 1, 1, 0, 0, 130, 122);
    ASSERT_EQ(bxDefineField(60, 1, 1, 15, 18, 113, 18, 1, 1, 0, 0, 113, 18, 1), 0);
    ASSERT_EQ(bxDefineField(60, 1, 2, 2, 56, 75, 64, 4, 3, 0, 0, 25, 16, 1), 0);
    ASSERT_EQ(bxDefineField(60, 1, 8, 77, 56, 25, 64, 4, 1, 0, 0, 25, 16, 1), 0);
    ASSERT_EQ(bxDefineField(60, 1, 7, 102, 88, 26, 32, 1, 1, 0, 0, 26, 32, 1), 0);
    ASSERT_EQ(bxDefineField(60, 1, 9, 2, 2, 126, 14, 1, 1, 0, 0, 126, 14, 1), 0);
    auto click = [this](int32_t x, int32_t y) {
        steps.push_back([this, x, y] { headless::clickAt(paneWindow(60, 1), MouseButton::Left, x, y); });
    };
    // 1, 2 on the keys, + on the operators, 3 typed, Enter clicked.
    click(2 + 12, 56 + 2 * 16 + 8);
    click(2 + 25 + 12, 56 + 2 * 16 + 8);
    click(77 + 12, 56 + 3 * 16 + 8);
    type(u"3");
    click(102 + 12, 88 + 16);
    char buffer[24] = {};
    int32_t length = 0, n = 0, code = 0;
    ASSERT_EQ(bxKeyNumberInCell(1, 40, 1, 1, 1, 1, "7", 1, buffer, 23, &length, &n, &code), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "15");
    EXPECT_EQ(code, -1);
    int32_t state = 5;
    bxWindowOpenState(60, &state);
    EXPECT_EQ(state, 0) << "the pad is closed";

    // Tab before typing keeps the initial text; Esc cancels.
    key(VK_TAB);
    ASSERT_EQ(bxKeyNumberInCell(1, 40, 1, 1, 1, 1, "7", 1, buffer, 23, &length, &n, &code), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "7");
    key(VK_ESCAPE);
    EXPECT_EQ(bxKeyNumberInCell(1, 40, 1, 1, 1, 1, "7", 1, buffer, 23, &length, &n, &code), 1);
    EXPECT_EQ(azerr, 1);

    // Enter before typing hands back the cell's value, not 0; Enter on a
    // pad emptied by clear all hands back nothing (Tab keeps the value).
    key(VK_RETURN);
    ASSERT_EQ(bxKeyNumberInCell(2, 40, 1, 1, 1, 1, "12.5", 4, buffer, 23, &length, &n, &code), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "12.5");
    key(VK_DELETE);
    key(VK_RETURN);
    ASSERT_EQ(bxKeyNumberInCell(2, 40, 1, 1, 1, 1, "12.5", 4, buffer, 23, &length, &n, &code), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], '\0');
    key(VK_DELETE);
    key(VK_TAB);
    ASSERT_EQ(bxKeyNumberInCell(2, 40, 1, 1, 1, 1, "12.5", 4, buffer, 23, &length, &n, &code), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "12.5");

    // A cell near the right edge of the screen: the pad opens to its left.
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    ASSERT_EQ(bxNumPadOpen(1, sw - 20, 100, "", 0), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(60, &x, &y, &w, &h);
    EXPECT_EQ(x, sw - 20 - kBxNumPadWidth);
    EXPECT_EQ(y, 100);
    bxNumPadClose();
}

// Without the pad the cell keeps the text it starts from, sunk, under the
// edit; the edit starts from that text selected, so typing replaces it.
TEST_F(KeyIn, ANumberCellStartsFromItsTextWithoutThePad) {
    bxNumPadSwitch = 0;
    char buffer[24] = {};
    int32_t length = 0, n = 0, code = 0;
    key(VK_ESCAPE);
    EXPECT_EQ(bxKeyNumberInCell(3, 40, 1, 1, 1, 1, "5000.00", 7, buffer, 23, &length, &n, &code), 1);
    EXPECT_TRUE(cellHolds(colour(1))) << "the cell shows its value, not a blank";

    type(u"2700");
    key(VK_RETURN);
    ASSERT_EQ(bxKeyNumberInCell(3, 40, 1, 1, 1, 1, "5000.00", 7, buffer, 23, &length, &n, &code), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "2700");
    EXPECT_EQ(code, -1);

    key(VK_RETURN);
    ASSERT_EQ(bxKeyNumberInCell(3, 40, 1, 1, 1, 1, "5000.00", 7, buffer, 23, &length, &n, &code), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "5000.00") << "nothing typed gives the start text";
}

// With the pad the cell echoes what is typed on it, and a cancelled input
// puts the cell's text back.
TEST_F(KeyIn, ThePadsTypingShowsInTheCellAndEscPutsItBack) {
    defineWindow(60, 0, 0, 130, 122);
    definePane(60, 1, 1, 0, 0, 130, 122);
    ASSERT_EQ(bxDefineField(60, 1, 1, 15, 18, 113, 18, 1, 1, 0, 0, 113, 18, 1), 0);
    std::vector<uint32_t> atStart, whileTyping;
    steps.push_back([&] { atStart = cellPixels(); });
    type(u"2700");
    steps.push_back([&] { whileTyping = cellPixels(); });
    key(VK_ESCAPE);
    char buffer[24] = {};
    int32_t length = 0, n = 0, code = 0;
    EXPECT_EQ(bxKeyNumberInCell(3, 40, 1, 1, 1, 1, "5000.00", 7, buffer, 23, &length, &n, &code), 1);
    ASSERT_FALSE(atStart.empty());
    EXPECT_NE(whileTyping, atStart) << "the typed digits show in the cell";
    EXPECT_EQ(cellPixels(), atStart) << "Esc puts the cell's text back";
}

}  // namespace
}  // namespace kvforms_keyin_test
