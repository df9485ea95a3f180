// Test helper: MPX drawing files made from a description, in the layout the
// reader expects (the 8192-byte header, then the four tables and the entity
// records, each of 64 bytes).
#pragma once
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mpxtest {

using Record = std::vector<unsigned char>;  // 64 bytes

inline void put16(Record& r, int at, uint16_t v)
{
    r[size_t(at)] = uint8_t(v);
    r[size_t(at) + 1] = uint8_t(v >> 8);
}
inline void put32(Record& r, int at, int32_t v) { std::memcpy(r.data() + at, &v, 4); }
inline void putDouble(Record& r, int at, double v) { std::memcpy(r.data() + at, &v, 8); }
inline double at(const Record& r, int offset)
{
    double v;
    std::memcpy(&v, r.data() + offset, 8);
    return v;
}

// A head record: kind, layer, pen, line type, width and record count.
inline Record head(uint8_t kind, uint8_t layer = 1, uint8_t pen = 0, uint8_t lineType = 0, uint8_t width = 0,
                   uint16_t count = 1)
{
    Record r(64, 0);
    r[0] = kind;
    r[2] = layer;
    r[4] = pen;
    r[5] = lineType;
    r[6] = width;
    put16(r, 8, count);
    return r;
}
// A record of doubles from offset 16 on.
inline Record doubles(Record r, std::initializer_list<double> values)
{
    int at = 16;
    for (const double v : values) putDouble(r, at, v), at += 8;
    return r;
}
inline Record plain() { return Record(64, 0); }
// A record whose first byte is kind (a sub-record of a dimension or a
// member), doubles from offset 16 on.
inline Record sub(uint8_t kind, std::initializer_list<double> values)
{
    Record r = plain();
    r[0] = kind;
    return doubles(r, values);
}

// A text group ("TEXT" 5, "NUMTEXT" 20, or a dimension's text 0x14): the
// head, records 2 and 3, then the string in pieces of 48 bytes (at least
// one record).
struct Text {
    uint8_t kind = 5, layer = 1, pen = 0, lineType = 0, width = 0;
    double x = 0, y = 0, s1 = 1, s2 = 2, s3 = 3;
    uint8_t fontGiven = 0, paper = 0, vertical = 0, byte10 = 0, dimensionByte = 0;
    int32_t declared = -1;  // record 2's total length; -1: the string's
    uint16_t alignment = 0;
    double boxWidth = 0, boxHeight = 0, angle = 0, number = 0;
    std::string font, text;
    int32_t count = -1;  // the head's record count; -1: as the records
};
inline std::vector<Record> text(const Text& t)
{
    std::vector<Record> out;
    Record h = doubles(head(t.kind, t.layer, t.pen, t.lineType, t.width), {t.x, t.y});
    putDouble(h, 40, t.s1), putDouble(h, 48, t.s2), putDouble(h, 56, t.s3);
    Record r2 = plain();
    r2[8] = t.fontGiven, r2[12] = t.paper, r2[13] = t.vertical;
    put16(r2, 16, uint16_t(t.declared >= 0 ? t.declared : int32_t(t.text.size())));
    put16(r2, 18, t.alignment);
    putDouble(r2, 32, t.boxWidth), putDouble(r2, 40, t.boxHeight);
    Record r3 = plain();
    r3[10] = t.byte10;
    putDouble(r3, 16, t.angle);
    std::memcpy(r3.data() + 32, t.font.data(), t.font.size() < 32 ? t.font.size() : 32);
    std::vector<Record> pieces;
    for (size_t at = 0; at < t.text.size() || pieces.empty(); at += 48) {
        Record p = plain();
        const size_t n = t.text.size() > at ? (t.text.size() - at < 48 ? t.text.size() - at : 48) : 0;
        std::memcpy(p.data() + 16, t.text.data() + at, n);
        pieces.push_back(p);
    }
    pieces[0][5] = t.dimensionByte;
    putDouble(pieces[0], 8, t.number);
    put16(h, 8, uint16_t(t.count >= 0 ? t.count : int32_t(3 + pieces.size())));
    out = {h, r2, r3};
    out.insert(out.end(), pieces.begin(), pieces.end());
    return out;
}

// A square boundary of four line members: its "EXTPOLY" group (6 records).
inline std::vector<Record> boundary(uint16_t packageKey, uint16_t hatchKey, double size = 1)
{
    Record h = head(12, 1, 0, 0, 0, 6);
    mpxtest::put16(h, 20, packageKey);
    mpxtest::put16(h, 28, hatchKey);
    return {h,
            head(10, 1, 0, 0, 0, 5),
            doubles(head(2, 1), {0, 0, size, 0}),
            doubles(head(2, 1), {size, 0, size, size}),
            doubles(head(2, 1), {size, size, 0, size}),
            doubles(head(2, 1), {0, size, 0, 0})};
}
// A "HATCH" group of one hatch line.
inline std::vector<Record> hatch(uint16_t hatchKey, uint8_t pen, uint8_t lineType, uint8_t width, uint8_t layer = 2)
{
    Record h = head(13, layer, 0, 0, 0, 2);
    mpxtest::put16(h, 18, hatchKey);
    Record line = doubles(mpxtest::plain(), {1, 2, 0.5, 45});
    line[4] = pen, line[5] = lineType, line[6] = width;
    return {h, line};
}
inline Record package(uint8_t kind, uint16_t key, uint16_t count)
{
    Record h = head(48, 1, 0, 0, 0, count);
    h[16] = kind;
    mpxtest::put16(h, 20, key);
    return h;
}

// A dimension group: the head, its sub-records and one text.
struct Dimension {
    uint8_t kind = 1, flags = 0, arrowKind = 1, variant = 1, position = 0;
    double value = 0.25, rotation = 0;
    std::vector<Record> subs = {sub('A', {0, 0, 10, 0}), sub('C', {0, -5, 1, 2}), sub('C', {10, -5, 1, 2}),
                                sub('D', {3, 1})};
    bool text = true;
    mpxtest::Text t;
    Dimension() { t.kind = 0x14, t.x = 5, t.y = 1, t.text = "10", t.dimensionByte = 9, t.number = 10; }
    std::vector<Record> records() const
    {
        std::vector<Record> all = subs;
        if (text) {
            const std::vector<Record> r = mpxtest::text(t);
            all.insert(all.end(), r.begin(), r.end());
        }
        Record h = head(26, 1, 0, 0, 0, uint16_t(1 + all.size()));
        h[16] = kind, h[17] = flags, h[19] = arrowKind, h[20] = variant, h[23] = position;
        mpxtest::putDouble(h, 40, value);
        mpxtest::putDouble(h, 48, rotation);
        all.insert(all.begin(), h);
        return all;
    }
};

struct Layer {
    int16_t pen = 0, lineType = 0, width = 0;
    uint8_t kept = 0;
};
struct Pen {
    uint16_t width = 0;  // hundredths
    uint8_t red = 0, green = 0, blue = 0;
};
struct LineType {
    int16_t kind = 0;
    std::vector<uint16_t> lengths;  // hundredths, at most 14 written
};

struct Drawing {
    uint16_t minor = 0, major = 0;
    int32_t micro = 0;
    double plotScale = 1.0, habaHankaku = 0.0;
    int32_t bWidthcolor = 0;
    std::vector<Layer> layers;
    std::vector<Pen> pens;
    std::vector<LineType> lineTypes;
    std::vector<uint16_t> widths;  // hundredths
    std::vector<Record> entities;  // the end record is added unless noEnd
    bool noEnd = false;
    // Counts written in place of the tables' sizes (kSize: the size).
    static constexpr int32_t kSize = INT32_MIN;
    int32_t layerCount = kSize, penCount = kSize, lineTypeCount = kSize, widthCount = kSize;
};

inline std::vector<unsigned char> file(const Drawing& d)
{
    std::vector<unsigned char> out(8192, 0);
    const auto at32 = [&](int at, int32_t v) { std::memcpy(out.data() + at, &v, 4); };
    const auto atDouble = [&](int at, double v) { std::memcpy(out.data() + at, &v, 8); };
    out[32] = uint8_t(d.minor), out[33] = uint8_t(d.minor >> 8);
    out[34] = uint8_t(d.major), out[35] = uint8_t(d.major >> 8);
    at32(84, d.micro);
    atDouble(376, d.plotScale);
    atDouble(440, d.habaHankaku);
    at32(512, d.bWidthcolor);
    const auto count = [](int32_t given, size_t size) { return given != Drawing::kSize ? given : int32_t(size); };
    at32(92, count(d.layerCount, d.layers.size()));
    at32(96, count(d.penCount, d.pens.size()));
    at32(100, count(d.lineTypeCount, d.lineTypes.size()));
    at32(104, count(d.widthCount, d.widths.size()));
    const auto append = [&](const Record& r) { out.insert(out.end(), r.begin(), r.end()); };
    at32(40, int32_t(out.size()));
    for (const Layer& l : d.layers) {
        Record r = plain();
        r[1] = l.kept;
        put16(r, 4, uint16_t(l.pen));
        put16(r, 6, uint16_t(l.lineType));
        put16(r, 8, uint16_t(l.width));
        append(r);
    }
    at32(44, int32_t(out.size()));
    for (const Pen& p : d.pens) {
        Record r = plain();
        put16(r, 2, p.width);
        r[8] = p.red, r[9] = p.green, r[10] = p.blue;
        append(r);
    }
    at32(48, int32_t(out.size()));
    for (const LineType& t : d.lineTypes) {
        Record r = plain();
        put16(r, 2, uint16_t(t.kind));
        for (size_t i = 0; i < t.lengths.size() && i < 14; ++i) put16(r, 4 + 2 * int(i), t.lengths[i]);
        append(r);
    }
    at32(52, int32_t(out.size()));
    for (const uint16_t w : d.widths) {
        Record r = plain();
        put16(r, 2, w);
        append(r);
    }
    at32(36, int32_t(out.size()));
    for (const Record& r : d.entities) append(r);
    if (!d.noEnd) append(head(255, 0));
    return out;
}

}  // namespace mpxtest
