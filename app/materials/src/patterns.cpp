// The line-type and hatch pattern lists: storage, growth and lookups.
//
// Invariants
//  - The stipple list has one entry more than the pattern list (entry 0 the
//    solid line), each list's count at most its capacity.
//  - The pattern list is sorted by number, so each class is one index range
//    (first, after; -1 both while empty).
//  - Every pattern's words lie in the pool: word 0 = n + 1, n >= 1.
#include "materials/linesamples.h"
#include "materials/patterns.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "figset/hatching.h"
#include "figset/services.h"
#include "graphics/services.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace kv::materials {
namespace {

// Growth steps: 50 entries for each list and 400 words for the pool, always added together by
// bcGrowPatternLists.
constexpr int32_t kListStep = 50, kPoolStep = 400;

// The capacities are limits kept by hand, separate from the vectors' own; a capacity of 0 means
// the lists are not started, and adding is refused. Pattern i has its stipple at entry i + 1, so
// the two lists must be extended together. Patterns are held as pool offsets because growth can
// move the pool.
struct Lists {
    int32_t stippleCapacity = 0, patternCapacity = 0, dashCapacity = 0, poolCapacity = 0;
    std::vector<int32_t> stippleNumbers;
    std::vector<LineTypeStipple> stipples;
    std::vector<int32_t> patternNumbers, patternAt;  // pool offsets
    std::vector<int32_t> dashNumbers, dashAt;
    std::vector<int32_t> pool;
    // Class 2 starts as 0, 0 rather than -1, so its empty test is after == 0; patternIndex() and
    // classUnset() treat it separately for that reason.
    int32_t first[3] = {-1, -1, 0}, after[3] = {-1, -1, 0};
};
Lists gLists;

// Entries are copies of the table's words, numbered from 1 for callers. loaded is kept apart from
// the entries so that the copy is made once.
struct HatchList {
    bool loaded = false;
    std::vector<std::vector<double>> entries;  // number word, then data
};
HatchList gHatch;

// Pool words are integers, and lengths are kept as their raw float bits; memcpy converts without
// breaking the aliasing rules, and wordOf() is the inverse.
float floatAt(int32_t word)
{
    float f = 0;
    std::memcpy(&f, &word, 4);
    return f;
}
int32_t wordOf(float f)
{
    int32_t w = 0;
    std::memcpy(&w, &f, 4);
    return w;
}

// The class (0-2) of a pattern-list number, -1 none.
int32_t classOf(int32_t number)
{
    if (number >= 2 && number <= 99) return 0;
    if (number >= 100 && number <= 199) return 1;
    if (number >= 200 && number <= 10000) return 2;
    return -1;
}

// The pattern-list index of a number within its class's range, -1 none.
int32_t patternIndex(int32_t number)
{
    const int32_t c = classOf(number);
    if (c < 0) return -1;
    int32_t from = gLists.first[c], to = gLists.after[c];
    // Without this test an empty class 2 would look like a range starting at index 0.
    if (c == 2 && from == 0 && to == 0) return -1;
    if (from < 0) return -1;
    // The number itself is compared, so a range borrowed by finishLineTypeLoad() gives no false
    // hit: looking for 150 among class 0's patterns ends in -1.
    for (int32_t i = from; i < to && i < static_cast<int32_t>(gLists.patternNumbers.size()); ++i)
        if (gLists.patternNumbers[static_cast<size_t>(i)] == number) return i;
    return -1;
}

// The pointer is good only until the pool next grows; keep the offset, not the pointer, across
// anything that stores a pattern.
const int32_t* patternWords(int32_t at) { return gLists.pool.data() + at; }
int32_t segmentsOf(int32_t at) { return patternWords(at)[0] - 1; }
// k counts from 0; the lengths follow the word count and the total, hence 2 + k.
float segment(int32_t at, int32_t k) { return floatAt(patternWords(at)[2 + k]); }

// Stores the word count, the sum of absolute lengths, then the lengths: 4, -2, 1, -2 becomes 5,
// 9.0, 4, -2, 1, -2, six words in all. Returns the offset of the first word, or -1 with nothing
// stored.
int32_t storePattern(const float* lengths, int32_t n)
{
    const int32_t need = n + 2;
    // A loop, since one step of 400 words may not be enough for a long pattern.
    while (static_cast<int32_t>(gLists.pool.size()) + need > gLists.poolCapacity)
        if (bcGrowPatternLists() != 0) return -1;
    const int32_t at = static_cast<int32_t>(gLists.pool.size());
    float total = 0;
    for (int32_t k = 0; k < n; ++k) total += std::fabs(lengths[k]);
    gLists.pool.push_back(n + 1);
    gLists.pool.push_back(wordOf(total));
    for (int32_t k = 0; k < n; ++k) gLists.pool.push_back(wordOf(lengths[k]));
    return at;
}

int32_t copyPattern(int32_t kind, int32_t at, int32_t* out, int32_t capacity)
{
    const int32_t words = segmentsOf(at) + 1;
    if (capacity <= words + 1) return kv::fail(2);
    out[0] = kind;
    std::copy_n(patternWords(at), words, out + 1);
    return 0;
}

// The hatch-pattern list from the hatch table read at start-up, once.
void fillHatchList()
{
    if (gHatch.loaded) return;
    const HatchPatternTable* table = apHatchTableCurrent();
    // loaded stays false while there is no table or an empty one, so a later lookup tries again.
    if (!table || table->patterns.empty()) return;
    gHatch.entries.clear();
    for (const HatchPattern& p : table->patterns) gHatch.entries.push_back(p.words);
    gHatch.loaded = true;
}

// The signed runs of count bits from the top of a 32-bit pattern.
std::vector<double> runsOf(uint32_t bits, int32_t count, double unit)
{
    std::vector<double> runs;
    // Set bits give positive runs and clear bits negative ones; neighbours of the same kind are
    // merged. The top bits 11001100 with unit 1 give 2, -2, 2, -2. Counts above 32 are cut to the
    // word's width.
    for (int32_t i = 0; i < count && i < 32; ++i) {
        const bool on = (bits >> (31 - i)) & 1u;
        const double step = on ? unit : -unit;
        if (!runs.empty() && (runs.back() > 0) == on) runs.back() += step;
        else runs.push_back(step);
    }
    return runs;
}

bool runsMatch(const std::vector<double>& entry, const std::vector<double>& input, double t)
{
    // The entry may hold the input several times over, so its length must be a multiple of the
    // input's: an entry 2, -2, 2, -2 can match an input 2, -2, but not the other way round.
    if (input.empty() || entry.empty() || entry.size() % input.size() != 0) return false;
    for (size_t i = 0; i < entry.size(); ++i) {
        const double a = entry[i], b = input[i % input.size()];
        if (t == 1.0) {
            if (a != b) return false;
        } else {
            const double r = a / b;
            // Runs of opposite sign give a negative ratio and fail. Written as a negation, the
            // test also refuses the NaN that 0 / 0 gives.
            if (!(r >= 1.0 / t && r <= t)) return false;
        }
    }
    return true;
}

// Sum of squared differences of the absolute normalised lengths at the
// positions used; false when a reference is 0.
bool deviation(const float* in, int32_t at, int32_t n, bool dotted, double* dev)
{
    // A dotted pattern begins with length 0, which cannot serve as the divisor, so position 1 is
    // the reference and only the odd positions are compared.
    const int32_t ref = dotted ? 1 : 0;
    const double a = std::fabs(in[ref]), b = std::fabs(segment(at, ref));
    if (a == 0 || b == 0) return false;
    double sum = 0;
    for (int32_t k = dotted ? 1 : 0; k < n; k += dotted ? 2 : 1) {
        // Dividing by the reference leaves proportions only: 4, -2 against 8, -4 compares 1, 0.5
        // with 1, 0.5 and deviates by 0. The difference in size is judged later by m_bclchk.
        const double d = std::fabs(in[k]) / a - std::fabs(segment(at, k)) / b;
        sum += d * d;
    }
    *dev = sum;
    return true;
}

std::vector<bool> longShort(const float* v, int32_t n)
{
    double mx = 0, mn = 0;
    for (int32_t k = 0; k < n; ++k) {
        mx = std::max(mx, double(v[k]));
        mn = std::min(mn, double(v[k]));
    }
    // The limit is the mean of the longest dash and the longest gap, plus 0.5. For 10, -2, 2, -2
    // that is (10 + 2) / 2 + 0.5 = 6.5, so only the first length counts as long.
    const double limit = (std::fabs(mx) - std::fabs(mn)) / 2 + std::fabs(mn) + 0.5;
    std::vector<bool> out(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) out[static_cast<size_t>(k)] = std::fabs(v[k]) > limit;
    return out;
}

}  // namespace

