// A memory block to a file through zlib, one 4096-byte buffer at a time.
#include "output/zlibfile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "hlwaz/status.h"
#include "kvsys/filefault.h"

namespace {

// Output goes to the target's name plus ".part" and takes the real name only in finish(). Leaving
// scope without a successful finish() unlinks the part file, so each early return in biZlibFile
// leaves an existing target as it was.
class PartFile {
public:
    explicit PartFile(const char* path) : target_(path), part_(std::string(path) + ".part")
    {
        fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    ~PartFile()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!done_) ::unlink(part_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    bool write(const uint8_t* data, size_t n)
    {
        // A write may take fewer bytes than asked for, so the loop goes on with the rest; zero or
        // a negative count ends it as a failure.
        while (n > 0) {
            const ssize_t w = kvsys::fileWrite(fd_, data, n);
            if (w <= 0) return false;
            data += w, n -= static_cast<size_t>(w);
        }
        return true;
    }
    bool finish()
    {
        const bool synced = kvsys::fileSync(fd_) == 0;
        // Closes even when the sync failed, and fd_ is then reset so that the destructor does not
        // close the descriptor a second time.
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        // The rename runs only after both sync and close succeeded; otherwise done_ stays false
        // and the destructor removes the part file.
        done_ = synced && closed && kvsys::fileRename(part_.c_str(), target_.c_str()) == 0;
        return done_;
    }

private:
    std::string target_, part_;
    int fd_ = -1;
    bool done_ = false;
};

}  // namespace

extern "C" {

KV_EXPORT int32_t biZlibFile(int32_t mode, const void* data, int32_t length, const char* path)
{
    if (!path || !*path || length < 0 || (length > 0 && !data)) return kv::fail(1);
    PartFile file(path);
    if (!file.ok()) return kv::fail(1);
    z_stream z{};
    const bool pack = mode == 1;
    // Any mode but 1 inflates. 47 is 15 + 32: the largest window, with a zlib or gzip header
    // detected from the data.
    if ((pack ? deflateInit(&z, Z_DEFAULT_COMPRESSION) : inflateInit2(&z, 47)) != Z_OK) return kv::fail(2);
    // Frees the zlib state on each return path. The success path calls end() itself to check its
    // result, and ended keeps the destructor from ending the stream twice.
    struct End {
        z_stream* z;
        bool pack, ended = false;
        int end()
        {
            ended = true;
            return pack ? deflateEnd(z) : inflateEnd(z);
        }
        ~End()
        {
            if (!ended) end();
        }
    } end{&z, pack};
    uint8_t buffer[4096];
    z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.avail_in = static_cast<uInt>(length);
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    for (;;) {
        // All input is given at once: finish from the start.
        const int rc = pack ? deflate(&z, Z_FINISH) : inflate(&z, Z_FINISH);
        // For 5000 bytes of output the first pass fills 4096 and the last leaves 904 here.
        const size_t held = sizeof buffer - z.avail_out;
        if (rc == Z_STREAM_END) {
            if (held > 0 && !file.write(buffer, held)) return kv::fail(1);
            if (end.end() != Z_OK) return kv::fail(4);
            return file.finish() ? 0 : kv::fail(1);
        }
        // A full buffer may come with Z_BUF_ERROR under Z_FINISH; with room
        // left it means the input ended before the stream did.
        const bool full = z.avail_out == 0;
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && full)) return kv::fail(3);
        if (full) {
            if (!file.write(buffer, sizeof buffer)) return kv::fail(1);
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
        }
    }
}

}  // extern "C"
