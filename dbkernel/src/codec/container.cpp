// Compressed container of database files: coding a plain file into chunks of
// method-2 streams and expanding it back, in memory or in place on disk.
//
// Invariants
//  - Every container written here expands to exactly the plain bytes it was
//    made from (bytes 4 to 7 aside, which the format defines): a chunk is
//    stored unchanged only where the reading rule in container.h reads it as
//    stored.
//  - A file is replaced only by renaming a complete, synced new file over it;
//    every failure leaves the original file as it was.
#include "codec/container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "codec/bits.h"
#include "codec/methods.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"

namespace kv::codec {
namespace {

// The longest chunk a block of `block` bytes can give: its method-2 form when
// every byte goes out as a 9-bit literal.
size_t longestChunk(int32_t block) { return 4 + (size_t(9) * size_t(block) + 7) / 8; }

void setExpansionMarker(std::span<uint8_t> firstBytes)
{
    uint8_t marker[4];
    storeInt32(marker, kExpansionMarker);
    for (size_t i = 4; i < 8 && i < firstBytes.size(); ++i) firstBytes[i] = marker[i - 4];
}

void clearExpansionMarker(std::span<uint8_t> firstBytes)
{
    for (size_t i = 4; i < 8 && i < firstBytes.size(); ++i) firstBytes[i] = 0;
}

class ChunkCodec {
public:
    explicit ChunkCodec(int32_t block)
        : block_(size_t(block)), coded_(longestChunk(block)), scratch_(size_t(block)) {}

    // The chunk body for one plain block; nothing when memory runs out.
    std::optional<std::span<const uint8_t>> code(std::span<const uint8_t> plain, bool last)
    {
        const size_t n = plain.size();
        if (n > 1) {
            if (auto size = codePhrases(plain, std::span(coded_.data(), n - 1)))
                return std::span<const uint8_t>(coded_.data(), *size);
        }
        if (!last || !readsAsStream(plain)) return plain;
        // Stored unchanged, this last block would be taken for a coded stream.
        if (auto size = codePhrases(plain, std::span(coded_)))
            return std::span<const uint8_t>(coded_.data(), *size);
        return std::nullopt;
    }

    // The plain bytes of one chunk; nothing when the chunk is damaged. A chunk
    // before the last must give exactly one block: stored, or a complete
    // stream of a block's length that uses every one of its bytes.
    std::optional<std::span<const uint8_t>> expand(std::span<const uint8_t> chunk, bool last)
    {
        if (!last) {
            if (chunk.size() == block_) return chunk;
            auto n = completeStream(chunk);
            if (!n || *n != block_) return std::nullopt;
            return std::span<const uint8_t>(scratch_.data(), *n);
        }
        if (auto n = completeStream(chunk)) return std::span<const uint8_t>(scratch_.data(), *n);
        if (chunk.size() <= block_) return chunk;
        return std::nullopt;
    }

private:
    bool readsAsStream(std::span<const uint8_t> bytes) { return completeStream(bytes).has_value(); }

    // The plain length when bytes are exactly one method-2 stream of 1..block
    // plain bytes: every byte used, zero bits after the last item.
    std::optional<size_t> completeStream(std::span<const uint8_t> bytes)
    {
        if (bytes.size() < 5) return std::nullopt;
        const int32_t n = loadInt32(bytes.data());
        if (n <= 0 || size_t(n) > block_) return std::nullopt;
        auto e = expandPhrases(bytes, scratch_.data(), block_);
        if (!e) return std::nullopt;
        if (4 + (e->bitsUsed + 7) / 8 != bytes.size()) return std::nullopt;
        const unsigned spare = unsigned(8 - e->bitsUsed % 8) % 8;
        if (spare != 0 && (bytes.back() & ((1u << spare) - 1)) != 0) return std::nullopt;
        return e->produced;
    }

