// klvfontc: builds a stroke-font database from a text description of strokes.
//
//   klvfontc <description.txt> <font database>
//
// The description is UTF-8 text, one glyph per block:
//
//   # a comment line
//   @ A                      a glyph: the character itself, or U+hhhh
//   100 200 500 900 900 200  one stroke per line: x y of each point in order
//   250 450 750 450          (a line with one point is a dot)
//   @ ｱ
//   use ア                   the strokes of a glyph defined earlier
//   @ ぁ
//   use あ 0.7 0.7 150 100   ... moved: x' = x * 0.7 + 150, y' = y * 0.7 + 100
//
// Coordinates lie in the character's cell, 0..1000 in both directions, y up;
// the baseline of Latin letters is y 200 and descenders reach down to 0. A
// double-byte (full-width) character fills one em, a single-byte (half-width)
// one the left half of it; in the database one em is 63 font units. Every
// character must be one Shift-JIS character; a glyph may not take more than
// 1000 words. Glyphs whose strokes run over one another are named as
// warnings on the standard error.
//
// The database is written beside its final name and renamed over it once
// closed, so a failed build leaves any earlier font untouched.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fontsource.h"
#include "hlwa4/cache.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"

namespace {

int build(const std::string& sourcePath, const std::string& target)
{
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::cerr << "klvfontc: cannot read " << sourcePath << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<fontsource::Glyph> glyphs;
    std::vector<std::vector<double>> data;
    try {
        glyphs = fontsource::parse(text.str());
        for (const auto& g : glyphs) data.push_back(fontsource::glyphData(g));
    } catch (const fontsource::SourceError& e) {
        std::cerr << sourcePath << ": " << e.what() << "\n";
        return 1;
    }

    m_adinit();
    const std::string partial = target + ".part";
    const std::string work = target + ".work";
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    { std::ofstream(work, std::ios::binary | std::ios::trunc); }
    auto cleanUp = [&] {
        std::filesystem::remove(work, ec);
        std::filesystem::remove(partial, ec);
    };
    if (int32_t st = m_befopn(partial.c_str(), work.c_str(), "OI", "OVER"); st != 0) {
        std::cerr << "klvfontc: cannot create " << partial << " (" << st << ")\n";
        cleanUp();
        return 3;
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const auto n = static_cast<int32_t>(data[i].size());
        int32_t overlaps = 0;
        if (m_beOverlapCheck(data[i].data(), n, &overlaps) == 0 && overlaps > 0)
            std::cerr << sourcePath << ": line " << glyphs[i].line << ": " << overlaps
                      << " stroke segment(s) run over others\n";
        if (n == 0) continue;   // a blank has no record
        if (int32_t st = m_bemput(glyphs[i].bytes.c_str(), data[i].data(), n); st != 0) {
            std::cerr << "klvfontc: cannot store the glyph of line " << glyphs[i].line << " (" << st << ")\n";
            m_befcls(0, 1);
            cleanUp();
            return 3;
        }
    }
    if (int32_t st = m_befcls(1, 1); st != 0) {
        std::cerr << "klvfontc: cannot write " << partial << " (" << st << ")\n";
        m_befcls(0, 1);
        cleanUp();
        return 3;
    }
    std::filesystem::remove(work, ec);
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        std::cerr << "klvfontc: cannot rename " << partial << " to " << target << "\n";
        cleanUp();
        return 3;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: klvfontc <description.txt> <font database>\n";
        return 2;
    }
    return build(argv[1], argv[2]);
}
