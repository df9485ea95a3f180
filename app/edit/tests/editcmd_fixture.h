// Test helper of the edit, delete and keyword commands: the notice drawing
// with an undo journal, the program's commands and the point input's
// results scripted, messages and questions recorded.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/editcmd.h"
#include "edit/inputhooks.h"
#include "edit/services.h"
#include "materials/api.h"
#include "noticefixture.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace edittest {

// A command of the program: status, number and its arguments.
struct Command {
    int32_t status = 0, number = 0;
    std::vector<int32_t> ints;
    std::string text;  // a text argument placed first when not empty
    int32_t count = -1;  // argument count reported (-1: the arguments')
};

// One answer of the point input.
struct Answer {
    // Only scriptedInput hands this back. scriptedPick returns 0 whatever it holds, and the
    // aqPoint hook ignores it.
    int32_t result = 0;
    int32_t window = -1, event = 1;
    std::vector<int32_t> numbers;
    std::vector<double> parameters;
    // Copied to Script::key when scriptedInput or scriptedPick takes the answer. The eventKey hook
    // reads it there, so 27 stands for Esc and 127 for Delete.
    int32_t key = 0;
};

// The queues are consumed from the front and never refilled by the hooks, so what is left in them
// after a run shows how far the command got.
struct Script {
    std::deque<Command> commands;
    std::deque<Answer> answers;
    std::deque<std::string> lines;  // key-in lines
    int32_t menuMode = 1;
    // scriptedInput fills this; scriptedPick does not.
    std::vector<std::vector<int32_t>> selections;  // the selection at each input wait
    std::vector<int32_t> questions;
    std::vector<std::string> boxes;
    int32_t questionAnswer = 1;
    int32_t fatalStops = 0;
    int32_t key = 0;
    // Storage of the current command's arguments.
    std::vector<int32_t> intStore;
    std::string textStore;
};

inline Script& script()
{
    // One static instance, because the hooks are plain functions and lambdas without captures and
    // have no other way to reach a test's data.
    static Script s;
    return s;
}

// Hands out the next scripted command. An empty queue returns 1 and leaves all the outputs
// untouched.
inline int32_t scriptedCommand(int32_t* number, int32_t* count, void** addresses, int32_t* kinds)
{
    Script& s = script();
    if (s.commands.empty()) return 1;
    const Command c = s.commands.front();
    s.commands.pop_front();
    *number = c.number;
    // The addresses given out point into the script's own copies, since the local command dies on
    // return. They hold until the next command overwrites the stores.
    s.intStore = c.ints;
    s.textStore = c.text;
    int32_t k = 0;
    if (!c.text.empty()) {
        addresses[k] = s.textStore.data();
        // A text is marked by its negated byte length, an integer by 1: "WOOD" followed by one
        // integer gives kinds -4, 1 and a count of 2.
        kinds[k++] = -static_cast<int32_t>(s.textStore.size());
    }
    for (int32_t& v : s.intStore) {
        addresses[k] = &v;
        kinds[k++] = 1;
    }
    *count = c.count >= 0 ? c.count : k;
    return c.status;
}

inline int32_t scriptedInput(int32_t, int32_t, int32_t, int32_t* window, int32_t* event, double*, double* parameters,
                             const int32_t* numbers, int32_t count, int32_t* picked, int32_t capacity,
                             int32_t* pickedCount)
{
    Script& s = script();
    // Recorded before the queue is checked, so the wait that finds no answer counts too: one
    // answer followed by an empty queue leaves two selections, the second showing what the answer
    // did.
    s.selections.emplace_back(numbers, numbers + count);
    *pickedCount = 0;
    // Running out of answers reports event 999 with status 0, and leaves the window and the last
    // key as they were.
    if (s.answers.empty()) {
        *event = 999;
        return 0;
    }
    const Answer a = s.answers.front();
    s.answers.pop_front();
    *window = a.window;
    *event = a.event;
    s.key = a.key;
    for (size_t i = 0; i < a.parameters.size() && i < 12; ++i) parameters[i] = a.parameters[i];
    // Numbers beyond the caller's capacity are dropped silently.
    for (int32_t v : a.numbers)
        if (*pickedCount < capacity) picked[(*pickedCount)++] = v;
    return a.result;
}

