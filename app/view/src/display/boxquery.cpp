// Area queries over what a view shows: box records by 2D box, elements
// inside a polygon, and the polygon's input.
//
// Invariants
//  - The buffer is read only inside its control record's bounds: an entry
//    or record that reaches past them is passed over.
//  - b0inpnn leaves the hold flag, the overlay mode, the motion switch and
//    no rubber band behind, on every way out.
#include "forms/messages.h"
#include "view/boxquery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "db/coordsys.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "solid/contact.h"
#include "view/boxcache.h"
#include "view/members.h"
#include "view/overlayhooks.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/viewgeom.h"
#include "window/events.h"
#include "../internal.h"
#include "recwords.h"

namespace {

constexpr int32_t kRec = 11;

using kvview::asFloat;

// The query's resume point: the entry's word position and the next record
// inside it; cursor is what the caller was handed.
struct Resume {
    int32_t entry = 0, record = 0, cursor = 0;
};
Resume resume;

// Entry words within the control record's directory and the buffer.
bool entryInBuffer(int32_t d)
{
    const int32_t start = aoBoxCtl[1], words = aoBoxCtl[3], cap = aoBoxCtl[0];
    return d >= start && d + 4 < start + words && d + 4 <= cap && d >= 1;
}

// The entry's records as [first, end) word positions, empty when damaged.
void entryRecords(const int32_t* e, int32_t* first, int32_t* end)
{
    const int32_t pos = e[1], n = e[4];
    const int32_t limit = std::min(aoBoxCtl[5], aoBoxCtl[0] + 1);
    *first = *end = 0;
    if (pos < 1 || n <= 0 || int64_t{pos} + n > limit) return;
    *first = pos;
    *end = pos + n - n % kRec;
}

bool apart(const int32_t* rec, const double* box)
{
    return asFloat(rec[1]) > box[3] || asFloat(rec[2]) > box[4] || box[0] > asFloat(rec[4]) || box[1] > asFloat(rec[5]);
}

// Squared distance in 3D.
double dist2(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

using kv::view::S;

// The point input's settings while the polygon is clicked, put back by the
// destructor whichever way the input ends.
class InputScope {
public:
    InputScope()
    {
        S().getPointInput(&saved_);
        ViewPointInput free = saved_;
        free.hold = 0;
        free.heightMode = 1;
        S().setPointInput(&free);
        overlay_ = kv::view::overlayHooks().setOverlayMode(0);
        myGetMotionEvents(&motion_);
        mySetMotionEvents(1);
    }
    ~InputScope()
    {
        erase();
        mySetMotionEvents(motion_);
        kv::view::overlayHooks().setOverlayMode(overlay_);
        S().setPointInput(&saved_);
    }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
    bool motionWasOn() const { return motion_ != 0; }
    void erase()
    {
        if (band_ != 0) kv::view::overlayHooks().overlayErase(band_);
        band_ = 0;
    }
    // The outline so far, the pointer and, from the second point on, the
    // first point again, as one open polyline.
    void band(int32_t window, const std::vector<double>& pts, const double* pointer)
    {
        std::vector<double> s(1);
        s.insert(s.end(), pts.begin(), pts.end());
        s.insert(s.end(), pointer, pointer + 3);
        if (pts.size() >= 6) s.insert(s.end(), pts.begin(), pts.begin() + 3);
        s[0] = kv::db::makeHeader(kv::db::EC::OpenPolyline, int32_t(s.size()) - 1);
        int32_t id = 0;
        if (kv::view::overlayHooks().overlayAddWin(window, s.data(), int32_t(s.size()), &id) == 0) band_ = id;
    }

private:
    ViewPointInput saved_{};
    int32_t overlay_ = 0, motion_ = 0, band_ = 0;
};

}  // namespace

extern "C" {

int32_t aoBoxQuery(const double* box, int32_t* records, int32_t capacity, int32_t* found, int32_t* cursor)
{
    *found = 0;
    if (capacity <= 0) return 0;
    int32_t d = aoBoxCtl[1], at = 0;
    if (*cursor != 0) {
        if (*cursor != resume.cursor || resume.cursor == 0) {
            *cursor = 0;
            return 0;
        }
        d = resume.entry;
        at = resume.record;
    }
    *cursor = 0;
    resume = Resume{};
    if (!aoBoxBuf) return 0;
    for (; entryInBuffer(d); d += 5, at = 0) {
        const int32_t* e = aoBoxBuf + (d - 1);
        if (e[0] <= 1 || (e[2] & 2) == 0) continue;
        int32_t first = 0, end = 0;
        entryRecords(e, &first, &end);
        for (int32_t q = at > 0 ? at : first; q >= first && q + kRec <= end; q += kRec) {
            const int32_t* rec = aoBoxBuf + (q - 1);
            if (apart(rec, box)) continue;
            if (*found >= capacity) {
                resume = Resume{d, q, q};
                *cursor = q;
                return 0;
            }
            std::memcpy(records + size_t(*found) * kRec, rec, kRec * sizeof(int32_t));
            ++*found;
        }
    }
    return 0;
}

int32_t b0bnget(int32_t view, const double* points, int32_t count, int32_t* keys, int32_t capacity, int32_t* found)
{
    *found = 0;
    if (count < 3 || capacity <= 0) return 0;
    std::vector<double> viewPts(size_t(count) * 3), polygon(size_t(count) * 2);
    std::vector<int32_t> state;
    std::vector<double> piece;
    try {
        piece.resize(6000);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int32_t saved = azerr;
    if (awModelToView(a7CurrentCoordSystem(), points, count, view, viewPts.data()) != 0) {
        azerr = saved;
        return 0;
    }
    double pbox[4] = {viewPts[0], viewPts[1], viewPts[0], viewPts[1]};
    for (int32_t i = 0; i < count; ++i) {
        const double x = viewPts[size_t(i) * 3], y = viewPts[size_t(i) * 3 + 1];
        polygon[size_t(i) * 2] = x, polygon[size_t(i) * 2 + 1] = y;
        pbox[0] = std::min(pbox[0], x), pbox[1] = std::min(pbox[1], y);
        pbox[2] = std::max(pbox[2], x), pbox[3] = std::max(pbox[3], y);
    }
    // The element pick reads the buffer: what it held goes back afterwards.
    int32_t size = 0;
    aoSelStateGet(nullptr, 0, &size);
    try {
        state.resize(size_t(std::abs(size)) + 1);
    } catch (const std::bad_alloc&) {
        azerr = saved;
        return 0;
    }
    if (aoSelStateGet(state.data(), int32_t(state.size()), &size) != 0) {
        azerr = saved;
        return 0;
    }
    float dispBox[6] = {};
    if (aoGetDispBox(view, 3, dispBox) == 0 && aoBoxBuf) {
        const double qbox[6] = {pbox[0], pbox[1], 0, pbox[2], pbox[3], 0};
        for (int32_t d = aoBoxCtl[1]; entryInBuffer(d) && *found < capacity; d += 5) {
            const int32_t* e = aoBoxBuf + (d - 1);
            // Key 1 files the temporary figures (an area's own outline among
            // them), which are no elements of the drawing.
            if (e[0] <= 1 || (e[2] & 1) == 0) continue;
            int32_t first = 0, end = 0;
            entryRecords(e, &first, &end);
            for (int32_t q = first; q + kRec <= end && *found < capacity; q += kRec) {
                int32_t rec[kRec];
                std::memcpy(rec, aoBoxBuf + (q - 1), sizeof rec);
                if ((rec[7] & 0x80) != 0 || rec[0] == 0 || rec[0] == INT32_MIN) continue;
                const int32_t key = std::abs(rec[0]);
                // Only records of the drawing are expanded: a temporary
                // figure's marked id names none.
                if (m_a4vc(key) == 0 || (rec[0] > 0 && m_a4gcc(key) != 10)) continue;
                if (apart(rec, qbox)) continue;
                if (std::find(keys, keys + *found, key) != keys + *found) continue;
                // Every piece of the element as the view draws it must lie inside.
                bool inside = true, any = false;
                int32_t more = 0;
                do {
                    int32_t words = 0, result = 0;
                    const int32_t st = aozdpxSame(view, key, piece.data(), int32_t(piece.size()), &words, &more);
                    if (st != 0 || words < 0 || words > int32_t(piece.size())) {
                        inside = false;
                        break;
                    }
                    if (words == 0) continue;
                    if (a8kc2d(piece.data(), words, polygon.data(), count, pbox, &result) != 0 || result != 2) {
                        inside = false;
                        break;
                    }
                    any = true;
                } while (more != 0);
                if (more != 0) {
                    // The rest of a dropped element is not wanted.
                    int32_t words = 0;
                    for (int guard = 0; more != 0 && guard < 100000; ++guard)
                        if (aozdpxSame(view, key, piece.data(), int32_t(piece.size()), &words, &more) != 0) break;
                }
                aoReleaseTempRecs();
                if (inside && any) keys[(*found)++] = key;
            }
        }
    }
    aoSelStatePut(state.data(), size);
    azerr = saved;
    return 0;
}

int32_t b0inpnn(int32_t* window, int32_t* event, double* points, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (capacity <= 2) return kv::fail(101);
    double eps = 0;
    m_a6z7eg(&eps);
    const double eps2 = eps * eps;
    std::vector<double> pts;
    try {
        pts.reserve(size_t(capacity) * 3);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    InputScope scope;
    int32_t view = 0;
    for (;;) {
        // The first point.
        pts.clear();
        kv::view::guideHooks().guideShow(189);
        for (;;) {
            int32_t w = 0, e = 0;
            double p[3] = {};
            const int32_t st = S().pointInput(&w, &e, p);
            if (st != 0) return kv::fail(st);
            *window = w;
            *event = e;
            if (e == kEvMouseMove || e == 31) {
                if (scope.motionWasOn()) return 0;
                continue;
            }
            if (e == kEvLeftDown && w <= 0) {
                view = w;
                pts.assign(p, p + 3);
                break;
            }
            return 0;
        }
        // Further points, until the polygon is finished or given up.
        bool restart = false, finished = false;
        while (!restart && !finished) {
            kv::view::guideHooks().guideShow(190);
            int32_t w = 0, e = 0;
            double p[3] = {};
            const int32_t st = S().pointInput(&w, &e, p);
            scope.erase();
            if (st != 0) return kv::fail(st);
            *window = w;
            *event = e;
            if (e == kEvKey) {
                int32_t key = 0;
                myEventValue(&key);
                if (key == kKeyEsc) {
                    e = kEvRightDown;
                } else {
                    if (key == kKeyEnter) {
                        *window = view;
                        finished = true;
                    }
                    continue;
                }
            }
            if (e == 999 || (w > 0 && e != kEvMouseMove)) {
                *count = 0;
                return 0;
            }
            switch (e) {
            case kEvMouseMove:
                if (w <= 0) scope.band(w, pts, p);
                break;
            case kEvLeftDown:
                if (w > 0) break;
                // The last place is kept for the closing point.
                if (int32_t(pts.size() / 3) >= capacity - 1) {
                    azmShowError("b0inpnn", 31, 0);
                    break;
                }
                if (dist2(p, &pts[pts.size() - 3]) < eps2) break;
                pts.insert(pts.end(), p, p + 3);
                scope.band(w, pts, p);
                break;
            case kEvRightDown:
            case kEvRightDouble:
                pts.resize(pts.size() - 3);
                if (pts.empty()) restart = true;
                break;
            case kEvLeftDouble: finished = true; break;
            default: break;
            }
        }
        if (restart) continue;
        break;
    }
    int32_t n = int32_t(pts.size() / 3);
    if (n > 2) {
        const double* last = &pts[pts.size() - 3];
        if (dist2(last, pts.data()) > eps2) {
            pts.insert(pts.end(), pts.begin(), pts.begin() + 3);
            ++n;
        } else {
            std::copy(pts.begin(), pts.begin() + 3, pts.end() - 3);
        }
        *event = kEvLeftDown;
        *window = view;
    }
    std::copy(pts.begin(), pts.end(), points);
    *count = n;
    return 0;
}
}

namespace kvview {

int32_t boxBufferLoad(int32_t w, int32_t key, const int32_t* records, int32_t n)
{
    if (!aoBoxBuf && almalc() != 0) return 1;
    const int32_t start = 401, first = start + 5 + 50;
    if (n < 0 || int64_t{first} + int64_t{n} * kRec > aoBoxCtl[0]) return 1;
    int32_t* e = aoBoxBuf + (start - 1);
    e[0] = key, e[1] = first, e[2] = 3, e[3] = 0, e[4] = n * kRec;
    if (n > 0) std::memcpy(aoBoxBuf + (first - 1), records, size_t(n) * kRec * sizeof(int32_t));
    aoBoxCtl[1] = start;
    aoBoxCtl[2] = aoBoxCtl[3] = 5;
    aoBoxCtl[4] = first;
    aoBoxCtl[5] = first + n * kRec;
    BoxCacheWindow = w;
    aoBoxCacheExtra = 0;
    return 0;
}

}  // namespace kvview
