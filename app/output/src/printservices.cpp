// The program's own services behind the print preparation.
#include <GL/gl.h>

#include <cfloat>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "db/figureread.h"
#include "db/projection.h"
#include "db/attrstack.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "view/members.h"
#include "view/override.h"
#include "graphics/boxes.h"
#include "drawgen/driver.h"
#include "forms/messages.h"
#include "graphics/viewexpand.h"
#include "graphics/render.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "output/printprep.h"
#include "output/printrender.h"
#include "shell/progress.h"
#include "shell/sessionparts.h"
#include "view/background.h"
#include "view/boxcache.h"
#include "view/repaint.h"
#include "view/repr.h"
#include "view/sessionrec.h"
#include "view/edgeface.h"
#include "view/elembox.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/transform.h"
#include "view/winindex.h"
#include "window/glstate.h"

namespace kv::output {
namespace {

// The opening cut of the element the print converts now: its cut group (0
// none) and whether its window projects it flat.
struct PrintCut {
    // Passed to the expansion for a 3D window or to the 2D opening cut for a flat one, never to
    // both, so one element's openings are not cut twice.
    int32_t group = 0;
    bool flat = false;
};
// One record shared by the services convert, expand and project. Convert overwrites it on each
// call, so expand and project must run for an element before the next one is converted; otherwise
// they cut with the wrong group.
PrintCut& printCut()
{
    static PrintCut cut;
    return cut;
}

// Capacity, in doubles, of the conversion and expansion buffers in expandElement. The same value
// is handed to the called routines and bounds the count that is copied out afterwards.
constexpr int32_t kMemberWords = 200000;

// The window's view function, 0 for no window.
int32_t viewFunction(int32_t window)
{
    // Functions above 1000 are brought down to their base value: 1005 gives 5, while 5 and 1000
    // itself stay as they are. The convert service compares an element's function against this
    // reduced value.
    if (window <= 0) return 0;
    const int32_t f = awWinFunc(window);
    return f > 1000 ? f - 1000 : f;
}

// The colour of the first colour record (74) of an attribute list as the
// expansion's vector option 201.
void memberColour(const int32_t* attrs, int32_t words)
{
    // words counts doubles although the list is typed int32, hence the copy by sizeof(double) and
    // the doubled count at the attribute push. Copying into a vector of doubles lets the header
    // helpers read it.
    const int64_t n = words;
    std::vector<double> a(static_cast<size_t>(n));
    if (n > 0) std::memcpy(a.data(), attrs, sizeof(double) * static_cast<size_t>(n));
    for (int64_t p = 0; p < n;) {
        const double* h = a.data() + p;
        // The record needs its header and two further words inside the list, so a colour record
        // cut off at the end is passed over instead of being read beyond the data.
        if (kv::db::headerCode16(h) == 74 && kv::db::headerCount(h) >= 2 && p + 2 < n) {
            agSetVectorOption(201, h + 1);
            return;
        }
        if (!kv::db::stepElement(a.data(), n, p)) return;
    }
}

// True as soon as one element has a code outside 70 to 99. A stream holding nothing but codes in
// that range, such as a lone colour record 74, gives false, and so does one that cannot be stepped
// through before such an element is found.
bool geometric(const double* s, int32_t n)
{
    for (int64_t p = 0; p < n;) {
        const int32_t code = kv::db::headerCode16(s + p);
        if (code < 70 || code > 99) return true;
        if (!kv::db::stepElement(s, n, p)) return false;
    }
    return false;
}

// An element converted and expanded again for window under its own colour
// attributes (at paper scale too, as aowire does). 0, else the failing
// stage's status.
int32_t expandElement(int32_t window, int32_t key, std::vector<double>& all)
{
    // Both buffers are reused by every round of the loop below; what has to last is appended to
    // all. The caller's vector is not cleared here, and after a failure it may hold the output of
    // earlier rounds.
    std::vector<double> raw(kMemberWords), expanded(kMemberWords);
    int32_t attrRec = 0, words = 0;
    std::array<int32_t, 230> attrs{};
    bool pushed = false;
    // Failing to get a colour list is not an error: the element is then expanded without
    // attributes of its own.
    if (aoElemColour(key, &attrRec, attrs.data(), static_cast<int32_t>(attrs.size()), &words) == 0 && words > 0) {
        memberColour(attrs.data(), words);
        // Remembered so that the pop happens only for a push that succeeded and the attribute
        // stack stays balanced.
        pushed = a7AttrPush(attrs.data(), 2 * words) == 0;  // the list's int32 words
    }
    // Pops in the destructor because the loop below can return from several places on a failing
    // status. The popped list is read into a scratch array and dropped.
    struct Pop {
        bool on;
        ~Pop()
        {
            if (!on) return;
            std::array<int32_t, 460> out{};
            int32_t n = 0;
            a7AttrPop(out.data(), static_cast<int32_t>(out.size()), &n);
        }
    } pop{pushed};
    // State 0 starts the element; the conversion says when more follows.
    int32_t state = 0, status = 0;
    // The first round always runs, since state 0 means "start" before the call and "finished"
    // after it. Later rounds go on while the conversion leaves a nonzero state, with at most 1000
    // calls in all, so a state that never returns to 0 cannot hang the print.
    for (int guard = 0; guard == 0 || (state != 0 && guard < 1000); ++guard) {
        int32_t keyOut = 0, recOut = 0, func = 0, place = 0, n = 0;
        if ((status = aogp1(m_a4gci1(key) == 1 ? m_a4gokk(key) : 0, key, window + 10000, &keyOut, &recOut, &func,
                            &place, raw.data(), kMemberWords, &n, &state)) != 0)
            return status;
        // The word count can come back negative; only its size matters here. The convert service
        // does the same with its own count.
        n = std::abs(n);
        int32_t m = 0;
        if ((status = aogp2b(0, raw.data(), n, expanded.data(), kMemberWords, &m)) != 0) return status;
        // With a paper scale set, the raw records are expanded again with real option 101 holding
        // that scale. The result replaces the buffer and the count, so one version is appended,
        // not both.
        if (const double paper = printPaperScale(window); paper > 0.0) {
            double kept = 0;
            agGetRealOption(101, &kept);
            agSetRealOption(101, paper);
            status = aogp2b(0, raw.data(), n, expanded.data(), kMemberWords, &m);
            // Restored before the status is tested, so a failed expansion does not leave the paper
            // scale in force for later elements.
            agSetRealOption(101, kept);
            if (status != 0) return status;
        }
        // The count is held between 0 and the buffer size, so a count outside that range cannot
        // move the end iterator out of the buffer.
        all.insert(all.end(), expanded.begin(), expanded.begin() + std::clamp(m, 0, kMemberWords));
    }
    return 0;
}

// A stream stored as a new figure of the work drawing db with its box (a
// 2D segment) linked as relation 13. 0 with *figure, else the store's status.
int32_t storeWorkFigure(int32_t db, std::vector<double>& stream, int32_t* figure)
{
    *figure = 0;
    // The current database is noted before the switch and Back selects it again on every return, a
    // failed write included. A db of 0 means no switch: the figure goes into the database already
    // current.
    int32_t current = 0;
    m_a4qvcb(&current);
    if (db != 0) m_a4svcb(db);
    struct Back {
        int32_t db;
        ~Back()
        {
            if (db != 0) m_a4svcb(db);
        }
    } back{current};
    int32_t id = 0, position = 0, status = 0;
    if ((status = a7WriteFigure(&id, stream.data(), static_cast<int32_t>(stream.size()), &position)) != 0)
        return status;
    double record[8] = {};
    // The box is optional. If it cannot be computed, has its low x above its high x or cannot be
    // stored, the figure is still handed back with status 0, merely without relation 13.
    if (aggboxInit(stream.data(), static_cast<int32_t>(stream.size()), record) == 0 && record[1] <= record[4]) {
        // Takes slots 1, 2, 4 and 5 of the box record and leaves out 3 and 6, the depth values. A
        // box from (10, 20) to (110, 70) becomes a header followed by 10, 20, 110, 70, the layout
        // readWorkFigure expects.
        double seg[5] = {kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::Segment), 4), record[1], record[2], record[4],
                         record[5]};
        int32_t boxId = 0, boxPosition = 0;
        if (a7WriteFigure(&boxId, seg, 5, &boxPosition) == 0) m_a4l(id, 13, boxId, 0);
    }
    *figure = id;
    return 0;
}

