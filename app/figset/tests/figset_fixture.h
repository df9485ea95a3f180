// The figure settings' tests: every library fresh, a work buffer, and word
// helpers for reading records.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "figset/services.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "kvtest/fresh.h"

namespace figtest {

class FigSet : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
    }
    void TearDown() override
    {
        m_adterm();
        kvtest::Fresh::TearDown();
    }
};

inline int32_t lo(const double& w)
{
    int32_t v;
    std::memcpy(&v, &w, 4);
    return v;
}
inline int32_t hi(const double& w)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4, 4);
    return v;
}
inline float flo(const double& w)
{
    float v;
    std::memcpy(&v, &w, 4);
    return v;
}
inline float fhi(const double& w)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4, 4);
    return v;
}
inline uint8_t byteAt(const double& w, int i) { return reinterpret_cast<const uint8_t*>(&w)[i]; }
inline double ints(int32_t a, int32_t b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}
inline double floats(float a, float b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}
inline std::string bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// Sets a text of the settings.
template <size_t N>
void setText(char (&field)[N], int32_t& length, const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
    length = static_cast<int32_t>(text.size());
}

// A measure that gives a frame from the character sizes: width = characters
// x charWidth, height = charHeight, corners counter-clockwise from the
// bottom left.
inline int32_t measureFromSizes(const double* text, double* corners)
{
    const int32_t code = lo(text[0]);
    const bool flat = code > 10000;
    const int32_t D = flat ? 2 : 3;
    const float h = fhi(text[2]), w = flo(text[3]);
    const int32_t n = hi(text[1]) - 4;
    const int32_t headAt = 1 + 5 + n + (flat ? 6 : 12) + 2;
    const int32_t length = hi(text[headAt]);
    const double width = w * std::max(length, 0), height = h;
    const double c[4][3] = {{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < D; ++k) corners[i * D + k] = c[i][k];
    return 0;
}

// The word stack taken up to its last guard words while alive, so that the
// next take of a routine fails.
class ExhaustedWords {
public:
    ExhaustedWords()
    {
        m_adowbn("exhaust");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* area = nullptr;
        m_adgwbi(free - 2, &area);
    }
    ~ExhaustedWords() { m_adcwbn("exhaust"); }
    ExhaustedWords(const ExhaustedWords&) = delete;
    ExhaustedWords& operator=(const ExhaustedWords&) = delete;
};

}  // namespace figtest
