// Windows of other processes: registering a window by class name, finding it
// from another process, registered message numbers, and posting or sending a
// message (with an optional data block, like WM_COPYDATA) to it.
//
// Each process that registers a window or receives messages owns an endpoint:
// a Unix-domain socket "p<pid>.sock" in the registry folder, a lock file
// "p<pid>.lock" that it holds locked while it lives, and its window list
// "p<pid>.win". An endpoint whose lock is free belongs to a dead process: it
// is ignored and its files are removed by whoever finds it.
//
// Invariants
//  - Registry files change only under the registry lock ("registry.lock").
//  - Connections are accepted only from processes of the same user.
//  - A forked child starts with no endpoint and no windows of its own; it
//    never acts on the parent's.
//  - Registered message numbers lie in 0xC000-0xFFFF; a name (compared
//    without regard to ASCII case) keeps its number for as long as the
//    registry folder lives.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>
#include "kvipc/api.h"

namespace kvipc {

// A window handle as its own process knows it.
using WindowId = std::uint64_t;

// A window somewhere: its process and its handle there. Empty when pid is 0.
struct WindowRef {
    int pid = 0;
    WindowId window = 0;
    explicit operator bool() const { return pid != 0; }
};

// What a caller hands over.
struct Outgoing {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    bool hasData = false;  // a data block goes with it (may be empty)
    std::span<const unsigned char> data{};
};

// What arrives for a window of this process.
struct Incoming {
    WindowId window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    bool hasData = false;
    std::vector<unsigned char> data;  // a copy, owned by the receiver
    int senderPid = 0;
    // Set for a sent message: call it once with the result, now or later.
    // If every copy is dropped without a call, the sender's wait fails.
    std::function<void(std::int64_t)> reply;
};
using Handler = std::function<void(Incoming&)>;

// Lists a window of this process under its class name (and title), opening
// the endpoint first if needed. Registering the same id again replaces it.
KVIPC_API bool registerWindow(WindowId id, std::string_view className, std::string_view title = {});
KVIPC_API bool unregisterWindow(WindowId id);

// The most recently registered live window of that class (ASCII case ignored)
// in any process of this scope, this one included; title, when given, must
// match too. Empty when there is none.
KVIPC_API WindowRef findWindow(std::string_view className, std::optional<std::string_view> title = std::nullopt);
// The most recently registered live window of that class (ASCII case
// ignored) of process pid alone; empty when it has none or is gone.
KVIPC_API WindowRef findWindowOf(int pid, std::string_view className);

// A message number in 0xC000-0xFFFF, the same for the same name in every
// process; 0 for an empty name, one with a tab, line end or zero byte, a name
// over 255 bytes, a full table or an unusable registry.
KVIPC_API std::uint32_t registerMessage(std::string_view name);

// Hands the message to the window's process without waiting for it to be
// handled. False when the process is gone or does not take the message.
KVIPC_API bool postMessage(WindowRef to, const Outgoing& message);

// Hands the message over and waits up to timeoutMs for the result. Sent
// messages arriving meanwhile for this process are handled at once (so two
// processes sending to each other do not lock up); posted ones wait for the
// next drain. False on timeout, for a window its process does not have, or
// when the receiver dropped the message without a result.
KVIPC_API bool sendMessage(WindowRef to, const Outgoing& message, int timeoutMs, std::int64_t* result = nullptr);

// The receiver of messages for this process's windows.
KVIPC_API void setHandler(Handler handler);

// A descriptor that becomes readable when something may be waiting for
// drain(); opens the endpoint if needed. -1 when it cannot be opened.
KVIPC_API int waitDescriptor();

// Takes in whatever has arrived, without blocking, and hands every complete
// message to the handler in arrival order. Returns how many were handed over.
// Messages for windows no longer registered are dropped (a sender waiting on
// one is told so).
KVIPC_API int drain();

// This process's pid as the registry knows it (0 before its endpoint opens).
KVIPC_API int endpointPid();

}  // namespace kvipc
