// Fuzz entry point: the attribute panel and the sub-item panel over
// records and definitions made elsewhere. Each input gets a fresh drawing
// with one item of each kind and a structure of three sub-items, and
// headless sub-windows 9 and 59 laid out as the shipped ones. The first
// byte picks what the rest damages: bit 0 the element's attribute record
// (its data words), bit 1 the structure's definition (its words from the
// third on), bit 2 a second attribute record inherited through a part
// definition. The panel is filled and drawn, every row's value is read,
// and the structure's entry is opened in the sub-item panel, filled in its
// three modes and its sub-items selected. Nothing may stop, fault or hang,
// no row may name an entry outside its record, and the rows stay within
// the panel's 1199.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/panel.h"
#include "attributes/start.h"
#include "attributes/subitems.h"
#include "attributes/values.h"
#include "dbkernel_support.h"
#include "forms/defining.h"
#include "forms/install.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvui/winconst.h"
#include "scratch_drawing.h"
#include "window/frames.h"
#include "window/services.h"

namespace {

const std::string& folder()
{
    static const std::string f = fuzzsupport::scratchFolder("kvfuzz-attrpanel-XXXXXX");
    return f;
}

// The database of stem, open and current; its files in files when given
// (the drawing's close leaves them open, and the kernel holds 100).
int32_t openDatabase(const std::string& stem, int32_t* files = nullptr)
{
    int32_t master = 0, work = 0, id = 0;
    m_a2sdbver(1);
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master) != 0 ||
        m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work) != 0 || m_a2init(&id, master, work) != 0 ||
        m_a2open(id, "M", 0) != 0)
        std::abort();
    int32_t previous = 0, first = 0;
    m_a2xvcb(id, &previous);
    m_a4cwk(&first);
    if (files) files[0] = master, files[1] = work;
    return id;
}

// Sub-windows 9 and 59 as the shipped database lays them out: headings,
// names and values, type pictures, a scroll bar.
void defineWindows()
{
    for (const int32_t n : {9, 59}) {
        const int32_t rows = n == 9 ? 10 : 8, h = rows * 18 + 4;
        bxDefineWindow(n, 700, 160, 340, h + 20);
        bxSetWindowStyle(n, 3, 0, 1, 0, 0);
        bxDefinePane(n, 1, 1, 0, 0, 323, 20);
        bxDefineField(n, 1, 1, 0, 0, 323, 20, 1, 2, 0, 0, 150, 20, 4);
        bxDefinePane(n, 3, 1, 0, 20, 20, h);
        bxDefineField(n, 3, 1, 2, 2, 16, rows * 18, rows, 1, 0, 0, 16, 18, 4);
        bxDefinePane(n, 2, 1, 20, 20, 303, h);
        bxDefineField(n, 2, 1, 0, 2, 130, rows * 18, rows, 1, 0, 0, 130, 18, 4);
        bxDefineField(n, 2, 2, 132, 2, 170, rows * 18, rows, 1, 0, 0, 170, 18, 4);
        bxDefinePane(n, 4, 2, 323, 20, 17, h);
        bxDefineControl(n, 4, 1, 0, 0, 17, h, 11, 1);
    }
}

struct Items {
    std::vector<int32_t> ids;
    int32_t structure = 0;
};

Items defineItems()
{
    Items out;
    const struct {
        const char* name;
        int32_t type;
    } kinds[] = {{"l", 1},    {"f", 2},     {"d", 3},     {"t", 4},  {"p", 5},     {"b", 6},
                 {"w", 8},    {"k", 12},    {"面積", 15}, {"x", 15}, {"date", 16}, {"file", 17},
                 {"len", 18}, {"area", 19}, {"vol", 20},  {"s", 21}, {"n", 22},    {"hi", 30}};
    for (const auto& k : kinds) {
        int32_t id = 0;
        if (artpvl(k.name, static_cast<int32_t>(std::strlen(k.name)), k.type, &id) == 0 && id > 0) {
            out.ids.push_back(id);
            if (k.type == 21) out.structure = id;
        }
    }
    int32_t number = 0;
    if (out.structure) {
        arstpv(out.structure, "a", 1, 1, 4, &number);
        arstpv(out.structure, "b", 1, 4, 8, &number);
        arstpv(out.structure, "c", 1, 3, 8, &number);
    }
    return out;
}

void put(int32_t record, const std::vector<int32_t>& w)
{
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
    if (!w.empty()) m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
}

