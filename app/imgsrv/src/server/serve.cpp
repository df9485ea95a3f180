// The server's run: its program folder, the library slots, its own window,
// the client's main window, and the loop that serves one request at a time
// until that window is gone.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imgsrv/server.h"
#include "kvipc/mapping.h"
#include "kvipc/remote.h"
#include "kvipc/scope.h"

namespace kv::imgsrv {
namespace {

constexpr kvipc::WindowId kOwnWindow = 1;
constexpr int kTickMs = 2000;

struct Options {
    IkSlots slots;
    int crashOn = 0;
    // A test double of a server gone wrong: this size written over the
    // first word of every done request.
    bool badSize = false;
    int32_t answerSize = 0;
};

// The client's pid: the leading decimal number of the command line.
// Milliseconds of a steady clock.
int64_t nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

int leadingNumber(const char* text)
{
    long long value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) return 0;
    }
    return static_cast<int>(value);
}

// One request: the area opened whole by name, served and let go; the reply
// the handler decided, -1 for none.
int serveOne(const std::string& areaName, int code, const Options& o)
{
    const int slot = slotOfCode(code);
    if (slot < 0 || !o.slots.entries[slot]) return -1;
    kvipc::Mapping area = kvipc::Mapping::open(areaName, 0, kvipc::Mapping::Disposition::OpenExisting);
    if (!area) return -1;
    if (code == o.crashOn) std::abort();
    const int result = handleRequest(code, area.data(), area.size(), o.slots);
    if (result == 1 && o.badSize && area.size() >= 4) std::memcpy(area.data(), &o.answerSize, 4);
    area.close();
    return result;
}

}  // namespace

int serve(int argc, const char* const* argv)
{
    const char* commandLine = argc > 1 && argv[1] ? argv[1] : "";
    if (argc > 2 && argv[2] && argv[2][0] != 0 && !kvipc::useScope(argv[2])) return 1;
    Options o;
    for (int i = 3; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.starts_with("--empty=")) {
            const int slot = slotOf(a.substr(8));
            if (slot >= 0) o.slots.entries[slot] = reinterpret_cast<void*>(1);
        } else if (a.starts_with("--crash-on=")) {
            o.crashOn = std::atoi(std::string(a.substr(11)).c_str());
        } else if (a.starts_with("--answer-size=")) {
            o.badSize = true;
            o.answerSize = std::atoi(std::string(a.substr(14)).c_str());
        }
    }

    char exe[257] = {};
    const ssize_t got = ::readlink("/proc/self/exe", exe, 256);
    if (got <= 0 || got >= 256) return 1;
    int32_t cut = 0;
    if (imgProgramFolder(exe, static_cast<int32_t>(got), &cut) != 0) return 1;

    // Slots marked to stay empty are cleared once the rest are bound.
    IkSlots marked = o.slots;
    o.slots = IkSlots{};
    imgLoadLibrary(o.slots);
    for (int i = 0; i < 16; ++i)
        if (marked.entries[i]) o.slots.entries[i] = nullptr;

    if (!kvipc::registerWindow(kOwnWindow, kOwnClass, "Window")) return 0;
    // The ticks count from the window's making, as its timer would: the
    // client may drop its window as soon as it finds this one, and a slow
    // start below must not put the first look past the 2 s.
    int64_t lastTick = nowMs();
    std::string areaName = std::string(kAreaPrefix) + commandLine;
    if (areaName.size() > kMaxAreaName + 3) areaName.resize(kMaxAreaName + 3);
    const int clientPid = leadingNumber(commandLine);
    const kvipc::WindowRef master = kvipc::findWindowOf(clientPid, kMasterClass);
    if (!master) return 1;

    kvipc::setHandler([&](kvipc::Incoming& in) {
        if (in.message != kRequestMessage || in.wParam < 2 || in.wParam > 15) return;
        const int result = serveOne(areaName, static_cast<int>(in.wParam), o);
        if (in.reply) {
            // A sent request takes its result as the answer; a dropped
            // answer ends the sender's wait at once.
            if (result >= 0) in.reply(result);
            in.reply = nullptr;
            return;
        }
        if (result >= 0) {
            kvipc::Outgoing reply;
            reply.message = kReplyMessage;
            reply.wParam = static_cast<uint64_t>(result);
            kvipc::postMessage(master, reply);
        }
    });
    const int fd = kvipc::waitDescriptor();
    if (fd < 0) return 1;
    for (;;) {
        const int64_t now = nowMs();
        const int64_t waited = now - lastTick;
        if (waited >= kTickMs) {
            lastTick = now;
            if (!kvipc::findWindowOf(clientPid, kMasterClass)) return 0;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(kTickMs - std::min<int64_t>(waited, kTickMs)));
        if (ready > 0) kvipc::drain();
    }
}

}  // namespace kv::imgsrv
