// A shell session of its own for the benchmarks: a folder under /tmp whose
// TMP/ and DB/ are the temporary and drawing folders, questions answered No,
// undo off. The folder goes with the process.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include "hlwad/stacks.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"

namespace kvbench {

struct ScratchSession {
    std::string root, temp, docs;
    ~ScratchSession()
    {
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
};

// Starts the session (name marks its folder); false when no folder could be made.
inline bool startScratchSession(ScratchSession& s, const std::string& name)
{
    m_adinit();
    std::string pattern = "/tmp/kvbench-" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    s.root = pattern;
    s.temp = s.root + "/TMP/";
    s.docs = s.root + "/DB/";
    std::filesystem::create_directory(s.temp);
    std::filesystem::create_directory(s.docs);
    b1SetConfigValue("TEMPORARY", 9, s.temp.data(), static_cast<int32_t>(s.temp.size()));
    b1SetConfigValue("DBSERVER", 8, s.docs.data(), static_cast<int32_t>(s.docs.size()));
    b1SetQuestionSink([](int32_t, const char*, int32_t, int32_t, int32_t) { return 2; });
    undo_off();
    return true;
}

}  // namespace kvbench
