// Grouping line figures by attribute context over the real attribute stack.
#include "db/attrstack.h"
#include "solid/hidden.h"

#include "solidtest.h"

namespace soltest {
namespace zorder_tests {

class ZOrder : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        a7AttrReset();
    }
    void TearDown() override
    {
        a7AttrReset();
        SolidTest::TearDown();
    }
    // Opens a level of colour 7, the caller's own, and returns the state then.
    static std::vector<int32_t> openCallersLevel()
    {
        const Words level = StreamBuilder().colourNo(7).build();
        std::vector<int32_t> list(reinterpret_cast<const int32_t*>(level.data()),
                                  reinterpret_cast<const int32_t*>(level.data()) + 2 * level.size());
        EXPECT_EQ(a7AttrPush(list.data(), int32_t(list.size())), 0);
        return attrState();
    }
    static std::vector<int32_t> attrState()
    {
        std::vector<int32_t> state(64);
        int32_t n = 0;
        a7AttrCurrent(state.data(), 64, &n);
        state.resize(size_t(n));
        return state;
    }
};

std::vector<int32_t> codes(const Words& s, int32_t words)
{
    std::vector<int32_t> c;
    for (const Record& r : records(s, words)) c.push_back(r.code);
    return c;
}

TEST_F(ZOrder, FiguresOfOneContextAreWrittenTogether)
{
    // Red segment A, blue segment B, red segment C, each in a level of its
    // own, and an unlevelled segment D last.
    const Words in = StreamBuilder()
                         .push(137, [](auto& b) { b.colourNo(1); })
                         .seg(0, 0, 1, 0)
                         .push(138, [](auto& b) { b.element(74, {StreamBuilder::ints(0), StreamBuilder::ints(0)}); })
                         .push(137, [](auto& b) { b.colourNo(2); })
                         .seg(0, 1, 1, 1)
                         .push(138, [](auto& b) { b.element(74, {StreamBuilder::ints(0), StreamBuilder::ints(0)}); })
                         .push(137, [](auto& b) { b.colourNo(1); })
                         .seg(0, 2, 1, 2)
                         .push(138, [](auto& b) { b.element(74, {StreamBuilder::ints(0), StreamBuilder::ints(0)}); })
                         .seg(0, 3, 1, 3)
                         .build();
    Words out(in.size(), -1.0);
    int32_t w = 0;
    ASSERT_EQ(a8zordTwin(in.data(), size32(in), out.data(), &w), 0);
    const auto c = codes(out, w);
    // D first; then red's context, A and C; then blue's context and B.
    ASSERT_GE(c.size(), 6u);
    EXPECT_EQ(c[0], 10005);
    EXPECT_NEAR(out[2], 3, 1e-12);
    EXPECT_EQ(c[1], 137);
    const size_t at = 5 + 2 + size_t(reinterpret_cast<const int32_t*>(&out[6])[0]);  // after D and the context
    EXPECT_EQ(codeOf(&out[at]), 10005);
    EXPECT_EQ(out[at + 2], 0);
    EXPECT_EQ(codeOf(&out[at + 5]), 10005);
    EXPECT_EQ(out[at + 7], 2);
    EXPECT_EQ(std::count(c.begin(), c.end(), 137), 2);
    EXPECT_EQ(std::count(c.begin(), c.end(), 10005), 4);
}

TEST_F(ZOrder, UnlevelledFiguresAloneAndNoFigures)
{
    // Attribute records and other kinds outside levels are dropped.
    const Words in = StreamBuilder().seg(0, 0, 1, 0).record(44, {1, 2, 3}).seg(0, 1, 1, 1).build();
    Words out(in.size());
    int32_t w = 0;
    ASSERT_EQ(a8zordTwin(in.data(), size32(in), out.data(), &w), 0);
    EXPECT_EQ(codes(out, w), (std::vector<int32_t>{10005, 10005}));
    // In place, a stream without line figures comes back unchanged.
    Words same = StreamBuilder().colourNo(3).record(44, {1, 2, 3}).build();
    const Words before = same;
    ASSERT_EQ(a8zordTwin(same.data(), size32(same), same.data(), &w), 0);
    EXPECT_EQ(w, size32(before));
    EXPECT_EQ(same, before);
}

TEST_F(ZOrder, AttributeStackIsPutBackOnEveryExit)
{
    const std::vector<int32_t> before = openCallersLevel();
    const Words in = StreamBuilder()
                         .push(137, [](auto& b) { b.colourNo(1); })
                         .seg(0, 0, 1, 0)
                         .push(138, [](auto& b) { b.colourNo(7); })
                         .build();
    Words out(in.size());
    int32_t w = 0;
    EXPECT_EQ(a8zordTwin(in.data(), size32(in), out.data(), &w), 0);
    // Without the input's own pull record there is no room for the one the
    // regrouping writes: status 1, bounded by the input's length.
    const Words noPull = Words(in.begin(), in.begin() + 10);
    EXPECT_EQ(a8zordTwin(noPull.data(), 10, out.data(), &w), 1);
    const Words damaged = {kv::db::makeHeader(10005, 40)};
    EXPECT_EQ(a8zordTwin(damaged.data(), 1, out.data(), &w), 4);
    EXPECT_EQ(attrState(), before);
}

TEST_F(ZOrder, WorkAndContextFailuresLeaveTheStackAsFound)
{
    // A context of more than 50 words cannot be recorded (3); with the work
    // buffer held there is no figure table (2). Status 5 cannot arise: the
    // save area holds the largest block the stack can save.
    const Words big = StreamBuilder()
                          .push(137, [](auto& b) { b.element(80, std::vector<kvtest::StreamBuilder::Word>(60, 0)); })
                          .seg(0, 0, 1, 0)
                          .build();
    const Words plain = StreamBuilder().push(137, [](auto& b) { b.colourNo(1); }).seg(0, 0, 1, 0).build();
    const std::vector<int32_t> before = openCallersLevel();
    Words out(big.size());
    int32_t w = 0;
    EXPECT_EQ(a8zordTwin(big.data(), size32(big), out.data(), &w), 3);
    EXPECT_EQ(azerr, 3);
    {
        ExhaustedWords full;
        EXPECT_EQ(a8zordTwin(plain.data(), size32(plain), out.data(), &w), 2);
    }
    EXPECT_EQ(a7AttrDepth(), 1);
    EXPECT_EQ(attrState(), before);
}

}  // namespace zorder_tests
}  // namespace soltest
