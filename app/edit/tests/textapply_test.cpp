// One panel setting carried into a boxed text or a dimension: fixtures laid
// out by hand as the records are stored (a boxed text with its settings
// record, a linear dimension, a diameter dimension inside an extension),
// each followed by a segment that must come through any move intact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "edit/textapply.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/api.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace {

using Words = std::vector<double>;

// Packs two 32-bit values into one stream word by copying their bits, a in the first half and b in
// the second. The double is only a carrier; its numeric value means nothing.
double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
double floats(float a, float b)
{
    double w = 0;
    const float v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
double intFloat(int32_t a, float b)
{
    double w = 0;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}
// The four bytes fill the first half of the word in order and the integer the second half, the
// shape of both the flags word and the display word.
double bytesAndInt(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3, int32_t i)
{
    double w = 0;
    const unsigned char b[4] = {b0, b1, b2, b3};
    std::memcpy(&w, b, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &i, 4);
    return w;
}
// half is 0 or 1 and picks the 4 bytes at that offset in the word, the reverse of ints().
int32_t intAt(const Words& s, size_t word, int half)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&s[word]) + 4 * half, 4);
    return v;
}
float floatAt(const Words& s, size_t word, int half)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(&s[word]) + 4 * half, 4);
    return v;
}
unsigned char byteAt(const Words& s, size_t word, int b) { return reinterpret_cast<const unsigned char*>(&s[word])[b]; }
void putText(Words& s, const std::string& t)
{
    // Text starts on a word boundary and is padded with zero bytes to whole words: 4 bytes take
    // one word, 12 bytes take two. The padding is not part of the text, so the byte length has to
    // be stored apart.
    const size_t at = s.size();
    s.resize(at + (t.size() + 7) / 8, 0.0);
    std::memcpy(&s[at], t.data(), t.size());
}
std::string textAt(const Words& s, size_t word, size_t n)
{
    return std::string(reinterpret_cast<const char*>(&s[word]), n);
}

// The second half of a head word counts the words after it, so 6 here makes a record of seven
// words. The values 1 to 6 differ from each other, which lets a wrong shift show up.
const Words kSegment = {ints(5, 6), 1, 2, 3, 4, 5, 6};

