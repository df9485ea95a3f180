// Program starts and document opening through argument vectors.
//
// Invariants
//  - No start goes through a shell: the program and each argument reach the
//    system as separate strings.
//  - A failure is told to the caller; a document that is not there is never
//    handed to the opener.
#include "window/process.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "hlwaz/codepage.h"
#include "kvsys/path.h"
#include "window/modal.h"

namespace {

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes of a path given with a length (negative: up to its terminator),
// stopping at a terminator within the length.
std::string pathText(const char* path, int32_t length) {
    if (!path) return {};
    if (length < 0) return path;
    size_t n = 0;
    while (n < static_cast<size_t>(length) && path[n] != '\0') ++n;
    return std::string(path, n);
}

// Why a document cannot be opened, as the system words it; empty when it can.
std::string documentProblem(const std::string& native) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return std::strerror(errno);
    return {};
}

// The reason for a failed open, Shift-JIS, for the information box.
constexpr const char* kNoOpener = "No program is associated with this file for this operation.";

// 0 when the opener took the document; otherwise the reason.
std::string openDocument(const std::string& path, size_t limit) {
    if (path.empty() || path.size() > limit) return std::strerror(ENAMETOOLONG);
    const std::string native = kvsys::resolve(path);
    if (std::string problem = documentProblem(native); !problem.empty()) return problem;
    if (myStartDocument({kDocumentOpener, native}) != 0) return kNoOpener;
    return {};
}

}  // namespace

std::vector<std::string> mySplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (isLeadByte(c) && i + 1 < n) {
                arg.append(line.substr(i, 2));
                i += 2;
            } else if (c == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') ++slashes, ++i;
                if (i < n && line[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg.push_back('"');
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (c == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg.push_back('"');  // "" inside quotes: one literal quote
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.push_back(static_cast<char>(c));
                ++i;
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

extern "C" {

KV_EXPORT int32_t ajwRunProgram(const char* program, const char* commandLine) {
    std::vector<std::string> args = mySplitCommandLine(commandLine ? commandLine : "");
    if (program && *program) args.insert(args.begin(), program);
    if (args.empty() || args[0].empty()) return 100;
    std::vector<std::string> argv;
    argv.reserve(args.size());
    // The program is a path; a bare name is looked up on the search path.
    const bool bare = args[0].find_first_of("/\\") == std::string::npos;
    argv.push_back(bare ? kv::codepage::sjisToUtf8(args[0]) : kvsys::resolve(args[0]));
    for (size_t k = 1; k < args.size(); ++k) argv.push_back(kv::codepage::sjisToUtf8(args[k]));
    return myStartDocument(argv) == 0 ? 0 : 100;
}

KV_EXPORT int32_t ajwOpenWithProgram(const char* path) {
    return openDocument(pathText(path, -1), kOpenWithPathLimit).empty() ? 0 : -1;
}

KV_EXPORT int32_t ajwShellOpen(const char* path, int32_t length) {
    const std::string reason = openDocument(pathText(path, length), kShellPathLimit);
    if (reason.empty()) return 0;
    int32_t answer = 0;
    myMessageBox(reason.c_str(), -1, 2, 1, 1, &answer);
    return 1;
}

KV_EXPORT void ajwShellOpenQuiet(const char* path, int32_t length) {
    openDocument(pathText(path, length), kShellPathLimit);
}

}  // extern "C"
