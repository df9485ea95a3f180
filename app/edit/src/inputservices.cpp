// The edit inputs' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_EDIT_INPUT_ENTRIES in its place.
#include "edit/inputservices.h"

namespace {

// Supplies the entries the edit inputs call until others are installed: defaults() builds them,
// KV_LATE_TABLE binds them, b0SetEditInputServices installs another table and b0EditInputServices
// reads the current one. The defaults draw and change nothing, and those with a result answer 1.
EditInputServices defaults()
{
    EditInputServices d{};
    d.aohlsd = [](const int32_t*, int32_t) {};
    d.aohlr0 = [](int32_t) {};
    d.aohlrd = [](int32_t) {};
    // The id is optional. Writing 0 keeps a caller that passed one from going on with an unset
    // number.
    d.aoTempShow = [](const double*, int32_t, int32_t* id) {
        if (id) *id = 0;
        return int32_t{1};
    };
    d.aoTempShowPreview = [](const double*, int32_t, int32_t* id) {
        if (id) *id = 0;
        return int32_t{1};
    };
    d.aoTempReplacePreview = [](int32_t, const double*, int32_t) { return int32_t{1}; };
    d.aodelp = [](const int32_t*, int32_t) {};
    d.aormv = [](int32_t, const double*) { return int32_t{1}; };
    d.aodptz = [](int32_t, const double*, const int32_t*, int32_t, int32_t*) { return int32_t{1}; };
    d.aodptzAll = [](const double*, const int32_t*, int32_t, int32_t*) { return int32_t{1}; };
    d.aodptzDel = [](int32_t) {};
    return d;
}

// A member added to the struct needs a row here and an assignment in defaults(), since d{} alone
// would leave its entry null.
#define KV_EDIT_INPUT_ENTRIES(X) \
    X(aohlsd, 22)                \
    X(aohlr0, 21)                \
    X(aohlrd, 21)                \
    X(aoTempShow, 21)            \
    X(aoTempShowPreview, 21)     \
    X(aoTempReplacePreview, 21)  \
    X(aodelp, 21)                \
    X(aormv, 21)                 \
    X(aodptz, 21)                \
    X(aodptzAll, 21)             \
    X(aodptzDel, 21)

}  // namespace

KV_LATE_TABLE(EditInputServices, 25, KV_EDIT_INPUT_ENTRIES, defaults());

extern "C" {

void b0SetEditInputServices(const EditInputServices* services) { kv::lateTable<EditInputServices>().install(services); }

const EditInputServices& b0EditInputServices(void) { return kv::lateTable<EditInputServices>().get(); }

}  // extern "C"
