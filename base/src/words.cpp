// Word arrays and byte order.
//
// Block moves rotate the stretch between the block and its target in place,
// so any block length and distance works; words are moved as bytes, so a
// double's bit pattern (a signalling NaN, a sentinel) never changes.
#include "hlwaz/words.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

int32_t exchangeBlock(unsigned char* base, size_t size, int32_t length, int32_t from, int32_t count, int32_t to) {
    if (!base || length < 0 || count < 0 || from < 0 || from > length - count) return 1;
    to = std::clamp(to, 0, length - count);
    if (to == from) return 1;
    auto at = [base, size](int64_t index) { return base + static_cast<size_t>(index) * size; };
    if (to < from)  // the gap [to, from) moves up behind the block
        std::rotate(at(to), at(from), at(int64_t{from} + count));
    else  // the words after the block, up to to + count, move down in front of it
        std::rotate(at(from), at(int64_t{from} + count), at(int64_t{to} + count));
    return 0;
}

}  // namespace

KV_BEGIN_C

void m_aaimov(const int32_t* source, int32_t n, int32_t* destination) {
    if (n >= 0) {
        if (n > 0) std::memmove(destination, source, static_cast<size_t>(n) * sizeof(int32_t));
        return;
    }
    const int32_t word = *source;
    const int64_t words = -int64_t{n};
    std::fill(destination, destination + words, word);
}

int32_t m_aaiexchage(int32_t* words, int32_t length, int32_t from, int32_t count, int32_t to) {
    return exchangeBlock(reinterpret_cast<unsigned char*>(words), sizeof(int32_t), length, from, count, to);
}

int32_t m_aaaexchage(double* words, int32_t length, int32_t from, int32_t count, int32_t to) {
    return exchangeBlock(reinterpret_cast<unsigned char*>(words), sizeof(double), length, from, count, to);
}

void m_aa2btr(int16_t* words, int32_t n) {
    auto* bytes = reinterpret_cast<unsigned char*>(words);
    for (int64_t i = 0; i < n; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

void m_aabll(int32_t* word) {
    auto* bytes = reinterpret_cast<unsigned char*>(word);
    std::reverse(bytes, bytes + 4);
}

KV_END_C
