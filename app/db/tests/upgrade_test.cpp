// Upgrade steps of stored figures, on figures written by the tests in the
// older layouts: roughness values, text angles, hatchings, text reference
// points and the bracketing of texts, with the figure loop's reports.
#include <cmath>

#include "db/services.h"
#include "db/upgrade.h"
#include "figurestore.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace upgradetest {

using dbtest::parse;
using dbtest::Words;
using kv::db::intPair;
using kv::db::makeHeader;

// The defaults describe a text at (5, 5, 0) with axes along x and y, so a test sets just the
// fields its step reads and can tell a move by the difference from 5.
struct Text {
    int32_t code = 47, font = 0, a = 0, b = 0;
    float height = 0, f = 0;
    std::array<double, 3> origin{5, 5, 0}, x{1, 0, 0}, y{0, 1, 0};
};

// A text in the layout the steps read: its attribute (46, 6 words) from word
// 1, its frame from word 8.
Words text(const Text& t)
{
    Words w(21, 0.0);
    w[0] = makeHeader(t.code, 20);
    w[1] = makeHeader(46, 6);
    // Three values share the low half: font in the lowest 8 bits, a in the next 8 and b from bit
    // 16. With font 0, a 1 and b 8 that is 256 + 524288 = 524544.
    kv::db::setLowInt(&w[2], t.font | t.a << 8 | t.b << 16);
    kv::db::setHighFloat(&w[2], t.height);
    kv::db::setHighFloat(&w[3], t.f);
    kv::db::setLowFloat(&w[4], 0.5f);  // the U angle
    // Fonts 1 and 5 carry a face name: its length in bytes in the high half of word 5, and the
    // characters from word 6 without a terminating zero.
    if (t.font == 1 || t.font == 5) {
        kv::db::setHighInt(&w[5], 4);  // face name "Mini"
        std::memcpy(&w[6], "Mini", 4);
    }
    std::copy(t.origin.begin(), t.origin.end(), w.begin() + 8);
    std::copy(t.x.begin(), t.x.end(), w.begin() + 11);
    std::copy(t.y.begin(), t.y.end(), w.begin() + 14);
    w[19] = 1;  // z axis (0, 0, 1)
    return w;
}
Words join(std::initializer_list<Words> parts)
{
    Words s;
    for (const Words& p : parts) s.insert(s.end(), p.begin(), p.end());
    return s;
}

// Stands in for the font service with fixed metrics. Ascent less descent is 1000, which makes the
// expected shift easy to work out: a height of 7 gives 7 x -200 / 1000 = -1.4.
int32_t ttDouble(const char*, int32_t, int32_t, int32_t, int32_t* ascent, int32_t* descent)
{
    *ascent = 800;
    *descent = -200;
    return 0;
}
// Answers any pattern with index 4, so the test can recognise the looked-up value in the converted
// hatching.
int32_t hatchDouble(const double*, int32_t* index)
{
    *index = 4;
    return 0;
}
int32_t failingWriter(int32_t, int32_t, int32_t, const int32_t*, int32_t*, int32_t*) { return 1; }

class Upgrade : public dbtest::FigureStore {
protected:
    // The size counts 32-bit integers, of which the first four precede the stream; the rest are
    // doubles of two integers. A figure of size 16 thus holds (16 - 4) / 2 = 6 doubles, starting
    // at position 5.
    static Words stored(int32_t figure) { return storedDoubles(figure, 5, (m_a4gdsz(figure) - 4) / 2); }
    static std::array<double, 3> originOf(const Words& s, size_t at = 0)
    {
        return {s[at + 8], s[at + 9], s[at + 10]};
    }
};

