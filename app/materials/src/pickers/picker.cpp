// The texture image folder and the picker grid of sub-window 243.
#include "materials/pickers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/imageread.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "materials/texlib.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "window/backbuffer.h"

namespace kv::materials {
namespace {

// kThumb is both the side of the thumbnail square and the y offset at which drawCell writes the
// name, so changing it moves both. kShown counts Shift-JIS bytes, not characters: ten ASCII
// letters fill it, or five double-byte characters.
constexpr int32_t kPicker = 243, kThumb = 64, kShown = 10, kFill = 125, kText = 116;
// The order gives the index kindOf returns and so the order of the groups in imagesOf. Each entry
// has four characters because kindOf compares just the last four, so ".jpeg" and ".tiff" match
// nothing.
constexpr const char* kKinds[4] = {".bmp", ".jpg", ".tif", ".png"};

// Shared by the calls below and handed out by address through bcTexturePickerGrid. BCZAIN and
// BCZADP write first and capacity, while rows, columns and scroll are only read when drawing.
TexturePickerGrid gGrid;
std::vector<std::string> gFiles;
PickerIo gIo;

// Folds A to Z only and leaves other bytes alone, so multi-byte names pass through unchanged
// whatever the locale.
std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// The kind of a file name: 0-3, -1 none.
int32_t kindOf(const std::string& name)
{
    // A bare ".bmp" has no stem before its ending and counts as no image.
    if (name.size() <= 4) return -1;
    const std::string ext = lower(name.substr(name.size() - 4));
    for (int32_t k = 0; k < 4; ++k)
        if (ext == kKinds[k]) return k;
    return -1;
}

// The folder's part of a path: up to and with its last separator.
std::string folderOf(const char* path, int32_t length)
{
    // A negative length means a terminated string, and null then reads as empty. "C:/tex/a.bmp"
    // gives "C:/tex/", but "C:/tex" gives "C:/", so a folder has to be passed with its closing
    // separator.
    std::string p = length < 0 ? std::string(path ? path : "") : std::string(path, static_cast<size_t>(length));
    const size_t cut = p.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}

// The folder's image files, by kind, each kind sorted by name.
std::vector<std::string> imagesOf(const std::string& folder)
{
    std::vector<std::string> byKind[4];
    std::error_code ec;
    // An empty folder stands for the working directory here. listFolder returns before this point
    // when no folder is set, so it does not list that directory by accident.
    const std::string dir = folder.empty() ? std::string(".") : folder;
    // The error_code forms keep a missing or unreadable folder from throwing. The walk just ends,
    // and the names found so far are still returned.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        // A directory named like an image is skipped, as is an entry whose type cannot be read.
        if (!it->is_regular_file(fe)) continue;
        const std::string n = it->path().filename().string();
        if (const int32_t k = kindOf(n); k >= 0) byKind[k].push_back(n);
    }
    std::vector<std::string> out;
    // Grouping comes before sorting, so "z.bmp" stands before "a.jpg". The sort compares bytes,
    // which puts "B.bmp" before "a.bmp".
    for (auto& names : byKind) {
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) out.push_back(n);
    }
    return out;
}

// Gives the TEXBMP folder ready for a file name to be appended: trailing blanks are cut and a
// separator is added, so "C:/tex  " becomes "C:/tex/". A failed lookup or an all-blank value gives
// an empty string.
std::string texbmp()
{
    char buffer[260] = {};
    int32_t length = 0;
    if (system_file_path("TEXBMP", 6, buffer, 259, &length) != 0 || length <= 0) return {};
    // The reported length is capped at the 259 bytes offered, so the string cannot reach past the
    // buffer.
    std::string f(buffer, static_cast<size_t>(std::min(length, 259)));
    while (!f.empty() && f.back() == ' ') f.pop_back();
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
    return f;
}

void listFolder()
{
    gFiles.clear();
    const std::string folder = texbmp();
    if (folder.empty()) return;
    // A path that would leave no room for a terminator in kImageNameBytes is left out, and the
    // rest of the list goes on.
    for (const std::string& n : imagesOf(folder))
        if (folder.size() + n.size() < static_cast<size_t>(kImageNameBytes)) gFiles.push_back(folder + n);
}

