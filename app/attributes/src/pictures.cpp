// The picture editor of attribute values: sub-window 7 shows an embedded
// picture (the stored one, else the clipboard's) or a linked picture file
// 1:1 above its OK and CANCEL buttons; OK stores it on every record.
//
// Stored pictures come from drawings made elsewhere and picture files from
// anywhere, so a bitmap is drawn only once its header is known to describe
// rows that lie inside the bytes at hand.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/editors.h"
#include "attributes/items.h"
#include "attributes/valueeditors.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/imageread.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "kvsys/path.h"
#include "kvui/window.h"
#include "layers/model.h"
#include "state.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/modal.h"
#include "window/wrappers.h"

namespace {

constexpr int32_t kPictureWindow = 7;
constexpr int32_t kEventEnd = 999;
constexpr int32_t kPathBytes = 255;
constexpr int32_t kHeaderBytes = 40;
constexpr int32_t kSideLimit = 65536;
constexpr int64_t kPictureLimit = int64_t{256} << 20;

// Width, height and size (header, colour table and rows) of a packed DIB
// whose rows lie within bytes; false for anything else.
bool dibFits(const uint8_t* dib, int64_t bytes, int32_t* width, int32_t* height, int32_t* total)
{
    if (!dib || bytes < kHeaderBytes) return false;
    uint32_t size = 0, compression = 0, used = 0;
    int32_t w = 0, h = 0;
    uint16_t planes = 0, bits = 0;
    std::memcpy(&size, dib, 4);
    std::memcpy(&w, dib + 4, 4);
    std::memcpy(&h, dib + 8, 4);
    std::memcpy(&planes, dib + 12, 2);
    std::memcpy(&bits, dib + 14, 2);
    std::memcpy(&compression, dib + 16, 4);
    std::memcpy(&used, dib + 32, 4);
    if (size < uint32_t(kHeaderBytes) || size > 124 || size > bytes) return false;
    if (h == INT32_MIN) return false;
    const int32_t rows = h < 0 ? -h : h;
    if (w < 1 || rows < 1 || w > kSideLimit || rows > kSideLimit || planes != 1) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Plain rows, or 16/32-bit rows with three colour masks after a short header.
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
    int64_t table = 0;
    if (bits <= 8) {
        const int64_t most = int64_t{1} << bits;
        if (used > most) return false;
        table = 4 * (used != 0 ? int64_t(used) : most);
    } else if (compression == 3 && size == uint32_t(kHeaderBytes)) {
        table = 12;
    }
    const int64_t row = ((int64_t(w) * bits + 31) / 32) * 4;
    const int64_t need = int64_t(size) + table + row * rows;
    if (need > bytes || need > kPictureLimit) return false;
    *width = w;
    *height = rows;
    *total = int32_t(need);
    return true;
}

std::string storedPath(int32_t record, int32_t item, int32_t occurrence)
{
    if (occurrence <= 0) return {};
    char buffer[kPathBytes + 1] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    const int32_t st = arGetAttrValue(record, item, occurrence, buffer, kPathBytes, &length);
    azerr = saved;
    if ((st != 0 && st != 1) || length <= 0) return {};
    return std::string(buffer, size_t(std::min(length, kPathBytes)));
}

struct Picture {
    std::vector<double> words;  // the bitmap from byte `at`
    size_t at = 0;
    int32_t width = 0, height = 0, bytes = 0;
    const uint8_t* dib() const { return reinterpret_cast<const uint8_t*>(words.data()) + at; }
};

// The picture file's bitmap. 0; -1 no memory; -10 it cannot be read.
int32_t readFile(const std::string& path, Picture* p)
{
    struct stat st {};
    const std::string native = kvsys::resolve(path);
    if (path.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kPictureLimit)
        return -10;
    int32_t w = 0, h = 0, bits = 0, row = 0, bytes = 0;
    if (biImageInfo(path.c_str(), nullptr, &w, &h, &bits, &row, &bytes) != 0) return -10;
    if (bytes <= 0 || int64_t(bytes) > kPictureLimit) return -10;
    try {
        // A BMP file is read whole, its file header and any tail included.
        p->words.assign(size_t(std::max<int64_t>(bytes, st.st_size) + 7) / 8 + 2, 0.0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    int32_t words = 0;
    if (biReadImage(path.c_str(), p->words.data(), int32_t(p->words.size()), &words) != 0) return -10;
    p->at = 8;
    const int64_t have = int64_t(std::clamp<int64_t>(words, 1, int64_t(p->words.size())) - 1) * 8;
    return dibFits(p->dib(), have, &p->width, &p->height, &p->bytes) ? 0 : -10;
}

// The stored bitmap of an embedded picture. 0; 1 none stored; -1 no
// memory; -10 what is stored is no bitmap.
int32_t readStored(int32_t record, int32_t item, int32_t occurrence, Picture* p)
{
    int32_t position = 0, length = 0;
    const int32_t saved = azerr;
    const bool found =
        occurrence > 0 && arFindValue(record, item, occurrence, &position, &length) == 0 && position != 0 && length > 0;
    azerr = saved;
    if (!found) return 1;
    try {
        p->words.assign(size_t(length + 7) / 8 + 1, 0.0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    int32_t got = 0;
    const int32_t st = arGetAttrValue(record, item, occurrence, p->words.data(), length, &got);
    azerr = saved;
    if (st != 0 && st != 1) return -10;
    got = std::clamp(got, 0, length);
    return dibFits(p->dib(), got, &p->width, &p->height, &p->bytes) ? 0 : -10;
}

// The clipboard's bitmap as a 32-bit DIB. 0; 1 the clipboard holds none;
// -1 no memory; -10 it cannot be pasted.
int32_t readClipboard(Picture* p)
{
    int32_t w = 0, h = 0, bits = 0;
    ajwClipboardBitmapInfo(&w, &h, &bits);
    if (w <= 0 || h <= 0) return 1;
    if (w > kSideLimit || h > kSideLimit || int64_t(w) * h * 4 > kPictureLimit) return -10;
    int32_t size = 0;
    ajwDibSize(32, w, h, &size);
    if (size <= kHeaderBytes) return -10;
    try {
        p->words.assign(size_t(size + 7) / 8 + 1, 0.0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (ajwPasteBitmap(w, h, p->words.data(), size) != 0) return -10;
    return dibFits(p->dib(), size, &p->width, &p->height, &p->bytes) ? 0 : -10;
}

}  // namespace

extern "C" {

int32_t ARMBMP(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count,
               int32_t item, int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    *count = 0;
    kv::WorkLevel level("ARMBMP");
    if (!records || recordCount <= 0) return kv::fail(-2);
    kv::attributes::ensureLoaded();
    const bool fresh = item < 0;
    const int32_t id = fresh ? -item : item;
    const int32_t type = kv::attributes::itemType(id);
    char name[256] = {};
    int32_t nameLength = 0, named = 0;
    const int32_t saved = azerr;
    arItemName(id, name, int32_t(sizeof name) - 1, &nameLength, &named);
    name[std::clamp(nameLength, 0, int32_t(sizeof name) - 1)] = '\0';
    azerr = saved;
    if (type != 6 && type != 7) return kv::fail(-3);

    int32_t shape = 0;
    myGetCursorShape(&shape);
    auto finish = [shape, count](int32_t r) {
        *count = 0;
        bxCloseWindow(kPictureWindow);
        mySetCursorShape(shape);
        return r < 0 ? kv::fail(r) : r;
    };
    auto consumed = [&] {
        *window = 0;
        *event = -1;
        return finish(1);
    };

    Picture picture;
    std::string title = name, path;
    if (type == 7) {
        path = storedPath(records[0], id, occurrence);
        if (fresh || path.empty()) {
            char chosen[kPathBytes + 5] = {};
            int32_t got = int32_t(std::min<size_t>(path.size(), kPathBytes));
            std::copy(path.begin(), path.begin() + got, chosen);
            if (ARFBMP(chosen, kPathBytes, &got) != 0) return consumed();
            path.assign(chosen, size_t(std::clamp(got, 0, kPathBytes)));
        }
        mySetCursorShape(1);
        if (const int32_t r = readFile(path, &picture); r != 0) return finish(r);
        mySetCursorShape(shape);
        title = path;
    } else {
        int32_t r = fresh ? 1 : readStored(records[0], id, occurrence, &picture);
        if (r == 1) {
            picture = Picture{};
            r = readClipboard(&picture);
            if (r == 1) {
                azmShowError("ARMBMP", 2901, 0);
                return consumed();
            }
        }
        if (r != 0) return finish(r);
    }

    if (arPictureWindowOpen(picture.width, picture.height) != 0) return finish(-3);
    bxSetWindowTitle(kPictureWindow, title.c_str());
    // The buttons painted before the picture, also when a file dialog has
    // just held the input.
    Hwnd frame = nullptr;
    bxWindowHandle(kPictureWindow, &frame);
    if (frame)
        kvui::redrawWindow(frame, nullptr,
                           kvui::RDW_INVALIDATE | kvui::RDW_ERASE | kvui::RDW_ALLCHILDREN | kvui::RDW_UPDATENOW);
    Hwnd pane = nullptr;
    bxPaneHandle(kPictureWindow, 1, &pane);
    if (pane)
        myStretchDib(pane, 0, 0, picture.width, picture.height, 0, 0, picture.width, picture.height, picture.dib(), 0);
    auto store = [&]() -> int32_t {
        // Whole 8-byte units, as the embedded form is kept.
        const void* value = type == 6 ? static_cast<const void*>(picture.dib()) : path.data();
        const int32_t length = type == 6 ? (picture.bytes + 7) / 8 * 8 : int32_t(path.size());
        for (int32_t i = 0; i < recordCount; ++i)
            if (records[i] > 0 && b0CellSetOp(records[i], id, occurrence, value, length) != 0) return -2;
        return 0;
    };
    // The units past the bitmap's end are zero.
    if (type == 6) {
        const size_t end = size_t(picture.bytes + 7) / 8 * 8;
        if (picture.at + end > picture.words.size() * 8) picture.words.resize(picture.words.size() + 1, 0.0);
        auto* bytes = reinterpret_cast<uint8_t*>(picture.words.data()) + picture.at;
        std::fill(bytes + picture.bytes, bytes + end, uint8_t{0});
    }
    for (;;) {
        int32_t source = 0, code = 0, got = 0;
        if (aqPick(&source, &code, point, keys, capacity, &got) != 0 && code != kEventEnd) return finish(-1);
        if (code == kEventEnd) {
            *window = source;
            *event = code;
            return finish(1);
        }
        if (code == kEvRightDown || code == kEvClose) return consumed();
        if (source != kPictureWindow) {
            if (source == 0) continue;
            *window = source;
            *event = code;
            *count = got;
            bxCloseWindow(kPictureWindow);
            mySetCursorShape(shape);
            return 5;
        }
        if (code != kEvButton && code != kEvLeftDown) continue;
        Hwnd control = nullptr;
        myEventControl(&control);
        int32_t w = 0, p = 0, f = 0;
        if (control) bxFindControl(control, &w, &p, &f);
        if (w != kPictureWindow || p != 2 || f == 2) return consumed();
        if (f != 1) return finish(0);
        const int32_t r = store();
        return finish(r);
    }
}

}  // extern "C"
