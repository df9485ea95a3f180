// The acp run-length codec and the cpc and acp band files.
#include "output/acp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "hlwa4/codec.h"
#include "hlwaz/status.h"
#include "view/capture.h"
#include "window/gditext.h"

namespace {

// Writes captured pictures to two kinds of band file, cpc and acp, and reads them back. A band is
// captured into a 24-bit DIB, coded by writeCpcFile or writeAcpFile and stored behind a
// little-endian word holding the plain size, which the readers check their result against. The cpc
// form goes through the m_cpx codec; the acp form is run-length coded here, row by row, by
// packRow. Failure statuses leave through fail, which sets the shared azerr and does not clear it
// on success.
int32_t fail(int32_t status)
{
    if (status != 0) azerr = status;
    return status;
}

int32_t load32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void store32(uint8_t* p, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// One row packed with b bytes a pixel; literals close once above limit.
int32_t packRow(const uint8_t* row, int32_t rowBytes, int32_t b, int32_t limit, uint8_t* out, int32_t capacity,
                int32_t* length)
{
    if (length) *length = 0;
    if (!row || !out || !length || rowBytes < 0 || capacity < 0) return 1;
    // A 24-bit row is padded to four bytes, so one or two bytes may follow the last whole pixel:
    // width 5 gives 16 row bytes, n = 5 and tail = 1. Three bytes of padding count as one more
    // pixel.
    const int32_t n = rowBytes / b, tail = b == 4 ? 0 : rowBytes % b;
    // ctrl is the place of a reserved control byte, filled in when its group closes. r counts the
    // pixels of an open run and l the bytes of open literals; at most one is nonzero. 0x80 + r
    // precedes one pixel to repeat, a smaller value precedes that many literal bytes.
    int32_t pos = 0, ctrl = 0, r = 0, l = 0;
    auto room = [&](int32_t bytes) { return capacity - pos >= bytes; };
    auto put = [&](const uint8_t* p, int32_t bytes) {
        std::memcpy(out + pos, p, static_cast<size_t>(bytes));
        pos += bytes;
    };
    // Pixels A A A B with b = 3 raise r to 2 and 3, and the change closes the run as 83 A. B has
    // no right neighbour to compare with, so it goes out after the loop as 03 B: 8 bytes for 12.
    for (int32_t i = 0; i + 1 < n; ++i) {
        const uint8_t* p = row + i * b;
        if (std::memcmp(p, p + b, static_cast<size_t>(b)) == 0) {
            if (l > 0) out[ctrl] = static_cast<uint8_t>(l), l = 0;
            if (r == 0) {
                if (!room(1 + b)) return 1;
                ctrl = pos++;
                put(p, b);
                r = 2;
            } else if (r == 127) {
                // 127 is the longest run seven bits can count. This one ends with pixel i; pixel i
                // + 1 is not yet covered and starts afresh.
                out[ctrl] = 0xFF;
                r = 0;
            } else {
                ++r;
            }
        } else if (r > 0) {
            // The run has already counted pixel i, so nothing is written for it.
            out[ctrl] = static_cast<uint8_t>(0x80 + r);
            r = 0;
        } else {
            if (l == 0) {
                if (!room(1)) return 1;
                ctrl = pos++;
            }
            if (!room(b)) return 1;
            put(p, b);
            l += b;
            // The count must stay below 0x80 even after the last pixel and the tail join the
            // group. With b = 3 it closes at 123 bytes, so at most 120 stay open, and 120 + 3 + 2
            // = 125.
            if (l > limit) out[ctrl] = static_cast<uint8_t>(l), l = 0;
        }
    }
    if (r > 0) {
        out[ctrl] = static_cast<uint8_t>(0x80 + r);
        if (tail > 0) {
            if (!room(1 + tail)) return 1;
            out[pos++] = static_cast<uint8_t>(tail);
            put(row + n * b, tail);
        }
    } else {
        // The last pixel (if any) and the row's padding go out as literal data.
        const int32_t first = n > 0 ? (n - 1) * b : 0;
        const int32_t bytes = rowBytes - first;
        if (bytes > 0) {
            if (l > 0) {
                if (!room(bytes)) return 1;
                put(row + first, bytes);
                out[ctrl] = static_cast<uint8_t>(l + bytes);
            } else {
                if (!room(1 + bytes)) return 1;
                out[pos++] = static_cast<uint8_t>(bytes);
                put(row + first, bytes);
            }
        }
    }
    *length = pos;
    return 0;
}

// Adds up the plain size of a packed stream without expanding it: with b = 3, 83 A 03 B gives 3 *
// 3 + 3 = 12. A group cut short or a total above INT32_MAX is status 10, with the count left at 0.
int32_t runLength(const uint8_t* packed, int32_t length, int32_t b, int32_t* count)
{
    if (count) *count = 0;
    if (!count || length < 0 || (!packed && length > 0)) return fail(10);
    int64_t total = 0;
    for (int32_t i = 0; i < length;) {
        const uint8_t c = packed[i++];
        const int32_t bytes = c >= 0x80 ? b : c;
        if (length - i < bytes) return fail(10);
        total += c >= 0x80 ? int64_t(c - 0x80) * b : c;
        i += bytes;
        if (total > INT32_MAX) return fail(10);
    }
    *count = static_cast<int32_t>(total);
    return 0;
}

struct Header {
    int32_t width = 0, height = 0, bits = 0, imageSize = 0, rowBytes = 0;
};

Header header(const uint8_t* dib)
{
    Header h;
    h.width = load32(dib + 4);
    h.height = load32(dib + 8);
    h.bits = dib[14] | dib[15] << 8;
    h.imageSize = load32(dib + 20);
    // The width bound keeps the products within 32 bits; outside it rowBytes stays 0, which
    // brPackAcp takes as not packable.
    if (h.width > 0 && h.width < (1 << 26)) h.rowBytes = h.bits == 32 ? h.width * 4 : (h.width * 3 + 3) / 4 * 4;
    return h;
}

// The fallback of brPackAcp. It returns -1 without going through fail, so azerr is untouched. The
// output has no leading size word, so callers must tell it from the packed form by the status.
int32_t storeUnpacked(const uint8_t* dib, int32_t dibSize, uint8_t* out, int32_t capacity, int32_t* length)
{
    if (capacity < dibSize) return fail(1);
    std::memmove(out, dib, static_cast<size_t>(dibSize));
    *length = dibSize;
    return -1;
}

// A file created exclusively and written whole: 0, 5 not created, 6 a
// write failed (the partial file removed).
int32_t writeFile(const char* path, int32_t head, const uint8_t* data, int32_t bytes)
{
    if (!path) return 5;
    // O_EXCL turns an existing file into status 5, so the unlink below removes a file made here
    // and not an older one.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return 5;
    uint8_t h[4];
    store32(h, head);
    bool ok = ::write(fd, h, 4) == 4;
    for (int64_t done = 0; ok && done < bytes;) {
        const ssize_t w = ::write(fd, data + done, static_cast<size_t>(bytes - done));
        if (w <= 0) ok = false;
        else done += w;
    }
    // close comes first in the expression so that it also runs after a failed write; its own error
    // counts as a write failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path);
    return ok ? 0 : 6;
}

// A band file's header word and the rest of its bytes: 0, 1 no memory, 5
// not opened, 6 too short or unreadable.
int32_t readFile(const char* path, int32_t* head, std::vector<uint8_t>* rest)
{
    if (!path) return 5;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return 5;
    int32_t status = 0;
    uint8_t h[4];
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) != 0 || (size = std::ftell(f)) < 4 || size - 4 > INT32_MAX ||
        std::fseek(f, 0, SEEK_SET) != 0 || std::fread(h, 1, 4, f) != 4) {
        status = 6;
    } else {
        *head = load32(h);
        try {
            rest->resize(static_cast<size_t>(size - 4));
            if (!rest->empty() && std::fread(rest->data(), 1, rest->size(), f) != rest->size()) status = 6;
        } catch (const std::bad_alloc&) {
            status = 1;
        }
    }
    std::fclose(f);
    return status;
}

