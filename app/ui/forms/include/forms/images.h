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

// The image library's entry points (null when missing), bound in process to
// kvimage/ik.h. Pictures cross them as packed DIBs in blocks: the caller's
// from kvsys::globalAlloc, the library's given back to IKFreeMemory.
struct IkLibrary {
    bool bound = false;
    using FileType = int32_t (*)(const char* path, int32_t zero, void* info);
    using FileLoad = void* (*)(const char* path, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*);
    using PngFileLoad = void* (*)(const char* path, int32_t two, int32_t zero, uint8_t*, uint8_t*, uint8_t*);
    using JpegFileSave = int32_t (*)(const char* path, void* dib, int32_t parameter, int32_t quality, int32_t one,
                                     const char* comment, int32_t zero, uint8_t*, uint8_t*, uint8_t*);
    using BmpFileSave = int32_t (*)(const char* path, void* dib, int32_t parameter, int32_t zero, uint8_t*, uint8_t*,
                                    uint8_t*);
    using PngFileSave = int32_t (*)(const char* path, void* dib, int32_t zero, int32_t keyed, int32_t red,
                                    int32_t green, int32_t blue, int32_t keepAlpha, uint8_t*, int32_t, uint8_t*,
                                    uint8_t*, uint8_t*);
    using TiffFileSave = int32_t (*)(const char* path, void* dib, int32_t parameter, int32_t, int32_t,
                                     const char* comment, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*);
    using ConvertColor = void* (*)(void* dib, int32_t bits, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*,
                                   uint8_t*);
    using CreateImage = void* (*)(int32_t width, int32_t height, int32_t bits, int32_t red, int32_t green, int32_t blue,
                                  int32_t zero, uint8_t* out1, uint8_t* out2, uint8_t* out3);
    using LayerEx = void* (*)(void* canvas, void* source, int32_t opacity, int32_t, int32_t, int32_t, int32_t,
                              int32_t red, int32_t green, int32_t blue, int32_t x, int32_t y, int32_t one, int32_t,
                              int32_t, uint8_t* out1, uint8_t* out2, uint8_t* out3);
    using RotationEx = void* (*)(void* dib, int32_t hundredthsOfDegree, int32_t, int32_t, int32_t, uint8_t* out1,
                                 uint8_t* out2, uint8_t* out3);
    using FreeMemory = void (*)(void* block);
    using ErrorStatus = int32_t (*)();
    // In the order they are bound: IKFileType, IKFileLoad, IKJpegFileSave,
    // IKBmpFileSave, IKPngFileSaveEx, IKPngFileLoadEx, IKTiffFileSave,
    // IKConvertColor, IKCanvas, IKResizeEx, IKLayerEx, IKCutRectImage,
    // IKRotationEx, IKFreeMemory, IKCreateImage, IKGetErrorStatus.
    void* entries[16] = {};
    template <class F>
    F at(int i) const {
        return reinterpret_cast<F>(entries[i]);
    }
    FileType fileType() const { return at<FileType>(0); }
    FileLoad fileLoad() const { return at<FileLoad>(1); }
    JpegFileSave jpegFileSave() const { return at<JpegFileSave>(2); }
    BmpFileSave bmpFileSave() const { return at<BmpFileSave>(3); }
    PngFileSave pngFileSave() const { return at<PngFileSave>(4); }
    PngFileLoad pngFileLoad() const { return at<PngFileLoad>(5); }
    TiffFileSave tiffFileSave() const { return at<TiffFileSave>(6); }
    ConvertColor convertColor() const { return at<ConvertColor>(7); }
    LayerEx layerEx() const { return at<LayerEx>(10); }
    RotationEx rotationEx() const { return at<RotationEx>(12); }
    FreeMemory freeMemory() const { return at<FreeMemory>(13); }
    CreateImage createImage() const { return at<CreateImage>(14); }
    ErrorStatus errorStatus() const { return at<ErrorStatus>(15); }
};
IkLibrary& bxIkLibrary();
// Empties the entries (shutdown, tests); the next need binds them again.
void bxUnloadIkLibrary();
// The slot (0-15) is bound to entry in place of the in-process function from
// now on (null: the in-process one again at the next binding).
void bxIkOverrideSlot(int32_t slot, void* entry);
// Tests: the slot (0-15) stays empty on every binding from now on, so that
// the callers' "function missing" paths are reached; -1 binds all again.
void bxIkEmptySlotForTests(int32_t slot);
bool bxIkSlotEmptied(int32_t slot);
// biBitmap2Jpeg into capacity bytes.
int32_t bxBitmapToJpeg(const double* element, int32_t quality, uint8_t* destination, size_t capacity, int32_t* n);

// The bytes of a packed DIB (header, colour table, pixels) within at most
// `available` bytes; 0 when its header is not sound or it does not fit.
size_t bxPackedDibSize(const void* dib, size_t available);
// A 1-, 4- or 8-bit uncompressed packed DIB as a 24-bit one of the same size;
// false (out untouched) for other forms or one that does not fit.
bool bxDibTo24(const void* dib, size_t available, std::vector<uint8_t>* out);

extern "C" {
// The JPEG converter, in process. biJpeg2Bitmap writes the pixel rows of
// the JPEG bytes to destination, which follows the 40-byte header the
// caller built: it decodes only when the picture's 24-bit rows fit that
// header's picture (biWidth, |biHeight| at its depth, or biSizeImage when
// larger). biBitmap2Jpeg codes the element's picture (header words 1-5,
// rows from word 6) into at most the element's own bytes (its count of
// words x 8). 0 with *n > 0 bytes written; 3 the entry is emptied by the
// test switch (slots 16 and 17); 4 the conversion failed or does not fit,
// nothing written.
KV_EXPORT int32_t biJpeg2Bitmap(const uint8_t* jpeg, int32_t bytes, uint8_t* destination, int32_t* n);
KV_EXPORT int32_t biBitmap2Jpeg(const double* element, int32_t quality, uint8_t* destination, int32_t* n);
// biJpeg2Bitmap of a coded element's bytes (count the int32 of word 6,
// bytes from word 7).
KV_EXPORT int32_t biJpegElementToBits(const double* element, uint8_t* destination, int32_t* n);
// Nothing to release in process.
KV_EXPORT void biFreeImgConv(void);
KV_EXPORT void biLoadIKLib(void);
// The shutdown's names for bxUnloadIkLibrary.
KV_EXPORT void biReleaseIKLib(void);
KV_EXPORT void biUnloadImageLibrary(void);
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
KV_EXPORT int32_t bized2(const double* stream, int32_t length, int32_t projection, const double* frame, int32_t boxMode,
                         double* box, int32_t width, int32_t height, uint16_t* image);
KV_EXPORT int32_t bized2Iso(const double* stream, int32_t length, double* box, int32_t width, int32_t height,
                            uint16_t* image);
// Sets the pixels of a line in a width x height byte grid (1 a pixel).
KV_EXPORT void bxRasterLine(uint8_t* grid, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1);
KV_EXPORT void bxPackBits(const uint8_t* grid, int32_t width, int32_t height, uint16_t* image);
}
