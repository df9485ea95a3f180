// Directory copy.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Copies the contents of the folder source into the existing folder
// destination, recursively; both are program paths ('\' or '/', a trailing
// separator optional). Missing subfolders are created; files are copied with
// their permission bits and times. With failIfExists non-zero an existing
// file is left as it is; otherwise it is replaced. A file that cannot be
// copied is skipped silently. A link to a folder is not followed.
// 0 when every entry was visited; 1 when a source folder cannot be listed;
// 3 when a destination subfolder cannot be created (the copy stops there).
// azerr is not touched.
KV_EXPORT int32_t m_aadcopy(const char* source, const char* destination, int32_t failIfExists);

KV_END_C
