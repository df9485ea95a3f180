// A boxed text filed in a cell through the layers, with the edit commands'
// start bound as klv binds it: the text's element takes the link to the
// owner of the attribute record it shows, so the record's users are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "db/kindtables.h"
#include "db/figurewrite.h"
#include "edit/start.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "kvtest/layerfixture.h"
#include "layers/attrusers.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

constexpr int32_t kTextOwnerChild = 37, kTextOwner = 36;

class FiledLinks : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        // The link check walks the figures by the shipped element tables.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The figure reader fetches the text's display text.
        attributes_.ARGIDAT = [](int32_t, int32_t, int32_t, void* buffer, int32_t bytes, int32_t* length) {
            if (bytes < 4) return int32_t{1};
            std::memcpy(buffer, "1200", 4);
            *length = 4;
            return int32_t{0};
        };
        kv::lateTable<AttributesApi>().install(&attributes_);
        kv::edit::start();
    }
    void TearDown() override
    {
        kv::lateTable<AttributesApi>().install(nullptr);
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
        return out;
    }
    static std::vector<double> boxedText(int32_t record)
    {
        return kvtest::ElementText::parse(
            "( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 10 2.5 i:0:-1 i:" +
            std::to_string(record) + ":40001 )");
    }
    // A boxed text naming item 40001 of the record, filed in the cell.
    static int32_t fileText(int32_t cell, int32_t record)
    {
        std::vector<double> text = boxedText(record);
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, text.data(), int32_t(text.size()), &entry), 0);
        return entry;
    }
    AttributesApi attributes_{};
};

TEST_F(FiledLinks, ABoxedTextsElementLinksTheOwnerAndIsFoundAsItsUser)
{
    const int32_t owner = fileSegment();
    int32_t record = 0;
    ASSERT_EQ(attributeRecord(owner, &record), 0);
    int32_t cell = 0;
    const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 3), b0GetGroupId(3, 2), &cell);
    ASSERT_TRUE(r == 0 || r == 10) << r;
    const int32_t text = fileText(cell, record);
    ASSERT_GT(text, 0);

    EXPECT_EQ(related(text, kTextOwnerChild), std::vector<int32_t>{owner});
    EXPECT_EQ(related(owner, kTextOwner), std::vector<int32_t>{text});
    // The cell holds no figure: a link there stands for no user.
    EXPECT_TRUE(related(cell, kTextOwnerChild).empty());

    int32_t list[4] = {}, count = 0, cursor = 0;
    azerr = 0;
    EXPECT_EQ(b0FindAttrUsers(record, 0, 0, list, 4, &count, &cursor), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], text);
    EXPECT_EQ(cursor, 0);
    // A second text in the same cell is a user of its own.
    const int32_t second = fileText(cell, record);
    EXPECT_EQ(b0FindAttrUsers(record, 40001, 1, list, 4, &count, &cursor), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(list, list + 2), (std::vector<int32_t>{text, second}));
}

TEST_F(FiledLinks, ATextInAPartsSetIsFoundAsItsValuesUser)
{
    const int32_t owner = fileSegment();
    int32_t record = 0;
    ASSERT_EQ(attributeRecord(owner, &record), 0);
    // A member of a layer's own set, as a part's figures are kept (the SXF
    // import files its parts so): in no layer-group cell.
    int32_t member = 0, figure = 0, position = 0;
    ASSERT_EQ(m_a4ci(m_a4sf1(b0GetLayerId(3, 3), 7), &member), 0);
    ASSERT_EQ(b0EntryCell(member), 0);
    std::vector<double> text = boxedText(record);
    ASSERT_EQ(a7WriteFigure(&figure, text.data(), int32_t(text.size()), &position), 0);
    ASSERT_EQ(b0FileInCell(member, figure), 0);

    EXPECT_EQ(m_a4sf1(member, 5), figure);
    EXPECT_EQ(related(member, kTextOwnerChild), std::vector<int32_t>{owner});
    int32_t list[4] = {}, count = 0, cursor = 0;
    azerr = 0;
    EXPECT_EQ(b0FindAttrUsers(record, 0, 0, list, 4, &count, &cursor), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], member);
}

}  // namespace
