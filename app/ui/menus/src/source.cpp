// The menu source built into the menu database (see menus/source.h).
//
// Invariants
//  - Every menu name is registered before any item is made, so that an item
//    may open a menu defined further on; a repeated name fails the build.
//  - A picture map is turned into a figure once and shared by every item
//    that shows it.
#include "menus/source.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "buildsupport/pixelmap.h"
#include "cmdlang/compiler.h"
#include "db/figurewrite.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/shortcuts.h"
#include "menus/menuwin.h"
#include "menus/paint.h"

namespace {

struct Line {
    int number = 0;
    std::string keyword, rest;  // rest in Shift-JIS
};

bool toSjis(const std::string& utf8, std::string* out)
{
    out->assign(utf8.size() + 1, '\0');
    int32_t count = 0;
    if (utf8.empty()) {
        out->clear();
        return true;
    }
    if (m_aaConvUTF8toSJIS(utf8.data(), static_cast<int32_t>(utf8.size()), out->data(),
                           static_cast<int32_t>(out->size()), &count) != 0)
        return false;
    out->resize(static_cast<size_t>(count));
    return true;
}

bool readLines(const std::string& file, std::vector<Line>* lines, MenuSourceError* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = {file, 0, "cannot be read"};
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] == ';') continue;
        text.erase(0, start);
        const size_t blank = text.find(' ');
        Line line;
        line.number = number;
        line.keyword = text.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : text.substr(blank + 1);
        if (!toSjis(rest, &line.rest)) {
            *error = {file, number, "not convertible to Shift-JIS"};
            return false;
        }
        lines->push_back(line);
    }
    return true;
}

std::vector<int32_t> numbers(const std::string& rest, bool* ok)
{
    std::istringstream in(rest);
    std::vector<int32_t> out;
    std::string word;
    *ok = true;
    while (in >> word) {
        char* end = nullptr;
        const long v = std::strtol(word.c_str(), &end, 10);
        if (*end != 0) *ok = false;
        out.push_back(static_cast<int32_t>(v));
    }
    return out;
}

class Builder {
public:
    Builder(const std::string& pictures, MenuSourceError* error) : pictures_(pictures), error_(error) {}

    bool registerMenus(const std::string& file, const std::vector<Line>& lines)
    {
        file_ = file;
        for (const Line& l : lines) {
            if (l.keyword != "menu") continue;
            int32_t id = 0;
            const int32_t st = bnRegisterName(l.rest.data(), static_cast<int32_t>(l.rest.size()), &id);
            if (st == 1) return fail(l, "the menu name repeats");
            if (st != 0) return fail(l, "the menu cannot be registered (" + std::to_string(st) + ")");
            menus_[l.rest] = id;
        }
        return true;
    }

    bool build(const std::string& file, const std::vector<Line>& lines)
    {
        file_ = file;
        menu_ = page_ = item_ = 0;
        for (const Line& l : lines)
            if (!statement(l)) return false;
        finishMenu();
        return true;
    }

    bool linkLater()
    {
        for (const Pending& p : submenus_) {
            const auto at = menus_.find(p.name);
            if (at == menus_.end()) return fail(p.line, "no menu of that name", p.file);
            bnSetSubmenu(p.item, at->second);
            // A native drop-down opens from its entry by the item's name.
            if (bnKind(at->second) == -2) bnSetItemMenuFlag(p.item, 1);
        }
        for (const Pending& p : twins_) {
            const size_t blank = p.name.find(' ');
            const auto at = menus_.find(p.name.substr(0, blank));
            int32_t ids[1] = {}, count = 0, more = 0;
            if (at != menus_.end() && blank != std::string::npos) {
                const std::string item = p.name.substr(blank + 1);
                bnFindItemsByName(at->second, item.data(), static_cast<int32_t>(item.size()), ids, 1, &count, &more);
                if (more) {
                    more = 0;
                    int32_t rest[1];
                    bnFindItemsByName(0, "", 0, rest, 1, &count, &more);
                    count = 1;
                }
            }
            if (count == 0) return fail(p.line, "no item to be the twin of", p.file);
            bnLinkTwins(ids[0], p.item);
        }
        return true;
    }

private:
    struct Pending {
        std::string file;
        Line line;
        int32_t item = 0;
        std::string name;
    };

    bool fail(const Line& l, const std::string& message, const std::string& file = {})
    {
        *error_ = {file.empty() ? file_ : file, l.number, message};
        return false;
    }

