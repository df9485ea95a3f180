// References inside stored figures: listing them in batches, wrapping and
// unwrapping a composite's element, moving a dimension's anchors, and
// translating ids after a record copy or an import.
#include <gtest/gtest.h>

#include <map>

#include "db/figurerefs.h"
#include "db/treehooks.h"
#include "figurestore.h"
#include "qvf/api.h"

namespace kvdb_figurerefs_test {

using dbtest::parse;
using dbtest::Words;
using kv::db::EC;

class FigureRefs : public dbtest::FigureStore {
protected:
    static Words streamOf(int32_t id) { return storedDoubles(id, 5, (m_a4gdsz(id) - 4) / 2); }
    struct Batch {
        int32_t status, count, resume;
        std::vector<int32_t> ints;
    };
    static Batch refs(int32_t mode, int32_t figure, int32_t capacity, int32_t resume = 0)
    {
        Batch b{};
        b.ints.assign(static_cast<size_t>(std::max(capacity, 1)), -7);
        b.resume = resume;
        b.status = a7arzg(mode, figure, b.ints.data(), capacity, &b.count, &b.resume);
        b.ints.resize(static_cast<size_t>(std::max(b.count, 0)));
        return b;
    }
};

// A figure reference of the line with the ids.
std::string figureRef(const std::string& ids) { return "( 146 ( 4 0 0 0 1 1 0 ) " + ids + " )"; }

TEST_F(FigureRefs, ListsComeWholeOrNotAtAll)
{
    const int32_t two = composite(parse(figureRef("i:2:11 i:12:0")));
    Batch b = refs(3, two, 3);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(b.resume, 0);
    // Four entries do not fit three: nothing, and the resume names the list.
    const int32_t four = composite(parse("( 2 1 1 1 ) " + figureRef("i:4:11 i:12:13 i:14:0")));
    b = refs(3, four, 3);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.resume, 4 + 8);
    b = refs(3, four, 4, b.resume);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{11, 12, 13, 14}));
    // Inside an attribute bracket a reference is not searched; inside a set it is.
    EXPECT_EQ(refs(3, composite(parse("( 137 i:9:0 ) " + figureRef("i:1:5") + " ( 138 i:0:0 )")), 4).count, 0);
    EXPECT_EQ(refs(3, composite(parse("( 35 " + figureRef("i:1:5") + " )")), 4).ints, std::vector<int32_t>{5});
    // Failures.
    EXPECT_EQ(refs(3, 0, 4).status, 10);
    EXPECT_EQ(refs(3, two, 0).status, 10);
    EXPECT_EQ(refs(4, two, 4).status, 2);
    EXPECT_EQ(refs(3, composite(parse("( 146 ( 74 i:1:3 ) i:1:5 )")), 4).status, 3);
}

TEST_F(FigureRefs, BoxedTextPairsAndDistanceTextsInBatches)
{
    const Words boxed = parse("( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1"
                              " 10 2.5 i:0:-1 i:5:1 i:6:2 i:7:3 )");
    const int32_t id = composite(boxed);
    Batch b = refs(1, id, 3);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{5, 1}));
    EXPECT_EQ(b.resume, 23);
    b = refs(1, id, 3, b.resume);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{6, 2}));
    b = refs(1, id, 3, b.resume);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(b.resume, 0);
    // Distance texts, structured as well as composite.
    EXPECT_EQ(refs(2, composite(dbtest::sample(148)), 4).ints, std::vector<int32_t>{21});
    a7SetSkipCheck(0);
    EXPECT_EQ(refs(2, write(dbtest::sample(148)), 4).ints, std::vector<int32_t>{21});
    // A member link stands for the record in its relation 5.
    const int32_t link = figure(EC::MemberLink, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(refs(2, link, 4).status, 10);
}

// Memo boxes [record, packed item] of a text and a bitmap box in a union.
std::string memoText(const std::string& reference)
{
    return "( 50 f:20:10 i:0:0 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 " + reference +
           " )";
}
std::string memoBitmap(const std::string& reference)
{
    return "( 51 f:20:10 0 0 0 1 0 0 0 1 0 0 0 1 " + reference + " )";
}

