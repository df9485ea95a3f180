// The repair after a read: the new objects handed back, the layer names
// made in vain removed, information-id values re-pointed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "attributes/values.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "qvf/import.h"
#include "qvf_fixture.h"

namespace repair_test {

using qvftest::ExchangeDrawing;

// The tests skip the stream: cekput(list, key, value) fills the work lists as a read would, and
// then cekget or ceimnt runs the repair on them.
class Repair : public ExchangeDrawing {
protected:
    // A key record whose first data word is word.
    static int32_t object(int32_t word)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4ck(&id), 0);
        // With word 0 nothing is written, so the record stays without data, which is what the
        // first test needs for its empty object.
        if (word != 0) m_a4pd(id, 1, word);
        return id;
    }
    static int32_t layer(const char* name)
    {
        int32_t id = 0;
        b0FindLayerByName(3, name, -1, &id);
        return id;
    }
};

TEST_F(Repair, NewObjectsAreReturnedWithoutTheDroppedOrTheEmpty)
{
    ceRefreshFrameIds();
    const int32_t a = object(5), b = object(7), empty = object(0), reused = object(9);
    ASSERT_EQ(cekput(1, 10, a), 0);
    ASSERT_EQ(cekput(1, 11, -1), 0);  // dropped
    ASSERT_EQ(cekput(1, 12, b), 0);
    ASSERT_EQ(cekput(1, 13, empty), 0);
    // The record has data, yet its negative key keeps it out of the result, so of five entries
    // only a and b come back.
    ASSERT_EQ(cekput(1, -4, reused), 0);
    int32_t ids[4] = {}, n = -1;
    EXPECT_EQ(cekget(ids, 4, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[0], a);
    EXPECT_EQ(ids[1], b);

    // Two objects qualify but there is room for one, so the call returns 1 and sets azerr to 1.
    EXPECT_EQ(cekget(ids, 1, &n), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Repair, OnlyUnusedLayerNamesTheReadMadeAreRemoved)
{
    ceRefreshFrameIds();
    kv::qvf::importState().kind = 3;
    int32_t made = 0, used = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "QX", -1, &made), 0);
    ASSERT_EQ(b0NewLayer(3, 0, "QY", -1, &used), 0);
    int32_t number = 0;
    // The layer's number is looked up from its id because file takes the number; the entry filed
    // there is what saves QY from removal.
    ASSERT_EQ(b0glsi(3, used, &number), 0);
    file(number, 2, 1);
    const int32_t existing = layer("L3");  // cell without figures
    ASSERT_GT(existing, 0);
    // In list 3 a negative key marks a layer name the read made, and a positive one such as 77 a
    // layer that was there already.
    ASSERT_EQ(cekput(3, -1, made), 0);
    ASSERT_EQ(cekput(3, -2, used), 0);
    ASSERT_EQ(cekput(3, 77, existing), 0);  // named by the stream, not made
    int32_t ids[1] = {}, n = -1;
    EXPECT_EQ(cekget(ids, 1, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(layer("QX"), 0);
    EXPECT_EQ(layer("QY"), used);
    EXPECT_EQ(layer("L3"), existing);
    // L4 is in no list, so the repair must leave it alone.
    EXPECT_GT(layer("L4"), 0);
}

TEST_F(Repair, InformationIdValuesArePointedAtTheNewRecords)
{
    ceRefreshFrameIds();
    const int32_t record = object(0);
    constexpr int32_t item = 40001, other = 40002;
    // Occurrences: translated through list 2, absent from every list, zero,
    // present in lists 1 and 2 (list 1 wins).
    for (int32_t v : {12, 77, 0, 20}) ASSERT_EQ(arpvlp(record, 1, item, 0, &v, 4), 0);
    int32_t untouched = 12;
    ASSERT_EQ(arpvlp(record, 1, other, 0, &untouched, 4), 0);
    ASSERT_EQ(cekput(2, 12, 345), 0);
    ASSERT_EQ(cekput(2, 20, 600), 0);
    ASSERT_EQ(cekput(1, 20, 500), 0);
    // List 5 pairs a record with the item whose values need translating; other is not entered, so
    // its 12 stays although list 2 maps 12 to 345.
    ASSERT_EQ(cekput(5, record, item), 0);
    EXPECT_EQ(ceimnt(), 0);

    // In order: 12 becomes 345 through list 2, 77 is found nowhere and becomes 0, 0 stays 0, and
    // 20 takes 500 from list 1 rather than 600.
    const int32_t expected[] = {345, 0, 0, 500};
    for (int32_t k = 1; k <= 4; ++k) {
        int32_t position = 0, length = 0;
        ASSERT_EQ(arFindValue(record, item, k, &position, &length), 0);
        ASSERT_EQ(length, 4) << k;
        EXPECT_EQ(m_a4gd(record, position), expected[k - 1]) << k;
    }
    int32_t position = 0, length = 0;
    ASSERT_EQ(arFindValue(record, other, 1, &position, &length), 0);
    EXPECT_EQ(m_a4gd(record, position), 12);
}

TEST_F(Repair, EmptyListsRepairNothing)
{
    ceRefreshFrameIds();
    int32_t ids[1] = {}, n = -1;
    // A capacity of 0 is no error when there is nothing to return, and n is still set from -1 to
    // 0.
    EXPECT_EQ(cekget(ids, 0, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ceimnt(), 0);
}

}  // namespace repair_test
