// Fuzz entry point: key texts as shortcut command files and settings give
// them (5-byte fields, blank-padded or NUL-ended), turned into key codes and
// back, and every code named. Fields are exact-size heap blocks so that a
// read or write past them is caught by the sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "menus/shortcuts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    for (size_t at = 0; at < size; at += 5) {
        std::vector<char> text(5, ' ');
        std::memcpy(text.data(), data + at, std::min<size_t>(5, size - at));
        std::vector<char> code(2);
        if (bnKeyTextCode(1, text.data(), code.data()) == 0) {
            std::vector<char> back(5);
            bnKeyTextCode(0, code.data(), back.data());
        }
        // The same bytes taken as a stored code.
        std::vector<char> raw(text.begin(), text.begin() + 2);
        std::vector<char> shown(5);
        bnKeyTextCode(0, raw.data(), shown.data());
        for (int32_t room : {0, 4, 16}) {
            std::vector<char> name(static_cast<size_t>(room) + 1);
            int32_t length = 0;
            bnKeyName(raw.data(), name.data(), room, &length);
        }
    }
    return 0;
}
