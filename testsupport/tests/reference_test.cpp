// The picture comparison of the rendering tests: a shape missing fails
// however few its pixels, edges that move a pixel along themselves or blend
// into their sides pass. The pictures are drawn here by the rules of the
// graphics tests' references (tests/data/make-line-pictures.py there): 64 x 64,
// black, lit white, origin bottom left, a pixel lit when its centre is inside.
#include "kvtest/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "kvtest/tempdir.h"

namespace {

using kvtest::Allowance;
using kvtest::comparePictures;
using kvui::Surface;

constexpr int kSize = 64;
constexpr uint32_t kWhite = 0xFFFFFF;

// Coverage of a pixel (GL column x, row y) in 0 .. 1.
using Shape = std::function<double(int x, int y)>;

Surface draw(const Shape& shape) {
    Surface s(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t v = static_cast<uint32_t>(std::lround(255 * std::clamp(shape(x, y), 0.0, 1.0)));
            s.set(x, kSize - 1 - y, (v << 16) | (v << 8) | v);
        }
    return s;
}

double lit(bool on) { return on ? 1 : 0; }

// A line along row y from x0 to x1 (pixel centres in [x0, x1)).
Shape row(double y, double x0, double x1) {
    return [=](int x, int r) { return lit(r == static_cast<int>(y) && x0 <= x + 0.5 && x + 0.5 < x1); };
}

// The head of an arrow pointing along +x with its tip at (tip, y), 8 long and 8 wide.
bool inHead(double cx, double cy, double tip, double y) {
    return tip - 8 <= cx && cx <= tip && std::abs(cy - y) < (tip - cx) / 2;
}
Shape head(double tip, double y) {
    return [=](int x, int r) { return lit(inHead(x + 0.5, r + 0.5, tip, y)); };
}
// The same head by its coverage of each pixel, as an anti-aliasing drawer paints it.
Shape smoothHead(double tip, double y) {
    return [=](int x, int r) {
        int in = 0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) in += inHead(x + (i + 0.5) / 8, r + (j + 0.5) / 8, tip, y);
        return in / 64.0;
    };
}

Shape both(Shape a, Shape b) {
    return [=](int x, int y) { return std::max(a(x, y), b(x, y)); };
}

// The shape with every pixel next to it lit too.
Shape grown(Shape a) {
    return [=](int x, int y) {
        double v = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) v = std::max(v, a(x + dx, y + dy));
        return v;
    };
}

// A 6 x 6 square at (8, 8) repeated 3 x 3 with steps of 20, but for the copy at (skipI, skipJ).
Shape array3x3(int skipI = -1, int skipJ = -1) {
    return [=](int x, int y) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if ((i != skipI || j != skipJ) && 8 + 20 * i < x + 0.5 && x + 0.5 < 14 + 20 * i &&
                    8 + 20 * j < y + 0.5 && y + 0.5 < 14 + 20 * j)
                    return 1.0;
        return 0.0;
    };
}

// Lines along rows 10, 14, ... 54 from 8 to 56, but for row `skip`.
Shape hatching(int skip = -1) {
    return [=](int x, int y) { return lit(y % 4 == 2 && y >= 10 && y <= 54 && y != skip && x >= 8 && x < 56); };
}

// A line (8.5, 32.5) - (56.5, 32.5) cut back by its arrowhead, as arrow-line.png shows it.
const Shape kArrowLine = both(row(32.5, 8.5, 48.5), head(56.5, 32.5));

struct Case {
    const char* what;
    Shape reference, actual;
    Allowance allow;
    bool passes;
};

