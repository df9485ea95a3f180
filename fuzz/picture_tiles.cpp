// Fuzz entry point: pictures placed as textured tiles. The first byte
// chooses: its low two bits 0 an image file (the rest of the bytes, under
// the extension bits 2-4 choose) placed by biImageToTexture and fitted into
// the current window by biPlaceImageFile; 1 a picture element (the rest as
// words, in an exact-size block) pasted into a window by biPlaceImage; 2
// the element kept with the bytes of an image file by biStoreTexturePicture
// (the second half of the bytes the file). Bits 5-7 choose the output room.
// The texture library and the drawing's internal files are doubles that
// check what they are handed; a stream written must lie inside its room.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch.h"
#include "materials/api.h"
#include "output/piccode.h"
#include "output/tiles.h"
#include "view/table.h"
#include "window/process_host.h"

namespace {

int32_t gTilesAsked = 0;

int32_t i32(const void* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int32_t createFile(const char*, int32_t, int32_t* number)
{
    *number = 1;
    return 0;
}
int32_t readFile(int32_t, int32_t*, int32_t, int32_t*) { return 2; }
int32_t writeFile(int32_t, const int32_t* data, int32_t size)
{
    volatile uint32_t sum = 0;
    for (int32_t i = 0; i < size; ++i) sum = sum + static_cast<uint32_t>(data[i]);
    return 0;
}
const kv::output::PictureFiles kFiles{createFile, readFile, writeFile};

MaterialsApi gMaterials{};

// The texture library's side: one id per tile of the picture it is handed.
int32_t tilesByRef(const double* element, const char*, int32_t, int32_t tw, int32_t th, int32_t* ids, int32_t capacity,
                   int32_t* count)
{
    *count = 0;
    const auto* dib = reinterpret_cast<const uint8_t*>(element + 1);
    const int64_t w = i32(dib + 4), h = std::abs(int64_t{i32(dib + 8)});
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) return 2;
    const int64_t n = (w + tw - 1) / tw * ((h + th - 1) / th);
    if (n > capacity) return 1;
    for (int64_t i = 0; i < n; ++i) ids[i] = int32_t(101 + i);
    *count = int32_t(n);
    ++gTilesAsked;
    return 0;
}

int32_t putImage(int32_t, const double* image, int32_t words)
{
    if (words < 1) std::abort();
    volatile double sum = 0;
    for (int32_t i = 0; i < words; ++i) sum = sum + image[i];
    return 0;
}

bool setup(std::string* folder)
{
    std::string name = kvfuzz::workPath("kv-picture-tiles-XXXXXX");
    if (!mkdtemp(name.data())) return false;
    *folder = name;
    kv::output::setPictureFiles(&kFiles);
    biSetTextureLimit(512);
    gMaterials = kv::materials::api();
    gMaterials.bcSelectTexDb = [] { return int32_t{0}; };
    gMaterials.bcTexTilesByRef = tilesByRef;
    gMaterials.bctdel = [](const char*, int32_t, int32_t) { return int32_t{0}; };
    gMaterials.bcTexRecordByName = [](const char*, int32_t, int32_t, int32_t* record) {
        *record = 7;
        return int32_t{0};
    };
    gMaterials.bcPutTexImage = putImage;
    kv::lateTable<MaterialsApi>().install(&gMaterials);
    ViewWinDesc desc;
    desc.kind = 2;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1001});
    if (awRegisterWin(1, &desc) != 0) return false;
    kv::view::table().clientRect[0] = {0, 0, 400, 300};
    kv::view::table().viewScale[0] = 0.5;
    awCurWin = 1;
    return true;
}

void writeFileBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void checkStream(int32_t st, int32_t length, int32_t capacity)
{
    if (st == 0 && (length < 1 || length > capacity)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string folder;
    static const bool ready = setup(&folder);
    if (!ready || size < 1 || size > (1u << 20)) return 0;
    static const char* const kExtensions[] = {"bmp", "jpg", "png", "tif", "dat", "bmp", "jpg", "png"};
    const int32_t mode = data[0] & 3;
    const int32_t capacity = 16 << (data[0] >> 5);
    std::vector<double> out(static_cast<size_t>(capacity));
    int32_t length = 0;
    const std::string path = folder + "/picture." + kExtensions[(data[0] >> 2) & 7];
    if (mode == 0) {
        writeFileBytes(path, data + 1, size - 1);
        const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        int32_t ids[64] = {}, count = 0;
        int32_t st =
            biImageToTexture(3, path.c_str(), "tex1", frame, 100, 60, out.data(), capacity, &length, ids, 64, &count);
        checkStream(st, length, capacity);
        if (count < 0 || count > 64) std::abort();
        length = 0;
        st = biPlaceImageFile(path.c_str(), "tex2", out.data(), capacity, &length);
        checkStream(st, length, capacity);
    } else if (mode == 1) {
        std::vector<double> image((size - 1) / 8);
        if (!image.empty()) std::memcpy(image.data(), data + 1, image.size() * 8);
        const int32_t st = biPlaceImage("tex1", image.empty() ? nullptr : image.data(), int32_t(image.size()), 1,
                                        out.data(), capacity, &length);
        checkStream(st, length, capacity);
    } else {
        const size_t half = (size - 1) / 2;
        std::vector<double> image(half / 8);
        if (!image.empty()) std::memcpy(image.data(), data + 1, image.size() * 8);
        writeFileBytes(path, data + 1 + half, size - 1 - half);
        biStoreTexturePicture(image.empty() ? nullptr : image.data(), int32_t(image.size()), path.c_str(), "tex1");
    }
    unlink(path.c_str());
    return 0;
}
