// Fuzz entry point: the recorded-view pictures of the view panel and the
// texture upload of an image record. The first byte chooses the reader: 0 a
// JPEG picture record handed to the conversion (which here gives the
// record's data back as the bitmap, so that damaged bitmaps reach the bitmap
// check too), 1 a bitmap checked directly, 2 an image record (code 110, a
// packed DIB in its words) uploaded as a texture, in a buffer of exactly the
// input's bytes (no GL context is current: the GL calls change nothing). A
// bitmap the check accepts has every row read, so that a check too lenient
// is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "kvui/gdi.h"
#include "output/api.h"
#include "view/background.h"
#include "view/services.h"
#include "view/viewpanel.h"

namespace {

// The record's data back as a bitmap element: the bitmap behind word 0.
int32_t giveDataBack(const double* record, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    int32_t size = 0;
    if (words < 2) return 1;
    std::memcpy(&size, record, 4);
    if (size < 0 || 12 + int64_t{size} > int64_t{words} * 8) return 1;
    const int64_t need = 1 + (int64_t{size} + 7) / 8;
    if (need > capacity) return 1;
    std::memcpy(out + 1, reinterpret_cast<const uint8_t*>(record) + 12, static_cast<size_t>(size));
    *outWords = static_cast<int32_t>(need);
    return 0;
}

bool setup()
{
    m_adinit();
    ViewServices s{};
    awSetViewServices(&s);
    OutputApi o = kv::output::api();
    o.biJpegToBmp2 = giveDataBack;
    kv::lateTable<OutputApi>().install(&o);
    return true;
}

// Reads every pixel byte of a bitmap the check accepted.
uint32_t touch(const std::vector<uint8_t>& dib)
{
    kvui::BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    const int64_t colours = h.biBitCount <= 8 ? int64_t{1} << h.biBitCount : 0;
    const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    const int64_t stride = (int64_t{h.biWidth} * h.biBitCount + 31) / 32 * 4;
    const uint8_t* p = dib.data() + h.biSize + 4 * colours;
    uint32_t sum = 0;
    for (int64_t k = 0; k < rows * stride; ++k) sum += p[k];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 1 || size > (1u << 20)) return 0;
    const uint8_t which = data[0];
    const std::vector<uint8_t> rest(data + 1, data + size);
    volatile uint32_t sink = 0;
    if (which % 3 == 0) {
        kv::view::RecordedView view;
        view.picture = rest;
        if (kv::view::convertPicture(view)) sink = touch(view.bitmap);
    } else if (which % 3 == 1) {
        if (kv::view::bitmapIsWhole(rest.data(), rest.size())) sink = touch(rest);
    } else {
        // A texture's image record as loaded, in a buffer of exactly its bytes.
        std::vector<double> record((rest.size() + 7) / 8);
        if (!record.empty()) std::memcpy(record.data(), rest.data(), rest.size());
        awUploadImageTexture(rest.empty() ? nullptr : record.data(), static_cast<int32_t>(rest.size()));
    }
    (void)sink;
    return 0;
}
