// Helpers shared by the drawing-file sources (open, save and close, backup).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/slots.h"

namespace kvdraw {

// A slot's blank-padded field as text (trailing blanks and anything after a NUL dropped).
std::string fieldText(const char* field, size_t size = 260);
void setField(char* field, std::string_view text);
// The value of a configuration key; false when the key cannot be read.
bool keyValue(const char* key, std::string& value);
// The folder of key TEMPORARY, the program folder (".") when it is missing;
// a separator is appended when the value has none at its end.
std::string temporaryFolder();
// Makes a unique work-file name in the temporary folder.
bool makeWorkName(std::string& work);
// A slot entry, or nullptr outside 1 .. capacity.
DrawingSlot* slotEntry(int32_t slot);
bool slotOpen(int32_t slot);
// Questions and reports.
int32_t ask(int32_t number, int32_t icon, int32_t buttons, int32_t defaultButton);
int32_t askText(const std::string& text, int32_t icon, int32_t buttons, int32_t defaultButton);
// Wait cursor and guidance line for the life of an operation.
class Busy {
public:
    explicit Busy(int32_t guidance);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int32_t shape_ = 0;
};
// Remembers the current folder and makes the program folder current; restores on exit.
class InProgramFolder {
public:
    InProgramFolder();
    ~InProgramFolder();
    InProgramFolder(const InProgramFolder&) = delete;
    InProgramFolder& operator=(const InProgramFolder&) = delete;
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};
// A size of -1 for a missing file.
int64_t fileSize(const std::string& path);
bool fileExists(const std::string& path);
void removeFile(const std::string& path);
// Copies from to a temporary name beside to and renames it over to. 0 or an errno-like code.
int32_t copyReplacing(const std::string& from, const std::string& to);
// Stops and (seconds > 0) starts timer 3 of the main window.
void restartBackupTimer(int32_t seconds);
void stopBackupTimer();
// Whether the current drawing has changes since its change-check mark.
bool drawingChanged();
// The untitled flag of a slot.
void setUntitled(int32_t slot, bool on);
// Whether the path's last component is "KLVW" + two digits + ".".
bool untitledName(const std::string& path);
// Set while an open takes its database from a backup copy (its internal files resume from the copy).
bool& recoveringOpen();
// Whether two paths name one file as the file layer resolves them (the same
// inode when both exist, else the same normalised absolute path).
bool sameFile(const std::string& a, const std::string& b);
// Normalised absolute form of a path for comparisons ('/' separators, no "." or "..").
std::string normalisedPath(const std::string& path);
// The folder the drawing dialogs open in: a named drawing's own (given for
// the save of one), else the folder a drawing dialog of this run chose, else
// the folder of key DBSERVER when the settings name one of the user's rather
// than the program's own DB folder beside it; empty for the dialog's own
// choice (the folder last chosen in, the home folder).
std::string drawingDialogFolder(const std::string& dbserver, const std::string& namedDrawing);
// A drawing dialog chose a file: the next ones open in its folder (key DBSERVER).
void noteDrawingDialogFolder();
void resetDrawingDialogFolder();

}  // namespace kvdraw
