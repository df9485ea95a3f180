// Picture elements written as image files through the image library's save entries.
#include "forms/imagewrite.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/images.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "kvsys/memory.h"
#include "window/process_host.h"

namespace {

// Owns memory from kvsys::globalAlloc, so bifsav can return at any point without freeing by hand.
struct Block {
    void* p = nullptr;
    ~Block() { kvsys::globalFree(p); }
};
// Owns a picture made by the image library. The free entry is fetched on destruction, so the
// library must still be loaded then.
struct LibraryBlock {
    void* p = nullptr;
    ~LibraryBlock() {
        if (p && bxIkLibrary().freeMemory()) bxIkLibrary().freeMemory()(p);
    }
};

// Looks at the last four characters only, in either case, so a name ending in .jpeg gives -1, as
// do null and names shorter than four characters.
int32_t typeOfName(const char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    if (n < 4) return -1;
    std::string ext(name + n - 4);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".bmp") return kImageBmp;
    if (ext == ".jpg") return kImageJpeg;
    if (ext == ".tif") return kImageTiff;
    if (ext == ".png") return kImagePng;
    return -1;
}

// The element's DIB when it holds together within words: a plain picture.
bool dibOf(const double* element, int32_t words, kvimage::Bytes* dib) {
    if (!element || words < 6) return false;
    int32_t head[2];
    std::memcpy(head, element, sizeof head);
    // The first word holds the code and the count of words that follow. At least five are needed
    // for a 40-byte DIB header, and the count may not reach past words.
    if (head[0] != 110 || head[1] < 5 || head[1] > words - 1) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(element + 1);
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(bytes, static_cast<size_t>(head[1]) * 8, &l)) return false;
    // Copies l.total bytes only, which drops any padding at the end of the last word.
    dib->assign(bytes, bytes + l.total);
    return true;
}

}  // namespace

extern "C" {

// Checks the element, flattens alpha where needed and calls the save entry for the type. Status 2
// is an unknown type, 1 a bad element or no memory, 5 an absent library entry, 6 a failed save.
// keyIndices, when given, needs room for 256 entries.
KV_EXPORT int32_t bifsav(int32_t type, const char* name, const double* element, int32_t words,
                         const int32_t* parameters, int32_t paletteMode, int32_t* keyIndices, int32_t* keyCount) {
    if (keyCount) *keyCount = 0;
    if (type < kImageBmp || type > kImagePng) return kv::fail(2);
    kvimage::Bytes dib;
    if (!name || !dibOf(element, words, &dib)) return kv::fail(1);
    kvimage::DibLayout l;
    kvimage::dibLayout(dib.data(), dib.size(), &l);
    // Alpha survives only in a PNG without palette mode. A 32-bit picture for JPEG or palette PNG
    // is flattened below; BMP and TIFF get it unchanged.
    const bool keepAlpha = type == kImagePng && l.bits == 32 && paletteMode == 0;
    kvimage::Bgra key;
    bool keyed = false;
    if (l.bits == 32 && (type == kImageJpeg || (type == kImagePng && !keepAlpha))) {
        // Must run before to24, which discards the alpha that marks a pixel as clear. The colour
        // found becomes the PNG's transparent colour.
        keyed = kvimage::firstClearPixel(dib.data(), dib.size(), &key);
        dib = kvimage::to24(dib.data(), dib.size());
        if (dib.empty()) return kv::fail(1);
    }
    IkLibrary& ik = bxIkLibrary();
    biLoadIKLib();
    Block block{kvsys::globalAlloc(dib.size())};
    if (!block.p) return kv::fail(1);
    std::memcpy(block.p, dib.data(), dib.size());
    LibraryBlock reduced;
    void* picture = block.p;
    if (keyed && paletteMode != 0) {
        if (!ik.convertColor()) return kv::fail(5);
        uint8_t a = 0, b = 0, c = 0;
        reduced.p = ik.convertColor()(block.p, 8, 0, 0, 0, 0, &a, &b, &c);
        // If the reduction gives nothing, the 24-bit picture is saved instead; the depth test
        // below then skips the palette search and keyCount stays 0.
        if (reduced.p) picture = reduced.p;
        const auto* d = static_cast<const uint8_t*>(picture);
        uint16_t bits = 0;
        std::memcpy(&bits, d + 14, 2);
        if (bits == 8) {
            int32_t count = 0;
            // Reduction can shift colours a little, so a palette entry matches within 5 per
            // channel: a key blue of 100 accepts 95 to 105. Several entries may match, and each
            // index is reported.
            auto near = [](uint8_t x, uint8_t y) { return std::abs(int{x} - int{y}) <= 5; };
            for (int32_t i = 0; i < 256; ++i) {
                const uint8_t* q = d + 40 + 4 * i;
                if (near(q[0], key.b) && near(q[1], key.g) && near(q[2], key.r) && keyIndices) keyIndices[count++] = i;
            }
            if (keyCount) *keyCount = count;
        }
    }
    // parameters, when given, must hold two values; the second is used as JPEG quality only.
    // Without them the stored quality setting applies.
    const int32_t parameter = parameters ? parameters[0] : 0;
    const int32_t quality = parameters ? parameters[1] : biGetJpegQuality();
    uint8_t a = 0, b = 0, c = 0, d = 0;
    int32_t written = 0;
    switch (type) {
    case kImageBmp:
        if (!ik.bmpFileSave()) return kv::fail(5);
        written = ik.bmpFileSave()(name, picture, parameter, 0, &a, &b, &c);
        break;
    case kImageJpeg:
        if (!ik.jpegFileSave()) return kv::fail(5);
        written = ik.jpegFileSave()(name, picture, parameter, quality, 1, "com", 0, &a, &b, &c);
        break;
    case kImageTiff:
        if (!ik.tiffFileSave()) return kv::fail(5);
        written = ik.tiffFileSave()(name, picture, parameter, 0, 0, "com", 0, 0, &a, &b, &c);
        break;
    default:
        if (!ik.pngFileSave()) return kv::fail(5);
        written = ik.pngFileSave()(name, picture, 0, keyed ? 1 : 0, key.r, key.g, key.b, keepAlpha ? 1 : 0, &d, 0, &a,
                                   &b, &c);
        break;
    }
    // The save entries report failure by returning 0.
    if (written == 0) {
        if (ik.errorStatus()) ik.errorStatus()();
        return kv::fail(6);
    }
    return 0;
}

KV_EXPORT int32_t bifsavByName(const char* name, const double* element, int32_t words, const int32_t* parameters,
                               int32_t paletteMode, int32_t* keyIndices, int32_t* keyCount) {
    const int32_t type = typeOfName(name);
    if (type < 0) {
        // Cleared here as well because bifsav, which normally does it, isn't reached for an
        // unknown extension.
        if (keyCount) *keyCount = 0;
        return kv::fail(5);
    }
    return bifsav(type, name, element, words, parameters, paletteMode, keyIndices, keyCount);
}

// Saves with palette mode 0, so a 32-bit PNG keeps its alpha and no key indices arise; the count
// is only a placeholder for the call.
KV_EXPORT int32_t biSaveImageByExt(const char* name, const double* element, int32_t words, const void*) {
    const int32_t parameters[2] = {0, biGetJpegQuality()};
    int32_t count = 0;
    return bifsavByName(name, element, words, parameters, 0, nullptr, &count);
}

}  // extern "C"