// A 3D boxed text "AB" in font `font` at (100, 200, 0), then a segment.
// Word layout: 1 settings record, 2-5 its values, 6.. the font name, then
// the frame, box, display word and text.
struct Text {
    Words s;
    // Word indexes into s as built. They go stale once the font name changes its word count, and a
    // test must then add the difference itself.
    size_t frame, box, display, text;
};
Text boxedText(const std::string& font, const std::string& body = "AB")
{
    Text t;
    // Words the font name takes, rounded up. The settings record counts its four value words plus
    // these.
    const int32_t f = static_cast<int32_t>((font.size() + 7) / 8);
    Words& s = t.s;
    // The bytes of word 2 are flags, direction, anchor and italic. Word 5 holds the weight and the
    // name's length in bytes. The head at word 0 stays 0 until the size is known.
    s = {0, ints(46, 4 + f), bytesAndInt(1, 0, 5, 0, 0), 0, 0, ints(400, static_cast<int32_t>(font.size()))};
    const float h = 300, w = 250, sp = 30, gap = 60, angle = 0;
    // Height shares word 2 with the four bytes, so it is copied over the second half only.
    std::memcpy(reinterpret_cast<char*>(&s[2]) + 4, &h, 4);
    s[3] = floats(w, sp);
    s[4] = floats(gap, angle);
    putText(s, font);
    t.frame = s.size();
    // The origin followed by the X, Y and Z axes. The X axis therefore starts at frame + 3, which
    // is where a turned box shows its cosine and sine.
    for (double v : {100.0, 200.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) s.push_back(v);
    t.box = s.size();
    s.push_back(500);
    s.push_back(300);
    t.display = s.size();
    s.push_back(bytesAndInt(0, 0, 0, 0, static_cast<int32_t>(body.size())));
    t.text = s.size();
    putText(s, body);
    // The count is taken before the segment is appended, so the segment lies outside the element.
    // With "MSGo" and "AB" the frame is at 7, the box at 19, the display word at 21 and the text
    // at 22, giving a count of 22 and a stream of 30 words.
    s[0] = ints(44, static_cast<int32_t>(s.size()) - 1);
    s.insert(s.end(), kSegment.begin(), kSegment.end());
    return t;
}

void setFont(const std::string& font)
{
    // The old name is wiped first, so no tail of a longer one stays behind a shorter one.
    std::memset(TextSettings.fontName, 0, sizeof TextSettings.fontName);
    std::memcpy(TextSettings.fontName, font.data(), font.size());
    TextSettings.fontNameLength = static_cast<int32_t>(font.size());
}

void panelEvent(int32_t code, int32_t field, int32_t pane = 1, int32_t row = 0, int32_t window = 283)
{
    // The record takes its values in the order row, pane, field, code, window, unlike this
    // function's parameters. The ratio is cleared as well, so a test that wants one must set it
    // after this call.
    MarkerPanelEvent = MarkerPanelEventRecord{row, pane, field, code, window};
    TextPanelRatio = 0.0;
}

class TextApply : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        // A frame 900 wide and 300 high, whatever the settings say.
        kv::setLateEntry(&GraphicsApi::agmojnR, [](const double*, double* c) {
            // Four corners of three coordinates each. The width of 900 differs from the 500 stored
            // by boxedText, so a box that was measured again can be told from one left alone.
            const double corners[12] = {0, 0, 0, 900, 0, 0, 900, 300, 0, 0, 300, 0};
            std::memcpy(c, corners, sizeof corners);
            return int32_t{0};
        });
        // These values repeat what boxedText stores, down to the font name. An event on an
        // untouched panel then finds nothing to write, and a test changes just the setting it is
        // about.
        TextSettings.charHeight = 300;
        TextSettings.charWidth = 250;
        TextSettings.charSpacing = 30;
        TextSettings.lineGap = 60;
        TextSettings.textAngle = 0;
        TextSettings.boxAngle = 0;
        TextSettings.flags = 1;
        TextSettings.direction = 0;
        TextSettings.anchor = 5;
        TextSettings.alignV = TextSettings.alignH = 0;
        TextSettings.italic = 0;
        TextSettings.weight = 400;
        TextSettings.frontToggle = 0;
        TextSettings.autoBox = 0;
        setFont("MSGo");
        DimSettings.flags = 2;
    }
    void TearDown() override
    {
        apSetFigSetServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        Fresh::TearDown();
    }

    int32_t applyText(Words& s, int32_t room = 0)
    {
        length = static_cast<int32_t>(s.size());
        // A room of 0 means 64 spare words, enough for the element to grow in place. An explicit
        // room sets the limit exactly.
        if (room == 0) room = length + 64;
        s.resize(static_cast<size_t>(room), 0.0);
        const int32_t r = c7MojSetApply(s.data(), room, &length);
        // The stream is cut to the length handed back. When that is 0 the vector ends up empty, so
        // a refused stream can't be used again and tests pass a copy if they need it later.
        s.resize(static_cast<size_t>(length > 0 ? length : 0));
        return r;
    }
    int32_t applyDim(Words& s, int32_t room = 0)
    {
        length = static_cast<int32_t>(s.size());
        if (room == 0) room = length + 64;
        s.resize(static_cast<size_t>(room), 0.0);
        // Same handling of room and length as applyText, for the dimension entry point.
        const int32_t r = c7DimSetApply(s.data(), room, &length);
        s.resize(static_cast<size_t>(length > 0 ? length : 0));
        return r;
    }
    // Words in use, passed in and changed by the call. It is kept as a member so a test can still
    // read it after the stream has been trimmed.
    int32_t length = 0;
};

