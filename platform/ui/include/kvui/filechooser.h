// What the file chooser (kvui::fileDialog in kvui/controls.h) decides
// before and after the user acts: how a typed name is read, the folder it
// opens in, and the desktop's own chooser that is used in its place when the
// desktop offers one.
//
// Invariants
//  - A typed name is read the same way by the chooser and by its tests: the
//    rules are here, free of any window.
//  - Paths are native (UTF-8, '/') unless named program paths (Shift-JIS).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kvui/controls.h"

namespace kvui {

// A name typed into the chooser's field, as a path: "~" and "~/..." lie
// under the home folder ("~user/..." under that user's), "/..." is
// absolute, anything else lies under the folder shown; both separators are
// taken and "." and ".." steps resolved.
struct TypedPath {
    bool valid = false;   // false for an empty (or blank) name
    std::string native;   // the absolute native path, without a final '/' (the root keeps its own)
    bool folder = false;  // it names a folder: a final separator, "~", "." or "..", or an existing folder
};
TypedPath resolveTypedPath(std::string_view shownFolder, std::string_view typedProgramText, std::string_view home);

// The user's home folder (native): HOME when it is absolute, else the
// password database's; empty when neither is known.
std::string homeFolder();
// The folder the chooser opens in (native): the asked one (a program path)
// when it is an existing folder; else the folder of the last file chosen in
// a chooser of this run; else the home folder; else the current folder.
std::string fileDialogStartFolder(std::string_view askedProgramPath);
// The folder of a chosen file (a program path) becomes the last folder.
void rememberFileDialogFolder(std::string_view chosenProgramPath);

// The native path a "file:" URI names ("file:///home/u/a%20b.klv3",
// "file://localhost/..."), percent escapes decoded; false for any other
// URI, a relative or empty path, a NUL or a bad escape, or a path longer
// than 4096 bytes.
bool nativePathOfFileUri(std::string_view uri, std::string* native);

// ---- the desktop's chooser -------------------------------------------------------------
enum class DesktopChoice { Chosen, Cancelled, Failed };
using DesktopChooserDone = std::function<void(DesktopChoice, const FileDialogChoice&)>;
// Starts the desktop's chooser for the options (their folder the start
// folder, a program path), calling done once, later, from the window
// system's wait; false when the desktop offers none. Failed (the desktop's
// chooser broke off) shows the window system's own chooser instead.
using DesktopFileChooser = std::function<bool(const FileDialogOptions&, DesktopChooserDone done)>;
// Installs it (empty: none, the default); returns the previous one.
DesktopFileChooser setDesktopFileChooser(DesktopFileChooser chooser);
// What a desktop chooser's answer chooses: its response (0 chosen, 1
// cancelled, anything else it broke off), the URIs chosen and the name
// (UTF-8) of the filter it ended on. Chosen only with one URI, or several
// of one folder for a multiple open, each a local file: the choice is then
// the path (or the folder and the names, NUL between them), a save's name
// with the default extension it lacked, and the filter's 1-based number (1
// when it names none of the options' filters). A damaged answer is Failed.
DesktopChoice choiceOfDesktopAnswer(const FileDialogOptions& options, uint32_t response,
                                    const std::vector<std::string>& uris, std::string_view filterName,
                                    FileDialogChoice* choice);

}  // namespace kvui
