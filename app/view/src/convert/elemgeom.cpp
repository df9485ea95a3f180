// Element display geometry: one element's display records for a window or
// view function, delivered in pieces under the caller's continuation state,
// its source read once and kept between the pieces.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "db/altsets.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/geometry.h"
#include "view/grid.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/override.h"
#include "view/removal.h"
#include "view/repr.h"
#include "view/subst.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "../display/batchfacts.h"

namespace {

using kvview::code32;

// The element being delivered: its cached source and the continuations of
// the figure read, the hook and the member delivery.
struct Element {
    std::vector<double> source;
    int32_t readCursor = 0;
    int32_t hookMore = 0;
    int32_t delivery = 0;
    int32_t lastViewFunc = 0;
    bool workSaved = false;
    int32_t workFlag = 0;
    std::array<double, 12> workFrame{};
    bool fromHook = false, fromFigure = false;
    // The figure the member walk reported for the last piece (0 a plain run).
    int32_t pieceFigure = 0;
};
Element gE;
int32_t gUnplaced = 0;
int32_t gStoredMark = 0;

// The members of the element aoElemGeomFull converts: member 0 its own
// records, then one per placed figure in delivery order.
struct Members {
    std::vector<std::array<double, 12>> frames;
    std::vector<int32_t> figures;
    int32_t last = 0;  // the member the previous piece went to
};
Members gM;
constexpr std::array<double, 12> kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

bool isAttrCode(int32_t code) { return code == 137 || code == 138 || (code >= 70 && code <= 99); }

constexpr int32_t kSourceLimit = 1 << 24;

// Its room is kept for the next element (a pick reads thousands, each
// small), unless a large figure left it big.
void dropCache()
{
    constexpr size_t kKeptRoom = 1 << 16;
    gE.source.clear();
    if (gE.source.capacity() > kKeptRoom) gE.source.shrink_to_fit();
}

// A figure's next part into the cache, grown while the read reports a full
// buffer. 0, or the read's status.
// The read goes through a buffer kept between elements: only the words read
// are copied out, where clearing the whole buffer for each element cost
// more than reading a small figure.
int32_t readInto(int32_t rec, std::vector<double>& out, int32_t& cursor)
{
    static std::vector<double> kept;
    static bool busy = false;
    std::vector<double> own;
    std::vector<double>& buf = busy ? own : kept;
    struct Busy {
        bool* flag;
        ~Busy()
        {
            if (flag) *flag = false;
        }
    } release{busy ? nullptr : &busy};
    busy = true;
    for (size_t size = 4096;; size *= 4) {
        if (buf.size() < size) buf.resize(size, 0.0);
        int32_t words = 0, c = cursor;
        const int32_t st = a7ReadFigure(rec, buf.data(), int32_t(size), &words, &c);
        if (st == 1 && size < size_t(kSourceLimit)) continue;
        if (st != 0) return st;
        out.assign(buf.begin(), buf.begin() + std::clamp(words, 0, int32_t(size)));
        cursor = c;
        return 0;
    }
}

// Whether a figure's words, as read whole, begin (behind their attribute
// records) with a point member.
int32_t leadsWithMember(const std::vector<double>& source)
{
    const int32_t n = int32_t(source.size());
    for (int32_t p = 0; p < n;) {
        const int32_t code = kvview::fold(code32(source.data() + p)), count = kvview::count32(source.data() + p);
        if (!isAttrCode(code)) return code == 100 ? 1 : 0;
        if (count < 0 || count > n - p - 1) return 0;
        p += count + 1;
    }
    return 0;
}

// The answer of leadsWithMember for the figure read last from its start:
// the element pick asks it right after reading the element's geometry,
// which read the same words. It holds while no database changes.
struct LeadMemo {
    int32_t rec = 0, db = 0;
    uint64_t stamp = 0;
    int32_t leads = 0;
};
LeadMemo gLead;

int32_t currentDbId()
{
    int32_t id = 0;
    m_a2qvcb(&id);
    return id;
}

bool isAxisSet(int32_t shared);

bool isGridAxis(int32_t key)
{
    // b4SharedRecord gives the set's id, not a status.
    int32_t shared = 0;
    b4SharedRecord(key, &shared);
    if (shared == 0) return false;
    // The figures displayed one after another mostly share one set: its
    // answer holds while no database changes.
    static struct {
        int32_t shared = 0, db = 0;
        uint64_t stamp = 0;
        bool axis = false;
    } last;
    const int32_t db = currentDbId();
    const uint64_t stamp = a2WriteStamp(0);
    if (last.shared != shared || last.db != db || last.stamp != stamp) last = {shared, db, stamp, isAxisSet(shared)};
    return last.axis;
}

// Whether set shared is one of the grid's axis sets.
bool isAxisSet(int32_t shared)
{
    constexpr const char* kAxes[2] = {"@@Ｘ通り芯", "@@Ｙ通り芯"};
    // Asked for every element displayed, where the lookups by name searched
    // the schema's key file twice: a set found by one of these names bears
    // it, so a set of another name is neither.
    if (m_a4vc(shared) == 1) {
        // The name's length first (asked with no room, it comes back
        // negated): most sets are told apart by it without reading a byte.
        char name[100];
        int32_t length = 0;
        const int32_t saved = azerr;
        m_a5inqs(shared, name, 0, &length);
        bool fits = false;
        for (const char* axis : kAxes) fits = fits || -length == static_cast<int32_t>(std::strlen(axis));
        if (fits) m_a5inqs(shared, name, static_cast<int32_t>(sizeof name), &length);
        azerr = saved;
        bool named = false;
        for (const char* axis : kAxes)
            named = named || (length == static_cast<int32_t>(std::strlen(axis)) &&
                              std::memcmp(name, axis, static_cast<size_t>(length)) == 0);
        if (!named) return false;
    }
    for (const char* name : kAxes) {
        int32_t set = 0;
        if (m_a5iqsi(name, -1, &set) == 0 && set != 0 && set == shared) return true;
    }
    return false;
}

int32_t decode(int32_t view, int32_t* window)
{
    *window = view > 10000 ? view - 10000 : 0;
    int32_t f = *window > 0 ? awWinFunc(*window) : view;
    if (f > 1000) f -= 1000;
    return f;
}

// The part hook's buffer, all zero as the hook is handed it. Most elements
// have no hook, so the buffer is kept between elements and cleared again
// only after a hook had it: clearing the caller's whole capacity for every
// element cost more than the display itself. A nested use gets its own.
class ZeroedBuffer {
public:
    explicit ZeroedBuffer(size_t size) : size_(size)
    {
        static std::vector<double> shared;
        static bool busy = false;
        if (busy) {
            own_.assign(size, 0.0);
            data_ = own_.data();
            return;
        }
        busy_ = &busy;
        busy = true;
        shared_ = &shared;
        if (shared.size() < size) shared.resize(size, 0.0);
        data_ = shared.data();
    }
    ~ZeroedBuffer()
    {
        if (!busy_) return;
        if (touched_) std::fill_n(shared_->begin(), size_, 0.0);
        *busy_ = false;
    }
    ZeroedBuffer(const ZeroedBuffer&) = delete;
    ZeroedBuffer& operator=(const ZeroedBuffer&) = delete;
    double* data() { return data_; }
    void touched() { touched_ = true; }

private:
    size_t size_;
    double* data_ = nullptr;
    std::vector<double> own_;
    std::vector<double>* shared_ = nullptr;
    bool* busy_ = nullptr;
    bool touched_ = false;
};

// One pass of aogp1 (the caller loops while it writes nothing and more follows).
int32_t onePass(int32_t key, int32_t rec, int32_t view, int32_t* place, double* out, int32_t capacity, int32_t* written,
                int32_t* state)
{
    *written = 0;
    int32_t window = 0;
    decode(view, &window);
    if (*state != 1 && *state != 0) {
        // A figure or hook continuation reads its next part below.
    }
    if (*state != 1) gE.delivery = 0;

    int32_t pre = 0;
    bool bracket = false;
    if (*state == 0 && aoGetDispBuildKind() == 2 && rec > 0 && aoMemberAttrIsOpen() == 0) {
        int32_t n = 0;
        const int32_t st = aoMemberAttrOpen(window, key, rec, out, capacity, &n);
        if (st != 0) return st;
        pre = std::clamp(n, 0, capacity);
    }
    bracket = aoMemberAttrIsOpen() != 0;
    int32_t hatchSaved = 0;
    aoGetHatchConv(&hatchSaved);
    if (bracket) aoSetHatchConv(3);
    struct HatchBack {
        int32_t v;
        ~HatchBack() { aoSetHatchConv(v); }
    } hatchBack{hatchSaved};

    // The record's first class word, asked again below only when a hook
    // ran between (a hook that took no element changed nothing).
    const int32_t classWord = rec > 0 ? m_a4gci1(rec) : 0;
    if (rec > 0 && classWord == 2 && m_a4gci2(rec) == 3) {
        *state = 0;
        return 0;
    }
    if (*state != 1) {
        // The element's source: the hook's figure, a part, a stored figure.
        gE.fromHook = gE.fromFigure = false;
        bool read = false, hooked = false;
        if (rec > 0 && aoGetTempSourceDb() == 0 && (*state == 0 || *state == 3)) {
            const size_t size = size_t(std::max(capacity, 4096));
            ZeroedBuffer zeroed(size);
            double* buf = zeroed.data();
            int32_t n = 0, more = 0;
            float f = 0;
            const int32_t owner = key != 0 ? key : m_a4gokk(rec);
            const int32_t h = aoPartBuild(owner, rec, window, &f, buf, int32_t(size), &n, &more);
            // -1: no hook took the element and nothing was written.
            if (h != -1) zeroed.touched();
            hooked = h != -1;
            if (h == 0) {
                gStoredMark = -1;
                if (n <= 0) {
                    *state = 0;
                    return 0;
                }
                gE.source.assign(buf, buf + std::min(size_t(n), size));
                gE.hookMore = more;
                gE.fromHook = true;
                read = true;
                if (aoGetDispBuildKind() == 1 && window > 0) {
                    int32_t kind = 0, opts[9] = {};
                    awGetWinKind(window, &kind);
                    awGetViewOptions(window, opts);
                    if (!(kind == 3 && opts[1] == 2)) aoSetConvMode(2);
                }
            } else if (h == 99) {
                gStoredMark = -1;
            } else if (h != -1) {
                return h;
            }
        }
        if (!read) {
            gE.hookMore = 0;
            if (rec < 0) {
                gE.source.assign(2, 0.0);
                kvview::setHeader(gE.source.data(), 100, 1);
                kvview::setInts(gE.source.data() + 1, -rec, 0);
                int32_t t = 0, a = 0;
                a7GetReadFrame(&t, &a);
                a7SetReadFrame(-1, a);
                if (*state == 0) {
                    a7GetWorkFrameMatrix(&gE.workFlag, 1, gE.workFrame.data());
                    gE.workSaved = true;
                    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
                    a7SetWorkFrame(1, 1, identity);
                }
            } else if (rec > 0 && m_a4vc(rec) != 0 && (hooked ? m_a4gci1(rec) : classWord) == 1) {
                if (*state == 0) gE.readCursor = 0;
                const bool fromStart = gE.readCursor == 0;
                const int32_t st = readInto(rec, gE.source, gE.readCursor);
                if (st != 0) return st == 1 ? kv::fail(1) : kv::fail(st + 11000);
                if (fromStart) gLead = {rec, currentDbId(), a2WriteStamp(0), leadsWithMember(gE.source)};
                gE.fromFigure = true;
                if (key > 0) {
                    const int32_t related = m_a4sf1(key, 38);
                    if (related > 0) {
                        std::vector<double> grown(gE.source.size() + 4096);
                        std::copy(gE.source.begin(), gE.source.end(), grown.begin());
                        int32_t length = int32_t(gE.source.size());
                        if (b7cmchg(related, grown.data(), int32_t(grown.size()), &length) == 0) {
                            grown.resize(size_t(std::clamp(length, 0, int32_t(grown.size()))));
                            gE.source = std::move(grown);
                        }
                    }
                }
            } else {
                gE.source.clear();
                gE.readCursor = 0;
            }
        }
    }

    int32_t w = 0, keyOut = 0, recOut = 0, vfOut = 0;
    if (gE.source.empty() && pre == 0 && aoMemberAttrIsOpen() == 0) {
        *state = gE.fromFigure && gE.readCursor != 0 ? 2 : 0;
        return 0;
    }
    const int32_t st = aogppzz(rec, gE.source.data(), int32_t(gE.source.size()), view, place, &keyOut, &recOut, &vfOut,
                               out + pre, capacity - pre, &w, &gE.delivery);
    if (st != 0) return st;
    gE.pieceFigure = keyOut;
    w += pre;
    if (gE.delivery != 0) {
        *state = 1;
    } else if (gE.fromFigure && gE.readCursor != 0) {
        *state = 2;
    } else if (gE.fromHook && gE.hookMore != 0) {
        *state = 3;
    } else {
        *state = 0;
    }
    if (*state == 0 && aoMemberAttrIsOpen() != 0) {
        int32_t n = 0;
        const int32_t c = aoMemberAttrClose(out + w, capacity - w, &n);
        if (c != 0) return c;
        w += std::clamp(n, 0, capacity - w);
    }

    // Grid axes: lines over the window's grid rectangle.
    int32_t stored = 0;
    aoGetStoredForm(&stored);
    if (stored != 1 && (gE.fromFigure || gE.fromHook) && window > 0 && key != 0 && isGridAxis(key)) {
        double grid[100] = {};
        int32_t count = 0;
        kvview::noteWindowBound();
        awBuildGrid(2, window, grid, 100, &count);
        // The rectangle lies in the current system; the records in the read frame's.
        int32_t target = 0, attr = 0;
        a7GetReadFrame(&target, &attr);
        const int32_t current = a7CurrentCoordSystem();
        if (count >= 19 && target != 0 && current != 0 && target != current) {
            const int32_t saved = azerr;
            a7PointsBetween(current, grid + 1, 1, target, grid + 1);
            a7NormalsBetween(current, grid + 4, 3, target, grid + 4);
            azerr = saved;
        }
        std::vector<double> lines(size_t(std::max(capacity, 1)));
        int32_t n = 0;
        if (count < 19 || agExpandGridLines(out, w, grid, lines.data(), capacity, &n) != 0) return kv::fail(1 + 14000);
        n = std::clamp(n, 0, capacity);
        std::copy(lines.begin(), lines.begin() + n, out);
        *written = -n;
        return 0;
    }
    *written = w;
    return 0;
}

// The entries' common path; *placed 1 when the piece was placed by the
// member placement frame.
int32_t geomCore(int32_t key, int32_t rec, int32_t view, int32_t* viewFuncOut, int32_t* keyOut, double* out,
                 int32_t capacity, double* out2, int32_t capacity2, int32_t* written, int32_t* state, int32_t* placed)
{
    *written = 0;
    *placed = 0;
    int32_t convMode = 0;
    aoGetConvMode(&convMode);
    if (convMode > 0) aoSetConvMode(0);
    const int32_t storedMark = gStoredMark;
    if (*state == 0) aoReleaseTempRecs();
    // The element's own attributes apply to everything read for it.
    // They are pushed only for an element with a parent and a sub-record;
    // the element's own record is asked first, as most elements have none
    // and finding the parent climbs the figure's owners.
    bool pushed = false;
    if (rec > 0 && key > 0) {
        // Room for the whole area, as the colour record may be that long, but
        // made once: clearing it for every element cost most of a pick. The
        // record read is copied by the push before anything reads here again.
        static std::vector<int32_t> attrs;
        const size_t room = size_t(std::max(capacity, 0)) * 2;
        if (attrs.size() < room) attrs.resize(room);
        const int32_t saved = azerr;
        int32_t id = 0, words = 0, parent = 0, sub = 0;
        const bool colour = room > 0 && aoElemColour(key, &id, attrs.data(), int32_t(room), &words) == 0 && words > 0;
        if (colour) aoElemKeys(rec, &parent, &sub);
        if (parent != 0 && sub != 0) {
            pushed = a7AttrPush(attrs.data(), 2 * words) == 0;
            azerr = 0;
        } else {
            azerr = saved;
        }
    }
    int32_t recOut = 0, place = 0, n = 0;
    int32_t st = aogp1(key, rec, view, keyOut, &recOut, viewFuncOut, &place, out, capacity, &n, state);
    n = std::abs(n);
    if (st == 0 && capacity2 > 0 && n > 0 && out2 != nullptr) {
        aoTexAngle(out, n);
        int32_t n2 = 0;
        st = aogp2b(0, out, n, out2, capacity2, &n2);
        if (st == 0 && place != 0 && gUnplaced == 0) {
            double frame[12];
            aoGetMemberPlaceFrame(frame);
            st = aotr(frame, out2, capacity2, &n2);
            *placed = 1;
        }
        n = n2;
    } else if (st == 0 && place != 0 && n > 0) {
        double frame[12];
        aoGetMemberPlaceFrame(frame);
        st = aotr(frame, out, capacity, &n);
        *placed = 1;
    }
    if (pushed) {
        static std::vector<int32_t> scratch(20000);  // what the pop hands back is not read
        int32_t got = 0;
        a7AttrPop(scratch.data(), 20000, &got);
    }
    gStoredMark = storedMark;
    aoSetConvMode(convMode);
    if (st != 0) {
        *written = 0;
        *state = 0;
        azerr = st;
        return st;
    }
    *written = n;
    return 0;
}

constexpr int32_t kOverlapView = -3, kOpeningBodyView = -1, kOpeningRelation = 14;

// The record that shows elem for view function f. A code below 0 (the
// overlap check's, a part's store) asks for the element's own display
// record through the default relation, which no window function names.
bool representation(int32_t elem, int32_t f, int32_t* used, int32_t* repr)
{
    *repr = 0;
    if (f < 0) {
        *used = f;
        if (elem > 0 && m_a4vc(elem) != 0) b4FirstRelated(elem, 5, repr);
        return *repr > 0;
    }
    return aoViewRepr(elem, f, used, repr) != 3 && *repr != 0;
}

}  // namespace

