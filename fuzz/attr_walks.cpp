// Fuzz entry point: element streams as stored figures deliver them, as
// arbitrary words, through the attribute walks: the attribute class, the
// stream filters by mode and by mask, the stripping walk, the colour walk, the
// split into single elements and the stream conversions of the upgrade steps. Outputs are
// exact-size so that any write past them is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/attrfilter.h"
#include "db/colours.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/split.h"
#include "db/upgrade.h"
#include "hlwad/stacks.h"

namespace {

bool setUp()
{
    m_adinit();
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 800000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    std::vector<double> s(size / 8);
    std::memcpy(s.data(), data, s.size() * 8);
    const int32_t n = static_cast<int32_t>(s.size());

    int32_t cls = 0, m = 0;
    a7StreamAttrClass(s.data(), n, &cls);

    std::vector<double> out(s.size());
    const int32_t kinds[] = {74, 0, 77, 0, 73, 0};
    if (a7StripAttrKinds(s.data(), n, out.data(), n, &m, kinds, 6) == 0 && (m < 0 || m > n)) std::abort();
    for (int32_t mode = 1; mode <= 3; ++mode)
        if (a7AttrFilter(mode, s.data(), n, out.data(), n, &m) == 0 && (m < 0 || m > n)) std::abort();
    a7SetAttrMask(1 << 3);
    std::vector<double> inPlace = s;
    a7zdsmod2z(inPlace.data(), n, inPlace.data(), n, &m);
    a7SetAttrMask(0);

    std::vector<int32_t> list(s.size() * 2), filtered(s.size() * 2);
    std::memcpy(list.data(), s.data(), s.size() * 8);
    a7FilterAttrs(list.data(), 2 * n, 2, filtered.data(), &m);
    std::vector<double> merged(s.size());
    const int32_t half = n / 2;
    a7z0add(9, s.data(), half, s.data() + half, n - half, merged.data(), n, &m);
    std::vector<double> coloured = s;
    a7ImportColours(1, coloured.data(), n, &m);
    a7ImportColours(0, coloured.data(), n, &m);

    int32_t resume = 0;
    for (int i = 0; i < 64; ++i) {
        if (a7SplitStream(s.data(), n, out.data(), n, &m, &resume) != 0 || resume == 0) break;
        if (m < 0 || m > n) std::abort();
    }

    std::vector<double> upgraded(s.size() + 64);
    a7cnv17Stream(s.data(), n, upgraded.data(), n + 64, &m);
    std::vector<double> angled = s;
    a7TextAngleToH(angled.data(), n);
    std::vector<double> hatched = s;
    hatched.resize(s.size() * 2 + 8);
    int32_t length = n;
    if (a7htoi1(hatched.data(), static_cast<int32_t>(hatched.size()), &length) == 0 &&
        (length < 0 || size_t(length) > hatched.size()))
        std::abort();
    return 0;
}
