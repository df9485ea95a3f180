// What the curve-editing dialogues share: reading a figure and finding its
// curve, the point input with its Esc rule, the redraw bracket, the saved
// event switches and the messages.
#pragma once
#include <cstdint>
#include <vector>

namespace kv::shape::edits {

// Figure streams are read into areas of this many words.
constexpr int32_t kFigureArea = 300000;

// The length tolerance of the geometry kernel.
double eps();

// A figure read whole (false when the read fails or leaves a continuation).
bool readFigure(int32_t figure, std::vector<double>& stream);

// The figure's members by a7LocateMainElements as 0-based word offsets
// (-1 absent).
struct Members {
    int32_t container = -1, leading = -1, curve = -1;
};
Members locate(const std::vector<double>& stream, int32_t filter);

// The words of the element at offset `at` of the stream, 0 when it does
// not fit.
int32_t elementWordsAt(const std::vector<double>& stream, int32_t at);

// aqPick with the empty menu hook after the wait and Esc turned into 3.
int32_t pick(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count);
// aqPointSnap with the same rules.
int32_t pointSnap(int32_t* window, int32_t* event, double* point);
// Whether the left button was held at the last mouse event.
bool leftButtonHeld();

// A drag from a press point in a view window, tracked with the rectangle
// rubber band until the left button is released.
enum class DragEnd {
    Click,      // released within the pick distance of the press, or the
                // button already up when the press was handled
    Box,        // released apart from it; *second is the other corner
    Cancelled,  // right click or Esc
    Lost,       // the button was found released without a release event
    Ended,      // event 999
    Failed,     // the point input failed: *status
};
DragEnd trackDrag(int32_t* window, int32_t* event, const double* corner, double* second, int32_t* status);

// Back-buffer drawing in the current windows and the overlay, on or off.
void drawBracket(bool on);

// The guidance line and the message reporter of the edit commands.
void guide(int32_t number);
void guideClear();
void show(const char* routine, int32_t number, int32_t value);

// Mouse-move and button-release events, the overlay mode and the cursor as
// they were, put back when the scope ends.
class SavedInputState {
public:
    SavedInputState();
    ~SavedInputState();
    SavedInputState(const SavedInputState&) = delete;
    SavedInputState& operator=(const SavedInputState&) = delete;

private:
    int32_t motion_ = 0, buttonUp_ = 0, overlay_ = 0, cursor_ = 0;
};

// The wait cursor while a scope lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    int32_t shape_ = 0;
};

// The change notices of one step: the deleted figures, then the created
// ones with the keep flag on around them. 0, or the failing notice's status.
int32_t replaceNotices(const int32_t* deleted, int32_t nDeleted, const int32_t* created, int32_t nCreated);

}  // namespace kv::shape::edits
