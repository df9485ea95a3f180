// The relation table's record labels, child rows, related records and the
// opening and closing of rows, on a small drawing of its own.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "db/relations.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "menus/reltable.h"
#include "menus/services.h"
#include "window_fixture.h"

namespace kvmenus_reltree_test {

std::string text(const char* label, int32_t length) { return std::string(label, static_cast<size_t>(length)); }

// Attribute items 501 (an integer 3) and 502 (a single 2.5), named A1 and
// A2, held by one record.
int32_t gHolder = 0;
int32_t attributeValue(int32_t record, int32_t item, int32_t* type, uint8_t* bytes, int32_t, int32_t* length)
{
    if (record != gHolder) return 1;
    if (item == 501) {
        const int32_t v = 3;
        *type = 1;
        std::memcpy(bytes, &v, 4);
    } else if (item == 502) {
        const float v = 2.5F;
        *type = 2;
        std::memcpy(bytes, &v, 4);
    } else {
        return 1;
    }
    *length = 4;
    return 0;
}

int32_t attributeName(int32_t item, char* buffer, int32_t, int32_t* length)
{
    const std::string name = "A" + std::to_string(item - 500);
    std::memcpy(buffer, name.data(), name.size());
    *length = static_cast<int32_t>(name.size());
    return 0;
}

class RelationRows : public kvmenus_test::WindowedMenus {
protected:
    kvtest::ScratchDatabases::Db drawing;
    int32_t window = 0;

    void SetUp() override
    {
        WindowedMenus::SetUp();
        drawing = dbs.open("drawing");
        ASSERT_EQ(ayNewTable(&window), 0);
    }
    void TearDown() override
    {
        bnSetMenusServices(nullptr);
        kv::lateTable<AttributesApi>().install(nullptr);
        WindowedMenus::TearDown();
    }
    static int32_t entity(const char* name = nullptr)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4ck(&id), 0);
        if (name) m_a5pnam(id, name, static_cast<int32_t>(std::strlen(name)));
        return id;
    }
    static int32_t figure(int32_t cls, int32_t sub = 0, const std::vector<int32_t>& words = {})
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, cls);
        m_a4pci2(id, sub);
        if (!words.empty()) m_a4pdn(id, 1, static_cast<int32_t>(words.size()), words.data());
        return id;
    }
    static int32_t list(const std::vector<int32_t>& words)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cek(&id), 0);
        if (!words.empty()) m_a4pdn(id, 1, static_cast<int32_t>(words.size()), words.data());
        return id;
    }
    static std::string label(int32_t record)
    {
        char buffer[kAyLabel];
        int32_t length = -1;
        ayRecordLabel(record, buffer, &length);
        return text(buffer, length);
    }
    struct Child {
        std::string label;
        int32_t id;
        bool operator==(const Child&) const = default;
    };
    static std::vector<Child> children(int32_t record, int32_t* status = nullptr, int32_t capacity = 20)
    {
        std::vector<char> labels(static_cast<size_t>(capacity) * kAyLabel);
        std::vector<int32_t> ids(static_cast<size_t>(capacity));
        int32_t relations = -5, count = 0;
        const int32_t s = ayChildRows(record, &relations, labels.data(), ids.data(), capacity, &count);
        if (status) *status = s;
        std::vector<Child> out;
        for (int32_t k = 0; k < count; ++k) {
            std::string l(labels.data() + static_cast<size_t>(k) * kAyLabel, kAyLabel);
            l.erase(l.find_last_not_of(' ') + 1);
            out.push_back({l, ids[static_cast<size_t>(k)]});
        }
        return out;
    }
    static std::vector<int32_t> levels()
    {
        std::vector<int32_t> out;
        for (int32_t r = 1; r <= ayRowCount(); ++r) {
            int32_t id = 0, level = 0, state = 0;
            ayRow(r, &id, &level, &state);
            out.push_back(level);
        }
        return out;
    }
    static int32_t stateOf(int32_t row)
    {
        int32_t id = 0, level = 0, state = -1;
        ayRow(row, &id, &level, &state);
        return state;
    }
    static void root(int32_t record)
    {
        ASSERT_EQ(ayAppendRow(record, 1, 0, "", 0, 0), 0);
        ayExpandRow(1);
    }
};

TEST_F(RelationRows, RecordLabels)
{
    const int32_t named = entity("WALL");
    EXPECT_EQ(label(named), "WALL(" + std::to_string(named) + ")");
    const int32_t keyed = figure(2);
    EXPECT_EQ(label(keyed), "キーDPR(" + std::to_string(keyed) + ")");
    const int32_t plain = entity();
    EXPECT_EQ(label(plain), "  KER(" + std::to_string(plain) + ")");

    // Named-slot mode: the attribute values of the record relation 6 reaches.
    AttributesApi s{};
    s.attributeItemValue = attributeValue;
    s.attributeName = attributeName;
    kv::lateTable<AttributesApi>().install(&s);
    const int32_t holder = figure(3, 0, {501, 0, 502, 0, 503, 0});
    gHolder = holder;
    m_a4l(plain, 6, holder, 0);
    ayNamedSlotMode = 1;
    EXPECT_EQ(label(plain), "  KER(" + std::to_string(plain) + ") : 3,2.500000");  // 503 unreadable: the walk stops
    // Its rows: the owner, then one per attribute item with a negative id.
    const std::vector<Child> attributes = children(holder);
    ASSERT_EQ(attributes.size(), 4U);
    EXPECT_EQ(attributes[0], (Child{"ＯＷＮＥＲ", 0}));
    EXPECT_EQ(attributes[1], (Child{"A1 : 3", -501}));
    EXPECT_EQ(attributes[2], (Child{"A2 : 2.500000", -502}));

    // A long name is cut so the id still fits the 256 bytes.
    ayNamedSlotMode = 0;
    const std::string longName(300, 'N');
    const int32_t big = entity(longName.c_str());
    const std::string l = label(big);
    EXPECT_EQ(l.size(), 256U);
    EXPECT_EQ(l.substr(l.size() - 2 - std::to_string(big).size()), "(" + std::to_string(big) + ")");

    // Without a current table nothing is written.
    aySetCurrentTable(0);
    char buffer[kAyLabel];
    int32_t length = 7;
    ayRecordLabel(named, buffer, &length);
    EXPECT_EQ(length, 0);
}

