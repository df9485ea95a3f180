// Debug channel and dumps.
//
// Invariants
//  - The debug file is open only while it is being written through selector
//    1 or 2, or after a switch away from 2 (only a switch from 1 to 0 closes it).
//  - A text reaches the channel byte for byte: it is never used as a format.
//  - Dump lines are built whole, however long the name; nothing is cut.
#include "hlwaz/diag.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "diag_channel.h"
#include "hlwaz/sjis.h"
#include "kvsys/debugout.h"

namespace kv::diag {
namespace {

// The name has no folder, so the file lands in whatever directory is current when it is opened.
constexpr char kDebugFileName[] = "klvdebug.dbg";

// One instance serves the whole process. It starts with selector 0 and no file, so text goes to
// the system debug output until setSelector changes that.
struct Channel {
    int32_t selector = 0;
    std::FILE* file = nullptr;
};

// The static is built on first use, so a dump called from another file's static initialiser
// already finds a valid channel.
Channel& channel() {
    static Channel c;
    return c;
}

// Clearing the pointer makes a second close harmless and tells writeToDebugFile to open the file
// again.
void closeDebugFile() {
    Channel& c = channel();
    if (c.file) std::fclose(c.file);
    c.file = nullptr;
}

// openMode counts only when no file is open. While a handle exists it is reused, so repeated
// writes under selector 1 follow one another, and "w" empties the file only on a fresh open.
void writeToDebugFile(std::string_view text, const char* openMode) {
    Channel& c = channel();
    if (!c.file) c.file = std::fopen(kDebugFileName, openMode);
    if (!c.file) return;  // dropped; the next write tries again
    // A null argument flushes all open output streams of the process, not just this file, so each
    // text has left the stdio buffers before the call returns.
    if (std::fwrite(text.data(), 1, text.size(), c.file) == text.size()) std::fflush(nullptr);
}

}  // namespace

// Formats into a stack buffer first and takes a second pass only when the result does not fit: 511
// bytes fit beside the NUL, 512 need the string. A formatting error gives an empty string.
std::string formatV(const char* fmt, va_list args) {
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy, which has to be
    // ended on both return paths.
    va_copy(again, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        // The extra byte is for the NUL that vsnprintf writes; the second resize drops it again,
        // so size() counts text only.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = formatV(fmt, args);
    va_end(args);
    return out;
}

// Any selector other than 0, 1 or 2, negative ones included, sends the text to stdout.
void channelWrite(std::string_view text) {
    switch (channel().selector) {
        case 0: kvsys::debugOutput(text); break;
        case 1: writeToDebugFile(text, "w"); break;
        case 2: writeToDebugFile(text, "a"); break;
        default:
            std::fwrite(text.data(), 1, text.size(), stdout);
            break;
    }
}

int32_t selector() { return channel().selector; }

// Stores any value unchecked and returns the new selector, not the previous one.
int32_t setSelector(int32_t mode) {
    Channel& c = channel();
    if (mode == 0 && c.selector == 1) closeDebugFile();
    c.selector = mode;
    return mode;
}

}  // namespace kv::diag

namespace {

using kv::diag::channelWrite;
using kv::diag::format;
using kv::diag::text;

void writeLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void writeLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    channelWrite(kv::diag::formatV(fmt, args));
    va_end(args);
}

// The first `length` bytes of text, ending early at a NUL.
std::string leading(const char* text, int32_t length) {
    // strnlen bounds the scan, so fixed-width fields without a NUL can be passed.
    if (!text || length <= 0) return {};
    return std::string(text, ::strnlen(text, static_cast<size_t>(length)));
}

constexpr int32_t kShownTextBytes = 255;

// Limits a caller's length to 0..255: -5 becomes 0 and 300 becomes 255.
int32_t clipShown(int32_t length) { return length < 0 ? 0 : (length > kShownTextBytes ? kShownTextBytes : length); }

// Lead bytes of code page 932.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Double-byte characters that the table shows as two blanks: unassigned
// areas and the vendor extensions.
bool isBlankedPair(unsigned char lead, unsigned char trail) {
    // Both bounds are inclusive.
    auto in = [trail](int lo, int hi) { return trail >= lo && trail <= hi; };
    if (lead >= 0xEB) return true;
    switch (lead) {
        case 0xEA: return trail >= 0xA5;
        case 0x81: return in(0xAD, 0xB7) || in(0xC0, 0xC7) || in(0xCF, 0xD9) || in(0xE9, 0xEF) || in(0xF8, 0xFB);
        case 0x82: return in(0x40, 0x4E) || in(0x59, 0x5F) || in(0x7A, 0x80) || in(0x9B, 0x9E) || trail >= 0xF2;
        case 0x83: return in(0x97, 0x9E) || in(0xB7, 0xBE) || trail >= 0xD7;
        case 0x84: return in(0x61, 0x6F) || in(0x92, 0x9E) || trail >= 0xBF;
        case 0x85: case 0x86: case 0x87: return true;
        case 0x88: return in(0x40, 0x9E);
        case 0x98: return in(0x73, 0x9E);
        default: return false;
    }
}

// The text column of one 8-byte word: one character per byte.
std::string textColumn(const unsigned char* b) {
    // Each branch appends as many bytes as it consumes, so the column is always 8 bytes wide.
    std::string out;
    for (int i = 0; i < 8;) {
        // A lead byte in the last position has its partner outside this word. The i < 7 test keeps
        // b[8] from being read, and the byte then falls through to the single-byte rule, which
        // blanks it.
        if (isLeadByte(b[i]) && i < 7 && isTrailByte(b[i + 1])) {
            if (isBlankedPair(b[i], b[i + 1])) {
                out += "  ";
            } else {
                out += static_cast<char>(b[i]);
                out += static_cast<char>(b[i + 1]);
            }
            i += 2;
            continue;
        }
        // Control bytes become blanks. A NUL kept here would end the %s that prints the column,
        // and a newline would break the row.
        const bool shown = (b[i] >= 0x20 && b[i] <= 0x7F) || (b[i] >= 0xA1 && b[i] <= 0xDF);
        out += shown ? static_cast<char>(b[i]) : ' ';
        ++i;
    }
    return out;
}

template <typename T>
T load(const void* base, size_t byteOffset) {
    // memcpy lets a value be read at any address, whatever its alignment or declared type.
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + byteOffset, sizeof value);
    return value;
}

}  // namespace

