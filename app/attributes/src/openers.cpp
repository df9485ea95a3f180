// Opening the files linked to attribute values, with the repair of a moved
// folder, and the picture windows of picture values.
//
// Values arrive from drawings made elsewhere and from pastes, so nothing in
// them is run without a check: a program starts only after a question and
// only when it is an existing regular executable; documents are opened only
// when they are existing regular files that are neither programs nor
// desktop launchers; every start goes through an argument vector.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "forms/defining.h"
#include "forms/imageread.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/fileio.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "shell/dialogs.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/process.h"
#include "window/process_sound.h"
#include "window/tables.h"
#include "window/winops.h"

namespace {

// Longest path taken from a value or a dialog. Buffers have one byte more and start zeroed, so the
// text stays terminated.
constexpr int32_t kPathBytes = 259;
constexpr int32_t kRepairRecords = 50000;
// 256 << 20 is 268435456 bytes. It bounds the picture file's size and also the decoded size its
// header reports, since a small file can announce a huge image.
constexpr int64_t kPictureFileLimit = int64_t{256} << 20;

// One open picture window. Item and record tell whether a value is already on show; ARMBMPO enters
// record 0 and ARHBMPI fills in the real one.
struct PictureWin {
    int32_t window, item, record;
};
std::vector<PictureWin>& pictures()
{
    static std::vector<PictureWin> table;
    return table;
}
// Position of the latest picture window, moved on by ARHBMPX before it defines the next.
int32_t gLeft = 80, gTop = 80;

// The second byte of a Shift-JIS character can be 0x5C, the backslash. In 0x95 0x5C that byte
// belongs to the character, so nameAt has to step over it to avoid cutting the name there.
bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Where the file name starts: after the last separator (Shift-JIS aware).
size_t nameAt(const std::string& path)
{
    // Stays 0 when there is no separator, which asPath takes as a bare name. For "C:\a\b.txt" the
    // result is 5.
    size_t name = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (isLead(c)) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') name = i + 1;
    }
    return name;
}

enum class FileKind { Missing, Other, Regular, Program, Launcher };

// Sorts a path by what is on disk, following symbolic links as stat does. A failed stat of
// whatever cause is Missing, the one kind that leads to the repair question in ARMFILE.
FileKind kindOf(const std::string& path)
{
    struct stat st {};
    const std::string native = kvsys::resolve(path);
    if (path.empty() || ::stat(native.c_str(), &st) != 0) return FileKind::Missing;
    if (!S_ISREG(st.st_mode)) return FileKind::Other;
    // The executable bit is looked at before the ending, so a .desktop file with that bit is a
    // Program and not a Launcher. Both are refused as documents.
    if ((st.st_mode & 0111) != 0) return FileKind::Program;
    if (native.size() >= 8 && strcasecmp(native.c_str() + native.size() - 8, ".desktop") == 0)
        return FileKind::Launcher;
    return FileKind::Regular;
}

bool isWebAddress(const std::string& v)
{
    return strncasecmp(v.c_str(), "http://", 7) == 0 || strncasecmp(v.c_str(), "https://", 8) == 0;
}

// Yes (the first button) to a Yes/No question whose default is No.
bool askYes(const std::string& text)
{
    // Starts as no button, so a box that sets no answer counts as No.
    int32_t answer = 0;
    myMessageBox(text.c_str(), -1, 3, 4, 2, &answer);
    return answer == 1;
}

// Gives an empty string when there is no usable value: occurrence 0 or below, a status other than
// 0 or 1, or no length.
std::string valueOf(int32_t record, int32_t item, int32_t occurrence)
{
    if (occurrence <= 0) return {};
    char buffer[kPathBytes + 1] = {};
    int32_t length = 0;
    const int32_t st = arGetAttrValue(record, item, occurrence, buffer, kPathBytes, &length);
    if ((st != 0 && st != 1) || length <= 0) return {};
    // The reported length may exceed what the buffer holds, so it is cut to the buffer's size.
    return std::string(buffer, size_t(std::min(length, kPathBytes)));
}

