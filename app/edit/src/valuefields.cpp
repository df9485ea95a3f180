// The value panels of the edit inputs (sub-windows 233 to 239): their
// fields, typing into one, and the stored values they show.
//
// Invariants
//  - A typed value is stored only when it is valid; invalid typing shows its
//    message and the same field is edited again.
//  - The repeat count stays within 1 .. 100.
#include <algorithm>
#include <cstring>

#include "edit/editinput.h"
#include "editstate.h"
#include "edit/inputhooks.h"
#include "forms/cells.h"
#include "hlwaz/numtext.h"
#include "forms/opening.h"
#include "view/table.h"

namespace {

// Length values are stored unscaled and shown multiplied by the drawing scale, Plain values are
// shown as stored, and Count is an integer kept in repeatCount instead of fieldValues.
enum class Kind { Length, Plain, Count };

struct Field {
    Kind kind;
    int32_t value;  // stored value index; -1 the repeat count
};

// Field numbers on the screen start at 1, so field f is field[f - 1]. Entries past fields are
// zero-filled and would read as a Length at index 0, so loops and checks must stop at fields.
struct Panel {
    int32_t window;
    int32_t fields;
    Field field[5];
};

constexpr Panel kPanels[] = {
    {233, 3, {{Kind::Length, 0}, {Kind::Length, 1}, {Kind::Length, 2}}},
    {234, 1, {{Kind::Plain, 0}}},
    {235, 1, {{Kind::Plain, 0}}},
    {236, 4, {{Kind::Length, 0}, {Kind::Length, 1}, {Kind::Length, 2}, {Kind::Count, -1}}},
    {237, 2, {{Kind::Plain, 0}, {Kind::Count, -1}}},
    {238, 2, {{Kind::Plain, 0}, {Kind::Count, -1}}},
    {239, 5, {{Kind::Length, 0}, {Kind::Length, 1}, {Kind::Length, 2}, {Kind::Plain, 3}, {Kind::Count, -1}}},
};

// Null means the window has no value panel; b0medd and b0meddShow use that as their window check.
const Panel* panelOf(int32_t window)
{
    for (const Panel& p : kPanels)
        if (p.window == window) return &p;
    return nullptr;
}

// Falls back to 1.0 when the scale is not positive, so the division in b0medd never divides by
// zero. At scale 0.5 a stored 200 shows as 100, and a typed 100 is stored as 200.
double scaleOf(const Field& f)
{
    if (f.kind != Kind::Length) return 1.0;
    const double s = awGetDrawScale();
    return s > 0 ? s : 1.0;
}

// Draws from EditInputState, not from the typed text, so a new value must be stored before this
// call and a rejected one disappears with it.
void drawField(int32_t window, int32_t number, const Field& f)
{
    char text[16];
    int32_t n = 0;
    if (f.kind == Kind::Count) {
        m_aaitoa2(EditInputState.repeatCount, 6, text, &n);
    } else {
        const double shown = EditInputState.fieldValues[f.value] * scaleOf(f);
        m_aaftoa2(shown, f.kind == Kind::Length ? 10 : 6, 1, text, &n);
    }
    bxCellTextBoxed(window, 1, number, 1, 1, 1, text, n, 0, 3, 4, 1);
}

// The stored values into the result, by window.
void copyInto(int32_t window, double* result)
{
    const double* v = EditInputState.fieldValues;
    if (window == 239) {
        std::copy(v, v + 4, result);
        // Window 239 gets its fourth value twice, in result[3] and result[9], so its result needs
        // room for ten doubles.
        result[9] = v[3];
    } else if (window == 233 || window == 236) {
        std::copy(v, v + 3, result);
    } else {
        result[0] = v[0];
    }
}

}  // namespace