KV_BEGIN_C

int32_t aoGetUnplacedMemberMark(void) { return gUnplaced; }
int32_t aoGetStoredDispMark(void) { return gStoredMark; }
void aoSetStoredDispMark(int32_t mark) { gStoredMark = mark; }
int32_t aoGetLastViewFunc(void) { return gE.lastViewFunc; }

int32_t aogp1(int32_t key, int32_t rec, int32_t view, int32_t* keyOut, int32_t* recOut, int32_t* viewFuncOut,
              int32_t* place, double* out, int32_t capacity, int32_t* written, int32_t* state)
{
    *written = 0;
    *place = 0;
    if (*state < 0 || *state > 3) *state = 0;
    int32_t readTarget = 0, readAttr = 0, convMode = 0;
    a7GetReadFrame(&readTarget, &readAttr);
    aoGetConvMode(&convMode);
    if (*state != 1 && *state != 2 && *state != 3) dropCache();
    if (*state == 0) gE.workSaved = false;
    gE.pieceFigure = 0;
    *keyOut = key;
    *recOut = rec;
    int32_t window = 0;
    *viewFuncOut = gE.lastViewFunc = decode(view, &window);
    int32_t st = 0;
    // A pass may write nothing while more follows: go on by itself.
    for (int32_t pass = 0; pass < 1'000'000; ++pass) {
        st = onePass(key, rec, view, place, out, capacity, written, state);
        if (st != 0 || *written != 0 || *state == 0) break;
    }
    aoSetConvMode(convMode);
    if (st != 0 || *state == 0) {
        if (gE.workSaved) a7SetWorkFrame(gE.workFlag, 1, gE.workFrame.data());
        gE.workSaved = false;
        dropCache();
        if (st != 0) {
            int32_t n = 0;
            std::vector<double> scratch(1000);
            if (aoMemberAttrIsOpen() != 0) aoMemberAttrClose(scratch.data(), 1000, &n);
            *state = 0;
            *written = 0;
        }
    }
    gUnplaced = 0;
    // A point member shown through another record keeps its key element
    // (the record is read only then, not for every element displayed).
    if (const int32_t shown = *recOut; st == 0 && shown != rec && rec > 0 && m_a4vc(rec) != 0)
        if (kvview::fold(m_a4gci2(rec)) == 100) gUnplaced = key;
    a7SetReadFrame(readTarget, readAttr);
    if (st != 0) azerr = st;
    return st;
}

