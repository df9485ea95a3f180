// Reading 8-byte stream words back for the converter tests, and the font
// table the text tests share.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sfc/records.h"
#include "sxf/tables.h"

namespace sxftest {

struct Halves {
    int32_t a, b;
};
inline Halves halves(double w)
{
    Halves h;
    std::memcpy(&h, &w, sizeof h);
    return h;
}
inline float single(double w, int half)
{
    float f;
    std::memcpy(&f, reinterpret_cast<const char*>(&w) + 4 * half, sizeof f);
    return f;
}
inline int byteOf(double w, int k) { return reinterpret_cast<const unsigned char*>(&w)[k]; }
// n bytes of the words from w on.
inline std::string bytesOf(const double* w, size_t n) { return std::string(reinterpret_cast<const char*>(w), n); }

// "ＭＳ ゴシック" in Shift-JIS: 13 bytes.
inline const std::string kGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

inline void addFont(int32_t number, const std::string& name)
{
    kv::sxf::SxfFontEntry e;
    e.number = number;
    e.name.reset(new char[name.size() + 1]);
    std::memcpy(e.name.get(), name.c_str(), name.size() + 1);
    kv::sxf::bkiTables().fonts.entries.push_back(std::move(e));
}

// A growable array of the reader over v.
inline SxfArray arrayOf(std::vector<double>& v)
{
    SxfArray a{};
    a.data = v.data();
    a.count = static_cast<int64_t>(v.size());
    a.capacity = a.count;
    return a;
}

// A stream buffer with guard words behind its capacity.
struct Guarded {
    static constexpr double kGuard = -12345.678;
    std::vector<double> words;
    int32_t capacity = 0;
    explicit Guarded(int32_t c) : words(static_cast<size_t>(c) + 8, kGuard), capacity(c) {}
    double* data() { return words.data(); }
    bool guardsIntact() const
    {
        for (size_t i = static_cast<size_t>(capacity); i < words.size(); ++i)
            if (words[i] != kGuard) return false;
        return true;
    }
    bool untouched() const
    {
        for (double w : words)
            if (w != kGuard) return false;
        return true;
    }
};

}  // namespace sxftest
