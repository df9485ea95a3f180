// Fuzz entry point: the hidden-surface passes over a box buffer of up to
// eight elements whose stored figures are arbitrary words (a drawing file
// is outside data). Byte 0: bit 0 the hidden-surface flag, bit 1 keep-3D,
// bit 2 the row is a wall, bit 3 mode 1 (box children), bit 4 the first
// owner's opening is the last figure, bit 5 a perspective view; byte 1: the number of elements (1-8).
// The words are split evenly among the figures, stored as composites as
// the database holds them; element i's box is [i, 0, -1] to [i + 2, 1, 1].

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/delete.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "drawgen/pass.h"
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
#include "solid/kinds.h"
#include "solid/occlusion.h"
#include "solid/services.h"
#include "view/boxcache.h"
#include "hidden_engine.h"
#include "scratch_drawing.h"

namespace {

bool setUp()
{
    if (!fuzzsupport::bindHiddenEngine()) return false;
    if (!fuzzsupport::openScratchDrawing("kvfuzz-hidden-XXXXXX")) return false;
    b4DbInit();
    a8SetHiddenViewState(1, 1);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10 || size > 40000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    const uint8_t flags = data[0];
    const size_t n = 1 + data[1] % 8;
    const size_t words = (size - 2) / 8, each = words / n;

    std::vector<int32_t> owners(n, 0), figures(n, 0);
    std::vector<int32_t> buf(5 + 11 * n + 8, 0);
    for (size_t i = 0; i < n; ++i) {
        figures[i] = fuzzsupport::storeWords(data + 2 + 8 * each * i, each);
        if (figures[i] == 0 || m_a4ck(&owners[i]) != 0) return 0;
        m_a4l(owners[i], 5, figures[i], 0);
        int32_t* rec = buf.data() + 5 + 11 * i;
        rec[0] = figures[i];
        const float box[6] = {static_cast<float>(i), 0, -1, static_cast<float>(i + 2), 1, 1};
        std::memcpy(rec + 1, box, sizeof box);
        rec[8] = 2;
    }
    if ((flags & 16) != 0 && n > 1) m_a4l(owners[0], 14, figures[n - 1], 0);
    const int32_t group[5] = {1, 6, flags & 1, (flags >> 1) & 1, static_cast<int32_t>(11 * n)};
    std::memcpy(buf.data(), group, sizeof group);
    aoBoxBuf = buf.data();
    aoBoxCtl[0] = static_cast<int32_t>(buf.size());
    aoBoxCtl[1] = 1;
    aoBoxCtl[2] = aoBoxCtl[3] = 5;
    aoBoxCtl[4] = 6;
    aoBoxCtl[5] = static_cast<int32_t>(6 + 11 * n);
    a8SetHiddenViewState((flags & 32) != 0 ? 2 : 1, 10);
    bzRowTable().clear();
    if ((flags & 4) != 0) bzRowTable().mark(1, true);

    bhin0((flags >> 3) & 1);
    bhmh0();

    aoBoxBuf = nullptr;
    for (int32_t& w : aoBoxCtl) w = 0;
    for (int32_t owner : owners)
        if (m_a4vc(owner) == 1 && m_a4gcc(owner) == 2) b4DeleteTree(&owner, 1);
    return 0;
}
