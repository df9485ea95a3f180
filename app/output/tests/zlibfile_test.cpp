// Blocks compressed to and expanded into files.
#include "output/zlibfile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "kvimage/codec.h"
#include "kvsys/filefault.h"
#include "kvtest/tempdir.h"

namespace zlibfile_test {

using Bytes = std::vector<uint8_t>;

// Reads the whole file in binary. A missing file gives an empty vector, which is unequal to any of
// the contents expected here.
Bytes get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Makes test streams with zlib directly, independent of the code under test. A windowBits of 15
// gives a zlib stream, and 31, which is 15 + 16, the same data in a gzip wrapper.
Bytes pack(const Bytes& plain, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH completes
    // the stream and no loop is needed.
    Bytes out(deflateBound(&z, plain.size()));
    // The cast is needed because next_in may be declared without const; deflate only reads from
    // it.
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from the worst-case size down to the bytes really produced; without this the
    // tail would be zeros after the end of the stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Gives the same bytes on every run from a fixed seed. The unsigned product wraps at 32 bits by
// definition, and its top four bits choose one of the 16 letters a to p. The text therefore
// compresses, but not down to almost nothing as a repeated byte would.
Bytes sample(size_t n)
{
    Bytes b(n);
    uint32_t s = 7;
    for (auto& c : b) c = static_cast<uint8_t>(((s = s * 1664525u + 1013904223u) >> 28) + 'a');
    return b;
}

// Mode 1 compresses, and a null pointer is accepted with a length of 0. The bytes are the zlib
// header 78 9C, an empty final block 03 00 and the checksum of no data, which is 1 with its
// highest byte first.
TEST(ZlibFile, AnEmptyBlockPacksToTheEightBytesOfAnEmptyStream)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("empty.z");
    ASSERT_EQ(biZlibFile(1, nullptr, 0, path.c_str()), 0);
    EXPECT_EQ(get(path), (Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    // And a packed block expands back.
    const Bytes plain = sample(9000);
    // Writes to the same path again, so the larger result also has to replace the earlier file
    // completely.
    ASSERT_EQ(biZlibFile(1, plain.data(), static_cast<int32_t>(plain.size()), path.c_str()), 0);
    const Bytes packed = get(path);
    Bytes back;
    // Expanded by another decoder, so the compressor is not checked against itself. The limit of 1
    // MiB lies far above the 9000 bytes expected.
    ASSERT_EQ(kvimage::inflate(packed.data(), packed.size(), 1 << 20, &back), kvimage::Status::ok);
    EXPECT_EQ(back, plain);
}

// Mode 0 expands a zlib stream and mode 2 a gzip one. Both are made from the same 10000 bytes, so
// the two files must be equal and hold the whole text, not just the first 4096 bytes.
TEST(ZlibFile, GzipAndZlibStreamsExpandToTheSameFile)
{
    kvtest::TempDir dir;
    const Bytes plain = sample(10000);
    const Bytes z = pack(plain, 15), gz = pack(plain, 31);
    ASSERT_EQ(biZlibFile(0, z.data(), static_cast<int32_t>(z.size()), dir.file("z").c_str()), 0);
    ASSERT_EQ(biZlibFile(2, gz.data(), static_cast<int32_t>(gz.size()), dir.file("gz").c_str()), 0);
    EXPECT_EQ(get(dir.file("z")), plain) << "past 4096 bytes: written in full";
    EXPECT_EQ(get(dir.file("gz")), plain);
}

// The result tells the two kinds of failure apart: 3 for a stream that cannot be expanded and 1
// for a file that cannot be written. In both cases the file already at the path keeps its content.
TEST(ZlibFile, DamagedStreamsAndFailedWritesKeepTheOldFile)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("out");
    std::ofstream(path) << "old";
    const Bytes plain = sample(9000);
    const Bytes z = pack(plain, 15);
    // Its first letter is d, byte 0x64. A zlib stream needs 8 in the low half of that byte, so
    // this one is refused at its header.
    const Bytes noise = sample(300);
    // The first half of a good stream. It expands correctly for a while and only then runs out, so
    // output already produced must not have reached the old file.
    const Bytes cut(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(z.size() / 2));
    EXPECT_EQ(biZlibFile(0, noise.data(), static_cast<int32_t>(noise.size()), path.c_str()), 3);
    EXPECT_EQ(biZlibFile(0, cut.data(), static_cast<int32_t>(cut.size()), path.c_str()), 3);
    {
        // The stream is whole here and only writing in this folder fails. The fault ends with the
        // block, so the checks after it work on the disk as usual.
        kvsys::FileFault fault;
        fault.folder = dir.path().string();
        kvsys::ScopedFileFault scoped(fault);
        EXPECT_EQ(biZlibFile(0, z.data(), static_cast<int32_t>(z.size()), path.c_str()), 1);
    }
    EXPECT_EQ(get(path), (Bytes{'o', 'l', 'd'}));
    size_t files = 0;
    // Adds 1 for each regular file, so a partly written file left next to the old one would give
    // 2.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no part file left";
    // The folders on the way to this path do not exist and are not created: the call reports the
    // same 1 as for a refused write.
    EXPECT_EQ(biZlibFile(0, z.data(), static_cast<int32_t>(z.size()), dir.file("no/such/folder").c_str()), 1);
}

}  // namespace zlibfile_test