TEST_F(RelationRows, ChildRowsByRecordType)
{
    EXPECT_EQ(children(list({0, 7, 0, 9})), (std::vector<Child>{{"変位2", 2}, {"変位4", 4}}));
    EXPECT_EQ(children(figure(2, 3, {2, 17, 5, 1, 2, 18, 6, 0, 3, 19, 7, 1, 2, 20, 8, 1})),
              (std::vector<Child>{{"(id=17/key=5)", 4}}));
    EXPECT_EQ(children(figure(1, 4, {0})), (std::vector<Child>{{"下位構造　", 1}}));
    EXPECT_TRUE(children(figure(1, 4)).empty());

    // A type-2 record outside named-slot mode: one row per used relation of kind 1-3.
    const int32_t a = entity(), b = figure(1, 4), c = figure(2);
    m_a4l(a, 5, b, 0);
    m_a4l(a, 7, c, 0);
    char name5[12], name7[12];
    b4RelName(5, name5, 12);
    b4RelName(7, name7, 12);
    auto trim = [](const char* n) { return std::string(n, strnlen(n, 12)); };
    EXPECT_EQ(children(a), (std::vector<Child>{{trim(name5), 5}, {trim(name7), 7}}));
    int32_t status = 0;
    EXPECT_EQ(children(a, &status, 1).size(), 1U);
    EXPECT_EQ(status, 1);  // more rows than room: grow and ask again

    // Related records by the relation's kind; a forward pointer cannot be listed.
    int32_t ids[4] = {}, count = 0;
    EXPECT_EQ(ayRelatedRecords(a, 5, ids, 4, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], b);
    EXPECT_EQ(ayRelatedRecords(a, 2, ids, 4, &count), 2);
    int32_t relations = 0;
    EXPECT_EQ(ayHasChildren(a, &relations), 2);
    EXPECT_EQ(ayHasChildren(figure(2), &relations), 0);
}

TEST_F(RelationRows, OpeningAndClosingRows)
{
    // A -5-> B (a list record) -2-> D (a figure); A -7-> C.
    const int32_t a = entity("A"), b = list({}), c = figure(2), d = figure(1, 4);
    m_a4l(a, 5, b, 0);
    m_a4l(a, 7, c, 0);
    m_a4l(b, 2, d, 0);
    ASSERT_EQ(ayResize(0, 0, 495, 415), 0);
    root(a);
    // Everything under the root starts collapsed.
    EXPECT_EQ(levels(), (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(stateOf(2), 2);
    EXPECT_EQ(stateOf(3), 2);
    ayExpandRow(2);  // relation 5 of A reaches B
    EXPECT_EQ(levels(), (std::vector<int32_t>{1, 2, 3, 2}));
    EXPECT_EQ(stateOf(3), 2);  // B has a relation of its own
    const std::vector<Child> ofB = children(b);
    ASSERT_FALSE(ofB.empty());
    EXPECT_EQ(ofB.back(), (Child{"変位2", 2}));
    ayExpandRow(3);
    const auto under = static_cast<int32_t>(ofB.size());
    ayExpandRow(3 + under);  // B's relation 2 reaches D
    const int32_t dRow = 4 + under;
    std::vector<int32_t> expected{1, 2, 3};
    expected.insert(expected.end(), static_cast<size_t>(under), 4);
    expected.insert(expected.end(), {5, 2});
    EXPECT_EQ(levels(), expected);
    EXPECT_EQ(stateOf(dRow), 2);  // D's owner row
    int32_t top = 0, left = 0, rows = 0, columns = 0, widest = 0;
    ayPage(&top, &left, &rows, &columns, &widest);
    const std::string dLabel = label(d);
    EXPECT_GE(widest, 5 + static_cast<int32_t>(dLabel.size() + 3) / 4);  // D's row at level 5
    const int32_t before = widest;
    // Closing B's relation row removes everything under it at once.
    ayExpandRow(2);
    EXPECT_EQ(levels(), (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(stateOf(2), 2);
    ayPage(&top, &left, &rows, &columns, &widest);
    EXPECT_LT(widest, before);
    // A click on row 1 builds the table again from the root.
    ayExpandRow(2);
    ayExpandRow(1);
    EXPECT_EQ(ayRowCount(), 3);
    ayExpandRow(9);  // beyond the rows: nothing
    EXPECT_EQ(ayRowCount(), 3);
}

TEST_F(RelationRows, OpeningGrowsTheStoreAsNeeded)
{
    // 2,500 child rows do not fit the first 1,000: the store grows twice.
    const std::vector<int32_t> words(2500, 1);
    const int32_t many = list(words);
    root(many);
    EXPECT_EQ(ayRowCount(), 2501);
    int32_t id = 0, level = 0, state = 0;
    ASSERT_EQ(ayRow(2501, &id, &level, &state), 0);
    EXPECT_EQ(id, 2500);
    EXPECT_EQ(level, 2);
}

}  // namespace kvmenus_reltree_test
#endif
