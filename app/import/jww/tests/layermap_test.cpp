// The layer mapping of the MPX and PLY importers on scratch drawings: the
// target group, renamed layers, shared and new cells with their
// attributes, negated ids and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "jww/frame.h"
#include "jww/layermap.h"
#include "jww/mpxentities.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

// The mapping works on state outside its arguments: the import target, the name prefixes, the
// tables in use and the message sink. SetUp fills these on top of a scratch drawing, map() picks
// the target and runs the importer, and TearDown puts the target, tables and sink back. The tests
// then look up the layers, groups and cells by name and compare them with the ids returned.
class LayerMap : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        kv::jww::setMessageSink([](const char*) {});
        for (const int32_t importer : {kBjMpx, kBjPly}) bjSetImportTarget(importer, 3);
        std::strcpy(bjModelPrefix(kBjMpx), "MPX1");
        std::strcpy(bjSheetPrefix(kBjMpx), "ST1");
        std::strcpy(bjModelPrefix(kBjPly), "PLY1");
        std::strcpy(bjSheetPrefix(kBjPly), "ST1");
        tables_->penCount = 3;
        // Layer entries count pens, line types and widths from 1, the arrays from 0: pens[2] is
        // pen 3, lineTypes[1] line type 2 and widths[0] width 1.
        tables_->pens[2] = {0.25f, 10, 20, 30};
        tables_->lineTypeCount = 2;
        tables_->lineTypes[1] = {3, 4};
        tables_->widthCount = 1;
        tables_->widths[0] = {1, 0.5f};
        bjmUseTables(tables_.get());
    }
    void TearDown() override
    {
        // The tables belong to this fixture, so they are taken out of use before it goes away.
        bjmUseTables(nullptr);
        // map() changes the target and the setting outlives the test, so it goes back to the
        // model.
        for (const int32_t importer : {kBjMpx, kBjPly}) bjSetImportTarget(importer, 3);
        kv::jww::setMessageSink(nullptr);
        kvtest::LayerDrawing::TearDown();
    }
    static MpxLayerEntry entry(const std::string& name, int32_t pen = 0, int32_t lineType = 0, int32_t width = 0)
    {
        MpxLayerEntry e{};
        e.pen = pen, e.lineType = lineType, e.width = width;
        std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
        return e;
    }
    // The result of mapping the names into the model (kind 3) or the sheet.
    int32_t map(int32_t kind, std::vector<MpxLayerEntry>& entries)
    {
        bjSetImportTarget(kBjMpx, kind);
        // Layers for a sheet go into the current one, so a sheet must be current first. The model
        // target makes its own group.
        if (kind == 1) {
            EXPECT_EQ(b0SetCurrent(1, 1, 1), 0);
        }
        // No mapping is expected to give -99, so an id that was never written can be told from a
        // 0.
        ids_.assign(entries.size(), -99);
        return bjmMapLayers(entries.data(), int32_t(entries.size()), ids_.data());
    }
    static bool hasLayer(int32_t kind, const std::string& name)
    {
        int32_t id = 0;
        b0FindLayerByName(kind, name.data(), int32_t(name.size()), &id);
        return id != 0;
    }
    std::unique_ptr<MpxTables> tables_ = std::make_unique<MpxTables>();
    std::vector<int32_t> ids_;
};

TEST_F(LayerMap, NamesFollowTheTargetsPrefixRules)
{
    // In the model, a name starting with ST gets the model prefix while "A" stays bare. On a sheet
    // it is the other way round: "ST-A" stays and "A" gets ST1_. A second "A" on the sheet finds
    // ST1_A taken and is prefixed once more, which makes a second cell; in the model the two share
    // one.
    struct Case {
        int32_t kind;
        std::vector<std::string> names, layers;
        int32_t cells;  // distinct cells
    } cases[] = {
        {3, {"ST-A"}, {"MPX1_ST-A"}, 1},
        {1, {"ST-A"}, {"ST-A"}, 1},
        {1, {"A"}, {"ST1_A"}, 1},
        {3, {"A  ", "A"}, {"A"}, 1},  // trailing blanks are no part of the name
        {1, {"A", "A"}, {"ST1_A", "ST1_ST1_A"}, 2},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh drawing, since the group MPX1 and the layers of the case before
        // would change the names. The last SetUp is matched by the TearDown that the test
        // framework runs.
        TearDown();
        SetUp();
        std::vector<MpxLayerEntry> entries;
        for (const std::string& n : c.names) entries.push_back(entry(n));
        ASSERT_EQ(map(c.kind, entries), 0) << c.names[0];
        for (const std::string& l : c.layers) EXPECT_TRUE(hasLayer(c.kind, l)) << l;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_GT(ids_[i], 0);
            EXPECT_EQ(entries[i].cellId, ids_[i]);
        }
        EXPECT_EQ(ids_.size() == 2 && ids_[0] != ids_[1] ? 2 : 1, c.cells) << c.names[0];
    }
}

