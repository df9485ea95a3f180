// Binds the third share of model display into the shell's, the view core's,
// the edit inputs' and the layer commands' tables.
#include "disp67bind.h"

#include <cstdint>

#include "shell/services.h"
#include "view/dispundo.h"

namespace klvstart {

void bindModelDisplay67()
{
    ShellServices shell = shellServices();
    shell.aoundo = [](int32_t direction, int32_t* words, int32_t n) { aoundo(direction, words, n); };
    setShellServices(&shell);
}

}  // namespace klvstart
