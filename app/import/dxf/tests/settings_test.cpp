// The DDXFIN settings file: its sections and rows as a case file, and what
// the import makes of it (a failure for too many rows, nothing for no file,
// the R12 widths on the figures).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/stream.h"
#include "dxf/import.h"
#include "dxf/settings.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "kvtest/tempdir.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/config.h"

namespace {

// Tests the DDXFIN settings on two levels. The case file part builds a settings text from a small
// line language, in which expand puts the row number in place of %d, writes it to a temporary
// directory and compares the width and font rows that bdDdxfinReadFile returns. The import part
// names such a file in the configuration, runs bdtxfi on a two-line R12 drawing and reads the
// widths back from the stored figures. The dialog has to be off for an import to reach the
// drawing, so the fixture switches it off before each test.
std::string expand(const std::string& line, int32_t n)
{
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "%d") == 0) {
            out += std::to_string(n);
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

TEST(DxfSettingsFile, CaseFile)
{
    kvtest::TempDir dir;
    const auto blocks = dxftest::caseBlocks("ddxfin.cases");
    ASSERT_GE(blocks.size(), 14u);
    int32_t k = 0;
    for (const auto& block : blocks) {
        ++k;
        std::string file;
        // The start values mark what a case leaves out: -99 makes a case without a result line
        // stand out as a failure, and -1 means the font count is not checked.
        int32_t result = -99, fonts = -1;
        // Kept apart from the list, because a "widths" line without rows is a check too: it
        // expects a count of 0.
        bool checkWidths = false;
        std::vector<std::pair<int32_t, double>> widths;
        std::vector<std::pair<int32_t, std::string>> fontRows;
        std::vector<std::pair<int32_t, size_t>> fontLengths;
        for (const std::string& line : block) {
            std::istringstream in(line);
            std::string word;
            in >> word;
            std::string rest;
            std::getline(in, rest);
            // Only the one blank after the keyword goes. Further blanks belong to the settings
            // line under test.
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            if (word == ">") {
                file += dxftest::unescape(rest) + "\n";
            } else if (word == "repeat") {
                // stoi stops at the blank, and the text starts behind it. "repeat 3 ,%d,0.5" adds
                // the rows ",1,0.5", ",2,0.5" and ",3,0.5".
                const int32_t n = std::stoi(rest);
                const std::string text = rest.substr(rest.find(' ') + 1);
                for (int32_t i = 1; i <= n; ++i) file += expand(text, i) + "\n";
            } else if (word == "long") {
                // Puts n letters x in place of the bar, for fields too long to write out: "long 5
                // ,a|,b" becomes ",axxxxx,b".
                const int32_t n = std::stoi(rest);
                const std::string text = rest.substr(rest.find(' ') + 1);
                const size_t bar = text.find('|');
                file += dxftest::unescape(text.substr(0, bar)) + std::string(size_t(n), 'x') +
                        dxftest::unescape(text.substr(bar + 1)) + "\n";
            } else if (word == "result") {
                result = std::stoi(rest);
            } else if (word == "widths") {
                checkWidths = true;
                std::istringstream rows(rest);
                std::string row;
                // Rows are written as colour:width, so "3:0.5" is colour 3 with a width of 0.5.
                while (rows >> row)
                    widths.emplace_back(std::stoi(row.substr(0, row.find(':'))),
                                        std::stod(row.substr(row.find(':') + 1)));
            } else if (word == "fonts") {
                fonts = std::stoi(rest);
            } else if (word == "font") {
                const int32_t i = std::stoi(rest);
                // The text keeps its form "font|replacement", and the check below joins the two
                // fields of the row in the same way.
                fontRows.emplace_back(i, rest.substr(rest.find(' ') + 1));
            } else if (word == "fontlength") {
                const int32_t i = std::stoi(rest);
                fontLengths.emplace_back(i, std::stoul(rest.substr(rest.find(' ') + 1)));
            } else {
                // An unknown keyword fails the test. Passed over, a misspelt check would silently
                // never run.
                ADD_FAILURE() << "case " << k << ": " << line;
            }
        }
        const std::string path = dir.file("DDXFIN" + std::to_string(k));
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before it is read. Binary mode keeps the line ends as the case gives them.
        std::ofstream(path, std::ios::binary) << file;
        auto w = std::make_unique<R12WidthTable>();
        auto f = std::make_unique<FontMap>();
        // A count that no case means to have, so the reader has to set both counts itself, also
        // when a section is empty or absent.
        w->count = f->count = 77;
        EXPECT_EQ(bdDdxfinReadFile(path.c_str(), w.get(), f.get()), result) << "case " << k;
        // After a failure the tables are not looked at: what they then hold is left open.
        if (result != 0) continue;
        if (checkWidths) {
            // Has to stop the test on a mismatch, since the loop reads as many rows as are
            // expected.
            ASSERT_EQ(w->count, int32_t(widths.size())) << "case " << k;
            for (size_t i = 0; i < widths.size(); ++i) {
                EXPECT_EQ(w->rows[i].colour, widths[i].first) << "case " << k << " row " << i;
                EXPECT_DOUBLE_EQ(w->rows[i].width, widths[i].second) << "case " << k << " row " << i;
            }
        }
        if (fonts >= 0) {
            EXPECT_EQ(f->count, fonts) << "case " << k;
        }
        for (const auto& [i, want] : fontRows)
            EXPECT_EQ(std::string(f->rows[i].font) + "|" + f->rows[i].replacement, want) << "case " << k;
        for (const auto& [i, n] : fontLengths) EXPECT_EQ(std::strlen(f->rows[i].font), n) << "case " << k;
    }
    auto w = std::make_unique<R12WidthTable>();
    auto f = std::make_unique<FontMap>();
    // A missing file and an empty path are both -1, which the import takes as having no settings,
    // unlike a failure in the file itself.
    EXPECT_EQ(bdDdxfinReadFile(dir.file("none").c_str(), w.get(), f.get()), -1);
    EXPECT_EQ(bdDdxfinReadFile("", w.get(), f.get()), -1);
}

class DxfSettingsImport : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
        // With the dialog on and no window, an import returns 0 without touching the drawing, and
        // the tests would find no figures.
        bdSetShowDialog(0);
    }
    void TearDown() override
    {
        // The configuration outlives the test and would go on naming a file in this test's
        // directory, while other tests count on having no settings.
        b1SetConfigValue("DDXFIN", 6, "", 0);
        dxftest::freshState();
        kvtest::LayerDrawing::TearDown();
    }
    void settings(const std::string& text)
    {
        const std::string path = dir_.file("DDXFIN");
        std::ofstream(path, std::ios::binary) << text;
        b1SetConfigValue("DDXFIN", 6, path.data(), int32_t(path.size()));
    }
    int32_t import(const std::string& text)
    {
        const std::string path = dir_.file("r12.dxf");
        std::ofstream(path, std::ios::binary) << text;
        return bdtxfi(path.c_str(), int32_t(path.size()));
    }
    // An R12 drawing of two lines on layer 0, of colours 3 and 5.
    static std::string r12()
    {
        // The lines are on layer "0", yet widths() looks for them on DEFAULT, which is where the
        // import puts them. They differ in colour so that each can match its own width row.
        return dxftest::dxf({{0, "SECTION"}, {2, "HEADER"},   {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
                             {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},     {8, "0"},      {62, "3"},
                             {10, "0"},      {20, "0"},       {11, "10"},      {21, "0"},     {0, "LINE"},
                             {8, "0"},       {62, "5"},       {10, "0"},       {20, "5"},     {11, "10"},
                             {21, "5"},      {0, "ENDSEC"},   {0, "EOF"}});
    }
    // The line widths of the figures of layer DEFAULT in hundredths of a
    // millimetre, -1 without one.
    static std::vector<int32_t> widths(const char* group)
    {
        // Follows the names down to the figures: layer and group give the cell, and the cell gives
        // the figure numbers. Where no cell is found the result is empty, which also fails a
        // comparison with two widths.
        int32_t layer = 0, g = 0, cell = 0;
        b0FindLayerByName(3, "DEFAULT", -1, &layer);
        b0ggni(3, group, -1, &g);
        b0FindCell(3, layer, g, &cell);
        std::vector<int32_t> out;
        std::vector<int32_t> ids(16);
        int32_t n = 0, cursor = 0;
        if (cell > 0) m_a4sfh(cell, 4, ids.data(), 16, 1, &n, &cursor);
        std::vector<double> s(1000);
        for (int32_t k = 0; k < n; ++k) {
            int32_t length = 0, c = 0;
            // A figure that cannot be read is left out, so the list gets shorter rather than
            // showing a false -1.
            if (a7ReadFigure(m_a4sf1(ids[size_t(k)], 5), s.data(), 1000, &length, &c) != 0) continue;
            int32_t width = -1;
            // The stream is a chain of records, each a header word followed by as many words as
            // the header counts. The step is therefore one more than the count: a record of code
            // 76 and count 1 takes two words.
            for (int32_t at = 0; at < length; at += 1 + kv::db::headerCount(&s[size_t(at)]))
                if (kv::db::headerCode32(&s[size_t(at)]) == 76 && kv::db::headerCount(&s[size_t(at)]) == 1) {
                    float mm = 0;
                    // The width is a float in the first four bytes of the word, so the bytes are
                    // copied instead of converting the double.
                    std::memcpy(&mm, &s[size_t(at) + 1], sizeof mm);
                    // Rounded, not cut: 0.29 has no exact float, and a product just below 29 would
                    // otherwise become 28.
                    width = int32_t(std::lround(mm * 100));
                    break;
                }
            out.push_back(width);
        }
        // The order of the figures in the cell must not matter. Colour 3 is drawn first with 50,
        // yet the test expects 29 and then 50.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DxfSettingsImport, TheWidthRowsOfTheFileGoToR12Figures)
{
    // No key: the import goes on without widths.
    ASSERT_EQ(import(r12()), 0);
    EXPECT_EQ(widths("DXF1"), (std::vector<int32_t>{-1, -1}));
    // A key naming no file is no settings file either.
    b1SetConfigValue("DDXFIN", 6, "/nowhere/DDXFIN", 15);
    ASSERT_EQ(import(r12()), 0);

    settings("[R12_LINE_WIDTH]\n;,colour,width\n,3,0.5\n,5,0.29\n");
    ASSERT_EQ(import(r12()), 0);
    // The third import of this test, hence DXF3. Each run puts its figures into a new group, so
    // the lines of the first import do not mix in.
    EXPECT_EQ(widths("DXF3"), (std::vector<int32_t>{29, 50}));
    EXPECT_EQ(bdImportState()->widths, nullptr) << "freed with the run";
}

// With the dialog on and no window to show it in, the import ends quietly
// before the drawing changes.
TEST_F(DxfSettingsImport, ADialogThatCannotBeShownEndsTheImportQuietly)
{
    bdSetShowDialog(1);
    EXPECT_EQ(import(r12()), 0);
    bdSetShowDialog(0);
    // Stays 0 when the group is not found, which shows that the import ended before it made one.
    int32_t group = 0;
    b0ggni(3, "DXF1", -1, &group);
    EXPECT_EQ(group, 0);
}

TEST_F(DxfSettingsImport, TooManyRowsFailTheImportBeforeTheDrawingChanges)
{
    std::string text = "[FONT_INFO]\n;\n";
    // 257 rows are more than the font table takes. The drawing has no text at all, so the 16 comes
    // from reading the settings and not from using them.
    for (int32_t i = 0; i < 257; ++i) text += ",f" + std::to_string(i) + ".ttf,ＭＳ ゴシック\n";
    settings(text);
    EXPECT_EQ(import(r12()), 16);
    int32_t group = 0;
    b0ggni(3, "DXF1", -1, &group);
    EXPECT_EQ(group, 0);
}

}  // namespace
