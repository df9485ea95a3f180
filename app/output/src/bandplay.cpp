#include "output/bandplay.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "kvsys/filefault.h"
#include "output/acp.h"
#include "output/api.h"
#include "output/pdf.h"
#include "view/capture.h"
#include "view/glbind.h"
#include "view/table.h"

namespace kv::output {

bool jpegFrameSize(const uint8_t* d, int64_t n, int32_t* width, int32_t* height)
{
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    int64_t p = 2;
    while (p + 4 <= n) {
        if (d[p] != 0xFF) return false;
        const uint8_t m = d[p + 1];
        if (m == 0xFF) {
            ++p;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return false;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            p += 2;
            continue;
        }
        const int64_t length = (int64_t{d[p + 2]} << 8) | d[p + 3];
        if (length < 2 || p + 2 + length > n) return false;
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            if (length < 7) return false;
            *height = (int32_t{d[p + 5]} << 8) | d[p + 6];
            *width = (int32_t{d[p + 7]} << 8) | d[p + 8];
            return *width > 0 && *height > 0;
        }
        p += 2 + length;
    }
    return false;
}

namespace {

constexpr size_t kRecordHead = 56;

// A JPEG picture element as the writer reads it: the header word, the
// 40-byte information block (width, height, kind -1), the byte count, the
// bytes padded to whole words. The JPEG's bytes are already in place after
// the head; false when they hold no frame.
bool recordHead(std::vector<double>& out, size_t jpegBytes)
{
    auto* b = reinterpret_cast<uint8_t*>(out.data());
    int32_t w = 0, h = 0;
    if (!jpegFrameSize(b + kRecordHead, static_cast<int64_t>(jpegBytes), &w, &h)) return false;
    std::memset(b, 0, kRecordHead);
    const int32_t info[5] = {40, w, h, 0, -1};
    std::memcpy(b + 8, info, sizeof info);
    const uint16_t planes = 1, depth = 24;
    std::memcpy(b + 20, &planes, 2);
    std::memcpy(b + 22, &depth, 2);
    const auto count = static_cast<int32_t>(jpegBytes);
    std::memcpy(b + 48, &count, 4);
    const int32_t head[2] = {110, static_cast<int32_t>(out.size() - 1)};
    std::memcpy(b, head, sizeof head);
    return true;
}

bool recordOf(const uint8_t* jpeg, size_t size, std::vector<double>& out)
{
    if (size > (size_t{1} << 30)) return false;
    out.assign((kRecordHead + size + 7) / 8, 0.0);
    std::memcpy(reinterpret_cast<uint8_t*>(out.data()) + kRecordHead, jpeg, size);
    return recordHead(out, size);
}

// A band file read straight into its record.
bool bandRecord(const std::string& path, std::vector<double>& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (off_t{1} << 30);
    const auto size = ok ? static_cast<size_t>(st.st_size) : 0;
    if (ok) {
        try {
            out.assign((kRecordHead + size + 7) / 8, 0.0);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    auto* at = reinterpret_cast<uint8_t*>(out.data()) + kRecordHead;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::read(fd, at + done, size - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok && recordHead(out, size);
}

// A file made for this job alone, or nothing: the part already written goes
// when a write fails.
int32_t writeNew(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return 5;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = kvsys::fileWrite(fd, data + done, size - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok ? 0 : 6;
}

}  // namespace

namespace {

// The captures' memory between jobs: a page's bands are the same size job
// after job, and fresh memory costs a page fault every 4 KB.
std::mutex gSpareLock;
std::vector<BandWriter::CaptureMemory> gSpare;

}  // namespace

BandWriter::BandWriter()
{
    const std::lock_guard<std::mutex> hold(gSpareLock);
    for (Capture& c : captures_) {
        if (gSpare.empty()) break;
        static_cast<CaptureMemory&>(c) = std::move(gSpare.back());
        gSpare.pop_back();
    }
}

BandWriter::~BandWriter()
{
    wait();
    const std::lock_guard<std::mutex> hold(gSpareLock);
    for (Capture& c : captures_)
        if (gSpare.size() < kCoders + 1 && c.words.size() > 0)
            gSpare.push_back(std::move(static_cast<CaptureMemory&>(c)));
}

namespace {

// The 24-bit DIB of rows of GL's RGBA pixels (bottom-up as GL reads them)
// under the 40 bytes of its header already in place: out holds whole words.
void packRgba(const uint32_t* rgba, int32_t width, int32_t height, uint8_t* out)
{
    const int64_t stride = 4 * ((3 * int64_t{width} + 3) / 4);
    const int64_t bytes = 40 + stride * height;
    const auto need = static_cast<size_t>((bytes + 7) / 8);
    for (int32_t row = 0; row < height; ++row) {
        const uint32_t* src = rgba + static_cast<size_t>(row) * static_cast<size_t>(width);
        uint8_t* dst = out + 40 + row * stride;
        for (int32_t x = 0; x < width; ++x, dst += 3) {
            const uint32_t p = src[x];
            dst[0] = static_cast<uint8_t>(p >> 16);
            dst[1] = static_cast<uint8_t>(p >> 8);
            dst[2] = static_cast<uint8_t>(p);
        }
        std::memset(dst, 0, static_cast<size_t>(stride - 3 * int64_t{width}));
    }
    std::memset(out + bytes, 0, need * 8 - static_cast<size_t>(bytes));
}

// Whether every pixel of a 24-bit DIB has one colour, and which (red low).
bool oneColour(const uint8_t* dib, size_t size, uint32_t* colour)
{
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib, size, &l) || l.bits != 24 || l.width <= 0 || l.height == 0) return false;
    const uint8_t* first = dib + l.pixelsAt;
    *colour = uint32_t{first[2]} | uint32_t{first[1]} << 8 | uint32_t{first[0]} << 16;
    const size_t row = 3 * static_cast<size_t>(l.width);
    for (int32_t r = 0; r < std::abs(l.height); ++r) {
        const uint8_t* p = dib + l.pixelsAt + static_cast<size_t>(r) * l.stride;
        // Each row against the first pixel, then against the first row.
        if (r == 0) {
            for (size_t x = 3; x < row; x += 3)
                if (std::memcmp(p, p + x, 3) != 0) return false;
        } else if (std::memcmp(p, first, row) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void BandWriter::Capture::pack()
{
    if (!packed) packRgba(rgba.data(), width, height, reinterpret_cast<uint8_t*>(words.data()));
    packed = true;
}

int32_t BandWriter::capture(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Into a buffer no band being written uses.
    auto busy = [this](int k) {
        return std::any_of(writing_.begin(), writing_.end(), [k](const Writing& w) { return w.capture == k; });
    };
    int i = 0;
    while (i < static_cast<int>(kCoders) && busy(i)) ++i;
    Capture& c = captures_[i];
    last_ = -1;
    c.bytes = 0;
    if (width <= 0 || height <= 0) return 10;
    const int64_t stride = 4 * ((3 * int64_t{width} + 3) / 4);
    const int64_t bytes = 40 + stride * height;
    if (bytes > INT32_MAX - 8) return 1;
    const auto words = static_cast<size_t>((bytes + 7) / 8);
    const int32_t saved = azerr;
    // A rectangle inside the window, not turned grey, is read as GL holds
    // it (RGBA: a copy; three-byte rows cost the driver a conversion per
    // pixel) and packed into the DIB by the coder, off the job's thread.
    const bool direct = kv::output::api().outputMode() != 3 && kv::view::exists(window) && x >= 0 && y >= 0 &&
                        int64_t{x} + width <= kv::view::clientWidth(window) &&
                        int64_t{y} + height <= kv::view::clientHeight(window);
    if (direct) {
        // The header as the window's capture writes it (a capture of no
        // pixels writes only that), its sides set after.
        double head[5] = {};
        int32_t got = 0;
        const int32_t read = awReadPixelsDib(window, 0, 0, 0, 0, head, 5, &got);
        azerr = saved;
        if (read != 0) return 10;
        try {
            c.rgba.grow(static_cast<size_t>(width) * static_cast<size_t>(height));
            c.words.grow(words);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        auto* h = reinterpret_cast<uint8_t*>(head);
        const int32_t sides[2] = {width, height}, size = static_cast<int32_t>(stride * height);
        std::memcpy(h + 4, sides, sizeof sides);
        std::memcpy(h + 20, &size, 4);
        std::memcpy(c.words.data(), head, 40);
        awSelectGL(window, 0);
        kvui::gl::readBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        kvui::gl::readPixels(x, kv::view::clientHeight(window) - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                             c.rgba.data());
        c.width = width;
        c.height = height;
        c.packed = false;
    } else {
        try {
            c.words.grow(words);  // the capture writes every byte of the picture
        } catch (const std::bad_alloc&) {
            return 1;
        }
        int32_t got = 0;
        const int32_t read =
            awReadPixelsDib(window, x, y, width, height, c.words.data(), static_cast<int32_t>(c.words.size()), &got);
        azerr = saved;
        if (read != 0) return 10;
        c.packed = true;
    }
    c.bytes = static_cast<size_t>(bytes);
    last_ = i;
    return 0;
}

int32_t BandWriter::code(Capture& c, int32_t kind, bool blank, std::vector<uint8_t>& file)
{
    c.pack();
    const auto* dib = reinterpret_cast<const uint8_t*>(c.words.data());
    uint32_t colour = 0;
    const bool uniform = oneColour(dib, c.bytes, &colour);
    // A band of one colour is looked up, coded and kept under the lock: the
    // other coder's band of that colour waits for it and takes its bytes.
    std::unique_lock<std::mutex> hold(lock_);
    if (blank && !uniform) blankRefused_ = true;
    if (!uniform) hold.unlock();
    int32_t width = 0, height = 0;
    std::memcpy(&width, dib + 4, 4);
    std::memcpy(&height, dib + 8, 4);
    try {
        if (uniform) {
            for (Uniform& u : uniforms_) {
                if (u.kind != kind || u.width != width || u.height != height || u.colour != colour) continue;
                u.blank = u.blank || blank;
                ++repeated_;
                file = u.file;
                return 0;
            }
        }
        kvimage::Bytes coded;
        const kvimage::Status st =
            kind == 1 ? kvimage::encodeJpeg(dib, c.bytes, 100, &coded) : kvimage::encodeBmp(dib, c.bytes, &coded);
        if (st != kvimage::Status::ok) return 7;
        file.assign(coded.begin(), coded.end());
        // A few colours are kept: a page's bands are of the paper's colour, or drawn on.
        if (uniform && uniforms_.size() < 4) uniforms_.push_back({kind, width, height, colour, blank, file});
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

void BandWriter::settled(int32_t st)
{
    if (status_ == 0) status_ = st;
}

void BandWriter::finished(int32_t st)
{
    // In flight until finishOne counts it, as the bands coded on threads.
    std::promise<int32_t> written;
    written.set_value(st);
    writing_.push_back({-1, written.get_future().share()});
}

void BandWriter::save(int32_t kind, const std::string& path, bool blank)
{
    const int i = last_;
    last_ = -1;
    if (i < 0) {
        settled(7);
        return;
    }
    Capture& c = captures_[i];
    if (kind == 2 || kind == 3) {
        // Their coders keep the status word: they stay on the job's thread,
        // after the bands before.
        wait();
        c.pack();
        if (blank) blankRefused_ = true;  // not kept: drawn every time
        const auto* dib = reinterpret_cast<const uint8_t*>(c.words.data());
        finished(kind == 2 ? writeCpcFile(dib, static_cast<int32_t>(c.bytes), path.c_str())
                           : writeAcpFile(dib, static_cast<int32_t>(c.bytes), path.c_str()));
        return;
    }
    while (writing_.size() >= kCoders) finishOne();
    // Coded beside the band before, written after it: the files come in
    // the order saved.
    std::shared_future<int32_t> before = writing_.empty() ? std::shared_future<int32_t>{} : writing_.back().done;
    auto job = [this, &c, kind, blank, path, before]() -> int32_t {
        std::vector<uint8_t> file;
        const int32_t st = code(c, kind, blank, file);
        if (before.valid()) before.wait();
        return st != 0 ? st : writeNew(path, file.data(), file.size());
    };
    try {
        writing_.push_back({i, std::async(std::launch::async, job).share()});
    } catch (const std::system_error&) {
        // No thread to be had: written here, after the bands before.
        wait();
        finished(job());
    }
}

bool BandWriter::saveBlank(int32_t kind, const std::string& path)
{
    wait();
    last_ = -1;
    const std::lock_guard<std::mutex> hold(lock_);
    if (blankRefused_) return false;
    for (const Uniform& u : uniforms_) {
        if (!u.blank || u.kind != kind) continue;
        ++repeated_;
        finished(writeNew(path, u.file.data(), u.file.size()));
        return true;
    }
    return false;
}

int32_t BandWriter::finishOne()
{
    if (writing_.empty()) return 0;
    const int32_t st = writing_.front().done.get();
    writing_.pop_front();
    settled(st);
    return st;
}

int32_t BandWriter::wait()
{
    while (!writing_.empty()) finishOne();
    return status_;
}

int32_t brPdfFromPage(const kvui::Surface& page, int32_t pageWidth, int32_t pageHeight, const std::string& target)
{
    if (page.width <= 0 || page.height <= 0 || pageWidth <= 0 || pageHeight <= 0) return 9;
    constexpr int kStripRows = 1024;
    std::vector<std::vector<double>> strips;
    std::vector<std::array<double, 6>> places;
    for (int top = 0; top < page.height; top += kStripRows) {
        const int rows = std::min(kStripRows, page.height - top);
        kvimage::Bytes dib = kvimage::newDib(page.width, rows, 24);
        kvimage::DibLayout l;
        if (!kvimage::dibLayout(dib.data(), dib.size(), &l)) return 9;
        for (int y = 0; y < rows; ++y) {
            const uint32_t* src = page.row(top + y);
            uint8_t* dst = dib.data() + l.pixelsAt + static_cast<size_t>(l.topDown ? y : rows - 1 - y) * l.stride;
            for (int x = 0; x < page.width; ++x) {
                dst[3 * x] = static_cast<uint8_t>(src[x]);
                dst[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
                dst[3 * x + 2] = static_cast<uint8_t>(src[x] >> 16);
            }
        }
        kvimage::Bytes jpeg;
        if (kvimage::encodeJpeg(dib.data(), dib.size(), 95, &jpeg) != kvimage::Status::ok) return 9;
        strips.emplace_back();
        if (!recordOf(jpeg.data(), jpeg.size(), strips.back())) return 9;
        const double mmY = static_cast<double>(pageHeight) / page.height;
        places.push_back({0.0, pageHeight - (top + rows) * mmY, static_cast<double>(pageWidth), 0.0, 0.0, rows * mmY});
    }
    PdfFile file(target);
    if (!file.ok()) return 1;
    if (brPdfOpen(file.sink()) != 0) return 9;
    int32_t st = brPdfBeginPage(pageWidth, pageHeight);
    const bool pageOpen = st == 0;
    for (size_t i = 0; i < strips.size() && st == 0; ++i)
        st = brPdfPlaceImage(strips[i].data(), static_cast<int32_t>(strips[i].size()), 0, nullptr, places[i].data());
    if (pageOpen) {
        const int32_t ended = brPdfEndPage();
        if (st == 0) st = ended;
    }
    const int32_t closed = brPdfClose();
    if (st != 0 || closed != 0 || !file.finish()) return 9;
    return 0;
}

int32_t brPdfFromBands(const std::string& folder, int32_t rows, int32_t columns, int32_t pageWidth, int32_t pageHeight,
                       const std::string& target)
{
    if (rows <= 0 || columns <= 0 || pageWidth <= 0 || pageHeight <= 0) return 9;
    // Every band is read before the file is touched: one that is missing
    // fails the page instead of shifting the bands after it.
    std::vector<std::vector<double>> records(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    // Bands of the same bytes (the paper's colour throughout, mostly) are
    // placed from the first of them: one image object drawn at each.
    std::vector<size_t> first(records.size());
    for (size_t n = 0; n < records.size(); ++n) {
        std::string path = folder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += "tmp" + std::to_string(n) + ".jpg";
        if (!bandRecord(path, records[n])) return 9;
        first[n] = n;
        for (size_t k = 0; k < n; ++k) {
            const auto& a = records[k];
            const auto& b = records[n];
            // Compared as bytes: as doubles, -0 would equal 0 and a NaN nothing.
            if (first[k] != k || a.size() != b.size() || std::memcmp(a.data(), b.data(), 8 * a.size()) != 0) continue;
            first[n] = k;
            records[n] = {};
            break;
        }
    }
    PdfFile file(target);
    if (!file.ok()) return 1;
    if (brPdfOpen(file.sink()) != 0) return 9;
    const double tileW = pageWidth / columns, tileH = pageHeight / rows;
    int32_t st = brPdfBeginPage(pageWidth, pageHeight);
    const bool pageOpen = st == 0;
    for (int32_t j = 0; j < rows && st == 0; ++j) {
        for (int32_t k = 0; k < columns && st == 0; ++k) {
            const auto& r =
                records[first[static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(k)]];
            const double at[6] = {tileW * k, pageHeight - tileH * (j + 1), tileW, 0, 0, tileH};
            st = brPdfPlaceSharedImage(r.data(), static_cast<int32_t>(r.size()), 0, nullptr, at);
        }
    }
    if (pageOpen) {
        const int32_t ended = brPdfEndPage();
        if (st == 0) st = ended;
    }
    const int32_t closed = brPdfClose();
    if (st != 0 || closed != 0 || !file.finish()) return 9;
    return 0;
}

}  // namespace kv::output
