// Word access shared by the display conversion's sources: an element header
// is one 8-byte word holding the int32 code and the int32 count of the words
// that follow.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kvview {

// A 2D code (10000 and more) in its 3D form.
inline int32_t fold(int32_t code) { return code >= 10000 ? code - 10000 : code; }
inline std::array<int32_t, 2> ints(const double* word)
{
    std::array<int32_t, 2> v{};
    std::memcpy(v.data(), word, 8);
    return v;
}
inline int32_t code32(const double* word) { return ints(word)[0]; }
inline int32_t count32(const double* word) { return ints(word)[1]; }
inline void setInts(double* word, int32_t a, int32_t b)
{
    const int32_t v[2] = {a, b};
    std::memcpy(word, v, 8);
}
inline void setHeader(double* word, int32_t code, int32_t count) { setInts(word, code, count); }
inline void setFirst(double* word, int32_t a) { std::memcpy(word, &a, 4); }
inline void setSecond(double* word, int32_t b) { std::memcpy(reinterpret_cast<char*>(word) + 4, &b, 4); }
// A value text (148) whose text the figure commands filed inside it, after
// its point; older streams carry the text as the next element.
inline bool valueTextNestsItsText(const double* word)
{
    return count32(word) > 1 + (code32(word) >= 10000 ? 2 : 3);
}
// aogpz1 into area, which is made size words, all zero, only when something
// in the source needs converting; -1 (nothing does) leaves area as it was.
int32_t convertInto(int32_t window, int32_t mode, int32_t context, const double* source, int32_t nWords,
                    std::vector<double>& area, size_t size, int32_t* written, int32_t* hatchResume);

inline std::array<float, 2> floats(const double* word)
{
    std::array<float, 2> v{};
    std::memcpy(v.data(), word, 8);
    return v;
}
inline void setFloats(double* word, float a, float b)
{
    const float v[2] = {a, b};
    std::memcpy(word, v, 8);
}

}  // namespace kvview
