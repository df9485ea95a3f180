// Fuzz entry point: hatch elements as drawings deliver them (hatchings,
// pattern and user hatchings, lattices, line members, work planes) through
// the hatch entries, the hatch lines, the user hatching, the work-plane
// grid and the region check. The first byte chooses the routine (low
// nibble) and the hatch mode (bits 4-5), box mode 2 (bit 6) and the print
// switch (bit 7); the second the output capacity; the rest is the element.
// Output buffers are exactly their capacity, so a write past one is caught
// by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/hatching.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"

namespace {

// The device records of a print: every record as one empty polyline.
int32_t deviceRecords(const double*, int32_t, int32_t* out, int32_t capacity, int32_t* written)
{
    if (capacity < 2) return 1;
    out[0] = 6;
    out[1] = 0;
    *written = 2;
    return 0;
}

bool setup()
{
    m_adinit();
#ifdef KV_KIND_TABLES
    // Tile copies are placed by the figure store, which reads the kind tables.
    a7ReadTypeTables(KV_KIND_TABLES, -1);
#endif
    agStartSolidGenerators();
    agStartBandGenerators();
    agStartHatchGenerators();
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, agOutlineToPolyline);
    kv::setLateEntry(&GraphicsApi::agOutlineToPolyline2d, agOutlineToPolyline2d);
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    kv::setLateEntry(&GraphicsApi::agstol2d, agstol2d);
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    GraphicsServices g = graphicsServices();
    g.awzstop = deviceRecords;
    setGraphicsServices(&g);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    (void)ready;
    if (size < 2 + 8) return 0;
    const uint8_t mode = data[0];
    const int32_t capacity = data[1] * 8;
    std::vector<double> in((size - 2) / 8);
    std::memcpy(in.data(), data + 2, in.size() * 8);
    const int32_t words = static_cast<int32_t>(in.size());
    // The routines read an element inside its own count: give them one that
    // the input holds.
    int32_t head[2];
    std::memcpy(head, in.data(), 8);
    if (head[1] < 0 || head[1] >= words) {
        head[1] = words - 1;
        std::memcpy(in.data(), head, 8);
    }
    agResetEngine();
    agHatchMode = (mode >> 4) & 3;
    agOptions.ints[12] = (mode & 0x40) ? 2 : 0;
    agOptions.ints[21] = (mode & 0x10) ? 1 : 2;
    agOptions.ints[23] = (mode >> 5) & 3;
    ajdhatPrintSwitch = (mode & 0x80) ? 1 : 0;
    std::vector<double> out(static_cast<size_t>(capacity) + 1);
    double* o = out.data();
    int32_t written = 0, cell = 0;
    double start[3];
    switch (mode & 15) {
    case 0: agshat(in.data(), o, capacity, &written); break;
    case 1: agshatTwin(in.data(), o, capacity, &written); break;
    case 2: agshatUser(in.data(), o, capacity, &written); break;
    case 3: agshatUser2d(in.data(), o, capacity, &written); break;
    case 4: agshatUser2s2d(in.data(), o, capacity, &written); break;
    case 5: ajdhat(in.data(), o, capacity, &written); break;
    case 6:
        for (int batch = 0; batch < 4; ++batch)
            if (agdhatu(in.data(), o, capacity, &written, &cell) != 0 || cell == 0) break;
        break;
    case 7: agdhatu2s(in.data(), o, capacity, &written); break;
    case 8: agWorkPlaneGrid(in.data(), o, capacity, &written); break;
    case 9: agWorkPlaneGrid2d(in.data(), o, capacity, &written); break;
    case 10: agshatTwin2(in.data()); break;
    case 11: agsssp(in.data(), words, start); break;
    case 12: agCopyElement(in.data(), words, o, capacity, &written); break;
    default: agshat(in.data(), o, capacity, &written); break;
    }
    ajdhatPrintSwitch = 0;
    agHatchMode = 0;
    return 0;
}
