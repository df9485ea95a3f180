// klvfontc as the build runs it: KanjiVG paths, packed or plain, converted
// into a description; several descriptions built into one font; refusals that
// leave the earlier output as it was.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "hlwcn/vecfont.h"
#include "kvtest/tempdir.h"

#ifdef KV_KLVFONTC
namespace {

std::string toolFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeToolFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void writePacked(const std::string& path, const std::string& text)
{
    gzFile f = gzopen(path.c_str(), "wb9");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, text.data(), unsigned(text.size())), int(text.size()));
    gzclose(f);
}

class FontTool : public ::testing::Test {
protected:
    // The tool's exit code; its standard error in errors.
    int run(const std::string& arguments)
    {
        const std::string err = dir.file("stderr.txt");
        const int st = std::system((std::string("'") + KV_KLVFONTC + "' " + arguments + " 2>'" + err + "'").c_str());
        errors = toolFile(err);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string q(const std::string& name) { return "'" + dir.file(name) + "'"; }

    kvtest::TempDir dir;
    std::string errors;
};

const std::string kPaths = "U+5C45\tM20,20L90,20|M20,20L20,90\nU+0041\tM1,1L2,2\n";

TEST_F(FontTool, ConvertsPackedAndPlainPathsAlike)
{
    writePacked(dir.file("strokes.txt.gz"), kPaths);
    writeToolFile(dir.file("strokes.txt"), kPaths);
    ASSERT_EQ(run("--kanjivg " + q("strokes.txt.gz") + " " + q("packed.txt")), 0) << errors;
    ASSERT_EQ(run("--kanjivg " + q("strokes.txt") + " " + q("plain.txt")), 0) << errors;
    const std::string packed = toolFile(dir.file("packed.txt"));
    EXPECT_EQ(packed, toolFile(dir.file("plain.txt")));
    EXPECT_NE(packed.find("KanjiVG (C) Ulrich Apel, CC BY-SA 3.0"), std::string::npos);
    EXPECT_NE(packed.find(reinterpret_cast<const char*>(u8"@ 居\n")), std::string::npos);
    EXPECT_EQ(packed.find("@ A"), std::string::npos);  // the font draws its own Latin
    EXPECT_FALSE(std::filesystem::exists(dir.file("packed.txt.part")));
}

TEST_F(FontTool, DamagedPathsLeaveTheEarlierDescription)
{
    writeToolFile(dir.file("out.txt"), "# earlier\n");
    // A packed file cut short, and paths with a command the reader refuses.
    writePacked(dir.file("whole.gz"), kPaths);
    const std::string whole = toolFile(dir.file("whole.gz"));
    writeToolFile(dir.file("cut.gz"), whole.substr(0, whole.size() - 12));
    EXPECT_EQ(run("--kanjivg " + q("cut.gz") + " " + q("out.txt")), 2);
    writeToolFile(dir.file("bad.txt"), "U+5C45\tM20,20Q1,1 2,2\n");
    EXPECT_EQ(run("--kanjivg " + q("bad.txt") + " " + q("out.txt")), 1);
    EXPECT_NE(errors.find("line 1"), std::string::npos) << errors;
    EXPECT_EQ(run("--kanjivg " + q("none.gz") + " " + q("out.txt")), 2);
    EXPECT_EQ(toolFile(dir.file("out.txt")), "# earlier\n");
}

TEST_F(FontTool, BuildsOneFontFromSeveralDescriptions)
{
    writePacked(dir.file("strokes.gz"), kPaths);
    ASSERT_EQ(run("--kanjivg " + q("strokes.gz") + " " + q("kanji.txt")), 0) << errors;
    writeToolFile(dir.file("own.txt"), "@ A\n0 0 1000 1000\n@ U+0020\n@ missing\n0 0 1000 0 1000 1000 0 1000 0 0\n");
    ASSERT_EQ(run(q("own.txt") + " " + q("kanji.txt") + " " + q("font.vfd")), 0) << errors;
    EXPECT_TRUE(errors.empty()) << errors;

    m_adinit();
    m_a1SetSlotCount(200);
    m_a2sdbver(1);
    std::ofstream(dir.file("font.wrk"), std::ios::binary);
    ASSERT_EQ(m_befopn(dir.file("font.vfd").c_str(), dir.file("font.wrk").c_str(), "I", "INTO"), 0);
    double g[100];
    int32_t n = -1;
    ASSERT_EQ(m_bemget("\x8b\x8f", g, 100, &n), 0);  // 居: two strokes of two points
    EXPECT_EQ(n, 10);
    ASSERT_EQ(m_bemget("", g, 100, &n), 0);  // the missing glyph
    EXPECT_EQ(n, 11);
    ASSERT_EQ(m_bemget(" ", g, 100, &n), 0);  // a blank, held
    EXPECT_EQ(n, 1);
    ASSERT_EQ(m_bemget("B", g, 100, &n), 0);  // not in the font
    EXPECT_EQ(n, 0);
    m_befcls(0, 1);
    m_aiterm();
    m_a1term();
    m_a1SetSlotCount(0);

    // A character in two descriptions is refused, naming both places, and the
    // font built before stays.
    const std::string before = toolFile(dir.file("font.vfd"));
    writeToolFile(dir.file("again.txt"), reinterpret_cast<const char*>(u8"@ B\n0 0 10 10\n@ 居\n0 0 10 10\n"));
    EXPECT_EQ(run(q("own.txt") + " " + q("kanji.txt") + " " + q("again.txt") + " " + q("font.vfd")), 1);
    EXPECT_NE(errors.find("again.txt: line 3"), std::string::npos) << errors;
    EXPECT_NE(errors.find("kanji.txt line"), std::string::npos) << errors;
    EXPECT_EQ(toolFile(dir.file("font.vfd")), before);
    EXPECT_EQ(run(q("font.vfd")), 2);  // no description
}

}  // namespace
#endif
