// The window property store: keys, values up to 4000 bytes, the area's
// growth, scale texts and titles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/props.h"

namespace viewprops_test {

using kv::view::table;

// Reads one property and folds failure into the returned string, so a test can compare value and
// error alike: "<2>" means the call failed with azerr at 2.
std::string get(int32_t n, const char* key, int32_t capacity = 4000)
{
    // The whole capacity is offered to the call, with no byte kept for a terminator. The length
    // starts at -1 so that a successful call which never set it would make the resize throw.
    std::string out(static_cast<size_t>(capacity), '\0');
    int32_t length = -1;
    if (awgvlp(n, key, out.data(), capacity, &length) != 0) return "<" + std::to_string(azerr) + ">";
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string props(int32_t n)
{
    // Room for the largest possible result: ten keys of 4000 bytes each make 40000.
    std::string out(40000, '\0');
    int32_t length = 0;
    // EXPECT is needed here because gtest's ASSERT macros only work in functions that return void.
    EXPECT_EQ(awGetWinProps(n, out.data(), static_cast<int32_t>(out.size()), &length), 0);
    out.resize(static_cast<size_t>(length));
    return out;
}

void put(int32_t n, const char* key, const std::string& value)
{
    // A failed ASSERT leaves only this helper; the calling test runs on, and the streamed key
    // tells which write failed.
    ASSERT_EQ(awPutWinProp(n, key, value.data(), static_cast<int32_t>(value.size())), 0) << key;
}

class Props : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        // The base fixture must be set up before window 1 can be made. Tables count from 0, so
        // window 1 has row 0.
        ViewWindows::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        table().viewOptions[0][0] = 1;
    }
};

TEST_F(Props, ScaleTexts)
{
    struct Case {
        double scale;
        const char* text;
    };
    // The order matters: the last case leaves "    1/250" in the store, and the later checks
    // expect exactly that text.
    constexpr Case kCases[] = {{0.01, "    1/100"}, {2.0, "    2"}, {1.0, "    1"}, {1.0 / 250, "    1/250"}};
    for (const Case& c : kCases) {
        table().viewScale[0] = c.scale;
        EXPECT_EQ(awSetScaleTitle(1), 0);
        EXPECT_EQ(get(1, "SCAL"), c.text) << c.scale;
    }
    // A perspective window gets no scale text; the earlier one stays.
    table().viewOptions[0][0] = 2;
    // A scale other than the last one, so a text written here by mistake would differ from "
    // 1/250".
    table().viewScale[0] = 0.5;
    EXPECT_EQ(awSetScaleTitle(1), 0);
    EXPECT_EQ(get(1, "SCAL"), "    1/250");
    // Nor does a window without a store, or a number that is no window.
    table().viewOptions[0][0] = 1;
    table().propArea[0] = -1;
    EXPECT_EQ(awSetScaleTitle(1), 0);
    // The area entry is put back before reading, because get looks the text up through the same
    // store.
    table().propArea[0] = 1;
    EXPECT_EQ(get(1, "SCAL"), "    1/250");
    EXPECT_EQ(awSetScaleTitle(0), 0);
    EXPECT_EQ(awSetScaleTitle(101), 0);
}

TEST_F(Props, TitleFollowsKeyOrderAndValuesAreReplaced)
{
    // SCAL is written first yet KINO comes out first: the concatenation goes by the key list, not
    // by the order of writing.
    put(1, "SCAL", "    1/100");
    put(1, "KINO", "平面 0");
    EXPECT_EQ(props(1), "平面 0    1/100");
    put(1, "SCAL", "    1/5");
    // The value shrinks from 9 bytes to 7 and then grows to 14, so replacement is tried in both
    // directions.
    put(1, "SCAL", "    1/12345678");
    EXPECT_EQ(props(1), "平面 0    1/12345678");
    // A window with no properties gives an empty concatenation.
    ASSERT_EQ(fake(2, 3, 1), 2);
    EXPECT_EQ(props(2), "");
}

