// Conversion of KanjiVG stroke paths into glyph blocks of the stroke-font
// description (klvfontc --kanjivg). Header-only so that the tool and its
// tests share it.
//
// Input, one character a line:
//
//   U+58C1<TAB>d1|d2|...|dn
//
// each d one stroke in writing order, as SVG path data (M/m, C/c, S/s, L/l,
// Z/z) in a 109 x 109 box with y down. A stroke becomes one polyline of the
// 0..1000 cell with y up (a move inside a stroke lifts the pen: it starts a
// stroke of its own).
//
// Invariants
//  - Every point of a glyph lies within half a font unit (one em = 63 units)
//    of the path it comes from: curves are flattened within kFlatness,
//    simplified within kSimplify, and whole cell units add at most
//    kRounding; the three sum to less than half a unit.
//  - A glyph that would pass the 1000 words a reader fetches is simplified
//    harder, again and again, until it fits; it is never dropped.
//  - Strokes keep their writing order and their direction.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fontsource.h"

namespace kanjivg {

using fontsource::Point;
using fontsource::SourceError;
using fontsource::Stroke;

constexpr double kBox = 109.0;                                     // KanjiVG's box
constexpr double kScale = fontsource::kCell / kBox;                // cell units per box unit
constexpr double kFontUnit = fontsource::kCell / fontsource::kEm;  // cell units per font unit
constexpr double kFlatness = 0.10 * kFontUnit;
constexpr double kSimplify = 0.35 * kFontUnit;
constexpr double kRounding = 0.7072;  // half a cell unit both ways
static_assert(kFlatness + kSimplify + kRounding < 0.5 * kFontUnit);

// The characters taken from KanjiVG: the ideographs and the iteration and
// closing marks of JIS X 0208 row 1; the font draws the rest itself.
inline bool taken(uint32_t cp)
{
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           cp == 0x3005 || cp == 0x3006 || cp == 0x309D || cp == 0x309E || cp == 0x30FD || cp == 0x30FE;
}

// The cell point of a point of the box.
inline Point toCell(double x, double y)
{
    return {std::clamp(x * kScale, 0.0, fontsource::kCell),
            std::clamp(fontsource::kCell - y * kScale, 0.0, fontsource::kCell)};
}

inline double distanceToSegment(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Appends the cubic from the stroke's last point through c1, c2 to e, split
// until its control points lie within kFlatness of the chord (the curve then
// lies within it too).
inline void flattenCubic(Stroke& out, Point c1, Point c2, Point e, int depth = 0)
{
    const Point s = out.back();
    if (depth >= 16 || std::max(distanceToSegment(c1, s, e), distanceToSegment(c2, s, e)) <= kFlatness) {
        out.push_back(e);
        return;
    }
    auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const Point a = mid(s, c1), b = mid(c1, c2), c = mid(c2, e);
    const Point ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    flattenCubic(out, a, ab, m, depth + 1);
    flattenCubic(out, bc, c, e, depth + 1);
}

// Reads SVG path data: numbers as SVG writes them ("1.5-1.5", ".5.5",
// "1e-3") between blanks and commas.
class PathReader {
public:
    PathReader(std::string_view d, int line) : d_(d), line_(line) {}

    std::vector<Stroke> strokes()
    {
        std::vector<Stroke> out;
        Point at{0, 0}, start{0, 0}, lastControl{0, 0};
        char command = 0, previous = 0;
        Stroke current;
        auto flush = [&] {
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
        };
        auto cell = [](Point p) { return toCell(p.x, p.y); };
        while (skipSeparators()) {
            if (std::isalpha(static_cast<unsigned char>(d_[pos_]))) {
                command = d_[pos_++];
                if (std::string_view("MmCcSsLlZz").find(command) == std::string_view::npos)
                    throw SourceError(line_, std::string("path command ") + command + " is not read");
            } else if (command == 0 || command == 'z' || command == 'Z') {
                throw SourceError(line_, "numbers in path data without a command");
            } else if (command == 'M' || command == 'm') {
                command = command == 'M' ? 'L' : 'l';  // further pairs of a move are lines
            }
            const bool rel = std::islower(static_cast<unsigned char>(command));
            const Point base = rel ? at : Point{0, 0};
            auto point = [&] {
                const double x = number(), y = number();
                return Point{base.x + x, base.y + y};
            };
            switch (std::tolower(static_cast<unsigned char>(command))) {
            case 'm':
                flush();
                at = start = point();
                current.push_back(cell(at));
                break;
            case 'l': {
                const Point from = at;
                at = point();
                if (current.empty()) current.push_back(cell(from));
                current.push_back(cell(at));
                break;
            }
            case 'c': {
                const Point c1 = point(), c2 = point(), e = point();
                if (current.empty()) current.push_back(cell(at));
                flattenCubic(current, cell(c1), cell(c2), cell(e));
                lastControl = c2;
                at = e;
                break;
            }
            case 's': {
                const char p = char(std::tolower(static_cast<unsigned char>(previous)));
                const Point c1 = p == 'c' || p == 's' ? Point{2 * at.x - lastControl.x, 2 * at.y - lastControl.y} : at;
                const Point c2 = point(), e = point();
                if (current.empty()) current.push_back(cell(at));
                flattenCubic(current, cell(c1), cell(c2), cell(e));
                lastControl = c2;
                at = e;
                break;
            }
            case 'z':
                if (!current.empty()) current.push_back(cell(start));
                at = start;
                break;
            }
            previous = command;
        }
        flush();
        return out;
    }

private:
    bool skipSeparators()
    {
        while (pos_ < d_.size() &&
               (d_[pos_] == ' ' || d_[pos_] == ',' || d_[pos_] == '\t' || d_[pos_] == '\n' || d_[pos_] == '\r'))
            ++pos_;
        return pos_ < d_.size();
    }
    double number()
    {
        if (!skipSeparators()) throw SourceError(line_, "path data ends inside a command");
        size_t end = pos_;
        if (end < d_.size() && (d_[end] == '-' || d_[end] == '+')) ++end;
        bool digits = false, dot = false;
        while (end < d_.size() && (std::isdigit(static_cast<unsigned char>(d_[end])) || (d_[end] == '.' && !dot))) {
            dot = dot || d_[end] == '.';
            digits = digits || d_[end] != '.';
            ++end;
        }
        if (!digits) throw SourceError(line_, "not a number in path data: " + std::string(d_.substr(pos_, 12)));
        if (end < d_.size() && (d_[end] == 'e' || d_[end] == 'E')) {
            size_t e = end + 1;
            if (e < d_.size() && (d_[e] == '-' || d_[e] == '+')) ++e;
            if (e < d_.size() && std::isdigit(static_cast<unsigned char>(d_[e]))) {
                while (e < d_.size() && std::isdigit(static_cast<unsigned char>(d_[e]))) ++e;
                end = e;
            }
        }
        const std::string word(d_.substr(pos_, end - pos_));
        pos_ = end;
        const double v = std::strtod(word.c_str(), nullptr);
        if (!std::isfinite(v) || std::fabs(v) > 1e6) throw SourceError(line_, "number out of range in path data");
        return v;
    }

    std::string_view d_;
    size_t pos_ = 0;
    int line_;
};

// Douglas-Peucker: the points of the polyline that keep every dropped point
// within tolerance of what is left; the ends stay.
inline Stroke simplify(const Stroke& in, double tolerance)
{
    if (in.size() <= 2) return in;
    std::vector<char> keep(in.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<size_t, size_t>> spans{{0, in.size() - 1}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        double worst = -1;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = distanceToSegment(in[i], in[a], in[b]);
            if (d > worst) worst = d, at = i;
        }
        if (worst > tolerance) {
            keep[at] = 1;
            spans.push_back({a, at});
            spans.push_back({at, b});
        }
    }
    Stroke out;
    for (size_t i = 0; i < in.size(); ++i)
        if (keep[i]) out.push_back(in[i]);
    return out;
}

// Whole cell units, without the points that then add nothing: repeats and
// points on the straight line between their neighbours.
inline Stroke rounded(const Stroke& in)
{
    Stroke out;
    for (const Point& p : in) {
        const Point q{std::round(p.x), std::round(p.y)};
        if (!out.empty() && out.back().x == q.x && out.back().y == q.y) continue;
        if (out.size() >= 2) {
            const Point& a = out[out.size() - 2];
            const Point& b = out.back();
            const double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            const bool between = (b.x - a.x) * (q.x - b.x) + (b.y - a.y) * (q.y - b.y) > 0;
            if (cross == 0 && between) {
                out.back() = q;
                continue;
            }
        }
        out.push_back(q);
    }
    return out;
}

struct Converted {
    std::vector<Stroke> strokes;
    int harder = 0;  // times the simplification was made harder to fit
};

// The strokes of one character's paths in the cell, fitted into the words a
// reader fetches.
inline Converted convert(const std::vector<Stroke>& flat, int line)
{
    Converted c;
    for (double tolerance = kSimplify;; tolerance *= 2, ++c.harder) {
        c.strokes.clear();
        for (const Stroke& st : flat) c.strokes.push_back(rounded(simplify(st, tolerance)));
        if (fontsource::glyphWords(c.strokes) <= size_t(fontsource::kMaxGlyphWords)) return c;
        if (tolerance > 2 * fontsource::kCell)  // every stroke is down to its two ends
            throw SourceError(line, "too many strokes for one glyph");
    }
}

struct Result {
    std::string description;  // glyph blocks for klvfontc
    int glyphs = 0;
    int skipped = 0;  // characters not taken or without a Shift-JIS form
    int harder = 0;   // glyphs simplified harder to fit
};

// Converts the whole KanjiVG text into klvfontc glyph blocks.
inline Result convertAll(std::string_view text, std::string_view header)
{
    Result r;
    r.description = std::string(header);
    std::vector<uint32_t> seen;
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view s = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        if (s.empty()) continue;
        const size_t tab = s.find('\t');
        if (tab == std::string_view::npos || tab < 3 || s.substr(0, 2) != "U+")
            throw SourceError(line, "not U+hhhh<TAB>paths");
        const std::string hex(s.substr(2, tab - 2));
        char* stop = nullptr;
        const unsigned long cp = std::strtoul(hex.c_str(), &stop, 16);
        if (*stop != '\0' || hex.size() > 6 || cp == 0 || cp > 0x10FFFF)
            throw SourceError(line, "bad code point U+" + hex);
        if (std::find(seen.begin(), seen.end(), uint32_t(cp)) != seen.end())
            throw SourceError(line, "second line for U+" + hex);
        seen.push_back(uint32_t(cp));
        std::string bytes;
        if (taken(uint32_t(cp)) && cp <= 0xFFFF) {
            try {
                bytes = fontsource::characterBytes("U+" + hex, line);
            } catch (const SourceError&) {
                bytes.clear();  // no Shift-JIS form: no user can type it
            }
        }
        if (bytes.size() != 2) {
            ++r.skipped;
            continue;
        }
        std::vector<Stroke> flat;
        std::string_view paths = s.substr(tab + 1);
        for (size_t p = 0; p <= paths.size();) {
            size_t bar = paths.find('|', p);
            if (bar == std::string_view::npos) bar = paths.size();
            for (Stroke& st : PathReader(paths.substr(p, bar - p), line).strokes()) flat.push_back(std::move(st));
            p = bar + 1;
        }
        if (flat.empty()) throw SourceError(line, "no strokes for U+" + hex);
        const Converted c = convert(flat, line);
        if (c.harder > 0) ++r.harder;
        ++r.glyphs;
        r.description += "@ " + fontsource::utf8Of(uint32_t(cp)) + "\n";
        for (const Stroke& st : c.strokes) {
            std::string row;
            for (const Point& q : st) {
                if (!row.empty()) row += ' ';
                row += std::to_string(int(q.x)) + ' ' + std::to_string(int(q.y));
            }
            r.description += row + "\n";
        }
    }
    return r;
}

}  // namespace kanjivg