    size_t block_;
    std::vector<uint8_t> coded_;
    std::vector<uint8_t> scratch_;
};

// Reads until n bytes are in or the file ends; false on a read error.
bool readFull(int fd, uint8_t* p, size_t n, size_t& got)
{
    got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    return true;
}

bool writeFull(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        ssize_t w = kvsys::fileWrite(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file written beside the one it will replace.
class Replacement {
public:
    explicit Replacement(std::string target) : target_(std::move(target)) {}
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty() && !done_) ::unlink(temp_.c_str());
    }

    // Creates the temporary file exclusively; false when no name can be had.
    bool create()
    {
        const std::string folder = folderOf(target_);
        static uint32_t serial = [] {
            struct timespec now {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            return uint32_t(::getpid()) * 2654435761u ^ uint32_t(now.tv_nsec);
        }();
        for (int attempt = 0; attempt < 0x10000; ++attempt) {
            char name[16];
            std::snprintf(name, sizeof name, "KLV%04X.TMP", unsigned(serial++ & 0xFFFF));
            std::string candidate = folder + name;
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                fd_ = fd;
                temp_ = std::move(candidate);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    int fd() const { return fd_; }

    // Syncs the new file, gives it the original's permission bits and times
    // and renames it over the target; false leaves the target untouched.
    bool commit(const struct stat& original)
    {
        ::fchmod(fd_, original.st_mode & 07777);
        const struct timespec times[2] = {original.st_atim, original.st_mtim};
        ::futimens(fd_, times);
        if (kvsys::fileSync(fd_) != 0) return false;
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return false;
        if (kvsys::fileRename(temp_.c_str(), target_.c_str()) != 0) return false;
        done_ = true;
        kvsys::fileSyncFolderOf(target_.c_str());
        return true;
    }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool done_ = false;
};

// The file a name stands for: a symbolic link is followed, so that the
// replacement lands on the linked file and the link stays.
std::string fileBehind(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Where a container's bytes come from: a file or memory.
class Source {
public:
    virtual ~Source() = default;
    // Reads up to n bytes; false on a read error.
    virtual bool read(uint8_t* p, size_t n, size_t& got) = 0;
    // True when nothing is left to read.
    virtual bool atEnd() const = 0;
};

// Where the other form goes: a file or memory.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool write(const uint8_t* p, size_t n) = 0;
};

class FileSource final : public Source {
public:
    FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    bool read(uint8_t* p, size_t n, size_t& got) override
    {
        const bool ok = readFull(fd_, p, n, got);
        offset_ += got;
        return ok;
    }
    bool atEnd() const override { return offset_ >= size_; }

private:
    int fd_;
    uint64_t size_;
    uint64_t offset_ = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool read(uint8_t* p, size_t n, size_t& got) override
    {
        got = std::min(n, bytes_.size() - pos_);
        if (got > 0) std::memcpy(p, bytes_.data() + pos_, got);
        pos_ += got;
        return true;
    }
    bool atEnd() const override { return pos_ >= bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

class FileSink final : public Sink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    bool write(const uint8_t* p, size_t n) override { return writeFull(fd_, p, n); }

private:
    int fd_;
};

class MemorySink final : public Sink {
public:
    explicit MemorySink(std::vector<uint8_t>& out) : out_(out) {}
    bool write(const uint8_t* p, size_t n) override
    {
        out_.insert(out_.end(), p, p + n);
        return true;
    }

private:
    std::vector<uint8_t>& out_;
};

bool writeWord(Sink& out, int32_t value)
{
    uint8_t bytes[4];
    storeInt32(bytes, value);
    return out.write(bytes, 4);
}

// Reads the container header: 0 and the block size, or 1, 3 or 5.
int32_t readHeader(Source& in, int32_t* block)
{
    uint8_t head[8];
    size_t got = 0;
    if (!in.read(head, 8, got)) return 3;
    if (got < 4 || loadInt32(head) != kContainerMark) return 5;
    if (got < 8) return 1;
    *block = loadInt32(head + 4);
    if (*block < kContainerMinBlock || *block > kContainerMaxBlock) return 1;
    return 0;
}

// The chunks after the header, expanded into out. 0, 3 or 4.
int32_t expandChunks(Source& in, int32_t block, Sink& out)
{
    ChunkCodec codec(block);
    std::vector<uint8_t> chunk(longestChunk(block));
    bool first = true;
    for (;;) {
        uint8_t word[4];
        size_t got = 0;
        if (!in.read(word, 4, got)) return 3;
        if (got == 0) return 0;
        if (got < 4) return 3;
        const int32_t length = loadInt32(word);
        if (length < 0 || size_t(length) > chunk.size()) return 3;
        if (!in.read(chunk.data(), size_t(length), got) || got < size_t(length)) return 3;
        auto plain = codec.expand(std::span<const uint8_t>(chunk.data(), size_t(length)), in.atEnd());
        if (!plain) return 3;
        std::span<const uint8_t> rest = *plain;
        if (first) {
            uint8_t lead[8];
            const size_t leadSize = std::min(rest.size(), sizeof lead);
            std::memcpy(lead, rest.data(), leadSize);
            setExpansionMarker(std::span(lead, leadSize));
            if (!out.write(lead, leadSize)) return 4;
            rest = rest.subspan(leadSize);
            first = false;
        }
        if (!out.write(rest.data(), rest.size())) return 4;
    }
}

// The plain bytes of in, coded into a container in out. 0, 3, 4 or 11.
int32_t codeBlocks(Source& in, Sink& out)
{
    ChunkCodec codec(kContainerBlock);
    std::vector<uint8_t> block(size_t{kContainerBlock});
    if (!writeWord(out, kContainerMark) || !writeWord(out, kContainerBlock)) return 4;
    for (bool first = true; !in.atEnd(); first = false) {
        size_t size = 0;
        if (!in.read(block.data(), block.size(), size)) return 3;
        if (size == 0) break;
        std::span<uint8_t> plain(block.data(), size);
        if (first) clearExpansionMarker(plain);
        auto body = codec.code(plain, in.atEnd());
        if (!body) return 11;
        if (!writeWord(out, static_cast<int32_t>(body->size())) || !out.write(body->data(), body->size()))
            return 4;
    }
    return 0;
}

int32_t expandFile(const std::string& name)
{
    const std::string path = fileBehind(name);
    Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return 2;
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return 3;
    FileSource source(in.fd, uint64_t(st.st_size));
    int32_t block = 0;
    if (int32_t status = readHeader(source, &block); status != 0) return status;
    try {
        Replacement out(path);
        if (!out.create()) return 2;
        FileSink sink(out.fd());
        if (int32_t status = expandChunks(source, block, sink); status != 0) return status;
        return out.commit(st) ? 0 : 4;
    } catch (const std::bad_alloc&) {
        return 11;
    }
}

int32_t codeFile(const std::string& name)
{
    const std::string path = fileBehind(name);
    Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return 2;
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return 3;
    try {
        Replacement out(path);
        if (!out.create()) return 2;
        FileSource source(in.fd, uint64_t(st.st_size));
        FileSink sink(out.fd());
        if (int32_t status = codeBlocks(source, sink); status != 0) return status;
        return out.commit(st) ? 0 : 4;
    } catch (const std::bad_alloc&) {
        return 11;
    }
}

}  // namespace

bool isContainerHead(std::span<const uint8_t> head)
{
    return head.size() >= 4 && loadInt32(head.data()) < 0;
}

int32_t expandContainerFile(const std::string& path)
{
    int32_t status = expandFile(path);
    return status == 0 ? 0 : kv::fail(status);
}

int32_t codeContainerFile(const std::string& path)
{
    int32_t status = codeFile(path);
    return status == 0 ? 0 : kv::fail(status);
}

int32_t codeContainer(std::span<const uint8_t> plain, std::vector<uint8_t>& container)
{
    container.clear();
    try {
        MemorySource source(plain);
        MemorySink sink(container);
        return codeBlocks(source, sink);
    } catch (const std::bad_alloc&) {
        return 11;
    }
}

int32_t expandContainer(std::span<const uint8_t> container, std::vector<uint8_t>& plain)
{
    plain.clear();
    MemorySource source(container);
    int32_t block = 0;
    if (int32_t status = readHeader(source, &block); status != 0) return status;
    try {
        MemorySink sink(plain);
        return expandChunks(source, block, sink);
    } catch (const std::bad_alloc&) {
        return 11;
    }
}

}  // namespace kv::codec