// Has to run before anything is added. Entry 0, line type 1, is the solid line, and it is what
// shifts the stipples by one against the patterns.
void startPatternLists()
{
    gLists = Lists{};
    gLists.stippleCapacity = gLists.patternCapacity = gLists.dashCapacity = kListStep;
    gLists.poolCapacity = kPoolStep;
    gLists.stippleNumbers.push_back(1);
    gLists.stipples.push_back(LineTypeStipple{1, 0xFFFF, 0});
}

void freePatternLists()
{
    // Capacities drop back to 0, so additions are refused until startPatternLists() runs again.
    gLists = Lists{};
    bcFreeHatchList();
}

int32_t addLineTypePattern(int32_t number, const float* lengths, int32_t n, int32_t factor, int32_t stipple)
{
    const int32_t c = classOf(number);
    if (c < 0 || n < 1 || gLists.stippleCapacity == 0) return 1;
    // Numbers must rise strictly, so duplicates are refused too; otherwise a class would no longer
    // be one unbroken index range.
    if (!gLists.patternNumbers.empty() && number <= gLists.patternNumbers.back()) return 1;
    while (static_cast<int32_t>(gLists.stipples.size()) >= gLists.stippleCapacity ||
           static_cast<int32_t>(gLists.patternNumbers.size()) >= gLists.patternCapacity)
        if (bcGrowPatternLists() != 0) return 1;
    // The pool is filled before any list is touched, so a failure here leaves numbers, offsets and
    // stipples in step.
    const int32_t at = storePattern(lengths, n);
    if (at < 0) return 1;
    const int32_t index = static_cast<int32_t>(gLists.patternNumbers.size());
    gLists.patternNumbers.push_back(number);
    gLists.patternAt.push_back(at);
    gLists.stippleNumbers.push_back(number);
    gLists.stipples.push_back(LineTypeStipple{factor, stipple, 0});
    // Example: adding 2, 3 and 100 in turn gives class 0 the range 0 to 2 and class 1 the range 2
    // to 3, the end not included.
    if (gLists.first[c] < 0 || (c == 2 && gLists.after[c] == 0)) gLists.first[c] = index;
    gLists.after[c] = index + 1;
    return 0;
}

