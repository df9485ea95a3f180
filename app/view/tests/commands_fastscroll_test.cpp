// The fast scroll of a captured picture: shifted by (16, 0) with the strip
// it uncovers in the background colour (entry 0 of the window's palette),
// against a reference picture made from its description
// (data/make-pictures.py: fast-scroll.png).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/viewwindow.h"
#include "view/scroll.h"
#include "view/table.h"

namespace viewfastscroll_test {

// A 24-bit bottom-up bitmap of width x height: 40-byte header, then the
// rows, each padded to 4 bytes; pixel (x, y) (y from the top) red x * 4,
// green y * 5, blue 200.
std::vector<uint8_t> stripes(int32_t width, int32_t height)
{
    const int32_t row = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(static_cast<size_t>(40 + row * height), 0);
    const int32_t header[3] = {40, width, height};
    std::memcpy(dib.data(), header, 12);
    const int16_t planes = 1, bits = 24;
    std::memcpy(dib.data() + 12, &planes, 2);
    std::memcpy(dib.data() + 14, &bits, 2);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = dib.data() + 40 + static_cast<size_t>((height - 1 - y) * row + x * 3);
            p[0] = 200;                              // blue
            p[1] = static_cast<uint8_t>(y * 5);      // green
            p[2] = static_cast<uint8_t>(x * 4);      // red
        }
    return dib;
}

class FastScroll : public kvtest::ViewWindows {};

TEST_F(FastScroll, ThePictureMovesAndTheUncoveredStripTakesTheBackground)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    const std::vector<uint8_t> dib = stripes(64, 48);
    ASSERT_EQ(awFastScroll(1, dib.data(), static_cast<int32_t>(dib.size()), 16, 0), 0);
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/fast-scroll.png", 2, 0));
    // A picture of another size or depth is refused, the window untouched.
    const std::vector<uint8_t> small = stripes(63, 48);
    EXPECT_EQ(awFastScroll(1, small.data(), static_cast<int32_t>(small.size()), 16, 0), 1);
    EXPECT_EQ(awFastScroll(1, dib.data(), 39, 16, 0), 1);
    EXPECT_EQ(awFastScroll(1, dib.data(), static_cast<int32_t>(dib.size()) - 1, 16, 0), 1);
}

}  // namespace viewfastscroll_test
