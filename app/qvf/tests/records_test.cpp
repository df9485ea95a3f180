// The record importer on blocks built in memory: the version rules, the
// dispatch and its diagnostics, the structure records through the handlers,
// the relate rules and the bounds of damaged records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "qvf/import.h"
#include "qvf_fixture.h"
#include "qvf_stream.h"

namespace records_test {

// Imports blocks built in memory into a scratch drawing and checks what became of them. A test
// chains records on a Stream, passes it to read, then looks at the return value, the failure
// count, the captured diagnostics and the drawing itself. The work lists tie the two sides
// together: they turn an id used in the stream into the id of the record made for it. A return of
// 0 does not mean that every record was taken, so tests check ceImportFailures as well.
inline std::vector<double> line(double x, double dx = 100) { return qvftest::segment(x, dx); }
using qvftest::Stream;
using qvftest::words2;

class Records : public qvftest::ExchangeDrawing {
protected:
    void SetUp() override
    {
        ExchangeDrawing::SetUp();
        // A fatal failure here ends SetUp, and the test body is then not run.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        ceRefreshFrameIds();
        // Streams without a kind record are read under this kind, and it is the kind in which
        // layer() searches.
        kv::qvf::importState().kind = 3;
        previousChannel_ = m_azsoflg(9);  // diagnostics to standard output
    }
    void TearDown() override
    {
        m_azsoflg(previousChannel_);
        ExchangeDrawing::TearDown();
    }
    // Reads the block, the diagnostics written meanwhile into *log.
    static int32_t read(const Stream& s, std::string* log = nullptr)
    {
        testing::internal::CaptureStdout();
        const int32_t r = ceImportBlock(s.data(), s.size());
        const std::string out = testing::internal::GetCapturedStdout();
        if (log) *log = out;
        return r;
    }
    // The return code is dropped, so 0 stands for a name that was not found.
    static int32_t layer(const char* name)
    {
        int32_t id = 0;
        b0FindLayerByName(3, name, -1, &id);
        return id;
    }
    // A missing key gives 0, which keeps it apart from a stored -1, the mark of a dropped record.
    static int32_t get(int32_t list, int32_t key)
    {
        int32_t value = 0;
        return ceWorkListGet(list, key, &value) == 0 ? value : 0;
    }
    // Figures of up to 256 words can be read back; the result is cut to the length reported, and a
    // negative length gives an empty vector.
    static std::vector<double> stored(int32_t figure)
    {
        std::vector<double> out(256);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 256, &length, &cursor), 0);
        out.resize(static_cast<size_t>(std::max(length, 0)));
        return out;
    }
    int32_t previousChannel_ = 0;
};

