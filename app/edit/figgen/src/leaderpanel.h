// The text panel as the leader and the distance text read it: its window
// number, an event of it handled with the link option, and the link let go.
#pragma once
#include <stdint.h>

namespace kv::figgen {

// 292 with the Unicode text switch on, else 283.
int32_t textPanelWindow();

// The events of a panel's controls (300-313) reach the point input without
// a sub-window; while the text panel is up they are its own, and its window
// is put in as their source.
void ownPanelEvent(int32_t* source, int32_t event);

enum class PanelStep { Rebuild, End, Cancel };
// One event of the text panel: the panel's own handling, then the link
// option (TextSettings.attrText): off lets the attribute lists go, newly on
// picks the element and item (apleli) and takes the item's display text.
// optionSeen carries the option as last seen from one event to the next.
PanelStep textPanelStep(int32_t* source, int32_t* event, bool hasText, int32_t& optionSeen);

// The link flags and the settings' attribute text cleared.
void clearTextLink();

}  // namespace kv::figgen