KV_BEGIN_C

void m_azext3(const char* name, int32_t code) {
    // Goes straight to the debug output, whatever the selector says.
    kvsys::debugOutput(format("* %s   %d\n", text(name), code));
}

int32_t m_azsoflg(int32_t mode) { return kv::diag::setSelector(mode); }

void m_azqoflg(int32_t* out) {
    if (out) *out = kv::diag::selector();
}

void m_azcout(const char* name, const char* value) { writeLine("%s = %s\n", text(name), text(value)); }

void m_azcout1(const char* name, const char* value, int32_t length) {
    writeLine("%s = %s\n", text(name), leading(value, clipShown(length)).c_str());
}

void m_azcoutn(const char* name, const char* texts, int32_t length, int32_t count) {
    const int32_t shown = clipShown(length);
    // The stride uses the full length, not the clipped one: with length 300, element 2 starts at
    // byte 600 although only 255 bytes of it are shown.
    const size_t stride = length > 0 ? static_cast<size_t>(length) : 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* element = texts ? texts + stride * static_cast<size_t>(i) : nullptr;
        writeLine("%s[%d] = %s\n", text(name), i, leading(element, shown).c_str());
    }
}

void m_aziout1(const char* name, int32_t value) { writeLine("%s = %10d\n", text(name), value); }

void m_aziout(const char* name, const int32_t* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) writeLine("%s[%d] = %10d\n", text(name), i, values[i]);
}

void m_azxout1(const char* name, int32_t value) {
    // The cast shows a negative value as its bit pattern: -1 prints as 0xffffffff.
    writeLine("%s = 0x%x\n", text(name), static_cast<unsigned>(value));
}

void m_azllout1(const char* name, int64_t value) {
    writeLine("%s = %lld\n", text(name), static_cast<long long>(value));
}

void m_azllout(const char* name, const int64_t* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) writeLine("%s[%d] = %lld\n", text(name), i, static_cast<long long>(values[i]));
}

void m_azxxout1(const char* name, uint64_t value) {
    writeLine("%s = 0x%llx\n", text(name), static_cast<unsigned long long>(value));
}