int32_t addDashPattern(int32_t number, const float* lengths, int32_t n)
{
    // Dash patterns have their own number range and list, with no stipple and no class range.
    // Lookups scan the whole list, so their order is free; of two equal numbers, bcLineTypeData
    // finds the first.
    if (number < 10001 || number > 20000 || n < 1 || gLists.dashCapacity == 0) return 1;
    while (static_cast<int32_t>(gLists.dashNumbers.size()) >= gLists.dashCapacity)
        if (bcGrowPatternLists() != 0) return 1;
    const int32_t at = storePattern(lengths, n);
    if (at < 0) return 1;
    gLists.dashNumbers.push_back(number);
    gLists.dashAt.push_back(at);
    return 0;
}

namespace {

bool classUnset(int32_t c) { return gLists.first[c] < 0 || (c == 2 && gLists.after[2] == 0); }

// m + 1 words into the pool, growing it (and the lists) while it cannot take
// them; the pool offset, -1 when it cannot grow.
int32_t storeRaw(const int32_t* pattern)
{
    // pattern[0] is the number of lengths plus one, so a 5 means six words: the count, the total
    // and four lengths. The words must not lie in the pool itself, since growing or inserting can
    // move them.
    const int32_t need = pattern[0] + 1;
    while (static_cast<int32_t>(gLists.pool.size()) + need > gLists.poolCapacity)
        if (bcGrowPatternLists() != 0) return -1;
    const int32_t at = static_cast<int32_t>(gLists.pool.size());
    gLists.pool.insert(gLists.pool.end(), pattern, pattern + need);
    return at;
}

// Owns every array that the record points to; the record is usable only as long as these vectors
// stay unchanged.
struct RecordStore {
    std::vector<int32_t> plain, lowerNumbers, upperNumbers;
    std::vector<LineTypePattern> lower, upper;
    std::vector<std::vector<float>> lowerValues, upperValues;
    LineTypeListsRecord record{};
};
RecordStore gRecord;

}  // namespace

