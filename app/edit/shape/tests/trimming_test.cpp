// Trimming stored figures to a cutter, the trimming dialogue's states and
// its parameter window, and moving an arc's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "edits_fixture.h"
#include "hlwa4/relation.h"
#include "hlwa6/arc.h"
#include "shape/edits.h"
#include "shape/editstest.h"

namespace trimming_test {

using namespace shapetest;

// Cell events of the parameter window and typed values, scripted.
struct Typed {
    int32_t field = 1, row = 1;
    std::string text;
};
std::deque<Typed>& typing()
{
    static std::deque<Typed> q;
    return q;
}
Typed& lastCell()
{
    static Typed t;
    return t;
}

class TrimCommand : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        kv::shape::edits::thinpHeadlessForTest(true);
        typing().clear();
        kv::edit::InputHooks in{};
        in.aqPick = [](int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                       int32_t* count) {
            next(window, event, point, keys, capacity, count);
            if (*window == 230 && !typing().empty()) {
                lastCell() = typing().front();
                typing().pop_front();
            }
            return int32_t{0};
        };
        in.aqPointSnap = [](int32_t* window, int32_t* event, double* point) {
            next(window, event, point, nullptr, 0, nullptr);
            return int32_t{0};
        };
        in.myEventLButton = [](int32_t* down) { *down = lastButton(); };
        in.eventKey = [] { return int32_t{0}; };
        in.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = 230;
            *p = 1;
            *f = lastCell().field;
            *row = lastCell().row;
            *column = 1;
        };
        in.keyNumber = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer,
                          int32_t capacity, int32_t* length, int32_t* outN, int32_t* outCode) {
            const std::string& t = lastCell().text;
            *length = std::min<int32_t>(capacity, static_cast<int32_t>(t.size()));
            std::memcpy(buffer, t.data(), static_cast<size_t>(*length));
            *outN = 230;
            *outCode = -1;
            return int32_t{0};
        };
        kv::edit::setInputHooks(&in);
        // Key 900 stands for a guide line along x = 5.
        kv::shape::edits::setGuideLineForTest([](int32_t, int32_t key, double* out) {
            if (key != 900) return int32_t{1};
            const double line[6] = {5, -100, 0, 5, 100, 0};
            std::memcpy(out, line, sizeof line);
            return int32_t{0};
        });
    }
    void TearDown() override
    {
        b0thinpClose();
        kv::shape::edits::resetTrimParamWindow();
        Dialogs::TearDown();
    }
    // A typed value into row r of the parameter window.
    static Input typed(int32_t row, const char* text)
    {
        typing().push_back({1, row, text});
        return eventOf(1, 230);
    }
    static int32_t runTrim(int32_t entry, std::vector<int32_t>& keys, int32_t* count)
    {
        int32_t window = -1, event = 0;
        keys.resize(100);
        return B0TRM(entry, &window, keys.data(), 100, count, &event);
    }
};

TEST_F(TrimCommand, StoredFiguresFollowTheCutter)
{
    // A length of 10 on a segment of 4 picked near its end: lengthened from
    // the kept start, as a new figure in place of the old.
    const int32_t seg = file(StreamBuilder().seg(0, 0, 4, 0).build());
    const double value[6] = {10};
    const double pick[3] = {3.9, 0, 0};
    ASSERT_EQ(B0TRMX(1, 1, 4, value, pick, 1, &seg, 1), 0);
    auto now = cellFigures();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], seg);
    expectWords(payload(curveOf(now[0])), {0, 0, 10, 0});

    // A composite picked on its first member: that member ends at the guide
    // line and the next one starts there.
    const int32_t comp = file(StreamBuilder()
                                  .group(10022, [](StreamBuilder& b) { b.seg(0, 0, 10, 0).seg(10, 0, 10, 10); })
                                  .build());
    const double line[6] = {5, -100, 0, 5, 100, 0};
    const double near[3] = {8, 0, 0};
    ASSERT_EQ(B0TRMX(1, 1, -1, line, near, 1, &comp, 1), 0);
    const auto m = members(curveOf(cellFigures().back()));
    ASSERT_EQ(m.size(), 2u);
    expectWords(payload(m[0]), {0, 0, 5, 0});
    expectWords(payload(m[1]), {5, 0, 10, 10});

    // The same composite from a selection (no pick point) stays as it is.
    const int32_t kept = file(StreamBuilder()
                                  .group(10022, [](StreamBuilder& b) { b.seg(0, 0, 10, 0).seg(10, 0, 10, 10); })
                                  .build());
    EXPECT_EQ(B0TRMX(1, 1, -1, line, near, 0, &kept, 1), 1);
    EXPECT_EQ(m_a4vc(kept), 1);

    // A face's picked edge moves out by the X extent (entry 2).
    const int32_t face = file(StreamBuilder().face2({0, 0, 10, 0, 10, 10, 0, 10}).build());
    const double extent[6] = {5};
    const double edge[3] = {10, 5, 0};
    ASSERT_EQ(B0TRMX(2, 1, 1, extent, edge, 1, &face, 1), 0);
    expectWords(payload(curveOf(cellFigures().back(), 3)), {0, 0, 15, 0, 15, 10, 0, 10});
}

