#include "kvsys/path.h"

#include <dirent.h>
#include <iconv.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace kvsys {
namespace {

// Converts with iconv; an unconvertible byte is handled by onBad (which may
// append a replacement) and skipped, so a bad name never stops the conversion.
template <typename OnBad>
std::string convert(const char* to, const char* from, std::string_view in, OnBad onBad) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    out.reserve(in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[512];
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            size_t width = 1;
            if (errno == EINVAL) width = left;  // truncated sequence at the end
            onBad(out, std::string_view(src, width));
            src += width;
            left -= width;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::string nativePath(std::string_view programPath) {
    // Converted first: in UTF-8 a 0x5C byte can only be a real backslash.
    std::string out = convert("UTF-8", "CP932", programPath,
                              [](std::string& o, std::string_view bad) { o.append(bad); });
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string programPath(std::string_view nativePath) {
    return convert("CP932", "UTF-8", nativePath, [](std::string& o, std::string_view) { o.push_back('?'); });
}

std::string_view stripDrive(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        path.remove_prefix(2);
    return path;
}

std::string findCaseInsensitive(const std::string& nativePath) {
    if (nativePath.empty() || exists(nativePath)) return nativePath;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= nativePath.size()) {
        size_t slash = nativePath.find('/', start);
        if (slash == std::string::npos) slash = nativePath.size();
        parts.push_back(nativePath.substr(start, slash - start));
        start = slash + 1;
    }
    std::string built = nativePath[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) continue;
        std::string candidate = built + part;
        if (!exists(candidate) && part != "." && part != "..") {
            DIR* dir = ::opendir(built.empty() ? "." : built.c_str());
            if (!dir) return nativePath;
            bool found = false;
            while (dirent* e = ::readdir(dir)) {
                if (::strcasecmp(e->d_name, part.c_str()) == 0) {
                    candidate = built + e->d_name;
                    found = true;
                    break;
                }
            }
            ::closedir(dir);
            if (!found) return nativePath;
        }
        built = candidate;
        if (i + 1 < parts.size()) built += '/';
    }
    return built;
}

std::string resolve(std::string_view programPath) { return findCaseInsensitive(nativePath(programPath)); }

std::string programFolder() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    buffer.resize(static_cast<size_t>(n));
    size_t slash = buffer.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

std::string findOnPath(std::string_view name)
{
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // A relative entry would make the answer depend on the current folder.
        if (folder.empty() || folder.front() != '/') continue;
        std::string candidate(folder);
        if (candidate.back() != '/') candidate += '/';
        candidate.append(name);
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace kvsys
