// The sheet parameter window (sub-window 27): a sheet's name, scale, paper,
// orientation, margins and drawing frame, typed and chosen in its own input
// loop, checked, and handed to the sheet kernel, which makes the sheet or
// rebuilds it. The sheet commands run it inside an undoable operation that
// they abort when it does not end with 0.
//
// Invariants
//  - Every way out gives the frame database back, closes the work levels
//    and sub-window 27.
//  - A value that is refused leaves the dialog open with every value the
//    user entered; nothing is changed before all values are checked.
//  - Names are cut on character boundaries.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "edit/api.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "input/api.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/api.h"
#include "sheetsinternal.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "view/paperframe.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/winslots.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"

using namespace kv::layers;

namespace {

constexpr int32_t kWin = 27;
constexpr char kRoutine[] = "m_cwSheetListPramWindow";
// Counts of bytes, not characters: a typed name takes at most 38, a stored one is read up to 41,
// and the field shows the first 25, so a long name can be kept whole while only its head is
// visible.
constexpr int32_t kNameKeyIn = 38, kNameRead = 41, kNameShown = 25;
constexpr int32_t kScaleWidth = 8, kMarginWidth = 3;
constexpr int32_t kListBytes = 1000, kMaxFrames = 100;
constexpr char kNone[] = "なし";
constexpr char kPaperLayer[] = "ST.用紙枠";
constexpr char kFrameLayer[] = "ST.図面枠";

enum Field : int32_t { kOk = 1, kCancel = 2, kName = 3, kScale = 4, kLeft = 5, kTop = 6, kBottom = 7, kRight = 8,
                       kPortrait = 9, kLandscape = 10 };
enum : int32_t { kPress = 1, kRightPress = 3, kClose = 15, kKeyEvent = 307, kCombo = 309, kEnd = 999 };

// The paper combo's texts: the codes 0xA0-0xA9, 0xA10, 0xB0-0xB9, 0xB10 as "%X".
constexpr std::array<int32_t, 22> kPaperCodes = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xA10,
                                                 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xB10};

// Room is in bytes. A two-byte character that would straddle the limit is dropped whole: thirteen
// of them are 26 bytes, so a room of 25 keeps twelve, 24 bytes.
std::string cutName(std::string_view text, int32_t room)
{
    return std::string(text.substr(0, static_cast<size_t>(kv::sjis::wholeCharacters(text, room))));
}

void box(const char* text)
{
    int32_t answer = 0;
    myMessageBox(text, -1, 1, 1, 1, &answer);
}

kvui::Hwnd combo(int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kWin, 2, f, &h);
    return h;
}

// The first element of the sheet's cell on a sheet system layer: 0 with
// it; 1 the layer or the cell is missing; 2 the cell has no element.
int32_t systemEntry(int32_t sheet, const char* layerName, int32_t* entry)
{
    *entry = 0;
    int32_t layer = 0, cell = 0;
    // A sheet without the layer or the cell is an ordinary answer here, so the error word is put
    // back to what it was before the lookups.
    const int32_t saved = azerr;
    b0FindSheetLayer(layerName, -1, &layer);
    if (layer != 0) b0FindCell(1, layer, sheet, &cell);
    azerr = saved;
    if (layer == 0 || cell == 0) return 1;
    *entry = firstRelated(cell, 4);
    return *entry != 0 ? 0 : 2;
}

// What the loop does next: Wait reads fresh input, Handle treats the event already in *window_ and
// *event_ without reading, Done leaves with result_.
enum class Next { Wait, Handle, Done };

