// Placements of a part in the model made by importers.
#include "parts/modelplace.h"

#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "parts/content.h"

KV_BEGIN_C

KV_EXPORT int32_t abPlacePartModel(int32_t group, const double* frame, int32_t part, int32_t* figure)
{
    *figure = 0;
    if (part <= 0 || frame == nullptr || m_a4vc(part) != 1) return kv::fail(1);
    int32_t made = 0;
    if (abWritePartInstance(1, part, frame, 0, &made) != 0 || made <= 0) return kv::fail(1);
    // The part's contents (付属子) are what its placements show, so the
    // placement is not linked among them: its filing ties it to the part
    // (部品ＤＢ子). The group owns the placement once its filing puts it in
    // the group's cell; a second owner here would outlive that entry.
    (void)group;
    *figure = made;
    return azerr = 0;
}

KV_END_C
