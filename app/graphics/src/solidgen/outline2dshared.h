// What the 2D outline routines share: the piece routines' form, the first
// lap's length that a closing lap compares against, and the finish of an
// outline element.
#pragma once
#include <algorithm>
#include <cstdint>

#include "solidgen.h"

namespace kv::solidgen::outline2d {

using PieceRoutine = int32_t (*)(int32_t lap, double* traced, const double* piece, double* passOut, int32_t room,
                                 int32_t* passWords, double* lastDir);

// The words of the first lap while a closing lap runs (-1 none): the
// closing lap's points are compared with the first lap's at the same
// offset.
extern thread_local int64_t lapBase;
class LapBase {
public:
    explicit LapBase(int64_t words) : saved_(lapBase) { lapBase = words; }
    ~LapBase() { lapBase = saved_; }
    LapBase(const LapBase&) = delete;
    LapBase& operator=(const LapBase&) = delete;

private:
    int64_t saved_;
};

// Grows a work array that a conversion found too small: by step, or by its
// own size once that is larger, and never past what the work stack holds
// (10 then).
inline int32_t growWork(WorkArray& buf, size_t step)
{
    const size_t more = std::max(step, buf.size());
    if (buf.size() + more > size_t(20480000)) return 10;
    return buf.grow(more);
}

// The header words (head: 2 face and polyline, 1 outline mode) in front of
// length point words: counter-clockwise in face mode.
int32_t finishOutline(double* out, int32_t head, int32_t length, int32_t* written);

}  // namespace kv::solidgen::outline2d
