// Fuzz entry point: the menu database as a damaged MENU.KLV may hold it. A
// small menu tree is made the ordinary way (a menu with two pages, items
// with texts, tips, scripts, faces, styles and geometry, a submenu and a
// twin, image faces plain and packed), then the input overwrites the class words of its records and the
// words of the data records hanging off them, and the first byte picks which
// stream words of the two faces it also overwrites. Every reader of the
// menus then runs over it: the name index and item search, texts, tips and
// stored scripts, states and on-lists, geometry and hit tests, face reading
// and drawing, the item action, opening and the refresh cycle, and last the
// deletion of the whole tree. Nothing may stop, fault or hang.
#include <cstdint>
#include <cstring>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "dbkernel_support.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "output/api.h"

namespace {

// Relation numbers of the stored menu layout.
enum : int32_t {
    kGeometry = 5, kCondition = 6, kState = 11, kOffFace = 13, kOnFace = 14, kText0 = 17, kText1 = 26,
    kCode0 = 27, kCode1 = 28, kPalette = 29, kStyle = 30, kTip = 31, kText2 = 32,
};

int32_t firstOf(int32_t record, int32_t relation)
{
    int32_t ids[1] = {}, n = 0, cursor = 0;
    m_a4sf(record, relation, ids, 1, &n, &cursor);
    return n > 0 ? ids[0] : 0;
}

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    int32_t byte() { return at < size ? data[at++] : 0; }
    // Up to 40 words, their count from the next byte.
    std::vector<int32_t> words()
    {
        const size_t wanted = static_cast<size_t>(byte()) % 41;
        const size_t n = std::min(wanted, (size - std::min(at, size)) / 4);
        std::vector<int32_t> w(n);
        if (n) std::memcpy(w.data(), data + at, n * 4);
        at += n * 4;
        return w;
    }
};

// A picture face: one 4 x 2 24-bit bitmap element.
int32_t pictureFace()
{
    std::vector<double> stream(1 + 7, 0.0);
    auto* bytes = reinterpret_cast<uint8_t*>(stream.data());
    const int32_t head[2] = {110, 7}, info[3] = {40, 4, 2};
    const int16_t planes[2] = {1, 24};
    std::memcpy(bytes, head, 8);
    std::memcpy(bytes + 8, info, 12);
    std::memcpy(bytes + 20, planes, 4);
    int32_t id = 0, position = 0;
    a7WriteFigure(&id, stream.data(), static_cast<int32_t>(stream.size()), &position);
    return id;
}

// An image face: a 4 x 2 image of palette indexes, or the same packed.
int32_t imageFace(bool packed)
{
    std::vector<double> stream(1 + 4, 0.0);
    auto* bytes = reinterpret_cast<uint8_t*>(stream.data());
    const int32_t head[6] = {135, 4, 4, 2, 8, packed ? 1 : 0};
    std::memcpy(bytes, head, sizeof head);
    const int32_t n = 8;
    if (packed) std::memcpy(bytes + 24, &n, 4);
    std::memset(bytes + (packed ? 28 : 24), 9, packed ? 4 : 8);
    int32_t id = 0, position = 0;
    a7WriteFigure(&id, stream.data(), static_cast<int32_t>(stream.size()), &position);
    return id;
}

// The packed pixels of image faces: every byte repeated once, which may
// claim more than the room given.
int32_t doubleBytes(const uint8_t* packed, int32_t length, int32_t, int32_t, uint8_t* out, int32_t capacity,
                    int32_t* outLength)
{
    if (length < 0 || static_cast<int64_t>(length) * 2 > capacity) return 1;
    for (int32_t k = 0; k < length; ++k) out[2 * k] = out[2 * k + 1] = packed[k];
    *outLength = 2 * length;
    return 0;
}

