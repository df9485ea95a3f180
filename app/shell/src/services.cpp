#include "shell/services.h"

#include "shell/driver.h"
#include "shell/screenblocks.h"
#include "shell/screenlayout.h"
#include "shell/dbversion.h"
#include "shell/timemarks.h"
#include "shell/undo.h"
#include "cmdlang/external.h"
#include "shell/inputbox.h"
#include "shell/progress.h"
#include "shell/extmenu.h"
#include "menus/menudb.h"

namespace {

ShellServices makeDefaults()
{
    ShellServices s{};
// The defaults name their parameters so that an absent value can write an
// out-parameter; most leave them unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define KV_SHELL_DEFAULT(R, name, params, absent) s.name = [] params -> R { return absent; };
    KV_SHELL_ENTRIES(KV_SHELL_DEFAULT)
#undef KV_SHELL_DEFAULT
#pragma GCC diagnostic pop
    return s;
}

const ShellServices kDefaults = makeDefaults();
ShellServices gServices = kDefaults;

}  // namespace

const ShellServices& shellServices() { return gServices; }

ShellServices defaultShellServices() { return kDefaults; }

void setShellServices(const ShellServices* services)
{
    if (!services) {
        gServices = kDefaults;
        return;
    }
#define KV_SHELL_COPY(R, name, params, absent) gServices.name = services->name ? services->name : kDefaults.name;
    KV_SHELL_ENTRIES(KV_SHELL_COPY)
#undef KV_SHELL_COPY
}

std::vector<std::string> shellServicesOnDefault()
{
    std::vector<std::string> names;
#define KV_SHELL_NAME(R, name, params, absent) \
    if (gServices.name == kDefaults.name) names.emplace_back(#name);
    KV_SHELL_ENTRIES(KV_SHELL_NAME)
#undef KV_SHELL_NAME
    return names;
}
