// The registration dialog: the class and part names of a part registered
// from selected elements (sub-window 23, 64 for parts-database parts),
// with the part's frame turned and moved directly in the view windows.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// What the dialog collects; one dialog at a time. The file name stays after
// the dialog closes for the registration to open the same file again.
struct PartsRegDialog {
    int32_t window;       // 23 or 64 while it is filled
    char className[101];  // the chosen class
    int32_t classLength;
    char partName[101];  // the chosen part name
    int32_t partLength;
    int32_t classId;     // the chosen class in the slot, 0 not there yet
    char fileName[261];  // the file cell (kind 2)
    int32_t fileLength;
};

KV_BEGIN_C

KV_EXPORT extern PartsRegDialog abRegDialog;

// The names into the caller's buffers with the frame at the bottom centre of
// the elements' box, turned and moved by the user. 0 accepted; the box's
// status; else azerr (140 the dialog left without a name).
KV_EXPORT int32_t abRegisterDialog(const int32_t* keys, int32_t count, double* frame, char* className,
                                   int32_t classSize, int32_t* classLength, char* partName, int32_t partSize,
                                   int32_t* partLength, int32_t* window, int32_t* event);
// mode 0 opens and fills, 1 refills after the file changed, 2 refills the
// part names of the chosen class. 0; 1 the window cannot be opened; 2 every
// free name "部品1".."部品999" is taken.
KV_EXPORT int32_t abDialogFill(int32_t mode);
// An event of the dialog: 0 accepted, 1 cancelled, 2 handled, 3 invalid
// input, 4 another window's event while a name was typed, -1 not the
// dialog's. *event -1 when it was consumed.
KV_EXPORT int32_t abDialogEvent(int32_t window, int32_t* event);
// Closes the dialog and copies both names. 0; 32 (message 32 reported) a
// name longer than its buffer, which is then left empty rather than cut.
KV_EXPORT int32_t abDialogResult(char* className, int32_t classSize, int32_t* classLength, char* partName,
                                 int32_t partSize, int32_t* partLength);
// The frame tool: drags of the frame's origin and half-axes until the dialog
// is accepted (0, frame updated) or cancelled (1).
KV_EXPORT int32_t abtipz(double* frame, int32_t* window, int32_t* event);
// The name of a class or part record of the kind's directory. 0, or 1.
KV_EXPORT int32_t abClassOrPartName(int32_t kind, int32_t record, char* buffer, int32_t size, int32_t* length);

KV_END_C

namespace kv::parts {

// The first of "部品1".."部品999" the kind's index does not hold (length
// bytes into name, at least 8); false when all are taken.
bool freePartName(int32_t kind, char* name, int32_t* length);
// A new name typed over combo box 1 (classes) or 2 (names): 2 taken (added
// or selected), 3 refused with message 32 (empty) or 17 (reserved class).
int32_t dialogTypedName(int32_t combo, const char* text, int32_t length);
// A press on the dialog's cell: as abDialogEvent.
int32_t dialogPress(int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column);
// The drag of handle (12-18) to point p; false when the new axis is no
// longer than eps (the frame kept).
bool frameFromHandle(double* frame, int32_t handle, const double* p, double eps);

// Where the frame tool reads its input (tests): a pick (aqPick) or a
// snapped point (aqPointSnap); null for those.
using ToolInput = int32_t (*)(bool pick, int32_t* source, int32_t* event, double* point);
void setToolInput(ToolInput input);

}  // namespace kv::parts
