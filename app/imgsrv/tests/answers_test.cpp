// What the client takes out of an area the server answered in: information
// blocks only with a picture's sides, depth and sizes, pictures only whole
// and sound inside the area.
#include "imgsrv/answers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "imgsrv/server.h"
#include "kvimage/pixels.h"
#include "kvsys/memory.h"

namespace answers_test {

using Bytes = std::vector<uint8_t>;

// Hand-built areas are given to answerInfo and answerPicture, with no server running. Sound
// answers must come out unchanged, and spoiled ones must be refused. infoArea ends its area
// exactly where the information block ends, so a size one byte smaller already cuts the block. The
// 0xEE filling keeps the bytes before the block from passing for zero fields.
Bytes infoArea(size_t at, int16_t bits, int32_t width, int32_t height, int32_t row, int32_t image)
{
    Bytes area(at + kv::imgsrv::kInfoBytes, 0xEE);
    kvimage::ik::FileInfo info{};
    info.bitsPerPixel = bits;
    info.width = width, info.height = height, info.rowBytes = row, info.imageBytes = image;
    std::memcpy(area.data() + at, &info, sizeof info);
    return area;
}

TEST(ImageServerAnswers, AnInformationBlockIsKeptOnlyWhenItDescribesAPicture)
{
    // Rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes, so 12, and two rows make 24.
    // The 12-bit case has matching sizes too (5 bytes padded to 8, twice 16), so only its depth is
    // wrong. 65536 x 65536 bytes is 2^32, which is 0 in 32 bits, hence that image size.
    struct Case {
        const char* what;
        int16_t bits;
        int32_t width, height, row, image;
        bool kept;
    } cases[] = {
        {"a 3 x 2 24-bit picture", 24, 3, 2, 12, 24, true},
        {"a 1-bit picture of one row", 1, 33, 1, 8, 8, true},
        {"a depth no reader gives", 12, 3, 2, 8, 16, false},
        {"no width", 24, 0, 2, 0, 0, false},
        {"a side past the limit", 8, 65537, 1, 65540, 65540, false},
        {"more pixels than a picture may have", 8, 65536, 65536, 65536, 0, false},
        {"rows that do not hold the width", 24, 3, 2, 8, 16, false},
        {"an image size that lies", 8, 100, 100, 100, 4, false},
    };
    for (const Case& c : cases) {
        const Bytes area = infoArea(16, c.bits, c.width, c.height, c.row, c.image);
        kvimage::ik::FileInfo info{};
        // A value no case uses, so a write made before the refusal shows.
        info.width = -7;
        EXPECT_EQ(kv::imgsrv::answerInfo(area.data(), area.size(), 16, &info), c.kept) << c.what;
        EXPECT_EQ(info.width, c.kept ? c.width : -7) << c.what << ": untouched when refused";
    }
    const Bytes area = infoArea(16, 24, 3, 2, 12, 24);
    kvimage::ik::FileInfo info{};
    EXPECT_FALSE(kv::imgsrv::answerInfo(area.data(), area.size() - 1, 16, &info)) << "a block cut by the area";
    EXPECT_FALSE(kv::imgsrv::answerInfo(area.data(), area.size(), area.size() + 8, &info)) << "past the area";
}

TEST(ImageServerAnswers, APictureIsCopiedOutOnlyWholeAndSound)
{
    const kvimage::Bytes dib = kvimage::newDib(5, 3, 8);
    const auto n = static_cast<int32_t>(dib.size());
    // The area ends with the picture's last byte: 24 bytes before it, a 4-byte count, then the DIB
    // at 28.
    Bytes area(24 + 4 + dib.size(), 0);
    std::memcpy(area.data() + 24, &n, 4);
    std::memcpy(area.data() + 28, dib.data(), dib.size());
    void* picture = kv::imgsrv::answerPicture(area.data(), area.size(), 24);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(std::memcmp(picture, dib.data(), dib.size()), 0);
    // The picture is a copy that the caller owns and releases with globalFree.
    kvsys::globalFree(picture);

    const auto refused = [](const Bytes& a, size_t at) {
        void* p = kv::imgsrv::answerPicture(a.data(), a.size(), at);
        kvsys::globalFree(p);
        return p == nullptr;
    };
    EXPECT_TRUE(refused(Bytes(area.begin(), area.end() - 1), 24)) << "the count past the area";
    EXPECT_TRUE(refused(area, area.size() - 2)) << "no room for the count";
    EXPECT_TRUE(refused(area, area.size() + 4)) << "past the area";
    Bytes damaged = area;
    const int32_t bits = 7;
    // Offset 14 of the DIB header is its 16-bit depth, so just two bytes are replaced.
    std::memcpy(damaged.data() + 28 + 14, &bits, 2);
    EXPECT_TRUE(refused(damaged, 24)) << "not a sound DIB";
    Bytes none = area;
    std::memset(none.data() + 24, 0, 4);
    EXPECT_TRUE(refused(none, 24)) << "a count of 0";
}

}  // namespace answers_test