TEST(PictureComparison, MissingShapesFailAndEdgesMayMoveAPixel) {
    const Surface dot = draw([](int x, int y) { return lit(x == 30 && y == 40); });
    const Case cases[] = {
        {"the same picture", kArrowLine, kArrowLine, {2}, true},
        // 24 pixels, fewer than the 40 a count anywhere allowed.
        {"a line without its arrowhead", kArrowLine, row(32.5, 8.5, 56.5), {2}, false},
        {"a line without its arrowhead, budget 40", kArrowLine, row(32.5, 8.5, 56.5), {2, 40}, false},
        // 36 pixels.
        {"a 3 x 3 array missing one copy", array3x3(), array3x3(1, 2), {2}, false},
        {"a 3 x 3 array missing one copy, budget 40", array3x3(), array3x3(1, 2), {2, 40}, false},
        // One line of twelve, all its pixels on edges of the reference.
        {"hatching missing a line", hatching(), hatching(30), {2}, false},
        {"a lone pixel", [](int, int) { return 0.0; }, [](int x, int y) { return lit(x == 30 && y == 40); }, {2},
         false},
        {"a lone pixel missing", [](int x, int y) { return lit(x == 30 && y == 40); }, [](int, int) { return 0.0; },
         {2}, false},
        // Edges a pixel further along, and edges blended with their sides.
        {"a line a pixel longer at its start", kArrowLine, both(row(32.5, 7.5, 48.5), head(56.5, 32.5)), {2}, true},
        {"an anti-aliased arrowhead", kArrowLine, both(row(32.5, 8.5, 48.5), smoothHead(56.5, 32.5)), {2}, true},
        {"an anti-aliased arrowhead, budget 40", kArrowLine, both(row(32.5, 8.5, 48.5), smoothHead(56.5, 32.5)),
         {2, 40}, true},
        {"an arrowhead a pixel further along", kArrowLine, both(row(32.5, 8.5, 49.5), head(57.5, 32.5)), {2}, true},
        // Every edge moved: more than the budget, though each pixel on its own is explained.
        {"the arrow a pixel lower", kArrowLine, both(row(31.5, 8.5, 48.5), head(56.5, 31.5)), {2}, false},
        {"the arrow a pixel lower, every edge pixel allowed", kArrowLine,
         both(row(31.5, 8.5, 48.5), head(56.5, 31.5)), {2, kSize * kSize}, true},
        {"the array grown by a pixel all round", array3x3(), grown(array3x3()), {2}, false},
        // The channel tolerance holds everywhere, on flat areas too.
        {"every channel 2 brighter", kArrowLine, [](int x, int y) { return 2 / 255.0 + kArrowLine(x, y); }, {2}, true},
        {"every channel 3 brighter", kArrowLine, [](int x, int y) { return 3 / 255.0 + kArrowLine(x, y); }, {2}, false},
        // The head masked out (GL rows 28 .. 36 are picture rows 27 .. 35).
        {"a missing head masked out", kArrowLine, row(32.5, 8.5, 56.5), {2, kvtest::kEdgeBudget, {{47, 27, 11, 9}}},
         true},
        {"a missing head half masked out", kArrowLine, row(32.5, 8.5, 56.5), {2, kvtest::kEdgeBudget, {{47, 27, 3, 9}}},
         false},
    };
    for (const Case& c : cases) {
        const kvtest::PictureDifference d = comparePictures(draw(c.actual), draw(c.reference), c.allow);
        EXPECT_EQ(d.passes(), c.passes) << c.what << ": " << d.unexplained << " unexplained, " << d.onEdges
                                        << " on edges of " << d.edgePixels << ", budget " << d.budget;
    }
    EXPECT_EQ(comparePictures(dot, dot, {}).edgePixels, 9);  // the dot and its eight neighbours
}

TEST(PictureComparison, CountsAndSizes) {
    // The arrowless line differs in the head's 24 pixels off its row, every one unexplained.
    const kvtest::PictureDifference d = comparePictures(draw(row(32.5, 8.5, 56.5)), draw(kArrowLine), {2});
    EXPECT_EQ(d.unexplained + d.onEdges, 24);
    EXPECT_GT(d.unexplained, 0);
    // A missing copy: all 36 of its pixels, none on an edge that explains it.
    const kvtest::PictureDifference a = comparePictures(draw(array3x3(0, 0)), draw(array3x3()), {2});
    EXPECT_EQ(a.unexplained, 36);
    EXPECT_EQ(a.onEdges, 0);
    // Pictures of different sizes never pass.
    EXPECT_FALSE(comparePictures(Surface(64, 64), Surface(64, 63), {255}).passes());
    // A picture against itself at the corner pixels, where the neighbourhood is cut.
    Surface corners(4, 3);
    corners.set(0, 0, kWhite), corners.set(3, 2, kWhite);
    EXPECT_TRUE(comparePictures(corners, corners, {}).passes());
    EXPECT_EQ(comparePictures(Surface(4, 3), corners, {}).unexplained, 2);
}

// The form the rendering tests call, against a reference file: the missing
// arrowhead fails under the old allowance of 40 pixels, the picture and a
// difference image are written and named.
TEST(PictureComparison, AReferenceFileAndTheFilesOfAFailure) {
    if (kvtest::updatingReferences()) GTEST_SKIP() << "the references here are the test's own";
    kvtest::TempDir dir;
    const std::string reference = dir.file("arrow-line.png");
    ASSERT_TRUE(kvui::headless::savePng(draw(kArrowLine), reference));
    EXPECT_TRUE(kvtest::matchesReference(draw(kArrowLine), reference, 2, 40));
    EXPECT_TRUE(kvtest::matchesReference(draw(both(row(32.5, 7.5, 48.5), head(56.5, 32.5))), reference, 2, 40));

    const ::testing::AssertionResult r = kvtest::matchesReference(draw(row(32.5, 8.5, 56.5)), reference, 2, 40);
    ASSERT_FALSE(r);
    const std::string message = r.message();
    for (const char* label : {"difference image ", "actual "}) {
        const size_t at = message.find(label);
        ASSERT_NE(at, std::string::npos) << message;
        const size_t from = at + std::string(label).size();
        std::string path = message.substr(from, message.find(',', from) - from);
        Surface written;
        EXPECT_TRUE(kvui::headless::loadPng(path, &written)) << path;
        EXPECT_EQ(written.width, kSize);
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(kvtest::matchesReference(draw(kArrowLine), dir.file("none.png"), 2, 40));
}

}  // namespace
