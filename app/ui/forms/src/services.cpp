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
    return out;
}