// Draws on the same answers as scriptedInput, but ignores their parameters and records no
// selection.
inline int32_t scriptedPick(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    Script& s = script();
    *count = 0;
    if (s.answers.empty()) {
        *event = 999;
        return 0;
    }
    const Answer a = s.answers.front();
    s.answers.pop_front();
    *window = a.window;
    *event = a.event;
    s.key = a.key;
    for (int32_t v : a.numbers)
        if (*count < capacity) buffer[(*count)++] = v;
    return 0;
}

class EditCommandDrawing : public NoticeDrawing {
protected:
    void SetUp() override
    {
        NoticeDrawing::SetUp();
        // The script is static and outlives a test, so leftovers of the previous one are cleared
        // here.
        script() = Script{};
        const std::string temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), int32_t(folder.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);

        kv::edit::CommandHooks h{};
        h.nextCommand = scriptedCommand;
        h.pushProgram = [](int32_t) { return int32_t{0}; };
        h.pullProgram = [] { return int32_t{0}; };
        h.findProgram = [](const char*, int32_t* index) {
            *index = 1;
            return int32_t{0};
        };
        h.editInput = scriptedInput;
        h.pickLoop = scriptedPick;
        h.showError = [](const char*, int32_t number, int32_t value) { messages().push_back({number, value}); };
        h.guideSet = [](int32_t) {};
        h.guideClear = [] {};
        h.fatalStop = [](const char*, int32_t) { ++script().fatalStops; };
        h.question = [](int32_t number, int32_t, int32_t, int32_t) {
            script().questions.push_back(number);
            return script().questionAnswer;
        };
        h.errorBox = [](const char* text) { script().boxes.emplace_back(text); };
        h.menuInputMode = [] { return script().menuMode; };
        h.keyinLine = [](const char*, const char*, char* buffer, int32_t capacity, int32_t* length) {
            Script& s = script();
            *length = 0;
            // No line left returns 1, whereas a queued empty line returns 0 with length 0. Tests
            // of an empty entry must therefore queue "".
            if (s.lines.empty()) return int32_t{1};
            const std::string line = s.lines.front();
            s.lines.pop_front();
            *length = std::min<int32_t>(capacity, int32_t(line.size()));
            std::memcpy(buffer, line.data(), size_t(*length));
            return int32_t{0};
        };
        h.queueText = [](const char*, int32_t) { return int32_t{0}; };
        h.aqPoint = [](int32_t* window, int32_t* event, double*) {
            Script& s = script();
            if (s.answers.empty()) {
                *event = 999;
                return int32_t{0};
            }
            *window = s.answers.front().window;
            *event = s.answers.front().event;
            // Takes a whole answer but passes on only its window and event; its key does not reach
            // Script::key.
            s.answers.pop_front();
            return int32_t{0};
        };
        h.popupMenu = [](int32_t) { return int32_t{0}; };
        h.beep = [](int32_t, int32_t) {};
        kv::edit::setCommandHooks(&h);
        kv::edit::InputHooks in{};
        in.eventKey = [] { return script().key; };
        kv::edit::setInputHooks(&in);
        // Off for each test by default; a derived fixture that needs it on must set it after
        // calling this SetUp.
        AuxSelectSwitch = 0;
    }
    void TearDown() override
    {
        kv::edit::setCommandHooks(nullptr);
        kv::edit::setInputHooks(nullptr);
        // Tests install their own service and material tables and may leave them in place, so both
        // are withdrawn here.
        b0SetEditServices(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        EditSelection.count = 0;
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        NoticeDrawing::TearDown();
    }

    static std::string caption()
    {
        char buffer[64] = {};
        const int32_t n = undo_step_caption(buffer, 64);
        return std::string(buffer, size_t(n));
    }
    // Looks through everything recorded since the list was last cleared, so a test with several
    // runs clears messages() between them.
    static bool reported(int32_t number)
    {
        for (const Message& m : messages())
            if (m.number == number) return true;
        return false;
    }
    // Starts from window -1 and event 0 each time and drops their final values; the script carries
    // over from one run to the next.
    static int32_t run(int32_t mode, int32_t subMode = 0)
    {
        int32_t window = -1, event = 0;
        return B0EDIT(mode, subMode, &window, &event);
    }
    // The figure numbers of the drawing's elements.
    static std::vector<int32_t> figures()
    {
        // A snapshot in the order of allElements(): numbers taken before a deletion still include
        // the deleted figures.
        std::vector<int32_t> out;
        for (int32_t e : allElements()) out.push_back(figureOf(e));
        return out;
    }
};

}  // namespace edittest
