// Boxed and plain text records from the text settings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "attributes/api.h"
#include "figset_fixture.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"

using namespace figtest;

namespace {

// Builds text records from the shared TextSettings and checks them word by word: apmjbbf writes
// the boxed form, apPlainTextRecord and apNewTextRecord the plain one. A record starts with a
// header word holding its code in the low half and the number of words after it in the high half,
// followed by the text attributes, the frame and the text. The boxed form also needs the text
// measured, which goes through the bound agmojnR entry, so SetUp binds measureFromSizes there
// before a test runs.
class TextRecords : public FigSet {
protected:
    void SetUp() override
    {
        FigSet::SetUp();
        FigSetServices s{};
        kv::setLateEntry(&GraphicsApi::agmojnR, measureFromSizes);
        apSetFigSetServices(&s);
        setText(TextSettings.textBuffer, TextSettings.textLength, "ABC");
    }
    // origin (10, 20, 30), axes X (1,0,0), Y (0,1,0), Z (0,0,1)
    const double frame_[12] = {10, 20, 30, 1, 0, 0, 0, 1, 0, 0, 0, 1};
};

TEST_F(TextRecords, BoxedTextIn3D)
{
    std::vector<double> out(40, 0);
    int32_t words = 0;
    ASSERT_EQ(apmjbbf(frame_, out.data(), 40, &words), 0);
    // 1 header word + 7 attribute words (code 46 and the 6 behind it, the font name in the last
    // two) + 12 for the frame + 2 box sizes + 1 for flags and length + 1 of text = 24.
    EXPECT_EQ(words, 24);
    EXPECT_EQ(lo(out[0]), 44);
    EXPECT_EQ(hi(out[0]), 23);
    EXPECT_EQ(lo(out[1]), 46);
    EXPECT_EQ(hi(out[1]), 6);
    EXPECT_EQ(byteAt(out[2], 0), 1);  // TrueType
    EXPECT_EQ(byteAt(out[2], 2), 3);  // anchor
    EXPECT_FLOAT_EQ(fhi(out[2]), 1000.0f);
    // The name counts 13 bytes, six double-byte characters and a space, and is blank padded to 16,
    // two whole words.
    EXPECT_EQ(hi(out[5]), 13);
    EXPECT_EQ(bytes(&out[6], 16), "ＭＳ ゴシック   ");
    EXPECT_DOUBLE_EQ(out[8], 10.0);
    EXPECT_DOUBLE_EQ(out[19], 1.0);
    // The box measured: 3 characters of 1000 by 1000.
    EXPECT_DOUBLE_EQ(out[20], 3000.0);
    EXPECT_DOUBLE_EQ(out[21], 1000.0);
    EXPECT_EQ(byteAt(out[22], 2), 1);  // autoBox
    EXPECT_EQ(hi(out[22]), 3);
    EXPECT_EQ(bytes(&out[23], 8), "ABC     ");
}

TEST_F(TextRecords, BoxedTextIn2D)
{
    bcSetFigMode(2);
    std::vector<double> out(40, 0);
    int32_t words = 0;
    ASSERT_EQ(apmjbbf(frame_, out.data(), 40, &words), 0);
    // The frame shrinks from 12 words to 6 because the Z values and the Z axis go, so 24 - 6 = 18
    // and the box width moves from word 20 to word 14.
    EXPECT_EQ(words, 18);
    EXPECT_EQ(lo(out[0]), 10044);
    EXPECT_EQ(lo(out[1]), 10046);
    const double frame2[6] = {10, 20, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(out[8 + i], frame2[i]);
    EXPECT_DOUBLE_EQ(out[14], 3000.0);
}

TEST_F(TextRecords, RefusalsLeaveTheOutputAndFlags)
{
    std::vector<double> out(40, 7.0);
    int32_t words = 5;
    setText(TextSettings.textBuffer, TextSettings.textLength, "　　");  // full-width spaces
    EXPECT_EQ(apmjbbf(frame_, out.data(), 40, &words), 2);
    EXPECT_EQ(words, 0);
    setText(TextSettings.textBuffer, TextSettings.textLength, "ABC");
    // One word less than the 24 needed; the 7.0 filled in beforehand shows at the end that a
    // refusal writes nothing into the output.
    EXPECT_EQ(apmjbbf(frame_, out.data(), 23, &words), 1);
    apSetFigSetServices(nullptr);  // nothing can be measured
    kv::lateTable<GraphicsApi>().install(nullptr);
    EXPECT_EQ(apmjbbf(frame_, out.data(), 40, &words), 2);
    for (double v : out) EXPECT_EQ(v, 7.0);
    EXPECT_EQ(TextSettings.flags, 1);
}

// The box of a text with attribute references is measured on its display
// form, the references replaced by the attribute texts.
TEST_F(TextRecords, AttributeReferences)
{
    TextSettings.attrText = 1;
    TextSettings.attrCount = 2;
    TextSettings.attrKeys[0] = 501, TextSettings.attrItems[0] = 3;
    TextSettings.attrKeys[1] = 502, TextSettings.attrItems[1] = 4;
    TextSettings.flags |= 8;  // Unicode text: not for references
    TextSettings.textLength = 0;
    kv::setLateEntry(&AttributesApi::ARGIDAT,
                     [](int32_t element, int32_t item, int32_t, void* buffer, int32_t bytes, int32_t* length) {
                         const char* text = element == 501 && item == 3 ? "AB" : element == 502 && item == 4 ? "C" : "";
                         *length = static_cast<int32_t>(std::strlen(text));
                         if (*length > bytes) return int32_t{1};
                         std::memcpy(buffer, text, static_cast<size_t>(*length));
                         return int32_t{0};
                     });
    // Static because the lambda below captures nothing, which lets it convert to a plain function
    // pointer; it is cleared since a static keeps its contents when the test is repeated.
    static std::vector<double> measured;
    measured.clear();
    kv::setLateEntry(&GraphicsApi::agmojnR, [](const double* e, double* c) {
        measured.assign(e, e + 1 + hi(e[0]));
        // Four corners of a box 10 wide and 5 high, the sizes expected in words 20 and 21 of the
        // record.
        const double frame[12] = {0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5, 0};
        std::memcpy(c, frame, sizeof frame);
        return int32_t{0};
    });
    std::vector<double> out(40, 0);
    int32_t words = 0;
    ASSERT_EQ(apmjbbf(frame_, out.data(), 40, &words), 0);
    // The reference form keeps the 23 words before the text and adds one word for each reference,
    // key low and item high, so 23 + 2 = 25; -1 stands where the byte length would be.
    EXPECT_EQ(words, 25);
    EXPECT_EQ(byteAt(out[2], 0) & 8, 0);
    EXPECT_EQ(TextSettings.flags & 8, 8);
    EXPECT_EQ(hi(out[22]), -1);
    EXPECT_EQ(lo(out[23]), 501);
    EXPECT_EQ(hi(out[23]), 3);
    EXPECT_EQ(lo(out[24]), 502);
    EXPECT_EQ(hi(out[24]), 4);
    EXPECT_DOUBLE_EQ(out[20], 10.0);
    EXPECT_DOUBLE_EQ(out[21], 5.0);
    // Measured: the text words before the references, then the two texts.
    ASSERT_EQ(measured.size(), 24u);
    EXPECT_EQ(hi(measured[22]), 5);
    EXPECT_EQ(bytes(&measured[23], 5), "AB\r\nC");
}

TEST_F(TextRecords, VectorFontAndFrontFlag)
{
    struct Case {
        int32_t flags, front;
        uint8_t boxedFlag, plainFlag;
        int32_t boxedWords;
    };
    // The boxed record sets bit 4 for frontToggle 1 and clears it for 0, while the plain record
    // takes the flags as they are: 5 with toggle 0 gives 1 boxed and 5 plain.
    const Case cases[] = {
        {2, 0, 2, 2, 22},      // vector font: no name words
        {1, 1, 1 | 4, 1, 24},  // front toggle on: bit 4 in the boxed text only
        {1 | 4, 0, 1, 1 | 4, 24},
        {1 | 4, 2, 1 | 4, 1 | 4, 24},  // locked: flags as they are
    };
    for (const Case& c : cases) {
        TextSettings.flags = c.flags;
        TextSettings.frontToggle = c.front;
        std::vector<double> out(40, 0);
        int32_t words = 0;
        ASSERT_EQ(apmjbbf(frame_, out.data(), 40, &words), 0);
        EXPECT_EQ(words, c.boxedWords);
        EXPECT_EQ(byteAt(out[2], 0), c.boxedFlag);
        if (c.flags == 2) { EXPECT_EQ(hi(out[5]), 0); }
        ASSERT_EQ(apPlainTextRecord(frame_, out.data(), 40, &words), 0);
        EXPECT_EQ(byteAt(out[2], 0), c.plainFlag);
    }
}

TEST_F(TextRecords, PlainText)
{
    std::vector<double> out(40, 0);
    int32_t words = 0;
    ASSERT_EQ(apNewTextRecord(frame_, out.data(), 40, &words), 0);
    // The boxed layout without its two box size words, 24 - 2 = 22, so the room of 21 tried below
    // is one word short.
    EXPECT_EQ(words, 22);
    EXPECT_EQ(lo(out[0]), 47);
    EXPECT_EQ(hi(out[0]), 21);
    EXPECT_EQ(lo(out[20]), 0);
    EXPECT_EQ(hi(out[20]), 3);
    EXPECT_EQ(bytes(&out[21], 8), "ABC     ");
    EXPECT_EQ(apPlainTextRecord(frame_, out.data(), 1, &words), 1);
    EXPECT_EQ(apPlainTextRecord(frame_, out.data(), 21, &words), 1);
    TextSettings.textLength = 0;
    EXPECT_EQ(apPlainTextRecord(frame_, out.data(), 40, &words), 2);
}

}  // namespace
