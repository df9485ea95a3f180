// The material page (sub-window 54): its cells, key-ins, the hand-out of
// changes, the deferred mode and material files.
//
// Invariants
//  - Values out of range are never stored; a refused key-in is offered
//    again with message 32.
//  - While deferred nothing is handed out: list B grows until "反映".
//  - A failed load leaves the current set as it was (13004).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/images.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/status.h"
#include "materials/attrsets.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "materials/linesamples.h"
#include "materials/matpage.h"
#include "materials/lights.h"
#include "materials/texwin.h"
#include "materials/panels.h"
#include "materials/panelsvc.h"
#include "materials/patterns.h"
#include "materials/povset.h"
#include "materials/samples.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "schedule/api.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "kvui/controls.h"
#include "kvui/window.h"
#include "window/backbuffer.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/modal.h"
#include "window/process_colour.h"
#include "window/winops.h"

namespace kv::materials {
namespace {

constexpr int32_t kPage = 54, kFillWin = 287, kLight = 55, kTexParams = 246;
// The preview: its side in pixels, the words of the set's stream drawn on it.
constexpr int32_t kPreviewSide = 69, kPreviewStream = 200, kWaitCursor = 1;
// listFiles() cuts a longer list to this length and sets tooMany, which loadFromList() reports
// with message 13005.
constexpr int32_t kMaxFiles = 1000;
// The check boxes of the texture and of the material lighting colours.
constexpr int32_t kTexCheck = 32, kExtCheck = 33;

// The state of the page that is not part of the attribute sets. It outlives the closing of the
// window and is renewed by resetMaterialPage().
struct Page {
    // 1 while changes are collected in list B instead of being handed out; 0 otherwise.
    int32_t deferred = 0;
    // 0 makes bcHandOutChanges() drop the collected changes; 1 lets them go out.
    int32_t target = 1;
    // An entry of the file box still to be shown, counted with "なし" as 0, or -1 for none.
    // bcDrawMaterialColours() shows it once and sets it back to -1.
    int32_t fileChoice = -1;
    // The sample shape of the preview, 1 or 2; cell 8 switches between them.
    int32_t previewShape = 2;
    // 1 while the colour picker opened from cell 5 is running.
    int32_t colourTarget = 0;
    bool modified = false;
    bool tooMany = false;
    std::vector<std::string> files;
    std::vector<int32_t> lineIds;  // entry i of the line-type box
};
Page gP;

// The captions and starting sizes of the two size fields for one arrow kind. A caption of blanks
// belongs to a field the kind has no use for.
struct ArrowKind {
    const char* label1;
    float size1;
    const char* label2;
    float size2;
};
// Indexed by the arrow kind 0-13. Kinds 10 and 13 have an angle as their second size, kept in
// radians: 0.6981317 is 40 degrees, 0.2617994 is 15. angleField() names the same two kinds and
// must be changed along with this table.
constexpr ArrowKind kArrowKinds[14] = {
    {"    ", 0, "    ", 0},       {"長さ", 2.0f, "幅  ", 2.0f},       {"長さ", 2.0f, "幅  ", 1.0f},
    {"長さ", 2.0f, "幅  ", 1.0f}, {"直径", 2.0f, "    ", 0},          {"直径", 1.0f, "直径", 2.0f},
    {"長さ", 1.7f, "幅  ", 2.0f}, {"長さ", 1.7f, "幅  ", 2.0f},       {"直径", 2.0f, "    ", 0},
    {"直径", 2.0f, "    ", 0},    {"幅  ", 2.0f, "角度", 0.6981317f}, {"長さ", 2.0f, "幅  ", 2.0f},
    {"長さ", 2.0f, "幅  ", 2.0f}, {"幅  ", 2.0f, "角度", 0.2617994f},
};

// The int32 in bytes 4-7 of a slot is its payload count in 64-bit words. Above 0 the attribute is
// on; a negative count means off with the payload kept.
int32_t highOf(const int64_t* w)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4, 4);
    return v;
}
void setHigh(int64_t* w, int32_t v) { std::memcpy(reinterpret_cast<char*>(w) + 4, &v, 4); }
// half counts int32 places from the start of the slot: 0 is the kind, 1 the count, and the payload
// begins at 2. The same holds for the three helpers after it.
float floatAt(const int64_t* base, int32_t half)
{
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const char*>(base) + 4 * half, 4);
    return f;
}
void putFloatAt(int64_t* base, int32_t half, float f) { std::memcpy(reinterpret_cast<char*>(base) + 4 * half, &f, 4); }
void putIntAt(int64_t* base, int32_t half, int32_t v) { std::memcpy(reinterpret_cast<char*>(base) + 4 * half, &v, 4); }
int32_t intAt(const int64_t* base, int32_t half)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(base) + 4 * half, 4);
    return v;
}

// The slot of the set the panel now edits, so the same call reaches another set after a change of
// mode. It can be null, which the callers test.
int64_t* slotOf(int32_t kind) { return attrSlot(bcPanelMode(), kind); }

// A slot written with count words of payload, its count's sign kept.
int64_t* writeSlot(int32_t kind, int32_t count)
{
    int64_t* s = slotOf(kind);
    if (!s) return nullptr;
    // Since the sign survives, writing a value does not switch an attribute on. Code that wants it
    // on calls bcAttrSwitch() first. An old count of 0 becomes positive, so a slot never filled is
    // on after its first write.
    const int32_t old = highOf(s);
    putIntAt(s, 0, kind);
    setHigh(s, old < 0 ? -count : count);
    return s;
}

// List B counts slots from kind 70, so kind 71 is slot 1; bcHandOutChanges() adds the 70 again.
void enterB(int32_t kind) { enterChangedB(kind - 70); }

bool shown(int32_t n) { return panelState(n) == 1; }

kvui::Hwnd combo(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kPage, p, f, &h);
    return h;
}

// The material folder with a closing '/', or an empty string when the path cannot be found.
// Trailing blanks are cut before the slash is added, so file names can simply be appended.
std::string folder()
{
    char buffer[256] = {};
    int32_t length = 0;
    if (system_file_path("ZAISITU", 7, buffer, 255, &length) != 0 || length <= 0) return {};
    std::string f(buffer, static_cast<size_t>(std::min(length, 255)));
    while (!f.empty() && f.back() == ' ') f.pop_back();
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

std::vector<std::string> listFiles()
{
    std::vector<std::string> names;
    const std::string dir = folder();
    gP.tooMany = false;
    if (dir.empty()) return names;
    std::error_code ec;
    // An error while walking the folder ends the list quietly with the names found so far.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // The ending is cut off: "wood.zai" is listed as "wood". A file called just ".zai" has no
        // name left and is passed over.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".zai") == 0) names.push_back(n.substr(0, n.size() - 4));
    }
    // Sorted before the cut, as the order of a directory walk is unspecified; the names kept are
    // then the first 1000 in order.
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxFiles) {
        names.resize(kMaxFiles);
        gP.tooMany = true;
    }
    return names;
}

void text(int32_t f, const char* t, int32_t colour)
{
    bxCellTextFill(kPage, 1, f, 1, 1, t, static_cast<int32_t>(std::strlen(t)), colour);
}

void button(int32_t f, const char* t, bool pressed, int32_t colour = 1)
{
    const auto l = static_cast<int32_t>(std::strlen(t));
    pressed ? bxDrawButtonCellPressed(kPage, 1, f, 1, 1, 0, t, l, 0, 0, colour)
            : bxDrawButtonCell(kPage, 1, f, 1, 1, 0, t, l, 0, 0, colour);
}

void check(int32_t f, bool on) { bxdspb(kPage, 1, f, 1, 1, on ? "CHON" : "CHOF"); }

