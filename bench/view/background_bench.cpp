// A window background built from a 1920 x 1080 picture: awSetBackground (the
// picture converted to RGBA and uploaded as the texture of its list, the
// rectangle placed, expanded and compiled into the background list) beside
// the bare upload of the same pixels (glTexImage2D, RGBA), on a headless GL
// window with the program's engine and renderer bound. The image entries are
// fakes that hand the picture over.
#include <benchmark/benchmark.h>

// Has to precede gl.h: the header reads it to decide whether the extension entry points get
// prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "services.h"
#include "graphics/annotation.h"
#include "shell/start.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "view/background.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/sessionrec.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/tables.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
kvui::Hwnd gMain = nullptr;
std::vector<double> gPicture;

// Builds the picture as one element in a run of doubles: a header word holding 110 and the payload
// length, then a 40-byte bitmap header and the 32-bit pixels. 1920 x 1080 x 4 + 40 = 8,294,440
// bytes, exactly 1,036,805 doubles, so the element is 1,036,806 words long.
std::vector<double> picture()
{
    std::vector<uint8_t> dib(40 + static_cast<size_t>(kWidth) * kHeight * 4, 0);
    const int32_t header[3] = {40, kWidth, kHeight};
    // Size, width and height fill bytes 0 to 11, planes and bit depth follow at 12 and 14, as a
    // BITMAPINFOHEADER lays them out. The remaining header bytes stay zero, which also means
    // uncompressed rows.
    std::memcpy(dib.data(), header, 12);
    const int16_t planes = 1, bits = 32;
    std::memcpy(dib.data() + 12, &planes, 2);
    std::memcpy(dib.data() + 14, &bits, 2);
    // The product is cut to a byte, so the first pixel byte is 40 * 7 = 280, stored as 24. The
    // pattern repeats every 256 bytes.
    for (size_t k = 40; k < dib.size(); ++k) dib[k] = static_cast<uint8_t>(k * 7);
    std::vector<double> element(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, 8);
    std::memcpy(element.data() + 1, dib.data(), dib.size());
    return element;
}

// Both benchmarks call this first, so neither inherits windows or GL state from the other. It
// returns false when the type tables can't be read, window 1 can't be created or the picture isn't
// accepted as its background image.
bool start()
{
    kvui::headless::reset();
    kvui::gl::testing::reset();
    myResetTables();
    myResetEventState();
    myResetMainRefs();
    m_adinit();
    ajwResetPixelFormats();
    ajwResetGlState();
    kv::view::resetAll();
    if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
    agResetEngine();
    ajStartRenderer();
    agStartSolidGenerators();
    agStartPathSweepGenerators();
    agStartBandGenerators();
    klvstart::start();
    gMain = nullptr;
    if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) == 1)
        myCreateFrame(&gMain, 0, 0, 1000, 700, -1, 1, 1, 1, 1, 0, 0);
    // Filled before the hooks are installed, because both image lambdas capture nothing and read
    // this global instead.
    gPicture = picture();
    ViewServices s{};
    kv::view::ImageHooks images{};
    s.slotRootWindow = [](int32_t which) { return which == 0 ? 99 : 100; };
    images.biImageInfo = [](const char*, int32_t* w, int32_t* h, int32_t* bits, int32_t* row,
                            int32_t* bytes) -> int32_t {
        *w = kWidth, *h = kHeight, *bits = 32, *row = 4 * kWidth;
        *bytes = static_cast<int32_t>(gPicture.size() * 8);
        return 0;
    };
    images.biReadImage = [](const char*, double* out, int32_t capacity, int32_t* words) -> int32_t {
        *words = static_cast<int32_t>(gPicture.size());
        if (capacity < *words) return 1;
        std::memcpy(out, gPicture.data(), gPicture.size() * 8);
        return 0;
    };
    awSetViewServices(&s);
    kv::view::setImageHooks(&images);
    // The window layer's own frames: the shell's screen toolkit, which the
    // program's frames go through, is not set up here.
    kv::view::setFrameHooks(&kv::view::windowLayerFrames());
    // The rectangle is 960 across, half the picture's width, and 568 high: half the picture's
    // height plus 18.
    const int32_t rect[4] = {10, 10 + 540 + 18, 10 + 960, 10};
    if (awCreateWinDefault(1, 1, rect, 100) != 0) return false;
    return awSetBackImage(1, 1, "big.bmp", 7) == 0;
}

void BM_awSetBackground(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        // A failure leaves the loop but not the function, so the window is still deleted and the
        // view state reset below.
        if (awSetBackground(1) != 0) {
            state.SkipWithError(("no background, azerr " + std::to_string(azerr) + " list " +
                                 std::to_string(kv::view::table().backTex[0]))
                                    .c_str());
            break;
        }
        // GL may queue work, so the wait stays inside the timed loop; without it the upload could
        // be charged to a later iteration.
        glFinish();
    }
    awDeleteWin(1);
    kv::view::resetAll();
}
BENCHMARK(BM_awSetBackground)->Unit(benchmark::kMillisecond);

void BM_BareUpload(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    // The GL calls below need a current context, so window 1's is selected first.
    awSelectGL(1, 0);
    const auto* dib = reinterpret_cast<const uint8_t*>(gPicture.data() + 1);
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    // Skips the element's header word (the + 1 above) and the 40 header bytes. The bytes are
    // copied in their stored order and outside the timed loop, so the loop holds the upload alone.
    std::memcpy(rgba.data(), dib + 40, rgba.size());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (auto _ : state) {
        // Specifies the whole image anew each time, on a texture created and bound once before the
        // loop.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glFinish();
    }
    glDeleteTextures(1, &texture);
    awDeleteWin(1);
    kv::view::resetAll();
}
BENCHMARK(BM_BareUpload)->Unit(benchmark::kMillisecond);

}  // namespace
