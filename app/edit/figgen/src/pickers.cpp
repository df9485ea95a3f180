// The pickers of the input programs: an element already in the drawing
// taken as the base or parent figure, hovered as an overlay, its key kept
// in the source list so that no element is taken twice in one command.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/readsettings.h"
#include "db/stream.h"
#include "db/streamtools.h"
#include "edit/create.h"
#include "figgen/figgen.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "genframe.h"
#include "graphics/agoptions.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "inputs.h"

// Defined weakly: the extruded-surface commands own the same switch.
KV_EXPORT __attribute__((weak)) int32_t PointPickAllowed = 0;
// Written by pick only while SweepGuideChoice is 0 or more and SweepPickSwitch is 1; otherwise it
// keeps the earlier pick's point.
KV_EXPORT double SweepPickPoint[3] = {0, 0, 0};
// Updated only by the pickers with members set, and only when a plane and its normal were found.
// Otherwise the previous normal stays.
KV_EXPORT double SweepPickNormal[3] = {0, 0, 1};
KV_EXPORT char CancelPopupName[60] = {};

namespace {

using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::hooks;
using kv::figgen::solidHooks;

enum class Kind { Curve, Loop, Outline, Member, Any };

constexpr int32_t kCandidates = 10;
constexpr int32_t kHatchPanel = 52;

// These lists hold codes without the 10000 offset, which takes removes before it searches them.
constexpr int32_t kCurveCodes[] = {5, 6, 7, 8, 9, 16, 17, 124, 10, 11, 12, 13, 20, 22, 23};
constexpr int32_t kLoopCodes[] = {8, 9, 10, 12, 17, 19, 23, 124};
constexpr int32_t kOutlineCodes[] = {8, 9, 10, 12, 17, 23, 124, 25, 26};
constexpr int32_t kMemberCodes[] = {25, 27, 28, 29, 36, 38, 40, 65, 104, 107};

// One row describes one public picker, so that all of them can share the loop in pick.
struct Picker {
    Kind kind;
    const char* routine;
    int32_t guide;
    bool popup;        // the cancel hook pops the sweep's menu up
    bool snapInSweep;  // snapping while a sweep command runs
    bool members;      // option 18 kept, compose-direct reads, the pick's plane
};

// The public functions below refer to these rows by number, so the order must not change.
constexpr Picker kPickers[] = {
    {Kind::Curve, "apPickCurve", 84, true, true, false},
    {Kind::Loop, "apPickLoop", 85, false, false, false},
    {Kind::Outline, "apPickOutline", 85, false, false, false},
    {Kind::Member, "apgtm", 86, true, true, true},
    {Kind::Any, "apgtx", 86, true, true, true},
};

template <size_t N>
constexpr bool among(const int32_t (&codes)[N], int32_t code)
{
    for (const int32_t c : codes)
        if (c == code) return true;
    return false;
}

// The scan is bounded by the array's size as well as by its count.
bool inSources(int32_t key)
{
    for (int32_t i = 0; i < SourceElementList.count && i < kApSourceElements; ++i)
        if (SourceElementList.numbers[i] == key) return true;
    return false;
}

// The text's flags byte: the low byte of its first payload word.
unsigned textFlags(const double* element)
{
    unsigned char b[8];
    std::memcpy(b, element + 1, 8);
    return b[0];
}

// Decides by the element's code whether a picker accepts it. While FigDimMode is 2, codes under
// 10000 are refused and the others are reduced, so 10025 is tested as 25. Points, code 2, pass for
// Curve and Member only while PointPickAllowed is 1, but pass for Any regardless.
bool takes(Kind kind, const double* geometry)
{
    int32_t code = headerCode32(geometry);
    if (FigDimMode == 2) {
        if (code < 10000) return false;
        code -= 10000;
    }
    switch (kind) {
    case Kind::Curve:
        if (among(kCurveCodes, code)) return true;
        if (code == 2) return PointPickAllowed == 1;
        if (code == 47 || code == 44) {
            const unsigned f = textFlags(geometry);
            // A mask test, looser than the one for Member: flags 3 passes here, but Member demands
            // exactly 1.
            return (f & 1) != 0 && (f & 4) == 0;
        }
        return false;
    case Kind::Loop: return among(kLoopCodes, code);
    case Kind::Outline: return among(kOutlineCodes, code);
    case Kind::Member:
        if (among(kMemberCodes, code)) return true;
        if (code == 2) return PointPickAllowed == 1;
        if (code == 47 || code == 44) return textFlags(geometry) == 1;
        return false;
    case Kind::Any: return code != 100 && code != 115;
    }
    return false;
}

// The overlay mode, free height, the guidance and option 18 as they were.
class PickScope {
public:
    // The guide and the height mode have no saved value: they are set on entry and reset on exit.
    // Option 18 is read only for the pickers that put it back.
    PickScope(const Picker& p) : members_(p.members)
    {
        overlay_ = hooks().overlayMode();
        hooks().heightMode(1, nullptr);
        if (members_) agGetIntOption(18, &option18_);
        hooks().guideSet(p.guide);
    }
    ~PickScope()
    {
        hover.erase();
        hooks().setOverlayMode(overlay_);
        hooks().heightMode(1, nullptr);
        hooks().guideClear();
        if (members_) agSetIntOption(18, option18_);
    }
    PickScope(const PickScope&) = delete;
    PickScope& operator=(const PickScope&) = delete;
    int32_t overlayAtStart() const { return overlay_; }
    void overlayBack() const
    {
        // Does nothing when the overlay mode was already on at the start.
        if (overlay_ == 0) hooks().setOverlayMode(0);
    }
    kv::figgen::Overlay hover;

private:
    bool members_;
    int32_t overlay_ = 0, option18_ = 0;
};

// The geometry of a key as the window shows it, n words; false when it
// cannot be read whole.
bool readGeometry(const Picker& p, int32_t key, int32_t window, double* buffer, int32_t capacity, int32_t* n)
{
    *n = 0;
    int32_t written = 0, more = 0;
    int32_t compose = 0;
    if (p.members) {
        // The compose setting is shared beyond this call, so it is saved here and put back before
        // the function's first return after the change.
        a7GetComposeDirect(&compose);
        a7SetComposeDirect(2);
    }
    int32_t st = kv::figgen::elemGeomShown(key, window, buffer, capacity, &written, &more);
    if (st == 0 && written > 0 && more != 0 && p.members) {
        // A continued geometry is taken only when its rest adds nothing.
        int32_t extra = 0, again = 0;
        // Reads on directly behind the first part. With 120 words read and more set, a second read
        // of 0 words accepts the 120, while one of 5 words refuses the element.
        st = kv::figgen::elemGeomShown(key, window, buffer + written, capacity - written, &extra, &again);
        if (extra != 0 || again != 0) st = 1;
        more = 0;
    }
    if (p.members) a7SetComposeDirect(compose);
    if (st != 0 || written <= 0 || written > capacity || more != 0) return false;
    *n = written;
    return true;
}

// The plane of the picked face of the element, for the sweep alignment.
void recordPickPlane(const Picker& p, int32_t window, int32_t key, const double* point)
{
    // Failures return quietly, since the pick itself is still good; SweepPickNormal then keeps its
    // earlier value.
    kv::WorkLevel level(p.routine);
    double* work = nullptr;
    if (m_adgwbd(10000, &work) != 0) return;
    int32_t m = 0;
    if (solidHooks().planeAdjust(window, key, point, work, 10000, &m) != 0 || m <= 0) return;
    double n[3] = {};
    if (appnr(work, m, n) == 0) std::copy(n, n + 3, SweepPickNormal);
}

// The loop shared by the five pickers: it hovers over acceptable elements and, on a click, leaves
// the geometry in buffer, its length in words and the key in the source list. It returns 0 with
// words at 0 when another event ends the pick, with source and event left for the caller. The
// buffer is used for every candidate tested, so its contents count only after a successful pick.
int32_t pick(const Picker& p, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    PickScope scope(p);
    const FigGenServices& s = apFigGenServices();
    const int32_t track = s.bwGetGuideTrack();
    std::array<int32_t, kCandidates> picked{};
    std::vector<double> hover;
    for (;;) {
        hooks().setOverlayMode(1);
        double at[3] = {};
        int32_t n = 0;
        picked.fill(0);
        int32_t st = 0;
        // In a sweep the guide track stays as it is, so snapping works during the pick. In the
        // other case it is off for the pick alone and restored before the status is tested.
        if (p.snapInSweep && SweepGuideChoice >= 0) {
            st = hooks().pick(source, event, at, picked.data(), kCandidates, &n);
        } else {
            s.bwSetGuideTrack(0);
            st = p.kind == Kind::Loop || p.kind == Kind::Outline
                     ? hooks().pick(source, event, at, picked.data(), kCandidates, &n)
                     : hooks().pickNoAux(source, event, at, picked.data(), kCandidates, &n);
            s.bwSetGuideTrack(track);
        }
        if (st != 0 || *event == -1) continue;
        scope.hover.erase();
        if (p.popup)
            apCancelPopup(source, event);
        else
            hooks().registryHook(*event);
        // The popup hook sets -1 when its menu came up; the cancel is then used up and picking
        // goes on.
        if (*event == -1) continue;
        // This runs after the popup hook, so an event it rewrites to 3 or 9 ends the pick without
        // bringing up the menu.
        hooks().escapeAsCancel(*source, event);
        const int32_t e = *event;
        if (e == 999 || e == 3 || e == 9) return 0;
        if (e == 30) {
            hooks().setOverlayMode(0);
            continue;
        }
        if (*source > 0 && e != 31) {
            if (*source == kHatchPanel && (p.kind == Kind::Loop || p.kind == Kind::Outline)) {
                // The panel hook gets a copy, so the caller's source cannot be altered by it.
                int32_t w = *source;
                hooks().hatchPanelInput(&w, event);
                continue;
            }
            if (*source == kv::figgen::kTableWindow) {
                std::vector<int32_t> changed;
                if (!kv::figgen::tableChanges(*source, event, changed)) return 0;
                continue;
            }
            if (e == 10) continue;
            return 0;
        }
        if (e != 1 && e != 10 && e != 31) continue;
        // Keeps the loop inside picked whatever count the pick reported.
        n = std::clamp(n, 0, kCandidates);
        const int32_t window = kv::figgen::inputWindow(*source);
        int32_t taken = 0, length = 0;
        // The first candidate to pass every test wins. Reading overwrites buffer, so the loop must
        // stop at once to keep the accepted geometry there.
        for (int32_t i = 0; i < n && !taken; ++i) {
            const int32_t key = picked[size_t(i)];
            if (key == 0 || inSources(key)) continue;
            int32_t got = 0;
            if (!readGeometry(p, key, window, buffer, capacity, &got)) continue;
            // The solids made from a member take no texture coordinates.
            if (p.kind == Kind::Member && apStreamStripTex(0, buffer, got, buffer, &got) != 0) continue;
            if (!takes(p.kind, buffer)) continue;
            taken = key;
            length = got;
        }
        // A click on nothing acceptable does not end the pick either.
        if (!taken) {
            scope.overlayBack();
            continue;
        }
        if (e != 1) {
            // The remainder drops the 10000 offset, so 2 and 10002 both count as points.
            const bool marked = p.kind == Kind::Curve && headerCode32(buffer) % 10000 == 2;
            hover.clear();
            if (marked) {
                // A point is shown with a marker in front of it.
                hover.push_back(makeHeader(71, 1));
                int32_t one = 1;
                float size = 2.0f;
                double w = 0;
                // One payload word carries two values: the integer 1 in its first four bytes and
                // the float 2.0 in the last four.
                std::memcpy(reinterpret_cast<char*>(&w), &one, 4);
                std::memcpy(reinterpret_cast<char*>(&w) + 4, &size, 4);
                hover.push_back(w);
            }
            hover.insert(hover.end(), buffer, buffer + length);
            scope.hover.show(hover.data(), int32_t(hover.size()), scope.overlayAtStart());
            continue;
        }
        if (SweepGuideChoice >= 0 && SweepPickSwitch == 1) {
            std::copy(at, at + 3, SweepPickPoint);
            if (p.members) {
                // The plane is found in a level of its own: the geometry
                // stays in the buffer.
                std::vector<double> keep(buffer, buffer + length);
                recordPickPlane(p, window, taken, at);
                std::copy(keep.begin(), keep.end(), buffer);
            }
        }
        if (p.kind == Kind::Outline) {
            const int32_t code = headerCode32(buffer) % 10000;
            if ((code == 25 || code == 26) && length > 1) {
                // The face's outline is its payload's first element.
                const int32_t inner = headerCount(buffer + 1) + 1;
                const int32_t keep = std::min(inner, length - 1);
                // Source and target overlap by all but one word, so this must be memmove.
                std::memmove(buffer, buffer + 1, sizeof(double) * size_t(keep));
                length = keep;
            }
        }
        *words = length;
        if (SourceElementList.count >= kApSourceElements) return m_azerr(2);
        // From here on inSources refuses this key in later picks.
        apSourceAdd(taken);
        return 0;
    }
}

}  // namespace

