// The "edit" control: single- and multi-line text fields with a caret, a
// selection, a text limit, the clipboard and one level of undo.
//
// Invariants
//  - The text is UTF-16; a multi-line edit breaks lines at "\r\n" (a lone
//    "\n" breaks too). A non-Unicode edit holds only what Shift-JIS can hold.
//  - 0 <= anchor, caret <= text.size(); the selection is [min, max) of the two.
//  - The core's copy of the window text is the Shift-JIS form of the text
//    after every change (so window lists show what the edit holds).
//  - Typing, pasting and EM_REPLACESEL never make the text longer than the
//    limit (units for a Unicode edit, Shift-JIS bytes otherwise); WM_SETTEXT
//    is not limited, as customary.
//  - EN_UPDATE then EN_CHANGE follow every change made by the user.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/combo_internal.h"
#include "controls/ctlcommon.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "kvui/clipboard.h"
#include "kvui/scrollbar.h"

namespace kvui::controls {
namespace {

// State of one edit window: UTF-16 text, the selection as anchor and caret, and the scroll
// position. Messages reach it through editProc, and each change of text ends in changed(), which
// copies the text to the core and brings the caret into view. Positions count UTF-16 units, even
// in a non-Unicode edit, whose limit and WM_GETTEXT count Shift-JIS bytes.
struct Edit {
    std::u16string text;
    int anchor = 0, caret = 0;
    // Only a value above 0 counts, see limitOf. EM_SETLIMITTEXT never stores 0, so 0 means that no
    // limit was set.
    int limit = 0;  // 0: the default
    bool unicode = false;
    bool modified = false;
    bool focused = false;
    bool dragging = false;
    HFONT font = nullptr;
    // Index of the top visible line in a multi-line edit. It must stay a valid line index, because
    // paint starts there; scrollToCaret sees to that after each change by never leaving it below
    // the caret's line.
    int firstLine = 0;
    // Pixels by which the text is shifted to the left.
    int xOffset = 0;
    // The text and caret to go back to. They mean something only while canUndo is set, and WM_UNDO
    // swaps them with the current ones.
    std::u16string undoText;
    int undoCaret = 0;
    bool canUndo = false;
};

// One record per edit window. The static is built on first use, and editProc, editIsUnicode and
// the class callbacks all share it.
Records<Edit>& edits() {
    static Records<Edit> r;
    return r;
}

constexpr int kMargin = 2;

// Both styles are read from the window at each call and not cached, so a change made by
// EM_SETREADONLY works at once.
bool multiLine(Hwnd h) { return (windowStyle(h) & ES_MULTILINE) != 0; }
bool readOnly(Hwnd h) { return (windowStyle(h) & ES_READONLY) != 0; }

int selMin(const Edit& e) { return std::min(e.anchor, e.caret); }
int selMax(const Edit& e) { return std::max(e.anchor, e.caret); }

std::string sjisOf(std::u16string_view t) { return kv::codepage::utf16ToSjis(t); }

// What the edit keeps of a text: a non-Unicode edit what Shift-JIS holds.
std::u16string kept(const Edit& e, std::u16string_view t) {
    // Going to Shift-JIS and back leaves just what the code page can carry. The result may differ
    // from t in content or length, so callers measure and place the result, not their input.
    if (e.unicode || t.empty()) return std::u16string(t);
    return kv::codepage::sjisToUtf16(sjisOf(t));
}

// Size in the unit the limit uses. One ASCII letter and one kanji measure 2 in a Unicode edit but
// 3 otherwise, since the kanji takes two Shift-JIS bytes.
int measure(const Edit& e, std::u16string_view t) {
    return e.unicode ? static_cast<int>(t.size()) : static_cast<int>(sjisOf(t).size());
}

int limitOf(const Edit& e) { return e.limit > 0 ? e.limit : kEditDefaultLimit; }

// Line starts (indices into text) and each line's length without its break.
struct Line {
    int start, length;
};
// Always gives at least one line, so callers may index the result of lineOf without a check.
// "ab\r\ncd" gives {0, 2} and {4, 2}; empty text gives {0, 0}; a break at the very end adds an
// empty last line.
std::vector<Line> lines(const Edit& e, bool multi) {
    std::vector<Line> out;
    const auto& t = e.text;
    if (!multi) {
        out.push_back({0, static_cast<int>(t.size())});
        return out;
    }
    int start = 0;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[static_cast<size_t>(i)] != u'\n') continue;
        int end = i;
        // The test against start also keeps end - 1 from going below 0 when the text begins with
        // "\n".
        if (end > start && t[static_cast<size_t>(end - 1)] == u'\r') --end;
        out.push_back({start, end - start});
        start = i + 1;
    }
    out.push_back({start, static_cast<int>(t.size()) - start});
    return out;
}

int lineOf(const std::vector<Line>& ls, int index) {
    for (size_t i = ls.size(); i-- > 0;)
        if (ls[i].start <= index) return static_cast<int>(i);
    return 0;
}

// The text as drawn. It must have as many units as t, because widthTo and paint use positions in
// the text as positions in this string; so a tab becomes exactly one blank, and a password shows
// one star per unit.
std::u16string shown(Hwnd h, std::u16string_view t) {
    if (windowStyle(h) & ES_PASSWORD) return std::u16string(t.size(), u'*');
    std::u16string s(t);
    for (auto& c : s)
        if (c == u'\t') c = u' ';
    return s;
}

