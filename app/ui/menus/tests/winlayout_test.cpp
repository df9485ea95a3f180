// The window layout settings records: what a save writes and skips, and how
// a load puts the main window, fixed and resizable windows back.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <cstdint>
#include <vector>

#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "menus/winlayout.h"
#include "window/winops.h"
#include "window_fixture.h"

namespace kvmenus_winlayout_test {

using Ints = std::vector<int32_t>;

class WinLayout : public kvmenus_test::WindowedMenus {
protected:
    void SetUp() override
    {
        WindowedMenus::SetUp();
        bxResetWinLayout();
    }
    void TearDown() override
    {
        bxResetWinLayout();
        WindowedMenus::TearDown();
    }
    // A defined, closed sub-window.
    static void define(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, int32_t resizable)
    {
        ASSERT_EQ(bxDefineWindow(n, x, y, w, h), 0);
        ASSERT_EQ(bxSetWindowStyle(n, 2, resizable, 1, 0, 0), 0);
    }
    static Ints rect(int32_t n)
    {
        Ints r(4, 0);
        bxWindowRect(n, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    static Ints record(int32_t state, int32_t n, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return {kLayoutWindowTag, 4, state, n, x, y, w, h, 2, 1};
    }
    static void load(const Ints& words) { bxWinLayoutLoad(words.data(), static_cast<int32_t>(words.size())); }
    static void markUnchanged(int32_t n) { bxWindowPool().editState[static_cast<size_t>(n - 1)] = kBxUnchanged; }
};

TEST_F(WinLayout, SaveWritesChangedAndOpenWindowsOnly)
{
    Ints buffer(200, 0);
    int32_t written = -1;
    ASSERT_EQ(bxWinLayoutSave(buffer.data(), 100, &written), 0);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(Ints(buffer.begin(), buffer.begin() + 4), (Ints{kLayoutHeaderTag, 1, 1, 0}));

    define(10, 5, 6, 70, 80, 0);
    define(11, 5, 6, 70, 80, 0);
    markUnchanged(11);
    define(152, 0, 0, 100, 20, 1);
    define(401, 0, 0, 100, 20, 1);
    define(20, 0, 0, 100, 20, 1);
    bxWindowPool().stateBits[19] |= 1;  // number handed out at run time
    bxSetNumberEntrySwitch(0);
    bxSetMainMaximised(1);
    ASSERT_EQ(bxWinLayoutSave(buffer.data(), 100, &written), 0);
    ASSERT_EQ(written, 7);
    EXPECT_EQ(Ints(buffer.begin(), buffer.begin() + 14),
              (Ints{kLayoutHeaderTag, 1, 0, 1, kLayoutWindowTag, 4, 0, 10, 5, 6, 70, 80, 2, 1}));

    // A buffer that cannot take the next record keeps what was written.
    EXPECT_EQ(bxWinLayoutSave(buffer.data(), 6, &written), 1);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(bxWinLayoutSave(buffer.data(), 1, &written), 1);
    EXPECT_EQ(written, 0);
}

TEST_F(WinLayout, MainWindowIsKeptOnTheScreen)
{
    int32_t usableW = 0, usableH = 0;
    ajwUsableArea(&usableW, &usableH);
    struct Case {
        int32_t x, y, w, h;
        Ints want;
    };
    const Case cases[] = {
        {-300, 30, 200, 150, {usableW - 300, 30, 200, 150}},
        {-100, 30, 200, 150, {0, 30, 200, 150}},
        {40, usableH - 5, 200, 150, {40, usableH - 50, 200, 150}},
        {usableW - 5, -400, 200, 150, {usableW - 50, usableH - 400, 200, 150}},
        {40, -10, 200, 150, {40, 20, 200, 150}},
        {40, 30, 0, 0, {40, 30, usableW, usableH}},
        {40, 30, 0, -7, {40, 30, usableW, usableH}},  // width 0: the stored height is not used
        {40, 30, usableW + 500, 150, {40, 30, usableW, 150}},
        // A negative size cannot be applied: the record is skipped.
        {-5, 10, INT32_MIN, 100, {1, 1, 100, 100}},
        {10, -5, 300, INT32_MIN, {1, 1, 100, 100}},
        {40, 30, -1, 150, {1, 1, 100, 100}},
    };
    for (const Case& c : cases) {
        define(kBxMainWindow, 1, 1, 100, 100, 1);
        load(record(1, kBxMainWindow, c.x, c.y, c.w, c.h));
        EXPECT_EQ(rect(kBxMainWindow), c.want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }

    // With a view window open nothing changes.
    MenusServices s = bnMenusServices();
    s.viewWindowCount = [] { return 1; };
    bnSetMenusServices(&s);
    define(kBxMainWindow, 1, 1, 100, 100, 1);
    load(record(1, kBxMainWindow, -300, 30, 200, 150));
    EXPECT_EQ(rect(kBxMainWindow), (Ints{1, 1, 100, 100}));
}

TEST_F(WinLayout, FixedAndResizableWindows)
{
    define(12, 1, 2, 30, 40, 0);
    define(13, 1, 2, 30, 40, 1);
    define(14, 1, 2, 30, 40, 1);
    // A fixed window takes the position only; others wait in the lent buffer.
    Ints pending(20, 0);
    bxWinLayoutBuffer(pending.data(), 10);
    Ints both = record(0, 12, 7, 8, 99, 99);
    const Ints second = record(0, 13, 7, 8, 99, 99);
    both.insert(both.end(), second.begin(), second.end());
    load(both);
    EXPECT_EQ(rect(12), (Ints{7, 8, 30, 40}));
    EXPECT_EQ(rect(13), (Ints{1, 2, 30, 40}));
    EXPECT_EQ(bxWinLayoutBufferUsed(), 5);
    EXPECT_EQ(Ints(pending.begin(), pending.begin() + 10), second);
    // A record is set aside only while more words than its own are free.
    load(record(0, 14, 7, 8, 99, 99));
    EXPECT_EQ(bxWinLayoutBufferUsed(), 5);

    // Applied later, with no buffer lent, the set-aside record takes effect.
    bxWinLayoutBuffer(nullptr, 0);
    bxWinLayoutLoad(pending.data(), 10);
    EXPECT_EQ(rect(13), (Ints{7, 8, 99, 99}));
}

// A fixed window's place kept on a wider or taller screen (the default
// environment is made on the headless one) comes back whole on this one:
// within the usable area less room for its frame; a place on the screen
// stays as it was.
TEST_F(WinLayout, AFixedWindowFromALargerScreenComesBackOnThisOne)
{
    int32_t usableW = 0, usableH = 0;
    ajwUsableArea(&usableW, &usableH);
    struct Case {
        int32_t x, y;
        Ints want;
    };
    const Case cases[] = {
        {usableW + 200, 60, {usableW - 150 - 8, 60, 150, 72}},
        {40, usableH + 10, {40, usableH - 72 - 8, 150, 72}},
        {usableW - 170, usableH - 200, {usableW - 170, usableH - 200, 150, 72}},
    };
    for (const Case& c : cases) {
        define(15, -170, 60, 150, 72, 0);
        load(record(0, 15, c.x, c.y, 150, 72));
        EXPECT_EQ(rect(15), c.want) << c.x << " " << c.y;
    }
}

TEST_F(WinLayout, DamagedRecordsAreSkipped)
{
    define(12, 1, 2, 30, 40, 0);
    struct Case {
        const char* what;
        Ints words;
    };
    const Case cases[] = {
        {"cut short", {kLayoutWindowTag, 4, 0, 12, 7, 8, 30}},
        {"count past the end", {kLayoutWindowTag, 0x7fffffff, 0, 12, 7, 8, 30, 40, 2, 1}},
        {"negative count", {kLayoutWindowTag, -4, 0, 12, 7, 8, 30, 40, 2, 1}},
        {"short window record", {kLayoutWindowTag, 1, 0, 12}},
        {"number out of range", {kLayoutWindowTag, 4, 0, 9999, 7, 8, 30, 40, 2, 1}},
        {"beyond 400", {kLayoutWindowTag, 4, 0, 401, 7, 8, 30, 40, 2, 1}},
        {"undefined window", {kLayoutWindowTag, 4, 0, 99, 7, 8, 30, 40, 2, 1}},
    };
    for (const Case& c : cases) {
        load(c.words);
        EXPECT_EQ(rect(12), (Ints{1, 2, 30, 40})) << c.what;
    }
    // An unknown tag is stepped over by its count.
    load({777, 1, 5, 5, kLayoutWindowTag, 4, 0, 12, 7, 8, 30, 40, 2, 1});
    EXPECT_EQ(rect(12), (Ints{7, 8, 30, 40}));
    load({kLayoutHeaderTag, 1, 0, 1});
    EXPECT_EQ(bxNumberEntrySwitch(), 0);
    EXPECT_EQ(bxMainMaximised(), 1);
}

TEST_F(WinLayout, SaveAndLoadGiveTheSameDefinitions)
{
    define(12, 3, 4, 30, 40, 0);
    define(kBxMainWindow, 10, 20, 300, 200, 1);
    Ints buffer(40, 0);
    int32_t written = 0;
    ASSERT_EQ(bxWinLayoutSave(buffer.data(), 20, &written), 0);
    ASSERT_EQ(written, 12);
    define(12, 50, 60, 30, 40, 0);
    define(kBxMainWindow, 1, 1, 100, 100, 1);
    bxWinLayoutLoad(buffer.data(), 2 * written);
    EXPECT_EQ(rect(12), (Ints{3, 4, 30, 40}));
    EXPECT_EQ(rect(kBxMainWindow), (Ints{10, 20, 300, 200}));
}

}  // namespace kvmenus_winlayout_test
#endif
