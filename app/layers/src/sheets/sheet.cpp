// The sheet record: a sheet's seven parameters and its attribute entries
// (drawing scale and clip, display targets), the sheet's name and the name
// lookups of the sheet kind.
//
// Invariants
//  - A sheet record read from a drawing is outside input: its attribute
//    entries are walked only while each lies inside the record's words;
//    a damaged record is refused with 2 and never written over.
//  - A record is written only once its new words are complete.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "edit/api.h"
#include "internal.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/sheet.h"
#include "sheetsinternal.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/undo.h"
#include "view/sheetbind.h"
#include "view/winaccess.h"

using namespace kv::layers;

namespace {

constexpr int32_t kParamWords = 7;
constexpr size_t kItemsStart = 7;  // attribute entries begin at word 8
// Attribute entry whose value begins with the drawing scale as an 8-byte double; storeSheetClip
// puts the clip kind at byte 8 and the clip data at bytes 16 to 47.
constexpr int32_t kWindowInfo = 49011;
// Largest value in bytes accepted for that entry; a longer one is treated like a damaged record
// and refused with 2.
constexpr int32_t kMaxWindowInfo = 384;

bool sheetsExist()
{
    const LayerGroupBlock* b = block(1);
    return b && b->groupCount > 0;
}

// The sheet record: the first record of class 0 on relation 6.
int32_t sheetRecord(int32_t sheet)
{
    if (typeOf(sheet) != 2) return 0;
    // The first match wins, and related items of another type or class are passed over.
    for (int32_t r : relatedAll(sheet, 6))
        if (typeOf(r) == 10 && m_a4gci1(r) == 0) return r;
    return 0;
}

// The sheet record, made and linked when the sheet has none; 0 on failure.
int32_t sheetRecordMade(int32_t sheet)
{
    // An existing record is returned first, so repeated calls do not give the sheet a second one.
    if (const int32_t r = sheetRecord(sheet); r != 0) return r;
    if (typeOf(sheet) != 2) return 0;
    int32_t r = 0;
    if (m_a4cd(&r) != 0 || !valid(r)) return 0;
    // sheetRecord searches relation 6, so without this link the next call would not find the new
    // record and would make another.
    m_a4l(sheet, 6, r, 0);
    return r;
}

// The sheets of the sheet root (relation 8), as many as the group count.
std::vector<int32_t> allSheets()
{
    std::vector<int32_t> out;
    const LayerGroupBlock* b = block(1);
    if (!b || b->groupCount < 1) return out;
    for (int32_t g : relatedAll(b->root, 8)) {
        // The count limits the sheets taken, not the items visited: with a group count of 2 and
        // related types 2, 10, 2, 2, the first and third items are returned and the fourth is not
        // reached.
        if (static_cast<int32_t>(out.size()) >= b->groupCount) break;
        if (typeOf(g) == 2) out.push_back(g);
    }
    return out;
}

// A name cut to 40 bytes on a character boundary.
std::string cutName(const char* name, int32_t length)
{
    if (!name) return std::string();
    const std::string_view text(name, static_cast<size_t>(std::max(0, nameLength(name, length))));
    // A Shift JIS character may take two bytes, so a plain cut could leave half of one: when byte
    // 40 is the first half of a character, 39 bytes are kept.
    return std::string(name, static_cast<size_t>(kv::sjis::wholeCharacters(text, kMaxName)));
}

// Compares whole names byte for byte and gives the first match, or 0 when there is none. Callers
// pass a name already cut by cutName, so an overlong name is looked up in its cut form.
int32_t findByName(const std::string& name)
{
    for (int32_t s : allSheets())
        if (groupName(s) == name) return s;
    return 0;
}

// Undo and redo give back the record and the name; the sheet's window
// follows them: {3, sheet} retitles it, {6, sheet, window, 0, new, old}
// gives it the drawing scale the record now holds.
int32_t sheetRestore(const int32_t* words, int32_t count)
{
    if (!words || count < 2) return 0;
    const int32_t sheet = words[1];
    // The status is put back at the end, so refreshing a window during undo or redo does not
    // change the error the caller sees.
    const int32_t saved = azerr;
    const int32_t window = awFindViewSlot(sheet);
    if (words[0] == 3) {
        if (window > 0) shellServices().awSetSheetWinTitle(window);
        kv::shell::shellFileMenuHooks().updateSheetEntries(3, 0, sheet, 0);
    } else if (words[0] == 6 && count >= 3 && window > 0 && window == words[2]) {
        // The scale is read from the record and not from the new and old values in words 4 to 7,
        // so one callback serves both undo and redo. The window test above skips the refresh when
        // the sheet has since been closed or is shown in another window.
        double scale = 0;
        if (cwGetDrawScale(sheet, &scale) == 0) awSetWinDouble(window, scale);
    }
    azerr = saved;
    return 0;
}

// The menu entries are updated even when the sheet has no window; the title is set only when it
// has one.
void retitle(int32_t sheet)
{
    const int32_t window = awFindViewSlot(sheet);
    if (window > 0) shellServices().awSetSheetWinTitle(window);
    kv::shell::shellFileMenuHooks().updateSheetEntries(3, 0, sheet, 0);
}

void restoreCallback(const int32_t* words, int32_t n)
{
    // Callers may run outside an undoable operation; no callback is registered then.
    if (undo_operation_open() != 0) undo_add_restore_callback(sheetRestore, nullptr, words, n);
}

}  // namespace

