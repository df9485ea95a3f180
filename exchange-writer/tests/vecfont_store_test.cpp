// Stroke-font store: glyphs stored, fetched, emptied, saved and reopened; the
// index as the database keeps it; the sweep of unreferenced glyph records at
// open; every refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"
#include "kvtest/tempdir.h"

namespace {

// n words of glyph data: one stroke of (n - 1) / 2 points, coordinates 1, 2, 3 ...
std::vector<double> glyphOf(int32_t n, double base = 0)
{
    std::vector<double> g(static_cast<size_t>(n));
    const int32_t head[2] = {0, n - 1};
    std::memcpy(&g[0], head, sizeof head);
    for (int32_t i = 1; i < n; ++i) g[size_t(i)] = base + i;
    return g;
}

// The database of a font file opened directly through the kernel, current
// while the object lives; closed keeping its changes or not.
class RawFont {
public:
    RawFont(const std::string& font, const std::string& work)
    {
        EXPECT_EQ(m_aicopn0(font.c_str(), "OI", "INTO", &master_), 0);
        EXPECT_EQ(m_aicopn0(work.c_str(), "OI", "OVER", &work_), 0);
        EXPECT_EQ(m_a2init(&id_, master_, work_), 0);
        EXPECT_EQ(m_a2open(id_, "M", 0), 0);
        m_a2xvcb(id_, &previous_);
    }
    ~RawFont()
    {
        m_a2clos(id_, save_ ? "OVER" : "CANCEL", nullptr, 0, nullptr);
        m_a2term(id_);
        m_aiccls0(master_);
        m_aiccls0(work_);
        int32_t ignored = 0;
        m_a2xvcb(previous_, &ignored);
    }
    void keep() { save_ = true; }
    // The index record named by "VecFont " in record 1; 0 when none.
    static int32_t indexRecord()
    {
        int32_t key[2], value = 0, length = 0;
        std::memcpy(key, "VecFont ", 8);
        return m_a4gvlp(1, 0, key, 2, &value, 1, &length) == 0 ? value : 0;
    }
    static int32_t slot(int32_t code) { return m_a4gd(indexRecord(), code + 1); }

private:
    int32_t master_ = 0, work_ = 0, id_ = 0, previous_ = 0;
    bool save_ = false;
};

class FontStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        azerr = 0;
        m_adinit();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        font = dir.file("font.vfd");
        work = dir.file("font.wrk");
        std::ofstream(work, std::ios::binary);   // the caller provides the work file
    }
    void TearDown() override
    {
        m_befcls(0, 1);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
    // A new, empty font database, open.
    void create() { ASSERT_EQ(m_befopn(font.c_str(), work.c_str(), "OI", "OVER"), 0); }
    void reopen(const char* mode = "IO") { ASSERT_EQ(m_befopn(font.c_str(), work.c_str(), mode, "INTO"), 0); }
    std::vector<double> fetch(const char* character)
    {
        std::vector<double> out(2000, -1.0);
        int32_t count = -1;
        EXPECT_EQ(m_bemget(character, out.data(), 2000, &count), 0);
        out.resize(size_t(count));
        return out;
    }

    kvtest::TempDir dir;
    std::string font, work;
};

TEST_F(FontStore, GlyphsSurviveSaveAndReopenUnderTheirCodes)
{
    create();
    const auto a = glyphOf(16), kana = glyphOf(7, 100), low = glyphOf(3, 50);
    ASSERT_EQ(m_bemput("A", a.data(), 16), 0);
    ASSERT_EQ(m_bemput("\x82\xA0", kana.data(), 7), 0);
    ASSERT_EQ(m_bemput("\xA0", low.data(), 3), 0);
    EXPECT_EQ(fetch("A"), a);   // readable before the save
    ASSERT_EQ(m_befcls(1, 1), 0);
    EXPECT_EQ(azerr, 0);

    {
        RawFont raw(font, work);
        ASSERT_NE(RawFont::indexRecord(), 0);
        EXPECT_NE(RawFont::slot(65), 0);       // "A"
        EXPECT_NE(RawFont::slot(0xA082), 0);   // lead byte in the low 8 bits
        EXPECT_EQ(RawFont::slot(0x82A0), 0);
        EXPECT_NE(RawFont::slot(0xA0), 0);     // 0xA0 is no lead byte
        EXPECT_EQ(m_a4gdsz(RawFont::slot(0xA082)), 14);
    }
    reopen("I");
    EXPECT_EQ(fetch("A"), a);
    EXPECT_EQ(fetch("\x82\xA0"), kana);
    EXPECT_EQ(fetch("\xA0"), low);
}

