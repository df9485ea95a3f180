// The generators' parameter table and the current command's key list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "figgen/params.h"
#include "materials/api.h"
#include "figgen_internal.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

// Holds the generators' parameter values in arrays indexed by key, together with the list of keys
// the current command uses. apParamReset fills the arrays from the constant initial rows and
// empties the list; it runs once during static initialisation. Commands then add and remove keys,
// apParamRow hands out one row at a time, and clicks and typed text come in through apParamPanel,
// which checks a value before storing it. Limits are read from the initial rows each time, not
// from the exported arrays.
KV_EXPORT double apParamValuesD[kApParamEntries];
KV_EXPORT int32_t apParamValuesI[kApParamEntries];
KV_EXPORT int32_t apParamKeyStates[kApParamEntries];
KV_EXPORT int32_t apParamKinds[kApParamEntries];
KV_EXPORT int32_t ParamAnchorPoint = 5;
KV_EXPORT int32_t ParamPanelPicture = 0;

namespace {

// Rows of kind 1 keep their value in apParamValuesI, the other two kinds in apParamValuesD. Only
// kind 7 is divided by the drawing scale when typed.
constexpr int32_t kInt = 1, kReal = 3, kLen = 7;
constexpr double kBig = 9999999.9;

struct InitialRow {
    const char* label;
    int32_t kind;
    double value;
    double low, high;
    int32_t state;
};

// Labels are Shift-JIS bytes (the sources are compiled to that code page).
constexpr InitialRow kInitial[kApParamKeys] = {
    {"半径", kLen, 0.0, 0.1, kBig, 0},
    {"半径", kLen, 5000.0, 0.1, kBig, 2},
    {"半径", kLen, 5000.0, 0.1, kBig, 2},
    {"半径", kLen, 400.0, 0.1, kBig, 1},
    {"長軸半径", kLen, 5000.0, 0.1, kBig, 2},
    {"短軸半径", kLen, 2000.0, 0.1, kBig, 2},
    {"始点半径", kLen, 5000.0, 0.1, kBig, 1},
    {"終点半径", kLen, 5000.0, 0.1, kBig, 1},
    {"角数", kInt, 5, 3, 1000, 1},
    {"回転角", kReal, 360.0, -360.0, 360.0, 1},
    {"回転角", kReal, 360.0, -kBig, kBig, 1},
    {"高さ", kLen, 5000.0, -kBig, kBig, 1},
    {"高さ", kLen, 5000.0, -kBig, kBig, 3},
    {"高さ", kLen, 5000.0, -kBig, kBig, 1},
    {"高さ", kLen, 5000.0, -kBig, kBig, 1},
    {"高さ", kLen, 5000.0, -kBig, kBig, 3},
    {"高さ", kLen, 5000.0, -kBig, kBig, 1},
    {"切断高さ", kLen, 4000.0, 0.1, kBig, 3},
    {"幅(B)", kLen, 700.0, 0.1, kBig, 1},
    {"幅(B)", kLen, 400.0, 0.1, kBig, 1},
    {"幅１", kLen, 100.0, 0.0, kBig, 1},
    {"幅２", kLen, 100.0, 0.0, kBig, 1},
    {"幅１", kLen, 100.0, 0.0, kBig, 1},
    {"幅２", kLen, 100.0, 0.0, kBig, 1},
    {"厚さ１", kLen, 100.0, 0.0, kBig, 1},
    {"厚さ２", kLen, 100.0, 0.0, kBig, 1},
    {"奥行(A)", kLen, 700.0, 0.1, kBig, 1},
    {"梁成(A)", kLen, 800.0, 0.1, kBig, 1},
    {"ウェブ(t1)", kLen, 10.0, 0.1, kBig, 1},
    {"ウェブ(t1)", kLen, 10.0, 0.1, kBig, 1},
    {"フランジ(t2)", kLen, 10.0, 0.1, kBig, 1},
    {"フランジ(t2)", kLen, 10.0, 0.1, kBig, 1},
    {"Δｘ", kLen, 0.0, -kBig, kBig, 1},
    {"Δｙ", kLen, 0.0, -kBig, kBig, 1},
    {"扇角", kReal, 0.0, 0.1, 359.9, 2},
    {"半径", kLen, 0.0, 0.1, kBig, 1},
    {"長軸半径", kLen, 0.0, 0.1, kBig, 1},
    {"短軸半径", kLen, 0.0, 0.1, kBig, 1},
    {"高さ", kLen, 0.0, -kBig, kBig, 1},
    {"切断高さ", kLen, 0.0, 0.1, kBig, 1},
    {"扇角", kReal, 0.0, 0.1, 359.9, 1},
    {"あらさ度合", kReal, 1.0, 0.01, kBig, 1},
    {"あらさ度合", kReal, 1.0, 0.01, kBig, 1},
    {"腰高", kLen, 600.0, -kBig, kBig, 3},
    {"腰高", kLen, 600.0, -kBig, kBig, 1},
    {"たて", kLen, 2000.0, -kBig, kBig, 2},
    {"よこ", kLen, 2000.0, -kBig, kBig, 2},
    {"深さ", kLen, 10000.0, -kBig, kBig, 2},
    {"長さ", kLen, 0.1, 0.1, kBig, 2},
    {"傾き", kReal, 0.0, -kBig, kBig, 3},
    {"傾き", kReal, 0.0, -kBig, kBig, 1},
    {"個数", kInt, 1, 1, 10000, 1},
    {"高さ", kLen, 1000.0, -kBig, kBig, 1},
    {"ピッチ", kLen, 1000.0, 0.0, kBig, 2},
    {"始点ｵﾌｾｯﾄ", kLen, 0.0, 0.0, kBig, 2},
    {"終点ｵﾌｾｯﾄ", kLen, 0.0, 0.0, kBig, 2},
    {"始点", kInt, 1, 0, 1, 2},
    {"終点", kInt, 1, 0, 1, 2},
    {"均等", kInt, 0, 0, 1, 2},
    {"図形タイプ", kInt, 41, 32, 41, 2},
};

// The first count entries of keys are valid, in the order they were added and without duplicates.
// grid is 0, or one of the pseudo keys -1 and -2, which take no place in keys.
struct ListState {
    int32_t keys[kApParamListMax];
    int32_t count = 0;
    int32_t grid = 0;
};
ListState gList;

bool inTable(int32_t key) { return key >= 0 && key < kApParamKeys; }

// Only blanks after the number.
bool blankFrom(const char* p)
{
    while (*p == ' ') ++p;
    return *p == '\0';
}

// Angles of a rotation and heights, depths and sizes of figures that would
// collapse at 0.
bool refusesZero(int32_t key) { return key == 9 || (key >= 11 && key <= 16) || key == 38 || key == 45 || key == 46; }

}  // namespace

