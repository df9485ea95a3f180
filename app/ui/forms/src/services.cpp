// Services of neighbouring subsystems, installed by their owners.
#include "forms/services.h"

namespace {
FormsServices gServices{};
}

void bxSetFormsServices(const FormsServices* services) { gServices = services ? *services : FormsServices{}; }

const FormsServices& bxFormsServices() { return gServices; }

std::vector<std::string> bxMissingFormsServices() {
    std::vector<std::string> out;
    const FormsServices& s = gServices;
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
    if (!s.scrollEvent) out.emplace_back("scrollEvent");
    if (!s.layoutScrollBars) out.emplace_back("layoutScrollBars");
    if (!s.checkGuidanceItem) out.emplace_back("checkGuidanceItem");
    return out;
}