TEST_F(FigureRefs, MemoBoxesNameTheirRecordAndItemInBatches)
{
    auto boxes = [](int32_t id, int32_t capacity, int32_t resume = 0) {
        Batch b{};
        b.ints.assign(static_cast<size_t>(std::max(capacity, 1)), -7);
        b.resume = resume;
        b.status = a7MemoBoxRefs(id, b.ints.data(), capacity, &b.count, &b.resume);
        b.ints.resize(static_cast<size_t>(std::max(b.count, 0)));
        return b;
    };
    const int32_t memo = composite(parse("( 4 0 0 0 1 1 0 ) ( 49 ( 2 0 0 0 ) " + memoText("i:7:40001") + " " +
                                         memoBitmap("i:7:" + std::to_string(40002 | (3 << 16))) + " )"));
    Batch b = boxes(memo, 8);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{7, 40001, 7, 40002 | (3 << 16)}));
    EXPECT_EQ(b.resume, 0);
    // One pair a batch; the second call goes on at the second box.
    b = boxes(memo, 3);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{7, 40001}));
    ASSERT_NE(b.resume, 0);
    b = boxes(memo, 3, b.resume);
    EXPECT_EQ(b.ints, (std::vector<int32_t>{7, 40002 | (3 << 16)}));
    EXPECT_EQ(b.resume, 0);
    // The 2D union; boxes outside a union and boxed-text pairs are no memo's.
    EXPECT_EQ(boxes(composite(parse("( 10049 ( 10002 0 0 ) ( 10051 f:20:10 0 0 1 0 0 1 i:9:5 ) )")), 4).ints,
              (std::vector<int32_t>{9, 5}));
    const std::string boxed = "( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1"
                              " 10 2.5 i:0:-1 i:5:1 )";
    const Batch loose = boxes(composite(parse(memoBitmap("i:7:2") + " " + boxed)), 4);
    EXPECT_EQ(loose.status, 0);
    EXPECT_EQ(loose.count, 0);
    // A figure that stands for nothing lists nothing; failures.
    const Batch none = boxes(figure(EC::MemberLink, {0, 0, 0, 0, 0, 0}), 4);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(boxes(0, 4).status, 10);
    EXPECT_EQ(boxes(memo, 0).status, 10);
    Words past = parse("( 49 ( 2 0 0 0 ) " + memoBitmap("i:7:2") + " )");
    kv::db::setHeaderCount(&past[0], kv::db::headerCount(&past[0]) + 3);
    EXPECT_EQ(boxes(composite(past), 4).status, 1);
}

TEST_F(FigureRefs, WrapAndUnwrap)
{
    const Words s = parse("( 74 i:1:3 ) ( 4 0 0 0 1 1 0 ) ( 73 i:1:0 )");
    const int32_t id = composite(s);
    const int32_t three[3] = {21, 22, 23};
    ASSERT_EQ(a7ceschg(id, 1, three, 3), 0);
    // Count and three ids fill exactly two words.
    EXPECT_EQ(streamOf(id), parse("( 74 i:1:3 ) ( 146 ( 4 0 0 0 1 1 0 ) i:3:21 i:22:23 ) ( 73 i:1:0 )"));
    ASSERT_EQ(a7ceschg(id, 0, nullptr, 0), 0);
    EXPECT_EQ(streamOf(id), s);
    EXPECT_EQ(m_a4gdsz(id), 4 + 2 * static_cast<int32_t>(s.size()));
    // Two ids are padded with one zero.
    const int32_t two[2] = {31, 32};
    ASSERT_EQ(a7ceschg(id, 1, two, 2), 0);
    EXPECT_EQ(streamOf(id), parse("( 74 i:1:3 ) ( 146 ( 4 0 0 0 1 1 0 ) i:2:31 i:32:0 ) ( 73 i:1:0 )"));
    // A 2D element is wrapped in the 2D form.
    const int32_t flat = composite(dbtest::sample(10004));
    ASSERT_EQ(a7ceschg(flat, 1, two, 2), 0);
    EXPECT_EQ(kv::db::headerCode16(&streamOf(flat)[0]), 10146);
    // Shapes that cannot be wrapped or unwrapped.
    EXPECT_EQ(a7ceschg(composite(parse("( 138 i:0:0 ) ( 4 0 0 0 1 1 0 )")), 1, two, 2), 1);
    EXPECT_EQ(a7ceschg(composite(parse("( 4 0 0 0 1 1 0 ) ( 2 1 1 1 )")), 1, two, 2), 1);
    EXPECT_EQ(a7ceschg(composite(dbtest::sample(4)), 0, nullptr, 0), 1);
    EXPECT_EQ(a7ceschg(figure(4), 1, two, 2), 1);
}

