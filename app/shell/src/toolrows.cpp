// The tools' table: the rows other subsystems register for the tools of
// B1TOOL they carry out.
//
// Invariants
//  - A number has at most one row; a row, once registered, keeps its runner
//    for the run (rows are bindings: a library reset leaves them).
#include "shell/toolrows.h"

#include <array>
#include <cstddef>

namespace kv::shell {

namespace {

struct ToolRow {
    int32_t sub = 0;
    ToolRunner run = nullptr;
};

constexpr std::size_t kToolRows = 96;
std::array<ToolRow, kToolRows> gToolRows{};
std::size_t gToolCount = 0;

}  // namespace

int32_t registerTool(int32_t sub, ToolRunner run)
{
    if (!run) return 1;
    for (std::size_t k = 0; k < gToolCount; ++k)
        if (gToolRows[k].sub == sub) return gToolRows[k].run == run ? 0 : 1;
    if (gToolCount == kToolRows) return 1;
    gToolRows[gToolCount++] = {sub, run};
    return 0;
}

ToolRunner registeredTool(int32_t sub)
{
    for (std::size_t k = 0; k < gToolCount; ++k)
        if (gToolRows[k].sub == sub) return gToolRows[k].run;
    return nullptr;
}

int32_t shellRunTool(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void** addresses, const int32_t* kinds)
{
    if (const ToolRunner run = registeredTool(sub)) return run(sub, event, pick, count, addresses, kinds);
    return 0;
}

int32_t toolInteger(int32_t k, int32_t count, void* const* addresses, const int32_t* kinds)
{
    return k >= 1 && k <= count && kinds && addresses && kinds[k - 1] == 1 && addresses[k - 1]
               ? *static_cast<const int32_t*>(addresses[k - 1])
               : 0;
}

}  // namespace kv::shell
