// The AVI writer and reader.
#include "output/avi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kvimage/codec.h"
#include "kvsys/filefault.h"
#include "kvui/winconst.h"
#include "window/process_host.h"

namespace kv::output {

namespace {

// Records frames into an AVI file with one video stream, MJPEG or uncompressed, and reads such
// files back. Opening hands out a memory DC whose bitmap is the frame; the caller draws there or
// uses loadPackedDib, and writeFrame appends the pixels as a chunk. The recording grows in a
// temporary file, which closeAvi completes and renames to the target and discardAvi deletes.
// readAvi checks the chunk structure and lists the frames, and aviFrameDib turns one into a DIB.
// All writers share the size limit, the codec chooser and the release count.
constexpr uint64_t kAvi1Limit = uint64_t{1} << 30;
uint64_t gLimit = kAvi1Limit;
int32_t gReleases = 0;
AviCodecChooser gChooser = nullptr;

constexpr char kTitle[] = "動画作成";

// Offsets of the fields closeAvi patches; the header block is fixed.
constexpr uint32_t kHdrlBytes = 4 + (8 + 56) + (12 + (8 + 56) + (8 + 40) + (8 + 6));
// kHdrlBytes is 206, so this is 226, the movi fourcc is at 234 and the first frame chunk at 238.
constexpr uint64_t kMoviList = 12 + 8 + kHdrlBytes;  // "LIST" of movi
constexpr uint64_t kMoviFourcc = kMoviList + 8;
constexpr uint64_t kFirstChunk = kMoviFourcc + 4;
constexpr uint64_t kAvih = 12 + 12 + 8;
constexpr uint64_t kStrh = kAvih + 56 + 12 + 8;

void le32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16), p[3] = static_cast<uint8_t>(v >> 24);
}

void le16(uint8_t* p, uint16_t v) { p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8); }

uint32_t rd32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void fourcc(uint8_t* p, const char* s) { std::memcpy(p, s, 4); }

bool is(const uint8_t* p, const char* s) { return std::memcmp(p, s, 4) == 0; }

void message(kvui::Hwnd owner, const char* text)
{
    kvui::messageBox(owner, text, kTitle, kvui::MB_OK | kvui::MB_ICONEXCLAMATION);
}

bool boxChooser(kvui::Hwnd owner, AviCodec* codec)
{
    static const char kAsk[] = "MJPEG（圧縮）で保存しますか？\n「いいえ」を選ぶと無圧縮で保存します。";
    const int answer = kvui::messageBox(owner, kAsk, kTitle, kvui::MB_YESNOCANCEL | kvui::MB_ICONQUESTION);
    if (answer == kvui::IDYES) *codec = AviCodec::mjpeg;
    else if (answer == kvui::IDNO) *codec = AviCodec::uncompressed;
    else return false;
    return true;
}