void setPlainLineType(int32_t factor, int32_t stipple)
{
    // Does nothing before startPatternLists(), when there is no entry 0 to change.
    if (gLists.stipples.empty()) return;
    gLists.stipples[0].factor = factor;
    gLists.stipples[0].pattern = stipple;
}

// Takes a pattern already in pool form, total included. The class ranges rely on the caller
// passing numbers in ascending order, as this function does not compare them with the last one.
int32_t loadLineTypePattern(int32_t number, const int32_t* pattern, int32_t factor, int32_t stipple)
{
    const int32_t c = classOf(number);
    // A first word below 2 would mean a pattern without lengths.
    if (c < 0 || pattern[0] < 2 || gLists.stippleCapacity == 0) return 1;
    while (static_cast<int32_t>(gLists.stipples.size()) >= gLists.stippleCapacity ||
           static_cast<int32_t>(gLists.patternNumbers.size()) >= gLists.patternCapacity)
        if (bcGrowPatternLists() != 0) return 1;
    const int32_t at = storeRaw(pattern);
    if (at < 0) return 1;
    const int32_t index = static_cast<int32_t>(gLists.patternNumbers.size());
    gLists.patternNumbers.push_back(number);
    gLists.patternAt.push_back(at);
    gLists.stippleNumbers.push_back(number);
    gLists.stipples.push_back(LineTypeStipple{factor, stipple, 0});
    if (classUnset(c)) gLists.first[c] = index;
    gLists.after[c] = index + 1;
    return 0;
}

int32_t loadDashPattern(int32_t number, const int32_t* pattern)
{
    if (number < 10001 || number > 20000 || pattern[0] < 2 || gLists.dashCapacity == 0) return 1;
    while (static_cast<int32_t>(gLists.dashNumbers.size()) >= gLists.dashCapacity)
        if (bcGrowPatternLists() != 0) return 1;
    const int32_t at = storeRaw(pattern);
    if (at < 0) return 1;
    gLists.dashNumbers.push_back(number);
    gLists.dashAt.push_back(at);
    return 0;
}

void finishLineTypeLoad()
{
    // An empty class 1 takes over class 0's range, so its bounds are no longer -1 once class 0 has
    // patterns. Lookups of 100 to 199 still find nothing there, because the numbers are compared.
    if (gLists.first[1] < 0) gLists.first[1] = gLists.first[0];
    if (gLists.after[1] < 0) gLists.after[1] = gLists.after[0];
}

