// klvmpxwrite DESCRIPTION OUTPUT: writes an MPX drawing file from a text
// description, one statement a line ('#' starts a comment):
//
//   version MINOR MAJOR MICRO | plotscale X | haba X | widthcolor N
//   layer PEN LINETYPE WIDTH          (one layer record each, from layer 1)
//   pen WIDTH RED GREEN BLUE          (width in hundredths)
//   linetype KIND [LENGTH...]         (lengths in hundredths, at most 14)
//   width WIDTH                       (hundredths)
//   count layers|pens|linetypes|widths N   (a header count as it stands)
//   record KIND LAYER PEN LINETYPE WIDTH COUNT [DOUBLE...]   (doubles from byte 16)
//   byte AT VALUE | u16 AT VALUE      (a field of the last record)
//   text LAYER X Y SIZE STRING        (a "TEXT" group, the string without blanks)
//   dimension LAYER X1 Y1 X2 Y2 SIZE STRING   (a linear "DIM" with two
//                                     extension points 10 sizes below, its
//                                     text of that size above showing
//                                     STRING's number, arrows of 3 mm on
//                                     paper)
//   hatch LAYER KEY X Y SIZE SPACING ANGLE   (a square boundary, its hatch
//                                     lines and their hatch package)
//   repeat N STATEMENT                (one record statement N times)
//   noend                             (no end record)
//
// Numbers may be decimal or 0x hexadecimal. Used to make the reader's fuzz
// corpus and the end-to-end cases' drawings.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/writer/mpxwriter.h"