// Asks for the folder a missing file now lives in and rewrites the stored
// paths: the clicked record's, and on request every record of the item.
// 0 with *path the found file; -9 declined or cancelled.
int32_t repair(int32_t dialogKind, int32_t item, int32_t record, std::string* path)
{
    for (;;) {
        char question[512];
        std::snprintf(question, sizeof question, "ファイル【 %s 】が見つかりません。\nフォルダ名を設定しなおしますか？",
                      path->c_str());
        if (!askYes(question)) return kv::fail(-9);
        const size_t name = nameAt(*path);
        const std::string oldFolder = path->substr(0, name);
        char chosen[kPathBytes + 1] = {};
        int32_t length = 0;
        if (openFileDialogDefault(dialogKind, 0, oldFolder.empty() ? nullptr : oldFolder.c_str(), chosen, kPathBytes,
                                  &length) != 0)
            return kv::fail(-9);
        const std::string picked(chosen, size_t(length));
        // Of the picked file just the folder counts; the name stays the old one. With
        // "C:\old\a.txt" missing and "D:\new\b.txt" picked, the path tried next is "D:\new\a.txt".
        const std::string newFolder = picked.substr(0, nameAt(picked));
        const std::string next = newFolder + path->substr(name);
        // The stored paths stay untouched until the file is found under the new folder; otherwise
        // the question comes again with the path just tried. Whether the file may be opened is
        // left to the caller.
        if (kindOf(next) == FileKind::Missing) {
            *path = next;
            continue;
        }
        // Both folders end with their separator, because nameAt cuts just behind it; the two texts
        // therefore swap without adding or losing one.
        arpcfl(item, &record, 1, oldFolder.data(), int32_t(oldFolder.size()), newFolder.data(),
               int32_t(newFolder.size()));
        if (askYes("このフォルダ名で記録されている他のデータに対しても修正を行いますか？")) {
            std::vector<int32_t> records(kRepairRecords);
            int32_t count = 0;
            // The search for further records is an extra, so its status is not left in azerr. When
            // it finds none, the clicked record's repair still stands.
            const int32_t saved = azerr;
            arvqid(0, 1, &item, 1, records.data(), kRepairRecords, &count);
            azerr = saved;
            if (count > 0)
                arpcfl(item, records.data(), count, oldFolder.data(), int32_t(oldFolder.size()), newFolder.data(),
                       int32_t(newFolder.size()));
        }
        *path = next;
        return 0;
    }
}

// A bare file name is a file of the current folder, not a program to find
// on the search path.
std::string asPath(const std::string& p) { return nameAt(p) == 0 ? "./" + p : p; }

// Each kind states which files it accepts, and -10 stands for a refusal as well as a failed start.
// The file is classified again here, directly before use.
int32_t openKind(int32_t kind, const std::string& path)
{
    const FileKind k = kindOf(path);
    switch (kind) {
    case 1:
        // A sound file is played and not run, so an executable bit does not refuse it.
        if (k != FileKind::Regular && k != FileKind::Program) return -10;
        return ajwPlaySound(path.c_str(), 0, 0) == 0 ? 0 : -10;
    case 2:
        if (k != FileKind::Regular) return -10;
        return ajwOpenWithProgram(path.c_str()) == 0 ? 0 : -10;
    case 3: {
        if (k != FileKind::Program) return -10;
        char question[512];
        std::snprintf(question, sizeof question, "プログラム【%s】を起動しますか？", path.c_str());
        // Declining is the user's choice and no error, so nothing starts and the result is 0.
        if (!askYes(question)) return 0;
        return ajwRunProgram(asPath(path).c_str(), "") == 0 ? 0 : -10;
    }
    default:
        if (k != FileKind::Regular) return -10;
        // The last kind does not report on the start: 0 means that the file was accepted, not that
        // something opened.
        ajwShellOpenQuiet(path.c_str(), int32_t(path.size()));
        return 0;
    }
}

// Takes a valid index. Later entries move down by one, so a caller going through the table must
// stop after this or work from the end.
void forget(size_t at)
{
    std::vector<PictureWin>& t = pictures();
    bxCloseWindow(t[at].window);
    bxDeleteWindowDef(t[at].window);
    t.erase(t.begin() + std::ptrdiff_t(at));
}

}  // namespace

