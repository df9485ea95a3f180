// The frame every SXF feature converter shares: words written into the
// caller's stream with room checks, the layer lookup and the attribute
// bracket.
#pragma once
#include <cstdint>
#include <cstring>

namespace kv::sxf::frame {

inline constexpr int32_t kPlane = 10000;  // added to a figure code for its 2D form
inline constexpr int32_t kAttrPush = 137;
inline constexpr int32_t kAttrPull = 138;
inline constexpr int32_t kColour = 74;
inline constexpr int32_t kLineType = 73;
inline constexpr int32_t kLineWidth = 76;
inline constexpr int32_t kMarker = 71;

inline void putPair(double* word, int32_t first, int32_t second)
{
    const int32_t halves[2] = {first, second};
    std::memcpy(word, halves, sizeof halves);
}
inline void putIntFloat(double* word, int32_t first, float second)
{
    std::memcpy(word, &first, 4);
    std::memcpy(reinterpret_cast<char*>(word) + 4, &second, 4);
}
inline void putFloats(double* word, float first, float second)
{
    std::memcpy(word, &first, 4);
    std::memcpy(reinterpret_cast<char*>(word) + 4, &second, 4);
}

// The layer cell of an SXF layer number, 0 when the table lacks it.
int32_t layerCell(int32_t number);

// A converter's stream: start, end and the writing position.
class Out {
public:
    Out(double* start, int32_t capacity) : start_(start), at_(start), capacity_(capacity) {}
    // Room for words more before the end.
    bool fits(int64_t words) const { return words >= 0 && used() + words <= capacity_; }
    int32_t used() const { return static_cast<int32_t>(at_ - start_); }
    double* at() const { return at_; }
    void header(int32_t code, int32_t count) { putPair(at_++, code, count); }
    void value(double v) { *at_++ = v; }
    void pair(int32_t a, int32_t b) { putPair(at_++, a, b); }
    void skip(int32_t words) { at_ += words; }
    double* start() const { return start_; }
    int32_t capacity() const { return capacity_; }

private:
    double* start_;
    double* at_;
    int32_t capacity_;
};

// Opens a figure: layer lookup, bkiAttr two words in, the push. 0 with
// *attrWords, or the converter's code (1 no room, 2 attributes).
int32_t open(Out& out, int32_t layer, int32_t colour, int32_t lineType, int32_t width, int32_t* cell,
             int32_t* attrWords);
// Closes it: the pull when attributes were written. 0, or 1 no room.
int32_t close(Out& out, int32_t attrWords);

}  // namespace kv::sxf::frame
