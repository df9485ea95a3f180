// Square and H-steel beams: the skeleton of the beam, its section picture
// and keys, and the placement left to the beam input.
#include <algorithm>
#include <vector>

#include "db/stream.h"
#include "figgen/beams.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/placement.h"
#include "figset/settings.h"
#include "hlwaz/status.h"

namespace {

using kv::db::makeHeader;

// The table window follows the command's keys (closed when none are left).
void showTable()
{
    int32_t list[kApParamListMax];
    // The count is capped at the size of the array, so the panel is not told of more keys than the
    // list holds.
    const int32_t n = std::min(apParamList(list, kApParamListMax), int32_t(kApParamListMax));
    kv::figgen::hooks().paramPanel(list, n);
}

struct BeamKind {
    int32_t section, sectionCount, picture;
    std::vector<int32_t> keys;
};

// Lays down a zeroed record with only its three headers set, then lets the placement fill in the
// sizes, axes and path. Unless FigDimMode is 3 it returns event -1 and no words.
int32_t beam(const BeamKind& k, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
             double* list, int32_t listCapacity, int32_t* count)
{
    *words = 0;
    ParamPanelPicture = k.picture;
    const bool added = apParamAdd(k.keys.data(), int32_t(k.keys.size())) == 0;
    struct Leave {
        const BeamKind& k;
        bool added;
        // Runs on every return. Keys are removed only if this call added them, and the table is
        // redrawn after the removal so that it shows what is left.
        ~Leave()
        {
            ParamPanelPicture = 0;
            if (added) apParamRemove(k.keys.data(), int32_t(k.keys.size()));
            if (added) showTable();
        }
    } leave{k, added};
    if (added) showTable();
    if (FigDimMode != 3) {
        *event = -1;
        return 0;
    }
    // The 9 are the three headers plus six path coordinates, so the square beam takes 25 words and
    // the H beam 27.
    const int32_t total = k.sectionCount + 9;
    if (capacity < total) return m_azerr(1);
    int32_t none = 0;
    // The placement reads and writes the count without testing the pointer, so a null one is
    // replaced by a local zero.
    if (!count) count = &none;
    for (int32_t i = 0; i < total; ++i) buffer[i] = 0;
    buffer[0] = makeHeader(37, total - 1);
    buffer[1] = makeHeader(k.section, k.sectionCount);
    buffer[2 + k.sectionCount] = makeHeader(6, 6);
    *words = total;
    apBeamInput(source, event, buffer, words, list, listCapacity, count);
    return 0;
}

const BeamKind kSquare{118, 16, 117, {19, 27, 48, 50, -2}};
const BeamKind kH{121, 18, 122, {19, 27, 29, 31, 48, 50, -2}};

}  // namespace

int32_t apbmsq(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words, double* list,
               int32_t listCapacity, int32_t* count)
{
    return beam(kSquare, source, event, buffer, capacity, words, list, listCapacity, count);
}

int32_t apbmh(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words, double* list,
              int32_t listCapacity, int32_t* count)
{
    return beam(kH, source, event, buffer, capacity, words, list, listCapacity, count);
}
