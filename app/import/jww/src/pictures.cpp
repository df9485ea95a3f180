// The pictures stored inside a JWW file, read into the picture table.
//
// Invariants
//  - Every size is checked before anything is sized from it: a picture runs
//    no further than the file, a compressed one expands in memory to at
//    most 2^28 bytes, and the DIB of every picture lies inside its data.
//  - Nothing is written to disk; the work level is closed on every path.
#include "jww/pictures.h"

#include <cstring>

#include "db/stream.h"
#include "forms/images.h"
#include "hlwa4/fileio.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "jww/jwwread.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvsys/memory.h"

namespace {

constexpr int32_t kBufferWords = 10000;
constexpr size_t kExpandBound = size_t{1} << 28;
constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kSmallestPicture = 54;  // file header and a bitmap info header
constexpr int32_t kNameRoom = 256;

JwwPictureTable gTable{};

bool readExact(int32_t file, void* buffer, uint32_t length)
{
    if (length == 0) return true;
    if (length > 0x7FFFFFFFu) return false;
    int32_t got = 0;
    return m_aicrd(file, buffer, static_cast<int32_t>(length), &got) == 0 && got == static_cast<int32_t>(length);
}

// The bytes left in the file after its position; -1 when not known.
int64_t remaining(int32_t file)
{
    int32_t size = 0;
    const int32_t at = m_aicqcur(file);
    if (at < 0 || m_aicGetFileSize(file, &size) != 0 || size < at) return -1;
    return int64_t{size} - at;
}

bool endsInGz(const char* name, int32_t length)
{
    if (length < 3) return false;
    const char* e = name + length - 3;
    return e[0] == '.' && (e[1] == 'g' || e[1] == 'G') && (e[2] == 'z' || e[2] == 'Z');
}

// The image element of a BMP file's bytes: 0, 1 no memory, 2 not a
// bitmap file whose DIB lies inside the bytes.
int32_t makeImage(const uint8_t* bytes, size_t size, JwwPicture* row)
{
    if (size < kSmallestPicture) return 2;
    const size_t dibBytes = size - kFileHeader;
    if (bxPackedDibSize(bytes + kFileHeader, dibBytes) == 0) return 2;
    const size_t words = (dibBytes + 7) / 8;
    if (words > 0x7FFFFFF0u) return 2;
    auto* image = static_cast<double*>(kvsys::globalAlloc((words + 1) * 8));
    if (!image) return 1;
    image[0] = kv::db::makeHeader(kv::db::EC::Bitmap, static_cast<int32_t>(words));
    image[words] = 0.0;
    std::memcpy(image + 1, bytes + kFileHeader, dibBytes);
    row->image = image;
    row->imageWords = static_cast<int32_t>(words + 1);
    return 0;
}

// A compressed BMP file inflated straight into its image element, sized
// from the file header's length: 0, 1 no memory, 2 as makeImage; -1 when
// the stream does not hold exactly the file its header tells of, for the
// whole inflate and makeImage to take as they always did.
int32_t inflateImage(const uint8_t* data, size_t size, JwwPicture* row)
{
    kvimage::Inflater z(data, size);
    uint8_t head[kFileHeader];
    size_t got = 0;
    if (z.read(head, kFileHeader, &got) != kvimage::Status::ok || got != kFileHeader) return -1;
    const uint32_t fileBytes = static_cast<uint32_t>(head[2]) | static_cast<uint32_t>(head[3]) << 8 |
                               static_cast<uint32_t>(head[4]) << 16 | static_cast<uint32_t>(head[5]) << 24;
    if (fileBytes < kSmallestPicture || fileBytes > kExpandBound) return -1;
    const size_t dibBytes = fileBytes - kFileHeader;
    const size_t words = (dibBytes + 7) / 8;
    auto* image = static_cast<double*>(kvsys::globalAlloc((words + 1) * 8));
    if (!image) return -1;
    kvsys::prefaultPages(image, (words + 1) * 8);
    image[words] = 0.0;
    uint8_t past = 0;
    size_t beyond = 0;
    if (z.read(reinterpret_cast<uint8_t*>(image + 1), dibBytes, &got) != kvimage::Status::ok || got != dibBytes ||
        z.read(&past, 1, &beyond) != kvimage::Status::ok || beyond != 0 || !z.ended()) {
        kvsys::globalFree(image);
        return -1;
    }
    if (bxPackedDibSize(reinterpret_cast<const uint8_t*>(image + 1), dibBytes) == 0) {
        kvsys::globalFree(image);
        return 2;
    }
    image[0] = kv::db::makeHeader(kv::db::EC::Bitmap, static_cast<int32_t>(words));
    row->image = image;
    row->imageWords = static_cast<int32_t>(words + 1);
    return 0;
}

}  // namespace

