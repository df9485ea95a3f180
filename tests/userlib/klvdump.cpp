// Commands of the end-to-end user library that write the model of the
// current drawing as text, without record ids, so that two drawings can be
// compared object by object: FIGDUMP writes it, FIGCMP compares two such
// files. Every argument comes by address, texts NUL-terminated.
//
// A dump holds, per model group and layer (by name), one line per object (its figures
// as element words in hex, the objects of a cell sorted), then per part
// that a placement names its class and its members the same way, then per
// texture a figure names its own figure. A word that names a part or a
// texture is written as the name of what it names, one that names an
// internal file as the picture's size and hash; every other word as its 16
// hex digits.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/intfile.h"
#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/sheet.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using kv::db::highInt;
using kv::db::lowInt;

std::string trimmedName(const char* bytes, int32_t length)
{
    std::string s(bytes, static_cast<size_t>(std::clamp(length, 0, 256)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string nameOf(int32_t record)
{
    if (record <= 0 || m_a4vc(record) == 0) return "?";
    char buffer[257] = {};
    int32_t length = 0;
    m_a5gnamx(record, 1, buffer, 256, &length);
    return trimmedName(buffer, length);
}

std::vector<int32_t> related(int32_t a, int32_t rel)
{
    std::vector<int32_t> out;
    if (a <= 0 || m_a4vc(a) == 0) return out;
    int32_t cursor = 0;
    do {
        int32_t ids[256] = {}, n = 0;
        m_a4sf(a, rel, ids, 256, &n, &cursor);
        if (n <= 0) break;
        out.insert(out.end(), ids, ids + std::min(n, 256));
    } while (cursor != 0);
    return out;
}

std::vector<double> figureWords(int32_t figure)
{
    for (int32_t capacity = 65536; capacity <= (1 << 24); capacity *= 4) {
        std::vector<double> s(static_cast<size_t>(capacity));
        int32_t length = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, s.data(), capacity, &length, &cursor);
        if (r == 0 && cursor == 0) {
            s.resize(static_cast<size_t>(std::clamp(length, 0, capacity)));
            return s;
        }
        if (r != 1 && r != 0) break;
    }
    return {};
}

// The element walk of one figure: containers are entered, the words that
// name records are written by name and the parts they name are collected.
class Writer {
public:
    Writer(std::set<int32_t>* parts, std::set<int32_t>* textures) : parts_(parts), textures_(textures) {}

    std::string figure(int32_t id)
    {
        const std::vector<double> s = figureWords(id);
        if (s.empty()) return "(unreadable)";
        out_.str("");
        elements(s.data(), static_cast<int32_t>(s.size()));
        return out_.str();
    }

private:
    static bool container(int32_t code)
    {
        switch (code) {
        case 35:
        case 38:
        case 39:
        case 48:
        case 49:
        case 129:
        case 139:
        case 155:
        case 156:
        case 157: return true;
        default: return false;
        }
    }

    void word(const double* w)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, w, 8);
        char hex[24];
        std::snprintf(hex, sizeof hex, " %016" PRIx64, bits);
        out_ << hex;
    }
    void named(const double* w, int32_t id, bool part)
    {
        if (id > 0) (part ? parts_ : textures_)->insert(id);
        out_ << " @" << nameOf(id) << ":" << highInt(w);
    }

    void elements(const double* s, int32_t n)
    {
        for (int32_t pos = 0; pos < n;) {
            const int32_t raw = lowInt(s + pos), count = highInt(s + pos);
            if (count < 0 || count > n - pos - 1) {
                out_ << " (cut)";
                return;
            }
            element(s + pos, raw, count);
            pos += count + 1;
        }
    }

    void element(const double* e, int32_t raw, int32_t count)
    {
        const int32_t code = raw > 10000 ? raw - 10000 : raw;
        out_ << " [" << raw;
        if (container(code)) {
            elements(e + 1, count);
        } else if (code == 158 && count >= 1) {
            // An array: its placement, then the array's own words.
            const int32_t inner = highInt(e + 1);
            const int32_t nested = std::clamp(inner + 1, 0, count);
            elements(e + 1, nested);
            for (int32_t i = 1 + nested; i <= count; ++i) word(e + i);
        } else {
            int32_t reference = 0;  // the payload word that names a record
            bool part = false;
            if ((code == 100 || code == 134) && count >= 1) reference = 1, part = code == 100;
            if (code == 115 && count >= 2) reference = 2, part = true;
            if ((code == 159 || code == 132) && count >= 3) reference = 3, part = true;
            if ((code == 82 || code == 189) && count >= 1) reference = 1;
            // A closed polyline's last point repeating its first is not
            // kept by the text form, nor is it a point of the figure.
            const int32_t group = raw == 8 ? 3 : raw == 14 ? 5 : 0;
            if (group > 0 && count >= 2 * group && count % group == 0 &&
                std::memcmp(e + 1, e + 1 + count - group, sizeof(double) * static_cast<size_t>(group)) == 0)
                count -= group;
            for (int32_t i = 1; i <= count; ++i) {
                if (i == reference) named(e + i, lowInt(e + i) < 0 ? -lowInt(e + i) : lowInt(e + i), part);
                else if (code == 110 && i == 7 && count >= 7 && lowInt(e + 3) == -5) file(lowInt(e + 7), lowInt(e + 6));
                else word(e + i);
            }
        }
        out_ << "]";
    }

    // An internal file by the bytes the bitmap keeps in it (its word 6.a)
    // and their FNV-1a hash: the words behind them only pad the file.
    void file(int32_t number, int32_t bytes)
    {
        int32_t size = 0;
        b4IntFileRead(number, nullptr, 0, &size);
        std::vector<int32_t> data(static_cast<size_t>(std::clamp(size, 0, 1 << 26)));
        if (bytes < 0 || int64_t{bytes} > int64_t{size} * 4 ||
            b4IntFileRead(number, data.data(), static_cast<int32_t>(data.size()), &size) != 0) {
            out_ << " @file:unreadable";
            return;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(data.data());
        uint64_t hash = 14695981039346656037ull;
        for (int32_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
        char text[64];
        std::snprintf(text, sizeof text, " @file:%d:%016" PRIx64, bytes, hash);
        out_ << text;
    }

    std::set<int32_t>* parts_;
    std::set<int32_t>* textures_;
    std::ostringstream out_;
};

// One line per object: its figures, in the order the object holds them.
std::string objectLine(Writer& writer, int32_t object)
{
    std::string line = "object";
    for (const int32_t figure : related(object, 5)) line += " {" + writer.figure(figure) + " }";
    return line;
}

std::string layerName(int32_t layer)
{
    char buffer[257] = {};
    int32_t length = 0;
    b0ModelLayerName(layer, buffer, 256, &length);
    return length > 0 ? trimmedName(buffer, length) : nameOf(layer);
}

std::string groupName(int32_t group)
{
    char buffer[257] = {};
    int32_t length = 0;
    b0GroupName(3, group, buffer, 256, &length);
    return length > 0 ? trimmedName(buffer, length) : nameOf(group);
}

}  // namespace

// FIGDUMP path, count: the model of the current drawing written to path as
// above; count the objects written (cells and parts), -1 when the file
// cannot be written.
EXPORT int kvfigDump(const char* path, int* count)
{
    *count = 0;
    std::set<int32_t> parts, textures;
    Writer writer(&parts, &textures);
    std::vector<std::string> out;
    // Cells by group and layer name: the order of the lists is not compared.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> cells;
    for (int32_t g = 1; const int32_t group = b0GetGroupId(3, g); ++g) {
        for (int32_t l = 1; const int32_t layer = b0GetLayerId(3, l); ++l) {
            int32_t cell = 0;
            b0FindCell(3, layer, group, &cell);
            if (cell == 0) continue;
            std::vector<std::string> lines;
            int32_t ids[100], n = 0, cursor = 0;
            do {
                m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
                for (int32_t i = 0; i < std::min(n, 100); ++i) lines.push_back(objectLine(writer, ids[i]));
            } while (cursor != 0 && n > 0);
            if (lines.empty()) continue;
            std::sort(lines.begin(), lines.end());
            std::vector<std::string>& block = cells[{groupName(group), layerName(layer)}];
            block.push_back("cell '" + groupName(group) + "' '" + layerName(layer) + "' " +
                            std::to_string(lines.size()));
            for (auto& line : lines) block.push_back(std::move(line));
            *count += static_cast<int>(lines.size());
        }
    }
    for (auto& [key, block] : cells)
        for (auto& line : block) out.push_back(std::move(line));
    // Parts, nested placements included, by name.
    std::map<std::string, std::vector<std::string>> byName;
    std::set<int32_t> done;
    while (true) {
        std::vector<int32_t> pending;
        for (const int32_t p : parts)
            if (!done.count(p)) pending.push_back(p);
        if (pending.empty()) break;
        for (const int32_t part : pending) {
            done.insert(part);
            std::vector<std::string> lines;
            for (const int32_t member : related(part, 8)) lines.push_back(objectLine(writer, member));
            std::sort(lines.begin(), lines.end());
            const std::string name = nameOf(part);
            std::vector<std::string>& block = byName[name];
            block.push_back("part '" + name + "' class '" + nameOf(m_a4sf1(part, 15)) + "' " +
                            std::to_string(lines.size()));
            block.insert(block.end(), lines.begin(), lines.end());
            *count += static_cast<int>(lines.size());
        }
    }
    for (auto& [name, block] : byName)
        for (auto& line : block) out.push_back(std::move(line));
    // Textures by name, each with its picture; a bitmap reference leads on.
    std::map<std::string, std::string> pictures;
    for (std::set<int32_t> seen; seen.size() < textures.size();) {
        for (const int32_t texture : std::vector<int32_t>(textures.begin(), textures.end())) {
            if (!seen.insert(texture).second) continue;
            std::string line = "texture '" + nameOf(texture) + "'";
            for (const int32_t figure : related(texture, 5)) line += " {" + writer.figure(figure) + " }";
            pictures[nameOf(texture)] = line;
        }
    }
    for (auto& [name, line] : pictures) out.push_back(std::move(line));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : out) file << line << '\n';
    file.close();
    if (!file) *count = -1;
    return 0;
}