// A picture file as a bitmap element; empty when it does not read.
std::vector<double> readPicture(const std::string& path)
{
    int32_t w = 0, h = 0, bits = 0, row = 0, dibBytes = 0;
    if (biImageInfo(path.c_str(), nullptr, &w, &h, &bits, &row, &dibBytes) != 0 || dibBytes <= 0 || w <= 0 || h <= 0)
        return {};
    std::vector<double> element;
    try {
        // One leading double, then the bitmap rounded up to whole doubles with 64 bytes to spare:
        // 1000 bytes give 1071 / 8 + 1 = 134 doubles. The sum is 64-bit so that a size near the
        // int32 limit does not overflow.
        element.assign(static_cast<size_t>((int64_t{dibBytes} + 64 + 7) / 8 + 1), 0.0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    int32_t words = 0;
    // Fewer than two words means there is nothing behind the leading double, so no bitmap to draw.
    if (biReadImage(path.c_str(), element.data(), static_cast<int32_t>(element.size()), &words) != 0 || words < 2)
        return {};
    element.resize(static_cast<size_t>(std::min<int64_t>(words, static_cast<int64_t>(element.size()))));
    return element;
}

// One cell: the thumbnail centred in its square, the name below. False when
// the file does not read.
bool drawCell(int32_t row, int32_t column, const std::string& path)
{
    // The file is read and its layout checked before the cell is touched. BCZADP relies on this:
    // after a false it tries the next file in the same cell.
    const std::vector<double> element = readPicture(path);
    kvimage::DibLayout l;
    const auto* dib = element.size() > 1 ? reinterpret_cast<const uint8_t*>(element.data() + 1) : nullptr;
    if (!dib || !kvimage::dibLayout(dib, (element.size() - 1) * 8, &l)) return false;
    bxFillCell(kPicker, 1, 1, row, column, kFill);
    kvui::Hwnd canvas{};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font{};
    // Without a usable cell rectangle only the picture is left out. The name is still written and
    // the result stays true, so the file is not dropped from the list.
    if (bxCellRectChecked(kPicker, 1, 1, row, column, &canvas, &left, &top, &right, &bottom, &font) == 0) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        pickerThumbPlace(l.width, l.height, &x, &y, &w, &h);
        myStretchDib(canvas, left + x, top + y, w, h, 0, 0, l.width, l.height, dib, 0);
    }
    const std::string name = pickerCellName(path);
    bxCellTextAligned(kPicker, 1, 1, row, column, 0, kThumb, name.data(), static_cast<int32_t>(name.size()), kText, -1);
    return true;
}

int32_t defaultChoose(const char* folder, char* path, int32_t capacity, int32_t* length)
{
    return openFileDialogDefault(20, 0, folder, path, capacity, length);
}
void defaultMessage(int32_t number, int32_t value) { azmShowError("BCZAIN", number, value); }

}  // namespace

// Fills only the empty hooks, so one set by a caller is kept. BCZAIN calls this first because it
// then uses both hooks without testing them.
PickerIo& pickerIo()
{
    if (!gIo.choose) gIo.choose = defaultChoose;
    if (!gIo.message) gIo.message = defaultMessage;
    return gIo;
}

void resetPicker()
{
    gGrid = TexturePickerGrid{};
    gFiles.clear();
    gIo = PickerIo{};
    // The assignment above emptied the hooks, so the defaults are put back at once.
    pickerIo();
}

// Refers to the live list, which BCZAIN rebuilds and BCZADP both rebuilds and thins out. Copy it
// to keep entries across those calls.
const std::vector<std::string>& texturePickerFiles() { return gFiles; }

// Scales the longer side to 64 and centres the other: 200 by 100 gives 64 by 32 at x 0, y 16.
// Smaller pictures are enlarged. A very thin one keeps at least one pixel, so 1000 by 2 gives 64
// by 1 at y 31.
void pickerThumbPlace(int32_t width, int32_t height, int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    const int32_t longer = std::max({width, height, 1});
    *w = std::max(1, static_cast<int32_t>(int64_t{width} * kThumb / longer));
    *h = std::max(1, static_cast<int32_t>(int64_t{height} * kThumb / longer));
    *x = (kThumb - *w) / 2;
    *y = (kThumb - *h) / 2;
}

