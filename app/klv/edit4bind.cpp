// Binds the edit command, the delete command and the keyword sub-commands
// into the shell's table.
#include "edit4bind.h"

#include "edit/create.h"
#include "edit/editcmd.h"
#include "shell/services.h"

namespace klvstart {

void bindEditCommands()
{
    ShellServices s = shellServices();
    KV_BIND(s, B0EDIT, [](int32_t mode, int32_t subMode, int32_t* window, int32_t* event, int32_t*) {
        return B0EDIT(mode, subMode, window, event);
    });
    KV_BIND(s, b0del, b0del);
    KV_BIND(s, B0SUB, B0SUB);
    KV_BIND(s, B0PCRE, B0PCRE);
    setShellServices(&s);
}

}  // namespace klvstart
