// Fuzz entry point: the layer model over a damaged drawing. The input's
// int32 words make a scratch drawing: three layers, three groups and an
// attribute record whose words are the input, two list records and the
// nine named variables of the kinds (each word picks one of the made
// records or stands as a raw, maybe bad, id), and cells joining layers and
// groups. Then the kinds are set up and read: B0INITTwin, b0InitSheetSets,
// the list reads, b0FindCell, b0LayerKind, b0MergeCellAttrs and the colour
// mark of each cell.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"
#include "db/kindstate.h"
#include "db/modelinit.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

struct Database {
    std::string dir;
    int32_t id = 0;
    explicit Database(const std::string& folder) : dir(folder)
    {
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t master = 0, work = 0;
        m_aicopn0((dir + "/d.mst").c_str(), "OI", "INTO", &master);
        m_aicopn0((dir + "/d.wrk").c_str(), "OI", "INTO", &work);
        m_a2init(&id, master, work);
        m_a2open(id, "M", 0);
        int32_t previous = 0, first = 0;
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
    }
    ~Database()
    {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
        m_a4rtrm();
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        std::filesystem::remove_all(dir);
    }
};

struct Words {
    const std::vector<int32_t>& w;
    size_t at = 0;
    int32_t next() { return w.empty() ? 0 : w[at++ % w.size()]; }
};

void run(const std::vector<int32_t>& input)
{
    Words in{input};
    std::vector<int32_t> made;
    for (const char* name : {"ZNA", "STB", "LC"}) {
        int32_t set = 0;
        b0NewLayerSet(name, -1, &set);
        made.push_back(set);
    }
    for (int i = 0; i < 3; ++i) {
        int32_t g = 0;
        m_a4ck(&g);
        made.push_back(g);
    }
    int32_t attr = 0;
    m_a4cd(&attr);
    if (!input.empty()) m_a4pdn(attr, 1, static_cast<int32_t>(std::min<size_t>(input.size(), 300)), input.data());
    made.push_back(attr);
    // A word picks a made record (small values) or stands as a raw id.
    auto pick = [&](int32_t v) { return v >= 0 && v < 16 ? made[static_cast<size_t>(v) % made.size()] : v; };
    for (int l = 0; l < 2; ++l) {
        int32_t list = 0;
        m_a4cwk(&list);
        const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(in.next()) % 8);
        for (int32_t k = 1; k <= n; ++k) m_a4pd(list, k, pick(in.next()));
        made.push_back(list);
    }
    for (const char* key : {"ZUMEN   ", "ZLAYER  ", "ZGROUP  ", "SHEET   ", "SLAYER  ", "SGROUP  ", "MODEL   ",
                            "LAYER   ", "GROUP   "}) {
        const int32_t value = pick(in.next());
        int32_t k[2];
        std::memcpy(k, key, 8);
        if (value != -1) m_a4pvlp(1, 0, k, 2, &value, 1);
    }
    // The groups hang under the roots the variables name, when those are groups' kind.
    std::vector<int32_t> cells;
    for (int c = 0; c < 4; ++c) {
        const int32_t layer = made[static_cast<uint32_t>(in.next()) % 3];
        const int32_t group = made[3 + static_cast<uint32_t>(in.next()) % 3];
        int32_t cell = 0;
        if (layer == 0 || group == 0 || m_a4ci(layer, &cell) != 0 || cell == 0) continue;
        m_a4l(group, 8, cell, 7);
        if (in.next() & 1) m_a4l(cell, 17, attr, 0);
        cells.push_back(cell);
    }
    for (int k = 1; k <= 3; ++k) {
        LayerGroupBlock& b = *b0KindBlock(k);
        b.root = pick(in.next());
        b.layerList = pick(in.next());
        b.groupList = pick(in.next());
        b.layerCount = in.next() % 20;
        b.groupCount = in.next() % 20;
        b.curLayer = in.next() % 20;
        b.curGroup = in.next() % 20;
    }
    B0INITTwin();
    b0InitSheetSets();
    for (int32_t k = 0; k <= 3; ++k) {
        int32_t ids[4], got = 0, cursor = 0, guard = 0;
        do b0LayerListNext(k, ids, 4, &got, &cursor);
        while (cursor != 0 && ++guard < 100);
        cursor = guard = 0;
        do b0GroupListNext(k, ids, 4, &got, &cursor);
        while (cursor != 0 && ++guard < 100);
        int32_t n = 0, id = 0;
        for (const int32_t r : made) {
            b0glsi(k, r, &n);
            b0ggki(k, r, &n);
            b0LayerKind(r);
            b0GroupKind(r);
            b0LayerClass(1 + (r & 3), r);
        }
        b0ggni(k, "G", 1, &id);
        b0FindLayerByName(k, "LC", 2, &id);
        int32_t cell = 0;
        b0CurCell(k, &cell);
        for (int32_t l = 1; l <= 3; ++l)
            for (int32_t g = 1; g <= 3; ++g) b0FindCell(k, b0GetLayerId(k, l), b0GetGroupId(k, g), &cell);
    }
    for (const int32_t cell : cells) {
        b0ElemOwnerInfo(cell);
        b0MergeCellAttrs(cell, input.data(), static_cast<int32_t>(std::min<size_t>(input.size(), 300)));
        b0DrawCellColour(cell, 1, 1);
        int32_t words[200], n = 0;
        b0GetItemData(cell, words, 200, &n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    std::vector<int32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    std::string pattern = kvfuzz::workPath("kvfuzz-layers-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return 0;
    {
        Database db(pattern);
        run(words);
        for (int k = 1; k <= 3; ++k) *b0KindBlock(k) = LayerGroupBlock{};
        m_k4init();
    }
    return 0;
}
