// Temporary figures shown like drawing elements: the store in the session's
// work database, the list build per target window and the show routines
// with their preview forms.
#include <GL/gl.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "db/coordsys.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/transform.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "view/convert.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "window/glstate.h"

namespace {

// Played into every temporary list before its figure: line type 1, colour
// number 127, width 0.3.
double word(int32_t a, int32_t b)
{
    // a takes the first four bytes and b the last four; memcpy carries the bits over without any
    // numeric conversion.
    const int32_t h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}
std::vector<double> attrPrefix()
{
    // The width is a float pair, 0.3 in the first half of the word and 0 in the second, which is
    // why word() with its integers cannot build it.
    const float width[2] = {0.3f, 0.0f};
    double w;
    std::memcpy(&w, width, 8);
    return {word(73, 1), word(1, 0), word(74, 2), word(1, 127), word(0, 0), word(76, 1), w};
}

// Stands in until aoSetFigCompile installs a routine, so gCompile is never null. Its -1 makes
// aodpt1 drop the list for that target and go on without an error.
int32_t noCompile(int32_t, const double*, int32_t, float*, int32_t*) { return -1; }
AoFigCompile gCompile = noCompile;

// w must be an existing window number; it is used as an index without a test.
bool solid(int32_t w) { return kv::view::table().viewOptions[w - 1][kv::view::kOptDisplay] == 3; }

// The list of a target drawn at once and its rectangle presented; a
// preview in front and unlit, as the repaint's front pass draws it (GL
// lighting may be left on by a face list called before).
void drawNow(int32_t t, int32_t list, const int32_t* rec)
{
    const bool front = PreviewFlag == 1;
    // Lighting is switched back on below only if it was found on, so the caller's GL state
    // survives a preview.
    const bool lit = front && glIsEnabled(GL_LIGHTING) == GL_TRUE;
    if (front) ajwDepthMode(0);
    if (lit) ajwGlDisable(3);
    ajwCallLists(&list, 1);
    if (lit) ajwGlEnable(3);
    if (front) ajwDepthMode(1);
    float box[4];
    if (aoEntriesBox(t, rec, 11, box) == 0) awSwapBox(t, box);
}

// Stores the figure in the work database, then has aodpt1 draw it with the marked record number
// serving as display list number too. A nonzero *id is rewritten in place, while 0, or alwaysNew,
// makes a new record.
int32_t show(int32_t w, int32_t key, const double* s, int32_t n, int32_t* id, bool alwaysNew)
{
    if (alwaysNew) *id = 0;
    const bool fresh = *id == 0;
    int32_t record = 0;
    if (!fresh) aoTempIdStrip(*id, &record);
    const int32_t work = kv::db::serviceSessionWorkDb();
    if (work == 0) return kv::fail(11);
    int32_t current = 0, target = 0, attr = 0;
    m_a4qvcb(&current);
    a7GetReadFrame(&target, &attr);
    m_a4svcb(work);
    a7SetReadFrame(0, 0);
    // The work database is current while the figure is stored, so aoStoreTempFig needs to be told
    // which database the caller was in; it goes back there for the frame transform.
    aoSetTempSourceDb(current);
    int32_t pos = 0;
    const int32_t st = aoStoreTempFig(&record, s, n, &pos);
    // Source database, read frame and current database are all put back before the result is
    // looked at, so a failed store leaves the caller's state as it was.
    aoSetTempSourceDb(0);
    a7SetReadFrame(target, attr);
    m_a4svcb(current);
    if (st != 0 || record == 0) return kv::fail(11);
    aoTempIdMark(record, id);
    // The list number is given, so aodpt1 allocates none. scratch matches the ten words aodpt1
    // copies out, which it does only for key 0.
    int32_t list = *id, scratch[10];
    if (aodpt1(w, s, n, key, &list, scratch) == 0) return 0;
    // Taken before the clean-up, whose calls may set azerr themselves.
    const int32_t failure = azerr;
    // Only a record made by this call is deleted again. With an id passed in, the record stays and
    // already holds the new figure.
    if (fresh) {
        m_a4svcb(work);
        b4DeleteTree(&record, 1);
        m_a4svcb(current);
        *id = 0;
    }
    return kv::fail(failure);
}

// A show routine under PreviewFlag with option 17 at 1.
template <class Show>
int32_t preview(Show call)
{
    // Option 7 is not set here but is put back as well, in case the show call changes it.
    // PreviewFlag ends at 0 whatever it was before, so preview calls do not nest.
    int32_t opt17 = 0, opt7 = 0;
    agGetIntOption(17, &opt17);
    agGetIntOption(7, &opt7);
    PreviewFlag = 1;
    agSetIntOption(17, 1);
    const int32_t st = call();
    PreviewFlag = 0;
    agSetIntOption(17, opt17);
    agSetIntOption(7, opt7);
    return st;
}

}  // namespace

