// Binds the view core and the shell into each other's tables: what one
// provides the other calls, and neither links the other.
#include "viewshell.h"

#include "hlwaz/latebound.h"
#include "input/services.h"
#include "shell/services.h"
#include "view/inputpanels.h"
#include "view/planeinput.h"

namespace klvstart {

void bindViewShell()
{
    ShellServices shell = shellServices();
    // The key-in table and the temporary lines of the work-plane input.
    KV_BIND(shell, bwOpenCoordPanel, [] { bwKeyinTableOpen(); });
    KV_BIND(shell, bwGetTempLinePoints, bwGetTempLinePoints);
    KV_BIND(shell, bwGetInputOption, [](int32_t option) {
        int32_t value = 0;
        bwGetInputOption(option, &value);
        return value;
    });
    setShellServices(&shell);

    InputServices input = aqInputServices();
    KV_BIND(input, bwGetInputOption, shellServices().bwGetInputOption);
    // The guide-track switch stays unbound: figure input turns it on for its
    // points, and the guide panel it opens then takes the view clicks.
    aqSetInputServices(&input);
}

}  // namespace klvstart
