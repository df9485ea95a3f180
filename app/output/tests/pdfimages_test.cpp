// Image objects and page operators of the PDF writer: placement, bitmaps, JPEG frames, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "output/pdf.h"
#include "pdf_fixture.h"

namespace pdfimages_test {

using namespace pdf_fixture;

// A literal's bytes, NULs included.
template <size_t N>
std::string bin(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// A 24-bit bitmap of 2 x 3 pixels (rows padded to 8 bytes) of these colours (b, g, r).
std::vector<double> bitmap24(const std::vector<std::array<uint8_t, 3>>& pixels)
{
    Bytes body;
    for (int r = 0; r < 3; ++r) {
        for (int x = 0; x < 2; ++x) {
            const auto& p = pixels[static_cast<size_t>(2 * r + x)];
            body.insert(body.end(), p.begin(), p.end());
        }
        body.insert(body.end(), {0xEE, 0xEE});  // padding
    }
    return element(2, 3, 24, 0, body);
}

class PdfImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(brPdfOpen(sink.sink()), 0);
        ASSERT_EQ(brPdfBeginPage(420, 297), 0);
    }
    void TearDown() override { brPdfClose(); }
    // The document after the page ends with endResult.
    std::string finish(int32_t endResult = 0)
    {
        EXPECT_EQ(brPdfEndPage(), endResult);
        EXPECT_EQ(brPdfClose(), 0);
        return text(sink.bytes);
    }
    // The bytes between "stream\r\n" and "endstream" of the object that holds `name`.
    static std::string streamOf(const std::string& d, const std::string& name)
    {
        const size_t at = d.find(name);
        const size_t from = d.find("stream\r\n", at) + 8;
        return d.substr(from, d.find("endstream\r\n", from) - from);
    }
    kv::output::MemorySink sink;
};

TEST_F(PdfImages, ABitmapIsFlippedToItsStoredRowOrder)
{
    const auto b = bitmap24({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}});
    ASSERT_EQ(place(b, 0, 223, 140, 74), 0);
    const std::string d = finish();
    EXPECT_NE(d.find("q\r\n396.850394 0.000000 -0.000000 -209.763780 0.000000 841.889764 cm\r\n/Im0 Do\r\nQ\r\n"),
              std::string::npos);
    EXPECT_EQ(checkXref(d), 8);
}

TEST_F(PdfImages, ASourceRectangleScalesAndShiftsThePlacement)
{
    // The right half of a JPEG placed 100 mm wide: the whole image spans 200 mm, starting 100 mm left.
    const auto j = jpegElement(tinyJpeg(2, 3));
    const int32_t half[4] = {0, -1, 1, 2};
    const double at[6] = {100, 0, 100, 0, 0, 50};
    ASSERT_EQ(brPdfPlaceImage(j.data(), static_cast<int32_t>(j.size()), 0, half, at), 0);
    const double k = 72 / 25.4;
    char line[200];
    std::snprintf(line, sizeof line, "%f 0.000000 0.000000 %f %f 0.000000 cm", 200 * k, 50 * k, 0.0);
    EXPECT_NE(finish().find(line), std::string::npos) << line;
}