    // Items without a rectangle of their own are laid out in rows of 20
    // pixels down (orientation 2 and above) or cells of 80 across; a menu
    // without a rectangle gets the one its items fill. Strips lay out their
    // own grid.
    void finishMenu()
    {
        if (menu_ == 0) return;
        if (bnSetCurrentPage(menu_, 0) != 0) azerr = 0;  // a menu without pages has none
        if (bnKind(menu_) == 5) return;
        const bool down = bnOrientation(menu_) >= 2;
        int32_t mx = 0, my = 0, mw = 0, mh = 0;
        bnMenuGeometry(1, menu_, &mx, &my, &mw, &mh);
        const int32_t width = down ? (mw > 0 ? mw : 160) : 80;
        int32_t most = 0;
        for (int32_t number = 1; number <= 100; ++number) {
            int32_t page = 0;
            bnFindPage(menu_, number, &page);
            if (page == 0) continue;
            int32_t ids[100], count = 0, cursor = 0;
            bnSearchItems(page, ids, 100, &count, &cursor);
            for (int32_t k = 0; k < count; ++k) {
                int32_t x = 0, y = 0, w = 0, h = 0;
                bnMenuGeometry(1, ids[k], &x, &y, &w, &h);
                if (w == 0) bnSetWindowRect(ids[k], down ? 0 : 80 * k, down ? 20 * k : 0, width, 20);
            }
            most = std::max(most, count);
        }
        if (mw == 0 && most > 0) bnSetWindowRect(menu_, mx, my, down ? width : 80 * most, down ? 20 * most : 20);
    }

    // The record a property line applies to: the item when one is open.
    int32_t target() const { return item_ != 0 ? item_ : menu_; }

    bool statement(const Line& l)
    {
        const std::string& k = l.keyword;
        bool ok = true;
        const std::vector<int32_t> n = numbers(l.rest, &ok);
        auto one = [&]() { return ok && n.size() == 1; };
        if (k == "menu") {
            finishMenu();
            menu_ = menus_[l.rest];
            menuName_ = l.rest;
            page_ = item_ = 0;
            pageItems_.clear();
            return true;
        }
        if (menu_ == 0) return fail(l, "'" + k + "' before the first menu");
        if (k == "kind" && one()) return bnSetKind(menu_, n[0]), true;
        if (k == "orientation" && one()) return bnSetOrientation(menu_, n[0]), true;
        if (k == "grip" && one()) return bnSetGripCode(menu_, n[0]), true;
        if (k == "condition")
            return bnSetConditionName(target(), l.rest.data(), static_cast<int32_t>(l.rest.size())) == 0 ||
                   fail(l, "the condition cannot be stored");
        if (k == "palette")
            return bnSetPaletteName(menu_, l.rest.data(), static_cast<int32_t>(l.rest.size())) == 0 ||
                   fail(l, "the colour table cannot be stored");
        if (k == "style" && ok && !n.empty() && n.size() <= 7)
            return bnSetStyle(target(), n.data(), static_cast<int32_t>(n.size())) == 0 ||
                   fail(l, "the style cannot be stored");
        if (k == "rect" && ok && n.size() == 4)
            return bnSetWindowRect(target(), n[0], n[1], n[2], n[3]) == 0 || fail(l, "the rectangle cannot be stored");
        if (k == "page" && one()) {
            item_ = 0;
            pageItems_.clear();
            return bnAddPage(menu_, n[0], &page_) == 0 || fail(l, "the page cannot be made");
        }
        if (k == "item") {
            if (page_ == 0) return fail(l, "an item before the first page");
            if (!pageItems_.insert(l.rest).second) return fail(l, "the item name repeats on its page");
            itemName_ = l.rest;
            return bnAddNamedItem(page_, l.rest.data(), static_cast<int32_t>(l.rest.size()), &item_) == 0 ||
                   fail(l, "the item cannot be made");
        }
        static const std::set<std::string> kItemStatements = {"text", "picture", "tip", "script0", "script1",
                                                              "script2", "group", "mask", "state", "submenu", "twin",
                                                              "shortcut"};
        if (kItemStatements.count(k) == 0) return fail(l, "'" + k + "' is not a statement or its values are wrong");
        if (item_ == 0) return fail(l, "'" + k + "' needs an item");
        if (k == "shortcut") {
            char a[512], b[512];
            int32_t la = 0, lb = 0;
            if (!one() || n[0] <= 0) return fail(l, "a shortcut number is a positive number");
            if (bnShtcutLookup(n[0], a, b, 512, &la, &lb) != 1) return fail(l, "the shortcut number repeats");
            azerr = 0;
            return bnShtcutPut(n[0], menuName_.data(), static_cast<int32_t>(menuName_.size()), itemName_.data(),
                               static_cast<int32_t>(itemName_.size()), nullptr) == 0 ||
                   fail(l, "the shortcut entry cannot be stored (a menu name with a blank?)");
        }
        if (k == "text") {
            int32_t face = 0;
            if (bncdpr(l.rest.data(), static_cast<int32_t>(l.rest.size()), 0, 0, &face) != 0)
                return fail(l, "the text face cannot be made");
            bnLinkItem(item_, 0, face);
            bnLinkItem(item_, 1, face);
            return true;
        }
        if (k == "picture") return picture(l);
        if (k == "tip")
            return bnSetItemTip(item_, l.rest.data(), static_cast<int32_t>(l.rest.size())) == 0 ||
                   fail(l, "the tip cannot be stored");
        if (k == "script0" || k == "script1" || k == "script2") return script(l, k.back() - '0');
        if (k == "group" && one()) return bnSetItemGroup(item_, n[0]), true;
        if (k == "mask" && one()) return bnSetModeMask(item_, n[0]), true;
        if (k == "state" && one()) {
            if (n[0] == 1) return bnsuat(menu_, item_) == 0 || fail(l, "the state cannot be stored");
            bnSetClassWord1(item_, n[0]);
            return true;
        }
        if (k == "submenu") return submenus_.push_back({file_, l, item_, l.rest}), true;
        if (k == "twin") return twins_.push_back({file_, l, item_, l.rest}), true;
        return fail(l, "'" + k + "' is not a statement or its values are wrong");
    }

