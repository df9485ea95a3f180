// Fuzz entry point: the stored substitution-text table as it comes from a
// drawing, and a figure's element stream whose first text element takes the
// values of a fixed list of names. The first byte chooses the reader (and,
// for streams, how many spare words follow); the rest is the words, in a
// buffer of exactly their size. A substitution that succeeds must leave a
// length inside the capacity, and a failed one the stream untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "view/subst.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t which = data[0];
    if (which % 2 == 0) {
        std::vector<int32_t> words((size - 1) / 4);
        if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 4);
        kvview::substParse(words.data(), static_cast<int32_t>(words.size()));
        return 0;
    }
    const int32_t spare = which / 2 % 8;
    std::vector<double> s((size - 1) / 8 + static_cast<size_t>(spare));
    const size_t bytes = (size - 1) / 8 * 8;
    if (bytes > 0) std::memcpy(s.data(), data + 1, bytes);
    const int32_t capacity = static_cast<int32_t>(s.size());
    int32_t length = capacity - spare;
    const std::vector<double> before = s;
    const std::vector<std::string> names{"X", "名前", "AB", "LONGNAME"};
    const int32_t r = kvview::substInStream(
        s.data(), capacity, &length, names, [](const std::string& n, char* out, int32_t room, int32_t* len) {
            static const std::string shortValue = "v", longValue(300, 'w');
            const std::string& v = n == "AB" ? longValue : shortValue;
            if (n == "LONGNAME") return 3;
            *len = static_cast<int32_t>(v.size());
            if (*len > room) return 1;
            std::memcpy(out, v.data(), v.size());
            return 0;
        });
    if (length < 0 || length > capacity) __builtin_trap();
    if (r != 0 && std::memcmp(before.data(), s.data(), s.size() * sizeof(double)) != 0) __builtin_trap();
    return 0;
}