// Negative decimals ask for a whole number, with the fraction cut off.
std::string format(double v, int32_t decimals)
{
    char b[32];
    if (decimals < 0) std::snprintf(b, sizeof b, "%d", static_cast<int32_t>(v));
    else std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// The small addition keeps the cut from losing a percent to rounding: 0.29 * 100 comes out just
// under 29 and would show 28, while 0.291 * 100 gives 29.
int32_t percent(double v) { return static_cast<int32_t>((v + 0.001) * 100); }

// Fields 16 and 18 are the second sizes of the start and end arrow. They are angles for kinds 10
// and 13, so the meaning of the field changes with the kind chosen.
bool angleField(int32_t f)
{
    if (f != 16 && f != 18) return false;
    int32_t kinds[2] = {}, dummy = 0;
    float s1[2] = {}, s2[2] = {};
    (void)dummy;
    bcGetArrows(kinds, s1, s2);
    const int32_t k = kinds[f == 16 ? 0 : 1];
    return k == 10 || k == 13;
}

// The value as the user sees it: percent for fields 11 and 13, degrees for arrow angles, the
// stored size otherwise. storeNumber() makes the reverse conversion.
double fieldValue(int32_t f)
{
    double d = 0;
    int32_t id = 0, kinds[2] = {}, marker = 0;
    float width = 0, size = 0, s1[2] = {}, s2[2] = {};
    switch (f) {
    case 11: bcGetAttrDouble(75, &d); return percent(d);
    case 13: bcGetAttrDouble(85, &d); return percent(d);
    case 7: bcGetMarker(&marker, &size); return size;
    case 14: bcGetLineTypeWidthOf(bcPanelMode() == 1, &id, &width); return width;
    default: break;
    }
    bcGetArrows(kinds, s1, s2);
    // Fields 15 and 16 are the two sizes of the start arrow, 17 and 18 those of the end arrow.
    const int32_t end = f >= 17 ? 1 : 0;
    const bool second = f == 16 || f == 18;
    const double v = second ? s2[end] : s1[end];
    return angleField(f) ? v * 180.0 / M_PI : v;
}

int32_t decimalsOf(int32_t f) { return f == 11 || f == 13 ? -1 : angleField(f) ? 1 : 2; }

void showField(int32_t f)
{
    const std::string t = format(fieldValue(f), decimalsOf(f));
    text(f, t.c_str(), 1);
}

// Limits in the units shown, before conversion: percent from 0 to 100, angles within 999.9 degrees
// either way, sizes above 0 up to 99.99.
bool inRange(int32_t f, double v)
{
    if (f == 11 || f == 13) return v >= 0 && v <= 100;
    if (angleField(f)) return v >= -999.9 && v <= 999.9;
    return v > 0 && v <= 99.99;
}

// 0 a value typed (*value); 1 the key-in ended on another window's event
// (window and event replaced); 2 nothing changes.
int32_t keyNumber(int32_t f, int32_t* window, int32_t* event, double* value)
{
    const std::string initial = format(fieldValue(f), decimalsOf(f));
    for (;;) {
        char buffer[32] = {};
        int32_t length = 0, outN = 0, outCode = -1;
        // Three characters are enough for "100", five for "99.99".
        const int32_t capacity = f == 11 || f == 13 ? 3 : 5;
        const int32_t r = materialPageIo().keyIn(f == 11 || f == 13 ? 1 : 2, f, initial.c_str(), capacity, buffer,
                                                 &length, &outN, &outCode);
        // 999 or an event on another window means the user left the page; the caller must then
        // handle that event.
        const bool away = outCode == 999 || (outCode != -1 && outN != kPage);
        // Nothing typed or the key-in broken off: the old value is drawn again over whatever the
        // cell shows.
        if (r != 0 || length <= 0) {
            showField(f);
            if (away) {
                *window = outN;
                *event = outCode;
                return 1;
            }
            return 2;
        }
        std::string t(buffer, static_cast<size_t>(std::min<int32_t>(length, 31)));
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        while (end && *end == ' ') ++end;
        // The whole text must be a number, apart from blanks behind it: "12a" and "nan" are
        // refused, "12 " is accepted. A refusal asks again, even if the user had already left for
        // another window.
        if (!end || *end != 0 || end == t.c_str() || !std::isfinite(v) || !inRange(f, v)) {
            materialPageIo().message(32, 1);
            continue;
        }
        // A valid number ended by an event elsewhere is not stored; the field shows the old value
        // again and the event goes to the caller.
        if (away) {
            showField(f);
            *window = outN;
            *event = outCode;
            return 1;
        }
        *value = v;
        return 0;
    }
}

// A record with the count 0, the form in which a switched-off attribute is handed out. With the
// buffer full nothing is added.
void appendHeader(int32_t* buffer, int32_t capacity, int32_t* count, int32_t kind)
{
    if (*count >= capacity) return;
    buffer[2 * *count] = kind;
    buffer[2 * *count + 1] = 0;
    ++*count;
}

// Walks from header to header by the payload count, so a payload that happens to contain the
// number is not taken for a kind.
bool handedOut(const int32_t* buffer, int32_t count, int32_t kind)
{
    for (int32_t at = 0; at < count;) {
        if (buffer[2 * at] == kind) return true;
        at += 1 + std::max(buffer[2 * at + 1], 0);
    }
    return false;
}

// Takes a value in the units shown, already checked by inRange(), and stores it in the set's
// units: 50 percent becomes 0.5. The attribute is switched on before the write because the setters
// keep the sign of the count.
void storeNumber(int32_t f, double v, int32_t* buffer, int32_t capacity, int32_t* count)
{
    switch (f) {
    case 11:
        bcAttrSwitch(75, 1);
        bcSetAttrDouble(75, v / 100.0);
        bcHandOutChanges(buffer, capacity, count);
        break;
    case 13:
        bcAttrSwitch(85, 1);
        bcSetAttrDouble(85, v / 100.0);
        // No reflection goes out as a bare header instead of a record with the value 0. List B is
        // emptied as the normal hand-out is passed by.
        if (v == 0) {
            clearChangedSlotsB();
            buffer[0] = 85;
            buffer[1] = 0;
            *count = 1;
            bcDrawMaterialColours();
        } else {
            bcHandOutChanges(buffer, capacity, count);
        }
        break;
    case 14: {
        int32_t id = 1;
        float width = 0;
        // The line type is read first and written back unchanged. Only kind 76 is entered in list
        // B, so the change carries the width and not the type.
        bcGetLineTypeWidthOf(bcPanelMode() == 1, &id, &width);
        bcAttrSwitch(76, 1);
        bcSetLineTypeWidth(id, static_cast<float>(v));
        bcHandOutChanges(buffer, capacity, count);
        break;
    }
    case 7: {
        int32_t kind = 0;
        float size = 0;
        bcGetMarker(&kind, &size);
        bcAttrSwitch(71, 1);
        bcSetMarker(kind, static_cast<float>(v));
        enterB(71);
        bcHandOutChanges(buffer, capacity, count);
        break;
    }
    default: {
        int32_t kinds[2] = {};
        float s1[2] = {}, s2[2] = {};
        // Both arrows are read, one size is replaced and both are written back, since they share
        // one record.
        bcGetArrows(kinds, s1, s2);
        const int32_t end = f >= 17 ? 1 : 0;
        const double stored = angleField(f) ? v * M_PI / 180.0 : v;
        (f == 16 || f == 18 ? s2 : s1)[end] = static_cast<float>(stored);
        bcAttrSwitch(87, 1);
        bcSetArrows(kinds, s1, s2);
        enterB(87);
        bcHandOutChanges(buffer, capacity, count);
        break;
    }
    }
    showField(f);
}

// Returns 1 when the list was left for another window, whose event is then in *window and *event;
// otherwise 0, also after a failed load.
int32_t loadFromList(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    // Read anew at each opening, so the index chosen below belongs to the folder as it is now.
    gP.files = listFiles();
    if (gP.tooMany) materialPageIo().message(13005, 0);
    gP.fileChoice = -1;
    std::vector<const char*> texts;
    for (const std::string& n : gP.files) texts.push_back(n.c_str());
    int32_t index = 0, outN = 0, outCode = -1;
    const int32_t r =
        materialPageIo().dropList(3, texts.data(), static_cast<int32_t>(texts.size()), &index, &outN, &outCode);
    if (outCode == 999 || (outCode != -1 && outN != 0 && outN != kPage)) {
        *window = outN;
        *event = outCode;
        return 1;
    }
    if (r != 0 || index < 0 || index >= static_cast<int32_t>(gP.files.size()) || gP.files[index].empty()) return 0;
    const std::string path = folder() + gP.files[static_cast<size_t>(index)] + ".zai";
    // The combo box's entry 0 is "なし": a file's entry follows its list place,
    // shown by the redraw of the load.
    gP.fileChoice = index + 1;
    if (loadMaterialFile(path.c_str(), buffer, capacity, count) != 0) {
        gP.fileChoice = -1;
        materialPageIo().message(13004, 0);
        return 0;
    }
    // A choice still set here has not been shown by a redraw during the load; one already shown is
    // back at -1.
    if (gP.fileChoice >= 0) bcDrawMaterialColours();
    return 0;
}

// Asks for a name and writes the panel's set under it. This works in the deferred mode too, as
// nothing is handed out.
void save(int32_t* buffer, int32_t capacity, int32_t* count)
{
    const std::string dir = folder();
    for (;;) {
        char name[32] = {};
        int32_t length = 0, outN = 0, outCode = -1;
        if (materialPageIo().keyIn(0, 4, "", 24, name, &length, &outN, &outCode) != 0 || length <= 0) break;
        std::string n(name, static_cast<size_t>(std::min(length, 24)));
        while (!n.empty() && n.back() == ' ') n.pop_back();
        if (n.empty()) break;
        // A separator would lead out of the material folder, so the name is refused and asked for
        // again.
        if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos) {
            materialPageIo().message(3001, 0);
            continue;
        }
        const std::string path = dir + n + ".zai";
        std::error_code ec;
        // Answer 2 leaves the existing file as it is and ends the saving.
        if (std::filesystem::exists(path, ec) && materialPageIo().question(4002) == 2) break;
        int32_t words = 0;
        // The caller's buffer is only borrowed for the file's contents. The count is set to 0 at
        // the end, so they are not taken for changes to hand out.
        bcCopySetForFile(bcPanelMode(), buffer, capacity, &words);
        if (bcmput(path.c_str(), buffer, words) != 0) {
            materialPageIo().message(13007, 0);
        } else if (std::find(gP.files.begin(), gP.files.end(), n) == gP.files.end()) {
            gP.files.push_back(n);
            int32_t index = 0;
            if (kvui::Hwnd h = combo(2, 1)) myComboAdd(h, n.c_str(), &index);
        }
        break;
    }
    *count = 0;
    bcDrawMaterialPage();
}

