// The engine's numbered settings and its process-wide state.
//
// Invariants
//  - A getter or setter touches nothing for a number outside its family and
//    leaves azerr alone.
//  - Option 4 has no storage: reading leaves the caller's variable as it was.
//  - The collected-point record, once allocated, always has room for one more
//    point (3 doubles) after its count.
#include <vector>

#include "engine.h"
#include "hlwaz/status.h"

// agResetEngine copies this same constant back, so a reset and a fresh load start from equal
// options.
AgOptions agOptions = kAgOptionsAtLoad;

int32_t AgArrowMode = 0;
float AgArrowMarkers[6] = {0, 0, 0, 0, 0, 0};
int32_t AgNoArrowAttributes = 0;
int32_t AgArrowGroupMode = 0;
int32_t AgDimGroupMode = 0;
int32_t agSourceTag = 0;
int32_t agHatchMode = 0;
int32_t PrimitiveClassMark = 0;
int32_t PickWindowFlag = 0;
int32_t PickWindowNumber = 0;
double PickWindowCentre[2] = {0, 0};
double PickWindowHalfSize = 0;
int32_t AgCentreCollection = 0;
// An empty box is inverted, with huge minimums first and huge negative maximums after, so the
// first box united with it replaces all six limits.
double AgRunningBox[6] = {1.797693e308, 1.797693e308, 1.797693e308, -1.797693e308, -1.797693e308, -1.797693e308};
AgDimSlots AgDimAttributes{};
AgTextureState TextureMapState{};
const double* AgValueTextRef = nullptr;
int32_t AgMaterialSwitch = 0;

namespace kv::engine {

// The function-local static is built at the first call, so the object exists whatever the order in
// which other globals are initialised.
ArrayClip& arrayClip()
{
    static ArrayClip c;
    return c;
}

namespace {

std::vector<double>& materials()
{
    static std::vector<double> m;
    return m;
}

// Header word (code, count of doubles) then x, y, z per point.
struct Centres {
    // The vector's size is the room, not the length in use, which is the header's count plus 1.
    std::vector<double> words;
    bool allocated = false;
};
Centres& centres()
{
    static Centres c;
    return c;
}

// 301 words hold the header and 100 points; each growth adds room for 100 more.
constexpr int32_t kCentreStart = 301, kCentreStep = 300;

}  // namespace

void setEmptyBox(double* box)
{
    for (int i = 0; i < 3; ++i) {
        box[i] = azdmax;
        box[i + 3] = azdmin;
    }
}

// Uniting with an empty box changes nothing. Box x range 0..2 with other 1..5 becomes 0..5.
void uniteBox(double* box, const double* other)
{
    for (int i = 0; i < 3; ++i) {
        box[i] = std::min(box[i], other[i]);
        box[i + 3] = std::max(box[i + 3], other[i + 3]);
    }
}

// Keeps the storage and any earlier growth; old coordinates stay behind the zero count and are
// overwritten later.
void resetCentres()
{
    Centres& c = centres();
    if (!c.allocated) {
        c.words.assign(kCentreStart, 0.0);
        c.allocated = true;
    }
    c.words[0] = header(0, 0);
}

void collectCentre(double x, double y, double z)
{
    Centres& c = centres();
    if (!c.allocated) resetCentres();
    const int32_t count = countOf(c.words.data());
    const size_t used = static_cast<size_t>(count) + 1;
    // Growing before the last slot is taken keeps the promised spare point: with 99 points, used
    // is 298 and 3 words are left, so the record becomes 601 words before the 100th is stored.
    if (c.words.size() - used < 4) c.words.resize(c.words.size() + kCentreStep, 0.0);
    c.words[used] = x;
    c.words[used + 1] = y;
    c.words[used + 2] = z;
    // The code in the header is carried over unchanged; agTakeCentres is what sets it from the
    // number of points.
    c.words[0] = header(lowInt(c.words.data()), count + 3);
}


}  // namespace kv::engine

using namespace kv::engine;

