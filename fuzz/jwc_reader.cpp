// Fuzz entry point: JWC drawing files from outside. The text header is
// read, then the first pass over the blocks with and without the 2.5D
// option, height texts into their table. Damage must come back as a status:
// no fault, stop or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>

#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/jwcread.h"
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
    const std::string name = kvfuzz::writeTemp("kvfuzz-jwc", data, size);
    if (name.empty()) return 0;
    int32_t file = 0;
    if (m_aicopn0(name.c_str(), "I", "TO", &file) == 0) {
        JwcHeader header{};
        if (bjcReadHeader(file, &header) == 0) {
            auto heights = std::make_unique<JwcHeightTexts>();
            JwcLayerFlags flags{};
            for (const int32_t state : {1, 0})
                if (bj1red(file, &header, 1, state, &flags, heights.get()) != 0) break;
            bj1red(file, &header, 0, 1, &flags, nullptr);
        }
        m_aiccls0(file);
    }
    unlink(name.c_str());
    return 0;
}
