// Command 58: the outlines of walls picked one by one or inside a box, one
// wall a call. Walls are the figures of the current model group the wall
// commands made, or those in sets whose names begin with "壁"; the one
// under the cursor is previewed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "genframe.h"
#include "inputs.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::figgen::hooks;
using kv::figgen::solidHooks;

// Collects wall keys in the caller's pending list and turns one of them into an outline in the
// buffer at each call. A call that enters with keys pending serves one at once and asks for no
// input. Otherwise stage 1 waits for a press on a view other than window 1 and stage 2 follows the
// drag to its release, either of which can fall back to stage 1. Pending list and count belong to
// the caller and carry the remaining walls to the next call, so they must be handed back
// unchanged.
constexpr int32_t kOutlineCodes[] = {5, 6, 7, 8, 9, 16, 17, 124, 10, 11, 12, 13, 22, 23};

bool outlineKind(int32_t code)
{
    return std::find(std::begin(kOutlineCodes), std::end(kOutlineCodes), code) != std::end(kOutlineCodes);
}

int32_t codeOf(const double* e)
{
    // In mode 2 the codes carry an offset of 10000, so 10005 and 5 are looked up as the same
    // outline kind.
    const int32_t c = headerCode16(e);
    return FigDimMode == 2 && c >= 10000 ? c - 10000 : c;
}

// The outline of the key's geometry at the front of buffer: its length, 0
// when the key is passed over.
int32_t outlineOf(int32_t key, int32_t window, double* buffer, int32_t capacity)
{
    int32_t n = 0, more = 0;
    // Geometry that is empty, longer than the buffer or reported with more still to come is
    // refused, so a partial outline is not handed on.
    if (kv::figgen::elemGeomShown(key, window, buffer, capacity, &n, &more) != 0 || n <= 0 || more != 0 ||
        n > capacity)
        return 0;
    int32_t code = codeOf(buffer);
    const bool board = code == 105;
    // These kinds hold another figure from word 1 on. That first inner figure is moved to the
    // front and its code is tested instead: an inner count of 6 gives 7 words, cut to the n - 1
    // words that are there.
    if ((board || code == 25 || code == 65 || code == 26) && n > 1) {
        const int32_t inner = std::min(headerCount(buffer + 1) + 1, n - 1);
        std::memmove(buffer, buffer + 1, sizeof(double) * size_t(inner));
        n = inner;
        code = codeOf(buffer);
    }
    return outlineKind(code) ? n : 0;
}

void addPending(int32_t key, int32_t* pending, int32_t capacity, int32_t* count)
{
    // A full list and a key already listed both leave the list as it is.
    if (*count >= capacity) return;
    if (std::find(pending, pending + *count, key) != pending + *count) return;
    pending[(*count)++] = key;
}

}  // namespace

