// What the parts library (subsystem 33) offers its callers: the parts command
// loop and its placement and member commands, the four parts-database slots,
// the name index, the part keys and boxes of placed parts, their display tests
// and programs, and the parts steps of a data version change. An entry not
// bound keeps its neutral default, which writes no out-parameter: a caller
// that reads one presets the value it takes when the entry is unbound.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_PARTS_API(X)                                                                                               \
    /* ---- the command loop and the commands that place parts ---- */                                                \
    X(int32_t, ABMAIN, (int32_t * event, int32_t * pick), 0,                                                          \
      "the parts command loop for the event and pick of the main loop; its status; 0 when unbound")                   \
    X(int32_t, ABTIP1, (double* buffer, int32_t capacity, int32_t* words, int32_t* source, int32_t* code), 1,         \
      "interactive part placement giving an element stream (capacity 8-byte words, *words its length, the event "     \
      "window and code the caller's event record); 0; 1 when unbound, *words untouched")                              \
    X(int32_t, ABTIP2, (double* buffer, int32_t capacity, int32_t* words, int32_t* source, int32_t* code), 1,         \
      "figure input as ABTIP1; 1 when unbound, *words untouched")                                                     \
    X(int32_t, ablpz,                                                                                                 \
      (int32_t mode, int32_t * source, int32_t * code, double* buffer, int32_t capacity, int32_t* words), 1,          \
      "the line-member editor (mode 0 new, 1 on the buffer) giving a member stream, *words its length; 0; 1 when "    \
      "unbound, *words untouched")                                                                                    \
    X(int32_t, abptz,                                                                                                 \
      (int32_t mode, int32_t * source, int32_t * code, double* buffer, int32_t capacity, int32_t* words), 1,          \
      "the pitch-member editor, as ablpz; 1 when unbound, *words untouched")                                          \
    X(int32_t, abstz, (int32_t * source, int32_t * code, double* buffer, int32_t capacity, int32_t* words), 1,        \
      "the set-member editor: *words the set's words, 0 when nothing was made; 0, 1 the member list window cannot "   \
      "open, 2 a damaged set record, 10 no work buffer; 1 when unbound, *words untouched")                            \
    X(int32_t, abMakePart, (const int32_t* numbers, int32_t count, int32_t* part), 1,                                 \
      "registers the elements as a part, *part its record; 0; 1 when unbound, *part untouched")                       \
    X(void, absinp, (int32_t * source, int32_t * event, int32_t * row), 0,                                            \
      "the part-scale panel (sub-window 20): *row the row that changed (0 none, -1 the common factor, 1-3 an axis, "  \
      "4 and 5 mirrors, 10 the rotation); source 20 with event 0 draws it; *row untouched when unbound")              \
    X(void, abSetPlacementSlot, (int32_t slot), 0, "the parts-database slot placement uses; nothing when unbound")    \
    /* ---- the parts-database slots 1 to 4 ---- */                                                                   \
    X(int32_t, abSelectDbSlot, (int32_t slot), 1,                                                                     \
      "makes the slot current, reopening its database when its control block changed; 0, 116 when it cannot; 1 "      \
      "when unbound")                                                                                                 \
    X(void, abSetDbSlot, (int32_t slot), 0, "sets the current slot without any check; nothing when unbound")          \
    X(int32_t, abGetDbSlot, (void), 0, "the current slot; 0 when unbound")                                            \
    X(int32_t, abOpenDbSlot, (int32_t slot, const char* file, int32_t length, int32_t mode), 1,                       \
      "opens the file in the slot (mode 1 reading; reused when it is open there); 0, 2, 4 or 5; 1 when unbound")      \
    X(int32_t, abCloseDbSlot, (int32_t slot, const char* disposition), 0,                                             \
      "closes the slot's file (\"CANCEL\" drops its changes); 0, or a code times 1000 plus a step; 0 while not "      \
      "built")                                                                                                        \
    X(int32_t, abSetDbSlotName, (int32_t slot, const char* name, int32_t length), 0,                                  \
      "copies the name as the slot's file name; 1 when a file is open in the slot; 0 when unbound")                   \
    X(int32_t, abSlotFileName, (int32_t slot, char* name, int32_t capacity, int32_t* length), 0,                      \
      "the slot's file name (at most capacity bytes, *length); 1 when the slot holds an open database, else 0; 0 "    \
      "when unbound, *length untouched")                                                                              \
    X(void, abReleaseDirCache, (int32_t kind, int32_t slot), 0,                                                       \
      "releases the directory cache of the slot for the kind; nothing when unbound")                                  \
    X(void, abResetDbCaches, (void), 0,                                                                               \
      "re-opens the open items of the slots after undo, redo and abort; nothing when unbound")                        \
    /* ---- names, classes and items ---- */                                                                          \
    X(int32_t, abFindName, (const char* name, int32_t length, int32_t* id), 0,                                        \
      "the part or class of a name (24 bytes, blank padded) in the main name index, *id 0 when absent; 0 found or "   \
      "not; 0 when unbound, *id untouched")                                                                           \
    X(int32_t, abRegisterName, (const char* name, int32_t length, int32_t* id), 1,                                    \
      "registers the name in the open class, *id the record (0 in: a new one); 0, 1 empty name, 2 it exists, 3 "      \
      "index not written, 4 no record; 1 when unbound, *id untouched")                                                \
    X(int32_t, abRegisterLibraryName, (const char* name, int32_t length, int32_t* id), 1,                             \
      "abRegisterName in the open class of the slot's file (kind 2); 1 when unbound, *id untouched")                  \
    X(int32_t, abFindOrAddEntry,                                                                                      \
      (int32_t reserved, int32_t kind, const char* name, int32_t length, int32_t slot, int32_t* id), 1,               \
      "finds the class in the slot's class index or adds it (reserved names allowed when reserved is 1) and makes "   \
      "it the open item, *id its id; 0, 1 keyed-file error, 2 not opened; 1 when unbound, *id untouched")             \
    X(int32_t, abFindOrAddClass, (const char* name, int32_t length, int32_t slot, int32_t* id), 1,                    \
      "abFindOrAddEntry for kind 1 with reserved names refused; 1 when unbound, *id untouched")                       \
    X(int32_t, abFindClassInSlot, (const char* name, int32_t length, int32_t slot, int32_t* id), 0,                   \
      "the class of a name in a slot, *id 0 when absent; 0; 0 when unbound, *id untouched")                           \
    X(int32_t, abFindInList, (const char* name, int32_t length, int32_t slot, int32_t* id), 3,                        \
      "the class of a name (field of length bytes) in the slot's class index, made the open item; 0, 3 not found, "   \
      "1 keyed-file error, 2 not opened, *id 0 on failure; 3 when unbound, *id untouched")                            \
    X(void, abGetOwnerSet, (int32_t id, int32_t * ids, int32_t capacity, int32_t * count, int32_t options), 0,        \
      "the record ids of the members of a class, at most capacity, *count; *count untouched when unbound")            \
    X(int32_t, abGetItemName, (int32_t id, char* text, int32_t capacity, int32_t* length), 1,                         \
      "the name of a parts-database item (at most capacity bytes, *length); 0; 1 when unbound, *length "              \
      "untouched")                                                                                                    \
    X(int32_t, abCopyPartIn, (int32_t part, int32_t * copy), 1,                                                       \
      "copies the part from the source slot into the drawing, *copy the copy; 0; 1 when unbound, *copy "              \
      "untouched")                                                                                                    \
    X(int32_t, abgimg,                                                                                                \
      (int32_t id, int32_t kind, int32_t * width, int32_t * height, double* buffer, int32_t capacity, int32_t* flag), \
      1,                                                                                                              \
      "the preview picture of a part or user hatch as a stream with a bitmap element (code 110); 0; 1 while not "     \
      "built, the out-parameters untouched")                                                                          \
    /* ---- placed parts ---- */                                                                                      \
    X(int32_t, abPlacedPartId, (int32_t figure), 0, "the part placed as the figure, 0 none; 0 when unbound")          \
    X(int32_t, abOpeningWall, (void), 0,                                                                              \
      "the wall element the last opening placement stands in, 0 none; 0 when unbound")                                \
    X(int32_t, abFindPartRef, (int32_t record, int32_t relation, int32_t part, int32_t * figure), 1,                  \
      "the figure related to the record (through the relation, or every data-side relation for 0) that refers to "    \
      "the part; 0, else 1; 1 when unbound, *figure untouched")                                                       \
    X(int32_t, abgetk, (int32_t figure, int32_t * keys, int32_t capacity, int32_t * count, int32_t * cursor), 0,      \
      "the records a figure contains at any depth, each once, at most capacity a call (*count); the cursor 0 "        \
      "first, passed back while it is not 0 for the next keys; 0, 2 no work buffer; 0 when unbound, *count and "      \
      "*cursor untouched")                                                                                            \
    X(int32_t, partShown, (int32_t part), 1,                                                                          \
      "the display test of a part: 0 when it is shown through its members; 1 when unbound")                           \
    X(int32_t, abgboxView, (int32_t part, int32_t relation, double* box), 1,                                          \
      "the box (min xyz, max xyz) of a part's figure through a representation relation; 0; 1 (no box) while not "     \
      "built")                                                                                                        \
    X(int32_t, abgboxTwin, (int32_t part), 1,                                                                         \
      "makes a part's box from its figure and stores it as its box record; 0; 1 (not made) when unbound")             \
    X(int32_t, partInRange, (int32_t figure, int32_t * found), 1,                                                     \
      "abInRangeTest: 1 when the figure is in a range, 0 with *found 1 also; 1 (in range) when unbound, *found "      \
      "untouched")                                                                                                    \
    X(int32_t, hasSubParts, (int32_t part), 0, "abHasSubParts: 1 when the part has parts of its own; 0 when unbound") \
    X(int32_t, partClass, (int32_t part), 0,                                                                          \
      "the reserved class of a part's group (4 hatching, 3 texture, 2 window or door, 5 \"%&\", 0 other); 0 when "    \
      "unbound")                                                                                                      \
    X(int32_t, placedPartTest, (int32_t member), 0,                                                                   \
      "abPlacedPartTest: 1 when the part a point member places is shown as a plain element; 0 when unbound")          \
    X(int32_t, partKeyTest, (int32_t k1, int32_t k2, int32_t k3, int32_t e, int32_t r, int32_t * hit), 1,             \
      "abqinfbkcc: whether the part keys k1-k3 reach element e shown by record r (0 with *hit 1 when they do); 1 "    \
      "(no test) when unbound, *hit untouched")                                                                       \
    X(int32_t, abProgramPrimitive,                                                                                    \
      (const double* parameters, int32_t words, int32_t element, int32_t viewFunc, double* out, int32_t capacity,     \
       int32_t* written),                                                                                             \
      1,                                                                                                              \
      "the display records of a program primitive (code 131) from its parameter words, 8-byte words, *written; 0; "   \
      "1 when unbound, *written untouched")                                                                           \
    X(int32_t, abRunPartProgram,                                                                                      \
      (const double* words, int32_t n, int32_t figure, int32_t viewFunc, int32_t* reprView, double* out,              \
       int32_t capacity, int32_t* len),                                                                               \
      2,                                                                                                              \
      "the part program of a program primitive run for figure and view function into out (*len "                      \
      "words, *reprView the function it was found under); 0, 1 out too small; 2 (refused) when unbound, the "         \
      "out-parameters untouched")                                                                                     \
    X(int32_t, apWorkPlaneFromFace, (const double* face, int32_t words, const double* plane, double* out), 1,         \
      "the work plane (12 doubles) of a face (words long) and the current plane; 0; 1 when unbound")                  \
    X(void, abRedrawOpenings, (int32_t mode), 0,                                                                      \
      "redraws the placed parts of the window (mode 0) and door (1) classes, both for 2; nothing when unbound")       \
    /* ---- drawing maintenance and the data version steps ---- */                                                    \
    X(int32_t, abCheckBuhinVar, (void), 0,                                                                            \
      "checks the parts variable of the drawing and its part records; 0 when unbound")                                \
    X(int32_t, abcsdl, (int32_t options), 0,                                                                          \
      "deletes the parts-database entries nothing uses, of the kinds of option bits 2, 4 and 8; non-zero on "         \
      "failure; 0 when unbound")                                                                                      \
    X(void, abycb4, (void), 0, "the parts variables of the version 15 to 16 step; nothing when unbound")              \
    X(void, abycb4Twin, (int32_t direction), 0,                                                                       \
      "converts the parts-database variables between set links for a version change; nothing when unbound")           \
    X(void, abycb4Twin2, (void), 0, "the parts variables of the version 18 to 19 step; nothing when unbound")         \
    /* ---- more of the slots and the name index ---- */                                                              \
    X(void, abSlotForCurrentWindow, (void), 0,                                                                        \
      "makes slot 4 current for a sheet or drawing window, slot 1 for a model view; nothing when unbound")            \
    X(int32_t, abRemoveCurrentName, (const char* name, int32_t length), 3,                                            \
      "removes the name from the current kind-1 index; 0, 1 empty name, 2 delete failed, 3 not found; 3 while not "   \
      "built")                                                                                                        \
    X(int32_t, abOpenDrawingItemInSlot, (int32_t item, int32_t slot), 2,                                              \
      "makes the class the open kind-1 item of the slot; 0, 2 on failure; 2 when unbound")                            \
    X(int32_t, abOpenLibraryItemInSlot, (int32_t item, int32_t slot), 2,                                              \
      "makes the class the open kind-2 item (of the slot's file); 0, 2 on failure; 2 when unbound")                   \
    X(int32_t, abRemoveLibraryName, (const char* name, int32_t length), 3,                                            \
      "abRemoveCurrentName in the kind-2 index; 3 when unbound")                                                      \
    X(void, abListInstances, (int32_t item, int32_t * ids, int32_t max, int32_t * n, int32_t * cursor), 0,            \
      "the placements (relation 20) of a part from the cursor (0 first) as m_a4sf; *n untouched when unbound")        \
    X(int32_t, abGetDbSlotDb, (int32_t slot), 0, "the database of the file open in the slot, 0 none; 0 when unbound") \
    /* ---- the current part ---- */                                                                                  \
    X(int32_t, abSelectPlacedPart, (int32_t placement), 0,                                                            \
      "makes the part a placed-part record places current with the placement's parameter values (below 1 only "       \
      "ends the previous part); 0, or the status of the selection; 0 when unbound")                                   \
    X(int32_t, abFindClass, (const char* name, int32_t length, int32_t* id), 0,                                       \
      "the kind-1 class of a name in the main name index, *id 0 when absent; 0; 0 when unbound, *id untouched")       \
    X(void, abSetPartSize, (int32_t part), 0,                                                                         \
      "sets the scale panel's part size from the part's box, kept when it cannot be read; nothing when unbound")      \
    X(int32_t, ABYINH, (char* name, int32_t size, int32_t* flag, int32_t* length), 1,                                 \
      "asks for a part name typed or picked in the parts lists (*flag 0 a database part); 0, 1 input ended, 103 a "   \
      "list failed; 1 when unbound")                                                                                  \
    /* ---- registration and the parameter table ---- */                                                              \
    X(int32_t, abycrt, (int32_t mode, const int32_t* keys, int32_t count, int32_t* part), 1,                          \
      "registers elements as a part in mode 1-4 (keys and count read by mode 3 only; *part the part of mode 3 and "   \
      "of the database kind); 0 finished, else the failure (also azerr); 1 when unbound, *part untouched")            \
    X(void, ABPHPT,                                                                                                   \
      (int32_t window, const int32_t* table, const char* names, int32_t nameLength, const int32_t* descriptors,       \
       int32_t count, int32_t position, int32_t* event, int32_t* more, int32_t* status),                              \
      0,                                                                                                              \
      "one event of the parameter table (290) for the current part's rows; *event may become 999, *more the row "     \
      "editing goes on at (0 none); *status 0 handled, -1 closed, -2 not a part row (APPMNT's), 2 a value not read "  \
      "or stored, 3 too many parameters; nothing when unbound, *more and *status untouched")                          \
    X(int32_t, abFindKeyPrefix, (const char* text, int32_t length, int32_t* id), 1,                                   \
      "the first part of the current kind-1 index whose name begins with the text (at most 24 bytes), *id 0 when "    \
      "none; 0, 1 no index, status * 1000 + 2; 1 when unbound, *id untouched")                                        \
    X(int32_t, abtipa,                                                                                                \
      (int32_t mode, const double* stream, int32_t words, double* frame, int32_t* source, int32_t* event,             \
       double* point),                                                                                                \
      1,                                                                                                              \
      "places a frame (12 doubles) with the mouse in point-input mode 0-2 or 11, the stream drawn through it; 0 "     \
      "with *event -1 placed, 999 ended, 3 cancelled, else a sub-window's; 1 (not placed) when unbound")              \
    /* ---- the parameters an exchange import defines ---- */                                                         \
    X(int32_t, abParamKindInfo, (int32_t kind, int32_t * code, int32_t * offset, int32_t * valueKind), 1,             \
      "the attribute element code, byte offset and value kind a parameter kind 1-7 drives; 0, 1 another kind (*code " \
      "0); 1 when unbound, the out-parameters untouched")                                                             \
    X(int32_t, abDefineParam,                                                                                         \
      (int32_t part, const char* name, int32_t length, int32_t valueKind, int32_t code, int32_t offset,               \
       int32_t* number),                                                                                              \
      2,                                                                                                              \
      "defines a parameter on a part under *number (0: the lowest free one, written back); 0, 1 the name exists, 2 "  \
      "no free number or no record; 2 when unbound")                                                                  \
    X(int32_t, abpgidTwin,                                                                                            \
      (int32_t mode, int32_t part, int32_t figure, int32_t number, int32_t code, int32_t occurrence, int32_t offset), \
      1,                                                                                                              \
      "adds (mode 0) or removes (1) the parameter's reference before the occurrence-th element of the code in the "   \
      "figure; 0, 1 not a composite, 2 no such parameter, 5 no such element; 1 when unbound")                         \
    /* ---- the parameters an exchange export writes ---- */                                                          \
    X(void, abPartParamNumbers,                                                                                       \
      (int32_t part, int32_t * numbers, int32_t capacity, int32_t * count, int32_t * cursor), 0,                      \
      "the numbers of the part's parameter records, batch by batch (*cursor 0 first, 0 again after the last); "       \
      "*count untouched when unbound")                                                                                \
    X(int32_t, abPartParamDef,                                                                                        \
      (int32_t part, int32_t number, char* name, int32_t capacity, int32_t* length, int32_t* kind), 1,                \
      "parameter number's name (at most capacity bytes, *length) and its kind 1-7 (0 none); 0, 1 no such parameter; " \
      "1 when unbound, the out-parameters untouched")                                                                 \
    X(int32_t, abParamFigureNext,                                                                                     \
      (int32_t part, int32_t number, int32_t * figure, int32_t * relation, int32_t * state), 1,                       \
      "the next figure that uses parameter number and the relation its holder keeps it by (*state 0 first; *figure "  \
      "0 after the last); 0; 1 when unbound, the out-parameters untouched")                                           \
    X(int32_t, abDeleteKey, (int32_t part), 1,                                                                        \
      "deletes a part's key and its record tree from the main parts library; 0, 1 deletion failed, 2 not found; 1 "   \
      "when unbound")                                                                                                 \
    X(int32_t, abqblst, (int32_t part, int32_t lineOnly, int32_t * out, int32_t capacity, int32_t * count), 2,        \
      "the parts that use the part, directly or through others (with lineOnly only as line members), at most "        \
      "capacity, *count; 0, 1 more than capacity, 2 no work memory; 2 when unbound, *count untouched")                \
    X(int32_t, ABYDMN, (int32_t cls), 1,                                                                              \
      "deletes the class with its parts and their placements from the current slot; 0, or the failure; 1 while not "  \
      "built")                                                                                                        \
    X(void, abKindExpandScale, (int32_t window, int32_t kind, int32_t previous), 0,                                   \
      "the expansion scale for a change of window kind: a drawing's from millimetres per pixel and its display "      \
      "scale, the kept one back for other kinds; nothing when unbound")                                               \
    /* ---- classes and part files of the main parts database ---- */                                                 \
    X(int32_t, abAddClassName, (const char* name, int32_t length, int32_t* id), 1,                                    \
      "registers a class name in the main parts database unless reserved, *id its class; 0; 1 when unbound, *id "     \
      "untouched")                                                                                                    \
    X(int32_t, abOpenPartFile, (int32_t item), 1011,                                                                  \
      "opens the keyed part file of a class of the main parts database; 0, 1000 + the file status; 1011 while not "   \
      "built")                                                                                                        \
    X(int32_t, abCurrentPartFile, (void), 0,                                                                          \
      "the class whose part file abOpenPartFile last opened, 0 none; 0 when "                                         \
      "unbound")                                                                                                      \
    X(int32_t, abWritePartInstance,                                                                                   \
      (int32_t kind, int32_t part, const double* values, int32_t count, int32_t* figure), 1,                          \
      "a new figure of one placement of the part (kind 1: 15 values, code 100; else 8, code 10100); 0, 1 not "        \
      "stored; 1 when unbound, *figure untouched")                                                                    \
    X(int32_t, abPlacePartModel, (int32_t group, const double* frame, int32_t part, int32_t* figure), 1,              \
      "a new figure placing the part in the model with the frame (origin, three axes, three scale factors), "         \
      "linked as the part's placement; 0, 1 (also azerr) not stored; 1 when unbound")                                 \
    /* ---- the placement panels the transform editor shares ---- */                                                  \
    X(void, abScalePanelRefresh, (int32_t flag), 0,                                                                   \
      "the placement state shown in the scale panel (20), with flag non-zero only its rotation row; nothing when "    \
      "unbound")                                                                                                      \
    X(int32_t, abPitchPanel, (int32_t mode), 1,                                                                       \
      "opens the pitch panel (56): mode 2 its lengths, switches and path kind, else the path-kind row only; 0, or "   \
      "the open status; 1 when unbound")                                                                              \
    X(int32_t, abpthpt, (int32_t window, int32_t event, int32_t * changed), 1,                                        \
      "one event of the pitch panel: 0 (*changed 1 when a setting changed), 1 not its event, not open or closed by "  \
      "it; 1 when unbound, *changed untouched")                                                                       \
    X(void, abPitchPanelClose, (void), 0, "closes the pitch panel (56); nothing when unbound")                        \
    X(int32_t, abGetPartsKind, (void), 1,                                                                             \
      "the current parts level: 1 the drawing's directory, 2 the slot's file; 1 when unbound")                        \
    /* ---- the parameter table of a placed part the transform editor edits ---- */                                   \
    X(int32_t, abParamEditOpen, (int32_t mode), 1,                                                                    \
      "opens the parameter table (290) on the current part's parameters (mode 0), the placement height row shown; "   \
      "0; 1 (not opened) when unbound")                                                                               \
    X(int32_t, abParamEditFill, (double* values, int32_t capacity, int32_t* count), 6,                                \
      "fills the open table and gives the part's current parameter values in the order of its parameter list "        \
      "(*count of them, at most capacity); 0; 6 (not filled) when unbound, the out-parameters untouched")             \
    X(void, abParamEditEnd, (void), 0, "closes the parameter state the table opened; nothing when unbound")           \
    /* ---- the members of a set ---- */                                                                              \
    X(int32_t, abMemberListOpen, (int32_t mode), 1,                                                                   \
      "opens the parts list (58) in mode 2 (a list of members only); 0; 1 (not opened) when unbound")                 \
    X(int32_t, abMemberListPut, (int32_t record, int32_t kind), 1,                                                    \
      "adds a row for a member (its record and element code) at the end of the list; 0; 1 (azerr 1) while not "       \
      "built")                                                                                                        \
    X(void, abMemberListDraw, (void), 0, "draws the list's rows; nothing when unbound")                               \
    X(int32_t, abMemberListEvent, (int32_t * source, int32_t * event, int32_t * action, int32_t * row), 1,            \
      "one event of the list: 0 with *action (1 a row chosen, *row from 0; 3 the list closed; else nothing); 1 not "  \
      "its event; 1 when unbound, the out-parameters untouched")                                                      \
    X(void, abMemberListClose, (void), 0, "closes the parts list (58); nothing when unbound")                         \
    X(void, abMemberListRemove, (int32_t row, int32_t mode), 0,                                                       \
      "empties the list (row -1) or removes one row; nothing when unbound")                                           \
    X(int32_t, abSetMembers, (const double* set, int32_t words, int32_t* at, int32_t capacity, int32_t* count), 2,    \
      "the word indexes of the line and pitch members of a set stream (at most capacity); 0; 2 (azerr 2, *count "     \
      "untouched) when unbound")                                                                                      \
    X(int32_t, abSetMemberExtract,                                                                                    \
      (const double* set, int32_t words, int32_t at, double* out, int32_t capacity, int32_t* outWords), 1,            \
      "the member at word at of a set stream as a stand-alone element stream; 0; 1 (nothing written) while not "      \
      "built")                                                                                                        \
    X(int32_t, abstzrep,                                                                                              \
      (double* set, int32_t capacity, int32_t* words, int32_t at, const double* member, int32_t memberWords), 1,      \
      "puts an edited member stream back in place of the member at word at of a set stream; 0; 1 (the set "           \
      "unchanged) when unbound")

// The same list feeds KV_PROVIDER_API_DEFINE in api.cpp, so an entry is written once, as a row.
// The fourth field is what an unbound entry returns, and it must fit the contract beside it.
// Queries mostly give 0 for none, actions a failure such as 1, and abFindInList 3 for not found.
// For abFindName, 0 is also the normal result, so only an id preset to 0 tells a caller that
// nothing was found.
KV_PROVIDER_API(PartsApi, KV_PARTS_API);

namespace kv::parts {

// Callers reach an entry through this table, as in kv::parts::api().abGetDbSlot(). The reference
// is const, so an entry cannot be replaced through it. The walk frame tests show the way for the
// materials table: copy the table, change the entry in the copy and hand that to install() on the
// late table.
inline const PartsApi& api() { return ::kv::lateTable<PartsApi>().get(); }

}  // namespace kv::parts
