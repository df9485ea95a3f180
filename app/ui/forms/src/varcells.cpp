// Command-language variables as table text.
#include "forms/varcells.h"

#include <algorithm>
#include <cstring>

#include "cmdlang/varstore.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"

namespace {

struct Variable {
    int32_t kind = 0;
    int32_t offset = 0;  // 1-based, in the element's units
    int32_t size = 0;    // words (numbers) or bytes (texts) of one element
    int64_t count = 0;
};

bool isText(int32_t kind) { return kind == 4 || kind == 9; }
int32_t scalarKind(int32_t kind) { return kind >= 6 && kind <= 9 ? kind - 5 : kind; }

// The descriptor's words from position d on (1-based), or nullptr when they
// do not lie in the area.
const int32_t* descriptorAt(int32_t d, int32_t words) {
    if (d < 1 || words < 1 || int64_t{d} + words - 1 > kClDescriptorWords) return nullptr;
    return acDescriptorArea() + (d - 1);
}

// The extents product of `dims` extents from word `first` (1-based) of d.
bool extents(int32_t d, int32_t first, int32_t dims, int64_t* product) {
    if (dims < 0 || dims > 16) return false;
    const int32_t* w = descriptorAt(d, first - 1 + dims);
    if (!w) return false;
    int64_t p = 1;
    for (int32_t i = 0; i < dims; ++i) {
        const int32_t e = w[first - 1 + i];
        if (e < 0) return false;
        p *= e;
        if (p > kClTextChars) return false;
    }
    *product = p;
    return true;
}

// Reads descriptor d; false for an unknown kind or values outside their area.
bool describe(int32_t d, Variable* v) {
    const int32_t* w = descriptorAt(d, 2);
    if (!w) return false;
    Variable out;
    out.kind = w[0];
    out.offset = w[1];
    switch (out.kind) {
    case 1: case 2: out.size = 1, out.count = 1; break;
    case 3: out.size = 2, out.count = 1; break;
    case 4: {
        const int32_t* t = descriptorAt(d, 3);
        if (!t) return false;
        out.size = t[2], out.count = 1;
        break;
    }
    case 6: case 7: case 8: {
        const int32_t* t = descriptorAt(d, 3);
        if (!t || !extents(d, 4, t[2], &out.count)) return false;
        out.size = out.kind == 8 ? 2 : 1;
        break;
    }
    case 9: {
        const int32_t* t = descriptorAt(d, 4);
        if (!t || !extents(d, 5, t[3], &out.count)) return false;
        out.size = t[2];
        break;
    }
    default: return false;
    }
    if (out.size < 0 || out.offset < 1) return false;
    // The whole value must lie in its area.
    const int64_t units = out.count * (isText(out.kind) ? out.size : (out.kind == 3 || out.kind == 8 ? 1 : 1));
    const int64_t limit = isText(out.kind) ? kClTextChars
                          : (out.kind == 3 || out.kind == 8) ? kClNumericWords / 2 : kClNumericWords;
    if (int64_t{out.offset} - 1 + units > limit) return false;
    *v = out;
    return true;
}

int32_t variableCount(const int32_t* list) { return list ? std::max(list[4], 0) : 0; }

// The variable v of the list; 0 found, 1 unknown kind, 2 v out of range.
int32_t variableOf(const int32_t* descriptors, const int32_t* list, int32_t v, Variable* out) {
    if (!descriptors || v < 1 || v > variableCount(list)) return 2;
    return describe(descriptors[v - 1], out) ? 0 : 1;
}

void padded(char* text, int32_t from, int32_t width) {
    for (int32_t i = std::max(from, 0); i < width; ++i) text[i] = ' ';
}

}  // namespace

