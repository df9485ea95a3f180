// Directory copy on native paths.
#include "hlwaz/dircopy.h"

#include <string>

#include "kvsys/files.h"
#include "kvsys/path.h"

namespace {

constexpr int32_t kCannotList = 1;
constexpr int32_t kCannotCreateFolder = 3;

std::string folderPath(const char* programPath) {
    std::string native = kvsys::resolve(programPath ? programPath : "");
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

int32_t copyFolder(const std::string& source, const std::string& destination, bool failIfExists) {
    // The listing is taken whole first, so entries created meanwhile (a
    // destination inside the source) are not visited in this pass.
    const auto entries = kvsys::listFolder(source);
    if (!entries) return kCannotList;
    for (const kvsys::FolderEntry& entry : *entries) {
        const std::string from = source + "/" + entry.name;
        const std::string to = destination + "/" + entry.name;
        if (entry.isFolder) {
            if (kvsys::entryKind(to) == kvsys::EntryKind::Missing && !kvsys::createFolder(to))
                return kCannotCreateFolder;
            if (const int32_t result = copyFolder(from, to, failIfExists); result != 0) return result;
        } else {
            kvsys::copyFile(from, to, failIfExists);  // a failed file copy is not reported
        }
    }
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t m_aadcopy(const char* source, const char* destination, int32_t failIfExists) {
    return copyFolder(folderPath(source), folderPath(destination), failIfExists != 0);
}

KV_END_C
