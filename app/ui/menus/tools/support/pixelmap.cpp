/*
 * Turns a text picture into pixels and packs them as bitmap rows. readPixelMap parses the text
 * into a size, a bit depth and top-down RGB triples; dibRows and dibRows1 read that map and return
 * bottom-up, padded rows of 24 bits or 1 bit a pixel. The bit depth is only recorded here: neither
 * packer looks at it.
 */
#include "buildsupport/pixelmap.h"

#include <map>
#include <sstream>

namespace kv::buildsupport {

// The map is written only after the last line has passed, so a failure leaves it as it was and
// sets the error.
bool readPixelMap(const std::string& text, PixelMap* map, std::string* error)
{
    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
    };
    std::map<char, Rgb> colours;
    std::vector<std::string> rows;
    int32_t bits = 24;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A pixel row cannot start with ';', since it would be skipped as a comment.
        if (line.empty() || line[0] == ';') continue;
        if (line == "bits 1") {
            bits = 1;
            continue;
        }
        if (line.rfind("colour ", 0) == 0) {
            std::istringstream fields(line.substr(7));
            char c = 0;
            int r = -1, g = -1, b = -1;
            // Extraction skips white space, so a blank can never be a colour's character.
            if (!(fields >> c >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                return *error = std::to_string(number) + ": a colour is C R G B", false;
            // A repeated character replaces its earlier colour, for rows already read as well.
            colours[c] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
            continue;
        }
        if (!rows.empty() && line.size() != rows[0].size())
            return *error = std::to_string(number) + ": rows differ in length", false;
        // A colour has to stand above the first row that uses it.
        for (char c : line)
            if (!colours.count(c)) return *error = std::to_string(number) + ": no colour for '" + c + "'", false;
        rows.push_back(line);
    }
    if (rows.empty()) return *error = "no pixels", false;
    map->width = static_cast<int32_t>(rows[0].size());
    map->height = static_cast<int32_t>(rows.size());
    map->bits = bits;
    map->rgb.clear();
    map->rgb.reserve(static_cast<size_t>(map->width) * static_cast<size_t>(map->height) * 3);
    for (const std::string& row : rows)
        for (char c : row) {
            const Rgb& p = colours[c];
            map->rgb.insert(map->rgb.end(), {p.r, p.g, p.b});
        }
    return true;
}

std::vector<uint8_t> dibRows(const PixelMap& map)
{
    // Rows are padded to 4 bytes: width 3 gives 9 bytes, (9 + 3) / 4 * 4 = 12.
    const size_t stride = (static_cast<size_t>(map.width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out(stride * static_cast<size_t>(map.height), 0);
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            // Output row 0 takes the map's last row.
            const uint8_t* c =
                map.rgb.data() +
                (static_cast<size_t>(map.height - 1 - y) * static_cast<size_t>(map.width) + static_cast<size_t>(x)) * 3;
            uint8_t* p = out.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
            // RGB becomes blue, green, red.
            p[0] = c[2], p[1] = c[1], p[2] = c[0];
        }
    return out;
}

std::vector<uint8_t> dibRows1(const PixelMap& map)
{
    // Width 33 gives 64 / 32 * 4 = 8 bytes a row.
    const size_t stride = (static_cast<size_t>(map.width) + 31) / 32 * 4;
    std::vector<uint8_t> out(stride * static_cast<size_t>(map.height), 0);
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const uint8_t* c =
                map.rgb.data() +
                (static_cast<size_t>(map.height - 1 - y) * static_cast<size_t>(map.width) + static_cast<size_t>(x)) * 3;
            // Only near-white stays paper: a grey line is ink like black.
            if (c[0] >= 192 && c[1] >= 192 && c[2] >= 192)
                out[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] |= uint8_t(0x80u >> (x % 8));
        }
    return out;
}

}  // namespace kv::buildsupport
