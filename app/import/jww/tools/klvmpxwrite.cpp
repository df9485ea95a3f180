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

long whole(const std::string& s) { return std::strtol(s.c_str(), nullptr, 0); }

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

struct Writer {
    mpxtest::Drawing d;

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