// Returns a pointer to static storage that the next call rebuilds, which invalidates the earlier
// record and every array reached through it.
const LineTypeListsRecord* buildLineTypeListsRecord()
{
    RecordStore& r = gRecord;
    r = RecordStore{};
    if (!gLists.stippleNumbers.empty()) r.plain.push_back(gLists.stippleNumbers[0]);
    auto fill = [](const std::vector<int32_t>& numbers, const std::vector<int32_t>& at,
                   std::vector<int32_t>* outNumbers, std::vector<std::vector<float>>* values,
                   std::vector<LineTypePattern>* out) {
        for (size_t i = 0; i < numbers.size(); ++i) {
            const int32_t* w = patternWords(at[i]);
            std::vector<float> v(static_cast<size_t>(w[0] - 1));
            for (size_t k = 0; k < v.size(); ++k) v[k] = floatAt(w[2 + k]);
            outNumbers->push_back(numbers[i]);
            values->push_back(std::move(v));
            out->push_back(LineTypePattern{w[0], floatAt(w[1]), nullptr});
        }
        // The value pointers are set in a second pass, when all the value arrays are in place.
        for (size_t i = 0; i < out->size(); ++i) (*out)[i].values = (*values)[i].data();
    };
    fill(gLists.patternNumbers, gLists.patternAt, &r.lowerNumbers, &r.lowerValues, &r.lower);
    fill(gLists.dashNumbers, gLists.dashAt, &r.upperNumbers, &r.upperValues, &r.upper);
    // Counts and pointers are taken last, since a later push_back could reallocate the arrays they
    // refer to.
    r.record.plainCount = static_cast<int32_t>(r.plain.size());
    r.record.plain = r.plain.data();
    r.record.lower = LineTypeList{static_cast<int32_t>(r.lower.size()), r.lowerNumbers.data(), r.lower.data()};
    r.record.upper = LineTypeList{static_cast<int32_t>(r.upper.size()), r.upperNumbers.data(), r.upper.data()};
    return &r.record;
}