void textureCheck(int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t id = 0;
    bcGetTextureId(&id);
    // The state the box is to get: on if the texture attribute is off now.
    const bool checked = !bcAttrIsOn(82);
    if (checked) {
        bcOpenTexParams();
        button(19, "ﾃｸｽﾁｬ", true);
    }
    // With no texture chosen yet the three texture kinds stay off although the box was clicked;
    // the parameter window just opened is where one can be chosen.
    if (checked && id != 0) {
        for (int32_t k : {82, 83, 84}) bcAttrSwitch(k, 1);
        bcTextureFillOn(1, buffer);
    } else {
        for (int32_t k : {82, 83, 84}) bcAttrSwitch(k, 0);
    }
    setMaterialFileChoice(-1);
    // The fill record of a texture switched on goes out before the hand-out.
    int32_t fill = checked && id != 0 ? 3 : 0;
    int32_t rest = 0;
    bcHandOutChanges(buffer + 2 * fill, capacity - fill, &rest);
    *count = fill + rest;
    bcDrawMaterialColours();
    bcDrawTexParamPanel();
}

// One box for five kinds: if one of them is on, all go off; if none is, all go on.
void extensionCheck(int32_t* buffer, int32_t capacity, int32_t* count)
{
    setMaterialFileChoice(-1);
    bool any = false;
    for (int32_t k : {77, 78, 79, 80, 81}) any = any || bcAttrIsOn(k) == 1;
    if (!any) {
        for (int32_t k : {81, 77, 78, 79, 80}) bcAttrSwitch(k, 1);
        bcHandOutChanges(buffer, capacity, count);
    } else {
        for (int32_t k : {77, 78, 79, 80, 81}) bcAttrSwitch(k, 0);
        clearChangedSlotsB();
        if (!gP.deferred) {
            *count = 0;
            // Bare headers for the five kinds, written here directly because list B has just been
            // emptied.
            for (int32_t k : {77, 78, 79, 80, 81}) appendHeader(buffer, capacity, count, k);
        }
    }
    bcDrawMaterialColours();
}

// Lets the user edit the text and hands out the stored text as a record of kind 86, even if the
// dialog was cancelled. An empty text goes out as a bare header.
void povText(int32_t* buffer, int32_t capacity, int32_t* count)
{
    char t[257] = {};
    int32_t length = 0;
    bcGetPovText(t, 256, &length);
    if (materialPageIo().textEdit(t, 256, &length) == 0) {
        bcAttrSwitch(86, 1);
        bcSetPovText(t, length);
        clearChangedSlotsB();
    }
    // Read back from the slot, since bcSetPovText() may have cut the text to the slot's room.
    bcGetPovText(t, 256, &length);
    const std::string shownText(t, static_cast<size_t>(std::min(length, 15)));
    text(24, shownText.c_str(), 1);
    if (length > 0) {
        // The payload is a 4-byte length and the text, rounded up to 8 bytes: 4 characters need (4
        // + 11) / 8 = 1 word, 5 need 2.
        const int32_t words = (length + 11) / 8;
        if (words + 1 > capacity) return;
        // Cleared first so the padding behind the text holds zeros and not leftovers of the
        // buffer.
        std::memset(buffer, 0, static_cast<size_t>(words + 1) * 8);
        buffer[0] = 86;
        buffer[1] = words;
        buffer[2] = length;
        std::memcpy(buffer + 3, t, static_cast<size_t>(length));
        *count = words + 1;
    } else {
        buffer[0] = 86;
        buffer[1] = 0;
        *count = 1;
        bcDrawMaterialColours();
    }
}

// Brings the boxes in line with the set. Kinds outside a list are clamped to its ends, and a line
// type missing from gP.lineIds shows as entry 0.
void selectKinds()
{
    int32_t marker = 0, id = 1, kinds[2] = {};
    float size = 0, width = 0, s1[2] = {}, s2[2] = {};
    bcGetMarker(&marker, &size);
    bcGetLineTypeWidthOf(bcPanelMode() == 1, &id, &width);
    bcGetArrows(kinds, s1, s2);
    if (kvui::Hwnd h = combo(3, 1)) myComboSetSel(h, std::clamp(marker, 0, 14));
    const auto at = std::find(gP.lineIds.begin(), gP.lineIds.end(), id);
    if (kvui::Hwnd h = combo(8, 1)) myComboSetSel(h, at == gP.lineIds.end() ? 0 : int32_t(at - gP.lineIds.begin()));
    for (int e = 0; e < 2; ++e)
        if (kvui::Hwnd h = combo(11, e + 1)) myComboSetSel(h, std::clamp(kinds[e], 0, 13));
}