void m_azrout1(const char* name, float value) { writeLine("%s = %10.6f\n", text(name), static_cast<double>(value)); }

void m_azrout(const char* name, const float* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) writeLine("%s[%d] = %10.6f\n", text(name), i, static_cast<double>(values[i]));
}

void m_azdout1(const char* name, double value) { writeLine("%s = %15.6f\n", text(name), value); }

void m_azdout(const char* name, const double* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) writeLine("%s[%d] = %15.6f\n", text(name), i, values[i]);
}

void m_az2out(const char* name, const double* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // count is in points, not doubles: point 3 is read from doubles 6 and 7.
        const double* p = points + 2 * static_cast<size_t>(i);
        writeLine("%s[%d] = %15.6f, %15.6f\n", text(name), i, p[0], p[1]);
    }
}

void m_az3out(const char* name, const double* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Coordinates lie in threes, so point 2 is read from doubles 6, 7 and 8.
        const double* p = points + 3 * static_cast<size_t>(i);
        writeLine("%s[%d] = %15.6f, %15.6f, %15.6f\n", text(name), i, p[0], p[1], p[2]);
    }
}

// Shows each 4-byte word as an integer, adding text when m_aaachk returns 1 or 3 and a double
// where a pair of words starts.
void m_azaout(const char* name, const void* words, int32_t count) {
    const auto* bytes = static_cast<const unsigned char*>(words);
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = 4 * static_cast<size_t>(i);
        const int32_t word = load<int32_t>(words, at);
        const int kind = m_aaachk(reinterpret_cast<const char*>(bytes + at));
        const bool hasText = kind == 1 || kind == 3;
        // A double spans two words, so it is read only at even indexes with a following word. With
        // count 5, words 0 and 2 show one, and word 4 does not, as that would read past the end.
        const bool hasDouble = i % 2 == 0 && i + 1 < count;
        const std::string shown = hasText ? leading(reinterpret_cast<const char*>(bytes + at), 4) : std::string();
        if (hasDouble && hasText)
            writeLine("%s[%2d] = %12d  %15.6e  %s\n", text(name), i, word, load<double>(words, at), shown.c_str());
        else if (hasText)
            writeLine("%s[%2d] = %12d                   %s\n", text(name), i, word, shown.c_str());
        else if (hasDouble)
            writeLine("%s[%2d] = %12d  %15.6e\n", text(name), i, word, load<double>(words, at));
        else
            writeLine("%s[%2d] = %12d\n", text(name), i, word);
    }
}

// count is in 8-byte words. Each row shows the same 8 bytes as two integers, a double, two floats,
// hex and text.
void m_azzout(const char* name, const void* words, int32_t count) {
    channelWrite(" DataType          Long[0]       Long[1]            Double                16進数              Float[0]    Float[1]       Char\n");
    const auto* bytes = static_cast<const unsigned char*>(words);
    int64_t nextHeader = 0;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = 8 * static_cast<size_t>(i);
        const unsigned char* b = bytes + at;
        const int32_t low = load<int32_t>(words, at);
        const int32_t high = load<int32_t>(words, at + 4);
        const bool isHeader = i == nextHeader;
        // A header's second integer is the number of words that follow it. With 3 in word 0, words
        // 1 to 3 are plain and word 4 is the next header. A negative number puts nextHeader at or
        // before i, so no later row is marked. The sum is 64-bit because a large number would
        // overflow 32 bits.
        if (isHeader) nextHeader = int64_t{i} + 1 + high;
        writeLine("%s%s[%3d]   [ % 11d   % 11d ],[ % 15.6f ],[ % 10.6f  % 10.6f ],", isHeader ? "#" : " ",
                  text(name), i, low, high, load<double>(words, at), static_cast<double>(load<float>(words, at)),
                  static_cast<double>(load<float>(words, at + 4)));
        // Each 4-byte half is printed from its last byte to its first, so bytes 01 00 00 00 read
        // as 0000 0001, while the text column keeps memory order.
        writeLine("[ %02x%02x %02x%02x  %02x%02x %02x%02x ],[ %s ]", b[3], b[2], b[1], b[0], b[7], b[6], b[5], b[4],
                  textColumn(b).c_str());
        channelWrite("\n");
    }
}

KV_END_C