TEST_F(TextApply, ALongerFontNameGrowsTheTextByAWordAndMovesWhatFollows)
{
    Text t = boxedText("MSGo");
    const int32_t before = static_cast<int32_t>(t.s.size());
    setFont("MS Gothic UI");  // 12 bytes: two words where one was
    panelEvent(1, 22);
    ASSERT_EQ(applyText(t.s), 0);
    EXPECT_EQ(static_cast<int32_t>(t.s.size()), before + 1);
    // All the counts that enclose the name have to grow together: the element's from 22 to 23 and
    // the settings record's from 5 to 6, while the name's own length goes from 4 to 12 bytes.
    EXPECT_EQ(intAt(t.s, 0, 1), intAt(boxedText("MSGo").s, 0, 1) + 1);
    EXPECT_EQ(intAt(t.s, 1, 1), 6);
    EXPECT_EQ(intAt(t.s, 5, 1), 12);
    EXPECT_EQ(textAt(t.s, 6, 12), "MS Gothic UI");
    // Everything after the name one word further on, the segment intact.
    EXPECT_EQ(t.s[t.frame + 1], 100.0);
    EXPECT_EQ(textAt(t.s, t.text + 1, 2), "AB");
    const Words tail(t.s.end() - 7, t.s.end());
    // Compared as bytes because the head word holds two integers, not a number.
    EXPECT_EQ(std::memcmp(tail.data(), kSegment.data(), sizeof(double) * 7), 0);
    // The box is the measured frame's.
    EXPECT_EQ(t.s[t.box + 1], 900.0);
    EXPECT_EQ(t.s[t.box + 2], 300.0);
}

TEST_F(TextApply, AShorterFontNameShrinksItAndTooLittleRoomChangesNothing)
{
    Text t = boxedText("MS Gothic UI");
    const size_t before = t.s.size();
    setFont("MSGo");
    panelEvent(1, 22);
    ASSERT_EQ(applyText(t.s), 0);
    EXPECT_EQ(t.s.size(), before - 1);
    EXPECT_EQ(intAt(t.s, 5, 1), 4);

    Text u = boxedText("MSGo");
    setFont("MS Gothic UI");
    // The room is exactly the present size while the longer name needs one word more, so the call
    // must refuse and hand back a length of 0.
    EXPECT_EQ(applyText(u.s, static_cast<int32_t>(u.s.size())), 10);
    EXPECT_EQ(length, 0);
}

TEST_F(TextApply, TextTurnedToUtf16AndBackGivesTheSameBytes)
{
    const std::string body = "図形AB";
    Text t = boxedText("MSGo", body);
    const Words original = t.s;
    // Bit 8 of the flags asks for UTF-16. The stored length counts bytes, two for each of these
    // units, and not characters.
    TextSettings.flags = 1 | 8;
    panelEvent(1, 26);
    ASSERT_EQ(applyText(t.s), 0);
    EXPECT_EQ(byteAt(t.s, 2, 0) & 8, 8);
    const int32_t wide = intAt(t.s, t.display, 1);
    EXPECT_EQ(wide, 8);  // four UTF-16 units
    TextSettings.flags = 1;
    // The event set above still stands; only the flag differs on the way back.
    ASSERT_EQ(applyText(t.s), 0);
    EXPECT_EQ(byteAt(t.s, 2, 0) & 8, 0);
    ASSERT_EQ(intAt(t.s, t.display, 1), static_cast<int32_t>(body.size()));
    EXPECT_EQ(textAt(t.s, t.text, body.size()), body);
    EXPECT_EQ(t.s.size(), original.size());
}

