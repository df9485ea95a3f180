// The clipboard store.
//
// Invariants
//  - open is true from a successful openClipboard to closeClipboard.
//  - Registered format names compare case-insensitively and keep their numbers.
//  - With a system clipboard installed, a change made between open and close
//    is handed to it at the close, and what another program put there is
//    taken in before the store is read.
#include "kvui/clipboard.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace kvui {

namespace {

struct Store {
    bool open = false;
    bool changed = false;
    SystemClipboard* system = nullptr;
    std::map<uint32_t, std::string> names;  // registered number -> name as first given
    Hwnd opener = nullptr;
    Hwnd owner = nullptr;
    std::map<uint32_t, std::vector<uint8_t>> data;
    std::map<std::string, uint32_t> registered;
};
Store& store() {
    static Store s;
    return s;
}

uint32_t stored(uint32_t format) { return format == CF_BITMAP ? CF_DIB : format; }

void takeInSystem() {
    Store& s = store();
    ClipboardFormats formats;
    if (!s.system || !s.system->fetch(&formats)) return;
    s.data = std::move(formats);
    s.owner = nullptr;
}

}  // namespace

bool openClipboard(Hwnd owner) {
    Store& s = store();
    if (s.open) return false;
    takeInSystem();
    s.open = true;
    s.changed = false;
    s.opener = owner;
    return true;
}

bool closeClipboard() {
    Store& s = store();
    if (!s.open) return false;
    s.open = false;
    s.opener = nullptr;
    if (s.changed && s.system) s.system->publish(s.data);
    s.changed = false;
    return true;
}

bool emptyClipboard() {
    Store& s = store();
    if (!s.open) return false;
    s.data.clear();
    s.owner = s.opener;
    s.changed = true;
    return true;
}

bool setClipboardData(uint32_t format, const void* bytes, size_t size) {
    Store& s = store();
    if (!s.open || format == 0 || format == CF_BITMAP || (size > 0 && !bytes)) return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    s.data[format].assign(b, b + size);
    s.changed = true;
    return true;
}

const std::vector<uint8_t>* getClipboardData(uint32_t format) {
    Store& s = store();
    if (!s.open) return nullptr;
    auto it = s.data.find(stored(format));
    return it == s.data.end() ? nullptr : &it->second;
}

bool isClipboardFormatAvailable(uint32_t format) {
    if (!store().open) takeInSystem();
    return store().data.count(stored(format)) != 0;
}

Hwnd getClipboardOwner() { return store().owner; }

uint32_t registerClipboardFormat(std::string_view name) {
    if (name.empty()) return 0;
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    Store& s = store();
    auto it = s.registered.find(key);
    if (it != s.registered.end()) return it->second;
    const uint32_t number = 0xC000u + static_cast<uint32_t>(s.registered.size());
    if (number > 0xFFFFu) return 0;
    s.registered.emplace(key, number);
    s.names.emplace(number, std::string(name));
    return number;
}

bool putClipboardData(Hwnd owner, uint32_t format, const void* bytes, size_t size) {
    if (!openClipboard(owner)) return false;
    emptyClipboard();
    const bool ok = setClipboardData(format, bytes, size);
    closeClipboard();
    return ok;
}

void resetClipboard() {
    SystemClipboard* keep = store().system;
    store() = Store{};
    store().system = keep;
}

void setSystemClipboard(SystemClipboard* system) { store().system = system; }

std::string clipboardFormatName(uint32_t format) {
    auto it = store().names.find(format);
    return it == store().names.end() ? std::string() : it->second;
}

}  // namespace kvui
