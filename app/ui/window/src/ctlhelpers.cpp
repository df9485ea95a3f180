// Helpers for combo boxes, edits, buttons and any window: one or two control
// messages each, the control's answer turned into the layer's statuses.
//
// Invariants
//  - A null handle never reaches the window system.
//  - myComboGetText copies nothing unless the whole entry and its
//    terminator fit.
#include <algorithm>
#include <cstring>
#include <string>

#include "kvui/controls.h"
#include "window/controls.h"
#include "window/wrappers.h"

using namespace kvui;

extern "C" {

// Turns calls with plain C types into window messages and turns the answers into small status
// codes. Callers pass a window handle with each call, and nothing is remembered between calls. The
// functions test the handle first, read a null text as the empty string, and let output pointers
// be null when the caller does not want the value. A negative answer to a combo message that adds,
// finds or reads an entry is the control's failure sign and becomes a nonzero status.
KV_EXPORT int32_t myComboAdd(Hwnd combo, const char* text, int32_t* index) {
    if (!combo) return 1;
    const LResult r = sendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(text ? text : ""));
    if (r < 0) return 1;
    if (index) *index = static_cast<int32_t>(r);
    return 0;
}

// Deletes the entry and inserts the new text at the same position, so the later entries keep their
// indexes. Only the insertion decides the status; the answer to the deletion is not looked at.
KV_EXPORT int32_t myComboReplace(Hwnd combo, const char* text, int32_t index) {
    if (!combo) return 1;
    sendMessage(combo, CB_DELETESTRING, static_cast<WParam>(index), 0);
    return sendMessage(combo, CB_INSERTSTRING, static_cast<WParam>(index), reinterpret_cast<LParam>(text ? text : "")) < 0 ? 1 : 0;
}

KV_EXPORT int32_t myComboDelete(Hwnd combo, int32_t index) {
    if (!combo) return 1;
    sendMessage(combo, CB_DELETESTRING, static_cast<WParam>(index), 0);
    return 0;
}

KV_EXPORT int32_t myComboClear(Hwnd combo) {
    if (!combo) return 1;
    sendMessage(combo, CB_RESETCONTENT, 0, 0);
    return 0;
}

KV_EXPORT int32_t myComboSetSel(Hwnd combo, int32_t index) {
    if (!combo) return 1;
    sendMessage(combo, CB_SETCURSEL, static_cast<WParam>(index), 0);
    return 0;
}

KV_EXPORT int32_t myComboGetSel(Hwnd combo, int32_t* index) {
    if (!combo) return 1;
    const auto r = static_cast<int32_t>(sendMessage(combo, CB_GETCURSEL, 0, 0));
    // With nothing selected the control answers below zero; the caller then gets index -1 together
    // with status 1.
    if (index) *index = r < 0 ? -1 : r;
    return r < 0 ? 1 : 0;
}

KV_EXPORT int32_t myComboCount(Hwnd combo) {
    if (!combo) return 1;
    return static_cast<int32_t>(sendMessage(combo, CB_GETCOUNT, 0, 0));
}

// Returns the length itself, without the terminator, so failures need negative values: -1 for a
// null handle, -2 when the control refuses the index.
KV_EXPORT int32_t myComboTextLength(Hwnd combo, int32_t index) {
    if (!combo) return -1;
    const LResult r = sendMessage(combo, CB_GETLBTEXTLEN, static_cast<WParam>(index), 0);
    return r < 0 ? -2 : static_cast<int32_t>(r);
}

KV_EXPORT int32_t myComboGetText(Hwnd combo, int32_t index, char* buffer, int32_t capacity, int32_t* length) {
    if (!combo) return 1;
    const LResult n = sendMessage(combo, CB_GETLBTEXTLEN, static_cast<WParam>(index), 0);
    if (n < 0) return 1;
    // The length does not count the terminator, which CB_GETLBTEXT writes as well. With capacity
    // 10 an entry of 9 characters is copied, while one of 10 gives status 2 and leaves the buffer
    // alone. The message takes no buffer size, so this test has to come before it.
    if (!buffer || n > capacity - 1) return 2;
    sendMessage(combo, CB_GETLBTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(buffer));
    if (length) *length = static_cast<int32_t>(n);
    return 0;
}

KV_EXPORT int32_t myComboFind(Hwnd combo, const char* text, int32_t* index) {
    if (!combo) return 1;
    const LResult r =
        sendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WParam>(-1), reinterpret_cast<LParam>(text ? text : ""));
    if (index) *index = r < 0 ? -1 : static_cast<int32_t>(r);
    return r < 0 ? 1 : 0;
}

KV_EXPORT int32_t myComboExInsert(Hwnd combo, const char* text, int32_t* index) {
    if (!combo) return 1;
    ComboBoxExItemA item;
    item.mask = CBEIF_TEXT;
    // The index works both ways: on entry it is the wanted position, on success the position given
    // by the control. A null pointer means -1, which appends at the end.
    item.item = index ? *index : -1;
    // The item takes a writable pointer, so the text is copied; the copy has to live until
    // sendMessage returns.
    std::string copy = text ? text : "";
    item.text = copy.data();
    const LResult r = sendMessage(combo, CBEM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item));
    if (r < 0) return 1;
    if (index) *index = static_cast<int32_t>(r);
    return 0;
}

KV_EXPORT int32_t myEditSetText(Hwnd edit, const char* text, int32_t length, int32_t limit) {
    if (!edit) return 1;
    std::string shown;
    if (text) {
        if (length >= 0) {
            // A length of zero or more is an upper bound, cut to 2048, and strnlen also stops at a
            // terminator. So length 5000 reads no more than 2048 characters, and the text need not
            // be terminated within its length. A negative length takes the whole terminated
            // string, without the cut.
            const size_t most = static_cast<size_t>(std::min(length, 2048));
            shown.assign(text, strnlen(text, most));
        } else {
            shown = text;
        }
    }
    sendMessage(edit, EM_SETLIMITTEXT, static_cast<WParam>(limit), 0);
    sendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LParam>(shown.c_str()));
    updateWindow(edit);
    return 0;
}

KV_EXPORT int32_t myButtonGetCheck(Hwnd button, int32_t* checked) {
    if (!button) return 1;
    // A third, indeterminate state also counts as checked, since only BST_UNCHECKED gives 0.
    if (checked) *checked = sendMessage(button, BM_GETCHECK, 0, 0) != BST_UNCHECKED ? 1 : 0;
    return 0;
}

KV_EXPORT int32_t myButtonSetCheck(Hwnd button, int32_t state) {
    if (!button) return 1;
    sendMessage(button, BM_SETCHECK, static_cast<WParam>(state), 0);
    return 0;
}

KV_EXPORT int32_t myButtonSetBitmap(Hwnd button, int32_t resource) {
    if (!button) return 1;
    sendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LParam>(myLoadBitmapResource(resource)));
    return 0;
}

KV_EXPORT int32_t mySetWindowText(Hwnd window, const char* text) {
    if (!window) return 1;
    setWindowText(window, text ? text : "");
    return 0;
}

KV_EXPORT int32_t myEnableWindow(Hwnd window, int32_t flag) {
    if (!window) return 1;
    enableWindow(window, flag != 0);
    return 0;
}

KV_EXPORT int32_t mySetFocus(Hwnd window) {
    if (!window) return 1;
    setFocus(window);
    return 0;
}

}  // extern "C"
