// Image files in memory over libjpeg-turbo, libpng and libtiff; BMP our own.
#include "kvimage/codec.h"

// jpeglib.h needs FILE declared before it.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kvimage {

namespace {

// Goes through memcpy because the fields read with it may lie at odd addresses: the BMP
// information header starts 14 bytes in. The value is taken in the machine's own byte order, as is
// also true of u16 and put32.
uint32_t u32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t u16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Takes 64-bit sides so that unsigned library dimensions arrive without wrapping. The side limits
// are tested before the product, so w * h is worked out only for sides that have already passed.
// Zero and negative sides fail.
bool sidesFit(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// The bits passed in are the depth decode would produce, not the depth stored in the file, so
// rowBytes and imageBytes measure the decoded picture. Callers run sidesFit first, which keeps the
// narrowing casts within range.
Probe probeOf(Format f, int32_t w, int32_t h, int32_t bits)
{
    Probe p;
    p.format = f;
    p.width = w, p.height = h, p.bitsPerPixel = static_cast<int16_t>(bits);
    p.rowBytes = static_cast<int32_t>(rowBytes(w, bits));
    p.imageBytes = p.rowBytes * h;
    return p;
}

// ---- BMP -------------------------------------------------------------------------------

constexpr size_t kFileHeader = 14;

// The picture's sides and depth as decode makes it; the information header at data + 14.
Status bmpHeader(const uint8_t* data, size_t size, DibLayout* l, uint32_t* pixelsOffset)
{
    // The 54 bytes asked for here cover both headers, so the fixed-offset reads below need no
    // checks of their own. A missing signature gives unknown; faults found after it give damaged
    // or tooLarge.
    if (size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return Status::unknown;
    const uint8_t* h = data + kFileHeader;
    const uint32_t header = u32(h);
    const int32_t width = static_cast<int32_t>(u32(h + 4)), height = static_cast<int32_t>(u32(h + 8));
    const int32_t bits = u16(h + 14);
    const uint32_t compression = u32(h + 16);
    // The header's own length is held against the file size before it is used as an offset to the
    // colour table.
    if (header < 40 || header > size - kFileHeader || u16(h + 12) != 1) return Status::damaged;
    // A negative height marks a top-down picture. Bounding it from below here means the 32-bit
    // std::abs further down never meets the one value it cannot negate.
    if (width <= 0 || height == 0 || height < -kMaxSide) return Status::damaged;
    if (!sidesFit(width, std::abs(int64_t{height}))) return Status::tooLarge;
    // Each packed form belongs to one depth: compression 1 to 8 bits, 2 to 4 bits, and 3, the
    // colour masks, to 16 or 32.
    const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    const bool fields = compression == 3 && (bits == 16 || bits == 32);
    if (!(compression == 0 || rle || fields)) return Status::damaged;
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return Status::damaged;
    }
    l->width = width, l->height = std::abs(height), l->topDown = height < 0;
    l->bits = bits, l->compression = compression;
    l->headerBytes = header;
    // With a plain 40-byte header the three colour masks follow it and push the table 12 bytes on:
    // 14 + 40 + 12 = 66 rather than 54. A longer header already counts them in its own length.
    l->tableAt = kFileHeader + header + (fields && header == 40 ? 12 : 0);
    const uint32_t used = u32(h + 32);
    if (bits <= 8) {
        const size_t full = size_t{1} << bits;
        // A count of 0 or one beyond the depth's range means a full table. At 8 bits, 16 gives 16
        // entries, while 0 and 300 both give 256.
        l->tableEntries = used != 0 && used < full ? used : full;
    }
    if (l->tableAt + 4 * l->tableEntries > size) return Status::damaged;
    *pixelsOffset = u32(data + 10);
    // Keeps the pixel offset between the end of the table and the end of the file. decodeBmp
    // relies on this when it subtracts the offset from size.
    if (*pixelsOffset < l->tableAt + 4 * l->tableEntries || *pixelsOffset > size) return Status::damaged;
    return Status::ok;
}

// Palette depths and 24 bits stay as they are, 16 bits widens to 24, and 32 stays 32. probe and
// decodeBmp both ask here, so the depth announced and the depth delivered agree.
int32_t bmpOutBits(const DibLayout& l)
{
    if (l.bits <= 8 || l.bits == 24) return l.bits;
    if (l.bits == 16) return 24;
    return 32;
}

// Run-length rows into the plain rows of out (stride, bottom-up as stored).
bool unpackRle(const uint8_t* p, const uint8_t* end, const DibLayout& l, uint8_t* rows, size_t stride)
{
    // x and y are 64-bit and may run outside the picture, since runs and jumps in the stream are
    // free to overshoot. put drops such pixels but still advances x.
    const bool four = l.bits == 4;
    int64_t x = 0, y = 0;
    auto put = [&](int v) {
        if (x < l.width && y < l.height) {
            uint8_t* row = rows + static_cast<size_t>(y) * stride;
            // Two pixels share a byte, the even x in the high half. The OR needs that half to be
            // zero beforehand; x and y only move forward between row starts, so no pixel is put
            // twice.
            if (four) row[x / 2] = static_cast<uint8_t>(row[x / 2] | (x % 2 == 0 ? v << 4 : v));
            else row[x] = static_cast<uint8_t>(v);
        }
        ++x;
    };
    while (p + 2 <= end) {
        const int count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // A 4-bit run alternates the two halves of its value byte: count 5 with value 0x3A
            // draws 3, A, 3, A, 3.
            for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        } else if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // The jump's two offset bytes, right then up, are a separate read and need their own
            // bounds check.
            if (p + 2 > end) return false;
            x += p[0], y += p[1];
            p += 2;
        } else {
            // Literal pixels are padded to an even number of bytes. Five 4-bit pixels take 3 bytes
            // and skip 4; five 8-bit ones take 5 and skip 6. Without the padding the next pair
            // would be read out of step.
            const size_t bytes = four ? (static_cast<size_t>(value) + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (static_cast<size_t>(end - p) < padded) return false;
            for (int i = 0; i < value; ++i) put(four ? (i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0x0F) : p[i]);
            p += padded;
        }
        // y equal to the height is normal after the last row's end-of-line code, with the end mark
        // still to come. Past that nothing more can be drawn, so the rest is not read.
        if (y > l.height) return true;
    }
    // A stream without its end mark keeps what it drew.
    return true;
}

// Builds a bottom-up DIB by one of three routes: unpacking run lengths, copying rows whose format
// already fits, or converting pixel by pixel through pixelAt. *dib is assigned only on success.
Status decodeBmp(const uint8_t* data, size_t size, Bytes* dib)
{
    DibLayout l;
    uint32_t at = 0;
    if (const Status s = bmpHeader(data, size, &l, &at); s != Status::ok) return s;
    const int32_t outBits = bmpOutBits(l);
    Bytes out = newDib(l.width, l.height, outBits);
    const size_t stride = static_cast<size_t>(rowBytes(l.width, outBits));
    // The rows follow the 40-byte header and, for palette depths, a full table. At 8 bits that is
    // 40 + 4 * 256 = 1064, even when the file names fewer colours.
    uint8_t* rows = out.data() + 40 + 4 * (outBits <= 8 ? size_t{1} << outBits : 0);
    if (l.bits <= 8) {
        // Entries the file does not supply become black, so pixel indexes beyond its table still
        // find a colour.
        std::memset(out.data() + 40, 0, 4 * (size_t{1} << l.bits));
        std::memcpy(out.data() + 40, data + l.tableAt, 4 * l.tableEntries);
    }
    if (l.compression == 1 || l.compression == 2) {
        if (!unpackRle(data + at, data + size, l, rows, stride)) return Status::damaged;
        // Run-length data is drawn from the bottom row up, so a top-down header contradicts it and
        // the picture is refused.
        if (l.topDown) return Status::damaged;
        *dib = std::move(out);
        return Status::ok;
    }
    const size_t inStride = static_cast<size_t>(rowBytes(l.width, l.bits));
    // Comparing against size - at avoids adding to an offset; bmpHeader has made sure at does not
    // exceed size. After this check, reads of whole rows stay inside the file.
    if (size - at < inStride * static_cast<size_t>(l.height)) return Status::damaged;
    // pixelAt reads from the information header, 14 bytes into the file.
    DibLayout src = l;
    // Both offsets drop by 14 because pixelAt is handed a pointer to the information header rather
    // than to the start of the file.
    src.pixelsAt = at - kFileHeader, src.stride = inStride;
    src.tableAt = l.tableAt - kFileHeader;
    for (int32_t y = 0; y < l.height; ++y) {
        // y counts from the top of the picture while the output is stored from the bottom: with
        // height 3, y = 0 fills stored row 2.
        uint8_t* row = rows + static_cast<size_t>(l.height - 1 - y) * stride;
        // Equal depths give equal strides, so the whole row can be copied, padding included.
        // Pixels with masks go the slow way even at 32 bits, since their channels may lie in
        // another order.
        if (outBits == l.bits && l.compression == 0) {
            const size_t from = at + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * inStride;
            std::memcpy(row, data + from, inStride);
            continue;
        }
        for (int32_t x = 0; x < l.width; ++x) {
            const Bgra c = pixelAt(data + kFileHeader, src, x, y);
            // Only 24 and 32 bits reach this point, because palette pictures were either unpacked
            // or copied, so the pixel size is a whole 3 or 4 bytes.
            uint8_t* q = row + static_cast<size_t>(x) * (outBits / 8);
            q[0] = c.b, q[1] = c.g, q[2] = c.r;
            if (outBits == 32) q[3] = c.a;
        }
    }
    *dib = std::move(out);
    return Status::ok;
}

// ---- JPEG ------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: jpegExit casts the library's jpeg_error_mgr pointer back to
    // JpegError to reach jump.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// libjpeg requires error_exit not to return. The jump lands in the setjmp of whichever function is
// running the codec, so that setjmp has to come before the first library call that can fail.
[[noreturn]] void jpegExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr) {}
// Counts warnings (level -1) as libjpeg's own would, without printing them.
void jpegQuietLevel(j_common_ptr info, int level)
{
    if (level < 0) ++info->err->num_warnings;
}

