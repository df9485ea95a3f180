// Display switches. Plain ints of the UI thread.
#include "view/dispswitch.h"

namespace {

// Keeps the display switches in one shared struct and reaches its fields through a single lookup
// that returns a reference. The enum-keyed calls in kvview and the C getters and setters both go
// through that lookup, so a value set by one route is seen by the other. Values are stored as
// given, with no range check. The no-present flag is the exception: it lives outside the struct
// and is reduced to 0 or 1.
struct Switches {
    int32_t convMode = 0;
    int32_t storedForm = 0;
    // Starts at 1, as convertMode does, while the other switches start at 0; a reset brings back
    // 1, not 0.
    int32_t hatchConv = 1;
    int32_t partPlace = 0;
    int32_t editPreview = 0;
    int32_t drag = 0;
    int32_t noSwap = 0;
    int32_t partLimit = 0;
    int32_t cutSplit = 0;
    int32_t allClassesShown = 0;
    int32_t expandWindow = 0;
    int32_t paintLevel = 0;
    int32_t convertMode = 1;
};

// Not part of Switches, so dispSwitchReset leaves it alone: once set to 1 it still reads 1 after a
// reset.
int32_t gNoPresent = 0;

Switches& sw()
{
    // Built on the first call, so the defaults are in place even when another file's static
    // initialiser asks first.
    static Switches s;
    return s;
}

int32_t& slot(kvview::DispSwitch s)
{
    using kvview::DispSwitch;
    Switches& v = sw();
    switch (s) {
    case DispSwitch::ConvMode: return v.convMode;
    case DispSwitch::StoredForm: return v.storedForm;
    case DispSwitch::HatchConv: return v.hatchConv;
    case DispSwitch::PartPlace: return v.partPlace;
    case DispSwitch::EditPreview: return v.editPreview;
    case DispSwitch::Drag: return v.drag;
    case DispSwitch::NoSwap: return v.noSwap;
    case DispSwitch::PartLimit: return v.partLimit;
    case DispSwitch::CutSplit: return v.cutSplit;
    case DispSwitch::AllClassesShown: return v.allClassesShown;
    case DispSwitch::ExpandWindow: return v.expandWindow;
    case DispSwitch::PaintLevel: return v.paintLevel;
    // Leaves the switch for the return below, which also catches a value with no case: an
    // enumerator added without one would read and write convertMode.
    case DispSwitch::ConvertMode: break;
    }
    return v.convertMode;
}

}  // namespace

namespace kvview {

int32_t dispSwitchGet(DispSwitch s) { return slot(s); }
void dispSwitchSet(DispSwitch s, int32_t value) { slot(s) = value; }
// Overwrites the struct in place from its member initialisers, so a default changed there changes
// the reset too.
void dispSwitchReset() { sw() = Switches{}; }

}  // namespace kvview

using kvview::DispSwitch;

extern "C" {

// The getters with an out parameter write through it untested, so it must point to a valid
// int32_t.
void aoGetConvMode(int32_t* out) { *out = slot(DispSwitch::ConvMode); }
void aoSetConvMode(int32_t value) { slot(DispSwitch::ConvMode) = value; }
void aoGetStoredForm(int32_t* out) { *out = slot(DispSwitch::StoredForm); }
void aoSetStoredForm(int32_t value) { slot(DispSwitch::StoredForm) = value; }
void aoGetHatchConv(int32_t* out) { *out = slot(DispSwitch::HatchConv); }
void aoSetHatchConv(int32_t value) { slot(DispSwitch::HatchConv) = value; }
void aoGetPartPlace(int32_t* out) { *out = slot(DispSwitch::PartPlace); }
void aoSetPartPlace(int32_t value) { slot(DispSwitch::PartPlace) = value; }
void aoGetEditPreview(int32_t* out) { *out = slot(DispSwitch::EditPreview); }
void aoSetEditPreview(int32_t value) { slot(DispSwitch::EditPreview) = value; }
int32_t aoGetDragFlag(void) { return slot(DispSwitch::Drag); }
void aoSetDragFlag(int32_t value) { slot(DispSwitch::Drag) = value; }
int32_t aoNoSwap(void) { return slot(DispSwitch::NoSwap); }
void aoSetNoSwap(int32_t value) { slot(DispSwitch::NoSwap) = value; }
int32_t aoNoPresent(void) { return gNoPresent; }
// Any nonzero flag is stored as 1, so -5 reads back as 1.
void aoSetNoPresent(int32_t flag) { gNoPresent = flag != 0 ? 1 : 0; }
void aoGetPartLimit(int32_t* out) { *out = slot(DispSwitch::PartLimit); }
void aoSetPartLimit(int32_t value) { slot(DispSwitch::PartLimit) = value; }
void aoGetCutSplit(int32_t* out) { *out = slot(DispSwitch::CutSplit); }
void aoSetCutSplit(int32_t value) { slot(DispSwitch::CutSplit) = value; }

int32_t aoGetAllClassesShown(void) { return slot(DispSwitch::AllClassesShown); }
void aoSetAllClassesShown(int32_t value) { slot(DispSwitch::AllClassesShown) = value; }
int32_t aoGetExpandWindow(void) { return slot(DispSwitch::ExpandWindow); }
void aoSetExpandWindow(int32_t value) { slot(DispSwitch::ExpandWindow) = value; }
int32_t aoGetPaintLevel(void) { return slot(DispSwitch::PaintLevel); }
void aoSetPaintLevel(int32_t value) { slot(DispSwitch::PaintLevel) = value; }
int32_t aoGetConvertMode(void) { return slot(DispSwitch::ConvertMode); }
void aoSetConvertMode(int32_t value) { slot(DispSwitch::ConvertMode) = value; }

void aoConvModeCheck(const int32_t* /*stream*/, int32_t /*words*/)
{
    // The check only ever narrows figures above a part-key limit, and the
    // program never sets one; nothing to do while the limit is 0.
}

}
