// The point input reads the guide registry through this seam, so that tests
// can stand in guides the view core has not drawn; its defaults are the
// registry's own routines (input/guides.h).
#pragma once
#include <cstdint>

namespace kv::input {

struct InputGuideHooks {
    // Entry (1-based) gives its figure id and kind (0; 1 no such entry); the
    // figure of an entry (0; 2 not read).
    int32_t (*guideEntry)(int32_t entry, int32_t* figureId, int32_t* kind);
    int32_t (*guideFigure)(int32_t entry, double* out, int32_t room, int32_t* words);
};

const InputGuideHooks& guideHooks();
// Null entries keep the real routines; nullptr puts them both back (the
// library's reset does).
void setGuideHooks(const InputGuideHooks* hooks);

}  // namespace kv::input
