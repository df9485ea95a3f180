// The client of the image conversion server: starts klvimgsrv, puts each
// request into an area of its own size, sends its code and checks what
// comes back before anything leaves the area.
#include "imgsrv/api.h"

#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "forms/services.h"
#include "imgsrv/answers.h"
#include "imgsrv/server.h"
#include "kvimage/ik.h"
#include "kvipc/mapping.h"
#include "kvipc/remote.h"
#include "kvipc/scope.h"
#include "kvsys/debugout.h"
#include "kvsys/path.h"
#include "kvsys/process.h"
#include "shell/api.h"
#include "window/frames.h"
#include "window/process_messages.h"

namespace kv::imgsrv {
namespace {

constexpr int kStartWaitMs = 5000;
constexpr int64_t kMaxArea = int64_t{1} << 31;

struct ClientState {
    kvsys::ChildProcess child;
    kvipc::WindowRef server;
    std::string program;
    std::vector<std::string> switches;
    int boundMs = 30000;
    int32_t status = 0;
    bool lastThroughServer = false;
    bool (*trace)() = nullptr;
};

ClientState& state()
{
    static ClientState s;
    return s;
}

void trace(int code, int result)
{
    const ClientState& s = state();
    if (s.trace && s.trace())
        kvsys::debugOutput("imgsrv request " + std::to_string(code) + " " + std::to_string(result) + "\n");
}

// IMAGESERVER 0 keeps the readers in process.
bool serverWanted()
{
    char value[16] = {};
    int32_t length = 0;
    if (kv::shell::api().configValue("IMAGESERVER", 11, value, sizeof value - 1, &length) == 0 && length > 0) {
        std::string v(value, static_cast<size_t>(length));
        while (!v.empty() && v.back() == ' ') v.pop_back();
        if (v == "0") return false;
    }
    return true;
}

// The server answers to a window of ours of the protocol's class: the main
// frame, exposed at the first need. None (a process without windows): no server.
bool haveMaster()
{
    const int self = kvsys::processId();
    if (kvipc::findWindowOf(self, kMasterClass)) return true;
    const Hwnd frame = myMainFrame();
    return frame && myExposeWindow(frame, kMasterClass) && kvipc::findWindowOf(self, kMasterClass);
}

// The information of the file last identified, kept while the file stays
// as it was: the readers ask for a file's type just before loading it.
struct KnownFile {
    std::string path;
    int32_t a = -1;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    kvimage::ik::FileInfo info{};
};

bool sameFile(const KnownFile& k, const char* path, int32_t a, const struct stat& st)
{
    return k.a == a && k.path == path && k.device == st.st_dev && k.inode == st.st_ino && k.size == st.st_size &&
           k.modified.tv_sec == st.st_mtim.tv_sec && k.modified.tv_nsec == st.st_mtim.tv_nsec;
}

KnownFile& knownFile()
{
    static KnownFile k;
    return k;
}

void forgetServer()
{
    // Nothing a server that died answered is kept.
    knownFile() = {};
    ClientState& s = state();
    if (s.child.pid != 0) {
        if (kvsys::processRunning(s.child) == 1) kvsys::killProcess(s.child, true);
        kvsys::waitProcess(s.child);
    }
    s.child = {};
    s.server = {};
}

int64_t nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

bool ensureServer()
{
    ClientState& s = state();
    if (s.child.pid != 0 && kvsys::processRunning(s.child) == 1 && s.server) return true;
    forgetServer();
    const std::string program = s.program.empty() ? kvsys::programFolder() + "/klvimgsrv" : s.program;
    std::vector<std::string> argv = {program, std::to_string(kvsys::processId()), kvipc::runtimeFolder()};
    argv.insert(argv.end(), s.switches.begin(), s.switches.end());
    if (const char* test = std::getenv("KLV_IMGSRV_TEST")) {
        std::istringstream words(test);
        for (std::string w; words >> w;) argv.push_back(w);
    }
    if (kvsys::startProcess(program, argv, s.child) != 0) return false;
    const int64_t until = nowMs() + kStartWaitMs;
    while (nowMs() < until) {
        s.server = kvipc::findWindowOf(s.child.pid, kOwnClass);
        if (s.server) return true;
        if (kvsys::processRunning(s.child) != 1) break;
        ::poll(nullptr, 0, 5);
    }
    forgetServer();
    return false;
}

// An area of the request's size, new and private; empty when another holds
// the name or it is not the user's own.
kvipc::Mapping newArea(int64_t bytes)
{
    if (bytes <= 0 || bytes > kMaxArea) return {};
    const std::string name = std::string(kAreaPrefix) + std::to_string(kvsys::processId());
    kvipc::Mapping area = kvipc::Mapping::open(name, static_cast<size_t>(bytes));
    if (area && !area.fresh()) return {};
    if (area && !area.commit(0, area.size())) return {};
    return area;
}

size_t pathField(size_t length) { return 8 * ((length + 8) / 8); }

// Sends code for the filled area: the server's 1 or 0, or -1 with the
// status set when there is no server or no answer.
int request(int code)
{
    ClientState& s = state();
    kvipc::Outgoing m;
    m.message = kRequestMessage;
    m.wParam = static_cast<uint64_t>(code);
    int64_t answer = 0;
    if (!kvipc::sendMessage(s.server, m, s.boundMs, &answer)) {
        if (kvsys::processRunning(s.child) != 1) forgetServer();
        s.status = kNoAnswer;
        return -1;
    }
    return answer == 1 ? 1 : 0;
}

// The whole of a request: the server made sure of, the area made and
// filled, the code sent. fill writes the request; the result as request().
template <class Fill>
int run(int code, int64_t bytes, kvipc::Mapping* area, Fill fill)
{
    ClientState& s = state();
    s.lastThroughServer = true;
    if (!ensureServer()) {
        s.status = kNoServer;
        trace(code, 0);
        return -1;
    }
    *area = newArea(bytes);
    if (!*area) {
        s.status = kAnswerRefused;
        trace(code, 0);
        return -1;
    }
    fill(area->data());
    const int r = request(code);
    trace(code, r == 1 ? 1 : 0);
    if (r == 0) s.status = kvimage::ik::kBadFile;
    return r;
}

bool pathFits(const char* path) { return path && std::strlen(path) <= kMaxPath; }

// The information block of a file through the server (code 3).
bool fileInfo(const char* path, int32_t a, kvimage::ik::FileInfo* info)
{
    struct stat st {};
    const bool stated = ::stat(path, &st) == 0;
    KnownFile& known = knownFile();
    if (stated && sameFile(known, path, a, st)) {
        *info = known.info;
        return true;
    }
    const size_t l = std::strlen(path);
    const auto after = 8 + pathField(l);
    kvipc::Mapping area;
    const int r = run(3, static_cast<int64_t>(after + kInfoBytes), &area, [&](uint8_t* d) {
        d[4] = static_cast<uint8_t>(a);
        std::memcpy(d + 8, path, l);
    });
    if (r != 1) return false;
    if (!answerInfo(area.data(), area.size(), after, info)) {
        state().status = kAnswerRefused;
        return false;
    }
    if (stated) known = {path, a, st.st_dev, st.st_ino, st.st_size, st.st_mtim, *info};
    return true;
}

void* load(int code, const char* path, int32_t a, int32_t b)
{
    ClientState& s = state();
    if (!pathFits(path)) {
        s.lastThroughServer = true;
        s.status = kvimage::ik::kNoFile;
        return nullptr;
    }
    kvimage::ik::FileInfo info{};
    if (!fileInfo(path, 0, &info)) return nullptr;
    const int64_t bound = pictureBound(info);
    if (bound < 0) {
        s.status = kvimage::ik::kTooLarge;
        return nullptr;
    }
    const size_t l = std::strlen(path);
    kvipc::Mapping area;
    size_t at = 0;
    int r = 0;
    if (code == 2) {
        at = 16 + pathField(l);
        r = run(2, static_cast<int64_t>(at) + 4 + bound, &area, [&](uint8_t* d) {
            d[0] = 0xFF;
            d[8] = static_cast<uint8_t>(a);
            d[12] = static_cast<uint8_t>(b);
            std::memcpy(d + 16, path, l);
        });
    } else {
        r = run(11, std::max<int64_t>(static_cast<int64_t>(8 + pathField(l)), 4 + bound), &area, [&](uint8_t* d) {
            d[4] = static_cast<uint8_t>(a);
            std::memcpy(d + 8, path, l);
        });
    }
    if (r != 1) return nullptr;
    void* picture = answerPicture(area.data(), area.size(), at);
    if (!picture) s.status = kAnswerRefused;
    return picture;
}

}  // namespace

int32_t clientFileType(const char* path, int32_t zero, void* info)
{
    if (!serverWanted() || !haveMaster()) {
        state().lastThroughServer = false;
        return kvimage::ik::IKFileType(path, zero, static_cast<kvimage::ik::FileInfo*>(info));
    }
    if (!info || !pathFits(path)) {
        state().lastThroughServer = true;
        state().status = kvimage::ik::kNoFile;
        return 0;
    }
    return fileInfo(path, zero, static_cast<kvimage::ik::FileInfo*>(info)) ? 1 : 0;
}

void* clientFileLoad(const char* path, int32_t p1, int32_t a, int32_t b, int32_t p4, uint8_t* o1, uint8_t* o2,
                     uint8_t* o3)
{
    for (uint8_t* o : {o1, o2, o3})
        if (o) *o = 0;
    if (!serverWanted() || !haveMaster()) {
        state().lastThroughServer = false;
        return kvimage::ik::IKFileLoad(path, p1, a, b, p4, o1, o2, o3);
    }
    return load(2, path, a, b);
}

void* clientPngFileLoad(const char* path, int32_t two, int32_t zero, uint8_t* o1, uint8_t* o2, uint8_t* o3)
{
    for (uint8_t* o : {o1, o2, o3})
        if (o) *o = 0;
    if (!serverWanted() || !haveMaster()) {
        state().lastThroughServer = false;
        return kvimage::ik::IKPngFileLoadEx(path, two, zero, o1, o2, o3);
    }
    return load(11, path, two, 0);
}

int32_t clientErrorStatus()
{
    const ClientState& s = state();
    return s.lastThroughServer ? s.status : kvimage::ik::IKGetErrorStatus();
}

void setServerProgram(const std::string& path, const std::vector<std::string>& switches)
{
    stopServer();
    state().program = path;
    state().switches = switches;
}

void setAnswerBound(int milliseconds) { state().boundMs = milliseconds > 0 ? milliseconds : 30000; }

int serverPid()
{
    ClientState& s = state();
    return s.child.pid != 0 && kvsys::processRunning(s.child) == 1 ? s.child.pid : 0;
}

void stopServer() { forgetServer(); }

void setTraceSource(bool (*on)()) { state().trace = on; }

}  // namespace kv::imgsrv
