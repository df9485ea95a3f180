// The font chooser: a modal dialog with the customary items (face-name
// list 1136, style 1137, size 1138, effects, sample, script, OK, Cancel,
// Apply, Help) so that a hook written for the usual dialog can hide, move
// and resize them by id.
//
// Invariants
//  - The caller's record is written only when the user chose a font.
//  - The owner's top-level window is disabled while the dialog is up and
//    enabled again on every way out.
//  - A face name handed back is at most LF_FACESIZE - 1 bytes, cut at a
//    character boundary, and terminated.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "controls/ctlcommon.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "kvui/backend.h"
#include "kvui/font.h"
#include "kvsys/prompt.h"

namespace kvui::controls {
namespace {

// In dialogProc this message ends the dialog: IDOK in wParam accepts first, anything else just
// closes. The file dialog's own answer message has a different number.
constexpr uint32_t kMsgAnswer = WM_USER + 0x7A2;

// choose is null from WM_NCCREATE until chooseFontA fills it in after createWindowEx, so messages
// sent during creation find a record without it. done ends the modal loop; done without chosen is
// a cancel.
struct Dialog {
    CHOOSEFONTA* choose = nullptr;
    bool done = false;
    bool chosen = false;
};
// A record lives from WM_NCCREATE to WM_NCDESTROY of its window. Code that may have let the window
// be destroyed must call get() again rather than keep the old pointer.
Records<Dialog>& dialogs() {
    static Records<Dialog> r;
    return r;
}

std::string comboText(Hwnd dialog, int id) {
    Hwnd c = getDlgItem(dialog, id);
    return c ? windowText(c) : std::string();
}

// The order is a code: index = italic + 2 * bold, as buildItems computes it. accept() looks for
// the words "斜体" and "太字" in the chosen text, so a label changed here must be changed there too.
const char* const kStyles[] = {"標準", "斜体", "太字", "太字 斜体"};

void accept(Hwnd h, Dialog& d) {
    CHOOSEFONTA& cf = *d.choose;
    const std::string face = comboText(h, kFontFaceList);
    if (face.empty()) return;  // nothing chosen yet: the dialog stays
    LOGFONTA* lf = cf.lpLogFont;
    // The size is settled in steps: the caller's iPointSize, replaced by a positive number in the
    // size field, else the height in lf, else 10 points. atoi gives 0 for text that is no number,
    // which keeps the earlier value.
    int tenths = cf.iPointSize;
    if (!(cf.Flags & CF_NOSIZESEL)) {
        const int points = std::atoi(comboText(h, kFontSizeList).c_str());
        if (points > 0) tenths = points * 10;
    }
    // Pixels at 96 per inch become tenths of a point at 720 per inch: a height of -16 gives 16 *
    // 7.5 = 120, 12 points.
    if (tenths <= 0 && lf && lf->lfHeight != 0) tenths = static_cast<int>(std::lround(std::abs(lf->lfHeight) * 720.0 / 96.0));
    if (tenths <= 0) tenths = 100;
    cf.iPointSize = tenths;
    if (lf) {
        // Zeroing the whole field first supplies the terminator, as the copy below stops at least
        // one byte short of the end.
        std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
        std::memcpy(lf->lfFaceName, face.data(), static_cast<size_t>(kv::sjis::wholeCharacters(face, LF_FACESIZE - 1)));
        // A negative lfHeight asks for the character height rather than the cell height. 120
        // tenths give -16; 100 give 13.33, rounded to -13.
        lf->lfHeight = -static_cast<int32_t>(std::lround(tenths * 96.0 / 720.0));
        // With CF_NOSTYLESEL the caller's weight and slant stay as they came.
        if (!(cf.Flags & CF_NOSTYLESEL)) {
            const std::string style = comboText(h, kFontStyleList);
            lf->lfItalic = style.find("斜体") != std::string::npos ? 1 : 0;
            lf->lfWeight = style.find("太字") != std::string::npos ? FW_BOLD : FW_NORMAL;
        }
    }
    d.chosen = true;
    d.done = true;
}

// The id travels in the menu argument, as usual for child windows, and is what getDlgItem and a
// hook find the item by.
Hwnd item(Hwnd parent, const char* cls, const char* text, uint32_t style, int x, int y, int w, int h, int id) {
    Hwnd c = createWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, static_cast<uintptr_t>(id), 0, nullptr);
    if (c) sendMessage(c, WM_SETFONT, reinterpret_cast<WParam>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return c;
}

// Runs before the hook's WM_INITDIALOG, so the hook finds every item in place. Positions are
// relative to the dialog's client area.
void buildItems(Hwnd h, const CHOOSEFONTA& cf) {
    item(h, kStaticClass, "フォント名(&F):", 0, 8, 8, 150, 16, kFontFaceLabel);
    // CBS_SORT decides the order of the faces, so one is selected by searching for its name, not
    // by its place in fontFaceNames. The style list is left unsorted because its index has a
    // meaning.
    Hwnd faces = item(h, kComboBoxClass, "", CBS_SIMPLE | CBS_SORT | uint32_t{WS_VSCROLL}, 8, 26, 150, 200, kFontFaceList);
    item(h, kStaticClass, "スタイル(&Y):", 0, 166, 8, 100, 16, kFontStyleLabel);
    Hwnd styles = item(h, kComboBoxClass, "", CBS_SIMPLE, 166, 26, 100, 120, kFontStyleList);
    item(h, kStaticClass, "サイズ(&S):", 0, 274, 8, 60, 16, kFontSizeLabel);
    Hwnd sizes = item(h, kComboBoxClass, "", CBS_SIMPLE | uint32_t{WS_VSCROLL}, 274, 26, 60, 120, kFontSizeList);
    item(h, kButtonClass, "OK", BS_DEFPUSHBUTTON, 370, 26, 70, 24, IDOK);
    item(h, kButtonClass, "キャンセル", BS_PUSHBUTTON, 370, 56, 70, 24, IDCANCEL);
    item(h, kButtonClass, "適用(&A)", BS_PUSHBUTTON, 370, 86, 70, 24, kFontApply);
    item(h, kButtonClass, "ヘルプ(&H)", BS_PUSHBUTTON, 370, 116, 70, 24, kFontHelp);
    item(h, kButtonClass, "文字飾り", BS_GROUPBOX, 8, 232, 150, 90, kFontEffectsGroup);
    item(h, kButtonClass, "取り消し線(&K)", BS_AUTOCHECKBOX, 16, 250, 130, 18, kFontStrikeOut);
    item(h, kButtonClass, "下線(&U)", BS_AUTOCHECKBOX, 16, 270, 130, 18, kFontUnderline);
    item(h, kStaticClass, "色(&C):", 0, 16, 292, 40, 16, kFontColourLabel);
    Hwnd colours = item(h, kComboBoxClass, "", CBS_DROPDOWNLIST, 56, 290, 96, 120, kFontColourList);
    item(h, kButtonClass, "サンプル", BS_GROUPBOX, 166, 232, 200, 60, kFontSampleGroup);
    item(h, kStaticClass, "Aaあぁアァ亜宇", SS_CENTER, 174, 252, 184, 32, kFontSampleText);
    item(h, kStaticClass, "", 0, 166, 296, 200, 16, kFontSampleLabel);
    item(h, kStaticClass, "文字セット(&R):", 0, 166, 312, 90, 16, kFontScriptLabel);
    Hwnd script = item(h, kComboBoxClass, "", CBS_DROPDOWNLIST, 256, 310, 110, 80, kFontScriptList);

    for (const std::string& f : fontFaceNames((cf.Flags & CF_TTONLY) != 0))
        sendMessage(faces, CB_ADDSTRING, 0, reinterpret_cast<LParam>(f.c_str()));
    for (const char* s : kStyles) sendMessage(styles, CB_ADDSTRING, 0, reinterpret_cast<LParam>(s));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
        char t[16];
        std::snprintf(t, sizeof t, "%d", size);
        sendMessage(sizes, CB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
    }
    sendMessage(colours, CB_ADDSTRING, 0, reinterpret_cast<LParam>("黒"));
    sendMessage(colours, CB_SETCURSEL, 0, 0);
    sendMessage(script, CB_ADDSTRING, 0, reinterpret_cast<LParam>("日本語"));
    sendMessage(script, CB_SETCURSEL, 0, 0);

    const LOGFONTA* lf = cf.lpLogFont;
    if (lf && (cf.Flags & CF_INITTOLOGFONTSTRUCT)) {
        // A face name may fill the whole array with no terminator, so the length is bounded by
        // LF_FACESIZE.
        std::string face(lf->lfFaceName, strnlen(lf->lfFaceName, LF_FACESIZE));
        if (!face.empty()) {
            // Starting at -1 searches from the first entry, and a miss gives a negative result. A
            // face that is not listed still goes into the edit field, so OK hands it back
            // unchanged.
            const auto exact = sendMessage(faces, CB_FINDSTRINGEXACT, static_cast<WParam>(-1), reinterpret_cast<LParam>(face.c_str()));
            if (exact >= 0) sendMessage(faces, CB_SETCURSEL, static_cast<WParam>(exact), 0);
            else setWindowText(faces, face.c_str());
        }
        // Bold italic gives 1 + 2 = 3, the last of kStyles; a weight below FW_BOLD counts as
        // normal.
        const int style = (lf->lfItalic ? 1 : 0) + (lf->lfWeight >= FW_BOLD ? 2 : 0);
        sendMessage(styles, CB_SETCURSEL, static_cast<WParam>(style), 0);
    } else {
        sendMessage(styles, CB_SETCURSEL, 0, 0);
    }
    // iPointSize is in tenths: 90 shows as 9. Zero or less shows 10, the same default accept()
    // falls back on.
    int points = cf.iPointSize > 0 ? cf.iPointSize / 10 : 10;
    char t[16];
    std::snprintf(t, sizeof t, "%d", points);
    setWindowText(sizes, t);
    // The edit child takes the focus so typing goes straight into the face name; without one the
    // combo box itself does.
    setFocus(getDlgItem(faces, kComboEditId) ? getDlgItem(faces, kComboEditId) : faces);
}

LResult dialogProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == WM_NCCREATE) {
        dialogs().make(h);
        return defWindowProc(h, m, w, l);
    }
    Dialog* d = dialogs().get(h);
    if (!d) return defWindowProc(h, m, w, l);
    // The hook sees a message before the dialog does, and a nonzero answer stops it here.
    // WM_NCDESTROY is kept from it so that the record is dropped whatever the hook answers.
    if (d->choose && d->choose->lpfnHook && (d->choose->Flags & CF_ENABLEHOOK) && m != WM_NCDESTROY) {
        if (d->choose->lpfnHook(h, m, w, l) != 0) return 0;
        // The hook may have destroyed the window and its record with it, so the record is fetched
        // again before use.
        if (!(d = dialogs().get(h))) return 0;
    }
    switch (m) {
    case WM_NCDESTROY: dialogs().drop(h); return defWindowProc(h, m, w, l);
    case WM_COMMAND:
        // An OK with no face name leaves done false and the dialog open.
        if (loWord(w) == IDOK && hiWord(w) == BN_CLICKED) accept(h, *d);
        else if (loWord(w) == IDCANCEL && hiWord(w) == BN_CLICKED) d->done = true;
        return 0;
    case kMsgAnswer:
        if (w == IDOK) accept(h, *d);
        // Unlike the OK button, this closes the dialog even when accept() refused for want of a
        // face name; chosen then stays false.
        if ((d = dialogs().get(h))) d->done = true;
        return 0;
    case WM_CLOSE: d->done = true; return 0;
    case WM_KEYDOWN:
        if (w == VK_ESCAPE) d->done = true;
        else if (w == VK_RETURN) accept(h, *d);
        return 0;
    default: return defWindowProc(h, m, w, l);
    }
}

}  // namespace