namespace kv::layers {

// Returns 1 when the sheet has no record and none can be made, and 2 when the entry cannot be
// written. The change is made on a copy of the words and stored last, so a refused entry leaves
// the record as it was.
int32_t sheetItemPut(int32_t sheet, int32_t item, const void* value, int32_t bytes)
{
    const int32_t r = sheetRecordMade(sheet);
    if (r == 0) return 1;
    std::vector<int32_t> w = recordWords(r);
    // Entries must start after the seven parameters, so a new or short record is first padded with
    // zeros: one of 0 words grows to 7, and the entry then begins at index 7.
    if (w.size() < kItemsStart) w.resize(kItemsStart, 0);
    if (sheetItemWrite(w, kItemsStart, item, value, bytes) != 0) return 2;
    return putWords(r, w) ? 0 : 2;
}

int32_t storeSheetClip(int32_t sheet, int32_t kind, const void* data)
{
    const int32_t r = sheetRecordMade(sheet);
    if (r == 0) return 1;
    std::vector<int32_t> w = recordWords(r);
    if (w.size() < kItemsStart) w.resize(kItemsStart, 0);
    std::vector<char> v;
    // Only a damaged or oversized entry is refused. A missing one goes on, and the scale keeps its
    // default of 1.
    if (sheetItemRead(w, kItemsStart, kWindowInfo, v) == 2 || v.size() > kMaxWindowInfo) return 2;
    double scale = 1;
    if (v.size() >= 8) std::memcpy(&scale, v.data(), 8);
    // The value is rebuilt from zeros and only the old scale is carried over. With kind 0 the clip
    // bytes therefore end up zero, whatever was stored before.
    char info[sizeof(SheetWindowInfo)] = {};
    std::memcpy(info, &scale, 8);
    std::memcpy(info + 8, &kind, 4);
    // For a kind other than 0, data must point to at least 32 readable bytes; a null pointer
    // leaves the clip zero.
    if (kind != 0 && data) std::memcpy(info + 16, data, 32);
    if (sheetItemWrite(w, kItemsStart, kWindowInfo, info, sizeof info) != 0) return 2;
    return putWords(r, w) ? 0 : 2;
}

}  // namespace kv::layers