void patternCapacities(int32_t* stipples, int32_t* patterns, int32_t* dashes, int32_t* pool)
{
    *stipples = gLists.stippleCapacity;
    *patterns = gLists.patternCapacity;
    *dashes = gLists.dashCapacity;
    *pool = gLists.poolCapacity;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcLineTypeList(int32_t lineType)
{
    const int32_t c = classOf(lineType);
    // Class 2 and dash numbers have no list here and give 0, the same answer as an unknown number
    // or an entry whose list is still at its initial 0.
    if (c != 0 && c != 1) return 0;
    const int32_t i = patternIndex(lineType);
    if (i < 0 || i + 1 >= static_cast<int32_t>(gLists.stipples.size())) return 0;
    return gLists.stipples[static_cast<size_t>(i + 1)].list;
}

int32_t bcLineTypeData(int32_t lineType, int32_t* out, int32_t capacity)
{
    // The solid line has no lengths, so it is returned as three words: kind 1, the absolute factor
    // and the stipple bits.
    if (lineType == 1 && !gLists.stipples.empty()) {
        if (capacity < 3) return kv::fail(2);
        out[0] = 1;
        out[1] = std::abs(gLists.stipples[0].factor);
        out[2] = gLists.stipples[0].pattern;
        return 0;
    }
    if (lineType >= 2 && lineType <= 10000) {
        if (const int32_t i = patternIndex(lineType); i >= 0)
            return copyPattern(3, gLists.patternAt[static_cast<size_t>(i)], out, capacity);
    } else if (lineType >= 10001 && lineType <= 20000) {
        for (size_t i = 0; i < gLists.dashNumbers.size(); ++i)
            if (gLists.dashNumbers[i] == lineType) return copyPattern(2, gLists.dashAt[i], out, capacity);
    }
    // An unknown number still fills in a solid line, so the caller has something to draw with,
    // while the failure status 1 tells it the type was not found.
    if (capacity <= 2) return kv::fail(2);
    out[0] = 1;
    out[1] = 1;
    out[2] = 65535;
    return kv::fail(1);
}

int32_t bcGetLineTypeDef(int32_t lineType, int32_t* kind, int32_t* factor, int32_t* pattern)
{
    // s stays null for unknown numbers, for dash numbers and for patterns whose stipple is 0;
    // these all get the solid line's values together with a failure status.
    const LineTypeStipple* s = nullptr;
    int32_t k = 1;
    if (lineType == 1 && !gLists.stipples.empty()) {
        s = &gLists.stipples[0];
    } else if (lineType >= 2 && lineType <= 10000) {
        const int32_t i = patternIndex(lineType);
        if (i >= 0 && i + 1 < static_cast<int32_t>(gLists.stipples.size()) &&
            gLists.stipples[static_cast<size_t>(i + 1)].pattern != 0) {
            s = &gLists.stipples[static_cast<size_t>(i + 1)];
            k = 3;
        }
    }
    if (!s) {
        *kind = 1;
        *factor = 1;
        *pattern = 0xFFFF;
        return kv::fail(1);
    }
    *kind = k;
    *factor = std::abs(s->factor);
    *pattern = s->pattern;
    return 0;
}

// Hands out the live entries, not a copy: changes through the pointer take effect at once, and the
// pointer must be fetched again after patterns are added or the lists freed.
LineTypeStipple* bcLineTypeTable(int32_t* count)
{
    if (count) *count = static_cast<int32_t>(gLists.stipples.size());
    return gLists.stipples.empty() ? nullptr : gLists.stipples.data();
}

// Finds the stored pattern nearest to the given lengths. Candidates need the same number of
// lengths; proportions decide which qualify, and the size of the reference length picks among
// them. *out is 0 when nothing fits.
int32_t m_bclchk(int32_t mode, int32_t n, const float* values, int32_t* out)
{
    if (n < 1) return 2;
    // A single length has no gap, so it is the solid line, number 1.
    if (n == 1) {
        *out = 1;
        return 0;
    }
    *out = 0;
    const bool dotted = values[0] == 0;
    const std::vector<int32_t>& numbers = dotted ? gLists.dashNumbers : gLists.patternNumbers;
    const std::vector<int32_t>& at = dotted ? gLists.dashAt : gLists.patternAt;
    const int32_t ref = dotted ? 1 : 0;
    const double mine = std::fabs(values[ref]);
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (segmentsOf(at[i]) != n) continue;
        double dev = 0;
        if (!deviation(values, at[i], n, dotted, &dev)) continue;
        // Mode 0 demands a deviation of at most 0.1; other modes accept any candidate that could
        // be compared.
        if (mode == 0 && !(dev <= 0.1)) continue;
        const double gap = std::fabs(std::fabs(segment(at[i], ref)) - mine);
        // For 4, -2 the stored 8, -4 and 5, -2.5 both deviate by 0, but their gaps are 4 and 1, so
        // the second wins. On equal gaps the later pattern is taken.
        if (gap <= best) {
            best = gap;
            *out = numbers[i];
        }
    }
    // best is still infinite past this point, since it is only lowered together with *out, so the
    // second search starts fresh. Dotted input has no such second search.
    if (*out != 0 || dotted) return 0;
    // No pattern near enough: one of the same long and short sequence.
    const std::vector<bool> shape = longShort(values, n);
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (segmentsOf(at[i]) != n) continue;
        std::vector<float> theirs(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) theirs[static_cast<size_t>(k)] = segment(at[i], k);
        if (longShort(theirs.data(), n) != shape) continue;
        const double gap = std::fabs(std::fabs(theirs[0]) - mine);
        if (gap <= best) {
            best = gap;
            *out = numbers[i];
        }
    }
    return 0;
}

int32_t bcLineTypeMatch(int32_t n, const float* values, int32_t* out) { return m_bclchk(0, n, values, out); }

int32_t bcMatchLineBits(uint32_t bits, int32_t count, float unit, int32_t* out)
{
    const std::vector<double> input = runsOf(bits, count, unit);
    std::vector<double> cyclic;
    // A repeating pattern runs on from its end into its start, so equal first and last runs are
    // really one: 2, -4, 2 becomes 4, -4. Both forms are tried below.
    if (input.size() > 1 && input.back() == input.front()) {
        cyclic.assign(input.begin(), input.end() - 1);
        cyclic[0] *= 2;
    }
    // The first class's stipples: entry 0 and one for each of its patterns.
    const int32_t end = gLists.after[0] > 0 ? gLists.after[0] + 1 : 1;
    std::vector<std::vector<double>> entries;
    for (int32_t j = 0; j < end && j < static_cast<int32_t>(gLists.stipples.size()); ++j) {
        const LineTypeStipple& s = gLists.stipples[static_cast<size_t>(j)];
        // Stipples use 16 bits, while runsOf() reads from the top of a 32-bit word, hence the
        // shift; the factor stretches each bit.
        entries.push_back(runsOf(static_cast<uint32_t>(s.pattern) << 16, 16, std::abs(s.factor)));
    }
    for (int32_t step = 0; step < 10; ++step) {
        const double t = 1.0 + 0.1 * step;
        for (size_t j = 0; j < entries.size(); ++j)
            if (runsMatch(entries[j], input, t) || (!cyclic.empty() && runsMatch(entries[j], cyclic, t))) {
                *out = static_cast<int32_t>(j) + 1;
                return 0;
            }
    }
    return kv::fail(2);
}

