// Notification codes and records of the child controls whose WM_NOTIFY the
// canvas, panel and frame procedures turn into control events. The values
// are the customary ones, since controls of any origin send them.
#pragma once
#include <cstdint>

#include "kvui/tooltip.h"

namespace kvctl {

using kvui::NmHdr;

// Month calendar: a date was picked.
inline constexpr int MCN_SELECT = -746;
// Date/time picker: the date or time changed.
inline constexpr int DTN_DATETIMECHANGE = -759;
// Extended combo box: editing ended, with the reason in `why`.
inline constexpr int CBEN_ENDEDITA = -805;
inline constexpr int CBEN_ENDEDITW = -806;
inline constexpr int32_t CBENF_KILLFOCUS = 1, CBENF_RETURN = 2, CBENF_ESCAPE = 3, CBENF_DROPDOWN = 4;

struct NmCbeEndEdit {
    NmHdr hdr;
    int32_t changed = 0;
    int32_t newSelection = 0;
    char text[260] = {};
    int32_t why = 0;
};

// Notification codes of WM_COMMAND from buttons, combo boxes and list boxes.
inline constexpr int BN_CLICKED = 0, BN_DOUBLECLICKED = 5;
inline constexpr int CBN_SELCHANGE = 1, CBN_KILLFOCUS = 4, CBN_CLOSEUP = 8;
inline constexpr int LBN_SELCHANGE = 1;

}  // namespace kvctl
