// Files and folders on native paths (UTF-8, '/' separators; see path.h for
// the conversion from program paths).
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "kvsys/api.h"

namespace kvsys {

enum class EntryKind { Missing, File, Folder, Other };

// What the path names. A symbolic link is followed; a dangling one is Other.
KVSYS_API EntryKind entryKind(const std::string& path);

struct FolderEntry {
    std::string name;      // the entry's own name, never "." or ".."
    bool isFolder = false; // a real folder; a link to a folder is not one, so
                           // a walk down the tree cannot loop
};

// The entries of a folder in the order the system gives them; nullopt when
// the folder cannot be listed.
KVSYS_API std::optional<std::vector<FolderEntry>> listFolder(const std::string& path);

// Creates one folder (its parent must exist). False when it cannot be created
// or something already has that name.
KVSYS_API bool createFolder(const std::string& path);

// Copies a regular file with its permission bits and last-write time. The
// copy is written beside the destination and renamed over it, so a failed
// copy leaves the destination as it was. With failIfExists an existing
// destination is left alone and the copy fails; otherwise it is replaced,
// unless it is read-only. False on any failure.
KVSYS_API bool copyFile(const std::string& from, const std::string& to, bool failIfExists);

}  // namespace kvsys
