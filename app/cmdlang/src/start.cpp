// The start of the command language: its action levels behind the host
// table's entries, which its built-in commands reach through that table.
#include "cmdlang/start.h"

#include "cmdlang/host.h"
#include "cmdlang/levels.h"
#include "hlwaz/latebound.h"

namespace kv::cmdlang {

void start()
{
    ClHostServices host{};
    if (const ClHostServices* current = acHostServices()) host = *current;
    KV_BIND(host, runCommandFile, acRunCommandFile);
    KV_BIND(host, leaveLevel, acLeaveLevel);
    KV_BIND(host, swapCommandValue, acSwapCommandValue);
    KV_BIND(host, setLevelOwner, acSetLevelOwner);
    acSetHostServices(&host);
}

}  // namespace kv::cmdlang
