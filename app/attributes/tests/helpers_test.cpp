// The record helpers: one entry taken out of a record (never one a memo
// shows), a sub-item taken out of a structure and every value of it, the
// records holding an item in slices, the walk over the definitions and the
// attribute records inherited from part definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/memos.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/latebound.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "layers/services.h"
#include "parts/api.h"

namespace helpers_test {

// Checks the operations that remove, list and classify attribute values, each against records
// built in a fresh drawing. A test first registers its items with define(), then record() puts
// values on a new element and valuesOf() reads them back after the operation under test. The walks
// over records and definitions are driven by a cursor that the caller hands back on each call. One
// test replaces an entry of the parts table to control which parts lie inside others, and TearDown
// withdraws that table.
class Helpers : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
    }
    void TearDown() override
    {
        // The parts table installed by a test is a local of the test body, which has ended by now,
        // so it is withdrawn before anything else is taken down.
        kv::lateTable<PartsApi>().install(nullptr);
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    static int32_t element() { return fileSegment(); }
    static int32_t record(int32_t item, const std::vector<std::string>& values)
    {
        int32_t r = 0;
        // The element is new on each call, so two calls give two separate records even for the
        // same item.
        EXPECT_EQ(arGetOrMakeAttrRecord(element(), &r), 0);
        for (const std::string& v : values) EXPECT_EQ(arpvlp(r, 1, item, 0, v.data(), int32_t(v.size())), 0);
        return r;
    }
    static std::vector<std::string> valuesOf(int32_t r, int32_t item)
    {
        std::vector<std::string> out;
        // Occurrences count from 1 and the walk ends at the first one reported at position 0. With
        // a1 and a2 stored, k = 1 and k = 2 are read and k = 3 stops the loop.
        for (int32_t k = 1;; ++k) {
            int32_t position = 0, length = 0;
            arFindValue(r, item, k, &position, &length);
            if (position == 0) break;
            // The length just found sizes the buffer, so a value is fetched whole whatever its
            // size; the result is then cut to the bytes actually delivered.
            std::string v(size_t(length), '\0');
            int32_t got = 0;
            arGetAttrValue(r, item, k, v.data(), length, &got);
            out.push_back(v.substr(0, size_t(got)));
        }
        return out;
    }
    static int32_t define(const std::string& name, int32_t type)
    {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), int32_t(name.size()), type, &id), 0) << name;
        return id;
    }
};

TEST_F(Helpers, AnEntryIsTakenOutByOccurrenceTheLastForZeroAndAMemoKeepsItsOwn)
{
    const int32_t item = define("備考", 4), other = define("番号", 4);
    const int32_t r = record(item, {"a1", "a2", "a3"});
    ASSERT_EQ(arpvlp(r, 1, other, 0, "x", 1), 0);
    struct Case {
        int32_t occurrence;
        std::vector<std::string> left;
    } cases[] = {{0, {"a1", "a2"}}, {5, {"a1", "a2"}}, {1, {"a2"}}, {1, {}}, {0, {}}};
    // The cases share one record, so each starts from what the previous one left: 0 takes a3, 5
    // matches nothing, 1 takes a1, 1 again takes a2 which has moved up, and 0 on the emptied item
    // still returns 0. Reordering the cases changes the expected lists.
    for (const Case& c : cases) {
        EXPECT_EQ(arEntryDelete(r, 1, item, c.occurrence), 0) << c.occurrence;
        EXPECT_EQ(valuesOf(r, item), c.left) << c.occurrence;
        EXPECT_EQ(valuesOf(r, other), std::vector<std::string>{"x"});
    }
    // The text a memo box shows stays.
    const double anchor[3] = {0, 0, 0};
    int32_t memo = 0;
    ASSERT_EQ(arMemoPlace(3, 48004, "memo", 4, 10, 4, anchor, &memo), 0);
    const int32_t shown = arAttrRecordOf(memo);
    // Occurrence 0 would take the last value, here the only one; 99 reports the refusal, and the
    // text must still be there afterwards.
    EXPECT_EQ(arEntryDelete(shown, 1, 48004, 0), 99);
    EXPECT_EQ(valuesOf(shown, 48004), std::vector<std::string>{"memo"});
}

