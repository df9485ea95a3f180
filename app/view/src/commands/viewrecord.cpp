// The window view record (tag 20036): the fixed part to byte 712, then the
// sheet view's name, the reference scale and kind, the own box, the limit
// boxes, the view byte and drawing scale and the clip, each group checked
// against the room before it is written.
#include "view/viewrecord.h"

#include <array>
#include <cstring>
#include <vector>

#include "envwords.h"
#include "db/services.h"
#include "hlwaz/status.h"
#include "view/checks.h"
#include "view/history.h"
#include "view/sessionrec.h"
#include "view/services.h"
#include "view/table.h"
#include "view/workplane.h"

namespace kv::view {
namespace viewrec {

constexpr int32_t kTag = 20036;
constexpr int32_t kMaxBoxes = 500;  // the box pool's cells

// Writes one record's bytes into the caller's words, group by group.
class Record {
public:
    Record(int64_t* at, int32_t room) : base_(reinterpret_cast<char*>(at)), room_(room) {}
    // Makes room for words more words (zeroed); false when they do not fit.
    bool reserve(int32_t words)
    {
        if (words < 0 || words > room_ - used_) return false;
        std::memset(base_ + 8 * static_cast<size_t>(used_), 0, 8 * static_cast<size_t>(words));
        used_ += words;
        return true;
    }
    void put(size_t at, const void* from, size_t bytes) { std::memcpy(base_ + at, from, bytes); }
    void i32(size_t at, int32_t v) { put(at, &v, 4); }
    void f64(size_t at, double v) { put(at, &v, 8); }
    char* bytes(size_t at) { return base_ + at; }
    size_t end() const { return 8 * static_cast<size_t>(used_); }
    int32_t used() const { return used_; }

private:
    char* base_;
    int32_t room_;
    int32_t used_ = 0;
};

int32_t slotNow()
{
    return exists(awCurWin) ? table().drawingSlot[static_cast<size_t>(awCurWin - 1)] : kv::db::serviceDrawingSlot();
}

// The view box of a maximised window for its restored rectangle: the centre
// kept, the half sizes scaled by the rectangles' widths and heights.
std::array<double, 4> boxForRestored(int i)
{
    const WindowTable& t = table();
    std::array<double, 4> box = t.viewExtents[static_cast<size_t>(i)];
    const auto& now = t.clientRect[static_cast<size_t>(i)];
    const auto& to = t.restoreRect[static_cast<size_t>(i)];
    const double w0 = now[2] - now[0], h0 = now[1] - now[3];
    const double w1 = to[2] - to[0], h1 = to[1] - to[3];
    if (w0 <= 0 || h0 <= 0 || w1 <= 0 || h1 <= 0) return box;
    const double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    const double hw = (box[2] - box[0]) / 2 * w1 / w0, hh = (box[3] - box[1]) / 2 * h1 / h0;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// Writes window n's record; parentWord the value for offset 652.
bool writeOne(int32_t n, int32_t parentWord, int64_t* at, int32_t room, int32_t* written)
{
    const WindowTable& t = table();
    const auto i = static_cast<size_t>(n - 1);
    Record r(at, room);
    // Tag, function, options, shading.
    if (!r.reserve(8)) return false;
    r.i32(0, kTag);
    r.i32(8, t.func[i]);
    r.put(12, t.viewOptions[i].data(), 36);
    r.put(48, t.renderSwitches[i].data(), 12);
    // Rectangle, box, camera, target, depths, distances and scale.
    if (!r.reserve(28)) return false;
    const bool maximised = t.shownMaximised[i] != 0;
    r.put(64, (maximised ? t.restoreRect[i] : t.clientRect[i]).data(), 16);
    const std::array<double, 4> box = maximised ? boxForRestored(static_cast<int>(i)) : t.viewExtents[i];
    r.put(80, box.data(), 32);
    r.put(112, t.viewFrame[i].data(), 96);
    r.put(208, t.viewTarget[i].data(), 24);
    r.put(232, t.depthRange[i].data(), 16);
    r.put(248, t.heightRange[i].data(), 16);
    r.f64(264, t.perspDistance[i]);
    r.f64(272, t.planHeight[i]);
    r.f64(280, t.viewScale[i]);
    // Planes, grid and the window's state words.
    if (!r.reserve(45)) return false;
    r.put(288, t.planeBase[i].data(), 96);
    r.put(384, t.workPlane[i].data(), 96);
    r.put(480, awCommonPlane, 96);
    r.f64(576, t.gridXMax[i]);
    r.f64(584, t.gridYMax[i]);
    r.f64(592, t.gridXMin[i]);
    r.f64(600, t.gridYMin[i]);
    r.f64(608, t.gridPitch[i]);
    r.i32(616, t.workPlaneState[i]);
    r.i32(620, t.workPlaneAxis[i]);
    r.i32(624, t.shownMaximised[i]);
    r.i32(628, t.minimised[i]);
    r.i32(632, t.moveFlags[i]);
    r.i32(636, n == awCurWin ? 1 : 0);
    if (n == awPartnerPair[0]) {
        r.i32(640, awPartnerPair[0]);
        r.i32(644, awPartnerPair[1]);
    }
    // Sheet binding, parent, placement.
    if (!r.reserve(6)) return false;
    r.i32(648, t.sheetNo[i]);
    r.i32(652, parentWord);
    r.i32(656, static_cast<int32_t>(t.subViewState[i]));
    r.i32(660, n);
    r.put(664, t.subViewPlacement[i].data(), 32);
    // The sheet view's name.
    if (t.sheetNo[i] != 0) {
        std::vector<char> name(4096);
        int32_t length = 0;
        if (awViewServices().sheetViewName(t.sheetNo[i], name.data(), static_cast<int32_t>(name.size()),
                                           &length) != 0 ||
            length < 0 || length > static_cast<int32_t>(name.size()))
            return false;
        const size_t at = r.end();
        if (!r.reserve((length + 7) / 8 + 1)) return false;
        r.i32(at + 4, length);
        r.put(at + 8, name.data(), static_cast<size_t>(length));
    }
    // Reference scale and kind, then the own box.
    const bool parented = t.parentWin[i] != 0;
    if (!r.reserve(2)) return false;
    r.f64(r.end() - 16, t.drawScaleRatio[i]);
    r.i32(r.end() - 8, t.kind[i]);
    if (parented || awResizeWin != 0) {
        if (!r.reserve(4)) return false;
        r.put(r.end() - 32, (parented ? t.subViewArea[i] : t.viewExtents[i]).data(), 32);
    }
    // The display-limit boxes, read straight into the record.
    std::vector<int32_t> boxes(7 * kMaxBoxes);
    int32_t k = 0;
    const int32_t saved = azerr;
    if (awgboxx(1, n, boxes.data(), static_cast<int32_t>(boxes.size()), &k) != 0) k = 0;
    azerr = saved;
    if (k > 0) {
        const size_t at = r.end();
        if (!r.reserve((7 * k + 3) / 2)) return false;
        r.i32(at, k);
        r.put(at + 8, boxes.data(), 28 * static_cast<size_t>(k));
    }
    // View byte and drawing scale; the clip.
    if (!r.reserve(2)) return false;
    r.i32(r.end() - 16, static_cast<int32_t>(t.styleByte[i]));
    r.i32(r.end() - 12, 1);
    r.f64(r.end() - 8, t.drawScale[i]);
    if (!r.reserve(5)) return false;
    r.i32(r.end() - 40, t.clipMode[i] & 0xff);
    r.put(r.end() - 32, t.clipRect[i].data(), 32);
    r.i32(4, r.used() - 1);
    *written = r.used();
    return true;
}

int32_t parentOf(int32_t n)
{
    if (awResizeWin != 0 && exists(awResizeWin)) return table().parentWin[static_cast<size_t>(awResizeWin - 1)];
    return table().parentWin[static_cast<size_t>(n - 1)];
}

}  // namespace viewrec
}  // namespace kv::view

using namespace kv::view;
using namespace kv::view::viewrec;

extern "C" {

int32_t awWinViewRecord(int32_t n, int64_t* buffer, int32_t room, int32_t* written)
{
    *written = 0;
    if (n > 0) {
        // Without a current drawing no window belongs to another one.
        const int32_t slot = slotNow();
        if (!exists(n) || (slot != 0 && table().drawingSlot[static_cast<size_t>(n - 1)] != slot)) return 0;
        int32_t words = 0;
        if (!writeOne(n, parentOf(n), buffer, room, &words)) return kv::fail(1);
        *written = words;
        return 0;
    }
    int32_t used = 0;
    if (awSaveWinSettings(buffer, room, &used) != 0) return kv::fail(1);
    if (awWinStoreMode == 1) {
        *written = used;
        return 0;
    }
    int32_t list[kWindows], count = 0, cursor = 0;
    awEnumWins14(list, kWindows, &count, &cursor);
    for (int32_t k = 0; k < count; ++k) {
        int32_t parent = parentOf(list[k]);
        for (int32_t j = 0; parent != 0 && j < count; ++j)
            if (list[j] == parent) {
                parent = j + 3;
                break;
            }
        int32_t words = 0;
        if (!writeOne(list[k], parent, buffer + used, room - used, &words)) return kv::fail(1);
        used += words;
    }
    *written = used;
    return 0;
}

int32_t awSaveViewRecords(int64_t* buffer, int32_t room, int32_t* written)
{
    return awWinViewRecord(0, buffer, room, written);
}

}  // extern "C"