TEST_F(FigureRefs, DimensionAnchorsMoveInTheirPlane)
{
    const Words dim = dbtest::sample(140);
    const int32_t id = composite(dim);
    // In the dimension's plane (A x D is z): the anchor moves and its value
    // drops by v . D.
    const double v[3] = {0.5, 2, 0};
    ASSERT_EQ(a7cesmnt(id, 1, v), 0);
    const Words moved = streamOf(id);
    EXPECT_DOUBLE_EQ(moved[32], dim[32] + 0.5);
    EXPECT_DOUBLE_EQ(moved[33], dim[33] + 2);
    EXPECT_DOUBLE_EQ(moved[35], dim[35] - 2);
    // Along the plane's normal: refused, nothing changes.
    const double up[3] = {0, 0, 1};
    EXPECT_EQ(a7cesmnt(id, 3, up), 1);
    EXPECT_EQ(streamOf(id), moved);
    // A 2D dimension moves 2-double anchors and skips the plane test.
    const Words flat = dbtest::sample(10140);
    const int32_t id2 = composite(flat);
    ASSERT_EQ(a7cesmnt(id2, 2, v), 0);
    const Words flatMoved = streamOf(id2);
    const size_t second = flat.size() - 7;
    EXPECT_DOUBLE_EQ(flatMoved[second], flat[second] + 0.5);
    EXPECT_DOUBLE_EQ(flatMoved[second + 2], flat[second + 2] - 2);
    EXPECT_EQ(a7cesmnt(id, 4, v), 1);
    EXPECT_EQ(a7cesmnt(composite(dbtest::sample(4)), 1, v), 1);
}

// Translations the tests pretend the record copy and the importer have.
std::map<int32_t, int32_t> gCopies;
int32_t copyOf(int32_t id)
{
    const auto it = gCopies.find(id);
    return it == gCopies.end() ? 0 : it->second;
}

class Translation : public FigureRefs {
protected:
    void SetUp() override
    {
        FigureRefs::SetUp();
        gCopies = {{11, 111}, {12, 112}, {13, 113}, {21, 121}, {4, 104}};
        const kv::db::DbTreeHooks copies = {nullptr, copyOf};
        kv::db::setTreeHooks(&copies);
        QvfApi q = kv::qvf::api();
        q.ceMapId = [](int32_t id) { return id + 1000; };
        q.ceMapPacked = [](int32_t v) { return v + 7; };
        kv::lateTable<QvfApi>().install(&q);
    }
    void TearDown() override
    {
        kv::lateTable<QvfApi>().install(nullptr);
        kv::db::setTreeHooks(nullptr);  // the fixture runs no library reset
        FigureRefs::TearDown();
    }
    static int32_t translate(int32_t mode, Words& s) { return a7arzrStream(mode, s.data(), int32_t(s.size())); }
};

TEST_F(Translation, FigureReferenceIdsAreTranslatedNotItsShape)
{
    // Two pushes around the shape and three ids.
    Words s = parse("( 146 ( 137 i:2:0 ) ( 74 i:1:4 ) ( 137 i:0:0 ) ( 4 0 0 0 1 1 0 )"
                    " ( 138 i:0:0 ) ( 138 i:0:0 ) i:3:11 i:12:13 )");
    const Words before = s;
    EXPECT_EQ(translate(0, s), 0);
    Words expected = before;
    expected.back() = kv::db::intPair(112, 113);
    expected[expected.size() - 2] = kv::db::intPair(3, 111);
    EXPECT_EQ(s, expected);
}

