// The attribute file pickers' folder and the repair of moved paths.
#include "attributes/links.h"

#include <algorithm>
#include <string>
#include <vector>

#include "edit/attrs.h"
#include "hlwaz/status.h"
#include "layers/model.h"

namespace {

// Equals the capacity chooseFile passes to arFileFolder, so each folder accepted here fits there.
constexpr int32_t kFolderBytes = 260;

std::string& fileFolder()
{
    // Built on first use and kept for the life of the program; it holds the parent folder until a
    // path is accepted.
    static std::string f = "..\\";
    return f;
}

// Where a path's file name starts: after its last separator, 0 without one.
// Paths are Shift-JIS: the second byte of a double-byte character may be
// 0x5C and is no separator.
size_t nameAt(const std::string& path)
{
    size_t name = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            // Together with the loop's own step this passes over both bytes. A lead byte that ends
            // the text simply ends the loop.
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') name = i + 1;
    }
    return name;
}

}  // namespace

extern "C" {

// Copies the folder without a terminator, so the caller must use the length. When the capacity is
// too small it returns 1 with length 0 and leaves the buffer alone.
int32_t arFileFolder(char* folder, int32_t capacity, int32_t* length)
{
    const std::string& f = fileFolder();
    *length = 0;
    if (int32_t(f.size()) > capacity) return kv::fail(1);
    std::copy(f.begin(), f.end(), folder);
    *length = int32_t(f.size());
    return 0;
}

int32_t arSetFileFolder(const char* path, int32_t length)
{
    if (!path || length <= 0) return kv::fail(1);
    const std::string p(path, size_t(length));
    // The closing separator stays in: "C:\a\b.txt" has its name at 5 and gives "C:\a\".
    const std::string folder = p.substr(0, nameAt(p));
    // A bare file name has no folder. It is refused, and the remembered folder stays as it was.
    if (folder.empty() || folder.size() > size_t(kFolderBytes)) return kv::fail(1);
    fileFolder() = folder;
    return 0;
}

// Rewrites the values whose folder is exactly the old one, keeping the file names. Files in its
// subfolders do not match, and case counts. Returns 2 at the first failed write, with earlier
// repairs left in place.
int32_t arpcfl(int32_t item, const int32_t* records, int32_t count, const char* oldFolder, int32_t oldLength,
               const char* newFolder, int32_t newLength)
{
    if (!records || count <= 0 || oldLength < 0 || newLength < 0) return 0;
    // Folders are compared and joined without a closing separator.
    auto bare = [](const char* f, int32_t n) {
        std::string s(f, size_t(n));
        while (!s.empty() && nameAt(s) == s.size()) s.pop_back();
        return s;
    };
    const std::string from = bare(oldFolder, oldLength), to = bare(newFolder, newLength);
    std::vector<char> value(512);
    for (int32_t r = count - 1; r >= 0; --r) {
        // Occurrences count from 1, and the first one that is empty or cannot be read ends the
        // record.
        for (int32_t k = 1;; ++k) {
            int32_t length = 0;
            int32_t st = arGetAttrValue(records[r], item, k, value.data(), int32_t(value.size()), &length);
            // The value was longer than the buffer, so the buffer grows to the reported length and
            // the value is read again. It stays large for later values.
            if (st == 1 && length > int32_t(value.size())) {
                value.resize(size_t(length));
                st = arGetAttrValue(records[r], item, k, value.data(), int32_t(value.size()), &length);
            }
            if (length <= 0 || (st != 0 && st != 1)) break;
            const std::string path(value.data(), size_t(std::min<int32_t>(length, int32_t(value.size()))));
            const size_t name = nameAt(path);
            const std::string folder = path.substr(0, name > 0 ? name - 1 : 0);
            // "a.txt" and "\a.txt" both give an empty folder. The name test keeps the first, which
            // has no separator, from matching an empty old folder.
            if (name == 0 || folder != from) continue;
            // The path's own separator is used again. With "C:\old" moved to "D:\new",
            // "C:\old\a.txt" has its name at 7 and becomes "D:\new\a.txt".
            const char separator = path[name - 1];
            const std::string repaired = to + separator + path.substr(name);
            if (b0CellSetOp(records[r], item, k, repaired.data(), int32_t(repaired.size())) != 0) return kv::fail(2);
        }
    }
    return 0;
}

}  // extern "C"
