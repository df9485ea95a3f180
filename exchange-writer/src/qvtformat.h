// Line formatting for the QVT renderer: the conversions of its formats
// (%s, %d, %c, %.16G, %.8G) with the results printf gives in the C locale.
// Numbers go through std::to_chars, which is specified to print what printf
// prints and is several times faster; the text form of a drawing is mostly
// numbers.
#pragma once
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>

namespace hlwcn {

// As vsnprintf for the conversions above: writes at most size - 1 bytes and a
// zero, returns the length the whole line needs; -1 for any other conversion.
inline int formatLineV(char* out, int size, const char* format, va_list args)
{
    int n = 0;
    auto put = [&](const char* p, size_t length) {
        if (n < size - 1) std::memcpy(out + n, p, std::min<size_t>(length, static_cast<size_t>(size - 1 - n)));
        n += static_cast<int>(length);
    };
    const char* f = format;
    while (*f) {
        const char* percent = std::strchr(f, '%');
        if (!percent) {
            put(f, std::strlen(f));
            break;
        }
        put(f, static_cast<size_t>(percent - f));
        f = percent + 1;
        char number[64];
        if (*f == 's') {
            const char* s = va_arg(args, const char*);
            put(s, std::strlen(s));
            f += 1;
        } else if (*f == 'd') {
            const auto r = std::to_chars(number, number + sizeof number, va_arg(args, int));
            put(number, static_cast<size_t>(r.ptr - number));
            f += 1;
        } else if (*f == 'c') {
            const char c = static_cast<char>(va_arg(args, int));
            put(&c, 1);
            f += 1;
        } else if (std::strncmp(f, ".16G", 4) == 0 || std::strncmp(f, ".8G", 3) == 0) {
            const int precision = f[1] == '8' ? 8 : 16;
            f += precision == 8 ? 3 : 4;
            const auto r = std::to_chars(number, number + sizeof number, va_arg(args, double),
                                         std::chars_format::general, precision);
            for (char* p = number; p != r.ptr; ++p)  // only e, inf and nan have letters
                if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
            put(number, static_cast<size_t>(r.ptr - number));
        } else {
            return -1;
        }
    }
    if (size > 0) out[std::min(n, size - 1)] = 0;
    return n;
}

inline int formatLine(char* out, int size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = formatLineV(out, size, format, args);
    va_end(args);
    return n;
}

}  // namespace hlwcn