extern "C" {

KV_EXPORT int32_t clInitVarCell(int32_t* list, int32_t variables, int32_t second) {
    if (!list || variables < 1 || second < 1) return kv::fail(1);
    const int32_t words[kClVarCellWords] = {10, second, 0, 0, variables, 1, 1, 1, 1, 0};
    std::copy(words, words + kClVarCellWords, list);
    return 0;
}
KV_EXPORT int32_t bxTableInit(int32_t* list, int32_t variables, int32_t second) {
    return clInitVarCell(list, variables, second);
}

KV_EXPORT int32_t clDescribeVariable(int32_t descriptor, int32_t* kind, int32_t* offset, int32_t* size,
                                     int32_t* count) {
    Variable v;
    const bool ok = describe(descriptor, &v);
    if (kind) *kind = v.kind;
    if (offset) *offset = v.offset;
    if (size) *size = v.size;
    if (count) *count = static_cast<int32_t>(v.count);
    return ok ? 0 : kv::fail(1);
}

KV_EXPORT void clTextLength(int32_t descriptor, int32_t* length) {
    Variable v;
    *length = describe(descriptor, &v) && isText(v.kind) ? v.size : 0;
}

KV_EXPORT int32_t clFormatElement(const int32_t* descriptors, const int32_t* list, int32_t v, char* text,
                                  int32_t width, int32_t* shown, int32_t* k) {
    text[kClCellText - 1] = '\0';
    Variable var;
    const int32_t found = variableOf(descriptors, list, v, &var);
    if (found == 1) return kv::fail(1);
    if (found == 2 || *k < 1 || *k > var.count) return 0;
    width = std::clamp(width, 0, kClCellText - 1);
    const int64_t index = *k - 1;
    int32_t length = 0;
    switch (scalarKind(var.kind)) {
    case 1: m_aaitoa(acNumericArea()[var.offset - 1 + index], 10, text, &length); break;
    case 2: {
        float value = 0;
        std::memcpy(&value, acNumericArea() + (var.offset - 1 + index), sizeof value);
        m_aaftoa(value, 10, 2, text, &length);
        break;
    }
    case 3: {
        double value = 0;
        std::memcpy(&value, acNumericArea() + 2 * (var.offset - 1 + index), sizeof value);
        m_aaftoa(value, 10, 2, text, &length);
        break;
    }
    default: {
        const char* from = acTextArea() + (var.offset - 1) + index * var.size;
        length = std::min(var.size, width);
        std::memcpy(text, from, static_cast<size_t>(length));
        break;
    }
    }
    padded(text, length, width);
    text[kClCellText - 1] = '\0';
    *shown = 1;
    *k = *k + 1 > var.count ? 0 : *k + 1;
    return 0;
}
KV_EXPORT int32_t bxValueText(const int32_t* descriptors, const int32_t* list, int32_t v, char* text, int32_t width,
                              int32_t* shown, int32_t* k) {
    return clFormatElement(descriptors, list, v, text, width, shown, k);
}

KV_EXPORT int32_t clParseElement(const int32_t* descriptors, const int32_t* list, int32_t v, int32_t k,
                                 const char* text) {
    Variable var;
    const int32_t found = variableOf(descriptors, list, v, &var);
    if (found == 1) return kv::fail(1);
    if (found == 2 || k < 1 || k > var.count || !text) return 0;
    const int64_t index = k - 1;
    const int32_t length = static_cast<int32_t>(strnlen(text, 4096));
    const int32_t saved = azerr;
    switch (scalarKind(var.kind)) {
    case 1: {
        int32_t value = 0;
        if (m_aaatoi(text, std::min(length, 19), &value) == 0) acNumericArea()[var.offset - 1 + index] = value;
        break;
    }
    case 2: {
        double value = 0;
        if (m_aaatof(text, length, &value) == 0) {
            const float f = static_cast<float>(value);
            std::memcpy(acNumericArea() + (var.offset - 1 + index), &f, sizeof f);
        }
        break;
    }
    case 3: {
        double value = 0;
        if (m_aaatof(text, length, &value) == 0)
            std::memcpy(acNumericArea() + 2 * (var.offset - 1 + index), &value, sizeof value);
        break;
    }
    default: {
        char* to = acTextArea() + (var.offset - 1) + index * var.size;
        const int32_t copied = std::min(var.size, length);
        std::memcpy(to, text, static_cast<size_t>(copied));
        std::fill(to + copied, to + var.size, ' ');
        break;
    }
    }
    azerr = saved;
    return 0;
}
KV_EXPORT int32_t bxValueFromText(const int32_t* descriptors, const int32_t* list, int32_t v, int32_t k,
                                  const char* text) {
    return clParseElement(descriptors, list, v, k, text);
}

KV_EXPORT int32_t clMoveCursor(const int32_t* descriptors, const int32_t* list, int32_t n, int32_t* variable,
                               int32_t* element, int32_t* moved) {
    *moved = 0;
    if (n == 0) return 0;
    const int32_t last = variableCount(list);
    int32_t v = list ? list[5] : 1, e = list ? list[6] : 1;
    auto countOf = [&](int32_t which, int64_t* count) {
        Variable var;
        if (variableOf(descriptors, list, which, &var) != 0) return false;
        *count = var.count;
        return true;
    };
    int64_t done = 0;
    int64_t requested = 0;
    bool ended = false;
    if (n > 1) {
        requested = int64_t{n} - 1;
        int64_t remaining = requested;
        for (;;) {
            int64_t count = 0;
            if (!countOf(v, &count)) return kv::fail(1);
            const int64_t left = count - e + 1;
            if (left > remaining) {
                e = static_cast<int32_t>(e + remaining);
                done += remaining;
                break;
            }
            done += left;
            remaining -= left;
            if (v >= last) {
                e = static_cast<int32_t>(count);
                done -= 1;
                ended = true;
                break;
            }
            ++v, e = 1;
        }
    } else if (n < 0) {
        requested = -int64_t{n};
        int64_t remaining = requested;
        for (;;) {
            if (e > remaining) {
                e = static_cast<int32_t>(e - remaining);
                done += remaining;
                break;
            }
            done += e;
            remaining -= e;
            if (v <= 1) {
                e = 1;
                done -= 1;
                ended = true;
                break;
            }
            --v;
            int64_t count = 0;
            if (!countOf(v, &count)) return kv::fail(1);
            e = static_cast<int32_t>(count);
        }
    }
    *variable = v;
    *element = e;
    *moved = static_cast<int32_t>(ended ? done - requested : done);
    return 0;
}
KV_EXPORT int32_t bxValueSeek(const int32_t* descriptors, const int32_t* list, int32_t n, int32_t* variable,
                              int32_t* element, int32_t* moved) {
    return clMoveCursor(descriptors, list, n, variable, element, moved);
}

}  // extern "C"
