// Choosing and setting the pixel format of a view window, and its
// rendering context.
//
// Invariants
//  - A remembered format is only ever one that SetPixelFormat accepted; one
//    that fails later is passed over and, on failure of the whole call,
//    forgotten.
//  - The second chooser's remembered format belongs to the flags it was
//    chosen under; a change of flags forgets it before it is tried.
//  - The rejection list lives in the work buffer under "ajwsin" and goes
//    with the level on every path out.
#include <cstring>

#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "output/api.h"
#include "window/glformat.h"
#include "window/gllight.h"
#include "window/glservices.h"
#include "window/glstate.h"

using kvui::HDC;
using kvui::PIXELFORMATDESCRIPTOR;

namespace {

constexpr int32_t kFailed = 9999;
// Each kind of output has its own slot in the first chooser's memory, so a format found for one is
// not tried on another. kGroups is the slot count and must stay last.
enum Group { kOrdinary, kViewCopy, kPrintCopy, kPrintOther, kGroups };

// Pixel format numbers start at 1, so 0 stands for nothing remembered. The first chooser keeps
// numbers only, while the second keeps its number together with the descriptor it was set with.
// chosenUnder records the flags behind that pair.
struct ChooserState {
    int32_t flags = 1;
    int32_t remembered[kGroups] = {};
    // second chooser
    int32_t format = 0;
    PIXELFORMATDESCRIPTOR descriptor{};
    int32_t chosenUnder = 1;
};
ChooserState& cs() {
    static ChooserState s;
    return s;
}

PIXELFORMATDESCRIPTOR fixedDescriptor(uint32_t flags, int colour) {
    PIXELFORMATDESCRIPTOR p{};
    p.dwFlags = flags;
    p.iPixelType = kvui::PFD_TYPE_RGBA;
    p.cColorBits = static_cast<uint8_t>(colour);
    p.cDepthBits = 32;
    return p;
}
constexpr uint32_t kFallbackFirst = 0x465, kFallbackSecond = 0x425, kPrint = 0x28;

int32_t hook(int32_t (*f)(void)) { return f ? f() : 0; }

// ChoosePixelFormat returns 0 on failure, and the test on format lets callers pass its result
// straight in.
bool setFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
    return format > 0 && kvui::SetPixelFormat(dc, format, pfd);
}
// Only a number was remembered, so the descriptor is read anew from this device context before the
// format is set.
bool setDescribed(HDC dc, int format) {
    PIXELFORMATDESCRIPTOR p{};
    if (format <= 0 || !kvui::DescribePixelFormat(dc, format, sizeof p, &p)) return false;
    return kvui::SetPixelFormat(dc, format, &p);
}

// Bit 2 of the flags turns away generic formats and bit 1 the non-generic ones. The starting value
// 1 therefore keeps generic formats only, and 3 rejects them all, which leaves the choice to the
// fallback descriptor.
bool rejectedByFirst(const PIXELFORMATDESCRIPTOR& p, int32_t flags) {
    using namespace kvui;
    const bool generic = (p.dwFlags & PFD_GENERIC_FORMAT) != 0;
    constexpr uint32_t need = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SWAP_COPY | PFD_SUPPORT_OPENGL;
    return ((flags & 2) && generic) || (p.dwFlags & need) != need || ((flags & 1) && !generic);
}
// Asks for drawing to bitmaps instead of double buffering, and looks at bit 1 of the flags only.
bool rejectedBySecond(const PIXELFORMATDESCRIPTOR& p, int32_t flags) {
    using namespace kvui;
    const bool generic = (p.dwFlags & PFD_GENERIC_FORMAT) != 0;
    constexpr uint32_t need = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
    return (p.dwFlags & need) != need || ((flags & 1) && !generic);
}
bool rejectedByBoth(const PIXELFORMATDESCRIPTOR& p) {
    return p.iPixelType != kvui::PFD_TYPE_RGBA || p.cColorBits < 16 || p.cDepthBits < 16 || p.cRedBits == 0 ||
           p.cGreenBits == 0 || p.cBlueBits == 0;
}

