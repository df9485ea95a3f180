// Fuzz entry point: the pictures of picture values, as arbitrary bytes. The
// first byte picks what the rest is: even, the bitmap stored in an embedded
// picture entry of a drawing made elsewhere; odd, a picture file a linked
// entry names. The picture editor reads it, checks it and (without windows
// here) stops before the window: nothing may stop, fault or hang, and what
// is stored must stay as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/valueeditors.h"
#include "attributes/values.h"
#include "dbkernel_support.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "scratch_drawing.h"

namespace {

const std::string& folder()
{
    static const std::string f = fuzzsupport::scratchFolder("kvfuzz-pictures-XXXXXX");
    return f;
}

std::vector<int32_t> dataOf(int32_t record)
{
    const int32_t n = m_a4gdsz(record);
    std::vector<int32_t> w(static_cast<size_t>(n > 0 ? n : 0));
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, w.data(), &got);
    return w;
}

}  // namespace

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 60000) return 0;
    fuzzsupport::quietDebugOutput();
    static int32_t drawing = [] {
        m_adinit();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t master = 0, work = 0, id = 0;
        if (m_aicopn0((folder() + "/d.mst").c_str(), "OI", "INTO", &master) != 0 ||
            m_aicopn0((folder() + "/d.wrk").c_str(), "OI", "INTO", &work) != 0 || m_a2init(&id, master, work) != 0 ||
            m_a2open(id, "M", 0) != 0)
            std::abort();
        int32_t previous = 0, first = 0;
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
        kv::attributes::setKeyFileDatabase(id);
        return id;
    }();
    (void)drawing;
    azerr = 0;
    const bool linked = (data[0] & 1) != 0;
    int32_t item = 0, record = 0;
    if (artpvl(linked ? "写真" : "絵", linked ? 4 : 2, linked ? 7 : 6, &item) != 0 || item == 0) std::abort();
    item = item < 0 ? -item : item;
    if (m_a4ck(&record) != 0) std::abort();
    std::string file;
    if (linked) {
        file = folder() + "/p.bmp";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::abort();
        if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
        if (arpvlp(record, 1, item, 1, file.data(), int32_t(file.size())) != 0) std::abort();
    } else if (size > 1 && arpvlp(record, 1, item, 1, data + 1, int32_t(size - 1)) != 0) {
        std::abort();
    }
    const std::vector<int32_t> before = dataOf(record);
    int32_t window = 0, event = 0, keys[10] = {}, count = 0;
    double point[3] = {};
    const int32_t st = ARMBMP(&window, &event, point, keys, 10, &count, item, size > 1 || linked ? 1 : 0, &record, 1);
    // Without windows nothing is shown, so nothing can be stored.
    if (st == 0 || count != 0 || dataOf(record) != before) std::abort();
    m_a4finf(record);
    if (linked) std::remove(file.c_str());
    return 0;
}
