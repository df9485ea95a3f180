// Host notifications, class release at the end and the image settings.
//
// Invariants
//  - A remote host is reached only through the process layer; a local one
//    through the window system; never both for one notification.
//  - The image library's handle and functions are cleared together.
#include "window/process_host.h"

#include <algorithm>
#include <string_view>

#include "kvipc/remote.h"
#include "kvui/gdi.h"
#include "window/frames.h"

using namespace kvui;

namespace {

struct HostState {
    int32_t notify = 1;
    kvipc::WindowRef remote;
    int32_t jpegQuality = 95;
    int32_t textureLimit = 512;
};
HostState& host() {
    static HostState s;
    return s;
}

// How long a remote host may take over a notification before it is given up.
constexpr int kRemoteSendMs = 5000;

constexpr std::string_view kClassNames[] = {
    "DiZiruveFrame", "MyWindowFrame", "MyWindowHyoFrame", "MyMenuFrame", "MyHyoFrame",
    "MyZumenFrame",  "MyCanvas",      "MyPanel",          "MyDockBarFrame", "MyDesktopFrame",
};

}  // namespace

int32_t& myHostNotifySwitch() { return host().notify; }

void mySetRemoteHost(int pid, uint64_t window) { host().remote = pid ? kvipc::WindowRef{pid, window} : kvipc::WindowRef{}; }

void myResetHostAndImageSettings() { host() = HostState{}; }

extern "C" {

KV_EXPORT int32_t ajwHostCopyData(int32_t kind, const void* data, int32_t size) {
    HostState& s = host();
    if (s.notify == 0) return 0;
    const Hwnd local = myMainRefs().host;
    if (!local && !s.remote) return 1;
    const Hwnd main = myMainFrame();
    if (kind != 2 && !main) return 2;
    const uint32_t bytes = data && size > 0 ? static_cast<uint32_t>(size) : 0;
    if (local) {
        CopyDataStruct cds{static_cast<uintptr_t>(static_cast<uint32_t>(kind)), bytes, bytes ? data : nullptr};
        sendMessage(local, WM_COPYDATA, reinterpret_cast<WParam>(main), reinterpret_cast<LParam>(&cds));
        return 0;
    }
    kvipc::Outgoing out;
    out.message = WM_COPYDATA;
    out.wParam = reinterpret_cast<uintptr_t>(main);
    out.lParam = kind;
    out.hasData = true;
    out.data = {static_cast<const unsigned char*>(data), bytes};
    kvipc::sendMessage(s.remote, out, kRemoteSendMs);
    return 0;
}

KV_EXPORT void ajwUnregisterClasses(void) {
    const uintptr_t instance = myMainRefs().instance;
    WndClass dock;
    const bool hadDock = getClassInfo("MyDockBarFrame", &dock);
    for (std::string_view name : kClassNames) unregisterClass(name, instance);
    // The dock bars' brush was made for their class alone.
    if (hadDock && dock.background > kSysColorCount)
        DeleteObject(reinterpret_cast<HGDIOBJ>(dock.background));
}

KV_EXPORT int32_t biGetJpegQuality(void) { return host().jpegQuality; }
KV_EXPORT void biSetJpegQuality(int32_t quality) { host().jpegQuality = std::clamp(quality, 0, 100); }
KV_EXPORT int32_t biGetTextureLimit(void) { return host().textureLimit; }
KV_EXPORT void biSetTextureLimit(int32_t limit) { host().textureLimit = std::max(limit, 0) / 64 * 64; }

}  // extern "C"
