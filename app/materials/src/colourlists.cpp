// The colour display lists, the second colour of colours that match the
// background, the colour mode and the system colours.
//
// Invariants
//  - A NORIXCOL entry, an RGB colour and a width have one list number for
//    the whole run; numbers of cleared RGB entries are handed out again in
//    the order they were first taken.
//  - Entry 0 never carries the second-colour flag; widths never do.
//  - Lists are compiled only with a GL context current and never from
//    inside a list being recorded; a compile never re-enters itself.
//  - The sorted index of a list always holds positions 1..count ordered by
//    the keys' bit patterns, so a search is a bisection.
#include "materials/colourlists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "forms/opening.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/gl.h"
#include "materials/colours.h"
#include "materials/glresources.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "view/checks.h"
#include "view/glbind.h"
#include "view/subview.h"
#include "window/gditext.h"
#include "window/glstate.h"

namespace kv::materials {
namespace {

constexpr int32_t kGrowth = 128;
// bcColorDifference divides Lab distances by 100, so 0.01 is a distance of 1. Against a black
// background the grey (3, 3, 3) still matches (0.008), while (4, 4, 4) does not (0.011).
constexpr float kMatch = 0.01f;
constexpr int32_t kSecondThreshold = 30;
// System colour n (1-16) is NORIXCOL entry kSysColour[n].
constexpr std::array<int32_t, 20> kSysColour = {0,   0,   127, 117, 109, 120, 104, 105, 118, 121,
                                                122, 112, 111, 126, 113, 108, 107, 0,   0,   0};

// A list number of 0 means that none has been taken for the entry yet; bcColorList takes it at the
// first request.
struct Norix {
    std::array<uint8_t, kNorixSize> flags{};
    std::array<int32_t, kNorixSize> list{};
};

// One sorted list: keys of kWords int32 each, list numbers, flags, index.
template <size_t kWords>
struct KeyedList {
    // Keys hold the bits of floats and are compared as integers. Equality is therefore exact to
    // the bit: 0.0 and -0.0 are two different entries, and even a NaN can be found again.
    std::vector<std::array<int32_t, kWords>> keys;
    std::vector<int32_t> lists;  // list numbers kept for every position ever used
    std::vector<uint8_t> flags;
    std::vector<int32_t> index;  // 1-based positions in key order
    // count is the entries in use and capacity the length of the vectors; allocated counts the
    // numbers taken from awAllocFixedIds and is not lowered by clear.
    int32_t count = 0, capacity = 0, allocated = 0;