namespace {

// Arrow sizes are paper millimetres, whatever the drawing's units.
constexpr double kArrowMm = 3;

long whole(const std::string& s) { return std::strtol(s.c_str(), nullptr, 0); }

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

double real(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

struct Writer {
    mpxtest::Drawing d;

    void add(const std::vector<mpxtest::Record>& r) { d.entities.insert(d.entities.end(), r.begin(), r.end()); }

    // 0 done, 1 unknown statement or missing operands.
    int statement(const std::vector<std::string>& w)
    {
        const auto need = [&](size_t n) { return w.size() >= n + 1; };
        const std::string& k = w[0];
        if (k == "version" && need(3)) {
            d.minor = uint16_t(whole(w[1])), d.major = uint16_t(whole(w[2])), d.micro = int32_t(whole(w[3]));
        } else if (k == "plotscale" && need(1)) {
            d.plotScale = std::strtod(w[1].c_str(), nullptr);
        } else if (k == "haba" && need(1)) {
            d.habaHankaku = std::strtod(w[1].c_str(), nullptr);
        } else if (k == "widthcolor" && need(1)) {
            d.bWidthcolor = int32_t(whole(w[1]));
        } else if (k == "layer" && need(3)) {
            d.layers.push_back({int16_t(whole(w[1])), int16_t(whole(w[2])), int16_t(whole(w[3])), 0});
        } else if (k == "pen" && need(4)) {
            d.pens.push_back({uint16_t(whole(w[1])), uint8_t(whole(w[2])), uint8_t(whole(w[3])), uint8_t(whole(w[4]))});
        } else if (k == "linetype" && need(1)) {
            mpxtest::LineType t{int16_t(whole(w[1])), {}};
            for (size_t i = 2; i < w.size(); ++i) t.lengths.push_back(uint16_t(whole(w[i])));
            d.lineTypes.push_back(t);
        } else if (k == "width" && need(1)) {
            d.widths.push_back(uint16_t(whole(w[1])));
        } else if (k == "count" && need(2)) {
            const auto n = int32_t(whole(w[2]));
            if (w[1] == "layers") d.layerCount = n;
            else if (w[1] == "pens") d.penCount = n;
            else if (w[1] == "linetypes") d.lineTypeCount = n;
            else if (w[1] == "widths") d.widthCount = n;
            else return 1;
        } else if (k == "record" && need(6)) {
            mpxtest::Record r = mpxtest::head(uint8_t(whole(w[1])), uint8_t(whole(w[2])), uint8_t(whole(w[3])),
                                              uint8_t(whole(w[4])), uint8_t(whole(w[5])), uint16_t(whole(w[6])));
            for (size_t i = 7; i < w.size() && i < 13; ++i)
                mpxtest::putDouble(r, 16 + 8 * int(i - 7), std::strtod(w[i].c_str(), nullptr));
            d.entities.push_back(r);
        } else if ((k == "byte" || k == "u16") && need(2) && !d.entities.empty()) {
            const long at = whole(w[1]);
            if (at < 0 || at > (k == "byte" ? 63 : 62)) return 1;
            if (k == "byte") d.entities.back()[size_t(at)] = uint8_t(whole(w[2]));
            else mpxtest::put16(d.entities.back(), int(at), uint16_t(whole(w[2])));
        } else if (k == "text" && need(5)) {
            mpxtest::Text t;
            t.layer = uint8_t(whole(w[1]));
            t.x = real(w[2]), t.y = real(w[3]);
            t.s1 = t.s2 = t.s3 = real(w[4]);
            t.text = w[5];
            // The box the text is fitted into: a character cell a byte.
            t.boxWidth = t.s1 * double(t.text.size()), t.boxHeight = t.s2;
            add(mpxtest::text(t));
        } else if (k == "dimension" && need(7)) {
            mpxtest::Dimension dim;
            const double x1 = real(w[2]), y1 = real(w[3]), x2 = real(w[4]), y2 = real(w[5]), size = real(w[6]);
            dim.subs = {mpxtest::sub('A', {x1, y1, x2, y2}), mpxtest::sub('C', {x1, y1 - 10 * size, size, size}),
                        mpxtest::sub('C', {x2, y2 - 10 * size, size, size}), mpxtest::sub('D', {kArrowMm, kArrowMm})};
            dim.t.x = (x1 + x2) / 2, dim.t.y = (y1 + y2) / 2 + size, dim.t.text = w[7];
            dim.t.s1 = dim.t.s2 = dim.t.s3 = size;
            dim.t.boxWidth = size * double(dim.t.text.size()), dim.t.boxHeight = size;
            // The value the dimension shows is the text's number, in whole units.
            dim.t.number = std::strtod(w[7].c_str(), nullptr), dim.t.dimensionByte = 0;
            std::vector<mpxtest::Record> r = dim.records();
            r[0][2] = uint8_t(whole(w[1]));
            add(r);
        } else if (k == "hatch" && need(7)) {
            const auto layer = uint8_t(whole(w[1]));
            const auto key = uint16_t(whole(w[2]));
            const double x = real(w[3]), y = real(w[4]), size = real(w[5]);
            std::vector<mpxtest::Record> b = mpxtest::boundary(key, key, size);
            for (size_t i = 2; i < b.size(); ++i) {
                mpxtest::putDouble(b[i], 16, mpxtest::at(b[i], 16) + x),
                    mpxtest::putDouble(b[i], 24, mpxtest::at(b[i], 24) + y);
                mpxtest::putDouble(b[i], 32, mpxtest::at(b[i], 32) + x),
                    mpxtest::putDouble(b[i], 40, mpxtest::at(b[i], 40) + y);
            }
            for (mpxtest::Record& r : b) r[2] = layer;
            add(b);
            std::vector<mpxtest::Record> h = mpxtest::hatch(key, 0, 0, 0, layer);
            mpxtest::putDouble(h[1], 16, x), mpxtest::putDouble(h[1], 24, y);
            mpxtest::putDouble(h[1], 32, real(w[6])), mpxtest::putDouble(h[1], 40, real(w[7]));
            add(h);
            mpxtest::Record p = mpxtest::package(5, key, 1);
            p[2] = layer;
            d.entities.push_back(p);
        } else if (k == "repeat" && need(2)) {
            const std::vector<std::string> rest(w.begin() + 2, w.end());
            for (long i = 0; i < whole(w[1]); ++i)
                if (statement(rest) != 0) return 1;
        } else if (k == "noend") {
            d.noEnd = true;
        } else {
            return 1;
        }
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klvmpxwrite DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "klvmpxwrite: cannot read %s\n", argv[1]);
        return 1;
    }
    Writer writer;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (writer.statement(w) != 0) {
            std::fprintf(stderr, "klvmpxwrite: %s:%d: cannot read the statement\n", argv[1], lineNumber);
            return 1;
        }
    }
    const std::vector<unsigned char> bytes = mpxtest::file(writer.d);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "klvmpxwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
