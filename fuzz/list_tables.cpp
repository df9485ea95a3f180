// Fuzz entry point: the list tables of a drawing made elsewhere, as arbitrary
// words. The first byte picks the caller's room for headings (its low bits)
// and columns; the rest is the data of a table record, read and, when it is
// read whole, written back and read again equal; the same words are then the
// directory, its rows listed from every top entry and an entry removed.
// Nothing may stop, fault or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "attributes/listtables.h"
#include "dbkernel_support.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "scratch_drawing.h"

namespace {

struct Table {
    char name[81] = {};
    int32_t n = 0, items[20] = {}, x = 0, y = 0, displayed = 0, rows = 0, lengths[20] = {};
    char headings[1600] = {};
    int32_t widths[20] = {}, decimals[20] = {}, search[20] = {}, e = 0, combination = 0, sort = 0;
    int32_t read(int32_t id, int32_t headingRoom, int32_t columnRoom)
    {
        return arListTableRead(id, name, 81, columnRoom, &n, items, &x, &y, &displayed, &rows, lengths, headings,
                               headingRoom, widths, decimals, search, 20, &e, &combination, &sort);
    }
};

void table(const std::vector<int32_t>& w, uint8_t pick)
{
    int32_t record = 0;
    if (m_a4cd(&record) != 0 || record <= 0) return;
    if (!w.empty()) m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
    static const int32_t rooms[4] = {800, 1600, 8, 0};
    const int32_t headingRoom = rooms[pick & 3], columnRoom = (pick >> 2) % 22;
    Table t;
    if (t.read(record, headingRoom, columnRoom) == 0) {
        if (t.n < 0 || t.n > 20 || t.e < 0 || t.e > 20) std::abort();
        int32_t same = record;
        if (arListTableWrite(&same, t.name, t.n, t.items, t.x, t.y, t.displayed, t.rows, t.lengths, t.headings,
                             t.widths, t.decimals, t.search, t.e, t.combination, t.sort) != 0 ||
            same != record)
            std::abort();
        Table again;
        if (again.read(record, headingRoom, columnRoom) != 0 || again.n != t.n || again.e != t.e ||
            std::memcmp(again.items, t.items, sizeof t.items) != 0 ||
            std::memcmp(again.search, t.search, sizeof t.search) != 0 || again.sort != t.sort)
            std::abort();
    }
    m_a4finf(record);
}

void directory(const std::vector<int32_t>& w)
{
    int32_t dir = 0;
    if (arListTableDir(1, &dir) != 0 || dir <= 0) return;
    m_a4pdsz(dir, 0);
    if (!w.empty()) m_a4pdn(dir, 1, static_cast<int32_t>(w.size()), w.data());
    int32_t found = 0;
    if (arListTableDir(0, &found) != 0 || found != dir) std::abort();
    int32_t ids[10] = {}, shown = 0;
    char names[10][81];
    const int32_t count = m_a4gdsz(dir);
    for (int32_t top = 0; top <= count + 1 && top < 200; ++top) {
        arListTableDirRows(dir, top, 10, ids, names, &shown);
        if (shown < 0 || shown > 10) std::abort();
    }
    if (!w.empty()) arListTableDirRemove(dir, w[w.size() / 2]);
    m_a4pdsz(dir, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 20000) return 0;
    fuzzsupport::quietDebugOutput();
    static const bool ready = [] {
        m_adinit();
        return fuzzsupport::openScratchDrawing("/tmp/kvfuzz-listtables-XXXXXX");
    }();
    if (!ready) return 0;
    azerr = 0;
    std::vector<int32_t> w((size - 1) / 4);
    if (!w.empty()) std::memcpy(w.data(), data + 1, w.size() * 4);
    table(w, data[0]);
    directory(w);
    return 0;
}