std::string pickerCellName(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    const std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string sjis;
    // Conversion stops once twelve bytes are collected, since at most ten are wanted; a long name
    // is not converted to its end.
    for (size_t i = 0; i < base.size() && sjis.size() < static_cast<size_t>(kShown) + 2;) {
        const auto c = static_cast<unsigned char>(base[i]);
        // The lead byte gives the length of the UTF-8 sequence. A stray continuation byte, 0x80 to
        // 0xBF, counts as one and ends up as an underscore.
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the name is shortened, so the converter does not read
        // beyond it.
        n = std::min(n, base.size() - i);
        char out[8] = {};
        int32_t got = 0;
        // A converted character is taken only when it has one or two bytes and does not start with
        // a question mark. Otherwise a single underscore stands for the whole sequence.
        if (n == 1) sjis += c < 0x80 ? static_cast<char>(c) : '_';
        else if (m_aaConvUTF8toSJIS(base.data() + i, static_cast<int32_t>(n), out, 8, &got) == 0 && got > 0 &&
                 got <= 2 && out[0] != '?')
            sjis.append(out, static_cast<size_t>(got));
        else sjis += '_';
        i += n;
    }
    const int32_t bytes = kv::sjis::wholeCharacters(sjis, kShown);
    return sjis.substr(0, static_cast<size_t>(std::max(bytes, 0)));
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// This is the live grid, not a copy: what is written through it decides what the next BCZADP
// draws. resetPicker assigns to the same object, so the pointer stays valid.
TexturePickerGrid* bcTexturePickerGrid(void) { return &gGrid; }

// Counts every image of the folder whatever its path length, so the count can be larger than what
// bcListImages manages to write.
int32_t bcCountImages(const char* folder, int32_t length, int32_t* count)
{
    *count = 0;
    const size_t n = length < 0 ? std::strlen(folder ? folder : "") : static_cast<size_t>(length);
    if (n >= static_cast<size_t>(kImageNameBytes)) return kv::fail(2);
    *count = static_cast<int32_t>(imagesOf(folderOf(folder, static_cast<int32_t>(n))).size());
    return 0;
}

// names must hold capacity entries of kImageNameBytes each. Entries are zero-filled to that fixed
// size and so end in a zero. After a failure count still tells how many entries were written and
// can be used.
int32_t bcListImages(const char* folder, int32_t length, char* names, int32_t capacity, int32_t* count)
{
    *count = 0;
    const size_t n = length < 0 ? std::strlen(folder ? folder : "") : static_cast<size_t>(length);
    if (n >= static_cast<size_t>(kImageNameBytes)) return kv::fail(2);
    const std::string dir = folderOf(folder, static_cast<int32_t>(n));
    for (const std::string& name : imagesOf(dir)) {
        // Tested once per image found, so a list that fits exactly succeeds, and an empty folder
        // succeeds even with capacity 0.
        if (*count >= capacity) return kv::fail(1);
        const std::string path = dir + name;
        // A path that is too long ends the listing here, while listFolder only skips it.
        if (path.size() >= static_cast<size_t>(kImageNameBytes)) return kv::fail(1);
        char* entry = names + static_cast<size_t>(*count) * kImageNameBytes;
        std::memset(entry, 0, kImageNameBytes);
        std::memcpy(entry, path.data(), path.size());
        ++*count;
    }
    return 0;
}

// Mode 1 lets the user pick a picture and takes its folder; other modes list the folder already
// set. Returns 1 when the choice is cancelled, with the previous list and capacity kept but first
// already back at 0.
int32_t BCZAIN(int32_t mode)
{
    pickerIo();
    gGrid.first = 0;
    std::string folder = texbmp();
    if (mode == 1) {
        for (;;) {
            char path[260] = {};
            int32_t length = 0;
            if (gIo.choose(folder.c_str(), path, 259, &length) != 0 || length <= 0) return 1;
            const std::string chosen(path, static_cast<size_t>(std::min(length, 259)));
            if (kindOf(chosen) < 0) {
                gIo.message(3001, 0);
                continue;
            }
            folder = folderOf(chosen.data(), static_cast<int32_t>(chosen.size()));
            if (folder.empty()) continue;
            // Has to come before listFolder, which asks texbmp for the folder again and does not
            // see the local variable.
            b1SetConfigValue("TEXBMP", 6, folder.data(), static_cast<int32_t>(folder.size()));
            break;
        }
    }
    listFolder();
    gGrid.capacity = static_cast<int32_t>(gFiles.size());
    return 0;
}

// Draws the page starting at first. With the window closed it returns 0 and changes nothing.
int32_t BCZADP(void)
{
    int32_t open = 0;
    bxWindowOpenState(kPicker, &open);
    if (open == 0) return 0;
    const std::string folder = texbmp();
    if (gGrid.scroll != 0) {
        // The record holds count, page size and first position. The page is at least 1 even when
        // the grid has no cells.
        const int32_t record[3] = {gGrid.capacity, std::max(gGrid.rows * gGrid.columns, 1), gGrid.first};
        bxSetScrollBar(kPicker, 2, 1, record);
    }
    bxFillCell(kPicker, 3, 1, 1, 1, kFill);
    bxCellTextAligned(kPicker, 3, 1, 1, 1, 2, 1, folder.data(), static_cast<int32_t>(folder.size()), kText, -1);
    // The folder is read again at each drawing, so new files appear, and files dropped last time
    // are tried once more.
    listFolder();
    size_t at = static_cast<size_t>(std::max(gGrid.first, 0));
    for (int32_t row = 1; row <= gGrid.rows; ++row)
        for (int32_t column = 1; column <= gGrid.columns; ++column) {
            bool drawn = false;
            // A file that does not read drops out; the next takes its cell.
            while (!drawn && at < gFiles.size()) {
                // The index stays put after a failure because erasing moves the next file onto it.
                // With a, b and c where b does not read, the cells show a and c and the capacity
                // ends as 2.
                drawn = drawCell(row, column, gFiles[at]);
                if (!drawn) gFiles.erase(gFiles.begin() + static_cast<std::ptrdiff_t>(at));
            }
            if (drawn) ++at;
            else bxFillCell(kPicker, 1, 1, row, column, kFill);
        }
    // Taken after the loop so that dropped files no longer count. Files behind the visible page
    // have not been tried and still do.
    gGrid.capacity = static_cast<int32_t>(gFiles.size());
    return 0;
}

// Works in place: cuts the source rectangle, turns it into 24 bits, resizes it to tw by th and
// lays it at tx, ty on a black canvas of width by height. The element starts with a double holding
// 110 and the number of doubles that follow, then the bitmap.
int32_t bcResampleBitmap(int32_t bits, double* element, int32_t capacity, int32_t* words, int32_t sx, int32_t sy,
                         int32_t sw, int32_t sh, int32_t width, int32_t height, int32_t tx, int32_t ty, int32_t tw,
                         int32_t th)
{
    *words = 0;
    if (!element || capacity < 2 || bits != 24) return kv::fail(1);
    int32_t head[2] = {};
    std::memcpy(head, element, sizeof head);
    kvimage::DibLayout l;
    const auto* dib = reinterpret_cast<const uint8_t*>(element + 1);
    // The stored length must fit the caller's capacity before it is used as the size of the bitmap
    // to read.
    if (head[0] != 110 || head[1] < 1 || head[1] > capacity - 1 || !kvimage::dibLayout(dib, size_t(head[1]) * 8, &l))
        return kv::fail(1);
    if (width < 1 || height < 1 || tw < 1 || th < 1 || sw < 1 || sh < 1) return kv::fail(3);
    // A result of 100 by 50 needs 40 + 50 * 300 = 15040 bytes, which is 1880 doubles plus the
    // leading one. This is checked before any picture work begins.
    const int64_t payload = 40 + int64_t{height} * kvimage::rowBytes(width, 24);
    const int64_t total = 1 + (payload + 7) / 8;
    if (total > capacity) return kv::fail(2);
    const size_t size = size_t(head[1]) * 8;
    // Each step hands back an empty result on failure and the following ones are then skipped, so
    // one test after the chain covers them all.
    kvimage::Bytes part = kvimage::cutRect(dib, size, sx, sy, sw, sh);
    if (!part.empty()) part = kvimage::to24(part.data(), part.size());
    if (!part.empty()) part = kvimage::resize(part.data(), part.size(), tw, th);
    if (!part.empty())
        part = kvimage::canvas(part.data(), part.size(), width, height, kvimage::Bgra{0, 0, 0, 255}, tx, ty);
    if (part.empty() || static_cast<int64_t>(part.size()) > (total - 1) * 8) return kv::fail(3);
    // The element is first written here, so every failure above leaves the caller's picture as it
    // was. Clearing also zeroes the bytes that pad the last double.
    std::fill(element, element + total, 0.0);
    const int32_t out[2] = {110, static_cast<int32_t>(total - 1)};
    std::memcpy(element, out, sizeof out);
    std::memcpy(element + 1, part.data(), part.size());
    *words = static_cast<int32_t>(total);
    return 0;
}

}  // extern "C"
