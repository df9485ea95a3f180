// The external-commands menu entries.
#include "shell/extmenu.h"

#include <string>

#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "shell/services.h"
#include "shell/shellhooks.h"

namespace {

const std::string kTools = "ツール", kExternal = "外部コマンド";

int32_t findMenu(const std::string& name)
{
    int32_t id = 0;
    bnFindCommand(name.data(), int32_t(name.size()), &id);
    return id;
}

// A named item with its caption as text face; 0 when a record cannot be made.
int32_t addCaptioned(int32_t menu, const std::string& name, const std::string& caption)
{
    const int32_t page = b1MenuItemList(menu);
    int32_t item = 0, face = 0;
    if (page == 0 || bnAddNamedItem(page, name.data(), int32_t(name.size()), &item) != 0 || item == 0) return 0;
    if (bncdpr(caption.data(), int32_t(caption.size()), 1, 0, &face) != 0) return 0;
    bnLinkItem(item, 0, face);
    bnLinkItem(item, 1, face);
    return item;
}

}  // namespace

int32_t b1MenuItemList(int32_t menu)
{
    int32_t page = 0;
    bnGetCurrentPage(menu, &page);
    if (page == 0) bnFindPage(menu, 1, &page);
    return page;
}

extern "C" int32_t b1AddExternalMenuItem(const char* caption, int32_t captionLength, const char* command,
                                         int32_t commandLength)
{
    const ShellServices& s = shellServices();
    const int32_t tools = findMenu(kTools);
    if (tools == 0) return kv::fail(1);
    int32_t entry = 0, count = 0, more = 0;
    bnFindItemsByName(tools, kExternal.data(), int32_t(kExternal.size()), &entry, 1, &count, &more);
    if (count < 1) {
        entry = addCaptioned(tools, kExternal, kExternal);
        if (entry == 0) return kv::fail(2);
        kv::shell::shellPopupHooks().repaintItem(tools, entry);
    }
    s.bnSetItemSubmenu(entry, 1);
    bnSetItemDisabled(tools, entry, 0);

    int32_t popup = findMenu(kExternal);
    const bool created = popup == 0;
    if (created) {
        if (bnRegisterName(kExternal.data(), int32_t(kExternal.size()), &popup) != 0 || popup == 0) return kv::fail(1);
        bnSetKind(popup, -2);
        int32_t page = 0;
        if (bnAddPage(popup, 1, &page) != 0) return kv::fail(2);
        bnSetCurrentPage(popup, page);
    }
    const std::string name(caption ? caption : "", size_t(std::max(captionLength, 0)));
    const int32_t item = addCaptioned(popup, name, name);
    if (item == 0) return kv::fail(2);
    std::string action(command ? command : "", size_t(std::max(commandLength, 0)));
    if (action.empty() || action.back() != ';') action += ';';
    if (bnSetItemData(item, 1, action.data(), int32_t(action.size())) != 0) return kv::fail(2);
    if (created) kv::shell::shellPopupHooks().registerPopup(popup);
    else kv::shell::shellPopupHooks().repaintItem(popup, item);
    return 0;
}
