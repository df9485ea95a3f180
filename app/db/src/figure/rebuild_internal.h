// Where a converter that rebuilds a stream writes: straight into the
// destination, or, when the destination overlaps the source, into work
// memory that is copied over once the whole result is known, so that a
// failure can still hand back the untouched source.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace kv::db {

class RebuildTarget {
public:
    RebuildTarget(const char* routine, const double* source, int64_t sourceWords, double* destination,
                  int64_t capacity)
        : destination_(destination), words_(destination)
    {
        const bool overlap = destination < source + sourceWords && source < destination + capacity;
        if (!overlap || capacity <= 0) return;
        level_.emplace(routine);
        const int32_t saved = azerr;
        if (capacity > INT32_MAX / 2 || m_adgwbd(static_cast<int32_t>(capacity), &words_) != 0) {
            azerr = saved;
            words_ = nullptr;
        }
    }
    // False when work memory for an overlapping destination could not be had.
    bool ready() const { return words_ != nullptr; }
    double* words() { return words_; }
    // The result of n words becomes the destination.
    void finish(int64_t n)
    {
        if (words_ != destination_ && n > 0) std::memmove(destination_, words_, static_cast<size_t>(n) * 8);
    }

private:
    double* destination_;
    double* words_;
    std::optional<kv::WorkLevel> level_;
};

// The failure copy-out of the converters: as much of the source as fits.
inline int32_t failCopy(int32_t status, const double* source, int32_t sourceWords, double* destination,
                        int32_t capacity, int32_t* outWords)
{
    const int32_t n = std::max(0, std::min(sourceWords, capacity));
    if (n > 0 && destination != source) std::memmove(destination, source, static_cast<size_t>(n) * 8);
    *outWords = n;
    return kv::fail(status);
}

}  // namespace kv::db