int32_t apParamRow(int32_t key, ParamTableRow* row)
{
    if (!inTable(key) || !row) return 1;
    const InitialRow& r = kInitial[key];
    *row = ParamTableRow{};
    // The row was zeroed just above, so copying at most one byte less than the field leaves a
    // terminating zero even under a long label.
    std::strncpy(row->label, r.label, sizeof row->label - 1);
    row->kind = r.kind;
    row->intValue = apParamValuesI[key];
    row->value = apParamValuesD[key];
    row->low = r.low;
    row->high = r.high;
    row->state = apParamKeyStates[key];
    return 0;
}

void apParamReset(void)
{
    std::fill(std::begin(apParamValuesD), std::end(apParamValuesD), 0.0);
    std::fill(std::begin(apParamValuesI), std::end(apParamValuesI), 0);
    std::fill(std::begin(apParamKeyStates), std::end(apParamKeyStates), 0);
    std::fill(std::begin(apParamKinds), std::end(apParamKinds), 0);
    for (int32_t k = 0; k < kApParamKeys; ++k) {
        const InitialRow& r = kInitial[k];
        apParamKinds[k] = r.kind;
        apParamKeyStates[k] = r.state;
        // Only one of the two arrays gets the value and the other keeps 0: key 8 starts with
        // apParamValuesI[8] = 5 and apParamValuesD[8] = 0.
        if (r.kind == kInt) apParamValuesI[k] = static_cast<int32_t>(r.value);
        else apParamValuesD[k] = r.value;
    }
    gList = ListState{};
    ParamAnchorPoint = 5;
    ParamPanelPicture = 0;
}

// Works on a copy that is stored only at the end, so a bad key or a full list leaves the current
// list as it was, even when earlier keys of the same call were good. The table is not redrawn
// here.
int32_t apParamAdd(const int32_t* keys, int32_t count)
{
    ListState next = gList;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = keys[i];
        if (k == -1 || k == -2) {
            next.grid = k;
            continue;
        }
        if (!inTable(k)) return m_azerr(1);
        // The duplicate test comes before the room test, so adding a listed key again succeeds
        // even when the list is full, and the key keeps its place.
        if (std::find(next.keys, next.keys + next.count, k) != next.keys + next.count) continue;
        if (next.count >= kApParamListMax) return m_azerr(1);
        next.keys[next.count++] = k;
    }
    gList = next;
    return 0;
}

// Changes the list without bringing the table to it, which lets apParamPanelShow exchange the keys
// and draw once. Keys that are not listed are skipped, and the others keep their order.
int32_t kv::figgen::paramListRemove(const int32_t* keys, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = keys[i];
        if (k == -1 || k == -2) {
            if (gList.grid == k) gList.grid = 0;
            continue;
        }
        int32_t* end = gList.keys + gList.count;
        int32_t* at = std::find(gList.keys, end, k);
        if (at == end) continue;
        std::copy(at + 1, end, at);
        --gList.count;
    }
    return 0;
}

