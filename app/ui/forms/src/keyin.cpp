// Key-in in cells and the pad's path for number cells.
#include "forms/keyin.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/numpad.h"
#include "forms/opening.h"
#include "forms/services.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvui/controls.h"
#include "toolkit.h"
#include "window/backbuffer.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/tables.h"
#include "window/wrappers.h"

int32_t bxNumPadSwitch = 1;

namespace {

using namespace bx;

constexpr int32_t kEndOfInput = 999;
enum class Variant { Text, Wide, Number };
enum class Verdict { Ignore, Accept, Cancel };

// The wait of the key-in loops, with the view windows' key-in shortcuts off.
void readEvent(int32_t flag, int32_t* sub, int32_t* code) {
    const FormsServices& sv = bxFormsServices();
    *sub = 0, *code = -1;
    if (sv.setKeyinFlag) sv.setKeyinFlag(0);
    double point[3] = {};
    if (sv.readWinClick) sv.readWinClick(sub, code, point);
    else bxWaitEventCore(0, sub, code);
    if (sv.setKeyinFlag) sv.setKeyinFlag(flag);
}

int32_t keyinFlag() {
    const auto get = bxFormsServices().getKeyinFlag;
    return get ? get() : 0;
}

// What every key-in puts back on its way out: the frames' boxes, the key-in
// flag, the focus, and the input pane.
class Session {
public:
    explicit Session(BxWindowNo n) : n_(n), flag_(keyinFlag()) {
        ajwGetFocus(&focus_);
        ajwSetFrameBoxes(0);
    }
    ~Session() {
        if (pane_ > 0) {
            bxscls(n_, pane_);
            bxDeletePane(n_, pane_);
        }
        ajwSetFrameBoxes(1);
        if (const auto set = bxFormsServices().setKeyinFlag) set(flag_);
        if (focus_ && kvui::isWindow(focus_)) mySetFocus(focus_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    int32_t flag() const { return flag_; }
    void made(int32_t pane) { pane_ = pane; }

private:
    BxWindowNo n_;
    int32_t flag_;
    Hwnd focus_ = nullptr;
    int32_t pane_ = 0;
};

struct Placement {
    int32_t left = 0, top = 0, width = 0, height = 0, tx = 0, ty = 0, font = 0, fontHeight = 0;
    int32_t cellWidth = 0, cellHeight = 0;
};

// Where the input goes: the cell moved by the field's text origin (unless
// plain) and by the pane's place. false when the cell does not exist.
bool place(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, bool plain, Placement* out) {
    bxFieldTextOrigin(n, p, f, &out->tx, &out->ty);
    bxFieldFont(n, p, f, &out->font);
    Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font = nullptr;
    const int32_t saved = azerr;
    const bool ok = bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, &font) == 0;
    azerr = saved;
    if (!ok) return false;
    int32_t half = 0;
    myFontHeight(font, &half, &out->fontHeight);
    int32_t flags = 0, px = 0, py = 0, pw = 0, ph = 0;
    bxPaneFlags(n, p, &flags, &px, &py, &pw, &ph);
    out->cellWidth = r - l, out->cellHeight = b - t;
    out->left = l + (plain ? 0 : out->tx) + px;
    out->top = t + (plain ? 0 : out->ty) + py;
    return true;
}

// Defines pane q over the cell with one control on field 1 and makes its window.
bool makeInputPane(BxWindowNo n, int32_t q, const Placement& at, int32_t width, int32_t height, int32_t kind,
                   int32_t controlHeight, Hwnd* control) {
    width = std::max(width, 1), height = std::max(height, 1);
    if (bxDefinePane(n, q, 2, at.left, at.top, width, height) != 0) return false;
    if (bxDefineControl(n, q, 1, 0, 0, width, std::max(controlHeight, 1), kind, at.font) != 0) return false;
    if (bxCreatePaneWindowRaw(n, q) != 0) return false;
    bxControlHandle(n, q, 1, control);
    return *control != nullptr;
}

// The start of every key-in: the outs cleared, the definition and the next
// free pane number, the placement over the cell. 0, or the status to return.
int32_t startInput(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, bool plain, int32_t* outN,
                   int32_t* outCode, int32_t* q, Placement* at) {
    if (outN) *outN = 0;
    if (outCode) *outCode = -1;
    const int32_t w = window(n);
    if (!w) return kv::fail(10);
    use(n);
    *q = paneCount(w) + 1;
    if (!place(n, p, f, row, column, plain, at)) return kv::fail(5);
    return 0;
}

// The rules of bxkeyi and bxkeyiW (and, with number, of bxkeyn).
Verdict judge(Variant variant, BxWindowNo n, int32_t sub, int32_t* code) {
    const int32_t c = *code;
    if (c == kEndOfInput) return Verdict::Accept;
    if (c == kEvNone || c == kEvMouseMove) return Verdict::Ignore;
    if (c == kEvClose || c == kEvRightDown) return Verdict::Cancel;
    if (sub != n) return Verdict::Cancel;
    if (c == kEvControlKey) {
        int32_t key = 0;
        bxEventValue(&key);
        if (key == kKeyEsc) return Verdict::Cancel;
        if (variant == Variant::Number) {
            const bool typing = (key >= '0' && key <= '9') || key == '-' || key == '.' || key == kKeyBackspace ||
                                key == kKeyDelete;
            return typing ? Verdict::Ignore : Verdict::Accept;
        }
        return key == 9 || key == kKeyUp || key == kKeyDown ? Verdict::Accept : Verdict::Ignore;
    }
    if (c == kEvKey) return Verdict::Ignore;
    if (c == kEvEnter || c == kEvFocusLeft) {
        *code = -1;
        return Verdict::Accept;
    }
    if (c >= 300 && c <= 313) return variant == Variant::Number ? Verdict::Ignore : Verdict::Accept;
    if (c == kEvLeftDown) return Verdict::Accept;
    return Verdict::Ignore;
}

bool converts(int32_t mode, const char* text, int32_t length) {
    if (mode == 0) return true;
    const int32_t saved = azerr;
    bool ok = false;
    if (mode == 1) {
        int32_t v = 0;
        ok = length < 20 && m_aaatoi(text, length, &v) == 0;
    } else {
        double v = 0;
        ok = m_aaatof(text, length, &v) == 0;
    }
    azerr = saved;
    return ok;
}

// The UTF-16 text as bytes for the number check (digits and signs only matter).
std::string narrow(const char16_t* text, int32_t units) {
    std::string out;
    for (int32_t i = 0; i < units; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

int32_t keyin(Variant variant, const char* routine, int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row,
              int32_t column, const void* initial, int32_t initialLength, void* buffer, int32_t capacity,
              int32_t* length, int32_t* outN, int32_t* outCode) {
    Session session(n);
    if (length) *length = 0;
    int32_t q = 0;
    Placement at;
    if (const int32_t s = startInput(n, p, f, row, column, false, outN, outCode, &q, &at)) return s;
    const int32_t width = variant == Variant::Number ? at.cellWidth - at.tx : at.cellWidth - 2 * at.tx;
    const int32_t height =
        variant == Variant::Text ? std::max(at.cellHeight - 2 * at.ty, at.fontHeight) : at.fontHeight;
    Hwnd edit = nullptr;
    session.made(q);
    if (!makeInputPane(n, q, at, width, height, variant == Variant::Wide ? 27 : 1, height, &edit)) return kv::fail(5);
    if (variant == Variant::Wide)
        ajwSetEditTextW(edit, static_cast<const char16_t*>(initial), initialLength, 0, capacity);
    else
        myEditSetText(edit, static_cast<const char*>(initial), initialLength, capacity);
    bxFocusControl(n, q, 1, 1);
    if (bxhdsp(n) != 0) return kv::fail(5);

    char lastGood[9] = {};
    int32_t lastGoodLength = 0;
    for (;;) {
        if (variant == Variant::Number) bxGetControlText(n, q, 1, lastGood, 9, &lastGoodLength);
        int32_t sub = 0, code = -1;
        readEvent(session.flag(), &sub, &code);
        const Verdict verdict = judge(variant, n, sub, &code);
        if (verdict == Verdict::Ignore) continue;
        if (outN) *outN = sub;
        if (outCode) *outCode = code;
        if (verdict == Verdict::Cancel) return 1;
        int32_t got = 0;
        bool ok = false;
        if (variant == Variant::Wide) {
            auto* out = static_cast<char16_t*>(buffer);
            bxGetControlTextW(n, q, 1, out, capacity, &got);
            ok = converts(mode, narrow(out, got / 2).c_str(), got / 2);
        } else {
            auto* out = static_cast<char*>(buffer);
            bxGetControlText(n, q, 1, out, capacity, &got);
            ok = converts(mode, out, got);
        }
        if (ok) {
            if (length) *length = got;
            return 0;
        }
        azmShowError(routine, 32, 1);
        if (variant == Variant::Number) {
            myEditSetText(edit, lastGood, lastGoodLength, capacity);
            bxFocusControl(n, q, 1, 0);
        } else {
            bxFocusControl(n, q, 1, 1);
        }
    }
}

// The pad's path of bxKeyNumberInCell.
int32_t padKeyin(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* initial,
                 int32_t initialLength, char* buffer, int32_t capacity, int32_t* length, int32_t* outN,
                 int32_t* outCode) {
    const size_t given = initial ? (initialLength < 0 ? std::strlen(initial)
                                                      : strnlen(initial, static_cast<size_t>(initialLength)))
                                 : 0;
    bxCellTextBoxedSwapped(n, p, f, row, column, 0, initial, static_cast<int32_t>(given), 5, 3, 4, 1);
    const int32_t flag = keyinFlag();
    int32_t wx = 0, wy = 0, ww = 0, wh = 0;
    bxWindowRect(n, &wx, &wy, &ww, &wh);
    int32_t flags = 0, px = 0, py = 0, pw = 0, ph = 0;
    bxPaneFlags(n, p, &flags, &px, &py, &pw, &ph);
    Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    const int32_t saved = azerr;
    bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, nullptr);
    azerr = saved;
    if (length) *length = 0;
    if (outN) *outN = 0;
    if (outCode) *outCode = -1;
    if (bxNumPadOpen(mode, wx + px + r, wy + py + b, initial, static_cast<int32_t>(given)) != 0) return kv::fail(1);
    int32_t got = 0;
    bool accepted = false, entered = false;
    for (;;) {
        int32_t sub = 0, code = -1;
        readEvent(flag, &sub, &code);
        if (code == kEvNone || code == kEvMouseMove || code == kEvLeftUp) continue;
        if (outN) *outN = sub;
        if (outCode) *outCode = code;
        if (code == kEvRightDown || sub < 0) break;
        if (code == kEndOfInput) {
            accepted = true;
            break;
        }
        const int32_t r2 = bxNumPadEvent(sub, nullptr, code, buffer, capacity, &got);
        // The cell echoes what is typed on the pad (its start text until then).
        if (r2 == 0 && buffer) {
            const bool typed = got > 0;
            bxCellTextBoxedSwapped(n, p, f, row, column, 0, typed ? buffer : initial,
                                   typed ? std::min(got, capacity) : static_cast<int32_t>(given), 5, 3, 4, 1);
        }
        if (r2 == 1) {
            if (outCode) *outCode = -1;
            accepted = entered = true;
            break;
        }
        if (r2 == 2) break;
        if (r2 == 3) {
            accepted = true;
            break;
        }
        if (r2 == 0 && code == kEvKey) {
            int32_t key = 0;
            bxEventValue(&key);
            if (key == kKeyEsc) break;
            if (key == 9 || key == kKeyUp || key == kKeyDown) {
                accepted = true;
                break;
            }
        }
    }
    bxNumPadClose();
    if (!accepted) {
        // Cancelled: the cell shows what it held before the typing.
        bxCellTextBoxedSwapped(n, p, f, row, column, 0, initial, static_cast<int32_t>(given), 5, 3, 4, 1);
        if (length) *length = 0;
        return kv::fail(1);
    }
    // Accepted without Enter and nothing typed: the cell keeps its text. An
    // Enter with nothing is an emptied cell, left to the caller.
    if (got == 0 && !entered && buffer && capacity > 0) {
        got = std::min<int32_t>(static_cast<int32_t>(given), capacity);
        if (got > 0) std::memcpy(buffer, initial, static_cast<size_t>(got));
        if (got < capacity) buffer[got] = '\0';
    }
    if (length) *length = got;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t bxkeyi(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                         const char* initial, int32_t initialLength, char* buffer, int32_t capacity, int32_t* length,
                         int32_t* outN, int32_t* outCode) {
    return keyin(Variant::Text, "bxkeyi", mode, n, p, f, row, column, initial, initialLength, buffer, capacity, length,
                 outN, outCode);
}
KV_EXPORT int32_t bxKeyInCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* initial,
                              int32_t initialLength, char* buffer, int32_t capacity, int32_t* length, int32_t* outN,
                              int32_t* outCode) {
    return bxkeyi(0, n, p, f, row, column, initial, initialLength, buffer, capacity, length, outN, outCode);
}
KV_EXPORT int32_t bxkeyiW(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                          const char16_t* initial, int32_t initialLength, char16_t* buffer, int32_t capacity,
                          int32_t* length, int32_t* outN, int32_t* outCode) {
    return keyin(Variant::Wide, "bxkeyiW", mode, n, p, f, row, column, initial, initialLength, buffer, capacity,
                 length, outN, outCode);
}
KV_EXPORT int32_t bxKeyInCellW(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                               const char16_t* initial, int32_t initialLength, char16_t* buffer, int32_t capacity,
                               int32_t* length, int32_t* outN, int32_t* outCode) {
    return bxkeyiW(0, n, p, f, row, column, initial, initialLength, buffer, capacity, length, outN, outCode);
}
KV_EXPORT void bxGetControlTextW(BxWindowNo n, int32_t p, int32_t f, char16_t* buffer, int32_t capacity,
                                 int32_t* length) {
    if (length) *length = 0;
    Hwnd control = nullptr;
    bxControlHandle(n, p, f, &control);
    if (!control || !buffer || capacity < 2) {
        if (buffer && capacity >= 2) buffer[0] = 0;
        return;
    }
    ajwGetWindowTextNW(control, buffer, capacity, length);
}
KV_EXPORT int32_t bxkeyn(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                         const char* initial, int32_t initialLength, char* buffer, int32_t capacity, int32_t* length,
                         int32_t* outN, int32_t* outCode) {
    return keyin(Variant::Number, "bxkeyn", mode, n, p, f, row, column, initial, initialLength, buffer, capacity,
                 length, outN, outCode);
}
KV_EXPORT int32_t bxKeyNumberInCell(int32_t mode, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                                    const char* initial, int32_t initialLength, char* buffer, int32_t capacity,
                                    int32_t* length, int32_t* outN, int32_t* outCode) {
    if (bxNumPadSwitch == 1)
        return padKeyin(mode, n, p, f, row, column, initial, initialLength, buffer, capacity, length, outN, outCode);
    // Sunk with what it holds: the edit laid over it starts from that text.
    const size_t given =
        initial ? (initialLength < 0 ? std::strlen(initial) : strnlen(initial, static_cast<size_t>(initialLength))) : 0;
    bxCellTextBoxedSwapped(n, p, f, row, column, 2, initial ? initial : "", static_cast<int32_t>(given), 1, 3, 4, 1);
    return bxkeyn(mode, n, p, f, row, column, initial, initialLength, buffer, capacity, length, outN, outCode);
}

KV_EXPORT int32_t bxPickInCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, ImageListHandle list,
                               const int32_t* pictures, const char* const* texts, int32_t count, int32_t initial,
                               int32_t* chosen, int32_t* outN, int32_t* outCode) {
    Session session(n);
    if (chosen) *chosen = 0;
    int32_t q = 0;
    Placement at;
    if (const int32_t s = startInput(n, p, f, row, column, true, outN, outCode, &q, &at)) return s;
    count = std::max(count, 0);
    Hwnd combo = nullptr;
    session.made(q);
    const int64_t dropped = int64_t{3} * count * at.cellHeight;
    if (!makeInputPane(n, q, at, at.cellWidth, at.cellHeight + 4, 25,
                       static_cast<int32_t>(std::clamp<int64_t>(dropped, 1, 4096)), &combo))
        return kv::fail(5);
    kvui::sendMessage(combo, kvui::CB_RESETCONTENT, 0, 0);
    kvui::sendMessage(combo, kvui::CBEM_SETIMAGELIST, 0, static_cast<kvui::LParam>(list));
    for (int32_t i = 0; i < count; ++i) {
        kvui::ComboBoxExItemA item;
        item.mask = kvui::CBEIF_TEXT | kvui::CBEIF_IMAGE | kvui::CBEIF_SELECTEDIMAGE | kvui::CBEIF_INDENT;
        item.item = i;
        std::string text = texts && texts[i] ? texts[i] : "";
        item.text = text.data();
        item.image = pictures ? pictures[i] : i;
        item.selectedImage = i;
        kvui::sendMessage(combo, kvui::CBEM_INSERTITEMA, 0, reinterpret_cast<kvui::LParam>(&item));
    }
    kvui::sendMessage(combo, kvui::CB_SETCURSEL, static_cast<kvui::WParam>(initial), 0);
    if (bxhdsp(n) != 0) return kv::fail(5);
    kvui::sendMessage(combo, kvui::CB_SHOWDROPDOWN, 1, 0);
    for (;;) {
        int32_t sub = 0, code = -1;
        readEvent(session.flag(), &sub, &code);
        if (code == kEvNone || code == kEvMouseMove || code == kEvActivated) continue;
        if (outN) *outN = sub;
        if (outCode) *outCode = code;
        if (code == kEndOfInput || (code == kEvComboSelect && sub == n)) {
            if (code == kEvComboSelect && outCode) *outCode = -1;
            const auto selection = kvui::sendMessage(combo, kvui::CB_GETCURSEL, 0, 0);
            if (chosen) *chosen = static_cast<int32_t>(selection);
            return 0;
        }
        return 1;
    }
}

}  // extern "C"