// Keeps the entered values in params_, name_ and frame_ for one run. open() fills them from the
// sheet or with the proposals for a new one, loop() passes events to handle(), whose key-ins
// change them, and ok() checks them and hands them to the kernel. The caller's window and event
// words serve as the current event, so the last one is left there for the caller on exit.
class Dialog {
public:
    Dialog(int32_t* window, int32_t* event, int32_t sheet) : window_(window), event_(event), sheet_(sheet) {}
    int32_t run();

private:
    int32_t open();
    int32_t loop();
    Next handle();
    Next keyName();
    Next keyNumber(int32_t f);
    // Negative keeps the dialog open, 0 ends it with the sheet made or updated, and 2 ends it as
    // failed; handle() stores the last two in result_.
    int32_t ok();
    int32_t failed()
    {
        box("シート情報の生成に失敗しました。");
        return 2;
    }
    void drawButtons(bool pressed = false);
    void drawFields();
    void drawRadios();
    void drawField(int32_t f);
    int32_t& value(int32_t f);
    void chooseFrameOf(int32_t sheet);

    int32_t* window_;
    int32_t* event_;
    int32_t sheet_;
    bool edit() const { return sheet_ != 0; }
    // Must stay seven int32_t words: open() copies a sheet record over it and ok() copies it out
    // for the kernel, both as raw memory. The values given here last only for a new sheet.
    SheetParams params_{100, 3, 2, 0, 0, 0, 0};
    int32_t oldScale_ = 0;
    std::string name_;
    int32_t frame_ = 0;  // 0 none, k the k-th listed frame
    std::array<char, kListBytes> names_{};
    std::array<char*, kMaxFrames> pointers_{};
    std::array<int32_t, kMaxFrames> ids_{};
    int32_t frames_ = 0;
    int32_t result_ = 1;  // cancelled unless OK ends it
    int32_t made_ = 0;    // the sheet made or edited

public:
    int32_t sheet() const { return made_; }
};

// Hands out a reference, so keyNumber() writes the typed number straight into params_. Anything
// but the four named fields lands on the right margin; pass number fields only.
int32_t& Dialog::value(int32_t f)
{
    switch (f) {
    case kScale: return params_.scale;
    case kLeft: return params_.left;
    case kTop: return params_.top;
    case kBottom: return params_.bottom;
    default: return params_.right;
    }
}

void Dialog::drawButtons(bool pressed)
{
    if (pressed) bxDrawButtonCellPressed(kWin, 1, kOk, 1, 1, 3, "  O  K ", 7, 0, 0, 1);
    else bxDrawButtonCell(kWin, 1, kOk, 1, 1, 0, "  O  K ", 7, 0, 0, 1);
    bxDrawButtonCell(kWin, 1, kCancel, 1, 1, 0, " CANCEL", 7, 0, 0, 1);
}

void Dialog::drawField(int32_t f)
{
    std::string text;
    if (f == kName) {
        text = cutName(name_, kNameShown);
    } else {
        char field[16] = {};
        int32_t count = 0;
        if (f == kScale) m_aaitoa(params_.scale, kScaleWidth, field, &count);
        else m_aaitoa2(value(f), kMarginWidth, field, &count);
        text.assign(field, static_cast<size_t>(std::clamp(count, 0, 15)));
    }
    // White entry field, black text, sunken (the panel palette: 1 text, 2 highlight, 3 light, 4 shadow).
    bxCellTextBoxedSwapped(kWin, 1, f, 1, 1, 2, text.data(), static_cast<int32_t>(text.size()), 1, 3, 4, 0);
}

void Dialog::drawRadios()
{
    for (int32_t f : {kPortrait, kLandscape}) {
        const bool on = params_.orientation == (f == kPortrait ? 1 : 2);
        // Without its picture the state is still shown, as a mark.
        if (bxdspa(kWin, 1, f, 1, 1, on ? "RBON" : "RBOF") != 0)
            bxCellTextFill(kWin, 1, f, 1, 1, on ? "●" : "○", 2, 1);
    }
}

void Dialog::drawFields()
{
    for (int32_t f : {kName, kScale, kLeft, kTop, kBottom, kRight}) drawField(f);
    drawRadios();
}

