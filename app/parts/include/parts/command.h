// The parts command loop ABMAIN (command 501 of the main driver), the
// checks it makes before a command, the parts options and the small
// helpers the parts commands share.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C
// The command loop over the program "ABMAIN"; event and pick are the main loop's. 0.
KV_EXPORT int32_t ABMAIN(int32_t* event, int32_t* pick);
// *result 1 when the current slot's internal directory holds a class for
// check 1 (not reserved), 2 (not reserved, with parts) or 3 (not the
// texture class, with parts); else 0. Returns *result.
KV_EXPORT int32_t abCheckClasses(int32_t check, int32_t* result);
// Option word 6 (abKeepFramesOn, selector 0) or 7 (the floor mapping of decomposition).
KV_EXPORT void abGetPartsOption(int32_t selector, int32_t* value);
KV_EXPORT void abSetPartsOption(int32_t selector, int32_t value);
// Stores the placement variant of the line, pitch and set member commands (1: arc orientation).
KV_EXPORT void abSetPlacementVariant(int32_t value);
KV_EXPORT int32_t abGetPlacementVariant(void);
KV_EXPORT void abRegisterMode1(void);
KV_EXPORT void abRegisterMode2(void);
KV_EXPORT void abRegisterMode4(void);
// A part made of the given elements (the element editor's selection) in
// the slot of the current window: registration in its element mode, *part
// the new part. 0, else registration's failure.
KV_EXPORT int32_t abMakePartOfElements(const int32_t* keys, int32_t count, int32_t* part);
// Command 207: *first 0, *second -1.
KV_EXPORT void abRegisterGenericPart(int32_t* first, int32_t* second);
// The parts-database name chosen in the registration dialog: a longer name
// than size gives -(its length) and its first size bytes; a shorter one is
// followed by one blank.
KV_EXPORT void abChosenDbName(char* buffer, int32_t size, int32_t* length);
KV_EXPORT void abSetChosenDbName(const char* name, int32_t length);
KV_EXPORT void abCloseHelpWindow(void);
KV_EXPORT void abCloseGridWindows(void);
KV_EXPORT void abClosePopupWindow(void);
KV_EXPORT void abResetSelection(void);
// Parts kind 1 made current; windows 0 and 1 show the parts list for
// reclassifying with item (a class, 0 the current one) current, 0 and 2 the
// name key-in window 33. 0; 102 the list failed; 120 window 33 failed.
KV_EXPORT int32_t abOpenInputWindows(int32_t item, int32_t windows);
// Closes the parts list, the side list and window 33 and clears the selection.
KV_EXPORT void abCloseInputWindows(void);
// The selected part name (24 bytes, blank padded) and its record.
KV_EXPORT void abSelectedPart(char* name24, int32_t* id);
KV_EXPORT void abGetOpenItems(int32_t slot, int32_t* drawingItem, int32_t* libraryItem);
// The records reached from record through relation 21, then through
// relation 8 of those and their relation 21 again, each once. 0; 1 the list
// is full with records left.
KV_EXPORT int32_t abCollectLinked(int32_t record, int32_t capacity, int32_t* list, int32_t* count);
// Asks for a part name: a name typed into sub-window 33, or a part picked in
// the parts list or the side list (*flag 0 for a part of the parts-database
// file). name is blank filled, *length 0 on a cancel. 0; 1 the input failed
// or ended; 103 a list window failed.
KV_EXPORT int32_t ABYINH(char* name, int32_t size, int32_t* flag, int32_t* length);
KV_END_C

inline constexpr auto* abSetPlacementSlot = &abSetPlacementVariant;
