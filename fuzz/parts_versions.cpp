// Fuzz entry point: a drawing as it comes from disk, opened in slot 1 and
// its parts directories taken through the data-version steps: the door and
// window defaults of version 9, the index links moved up, the reference
// passes of versions 15 and 18, and the links moved down again as a save to
// an older version does. The steps follow the directories' links, classes,
// parts, placements and parameter records, so damage must be reported and
// left, never followed into a stop.
//
// Input: the file's bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "db/kindtables.h"
#include "dbkernel_support.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "parts/maintain.h"
#include "parts/slots.h"
#include "shell/config.h"

namespace {

const std::string& folder()
{
    static const std::string dir = [] {
        std::string d = fuzzsupport::scratchFolder("kvfuzz-partsversions-XXXXXX");
        const std::string temp = d + "/TMP/";
        if (std::system(("mkdir -p '" + temp + "'").c_str()) != 0) abort();
        m_adinit();
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) abort();
        return d;
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::quietDebugOutput();
    if (size > (1u << 20)) return 0;
    const std::string path = folder() + "/OLD.klv3";
    writeFile(path, data, size);
    m_a2sdbver(1);
    azerr = 0;
    if (abOpenDbSlot(1, path.data(), static_cast<int32_t>(path.size()), 2) != 0) return 0;
    int32_t saved = 0, previous = 0;
    m_a2qvcb(&saved);
    m_a5xvcb(abGetDbSlotDb(1), &previous);
    abCheckBuhinVar();
    abycb4Twin(1);
    abycb4();
    abycb4Twin2();
    abycb4Twin(0);
    m_a5xvcb(saved, &previous);
    abCloseDbSlot(1, "CANCEL");
    return 0;
}
