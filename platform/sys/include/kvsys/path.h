// Program paths and file-system names.
//
// Inside the program a path is Shift-JIS text in Windows form ("C:\DATA\表.klv",
// "sub/file"): both separators are accepted. At the system call it becomes a
// UTF-8 name with '/' separators. Names the program ships or derives are found
// case-insensitively when the exact name does not exist.
#pragma once
#include <string>
#include <string_view>
#include "kvsys/api.h"

namespace kvsys {

// Shift-JIS Windows-style path -> UTF-8 native path with '/' separators.
// A trail byte 0x5C of a double-byte character is never taken for a separator.
// Bytes that are not valid Shift-JIS pass through unchanged. A leading drive
// letter is kept; see stripDrive.
KVSYS_API std::string nativePath(std::string_view programPath);
// UTF-8 native path -> Shift-JIS program path (separators stay '/').
// Characters with no Shift-JIS form become '?'.
KVSYS_API std::string programPath(std::string_view nativePath);
// Removes a leading "X:" drive letter, for routines whose rules ignore it.
KVSYS_API std::string_view stripDrive(std::string_view path);
// Returns path when it exists; otherwise, component by component, the
// existing entry whose name matches case-insensitively (ASCII letters only);
// otherwise path unchanged.
KVSYS_API std::string findCaseInsensitive(const std::string& nativePath);
// nativePath followed by findCaseInsensitive: what a file routine opens.
KVSYS_API std::string resolve(std::string_view programPath);
// Absolute native folder of the running executable, with no trailing '/'.
KVSYS_API std::string programFolder();
// The absolute path of the first regular executable file called name in the
// folders of PATH (empty entries and relative folders skipped); empty when
// none, or when name is empty or holds a '/'.
KVSYS_API std::string findOnPath(std::string_view name);

}  // namespace kvsys