// A member element expanded again and stored in the work drawing.
int32_t storeMember(int32_t window, int32_t key, int32_t db, int32_t* figure)
{
    *figure = 0;
    std::vector<double> all;
    if (const int32_t status = expandElement(window, key, all); status != 0) return status;
    // Nothing to draw counts as success with *figure left at 0, so a caller has to look at the
    // figure as well as the status.
    if (all.empty() || !geometric(all.data(), static_cast<int32_t>(all.size()))) return 0;
    return storeWorkFigure(db, all, figure);
}

// An element expanded again and stored in the work drawing as one figure a
// piece (pieceStream), each piece at its own depth.
int32_t storePieces(int32_t window, int32_t key, int32_t db, std::vector<std::pair<int32_t, float>>* pieces)
{
    pieces->clear();
    std::vector<double> all;
    if (const int32_t status = expandElement(window, key, all); status != 0) return status;
    std::vector<DepthPiece> parts = splitDepthPieces(all.data(), static_cast<int32_t>(all.size()));
    // An element that does not split into at least two pieces stores nothing: status 0 with an
    // empty list tells the caller that there are no separate depths.
    if (parts.size() < 2) return 0;
    for (DepthPiece& p : parts) {
        int32_t figure = 0;
        // A failure part way leaves the pieces stored so far in the list and in the work drawing;
        // nothing is rolled back here.
        if (const int32_t status = storeWorkFigure(db, p.stream, &figure); status != 0) return status;
        pieces->emplace_back(figure, p.depth);
    }
    return 0;
}

