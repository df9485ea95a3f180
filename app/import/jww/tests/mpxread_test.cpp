// The MPX reader on files of the test writer: the header, the pre-scan,
// the layer table and its map, pens, widths and the line-type folding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "jww/mpxread.h"
#include "materials/api.h"
#include "writer/mpxwriter.h"

namespace {

using mpxtest::head;

std::vector<float> gMpxAsked;
int32_t gMpxAnswer = 0;

class MpxRead : public jwwtest::FileTest {
protected:
    void SetUp() override
    {
        jwwtest::FileTest::SetUp();
        MaterialsApi api = kv::materials::api();
        // Stands in for the line-type search: it keeps a copy of the n lengths it was handed and
        // answers with gMpxAnswer. An answer of 0 makes the reader fall back on the kind of the
        // line type.
        api.bcLineTypeMatch = [](int32_t n, const float* v, int32_t* out) {
            gMpxAsked.assign(v, v + n);
            *out = gMpxAnswer;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&api);
        gMpxAsked.clear();
        gMpxAnswer = 0;
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        jwwtest::FileTest::TearDown();
    }
    // A result of 0 means the tables were read and 1 that the file was refused. Target 3 yields
    // bare layer names such as "002", while target 1 puts the prefix in front, as in "ST1_002".
    int32_t read(const mpxtest::Drawing& d, int32_t target = 3, const char* prefix = "ST1")
    {
        return bjmReadTables(open(mpxtest::file(d), "t.mpx"), target, prefix, tables_.get());
    }
    // One set of tables serves all reads of a test, so the looping tests also rely on each read
    // starting afresh: kindCounts[2] must be 3 again after the second target, not 6.
    std::unique_ptr<MpxTables> tables_ = std::make_unique<MpxTables>();
};

// Layers 1-5, of which 2 and 4 hold entities.
mpxtest::Drawing fiveLayers()
{
    mpxtest::Drawing d;
    d.layers.resize(5);
    // The vector counts from 0 and the layers from 1, so index 1 is layer 2. Its four values come
    // back as pen, line type, width and kept.
    d.layers[1] = {3, 2, 1, 9};
    d.entities = {head(2, 2), head(2, 4), head(2, 4)};
    return d;
}

TEST_F(MpxRead, LayersHoldingEntitiesBecomeNamedEntries)
{
    for (const auto& [target, first, second] : {std::tuple{3, "002", "004"}, std::tuple{1, "ST1_002", "ST1_004"}}) {
        ASSERT_EQ(read(fiveLayers(), target), 0);
        const MpxTables& t = *tables_;
        // Layers 1, 3 and 5 hold nothing and get no entry, so entry indices and layer numbers
        // drift apart; layerMap leads from a number to its entry.
        ASSERT_EQ(t.layerEntries, 2);
        EXPECT_STREQ(t.layers[0].name, first);
        EXPECT_STREQ(t.layers[1].name, second);
        EXPECT_EQ(t.layers[0].number, 2);
        EXPECT_EQ(t.layers[0].entities, 1);
        EXPECT_EQ(t.layers[1].entities, 2);
        EXPECT_EQ(t.layers[0].pen, 3);
        EXPECT_EQ(t.layers[0].lineType, 2);
        EXPECT_EQ(t.layers[0].width, 1);
        EXPECT_EQ(t.layers[0].kept, 9);
        EXPECT_EQ(t.layers[0].importMark, 0);
        EXPECT_EQ(t.layerMap[2], 0);
        EXPECT_EQ(t.layerMap[4], 1);
        // Layer 0 has no entry of its own and maps to the first one, whereas layer 6, past the
        // five of the file, maps to -1.
        EXPECT_EQ(t.layerMap[0], 0);
        EXPECT_EQ(t.layerMap[6], -1);
        EXPECT_EQ(t.kindCounts[2], 3);
    }
}

TEST_F(MpxRead, TheHeaderFieldsAndTablesAreRead)
{
    mpxtest::Drawing d = fiveLayers();
    d.minor = 77, d.major = 901, d.micro = -3;  // never-seen versions read the same way
    d.plotScale = 50.0;
    d.habaHankaku = 1.0;
    d.bWidthcolor = 1;
    // Pen widths and the width table are stored in hundredths: 35 reads as 0.35 and 18 as 0.18.
    d.pens = {{35, 200, 100, 50}, {0, 1, 2, 3}};
    d.widths = {50, 18};
    ASSERT_EQ(read(d), 0);
    const MpxTables& t = *tables_;
    EXPECT_EQ(t.header.Minor, 77);
    EXPECT_EQ(t.header.Major, 901);
    EXPECT_EQ(t.header.Micro, -3);
    EXPECT_EQ(t.header.PlotScale, 50.0);
    EXPECT_EQ(t.header.habaHankaku, 1.0);
    EXPECT_EQ(t.header.bWidthcolor, 1);
    ASSERT_EQ(t.penCount, 2);
    EXPECT_EQ(t.pens[0].width, 0.35f);
    EXPECT_EQ(t.pens[0].red, 200);
    EXPECT_EQ(t.pens[0].green, 100);
    EXPECT_EQ(t.pens[0].blue, 50);
    ASSERT_EQ(t.widthCount, 2);
    // Width numbers count from 1, so the entry at index 1 carries number 2.
    EXPECT_EQ(t.widths[1].number, 2);
    EXPECT_EQ(t.widths[1].width, 0.18f);
}

TEST_F(MpxRead, ThePrescanSkipsByRecordCountAndWalksContainers)
{
    mpxtest::Drawing d = fiveLayers();
    // An unknown kind of three records: its two further records hold what
    // would read as an end record and a line if they were not skipped.
    d.entities = {head(99, 2, 0, 0, 0, 3), head(255, 0), head(2, 4),
                  head(13, 4, 0, 0, 0, 2), head(2, 2),   head(5, 4, 0, 0, 0, 0)};
    ASSERT_EQ(read(d), 0);
    // The last argument of head is the record count, the head included. Kind 99 with 3 records
    // therefore passes over the two heads behind it, while the hatch, kind 13 with 2 records, is
    // entered and its member line counted.
    EXPECT_EQ(tables_->kindCounts[99], 1);
    EXPECT_EQ(tables_->kindCounts[2], 1);  // the skipped line is not counted
    EXPECT_EQ(tables_->kindCounts[13], 1);
    EXPECT_EQ(tables_->kindCounts[5], 1);                         // a record count of 0 moves on by one
    EXPECT_EQ(tables_->layers[0].entities, 2);                    // layer 2: the unknown kind and the hatch member line
    EXPECT_EQ(tables_->layers[1].entities, 2);                    // layer 4: the hatch and the text
    // That is byte 8512: the header of 8192 bytes and five layer records of 64. The entity reader
    // can start from there without a seek of its own.
    EXPECT_EQ(m_aicqcur(file_->number), int32_t(8192 + 5 * 64));  // back at the first entity
}

TEST_F(MpxRead, DamageAndOverfullHeadersAreRefused)
{
    struct Case {
        const char* what;
        void (*change)(mpxtest::Drawing&);
    } cases[] = {
        {"every entity on layer 0 or past the layer count",
         [](mpxtest::Drawing& d) {
             // With five layers none of 0, 6 and 200 names a layer of the file, so no entry would
             // come about and the file is refused.
             d.entities = {head(2, 0), head(2, 6), head(2, 200)};
         }},
        {"no end record", [](mpxtest::Drawing& d) { d.noEnd = true; }},
        {"a record count running past the end",
         [](mpxtest::Drawing& d) { d.entities.push_back(head(99, 2, 0, 0, 0, 500)), d.noEnd = true; }},
        {"257 pens", [](mpxtest::Drawing& d) { d.pens.resize(257); }},
        {"33 line types", [](mpxtest::Drawing& d) { d.lineTypes.resize(33); }},
        {"17 widths", [](mpxtest::Drawing& d) { d.widths.resize(17); }},
        {"a negative count", [](mpxtest::Drawing& d) { d.penCount = -2; }},
        {"a pen table past the end", [](mpxtest::Drawing& d) { d.penCount = 200; }},
        {"a layer table past the end", [](mpxtest::Drawing& d) { d.layerCount = 5000; }},
    };
    for (const Case& c : cases) {
        // Each change works on a fresh drawing, so one kind of damage can't hide behind that of an
        // earlier case.
        mpxtest::Drawing d = fiveLayers();
        c.change(d);
        EXPECT_EQ(read(d), 1) << c.what;
    }
    // A file cut inside its header.
    std::vector<unsigned char> bytes = mpxtest::file(fiveLayers());
    // The header takes 8192 bytes, so 8000 end inside it.
    bytes.resize(8000);
    MpxHeader h;
    EXPECT_EQ(bjmReadHeader(open(bytes, "t.mpx"), &h), 1);
}

TEST_F(MpxRead, LineTypesFoldTheirPatternsBeforeAsking)
{
    struct Case {
        int16_t kind;
        // Lengths are stored in hundredths and asked for in whole units, so 400 becomes 4.0.
        std::vector<uint16_t> lengths;
        int32_t answer;
        std::vector<float> asked;  // empty: not asked
        int32_t lineType;
    } cases[] = {
        {0, {400, 100}, 9, {}, 1},
        {2, {400, 100, 500, 100, 100}, 6, {5.0f, 1.0f}, 6},
        {2, {500, 100, 500, 100}, 6, {5.0f, 1.0f, 5.0f, 1.0f}, 6},
        {2, {400, 100, 300, 100, 100}, 6, {5.0f, 1.0f, 3.0f, 1.0f}, 6},
        {1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         8,
         {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.1f, 0.11f, 0.12f, 0.13f, 0.14f},
         8},
        {3, {200, 100}, 0, {2.0f, 1.0f}, 4},
        {4, {200, 100}, 0, {2.0f, 1.0f}, 7},
        {9, {200, 100}, 0, {2.0f, 1.0f}, 1},
        {1, {200, 100, 0, 700}, 0, {2.0f, 1.0f}, 2},  // the first 0 ends the pattern
    };
    // An odd pattern has its last length added to its first: 400 100 500 100 100 becomes 500 100
    // 500 100, and as its halves are then equal only 5.0 1.0 is asked. The even 500 100 500 100 is
    // asked whole. On an answer of 0 kinds 1, 3 and 4 give line types 2, 4 and 7, and kind 9 gives
    // 1.
    for (const Case& c : cases) {
        mpxtest::Drawing d = fiveLayers();
        d.lineTypes = {{c.kind, c.lengths}};
        gMpxAnswer = c.answer;
        // Without this a case that must not ask, such as kind 0, would still see the pattern of
        // the read before it.
        gMpxAsked.clear();
        ASSERT_EQ(read(d), 0);
        EXPECT_EQ(tables_->lineTypes[0].kind, c.kind);
        EXPECT_EQ(tables_->lineTypes[0].lineType, c.lineType) << c.kind << " " << c.lengths.size();
        ASSERT_EQ(gMpxAsked.size(), c.asked.size()) << c.kind << " " << c.lengths.size();
        for (size_t i = 0; i < c.asked.size(); ++i) EXPECT_FLOAT_EQ(gMpxAsked[i], c.asked[i]);
    }
}

}  // namespace