// A kind chosen in a combo box (event 309).
void comboChosen(int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t p = 0, f = 0;
    materialPageIo().control(&p, &f);
    int32_t chosen = -1;
    if (kvui::Hwnd h = combo(p, f)) myComboGetSel(h, &chosen);
    // No selection, or the file box: a file chosen there changes nothing here.
    if (chosen < 0 || p == 2) return;
    if (p == 11 && (f == 1 || f == 2) && chosen <= 13) {
        int32_t kinds[2] = {};
        float s1[2] = {}, s2[2] = {};
        bcGetArrows(kinds, s1, s2);
        // A new arrow kind brings its own starting sizes, as the old ones may mean something else:
        // 2.0 as a width would be an angle of 2 radians for another kind. The arrow at the other
        // end keeps its values.
        const ArrowKind& a = kArrowKinds[chosen];
        kinds[f - 1] = chosen;
        s1[f - 1] = a.size1;
        s2[f - 1] = a.size2;
        bcAttrSwitch(87, 1);
        bcSetArrows(kinds, s1, s2);
        enterB(87);
    } else if (p == 3 && chosen <= 14) {
        int32_t kind = 0;
        float size = 0;
        bcGetMarker(&kind, &size);
        bcAttrSwitch(71, 1);
        bcSetMarker(chosen, size);
        enterB(71);
    } else if (p == 8 && chosen < static_cast<int32_t>(gP.lineIds.size())) {
        // Only kind 73 goes into list B; the width is read and written back because the setter
        // takes both.
        int32_t id = 1;
        float width = 0;
        bcGetLineTypeWidthOf(bcPanelMode() == 1, &id, &width);
        bcAttrSwitch(73, 1);
        bcSetLineTypeWidth(gP.lineIds[static_cast<size_t>(chosen)], width);
        enterB(73);
    } else {
        return;
    }
    bcHandOutChanges(buffer, capacity, count);
    // Drawn after the change so captions, units and sizes fit the new kind.
    bcDrawMaterialPage();
}

// A control of another window is reported as 0, 0, which matches no branch of comboChosen().
void defaultControl(int32_t* p, int32_t* f)
{
    kvui::Hwnd h = nullptr;
    myEventControl(&h);
    int32_t n = 0;
    *p = *f = 0;
    if (h) bxFindControl(h, &n, p, f);
    if (n != kPage) *p = *f = 0;
}

void defaultCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    bxEventCell(n, p, f, row, column);
}

// Mode 0 takes free text, as for file names; keyNumber() passes 1 for whole percents and 2 for
// decimal numbers.
int32_t defaultKeyIn(int32_t mode, int32_t f, const char* initial, int32_t capacity, char* buffer, int32_t* length,
                     int32_t* outN, int32_t* outCode)
{
    const auto l = static_cast<int32_t>(std::strlen(initial));
    if (mode == 0) return bxKeyInCell(kPage, 1, f, 1, 1, initial, l, buffer, capacity, length, outN, outCode);
    return bxKeyNumberInCell(mode, kPage, 1, f, 1, 1, initial, l, buffer, capacity, length, outN, outCode);
}

int32_t defaultDropList(int32_t f, const char* const* texts, int32_t count, int32_t* index, int32_t* outN,
                        int32_t* outCode)
{
    char chosen[64] = {};
    int32_t length = 0;
    *index = 0;
    return kv::schedule::api().bxCellDropList(kPage, 1, f, 1, 1, texts, count, index, chosen, sizeof chosen, &length,
                                              outN, outCode);
}

void defaultMessage(int32_t number, int32_t value) { azmShowError("bczinp", number, value); }

int32_t defaultQuestion(int32_t number)
{
    int32_t answer = 1;
    messageBoxByNumber(number, 3, 2, 2, &answer);
    return answer;
}

int32_t defaultChooseColour(int32_t* rgb) { return ajwChooseColor(0, rgb); }

int32_t defaultTextEdit(char* buffer, int32_t maximum, int32_t* length)
{
    int32_t x = 0, y = 0, w = 0, h = 0, window = 0, event = 0;
    bxWindowRect(kPage, &x, &y, &w, &h);
    return bcTextEditDialog(1, x, y + 248, "Pov-Ray出力属性", &window, &event, buffer, maximum, length);
}

// The page's ways to reach the user, empty until materialPageIo() fills them.
MaterialPageIo gIo;

}  // namespace

// Fills the entries that are null at each call, so a caller can replace a single one through the
// reference and get the default back by setting it to null. Code of this page goes through here
// and not to gIo directly.
MaterialPageIo& materialPageIo()
{
    if (!gIo.cell) gIo.cell = defaultCell;
    if (!gIo.keyIn) gIo.keyIn = defaultKeyIn;
    if (!gIo.dropList) gIo.dropList = defaultDropList;
    if (!gIo.message) gIo.message = defaultMessage;
    if (!gIo.question) gIo.question = defaultQuestion;
    if (!gIo.chooseColour) gIo.chooseColour = defaultChooseColour;
    if (!gIo.textEdit) gIo.textEdit = defaultTextEdit;
    if (!gIo.control) gIo.control = defaultControl;
    return gIo;
}

// A choice not yet shown comes first, then the box itself. Entry 0, "なし", is reported as -1, the
// same as no choice.
int32_t materialFileChoice()
{
    if (gP.fileChoice >= 0 || !shown(kPage)) return gP.fileChoice;
    int32_t entry = -1;
    if (kvui::Hwnd h = combo(2, 1)) myComboGetSel(h, &entry);
    return entry > 0 ? entry : -1;
}
void setMaterialFileChoice(int32_t entry)
{
    gP.fileChoice = entry;
    // A change of the set: it no longer is the file last loaded.
    if (entry < 0 && shown(kPage))
        if (kvui::Hwnd h = combo(2, 1)) myComboSetSel(h, 0);
}
const std::vector<std::string>& materialFileNames() { return gP.files; }
void clearMaterialPageModified() { gP.modified = false; }

// Back to the starting state, including the file names, the line types and replaced input
// functions. The boxes must be filled again before their entries mean anything.
void resetMaterialPage()
{
    gP = Page{};
    gIo = MaterialPageIo{};
}

