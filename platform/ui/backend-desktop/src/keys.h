// Qt key codes to the virtual-key codes of the core.
#pragma once
#include <Qt>

namespace kvui::desktop {

// 0 for a key the core has no code for.
int virtualKeyOf(int qtKey, bool keypad);

// True when the core's own key translation gives this key's character, so
// the character must not be delivered a second time.
bool coreTranslates(int vk, bool shifted);

}  // namespace kvui::desktop
