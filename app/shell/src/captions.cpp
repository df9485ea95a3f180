// Caption texts, the main window's caption and the QVB export name.
#include "shell/captions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "window/winops.h"

namespace {

// The window caption is these texts joined in index order. Index 0 holds the program title and
// index 1 the drawing's title; an empty entry adds nothing.
std::string gTexts[6];
// While null, b1RefreshCaption writes to the main window instead.
void (*gSink)(const char*) = nullptr;
int32_t (*gNamedDrawing)(void) = nullptr;
int32_t (*gSheetName)(int32_t sheet, char* buffer, int32_t capacity, int32_t* length) = nullptr;

constexpr std::string_view kTitle = "Kelvane";
constexpr std::string_view kUntitled = "新規";

void showOnMainWindow(const char* caption)
{
    // Looked up until a nonzero number comes back, then kept for every later caption.
    static int32_t mainWindow = 0;
    if (mainWindow == 0) bxMainWindowNumber(&mainWindow);
    bxSetWindowTitle(mainWindow, caption);
}

// Reads three characters unchecked, so callers make sure s has them, and three must be upper case.
// Anything after the third is ignored: "klv3" matches "KLV".
bool upperIs(std::string_view s, const char* three)
{
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(s[static_cast<size_t>(i)])) != three[i]) return false;
    return true;
}

// The name a path gives: scanned from its end, the first "." cuts the path
// unless a foreign extension of three or more characters follows it (then
// the new-drawing name); the first "\" ends the scan.
std::string nameFromPath(std::string path, const std::string& sheetName, bool haveSheet)
{
    // Every dot of the last path part is tested, not just the last one. "plan.v2.klv" is cut to
    // "plan.v2" and then to "plan", as "v2" is too short to count as foreign; "plan.rev2.klv" ends
    // as the new-drawing name. That result wins even over a sheet name.
    for (size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (c == '.') {
            const std::string_view after = std::string_view(path).substr(i + 1);
            if (after.size() >= 3 && !upperIs(after, "KLV") && !upperIs(after, "DBM")) return std::string(kUntitled);
            path.resize(i);
            continue;
        }
        if (c == '\\' || c == '/') {
            std::string name = haveSheet ? sheetName : path.substr(i + 1);
            return name.empty() ? std::string(kUntitled) : name;
        }
    }
    // Reached only when the path holds no separator.
    return haveSheet && !sheetName.empty() ? sheetName : (path.empty() ? std::string(kUntitled) : path);
}

}  // namespace

std::string b1CaptionText(int32_t k) { return k >= 0 && k < 6 ? gTexts[k] : std::string(); }

void b1ResetCaptions()
{
    for (std::string& t : gTexts) t.clear();
}

// Each text that is present is followed by a blank, the last one too.
std::string b1JoinedCaption()
{
    std::string caption;
    for (const std::string& t : gTexts)
        if (!t.empty()) caption.append(t).push_back(' ');
    return caption;
}

void b1SetCaptionSink(void (*sink)(const char*)) { gSink = sink; }
void b1SetNamedDrawingQuery(int32_t (*query)(void)) { gNamedDrawing = query; }
void b1SetSheetNameQuery(int32_t (*query)(int32_t, char*, int32_t, int32_t*)) { gSheetName = query; }

