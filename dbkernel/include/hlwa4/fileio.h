// Numbered files of the database kernel: open a file by name, then read,
// write and position it through its file number (1 to 99).
//
// Reads go through a 32,576-byte buffer per file; writes go straight to the
// system at the system file pointer, which always stands just behind the
// buffered data. A failed write asks the user whether to retry. Names with a
// database extension (.KLV3, .KLV, .DBM) are expanded from their compressed
// container when opened and coded back when closed.
//
// Paths are Shift-JIS program paths; '\' and '/' both separate folders.
// Every routine returns 0 on success; a failure stores its code in azerr and
// returns it, unless its contract says otherwise.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The system handle behind a file number: a file descriptor; -1 for none.
typedef intptr_t aiFileHandle;

// Opens name. mode "I" (read; "IO" read and write, others may read; others
// may read and write a plain "I" file) or "O" (write; "OI" read and write;
// nobody else may open the file). For "O" the disposition decides: "TO" new
// file only, "OVER" create or empty, "INTO" open or create and append. Only
// the first two letters count, in either case. -1 bad mode, -2 bad
// disposition, -3 the open failed (also for a full table). *number receives
// the file number.
KV_EXPORT int32_t m_aicopn0(const char* name, const char* mode, const char* disposition,
                            int32_t* number);
// As m_aicopn0, but a database-extension name stored as a compressed
// container is expanded first, and the name is remembered for the close.
// Also the container statuses 1, 2, 3, 4, 5, 10, 11.
KV_EXPORT int32_t m_aicopn(const char* name, const char* mode, const char* disposition,
                           int32_t* number);
// Closes without container handling. -1 when the number is not open.
KV_EXPORT int32_t m_aiccls0(int32_t number);
// Closes, coding an expanded database file back into its container. Also
// the coding statuses 2, 3, 4, 10, 11.
KV_EXPORT int32_t m_aiccls(int32_t number);
// Creates the file table when it does not exist. Returns 0.
KV_EXPORT int32_t m_aiinit(void);
// Closes every open file with m_aiccls (highest number first) and releases
// the table. Returns 0.
KV_EXPORT int32_t m_aiterm(void);

// Reads up to length bytes; *got is less than length only at the end of the
// file. 0 (also at the end, with *got 0); -1 not open or read error (the read
// buffer is then dropped); 1 no memory for the read buffer.
KV_EXPORT int32_t m_aicrd(int32_t number, void* buffer, int32_t length, int32_t* got);
// Writes length bytes at the system file pointer, asking the user to retry
// on failure. 0; -1 not open; the system error code when the user gave up
// (112 for a full disk).
KV_EXPORT int32_t m_aicwr(int32_t number, const void* buffer, int32_t length);
// Tests: from now on every write into a file under folder fails as on a full
// disk (system error 112); null or empty ends it. It sets the file layer's
// one fault (kvsys/filefault.h), replacing any other.
KV_EXPORT void m_aiTestDiskFull(const char* folder);
// Moves the logical position: origin 0 start, 1 current, 2 end. A relative
// move inside the buffered data costs no system call. -1 not open or bad
// origin; -2 the system refused the move (the position is unchanged).
KV_EXPORT int32_t m_aiclsk(int32_t number, int32_t distance, int32_t origin);
// As m_aiclsk with the 64-bit distance *high:low (distance_high may be null:
// then low is a signed 32-bit distance). After a system move *high receives
// the high word of the new position.
KV_EXPORT int32_t m_aiclsk2(int32_t number, int32_t distance_low, int32_t* distance_high,
                            int32_t origin);
// The logical position (low 32 bits); -1 when not open.
KV_EXPORT int32_t m_aicqcur(int32_t number);
// Makes the system file pointer the end of the file. 1 not open; else the
// system error code.
KV_EXPORT int32_t m_aicSetEof(int32_t number);

// The system handle of a file number; -1 when not open.
KV_EXPORT aiFileHandle m_aicGetFileHandle(int32_t number);
// Puts a handle into the first free slot and returns its number; 0 when the
// table is full. The slot owns the handle from then on.
KV_EXPORT int32_t m_aicSetFileHandle(aiFileHandle handle);
// Size in bytes of an open file. -1 query failed or not open; -2 2 GiB or
// more (nothing stored).
KV_EXPORT int32_t m_aicGetFileSize(int32_t number, int32_t* size);
// Copies the stored name (kept while the name memory is on) without NUL:
// at most size bytes, *length its full length. 1 name cut; 2 no name stored.
KV_EXPORT int32_t m_aicGetFnam(int32_t number, char* buffer, int32_t size, int32_t* length);
// Sets the name memory switch (0 off); returns value. No azerr.
KV_EXPORT int32_t m_aicSetFnamFlg(int32_t value);
KV_EXPORT int32_t m_aicGetFnamFlg(void);
// Takes the open-name entry of a file number: *flag its code-back flag, the
// name it was opened with (at most size bytes, no NUL, *length bytes copied),
// and removes the entry. For a number without entry: *flag 0 and the file's
// absolute path NUL-terminated, *length its length or 0 when it does not fit.
KV_EXPORT void m_aiffid(int32_t number, int32_t* flag, char* name, int32_t size, int32_t* length);
// Sets the code-back flag of an open database file. 1 when not registered.
KV_EXPORT int32_t m_aisdbc(int32_t number, int32_t flag);
// Sets the disk-full message mode (0 to 3) and the kilobytes still to write;
// returns kilobytes. No azerr.
KV_EXPORT int32_t m_aisdfg(int32_t mode, int32_t kilobytes);
// Does nothing; returns 0.
KV_EXPORT int32_t m_aicctl(int32_t number, int32_t request);

// 0 when name exists and, for mode 2, is not read-only; 2 otherwise.
KV_EXPORT int32_t m_aicacc(const char* name, int32_t mode);
// Deletes every file matching a pattern with * and ? in its last component
// (case ignored). 0 when something matched; 1 when nothing did.
KV_EXPORT int32_t m_aicdel(const char* pattern);

KV_END_C

#ifdef __cplusplus
namespace kv {
// A numbered file closed (m_aiccls) when the guard goes; number 0 is none.
struct NumberedFile {
    int32_t number = 0;
    NumberedFile() = default;
    NumberedFile(const NumberedFile&) = delete;
    NumberedFile& operator=(const NumberedFile&) = delete;
    ~NumberedFile()
    {
        if (number > 0) m_aiccls(number);
    }
};
}  // namespace kv
#endif
