// The shortcut command files run at start: every file named *.KEY in the
// folder of configuration key SHORTCUT, in name order, through the key
// setup's loader (program "BSGSFL").
//
// Invariants
//  - A key that the settings loaded before already bound to a menu item
//    keeps its item: the loader registers only keys that are still free.
//  - A missing folder, a file that cannot be read or a line that names no
//    key or item leaves the start going; nothing of the files is kept
//    besides the keys they bound.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "kvsys/files.h"
#include "kvsys/path.h"
#include "menus/shortcuts.h"
#include "shell/config.h"
#include "shell/driver.h"

namespace {

constexpr int32_t kLongestPath = 259;  // what the loader of the key setup program takes

bool isKeyFile(const std::string& name)
{
    if (name.size() < 5) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return end == ".KEY";
}

}  // namespace

extern "C" int32_t b1LoadShortcutFiles(void)
{
    char value[kLongestPath + 1];
    int32_t length = 0;
    const int32_t saved = azerr;
    if (system_file_path("SHORTCUT", 8, value, kLongestPath, &length) != 0 || length <= 0) {
        azerr = saved;
        return 0;
    }
    std::string folder(value, static_cast<size_t>(length));
    const auto entries = kvsys::listFolder(kvsys::resolve(folder));
    if (!entries) return 0;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    std::vector<std::string> names;
    for (const kvsys::FolderEntry& e : *entries)
        if (!e.isFolder && isKeyFile(e.name)) names.push_back(kvsys::programPath(e.name));
    std::sort(names.begin(), names.end());
    int32_t ran = 0;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        if (static_cast<int32_t>(path.size()) > kLongestPath) continue;
        if (bnLoadShortcutFile(path.c_str()) == 0) ++ran;
    }
    azerr = saved;
    return ran;
}
