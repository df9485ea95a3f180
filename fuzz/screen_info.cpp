// Fuzz entry point: the screen information of a drawing as a drawing file
// delivers it. The records of a screen root are built with the kernel and
// filled with the input's words; then every block's restore reads them into
// owner state of its own (the window core's and model display's work left
// to neutral entries), the pruning rewrites the contents records, and the
// screen is saved again over what was read.
//
// Input: byte 0 the layouts (bit 0: block 1 of 31 words, bit 1: block 7 of
// 31 words); then sections [code u16, count u16, count words]: code
// 0x02xx block 2, 0x05xx block 5, 0x08xx block 8, 0x04ww the contents of
// window ww, 0x06tt the work area of view type tt, 0x07ww the work plane of
// window ww (101 global, 102 named), 0x1wwp part p (1-10) of window ww's
// record (window 0x65 = 101: the layout extras).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dbkernel_support.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvsys/debugout.h"
#include "shell/screenblocks.h"
#include "shell/screenlayout.h"
#include "shell/services.h"

namespace {

std::string gDir;

struct Owners {
    WindowLayout windows[101];
    LayoutGlobals globals;
    ViewMemoryTable memory;
    WorkAreaTable areas;
    WindowWorkPlane planes[101];
    GlobalWorkPlane global;
};
Owners* gOwners = nullptr;

void removeFolder() { rmdir(gDir.c_str()); }

bool setUp()
{
    m_adinit();
    fuzzsupport::quietDebugOutput();
    gDir = fuzzsupport::scratchFolder("kvfuzz-screen-XXXXXX");
    std::atexit(removeFolder);
    ShellServices s = shellServices();
    s.awWindowLayout = [](int32_t w) { return w >= 1 && w <= 100 ? &gOwners->windows[w] : nullptr; };
    s.awLayoutGlobals = [] { return &gOwners->globals; };
    s.awViewMemoryTable = [] { return &gOwners->memory; };
    s.awWorkAreaTable = [] { return &gOwners->areas; };
    s.awWindowWorkPlane = [](int32_t w) { return w >= 1 && w <= 100 ? &gOwners->planes[w] : nullptr; };
    s.awGlobalWorkPlane = [] { return &gOwners->global; };
    s.awOpenViewWindows = [](int32_t* list, int32_t capacity) {
        int32_t n = 0;
        for (int32_t w = 1; w <= 100 && n < capacity; ++w)
            if (gOwners->windows[w].viewType != 0) list[n++] = w;
        return n;
    };
    s.b1ProgressBegin = [](const char*, int32_t, int32_t, int32_t, int32_t) { return 0; };
    s.b1ProgressStep = [](int32_t) { return 0; };
    s.b1ProgressEnd = [] { return 0; };
    setShellServices(&s);
    return true;
}

int32_t openDb()
{
    m_a2sdbver(1);
    int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
    if (m_aicopn0((gDir + "/s.mst").c_str(), "OI", "INTO", &master) != 0) return 0;
    if (m_aicopn0((gDir + "/s.wrk").c_str(), "OI", "INTO", &work) != 0) return 0;
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) return 0;
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) return 0;
    return id;
}

void closeDb(int32_t id)
{
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
    m_a4smod(0, 1);
    m_a4aclr();
    m_a4rtrm();
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    m_a2term(id);
    std::remove((gDir + "/s.mst").c_str());
    std::remove((gDir + "/s.wrk").c_str());
}

int32_t make(bool type3, int32_t size)
{
    int32_t r = 0;
    if ((type3 ? m_a4cek(&r) : m_a4cd(&r)) != 0) return 0;
    if (size > 0) m_a4pdsz(r, size);
    return r;
}

// The record at word k of parent, made and linked when missing.
int32_t at(int32_t parent, int32_t k, bool type3, int32_t size = 0)
{
    const int32_t c = m_a4gdsz(parent) >= k ? m_a4gd(parent, k) : 0;
    if (c > 0 && m_a4vc(c) == 1) return c;
    const int32_t r = make(type3, size);
    if (r != 0) m_a4l(parent, k, r, 0);
    return r;
}

void fill(int32_t record, const std::vector<int32_t>& words)
{
    m_a4pdsz(record, static_cast<int32_t>(words.size()));
    if (!words.empty()) m_a4pdn(record, 1, static_cast<int32_t>(words.size()), words.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    m_a1SetSlotCount(200);
    const int32_t db = openDb();
    if (db == 0) std::abort();
    static Owners owners;
    owners = Owners{};
    gOwners = &owners;

    const int32_t root = make(true, 8);
    const int32_t layout = at(root, 1, true, (data[0] & 1) ? 31 : 101);
    const int32_t planes = at(root, 7, true, (data[0] & 2) ? 31 : 102);
    for (size_t p = 1; p + 4 <= size;) {
        uint16_t code = 0, count = 0;
        std::memcpy(&code, data + p, 2);
        std::memcpy(&count, data + p + 2, 2);
        p += 4;
        const size_t n = std::min<size_t>(count, (size - p) / 4);
        std::vector<int32_t> words(n);
        if (n > 0) std::memcpy(words.data(), data + p, 4 * n);
        p += 4 * n;
        const int32_t group = code >> 8, item = code & 0xFF;
        int32_t record = 0;
        if (group == 2 || group == 5 || group == 8) {
            record = at(root, group, false);
        } else if (group == 4 && item >= 1 && item <= 100) {
            record = at(at(root, 4, true, 100), item, false);
        } else if (group == 6 && item >= 1 && item <= 20) {
            record = at(at(root, 6, true, 20), item, false);
        } else if (group == 7 && item >= 1 && item <= std::min(m_a4gdsz(planes), 102)) {
            record = at(planes, item, false);
        } else if (group >= 0x10 && group <= 0x1F) {
            const int32_t window = ((code >> 4) & 0xFF), part = code & 0xF;
            if (window >= 1 && window <= std::min(m_a4gdsz(layout), 101)) {
                if (window == std::min(m_a4gdsz(layout), 101)) {
                    record = at(layout, window, false);  // the extras
                } else if (part >= 1 && part <= 10) {
                    record = at(at(layout, window, true, 10), part, false);
                }
            }
        }
        if (record != 0) fill(record, words);
    }
    b1RestoreViewImages(root);
    b1RestoreWorkAreas(root);
    b1wrst(root);
    b1RestoreViewMemory(root);
    b1mrst(root);
    B1HRST(root);
    b1RestoreCurLayers(root);
    // What was read is saved again over the records it came from.
    b1wsav(root);
    b1hszv(root);
    b1SaveStoredViews(root);
    b1SaveFuncDefaults(root);
    b1SaveGridPlanes(root);
    b1SaveViewPictures(root);
    gOwners = nullptr;
    closeDb(db);
    m_aiterm();
    m_a1term();
    m_a1SetSlotCount(0);
    return 0;
}
