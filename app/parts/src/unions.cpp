// Screen-dependent unions and the action-level copy.
//
// Invariants
//  - The union stack is empty after every complete walk of a consistent
//    stream and after every failure.
//  - Nothing is read past the input's words or written past the capacity.
#include "parts/unions.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cmdlang/levels.h"
#include "db/sheetunits.h"
#include "db/transform.h"
#include "graphics/agoptions.h"
#include "graphics/viewproject.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "solid/streamtools.h"
#include "view/outline.h"
#include "window/tables.h"

namespace {

// Copies a stream of drawing elements while resizing the faces inside unions about each union's
// reference point, and switches the base tolerance between its saved value and one pixel of a
// window. Open unions sit on a stack that lasts between calls, pushed at each union header and
// popped once the walk passes its end. The tolerance functions work on a shared option and
// remember the last key. One reset clears both states, so a filter call that fails also forgets
// the saved tolerance and the last key.
constexpr int32_t kMaxUnions = 20;
constexpr int32_t kMarker = 4901;
constexpr int32_t kUnion = 49, kPlane2D = 10000;
constexpr int32_t kBaseTolerance = 101;

struct Open {
    // end is the input index of the union's last word, itself still inside the union.
    int32_t end = 0, outStart = 0, marker = 0;
};
struct Unions {
    std::array<Open, kMaxUnions> stack{};
    int32_t top = -1, otherTop = -1;
};
Unions& unions()
{
    static Unions u;
    return u;
}
// The base tolerance a switch to a window's pixel saved, and the last key.
constexpr double kSavedTolerance = 174.609375;
double gSavedTolerance = kSavedTolerance;
int32_t gLastKey = 0;
constexpr int32_t kScreenKeys = 1;

void reset()
{
    unions().top = unions().otherTop = -1;
    gSavedTolerance = kSavedTolerance;
    gLastKey = 0;
}

std::pair<int32_t, int32_t> header(double word)
{
    int32_t h[2];
    std::memcpy(h, &word, sizeof h);
    return {h[0], h[1]};
}

bool face(int32_t code) { return code == 25 || code == 26 || code == 65; }
// Attribute records and the brackets that push and pull them draw nothing.
bool attribute(int32_t code) { return (code >= 70 && code <= 99 && code != 83) || code == 137 || code == 138; }

int32_t failWith(int32_t status)
{
    reset();
    return azerr = status;
}

}  // namespace

KV_LIBRARY_RESET(kvparts_unions, 10, reset)

extern "C" {

void abScreenUnionReset(void) { reset(); }

int32_t abScreenUnionFilter(int32_t, double scale, const double* in, int32_t words, double* out, int32_t capacity,
                            int32_t* written)
{
    *written = 0;
    Unions& u = unions();
    bool inUnion = u.top >= 0;
    double refX = 0, refY = 0;
    int32_t n = 0;
    bool drawn = false;
    for (int32_t p = 0; p < words;) {
        // A union at word 0 with a count of 9 ends at word 9, so it is popped when p reaches 10.
        while (u.top >= 0 && u.stack[size_t(u.top)].end < p) {
            if (u.stack[size_t(u.top)].marker == kMarker) inUnion = false;
            --u.top;
        }
        const auto [raw, count] = header(in[p]);
        // p + count is the element's last word and must lie inside the input: with 10 words, a
        // count of 4 at word 6 fails. The sum is made in 64 bits so that a huge count cannot wrap.
        if (count < 0 || int64_t{p} + count >= words) return failWith(2);
        // 10049 is treated as 49, but the copied header keeps its raw code.
        const int32_t code = raw > kPlane2D ? raw - kPlane2D : raw;
        const int32_t size = count + 1;
        if (code == kUnion) {
            if (u.top + 1 >= kMaxUnions) return failWith(3);
            if (count < 3) return failWith(2);
            u.stack[size_t(++u.top)] = {p + count, n, kMarker};
            inUnion = true;
            refX = in[p + 2];
            refY = in[p + 3];
            // With the flag set the header and its three words are left out of the output. Either
            // way p moves on by four only, so the union's contents are walked as elements of their
            // own.
            if (aeExpandTextFlag == 0) {
                if (n + 4 > capacity) return failWith(1);
                std::copy(in + p, in + p + 4, out + n);
                n += 4;
            }
            p += 4;
            continue;
        }
        if (code == 0) {
            p += size;
            continue;
        }
        if (n + size > capacity) return failWith(1);
        // The factor is the inverse of the view scale, 50 at a scale of 0.02. A scale of 0 would
        // divide by zero, so such faces are copied unchanged.
        if (face(code) && inUnion && scale != 0) {
            const double by[3] = {refX, refY, 0};
            a7Translate(by, in + p, size, out + n);
            const double centre[4] = {refX, refY, 0, 1 / scale};
            a7Scale(centre, out + n, size, out + n);
        } else {
            std::copy(in + p, in + p + size, out + n);
        }
        if (!attribute(code)) drawn = true;
        n += size;
        p += size;
    }
    while (u.top >= 0 && u.stack[size_t(u.top)].end < words) --u.top;
    // Attributes alone show nothing, so the output is tidied in place and its length taken from
    // the result.
    if (!drawn) {
        int32_t tidy = 0;
        a8DropEmptyBrackets(out, n, out, &tidy);
        n = tidy;
    }
    *written = n;
    return 0;
}

void abBaseTolGet(double* value) { agGetRealOption(kBaseTolerance, value); }
void abBaseTolSet(double value) { agSetRealOption(kBaseTolerance, value); }

void abBaseTolForWindow(int32_t window, int32_t key, int32_t)
{
    // A repeated key returns at once, so the saved tolerance is not overwritten by the pixel value
    // set before.
    if (key == gLastKey) return;
    if (key > kScreenKeys) {
        agSetRealOption(kBaseTolerance, gSavedTolerance);
    } else {
        // Sheets kept at full scale measure in their own units: left alone.
        if (SheetUnitMode == 1) return;
        double mmx = 0, mmy = 0;
        myPixelSize(&mmx, &mmy);
        const double scale = awGetViewScale(window);
        // The old value must be read before the new one is set. A pixel of 0.25 mm at scale 0.01
        // gives a tolerance of 25; a scale or pixel size of 0 leaves the option alone.
        agGetRealOption(kBaseTolerance, &gSavedTolerance);
        if (scale > 0 && mmx > 0) agSetRealOption(kBaseTolerance, mmx / scale);
    }
    gLastKey = key;
}

int32_t abActionLevelCopy(int32_t* kind, char* buffer, int32_t capacity, int32_t* length)
{
    return acCurrentLevelText(kind, buffer, capacity, length);
}

}  // extern "C"
