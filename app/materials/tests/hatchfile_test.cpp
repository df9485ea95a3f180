// The hatch table's compiled file read and written, its QVT source compiled
// (the shipped one into the table the build makes from patterns.txt), and
// the start-up compiling the source when the compiled file is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "figset/hatching.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "materials/hatchfile.h"
#include "materials/userhatch.h"
#include "shell/config.h"
#include "shell/driver.h"

namespace {

// The source's keywords in Shift-JIS: 単位系, 座標原点, 座標X軸v, 拡大率, 角度,
// 原点, 間隔, 線幅.
#define KIND "\x92\x50\x88\xCA\x8C\x6E"
// The keywords are spelt as bytes so that the text given to the compiler does not depend on the
// encoding this file is saved in.
#define BASE "\x8D\xC0\x95\x57\x8C\xB4\x93\x5F"
#define XAXIS "\x8D\xC0\x95\x57\x58\x8E\xB2\x76"
#define SCALE "\x8A\x67\x91\xE5\x97\xA6"
#define ANGLE "\x8A\x70\x93\x78"
#define ORIGIN "\x8C\xB4\x93\x5F"
#define SPACING "\x8A\xD4\x8A\x75"
#define WIDTH "\x90\xFC\x95\x9D"

// One hatching record of `lines` line families, the n-th at angle n / 10.
std::string record(int32_t kind, int32_t lines, const char* type = "TYPE 1")
{
    // The text is a record's head followed by its line families. A family opens with its angle and
    // ends with its width and the PMT 73 block; `type` goes inside that block, so a dashed line
    // needs no second builder.
    std::string s =
        "PMT 130{\n" KIND " " + std::to_string(kind) + "\nPMT 8{\n}\n" BASE " 0,0,0\n" XAXIS " 1,0,0\n" SCALE " 1,1\n";
    // Counting from 1 gives the first family the angle 0.1; an angle of 0 could not be told from a
    // field left unset.
    for (int32_t n = 1; n <= lines; ++n)
        s += ANGLE " " + std::to_string(n / 10.0) + "\n" ORIGIN " 0,0\n" SPACING " 0,3\n" WIDTH " 0.13\nPMT 73{\n" +
             type + "\n}\n";
    return s + "}\n";
}

// A table word is 8 bytes that may hold two 32-bit numbers instead of a double, so the bytes are
// copied, not converted. This returns the second number in memory and loOf the first: for
// words[0], the kind and the serial.
int32_t hiOf(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[1];
}
int32_t loOf(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[0];
}

// The hatch table is shared by the whole program, so it is emptied before and after each test; a
// pattern count then comes from the test's own calls. Sources and compiled files live in the
// test's temporary folder.
class HatchFiles : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        azerr = 0;
        m_adinit();
        acResetLevels();
        acResetProgramStack();
#if defined(KV_CL_SHIPPED_STORE)
        ASSERT_EQ(acLoadProgramStore(KV_CL_SHIPPED_STORE, -1), 0);
#endif
        apHatchTableFree();
    }
    void TearDown() override
    {
        apHatchTableFree();
        m_adterm();
        kvtest::Fresh::TearDown();
    }
    std::string source(const std::string& text)
    {
        const std::string path = dir_.file("HATCHING.SRC");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps the line ends as written, and a second call
        // replaces the earlier source.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // This is a reference to the current table, not a copy: a test that frees or replaces the
    // table must copy first what it wants to compare later.
    static const HatchPatternTable& table() { return *apHatchTableCurrent(); }
    static std::vector<unsigned char> bytesOf(const std::string& path)
    {
        // A file that cannot be opened gives an empty vector, so a comparison with expected bytes
        // fails instead of stopping.
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    kvtest::TempDir dir_;
};

TEST_F(HatchFiles, ASourceCompilesInFileOrderWithSerialsAndKinds)
{
    ASSERT_EQ(apifilh(source(record(0, 1) + record(3, 2) + record(1, 1, "TYPE -1,2.0,-1.0")).c_str()), 0);
    const HatchPatternTable& t = table();
    ASSERT_EQ(t.patterns.size(), 3u);
    EXPECT_EQ(t.capacity, 20);
    const int32_t kinds[] = {2, 3, 1}, lines[] = {1, 2, 1};
    for (int32_t i = 0; i < 3; ++i) {
        const HatchPattern& p = t.patterns[static_cast<size_t>(i)];
        // Serials count from 1 in the order of the source: the record with kind 3 stands second
        // and gets serial 2.
        EXPECT_EQ(loOf(p.words[0]), i + 1) << "serial";
        EXPECT_EQ(hiOf(p.words[0]), kinds[i]) << "kind 0 read as 2";
        EXPECT_EQ(p.lines, lines[i]);
        EXPECT_DOUBLE_EQ(p.words[1], 0.1) << "the first family's angle";
        // A solid family takes 8 words, here words 1 to 8: the angle comes first, and the line
        // type block begins at word 7 with its number 73.
        EXPECT_EQ(loOf(p.words[7]), 73);
    }
    // The dashed family: line type -1 with its two dash values.
    EXPECT_EQ(loOf(t.patterns[2].words[8]), -1);
    EXPECT_EQ(hiOf(t.patterns[2].words[8]), 2);
    // One head word and two families of 8 words make 17.
    EXPECT_EQ(t.patterns[1].words.size(), 1u + 2 * 8);
}

TEST_F(HatchFiles, TwentyOnePatternsGrowTheTableTwiceAndReadBackWordForWord)
{
    std::string text;
    for (int32_t i = 0; i < 21; ++i) text += record(2, 1 + i % 3);
    ASSERT_EQ(apifilh(source(text).c_str()), 0);
    // Taken by value, because apHatchTableFree below empties the table that table() refers to.
    const HatchPatternTable compiled = table();
    // The capacity grows in steps of 20, so the 21st pattern takes it from 20 to 40; the file must
    // carry that 40 as well as the patterns.
    EXPECT_EQ(compiled.capacity, 40);
    const std::string dat = dir_.file("HATCHING.DAT");
    ASSERT_EQ(apWriteHatchTable(dat.c_str()), 0);
    apHatchTableFree();
    ASSERT_EQ(apReadHatchTable(dat.c_str()), 0);
    EXPECT_EQ(table().capacity, 40);
    ASSERT_EQ(table().patterns.size(), 21u);
    for (size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(table().patterns[i].words, compiled.patterns[i].words) << i;
        EXPECT_EQ(table().patterns[i].lines, compiled.patterns[i].lines) << i;
        EXPECT_EQ(table().patterns[i].scale[0], 1.0f);
    }
    EXPECT_EQ(apHatchTableRead(dat.c_str()), 0) << "the other name";
}

TEST_F(HatchFiles, DamagedFilesAndSourcesAreRefusedAndTheTableKept)
{
    ASSERT_EQ(apifilh(source(record(2, 1) + record(2, 1)).c_str()), 0);
    const std::string dat = dir_.file("HATCHING.DAT");
    ASSERT_EQ(apWriteHatchTable(dat.c_str()), 0);
    const std::vector<unsigned char> good = bytesOf(dat);

    // Overwrites one 32-bit number of a good file, so each case differs from a readable file in a
    // single place. The count stands at byte 4 and the first pattern's length at byte 16.
    auto patched = [&](size_t at, int32_t value) {
        std::vector<unsigned char> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    std::vector<unsigned char> cut = good;
    cut.resize(cut.size() - 3);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // The capacity is 20, so a count of 21 is the smallest one above it.
    const Case files[] = {
        {"count above the capacity", patched(4, 21)},
        {"a negative count", patched(4, -1)},
        {"a length of 0", patched(16, 0)},
        {"a length past the file", patched(16, 1000000)},
        {"cut short", cut},
        {"empty", {}},
    };
    for (const Case& c : files) {
        const std::string path = dir_.file("damaged.dat");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        // azerr keeps its last value, so without this reset a 2 left by the case before would
        // satisfy the check.
        azerr = 0;
        EXPECT_EQ(apReadHatchTable(path.c_str()), 2) << c.what;
        EXPECT_EQ(azerr, 2) << c.what;
        EXPECT_EQ(table().patterns.size(), 2u) << c.what << ": the table kept";
    }
    // A file that is not there gives 1, apart from the 2 of a damaged one.
    EXPECT_EQ(apReadHatchTable(dir_.file("none.dat").c_str()), 1);

    // The first two begin with a good record, so a compile that filled the table as it went would
    // leave 1 pattern instead of 2. The 40 bytes kept of the second end inside the base point
    // line: 27 up to the end of the PMT 8 block, 8 of the keyword and 5 of the numbers.
    const std::string sources[] = {
        record(2, 1) + "PMT 130{\n" KIND " 2\n}\n",             // no pattern word
        record(2, 1) + record(2, 1).substr(0, 40),              // a record left open
        "PMT 130{\n" KIND " 2\nPMT 8{\n}\n" ANGLE " 1\n}\n",    // a family never closed by its width
        record(2, 1, "TYPE -1,2.0,-1.0").replace(0, 3, "XYZ"),  // not a record
    };
    for (const std::string& s : sources) {
        azerr = 0;
        EXPECT_EQ(apifilh(source(s).c_str()), 3) << s;
        EXPECT_EQ(azerr, 3);
        EXPECT_EQ(table().patterns.size(), 2u) << "the table kept";
    }
    // The source compiler has one code for both: a missing source gives 3 like a faulty one.
    EXPECT_EQ(apifilh(dir_.file("none.src").c_str()), 3);

    // A write that fails leaves the old file whole.
    {
        // The block ends the fault before the last write below, whose 1 therefore comes from the
        // missing folder and not from the fault.
        kvsys::FileFault f;
        f.nth = 1;
        kvsys::ScopedFileFault fault(f);
        EXPECT_EQ(apWriteHatchTable(dat.c_str()), 2);
    }
    EXPECT_EQ(bytesOf(dat), good);
    EXPECT_EQ(apWriteHatchTable(dir_.file("no/such/folder/HATCHING.DAT").c_str()), 1);
}

#if defined(KV_HATCH_TABLE_SHIPPED) && defined(KV_HATCH_SOURCE_SHIPPED)
TEST_F(HatchFiles, TheShippedSourceCompilesIntoTheTableOfTheShippedPatterns)
{
    const std::vector<unsigned char> built = bytesOf(KV_HATCH_TABLE_SHIPPED);
    HatchPatternTable want;
    // Decoded into a local table, so the expected patterns stay apart from the current table that
    // the compile fills.
    ASSERT_EQ(apHatchTableDecode(built.data(), built.size(), &want), 0);
    ASSERT_EQ(apifilh(KV_HATCH_SOURCE_SHIPPED), 0);
    ASSERT_EQ(table().patterns.size(), want.patterns.size());
    for (size_t i = 0; i < want.patterns.size(); ++i) {
        EXPECT_EQ(table().patterns[i].words, want.patterns[i].words) << "pattern " << i + 1;
        EXPECT_EQ(table().patterns[i].lines, want.patterns[i].lines) << "pattern " << i + 1;
    }
}

TEST_F(HatchFiles, WithoutACompiledTableTheStartCompilesTheSourceAndWritesIt)
{
    // The sink swallows the messages of the start; it and the configuration keys outlast the test,
    // so both are put back at the end.
    b1SetMessageSink([](const char*, int32_t, int32_t) {});
    const std::string dat = dir_.file("HATCHING.DAT");
    auto key = [](const char* name, const std::string& value) {
        ASSERT_EQ(b1SetConfigValue(name, static_cast<int32_t>(std::strlen(name)), value.data(),
                                   static_cast<int32_t>(value.size())),
                  0);
    };
    key("HATCHING.DAT", dat);
    key("HATCHING.SRC", KV_HATCH_SOURCE_SHIPPED);
    ASSERT_EQ(APINITHP(), 0);
    // As the build writes it, but for the capacity (grown by 20 here).
    std::vector<unsigned char> written = bytesOf(dat), built = bytesOf(KV_HATCH_TABLE_SHIPPED);
    ASSERT_GE(written.size(), 4u);
    // The file begins with the capacity, whose lowest byte is 20: the 12 shipped patterns fit in
    // one step of growth. These 4 bytes are cut from both files before the rest is compared.
    EXPECT_EQ(written[0], 20);
    written.erase(written.begin(), written.begin() + 4);
    built.erase(built.begin(), built.begin() + 4);
    EXPECT_EQ(written, built);
    // The next start reads the file, even with the source gone.
    key("HATCHING.SRC", dir_.file("gone.src"));
    // With the table emptied and the source key naming an absent file, the 12 patterns below can
    // come only from the compiled file.
    apHatchTableFree();
    ASSERT_EQ(APINITHP(), 0);
    EXPECT_EQ(table().patterns.size(), 12u);
    b1SetMessageSink(nullptr);
    b1ResetConfigTable();
}
#endif

}  // namespace