int32_t aogp1Placed(int32_t key, int32_t rec, int32_t view, int32_t* keyOut, int32_t* recOut, int32_t* viewFuncOut,
                    int32_t* place, double* out, int32_t capacity, int32_t* written, int32_t* state)
{
    int32_t st = aogp1(key, rec, view, keyOut, recOut, viewFuncOut, place, out, capacity, written, state);
    if (st != 0 || *place == 0) return st;
    double frame[12];
    aoGetMemberPlaceFrame(frame);
    int32_t n = std::abs(*written);
    if ((st = aotr(frame, out, capacity, &n)) != 0) return st;
    *written = *written < 0 ? -n : n;
    return 0;
}

int32_t aoElemGeomCore(int32_t key, int32_t rec, int32_t view, int32_t* viewFuncOut, int32_t* keyOut, double* out,
                       int32_t capacity, double* out2, int32_t capacity2, int32_t* written, int32_t* state)
{
    int32_t placed = 0;
    return geomCore(key, rec, view, viewFuncOut, keyOut, out, capacity, out2, capacity2, written, state, &placed);
}

int32_t aoElemGeom(int32_t rec, int32_t view, int32_t* viewFuncOut, int32_t* keyOut, double* out, int32_t capacity,
                   int32_t* written, int32_t* state)
{
    const int32_t key = rec > 0 && m_a4vc(rec) != 0 ? m_a4gokk(rec) : 0;
    return aoElemGeomCore(key, rec, view, viewFuncOut, keyOut, out, capacity, nullptr, 0, written, state);
}

