// Fuzz entry point: the external-command files a user hands the program, read
// as an ADDCOM definition file, as a user command file and as a compiled
// external-command file. Definition lines run through the interpreter, so
// inputs that could loop (GOTO, DO) are left out: a loop written in the file
// runs as long as it is written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

#include "scratch.h"
#include "cmdlang/exttable.h"
#include "cmdlang/external.h"
#include "cmdlang/levels.h"
#include "cmdlang/varstore.h"
#include "hlwad/stacks.h"

namespace {

std::string writeTemp(const uint8_t* data, size_t size) {
    std::string name = kvfuzz::workPath("kvfuzz-extcmd-XXXXXX");
    int fd = mkstemp(name.data());
    if (fd < 0) return {};
    for (size_t done = 0; done < size;) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return name;
}

void reset() {
    acFreeExternalTables();
    kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
    ccReleaseLibraries();
    acResetLevels();
    acTermVariables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    const std::string name = writeTemp(data, size);
    if (name.empty()) return 0;
    const int32_t length = static_cast<int32_t>(name.size());
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find("GOTO") == std::string::npos && text.find("DO") == std::string::npos) {
        reset();
        acAddExternalCommands(name.data(), length);
    }
    reset();
    acLoadUserCommands(name.data(), length);
    reset();
    acactfi(name.data(), length);
    reset();
    unlink(name.c_str());
    return 0;
}