int32_t apWallOutline(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                      int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    *words = 0;
    kv::figgen::PlacementScope scope;
    hooks().setButtonUpEvents(1);
    hooks().heightMode(1, nullptr);
    kv::figgen::Overlay preview;
    const FigGenServices& s = apFigGenServices();
    const int32_t track = s.bwGetGuideTrack();
    if (*pendingCount < 0) *pendingCount = 0;
    int32_t window = *pendingCount > 0 ? kv::figgen::inputWindow(*source) : 1;
    // One pending wall's outline: the result (stage 0) or a preview.
    const auto deliver = [&](bool result) -> bool {
        // Keys are taken from the end, the last added first. For a result, keys without a usable
        // outline are passed over until one fits; a preview looks at one key and stops.
        while (*pendingCount > 0) {
            const int32_t key = pending[--*pendingCount];
            const int32_t n = outlineOf(key, window, buffer, capacity);
            if (n == 0) {
                if (result) continue;
                return false;
            }
            if (result) {
                *words = n;
                return true;
            }
            preview.show(buffer, n, scope.overlayAtStart());
            return false;
        }
        return false;
    };
    // If none of the pending keys gives an outline, the call still returns 0 and *words stays 0.
    if (*pendingCount > 0) {
        deliver(true);
        hooks().rubberShape(0, nullptr);
        return 0;
    }
    hooks().guideSet(83);
    for (;;) {
        // Stage 1: the pick.
        double anchor[3] = {};
        std::vector<int32_t> picked(10, 0);
        int32_t n = 0;
        hooks().setOverlayMode(1);
        s.bwSetGuideTrack(0);
        const int32_t st = hooks().pick(source, event, anchor, picked.data(), 10, &n);
        // Put back before the status is looked at, so a failed pick does not leave the track
        // switched off.
        s.bwSetGuideTrack(track);
        if (st != 0) continue;
        preview.erase();
        hooks().registryHook(*event);
        hooks().escapeAsCancel(*source, event);
        // Read after escapeAsCancel, which is handed the event and may change it.
        int32_t e = *event;
        if (e == 999 || e == 3 || e == 9) return 0;
        if (e == -1) continue;
        if (e == 30) {
            hooks().setOverlayMode(0);
            continue;
        }
        if (*source > 0 && e != 31) {
            hooks().setOverlayMode(0);
            if (*source == kv::figgen::kTableWindow) {
                std::vector<int32_t> changed;
                if (!kv::figgen::tableChanges(*source, event, changed)) return 0;
                continue;
            }
            // A move or a release outside the views is ignored; other events there end the command
            // and are left in *event for the caller.
            if (e == 10 || e == 4) continue;
            return 0;
        }
        if (e != 1 && e != 10 && e != 31) continue;
        window = kv::figgen::inputWindow(*source);
        // The plan window's events are not taken.
        if (window == 1) continue;
        // The count is held to 0..10 because picked has ten elements.
        for (int32_t i = 0; i < std::clamp(n, 0, 10); ++i)
            if (picked[size_t(i)] != 0 && solidHooks().isWall(picked[size_t(i)]))
                addPending(picked[size_t(i)], pending, pendingCapacity, pendingCount);
        // A move (10) or event 31 previews what is under the cursor; a press (1) goes on to stage
        // 2 even when it hit no wall, since it may start a box.
        if (e != 1) {
            if (*pendingCount > 0)
                deliver(false);
            else
                hooks().setOverlayMode(0);
            continue;
        }
        // Stage 2: the box's second corner, or the release of a click.
        hooks().rubberShape(3, anchor);
        bool back = false;
        while (!back) {
            double q[3] = {};
            if (hooks().aqPointSnap(source, event, q) != 0) continue;
            preview.erase();
            e = *event;
            // Tested ahead of escapeAsCancel; the rubber band has to be taken down on this exit as
            // on the others.
            if (e == 999) {
                hooks().setOverlayMode(0);
                hooks().rubberShape(0, nullptr);
                return 0;
            }
            hooks().escapeAsCancel(*source, event);
            e = *event;
            if (e == 3 || e == 9) {
                back = true;
                break;
            }
            if (e == 30) {
                hooks().setOverlayMode(0);
                continue;
            }
            if (*source > 0 && e != 31) {
                if (*source == kv::figgen::kTableWindow) {
                    std::vector<int32_t> changed;
                    if (!kv::figgen::tableChanges(*source, event, changed)) {
                        hooks().rubberShape(0, nullptr);
                        return 0;
                    }
                    continue;
                }
                if (e == 10) continue;
                if (e == 4) {
                    back = true;
                    break;
                }
                hooks().rubberShape(0, nullptr);
                return 0;
            }
            // A move with the left button up means the release was not seen, so the drag is given
            // up and stage 1 starts again.
            if (e == 10 && hooks().leftButton() == 0) {
                back = true;
                break;
            }
            // Tells a box from a click: corners that lie apart are searched as a box, while a
            // release near the press relies on the walls already pending.
            const bool apart = hooks().pointsApart(window, anchor, q, 0) != 0;
            if (e == 10 || e == 31) {
                if (!apart && *pendingCount > 0) deliver(false);
                continue;
            }
            if (e != 4) continue;
            hooks().rubberShape(0, nullptr);
            if (apart) {
                const double corners[6] = {anchor[0], anchor[1], anchor[2], q[0], q[1], q[2]};
                int32_t found = 0;
                // Sized at least 1 so that data() points at storage even with a pending capacity
                // of 0; the search is still told the true capacity.
                std::vector<int32_t> inside(size_t(std::max(pendingCapacity, 1)));
                apbget(window, corners, 1, inside.data(), pendingCapacity, &found);
                for (int32_t i = 0; i < found; ++i) addPending(inside[size_t(i)], pending, pendingCapacity, pendingCount);
            }
            // Neither the press nor the box gave a key, so the pick is asked for again.
            if (*pendingCount == 0) {
                back = true;
                break;
            }
            deliver(true);
            return 0;
        }
        hooks().rubberShape(0, nullptr);
    }
}

int32_t apwall(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words, int32_t* pending,
               int32_t pendingCapacity, int32_t* pendingCount)
{
    return apWallOutline(source, event, buffer, capacity, words, pending, pendingCapacity, pendingCount);
}
