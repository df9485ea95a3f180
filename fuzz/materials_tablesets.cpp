// Fuzz entry point: the LINETYPE, HATTING and COLORMAP sets of a database
// as the table loader reads them. The input is a run of records, each an
// int32 word count and then that many words (cut at the input's end); they
// become the data words of the sets' members in turn (four line types, two
// hatch types, the colour maps HYOCOL and NORIXCOL), and the three sets are
// loaded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbkernel_support.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "materials/colours.h"
#include "materials/glresources.h"
#include "materials/tablesets.h"

namespace {

int32_t member(const char* set, const char* name)
{
    int32_t table = 0, record = 0;
    if (bcFindOrCreateAttrTable(set, &table) == 2 || m_a4ci(table, &record) != 0) abort();
    if (name) m_a5pnam(record, name, static_cast<int32_t>(std::strlen(name)));
    return record;
}

// One database for the whole run, its members made once.
const std::vector<int32_t>& members()
{
    static const std::vector<int32_t> all = [] {
        fuzzsupport::quietDebugOutput();
        m_adinit();
        m_a2sdbver(1);
        m_k4init();
        const std::string dir = fuzzsupport::scratchFolder("kvfuzz-tablesets-XXXXXX");
        int32_t master = 0, work = 0, db = 0;
        m_aicopn0((dir + "/t.mst").c_str(), "OI", "OVER", &master);
        m_aicopn0((dir + "/t.wrk").c_str(), "OI", "OVER", &work);
        if (m_a4init(&db, master, work) != 0 || m_a4open(0) != 0) abort();
        bcInitTables();
        std::vector<int32_t> m;
        for (int i = 0; i < 4; ++i) m.push_back(member("LINETYPE", nullptr));
        for (int i = 0; i < 2; ++i) m.push_back(member("HATTING", nullptr));
        m.push_back(member("COLORMAP", "HYOCOL"));
        m.push_back(member("COLORMAP", "NORIXCOL"));
        return m;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<int32_t>& m = members();
    if (size > (1u << 16)) return 0;
    std::vector<int32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    size_t at = 0;
    for (const int32_t record : m) {
        m_a4pdsz(record, 0);
        if (at >= words.size()) continue;
        const size_t n = std::min<size_t>(static_cast<uint32_t>(words[at]), words.size() - at - 1);
        ++at;
        if (n > 0) m_a4pdn(record, 1, static_cast<int32_t>(n), words.data() + at);
        at += n;
    }
    bcGetTableSets();
    bcClearHatchStipples();
    return 0;
}
