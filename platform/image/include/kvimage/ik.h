// The image library's sixteen entry points, in process. Pictures cross them
// as packed DIBs in blocks from kvsys::globalAlloc; every block an entry
// returns is given back through IKFreeMemory. Failures leave a status for
// IKGetErrorStatus (per thread). The three one-byte out-values are set to 0.
#pragma once
#include <cstdint>

namespace kvimage::ik {

// 1064 bytes; the fields at 0, 12, 16, 20 and 24 are filled.
struct FileInfo {
    int16_t bitsPerPixel;
    uint8_t spare0[10];
    int32_t width, height, rowBytes, imageBytes;
    uint8_t rest[1036];
};
static_assert(sizeof(FileInfo) == 1064);

// Error statuses.
enum : int32_t { kNoError = 0, kNoFile = 1, kBadFile = 2, kTooLarge = 3, kBadPicture = 4, kWriteFailed = 5 };

int32_t IKFileType(const char* path, int32_t zero, FileInfo* info);
void* IKFileLoad(const char* path, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*);
int32_t IKJpegFileSave(const char* path, void* dib, int32_t parameter, int32_t quality, int32_t one,
                       const char* comment, int32_t zero, uint8_t*, uint8_t*, uint8_t*);
int32_t IKBmpFileSave(const char* path, void* dib, int32_t parameter, int32_t zero, uint8_t*, uint8_t*, uint8_t*);
int32_t IKPngFileSaveEx(const char* path, void* dib, int32_t zero, int32_t keyed, int32_t red, int32_t green,
                        int32_t blue, int32_t keepAlpha, uint8_t*, int32_t, uint8_t*, uint8_t*, uint8_t*);
void* IKPngFileLoadEx(const char* path, int32_t two, int32_t zero, uint8_t*, uint8_t*, uint8_t*);
int32_t IKTiffFileSave(const char* path, void* dib, int32_t parameter, int32_t, int32_t, const char* comment, int32_t,
                       int32_t, uint8_t*, uint8_t*, uint8_t*);
// To 8 bits (median cut, a 256-entry table); other depths are refused.
void* IKConvertColor(void* dib, int32_t bits, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*);
// The picture at (x, y) on a width x height canvas of the colour.
void* IKCanvas(void* dib, int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue, int32_t x, int32_t y,
               uint8_t*, uint8_t*, uint8_t*);
void* IKResizeEx(void* dib, int32_t width, int32_t height, int32_t, uint8_t*, uint8_t*, uint8_t*);
// The source onto the canvas at (x, y) at opacity (255 opaque); with keyed
// 1, source pixels of the colour (red, green, blue) are left out.
void* IKLayerEx(void* canvas, void* source, int32_t opacity, int32_t, int32_t, int32_t, int32_t, int32_t red,
                int32_t green, int32_t blue, int32_t x, int32_t y, int32_t one, int32_t keyed, int32_t, uint8_t*,
                uint8_t*, uint8_t*);
void* IKCutRectImage(void* dib, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t*, uint8_t*, uint8_t*);
// Quarter turns counter-clockwise (hundredths of a degree, multiples of 9000).
void* IKRotationEx(void* dib, int32_t hundredthsOfDegree, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*);
void IKFreeMemory(void* block);
void* IKCreateImage(int32_t width, int32_t height, int32_t bits, int32_t red, int32_t green, int32_t blue, int32_t zero,
                    uint8_t*, uint8_t*, uint8_t*);
int32_t IKGetErrorStatus();

// The sixteen in the image library's order, as untyped addresses.
void bindAll(void* entries[16]);

}  // namespace kvimage::ik