// Builds the table of services from lambdas that capture nothing. What lasts between calls is the
// cut record of printCut and the conversion state inside convert, so those services depend on the
// order in which they are called.
PrintServices defaults()
{
    PrintServices s;
    s.buildStore = [](int32_t source, int32_t output, int32_t selector) {
        float box[6] = {};
        return aoGetDispBoxAs(source, output, selector, box);
    };
    s.store = [] { return boxBufferStore(); };
    // Asks for one sub-view per call and lets the cursor carry the position. The view found is
    // stored before the cursor is tested, because the call that returns cursor 0 may still deliver
    // one. The guard ends the walk after 200 calls.
    s.subViews = [](int32_t window) {
        std::vector<int32_t> views;
        int32_t cursor = 0;
        for (int guard = 0; guard < 200; ++guard) {
            int32_t v = 0, found = 0;
            awEnumSubViews(window, &v, 1, &found, &cursor);
            if (found > 0) views.push_back(v);
            if (cursor == 0) break;
        }
        return views;
    };
    s.newList = [](int32_t list) { return ajNewList(list); };
    s.endList = [] { ajEndList(); };
    s.callList = [](int32_t list) { ajwCallLists(&list, 1); };
    s.selectGL = [](int32_t window) { awSelectGL(window, window); };
    // The key is turned into its index record first; an element not found in the window's index is
    // skipped silently.
    s.drawElement = [](int32_t window, int32_t key) {
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(window, key, rec, &found);
        if (found != 0) aoDrawList(rec, &window, 1);
    };
    s.wire = [](int32_t window, const int32_t* record) { return aowire(window, record); };
    s.progressBegin = [](const char* caption, int32_t steps) { return b1ProgressBegin(caption, -1, 0, steps, 1); };
    s.progressStep = [](int32_t position) { return b1ProgressStep(position); };
    s.progressEnd = [] { b1ProgressEnd(); };
    s.edgeFaceState = [](int32_t window, int32_t cls, int32_t value) { aoEdgeFaceState(window, cls, value); };
    s.clear = [](int32_t, int32_t mode) {
        if (mode == 0) {
            // glClear is limited by the scissor box, so the test is switched off for a full clear
            // and put back only if it was on. The depth-only clear in the other branch keeps
            // whatever scissor is set.
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            if (scissor) glDisable(GL_SCISSOR_TEST);
            ajwClearBuffers();
            if (scissor) glEnable(GL_SCISSOR_TEST);
            // On its way at once: the rasterizer clears while the tile's
            // lists are played, instead of after.
            glFlush();
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    };
    s.smoothLines = [](bool on) {
        if (on) glEnable(GL_LINE_SMOOTH);
        else glDisable(GL_LINE_SMOOTH);
    };
    s.greyList = [](int32_t) {
        // The colour record of colour number 0 as list 1.
        const double colour[2] = {74.0 + 65536.0 * 2, 0.0};
        ajNewList(1);
        int32_t flags = 0;
        ajdcrt(colour, 2, &flags);
        ajEndList();
    };
    s.dither = [](bool on) {
        if (on) glEnable(GL_DITHER);
        else glDisable(GL_DITHER);
    };
    s.viewMask = [](int32_t window) { return aoDrawHideMask(window); };
    s.viewBox = [](int32_t window, const int32_t* record, float* box) { return aqElemViewBox(window, record, box); };
    s.endViewMask = [] { aoEndHideMask(); };
    s.copyBackground = [](int32_t source, int32_t output) {
        char name[261] = {};
        int32_t kind = 0, length = 0;
        if (source == output || awGetBackImage(source, &kind, name, 260, &length) != 0 || kind <= 0) return;
        // The fit table is indexed by window number less one, so window 1 uses slot 0 and window
        // 100 slot 99. Numbers outside that range leave before the output window is changed.
        if (source < 1 || source > 100 || output < 1 || output > 100) return;
        if (awSetBackImage(output, kind, name, std::clamp(length, 0, 259)) != 0) return;
        // The fit is copied after the image is accepted and before the background is built, so the
        // build finds both in place.
        awWinBackFit[output - 1] = awWinBackFit[source - 1];
        awcbakBuild(output);
    };
    s.renderFlags = [](int32_t, int32_t translucent, int32_t texture, int32_t lighting) {
        if (translucent) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        if (texture) glEnable(GL_TEXTURE_2D);
        else glDisable(GL_TEXTURE_2D);
        if (lighting) glEnable(GL_LIGHTING);
        else glDisable(GL_LIGHTING);
    };
    // flags works both ways. On entry bit 1 asks for the next part of the same element. On return
    // bit 1 means more follows, 2 that the records must go through cut, 4 that the returned key
    // differs from the owner, and 8 that the function differs from the window's. A result of 3 is
    // thus a member's part with more to come.
    s.convert = [](int32_t key, int32_t owner, int32_t window, double* out, int32_t capacity, int32_t* words,
                   int32_t* flags) {
        int32_t keyOut = 0, recOut = 0, func = 0, place = 0;
        // A wall prints with the openings hung in it cut out, as the
        // display cuts them: in a 3D window as it expands, in a 2D one as it
        // projects.
        printCut() = {aoOpeningCutGroup(key > 0 ? key : owner), awGetDimension(window) == 2};
        // The conversion's state between the calls of one element: a call
        // without the more bit starts the element again.
        static int32_t state = 0;
        if ((*flags & 1) == 0) state = 0;
        *words = 0;
        *flags = 0;
        // An element the drawing no longer holds cannot be read back.
        if (owner == 0 && m_a4vc(key) == 0) return 1;
        // The record converted is the element's own; a first-class record
        // is converted for its owner, as the display does.
        const int32_t elementOwner = owner != 0 ? owner : (m_a4gci1(key) == 1 ? m_a4gokk(key) : 0);
        const int32_t st =
            aogp1(elementOwner, key, window + 10000, &keyOut, &recOut, &func, &place, out, capacity, words, &state);
        // A failed conversion drops its state, so the next call starts afresh instead of resuming
        // a broken sequence.
        if (st != 0) state = 0;
        *flags = state != 0 ? 1 : 0;
        // A member's records come in its part's own system: the cut places
        // them by the frame this call left, as the display does.
        if (st == 0 && place != 0 && aoGetUnplacedMemberMark() == 0) *flags |= 2;
        if (st == 0 && keyOut != 0 && keyOut != elementOwner) *flags |= 4;
        // A function of 0 is never flagged. The other side is the reduced number, so function 5
        // matches a window whose function is 1005.
        if (st == 0 && func != 0 && func != viewFunction(window)) *flags |= 8;
        if (*words < 0) *words = -*words;
        return st;
    };
    // In a flat window the group is withheld and 0 passed, because project cuts the openings after
    // projecting.
    s.expand = [](const double* in, int32_t words, double* out, int32_t capacity, int32_t* written) {
        const PrintCut& cut = printCut();
        return aogp2b(cut.flat ? 0 : cut.group, in, words, out, capacity, written);
    };
    s.project = [](int32_t window, bool flat, const double* in, int32_t words, double* out, int32_t capacity,
                   int32_t* written) {
        // A window without a slot in the view table has no frame or scale to project with and
        // gives status 3.
        const int slot = kv::view::slotOf(window);
        if (slot < 0) return 3;
        const auto& t = kv::view::table();
        const DepthRange range{0.0, -static_cast<double>(FLT_MAX)};
        ViewOptions o{};
        o.projection = t.viewOptions[slot][0];
        o.depthMode = t.viewOptions[slot][2];
        // Option 3 holds the cull mode but counts only while option 5 is nonzero; otherwise
        // culling is off.
        o.cullMode = t.viewOptions[slot][5] == 0 ? 0 : t.viewOptions[slot][3];
        const double* frame = t.viewFrame[slot].data();
        if (!flat)
            return ae3gmm(frame, t.perspDistance[slot], &range, &o, t.viewScale[slot], in, words, out, capacity,
                          written);
        const int32_t r =
            aegp(frame, t.perspDistance[slot], &range, &o, t.viewScale[slot], in, words, out, capacity, written);
        const PrintCut& cut = printCut();
        // The 2D cut works on the projected records already in out and updates their count, so it
        // must follow a successful projection. A failed projection is returned as it is.
        if (r != 0 || cut.group == 0 || !cut.flat) return r;
        return aoCutOpenings2D(cut.group, frame, t.perspDistance[slot], &range, &o, t.viewScale[slot], out, capacity,
                               written);
    };
    // The frame is fetched at the time of the call, so this must run before another conversion
    // replaces it. The records are transformed in place and the word count may change with them.
    s.cut = [](int32_t, double* records, int32_t capacity, int32_t* words) {
        double frame[12];
        aoGetMemberPlaceFrame(frame);
        return aotr(frame, records, capacity, words);
    };
    s.play = [](const double* stream, int32_t words) {
        int32_t flags = 0;
        return ajdcrt(stream, words, &flags);
    };
    s.vector = [](int32_t window, const double* stream, int32_t words) { return awdcrt(window, stream, words); };
    // Reduces the box record to low x, low y, high x, high y. On failure it returns 1 and leaves
    // the caller's box untouched.
    s.streamBox = [](const double* stream, int32_t words, double* box) {
        double rec[7] = {};
        if (aggboxInit(stream, words, rec) != 0) return 1;
        box[0] = rec[1];
        box[1] = rec[2];
        box[2] = rec[4];
        box[3] = rec[5];
        return 0;
    };
    // Keys up to 1 and keys the drawing does not hold give 0, so the code is read from existing
    // elements only.
    s.elementCode = [](int32_t key) { return key > 1 && m_a4vc(key) != 0 ? m_a4gci2(key) : 0; };
    s.transform2d = [](const double* frame, const double* in, int32_t words, double* out, int32_t capacity,
                       int32_t* written) { return a7Transform2d(frame, in, words, out, capacity, written); };
    s.texAngle = [](const double* records, int32_t words) { aoTexAngle(records, words); };
    // Returns the database that was current, which the caller passes back later to undo the
    // switch. With 3 current, switching to 7 returns 3, and switching to 3 then restores it.
    s.switchDb = [](int32_t db) {
        int32_t current = 0;
        m_a4qvcb(&current);
        if (db != current) m_a4svcb(db);
        return current;
    };
    s.report = [](const char* routine, int32_t number) { azmShowError(routine, number, 0); };
    s.reportsOn = [] { return 1; };
    s.openWorkDb = [](int32_t* db) { return b1WorkDb(db); };
    s.closeWorkDb = [] { B1WDBO(); };
    s.hiddenPass = [](int32_t window, HiddenOrder& order) {
        int32_t db = 0;
        if (b1WorkDb(&db) != 0) return 2;
        // Recorded before the pass runs, so the caller knows about the open work database even
        // when the pass fails. Status 2 means the database did not open, 4 that the pass itself
        // failed.
        order.workDb = db;
        order.openedDb = 1;
        const int32_t rows = static_cast<int32_t>(order.keys.size());
        std::vector<int32_t> counts(rows, 1), marks2(rows, 1), marks1(rows, 0);
        // The names go over as one block of 40 characters a row, padded with blanks and without
        // terminators: row 2 starts at byte 80.
        std::vector<char> names(static_cast<size_t>(rows) * 40, ' ');
        for (int32_t i = 0; i < rows; ++i)
            std::memcpy(names.data() + i * 40, order.names[i].data(), order.names[i].size());
        order.rowRecords.assign(rows, 0);
        const int32_t st = bzczdpr(window, 1, order.keys.data(), counts.data(), marks2.data(), marks1.data(),
                                   names.data(), 40, rows, 0, db, order.rowRecords.data());
        return st == 0 ? 0 : 4;
    };
    s.releaseClone = [](int32_t clone) { aleadt(clone); };
    s.setName = [](int32_t key) {
        char name[40] = {};
        int32_t length = 0;
        const int32_t set = m_a4gsop(key);
        // A status of 1 from the name call is still accepted; anything higher gives an empty name,
        // as does an element without a set.
        if (set == 0 || m_a5gnam(set, name, 39, &length) > 1) return std::string();
        return std::string(name, static_cast<size_t>(std::clamp(length, 0, 39)));
    };
    // The database argument is not used and no switch is made here, so the work database must be
    // current already. The buffer starts at 250000 doubles and is cut down to the length read.
    s.readWorkFigure = [](int32_t, int32_t figure, float* box, std::vector<double>& stream) {
        stream.assign(250000, 0.0);
        int32_t length = 0, cursor = 0;
        if (a7ReadFigure(figure, stream.data(), static_cast<int32_t>(stream.size()), &length, &cursor) != 0) return 1;
        stream.resize(length);
        // Relation 13 is the link storeWorkFigure makes to the box segment. Without it, or with
        // fewer than 5 words read, box keeps what the caller put there, so it should be set
        // beforehand.
        if (const int32_t boxRec = m_a4sf1(figure, 13); boxRec != 0) {
            double b[7] = {};
            int32_t bl = 0, bc = 0;
            if (a7ReadFigure(boxRec, b, 7, &bl, &bc) == 0 && bl >= 5) {
                box[0] = static_cast<float>(b[1]);
                box[1] = static_cast<float>(b[2]);
                box[2] = static_cast<float>(b[3]);
                box[3] = static_cast<float>(b[4]);
            }
        }
        return 0;
    };
    // Follows relation 4 from the row in batches of 100 and takes the first record under relation
    // 5 of each, skipping those that have none. With 250 linked records the batches are 100, 100
    // and 50. The figures are appended, so earlier contents of the list stay.
    s.workFigures = [](int32_t, int32_t rowRecord, std::vector<int32_t>& figures) {
        int32_t ids[100], n = 0, cursor = 0;
        do {
            m_a4sf(rowRecord, 4, ids, 100, &n, &cursor);
            for (int32_t i = 0; i < n; ++i)
                if (const int32_t f = m_a4sf1(ids[i], 5); f != 0) figures.push_back(f);
        } while (cursor != 0 && n > 0);
        return 0;
    };
    s.memberFigure = [](int32_t window, int32_t key, int32_t db, int32_t* figure) {
        return storeMember(window, key, db, figure);
    };
    s.depthPieces = [](int32_t window, int32_t key, int32_t db, std::vector<std::pair<int32_t, float>>* pieces) {
        return storePieces(window, key, db, pieces);
    };
    return s;
}

}  // namespace

// Hands out the one shared table by reference, filled with the defaults on first use. Replacing a
// member through it changes that service for every caller.
PrintServices& printServices()
{
    static PrintServices services = defaults();
    return services;
}

// Assigns into the same object, so references already held stay valid and see the defaults again.
// The cut record and the conversion state are not part of the table and keep their values.
void resetPrintServices() { printServices() = defaults(); }

}  // namespace kv::output
