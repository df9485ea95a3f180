// The AVI writer: equally sized 24-bit pictures written as one video stream
// of an AVI 1.0 file, every frame a JPEG (MJPG) or the frame's DIB bytes as
// they stand (uncompressed, "DIB "); and the reader of such files back.
//
// File layout: RIFF('AVI ' LIST('hdrl' avih LIST('strl' strh strf strn))
// LIST('movi' 00dc|00db chunks) idx1). Every frame is a key frame; idx1
// offsets count from the "movi" fourcc.
//
// Invariants
//  - The file is written as an exclusive temporary file beside the chosen
//    name and renamed over it only by a complete closeAvi: a cancel, a
//    failure or discardAvi leaves a file of that name as it was.
//  - The file never passes the AVI 1.0 limit (1 GiB): writeFrame refuses
//    the frame that would, and the file stays complete up to the frame
//    before.
//  - A frame the file could not take leaves the file as it was before it.
//  - The reader takes outside bytes: every size is checked against what
//    encloses it, nothing is read past the bytes given, damage is a status.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kvui/gdi.h"
#include "kvui/window.h"

namespace kv::output {

enum class AviCodec : int32_t { mjpeg = 0, uncompressed = 1 };

// Why the last open, frame or close failed.
enum class AviFault : int32_t { none = 0, cancelled, open, memoryDc, dibSection, sizeLimit, write, encode, closed };

// Bytes of one 24-bit frame: rows padded to 4 bytes.
int32_t aviFrameBytes(int32_t width, int32_t height);

// The codec box (title "動画作成", Yes MJPEG, No uncompressed): false when
// cancelled. Tests replace the box through setAviCodecChooser.
bool aviChooseCodec(kvui::Hwnd owner, AviCodec* codec);
using AviCodecChooser = bool (*)(kvui::Hwnd owner, AviCodec* codec);
void setAviCodecChooser(AviCodecChooser chooser);  // null: the message box

// The largest file written (1 GiB unless a test lowers it); 0 puts it back.
void setAviSizeLimit(uint64_t bytes);
uint64_t aviSizeLimit();

class AwAviWriter {
public:
    AwAviWriter() = default;
    ~AwAviWriter();
    AwAviWriter(const AwAviWriter&) = delete;
    AwAviWriter& operator=(const AwAviWriter&) = delete;

    // Asks for the codec, then opens: the memory DC holding the frame's DIB
    // section, or null (a message shown, except for a cancelled box).
    kvui::HDC openAvi(kvui::Hwnd owner, int32_t width, int32_t height, const char* fileName, int32_t rateDenominator,
                      int32_t rateNumerator);
    // The same with the codec chosen already; quiet: no message boxes.
    kvui::HDC openAviWith(AviCodec codec, kvui::Hwnd owner, int32_t width, int32_t height, const char* fileName,
                          int32_t rateDenominator, int32_t rateNumerator, bool quiet = false);
    // The DIB section's pixels appended as the next frame; false when
    // closed, refused by the size limit, or the file could not take it.
    bool writeFrame();
    // Completes the file (index, sizes and counts) and puts it in place of
    // the chosen name; releases everything. false when nothing was open or
    // the file could not be completed (then no file is left). Safe twice.
    bool closeAvi();
    // Releases everything and drops the file written so far.
    void discardAvi();
    // A packed DIB (header, colour table, pixels) of `bytes` bytes copied
    // into the frame bitmap; the memory DC, or null when closed or the DIB
    // is damaged or not the frame's size.
    kvui::HDC loadPackedDib(const void* dib, size_t bytes);

    void* frameBits() const { return bits_; }
    kvui::HBITMAP frameBitmap() const { return bitmap_; }
    kvui::HDC memoryDc() const { return dc_; }
    int32_t frameWidth() const { return width_; }
    int32_t frameHeight() const { return height_; }
    int32_t frameCount() const { return frames_; }
    bool isOpen() const { return fd_ >= 0; }
    AviCodec codec() const { return codec_; }
    AviFault lastFault() const { return fault_; }
    // The message of the last fault ("" for none or a cancel).
    const char* faultMessage() const;
    // Opens that released their resources; tests count releases with it.
    static int32_t releases();

private:
    bool put(const void* data, size_t size, uint64_t at);
    bool release(bool keep);
    bool finish();

    void* bits_ = nullptr;
    kvui::HBITMAP bitmap_ = nullptr;
    kvui::HGDIOBJ previous_ = nullptr;
    kvui::HDC dc_ = nullptr;
    int fd_ = -1;
    std::string path_, temp_;
    AviCodec codec_ = AviCodec::mjpeg;
    int32_t width_ = 0, height_ = 0, frameBytes_ = 0, frames_ = 0;
    int32_t scale_ = 1, rate_ = 1, quality_ = 75;
    uint64_t moviEnd_ = 0;  // end of the last chunk written
    uint32_t largest_ = 0;
    std::vector<uint32_t> index_;  // offset and size a frame
    std::vector<uint8_t> chunk_;
    std::vector<uint8_t> dib_, jpeg_;  // an MJPEG frame's picture and its coding
    AviFault fault_ = AviFault::none;
};

// ---- reading back -----------------------------------------------------------------------------

struct AviFrame {
    uint64_t offset = 0;  // of the chunk's data in the file
    uint32_t size = 0;
};

struct AviInfo {
    uint32_t microsPerFrame = 0, flags = 0, totalFrames = 0, streams = 0, suggestedBuffer = 0;
    int32_t width = 0, height = 0;
    char type[5] = {}, handler[5] = {};
    uint32_t scale = 0, rate = 0, length = 0;
    int32_t quality = 0;
    uint32_t compression = 0;  // of the stream format
    uint16_t bitCount = 0;
    std::string name;                    // the stream's strn
    std::vector<AviFrame> frames;        // the movi chunks of stream 0, in order
    std::vector<uint32_t> indexOffsets;  // idx1 offsets, from "movi"
    std::vector<uint32_t> indexFlags;
};

enum class AviStatus : int32_t { ok = 0, notAvi = 1, damaged = 2, unsupported = 3 };

// The headers, chunks and index of an AVI file in memory.
AviStatus readAvi(const uint8_t* data, size_t size, AviInfo* out);
// Frame i as a packed 24-bit DIB (JPEG frames decoded).
AviStatus aviFrameDib(const AviInfo& info, const uint8_t* data, size_t size, size_t i, std::vector<uint8_t>* dib);

}  // namespace kv::output
