// The menus' pending buffer of the window layout loader, lent by the
// shell's settings load so that resizable windows are placed after the
// views are open again.
#include "tidybind6.h"

#include <cstdint>

#include "menus/winlayout.h"
#include "shell/services.h"

namespace klvstart {

void bindTidy6()
{
    ShellServices shell = shellServices();
    // The shell counts 8-byte units; the loader takes the same buffer as
    // 32-bit words with its capacity in 8-byte words.
    KV_BIND(shell, bnWinDeferBegin, [](int64_t* buffer, int32_t capacity) {
        bxWinLayoutBuffer(reinterpret_cast<int32_t*>(buffer), buffer ? capacity : 0);
    });
    KV_BIND(shell, bnWinDeferredWords, bxWinLayoutBufferUsed);
    setShellServices(&shell);
}

}  // namespace klvstart
