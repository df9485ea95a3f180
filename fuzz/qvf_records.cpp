// Fuzz entry point: the exchange record importer over arbitrary bytes, read
// as a block of 8-byte words into a fresh drawing of the layer model (the
// work lists in the same database). Nothing may stop, fault or hang.
#include "drawing_scene.h"
#include "qvf/import.h"
#include "qvf/start.h"
#include "qvf/worklists.h"

// The messages of the failures start fontconfig, which keeps its
// configuration for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = fuzzscene::setUpOnce("kvfuzz-qvf-XXXXXX");
    (void)once;
    const size_t words = size / 8;
    if (words > 1 << 16) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    int32_t db = 0;
    m_a2qvcb(&db);
    kv::qvf::setScratchDatabase(db);
    kv::qvf::start();
    std::vector<double> block(words);
    if (words > 0) std::memcpy(block.data(), data, words * 8);
    ceRefreshFrameIds();
    kv::qvf::importState().kind = 3;
    ceImportBlock(block.data(), static_cast<int32_t>(words));
    int32_t ids[64] = {}, n = 0;
    cekget(ids, 64, &n);
    ceimnt();
    ceKeySetsDrop();
    kv::qvf::setScratchDatabase(0);
    return 0;
}
