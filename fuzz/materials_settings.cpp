// Fuzz entry point: the colour tables' outside input. The bytes are a
// settings buffer of records 20017 and 20024 (and, tags forced, of the
// POV-Ray and import option records) (exactly the input's whole
// units, so a read past it is caught), and the same bytes are the data
// words of a colour map of a scratch database, read back with the range
// named by the input's first two words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbkernel_support.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "materials/colours.h"
#include "materials/importopts.h"
#include "materials/povset.h"

namespace {

// One database for the whole run, with the colour map's member made once.
int32_t colourMap()
{
    static const int32_t member = [] {
        fuzzsupport::quietDebugOutput();
        m_adinit();
        m_a2sdbver(1);
        m_k4init();
        const std::string dir = fuzzsupport::scratchFolder("kvfuzz-colours-XXXXXX");
        int32_t master = 0, work = 0, db = 0;
        m_aicopn0((dir + "/c.mst").c_str(), "OI", "OVER", &master);
        m_aicopn0((dir + "/c.wrk").c_str(), "OI", "OVER", &work);
        if (m_a4init(&db, master, work) != 0 || m_a4open(0) != 0) abort();
        const int32_t seed[4] = {1, 0, 0, 0};
        if (bcWriteColorMap("NORIXCOL", seed + 1, 1) != 0) abort();
        int32_t table = 0, cursor = 0, found = 0, id = 0;
        bcFindAttrTable("COLORMAP", &table);
        bcNextTableMember(table, &cursor, &id, &found);
        if (!found) abort();
        bcInitTables();
        return id;
    }();
    return member;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int32_t member = colourMap();
    if (size > (1u << 16)) return 0;
    std::vector<int64_t> units(size / 8);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 8);
    bcLoadColorTables(units.data(), static_cast<int32_t>(units.size()));
    // The same units as POV-Ray and import option records, their tags forced.
    if (!units.empty()) {
        const int32_t n = static_cast<int32_t>(units.size());
        for (int32_t tag : {20040, 20041, 20046, 20047, 20048, 20050}) {
            std::memcpy(units.data(), &tag, 4);
            cvLoadPovSettings(units.data(), n);
            cvLoadDxfOptions(units.data(), n);
            cvLoadJwcOptions(units.data(), n);
            cvLoadJwwOptions(units.data(), n);
            cvLoadImportExtra(units.data(), n);
        }
    }

    std::vector<int32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    m_a4pdsz(member, 0);
    if (!words.empty()) m_a4pdn(member, 1, static_cast<int32_t>(words.size()), words.data());
    const int32_t start = words.size() > 0 ? words[0] : 0, count = words.size() > 1 ? words[1] : 0;
    std::vector<int32_t> out(3 * 128 + 3);
    if (count >= 0 && count <= 128) bcReadColorMap("NORIXCOL", start, count, out.data());
    bcReadColorMap("NORIXCOL", 0, 128, out.data());
    return 0;
}
