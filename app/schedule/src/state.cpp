// The schedule module's one state and its reset.
#include "state.h"

#include <memory>

#include "hlwaz/libreset.h"

namespace kv::schedule {

namespace {
// Built at the first call, so use during static initialisation finds it ready.
std::unique_ptr<ModuleState>& holder()
{
    static std::unique_ptr<ModuleState> s = std::make_unique<ModuleState>();
    return s;
}
}  // namespace

ModuleState& state() { return *holder(); }

// The old object is destroyed: references taken earlier from state(), ckSelection() or
// ckPendingFigures() must not be used afterwards.
void resetState() { holder() = std::make_unique<ModuleState>(); }

}  // namespace kv::schedule

ckSelectionState& ckSelection() { return kv::schedule::state().selection; }
ckPendingFiguresState& ckPendingFigures() { return kv::schedule::state().pending; }

KV_LIBRARY_RESET(kvschedule, 11, kv::schedule::resetState)
