// JW groups and layers made in scratch drawings: the names by naming mode
// and target, the fallbacks when a name or pair is taken, and the length
// rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jww/frame.h"
#include "jww/layers.h"
#include "jww/options.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"

namespace {

// A test sets the naming options, calls make() with group and layer numbers and names, and looks
// up the ids it gets back by the name expected. The import target, the sheet prefix, the options
// and the last message are shared state, so SetUp sets the target, prefix and message and TearDown
// resets the options. Tests use a new group number, or pass a group already made, to decide
// whether two layers meet in one group.
class JwwLayers : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        kv::jww::setMessageSink([](const char* t) { gMessage = t; });
        gMessage.clear();
        bjSetImportTarget(kBjJww, 3);
        // The underscore is part of the prefix here: it goes in front of the layer name as it
        // stands, as in ST1_3.
        std::strcpy(bjSheetPrefix(kBjJww), "ST1_");
    }
    void TearDown() override
    {
        kv::jww::setMessageSink(nullptr);
        bjwOptionsReset();
        kvtest::LayerDrawing::TearDown();
    }
    static void naming(int32_t mode, int32_t leftOut = 0)
    {
        // Mode 0 names by number and name, 1 by number and 2 by name. groupLeftOut drops the group
        // number from the names of sheet layers.
        bjwOptionValues()->layerNaming = mode;
        bjwOptionValues()->groupLeftOut = leftOut;
    }
    // The group goes in as well as out: 0 asks for a new group in the model, and the id of an
    // existing one puts the layer into it.
    struct Ids {
        int32_t group = 0, layer = 0, cell = 0;
    };
    static int32_t make(int32_t g, int32_t l, const std::string& groupName, const std::string& layerName, Ids& ids,
                        int32_t level = 0)
    {
        // Lengths are passed in bytes, so a Japanese character counts for more than one.
        return bjwLayer(g, l, "JWW1", 4, groupName.data(), int32_t(groupName.size()), level, 1000.0, layerName.data(),
                        int32_t(layerName.size()), &ids.group, &ids.layer, &ids.cell);
    }
    static std::string groupName(int32_t id)
    {
        int32_t n = 0;
        b0ggki(3, id, &n);
        // The name is found by trying the candidates and comparing ids. A test that expects
        // another group name must add it here, or it gets "?".
        for (const char* name : {"JWW1_0-1F", "JWW1_0", "JWW1_1F", "JWW1_3", "JWW1_A", "JWW1_2-A"}) {
            int32_t found = 0;
            b0ModelGroupByName(name, -1, &found);
            if (found == id) return name;
        }
        return "?";
    }
    static bool layerNamed(int32_t kind, const std::string& name, int32_t id)
    {
        int32_t found = 0;
        b0FindLayerByName(kind, name.data(), int32_t(name.size()), &found);
        // The test against 0 keeps a layer that was not made, with id 0, from matching a name that
        // was not found.
        return found != 0 && found == id;
    }
    static inline std::string gMessage;
};

TEST_F(JwwLayers, ModelGroupNames)
{
    // All three runs use group 0 and can share a drawing because each mode gives it a different
    // name.
    for (auto [mode, name] : {std::pair{0, "JWW1_0-1F"}, std::pair{1, "JWW1_0"}, std::pair{2, "JWW1_1F"}}) {
        naming(mode);
        Ids ids;
        ASSERT_EQ(make(0, 0, "1F", "", ids), 0) << mode;
        EXPECT_EQ(groupName(ids.group), name);
        EXPECT_NE(ids.layer, 0);
        EXPECT_NE(ids.cell, 0);
    }
}

TEST_F(JwwLayers, UnnamedGroupAndLevel)
{
    naming(2);
    Ids ids;
    // With no name to use, mode 2 puts a number behind the prefix, so the group is not left with
    // the bare prefix.
    ASSERT_EQ(make(3, 0, "", "", ids, 3), 0);
    EXPECT_EQ(groupName(ids.group), "JWW1_3");
}

TEST_F(JwwLayers, TwoGroupsOfOneName)
{
    naming(2);
    Ids a, b;
    ASSERT_EQ(make(1, 0, "A", "", a), 0);
    // JWW1_A is taken by group 1, so this group takes its number in and becomes JWW1_2-A. A third
    // request for group 2 finds that name gone too.
    ASSERT_EQ(make(2, 0, "A", "", b), 0);
    EXPECT_EQ(groupName(a.group), "JWW1_A");
    EXPECT_EQ(groupName(b.group), "JWW1_2-A");
    // Both names taken: the group cannot be made.
    Ids c;
    EXPECT_EQ(make(2, 0, "A", "", c), 1);
    EXPECT_EQ(gMessage, "グループ作成に失敗しました。");
}