extern "C" {

// Opens the file a value names. A kind outside 1 to 4 or an empty value is nothing to do and gives
// 0; a declined repair comes back as repair's own result.
int32_t ARMFILE(int32_t kind, int32_t item, int32_t occurrence, int32_t record)
{
    if (kind < 1 || kind > 4) return 0;
    std::string path = valueOf(record, item, occurrence);
    if (path.empty()) return 0;
    // A web address is handed to the desktop's opener as it stands.
    if (kind == 2 && isWebAddress(path)) return myStartDocument({kDocumentOpener, path}) == 0 ? 0 : kv::fail(-10);
    // Indexed by kind to choose the repair dialog; entry 0 only fills the place, as kinds start at
    // 1.
    static constexpr int32_t kDialog[5] = {0, 7, 15, 11, 0};
    // A repaired path goes round again and is tested like the first one, so a file that vanishes
    // in between leads to a new question.
    for (;;) {
        if (kindOf(path) != FileKind::Missing) {
            const int32_t r = openKind(kind, path);
            return r == 0 ? 0 : kv::fail(r);
        }
        if (const int32_t r = repair(kDialog[kind], item, record, &path); r != 0) return r;
    }
}

int32_t arPictureMessage(const char* routine, int32_t number)
{
    if (number == 12001) {
        char format[512] = {};
        int32_t length = 0;
        if (azmerd2(12001, format, int32_t(sizeof format) - 1, &length) != 0) length = 0;
        std::string text(format, size_t(length));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        char shown[600];
        // The count is put in as text, and the result is then printed through "%s", so a percent
        // sign in the message is not read as a format.
        const size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, "20");
        std::snprintf(shown, sizeof shown, "%s", text.c_str());
        int32_t answer = 0;
        myMessageBox(shown, -1, 1, 1, 1, &answer);
    } else if (number == 12002 || number == 12003) {
        azmShowError(routine, number, 0);
    }
    return 0;
}

// Makes an empty picture window and returns its number. The caller has to enter it in the table,
// since it is not listed here. Gives -5 when the table is full, -4 without a free number and -1
// when the window cannot be built.
int32_t ARHBMPX(int32_t width, int32_t height, int32_t* window)
{
    *window = 0;
    if (pictures().size() >= size_t(kPictureWindows)) {
        arPictureMessage("ARHBMPX", 12001);
        return kv::fail(-5);
    }
    const int32_t n = bxFreeWindowNumber();
    if (n == 0) {
        arPictureMessage("ARHBMPX", 12002);
        return kv::fail(-4);
    }
    int32_t screenWidth = 0, screenHeight = 0;
    myScreenPixels(&screenWidth, &screenHeight);
    // Windows step 20 pixels right and down until one would no longer fit, then start again at
    // 100. On a screen 1920 wide, pictures of 800 open at 100, 120 and so on up to 1120, then at
    // 100 again.
    gLeft = screenWidth < width + gLeft + 20 ? 100 : gLeft + 20;
    gTop = screenHeight < height + gTop + 20 ? 100 : gTop + 20;
    if (bxDefineWindow(n, gLeft, gTop, width, height) != 0 || bxSetWindowStyle(n, 3, 1, 1, 0, 0) != 0 ||
        bxDefinePane(n, 1, 3, 0, 0, width, height) != 0 ||
        bxDefineField(n, 1, 1, 0, 0, width, height, 1, 1, 0, 0, width, height, 3) != 0 || bxOpenWindow(n) != 0 ||
        bxhdsp(n) != 0) {
        // The chain above stops at its first failing step, so this undoes however much was set up
        // and frees the number.
        bxCloseWindow(n);
        bxDeleteWindowDef(n);
        return kv::fail(-1);
    }
    *window = n;
    return 0;
}

