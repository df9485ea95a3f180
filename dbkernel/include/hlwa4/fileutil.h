// File and folder services of the database kernel: text streams, line and
// CSV-record readers over numbered files, folders and full paths, special
// folders, temporary names, sizes and dates of files, copy, rename, merge,
// text-encoding detection and the outside archiver.
//
// Paths are Shift-JIS program paths, NUL-terminated unless a length is
// passed with them (a negative length: up to the NUL); '\' and '/' both
// separate folders. Every routine returns 0 on success; a failure stores its
// code in azerr and returns it, unless its contract says otherwise.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Streams of the standard input/output library.
// Opens name with the standard mode text. -1 when the open fails.
KV_EXPORT int32_t m_aifopn(FILE** stream, const char* name, const char* mode);
// -1 when the close fails.
KV_EXPORT int32_t m_aifcls(FILE* stream);
// One line (at most size - 1 bytes, line end kept, NUL added). 0; 1 at the
// end; -1 read error. No azerr.
KV_EXPORT int32_t m_aifgets(FILE* stream, char* buffer, int32_t size);
// As m_aifgets; *length is the line's length without its trailing CR and LF.
KV_EXPORT int32_t m_aifgetsNCR(FILE* stream, char* buffer, int32_t size, int32_t* length);
// One line ended by CR LF, CR or LF, none of them stored, NUL added; *got
// bytes stored (at most size - 1). 0; 1 when the stream was already at its
// end; -11 when a byte cannot be given back to the stream. A size of 2 or
// less reads nothing.
KV_EXPORT int32_t m_aifgetc(FILE* stream, char* buffer, int32_t size, int32_t* got);
// m_aifgetc with chosen line ends: flags 1 CR LF (LF taken), 2 CR followed by
// another byte (given back), 4 LF.
KV_EXPORT int32_t m_aifgetc_sub(int32_t flags, FILE* stream, char* buffer, int32_t size,
                                int32_t* got);
// -11 on failure.
KV_EXPORT int32_t m_aifputs(FILE* stream, const char* text);
// Standard seek; 1 on failure.
KV_EXPORT int32_t m_aifsek(FILE* stream, int32_t offset, int32_t origin);
// Standard position; -1 on failure.
KV_EXPORT int32_t m_aiftel(FILE* stream);
// Renames a file, replacing an existing file of the new name in one step.
// -1 on failure.
KV_EXPORT int32_t m_aifren(const char* oldName, const char* newName);
// Copies a file with its last-write time; fail_if_exists nonzero refuses to
// replace newName. Failure: the system error code plus 1000.
KV_EXPORT int32_t m_aifcpy(const char* existing, const char* newName, int32_t fail_if_exists);

// Line readers over numbered files: one line (or CSV record, whose quoted
// sections may hold line ends) into buffer, without its line end and without
// NUL; *got bytes stored. buffer must hold the whole line; length only needs
// to be positive (0 or less reads nothing). 0; 1 when no data is left after
// this line and the end of the file was reached; -1 not open, no memory or
// read error.
KV_EXPORT int32_t m_aicrdNCR(int32_t number, char* buffer, int32_t length, int32_t* got);
KV_EXPORT int32_t m_aicrdNCRCSV(int32_t number, char* buffer, int32_t length, int32_t* got);

// Makes path the current folder. 2 length over 260; 1 failed.
KV_EXPORT int32_t m_aichdir(const char* path, int32_t length);
// Creates the folders of path level by level; only levels that end with a
// separator are created. 2 length over 260; 1 a level cannot be created.
KV_EXPORT int32_t m_aicrdir(const char* path, int32_t length);
// The current folder without NUL; *length its length. 1 cannot be read;
// 2 size smaller than the length.
KV_EXPORT int32_t m_aigcdir(char* buffer, int32_t size, int32_t* length);
// The absolute path of path ('/' separators, NUL-terminated); *full_length
// its length, or the size needed with the NUL when buffer is too small.
// 1 when length is 260 or more, the path cannot be formed or it does not fit.
KV_EXPORT int32_t m_aifull(const char* path, int32_t length, char* buffer, int32_t size,
                           int32_t* full_length);
// The user's application-data folder (created if needed), with an optional
// subfolder appended and created, into path (260 bytes). 1 on failure.
KV_EXPORT int32_t m_aiGetAppDataPath(const char* subfolder, char* path);
// A special folder into path (260 bytes): 0 documents, 1 desktop, 2
// favourites. Nonzero on success, 0 for another kind. No azerr.
KV_EXPORT int32_t m_aigsplpath(int32_t kind, char* path);
// The system's temporary folder with a trailing separator, NUL-terminated.
// 1 when size is too small (*length the size needed); 2 failed.
KV_EXPORT int32_t m_aigtph(char* buffer, int32_t size, int32_t* length);
// Creates a new empty file "KLVxxxx.TMP" (four hexadecimal digits) in folder,
// exclusively, and puts its name into name (260 bytes). 2 when none can be had.
KV_EXPORT int32_t m_aigtmp(const char* folder, char* name);

// Size of a named file; -1 when not found. 0x7FFFFFFF for 2 GiB or more.
KV_EXPORT int32_t m_aiqfsz(const char* name);
// Size as high and low words. -1 when not found.
KV_EXPORT int32_t m_aiqfsz2(const char* name, uint32_t* high, uint32_t* low);
// Local date of the last write: date[0] year, [1] month, [2] day. -1 when the
// file cannot be opened (also while another opener denies sharing).
KV_EXPORT int32_t m_aidate(const char* name, int32_t* date);
// Appends the whole of source to target. 1 target, 2 source cannot be
// opened; 3 a read failed.
KV_EXPORT int32_t m_aimerge(const char* target, const char* source);
// The text encoding of a whole file, as m_aaGetTextEncoding classifies it.
// -10 cannot be opened; -11 no memory.
KV_EXPORT int32_t m_aiGetFileEncoding(const char* name, int32_t length);
// Runs a command of the outside archiver library; its result. -10 when the
// library or its functions cannot be found.
KV_EXPORT int32_t m_aiunlha(void* window, const char* command);

KV_END_C
