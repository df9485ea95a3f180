// Reader of the text description of a stroke font (the format is described at
// the top of klvfontc.cpp) and its conversion into glyph data of the font
// store. Header-only so that the tool and its tests share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hlwaz/codepage.h"

namespace fontsource {

constexpr double kCell = 1000.0;        // design cell, both directions
constexpr double kEm = 63.0;            // font units of one em, as the text geometry reads them
constexpr int32_t kMaxGlyphWords = 1000;   // what a reader fetches at most

struct Point { double x, y; };
using Stroke = std::vector<Point>;

// The slot of the glyph drawn for a character the font lacks: code 0, which
// no character of a text asks for.
inline const std::string kMissingBytes(1, '\0');
constexpr std::string_view kMissingName = "missing";

struct Glyph {
    std::string bytes;  // the character in Shift-JIS (1 or 2 bytes), or kMissingBytes
    int line = 0;
    std::vector<Stroke> strokes;  // design units
};

class SourceError : public std::runtime_error {
public:
    SourceError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

inline std::string trim(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

inline std::string utf8Of(uint32_t cp)
{
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// The Shift-JIS bytes of one character named as UTF-8 text or as U+hhhh.
inline std::string characterBytes(const std::string& name, int line)
{
    std::string utf8 = name;
    if (name.size() > 2 && (name[0] == 'U' || name[0] == 'u') && name[1] == '+') {
        char* end = nullptr;
        const unsigned long cp = std::strtoul(name.c_str() + 2, &end, 16);
        if (*end != '\0' || cp == 0 || cp > 0xFFFF) throw SourceError(line, "bad code point " + name);
        utf8 = utf8Of(uint32_t(cp));
    }
    const std::string sjis = kv::codepage::utf8ToSjis(utf8);
    const bool one = sjis.size() == 1 && static_cast<unsigned char>(sjis[0]) != 0;
    const auto lead = sjis.empty() ? 0 : static_cast<unsigned char>(sjis[0]);
    const bool two = sjis.size() == 2 && ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC));
    if (!(one || two) || kv::codepage::sjisToUtf8(sjis) != utf8)
        throw SourceError(line, "not one Shift-JIS character: " + name);
    return sjis;
}

inline bool isHalfWidth(const std::string& sjis) { return sjis.size() == 1 && sjis != kMissingBytes; }

inline double number(const std::string& word, int line)
{
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(v)) throw SourceError(line, "not a number: " + word);
    return v;
}

inline void checkInCell(const Point& p, int line)
{
    if (p.x < 0 || p.x > kCell || p.y < 0 || p.y > kCell)
        throw SourceError(line, "point outside the 0..1000 cell");
}

// Reads the whole description; glyphs in the order they are defined.
inline std::vector<Glyph> parse(std::string_view text)
{
    std::vector<Glyph> glyphs;
    std::map<std::string, size_t> byBytes;
    std::istringstream in{std::string(text)};
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::string s = trim(raw);
        if (s.empty() || s[0] == '#') continue;
        if (s[0] == '@') {
            const std::string name = trim(std::string_view(s).substr(1));
            if (name.empty()) throw SourceError(line, "glyph without a character");
            const std::string bytes = name == kMissingName ? kMissingBytes : characterBytes(name, line);
            if (byBytes.contains(bytes)) throw SourceError(line, "second glyph for " + name);
            byBytes[bytes] = glyphs.size();
            glyphs.push_back(Glyph{bytes, line, {}});
            continue;
        }
        if (glyphs.empty()) throw SourceError(line, "stroke before the first glyph");
        std::istringstream words(s);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w[0] == "use") {
            if (w.size() != 2 && w.size() != 6) throw SourceError(line, "use takes a character and 0 or 4 numbers");
            const std::string bytes = characterBytes(w[1], line);
            const auto it = byBytes.find(bytes);
            if (it == byBytes.end() || it->second + 1 == glyphs.size())
                throw SourceError(line, "use of a glyph not defined before: " + w[1]);
            double sx = 1, sy = 1, dx = 0, dy = 0;
            if (w.size() == 6) {
                sx = number(w[2], line);
                sy = number(w[3], line);
                dx = number(w[4], line);
                dy = number(w[5], line);
            }
            const std::vector<Stroke> copy = glyphs[it->second].strokes;
            for (const Stroke& st : copy) {
                Stroke moved;
                for (const Point& p : st) {
                    moved.push_back({p.x * sx + dx, p.y * sy + dy});
                    checkInCell(moved.back(), line);
                }
                glyphs.back().strokes.push_back(std::move(moved));
            }
            continue;
        }
        if (w.size() % 2 != 0) throw SourceError(line, "odd number of coordinates");
        Stroke stroke;
        for (size_t i = 0; i < w.size(); i += 2) {
            stroke.push_back({number(w[i], line), number(w[i + 1], line)});
            checkInCell(stroke.back(), line);
        }
        glyphs.back().strokes.push_back(std::move(stroke));
    }
    return glyphs;
}

// Words of glyph data that the strokes take: a head word per stroke and two
// per point.
inline size_t glyphWords(const std::vector<Stroke>& strokes)
{
    size_t n = 0;
    for (const Stroke& st : strokes) n += 1 + 2 * st.size();
    return n;
}

// The glyph as the store keeps it: per stroke a head word (bytes 0-3 zero,
// bytes 4-7 the number of doubles) and the points in font units. A
// half-width character takes the left half of the em. A blank is one stroke
// of no points, so that the font holds it and a reader can tell it from a
// character the font lacks.
inline std::vector<double> glyphData(const Glyph& g)
{
    const double sx = (isHalfWidth(g.bytes) ? kEm / 2 : kEm) / kCell, sy = kEm / kCell;
    auto head = [](size_t doubles) {
        const int32_t words[2] = {0, int32_t(doubles)};
        double word = 0;
        std::memcpy(&word, words, sizeof word);
        return word;
    };
    if (glyphWords(g.strokes) > size_t(kMaxGlyphWords)) throw SourceError(g.line, "glyph longer than 1000 words");
    std::vector<double> out;
    for (const Stroke& st : g.strokes) {
        out.push_back(head(2 * st.size()));
        for (const Point& p : st) {
            out.push_back(p.x * sx);
            out.push_back(p.y * sy);
        }
    }
    if (out.empty()) out.push_back(head(0));
    return out;
}

}  // namespace fontsource
