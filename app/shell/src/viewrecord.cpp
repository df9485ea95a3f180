// View records: decoding one record and re-creating view windows from a run
// of them, in the creation order the window core relies on.
#include "shell/viewrecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "shell/services.h"
#include "shell/shellhooks.h"

namespace {

// Turns a run of 8-byte units into view windows. b1DecodeViewRecord copies the fixed part of a
// record by byte offset, and readOptional adds as much of the tail as the record holds.
// b1OpenViewsFromRecords walks the run, adjusts and stores the fields for a window and brings
// ordinary windows up at once. One maximised window and the sub-views wait until the run has been
// read, because a sub-view may name a window made from a later record.
constexpr int32_t kFixedUnits = 79;  // 632 bytes, the header included
constexpr int32_t kSheetWindowFunc = 12;

// Limit boxes are restored only while this is 1. b1LimitBoxRestore hands out a reference, so a
// caller's change holds for later runs too.
int32_t gLimitBoxRestore = 1;

// Reads the record's bytes by offset; the caller has checked the extent.
class Bytes {
public:
    explicit Bytes(const int64_t* record) : p_(reinterpret_cast<const char*>(record)) {}
    // Copying with memcpy lets a field sit at any offset, such as the ints at 12, without an
    // aligned or typed read.
    int32_t i32(size_t at) const
    {
        int32_t v = 0;
        std::memcpy(&v, p_ + at, 4);
        return v;
    }
    double f64(size_t at) const
    {
        double v = 0;
        std::memcpy(&v, p_ + at, 8);
        return v;
    }
    // The length of the destination array decides how many bytes are read, so resizing a field of
    // ViewRecordFields changes what is taken from the record.
    template <size_t N>
    void ints(size_t at, std::array<int32_t, N>& out) const
    {
        std::memcpy(out.data(), p_ + at, 4 * N);
    }
    template <size_t N>
    void doubles(size_t at, std::array<double, N>& out) const
    {
        std::memcpy(out.data(), p_ + at, 8 * N);
    }
    const char* at(size_t offset) const { return p_ + offset; }

private:
    const char* p_;
};

// Reads the optional items from unit p on; stops at the first that does not fit.
void readOptional(const Bytes& b, int32_t units, ViewRecordFields& v)
{
    int32_t p = kFixedUnits;
    // The count is 64-bit, so a huge length or box count from the record cannot overflow the sum.
    auto fits = [&](int64_t count) { return count >= 0 && p + count <= units; };
    auto off = [&](int32_t unit) { return static_cast<size_t>(unit) * 8; };
    if (!fits(1)) return;
    v.flags = b.i32(off(p)) & ~1;
    v.activate = b.i32(off(p) + 4);
    ++p;
    if (!fits(1)) return;
    v.partnerMaster = b.i32(off(p));
    v.partner = b.i32(off(p) + 4);
    ++p;
    if (!fits(6)) return;
    v.sheetNo = b.i32(off(p));
    v.subView = b.i32(off(p) + 4);
    b.doubles(off(p + 2), v.subPlace);
    v.subViewFlag = 254;
    // Set before the tail is read further: if the record ends before its own rectangle, the
    // extents stay in force.
    if (v.subView != 0) v.sheetRect = v.extents;  // unless the record holds its own
    p += 6;
    if (v.sheetNo > 0) {
        if (!fits(1)) return;
        const int32_t length = b.i32(off(p) + 4);
        // The name starts in the unit after its length and is padded to whole units: 10 bytes take
        // (10 + 7) / 8 = 2 units, 3 with the length.
        if (length < 0 || !fits(1 + (static_cast<int64_t>(length) + 7) / 8)) return;
        v.sheetName.assign(b.at(off(p + 1)), static_cast<size_t>(length));
        v.sheetNamed = true;
        p += 1 + (length + 7) / 8;
    }
    if (!fits(1)) return;
    v.tolerance = b.f64(off(p++));
    if (v.tolerance <= 0.0001) v.tolerance = 0.005;
    if (!fits(1)) return;
    // Replaces the kind that the decoder derived from the function number; a shorter record keeps
    // the derived one.
    v.kind = b.i32(off(p++));
    if (v.subView != 0) {
        if (!fits(4)) return;
        b.doubles(off(p), v.sheetRect);
        p += 4;
    }
    if (!fits(1) || b.i32(off(p) + 4) != 0) return;
    const int32_t count = b.i32(off(p));
    // Boxes are packed at 28 bytes each and only the whole block is padded: 3 boxes are 84 bytes,
    // so 11 units.
    const int64_t boxUnits = (static_cast<int64_t>(count) * 28 + 7) / 8;
    if (count < 0 || !fits(1 + boxUnits)) return;
    for (int32_t k = 0; k < count; ++k) {
        std::array<int32_t, 7> box{};
        std::memcpy(box.data(), b.at(off(p + 1) + 28 * static_cast<size_t>(k)), 28);
        v.limitBoxes.push_back(box);
    }
    p += 1 + static_cast<int32_t>(boxUnits);
    if (!fits(1)) return;
    v.displayByte = static_cast<uint8_t>(*b.at(off(p++)));
    if (!fits(1)) return;
    v.drawScale = b.f64(off(p++));
    if (!fits(5)) return;
    v.clipOn = static_cast<uint8_t>(*b.at(off(p)));
    b.doubles(off(p + 1), v.clipBox);
}

}  // namespace

