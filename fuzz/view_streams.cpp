// Fuzz entry point: element streams as figures deliver them from a drawing,
// through every walker of the element evaluation: the 2D projection and the
// 3D view expansion in parallel and perspective views, the view stream's 2D
// form, the picking and editor queries, the segment merge and the
// point-against-element test. The first word of the input chooses the view
// options; the rest is the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/evalhooks.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/api.h"
#include "graphics/picking.h"
#include "graphics/pointtest.h"
#include "graphics/services.h"
#include "graphics/viewexpand.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"

namespace {

// Gives the coordinates per point and the words per item for a code. Codes above 10000 are the 2D
// form: 10003 gives dimension 2 and stride 4, plain 3 gives 3 and 6. For an unlisted code the
// result is 5, with the dimension set and the stride untouched.
int32_t strideOf(int32_t code, int32_t* dim, int32_t* stride)
{
    *dim = code > 10000 ? 2 : 3;
    const int32_t c = code > 10000 ? code - 10000 : code;
    switch (c) {
    case 2: case 4: case 5: case 6: case 8: *stride = *dim; return 0;
    case 3: case 7: case 9: *stride = 2 * *dim; return 0;
    case 14: *stride = *dim + 2; return 0;
    default: return 5;
    }
}

// The defining points of a curve as a polyline.
int32_t outline(const double* e, int32_t length, double* out, int32_t capacity, int32_t* len)
{
    // The count is cut to the words behind the header and rounded down to whole points: 7 data
    // words give n = 2, so 7 words go out, header included.
    const int32_t n = std::min<int32_t>(kv::db::headerCount(e), length - 1) / 3;
    if (n < 1 || capacity < 3 * n + 1) return 1;
    out[0] = kv::db::makeHeader(6, 3 * n);
    std::memcpy(out + 1, e + 1, sizeof(double) * 3 * n);
    *len = 3 * n + 1;
    return 0;
}

std::vector<double>& snapWords()
{
    static std::vector<double> w;
    return w;
}
SnapStream& snap()
{
    static SnapStream s;
    return s;
}
int32_t grow(int32_t n)
{
    // Tested before growing, so one last step may pass the limit; after that the stream refuses to
    // grow.
    if (snapWords().size() > 1000000) return 1;
    snapWords().resize(snapWords().size() + (n <= 0 ? 20000 : n));
    // The resize may move the storage, so pointer and capacity are renewed after each growth.
    snap().words = snapWords().data();
    snap().capacity = static_cast<int32_t>(snapWords().size());
    return 0;
}

bool setup()
{
    m_adinit();
    GraphicsServices s{};
    kv::graphics::GraphicsEvalHooks points{};
    points.a8StrideOf = strideOf;
    kv::graphics::setGraphicsEvalHooks(&points);
    kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, outline);
    s.aqSnapStream = [] { return &snap(); };
    s.aqGrowSnapStream = grow;
    setGraphicsServices(&s);
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 8 || size > 400000) return 0;
    // Bit 0 picks the depth range, bits 1-2 the mode, bits 3-4 the last view option, bits 5-7 the
    // three flags. Bit 4 also sets an argument of aegp: 0x16 gives mode 7, last option 2 and
    // argument 2.
    const uint8_t options = data[0];
    // The first 8 bytes hold the options and a trailing part word is dropped: 27 bytes give n = 2.
    const int32_t n = static_cast<int32_t>(size / 8 - 1);
    std::vector<double> in(static_cast<size_t>(n) + 1);
    std::memcpy(in.data(), data + 8, sizeof(double) * static_cast<size_t>(n));
    const int32_t capacity = 4 * n + 1000;
    std::vector<double> out(static_cast<size_t>(capacity)), out2(static_cast<size_t>(capacity));
    // The last nine numbers are three perpendicular unit vectors, so the view is tilted but not
    // scaled.
    const double frame[12] = {0, 0, 20, 1, 0, 0, 0, 0.8, 0.6, 0, -0.6, 0.8};
    const DepthRange range = options & 1 ? DepthRange{2, -3} : DepthRange{1e6, -1e6};
    const int32_t modes[4] = {1, 2, 6, 7};
    aeExpandTextFlag = (options >> 5) & 1;
    aeNestedScaleFlag = (options >> 6) & 1;
    aePieceWrapFlag = (options >> 7) & 1;
    for (int32_t projection : {1, 2}) {
        const ViewOptions o{projection, 0, modes[(options >> 1) & 3], (options >> 3) & 3};
        int32_t len = 0, len2 = 0;
        aegp(frame, 30, &range, &o, 1 + (options >> 4 & 1), in.data(), n, out.data(), capacity, &len);
        if (ae3gmm(frame, 30, &range, &o, 1, in.data(), n, out.data(), capacity, &len) == 0)
            aeViewTo2d(out.data(), len, out2.data(), capacity, &len2);
    }
    // Levels and flags outlive the call; clearing them keeps one input's options out of the
    // queries below and the next input.
    aeResetLevels();
    aeResetViewLevels();
    aeExpandTextFlag = aeNestedScaleFlag = aePieceWrapFlag = 0;

    const double point[3] = {0.5, 0.5, 0};
    int32_t kind = 0, offset = 0, count = 0, ne = 0, nv = 0;
    double d2 = 0;
    // Empties the shared snap stream but keeps its grown storage.
    snap().length = 0;
    aexnlx(point, 1, nullptr, in.data(), n, &kind, &d2);
    aexnl3(point, in.data(), n, &kind, &offset);
    std::vector<int32_t> elements(64), vertices(64);
    aeVerticesAt(point, in.data(), n, elements.data(), vertices.data(), 64, &count);
    aefnll(point, in.data(), n, elements.data(), 64, &ne, vertices.data(), &nv);
    aefnls(point, in.data(), n, elements.data(), 64, &ne, vertices.data(), &nv);
    int32_t written = 0;
    aemtol(in.data(), n, out.data(), capacity, &written);
    double end[3];
    if (n > 0) aegetn(in.data(), n, end);
    for (int32_t p = 0; p < n;) {
        const int32_t k = kv::db::headerCount(in.data() + p);
        // The element must end inside the stream: with n = 10 and p = 6, a count of 3 passes and 4
        // stops. A count of -1 would never advance p.
        if (k < 0 || k >= n - p) break;
        int32_t word = 0;
        aeTestPointOnElement(point, in.data() + p, &word, &kind);
        p += k + 1;
    }
    return 0;
}
