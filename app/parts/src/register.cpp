// Registering elements as parts: the selection's filter and the base
// frame's input.
#include "parts/register.h"

#include <algorithm>
#include <cstring>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "hlwa4/relation.h"
#include "layers/lists.h"
#include "parts/listwindow.h"
#include "parts/placement.h"
#include "shell/driver.h"
#include "window/events.h"

namespace {

// The relation an operation system's member keeps to its system.
constexpr int32_t kOperationParent = 35;
// b0LayerClass's classes of the layers that hold no part content.
constexpr int32_t kGridLines = 1, kMemo = 2;

constexpr int32_t kList = 3, kSide = 5, kClasses = 6, kEnd = 999, kCancel = 3, kModeColour = 116;

void (*gWarn)(int32_t) = nullptr;

// An installed hook takes the number in place of the message box; the box's answer is discarded.
void warn(int32_t number)
{
    if (gWarn) {
        gWarn(number);
        return;
    }
    int32_t answer = 0;
    messageBoxByNumber(number, 1, 1, 1, &answer);
}

}  // namespace

namespace kv::parts {

// Null brings the message box back.
void setSelectionWarnings(void (*w)(int32_t number)) { gWarn = w; }

}  // namespace kv::parts

// Compacts keys in place and in order: n never passes i, so no unread key is overwritten. count
// comes by value, so kept may point at the caller's own count. Three keys, the second an operation
// member and the third on layer class 2, give kept 1, flags 5 and warnings 822 and 820.
int32_t abFilterSelection(int32_t* keys, int32_t count, int32_t* kept)
{
    int32_t flags = 0, n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t key = keys[i];
        int32_t drop = 0;
        // Tested first, so a member that lies on a grid layer sets only flag 1.
        if (m_a4sfn(key, kOperationParent) > 0) {
            drop = 1;
        } else {
            const int32_t layer = b0LayerClass(4, key);
            if (layer == kGridLines) drop = 2;
            else if (layer == kMemo) drop = 4;
        }
        flags |= drop;
        if (drop == 0) keys[n++] = key;
    }
    *kept = n;
    if (flags & 1) warn(822);
    if (flags & 2) warn(821);
    if (flags & 4) warn(820);
    return flags;
}

int32_t abPickBaseFrame(double* frame, int32_t* window, int32_t* event, double* point)
{
    static constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(kIdentity, kIdentity + 12, frame);
    for (;;) {
        // The mode is read anew on each pass, so a change made below takes effect at the next
        // call.
        if (const int32_t st = abtipa(abPointInputMode, nullptr, 0, frame, window, event, point); st != 0) return st;
        const int32_t w = *window, e = *event;
        // These ends return 0 as well; the caller has to look at window and event to tell them
        // apart.
        if (e == -1 || e == kEnd || e == kCancel || w < 1) return 0;
        if (w != kList && w != kSide && w != kClasses) return 0;
        if (e == kEvClose) {
            bxCloseWindow(w);
            continue;
        }
        if (w != kList) continue;
        if (e == kEvLeftDown) {
            int32_t n = 0, pane = 0, field = 0, x = 0, y = 0;
            bxEventWhere(&n, &pane, &field, &x, &y);
            if (pane == 3 && field == 4) {
                // Goes round 1, 2, 0 and back to 1; any other value also lands on 1.
                abPointInputMode = abPointInputMode == 1 ? 2 : abPointInputMode == 2 ? 0 : 1;
                const char* label = kv::parts::pointInputLabel(abPointInputMode);
                bxCellTextFill(kList, 3, 4, 1, 1, label, static_cast<int32_t>(std::strlen(label)), kModeColour);
            }
        } else if (e == kEvResized) {
            // Passed as copies, so nothing written through these pointers reaches the caller's
            // window and event.
            int32_t source = w, code = e, result = 0;
            ABMHYO(&source, &code, &result);
        }
    }
}