// The header block with the counts closeAvi fills in.
std::vector<uint8_t> headers(AviCodec codec, int32_t width, int32_t height, int32_t scale, int32_t rate,
                             int32_t frameBytes)
{
    // The zero fill stands for the counts and sizes that finish patches later. The chunks below
    // must end exactly at kMoviList: strn starts at 212, and 212 + 8 + 6 = 226.
    std::vector<uint8_t> h(kFirstChunk, 0);
    uint8_t* p = h.data();
    fourcc(p, "RIFF"), fourcc(p + 8, "AVI ");
    fourcc(p + 12, "LIST"), le32(p + 16, kHdrlBytes), fourcc(p + 20, "hdrl");
    fourcc(p + 24, "avih"), le32(p + 28, 56);
    uint8_t* a = p + kAvih;
    // Microseconds per frame, capped below at what the 32-bit field holds: scale 1 and rate 30
    // give 33333.
    const double micros = std::round(1e6 * scale / rate);
    le32(a, static_cast<uint32_t>(std::min(micros, 4294967295.0)));
    le32(a + 12, 0x10);  // has an index
    le32(a + 24, 1);
    le32(a + 32, static_cast<uint32_t>(width)), le32(a + 36, static_cast<uint32_t>(height));
    uint8_t* l = a + 56;
    fourcc(l, "LIST"), le32(l + 4, 4 + (8 + 56) + (8 + 40) + (8 + 6)), fourcc(l + 8, "strl");
    fourcc(l + 12, "strh"), le32(l + 16, 56);
    uint8_t* s = p + kStrh;
    fourcc(s, "vids"), fourcc(s + 4, codec == AviCodec::mjpeg ? "MJPG" : "DIB ");
    le32(s + 20, static_cast<uint32_t>(scale)), le32(s + 24, static_cast<uint32_t>(rate));
    le32(s + 40, 0xffffffffu);  // the codec's own quality
    le16(s + 52, static_cast<uint16_t>(std::min(width, 32767)));
    le16(s + 54, static_cast<uint16_t>(std::min(height, 32767)));
    uint8_t* f = s + 56;
    fourcc(f, "strf"), le32(f + 4, 40);
    // A positive height means rows from the bottom up, as in the DIB section openAviWith creates,
    // so frames are copied without turning them over.
    le32(f + 8, 40), le32(f + 12, static_cast<uint32_t>(width)), le32(f + 16, static_cast<uint32_t>(height));
    le16(f + 20, 1), le16(f + 22, 24);
    if (codec == AviCodec::mjpeg) fourcc(f + 24, "MJPG");
    le32(f + 28, static_cast<uint32_t>(frameBytes));
    uint8_t* n = f + 48;
    fourcc(n, "strn"), le32(n + 4, 6), std::memcpy(n + 8, "VIDEO", 6);
    fourcc(p + kMoviList, "LIST"), fourcc(p + kMoviFourcc, "movi");
    return h;
}

}  // namespace

// Rows are rounded up to four bytes: 5 x 2 pixels give 16 * 2 = 32. An empty size and a result
// above INT32_MAX both give 0, so callers test for a positive value.
int32_t aviFrameBytes(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return 0;
    const int64_t bytes = (int64_t{width} * 24 + 31) / 32 * 4 * height;
    return bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
}

bool aviChooseCodec(kvui::Hwnd owner, AviCodec* codec) { return (gChooser ? gChooser : boxChooser)(owner, codec); }

void setAviCodecChooser(AviCodecChooser chooser) { gChooser = chooser; }

// The limit can only be lowered from 1 GiB; 0 restores it. writeFrame reads it for each frame, so
// a change also reaches a recording in progress.
void setAviSizeLimit(uint64_t bytes) { gLimit = bytes == 0 ? kAvi1Limit : std::min(bytes, kAvi1Limit); }

uint64_t aviSizeLimit() { return gLimit; }

int32_t AwAviWriter::releases() { return gReleases; }

// A recording still open is finished and kept; discardAvi must be called first to drop it.
AwAviWriter::~AwAviWriter() { closeAvi(); }

const char* AwAviWriter::faultMessage() const
{
    switch (fault_) {
    case AviFault::open: return "保存するファイルが開けません。";
    case AviFault::memoryDc: return "メモリDCが作成できません。";
    case AviFault::dibSection: return "HBITMAPが作成できません。";
    case AviFault::sizeLimit: return "ファイルの大きさが上限に達したため録画を終了しました。";
    case AviFault::write: return "動画ファイルに書き込めません。";
    case AviFault::encode: return "フレームを圧縮できません。";
    default: return "";
    }
}

// An earlier recording is closed and saved before the codec question, so it is finished even if
// the user cancels. Cancelling sets its own fault and shows no error message.
kvui::HDC AwAviWriter::openAvi(kvui::Hwnd owner, int32_t width, int32_t height, const char* fileName,
                               int32_t rateDenominator, int32_t rateNumerator)
{
    closeAvi();
    AviCodec codec = AviCodec::mjpeg;
    if (!aviChooseCodec(owner, &codec)) {
        fault_ = AviFault::cancelled;
        return nullptr;
    }
    return openAviWith(codec, owner, width, height, fileName, rateDenominator, rateNumerator);
}

