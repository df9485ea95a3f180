// Image files in memory: what they are, their pictures as packed DIBs
// (kvimage/pixels.h), and packed DIBs coded as BMP, JPEG, PNG and TIFF files;
// zlib and gzip streams expanded.
//
// Invariants
//  - Every reader takes outside bytes: sizes are checked (sides at most
//    65536, pixels at most 2^26, files at most 2^28 bytes) before anything
//    is sized from them, nothing is read past the bytes given, and every
//    failure is a status (the libraries' errors end in their longjmp
//    handlers); nothing is written to standard error.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kvimage/pixels.h"

namespace kvimage {

enum class Status : int32_t { ok = 0, unknown = 1, damaged = 2, tooLarge = 3, failed = 4 };
enum class Format : int32_t { unknown = 0, bmp, jpeg, png, tiff, gif };

// The five fields the image library's file information reports.
struct Probe {
    Format format = Format::unknown;
    int16_t bitsPerPixel = 0;  // of the picture decode makes
    int32_t width = 0, height = 0;
    int32_t rowBytes = 0, imageBytes = 0;
};

Format sniff(const uint8_t* data, size_t size);
// The sides and depth of the picture decode makes, from the headers alone.
Status probe(const uint8_t* data, size_t size, Probe* out);
// The picture of a BMP (plain, RLE4, RLE8, bit fields), JPEG, PNG or TIFF
// file as a plain DIB: 1, 4, 8 bits with their table, 24, or 32 when the
// picture has alpha.
Status decode(const uint8_t* data, size_t size, Bytes* dib);

// A file of the DIB (any sound one; BMP keeps its depth).
Status encodeBmp(const uint8_t* dib, size_t size, Bytes* file);
// Baseline JPEG of the picture's colours (alpha dropped); quality 0-100,
// 4:4:4 from 90 up, 4:2:0 below.
Status encodeJpeg(const uint8_t* dib, size_t size, int32_t quality, Bytes* file);
struct PngOptions {
    bool keyed = false;  // the key colour is written transparent
    Bgra key;
    bool keepAlpha = false;  // a 32-bit picture keeps its alpha (RGBA)
};
// RGB, RGBA with keepAlpha, an 8-bit picture as a palette (key entries
// transparent); a tRNS chunk for a key colour.
Status encodePng(const uint8_t* dib, size_t size, const PngOptions& options, Bytes* file);
// LZW TIFF: 8 bits with a colour map, 32 bits with alpha, else 24.
Status encodeTiff(const uint8_t* dib, size_t size, Bytes* file);

// A zlib or gzip stream (told apart by its header) expanded; tooLarge when
// the output would pass bound (nothing past it is kept), damaged for a
// broken or truncated stream.
Status inflate(const uint8_t* data, size_t size, size_t bound, Bytes* out);

// The same stream expanded a piece at a time into the caller's memory, so
// that a picture can go straight to where it is kept.
class Inflater {
public:
    Inflater(const uint8_t* data, size_t size);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    // At most size bytes into dst, *made of them: fewer only at the stream's
    // end. ok, or damaged for a broken or truncated stream (failed when it
    // could not be started).
    Status read(uint8_t* dst, size_t size, size_t* made);
    // True once the stream's end was read.
    bool ended() const { return ended_; }

private:
    struct State;
    State* state_ = nullptr;
    bool ended_ = false;
    Status broken_ = Status::ok;
};

}  // namespace kvimage
