// The private clipboard format and moving its blocks as bytes.
//
// Invariants
//  - Every operation that opens the clipboard closes it before returning.
//  - A put changes the clipboard only as a whole: when it cannot be opened,
//    what was there stays and the caller is told.
#include "window/clipboard.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <limits>
#include <vector>

#include "kvui/clipboard.h"
#include "window/frames.h"

using namespace kvui;

namespace {

// The block of a format while the clipboard is open; null when absent.
const std::vector<uint8_t>* blockOf(int32_t format) {
    if (format <= 0) return nullptr;
    return getClipboardData(static_cast<uint32_t>(format));
}

class OpenClipboard {
public:
    OpenClipboard() : open_(openClipboard(myMainFrame())) {}
    ~OpenClipboard() {
        if (open_) closeClipboard();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

}  // namespace

extern "C" {

KV_EXPORT void ajwClipboardFormat(int32_t* format) {
    if (format) *format = static_cast<int32_t>(registerClipboardFormat(kPrivateClipFormatName));
}

KV_EXPORT int32_t ajwClipboardPut(int32_t format, const void* bytes, int32_t count) {
    if (format <= 0 || count < 0 || (count > 0 && !bytes)) return 1;
    std::vector<uint8_t> block;
    try {
        block.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // The system's put reports success even when the clipboard could not be
    // opened; the caller is told here, since the copy did not happen.
    OpenClipboard open;
    if (!open) return 1;
    emptyClipboard();
    return setClipboardData(static_cast<uint32_t>(format), block.data(), block.size()) ? 0 : 1;
}

KV_EXPORT int32_t ajwClipboardSize(int32_t format, int32_t* size) {
    if (size) *size = 0;
    OpenClipboard open;
    const std::vector<uint8_t>* block = open ? blockOf(format) : nullptr;
    if (!block) return 1;
    if (size) *size = static_cast<int32_t>(std::min<size_t>(block->size(), std::numeric_limits<int32_t>::max()));
    return 0;
}

KV_EXPORT int32_t ajwClipboardGet(int32_t format, void* buffer, int32_t capacity, int32_t* size) {
    if (size) *size = 0;
    OpenClipboard open;
    const std::vector<uint8_t>* block = open ? blockOf(format) : nullptr;
    if (!block) return 0;
    if (capacity < 0 || static_cast<size_t>(capacity) < block->size() || (!buffer && !block->empty())) return 2;
    if (!block->empty()) std::memcpy(buffer, block->data(), block->size());
    if (size) *size = static_cast<int32_t>(block->size());
    return 0;
}

}  // extern "C"