// jpeg_std_error fills in every handler and clears the warning count, so the replacements come
// after it. The returned pointer leads into e, which must outlive the codec object using it.
jpeg_error_mgr* quietErrors(JpegError* e)
{
    jpeg_std_error(&e->mgr);
    e->mgr.error_exit = jpegExit;
    e->mgr.output_message = jpegQuiet;
    e->mgr.emit_message = jpegQuietLevel;
    return &e->mgr;
}

// A decompressor that destroys itself; declared before the setjmp.
struct JpegReader {
    jpeg_decompress_struct info{};
    JpegError error{};
    // Set once jpeg_create_decompress has returned, so the destructor does not tear down an object
    // that was never built.
    bool made = false;
    ~JpegReader()
    {
        if (made) jpeg_destroy_decompress(&info);
    }
};

Status jpegProbe(const uint8_t* data, size_t size, Probe* out)
{
    JpegReader r;
    // The error manager goes in before the create call, because creating can itself raise an
    // error.
    r.info.err = quietErrors(&r.error);
    if (setjmp(r.error.jump)) return Status::damaged;
    jpeg_create_decompress(&r.info);
    r.made = true;
    jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
    // Only the header is read; no pixels are decoded. The depth reported is a fixed 24, as
    // decodeJpeg asks for BGR whatever the file holds.
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK) return Status::damaged;
    if (!sidesFit(r.info.image_width, r.info.image_height)) return Status::tooLarge;
    *out =
        probeOf(Format::jpeg, static_cast<int32_t>(r.info.image_width), static_cast<int32_t>(r.info.image_height), 24);
    return Status::ok;
}

