// The shortcut keys as a settings record (20025): written in the current
// form, read in it and in the two older forms.
//
// Invariants
//  - Only entries that run a menu item are written, by the names of menu
//    and item; entries bound to command texts are neither written nor read
//    back (the reader steps over them).
//  - Reading stops at the first entry that runs past the record; an entry
//    whose menu or item is gone ends the record.
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/shortcuts.h"

namespace kv::menus {
namespace {

// 4-byte units of a text of length bytes.
int32_t units(int32_t length) { return (length + 3) / 4; }

void putText(std::vector<int32_t>& out, const std::string& text)
{
    out.push_back(static_cast<int32_t>(text.size()));
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(units(static_cast<int32_t>(text.size()))), 0);
    std::memcpy(out.data() + at, text.data(), text.size());
}

// Reads the 4-byte units of a record body in order, never past its end.
class Units {
public:
    Units(const int32_t* body, int32_t count) : body_(body), count_(count) {}
    bool take(int32_t* value)
    {
        if (at_ >= count_) return false;
        *value = body_[at_++];
        return true;
    }
    // A length-prefixed text; false when it runs past the end or is damaged.
    bool text(std::string* out)
    {
        int32_t length = 0;
        if (!take(&length) || length < 0 || units(length) > count_ - at_) return false;
        out->assign(reinterpret_cast<const char*>(body_ + at_), static_cast<size_t>(length));
        at_ += units(length);
        return true;
    }
    bool skip(int32_t n)
    {
        if (n < 0 || n > count_ - at_) return false;
        at_ += n;
        return true;
    }
    bool done() const { return at_ >= count_; }

private:
    const int32_t* body_;
    int32_t count_;
    int32_t at_ = 0;
};

// The current form from word 3 on (units: 32-bit words of the entries).
void loadCurrent(const int32_t* body, int32_t count)
{
    Units in(body, count);
    int32_t kind = 0, code = 0;
    while (!in.done()) {
        std::string menuName, itemName;
        if (!in.take(&kind) || !in.take(&code) || !in.text(&menuName) || !in.text(&itemName)) return;
        if (kind != 0) {
            // A command-text entry: four words, then its text's length and the text.
            int32_t length = 0;
            if (!in.skip(4) || !in.take(&length) || length < 0 || !in.skip(units(length))) return;
            continue;
        }
        int32_t menu = 0;
        bnFindCommand(menuName.data(), static_cast<int32_t>(menuName.size()), &menu);
        const int32_t item = menu != 0 && !itemName.empty()
                                 ? firstItem(menu, itemName.data(), static_cast<int32_t>(itemName.size()))
                                 : 0;
        if (item == 0) return;
        char key[2];
        std::memcpy(key, &code, 2);
        bnShortcutAddItem(menu, item, key);
    }
}

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Slots of 8 bytes: an item id and 2 key bytes (a key text in the oldest form).
void loadSlots(const int32_t* slots, int32_t count, bool oldest)
{
    for (int32_t k = 0; k < count; ++k) {
        const int32_t item = slots[2 * k];
        char key[2];
        std::memcpy(key, slots + 2 * k + 1, 2);
        if (oldest) {
            if (key[0] == '^') key[0] = 1;
            if (isLower(key[1])) {
                key[1] = static_cast<char>(key[1] - 32);
            } else if (isUpper(key[1])) {
                key[0] = static_cast<char>((key[0] == ' ' ? 0 : key[0]) | 2);
            }
        }
        const int32_t saved = azerr;
        bnShortcutRegister(item, key);
        azerr = saved;
    }
}

}  // namespace
}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnSaveShortcuts(int32_t* buffer, int32_t capacity, int32_t* written)
{
    if (!written) return kv::fail(1);
    *written = 0;
    if (!buffer || capacity < 3) return kv::fail(1);
    const int32_t n = bnShortcutCount();
    std::vector<char> keys(2 * static_cast<size_t>(n) + 2);
    std::vector<int32_t> commands(static_cast<size_t>(n) + 1), items(static_cast<size_t>(n) + 1);
    int32_t count = 0;
    bnListShortcuts(keys.data(), commands.data(), items.data(), n, &count);
    std::memset(buffer, 0, 6 * sizeof(int32_t));
    buffer[0] = kLayoutShortcutTag;
    int32_t at = 6;  // 32-bit words used
    const int32_t room = 2 * capacity;
    MenuDbScope scope;
    for (int32_t i = 0; i < count; ++i) {
        if (room - at < 8) return kv::fail(1);
        const int32_t menu = commands[static_cast<size_t>(i)], item = items[static_cast<size_t>(i)];
        // Command-text entries and keys whose menu or item is gone are left out.
        if (!isNamedRecord(menu) || !isNamedRecord(item)) continue;
        const std::string menuName = nameOf(menu), itemName = nameOf(item);
        if (menuName.empty() || itemName.empty()) continue;
        std::vector<int32_t> entry = {0, 0};
        std::memcpy(&entry[1], keys.data() + 2 * i, 2);
        putText(entry, menuName);
        putText(entry, itemName);
        if (static_cast<int32_t>(entry.size()) > room - at) return kv::fail(1);
        std::memcpy(buffer + at, entry.data(), entry.size() * sizeof(int32_t));
        at += static_cast<int32_t>(entry.size());
    }
    if (at % 2 != 0) buffer[at++] = 0;
    buffer[1] = at / 2 - 1;
    *written = at / 2;
    return 0;
}

KV_EXPORT int32_t bnMenuStateSave(int32_t* buffer, int32_t capacity, int32_t* written)
{
    return bnSaveShortcuts(buffer, capacity, written);
}

KV_EXPORT int32_t bnMenuItemsSave(int32_t* buffer, int32_t capacity, int32_t* written)
{
    return bnSaveShortcuts(buffer, capacity, written);
}

KV_EXPORT void bnLoadShortcuts(const int32_t* records, int32_t words)
{
    bnFreeShortcutTable();
    if (!records) return;
    for (int32_t at = 0; at + 2 <= words;) {
        const int32_t* r = records + at;
        const int32_t n = r[1];
        if (n < 0 || n > (words - at - 2) / 2) return;
        if (r[0] == kLayoutShortcutTag && n >= 1) {
            if (r[2] != 0) loadSlots(r + 2, n, true);
            else if (n >= 2 && r[4] != 0) loadSlots(r + 4, n - 1, false);
            else if (n >= 2) loadCurrent(r + 6, 2 * (n - 2));
        }
        at += 2 + 2 * n;
    }
}

}  // extern "C"