TEST_F(Upgrade, DescentMovesTextsAlongTheirYAxis)
{
    Text plain;
    plain.height = 7;
    const int32_t a = write(text(plain));
    Text tt = plain;
    tt.font = 1;
    const int32_t b = write(text(tt));
    // Starts from the services in force and replaces one entry, so the others keep working during
    // the step.
    FigureServices s = kv::db::figureServices();
    s.trueTypeFont = ttDouble;
    kv::db::setFigureServices(&s);
    ASSERT_EQ(a7DBcnv14(), 0);
    EXPECT_EQ(originOf(stored(a)), (std::array<double, 3>{5, 4, 0}));  // 7 x -2 / 14
    const std::array<double, 3> moved = originOf(stored(b));
    EXPECT_DOUBLE_EQ(moved[1], 5 - 1.4);                                // 7 x -200 / 1000
}

TEST_F(Upgrade, PlacementMovesTextsAlongTheirOwnAxes)
{
    struct Case {
        const char* what;
        int32_t a, b;
        std::array<double, 3> x, y, expected;
    };
    // With f = 2, a 1 and b 8 move the text back by 2 along its own x axis: from 5 to 3 in x, or
    // in y once the axis points that way. With a 3 and b 5 it moves up by half of f, to 6.
    const Case cases[] = {
        {"axis-aligned, a 1 b 8", 1, 8, {1, 0, 0}, {0, 1, 0}, {3, 5, 0}},
        {"turned a quarter, a 1 b 8", 1, 8, {0, 1, 0}, {-1, 0, 0}, {5, 3, 0}},
        {"a 3 b 5: half up", 3, 5, {1, 0, 0}, {0, 1, 0}, {5, 6, 0}},
        {"a 0: stays", 0, 8, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}},
    };
    std::vector<int32_t> ids;
    for (const Case& c : cases) {
        Text t;
        t.a = c.a;
        t.b = c.b;
        t.f = 2;
        t.x = c.x;
        t.y = c.y;
        ids.push_back(write(text(t)));
    }
    // One run converts the figures together, so they are written first and their ids kept in the
    // order of the cases.
    ASSERT_EQ(a7DBcnv16(), 0);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(originOf(stored(ids[i])), cases[i].expected) << cases[i].what;
}

TEST_F(Upgrade, StepSeventeenBracketsTextsOfFontsTwoAndSix)
{
    Text six;
    six.font = 6;
    Text one;
    one.font = 1;
    const Words thin = parse("(73 i:1:0) (76 f:0.001:0)");
    struct Case {
        const char* what;
        Words in, expected;
    };
    // The bracket adds eight words: two each for 137, 73, 76 and 138. The enclosing set therefore
    // grows from 21 to 29. An existing prelude is merged instead: its 3 and the step's 4 make 7,
    // and the new attributes are placed around the 74 by ascending code.
    const Case cases[] = {
        {"no prelude", text(six), join({parse("(137 i:4:0)"), thin, text(six), parse("(138 i:0:0)")})},
        {"font 1 stays", text(one), {}},
        {"prelude merged, empty pull kept", join({parse("(137 i:3:0) (74 i:0:5 i:0:0)"), text(six), parse("(138 i:0:0)")}),
         join({parse("(137 i:7:0) (73 i:1:0) (74 i:0:5 i:0:0) (76 f:0.001:0)"), text(six), parse("(138 i:0:0)")})},
        {"set gets its new count", join({{makeHeader(35, 21)}, text(six)}),
         join({{makeHeader(35, 29)}, parse("(137 i:4:0)"), thin, text(six), parse("(138 i:0:0)")})},
    };
    for (const Case& c : cases) {
        Words out(128);
        // The step has to set the length even when it converts nothing: for font 1 it must be 0,
        // which makes the result empty.
        int32_t n = -1;
        ASSERT_EQ(a7cnv17Stream(c.in.data(), int32_t(c.in.size()), out.data(), 128, &n), 0) << c.what;
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(dbtest::dump(out), dbtest::dump(c.expected)) << c.what;
    }
    Words out(8);
    int32_t n = 0;
    const Words in = text(six);
    // A buffer of 8 words cannot take the 29 words of the result, which is refused with 1.
    EXPECT_EQ(a7cnv17Stream(in.data(), int32_t(in.size()), out.data(), 8, &n), 1);

    const int32_t fig = write(text(six));
    ASSERT_EQ(a7DBcnv17(), 0);
    EXPECT_EQ(dbtest::dump(stored(fig)), dbtest::dump(cases[0].expected));
}