Status decodeJpeg(const uint8_t* data, size_t size, Bytes* dib)
{
    JpegReader r;
    // Declared before the setjmp, since a longjmp may not skip the destructor of an object created
    // after it.
    Bytes out;
    r.info.err = quietErrors(&r.error);
    if (setjmp(r.error.jump)) return Status::damaged;
    jpeg_create_decompress(&r.info);
    r.made = true;
    jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK) return Status::damaged;
    if (!sidesFit(r.info.image_width, r.info.image_height)) return Status::tooLarge;
    // Has the library write blue, green, red, the byte order of a 24-bit DIB, so rows need no
    // swapping. It must be set between reading the header and starting.
    r.info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&r.info);
    const auto w = static_cast<int32_t>(r.info.output_width), h = static_cast<int32_t>(r.info.output_height);
    // Checks the dimensions the library will really write, because the buffer and the row pointers
    // below are built from them.
    if (!sidesFit(w, h) || r.info.output_components != 3) return Status::damaged;
    out = newDib(w, h, 24);
    const size_t stride = static_cast<size_t>(rowBytes(w, 24));
    while (r.info.output_scanline < r.info.output_height) {
        // The library delivers rows from the top, so each is aimed at its place counted from the
        // end. In a picture of height 4, scanline 0 goes to stored row 3.
        JSAMPROW row =
            out.data() + 40 + static_cast<size_t>(h - 1 - static_cast<int32_t>(r.info.output_scanline)) * stride;
        jpeg_read_scanlines(&r.info, &row, 1);
    }
    // Finishing reads on to the end of the stream and can add warnings, so it comes before the
    // count is examined.
    jpeg_finish_decompress(&r.info);
    // libjpeg pads a truncated or damaged stream and only warns: refuse it.
    if (r.error.mgr.num_warnings > 0) return Status::damaged;
    *dib = std::move(out);
    return Status::ok;
}