int32_t aoElemGeomNeg(int32_t part, int32_t view, int32_t* viewFuncOut, int32_t* keyOut, double* out, int32_t capacity,
                      int32_t* written, int32_t* state)
{
    return aoElemGeomCore(0, -std::abs(part), view, viewFuncOut, keyOut, out, capacity, nullptr, 0, written, state);
}

int32_t aoElemGeomByView(int32_t elem, int32_t view, int32_t* keyOut, double* out, int32_t capacity, int32_t* written,
                         int32_t* state)
{
    *written = 0;
    int32_t window = 0;
    const int32_t f = decode(view, &window);
    int32_t used = 0, repr = 0;
    if (!representation(elem, f, &used, &repr)) {
        azerr = 0;
        *state = 0;
        *keyOut = 0;
        return 0;
    }
    // The overlap check sees an opening element as the body it cuts out:
    // its part has no form of that function, and the body is what meets
    // the wall it stands in.
    if (view == kOverlapView && elem > 0 && m_a4sf1(elem, kOpeningRelation) > 0) view = kOpeningBodyView;
    int32_t vf = 0;
    return aoElemGeomCore(elem, repr, view, &vf, keyOut, out, capacity, nullptr, 0, written, state);
}

int32_t aoElemGeomByViewB(int32_t elem, int32_t view, int32_t* keyOut, double* out, int32_t capacity, double* out2,
                          int32_t capacity2, int32_t* written, int32_t* state)
{
    *written = 0;
    int32_t vf = 0;
    if (elem <= 0) return aoElemGeomCore(0, elem, view, &vf, keyOut, out, capacity, out2, capacity2, written, state);
    int32_t window = 0;
    const int32_t f = decode(view, &window);
    int32_t used = 0, repr = 0;
    if (!representation(elem, f, &used, &repr)) {
        azerr = 0;
        *state = 0;
        *keyOut = 0;
        return 0;
    }
    return aoElemGeomCore(elem, repr, view, &vf, keyOut, out, capacity, out2, capacity2, written, state);
}