TEST_F(Upgrade, TextAnglesAndAGrownBuffer)
{
    Words big = parse("(4 0 0 0 1 0 0)");
    // The text's 21 words and this polyline make a stream of 60000 words. The short figure written
    // after it shows that the step still handles ordinary sizes and leaves a figure without text
    // alone.
    Words poly(60000 - 21, 0.0);
    poly[0] = makeHeader(6, int32_t(poly.size() - 1));
    const int32_t fig = write(join({text(Text{}), poly}));
    const int32_t plain = write(big);
    const Words before = stored(plain);
    const std::string diag = kvtest::captureDiagnostics([] { EXPECT_EQ(a7gtoh(), 0); });
    EXPECT_EQ(diag, "");
    EXPECT_EQ(kv::db::lowFloat(&stored(fig)[4]), 0.0f);
    EXPECT_EQ(dbtest::dump(stored(plain)), dbtest::dump(before));
}

// The step returns 0 although both writes fail. The report names the second figure too, which
// shows that the loop did not stop at the first.
TEST_F(Upgrade, FailedWritesAreReportedAndTheStepGoesOn)
{
    const int32_t a = write(text(Text{}));
    const int32_t b = write(text(Text{}));
    // The writer goes in after the figures are stored and comes out before the expectations, so
    // its failures are confined to the step.
    kv::db::setStreamWordWriter(failingWriter);
    int32_t r = -1;
    const std::string diag = kvtest::captureDiagnostics([&] { r = a7gtoh(); });
    kv::db::setStreamWordWriter(nullptr);
    EXPECT_EQ(r, 0);
    // The report prints the id right-aligned in ten places: an id of 12 has eight spaces before
    // it.
    EXPECT_NE(diag.find("a7cpx ERROR !! = " + std::string(10 - std::to_string(a).size(), ' ') + std::to_string(a)),
              std::string::npos)
        << diag;
    EXPECT_NE(diag.find(std::to_string(b)), std::string::npos) << diag;
}

TEST_F(Upgrade, NoWorkMemoryConvertsNothing)
{
    Text t;
    // Without a height the descent shift would be 0 and the final check would prove nothing; with
    // 7 a conversion would move the origin from 5 to 4.
    t.height = 7;
    const int32_t fig = write(text(t));
    {
        kv::WorkLevel hog("hog");
        int32_t free = 0;
        m_adlwb(2, &free);
        double* all = nullptr;
        // Leaves just 100 of the free amount, too little for the step's buffer. The inner block
        // limits the work level, so it ends before the figure is read back.
        ASSERT_EQ(m_adgwbd(free - 100, &all), 0);
        azerr = 0;
        int32_t r = 0;
        kvtest::captureDiagnostics([&] { r = a7DBcnv14(); });  // the buffer manager reports the refusal
        EXPECT_EQ(r, 1);
        EXPECT_EQ(azerr, 1);
    }
    EXPECT_EQ(originOf(stored(fig)), (std::array<double, 3>{5, 5, 0}));
}

// An old-layout hatching: boundary, origin and axis, scale word, lines of 6
// words (type low, width high in the last).
Words oldHatching(float scale, int32_t lines)
{
    Words h = {makeHeader(130, 0)};
    const Words boundary = parse("(8 0 0 0 1 0 0 1 1 0)");
    h.insert(h.end(), boundary.begin(), boundary.end());
    h.insert(h.end(), {0, 0, 0, 1, 0, 0});
    double s = 0;
    kv::db::setHighFloat(&s, scale);
    h.push_back(s);
    for (int32_t l = 0; l < lines; ++l) {
        h.insert(h.end(), {0.5, 0, 0, 0, 0.25});
        double w = 0;
        kv::db::setLowInt(&w, 1);
        kv::db::setHighInt(&w, 7);
        h.push_back(w);
    }
    // The count is known only now. With three lines the element has 1 + 10 + 6 + 1 + 18 = 36
    // words, so the header says 35.
    h[0] = makeHeader(130, int32_t(h.size() - 1));
    return h;
}

