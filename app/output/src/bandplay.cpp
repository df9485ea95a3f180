#include "output/bandplay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "kvsys/filefault.h"
#include "output/acp.h"
#include "output/pdf.h"
#include "view/capture.h"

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

BandWriter::~BandWriter() { wait(); }

int32_t BandWriter::capture(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Into the buffer the band being written does not use.
    const int i = writing_.valid() && written_ == 0 ? 1 : 0;
    Capture& c = captures_[i];
    last_ = -1;
    c.bytes = 0;
    if (width <= 0 || height <= 0) return 10;
    const int64_t stride = 4 * ((3 * int64_t{width} + 3) / 4);
    const int64_t bytes = 40 + stride * height;
    if (bytes > INT32_MAX - 8) return 1;
    const auto words = static_cast<size_t>((bytes + 7) / 8);
    try {
        // Grown, never zeroed again: the capture writes every byte of the picture.
        if (c.words.size() < words) c.words.resize(words);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int32_t got = 0;
    const int32_t saved = azerr;
    const int32_t read =
        awReadPixelsDib(window, x, y, width, height, c.words.data(), static_cast<int32_t>(c.words.size()), &got);
    azerr = saved;
    if (read != 0) return 10;
    c.bytes = static_cast<size_t>(bytes);
    last_ = i;
    return 0;
}

void BandWriter::save(int32_t kind, const std::string& path)
{
    wait();
    const int i = last_;
    last_ = -1;
    if (i < 0) {
        status_ = 7;
        return;
    }
    const auto* dib = reinterpret_cast<const uint8_t*>(captures_[i].words.data());
    const size_t size = captures_[i].bytes;
    if (kind == 2 || kind == 3) {
        // Their coders keep the status word: they stay on the job's thread.
        status_ = kind == 2 ? writeCpcFile(dib, static_cast<int32_t>(size), path.c_str())
                            : writeAcpFile(dib, static_cast<int32_t>(size), path.c_str());
        return;
    }
    auto code = [dib, size, kind, path]() -> int32_t {
        kvimage::Bytes file;
        try {
            const kvimage::Status coded =
                kind == 1 ? kvimage::encodeJpeg(dib, size, 100, &file) : kvimage::encodeBmp(dib, size, &file);
            if (coded != kvimage::Status::ok) return 7;
        } catch (const std::bad_alloc&) {
            return 1;
        }
        return writeNew(path, file.data(), file.size());
    };
    try {
        writing_ = std::async(std::launch::async, code);
        written_ = i;
    } catch (const std::system_error&) {
        status_ = code();  // no thread to be had: written here
    }
}

int32_t BandWriter::wait()
{
    if (writing_.valid()) status_ = writing_.get();
    written_ = -1;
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
    for (size_t n = 0; n < records.size(); ++n) {
        std::string path = folder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += "tmp" + std::to_string(n) + ".jpg";
        if (!bandRecord(path, records[n])) return 9;
    }
    PdfFile file(target);
    if (!file.ok()) return 1;
    if (brPdfOpen(file.sink()) != 0) return 9;
    const double tileW = pageWidth / columns, tileH = pageHeight / rows;
    int32_t st = brPdfBeginPage(pageWidth, pageHeight);
    const bool pageOpen = st == 0;
    for (int32_t j = 0; j < rows && st == 0; ++j) {
        for (int32_t k = 0; k < columns && st == 0; ++k) {
            const auto& r = records[static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(k)];
            const double at[6] = {tileW * k, pageHeight - tileH * (j + 1), tileW, 0, 0, tileH};
            st = brPdfPlaceImage(r.data(), static_cast<int32_t>(r.size()), 0, nullptr, at);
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
