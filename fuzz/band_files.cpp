// Fuzz entry point: arbitrary bytes as cpc and acp band files and as packed
// blocks and rows. The first byte chooses the destination's capacity (a
// fraction of the size the file claims, capped); the rest is the file. The
// destination is an exact-size heap block, so a write past it is caught,
// and a reported length must lie inside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch.h"
#include "output/acp.h"

namespace {

const std::string& scratchPath()
{
    static const std::string path = [] {
        std::string name = kvfuzz::workPath("kv-band-files-XXXXXX");
        const int fd = mkstemp(name.data());
        if (fd < 0) std::abort();
        close(fd);
        return name;
    }();
    return path;
}

void check(int32_t status, int32_t length, size_t capacity)
{
    if (status == 0 && (length < 0 || size_t(length) > capacity)) std::abort();
    if (status != 0 && length != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    int32_t claim = 0;
    if (fileSize >= 4) std::memcpy(&claim, file, 4);
    const int64_t wanted = claim <= 0 ? 64 : std::min<int64_t>(claim, 1 << 22);
    const size_t capacity = size_t(wanted * (data[0] % 4 + 1) / 4);

    std::FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (!f) return 0;
    if (fileSize > 0) std::fwrite(file, 1, fileSize, f);
    std::fclose(f);

    std::vector<uint8_t> out(capacity);
    int32_t n = -1;
    int32_t st = brReadCpcBand(scratchPath().c_str(), out.data(), int32_t(capacity), &n);
    check(st, n, capacity);
    n = -1;
    st = brReadAcpBand(scratchPath().c_str(), out.data(), int32_t(capacity), &n);
    check(st, n, capacity);
    // Gone after each input: a fuzzer's fork server ends without exit handlers.
    std::remove(scratchPath().c_str());

    // The same bytes as a packed block and as packed rows.
    n = -1;
    st = brUnpackAcp(file, int32_t(fileSize), out.data(), int32_t(capacity), &n);
    check(st, n, capacity);
    int32_t count = -1;
    if (brRunLength24(file, int32_t(fileSize), &count) == 0 && count < 0) std::abort();
    if (brRunLength32(file, int32_t(fileSize), &count) == 0 && count < 0) std::abort();

    // Whatever decoded packs and expands back to itself.
    if (fileSize >= 40) {
        std::vector<uint8_t> packed(fileSize + 64), back(fileSize);
        int32_t p = 0, t = 0;
        if (brPackAcp(file, int32_t(fileSize), packed.data(), int32_t(packed.size()), &p) == 0) {
            if (brUnpackAcp(packed.data(), p, back.data(), int32_t(back.size()), &t) != 0) std::abort();
            if (std::memcmp(back.data(), file, size_t(t)) != 0) std::abort();
        }
    }
    return 0;
}
