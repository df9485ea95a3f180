// Fuzz entry point: the menus' settings records as a damaged settings file
// may hold them. A scratch menu database holds a plain menu, a strip whose
// button is a twin and the item menu they name; the first byte picks the
// load's flags and the rest, taken as 32-bit words, is read as layout
// records and as shortcut records. Saves into small buffers follow. Nothing
// may stop, fault, hang or read past the words given.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dbkernel_support.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/services.h"
#include "menus/shortcuts.h"

namespace {

int32_t named(const char* name, int32_t kind)
{
    int32_t id = 0;
    bnRegisterName(name, static_cast<int32_t>(std::strlen(name)), &id);
    bnSetKind(id, kind);
    return id;
}

int32_t itemOf(int32_t menu, const char* name)
{
    int32_t page = 0, item = 0;
    bnFindPage(menu, 1, &page);
    if (page == 0) bnAddPage(menu, 1, &page);
    bnAddNamedItem(page, name, static_cast<int32_t>(std::strlen(name)), &item);
    return item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096 || size < 1) return 0;
    fuzzsupport::quietDebugOutput();
    m_adinit();
    azerr = 0;
    bnSetMenusServices(nullptr);
    bnResetMenuState();
    kvtest::ScratchDatabases dbs;
    const auto db = dbs.open("menu");
    if (bnOpenMenuDb(db.id) != 0) return 0;
    const int32_t source = named("A", 0);
    const int32_t one = itemOf(source, "x");
    itemOf(source, "yy");
    const int32_t plain = named("PLAIN", 0);
    itemOf(plain, "p");
    const int32_t strip = named("S", 5);
    bnCopyItem(itemOf(strip, "b"), one);
    bnNoteLayoutChange(plain);
    bnNoteLayoutChange(strip);

    const int32_t flags = data[0] & 5;
    // The words as an exact-size array, so that a read past them faults
    // under the sanitizers.
    const size_t words = (size - 1) / 4;
    std::vector<int32_t> input(words);
    if (words) std::memcpy(input.data(), data + 1, words * 4);
    bnLoadLayout(flags, input.data(), static_cast<int32_t>(words));
    bnLoadShortcuts(input.data(), static_cast<int32_t>(words));
    if (words >= 2) {
        int32_t changed = 0;
        bnLoadStripItems(strip, input.data(), static_cast<int32_t>(words), &changed);
    }
    for (int32_t capacity : {2, 40}) {
        std::vector<int32_t> out(2 * static_cast<size_t>(capacity), 0);
        int32_t written = 0;
        bnssav(out.data(), capacity, &written);
        bnSaveShortcuts(out.data(), capacity, &written);
    }

    bnCloseMenuDb();
    bnResetMenuState();
    return 0;
}