TEST_F(Props, KeyListHoldsTenKeys)
{
    const char* keys[] = {"K003", "K004", "K005", "K006", "K007", "K008", "K009", "K010"};
    // Two keys are in the list beforehand, KINO at index 0, so these eight fill it to ten and K011
    // finds no place.
    for (const char* k : keys) put(1, k, k);
    EXPECT_EQ(awPutWinProp(1, "K011", "x", 1), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(get(1, "K011"), "<2>");
    // Twelve words of room show that the returned 10 is the number of keys and not the size of the
    // buffer. Each key takes one word, hence the comparisons over 4 bytes.
    int32_t list[12] = {};
    EXPECT_EQ(awGetPropKeys(list, 12), 10);
    EXPECT_EQ(std::memcmp(&list[0], "KINO", 4), 0);
    EXPECT_EQ(std::memcmp(&list[9], "K010", 4), 0);
}

TEST_F(Props, ValuesUpTo4000BytesAreReadBackWhole)
{
    std::string big(4000, '\0');
    // A repeating alphabet instead of one letter, so that pieces joined in the wrong order show
    // up.
    for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<char>('a' + k % 26);
    put(1, "KINO", big);
    EXPECT_EQ(get(1, "KINO"), big);
    EXPECT_EQ(props(1), big);
    // A shorter value replaces it whole, continuations included.
    put(1, "KINO", "short");
    put(1, "SCAL", big.substr(0, 1500));
    EXPECT_EQ(get(1, "KINO"), "short");
    EXPECT_EQ(props(1), "short" + big.substr(0, 1500));
    const std::string tooLong(4001, 'x');
    // One byte over the limit is refused with 4, and the stored value stays as it was.
    EXPECT_EQ(awPutWinProp(1, "KINO", tooLong.data(), 4001), 4);
    EXPECT_EQ(get(1, "KINO"), "short");
    // A value that does not fit the caller's room.
    EXPECT_EQ(get(1, "KINO", 4), "<1>");
    // Five bytes of room are enough for "short", as no terminator is counted.
    EXPECT_EQ(get(1, "KINO", 5), "short");
}

TEST_F(Props, ReadErrors)
{
    struct Case {
        int32_t window;
        const char* key;
        int32_t status;
    };
    put(1, "KINO", "a");
    ASSERT_EQ(fake(2, 3, 1), 2);
    // Writing NAME in window 2 registers the key for all windows, which separates status 1 from
    // status 2 in the cases below.
    put(2, "NAME", "b");
    const Case kCases[] = {
        {1, "ZZZZ", 2},  // no window ever wrote it
        {1, "NAME", 1},  // registered, but this window lacks it
        {3, "KINO", 1},  // no such window
        {0, "KINO", 1},  {101, "KINO", 1},
    };
    for (const Case& c : kCases) {
        char out[16];
        int32_t length = 0;
        EXPECT_EQ(awgvlp(c.window, c.key, out, 16, &length), c.status) << c.window << c.key;
    }
    // Window 3 is made only now, because the case above needs it absent. The same read then gives
    // 2 instead of 1.
    ASSERT_EQ(fake(3, 3, 1), 3);
    char out[16];
    int32_t length = 0;
    EXPECT_EQ(awgvlp(3, "KINO", out, 16, &length), 2);  // no item
    EXPECT_EQ(awPutWinProp(102, "KINO", "a", 1), 1);
    table().propArea[2] = -1;
    EXPECT_EQ(awPutWinProp(3, "KINO", "a", 1), 1);
    EXPECT_EQ(awGetWinProps(3, out, 16, &length), 2);
}

TEST_F(Props, AreaGrowsPastFiftyWindows)
{
    for (int32_t n = 2; n <= 50; ++n) ASSERT_EQ(fake(n, 3, 1), n);
    for (int32_t n = 1; n <= 50; ++n) put(n, "KINO", "window " + std::to_string(n));
    // Window 51 comes from open, since the title of its frame is read back below.
    ASSERT_EQ(open(51, 3, 1, 400, 300), 51);
    put(51, "KINO", "平面50");
    put(51, "SCAL", "    1/100");
    EXPECT_EQ(awRefreshWinTitle(51), 0);
    char title[100] = {};
    kvui::getWindowText(table().frameWnd[50], title, 100);
    EXPECT_STREQ(title, "平面50    1/100");
    // Growing the area must leave the values of the first fifty windows intact.
    for (int32_t n = 1; n <= 50; ++n) EXPECT_EQ(get(n, "KINO"), "window " + std::to_string(n));
}

TEST_F(Props, LongTitlesAreCutOnCharacterBoundaries)
{
    ASSERT_EQ(open(2, 3, 1, 400, 300), 2);
    put(2, "KINO", std::string(60, 'a'));
    put(2, "SCAL", std::string(60, 'b'));
    EXPECT_EQ(awRefreshWinTitle(2), 0);
    char title[200] = {};
    kvui::getWindowText(table().frameWnd[1], title, 200);
    // The joined text of 120 bytes is cut to 79: 60 of the first value and 19 of the second.
    EXPECT_EQ(std::string(title), std::string(60, 'a') + std::string(19, 'b'));
    // 78 single bytes and a double-byte character across byte 79.
    put(2, "KINO", std::string(78, 'a') + "平面");
    put(2, "SCAL", "");
    EXPECT_EQ(awRefreshWinTitle(2), 0);
    kvui::getWindowText(table().frameWnd[1], title, 200);
    // Byte 79 would be the first half of a character, so the cut falls back to 78 bytes.
    EXPECT_EQ(std::string(title), std::string(78, 'a'));
}

TEST_F(Props, ItemsSurviveTheLayoutForm)
{
    put(1, "KINO", "平面 0");
    put(1, "SCAL", std::string(1200, 's'));
    std::vector<int32_t> words(2000);
    int32_t count = 0;
    ASSERT_EQ(awGetWinPropItem(1, words.data(), 2000, &count), 0);
    // The SCAL value alone fills 300 words (1200 bytes), and the keys and KINO come on top.
    ASSERT_GT(count, 300);
    ASSERT_EQ(fake(2, 3, 1), 2);
    ASSERT_EQ(awSetWinPropItem(2, words.data(), count), 0);
    EXPECT_EQ(props(2), props(1));
    // Damaged items are refused and change nothing.
    std::vector<int32_t> bad(words.begin(), words.begin() + count);
    bad[0] += 7;  // the list end past the words given
    EXPECT_EQ(awSetWinPropItem(2, bad.data(), count), 2);
    // The first damage is undone, so the next refusal can only come from the key length.
    bad[0] -= 7;
    bad[1] = 0x7F;  // a key of 127 words
    EXPECT_EQ(awSetWinPropItem(2, bad.data(), count), 2);
    EXPECT_EQ(props(2), props(1));
    EXPECT_EQ(awGetWinPropItem(1, words.data(), 10, &count), 1);
}

}  // namespace viewprops_test
