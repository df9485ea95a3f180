// Label series and captioned colour grids: the texts they build and the
// faces and lines they write.
#include <cmath>

#include "graphics/annotation.h"
#include "text_fixture.h"

namespace texttest {
namespace {

// The store is static because recordText is installed as a plain function pointer and can carry no
// state of its own.
struct SeenTexts {
    std::vector<std::string> texts;
    std::vector<std::vector<double>> origins;
    static SeenTexts& get() {
        static SeenTexts s;
        return s;
    }
};

// Records the text and origin of each text element and writes nothing.
int32_t recordText(const double* e, double*, int32_t, int32_t* written) {
    int32_t a = 0, length = 0;
    // The second half of word 1 is the number of words before the frame. With a = 3 a 3D text has
    // its frame at word 5, its length in word 17 and its characters from word 18.
    std::memcpy(&a, reinterpret_cast<const char*>(e + 1) + 4, 4);
    const bool twoD = code(e) > 10000;
    const int32_t frame = a + 2, textWord = frame + (twoD ? 6 : 12);
    std::memcpy(&length, reinterpret_cast<const char*>(e + textWord) + 4, 4);
    // The length comes from the element because the characters are padded to whole words and need
    // not end in a zero byte.
    SeenTexts::get().texts.emplace_back(reinterpret_cast<const char*>(e + textWord + 1), static_cast<size_t>(length));
    SeenTexts::get().origins.emplace_back(e + frame, e + frame + (twoD ? 2 : 3));
    *written = 0;
    return 0;
}

class LabelSeries : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        SeenTexts::get() = SeenTexts{};
        AgGenerators g = agGenerators();
        // Replacing the text builder alone lets the series code run as usual while each label it
        // asks for lands in SeenTexts.
        g.agmojn = recordText;
        agSetGenerators(&g);
    }
    // A label series from (0, 0) to (10, 0), offset 1.
    int32_t run(bool twoD, const std::string& start, int32_t k, int32_t l = 0) {
        // Emptied for each run, so a refused or empty series cannot pass on the labels of the run
        // before.
        SeenTexts::get() = SeenTexts{};
        Words e;
        auto pair = [&](int32_t a, int32_t b) {
            double w;
            const int32_t v[2] = {a, b};
            std::memcpy(&w, v, 8);
            e.push_back(w);
        };
        // The count half of the header stays 0 until the whole element is built and its length is
        // known.
        pair(twoD ? 10186 : 186, 0);
        if (twoD)
            e.insert(e.end(), {0, 0, 10, 0});
        else
            e.insert(e.end(), {0, 0, 5, 10, 0, 5});
        e.insert(e.end(), {1, 3, 2});
        // An l of 0 stands for the real length of start. Another value is stored as given, which
        // lets a test pass -1 with a one-character start.
        pair(k, l == 0 ? static_cast<int32_t>(start.size()) : l);
        std::string padded = start;
        // Rounds up to whole 8-byte words: 1 to 8 characters take one word, 9 take two.
        padded.resize((start.size() + 7) / 8 * 8, '\0');
        for (size_t i = 0; i < padded.size(); i += 8) {
            double w;
            std::memcpy(&w, padded.data() + i, 8);
            e.push_back(w);
        }
        // The count leaves out the header word. A 3D series starting at "A" has 1 + 6 + 3 + 1 + 1
        // = 12 words and so a count of 11.
        const int32_t c = static_cast<int32_t>(e.size()) - 1;
        std::memcpy(reinterpret_cast<char*>(&e[0]) + 4, &c, 4);
        Words out(1000);
        int32_t w = 0;
        return twoD ? agfcsrb(e.data(), out.data(), 1000, &w) : agcsrb(e.data(), out.data(), 1000, &w);
    }
    std::vector<std::string> texts() const { return SeenTexts::get().texts; }
};

using Texts = std::vector<std::string>;

