// Text streams of the standard input/output library, with the line readers
// the program's text files need.
#include <cerrno>
#include <cstring>

#include "file/filetable.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"

using kv::fail;

KV_BEGIN_C

KV_EXPORT int32_t m_aifopn(FILE** stream, const char* name, const char* mode) {
    *stream = nullptr;
    if (!name || !mode) return fail(-1);
    FILE* f = std::fopen(kv::file::nativeName(name).c_str(), mode);
    if (!f) return fail(-1);
    *stream = f;
    return 0;
}

KV_EXPORT int32_t m_aifcls(FILE* stream) {
    // The stream is gone after fclose even when it reports an error, so the caller must not use it
    // again.
    if (!stream || std::fclose(stream) != 0) return fail(-1);
    return 0;
}

// Gives 0 for text read, 1 at the end of the stream and -1 after a read error. A line longer than
// size - 1 bytes arrives in pieces over several calls.
KV_EXPORT int32_t m_aifgets(FILE* stream, char* buffer, int32_t size) {
    if (std::fgets(buffer, size, stream)) return 0;
    return std::ferror(stream) ? -1 : 1;
}

KV_EXPORT int32_t m_aifgetsNCR(FILE* stream, char* buffer, int32_t size, int32_t* length) {
    *length = 0;
    int32_t rc = m_aifgets(stream, buffer, size);
    if (rc != 0) return rc;
    // Only the reported length drops the line end: "AB\r\n" gives 2, while the buffer keeps all
    // four bytes.
    size_t n = std::strlen(buffer);
    while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) --n;
    *length = static_cast<int32_t>(n);
    return 0;
}

KV_EXPORT int32_t m_aifgetc_sub(int32_t flags, FILE* stream, char* buffer, int32_t size, int32_t* got) {
    *got = 0;
    if (size <= 2) return 0;
    buffer[0] = '\0';
    // The end is known only after a read has met it: "A\n" gives "A", then an empty line with
    // status 0, then 1.
    if (std::feof(stream)) return 1;
    // The flags choose what ends a line: 1 for CR LF, 2 for a lone CR, 4 for LF.
    const bool crLf = flags & 1, crAlone = flags & 2, lf = flags & 4;
    int32_t n = 0;
    bool pendingCr = false;
    // Settles a CR whose follower is c: true when the line has ended.
    auto settleCr = [&](int c, bool& failed) {
        pendingCr = false;
        if (c == '\n') {
            --n;  // the CR goes
            // Without flag 1 the CR alone ends the line and the LF goes back: with flags 6,
            // "A\r\nB" reads as "A", "" and "B".
            if (!crLf && std::ungetc(c, stream) == EOF) failed = true;
            return true;
        }
        if (crAlone) {
            --n;
            if (c != EOF && std::ungetc(c, stream) == EOF) failed = true;
            return true;
        }
        return false;  // the CR stays as an ordinary byte
    };
    while (n < size - 1) {
        int c = std::fgetc(stream);
        if (c == EOF) break;
        if (pendingCr) {
            bool failed = false;
            if (settleCr(c, failed)) {
                buffer[n] = '\0';
                *got = n;
                return failed ? fail(-11) : 0;
            }
        }
        // A byte following a CR that stayed also gets here, so with flags 5 "A\r\r\n" keeps the
        // first CR and drops the second with its LF.
        if (c == '\r' && (crLf || crAlone)) {
            buffer[n++] = '\r';
            pendingCr = true;
            continue;
        }
        if (c == '\n' && lf) break;
        buffer[n++] = static_cast<char>(c);
    }
    if (pendingCr) {
        // A CR at the end of the stream or of the room is settled by what follows.
        int c = std::feof(stream) ? EOF : std::fgetc(stream);
        bool failed = false;
        if (c == EOF) {
            if (crAlone) --n;
        } else if (!settleCr(c, failed) && std::ungetc(c, stream) == EOF) {
            failed = true;
        }
        if (failed) {
            buffer[n] = '\0';
            *got = n;
            return fail(-11);
        }
    }
    buffer[n] = '\0';
    *got = n;
    return 0;
}

KV_EXPORT int32_t m_aifgetc(FILE* stream, char* buffer, int32_t size, int32_t* got) {
    return m_aifgetc_sub(7, stream, buffer, size, got);
}

KV_EXPORT int32_t m_aifputs(FILE* stream, const char* text) {
    if (!stream || !text || std::fputs(text, stream) == EOF) return fail(-11);
    return 0;
}

KV_EXPORT int32_t m_aifsek(FILE* stream, int32_t offset, int32_t origin) {
    if (!stream || std::fseek(stream, offset, origin) != 0) return fail(1);
    return 0;
}

KV_EXPORT int32_t m_aiftel(FILE* stream) {
    long at = stream ? std::ftell(stream) : -1;
    if (at < 0) return fail(-1);
    return static_cast<int32_t>(at);
}

KV_END_C
