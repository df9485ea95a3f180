// Fuzz entry point: JWW drawing files from outside. The header is read, then
// the figure list and the block-definition list record by record until a
// failure, 2.5D texts into the height and pipe tables. Damage must come back
// as a status: no fault, stop or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/heights.h"
#include "jww/jwwread.h"
#include "jww/jwwwalk.h"
#include "tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4000000) return 0;
    static const bool quiet = [] {
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
        return true;
    }();
    (void)quiet;
    const std::string name = kvfuzz::writeTemp("kvfuzz-jww", data, size);
    if (name.empty()) return 0;
    int32_t file = 0;
    if (m_aicopn0(name.c_str(), "I", "TO", &file) == 0) {
        auto header = std::make_unique<JwwHeader>();
        if (bjwReadHeader(file, header.get()) == 0) {
            auto heights = std::make_unique<HeightPointTable>();
            auto pipes = std::make_unique<PipePointTable>();
            heights->count = heights->used = heights->spheres = 0;
            pipes->count = pipes->used = 0;
            std::vector<unsigned char> buffer(32767);
            uint32_t index = 0x7FFF;
            const auto visit = [&](int32_t f, int32_t kind, int32_t, const unsigned char* body, int32_t) -> int32_t {
                if (kind != 4 || (bjwRecordBase(body).flags & 0x8000) == 0) return 0;
                return bjw25dText(f, body, heights.get(), pipes.get(), header->scale, header->levelFactor, 0, 0) == 0
                           ? 1
                           : -1;
            };
            if (kv::jww::walkList(file, &index, buffer.data(), 32767, visit) == 0)
                kv::jww::walkList(file, &index, buffer.data(), 32767, visit);
        }
        m_aiccls0(file);
    }
    unlink(name.c_str());
    return 0;
}
