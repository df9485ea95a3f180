// Endpoints, the window registry, registered messages, and message transport.
//
// A message travels over one connection to the receiving endpoint: a fixed
// header, then the data block. A posted message's connection is closed by the
// sender once written; a sent message's connection stays open until the
// receiver writes the result back (or drops it, which the sender sees as
// failure).
//
// Receiver state per connection: accepted -> reading (header, then data) ->
// complete (posted: closed; sent: held by the reply until answered).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "internal.h"
#include "kvipc/remote.h"

namespace kvipc {
namespace {

constexpr std::uint32_t kFrameMagic = 0x5049564B;  // "KVIP"
constexpr std::uint32_t kReplyMagic = 0x5252564B;  // "KVRR"
constexpr std::uint32_t kKindPost = 1;
constexpr std::uint32_t kKindSend = 2;
constexpr std::uint32_t kReplyDone = 0;
constexpr std::uint32_t kReplyNoWindow = 1;
constexpr std::uint64_t kMaxData = 64u << 20;  // a larger block is refused, not buffered
constexpr int kTransferTimeoutMs = 5000;
constexpr std::uint32_t kFirstMessage = 0xC000, kLastMessage = 0xFFFF;

struct FrameHeader {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint64_t window;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::uint64_t dataBytes;
    std::uint32_t message;
    std::uint32_t hasData;
    std::int32_t senderPid;
    std::uint32_t reserved;
};
struct ReplyFrame {
    std::uint32_t magic;
    std::uint32_t status;
    std::int64_t result;
};

struct Connection {
    int fd = -1;
    std::vector<unsigned char> bytes;
};

struct WindowEntry {
    WindowId id;
    std::uint64_t serial;
    std::string className;
    std::string title;
};

struct Endpoint {
    int pid = 0;  // the process that opened it; 0: none
    int lockFd = -1, listenFd = -1, epollFd = -1, eventFd = -1;
    std::vector<std::unique_ptr<Connection>> connections;
    std::deque<Incoming> pending;  // posted messages that came in during a send
    std::vector<WindowEntry> windows;
    Endpoint() = default;
    Endpoint(Endpoint&&) = default;
    Endpoint& operator=(Endpoint&&) = default;
    ~Endpoint();  // at exit: the endpoint's registry files go with it
};

Endpoint& endpoint()
{
    static const bool scopeFirst = (detail::touchScope(), true);  // the scope must outlive the endpoint
    (void)scopeFirst;
    static Endpoint ep;
    return ep;
}

Handler& handler()
{
    static Handler h;
    return h;
}

void closeFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The child of a fork keeps copies of the parent's descriptors; it lets go of
// them without touching the parent's files and starts afresh.
void forgetAfterFork()
{
    Endpoint& ep = endpoint();
    closeFd(ep.lockFd);
    closeFd(ep.listenFd);
    closeFd(ep.epollFd);
    closeFd(ep.eventFd);
    for (auto& c : ep.connections) closeFd(c->fd);
    ep.connections.clear();
    ep.pending.clear();
    ep.windows.clear();
    ep.pid = 0;
}

std::string endpointFile(int pid, const char* ext) { return detail::registryPath("p" + std::to_string(pid) + ext); }

// A live endpoint holds its lock file locked.
bool endpointAlive(int pid)
{
    if (pid == endpoint().pid && pid == getpid()) return true;
    std::string path = endpointFile(pid, ".lock");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool alive = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return alive;
}

// Parses "p<pid>.<ext>"; 0 for any other name.
int endpointPidOf(const char* name)
{
    if (name[0] != 'p') return 0;
    int pid = 0;
    const char* p = name + 1;
    if (*p < '0' || *p > '9') return 0;
    while (*p >= '0' && *p <= '9') {
        if (pid > 100000000) return 0;
        pid = pid * 10 + (*p++ - '0');
    }
    return *p == '.' ? pid : 0;
}

// Removes the files of dead endpoints; runs under the registry lock. Returns
// the pids of the live endpoints that have a window list.
std::vector<int> sweepAndList()
{
    std::vector<int> live;
    std::string folder = detail::registryPath("");
    DIR* dir = opendir(folder.c_str());
    if (!dir) return live;
    std::vector<std::pair<int, std::string>> files;
    while (dirent* e = readdir(dir)) {
        int pid = endpointPidOf(e->d_name);
        if (pid > 0) files.emplace_back(pid, e->d_name);
    }
    closedir(dir);
    // The lock file goes last, so that a half-removed endpoint is still found dead.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        bool aLock = a.second.ends_with(".lock"), bLock = b.second.ends_with(".lock");
        return aLock != bLock ? bLock : a < b;
    });
    std::vector<std::pair<int, bool>> known;
    for (const auto& [pid, name] : files) {
        auto it = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == pid; });
        bool alive = it != known.end() ? it->second : endpointAlive(pid);
        if (it == known.end()) known.emplace_back(pid, alive);
        if (!alive) {
            unlink((folder + name).c_str());
        } else if (name.ends_with(".win")) {
            live.push_back(pid);
        }
    }
    return live;
}

