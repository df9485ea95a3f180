// Fuzz entry point: the texture library's outside input. Byte 0 chooses
// the reader, byte 1 a buffer capacity in 64-word steps; the rest is
//   0: a material file read by bcmget (its texture part into the library);
//   1: the element stream of a texture's image figure, decoded by
//      bcGetTexImage directly and as the source of a tile, with the sizes,
//      the alpha flag and a redraw of what came back;
//   2: an image file registered by BCZAPTTwin (its header and size checks);
//   3: a file name of the registration folder (any bytes): the texture name
//      it gives, which a texture then takes as its new name;
//   4: a picture of the picker's folder (any bytes, named by byte 1's kind):
//      counted, listed, its cell name, and its bytes as a bitmap element
//      resampled.
// Textures the input registers are deleted again, so every run starts from
// the same library.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/figurewrite.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "materials/teximage.h"
#include "materials/pickers.h"
#include "materials/texlib.h"
#include "parts/start.h"
#include "scratch_drawing.h"
#include "shell/slots.h"

namespace {

struct Library {
    bool ready = false;
    std::string folder;
};

Library& setUp()
{
    static Library lib = [] {
        Library l;
        fuzzsupport::quietDebugOutput();
        m_adinit();
        if (!fuzzsupport::openScratchDrawing("kvfuzz-textures-XXXXXX")) return l;
        int32_t db = 0;
        m_a2qvcb(&db);
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db);
        b1SlotTable().currentSlot = 1;
        kv::parts::start();
        kv::materials::setTexMessageSink([](const char*, int32_t, int32_t) {});
        bcSelectTexDb();  // the file readers are fuzzed even when the class cannot be made
        l.folder = fuzzsupport::drawingFolder();
        l.ready = true;
        return l;
    }();
    return lib;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void emptyLibrary()
{
    int32_t count = 0;
    bcTexCount(1, &count);
    for (int32_t guard = 0; count > 0 && guard < 100; ++guard) {
        char name[kTexNameBytes + 1] = {};
        const int32_t n = bcTexNameAt(0, name, kTexNameBytes);
        if (n <= 0 || bctdel(name, n, 1) != 0) break;
        bcTexCount(1, &count);
    }
}

void decodeAll(int32_t texture, int32_t capacity)
{
    int32_t words = 0, w = 0, h = 0, alpha = 0;
    bcTexImageSize(1, texture, &words);
    bcTexImageSizeTurned(1, texture, &words);
    bcTexImagePixelSize(texture, &w, &h);
    bcTexHasAlpha(1, texture, &alpha);
    std::vector<double> out(static_cast<size_t>(capacity));
    int32_t got = 0;
    if (bcGetTexImage(1, texture, out.data(), capacity, &got) == 0 && got > 0 && got <= capacity) {
        int32_t redrawn = 0;
        bcRedrawImage24(out.data(), capacity, &redrawn, 0, 0, 8, 8, 4, 4);
    }
}

void images(const uint8_t* data, size_t size, int32_t capacity)
{
    const size_t count = std::min<size_t>(size / 8, 40000);
    if (count == 0) return;
    std::vector<double> stream(count);
    std::memcpy(stream.data(), data, count * 8);
    int32_t source = 0, tile = 0, figure = 0, position = 0;
    if (m_a4cd(&source) != 0 || m_a4cd(&tile) != 0) return;
    if (a7WriteFigure(&figure, stream.data(), static_cast<int32_t>(count), &position) == 0 && figure > 0) {
        m_a4l(source, 5, figure, 0);
        // A tile of it, its rectangle from the input's first words.
        int32_t t[10] = {189, 4, source, 0, 64, 64, 0, 0, 64, 64};
        if (size >= 24) std::memcpy(t + 4, data + size - 24, 24);
        double words[5];
        std::memcpy(words, t, sizeof words);
        int32_t tileFigure = 0;
        position = 0;
        if (a7WriteFigure(&tileFigure, words, 5, &position) == 0 && tileFigure > 0) m_a4l(tile, 5, tileFigure, 0);
        decodeAll(source, capacity);
        bcTexImageChanged(source);
        decodeAll(tile, capacity);
        bcTexImageChanged(source);
    }
    const int32_t doomed[2] = {source, tile};
    b4DeleteTree(doomed, 2);
}

void picker(const Library& lib, const uint8_t* data, size_t size, uint8_t kind)
{
    static const char* const kNames[5] = {"p.bmp", "p.JPG", "p.tif", "p.png", "p.txt"};
    const std::string dir = lib.folder + "/pick/";
    mkdir(dir.c_str(), 0700);
    const std::string path = dir + kNames[kind % 5];
    writeFile(path, data, size);
    int32_t count = 0;
    bcCountImages(dir.c_str(), -1, &count);
    std::vector<char> names(static_cast<size_t>(2 * kImageNameBytes));
    bcListImages(dir.c_str(), -1, names.data(), 2, &count);
    kv::materials::pickerCellName(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40)));
    std::remove(path.c_str());
    // The same bytes as a bitmap element, stretched to a quarter.
    const size_t words = std::min<size_t>(size / 8, 40000);
    if (words < 2) return;
    std::vector<double> element(words + 64);
    std::memcpy(element.data(), data, words * 8);
    int32_t out = 0;
    bcResampleBitmap(24, element.data(), static_cast<int32_t>(element.size()), &out, 0, 0, 16, 16, 4, 4, 0, 0, 4, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 400000) return 0;
    Library& lib = setUp();
    if (!lib.ready) return 0;
    azerr = 0;
    const int32_t capacity = 1 + 64 * int32_t(data[1]);
    switch (data[0] % 5) {
    case 0: {
        const std::string path = lib.folder + "/m.zai";
        writeFile(path, data + 2, size - 2);
        std::vector<int32_t> record(static_cast<size_t>(capacity) * 2);
        int32_t length = 0;
        bcmget(path.c_str(), record.data(), capacity, &length);
        std::remove(path.c_str());
        break;
    }
    case 1: images(data + 2, size - 2, capacity); break;
    case 2: {
        const std::string path = lib.folder + "/picture.bmp";
        writeFile(path, data + 2, size - 2);
        int32_t id = 0;
        BCZAPTTwin(path.c_str(), &id);
        std::remove(path.c_str());
        break;
    }
    case 4: picker(lib, data + 2, size - 2, data[1]); break;
    default: {
        std::string name(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, 300));
        name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
        char texture[24] = {};
        const int32_t length = bcTexNameFromPath((lib.folder + "/" + name).c_str(), texture);
        int32_t id = 0;
        if (length > 0 && bcAddTexName(1, "fuzz", 4, &id) == 0) bcRenameTex(1, id, texture, length);
        break;
    }
    }
    emptyLibrary();
    return 0;
}
