// Services of neighbouring subsystems, installed by their owners.
#include "forms/services.h"
#include "state.h"

namespace {
// Each entry with the subsystem that fills it.
#define KV_FORMS_ENTRIES(X)                  \
    X(readFigure, "figure store")            \
    X(checkStream, "figure store")           \
    X(replaceStream, "figure store")         \
    X(readImage, "print and output")         \
    X(dbInit, "database access")             \
    X(dbTerm, "database access")             \
    X(deleteRecordTree, "database access")   \
    X(viewCopying, "view commands")          \
    X(setWindowStyleFull, "screen toolkit")  \
    X(pointWait, "point input")              \
    X(openFileDialog, "shell")               \
    X(inputTextBox, "shell")                 \
    X(checkGuidanceItem, "menus")            \
    X(configValue, "shell")                  \
    X(setConfigValue, "shell")               \
    X(slotCount, "shell")                    \
    X(slotFile, "shell")                     \
    X(undoJournal, "shell")                  \
    X(readWinClick, "view window core")      \
    X(getKeyinFlag, "view window core")      \
    X(setKeyinFlag, "view window core")      \
    X(lightTaskGet, "construction schedule") \
    X(lightTaskPut, "construction schedule") \
    X(readImage24, "materials and lights")
KV_LATE_TABLE(FormsServices, KV_FORMS_ENTRIES);

const FormsServices kDefaults{};
}  // namespace

void bxSetFormsServices(const FormsServices* services) { kv::lateInstall(kv::forms::formsState().services, services, kDefaults); }

const FormsServices& bxFormsServices() { return kv::forms::formsState().services; }

std::vector<kv::LateEntry> kv::unboundEntries(const FormsServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}

namespace kv::forms {

FormsState& formsState()
{
    static FormsState state;
    return state;
}

}  // namespace kv::forms
