// File kinds, the pending file, dropped files.
#include "shell/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "cmdlang/varstore.h"
#include "dxf/api.h"
#include "jww/api.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "qvf/api.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "sxf/api.h"
#include "window/modal.h"

namespace {

PendingFile gPending{};

struct KindRow {
    int32_t kind;
    const char* extension;
};
constexpr KindRow kKinds[] = {
    {1, "klv3"}, {1, "klv"}, {1, "dbm"}, {2, "dxf"}, {4, "jwc"}, {7, "bmp"}, {7, "jpg"}, {7, "png"}, {7, "tif"},
    {8, "qvb"},  {8, "qvt"}, {9, "jww"}, {10, "mpx"}, {11, "sfc"}, {12, "ply"},
};

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A menu name from a command-language text variable when it is set, else the built-in one.
std::string nameOf(const char* variable, const char* fallback)
{
    char* address = nullptr;
    int32_t length = 0;
    if (acTextVariableAddress(variable, &address, &length) == 0 && address && length > 0) {
        std::string v(address, static_cast<size_t>(length));
        while (!v.empty() && v.back() == ' ') v.pop_back();
        if (!v.empty()) return v;
    }
    return fallback;
}

// Runs an import with the import's option prompt off for its length (an
// unbound importer leaves the switch read as off).
template <typename Import>
int32_t withPromptOff(void (*prompt)(int32_t*), void (*setPrompt)(int32_t), Import import)
{
    int32_t was = 0;
    prompt(&was);
    if (was) setPrompt(0);
    const int32_t r = import();
    if (was) setPrompt(was);
    return r;
}

struct Dropped {
    int32_t kind;
    std::string path;
};

int32_t importOne(const Dropped& d, size_t listSize)
{
    const DxfApi& dxf = kv::dxf::api();
    const JwwApi& jww = kv::jww::api();
    const SxfApi& sxf = kv::sxf::api();
    const char* p = d.path.c_str();
    const auto n = static_cast<int32_t>(d.path.size());
    switch (d.kind) {
    case 2: return withPromptOff(dxf.bdGetShowDialog, dxf.bdSetShowDialog, [&] { return dxf.bdtxfi(p, n); });
    case 4: return withPromptOff(jww.bjcInteractiveGet, jww.bjcInteractiveSet, [&] { return jww.bjcadi(p, n); });
    case 9: return withPromptOff(jww.bjwInteractiveGet, jww.bjwInteractiveSet, [&] { return jww.BJWIMPJW(p, n); });
    case 10: return withPromptOff(jww.bjmInteractiveGet, jww.bjmInteractiveSet, [&] { return jww.bjmtxfi(p, n); });
    case 12: return withPromptOff(sxf.blpInteractiveGet, sxf.blpInteractiveSet, [&] { return sxf.BLPTXFI(p, n); });
    case 8: return kv::qvf::api().ceifil(p, n);
    case 11: {
        // The interactive switch (option 0) and, for more than one file, the
        // sheet window (option 3) are off for the import.
        int32_t option0 = 0, option3 = 0, sheet = 0;
        sxf.bkOptionGet(0, &option0);
        sxf.bkOptionGet(3, &option3);
        sxf.bkOptionSet(0, 0);
        if (listSize > 1) sxf.bkOptionSet(3, 0);
        const int32_t r = sxf.bktxfi(p, n, 100, &sheet);
        sxf.bkOptionSet(0, option0);
        if (listSize > 1) sxf.bkOptionSet(3, option3);
        return r;
    }
    default: return 0;
    }
}

}  // namespace

PendingFile& b1PendingFile() { return gPending; }

extern "C" {

int32_t file_kind_by_extension(const char* path, int32_t length)
{
    if (!path || length < 5) return 0;
    std::string_view extension;
    for (int32_t i = length - 1; i >= length - 5; --i) {
        if (path[i] != '.') continue;
        const std::string_view after(path + i + 1, static_cast<size_t>(length - i - 1));
        if (after.size() < 3) return 0;
        extension = after;
    }
    if (extension.size() < 3) return 0;
    for (const KindRow& row : kKinds)
        if (sameIgnoringCase(extension, row.extension)) return row.kind;
    return 0;
}

void b1SetPendingFile(int32_t kind, const char* path, int32_t length)
{
    if (length < 0 || length > static_cast<int32_t>(sizeof gPending.path)) return;
    gPending.kind = kind;
    gPending.length = length;
    std::memset(gPending.path, 0, sizeof gPending.path);
    if (length > 0) std::memcpy(gPending.path, path, static_cast<size_t>(length));
}

int32_t b1TakeDroppedFile(const char* path, int32_t length)
{
    if (length > static_cast<int32_t>(sizeof gPending.path)) return 0;
    const int32_t kind = file_kind_by_extension(path, length);
    if (kind != 0) b1SetPendingFile(kind, path, length);
    return kind;
}

int32_t b1DropFiles(void)
{
    const int32_t count = kv::shell::shellDropHooks().droppedFileCount();
    if (count <= 0) return 0;
    std::vector<Dropped> imports;
    int32_t result = 0;
    bool popup = false;
    for (int32_t i = 0; i < count && !popup; ++i) {
        char path[1025];
        int32_t length = 0;
        kv::shell::shellDropHooks().droppedFile(i, path, 1024, &length);
        if (length <= 0) continue;
        const int32_t kind = file_kind_by_extension(path, length);
        if (kind == 0 || kind == 3 || kind == 5 || kind == 6) continue;
        if (kind == 1 || kind == 7) {
            popup = true;
            const std::string menuName = kind == 1 ? nameOf("ZMENUF1", "ファイル") : nameOf("ZMENUI1", "イメージ貼り付け");
            const std::string itemName = kind == 1 ? nameOf("ZMENUF2", "開く") : nameOf("ZMENUI2", "ファイルから貼り付け");
            int32_t menu = 0, item = 0, more = 0;
            bnFindCommand(menuName.c_str(), static_cast<int32_t>(menuName.size()), &menu);
            if (menu != 0) {
                int32_t found = 0;
                bnFindItemsByName(menu, itemName.c_str(), static_cast<int32_t>(itemName.size()), &item, 1, &found, &more);
                if (found < 1) item = 0;
            }
            if (menu != 0 && item != 0 && bnItemAction(menu, item) == 0) {
                BNACMD();
                b1SetPendingFile(kind, path, length);
                result = -1;
            } else {
                result = 1;
            }
            continue;
        }
        imports.push_back({kind, std::string(path, static_cast<size_t>(length))});
    }
    if (!popup && !imports.empty() && hook_Drag_File() != 0) {
        int32_t failure = 0;
        for (const Dropped& d : imports) {
            const int32_t r = importOne(d, imports.size());
            if (failure == 0) failure = r;
        }
        int32_t answer = 0;
        if (failure != 0)
            myMessageBox("ファイルのインポート処理中にエラーが発生しました。\n一部のデータが読み込まれていない可能性があります。", -1, 1, 1, 1,
                         &answer);
        else
            myMessageBox("ファイルは正常にインポートされました。", -1, 2, 1, 1, &answer);
    }
    kv::shell::shellDropHooks().droppedFilesFree();
    return result;
}

int32_t b1ImportPendingFile(void)
{
    if (gPending.kind != 2 && gPending.kind != 4) return 0;
    importOne({gPending.kind, std::string(gPending.path, static_cast<size_t>(gPending.length))}, 1);
    gPending.kind = 0;
    return 0;
}

}  // extern "C"
