// The file command on exchange files written by the tests: the two forms,
// the version search with its rewind, the record area's growth and the
// damage a file can carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/modelinit.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "qvf/import.h"
#include "qvf_fixture.h"
#include "qvf_stream.h"

namespace command_test {

using qvftest::Stream;
using qvftest::words2;

// Each test writes a stream to a file in the fixture's directory and runs ceifil on it, then
// inspects the drawing through layer() and objects(). The value m_azsoflg(9) returns is kept and
// handed back in TearDown, so the setting does not carry over into later tests.
class Command : public qvftest::ExchangeDrawing {
protected:
    void SetUp() override
    {
        ExchangeDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        previousChannel_ = m_azsoflg(9);
    }
    void TearDown() override
    {
        m_azsoflg(previousChannel_);
        ExchangeDrawing::TearDown();
    }
    // The last cut words are left out, so cut = 4 drops 32 bytes. It must not exceed words.size(),
    // as the unsigned subtraction would wrap. The stream is closed on return, before the command
    // opens the path.
    std::string write(const std::string& name, const std::vector<double>& words, size_t cut = 0)
    {
        const std::string path = dir_.file(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(words.data()),
                  static_cast<std::streamsize>((words.size() - cut) * sizeof(double)));
        return path;
    }
    static int32_t import(const std::string& path)
    {
        testing::internal::CaptureStdout();
        const int32_t r = ceifil(path.c_str(), static_cast<int32_t>(path.size()));
        testing::internal::GetCapturedStdout();
        return r;
    }
    // The id starts at 0, so a lookup that finds nothing reads as 0, which the tests take as "no
    // such layer".
    static int32_t layer(const char* name)
    {
        int32_t id = 0;
        b0FindLayerByName(3, name, -1, &id);
        return id;
    }
    // The objects filed in the cell of the layer in the current group.
    static int32_t objects(const char* name)
    {
        // The result is 0 both for a missing cell and for an empty one, so tests that need the
        // difference also check layer().
        int32_t group = 0, cell = 0;
        b0GetCurGroupId(3, &group);
        b0FindCell(3, layer(name), group, &cell);
        return cell > 0 ? m_a4sfhn(cell, 4, 1) : 0;
    }
    int32_t previousChannel_ = 0;
};

TEST_F(Command, TheVersionFirstOrThirdReadsEveryRecordOnce)
{
    Stream first;
    first.version(5).kind(3).layerName("QF", 21).cell(31).object(qvftest::segment(0), 41, 51);
    EXPECT_EQ(import(write("first.qvb", first.words())), 0);
    EXPECT_EQ(objects("QF"), 1);

    // Here the layer and cell records come before the version, so they count only if the reader
    // goes back after finding it. One object, not two, shows that the rewind repeats nothing.
    Stream third;
    third.layerName("QT", 22).cell(32).version(5).object(qvftest::segment(0), 42, 52);
    EXPECT_EQ(import(write("third.QVB", third.words())), 0);
    EXPECT_GT(layer("QT"), 0);
    EXPECT_EQ(objects("QT"), 1);
}

TEST_F(Command, FilesThatCannotBeReadLeaveTheDrawingAlone)
{
    Stream noVersion, version6, cut;
    noVersion.kind(3).layerName("QA", 21);
    version6.add([](void* b, int32_t c, int32_t* n) { return m_cdmover(6, b, c, n); }).layerName("QA", 21);
    cut.version(5).layerName("QA", 21).object(qvftest::segment(0), 41, 51);
    // The third head claims 0x7FFFFFFF words although only 9 follow it, so the count has to be
    // checked against the file before it is used.
    std::vector<double> huge = {words2(30008, 1), words2(QVF_VERSION_MAGIC, 5), words2(30003, 0x7FFFFFFF)};
    huge.resize(12, 0.0);  // a file of 96 bytes
    struct Case {
        const char* what;
        std::string path;
        int32_t result;
    } cases[] = {
        {"no version", write("none.qvb", noVersion.words()), 6},
        {"version 6", write("six.qvb", version6.words()), 6},
        {"head count past the file", write("huge.qvb", huge), 4},
        {"other extension", write("a.qvtx", noVersion.words()), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(import(c.path), c.result);
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(layer("QA"), 0);
    }
    // Any result of the form 3 + 1000 * k passes, such as 3 or 2003.
    const int32_t missing = import(dir_.file("absent.qvb"));
    EXPECT_NE(missing, 0);
    EXPECT_EQ((missing - 3) % 1000, 0);
    // Read up to the damage; the undo step the command opened takes it back.
    EXPECT_EQ(import(write("cut.qvb", cut.words(), 4)), 4);
}

TEST_F(Command, ARecordLargerThanTheAreaGrowsIt)
{
    Stream s;
    s.version(5);
    std::vector<double> comment(250001, 0.0);
    // The head's count leaves out the head itself: 250000 words follow it, 250001 in all. The
    // layer and object after it show that reading resumes at the right word.
    comment[0] = words2(39999, 250000);
    s.raw(comment).layerName("QL", 21);
    s.cell(31).object(qvftest::segment(0), 41, 51);
    EXPECT_EQ(import(write("large.qvb", s.words())), 0);
    EXPECT_EQ(objects("QL"), 1);
}

// Result 6 means no version was found, while an extension the command does not take gives 2, so 6
// shows that "QVT" was recognised.
TEST_F(Command, TextFormIsToldByTheExtensionInAnyCase)
{
    // An empty text file holds no version record: read as text, not refused.
    EXPECT_EQ(import(write("a.QVT", {})), 6);
}

TEST_F(Command, PathsOverTheLimitDoNothing)
{
    const std::string path(300, 'a');
    EXPECT_EQ(ceifil(path.c_str(), 300), 0);
    EXPECT_EQ(ceifil(path.c_str(), -1), 0);
}

TEST_F(Command, ANewGroupGivesTheModelACurrentLayerWhenItHasNone)
{
    // The current layer is cleared by hand to set up the case, and the assertion below confirms it
    // before anything is imported.
    b0KindBlock(3)->curLayer = 0;
    int32_t current = -1;
    b0GetCurLayerId(3, &current);
    ASSERT_EQ(current, 0);
    const double system[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 64> buffer{};
    int32_t n = 0;
    // The builder reports in n how many of the 64 words it used, and only those go into the
    // stream.
    ASSERT_EQ(m_cdmogrc(7, "QG", 2, 3000, system, nullptr, 0, buffer.data(), 64, &n), 0);
    Stream s;
    s.version(5).kind(3).raw(std::vector<double>(buffer.begin(), buffer.begin() + n));
    EXPECT_EQ(import(write("group.qvb", s.words())), 0);
    b0GetCurLayerId(3, &current);
    EXPECT_EQ(current, b0GetLayerId(3, 1));  // "LAYER1", the first not of class ST
}

}  // namespace command_test