TEST_F(PdfImages, TwentyFourBitColoursGoIndexedUpToTheirLimitElseRgb)
{
    const std::vector<std::array<uint8_t, 3>> four = {{0, 0, 0x28}, {0, 0xFF, 0}, {0xFF, 0, 0},
                                                      {0, 0, 0x28}, {1, 1, 1},    {0, 0xFF, 0}};
    auto five = four;
    five[5] = {9, 9, 9};
    const auto indexed = bitmap24(four), rgb = bitmap24(five);
    ASSERT_EQ(place(indexed, 0, 0, 10, 10), 0);
    ASSERT_EQ(place(rgb, 0, 0, 10, 10), 0);
    const std::string d = finish();
    EXPECT_EQ(checkXref(d), 10);
    // Image 0: four colours as indices into its own colour space, 0x28 escaped.
    EXPECT_NE(d.find(" /Name /Im0\r\n /Width 2\r\n /Height 3\r\n /BitsPerComponent 8\r\n /Filter []\r\n"
                     " /ColorSpace 4 0 R\r\n /Length 6         \r\n"),
              std::string::npos);
    EXPECT_EQ(streamOf(d, "/Name /Im0"), std::string("\0\1\2\0\3\1", 6));
    EXPECT_NE(d.find(bin("4 0 obj\r\n[ /Indexed /DeviceRGB 3 (\\(\0\0\0\xFF\0\0\0\xFF\1\1\1)]\r\nendobj\r\n")),
              std::string::npos);
    // Image 1: five colours are more than 2 x 2 x 3 / 3 allows: red, green, blue per pixel.
    EXPECT_NE(d.find(" /Name /Im1\r\n /Width 2\r\n /Height 3\r\n /BitsPerComponent 8\r\n /Filter []\r\n"
                     " /ColorSpace /DeviceRGB\r\n /Length 18        \r\n"),
              std::string::npos);
    EXPECT_EQ(streamOf(d, "/Name /Im1"), std::string("\x28\0\0\0\xFF\0\0\0\xFF\x28\0\0\1\1\1\x09\x09\x09", 18));
    EXPECT_NE(d.find("  /Im0 3 0 R\r\n  /Im1 5 0 R\r\n"), std::string::npos);
    EXPECT_NE(d.find(" /ColorSpace\r\n  <<\r\n /CSp0 4 0 R\r\n  >>\r\n"), std::string::npos);
}

TEST_F(PdfImages, PaletteBitmapsKeepTheirTableAndDropRowPadding)
{
    // 8 bits, 3 x 2: a 256-entry table, rows of 3 bytes padded to 4.
    Bytes body;
    for (int i = 0; i < 256; ++i)
        body.insert(body.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i == 1 ? 0x0D : 7), 0});
    body.insert(body.end(), {1, 2, 3, 0xAA, 4, 5, 6, 0xAA});
    const auto eight = element(3, 2, 8, 0, body);
    ASSERT_EQ(place(eight, 0, 0, 10, 10), 0);
    // 1 bit, 10 x 1: two entries, 2 of its 4 row bytes written.
    Bytes mono = {0, 0, 0, 0, 0x5C, 0x5C, 0x5C, 0, 0xA5, 0xC0, 0xEE, 0xEE};
    const auto one = element(10, 1, 1, 0, mono);
    ASSERT_EQ(place(one, 0, 0, 10, 10), 0);
    const std::string d = finish();
    EXPECT_NE(d.find(" /Name /Im0\r\n /Width 3\r\n /Height 2\r\n /BitsPerComponent 8\r\n /Filter []\r\n"
                     " /ColorSpace 4 0 R\r\n /Length 6         \r\n"),
              std::string::npos);
    EXPECT_EQ(streamOf(d, "/Name /Im0"), "\1\2\3\4\5\6");
    const size_t space = d.find("4 0 obj\r\n[ /Indexed /DeviceRGB 255 (");
    ASSERT_NE(space, std::string::npos);
    // Entry 0 is red 7, green 255, blue 0; entry 1 has a CR red, escaped so it reads back as CR.
    EXPECT_EQ(d.substr(space + 36, 8), bin("\x07\xFF\0\\r\xFE\x01\x07"));
    EXPECT_NE(d.find(" /Name /Im1\r\n /Width 10\r\n /Height 1\r\n /BitsPerComponent 1\r\n"), std::string::npos);
    EXPECT_EQ(streamOf(d, "/Name /Im1"), "\xA5\xC0");
    EXPECT_NE(d.find(bin("[ /Indexed /DeviceRGB 1 (\0\0\0\\\\\\\\\\\\)]")), std::string::npos);
    EXPECT_EQ(checkXref(d), 11);
}