    // Returns the 1-based position, or 0 when the key is absent. The search stops at count,
    // because the index beyond it holds leftovers.
    int32_t find(const std::array<int32_t, kWords>& key) const
    {
        auto it = std::lower_bound(index.begin(), index.begin() + count, key,
                                   [&](int32_t p, const auto& k) { return keys[static_cast<size_t>(p - 1)] < k; });
        if (it != index.begin() + count && keys[static_cast<size_t>(*it - 1)] == key) return *it;
        return 0;
    }
    // Only the count drops. The list numbers stay in place, which lets nextListNumber hand them
    // out again; release forgets them as well.
    void clear() { count = 0; }
    void release() { *this = KeyedList{}; }
};

Norix gNorix;
KeyedList<3> gRgb;
KeyedList<1> gWidths;
std::vector<CachedWidth> gWidthTable;
int32_t gColorMode = 3;
bool gPending = false;
bool gCompiling = false;
int32_t gGrowthLimit = -1;

bool contextCurrent() { return kvui::wglGetCurrentContext() != nullptr; }

std::array<int32_t, 3> rgbKey(const float* rgb)
{
    std::array<int32_t, 3> k{};
    std::memcpy(k.data(), rgb, sizeof k);
    return k;
}
std::array<int32_t, 1> widthKey(float w)
{
    std::array<int32_t, 1> k{};
    std::memcpy(k.data(), &w, sizeof w);
    return k;
}

// Status 0, 1 for a key already present, 10 when the list cannot grow. Neither failure changes the
// count or the entries in use.
template <size_t kWords>
int32_t add(KeyedList<kWords>& l, const std::array<int32_t, kWords>& key, int32_t list)
{
    if (l.count >= l.capacity) {
        const int32_t grown = l.capacity + kGrowth;
        if (gGrowthLimit >= 0 && grown > gGrowthLimit) return kv::fail(10);
        try {
            l.keys.resize(static_cast<size_t>(grown));
            l.lists.resize(static_cast<size_t>(grown));
            l.flags.resize(static_cast<size_t>(grown));
            l.index.resize(static_cast<size_t>(grown));
        } catch (const std::bad_alloc&) {
            return kv::fail(10);
        }
        // The capacity is raised after all four vectors have grown. If memory runs out between
        // them, the old capacity still fits every one.
        l.capacity = grown;
    }
    if (l.find(key) != 0) return kv::fail(1);
    const size_t at = static_cast<size_t>(l.count);
    l.keys[at] = key;
    l.lists[at] = list;
    l.flags[at] = 0;
    auto it = std::lower_bound(l.index.begin(), l.index.begin() + l.count, key,
                               [&](int32_t p, const auto& k) { return l.keys[static_cast<size_t>(p - 1)] < k; });
    // The insertion pushes the unused tail back by one and the resize cuts that extra element off
    // again. With two entries ordered {2, 1}, a third key between them gives {2, 3, 1}.
    l.index.insert(it, l.count + 1);
    l.index.resize(static_cast<size_t>(l.capacity));
    ++l.count;
    return 0;
}

// The list number for the next new entry: the one the position had before a clear, else a new one.
template <size_t kWords>
int32_t nextListNumber(KeyedList<kWords>& l)
{
    // After a clear, position 0 gets the number it had before, then position 1, and so on. A fresh
    // number is taken once count has caught up with allocated.
    if (l.count < l.allocated && static_cast<size_t>(l.count) < l.lists.size())
        return l.lists[static_cast<size_t>(l.count)];
    int32_t first = 0;
    awAllocFixedIds(&first, 1);
    ++l.allocated;
    return first;
}

// Finds or adds the key and returns its list number, 0 on failure. Nothing is compiled here: a new
// entry is just marked pending, and bcCompilePendingColourLists records it later with a context
// current.
template <size_t kWords>
int32_t listFor(KeyedList<kWords>& l, const std::array<int32_t, kWords>& key, bool* added)
{
    *added = false;
    if (const int32_t p = l.find(key); p != 0) {
        const size_t at = static_cast<size_t>(p - 1);
        // A known entry whose list does not exist for GL is marked again, so that the next compile
        // records it under the same number.
        if (!ajwIsList(l.lists[at])) {
            l.flags[at] |= kFlagPending;
            gPending = true;
        }
        return l.lists[at];
    }
    const int32_t list = nextListNumber(l);
    if (list == 0 || add(l, key, list) != 0) return 0;
    gPending = true;
    l.flags[static_cast<size_t>(l.count - 1)] |= kFlagPending;
    *added = true;
    return list;
}

std::array<int32_t, 3> entry(int32_t n)
{
    std::array<int32_t, 3> c{};
    bcGetPaletteColors("NORIXCOL", n, 1, c.data());
    return c;
}

// Entry 0 of NORIXCOL is the background. It is read afresh at each test, so a change of background
// takes effect without any cached copy to update.
bool matchesBackground(const int32_t* c)
{
    const std::array<int32_t, 3> back = entry(0);
    return bcColorDifference(c, back.data()) <= kMatch;
}

std::array<int32_t, 3> truncated(const float* f) { return {componentOf(f[0]), componentOf(f[1]), componentOf(f[2])}; }

void compile(int32_t list, const int32_t* rgb)
{
    if (list == 0) return;
    ajNewStateList(list);
    ajwSetColourRgb(rgb);
    ajEndList();
}

// Records the entry from the current palette. The pending flag is left set on purpose:
// rebuildInAllViews repeats the work for each window, and clearing it after the first would leave
// the others with the old colour.
void compileNorix(int32_t n)
{
    std::array<int32_t, 3> c = entry(n);
    if (gNorix.flags[static_cast<size_t>(n)] & kFlagSecond) {
        std::array<int32_t, 3> s{};
        bcSecondColor(kSecondThreshold, c.data(), s.data());
        c = s;
    }
    compile(gNorix.list[static_cast<size_t>(n)], c.data());
    gNorix.flags[static_cast<size_t>(n)] |= kFlagCompiled;
}

void compileRgb(int32_t at)
{
    const size_t i = static_cast<size_t>(at);
    float f[3];
    std::memcpy(f, gRgb.keys[i].data(), sizeof f);
    // The second colour is worked out on whole components from the truncated colour, whereas the
    // plain colour goes to GL as the original floats.
    if (gRgb.flags[i] & kFlagSecond) {
        const std::array<int32_t, 3> c = truncated(f);
        std::array<int32_t, 3> s{};
        bcSecondColor(kSecondThreshold, c.data(), s.data());
        compile(gRgb.lists[i], s.data());
    } else if (gRgb.lists[i] != 0) {
        ajNewStateList(gRgb.lists[i]);
        ajwSetColour(f[0], f[1], f[2]);
        ajEndList();
    }
    gRgb.flags[i] |= kFlagCompiled;
}

void compileWidth(int32_t at)
{
    const size_t i = static_cast<size_t>(at);
    float w = 0;
    std::memcpy(&w, gWidths.keys[i].data(), sizeof w);
    if (gWidths.lists[i] != 0) {
        ajNewStateList(gWidths.lists[i]);
        ajLineWidthPixels(w);
        ajEndList();
    }
    gWidths.flags[i] |= kFlagCompiled;
}

// Sets or clears the second-colour flag of one entry; `always` marks it pending on any change.
void setSecond(uint8_t& flags, bool second, bool always)
{
    const bool had = flags & kFlagSecond;
    if (second == had) return;
    flags = static_cast<uint8_t>(second ? flags | kFlagSecond : flags & ~kFlagSecond);
    // A NORIXCOL entry not compiled yet needs no mark, since bcColorList marks it when it is first
    // asked for. RGB entries have no such later step and are marked through `always`.
    if (always || (flags & kFlagCompiled)) {
        flags |= kFlagPending;
        gPending = true;
    }
}

}  // namespace

int32_t colourFlags(int32_t n) { return n >= 0 && n < kNorixSize ? gNorix.flags[static_cast<size_t>(n)] : 0; }
// Takes the 1-based position that bcFindRgbColor returns; 0, its answer for an unknown colour,
// gives no flags.
int32_t rgbFlags(int32_t position)
{
    return position >= 1 && position <= gRgb.count ? gRgb.flags[static_cast<size_t>(position - 1)] : 0;
}
bool listsPending() { return gPending; }

void markEntryPending(int32_t n)
{
    if (n < 0 || n >= kNorixSize) return;
    uint8_t& flags = gNorix.flags[static_cast<size_t>(n)];
    if (flags & kFlagCompiled) {
        flags |= kFlagPending;
        gPending = true;
    }
}

void clearEntryPending(int32_t n)
{
    if (n >= 0 && n < kNorixSize) gNorix.flags[static_cast<size_t>(n)] &= static_cast<uint8_t>(~kFlagPending);
}
// Limits the capacity of each keyed list, -1 for no limit. Growth goes in steps of 128, so a limit
// of 200 stops at 128 entries, because the next step would be 256.
void setListGrowthLimit(int32_t entries) { gGrowthLimit = entries; }

void resetColourLists()
{
    gNorix = Norix{};
    gRgb.release();
    gWidths.release();
    gWidthTable.clear();
    gColorMode = 3;
    gPending = false;
    gCompiling = false;
    gGrowthLimit = -1;
}

void startColourLists() { gColorMode = 3; }

// The NORIXCOL flags and list numbers survive this, as does the colour mode; resetColourLists
// drops those too.
void freeColourLists()
{
    gRgb.release();
    gWidths.release();
    gWidthTable.clear();
}

bool viewWindowExists(int32_t n) { return awCheckWin(n) == 0; }

void recolourAllViews()
{
    // Window numbers that do not exist are probed as well, so azerr is put back to keep an error
    // from the probing out of the caller's sight.
    const int32_t saved = azerr;
    for (int32_t n = 1; n <= 100; ++n)
        if (viewWindowExists(n)) awRecolourWin(n);
    azerr = saved;
}

// Lists are recorded once for each existing view window, with that window bound. The pending flags
// must stay set until the last one is done; the caller clears them afterwards.
void rebuildInAllViews()
{
    const int32_t saved = azerr;
    int32_t window = 0, owner = 0;
    awGetCurGL(&window, &owner);
    bool switched = false;
    for (int32_t n = 1; n <= 100; ++n) {
        if (!viewWindowExists(n)) continue;
        awSelectGL(n, 0);
        switched = true;
        if (contextCurrent()) bcRebuildColorLists();
    }
    // The window bound before is bound again for whoever draws next.
    if (switched) awSelectGL(window, owner);
    azerr = saved;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// System colour 2 is entry 127 and 16 is entry 107; outside 1 to 16 the result is -1. Reading and
// setting a system colour stop at 15.
int32_t bcSysColorEntry(int32_t n) { return n >= 1 && n <= 16 ? kSysColour[static_cast<size_t>(n)] : -1; }

int32_t bcGetSysColor(int32_t n, float* rgb)
{
    if (n < 1 || n > 15) return kv::fail(1);
    const std::array<int32_t, 3> c = entry(bcSysColorEntry(n));
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<float>(c[static_cast<size_t>(k)] / 255.0);
    return 0;
}

// System colour 1 maps to entry 0, so setting it changes the background that the match tests
// compare with.
int32_t bcSetSysColor(int32_t n, const float* rgb)
{
    if (n < 1 || n > 15) return kv::fail(1);
    const std::array<int32_t, 3> c = truncated(rgb);
    bcPutPaletteColors("NORIXCOL", bcSysColorEntry(n), 1, c.data());
    storeNorixMap();
    ajwSetPalette(0, "NORIXCOL", norix(), kNorixSize);
    bcSysColorRefresh(n);
    return 0;
}

// Distance of two 0-255 colours in CIE Lab, divided by 100: black to white gives about 1. The
// components are made linear and converted to XYZ first, so the result follows the eye better than
// a difference of RGB values.
float bcColorDifference(const int32_t* a, const int32_t* b)
{
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return 0.0f;
    auto lab = [](const int32_t* c, double* out) {
        double v[3];
        for (int k = 0; k < 3; ++k) {
            const double x = c[k] / 255.0;
            v[k] = (x > 0.04045 ? std::pow((x + 0.055) / 1.055, 2.4) : x / 12.92) * 100.0;
        }
        const double xyz[3] = {(0.4124 * v[0] + 0.3576 * v[1] + 0.1805 * v[2]) / 95.047,
                               (0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]) / 100.0,
                               (0.0193 * v[0] + 0.1192 * v[1] + 0.9505 * v[2]) / 108.883};
        double f[3];
        for (int k = 0; k < 3; ++k) f[k] = xyz[k] > 0.008856 ? std::cbrt(xyz[k]) : 7.787 * xyz[k] + 16.0 / 116.0;
        out[0] = 116.0 * f[1] - 16.0;
        out[1] = 500.0 * (f[0] - f[1]);
        out[2] = 200.0 * (f[1] - f[2]);
    };
    double p[3], q[3];
    lab(a, p);
    lab(b, q);
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += ((p[k] - q[k]) / 100.0) * ((p[k] - q[k]) / 100.0);
    return static_cast<float>(std::sqrt(sum));
}

// Finds a colour that stands out from the one given. Saturated colours, black and white are
// inverted; a greyish one is moved by 128 instead, because inverting a middle grey such as 128
// would give 127, which looks the same.
void bcSecondColor(int32_t t, const int32_t* in, int32_t* out)
{
    const int64_t r = in[0], g = in[1], b = in[2], t2 = int64_t{t} * t;
    // Squares are compared, so the sign of a difference does not matter, and 64 bits keep them
    // from overflowing.
    const bool saturated = (r - g) * (r - g) > t2 || (g - b) * (g - b) > t2 || (b - r) * (b - r) > t2;
    const bool dark = r <= 0 && g <= 0 && b <= 0, light = r >= 255 && g >= 255 && b >= 255;
    if (saturated || dark || light) {
        for (int k = 0; k < 3; ++k) out[k] = 255 - in[k];
        return;
    }
    // With t = 30, (100, 110, 120) is greyish with mean 110 and becomes (228, 238, 248); (150,
    // 150, 150) becomes (22, 22, 22).
    if ((r + g + b) / 3 < 128) {
        for (int k = 0; k < 3; ++k) out[k] = in[k] < 128 ? in[k] + 128 : 255;
    } else {
        for (int k = 0; k < 3; ++k) out[k] = in[k] >= 128 ? in[k] - 128 : 0;
    }
}

void bcContrastSettings(float* match, int32_t* threshold, int32_t* mode)
{
    if (match) *match = kMatch;
    if (threshold) *threshold = kSecondThreshold;
    if (mode) *mode = gColorMode;
}

// Expects components in 0 to 1 and gives hue, lightness and saturation in that order, the hue as a
// fraction of the full circle. Greys get hue and saturation 0. (1, 0.5, 0) gives (0.083, 0.5, 1).
void bcRgbToHls(const float* rgb, float* hls)
{
    float mx = 0, mn = 1;
    for (int k = 0; k < 3; ++k) {
        mx = std::max(mx, rgb[k]);
        mn = std::min(mn, rgb[k]);
    }
    const float l = (mx + mn) / 2;
    float h = 0, s = 0;
    if (mx != mn) {
        const float d = mx - mn;
        s = l <= 0.5f ? d / (mx + mn) : d / (2 - mx - mn);
        const float rc = (mx - rgb[0]) / d, gc = (mx - rgb[1]) / d, bc = (mx - rgb[2]) / d;
        if (rgb[0] == mx) h = bc - gc;
        else if (rgb[1] == mx) h = 2 + rc - bc;
        else h = 4 + gc - rc;
        h /= 6;
        // Reds that lean towards blue come out negative and are wrapped: (1, 0, 0.5) gives -0.083,
        // then 0.917.
        if (h < 0) h += 1;
    }
    hls[0] = h;
    hls[1] = l;
    hls[2] = s;
}

void bcHlsToRgb(const float* hls, float* rgb)
{
    const float h = hls[0], l = hls[1], s = hls[2];
    if (s == 0) {
        rgb[0] = rgb[1] = rgb[2] = l;
        return;
    }
    const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
    auto value = [&](float hue) {
        // The offsets of a third can push the hue outside 0 to 1, so it is wrapped first. For
        // (0.083, 0.5, 1) blue gets -0.25, wrapped to 0.75, and so the low value 0.
        hue -= std::floor(hue);
        if (hue < 1.0f / 6) return m1 + (m2 - m1) * 6 * hue;
        if (hue < 0.5f) return m2;
        if (hue < 2.0f / 3) return m1 + (m2 - m1) * (2.0f / 3 - hue) * 6;
        return m1;
    };
    rgb[0] = value(h + 1.0f / 3);
    rgb[1] = value(h);
    rgb[2] = value(h - 1.0f / 3);
}

void bcGetColorMode(int32_t* out)
{
    if (out) *out = gColorMode;
}

void bcSetColorMode(int32_t mode)
{
    if (mode == gColorMode) return;
    const int32_t old = gColorMode;
    // The new mode is stored before the marking, which compares it with the old one passed as 100
    // + old. The pending flags are dropped only after the views have been recoloured.
    gColorMode = mode;
    bcMarkBackgroundMatches(100 + old);
    recolourAllViews();
    bcMarkBackgroundMatches(0);
}

// Step 0 clears the pending flags and -1 all flags; 1 tests every entry against the background
// again; 100 + old mode handles a change of mode. Bit 1 of the mode governs NORIXCOL entries, bit
// 2 RGB colours.
void bcMarkBackgroundMatches(int32_t step)
{
    if (step == 0 || step == -1) {
        const uint8_t keep = step == 0 ? static_cast<uint8_t>(~kFlagPending) : 0;
        for (int32_t n = 1; n < kNorixSize; ++n) gNorix.flags[static_cast<size_t>(n)] &= keep;
        for (int32_t i = 0; i < gRgb.count; ++i) gRgb.flags[static_cast<size_t>(i)] &= keep;
        return;
    }
    const bool norixOn = gColorMode & 1, rgbOn = gColorMode & 2;
    if (step == 1) {
        for (int32_t n = 1; n < kNorixSize; ++n) {
            const std::array<int32_t, 3> c = entry(n);
            // An entry that no longer matches loses its flag here, so this step suits a changed
            // background as well as changed colours.
            setSecond(gNorix.flags[static_cast<size_t>(n)], norixOn && matchesBackground(c.data()), false);
        }
        for (int32_t i = 0; i < gRgb.count; ++i) {
            float f[3];
            std::memcpy(f, gRgb.keys[static_cast<size_t>(i)].data(), sizeof f);
            const std::array<int32_t, 3> c = truncated(f);
            setSecond(gRgb.flags[static_cast<size_t>(i)], rgbOn && matchesBackground(c.data()), true);
        }
        return;
    }
    if (step < 100) return;
    const int32_t old = step - 100;
    // Only the kind whose bit changed is visited: going from mode 3 to 1 passes 103 and touches
    // the RGB colours alone.
    if ((old & 1) != (gColorMode & 1))
        for (int32_t n = 1; n < kNorixSize; ++n) {
            const std::array<int32_t, 3> c = entry(n);
            if (matchesBackground(c.data())) setSecond(gNorix.flags[static_cast<size_t>(n)], norixOn, false);
        }
    if ((old & 2) != (gColorMode & 2))
        for (int32_t i = 0; i < gRgb.count; ++i) {
            float f[3];
            std::memcpy(f, gRgb.keys[static_cast<size_t>(i)].data(), sizeof f);
            const std::array<int32_t, 3> c = truncated(f);
            if (matchesBackground(c.data())) setSecond(gRgb.flags[static_cast<size_t>(i)], rgbOn, true);
        }
}

// Returns the entry's list number, 0 outside the table. The list itself may not be recorded yet,
// so bcCompilePendingColourLists has to run before the number is drawn with.
int32_t bcColorList(int32_t n)
{
    if (n < 0 || n >= kNorixSize) return 0;
    uint8_t& flags = gNorix.flags[static_cast<size_t>(n)];
    int32_t& list = gNorix.list[static_cast<size_t>(n)];
    if (!(flags & kFlagCompiled)) {
        if (list == 0) awAllocFixedIds(&list, 1);
        flags |= kFlagPending;
        gPending = true;
    } else if (!ajwIsList(list)) {
        flags |= kFlagPending;
        gPending = true;
    }
    return list;
}

int32_t bcRgbColorList(const float* rgb)
{
    bool added = false;
    const int32_t list = listFor(gRgb, rgbKey(rgb), &added);
    // A colour added after the last marking has not been tested against the background, so that is
    // done here. listFor has already marked it pending, so the flag alone is enough.
    if (added && (gColorMode & 2)) {
        const std::array<int32_t, 3> c = truncated(rgb);
        if (matchesBackground(c.data())) gRgb.flags[static_cast<size_t>(gRgb.count - 1)] |= kFlagSecond;
    }
    return list;
}

int32_t bcWidthList(float width)
{
    bool added = false;
    const int32_t list = listFor(gWidths, widthKey(width), &added);
    if (added) gWidthTable.push_back({width, list});
    return list;
}

// Stores the caller's own list number and marks nothing pending. Fails with 1 for a colour already
// listed.
int32_t bcAddRgbColor(const float* rgb, int32_t list) { return add(gRgb, rgbKey(rgb), list); }
int32_t bcFindRgbColor(const float* rgb) { return gRgb.find(rgbKey(rgb)); }
void bcClearRgbColors(void) { gRgb.clear(); }

int32_t bcAddWidth(float width, int32_t list)
{
    const int32_t r = add(gWidths, widthKey(width), list);
    if (r == 0) gWidthTable.push_back({width, list});
    return r;
}
int32_t bcFindWidth(float width) { return gWidths.find(widthKey(width)); }
void bcClearWidths(void)
{
    gWidths.clear();
    gWidthTable.clear();
}

// The pointer goes straight into the vector: adding or clearing widths can make it invalid, so it
// has to be fetched again after either.
CachedWidth* bcWidthTable(int32_t* count)
{
    if (count) *count = static_cast<int32_t>(gWidthTable.size());
    return gWidthTable.empty() ? nullptr : gWidthTable.data();
}

void bcApplyBackColors(int32_t n)
{
    // The view core sets the clear colour, the background and foreground
    // lists of each context and records the colour lists into each.
    awApplyBackColour(n);
    // The marker lists and stipple marks of each new context.
    int32_t subs[20], count = 0, cursor = 0;
    awEnumSubViews(n, subs, 20, &count, &cursor);
    // k = -1 stands for the window itself, which is handled before its subviews.
    for (int32_t k = -1; k < count; ++k) {
        const int32_t w = k < 0 ? n : subs[k];
        if (awCheckWin(w) != 0) continue;
        awReleaseGL(w, w);
        bcPrepareContextLists();
    }
}

// Fills the current context with all compiled NORIXCOL entries, 0 included, and all RGB colours,
// pending or not. The pending flags stay as they were.
void bcRecordColourLists(void)
{
    if (!contextCurrent() || gCompiling) return;
    gCompiling = true;
    for (int32_t n = kNorixSize - 1; n >= 0; --n)
        if (gNorix.flags[static_cast<size_t>(n)] & kFlagCompiled) compileNorix(n);
    for (int32_t i = gRgb.count - 1; i >= 0; --i) compileRgb(i);
    gCompiling = false;
}

// Records just the pending colours, and not entry 0, which bcCompilePendingColourLists handles
// itself. Flags are left set so the next window can be served from them.
void bcRebuildColorLists(void)
{
    if (!contextCurrent() || gCompiling) return;
    gCompiling = true;
    for (int32_t n = 1; n < kNorixSize; ++n)
        if (gNorix.flags[static_cast<size_t>(n)] & kFlagPending) compileNorix(n);
    for (int32_t i = 0; i < gRgb.count; ++i)
        if (gRgb.flags[static_cast<size_t>(i)] & kFlagPending) compileRgb(i);
    gCompiling = false;
}

void bcCompilePendingColourLists(void)
{
    // Without a current context gPending stays set, so the work is taken up by a later call.
    if (!gPending || gCompiling || !contextCurrent()) return;
    // Entry 0 is compiled like any other when a figure asks for it.
    if (gNorix.flags[0] & kFlagPending) {
        gCompiling = true;
        compileNorix(0);
        // The guard must be down before bcRebuildColorLists is called, which returns at once while
        // it is up.
        gCompiling = false;
    }
    bcRebuildColorLists();
    gCompiling = true;
    for (int32_t i = 0; i < gWidths.count; ++i)
        if (gWidths.flags[static_cast<size_t>(i)] & kFlagPending) compileWidth(i);
    gCompiling = false;
    // bcMarkBackgroundMatches starts at entry 1 and does not know the widths, so entry 0 and the
    // widths are cleared separately.
    gNorix.flags[0] &= static_cast<uint8_t>(~kFlagPending);
    bcMarkBackgroundMatches(0);
    for (int32_t i = 0; i < gWidths.count; ++i) gWidths.flags[static_cast<size_t>(i)] &= ~kFlagPending;
    gPending = false;
}

int32_t bcStoreUserColors(int32_t start, int32_t n, const int32_t* rgb)
{
    // Subtracting n from the upper bound avoids the overflow that start + n could have. Nothing is
    // stored unless the whole range fits; n = 0 may come without colours.
    if (n < 0 || start < kUserFirst || start > kUserLast + 1 - n || (n > 0 && !rgb)) return kv::fail(1);
    // The palette is written first, since applyNorixEntries reads the new colours back from it.
    bcPutPaletteColors("NORIXCOL", start, n, rgb);
    storeNorixMap();
    applyNorixEntries(start, n);
    return 0;
}

}  // extern "C"