TEST_F(LabelSeries, CountingSequences) {
    agSetIntOption(0, 1);  // as the engine reads its option 0 for texts
    agSetIntOption(0, 0);
    ASSERT_EQ(run(false, "A", 3), 0);
    EXPECT_EQ(texts(), (Texts{"A", "B", "C"}));
    // Y and Z are the last letters, so a third label has no value and the series is refused.
    EXPECT_EQ(run(false, "Y", 3), 2);
    // A negative k counts downwards and its size is the number of labels.
    ASSERT_EQ(run(false, "C", -3), 0);
    EXPECT_EQ(texts(), (Texts{"C", "B", "A"}));
    EXPECT_EQ(run(false, "A", -2), 2);
    // With the length -1 the numbers are padded to the width of the widest: 7 to 11 needs two
    // digits, so 7 becomes "07".
    ASSERT_EQ(run(false, "7", 5, -1), 0);
    EXPECT_EQ(texts(), (Texts{"07", "08", "09", "10", "11"}));
    ASSERT_EQ(run(false, "X1", 3), 0);
    EXPECT_EQ(texts(), (Texts{"X1", "X2", "X3"}));
    // The 3D series refuses to grow from two digits to three, while the 2D one below goes on to
    // X100.
    EXPECT_EQ(run(false, "X99", 2), 2);
    ASSERT_EQ(run(true, "X99", 2), 0);
    EXPECT_EQ(texts(), (Texts{"X99", "X100"}));
    // 10000 no longer fits the four digits here, so stars replace the number and the call still
    // succeeds.
    ASSERT_EQ(run(true, "X9999", 2), 0);
    EXPECT_EQ(texts(), (Texts{"X9999", "X****"}));
    ASSERT_EQ(run(false, "-5", -2), 0);
    EXPECT_EQ(texts(), (Texts{"-5", "-6"}));
    // A start that cannot be counted is accepted for one label, since no successor is needed; two
    // labels give 2.
    ASSERT_EQ(run(false, "ab", 1), 0);
    EXPECT_EQ(texts(), (Texts{"ab"}));
    EXPECT_EQ(run(false, "ab", 2), 2);
    ASSERT_EQ(run(false, "A", 0), 0);
    EXPECT_TRUE(texts().empty());
}

TEST_F(LabelSeries, LabelsStandEvenlyAlongTheLine) {
    ASSERT_EQ(run(false, "1", 3), 0);
    const auto& o = SeenTexts::get().origins;
    ASSERT_EQ(o.size(), 3u);
    // The step is the line length over the gaps, 10 / 2 = 5, and the offset 1 shifts every label,
    // so the last one stands past the end of the line at 11.
    EXPECT_EQ(o[0], (std::vector<double>{1, 0, 5}));
    EXPECT_EQ(o[1], (std::vector<double>{6, 0, 5}));
    EXPECT_EQ(o[2], (std::vector<double>{11, 0, 5}));
}

// A grid element: frame, the caption attribute record (width 3, spacing
// 0.5), box sizes and gaps, n per column, and the captions.
Words gridElement(int32_t n, const std::vector<std::string>& captions) {
    Words e;
    auto pair = [&](int32_t a, int32_t b) {
        double w;
        const int32_t v[2] = {a, b};
        std::memcpy(&w, v, 8);
        e.push_back(w);
    };
    auto floats = [&](float a, float b) {
        double w;
        const float v[2] = {a, b};
        std::memcpy(&w, v, 8);
        e.push_back(w);
    };
    pair(187, 0);
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The 4 is the number of words that follow in this record, up to the zero pair.
    pair(46, 4);
    double w2;
    // The last four bytes are 0x40400000 in little-endian order, which is 3.0f.
    const char flags[8] = {2, 0, 1, 0, 0, 0, 0x40, 0x40};  // height 3.0f
    std::memcpy(&w2, flags, 8);
    e.push_back(w2);
    floats(3, 0.5f);
    floats(0, 0);
    pair(0, 0);
    floats(4, 2);    // a, b
    floats(1, 0.5);  // c, d
    floats(1, 0);    // e
    pair(n, static_cast<int32_t>(captions.size()));
    for (const std::string& c : captions) {
        // The caption colour takes three floats: two here and blue in the next word, whose other
        // half is the caption length.
        floats(1, 0);
        double w;
        const float blue = 0;
        const int32_t t = static_cast<int32_t>(c.size());
        std::memcpy(&w, &blue, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &t, 4);
        e.push_back(w);
        std::string p = c;
        p.resize((c.size() + 7) / 8 * 8, ' ');
        for (size_t i = 0; i < p.size(); i += 8) {
            std::memcpy(&w, p.data() + i, 8);
            e.push_back(w);
        }
    }
    const int32_t count = static_cast<int32_t>(e.size()) - 1;
    std::memcpy(reinterpret_cast<char*>(&e[0]) + 4, &count, 4);
    return e;
}