// Replaces the panel's set by a file and puts the whole set into buffer as changes. Returns 1 if
// the file cannot be read; that is decided before the set is touched, so the old one remains.
int32_t loadMaterialFile(const char* path, int32_t* buffer, int32_t capacity, int32_t* count)
{
    std::vector<int32_t> record(2 * static_cast<size_t>(kSetWords));
    int32_t length = 0;
    if (bcmget(path, record.data(), kSetWords, &length) != 0) return 1;
    const int32_t set = bcPanelMode();
    int32_t n = 0;
    // The marked colour cell depends on the set: the old mark must go while the old number can
    // still be read, and the new one is set after the load.
    bcPanelColorNo(&n);
    bcUnmarkColourCell(n);
    // Defaults go in first, so a kind the file lacks gets its default and not the value of the
    // material before.
    bcAttrSetDisplayDefaults(set, 1);
    bcAttrSetMaterialDefaults(set, 1);
    bcAttrSetFromStream(set, reinterpret_cast<const int64_t*>(record.data()), length);
    // Kinds 71 to 87 are entered whether they differ or not, so the hand-out carries the full
    // material.
    for (int32_t kind = 71; kind <= 87; ++kind) enterB(kind);
    bcRefreshPanels();
    bcPanelColorNo(&n);
    bcMarkColourCell(n);
    bcDrawFillModePicture();
    // Zero reflection and an empty POV-Ray text take the attribute away.
    double reflection = 0;
    bcGetAttrDouble(85, &reflection);
    if (bcAttrIsOn(85) && reflection == 0) bcAttrSwitch(85, 0);
    char t[8];
    int32_t l = 0;
    bcGetPovText(t, 8, &l);
    if (bcAttrIsOn(86) && l == 0) bcAttrSwitch(86, 0);
    *count = 0;
    // Loading hands out at once: the deferred flag is lifted for this call, which would otherwise
    // return nothing, and then restored.
    const int32_t saved = gP.deferred;
    gP.deferred = 0;
    bcHandOutChanges(buffer, capacity, count);
    gP.deferred = saved;
    // These kinds must be named even when off, so the old attribute does not remain. handedOut()
    // prevents a second header for a kind the hand-out has already written.
    for (int32_t k : {85, 86, 77, 78, 79, 80, 81})
        if (!bcAttrIsOn(k) && !handedOut(buffer, *count, k)) appendHeader(buffer, capacity, count, k);
    return 0;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcMaterialDeferred(void) { return gP.deferred; }

// Returns the value before the call. A value other than 0 and 1 changes nothing, so it can be used
// to ask.
int32_t bcMaterialTarget(int32_t value)
{
    const int32_t previous = gP.target;
    if (value == 0 || value == 1) gP.target = value;
    return previous;
}

// Starting the deferred mode empties list B, so changes made before are not mixed in, and closes
// the windows whose cells do not respond while it lasts. With the page not shown just the flag
// changes.
void bcSetDeferredApply(int32_t flag)
{
    gP.deferred = flag != 0 ? 1 : 0;
    if (!shown(kPage)) return;
    if (gP.deferred) {
        button(1, "     反 映", true);
        clearChangedSlotsB();
        bcCloseTexPanels();
        bxCloseWindow(kLight);
        bcRightButtonA();
    }
    bcDrawMaterialPage();
}

// Turns list B into a stream of records, one for each changed kind, and empties the list. In the
// deferred mode the list is kept and nothing goes out. The buffer should hold the records of all
// changed kinds, because the list is emptied before they are copied.
void bcHandOutChanges(int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (gP.deferred) return;
    if (gP.target == 0) {
        clearChangedSlotsB();
        return;
    }
    std::vector<int32_t> slots = changedSlotsB();
    // The list is in order of change; sorting gives the stream ascending kinds.
    std::sort(slots.begin(), slots.end());
    clearChangedSlotsB();
    int32_t used = 0;
    for (int32_t slot : slots) {
        const int64_t* s = slotOf(slot + 70);
        if (!s) continue;
        const int32_t c = highOf(s);
        // An attribute that is on goes out with its payload, limited to the slot's room; one that
        // is off takes a single word, a header with the count 0.
        const int32_t words = c > 0 ? std::min(c, attrSlotRoom(slot + 70)) + 1 : 1;
        if (used + words > capacity) break;
        if (c > 0) {
            std::memcpy(buffer + 2 * used, s, static_cast<size_t>(words) * 8);
        } else {
            buffer[2 * used] = slot + 70;
            buffer[2 * used + 1] = 0;
        }
        used += words;
    }
    *count = used;
}

// Writes the record straight into the slot, count 2 and therefore on, keeping its third value.
// List B is not touched: the caller gets the record in buffer, which needs room for 3 words, or
// passes null.
void bcTextureFillOn(int32_t on, int32_t* buffer)
{
    int64_t* s = slotOf(72);
    if (!s) return;
    const int32_t third = intAt(s, 4);
    const int32_t w[6] = {72, 2, on ? 1 : 0, 0, third, 0};
    std::memcpy(s, w, sizeof w);
    if (buffer) std::memcpy(buffer, w, sizeof w);
}

int32_t bcAttrIsOn(int32_t kind)
{
    const int64_t* s = slotOf(kind);
    return s && highOf(s) > 0 ? 1 : 0;
}

// Turns the sign of the count and leaves the payload, so 2 becomes -2 and back without losing the
// value. A count of 0 stays 0: such a slot is on only after a setter has written it. The kind goes
// into list B in both directions.
void bcAttrSwitch(int32_t kind, int32_t on)
{
    int64_t* s = slotOf(kind);
    if (!s) return;
    const int32_t c = std::abs(highOf(s));
    setHigh(s, on ? c : -c);
    enterB(kind);
}

// Form 1 gives a colour number in values[0], other forms three floats. The values are returned for
// a switched-off attribute too; bcAttrIsOn() tells the difference.
void bcGetAttrColour(int32_t kind, float* values, int32_t* form)
{
    const int64_t* s = slotOf(kind);
    values[0] = values[1] = values[2] = 0;
    *form = 0;
    if (!s) return;
    *form = intAt(s, 2);
    if (*form == 1) {
        values[0] = static_cast<float>(intAt(s, 3));
        return;
    }
    for (int k = 0; k < 3; ++k) values[k] = floatAt(s, 3 + k);
}

// Forms other than 1 are stored as 0, three floats. For form 1 the unused places are zeroed so no
// old colour remains in the record.
void bcSetAttrColour(int32_t form, int32_t kind, const float* values)
{
    int64_t* s = writeSlot(kind, 2);
    if (!s) return;
    putIntAt(s, 2, form == 1 ? 1 : 0);
    if (form == 1) {
        putIntAt(s, 3, static_cast<int32_t>(values[0]));
        putIntAt(s, 4, 0);
        putIntAt(s, 5, 0);
    } else {
        for (int k = 0; k < 3; ++k) putFloatAt(s, 3 + k, values[k]);
    }
    enterB(kind);
}

void bcGetAttrDouble(int32_t kind, double* out)
{
    const int64_t* s = slotOf(kind);
    *out = 0;
    if (s) std::memcpy(out, s + 1, 8);
}

// Whether the attribute is on does not change here, apart from a slot with the count 0, which
// becomes on.
void bcSetAttrDouble(int32_t kind, double value)
{
    int64_t* s = writeSlot(kind, 1);
    if (!s) return;
    std::memcpy(s + 1, &value, 8);
    enterB(kind);
}

void bcGetTextureId(int32_t* out)
{
    const int64_t* s = slotOf(82);
    *out = s ? intAt(s, 2) : 0;
}

void bcSetTextureId(int32_t id)
{
    int64_t* s = writeSlot(82, 1);
    if (!s) return;
    putIntAt(s, 2, id);
    putIntAt(s, 3, 0);
    // Kinds 83 and 84 go out along with the texture, so its coordinates and parameters arrive
    // together with the new id.
    for (int32_t k : {82, 83, 84}) enterB(k);
    setMaterialFileChoice(-1);
}

// Word 1 of the slot holds mode and axis, words 2 and 3 the sizes, words 4 to 15 the frame of 12
// doubles. frame may be null, and it is left unwritten when there is no slot.
void bcGetTexCoords(int32_t* mode, int32_t* axis, double* frame, double* sizeX, double* sizeY)
{
    const int64_t* s = slotOf(83);
    *mode = *axis = 0;
    *sizeX = *sizeY = 0;
    if (!s) return;
    *mode = intAt(s, 2);
    *axis = intAt(s, 3);
    std::memcpy(sizeX, s + 2, 8);
    std::memcpy(sizeY, s + 3, 8);
    if (frame) std::memcpy(frame, s + 4, 12 * 8);
}

// The 15 payload words are one for mode and axis, two sizes and twelve for the frame. An axis
// above 1 is stored as 1; a null frame leaves the stored one in place.
void bcSetTexCoords(int32_t mode, int32_t axis, const double* frame, double sizeX, double sizeY)
{
    int64_t* s = writeSlot(83, 15);
    if (!s) return;
    putIntAt(s, 2, mode);
    putIntAt(s, 3, axis > 1 ? 1 : axis);
    std::memcpy(s + 2, &sizeX, 8);
    std::memcpy(s + 3, &sizeY, 8);
    if (frame) std::memcpy(s + 4, frame, 12 * 8);
    enterB(83);
}

void bcGetTexParams(int32_t* a, int32_t* b)
{
    const int64_t* s = slotOf(84);
    *a = s ? intAt(s, 6) : -1;
    *b = s ? intAt(s, 7) : -1;
}

// The two values share word 3 of the slot; the other payload words keep what they held.
void bcSetTexParams(int32_t a, int32_t b)
{
    int64_t* s = writeSlot(84, 7);
    if (!s) return;
    putIntAt(s, 6, a);
    putIntAt(s, 7, b);
    enterB(84);
}

void bcPanelColorNo(int32_t* out)
{
    *out = 0;
    bcCurrentColorNo(bcPanelMode(), out);
}

// Copies at most room bytes and adds no closing zero, so callers use *length. A text that is
// switched off is returned as well.
void bcGetPovText(char* buffer, int32_t room, int32_t* length)
{
    *length = 0;
    const int64_t* s = slotOf(86);
    if (!s || highOf(s) == 0) return;
    const int32_t words = std::min(std::abs(highOf(s)), attrSlotRoom(86));
    // The stored length is checked against the payload: 2 words leave 16 - 4 = 12 bytes for text,
    // whatever the length field says.
    const int32_t l = std::clamp(intAt(s, 2), 0, std::max(8 * words - 4, 0));
    *length = std::min(l, room);
    std::memcpy(buffer, reinterpret_cast<const char*>(s) + 12, static_cast<size_t>(*length));
}

// Returns 1 if the text was cut or refused, 0 if stored whole. An empty text still takes one word
// and counts as on, which is why loadMaterialFile() looks at the length. List B is left to the
// caller.
int32_t bcSetPovText(const char* text, int32_t length)
{
    int64_t* s = slotOf(86);
    if (!s || length < 0) return 1;
    int32_t words = (length + 11) / 8, cut = 0;
    const int32_t room = attrSlotRoom(86);
    if (words > room) {
        words = room;
        // The room less the 4 bytes of the length field.
        length = 8 * words - 4;
        cut = 1;
    }
    std::memset(s + 1, 0, static_cast<size_t>(words) * 8);
    putIntAt(s, 0, 86);
    setHigh(s, words);
    putIntAt(s, 2, length);
    std::memcpy(reinterpret_cast<char*>(s) + 12, text, static_cast<size_t>(length));
    return cut;
}

// A non-zero setOne asks for set 1, otherwise the panel's set is read. Without slots the answers
// are type 1 and width 0.3.
void bcGetLineTypeWidthOf(int32_t setOne, int32_t* id, float* width)
{
    const int32_t set = setOne ? 1 : bcPanelMode();
    const int64_t* t = attrSlot(set, 73);
    const int64_t* w = attrSlot(set, 76);
    *id = t ? intAt(t, 2) : 1;
    *width = w ? floatAt(w, 2) : 0.3f;
}

// Writes both slots but enters neither in list B, so the caller decides which of the two counts as
// changed.
void bcSetLineTypeWidth(int32_t id, float width)
{
    if (int64_t* t = writeSlot(73, 1)) {
        putIntAt(t, 2, id);
        putIntAt(t, 3, 0);
    }
    if (int64_t* w = writeSlot(76, 1)) {
        putFloatAt(w, 2, width);
        putIntAt(w, 3, 0);
    }
    if (bcPanelMode() == 1) bcDrawLineTypeTools();
}

void bcGetMarker(int32_t* kind, float* size)
{
    const int64_t* s = slotOf(71);
    *kind = s ? intAt(s, 2) : 0;
    *size = s ? floatAt(s, 3) : 0;
}

void bcSetMarker(int32_t kind, float size)
{
    int64_t* s = writeSlot(71, 1);
    if (!s) return;
    putIntAt(s, 2, kind);
    putFloatAt(s, 3, size);
}

// Each end has four int32 places: kind, first size, second size and a zero, from 2 for the start
// and from 6 for the end. Arrows switched off read as kind 0 with sizes 0, so old values do not
// return when one end is set anew.
void bcGetArrows(int32_t* kinds, float* sizes1, float* sizes2)
{
    const int64_t* s = slotOf(87);
    for (int e = 0; e < 2; ++e) {
        kinds[e] = 0;
        sizes1[e] = sizes2[e] = 0;
        if (!s || highOf(s) <= 0) continue;
        kinds[e] = intAt(s, 2 + 4 * e);
        sizes1[e] = floatAt(s, 3 + 4 * e);
        sizes2[e] = floatAt(s, 4 + 4 * e);
    }
}

void bcSetArrows(const int32_t* kinds, const float* sizes1, const float* sizes2)
{
    int64_t* s = writeSlot(87, 4);
    if (!s) return;
    for (int e = 0; e < 2; ++e) {
        putIntAt(s, 2 + 4 * e, kinds[e]);
        putFloatAt(s, 3 + 4 * e, sizes1[e]);
        putFloatAt(s, 4 + 4 * e, sizes2[e]);
        putIntAt(s, 5 + 4 * e, 0);
    }
}

// Copies the slots of a set one after another and stops at the first that does not fit. Sets other
// than 0 to 2 give an empty stream.
int32_t bcCopySetForFile(int32_t set, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (set < 0 || set > 2) return 0;
    int32_t used = 0;
    for (int32_t kind = 70; kind < 100; ++kind) {
        const int64_t* s = attrSlot(set, kind);
        if (!s) continue;
        const int32_t c = highOf(s);
        // The count written below has no sign, so the file could not show that a texture is off;
        // such records are left out.
        if ((kind == 82 || kind == 83 || kind == 84) && c <= 0) continue;
        const int32_t words = std::min(std::abs(c), attrSlotRoom(kind)) + 1;
        if (used + words > capacity) break;
        std::memcpy(buffer + 2 * used, s, static_cast<size_t>(words) * 8);
        buffer[2 * used + 1] = words - 1;
        used += words;
    }
    *count = used;
    return used;
}

int32_t bcCopySetForFile1(int32_t* buffer, int32_t capacity, int32_t* count)
{
    return bcCopySetForFile(1, buffer, capacity, count);
}
int32_t bcCopySetForFile2(int32_t* buffer, int32_t capacity, int32_t* count)
{
    return bcCopySetForFile(2, buffer, capacity, count);
}

// Draws the set on a sample shape in cell 8. Returns 1 with azerr set to 1 when the sample cannot
// be made, and 0 otherwise, also when the page is not shown.
int32_t BCZZIMG(int32_t shape)
{
    if (!shown(kPage)) return 0;
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (bxCellRectChecked(kPage, 1, 8, 1, 1, &canvas, &l, &t, &r, &b, &font) != 0) return 0;
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(kWaitCursor);
    int32_t ground[3] = {255, 255, 255};
    bcGetPaletteColors("NORIXCOL", 125, 1, ground);
    myFillRectRgb(canvas, l, t, kPreviewSide, kPreviewSide, ground);
    // The panel's set as a stream, drawn on the sample shape.
    std::vector<int64_t> stream(kPreviewStream);
    int32_t words = 0;
    const int32_t saved = azerr;
    if (bcPanelMode() == 1) bcAttrSetOut1(stream.data(), kPreviewStream, &words);
    else bcAttrSetOut2(stream.data(), kPreviewStream, &words);
    int32_t dibWords = 0;
    bxDibWords(24, kPreviewSide, kPreviewSide, &dibWords);
    std::vector<double> image(static_cast<size_t>(dibWords + 16));
    int32_t got = 0;
    const int32_t st =
        bcMaterialSample(shape == 1 ? 1 : 2, 2, reinterpret_cast<const double*>(stream.data()), words, kPreviewSide,
                         kPreviewSide, image.data(), static_cast<int32_t>(image.size()), &got);
    // Restored before the result is looked at, so the wait cursor does not stay after a failure.
    mySetCursorShape(cursor);
    if (st != 0 || got < 2) {
        azerr = 1;
        return 1;
    }
    azerr = saved;
    // The picture starts at the second word of the buffer, hence the demand for at least 2 words
    // above.
    ajwDrawDib(canvas, l, t, 0, 0, image.data() + 1, 0);
    return 0;
}

void bcDrawMaterialColours(void)
{
    if (!shown(kPage)) return;
    BCZZIMG(gP.previewShape);
    check(kTexCheck, bcAttrIsOn(82) == 1);
    int32_t rgb[3] = {}, number = 0, numbered = 0;
    bcCurrentColorRgb(rgb, &number, &numbered);
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (bxCellRectChecked(kPage, 1, 5, 1, 1, &canvas, &l, &t, &r, &b, &font) == 0)
        myFillRectRgb(canvas, l + 2, t + 2, r - l - 4, b - t - 4, rgb);
    for (int k = 0; k < 3; ++k) {
        char v[8];
        std::snprintf(v, sizeof v, "%3d", std::clamp(rgb[k], 0, 255));
        text(27 + k, v, 1);
    }
    // Colour 4 marks a cell that does not respond: without a texture the fit cell does nothing.
    button(10, "ﾌｨｯﾄ", false, bcAttrIsOn(82) ? 1 : 4);
    if (gP.fileChoice >= 0)
        if (kvui::Hwnd h = combo(2, 1)) {
            myComboSetSel(h, gP.fileChoice);
            kvui::invalidateRect(h, nullptr, true);
        }
    // Shown once; from here on materialFileChoice() reads the box itself.
    gP.fileChoice = -1;
}

// A picture combo box of the page filled anew: entry k shows picture k of
// the names in its image list, and its text (the closed box shows the text).
void fillPictureCombo(int32_t p, int32_t f, kv::materials::PanelImages which,
                      const std::vector<std::pair<std::string, std::string>>& entries)
{
    kvui::Hwnd h = combo(p, f);
    if (!h) return;
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kPage, p, &pane);
    const ImageListHandle list = kv::materials::panelImageList(which);
    // Pictures and entries are emptied together, since entry k relies on picture k.
    ajwImageListRemoveAll(list);
    kvui::sendMessage(h, kvui::CB_RESETCONTENT, 0, 0);
    kvui::sendMessage(h, kvui::CBEM_SETIMAGELIST, 0, static_cast<kvui::LParam>(list));
    const int32_t saved = azerr;
    for (size_t k = 0; k < entries.size(); ++k) {
        const std::string& picture = entries[k].first;
        BXIMAGELISTADD(list, pane, h, picture.data(), static_cast<int32_t>(picture.size()), static_cast<int32_t>(k));
        kvui::ComboBoxExItemA item;
        // CBEM_SETITEM changes an entry that exists already, so this must follow the call that
        // adds the picture. With the text alone in the mask the entry keeps its image.
        item.mask = kvui::CBEIF_TEXT;
        item.item = static_cast<intptr_t>(k);
        std::string text = entries[k].second;
        item.text = text.data();
        kvui::sendMessage(h, kvui::CBEM_SETITEMA, 0, reinterpret_cast<kvui::LParam>(&item));
    }
    azerr = saved;
}