TEST_F(JwwLayers, LayerNamesByMode)
{
    for (auto [mode, name] : {std::pair{0, "3_壁"}, std::pair{1, "3"}, std::pair{2, "壁"}}) {
        naming(mode);
        Ids ids;
        // The mode doubles as the group number, which gives each case a group of its own.
        ASSERT_EQ(make(mode, 3, "", "壁", ids), 0);
        EXPECT_TRUE(layerNamed(3, name, ids.layer)) << name;
    }
    naming(2);
    Ids st;
    // A name that starts with ST gets its number in front even when naming by name alone.
    ASSERT_EQ(make(5, 4, "", "STx", st), 0);
    EXPECT_TRUE(layerNamed(3, "4_STx", st.layer));
}

TEST_F(JwwLayers, SameNameInOneGroupFallsBackToNumberAndName)
{
    naming(2);
    Ids a, b;
    ASSERT_EQ(make(0, 2, "", "壁", a), 0);
    b.group = a.group;
    ASSERT_EQ(make(0, 5, "", "壁", b), 0);
    EXPECT_TRUE(layerNamed(3, "壁", a.layer));
    EXPECT_TRUE(layerNamed(3, "5_壁", b.layer));
    EXPECT_NE(a.cell, b.cell);
}

TEST_F(JwwLayers, LengthRule)
{
    naming(2);
    std::string kanji25;
    for (int32_t i = 0; i < 25; ++i) kanji25 += "壁";
    // A character takes two bytes here, so 36 bytes are 18 characters and 34 are 17. The cut
    // leaves room for the ending and never splits a character: 36 + 1 = 37 bytes with "_", and 34
    // + 4 = 38 with "_001" once the first form is taken. A name of 38 bytes is kept whole.
    const std::string k18 = kanji25.substr(0, 36), k17 = kanji25.substr(0, 34);
    Ids a;
    ASSERT_EQ(make(0, 1, "", kanji25, a), 0);
    EXPECT_TRUE(layerNamed(3, k18 + "_", a.layer));
    Ids b;
    b.group = a.group;
    ASSERT_EQ(make(0, 2, "", kanji25, b), 0);
    EXPECT_TRUE(layerNamed(3, k17 + "_001", b.layer));
    const std::string whole(38, 'a');
    Ids c;
    c.group = a.group;
    ASSERT_EQ(make(0, 3, "", whole, c), 0);
    EXPECT_TRUE(layerNamed(3, whole, c.layer));
}

TEST_F(JwwLayers, SheetLayerNames)
{
    const double values[2] = {0, 0};
    int32_t sheet = 0;
    ASSERT_EQ(b0NewGroup(1, 0, "S1", -1, values, &sheet), 0);
    bjSetImportTarget(kBjJww, 1);
    struct Case {
        int32_t mode, leftOut;
        // The layer number is written in hexadecimal, so layer 10 of group 2 becomes 2-A, or just
        // A with the group number left out.
        const char* name;
    } cases[] = {{0, 0, "ST1_2-A_通り芯"}, {0, 1, "ST1_A_通り芯"}};
    for (const Case& c : cases) {
        naming(c.mode, c.leftOut);
        Ids ids;
        ids.group = sheet;
        ASSERT_EQ(make(2, 10, "", "通り芯", ids), 0) << c.name;
        EXPECT_TRUE(layerNamed(1, c.name, ids.layer)) << c.name;
    }
    // Layer 3 of groups 0 and 1 with the group number left out: the second
    // pair takes its group number in.
    naming(1, 1);
    Ids a, b;
    a.group = b.group = sheet;
    ASSERT_EQ(make(0, 3, "", "", a), 0);
    ASSERT_EQ(make(1, 3, "", "", b), 0);
    EXPECT_TRUE(layerNamed(1, "ST1_3", a.layer));
    EXPECT_TRUE(layerNamed(1, "ST1_1-3", b.layer));
    // No current sheet: nothing to make, no message.
    Ids none;
    // Cleared first, so that an empty text afterwards speaks for this call alone.
    gMessage.clear();
    EXPECT_EQ(make(0, 0, "", "", none), 1);
    EXPECT_EQ(gMessage, "");
}

}  // namespace
