// Kinds the shipped tables do not have, added for the test: runs of (point,
// frame) pairs (layout type 9) through the structured store and back, and a
// kind whose fields outnumber the values its layout gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "db/streamcheck.h"
#include "figurestore.h"

namespace kvdb_customkinds_test {

using dbtest::parse;
using dbtest::Words;

constexpr int32_t kFrames = 163;  // unused codes of the shipped tables
constexpr int32_t kShort = 164;

class CustomKinds : public dbtest::FigureStore {
protected:
    void SetUp() override
    {
        FigureStore::SetUp();
        auto t = std::make_unique<ElementKindTables>(*a7KindTables());
        int32_t f = 0, r = 0, l = 0;
        for (int32_t s = 0; s < kA7Slots; ++s) {
            f = std::max(f, t->fieldRange[s][1]);
            r = std::max(r, t->realRange[s][1]);
            l = std::max(l, t->layoutRange[s][1]);
        }
        auto field = [&](int32_t pos, int32_t partner, int32_t kind) {
            t->fieldPosition[f] = pos;
            t->fieldPartner[f] = partner;
            t->fieldKind[f] = kind;
            ++f;
        };
        auto real = [&](int32_t pos, int32_t type) {
            t->realPosition[r] = pos;
            t->realType[r] = type;
            ++r;
        };
        auto item = [&](int32_t offset, int32_t type) {
            t->layoutOffset[l] = offset;
            t->layoutType[l] = type;
            ++l;
        };
        // Frames: the system chain, the attribute record, then per run a
        // point relation and the frame's 12 doubles (25 data words).
        std::strcpy(t->kindNames[kFrames - 1], "frames");
        t->headForm[kFrames - 1] = 1;
        t->fieldRange[kFrames - 1][0] = f + 1;
        field(1, 5, 2);
        field(4, 0, 1);
        field(5, 0, 1);
        field(24, 0, -1);
        t->fieldRange[kFrames - 1][1] = f;
        t->realRange[kFrames - 1][0] = r + 1;
        real(6, 3);
        real(1, -1);
        t->realRange[kFrames - 1][1] = r;
        t->layoutRange[kFrames - 1][0] = l + 1;
        item(1, 1);
        item(4, 2);
        item(5, 9);
        t->layoutRange[kFrames - 1][1] = l;
        // Short: two value fields around a repeat, one value in the layout.
        std::strcpy(t->kindNames[kShort - 1], "short");
        t->headForm[kShort - 1] = 1;
        t->fieldRange[kShort - 1][0] = f + 1;
        field(5, 0, 0);
        field(0, 0, -1);
        field(9, 0, 0);
        t->fieldRange[kShort - 1][1] = f;
        t->layoutRange[kShort - 1][0] = l + 1;
        item(5, 6);
        t->layoutRange[kShort - 1][1] = l;
        ASSERT_TRUE(kv::db::installKindTables(*t));
    }
};

Words framesElement()
{
    return parse("( 163  1 2 3  0 0 0 1 0 0 0 1 0 0 0 1   4 5 6  7 8 9 0 1 0 -1 0 0 0 0 1 )");
}

TEST_F(CustomKinds, FrameRunsSurviveTheStructuredStore)
{
    a7SetSkipCheck(0);
    a7SetAttrMode(1);
    const Words e = framesElement();
    int32_t condition = -1, offset = -1;
    ASSERT_EQ(a7StreamCheck(e.data(), static_cast<int32_t>(e.size()), &condition, &offset), 0);
    EXPECT_EQ(condition, 0);
    const int32_t id = write(e);
    ASSERT_NE(id, 0);
    EXPECT_EQ(related(id, 5).size(), 1u);
    EXPECT_EQ(related(id, 30).size(), 1u);
    const Read r = read(id);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.words, e);
    // A stream whose runs do not come whole is refused.
    Words cut = e;
    cut.pop_back();
    cut[0] = kv::db::makeHeader(kFrames, static_cast<int32_t>(cut.size()) - 1);
    int32_t status = 0;
    write(cut, &status);
    EXPECT_EQ(status, 7);
}

TEST_F(CustomKinds, RewriteToAKindWithMoreFieldsThanValuesDeletesTheFigure)
{
    a7SetSkipCheck(0);
    const int32_t id = write(dbtest::sample(4));
    ASSERT_EQ(m_a4vc(id), 1);
    Words e = parse("( 164 i:7:0 )");
    EXPECT_EQ(a7RewriteStructured(&id, e.data(), static_cast<int32_t>(e.size())), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(m_a4vc(id), 0);
}

// A kind whose tables change after figures of it were stored: the next
// figure is stored by the new tables, the one before keeps its words.
TEST_F(CustomKinds, AKindChangedAfterUseIsStoredByItsNewTables)
{
    constexpr int32_t kPlain = 165;
    // One value field at data word 1, one double at data word `at`.
    auto install = [&](int32_t at) {
        auto t = std::make_unique<ElementKindTables>(*a7KindTables());
        int32_t f = 0, r = 0, l = 0;
        for (int32_t s = 0; s < kA7Slots; ++s) {
            if (s == kPlain - 1) continue;
            f = std::max(f, t->fieldRange[s][1]);
            r = std::max(r, t->realRange[s][1]);
            l = std::max(l, t->layoutRange[s][1]);
        }
        std::strcpy(t->kindNames[kPlain - 1], "plain");
        t->headForm[kPlain - 1] = 1;
        t->fieldPosition[f] = 1;
        t->fieldPartner[f] = 0;
        t->fieldKind[f] = 0;
        t->fieldRange[kPlain - 1][0] = t->fieldRange[kPlain - 1][1] = f + 1;
        t->realPosition[r] = at;
        t->realType[r] = 0;
        t->realRange[kPlain - 1][0] = t->realRange[kPlain - 1][1] = r + 1;
        t->layoutOffset[l] = 1;
        t->layoutType[l] = 6;
        t->layoutOffset[l + 1] = at;
        t->layoutType[l + 1] = 7;
        t->layoutRange[kPlain - 1][0] = l + 1;
        t->layoutRange[kPlain - 1][1] = l + 2;
        ASSERT_TRUE(kv::db::installKindTables(*t));
    };
    a7SetSkipCheck(0);
    const Words e = parse("( 165 i:7:0 2.5 )");
    auto data = [](int32_t id) {
        std::vector<int32_t> w(16, -1);
        int32_t got = 0;
        m_a4gdn(id, 1, 16, w.data(), &got);
        w.resize(static_cast<size_t>(got));
        return w;
    };
    int32_t half[2];
    const double value = 2.5;
    std::memcpy(half, &value, 8);
    install(2);
    const int32_t before = write(e);
    ASSERT_NE(before, 0);
    EXPECT_EQ(data(before), (std::vector<int32_t>{7, half[0], half[1]}));
    install(4);
    const int32_t after = write(e);
    ASSERT_NE(after, 0);
    EXPECT_EQ(data(after), (std::vector<int32_t>{7, 0, 0, half[0], half[1]}));
    EXPECT_EQ(data(before), (std::vector<int32_t>{7, half[0], half[1]}));
}

}  // namespace kvdb_customkinds_test
