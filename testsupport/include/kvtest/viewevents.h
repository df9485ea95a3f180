// Test helper: a scripted event queue for the view core's readers. Events
// are taken in order by ViewServices.readEvent, which also writes the
// event's key value, key parameter and mouse-key word into the window
// layer's EventState; eventPos answers pane 1 for keys (30) and pane 2
// (the drawing area) for everything else. An empty queue answers
// whenEmpty. Tests using this link kvview.
#pragma once
#include <cstdint>
#include <deque>

#include "view/services.h"
#include "window/events.h"

namespace kvtest {

struct ScriptedEvent {
    int32_t source, code, x = 0, y = 0;
    int32_t value = 0;      // key code
    int32_t lParam = 0;     // bit 30: auto-repeat
    int32_t mouseKeys = 0;  // MK_* bits; wheel rotation in the high 16 bits
};

struct ScriptedEvents {
    static inline std::deque<ScriptedEvent> queue;
    static inline ScriptedEvent last{};
    static inline ScriptedEvent whenEmpty{0, 999};

    static void reset(ScriptedEvent empty = {0, 999})
    {
        queue.clear();
        last = {};
        whenEmpty = empty;
    }
    static void readEvent(int32_t* source, int32_t* code)
    {
        if (queue.empty()) {
            *source = whenEmpty.source;
            *code = whenEmpty.code;
            return;
        }
        last = queue.front();
        queue.pop_front();
        *source = last.source;
        *code = last.code;
        myEventState().value = last.value;
        myEventState().lParam = last.lParam;
        myEventState().mouseKeys = static_cast<uint32_t>(last.mouseKeys);
    }
    static void eventPos(int32_t, int32_t* pane, int32_t* x, int32_t* y)
    {
        *pane = last.code == 30 ? 1 : 2;
        *x = last.x;
        *y = last.y;
    }
    // Puts both entries into the services.
    static void install(ViewServices& s)
    {
        s.readEvent = readEvent;
        s.eventPos = eventPos;
    }
};

}  // namespace kvtest