// Width of the line from its start up to index. The clamp makes an index inside the line break
// count as the end of the line, and one before the line count as 0.
int widthTo(Hwnd h, const Edit& e, const Line& l, int index) {
    const int n = std::clamp(index - l.start, 0, l.length);
    return textWidthW(e.font, shown(h, std::u16string_view(e.text).substr(static_cast<size_t>(l.start), static_cast<size_t>(n))));
}

Rect textArea(Hwnd h) {
    Rect c;
    getClientRect(h, &c);
    return {c.left + kMargin, c.top + (multiLine(h) ? kMargin : 0), c.right - kMargin, c.bottom - (multiLine(h) ? kMargin : 0)};
}

// x of the line's first character inside the client area (alignment, scroll).
int lineX(Hwnd h, const Edit& e, const Line& l) {
    const Rect a = textArea(h);
    const uint32_t align = windowStyle(h) & 3;
    int x = a.left - e.xOffset;
    // Centring and right alignment apply to a single line that fits; a longer one is drawn from
    // the left and scrolled by xOffset. In an area from 2 to 98, text 60 wide starts at 20 when
    // centred and at 38 when right-aligned.
    if (!multiLine(h) && align != ES_LEFT) {
        const int w = widthTo(h, e, l, l.start + l.length);
        if (w < a.width()) x = align == ES_RIGHT ? a.right - w : a.left + (a.width() - w) / 2;
    }
    return x;
}

// A single line is centred vertically, or starts at the top if the font is taller than the area.
// In a multi-line edit, lines above firstLine get a y above the area.
int lineTop(Hwnd h, const Edit& e, int line) {
    const Rect a = textArea(h);
    const int lh = lineHeight(e.font);
    if (!multiLine(h)) return a.top + std::max(0, (a.height() - lh) / 2);
    return a.top + (line - e.firstLine) * lh;
}

// Text position nearest to a point in client coordinates. Points outside the text are allowed,
// which a drag with the mouse captured relies on.
int indexAt(Hwnd h, const Edit& e, Point p) {
    const auto ls = lines(e, multiLine(h));
    int line = 0;
    if (multiLine(h)) {
        const int lh = lineHeight(e.font);
        line = std::clamp(e.firstLine + (p.y - textArea(h).top) / std::max(1, lh), 0, static_cast<int>(ls.size()) - 1);
        // Division rounds towards zero, so a point just above the area would still give firstLine.
        // Taking the line before it lets a drag above the edit scroll up, as moveCaret then brings
        // that line into view.
        if (p.y < textArea(h).top) line = std::max(0, e.firstLine - 1);
    }
    const Line& l = ls[static_cast<size_t>(line)];
    const int x0 = lineX(h, e, l);
    int best = l.start, bestDist = INT32_MAX;
    // Compares the gaps between characters, not the characters. With characters 8 wide, a click 11
    // pixels in has distances 11, 3 and 5 to the first three gaps and gives the second. On a tie
    // the left gap wins.
    for (int i = l.start; i <= l.start + l.length; ++i) {
        const int d = std::abs(x0 + widthTo(h, e, l, i) - p.x);
        if (d < bestDist) best = i, bestDist = d;
    }
    return best;
}

// Calls defWindowProc directly. Sending WM_SETTEXT to the window would come back to editProc and
// setText, which would reset the caret and undo and call this again without end.
void syncCoreText(Hwnd h, const Edit& e) {
    const std::string s = sjisOf(e.text);
    defWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LParam>(s.c_str()));
}

void updateScrollBars(Hwnd h, const Edit& e) {
    const uint32_t style = windowStyle(h);
    if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
    const Rect a = textArea(h);
    if (style & WS_VSCROLL) {
        const int lh = lineHeight(e.font);
        ScrollInfo si;
        si.mask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.min = 0;
        // The range is inclusive, so it ends at the index of the last line. With the page set to
        // the visible lines, 20 lines and a page of 5 let the bar reach position 15, the same end
        // that scroll() uses.
        si.max = static_cast<int>(lines(e, true).size()) - 1;
        si.page = static_cast<uint32_t>(std::max(1, a.height() / std::max(1, lh)));
        si.pos = e.firstLine;
        setScrollInfo(h, SB_VERT, si, true);
    }
    if (style & WS_HSCROLL) {
        int widest = 0;
        for (const Line& l : lines(e, multiLine(h))) widest = std::max(widest, widthTo(h, e, l, l.start + l.length));
        ScrollInfo si;
        si.mask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.min = 0;
        si.max = std::max(0, widest);
        si.page = static_cast<uint32_t>(std::max(1, a.width()));
        si.pos = e.xOffset;
        setScrollInfo(h, SB_HORZ, si, true);
    }
}

// Scrolls so that the caret shows.
void scrollToCaret(Hwnd h, Edit& e) {
    const bool multi = multiLine(h);
    const auto ls = lines(e, multi);
    const int line = lineOf(ls, e.caret);
    const Rect a = textArea(h);
    if (multi) {
        const int visible = std::max(1, a.height() / std::max(1, lineHeight(e.font)));
        if (line < e.firstLine) e.firstLine = line;
        if (line >= e.firstLine + visible) e.firstLine = line - visible + 1;
    }
    const int x = widthTo(h, e, ls[static_cast<size_t>(line)], e.caret);
    // Jumps a quarter of the width beyond the caret, so that typing at the edge does not scroll at
    // every character. In an area 100 wide with xOffset 0, a caret at 100 gives xOffset 26 and
    // shows at 74.
    if (x - e.xOffset > a.width() - 1) e.xOffset = x - a.width() + 1 + a.width() / 4;
    if (x < e.xOffset) e.xOffset = std::max(0, x - a.width() / 4);
    // Once a single line fits again, for example after a deletion, the whole of it is shown
    // instead of staying shifted.
    if (!multi && e.xOffset > 0 && widthTo(h, e, ls[0], ls[0].start + ls[0].length) <= a.width()) e.xOffset = 0;
    updateScrollBars(h, e);
}