TEST_F(TrimCommand, AFigureListedAloneByItsEntryIsListedSoAfterwards)
{
    const int32_t seg = file(StreamBuilder().seg(0, 0, 4, 0).build());
    const int32_t other = file(StreamBuilder().seg(0, 5, 4, 5).build());
    m_a4l(m_a4gokk(seg), 14, seg, 0);
    m_a4l(m_a4gokk(other), 14, other, 0);
    m_a4l(m_a4gokk(other), 14, seg, 0);
    const double value[6] = {10};
    const double pick[3] = {4, 0, 0};
    ASSERT_EQ(B0TRMX(1, 1, 4, value, pick, 1, &seg, 1), 0);
    const int32_t made = cellFigures().back();
    int32_t ids[4] = {}, n = 0, cursor = 0;
    m_a4sf(m_a4gokk(made), 14, ids, 4, &n, &cursor);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(ids[0], made);
    // Shared with another record through relation 14: that link is not copied.
    const double at[3] = {4, 5, 0};
    ASSERT_EQ(B0TRMX(1, 1, 4, value, at, 1, &other, 1), 0);
    m_a4sf(m_a4gokk(cellFigures().back()), 14, ids, 4, &n, &cursor);
    EXPECT_EQ(n, 0);
}

TEST_F(TrimCommand, AValueRowChosenWithASelectionDropsItFirst)
{
    const int32_t a = file(StreamBuilder().seg(0, 0, 4, 0).build());
    const int32_t b = file(StreamBuilder().seg(0, 5, 4, 5).build());
    std::vector<int32_t> keys{a, b};
    int32_t count = 2;
    inputs() = {typed(4, "10"), at(3.9, 0, {a})};
    ASSERT_EQ(runTrim(1, keys, &count), 0);
    EXPECT_EQ(messageNumbers(), std::vector<int32_t>{4410});
    EXPECT_EQ(count, 0);
    // Only the picked figure was trimmed, to the typed length.
    EXPECT_EQ(m_a4vc(a), 0);
    EXPECT_EQ(m_a4vc(b), 1);
    expectWords(payload(curveOf(cellFigures().back())), {0, 0, 10, 0});
    EXPECT_EQ(lastCaption(), "トリミング");
}

TEST_F(TrimCommand, RightClickEndsAValueCutterAndDropsALineCutter)
{
    std::vector<int32_t> keys;
    int32_t count = 0;
    // A value cutter: the right click ends the command, the rest is left.
    inputs() = {typed(1, "2"), eventOf(3), at(1, 1)};
    ASSERT_EQ(runTrim(1, keys, &count), 0);
    EXPECT_EQ(inputs().size(), 1u);
    // A line cutter: the right click goes back to choosing one; a second
    // ends the command there.
    inputs() = {at(5, 0, {900}), eventOf(3), eventOf(3), at(1, 1)};
    ASSERT_EQ(runTrim(1, keys, &count), 0);
    EXPECT_EQ(inputs().size(), 1u);
    // The line cutter stays for picks after a trimming.
    const int32_t a = file(StreamBuilder().seg(0, 0, 4, 0).build());
    const int32_t b = file(StreamBuilder().seg(0, 5, 8, 5).build());
    inputs() = {at(5, 0, {900}), at(3.9, 0, {a}), at(7, 5, {b})};
    ASSERT_EQ(runTrim(1, keys, &count), 0);
    const auto now = cellFigures();
    ASSERT_EQ(now.size(), 2u);
    expectWords(payload(curveOf(now[0])), {0, 0, 5, 0});
    expectWords(payload(curveOf(now[1])), {0, 5, 5, 5});
}