int32_t aoElemGeomByViewBuf(int32_t elem, int32_t view, int32_t* keyOut, double* out, int32_t capacity, double* out2,
                            int32_t capacity2, int32_t* written, int32_t* state)
{
    *written = 0;
    if (elem <= 0 || capacity2 <= 0 || out2 == nullptr) {
        *state = 0;
        return kv::fail(2);
    }
    return aoElemGeomByViewB(elem, view, keyOut, out, capacity, out2, capacity2, written, state);
}

int32_t aoElemGeomFull(int32_t rec, int32_t key, int32_t view, int32_t* member, int32_t* subId, double* out,
                       int32_t capacity, int32_t* written, int32_t* state)
{
    *written = 0;
    *member = 0;
    *subId = 0;
    if (*state == 0) {
        gM.frames.assign(1, kIdentity);
        gM.figures.assign(1, 0);
        gM.last = 0;
    }
    if (key == 0 && rec > 0 && m_a4vc(rec) != 0) key = m_a4gokk(rec);
    int32_t vf = 0, keyOut = 0, placed = 0;
    if (const int32_t st = geomCore(key, rec, view, &vf, &keyOut, out, capacity, nullptr, 0, written, state, &placed))
        return st;
    if (placed == 0) {
        gM.last = 0;
        return 0;
    }
    // The walk's placement frame carries the member's words out of its
    // frame: the member's frame is its inverse.
    double place[12];
    std::array<double, 12> frame{};
    aoGetMemberPlaceFrame(place);
    if (m_a6tim3(place, frame.data()) != 0) {
        if (*state != 0) aoReleaseTempRecs();
        *state = 0;
        *written = 0;
        return kv::fail(2);
    }
    const int32_t figure = gE.pieceFigure;
    // The pieces of one figure too large for one call stay one member.
    const size_t last = size_t(gM.last);
    if (gM.last == 0 || gM.figures[last] != figure || gM.frames[last] != frame) {
        gM.frames.push_back(frame);
        gM.figures.push_back(figure);
        gM.last = int32_t(gM.frames.size()) - 1;
    }
    *member = gM.last;
    *subId = figure;
    return 0;
}

