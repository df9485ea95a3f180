// Fuzz entry point: a settings buffer as a settings file or a drawing's
// "設定" hands it over. The frame walk finds the sound records, then the
// program's own loaders read them (edit switches, window-layer values,
// chord factor, beep switch). The buffer is exactly the input's whole
// units, so a read past it is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/sheetsettings.h"
#include "graphics/curves.h"
#include "hlwad/stacks.h"
#include "shell/envrec.h"
#include "window/glstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20)) return 0;
    std::vector<int64_t> units(size / 8);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 8);
    const int32_t n = static_cast<int32_t>(units.size());
    int32_t end = -1;
    const int32_t r = b1EnvRecordExtent(units.data(), n, &end);
    if (end < 0 || end > n || (r == 0) != (end == n)) __builtin_trap();
    units.resize(static_cast<size_t>(end));
    units.shrink_to_fit();
    b1LoadSoundRecord(units.data(), end);
    cwsEnvLoad(units.data(), end);
    ajwLoadGlSettings(units.data(), end);
    agLoadCurveFactor(reinterpret_cast<const double*>(units.data()), end);
    return 0;
}
