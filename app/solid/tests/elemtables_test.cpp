// Element tables, attribute contexts and record boxes, eps 0.001.
#include "db/attrstack.h"
#include "solid/solidtables.h"
#include "solidtest.h"

namespace soltest {
namespace elemtables_tests {

class ElemTables : public SolidTest {
protected:
    void TearDown() override
    {
        a7AttrReset();
        SolidTest::TearDown();
    }
};

using Table = std::vector<const double*>;

// The word offsets of a table's entries in the stream.
std::vector<int64_t> offsets(const Words& s, const Table& t, int32_t n)
{
    std::vector<int64_t> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(t[static_cast<size_t>(i)] - s.data());
    return out;
}

TEST_F(ElemTables, TableBuilders)
{
    // A line, a set holding a composite curve of two segments and a face, a
    // 2D source text whose member is a text, a figure reference and a
    // vertex-list polyface.
    const Words s = StreamBuilder()
                        .seg({0, 0, 0}, {1, 0, 0})                              // 0
                        .open(35)                                               // 7
                        .open(22)                                               // 8
                        .seg({1, 0, 0}, {2, 0, 0})                              // 9
                        .seg({2, 0, 0}, {2, 1, 0})                              // 16
                        .close()
                        .square(0, 0, 1, 1)                                     // 23
                        .close()
                        .record(10154, {0, 0, 0, 0})                            // 37: head of 5 words
                        .record(10047, {1, 2})                                  // 42
                        .record(146, {0})                                       // 45
                        .record(213, {0})                                       // 47
                        .build();
    Table t(8);
    int32_t n = -1;
    ASSERT_EQ(a8CurveTable(s.data(), size32(s), t.data(), 8, &n), 0);
    EXPECT_EQ(offsets(s, t, n), (std::vector<int64_t>{0, 9, 16}));
    ASSERT_EQ(a8ItemTable(s.data(), size32(s), t.data(), 8, &n), 0);
    // The composite is taken whole; the source text's member is reached 5
    // words after its start; 146 and 213 are not items.
    EXPECT_EQ(offsets(s, t, n), (std::vector<int64_t>{0, 8, 23, 42}));

    const Words lines = StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {2, 0, 0}).seg({2, 0, 0}, {3, 0, 0}).build();
    n = -1;
    EXPECT_EQ(a8CurveTable(lines.data(), size32(lines), t.data(), 2, &n), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(n, -1);
    Words damaged = lines;
    damaged[7] = kv::db::makeHeader(5, 40);
    EXPECT_EQ(a8ItemTable(damaged.data(), size32(damaged), t.data(), 8, &n), 2);
}

TEST_F(ElemTables, Boxes)
{
    const Words seg2 = StreamBuilder().seg(1, 2, 3, 0).build();
    const Words seg3 = StreamBuilder().seg({0, 0, 0}, {1, 1, 1}).build();
    const Words seg2b = StreamBuilder().seg(-1, 5, 4, 6).build();
    const double* list[] = {seg2.data(), seg2b.data(), seg3.data()};
    double boxes[18] = {};
    double* at[3] = {};
    a8ElemBoxes(list, 3, boxes, at);
    expectNear({boxes, boxes + 6}, {1, 0, 0, 3, 2, 0}, "2D segment in 3D boxes");
    expectNear({boxes + 12, boxes + 18}, {0, 0, 0, 1, 1, 1}, "3D segment");
    EXPECT_EQ(at[1], boxes + 6);

    double flat[12] = {};
    double* flatAt[3] = {};
    EXPECT_EQ(a8ElemBoxes2(list, 3, flat, flatAt), 3);
    EXPECT_EQ(azerr, 3);
    expectNear({flat, flat + 8}, {1, 0, 3, 2, -1, 5, 4, 6}, "the two 2D entries");
    EXPECT_EQ(flatAt[1], flat + 4);
    EXPECT_EQ(flatAt[2], nullptr);
}

// A context's attribute records as (code, first payload word) pairs.
std::vector<int32_t> coloursOf(const double* context)
{
    std::vector<int32_t> out;
    if (!context) return out;
    EXPECT_EQ(codeOf(context), 137);
    const int32_t m = kv::db::lowInt(context + 1);
    for (int32_t p = 2; p < m + 2; p += countOf(context + p) + 1)
        if (codeOf(context + p) == 74) out.push_back(kv::db::highInt(context + p + 1));
    return out;
}

TEST_F(ElemTables, ContextsAreSharedAndStateReturns)
{
    // colour 1, face, [push colour 2: face], pull, face: the first and the
    // last face share one entry.
    const Words s = StreamBuilder()
                        .colourNo(1)
                        .square(0, 0, 1, 1)
                        .push(137, [](StreamBuilder& b) { b.colourNo(2); })
                        .square(0, 0, 1, 1)
                        .push(138, [](StreamBuilder&) {})
                        .square(0, 0, 1, 1)
                        .build();
    Words table(200, 0);
    int32_t used = 0;
    Table ctx(3);
    ASSERT_EQ(a8atgtFaces(0, s.data(), size32(s), ctx.data(), 3, table.data(), 200, &used), 0);
    EXPECT_EQ(coloursOf(ctx[0]), std::vector<int32_t>{1});
    EXPECT_EQ(coloursOf(ctx[1]), std::vector<int32_t>{2});
    EXPECT_EQ(ctx[2], ctx[0]);
    EXPECT_EQ(ctx[0], table.data());
    const int32_t first = used;
    // A second call sharing the table finds the entries already there.
    Table again(3);
    ASSERT_EQ(a8atgt(1, 0, s.data(), size32(s), again.data(), 3, table.data(), 200, &used), 0);
    EXPECT_EQ(again, ctx);
    EXPECT_EQ(used, first);

    // No attribute records: every context null, the table unchanged.
    const Words bare = StreamBuilder().square(0, 0, 1, 1).seg({0, 0, 0}, {1, 0, 0}).build();
    ASSERT_EQ(a8atgt(1, 0, bare.data(), size32(bare), again.data(), 2, table.data(), 200, &used), 0);
    EXPECT_EQ(again[0], nullptr);
    EXPECT_EQ(again[1], nullptr);
    EXPECT_EQ(used, first);

    // inherit: the caller's state is in force before the first record, and
    // what the stream pushes stays on the stack.
    const Words caller = StreamBuilder().colourNo(7).build();
    ASSERT_EQ(a7AttrPush(reinterpret_cast<const int32_t*>(caller.data()), 2 * size32(caller)), 0);
    ASSERT_EQ(a8atgt(1, 1, bare.data(), size32(bare), again.data(), 2, table.data(), 200, &used), 0);
    EXPECT_EQ(coloursOf(again[0]), std::vector<int32_t>{7});
    ASSERT_EQ(a8atgtFaces(1, s.data(), size32(s), ctx.data(), 3, table.data(), 200, &used), 0);
    EXPECT_EQ(a7AttrDepth(), 2);  // the caller's level and the loose colour's
}

TEST_F(ElemTables, StackIsGivenBackWithInheritZero)
{
    const Words caller = StreamBuilder().colourNo(5).build();
    ASSERT_EQ(a7AttrPush(reinterpret_cast<const int32_t*>(caller.data()), 2 * size32(caller)), 0);
    auto state = [] {
        std::vector<int32_t> words(512, 0);
        int32_t n = 0;
        EXPECT_EQ(a7AttrCurrent(words.data(), 512, &n), 0);
        words.resize(static_cast<size_t>(n));
        return std::make_pair(a7AttrDepth(), words);
    };
    const auto before = state();
    const Words pushes = StreamBuilder()
                             .colourNo(1)
                             .push(137, [](StreamBuilder& b) { b.colourNo(2); })
                             .square(0, 0, 1, 1)
                             .build();
    const Words solid = StreamBuilder().colourNo(3).record(31, {0, 0}).build();
    const Words pullTooMany = StreamBuilder().push(138, [](StreamBuilder&) {}).square(0, 0, 1, 1).build();
    Words cutBracket = StreamBuilder().push(137, [](StreamBuilder& b) { b.colourNo(2); }).build();
    cutBracket.pop_back();  // its word still claims the whole colour record
    struct Case {
        const char* what;
        const Words* s;
        int32_t mode, count, capacity, status;
    };
    const Case cases[] = {
        {"success", &pushes, 0, 1, 200, 0},
        {"a solid record, mode 0", &solid, 0, 0, 200, 3},
        {"a solid record, mode 1", &solid, 1, 0, 200, 3},
        {"a solid record, mode 2", &solid, 2, 0, 200, 3},
        {"fewer records than count", &pushes, 0, 2, 200, 3},
        {"context table too small", &pushes, 0, 1, 4, 2},
        {"a pull with no level open", &pullTooMany, 0, 1, 200, 1},
        {"a push running past the end", &cutBracket, 0, 0, 200, 3},
    };
    for (const Case& c : cases) {
        Words table(200, 0);
        int32_t used = 0;
        Table ctx(2);
        EXPECT_EQ(a8atgt(c.mode, 0, c.s->data(), size32(*c.s), ctx.data(), c.count, table.data(), c.capacity, &used),
                  c.status)
            << c.what;
        if (c.status != 0) {
            EXPECT_EQ(azerr, c.status) << c.what;
            EXPECT_EQ(used, 0) << c.what;
        }
        EXPECT_EQ(state(), before) << c.what;
    }
}

TEST_F(ElemTables, CountOfPolyhedronFaces)
{
    StreamBuilder b;
    b.open(39);
    for (int i = 0; i < 12; ++i) b.square(i, 0, i + 1, 1);
    b.close();
    const Words s = b.build();
    Words table(16, 0);
    for (const auto& [count, status] : {std::pair{11, 3}, std::pair{12, 0}, std::pair{13, 3}}) {
        Table ctx(13, nullptr);
        int32_t used = 0;
        EXPECT_EQ(a8atgt(0, 0, s.data(), size32(s), ctx.data(), count, table.data(), 16, &used), status) << count;
    }
    // Mode 2 takes the polyhedron whole, and figure references and
    // vertex-list polyfaces that the item table leaves out.
    const Words mixed = StreamBuilder().append(b).record(146, {0}).record(213, {0}).build();
    Table ctx(3);
    int32_t used = 0;
    EXPECT_EQ(a8atgt(2, 0, mixed.data(), size32(mixed), ctx.data(), 3, table.data(), 16, &used), 0);
}

TEST_F(ElemTables, TwinFindsWantedRecordsInsideContainers)
{
    // colour 1, polyhedron [face, colour 2, face], face
    const Words s = StreamBuilder()
                        .colourNo(1)                 // 0
                        .open(39)                    // 3
                        .square(0, 0, 1, 1)          // 4
                        .colourNo(2)                 // 18
                        .square(1, 0, 2, 1)          // 21
                        .close()
                        .square(2, 0, 3, 1)          // 35
                        .build();
    Words table(100, 0);
    int32_t used = 0;
    const double* wanted[] = {s.data() + 4, s.data() + 35};
    Table ctx(2);
    ASSERT_EQ(a8atgtTwin(0, s.data(), size32(s), wanted, ctx.data(), 2, table.data(), 100, &used), 0);
    EXPECT_EQ(coloursOf(ctx[0]), std::vector<int32_t>{1});
    EXPECT_EQ(coloursOf(ctx[1]), std::vector<int32_t>{2});

    // An address inside a record is never met: 3.
    const double* missed[] = {s.data() + 5};
    EXPECT_EQ(a8atgtTwin(0, s.data(), size32(s), missed, ctx.data(), 1, table.data(), 100, &used), 3);
    // Wanted records out of stream order: the second lies behind.
    const double* backwards[] = {s.data() + 21, s.data() + 4};
    EXPECT_EQ(a8atgtTwin(0, s.data(), size32(s), backwards, ctx.data(), 2, table.data(), 100, &used), 3);
}

}  // namespace elemtables_tests
}  // namespace soltest
