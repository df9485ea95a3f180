// Test helper for the selection list, the pick loop and the edit inputs:
// fake view windows, a recording double of the model display's entries and
// scripted point input (each call of the pick or the snapped point takes the
// next event of the script).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "edit/edithooks.h"
#include "edit/editinput.h"
#include "edit/inputhooks.h"
#include "kvtest/viewwindow.h"
#include "window/events.h"

namespace edittest {

// Feeds scripted input events to the edit inputs and records what they ask of the display. A test
// fills the steps of the one shared Record. The pick and snapped-point doubles pop them through
// takeStep, and the button and key doubles then answer with what the last popped step left. The
// display doubles append to the same Record, which the test reads after the run. The fixture
// empties it before binding the doubles, so a test changes hooks or steps only after SetUp.
struct Step {
    int32_t source = -1, event = 10;
    double point[3] = {0, 0, 0};
    std::vector<int32_t> picked;  // elements under the cursor (pick calls)
    int32_t lbutton = 1;          // the left button as the step leaves it
    int32_t key = 0;              // event 30: the key code
};

// Each popped step overwrites lbutton and key, while shift and ctrl keep what the test set until
// the next SetUp.
struct Record {
    std::deque<Step> steps;
    std::vector<std::string> calls;
    std::vector<std::vector<int32_t>> highlighted;
    int32_t lbutton = 0, shift = 0, ctrl = 0, key = 0;
    int32_t nextId = 100;
    std::vector<std::vector<double>> placements;
    std::vector<int32_t> dragCountsSeen;  // the drag set's count at each snapped point
};

// The doubles capture nothing, so they reach their state through this function; being inline, it
// yields the same object in every source file.
inline Record& rec()
{
    static Record r;
    return r;
}

inline int32_t takeStep(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                        int32_t* count)
{
    Record& r = rec();
    // An exhausted script answers event 999 with result 0, leaving source, point, button and key
    // untouched, so a waiting input can end instead of looping forever.
    if (r.steps.empty()) {
        *code = 999;
        if (count) *count = 0;
        return 0;
    }
    Step s = r.steps.front();
    r.steps.pop_front();
    *source = s.source;
    *code = s.event;
    std::memcpy(point, s.point, sizeof s.point);
    r.lbutton = s.lbutton;
    r.key = s.key;
    if (keys && count) {
        *count = 0;
        // Picks beyond the capacity are dropped silently: {5, 6} with capacity 1 gives 5 and a
        // count of 1.
        for (int32_t k : s.picked)
            if (*count < capacity) keys[(*count)++] = k;
    }
    return 0;
}

inline void recordDragCount() { rec().dragCountsSeen.push_back(EditInputState.dragCount); }

inline void installDoubles()
{
    kv::edit::InputHooks h{};
    h.aqPick = [](int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity, int32_t* count) {
        return takeStep(source, code, point, keys, capacity, count);
    };
    h.aqPointSnap = [](int32_t* source, int32_t* code, double* point) {
        // Noted before the step is taken, so the entry shows the drag set as the previous event
        // left it.
        recordDragCount();
        return takeStep(source, code, point, nullptr, 0, nullptr);
    };
    h.myEventLButton = [](int32_t* down) { *down = rec().lbutton; };
    h.myIsShiftDown = [](int32_t* down) { *down = rec().shift; };
    h.myIsCtrlDown = [](int32_t* down) { *down = rec().ctrl; };
    h.eventKey = [] { return rec().key; };
    kv::edit::setInputHooks(&h);

    kv::edit::EditInputHooks e{};
    e.aohlsd = [](const int32_t* numbers, int32_t n) {
        rec().calls.push_back("aohlsd");
        rec().highlighted.emplace_back(numbers, numbers + n);
    };
    e.aohlr0 = [](int32_t mode) { rec().calls.push_back("aohlr0 " + std::to_string(mode)); };
    e.aohlrd = [](int32_t number) { rec().calls.push_back("aohlrd " + std::to_string(number)); };
    e.aoTempShow = [](const double*, int32_t words, int32_t* id) {
        // Only the word count is kept, enough to tell previews of different length apart.
        rec().calls.push_back("aoTempShow " + std::to_string(words));
        *id = rec().nextId++;
        return int32_t{0};
    };
    e.aoTempShowPreview = [](const double*, int32_t words, int32_t* id) {
        rec().calls.push_back("preview " + std::to_string(words));
        *id = rec().nextId++;
        return int32_t{0};
    };
    e.aoTempReplacePreview = [](int32_t id, const double*, int32_t) {
        rec().calls.push_back("replace " + std::to_string(id));
        return int32_t{0};
    };
    e.aodelp = [](const int32_t* ids, int32_t n) {
        for (int32_t i = 0; i < n; ++i) rec().calls.push_back("aodelp " + std::to_string(ids[i]));
    };
    e.aormv = [](int32_t, const double*) { return int32_t{0}; };
    e.aodptzAll = [](const double* placement, const int32_t*, int32_t, int32_t* id) {
        // Reads 15 doubles whatever the placement means, so callers must supply that many.
        rec().placements.emplace_back(placement, placement + 15);
        // Only a zero id gets a new number: a first call may receive 100, and passing 100 back
        // keeps it.
        if (*id == 0) *id = rec().nextId++;
        return int32_t{0};
    };
    e.aodptz = [](int32_t, const double* placement, const int32_t*, int32_t, int32_t* id) {
        rec().placements.emplace_back(placement, placement + 15);
        if (*id == 0) *id = rec().nextId++;
        return int32_t{0};
    };
    e.aodptzDel = [](int32_t id) { rec().calls.push_back("aodptzDel " + std::to_string(id)); };
    kv::edit::setEditInputHooks(&e);
}

class EditInputWindows : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        rec() = Record{};
        installDoubles();
    }
    void TearDown() override
    {
        kv::edit::setInputHooks(nullptr);
        kv::edit::setEditInputHooks(nullptr);
        kvtest::ViewWindows::TearDown();
    }
    // The button counts as down even for a release event unless lbutton is passed as 0, which is
    // how a lost release is scripted.
    static Step at(int32_t event, double x, double y, double z = 0, std::vector<int32_t> picked = {},
                   int32_t lbutton = 1)
    {
        Step s;
        s.event = event;
        s.point[0] = x;
        s.point[1] = y;
        s.point[2] = z;
        s.picked = std::move(picked);
        s.lbutton = lbutton;
        return s;
    }
};

}  // namespace edittest
