// Fuzz entry point: an environment file from outside whose menus' layout
// records the session end replaces (b1KeepMenuLayout). The first byte
// chooses the layout the menus hand over (none, or one strip record); the
// rest is the file. Whatever the file holds, the rewrite keeps every record
// that is not a layout record and the tail past the last sound record, so
// that the result is never longer than the file and the handed layout.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "hlwad/stacks.h"
#include "shell/config.h"
#include "shell/displayfile.h"
#include "shell/menusettingshooks.h"
#include "shell/services.h"
#include "tempfile.h"

namespace {

bool gHandsStrip = false;
constexpr int32_t kStrip[6] = {20002, 2, 1, 4, 87, 73};

int32_t layout(int64_t* at, int32_t room, int32_t* written)
{
    *written = 0;
    if (!gHandsStrip) return 0;
    if (room < 3) return 1;
    std::memcpy(at, kStrip, sizeof kStrip);
    *written = 3;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
        kv::shell::ShellMenuSettingsHooks menus{};
        menus.bnssav = layout;
        kv::shell::setMenuSettingsHooks(&menus);
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 200000) return 0;
    gHandsStrip = (data[0] & 1) != 0;
    const std::string name = kvfuzz::writeTemp("kvfuzz-kankyou", data + 1, size - 1);
    if (name.empty()) return 0;
    b1ResetConfigTable();
    b1SetConfigValue("KANKYOU", 7, name.data(), static_cast<int32_t>(name.size()));
    b1KeepMenuLayout();
    std::error_code ec;
    const auto after = std::filesystem::file_size(name, ec);
    if (!ec && after > size - 1 + (gHandsStrip ? sizeof kStrip : 0)) __builtin_trap();
    unlink(name.c_str());
    unlink((name + ".tmp").c_str());
    return 0;
}