// The marker kinds 0-14 with their pictures (kind 14 shows kind 1's).
void bcFillMarkerList(void)
{
    std::vector<std::pair<std::string, std::string>> entries;
    char picture[16], t[24];
    for (int32_t k = 0; k <= 14; ++k) {
        std::snprintf(picture, sizeof picture, "MRK%02d", k == 14 ? 1 : k);
        std::snprintf(t, sizeof t, "記号 %d", k);
        entries.emplace_back(picture, t);
    }
    fillPictureCombo(3, 1, kv::materials::PanelImages::Markers, entries);
}

// The arrow kinds 0-13 of the start and the end with their pictures.
void bcFillArrowLists(void)
{
    for (const int32_t f : {1, 2}) {
        std::vector<std::pair<std::string, std::string>> entries;
        char picture[8], t[16];
        for (int32_t k = 0; k <= 13; ++k) {
            // Kind 0 has a picture of its own for both ends; the others differ by end, ARWS01 for
            // a start and ARWE01 for an end.
            if (k == 0) std::snprintf(picture, sizeof picture, "ARM0NS");
            else std::snprintf(picture, sizeof picture, f == 1 ? "ARWS%02d" : "ARWE%02d", k);
            std::snprintf(t, sizeof t, k == 0 ? "なし" : "矢印 %d", k);
            entries.emplace_back(picture, t);
        }
        fillPictureCombo(
            11, f, f == 1 ? kv::materials::PanelImages::StartArrows : kv::materials::PanelImages::EndArrows, entries);
    }
}

