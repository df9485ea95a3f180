// The view commands' table: the rows other subsystems register for the
// commands they carry out, in front of the view core's own dispatcher.
//
// Invariants
//  - A number has at most one row; a row, once registered, keeps its runner
//    for the run (rows are bindings: a library reset leaves them).
#include <array>

#include "../internal.h"
#include "view/viewcmd.h"
#include "view/windowophooks.h"

namespace kv::view {

namespace {

struct CommandRow {
    int32_t number = 0;
    CommandRunner run = nullptr;
};

constexpr size_t kCommandRows = 64;
std::array<CommandRow, kCommandRows> gCommandRows{};
size_t gCommandCount = 0;

}  // namespace

int32_t registerCommand(int32_t number, CommandRunner run)
{
    if (!run) return 1;
    for (size_t k = 0; k < gCommandCount; ++k)
        if (gCommandRows[k].number == number) return gCommandRows[k].run == run ? 0 : 1;
    if (gCommandCount == kCommandRows) return 1;
    gCommandRows[gCommandCount++] = {number, run};
    return 0;
}

CommandRunner registeredCommand(int32_t number)
{
    for (size_t k = 0; k < gCommandCount; ++k)
        if (gCommandRows[k].number == number) return gCommandRows[k].run;
    return nullptr;
}

int32_t runCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point, void* const* arguments,
                   const int32_t* kinds, int32_t count)
{
    if (const CommandRunner run = registeredCommand(number))
        return run(number, n, source, event, point, arguments, kinds, count);
    return windowOpHooks().viewCommand(number, n, source, event, point, arguments, kinds, count);
}

}  // namespace kv::view