// Takes the file, the DC and the bitmap in that order; a failure at any step gives back what was
// taken. The returned DC belongs to the writer and is deleted when the recording closes, so the
// caller must not delete or keep it.
kvui::HDC AwAviWriter::openAviWith(AviCodec codec, kvui::Hwnd owner, int32_t width, int32_t height,
                                   const char* fileName, int32_t rateDenominator, int32_t rateNumerator, bool quiet)
{
    closeAvi();
    fault_ = AviFault::none;
    // The fault is set before message, which takes its text from it. With quiet, only the null
    // result and the fault tell the caller.
    const auto fail = [&](AviFault f) -> kvui::HDC {
        release(false);
        fault_ = f;
        if (!quiet) message(owner, faultMessage());
        return nullptr;
    };
    width_ = width, height_ = height;
    frameBytes_ = aviFrameBytes(width, height);
    codec_ = codec;
    // Neither may be 0: headers divides by the rate and finish by the scale.
    scale_ = std::max(rateDenominator, 1), rate_ = std::max(rateNumerator, 1);
    quality_ = std::clamp(biGetJpegQuality(), 1, 100);
    if (frameBytes_ <= 0 || width > 32767 || height > 32767 || !fileName || !*fileName) return fail(AviFault::open);
    path_ = fileName;
    const size_t slash = path_.rfind('/');
    // The temporary file goes into the target's folder because a rename works only within one file
    // system.
    const std::string folder = slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1);
    temp_ = (slash == std::string::npos ? std::string("./") : folder) + ".avi-XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable,
    // zero-terminated copy.
    std::vector<char> name(temp_.begin(), temp_.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) return fail(AviFault::open);
    temp_ = name.data();
    // mkstemp creates the file with mode 0600, which the renamed result would otherwise keep.
    fchmod(fd_, 0644);
    const std::vector<uint8_t> h = headers(codec_, width_, height_, scale_, rate_, frameBytes_);
    if (!put(h.data(), h.size(), 0)) return fail(AviFault::open);
    moviEnd_ = kFirstChunk;
    dc_ = kvui::CreateCompatibleDC(nullptr);
    if (!dc_) return fail(AviFault::memoryDc);
    kvui::BITMAPINFO info{};
    info.bmiHeader.biWidth = width_, info.bmiHeader.biHeight = height_;
    info.bmiHeader.biBitCount = 24, info.bmiHeader.biSizeImage = static_cast<uint32_t>(frameBytes_);
    bitmap_ = kvui::CreateDIBSection(dc_, &info, kvui::DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!bitmap_ || !bits_) return fail(AviFault::dibSection);
    previous_ = kvui::SelectObject(dc_, bitmap_);
    chunk_.reserve(static_cast<size_t>(frameBytes_) + 8);
    return dc_;
}

// Writes the whole block at an explicit offset, going on after short writes and interrupts. finish
// can therefore patch the header without a file position to restore.
bool AwAviWriter::put(const void* data, size_t size, uint64_t at)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = kvsys::fileWriteAt(fd_, p, size, static_cast<int64_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= static_cast<size_t>(n), at += static_cast<uint64_t>(n);
    }
    return true;
}

