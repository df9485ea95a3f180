// The angle dimension's value text placed at the arc's middle: measured with
// the real text geometry (IPA Gothic), so it runs on the text fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "text_fixture.h"

namespace dims_text_test {

using Words = std::vector<double>;
using kv::db::intPair;
using kv::db::makeHeader;

class AngleText : public texttest::TextTest {};

TEST_F(AngleText, TheValueStandsCentredOnTheArcsMiddle)
{
    startFonts();
    agSetIntOption(16, 1);  // the value text comes out as its element
    // The template's attribute record from a TrueType text at its lower left.
    texttest::TextSpec style;
    style.flags = 0;
    style.ref = 1;
    style.frame = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    style.text = "A";
    const Words text = texttest::textElement(style);
    const int32_t a = kv::db::headerCount(text.data() + 1);
    Words e{0};
    e.insert(e.end(), text.begin() + 1, text.begin() + 2 + a);
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    e.insert(e.end(), {10, 2, 0, 0});  // R0, g, no terminator
    e.insert(e.end(), {5, 5, 0, intPair(1, 1)});
    e.insert(e.end(), {makeHeader(5, 6), 0, 0, 0, 100, 0, 0});
    e.insert(e.end(), {makeHeader(5, 6), 0, 0, 0, 0, 100, 0});
    e.push_back(intPair(1, 0));  // measured, placed automatically
    e.push_back(0);
    e[0] = makeHeader(141, static_cast<int32_t>(e.size() - 1));
    Words out(4000);
    int32_t w = 0;
    ASSERT_EQ(aghsua(e.data(), out.data(), 4000, &w), 0);
    ASSERT_EQ(kv::db::headerCode16(out.data()), 47);
    const double* frame = out.data() + a + 2;
    const double r2 = std::sqrt(0.5);
    // Y along the radius through the arc's middle, X across it.
    EXPECT_NEAR(frame[6], r2, 1e-9);
    EXPECT_NEAR(frame[7], r2, 1e-9);
    EXPECT_NEAR(frame[3], r2, 1e-9);
    EXPECT_NEAR(frame[4], -r2, 1e-9);
    // The origin is g out from the middle, moved along X only.
    const double M[2] = {10 * r2, 10 * r2};
    const double d[2] = {frame[0] - M[0] - 2 * r2, frame[1] - M[1] - 2 * r2};
    EXPECT_NEAR(d[0] * frame[6] + d[1] * frame[7], 0, 1e-9);
    // Moved back by half the text's width: toward -X.
    EXPECT_LT(d[0] * frame[3] + d[1] * frame[4], 0);
}

}  // namespace dims_text_test