int32_t kv::jww::pictureExtension(uint32_t size, int64_t capacityBytes)
{
    if (int64_t{size} + 2 <= capacityBytes) return 0;
    return static_cast<int32_t>((uint64_t{size} + 9) / 8 + 1000);
}

extern "C" {

JwwPictureTable* bjwPictureTable(void) { return &gTable; }

void bjwFreeImages(void)
{
    for (int32_t i = 0; i < gTable.count && gTable.rows; ++i) {
        kvsys::globalFree(gTable.rows[i].image);
        kvsys::globalFree(gTable.rows[i].cache);
    }
    kvsys::globalFree(gTable.rows);
    gTable = JwwPictureTable{};
}

int32_t bjwrimg(int32_t file, uint32_t count)
{
    kv::WorkLevel level("bjwrimg");
    double* buffer = nullptr;
    if (m_adgwbd(kBufferWords, &buffer) != 0) return kv::fail(1);
    int64_t capacityWords = kBufferWords;
    if (gTable.rows || gTable.count != 0) bjwFreeImages();

    // Each picture takes at least its name's length byte and its size.
    const int64_t left = remaining(file);
    if (left >= 0 && int64_t{count} > left / 5) return kv::fail(2);
    if (count == 0) return 0;
    if (count > 0x7FFFFFFFu / sizeof(JwwPicture)) return kv::fail(1);
    auto* rows = static_cast<JwwPicture*>(kvsys::globalAlloc(size_t{count} * sizeof(JwwPicture)));
    if (!rows) return kv::fail(1);
    std::memset(rows, 0, size_t{count} * sizeof(JwwPicture));
    gTable.rows = rows;
    gTable.count = static_cast<int32_t>(count);

    for (uint32_t i = 0; i < count; ++i) {
        JwwPicture& row = rows[i];
        int32_t length = 0;
        if (bjwReadString(file, row.name, kNameRoom, &length) != 0) return kv::fail(2);
        const bool compressed = endsInGz(row.name, length);
        if (compressed) row.name[length - 3] = 0;

        unsigned char b[4];
        if (!readExact(file, b, 4)) return kv::fail(2);
        const uint32_t size = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        const int64_t rest = remaining(file);
        if (rest >= 0 && int64_t{size} > rest) return kv::fail(2);

        const int32_t more = kv::jww::pictureExtension(size, capacityWords * 8);
        if (more > 0) {
            double* behind = nullptr;
            if (m_adgwbd(more, &behind) != 0 || behind != buffer + capacityWords) return kv::fail(1);
            capacityWords += more;
        }
        // Placed at byte 2, the DIB after the 14-byte file header starts on
        // a word.
        auto* data = reinterpret_cast<uint8_t*>(buffer) + 2;
        if (!readExact(file, data, size)) return kv::fail(2);

        int32_t made = 0;
        if (compressed && (made = inflateImage(data, size, &row)) < 0) {
            kvimage::Bytes expanded;
            if (kvimage::inflate(data, size, kExpandBound, &expanded) != kvimage::Status::ok) return kv::fail(1);
            made = makeImage(expanded.data(), expanded.size(), &row);
        } else if (!compressed) {
            made = makeImage(data, size, &row);
        }
        if (made != 0) return kv::fail(made);
    }
    return 0;
}

}  // extern "C"
