// Compiling table sources with program A7TSET, and loading and writing the
// compiled tables.
#include <filesystem>
#include <memory>

#include "cmdlang/host.h"
#include "dbtest.h"

namespace {

using namespace dbtest;

// The smallest complete kind these cases need. It has no ENDTABLE, so a test can append a
// statement and know that whatever fails is in the appended part.
const std::string kLine = "KIND 4,'LINE'\nFIELDS\nFIELD 1,5,2,0,0,0,1\nLAYOUT\nHEAD 1\nITEM 1,8,'P1'\nENDKIND\n";

std::vector<unsigned char> fileBytes(const std::string& path)
{
    const std::string s = kvtest::readFile(path);
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Puts the current tables into the form of the compiled file. One comparison then covers every
// block, and the same bytes can be compared with a file on disk.
std::vector<unsigned char> liveBytes()
{
    std::vector<unsigned char> out(kA7TablesBytes);
    a7TablesToBytes(a7KindTables(), out.data());
    return out;
}

// Ranges in the tables count from 1 and the arrays from 0: code 4 is index 3, and its fields 1 to
// 2 are indexes 0 and 1.
TEST_F(TableCompile, StatementsFillEveryBlock)
{
    const std::string source = lines({
        "/* a comment line queues nothing */",
        "KIND 4,'LINE'",
        "FIELDS",
        "FIELD 1,5,2,0,0,0,1",
        "FIELD 4,0,1,1,1,1,1   /* a trailing comment */",
        "REALS",
        "RPOS 5,7,9,11,13,15",
        "RTYPE 1,1,1,1,1,1",
        "LAYOUT",
        "HEAD 1",
        "ITEM 5,8,'P1'",
        "ITEM 6,8,'P2'",
        "REVERSE 1",
        "REVPAIR 3,4",
        "SMALL 77",
        "ENDKIND",
        "FIX3D",
        "KIND 10004,'LINE2'",
        "LAYOUT",
        "HEAD 1",
        "ITEM 5,8,'P1'",
        "ENDKIND",
        "FIX2D",
        "GROUP3",
        "ENDTABLE",
        "KIND 5,'NEVER READ'",
    });
    ASSERT_EQ(compile(source), 0);
    const ElementKindTables& t = *a7KindTables();
    EXPECT_STREQ(t.kindNames[3], "LINE");
    EXPECT_EQ(t.fieldRange[3][0], 1);
    EXPECT_EQ(t.fieldRange[3][1], 2);
    EXPECT_EQ(t.fieldPosition[1], 4);
    EXPECT_EQ(t.fieldKind[0], 2);
    EXPECT_EQ(t.fieldCopyLink[0], 1);
    // The six positions of the RPOS statement make range 1 to 6, and the last of them, 15, is at
    // index 5.
    EXPECT_EQ(t.realRange[3][1], 6);
    EXPECT_EQ(t.realPosition[5], 15);
    EXPECT_EQ(t.headForm[3], 1);
    EXPECT_EQ(t.layoutRange[3][0], 1);
    EXPECT_EQ(t.layoutRange[3][1], 2);
    EXPECT_EQ(t.layoutOffset[1], 6);
    EXPECT_STREQ(t.layoutNames[1], "P2");
    EXPECT_EQ(t.reverseRule[3], 1);
    EXPECT_EQ(t.reversePair[3][1], 4);
    EXPECT_EQ(t.smallCodes[3], 77);
    // FIX3D fixes N3 at the highest 3D slot used so far, here 4. Codes from 10000 up are placed
    // behind it, so the order of the statements decides where they land.
    EXPECT_EQ(t.n3, 4);
    EXPECT_EQ(t.kindNames[4][0], 0) << "the compile ends at ENDTABLE";
    // The 2D form sits behind the 3D kinds: slot N3 + 4.
    EXPECT_STREQ(t.kindNames[4 + 4 - 1], "LINE2");
    // Code 10004 takes slot 4 + 4 = 8, which is also the top when GROUP3 sets the third base.
    EXPECT_EQ(t.top2d, 8);
    EXPECT_EQ(t.thirdBase, 8);
    EXPECT_EQ(a7CodeIndex(10004), 8);
    // The host is as it was: no program pushed, no level left.
    EXPECT_EQ(acProgramStackDepth(), 0);
    EXPECT_EQ(acLevelCount(), 0);
}

// Overlong input is cut here, not refused, so the compile succeeds and the loss shows just in the
// stored values.
TEST_F(TableCompile, CutsAndDefaultsOfThePart)
{
    // 10 real positions keep 8; a 25-character name keeps 19 bytes, or 18
    // when byte 19 starts a double-byte character; an item name of 40 keeps 29.
    const std::string name25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // Bytes 19 and 20 form one character. A plain cut at 19 bytes would keep its first half and
    // leave a broken name.
    const std::string sjis = std::string("ABCDEFGHIJKLMNOPQR") + "\x82\xa0" + "XYZ";  // byte 19 leads あ
    const std::string item40(40, 'N');
    const std::string source = lines({
        "KIND 4,'" + name25 + "'",
        "REALS",
        "RPOS 1,2,3,4,5,6,7,8,9,10",
        "ENDKIND",
        "KIND 5,'" + sjis + "'",
        "LAYOUT",
        "HEAD 1",
        "ITEM 1,4,'" + item40 + "'",
        "ENDKIND",
        "KIND 10002,'EARLY'",  // before FIX3D: N3 is still 0
        "LAYOUT",
        "HEAD 1",
        "ITEM 1,4,'P'",
        "ENDKIND",
        "ENDTABLE",
    });
    ASSERT_EQ(compile(source), 0);
    const ElementKindTables& t = *a7KindTables();
    EXPECT_EQ(t.realRange[3][1] - t.realRange[3][0] + 1, 8);
    EXPECT_EQ(std::string(t.kindNames[3]), name25.substr(0, 19));
    EXPECT_EQ(std::string(t.kindNames[4]), sjis.substr(0, 18));
    EXPECT_EQ(std::string(t.layoutNames[0]), item40.substr(0, 29));
    // With N3 at 0, code 10002 gets slot 0 + 2, which is index 1.
    EXPECT_STREQ(t.kindNames[1], "EARLY") << "a 2D code before FIX3D takes slot c";
}

TEST_F(TableCompile, LineEndsAndOverlongLines)
{
    // CR LF ends a line as LF does.
    std::string crlf = kLine + "ENDTABLE\n";
    // After the insert the line feed has moved one place on, so the search resumes two places on.
    // Resuming at the same spot would find the same line feed again without end.
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    ASSERT_EQ(compile(crlf), 0);
    EXPECT_STREQ(a7KindTables()->kindNames[3], "LINE");

    // 78 characters pass; 79 fail with 1 and name the line, tables untouched.
    const std::string ok78 = "ITEM 1,8,'" + std::string(78 - 11, 'A') + "'";
    // The statement has 11 characters besides the name: 10 up to and including the opening quote,
    // and the closing quote. With 67 letters that makes 78.
    ASSERT_EQ(ok78.size(), 78u);
    const std::string longer = ok78.substr(0, 10) + "B" + ok78.substr(10);
    EXPECT_EQ(compile(kLine + "KIND 5,'X'\nLAYOUT\nHEAD 1\n" + ok78 + "\nENDKIND\n"), 0);
    // Taken after the compile that worked, so these bytes are what the failing compile must leave
    // in place.
    const auto before = liveBytes();
    int32_t status = -1;
    const std::string diag = captureDiagnostics([&] { status = compile("KIND 6,'Y'\n" + longer + "\n"); });
    EXPECT_EQ(status, 1);
    const size_t at = diag.find("A7TSET LINE TOO LONG =");
    ASSERT_NE(at, std::string::npos) << diag;
    // The searched text is 22 characters long, so the number starts right behind it. The long
    // statement is the second line of its source.
    EXPECT_EQ(std::stoi(diag.substr(at + 22)), 2) << diag;
    EXPECT_EQ(liveBytes(), before);
}

// A failed compile must leave the current tables untouched, even where a complete kind came before
// the wrong statement.
TEST_F(TableCompile, StatementsThatAreNotTableStatementsFail)
{
    const auto before = liveBytes();
    EXPECT_EQ(compile(kLine + "KINDD 5,'X'\n"), 1) << "an unknown word";
    EXPECT_EQ(compile(kLine + "FIELD 1,2,3\n"), 1) << "a field needs seven integers";
    EXPECT_EQ(compile("FIELDS\n"), 1) << "no kind started";
    // A word of the main program lower on the stack is not run for it.
    int32_t main = 0;
    // With the main program on the stack its words could be found there. The compile must look no
    // further than its own program, so NEW fails like any unknown word.
    ASSERT_EQ(findProgram("KLVMAIN", &main), 0);
    ASSERT_EQ(pushProgram(main), 0);
    EXPECT_EQ(compile(kLine + "NEW\n"), 1);
    // Nothing may stay queued for the host, and the stack keeps just the program this test pushed.
    EXPECT_EQ(acPendingCommand()->position, 0);
    EXPECT_EQ(acProgramStackDepth(), 1);
    EXPECT_EQ(liveBytes(), before);
}

// Each source goes just past one limit or range. Running out of room gives 3, where a wrong
// statement gives 1.
TEST_F(TableCompile, LimitsGiveThreeAndKeepTheOldTables)
{
    // Valid tables are loaded first, so that keeping the old ones differs from having empty ones.
    ASSERT_EQ(compile(kLine + "ENDTABLE\n"), 0);
    const auto before = liveBytes();
    auto repeated = [](const std::string& line, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += line + "\n";
        return s;
    };
    struct Case {
        const char* what;
        std::string source;
    };
    // The sources are built to miss by one where they can: 250 lines of 8 reals make 2000 and one
    // more value makes 2001. With N3 fixed at 100, code 10401 lands in slot 100 + 401 = 501. In
    // the last case the -2 in the second item steps back past the first.
    const Case cases[] = {
        {"slot above 500", "KIND 501,'X'\n"},
        {"2D slot above 500", "KIND 100,'X'\nFIX3D\nKIND 10401,'Y'\n"},
        {"3001 fields", "KIND 4,'X'\nFIELDS\n" + repeated("FIELD 1,0,0,0,0,0,0", 3001)},
        {"2001 real positions", "KIND 4,'X'\nREALS\n" + repeated("RPOS 1,3,5,7,9,11,13,15", 250) + "RPOS 1\n"},
        {"2001 real types", "KIND 4,'X'\nREALS\n" + repeated("RTYPE 0,0,0,0,0,0,0,0", 250) + "RTYPE 0\n"},
        {"2501 layout items", "KIND 4,'X'\nLAYOUT\n" + repeated("ITEM 1,7,'V'", 2501)},
        {"small code of code 51", "KIND 51,'X'\nSMALL 1\n"},
        {"a repeat before the layout", "KIND 4,'X'\nLAYOUT\nHEAD 1\nITEM 1,7,'V'\nITEM 2,-2,'R'\nENDKIND\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compile(c.source), 3) << c.what;
        // Checked after each case, so a change is reported with the source that caused it.
        EXPECT_EQ(liveBytes(), before) << c.what;
    }
}

// A source that cannot be opened gives 4, whether the file is absent or the name is too long, and
// the program stack is empty again afterwards.
TEST_F(TableCompile, MissingProgramOrSourceGiveTheirStatus)
{
    EXPECT_EQ(A7TSET(dir_.file("absent.src").c_str(), -1), 4);
    EXPECT_EQ(acProgramStackDepth(), 0);
    EXPECT_EQ(A7TSET(std::string(256, 'a').c_str(), -1), 4);
    // A store without A7TSET: findProgram's status, stack untouched.
    const std::string store = dir_.file("store.src");
    // The temporary stream closes at the end of this statement, so the file is complete when
    // actset reads it.
    std::ofstream(store) << "ACGCMD   AMNOP    9999\n";
    ASSERT_EQ(actset(store.c_str(), -1), 0);
    EXPECT_EQ(compile(kLine), 1);
    EXPECT_EQ(acProgramStackDepth(), 0);
}

// ---- the compiled file ----

class TableFiles : public TableCompile {};

// A compiled file that exists but is wrong must be reported. Compiling over it would hide the
// damage, so the good source beside it is deliberately not used.
TEST_F(TableFiles, ExactFileLoadsAndAShortOneIsNotRebuilt)
{
    const std::string dat = dir_.file("A7TBL.DAT"), src = dir_.file("A7TBL.SRC");
    // Works on copies, because the file is cut short below.
    std::filesystem::copy_file(KV_KIND_TABLES_SHIPPED, dat);
    std::filesystem::copy_file(KV_KIND_SOURCE_SHIPPED, src);
    EXPECT_EQ(a7ElementTables(src.c_str(), -1, dat.c_str(), -1), 0);
    EXPECT_EQ(liveBytes(), fileBytes(KV_KIND_TABLES_SHIPPED));

    // Without this the tables loaded above would still be current, and the check for N3 being 0
    // could not show that nothing was compiled.
    kv::db::clearKindTables();
    std::filesystem::resize_file(dat, kA7TablesBytes - 1);
    // The reader gives 2 for a wrong size, while the call that chooses between loading and
    // compiling reports the failed load as 1.
    EXPECT_EQ(a7ReadTypeTables(dat.c_str(), -1), 2);
    EXPECT_EQ(a7ElementTables(src.c_str(), -1, dat.c_str(), -1), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(std::filesystem::file_size(dat), static_cast<uintmax_t>(kA7TablesBytes - 1)) << "not rebuilt";
    EXPECT_EQ(a7KindTables()->n3, 0) << "nothing compiled";
}

// The first call finds no compiled file, so it compiles the source and writes one; the second call
// loads that file. Equal bytes after both show that writing and reading lose nothing.
TEST_F(TableFiles, MissingFileIsCompiledWrittenAndReadBackTheSame)
{
    const std::string dat = dir_.file("A7TBL.DAT"), src = dir_.file("A7TBL.SRC");
    std::filesystem::copy_file(KV_KIND_SOURCE_SHIPPED, src);
    ASSERT_EQ(a7ElementTables(src.c_str(), -1, dat.c_str(), -1), 0);
    const auto compiled = liveBytes();
    EXPECT_EQ(fileBytes(dat), compiled);
    // No file under the .new name may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dat + ".new"));
    kv::db::clearKindTables();
    ASSERT_EQ(a7ElementTables(src.c_str(), -1, dat.c_str(), -1), 0);
    EXPECT_EQ(liveBytes(), compiled);
    // A source that does not compile, with no compiled file: 2.
    std::ofstream(src) << "KIND 501,'X'\n";
    // With the compiled file still there, it would be loaded and the bad source never read.
    std::filesystem::remove(dat);
    EXPECT_EQ(a7ElementTables(src.c_str(), -1, dat.c_str(), -1), 2);
    // Compiled but not writable: 3, the tables loaded all the same.
    std::filesystem::copy_file(KV_KIND_SOURCE_SHIPPED, src, std::filesystem::copy_options::overwrite_existing);
    kv::db::clearKindTables();
    // The folders do not exist, so the write fails. Status 3 still leaves usable tables, unlike 1
    // and 2.
    EXPECT_EQ(a7ElementTables(src.c_str(), -1, dir_.file("no/such/folder/A7TBL.DAT").c_str(), -1), 3);
    EXPECT_EQ(liveBytes(), compiled);
}

// Files of the right size with one wrong number must be refused on their contents, since the size
// check cannot catch them.
TEST_F(TableFiles, DamagedFilesAreRefused)
{
    const auto good = fileBytes(KV_KIND_TABLES_SHIPPED);
    // The undamaged image must pass first, or the refusals below would prove nothing. The
    // temporary table lives until the end of the statement, long enough for the call.
    ASSERT_EQ(a7TablesFromBytes(good.data(), static_cast<int64_t>(good.size()), std::make_unique<ElementKindTables>().get()), 0);
    // Offsets of blocks in the file image.
    constexpr size_t kFieldRanges = 10000, kLayoutRanges = 10000 + 4000 + 7 * 12000 + 4000 + 16000 + 2000;
    // The layout ranges start at 10000 + 4000 + 84000 + 4000 + 16000 + 2000 = 120000, so the types
    // are at 134000. The last 12 bytes are three integers, N3 first. A change in the table layout
    // has to be followed here.
    constexpr size_t kLayoutTypes = kLayoutRanges + 4000 + 10000, kN3 = kA7TablesBytes - 12;
    // Writes the lowest byte first whatever the machine's own order. The cast to unsigned gives
    // negative values a defined bit pattern: -5 becomes FB FF FF FF.
    auto putInt = [](std::vector<unsigned char>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    };
    // A range is a pair of 4-byte integers, so 8 * 3 + 4 is the end of the range of kind 4. The
    // bad ends are one past the lists' 3000 fields and 2500 layout items.
    const Case cases[] = {
        {"a field range past its list", kFieldRanges + 8 * 3 + 4, 3001},
        {"a layout range past its list", kLayoutRanges + 8 * 3 + 4, 2501},
        {"a layout type outside 1-26", kLayoutTypes, 27},
        {"a repeat step before its range", kLayoutTypes, -5},
        {"N3 above 500", kN3, 501},
        {"a negative 2D top", kN3 + 4, -1},
        {"a group base above 500", kN3 + 8, 600},
    };
    for (const Case& c : cases) {
        // Each case starts from the good image again, so one wrong number at a time is tested.
        auto bytes = good;
        putInt(bytes, c.at, c.value);
        const std::string path = dir_.file("bad.dat");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        // Empties the current tables, so N3 staying 0 shows that no part of the refused file was
        // taken over.
        kv::db::clearKindTables();
        EXPECT_EQ(a7ReadTypeTables(path.c_str(), -1), 3) << c.what;
        EXPECT_EQ(a7KindTables()->n3, 0) << c.what;
        // The source given here is the good one, and still the result is 1: damaged contents do
        // not lead to a new compile either.
        EXPECT_EQ(a7ElementTables(KV_KIND_SOURCE_SHIPPED, -1, path.c_str(), -1), 1) << c.what;
    }
    // One byte more is refused too.
    auto longer = good;
    longer.push_back(0);
    const std::string path = dir_.file("long.dat");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(longer.data()),
                                                static_cast<std::streamsize>(longer.size()));
    // The size must match exactly, so an extra byte gives the same 2 as a missing one. The
    // overlong name below gives 1.
    EXPECT_EQ(a7ReadTypeTables(path.c_str(), -1), 2);
    EXPECT_EQ(a7ReadTypeTables(std::string(260, 'x').c_str(), -1), 1);
}

TEST_F(TableFiles, FileIsLittleEndianAndWriteReportsItsStep)
{
    ASSERT_EQ(compile(kLine + "FIX3D\nENDTABLE\n"), 0);
    const std::string dat = dir_.file("out.dat");
    ASSERT_EQ(a7WriteTypeTables(dat.c_str(), -1), 0);
    const auto bytes = fileBytes(dat);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kA7TablesBytes));
    // N3 (4) as little-endian bytes at its place.
    const size_t n3 = kA7TablesBytes - 12;
    EXPECT_EQ(bytes[n3], 4);
    // Joining the three upper bytes with OR gives 0 just when each of them is 0.
    EXPECT_EQ(bytes[n3 + 1] | bytes[n3 + 2] | bytes[n3 + 3], 0);
    EXPECT_EQ(a7WriteTypeTables(std::string(260, 'x').c_str(), -1), 1);
    // A name that is too long gives 1, while a failure on the file itself gives a value above
    // 20000, so the two can be told apart.
    EXPECT_GT(a7WriteTypeTables(dir_.file("missing/out.dat").c_str(), -1), 20000);
}

// Guards against changing the source without compiling it again, or the reverse: the two shipped
// files must describe the same tables byte for byte.
TEST_F(TableFiles, ShippedTablesAreTheCompiledShippedSource)
{
    ASSERT_EQ(A7TSET(KV_KIND_SOURCE_SHIPPED, -1), 0);
    const auto compiled = liveBytes();
    const auto shipped = fileBytes(KV_KIND_TABLES_SHIPPED);
    ASSERT_EQ(shipped.size(), static_cast<size_t>(kA7TablesBytes));
    // Compared as one truth value, so a difference fails without printing the contents of both
    // images.
    EXPECT_TRUE(compiled == shipped);
}

// The compiler refuses a line of more than 78 characters; this check names each such line in the
// shipped source by number.
TEST_F(TableFiles, ShippedSourceKeepsItsLinesShort)
{
    // Binary mode keeps carriage returns visible on platforms that would drop them when reading
    // text; getline then leaves them at the end of the line.
    std::ifstream in(KV_KIND_SOURCE_SHIPPED, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        EXPECT_LE(line.size(), 78u) << "line " << number;
        // The compiler accepts CR LF, but the shipped source is held to plain line feeds.
        EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << number;
    }
}

}  // namespace
