/*
 * Keeps the shell's table of service functions and the shell's waits for input. Until a table is
 * installed, the defaults built here answer, each entry returning its fixed absent value; callers
 * read the table in force through shellServices. The waits build on one another: b1PointWait takes
 * the next input event and passes on an end of the program, and the menu wait and the pick loop's
 * fallback both go through it.
 */
#include "shell/services.h"

#include "edit/api.h"
#include "input/api.h"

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
#define KV_SHELL_DEFAULT(R, name, params, absent, owner) s.name = [] params -> R { return absent; };
    KV_SHELL_ENTRIES(KV_SHELL_DEFAULT)
#undef KV_SHELL_DEFAULT
#pragma GCC diagnostic pop
    return s;
}

}  // namespace

#define KV_SHELL_ENTRY(R, name, params, absent, owner) KV_LATE_ENTRY_(name, owner)
#define KV_SHELL_OFFSET(R, name, params, absent, owner) KV_LATE_OFFSET_(name, owner)
KV_LATE_TABLE_WITH(ShellServices, 7, KV_SHELL_ENTRIES, KV_SHELL_ENTRY, KV_SHELL_OFFSET, makeDefaults());

const ShellServices& shellServices() { return kv::lateTable<ShellServices>().get(); }

ShellServices defaultShellServices() { return kv::lateTable<ShellServices>().defaults(); }

void setShellServices(const ShellServices* services) { kv::lateTable<ShellServices>().install(services); }

int32_t shellPickLoop(int32_t* window, int32_t* event, int32_t* keys, int32_t room, int32_t* n)
{
    // Without a pick loop in the edit table the wait still works, but it reports zero keys and
    // leaves the key buffer unwritten.
    if (const auto pick = kv::edit::api().b0PickLoop) return pick(window, event, keys, room, n);
    *n = 0;
    return b1PointWait(window, event);
}

int32_t b1PointWait(int32_t* source, int32_t* code)
{
    bool ended = false;
    const int32_t r = kv::input::nextEvent(source, code, &ended);
    // The end is only requested here; the caller still gets the event and result and has to unwind
    // by itself.
    if (ended) b1RequestEnd();
    return r;
}

int32_t b1MenuPointWait(int32_t* source, int32_t* code)
{
    kv::input::api().aqBetweenCommands();
    const int32_t r = b1PointWait(source, code);
    kv::input::api().aqBetweenCommands();
    return r;
}
