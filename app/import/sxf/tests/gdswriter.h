// A small GDSII record writer for the tests: libraries built record by
// record, damage included.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace gdstest {

// Each call appends one whole record to bytes and returns the writer, so a chain of calls reads
// like the file. Neither the order nor the contents are checked, which lets tests write broken
// structures as easily as sound ones.
struct Gds {
    std::vector<unsigned char> bytes;

    Gds& raw(int type, int dataType, const std::vector<unsigned char>& data)
    {
        // The length includes the four header bytes and is stored in two, so data may hold at most
        // 65531 bytes. i16(13, {5}) gives 00 06 0D 02 00 05.
        const size_t length = data.size() + 4;
        bytes.push_back(static_cast<unsigned char>(length >> 8));
        bytes.push_back(static_cast<unsigned char>(length));
        bytes.push_back(static_cast<unsigned char>(type));
        bytes.push_back(static_cast<unsigned char>(dataType));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    Gds& none(int type) { return raw(type, 0, {}); }
    Gds& i16(int type, std::initializer_list<int> values)
    {
        std::vector<unsigned char> d;
        for (int v : values) {
            // High byte first. Negative values come out in two's complement: layer -2 is written
            // as FF FE.
            d.push_back(static_cast<unsigned char>(v >> 8));
            d.push_back(static_cast<unsigned char>(v));
        }
        return raw(type, 2, d);
    }
    Gds& i32(int type, const std::vector<int32_t>& values)
    {
        std::vector<unsigned char> d;
        for (int32_t v : values)
            for (int s = 24; s >= 0; s -= 8) d.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> s));
        return raw(type, 3, d);
    }
    // Excess-64 base-16 reals as the format stores them.
    static std::vector<unsigned char> real8(double v)
    {
        std::vector<unsigned char> d(8, 0);
        // Zero has to leave here, since the scaling loop below would never bring it up to 1/16.
        if (v == 0.0) return d;
        unsigned char sign = v < 0 ? 0x80 : 0;
        v = std::fabs(v);
        int exponent = 0;
        // The two loops bring the fraction into the range from 1/16 up to, but not including, 1,
        // counting powers of 16. For 0.001 that is 0.256 with exponent -2, so the first byte is 62
        // and the next 65, the whole part of 0.256 * 256.
        while (v >= 1.0) {
            v /= 16.0;
            ++exponent;
        }
        while (v < 1.0 / 16.0) {
            v *= 16.0;
            --exponent;
        }
        d[0] = static_cast<unsigned char>(sign | (exponent + 64));
        for (int i = 1; i < 8; ++i) {
            v *= 256.0;
            const int b = static_cast<int>(v);
            d[i] = static_cast<unsigned char>(b);
            v -= b;
        }
        return d;
    }
    Gds& r8(int type, std::initializer_list<double> values)
    {
        std::vector<unsigned char> d;
        for (double v : values) {
            auto b = real8(v);
            d.insert(d.end(), b.begin(), b.end());
        }
        return raw(type, 5, d);
    }
    // Padded with a NUL to an even length, as writers do.
    Gds& ascii(int type, const std::string& text)
    {
        std::vector<unsigned char> d(text.begin(), text.end());
        if (d.size() % 2) d.push_back(0);
        return raw(type, 6, d);
    }

    Gds& header()
    {
        return i16(0, {600}).i16(1, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0}).ascii(2, "LIB").r8(3, {0.001, 1e-9});
    }
    Gds& begin(const std::string& name) { return i16(5, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0}).ascii(6, name); }
    Gds& end() { return none(7); }
    Gds& endlib() { return none(4); }
    Gds& box(int layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // The first corner is repeated at the end, as a boundary must be closed.
        return none(8).i16(13, {layer}).i16(14, {0}).i32(16, {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0}).none(17);
    }
    Gds& sref(const std::string& name, int32_t x = 0, int32_t y = 0)
    {
        return none(10).ascii(18, name).i32(16, {x, y}).none(17);
    }
    Gds& aref(const std::string& name, int cols, int rows)
    {
        // The points give the full extent, not the spacing: 2 columns and 3 rows put them at (20,
        // 0) and (0, 30), 10 units per step.
        return aref(name, cols, rows, {0, 0, 10 * cols, 0, 0, 10 * rows});
    }
    Gds& aref(const std::string& name, int cols, int rows, std::vector<int32_t> points)
    {
        return none(11).ascii(18, name).i16(19, {cols, rows}).i32(16, std::move(points)).none(17);
    }
    const unsigned char* data() const { return bytes.data(); }
    int32_t size() const { return static_cast<int32_t>(bytes.size()); }
};

}  // namespace gdstest
