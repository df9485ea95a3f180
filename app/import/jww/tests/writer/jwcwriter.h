// Test helper: JWC drawing files made from a description, in the layout the
// reader expects (a text header of four 200-byte blocks, then the binary
// blocks and record tables in their order).
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace jwctest {

// Turns a Drawing into the bytes of a JWC file. The caller fills the plain structs and calls
// file(), which first lays out the text area, because both the header's address fields and the
// text records depend on it, and then appends every section in order to one Bytes buffer. Counts
// in the header come from the vector sizes unless a field is overridden, so a test can make header
// and tables disagree. Spare bytes and the final cut are applied last.
struct Line {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint8_t lineType = 1, pen = 1, layer = 0, flags = 0;
};
struct Arc {
    float cx = 0, cy = 0, radius = 1;
    int16_t flatness = 10000;
    // For example, 90 degrees is stored as 5898240.
    int32_t start = 0, end = 0, tilt = 0;  // degrees x 65536
    uint8_t lineType = 1, pen = 1, layer = 0;
};
struct Text {
    float x = 0, y = 0, dx = 1, dy = 0;
    // flags22 and flags23 land at bytes 22 and 23 of the 24-byte text record.
    uint8_t style = 0, layer = 0, flags22 = 0, flags23 = 0;
    std::string content;
    // An address of its own (segment, offset) in place of its place in the area.
    bool ownAddress = false;
    // Combined as segment * 16 + offset; the content is still placed in the area.
    uint16_t segment = 0, offset = 0;
};
struct Point {
    float x = 0, y = 0;
    uint8_t layer = 0, pen = 1;
};
struct VirtualPoint {
    float x = 0, y = 0;
    uint8_t layer = 0;
};

struct Drawing {
    bool fLayout = false;
    int32_t scale = 100;
    int32_t paper = 3;
    std::string units = "518";
    std::string heightFlag;  // field 22 of block 4; empty by default
    // Fields given as they stand (block 2 fields 1-31, block 4 fields 1-22);
    // an empty string takes the value made from the rest.
    std::array<std::string, 32> field2{};
    std::array<std::string, 23> field4{};
    // A set entry turns that 200-byte header block into zeros, whatever its fields hold.
    bool emptyBlock[4] = {};
    // The defaults give the linear address 0x90010, which the header shows as 9001:0000.
    uint16_t textSegment = 0x9000, textOffset = 0x0010;  // start of the text area
    int32_t areaPadding = 0;                             // bytes after the last text in the area
    std::vector<VirtualPoint> virtualPoints;
    // Written row by row, 11 values to a row.
    int16_t styles[4][11] = {};
    uint8_t groupFlags[16];
    uint8_t layerFlags[256];
    std::vector<Line> lines;
    std::vector<Arc> arcs;
    std::vector<Text> texts;
    std::vector<Point> points;
    std::string layerNames[256];
    std::string groupNames[16];
    size_t extra = 0;  // spare bytes after the group names
    size_t cut = 0;    // bytes taken off the end

    Drawing()
    {
        // The flag arrays have no initialiser of their own, so every byte is set to 1 here.
        std::memset(groupFlags, 1, sizeof groupFlags);
        std::memset(layerFlags, 1, sizeof layerFlags);
        for (int32_t s = 0; s <= 10; ++s) {
            styles[0][s] = 1;
            styles[1][s] = static_cast<int16_t>(20 + 5 * s);
            styles[2][s] = static_cast<int16_t>(20 + 5 * s);
            styles[3][s] = 5;
        }
    }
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
    void f32(float v)
    {
        // Copies the bit pattern, so the float goes out low byte first like the integers.
        uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void zeros(size_t n) { data.insert(data.end(), n, 0); }
    // Exactly n bytes: longer text is cut, shorter text is padded with zeros. A name that fills
    // its field has no terminator.
    void fixed(const std::string& s, size_t n)
    {
        for (size_t i = 0; i < n; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    }
};

// Keeps the low 16 bits as four upper-case digits, filled from the right: 0x1F becomes "001F".
inline std::string hex4(uint32_t v)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
    return s;
}

// The text area and the address of every text in it.
inline std::vector<unsigned char> textArea(const Drawing& d, std::vector<uint32_t>* addresses)
{
    std::vector<unsigned char> area;
    const uint32_t start = uint32_t(d.textSegment) * 16u + d.textOffset;
    for (const Text& t : d.texts) {
        // One address per text in the order of d.texts, so file() can look it up by the same
        // index. The area's size before the insert is the text's offset: after a first text "AB"
        // with its zero byte, the second starts at start + 3.
        addresses->push_back(t.ownAddress ? uint32_t(t.segment) * 16u + t.offset : start + uint32_t(area.size()));
        area.insert(area.end(), t.content.begin(), t.content.end());
        area.push_back(0);
    }
    area.insert(area.end(), size_t(d.areaPadding), 0);
    return area;
}

inline std::vector<unsigned char> file(const Drawing& d)
{
    std::vector<uint32_t> addresses;
    const std::vector<unsigned char> area = textArea(d, &addresses);
    const uint32_t start = uint32_t(d.textSegment) * 16u + d.textOffset;
    // One past the area's last byte, padding included.
    const uint32_t end = start + uint32_t(area.size());
    Bytes out;
    const auto block = [&](const std::string& text, int32_t k) { out.fixed(d.emptyBlock[k] ? "" : text, 200); };
    std::string b1(200, ' ');
    b1.replace(0, 13, "JWC DRAWING  ");
    // The same flag also picks 64 or 32 zero bytes after the styles.
    b1[22] = d.fLayout ? 'f' : 'e';
    block(b1, 0);
    std::array<std::string, 32> f2;
    for (std::string& s : f2) s = "0";
    f2[1] = std::to_string(d.lines.size());
    f2[2] = std::to_string(d.arcs.size());
    f2[3] = std::to_string(d.texts.size());
    f2[4] = std::to_string(d.points.size());
    f2[5] = std::to_string(d.virtualPoints.size());
    f2[10] = std::to_string(d.scale);
    f2[12] = std::to_string(d.paper);
    f2[31] = d.units;
    std::string b2;
    // Fields are numbered from 1, so element 0 is never written. An empty override falls back to
    // the made value.
    for (int32_t k = 1; k <= 31; ++k)
        b2 += (k > 1 ? "," : "") + (d.field2[size_t(k)].empty() ? f2[size_t(k)] : d.field2[size_t(k)]);
    block(b2, 1);
    block("KLV", 2);
    std::array<std::string, 23> f4;
    for (std::string& s : f4) s = "0";
    // Brought to the form with an offset below 16, whatever pair the drawing gives.
    f4[1] = hex4(start >> 4) + ":" + hex4(start & 15);
    f4[2] = hex4(end >> 4) + ":" + hex4(end & 15);
    // Replaces the "0" default, so without a height flag the block's text ends in a bare comma.
    f4[22] = d.heightFlag;
    std::string b4;
    for (int32_t k = 1; k <= 22; ++k)
        b4 += (k > 1 ? "," : "") + (d.field4[size_t(k)].empty() ? f4[size_t(k)] : d.field4[size_t(k)]);
    block(b4, 3);

    // The virtual-point block.
    const size_t v0 = out.data.size();
    // 909 bytes are 101 floats for x, 101 for y and 101 layer bytes. Slot 0 of each stays zero, so
    // the first point goes to 4, 408 and 809.
    out.zeros(909);
    // Points past the hundredth are dropped, while field 5 of block 2 still gives their full
    // number.
    for (size_t k = 0; k < d.virtualPoints.size() && k < 100; ++k) {
        const VirtualPoint& p = d.virtualPoints[k];
        std::memcpy(&out.data[v0 + 4 + 4 * k], &p.x, 4);
        std::memcpy(&out.data[v0 + 408 + 4 * k], &p.y, 4);
        out.data[v0 + 809 + k] = p.layer;
    }
    for (const auto& row : d.styles)
        for (int16_t v : row) out.u16(uint16_t(v));
    out.zeros(d.fLayout ? 64 : 32);
    out.zeros(272);
    for (uint8_t g : d.groupFlags) out.u8(g);
    for (uint8_t l : d.layerFlags) out.u8(l);
    out.zeros(16);
    for (const Line& l : d.lines) {
        out.f32(l.x1), out.f32(l.y1), out.f32(l.x2), out.f32(l.y2);
        out.u8(l.lineType), out.u8(l.pen), out.u8(l.layer), out.u8(0), out.u8(l.flags), out.u8(0);
    }
    for (const Arc& a : d.arcs) {
        out.f32(a.cx), out.f32(a.cy), out.f32(a.radius);
        out.u16(uint16_t(a.flatness));
        out.u32(uint32_t(a.start)), out.u32(uint32_t(a.end)), out.u32(uint32_t(a.tilt));
        out.u8(a.lineType), out.u8(a.pen), out.u8(a.layer), out.zeros(3);
    }
    for (size_t i = 0; i < d.texts.size(); ++i) {
        const Text& t = d.texts[i];
        out.f32(t.x), out.f32(t.y), out.f32(t.dx), out.f32(t.dy);
        // Offset first, then segment: 0x90013 is written as 3 and 0x9001.
        out.u16(addresses[i] & 15), out.u16(addresses[i] >> 4);
        out.u8(t.style), out.u8(t.layer), out.u8(t.flags22), out.u8(t.flags23);
    }
    out.data.insert(out.data.end(), area.begin(), area.end());
    for (const Point& p : d.points) {
        out.f32(p.x), out.f32(p.y);
        out.u8(p.layer), out.u8(p.pen), out.zeros(2);
    }
    for (const std::string& n : d.layerNames) out.fixed(n, 8);
    for (const std::string& n : d.groupNames) out.fixed(n, 16);
    out.zeros(d.extra);
    // Taken off after the spare bytes were added, so those go first; a cut as long as the file or
    // longer leaves it empty.
    if (d.cut > 0) out.data.resize(d.cut < out.data.size() ? out.data.size() - d.cut : 0);
    return out.data;
}

}  // namespace jwctest
