// Command 61: the display geometry of a picked element, scaled about the
// pick by the window's display scale and kept with that point as a
// scale-dependent union.
#include <vector>

#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/placement.h"
#include "figgen/services.h"
#include "genframe.h"
#include "hlwaz/status.h"
#include "inputs.h"

namespace {

using kv::db::makeHeader;
using kv::figgen::hooks;

// Waits for an element to be picked in a view window, gathers its display geometry behind five
// reserved words, scales it in place and then fills those words with the union header and the pick
// point. Events that end the command return 0 with no words.
constexpr int32_t kHead = 5;
constexpr int32_t kMaxPieces = 100000;

// Holds attribute mode 1 while the geometry is gathered and puts the former mode back on every
// exit.
class AttrMode {
public:
    AttrMode()
    {
        a7GetAttrMode(&saved_);
        a7SetAttrMode(1);
    }
    ~AttrMode() { a7SetAttrMode(saved_); }
    AttrMode(const AttrMode&) = delete;
    AttrMode& operator=(const AttrMode&) = delete;

private:
    int32_t saved_ = 0;
};

}  // namespace

int32_t apGenScaleUnion(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    AttrMode mode;
    struct Guide {
        Guide() { hooks().guideSet(83); }
        ~Guide() { hooks().guideClear(); }
    } guide;
    std::vector<int32_t> changed;
    for (;;) {
        int32_t key = 0, count = 0;
        double p[3] = {};
        if (hooks().pick(source, event, p, &key, 1, &count) != 0 || *event == -1) continue;
        hooks().escapeAsCancel(*source, event);
        const int32_t e = *event;
        if (e == 999 || e == 3 || e == 9) return 0;
        if (*source == kv::figgen::kTableWindow && e != 31) {
            if (!kv::figgen::tableChanges(*source, event, changed)) return 0;
            continue;
        }
        // From other positive sources, event 10 is ignored and the rest end the command.
        if (*source > 0 && e != 31) {
            if (e == 10) continue;
            return 0;
        }
        if (e != 1 || count < 1 || *source >= 0) continue;
        // View windows arrive as negative sources: -3 is window 3.
        const int32_t window = -*source;
        // The geometry piece after piece from word 5, each in the room left.
        int32_t m = 0, state = 0, pieces = 0;
        // elemGeom carries its place in state, and a nonzero state asks for another piece. The
        // piece limit stops a sequence that does not finish.
        do {
            const int32_t room = capacity - kHead - m;
            if (room <= 0) return m_azerr(1);
            int32_t w = 0;
            const int32_t st = hooks().elemGeom(key, window, buffer + kHead + m, room, &w, &state);
            if (st != 0) return m_azerr(st == 1 ? 1 : 3);
            if (w < 0 || w > room) return m_azerr(3);
            m += w;
        } while (state != 0 && ++pieces < kMaxPieces);
        // Empty or unfinished geometry, and geometry that already starts with a union, is dropped
        // and another pick awaited.
        if (m <= 0 || state != 0 || kv::db::headerCode16(buffer + kHead) == 129) continue;
        const double scale[4] = {p[0], p[1], p[2], apFigGenServices().awGetViewScale(window)};
        a7Scale(scale, buffer + kHead, m, buffer + kHead);
        if (apSourceAdd(key) != 0) return m_azerr(5);
        // The count covers the point's four words and the geometry: m = 40 gives 44 here and 45
        // words in all.
        buffer[0] = makeHeader(129, m + 4);
        buffer[1] = makeHeader(2, 3);
        for (int i = 0; i < 3; ++i) buffer[2 + i] = p[i];
        *words = m + kHead;
        kv::figgen::noteViewWindow(window);
        return 0;
    }
}

int32_t apscun(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenScaleUnion(s, e, b, c, w); }