TEST_F(LayerMap, TheModelGroupIsNewAndCurrent)
{
    std::vector<MpxLayerEntry> entries = {entry("A"), entry("B")};
    // A mark other than 0 leaves the layer out: the mapping still succeeds, but the id is 0 and no
    // layer is made.
    entries[1].importMark = 1;
    ASSERT_EQ(map(3, entries), 0);
    int32_t group = 0, current = 0;
    b0ModelGroupByName("MPX1", 4, &group);
    b0GetCurGroupId(3, &current);
    EXPECT_EQ(current, group);
    EXPECT_EQ(bjmTargetGroup(kBjMpx), group);
    EXPECT_EQ(ids_[1], 0);  // not imported
    EXPECT_FALSE(hasLayer(3, "B"));
}

TEST_F(LayerMap, NewCellsTakeTheLayersAttributesAndSign)
{
    std::vector<MpxLayerEntry> entries = {entry("A", 3, 2, 1), entry("B", -2)};
    ASSERT_EQ(map(3, entries), 0);
    EXPECT_GT(ids_[0], 0);
    EXPECT_LT(ids_[1], 0);  // a negative pen: the id negated
    int32_t layer = 0, cell = 0;
    b0FindLayerByName(3, "B", 1, &layer);
    b0FindCell(3, layer, bjmTargetGroup(kBjMpx), &cell);
    // The negated id still holds the cell's number, so its size gives the cell and its sign the
    // negative pen.
    EXPECT_EQ(ids_[1], -cell);
    // The display record holds the layer's line type 2 (program type 4),
    // pen 3 (10, 20, 30) and width 1 (0.5).
    const int32_t record = m_a4sf1(ids_[0], 17);
    ASSERT_NE(record, 0);
    std::vector<int32_t> w(size_t(m_a4gdsz(record)));
    int32_t got = 0;
    m_a4gdn(record, 1, int32_t(w.size()), w.data(), &got);
    const auto element = [&](int32_t code) {
        // An element is a code, a count n and then n pairs of words, so the next one starts 2 + 2n
        // words on. The colour has n = 2 and takes six words in all.
        for (size_t at = 0; at + 1 < w.size(); at += 2 + 2 * size_t(w[at + 1]))
            if (w[at] == code)
                return std::vector<int32_t>(w.begin() + long(at) + 2, w.begin() + long(at) + 2 + 2 * w[at + 1]);
        return std::vector<int32_t>{};
    };
    // Floats lie in the record as their bit patterns, so the expected values are turned into the
    // same bits and compared exactly.
    const auto bits = [](float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return v;
    };
    EXPECT_EQ(element(73), (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(element(74), (std::vector<int32_t>{0, bits(10.0f / 255.0f), bits(20.0f / 255.0f), bits(30.0f / 255.0f)}));
    EXPECT_EQ(element(76), (std::vector<int32_t>{bits(0.5f), 0}));
}

TEST_F(LayerMap, RefusalsStopTheMapping)
{
    // The name of 41 characters is refused and ends the run there. The layer before it keeps its
    // id.
    std::vector<MpxLayerEntry> entries = {entry("A"), entry(std::string(41, 'x')), entry("C")};
    EXPECT_EQ(map(3, entries), 2);
    EXPECT_GT(ids_[0], 0);
    EXPECT_EQ(ids_[1], 0);
    EXPECT_EQ(ids_[2], -99);  // later ids are not written
    // A leading blank is refused, unlike trailing ones, which are dropped.
    std::vector<MpxLayerEntry> blank = {entry(" A")};
    EXPECT_EQ(map(3, blank), 2);
}

TEST_F(LayerMap, PlyTakesOneLayerInANewGroup)
{
    int32_t id = 0;
    // This importer is given no names: the layer is always looked for as PLY in the group PLY1.
    // The first call makes that group, which is why the second one has to fail.
    ASSERT_EQ(blpMapLayers(&id, 1), 0);
    EXPECT_GT(id, 0);
    int32_t group = 0, current = 0, layer = 0, cell = 0;
    b0ModelGroupByName("PLY1", 4, &group);
    b0GetCurGroupId(3, &current);
    EXPECT_EQ(current, group);
    b0FindLayerByName(3, "PLY", 3, &layer);
    b0FindCell(3, layer, group, &cell);
    EXPECT_EQ(cell, id);
    // The group's name taken by now: it cannot be made.
    EXPECT_EQ(blpMapLayers(&id, 1), 1);
}

}  // namespace