struct JpegWriter {
    jpeg_compress_struct info{};
    JpegError error{};
    bool made = false;
    // Starts null so that jpeg_mem_dest allocates the output itself. The library leaves that
    // memory to its caller, hence the free in the destructor, after the compressor that writes to
    // it is gone.
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    ~JpegWriter()
    {
        if (made) jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

// ---- PNG -------------------------------------------------------------------------------

[[noreturn]] void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// at never exceeds size, which lets pngRead compute the bytes left without wrapping.
struct PngSource {
    const uint8_t* data;
    size_t size, at;
};
void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // libpng expects the full length or an error, so a short read ends in pngError and its jump.
    if (length > s->size - s->at) png_error(png, "truncated");
    std::memcpy(out, s->data + s->at, length);
    s->at += length;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader()
    {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Whether every chunk up to the first IDAT (through IEND for the whole
// picture) lies within the file. The library takes the memory a chunk's
// length names before it finds the file too short for it.
bool pngChunksFit(const uint8_t* data, size_t size, bool throughEnd)
{
    // PNG lengths are stored high byte first, unlike the BMP fields read with u32.
    const auto word = [&](size_t at) {
        return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 | data[at + 3];
    };
    // Starts after the 8-byte signature and goes on while a length and a type still fit. A shorter
    // tail ends the walk with true and is left for pngRead to run into.
    for (size_t at = 8; at + 8 <= size;) {
        const uint32_t length = word(at);
        const std::string_view type(reinterpret_cast<const char*>(data + at + 4), 4);
        if (type == "IEND" || (type == "IDAT" && !throughEnd)) return true;
        // Both subtractions are ordered so that neither can wrap: first the data must fit, then
        // the 4 checksum bytes after it.
        if (length > size - at - 8 || size - at - 8 - length < 4) return false;
        // Length, type and checksum add 12 bytes to the data: a 13-byte IHDR at 8 leads to the
        // next chunk at 33.
        at += 12 + size_t{length};
    }
    return true;
}

// Reads the header (and with dib the picture: 32 bits when the file has alpha or tRNS, else 24).
Status pngDecode(const uint8_t* data, size_t size, Probe* probeOut, Bytes* dib)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return Status::unknown;
    if (!pngChunksFit(data, size, dib != nullptr)) return Status::damaged;
    PngReader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!r.png) return Status::failed;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return Status::failed;
    // The source, reader and output buffer are all made before the setjmp, so a jump from libpng
    // skips none of their construction.
    PngSource source{data, size, 0};
    Bytes out;
    if (setjmp(png_jmpbuf(r.png))) return Status::damaged;
    png_set_read_fn(r.png, &source, pngRead);
    png_set_user_limits(r.png, kMaxSide, kMaxSide);
    // Caps the memory libpng may take for a single chunk at 2 to the power 24 bytes, 16 MiB.
    png_set_chunk_malloc_max(r.png, 1 << 24);
    png_read_info(r.png, r.info);
    const int64_t w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    if (!sidesFit(w, h)) return Status::tooLarge;
    const int type = png_get_color_type(r.png, r.info);
    // Looks for tRNS before the transforms are requested, as png_set_expand turns that
    // transparency into a real alpha channel.
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    const int bits = alpha ? 32 : 24;
    if (probeOut) *probeOut = probeOf(Format::png, static_cast<int32_t>(w), static_cast<int32_t>(h), bits);
    if (!dib) return Status::ok;
    // Together these bring every PNG form to 8-bit channels in DIB order: palettes and low-depth
    // greys are expanded, 16-bit samples cut to 8, grey spread to three channels and red swapped
    // with blue.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_bgr(r.png);
    if (!alpha) png_set_strip_alpha(r.png);
    // Gives 7 for an interlaced file and 1 otherwise. It has to be called before
    // png_read_update_info, which fixes the row format from the transforms asked for.
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    // The last guard before rows are written straight into the DIB: 10 pixels at 24 bits must come
    // to 30 bytes. Any other size would not match the stride the buffer is built with.
    if (png_get_rowbytes(r.png, r.info) != static_cast<size_t>(w) * (bits / 8)) return Status::damaged;
    out = newDib(static_cast<int32_t>(w), static_cast<int32_t>(h), bits);
    const size_t stride = static_cast<size_t>(rowBytes(w, bits));
    // Each pass revisits all rows and adds its pixels to what earlier passes left there, so the
    // same buffer must be used throughout.
    for (int pass = 0; pass < passes; ++pass)
        for (int64_t y = 0; y < h; ++y)
            png_read_row(r.png, out.data() + 40 + static_cast<size_t>(h - 1 - y) * stride, nullptr);
    // Reads the chunks after the pixels, so a file broken off or corrupt behind its picture data
    // is refused too.
    png_read_end(r.png, nullptr);
    *dib = std::move(out);
    return Status::ok;
}

void pngAppend(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// ---- TIFF ------------------------------------------------------------------------------

struct TiffMemory {
    const uint8_t* data = nullptr;  // reading
    Bytes* out = nullptr;           // writing
    size_t size = 0, at = 0;
};
tmsize_t tiffRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* m = static_cast<TiffMemory*>(h);
    // A position past the end reads nothing; the test also keeps the subtraction below from
    // wrapping.
    if (!m->data || n < 0 || m->at > m->size) return 0;
    const size_t k = std::min<size_t>(static_cast<size_t>(n), m->size - m->at);
    std::memcpy(buf, m->data + m->at, k);
    m->at += k;
    return static_cast<tmsize_t>(k);
}
tmsize_t tiffWrite(thandle_t h, void* buf, tmsize_t n)
{
    auto* m = static_cast<TiffMemory*>(h);
    if (!m->out || n < 0 || m->at + static_cast<size_t>(n) > static_cast<size_t>(kMaxFileBytes)) return -1;
    // Grows the output only when the write passes its end. libtiff goes back to fill in offsets,
    // and rewriting 4 bytes at position 4 of a 100-byte file must leave it at 100. A gap left by a
    // seek is filled with zeros.
    if (m->out->size() < m->at + static_cast<size_t>(n)) m->out->resize(m->at + static_cast<size_t>(n));
    std::memcpy(m->out->data() + m->at, buf, static_cast<size_t>(n));
    m->at += static_cast<size_t>(n);
    m->size = m->out->size();
    return n;
}
toff_t tiffSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<TiffMemory*>(h);
    const size_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
    // toff_t is unsigned, so a backward step relies on wrapping: from 20, an offset of -8 gives
    // 12. From 4 it wraps to a huge number and fails the limit below.
    const uint64_t to = base + off;
    if (to > static_cast<uint64_t>(kMaxFileBytes)) return static_cast<toff_t>(-1);
    m->at = static_cast<size_t>(to);
    return to;
}
// Nothing to release: the memory belongs to whoever made the TiffMemory.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TiffMemory*>(h)->size; }
// Returning 0 says the file cannot be mapped, so libtiff takes its data through tiffRead.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}
// A result of 1 marks the message as handled, so libtiff does not pass it on to its global
// handlers.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* tiffOpen(TiffMemory* m, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    // Limits any single allocation by libtiff to four bytes per pixel of the largest picture
    // allowed, plus a little slack, whatever sizes the file's tags claim.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxPixels * 4 + 4096);
    TIFF* t = TIFFClientOpenExt("memory", mode, m, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                tiffUnmap, options);
    // The open call has taken over the settings, so the options can be freed whether or not it
    // succeeded.
    TIFFOpenOptionsFree(options);
    return t;
}

