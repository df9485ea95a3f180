#include "kvsys/printing.h"

#include <dlfcn.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "kvsys/process.h"

namespace kvsys {
namespace {

// The layout libcups 2 gives its destinations.
struct CupsOption {
    char* name;
    char* value;
};
struct CupsDest {
    char* name;
    char* instance;
    int isDefault;
    int optionCount;
    CupsOption* options;
};
using GetDests = int (*)(void* http, CupsDest** dests);
using FreeDests = void (*)(int count, CupsDest* dests);

std::mutex gSourceLock;
std::function<PrinterDestinations()> gSource;

PrinterDestinations fromCups()
{
    PrinterDestinations out;
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return out;
    const auto get = reinterpret_cast<GetDests>(dlsym(lib, "cupsGetDests2"));
    const auto release = reinterpret_cast<FreeDests>(dlsym(lib, "cupsFreeDests"));
    if (get != nullptr && release != nullptr) {
        CupsDest* dests = nullptr;
        const int n = get(nullptr, &dests);
        for (int i = 0; i < n && dests != nullptr; ++i) {
            // Instances are options of a queue, not queues of their own.
            if (dests[i].name == nullptr || dests[i].instance != nullptr) continue;
            if (dests[i].isDefault != 0) {
                out.defaultName = dests[i].name;
                out.names.insert(out.names.begin(), dests[i].name);
            } else {
                out.names.emplace_back(dests[i].name);
            }
        }
        if (dests != nullptr) release(n, dests);
    }
    dlclose(lib);
    return out;
}

}  // namespace

PrinterDestinations printerDestinations()
{
    std::function<PrinterDestinations()> source;
    {
        std::lock_guard<std::mutex> hold(gSourceLock);
        source = gSource;
    }
    return source ? source() : fromCups();
}

void setPrinterDestinationsSource(std::function<PrinterDestinations()> source)
{
    std::lock_guard<std::mutex> hold(gSourceLock);
    gSource = std::move(source);
}

std::string pwgMediaName(char series, int size)
{
    // Width and height in millimetres of A0-A10 (ISO 216) and B0-B10 (JIS P 0138).
    static constexpr std::array<std::array<int, 2>, 11> kIsoA = {{{841, 1189},
                                                                  {594, 841},
                                                                  {420, 594},
                                                                  {297, 420},
                                                                  {210, 297},
                                                                  {148, 210},
                                                                  {105, 148},
                                                                  {74, 105},
                                                                  {52, 74},
                                                                  {37, 52},
                                                                  {26, 37}}};
    static constexpr std::array<std::array<int, 2>, 11> kJisB = {{{1030, 1456},
                                                                  {728, 1030},
                                                                  {515, 728},
                                                                  {364, 515},
                                                                  {257, 364},
                                                                  {182, 257},
                                                                  {128, 182},
                                                                  {91, 128},
                                                                  {64, 91},
                                                                  {45, 64},
                                                                  {32, 45}}};
    if (size < 0 || size > 10) return {};
    const bool a = series == 'A' || series == 'a';
    const bool b = series == 'B' || series == 'b';
    if (!a && !b) return {};
    const auto& p = a ? kIsoA[size] : kJisB[size];
    return std::string(a ? "iso_a" : "jis_b") + std::to_string(size) + "_" + std::to_string(p[0]) + "x" +
           std::to_string(p[1]) + "mm";
}

PrintSubmission submitPrintFile(const std::string& program, const std::string& destination, const std::string& title,
                                const std::string& media, const std::string& path)
{
    PrintSubmission out;
    std::vector<std::string> argv{program};
    if (!destination.empty()) argv.insert(argv.end(), {"-d", destination});
    argv.insert(argv.end(), {"-t", title});
    if (!media.empty()) argv.insert(argv.end(), {"-o", "media=" + media});
    argv.insert(argv.end(), {"-o", "fit-to-page", path});
    ChildProcess child;
    errno = 0;
    if (const int r = startProcess(program, argv, child); r != 0) {
        const int e = r == 1 ? EINVAL : errno != 0 ? errno : ENOENT;
        out.status = 5;
        out.error = std::strerror(e);
        return out;
    }
    out.exitCode = waitProcess(child);
    if (out.exitCode != 0) out.status = 9;
    return out;
}

}  // namespace kvsys
