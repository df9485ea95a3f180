// Takes from the two stacks, giving back a tail, and measuring what is free.
#include "hlwad/takes.h"

#include "hlwaz/status.h"
#include "stack.h"

namespace kv::workbuf {
namespace {

// n 4-byte words from the top.
template <typename T>
int32_t takeWords(const char* label, int32_t n, T** out) {
    static_assert(sizeof(T) == 4);
    const int32_t start = words.top();
    if (!words.advance(label, n, int64_t{start} + n, true)) return kv::fail(1);
    *out = reinterpret_cast<T*>(words.base() + start);
    return 0;
}

// n 8-byte items from the first even word at or above the top; the stack
// starts on a page, so an even word is 8-byte aligned.
template <typename T>
int32_t takePairs(const char* label, int32_t n, T** out) {
    static_assert(sizeof(T) == 8);
    const int32_t start = (words.top() + 1) / 2 * 2;
    if (!words.advance(label, n, int64_t{start} + 2 * int64_t{n}, true)) return kv::fail(1);
    *out = reinterpret_cast<T*>(words.base() + start);
    return 0;
}

template <typename Unit>
int32_t takeRelative(Stack<Unit>& stack, const char* label, bool withSize, const void* origin, int32_t unit,
                     int32_t n, void** out) {
    if (unit < 1) return kv::fail(2);
    void* area = nullptr;
    const int64_t newTop = stack.placeRelative(origin, unit, n, &area);
    if (!stack.advance(label, n, newTop, withSize)) return kv::fail(1);
    *out = area;
    return 0;
}

}  // namespace
}  // namespace kv::workbuf

using kv::workbuf::bytes;
using kv::workbuf::words;

KV_BEGIN_C

int32_t m_adgwbf(int32_t n, float** out) { return kv::workbuf::takeWords("adgwbf", n, out); }
int32_t m_adgwbi(int32_t n, int32_t** out) { return kv::workbuf::takeWords("adgwbi", n, out); }
int32_t m_adgwbl(int32_t n, int32_t** out) { return kv::workbuf::takeWords("adgwbl", n, out); }
int32_t m_adgwbd(int32_t n, double** out) { return kv::workbuf::takePairs("adgwbd", n, out); }
int32_t m_adgwba(int32_t n, void*** out) { return kv::workbuf::takePairs("adgwba", n, out); }

int32_t m_adgwbx(const void* base, int32_t unit, int32_t n, void** out) {
    return kv::workbuf::takeRelative(words, "adgwbx", true, base, unit, n, out);
}

int32_t m_adgwbc(int32_t n, char** out) {
    const int32_t start = bytes.top();
    if (!bytes.advance("adgwbc", n, int64_t{start} + n, true)) return kv::fail(1);
    *out = bytes.base() + start;
    return 0;
}

int32_t m_adgwbcx(const void* base, int32_t unit, int32_t n, void** out) {
    return kv::workbuf::takeRelative(bytes, "adgwbcx", false, base, unit, n, out);
}

int32_t m_adfwb(int32_t n) {
    if (words.count() == 0 || n < 0) return kv::fail(1);
    const int32_t start = words.levelStart(words.count() - 1);
    if (words.top() - n > start) {
        words.lowerTop(words.top() - n);
        return 0;
    }
    words.lowerTop(start + 1);  // emptied, keeping its guard
    return kv::fail(1);
}

int32_t m_adlwb(int32_t unit, int32_t* n) {
    if (unit < 1) {
        // The result is a count, so the failure shows only in azerr.
        kv::fail(2);
        *n = 0;
        return 0;
    }
    const int64_t top = words.top();
    const int64_t fits = words.reservedUnits() / unit - (top + unit - 1) / unit;
    // Near the limit the top can lie past the last whole item, which would
    // make the count negative.
    *n = static_cast<int32_t>(std::max<int64_t>(fits, 0));
    return *n;
}

KV_END_C
