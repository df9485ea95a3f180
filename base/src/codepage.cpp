// Exported code-page conversions: one calling convention over the table
// converters (codepage_engine) and the Shift-JIS/EUC-JP byte arithmetic.
//
// Invariants
//  - *count is written only on success (the bytes written, or the bytes
//    needed for a size query); azerr only on failure.
//  - Nothing is written to the output before the size check has passed, and
//    then never more than the measured size.
//  - A source that overlaps the output is read from a private copy, so an
//    in-place conversion never reads bytes it has already overwritten.
#include "hlwaz/codepage.h"

#include <cstdint>
#include <initializer_list>
#include <new>
#include <vector>

#include "codepage_engine.h"
#include "codepage_tables.h"
#include "hlwaz/status.h"

namespace {

using namespace kv::cp;

constexpr int32_t kCannotMeasure = 1;
constexpr int32_t kConversionFailed = 2;
constexpr int32_t kNoMemoryForCopy = 3;
constexpr int32_t kSecondStepFailed = 3;
constexpr int32_t kOutputTooSmall = 5;
constexpr int32_t kNoMemory = 10;

bool overlaps(const void* a, size_t aBytes, const void* b, int32_t bSize)
{
    if (aBytes == 0 || bSize <= 0) return false;
    const auto aBegin = reinterpret_cast<uintptr_t>(a);
    const auto bBegin = reinterpret_cast<uintptr_t>(b);
    return aBegin < bBegin + static_cast<uintptr_t>(bSize) && bBegin < aBegin + aBytes;
}

bool copyInto(std::vector<uint8_t>& copy, const uint8_t* bytes, size_t n)
{
    try {
        copy.assign(bytes, bytes + n);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Whole-text converter: source bytes in, output bytes out (measured when out
// is null).
using Run = size_t (*)(const uint8_t* in, size_t bytes, uint8_t* out);

// When an overlapping source is copied: before measuring (the routines that
// go through a code page) or only once the output is known to be big enough
// (the UTF-8 routines), each with its own no-memory code.
enum class CopyWhen { BeforeMeasure, AfterSizeCheck };

struct Conversion {
    Run run;
    const CodePageTables* (*tables)();   // null: needs none
    CopyWhen copyWhen;
    size_t sourceUnit;   // bytes of one source code unit: 2 for UTF-16, else 1
    // Output bytes per source byte at most, as a fraction (UTF-16 to EUC-JP:
    // 3 bytes for 2); an output at least that big needs no measuring pass.
    int boundNumerator, boundDenominator;
};

size_t sjisToUtf16(const uint8_t* in, size_t bytes, uint8_t* out)
{
    return 2 * multiByteToUtf16(*shiftJisTables(), in, bytes, out);
}
size_t utf16ToSjis(const uint8_t* in, size_t bytes, uint8_t* out)
{
    return utf16ToMultiByte(*shiftJisTables(), in, bytes / 2, out);
}
size_t eucToUtf16(const uint8_t* in, size_t bytes, uint8_t* out)
{
    return 2 * multiByteToUtf16(*eucJpTables(), in, bytes, out);
}
size_t utf16ToEuc(const uint8_t* in, size_t bytes, uint8_t* out)
{
    return utf16ToMultiByte(*eucJpTables(), in, bytes / 2, out);
}
size_t utf8ToUtf16Bytes(const uint8_t* in, size_t bytes, uint8_t* out) { return 2 * utf8ToUtf16(in, bytes, out); }
size_t utf16ToUtf8Bytes(const uint8_t* in, size_t bytes, uint8_t* out) { return utf16ToUtf8(in, bytes / 2, out); }

constexpr Conversion kSjisToUtf16 = {sjisToUtf16, shiftJisTables, CopyWhen::BeforeMeasure, 1, 2, 1};
constexpr Conversion kUtf16ToSjis = {utf16ToSjis, shiftJisTables, CopyWhen::BeforeMeasure, 2, 1, 1};
constexpr Conversion kEucToUtf16 = {eucToUtf16, eucJpTables, CopyWhen::BeforeMeasure, 1, 2, 1};
constexpr Conversion kUtf16ToEuc = {utf16ToEuc, eucJpTables, CopyWhen::BeforeMeasure, 2, 3, 2};
constexpr Conversion kUtf8ToUtf16 = {utf8ToUtf16Bytes, nullptr, CopyWhen::AfterSizeCheck, 1, 2, 1};
constexpr Conversion kUtf16ToUtf8 = {utf16ToUtf8Bytes, nullptr, CopyWhen::AfterSizeCheck, 2, 3, 2};

size_t outputBound(const Conversion& c, size_t bytes)
{
    return bytes / c.boundDenominator * c.boundNumerator + c.boundNumerator;
}

// Measure, answer a size query or check the room, convert. Returns the
// result code without touching azerr.
int32_t convert(const Conversion& c, const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    if (length < 0) return kCannotMeasure;
    if (c.tables && !c.tables()) return kCannotMeasure;
    const auto* src = static_cast<const uint8_t*>(source);
    const auto bytes = static_cast<size_t>(length);
    // Every character gives at least one output unit, so only a source
    // without a character measures 0.
    if (bytes < c.sourceUnit) return kCannotMeasure;
    std::vector<uint8_t> copy;
    const bool overlapping = overlaps(src, bytes, output, size);
    if (overlapping && c.copyWhen == CopyWhen::BeforeMeasure) {
        if (!copyInto(copy, src, bytes)) return kNoMemoryForCopy;
        src = copy.data();
    }
    if (size > 0 && static_cast<size_t>(size) >= outputBound(c, bytes) && !overlapping) {
        // Room for any text of this length: convert without measuring first.
        *count = static_cast<int32_t>(c.run(src, bytes, static_cast<uint8_t*>(output)));
        return 0;
    }
    const size_t needed = c.run(src, bytes, nullptr);
    if (needed == 0 || needed > INT32_MAX) return kCannotMeasure;
    if (size == 0) {
        *count = static_cast<int32_t>(needed);
        return 0;
    }
    if (size < 0 || static_cast<size_t>(size) < needed) return kOutputTooSmall;
    if (overlapping && c.copyWhen == CopyWhen::AfterSizeCheck) {
        if (!copyInto(copy, src, bytes)) return kNoMemory;
        src = copy.data();
    }
    const size_t written = c.run(src, bytes, static_cast<uint8_t*>(output));
    if (written != needed) return kConversionFailed;
    *count = static_cast<int32_t>(written);
    return 0;
}

// Into UTF-16 with the first conversion, then out with the second.
int32_t convertTwoSteps(const Conversion& first, const Conversion& second, const void* source, int32_t length,
                        void* output, int32_t size, int32_t* count)
{
    if (length < 0) return kCannotMeasure;
    if (first.tables && !first.tables()) return kCannotMeasure;
    const auto* src = static_cast<const uint8_t*>(source);
    const auto bytes = static_cast<size_t>(length);
    if (bytes < first.sourceUnit) return kCannotMeasure;
    // The intermediate text is sized by the bound, which saves measuring it.
    std::vector<uint8_t> middle;
    try {
        middle.resize(outputBound(first, bytes));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    const size_t middleBytes = first.run(src, bytes, middle.data());
    if (middleBytes == 0 || middleBytes > INT32_MAX) return kCannotMeasure;
    if (convert(second, middle.data(), static_cast<int32_t>(middleBytes), output, size, count) != 0)
        return kSecondStepFailed;
    return 0;
}

// Byte arithmetic between Shift-JIS and EUC-JP. step(in, left, emit) reads
// one character from in (left bytes remain, at least 1), emits its bytes and
// returns how many it read.
template <class Step>
int32_t convertBytewise(Step step, const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    const auto* src = static_cast<const uint8_t*>(source);
    const size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
    std::vector<uint8_t> copy;
    if (overlaps(src, bytes, output, size)) {
        if (!copyInto(copy, src, bytes)) return kNoMemoryForCopy;
        src = copy.data();
    }
    auto* out = static_cast<uint8_t*>(output);
    const bool measuring = size == 0;
    const size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    size_t n = 0;
    bool full = false;
    // A character is written whole or not at all.
    auto emit = [&](std::initializer_list<uint8_t> seq) {
        if (full) return;
        if (!measuring && n + seq.size() > room) {
            full = true;
            return;
        }
        for (uint8_t b : seq) {
            if (!measuring) out[n] = b;
            ++n;
        }
    };
    for (size_t i = 0; i < bytes && !full;) i += step(src + i, bytes - i, emit);
    if (full) return kOutputTooSmall;
    if (n > INT32_MAX) return kCannotMeasure;
    *count = static_cast<int32_t>(n);
    return 0;
}

template <class Emit>
size_t sjisCharToEuc(const uint8_t* in, size_t left, Emit& emit)
{
    const uint8_t b = in[0];
    if (b < 0x80) {
        emit({b});
        return 1;
    }
    if (b >= 0xA1 && b <= 0xDF) {
        emit({0x8E, b});
        return 1;
    }
    if (left < 2) return 1;   // a lead byte without its trail
    const uint8_t t = in[1];
    const auto l = static_cast<uint8_t>(2 * b);
    uint8_t first, second;
    if (t > 0x9E) {
        first = static_cast<uint8_t>(l > 62 ? l + 32 : l + 160);
        second = static_cast<uint8_t>(t + 2);
    } else {
        first = static_cast<uint8_t>(l > 62 ? l + 31 : l + 159);
        second = static_cast<uint8_t>(t < 0x7F ? t + 97 : t + 96);
    }
    emit({first, second});
    return 2;
}

template <class Emit>
size_t eucCharToSjis(const uint8_t* in, size_t left, Emit& emit)
{
    const uint8_t b = in[0];
    if (b < 0x80) {
        emit({b});
        return 1;
    }
    if (left < 2) return 1;   // a lead byte without its second byte
    const uint8_t e2 = in[1];
    if (b == 0x8E) {
        emit({e2});
        return 2;
    }
    const int h = b / 2;
    uint8_t first, second;
    if (b % 2 == 1) {
        first = static_cast<uint8_t>(h > 110 ? h + 113 : h + 49);
        second = static_cast<uint8_t>(e2 < 0xE0 ? e2 - 97 : e2 - 96);
    } else {
        first = static_cast<uint8_t>(h > 110 ? h + 112 : h + 48);
        second = static_cast<uint8_t>(e2 - 2);
    }
    emit({first, second});
    return 2;
}

int32_t finish(int32_t code) { return code == 0 ? 0 : kv::fail(code); }

}  // namespace

KV_BEGIN_C

int32_t m_aaConvSJIStoUTF16(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convert(kSjisToUtf16, source, length, output, size, count));
}

int32_t m_aaConvUTF16toSJIS(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convert(kUtf16ToSjis, source, length, output, size, count));
}

int32_t m_aaConvEUCtoUTF16(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convert(kEucToUtf16, source, length, output, size, count));
}

int32_t m_aaConvUTF16toEUC(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convert(kUtf16ToEuc, source, length, output, size, count));
}

int32_t m_aaConvUTF8toUTF16(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convert(kUtf8ToUtf16, source, length, output, size, count));
}

int32_t m_aaConvUTF16toUTF8(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convert(kUtf16ToUtf8, source, length, output, size, count));
}

int32_t m_aaConvSJIStoUTF8(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convertTwoSteps(kSjisToUtf16, kUtf16ToUtf8, source, length, output, size, count));
}

int32_t m_aaConvUTF8toSJIS(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convertTwoSteps(kUtf8ToUtf16, kUtf16ToSjis, source, length, output, size, count));
}

int32_t m_aaConvSJIStoEUC(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convertBytewise([](const uint8_t* in, size_t left, auto& emit) { return sjisCharToEuc(in, left, emit); },
                                  source, length, output, size, count));
}

int32_t m_aaConvEUCtoSJIS(const void* source, int32_t length, void* output, int32_t size, int32_t* count)
{
    return finish(convertBytewise([](const uint8_t* in, size_t left, auto& emit) { return eucCharToSjis(in, left, emit); },
                                  source, length, output, size, count));
}

KV_END_C
