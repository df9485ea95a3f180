// Fuzz entry point: the Boolean driver and the solid and surface engines
// behind it on two arbitrary streams. The first byte steers the operation (1
// to 4, and 0 refused), the second where the words split into figure 1 and
// figure 2 (words times the byte over 255). The output area has its exact
// size, so a write past it is caught by the sanitizers; every input must end
// in a status. The corpus holds the engines' cases (boxes overlapping,
// touching, coincident, contained and apart, prisms, prisms meeting within
// the snap, a surface with a solid, a wall with doors) and faces damaged
// under them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "booleans/driver.h"
#include "booleans/start.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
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
    if (size < 2 || size > (1u << 13)) return 0;
    m_adinit();
    static const bool installed = (installServices(), true);
    (void)installed;
    agResetEngine();
    a7AttrReset();
    m_a6z7es(0.001);
    std::vector<double> words((size - 2) / 8);
    if (!words.empty()) std::memcpy(words.data(), data + 2, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());
    const int32_t split = n * data[1] / 255;
    std::vector<double> out(size_t(n) * 4 + 16);
    int32_t written = 0;
    avBooleanOp(data[0] % 5, words.data(), split, words.data() + split, n - split, out.data(),
                static_cast<int32_t>(out.size()), &written);
    a7AttrReset();
    return 0;
}