    bool script(const Line& l, int32_t mode)
    {
        std::vector<int32_t> code(10000);
        int32_t length = 0;
        const int32_t st = acCompileText(l.rest.data(), static_cast<int32_t>(l.rest.size()), code.data(),
                                         static_cast<int32_t>(code.size()), &length);
        azerr = 0;
        if (st != 0 && st != 1 && st != 5) return fail(l, "the script does not compile (" + std::to_string(st) + ")");
        return bnSetItemData(item_, mode, l.rest.data(), static_cast<int32_t>(l.rest.size())) == 0 ||
               fail(l, "the script cannot be stored");
    }

    bool picture(const Line& l)
    {
        int32_t& face = pictureFaces_[l.rest];
        if (face == 0) {
            std::ifstream in(pictures_ + "/" + l.rest + ".txt", std::ios::binary);
            if (!in) return fail(l, "no picture map " + l.rest + ".txt");
            std::stringstream text;
            text << in.rdbuf();
            std::vector<double> stream;
            std::string why;
            if (!bnPictureElement(text.str(), &stream, &why)) return fail(l, l.rest + ".txt: " + why);
            if (a7CheckStream(&face, stream.data(), static_cast<int32_t>(stream.size())) != 0 || face == 0) {
                face = 0;
                return fail(l, "the picture face cannot be made");
            }
        }
        bnLinkItem(item_, 0, face);
        bnLinkItem(item_, 1, face);
        return true;
    }

    std::string pictures_;
    MenuSourceError* error_;
    std::string file_;
    std::map<std::string, int32_t> menus_, pictureFaces_;
    std::vector<Pending> submenus_, twins_;
    std::set<std::string> pageItems_;
    int32_t menu_ = 0, page_ = 0, item_ = 0;
    std::string menuName_, itemName_;
};

}  // namespace

bool bnPictureElement(const std::string& mapText, std::vector<double>* element, std::string* error)
{
    kv::buildsupport::PixelMap map;
    if (!kv::buildsupport::readPixelMap(mapText, &map, error)) return false;
    const int32_t width = map.width, height = map.height;
    if (width > 1024 || height > 1024) return *error = "larger than 1024 pixels", false;
    const std::vector<uint8_t> rows = kv::buildsupport::dibRows(map);
    const int32_t bytes = 40 + static_cast<int32_t>(rows.size());
    const int32_t words = (bytes + 7) / 8;
    std::vector<uint8_t> raw(8 + static_cast<size_t>(words) * 8, 0);
    const int32_t head[2] = {110, words};
    std::memcpy(raw.data(), head, 8);
    const int32_t info[3] = {40, width, height};
    std::memcpy(raw.data() + 8, info, 12);
    const int16_t planes[2] = {1, 24};
    std::memcpy(raw.data() + 20, planes, 4);
    std::memcpy(raw.data() + 48, rows.data(), rows.size());
    element->assign(static_cast<size_t>(words) + 1, 0.0);
    std::memcpy(element->data(), raw.data(), raw.size());
    return true;
}

bool bnBuildMenuSource(const std::vector<std::string>& files, const std::string& pictureFolder,
                       MenuSourceError* error)
{
    std::vector<std::vector<Line>> sources(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        if (!readLines(files[i], &sources[i], error)) return false;
    Builder builder(pictureFolder, error);
    for (size_t i = 0; i < files.size(); ++i)
        if (!builder.registerMenus(files[i], sources[i])) return false;
    for (size_t i = 0; i < files.size(); ++i)
        if (!builder.build(files[i], sources[i])) return false;
    return builder.linkLater();
}