class ColourGrid : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        useStrokeFont();
    }
};

TEST_F(ColourGrid, ColumnsBoxesCaptionsAndLines) {
    // The literal is split before "A" because a hex escape would otherwise take that letter as
    // another digit.
    const Words e = gridElement(2, {"\x82\xa0\x82\xa2" "A", "A", "H", "-", "A"});
    Words out(2000);
    int32_t w = 0;
    ASSERT_EQ(aghan(e.data(), out.data(), 2000, &w), 0);
    int faces = 0, captions = 0;
    std::vector<const double*> lines, corners;
    // Each element is its header word plus count words, so this step lands on the next header.
    for (int32_t at = 0; at < w; at += 1 + count(&out[at])) {
        // A face holds a second header before its corners, hence at + 2; a line's points follow
        // its own header directly.
        if (code(&out[at]) == 25) ++faces, corners.push_back(&out[at + 2]);
        if (code(&out[at]) == 154) ++captions;
        if (code(&out[at]) == 5) lines.push_back(&out[at + 1]);
    }
    EXPECT_EQ(faces, 5);
    EXPECT_EQ(captions, 5);
    ASSERT_EQ(corners.size(), 5u);
    // The box hangs below the origin, 4 wide and 2 high, with its corners running down, right and
    // up.
    const double first[12] = {0, 0, 0, 0, -2, 0, 4, -2, 0, 4, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(corners[0][i], first[i]) << i;
    EXPECT_DOUBLE_EQ(corners[1][1], -3);  // the second row, b + e below
    // Two rows need 3 horizontal lines. Five captions at two per column make 3 columns and 4
    // vertical lines, which come after the horizontal ones.
    ASSERT_EQ(lines.size(), 3u + 4u);
    // Column 0 is a + c + d + 8.5 wide (the estimated caption width).
    const double w0 = 4 + 1 + 0.5 + 8.5;
    EXPECT_DOUBLE_EQ(lines[4][0] - lines[3][0], w0);
    // At 2 this option makes the grid succeed with no output. It goes back to 0 so that the checks
    // below are not empty for that reason.
    agSetIntOption(12, 2);
    ASSERT_EQ(aghan(e.data(), out.data(), 2000, &w), 0);
    EXPECT_EQ(w, 0);
    agSetIntOption(12, 0);
    EXPECT_EQ(aghan(gridElement(0, {"a"}).data(), out.data(), 2000, &w), 0);
    EXPECT_EQ(w, 0);
    // Ten words cannot hold even the twelve corner coordinates of one box.
    EXPECT_EQ(aghan(e.data(), out.data(), 10, &w), 1);
    EXPECT_EQ(aghan(e.data(), out.data(), 30, &w), 2);  // the first caption finds no room
}

// The two bytes beside the code are the element's tag, not part of its code:
// a tagged grid is drawn as the untagged one.
TEST_F(ColourGrid, ATaggedHeaderIsReadAsItsCode)
{
    const Words plain = gridElement(2, {"A", "H"});
    Words tagged = plain;
    const uint16_t tag = 0x1234;
    // The code is in bytes 0 and 1 and the count in bytes 4 to 7, so writing at offset 2 touches
    // neither.
    std::memcpy(reinterpret_cast<char*>(&tagged[0]) + 2, &tag, 2);
    Words a(2000), b(2000);
    int32_t wa = 0, wb = 0;
    ASSERT_EQ(aghan(plain.data(), a.data(), 2000, &wa), 0);
    ASSERT_EQ(aghan(tagged.data(), b.data(), 2000, &wb), 0);
    // Without this, two empty outputs would compare as equal.
    ASSERT_GT(wa, 0);
    ASSERT_EQ(wb, wa);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * wa), 0);
}

}  // namespace
}  // namespace texttest
