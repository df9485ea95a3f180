// Copies of a few words, inline: most copies between cells and callers'
// arrays are one to a dozen words, and a call of the C library's move for
// each, through the PLT, cost more than the words.
#pragma once
#include <cstdint>
#include <cstring>

namespace kv::store {

// Moves n words from `from` to `to` (the two may overlap, as std::copy_n and
// memmove allow); n <= 0 moves nothing. Every word is read before any is
// written, so an overlap in either direction keeps the words as they were.
inline void copyWords(const int32_t* from, int64_t n, int32_t* to) {
    struct W2 {
        unsigned char b[8];
    };
    struct W4 {
        unsigned char b[16];
    };
    if (n <= 0) return;
    if (n == 1) {
        *to = *from;
    } else if (n <= 4) {
        W2 head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - 2, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - 2, &tail, sizeof tail);
    } else if (n <= 8) {
        W4 head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - 4, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - 4, &tail, sizeof tail);
    } else if (n <= 16) {
        W4 a, b, c, d;
        std::memcpy(&a, from, sizeof a);
        std::memcpy(&b, from + 4, sizeof b);
        std::memcpy(&c, from + n - 8, sizeof c);
        std::memcpy(&d, from + n - 4, sizeof d);
        std::memcpy(to, &a, sizeof a);
        std::memcpy(to + 4, &b, sizeof b);
        std::memcpy(to + n - 8, &c, sizeof c);
        std::memcpy(to + n - 4, &d, sizeof d);
    } else {
        std::memmove(to, from, static_cast<size_t>(n) * sizeof(int32_t));
    }
}

}  // namespace kv::store