TEST_F(Helpers, AValuePutIntoAListEndingInAStrayWordReadsBack)
{
    // A damaged list: one whole entry, then a word no entry fits.
    const int32_t item = define("備考", 4);
    const int32_t r = record(item, {"a1"});
    // One word more than the record holds: the old content is read into all but the last place,
    // which then takes the stray word.
    std::vector<int32_t> w(size_t(m_a4gdsz(r)) + 1, 0);
    int32_t got = 0;
    m_a4gdn(r, 1, int32_t(w.size()) - 1, w.data(), &got);
    w.back() = 0x5a5a5a5a;
    // The record is enlarged before the write so that the added word has room in it.
    m_a4pdsz(r, int32_t(w.size()));
    m_a4pdn(r, 1, int32_t(w.size()), w.data());
    // The new value must go where a reader still reaches it. Put behind the stray word, it would
    // be lost to a walk that stops at the first entry that does not fit.
    ASSERT_EQ(arpvlp(r, 1, item, 0, "b2", 2), 0);
    EXPECT_EQ(valuesOf(r, item), (std::vector<std::string>{"a1", "b2"}));
}

TEST_F(Helpers, ASubItemTakenOutOfAStructureShortensEveryValue)
{
    const int32_t item = define("寸法", 21);
    int32_t number = 0;
    ASSERT_EQ(arstpv(item, "幅", 2, 1, 4, &number), 0);
    ASSERT_EQ(arstpv(item, "奥行", 4, 3, 8, &number), 0);
    ASSERT_EQ(arstpv(item, "高さ", 4, 1, 4, &number), 0);
    // Each letter run is one sub-item: 4, 8 and 4 bytes, 16 in all. Taking out the second must
    // drop bytes 5 to 12 and leave 8, in both values of the first record and in the second record.
    const std::string v1 = "AAAAbbbbbbbbCCCC", v2 = "DDDDeeeeeeeeFFFF", v3 = "GGGGhhhhhhhhIIII";
    const int32_t a = record(item, {v1, v2}), b = record(item, {v3});
    EXPECT_EQ(arStructSubDelete(item, 2), 0);
    EXPECT_EQ(valuesOf(a, item), (std::vector<std::string>{"AAAACCCC", "DDDDFFFF"}));
    EXPECT_EQ(valuesOf(b, item), std::vector<std::string>{"GGGGIIII"});
    int32_t count = 0, bytes = 0;
    ASSERT_EQ(arStructInfo(item, &count, &bytes), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(bytes, 8);
    // The third is the second now.
    char name[32];
    int32_t length = 0, type = 0, size = 0;
    ASSERT_EQ(arSubItemGet(item, 2, name, 32, &length, &type, &size), 0);
    EXPECT_EQ(std::string(name, size_t(length)), "高さ");
    EXPECT_EQ(size, 4);
    // A sub-item not there changes nothing; no structure, no definition.
    EXPECT_EQ(arStructSubDelete(item, 7), 0);
    EXPECT_EQ(valuesOf(b, item), std::vector<std::string>{"GGGGIIII"});
    // The results tell the two refusals apart: 3 for an item that is defined but is no structure,
    // 2 for an id without a definition.
    EXPECT_EQ(arStructSubDelete(define("名", 4), 1), 3);
    EXPECT_EQ(arStructSubDelete(47000, 1), 2);
}

TEST_F(Helpers, TheRecordsOfAnItemComeInSlicesAndTheDefinitionsOnceEach)
{
    const int32_t item = define("部屋", 4), other = define("階", 1);
    const std::vector<int32_t> holding = {record(item, {"1"}), record(item, {"2"}), record(item, {"3"})};
    // A record holding only another item, which the slices must leave out.
    record(other, {"xxxx"});
    std::vector<int32_t> got;
    int32_t resume = 0, calls = 0;
    do {
        int32_t one[1] = {}, n = 0;
        // Room for a single id forces the walk to be resumed. The cursor starts at 0 and comes
        // back as 0 when nothing is left, hence the test at the end of the loop.
        ASSERT_EQ(arqidl(item, one, 1, &n, &resume), 0);
        ASSERT_LE(n, 1);
        got.insert(got.end(), one, one + n);
        // Fails the test instead of looping for ever if the cursor does not return to 0.
        ASSERT_LT(++calls, 10);
    } while (resume != 0);
    // Both lists are sorted because the order in which records are delivered is not part of what
    // is checked.
    std::sort(got.begin(), got.end());
    std::vector<int32_t> expected = holding;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // Every user definition once, id 0 at the end.
    std::vector<std::string> names;
    int32_t cursor = 0;
    for (int32_t k = 0; k < 10; ++k) {
        char name[64];
        // Starting from -1 keeps an id the call did not set from being taken for the 0 that ends
        // the walk.
        int32_t id = -1, length = 0, type = 0;
        ASSERT_EQ(artgsv(&id, name, 64, &length, &type, &cursor), 0);
        if (id == 0) break;
        names.push_back(std::string(name, size_t(length)) + ":" + std::to_string(type));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"階:1", "部屋:4"}));
}