int32_t apParamRemove(const int32_t* keys, int32_t count)
{
    kv::figgen::paramListRemove(keys, count);
    // The table goes with the keys of its command: a shown table follows the
    // list and closes once it is empty.
    kv::figgen::paramPanelFollowList();
    return 0;
}

// Returns the full count even when capacity is smaller, so a caller must read no more than the
// smaller of the two. The grid pseudo key is not reported here.
int32_t apParamList(int32_t* keys, int32_t capacity)
{
    const int32_t n = std::min(gList.count, capacity);
    std::copy(gList.keys, gList.keys + n, keys);
    return gList.count;
}

int32_t apParamGrid(void) { return gList.grid; }

// Returns 0 when the input was handled, 1 when it was refused and 2 when the value is too close to
// 0 for this key. A refusal leaves the stored value and the state unchanged.
int32_t apParamPanel(int32_t key, int32_t action, const char* typed, int32_t length, int32_t* changed)
{
    *changed = 0;
    if (!inTable(key)) return 1;
    if (action == kApPanelClick) {
        // A click swaps states 2 and 3; a row in another state accepts the click without changing.
        int32_t& s = apParamKeyStates[key];
        if (s == 2) s = 3;
        else if (s == 3) s = 2;
        return 0;
    }
    // At most 63 bytes are accepted so that the terminator still fits in text. The copy is needed
    // because the parsers below stop at a zero byte, while the caller gives a length.
    if (action != kApPanelTyped || !typed || length <= 0 || length > 63) return 1;
    char text[64];
    std::memcpy(text, typed, static_cast<size_t>(length));
    text[length] = '\0';
    const InitialRow& r = kInitial[key];
    char* end = nullptr;
    if (r.kind == kInt) {
        const long long n = std::strtoll(text, &end, 10);
        if (end == text || !blankFrom(end)) return 1;
        // strtoll saturates on overflow, so a huge number still ends at the limit. With key 8 and
        // its limits 3 to 1000, a typed 2 becomes 3, while 12.5 was already refused because ".5"
        // is left over.
        const double clamped = std::max(std::min(static_cast<double>(n), r.high), r.low);
        apParamValuesI[key] = static_cast<int32_t>(clamped);
    } else {
        double v = std::strtod(text, &end);
        if (end == text || !blankFrom(end) || !std::isfinite(v)) return 1;
        // A length is typed at the drawing scale; two decimals are kept,
        // truncated, after the nudge that keeps 0.29 from becoming 0.28.
        if (r.kind == kLen) v /= kv::figgen::paramDrawingScale();
        if (v > 0) v += 1e-15;
        else if (v < 0) v -= 1e-15;
        // The clamp bounds the product before it is truncated. A value of 12.349 becomes 1234.9,
        // then 1234, then 12.34; negative values also move toward 0.
        v = std::trunc(std::clamp(v, -1e15, 1e15) * 100.0) / 100.0;
        // The limits come after the truncation, so the result cannot drop below low: 0.05 in a row
        // with low 0.1 is stored as 0.1.
        v = std::max(std::min(v, r.high), r.low);
        double tolerance = 0;
        m_a6z7eg(&tolerance);
        // The ranges of these keys span 0, so the limits alone would let it through. The test sees
        // the truncated value, so a tiny entry counts as 0.
        if (refusesZero(key) && std::fabs(v) < tolerance) return 2;
        apParamValuesD[key] = v;
    }
    // A value typed into a free row is the one to keep.
    if (apParamKeyStates[key] == 2) apParamKeyStates[key] = 3;
    *changed = key;
    return 0;
}

// Replaces previous by next in three keys, whether they are listed or not; a next within the
// tolerance of 0 is ignored. With previous 3000 and next 3500, a key at 3000 becomes 3500 and one
// at 2800 stays. The comparison is exact, so previous must be the very number stored earlier.
void apParamFollowValue(double previous, double next)
{
    double tolerance = 0;
    m_a6z7eg(&tolerance);
    if (next * next < tolerance * tolerance) return;
    bool shown = false;
    for (int32_t k : {15, 16, 47}) {
        // Only a value the layer gave: one typed beside it stays.
        if (apParamValuesD[k] != previous) continue;
        apParamValuesD[k] = next;
        if (std::find(gList.keys, gList.keys + gList.count, k) != gList.keys + gList.count) shown = true;
    }
    // One redraw covers all the changed keys, and none is made when no changed key is listed.
    if (shown) kv::figgen::paramValuesShow();
}

void APPMNT(int32_t source, int32_t* event, int32_t* key, int32_t* more)
{
    // The table answers in its own cells; without it shown nothing changes.
    if (kv::materials::api().apParamTableEvent(source, event, key, more) == 0) return;
    *key = 0;
    *more = 0;
}

namespace {
// The table holds its initial contents from the start of the program.
const bool kLoaded = (apParamReset(), true);
}  // namespace