// Appends the bitmap's present pixels as one frame. moviEnd_ and the index move on only once the
// chunk is written, so a failed frame is not counted and closeAvi can still save the earlier ones.
bool AwAviWriter::writeFrame()
{
    if (fd_ < 0 || !bits_) {
        fault_ = AviFault::closed;
        return false;
    }
    // Eight bytes are set aside for the fourcc and the size, which is known only once the frame is
    // encoded.
    chunk_.assign(8, 0);
    if (codec_ == AviCodec::uncompressed) {
        fourcc(chunk_.data(), "00db");
        const auto* px = static_cast<const uint8_t*>(bits_);
        chunk_.insert(chunk_.end(), px, px + frameBytes_);
    } else {
        fourcc(chunk_.data(), "00dc");
        // The DIB header is the same for each frame, so it is built once. release empties dib_,
        // since the next recording may have another size.
        if (dib_.empty()) {
            dib_.resize(40 + static_cast<size_t>(frameBytes_));
            kvui::BITMAPINFOHEADER hd{};
            hd.biWidth = width_, hd.biHeight = height_, hd.biBitCount = 24;
            hd.biSizeImage = static_cast<uint32_t>(frameBytes_);
            std::memcpy(dib_.data(), &hd, 40);
        }
        std::memcpy(dib_.data() + 40, bits_, static_cast<size_t>(frameBytes_));
        if (kvimage::encodeJpeg(dib_.data(), dib_.size(), quality_, &jpeg_) != kvimage::Status::ok) {
            fault_ = AviFault::encode;
            return false;
        }
        chunk_.insert(chunk_.end(), jpeg_.begin(), jpeg_.end());
    }
    // The size field and the index leave out the pad byte, but moviEnd_ includes it: 101 bytes of
    // data take 8 + 101 + 1 = 110 in the file.
    const uint32_t data = static_cast<uint32_t>(chunk_.size() - 8);
    le32(chunk_.data() + 4, data);
    if (data % 2) chunk_.push_back(0);
    // The file as closeAvi would leave it with this frame: chunks, index of
    // one more entry.
    const uint64_t end = moviEnd_ + chunk_.size();
    // index_ holds two values a frame. A first frame of 100 bytes ends at 238 + 108 = 346, and its
    // index brings the file to 346 + 8 + 16 = 370. A frame past the limit is refused, but the
    // recording stays open.
    if (end + 8 + 16 * (index_.size() / 2 + 1) > gLimit) {
        fault_ = AviFault::sizeLimit;
        return false;
    }
    if (!put(chunk_.data(), chunk_.size(), moviEnd_)) {
        fault_ = AviFault::write;
        return false;
    }
    // Index offsets count from the movi fourcc, so the first frame has 238 - 234 = 4.
    index_.push_back(static_cast<uint32_t>(moviEnd_ - kMoviFourcc));
    index_.push_back(data);
    largest_ = std::max(largest_, data);
    moviEnd_ = end;
    ++frames_;
    return true;
}

// Puts a packed DIB into the frame bitmap and returns the DC, or nullptr if the block is rejected.
// Its size must equal the recording's, as nothing is scaled. The picture is recorded only when
// writeFrame follows.
kvui::HDC AwAviWriter::loadPackedDib(const void* dib, size_t bytes)
{
    if (!dc_ || !bitmap_ || !dib || bytes < 40) return nullptr;
    kvui::BITMAPINFOHEADER h;
    std::memcpy(&h, dib, 40);
    if (h.biSize != 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return nullptr;
    // Bit-field masks come first, then the colour table: what the frame's
    // reader takes from behind the header must lie inside the block.
    if (h.biClrUsed > 256) return nullptr;
    const size_t masks = h.biCompression == 3 ? 12 : 0;
    size_t colours = h.biClrUsed;
    // With no count given, a depth of 8 bits or less has a full table: 8 bits mean 256 colours, or
    // 1024 bytes.
    if (colours == 0 && h.biBitCount <= 8) colours = size_t{1} << h.biBitCount;
    const size_t table = masks + 4 * colours;
    // Top-down rows have a negative height; widening first keeps abs defined for the lowest 32-bit
    // value.
    const int64_t lines = std::abs(int64_t{h.biHeight});
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 &&
        h.biBitCount != 32)
        return nullptr;
    if (h.biCompression != 0 && !((h.biBitCount == 16 || h.biBitCount == 32) && h.biCompression == 3)) return nullptr;
    const int64_t row = (int64_t{h.biWidth} * h.biBitCount + 31) / 32 * 4;
    if (h.biWidth != width_ || lines != height_) return nullptr;
    const uint64_t need = 40 + table + static_cast<uint64_t>(row * lines);
    if (need > bytes) return nullptr;
    // The copy is aligned and has room for the one colour entry that BITMAPINFO contains even when
    // the block has no table.
    std::vector<uint8_t> info(40 + std::max<size_t>(table, 4));
    std::memcpy(info.data(), dib, 40 + table);
    const auto* bmi = reinterpret_cast<const kvui::BITMAPINFO*>(info.data());
    const int got = kvui::SetDIBits(dc_, bitmap_, 0, static_cast<unsigned>(lines),
                                    static_cast<const uint8_t*>(dib) + 40 + table, bmi, kvui::DIB_RGB_COLORS);
    return got > 0 ? dc_ : nullptr;
}

