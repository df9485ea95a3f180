// Test helper: JWW drawing files made from a description, following the
// layout the reader expects (header items, archive strings, tagged records
// with class and object indexes, counts, nested block lists).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace jwwtest {

struct LineDef {
    uint32_t bits = 0;
    int32_t count = 0, parameter = 0, pitch = 1;
};

struct ExtLineType {
    int32_t n = 0;
    double lengths[10] = {};
};

struct Drawing {
    uint32_t version = 700;
    std::string signature = "JwwData.";
    std::string memo;
    uint32_t paper = 3;
    uint32_t group = 0;
    double scales[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t widthUnit = 1;
    std::string layerNames[256];
    std::string groupNames[16];
    uint32_t levelUnit = 0;
    uint32_t colours[10] = {};
    uint32_t widths[10] = {};
    LineDef lines[8];
    LineDef lines2[4];
    int32_t resolution = 20;
    uint32_t extColours[257] = {};
    uint32_t extWidths[257] = {};
    ExtLineType extLines[33];
};

class Bytes {
public:
    std::vector<unsigned char> data;
    void u8(uint32_t v) { data.push_back(static_cast<unsigned char>(v)); }
    void u16(uint32_t v)
    {
        u8(v & 0xFF);
        u8(v >> 8 & 0xFF);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void f64(double v)
    {
        unsigned char b[8];
        std::memcpy(b, &v, 8);
        data.insert(data.end(), b, b + 8);
    }
    void zeros(size_t n) { data.insert(data.end(), n, 0); }
    void text(const std::string& s) { data.insert(data.end(), s.begin(), s.end()); }
    // One archive string: a length byte, or 0xFF and a 16-bit length.
    void string(const std::string& s)
    {
        if (s.size() < 255) u8(static_cast<uint32_t>(s.size()));
        else {
            u8(0xFF);
            u16(static_cast<uint32_t>(s.size()));
        }
        text(s);
    }
    // A list count: 16 bits, or 0xFFFF and 32 bits.
    void count(uint32_t n)
    {
        if (n < 0xFFFF) u16(n);
        else {
            u16(0xFFFF);
            u32(n);
        }
    }
    void line(const LineDef& d)
    {
        u32(d.bits);
        u32(static_cast<uint32_t>(d.count));
        u32(static_cast<uint32_t>(d.parameter));
        u32(static_cast<uint32_t>(d.pitch));
    }
};

inline const char* const kClassNames[9] = {
    "", "CDataSen", "CDataEnko", "CDataTen", "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock", "CDataList"};
inline constexpr int32_t kFixed[9] = {0, 32, 60, 20, 68, 0, 64, 44, 12};

// The base of a record: layer, group, flags and the rest as given.
struct Base {
    uint32_t attribute = 0;
    uint32_t lineType = 1, colour = 1, width = 0, layer = 0, group = 0, flags = 0;
};

struct TextFields {
    double x = 0, y = 0;
    uint32_t kind = 0;
    double sizeX = 3, sizeY = 3, spacing = 0, angle = 0;
};

// Records of one pass, tagged as an object archive tags them: a new class
// with 0xFFFF and its name, a known class with 0x8000 + its index (the
// 32-bit form past the 16-bit space).
class Records {
public:
    explicit Records(uint32_t version) : version_(version) {}
    Bytes out;

