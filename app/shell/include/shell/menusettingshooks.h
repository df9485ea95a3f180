// The menus' writers and loaders of the settings records: the window
// layout, the menu layout, the shortcut keys and the buffer that defers
// view windows' placement during a load. The real routines by default;
// tests put their own in to see which records a save or load hands over.
// Capacities count 8-byte units; loaders are given the record's units.
#pragma once
#include <cstdint>

namespace kv::shell {

struct ShellMenuSettingsHooks {
    // Writers: 0 with written units, 1 when room is short.
    int32_t (*bxWinLayoutSave)(int64_t* at, int32_t room, int32_t* written);
    int32_t (*bnssav)(int64_t* at, int32_t room, int32_t* written);
    int32_t (*bnMenuItemsSave)(int64_t* at, int32_t room, int32_t* written);
    void (*bxWinLayoutLoad)(const int64_t* record, int32_t units);
    void (*bnMenuLayoutLoad)(int32_t selection, const int64_t* record, int32_t units);
    void (*bnMenuItemsLoad)(const int64_t* record, int32_t units);
    // Lends the layout loader a buffer for deferred placements (nullptr takes it back).
    void (*bnWinDeferBegin)(int64_t* buffer, int32_t capacity);
    // The 32-bit words deferred into the lent buffer.
    int32_t (*bnWinDeferredWords)();
};

const ShellMenuSettingsHooks& menuSettingsHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// shell's reset does).
void setMenuSettingsHooks(const ShellMenuSettingsHooks* hooks);

}  // namespace kv::shell
