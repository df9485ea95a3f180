// Fuzz entry point: the DXF import's settings file (DDXFIN) from outside,
// read into its width table and font map. Damage must come back as a
// status: no fault, stop or hang, and neither table past its rows or its
// names unterminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "dxf/settings.h"
#include "dxf/state.h"
#include "tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4000000) return 0;
    const std::string name = kvfuzz::writeTemp("kvfuzz-dxf-settings", data, size);
    if (name.empty()) return 0;
    auto widths = std::make_unique<R12WidthTable>();
    auto fonts = std::make_unique<FontMap>();
    const int32_t r = bdDdxfinReadFile(name.c_str(), widths.get(), fonts.get());
    unlink(name.c_str());
    if (r != 0 && r != 3) std::abort();
    if (widths->count < 0 || widths->count > 256 || fonts->count < 0 || fonts->count > 256) std::abort();
    for (int32_t i = 0; i < fonts->count; ++i)
        if (!std::memchr(fonts->rows[i].font, 0, 256) || !std::memchr(fonts->rows[i].replacement, 0, 256)) std::abort();
    return 0;
}
