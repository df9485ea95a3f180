// Fuzz entry point: arbitrary bytes as a JWC file, its header, both passes
// and the raise silently into a fresh drawing of the layer model (model and
// sheet alike, with and without the 2.5D option). Damage must come back as a
// status: no fault, stop or hang.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "drawing_scene.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/solids.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/jwcconvert.h"
#include "jww/jwclayers.h"
#include "jww/jwcread.h"
#include "jww/raise.h"
#include "layers/current.h"
#include "tempfile.h"

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = fuzzscene::setUpOnce("kvfuzz-jwcpass-XXXXXX");
    (void)once;
    if (size > (1u << 20)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    agResetEngine();
    agStartBandGenerators();
    m_aiinit();
    kv::jww::setMessageSink([](const char*) {});
    bjcInteractiveSet(0);
    std::strcpy(bjModelPrefix(kBjJwc), "JWC1_");
    std::strcpy(bjSheetPrefix(kBjJwc), "ST1_");
    // The first byte picks the target and the options.
    const int32_t pick = size > 0 ? data[0] : 0;
    bjSetImportTarget(kBjJwc, (pick & 1) != 0 ? 1 : 3);
    if ((pick & 1) != 0) b0SetCurrent(1, 1, 1);
    bjcOptionsReset();
    bjcOptionValues()->conversion25d = (pick & 2) != 0 ? 0 : 1;
    bjcOptionValues()->layerState = (pick & 4) != 0 ? 1 : 0;
    bjcOptionValues()->face = (pick & 8) != 0 ? 1 : 0;
    const std::string name = kvfuzz::writeTemp("kvfuzz-jwcpass", data, size);
    if (name.empty()) return 0;
    int32_t file = 0;
    if (m_aicopn0(name.c_str(), "I", "TO", &file) == 0) {
        JwcHeader header{};
        if (bjcReadHeader(file, &header) == 0) {
            auto heights = std::make_unique<JwcHeightTexts>();
            auto lists = std::make_unique<JwcRaiseLists>();
            JwcLayerFlags flags{};
            const int32_t state = bjcOptionValues()->layerState;
            if (bj1red(file, &header, bjcOptionValues()->conversion25d, state, &flags, heights.get()) == 0) {
                bjcLayersClear(&flags);
                const int32_t r = bjdred(file, &header, &flags, state, heights.get(), lists.get());
                if (r != 0 && r != 1 && r != 2 && r != 14) std::abort();
                for (int32_t k = 0; k < 4; ++k)
                    if (lists->counts[k] < 0 || lists->counts[k] > kJwcRaiseRoom) std::abort();
                if (r == 0 && bjcOptionValues()->conversion25d == 1 && (pick & 1) == 0 && bjcRaise(lists.get()) != 0)
                    std::abort();
            }
        }
        m_aiccls0(file);
    }
    bjObliqueDelete();
    bjcLayersClear(nullptr);
    unlink(name.c_str());
    return 0;
}