// Steps 4 to 6 of both choosers: the format set, 0 when no pass set one,
// -1 when the rejection list could not be had. *fallbackColour gets the
// fallback descriptor's colour bits.
int enumerate(HDC dc, bool second, int* fallbackColour) {
    PIXELFORMATDESCRIPTOR p{};
    // The return value is the highest format number, or 0 on failure. With 0 the loops below do
    // nothing, and the caller goes on to its fallback.
    const int n = kvui::DescribePixelFormat(dc, 1, sizeof p, &p);
    int32_t* rejected = nullptr;
    // One element more than there are formats, because the list is indexed by format number from
    // 1.
    if (m_adgwbi(n + 1, &rejected) != 0) return -1;
    std::memset(rejected, 0, sizeof(int32_t) * static_cast<size_t>(n + 1));
    const int screen = kvui::GetDeviceCaps(dc, kvui::BITSPIXEL);
    *fallbackColour = screen > 16 ? screen : 24;
    const int32_t flags = cs().flags;
    // The first pass accepts only formats with alpha bits, the second takes the rest as well. Each
    // pass tries to set just its best candidate. One that fails is marked, so the second pass
    // passes over it.
    for (int pass = 0; pass < 2; ++pass) {
        int best = 0, colour = 0, depth = 0;
        for (int j = 1; j <= n; ++j) {
            if (rejected[j]) continue;
            kvui::DescribePixelFormat(dc, j, sizeof p, &p);
            if ((second ? rejectedBySecond(p, flags) : rejectedByFirst(p, flags)) || rejectedByBoth(p)) {
                rejected[j] = 1;
                continue;
            }
            if (pass == 0 && p.cAlphaBits == 0) continue;
            // The first acceptable format is the starting point. A later one replaces it only if
            // neither colour nor depth gets worse and one improves: on a 32-bit screen 24/24 gives
            // way to 32/24, but 32/24 doesn't give way to 24/32. Once the best has more colour
            // bits than the screen, it stays.
            if (!best) {
                best = j, colour = p.cColorBits, depth = p.cDepthBits;
            } else if (colour <= screen && p.cColorBits >= colour && p.cDepthBits >= depth &&
                       (p.cColorBits > colour || p.cDepthBits > depth)) {
                best = j, colour = p.cColorBits, depth = p.cDepthBits;
            }
        }
        if (!best) continue;
        // The scan has left p describing the last format it looked at, so the winner is read
        // again.
        kvui::DescribePixelFormat(dc, best, sizeof p, &p);
        if (kvui::SetPixelFormat(dc, best, &p)) {
            if (second) cs().descriptor = p;
            return best;
        }
        rejected[best] = 1;
    }
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajwsin(HDC dc) {
    kv::WorkLevel level("ajwsin");
    ChooserState& s = cs();
    Group group;
    if (kv::output::api().brPrinting()) {
        const int32_t mode = kv::output::api().printMode();
        if (mode == 1 || mode == 3) {
            const PIXELFORMATDESCRIPTOR print = fixedDescriptor(kPrint, 24);
            // Print modes 1 and 3 skip the enumeration and use a fixed descriptor. Because f
            // refers to the slot itself, clearing it on failure makes the next call choose afresh.
            int32_t& f = s.remembered[kPrintCopy];
            if (!f) f = kvui::ChoosePixelFormat(dc, &print);
            if (setFormat(dc, f, &print)) return 0;
            f = 0;
            return kv::fail(kFailed);
        }
        group = kPrintOther;
    } else {
        group = hook(ajwGlServices().viewCopy) ? kViewCopy : kOrdinary;
    }
    if (s.remembered[group] && setDescribed(dc, s.remembered[group])) return 0;
    int colour = 24;
    const int set = enumerate(dc, false, &colour);
    if (set > 0) {
        s.remembered[group] = set;
        return 0;
    }
    // A result of -1, when the rejection list could not be allocated, skips the fallback and
    // fails.
    if (set == 0) {
        const PIXELFORMATDESCRIPTOR fallback = fixedDescriptor(kFallbackFirst, colour);
        const int f = kvui::ChoosePixelFormat(dc, &fallback);
        if (setFormat(dc, f, &fallback)) {
            s.remembered[group] = f;
            return 0;
        }
    }
    s.remembered[group] = 0;
    return kv::fail(kFailed);
}

KV_EXPORT int32_t ajwPixelFormatNew(HDC dc) {
    kv::WorkLevel level("ajwsin");
    ChooserState& s = cs();
    if (kv::output::api().brPrinting()) {
        const int32_t mode = kv::output::api().printMode();
        if (mode == 1 || mode == 3) {
            // A print format that cannot be set is a failure, not a success.
            const PIXELFORMATDESCRIPTOR print = fixedDescriptor(kPrint, 24);
            // Unlike ajwsin, this chooses the print format anew on each call and leaves the
            // remembered window format alone.
            if (setFormat(dc, kvui::ChoosePixelFormat(dc, &print), &print)) return 0;
            return kv::fail(kFailed);
        }
    }
    if (s.flags != s.chosenUnder) {
        s.format = 0;
        s.chosenUnder = s.flags;
    }
    if (s.format && setFormat(dc, s.format, &s.descriptor)) return 0;
    int colour = 24;
    const int set = enumerate(dc, true, &colour);
    if (set > 0) {
        s.format = set;
        return 0;
    }
    if (set == 0) {
        const PIXELFORMATDESCRIPTOR fallback = fixedDescriptor(kFallbackSecond, colour);
        const int f = kvui::ChoosePixelFormat(dc, &fallback);
        if (setFormat(dc, f, &fallback)) {
            s.format = f;
            s.descriptor = fallback;
            return 0;
        }
    }
    s.format = 0;
    return kv::fail(kFailed);
}

// Changing the flags clears nothing here. ajwPixelFormatNew notices the difference at its next
// call, while ajwsin goes on using a remembered format for as long as it can be set.
KV_EXPORT void ajwSetPixelFormatFlags(int32_t flags) { cs().flags = flags; }
KV_EXPORT int32_t ajwGetPixelFormatFlags(void) { return cs().flags; }

KV_EXPORT void ajwCreateContext(HDC dc, kvui::HGLRC* context) {
    if (!context) return;
    *context = kvui::wglCreateContext(dc);
    if (*context) ajwTakeStateLists();
}

// The lists are forgotten while the handle is still valid. The result is that of wglDeleteContext,
// nonzero on success, the opposite of ajwMakeCurrent.
KV_EXPORT int32_t ajwDeleteContext(kvui::HGLRC context) {
    ajwForgetContextLists(context);
    return kvui::wglDeleteContext(context);
}

// The cached texture state describes the context being left, so it is cleared to make later code
// set it again. This happens even if the switch fails. Returns 0 on success.
KV_EXPORT int32_t ajwMakeCurrent(HDC dc, kvui::HGLRC context) {
    GlAttrState& a = ajwAttrState();
    a.textureOn = 0;
    a.textureNumber = 0;
    a.textureObject = 0;
    a.textureTranslucent = 0;
    if (ajwGlServices().forgetCachedWords) ajwGlServices().forgetCachedWords();
    return kvui::wglMakeCurrent(dc, context) ? 0 : 1;
}

KV_EXPORT void ajwGetScreenPixels(HDC dc, int32_t* width, int32_t* height) {
    if (!dc) return;
    if (width) *width = kvui::GetDeviceCaps(dc, kvui::HORZRES);
    if (height) *height = kvui::GetDeviceCaps(dc, kvui::VERTRES);
}

}  // extern "C"

// Puts the flags back to 1 too, besides forgetting every remembered format.
void ajwResetPixelFormats() { cs() = ChooserState{}; }
