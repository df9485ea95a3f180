// Helpers shared by the layer table's window, input, target and command
// files.
#pragma once
#include <cstdint>
#include <string>

namespace kv::layers {

inline constexpr int32_t kTablePane = 1;
inline constexpr int32_t kLayerBarPane = 2, kGroupBarPane = 3;
inline constexpr int32_t kFieldCells = 1, kFieldLayers = 2, kFieldGroups = 3, kFieldRowButtons = 4,
                         kFieldColumnButtons = 5, kFieldLabel1 = 6, kFieldLabel2 = 7, kFieldHeights = 8,
                         kFieldLevels = 9, kFieldCorner = 10, kFieldAttrs = 16, kFieldEdit = 17, kFieldSwitch = 18;

// Writes "CUR" (0) or "ALL" (1) into the table's switch field when shown.
void tableSwitchText(int32_t mode);
// Lays the table out again in its present rectangle; its status.
int32_t relayoutTable();
// The table's rectangle on the screen; the first one the table takes when
// it was never laid out (no saved screen, no definition).
void tableRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h);
// Queues command text for the driver; false when the queue refused it.
bool queueText(const std::string& text);
// Shows a catalogue message of a routine with a value.
void showMessage(int32_t number, const char* routine, int32_t value);
// A Shift-JIS text cut to at most n bytes on a character boundary.
std::string cutText(const std::string& text, size_t n);
// Trailing blanks removed.
std::string trimRight(std::string text);

// The table's splitter drag (true when the event was one of it; *status 2
// when the table could not be laid out again), its scroll bars and wheel
// as the event just read asks, and an unfinished splitter line erased.
bool tableSplitterEvent(int32_t code, int32_t* status);
void tableScrollEvent();
void tableWheelEvent();
void tableSplitterErase();

}  // namespace kv::layers
