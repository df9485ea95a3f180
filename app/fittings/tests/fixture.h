// The fittings tests' common ground: every library fresh, a small palette
// in place of the colour tables, and the command-language switch of the
// mask panels.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "cmdlang/varstore.h"
#include "db/attrstack.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "materials/api.h"

namespace fittest {

// Entry 0 (the background) 0, 51, 255; entry 122 51, 102, 255; every other
// entry 10, 20, 30; any other table fails as the real one does.
inline int32_t fakePalette(const char* table, int32_t first, int32_t count, int32_t* rgb)
{
    if (std::strcmp(table, "NORIXCOL") != 0 || first < 0 || count < 1 || first + count > 128) {
        azerr = 1;
        return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = first + i;
        const int32_t c[3] = {e == 0     ? 0
                              : e == 122 ? 51
                                         : 10,
                              e == 0     ? 51
                              : e == 122 ? 102
                                         : 20,
                              e == 0 || e == 122 ? 255 : 30};
        std::memcpy(rgb + 3 * i, c, sizeof c);
    }
    return 0;
}

class FittingsTest : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        MaterialsApi m = kv::materials::api();
        KV_BIND(m, bcGetPaletteColors, fakePalette);
        kv::lateTable<MaterialsApi>().install(&m);
        azerr = 0;
    }
    // Declares the INT "IABFLG" (once) and sets it.
    static void setMaskFlag(int32_t value)
    {
        int32_t d = 0;
        acDeclareNumber("IABFLG", 6, 1, &d);
        acNumericArea()[acDescriptorArea()[d] - 1] = value;
    }
};

}  // namespace fittest
