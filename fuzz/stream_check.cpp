// Fuzz entry point: element streams from outside (import files, the
// clipboard, exchange records), as arbitrary words, through the stream
// check and every walker that reads a stream without trusting it: the
// structure scan of the writer, the size-value test, the reference walks,
// the id translation, the attribute merge and the part-parameter patches.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/figurerefs.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/partparams.h"
#include "db/services.h"
#include "db/streamcheck.h"
#include "hlwad/stacks.h"

namespace {

// Loop-kernel answers that read nothing beyond the outline they are given.
int32_t area2d(const double* outline, int32_t length, double* area)
{
    *area = length > 1 ? outline[1] : 0;
    return 0;
}
int32_t area3d(const double*, int32_t, double* v)
{
    v[0] = v[1] = 0;
    v[2] = 1;
    return 0;
}
int32_t planar(const double*, int32_t* notPlanar)
{
    *notPlanar = 0;
    return 0;
}

bool setUp()
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
    FigureServices s{};
    s.outlineArea2d = area2d;
    s.outlineArea3d = area3d;
    s.planeCheck = planar;
    kv::db::setFigureServices(&s);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 800000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    std::vector<double> s(size / 8);
    std::memcpy(s.data(), data, s.size() * 8);
    const int32_t n = static_cast<int32_t>(s.size());

    int32_t condition = 0, offset = 0, pushes = 0;
    a7StreamCheck(s.data(), n, &condition, &offset);
    a7StreamHasSizeValues(s.data(), n);
    a7ScanLevels(s.data(), n, &pushes);
    a7FirstIsMember(s.data(), n);
    std::vector<int32_t> positions(s.size() + 1);
    int32_t count = 0, tagged = 0;
    a7ListElements(s.data(), n, positions.data(), n / 2 + 1, &count, &tagged);

    std::vector<int32_t> ints(64);
    for (int32_t mode = 1; mode <= 3; ++mode) {
        int32_t resume = 0;
        for (int i = 0; i < 8; ++i) {
            a7StreamRefs(mode, s.data(), n, ints.data(), 3, &count, &resume);
            if (resume == 0) break;
        }
    }
    for (int32_t mode = 0; mode <= 3; ++mode) {
        std::vector<double> copy = s;
        a7arzrStream(mode, copy.data(), n);
    }

    std::vector<double> out(2 * s.size() + 64);
    a7AttrReset();
    const int32_t colour[4] = {74, 1, 0, 5};
    a7AttrPush(colour, 4);
    a7AttrMerge(s.data(), n, out.data(), static_cast<int32_t>(out.size()), &count);
    a7AttrReset();

    a7PartParamReset();
    a7PartParamOpen();
    const double value = 1.5;
    a7PartParamSet(1001, 1001, &value, 8);
    std::vector<double> patched = s;
    a7ApplyPartParams(patched.data(), n, &count);
    a7PartParamReset();
    return 0;
}