TEST_F(PdfImages, ThirtyTwoBitPixelsLoseTheirFourthByteAndOddDepthsStopThePage)
{
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // The records stay the caller's until the page ends.
    const auto deep = element(2, 1, 32, 0, pixels), odd = element(2, 1, 16, 0, {1, 2, 3, 4});
    const auto jpeg = jpegElement(tinyJpeg(2, 3));
    ASSERT_EQ(place(deep, 0, 0, 10, 10), 0);
    ASSERT_EQ(place(odd, 0, 0, 10, 10), 0);
    ASSERT_EQ(place(jpeg, 0, 0, 10, 10), 0);
    const std::string d = finish(1);
    EXPECT_EQ(streamOf(d, "/Name /Im0"), "\3\2\1\7\6\5");
    // Neither the 16-bit image nor the one after it is written or named.
    EXPECT_EQ(d.find("/Name /Im1"), std::string::npos);
    EXPECT_EQ(d.find("/Name /Im2"), std::string::npos);
    EXPECT_NE(d.find("  <<\r\n  /Im0 3 0 R\r\n  >>\r\n"), std::string::npos);
    EXPECT_EQ(checkXref(d), 8);
}

// JPEG bytes: SOI, then segments.
Bytes withSegments(std::initializer_list<Bytes> segments)
{
    Bytes j = {0xFF, 0xD8};
    for (const Bytes& s : segments) j.insert(j.end(), s.begin(), s.end());
    return j;
}

TEST_F(PdfImages, TheFrameIsFoundByWalkingTheMarkerSegments)
{
    const Bytes dht = {0xFF, 0xC4, 0x00, 0x06, 0xFF, 0xC0, 0x12, 0x34};  // holds bytes that look like a frame
    const Bytes app = {0xFF, 0xE0, 0x00, 0x05, 0xFF, 0xC2, 0x01};
    Bytes sof = tinyJpeg(480, 640);
    sof = Bytes(sof.begin() + 2, sof.end());  // without its SOI
    struct Case {
        const char* name;
        Bytes jpeg;
        std::string size;
    };
    const Case cases[] = {
        {"tables before the frame", withSegments({dht, app, sof}), " /Width 640\r\n /Height 480\r\n"},
        {"fill bytes and a restart marker", withSegments({{0xFF, 0xFF, 0xD0}, sof}), " /Width 640\r\n /Height 480\r\n"},
        {"no frame before the end", withSegments({app, {0xFF, 0xDB, 0x00, 0x40}}), " /Width 0\r\n /Height 0\r\n"},
        {"a frame cut short", withSegments({{0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01}}), " /Width 0\r\n /Height 0\r\n"},
        {"SOI at an even offset after junk", Bytes{0x00, 0x11, 0xFF, 0xD8, 0xFF, 0xC1, 0, 11, 8, 0, 7, 0, 9, 1},
         " /Width 9\r\n /Height 7\r\n"},
    };
    std::vector<std::vector<double>> records;
    for (const Case& c : cases) records.push_back(jpegElement(c.jpeg));
    for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(place(records[i], 0, 0, 10, 10), 0) << cases[i].name;
    const std::string d = finish();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t at = d.find(" /Name /Im" + std::to_string(i) + "\r\n");
        ASSERT_NE(at, std::string::npos) << cases[i].name;
        EXPECT_EQ(d.compare(d.find(" /Width", at), cases[i].size.size(), cases[i].size), 0) << cases[i].name;
        EXPECT_EQ(streamOf(d.substr(at), "/Width"), text(cases[i].jpeg)) << cases[i].name;
    }
    EXPECT_EQ(checkXref(d), 3 + 5 + 4);
}

