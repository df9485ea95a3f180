// Sizes computed from counts that a record or stream states. Such counts are
// outside input: a product or sum of them may pass any integer width, so
// they are combined here in 64 bits with every step checked, and a result
// that does not fit the words at hand is refused rather than wrapped.
//
//     // a group of nu x nv patches of 48 words after one head word
//     if (!kv::counts::within(countOf(e), 1, {nu, nv, 48})) return 4;
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace kv::counts {

// extra + the product of the factors, or nothing when a factor is negative
// or a step overflows 64 bits.
constexpr std::optional<int64_t> words(int64_t extra, std::initializer_list<int64_t> factors)
{
    int64_t product = 1;
    for (const int64_t f : factors) {
        if (f < 0 || __builtin_mul_overflow(product, f, &product)) return std::nullopt;
    }
    int64_t total = 0;
    if (extra < 0 || __builtin_add_overflow(product, extra, &total)) return std::nullopt;
    return total;
}

// Whether a record whose counts ask for extra + the product of the factors
// words holds them within size words. A factor of 0 or less asks for no
// items at all and is refused too: a record whose counts give no words is
// damaged, whatever its size.
constexpr bool within(int64_t size, int64_t extra, std::initializer_list<int64_t> factors)
{
    for (const int64_t f : factors)
        if (f < 1) return false;
    const std::optional<int64_t> w = words(extra, factors);
    return w && *w <= size;
}

// pos + head + count <= end without overflow: a record of `head` header
// words and `count` words after them, starting at pos, lies inside
// [0, end). A negative count never fits.
constexpr bool elementInside(int64_t pos, int64_t count, int64_t end, int64_t head = 1)
{
    return pos >= 0 && count >= 0 && head >= 0 && pos <= end && head <= end - pos && count <= end - pos - head;
}

}  // namespace kv::counts