TEST_F(Upgrade, HatchingsTakeTheCurrentLayout)
{
    Words s = join({oldHatching(0, 3), parse("(4 0 0 0 1 0 0)")});
    const int32_t n = int32_t(s.size());
    s.resize(64);
    int32_t length = n;
    ASSERT_EQ(a7htoi1(s.data(), 64, &length), 0);
    // The growth of 7 is one new word after the header and two more for each of the three lines,
    // whose width and line type move from one shared word to three. The line element behind the
    // hatching shifts from word 36 to word 43.
    ASSERT_EQ(length, n + 7);
    EXPECT_EQ(kv::db::headerCount(&s[0]), 35 + 7);
    EXPECT_EQ(s[1], intPair(0, 2));
    // A stored scale of 0 is taken as 1, in both halves.
    EXPECT_EQ(kv::db::lowFloat(&s[18]), 1.0f);
    EXPECT_EQ(kv::db::highFloat(&s[18]), 1.0f);
    EXPECT_EQ(s[24], intPair(7, 0));                    // width, 0
    EXPECT_EQ(s[25], makeHeader(73, 1));                // line type 1
    EXPECT_EQ(dbtest::dump(Words(s.begin() + 43, s.begin() + 50)), dbtest::dump(parse("(4 0 0 0 1 0 0)")));

    Words small = oldHatching(2, 1);
    int32_t len = int32_t(small.size());
    // The buffer is exactly as long as the stream, so there is no room to grow: the result is 2. A
    // stream without a hatching gives 1 below.
    EXPECT_EQ(a7htoi1(small.data(), len, &len), 2);
    Words none = parse("(4 0 0 0 1 0 0)");
    len = 7;
    EXPECT_EQ(a7htoi1(none.data(), 7, &len), 1);

    MaterialsApi m = kv::materials::api();
    m.bcHatchListIndex = hatchDouble;
    kv::lateTable<MaterialsApi>().install(&m);
    const int32_t fig = composite(oldHatching(2, 1));  // stored as it was, unchecked
    ASSERT_EQ(a7htoi(), 0);
    const Words after = stored(fig);
    EXPECT_EQ(kv::db::headerCode16(&after[0]), 136);
    EXPECT_EQ(kv::db::lowInt(&after[1]), 4);
    EXPECT_EQ(kv::db::lowFloat(&after[18]), 2.0f);
}

TEST_F(Upgrade, RoughnessValuesAreAppended)
{
    std::vector<int32_t> data(14, 0);
    const int32_t circle = figure(10, data);
    ASSERT_EQ(a7cnv6Fig(circle), 0);
    // One value of two integers is appended, so 14 becomes 16 and the new double starts at
    // position 15.
    EXPECT_EQ(m_a4gdsz(circle), 16);
    EXPECT_EQ(storedDoubles(circle, 15, 1)[0], 1.0);

    const Words oldCircle = parse("(10 1 0 0 0 0 0 1 0 0 1)");
    // The old circle has 11 words with its header and the line has 7, so the set starts with a
    // count of 18. Appending the value 1 to the nested circle must also raise the set's count to
    // 19.
    const int32_t comp = write(join({{makeHeader(35, int32_t(oldCircle.size()) + 7)}, parse("(4 0 0 0 1 0 0)"),
                                     oldCircle}));
    ASSERT_EQ(a7DBcnv6(), 0);
    EXPECT_EQ(dbtest::dump(stored(comp)),
              dbtest::dump(parse("(35 (4 0 0 0 1 0 0) (10 1 0 0 0 0 0 1 0 0 1 1))")));
}

}  // namespace upgradetest