TEST_F(PdfImages, RecordsThatAreNoImageOrNoUsableJpegAreNotPlaced)
{
    auto notPicture = jpegElement(tinyJpeg(2, 3));
    const int32_t code = 111;
    std::memcpy(notPicture.data(), &code, 4);
    auto longCount = jpegElement(tinyJpeg(2, 3));
    const int32_t count = 4000;
    std::memcpy(reinterpret_cast<uint8_t*>(longCount.data()) + 48, &count, 4);
    struct Case {
        const char* name;
        std::vector<double> record;
        int32_t result;
    };
    const Case cases[] = {
        {"element code 111", notPicture, 9},
        {"end of image before a frame", jpegElement(withSegments({{0xFF, 0xE0, 0, 2}, {0xFF, 0xD9}, tinyJpeg(2, 3)})),
         9},
        {"no start of image", jpegElement({0xFF, 0xC0, 0, 17, 8, 0, 2, 0, 3}), 9},
        {"a byte count past the record", longCount, 9},
        {"run-length coding", element(2, 2, 24, -3, Bytes(16, 0)), 1},
        {"rows past the record", element(4, 4, 24, 0, Bytes(16, 0)), 9},
        {"no width", element(0, 4, 24, 0, Bytes(16, 0)), 9},
    };
    for (const Case& c : cases) EXPECT_EQ(place(c.record, 0, 0, 10, 10), c.result) << c.name;
    const std::string d = finish();
    EXPECT_EQ(d.find("Do\r\n"), std::string::npos);
    EXPECT_NE(d.find(" /Length 0         \r\n"), std::string::npos);
}

TEST_F(PdfImages, ABrokenMarkerChainStopsThePageImages)
{
    const auto good = jpegElement(tinyJpeg(2, 3));
    const auto broken = jpegElement(withSegments({{0xFF, 0xE0, 0x00, 0x02}, {0x00, 0xFF, 0xC0}}));
    ASSERT_EQ(place(good, 0, 0, 10, 10), 0);
    ASSERT_EQ(place(broken, 0, 0, 10, 10), 0);
    ASSERT_EQ(place(good, 0, 0, 10, 10), 0);
    const std::string d = finish(-9);
    EXPECT_NE(d.find("/Name /Im0"), std::string::npos);
    EXPECT_EQ(d.find("/Name /Im1"), std::string::npos);
    EXPECT_EQ(d.find("/Name /Im2"), std::string::npos);
    EXPECT_EQ(checkXref(d), 8);
}

TEST(PdfArc, AQuarterCircleGetsTheClassicHandleLength)
{
    const double a[3] = {2, 0, 0}, b[3] = {0, 2, 0}, c[3] = {0, 0, 0}, n[3] = {0, 0, 1};
    double p[6];
    ASSERT_EQ(brArcToBezier(a, b, c, 2, n, p), 0);
    const double kappa = 4.0 / 3.0 * (std::sqrt(2.0) - 1);  // handle over radius of a quarter circle
    const double expected[6] = {2, 2 * kappa, 0, 2 * kappa, 2, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(p[i], expected[i], 1e-12) << i;
    // A point arc has no handles.
    ASSERT_EQ(brArcToBezier(a, a, c, 2, n, p), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], a[i]);
}

// The numbers of the path operators of a content stream, in order.
std::vector<double> numbers(const std::string& s, const std::string& from, const std::string& to)
{
    std::vector<double> out;
    const size_t a = s.find(from), b = s.find(to, a);
    std::string part = s.substr(a, b - a);
    for (char& ch : part)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-')) ch = ' ';
    std::istringstream in(part);
    for (double v; in >> v;) out.push_back(v);
    return out;
}

