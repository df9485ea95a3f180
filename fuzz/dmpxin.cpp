// Fuzz entry point: the MPX import's settings file (DMPXIN) from outside,
// read into full line-type and font maps. Damage must come back as a
// status: no fault, stop or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>

#include "jww/dmpxin.h"
#include "tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4000000) return 0;
    const std::string name = kvfuzz::writeTemp("kvfuzz-dmpxin", data, size);
    if (name.empty()) return 0;
    auto tables = std::make_unique<MpxTables>();
    tables->lineTypeCount = kMpxMaxLineTypes;
    auto fonts = std::make_unique<MpxFontMap>();
    bjmReadSettingsFile(name.c_str(), tables.get(), fonts.get());
    unlink(name.c_str());
    return 0;
}