int32_t aoMemberFrame(int32_t i, double* frame)
{
    if (i < 0 || size_t(i) >= std::max<size_t>(gM.frames.size(), 1)) return 1;
    const std::array<double, 12>& f = gM.frames.empty() ? kIdentity : gM.frames[size_t(i)];
    std::copy(f.begin(), f.end(), frame);
    return 0;
}

int32_t aoElemLeadsWithMember(int32_t rec)
{
    if (rec <= 0 || m_a4vc(rec) == 0 || m_a4gci1(rec) != 1) return 0;
    // A record of one element is that element; only a composite is read.
    const int32_t code = kvview::fold(m_a4gci2(rec));
    if (code == 100) return 1;
    if (code != 48) return 0;
    if (gLead.rec == rec && gLead.db == currentDbId() && gLead.stamp == a2WriteStamp(0)) return gLead.leads;
    const int32_t saved = azerr;
    std::vector<double> source;
    int32_t cursor = 0;
    const int32_t st = readInto(rec, source, cursor);
    azerr = saved;
    if (st != 0) return 0;
    return leadsWithMember(source);
}

KV_END_C

KV_BEGIN_C

int32_t algwbo(int32_t a, int32_t key, int32_t rec, double* box)
{
    int32_t kind = 0, opts[9] = {};
    if (a >= 1 && a <= 100) {
        awGetWinKind(a, &kind);
        awGetViewOptions(a, opts);
    }
    if (!(opts[1] == 2 && kind == 3)) {
        // The box the window's display set keeps for the record.
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(a, key, entry, &found);
        int32_t r[11] = {};
        if (found && entry[4] != 0 && aoIdxGet(entry[4], rec, r) == 0 && r[0] == rec) {
            float f[6];
            std::memcpy(f, r + 1, sizeof f);
            for (int i = 0; i < 6; ++i) box[i] = f[i];
            return 0;
        }
        azerr = 0;
    }
    std::vector<double> buffer(300000);
    const int32_t figure = rec > 0 && m_a4vc(rec) != 0 ? m_a4gokk(rec) : 0;
    int32_t convMode = 0;
    aoGetConvMode(&convMode);
    aoSetConvMode(0);
    int32_t state = 0, st = 0;
    bool any = false;
    double record[7] = {};
    double saved[6];
    std::memcpy(saved, AgRunningBox, sizeof saved);
    do {
        int32_t keyOut = 0, recOut = 0, vf = 0, place = 0, n = 0;
        st = aogp1(figure, rec, a + 10000, &keyOut, &recOut, &vf, &place, buffer.data(), 300000, &n, &state);
        if (st != 0) break;
        n = std::abs(n);
        if (n == 0) break;
        if (place != 0) {
            double frame[12];
            aoGetMemberPlaceFrame(frame);
            if ((st = aotr(frame, buffer.data(), 300000, &n)) != 0) break;
        }
        if (!any) {
            aggboxInit(buffer.data(), n, record);
        } else {
            aggbox(buffer.data(), n, record);
        }
        any = true;
    } while (state != 0);
    if (state != 0) {
        // An element left half delivered is abandoned.
        aoReleaseTempRecs();
    }
    aoSetConvMode(convMode);
    if (st != 0) {
        std::memcpy(AgRunningBox, saved, sizeof saved);
        azerr = st;
        return st;
    }
    if (!any) {
        azerr = -1;
        return -1;
    }
    std::memcpy(box, record + 1, 48);
    return 0;
}

KV_END_C
