// The menus' pending buffer of the window layout loader, lent by the
// shell's settings load so that resizable windows are placed after the
// views are open again.
#pragma once

namespace klvstart {
// Called last by start(), after bindImageFiles.
void bindTidy6();
}  // namespace klvstart
