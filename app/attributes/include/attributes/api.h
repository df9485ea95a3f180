// What attributes and memos (subsystem 43) offers its callers: the attribute
// item definitions and their key files, the attribute data and texts of
// elements, the attribute lists of the leader texts, the memo boxes and their
// viewers, the attribute figures of the drawing maintenance and the measured
// values of an element. An entry not bound keeps its neutral default, which
// writes no out-parameter: a caller that reads one presets the value it takes
// when the entry is unbound. The entries of the database's figure services
// keep a null default: their callers answer the absence themselves.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_ATTRIBUTES_API(X)                                                                                           \
    /* ---- item definitions, key files and memos of the session ---- */                                               \
    X(int32_t, arLoadItems, (void), 0, "loads the attribute item definitions of the current database; 0 when unbound") \
    X(void, arCloseKeyFiles, (int32_t mode), 0, "closes the attribute key files (mode 1 at the session end); nothing") \
    X(int32_t, arConvertForOldFormat, (void), 0,                                                                       \
      "converts the attribute items of the current database for the older file format; 0 when unbound")                \
    X(void, alememo, (void), 0, "the memos of the session are set up; nothing when unbound")                           \
    X(void, alMemoRelease, (void), 0, "the memos of the session are released; nothing when unbound")                   \
    X(int32_t, arItemDefFind, (int32_t item), 0, "the definition record of a user item, 0 none; 0 when unbound")       \
    X(int32_t, arpcnv, (int32_t element, int32_t record), 0,                                                           \
      "converts an attribute record to the current item definitions; 0; 0 (nothing to convert) when unbound")          \
    /* ---- attribute data and texts ---- */                                                                           \
    X(int32_t, ARGIDAT, (int32_t element, int32_t item, int32_t index, void* buffer, int32_t bytes, int32_t* length),  \
      KV_PROVIDER_NULL,                                                                                                \
      "the data of an attribute item of an element (its display text, or a picture as a packed DIB) into buffer, "     \
      "*length its bytes; 0, 1 the buffer is too small, else a failure; null when unbound: the callers answer "        \
      "a failure (an element's texts 9, a picture 2, a leader's panel ends)")                                          \
    X(int32_t, attributeName, (int32_t item, char* buffer, int32_t capacity, int32_t* length), 1,                      \
      "the name of an attribute item (the record labels of the relation table), *length its bytes; 0; 1 (no "          \
      "name) when unbound, *length untouched")                                                                         \
    X(int32_t, attributeItemValue,                                                                                     \
      (int32_t record, int32_t item, int32_t * type, uint8_t * bytes, int32_t capacity, int32_t * length), 1,          \
      "the first value of an attribute item in a record (cut to capacity): *type 1 int32, 2 single, 3 double, other "  \
      "the bytes as text; 0; 1 (no value) when the record holds none or its entries are damaged, and while not "       \
      "built, the out-parameters untouched")                                                                           \
    X(int32_t, copyAttributeFigure, (int32_t source, int32_t targetDb, int32_t copy), KV_PROVIDER_NULL,                \
      "arcopyRes: fills the copy of an attribute figure from the source figure, the target database given (0: the "    \
      "copy stays in the source drawing); 0, or a failure; null when unbound: the caller answers -1 (the copy "        \
      "takes the data words unchanged)")                                                                               \
    X(int32_t, classAttributeSet, (int32_t record, int32_t * set), KV_PROVIDER_NULL,                                   \
      "the named set of attribute figures of a record's class, made when missing; 0 with *set; null while not "        \
      "built: the caller answers 1 (no set)")                                                                          \
    X(void, releaseAttributeImageLists, (void), KV_PROVIDER_NULL,                                                      \
      "destroys the two image lists of the attribute views; null when unbound: the caller does nothing")               \
    /* ---- the attribute lists of leader texts ---- */                                                                \
    X(int32_t, arAttrListOpen, (int32_t element), 1,                                                                   \
      "lists the element's attribute items in sub-window 9 (element 0: empty); 0 shown; 1 (no window) while not "      \
      "built")                                                                                                         \
    X(void, arAttrListClose, (void), 0, "closes sub-window 9; nothing when unbound")                                   \
    X(void, arAttrItemListClose, (void), 0, "closes sub-window 59 with its lists; nothing when unbound")               \
    X(int32_t, arElemAttrRecord, (int32_t element), 1,                                                                 \
      "0 when the element has an attribute record; 1 (none) when unbound")                                             \
    X(int32_t, arFigureAttrRecord, (int32_t element, int32_t * record), 1,                                             \
      "the attribute record of an element (a figure stands for its element), *record 0 when it has none; 0; 1 "        \
      "when unbound, *record untouched")                                                                               \
    X(int32_t, arItemTextable, (int32_t item), 0, "1 when the item's type can be shown as text; 0 when unbound")       \
    X(void, arPanelSelect, (int32_t element, int32_t item, int32_t kind), 0,                                           \
      "chooses the row of an item (its kind the index AR1PNTZ gives) in the element's attribute list of sub-window "   \
      "9; nothing when unbound")                                                                                       \
    X(int32_t, AR1PNTZ, (int32_t * source, int32_t * event, int32_t * item, int32_t * index), 1,                       \
      "the item and index chosen by an event of sub-window 9 or 59; 0 with both; 1 (none) when unbound, *item "        \
      "and *index untouched")                                                                                          \
    /* ---- memo boxes and their viewers ---- */                                                                       \
    X(int32_t, argdid, (int32_t number, int32_t window, const double* point, int32_t* item, int32_t* record), 1,       \
      "the memo box of the element that holds the point: its item and record; 0; 1 when unbound, the "                 \
      "out-parameters untouched")                                                                                      \
    X(int32_t, ARHBMPI,                                                                                                \
      (int32_t * window, int32_t * event, int32_t item, int32_t mode, int32_t record, int32_t * opened), 1,            \
      "the picture viewer of a memo item, its sub-window in *opened (0 none); 0; 1 when unbound, *opened "             \
      "untouched")                                                                                                     \
    X(int32_t, ARMFILE,                                                                                                \
      (int32_t kind, int32_t * window, int32_t * event, int32_t item, int32_t record, int32_t * opened), 1,            \
      "the linked-file viewer of kind 1-4, its sub-window in *opened (0 none); 0; 1 when unbound, *opened "            \
      "untouched")                                                                                                     \
    /* ---- measured values ---- */                                                                                    \
    X(int32_t, bvgdet, (int32_t window, int32_t key, double* values, double* outline, int32_t room, int32_t* words),   \
      1,                                                                                                               \
      "the measured values of a figure (length, area, third value, volume, elevation area, spare) and its outline "    \
      "(room words, *words); 0; 1 when unbound, the out-parameters untouched")                                         \
    /* ---- the schedule date ---- */                                                                                  \
    X(int32_t, arFollowsScheduleDate, (void), 0,                                                                       \
      "1 when the attribute displays follow the schedule date, else 0; 0 when unbound (not following)")                \
    X(int32_t, arxrds, (void), 1,                                                                                      \
      "redraws the attribute-text displays of the current view window; 0, 1 without work memory; 1 when unbound, "     \
      "nothing drawn")                                                                                                 \
    /* ---- the item catalogue, for the part copy ---- */                                                              \
    X(int32_t, arFindItemByName, (const char* name, int32_t length, int32_t* id, int32_t* type), 1,                    \
      "the id and type of the item of that name (0 and 0 unknown); 0; 1 when unbound, untouched")                      \
    X(int32_t, arDefineNew, (const char* name, int32_t length, int32_t type, int32_t* id), 1,                          \
      "registers a new item, *id its id (minus the id of an existing one, 0 failed); 0; 1 when unbound")               \
    X(int32_t, arSubItemList, (int32_t item, int32_t * numbers, int32_t capacity, int32_t * count, int32_t * cursor),  \
      2,                                                                                                               \
      "the sub-item numbers of a structure item after *cursor; 0, 2 no definition, 3 not a structure; 2 while not "    \
      "built, untouched")                                                                                              \
    X(int32_t, artpvl, (const char* name, int32_t length, int32_t type, int32_t* id), 1,                               \
      "registers an item under *id (0 a new id); 0; 1 when unbound, *id untouched")                                    \
    X(int32_t, arSubItemGet,                                                                                           \
      (int32_t item, int32_t n, char* name, int32_t capacity, int32_t* length, int32_t* type, int32_t* size), 2,       \
      "sub-item n of a structure item: name, type, size in bytes; 0, 1 name cut, 2 no definition, 3 not a "            \
      "structure, 4 no such sub-item; 2 when unbound, untouched")                                                      \
    X(int32_t, arstpv, (int32_t item, const char* name, int32_t length, int32_t type, int32_t size, int32_t* number),  \
      2,                                                                                                               \
      "adds a sub-item to a structure item, *number its number; 0, 1 exists, 2 no definition, 3 bad type, 4 not a "    \
      "structure, 7 name over 28 bytes; 2 when unbound, untouched")                                                    \
    /* ---- a figure whose shape changed, and the attribute command ---- */                                            \
    X(int32_t, arDetachRefs, (int32_t figure), 0,                                                                      \
      "after the figure's shape changed (its element: the record m_a4gokk names), drops its links that no longer "     \
      "hold and files its columns again; 0, or the link check's failure; 0 (nothing to drop) when unbound")            \
    X(void, arCmdSetTarget, (int32_t record), 0,                                                                       \
      "the figure the attribute command works on (its memo's key; 0 clears); nothing when unbound")                    \
    X(int32_t, ARCOMD, (int32_t * source, int32_t * event), 0,                                                         \
      "the attribute and memo command on the target figure; 0, or 1 after a failure; 0 when unbound, the events "      \
      "kept")                                                                                                          \
    /* ---- figure attributes passed on, and the relation table ---- */                                                \
    X(void, arApplyFigExtras, (int32_t figure, const int32_t* elements, int32_t words), 0,                             \
      "stores attribute elements (4-byte words) with a figure and merges them into the figures placed under it; "      \
      "nothing when unbound")                                                                                          \
    X(int32_t, b4RelPartnerCount, (void), 0, "the number of named relations with a partner relation; 0 when unbound")  \
    /* ---- figures read under a scope ---- */                                                                         \
    X(int32_t, b0ReadFigScoped,                                                                                        \
      (int32_t element, const int32_t* keys, int32_t count, double* out, int32_t capacity, int32_t* length), 2002,     \
      "an element's figure under the scope of the keys (count 0-2; -1 the first open window's), a motion element in "  \
      "its display form; 0, 1 no room, azerr + 2000 or + 3000; 2002 when unbound, nothing read")

// The table type and its registration in api.cpp both come from the one X list, so an entry is
// added or changed there and its parameters, absent value and contract stay together. The third
// argument decides what a caller meets while the entry is unbound: attributeName answers 1 and
// leaves *length as it was, so a caller that reads *length regardless must set it to 0 first.
// arDetachRefs answers 0 both after success and when unbound, so its result cannot tell the two
// apart. For void entries the 0 carries no result.
KV_PROVIDER_API(AttributesApi, KV_ATTRIBUTES_API);

namespace kv::attributes {

// Callers reach the entries through this reference, which is const, so nothing can be bound
// through it. The table is looked up by its type at each call rather than held in a variable here.
// ARGIDAT, copyAttributeFigure, classAttributeSet and releaseAttributeImageLists have a null
// default, so test such an entry before calling it and give the substitute answer its contract
// names, for example -1 for copyAttributeFigure; the other entries can be called without that
// test. The function is inline because the header may be included in several source files, and the
// leading :: makes the lookup of kv start at global scope.
inline const AttributesApi& api() { return ::kv::lateTable<AttributesApi>().get(); }

}  // namespace kv::attributes
