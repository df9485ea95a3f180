// Fuzz entry point: stored part pictures of arbitrary words, as a drawing
// or a parts-database file brings them, read by abgimg (found under the
// list's kind or the plan's, or as an old picture record) and checked by the
// element readers, and an image's pixels unpacked and converted through the
// output subsystem's routines (bound by its start) as the list draws them. No
// view window exists here, so a picture that is refused ends in the failed
// offscreen open: nothing may end the process.
//
// Input: byte 0 bit 0 links the figure under the plan instead of the
// picture relation, bit 1 makes it a record without element code, bits 2-3
// choose the element code (110, 135, 48, other); byte 1 the buffer
// capacity in 64-word steps; the rest the figure's data words, 4 bytes each.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "output/start.h"
#include "parts/pictures.h"
#include "scratch_drawing.h"

namespace {

// Every pixel decoded lies within the picture, a colour within 24 bits.
void decode(const double* element, int32_t words)
{
    static const std::vector<int32_t> colours = [] {
        std::vector<int32_t> c(3 * 128);
        for (size_t i = 0; i < c.size(); ++i) c[i] = int32_t(i * 7 % 256);
        return c;
    }();
    kv::parts::ImagePixels image;
    if (kv::parts::decodeImage(element, words, colours.data(), 128, &image) != 0) {
        if (!image.pixels.empty()) std::abort();
        return;
    }
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) std::abort();
    for (const uint32_t p : image.pixels)
        if (p > 0xffffffu || (image.bits == 1 && p > 1)) std::abort();
}

bool setUp()
{
    fuzzsupport::quietDebugOutput();
    m_adinit();
    kv::output::start();
    return fuzzsupport::openScratchDrawing("kvfuzz-pictures-XXXXXX");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 200000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    azerr = 0;
    const uint8_t head = data[0];
    const int32_t capacity = 1 + 64 * int32_t(data[1]);
    const size_t count = std::min<size_t>((size - 2) / 4, 40000);
    std::vector<int32_t> words(count);
    if (count > 0) std::memcpy(words.data(), data + 2, count * 4);

    // The element checks on the words as they stand.
    std::vector<double> element((count + 1) / 2 + 1, 0.0);
    if (count > 0) std::memcpy(element.data(), words.data(), count * 4);
    kv::parts::ImageHeader header;
    kv::parts::readImageHeader(element.data(), int32_t(element.size()), &header);
    kv::parts::plainBitmapFits(element.data(), int32_t(element.size()));
    decode(element.data(), int32_t(element.size()));

    int32_t part = 0, figure = 0;
    if (m_a4cd(&part) != 0 || part == 0) return 0;
    const bool plain = (head & 2) != 0;
    if (m_a4cd(&figure) != 0 || figure == 0) {
        m_a4finf(part);
        return 0;
    }
    static const int32_t codes[4] = {110, 135, 48, 7};
    if (!plain) {
        m_a4pci1(figure, 1);
        m_a4pci2(figure, codes[(head >> 2) & 3]);
    }
    if (!words.empty()) m_a4pdn(figure, 1, int32_t(words.size()), words.data());
    m_a4l(part, (head & 1) != 0 ? 26 : 40, figure, 0);

    std::vector<double> buffer(static_cast<size_t>(capacity));
    int32_t found = 0, out = 0, length = 0;
    abgimg(part, -5, &found, &out, buffer.data(), capacity, &length);
    if (length > 0 && length <= capacity) {
        kv::parts::readImageHeader(buffer.data(), length, &header);
        kv::parts::plainBitmapFits(buffer.data(), length);
        decode(buffer.data(), length);
    }

    for (const int32_t r : {figure, part})
        if (m_a4vc(r) != 0) m_a4finf(r);
    m_a4aclr();
    return 0;
}
