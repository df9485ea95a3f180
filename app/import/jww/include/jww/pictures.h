// The pictures a JWW file stores inside itself (version 700 on), read into
// one table in memory for the picture references of its texts.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// One stored picture. Its image is a bitmap element (110): the header word
// with the count of the words that follow, then the packed DIB. The cache
// holds what the picture's first uncropped placement registered: pixel
// width, pixel height and the record ids made.
struct JwwPicture {
    char name[256];  // as stored, without ".gz", NUL-terminated
    double* image;   // null for a row not read
    int32_t imageWords;
    int32_t* cache;
    int32_t cacheCount;  // ids + 2; 0 no cache
};

// The table of one file's pictures; its blocks are heap blocks it owns.
struct JwwPictureTable {
    int32_t count;
    JwwPicture* rows;
};

KV_BEGIN_C

// The table as built by the last bjwrimg.
KV_EXPORT JwwPictureTable* bjwPictureTable(void);
// The count pictures from the file's position into a new table (a table
// there is freed first). 0; 1 no memory or a compressed picture that does
// not expand (or expands past 2^28 bytes); 2 a read failure or a picture
// that is not a bitmap file (also in azerr). Rows read before a failure stay.
KV_EXPORT int32_t bjwrimg(int32_t file, uint32_t count);
// Frees every row's image and cache and the table's rows; the count becomes 0.
KV_EXPORT void bjwFreeImages(void);

KV_END_C

#ifdef __cplusplus
namespace kv::jww {
// The words the reading buffer grows by for a picture of size bytes when
// it holds capacityBytes (0 when the picture fits).
int32_t pictureExtension(uint32_t size, int64_t capacityBytes);
}  // namespace kv::jww
#endif