extern "C" {

// A negative length means text is NUL-terminated; a length of 0 clears the entry. On 1 (bad index)
// or 2 (260 bytes or more) the old text stays.
int32_t b1SetCaptionText(int32_t k, const char* text, int32_t length)
{
    if (k < 0 || k > 5) return 1;
    const size_t n = length < 0 ? (text ? std::strlen(text) : 0) : static_cast<size_t>(length);
    if (n >= 260) return 2;
    gTexts[k].assign(text ? text : "", n);
    return 0;
}

void b1SetTitle(void)
{
    b1SetCaptionText(0, kTitle.data(), static_cast<int32_t>(kTitle.size()));
    // Both kinds of colour that match the background take their second colour.
    kv::materials::api().bcSetDisplayMode(3);
}

// No terminator is written, so the caller must go by length, which is left unset when -1 is
// returned.
int32_t b1ProgramTitle(char* buffer, int32_t capacity, int32_t* length)
{
    const std::string& t = gTexts[0];
    if (static_cast<int64_t>(t.size()) > capacity) return -1;
    std::memcpy(buffer, t.data(), t.size());
    *length = static_cast<int32_t>(t.size());
    return 0;
}

void b1RefreshCaption(void)
{
    if (ajwGetHostWindow()) return;  // the host owns the caption
    const std::string caption = b1JoinedCaption();
    (gSink ? gSink : showOnMainWindow)(caption.c_str());
}

void b1UpdateTitle(void) { b1RefreshCaption(); }
void b1ShowCaptionLine(void) { b1RefreshCaption(); }

int32_t b1DefaultExportName(int32_t sheet, char* buffer, int32_t capacity)
{
    std::string sheetName;
    bool haveSheet = false;
    if (sheet != 0 && gSheetName) {
        char text[261];
        int32_t n = 0;
        if (gSheetName(sheet, text, 260, &n) == 0 && n > 0) {
            sheetName.assign(text, static_cast<size_t>(n));
            haveSheet = true;
        }
    }
    std::string name;
    if (gNamedDrawing && gNamedDrawing() != 0) {
        // The first table entry is used, whichever slot is current.
        const DrawingSlot& s = b1SlotTable().entries[0];
        // The path field may fill its array without a NUL and may be padded with blanks, hence the
        // bounded length and the trimming.
        std::string path(s.drawingPath, strnlen(s.drawingPath, sizeof s.drawingPath));
        while (!path.empty() && path.back() == ' ') path.pop_back();
        name = path.empty() ? std::string(kUntitled) : nameFromPath(path, sheetName, haveSheet);
    } else {
        name = haveSheet ? sheetName : std::string(kUntitled);
    }
    // A name of exactly capacity bytes is accepted but gets no terminator; cefput passes one byte
    // less than its zeroed buffer, so its name still ends.
    if (static_cast<int64_t>(name.size()) > capacity) {
        if (capacity > 0) buffer[0] = '\0';
        return kv::fail(1);
    }
    // strchr also finds the terminator of its list, so a NUL byte has to be excluded separately.
    for (char& c : name)
        if (std::strchr("\\/:*?\"<>|", c) && c != '\0') c = '_';
    std::memcpy(buffer, name.data(), name.size());
    if (static_cast<int64_t>(name.size()) < capacity) buffer[name.size()] = '\0';
    return 0;
}

// Asks until a .QVB name is chosen or the dialog fails. Both exits pop the guidance pushed here,
// and length stays 0 on failure.
int32_t cefput(int32_t sheet, char* path, int32_t capacity, int32_t* length)
{
    *length = 0;
    azmGuidePush();
    azmGuideSet(3801);
    char folder[261] = {};
    int32_t folderLength = 0;
    system_file_path("DXSERVER", 8, folder, 259, &folderLength);
    folder[folderLength] = '\0';
    char name[261] = {};
    b1DefaultExportName(sheet, name, 260);
    for (;;) {
        char chosen[261];
        int32_t n = 0;
        // A chosen name longer than the caller's buffer ends the call just as a failed dialog
        // does.
        if (saveFileDialogDefault(12, 0, folderLength > 0 ? folder : nullptr, name, chosen, 260, &n) != 0 ||
            n > capacity) {
            if (capacity > 0) path[0] = '\0';
            azmGuidePop();
            return kv::fail(1);
        }
        const std::string_view got(chosen, static_cast<size_t>(n));
        // The size test comes first because the index and upperIs both rely on it. Either case
        // passes, as in "a.qvb".
        const bool qvb = got.size() >= 4 && got[got.size() - 4] == '.' && upperIs(got.substr(got.size() - 3), "QVB");
        if (!qvb) {
            azmShowError("cefput", 3811, 0);
            continue;
        }
        // The folder is stored with its trailing separator under the key read above, so the next
        // export starts there.
        size_t cut = got.find_last_of("\\/");
        const std::string_view dir = cut == std::string_view::npos ? std::string_view() : got.substr(0, cut + 1);
        b1SetConfigValue("DXSERVER", 8, dir.data(), static_cast<int32_t>(dir.size()));
        std::memcpy(path, chosen, static_cast<size_t>(n));
        *length = n;
        azmGuidePop();
        return 0;
    }
}

}  // extern "C"