int32_t bcLineTypeExact(int32_t n, const float* values, int32_t* out)
{
    if (n < 1) return 2;
    *out = 0;
    if (n == 1) {
        *out = 1;
        return 0;
    }
    // Dotted patterns are not searched here: *out stays 0 and the status is still success.
    if (values[0] == 0) return 0;
    double eps = 0;
    m_a6z7eg(&eps);
    // The permitted difference is the square of the tolerance from m_a6z7eg. Lengths are compared
    // with their signs, so a dash never matches a gap of the same size.
    const double within = eps * eps;
    for (size_t i = 0; i < gLists.patternNumbers.size(); ++i) {
        const int32_t at = gLists.patternAt[i];
        if (segmentsOf(at) != n) continue;
        bool same = true;
        for (int32_t k = 0; k < n && same; ++k) same = std::fabs(segment(at, k) - values[k]) <= within;
        if (same) {
            *out = gLists.patternNumbers[i];
            return 0;
        }
    }
    return 0;
}

int32_t bcHatchPattern(int32_t i, double* out, int32_t capacity, int32_t* count)
{
    fillHatchList();
    // i counts from 1. Status 2 means a bad index or capacity, and status 1 a buffer too small for
    // the data.
    if (i < 1 || i > static_cast<int32_t>(gHatch.entries.size()) || capacity < 1) return kv::fail(2);
    const std::vector<double>& e = gHatch.entries[static_cast<size_t>(i - 1)];
    const int32_t data = static_cast<int32_t>(e.size()) - 1;
    // The capacity has to exceed the data count, so 12 values need room for 13; the number word in
    // front is left out of both count and copy.
    if (data >= capacity) return kv::fail(1);
    std::copy(e.begin() + 1, e.end(), out);
    *count = data;
    return 0;
}

int32_t bcHatchListIndex(const double* element, int32_t* out)
{
    int32_t head[2] = {};
    // The first double of the element carries two integers, read by memcpy as raw bytes.
    std::memcpy(head, element, sizeof head);
    // Codes from 10000 up are the flat form of the same element: 10136 is handled as 136, with its
    // data starting two doubles earlier.
    const int32_t code = head[0] >= 10000 ? head[0] - 10000 : head[0];
    const bool flat = head[0] >= 10000;
    if ((code != 130 && code != 136) || head[1] < 2) return kv::fail(2);
    int32_t word2[2] = {};
    std::memcpy(word2, element + 2, sizeof word2);
    // Example: 136 with head[1] = 20 and word2[1] = 3 gives end 21 and from 13, so 8 doubles are
    // compared; 10136 starts at 11 and compares 10. The sums are 64-bit so that large counts
    // cannot overflow.
    const int64_t end = 1 + static_cast<int64_t>(head[1]);
    const int64_t from = static_cast<int64_t>(word2[1]) + (flat ? 8 : 10);
    if (word2[1] < 0 || from > end) return kv::fail(2);
    *out = 0;
    fillHatchList();
    const size_t words = static_cast<size_t>(end - from);
    for (size_t i = 0; i < gHatch.entries.size(); ++i) {
        const std::vector<double>& e = gHatch.entries[i];
        if (e.empty() || e.size() - 1 != words) continue;
        // The comparison is bit for bit with no tolerance, so even 0.0 and -0.0 differ. No match
        // leaves *out at 0 and still returns success.
        if (std::memcmp(e.data() + 1, element + from, words * sizeof(double)) == 0) {
            *out = static_cast<int32_t>(i) + 1;
            return 0;
        }
    }
    return 0;
}