extern "C" {

void aoSetFigCompile(AoFigCompile compile) { gCompile = compile ? compile : noCompile; }

int32_t aoStoreTempFig(int32_t* id, const double* s, int32_t n, int32_t* pos)
{
    std::vector<double> converted;
    try {
        // Room for the figure plus 100 words of growth in the conversion.
        converted.resize(static_cast<size_t>(n) + 100);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    int32_t written = 0, resume = 0;
    const int32_t st = aogpz1(0, 1, 0, s, n, converted.data(), static_cast<int32_t>(converted.size()), &written,
                              &resume);
    // -1 means the original words are stored as they came; any other nonzero result ends the
    // store. On 0 the buffer is cut to the words written, since its size is what goes to
    // a7WriteFigure.
    if (st == -1) converted.assign(s, s + n);
    else if (st != 0) return kv::fail(2);
    else converted.resize(static_cast<size_t>(written));
    int32_t workFrame = 0;
    a7GetWorkFrame(&workFrame);
    const int32_t cs = a7CurrentCoordSystem();
    if (workFrame != cs && !converted.empty()) {
        std::vector<double> moved(converted.size());
        double frame[12];
        int32_t here = 0;
        m_a4qvcb(&here);
        // The transform is asked for with the source database current, and the database found is
        // selected again before the result is tested. A source of 0 means no switch.
        if (aoGetTempSourceDb() != 0) m_a4svcb(aoGetTempSourceDb());
        const int32_t ft = a7FrameTransform(cs, workFrame, frame);
        m_a4svcb(here);
        if (ft != 0) return kv::fail(ft);
        a7TransformMatrix(frame, converted.data(), static_cast<int32_t>(converted.size()), moved.data());
        converted.swap(moved);
    }
    return a7WriteFigure(id, converted.data(), static_cast<int32_t>(converted.size()), pos);
}

// w above 0 draws in that window, 0 in all targets of key, and below 0 in all of them but window
// -w. With key 0 nothing is filed in the index; the record goes out through rec instead.
int32_t aodpt1(int32_t w, const double* s, int32_t n, int32_t key, int32_t* list, int32_t* rec)
{
    if (n <= 0) return 0;
    // The targets.
    if (w > 0) {
        // With key 0 there is no index entry to look up, so a substitute with flags 3 and depth
        // 0.5 stands in; found starts at 1 to let it through.
        int32_t entry[5] = {0, 0, 3, 0, 0};
        int32_t found = 1;
        if (key != 0) aoIdxLookup(w, key, entry, &found);
        else {
            const float d = 0.5f;
            std::memcpy(&entry[3], &d, 4);
        }
        if (!found || !kv::view::exists(w) || aoDrawList(entry, &w, 1) != 0) return kv::fail(10);
    } else if (aoDispPrepare(key) != 0) {
        return kv::fail(10);
    }
    // A nonzero *list is used as the list number; with 0 one is allocated and handed back at the
    // end, but only if something was drawn.
    int32_t number = *list;
    if (number == 0) awAllocRingIds(&number, 1);
    if (number == 0) return kv::fail(15);
    const double savedDepth = ajwGetDrawDepth();
    const std::vector<double> prefix = attrPrefix();
    const int32_t master = aoMasterFor(w > 0 ? w : awCurWin, key);
    const DispTargetList& tl = *aoDispTargets();
    int32_t record[11] = {};
    // drawn says that some target succeeded, compiled that the latest compile did. Targets with a
    // negative owner call a list instead of building one, so they depend on compiled and must come
    // after the target that builds it.
    bool drawn = false, failed = false, compiled = false;
    int32_t recorded = 0, error = 0;
    for (int32_t i = tl.first; i <= tl.last && i <= DispTargetList::kSlots; ++i) {
        const DispTarget& t = tl.t[i];
        const int32_t tw = t.window;
        int32_t g = t.owner;
        if (!kv::view::exists(tw)) continue;
        if (w > 0 && solid(w)) {
            // The list of a solid window may belong to its master, so the master's target has to
            // be kept along with w's own.
            if (tw != w && tw != master) continue;
        } else if (w > 0) {
            if (tw != w) continue;
        } else if (w < 0) {
            // The window left out may be the one that would build the shared list. Turning the
            // sign makes each remaining target build it itself: for w = -2, window 3 with owner -2
            // gets g = 2 and compiles.
            if (tw == -w) continue;
            if (g < 0) g = -g;
        }
        if (g < 0) {
            if (!compiled || kv::view::table().minimised[tw - 1]) continue;
            awSelectGL(tw, -g);
            drawNow(tw, number, record);
            continue;
        }
        awSelectGL(tw, g != 0 ? g : tw);
        ajwSetDrawDepth(t.depth);
        if (ajNewList(number) != 0) {
            failed = true;
            break;
        }
        int32_t prefixFlags = 0;
        ajdcrt(prefix.data(), static_cast<int32_t>(prefix.size()), &prefixFlags);
        // Minimum above maximum on each axis marks a box that has not been filled, should the
        // compile routine leave it untouched.
        float box[6] = {0, 0, 0, -1, -1, -1};
        int32_t flags = 0;
        const int32_t st = gCompile(i, s, n, box, &flags);
        ajEndList();
        if (st == 0) {
            drawn = compiled = true;
            record[0] = number;
            if (kv::view::table().viewOptions[tw - 1][kv::view::kOptDisplay] == 2) {
                // 2D records keep (x1, y1, x2, y2), as the window's own figures do.
                const float packed[6] = {box[0], box[1], box[3], box[4], 0, 0};
                std::memcpy(&record[1], packed, sizeof packed);
            } else {
                std::memcpy(&record[1], box, sizeof box);
            }
            // Bit 0x8 marks the record as a preview.
            record[7] = flags | (PreviewFlag == 1 ? 0x8 : 0);
            record[8] = INT_MAX;
            record[9] = INT_MIN;
            record[10] = 0;
            if (!kv::view::table().minimised[tw - 1]) drawNow(tw, number, record);
            // A record that cannot be filed does not stop the loop; the other targets are still
            // drawn and the error is reported at the end.
            if (key != 0 && aoIdxPutOver(t.set, record, 1) != 0) {
                error = azerr;
                recorded = 1;
            }
            continue;
        }
        // The list just begun is deleted together with index records under its number, so no
        // record points to a missing list. A negative result moves on to the next target; a
        // positive one ends the loop.
        compiled = false;
        ajDeleteLists(&number, 1);
        const int32_t parent = key;
        aodel0(1, 0, &parent, &number, 1);
        if (st < 0) continue;
        failed = true;
        if (st == 9999) error = 9999;
        break;
    }
    ajwSetDrawDepth(savedDepth);
    if (failed) return kv::fail(error == 9999 ? 9999 : 15);
    if (drawn && *list == 0) *list = number;
    // Ten words from the box onward; the list number is left out because it travels through *list.
    if (key == 0 && rec) std::memcpy(rec, &record[1], 10 * sizeof(int32_t));
    // The index error is packed with the place it came from: azerr 12 gives 12030.
    if (recorded) return kv::fail(error * 1000 + 30);
    return 0;
}

// Here the incoming *id is ignored and overwritten; the forms that pass false read it, so their
// callers must set it to 0 or to an earlier id.
int32_t aoTempShow(const double* s, int32_t n, int32_t* id) { return show(0, -3, s, n, id, true); }
int32_t aoTempShowWin(int32_t w, const double* s, int32_t n, int32_t* id) { return show(w, -4, s, n, id, false); }
int32_t aoTempShowWinNew(int32_t w, const double* s, int32_t n, int32_t* id)
{
    *id = 0;
    return aoTempShowWin(w, s, n, id);
}
int32_t aoTempShowKeep(const double* s, int32_t n, int32_t* id) { return show(0, 1, s, n, id, false); }
int32_t aoTempShowWinB(int32_t w, const double* s, int32_t n, int32_t* id) { return show(w, -5, s, n, id, false); }

int32_t aoTempShowPreviewNew(const double* s, int32_t n, int32_t* id)
{
    return preview([&] { return aoTempShow(s, n, id); });
}
int32_t aoTempShowPreview(const double* s, int32_t n, int32_t* id)
{
    return preview([&] { return aoTempShowKeep(s, n, id); });
}
int32_t aoTempShowPreviewWin(int32_t w, const double* s, int32_t n, int32_t* id)
{
    return preview([&] { return aoTempShowWinB(w, s, n, id); });
}
int32_t aoTempReplacePreview(const double* s, int32_t n, int32_t* id)
{
    if (*id != 0) {
        // Only the display under key 1 is removed. *id keeps its value, so the show call rewrites
        // the same record and reuses its list number.
        const int32_t parent = 1;
        aodel0(1, 0, &parent, id, 1);
    }
    return aoTempShowPreview(s, n, id);
}
int32_t aoTempReplacePreviewWin(int32_t w, const double* s, int32_t n, int32_t* id)
{
    if (*id != 0) {
        // The key aoTempShowWinB files under; with another key the old figure would not be found.
        const int32_t parent = -5;
        aodel0(1, w, &parent, id, 1);
    }
    return aoTempShowPreviewWin(w, s, n, id);
}

}  // extern "C"
