// Bringing messages of other processes into the window system.
//
// Invariants
//  - Sent messages run inside the window system's next wait or peek, like
//    every message sent from outside; their result goes back to the sender.
//  - WM_COPYDATA carries lParam as the record's dwData and the block as its
//    bytes; the window gets a CopyDataStruct valid while it handles it.
#include "window/process_messages.h"

#include <memory>
#include <vector>

#include "kvipc/remote.h"

using namespace kvui;

namespace {

kvipc::WindowId idOf(Hwnd h) { return static_cast<kvipc::WindowId>(reinterpret_cast<uintptr_t>(h)); }

void bringIn(kvipc::Incoming& in) {
    Hwnd target = reinterpret_cast<Hwnd>(static_cast<uintptr_t>(in.window));
    if (!isWindow(target)) return;  // the sender learns it was dropped
    auto reply = std::move(in.reply);
    if (in.message == WM_COPYDATA && in.hasData) {
        struct Block {
            std::vector<unsigned char> bytes;
            CopyDataStruct record;
        };
        auto block = std::make_shared<Block>();
        block->bytes = std::move(in.data);
        block->record = {static_cast<uintptr_t>(in.lParam), static_cast<uint32_t>(block->bytes.size()),
                         block->bytes.empty() ? nullptr : block->bytes.data()};
        queueIncomingSend(target, WM_COPYDATA, static_cast<WParam>(in.wParam),
                          reinterpret_cast<LParam>(&block->record), [block, reply](LResult r) {
                              if (reply) reply(r);
                          });
        return;
    }
    if (reply) {
        queueIncomingSend(target, in.message, static_cast<WParam>(in.wParam), static_cast<LParam>(in.lParam),
                          [reply](LResult r) { reply(r); });
    } else {
        postMessage(target, in.message, static_cast<WParam>(in.wParam), static_cast<LParam>(in.lParam));
    }
}

}  // namespace

bool myExposeWindow(Hwnd window, std::string_view className, std::string_view title) {
    if (!isWindow(window)) return false;
    kvipc::setHandler(bringIn);
    return kvipc::registerWindow(idOf(window), className, title);
}

void myHideWindowFromProcesses(Hwnd window) { kvipc::unregisterWindow(idOf(window)); }

int myProcessMessageDescriptor() { return kvipc::waitDescriptor(); }

int myTakeProcessMessages() { return kvipc::drain(); }

void myShareMessageNumbers() { setMessageRegistry(kvipc::registerMessage); }