int32_t& b1LimitBoxRestore() { return gLimitBoxRestore; }

int32_t b1FunctionKind(int32_t func)
{
    // Functions above 1000 count as their base function: 1012 becomes 12 and gives kind 1, 1011
    // gives 2. 1000 itself is not reduced and gives 3.
    if (func > 1000) func -= 1000;
    if (func == 11) return 2;
    if (func == kSheetWindowFunc) return 1;
    return 3;
}

bool b1DecodeViewRecord(const int64_t* record, int32_t units, ViewRecordFields& v)
{
    // Resetting first means a refused record leaves defaults, not the fields of an earlier one. A
    // missing or cut tail is no failure: the fields not reached keep their defaults.
    v = ViewRecordFields{};
    if (!record || units < kFixedUnits) return false;
    const Bytes b(record);
    v.func = b.i32(8);
    b.ints(12, v.options);
    b.ints(48, v.displayInts);
    b.ints(64, v.pixelRect);
    b.doubles(80, v.extents);
    b.doubles(112, v.frame);
    b.doubles(208, v.target);
    b.doubles(232, v.depth);
    b.doubles(248, v.range);
    v.distance = b.f64(264);
    v.level = b.f64(272);
    v.scale = b.f64(280);
    b.doubles(288, v.workFrame);
    b.doubles(384, v.gridFrame);
    b.doubles(480, v.currentWorkFrame);
    b.doubles(576, v.grid);
    v.gridMode = b.i32(616);
    v.gridSwitch = b.i32(620);
    v.maximised = b.i32(624);
    v.state = b.i32(628);
    v.kind = b1FunctionKind(v.func);
    readOptional(b, units, v);
    return true;
}

namespace {

// The order is fixed: displays, objects and grid are set up between kWinDefer and kWinEndDefer,
// and the redraw follows. Only the title or menu step takes an argument, the view's kind.
void bringUp(const ShellServices& s, int32_t w, const ViewRecordFields& v, bool setObjects)
{
    for (int32_t step : {kWinSetupGL, kWinTitle, kWinScaleTitle, kWinPopupBar, kWinViewMatrices, kWinPixelFactors,
                         kWinDefer, kWinInitDisplays}) {
        s.awViewWinStep(w, step, 0);
    }
    if (setObjects) s.awViewWinStep(w, kWinDisplayObjects, 0);
    for (int32_t step : {kWinInitGrid, kWinShowWorkPlane}) s.awViewWinStep(w, step, 0);
    s.awViewWinStep(w, kWinSheetTitleOrMenus, v.kind);
    for (int32_t step : {kWinDisplayMenuEntry, kWinEndDefer, kWinRedraw, kWinClearAux}) s.awViewWinStep(w, step, 0);
}

}  // namespace