extern "C" {

int32_t SheetNoPaperFrame = 0;

// Only reads: a sheet without a record fails with 1 and none is made. A record shorter than n is
// no error, so the caller must look at count to know how many words of out were filled.
int32_t cwGetSheetRecord(int32_t sheet, int32_t* out, int32_t n, int32_t* count)
{
    *count = 0;
    const int32_t r = sheetRecord(sheet);
    if (r == 0 || n < 1) return kv::fail(1);
    int32_t got = 0;
    m_a4gdn(r, 1, std::min(n, m_a4gdsz(r)), out, &got);
    *count = std::clamp(got, 0, n);
    return 0;
}

int32_t cwPutSheetRecord(int32_t sheet, const int32_t* words, int32_t n)
{
    if (n < 1 || !words) return kv::fail(1);
    const int32_t r = sheetRecordMade(sheet);
    if (r == 0) return kv::fail(1);
    std::vector<int32_t> w = recordWords(r);
    // The record grows when it is too short but is never shortened. Writing 7 words into a record
    // of 20 replaces words 1 to 7 and keeps the attribute entries in words 8 to 20; an n above 7
    // would overwrite entries.
    if (w.size() < static_cast<size_t>(n)) w.resize(static_cast<size_t>(n), 0);
    std::copy(words, words + n, w.begin());
    return putWords(r, w) ? 0 : kv::fail(1);
}

int32_t cwReadSheetView(int32_t sheet, int32_t* out)
{
    // out needs room for seven words. They are cleared first, but a short record fails only after
    // its words were copied, so after a failure out may hold some values followed by zeros.
    std::fill(out, out + kParamWords, 0);
    if (sheet <= 0 || !sheetsExist()) return kv::fail(1);
    int32_t count = 0;
    if (cwGetSheetRecord(sheet, out, kParamWords, &count) != 0) return 1;
    return count == kParamWords ? 0 : kv::fail(1);
}

int32_t cwSetSheetParams(int32_t sheet, const int32_t* params)
{
    if (sheet <= 0 || !sheetsExist()) return kv::fail(1);
    if (cwPutSheetRecord(sheet, params, kParamWords) != 0) return 1;
    retitle(sheet);
    // Opens no operation of its own: the callback joins the operation the caller has open, and on
    // undo or redo sheetRestore retitles the window.
    const int32_t words[2] = {3, sheet};
    restoreCallback(words, 2);
    return 0;
}

int32_t cwGetDrawScale(int32_t sheet, double* value)
{
    *value = 0;
    const int32_t r = sheetRecord(sheet);
    if (r == 0) return kv::fail(1);
    std::vector<char> v;
    const int32_t s = sheetItemRead(recordWords(r), kItemsStart, kWindowInfo, v);
    if (s == 2) return kv::fail(2);
    // Code 1 means that no scale is stored and 2 that the entry is damaged or has an impossible
    // size; value stays 0 in both cases.
    if (s == 1 || v.empty()) return kv::fail(1);
    if (v.size() < 8 || v.size() > kMaxWindowInfo) return kv::fail(2);
    std::memcpy(value, v.data(), 8);
    return 0;
}

int32_t cwSetDrawScale(int32_t withUndo, int32_t sheet, double scale)
{
    if (withUndo) undo_begin("作図縮尺設定");
    // The abort must match the begin above, so an operation opened by the caller is left for the
    // caller to close.
    const auto failed = [withUndo](int32_t code) {
        if (withUndo) undo_abort();
        return kv::fail(code);
    };
    const int32_t r = sheetRecordMade(sheet);
    if (r == 0) return failed(2);
    std::vector<int32_t> w = recordWords(r);
    if (w.size() < kItemsStart) w.resize(kItemsStart, 0);
    std::vector<char> v;
    const int32_t s = sheetItemRead(w, kItemsStart, kWindowInfo, v);
    if (s == 2 || v.size() > kMaxWindowInfo) return failed(2);
    double previous = 0;
    if (v.size() >= 8) std::memcpy(&previous, v.data(), 8);
    // Only a value too short to hold a scale is replaced. A longer one keeps its tail: of 48
    // bytes, 0 to 7 change and the clip in the rest survives.
    if (v.size() < 8) v.assign(8, 0);
    // A sheet with neither a stored scale nor a window counts as having had scale 1; with a window
    // open, the previous value stays 0.
    if (previous == 0 && awFindViewSlot(sheet) == 0) previous = 1;
    std::memcpy(v.data(), &scale, 8);
    if (sheetItemWrite(w, kItemsStart, kWindowInfo, v.data(), static_cast<int32_t>(v.size())) != 0 || !putWords(r, w))
        return failed(2);
    // Without undo only the record changes: the window keeps its scale and no callback is
    // registered.
    if (withUndo) {
        const int32_t window = awFindViewSlot(sheet);
        if (window > 0) awSetWinDouble(window, scale);
        // Layout read by sheetRestore: kind, sheet, window, 0, then two doubles in words 4-5 and
        // 6-7. They are copied bytewise because an int32_t array need not be aligned for a double.
        int32_t words[8] = {6, sheet, window, 0};
        std::memcpy(&words[4], &scale, 8);
        std::memcpy(&words[6], &previous, 8);
        restoreCallback(words, 8);
        undo_end("作図縮尺設定");
    }
    return 0;
}

int32_t cwSetDrawScaleUndo(int32_t sheet, double scale) { return cwSetDrawScale(1, sheet, scale); }
int32_t cwSetSheetDrawScale(int32_t sheet, double scale) { return cwSetDrawScaleUndo(sheet, scale); }

int32_t cwSheetName(int32_t sheet, char* out, int32_t length, int32_t* outLength)
{
    *outLength = 0;
    if (length <= 0 || sheet <= 0 || !sheetsExist() || typeOf(sheet) != 2) return kv::fail(1);
    const std::string name = groupName(sheet, std::min(length, 64));
    // No terminating zero is written, so the caller must rely on outLength.
    std::memcpy(out, name.data(), name.size());
    *outLength = static_cast<int32_t>(name.size());
    return 0;
}

int32_t cwgSheetNametoKer(const char* name, int32_t length, int32_t* sheet)
{
    *sheet = 0;
    if (!name || nameLength(name, length) < 1) return kv::fail(1);
    // An unknown name is not an error: the result is 0 with sheet left at 0, so callers must test
    // sheet as well as the return value.
    if (!sheetsExist()) return 0;
    *sheet = findByName(cutName(name, length));
    return 0;
}

int32_t cwRenameSheet(int32_t sheet, const char* name, int32_t length)
{
    if (sheet <= 0 || typeOf(sheet) != 2 || !name) return kv::fail(1);
    const std::string cut = cutName(name, length);
    if (cut.empty()) return kv::fail(1);
    const int32_t other = findByName(cut);
    // Names are compared after the cut, so two that differ only beyond byte 40 count as duplicates
    // and give 10. Giving a sheet its own present name is allowed.
    if (other != 0 && other != sheet) return kv::fail(10);
    const int32_t saved = services().b0GetRedrawSuspend();
    kv::edit::api().b0SetRedrawSuspend(1);
    const int32_t r = m_a5pnam(sheet, cut.data(), static_cast<int32_t>(cut.size()));
    if (r == 0) {
        // The rename has succeeded by now; the status is kept so that the menu, title and toolbar
        // updates cannot alter it.
        const int32_t keep = azerr;
        kv::shell::shellFileMenuHooks().updateSheetEntries(3, 0, sheet, 0);
        if (const int32_t window = awFindViewSlot(sheet); window > 0) {
            shellServices().awSetSheetWinTitle(window);
            kv::shell::shellFileMenuHooks().updateSheetEntries(4, 0, sheet, 1);
            kv::layers::layerTableHooks().b0LayerToolbarSync();
        }
        azerr = keep;
    }
    // Runs on success and failure alike, before the error return, so a failed rename does not
    // leave redraw suspended.
    kv::edit::api().b0SetRedrawSuspend(saved);
    if (r != 0) return kv::fail(1);
    const int32_t words[2] = {3, sheet};
    restoreCallback(words, 2);
    return 0;
}

// These wrappers fix the group number: 1 for sheet, 2 for draw and 3 for model layers. The order
// of the lines does not follow the numbers.
int32_t b0FindSheetLayer(const char* name, int32_t length, int32_t* layer) { return b0FindLayerByName(1, name, length, layer); }
int32_t b0FindModelLayer(const char* name, int32_t length, int32_t* layer) { return b0FindLayerByName(3, name, length, layer); }
int32_t b0FindDrawLayer(const char* name, int32_t length, int32_t* layer) { return b0FindLayerByName(2, name, length, layer); }
int32_t b0SheetLayerListNext(int32_t* out, int32_t n, int32_t* got, int32_t* cursor) { return b0LayerListNext(1, out, n, got, cursor); }
int32_t b0ModelLayerListNext(int32_t* out, int32_t n, int32_t* got, int32_t* cursor) { return b0LayerListNext(3, out, n, got, cursor); }
int32_t b0DrawLayerListNext(int32_t* out, int32_t n, int32_t* got, int32_t* cursor) { return b0LayerListNext(2, out, n, got, cursor); }
int32_t b0SheetLayerName(int32_t layer, char* out, int32_t length, int32_t* outLength)
{
    return kv::edit::api().b0LayerNameOf(1, layer, out, length, outLength);
}
int32_t b0ModelLayerName(int32_t layer, char* out, int32_t length, int32_t* outLength)
{
    return kv::edit::api().b0LayerNameOf(3, layer, out, length, outLength);
}
int32_t b0DrawLayerName(int32_t layer, char* out, int32_t length, int32_t* outLength)
{
    return kv::edit::api().b0LayerNameOf(2, layer, out, length, outLength);
}

int32_t cwSheetViews(int32_t sheet, int32_t* out, int32_t max, int32_t* n, int32_t* cursor)
{
    *n = 0;
    int32_t layer = 0, cell = 0;
    const int32_t saved = azerr;
    // A missing layer or cell, or no room in out, means an empty list and not a failure: the
    // status is restored, and n and cursor are 0. The order of the tests matters, since b0FindCell
    // needs the layer found just before.
    if (b0FindSheetLayer("ST.範囲枠", -1, &layer) != 0 || layer == 0 || typeOf(sheet) != 2 ||
        b0FindCell(1, layer, sheet, &cell) != 0 || typeOf(cell) != 2 || max < 1) {
        azerr = saved;
        *cursor = 0;
        return 0;
    }
    m_a4sfh(cell, 4, out, max, 1, n, cursor);
    *n = std::clamp(*n, 0, max);
    return 0;
}

void cwSetNoPaperFrame(int32_t value) { SheetNoPaperFrame = value; }

}  // extern "C"
