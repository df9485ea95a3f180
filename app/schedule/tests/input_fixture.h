// Test helper of the schedule window's handler: the window open on a fixed
// schedule, events put into the window layer as the pump leaves them and
// handed to ckhopn, and the command text the handler queues kept.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "db/editstate.h"
#include "forms/opening.h"
#include "kvui/winconst.h"
#include "schedule/api.h"
#include "schedule/chart.h"
#include "schedule/ckcomd.h"
#include "schedule/input.h"
#include "schedule/window.h"
#include "window/events.h"
#include "window_fixture.h"

namespace scheduletest {

inline std::vector<std::string> gQueued;
inline int32_t gQueueAnswer = 0;

class ScheduleInput : public ScheduleWindow {
protected:
    void SetUp() override
    {
        ScheduleWindow::SetUp();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        const int32_t schedule = ckCurrentSchedule();
        const int32_t r0 = child(schedule, "R0");
        for (int32_t k = 0; k < 5; ++k)
            record("b" + std::to_string(k + 1),
                   child(r0, "b" + std::to_string(k + 1), {day(2 + 2 * k), day(3 + 2 * k)}));
        record("R0", r0);
        const int32_t r1 = child(schedule, "R1");
        record("R1", r1);
        record("k1", child(r1, "k1", {day(3), day(5)}));
        record("s1", child(schedule, "s1", {day(4), day(6)}));
        const int32_t v0 = child(schedule, "視点");
        record("V0", v0);
        record("v1", child(v0, "v1", {day(2), day(4)}));
        record("V1", child(schedule, "音声"));
        ckSetCommandQueue([](const char* text, int32_t length) {
            if (gQueueAnswer == 0) gQueued.emplace_back(text, static_cast<size_t>(length));
            return gQueueAnswer;
        });
        SelectionList.ids = figures_;
        SelectionList.capacity = 8;
        openWindow();
    }
    void TearDown() override
    {
        SelectionList.ids = nullptr;
        SelectionList.count = SelectionList.capacity = 0;
        ckSetCommandQueue(nullptr);
        gQueued.clear();
        gQueueAnswer = 0;
        ScheduleWindow::TearDown();
    }
    // Minutes from the default reference 1971-01-01 to 2025-04-(d) 00:00.
    static int32_t day(int32_t d) { return 28532160 + (d - 1) * 1440; }
    void record(const std::string& name, int32_t id) { records_[name] = id; }
    int32_t id(const std::string& name) const
    {
        const auto it = records_.find(name);
        return it == records_.end() ? 0 : it->second;
    }

    // The window as every case starts: 600 x 300, two special rows, day
    // columns from 2025-04-01.
    void openWindow()
    {
        ckSelection().kind = ckSelection().count = 0;
        ckDragState() = ckDragStateData{};
        ckPendingFigures().count = 0;
        SelectionList.count = 0;
        gQueued.clear();
        ckViewState& v = ckView();
        v.specialShown = 2;
        v.firstGeneral = v.firstSpecial = v.firstColumn = 0;
        v.unit = 3, v.perColumn = 1, v.fitMode = 0;
        define202(600, 300);
        ASSERT_EQ(ckOpenWindow(), 0);
        ASSERT_EQ(ckRefresh(), 0);
    }
    void figures(int32_t n)
    {
        for (int32_t k = 0; k < n; ++k) figures_[k] = 9000 + k;
        SelectionList.count = n;
    }

    struct Sent {
        int32_t result = 0, window = 0, event = 0;
    };
    // An event of pane 1 at (x, y), as the pump leaves it, handed to the
    // handler for window (202, or -1 for view window 1).
    static Sent send(int32_t code, int32_t x, int32_t y, uint32_t keys, int32_t value = 0, int32_t window = 202)
    {
        EventState& s = myEventState();
        kvui::Hwnd pane = nullptr;
        bxPaneHandle(202, 1, &pane);
        s.code = code;
        s.window = window == 202 ? pane : nullptr;
        s.control = nullptr;
        s.position = static_cast<int32_t>(kvui::makeLParam(x, y));
        s.mouseKeys = keys;
        s.value = s.keyCode = value;
        Sent out;
        out.window = window;
        out.event = code;
        out.result = ckhopn(&out.window, &out.event);
        return out;
    }

    int32_t figures_[8] = {};
    std::map<std::string, int32_t> records_;
};

}  // namespace scheduletest
