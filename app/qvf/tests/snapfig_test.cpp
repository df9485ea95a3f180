// The QVT text reader against the exchange writer's text, and the snap
// figure table read through it from a folder of QVT files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/agoptions.h"
#include "hlwaz/status.h"
#include "hlwcn/qvt.h"
#include "qvf/api.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "qvf/qvtread.h"
#include "view/services.h"
#include "view/snapfig.h"

namespace snapfig_test {

// Packs two 32-bit integers into the bits of one double, a in the half at the lower address. No
// number is converted, so the result means nothing as a double. Most calls build the head of a
// record: word(10006, 6) is code 10006 followed by six words.
double word(int32_t a, int32_t b)
{
    const int32_t h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}
// Does for two floats what word() does for two integers: both bit patterns share one word, so
// floats(0.35f, 0) takes one place in the record, not two.
double floats(float a, float b)
{
    const float h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

// Gives the writer's text for a whole word list, head words included. The expectation on the
// status is non-fatal because a fatal one cannot stand in a function that returns a value, so a
// failed write still returns the text written so far.
std::string render(const std::vector<double>& words, int tabs = 0, int comments = 0)
{
    m_cdtini(tabs, comments);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    const int32_t rc = m_cdtout(f, words.data(), static_cast<int32_t>(words.size()));
    // The stream must be closed before buffer and size are read: open_memstream brings them up to
    // date only on a flush or close. The block then belongs to the caller, hence the free() after
    // the copy.
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    // The tab and comment switches outlive the call, so they go back to 0 here and do not carry
    // over into later writer output.
    m_cdtini(0, 0);
    EXPECT_EQ(rc, 0);
    return out;
}

// The shipped program store, whose program "CETIN" cuts the lines.
class Store : public ::testing::Test {
protected:
    // The levels and the program stack are reset before the store is loaded, so each test starts
    // from the same state. If the load fails, the assertion ends this function and the test body
    // is skipped, but TearDown() still runs.
    void SetUp() override
    {
        m_adinit();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(acLoadProgramStore(KV_CL_SHIPPED_STORE, -1), 0);
        kv::qvf::qvtSetEncoding(0);
    }
    void TearDown() override { m_adterm(); }
};
using QvtRead = Store;

// Every record of text; the status of the first failing call.
int32_t readAll(std::string text, std::vector<double>* words, int32_t capacity = 100000)
{
    // fmemopen works directly on the characters of text, which is why the string is taken by
    // value: the stream has a writable copy that lives until the function returns.
    FILE* f = fmemopen(text.data(), text.size(), "r");
    std::vector<double> buffer(static_cast<size_t>(capacity));
    int32_t st = 0;
    for (;;) {
        // Starting at -1 means that a 0 can only have been written by the reader, and 0 words with
        // status 0 is the end of the text.
        int32_t got = -1;
        st = CETIN(f, buffer.data(), capacity, &got);
        if (st != 0 || got == 0) break;
        // One call delivers one record, and the next call overwrites the buffer, so the words are
        // copied out at once. Records read before a failure stay in words; the failing one adds
        // nothing, because the loop has already been left.
        words->insert(words->end(), buffer.begin(), buffer.begin() + got);
    }
    std::fclose(f);
    return st;
}

// Prints the bits of each word for failure messages, since packed integers would be unreadable as
// decimal doubles. On a little-endian machine word(10006, 6) shows as 0000000600002716: the count
// 6, then 10006 in hexadecimal.
std::string hex(const std::vector<double>& w)
{
    std::string out;
    char b[24];
    for (double d : w) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        std::snprintf(b, sizeof b, " %016llx", static_cast<unsigned long long>(u));
        out += b;
    }
    return out;
}

// Compares memory instead of using ==, which would take -0.0 for 0.0 and would call a packed word
// unequal to itself if its bits happened to form a NaN. The sizes are compared first, so memcmp
// never runs past the shorter list.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 8) == 0;
}

