// Stored image elements (code 135) for the picture tests, plain or packed by
// the output subsystem's own packer, with that subsystem's unpacker and
// palette converter bound while a test runs.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "output/api.h"
#include "output/dibblocks.h"

namespace partstest {

inline double halves(int32_t low, int32_t high)
{
    const int32_t h[2] = {low, high};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// Rows from the top, each padded to 8 bytes as stored.
inline int32_t imageRowBytes(int32_t width, int32_t bits) { return (width * bits + 63) / 64 * 8; }

// An image element of the stored rows; packed: their run-length packed bytes.
inline std::vector<double> imageElement(int32_t width, int32_t height, int32_t bits, const std::vector<uint8_t>& rows,
                                        bool packed)
{
    std::vector<uint8_t> data = rows;
    if (packed) {
        data.assign(rows.size() * 2 + 8, 0);
        int32_t n = 0;
        kv::output::packPixelBytes(rows.data(), int32_t(rows.size()), data.data(), int32_t(data.size()), &n);
        data.resize(size_t(n));
    }
    const size_t words = (data.size() + 7) / 8;
    std::vector<double> e(4 + words, 0.0);
    e[0] = halves(135, int32_t(e.size()) - 1);
    e[1] = halves(width, height);
    e[2] = halves(bits, packed ? 1 : 0);
    e[3] = halves(packed ? int32_t(data.size()) : 0, 0);
    if (!data.empty()) std::memcpy(e.data() + 4, data.data(), data.size());
    return e;
}

// The output subsystem's unpacker and palette converter in its table while
// the object lives.
class RealPixelRoutines {
public:
    RealPixelRoutines() : saved_(kv::output::api())
    {
        OutputApi o = saved_;
        o.expandPixels = kv::output::unpackPixelBytes;
        o.biExpandPalette = kv::output::expandPaletteRow;
        kv::lateTable<OutputApi>().install(&o);
    }
    ~RealPixelRoutines() { kv::lateTable<OutputApi>().install(&saved_); }
    RealPixelRoutines(const RealPixelRoutines&) = delete;
    RealPixelRoutines& operator=(const RealPixelRoutines&) = delete;

private:
    OutputApi saved_;
};

}  // namespace partstest
