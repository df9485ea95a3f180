// Fuzz entry point: arbitrary bytes as a DXF file, read by the import
// command without its dialogs into a fresh drawing of the layer model, with
// faces merged for inputs of an odd size, each layer's figures merged into
// one for sizes of 2 and 3 modulo 4, and placements exploded for sizes of 4
// to 7 modulo 8; the blocks become parts of a library of the drawing's own
// records.
// Every input must end with 0 or a code; after a code the run's group and
// its default layer must be gone again, as the rollback promises.
#include "dxf_scene.h"

// The messages of the failures start fontconfig, which keeps its
// configuration for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = fuzzscene::setUpOnce("kvfuzz-dxfimport-XXXXXX");
    (void)once;
    if (size > (1u << 20)) return 0;
    DxfImportOptions options;
    // Odd-sized inputs gather their faces: both paths of the dispatcher.
    options.mergeFaces = static_cast<int32_t>(size & 1);
    options.explodeInserts = static_cast<int32_t>((size >> 2) & 1);
    dxfscene::importBytes("kvfuzz-dxfimport", data, size, options, static_cast<int32_t>((size >> 1) & 1));
    return 0;
}