void registerFontDialogClass() { registerDialogClass<Dialog, dialogs>(kFontDialogClass, dialogProc); }

}  // namespace kvui::controls

namespace kvui {

std::vector<std::string> fontFaceNames(bool trueTypeOnly) {
    // These four names are offered even when fontconfig fails to start or lists no such family.
    // The set drops the duplicates that arise when several fonts share a family, and sorts by
    // bytes.
    std::set<std::string> names{"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝"};
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        if (trueTypeOnly) FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* family = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
                // The family string belongs to the font set, so it is converted into a string of
                // its own before FcFontSetDestroy.
                std::string sjis = kv::codepage::utf8ToSjis(reinterpret_cast<const char*>(family));
                // A name that comes out empty or with a '?' is left out, as it may no longer spell
                // the family's real name.
                if (!sjis.empty() && sjis.find('?') == std::string::npos) names.insert(sjis);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    return {names.begin(), names.end()};
}

bool chooseFontA(CHOOSEFONTA* choose) {
    if (!choose) return false;
    startWindowSystem();
    // The owner may be a control inside a window; its top-level window is the one to block.
    Hwnd ownerRoot = choose->hwndOwner && isWindow(choose->hwndOwner) ? getAncestor(choose->hwndOwner, GA_ROOT) : nullptr;
    // True only when this call does the disabling, so an owner that was already disabled stays so
    // afterwards.
    const bool disabled = ownerRoot && isWindowEnabled(ownerRoot);
    if (disabled) enableWindow(ownerRoot, false);
    Rect area = screenInfo().workArea;
    const int width = 460, height = 380;
    Hwnd h = createWindowEx(WS_EX_DLGMODALFRAME, kFontDialogClass, "フォント", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            area.left + (area.width() - width) / 2, area.top + (area.height() - height) / 2, width, height,
                            ownerRoot, 0, 0, nullptr);
    bool chosen = false;
    if (h) {
        controls::Dialog* d = controls::dialogs().get(h);
        // Set before buildItems, so an enabled hook already sees the messages that creating the
        // items sends to the dialog.
        if (d) d->choose = choose;
        controls::buildItems(h, *choose);
        // The hook is called directly here, with the items built and the window not yet shown, so
        // what it moves or hides never flickers. Its answer is not used.
        if ((choose->Flags & CF_ENABLEHOOK) && choose->lpfnHook)
            choose->lpfnHook(h, WM_INITDIALOG, 0, reinterpret_cast<LParam>(choose));
        showWindow(h, SW_SHOW);
        controls::runModalDialog(h, controls::kMsgAnswer, [&] {
            const auto* open = controls::dialogs().get(h);
            // A missing record means the window was destroyed during the loop, which ends it just
            // as done does.
            return !open || open->done;
        });
        // Fetched again because the loop may have seen the window go; no record counts as a
        // cancel. chosen must be read before destroyWindow drops the record.
        d = controls::dialogs().get(h);
        chosen = d && d->chosen;
    }
    // The owner is enabled before the dialog goes, so that it can take the activation back.
    if (disabled) enableWindow(ownerRoot, true);
    if (h && isWindow(h)) destroyWindow(h);
    return chosen;
}

}  // namespace kvui
