// Fuzz entry point: the image section of a JWW file through the picture
// table's reader, and text contents through the control-sequence strip and
// the picture-reference reader, the texture routines replaced by doubles
// that only check what they are given. Damage must come back as a status;
// nothing may be read or written out of bounds.
//
// Input: a mode byte. Even: the picture count (4 bytes, little-endian), then
// the section's bytes. Odd: a text content, read as a reference to a stored
// picture ("^@BM%temp%" put before it unless it begins so: no file on the
// machine is opened).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "jww/convert.h"
#include "jww/frame.h"
#include "jww/pictures.h"
#include "jww/texts.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"
#include "tempfile.h"

namespace {

void trapUnless(bool ok)
{
    if (!ok) __builtin_trap();
}

int32_t picture(double* out, int32_t* length, int32_t* ids, int32_t idCapacity, int32_t* idCount)
{
    out[0] = 0;
    *length = 1;
    if (*idCount == 0 && idCapacity >= 1) {
        ids[0] = 101;
        *idCount = 1;
    }
    return 0;
}

void install()
{
    static OutputApi out = kv::output::api();
    out.biImageToTexture = [](int32_t, const char* path, const char* texture, const double*, double, double, double* o,
                              int32_t, int32_t* length, int32_t* ids, int32_t idCapacity, int32_t* idCount) {
        trapUnless(std::strlen(path) <= 254 && std::strlen(texture) < 32);
        return picture(o, length, ids, idCapacity, idCount);
    };
    out.biTextureTiles = [](int32_t, const double* image, int32_t words, int32_t, int32_t, const char*, const double*,
                            double, double, double* o, int32_t, int32_t* length, int32_t* ids, int32_t idCapacity,
                            int32_t* idCount) {
        volatile double last = image[words - 1];
        (void)last;
        return picture(o, length, ids, idCapacity, idCount);
    };
    out.biStoreTexturePicture = [](const double* image, int32_t words, const char*, const char*) {
        volatile double last = image[words - 1];
        (void)last;
        return int32_t{0};
    };
    out.biCutDib = [](const uint8_t* dib, int32_t bytes, int32_t, int32_t, int32_t w, int32_t h, uint8_t* o,
                      int32_t capacity, int32_t* outBytes) {
        volatile uint8_t last = dib[bytes - 1];
        (void)last;
        // The cut as a 24-bit header of its sides when it fits.
        const int64_t need = 40 + int64_t{(w * 3 + 3) / 4 * 4} * h;
        if (w < 1 || h < 1 || need > capacity) return int32_t{2};
        std::memset(o, 0, static_cast<size_t>(need));
        const int32_t header[4] = {40, w, h, 0x180001};
        std::memcpy(o, header, sizeof header);
        *outBytes = static_cast<int32_t>(need);
        return int32_t{0};
    };
    kv::lateTable<OutputApi>().install(&out);
    static MaterialsApi m = kv::materials::api();
    m.bcSelectTexDb = [] { return int32_t{0}; };
    kv::lateTable<MaterialsApi>().install(&m);
    static PartsApi p = kv::parts::api();
    p.abFindKeyPrefix = [](const char*, int32_t, int32_t* id) {
        *id = 0;
        return int32_t{0};
    };
    kv::lateTable<PartsApi>().install(&p);
}

// A stored 8 x 4 24-bit picture named "pic.bmp".
void storePicture()
{
    std::vector<uint8_t> b = {1, 7, 'p', 'i', 'c', '.', 'b', 'm', 'p', 150, 0, 0, 0, 'B', 'M'};
    b.resize(b.size() + 12, 0);
    const int32_t dib[10] = {40, 8, 4, 0x180001, 0, 96, 0, 0, 0, 0};
    const auto* d = reinterpret_cast<const uint8_t*>(dib);
    b.insert(b.end(), d, d + 40);
    b.resize(b.size() + 96, 0x55);
    const std::string name = kvfuzz::writeTemp("kvfuzz-jwwpic", b.data(), b.size());
    int32_t file = 0;
    if (!name.empty() && m_aicopn0(name.c_str(), "I", "TO", &file) == 0) {
        bjwrimg(file, 1);
        m_aiccls0(file);
    }
    if (!name.empty()) unlink(name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 200000) return 0;
    static const bool ready = [] {
        m_aiinit();
        m_adinit();
        kv::jww::setMessageSink([](const char*) {});
        install();
        return true;
    }();
    (void)ready;
    if (data[0] % 2 == 0) {
        uint32_t count = 0;
        const size_t head = size < 5 ? size : 5;
        std::memcpy(&count, data + 1, head - 1);
        const std::string name = kvfuzz::writeTemp("kvfuzz-jwwsec", data + head, size - head);
        if (name.empty()) return 0;
        int32_t file = 0;
        if (m_aicopn0(name.c_str(), "I", "TO", &file) == 0) {
            const int32_t rc = bjwrimg(file, count);
            trapUnless(rc >= 0 && rc <= 2);
            const JwwPictureTable* t = bjwPictureTable();
            for (int32_t i = 0; i < t->count; ++i)
                if (t->rows[i].image) trapUnless(t->rows[i].imageWords >= 1 && std::strlen(t->rows[i].name) < 256);
            m_aiccls0(file);
        }
        unlink(name.c_str());
        bjwFreeImages();
        return 0;
    }
    std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    if (content.compare(0, 10, "^@BM%temp%") != 0) content = "^@BM%temp%" + content;
    int32_t n = 0;
    bjwStripControls(content.data(), static_cast<int32_t>(content.size()), &n);
    trapUnless(n >= 0 && n <= static_cast<int32_t>(content.size()));
    storePicture();
    bjSetImportTarget(kBjJww, (size & 1) ? 1 : 3);
    std::vector<double> out(kJwwFigureWords);
    int32_t length = 0, ids[500], idCount = 0;
    // Twice: the second placement of an uncropped stored picture takes the cache.
    for (int32_t pass = 0; pass < 2; ++pass) {
        const int32_t rc = kv::jww::placePicture(content.data(), n, 1000, 2000, 0, 100, out.data(), kJwwFigureWords,
                                                 &length, ids, 500, &idCount);
        trapUnless(rc >= 0 && rc <= 3);
        trapUnless(idCount >= 0 && idCount <= 500);
    }
    bjwFreeImages();
    bjSetImportTarget(kBjJww, 3);
    return 0;
}
