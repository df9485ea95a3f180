// The figure commands' preview overlays registered again after a view
// window's display was reset, from the highlight slots that keep them.
#include "db/readsettings.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"

extern "C" void apRestorePreviews(void)
{
    const kv::figgen::Hooks& h = kv::figgen::hooks();
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    for (int32_t k = 0; k < 3; ++k) {
        ApHighlightSlot& s = apHighlightSlots[k];
        if (s.id == 0) continue;
        if (h.overlayErase) h.overlayErase(s.id);
        s.id = 0;
        // The first slot holds a picked element whose attributes show with it.
        if (k == 0) a7SetAttrMode(1);
        int32_t id = 0;
        const bool again =
            s.figure && s.words > 0 && h.overlayAdd && h.overlayAdd(s.figure, s.words, &id) == 0 && id != 0;
        if (k == 0) a7SetAttrMode(mode);
        if (again) s.id = id;
        else s.words = 0, s.figure = nullptr;
    }
}