// Selects the first listed frame whose name begins with that of the part
// the sheet's drawing frame places; "なし" when none does.
void Dialog::chooseFrameOf(int32_t sheet)
{
    frame_ = 0;
    int32_t entry = 0;
    if (systemEntry(sheet, kFrameLayer, &entry) != 0) return;
    int32_t part = firstRelated(entry, 21);
    if (part == 0) part = kv::parts::api().abPlacedPartId(entry);
    if (!valid(part)) return;
    char placed[257] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5gnamx(part, 1, placed, 256, &length);
    azerr = saved;
    // A negative length is taken by its size, -12 as 12, and the limit of 256 leaves the last byte
    // of the buffer zero.
    length = std::clamp(length < 0 ? -length : length, 0, 256);
    while (length > 0 && placed[length - 1] == ' ') --length;
    // An empty name has to stop here: comparing zero characters succeeds, and the first listed
    // frame would be chosen for it.
    if (length == 0) return;
    // Only the placed name's own length is compared, so "A3" matches a listed "A3" as well as "A3
    // wide", whichever comes first. The number stored is k + 1 because 0 means no frame.
    for (int32_t k = 0; k < frames_; ++k)
        if (std::strncmp(pointers_[static_cast<size_t>(k)], placed, static_cast<size_t>(length)) == 0) {
            frame_ = k + 1;
            return;
        }
}

// Fills the lists before the values, since chooseFrameOf() searches the frames already listed. A 2
// returned here leaves through run(), whose End object undoes what was opened so far.
int32_t Dialog::open()
{
    if (bxOpenWindow(kWin) != 0 || bxhdsp(kWin) != 0) return 2;
    kvui::Hwnd paper = combo(1), frames = combo(2);
    myComboClear(paper);
    // The position in the list is the paper code: entry 3 reads "A3" and is stored as 3, entry 10
    // reads "A10", entry 11 "B0".
    for (int32_t code : kPaperCodes) {
        char text[8];
        std::snprintf(text, sizeof text, "%X", code);
        int32_t index = 0;
        myComboAdd(paper, text, &index);
    }
    myComboClear(frames);
    int32_t index = 0;
    // Added first so that it takes position 0; the k-th frame then sits at position k, the same
    // count as frame_.
    myComboAdd(frames, kNone, &index);
    // A frame database that cannot be opened is tolerated and leaves "なし" as the one choice; a
    // database that opens but cannot be listed ends the dialog.
    if (cwOpenFrameDb() == 0) {
        if (cwListFrameParts(names_.data(), kListBytes, pointers_.data(), ids_.data(), kMaxFrames, &frames_) != 0)
            return 2;
        for (int32_t k = 0; k < frames_; ++k) myComboAdd(frames, pointers_[static_cast<size_t>(k)], &index);
    }
    if (edit()) {
        char name[kNameRead + 1] = {};
        int32_t length = 0, count = 0;
        int32_t words[7] = {};
        const int32_t saved = azerr;
        // The copy into params_ below needs all seven words, so a shorter record or an empty name
        // counts as unreadable.
        const bool read = cwSheetName(sheet_, name, kNameRead, &length) == 0 && length > 0 &&
                          cwGetSheetRecord(sheet_, words, 7, &count) == 0 && count == 7;
        azerr = saved;
        if (!read) return 2;
        name_ = cutName(std::string_view(name, static_cast<size_t>(std::clamp(length, 0, kNameRead))), kNameRead);
        std::memcpy(&params_, words, sizeof words);
        oldScale_ = params_.scale;
        chooseFrameOf(sheet_);
    } else {
        char name[64] = {};
        int32_t length = 0;
        double height = 0, level = 0;
        const int32_t saved = azerr;
        // A new sheet starts with the name B0GDGK supplies. When it fails, the name stays empty
        // and ok() refuses it until one is typed.
        if (B0GDGK(1, nullptr, 0, name, kNameKeyIn + 1, &length, &height, &level) == 0)
            name_ = cutName(std::string_view(name, static_cast<size_t>(std::clamp(length, 0, kNameKeyIn))),
                            kNameKeyIn);
        azerr = saved;
    }
    // The clamp serves the list alone: a stored code outside 0..21 shows as the nearest entry,
    // while params_ keeps it until a combo event reads the list back.
    myComboSetSel(paper, std::clamp(params_.paper, 0, 21));
    myComboSetSel(frames, frame_);
    drawButtons();
    drawFields();
    return 0;
}

