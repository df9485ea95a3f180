// Fuzz entry point: MPX drawing files from outside. The header, the
// pre-scan of the entity area and the four tables are read for the model
// and for a sheet, then the entities one by one up to the end record.
// Damage must come back as a status: no fault, stop or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/mpxentities.h"
#include "jww/mpxread.h"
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
            static std::vector<double> stream(kMpxStreamWords);
            int32_t attrs[kMpxAttrUnits];
            int32_t words = 0, units = 0, layer = 0;
            while (bjmReadEntity(file, stream.data(), kMpxStreamWords, &words, attrs, kMpxAttrUnits, &units, &layer) ==
                   0) {
            }
            bjmUseTables(nullptr);
        }
        m_aiccls0(file);
    }
    unlink(name.c_str());
    return 0;
}