TEST_F(FontStore, CharacterCodesOfSingleAndDoubleByteCharacters)
{
    // Put under one byte sequence, fetched under another: the same glyph
    // exactly when both give the same code.
    struct Case {
        const char* put;
        const char* get;
        bool same;
    };
    const Case cases[] = {
        {"A\x41", "A\x42", true},          // a single byte: the next byte is not read
        {"\x80\x41", "\x80\x42", true},    // 0x80, 0xA0, 0xDF, 0xFD: no lead bytes
        {"\xDF\x41", "\xDF\x42", true},
        {"\xFD\x41", "\xFD\x42", true},
        {"\x81\x41", "\x81\x42", false},   // 0x81, 0x9F, 0xE0, 0xFC: lead bytes
        {"\x9F\x41", "\x9F\x42", false},
        {"\xE0\x41", "\xE0\x42", false},
        {"\xFC\x41", "\xFC\x42", false},
        {"\xFC\x41", "\xFC\x41", true},
    };
    create();
    double marker = 1;
    for (const auto& c : cases) {
        const auto g = glyphOf(3, marker++ * 10);
        ASSERT_EQ(m_bemput(c.put, g.data(), 3), 0);
        EXPECT_EQ(fetch(c.get) == g, c.same) << int(static_cast<unsigned char>(c.put[0]));
        ASSERT_EQ(m_bemput(c.put, nullptr, 0), 0);   // empty again for the next case
    }
}

