// The caption the core draws on windows that nothing else decorates: where
// its parts lie (shared by painting and hit testing) and the symbols on its
// buttons and system-menu icon.
//
// Invariants
//  - Painting and hit testing take every caption rectangle from
//    captionLayout, so a button is pressed where it is drawn.
#pragma once
#include "core/state.h"

namespace kvui::core {

// Window coordinates; an empty rectangle for a part the window lacks.
struct CaptionLayout {
    Rect bar;       // the caption band (one row less than its height, as drawn)
    Rect icon;      // the system-menu icon at the left (WS_SYSMENU)
    Rect close;     // the buttons at the right (WS_SYSMENU; minimize and
    Rect maximize;  // maximize when either box style is set)
    Rect minimize;
};
CaptionLayout captionLayout(const Window& w);

enum class CaptionGlyph { Minimize, Maximize, Restore, Close };
// A raised button with its symbol (grey when the window lacks that box).
void drawCaptionButton(Surface& surface, const Rect& button, CaptionGlyph glyph, bool enabled);
// The system-menu icon: a small window.
void drawSystemIcon(Surface& surface, const Rect& icon);

}  // namespace kvui::core
