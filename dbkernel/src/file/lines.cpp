// Line and CSV-record readers over numbered files, reading from the file's
// read buffer.
//
// A line ends at CR, LF, CR LF or LF CR; a pair split by a refill of the
// buffer is still one line end. A record of comma-separated text ends the
// same way, but not inside a quoted section (from a double quote to the next
// double quote that is not doubled). Nothing beyond the caller's length is
// ever stored: the rest of a longer line is consumed and dropped.
#include "file/filetable.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"

namespace kv::file {
namespace {

constexpr int kEnd = -1;
constexpr int kError = -2;

class LineSource {
public:
    LineSource(Slot& slot, InputBuffer& buffer) : slot_(slot), b_(buffer) {}

    // The next byte without taking it; kEnd at the end of the file, kError
    // after a failed read (the read buffer is then gone).
    int peek() {
        if (b_.unread() == 0) {
            if (b_.endOfFile) return kEnd;
            if (!refill(slot_.fd, b_)) return kError;
            if (b_.count == 0) return kEnd;
        }
        return static_cast<unsigned char>(b_.data[b_.position]);
    }
    void take() { ++b_.position; }
    bool drained() const { return b_.unread() == 0 && b_.endOfFile; }

private:
    Slot& slot_;
    InputBuffer& b_;
};

int32_t readLine(int32_t number, char* out, int32_t length, int32_t* got, bool csv) {
    *got = 0;
    if (length <= 0) return 0;
    Slot* slot = openSlot(number);
    if (!slot) return fail(-1);
    InputBuffer* b = ensureBuffer(*slot);
    if (!b) return fail(-1);
    if (b->unread() == 0 && !refill(slot->fd, *b)) {
        dropBuffer(*slot);
        return fail(-1);
    }
    LineSource in(*slot, *b);
    int32_t stored = 0;
    auto store = [&](int c) {
        if (stored < length) out[stored++] = static_cast<char>(c);
    };
    auto readFailed = [&] {
        dropBuffer(*slot);
        *got = stored;
        return fail(-1);
    };
    bool quoted = false;
    for (;;) {
        int c = in.peek();
        if (c == kError) return readFailed();
        if (c == kEnd) break;
        in.take();
        if (csv && c == '"') {
            store(c);
            if (!quoted) {
                quoted = true;
                continue;
            }
            int next = in.peek();
            if (next == kError) return readFailed();
            if (next == '"') {
                store(next);
                in.take();
            } else {
                quoted = false;
            }
            continue;
        }
        if ((c == '\r' || c == '\n') && !quoted) {
            int other = c == '\r' ? '\n' : '\r';
            int next = in.peek();
            if (next == kError) return readFailed();
            if (next == other) in.take();
            break;
        }
        store(c);
    }
    *got = stored;
    return in.drained() ? 1 : 0;
}

}  // namespace
}  // namespace kv::file

KV_BEGIN_C

KV_EXPORT int32_t m_aicrdNCR(int32_t number, char* buffer, int32_t length, int32_t* got) {
    return kv::file::readLine(number, buffer, length, got, false);
}

KV_EXPORT int32_t m_aicrdNCRCSV(int32_t number, char* buffer, int32_t length, int32_t* got) {
    return kv::file::readLine(number, buffer, length, got, true);
}

KV_END_C
