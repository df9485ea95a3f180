// The transform mode on the shipped window database (the structure table,
// the entry and parameter panels open as the program opens them), with its
// input scripted at the point input's boundary, its figures read from a map
// of streams and its highlight shown through a recording double; failures
// are injected into the services the mode reads and builds through.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/readsettings.h"
#include "edit/refmaint.h"
#include "figgen/helpers.h"
#include "figgen/params.h"
#include "input/driver.h"
#include "input/height.h"
#include "view/dispswitch.h"
#include "view/planeinput.h"
#include "window/events.h"
#include "graphics/coordsys.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/shapes.h"
#include "kvtest/debugcapture.h"
#include "editstate_fixture.h"
#include "kvtest/elementtext.h"
#include "panels_fixture.h"
#include "solid/streamcopy.h"
#include "transform/editors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/state.h"

namespace transformtest {

using Words = std::vector<double>;

// One event of the scripted input. row >= 0: the press hits the highlight
// of that class-table row; picked: an id hit outside the table.
struct Event {
    int32_t source, event;
    double x = 0, y = 0, z = 0;
    int32_t row = -1, picked = 0, key = 0, button = 0;
};
// A move with the left button held, a release, a press on a row of the
// highlight, a key.
inline Event move(double x, double y)
{
    Event e{-1, kEvMouseMove, x, y};
    e.button = 1;
    return e;
}
inline Event releaseAt(double x, double y) { return {-1, kEvLeftUp, x, y}; }
inline Event press(double x, double y, int32_t row = 0)
{
    Event e{-1, kEvLeftDown, x, y};
    e.row = row;
    return e;
}
inline Event key(int32_t k)
{
    Event e{-1, kEvKey};
    e.key = k;
    return e;
}
// A command of the program "BQEDIT": status 0 with its number, or a status.
struct Command {
    int32_t status, number = 0;
};

struct ModeScript {
    std::deque<Event> events;
    std::deque<Command> commands;
    std::deque<int32_t> entries;  // bqmedd results, the entered values in entered
    double entered[3] = {};
    std::map<int32_t, Words> figures;
    int32_t reads = 0, failReadAt = 0;    // the read (1-based) that fails
    int32_t cleans = 0, failCleanAt = 0;  // the point clean-up that fails
    bool failWalk = false, failHighlight = false, failExpand = false, failOpen = false;
    int32_t answer = 1;  // the question's answer
    std::string typed;   // the text box's answer
    bool cancelText = false;
    int32_t lastKey = 0, lastButton = 0;
    // What a change in the parameter panel does to the stream; true: changed.
    std::function<bool(double* stream, int32_t words)> paramEdit;
    int32_t nextId = 500;
    std::map<int32_t, Words> shown;
    std::vector<int32_t> asked;        // questions asked
    std::vector<std::string> offered;  // the text box's default texts
    Event last{0, 0};
    // At each wait: the stream under edit and the current entry (-1 none).
    std::vector<Words> streams;
    std::vector<int32_t> currents;
    std::vector<bool> tableOpen;
    // The entry's writer, hook and notice.
    int32_t hookAnswer = 0, writes = 0, planes = 0;
    bool failWrite = false;
    std::vector<int32_t> noticeMaintenance;  // the reference upkeep switch at each notice
};
inline ModeScript* script = nullptr;

inline int32_t popEvent(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    const BqEditState& st = bqEditState;
    script->streams.push_back(st.stream ? Words(st.stream, st.stream + st.streamLength) : Words{});
    script->currents.push_back(selectedCount != 0 ? selectedEntries[0] : -1);
    int32_t open = 0;
    bxWindowOpenState(94, &open);
    script->tableOpen.push_back(open != 0);
    Event e{0, 999};
    if (!script->events.empty()) {
        e = script->events.front();
        script->events.pop_front();
    }
    script->last = e;
    *source = e.source;
    *event = e.event;
    point[0] = e.x, point[1] = e.y, point[2] = e.z;
    script->lastKey = e.key;
    script->lastButton = e.button;
    const int32_t id = e.row >= 0 && e.row < bqClassTable.count ? bqClassTable.pickIds[e.row] : e.picked;
    if (count) *count = 0;
    if (keys && count && capacity > 0 && id != 0) {
        keys[0] = id;
        *count = 1;
    }
    return 0;
}

inline const BqInput kScriptedInput{
    popEvent,
    [](int32_t* source, int32_t* event, double* point) { return popEvent(source, event, point, nullptr, 0, nullptr); },
    [](int32_t* source, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count) {
        double point[3] = {};
        return popEvent(source, event, point, keys, capacity, count);
    },
    [](int32_t* down) { *down = script->lastButton; },
    [](int32_t* value) { *value = script->lastKey; },
    [](int32_t, const double* p, double distance, int32_t* apart) {
        const double d = std::hypot(p[0] - p[3], p[1] - p[4], p[2] - p[5]);
        *apart = d > distance ? 1 : 0;  // a pixel of one model unit
    },
    [](int32_t, double* normal) { normal[0] = 0, normal[1] = 0, normal[2] = 1; },
    [](int32_t*, int32_t* event, double* entered) {
        if (script->entries.empty()) return int32_t{1};
        const int32_t r = script->entries.front();
        script->entries.pop_front();
        std::memcpy(entered, script->entered, sizeof script->entered);
        if (r == 0) *event = -1;
        return r;
    },
    [](int32_t, int32_t*, double* stream, int32_t words, int32_t, const int32_t*, const int32_t*, int32_t,
       int32_t* changed) {
        *changed = 0;
        if (script->paramEdit) *changed = script->paramEdit(stream, words) ? 1 : 0;
    },
};

inline const BqModeServices kScriptedServices{
    [](int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor) {
        *cursor = 0;
        if (++script->reads == script->failReadAt) return int32_t{2};
        const auto it = script->figures.find(figure);
        if (it == script->figures.end() || static_cast<int32_t>(it->second.size()) > capacity) return int32_t{2};
        std::copy(it->second.begin(), it->second.end(), out);
        *length = static_cast<int32_t>(it->second.size());
        return int32_t{0};
    },
    [](const double* s, int32_t words, int32_t* levels, int32_t* positions, int32_t* kinds, int32_t capacity,
       int32_t* count) {
        if (script->failWalk) return int32_t{3};
        return bqClassWalk(s, words, levels, positions, kinds, capacity, count);
    },
    [](double* s, int32_t length, int32_t mode) {
        if (script->failHighlight) return int32_t{2};
        return bqyodp(s, length, mode);
    },
    [](const double* s, int32_t words, double* out, int32_t capacity, int32_t* written) {
        if (++script->cleans == script->failCleanAt) return int32_t{2};
        return a8gpx1(s, words, out, capacity, written);
    },
    [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
        if (script->failExpand) return int32_t{3};
        return agExpand(in, n, out, capacity, written);
    },
    [](int32_t* number, int32_t* count, int32_t*, int32_t*) {
        *count = 0;
        if (script->commands.empty()) return int32_t{1};
        const Command c = script->commands.front();
        script->commands.pop_front();
        *number = c.number;
        return c.status;
    },
    [](int32_t window) { return script->failOpen ? int32_t{1} : bxOpenWindow(window); },
    [](int32_t number, int32_t, int32_t, int32_t, int32_t* answer) {
        script->asked.push_back(number);
        *answer = script->answer;
    },
    [](int32_t, int32_t, const char*, const char*, const char* shown, int32_t shownLength, char* result,
       int32_t capacity, int32_t* length) {
        script->offered.emplace_back(shown, static_cast<size_t>(std::max(shownLength, 0)));
        if (script->cancelText) return int32_t{-1};
        const int32_t n = std::min<int32_t>(static_cast<int32_t>(script->typed.size()), capacity);
        std::memcpy(result, script->typed.data(), static_cast<size_t>(n));
        *length = n;
        return int32_t{0};
    },
    [](int32_t*, int32_t*, int32_t*, int32_t*) { return ++script->planes, int32_t{0}; },
    [](int32_t, const double*, int32_t) { return script->hookAnswer; },
    [](int32_t*, double*, int32_t, int32_t*) {
        ++script->writes;
        return script->failWrite ? int32_t{2} : int32_t{0};
    },
    [](const int32_t*, int32_t) {
        script->noticeMaintenance.push_back(b0GetRefMaint());
        return int32_t{0};
    },
};

// The highlight's temporaries kept by id, so that tests see what is shown.
inline int32_t showTemporary(const double* s, int32_t n, int32_t* id)
{
    if (*id == 0) *id = ++script->nextId;
    script->shown[*id] = Words(s, s + n);
    return 0;
}
inline void dropTemporaries(const int32_t* ids, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) script->shown.erase(ids[i]);
}
// Texts have no stroke font here: what does not expand is shown as it is.
inline int32_t expandOrCopy(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    if (agExpand(in, n, out, capacity, written) == 0 && *written > 0) return 0;
    if (n > capacity) return 1;
    std::copy(in, in + n, out);
    *written = n;
    return 0;
}
inline const BqDisplay kRecordedDisplay{
    expandOrCopy,
    showTemporary,
    showTemporary,
    dropTemporaries,
    [](const int32_t*, int32_t) {},
    dropTemporaries,
    [](int32_t* shape) { *shape = 0; },
    [](int32_t) {},
    [](int32_t) {},
};

class ModeTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        bindEngineGenerators();
        script = &s;
        bqSetInput(&kScriptedInput);
        bqSetModeServices(&kScriptedServices);
        bqSetDisplay(&kRecordedDisplay);
    }
    void TearDown() override
    {
        bqSetInput(nullptr);
        bqSetModeServices(nullptr);
        bqSetDisplay(nullptr);
        script = nullptr;
        PanelTest::TearDown();
    }

    // The stream of text under edit as the mode leaves it for an editor:
    // its work copies, the class table and the highlight with its pick ids.
    void editing(const std::string& text) { editing(kvtest::ElementText::parse(text), 100); }
    // The stream w under edit, with room words to grow (highlighted: as
    // the mode shows it; a form the highlight cannot show is left plain).
    void editing(const Words& w, size_t room, bool highlighted = true)
    {
        work.assign(w.size() + room, 0.0);
        restore.assign(work.size(), 0.0);
        undo.assign(work.size(), 0.0);
        std::copy(w.begin(), w.end(), work.begin());
        BqEditState& st = bqEditState;
        st.stream = work.data();
        st.restoreCopy = restore.data();
        st.undoCopy = undo.data();
        st.streamLength = static_cast<int32_t>(w.size());
        st.streamCapacity = static_cast<int32_t>(work.size());
        st.undoLength = st.undoCount = 0;
        st.editedRecord = 9;
        BqClassTable& t = bqClassTable;
        ASSERT_EQ(bqClassWalk(work.data(), st.streamLength, t.levels, t.words, t.kinds, kClassTableEntries, &t.count),
                  0);
        for (int32_t i = 0; i < t.count; ++i) t.pickIds[i] = 0, t.slots[i] = -1;
        if (highlighted) {
            ASSERT_EQ(bqyodp(work.data(), st.streamLength, 0), 0);
        }
    }
    Words edited() const { return Words(work.begin(), work.begin() + bqEditState.streamLength); }
    Words work, restore, undo;

    // The figure record given the stream of text.
    void figure(int32_t record, const std::string& text) { s.figures[record] = kvtest::ElementText::parse(text); }

    // Every switch the mode saves and puts back.
    struct Switches {
        int32_t coordBar, flag2, buttonUp, heightMode, heightState, option2, forceProject, attrMode, preview, text;
        int32_t inputMode, motion;
        std::vector<double> values;
        std::vector<int32_t> ints, states;
        bool operator==(const Switches&) const = default;
    };
    static Switches switches()
    {
        Switches w{};
        bwGetCoordToolbar(&w.coordBar);
        w.flag2 = aqSnapFlag2Get();
        myGetButtonUpEvents(&w.buttonUp);
        double record[6] = {};
        aqGetHeightMode(&w.heightMode);
        aqGetHeightState(&w.heightState, record);
        w.option2 = aqGetInputOption(2);
        bwSwapForceProject(0, &w.forceProject);
        int32_t ignored = 0;
        bwSwapForceProject(w.forceProject, &ignored);
        a7GetAttrMode(&w.attrMode);
        aoGetEditPreview(&w.preview);
        a7GetNoAttrText(&w.text);
        w.inputMode = apInputMode;
        myGetMotionEvents(&w.motion);
        w.values.assign(apParamValuesD, apParamValuesD + kApParamEntries);
        w.ints.assign(apParamValuesI, apParamValuesI + kApParamEntries);
        w.states.assign(apParamKeyStates, apParamKeyStates + kApParamEntries);
        return w;
    }

    // One run of the mode on record, its outcome kept; every saved switch is
    // as it was afterwards.
    struct Outcome {
        int32_t result, length, source, event, next;
        Words stream;
    };
    Outcome edit(int32_t record, int32_t capacity = kBqStreamCapacity)
    {
        Outcome o{};
        std::vector<double> out(static_cast<size_t>(capacity > 0 ? capacity : 1), 0.0);
        double point[3] = {};
        o.source = 0;
        o.event = -1;
        const Switches before = switches();
        o.result = bqeditD(record, out.data(), capacity, &o.length, &o.source, &o.event, point, &o.next);
        o.stream.assign(out.begin(), out.begin() + std::max(o.length, 0));
        EXPECT_TRUE(switches() == before) << "a switch of the mode was not put back";
        EXPECT_EQ(bqEditState.editedRecord, 0);
        EXPECT_EQ(bqEditState.stream, nullptr);
        return o;
    }

    ModeScript s;
};

}  // namespace transformtest
