// What the edit command's loop and its actions share.
#pragma once
#include <stdint.h>

namespace kv::edit {

// The edit command's state for one call.
struct EditCommand {
    int32_t mode = 0;
    int32_t subMode = 0;
    int32_t panel = 0;  // open value panel, 0 none
    int32_t copies = 1;
    bool keyinBarHidden = false;
    int32_t lastCount = 0;  // last-transformed count
    bool materialChanged = false;
    // The material panels show the selection's attributes (set 2).
    bool panelsOnSelection = false;
    int32_t listWindow = 0;  // 289 while the selected-figure list is open
    int32_t toolbar = 0;     // the menu record "TOOLBAR"
    int32_t savedOption2 = 0;
    int32_t savedTarget = 1;
    int32_t inputKind = 1;
    double parameters[12] = {};
    double tol2 = 0;
    int32_t* pick = nullptr;    // pick buffer
    int32_t* result = nullptr;  // result buffer
    int32_t* last = nullptr;    // last-transformed copy
    int32_t* extra = nullptr;   // attached elements of an added selection
    int32_t* window = nullptr;
    int32_t* event = nullptr;
    double point[3] = {};
    // A picking tool (modes 21-26) handed the command loop a 999 or a
    // status: when no command text follows, the command ends rather than
    // running the tool again, which would turn round for ever once the
    // input has ended or the tool fails without waiting.
    bool toolReturned = false;
};

// What an interaction or a command leads to.
enum class Next { Loop, Again, End };

void workState();
void idleState();
void reportEdit(int32_t number, int32_t value);
// Closes up the numbers whose records still exist; their count.
int32_t keepExisting(int32_t* numbers, int32_t count);

// The actions on the selection (they keep the highlight in step).
void editMove(EditCommand& c, int32_t kind, bool fromPanel);
void editCopy(EditCommand& c, int32_t kind, bool fromPanel);
void editDelete(EditCommand& c);
Next editCut(EditCommand& c, bool cut);
Next editPaste(EditCommand& c);
Next editMaterial(EditCommand& c);
void editReverseFaces(EditCommand& c);
void editHideLayers(EditCommand& c, int32_t window);
void editShowLayers(int32_t window);
void editMakePart(EditCommand& c);
void editTaskProperties(EditCommand& c);
// Drops the selection: highlight, count, and in mode 0 the material panel.
void dropSelection(EditCommand& c);

}  // namespace kv::edit
