// Between the combo box and its list ("ComboLBox"): the list holds the
// entries and tells its combo box what the user did in it.
#pragma once
#include "kvui/gdi.h"
#include "kvui/window.h"

namespace kvui::controls {

// The list of a combo box, dropped or always shown: made by the combo box.
// combo is the combo box the list reports to.
Hwnd createComboList(Hwnd combo, bool simple, HFONT font);
// The user released the mouse over entry index of the dropped list.
void comboListPicked(Hwnd combo, int index);
// The user pressed the mouse outside the dropped list.
void comboListCancelled(Hwnd combo);
// The selection of an always-shown list changed by the user.
void comboListSelected(Hwnd combo, int index);
// Entry height of a list.
int listItemHeight(Hwnd list);
// A key pressed in the edit of a combo box, handed to the combo box (and
// by a combo box inside an extended combo box to that one): wParam the
// virtual key, lParam 1 for a system key. Returns 1 when taken.
inline constexpr uint32_t WM_KV_COMBOKEY = 0x0393;
bool parentIsCombo(Hwnd edit);
// For the list of a combo box inside an extended combo box: draws entry
// index's image at the left of row and returns the width it took (0 when
// combo is not inside one or the entry has no image).
int comboExDrawEntryImage(Hwnd combo, int index, HDC dc, const RECT& row);
// The window rectangle of the extended combo box holding combo, so that its
// dropped list spans the images too; false when combo is a plain one.
bool comboExOuterRect(Hwnd combo, Rect* r);

}  // namespace kvui::controls