extern "C" {

int32_t b1OpenViewsFromRecords(int32_t target, int32_t parent, int32_t placeFlag, const int64_t* records,
                               int32_t units)
{
    const ShellServices& s = shellServices();
    // A run with neither target nor parent is refused while windows are already open.
    if (target == 0 && parent == 0 && s.awEnumWins15() != 0) return kv::fail(1);
    if (!records) units = 0;

    struct Made {
        int32_t window;
        ViewRecordFields fields;
    };
    std::vector<Made> subViews;
    // The window made from each record of the run (0 for a record skipped):
    // in a session run a sub-view names its sheet window by the sheet's
    // record position plus 3.
    std::vector<int32_t> byRecord;
    const bool sessionRun = target == 0 && parent == 0;
    Made maximised{0, {}};
    int32_t activated = 0, first = 0, last = 0;
    bool sheetAttached = false;
    for (int32_t at = 0; at < units;) {
        int32_t head[2] = {};
        std::memcpy(head, records + at, 8);
        const int32_t n = head[1];
        // n counts the units after the first. With 100 units and a record at 79, n may be at most
        // 20; anything larger would read past the run.
        if (n < 0 || n > units - at - 1) break;  // a damaged frame ends the run
        const int64_t* record = records + at;
        at += n + 1;
        ViewRecordFields v;
        // Added before decoding, so that a skipped record still takes a position and the later
        // sub-view references stay right.
        byRecord.push_back(0);
        if (!b1DecodeViewRecord(record, n + 1, v)) continue;

        const int32_t w = target != 0 ? target : s.awFreeWinSlot();
        if (w <= 0) return kv::fail(2);
        if (parent != 0) {
            // The decoder fills sheetRect only for records that are sub-views themselves; one that
            // becomes a sub-view through parent needs it here.
            if (v.subView == 0) v.sheetRect = v.extents;
            v.subView = parent;
        }
        if (placeFlag != 0) v.subViewFlag = placeFlag;
        if (v.func % 1000 == kSheetWindowFunc && v.frame[2] <= 2.0) {
            v.frame[2] = 2.0;
            v.depth[1] -= 2.0;
        }
        // Asks the function number again, since v.kind may hold the record's own value by now.
        if (b1FunctionKind(v.func) == 3) {
            std::fill(v.workFrame.begin(), v.workFrame.begin() + 3, 0.0);
            std::fill(v.gridFrame.begin(), v.gridFrame.begin() + 3, 0.0);
        }
        if (v.sheetNamed) {
            // The stored name decides, not the stored number. An unknown name gives 0, so no sheet
            // is loaded below.
            v.sheetNo = s.cwSheetByName(v.sheetName.data(), static_cast<int32_t>(v.sheetName.size()));
            if (v.sheetNo < 0) v.sheetNo = 0;
        }
        // Has to follow the corrections above, so that the window's stored record holds the
        // adjusted fields.
        s.awViewRecordStore(w, &v);
        if (v.sheetNo > 0 && v.sheetNamed) {
            s.awLoadViewFromSheet(v.sheetNo, w);
            kv::shell::shellFileMenuHooks().updateSheetEntries(4, 0, v.sheetNo, 1);
            sheetAttached = true;
        }
        if (gLimitBoxRestore == 1 && !v.limitBoxes.empty()) {
            s.awWindowJournal(0);
            for (const auto& box : v.limitBoxes) s.awAddLimitBox(1, w, box.data());
            s.awWindowJournal(1);
        }
        s.awSetWorkFrame(v.currentWorkFrame.data());
        s.awViewWinStep(w, kWinPrepare, 0);
        if (v.partnerMaster != 0) s.awSetPartnerPair(v.partnerMaster, v.partner);

        if (v.subView != 0) {
            s.awViewWinStep(w, kWinReserve, 0);
            subViews.push_back({w, v});
        } else if (v.maximised == 1 && v.state == 0 && maximised.window == 0) {
            maximised = {w, v};  // made last, so that it is left maximised on top
        } else {
            bringUp(s, w, v, target == 0);
        }
        byRecord.back() = w;
        if (v.activate != 0) activated = w;
        if (first == 0) first = w;
        last = w;
    }
    if (maximised.window != 0) {
        bringUp(s, maximised.window, maximised.fields, false);
        s.awViewWinStep(maximised.window, kWinDrawModeZero, 0);
    }
    for (const Made& m : subViews) {
        const int32_t w = m.window;
        int32_t sheet = m.fields.subView;
        // A sub-view value of 5 means the record at position 2. If that record was skipped, its
        // entry is 0 and the value is used as it stands.
        if (sessionRun && sheet >= 3 && static_cast<size_t>(sheet - 3) < byRecord.size() && byRecord[sheet - 3] != 0)
            sheet = byRecord[static_cast<size_t>(sheet - 3)];
        for (int32_t step : {kWinSubViewRange, kWinSubViewShare, kWinDefer, kWinPlaceSubView, kWinSetupGL,
                             kWinViewMatrices, kWinRestoreLimitBox, kWinInitDisplays})
            s.awViewWinStep(w, step, step == kWinSubViewShare ? sheet : 0);
        if (target == 0) s.awViewWinStep(w, kWinDisplayObjects, 0);
        s.awViewWinStep(w, kWinEndDefer, 0);
    }
    if (sheetAttached && target == 0) s.b0NewSheetLayer();
    // With a parent the result is the negated number of the last window, or 0 if none was made,
    // and nothing is activated.
    if (parent != 0) return -last;
    // The maximised window comes first, then the last record that asked for activation, then the
    // first window made.
    const int32_t active = maximised.window != 0 ? maximised.window : activated != 0 ? activated : first;
    if (active != 0) s.awActivateWin(active);
    return 0;
}

int32_t b1OpenViewsFromSettings(const int64_t* records, int32_t units)
{
    return b1OpenViewsFromRecords(0, 0, 0, records, units);
}

}  // extern "C"