bool writeWholly(int fd, const void* data, std::size_t bytes)
{
    auto p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        ssize_t n = send(fd, p, bytes, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// Rewrites this process's window list; runs under the registry lock.
bool writeWindowList()
{
    Endpoint& ep = endpoint();
    std::string text;
    for (const auto& w : ep.windows) {
        text += std::to_string(w.id) + " " + std::to_string(w.serial) + " " + detail::toHex(w.className) + " " +
                detail::toHex(w.title) + "\n";
    }
    std::string path = endpointFile(ep.pid, ".win");
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; done < text.size() && ok;) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool readFile(const std::string& path, std::string* text)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    text->clear();
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text->append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ensureEndpoint()
{
    Endpoint& ep = endpoint();
    if (ep.pid != 0 && ep.pid == getpid()) return true;
    if (ep.pid != 0) forgetAfterFork();
    static bool forkHookSet = false;
    if (!forkHookSet) {
        pthread_atfork(nullptr, nullptr, forgetAfterFork);
        forkHookSet = true;
    }
    detail::RegistryLock registry;
    if (!registry.ok()) return false;
    sweepAndList();
    int pid = getpid();
    std::string sockPath = endpointFile(pid, ".sock");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (sockPath.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);

    Endpoint fresh;
    fresh.lockFd = ::open(endpointFile(pid, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = fresh.lockFd >= 0 && flock(fresh.lockFd, LOCK_EX | LOCK_NB) == 0;
    if (ok) {
        unlink(sockPath.c_str());
        fresh.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ok = fresh.listenFd >= 0 && bind(fresh.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
             chmod(sockPath.c_str(), 0600) == 0 && listen(fresh.listenFd, 64) == 0;
    }
    if (ok) {
        fresh.epollFd = epoll_create1(EPOLL_CLOEXEC);
        fresh.eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ok = fresh.epollFd >= 0 && fresh.eventFd >= 0;
    }
    if (ok) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fresh.listenFd;
        ok = epoll_ctl(fresh.epollFd, EPOLL_CTL_ADD, fresh.listenFd, &ev) == 0;
        ev.data.fd = fresh.eventFd;
        ok = ok && epoll_ctl(fresh.epollFd, EPOLL_CTL_ADD, fresh.eventFd, &ev) == 0;
    }
    if (!ok) {
        if (fresh.listenFd >= 0) unlink(sockPath.c_str());
        closeFd(fresh.listenFd);
        closeFd(fresh.epollFd);
        closeFd(fresh.eventFd);
        closeFd(fresh.lockFd);
        return false;
    }
    fresh.pid = pid;
    ep = std::move(fresh);
    fresh.pid = 0;  // the moved-from copy must not remove what it no longer owns
    if (!writeWindowList()) {
        forgetAfterFork();
        unlink(sockPath.c_str());
        unlink(endpointFile(pid, ".lock").c_str());
        return false;
    }
    return true;
}

bool isRegistered(WindowId id)
{
    const auto& ws = endpoint().windows;
    return std::any_of(ws.begin(), ws.end(), [&](const WindowEntry& w) { return w.id == id; });
}

// Answers a sent message once; dropping it unanswered closes the connection,
// which the sender takes as failure.
struct ReplyChannel {
    int fd;
    explicit ReplyChannel(int f) : fd(f) {}
    ~ReplyChannel() { closeFd(fd); }
    void answer(std::uint32_t status, std::int64_t result)
    {
        if (fd < 0) return;
        ReplyFrame r{kReplyMagic, status, result};
        (void)!send(fd, &r, sizeof r, MSG_NOSIGNAL | MSG_DONTWAIT);
        closeFd(fd);
    }
};

void acceptPending()
{
    Endpoint& ep = endpoint();
    for (;;) {
        int fd = accept4(ep.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) {
            ::close(fd);
            continue;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (epoll_ctl(ep.epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        ep.connections.push_back(std::move(c));
    }
}

// Reads what a connection has; true when its message is complete (moved into
// out) or the connection is finished with (out left empty).
bool readConnection(Connection& c, std::optional<Incoming>* out)
{
    for (;;) {
        std::size_t want = sizeof(FrameHeader);
        if (c.bytes.size() >= sizeof(FrameHeader)) {
            FrameHeader h;
            std::memcpy(&h, c.bytes.data(), sizeof h);
            if (h.magic != kFrameMagic || (h.kind != kKindPost && h.kind != kKindSend) || h.dataBytes > kMaxData) {
                return true;
            }
            want += static_cast<std::size_t>(h.dataBytes);
            if (c.bytes.size() == want) {
                Incoming in;
                in.window = h.window;
                in.message = h.message;
                in.wParam = h.wParam;
                in.lParam = h.lParam;
                in.hasData = h.hasData != 0;
                in.data.assign(c.bytes.begin() + sizeof h, c.bytes.end());
                in.senderPid = h.senderPid;
                if (h.kind == kKindSend) {
                    // The reply owns the connection from here on.
                    epoll_ctl(endpoint().epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
                    auto channel = std::make_shared<ReplyChannel>(c.fd);
                    c.fd = -1;
                    if (!isRegistered(h.window)) {
                        channel->answer(kReplyNoWindow, 0);  // tell the sender now, not at its timeout
                        return true;
                    }
                    in.reply = [channel](std::int64_t result) { channel->answer(kReplyDone, result); };
                }
                *out = std::move(in);
                return true;
            }
        }
        std::size_t have = c.bytes.size();
        c.bytes.resize(want);
        ssize_t n = ::read(c.fd, c.bytes.data() + have, want - have);
        if (n < 0 && errno == EINTR) {
            c.bytes.resize(have);
            continue;
        }
        if (n <= 0) {
            c.bytes.resize(have);
            return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        }
        c.bytes.resize(have + static_cast<std::size_t>(n));
    }
}

// Reads every connection; complete messages are appended to ready.
void collect(std::vector<Incoming>* ready)
{
    Endpoint& ep = endpoint();
    acceptPending();
    for (auto it = ep.connections.begin(); it != ep.connections.end();) {
        Connection& c = **it;
        std::optional<Incoming> in;
        if (!readConnection(c, &in)) {
            ++it;
            continue;
        }
        if (c.fd >= 0) {
            epoll_ctl(ep.epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
            ::close(c.fd);
        }
        if (in) ready->push_back(std::move(*in));
        it = ep.connections.erase(it);
    }
}

bool deliver(Incoming& in)
{
    if (!isRegistered(in.window)) return false;  // unregistered meanwhile: dropped
    if (!handler()) return false;
    handler()(in);
    return true;
}

void signalPending()
{
    Endpoint& ep = endpoint();
    std::uint64_t one = 1;
    if (!ep.pending.empty()) (void)!::write(ep.eventFd, &one, sizeof one);
}

// Takes in what has arrived. Sent messages are handled at once; posted ones
// too unless keepPosts, which queues them for the next drain.
int pump(bool keepPosts)
{
    std::vector<Incoming> ready;
    collect(&ready);
    int delivered = 0;
    for (auto& in : ready) {
        if (keepPosts && !in.reply) {
            endpoint().pending.push_back(std::move(in));
            continue;
        }
        delivered += deliver(in) ? 1 : 0;
    }
    signalPending();
    return delivered;
}

int connectTo(int pid)
{
    std::string path = endpointFile(pid, ".sock");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval tv{kTransferTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    while (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        return -1;
    }
    return fd;
}

int transmit(WindowRef to, const Outgoing& m, std::uint32_t kind)
{
    if (!to || m.data.size() > kMaxData) return -1;
    int fd = connectTo(to.pid);
    if (fd < 0) return -1;
    FrameHeader h{};
    h.magic = kFrameMagic;
    h.kind = kind;
    h.window = to.window;
    h.wParam = m.wParam;
    h.lParam = m.lParam;
    h.dataBytes = m.hasData ? m.data.size() : 0;
    h.message = m.message;
    h.hasData = m.hasData ? 1 : 0;
    h.senderPid = getpid();
    if (!writeWholly(fd, &h, sizeof h) || (h.dataBytes && !writeWholly(fd, m.data.data(), m.data.size()))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool registerWindow(WindowId id, std::string_view className, std::string_view title)
{
    if (className.empty() || !ensureEndpoint()) return false;
    detail::RegistryLock registry;
    if (!registry.ok()) return false;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    auto& ws = endpoint().windows;
    std::erase_if(ws, [&](const WindowEntry& w) { return w.id == id; });
    ws.push_back({id, static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec),
                  std::string(className), std::string(title)});
    if (!writeWindowList()) {
        ws.pop_back();
        return false;
    }
    return true;
}

bool unregisterWindow(WindowId id)
{
    Endpoint& ep = endpoint();
    if (ep.pid != getpid() || !isRegistered(id)) return false;
    detail::RegistryLock registry;
    std::erase_if(ep.windows, [&](const WindowEntry& w) { return w.id == id; });
    return registry.ok() && writeWindowList();
}

namespace {

WindowRef findIn(int onlyPid, std::string_view className, std::optional<std::string_view> title)
{
    WindowRef best;
    std::uint64_t bestSerial = 0;
    // The newest window of the class (and title) wins.
    const auto consider = [&](int pid, WindowId id, std::uint64_t serial, std::string_view cls, std::string_view ttl) {
        if (!detail::equalNoCase(cls, className)) return;
        if (title && !detail::equalNoCase(ttl, *title)) return;
        if (!best || serial > bestSerial) {
            best = {pid, id};
            bestSerial = serial;
        }
    };
    // This process's own windows are the list its registry file is written
    // from: asked there, without the registry's lock, sweep and reads (the
    // image client asks for its master window on every request).
    if (const Endpoint& ep = endpoint(); onlyPid != 0 && onlyPid == ep.pid && ep.pid == getpid()) {
        for (const WindowEntry& w : ep.windows) consider(ep.pid, w.id, w.serial, w.className, w.title);
        return best;
    }
    detail::RegistryLock registry;
    if (!registry.ok()) return best;
    for (int pid : sweepAndList()) {
        if (onlyPid != 0 && pid != onlyPid) continue;
        std::string text;
        if (!readFile(endpointFile(pid, ".win"), &text)) continue;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) break;
            std::string_view line(text.data() + pos, end - pos);
            pos = end + 1;
            // "<id> <serial> <class hex> <title hex>"
            unsigned long long id = 0, serial = 0;
            char cls[1024], ttl[1024];
            std::string lineCopy(line);
            cls[0] = ttl[0] = 0;
            int fields = std::sscanf(lineCopy.c_str(), "%llu %llu %1023s %1023s", &id, &serial, cls, ttl);
            if (fields < 3) continue;
            std::string c, t;
            if (!detail::fromHex(cls, &c) || (fields == 4 && !detail::fromHex(ttl, &t))) continue;
            consider(pid, id, serial, c, t);
        }
    }
    return best;
}

}  // namespace

WindowRef findWindow(std::string_view className, std::optional<std::string_view> title)
{
    return findIn(0, className, title);
}

WindowRef findWindowOf(int pid, std::string_view className)
{
    if (pid <= 0) return {};
    return findIn(pid, className, std::nullopt);
}

std::uint32_t registerMessage(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name.find_first_of(std::string_view("\t\n\r\0", 4)) != name.npos) {
        return 0;
    }
    detail::RegistryLock registry;
    if (!registry.ok()) return 0;
    std::string path = detail::registryPath("messages");
    std::string text;
    readFile(path, &text);
    std::uint32_t next = kFirstMessage;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) break;  // a torn last line is not an entry
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        std::size_t tab = line.find('\t');
        if (tab == line.npos) continue;
        unsigned number = 0;
        if (std::sscanf(std::string(line.substr(0, tab)).c_str(), "%x", &number) != 1) continue;
        if (number < kFirstMessage || number > kLastMessage) continue;
        if (detail::equalNoCase(line.substr(tab + 1), name)) return number;
        next = std::max(next, number + 1);
    }
    if (next > kLastMessage) return 0;
    char head[8];
    std::snprintf(head, sizeof head, "%04X\t", next);
    std::string line = head + std::string(name) + "\n";
    if (!text.empty() && text.back() != '\n') line = "\n" + line;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ok = ::close(fd) == 0 && ok;
    return ok ? next : 0;
}

bool postMessage(WindowRef to, const Outgoing& message)
{
    int fd = transmit(to, message, kKindPost);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool sendMessage(WindowRef to, const Outgoing& message, int timeoutMs, std::int64_t* result)
{
    int fd = transmit(to, message, kKindSend);
    if (fd < 0) return false;
    std::int64_t deadline = detail::monotonicMs() + std::max(timeoutMs, 0);
    ReplyFrame reply{};
    std::size_t have = 0;
    bool answered = false;
    for (;;) {
        Endpoint& ep = endpoint();
        bool own = ep.pid != 0 && ep.pid == getpid();
        pollfd fds[2] = {{fd, POLLIN, 0}, {own ? ep.epollFd : -1, POLLIN, 0}};
        std::int64_t left = deadline - detail::monotonicMs();
        if (left < 0) break;
        int n = poll(fds, 2, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        if (fds[0].revents) {
            ssize_t got = recv(fd, reinterpret_cast<char*>(&reply) + have, sizeof reply - have, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (got <= 0) break;  // dropped without a result
            have += static_cast<std::size_t>(got);
            if (have == sizeof reply) {
                answered = reply.magic == kReplyMagic;
                break;
            }
        }
        if (own && fds[1].revents) pump(true);
    }
    ::close(fd);
    if (!answered || reply.status != kReplyDone) return false;
    if (result) *result = reply.result;
    return true;
}

void setHandler(Handler h) { handler() = std::move(h); }

int waitDescriptor() { return ensureEndpoint() ? endpoint().epollFd : -1; }

int drain()
{
    Endpoint& ep = endpoint();
    if (ep.pid == 0 || ep.pid != getpid()) return 0;
    std::uint64_t count = 0;
    (void)!::read(ep.eventFd, &count, sizeof count);
    int delivered = 0;
    while (!ep.pending.empty()) {
        Incoming in = std::move(ep.pending.front());
        ep.pending.pop_front();
        delivered += deliver(in) ? 1 : 0;
    }
    return delivered + pump(false);
}

namespace {

void removeEndpointFiles(int pid)
{
    detail::RegistryLock registry;
    unlink(endpointFile(pid, ".sock").c_str());
    unlink(endpointFile(pid, ".win").c_str());
    unlink(endpointFile(pid, ".lock").c_str());
}

Endpoint::~Endpoint()
{
    if (pid == 0 || pid != getpid() || lockFd < 0) return;
    removeEndpointFiles(pid);
    closeFd(lockFd);
    closeFd(listenFd);
    closeFd(epollFd);
    closeFd(eventFd);
    for (auto& c : connections) closeFd(c->fd);
}

}  // namespace

void detail::closeEndpoint()
{
    Endpoint& ep = endpoint();
    if (ep.pid == 0) return;
    int pid = ep.pid;
    bool mine = pid == getpid();
    forgetAfterFork();
    if (mine) removeEndpointFiles(pid);
}

int endpointPid()
{
    const Endpoint& ep = endpoint();
    return ep.pid == getpid() ? ep.pid : 0;
}

}  // namespace kvipc
