// Fuzz entry point: a display settings file from outside. Every line is
// read for its key, the file is read and applied, and rewritten by a key
// mask taken from the first byte (copying the lines it does not select).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>

#include "hlwad/stacks.h"
#include "shell/config.h"
#include "shell/displayfile.h"
#include "tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 200000) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        DisplayLineKey key;
        if (b1DisplayLineKey(text.substr(at, end - at), key) &&
            (key.name.size() > 8 || key.arguments < 0 || (key.kind < 0 && key.text.size() != size_t(-key.kind))))
            __builtin_trap();
        at = end + 1;
    }
    const std::string name = kvfuzz::writeTemp("kvfuzz-display", data + 1, size - 1);
    if (name.empty()) return 0;
    b1ResetConfigTable();
    b1SetConfigValue("DISPLAY", 7, name.data(), static_cast<int32_t>(name.size()));
    int32_t mask = 0;
    b1LoadDisplaySettings(&mask);
    b1DisplaySizeFixed();
    const int32_t selection = (data[0] & 0x7F) == 0 ? 0x7DF : data[0] & 0x7F;
    b1SaveDisplaySettings(selection);
    unlink(name.c_str());
    unlink((name + ".tmp").c_str());
    b1ResetDisplaySettings();
    return 0;
}
