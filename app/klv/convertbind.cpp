// Binds the display conversion: the shell's extension hook for part figures,
// and the conversion's routines where other tables reach them.
#include "convertbind.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/services.h"
#include "db/figureread.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "input/services.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "solid/services.h"
#include "db/stream.h"
#include "view/boxes.h"
#include "view/dispjournal.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/override.h"
#include "view/repr.h"
#include "view/services.h"
#include "view/table.h"

namespace klvstart {

namespace {

// User hatching through the solid generators as they stand at the call: the
// two-corner form has no continuation.
int32_t userHatching(const double* element, double* out, int32_t capacity, int32_t* words, int32_t* resume)
{
    int32_t code = 0;
    std::memcpy(&code, element, 4);
    if (code % 10000 == 150) return agGenerators().agdhatu2s(element, out, capacity, words);
    return graphicsServices().agdhatu(element, out, capacity, words, resume);
}

// The first words of the record that represents an element in a view
// function (a value above 10000 names window value - 10000 and takes its
// function): 0; 2 no representing record, or one shorter than words.
int32_t recordByView(int32_t, int32_t element, int32_t view, double* buffer, int32_t words)
{
    int32_t function = view;
    if (view > 10000) function = awWinFunc(view - 10000);
    if (function > 1000) function -= 1000;
    int32_t used = 0, rec = 0;
    const int32_t r = aoReprRecord(element, function, &used, &rec);
    if ((r != 0 && r != 1) || rec <= 0 || words <= 0) return 2;
    std::vector<double> figure(size_t(words) + 4000);
    int32_t length = 0, cursor = 0;
    const int32_t read = a7ReadFigure(rec, figure.data(), int32_t(figure.size()), &length, &cursor);
    if ((read != 0 && read != 1) || length < words) return 2;
    std::memcpy(buffer, figure.data(), size_t(words) * 8);
    return 0;
}

// The box cache's member layouts and world boxes (statuses the cache reads).
int32_t member3d(const double* member, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    if (words < 1) return 1;
    const int32_t count = kv::db::headerCount(member);
    if (count < 0 || count + 1 > words || count + 9 > capacity) return 1;
    aoMember2Dto3D(member, out);
    *outWords = kv::db::headerCount(out) + 1;
    return *outWords <= capacity ? 0 : 1;
}
int32_t boxToWorld(int32_t dim, const double* cs, const float* in, float* out)
{
    aoBoxToWorld(dim, cs, in, out);
    return 0;
}

// The display geometry of an element for a view, all its pieces in one
// buffer: 0; 1 the buffer cannot hold them; else the conversion's status.
int32_t geometryByView(int32_t element, int32_t view, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    int32_t state = 0, total = 0;
    do {
        int32_t key = 0, n = 0;
        const int32_t st = aoElemGeomByView(element, view, &key, buffer + total, capacity - total, &n, &state);
        if (st != 0) {
            if (state != 0) aoReleaseTempRecs();
            return st;
        }
        total += n;
        if (state != 0 && total >= capacity) {
            aoReleaseTempRecs();
            return 1;
        }
    } while (state != 0);
    *words = total;
    return 0;
}

// The override data of an element's entry in window w: the override number
// kept in the upper half of the entry's flags.
int32_t overrideData(int32_t w, int32_t key, int64_t* data, int32_t capacity, int32_t* words)
{
    *words = 0;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, key, entry, &found);
    const int32_t number = found ? int32_t(uint32_t(entry[2]) >> 16) : 0;
    if (number == 0) return 1;
    std::vector<double> buf(size_t(std::max(capacity, 0)));
    int32_t n = 0;
    if (aoReadIdxData(number, buf.data(), capacity, &n) != 0) return 1;
    std::memcpy(data, buf.data(), size_t(n) * 8);
    *words = n;
    return 0;
}

}  // namespace

void bindConversion()
{
    ViewServices view = awViewServices();
    // The hook answers as absent itself when no user library provides it.
    KV_BIND(view, dispGetZukei, hook_Disp_GetZukei);
    KV_BIND(view, aoElemColour, aoElemColour);
    KV_BIND(view, agdhatu, userHatching);
    KV_BIND(view, member2Dto3D, member3d);
    KV_BIND(view, boxToWorld, boxToWorld);
    KV_BIND(view, algwbo, algwbo);
    KV_BIND(view, readOverrideData, overrideData);
    awSetViewServices(&view);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, aoElemRecordByView, recordByView);
    KV_BIND(solid, aoElemGeomByView, geometryByView);
    a8SetSolidServices(&solid);

    // The figure store turns the display journal off around its own work.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, setNoJournal, aoSetNoJournal);
    kv::db::setFigureServices(&figures);

    // Leaving a session or a pick drops the member levels still open.
    ShellServices shell = shellServices();
    KV_BIND(shell, aoReleaseTempRecs, aoReleaseTempRecs);
    setShellServices(&shell);

    // A pick that ends releases the member levels and temporary records too.
    InputServices input = aqInputServices();
    KV_BIND(input, aoReleaseTempRecs, aoReleaseTempRecs);
    aqSetInputServices(&input);
}

}  // namespace klvstart