// Words the writer renders are read back bit for bit, with tabs and
// comments on or off.
TEST_F(QvtRead, WriterRecordsComeBack)
{
    // The second half of a head counts the words after it up to the end of its record. A container
    // counts the heads inside it too: word(22, 5) covers the head word(10005, 4) and its four
    // coordinates, 1 + 4 = 5. A new case with a wrong count would no longer describe the records
    // it lists.
    const std::vector<std::vector<double>> cases = {
        {word(10006, 6), 0.0, 0.0, 1.5, -2.25, 1e-7, 3e12},                              // 2D polyline
        {word(10005, 4), -1, 1, 2, 2, word(5, 3), 1, 2, 3},                              // 2D and 3D lines
        {word(10002, 2), 4, 5, word(10014, 4), 1, 2, 3, 4},                              // point, pairs
        {word(3, 6), 1, 2, 3, 0, 0, 1},                                                  // point and vector
        {word(10, 11), 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0.01},                              // 3D arc
        {word(10010, 6), 1, 0, 0, 0, 1, 0.5, word(10011, 8), 1, 0, 0, 1, 0, 0, 1, 0.5},  // 2D arcs
        {word(74, 2), word(1, 12), word(0, 0), word(70, 1), word(7, 0), word(76, 1), floats(0.35f, 0)},
        {word(74, 2), floats(0, 0.25f), floats(0.5f, 1.0f), word(75, 1), 2.5},       // RGB colour
        {word(137, 1), word(3, 0), word(10005, 2), 1, 2, word(138, 1), word(0, 0)},  // bracket
        {word(22, 5), word(10005, 4), 0, 0, 1, 1},                                   // container
        {word(6, 0), word(10006, 0)},                                                // empty records
    };
    for (const auto& words : cases) {
        // The mode sets both switches together: 0 is plain text, 1 has tabs and comments. Both
        // must give the same words, so neither may change what is read.
        for (int mode = 0; mode < 2; ++mode) {
            std::vector<double> back;
            const std::string text = render(words, mode, mode);
            ASSERT_EQ(readAll(text, &back), 0) << text;
            EXPECT_TRUE(sameBits(back, words)) << text << hex(back) << "\n" << hex(words);
        }
    }
}

// A seeded run of random point lists and attributes through writer and
// reader: 16 digits do not hold every double, so the text is what must come
// back, and the words within its rounding.
TEST_F(QvtRead, RandomFiguresComeBack)
{
    // The fixed seed repeats the same record kinds and counts on every run. The coordinates also
    // depend on the library's distribution, so they may differ between standard libraries.
    std::mt19937 rng(67);
    std::uniform_real_distribution<double> coord(-1e4, 1e4);
    for (int round = 0; round < 50; ++round) {
        std::vector<double> words;
        const int records = 1 + static_cast<int>(rng() % 6);
        for (int r = 0; r < records; ++r) {
            const int pick = static_cast<int>(rng() % 3);
            // Drawn for every record, even an attribute that has no points. The value runs from 0
            // to 4, so heads with a count of 0 turn up among the others.
            const int points = static_cast<int>(rng() % 5);
            if (pick == 0) {
                words.push_back(word(10006, 2 * points));
                for (int i = 0; i < 2 * points; ++i) words.push_back(coord(rng));
            } else if (pick == 1) {
                words.push_back(word(6, 3 * points));
                for (int i = 0; i < 3 * points; ++i) words.push_back(coord(rng));
            } else {
                words.push_back(word(74, 2));
                words.push_back(word(1, static_cast<int32_t>(rng() % 256)));
                words.push_back(word(0, 0));
            }
        }
        std::vector<double> back;
        const std::string text = render(words);
        ASSERT_EQ(readAll(text, &back), 0);
        // This is the exact test: writing the words read must give the same text again. It also
        // covers the heads and attribute words, which the numeric comparison below passes over.
        EXPECT_EQ(render(back), text);
        ASSERT_EQ(back.size(), words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            double a = words[i], b = back[i];
            // Picks out the coordinates. Packed words with small integers are tiny as doubles: on
            // a little-endian machine word(10006, 8) is about 1.7e-313, far below 1e-300, and a
            // relative tolerance would mean nothing there.
            if (std::isfinite(a) && std::fabs(a) > 1e-300 && std::fabs(a) < 1e300) {
                // Rounding to 16 significant digits moves a value by at most 5e-16 of itself, so
                // 1e-15 leaves room for the reading back. For 1234.5 the allowed difference is
                // about 1.2e-12.
                EXPECT_NEAR(b, a, std::fabs(a) * 1e-15);
            }
        }
    }
}