// Shows a picture value in a new window. Type 6 holds the bitmap itself, type 7 the path of an
// image file; both end with dib pointing into image, which lives until the drawing below is done.
int32_t ARMBMPO(int32_t item, int32_t occurrence, int32_t record, int32_t* window)
{
    *window = 0;
    char name[64] = {};
    int32_t nameLength = 0, type = 0;
    arItemName(item, name, int32_t(sizeof name) - 1, &nameLength, &type);
    // Doubles are used to give the bitmap header an aligned start.
    std::vector<double> image;
    const uint8_t* dib = nullptr;
    std::string title(name, size_t(std::max(nameLength, 0)));
    if (type == 6) {
        int32_t position = 0, length = 0;
        // 40 bytes is the size of the bitmap info header, so the width and height read further
        // down are sure to be there.
        if (occurrence <= 0 || arFindValue(record, item, occurrence, &position, &length) != 0 || length < 40)
            return kv::fail(-3);
        // Rounded up to whole doubles: 41 bytes need 6, which is 48 bytes.
        image.resize(size_t(length + 7) / 8);
        int32_t got = 0;
        arGetAttrValue(record, item, occurrence, image.data(), length, &got);
        dib = reinterpret_cast<const uint8_t*>(image.data());
    } else if (type == 7) {
        std::string path = valueOf(record, item, occurrence);
        if (path.empty()) return kv::fail(-3);
        int32_t w = 0, h = 0, bits = 0, row = 0, bytes = 0;
        for (;;) {
            struct stat st {};
            const std::string native = kvsys::resolve(path);
            const bool regular = ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
            if (regular && st.st_size > kPictureFileLimit) return kv::fail(-10);
            // A path that is not a regular file is never handed to the image reader; it counts as
            // not found and goes to the repair.
            const int32_t info = regular ? biImageInfo(path.c_str(), nullptr, &w, &h, &bits, &row, &bytes) : 2;
            if (info == 0) break;
            if (info != 1 && info != 2) return kv::fail(-10);
            // The file is there but unreadable as an image, so asking for another folder would not
            // help.
            if (regular) return kv::fail(-10);
            if (const int32_t r = repair(4, item, record, &path); r != 0) return r;
        }
        if (bytes <= 0 || int64_t(bytes) > kPictureFileLimit) return kv::fail(-10);
        // The bitmap begins 8 bytes into the buffer, so room is needed for those and for rounding:
        // 100 bytes give 14 doubles, 112 bytes, where 108 are needed.
        image.resize(size_t(bytes) / 8 + 2);
        int32_t words = 0;
        if (biReadImage(path.c_str(), image.data(), int32_t(image.size()), &words) != 0) return kv::fail(-10);
        dib = reinterpret_cast<const uint8_t*>(image.data()) + 8;
        title = path;
    } else {
        return kv::fail(-3);
    }
    int32_t width = 0, height = 0;
    std::memcpy(&width, dib + 4, 4);
    std::memcpy(&height, dib + 8, 4);
    // A negative height marks a bitmap stored from the top row down. The window needs the plain
    // size; the header itself is left as it is.
    height = std::abs(height);
    if (width <= 0 || height <= 0) return kv::fail(-3);
    int32_t n = 0;
    if (ARHBMPX(width, height, &n) != 0) return kv::fail(-3);
    // Entered once the window exists, so the table holds no window that failed to open.
    pictures().push_back({n, item, 0});
    bxSetWindowTitleText(n, title.c_str());
    Hwnd pane = nullptr;
    bxPaneHandle(n, 1, &pane);
    if (pane) myStretchDib(pane, 0, 0, width, height, 0, 0, width, height, dib, 0);
    *window = n;
    return 0;
}

// With a negative window it opens the value's picture, or raises the one already showing it;
// otherwise it handles an event of an open picture window. *opened is set just for a newly made
// window.
int32_t ARHBMPI(int32_t window, int32_t event, int32_t item, int32_t occurrence, int32_t record, int32_t* opened)
{
    *opened = 0;
    std::vector<PictureWin>& t = pictures();
    if (window < 0) {
        for (const PictureWin& p : t) {
            if (p.record != record || p.item != item) continue;
            Hwnd frame = nullptr;
            bxWindowHandle(p.window, &frame);
            if (frame) {
                ajwRaiseWindow(frame);
                ajwFlashWindow(frame, 1);
            }
            arPictureMessage("ARHBMPI", 12003);
            return 0;
        }
        // Checked before ARMBMPO so that a full table gives one message and result 0, with no file
        // read and no repair question first.
        if (t.size() >= size_t(kPictureWindows)) {
            arPictureMessage("ARHBMPI", 12001);
            return 0;
        }
        int32_t n = 0;
        if (const int32_t r = ARMBMPO(item, occurrence, record, &n); r != 0) return r;
        // The last entry is the one ARMBMPO has just added, so nothing may change the table
        // between the two.
        t.back().record = record;
        *opened = n;
        return 0;
    }
    const auto it = std::find_if(t.begin(), t.end(), [&](const PictureWin& p) { return p.window == window; });
    // The end event and windows not in the table are refused; of the rest, a close is acted on and
    // others are accepted without effect.
    if (it == t.end() || event == 999) return kv::fail(-1);
    if (event == kEvClose) arPictureWinClose(window);
    return 0;
}

// Gives 0 when the window was listed and is now closed, 1 when it is not a picture window.
int32_t arPictureWinClose(int32_t window)
{
    std::vector<PictureWin>& t = pictures();
    for (size_t k = 0; k < t.size(); ++k)
        if (t[k].window == window) {
            forget(k);
            return 0;
        }
    return 1;
}

int32_t arPictureWinCount(void) { return int32_t(pictures().size()); }

void arPictureWinReset(void)
{
    while (!pictures().empty()) forget(pictures().size() - 1);
    // Back to the starting values, so the next window opens at 100 again if it fits the screen.
    gLeft = gTop = 80;
}

}  // extern "C"
