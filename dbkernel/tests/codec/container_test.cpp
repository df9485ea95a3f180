// The database container: its layout, in-place expansion and coding of files,
// data that does not shrink, containers laid out with stored chunks, and
// failures that must leave the file as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "codec/container.h"
#include "codec_samples.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"

using namespace codectest;
using kv::codec::codeContainer;
using kv::codec::codeContainerFile;
using kv::codec::expandContainer;
using kv::codec::expandContainerFile;

namespace {

constexpr size_t kBlock = 523264;

int32_t wordAt(const Bytes& b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void putWord(Bytes& b, int32_t v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Bytes 4 to 7 as they are inside a container, and after an expansion (-10002).
Bytes withWord1(Bytes plain, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 4; i < 8 && i < plain.size(); ++i) plain[i] = p[i - 4];
    return plain;
}
Bytes asStored(const Bytes& plain) { return withWord1(plain, 0); }
Bytes asExpanded(const Bytes& plain) { return withWord1(plain, -10002); }

std::vector<Bytes> chunksOf(const Bytes& container)
{
    std::vector<Bytes> chunks;
    for (size_t pos = 8; pos < container.size();) {
        const int32_t length = wordAt(container, pos);
        pos += 4;
        chunks.emplace_back(container.begin() + pos, container.begin() + pos + length);
        pos += size_t(length);
    }
    return chunks;
}

// A container built step by step the way the format describes it: header,
// then per block the method-2 result (a coded stream or the block unchanged).
Bytes describedContainer(const Bytes& plain)
{
    Bytes out;
    putWord(out, -2);
    putWord(out, int32_t(kBlock));
    const Bytes stored = asStored(plain);
    for (size_t at = 0; at < stored.size(); at += kBlock) {
        Bytes block(stored.begin() + at, stored.begin() + std::min(stored.size(), at + kBlock));
        auto coded = cprs(2, 0, block, block.size());
        putWord(out, coded.length);
        out.insert(out.end(), coded.bytes.begin(), coded.bytes.end());
    }
    return out;
}

size_t filesIn(const std::filesystem::path& dir)
{
    return size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
}

}  // namespace

TEST(Container, FileOf1200000BytesCodesToThreeChunks)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("PLAN.KLV3");
    const Bytes plain = databaseBytes(1'200'000, 41);
    ASSERT_NE(wordAt(plain, 4), 0);
    kvtest::writeFile(path, std::string(plain.begin(), plain.end()));