void bcAttachLineImages(void)
{
    kvui::Hwnd h = combo(8, 1);
    if (!h) return;
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kPage, 8, &pane);
    bcdspline(pane, h, 6);
}

void bcFillLineTypeList(void)
{
    // The stipples and dash patterns, at most 100: with more the box stays empty.
    int32_t ids[100] = {}, n = 0, resume = 0, total = 0;
    const int32_t saved = azerr;
    bcLidListCount(0, &total);
    // With more than 100 types the list is not even asked for and n stays 0.
    if (total > 100 || bcGetLidList(6, ids, 100, &n, &resume) == 3) n = 0;
    azerr = saved;
    // Stored even if the box does not exist. Entry i of the box stands for lineIds[i], which
    // comboChosen() and selectKinds() rely on.
    gP.lineIds.assign(ids, ids + std::clamp(n, 0, 100));
    kvui::Hwnd h = combo(8, 1);
    if (!h) return;
    // Their sample pictures, made once a run; without them their numbers.
    if (total <= 100 && m_bczcrtlineimg() == 0) {
        azerr = saved;
        bcAttachLineImages();
        return;
    }
    azerr = saved;
    kvui::sendMessage(h, kvui::CB_RESETCONTENT, 0, 0);
    char t[16];
    for (size_t i = 0; i < gP.lineIds.size(); ++i) {
        std::snprintf(t, sizeof t, "線種 %d", gP.lineIds[i]);
        kvui::ComboBoxExItemA item;
        item.mask = kvui::CBEIF_TEXT;
        item.item = static_cast<intptr_t>(i);
        item.text = t;
        kvui::sendMessage(h, kvui::CBEM_INSERTITEMA, 0, reinterpret_cast<kvui::LParam>(&item));
    }
}

// Entry 0 is "なし", so file i of gP.files is entry i + 1, the same counting loadFromList() uses.
void bcFillMaterialList(void)
{
    gP.files = listFiles();
    gP.fileChoice = -1;
    kvui::Hwnd h = combo(2, 1);
    if (!h) return;
    myComboClear(h);
    int32_t index = 0;
    myComboAdd(h, "なし", &index);
    for (const std::string& n : gP.files) myComboAdd(h, n.c_str(), &index);
    myComboSetSel(h, 0);
}

