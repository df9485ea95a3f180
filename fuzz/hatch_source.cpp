// Fuzz entry point: the hatch table's two files. The bytes are written to a
// file that is compiled as the QVT source HATCHING.SRC (a record at a time
// into the fixed work area, each record's pattern walked) and read as the
// compiled table HATCHING.DAT; whatever is accepted is written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "dbkernel_support.h"
#include "figset/hatching.h"
#include "hlwad/stacks.h"
#include "materials/hatchfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18)) return 0;
    static const std::string dir = [] {
        fuzzsupport::quietDebugOutput();
        m_adinit();
        if (acLoadProgramStore(KV_CL_SHIPPED_STORE, -1) != 0) __builtin_trap();
        return fuzzsupport::scratchFolder("kvfuzz-hatch-XXXXXX");
    }();
    const std::string input = dir + "/input", output = dir + "/HATCHING.DAT";
    FILE* f = std::fopen(input.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    acResetLevels();
    acResetProgramStack();
    apHatchTableFree();
    if (apifilh(input.c_str()) == 0) {
        if (apWriteHatchTable(output.c_str()) != 0 || apReadHatchTable(output.c_str()) != 0) __builtin_trap();
    }
    apReadHatchTable(input.c_str());
    apHatchTableFree();
    return 0;
}