    ASSERT_EQ(codeContainerFile(path), 0);
    const std::string text = kvtest::readFile(path);
    const Bytes container(text.begin(), text.end());
    EXPECT_EQ(wordAt(container, 0), -2);
    EXPECT_EQ(wordAt(container, 4), 523264);
    const auto chunks = chunksOf(container);
    ASSERT_EQ(chunks.size(), 3u);
    const size_t plainSizes[] = {523264, 523264, 153472};
    Bytes joined;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_LT(chunks[i].size(), plainSizes[i]);   // every block shrinks
        auto part = cprs(2, 1, chunks[i], plainSizes[i]);
        ASSERT_EQ(size_t(part.length), plainSizes[i]);
        joined.insert(joined.end(), part.bytes.begin(), part.bytes.end());
    }
    EXPECT_TRUE(joined == asStored(plain));
    EXPECT_TRUE(container == describedContainer(plain));
    EXPECT_EQ(filesIn(dir.path()), 1u);

    ASSERT_EQ(expandContainerFile(path), 0);
    const std::string back = kvtest::readFile(path);
    EXPECT_TRUE(Bytes(back.begin(), back.end()) == asExpanded(plain));
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// Blocks that do not shrink are stored unchanged; whatever the data, a file
// coded into a container expands back to the same bytes.
TEST(Container, IncompressibleDataRoundTrips)
{
    struct Case {
        const char* name;
        Bytes plain;
        std::vector<bool> storedChunks;   // which chunks are the block unchanged
    };
    const Case cases[] = {
        {"random file", randomBytes(1'200'000, 51), {true, true, true}},
        {"random last block",
         concat({databaseBytes(2 * kBlock, 52), randomBytes(153'472, 53)}), {false, false, true}},
        {"random middle block",
         concat({databaseBytes(kBlock, 54), randomBytes(kBlock, 55), databaseBytes(1000, 56)}),
         {false, true, false}},
        {"random blocks filling the last one", randomBytes(2 * kBlock, 57), {true, true}},
        {"one byte", {0x42}, {true}},
        {"five bytes", {1, 2, 3, 4, 5}, {true}},
        {"nine random bytes", randomBytes(9, 58), {true}},
        {"empty file", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::TempDir dir;
        const std::string path = dir.file("DATA.DBM");
        kvtest::writeFile(path, std::string(c.plain.begin(), c.plain.end()));
        ASSERT_EQ(codeContainerFile(path), 0);
        const std::string text = kvtest::readFile(path);
        const Bytes container(text.begin(), text.end());

        Bytes inMemory;
        ASSERT_EQ(codeContainer(c.plain, inMemory), 0);
        EXPECT_TRUE(container == inMemory);
        const auto chunks = chunksOf(container);
        ASSERT_EQ(chunks.size(), c.storedChunks.size());
        const Bytes stored = asStored(c.plain);
        for (size_t i = 0; i < chunks.size(); ++i) {
            Bytes block(stored.begin() + i * kBlock,
                        stored.begin() + std::min(stored.size(), (i + 1) * kBlock));
            EXPECT_EQ(chunks[i] == block, c.storedChunks[i]) << "chunk " << i;
        }

        ASSERT_EQ(expandContainerFile(path), 0);
        const std::string back = kvtest::readFile(path);
        EXPECT_TRUE(Bytes(back.begin(), back.end()) == asExpanded(c.plain));
        Bytes backInMemory;
        ASSERT_EQ(expandContainer(container, backInMemory), 0);
        EXPECT_TRUE(backInMemory == asExpanded(c.plain));
    }
}

// A last block that does not shrink but happens to be a complete method-2
// stream would be read back as that stream's expansion if it were stored; it
// is written in its coded form instead.
TEST(Container, LastBlockThatReadsAsAStreamIsWrittenCoded)
{
    // 04 00 00 00 | 00 00 00 00 A0: the stream of the four bytes 00 00 00 0A.
    const std::string fixture = kvtest::readFile(KV_TEST_DATA "/last-block-reads-as-stream.dbm");
    const Bytes single(fixture.begin(), fixture.end());
    ASSERT_EQ(single.size(), 9u);
    ASSERT_EQ(cprs(2, 1, single, 16).bytes, (Bytes{0, 0, 0, 0x0A}));

    // The coded form of some text is a complete stream that does not shrink again.
    const Bytes stream = cprs(2, 0, textBytes(3000, 61), 3000).bytes;
    ASSERT_EQ(cprs(2, 0, stream, stream.size()).bytes, stream);

    struct Case {
        const char* name;
        Bytes plain;
    };
    const Case cases[] = {
        {"the only block", single},
        {"after a full block", concat({databaseBytes(kBlock, 62), stream})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::TempDir dir;
        const std::string path = dir.file("AMBIGUOUS.KLV");
        kvtest::writeFile(path, std::string(c.plain.begin(), c.plain.end()));
        ASSERT_EQ(codeContainerFile(path), 0);
        const std::string text = kvtest::readFile(path);
        const auto chunks = chunksOf(Bytes(text.begin(), text.end()));
        const Bytes last = asStored(c.plain);
        EXPECT_NE(chunks.back(), Bytes(last.end() - ptrdiff_t(std::min(last.size(), kBlock)), last.end()));

        ASSERT_EQ(expandContainerFile(path), 0);
        const std::string back = kvtest::readFile(path);
        EXPECT_TRUE(Bytes(back.begin(), back.end()) == asExpanded(c.plain));
    }
}

// Containers whose blocks were stored unchanged by the plain rule (a stored
// chunk is exactly its block) are read as they are.
TEST(Container, ReadsContainersWithStoredChunks)
{
    {
        SCOPED_TRACE("fixture with a stored last chunk");
        kvtest::TempDir dir;
        const std::string path = dir.file("OLD.KLV3");
        std::filesystem::copy_file(KV_TEST_DATA "/incompressible-last-block.klv3", path);
        ASSERT_EQ(expandContainerFile(path), 0);
        const Bytes expected = {0x05, 0, 0, 0, 0xEE, 0xD8, 0xFF, 0xFF, 'q', 'Z', '7', '!'};
        const std::string back = kvtest::readFile(path);
        EXPECT_EQ(Bytes(back.begin(), back.end()), expected);
    }
    const Bytes plains[] = {
        concat({databaseBytes(kBlock, 71), randomBytes(kBlock, 72), randomBytes(5000, 73)}),
        concat({randomBytes(kBlock, 74), databaseBytes(300'000, 75)}),
    };
    for (const auto& plain : plains) {
        SCOPED_TRACE("container built block by block");
        Bytes back;
        ASSERT_EQ(expandContainer(describedContainer(plain), back), 0);
        EXPECT_TRUE(back == asExpanded(plain));
    }
}

TEST(Container, FailedExpansionLeavesTheFileAsItWas)
{
    auto header = [](int32_t mark, int32_t block) {
        Bytes b;
        putWord(b, mark);
        putWord(b, block);
        return b;
    };
    Bytes good = describedContainer(databaseBytes(kBlock + 100, 81));
    struct Case {
        const char* name;
        Bytes file;
        int32_t status;
    };
    const Case cases[] = {
        {"first word -1", concat({header(-1, 523264), {1, 0, 0, 0, 7}}), 5},
        {"plain database file", databaseBytes(8192, 82), 5},
        {"mark without block size", {0xFE, 0xFF, 0xFF, 0xFF, 0x00}, 1},
        {"block size 600,000", header(-2, 600000), 1},
        {"block size 0", header(-2, 0), 1},
        // Blocks shorter than 8 bytes: the -10002 marker would reach only the
        // first chunk's share of bytes 4 to 7.
        {"block size 7", concat({header(-2, 7), {7, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}, {2, 0, 0, 0, 8, 9}}), 1},
        {"block size 4", concat({header(-2, 4), {4, 0, 0, 0, 1, 2, 3, 4}, {4, 0, 0, 0, 5, 6, 7, 8}}), 1},
        {"block size 1", concat({header(-2, 1), {1, 0, 0, 0, 1}}), 1},
        {"chunk longer than the file", concat({header(-2, 523264), {0x40, 0, 0, 0, 1, 2, 3}}), 3},
        {"negative chunk length", concat({header(-2, 523264), {0xFF, 0xFF, 0xFF, 0xFF}}), 3},
        {"length word cut", concat({header(-2, 523264), {0x10, 0x00}}), 3},
        // A chunk that is not the last must be a stream when it is shorter than a block.
        {"damaged first chunk",
         concat({header(-2, 523264), {0x05, 0, 0, 0, 0x10, 0, 0, 0, 0x80}, {0x01, 0, 0, 0, 0x41}}), 3},
        {"container cut inside its last chunk", Bytes(good.begin(), good.end() - 3), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes plain;
        EXPECT_EQ(expandContainer(c.file, plain), c.status);
        kvtest::TempDir dir;
        const std::string path = dir.file("BROKEN.KLV3");
        kvtest::writeFile(path, std::string(c.file.begin(), c.file.end()));
        azerr = 0;
        EXPECT_EQ(expandContainerFile(path), c.status);
        EXPECT_EQ(azerr, c.status);
        const std::string after = kvtest::readFile(path);
        EXPECT_TRUE(Bytes(after.begin(), after.end()) == c.file);
        EXPECT_EQ(filesIn(dir.path()), 1u);   // no temporary file left behind
    }
}

// A chunk before the last stands for exactly one block. One that expands to
// anything else would shift every later page of the database; the file and
// the memory expansion both refuse it and leave the container as it was.
TEST(Container, ChunksBeforeTheLastMustGiveExactlyOneBlock)
{
    const Bytes good = describedContainer(databaseBytes(1'200'000, 93));
    ASSERT_EQ(chunksOf(good).size(), 3u);
    const size_t firstLength = size_t(wordAt(good, 8));
    auto withWord = [](Bytes b, size_t at, int32_t value) {
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    // The first chunk with one spare byte after its stream, and its length word one longer.
    Bytes padded = good;
    padded.insert(padded.begin() + ptrdiff_t(12 + firstLength), 0x00);
    padded = withWord(padded, 8, int32_t(firstLength + 1));
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"first chunk's plain length 1000", withWord(good, 12, 1000)},
        {"first chunk's plain length one short", withWord(good, 12, int32_t(kBlock) - 1)},
        {"first chunk with a byte after its stream", padded},
        {"second chunk's plain length 1000", withWord(good, 12 + firstLength + 4, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes plain;
        EXPECT_EQ(expandContainer(c.file, plain), 3);

        kvtest::TempDir dir;
        const std::string path = dir.file("SHIFTED.KLV3");
        kvtest::writeFile(path, std::string(c.file.begin(), c.file.end()));
        azerr = 0;
        EXPECT_EQ(expandContainerFile(path), 3);
        EXPECT_EQ(azerr, 3);
        const std::string after = kvtest::readFile(path);
        EXPECT_TRUE(Bytes(after.begin(), after.end()) == c.file);
        EXPECT_EQ(filesIn(dir.path()), 1u);
    }
}

TEST(Container, MissingFilesAreReported)
{
    kvtest::TempDir dir;
    azerr = 0;
    EXPECT_EQ(codeContainerFile(dir.file("NONE.KLV3")), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(expandContainerFile(dir.file("NONE.KLV3")), 2);
    EXPECT_EQ(filesIn(dir.path()), 0u);
}

TEST(Container, ReplacedFileKeepsPermissionsAndTimes)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("KEEP.KLV3");
    const Bytes plain = databaseBytes(40'000, 91);
    kvtest::writeFile(path, std::string(plain.begin(), plain.end()));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const struct timespec times[2] = {{1'600'000'000, 0}, {1'500'000'000, 123'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "coded" : "expanded");
        ASSERT_EQ(step == 0 ? codeContainerFile(path) : expandContainerFile(path), 0);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_mtim.tv_sec, 1'500'000'000);
        EXPECT_EQ(st.st_mtim.tv_nsec, 123'000'000);
        EXPECT_EQ(filesIn(dir.path()), 1u);
    }
}

TEST(Container, LinkedFileIsReplacedAndTheLinkStays)
{
    kvtest::TempDir dir;
    const std::string real = dir.file("REAL.KLV3");
    const std::string link = dir.file("LINK.KLV3");
    const Bytes plain = databaseBytes(30'000, 92);
    kvtest::writeFile(real, std::string(plain.begin(), plain.end()));
    std::filesystem::create_symlink("REAL.KLV3", link);

    ASSERT_EQ(codeContainerFile(link), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(kvtest::readFile(real).substr(0, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    ASSERT_EQ(expandContainerFile(link), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string back = kvtest::readFile(real);
    EXPECT_TRUE(Bytes(back.begin(), back.end()) == asExpanded(plain));
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

TEST(Container, HeadWithNegativeFirstWordIsAContainer)
{
    struct Case {
        Bytes head;
        bool container;
    };
    const Case cases[] = {
        {{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0xFC, 0x07, 0x00}, true},
        {{0xFF, 0xFF, 0xFF, 0xFF}, true},
        {{0x01, 0x00, 0x00, 0x80}, true},
        {{0x00, 0x00, 0x00, 0x00, 0xEE, 0xD8, 0xFF, 0xFF}, false},
        {{0xFF, 0xFF, 0xFF, 0x7F}, false},
        {{0xFE, 0xFF, 0xFF}, false},   // too short to hold a word
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(kv::codec::isContainerHead(c.head), c.container);
}
