// The panels' own input: the point input's next event (the end of a
// scripted input closes the panel as event 999), the cell it hit and the
// key-ins into a cell.
#include "panel_internal.h"

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "input/driver.h"
#include "shell/driver.h"

namespace {

constexpr int32_t kEnd = 999;

int32_t nextEvent(int32_t* subWindow, int32_t* eventCode)
{
    double point[3] = {};
    for (;;) {
        const int32_t r = aqPoint(subWindow, eventCode, point);
        if (r == 0) return 0;
        if (b1InputEnded()) {
            *eventCode = kEnd;
            return 0;
        }
    }
}

int32_t keyIn(int32_t subWindow, int32_t pane, int32_t field, const char* initial, int32_t initialLength, char* buffer,
              int32_t capacity, int32_t* length)
{
    int32_t n = 0, code = 0;
    return bxKeyInCell(subWindow, pane, field, 1, 1, initial, initialLength, buffer, capacity, length, &n, &code);
}

// Pad 3: the numeric pad of the cell.
int32_t keyNumber(int32_t subWindow, int32_t pane, int32_t field, const char* initial, int32_t initialLength,
                  char* buffer, int32_t capacity, int32_t* length)
{
    int32_t n = 0, code = 0;
    return bxKeyNumberInCell(3, subWindow, pane, field, 1, 1, initial, initialLength, buffer, capacity, length, &n,
                             &code);
}

const kv::drawgen::PanelInput kOwnInput{nextEvent, bxEventCell, keyIn, keyNumber};
kv::drawgen::PanelInput gInput = kOwnInput;

}  // namespace

namespace kv::drawgen {

const PanelInput& panelInput() { return gInput; }

void setPanelInput(const PanelInput* input)
{
    gInput = input ? *input : kOwnInput;
    if (gInput.keyNumber == nullptr) gInput.keyNumber = keyNumber;
}

}  // namespace kv::drawgen
