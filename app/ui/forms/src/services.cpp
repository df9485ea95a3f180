// Services of neighbouring subsystems, installed by their owners.
#include "forms/services.h"
#include "state.h"

namespace {
// Each entry with the subsystem that fills it.
#define KV_FORMS_ENTRIES(X)   \
    X(viewCopying, 29)        \
    X(setWindowStyleFull, 11) \
    X(pointWait, 23)          \
    X(openFileDialog, 7)      \
    X(checkGuidanceItem, 11)  \
    X(slotCount, 7)           \
    X(slotFile, 7)            \
    X(undoJournal, 7)         \
    X(readWinClick, 20)       \
    X(getKeyinFlag, 20)       \
    X(setKeyinFlag, 20)
}  // namespace

// Every entry starts null: the toolkit answers a missing one itself.
KV_LATE_TABLE(FormsServices, 10, KV_FORMS_ENTRIES, FormsServices{});

void bxSetFormsServices(const FormsServices* services) { kv::lateTable<FormsServices>().install(services); }

const FormsServices& bxFormsServices() { return kv::lateTable<FormsServices>().get(); }

namespace kv::forms {

FormsState& formsState()
{
    static FormsState state;
    return state;
}

}  // namespace kv::forms
