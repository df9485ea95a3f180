// Method 3: static arithmetic coding with 16-bit registers; the stream
// carries the 256 scaled frequencies ahead of the code.
//
// Invariants
//  - Frequencies are scaled so that each fits a byte and their total stays at
//    most 16,383, which keeps every register product below 2^32.
//  - The coder drops its last partial byte; the expander reads bits past the
//    end of its input as 1, which completes that byte the way the coder's
//    final pending ones would have.
#include <algorithm>
#include <array>

#include "codec/bits.h"
#include "codec/methods.h"

namespace kv::codec {
namespace {

constexpr uint32_t kTop = 0xFFFF;
constexpr uint32_t kHalf = 0x8000;
constexpr uint32_t kQuarter = 0x4000;
constexpr uint32_t kThreeQuarters = 0xC000;
constexpr size_t kHeader = 4 + 256;

using Cumulative = std::array<uint32_t, 257>;

Cumulative cumulate(const std::array<uint32_t, 256>& f)
{
    Cumulative c{};
    for (int v = 0; v < 256; ++v) c[v + 1] = c[v] + f[v];
    return c;
}

}  // namespace

std::optional<size_t> codeArithmetic(std::span<const uint8_t> in, std::span<uint8_t> out)
{
    const size_t n = in.size();
    if (n == 0 || n > size_t{INT32_MAX} || out.size() < kHeader) return std::nullopt;

    std::array<uint32_t, 256> f{};
    for (uint8_t b : in) ++f[b];
    const uint32_t s = static_cast<uint32_t>(n);
    const uint32_t m = *std::max_element(f.begin(), f.end());
    const uint32_t d = std::max((m + 254) / 255, (s + 16127) / 16128);
    if (d > 1)
        for (auto& c : f) c = (c + d - 1) / d;
    const Cumulative cum = cumulate(f);
    const uint32_t total = cum[256];

    storeInt32(out.data(), static_cast<int32_t>(n));
    for (int v = 0; v < 256; ++v) out[4 + v] = static_cast<uint8_t>(f[v]);
    BitWriter w(out.data(), out.size(), kHeader);
    uint32_t low = 0, high = kTop;
    uint32_t pending = 0;
    auto emit = [&](int b) {
        w.bit(b);
        for (; pending > 0; --pending) w.bit(!b);
    };
    for (uint8_t v : in) {
        const uint32_t range = high - low + 1;
        high = low + range * cum[v + 1] / total - 1;
        low = low + range * cum[v] / total;
        for (;;) {
            if (high < kHalf) {
                emit(0);
            } else if (low >= kHalf) {
                emit(1);
            } else if (low >= kQuarter && high < kThreeQuarters) {
                ++pending;
                low -= kQuarter;
                high -= kQuarter;
            } else {
                break;
            }
            low = (2 * low) & kTop;
            high = (2 * high + 1) & kTop;
        }
        if (w.overflow()) return std::nullopt;
    }
    pending += 8;
    emit(low >= kQuarter ? 1 : 0);
    w.dropPartial();
    if (w.overflow()) return std::nullopt;
    return w.size();
}

std::optional<size_t> expandArithmetic(std::span<const uint8_t> in, uint8_t* out)
{
    if (in.size() < kHeader) return std::nullopt;
    const int32_t n = loadInt32(in.data());
    if (n < 0) return std::nullopt;
    if (n == 0) return size_t{0};
    std::array<uint32_t, 256> f{};
    for (int v = 0; v < 256; ++v) f[v] = in[4 + v];
    const Cumulative cum = cumulate(f);
    const uint32_t total = cum[256];
    if (total == 0) return std::nullopt;

    BitReader bits(in.data(), in.size(), kHeader);
    auto next = [&]() -> uint32_t { return bits.bit() == 0 ? 0u : 1u; };   // missing bits read as 1
    uint32_t code = 0;
    for (int i = 0; i < 16; ++i) code = (code << 1) | next();
    uint32_t low = 0, high = kTop;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t range = high - low + 1;
        // Only a damaged stream puts code outside [low, high]; keep t inside [0, total).
        int64_t t = (int64_t(code) - int64_t(low) + 1) * total - 1;
        t = t < 0 ? 0 : t / range;
        if (t >= int64_t(total)) t = total - 1;
        const auto it = std::upper_bound(cum.begin() + 1, cum.end(), uint32_t(t));
        const int v = static_cast<int>(it - cum.begin()) - 1;
        out[i] = static_cast<uint8_t>(v);
        high = low + range * cum[v + 1] / total - 1;
        low = low + range * cum[v] / total;
        for (;;) {
            if (high < kHalf || low >= kHalf) {
                // go on
            } else if (low >= kQuarter && high < kThreeQuarters) {
                code -= kQuarter;
                low -= kQuarter;
                high -= kQuarter;
            } else {
                break;
            }
            low = (2 * low) & kTop;
            high = (2 * high + 1) & kTop;
            code = ((2 * code) | next()) & kTop;
        }
    }
    return size_t(n);
}

}  // namespace kv::codec