// Completes the file: the index behind the last chunk, then the header fields, then truncation and
// sync. It needs the open descriptor and index_, so release must call it before clearing them. The
// first failed step ends the chain with false.
bool AwAviWriter::finish()
{
    const uint32_t frames = static_cast<uint32_t>(index_.size() / 2);
    std::vector<uint8_t> idx(8 + 16 * size_t{frames});
    fourcc(idx.data(), "idx1"), le32(idx.data() + 4, 16 * frames);
    for (uint32_t i = 0; i < frames; ++i) {
        uint8_t* e = idx.data() + 8 + 16 * size_t{i};
        fourcc(e, codec_ == AviCodec::mjpeg ? "00dc" : "00db");
        // Marks each frame as a key frame, since it can be decoded without the others.
        le32(e + 4, 0x10);
        le32(e + 8, index_[2 * i]), le32(e + 12, index_[2 * i + 1]);
    }
    const uint64_t total = moviEnd_ + idx.size();
    uint8_t w[4];
    const auto patch = [&](uint64_t at, uint32_t v) { return le32(w, v), put(w, 4, at); };
    // The data rate if each frame were as large as the largest: 50000 bytes at 30 frames a second
    // give 1500000.
    const double perSecond = static_cast<double>(largest_) * rate_ / scale_;
    // The RIFF and movi sizes leave out their own 8-byte heads. Truncating cuts off whatever a
    // failed writeFrame may have left behind the new end.
    return put(idx.data(), idx.size(), moviEnd_) && patch(4, static_cast<uint32_t>(total - 8)) &&
           patch(kAvih + 4, static_cast<uint32_t>(std::min(perSecond, 4294967295.0))) && patch(kAvih + 16, frames) &&
           patch(kAvih + 28, largest_) && patch(kStrh + 32, frames) && patch(kStrh + 36, largest_) &&
           patch(kMoviList + 4, static_cast<uint32_t>(moviEnd_ - kMoviList - 8)) &&
           kvsys::fileTruncate(fd_, static_cast<int64_t>(total)) == 0 && kvsys::fileSync(fd_) == 0;
}

// The common end of a recording, whether saved, failed or discarded. With keep, the file is
// finished, closed and renamed over the target; if that fails, or without keep, the temporary file
// is deleted. A call with nothing open does not count in gReleases.
bool AwAviWriter::release(bool keep)
{
    const bool held = fd_ >= 0 || dc_ != nullptr;
    if (dc_) {
        // A bitmap cannot be deleted while it is selected into a DC, so the earlier one goes back
        // first.
        if (previous_) kvui::SelectObject(dc_, previous_);
        if (bitmap_) kvui::DeleteObject(bitmap_);
        kvui::DeleteDC(dc_);
    }
    bool kept = false;
    if (fd_ >= 0) {
        kept = keep && finish();
        ::close(fd_);
        if (kept) kept = kvsys::fileRename(temp_.c_str(), path_.c_str()) == 0;
        if (!kept) ::unlink(temp_.c_str());
        if (keep && !kept) fault_ = AviFault::write;
    }
    bits_ = nullptr, bitmap_ = nullptr, previous_ = nullptr, dc_ = nullptr, fd_ = -1;
    frames_ = 0, moviEnd_ = 0, largest_ = 0;
    index_.clear();
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<uint8_t>().swap(chunk_);
    std::vector<uint8_t>().swap(dib_);
    std::vector<uint8_t>().swap(jpeg_);
    if (held) ++gReleases;
    return kept;
}