// The parts inside a definition, as the replaced abgetk reports them; at namespace scope because
// that lambda captures nothing.
std::vector<int32_t> gInside;

TEST_F(Helpers, RecordsInheritedFromPartDefinitionsAndThePartsInThem)
{
    const int32_t item = define("型番", 4);
    const int32_t placed = element(), part = element(), inner = element();
    int32_t own = 0, fromPart = 0, fromInner = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(placed, &own), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(part, &fromPart), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(inner, &fromInner), 0);
    ASSERT_EQ(arpvlp(fromPart, 1, item, 0, "P", 1), 0);
    // This link makes part the definition of placed; without it placed would inherit nothing.
    m_a4l(placed, 21, part, 20);
    gInside = {inner};
    PartsApi parts = kv::parts::api();
    // The table starts as a copy of the real one, so only this entry behaves differently.
    parts.abgetk = [](int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor) {
        *count = 0;
        *cursor = 0;
        // The inner part must not be reported as lying inside itself, or following the parts
        // inward would not come to an end.
        if (figure != 0 && !gInside.empty() && figure != gInside[0])
            for (const int32_t k : gInside)
                if (*count < capacity) keys[(*count)++] = k;
        return int32_t{0};
    };
    kv::lateTable<PartsApi>().install(&parts);
    int32_t records[4] = {}, count = 0;
    ASSERT_EQ(argbid(placed, records, 4, &count), 0);
    // The definition's record comes before that of the part inside it. The inner record is listed
    // although it holds no value, and the placed figure's own record is not inherited, so it is
    // absent.
    EXPECT_EQ(std::vector<int32_t>(records, records + count), (std::vector<int32_t>{fromPart, fromInner}));
    // A value no correct result gives, so the count of 1 below must have been written by the call.
    count = 9;
    // Two records for one place: the result 1 reports the shortage, and the count is what was
    // stored, not what exists.
    EXPECT_EQ(argbid(placed, records, 1, &count), 1);
    EXPECT_EQ(count, 1);
    // The inner element is linked to no definition, so its own record does not appear and the
    // count is 0.
    EXPECT_EQ(argbid(inner, records, 4, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(Helpers, AnEntryCanBeTextWhenItIsANumberATextAMeasureOrAnExistingSubItem)
{
    const int32_t structure = define("仕様", 21);
    int32_t number = 0;
    ASSERT_EQ(arstpv(structure, "a", 1, 1, 4, &number), 0);
    ASSERT_EQ(arstpv(structure, "b", 1, 4, 16, &number), 0);
    struct Case {
        const char* what;
        int32_t reference, usable;
    } cases[] = {
        {"MLONG", define("数", 1), 0},
        {"MTXT", define("文", 4), 0},
        {"MDATE", define("日", 8), 1},
        {"MAREA", define("面", 19), 0},
        {"type 22", define("表", 22), 1},
        {"sub-item 2", 2 * 65536 + structure, 0},
        {"sub-item 2 as a picker gives it", -(2 * 65536 + structure), 0},
        {"sub-item 3", 3 * 65536 + structure, 1},
        {"the structure itself", structure, 1},
        {"an unknown item", 47999, 1},
        {"no item", 0, 1},
    };
    // The result is 0 for a reference that can be text and 1 for one that cannot. A sub-item is
    // coded as its number times 65536 plus the structure's id, so number 2 adds 131072; the same
    // value negated is accepted too. Number 3 fails because the structure has two sub-items.
    for (const Case& c : cases) EXPECT_EQ(arRefUsable(c.reference), c.usable) << c.what;
    // The figure commands' entry counts non-zero as usable.
    EXPECT_EQ(kv::attributes::api().arItemTextable(cases[0].reference), 1);
    EXPECT_EQ(kv::attributes::api().arItemTextable(cases[2].reference), 0);
}

}  // namespace helpers_test
