// The parts directories kept sound outside the commands: orphans deleted at
// optimisation, the index links moved between data versions and back, door
// placements of old drawings completed, where a record lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "parts/maintain.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"

namespace maintain_test {

class Maintain : public partstest::PartContent {
protected:
    static int32_t classIn(int32_t slot, const char* name)
    {
        const int32_t was = abGetDbSlot();
        EXPECT_EQ(abSelectDbSlot(slot), 0);
        int32_t c = 0;
        EXPECT_EQ(abFindOrAddEntry(1, 1, name, -1, slot, &c), 0) << name;
        abSetDbSlot(was);
        return c;
    }
    // A part registered in the class, in the slot.
    static int32_t partIn(int32_t slot, const char* cls, const std::string& name)
    {
        classIn(slot, cls);
        abSetDbSlot(slot);
        int32_t p = 0;
        EXPECT_EQ(abRegisterName(name.data(), int32_t(name.size()), &p), 0) << name;
        abSetDbSlot(1);
        return p;
    }
    // A placement of the part: inside another part's content when given.
    static int32_t place(int32_t part, int32_t inside = 0)
    {
        int32_t instance = 0;
        EXPECT_EQ(m_a4ck(&instance), 0);
        m_a4pdsz(instance, 2);
        m_a4pd(instance, 1, 100);
        m_a4l(part, 20, instance, 21);
        if (inside != 0) {
            int32_t figure = 0;
            EXPECT_EQ(m_a4ck(&figure), 0);
            m_a4l(inside, 8, figure, 7);
            m_a4l(figure, 8, instance, 7);
        }
        return instance;
    }
    static bool alive(int32_t r) { return r > 0 && m_a4vc(r) != 0; }
    static int32_t directory(const char* key)
    {
        int32_t value[3] = {}, words = 0;
        m_a4gvlp(1, 0, reinterpret_cast<const int32_t*>(key), 2, value, 3, &words);
        return value[0];
    }
    // A record's prefix and data words, for a comparison bit for bit.
    static std::vector<int32_t> words(int32_t r)
    {
        std::vector<int32_t> w;
        for (int32_t k = 1; k <= m_a4gcsz(r); ++k) w.push_back(m_a4gc(r, k));
        w.push_back(-1);
        for (int32_t k = 1; k <= m_a4gdsz(r); ++k) w.push_back(m_a4gd(r, k));
        return w;
    }
};

// A part placed only inside another orphan goes with it; placed parts,
// texture classes and (without flag 8) hatching classes stay.
TEST_F(Maintain, OrphansGoWithThePartsOnlyTheyPlacedAndTheEmptyClassesTheFlagsAsk)
{
    const int32_t inner = partIn(1, "分類1", "P1in"), outer = partIn(1, "分類1", "P2out");
    place(inner, outer);
    const int32_t kept = partIn(1, "分類1", "P3kept");
    place(kept);
    const int32_t textures = classIn(3, "テクスチャー"), hatchings = classIn(3, "ハッチング");
    const int32_t emptyClass = classIn(1, "空");
    abSetDbSlot(2);
    const int32_t slot = abGetDbSlot();

    ASSERT_EQ(abcsdl(2), 0);
    EXPECT_FALSE(alive(inner));
    EXPECT_FALSE(alive(outer));
    EXPECT_TRUE(alive(kept));
    EXPECT_FALSE(alive(part_)) << "the fixture's part is placed nowhere";
    EXPECT_FALSE(alive(emptyClass));
    EXPECT_TRUE(alive(textures));
    EXPECT_TRUE(alive(hatchings)) << "hatching classes go only with flag 8";
    EXPECT_EQ(abGetDbSlot(), slot) << "the current slot is given back";
    int32_t id = -1;
    abSetDbSlot(1);
    classIn(1, "分類1");
    EXPECT_EQ(abFindName("P3kept", -1, &id), 0);
    EXPECT_EQ(id, kept);

    ASSERT_EQ(abcsdl(2 | 4 | 8), 0);
    EXPECT_TRUE(alive(textures)) << "a texture class stays even empty";
    EXPECT_FALSE(alive(hatchings));
    EXPECT_TRUE(alive(kept));
}

// Which directory a record's outermost container belongs to.
TEST_F(Maintain, TheDirectoryOfARecordIsFoundThroughItsOutermostContainer)
{
    const int32_t flat = partIn(4, "図面枠", "A3");
    const int32_t doors = partIn(2, "扉", "片開き");
    int32_t figure = 0, loose = 0;
    ASSERT_EQ(m_a4ck(&figure), 0);
    ASSERT_EQ(m_a4ck(&loose), 0);
    m_a4l(part_, 8, figure, 7);
    struct Case {
        int32_t record, status, directory, kind;
    };
    const Case cases[] = {{part_, 0, 3, 0}, {figure, 0, 3, 0}, {flat, 0, 2, 0},
                          {doors, 0, 3, 2}, {loose, 1, 0, 0},  {0, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        int32_t dir = -1, kind = -1;
        EXPECT_EQ(abPartDirectoryOf(c.record, &dir, &kind), c.status);
        EXPECT_EQ(dir, c.directory);
        EXPECT_EQ(kind, c.kind);
    }
}

// Down to the old place and up again: every record as it was, bit for bit.
TEST_F(Maintain, TheIndexLinksMoveDownAndUpAgainBitForBit)
{
    partIn(4, "図面枠", "A3");
    const int32_t dir = directory("BUHIN   "), flatDir = directory("BUHIN2D ");
    ASSERT_NE(dir, 0);
    ASSERT_NE(flatDir, 0);
    std::vector<int32_t> records = {dir, flatDir};
    for (const int32_t d : {dir, flatDir}) {
        std::vector<int32_t> classes(100);
        int32_t n = 0, cursor = 0;
        m_a4sf(d, 16, classes.data(), 100, &n, &cursor);
        records.insert(records.end(), classes.begin(), classes.begin() + n);
    }
    ASSERT_GE(records.size(), 4u);
    std::vector<std::vector<int32_t>> before;
    std::vector<int32_t> controls;
    for (const int32_t r : records) {
        before.push_back(words(r));
        controls.push_back(m_a4sf1(r, -8));
        ASSERT_NE(controls.back(), 0) << r;
    }
    abycb4Twin(0);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(m_a4sf1(records[i], 6), controls[i]) << records[i];
        EXPECT_EQ(m_a4gc(records[i], 8), 0) << records[i];
    }
    abycb4Twin(1);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(words(records[i]), before[i]) << records[i];
    // Up again changes nothing: the links are where version 20 keeps them.
    abycb4Twin(1);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(words(records[i]), before[i]) << records[i];
}

// Door placements of 36 words take the part's defaults from word 37; what
// the step cannot complete is reported and left.
TEST_F(Maintain, OldDoorPlacementsGainTheirPartsDefaultValues)
{
    const int32_t door = partIn(2, "扉", "片開き");
    std::vector<int32_t> defaults(14);
    for (int32_t i = 0; i < 14; ++i) defaults[size_t(i)] = 500 + i;
    // The header names 14 default words from word 9: at most 12 are taken.
    std::vector<int32_t> data = {0, 0, 0, 0, 9, 14, 0, 0};
    data.insert(data.end(), defaults.begin(), defaults.end());
    int32_t params = 0;
    ASSERT_EQ(m_a4cd(&params), 0);
    m_a4pdn(params, 1, int32_t(data.size()), data.data());
    m_a4l(door, 11, params, 0);
    EXPECT_EQ(abCheckBuhinVar(), 0) << "a sound door part and no placement";
    auto placement = [&](int32_t words, int32_t code) {
        int32_t element = 0, figure = 0;
        EXPECT_EQ(m_a4ck(&element), 0);
        EXPECT_EQ(m_a4cd(&figure), 0);
        m_a4pci1(figure, 1);
        m_a4pci2(figure, code);
        std::vector<int32_t> w(size_t(words), 7);
        m_a4pdn(figure, 1, words, w.data());
        m_a4pdsz(figure, words);
        m_a4l(element, 5, figure, 0);
        m_a4l(door, 20, element, 21);
        return figure;
    };
    const int32_t old = placement(36, 100), flat = placement(36, 10100), done = placement(40, 100);
    const int32_t shortOne = placement(20, 100), other = placement(36, 159);
    EXPECT_EQ(abCheckBuhinVar(), 1) << "the short and the foreign placements are reported";
    for (const int32_t f : {old, flat}) {
        ASSERT_EQ(m_a4gdsz(f), 48) << f;
        EXPECT_EQ(m_a4gd(f, 36), 7);
        EXPECT_EQ(m_a4gd(f, 37), 500);
        EXPECT_EQ(m_a4gd(f, 48), 511);
    }
    EXPECT_EQ(m_a4gdsz(done), 40);
    EXPECT_EQ(m_a4gdsz(shortOne), 20);
    EXPECT_EQ(m_a4gdsz(other), 36);
}

// A save under a new database id: the slots follow the drawing.
TEST_F(Maintain, TheSlotsTakeTheDrawingsNewIdOnSaving)
{
    const int32_t old = kv::parts::dirCache(1, 1)->database;
    ASSERT_NE(old, 0);
    abReplaceDbId(old, old + 77);
    EXPECT_EQ(kv::parts::dirCache(1, 1)->database, old + 77);
    EXPECT_EQ(kv::parts::currentDir(1)->database, old + 77);
    abReplaceDbId(old + 77, old);
    EXPECT_EQ(kv::parts::dirCache(1, 1)->database, old);
}

}  // namespace maintain_test
