// Which memo box a click hits: the display's face outlines counted across
// its pieces, then the figure's box of that count after the anchor.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "attributes/memos.h"

namespace memohits_test {

double head(int32_t code, int32_t count)
{
    const int32_t w[2] = {code, count};
    double d = 0;
    std::memcpy(&d, w, 8);
    return d;
}

// A 2D face whose outline is the rectangle.
void face(std::vector<double>& s, double x0, double y0, double x1, double y1)
{
    s.push_back(head(10026, 9));
    s.push_back(head(10008, 8));
    for (const double v : {x0, y0, x1, y0, x1, y1, x0, y1}) s.push_back(v);
}

TEST(MemoHits, TheCountOfTheFaceHitAcrossPiecesWithinTheTolerance)
{
    // The anchor's mark first, then the two boxes' faces, the second in a
    // piece of its own.
    std::vector<double> first = {head(10002, 2), 0.0, 0.0};
    face(first, 0, 0, 10, 4);
    std::vector<double> second;
    face(second, 0, -8, 10, -4);
    struct Case {
        double x, y;
        int32_t hit;
    } cases[] = {{5, 2, 2}, {5, -6, 3}, {5, -4.05, 3}, {5, -2, 0}, {10.05, -6, 3}, {10.2, -6, 0}, {-0.2, 1, 0}};
    for (const Case& c : cases) {
        int32_t counted = 0, hit = 0;
        const double p[2] = {c.x, c.y};
        ASSERT_EQ(arMemoHitBox(first.data(), int32_t(first.size()), &counted, p, 0.1, &hit), 0);
        ASSERT_EQ(arMemoHitBox(second.data(), int32_t(second.size()), &counted, p, 0.1, &hit), 0);
        EXPECT_EQ(counted, 3);
        EXPECT_EQ(hit, c.hit) << c.x << ", " << c.y;
    }
    // A face without a closed outline first is no box; a cut piece is damage.
    std::vector<double> open = {head(10026, 3), head(10002, 2), 1.0, 1.0};
    int32_t counted = 0, hit = 0;
    const double p[2] = {1, 1};
    EXPECT_EQ(arMemoHitBox(open.data(), int32_t(open.size()), &counted, p, 0.1, &hit), 0);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(arMemoHitBox(first.data(), int32_t(first.size()) - 1, &counted, p, 0.1, &hit), 2);
}

TEST(MemoHits, TheBoxOfACountNamesItsRecordAndItem)
{
    const auto last = [](int32_t record, int32_t item) {
        const int32_t w[2] = {record, item};
        double d = 0;
        std::memcpy(&d, w, 8);
        return d;
    };
    // Union [49], anchor [2 | 3], a text box [50 | 2] and a bitmap box [51 | 2].
    const std::vector<double> figure = {
        head(49, 10), head(2, 3), 0, 0, 0, head(50, 2), 0.0, last(7, 48004), head(51, 2), 0.0, last(8, 48007)};
    int32_t record = -1, item = 0;
    ASSERT_EQ(arMemoBoxAt(figure.data(), int32_t(figure.size()), 2, &record, &item), 0);
    EXPECT_EQ(record, 8);
    EXPECT_EQ(item, 48007);
    ASSERT_EQ(arMemoBoxAt(figure.data(), int32_t(figure.size()), 1, &record, &item), 0);
    EXPECT_EQ(record, 7);
    EXPECT_EQ(item, 48004);
    item = 5;
    for (const int32_t n : {0, 3}) {
        EXPECT_EQ(arMemoBoxAt(figure.data(), int32_t(figure.size()), n, &record, &item), 0);
        EXPECT_EQ(record, 0);
    }
    EXPECT_EQ(item, 5);
    // Not a union first; a union cut short.
    EXPECT_EQ(arMemoBoxAt(figure.data() + 1, int32_t(figure.size()) - 1, 1, &record, &item), 0);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(arMemoBoxAt(figure.data(), 6, 1, &record, &item), 0);
    EXPECT_EQ(record, 0);
}

}  // namespace memohits_test
