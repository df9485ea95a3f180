// Text-font start and stop around the main frame window.
//
// Invariants
//  - Every release checks its handle first, so stop is safe at any time and
//    a second stop does nothing.
//  - The temporary copy of a vector-font database is deleted only when the
//    VECFONT work value names one plain file inside the TEMPORARY folder:
//    the delete takes wildcards, so a damaged or foreign value must not
//    reach it.
#include "graphics/textfont.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "graphics/generators.h"
#include "graphics/services.h"
#include "hlwa4/fileio.h"
#include "hlwcn/vecfont.h"
#include "hlwaz/status.h"

TextFontState agTextFontState;

namespace {

constexpr int32_t kTemporaryEntry = 14;  // the TEMPORARY key of the configuration table
constexpr int32_t kValueLimit = 260;
// The start face: a 64-character field, its length without trailing blanks.
constexpr char kStartFace[] = "ＭＳ ゴシック";

kvui::HGDIOBJ currentFont(kvui::HDC dc) { return kvui::GetCurrentObject(dc, kvui::OBJ_FONT); }
kvui::BOOL deleteDc(kvui::HDC dc) { return kvui::DeleteDC(dc); }
kvui::BOOL deleteObject(kvui::HGDIOBJ object) { return kvui::DeleteObject(object); }

const TextFontLayers kDefaults{deleteDc, currentFont, deleteObject, m_aiccls, m_befcls, m_aicdel};
TextFontLayers layers = kDefaults;

std::string configValue(int32_t index, int32_t which, bool work)
{
    char buffer[kValueLimit] = {};
    int32_t length = 0;
    const auto& sv = graphicsServices();
    const int32_t s = work ? sv.b1ConfigWorkValue(index, which, buffer, kValueLimit, &length)
                           : sv.b1ConfigValueAt(index, which, buffer, kValueLimit, &length);
    if (s != 0 || length <= 0 || length > kValueLimit) return {};
    std::string v(buffer, static_cast<size_t>(length));
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
}

// Folder separators as one, letters as one case.
std::string canonical(std::string path)
{
    for (char& c : path) {
        if (c == '\\') c = '/';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return path;
}

// A single plain file directly inside folder.
bool plainFileIn(const std::string& file, const std::string& folder)
{
    if (folder.empty() || file.find_first_of("*?") != std::string::npos) return false;
    std::string dir = canonical(folder);
    if (dir.back() != '/') dir += '/';
    const std::string f = canonical(file);
    if (f.size() <= dir.size() || f.compare(0, dir.size(), dir) != 0) return false;
    const std::string name = f.substr(dir.size());
    return name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

void agSetTextFontLayers(const TextFontLayers* l)
{
    layers = kDefaults;
    if (!l) return;
    if (l->deleteDc) layers.deleteDc = l->deleteDc;
    if (l->currentFont) layers.currentFont = l->currentFont;
    if (l->deleteObject) layers.deleteObject = l->deleteObject;
    if (l->closeFontFile) layers.closeFontFile = l->closeFontFile;
    if (l->closeFontDatabase) layers.closeFontDatabase = l->closeFontDatabase;
    if (l->deleteFiles) layers.deleteFiles = l->deleteFiles;
}

extern "C" KV_EXPORT void agTextFontStart(void)
{
    TextFontState& s = agTextFontState;
    s.fontKind = 1;
    s.openMode = 0;
    s.fontDc = nullptr;
    s.handle = 0;
    s.faceNameLength = 0;
    int32_t length = static_cast<int32_t>(sizeof kStartFace) - 1;
    while (length > 0 && kStartFace[length - 1] == ' ') --length;
    agGenerators().agTrueTypeFontSet(kStartFace, length, 0, 0);
}

extern "C" KV_EXPORT void agTextFontStop(void)
{
    TextFontState& s = agTextFontState;
    if (s.openMode == 1) {
        if (s.handle != 0) {
            layers.closeFontFile(s.handle);
            s.handle = 0;
        }
    } else if (s.handle != 0) {
        layers.closeFontDatabase(0, 1);
        const std::string copy = configValue(s.handle - 1, 1, true);
        const std::string temporary = configValue(kTemporaryEntry, 0, false);
        if (!copy.empty() && plainFileIn(copy, temporary)) layers.deleteFiles(copy.c_str());
        s.handle = 0;
    }
    if (s.fontDc) {
        const kvui::HGDIOBJ font = layers.currentFont(s.fontDc);
        layers.deleteDc(s.fontDc);
        if (font) layers.deleteObject(font);
        s.fontKind = 0;
        s.fontDc = nullptr;
        s.faceNameLength = 0;
    }
}

extern "C" KV_EXPORT void agFontStart(void) { agTextFontStart(); }
extern "C" KV_EXPORT void agFontStop(void) { agTextFontStop(); }
