// Picture elements packed with the kernel's dictionary coder (kind -2) and
// with the acp run-length codec (kind -3), and unpacked again.
//
// Layout of a coded element: word 0 the header (code 110, words that
// follow), words 1-5 the plain picture's 40-byte header with biCompression
// the kind, word 6 the int32 byte count L, the coded bytes from word 7.
// A 32-bit picture packed as kind -2 keeps its first clear pixel's colour
// in biXPelsPerMeter (byte 0 zero, then red, green, blue); unpacking gives
// alpha 0 to every pixel within 5 of it per channel.
//
// Invariants
//  - Nothing is written past the capacity given (in words); the source is
//    read only within its words, and its stored byte count is checked
//    against them.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Kind -2 unpacked. 0; 1 the alpha step failed; 2 not kind -2; 3 no
// memory; 5 the capacity is too small; 6 the coded bytes are damaged.
KV_EXPORT int32_t biUnpackPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                  int32_t* words);
// Kind -3 unpacked. 0; 2 not kind -3; 3 no memory; 4 the acp block needs
// more than the capacity; 5 the capacity is too small; 6 other damage.
KV_EXPORT int32_t biUnpackAcpPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                     int32_t* words);
// A plain picture packed as kind -2. 0; 2 the capacity is too small or the
// source is no plain picture; 3 no memory.
KV_EXPORT int32_t biPackPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                int32_t* words);
// A plain 24- or 32-bit picture packed as kind -3; other pictures, and
// those that do not pack, stay plain (copied). 0; 2 capacity or not a
// plain picture; 3 no memory; 4 the acp coder failed.
KV_EXPORT int32_t biPackAcpPicture(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                                   int32_t* words);
}  // extern "C"

extern "C" {
// Any coded picture decoded to a plain one (mode 0 or below), or a picture
// coded as kind -1, -2 or -3 (modes 1 to 3); source and destination may be
// one buffer. A source that is no picture, a plain source in mode 0 and a
// source of the asked kind need no work: 0 with the destination and *words
// untouched. Kind -5 reads its bytes from the drawing's internal file named
// in word 7 and decodes them as kind -1 (extension "jpg") or -4. 0; 1 the
// capacity is too small; 2 an unknown kind or mode, or a damaged element;
// 3 no memory; 6 the internal file's length is not word 6's; else a
// converter's status s as s * 1000 + 3 (kind -1 and mode 1), 4 (-2), 5
// (-3), 6 (-4), 7 (the internal file's read), 13 (-5 "jpg"), 16 (other
// -5). *words 0 on every failure.
KV_EXPORT int32_t bixtob(int32_t mode, const double* source, double* destination, int32_t capacity, int32_t* words);
}  // extern "C"

namespace kv::output {

// The drawing's internal files as the picture routines reach them; tests
// put a double in their place (nullptr gives the drawing's own back).
struct PictureFiles {
    int32_t (*create)(const char* name, int32_t length, int32_t* number);
    // size: the file's words, also when a capacity too small gives 1.
    int32_t (*read)(int32_t number, int32_t* buffer, int32_t capacity, int32_t* size);
    int32_t (*write)(int32_t number, const int32_t* data, int32_t size);
};
const PictureFiles& pictureFiles();
void setPictureFiles(const PictureFiles* files);

}  // namespace kv::output