    void tag(int32_t kind)
    {
        if (classTag_[kind] == 0) {
            out.u16(0xFFFF);
            out.u16(1);
            const std::string name = kClassNames[kind];
            out.u16(static_cast<uint32_t>(name.size()));
            out.text(name);
            if (index_ == 0xFFFD || index_ == 0xFFFE) index_ += 0x7FFF8000u;
            index_ += 2;
            classTag_[kind] = index_;
            return;
        }
        const uint32_t t = classTag_[kind];
        if (t < 0x10000) out.u16(t);
        else {
            out.u16(0x7FFF);
            out.u32(t);
        }
        if (index_ == 0xFFFD || index_ == 0xFFFE) index_ += 0x7FFF8000u;
        index_ += 1;
    }
    void base(const Base& b)
    {
        out.u32(b.attribute);
        out.u8(b.lineType);
        out.u16(b.colour);
        if (version_ >= 351) out.u16(b.width);
        out.u16(b.layer);
        out.u16(b.group);
        out.u16(b.flags);
    }
    void line(const Base& b, double x1, double y1, double x2, double y2, bool embedded = false)
    {
        if (!embedded) tag(1);
        base(b);
        for (double v : {x1, y1, x2, y2}) out.f64(v);
    }
    void point(const Base& b, double x, double y, bool embedded = false)
    {
        if (!embedded) tag(3);
        base(b);
        out.f64(x);
        out.f64(y);
        out.u32(0);
        if (b.lineType == 100) out.zeros(20);
    }
    void text(const Base& b, double x, double y, const std::string& font, const std::string& content,
              bool embedded = false)
    {
        if (!embedded) tag(4);
        base(b);
        out.f64(x);
        out.f64(y);
        out.f64(x + 10);
        out.f64(y);
        out.u32(0);
        for (double v : {3.0, 3.0, 0.0, 0.0}) out.f64(v);
        out.string(font);
        out.string(content);
    }
    // A text of every field: start, kind, sizes, spacing and angle (degrees).
    void textOf(const Base& b, const TextFields& t, const std::string& font, const std::string& content)
    {
        tag(4);
        base(b);
        out.f64(t.x);
        out.f64(t.y);
        out.f64(t.x + 10);
        out.f64(t.y);
        out.u32(t.kind);
        for (double v : {t.sizeX, t.sizeY, t.spacing, t.angle}) out.f64(v);
        out.string(font);
        out.string(content);
    }
    void arc(const Base& b, double flatness, uint32_t full)
    {
        tag(2);
        base(b);
        for (double v : {0.0, 0.0, 5.0, 0.0, 1.0, 0.0, flatness}) out.f64(v);
        out.u32(full);
    }
    // An arc of every field: centre, radius, start, arc angle, tilt,
    // flatness and the full-curve flag.
    void arcOf(const Base& b, double cx, double cy, double r, double start, double sweep, double tilt, double flatness,
               uint32_t full)
    {
        tag(2);
        base(b);
        for (double v : {cx, cy, r, start, sweep, tilt, flatness}) out.f64(v);
        out.u32(full);
    }
    // A solid of its eight fixed doubles (corners, or the curved solid's
    // centre, radius, flatness, tilt, start, arc angle and extra value).
    void solidOf(const Base& b, const double (&v)[8], uint32_t colour)
    {
        tag(6);
        base(b);
        for (double d : v) out.f64(d);
        if (b.colour == 10) out.u32(colour);
    }
    void blockOf(const Base& b, double x, double y, double sx, double sy, double angle, uint32_t number)
    {
        tag(7);
        base(b);
        for (double v : {x, y, sx, sy, angle}) out.f64(v);
        out.u32(number);
    }
    void solid(const Base& b, double at39, double at71, uint32_t colour)
    {
        tag(6);
        base(b);
        // Corners: x1 at 15, y1 at 23, x2 at 31, y2 at 39, ... x4 at 63, y4 at 71.
        for (double v : {0.0, 0.0, 1.0, at39, 1.0, 1.0, 0.0, at71}) out.f64(v);
        if (b.colour == 10) out.u32(colour);
    }
    void dimension(const Base& b)
    {
        tag(5);
        base(b);
        line(b, 0, 0, 10, 0, true);
        text(b, 0, 1, "ＭＳ ゴシック", "10", true);
        if (version_ >= 420) {
            out.u16(0);
            line(b, 0, 0, 0, 1, true);
            line(b, 10, 0, 10, 1, true);
            for (int i = 0; i < 4; ++i) point(b, i, 0, true);
        }
    }
    void block(const Base& b, double x, double y, uint32_t number)
    {
        tag(7);
        base(b);
        for (double v : {x, y, 1.0, 1.0, 0.0}) out.f64(v);
        out.u32(number);
    }
    // A block definition: the nested list is written by fill between the
    // name and what follows.
    template <class F>
    void definition(const Base& b, uint32_t number, const std::string& name, uint32_t count, F fill)
    {
        tag(8);
        base(b);
        out.u32(number);
        out.u32(0);
        out.u32(0);
        out.string(name);
        out.count(count);
        fill(*this);
    }
    uint32_t index() const { return index_; }

private:
    uint32_t version_;
    uint32_t index_ = 0x7FFF;
    uint32_t classTag_[9] = {};
};

// The header up to and without the figure list's count.
inline Bytes header(const Drawing& d)
{
    Bytes b;
    const uint32_t v = d.version;
    b.text(d.signature);
    b.u32(v);
    b.string(d.memo);
    b.u32(d.paper);
    b.u32(d.group);
    for (int g = 0; g < 16; ++g) {
        b.u32(0);
        b.u32(0);
        b.f64(d.scales[g]);
        b.u32(0);
        b.zeros(128);
    }
    b.zeros(80);
    b.u32(static_cast<uint32_t>(d.widthUnit));
    b.zeros(72);
    for (const std::string& n : d.layerNames) b.string(n);
    for (const std::string& n : d.groupNames) b.string(n);
    b.zeros(28);
    if (v >= 300) b.zeros(16);
    b.u32(d.levelUnit);
    b.zeros(48);
    b.zeros(v >= 300 ? 224 : 96);
    if (v >= 300) b.zeros(56);
    b.zeros(88);
    for (uint32_t c : d.colours) {
        b.u32(c);
        b.u32(0);
    }
    for (uint32_t w : d.widths) {
        b.u32(0);
        b.u32(w);
        b.zeros(8);
    }
    for (const LineDef& l : d.lines) b.line(l);
    b.zeros(100);
    for (const LineDef& l : d.lines2) b.line(l);
    b.zeros(40);
    b.u32(static_cast<uint32_t>(d.resolution));
    if (v >= 223) b.zeros(4 + 4 + 12 + 16 + 16 + 8);
    if (v >= 225) b.zeros(8 + 16 + 8 + 8);
    if (v >= 420) {
        for (uint32_t c : d.extColours) {
            b.u32(c);
            b.u32(0);
        }
        for (uint32_t w : d.extWidths) {
            b.string("色");
            b.u32(0);
            b.u32(w);
            b.zeros(8);
        }
        b.zeros(528);
        for (const ExtLineType& e : d.extLines) {
            b.string("線種");
            b.u32(static_cast<uint32_t>(e.n));
            for (double l : e.lengths) b.f64(l);
        }
    }
    b.zeros(280 + 32 + 16 + 4 + 24 + 24);
    return b;
}

}  // namespace jwwtest

namespace jwwtest {

// A whole file: the header, then the lists as the records hold them (their
// counts written by the caller), then for version 700 and above an image
// count of 0.
inline std::vector<unsigned char> file(const Drawing& d, const Records& lists)
{
    Bytes b = header(d);
    b.data.insert(b.data.end(), lists.out.data.begin(), lists.out.data.end());
    if (d.version >= 700) b.u32(0);
    return b.data;
}

}  // namespace jwwtest

namespace jwwtest {

// One picture of the image section: its name, u32 size and bytes.
inline void picture(Bytes& b, const std::string& name, const std::vector<unsigned char>& data)
{
    b.string(name);
    b.u32(static_cast<uint32_t>(data.size()));
    b.data.insert(b.data.end(), data.begin(), data.end());
}

// A BMP file of w x h pixels at 24 or 32 bits, each pixel's bytes from its
// position; padded with zeros to at least `size` bytes.
inline std::vector<unsigned char> bmp(int32_t w, int32_t h, int32_t bits, size_t size = 0)
{
    const int32_t row = (w * bits / 8 + 3) / 4 * 4;
    const uint32_t pixels = static_cast<uint32_t>(row * h);
    Bytes b;
    b.text("BM");
    b.u32(54 + pixels);
    b.u32(0);
    b.u32(54);
    b.u32(40);
    b.u32(static_cast<uint32_t>(w));
    b.u32(static_cast<uint32_t>(h));
    b.u16(1);
    b.u16(static_cast<uint32_t>(bits));
    b.u32(0);
    b.u32(pixels);
    b.u32(2835);
    b.u32(2835);
    b.u32(0);
    b.u32(0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < row; ++x) b.u8(static_cast<uint32_t>(x * 7 + y * 13) & 0xFF);
    if (b.data.size() < size) b.zeros(size - b.data.size());
    return b.data;
}

}  // namespace jwwtest