// Redraws the page from the set. It may also change the set: extended attributes equal to their
// defaults are switched off on the way and so enter list B.
void bcDrawMaterialPage(void)
{
    if (!shown(kPage)) return;
    const int32_t caption = gP.deferred ? 4 : 1;
    // The one cell drawn the other way round: it responds only in the deferred mode.
    button(1, "     反 映", false, gP.deferred ? 1 : 4);
    button(2, "閉じる", false);
    button(3, "    読込み", false, caption);
    button(4, "     保 存", false);
    bxFrameCell(kPage, 1, 5, 1, 1, 3, 4, 0);
    button(6, "再表示", false);
    char t[257] = {};
    int32_t length = 0;
    bcGetPovText(t, 256, &length);
    text(24, std::string(t, static_cast<size_t>(std::min(length, 15))).c_str(), 1);
    showField(13);
    text(31, "映込み", caption);
    button(12, "拡 張", shown(kLight), caption);
    button(9, "塗潰し", shown(kFillWin));
    button(19, "ﾃｸｽﾁｬ", shown(kTexParams), caption);
    bool any = false;
    for (int32_t k : {77, 78, 79, 81, 80}) any = any || bcAttrIsOn(k) == 1;
    check(kExtCheck, any && !gP.deferred);
    if (any) {
        // A material colour equal to its default says nothing: it goes off.
        const float grey = 150.0f / 255.0f;
        for (int32_t k : {77, 78, 79, 80}) {
            if (!bcAttrIsOn(k)) continue;
            float v[3] = {};
            int32_t form = 0;
            bcGetAttrColour(k, v, &form);
            // A colour given by number is looked up in the palette first, so it can be compared
            // with the default as three fractions.
            if (form == 1) {
                int32_t rgb[3] = {};
                bcGetPaletteColors("NORIXCOL", static_cast<int32_t>(v[0]), 1, rgb);
                for (int c = 0; c < 3; ++c) v[c] = static_cast<float>(rgb[c] / 255.0);
            }
            const float d = k <= 78 ? grey : 0.0f;
            if (v[0] == d && v[1] == d && v[2] == d) bcAttrSwitch(k, 0);
        }
        double shininess = 0;
        bcGetAttrDouble(81, &shininess);
        if (bcAttrIsOn(81) && shininess == 64.0) bcAttrSwitch(81, 0);
        bool still = false;
        for (int32_t k : {77, 78, 79, 80, 81}) still = still || bcAttrIsOn(k) == 1;
        // The box was drawn before the defaults were sorted out and is corrected if nothing is
        // left on.
        if (!still) check(kExtCheck, false);
    }
    showField(11);
    text(30, "透明度", caption);
    showField(14);
    text(36, "線幅", 1);
    showField(7);
    text(37, "記号", caption);
    text(25, "始点", caption);
    text(26, "終点", caption);
    int32_t kinds[2] = {};
    float s1[2] = {}, s2[2] = {};
    bcGetArrows(kinds, s1, s2);
    // Captions 20 and 21 with fields 15 and 16 belong to the start arrow, 22 and 23 with 17 and 18
    // to the end arrow.
    for (int e = 0; e < 2; ++e) {
        const ArrowKind& a = kArrowKinds[std::clamp(kinds[e], 0, 13)];
        text(20 + 2 * e, a.label1, caption);
        text(21 + 2 * e, a.label2, caption);
        showField(15 + 2 * e);
        showField(16 + 2 * e);
    }
    selectKinds();
}

// Handles one event of the page and puts the resulting changes into buffer. A result of 1 from a
// key-in or the file list means that *window and *event now hold another event, which the caller
// has to handle next.
int32_t bczinp(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    const int32_t e = *event;
    if (e == 999 || e == -1 || e == 17) return 0;
    if (e == 15) {
        bcCloseMaterialPanel();
        return 0;
    }
    if (e == kEvComboSelect) {
        // Outside the deferred mode the list starts empty, so only what this event changes goes
        // out. In the deferred mode it must keep the earlier changes.
        if (!gP.deferred) clearChangedSlotsB();
        comboChosen(buffer, capacity, count);
        return 0;
    }
    if (*window != kPage || (e != 1 && e != 301)) return 0;
    if (!gP.deferred) clearChangedSlotsB();
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    materialPageIo().cell(&n, &p, &f, &row, &column);
    if (n != kPage) return 0;
    gP.modified = true;
    const bool paneOne = p == 1;
    switch (f) {
    case 1:
        if (!gP.deferred) return 0;
        button(1, "     反 映", true);
        // Lifted for this one call, so everything collected goes out in one stream; the mode then
        // goes on with an empty list.
        gP.deferred = 0;
        bcHandOutChanges(buffer, capacity, count);
        gP.deferred = 1;
        button(1, "     反 映", false);
        return 0;
    case 2: bcCloseMaterialPanel(); return 0;
    case 3: return gP.deferred ? 0 : loadFromList(window, event, buffer, capacity, count);
    case 4: save(buffer, capacity, count); return 0;
    case 5: {
        gP.colourTarget = 1;
        int32_t x = 0, y = 0, w = 0, h = 0, current = 0;
        bxWindowRect(kPage, &x, &y, &w, &h);
        bcPanelColorNo(&current);
        const bool bar = shown(286);
        int32_t rgb[3] = {};
        const int32_t r = bcColorPick(window, event, x + 4, y + 50, buffer, capacity, count, current, rgb);
        gP.colourTarget = 0;
        // Kind 74 is entered so the hand-out writes the picked colour from the set, replacing what
        // the picker left in buffer.
        if (r == 0 && *count > 0) {
            enterB(74);
            bcHandOutChanges(buffer, capacity, count);
        }
        if (bar) bcOpenColorBar();
        bcDrawMaterialColours();
        return r;
    }
    case 6: BCZZIMG(gP.previewShape); return 0;
    case 8:
        gP.previewShape = gP.previewShape == 1 ? 2 : 1;
        BCZZIMG(gP.previewShape);
        bcCloseColorBar();
        return 0;
    case 9:
        if (!shown(kFillWin)) {
            bcOpenColorBar();
            bcOpenFillPalette();
            button(9, "塗潰し", true);
        } else {
            bcRightButtonA();
            button(9, "塗潰し", false);
        }
        return 0;
    case 10: {
        if (gP.deferred || !bcAttrIsOn(82)) return 0;
        int32_t mode = 0, axis = 0;
        double frame[12] = {}, sx = 0, sy = 0;
        bcGetTexCoords(&mode, &axis, frame, &sx, &sy);
        int32_t* fit = bcTexFitMode();
        if (bcPanelMode() == 1) {
            // In mode 1 the fit setting simply turns between 0 and 1, with nothing handed out.
            if (fit) *fit = *fit == 1 ? 0 : 1;
        } else {
            // Lowered until the material change fits the texture to what it changes.
            if (fit && *fit >= 0) *fit -= 100;
            // The coordinates are written back unchanged to enter kind 83 in list B; the record
            // then goes out and sets off the fitting.
            bcSetTexCoords(mode, axis, frame, sx, sy);
            bcHandOutChanges(buffer, capacity, count);
        }
        button(10, "ﾌｨｯﾄ", false, 1);
        return 0;
    }
    case 12:
        // The light input window, opened and closed by its cell.
        if (gP.deferred) return 0;
        if (bcOpenLightInput() != 0) bcCloseLightInput();
        button(12, "拡 張", shown(kLight), gP.deferred ? 4 : 1);
        return 0;
    case 19:
        if (gP.deferred || !paneOne) return 0;
        if (!shown(kTexParams)) {
            bcOpenTexParams();
            button(19, "ﾃｸｽﾁｬ", true);
        } else {
            bcCloseTexPanels();
            button(19, "ﾃｸｽﾁｬ", false);
        }
        return 0;
    case 24:
        if (!gP.deferred) povText(buffer, capacity, count);
        return 0;
    case kTexCheck:
        if (!gP.deferred) textureCheck(buffer, capacity, count);
        return 0;
    case kExtCheck:
        if (!gP.deferred) extensionCheck(buffer, capacity, count);
        return 0;
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: {
        // While deferred, the line width is the one number that can still be typed; it is
        // collected in list B.
        if (!paneOne || (gP.deferred && f != 14)) return 0;
        double v = 0;
        const int32_t r = keyNumber(f, window, event, &v);
        if (r == 1) return 1;
        if (r == 0) storeNumber(f, v, buffer, capacity, count);
        return 0;
    }
    default: return 0;
    }
}

}  // extern "C"
