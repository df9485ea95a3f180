// The file table of the numbered file layer, shared by the readers of this
// folder.
//
// Invariants
//  - Slot 0 is never used; a slot is free exactly when its descriptor is -1.
//  - A slot's read buffer and stored name belong to the slot and go with it.
//  - The system file pointer stands just behind the buffered data: the
//    logical position is the system pointer - count + position.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kv::file {

constexpr int kSlots = 100;
constexpr int32_t kBufferCapacity = 32576;

struct InputBuffer {
    int32_t capacity = kBufferCapacity;
    int32_t endOfFile = 0;  // -1 once a system read returned no bytes
    int64_t count = 0;      // valid bytes in data
    int64_t position = 0;   // next unread byte
    char data[kBufferCapacity + 1] = {};  // + 1 for the line readers' NUL

    int64_t unread() const { return count - position; }
    void empty() { count = 0; position = 0; endOfFile = 0; }
};

struct Slot {
    int fd = -1;
    std::unique_ptr<InputBuffer> buffer;
    std::unique_ptr<std::string> name;
};

// The slot of an open file number, or nullptr (also without a table).
Slot* openSlot(int32_t number);
// Creates the slot's read buffer when missing; nullptr when memory is short.
InputBuffer* ensureBuffer(Slot& slot);
// Drops the read buffer after a failed read.
void dropBuffer(Slot& slot);
// Reads until size bytes are in or the system returns none. Bytes read, or
// -1 on a read error.
int64_t readFully(int fd, char* out, int64_t size);
// Refills the whole data area; sets the end-of-file flag when the system
// returns nothing. False on a read error.
bool refill(int fd, InputBuffer& buffer);

// Windows-style error code of an errno value (112 disk full, 2 not found, ...).
int32_t systemErrorCode(int errnoValue);

// Who else may open a file while we hold it.
struct Sharing {
    bool read = false;
    bool write = false;
};
// Takes the share locks of an open (read/write access, sharing). False when
// another open of the file (in this process or another) forbids it.
bool lockForSharing(int fd, bool wantRead, bool wantWrite, Sharing sharing);

// Position just behind the last '\' or '/' of a Shift-JIS path (0 when it
// has none); trail bytes of double-byte characters are never separators.
size_t folderPartLength(std::string_view path);
// Whether a file name matches a pattern with * and ? (one character, a
// double-byte character counting as one); ASCII letters match in either case.
bool matchesPattern(std::string_view pattern, std::string_view name);
// True when the text holds * or ?.
bool hasWildcard(std::string_view text);
// The native name a program path opens or creates: the exact name when it
// exists, else the entry found case-insensitively, else a new name in the
// folder found case-insensitively.
std::string nativeName(std::string_view programPath);
// Joins a native folder (may be empty: the current folder) and a name.
std::string joinNative(const std::string& folder, std::string_view name);
// True when a Shift-JIS byte starts a double-byte character.
constexpr bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace kv::file
