// Image figures from pictures: a picture from the clipboard or an image
// file becomes a texture "texN" of the texture library and an image-plane
// figure in the current cell, on which the image-plane edit starts.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// From the clipboard: 0; 1 no memory; 2 no bitmap (message 2901); 3 the
// picture could not be converted or placed. azerr := the result.
KV_EXPORT int32_t b0gimgTwin(void);
// From an image file: 0; 1 the file cannot be examined or no memory; 2 it
// cannot be read; 3 the picture could not be placed. azerr := the result.
KV_EXPORT int32_t b0gimgFile(const char* file);
// Places the image element (words long; code 110, a 32-bit bitmap): 0; else
// the failing step's code, also in azerr: 1003 no current view window, 1004
// the texture dialog failed or was cancelled.
KV_EXPORT int32_t b0gimg(const char* file, double* image, int32_t words);

KV_END_C

#ifdef __cplusplus
#include <string>
#include <vector>
namespace kv::db {
// The first "texN" (N from 1) that no name begins with, among names at
// least as long as it.
std::string nextTextureName(const std::vector<std::string>& names);
}  // namespace kv::db
#endif
