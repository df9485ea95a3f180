// The clipboard: one store of data by format, opened by one window at a time.
//
// Invariants
//  - Data is read and written only between openClipboard and closeClipboard;
//    a second open before the close fails.
//  - emptyClipboard makes the opener the owner and drops every format.
//  - CF_DIB holds a packed DIB (header, colour table, rows); a CF_DIB makes
//    CF_BITMAP available too, as the system synthesises it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kvui/window.h"

namespace kvui {

enum : uint32_t { CF_TEXT = 1, CF_BITMAP = 2, CF_DIB = 8, CF_UNICODETEXT = 13 };

bool openClipboard(Hwnd owner);  // false while it is open
bool closeClipboard();
bool emptyClipboard();           // false unless open
bool setClipboardData(uint32_t format, const void* bytes, size_t size);  // false unless open
// The bytes of a format; null when not open or absent (CF_BITMAP: the DIB's bytes).
const std::vector<uint8_t>* getClipboardData(uint32_t format);
bool isClipboardFormatAvailable(uint32_t format);
Hwnd getClipboardOwner();
// Formats registered by name: 0xC000-0xFFFF, the same number for the same name.
uint32_t registerClipboardFormat(std::string_view name);
// Opens, empties, puts one format and closes; false (nothing changed) when
// the clipboard could not be opened.
bool putClipboardData(Hwnd owner, uint32_t format, const void* bytes, size_t size);
// Forgets everything (tests).
void resetClipboard();

// The system's clipboard, shared with other programs, behind the store: a
// backend with a display installs one. The store takes in what another
// program put there when it is opened or asked about a format, and hands
// over everything it holds when it is closed after a change.
using ClipboardFormats = std::map<uint32_t, std::vector<uint8_t>>;
class SystemClipboard {
public:
    virtual ~SystemClipboard() = default;
    // True with the formats filled when another program has put something
    // there since the last call or publish; false keeps the store as it is.
    virtual bool fetch(ClipboardFormats* formats) = 0;
    virtual void publish(const ClipboardFormats& formats) = 0;
};
void setSystemClipboard(SystemClipboard* system);  // null: the store alone
// The name a format was registered under; empty for another format.
std::string clipboardFormatName(uint32_t format);

}  // namespace kvui
