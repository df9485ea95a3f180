// The area pick over a plan window's element index: the box search in its
// three tests, hidden entries, and the exact test of displayed geometry
// (served by a double of the display expansion) against the rectangle.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "db/coordsys.h"
#include "db/stream.h"
#include "edit/edithooks.h"
#include "edit/editinput.h"
#include "edit/outline.h"
#include "editinput_fixture.h"
#include "view/keyset.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

using kv::db::ElementHeader;

std::map<int32_t, std::vector<double>>& shown()
{
    static std::map<int32_t, std::vector<double>> s;
    return s;
}

struct Entry {
    int32_t number;
    std::array<float, 4> box;  // view x0, y0, x1, y1
    int32_t flags;
};

class AreaPickTest : public edittest::EditInputWindows {
protected:
    void SetUp() override
    {
        EditInputWindows::SetUp();
        shown().clear();
        ASSERT_EQ(fake(1, 3, 1), 1);
        awCurWin = 1;
        kv::view::table().viewScale[0] = 1.0;
        kv::edit::EditBoxHooks e = kv::edit::editBoxHooks();
        e.aozdpxSame = [](int32_t, int32_t number, double* buffer, int32_t capacity, int32_t* words, int32_t* state) {
            *state = 0;
            const auto it = shown().find(number);
            if (it == shown().end()) return int32_t{2};
            if (static_cast<int32_t>(it->second.size()) > capacity) return int32_t{1};
            std::copy(it->second.begin(), it->second.end(), buffer);
            *words = static_cast<int32_t>(it->second.size());
            return int32_t{0};
        };
        // The recomputed box of a straddling element: inside only for -4.
        e.bgvbox = [](int32_t, int32_t number, double* box) {
            const double inside[6] = {20, 20, 0, 30, 30, 0}, outside[6] = {90, 10, 0, 120, 20, 0};
            std::copy(number == 4 ? inside : outside, (number == 4 ? inside : outside) + 6, box);
            return int32_t{0};
        };
        kv::edit::setEditBoxHooks(&e);
        // The rectangle: view (0, 0) to (100, 100), given as two model points.
        const double view[6] = {0, 0, 0, 100, 100, 0};
        awViewToModel(1, view, 2, a7CurrentCoordSystem(), model_);
    }

    void index(const std::vector<Entry>& entries)
    {
        KeySetNo window = 0, elements = 0;
        ASSERT_EQ(alkga(&window), 0);
        ASSERT_EQ(aoIdxCreate(window, 1), 0);
        ASSERT_EQ(alkga(&elements), 0);
        ASSERT_EQ(aoIdxCreate(elements, 2), 0);
        for (const Entry& en : entries) {
            int32_t rec[11] = {en.number};
            const float box[6] = {en.box[0], en.box[1], 0, en.box[2], en.box[3], 0};
            std::memcpy(rec + 1, box, sizeof box);
            rec[7] = en.flags;
            ASSERT_EQ(alkput(elements - 1, en.number, rec, "TO"), 0);
        }
        const int32_t cell[5] = {500, 4, 2, 0, elements};
        ASSERT_EQ(alkput(window - 1, 500, cell, "TO"), 0);
        aoIdxWinSetPut(1, window);
        aoIdxWinSizePut(1, 5 * static_cast<int32_t>(entries.size()));
    }

    std::vector<int32_t> box(int32_t test, int32_t capacity = 10)
    {
        std::vector<int32_t> out(static_cast<size_t>(capacity));
        int32_t n = -1;
        EXPECT_EQ(b0bgetBox(test, 1, model_, out.data(), capacity, &n), 0);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::vector<double> segment(double x0, double y0, double x1, double y1)
    {
        return {ElementHeader{10005, 0, 4}.word(), x0, y0, x1, y1};
    }

    double model_[6] = {};
};

// Temporary elements (negative numbers) are offered without a drawing.
const std::vector<Entry> kEntries = {
    {-1, {10, 10, 20, 20}, 0},     // inside
    {-2, {90, 10, 120, 20}, 0},    // straddles the right edge
    {-3, {200, 200, 210, 210}, 0}, // outside
    {-4, {-5, 20, 30, 30}, 0},     // straddles; its own box is inside
    {-5, {30, 30, 40, 40}, 0x80},  // hidden
};

TEST_F(AreaPickTest, BoxSearchByItsThreeTests)
{
    index(kEntries);
    EXPECT_EQ(box(1), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(box(2), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(box(3), (std::vector<int32_t>{-4, -2, 1}));
    EXPECT_EQ(box(2, 1).size(), 1u);  // a full list simply stops
    EditInputState.areaPickMode = 0;
    std::vector<int32_t> out(10);
    int32_t n = 0;
    EXPECT_EQ(b0AreaPick(1, model_, out.data(), 10, &n), 0);
    EXPECT_EQ(n, 2);
}

TEST_F(AreaPickTest, ExactTestOfTheDisplayedLines)
{
    index({{-6, {-10, -10, 110, 110}, 0},   // an L around the rectangle: lines outside
           {-7, {100, 40, 150, 60}, 0},     // touches the right edge
           {-8, {40, 40, 60, 60}, 0}});     // wholly inside
    std::vector<double> l = {ElementHeader{10006, 0, 6}.word(), -10, 110, 110, 110, 110, -10};
    shown()[6] = l;
    shown()[7] = segment(100, 50, 150, 50);
    shown()[8] = segment(40, 50, 60, 50);
    const double rect[4] = {0, 0, 100, 100};
    const double square[8] = {0, 0, 100, 0, 100, 100, 0, 100};
    struct Case {
        int32_t mode;
        const double* points;
        int32_t n;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {1, rect, 2, {7, 8}},     // crossing: the touching segment too
        {1, square, 4, {7, 8}},
        {0, square, 4, {8}},      // inside: touching is not inside
        {0, rect, 2, {}},         // two points in mode 0 find nothing
    };
    for (const Case& c : cases) {
        std::vector<int32_t> out(10);
        int32_t n = -1;
        EXPECT_EQ(b0bget(c.mode, 1, c.points, c.n, out.data(), 10, &n), 0);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, c.expected) << c.mode << " " << c.n;
    }
    // A full output: result 1 with what was found.
    std::vector<int32_t> out(1);
    int32_t n = 0;
    azerr = 0;
    EXPECT_EQ(b0bget(1, 1, square, 4, out.data(), 1, &n), 1);
    EXPECT_EQ(n, 1);
    azerr = 0;
    EXPECT_EQ(b0bget(1, 1, square, 1, out.data(), 1, &n), 2);
    azerr = 0;
}

}  // namespace
