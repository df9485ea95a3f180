// Fuzz entry point: the figure settings' session records (20021, 20029,
// 20031-20035) as arbitrary 8-byte words, loaded as the settings load hands
// them over. The words are exact-size so that any read past them is caught;
// the loaded settings must keep their bounds and save again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "figset/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 400000) return 0;
    std::vector<int64_t> words(size / 8);
    std::memcpy(words.data(), data, words.size() * 8);
    apFigureSettingsReset();
    apFigureSettingsLoad(words.data(), static_cast<int32_t>(words.size()));
    const DimSettingsRecord& d = DimSettings;
    if (d.fontNameLength < 0 || d.fontNameLength > 64) std::abort();
    if (TextSettings.fontNameLength < 0 || TextSettings.fontNameLength > 64) std::abort();
    const int32_t* counts[] = {&d.linearPrefixLength,   &d.linearSuffixLength, &d.diameterPrefixLength,
                               &d.diameterSuffixLength, &d.radiusPrefixLength, &d.radiusSuffixLength,
                               &d.anglePrefixLength,    &d.angleSuffixLength};
    for (const int32_t* c : counts)
        if (*c < 0 || *c > 256) std::abort();
    std::vector<int64_t> saved(152);
    int32_t used = 0;
    if (apFigureSettingsSave(saved.data(), 152, &used) != 0 || used != 152) std::abort();
    return 0;
}
