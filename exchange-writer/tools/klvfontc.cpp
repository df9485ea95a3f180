// klvfontc: builds a stroke-font database from a text description of strokes.
//
//   klvfontc <description.txt>... <font database>
//   klvfontc --kanjivg <strokes.txt.gz> <description.txt>
//
// The first form builds the font from one or more descriptions (a character
// may have one glyph in all of them); the second converts KanjiVG's stroke
// paths (the format is described at the top of kanjivg.h) into a
// description.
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
//   @ missing                the glyph drawn for a character the font lacks
//
// Coordinates lie in the character's cell, 0..1000 in both directions, y up;
// the baseline of Latin letters is y 200 and descenders reach down to 0. A
// double-byte (full-width) character fills one em, a single-byte (half-width)
// one the left half of it; in the database one em is 63 font units. Every
// character must be one Shift-JIS character; a glyph may not take more than
// 1000 words. Glyphs whose strokes run over one another are named as
// warnings on the standard error.
//
// A glyph without strokes is a blank, stored as one stroke of no points.
//
// Both forms write beside the final name and rename over it once done, so a
// failed build leaves any earlier output untouched.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "fontsource.h"
#include "hlwa4/cache.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"
#include "kanjivg.h"

namespace {

bool readText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// A file as it is, or expanded when gzip packed it.
bool readPacked(const std::string& path, std::string& text)
{
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    text.clear();
    char chunk[1 << 16];
    int got = 0;
    while ((got = gzread(f, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(got));
    int code = Z_OK;
    gzerror(f, &code);
    const bool whole = got == 0 && (code == Z_OK || code == Z_STREAM_END);
    gzclose(f);
    return whole;
}

bool writeReplacing(const std::string& target, const std::string& text)
{
    const std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, target, ec);
    if (ec) std::filesystem::remove(partial, ec);
    return !ec;
}

constexpr std::string_view kKanjiHeader = "# Kanji of the stroke font: KanjiVG (C) Ulrich Apel, CC BY-SA 3.0\n"
                                          "# (data/fonts/KANJIVG-COPYING). Made by klvfontc --kanjivg from the stroke\n"
                                          "# paths of data/fonts/kanjivg-strokes.txt.gz; not to be edited.\n";

int convertKanjiVG(const std::string& sourcePath, const std::string& target)
{
    std::string text;
    if (!readPacked(sourcePath, text)) {
        std::cerr << "klvfontc: cannot read " << sourcePath << "\n";
        return 2;
    }
    kanjivg::Result r;
    try {
        r = kanjivg::convertAll(text, kKanjiHeader);
    } catch (const fontsource::SourceError& e) {
        std::cerr << sourcePath << ": " << e.what() << "\n";
        return 1;
    }
    if (!writeReplacing(target, r.description)) {
        std::cerr << "klvfontc: cannot write " << target << "\n";
        return 3;
    }
    return 0;
}

int build(const std::vector<std::string>& sources, const std::string& target)
{
    std::vector<fontsource::Glyph> glyphs;
    std::vector<std::string> glyphSource;
    std::vector<std::vector<double>> data;
    std::map<std::string, size_t> byBytes;
    for (const std::string& sourcePath : sources) {
        std::string text;
        if (!readText(sourcePath, text)) {
            std::cerr << "klvfontc: cannot read " << sourcePath << "\n";
            return 2;
        }
        try {
            for (auto& g : fontsource::parse(text)) {
                if (const auto it = byBytes.find(g.bytes); it != byBytes.end())
                    throw fontsource::SourceError(g.line, "second glyph for the character of " +
                                                              glyphSource[it->second] + " line " +
                                                              std::to_string(glyphs[it->second].line));
                data.push_back(fontsource::glyphData(g));
                byBytes[g.bytes] = glyphs.size();
                glyphs.push_back(std::move(g));
                glyphSource.push_back(sourcePath);
            }
        } catch (const fontsource::SourceError& e) {
            std::cerr << sourcePath << ": " << e.what() << "\n";
            return 1;
        }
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
            std::cerr << glyphSource[i] << ": line " << glyphs[i].line << ": " << overlaps
                      << " stroke segment(s) run over others\n";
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
    if (argc == 4 && std::string_view(argv[1]) == "--kanjivg") return convertKanjiVG(argv[2], argv[3]);
    if (argc < 3 || std::string_view(argv[1]).starts_with("--")) {
        std::cerr << "usage: klvfontc <description.txt>... <font database>\n"
                     "       klvfontc --kanjivg <strokes.txt.gz> <description.txt>\n";
        return 2;
    }
    return build(std::vector<std::string>(argv + 1, argv + argc - 1), argv[argc - 1]);
}