struct TiffHandle {
    TIFF* t = nullptr;
    ~TiffHandle()
    {
        if (t) TIFFClose(t);
    }
};

Status tiffDecode(const uint8_t* data, size_t size, Probe* probeOut, Bytes* dib)
{
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'))) return Status::unknown;
    // Declared before the handle, so that the handle, destroyed first, closes while its memory
    // file still exists.
    TiffMemory m{data, nullptr, size, 0};
    TiffHandle h{tiffOpen(&m, "rm")};
    if (!h.t) return Status::damaged;
    uint32_t w = 0, ht = 0;
    uint16_t extra = 0, *kinds = nullptr;
    if (!TIFFGetField(h.t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(h.t, TIFFTAG_IMAGELENGTH, &ht))
        return Status::damaged;
    if (!sidesFit(w, ht)) return Status::tooLarge;
    // The defaulted form yields 0 when the tag is absent. One or more extra samples are taken as
    // alpha and give a 32-bit picture.
    TIFFGetFieldDefaulted(h.t, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
    const int bits = extra > 0 ? 32 : 24;
    if (probeOut) *probeOut = probeOf(Format::tiff, static_cast<int32_t>(w), static_cast<int32_t>(ht), bits);
    // A probe leaves here, ahead of the raster, which takes four bytes per pixel.
    if (!dib) return Status::ok;
    std::vector<uint32_t> raster(static_cast<size_t>(w) * ht);
    char message[1024];
    if (!TIFFRGBAImageOK(h.t, message)) return Status::damaged;
    // Asking for a bottom-left origin puts the lowest row first in the raster, as in the DIB, so
    // the loop below needs no vertical flip.
    if (!TIFFReadRGBAImageOriented(h.t, w, ht, raster.data(), ORIENTATION_BOTLEFT, 0)) return Status::damaged;
    Bytes out = newDib(static_cast<int32_t>(w), static_cast<int32_t>(ht), bits);
    const size_t stride = static_cast<size_t>(rowBytes(w, bits));
    for (uint32_t y = 0; y < ht; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Each raster word packs all four channels. The TIFFGet macros take them out by value,
            // so they can be stored blue first whatever the machine's byte order.
            const uint32_t p = raster[static_cast<size_t>(y) * w + x];
            uint8_t* q = out.data() + 40 + y * stride + static_cast<size_t>(x) * (bits / 8);
            q[0] = static_cast<uint8_t>(TIFFGetB(p)), q[1] = static_cast<uint8_t>(TIFFGetG(p));
            q[2] = static_cast<uint8_t>(TIFFGetR(p));
            if (bits == 32) q[3] = static_cast<uint8_t>(TIFFGetA(p));
        }
    *dib = std::move(out);
    return Status::ok;
}

}  // namespace

// Each test checks the length before touching the bytes. GIF is recognised here, but probe and
// decode have no case for it and answer unknown.
Format sniff(const uint8_t* d, size_t n)
{
    if (!d) return Format::unknown;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return Format::bmp;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Format::jpeg;
    if (n >= 8 && png_sig_cmp(d, 0, 8) == 0) return Format::png;
    // Both byte orders of the number 42 are accepted, each only with its matching II or MM mark.
    if (n >= 4 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) ||
                   (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42)))
        return Format::tiff;
    if (n >= 4 && std::memcmp(d, "GIF8", 4) == 0) return Format::gif;
    return Format::unknown;
}

Status probe(const uint8_t* data, size_t size, Probe* out)
{
    // The size limit comes first, so the parsers and their casts to narrower types deal only with
    // bounded sizes.
    if (size > static_cast<size_t>(kMaxFileBytes)) return Status::tooLarge;
    switch (sniff(data, size)) {
    case Format::bmp: {
        DibLayout l;
        uint32_t at = 0;
        if (const Status s = bmpHeader(data, size, &l, &at); s != Status::ok) return s;
        *out = probeOf(Format::bmp, l.width, l.height, bmpOutBits(l));
        return Status::ok;
    }
    case Format::jpeg: return jpegProbe(data, size, out);
    case Format::png: return pngDecode(data, size, out, nullptr);
    case Format::tiff: return tiffDecode(data, size, out, nullptr);
    default: return Status::unknown;
    }
}