// True means that the finished file stands at its target. False means that nothing was open or
// that saving failed, in which case the fault is set to write.
bool AwAviWriter::closeAvi()
{
    if (fd_ < 0 && !dc_) return false;
    return release(true);
}

void AwAviWriter::discardAvi() { release(false); }

// ---- reading back ----------------------------------------------------------------------------

namespace {

// Walks the RIFF tree and fills out as it goes, so out may be partly filled after an error. The
// have flags let readAvi check that the required chunks were seen.
struct Reader {
    const uint8_t* data;
    size_t size;
    AviInfo* out;
    bool haveAvih = false, haveStrh = false, haveStrf = false;
    uint64_t movi = 0;  // offset of the "movi" fourcc
    int depth = 0;

    // Walks the chunks between at and end and descends into lists, up to 8 levels with the
    // outermost. An error leaves depth raised, which does not matter because it ends the whole
    // walk.
    AviStatus list(uint64_t at, uint64_t end)
    {
        if (++depth > 8) return AviStatus::damaged;
        while (at + 8 <= end) {
            const uint8_t* c = data + at;
            const uint64_t n = rd32(c + 4);
            // The loop condition keeps this subtraction from going below zero; the chunk must lie
            // wholly inside its list.
            if (n > end - at - 8) return AviStatus::damaged;
            const uint64_t body = at + 8;
            if (is(c, "LIST")) {
                if (n < 4) return AviStatus::damaged;
                if (is(data + body, "movi")) {
                    movi = body;
                    if (AviStatus s = chunks(body + 4, body + n); s != AviStatus::ok) return s;
                } else if (AviStatus s = list(body + 4, body + n); s != AviStatus::ok) {
                    return s;
                }
            } else if (AviStatus s = chunk(c, body, n); s != AviStatus::ok) {
                return s;
            }
            // Chunks start on even offsets, so an odd length is followed by a pad byte that it
            // does not count.
            at = body + n + (n & 1);
        }
        --depth;
        return AviStatus::ok;
    }

    AviStatus chunk(const uint8_t* c, uint64_t body, uint64_t n)
    {
        const uint8_t* b = data + body;
        if (is(c, "avih")) {
            if (n < 56 || haveAvih) return AviStatus::damaged;
            haveAvih = true;
            out->microsPerFrame = rd32(b), out->flags = rd32(b + 12), out->totalFrames = rd32(b + 16);
            out->streams = rd32(b + 24), out->suggestedBuffer = rd32(b + 28);
            out->width = static_cast<int32_t>(rd32(b + 32)), out->height = static_cast<int32_t>(rd32(b + 36));
        } else if (is(c, "strh")) {
            if (n < 56) return AviStatus::damaged;
            if (haveStrh) return AviStatus::ok;  // only the first stream is read
            haveStrh = true;
            std::memcpy(out->type, b, 4), std::memcpy(out->handler, b + 4, 4);
            out->scale = rd32(b + 20), out->rate = rd32(b + 24), out->length = rd32(b + 32);
            out->quality = static_cast<int32_t>(rd32(b + 40));
        } else if (is(c, "strf")) {
            // Tested before the length, so the shorter format of a later stream, such as audio, is
            // not taken for damage.
            if (haveStrf) return AviStatus::ok;
            if (n < 40) return AviStatus::damaged;
            haveStrf = true;
            out->bitCount = rd16(b + 14), out->compression = rd32(b + 16);
        } else if (is(c, "strn")) {
            const uint8_t* z = static_cast<const uint8_t*>(std::memchr(b, 0, n));
            out->name.assign(reinterpret_cast<const char*>(b), z ? static_cast<size_t>(z - b) : n);
        } else if (is(c, "idx1")) {
            // A last entry of fewer than 16 bytes is dropped. The offsets are only reported;
            // frames are located by chunks.
            for (uint64_t e = 0; e + 16 <= n; e += 16) {
                out->indexFlags.push_back(rd32(b + e + 4));
                out->indexOffsets.push_back(rd32(b + e + 8));
            }
        }
        return AviStatus::ok;
    }

