// Starting programs and opening documents: every start goes through an
// argument vector (never a shell), the started process runs on its own and
// nothing waits for it.
//
// Invariants
//  - A command line is split into arguments by the rules the program's
//    callers write it for (blanks separate, double quotes group, backslashes
//    before a quote escape it); a Shift-JIS trail byte is never taken for a
//    backslash.
//  - Texts and paths are Shift-JIS inside the program and UTF-8 at the start.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hlwaz/export.h"

// Documents are opened by the desktop's opener program, found on the search path.
inline constexpr const char* kDocumentOpener = "xdg-open";
// Longest document paths held: shell open, and open with its program.
inline constexpr size_t kShellPathLimit = 261;
inline constexpr size_t kOpenWithPathLimit = 259;

// The arguments of a command line, still Shift-JIS.
std::vector<std::string> mySplitCommandLine(std::string_view commandLine);

extern "C" {
// Starts the program with the arguments of the command line. 0; 100 when the
// process cannot be started. A null or empty program takes the command
// line's first argument as the program.
KV_EXPORT int32_t ajwRunProgram(const char* program, const char* commandLine);
// Starts the program associated with the document. 0; -1 when the document
// does not exist, its path is too long or nothing could be started.
KV_EXPORT int32_t ajwOpenWithProgram(const char* path);
// Opens the document as the desktop does (length bytes of path, or up to a
// terminator). 0; 1 after an information box with the system's reason.
KV_EXPORT int32_t ajwShellOpen(const char* path, int32_t length);
// The same, without looking at the result.
KV_EXPORT void ajwShellOpenQuiet(const char* path, int32_t length);
}