// Turns a cancel, event 3 or 9, into a menu. The event becomes -1 only when the menu was found and
// popped up; otherwise the cancel stands and the caller ends its pick.
void apCancelPopup(int32_t*, int32_t* event)
{
    if (*event != 3 && *event != 9) return;
    if (CancelPopupName[0] == '\0') return;
    const int32_t menu = solidHooks().menuFind(CancelPopupName, -1);
    if (menu == 0) return;
    if (solidHooks().menuPopup(menu) == 0) *event = -1;
}

// Takes the curve codes, points while PointPickAllowed is 1, and texts whose flags pass the mask.
// A hovered point gets a marker.
int32_t apPickCurve(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return pick(kPickers[0], source, event, buffer, capacity, words);
}

// Unlike the curve and member pickers it takes no points or texts, and input from the hatch panel
// is served during the pick.
int32_t apPickLoop(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return pick(kPickers[1], source, event, buffer, capacity, words);
}

// Like apPickLoop, but it also takes codes 25 and 26, returning only their first inner element in
// place of the whole face.
int32_t apPickOutline(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return pick(kPickers[2], source, event, buffer, capacity, words);
}

// Returns the geometry with texture coordinates already stripped, and during a sweep also records
// the plane of the picked face.
int32_t apgtm(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return pick(kPickers[3], source, event, buffer, capacity, words);
}

// Works like apgtm without the stripping, and refuses only codes 100 and 115 once the FigDimMode
// test is passed.
int32_t apgtx(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return pick(kPickers[4], source, event, buffer, capacity, words);
}
