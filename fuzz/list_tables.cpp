// Fuzz entry point: the list tables of a drawing made elsewhere, as arbitrary
// words. The first byte picks the caller's room for headings (its low bits)
// and columns; the rest is the data of a table record, read and, when it is
// read whole, written back and read again equal; the same words are then the
// directory, its rows listed from every top entry and an entry removed; and
// they are the entries of an attribute record read by the table view's
// value reader for an item of every kind (links naming whatever the words
// name) and exported as CSV. Nothing may stop, fault or hang, no value may
// claim more bytes than its buffer, and nothing is written past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/listtables.h"
#include "attributes/listview.h"
#include "attributes/start.h"
#include "attributes/values.h"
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

// One item of every kind the value reader tells apart, and their types.
std::vector<int32_t>& items()
{
    static std::vector<int32_t> ids;
    return ids;
}
std::vector<int32_t>& itemTypes()
{
    static std::vector<int32_t> types;
    return types;
}

void defineItems()
{
    const struct {
        const char* name;
        int32_t type;
    } kinds[] = {{"l", 1},  {"f", 2},     {"d", 3},     {"t", 4},    {"p", 5},     {"b", 6},    {"m", 7},  {"面積", 15},
                 {"x", 15}, {"date", 16}, {"file", 17}, {"len", 18}, {"area", 19}, {"vol", 20}, {"n", 22}, {"hi", 30}};
    for (const auto& k : kinds) {
        int32_t id = 0;
        if (artpvl(k.name, static_cast<int32_t>(std::strlen(k.name)), k.type, &id) != 0 || id == 0) continue;
        items().push_back(id < 0 ? -id : id);
        itemTypes().push_back(k.type);
    }
}

void values(const std::vector<int32_t>& w)
{
    int32_t element = 0, record = 0;
    if (m_a4ck(&element) != 0 || arGetOrMakeAttrRecord(element, &record) != 0 || record == 0) return;
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
    if (!w.empty()) m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
    std::vector<unsigned char> buffer(4097);
    for (const int32_t item : items())
        for (const int32_t occurrence : {1, 0, 2})
            for (const int32_t bytes : {0, 3, 13, 14, 64, 4096}) {
                std::fill(buffer.begin(), buffer.end(), 0xa5);
                int32_t length = -1;
                const int32_t st = arListValueGet(record, item, occurrence, buffer.data(), bytes, &length);
                if (st == 0 && (length < 0 || length > bytes)) std::abort();
                if (buffer[static_cast<size_t>(bytes)] != 0xa5) std::abort();
            }
    // The record as the one row of a table of every item and the count.
    std::vector<int32_t> columns = items(), types = itemTypes(), lengths, decimals;
    columns.push_back(-1);
    types.push_back(-1);
    std::string headings;
    for (const int32_t c : columns) {
        lengths.push_back(1);
        headings += 'h';
        decimals.push_back(c % 25);
    }
    const int32_t counts[1] = {1};
    const std::string csv = fuzzsupport::drawingFolder() + "/t.csv";
    arListCsvWrite(csv.c_str(), static_cast<int32_t>(columns.size()), columns.data(), types.data(), lengths.data(),
                   headings.data(), decimals.data(), &record, counts, 1);
    std::remove(csv.c_str());
    arDeleteAttrRecord(element, record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 20000) return 0;
    fuzzsupport::quietDebugOutput();
    static const bool ready = [] {
        m_adinit();
        if (!fuzzsupport::openScratchDrawing("kvfuzz-listtables-XXXXXX")) return false;
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        defineItems();
        // A catalogue that cannot be had would leave the values untried.
        if (items().size() < 15) std::abort();
        return true;
    }();
    if (!ready) return 0;
    azerr = 0;
    std::vector<int32_t> w((size - 1) / 4);
    if (!w.empty()) std::memcpy(w.data(), data + 1, w.size() * 4);
    table(w, data[0]);
    directory(w);
    values(w);
    return 0;
}