// Dispatches on the leading bytes alone, as probe does. The result for every supported format is a
// bottom-up DIB with a 40-byte header.
Status decode(const uint8_t* data, size_t size, Bytes* dib)
{
    if (size > static_cast<size_t>(kMaxFileBytes)) return Status::tooLarge;
    switch (sniff(data, size)) {
    case Format::bmp: return decodeBmp(data, size, dib);
    case Format::jpeg: return decodeJpeg(data, size, dib);
    case Format::png: return pngDecode(data, size, nullptr, dib);
    case Format::tiff: return tiffDecode(data, size, nullptr, dib);
    default: return Status::unknown;
    }
}

// A BMP file is the DIB with 14 bytes in front. Bytes after l.total are dropped, and dibLayout
// vets the input first.
Status encodeBmp(const uint8_t* dib, size_t size, Bytes* file)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l)) return Status::damaged;
    Bytes out(kFileHeader + l.total, 0);
    out[0] = 'B', out[1] = 'M';
    put32(out.data() + 2, static_cast<uint32_t>(out.size()));
    // The pixel offset counts from the start of the file: pixels at 40 in the DIB are recorded as
    // 54.
    put32(out.data() + 10, static_cast<uint32_t>(kFileHeader + l.pixelsAt));
    std::memcpy(out.data() + kFileHeader, dib, l.total);
    // Writes the pixel byte count into the copied header, so it has to follow the memcpy, which
    // would overwrite it.
    put32(out.data() + kFileHeader + 20, static_cast<uint32_t>(l.pixelBytes));
    *file = std::move(out);
    return Status::ok;
}

Status encodeJpeg(const uint8_t* dib, size_t size, int32_t quality, Bytes* file)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l)) return Status::damaged;
    // A plain bottom-up 24-bit picture is coded as it lies; others from a copy.
    const bool direct = l.bits == 24 && l.compression == 0 && !l.topDown;
    const Bytes converted = direct ? Bytes{} : to24(dib, size);
    const uint8_t* rgb = direct ? dib : converted.data();
    DibLayout r;
    // l describes the input, r the bytes actually coded. After a conversion the two differ, so
    // everything below uses r.
    if (!dibLayout(rgb, direct ? size : converted.size(), &r)) return Status::damaged;
    JpegWriter w;
    w.info.err = quietErrors(&w.error);
    if (setjmp(w.error.jump)) return Status::failed;
    jpeg_create_compress(&w.info);
    w.made = true;
    jpeg_mem_dest(&w.info, &w.buffer, &w.bytes);
    w.info.image_width = static_cast<JDIMENSION>(r.width);
    w.info.image_height = static_cast<JDIMENSION>(r.height);
    w.info.input_components = 3;
    w.info.in_color_space = JCS_EXT_BGR;
    // Defaults depend on the input colour space and overwrite the quality and sampling settings,
    // so they come after the first and before the other two.
    jpeg_set_defaults(&w.info);
    const int q = std::clamp(quality, 0, 100);
    jpeg_set_quality(&w.info, q, TRUE);
    // From quality 90 up colour is kept at full resolution; below that the first component's
    // factor of 2 halves the other two in both directions.
    const int sampling = q >= 90 ? 1 : 2;
    w.info.comp_info[0].h_samp_factor = w.info.comp_info[0].v_samp_factor = sampling;
    jpeg_start_compress(&w.info, TRUE);
    // The rows go top-down.
    while (w.info.next_scanline < w.info.image_height) {
        auto* row = const_cast<uint8_t*>(
            rgb + r.pixelsAt +
            static_cast<size_t>(r.height - 1 - static_cast<int32_t>(w.info.next_scanline)) * r.stride);
        jpeg_write_scanlines(&w.info, &row, 1);
    }
    jpeg_finish_compress(&w.info);
    // Copied after finishing, when the byte count is final; the writer's destructor then frees the
    // library's buffer.
    file->assign(w.buffer, w.buffer + w.bytes);
    return Status::ok;
}