// The rectangle captured into a DIB of its own size.
int32_t capture(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t>* dib,
                int32_t* size)
{
    if (width <= 0 || height <= 0) return 10;
    int32_t total = 0;
    ajwDibSize(24, width, height, &total);
    if (total <= 40) return 10;
    // awReadPixelsDib is given the capacity in 8-byte words, so the buffer is rounded up: 1054
    // bytes take 132 words, or 1056 bytes. The size handed back is the exact one.
    const int32_t words = (total + 7) / 8;
    try {
        dib->assign(static_cast<size_t>(words) * 8, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int32_t got = 0;
    if (awReadPixelsDib(window, x, y, width, height, dib->data(), words, &got) != 0) return 10;
    *size = total;
    return 0;
}

}  // namespace

extern "C" {

// 122 is the largest limit that works for 3-byte pixels: at 123, a group of 123 bytes could stay
// open and reach 128 with the last pixel and tail.
int32_t brPackRow24(const uint8_t* row, int32_t rowBytes, uint8_t* out, int32_t capacity, int32_t* length)
{
    return fail(packRow(row, rowBytes, 3, 122, out, capacity, length));
}

int32_t brPackRow32(const uint8_t* row, int32_t rowBytes, uint8_t* out, int32_t capacity, int32_t* length)
{
    return fail(packRow(row, rowBytes, 4, 123, out, capacity, length));
}

int32_t brRunLength24(const uint8_t* packed, int32_t length, int32_t* count)
{
    return runLength(packed, length, 3, count);
}

int32_t brRunLength32(const uint8_t* packed, int32_t length, int32_t* count)
{
    return runLength(packed, length, 4, count);
}

// Writes the plain size, the 40 header bytes and then each row packed on its own, so no run
// crosses a row end. Returns 0 for the packed form, -1 when the plain DIB was stored instead, and
// 1 for bad arguments or too little room.
int32_t brPackAcp(const uint8_t* dib, int32_t dibSize, uint8_t* out, int32_t capacity, int32_t* length)
{
    if (length) *length = 0;
    if (!dib || !out || !length || dibSize < 40) return fail(1);
    if (capacity < 44) return fail(1);
    const Header h = header(dib);
    // Rows are found by arithmetic alone, so the header's image size must equal rowBytes * height
    // and lie inside dibSize. Other depths and top-down (negative) heights are stored plain.
    const bool packable = (h.bits == 24 || h.bits == 32) && h.rowBytes > 0 && h.height > 0 &&
                          int64_t(h.rowBytes) * h.height == h.imageSize &&
                          int64_t(h.imageSize) + 40 <= int64_t(dibSize);
    if (!packable) return storeUnpacked(dib, dibSize, out, capacity, length);
    store32(out, 40 + h.imageSize);
    std::memcpy(out + 4, dib, 40);
    int32_t pos = 44;
    for (int32_t r = 0; r < h.height; ++r) {
        const uint8_t* row = dib + 40 + int64_t(r) * h.rowBytes;
        int32_t n = 0;
        const int32_t s = h.bits == 32 ? packRow(row, h.rowBytes, 4, 123, out + pos, capacity - pos, &n)
                                       : packRow(row, h.rowBytes, 3, 122, out + pos, capacity - pos, &n);
        if (s != 0) return storeUnpacked(dib, dibSize, out, capacity, length);
        pos += n;
    }
    *length = pos;
    return 0;
}

// Reverses brPackAcp. Row ends need no notice, since each group continues where the last one
// stopped. Status 1 means that the output is too small, 10 bad arguments or damage, 2 a depth
// other than 24 or 32; outLength then stays 0.
int32_t brUnpackAcp(const uint8_t* packed, int32_t length, uint8_t* out, int32_t capacity, int32_t* outLength)
{
    if (outLength) *outLength = 0;
    if (!packed || !out || !outLength || length < 44) return fail(10);
    const int32_t t = load32(packed);
    if (t < 40) return fail(10);
    if (capacity < t) return fail(1);
    std::memcpy(out, packed + 4, 40);
    const int32_t bits = out[14] | out[15] << 8;
    if (bits != 24 && bits != 32) return fail(2);
    const int32_t b = bits / 8;
    // Bounded by t as well as the capacity: any byte past t is damage anyway.
    int32_t pos = 40;
    for (int32_t i = 44; i < length;) {
        const uint8_t c = packed[i++];
        if (c >= 0x80) {
            const int32_t count = c - 0x80;
            if (length - i < b || int64_t(count) * b > t - pos) return fail(10);
            for (int32_t k = 0; k < count; ++k, pos += b) std::memcpy(out + pos, packed + i, static_cast<size_t>(b));
            i += b;
        } else {
            if (length - i < c || c > t - pos) return fail(10);
            std::memcpy(out + pos, packed + i, c);
            pos += c;
            i += c;
        }
    }
    if (pos != t) return fail(10);
    *outLength = t;
    return 0;
}

int32_t brWriteCpcBand(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* path)
{
    std::vector<uint8_t> dib;
    int32_t size = 0;
    if (const int32_t s = capture(window, x, y, width, height, &dib, &size); s != 0) return fail(s);
    return kv::output::writeCpcFile(dib.data(), size, path);
}

int32_t brWriteAcpBand(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* path)
{
    std::vector<uint8_t> dib;
    int32_t size = 0;
    if (const int32_t s = capture(window, x, y, width, height, &dib, &size); s != 0) return fail(s);
    return kv::output::writeAcpFile(dib.data(), size, path);
}

// Too small a buffer is status 10 and is found before anything is expanded; coded data that does
// not yield exactly the size in the header word is 7. length is set last, so it stays 0 on
// failure.
int32_t brReadCpcBand(const char* path, uint8_t* destination, int32_t capacity, int32_t* length)
{
    if (length) *length = 0;
    if (!destination || !length) return fail(10);
    int32_t n = 0;
    std::vector<uint8_t> coded;
    if (const int32_t s = readFile(path, &n, &coded); s != 0) return fail(s);
    if (n <= 0 || coded.empty()) return fail(7);
    if (n > capacity) return fail(10);
    // A coded form as long as the plain bytes is the plain bytes themselves.
    if (coded.size() == static_cast<size_t>(n)) {
        std::memcpy(destination, coded.data(), coded.size());
    } else {
        int32_t produced = 0;
        if (m_cpxexpand(2, coded.data(), static_cast<int32_t>(coded.size()), destination, n, &produced) != 0 ||
            produced != n)
            return fail(7);
    }
    *length = n;
    return 0;
}

int32_t brReadAcpBand(const char* path, uint8_t* destination, int32_t capacity, int32_t* length)
{
    if (length) *length = 0;
    if (!destination || !length) return fail(10);
    int32_t size = 0;
    std::vector<uint8_t> packed;
    if (const int32_t s = readFile(path, &size, &packed); s != 0) return fail(s);
    if (size <= 0 || packed.size() > static_cast<size_t>(INT32_MAX)) return fail(7);
    int32_t t = 0;
    const int32_t s = brUnpackAcp(packed.data(), static_cast<int32_t>(packed.size()), destination, capacity, &t);
    // brUnpackAcp has already put its own status in azerr; the outer fail replaces it with the 10
    // or 7 that this function returns.
    if (s == 1) return fail(10);
    if (s != 0 || t != size) return fail(7);
    *length = t;
    return 0;
}

}  // extern "C"

namespace kv::output {

int32_t writeCpcFile(const uint8_t* dib, int32_t dibSize, const char* path)
{
    if (!dib || dibSize <= 0) return fail(7);
    std::vector<uint8_t> coded;
    try {
        coded.resize(static_cast<size_t>(dibSize));
    } catch (const std::bad_alloc&) {
        return fail(2);
    }
    // Method 2 has to match the 2 that brReadCpcBand passes to m_cpxexpand.
    const int32_t method = 2, direction = 0;
    int32_t n = 0;
    m_cpxcprs_(&method, &direction, &dibSize, dib, coded.data(), &n);
    if (n <= 0) return fail(7);
    return fail(writeFile(path, dibSize, coded.data(), n));
}

int32_t writeAcpFile(const uint8_t* dib, int32_t dibSize, const char* path)
{
    if (!dib || dibSize <= 0) return fail(7);
    const int32_t capacity = (dibSize + 7) / 8 * 8;
    std::vector<uint8_t> packed;
    try {
        packed.resize(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        return fail(2);
    }
    int32_t n = 0;
    const int32_t saved = azerr;
    // -1 counts as failure too: the file must hold the packed form, because brReadAcpBand unpacks
    // whatever it finds. A picture that does not pack into capacity gives 7 and no file.
    if (brPackAcp(dib, dibSize, packed.data(), capacity, &n) != 0) {
        azerr = saved;
        return fail(7);
    }
    return fail(writeFile(path, dibSize, packed.data(), n));
}

}  // namespace kv::output
