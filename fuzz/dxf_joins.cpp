// Fuzz entry point: the joining of touching curves and the grouping by area
// of a DXF import. Arbitrary bytes as a DXF file, imported as dxf_import does
// with the import's pass hooks installed: consecutive curves of a layer
// joined (sizes 1 modulo 3), every touching curve of a layer's cell joined
// after the entities (2 modulo 3), and the small figures grouped by area for
// odd sizes. An input whose first byte is 0xFF (never a DXF file's) gives
// two curve elements instead, joined by bdJoinCurves: byte 1 the dimension
// (2 or 3) and the room, bytes 2-3 the words of the first element, the rest
// the words of both, each in a block of its exact size (the first with the
// room behind it), so a read or write past them is caught.
#include <vector>

#include "dxf/filing.h"
#include "dxf/joins.h"
#include "dxf_scene.h"

// The messages of the failures start fontconfig, which keeps its
// configuration for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

void joinElements(const uint8_t* data, size_t size)
{
    if (size < 4) return;
    const int32_t dimension = data[1] & 1 ? 3 : 2, room = data[1] >> 1;
    const size_t words = (size - 4) / 8;
    const size_t first = std::min<size_t>(data[2] | size_t{data[3]} << 8, words);
    if (first < 1 || words - first < 1) return;
    std::vector<double> p(first + size_t(room)), q(words - first);
    std::memcpy(p.data(), data + 4, first * 8);
    std::memcpy(q.data(), data + 4 + first * 8, q.size() * 8);
    // Each element's own count must lie inside its block: the callers' rule.
    if (kv::db::headerCount(p.data()) < 0 || size_t(kv::db::headerCount(p.data())) + 1 > first) return;
    if (kv::db::headerCount(q.data()) < 0 || size_t(kv::db::headerCount(q.data())) + 1 > q.size()) return;
    int32_t length = 0;
    const int32_t r = bdJoinCurves(dimension, 1e-6, kv::db::headerCode32(p.data()), p.data(),
                                   kv::db::headerCode32(q.data()), q.data(), room, &length);
    if (r != 0 && r != 99 && r != 1 && r != -1) std::abort();
    if ((r == 1 || r == -1) && (length < 1 || size_t(length) > p.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = fuzzscene::setUpOnce("kvfuzz-dxfjoins-XXXXXX");
    (void)once;
    if (size > (1u << 20)) return 0;
    if (size >= 1 && data[0] == 0xFF) {
        if (fuzzscene::setUpLibraries()) joinElements(data, size);
        return 0;
    }
    bdInstallJoins();
    DxfImportOptions options;
    options.joinCurves = static_cast<int32_t>(size % 3);
    options.groupByArea = static_cast<int32_t>(size & 1);
    dxfscene::importBytes("kvfuzz-dxfjoins", data, size, options, 0);
    bdSetPassHooks(nullptr);
    return 0;
}
