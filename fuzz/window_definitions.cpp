// Fuzz entry point: stored sub-window definitions as a damaged window
// database may hold them. The input makes up to 16 records of up to 64
// words; a word whose top byte is 0xA5 names the record of its low byte
// (negated when its bit 15 is set), so that trees point into themselves. The
// first record is entered as definition 1, which is then loaded, written
// back as changed, loaded again and deleted; nothing may stop or fault.
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 16 * 260) return 0;
    m_adinit();
    kvtest::ScratchDatabases dbs;
    const auto db = dbs.open("window");
    bxResetWindowPool();
    bxSetWindowDatabase(db.id);
    if (bxOpenWindowRoots() != 0) return 0;
    const int records = 1 + data[0] % 16;
    std::vector<int32_t> ids(static_cast<size_t>(records));
    for (int32_t& id : ids) m_a4cwk(&id);
    size_t at = 1;
    for (int i = 0; i < records && at < size; ++i) {
        const size_t room = (size - at) / 4;  // read before the count byte is taken, as the corpus was made
        const size_t words = std::min<size_t>(data[at++] % 65, room);
        std::vector<int32_t> w(words);
        if (words) std::memcpy(w.data(), data + at, words * 4);
        at += words * 4;
        for (int32_t& v : w)
            if ((static_cast<uint32_t>(v) >> 24) == 0xA5) {
                const int32_t id = ids[static_cast<size_t>((v & 0xFF) % records)];
                v = (v & 0x8000) ? -id : id;
            }
        if (!w.empty()) m_a4pdn(ids[static_cast<size_t>(i)], 1, static_cast<int32_t>(w.size()), w.data());
    }
    m_a4pd(bxWindowRoots().directory, 1, ids[0]);
    if (bxLoadWindowDef(1) == 0) {
        int32_t pane = 0;
        bxPaneRecordId(1, 1, &pane);
        bxWindowPool().editState[0] = kBxChanged;
        bxReleaseWindowDef(1);
        bxLoadWindowDef(1);
        bxReleaseWindowDef(1);
    }
    bxhde0(1);
    bxSetWindowDatabase(0);
    bxResetWindowPool();
    return 0;
}