extern "C" {

// Edits the field named by the event cell until the input ends. Status 0 means result is filled, 1
// that the event was not handled here or key input failed, 2 that event 15 came, 3 that input
// ended with code 999. Only status 0 writes result, but fields accepted earlier in the same call
// stay stored.
void b0medd(int32_t* source, int32_t* event, double* result, int32_t* status)
{
    *status = 1;
    const kv::edit::InputHooks& in = kv::edit::inputHooks();
    // Each pass handles one event. When typing ends inside the source window, its end code becomes
    // the next event; one that is neither 1 nor 15 returns with status 1 and the code left in
    // event.
    for (;;) {
        if (*event == 15) {
            *status = 2;
            return;
        }
        if (*event != 1) return;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        in.eventCell(&n, &p, &f, &row, &column);
        const Panel* panel = panelOf(n);
        // The null test stands before the read of panel->fields, and the range test keeps field[f
        // - 1] inside the panel.
        if (n != *source || p != 1 || !panel || f < 1 || f > panel->fields) return;
        bool again = false;
        for (;;) {
            const Field& field = panel->field[f - 1];
            char initial[16];
            int32_t initialLength = 0;
            // The field opens with the stored value as its text, fetched again on each pass, so
            // after a rejected entry the user starts from the last valid value.
            if (field.kind == Kind::Count)
                m_aaitoa(EditInputState.repeatCount, 6, initial, &initialLength);
            else
                m_aaftoa(EditInputState.fieldValues[field.value] * scaleOf(field), 10, 1, initial, &initialLength);
            char typed[32] = {};
            int32_t length = 0, endN = 0, endCode = 0;
            const int32_t kind = field.kind == Kind::Count ? 1 : 3;
            const int32_t capacity = field.kind == Kind::Count ? 4 : 10;
            const int32_t st = in.keyNumber(kind, n, 1, f, 1, 1, initial, initialLength, typed, capacity, &length,
                                            &endN, &endCode);
            if (st != 0) {
                drawField(n, f, field);
                return;
            }
            if (endCode == 999) {
                drawField(n, f, field);
                *status = 3;
                return;
            }
            // The converters read length characters from typed, so the reported length is held to
            // the capacity asked for.
            length = std::clamp(length, 0, capacity);
            if (field.kind == Kind::Count) {
                int32_t value = 0;
                int32_t message = 0;
                // Empty or unreadable text gives 4001, zero or less 4002, and more than 100 gives
                // 4003: 0 and 101 are refused, 1 and 100 are stored.
                if (length == 0 || m_aaatoi(typed, length, &value) != 0)
                    message = 4001;
                else if (value <= 0)
                    message = 4002;
                else if (value > 100)
                    message = 4003;
                if (message != 0) {
                    kv::edit::report("b0medd", message, 1);
                    continue;
                }
                EditInputState.repeatCount = value;
            } else {
                double value = 0;
                if (length == 0 || m_aaatof(typed, length, &value) != 0) {
                    kv::edit::report("b0medd", 4001, 1);
                    continue;
                }
                // The inverse of the scaling used for display, so the stored length does not
                // depend on the scale it was typed at.
                EditInputState.fieldValues[field.value] = value / scaleOf(field);
            }
            drawField(n, f, field);
            if (endCode == -1) {
                copyInto(n, result);
                *status = 0;
                return;
            }
            // Key 9 goes to the next field and wraps: on window 236, field 4 is followed by field
            // 1. The result is not copied yet, since editing goes on.
            if ((endCode == 30 || endCode == 307) && in.eventKey() == 9) {
                f = f >= panel->fields ? 1 : f + 1;
                continue;
            }
            // The input ended on another spot of the same window, so the outer loop reads the
            // event cell again and may open a different field.
            if (endN == *source) {
                *event = endCode;
                again = true;
                break;
            }
            // The input ended in another window, which completes the panel like end code -1.
            copyInto(n, result);
            *status = 0;
            return;
        }
        if (!again) return;
    }
}

// Differs from copyInto for window 239: the fourth value goes to vector[9] only and vector[3] is
// left alone. An unknown window leaves the vector unchanged.
void b0meddGet(int32_t window, double* vector)
{
    const double* v = EditInputState.fieldValues;
    switch (window) {
    case 233:
    case 236:
        std::copy(v, v + 3, vector);
        break;
    case 234:
    case 235:
    case 237:
    case 238:
        vector[0] = v[0];
        break;
    case 239:
        std::copy(v, v + 3, vector);
        vector[9] = v[3];
        break;
    default:
        break;
    }
}

// Takes lengths unscaled and stores them before drawing, because drawField reads the stored
// values. An unknown window changes nothing.
void b0meddShow(int32_t window, const double* vector)
{
    const Panel* panel = panelOf(window);
    if (!panel) return;
    double* v = EditInputState.fieldValues;
    if (window == 233 || window == 236 || window == 239) {
        std::copy(vector, vector + 3, v);
        if (window == 239) v[3] = vector[9];
    } else {
        v[0] = vector[0];
    }
    // The vector carries no repeat count, so the count field is not drawn here.
    for (int32_t f = 1; f <= panel->fields; ++f)
        if (panel->field[f - 1].kind != Kind::Count) drawField(window, f, panel->field[f - 1]);
}

}  // extern "C"

extern "C" {

// Mode 1 opens the panels without a repeat count, mode 2 those with one; kind 0 exists in mode 2
// only. A pair without a panel returns 1 before anything opens.
int32_t b0EditPanelOpen(int32_t kind, int32_t mode, const double* parameters)
{
    int32_t window = 0;
    if (mode == 1) window = kind == 1 ? 233 : kind == 2 ? 234 : kind == 4 ? 235 : 0;
    if (mode == 2) window = kind == 1 ? 236 : kind == 2 ? 237 : kind == 4 ? 238 : kind == 0 ? 239 : 0;
    if (window == 0) return 1;
    if (const int32_t st = bxOpenWindow(window); st != 0) return st;
    // Drawing needs the open window, so this comes last. With null parameters the earlier stored
    // values stay and no field is drawn.
    if (parameters) b0meddShow(window, parameters);
    return 0;
}

void b0EditPanelCopies(int32_t, int32_t* count) { *count = EditInputState.repeatCount; }

}  // extern "C"
