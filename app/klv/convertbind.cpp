// Binds the display conversion: the shell's extension hook for part figures,
// and the conversion's routines where other tables reach them.
#include "convertbind.h"

#include <cstring>

#include "db/services.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "shell/hooks.h"
#include "view/dispjournal.h"
#include "view/override.h"
#include "view/services.h"

namespace klvstart {

namespace {

// User hatching through the solid generators as they stand at the call: the
// two-corner form has no continuation.
int32_t userHatching(const double* element, double* out, int32_t capacity, int32_t* words, int32_t* resume)
{
    int32_t code = 0;
    std::memcpy(&code, element, 4);
    if (code % 10000 == 150) return agGenerators().agdhatu2s(element, out, capacity, words);
    return graphicsServices().agdhatu(element, out, capacity, words, resume);
}

}  // namespace

void bindConversion()
{
    ViewServices view = awViewServices();
    // The hook answers as absent itself when no user library provides it.
    view.dispGetZukei = hook_Disp_GetZukei;
    view.aoElemColour = aoElemColour;
    view.agdhatu = userHatching;
    awSetViewServices(&view);

    // The figure store turns the display journal off around its own work.
    FigureServices figures = kv::db::figureServices();
    figures.setNoJournal = aoSetNoJournal;
    kv::db::setFigureServices(&figures);
}

}  // namespace klvstart
