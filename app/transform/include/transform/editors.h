// The per-kind editors of the transform mode and the loop they share: the
// user grabs a handle point of the highlighted element and drags it, types
// it into the numeric entry panel or changes a parameter in the parameter
// panel; each finished action redraws the highlight and becomes one step the
// mode can take back. An editor keeps control until an event comes that it
// does not handle, and leaves that event in its arguments.
//
// Invariants
//  - A cancelled action and a click without movement leave the stream word
//    for word as it was and record no undo step.
//  - Every way out of an editor restores the motion switch, frees the
//    height, closes the entry panel, clears the guidance line and drops the
//    element's parameter keys.
//  - An editor writes no word of the element but its handle point (and what
//    its own hooks name).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <array>
#include <cstddef>
#endif

#include "hlwaz/export.h"

KV_BEGIN_C

// The nine arguments of every per-kind editor: the stream under edit
// (capacity words, *length in use), the word of the element's header, the
// pick id of its highlight, and the last event (source, event, model point,
// the pick id it hit) in and out. Results: 0 examine the event left; 2 the
// element cannot be built (edit error 11); 3 the pick search; 5 the stream's
// structure changed; 21 delete the selected material bracket.
typedef int32_t (*BqEditorFn)(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                              int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Points (codes 2, 3 and their 2D forms): the point after the header.
KV_EXPORT int32_t bqh002(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);
// Distance texts (148, 10148): the point at the second word after the header.
KV_EXPORT int32_t bqh148(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// The input the mode and its editors wait on, one table so that tests can
// drive it. Defaults: the point input's, the edit command's and the panels'
// own routines (aqPickSnapNoAux with room for one pick, aqPointSnap,
// b0PickLoop, myEventLButton, bxEventValue, awPointsApart,
// awGetWorkPlaneNormal, bqmedd, appch1).
struct BqInput {
    int32_t (*pickSnap)(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                        int32_t* count);
    int32_t (*pointSnap)(int32_t* source, int32_t* event, double* point);
    int32_t (*pickLoop)(int32_t* source, int32_t* event, int32_t* keys, int32_t capacity, int32_t* count);
    void (*leftButton)(int32_t* down);
    void (*keyValue)(int32_t* value);
    void (*pointsApart)(int32_t window, const double* points, double distance, int32_t* apart);
    void (*workPlaneNormal)(int32_t window, double* normal);
    int32_t (*entryPanel)(int32_t* source, int32_t* event, double* entered);
    void (*paramPanel)(int32_t source, int32_t* event, double* stream, int32_t words, int32_t mode,
                       const int32_t* starts, const int32_t* firstKey, int32_t count, int32_t* changed);
};
KV_EXPORT const struct BqInput* bqInput(void);
// nullptr restores the defaults.
KV_EXPORT void bqSetInput(const struct BqInput* input);

KV_END_C

#ifdef __cplusplus
namespace kv::transform {

// The arguments of one editor call.
struct EditorCall {
    double* stream;
    int32_t capacity;
    int32_t* length;
    int32_t wordIndex;
    int32_t pickId;
    int32_t* source;
    int32_t* event;
    double* point;
    int32_t* pickedId;
};

// The standard editor loop with its per-editor hooks. An editor that is
// the loop with nothing added names its handle point and nothing else.
class StandardEditor {
public:
    virtual ~StandardEditor() = default;
    int32_t run(const EditorCall& call);

protected:
    // The word offset of the handle point after the element's header.
    virtual int32_t handleOffset() const = 0;
    // After the handle point took its new position (every update step).
    virtual void update(const EditorCall&) {}
    // After a finished action's highlight was redrawn.
    virtual void finishExtras(const EditorCall&) {}
    // The kind of a numeric entry: 3 while the handle is at the grabbed
    // point, else 1 (which records no undo step).
    virtual int32_t numericKind(double distance2, double tolerance2) const { return distance2 <= tolerance2 ? 3 : 1; }
    // An event of a sub-window of the editor's own: true when it took it.
    virtual bool ownPanel(const EditorCall&) { return false; }
    // The editors whose keys need the parameter panel rebuilt.
    virtual bool rebuildsPanel() const { return false; }
};

// The least count of words after the header an element needs before its
// editor may read it (2D forms: the 2D count); 0 none asked.
constexpr std::array<int16_t, 177> leastCounts(bool twoD)
{
    std::array<int16_t, 177> t{};
    t[2] = twoD ? 2 : 3;
    t[3] = twoD ? 4 : 6;
    t[148] = twoD ? 3 : 4;
    for (const int c : {140, 141, 142, 143, 149}) t[static_cast<std::size_t>(c)] = 1;
    return t;
}
inline constexpr std::array<int16_t, 177> BqLeastCount3D = leastCounts(false);
inline constexpr std::array<int16_t, 177> BqLeastCount2D = leastCounts(true);

// True when the element (its header's code and count) holds the words its
// editor reads.
constexpr bool bqHoldsLeastCount(int32_t code, int32_t count)
{
    const bool twoD = code > 10000;
    const int32_t c = twoD ? code - 10000 : code;
    if (c < 0 || c >= 177 || count < 0) return false;
    return count >= (twoD ? BqLeastCount2D : BqLeastCount3D)[static_cast<std::size_t>(c)];
}

}  // namespace kv::transform
#endif
