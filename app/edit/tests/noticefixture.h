// Test helper: the layer drawing of kvtest/layerfixture.h with the
// command-language store loaded (the notices push "B0CEN2"), reported
// messages and extension hooks recorded, and the elements of its cells.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/relations.h"
#include "edit/notice.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "shell/hooks.h"

namespace edittest {

// Records what an edit does to a prepared layer drawing so that a test can compare it. SetUp
// builds the drawing, loads the command store, empties the shared static logs and installs a
// message sink and four hooks that append to them. The two Before hooks answer with vetoAnswer,
// which a test sets ahead of the edit it wants to influence. The static helpers then read
// elements, figures and flags back from the drawing, and TearDown removes the sink and hooks
// before the base class runs its own.
struct Message {
    int32_t number, value;
};

inline std::vector<Message>& messages()
{
    static std::vector<Message> m;
    return m;
}

// Calls of the recorded hooks, by name.
inline std::vector<std::string>& hookCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
// Read at each call of a Before hook, so a test can change the answer between two edits; SetUp
// puts it back to 0.
inline int32_t& vetoAnswer()
{
    static int32_t v = 0;
    return v;
}

// The position of the name among the 27 hook names is also its index in the entry table. A name
// that matches none changes nothing and gives no error, so a misspelt hook shows only as calls
// that are never recorded.
inline void setHook(const char* name, void* fn)
{
    const char* const* names = b1HookNames();
    for (int i = 0; i < 27; ++i)
        if (std::strcmp(names[i], name) == 0) b1HookTable().entries[i] = fn;
}

class NoticeDrawing : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        // A failure here returns from SetUp at once, leaving the sink and hooks unset; gtest then
        // skips the test body but still runs TearDown.
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        messages().clear();
        hookCalls().clear();
        vetoAnswer() = 0;
        kv::edit::setMessageSinkForTest(
            [](const char*, int32_t number, int32_t value) { messages().push_back({number, value}); });
        // The unary plus turns the captureless lambda into a plain function pointer, because a
        // closure object cannot be cast to void*. The cast drops the signature, so the compiler no
        // longer checks the parameter list against the hook's caller.
        setHook("Mono_Delete_Before", reinterpret_cast<void*>(+[](const int32_t*, int32_t) {
                    hookCalls().push_back("Mono_Delete_Before");
                    return vetoAnswer();
                }));
        setHook("Mono_Move_Before", reinterpret_cast<void*>(+[](const int32_t*, int32_t, int32_t, const double*) {
                    hookCalls().push_back("Mono_Move_Before");
                    return vetoAnswer();
                }));
        setHook("Mono_Copy_After",
                reinterpret_cast<void*>(+[](const int32_t*, int32_t, int32_t, const double*, const int32_t*) {
                    hookCalls().push_back("Mono_Copy_After");
                    return int32_t{0};
                }));
        setHook("Mono_Move_After", reinterpret_cast<void*>(+[](const int32_t*, int32_t, int32_t, const double*) {
            hookCalls().push_back("Mono_Move_After");
            return int32_t{0};
        }));
    }
    void TearDown() override
    {
        kv::edit::setMessageSinkForTest(nullptr);
        kv::edit::setListCapacityForTest(0);
        b1UnloadHooks();
        kvtest::LayerDrawing::TearDown();
    }

    // The elements filed in the cell of model layer and group numbers,
    // oldest first.
    static std::vector<int32_t> elements(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        std::vector<int32_t> out(100);
        int32_t n = 0, cursor = 0;
        if (cell > 0) m_a4sfh(cell, 4, out.data(), 100, 1, &n, &cursor);
        // Without the floor at 0 a negative count would turn into a huge size_t. A cell that was
        // not found leaves n at 0 and gives an empty list.
        out.resize(static_cast<size_t>(std::max(0, n)));
        return out;
    }
    // Every element of the drawing's cells.
    static std::vector<int32_t> allElements()
    {
        // Follows the order of kCells, then the order within each cell, so lists taken before and
        // after an edit can be compared directly.
        std::vector<int32_t> all;
        for (const CellSpec& c : kCells) {
            const auto e = elements(c.layer, c.group);
            all.insert(all.end(), e.begin(), e.end());
        }
        return all;
    }
    static int32_t figureOf(int32_t element)
    {
        // Takes the first linked id, or 0 when the element has none.
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sf(element, 5, ids, 4, &n, &cursor);
        return n > 0 ? ids[0] : 0;
    }

    // The follow flags of the relations a notice touches, tables 1-6.
    static std::vector<int32_t> watchedFlags()
    {
        // Gives 36 values, six tables for each relation in list order: relation 14 is third, so
        // its table 3 sits at index 2 * 6 + 2 = 14.
        std::vector<int32_t> v;
        for (int32_t r : {5, 8, 14, 18, 24, 47})
            for (int32_t t = 1; t <= 6; ++t) {
                int32_t value = 0;
                b4RelFlagGet(t, r, &value);
                v.push_back(value);
            }
        return v;
    }
    static bool sawMessage(int32_t number)
    {
        for (const Message& m : messages())
            if (m.number == number) return true;
        return false;
    }
    static bool called(const char* hook)
    {
        for (const auto& c : hookCalls())
            if (c == hook) return true;
        return false;
    }
};

}  // namespace edittest