namespace {

// Two words alike: the same bits, or two reals within 1e-9 of each other
// (relative above 1), as a text form of the reals may round the last bit
// and a normal it computes may give a zero its sign.
bool sameWord(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (a.size() != 16 || b.size() != 16 || a.find_first_not_of("0123456789abcdef") != std::string::npos ||
        b.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    const uint64_t ba = std::stoull(a, nullptr, 16), bb = std::stoull(b, nullptr, 16);
    double x = 0, y = 0;
    std::memcpy(&x, &ba, 8);
    std::memcpy(&y, &bb, 8);
    // Reals of a drawing: zero (of either sign) or of a size a drawing holds.
    auto plausible = [](double v) {
        return v == 0 || (std::isnormal(v) && std::fabs(v) < 1e30 && std::fabs(v) > 1e-30);
    };
    if (!plausible(x) || !plausible(y)) return false;
    return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
}

std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

// FIGCMP first, second, differ: the lines of the two dumps compared in
// order, word by word (reals within rounding); differ the lines that are
// not alike, the first few of them written to standard error.
EXPORT int kvfigCompare(const char* first, const char* second, int* differ)
{
    *differ = -1;
    std::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
    if (!a || !b) return 1;
    std::vector<std::string> la, lb;
    for (std::string s; std::getline(a, s);) la.push_back(s);
    for (std::string s; std::getline(b, s);) lb.push_back(s);
    int n = 0;
    const size_t lines = std::max(la.size(), lb.size());
    for (size_t i = 0; i < lines; ++i) {
        const std::string x = i < la.size() ? la[i] : "(none)", y = i < lb.size() ? lb[i] : "(none)";
        const auto wx = wordsOf(x), wy = wordsOf(y);
        bool same = wx.size() == wy.size();
        for (size_t k = 0; same && k < wx.size(); ++k) same = sameWord(wx[k], wy[k]);
        if (same) continue;
        if (++n <= 5)
            std::fprintf(stderr, "FIGCMP line %zu\n< %s\n> %s\n", i + 1, x.substr(0, 600).c_str(),
                         y.substr(0, 600).c_str());
    }
    *differ = n;
    return 0;
}