TEST_F(Translation, OtherModesChangeNothingButDistanceTexts)
{
    for (const int32_t mode : {2, 3}) {
        Words s = parse(figureRef("i:1:11"));
        EXPECT_EQ(translate(mode, s), 1);
        const int32_t ref = composite(parse(figureRef("i:1:11")));
        EXPECT_EQ(a7arzr(mode, ref), 1);
        const int32_t distance = figure(EC::DistanceText, {0, 0, 0, 0, 21});
        EXPECT_EQ(a7arzr(mode, distance), 0);
        EXPECT_EQ(m_a4gd(distance, 5), 21);
    }
    const int32_t distance = figure(EC::DistanceText, {0, 0, 0, 0, 21});
    EXPECT_EQ(a7arzr(0, distance), 0);
    EXPECT_EQ(m_a4gd(distance, 5), 121);
}

TEST_F(Translation, UnionWithoutIdsKeepsTheTranslationsAroundIt)
{
    Words s = parse("( 148 i:21:0 0 0 0 ( 2 1 1 1 ) ) ( 49 ( 4 0 0 0 1 1 0 ) ) " + figureRef("i:1:12"));
    ASSERT_EQ(translate(0, s), 0);
    EXPECT_EQ(kv::db::lowInt(&s[1]), 121);
    EXPECT_EQ(kv::db::highInt(&s.back()), 112);
    // Written back into a composite.
    const int32_t id = composite(parse("( 148 i:21:0 0 0 0 ( 2 1 1 1 ) ) ( 49 ( 4 0 0 0 1 1 0 ) ) " + figureRef("i:1:12")));
    ASSERT_EQ(a7arzr(0, id), 0);
    EXPECT_EQ(streamOf(id), s);
    // A stream that cannot be walked is left as stored.
    const Words bad = parse("( 148 i:21:0 0 0 0 ( 2 1 1 1 ) ) ( 180 1 )");
    const int32_t stuck = composite(bad);
    EXPECT_EQ(a7arzr(0, stuck), 1);
    EXPECT_EQ(streamOf(stuck), bad);
}

TEST_F(Translation, ImportTranslatesPairsAndMemoReferencesCount)
{
    Words s = parse("( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1"
                    " 10 2.5 i:0:-1 i:5:1 )");
    ASSERT_EQ(translate(1, s), 0);
    EXPECT_EQ(kv::db::lowInt(&s.back()), 1005);
    EXPECT_EQ(kv::db::highInt(&s.back()), 8);
    // In mode 1 a memo's reference is not translated but counts as a change.
    Words memo = dbtest::sample(51);
    const Words before = memo;
    EXPECT_EQ(translate(1, memo), 0);
    EXPECT_EQ(memo, before);
    // Mode 0 translates memo references and texture ids.
    Words texture = parse("( 82 i:4:0 ) ( 2 1 1 1 )");
    EXPECT_EQ(translate(0, texture), 0);
    EXPECT_EQ(kv::db::lowInt(&texture[1]), 104);
}

TEST_F(Translation, StructuredRecordsAreTranslatedInPlace)
{
    a7SetSkipCheck(0);
    const int32_t ref = write(parse(figureRef("i:2:11 i:13:0")));
    ASSERT_EQ(a7arzr(0, ref), 0);
    EXPECT_EQ(refs(3, ref, 4).ints, (std::vector<int32_t>{111, 113}));
    const int32_t boxed = write(parse("( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1"
                                      " 10 2.5 i:0:-1 i:12:1 )"));
    ASSERT_EQ(a7arzr(0, boxed), 0);
    EXPECT_EQ(refs(1, boxed, 4).ints, (std::vector<int32_t>{112, 1}));
    EXPECT_EQ(a7arzr(0, write(dbtest::sample(4))), 1);
    EXPECT_EQ(a7arzr(0, 0), 1);
}

}  // namespace kvdb_figurerefs_test