// One setting each: which field, and where in the element it lands.
TEST_F(TextApply, EachFieldWritesItsOwnPlaceAndAnUnchangedValueIsRefused)
{
    struct Case {
        const char* name;
        int32_t code, field;
        // Plain function pointers, so the lambdas capture nothing: set works through the global
        // settings and check through the element it is given.
        void (*set)();
        bool (*check)(const Text&);
    };
    const Case cases[] = {
        {"height", 1, 1, [] { TextSettings.charHeight = 450; },
         [](const Text& t) { return floatAt(t.s, 2, 1) == 450.0f; }},
        {"width", 1, 2, [] { TextSettings.charWidth = 200; }, [](const Text& t) { return floatAt(t.s, 3, 0) == 200.0f; }},
        {"spacing", 1, 3, [] { TextSettings.charSpacing = 5; }, [](const Text& t) { return floatAt(t.s, 3, 1) == 5.0f; }},
        {"line gap", 1, 6, [] { TextSettings.lineGap = 90; }, [](const Text& t) { return floatAt(t.s, 4, 0) == 90.0f; }},
        {"value 5", 1, 4, [] { TextSettings.textAngle = 15; }, [](const Text& t) { return floatAt(t.s, 4, 1) == 15.0f; }},
        {"direction", 1, 5, [] { TextSettings.direction = 3; }, [](const Text& t) { return byteAt(t.s, 2, 1) == 3; }},
        {"anchor", 309, 12, [] { TextSettings.anchor = 9; }, [](const Text& t) { return byteAt(t.s, 2, 2) == 9; }},
        {"vertical", 309, 10, [] { TextSettings.alignV = 2; },
         [](const Text& t) { return byteAt(t.s, t.display, 1) == 2; }},
        {"horizontal", 309, 11, [] { TextSettings.alignH = 3; },
         [](const Text& t) { return byteAt(t.s, t.display, 0) == 3; }},
        {"italic", 1, 33, [] { TextSettings.italic = 1; }, [](const Text& t) { return byteAt(t.s, 2, 3) == 1; }},
        {"bold", 1, 24, [] { TextSettings.weight = 700; }, [](const Text& t) { return intAt(t.s, 5, 0) == 700; }},
        {"front", 1, 25, [] { TextSettings.frontToggle = 1; }, [](const Text& t) { return (byteAt(t.s, 2, 0) & 4) != 0; }},
        {"vector font", 1, 21, [] { TextSettings.flags = 2; }, [](const Text& t) { return (byteAt(t.s, 2, 0) & 3) == 2; }},
        {"auto box", 1, 19, [] { TextSettings.autoBox = 1; },
         [](const Text& t) { return byteAt(t.s, t.display, 2) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the case changes its setting and put back at the end, so each case starts
        // from the values of SetUp.
        const TextSettingsRecord saved = TextSettings;
        Text t = boxedText("MSGo");
        // A copy of its own for the refused call, since applyText may leave that stream empty.
        Words before = t.s;
        panelEvent(c.code, c.field);
        // The panel holding the element's own value: nothing to write.
        EXPECT_EQ(applyText(before), 10);
        c.set();
        ASSERT_EQ(applyText(t.s), 0);
        // The indexes in t are still good after the call, because the font name keeps its word
        // count in these cases.
        EXPECT_TRUE(c.check(t));
        TextSettings = saved;
    }
}

TEST_F(TextApply, KeptRatioScalesAllFourSizesAndTheAngleTurnsTheFrame)
{
    Text t = boxedText("MSGo");
    // All four panel values are twice the fixture's, as a panel with its ratio kept would hold
    // them. The event names the height field alone, so the other three sizes can only change
    // because the ratio of 2 is set.
    TextSettings.charHeight = 600;
    TextSettings.charWidth = 500;
    TextSettings.charSpacing = 60;
    TextSettings.lineGap = 120;
    panelEvent(1, 1);
    TextPanelRatio = 2.0;
    ASSERT_EQ(applyText(t.s), 0);
    EXPECT_EQ(floatAt(t.s, 2, 1), 600.0f);
    EXPECT_EQ(floatAt(t.s, 3, 0), 500.0f);
    EXPECT_EQ(floatAt(t.s, 3, 1), 60.0f);
    EXPECT_EQ(floatAt(t.s, 4, 0), 120.0f);

    Text u = boxedText("MSGo");
    // At 30 degrees the X axis becomes (cos 30, sin 30, 0), about (0.866, 0.5, 0). A second event
    // with the same angle finds it already there and returns 10.
    TextSettings.boxAngle = 30;
    panelEvent(1, 11);
    ASSERT_EQ(applyText(u.s), 0);
    EXPECT_NEAR(u.s[u.frame + 3], std::sqrt(3.0) / 2, 1e-12);
    EXPECT_NEAR(u.s[u.frame + 4], 0.5, 1e-12);
    EXPECT_EQ(u.s[u.frame], 100.0);  // the origin stays
    panelEvent(1, 11);
    EXPECT_EQ(applyText(u.s), 10);
}

TEST_F(TextApply, DamagedTextsAreRefused)
{
    panelEvent(1, 1);
    // A height the element doesn't have, so the result 2 comes from the damage and can't be hidden
    // by the answer for an unchanged value.
    TextSettings.charHeight = 999;
    Text t = boxedText("MSGo");
    Words longCount = t.s;
    longCount[0] = ints(44, 500);  // runs past the stream
    EXPECT_EQ(applyText(longCount), 2);
    Words settings = t.s;
    settings[1] = ints(46, 200);  // settings beyond the element
    EXPECT_EQ(applyText(settings), 2);
    Words textLength = t.s;
    // 4000 bytes would need 500 words, but the element has a single word of text.
    textLength[t.display] = bytesAndInt(0, 0, 0, 0, 4000);
    EXPECT_EQ(applyText(textLength), 2);
    // A sound record of another kind is refused with the same result as a damaged one.
    Words segment = kSegment;
    EXPECT_EQ(applyText(segment), 2);
}

// ---- dimensions ----

// The settings record of a dimension (vector font, no name words).
void dimSettings(Words& s)
{
    // The record counts its four value words only. The twelve frame numbers that follow stand
    // outside it, so this helper adds 17 words altogether.
    s.push_back(ints(46, 4));
    s.push_back(intFloat(2, 250.0f));  // flags 2 (vector font), height
    s.push_back(floats(200, 25));
    s.push_back(floats(90, 0));
    s.push_back(ints(0, 0));
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) s.push_back(v);
}

// A linear dimension of two points (0, 0) and (1000, 0) whose line runs
// along X through (0, 1000), extension lines reaching gap 100 short of it.
struct Linear {
    Words s;
    // X is the word index of the data block behind the frame, and points holds the index of each
    // measured point's block.
    size_t X, points[2];
};
Linear linear()
{
    Linear l;
    Words& s = l.s;
    s = {0};
    dimSettings(s);
    l.X = s.size();
    s.push_back(500);                  // X0 extension length
    s.push_back(800);                  // X1 the row-9 length
    s.push_back(intFloat(1, 150.0f));  // marker 1, size 1
    s.push_back(intFloat(0, 0));       // size 2, decimals
    // A point on the dimension line at (0, 1000, 0), then the direction along X and the one along
    // Y.
    for (double v : {0.0, 1000.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) s.push_back(v);
    for (int k = 0; k < 2; ++k) {
        l.points[k] = s.size();
        // The point's three coordinates and its extension offset. The point is 1000 from the line
        // and the gap is 100, which leaves 900.
        for (double v : {1000.0 * k, 0.0, 0.0, 900.0}) s.push_back(v);
        s.push_back(ints(1, 0));
        for (int i = 0; i < 4; ++i) s.push_back(0.0);
    }
    s[0] = ints(140, static_cast<int32_t>(s.size()) - 1);
    s.insert(s.end(), kSegment.begin(), kSegment.end());
    return l;
}

// A diameter dimension inside an extension whose value text is
// "φ%fmm".
struct Diameter {
    Words s;
    size_t value;
};
Diameter diameter(const std::string& text = "φ%fmm")
{
    Diameter d;
    // The inner dimension is built as a complete record with its own head, then copied in behind
    // the extension's head. It therefore starts at word 1 of the stream.
    Words inner = {0};
    dimSettings(inner);
    inner.push_back(300);  // X0 the row-9 length
    inner.push_back(intFloat(1, 150.0f));
    inner.push_back(intFloat(0, 2));
    inner.push_back(1.0);
    inner[0] = ints(142, static_cast<int32_t>(inner.size()) - 1);
    Words& s = d.s;
    s = {0};
    s.insert(s.end(), inner.begin(), inner.end());
    // The value text belongs to the extension, not to the inner dimension: the inner count of 21
    // stops before this word, while the outer count covers both.
    d.value = s.size();
    s.push_back(bytesAndInt(0, 0, 0, 1, static_cast<int32_t>(text.size())));
    putText(s, text);
    s[0] = ints(149, static_cast<int32_t>(s.size()) - 1);
    s.insert(s.end(), kSegment.begin(), kSegment.end());
    return d;
}

void setDiameterTexts(const std::string& prefix, const std::string& suffix)
{
    // Only the bytes given are written, with no clearing and no terminator; the lengths say where
    // each text ends.
    std::memcpy(DimSettings.diameterPrefix, prefix.data(), prefix.size());
    DimSettings.diameterPrefixLength = static_cast<int32_t>(prefix.size());
    std::memcpy(DimSettings.diameterSuffix, suffix.data(), suffix.size());
    DimSettings.diameterSuffixLength = static_cast<int32_t>(suffix.size());
}

TEST_F(TextApply, ADiameterSuffixChangeKeepsItsPrefixAndThePlaceholder)
{
    Diameter d = diameter();
    const int32_t outer = intAt(d.s, 0, 1);
    // The panel's prefix differs from the element's on purpose. The event is for the suffix row,
    // so the new text must keep the element's own prefix and the %f between them.
    setDiameterTexts("R", "centimetres");
    panelEvent(1, 1, 1, 8, 171);
    ASSERT_EQ(applyDim(d.s), 0);
    const std::string want = "φ%fcentimetres";
    ASSERT_EQ(intAt(d.s, d.value, 1), static_cast<int32_t>(want.size()));
    EXPECT_EQ(textAt(d.s, d.value + 1, want.size()), want);
    EXPECT_EQ(intAt(d.s, 0, 1), outer + 1);  // 7 bytes to 16: one word more
    // Only the extension's count grows. The nested dimension must keep the count of a freshly
    // built one.
    EXPECT_EQ(intAt(d.s, 1, 1), intAt(diameter().s, 1, 1));
    const Words tail(d.s.end() - 7, d.s.end());
    EXPECT_EQ(std::memcmp(tail.data(), kSegment.data(), sizeof(double) * 7), 0);
    // The same suffix again changes nothing.
    EXPECT_EQ(applyDim(d.s), 10);
    // A plain dimension has no value text to change.
    const Words whole = diameter().s;
    // Cuts the nested dimension out as a stream of its own: it starts at word 1 and runs for its
    // count plus the head.
    Words plain(whole.begin() + 1, whole.begin() + 1 + intAt(whole, 1, 1) + 1);
    EXPECT_EQ(applyDim(plain), 10);
}

TEST_F(TextApply, AGapChangeMovesEveryExtensionOffsetAlike)
{
    Linear l = linear();
    // The gap goes from 100 to 250, so each offset loses 150 and 900 becomes 750.
    DimSettings.extGap = 250;
    panelEvent(1, 1, 1, 16, 171);
    ASSERT_EQ(applyDim(l.s), 0);
    EXPECT_NEAR(l.s[l.points[0] + 3], 750, 1e-9);
    EXPECT_NEAR(l.s[l.points[1] + 3], 750, 1e-9);
    EXPECT_EQ(applyDim(l.s), 10);  // the gap read back is the panel's

    // The plain panel numbers its rows apart: its row 12 is the gap.
    Linear m = linear();
    panelEvent(1, 1, 1, 12, 170);
    ASSERT_EQ(applyDim(m.s), 0);
    EXPECT_NEAR(m.s[m.points[1] + 3], 750, 1e-9);

    // Extension lines switched off: the length and every offset are 0.
    Linear n = linear();
    // This switch arrives as code 309 on pane 5 and not as a row of the table.
    DimSettings.extLines = 0;
    panelEvent(309, 1, 5, 0, 171);
    ASSERT_EQ(applyDim(n.s), 0);
    EXPECT_EQ(n.s[n.X], 0.0);
    EXPECT_EQ(n.s[n.points[0] + 3], 0.0);
    EXPECT_EQ(n.s[n.points[1] + 3], 0.0);
}

TEST_F(TextApply, MarkerSettingsReachTheMarkerWords)
{
    struct Case {
        const char* name;
        int32_t code, pane, field, row, window;
        void (*set)();
        bool (*check)(const Linear&);
    };
    // Code 309 cases are told apart by pane and code 1 cases by row, and the row numbers depend on
    // the window. Inward adds 128 to the marker kind, so kind 1 is stored as 129.
    const Case cases[] = {
        {"kind and sizes", 309, 3, 1, 0, 171,
         [] {
             DimSettings.markerKind = 3;
             DimSettings.markerSize1 = 40;
             DimSettings.markerSize2 = 20;
         },
         [](const Linear& l) {
             // The kind sits in the low 16 bits of this half word, so the mask leaves the upper
             // bits out of the check.
             return (intAt(l.s, l.X + 2, 0) & 0xFFFF) == 3 && floatAt(l.s, l.X + 2, 1) == 40.0f &&
                    floatAt(l.s, l.X + 3, 0) == 20.0f;
         }},
        {"inward", 309, 4, 1, 0, 171, [] { DimSettings.inward = 1; },
         [](const Linear& l) { return (intAt(l.s, l.X + 2, 0) & 0xFFFF) == 129; }},
        {"size 1", 1, 1, 1, 11, 171,
         [] {
             DimSettings.markerKind = 1;
             DimSettings.markerSize1 = 75;
         },
         [](const Linear& l) { return floatAt(l.s, l.X + 2, 1) == 75.0f; }},
        {"decimals", 1, 1, 1, 4, 171, [] { DimSettings.decimals = 2; },
         [](const Linear& l) { return intAt(l.s, l.X + 3, 1) == 2; }},
        {"row 9", 1, 1, 1, 5, 170, [] { DimSettings.dimParamLength = 1200; },
         [](const Linear& l) { return l.s[l.X + 1] == 1200.0; }},
        {"extension length", 1, 1, 1, 17, 171, [] { DimSettings.extLength = 650; },
         [](const Linear& l) { return l.s[l.X] == 650.0; }},
        {"text height", 1, 1, 1, 1, 171, [] { DimSettings.charHeight = 333; },
         [](const Linear& l) { return floatAt(l.s, 2, 1) == 333.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DimSettingsRecord saved = DimSettings;
        // These repeat what linear() stores. The first call must then find nothing to change, and
        // the second writes only what the case sets.
        DimSettings.markerKind = 1;
        DimSettings.markerSize1 = 150;
        DimSettings.markerSize2 = 0;
        DimSettings.inward = 0;
        DimSettings.decimals = 0;
        DimSettings.dimParamLength = 800;
        DimSettings.extLength = 500;
        DimSettings.charHeight = 250;
        Linear l = linear();
        MarkerPanelEvent = MarkerPanelEventRecord{c.row, c.pane, c.field, c.code, c.window};
        Words same = l.s;
        EXPECT_EQ(applyDim(same), 10);
        c.set();
        ASSERT_EQ(applyDim(l.s), 0);
        EXPECT_TRUE(c.check(l));
        DimSettings = saved;
    }
}

TEST_F(TextApply, EventsThatChangeNothingAndOtherElementsAreRefused)
{
    Linear l = linear();
    // The rest of the event names the text height row, which is applied when the code is 1, so the
    // code alone must cause the refusal.
    for (const int32_t code : {999, -1, 30, 15, 3, 9}) {
        MarkerPanelEvent = MarkerPanelEventRecord{1, 1, 1, code, 171};
        Words s = l.s;
        EXPECT_EQ(applyDim(s), 10) << code;
    }
    // A valid event from here on, so the result 2 is the element's doing.
    MarkerPanelEvent = MarkerPanelEventRecord{1, 1, 1, 1, 171};
    Words segment = kSegment;
    EXPECT_EQ(applyDim(segment), 2);
    Words cut = l.s;
    // Of 20 words, settings and frame use 17; the 3 left can't hold the four words that open the
    // data block.
    cut[0] = ints(140, 20);  // too short for its data block
    EXPECT_EQ(applyDim(cut), 2);
    Diameter d = diameter();
    // The extension claims 3 words while the dimension inside it counts 21.
    d.s[0] = ints(149, 3);  // the nested dimension runs past the extension
    EXPECT_EQ(applyDim(d.s), 2);
}

}  // namespace
