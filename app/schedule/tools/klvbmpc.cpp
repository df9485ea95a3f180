// Makes a 24-bit BMP file from a text picture: "; " comment lines,
// "colour C R G B" lines giving each character its colour, then one line a
// row from the top, all rows as wide as the first.
//   klvbmpc SOURCE.txt OUT.bmp
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Appends the low bytes of v, lowest first, whatever the byte order of the host: put(out, 40, 4)
// adds 40, 0, 0, 0.
void put(std::vector<unsigned char>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

int fail(const std::string& why)
{
    std::fprintf(stderr, "klvbmpc: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return fail("usage: klvbmpc SOURCE.txt OUT.bmp");
    std::ifstream in(argv[1]);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    std::map<char, std::array<int, 3>> colours;
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("colour ", 0) == 0) {
            std::istringstream words(line.substr(7));
            char c = 0;
            int r = -1, g = -1, b = -1;
            // Reading c skips blanks, so a blank can't be given a colour. The range check keeps
            // each part within the one byte it is written as.
            if (!(words >> c >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                return fail("bad colour line: " + line);
            // A repeated character replaces its colour. Rows keep characters and are coloured only
            // at writing, so the last definition also applies to rows above it.
            colours[c] = {r, g, b};
            continue;
        }
        if (!rows.empty() && line.size() != rows[0].size()) return fail("rows of different width");
        // A colour line must come before the first row that uses its character; the lookup at
        // writing then always finds an entry.
        for (const char c : line)
            if (!colours.count(c)) return fail(std::string("no colour for '") + c + "'");
        rows.push_back(line);
    }
    if (rows.empty() || rows[0].empty()) return fail("no rows");
    const uint32_t w = static_cast<uint32_t>(rows[0].size()), h = static_cast<uint32_t>(rows.size());
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const uint32_t row = (w * 3 + 3) / 4 * 4, image = row * h;
    std::vector<unsigned char> out;
    out.push_back('B'), out.push_back('M');
    // File size, a reserved zero and the offset of the pixels, 54 being the 14 bytes of this
    // header plus the 40 of the next.
    put(out, 54 + image, 4), put(out, 0, 4), put(out, 54, 4);
    // The positive height declares the rows as stored from the bottom up; then come one plane and
    // 24 bits a pixel.
    put(out, 40, 4), put(out, w, 4), put(out, h, 4), put(out, 1, 2), put(out, 24, 2);
    put(out, 0, 4), put(out, image, 4), put(out, 3780, 4), put(out, 3780, 4), put(out, 0, 4), put(out, 0, 4);
    // Writes the last text row first to match. Testing y before the decrement lets the unsigned
    // counter end at row 0 without wrapping.
    for (uint32_t y = h; y-- > 0;) {
        for (const char c : rows[y]) {
            const auto& rgb = colours[c];
            // BMP stores blue, green, red, the reverse of the colour line's order.
            out.push_back(static_cast<unsigned char>(rgb[2]));
            out.push_back(static_cast<unsigned char>(rgb[1]));
            out.push_back(static_cast<unsigned char>(rgb[0]));
        }
        for (uint32_t pad = w * 3; pad < row; ++pad) out.push_back(0);
    }
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return file ? 0 : fail(std::string("cannot write ") + argv[2]);
}