Next Dialog::keyName()
{
    const std::string previous = name_;
    char buffer[kNameKeyIn + 2] = {};
    int32_t length = 0, n = 0, code = -1;
    const int32_t r = bxKeyInCell(kWin, 1, kName, 1, 1, name_.data(), static_cast<int32_t>(name_.size()), buffer,
                                  kNameKeyIn + 1, &length, &n, &code);
    // An empty entry or a failed key-in keeps the old name, so a name can be replaced here but not
    // cleared.
    if (r == 0 && length > 0)
        name_ = cutName(std::string_view(buffer, static_cast<size_t>(std::clamp(length, 0, kNameKeyIn))), kNameKeyIn);
    else
        name_ = previous;
    drawField(kName);
    *window_ = n;
    *event_ = code;
    // The event that ended the key-in still has to be treated: a click on OK or on another field
    // must work without a second click.
    return Next::Handle;
}

Next Dialog::keyNumber(int32_t f)
{
    const int32_t width = f == kScale ? kScaleWidth : kMarginWidth;
    char start[16] = {};
    int32_t count = 0;
    m_aaitoa(value(f), width, start, &count);
    char buffer[16] = {};
    int32_t length = 0, n = 0, code = -1;
    // Any text is taken; the number is checked here, so that a bad one keeps the value.
    const int32_t r = bxKeyNumberInCell(0, kWin, 1, f, 1, 1, start, std::clamp(count, 0, width), buffer, width + 1,
                                        &length, &n, &code);
    if (r == 0 && code == kEnd) {
        *window_ = n;
        *event_ = kEnd;
        return Next::Done;
    }
    // A letter ends the number key-in with itself in the text: the text is checked as typed.
    if (r == 0 && (code == -1 || code == kKeyEvent) && length >= 1) {
        int32_t typed = 0;
        const int32_t saved = azerr;
        const int32_t bad = m_aaatoi(buffer, std::min(length, width), &typed);
        azerr = saved;
        if (bad != 0) azmShowError(kRoutine, 4001, 1);
        else value(f) = typed;
        drawFields();
        return Next::Wait;
    }
    // Reached with empty text or an end by some other event, such as a click elsewhere: the value
    // is unchanged, its old text is drawn again and the event is passed on.
    drawField(f);
    *window_ = n;
    *event_ = code;
    return Next::Handle;
}

// One event of the loop; Done with *event_ 999 means cancel.
Next Dialog::handle()
{
    const int32_t n = *window_, code = *event_;
    if (code == kEnd) return Next::Done;
    if (code == kRightPress) return Next::Done;
    // Closing the window leaves as -1, as the CANCEL button does, while a right press or 999 keeps
    // its own code for the caller. In all these cases result_ is still 1.
    if (code == kClose) {
        *event_ = -1;
        return Next::Done;
    }
    if (code == -1 || n != kWin) return Next::Wait;
    if (code == kCombo) {
        // Both combo boxes are read: the control that raised the event is
        // forgotten when a key-in it ended closes its input pane.
        int32_t paper = -1, frame = -1;
        if (myComboGetSel(combo(1), &paper) == 0 && paper >= 0 && paper <= 21) params_.paper = paper;
        if (myComboGetSel(combo(2), &frame) == 0 && frame >= 0 && frame <= frames_) frame_ = frame;
        return Next::Wait;
    }
    if (code != kPress) return Next::Wait;
    int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&sub, &p, &f, &row, &column);
    if (sub != kWin || p != 1) return Next::Wait;
    switch (f) {
    case kOk: {
        const int32_t r = ok();
        if (r < 0) return Next::Wait;
        result_ = r;
        return Next::Done;
    }
    case kCancel: *event_ = -1; return Next::Done;
    case kName: return keyName();
    case kScale: case kLeft: case kTop: case kBottom: case kRight: return keyNumber(f);
    case kPortrait: case kLandscape:
        params_.orientation = f == kPortrait ? 1 : 2;
        drawRadios();
        return Next::Wait;
    default: return Next::Wait;
    }
}

}  // namespace