void run(uint8_t pick, const std::vector<int32_t>& w)
{
    const Items items = defineItems();
    int32_t element = 0, record = 0;
    if (m_a4ck(&element) != 0 || arGetOrMakeAttrRecord(element, &record) != 0 || record == 0) return;
    // A well-formed start: one entry of each item, the structure's 20 bytes.
    for (const int32_t id : items.ids) {
        const char value[20] = "0123456789abcdefghi";
        arpvlp(record, 1, id, 0, value, id == items.structure ? 20 : 8);
    }
    if (pick & 1) put(record, w);
    if ((pick & 2) && items.structure) {
        int32_t definition = 0;
        arItemDefFind(items.structure, &definition);
        if (definition > 0) {
            std::vector<int32_t> head(2);
            int32_t got = 0;
            m_a4gdn(definition, 1, 2, head.data(), &got);
            std::vector<int32_t> all(head.begin(), head.end());
            all.insert(all.end(), w.begin(), w.end());
            put(definition, all);
        }
    }
    if (pick & 4) {
        int32_t part = 0, inherited = 0;
        if (m_a4ck(&part) == 0 && arGetOrMakeAttrRecord(part, &inherited) == 0 && inherited != 0) {
            put(inherited, w);
            m_a4l(element, 21, part, 20);
        }
    }
    arPanelOpen(element, record);
    const auto& s = kv::attributes::panelState();
    if (s.panelCount < 0 || s.panelCount > kv::attributes::kPanelRows - 1) std::abort();
    for (int32_t scroll : {0, 5, s.panelCount}) {
        kv::attributes::panelState().panelScroll = scroll;
        arPanelDraw(element, record);
    }
    for (int32_t k = 0; k < s.panelCount; ++k) {
        const int32_t owner = s.panelOwners[size_t(k)];
        if (owner == 0) std::abort();
        int32_t n = 1;
        for (int32_t j = 0; j < k; ++j)
            if (s.panelOwners[size_t(j)] == owner && s.panelItems[size_t(j)] == s.panelItems[size_t(k)]) ++n;
        int32_t position = 0, length = 0;
        // Every row names an entry of its record.
        if (arFindValue(owner < 0 ? -owner : owner, s.panelItems[size_t(k)], n, &position, &length) == 0 &&
            position == 0)
            std::abort();
        const auto value = kv::attributes::arPanelRowValue(owner, s.panelItems[size_t(k)], n);
        if (value.text.size() > 800) std::abort();
        arPanelSelect(owner, s.panelItems[size_t(k)], n);
    }
    for (const int32_t owner : {record, -record}) {
        if (!items.structure) break;
        arSubOpen(0, 1, owner, items.structure, 1);
        for (const int32_t mode : {0, 1, 2}) arSubFill(mode);
        for (const int32_t number : {0, 1, 2, 3, 4, 60}) arSubSelect(number);
        const auto& lists = kv::attributes::subPanelLists();
        if (s.subCount > s.subCapacity || lists.numbers.size() < size_t(s.subCapacity)) std::abort();
        for (int32_t i = 0; i < s.subCount; ++i)
            if (lists.offsets[size_t(i)] < 0) std::abort();
        int32_t chosen = 0;
        arSubEvent(59, 3, nullptr, nullptr, 0, &chosen);
        arSubClose();
    }
    arPanelClose();
}

}  // namespace

// The panels draw texts: what fontconfig keeps for the fonts it found is
// not this program's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 20000) return 0;
    fuzzsupport::quietDebugOutput();
    static const bool ready = [] {
        m_adinit();
        m_a1SetSlotCount(200);
        kv::attributes::start();
        return true;
    }();
    (void)ready;
    static const int32_t work = openDatabase(folder() + "/work");
    static const int32_t windows = [] {
        const int32_t db = openDatabase(folder() + "/windows");
        mySetWindowServices(nullptr);
        bxSetFormsServices(nullptr);
        bxSetWindowDatabase(db);
        {
            BxWindowDbScope scope;
            if (bxEnsureWindowRoots() != 0) std::abort();
        }
        defineWindows();
        if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) std::abort();
        kvui::Hwnd frame = nullptr;
        myCreateFrame(&frame, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        if (frame) kvui::showWindow(frame, kvui::SW_SHOWNORMAL);
        bxInstallToolkitServices();
        return db;
    }();
    (void)windows;
    kv::attributes::setKeyFileDatabase(work);
    azerr = 0;
    static int runs = 0;
    // The fuzzer forks its runs from one process and they share its count:
    // the pid keeps a run off the files a run it killed left behind.
    const std::string stem = folder() + "/drawing" + std::to_string(getpid()) + "-" + std::to_string(runs++);
    {
        int32_t files[2] = {};
        const int32_t drawing = openDatabase(stem, files);
        std::vector<int32_t> w((size - 1) / 4);
        if (!w.empty()) std::memcpy(w.data(), data + 1, w.size() * 4);
        run(data[0], w);
        arCloseKeyFiles(0);
        fuzzsupport::closeDrawing(drawing);
        for (const int32_t f : files) m_aiccls0(f);
    }
    std::remove((stem + ".mst").c_str());
    std::remove((stem + ".wrk").c_str());
    return 0;
}
