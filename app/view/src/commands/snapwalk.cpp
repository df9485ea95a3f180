// The snap stream walked by element.
//
// Invariants
//  - A record whose count runs past its container ends the walk; nothing
//    outside the stream is read.
#include "snapwalk.h"

#include <cstring>

#include "../internal.h"

namespace kv::view {
namespace {

constexpr int32_t kKeyRecord = 144;
constexpr int32_t kKeyHead = 16;  // the key record's words before its copy

int32_t half(const double* w, int k)
{
    int32_t h[2];
    std::memcpy(h, w, 8);
    return h[k];
}

// Words of the record at p inside [p, end): its count + 1, or 0 when damaged.
int32_t wordsAt(const double* p, const double* end)
{
    if (p >= end) return 0;
    const int32_t count = half(p, 1);
    if (count < 0 || count >= end - p) return 0;
    return count + 1;
}

// Every record in [p, end) until visit says stop; false when it stopped.
bool visitAll(const double* p, const double* end, const std::function<bool(const double*, int32_t)>& visit)
{
    while (p < end) {
        const int32_t n = wordsAt(p, end);
        if (n == 0) return true;
        if (!visit(p, n)) return false;
        p += n;
    }
    return true;
}

}  // namespace

int32_t recordCode(const double* record) { return half(record, 0); }
int32_t recordCount(const double* record) { return half(record, 1); }

void walkSnapStream(int32_t id, const std::function<bool(const double*, int32_t)>& visit)
{
    const double* words = nullptr;
    int32_t length = 0;
    S().snapStream(&words, &length);
    if (!words || length <= 0) return;
    const double* p = words;
    const double* end = words + length;
    bool mine = false;
    while (p < end) {
        const int32_t n = wordsAt(p, end);
        if (n == 0) return;
        if (recordCode(p) == kKeyRecord) {
            mine = false;
            if (n > 3) mine = half(p + 1, 0) == id || (id != 0 && half(p + 3, 0) == id);
            const int32_t copy = n > kKeyHead ? half(p + 3, 1) : 0;
            if (mine && copy >= 0 && kKeyHead + copy < n && !visitAll(p + kKeyHead + copy, p + n, visit)) return;
        } else if (mine && !visit(p, n)) {
            return;
        }
        p += n;
    }
}

}  // namespace kv::view
