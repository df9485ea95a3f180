// The shown (native) menu operations behind the recent drawings' entries in
// the file menu. The real routines by default; tests put their own in to see
// what the shown menu would hold, which the headless toolkit does not keep.
#pragma once
#include <cstdint>

namespace kv::shell {

struct ShellRecentHooks {
    // Shows item of menu before the item `before`; 1 when the menu is not shown.
    int32_t (*bndtrwi)(int32_t menu, int32_t item, int32_t before);
    // Takes item off the shown menu.
    void (*bnDeleteWinItem)(int32_t menu, int32_t item);
    // Takes off the item shown before item; 1 when there is none or the menu is not shown.
    int32_t (*bnDeleteWinItemBefore)(int32_t menu, int32_t item);
};

const ShellRecentHooks& recentHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// shell's reset does).
void setRecentHooks(const ShellRecentHooks* hooks);

}  // namespace kv::shell
