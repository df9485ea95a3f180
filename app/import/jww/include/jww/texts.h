// The second-pass converter of JWW texts: a text figure, or for a content
// beginning with "^@BM" the textured picture it refers to (a picture file,
// or with "^@BM%temp%" a picture stored in the file).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/jwwread.h"

#ifdef __cplusplus
inline constexpr int32_t kJwwTextRoom = 65536;
inline constexpr int32_t kJwwPictureNameRoom = 254;
#endif

KV_BEGIN_C

// The text of a record body, its font name and content read from the file
// (the record buffer's strings). out holds capacity words, *length the
// stream's; for a picture the ids of the records its texture registration
// made go to ids (*idCount of them). 0; 1 a failed read, a picture not
// found or its registration failed; 2 a picture reference that cannot be
// read or cut; 3 a picture file that cannot be read (also in azerr).
KV_EXPORT int32_t bjwMake(int32_t file, const unsigned char* record, double scale, double levelFactor, double ox,
                          double oy, double* out, int32_t capacity, int32_t* length, int32_t* ids, int32_t idCapacity,
                          int32_t* idCount, const JwwSettings* settings, double baseHeight);
// The JWW control sequences removed from a content in place; *outLength
// its new length.
KV_EXPORT void bjwStripControls(char* text, int32_t length, int32_t* outLength);

KV_END_C

#ifdef __cplusplus
namespace kv::jww {
// The picture of a stripped content beginning with "^@BM" placed at the
// text's start (px, py) and base height: the steps of bjwMake after the
// text, with its results.
int32_t placePicture(const char* content, int32_t contentLength, double px, double py, double baseHeight, double scale,
                     double* out, int32_t capacity, int32_t* length, int32_t* ids, int32_t idCapacity,
                     int32_t* idCount);
}  // namespace kv::jww
#endif
