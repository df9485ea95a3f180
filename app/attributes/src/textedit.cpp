// The text editor of text and text-file items, and the openers of the
// number and picture windows the value editors fill.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "attributes/editors.h"
#include "attributes/items.h"
#include "edit/attrs.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "layers/model.h"
#include "state.h"

namespace {

// Size of the edit buffer. Stored text and file text are both cut at one byte less, so a zero byte
// can follow even the longest text.
constexpr int32_t kTextBytes = 65536;
constexpr int32_t kNameBytes = 255;
constexpr int32_t kNumberWindow = 4, kTextWindow = 8, kPictureWindow = 7;
constexpr int32_t kButtonBar = 24, kButtonsWidth = 136;
constexpr int64_t kFileLimit = int64_t{256} << 20;

bool isText(int32_t type) { return type == 4 || type == 16; }

// At most `limit` bytes of a regular file no larger than the file limit;
// false when it cannot be read.
bool readText(const std::string& path, int32_t limit, std::vector<char>* text)
{
    // The size from stat decides how much is asked for: with a limit of 65535, a file of 70000
    // bytes gives its first 65535 and still succeeds. An empty file succeeds with empty text.
    const std::string native = kvsys::resolve(path);
    struct stat st {};
    if (path.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kFileLimit)
        return false;
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return false;
    const size_t wanted = size_t(std::min<int64_t>(st.st_size, limit));
    text->assign(wanted, '\0');
    const size_t got = wanted ? std::fread(text->data(), 1, wanted, f) : 0;
    // A short read counts as a failure, so a file that shrinks after the stat call is refused
    // rather than shown with zero bytes at its end.
    const bool ok = got == wanted && std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

int32_t openAndFocus(int32_t n)
{
    // Closing first lets a window that was left open start afresh. Focus waits until the window
    // has been opened and displayed; if either fails, 1 is returned before that.
    bxCloseWindow(n);
    if (bxOpenWindow(n) != 0 || bxhdsp(n) != 0) return 1;
    bxFocusControl(n, 1, 1, 0);
    return 0;
}

}  // namespace

extern "C" {

int32_t arNumberWindowOpen(void) { return openAndFocus(kNumberWindow); }

int32_t arPictureWindowOpen(int32_t width, int32_t height)
{
    if (width < 1 || height < 1) return 1;
    bxCloseWindow(kPictureWindow);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kPictureWindow, &x, &y, &w, &h);
    const int32_t n = kPictureWindow;
    // Never narrower than its buttons, so a small picture can be answered.
    const int32_t wide = std::max(width, kButtonsWidth);
    // The chain stops at the first definition that fails. A 50 by 40 picture gives a window 136
    // wide and 64 high: the buttons take 0 to 24 of the height, the picture pane begins at 24, and
    // the second button ends at 72 + 60 = 132.
    const bool ok = bxDefineWindow(n, x, y, wide, height + kButtonBar) == 0 &&
                    bxDefinePane(n, 1, 1, 0, kButtonBar, wide, height) == 0 &&
                    bxDefineField(n, 1, 1, 0, 0, width, height, 1, 1, 0, 0, width, height, 3) == 0 &&
                    bxDefinePane(n, 2, 2, 0, 0, wide, kButtonBar) == 0 &&
                    bxDefineControl(n, 2, 1, 2, 2, 60, 18, 3, 3) == 0 &&
                    bxDefineControl(n, 2, 2, 72, 2, 60, 18, 3, 3) == 0;
    if (!ok) return 1;
    bxSetFieldColour(n, 1, 1, 3);
    return bxOpenWindow(n) != 0 || bxhdsp(n) != 0 ? 1 : 0;
}

// Edits one value of an item and stores the result on the given records. A negative item stands
// for the same item with a new file name to be asked for, so -12 edits item 12.
int32_t ARMTXT(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count,
               int32_t item, int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    *count = 0;
    kv::WorkLevel level("ARMTXT");
    std::vector<char> text;
    try {
        // Reserving the whole buffer here keeps the later assign and resize of this vector within
        // its capacity; a shortage of memory for it is reported as 100 before a window opens.
        text.reserve(kTextBytes);
    } catch (const std::bad_alloc&) {
        return kv::fail(100);
    }
    kv::attributes::ensureLoaded();
    if (!records || recordCount < 1) return kv::fail(-1);
    const bool newFile = item < 0;
    const int32_t id = item < 0 ? -item : item;
    char title[256] = {};
    int32_t titleLength = 0, type = 0;
    const int32_t saved = azerr;
    arItemName(id, title, int32_t(sizeof title) - 1, &titleLength, &type);
    title[std::clamp(titleLength, 0, int32_t(sizeof title) - 1)] = '\0';
    type = kv::attributes::itemType(id);
    azerr = saved;

    const bool plain = isText(type);
    std::vector<char> stored(size_t(plain ? kTextBytes - 1 : kNameBytes));
    int32_t length = 0;
    // The first record supplies the starting value for the whole group. An occurrence of 0 or less
    // starts from an empty value, and so does a status other than 0 or 1.
    if (occurrence > 0) {
        const int32_t st = arGetAttrValue(records[0], id, occurrence, stored.data(), int32_t(stored.size()), &length);
        if (st != 0 && st != 1) length = 0;
        length = std::clamp(length, 0, int32_t(stored.size()));
    }
    azerr = saved;
    std::string file;
    if (plain) {
        text.assign(stored.begin(), stored.begin() + length);
    } else {
        file.assign(stored.data(), size_t(length));
        if (newFile || file.empty()) {
            char name[kNameBytes + 5] = {};
            int32_t got = int32_t(std::min<size_t>(file.size(), kNameBytes));
            std::copy(file.begin(), file.begin() + got, name);
            if (ARFTXT(name, kNameBytes, &got) != 0) {
                *window = 0;
                *event = -1;
                return kv::fail(-1);
            }
            file.assign(name, size_t(std::clamp(got, 0, kNameBytes)));
        }
        if (!readText(file, kTextBytes - 1, &text)) return kv::fail(-10);
    }

    int32_t edited = int32_t(text.size());
    // Growing back to the full size fills the rest with zero bytes and gives the window room to
    // add text; the real length travels in edited.
    text.resize(kTextBytes);
    azerr = 0;
    const int32_t r = kv::attributes::textEditWindow(title, window, event, point, keys, capacity, count, text.data(),
                                                     kTextBytes, &edited, type == 5);
    if (r != 0) {
        *count = 0;
        if (r == -1) azerr = -1;
        return azerr;
    }
    // A text file is only named: what the window showed is never written back.
    const char* value = type == 5 ? file.data() : text.data();
    const int32_t bytes = type == 5 ? int32_t(file.size()) : std::clamp(edited, 0, kTextBytes - 1);
    // Ids of 0 or less are skipped. The first refusal ends the loop, and records handled before it
    // are not put back.
    for (int32_t i = 0; i < recordCount; ++i)
        if (records[i] > 0 && b0CellSetOp(records[i], id, occurrence, value, bytes) != 0) {
            *count = 0;
            return kv::fail(1);
        }
    return azerr = 0;
}

}  // extern "C"
