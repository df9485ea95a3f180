// Fuzz entry point: the settings file KLV.SYS run line by line through the
// command language with its set statements stored, and the test script of a
// headless run. Lines run through the interpreter, so inputs that could loop
// (GOTO, DO) are left out: a loop written in the file runs as long as it is
// written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "cmdlang/levels.h"
#include "cmdlang/outside.h"
#include "hlwad/stacks.h"
#include "shell/config.h"
#include "shell/script.h"
#include "tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100000) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    const std::string name = kvfuzz::writeTemp("kvfuzz-klvsys", data, size);
    if (name.empty()) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find("GOTO") == std::string::npos && text.find("DO") == std::string::npos) {
        b1ResetConfigTable();
        b1RunSettingsFile(name.c_str(), static_cast<int32_t>(name.size()));
        acCompilerReset();
    }
    std::string error;
    b1LoadTestScript(name, &error);
    unlink(name.c_str());
    return 0;
}
