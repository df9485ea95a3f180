// Program store: compiled from its column source, written, reloaded, checked.
#include <filesystem>
#include <fstream>
#include "cmdlang/programs.h"
#include "harness.h"
#include "hlwad/stacks.h"
#include "kvtest/tempdir.h"

namespace {

// The work buffers exist from start-up on; the store compiler takes a level.
class ProgramStore : public ::testing::Test {
protected:
    void SetUp() override { m_adinit(); }
    void TearDown() override { m_adterm(); }
};

// One source line: program in columns 1-8, command 10-17, number from 19, title 25-44.
std::string line(const std::string& program, const std::string& command, const std::string& number,
                 const std::string& title = "")
{
    // Starting from blanks keeps each field in its column. The offsets below are zero-based, so 9
    // is column 10 and 18 is column 19.
    std::string s(44, ' ');
    s.replace(0, program.size(), program);
    s.replace(9, command.size(), command);
    s.replace(18, number.size(), number);
    // An empty title replaces nothing, so a number running past column 24 survives as written.
    s.replace(24, title.size(), title);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // With the trailing blanks gone, a line is only as long as its last field: number "12 4"
    // without a title ends at column 22.
    return s;
}

void write(const std::string& path, const std::vector<std::string>& lines)
{
    // Binary mode keeps each CR LF as written; text mode on Windows would put a second CR before
    // the LF.
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
}

// The store's names and titles fill their width with blanks and have no NUL, so the length must be
// given.
std::string field(const char* bytes, size_t n) { return std::string(bytes, n); }

struct Entry {
    std::string name;
    int32_t number;
};
std::vector<Entry> commandsOf(int32_t program)
{
    const ClProgramStore* s = acProgramStore();
    int32_t first = 0, last = 0;
    acProgramCommandRange(program, &first, &last);
    std::vector<Entry> out;
    // Program and command numbers count from 1 and the range includes both ends. For the second
    // program of the next test the range is 4 to 6, read at indexes 3 to 5.
    for (int32_t i = first; i <= last; ++i) out.push_back({field(s->commandNames[i - 1], 8), s->commandNumbers[i - 1]});
    return out;
}

TEST_F(ProgramStore, CompiledOnceThenReadFromTheStoreFile)
{
    kvtest::TempDir dir;
    const std::string source = dir.file("B1MAIN.SRC"), store = dir.file("B1MAIN.DAT");
    // The commands are out of order on purpose: the store sorts them by name within a program and
    // each number must move with its name. The title comes from a program's first line, so the one
    // on MID is dropped.
    write(source, {
                      line("AMAIN", "ZETA", "3", "A title"),
                      line("AMAIN", "ALPHA", "1"),
                      line("AMAIN", "MID", "2", "ignored"),
                      line("XMAIN", "X1", "101", "Main program"),
                      line("XMAIN", "X3", "103"),
                      line("XMAIN", "X2", "102"),
                  });
    // The three blanks after the store path must be ignored, since the size is then taken from the
    // file without them.
    ASSERT_EQ(acLoadPrograms(source.c_str(), (store + "   ").c_str()), 0);
    // 200 programs at 32 bytes (name 8, title 20, first command 4) and 5000 commands at 12 (name
    // 8, number 4) make 66400; four 4-byte counts and capacities add 16.
    EXPECT_EQ(std::filesystem::file_size(store), 66416u);

    // The same checks run on the compiled store and on the reloaded one, so both ways must give
    // equal tables.
    auto check = [] {
        const ClProgramStore* s = acProgramStore();
        ASSERT_EQ(s->programCount, 2);
        EXPECT_EQ(s->commandCount, 6);
        EXPECT_EQ(s->programCapacity, 200);
        EXPECT_EQ(s->commandCapacity, 5000);
        EXPECT_EQ(field(s->programNames[0], 8), "AMAIN   ");
        EXPECT_EQ(field(s->titles[0], 20), "A title             ");
        EXPECT_EQ(field(s->titles[1], 20), "Main program        ");
        const auto a = commandsOf(1);
        ASSERT_EQ(a.size(), 3u);
        EXPECT_EQ(a[0].name, "ALPHA   ");
        EXPECT_EQ(a[0].number, 1);
        EXPECT_EQ(a[1].name, "MID     ");
        EXPECT_EQ(a[2].name, "ZETA    ");
        EXPECT_EQ(a[2].number, 3);
        const auto x = commandsOf(2);
        ASSERT_EQ(x.size(), 3u);
        EXPECT_EQ(x[1].name, "X2      ");
        EXPECT_EQ(x[1].number, 102);
    };
    check();

    // A later start reads the store file and never looks at the source.
    std::filesystem::remove(source);
    // Were this new source compiled, the store would hold one program, QMAIN, and the check for
    // two would fail.
    write(source, {line("QMAIN", "Q", "1")});
    ASSERT_EQ(acLoadPrograms(source.c_str(), store.c_str()), 0);
    check();
}

TEST_F(ProgramStore, AStoreFileThatIsNotAStoreIsRefused)
{
    kvtest::TempDir dir;
    const std::string source = dir.file("none.src"), store = dir.file("B1MAIN.DAT");
    write(source, {line("AMAIN", "A", "1")});
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    ASSERT_EQ(acSaveProgramStore(store.c_str(), -1), 0);
    std::filesystem::remove(source);

    // Short file: opened but unusable; the (missing) source is not compiled.
    std::filesystem::resize_file(store, 100);
    EXPECT_EQ(acLoadProgramStore(store.c_str(), -1), 4);
    // The store loader alone reports 4 for this file; the combined call reports 1.
    EXPECT_EQ(acLoadPrograms(source.c_str(), store.c_str()), 1);

    // Exact size but counts beyond the tables.
    std::filesystem::resize_file(store, 66416);
    // One more than the 200 programs that the tables can hold.
    const int32_t tooMany = 201;
    {
        std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
        // The program count is the second 4-byte word of the file.
        f.seekp(4);
        f.write(reinterpret_cast<const char*>(&tooMany), 4);
    }
    EXPECT_EQ(acLoadProgramStore(store.c_str(), -1), 4);

    // First-command offsets must ascend within the commands.
    ClProgramStore image{};
    image.programCount = 2;
    image.commandCount = 3;
    image.firstCommands[0] = 3;
    image.firstCommands[1] = 2;
    {
        std::ofstream f(store, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(&image), sizeof image);
    }
    EXPECT_EQ(acLoadProgramStore(store.c_str(), -1), 4);
    // A file one byte too long.
    {
        std::ofstream f(store, std::ios::binary | std::ios::app);
        f.put('x');
    }
    EXPECT_EQ(acLoadProgramStore(store.c_str(), -1), 4);

    EXPECT_EQ(acLoadProgramStore(dir.file("absent.dat").c_str(), -1), 1);
    // An overlong path has a status of its own, 2, apart from the 1 for a file that is not there.
    EXPECT_EQ(acLoadProgramStore(std::string(300, 'a').c_str(), -1), 2);
}

TEST_F(ProgramStore, SourceColumnsAndTheirErrors)
{
    kvtest::TempDir dir;
    const std::string source = dir.file("cols.src");
    struct Case { std::string text; int32_t status; int32_t number; };
    // Digits are read up to the first blank, so "12 4" gives 12, while a letter among them is an
    // error. A line that ends before the number column is accepted with number 0.
    const Case cases[] = {
        {line("P", "C", "12 4"), 0, 12},
        {line("P", "C", "1A"), 4, 0},
        {"P" + std::string(8, ' ') + "C" + std::string(7, ' '), 0, 0},  // 17 characters: no number
        {"P" + std::string(8, ' ') + "C" + std::string(8, ' '), 4, 0},  // 18: column 19 is blank
        {std::string("P        C"), 0, 0},
        {line("P", "C", "123456789"), 0, 123456},  // at most 6 digits
    };
    for (const auto& c : cases) {
        write(source, {c.text});
        EXPECT_EQ(actset(source.c_str(), -1), c.status) << c.text;
        if (c.status == 0) {
            // Each source has a single line, so its command is the first in the table.
            EXPECT_EQ(acProgramStore()->commandNumbers[0], c.number) << c.text;
        }
    }
    EXPECT_EQ(actset(dir.file("absent.src").c_str(), -1), 1);
}

TEST_F(ProgramStore, ProgramsFollowTheSourceLines)
{
    kvtest::TempDir dir;
    const std::string source = dir.file("p.src");
    // Non-adjacent lines of one name make two programs; a blank line starts a blank one.
    write(source, {line("AMAIN", "A", "1"), line("BMAIN", "B", "2"), line("AMAIN", "C", "3"), ""});
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    const ClProgramStore* s = acProgramStore();
    // Only a change of name from one line to the next starts a program: AMAIN, BMAIN, AMAIN and
    // the blank name make four.
    EXPECT_EQ(s->programCount, 4);
    EXPECT_EQ(field(s->programNames[2], 8), "AMAIN   ");
    EXPECT_EQ(field(s->programNames[3], 8), "        ");

    std::vector<std::string> many;
    // P1000 to P1199 are 200 different names and fill the program table exactly.
    for (int p = 0; p < 200; ++p) many.push_back(line("P" + std::to_string(1000 + p), "C", "1"));
    write(source, many);
    EXPECT_EQ(actset(source.c_str(), -1), 0);
    // This line repeats the name of the 200th program, yet the full table still makes the compile
    // end with 6.
    many.push_back(line("P1199", "D", "2"));
    write(source, many);
    EXPECT_EQ(actset(source.c_str(), -1), 6);
}

// The source is UTF-8; a double-byte character takes the two columns it
// shows in, and the store holds its Shift-JIS bytes.
TEST_F(ProgramStore, DoubleByteCommandWordsAreStoredInShiftJis)
{
    kvtest::TempDir dir;
    const std::string source = dir.file("p.src");
    // Each of the three wide characters counts as two columns, so the word fills columns 10 to 15,
    // three blanks follow, and 104 starts in column 19 as required.
    write(source, {reinterpret_cast<const char*>(u8"QREAD    中心点   104   READER"),
                   reinterpret_cast<const char*>(u8"QREAD    X軸v     90"), line("QREAD", "}", "2"),
                   line("QREAD", "PMT", "1")});
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    const ClProgramStore* s = acProgramStore();
    ASSERT_EQ(s->programCount, 1);
    EXPECT_EQ(field(s->titles[0], 6), "READER");
    // Sorted by their bytes: "PMT", "X軸v", "}", then the Shift-JIS word.
    const std::vector<Entry> got = commandsOf(1);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].name, "PMT     ");
    EXPECT_EQ(got[0].number, 1);
    // Padding counts bytes, not characters: 1 + 2 + 1 bytes and four blanks make eight.
    EXPECT_EQ(got[1].name, "X\x8e\xb2v    ");
    EXPECT_EQ(got[1].number, 90);
    EXPECT_EQ(got[2].name, "}       ");
    EXPECT_EQ(got[2].number, 2);
    // The first byte, 0x92, lies above the 0x7D of "}" only when bytes compare as unsigned; as
    // signed values this word would sort first.
    EXPECT_EQ(got[3].name, "\x92\x86\x90\x53\x93\x5f  ");
    EXPECT_EQ(got[3].number, 104);
}

}  // namespace