void exercise(int32_t menu, int32_t sub)
{
    int32_t id = 0;
    bnFindCommand("M", 1, &id);
    bnFindCommand("MENUMENUMENU2", 13, &id);
    std::vector<int32_t> items;
    int32_t ids[3], count = 0, more = 0;
    do {
        bnFindItemsByName(menu, "*", 1, ids, 3, &count, &more);
        items.insert(items.end(), ids, ids + count);
    } while (more != 0 && items.size() < 100);
    char buffer[200];
    int32_t length = 0;
    std::vector<double> face(64);
    const int32_t colours[2] = {0, 1};
    for (int32_t item : items) {
        for (int32_t mode = 0; mode <= 2; ++mode) bnReadItemText(item, mode, buffer, sizeof buffer, &length);
        bnReadItemTip(item, buffer, sizeof buffer, &length);
        bnRecordName(item, buffer, 20, &length);
        for (int32_t which = 0; which <= 1; ++which) bnReadItemFace(item, which, face.data(), 64, &count);
        for (int32_t state : {0, 1, -1, -2}) {
            int32_t f = 0;
            bnItemFace(item, state, &f);
            bnddpr(0, 0, 0, 35, 20, 0, colours, f, 0);
            bnddpr(0, 0, 0, 35, 20, 1, colours, -f, item);
        }
        int32_t kind = 0, b1 = 0, b2 = 0, c[4];
        bnItemFrameStyle(item, &kind, &b1, &b2);
        bnItemColours(item, &c[0], &c[1], &c[2], &c[3]);
        int32_t x = 0, y = 0, w = 0, h = 0, hit = 0;
        bnItemRect(menu, item, &x, &y, &w, &h);
        bnItemAtPoint(menu, x + 1, y + 1, &hit);
        bnItemIsDisabled(item);
        bnModeMask(item);
    }
    int32_t on[8], cursor = 0, page = 0, x = 0, y = 0, w = 0, h = 0;
    bnReadOnList(menu, on, 8, &count, &cursor);
    bnGetCurrentPage(menu, &page);
    bnConditionName(menu, buffer, 8);
    for (int32_t rectangle : {1, 5, 9}) bnMenuGeometry(rectangle, menu, &x, &y, &w, &h);
    bnMenuExtent(menu, &x, &y, &w, &h);
    bnMenuExtentLocal(sub, &x, &y, &w, &h);
    for (size_t i = 0; i < items.size() && i < 4; ++i) {
        bnItemAction(menu, items[i]);
        bnItemAction(menu, -items[i]);
        bnicnd(items[i], 1);
        acResetLevels();
    }
    bnDisplayCaption(buffer, 2, &length);
    int32_t entry = 0;
    bnOpenMenuEntry(menu, 0, 0, &entry);
    bnOpenMenuEntry(sub, menu, items.empty() ? 0 : items[0], &entry);
    bnRefreshCycle();
    bnFlushItemRepaints();
    acResetLevels();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    fuzzsupport::quietDebugOutput();
    static const bool tables = a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
    if (!tables) return 0;
    m_adinit();
    azerr = 0;
    acResetLevels();
    acResetProgramStack();
    bnSetMenusServices(nullptr);
    OutputApi output = kv::output::api();
    output.expandPixels = doubleBytes;
    kv::lateTable<OutputApi>().install(&output);
    bnResetMenuState();
    kvtest::ScratchDatabases dbs;
    const auto db = dbs.open("menu");
    if (bnOpenMenuDb(db.id) != 0) return 0;
    Input in{data, size};
    const int32_t steer = in.byte();

    // The tree, made whole.
    int32_t menu = 0, sub = 0, twinName = 0, p1 = 0, p2 = 0, sp = 0;
    bnRegisterName("M", 1, &menu);
    bnRegisterName("S", 1, &sub);
    bnRegisterName("MENUMENUMENU1", 13, &twinName);
    bnSetKind(menu, 0);
    bnSetKind(sub, 1);
    bnAddPage(menu, 1, &p1);
    bnAddPage(menu, 2, &p2);
    bnAddPage(sub, 1, &sp);
    int32_t a = 0, b = 0, c = 0, s = 0;
    bnAddNamedItem(p1, "A", 1, &a);
    bnAddNamedItem(p1, "B", 1, &b);
    bnAddNamedItem(p2, "C", 1, &c);
    bnAddNamedItem(sp, "A", 1, &s);
    bnSetSubmenu(b, sub);
    bnLinkTwins(a, s);
    bnSetCurrentPage(menu, 0);
    bnSetConditionName(menu, "COND", 4);
    bnSetPaletteName(menu, "PAL", 3);
    const int32_t style[7] = {1, 0, 1, 2, 3, 4, 5};
    bnSetStyle(menu, style, 7);
    bnSetWindowRect(menu, 10, 20, 200, 100);
    bnSetRectB(menu, 0, 0, 200, 20);
    int32_t text = 0;
    bncdpr("Open", 4, 0, 0, &text);
    const int32_t picture = pictureFace();
    for (int32_t item : {a, b, c, s}) {
        bnSetItemData(item, 0, "A=1;", 4);
        bnSetItemData(item, 1, "A=2;", 4);
        bnSetItemTip(item, "tip", 3);
        bnSetWindowRect(item, 0, 0, 35, 20);
        bnSetStyle(item, style, 7);
        bnLinkItem(item, 0, text);
        bnLinkItem(item, 1, picture);
    }
    // Image faces: the flyout item and the item its submenu shows.
    const int32_t image = imageFace(false), packedImage = imageFace(true);
    bnLinkItem(b, 0, image);
    bnLinkItem(s, 0, packedImage);
    bnSetRectC(b, 1, 1, 9, 3);
    const int32_t code[3] = {0, 0, 0};
    bnWriteItemCode(a, 0, code, 3);
    bnsuat(menu, a);

    // The damage.
    int32_t previous = 0;
    m_a2xvcb(db.id, &previous);
    for (int32_t record : {menu, sub, p1, p2, a, b, c, s}) {
        const std::vector<int32_t> w = in.words();
        if (w.size() > 0) m_a4pci1(record, w[0]);
        if (w.size() > 1) m_a4pci2(record, w[1]);
        if (w.size() > 2) m_a4pci3(record, w[2]);
    }
    for (int32_t record : {menu, a, b, s})
        for (int32_t rel : {kGeometry, kCondition, kState, kText0, kText1, kText2, kCode0, kCode1, kPalette, kStyle, kTip}) {
            const int32_t rec = firstOf(record, rel);
            if (rec == 0) continue;
            const std::vector<int32_t> w = in.words();
            if (w.empty()) continue;
            m_a4pdn(rec, 1, static_cast<int32_t>(w.size()), w.data());
            m_a4pdsz(rec, static_cast<int32_t>(w.size()));
        }
    for (int32_t f : {text, picture, image, packedImage}) {
        const std::vector<int32_t> w = in.words();
        if (w.size() >= 2 && f != 0)
            a7PutStreamWords(f, reinterpret_cast<const double*>(w.data()), static_cast<int32_t>(w.size() / 2),
                             steer % 8);
    }

    exercise(menu, sub);
    bnDeleteMenu(menu);
    bnDeleteMenu(sub);
    bnCloseMenuDb();
    bnResetMenuState();
    acResetLevels();
    acResetProgramStack();
    return 0;
}