TEST_F(FontStore, BufferCapacityAndShorterRewrites)
{
    create();
    const auto big = glyphOf(120);
    ASSERT_EQ(m_bemput("B", big.data(), 120), 0);

    std::vector<double> buffer(120, -7.0);
    int32_t count = -1;
    EXPECT_EQ(m_bemget("B", buffer.data(), 100, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, 120);   // the size the caller needs
    EXPECT_EQ(buffer, std::vector<double>(120, -7.0));
    EXPECT_EQ(m_bemget("B", buffer.data(), 120, &count), 0);
    EXPECT_EQ(count, 120);
    EXPECT_EQ(buffer, big);

    const auto sixteen = glyphOf(16), ten = glyphOf(10, 500);
    ASSERT_EQ(m_bemput("C", sixteen.data(), 16), 0);
    ASSERT_EQ(m_bemput("C", ten.data(), 10), 0);
    EXPECT_EQ(fetch("C"), ten);   // exactly 10 words, nothing of the old tail
    ASSERT_EQ(m_befcls(1, 1), 0);
    RawFont raw(font, work);
    EXPECT_EQ(m_a4gdsz(RawFont::slot('C')), 20);
}

TEST_F(FontStore, EmptyingAndMissingGlyphs)
{
    create();
    const auto g = glyphOf(5);
    ASSERT_EQ(m_bemput("E", g.data(), 5), 0);
    ASSERT_EQ(m_bemput("E", nullptr, 0), 0);   // the record stays, empty
    ASSERT_EQ(m_bemput("N", nullptr, 0), 0);   // nothing to empty: no record
    EXPECT_TRUE(fetch("E").empty());

    // A character without a glyph: count 0, buffer and azerr untouched.
    azerr = 77;
    double buffer[2] = {-1, -1};
    int32_t count = -1;
    EXPECT_EQ(m_bemget("N", buffer, 2, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(buffer[0], -1);
    EXPECT_EQ(azerr, 77);
    azerr = 0;

    ASSERT_EQ(m_befcls(1, 1), 0);
    RawFont raw(font, work);
    const int32_t e = RawFont::slot('E');
    ASSERT_NE(e, 0);
    EXPECT_EQ(m_a4vc(e), 1);
    EXPECT_EQ(m_a4gdsz(e), 0);
    EXPECT_EQ(RawFont::slot('N'), 0);
}

TEST_F(FontStore, CloseWithoutSaveDiscardsAndANewOpenClosesTheOld)
{
    create();
    ASSERT_EQ(m_befcls(1, 0), 0);   // an empty font with its index record
    reopen();
    const auto g = glyphOf(5);
    ASSERT_EQ(m_bemput("X", g.data(), 5), 0);
    ASSERT_EQ(m_befcls(0, 0), 0);
    reopen();
    EXPECT_TRUE(fetch("X").empty());

    // Opening again while open closes the open font without saving.
    ASSERT_EQ(m_bemput("Y", g.data(), 5), 0);
    reopen();
    EXPECT_TRUE(fetch("Y").empty());
}

TEST_F(FontStore, AFontWithoutIndexGetsOneAtTheFirstSave)
{
    {
        RawFont raw(font, work);   // a bare database: record 1 only
        int32_t first = 0;
        ASSERT_EQ(m_a4cwk(&first), 0);
        raw.keep();
    }
    reopen();
    EXPECT_EQ(azerr, 0);   // the missing variable is no failure
    EXPECT_TRUE(fetch("A").empty());
    ASSERT_EQ(m_befcls(1, 1), 0);
    RawFont raw(font, work);
    const int32_t index = RawFont::indexRecord();
    ASSERT_NE(index, 0);
    EXPECT_EQ(m_a4gcc(index), 11);
    EXPECT_EQ(m_a4gdsz(index), 65535);
}

TEST_F(FontStore, OpenSweepsOnlyUnreferencedGlyphRecordsOfType10)
{
    create();
    ASSERT_EQ(m_befcls(1, 1), 0);
    int32_t named = 0, orphan = 0, otherField = 0, workRecord = 0, lastOrphan = 0;
    const auto g = glyphOf(3, 40);
    {
        RawFont raw(font, work);
        ASSERT_EQ(m_a4cd(&named), 0);
        ASSERT_EQ(m_a4cd(&orphan), 0);
        ASSERT_EQ(m_a4cd(&otherField), 0);
        ASSERT_EQ(m_a4cwk(&workRecord), 0);
        m_a4pci1(named, 1);
        m_a4pci1(orphan, 1);
        m_a4pci1(otherField, 2);
        ASSERT_EQ(m_a4pdn(named, 1, 6, reinterpret_cast<const int32_t*>(g.data())), 0);
        ASSERT_EQ(m_a4pd(RawFont::indexRecord(), 'G' + 1, named), 0);
        ASSERT_EQ(m_a4cd(&lastOrphan), 0);   // the highest record number of all
        m_a4pci1(lastOrphan, 1);
        ASSERT_EQ(lastOrphan, m_a2qpcn());
        raw.keep();
    }
    reopen();
    EXPECT_EQ(fetch("G"), g);
    ASSERT_EQ(m_befcls(1, 1), 0);   // the sweep's deletions are kept with the save
    RawFont raw(font, work);
    EXPECT_EQ(m_a4vc(named), 1);
    EXPECT_EQ(m_a4vc(orphan), 0);
    EXPECT_EQ(m_a4vc(otherField), 1);
    EXPECT_EQ(m_a4vc(workRecord), 1);
    EXPECT_EQ(m_a4vc(lastOrphan), 0);
}

TEST_F(FontStore, NoFontOpen)
{
    double buffer[4];
    int32_t count = -1;
    const auto g = glyphOf(3);
    EXPECT_EQ(m_bemget("A", buffer, 4, &count), 3);
    EXPECT_EQ(azerr, 3);
    azerr = 0;
    EXPECT_EQ(m_bemput("A", g.data(), 3), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(m_befcls(1, 1), 0);   // closing nothing is no failure

    // The index kept by a close does not make a font open.
    create();
    ASSERT_EQ(m_befcls(0, 0), 0);
    EXPECT_EQ(m_bemget("A", buffer, 4, &count), 3);
    EXPECT_EQ(m_bemput("A", g.data(), 3), 3);
}

TEST_F(FontStore, FailedOpensLeaveNothingOpen)
{
    const std::string garbage = dir.file("garbage.vfd");
    std::ofstream(garbage, std::ios::binary) << std::string(9000, 'x');
    create();
    ASSERT_EQ(m_befcls(1, 1), 0);

    struct Case {
        std::string font, work;
        const char* mode;
        int32_t step;   // the code is the kernel's code * 1000 + step
    };
    const Case cases[] = {
        {font, dir.file("no-work.wrk"), "I", 3},
        {dir.file("no-font.vfd"), work, "I", 4},
        {font, work, "Q", 4},   // a mode the file layer refuses
        {garbage, work, "I", 5},
    };
    for (const auto& c : cases) {
        reopen();   // a font is open before each failing open
        const int32_t st = m_befopn(c.font.c_str(), c.work.c_str(), c.mode, "INTO");
        ASSERT_NE(st, 0) << c.step;
        EXPECT_EQ(azerr, st);
        const int32_t step = ((st % 1000) + 1000) % 1000;
        EXPECT_EQ(step, c.step) << st;
        EXPECT_NE(st, c.step) << "a kernel code is composed in";
        double buffer[4];
        int32_t count = -1;
        EXPECT_EQ(m_bemget("A", buffer, 4, &count), 3) << c.step;
        // Both files were closed again: an exclusive open succeeds.
        int32_t probe = 0;
        for (const std::string* name : {&c.work, &c.font}) {
            if (!std::ifstream(*name)) continue;
            ASSERT_EQ(m_aicopn0(name->c_str(), "OI", "INTO", &probe), 0) << *name;
            m_aiccls0(probe);
        }
        azerr = 0;
    }
}

TEST_F(FontStore, ARefusedCloseKeepsTheFontOpen)
{
    create();
    const auto g = glyphOf(5);
    ASSERT_EQ(m_bemput("A", g.data(), 5), 0);
    ASSERT_EQ(m_befcls(1, 1), 0);

    reopen("I");   // read only: a save cannot write the font file
    ASSERT_EQ(m_bemput("B", g.data(), 5), 0);
    const int32_t st = m_befcls(1, 0);
    EXPECT_NE(st, 0);
    EXPECT_EQ(st % 1000, 7);
    EXPECT_EQ(azerr, st);
    EXPECT_EQ(fetch("B"), g);   // still open with its changes
    EXPECT_EQ(m_befcls(0, 1), 0);
    reopen();
    EXPECT_EQ(fetch("A"), g);
    EXPECT_TRUE(fetch("B").empty());
}

}  // namespace