TEST_F(TrimCommand, TheParameterWindowKeepsOneActiveRow)
{
    ASSERT_EQ(b0thinpOpen(1), 0);
    for (int32_t row = 1; row <= 4; ++row) EXPECT_EQ(kv::shape::edits::thinpShownForTest(row), "0.0") << row;
    EXPECT_TRUE(kv::shape::edits::thinpLengthRowForTest());
    int32_t row = -1;
    double value = -1;
    ASSERT_EQ(b0thinpSet(2, 5.0), 0);
    ASSERT_EQ(b0thinpGet(&row, &value), 0);
    EXPECT_EQ(row, 2);
    EXPECT_DOUBLE_EQ(value, 5.0);
    EXPECT_EQ(kv::shape::edits::thinpShownForTest(2), "5.0");
    // Another row made active shows "0.0" in the first again.
    ASSERT_EQ(b0thinpSet(3, 1.5), 0);
    EXPECT_EQ(kv::shape::edits::thinpShownForTest(2), "0.0");
    EXPECT_EQ(b0thinpSet(5, 1.0), 1);
    // A typed text that is no number: message 4001 and the edit again.
    int32_t window = 230, event = 1, changed = 0;
    typing() = {{1, 1, "x"}};
    lastCell() = {1, 1, "abc"};
    kv::edit::InputHooks in = kv::edit::inputHooks();
    in.keyNumber = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer,
                      int32_t capacity, int32_t* length, int32_t* outN, int32_t* outCode) {
        static int calls = 0;
        const char* t = calls++ == 0 ? "abc" : "7";
        *length = std::min<int32_t>(capacity, static_cast<int32_t>(std::strlen(t)));
        std::memcpy(buffer, t, static_cast<size_t>(*length));
        *outN = 230;
        *outCode = -1;
        return int32_t{0};
    };
    kv::edit::setInputHooks(&in);
    ASSERT_EQ(b0thinp(&window, &event, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(messageNumbers(), std::vector<int32_t>{4001});
    ASSERT_EQ(b0thinpGet(&row, &value), 0);
    EXPECT_EQ(row, 1);
    EXPECT_DOUBLE_EQ(value, 7.0);
    b0thinpClose();
    EXPECT_EQ(b0thinpGet(&row, &value), 1);
    EXPECT_EQ(row, 0);
    // For faces the length row takes nothing.
    ASSERT_EQ(b0thinpOpen(2), 0);
    EXPECT_FALSE(kv::shape::edits::thinpLengthRowForTest());
    EXPECT_EQ(kv::shape::edits::thinpShownForTest(4), "");
}

TEST_F(TrimCommand, AnArcEndMovedKeepsItsBend)
{
    // A quarter circle of radius 10 about the origin, its end moved out.
    Words arc = StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build();
    const double to[3] = {0, 20, 0};
    ASSERT_EQ(bqArcMoveEnd(2, arc.data(), to), 0);
    const double* w = arc.data() + 1;
    EXPECT_DOUBLE_EQ(w[0], 10);
    EXPECT_DOUBLE_EQ(w[1], 0);
    EXPECT_DOUBLE_EQ(w[2], 0);
    EXPECT_DOUBLE_EQ(w[3], 20);
    const double r = w[6];
    EXPECT_GT(r, 0);
    EXPECT_NEAR(std::hypot(w[0] - w[4], w[1] - w[5]), r, 1e-9);
    EXPECT_NEAR(std::hypot(w[2] - w[4], w[3] - w[5]), r, 1e-9);
    // The middle of the new arc stands as far off its chord as the old one
    // did: 10 - 10 cos 45 = 2.929 for the quarter circle.
    double mid[2] = {};
    m_a6amp(w, mid);
    const double chord[2] = {-10 / std::sqrt(500.0), 20 / std::sqrt(500.0)};
    const double off = std::fabs((mid[0] - 5) * chord[1] - (mid[1] - 10) * chord[0]);
    EXPECT_NEAR(off, 10 - 10 * std::cos(std::numbers::pi / 4), 1e-9);
    // A point on its kept end cannot be an arc.
    const double same[3] = {10, 0, 0};
    const Words before = arc;
    EXPECT_EQ(bqArcMoveEnd(2, arc.data(), same), 1);
    expectWords(arc, before, 0);
}


}  // namespace trimming_test
