// The switches of the seven guide kinds and the guides after each point.
#include <cstring>

#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/guides.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "view/inputsettings.h"
#include "view/table.h"

namespace {

// The items of the strip "補助線t", kinds 1-7.
const char* const kItems[kGuideKinds] = {"水平／垂直１", "水平／垂直２", "円接線", "長さ", "平行", "角度", "等分割"};
const char kStrip[] = "補助線t";

// Builds one kind from one slot's reference. Kind 4 has no case because the length guide is drawn
// around a point, so the callers build it themselves.
void build(int32_t kind, int32_t window, int32_t slot)
{
    switch (kind) {
    case 1: aqGuideHV1(window, slot); break;
    case 2: aqGuideHV2(window, slot); break;
    case 3: aqGuideTangent(window, slot); break;
    case 5: aqGuideParallel(window, slot); break;
    case 6: aqGuideAngle(window, slot); break;
    case 7: aqGuideDivide(window, slot); break;
    default: break;
    }
}

// Covers the seven kinds, including 4, which build leaves out. aqAuxLineKind calls it with slot 0
// rather than a particular slot.
void erase(int32_t kind, int32_t slot)
{
    int32_t none = 0;
    switch (kind) {
    case 1: aqGuideEraseHV1(slot, nullptr, &none); break;
    case 2: aqGuideEraseHV2(slot, nullptr, &none); break;
    case 3: aqGuideEraseTangents(slot, nullptr, &none); break;
    case 4: aqGuideEraseLength(slot, nullptr, &none); break;
    case 5: aqGuideEraseParallel(slot, nullptr, &none); break;
    case 6: aqGuideEraseAngle(slot, nullptr, &none); break;
    case 7: aqGuideEraseDivide(slot, nullptr, &none); break;
    default: break;
    }
}

// Brings the strip's item in line with the switch, and does nothing when the strip is not found.
void menuItem(int32_t kind, bool on)
{
    int32_t menu = 0;
    bnFindCommand(kStrip, static_cast<int32_t>(std::strlen(kStrip)), &menu);
    if (menu == 0) return;
    const char* item = kItems[kind - 1];
    if (on) bnRunItemsByName(menu, item);
    else bnReleaseByName(menu, item, static_cast<int32_t>(std::strlen(item)));
}

}  // namespace

extern "C" {

// Sets, flips or queries one switch. A value of -1 flips, 0 and 1 set, and other values just
// query. The state returned is the one before the change: flipping a kind that is on returns 1 and
// leaves it off. A kind out of range returns 0.
KV_EXPORT void aqAuxLineKind(int32_t kind, int32_t value, int32_t* state)
{
    *state = 0;
    if (kind < 1 || kind > kGuideKinds) return;
    int32_t* modes = aqGuideModes();
    *state = modes[kind - 1];
    const int32_t want = value == -1 ? 1 - modes[kind - 1] : value;
    // A call that asks for the state already set ends here, so it neither rebuilds guides nor
    // touches the menu.
    if ((want != 0 && want != 1) || want == modes[kind - 1]) return;
    GuideRefSlots& slots = aqGuideRefSlots();
    // The switch must change before the panel call, because aqAuxPanelShow reads the switches to
    // decide whether to open or close.
    modes[kind - 1] = want;
    aqAuxPanelShow(kind);
    if (want == 1) {
        const int32_t window = awCurWin;
        // Without a current window the switch still changes, but no guide is built.
        if (window > 0) {
            // The length guide is drawn around the ring point, since it has no reference slot to
            // start from.
            if (kind == 4) {
                double p[3];
                aqRingPoint(p);
                aqGuideLength(window, 0, p);
            }
            if (kind == 1) aqGuideHV1(window, 0);
            for (int32_t s = 1; s <= 2; ++s)
                if (slots.key[s - 1] != 0) build(kind, window, s);
        }
    } else {
        bool anyOn = false;
        for (int32_t k = 0; k < kGuideKinds; ++k) anyOn = anyOn || modes[k] != 0;
        // While another kind is on, the reference elements stay held for it and just this kind's
        // guides go. When the last kind goes off, the references are erased too and both slots are
        // freed, so the next switch-on starts empty.
        if (anyOn) {
            erase(kind, 0);
        } else {
            for (int32_t k = 1; k <= kGuideKinds; ++k) erase(k, 0);
            int32_t none = 0;
            aqGuideEraseRefs(0, nullptr, &none);
            slots.order[0] = slots.order[1] = 0;
            slots.key[0] = slots.key[1] = 0;
        }
    }
    menuItem(kind, want == 1);
}

// Renews the guides that depend on the clicked point. Parallels and dividing points depend on the
// references alone, so they are left as they are. The key list is passed through to the calls that
// add or erase guides.
KV_EXPORT void aqGuidesAtClick(int32_t window, const double* point, int32_t* keys, int32_t* keyCount)
{
    const int32_t* modes = aqGuideModes();
    if (modes[0]) aqGuideHV1AtPoint(window, point, keys, keyCount);
    if (modes[1]) aqGuideHV2AtPoint(window, point, keys, keyCount);
    if (modes[2]) aqGuideTangentAtPoint(point, keys, keyCount);
    if (modes[3]) {
        // The old circle goes first, because one length guide is shown at a time.
        aqGuideEraseLength(0, keys, keyCount);
        aqGuideLength(window, 0, point);
    }
    if (modes[5]) {
        aqGuideEraseAngle(0, keys, keyCount);
        // The angle guides are erased and then built again from the slots that still hold a
        // reference.
        const GuideRefSlots& slots = aqGuideRefSlots();
        for (int32_t s = 1; s <= 2; ++s)
            if (slots.key[s - 1] != 0) aqGuideAngle(window, s);
    }
}

KV_EXPORT void aqGuideLengthAt(int32_t window, const double* point)
{
    // With references taken by Ctrl the length guide follows the Ctrl key.
    if (aqGuideModes()[3] == 0 || bwAuxLineMode != 0) return;
    // The guide moves by being erased and drawn anew around the point.
    int32_t none = 0;
    aqGuideEraseLength(0, nullptr, &none);
    aqGuideLength(window, 0, point);
}

}  // extern "C"
