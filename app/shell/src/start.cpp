// The start of the shell: its own table's entries that the menus answer.
#include "shell/start.h"

#include <cstdint>

#include "hlwaz/latebound.h"
#include "menus/native.h"
#include "menus/winlayout.h"
#include "shell/services.h"

namespace kv::shell {

void start()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, bnFreeToolbars, bnFreeToolbars);
    // The shell counts 8-byte units; the loader takes the same buffer as
    // 32-bit words with its capacity in 8-byte words.
    KV_BIND(shell, bnWinDeferBegin, [](int64_t* buffer, int32_t capacity) {
        bxWinLayoutBuffer(reinterpret_cast<int32_t*>(buffer), buffer ? capacity : 0);
    });
    KV_BIND(shell, bnWinDeferredWords, bxWinLayoutBufferUsed);
    setShellServices(&shell);
}

}  // namespace kv::shell