// Damaged text is refused, a record beyond the room gives 1.
TEST_F(QvtRead, DamageAndRoom)
{
    const struct {
        std::string text;
        int32_t result;
    } damaged[] = {
        {"PMT 10006{\r\n点 1,2\r\n", 2000},                                                 // block left open
        {"PMT 10006{\r\n点 1,2,3\r\n}\r\n", 2000},                                          // three values in 2D
        {"PMT 10006{\r\n点 nan,2\r\n}\r\n", 2000},                                          // not finite
        {"PMT 42{\r\n未知 1,2,3\r\n}\r\n", 3002},                                           // a label no program binds
        {"点 1,2\r\n", 2000},                                                               // a field outside any block
        {"PMT x{\r\n}\r\n", 2000},                                                          // bad code
        {std::string("PMT 10005{\r\n点 ") + std::string(5000, '1') + ",2\r\n}\r\n", 3004},  // number too long
    };
    for (const auto& d : damaged) {
        std::vector<double> back;
        // Cleared for every case, so the code checked below was set by this read and not left by
        // the case before.
        azerr = 0;
        EXPECT_EQ(readAll(d.text, &back), d.result) << d.text;
        EXPECT_EQ(azerr, d.result);
        // The damage sits in the first record of each text, so no word may have been handed over
        // before the refusal.
        EXPECT_TRUE(back.empty()) << d.text;
    }
    // Thirteen levels of containers are one too many; twelve are read.
    auto nestedText = [](int levels) {
        // Opens all the blocks first and then closes them, so each container lies inside the one
        // before and the depth equals levels.
        std::string t;
        for (int i = 0; i < levels; ++i) t += "PMT 22{\r\n";
        for (int i = 0; i < levels; ++i) t += "}\r\n";
        return t;
    };
    std::vector<double> back;
    EXPECT_EQ(readAll(nestedText(12), &back), 0);
    // An empty container consists of its head alone, so twelve levels give twelve words.
    EXPECT_EQ(back.size(), 12u);
    back.clear();
    EXPECT_EQ(readAll(nestedText(13), &back), 2000);

    back.clear();
    // Four 2D points need one head and eight coordinates, nine words in all. A room of 8 is thus
    // one short and a room of 9 fits exactly. The refused read adds nothing to back, so the size
    // of 9 checked afterwards comes from the second read alone.
    const std::string four = render({word(10006, 8), 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(readAll(four, &back, 8), 1);
    EXPECT_EQ(readAll(four, &back, 9), 0);
    EXPECT_EQ(back.size(), 9u);

    // Blank lines and LF-only ends are taken; the end gives 0 words.
    back.clear();
    EXPECT_EQ(readAll("\n\nPMT 10005{\n\t点 1,2\n点 3,4\n}\n\n", &back), 0);
    EXPECT_TRUE(sameBits(back, {word(10005, 4), 1, 2, 3, 4}));
}

#ifdef KV_SNAP_SOURCE
// Reads in binary so that the line ends stay as they are on disk, which the byte-for-byte
// comparison with the writer's text needs. A file that cannot be opened gives an empty string, not
// an error.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped figures read back to what the writer makes of their words.
TEST_F(QvtRead, ShippedFiguresAreWriterText)
{
    for (const char* name :
         {"snap1.qvt", "snap2.qvt", "snap3.qvt", "snap4.qvt", "snap5.qvt", "snap6.qvt", "popv1.qvt", "popv2.qvt"}) {
        const std::string text = slurp(std::string(KV_SNAP_SOURCE) + "/" + name);
        std::vector<double> words;
        ASSERT_EQ(readAll(text, &words), 0) << name;
        EXPECT_GT(words.size(), 4u) << name;
        // The shipped files must match the writer's plain form, without tabs or comments, down to
        // spacing and line ends. A file edited by hand can fail here even if it reads correctly.
        EXPECT_EQ(render(words), text) << name;
        // Screen millimetres around the origin.
        for (size_t at = 0; at < words.size();) {
            // Steps from record to record by the count in each head: with word(10005, 4) at index
            // 0, words 1 to 4 are checked and the next head is at 5. Attribute words and heads
            // inside containers are checked as well, and pass while their packed integers are
            // small enough to be near zero as doubles.
            int32_t h[2];
            std::memcpy(h, &words[at], 8);
            for (int32_t k = 1; k <= h[1]; ++k) EXPECT_LE(std::fabs(words[at + k]), 3.0) << name;
            at += 1 + static_cast<size_t>(h[1]);
        }
    }
}
#endif

// Adds to the program store what the figure loader needs: a reader in the interface table and a
// folder of its own for each test. A test writes its files there first and then calls aoiset(),
// which does the reading.
class SnapFiles : public Store {
protected:
    void SetUp() override
    {
        // Must come first, because the reader installed below runs a program from the store. A
        // failed load returns only from the base function: the rest of this setup still runs, and
        // the test body is then skipped.
        Store::SetUp();
        QvfApi q = kv::qvf::api();
        q.CETIN = CETIN;
        kv::lateTable<QvfApi>().install(&q);
        // The test's name is part of the folder's name, so two tests of this suite do not write
        // into the same folder. Whatever an earlier run left there is removed before the folder is
        // made again.
        dir_ = std::filesystem::temp_directory_path() /
               ("kvsnap-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        kvview::setSnapFolder(dir_.string());
        awSetViewServices(nullptr);
    }
    // Undoes SetUp() roughly backwards: the figures are freed and the folder setting is cleared
    // before the directory is deleted, and the base teardown runs last.
    void TearDown() override
    {
        aoisetFree();
        kvview::setSnapFolder("");
        awSetViewServices(nullptr);
        std::filesystem::remove_all(dir_);
        kv::lateTable<QvfApi>().install(nullptr);
        Store::TearDown();
    }
    void write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete when aoiset() opens it. Binary mode keeps the \r\n of the text.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

// One record of two 2D points, which reads as one head and four coordinates, five words.
const std::string kLine = "PMT 10005{\r\n点 -1,0\r\n点 1,0\r\n}\r\n";

TEST_F(SnapFiles, OnlyPresentFilesFillTheirSlots)
{
    write("snap1.qvt", kLine);
    write("POPV2.QVT", kLine + kLine);  // found whatever its case
    azerr = 0;
    EXPECT_EQ(aoiset(), 0);
    EXPECT_EQ(azerr, 0);
    int32_t words = -1;
    ASSERT_NE(aoSnapFigure(1, &words), nullptr);
    // A slot holds all the records of its file one after another: kLine once is 5 words, and
    // twice, as in slot 8, is 10.
    EXPECT_EQ(words, 5);
    ASSERT_NE(aoSnapFigure(8, &words), nullptr);
    EXPECT_EQ(words, 10);
    // A missing file is no error. Its slot gives a null pointer, and the count is set to 0 instead
    // of keeping the value of the call before.
    for (int32_t slot = 2; slot <= 7; ++slot) {
        EXPECT_EQ(aoSnapFigure(slot, &words), nullptr);
        EXPECT_EQ(words, 0);
    }
    EXPECT_EQ(aoSnapFigure(0, &words), nullptr);
    EXPECT_EQ(aoSnapFigure(9, &words), nullptr);
    aoisetFree();
    EXPECT_EQ(aoSnapFigure(1, &words), nullptr);
}

// An empty file is told apart from a missing one: the slot has a block, though with 0 words, where
// a missing file gives null.
TEST_F(SnapFiles, EmptyFileGivesAnEmptyBlock)
{
    write("snap2.qvt", "");
    EXPECT_EQ(aoiset(), 0);
    int32_t words = -1;
    EXPECT_NE(aoSnapFigure(2, &words), nullptr);
    EXPECT_EQ(words, 0);
}

// Files are loaded in slot order and the first bad one ends the run. Slots 1 and 2 keep their
// figures, while snap4 and popv1 stay unloaded although their text is good.
TEST_F(SnapFiles, BadTextStopsLoading)
{
    for (const char* name : {"snap1.qvt", "snap2.qvt", "snap4.qvt", "popv1.qvt"}) write(name, kLine);
    write("snap3.qvt", "PMT 10005{\r\n点 -1\r\n}\r\n");
    azerr = 0;
    EXPECT_EQ(aoiset(), 0);  // the result stays 0: start-up reads azerr
    // The loader reports its own code, not the reader's 2000 for damaged text. The 3 is not the
    // slot either: the over-long snap1 file gives the same value.
    EXPECT_EQ(azerr, 3);
    int32_t words = 0;
    EXPECT_NE(aoSnapFigure(1, &words), nullptr);
    EXPECT_NE(aoSnapFigure(2, &words), nullptr);
    for (int32_t slot = 3; slot <= 8; ++slot) EXPECT_EQ(aoSnapFigure(slot, &words), nullptr) << slot;
}

TEST_F(SnapFiles, TooLongFileAndReaderEntry)
{
    // 10,000 words do not hold 3,400 three-word points and their head.
    std::string big = "PMT 6{\r\n";
    // 3,400 points of three words make 10,200, and the head brings the record to 10,201.
    for (int i = 0; i < 3400; ++i) big += "点 1,2,3\r\n";
    write("snap1.qvt", big + "}\r\n");
    azerr = 0;
    EXPECT_EQ(aoiset(), 0);
    EXPECT_EQ(azerr, 3);
    int32_t words = 0;
    EXPECT_EQ(aoSnapFigure(1, &words), nullptr);

    // The figures come through the reader entry, call after call.
    write("snap1.qvt", kLine);
    // Static because the lambda below must convert to a plain function pointer and so cannot
    // capture; it can still use a static variable. The separate assignment sets the count back to
    // 0 if the test is run more than once in one process.
    static int calls = 0;
    calls = 0;
    QvfApi q = kv::qvf::api();
    q.CETIN = [](FILE* f, double* out, int32_t capacity, int32_t* got) -> int32_t {
        ++calls;
        return CETIN(f, out, capacity, got);
    };
    kv::lateTable<QvfApi>().install(&q);
    azerr = 0;
    EXPECT_EQ(aoiset(), 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(calls, 2);  // one record, then the end
    kv::lateTable<QvfApi>().install(nullptr);
}

TEST_F(SnapFiles, OverLongFolderCountsAsMissing)
{
    // Each name stays under the usual limit of 255 bytes for one name, so the folder can be
    // created, but the two together already make 261 characters before dir_ is added. The file
    // therefore exists, and only the length of its path keeps it from being loaded.
    const std::filesystem::path deep = dir_ / std::string(200, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep);
    std::ofstream(deep / "snap1.qvt", std::ios::binary) << kLine;
    kvview::setSnapFolder(deep.string());
    azerr = 0;
    EXPECT_EQ(aoiset(), 0);
    EXPECT_EQ(azerr, 0);
    int32_t words = 0;
    EXPECT_EQ(aoSnapFigure(1, &words), nullptr);
}

TEST_F(SnapFiles, SavesTheExpansionReals)
{
    // These options are not part of what the fixture resets, so the test keeps the old values and
    // puts them back at the end.
    double old112 = 0, old105 = 0;
    agGetRealOption(112, &old112);
    agGetRealOption(105, &old105);
    agSetRealOption(112, 2.5);
    agSetRealOption(105, 0.125);
    // The folder is empty here, so the two options are saved even when no figure is loaded. Both
    // values are exact in binary, which allows the plain equality checks.
    aoiset();
    EXPECT_EQ(aoSnapSavedReal(112), 2.5);
    EXPECT_EQ(aoSnapSavedReal(105), 0.125);
    agSetRealOption(112, old112);
    agSetRealOption(105, old105);
}

}  // namespace snapfig_test