Status encodePng(const uint8_t* dib, size_t size, const PngOptions& o, Bytes* file)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l)) return Status::damaged;
    struct Writer {
        png_structp png = nullptr;
        png_infop info = nullptr;
        ~Writer()
        {
            if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        }
    } w;
    Bytes out;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!w.png) return Status::failed;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return Status::failed;
    // Only uncompressed 8-bit pictures keep their palette. Depths 1 and 4 go out as true colour
    // through pixelAt.
    const bool palette = l.bits == 8 && l.compression == 0;
    // Read again after libpng's error handler jumps back to the setjmp below.
    const volatile bool rgba = !palette && l.bits == 32 && o.keepAlpha;
    const volatile int channels = palette ? 1 : rgba ? 4 : 3;
    std::vector<png_byte> row(static_cast<size_t>(l.width) * channels);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    if (setjmp(png_jmpbuf(w.png))) return Status::failed;
    png_set_write_fn(w.png, &out, pngAppend, nullptr);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(l.width), static_cast<png_uint_32>(l.height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE
                 : rgba  ? PNG_COLOR_TYPE_RGB_ALPHA
                         : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Takes its arguments in the order DIB colours are stored: blue, green, red.
    auto isKey = [&](uint8_t b, uint8_t g, uint8_t r) {
        return o.keyed && b == o.key.b && g == o.key.g && r == o.key.r;
    };
    if (palette) {
        // PNG does not allow an empty palette, so a table with no entries is written as a single
        // opaque black one.
        for (size_t i = 0; i < std::max<size_t>(l.tableEntries, 1); ++i) {
            const uint8_t* q = i < l.tableEntries ? dib + l.tableAt + 4 * i : nullptr;
            colours.push_back(q ? png_color{q[2], q[1], q[0]} : png_color{0, 0, 0});
            alphas.push_back(q && isKey(q[0], q[1], q[2]) ? 0 : 255);
        }
        png_set_PLTE(w.png, w.info, colours.data(), static_cast<int>(colours.size()));
        // The transparency chunk is written only if some entry matched the key; otherwise the
        // palette is opaque without it.
        if (std::find(alphas.begin(), alphas.end(), 0) != alphas.end())
            png_set_tRNS(w.png, w.info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    } else if (o.keyed && !rgba) {
        // Names one colour as transparent for the whole picture. It is skipped when alpha is
        // written, because PNG forbids this chunk beside an alpha channel.
        png_color_16 key{};
        key.red = o.key.r, key.green = o.key.g, key.blue = o.key.b;
        png_set_tRNS(w.png, w.info, nullptr, 0, &key);
    }
    png_write_info(w.png, w.info);
    for (int32_t y = 0; y < l.height; ++y) {
        if (palette) {
            const uint8_t* src = dib + l.pixelsAt + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * l.stride;
            // An index beyond the palette becomes 0, since it would make the PNG invalid: with 16
            // colours, a stored 200 is written as 0.
            for (int32_t x = 0; x < l.width; ++x) row[x] = src[x] < colours.size() ? src[x] : 0;
        } else {
            for (int32_t x = 0; x < l.width; ++x) {
                const Bgra c = pixelAt(dib, l, x, y);
                png_byte* p = row.data() + static_cast<size_t>(x) * channels;
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
                if (rgba) p[3] = c.a;
            }
        }
        png_write_row(w.png, row.data());
    }
    // Writes the closing chunk into out, so out may be moved away only afterwards.
    png_write_end(w.png, nullptr);
    *file = std::move(out);
    return Status::ok;
}

Status encodeTiff(const uint8_t* dib, size_t size, Bytes* file)
{
    DibLayout l;
    if (!dibLayout(dib, size, &l)) return Status::damaged;
    const bool mapped = l.bits == 8 && l.compression == 0;
    const bool alpha = l.bits == 32;
    const int channels = mapped ? 1 : alpha ? 4 : 3;
    Bytes out;
    // The order out, m, h matters: an early return closes the handle first, and closing may still
    // write through m into out.
    TiffMemory m{nullptr, &out, 0, 0};
    TiffHandle h{tiffOpen(&m, "w")};
    if (!h.t) return Status::failed;
    TIFFSetField(h.t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(l.width));
    TIFFSetField(h.t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(l.height));
    TIFFSetField(h.t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(h.t, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(h.t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(h.t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(h.t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // libtiff derives the strip height from the size of a row, so width, depth, channels and
    // planar layout must be set before this.
    TIFFSetField(h.t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(h.t, 0));
    // Three tables of 256 in a row, red, green, blue. TIFF wants all 256 entries at 8 bits, so
    // colours the DIB lacks stay black.
    std::vector<uint16_t> maps(3 * 256, 0);
    if (mapped) {
        TIFFSetField(h.t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        for (size_t i = 0; i < l.tableEntries; ++i) {
            const uint8_t* q = dib + l.tableAt + 4 * i;
            // Multiplying by 257 stretches 8 bits evenly over 16: 0 stays 0, 128 becomes 32896 and
            // 255 becomes 65535.
            maps[i] = static_cast<uint16_t>(q[2] * 257), maps[256 + i] = static_cast<uint16_t>(q[1] * 257);
            maps[512 + i] = static_cast<uint16_t>(q[0] * 257);
        }
        TIFFSetField(h.t, TIFFTAG_COLORMAP, maps.data(), maps.data() + 256, maps.data() + 512);
    } else {
        TIFFSetField(h.t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (alpha) {
            // Declares the fourth channel as alpha that has not been multiplied into the colours,
            // matching the pixels, which are written as pixelAt gives them.
            const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(h.t, TIFFTAG_EXTRASAMPLES, 1, &kind);
        }
    }
    std::vector<uint8_t> row(static_cast<size_t>(l.width) * channels);
    // Rows go out from the top, matching the orientation tag, and strictly in order, as LZW strips
    // cannot be written out of sequence.
    for (int32_t y = 0; y < l.height; ++y) {
        if (mapped) {
            const uint8_t* src = dib + l.pixelsAt + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * l.stride;
            std::memcpy(row.data(), src, static_cast<size_t>(l.width));
        } else {
            for (int32_t x = 0; x < l.width; ++x) {
                const Bgra c = pixelAt(dib, l, x, y);
                uint8_t* p = row.data() + static_cast<size_t>(x) * channels;
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
                if (alpha) p[3] = c.a;
            }
        }
        if (TIFFWriteScanline(h.t, row.data(), static_cast<uint32_t>(y), 0) < 0) return Status::failed;
    }
    if (!TIFFWriteDirectory(h.t)) return Status::failed;
    // Closed by hand so the last writes reach out before it is moved. Clearing the pointer stops
    // the destructor from closing it again.
    TIFFClose(h.t);
    h.t = nullptr;
    *file = std::move(out);
    return Status::ok;
}

// Unpacks a whole stream in one call and assigns *out only on success. A result of exactly bound
// bytes is accepted; one byte more is tooLarge.
Status inflate(const uint8_t* data, size_t size, size_t bound, Bytes* out)
{
    z_stream z{};
    if (inflateInit2(&z, 47) != Z_OK) return Status::failed;
    // Inflated straight into the result, which grows by doubling (capped
    // one past the bound, to tell a stream too large): a small bounce
    // buffer kept zlib off its fast path and copied every byte twice more.
    Bytes result(std::min<size_t>(std::max<size_t>(size * 4, 64 * 1024), bound + 1));
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
    // The buffer starts at four times the input, at least 65536: 10000 bytes of input get 65536,
    // or 50001 if bound is 50000.
    size_t made = 0;
    int rc = Z_OK;
    Status status = Status::ok;
    while (rc != Z_STREAM_END) {
        if (made == result.size()) {
            if (result.size() > bound) {
                status = Status::tooLarge;
                break;
            }
            result.resize(std::min<size_t>(2 * result.size(), bound + 1));
        }
        // zlib counts in 32 bits, so a larger free space is offered in pieces.
        const size_t room = std::min<size_t>(result.size() - made, UINT32_MAX);
        z.next_out = result.data() + made;
        z.avail_out = static_cast<uInt>(room);
        // The leading :: picks zlib's function; without it the name would find the one being
        // defined here.
        rc = ::inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            status = Status::damaged;
            break;
        }
        const size_t now = room - z.avail_out;
        made += now;
        // The buffer's spare byte makes this test possible: with bound 100, output reaching 101
        // bytes proves the stream too long without unpacking the rest.
        if (made > bound) {
            status = Status::tooLarge;
            break;
        }
        // No output and no input left means the end mark cannot come, so stop instead of looping.
        if (rc == Z_OK && now == 0 && z.avail_in == 0) {
            status = Status::damaged;  // truncated
            break;
        }
    }
    // Every way out of the loop is a break or its normal end, so zlib's state is released here in
    // all cases.
    inflateEnd(&z);
    if (status == Status::ok) {
        result.resize(made);
        *out = std::move(result);
    }
    return status;
}

struct Inflater::State {
    z_stream z{};
};

// Keeps a pointer to data without copying it, so the caller's bytes must outlive the Inflater.
Inflater::Inflater(const uint8_t* data, size_t size) : state_(new State)
{
    if (inflateInit2(&state_->z, 47) != Z_OK) {
        // Leaves state_ null and records the failure in broken_; read tests broken_ before it
        // touches state_, and the destructor skips a null state.
        delete state_;
        state_ = nullptr;
        broken_ = Status::failed;
        return;
    }
    state_->z.next_in = const_cast<Bytef*>(data);
    state_->z.avail_in = static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
}

Inflater::~Inflater()
{
    if (!state_) return;
    inflateEnd(&state_->z);
    delete state_;
}

// Fills dst across as many zlib calls as needed. Fewer bytes than asked with ok means the stream
// has ended: 100 bytes read in steps of 64 give 64, 36, then 0.
Status Inflater::read(uint8_t* dst, size_t size, size_t* made)
{
    *made = 0;
    // Errors stick: once a read has failed, later ones return the same status and deliver nothing.
    if (broken_ != Status::ok) return broken_;
    z_stream& z = state_->z;
    while (*made < size && !ended_) {
        const size_t room = std::min<size_t>(size - *made, UINT32_MAX);
        z.next_out = dst + *made;
        z.avail_out = static_cast<uInt>(room);
        const int rc = ::inflate(&z, Z_NO_FLUSH);
        // Room is never zero here, so zlib's report of no progress means the input ran out, and it
        // counts as damage like the other errors. *made still holds what earlier rounds of this
        // call delivered.
        if (rc != Z_OK && rc != Z_STREAM_END) return broken_ = Status::damaged;
        const size_t now = room - z.avail_out;
        *made += now;
        ended_ = rc == Z_STREAM_END;
        if (rc == Z_OK && now == 0 && z.avail_in == 0) return broken_ = Status::damaged;  // truncated
    }
    return Status::ok;
}

}  // namespace kvimage