TEST_F(Records, BlockWithoutAValidVersionReadsNothing)
{
    struct Case {
        const char* what;
        int32_t version;  // 0: no version record
    } cases[] = {{"none", -1}, {"version 0", 0}, {"version 6", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stream s;
        s.kind(3).layerName("QA", 11);
        // With -1 no version record is laid out; 0 and 6 go into the stream as they are.
        if (c.version >= 0)
            s.add([&](void* b, int32_t cap, int32_t* n) {
                // The builder lays any number out; the reader judges it.
                return m_cdmover(c.version, b, cap, n);
            });
        EXPECT_EQ(read(s), 4);
        EXPECT_EQ(azerr, 4);
        // The layer record stands before the version, so this shows that it was held back and not
        // carried out.
        EXPECT_EQ(layer("QA"), 0);
    }
}

TEST_F(Records, RecordsBeforeTheVersionAreReadAfterItInOrder)
{
    Stream s;
    s.layerName("QA", 11).layerName("QB", 12).version(5);
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    ASSERT_GT(layer("QA"), 0);
    ASSERT_GT(layer("QB"), 0);
    EXPECT_EQ(get(3, -1), layer("QA"));  // the first made gets the first number
    EXPECT_EQ(get(3, -2), layer("QB"));
    // List 3 leads to the same layer by two keys, its running number -1 and its stream id 11.
    EXPECT_EQ(get(3, 11), layer("QA"));
    EXPECT_EQ(kv::qvf::importState().version, 5);
}

TEST_F(Records, UnknownCodesAndTopLevelElementsAreReportedAndCounted)
{
    // The heads count their words correctly (1, 6 and 1), so it is not the length that makes these
    // records fail.
    struct Case {
        std::vector<double> record;
    } cases[] = {{{words2(12345, 1), 0.0}}, {line(0)}, {{words2(30101, 1), 0.0}}};
    for (const Case& c : cases) {
        Stream s;
        s.version(5).raw(c.record);
        std::string log;
        EXPECT_EQ(read(s, &log), 0);
        EXPECT_EQ(ceImportFailures(), 1);
        EXPECT_NE(log.find("PMT error"), std::string::npos) << log;
    }
}

TEST_F(Records, LayerCellAndObjectMakeAFiledFigure)
{
    Stream s;
    s.version(5).kind(3).layerName("QVF1", 21).cell(31).object(line(0, 1000), 41, 51);
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    const int32_t made = layer("QVF1");
    ASSERT_GT(made, 0);
    const int32_t object = get(1, 41), figure = get(2, 51), cell = get(3, 31);
    ASSERT_GT(object, 0);
    ASSERT_GT(figure, 0);
    ASSERT_GT(cell, 0);
    // Relation 5 of the object leads to its figure.
    EXPECT_EQ(m_a4sf1(object, 5), figure);
    EXPECT_EQ(b0EntryCell(object), cell);
    const std::vector<double> back = stored(figure);
    // One segment is a head and six words; word 4 is the end point's x, here 0 + 1000.
    ASSERT_EQ(back.size(), 7u);
    EXPECT_DOUBLE_EQ(back[4], 1000.0);

    int32_t ids[4] = {}, n = 0;
    EXPECT_EQ(cekget(ids, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(ids[0], object);
}

TEST_F(Records, LeadingAttributesAreBracketedByPushAndPull)
{
    // Two attribute records, of 3 and 2 words, stand before a segment of 7, which makes 12 words
    // in all.
    std::vector<double> elements = {words2(74, 2), words2(3, 0), 0.0, words2(73, 1), words2(1, 0)};
    const std::vector<double> seg = line(0);
    elements.insert(elements.end(), seg.begin(), seg.end());
    Stream s;
    s.version(5).layerName("QVF1", 21).cell(31).object(elements, 41, 51);
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    const int32_t figure = get(2, 51);
    ASSERT_GT(figure, 0);
    // Read back, the pull names the attributes it restores.
    const std::vector<double> back = stored(figure);
    // Two words of push come first, then the 12 elements, then the pull from word 14 on, so at
    // least 15 words are needed.
    ASSERT_GE(back.size(), elements.size() + 3);
    int32_t head[2];
    std::memcpy(head, &back[0], 8);
    EXPECT_EQ(head[0], 137);
    EXPECT_EQ(head[1], 1);
    std::memcpy(head, &back[1], 8);
    EXPECT_EQ(head[0], 5);  // the words of the two attribute records
    // Compared as bytes, since packed halves mean nothing as floating-point values.
    for (size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(std::memcmp(&back[2 + i], &elements[i], 8), 0) << i;
    std::memcpy(head, &back[2 + elements.size()], 8);
    EXPECT_EQ(head[0], 138);
}

TEST_F(Records, ASecondCellRecordForAnExistingCellKeepsTheCurrentCell)
{
    Stream first;
    first.version(5).layerName("QVF1", 21).cell(31);
    ASSERT_EQ(read(first), 0);
    const int32_t cell = get(3, 31);
    ASSERT_GT(cell, 0);
    // With -1 as a marker, any cell set by the second read would show.
    kv::qvf::importState().cell = -1;
    Stream again;
    again.version(5).layerName("QVF1", 21).cell(32);
    EXPECT_EQ(read(again), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    // The new stream id 32 is still filed, and leads to the cell made by the first read.
    EXPECT_EQ(get(3, 32), cell);
    EXPECT_EQ(kv::qvf::importState().cell, -1);
}

TEST_F(Records, ACellOfAGroupWithoutCoordinateSystemIsRefused)
{
    int32_t bare = 0;
    ASSERT_EQ(m_a4ck(&bare), 0);
    ExchangeImportState& st = kv::qvf::importState();
    st.group = bare;
    // 77 is a marker: a refused call must leave the frame as it was.
    st.frame = 77;
    int32_t cell = 0;
    // A cell that exists in the drawing is used, so that the refusal is not for want of a cell.
    ASSERT_EQ(b0FindCell(3, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell), 0);
    ASSERT_GT(cell, 0);
    EXPECT_EQ(ceSetImportCell(cell), 3);
    EXPECT_EQ(st.frame, 77);
}

TEST_F(Records, RelateOfAnExistingRecordDropsTheNewOneAndItsLaterRecords)
{
    int32_t existing = 0;
    ASSERT_EQ(m_a4ck(&existing), 0);
    // The minus sign marks id 60 as a record that was there before the import.
    ASSERT_EQ(cekput(2, 60, -existing), 0);
    Stream s;
    s.version(5).inf(10, 61).relate(60, 6, 61, 0).identCode(61, 1, 99);
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    // The dropped record leaves -1 under its id, by which the later identCode for 61 is passed
    // over without counting as a failure.
    EXPECT_EQ(get(2, 61), -1);
    // Relation 6 is still empty, so the existing record was not linked to the new one.
    EXPECT_EQ(m_a4sf1(existing, 6), 0);
}

TEST_F(Records, RelateLinksTwoNewRecords)
{
    Stream s;
    s.version(5).inf(2, 70).inf(10, 71).relate(70, 6, 71, 0).identCode(71, 1, 99);
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    // The type decides the list: the type 2 record is filed in list 3, the type 10 record in list
    // 2.
    const int32_t a = get(3, 70), c = get(2, 71);
    ASSERT_GT(a, 0);
    ASSERT_GT(c, 0);
    EXPECT_EQ(m_a4sf1(a, 6), c);
    // The code arrives because record 71, unlike one dropped by a relate, keeps its id in the
    // list.
    EXPECT_EQ(m_a4gci1(c), 99);
}

// A link the kernel would stop on is refused as damage, in the shape of the
// damaged stream the fuzzer found: the object related to its own figure by
// its default relation, which its cell holds already. The read goes on.
TEST_F(Records, RelateRefusesALinkTheKernelWouldStopOn)
{
    Stream s;
    s.version(5).layerName("QL", 11).cell(12).currentCell(12).object(qvftest::segment(0), 13, 14);
    // The first relate is the refused one. The second, by relation 6, is sound, and together with
    // the code 99 it shows that later records still take effect.
    s.relate(13, 0, 14, 48).inf(10, 15).relate(13, 6, 15, 0).identCode(15, 1, 99);
    std::string log;
    EXPECT_EQ(read(s, &log), 0);
    EXPECT_EQ(ceImportFailures(), 1) << log;
    EXPECT_NE(log.find("関係付け"), std::string::npos) << log;
    const int32_t object = get(1, 13), figure = get(2, 14), attribute = get(2, 15);
    ASSERT_GT(object, 0);
    ASSERT_GT(attribute, 0);
    // The refused link has left the object's own tie to its figure intact.
    EXPECT_EQ(m_a4sf1(object, 5), figure);
    EXPECT_EQ(m_a4sf1(object, 6), attribute);
    EXPECT_EQ(m_a4gci1(attribute), 99);
}

TEST_F(Records, ADrawingNameAnsweredNoEndsTheRead)
{
    Stream s;
    s.version(5).drawingName("other.kv").layerName("QA", 11);
    // Here the read stops with -1, unlike a damaged record, which is counted while the read
    // returns 0. The layer after the name is therefore not made.
    EXPECT_EQ(read(s), -1);
    EXPECT_EQ(layer("QA"), 0);
}

TEST_F(Records, DamagedRecordsFailWithoutReadingPastThemselves)
{
    // The heads agree with the words given; it is a number inside the record that claims too much.
    // The expected diagnostic ties the failure to its cause, so one counted for another reason
    // does not pass.
    struct Case {
        const char* what;
        std::vector<double> record;
        const char* diagnostic;
    } cases[] = {
        // A group name longer than the record (14.b 1000, count 15).
        {"group name",
         [] {
             std::vector<double> r(16, 0.0);
             // The head's 15 words are all present, so only the 1000 in word 14 reaches past the
             // end.
             r[0] = words2(30001, 15);
             r[14] = words2(0, 1000);
             return r;
         }(),
         "ceigrc error L1010"},
        {"layer name", {words2(30003, 2), words2(0, 0), words2(5, 900)}, "ceiskc error L1030"},
        {"layer data", {words2(30003, 1), words2(0, 0x7FFFFFFF)}, "ceiskc error L1030"},
        {"data write", {words2(30107, 2), words2(1, 1), words2(0, 500)}, "Ｄａｔａ書込"},
        {"figure words", {words2(30104, 1), words2(1, 50)}, "ceidat error L2040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stream s;
        s.version(5).raw(c.record);
        std::string log;
        EXPECT_EQ(read(s, &log), 0);
        EXPECT_EQ(ceImportFailures(), 1);
        EXPECT_NE(log.find(c.diagnostic), std::string::npos) << log;
    }
}

TEST_F(Records, ARecordCutByTheEndOfTheBlockCounts)
{
    Stream s;
    s.version(5).layerName("QA", 11);
    std::vector<double> cut = s.words();
    // The head claims six words but only one follows before the block ends.
    cut.push_back(words2(30003, 6));
    cut.push_back(0.0);
    // Called directly because the block is no longer a Stream; its diagnostics are not captured.
    EXPECT_EQ(ceImportBlock(cut.data(), static_cast<int32_t>(cut.size())), 0);
    EXPECT_EQ(ceImportFailures(), 1);
    EXPECT_GT(layer("QA"), 0);
    // For the same block the strict entry answers 2, where the other returns 0 and only counts the
    // failure.
    EXPECT_EQ(ceImportBlockStrict(cut.data(), static_cast<int32_t>(cut.size())), 2);
}

}  // namespace records_test
