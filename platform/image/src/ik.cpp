// The image library's entry points over the codecs and the pixel work.
#include "kvimage/ik.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kvimage/codec.h"
#include "kvsys/filefault.h"
#include "kvsys/memory.h"

namespace kvimage::ik {

namespace {

// Turns a set of C-style entry points into calls on the codecs and the pixel functions, with files
// and memory blocks at the edges. A load reads the whole file, decodes it to a DIB and copies that
// into a global block; a pixel operation builds a new block and leaves its input alone. A save
// encodes into memory first, so a picture that can't be encoded touches no file. Results meet in
// toBlock, fail and save, which set this status. It is kept per thread, so ask for it on the
// thread that made the call, before the next one.
thread_local int32_t lastError = kNoError;

// A null pointer is skipped, so a caller may leave out those bytes. The entry points call this
// before any work, so the bytes read 0 after a failure too.
void clear(uint8_t* a, uint8_t* b, uint8_t* c)
{
    for (uint8_t* p : {a, b, c})
        if (p) *p = 0;
}

// Returns a null block so that a caller can record the status and leave in one statement.
void* fail(int32_t status)
{
    lastError = status;
    return nullptr;
}

// The caller owns the block and gives it back through IKFreeMemory.
void* toBlock(const Bytes& dib)
{
    // The pixel functions answer refused input with an empty DIB, so their refusals all surface
    // here as kBadPicture.
    if (dib.empty()) return fail(kBadPicture);
    void* block = kvsys::globalAlloc(dib.size());
    if (!block) return fail(kTooLarge);
    std::memcpy(block, dib.data(), dib.size());
    lastError = kNoError;
    return block;
}

// A block holds the DIB its header describes (the caller's contract): the
// header alone bounds what is read.
size_t blockSize(const void* block) { return block ? SIZE_MAX / 2 : 0; }

// Sets *error ahead of each stage, so whichever step fails leaves its own status behind. The value
// means something only when the result is false; after success it still holds kBadFile.
bool readFile(const char* path, Bytes* out, int32_t* error)
{
    *error = kNoFile;
    if (!path) return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A directory or device has no dependable st_size, so only regular files pass. Failing here
    // reports kTooLarge, since the status moves on before the size test.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    *error = kTooLarge;
    ok = ok && st.st_size <= kMaxFileBytes;
    if (ok) {
        *error = kBadFile;
        out->resize(static_cast<size_t>(st.st_size));
        size_t at = 0;
        while (ok && at < out->size()) {
            const ssize_t n = ::read(fd, out->data() + at, out->size() - at);
            // A read may return fewer bytes than asked, hence the loop. Zero means the file became
            // shorter after fstat, and counts as a failure like an error does.
            ok = n > 0;
            if (ok) at += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

// Beside the target, then renamed over it; a failure leaves the old file and no part file.
bool writeFile(const char* path, const Bytes& bytes)
{
    if (!path || !*path) return false;
    // The part file sits in the target's directory, which keeps the rename within one file system.
    const std::string part = std::string(path) + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = kvsys::fileWrite(fd, bytes.data() + at, bytes.size() - at);
        ok = n > 0;
        if (ok) at += static_cast<size_t>(n);
    }
    // The call stands left of && so that it runs even after a failed write; the same holds for
    // close below, which must run to release the descriptor.
    ok = kvsys::fileSync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // Renaming comes last, once the bytes are synced and the descriptor closed without error, so
    // the target name never points at a half-written file.
    ok = ok && kvsys::fileRename(part.c_str(), path) == 0;
    if (!ok) ::unlink(part.c_str());
    return ok;
}

// Returns 1 or 0. The encoder's status is tested first, so a failed encoding never reaches the
// disk.
int32_t save(const char* path, Status s, const Bytes& file)
{
    if (s != Status::ok) {
        lastError = kBadPicture;
        return 0;
    }
    if (!writeFile(path, file)) {
        lastError = kWriteFailed;
        return 0;
    }
    lastError = kNoError;
    return 1;
}

void* load(const char* path)
{
    Bytes file, dib;
    int32_t error = 0;
    if (!readFile(path, &file, &error)) return fail(error);
    const Status s = decode(file.data(), file.size(), &dib);
    // Only an oversized picture keeps its own status; the other decoding failures become kBadFile.
    if (s != Status::ok) return fail(s == Status::tooLarge ? kTooLarge : kBadFile);
    return toBlock(dib);
}

Bgra colour(int32_t r, int32_t g, int32_t b)
{
    // The casts keep the low 8 bits, so 256 becomes 0 and -1 becomes 255. Bgra lists blue first,
    // hence the reversed order.
    return Bgra{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 255};
}

const uint8_t* bytesOf(const void* block) { return static_cast<const uint8_t*>(block); }

}  // namespace

// Returns the format number, or 0 on failure, in which case info is left untouched. info may be
// null when only the format is wanted.
int32_t IKFileType(const char* path, int32_t, FileInfo* info)
{
    Bytes file;
    int32_t error = 0;
    Probe p;
    if (!readFile(path, &file, &error)) return (lastError = error), 0;
    if (probe(file.data(), file.size(), &p) != Status::ok) return (lastError = kBadFile), 0;
    if (info) {
        std::memset(info, 0, sizeof *info);
        info->bitsPerPixel = p.bitsPerPixel;
        info->width = p.width, info->height = p.height;
        info->rowBytes = p.rowBytes, info->imageBytes = p.imageBytes;
    }
    lastError = kNoError;
    return static_cast<int32_t>(p.format);
}

// The unnamed parameters hold their places in the signature and have no effect.
void* IKFileLoad(const char* path, int32_t, int32_t, int32_t, int32_t, uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return load(path);
}

void* IKPngFileLoadEx(const char* path, int32_t, int32_t, uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return load(path);
}

int32_t IKJpegFileSave(const char* path, void* dib, int32_t, int32_t quality, int32_t, const char*, int32_t, uint8_t* a,
                       uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    Bytes file;
    // file is passed by reference, so save sees the encoded bytes whichever argument is evaluated
    // first. The other savers rely on this too.
    return save(path, encodeJpeg(bytesOf(dib), blockSize(dib), quality, &file), file);
}

int32_t IKBmpFileSave(const char* path, void* dib, int32_t, int32_t, uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    Bytes file;
    return save(path, encodeBmp(bytesOf(dib), blockSize(dib), &file), file);
}

int32_t IKPngFileSaveEx(const char* path, void* dib, int32_t, int32_t keyed, int32_t red, int32_t green, int32_t blue,
                        int32_t keepAlpha, uint8_t* a, int32_t, uint8_t* b, uint8_t* c, uint8_t* d)
{
    clear(a, b, c);
    clear(d, nullptr, nullptr);
    PngOptions o;
    // Only exactly 1 switches an option on; another nonzero value counts as off.
    o.keyed = keyed == 1;
    o.key = colour(red, green, blue);
    o.keepAlpha = keepAlpha == 1;
    Bytes file;
    return save(path, encodePng(bytesOf(dib), blockSize(dib), o, &file), file);
}

int32_t IKTiffFileSave(const char* path, void* dib, int32_t, int32_t, int32_t, const char*, int32_t, int32_t,
                       uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    Bytes file;
    return save(path, encodeTiff(bytesOf(dib), blockSize(dib), &file), file);
}

void* IKConvertColor(void* dib, int32_t bits, int32_t, int32_t, int32_t, int32_t, uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    // Reducing to 8 bits is the one conversion offered; other depths are refused before the
    // picture is read.
    if (bits != 8) return fail(kBadPicture);
    return toBlock(quantise8(bytesOf(dib), blockSize(dib)));
}

void* IKCanvas(void* dib, int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue, int32_t x, int32_t y,
               uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return toBlock(canvas(bytesOf(dib), blockSize(dib), width, height, colour(red, green, blue), x, y));
}

void* IKResizeEx(void* dib, int32_t width, int32_t height, int32_t, uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return toBlock(resize(bytesOf(dib), blockSize(dib), width, height));
}

// Neither input block is changed or freed: the result is a third block, and the caller still owns
// the first two.
void* IKLayerEx(void* canvasBlock, void* source, int32_t opacity, int32_t, int32_t, int32_t, int32_t, int32_t red,
                int32_t green, int32_t blue, int32_t x, int32_t y, int32_t, int32_t keyed, int32_t, uint8_t* a,
                uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return toBlock(layer(bytesOf(canvasBlock), blockSize(canvasBlock), bytesOf(source), blockSize(source), x, y,
                         opacity, keyed == 1, colour(red, green, blue)));
}

void* IKCutRectImage(void* dib, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return toBlock(cutRect(bytesOf(dib), blockSize(dib), x, y, width, height));
}

void* IKRotationEx(void* dib, int32_t hundredths, int32_t, int32_t, int32_t, uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return toBlock(rotate(bytesOf(dib), blockSize(dib), hundredths));
}

// Leaves the status as it was, so a block can be freed before the error is asked for.
void IKFreeMemory(void* block) { kvsys::globalFree(block); }

void* IKCreateImage(int32_t width, int32_t height, int32_t bits, int32_t red, int32_t green, int32_t blue, int32_t,
                    uint8_t* a, uint8_t* b, uint8_t* c)
{
    clear(a, b, c);
    return toBlock(createImage(width, height, bits, colour(red, green, blue)));
}

// Reading does not reset the status.
int32_t IKGetErrorStatus() { return lastError; }

// The caller supplies room for 16 pointers. The slot number is all that identifies a function, and
// the pointer type is lost in the cast, so slots must not be reordered and a caller must cast back
// to the exact signature.
void bindAll(void* e[16])
{
    e[0] = reinterpret_cast<void*>(&IKFileType);
    e[1] = reinterpret_cast<void*>(&IKFileLoad);
    e[2] = reinterpret_cast<void*>(&IKJpegFileSave);
    e[3] = reinterpret_cast<void*>(&IKBmpFileSave);
    e[4] = reinterpret_cast<void*>(&IKPngFileSaveEx);
    e[5] = reinterpret_cast<void*>(&IKPngFileLoadEx);
    e[6] = reinterpret_cast<void*>(&IKTiffFileSave);
    e[7] = reinterpret_cast<void*>(&IKConvertColor);
    e[8] = reinterpret_cast<void*>(&IKCanvas);
    e[9] = reinterpret_cast<void*>(&IKResizeEx);
    e[10] = reinterpret_cast<void*>(&IKLayerEx);
    e[11] = reinterpret_cast<void*>(&IKCutRectImage);
    e[12] = reinterpret_cast<void*>(&IKRotationEx);
    e[13] = reinterpret_cast<void*>(&IKFreeMemory);
    e[14] = reinterpret_cast<void*>(&IKCreateImage);
    e[15] = reinterpret_cast<void*>(&IKGetErrorStatus);
}

}  // namespace kvimage::ik
