// Fuzz entry point: a step's display journal as it comes back from the undo
// database, replayed on undo and then the other way over two headless view
// windows whose indexes hold three elements with records each (rebuilt for
// every input). The first byte chooses the first direction; the rest is
// int32 words in a buffer of exactly their size, so a read past a record is
// caught by the sanitizers. After each replay the replay flag, the
// no-journal switch and the preview flag must be as they were. A new
// drawing is open, as in the program: the groups a journal names are looked
// for in it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbkernel_support.h"
#include "graphics/render.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/dispjournal.h"
#include "view/dispundo.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "window/glservices.h"

namespace {

using namespace kvui;

LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) { return defWindowProc(h, m, w, l); }

bool window(int32_t n)
{
    Hwnd hwnd = createWindowEx(0, "UndoFuzz", "gl", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0, 0, nullptr);
    HDC dc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR want{};
    want.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    want.cColorBits = 32;
    want.cAlphaBits = 8;
    want.cDepthBits = 24;
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &want), &want)) return false;
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 200;
    desc.height = 100;
    desc.frame = desc.canvas = hwnd;
    desc.dc = dc;
    desc.context = wglCreateContext(dc);
    return desc.context != nullptr && awRegisterWin(n, &desc) == 0;
}

// The drawing's files, removed when the process ends.
std::string gStem;

bool openDrawing()
{
    gStem = fuzzsupport::scratchFolder("kvfuzz-undo-XXXXXX") + "/drawing";
    std::atexit([] {
        std::remove((gStem + ".mst").c_str());
        std::remove((gStem + ".wrk").c_str());
        std::remove(gStem.substr(0, gStem.size() - 8).c_str());
    });
    m_a2sdbver(1);
    int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
    if (m_aicopn0((gStem + ".mst").c_str(), "OI", "INTO", &master) != 0) return false;
    if (m_aicopn0((gStem + ".wrk").c_str(), "OI", "INTO", &work) != 0) return false;
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) return false;
    m_a2xvcb(id, &previous);
    return m_a4cwk(&first) == 0;
}

bool setup()
{
    headless::reset();
    m_adinit();
    fuzzsupport::quietDebugOutput();
    if (!openDrawing()) return false;
    ajwSetGlServices(nullptr);
    ajStartRenderer();
    WndClass c;
    c.className = "UndoFuzz";
    c.wndProc = plainProc;
    registerClass(c);
    if (!window(1) || !window(2)) return false;
    ViewServices s{};
    s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
    awSetViewServices(&s);
    return true;
}

int32_t bits(float f)
{
    int32_t i;
    std::memcpy(&i, &f, 4);
    return i;
}

// Elements 700-702 in both windows, records 801-803 each, one of them hidden.
void fixture()
{
    kvview::keySetResetAll();
    aoOwnSetsForAll(1);
    for (int32_t w = 1; w <= 2; ++w) {
        aoIdxInitPseudo(w);
        for (int32_t e = 0; e < 3; ++e) {
            const int32_t in[4] = {700 + e, 0, e == 2 ? 0x13 : 0x3, bits(0.65f)};
            KeySetNo set = 0;
            if (alect2(w, in, &set, 1) != 0) continue;
            std::vector<int32_t> r(11, 0);
            for (int32_t k = 0; k < 3; ++k) {
                r[0] = 801 + 10 * e + k;
                r[6] = bits(1.0f);
                r[7] = k == 1 ? 0x83 : 0x3;
                aoIdxPutOver(set, r.data(), 1);
            }
        }
    }
    aoOwnSetsForAll(0);
}

void replay(int32_t direction, std::vector<int32_t>& words)
{
    const int32_t quiet = aoGetNoJournal(), preview = PreviewFlag;
    aoundo(direction, words.data(), static_cast<int32_t>(words.size()));
    if (aoUndoReplaying() != 0 || aoGetNoJournal() != quiet || PreviewFlag != preview) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 1 || size > (1u << 16)) return 0;
    std::vector<int32_t> words((size - 1) / 4);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 4);
    fixture();
    const int32_t first = data[0] & 1;
    replay(first, words);
    // The journal the replay rewrote goes the other way.
    replay(1 - first, words);
    return 0;
}
