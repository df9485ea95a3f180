// Fuzz entry point: recent-drawing names as a damaged display settings file
// hands them over, one a line, added to the recent list of a file menu. A
// name must either reach the command text of its menu entry unchanged (read
// back as the command language reads a text literal) or not be listed; the
// list never holds more than its capacity or a name twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cmdlang/compiler.h"
#include "db/kindtables.h"
#include "dbkernel_support.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "shell/recent.h"

namespace {

std::string commandOf(int32_t item)
{
    std::vector<char> text(4096);
    int32_t length = 0;
    if (bnReadItemText(item, 1, text.data(), static_cast<int32_t>(text.size()), &length) != 0) return {};
    return std::string(text.data(), static_cast<size_t>(length));
}

void check()
{
    const RecentDbList& r = b1RecentList();
    if (static_cast<int32_t>(r.entries.size()) > r.capacity) abort();
    std::set<std::string> seen;
    for (const RecentDbEntry& e : r.entries) {
        if (!seen.insert(e.name).second) abort();
        if (e.item == 0) continue;
        const std::string text = commandOf(e.item);
        if (text.rfind("B1SDBN '", 0) != 0) abort();
        std::vector<char> back(300);
        int32_t position = 8, length = 0;
        char closing = 0;
        if (acQuotedText(text.data(), static_cast<int32_t>(text.size()), &position, back.data(), 300, &length,
                         &closing) != 0 ||
            std::string(back.data(), static_cast<size_t>(length)) != e.name)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    fuzzsupport::quietDebugOutput();
    static const bool tables = a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
    if (!tables) return 0;
    m_adinit();
    azerr = 0;
    kvtest::ScratchDatabases dbs;
    const auto db = dbs.open("menu");
    if (bnOpenMenuDb(db.id) != 0) return 0;
    int32_t menu = 0, page = 0, open = 0, exit = 0;
    bnRegisterName("ファイル", 8, &menu);
    bnAddPage(menu, 1, &page);
    bnAddNamedItem(page, "開く", 4, &open);
    bnAddNamedItem(page, "終了", 4, &exit);
    b1ResetRecentList();

    // Lines of the input; the first byte of each input decides whether the
    // menu is rebuilt after the adds.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool rebuild = !text.empty() && (text[0] & 1) != 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        b1RecentAdd(line.data(), static_cast<int32_t>(line.size()));
        check();
        at = end + 1;
    }
    if (rebuild) {
        b1RecentMenuBuild();
        check();
    }
    b1ResetRecentList();
    bnCloseMenuDb();
    return 0;
}
