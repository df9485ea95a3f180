// The edit commands' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_EDIT_ENTRIES in its place.
#include "edit/services.h"

#include "hlwaz/latebound.h"

namespace {

// Fills a table whose entries can be called before anything has been installed: those with a
// result answer 1, and B0ZHPZ does nothing. KV_LATE_TABLE receives it as the default,
// b0SetEditServices installs the real entries, and b0EditServices returns the table by reference
// to its callers.
EditServices defaults()
{
    EditServices d{};
    // The outputs are set as well as the result, so a caller that goes by them reads zero words
    // and the code 999 instead of uninitialized values. Either pointer may be null.
    d.apip = [](double*, int32_t, int32_t* words, int32_t*, int32_t*, int32_t* code) {
        if (words) *words = 0;
        if (code) *code = 999;
        return int32_t{1};
    };
    d.b0ccpy = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0cpst = [](int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{1};
    };
    // The chain hands one lambda from entry to entry, so the entries need matching signatures.
    // Their outputs stay untouched, and a caller must go by the result 1.
    d.b0cut = d.B0LNK = d.b0bcut = [](int32_t*, int32_t*, int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.B0TRM = [](int32_t, int32_t*, int32_t*, int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.B0MMEN = d.B0CNER = d.B0MENKEI = d.B0MENORI = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.b0TPlanEdit = [](int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.b0rvpl = [](int32_t) { return int32_t{1}; };
    d.B0ZHPZ = [](int32_t, int32_t) {};
    d.apParamPanelShow = [](const int32_t*, int32_t, int32_t) { return int32_t{1}; };
    return d;
}

#define KV_EDIT_ENTRIES(X) \
    X(apip, 26)            \
    X(b0ccpy, 31)          \
    X(b0cpst, 31)          \
    X(b0cut, 31)           \
    X(B0LNK, 31)           \
    X(b0bcut, 31)          \
    X(B0TRM, 31)           \
    X(B0MMEN, 31)          \
    X(B0CNER, 31)          \
    X(B0MENKEI, 31)        \
    X(B0MENORI, 31)        \
    X(b0TPlanEdit, 31)     \
    X(b0rvpl, 31)          \
    X(B0ZHPZ, 31)          \
    X(apParamPanelShow, 26)

}  // namespace

KV_LATE_TABLE(EditServices, 25, KV_EDIT_ENTRIES, defaults());

extern "C" {

void b0SetEditServices(const EditServices* services) { kv::lateTable<EditServices>().install(services); }

const EditServices& b0EditServices(void) { return kv::lateTable<EditServices>().get(); }

}  // extern "C"