extern "C" {

KV_EXPORT int32_t agGetIntOption(int32_t number, int32_t* value)
{
    if (number < 0 || number > 37) return 1;
    if (number != 4 && value) *value = opt(number);
    return 0;
}

KV_EXPORT int32_t agGetRealOption(int32_t number, double* value)
{
    if (number < 100 || number > 112) return 1;
    if (value) *value = real(number);
    return 0;
}

KV_EXPORT int32_t agSetIntOption(int32_t number, int32_t value)
{
    if (number < 0 || number > 37) return 1;
    if (number != 4) opt(number) = value;
    return 0;
}

KV_EXPORT int32_t agSetRealOption(int32_t number, double value)
{
    if (number < 100 || number > 112) return 1;
    real(number) = value;
    return 0;
}

// A null array is accepted for a known number and leaves the stored vector as it was. Number 200
// reads three doubles, 201 reads two.
KV_EXPORT int32_t agSetVectorOption(int32_t number, const double* values)
{
    if (number == 200) {
        if (values) std::copy(values, values + 3, agOptions.vector200);
        return 0;
    }
    if (number == 201) {
        if (values) std::copy(values, values + 2, agOptions.vector201);
        return 0;
    }
    return 1;
}

KV_EXPORT int32_t agSetDimAttrValue(int32_t number, float value)
{
    if (number != 300) return 1;
    agOptions.value300 = value;
    return 0;
}

KV_EXPORT void agSetScaleUnionFactor(double factor) { agOptions.scaleUnionFactor = factor; }

KV_EXPORT void agSetArrayViewClip(int32_t on, double centreX, double centreY, double halfSize)
{
    arrayClip() = ArrayClip{on, centreX, centreY, halfSize};
}

// With the switch off the records are ignored and 0 is returned. The whole stream is walked before
// the assignment, so a rejected one leaves the earlier set in place; n = 0 empties it.
KV_EXPORT int32_t agTakeMaterials(const double* records, int32_t n)
{
    if (!AgMaterialSwitch) return 0;
    if (n < 0 || (n > 0 && !records)) return kv::fail(2);
    for (int64_t p = 0; p < n;) {
        if (!fits(records, p, n)) return kv::fail(2);
        // Records with counts 3 and 2 put p at 0, 4 and then 7, which ends the walk when n is 7.
        p += countOf(records + p) + 1;
    }
    materials().assign(records, records + n);
    return 0;
}

KV_EXPORT void agDropMaterials(void) { materials().clear(); }

// The pointer leads into the vector itself and holds only until the set is next replaced, dropped
// or reset.
KV_EXPORT const double* agMaterials(int32_t* n)
{
    if (n) *n = static_cast<int32_t>(materials().size());
    return materials().empty() ? nullptr : materials().data();
}

namespace {
// Position i here is position i in the state's ints. The getter and setter share the table, so a
// saved state goes back to the same options; slot 11 is AgArrowMode.
constexpr int32_t kStateInts[11] = {0, 1, 2, 6, 7, 8, 12, 16, 17, 22, 26};
}

KV_EXPORT void agGetExpansionState(AgExpansionState* state)
{
    if (!state) return;
    for (int i = 0; i < 11; ++i) state->ints[i] = opt(kStateInts[i]);
    state->ints[11] = AgArrowMode;
    state->reals[0] = real(100);
    state->reals[1] = real(101);
}

KV_EXPORT void agSetExpansionState(const AgExpansionState* state)
{
    if (!state) return;
    for (int i = 0; i < 11; ++i) opt(kStateInts[i]) = state->ints[i];
    AgArrowMode = state->ints[11];
    real(100) = state->reals[0];
    real(101) = state->reals[1];
}

void agResetEngineState();  // the interpreter's own counters (interp.cpp)

// The collected centres are not reset here; resetCentres and agReleaseCentreList deal with them.
KV_EXPORT void agResetEngine(void)
{
    agOptions = kAgOptionsAtLoad;
    AgArrowMode = AgNoArrowAttributes = AgArrowGroupMode = AgDimGroupMode = 0;
    std::fill(AgArrowMarkers, AgArrowMarkers + 6, 0.0f);
    agSourceTag = agHatchMode = PrimitiveClassMark = 0;
    PickWindowFlag = PickWindowNumber = 0;
    PickWindowCentre[0] = PickWindowCentre[1] = PickWindowHalfSize = 0;
    AgCentreCollection = 0;
    setEmptyBox(AgRunningBox);
    AgDimAttributes = AgDimSlots{};
    TextureMapState = AgTextureState{};
    AgValueTextRef = nullptr;
    AgMaterialSwitch = 0;
    materials().clear();
    arrayClip() = ArrayClip{};
    agResetEngineState();
}

KV_EXPORT void agReleaseCentreList(void)
{
    centres().words.clear();
    centres().words.shrink_to_fit();
    // Clearing the flag makes the next use rebuild the 301 words; without it resetCentres would
    // write a header into an empty vector.
    centres().allocated = false;
}

KV_EXPORT void agFreeBuffer(void) { agReleaseCentreList(); }

}  // extern "C"

// Copies the record without emptying it, so later points add to the same list. One point gets code
// 2, more get code 6, and no points give a lone header.
extern "C" KV_EXPORT int32_t agTakeCentres(double* out, int32_t capacity, int32_t* n)
{
    Centres& c = centres();
    if (!c.allocated) resetCentres();
    double* rec = c.words.data();
    const int32_t count = countOf(rec);
    if (count == 3) rec[0] = header(2, 3);
    else if (count > 3) rec[0] = header(6, count);
    const int32_t length = count + 1;
    // The length is reported before the room is checked, so a caller refused with 1 knows what to
    // allocate: two points need 7 words.
    if (n) *n = length;
    if (capacity < length) return kv::fail(1);
    std::copy(rec, rec + length, out);
    return 0;
}
