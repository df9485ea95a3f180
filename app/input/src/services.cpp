// The point input's table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry is named in KV_INPUT_ENTRIES in its place (checked at
//    compile time), so the list of entries on their defaults is whole.
#include "input/services.h"

#include "hlwaz/latebound.h"

namespace {

int32_t gEditModes[2] = {0, 0};

InputServices makeDefaults()
{
    InputServices d{};
    d.B0LPNT = [](int32_t*, int32_t*, double*) { return 1; };
    d.b0CurModelGroupId = [](int32_t* id) { return *id = 0, int32_t{1}; };
    d.b0DispState = [](int32_t, int32_t) { return int32_t{-1}; };
    d.b0GetEditPointModes = [](int32_t* first, int32_t* second) {
        *first = gEditModes[0];
        *second = gEditModes[1];
    };
    d.b0SetEditPointModes = [](int32_t first, int32_t second) {
        gEditModes[0] = first;
        gEditModes[1] = second;
    };
    d.b0DropMoving = [](int32_t) { return 0; };
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_INPUT_ENTRIES(X)    \
    X(B0LPNT, 30)              \
    X(b0GetEditPointModes, 30) \
    X(b0SetEditPointModes, 30) \
    X(b0DropMoving, 25)        \
    X(b0CurModelGroupId, 30)   \
    X(b0DispState, 30)
}  // namespace

KV_LATE_TABLE(InputServices, 23, KV_INPUT_ENTRIES, makeDefaults());

void aqSetInputServices(const InputServices* services) { kv::lateTable<InputServices>().install(services); }

const InputServices& aqInputServices() { return kv::lateTable<InputServices>().get(); }

namespace kv::input {
void resetServicesState() { gEditModes[0] = gEditModes[1] = 0; }
}  // namespace kv::input