namespace kv::materials {

// Updates compiled entries after their palette colours changed. The range is not checked here, so
// the caller has to keep it inside the table.
void applyNorixEntries(int32_t start, int32_t n)
{
    for (int32_t e = start; e < start + n; ++e) {
        uint8_t& flags = gNorix.flags[static_cast<size_t>(e)];
        if (!(flags & kFlagCompiled)) continue;
        // Marked even when the second-colour flag stays the same, because the colour itself is
        // new; setSecond would skip such an entry.
        flags |= kFlagPending;
        const std::array<int32_t, 3> c = entry(e);
        flags = static_cast<uint8_t>((gColorMode & 1) && matchesBackground(c.data()) ? flags | kFlagSecond
                                                                                     : flags & ~kFlagSecond);
    }
    rebuildInAllViews();
    // Cleared only now, when every view window has recorded its lists from these flags.
    for (int32_t e = start; e < start + n; ++e) gNorix.flags[static_cast<size_t>(e)] &= ~kFlagPending;
}

}  // namespace kv::materials

extern "C" {

void bcResetMaterialPanels(void)
{
    // The panels show the drawing that closes: all of them go, and with them
    // the editing of a selection's or a layer's attributes.
    bcCloseMaterialPanel();
    bcSetDeferredApply(0);
    bcSetPanelMode(1);
    bxCloseWindow(286);
    bxCloseWindow(293);
    // The RGB list numbers are kept, so the colours asked for next take them over in the same
    // order.
    bcClearRgbColors();
}

}  // extern "C"
