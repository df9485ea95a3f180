// The current attribute sets: three sets (0 the layer cell's reference
// copy, 1 the current attributes of the panels, 2 those of elements being
// edited) of 400 8-byte words, one slot per attribute kind 71-87 found
// through a 30-entry slot table (-1 none). A slot is a header word (int32
// kind, int32 count of payload words; 0 or below: not set or switched off)
// and its payload. A colour payload (kind 74, 77-80) is int32 form (1 by
// number, 0 by RGB), int32 number or float red, then float green and blue.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// The records of a set that are on, in slot order, copied into out
// (capacity words); *used the words. 0; 1 out too small or set not 0-2.
KV_EXPORT int32_t bcCopyAttrSettings(int32_t set, int64_t* out, int32_t capacity, int32_t* used);
// *out the colour number of a set's colour (the nearest user colour of an
// RGB one). 0; 1 (azerr 1) a set outside 0-2.
KV_EXPORT int32_t bcCurrentColorNo(int32_t set, int32_t* out);
// The current set's colour: by number *numbered 1, *number and its entry
// in rgb; else *numbered 0, *number 0 and the floats times 255. 0.
KV_EXPORT int32_t bcCurrentColorRgb(int32_t* rgb, int32_t* number, int32_t* numbered);
// Set 1's colour as three floats 0-1. 0; 1 (azerr 1) another form.
KV_EXPORT int32_t bcGetElemColor(float* rgb);
// The colour form of display attributes: always 2 (as stored).
KV_EXPORT int32_t bcGetColourForm(void);
// The current set number (1, or 2 while a selection is edited).
KV_EXPORT int32_t bcCurrentAttrSet(void);

// The defaults of kinds 71-76 (display) or 77-87 (material) into set k;
// with marks every slot written goes into list A (sets 1, 2) and list B
// (set 2). The display defaults also make RGB 150 grey, and its nearest
// entry, the panels' current colour.
KV_EXPORT void bcAttrSetDisplayDefaults(int32_t set, int32_t marks);
KV_EXPORT void bcAttrSetMaterialDefaults(int32_t set, int32_t marks);
KV_EXPORT void bcAttrSetResetDisplay(int32_t set);
KV_EXPORT void bcAttrSetResetMaterial(int32_t set);
// The material defaults, then every slot of the set switched off (its
// payload kept); for set 2 every slot goes into list B.
KV_EXPORT void bcAttrSetOff(int32_t set);
KV_EXPORT void bcAttrSetOff0(void);
KV_EXPORT void bcAttrSetOff1(void);
KV_EXPORT void bcAttrSetOff2(void);
// The records of a stream (words 8-byte words) copied into set k: kinds
// 88-93 stepped over; a record switched off, or larger than its slot,
// leaves the slot; sets 1 and 2 mark each slot met in list A. Filling set
// 1 refreshes the panels.
KV_EXPORT void bcAttrSetFromStream(int32_t set, const int64_t* stream, int32_t words);
KV_EXPORT void bcAttrSetFromStream0(const int64_t* stream, int32_t words);
KV_EXPORT void bcAttrSetFromStream1(const int64_t* stream, int32_t words);
KV_EXPORT void bcAttrSetFromStream2(const int64_t* stream, int32_t words);
// Set k as a stream, every record switched on except the textures (82-84)
// that are off, which go out as a header of count 0; stops before the
// first record that does not fit. The words written (also in *written).
KV_EXPORT int32_t bcAttrSetToStream(int32_t set, int64_t* buffer, int32_t room, int32_t* written);
KV_EXPORT int32_t bcAttrSetToStream1(int64_t* buffer, int32_t room, int32_t* written);
// The records that are on (bcCopyAttrSettings).
KV_EXPORT int32_t bcAttrSetOut0(int64_t* buffer, int32_t room, int32_t* used);
KV_EXPORT int32_t bcAttrSetOut1(int64_t* buffer, int32_t room, int32_t* used);
KV_EXPORT int32_t bcAttrSetOut2(int64_t* buffer, int32_t room, int32_t* used);
// The records of set 1 of the listed kinds, whole and as stored (switched
// off ones too), into out (capacity int32 words); *words the words. 0; 1
// (azerr 1) out too small.
KV_EXPORT int32_t bcCurSettingsGet(const int32_t* codes, int32_t count, int32_t* out, int32_t capacity, int32_t* words);
// Records in the form bcCurSettingsGet gives copied into set 1 as they are
// (a count of 0 or below keeps the record switched off); a kind without a
// slot, a record larger than its slot or running past words is stepped
// over. Each slot written goes into list A; the panels are refreshed.
KV_EXPORT void bcSetCurSettings1(const int32_t* records, int32_t words);
// Both default groups into sets 0, 1 and 2, without marks.
KV_EXPORT void bcAttrSetsInit(void);
// Slot number s (kind - 70) into list A unless there already.
KV_EXPORT void bcAttrMarkChanged(int32_t slot);
// 1 when the panels' set holds a record of the code that is on.
KV_EXPORT int32_t bcAttrPresent(int32_t code);
// A layer cell's stream shown: into sets 0 and 1, then the panels refreshed.
KV_EXPORT void bcShowCellAttrs(const int64_t* stream, int32_t words);

// The attribute stream of a record through its display-attribute relation:
// replaced, stored new (2 azerr 2 when it cannot be), or with words 0
// unlinked and deleted when nothing else uses it. Record 0 does nothing.
KV_EXPORT int32_t bcPutRecordAttrs(int32_t record, const int64_t* stream, int32_t words);
// At most room words of a record's attribute stream, *count (0 none).
KV_EXPORT int32_t bcGetRecordAttrs(int32_t record, int64_t* buffer, int32_t room, int32_t* count);
// The distinct texture ids of a stream's texture records, in order of
// first appearance, appended to ids (*count in and out). 0; 1 (azerr 1,
// *count 0) a new id finds the list full.
KV_EXPORT int32_t bcStreamTextureIds(const int64_t* stream, int32_t words, int32_t* ids, int32_t capacity,
                                     int32_t* count);

}  // extern "C"

namespace kv::materials {

constexpr int32_t kSetWords = 400, kSlotCount = 30;

// The header word of kind's slot in a set (null without one).
int64_t* attrSlot(int32_t set, int32_t kind);
// The payload words a kind's slot has room for.
int32_t attrSlotRoom(int32_t kind);
// The sets as at start-up: every slot header its kind with count 0.
void resetAttrSets();

// The change lists: A the slots changed in sets 1 and 2, B those the
// edit commands hand out. Slot numbers are kind - 70.
const std::vector<int32_t>& changedSlotsA();
const std::vector<int32_t>& changedSlotsB();
void clearChangedSlots();
void clearChangedSlotsA();
void clearChangedSlotsB();
// Slot number s (kind - 70) into list B unless there already.
void enterChangedB(int32_t slot);
// The set the panels show and change (1 or 2).
void setCurrentAttrSet(int32_t set);
// The shared texture selection (-1 none).
int32_t textureSelection();
// The panels' current colour: RGB 0-255 and its nearest entry.
void panelColour(int32_t* rgb, int32_t* number);
// The nearest entry of the panels' colour taken again (after the colour
// maps load).
void retakePanelColourEntry();
// The panels' mode (1 the input attributes, 2 those being edited).
int32_t panelMode();

}  // namespace kv::materials
