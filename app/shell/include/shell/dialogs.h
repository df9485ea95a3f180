// File dialogs by kind code: the kind picks the title, the filter list and
// the default extension; callers get the chosen path (or, with multiple
// selection, the folder and the names separated by NUL bytes) and its length.
//
// The dialog itself is a backend: the test script's answers in headless runs;
// without one, the window system's own file dialog.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hlwaz/export.h"

struct FileDialogFilter {
    const char* description;
    const char* pattern;
};

struct FileDialogKind {
    int32_t kind;
    const char* title;
    std::vector<FileDialogFilter> filters;
    const char* defaultExtension;
};

// The row of a kind (already less 1000); nullptr for a kind without a row.
const FileDialogKind* openDialogKind(int32_t kind);
const FileDialogKind* saveDialogKind(int32_t kind);

struct FileDialogRequest {
    bool save = false;
    int32_t kind = 0;               // the table's kind (without the 1000)
    std::string title;              // empty: the platform's default
    std::vector<FileDialogFilter> filters;
    std::string defaultExtension;
    std::string folder;             // empty: the platform's choice
    std::string initialName;
    bool multiple = false;          // open: several files
    bool overwritePrompt = false;   // save: ask before replacing
};

struct FileDialogAnswer {
    bool chosen = false;         // false: cancelled or failed
    std::string result;          // a path, or folder NUL name NUL name ... for multiple selection
    int32_t filterIndex = 1;     // 1-based
};

using FileDialogBackend = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// Installs the backend (empty: the window system's dialog); returns the previous one.
FileDialogBackend setFileDialogBackend(FileDialogBackend backend);

extern "C" {
// 0 with the result (no terminator); 1 cancelled or failed; 2 longer than
// capacity (nothing copied, the length still reported).
KV_EXPORT int32_t openFileDialog(int32_t kind, const char* title, const char* initialName, int32_t reserved,
                                 const char* folder, char* buffer, int32_t capacity, int32_t* length);
KV_EXPORT int32_t openFileDialogDefault(int32_t kind, int32_t reserved, const char* folder, char* buffer,
                                        int32_t capacity, int32_t* length);
KV_EXPORT int32_t saveFileDialog(int32_t kind, const char* title, int32_t reserved, const char* folder,
                                 const char* initialName, char* buffer, int32_t capacity, int32_t* length,
                                 int32_t* filterIndex);
KV_EXPORT int32_t saveFileDialogDefault(int32_t kind, int32_t reserved, const char* folder, const char* initialName,
                                        char* buffer, int32_t capacity, int32_t* length);
KV_EXPORT int32_t saveFileDialogTitled(int32_t kind, const char* title, int32_t reserved, const char* folder,
                                       const char* initialName, char* buffer, int32_t capacity, int32_t* length);
}
