// klvjwcwrite DESCRIPTION OUTPUT: writes a JWC drawing file from a text
// description, one statement a line ('#' starts a comment):
//
//   flayout | scale N | paper N | units TEXT | heightunit TEXT
//   field2 K TEXT | field4 K TEXT      (a header field as it stands)
//   empty BLOCK                        (block 1-4 left empty)
//   textarea SEGMENT OFFSET            (hexadecimal; the start of the text area)
//   padding N                          (bytes after the last text in the area)
//   groupflag G V | layerflag L V | groupname G NAME | layername L NAME
//   style S PEN WIDTH HEIGHT SPACING   (style 0-10, sizes x 10)
//   virtual X Y LAYER
//   line X1 Y1 X2 Y2 TYPE PEN LAYER FLAGS
//   arc CX CY R FLATNESS START END TILT TYPE PEN LAYER   (angles in degrees)
//   text X Y DX DY STYLE LAYER FLAGS22 FLAGS23 CONTENT   (CONTENT: the rest of the line)
//   point X Y LAYER PEN
//   repeat N STATEMENT                 (one record statement N times)
//   extra N | cut N                    (bytes after the group names, or taken off)
//
// Numbers may be decimal or 0x hexadecimal. Used to make the end-to-end
// cases' drawings and the reader's fuzz corpus.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/writer/jwcwriter.h"

namespace {

double number(const std::string& s)
{
    return s.rfind("0x", 0) == 0 ? double(std::strtoul(s.c_str(), nullptr, 16)) : std::strtod(s.c_str(), nullptr);
}
uint32_t whole(const std::string& s) { return static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 0)); }
float f(const std::string& s) { return static_cast<float>(number(s)); }
uint8_t byte(const std::string& s) { return static_cast<uint8_t>(whole(s)); }
int32_t degrees(const std::string& s) { return static_cast<int32_t>(number(s) * 65536.0); }

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The rest of the line after n words.
std::string after(const std::string& line, size_t n)
{
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

struct Writer {
    jwctest::Drawing d;

    // 0 done, 1 unknown statement or missing operands.
    int statement(const std::string& line)
    {
        const std::vector<std::string> w = words(line);
        const auto need = [&](size_t n) { return w.size() >= n + 1; };
        const std::string& k = w[0];
        if (k == "flayout") d.fLayout = true;
        else if (k == "scale" && need(1)) d.scale = static_cast<int32_t>(number(w[1]));
        else if (k == "paper" && need(1)) d.paper = static_cast<int32_t>(number(w[1]));
        else if (k == "units" && need(1)) d.units = w[1];
        else if (k == "heightunit" && need(1)) d.heightFlag = w[1];
        else if (k == "field2" && need(2) && whole(w[1]) >= 1 && whole(w[1]) <= 31) d.field2[whole(w[1])] = w[2];
        else if (k == "field4" && need(2) && whole(w[1]) >= 1 && whole(w[1]) <= 22) d.field4[whole(w[1])] = w[2];
        else if (k == "empty" && need(1) && whole(w[1]) >= 1 && whole(w[1]) <= 4) d.emptyBlock[whole(w[1]) - 1] = true;
        else if (k == "textarea" && need(2)) {
            d.textSegment = static_cast<uint16_t>(std::strtoul(w[1].c_str(), nullptr, 16));
            d.textOffset = static_cast<uint16_t>(std::strtoul(w[2].c_str(), nullptr, 16));
        } else if (k == "padding" && need(1)) d.areaPadding = static_cast<int32_t>(whole(w[1]));
        else if (k == "groupflag" && need(2) && whole(w[1]) < 16) d.groupFlags[whole(w[1])] = byte(w[2]);
        else if (k == "layerflag" && need(2) && whole(w[1]) < 256) d.layerFlags[whole(w[1])] = byte(w[2]);
        else if (k == "groupname" && need(2) && whole(w[1]) < 16) d.groupNames[whole(w[1])] = w[2];
        else if (k == "layername" && need(2) && whole(w[1]) < 256) d.layerNames[whole(w[1])] = w[2];
        else if (k == "style" && need(5) && whole(w[1]) <= 10)
            for (size_t row = 0; row < 4; ++row)
                d.styles[row][whole(w[1])] = static_cast<int16_t>(std::strtol(w[2 + row].c_str(), nullptr, 0));
        else if (k == "extra" && need(1)) d.extra = whole(w[1]);
        else if (k == "cut" && need(1)) d.cut = whole(w[1]);
        else if (k == "repeat" && need(2)) {
            const std::string rest = after(line, 2);
            for (uint32_t i = 0; i < whole(w[1]); ++i)
                if (statement(rest) != 0) return 1;
        } else return record(line, w);
        return 0;
    }

    int record(const std::string& line, const std::vector<std::string>& w)
    {
        const auto need = [&](size_t n) { return w.size() >= n + 1; };
        const std::string& k = w[0];
        if (k == "virtual" && need(3)) d.virtualPoints.push_back({f(w[1]), f(w[2]), byte(w[3])});
        else if (k == "line" && need(8))
            d.lines.push_back({f(w[1]), f(w[2]), f(w[3]), f(w[4]), byte(w[5]), byte(w[6]), byte(w[7]), byte(w[8])});
        else if (k == "arc" && need(10)) {
            jwctest::Arc a;
            a.cx = f(w[1]), a.cy = f(w[2]), a.radius = f(w[3]);
            a.flatness = static_cast<int16_t>(number(w[4]));
            a.start = degrees(w[5]), a.end = degrees(w[6]), a.tilt = degrees(w[7]);
            a.lineType = byte(w[8]), a.pen = byte(w[9]), a.layer = byte(w[10]);
            d.arcs.push_back(a);
        } else if (k == "text" && need(8)) {
            jwctest::Text t;
            t.x = f(w[1]), t.y = f(w[2]), t.dx = f(w[3]), t.dy = f(w[4]);
            t.style = byte(w[5]), t.layer = byte(w[6]), t.flags22 = byte(w[7]), t.flags23 = byte(w[8]);
            t.content = after(line, 9);
            d.texts.push_back(t);
        } else if (k == "point" && need(4)) d.points.push_back({f(w[1]), f(w[2]), byte(w[3]), byte(w[4])});
        else return 1;
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klvjwcwrite DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "klvjwcwrite: cannot read %s\n", argv[1]);
        return 2;
    }
    Writer w;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        if (words(line).empty()) continue;
        if (w.statement(line) != 0) {
            std::fprintf(stderr, "klvjwcwrite: %s:%d: not understood\n", argv[1], lineNumber);
            return 1;
        }
    }
    const std::vector<unsigned char> bytes = jwctest::file(w.d);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
