// The generators' input loop.
#include "genframe.h"

#include <algorithm>

#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "hlwa6/tolerance.h"

namespace kv::figgen {
namespace {

// Runs the wait for input that the generators share and keeps the screen state around it. The
// constructor saves the overlay mode and adds the table rows, wait() sorts raw events into Got
// values or goes round again, and the destructor undoes the frame's setup. Window numbers pass
// through gLastWindow, which outlives each frame, so a point entered with the cursor off the views
// still lands in the window seen last.
int32_t gLastWindow = 1;

constexpr int32_t kTableWindow = 290;

}  // namespace

int32_t lastViewWindow() { return gLastWindow; }

void noteViewWindow(int32_t window)
{
    // Numbers outside 1-100 are dropped, so gLastWindow stays a number that inputWindow can fall
    // back on.
    if (window >= 1 && window <= 100) gLastWindow = window;
}

double epsSquared()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps * eps;
}

GenFrame::GenFrame(const int32_t* keys, int32_t count, bool keepHeight) : keepHeight_(keepHeight || apInputMode == 2)
{
    savedOverlay_ = hooks().overlayMode();
    if (!keepHeight_) hooks().heightMode(1, nullptr);
    // keys_ is filled only when the rows were really added, so the destructor removes exactly what
    // this frame put in.
    if (keys && count > 0 && apParamAdd(keys, count) == 0) {
        keys_.assign(keys, keys + count);
        showTable();
    }
    window_ = gLastWindow;
}

GenFrame::~GenFrame()
{
    erasePreview();
    hooks().setOverlayMode(savedOverlay_);
    if (!keepHeight_) hooks().heightMode(1, nullptr);
    if (!keys_.empty()) {
        apParamRemove(keys_.data(), int32_t(keys_.size()));
        showTable();
    }
    hooks().guideClear();
}

void GenFrame::showTable()
{
    int32_t list[kApParamListMax];
    // The returned count is capped at the array size, so the panel never reads past list.
    const int32_t n = std::min(apParamList(list, kApParamListMax), int32_t(kApParamListMax));
    hooks().paramPanel(list, n);
}

void GenFrame::guide(int32_t number)
{
    // guide_ starts at 0, so guide(0) on a new frame does nothing.
    if (number == guide_) return;
    guide_ = number;
    hooks().guideSet(number);
}

void GenFrame::erasePreview()
{
    if (overlay_ != 0) hooks().overlayErase(overlay_);
    overlay_ = 0;
}

void GenFrame::preview(const double* record, int32_t words)
{
    erasePreview();
    int32_t id = 0;
    // When the add fails overlay_ stays 0, and a later erasePreview() has nothing to take down.
    if (hooks().overlayAdd(record, words, &id) == 0) overlay_ = id;
    // wait() switches the overlay mode to 1 before each ask; it drops back here unless it was
    // already on before the frame.
    if (savedOverlay_ == 0) hooks().setOverlayMode(0);
}

void workPlaneOf(int32_t window, double* out)
{
    hooks().workPlane(window, out);
    // A window whose plane was never set reads as zeros: lay figures out on
    // the world axes rather than on no plane at all.
    const double x2 = out[3] * out[3] + out[4] * out[4] + out[5] * out[5];
    const double z2 = out[9] * out[9] + out[10] * out[10] + out[11] * out[11];
    // Squared lengths between 0.25 and 4 mean axes of length 0.5 to 2. The negated form also
    // catches NaN, which fails every comparison. The origin is replaced along with the axes.
    if (!(x2 > 0.25 && x2 < 4 && z2 > 0.25 && z2 < 4)) {
        static constexpr double kWorld[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 12; ++i) out[i] = kWorld[i];
    }
}

int32_t inputWindow(int32_t source)
{
    int32_t window = 0;
    if (source < 0) {
        window = -source;
    } else {
        const int32_t under = hooks().windowUnderCursor();
        // Cursor windows 401-500 map to views 1-100, so 403 gives view 3.
        window = under >= 401 && under <= 500 ? under - 400 : gLastWindow;
    }
    if (window < 1 || window > 100) window = 1;
    noteViewWindow(window);
    return window;
}

void GenFrame::plane(double* out) const { workPlaneOf(window_, out); }

bool GenFrame::ask(int32_t* source, int32_t* code, double* point)
{
    picked_.clear();
    if (pickMost_ <= 0) return hooks().aqPointSnap(source, code, point) == 0;
    const FigGenServices& s = apFigGenServices();
    const int32_t track = s.bwGetGuideTrack();
    s.bwSetGuideTrack(0);
    picked_.assign(size_t(pickMost_), 0);
    int32_t count = 0;
    const int32_t st = hooks().pick(source, code, point, picked_.data(), pickMost_, &count);
    s.bwSetGuideTrack(track);
    // Keeps at most pickMost_ keys even if count is larger, and none when the pick failed.
    picked_.resize(size_t(st == 0 && count > 0 ? std::min(count, pickMost_) : 0));
    return st == 0;
}

Got GenFrame::wait(int32_t* source, int32_t* code, double* point)
{
    changed_.clear();
    for (;;) {
        hooks().setOverlayMode(1);
        if (!ask(source, code, point)) continue;
        // Code -1 leaves the preview standing; other codes take it down before they are sorted.
        if (*code == -1) continue;
        erasePreview();
        // Has to come before the tests below, because it may rewrite the code they look at.
        hooks().escapeAsCancel(*source, code);
        if (*code == 999) return Got::End;
        if (*code == 30) {
            hooks().setOverlayMode(0);
            if (reportKeys_) {
                key_ = hooks().eventValue();
                return Got::Key;
            }
            continue;
        }
        if (*code == 3 || *code == 9) {
            // The step back takes the preview down now: the waits that follow
            // batch the overlays, and a stage that draws no preview of its own
            // (a rectangle's first corner again) would never show it gone.
            if (savedOverlay_ == 0) hooks().setOverlayMode(0);
            return Got::Cancel;
        }
        // A positive source is a control, not a view. Code 31 passes through, since a typed point
        // counts wherever it was entered.
        if (*source > 0 && *code != 31) {
            if (*source == kTableWindow) {
                // One table event can bring several changed keys, so they are drained until more
                // is 0. If no key above 0 came, the wait goes on.
                for (;;) {
                    int32_t key = 0, more = 0;
                    hooks().appmnt(*source, code, &key, &more);
                    if (*code == 999) return Got::End;
                    if (key > 0) changed_.push_back(key);
                    if (!more) break;
                }
                if (changed_.empty()) continue;
                return Got::Table;
            }
            if (*code == 10) continue;
            return Got::End;
        }
        window_ = inputWindow(*source);
        if (reportKeys_ && *code == 7) return Got::Double;
        if (*code != 1 && *code != 10 && *code != 31) continue;
        return Got::Point;
    }
}

}  // namespace kv::figgen
