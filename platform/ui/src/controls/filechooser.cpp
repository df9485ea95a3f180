// The file chooser's rules that need no window: a typed name as a path, the
// folder it opens in, the folder last chosen, a "file:" URI as a path, and
// the desktop's chooser installed in its place.
#include "kvui/filechooser.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "controls/filechooser_internal.h"
#include "hlwaz/codepage.h"
#include "kvsys/path.h"

namespace kvui {
namespace {

namespace fs = std::filesystem;

// Empty until rememberFileDialogFolder stores a folder, and again after forgetFileDialogFolder.
// What it holds is an absolute native path already passed through normal().
std::string& lastFolder() {
    static std::string folder;
    return folder;
}

// Holds an empty chooser until setDesktopFileChooser installs one; askDesktop tests for that and
// lets the own dialog show.
DesktopFileChooser& desktopChooser() {
    static DesktopFileChooser chooser;
    return chooser;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool isFolder(const std::string& native) {
    std::error_code ec;
    return !native.empty() && fs::is_directory(native, ec);
}

// A path without its "." and ".." steps and without a final '/' (the root
// keeps its own).
std::string normal(const std::string& absolute) {
    // This works on the text alone: the path need not exist and symbolic links are not followed.
    // "/a/b/../c/" becomes "/a/c/", and the loop then leaves "/a/c".
    std::string p = fs::path(absolute).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The home folder of the user a "~user" names; empty when there is none.
std::string homeOf(const std::string& user) {
    if (user.empty()) return homeFolder();
    const passwd* pw = ::getpwnam(user.c_str());
    // The passwd record is storage the C library reuses, so the folder is copied out before
    // returning.
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? std::string(pw->pw_dir) : std::string();
}

// Gives -1 for anything but a hex digit, which the "%" decoding takes as a malformed URI.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An absolute HOME wins over the password database; an unset or relative one falls through to the
// entry of the real user id. Empty when neither gives an absolute path.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? std::string(pw->pw_dir) : std::string();
}

TypedPath resolveTypedPath(std::string_view shownFolder, std::string_view typedProgramText, std::string_view home) {
    TypedPath out;
    size_t first = typedProgramText.find_first_not_of(' ');
    if (first == std::string_view::npos) return out;
    size_t last = typedProgramText.find_last_not_of(' ');
    std::string typed = kvsys::nativePath(typedProgramText.substr(first, last - first + 1));
    if (typed.empty()) return out;
    // Read from the typed text because normal() drops the final '/', the one thing that tells
    // "docs/", surely a folder, from "docs", perhaps a file.
    const bool endsInSeparator = typed.back() == '/';
    std::string base;
    if (typed[0] == '~') {
        // "~" and "~/x" are the user's own; "~name/x" another user's; a
        // "~name" of no such user is a plain name in the folder shown.
        const size_t slash = typed.find('/');
        // For "~name/x" the slash is at 5, so the user is the 4 characters from 1, "name", and "x"
        // is left to join to that home.
        const std::string user = typed.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        const std::string folder = user.empty() ? std::string(home) : homeOf(user);
        if (!folder.empty()) {
            base = folder;
            typed = slash == std::string::npos ? std::string() : typed.substr(slash + 1);
        }
    }
    std::string joined;
    // After a bare "~" typed is empty, but base is then set, so testing base first means typed[0]
    // is looked at only when there is text.
    if (!base.empty()) joined = base + "/" + typed;
    else if (typed[0] == '/') joined = typed;
    else joined = std::string(shownFolder) + "/" + typed;
    out.native = normal(joined);
    // The leaf comes from the typed text, since normal() has already resolved "." and ".." in
    // out.native. A true folder flag says a folder was meant, not that it exists; accept() in the
    // file dialog checks that.
    const std::string leaf = fs::path(typed).filename().string();
    out.folder = endsInSeparator || typed.empty() || leaf == "." || leaf == ".." || isFolder(out.native);
    out.valid = true;
    return out;
}

// Each candidate is tested on disk at every call, so a folder removed since it was remembered
// falls through to the next. The current directory is the last resort and is returned untested.
std::string fileDialogStartFolder(std::string_view askedProgramPath) {
    if (!askedProgramPath.empty()) {
        const std::string asked = kvsys::nativePath(askedProgramPath);
        std::error_code ec;
        const std::string absolute = normal(fs::absolute(asked, ec).string());
        if (!ec && isFolder(absolute)) return absolute;
    }
    if (isFolder(lastFolder())) return lastFolder();
    if (const std::string home = homeFolder(); isFolder(home)) return normal(home);
    std::error_code ec;
    return fs::current_path(ec).string();
}

// "/a/b.txt" remembers "/a". For several files fileDialog passes their folder with a '/' added, so
// parent_path() gives that folder itself. A relative path leaves the remembered folder as it was.
void rememberFileDialogFolder(std::string_view chosenProgramPath) {
    const std::string native = kvsys::nativePath(chosenProgramPath);
    const std::string folder = fs::path(native).parent_path().string();
    if (!folder.empty() && folder[0] == '/') lastFolder() = normal(folder);
}

void forgetFileDialogFolder() { lastFolder().clear(); }

// *native is written only on success, so a refused URI leaves the caller's string alone.
bool nativePathOfFileUri(std::string_view uri, std::string* native) {
    constexpr size_t kMaxPath = 4096;
    constexpr std::string_view kScheme = "file://";
    if (uri.size() < kScheme.size()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) != kScheme[i]) return false;
    std::string_view rest = uri.substr(kScheme.size());
    // The host: none or "localhost", the machine the program runs on.
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return false;
    rest = rest.substr(slash);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        // Tested before decoding: a bare '?' or '#' would start a query or fragment, while "%3F"
        // is a real '?' in a file name.
        if (c == '?' || c == '#') return false;
        if (c == '%') {
            // Both digits must lie inside the text: in "/%4" i is 1 and i + 2 equals the size, 3.
            // For "%41" the byte is 4 * 16 + 1 = 65, 'A'.
            if (i + 2 >= rest.size()) return false;
            const int high = hexValue(rest[i + 1]), low = hexValue(rest[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Comes after decoding so that "%00" is refused too; a NUL separates the names in a result
        // of several files.
        if (c == '\0') return false;
        path += c;
        if (path.size() > kMaxPath) return false;
    }
    if (path.empty() || path[0] != '/') return false;
    *native = path;
    return true;
}

// Failed makes askDesktop fall back to the own dialog, while Cancelled ends the request. *choice
// is written only on the way to Chosen.
DesktopChoice choiceOfDesktopAnswer(const FileDialogOptions& options, uint32_t response,
                                    const std::vector<std::string>& uris, std::string_view filterName,
                                    FileDialogChoice* choice) {
    if (response == 1) return DesktopChoice::Cancelled;
    if (response != 0 || uris.empty() || (uris.size() > 1 && (options.save || !options.multiple)))
        return DesktopChoice::Failed;
    std::vector<fs::path> files;
    for (const std::string& uri : uris) {
        std::string native;
        if (!nativePathOfFileUri(uri, &native)) return DesktopChoice::Failed;
        fs::path file = fs::path(native).lexically_normal();
        if (!file.has_filename()) return DesktopChoice::Failed;
        files.push_back(file);
    }
    FileDialogChoice out;
    // The index counts from 1 and stays 1 when no filter name matches. Names are compared in
    // UTF-8, so each filter's own is converted first.
    out.filterIndex = 1;
    for (size_t i = 0; i < options.filters.size(); ++i)
        if (!filterName.empty() && kv::codepage::sjisToUtf8(options.filters[i].first) == filterName)
            out.filterIndex = static_cast<int>(i) + 1;
    if (files.size() == 1) {
        fs::path file = files[0];
        const std::string& ext = options.defaultExtension;
        if (options.save && !ext.empty() && ext != "*" && !file.has_extension()) file += "." + kvsys::nativePath(ext);
        out.result = kvsys::programPath(file.string());
    } else {
        // Several files become the folder, a NUL, then each name with a NUL between, so "/a/x" and
        // "/a/y" give "/a", "x", "y". One folder serves them all, hence the refusal when parents
        // differ.
        const fs::path folder = files[0].parent_path();
        out.result = kvsys::programPath(folder.string());
        for (const fs::path& f : files) {
            if (f.parent_path() != folder) return DesktopChoice::Failed;
            out.result.append(1, '\0').append(kvsys::programPath(f.filename().string()));
        }
    }
    *choice = out;
    return DesktopChoice::Chosen;
}

DesktopFileChooser setDesktopFileChooser(DesktopFileChooser chooser) {
    // A moved-from chooser has no value to rely on, so the new one is stored at once. The previous
    // one goes back to the caller, who can reinstall it.
    DesktopFileChooser previous = std::move(desktopChooser());
    desktopChooser() = std::move(chooser);
    return previous;
}

namespace controls {
const DesktopFileChooser& installedDesktopChooser() { return desktopChooser(); }
}  // namespace controls

}  // namespace kvui
