// File kinds by extension, the pending file (dropped on the main window or
// named on the command line), dropped files (command 110) and the import of
// a pending DXF or JWC file.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

struct PendingFile {
    int32_t kind;  // 0 none; the kinds of file_kind_by_extension
    int32_t length;
    char path[260];
};

PendingFile& b1PendingFile();

extern "C" {
// 0 not known, 1 drawing, 2 DXF, 4 JWC, 7 image, 8 QVF, 9 JWW, 10 MPX, 11 SXF, 12 PLY.
KV_EXPORT int32_t file_kind_by_extension(const char* path, int32_t length);
// Stores the pending file (a path longer than 260 bytes leaves it unchanged).
KV_EXPORT void b1SetPendingFile(int32_t kind, const char* path, int32_t length);
// The kind of a path; a known kind becomes the pending file. A path over 260 bytes is kind 0.
KV_EXPORT int32_t b1TakeDroppedFile(const char* path, int32_t length);
// Command 110: the files dropped on the main window. 0; -1 a drawing or image
// popup ran; 1 its menu or item is missing.
KV_EXPORT int32_t b1DropFiles(void);
// Imports a pending DXF or JWC file into the current drawing. 0.
KV_EXPORT int32_t b1ImportPendingFile(void);
}
