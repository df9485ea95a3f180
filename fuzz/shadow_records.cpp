// Fuzz entry point: the shadow offset's settings walk over the input as
// 8-byte records, then the shadow pass over a box buffer of up to eight
// elements whose stored figures are arbitrary words (a drawing file is
// outside data). Byte 0: bits 0-1 the first group's role, bits 2-3 the
// second's (0 none, 1 casts, 2 receives, 3 both); byte 1: the number of
// elements (1-8), the first half in the first group. The words are split
// evenly among the figures, stored as composites as the database holds
// them; element i's box is [i, 0, -1] to [i + 2, 1, 1]. The first figure is
// also the only light of the light table, which the shadow command reads
// its light's frame from.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/delete.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "drawgen/shadows.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/services.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "materials/api.h"
#include "solid/kinds.h"
#include "solid/occlusion.h"
#include "solid/services.h"
#include "view/boxcache.h"
#include "hidden_engine.h"
#include "scratch_drawing.h"

namespace {

int32_t gLight = 0;

bool setUp()
{
    static MaterialsApi m = kv::materials::api();
    m.lightCount = [] { return int32_t{1}; };
    m.lightEntry = [](int32_t, int32_t* record, int32_t* state, int32_t* gl) {
        *record = gLight;
        *state = 1;
        *gl = 1;
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&m);
    if (!fuzzsupport::bindHiddenEngine()) return false;
    if (!fuzzsupport::openScratchDrawing("kvfuzz-shadow-XXXXXX")) return false;
    b4DbInit();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10 || size > 40000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    const uint8_t flags = data[0];
    const size_t n = 1 + data[1] % 8, first = (n + 1) / 2;
    const size_t words = (size - 2) / 8, each = words / n;

    std::vector<int64_t> records(words);
    if (words > 0) std::memcpy(records.data(), data + 2, words * 8);
    bhShadowOffsetLoad(records.data(), static_cast<int32_t>(words));
    bhShadowOffsetSet(0.5);

    std::vector<int32_t> owners(n, 0), figures(n, 0);
    std::vector<int32_t> buf(10 + 11 * n + 8, 0);
    for (size_t i = 0; i < n; ++i) {
        figures[i] = fuzzsupport::storeWords(data + 2 + 8 * each * i, each);
        if (figures[i] == 0 || m_a4ck(&owners[i]) != 0) return 0;
        m_a4l(owners[i], 5, figures[i], 0);
        int32_t* rec = buf.data() + 10 + 11 * i;
        rec[0] = figures[i];
        const float box[6] = {static_cast<float>(i), 0, -1, static_cast<float>(i + 2), 1, 1};
        std::memcpy(rec + 1, box, sizeof box);
        rec[8] = 2;
    }
    const int32_t groups[10] = {1,
                                11,
                                1,
                                flags & 3,
                                static_cast<int32_t>(11 * first),
                                2,
                                static_cast<int32_t>(11 + 11 * first),
                                1,
                                (flags >> 2) & 3,
                                static_cast<int32_t>(11 * (n - first))};
    std::memcpy(buf.data(), groups, sizeof groups);
    gLight = figures[0];
    double frame[12] = {};
    int32_t subWindow = 0, eventCode = 0;
    bzFirstParallelLight(frame, &subWindow, &eventCode);

    aoBoxBuf = buf.data();
    aoBoxCtl[0] = static_cast<int32_t>(buf.size());
    aoBoxCtl[1] = 1;
    aoBoxCtl[2] = aoBoxCtl[3] = 10;
    aoBoxCtl[4] = 11;
    aoBoxCtl[5] = static_cast<int32_t>(11 + 11 * n);

    bhShadowPass();

    aoBoxBuf = nullptr;
    for (int32_t& w : aoBoxCtl) w = 0;
    for (int32_t owner : owners)
        if (m_a4vc(owner) == 1 && m_a4gcc(owner) == 2) b4DeleteTree(&owner, 1);
    return 0;
}
