// Fuzz entry point: arbitrary walk-through frame words applied to a view
// window (cameras and lights of any doubles, records of any count), and
// arbitrary packed DIBs loaded into the video writer's frame. The first
// byte chooses: even the frame words, odd the DIB. For the words, bytes 1-4
// give the first word (modulo the words given + 2: before their start or
// past their end) and the end word (never past them), the rest are the
// words, copied into an exact-size block so a read past them is caught. As
// the callers' words (read by awmvReadWalk) hold every record whose header
// lies in the range whole, the range ends before a record that runs past
// the block.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch.h"
#include "hlwad/stacks.h"
#include "materials/api.h"
#include "output/avi.h"
#include "output/walkframe.h"
#include "schedule/api.h"
#include "view/table.h"

namespace {

MaterialsApi gMaterials{};
ScheduleApi gSchedule{};
kv::output::AwAviWriter gWriter;

bool setup()
{
    m_adinit();
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 64;
    desc.height = 64;
    desc.drawingSlot = 1;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1001});
    if (awRegisterWin(1, &desc) != 0) return false;
    gMaterials = kv::materials::api();
    gMaterials.cjRegisterLight = [](int32_t, const double* record, int32_t words) {
        // Every word of the copy is read, as the lights will.
        volatile double sum = 0;
        for (int32_t i = 0; i < words; ++i) sum = sum + record[i];
    };
    kv::lateTable<MaterialsApi>().install(&gMaterials);
    gSchedule = kv::schedule::api();
    gSchedule.ckwdsp = [](const int32_t* times, int32_t n) {
        if (n < 1 || n > 2) std::abort();
        volatile int32_t t = times[n - 1];
        (void)t;
    };
    kv::lateTable<ScheduleApi>().install(&gSchedule);
    std::string name = kvfuzz::workPath("kv-walk-frames-XXXXXX");
    if (!mkdtemp(name.data())) return false;
    const std::string file = name + "/f.avi";
    return gWriter.openAviWith(kv::output::AviCodec::uncompressed, nullptr, 8, 8, file.c_str(), 1, 24, true) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 1 || size > (1u << 16)) return 0;
    if (data[0] & 1) {
        std::vector<uint8_t> dib(data + 1, data + size);
        if (gWriter.loadPackedDib(dib.empty() ? nullptr : dib.data(), dib.size()) && gWriter.frameBits() == nullptr)
            std::abort();
        return 0;
    }
    if (size < 5) return 0;
    const size_t words = (size - 5) / 8;
    std::vector<double> w(words);
    if (words > 0) std::memcpy(w.data(), data + 5, words * 8);
    int16_t a = 0, b = 0;
    std::memcpy(&a, data + 1, 2);
    std::memcpy(&b, data + 3, 2);
    // The caller's words hold at least `end` of them; first is free.
    const int32_t span = static_cast<int32_t>(words) + 2;
    const int32_t first = a % span;
    int32_t end = b % (static_cast<int32_t>(words) + 1);
    for (int64_t at = std::max(first, 0); at < end;) {
        int32_t count = 0;
        std::memcpy(&count, reinterpret_cast<const char*>(&w[static_cast<size_t>(at)]) + 4, 4);
        if (count < 0) break;
        if (at + int64_t{count} + 1 > static_cast<int64_t>(words)) {
            end = static_cast<int32_t>(at);
            break;
        }
        at += int64_t{count} + 1;
    }
    awShowWalkFrame(-1, first, end, w.empty() ? nullptr : w.data());
    return 0;
}
