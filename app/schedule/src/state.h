// The schedule module's state in one place, reset with the library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "schedule/chart.h"
#include "schedule/ckcomd.h"
#include "schedule/dialogs.h"
#include "schedule/input.h"
#include "schedule/recording.h"
#include "schedule/taskops.h"

namespace kv::schedule {

struct ModuleState {
    int32_t databaseId = 0, root = 0;  // the database the root was looked up for
    int32_t schedule = 0;
    int32_t viewFlag = 0;    // a view window was open at set-up
    int32_t recordMode = 0;  // the play bar records
    int32_t playing = 0;     // a play loop runs
    int32_t program = 0;     // "CKMAIN" in the program store
    ckViewState view;
    ckSelectionState selection;
    ckPendingFiguresState pending;
    ckLineDrawer lineDrawer = nullptr;
    ckRecordingState recording;
    ckPopupCellState popup;
    ckDragStateData drag;
    ckCommandQueue queue = nullptr;
    ckEventReader reader = nullptr;
    int32_t commandProgram = 0;  // "CKCOMD" in the program store
    // The scale the last fit left, to tell whether the user changed it since.
    int32_t fitUnit = 0, fitPerColumn = 0, fitFirstColumn = 0;
    // The frame kind of 202 at its last opening, and its placement when free.
    int32_t openedKind = 0, placeX = 0, placeY = 0, placeWidth = 0, placeHeight = 0;
};

std::vector<int32_t> related(int32_t record, int32_t relation);
// The element record a record belongs to: itself when it is one.
int32_t ownerElement(int32_t record);
std::string nameOf(int32_t record, int32_t capacity);
// A typed name as it is stored: at most 64 bytes, cut at a character boundary.
std::string cutName(const char* text, int32_t length);
// Whether a child of parent other than self (and with rowTasks a task of a
// child row) carries the name.
bool nameTaken(int32_t parent, int32_t self, const std::string& name, bool rowTasks);

ModuleState& state();
void resetState();

}  // namespace kv::schedule
