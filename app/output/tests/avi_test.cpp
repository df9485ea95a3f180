// The AVI writer on kvui memory DCs, its files read back by the reader, and
// the reader on damaged files.
#include "output/avi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kvimage/pixels.h"
#include "kvsys/filefault.h"
#include "kvtest/tempdir.h"
#include "window/process_host.h"

namespace avi_test {

namespace fs = std::filesystem;
using kv::output::AviCodec;
using kv::output::AviFault;
using kv::output::AviInfo;
using kv::output::AviStatus;
using kv::output::AwAviWriter;
using Bytes = std::vector<uint8_t>;

// A missing file reads as empty, so callers check the size or the reader's status before using the
// contents.
Bytes slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t word(const Bytes& b, size_t at)
{
    // Reads a little-endian word. The top byte is widened to unsigned first because a value of 128
    // or more shifted by 24 would not fit an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// Bottom row red, top row green, into the writer's bitmap (rows bottom-up).
void redBelowGreen(AwAviWriter& w)
{
    auto* p = static_cast<uint8_t*>(w.frameBits());
    // At width 4 a row is 12 bytes without padding, so the green top row starts at byte 12.
    const int32_t stride = (w.frameWidth() * 3 + 3) / 4 * 4;
    for (int32_t y = 0; y < w.frameHeight(); ++y)
        for (int32_t x = 0; x < w.frameWidth(); ++x) {
            uint8_t* q = p + y * stride + x * 3;
            q[0] = 0, q[1] = y == 0 ? 0 : 255, q[2] = y == 0 ? 255 : 0;
        }
}

// A smooth picture (x, y from the top) that JPEG keeps closely.
kvimage::Bgra smooth(int32_t x, int32_t y, int32_t frame)
{
    // No channel wraps at the sizes used: x = 63 gives 252, y = 31 gives 248 and frame 2 gives
    // 180.
    return {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 8), static_cast<uint8_t>(100 + frame * 40), 255};
}

// The codec chooser, the size limit and the file fault are settings outside any writer, so they
// are reset around each test; otherwise a test that fails halfway would change the ones after it.
// GoogleTest makes a new fixture for each test, and with it a new folder, which lets tests count
// the files in it.
class Avi : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::output::setAviCodecChooser(nullptr);
        kv::output::setAviSizeLimit(0);
        biSetJpegQuality(90);
    }
    void TearDown() override
    {
        kv::output::setAviCodecChooser(nullptr);
        kv::output::setAviSizeLimit(0);
        kvsys::clearFileFault();
    }
    std::string file(const char* name = "f.avi") const { return (dir.path() / name).string(); }
    kvtest::TempDir dir;
};

TEST_F(Avi, FrameBytesPadRowsToFourBytes)
{
    // Five pixels are 15 bytes, padded to 16, times two rows. Four pixels are 12 bytes and need no
    // padding.
    EXPECT_EQ(kv::output::aviFrameBytes(5, 2), 32);
    EXPECT_EQ(kv::output::aviFrameBytes(4, 2), 24);
    EXPECT_EQ(kv::output::aviFrameBytes(0, 2), 0);
}

