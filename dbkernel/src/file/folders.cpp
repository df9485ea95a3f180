// Folders: the current folder, folder creation, full paths and the user's
// special folders (the XDG base and user folders of the desktop).
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "file/filetable.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"

namespace kv::file {
namespace {

// Answers path questions in the program's own notation while working on native paths: incoming
// text is converted for the system calls, and results are converted back before they are measured
// and copied. The limit of 260 applies to the program's text, not to the native path. The special
// folders come from XDG variables or the user's folder list and fall back to places below the home
// folder.
constexpr size_t kMaxPath = 260;

// The text of a (path, length) pair; a negative length runs to the NUL.
std::string_view pathText(const char* path, int32_t length) {
    if (!path) return {};
    return length < 0 ? std::string_view(path) : std::string_view(path, static_cast<size_t>(length));
}

bool isFolder(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
}

// Creates a native folder and its missing parents.
bool createFolders(const std::string& native) {
    // Each prefix that ends before a slash or at the end is one level: "/a/b" gives "/a", then
    // "/a/b". Starting at 1 skips the root.
    for (size_t i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native[i] != '/') continue;
        std::string level = native.substr(0, i);
        // Another process may create the level between the two calls, so EEXIST is accepted; the
        // final isFolder catches a plain file in the way.
        if (!exists(level) && ::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return isFolder(native);
}

// Doubles the buffer while the path does not fit; other errors give an empty string.
std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Removes "." and ".." segments and doubled separators of an absolute
// native path; a trailing separator stays.
std::string normalize(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= absolute.size()) {
        size_t slash = absolute.find('/', start);
        if (slash == std::string::npos) slash = absolute.size();
        std::string part = absolute.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += '/' + p;
    if (out.empty() || absolute.back() == '/') out += '/';
    return out;
}

// HOME counts only when absolute; otherwise the password database is asked. Empty means that no
// home is known, which callers must check.
std::string homeFolder() {
    const char* home = ::getenv("HOME");
    if (home && *home == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string xdgBase(const char* variable, const char* fallback) {
    const char* value = ::getenv(variable);
    if (value && *value == '/') return value;
    std::string home = homeFolder();
    return home.empty() ? std::string() : home + fallback;
}

// A folder of the user's user-dirs.dirs ("XDG_DESKTOP_DIR"), else home/fallback.
std::string userFolder(const std::string& key, const char* fallback) {
    std::string home = homeFolder();
    if (home.empty()) return {};
    std::string config = xdgBase("XDG_CONFIG_HOME", "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // The minimum size makes sure that the closing quote is not the opening one.
        if (line.rfind(key + "=\"", 0) != 0 || line.size() < key.size() + 3 || line.back() != '"') continue;
        // For XDG_DESKTOP_DIR="$HOME/Desk" the key has 15 characters, so the value starts at 17
        // and the closing quote is cut off; after the home folder only "/Desk" is then appended.
        std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
        if (value.rfind("$HOME", 0) == 0) return home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return home + "/" + fallback;
}

// The caller's buffer must hold 260 bytes: up to 259 characters and the NUL.
bool putPath(const std::string& native, char* out) {
    std::string text = kvsys::programPath(native);
    if (text.empty() || text.size() >= kMaxPath) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace
}  // namespace kv::file

using namespace kv::file;
using kv::fail;

KV_BEGIN_C

KV_EXPORT int32_t m_aichdir(const char* path, int32_t length) {
    std::string_view text = pathText(path, length);
    if (text.size() > kMaxPath) return fail(2);
    if (text.empty() || ::chdir(nativeName(text).c_str()) != 0) return fail(1);
    return 0;
}

// Creates only the levels followed by a separator: for "\data\sub\x" that is \data and \data\sub,
// while x is taken as a file name and left alone.
KV_EXPORT int32_t m_aicrdir(const char* path, int32_t length) {
    std::string_view text = pathText(path, length);
    if (text.size() > kMaxPath) return fail(2);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The second byte of a double-byte character can have the value of '\', so it is skipped
        // together with its lead byte.
        if (isLeadByte(c) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (c != '\\' && c != '/') continue;
        if (i == 0) continue;  // the root
        // Looked up anew at each level, so that parents found or created before are matched in
        // their existing spelling.
        std::string native = nativeName(text.substr(0, i));
        if (!exists(native) && ::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST) return fail(1);
    }
    return 0;
}

KV_EXPORT int32_t m_aigcdir(char* buffer, int32_t size, int32_t* length) {
    std::string native = currentFolder();
    std::string text = native.empty() ? std::string() : kvsys::programPath(native);
    if (text.empty() || text.size() > kMaxPath) return fail(1);
    *length = static_cast<int32_t>(text.size());
    // *length is already set, so a caller with too little room learns the size needed. The text is
    // copied without a NUL.
    if (size < *length) return fail(2);
    std::memcpy(buffer, text.data(), text.size());
    return 0;
}

KV_EXPORT int32_t m_aifull(const char* path, int32_t length, char* buffer, int32_t size, int32_t* full_length) {
    *full_length = 0;
    std::string_view text = pathText(path, length);
    if (text.size() >= kMaxPath) return fail(1);
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    if (text.empty()) return fail(1);
    std::string native = kvsys::nativePath(text);
    if (native[0] != '/') {
        std::string here = currentFolder();
        if (here.empty()) return fail(1);
        native = here + '/' + native;
    }
    std::string full = kvsys::programPath(normalize(native));
    // The needed size counts the NUL, the length on success does not: a 10-character path fails
    // with size 10 and reports 11, but with size 11 succeeds and reports 10.
    if (size < 0 || full.size() >= static_cast<size_t>(size)) {
        *full_length = static_cast<int32_t>(full.size() + 1);
        return fail(1);
    }
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    *full_length = static_cast<int32_t>(full.size());
    return 0;
}

KV_EXPORT int32_t m_aiGetAppDataPath(const char* subfolder, char* path) {
    std::string base = xdgBase("XDG_DATA_HOME", "/.local/share");
    if (base.empty() || !createFolders(base)) return fail(1);
    std::string text = kvsys::programPath(base);
    if (subfolder && *subfolder) text.append("/").append(subfolder);
    // Checked before the subfolder is created, so a path that is too long leaves no new subfolder
    // behind.
    if (text.size() >= kMaxPath) return fail(1);
    if (subfolder && *subfolder) {
        std::string native = nativeName(text);
        // Only one level is made here: a subfolder with missing parents fails, unlike the base,
        // which createFolders builds whole.
        if (!isFolder(native) && ::mkdir(native.c_str(), 0777) != 0) return fail(1);
    }
    std::memcpy(path, text.c_str(), text.size() + 1);
    return 0;
}

// Returns 1 for success and 0 for failure or an unknown kind, unlike its neighbours, where 0 is
// success. The folder is named but not created.
KV_EXPORT int32_t m_aigsplpath(int32_t kind, char* path) {
    std::string native;
    switch (kind) {
    case 0: native = userFolder("XDG_DOCUMENTS_DIR", "Documents"); break;
    case 1: native = userFolder("XDG_DESKTOP_DIR", "Desktop"); break;
    case 2: {
        std::string base = xdgBase("XDG_DATA_HOME", "/.local/share");
        if (!base.empty()) native = base + "/Favorites";
        break;
    }
    default: return 0;
    }
    return !native.empty() && putPath(native, path) ? 1 : 0;
}

KV_END_C