namespace {

// Checks the values in turn, each refusal answering -1, then fetches or removes the drawing frame,
// and only then creates or updates the sheet. A paper size that cannot be found ends the dialog
// with 2.
int32_t Dialog::ok()
{
    double size[2] = {};
    const int32_t saved = azerr;
    const int32_t sized = brPaperSize(params_.paper, params_.orientation, size);
    azerr = saved;
    if (sized != 0) return 2;
    // The paper frame lays the first value out as the height, the second as the width.
    const int32_t height = static_cast<int32_t>(size[0]), width = static_cast<int32_t>(size[1]);
    if (name_.empty()) {
        azmShowError(kRoutine, 4007, 1);
        return -1;
    }
    if (params_.scale <= 0) {
        box("縮尺の値が不正です。");
        return -1;
    }
    // Top and bottom shrink the height, left and right the width.
    const auto fits = [](int32_t margin, int32_t extent) { return margin >= 0 && margin < extent / 2; };
    // The half is a whole-number division: an extent of 297 gives 148, so a margin may be 0 to 147
    // and two opposite ones never meet, 147 + 147 being 294.
    if (!fits(params_.top, height) || !fits(params_.bottom, height) || !fits(params_.left, width) ||
        !fits(params_.right, width)) {
        box("余白の値が不正です。");
        return -1;
    }
    const LayerServices& s = services();
    int32_t part = 0;
    if (frame_ > 0) {
        const char* chosen = pointers_[static_cast<size_t>(frame_ - 1)];
        if (cwFetchFramePart(chosen, static_cast<int32_t>(std::strlen(chosen)), ids_[static_cast<size_t>(frame_ - 1)],
                             &part) != 0)
            return failed();
    } else if (edit()) {
        // With "なし" chosen on an existing sheet, the frame it has now is deleted. A sheet without
        // one leaves entry at 0 and nothing is done.
        int32_t entry = 0;
        cwFindFrameEntry(sheet_, &entry);
        azerr = saved;
        if (entry != 0) {
            if (kv::edit::api().b0ceDeleted(&entry, 1) != 0) return failed();
            kv::edit::api().b0LayerCellsRefresh();
        }
    }
    int32_t words[7];
    std::memcpy(words, &params_, sizeof words);
    const int32_t length = static_cast<int32_t>(name_.size());
    if (!edit()) {
        int32_t sheet = 0;
        const int32_t r = cwCreateSheet(name_.data(), length, words, 7, &sheet, part);
        if (r == 10) {
            box("同一の名称が既に登録されています。");
            return -1;
        }
        if (r != 0 || sheet == 0) return failed();
        made_ = sheet;
    } else {
        // Looked up before the update, because afterwards it decides whether the frame is
        // registered as modified or as newly created.
        int32_t entry = 0;
        cwFindFrameEntry(sheet_, &entry);
        azerr = saved;
        if (params_.scale != oldScale_) {
            int32_t answer = 0;
            myMessageBox("ウィンドウの「作図縮尺」を指定の縮尺に合わせますか？\n"
                         "（「作図縮尺」を使用しない場合は「はい」をクリックしてください。）",
                         -1, 2, 4, 1, &answer);
            if (answer == 1) {
                if (cwSetDrawScaleUndo(sheet_, 1.0) != 0) return failed();
            } else {
                double current = 1;
                // A sheet shown in a window gives its scale from there, any other from what is
                // stored; 0 or a failed read counts as 1.
                if (const int32_t w = awFindViewSlot(sheet_); w != 0) {
                    current = awSheetDrawScale(w);
                    if (current == 0) current = 1;
                } else if (cwGetDrawScale(sheet_, &current) != 0) {
                    current = 1;
                }
                azerr = saved;
                // Keeps drawing scale times sheet scale constant: from 1.0 at 100 to a new scale
                // of 50 it sets 1.0 x 100 / 50 = 2.0, and 2.0 x 50 is again 100.
                if (cwSetDrawScale(0, sheet_, current * oldScale_ / params_.scale) != 0) return failed();
            }
        }
        const int32_t r = m_cwSheetKernel_update(name_.data(), length, words, 7, &sheet_, part);
        if (r == 10) {
            box("同一の名称が既に登録されています。");
            return -1;
        }
        if (r != 0) return failed();
        if (part > 0) {
            if (entry == 0) {
                int32_t made = 0;
                cwFindFrameEntry(sheet_, &made);
                azerr = saved;
                if (made == 0 || s.b0ceCreated(&made, 1) != 0) return failed();
            } else if (s.b0ceModified(&entry, 1) != 0) {
                return failed();
            }
        }
        kv::edit::api().b0LayerCellsRefresh();
        made_ = sheet_;
    }
    drawButtons(true);
    if (edit()) {
        int32_t paper = 0;
        const int32_t found = systemEntry(sheet_, kPaperLayer, &paper);
        if (found == 1) return -1;
        if (found == 2) return 2;
        if (s.b0ceModified(&paper, 1) != 0) return failed();
    }
    return 0;
}

int32_t Dialog::loop()
{
    // The first pass types the name at once.
    Next next = keyName();
    for (;;) {
        if (next == Next::Done) return result_;
        if (next == Next::Wait) {
            drawFields();
            int32_t source = 0, code = -1;
            double point[3] = {};
            const int32_t r = kv::input::api().aqPoint(&source, &code, point);
            // Without input the dialog would wait for ever.
            if (r != 0 && r != 3) return 1;
            bxEscapeAsCancel(source, &code);
            *window_ = source;
            *event_ = code;
        }
        next = handle();
    }
}

// The End object is declared after the work levels, so it runs first: the frame database goes back
// and the window closes while both levels are still open. It stands before open() so that a
// half-finished opening is cleared up too.
int32_t Dialog::run()
{
    kv::WorkLevel words(kRoutine);
    kv::ByteWorkLevel bytes(kRoutine);
    struct End {
        ~End()
        {
            cwRestoreFrameDb();
            bxCloseWindow(kWin);
        }
    } end;
    if (open() != 0) return 2;
    return loop();
}

}  // namespace

extern "C" {

int32_t m_cwSheetListPramWindow(int32_t* window, int32_t* event, int32_t* sheet)
{
    Dialog dialog(window, event, *sheet);
    const int32_t r = dialog.run();
    // 1 tells the caller the user left without OK, 2 that something failed; *sheet then keeps the
    // number passed in.
    if (r != 0) return kv::fail(r);
    *sheet = dialog.sheet();
    return 0;
}

int32_t cwNewSheetDialog(int32_t* window, int32_t* event, int32_t* sheet)
{
    return m_cwSheetListPramWindow(window, event, sheet);
}

int32_t cwEditSheet(int32_t* window, int32_t* event, int32_t sheet)
{
    if (const int32_t w = awFindViewSlot(sheet); w != 0) awSwitchToWin(w);
    int32_t s = sheet;
    return cwNewSheetDialog(window, event, &s) == 0 ? 0 : kv::fail(1);
}

}  // extern "C"