TEST_F(Avi, ThreeUncompressedFramesMakeTheSmallestFile)
{
    AwAviWriter w;
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    EXPECT_FALSE(fs::exists(file()));  // only complete files take the name
    redBelowGreen(w);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.writeFrame());
    ASSERT_TRUE(w.closeAvi());
    const Bytes b = slurp(file());
    // The headers take 238 bytes, each frame a chunk of 8 + 24 = 32, and the index 8 bytes plus 16
    // a frame: 238 + 96 + 56 = 390. The RIFF size leaves out its own first 8 bytes, hence 382.
    ASSERT_EQ(b.size(), 390u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(word(b, 4), 382u);
    AviInfo info;
    ASSERT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::ok);
    // One second over 24 is 41666.67 microseconds, rounded to the nearest.
    EXPECT_EQ(info.microsPerFrame, 41667u);
    // In the main header 0x10 says that the file has an index; in the index entries below the same
    // value marks a key frame.
    EXPECT_EQ(info.flags, 0x10u);
    EXPECT_EQ(info.totalFrames, 3u);
    EXPECT_EQ(info.streams, 1u);
    EXPECT_EQ(info.suggestedBuffer, 24u);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 2);
    EXPECT_STREQ(info.type, "vids");
    EXPECT_STREQ(info.handler, "DIB ");
    EXPECT_EQ(info.scale, 1u);
    EXPECT_EQ(info.rate, 24u);
    EXPECT_EQ(info.length, 3u);
    EXPECT_EQ(info.quality, -1);
    EXPECT_EQ(info.compression, 0u);
    EXPECT_EQ(info.name, "VIDEO");
    ASSERT_EQ(info.frames.size(), 3u);
    // Offsets count from the "movi" tag, so the first chunk is at 4 and each next one 32 bytes
    // further on.
    EXPECT_EQ(info.indexOffsets, (std::vector<uint32_t>{4, 36, 68}));
    EXPECT_EQ(info.indexFlags, (std::vector<uint32_t>{0x10, 0x10, 0x10}));
    Bytes dib;
    ASSERT_EQ(kv::output::aviFrameDib(info, b.data(), b.size(), 0, &dib), AviStatus::ok);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    // pixelAt counts rows from the top although the DIB stores them from the bottom, so row 0 must
    // be the green one and row 1 the red.
    const kvimage::Bgra top = kvimage::pixelAt(dib.data(), l, 0, 0), bottom = kvimage::pixelAt(dib.data(), l, 3, 1);
    EXPECT_EQ((std::vector<int>{top.r, top.g, top.b}), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>{bottom.r, bottom.g, bottom.b}), (std::vector<int>{255, 0, 0}));
}

TEST_F(Avi, MjpegFramesDecodeCloseToTheirPictures)
{
    AwAviWriter w;
    // Scale 4 at rate 1 makes each frame last four seconds, the 4000000 microseconds checked
    // below.
    kvui::HDC dc = w.openAviWith(AviCodec::mjpeg, nullptr, 64, 32, file().c_str(), 4, 1);
    ASSERT_NE(dc, nullptr);
    std::vector<Bytes> sources;
    for (int f = 0; f < 3; ++f) {
        Bytes dib = kvimage::newDib(64, 32, 24);
        kvimage::DibLayout l;
        ASSERT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                // 31 - y turns a row counted from the top into its place in the bottom-up DIB.
                uint8_t* p = dib.data() + l.pixelsAt + static_cast<size_t>(31 - y) * l.stride + x * 3;
                const kvimage::Bgra c = smooth(x, y, f);
                p[0] = c.b, p[1] = c.g, p[2] = c.r;
            }
        // Success is reported by the same DC that the open returned; the picture is then in the
        // writer's bitmap, from which writeFrame takes it.
        ASSERT_EQ(w.loadPackedDib(dib.data(), dib.size()), dc);
        ASSERT_TRUE(w.writeFrame());
        sources.push_back(dib);
    }
    ASSERT_TRUE(w.closeAvi());
    const Bytes b = slurp(file());
    AviInfo info;
    ASSERT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::ok);
    EXPECT_STREQ(info.handler, "MJPG");
    EXPECT_EQ(std::memcmp(&info.compression, "MJPG", 4), 0);
    EXPECT_EQ(info.microsPerFrame, 4000000u);
    EXPECT_EQ(info.scale, 4u);
    EXPECT_EQ(info.rate, 1u);
    ASSERT_EQ(info.frames.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        // A JPEG may have an odd length, and RIFF pads such a chunk with one byte, so the next one
        // still starts at an even offset.
        EXPECT_EQ(info.indexOffsets[f] % 2, 0u) << "chunks padded to even sizes";
        Bytes dib;
        ASSERT_EQ(kv::output::aviFrameDib(info, b.data(), b.size(), f, &dib), AviStatus::ok);
        kvimage::DibLayout l;
        ASSERT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
        ASSERT_EQ(l.width, 64);
        ASSERT_EQ(l.height, 32);
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const kvimage::Bgra got = kvimage::pixelAt(dib.data(), l, x, y);
                const kvimage::Bgra want = smooth(x, y, static_cast<int32_t>(f));
                // Keeps the largest error of any channel over the whole frame, so a single bad
                // pixel is enough to fail. JPEG is lossy, so a difference of up to 8 levels is
                // accepted.
                worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
            }
        EXPECT_LE(worst, 8) << "frame " << f;
    }
}

