// Fatal stop.
//
// Invariants
//  - Outside libraries are taken from the program folder by absolute path
//    only; a library elsewhere on the system is never run from here.
//  - Once started, the stop always ends the process with exit code 1, whatever
//    fails on the way (no hook, no profile, no debug file, no symbols).
#include "hlwaz/fatal.h"

#include <cstdint>
#include <vector>

#include "diag_channel.h"
#include "hlwaz/diag.h"
#include "kvsys/dynlib.h"
#include "kvsys/process.h"
#include "kvsys/prompt.h"
#include "kvsys/stacktrace.h"

namespace {

constexpr int32_t kProfileCapacity = 4000;

using AbortHook = int (*)();
using ProfileFiller = int (*)(uint64_t* addresses, const char** names, int32_t capacity, int32_t* count);

constexpr char kStopMessage[] =
    "プロセスで保護違反が発生しました。異常終了します。\n\n"
    "異常終了についての詳細情報は、klvdebug.dbgファイルに出力されています。"
    "そのファイル内容をシステム管理者に連絡ください。";

void callExtensionHook() {
    void* library = kvsys::loadLibrary("hlwue.dll");
    if (!library) return;
    if (auto hook = reinterpret_cast<AbortHook>(kvsys::librarySymbol(library, "System_Abort"))) hook();
    // The library stays loaded: the process is about to end.
}

int32_t low32(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// The frames of the stop itself and of its caller, each with the routine that
// holds its return address, matched against the main program's routine table.
__attribute__((noinline)) void writeStackTrace() {
    const std::vector<uintptr_t> frames = kvsys::captureStack();

    void* mainLibrary = kvsys::loadedLibrary("klvmain.dll");
    auto profile = reinterpret_cast<ProfileFiller>(kvsys::librarySymbol(mainLibrary, "m_b1Profile"));
    if (!profile) {
        m_azcout("klv", "** Not Found ProfileAddress **");
        return;
    }
    std::vector<uint64_t> addresses(kProfileCapacity, 0);
    std::vector<const char*> names(kProfileCapacity, nullptr);
    int32_t count = 0;
    profile(addresses.data(), names.data(), kProfileCapacity, &count);
    if (count < 0) count = 0;
    if (count > kProfileCapacity) count = kProfileCapacity;

    for (size_t i = 0; i < frames.size(); ++i) {
        const uint64_t pc = frames[i];
        const uint64_t ret = i + 1 < frames.size() ? frames[i + 1] : 0;
        if (pc == 0 || ret == 0 || pc == ret) break;
        const auto symbol = kvsys::symbolAt(static_cast<uintptr_t>(ret));
        if (!symbol) {
            m_azcout("klv", kv::diag::format("Failed to retrieve symbol information: 0x%llx",
                                             static_cast<unsigned long long>(ret)).c_str());
            continue;
        }
        m_azxout1("pSymbol", low32(symbol->start));
        m_azcout("pSymbol-name", symbol->name.c_str());
        m_azxout1("stackFrame.AddrPC.Offset", low32(pc));
        m_azxout1("stackFrame.AddrReturn.Offset", low32(ret));
        const char* known = "XXXXXX";
        for (int32_t k = 0; k < count; ++k) {
            if (addresses[static_cast<size_t>(k)] == symbol->start) {
                known = kv::diag::text(names[static_cast<size_t>(k)]);
                break;
            }
        }
        m_azcout("klv", known);
    }
}

}  // namespace

KV_BEGIN_C

void m_azxxx(void) {
    callExtensionHook();
    m_azsoflg(1);
    writeStackTrace();
    m_azsoflg(0);
    kvsys::prompt(kStopMessage, "", kvsys::kMbIconError | kvsys::kMbSystemModal);
    kvsys::exitProcess(1);
}

KV_END_C
