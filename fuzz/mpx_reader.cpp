// Fuzz entry point: MPX drawing files from outside. The header, the
// pre-scan of the entity area and the four tables are read for the model
// and for a sheet, then the entities one by one up to the end record
// (texts, dimensions and hatchings with a font map and a hatch-link table).
// Damage must come back as a status: no fault, stop or hang.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/dmpxin.h"
#include "jww/mpxentities.h"
#include "jww/mpxhatch.h"
#include "jww/mpxread.h"
#include "jww/mpxtexts.h"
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
    const std::string name = kvfuzz::writeTemp("kvfuzz-mpx", data, size);
    if (name.empty()) return 0;
    int32_t file = 0;
    if (m_aicopn0(name.c_str(), "I", "TO", &file) == 0) {
        auto tables = std::make_unique<MpxTables>();
        bool read = true;
        for (const int32_t target : {3, 1})
            if (bjmReadTables(file, target, "ST1", tables.get()) != 0) read = false;
        if (read) {
            bjmUseTables(tables.get());
            // Texts look their fonts up; hatchings note their groups.
            static auto fonts = [] {
                auto f = std::make_unique<MpxFontMap>();
                std::snprintf(f->from[0], 256, "txt");
                std::snprintf(f->to[0], 256, "Mincho");
                f->count = 1;
                return f;
            }();
            bjmUseFonts(fonts.get());
            std::vector<MpxHatchLink> links(size_t(std::max(tables->kindCounts[13], 0)) + 1);
            bjmUseHatchLinks(links.data(), std::max(tables->kindCounts[13], 0));
            static std::vector<double> stream(kMpxStreamWords);
            int32_t attrs[kMpxAttrUnits];
            int32_t words = 0, units = 0, layer = 0, r = 0;
            do {
                r = bjmReadEntity(file, stream.data(), kMpxStreamWords, &words, attrs, kMpxAttrUnits, &units, &layer);
            } while (r == 0 || r == 11);
            bjmUseHatchLinks(nullptr, 0);
            bjmUseTables(nullptr);
        }
        m_aiccls0(file);
    }
    unlink(name.c_str());
    return 0;
}
