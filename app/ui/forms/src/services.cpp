// Services of neighbouring subsystems, installed by their owners.
#include "forms/services.h"
#include "state.h"

void bxSetFormsServices(const FormsServices* services) { kv::forms::formsState().services = services ? *services : FormsServices{}; }

const FormsServices& bxFormsServices() { return kv::forms::formsState().services; }

std::vector<std::string> bxMissingFormsServices() {
    std::vector<std::string> out;
    const FormsServices& s = kv::forms::formsState().services;
    if (!s.readFigure) out.emplace_back("readFigure");
    if (!s.checkStream) out.emplace_back("checkStream");
    if (!s.replaceStream) out.emplace_back("replaceStream");
    if (!s.readImage) out.emplace_back("readImage");
    if (!s.dbInit) out.emplace_back("dbInit");
    if (!s.dbTerm) out.emplace_back("dbTerm");
    if (!s.deleteRecordTree) out.emplace_back("deleteRecordTree");
    if (!s.viewCopying) out.emplace_back("viewCopying");
    if (!s.setWindowStyleFull) out.emplace_back("setWindowStyleFull");
    if (!s.pointWait) out.emplace_back("pointWait");
    if (!s.openFileDialog) out.emplace_back("openFileDialog");
    if (!s.inputTextBox) out.emplace_back("inputTextBox");
    if (!s.checkGuidanceItem) out.emplace_back("checkGuidanceItem");
    if (!s.configValue) out.emplace_back("configValue");
    if (!s.setConfigValue) out.emplace_back("setConfigValue");
    if (!s.slotCount) out.emplace_back("slotCount");
    if (!s.slotFile) out.emplace_back("slotFile");
    if (!s.undoJournal) out.emplace_back("undoJournal");
    if (!s.readWinClick) out.emplace_back("readWinClick");
    if (!s.getKeyinFlag) out.emplace_back("getKeyinFlag");
    if (!s.setKeyinFlag) out.emplace_back("setKeyinFlag");
    if (!s.lightTaskGet) out.emplace_back("lightTaskGet");
    if (!s.lightTaskPut) out.emplace_back("lightTaskPut");
    if (!s.readImage24) out.emplace_back("readImage24");
    return out;
}

namespace kv::forms {

FormsState& formsState()
{
    static FormsState state;
    return state;
}

}  // namespace kv::forms
