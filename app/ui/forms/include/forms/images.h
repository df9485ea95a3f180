// Image lists filled from pictures of the window database, DIB helpers
// (sizes, composing onto a canvas, quarter turns through the image
// library), and one-bit outline thumbnails of figures.
//
// Invariants
//  - A picture's DIB is used only when its header and pixels lie wholly
//    inside what was read; anything else adds no image.
//  - The image library is loaded only from the program folder, by a fixed
//    name; a missing library or function gives 5, never a crash.
//  - bized2 restores the expander options 17 and 7 on every return, and sets
//    no pixel outside the image.
#pragma once
#include <cstdint>
#include <cstddef>
#include <vector>

#include "hlwaz/export.h"
#include "kvui/window.h"
#include "window/winops.h"

using kvui::Hwnd;

// The image library's entry points (null when missing). Pictures cross it
// as packed DIBs in blocks: the caller's from kvsys::globalAlloc, the
// library's given back to IKFreeMemory.
struct IkLibrary {
    void* module = nullptr;
    using CreateImage = void* (*)(int32_t width, int32_t height, int32_t bits, int32_t red, int32_t green,
                                  int32_t blue, int32_t zero, uint8_t* out1, uint8_t* out2, uint8_t* out3);
    using LayerEx = void* (*)(void* canvas, void* source, int32_t opacity, int32_t, int32_t, int32_t, int32_t,
                              int32_t red, int32_t green, int32_t blue, int32_t x, int32_t y, int32_t one, int32_t,
                              int32_t, uint8_t* out1, uint8_t* out2, uint8_t* out3);
    using RotationEx = void* (*)(void* dib, int32_t hundredthsOfDegree, int32_t, int32_t, int32_t, uint8_t* out1,
                                 uint8_t* out2, uint8_t* out3);
    using FreeMemory = void (*)(void* block);
    // In the order they are bound: IKFileType, IKFileLoad, IKJpegFileSave,
    // IKBmpFileSave, IKPngFileSaveEx, IKPngFileLoadEx, IKTiffFileSave,
    // IKConvertColor, IKCanvas, IKResizeEx, IKLayerEx, IKCutRectImage,
    // IKRotationEx, IKFreeMemory, IKCreateImage, IKGetErrorStatus.
    void* entries[16] = {};
    LayerEx layerEx() const { return reinterpret_cast<LayerEx>(entries[10]); }
    RotationEx rotationEx() const { return reinterpret_cast<RotationEx>(entries[12]); }
    FreeMemory freeMemory() const { return reinterpret_cast<FreeMemory>(entries[13]); }
    CreateImage createImage() const { return reinterpret_cast<CreateImage>(entries[14]); }
};
IkLibrary& bxIkLibrary();
// Releases the library and empties its entries (shutdown, tests).
void bxUnloadIkLibrary();

// The bytes of a packed DIB (header, colour table, pixels) within at most
// `available` bytes; 0 when its header is not sound or it does not fit.
size_t bxPackedDibSize(const void* dib, size_t available);
// A 1-, 4- or 8-bit uncompressed packed DIB as a 24-bit one of the same size;
// false (out untouched) for other forms or one that does not fit.
bool bxDibTo24(const void* dib, size_t available, std::vector<uint8_t>* out);

extern "C" {
KV_EXPORT void biLoadIKLib(void);
KV_EXPORT void bxImageListCreate(ImageListHandle* list, int32_t width, int32_t height, uint32_t flags);
KV_EXPORT void bxImageListDestroy(ImageListHandle list);
// Adds the named picture to the list (made on window's context); with a
// combo, inserts an entry for index whether or not the picture was added.
KV_EXPORT void BXIMAGELISTADD(ImageListHandle list, Hwnd window, Hwnd combo, const char* name, int32_t nameLength,
                              int32_t index);
// ceil(ajwDibSize / 8) + 1.
KV_EXPORT void bxDibWords(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t* words);
// Composes the DIB at (x, y) on a width x height canvas of the background
// colour into out (sized as ajwDibSize of 32 bits, or 24 for other
// sources). 0; 2 the library failed or the result does not fit; 5 no library.
KV_EXPORT int32_t bxDibOnCanvas(const void* dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                const int32_t* background, void* out);
// The worker: *result a new block (kvsys::globalFree) holding the packed result.
KV_EXPORT int32_t bxComposeOnCanvas(void* dibBlock, int32_t x, int32_t y, int32_t width, int32_t height,
                                    const int32_t* background, void** result);
// 0; 1 out too small; 2 the turn failed; 5 no library.
KV_EXPORT int32_t bxRotateBitmapElement(int32_t quarterTurns, const double* element, double* out, int32_t capacity,
                                        int32_t* words);
// One-bit outline of a figure (width x height, 16 pixels a word, first
// pixel in the highest bit). 0; 10 out of work memory; else the expansion's code.
KV_EXPORT int32_t bized2(const double* stream, int32_t length, int32_t projection, const double* frame,
                         int32_t boxMode, double* box, int32_t width, int32_t height, uint16_t* image);
KV_EXPORT int32_t bized2Iso(const double* stream, int32_t length, double* box, int32_t width, int32_t height,
                            uint16_t* image);
// Sets the pixels of a line in a width x height byte grid (1 a pixel).
KV_EXPORT void bxRasterLine(uint8_t* grid, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1);
KV_EXPORT void bxPackBits(const uint8_t* grid, int32_t width, int32_t height, uint16_t* image);
}