TEST_F(PdfImages, AClipPathDrawsLinesAndCounterClockwiseArcs)
{
    const double k = 72 / 25.4;
    // A half disc: the line (10, 0) to (-10, 0), then the arc back through (0, -10); a
    // negative bulge is a straight segment.
    const double half[9] = {10, 0, 0, -10, 0, 0, 10, 0, 1};
    ASSERT_EQ(brPdfClipPath(half, 3), 0);
    const double square[12] = {0, 0, 0, 5, 0, -0.5, 5, 5, 0, 0, 0, 0.2};
    ASSERT_EQ(brPdfClipPath(square, 4), 0);
    const double whole[12] = {0, 10, 0, 0, -10, 2.414213562373095, 0, 10, 1.5, 0, 10, 0};
    ASSERT_EQ(brPdfClipPath(whole, 3), 0);
    const std::string d = finish();
    const std::string s = streamOf(d, "/Length");
    const double r = 10 * k;
    const auto got = numbers(s, "q\r\n", "W n");
    // m, l, then four pieces of 45 degrees from 180 turning counter-clockwise through 270.
    ASSERT_EQ(got.size(), 2u + 2u + 4u * 6u);
    EXPECT_NEAR(got[0], r, 1e-5);
    EXPECT_NEAR(got[2], -r, 1e-5);
    const double pi = std::acos(-1.0);
    double x0 = -r, y0 = 0;
    for (int i = 0; i < 4; ++i) {
        const double* c = &got[4 + 6 * i];
        const double end = pi + (i + 1) * pi / 4, middle = end - pi / 8;
        EXPECT_NEAR(c[4], r * std::cos(end), 1e-5) << i;
        EXPECT_NEAR(c[5], r * std::sin(end), 1e-5) << i;
        // The cubic's middle lies on the circle, at the middle angle.
        const double mx = (x0 + 3 * c[0] + 3 * c[2] + c[4]) / 8, my = (y0 + 3 * c[1] + 3 * c[3] + c[5]) / 8;
        EXPECT_NEAR(mx, r * std::cos(middle), 1e-4 * r) << i;
        EXPECT_NEAR(my, r * std::sin(middle), 1e-4 * r) << i;
        x0 = c[4], y0 = c[5];
    }
    EXPECT_EQ(s.substr(0, 3), "q\r\n");
    // Each new path ends the clip before it; the second has two lines and one small arc piece.
    const size_t second = s.find("W n\r\nQ\r\nq\r\n");
    ASSERT_NE(second, std::string::npos);
    const std::string two = s.substr(second + 11, s.find("W n", second + 5) - second - 11);
    EXPECT_EQ(std::count(two.begin(), two.end(), 'l'), 2);
    EXPECT_EQ(two.find(" c\r\n"), two.rfind(" c\r\n"));
    // A bulge above 1 (three quarters of a circle, then more) is cut into four pieces.
    const std::string three = s.substr(s.rfind("q\r\n"));
    EXPECT_EQ(std::count(three.begin(), three.end(), 'c'), 8);
    EXPECT_EQ(brPdfClipPath(nullptr, 0), kBrPdfOutOfOrder);
}

TEST_F(PdfImages, TheStrokeColourIsWrittenOnlyWhenItChanges)
{
    const BrPdfAttribute red[] = {{75, 0, {0.5, 0, 0}}, {74, 0, {0.2, 0.3, 0.4}}, {74, 0, {1, 0, 0}}};
    brPdfSetAttributes(red, 3);
    EXPECT_EQ(brPdfStrokeColour(), 0);
    EXPECT_EQ(brPdfStrokeColour(), 0);
    const BrPdfAttribute numbered[] = {{74, 5, {0, 0, 0}}};
    brPdfSetAttributes(numbered, 1);
    EXPECT_EQ(brPdfStrokeColour(), 0);
    brPdfSetAttributes(red, 3);
    EXPECT_EQ(brPdfStrokeColour(), 0);
    brPdfSetAttributes(nullptr, 0);
    EXPECT_EQ(brPdfStrokeColour(), 0);
    const std::string s = streamOf(finish(), "/Length");
    EXPECT_EQ(s, "1.000000 0.000000 0.000000 RG\r\n1.000000 0.000000 0.000000 RG\r\n");
}

}  // namespace pdfimages_test