int32_t bcGrowPatternLists(void)
{
    // All memory is reserved before any capacity is raised, so running out of memory returns 1
    // with the limits and contents as they were. Success may move the stipples and the pool, so
    // pointers into them must be fetched again.
    try {
        gLists.stipples.reserve(static_cast<size_t>(gLists.stippleCapacity + kListStep));
        gLists.stippleNumbers.reserve(static_cast<size_t>(gLists.stippleCapacity + kListStep));
        gLists.patternNumbers.reserve(static_cast<size_t>(gLists.patternCapacity + kListStep));
        gLists.patternAt.reserve(static_cast<size_t>(gLists.patternCapacity + kListStep));
        gLists.dashNumbers.reserve(static_cast<size_t>(gLists.dashCapacity + kListStep));
        gLists.dashAt.reserve(static_cast<size_t>(gLists.dashCapacity + kListStep));
        gLists.pool.reserve(static_cast<size_t>(gLists.poolCapacity + kPoolStep));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    gLists.stippleCapacity += kListStep;
    gLists.patternCapacity += kListStep;
    gLists.dashCapacity += kListStep;
    gLists.poolCapacity += kPoolStep;
    return 0;
}

int32_t bcFreeHatchList(void)
{
    // The next hatch lookup copies the current table again through fillHatchList().
    if (gHatch.loaded) gHatch = HatchList{};
    return 0;
}

}  // extern "C"

namespace {

// The lists a list type chooses, in their order.
std::vector<const std::vector<int32_t>*> chosenLists(int32_t type)
{
    const std::vector<int32_t>* lists[3] = {&gLists.stippleNumbers, &gLists.patternNumbers, &gLists.dashNumbers};
    // Type 0 chooses all three lists, 1 to 3 one each, 4 stipples and patterns, 5 patterns and
    // dashes, 6 stipples and dashes. A type outside 0 to 6 chooses none, which callers see as an
    // empty list.
    static const int kChoice[7][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    std::vector<const std::vector<int32_t>*> out;
    if (type < 0 || type > 6) return out;
    for (int k = 0; k < 3; ++k)
        if (kChoice[type][k]) out.push_back(lists[k]);
    return out;
}

}  // namespace

extern "C" {

int32_t bcGetLidList(int32_t type, int32_t* ids, int32_t capacity, int32_t* count, int32_t* resume)
{
    *count = 0;
    std::vector<int32_t> all;
    try {
        for (const std::vector<int32_t>* l : chosenLists(type)) all.insert(all.end(), l->begin(), l->end());
    } catch (const std::bad_alloc&) {
        return kv::fail(3);
    }
    // resume is a position in the joined lists, not a count of ids. For type 1 with 1, 2, 3 and
    // capacity 2, the first call returns 1, 2 with status 2 and resume 2; the next returns 3 and
    // sets resume to 0.
    const int32_t from = resume ? *resume : 0;
    if (from < 0 || from >= static_cast<int32_t>(all.size())) return 0;
    for (int32_t at = from; at < static_cast<int32_t>(all.size()); ++at) {
        const int32_t id = all[static_cast<size_t>(at)];
        // Each pattern number is also in the stipple list, so types that join the two meet it
        // twice. Testing this before the capacity means a full buffer is not reported when only
        // repeats remain.
        if (std::find(ids, ids + *count, id) != ids + *count) continue;
        if (*count >= capacity) {
            if (resume) *resume = at;
            return kv::fail(2);
        }
        ids[(*count)++] = id;
    }
    if (resume) *resume = 0;
    return 0;
}

void bcLidListCount(int32_t type, int32_t* count)
{
    *count = 0;
    // Adds up the list sizes with repeats included: stipples 1, 2, 3 and patterns 2, 3 count 5 for
    // type 4, though bcGetLidList returns only three ids. That makes it enough for sizing the
    // buffer.
    for (const std::vector<int32_t>* l : chosenLists(type)) *count += static_cast<int32_t>(l->size());
}

}  // extern "C"
