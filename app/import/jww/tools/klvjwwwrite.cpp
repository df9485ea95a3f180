// klvjwwwrite DESCRIPTION OUTPUT: writes a JWW drawing file from a text
// description, one statement a line ('#' starts a comment):
//
//   version V | signature TEXT | memo TEXT | paper N | group G | scale G S
//   widthunit N | levelunit N | resolution N
//   layer INDEX NAME | groupname G NAME           (INDEX = 16 group + layer)
//   colour I RGB | width I W | extcolour I RGB | extwidth I W
//   linedef I BITS COUNT PARAMETER PITCH           (I 0-7, then 8-11)
//   extline M N L1 ... LN
//   base LINETYPE COLOUR WIDTH LAYER GROUP FLAGS   (for the records after it)
//   list COUNT                                     (a list's count)
//   line X1 Y1 X2 Y2 | arc FLATNESS FULL | point X Y | text X Y FONT CONTENT
//   dimension | solid AT39 AT71 COLOUR | block X Y NUMBER
//   definition NUMBER NAME                         (its list follows: list COUNT ...)
//   repeat N STATEMENT                             (one record statement N times)
//   cut BYTES                                      (the file ends BYTES early)
//
// Numbers may be decimal or 0x hexadecimal. Used to make the end-to-end
// cases' drawings and the reader's fuzz corpus.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/writer/jwwwriter.h"

namespace {

double number(const std::string& s)
{
    return s.rfind("0x", 0) == 0 ? std::strtoul(s.c_str(), nullptr, 16) : std::strtod(s.c_str(), nullptr);
}
uint32_t whole(const std::string& s) { return static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 0)); }

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

struct Writer {
    jwwtest::Drawing drawing;
    std::unique_ptr<jwwtest::Records> records;
    jwwtest::Base base;
    size_t cut = 0;

    jwwtest::Records& r()
    {
        if (!records) records = std::make_unique<jwwtest::Records>(drawing.version);
        return *records;
    }

    // 0 done, 1 unknown statement or missing operands.
    int record(const std::vector<std::string>& w)
    {
        const std::string& k = w[0];
        auto need = [&](size_t n) { return w.size() >= n + 1; };
        if (k == "line" && need(4)) r().line(base, number(w[1]), number(w[2]), number(w[3]), number(w[4]));
        else if (k == "arc" && need(2)) r().arc(base, number(w[1]), whole(w[2]));
        else if (k == "point" && need(2)) r().point(base, number(w[1]), number(w[2]));
        else if (k == "text" && need(4)) r().text(base, number(w[1]), number(w[2]), w[3], w[4]);
        else if (k == "dimension") r().dimension(base);
        else if (k == "solid" && need(3)) r().solid(base, number(w[1]), number(w[2]), whole(w[3]));
        else if (k == "block" && need(3)) r().block(base, number(w[1]), number(w[2]), whole(w[3]));
        else if (k == "definition" && need(2)) {
            // The nested list's count and records are the statements that follow.
            r().tag(8);
            r().base(base);
            r().out.u32(whole(w[1]));
            r().out.u32(0);
            r().out.u32(0);
            r().out.string(w[2]);
        } else return 1;
        return 0;
    }

    int statement(const std::vector<std::string>& w)
    {
        const std::string& k = w[0];
        auto need = [&](size_t n) { return w.size() >= n + 1; };
        if (k == "version" && need(1)) drawing.version = whole(w[1]);
        else if (k == "signature" && need(1)) drawing.signature = w[1];
        else if (k == "memo" && need(1)) drawing.memo = w[1];
        else if (k == "paper" && need(1)) drawing.paper = whole(w[1]);
        else if (k == "group" && need(1)) drawing.group = whole(w[1]);
        else if (k == "scale" && need(2) && whole(w[1]) < 16) drawing.scales[whole(w[1])] = number(w[2]);
        else if (k == "widthunit" && need(1)) drawing.widthUnit = static_cast<int32_t>(whole(w[1]));
        else if (k == "levelunit" && need(1)) drawing.levelUnit = whole(w[1]);
        else if (k == "resolution" && need(1)) drawing.resolution = static_cast<int32_t>(whole(w[1]));
        else if (k == "layer" && need(2) && whole(w[1]) < 256) drawing.layerNames[whole(w[1])] = w[2];
        else if (k == "groupname" && need(2) && whole(w[1]) < 16) drawing.groupNames[whole(w[1])] = w[2];
        else if (k == "colour" && need(2) && whole(w[1]) < 10) drawing.colours[whole(w[1])] = whole(w[2]);
        else if (k == "width" && need(2) && whole(w[1]) < 10) drawing.widths[whole(w[1])] = whole(w[2]);
        else if (k == "extcolour" && need(2) && whole(w[1]) < 257) drawing.extColours[whole(w[1])] = whole(w[2]);
        else if (k == "extwidth" && need(2) && whole(w[1]) < 257) drawing.extWidths[whole(w[1])] = whole(w[2]);
        else if (k == "linedef" && need(5) && whole(w[1]) < 12) {
            jwwtest::LineDef& d = whole(w[1]) < 8 ? drawing.lines[whole(w[1])] : drawing.lines2[whole(w[1]) - 8];
            d = {whole(w[2]), static_cast<int32_t>(whole(w[3])), static_cast<int32_t>(whole(w[4])),
                 static_cast<int32_t>(whole(w[5]))};
        } else if (k == "extline" && need(2) && whole(w[1]) < 33) {
            jwwtest::ExtLineType& e = drawing.extLines[whole(w[1])];
            e.n = static_cast<int32_t>(whole(w[2]));
            for (size_t i = 3; i < w.size() && i < 13; ++i) e.lengths[i - 3] = number(w[i]);
        } else if (k == "base" && need(6)) {
            base = {0, whole(w[1]), whole(w[2]), whole(w[3]), whole(w[4]), whole(w[5]), whole(w[6])};
        } else if (k == "list" && need(1)) r().out.count(whole(w[1]));
        else if (k == "cut" && need(1)) cut = whole(w[1]);
        else if (k == "repeat" && need(2)) {
            const std::vector<std::string> rest(w.begin() + 2, w.end());
            for (uint32_t i = 0; i < whole(w[1]); ++i)
                if (record(rest) != 0) return 1;
        } else return record(w);
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klvjwwwrite DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "klvjwwwrite: cannot read %s\n", argv[1]);
        return 2;
    }
    Writer w;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        const std::vector<std::string> ws = words(line);
        if (ws.empty()) continue;
        if (w.statement(ws) != 0) {
            std::fprintf(stderr, "klvjwwwrite: %s:%d: not understood\n", argv[1], lineNumber);
            return 1;
        }
    }
    std::vector<unsigned char> bytes = jwwtest::file(w.drawing, w.r());
    bytes.resize(w.cut < bytes.size() ? bytes.size() - w.cut : 0);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
