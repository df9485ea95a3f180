// arDetachRefs after a figure was replaced: the element's links to parts,
// attribute-text owners and referenced figures all go, on both sides and
// past a batch of 100, what its figures refer to now is linked again, and
// its attribute record and attachments stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/command.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "kvtest/layerfixture.h"
#include "layers/services.h"

namespace detachrefs_test {

constexpr int32_t kPartChild = 21, kPartParent = 20, kTextOwnerChild = 37, kTextOwner = 36;
constexpr int32_t kFigureRefChild = 43, kFigureRefParent = 42, kFigure = 5, kAttrs = 6;
constexpr int32_t kAttached = 8, kAttachedTo = 7;

class DetachRefs : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        // The link check walks the figures by the shipped element tables.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The relations are found by name, as the program's start sorts them.
        b4DbInit();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
    }
    void TearDown() override
    {
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        kv::db::clearKindTables();
        LayerDrawing::TearDown();
    }
    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        std::vector<int32_t> out;
        int32_t batch[100], n = 0, cursor = 0;
        do {
            m_a4sf(record, relation, batch, 100, &n, &cursor);
            out.insert(out.end(), batch, batch + std::clamp(n, 0, 100));
        } while (cursor != 0 && n > 0);
        std::sort(out.begin(), out.end());
        return out;
    }
    static int32_t plainRecord()
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4ck(&r), 0);
        return r;
    }
};

TEST_F(DetachRefs, EveryOldLinkGoesOnBothSidesAndTheFiguresReferencesComeBack)
{
    const int32_t element = fileSegment();
    // What the new figure refers to: a boxed text naming another segment's
    // attribute record, so the text-owner link to that segment comes back.
    const int32_t owner = fileSegment();
    int32_t record = 0, mine = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(owner, &record), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(element, &mine), 0);
    std::vector<double> text = kvtest::ElementText::parse(
        "( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 10 2.5 i:0:-1 i:" +
        std::to_string(record) + ":40001 )");
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, text.data(), int32_t(text.size()), &position), 0);
    m_a4l(element, kFigure, figure, 0);

    const int32_t part = plainRecord(), target = plainRecord(), memo = plainRecord();
    m_a4l(element, kPartChild, part, kPartParent);
    m_a4l(element, kFigureRefChild, target, kFigureRefParent);
    m_a4l(element, kAttached, memo, kAttachedTo);
    // More text owners than one batch of the search holds.
    std::vector<int32_t> owners;
    for (int i = 0; i < 150; ++i) {
        owners.push_back(plainRecord());
        m_a4l(element, kTextOwnerChild, owners.back(), kTextOwner);
    }

    azerr = 0;
    ASSERT_EQ(arDetachRefs(element), 0);
    EXPECT_TRUE(related(element, kPartChild).empty());
    EXPECT_TRUE(related(part, kPartParent).empty());
    EXPECT_TRUE(related(element, kFigureRefChild).empty());
    EXPECT_TRUE(related(target, kFigureRefParent).empty());
    EXPECT_EQ(related(element, kTextOwnerChild), std::vector<int32_t>{owner});
    EXPECT_EQ(related(owner, kTextOwner), std::vector<int32_t>{element});
    for (const int32_t o : owners) ASSERT_TRUE(related(o, kTextOwner).empty()) << o;
    // Not references: the attachment, the attribute record and the figures.
    EXPECT_EQ(related(element, kAttached), std::vector<int32_t>{memo});
    EXPECT_EQ(related(element, kAttrs), std::vector<int32_t>{mine});
    EXPECT_EQ(related(element, kFigure).size(), 2u);
}

TEST_F(DetachRefs, AFigureStandsForItsElementAndNothingPositiveIsRefused)
{
    const int32_t element = fileSegment();
    const int32_t part = plainRecord();
    m_a4l(element, kPartChild, part, kPartParent);
    const std::vector<int32_t> figures = related(element, kFigure);
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_EQ(arDetachRefs(figures[0]), 0);
    EXPECT_TRUE(related(element, kPartChild).empty());
    EXPECT_TRUE(related(part, kPartParent).empty());

    for (const int32_t bad : {0, -element}) {
        azerr = 0;
        EXPECT_EQ(arDetachRefs(bad), 1) << bad;
        EXPECT_EQ(azerr, 1);
    }
}

}  // namespace detachrefs_test