// Must follow every change of text. The core copy, scroll position and repaint come first, so a
// parent that reads the edit in its notification handler finds the new state.
void changed(Hwnd h, Edit& e, bool notify) {
    syncCoreText(h, e);
    scrollToCaret(h, e);
    invalidateRect(h, nullptr, true);
    if (notify) {
        notifyCommand(h, EN_UPDATE);
        // The EN_UPDATE handler may destroy the window. For the same reason callers that ask for
        // notification do nothing more with e after this function returns.
        if (isWindow(h)) notifyCommand(h, EN_CHANGE);
    }
}

// Must run before the text is altered. It saves the whole text and overwrites the earlier copy, so
// after typing "abc" one undo takes back only the "c".
void rememberUndo(Edit& e) {
    e.undoText = e.text;
    e.undoCaret = e.caret;
    e.canUndo = true;
}

// Replaces the selection with t as the user would: filtered, limited.
// Returns false when nothing could be put in (and the limit was reached).
bool replaceSelection(Hwnd h, Edit& e, std::u16string t, bool typed, bool undoable) {
    const uint32_t style = windowStyle(h);
    // A single-line edit takes the text up to the first break: "ab\r\ncd" puts in "ab".
    if (!multiLine(h)) {
        const size_t brk = t.find_first_of(u"\r\n");
        if (brk != std::u16string::npos) t.resize(brk);
    }
    // Only typed characters are filtered. WM_PASTE and EM_REPLACESEL pass typed as false and can
    // put other characters into an ES_NUMBER edit.
    if (typed && (style & ES_NUMBER)) {
        t.erase(std::remove_if(t.begin(), t.end(), [](char16_t c) { return c < u'0' || c > u'9'; }), t.end());
        if (t.empty()) return false;
    }
    // Changes ASCII letters only; accented, Greek or full-width letters stay as they are.
    for (auto& c : t) {
        if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    // Must come before the measuring and before the caret is placed, as both depend on the length
    // of what is really put in.
    t = kept(e, t);
    const int a = selMin(e), b = selMax(e);
    std::u16string rest = e.text.substr(0, static_cast<size_t>(a)) + e.text.substr(static_cast<size_t>(b));
    // The selection is about to go, so its space counts as free. With limit 10, 8 units of text
    // and 3 of them selected, rest is 5 and room is 5; pasting 7 units drops the last 2. Room is
    // negative when WM_SETTEXT has set a text beyond the limit, and then nothing of t is left.
    const int room = limitOf(e) - measure(e, rest);
    bool cut = false;
    while (!t.empty() && measure(e, t) > room) {
        t.pop_back();
        // The unit just removed was the second half of a surrogate pair, so the first half must go
        // too.
        if (!t.empty() && t.back() >= 0xD800 && t.back() <= 0xDBFF) t.pop_back();
        cut = true;
    }
    if (cut) notifyCommand(h, EN_MAXTEXT);
    // Nothing goes in and nothing is selected, so undo, the modified flag and the notifications
    // stay untouched. With a selection an empty t goes on and deletes it.
    if (t.empty() && a == b) return !cut;
    if (undoable) rememberUndo(e);
    e.text = rest.insert(static_cast<size_t>(a), t);
    e.caret = e.anchor = a + static_cast<int>(t.size());
    e.modified = true;
    changed(h, e, true);
    return true;
}

// Deletes [a, b) as a user's change. An empty range does nothing at all: Backspace at the start,
// Delete at the end or a cut without a selection keeps the undo text and sends no notification.
void deleteRange(Hwnd h, Edit& e, int a, int b) {
    if (a >= b) return;
    rememberUndo(e);
    e.text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    e.caret = e.anchor = a;
    e.modified = true;
    changed(h, e, true);
}

void copySelection(const Edit& e, Hwnd h) {
    // A password edit never gives its text to the clipboard. Without a selection, what the
    // clipboard holds is left alone.
    if (selMin(e) == selMax(e) || (windowStyle(h) & ES_PASSWORD)) return;
    const std::u16string s = e.text.substr(static_cast<size_t>(selMin(e)), static_cast<size_t>(selMax(e) - selMin(e)));
    if (!openClipboard(h)) return;
    emptyClipboard();
    // The added zero is part of the data: three characters are stored as 8 bytes. The Shift-JIS
    // copy below includes its terminator through the + 1.
    std::u16string wide = s + u'\0';
    setClipboardData(CF_UNICODETEXT, wide.data(), wide.size() * 2);
    std::string narrow = sjisOf(s);
    setClipboardData(CF_TEXT, narrow.c_str(), narrow.size() + 1);
    closeClipboard();
}

std::u16string clipboardText(Hwnd h) {
    std::u16string out;
    if (!openClipboard(h)) return out;
    // The UTF-16 form is preferred, as the Shift-JIS one may lack characters. CF_TEXT is read only
    // when there is no CF_UNICODETEXT.
    if (const auto* w = getClipboardData(CF_UNICODETEXT)) {
        // Joins the bytes in pairs, low byte first, up to the first zero or the end of the data. A
        // single byte left over at the end is ignored.
        for (size_t i = 0; i + 1 < w->size(); i += 2) {
            const char16_t c = static_cast<char16_t>((*w)[i] | ((*w)[i + 1] << 8));
            if (!c) break;
            out.push_back(c);
        }
    } else if (const auto* n = getClipboardData(CF_TEXT)) {
        std::string s(n->begin(), n->end());
        // Cuts at the first zero byte, so the terminator and whatever follows it do not end up in
        // the text. The string has its own terminator, so data without one is handled too.
        s.resize(std::strlen(s.c_str()));
        out = kv::codepage::sjisToUtf16(s);
    }
    closeClipboard();
    return out;
}

// Everything above the blank is part of a word, punctuation and kana included. Blanks, tabs, line
// breaks and other control characters separate words.
bool isWordChar(char16_t c) { return c > u' ' && c != u'\t'; }

// Skips separators first and then the word, so it stops at the start of a word. In "ab cd" it goes
// from 5 to 3 and from 3 to 0.
int wordLeft(const Edit& e, int i) {
    while (i > 0 && !isWordChar(e.text[static_cast<size_t>(i - 1)])) --i;
    while (i > 0 && isWordChar(e.text[static_cast<size_t>(i - 1)])) --i;
    return i;
}
// Works in the opposite order, the rest of the word and then the separators, and so also stops at
// the start of a word: in "ab cd" from 0 to 3.
int wordRight(const Edit& e, int i) {
    const int n = static_cast<int>(e.text.size());
    while (i < n && isWordChar(e.text[static_cast<size_t>(i)])) ++i;
    while (i < n && !isWordChar(e.text[static_cast<size_t>(i)])) ++i;
    return i;
}

// One step left or right over a line break or a surrogate pair.
int stepLeft(const Edit& e, int i) {
    if (i <= 0) return 0;
    // In "a\r\nb" the step from 3 goes to 1. Backspace and Delete take their range from these two
    // functions, so a break or pair is removed whole and never leaves half of itself behind.
    if (i >= 2 && e.text[static_cast<size_t>(i - 1)] == u'\n' && e.text[static_cast<size_t>(i - 2)] == u'\r') return i - 2;
    if (i >= 2 && e.text[static_cast<size_t>(i - 1)] >= 0xDC00 && e.text[static_cast<size_t>(i - 1)] <= 0xDFFF) return i - 2;
    return i - 1;
}
int stepRight(const Edit& e, int i) {
    const int n = static_cast<int>(e.text.size());
    if (i >= n) return n;
    if (i + 1 < n && e.text[static_cast<size_t>(i)] == u'\r' && e.text[static_cast<size_t>(i + 1)] == u'\n') return i + 2;
    if (i + 1 < n && e.text[static_cast<size_t>(i)] >= 0xD800 && e.text[static_cast<size_t>(i)] <= 0xDBFF) return i + 2;
    return i + 1;
}

// With extend the anchor stays and the selection grows or shrinks from it; without it the
// selection collapses to the caret. The repaint is needed because paint draws the caret itself.
void moveCaret(Hwnd h, Edit& e, int to, bool extend) {
    e.caret = std::clamp(to, 0, static_cast<int>(e.text.size()));
    if (!extend) e.anchor = e.caret;
    scrollToCaret(h, e);
    invalidateRect(h, nullptr, true);
}

void keyDown(Hwnd h, Edit& e, int vk) {
    const bool shift = (getKeyState(VK_SHIFT) & 0x8000) != 0, ctrl = (getKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool multi = multiLine(h);
    const auto ls = lines(e, multi);
    const int line = lineOf(ls, e.caret);
    const Line& l = ls[static_cast<size_t>(line)];
    // Goes to the position in the target line whose x is nearest to the caret's, not to the same
    // character index. The x is taken anew from the caret at each key, so passing through a short
    // line moves the column. Up on the first line stays there because of the clamp.
    auto toLine = [&](int target) {
        target = std::clamp(target, 0, static_cast<int>(ls.size()) - 1);
        const Line& t = ls[static_cast<size_t>(target)];
        const int x = widthTo(h, e, l, e.caret);
        int best = t.start, dist = INT32_MAX;
        for (int i = t.start; i <= t.start + t.length; ++i) {
            const int d = std::abs(widthTo(h, e, t, i) - x);
            if (d < dist) best = i, dist = d;
        }
        moveCaret(h, e, best, shift);
    };
    switch (vk) {
    case VK_LEFT:
        // Without Shift an arrow only collapses the selection to its side: with [2, 5) selected,
        // Left goes to 2 and Right to 5, with no further step.
        if (!shift && selMin(e) != selMax(e)) moveCaret(h, e, selMin(e), false);
        else moveCaret(h, e, ctrl ? wordLeft(e, e.caret) : stepLeft(e, e.caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && selMin(e) != selMax(e)) moveCaret(h, e, selMax(e), false);
        else moveCaret(h, e, ctrl ? wordRight(e, e.caret) : stepRight(e, e.caret), shift);
        break;
    case VK_HOME: moveCaret(h, e, ctrl ? 0 : l.start, shift); break;
    case VK_END: moveCaret(h, e, ctrl ? static_cast<int>(e.text.size()) : l.start + l.length, shift); break;
    case VK_UP: if (multi) toLine(line - 1); break;
    case VK_DOWN: if (multi) toLine(line + 1); break;
    case VK_PRIOR:
    case VK_NEXT:
        if (multi) {
            const int page = std::max(1, textArea(h).height() / std::max(1, lineHeight(e.font)));
            toLine(vk == VK_PRIOR ? line - page : line + page);
        }
        break;
    case VK_DELETE:
        if (readOnly(h)) break;
        // Shift+Delete cuts.
        if (shift) {
            copySelection(e, h);
            deleteRange(h, e, selMin(e), selMax(e));
        } else if (selMin(e) != selMax(e)) {
            deleteRange(h, e, selMin(e), selMax(e));
        } else {
            deleteRange(h, e, e.caret, stepRight(e, e.caret));
        }
        break;
    case VK_INSERT:
        // Sent as messages so that the window procedure's own handling applies, such as the
        // read-only test in WM_PASTE.
        if (ctrl) sendMessage(h, WM_COPY, 0, 0);
        else if (shift) sendMessage(h, WM_PASTE, 0, 0);
        break;
    default: break;
    }
}

void character(Hwnd h, Edit& e, char16_t c) {
    const bool multi = multiLine(h);
    // Ctrl+A, C, V, X and Z arrive as these control characters. They come before the read-only
    // test so that selecting and copying also work in a read-only edit; WM_PASTE and WM_CUT test
    // for it themselves.
    switch (c) {
    case 1:
        // The anchor goes to the start and the caret, extending, to the end, which selects
        // everything.
        e.anchor = 0;
        moveCaret(h, e, static_cast<int>(e.text.size()), true);
        return;
    case 3: sendMessage(h, WM_COPY, 0, 0); return;
    case 0x16: sendMessage(h, WM_PASTE, 0, 0); return;
    case 0x18: sendMessage(h, WM_CUT, 0, 0); return;
    case 0x1A: sendMessage(h, WM_UNDO, 0, 0); return;
    default: break;
    }
    if (readOnly(h)) return;
    if (c == 8) {
        if (selMin(e) != selMax(e)) deleteRange(h, e, selMin(e), selMax(e));
        else deleteRange(h, e, stepLeft(e, e.caret), e.caret);
        return;
    }
    // Either character is stored as the full "\r\n", the break that stepLeft and stepRight treat
    // as one. A single-line edit ignores it.
    if (c == u'\r' || c == u'\n') {
        if (multi) replaceSelection(h, e, u"\r\n", true, true);
        return;
    }
    if (c == u'\t') {
        if (multi) replaceSelection(h, e, u"\t", true, true);
        return;
    }
    // Any other control character, and DEL, puts nothing in.
    if (c < 0x20 || c == 0x7F) return;
    replaceSelection(h, e, std::u16string(1, c), true, true);
}

void paint(Hwnd h, Edit& e) {
    PaintDC p(h, e.font);
    HDC dc = p.dc();
    if (!dc) return;
    const bool enabled = isWindowEnabled(h);
    const bool plain = readOnly(h) || !enabled;
    // These colours are defaults. They must be set before the parent is asked, since its
    // WM_CTLCOLOR handler may replace them in the same device context and return a brush for the
    // background.
    SetTextColor(dc, getSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, getSysColor(plain ? COLOR_BTNFACE : COLOR_WINDOW));
    HBRUSH brush = nullptr;
    if (Hwnd parent = getParent(h))
        brush = reinterpret_cast<HBRUSH>(sendMessage(parent, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                     reinterpret_cast<WParam>(dc), reinterpret_cast<LParam>(h)));
    const RECT client = p.client();
    if (brush) FillRect(dc, &client, brush);
    else fillSys(dc, client, plain ? COLOR_BTNFACE : COLOR_WINDOW);
    // Read back after the parent's answer: the selection changes the text colour, and each line
    // and the caret need the parent's colour again.
    const COLORREF textColour = GetTextColor(dc);
    const Rect area = textArea(h);
    RECT clip{area.left, area.top, area.right, area.bottom};
    // Keeps text that is scrolled sideways out of the margins.
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    // Without ES_NOHIDESEL the selection is kept but not shown while the focus is elsewhere.
    const bool showSel = (e.focused || (windowStyle(h) & ES_NOHIDESEL)) && selMin(e) != selMax(e);
    const auto ls = lines(e, multiLine(h));
    const int lh = lineHeight(e.font);
    for (int i = multiLine(h) ? e.firstLine : 0; i < static_cast<int>(ls.size()); ++i) {
        const int y = lineTop(h, e, i);
        if (y >= area.bottom) break;
        const Line& l = ls[static_cast<size_t>(i)];
        const std::u16string s = shown(h, std::u16string_view(e.text).substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)));
        const int x = lineX(h, e, l);
        SetTextColor(dc, textColour);
        TextOutW(dc, x, y, s.data(), static_cast<int>(s.size()));
        // The part of the selection on this line, without the line break, so an empty line inside
        // a selection shows no highlight.
        const int a = std::max(selMin(e), l.start), b = std::min(selMax(e), l.start + l.length);
        if (showSel && a < b) {
            const int xa = x + widthTo(h, e, l, a), xb = x + widthTo(h, e, l, b);
            // The line is already drawn in full; the selected part is filled and drawn again on
            // top of it.
            fillSys(dc, RECT{xa, y, xb, y + lh}, COLOR_HIGHLIGHT);
            SetTextColor(dc, getSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutW(dc, xa, y, s.data() + (a - l.start), b - a);
        }
    }
    // The caret is a bar one pixel wide drawn as part of the contents, so it moves on screen only
    // when the window is repainted.
    if (e.focused) {
        const int line = lineOf(ls, e.caret);
        const int x = lineX(h, e, ls[static_cast<size_t>(line)]) + widthTo(h, e, ls[static_cast<size_t>(line)], e.caret);
        const int y = lineTop(h, e, line);
        fillColour(dc, RECT{x, y, x + 1, y + lh}, textColour);
    }
}

// Moves the view and leaves the caret where it is; the next caret movement or change of text
// scrolls back to it.
void scroll(Hwnd h, Edit& e, bool vertical, uint32_t action, int thumb) {
    const Rect a = textArea(h);
    if (vertical) {
        const int count = static_cast<int>(lines(e, true).size());
        const int page = std::max(1, a.height() / std::max(1, lineHeight(e.font)));
        int to = e.firstLine;
        switch (action) {
        case SB_LINEUP: to -= 1; break;
        case SB_LINEDOWN: to += 1; break;
        case SB_PAGEUP: to -= page; break;
        case SB_PAGEDOWN: to += page; break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: to = thumb; break;
        case SB_TOP: to = 0; break;
        // One past the last line; the clamp below brings it to the last full page. With 20 lines
        // and a page of 5, firstLine becomes 15.
        case SB_BOTTOM: to = count; break;
        default: return;
        }
        e.firstLine = std::clamp(to, 0, std::max(0, count - page));
    } else {
        int to = e.xOffset;
        switch (action) {
        case SB_LINELEFT: to -= 8; break;
        case SB_LINERIGHT: to += 8; break;
        case SB_PAGELEFT: to -= a.width(); break;
        case SB_PAGERIGHT: to += a.width(); break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: to = thumb; break;
        case SB_LEFT: to = 0; break;
        default: return;
        }
        e.xOffset = std::max(0, to);
    }
    updateScrollBars(h, e);
    invalidateRect(h, nullptr, true);
}

// Capacity includes the terminator, which the returned byte count leaves out. With capacity 4 and
// two double-byte characters, 3 bytes are free, so one character is copied and 2 is returned.
int copyOut(const std::string& s, char* buffer, int capacity) {
    if (!buffer || capacity < 1) return 0;
    const int32_t n = kv::sjis::wholeCharacters(s, capacity - 1);  // never a lead byte without its trail
    std::memcpy(buffer, s.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

// Replaces the whole text for a program: no limit, the caret at the start, unmodified and nothing
// to undo. No EN_UPDATE is sent, and EN_CHANGE comes only from a single-line edit.
void setText(Hwnd h, Edit& e, std::u16string t) {
    e.text = kept(e, t);
    e.caret = e.anchor = 0;
    e.modified = false;
    e.canUndo = false;
    e.firstLine = 0;
    e.xOffset = 0;
    changed(h, e, false);
    if (!multiLine(h)) notifyCommand(h, EN_CHANGE);
}

// The keys an edit inside a combo box leaves to the combo box.
bool comboKey(Hwnd h, WParam vk, bool system) {
    if (!parentIsCombo(h)) return false;
    // With Alt held only Up and Down are offered; otherwise also F4 (VK_F1 + 3), Enter, Escape and
    // the page keys.
    const bool wanted = system ? (vk == VK_DOWN || vk == VK_UP)
                               : (vk == VK_UP || vk == VK_DOWN || vk == VK_F1 + 3 || vk == VK_RETURN || vk == VK_ESCAPE ||
                                  vk == VK_PRIOR || vk == VK_NEXT);
    // Other keys are not sent to the combo box at all. If it does not answer 1, the edit handles
    // the key itself.
    return wanted && sendMessage(getParent(h), WM_KV_COMBOKEY, vk, system ? 1 : 0) == 1;
}

LResult editProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        edits(), h, m, w, l,
        [&](Edit& made, const CreateStruct* cs) {
            // Must be set before the name is taken over, since kept() decides by it what to
            // filter.
            made.unicode = creatingUnicodeWindow();
            if (cs && cs->name) made.text = kept(made, kv::codepage::sjisToUtf16(cs->name));
            (void)cs;
        },
        [&](Edit& record) -> LResult {
            Edit* ep = &record;
            Edit& e = *ep;
            switch (m) {
            // The text taken from the window name did not pass through changed(), so the core's
            // copy is brought in line here.
            case WM_CREATE: syncCoreText(h, e); return 0;
            case WM_PAINT: paint(h, e); return 0;
            // Reports the background as done; paint fills the whole client area itself.
            case WM_ERASEBKGND: return 1;
            case WM_SETFONT:
                e.font = reinterpret_cast<HFONT>(w);
                if (l) invalidateRect(h, nullptr, true);
                return 0;
            case WM_GETFONT: return reinterpret_cast<LResult>(e.font);
            case WM_SIZE: scrollToCaret(h, e); return 0;
            case WM_ENABLE: invalidateRect(h, nullptr, true); return 0;
            case WM_GETDLGCODE: return 0x0001 | 0x0004 | 0x0008 | 0x0080 | (multiLine(h) ? 0x0004 : 0);
            case WM_SETFOCUS:
                e.focused = true;
                invalidateRect(h, nullptr, true);
                notifyCommand(h, EN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                e.focused = false;
                e.dragging = false;
                invalidateRect(h, nullptr, true);
                notifyCommand(h, EN_KILLFOCUS);
                return 0;
            case WM_KEYDOWN:
                // The combo box is asked first, so a key it takes does not also move the caret
                // here.
                if (comboKey(h, w, false)) return 0;
                keyDown(h, e, static_cast<int>(w));
                return 0;
            case WM_SYSKEYDOWN:
                if (comboKey(h, w, true)) return 0;
                return defWindowProc(h, m, w, l);
            case WM_CHAR: character(h, e, static_cast<char16_t>(w)); return 0;
            case WM_LBUTTONDOWN: {
                if (getFocus() != h) setFocus(h);
                // Setting the focus sends notifications, and a handler may destroy this window.
                // The record is therefore looked up again, and e is not used after that.
                Edit* again = edits().get(h);
                if (!again) return 0;
                const int at = indexAt(h, *again, {xFromLParam(l), yFromLParam(l)});
                moveCaret(h, *again, at, (w & MK_SHIFT) != 0);
                again->dragging = true;
                // With the capture, the drag goes on when the mouse leaves the window.
                setCapture(h);
                return 0;
            }
            case WM_MOUSEMOVE:
                if (e.dragging && getCapture() == h) moveCaret(h, e, indexAt(h, e, {xFromLParam(l), yFromLParam(l)}), true);
                return 0;
            case WM_LBUTTONUP:
                if (e.dragging) {
                    e.dragging = false;
                    if (getCapture() == h) releaseCapture();
                }
                return 0;
            case WM_LBUTTONDBLCLK: {
                const int at = indexAt(h, e, {xFromLParam(l), yFromLParam(l)});
                // Searching from at + 1 makes a click before the first letter take that word and
                // not the one before it. In "ab cd" with at = 3, wordLeft(4) gives 3 and the caret
                // runs to 5, selecting "cd"; wordLeft(3) would give 0.
                e.anchor = wordLeft(e, std::min(static_cast<int>(e.text.size()), at + 1));
                e.caret = at;
                while (e.caret < static_cast<int>(e.text.size()) && isWordChar(e.text[static_cast<size_t>(e.caret)])) ++e.caret;
                invalidateRect(h, nullptr, true);
                return 0;
            }
            case WM_CAPTURECHANGED: e.dragging = false; return 0;
            case WM_HSCROLL: case WM_VSCROLL:
                scroll(h, e, m == WM_VSCROLL, static_cast<uint32_t>(loWord(w)), static_cast<int16_t>(hiWord(w)));
                return 0;
            case WM_MOUSEWHEEL:
                // Only the direction of the wheel counts: one line per message, however far it
                // turned.
                if (multiLine(h)) scroll(h, e, true, static_cast<int16_t>(hiWord(w)) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
                return 0;
            case WM_SETTEXT: setText(h, e, l ? kv::codepage::sjisToUtf16(reinterpret_cast<const char*>(l)) : u""); return 1;
            case WM_KV_SETTEXTW: setText(h, e, l ? std::u16string(reinterpret_cast<const char16_t*>(l)) : u""); return 2;
            case WM_GETTEXT: return copyOut(sjisOf(e.text), reinterpret_cast<char*>(l), static_cast<int>(w));
            case WM_GETTEXTLENGTH: return static_cast<LResult>(sjisOf(e.text).size());
            case WM_KV_GETTEXTW: {
                auto* buffer = reinterpret_cast<char16_t*>(l);
                const int cap = static_cast<int>(w);
                // The result is the number of units copied plus one, so 1 stands for nothing
                // copied. WM_KV_GETTEXTLENGTHW counts the same way.
                if (!buffer || cap < 1) return 1;
                int n = std::min(static_cast<int>(e.text.size()), cap - 1);
                // Leaves out the first half of a surrogate pair whose second half does not fit.
                // With room for 3 units, a letter followed by a pair gives n = 2, then 1, and the
                // answer is 2.
                if (n > 0 && n < static_cast<int>(e.text.size()) && e.text[static_cast<size_t>(n - 1)] >= 0xD800 &&
                    e.text[static_cast<size_t>(n - 1)] <= 0xDBFF)
                    --n;
                std::copy_n(e.text.data(), n, buffer);
                buffer[n] = 0;
                return n + 1;
            }
            case WM_KV_GETTEXTLENGTHW: return static_cast<LResult>(e.text.size()) + 1;
            case WM_COPY: copySelection(e, h); return 0;
            case WM_CUT:
                if (readOnly(h)) return 0;
                copySelection(e, h);
                deleteRange(h, e, selMin(e), selMax(e));
                return 0;
            case WM_CLEAR:
                if (!readOnly(h)) deleteRange(h, e, selMin(e), selMax(e));
                return 0;
            case WM_PASTE:
                if (!readOnly(h)) {
                    std::u16string t = clipboardText(h);
                    // The record is looked up again after the clipboard calls, in case it is gone
                    // by then. An empty clipboard does not delete the selection.
                    if (Edit* again = edits().get(h); again && !t.empty()) replaceSelection(h, *again, t, false, true);
                }
                return 0;
            case WM_UNDO:
            case EM_UNDO: {
                if (!e.canUndo) return 0;
                // Swapping keeps the present text as the next undo, so a second undo brings the
                // change back. The selection is not restored; both ends go to the saved caret.
                std::swap(e.text, e.undoText);
                std::swap(e.caret, e.undoCaret);
                e.anchor = e.caret = std::min(e.caret, static_cast<int>(e.text.size()));
                e.modified = true;
                changed(h, e, true);
                return 1;
            }
            case EM_CANUNDO: return e.canUndo ? 1 : 0;
            case EM_GETSEL: {
                const int a = selMin(e), b = selMax(e);
                if (w) *reinterpret_cast<uint32_t*>(w) = static_cast<uint32_t>(a);
                if (l) *reinterpret_cast<uint32_t*>(l) = static_cast<uint32_t>(b);
                // The result has 16 bits for each end, so larger positions are capped at 0xFFFF.
                // The pointers receive the full values.
                return static_cast<LResult>(makeWParam(std::min(a, 0xFFFF), std::min(b, 0xFFFF)));
            }
            case EM_SETSEL: {
                const int n = static_cast<int>(e.text.size());
                const auto start = static_cast<int>(static_cast<intptr_t>(w)), end = static_cast<int>(l);
                // A start of -1 drops the selection and leaves the caret in place. Otherwise a
                // negative end means the end of the text, so 0 and -1 select everything. Start may
                // lie after end, as selMin and selMax sort them.
                if (start == -1) {
                    e.anchor = e.caret;
                } else {
                    e.anchor = std::clamp(start, 0, n);
                    e.caret = end < 0 ? n : std::clamp(end, 0, n);
                }
                scrollToCaret(h, e);
                invalidateRect(h, nullptr, true);
                return 0;
            }
            case EM_REPLACESEL:
                // A null text counts as empty and deletes the selection. w tells whether the
                // change can be undone.
                replaceSelection(h, e, l ? kv::codepage::sjisToUtf16(reinterpret_cast<const char*>(l)) : u"", false, w != 0);
                return 0;
            case EM_SETLIMITTEXT: {
                const auto v = static_cast<intptr_t>(w);
                // Zero or less asks for the largest limit. It is stored as a number because 0 in
                // the field would mean the default.
                e.limit = v <= 0 ? 0x7FFFFFFE : static_cast<int>(std::min<intptr_t>(v, 0x7FFFFFFE));
                return 0;
            }
            case EM_GETLIMITTEXT: return limitOf(e);
            case EM_GETMODIFY: return e.modified ? 1 : 0;
            case EM_SETMODIFY: e.modified = w != 0; return 0;
            case EM_SETREADONLY:
                // The window style is the only place that holds the read-only state; paint also
                // takes its colours from it, hence the repaint.
                setWindowLongPtr(h, GWL_STYLE, static_cast<intptr_t>(w ? (windowStyle(h) | ES_READONLY) : (windowStyle(h) & ~ES_READONLY)));
                invalidateRect(h, nullptr, true);
                return 1;
            case EM_GETLINECOUNT: return static_cast<LResult>(lines(e, multiLine(h)).size());
            case EM_LINEINDEX: {
                const auto ls = lines(e, multiLine(h));
                // A negative w means the line with the caret; a line past the last gives -1.
                const auto line = static_cast<intptr_t>(w) < 0 ? lineOf(ls, e.caret) : static_cast<int>(w);
                return line < static_cast<int>(ls.size()) ? ls[static_cast<size_t>(line)].start : -1;
            }
            case EM_LINEFROMCHAR: {
                const auto ls = lines(e, multiLine(h));
                return lineOf(ls, static_cast<intptr_t>(w) < 0 ? e.caret : static_cast<int>(w));
            }
            case EM_LINELENGTH: {
                const auto ls = lines(e, multiLine(h));
                // w is a position in the text, not a line number. The length is in UTF-16 units
                // and leaves out the break.
                return ls[static_cast<size_t>(lineOf(ls, static_cast<intptr_t>(w) < 0 ? e.caret : static_cast<int>(w)))].length;
            }
            case EM_GETLINE: {
                const auto ls = lines(e, multiLine(h));
                auto* buffer = reinterpret_cast<char*>(l);
                if (!buffer || w >= ls.size()) return 0;
                uint16_t cap = 0;
                // The caller passes the size of the buffer in its first two bytes, so it must be
                // read before the text overwrites it. The text is written without a terminator,
                // and the caller has to use the returned count.
                std::memcpy(&cap, buffer, 2);
                const Line& line = ls[w];
                const std::string s = sjisOf(std::u16string_view(e.text).substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length)));
                const size_t n = std::min<size_t>(s.size(), cap);
                std::memcpy(buffer, s.data(), n);
                return static_cast<LResult>(n);
            }
            case EM_GETFIRSTVISIBLELINE: return multiLine(h) ? e.firstLine : 0;
            case EM_SCROLLCARET: scrollToCaret(h, e); invalidateRect(h, nullptr, true); return 1;
            case EM_GETRECT:
                if (auto* r = reinterpret_cast<RECT*>(l)) {
                    const Rect a = textArea(h);
                    *r = RECT{a.left, a.top, a.right, a.bottom};
                }
                return 0;
            default: return defWindowProc(h, m, w, l);
            }
        });
}

}  // namespace

void registerEditClass() {
    // CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK, which selects a word. The
    // first callback drops one window's record, the second clears them all.
    registerStandardClass({kEditClass, editProc, CS_DBLCLKS, IDC_IBEAM, [](Hwnd h) { edits().drop(h); },
                           [] { edits().clear(); }});
}

// False also for a window that has no edit record.
bool editIsUnicode(Hwnd hwnd) {
    const Edit* e = edits().get(hwnd);
    return e && e->unicode;
}

}  // namespace kvui::controls

namespace kvui {
// Only the edit's records are asked, so a window of another class is reported as not Unicode.
bool isWindowUnicode(Hwnd hwnd) { return controls::editIsUnicode(hwnd); }
}  // namespace kvui