    // Lists frames in file order, looking into nested lists too. Only db and dc chunks of stream
    // 00 count; others are stepped over.
    AviStatus chunks(uint64_t at, uint64_t end)
    {
        while (at + 8 <= end) {
            const uint8_t* c = data + at;
            const uint64_t n = rd32(c + 4);
            if (n > end - at - 8) return AviStatus::damaged;
            if (is(c, "LIST")) {
                if (n < 4) return AviStatus::damaged;
                if (AviStatus s = chunks(at + 12, at + 8 + n); s != AviStatus::ok) return s;
            } else if (c[0] == '0' && c[1] == '0' && (c[2] == 'd') && (c[3] == 'b' || c[3] == 'c')) {
                out->frames.push_back({at + 8, static_cast<uint32_t>(n)});
            }
            at += 8 + n + (n & 1);
        }
        return AviStatus::ok;
    }
};

}  // namespace

AviStatus readAvi(const uint8_t* data, size_t size, AviInfo* out)
{
    *out = AviInfo{};
    if (!data || size < 12 || !is(data, "RIFF") || !is(data + 8, "AVI ")) return AviStatus::notAvi;
    const uint64_t riff = rd32(data + 4);
    // The RIFF size counts from offset 8 and includes the 4-byte form type, hence the minimum of
    // 4. Bytes behind it are ignored.
    if (riff < 4 || riff > size - 8) return AviStatus::damaged;
    Reader r{data, size, out};
    if (AviStatus s = r.list(12, 8 + riff); s != AviStatus::ok) return s;
    if (!r.haveAvih || !r.haveStrh || !r.haveStrf || r.movi == 0) return AviStatus::damaged;
    if (std::memcmp(out->type, "vids", 4) != 0) return AviStatus::unsupported;
    return AviStatus::ok;
}

// data must be the bytes readAvi was given, because the frame offsets point into them. The range
// is checked again, against size, before use.
AviStatus aviFrameDib(const AviInfo& info, const uint8_t* data, size_t size, size_t i, std::vector<uint8_t>* dib)
{
    dib->clear();
    if (i >= info.frames.size()) return AviStatus::damaged;
    const AviFrame& f = info.frames[i];
    if (f.offset > size || f.size > size - f.offset) return AviStatus::damaged;
    const uint8_t* p = data + f.offset;
    if (info.compression == 0) {
        if (info.bitCount != 24 || info.width <= 0 || info.height <= 0 || info.width > 32767 || info.height > 32767)
            return AviStatus::unsupported;
        const int32_t bytes = aviFrameBytes(info.width, info.height);
        // A longer chunk is accepted and its surplus ignored; a shorter one would make the copy
        // below read past the frame.
        if (bytes <= 0 || f.size < static_cast<uint32_t>(bytes)) return AviStatus::damaged;
        kvui::BITMAPINFOHEADER h{};
        h.biWidth = info.width, h.biHeight = info.height, h.biBitCount = 24;
        h.biSizeImage = static_cast<uint32_t>(bytes);
        dib->resize(40 + static_cast<size_t>(bytes));
        std::memcpy(dib->data(), &h, 40);
        std::memcpy(dib->data() + 40, p, static_cast<size_t>(bytes));
        return AviStatus::ok;
    }
    // compression was read as a little-endian number, so comparing its bytes with the fourcc
    // relies on a little-endian host.
    if (std::memcmp(&info.compression, "MJPG", 4) != 0) return AviStatus::unsupported;
    return kvimage::decode(p, f.size, dib) == kvimage::Status::ok ? AviStatus::ok : AviStatus::damaged;
}

}  // namespace kv::output
