// Fuzz entry point: the engines of planar regions in 2D form and of curves
// on two arbitrary streams, called directly. The first byte steers the
// operation (0 to 4), the second the engine (even: two regions; odd: a
// curve against a face set, 3 mod 4 against a solid), the third where the
// words split into the two figures (words times the byte over 255). The
// output area has its exact size, so a write past it is caught by the
// sanitizers; every input must end in a status, with the kernel tolerance,
// the expansion options and the operation as they were. The corpus holds
// the engines' cases (squares overlapping, nested, apart, under contexts,
// a slot through a strip; segments, polylines and circles through boxes and
// faces) and some of them damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "booleans/driver.h"
#include "booleans/engines.h"
#include "booleans/start.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"

namespace {

void installServices()
{
#ifdef KV_KIND_TABLES
    a7ReadTypeTables(KV_KIND_TABLES, -1);
#endif
    SolidServices s{};
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    a8SetSolidServices(&s);
    agStartSolidGenerators();
    kv::booleans::start();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 13)) return 0;
    m_adinit();
    static const bool installed = (installServices(), true);
    (void)installed;
    agResetEngine();
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    agSetGenerators(&g);
    a7AttrReset();
    m_a6z7es(0.001);
    std::vector<double> words((size - 3) / 8);
    if (!words.empty()) std::memcpy(words.data(), data + 3, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());
    const int32_t split = n * data[2] / 255;
    std::vector<double> out(size_t(n) * 4 + 16);
    int32_t written = 0;
    int32_t option6 = 0, option8 = 0;
    agGetIntOption(6, &option6);
    agGetIntOption(8, &option8);
    avCurrentOp = data[0] % 5;
    const double* a = words.data();
    const double* b = words.data() + split;
    if (data[1] % 2 == 0) {
        avtdop2D(a, split, b, n - split, out.data(), static_cast<int32_t>(out.size()), &written);
    } else {
        avtdso(a, split, data[1] % 4 == 3 ? 3 : 2, b, n - split, out.data(), static_cast<int32_t>(out.size()),
               &written);
    }
    double e = 0;
    m_a6z7eg(&e);
    int32_t after6 = 0, after8 = 0;
    agGetIntOption(6, &after6);
    agGetIntOption(8, &after8);
    if (e != 0.001 || after6 != option6 || after8 != option8 || avCurrentOp != data[0] % 5) std::abort();
    avCurrentOp = 0;
    a7AttrReset();
    return 0;
}