TEST_F(Avi, ACancelledCodecBoxLeavesTheOldFile)
{
    std::ofstream(file()) << "old bytes";
    // openAvi asks the chooser for the codec and takes false as a cancel; openAviWith in the other
    // tests is given its codec.
    kv::output::setAviCodecChooser([](kvui::Hwnd, AviCodec*) { return false; });
    AwAviWriter w;
    EXPECT_EQ(w.openAvi(nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    EXPECT_EQ(w.lastFault(), AviFault::cancelled);
    EXPECT_FALSE(w.isOpen());
    const Bytes b = slurp(file());
    EXPECT_EQ(std::string(b.begin(), b.end()), "old bytes");
    // One entry in the folder means that no working file was left beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Avi, AnExistingFileIsReplacedWholeOnlyByACompleteClose)
{
    // The old file is longer than the new one, so writing over it in place would leave a tail that
    // shows in the size.
    std::ofstream(file()) << std::string(5000, 'x');
    AwAviWriter w;
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    redBelowGreen(w);
    ASSERT_TRUE(w.writeFrame());
    // Discarding drops the frame already written and leaves the old file, and the same writer can
    // then open again.
    w.discardAvi();
    EXPECT_EQ(fs::file_size(file()), 5000u);
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    ASSERT_TRUE(w.writeFrame());
    ASSERT_TRUE(w.closeAvi());
    // One frame instead of three: two chunks of 32 bytes and two index entries of 16 fewer, 294
    // bytes.
    EXPECT_EQ(fs::file_size(file()), 390u - 2 * 32 - 2 * 16);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Avi, ARefusedWriteKeepsTheFileCompleteUpToTheFrameBefore)
{
    AwAviWriter w;
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    redBelowGreen(w);
    ASSERT_TRUE(w.writeFrame());
    {
        // The fault ends with this block, so the close further down can write its index and rename
        // the file.
        kvsys::ScopedFileFault fault({kvsys::kFileWrite, dir.path().string(), 1});
        EXPECT_FALSE(w.writeFrame());
    }
    EXPECT_EQ(w.lastFault(), AviFault::write);
    EXPECT_STREQ(w.faultMessage(), "動画ファイルに書き込めません。");
    // A refused frame does not close the writer. The failed frame is not counted, so closing still
    // gives a whole file with the one frame before it.
    EXPECT_TRUE(w.isOpen());
    ASSERT_TRUE(w.closeAvi());
    const Bytes b = slurp(file());
    AviInfo info;
    ASSERT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::ok);
    EXPECT_EQ(info.totalFrames, 1u);
    EXPECT_EQ(info.frames.size(), 1u);
    EXPECT_EQ(b.size(), 390u - 2 * 32 - 2 * 16);
}

TEST_F(Avi, ACloseTheDiskRefusesLeavesNoFile)
{
    std::ofstream(file()) << "old";
    AwAviWriter w;
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    ASSERT_TRUE(w.writeFrame());
    // Set after the frame was written and in force until the test ends, so it is the close that
    // fails. The old three bytes must survive and no working file may remain.
    kvsys::ScopedFileFault fault({kvsys::kFileWrite | kvsys::kFileRename, dir.path().string(), 0});
    EXPECT_FALSE(w.closeAvi());
    EXPECT_EQ(slurp(file()).size(), 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Avi, ClosedWritersRefuseFramesAndReleaseOnce)
{
    AwAviWriter w;
    EXPECT_FALSE(w.writeFrame());
    EXPECT_EQ(w.loadPackedDib("", 0), nullptr);
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    EXPECT_NE(w.memoryDc(), nullptr);
    EXPECT_NE(w.frameBitmap(), nullptr);
    // The counter belongs to the class and other tests move it too, so only differences from this
    // value mean anything.
    const int32_t before = AwAviWriter::releases();
    EXPECT_TRUE(w.closeAvi());
    // A second close reports false and releases nothing more.
    EXPECT_FALSE(w.closeAvi());
    EXPECT_EQ(AwAviWriter::releases(), before + 1);
    EXPECT_FALSE(w.writeFrame());
    EXPECT_EQ(w.frameBits(), nullptr);
    EXPECT_EQ(w.frameCount(), 0);
    {
        // Destroying an open writer closes it rather than discarding it: the release is counted
        // and the file appears complete with its one frame.
        AwAviWriter deleted;
        ASSERT_NE(deleted.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file("d.avi").c_str(), 1, 24), nullptr);
        ASSERT_TRUE(deleted.writeFrame());
    }
    EXPECT_EQ(AwAviWriter::releases(), before + 2);
    EXPECT_EQ(fs::file_size(file("d.avi")), 390u - 2 * 32 - 2 * 16);
}

TEST_F(Avi, TheSizeLimitRefusesTheFrameThatWouldPassIt)
{
    // The limit of a file of ten frames of 24 bytes: headers 238, chunks
    // 32 each, index 8 + 16 each.
    kv::output::setAviSizeLimit(238 + 10 * 32 + 8 + 10 * 16);
    AwAviWriter w;
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    // Ten frames come to exactly the limit, 238 + 320 + 8 + 160 = 726 bytes, and are all accepted.
    // The eleventh would add 32 for its chunk and 16 for its index entry.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.writeFrame()) << i;
    EXPECT_FALSE(w.writeFrame());
    EXPECT_EQ(w.lastFault(), AviFault::sizeLimit);
    EXPECT_STREQ(w.faultMessage(), "ファイルの大きさが上限に達したため録画を終了しました。");
    // Because the limit counts the index as well, the close can still write it, and the file ends
    // exactly at the limit.
    ASSERT_TRUE(w.closeAvi());
    const Bytes b = slurp(file());
    EXPECT_EQ(b.size(), 238u + 10 * 32 + 8 + 10 * 16);
    AviInfo info;
    ASSERT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::ok);
    EXPECT_EQ(info.totalFrames, 10u);
    EXPECT_EQ(info.indexOffsets.size(), 10u);
}

TEST_F(Avi, PackedDibsFindTheirPixelsBehindTheirColourTables)
{
    AwAviWriter w;
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    // table is the number of bytes between the 40-byte header and the pixels. With used at 0 a
    // picture of up to 8 bits has a full table, such as 256 x 4 = 1024; with used at 2 it is 8.
    // Compression 3 puts three 4-byte masks there, 12 bytes.
    struct Case {
        uint16_t bits;
        uint32_t used, compression;
        size_t table;
    };
    for (const Case c : {Case{24, 0, 0, 0}, Case{8, 0, 0, 1024}, Case{8, 2, 0, 8}, Case{4, 0, 0, 64}, Case{1, 0, 0, 8},
                         Case{32, 0, 3, 12}, Case{32, 0, 0, 0}, Case{16, 0, 3, 12},
                         // The masks first, then the colours a bit-field or 24-bit picture may carry.
                         Case{16, 2, 3, 12 + 8}, Case{32, 1, 3, 12 + 4}, Case{24, 4, 0, 16}}) {
        // Rounds up to whole 32-bit words: four pixels of 1 bit take 4 bytes, of 16 bits 8 and of
        // 24 bits 12.
        const size_t row = (4u * c.bits + 31) / 32 * 4;
        Bytes dib(40 + c.table + row * 2, 0);
        kvui::BITMAPINFOHEADER h{};
        h.biWidth = 4, h.biHeight = 2, h.biBitCount = c.bits, h.biClrUsed = c.used, h.biCompression = c.compression;
        std::memcpy(dib.data(), &h, 40);
        uint8_t* table = dib.data() + 40;
        if (c.compression == 3 && c.bits == 32) {
            const uint32_t masks[3] = {0xff0000, 0xff00, 0xff};
            std::memcpy(table, masks, 12);
        } else if (c.compression == 3) {
            // Five bits of red, six of green and five of blue.
            const uint32_t masks[3] = {0xf800, 0x7e0, 0x1f};
            std::memcpy(table, masks, 12);
        } else if (c.bits <= 8) {
            // Table entries are stored blue, green, red and a spare byte. Entry 0 stays black, and
            // it is what the zeroed bottom row points to.
            table[4 * 1 + 1] = 255;  // entry 1 green
        }
        // Every pixel of the top row the brightest value of its depth: green
        // through the table, else white.
        uint8_t* top = dib.data() + 40 + c.table + row;
        // Four pixels of index 1 in each depth: the upper four bits of one byte, two bytes of two
        // pixels each, or four whole bytes. The deeper formats get all bits set, which is white.
        if (c.bits == 1) top[0] = 0xf0;
        else if (c.bits == 4) top[0] = top[1] = 0x11;
        else if (c.bits == 8) std::memset(top, 1, 4);
        else std::memset(top, 0xff, row);
        ASSERT_NE(w.loadPackedDib(dib.data(), dib.size()), nullptr) << c.bits << " " << c.used;
        const auto* px = static_cast<const uint8_t*>(w.frameBits());
        // The frame's rows are 12 bytes, bottom row first, so byte 13 is the green of the top left
        // pixel and byte 1 that of the bottom left. Pixels taken from the wrong offset would upset
        // one or the other.
        EXPECT_EQ(px[12 + 1], 255) << c.bits << " " << c.used << ": the top row's green";
        EXPECT_EQ(px[1], 0) << c.bits << " " << c.used << ": the bottom row";
        EXPECT_EQ(w.loadPackedDib(dib.data(), dib.size() - 1), nullptr) << "a byte short";
    }
    Bytes wide = kvimage::newDib(8, 2, 24);
    EXPECT_EQ(w.loadPackedDib(wide.data(), wide.size()), nullptr) << "not the frame's size";
}

TEST_F(Avi, TheReaderRefusesDamage)
{
    AwAviWriter w;
    ASSERT_NE(w.openAviWith(AviCodec::uncompressed, nullptr, 4, 2, file().c_str(), 1, 24), nullptr);
    ASSERT_TRUE(w.writeFrame());
    ASSERT_TRUE(w.closeAvi());
    const Bytes good = slurp(file());
    AviInfo info;
    // Eleven bytes are one short of the RIFF tag, size and form type together.
    EXPECT_EQ(kv::output::readAvi(good.data(), 11, &info), AviStatus::notAvi);
    Bytes b = good;
    // Byte 8 begins the form type, so this is a RIFF file of some other kind: notAvi, not damaged.
    b[8] = 'X';
    EXPECT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::notAvi);
    b = good;
    // The file has 294 bytes and a RIFF size of 286, 0x11E; the new low byte makes it 0x1FF, 511.
    b[4] = 0xff;  // RIFF longer than the file
    EXPECT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::damaged);
    b = good;
    b[16] = 0xff, b[17] = 0xff;  // hdrl past its RIFF
    EXPECT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::damaged);
    b = good;
    b.resize(b.size() - 20);  // cut in the index
    EXPECT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::damaged);
    b = good;
    // A frame chunk claiming more than the movi list holds.
    const size_t chunk = 238;
    b[chunk + 4] = 200;
    EXPECT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::damaged);
    b = good;
    ASSERT_EQ(kv::output::readAvi(b.data(), b.size(), &info), AviStatus::ok);
    // The file itself parses. Only the parsed info is changed, so aviFrameDib must check the size
    // against the frame's 24 bytes on its own and not rely on readAvi having done so.
    info.width = 40000;
    Bytes dib;
    EXPECT_NE(kv::output::aviFrameDib(info, b.data(), b.size(), 0, &dib), AviStatus::ok);
    // Index 1 is one past the only frame.
    EXPECT_NE(kv::output::aviFrameDib(info, b.data(), b.size(), 1, &dib), AviStatus::ok);
}

}  // namespace avi_test
