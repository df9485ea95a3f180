// The print preparation, the print drawing per tile and the drawing of one
// display record for the print job.
#include "output/printprep.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "db/readsettings.h"
#include "db/services.h"
#include "drawgen/pass.h"
#include "hlwa6/matrix.h"
#include "graphics/agoptions.h"
#include "graphics/edgeoutput.h"
#include "graphics/groupoutput.h"
#include "graphics/hlrswitches.h"
#include "graphics/render.h"
#include "graphics/viewexpand.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "output/printrender.h"
#include "output/printsettings.h"
#include "parts/api.h"
#include "shell/progress.h"
#include "shell/sessionparts.h"
#include "hlwa4/namedset.h"
#include "hlwa6/tolerance.h"
#include "hlwa4/record.h"
#include "view/boxcache.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/edgeface.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/printwords.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "view/winindex.h"
#include "view/winslots.h"
#include "window/gllight.h"
#include "window/glstate.h"
#include "window/printpass.h"
#include "window/tables.h"

namespace kv::output {
namespace {

// Words in one display record. By offset from 0, word 0 is the figure number, 1, 2, 4 and 5 hold
// the box in the plane, 3 and 6 its two depths, and 7 the flag bits; for sheets, 8 and 9 receive
// the element key and its flags.
constexpr int32_t kRec = 11;
// Words in one directory entry, by offset: 0 the element key, 1 the position of its first record,
// 2 its flags (bit value 2 means shown), 3 its depth as float bits, 4 the length of its records in
// words.
constexpr int32_t kEntry = 5;
// Counted in doubles, the unit in which the conversion, expansion and projection are given their
// room.
constexpr int32_t kWireWords = 250000;
constexpr int32_t kScaleOption = 101;  // the expansion scale
constexpr int32_t kUserHatchCode = 134;
constexpr char kPrepCaption[] = "印刷の準備をしています...";

// The three areas of a wire conversion (kWireWords each): the conversion,
// its expansion and its projection. Each callee writes every word it
// reports and is read no further, so they are kept from call to call
// instead of being zeroed (three 2 MB areas a figure were most of a
// print's time). A nested call gets its own.
class WireBuffers {
public:
    WireBuffers()
    {
        // Shared by successive holders, with a plain flag to tell whether they are taken, so this
        // expects one thread at a time.
        static std::vector<double> kept[3];
        static bool busy = false;
        if (busy) {
            for (auto& v : own_) v.assign(kWireWords, 0.0);
            areas_ = own_;
            return;
        }
        // Set in the outermost holder alone. A nested one leaves busy_ null, so its destructor
        // does not release areas the outer call is still using.
        busy_ = &busy;
        busy = true;
        // Sizes the kept areas on first use; later calls find them large enough and still holding
        // old data.
        for (auto& v : kept)
            if (v.size() < size_t(kWireWords)) v.assign(kWireWords, 0.0);
        areas_ = kept;
    }
    ~WireBuffers()
    {
        if (busy_) *busy_ = false;
    }
    WireBuffers(const WireBuffers&) = delete;
    WireBuffers& operator=(const WireBuffers&) = delete;
    std::vector<double>& a() { return areas_[0]; }
    std::vector<double>& b() { return areas_[1]; }
    std::vector<double>& c() { return areas_[2]; }

private:
    // Stays empty unless the kept areas were already taken when this holder was made.
    std::vector<double> own_[3];
    std::vector<double>* areas_ = nullptr;
    bool* busy_ = nullptr;
};

// Positive while an opaque pass counts, negated when that pass ends. The translucent pass takes
// the absolute value as its limit, and zero means it has nothing to draw.
int32_t translucentCount = 0;
// Runs on across preparations until aoPrintResetSkipped sets it to zero.
int32_t skippedRecords = 0;
// The records the last aoPrintPrepare drew, and whether they are all a
// tile can show: cleared by the next preparation.
struct Drawn {
    // aoPrintDrawnBoxes answers only for this same pair of windows.
    int32_t source = 0, clone = 0;
    // Starts true for a method 0 print of a source that is not a sheet, and drops to false as soon
    // as a pair is prepared that the boxes could not describe.
    bool boxable = false;
    std::vector<std::array<int32_t, kRec>> records;
};
Drawn drawn;
// The window kind the expansion scale was last set for.
int32_t scaleKind = 0;

// The store keeps depths and box edges as float bits inside integer words; copying the bytes reads
// them without a conversion or an aliasing problem.
float asFloat(int32_t word)
{
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

// ---- the window table --------------------------------------------------------------

bool inTable(int32_t w) { return kv::view::slotOf(w) >= 0; }
// Kind 4 is treated as 3 throughout this code, and a window outside the table has kind 0. Kind 1
// is the sheet.
int32_t winKind(int32_t w)
{
    if (!inTable(w)) return 0;
    const int32_t k = kv::view::table().kind[kv::view::slotOf(w)];
    return k == 4 ? 3 : k;
}
// A window outside the table reads as 0 for each option, so callers need no slot check of their
// own.
int32_t viewOption(int32_t w, size_t i)
{
    return inTable(w) ? kv::view::table().viewOptions[kv::view::slotOf(w)][i] : 0;
}
int32_t displayStyle(int32_t w) { return viewOption(w, kv::view::kOptDisplayMode); }
bool showsTwoD(int32_t w) { return viewOption(w, kv::view::kOptDisplay) == 2; }
int32_t renderSwitch(int32_t w, int i)
{
    return inTable(w) ? kv::view::table().renderSwitches[kv::view::slotOf(w)][i] : 0;
}
int32_t coordSystem(int32_t w) { return inTable(w) ? kv::view::table().viewFrameCs[kv::view::slotOf(w)] : 0; }
// A window outside the table counts as not unset, so the loops over sub views do not skip it.
bool unsetRect(int32_t w)
{
    if (!inTable(w)) return false;
    const auto& r = kv::view::table().clientRect[kv::view::slotOf(w)];
    return r[0] == -1 && r[2] == -1;
}
int32_t backgroundList(int32_t w) { return inTable(w) ? kv::view::table().backList[kv::view::slotOf(w)] : 0; }
bool isSubView(int32_t w) { return inTable(w) && kv::view::table().parentWin[kv::view::slotOf(w)] != 0; }

// The attribute list in force, ahead of an element's records: drawn by the
// vector renderer in method 2, played into the list otherwise; outside a
// print job played only for the draw-style flags 3, else its list called.
void playAttributes(int32_t window, bool printing, bool direct)
{
    // attrCount counts doubles while attrs is an array of 32-bit words, hence the half in the
    // upper limit; the clamp keeps the copy below inside both arrays.
    const DispTargetList& list = *aoDispTargets();
    const int32_t n = std::clamp(list.attrCount, 0, DispTargetList::kAttrWords / 2);
    PrintServices& sv = printServices();
    // Each figure starts from the foreground colour, as in the views, and not
    // from the colour the figure before it ended in; a colour among the
    // attributes in force still wins.
    const int32_t foreground[6] = {74, 2, 1, kv::materials::api().bcForegroundColourNo(), 0, 0};
    // Six 32-bit words make up the three doubles handed on here. They go first, so that a colour
    // in the attribute list, sent afterwards, replaces the foreground.
    if (printing || aoGetDrawStyleFlags() == 3) {
        double start[3];
        std::memcpy(start, foreground, sizeof foreground);
        if (direct) sv.vector(window, start, 3);
        else sv.play(start, 3);
        if (n == 0) return;
        // The list's words need not sit on a double's boundary.
        std::array<double, DispTargetList::kAttrWords / 2> records{};
        std::memcpy(records.data(), list.attrs, sizeof(double) * static_cast<size_t>(n));
        if (direct) sv.vector(window, records.data(), n);
        else sv.play(records.data(), n);
    } else if (list.attrList != 0) {
        sv.callList(list.attrList);
    }
}

// ---- the guard of the print configuration -------------------------------------------

// Remembers each word as it is first changed and puts every one back, newest
// first, when it goes out of scope: a return, an interruption or a throw.
class PrintConfig {
public:
    PrintConfig() = default;
    PrintConfig(const PrintConfig&) = delete;
    PrintConfig& operator=(const PrintConfig&) = delete;
    // Newest first matters where one setting was remembered after another that it depends on, and
    // it leaves the oldest value standing if a word was remembered twice.
    ~PrintConfig()
    {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    }
    void keep(std::function<void()> restore) { undo_.push_back(std::move(restore)); }
    // The value is read now and captured by copy, so this has to be called before the option is
    // changed.
    void intOption(int32_t n)
    {
        int32_t v = 0;
        agGetIntOption(n, &v);
        keep([n, v] { agSetIntOption(n, v); });
    }
    void realOption(int32_t n)
    {
        double v = 0;
        agGetRealOption(n, &v);
        keep([n, v] { agSetRealOption(n, v); });
    }
    // Same rule as for the options: remember first, change afterwards.
    void word(kvview::PrintWord w)
    {
        const int32_t v = kvview::printWordGet(w);
        keep([w, v] { kvview::printWordSet(w, v); });
    }

private:
    std::vector<std::function<void()>> undo_;
};

// The words of the print configuration, each remembered before it changes.
void enterPrintConfig(PrintConfig& g)
{
    using kvview::PrintWord;
    {
        int32_t target = 0, attr = 0;
        a7GetReadFrame(&target, &attr);
        g.keep([target, attr] { a7SetReadFrame(target, attr); });
        const double depth = ajwGetDrawDepth();
        g.keep([depth] { ajwSetDrawDepth(depth); });
        int32_t db = 0;
        m_a4qvcb(&db);
        // With no current drawing at the start there is nothing to switch back to, so the restore
        // does nothing for 0.
        g.keep([db] {
            if (db != 0) m_a4svcb(db);
        });
    }
    {
        // The attribute list in force; back into the material state at the end.
        const DispTargetList& list = *aoDispTargets();
        // A copy of the words themselves, because the list returned by aoDispTargets is live and
        // changes while figures are drawn.
        struct Attrs {
            int32_t list, count;
            std::array<int32_t, DispTargetList::kAttrWords> words;
        } kept{list.attrList, list.attrCount, {}};
        std::copy(list.attrs, list.attrs + DispTargetList::kAttrWords, kept.words.begin());
        g.keep([kept] {
            DispTargetList& l = *aoDispTargets();
            l.attrList = kept.list;
            l.attrCount = kept.count;
            std::copy(kept.words.begin(), kept.words.end(), l.attrs);
            // Putting the words back is not enough: the material state is set from them again,
            // unless the list was empty.
            if (kept.count > 0) ajwSetMaterial(l.attrs, l.attrCount);
        });
    }
    for (PrintWord w : {PrintWord::OutputStage, PrintWord::PaintingFlag, PrintWord::RebuildFlag, PrintWord::PaintWindow,
                        PrintWord::BaseGroupMode, PrintWord::DisplaySource, PrintWord::DrawStyleFlags,
                        PrintWord::HlrState, PrintWord::ProjectionMode})
        g.word(w);
    const int32_t paintLevel = aoGetPaintLevel();
    g.keep([paintLevel] { aoSetPaintLevel(paintLevel); });
    const int32_t group = aeGetGroupOutput();
    g.keep([group] { aeSetGroupOutput(group); });
    int32_t mode = 0, mask = 0;
    a7GetAttrMode(&mode);
    a7GetAttrMask(&mask);
    g.keep([mode] { a7SetAttrMode(mode); });
    g.keep([mask] { a7SetAttrMask(mask); });
    for (int32_t n : {0, 8, 16, 17, 35, 36}) g.intOption(n);
    g.realOption(103);
    const int32_t solid = agGetSolidOutputMode(), a = agGetHlrSwitchA(), b = agGetHlrSwitchB(),
                  edge = agGetEdgeOutputSwitch();
    g.keep([solid, a, b, edge] {
        agSetSolidOutputMode(solid);
        agSetHlrSwitchA(a);
        agSetHlrSwitchB(b);
        agSetEdgeOutputSwitch(edge);
    });
    const int32_t style = ajGetDisplayStyle(), passFlag = aoGetPrintPassFlag();
    g.keep([style, passFlag] {
        ajSetDisplayStyle(style);
        aoSetPrintPassFlag(passFlag);
    });
    {
        int32_t current = 0;
        awgwid(&current);
        const int32_t kind = winKind(current);
        scaleKind = kind;
        // scaleKind is read when the restore runs, not captured, since the pairs drawn in between
        // move it. The call thus gets the kind the scale was really last set for, and the starting
        // kind as the one to return to.
        g.keep([current, kind] {
            kv::parts::api().abKindExpandScale(current, kind, scaleKind);
            scaleKind = kind;
        });
    }

    // From here on values change; each one set below was remembered above.
    aoSetOutputStage(3);
    // The views show a sheet's records of a projected view projected: so
    // does the print.
    aoSetProjectionMode(3);
    aoSetPaintingFlag(1);
    aoSetRebuildFlag(1);
    aoSetPaintLevel(1);
    aeSetGroupOutput(1);
    a7SetAttrMode(3);
    a7SetAttrMask(0);
    agSetIntOption(35, 0);
    agSetIntOption(36, 0);
}

// ---- the pass plan -------------------------------------------------------------------

struct Pass {
    int32_t kind;  // 0 every record, 1 opaque ones (translucent counted), 2 translucent ones by depth
    // 1 makes passOptions raise the print pass flag and, where option 0 is on, override option 8
    // and the solid output mode.
    int32_t flag;
};

// Style 0 and method 2 need one pass. Style 3 goes over all records twice with different flags.
// The other styles draw opaque records first and translucent ones after them: style 4 gives {1, 0}
// and {2, 0}. aoPrintDraw builds its rows on the same split, so the two must agree.
std::vector<Pass> passPlan(int32_t style, int32_t method)
{
    if (method == 2) return {{0, 0}};
    if (style == 0) return {{0, 1}};
    if (style == 3) return {{0, 0}, {0, 1}};
    return {{1, 0}, {2, 0}};
}

// ---- one pair's walk -----------------------------------------------------------------

// Figures of the work drawing are stored in their window's frame already,
// and temporaries live in the scratch drawing as they are shown: both are
// drawn with the output window's coordinate system 0.
class NoFrame {
public:
    // A window outside the table has a negative slot, and then both ends of the guard do nothing.
    explicit NoFrame(int32_t w) : slot_(kv::view::slotOf(w))
    {
        if (slot_ < 0) return;
        kept_ = kv::view::table().viewFrameCs[slot_];
        // Zero stands only for the guard's lifetime; the destructor writes back what was found, so
        // guards on the same window may nest.
        kv::view::table().viewFrameCs[slot_] = 0;
    }
    ~NoFrame()
    {
        if (slot_ >= 0) kv::view::table().viewFrameCs[slot_] = kept_;
    }
    NoFrame(const NoFrame&) = delete;
    NoFrame& operator=(const NoFrame&) = delete;

private:
    int slot_;
    int32_t kept_ = 0;
};

// Thrown when a progress step reports a stop and caught in aoprit. Unwinding closes the progress
// display, the work drawing and the open hidden order on the way, and restores the configuration.
struct Interrupted {};

// Draws the records of one source window for one output window. It holds a view of the store, not
// a copy of its words, so the store's buffer must stay in place while the walk lives.
class Walk {
public:
    Walk(int32_t source, int32_t output, int32_t half, PrintStore store, int32_t method)
        : source_(source), output_(output), half_(half), store_(store), method_(method), sheet_(winKind(source) == 1)
    {
    }

    // Positions in the store count from 1, as the directory holds them; the subtraction here is
    // the one place where Walk turns them into indices.
    int32_t word(int32_t p) const { return store_.words[p - 1]; }
    int32_t* at(int32_t p) const { return store_.words + (p - 1); }

    // The progress of one pass: a step every tenth of the entries.
    void startPass(int32_t entries)
    {
        // Step 1 was already reported by preparePair, so the first step of a pass is 2.
        position_ = 1;
        // At least 1, so that a pass with fewer than ten entries does not divide by zero in
        // progressEntry. With 40 entries it is 4, and entries 1, 5, 9 and so on report.
        every_ = std::max(1, entries / 10);
        seen_ = 0;
    }
    void progressEntry()
    {
        if (seen_++ % every_ != 0) return;
        if (printServices().progressStep(++position_) != 0) throw Interrupted{};
    }

    // A record drawn as step 8.5 has it.
    void drawRecord(int32_t key, int32_t position)
    {
        // Worked on as a copy, because the figure number is changed below and a later pass may
        // draw the same record again.
        int32_t rec[kRec];
        std::memcpy(rec, at(position), sizeof rec);
        // Kept before the temporary mark is stripped from word 0, so aoPrintDrawnBoxes hands on
        // the record as it stood in the store.
        if (drawn.boxable) {
            std::array<int32_t, kRec> kept;
            std::memcpy(kept.data(), rec, sizeof rec);
            drawn.records.push_back(kept);
        }
        // Keys from 0 down to -99 mark temporaries, which live in the scratch drawing and not in
        // the source's own.
        const bool temporary = key <= 0 && key >= -99;
        int32_t db = 0, tempSource = 0;
        std::optional<NoFrame> plain;
        if (temporary) {
            m_a4qvcb(&db);
            // Without a scratch drawing the current one stays in force.
            if (const int32_t scratch = kv::db::serviceSessionWorkDb(); scratch != 0) m_a4svcb(scratch);
            a7SetReadFrame(0, 0);
            a7SetAttrMode(2);
            // Read from the scratch drawing as it stands, not through the window's system.
            plain.emplace(output_);
            // aowire expands temporaries in the drawing noted here. The earlier value is kept so
            // that it can be put back after the record.
            tempSource = aoGetTempSourceDb();
            int32_t current = 0;
            m_a4qvcb(&current);
            aoSetTempSourceDb(current);
        }
        // The direct method gets each record's box through this global; it has to be set before
        // the wire call.
        if (method_ == 2) {
            brRecordBox[0] = asFloat(rec[1]);
            brRecordBox[1] = asFloat(rec[2]);
            brRecordBox[2] = asFloat(rec[4]);
            brRecordBox[3] = asFloat(rec[5]);
        }
        // On a sheet the record's own depth decides what lies in front.
        if (sheet_) ajwSetDrawDepth(asFloat(rec[6]));
        int32_t stripped = rec[0];
        // The wire call gets the plain figure number, without the mark that tells temporaries
        // apart.
        aoTempIdStrip(rec[0], &stripped);
        rec[0] = stripped;
        // Only status 1 counts as a skipped record; the walk goes on whatever the status.
        if (printServices().wire(output_, rec) == 1) ++skippedRecords;
        int32_t marked = rec[0];
        aoTempIdMark(stripped, &marked);
        // Back to the state preparePair and enterPrintConfig set up: the source's coordinate
        // system and attribute mode 3. The next ordinary record relies on it.
        if (temporary) {
            aoSetTempSourceDb(tempSource);
            if (db != 0) m_a4svcb(db);
            a7SetAttrMode(3);
            a7SetReadFrame(coordSystem(source_), 0);
        }
    }

    void lookUp(int32_t key)
    {
        // Several records of one element follow each other, so the element is announced once per
        // run of equal keys and not once per record.
        if (key == lastKey_) return;
        lastKey_ = key;
        printServices().drawElement(source_, key);
    }

    // One pass over the order: the records of each shown element.
    void walk(const Pass& pass, const std::vector<int32_t>& order)
    {
        startPass(static_cast<int32_t>(order.size()));
        // No element uses this value, so the first key of the pass is announced even if the last
        // pass ended on it.
        lastKey_ = INT32_MIN;
        for (int32_t n : order) {
            progressEntry();
            int32_t key, flags, first, count;
            // For a sheet the order numbers single records, and aoSheetPrintList has copied the
            // key and flags of the entry into words 8 and 9 of each. For other sources it numbers
            // directory entries.
            if (sheet_) {
                first = store_.recStart + (n - 1) * kRec;
                key = word(first + 8);
                flags = word(first + 9);
                count = 1;
            } else {
                const int32_t e = store_.dirStart + (n - 1) * kEntry;
                key = word(e);
                first = word(e + 1);
                flags = word(e + 2);
                // The entry gives a length in words: 33 words are 3 records.
                count = word(e + 4) / kRec;
                if (word(e + 4) <= 0 || first <= 0) continue;
            }
            // Leaves out elements that are not shown, and the key -2 whatever its flags say.
            if ((flags & 2) == 0 || key == -2) continue;
            lookUp(key);
            for (int32_t r = 0; r < count; ++r) {
                const int32_t p = first + r * kRec;
                const int32_t rf = word(p + 7);
                // Records carrying either bit are left out of all pass kinds, and so are not
                // counted as translucent either.
                if ((rf & (128 | 8)) != 0) continue;
                const bool translucent = (rf & 2) != 0;
                // The opaque pass only counts these. The count later tells preparePair whether the
                // second pass is worth walking.
                if (pass.kind == 1 && translucent) {
                    ++translucentCount;
                    continue;
                }
                if (pass.kind == 2) {
                    // Collects without drawing, up to the number counted by the opaque pass. If
                    // that pass met 3, the count now reads -3 and three records are taken.
                    if (translucent && static_cast<int32_t>(tKeys_.size()) < std::abs(translucentCount)) {
                        tKeys_.push_back(key);
                        tPos_.push_back(p);
                        tDepth_.push_back(asFloat(word(p + 6)));
                    }
                    continue;
                }
                drawRecord(key, p);
            }
        }
        // The sign marks the count as finished. A later translucent pass leaves it negative, so
        // that pass can be repeated with the same limit.
        if (translucentCount > 0) translucentCount = -translucentCount;
        if (pass.kind != 2) return;
        // An exchange sort keeps the lists' three words together.
        const size_t n = tKeys_.size();
        // Ascending depth: the record with the smallest value is drawn first and the largest last.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (tDepth_[j] < tDepth_[i]) {
                    std::swap(tKeys_[i], tKeys_[j]);
                    std::swap(tPos_[i], tPos_[j]);
                    std::swap(tDepth_[i], tDepth_[j]);
                }
        // Sorting has broken up the runs of equal keys, so the announcements start afresh.
        lastKey_ = INT32_MIN;
        for (size_t i = 0; i < n; ++i) {
            lookUp(tKeys_[i]);
            drawRecord(tKeys_[i], tPos_[i]);
        }
        // The same Walk may serve a further pass, which must not find these records again.
        tKeys_.clear();
        tPos_.clear();
        tDepth_.clear();
    }

    int32_t source_, output_, half_;
    PrintStore store_;
    int32_t method_;
    bool sheet_;

private:
    int32_t position_ = 1, every_ = 1, seen_ = 0, lastKey_ = INT32_MIN;
    std::vector<int32_t> tKeys_, tPos_;
    std::vector<float> tDepth_;
};

// The expansion state of one pass (step 8.3).
void passOptions(const Pass& pass, int32_t method, int32_t source, int32_t output, int32_t option8, int32_t solidMode)
{
    // The two tests below differ on purpose of kind: option 0 goes off for a 2D output of a kind 3
    // source, while the plain line settings apply to a 2D output of any source but a sheet.
    const bool twoD = showsTwoD(output);
    const int32_t option0 = method == 2 || (twoD && winKind(source) == 3) ? 0 : 1;
    agSetIntOption(0, option0);
    // Set afresh for each pass from the value aoprit read at its start, because a pass with flag 1
    // may replace it below.
    agSetIntOption(8, option8);
    if (method == 2 || (twoD && winKind(source) != 1)) {
        agSetIntOption(16, 0);
        aeSetGroupOutput(1);
        agSetEdgeOutputSwitch(1);
        agSetSolidOutputMode(1);
    } else {
        agSetIntOption(16, 2);
        agSetSolidOutputMode(solidMode);
    }
    const int32_t style = displayStyle(output);
    // Comes after the general settings so that its values win. aowire reads the pass flag again
    // and leaves option 6 alone when it is 1.
    if (pass.flag == 1) {
        aoSetPrintPassFlag(1);
        if (option0 == 1) {
            agSetIntOption(8, 4);
            agSetSolidOutputMode(2);
        }
    } else {
        // Styles 1 and 3 get flag 2 here, the others 0.
        aoSetPrintPassFlag(style == 1 || style == 3 ? 2 : 0);
    }
}

// The print order of a non-sheet source: entries 1..n by depth (word 3).
std::vector<int32_t> entryOrder(const PrintStore& s)
{
    const int32_t n = s.dirWords / kEntry;
    std::vector<int32_t> order(n);
    for (int32_t i = 0; i < n; ++i) order[i] = i + 1;
    // Entries of equal depth keep their directory order, which makes the print order repeatable.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return asFloat(s.words[s.dirStart + (a - 1) * kEntry + 3 - 1]) <
               asFloat(s.words[s.dirStart + (b - 1) * kEntry + 3 - 1]);
    });
    return order;
}

// The direct orders of method 2 drawn in one pass of kind 0.
void walkDirect(Walk& w, const DirectOrder& d)
{
    // Draws the rows in the order finishOrder gave them. A row is either a record of the store or
    // a figure that aoDirectOrderSplit put into the work drawing, and the sign of its position
    // tells which.
    w.startPass(d.count);
    int32_t lastEntry = -1;
    for (int32_t i = 0; i < d.count; ++i) {
        w.progressEntry();
        // drawOrder counts from 1, the other arrays are indexed from 0.
        const int32_t k = d.drawOrder[i] - 1;
        const int32_t entry = d.entries[k];
        const int32_t key = w.word(w.store_.dirStart + (entry - 1) * kEntry);
        // Compares directory entries, so the pieces of one element are announced again when
        // another element's rows lie between them.
        if (entry != lastEntry) {
            printServices().drawElement(w.source_, key);
            lastEntry = entry;
        }
        // A positive position points into the store. A negative one is a figure number: -57 means
        // figure 57 of the work drawing.
        if (d.positions[k] > 0) {
            w.drawRecord(key, d.positions[k]);
            continue;
        }
        // A figure of the work drawing: its box record gives the box.
        if (d.workDb == 0) continue;
        const int32_t workDb = d.workDb;
        int32_t db = 0;
        m_a4qvcb(&db);
        // The box and the drawing itself both need the work drawing as the current one, with no
        // frame applied while reading.
        m_a4svcb(workDb);
        a7SetReadFrame(0, 0);
        a7SetAttrMode(2);
        float box[4] = {0, 0, 0, 0};
        std::vector<double> stream;
        // A figure that cannot be read is left out, and the state is still put back below.
        if (printServices().readWorkFigure(workDb, -d.positions[k], box, stream) == 0) {
            for (int j = 0; j < 4; ++j) brRecordBox[j] = box[j];
            // Only the figure number is filled in; the remaining words are zero. The box travels
            // through brRecordBox instead.
            int32_t rec[kRec] = {-d.positions[k]};
            const NoFrame plain(w.output_);
            printServices().wire(w.output_, rec);
        }
        if (db != 0) m_a4svcb(db);
        a7SetAttrMode(3);
        a7SetReadFrame(coordSystem(w.source_), 0);
    }
}

void walkHidden(Walk& w, const HiddenOrder& h)
{
    // Draws what the hidden line pass left in its work drawing, element by element in the order of
    // the keys. These settings hold for the whole walk, and no passOptions call follows on this
    // path.
    a7SetAttrMode(2);
    agSetIntOption(16, 0);
    aeSetGroupOutput(1);
    agSetEdgeOutputSwitch(1);
    agSetSolidOutputMode(1);
    w.startPass(static_cast<int32_t>(h.keys.size()));
    for (size_t i = 0; i < h.keys.size(); ++i) {
        w.progressEntry();
        printServices().drawElement(w.source_, h.keys[i]);
        // Elements beyond the list of row records have no result to draw; they still count for the
        // progress.
        if (i >= h.rowRecords.size()) continue;
        int32_t db = 0;
        m_a4qvcb(&db);
        // Switched and switched back for each element, so drawElement runs in the drawing the walk
        // was started with.
        if (h.workDb != 0) m_a4svcb(h.workDb);
        std::vector<int32_t> figures;
        printServices().workFigures(h.workDb, h.rowRecords[i], figures);
        for (int32_t f : figures) {
            float box[4] = {0, 0, 0, 0};
            std::vector<double> stream;
            if (printServices().readWorkFigure(h.workDb, f, box, stream) != 0) {
                // One unreadable figure is counted and the rest of the element still drawn.
                ++skippedRecords;
                continue;
            }
            for (int j = 0; j < 4; ++j) brRecordBox[j] = box[j];
            int32_t rec[kRec] = {f};
            a7SetReadFrame(0, 0);
            const NoFrame plain(w.output_);
            printServices().wire(w.output_, rec);
        }
        if (db != 0) m_a4svcb(db);
    }
    a7SetAttrMode(3);
}

// One (source, output) pair of the preparation.
void preparePair(int32_t source, int32_t output, int32_t pass, int32_t half, int32_t method, int32_t option8,
                 int32_t solidMode)
{
    PrintServices& sv = printServices();
    // Only the job window's own drawing of the source is boxed.
    if (source != drawn.source || output != brGlWindow || half != 0 || method != 0) drawn.boxable = false;
    // drawRecord and walkDirect return to this same frame after each excursion into another
    // drawing.
    a7SetReadFrame(coordSystem(source), 0);
    const int32_t style = displayStyle(output);
    ajSetDisplayStyle(style);
    sv.selectGL(output);
    aoSetWinReady(output, 1);
    // Takes the kind to set and the kind last set. scaleKind must be updated right after, or the
    // next pair would start from a wrong kind.
    kv::parts::api().abKindExpandScale(source, winKind(source), scaleKind);
    scaleKind = winKind(source);
    if (source != output) sv.copyBackground(source, output);

    const std::vector<Pass> plan = passPlan(style, method);
    // A pair whose store cannot be built is left out; the caller goes on with its next pair.
    if (sv.buildStore(source, output, half) != 0) return;
    PrintStore store = sv.store();
    Walk w(source, output, half, store, method);

    std::vector<int32_t> order;
    if (w.sheet_) {
        int32_t capacity = 0, count = 0;
        // Also writes keys and flags into the store's records, which Walk reads for a sheet.
        if (aoSheetPrintList(store, order, capacity, count) != 0) return;
        // The list is sized by capacity, so the unused tail is cut off before its size is taken as
        // the number of records.
        order.resize(count);
    } else {
        order = entryOrder(store);
    }
    if (order.empty()) return;

    DirectOrder direct;
    HiddenOrder hidden;
    bool useDirect = false, useHidden = false;
    int32_t workDb = 0;
    // Closes the work drawing on each way out, an interruption included. It has to outlive the
    // walk, which draws figures from that drawing.
    struct WorkDbHolder {
        bool open = false;
        ~WorkDbHolder()
        {
            if (open) printServices().closeWorkDb();
        }
    } holder;
    // Declared after the hidden order it points to, so it runs first and the order is still alive
    // when it is ended.
    struct HiddenHolder {
        HiddenOrder* order = nullptr;
        ~HiddenHolder()
        {
            if (order) aoDirectHiddenEnd(*order);
        }
    } hiddenHolder;
    // Drawing straight to the paper has no depth buffer to sort things out, so a kind 3 source
    // needs its order settled beforehand: by hidden lines for style 3, by depth otherwise.
    if (method == 2 && winKind(source) == 3) {
        agSetIntOption(0, 0);
        agSetIntOption(16, 0);
        agSetEdgeOutputSwitch(1);
        agSetSolidOutputMode(1);
        aeSetGroupOutput(1);
        if (style == 3) {
            // The switches hold for the hidden line calculation alone and are put back before its
            // status is looked at, so a failure leaves them as found.
            const int32_t a = agGetHlrSwitchA(), b = agGetHlrSwitchB();
            int32_t o8 = 0;
            agGetIntOption(8, &o8);
            agSetHlrSwitchA(1);
            agSetHlrSwitchB(1);
            agSetIntOption(8, 0);
            const int32_t st = aoDirectHiddenLines(source, store, order, hidden);
            agSetHlrSwitchA(a);
            agSetHlrSwitchB(b);
            agSetIntOption(8, o8);
            if (st != 0) return;
            hiddenHolder.order = &hidden;
            // Set only after success; the walk below then uses the hidden order instead of the
            // records.
            useHidden = true;
        } else if (sv.openWorkDb(&workDb) == 0) {
            holder.open = true;
            // Elements that could not be split stay in the order as whole records, so the result
            // is usable whatever the status.
            aoDirectOrderSplit(source, store, order, workDb, direct);
            useDirect = true;
        } else {
            // Without a work drawing there is nowhere to store pieces, and whole records are
            // ordered by their depth.
            aoDirectOrderPlain(store, order, direct);
            useDirect = true;
        }
    }

    // Declared after the progress display was begun, so it is closed once for that beginning, also
    // when a step throws.
    struct Progress {
        ~Progress() { printServices().progressEnd(); }
    };
    sv.progressBegin(kPrepCaption, static_cast<int32_t>(plan.size()) * 10);
    Progress progress;
    a7SetAttrMask(style == 3 ? 0xffc0 : 0);
    aoSetDisplaySource(source);
    if (sv.progressStep(1) != 0) throw Interrupted{};
    // A call for pass 2 alone keeps the count, which it needs from the earlier call for pass 1.
    // Method 1 draws its passes in such separate calls.
    if (pass == 0 || pass == 1) translucentCount = 0;

    if (useHidden) {
        walkHidden(w, hidden);
        return;
    }
    if (useDirect) {
        // Direct orders exist only for method 2, whose plan has a single pass.
        passOptions(plan[0], method, source, output, option8, solidMode);
        walkDirect(w, direct);
        return;
    }
    for (size_t p = 0; p < plan.size(); ++p) {
        // Passes are numbered from 1 by the caller, and 0 asks for all of them.
        if (pass != 0 && static_cast<int32_t>(p) + 1 != pass) continue;
        // Style 3 becomes 5 for the second pass, style 4 becomes 6. The style was set from the
        // window above, so the step is right for pass 2 alone as well.
        if (style >= 3 && p == 1) ajSetDisplayStyle(ajGetDisplayStyle() + 2);
        const bool lists = method == 0 || method == 3;
        // Lists 2 and 3 hold the two passes of a whole source or a first half, 4 and 5 those of a
        // second half. aoPrintDraw calls them by the same numbers.
        const int32_t list = (half == -2 ? 4 : 2) + static_cast<int32_t>(p);
        if (lists) sv.newList(list);
        passOptions(plan[p], method, source, output, option8, solidMode);
        // With no translucent records the walk is spared, but the list is still opened and closed,
        // because the drawing calls it either way and must not find old content.
        if (!(plan[p].kind == 2 && translucentCount == 0)) w.walk(plan[p], order);
        if (lists) sv.endList();
    }
}

}  // namespace

// ---- the store and the orders ---------------------------------------------------------

double printPaperScale(int32_t window)
{
    // Zero means that no scale applies, and aowire then expands only once. Otherwise the result is
    // the pixel size over the view scale: 0.25 at a scale of 0.5 gives 0.5.
    int32_t option2 = 0;
    agGetIntOption(2, &option2);
    if (option2 == 0 || viewOption(window, kv::view::kOptProjection) != 1) return 0.0;
    double mmx = 0, mmy = 0;
    myPixelSize(&mmx, &mmy);
    // The slot is valid here, since a window outside the table reads its projection option as 0
    // and has already left.
    const double scale = kv::view::table().viewScale[kv::view::slotOf(window)];
    return scale > 0.0 && mmx > 0.0 ? mmx / scale : 0.0;
}

// Describes the shared box buffer without copying it; writes through words change the buffer
// itself. With no buffer the directory length is 0, so loops over the entries find nothing.
PrintStore boxBufferStore()
{
    PrintStore s;
    s.words = aoBoxBuf;
    s.dirStart = aoBoxCtl[1];
    s.dirWords = aoBoxBuf ? aoBoxCtl[3] : 0;
    s.recStart = aoBoxCtl[4];
    s.recEnd = aoBoxCtl[5];
    return s;
}

int32_t aoSheetPrintList(PrintStore& s, std::vector<int32_t>& list, int32_t& capacity, int32_t& count)
{
    // Callers may pass 0 to get the starting size; on return capacity tells how far the list was
    // grown.
    if (capacity <= 0) capacity = 1000;
    count = 0;
    try {
        list.resize(capacity);
        // Stops before an incomplete entry at the end of the directory.
        for (int32_t e = s.dirStart; e + kEntry <= s.dirStart + s.dirWords; e += kEntry) {
            int32_t* entry = s.words + (e - 1);
            if ((entry[2] & 2) == 0 || entry[4] <= 0 || entry[1] <= 0) continue;
            for (int32_t r = 0; r < entry[4] / kRec; ++r) {
                const int32_t p = entry[1] + r * kRec;
                // The record must lie wholly inside the record area, with recEnd one past its last
                // word. The first one outside ends the entry, as the records after it lie further
                // on.
                if (p < s.recStart || p + kRec > s.recEnd) break;
                // Sorting by depth separates a record from its entry, so the key and flags go
                // along in the record itself.
                s.words[p - 1 + 8] = entry[0];
                s.words[p - 1 + 9] = entry[2];
                if (count == capacity) {
                    capacity += 1000;
                    list.resize(capacity);
                }
                // Stores a record number counted from 1: with recStart 101, position 123 gives 22
                // / 11 + 1 = 3.
                list[count++] = (p - s.recStart) / kRec + 1;
            }
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
    // Sorts only the filled part, by ascending depth; records of equal depth stay in directory
    // order.
    std::stable_sort(list.begin(), list.begin() + count, [&](int32_t a, int32_t b) {
        return asFloat(s.words[s.recStart + (a - 1) * kRec + 6 - 1]) <
               asFloat(s.words[s.recStart + (b - 1) * kRec + 6 - 1]);
    });
    return 0;
}

namespace {

// The records of the shown entries of the order: (position, element index, depth).
struct OrderRow {
    // A position in the store when positive, the negated number of a work drawing figure when
    // negative.
    int32_t position;
    int32_t index;  // 1-based in the element order
    float depth;
};

// Lists each record of the shown entries, in entry order and not yet sorted by record depth.
// aoDirectOrderSplit depends on the records of one element being neighbours here.
std::vector<OrderRow> orderRows(const PrintStore& s, const std::vector<int32_t>& order)
{
    std::vector<OrderRow> rows;
    for (size_t i = 0; i < order.size(); ++i) {
        const int32_t* e = s.words + (s.dirStart + (order[i] - 1) * kEntry - 1);
        if ((e[2] & 2) == 0 || e[4] <= 0 || e[1] <= 0) continue;
        for (int32_t r = 0; r < e[4] / kRec; ++r) {
            const int32_t p = e[1] + r * kRec;
            rows.push_back({p, static_cast<int32_t>(i) + 1, asFloat(s.words[p - 1 + 6])});
        }
    }
    return rows;
}

// Sorts the rows and spreads them over the parallel arrays that walkDirect reads.
void finishOrder(std::vector<OrderRow>& rows, const std::vector<int32_t>& order, DirectOrder& out)
{
    std::stable_sort(rows.begin(), rows.end(), [](const OrderRow& a, const OrderRow& b) {
        // At equal depth the element that comes earlier in the order is drawn first, and rows of
        // one element keep the sequence in which they were added.
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    out.count = static_cast<int32_t>(rows.size());
    out.positions.resize(out.count);
    out.entries.resize(out.count);
    out.depths.resize(out.count);
    out.drawOrder.resize(out.count);
    for (int32_t i = 0; i < out.count; ++i) {
        out.positions[i] = rows[i].position;
        // Turns the place in the element order back into a directory entry number: with order {4,
        // 2}, index 1 gives entry 4.
        out.entries[i] = order[rows[i].index - 1];
        out.depths[i] = rows[i].depth;
        // The rows are already sorted, so the drawing order is simply 1, 2, 3 and so on.
        out.drawOrder[i] = i + 1;
    }
}

}  // namespace

// Each record keeps its whole extent and is placed by its own depth. No figure is stored, so all
// positions are positive.
void aoDirectOrderPlain(const PrintStore& store, const std::vector<int32_t>& order, DirectOrder& out)
{
    std::vector<OrderRow> rows = orderRows(store, order);
    finishOrder(rows, order, out);
}

int32_t aoDirectOrderSplit(int32_t window, const PrintStore& store, const std::vector<int32_t>& order, int32_t workDb,
                           DirectOrder& out)
{
    // Holds the conversion mode for this function only; the guard's scope ends with it.
    const kvview::DispSwitchGuard stage(kvview::DispSwitch::ConvertMode, 2);
    PrintServices& sv = printServices();
    double tolerance = 0;
    m_a6z7eg(&tolerance);
    int32_t status = 0;
    std::vector<OrderRow> rows;
    int32_t lastIndex = 0;
    bool lastStored = false;
    // Walks the records element by element. An element replaced by stored figures gives negative
    // positions, and its later records are dropped.
    for (const OrderRow& row : orderRows(store, order)) {
        if ((store.words[row.position - 1 + 7] & 128) != 0) continue;
        const int32_t key = store.words[store.dirStart + (order[row.index - 1] - 1) * kEntry - 1];
        // The figures stored at the element's first record stand for all of it; adding its other
        // records would draw them twice.
        if (row.index == lastIndex && lastStored) continue;
        const bool first = row.index != lastIndex;
        lastIndex = row.index;
        lastStored = false;
        // Replacement is tried once per element, at its first usable record, and only for keys
        // above 1.
        if (first && key > 1) {
            const int32_t code = sv.elementCode(key);
            // These element codes are stored whole as one figure, at the depth of the first
            // record, whatever their extent in depth.
            if (code == 100 || code == 132 || code == 133) {
                int32_t figure = 0;
                const int32_t st = sv.memberFigure(window, key, workDb, &figure);
                if (st != 0) {
                    // Keeps the first failure only, with the kind of step in the last digit:
                    // status 5 becomes 5002 here and 5003 for the depth pieces. The record then
                    // falls through and is added as it is.
                    if (status == 0) status = st * 1000 + 2;
                } else {
                    lastStored = true;
                    // A success without a figure means there is nothing to draw, yet the element
                    // still counts as dealt with.
                    if (figure != 0) rows.push_back({-figure, row.index, row.depth});
                    continue;
                }
            } else if (std::abs(asFloat(store.words[row.position - 1 + 6]) -
                                asFloat(store.words[row.position - 1 + 3])) >= tolerance) {
                // A record deep enough to lie in front of some and behind
                // others: its pieces take their own places in the order.
                std::vector<std::pair<int32_t, float>> pieces;
                const int32_t st = sv.depthPieces(window, key, workDb, &pieces);
                if (st != 0) {
                    if (status == 0) status = st * 1000 + 3;
                } else if (!pieces.empty()) {
                    lastStored = true;
                    // The pieces share the element's index but bring their own depths, so other
                    // elements can be sorted in between.
                    for (const auto& [figure, depth] : pieces) rows.push_back({-figure, row.index, depth});
                    continue;
                }
            }
        }
        rows.push_back(row);
    }
    finishOrder(rows, order, out);
    // walkDirect opens this drawing for negative positions and skips them when it is 0.
    out.workDb = workDb;
    return status;
}

int32_t aoDirectHiddenLines(int32_t window, const PrintStore& store, const std::vector<int32_t>& order,
                            HiddenOrder& out)
{
    // Clears what an earlier use left, so the parallel lists below start empty together.
    out = HiddenOrder{};
    for (int32_t n : order) {
        const int32_t* e = store.words + (store.dirStart + (n - 1) * kEntry - 1);
        // Takes shown elements with keys above 1; temporaries and the reserved low keys stay out
        // of the hidden line pass.
        if ((e[2] & 2) == 0 || e[0] <= 1) continue;
        out.keys.push_back(e[0]);
        out.entries.push_back(n);
        std::string name = printServices().setName(e[0]);
        // Names are cut to 39 bytes.
        if (name.size() > 39) name.resize(39);
        out.names.push_back(std::move(name));
    }
    // The pass's expanded parts come out grouped per element for the print.
    const int32_t mode = bzGetOutputMode();
    bzSetOutputMode(-1);
    const int32_t st = printServices().hiddenPass(window, out);
    bzSetOutputMode(mode);
    return st;
}

bool aoPrintDrawnBoxes(int32_t source, int32_t clone, std::vector<std::array<float, 4>>& boxes)
{
    // Gives all boxes or none. When it returns false the list is empty, and the caller has to
    // assume that a tile may show anything.
    boxes.clear();
    PrintServices& sv = printServices();
    // The tiles draw what aoPrintDraw calls: one target, the GL window's
    // lists, and its background list when it has one.
    const std::vector<int32_t> views = sv.subViews(clone);
    // A preparation that drew no record tells nothing of what the tiles show.
    if (!drawn.boxable || drawn.records.empty() || drawn.source != source || drawn.clone != clone ||
        views.size() != 1 || views[0] != brGlWindow || backgroundList(brGlWindow) != 0)
        return false;
    boxes.reserve(drawn.records.size());
    for (const auto& rec : drawn.records) {
        float box[6] = {};
        // One record without a finite box spoils the answer, since a tile could then be taken for
        // empty although that record falls on it.
        if (sv.viewBox(brGlWindow, rec.data(), box) != 0 || !std::isfinite(box[0]) || !std::isfinite(box[1]) ||
            !std::isfinite(box[3]) || !std::isfinite(box[4])) {
            boxes.clear();
            return false;
        }
        // The depth values, 2 and 5 of the six, are left out.
        boxes.push_back({box[0], box[1], box[3], box[4]});
    }
    return true;
}

void aoDirectHiddenEnd(HiddenOrder& order)
{
    // Each resource is released only if the order holds it, and both marks are then zeroed, so
    // ending an order twice is harmless.
    if (order.openedDb != 0) printServices().closeWorkDb();
    if (order.clone != 0) printServices().releaseClone(order.clone);
    order.openedDb = 0;
    order.clone = 0;
}

}  // namespace kv::output

using namespace kv::output;

extern "C" {

int32_t aoPrintSkippedRecords(void) { return skippedRecords; }
void aoPrintResetSkipped(void) { skippedRecords = 0; }
int32_t aoPrintTranslucentCount(void) { return translucentCount; }

int32_t aoPrintPrepare(int32_t source, int32_t clone)
{
    // Resets the kept records before anything is drawn, so that none from an earlier preparation
    // survive, even when the method returns at once below.
    drawn = Drawn{source, clone, brPrintMethod == 0 && brGlWindow != 0 && winKind(source) != 1, {}};
    // The other methods have no lists to fill in advance; they run aoprit from aoPrintDraw.
    if (brPrintMethod != 0 && brPrintMethod != 3) return 0;
    const int32_t st = aoprit(source, clone, 0, 0);
    // Records of a broken preparation are incomplete and must not answer for the tiles.
    if (st != 0) drawn = Drawn{};
    return st;
}

// Prepares or draws each pair that belongs to the output window, depending on the method. Returns
// 0, or fails with 9999 when the user interface stops the work.
int32_t aoprit(int32_t source, int32_t output, int32_t pass, int32_t half)
{
    PrintServices& sv = printServices();
    const int32_t method = brPrintMethod;
    int32_t option8 = 0;
    // Read before any pass changes it; passOptions starts from these two values every time.
    agGetIntOption(8, &option8);
    const int32_t solidMode = agGetSolidOutputMode();
    try {
        // Lives inside the try block, so the settings are already restored when the catch below is
        // reached.
        PrintConfig config;
        enterPrintConfig(config);
        aoSetPaintWindow(output);
        const bool sheet = winKind(source) == 1;
        // aoPrintDraw has already worked out the targets and passes for this method, so the one
        // pair asked for is drawn.
        if (method == 1) {
            preparePair(source, output, pass, half, method, option8, solidMode);
        } else {
            const std::vector<int32_t> views = sv.subViews(output);
            // A sheet is drawn in two halves with its views between them: -1 asks for the part
            // before the views, -2 for the part after.
            if (method == 2 && sheet) preparePair(source, output, 0, -1, method, option8, solidMode);
            bool secondHalf = false;
            for (size_t i = 0; i < views.size(); ++i) {
                const int32_t v = views[i];
                if (v == brGlWindow && method != 2) {
                    // Halves are needed only if other views follow in the list; otherwise the
                    // sheet is prepared whole into lists 2 and 3.
                    if (sheet && i + 1 < views.size()) {
                        preparePair(source, v, 0, -1, method, option8, solidMode);
                        secondHalf = true;
                    } else {
                        preparePair(source, v, 0, 0, method, option8, solidMode);
                    }
                    continue;
                }
                if (v == brGlWindow || unsetRect(v)) continue;
                // A sub view is its own source: it shows its own content, not the sheet's.
                preparePair(v, v, 0, 0, method, option8, solidMode);
            }
            // Left until all views are done, so the second half lands in the job window's lists 4
            // and 5.
            if (secondHalf) preparePair(source, brGlWindow, 0, -2, method, option8, solidMode);
            if (method == 2) preparePair(source, output, 0, sheet ? -2 : 0, method, option8, solidMode);
        }
    } catch (const Interrupted&) {
        return kv::fail(9999);
    }
    return 0;
}

int32_t aoPrintDraw(int32_t source, int32_t clone)
{
    PrintServices& sv = printServices();
    const int32_t method = brPrintMethod;
    if (method == 2) {
        // The direct method has no targets or lists to play: aoprit draws straight away, with the
        // display mode flags at 3 for its duration.
        const int32_t flags = aoGetDisplayModeFlags();
        aoSetDisplayModeFlags(3);
        aoprit(source, clone, 0, 0);
        aoSetDisplayModeFlags(flags);
        return 0;
    }
    struct Target {
        int32_t source, output, half;
    };
    // Drawn in this order, later targets over earlier ones. For a sheet with the job window G
    // followed by view 7 it holds (sheet, G, -1), (7, 7, 0) and (sheet, G, -2).
    std::vector<Target> targets;
    const std::vector<int32_t> views = sv.subViews(clone);
    const bool sheet = winKind(source) == 1;
    if (method == 1) {
        if (views.empty()) {
            targets.push_back({source, clone, 0});
        } else {
            targets.push_back({source, clone, -1});
            for (int32_t v : views)
                if (!unsetRect(v)) targets.push_back({v, v, 0});
            targets.push_back({source, clone, -2});
        }
    } else {
        bool secondHalf = false;
        for (size_t i = 0; i < views.size(); ++i) {
            const int32_t v = views[i];
            if (v == brGlWindow) {
                // The same test as in aoprit, so a second half is called exactly when one was
                // prepared.
                secondHalf = sheet && i + 1 < views.size();
                targets.push_back({source, v, secondHalf ? -1 : 0});
            } else if (!unsetRect(v)) {
                targets.push_back({v, v, 0});
            }
        }
        if (secondHalf) targets.push_back({source, brGlWindow, -2});
    }

    // White paper: no dithering of the cleared background.
    const bool white = brPrintSettings()->brWhitePaper != 0;
    for (size_t t = 0; t < targets.size(); ++t) {
        const Target& tg = targets[t];
        if (white) sv.dither(false);
        // The first target clears the whole image; later ones must keep it and get the other form
        // of clearing, and only for source kinds below 3.
        if (t == 0) {
            // Method 1 has no GL window of the job: its clone's own context is cleared.
            sv.selectGL(method == 1 ? tg.output : brGlWindow);
            sv.clear(tg.output, 0);
            sv.selectGL(tg.output);
        } else {
            sv.selectGL(tg.output);
            if (winKind(source) < 3) sv.clear(tg.output, 1);
        }
        // Ends the view mask when the loop turn is over, so it cannot cut off the next target.
        struct Mask {
            bool on = false;
            ~Mask()
            {
                if (on) printServices().endViewMask();
            }
        } mask;
        if (t > 0 && isSubView(tg.output)) mask.on = sv.viewMask(tg.output) != 0;
        // Switched on again after clearing, whether or not it had been switched off.
        sv.dither(true);
        if (const int32_t back = backgroundList(tg.output); back != 0) sv.callList(back);

        const int32_t s = displayStyle(tg.output);
        // When set, the rows are drawn a second time with line smoothing.
        const bool a = renderSwitch(tg.output, 2) != 0;
        // Must match the list numbers used in preparePair.
        const int32_t L = tg.half == -2 ? 4 : 2;
        // One drawing of the target's content. The list number serves the methods that play lists,
        // the pass number serves method 1, which draws the records anew.
        struct Row {
            int32_t cls;
            bool smooth, ownLightOff;
            int32_t list, pass;
        };
        std::vector<Row> rows;
        // Style 0 has a single pass; number 0 asks aoprit for all there are.
        if (s == 0) {
            rows.push_back({0, false, true, L, 0});
            if (a) rows.push_back({0, true, true, L, 0});
        } else if (s == 3) {
            rows.push_back({5, false, true, L, 1});
            rows.push_back({6, false, true, L + 1, 2});
            if (a) rows.push_back({6, true, true, L + 1, 2});
        } else if (s >= 4) {
            // Each pass is drawn as two classes, 7 and then 8, before the next pass begins.
            for (int32_t k = 0; k < 2; ++k) {
                rows.push_back({7, false, false, L + k, k + 1});
                rows.push_back({8, false, true, L + k, k + 1});
                if (a) rows.push_back({8, true, true, L + k, k + 1});
            }
        } else {
            for (int32_t k = 0; k < 2; ++k) {
                rows.push_back({0, false, false, L + k, k + 1});
                if (a) rows.push_back({0, true, false, L + k, k + 1});
            }
        }
        for (const Row& r : rows) {
            if (r.cls > 0) {
                sv.edgeFaceState(tg.output, r.cls, r.cls);
                if (r.cls == 8 && brOutputMode == 3) sv.greyList(tg.output);
            } else if (r.ownLightOff) {
                sv.renderFlags(tg.output, 0, 0, 0);
            } else {
                // The window's own switches and light apply here, in contrast to rows that turn
                // them all off.
                sv.renderFlags(tg.output, renderSwitch(tg.output, 0), renderSwitch(tg.output, 1),
                               viewOption(tg.output, kv::view::kOptLight));
            }
            if (r.smooth) sv.smoothLines(true);
            if (method == 1) aoprit(tg.source, tg.output, r.pass, tg.half);
            else sv.callList(r.list);
            // The state is put back after every row, so the next one starts without this row's
            // class or smoothing.
            sv.edgeFaceState(tg.output, 0, r.cls);
            sv.smoothLines(false);
        }
    }
    return 0;
}

// Draws one figure in rounds: convert it, expand the result, cut and project it where needed, then
// play it or send it to the vector renderer. Returns 0, or a status naming the stage that failed:
// 1 conversion, 2 expansion, 3 projection, 4 output. Only word 0 of the record is read.
int32_t aowire(int32_t window, const int32_t* record)
{
    PrintServices& sv = printServices();
    WireBuffers buffers;
    // a holds the converted figure, b its expansion, which the cut changes in place, and c the
    // projected or lifted stream.
    std::vector<double>&a = buffers.a(), &b = buffers.b(), &c = buffers.c();
    int32_t status = 0;
    {
        // The block ends before the status is dealt with, so all settings are back by the time
        // anything is reported.
        PrintConfig keep;
        {
            int32_t target = 0, attr = 0;
            a7GetReadFrame(&target, &attr);
            keep.keep([target, attr] { a7SetReadFrame(target, attr); });
        }
        for (int32_t n : {0, 6, 8, 16, 17, 26}) keep.intOption(n);
        keep.realOption(kScaleOption);
        keep.realOption(103);
        keep.word(kvview::PrintWord::BaseGroupMode);
        {
            // These two have no getter-based helper in the guard, so their values are copied by
            // hand.
            const float width = agOptions.value300;
            double colour[2];
            std::copy(agOptions.vector201, agOptions.vector201 + 2, colour);
            keep.keep([width, colour] {
                agSetDimAttrValue(300, width);
                agSetVectorOption(201, colour);
            });
        }
        const int32_t solid = agGetSolidOutputMode();
        keep.keep([solid] { agSetSolidOutputMode(solid); });
        keep.word(kvview::PrintWord::OutputStage);
        aoSetOutputStage(3);
        const bool twoD = showsTwoD(window);
        const int32_t style = displayStyle(window), kind = winKind(window);
        const bool printing = brPrintJobRunning != 0;
        // The vector renderer is used only while a print job runs; outside one, method 2 plays its
        // streams like the others.
        const bool direct = brPrintMethod == 2 && printing;
        const int32_t baseGroup = aoGetBaseGroupMode();
        int32_t option0 = 0;
        agGetIntOption(0, &option0);
        a7SetReadFrame(coordSystem(window), 0);
        if (!(twoD && kind != 1)) agSetIntOption(26, 1);

        // The sign is dropped, and a figure number of 0 draws nothing.
        const int32_t key = std::abs(record[0]);
        if (key > 0) playAttributes(window, printing, direct);
        const double paperScale = printPaperScale(window);
        int32_t more = 1, continued = 0;
        // A figure too long for one conversion comes in several rounds, as long as the more bit is
        // returned and no stage fails.
        while (key > 0 && more != 0 && status == 0) {
            if (!twoD && style != 0) {
                const int32_t pf = aoGetPrintPassFlag();
                if (pf != 1 && pf != 3 && !direct) agSetIntOption(6, 1);
                aoSetBaseGroupMode(0);
            }
            // The more bit of the last call goes in: the conversion goes on.
            int32_t words = 0, flags = more & 1 & continued;
            continued = 1;
            if (sv.convert(key, 0, window, a.data(), kWireWords, &words, &flags) != 0) {
                status = 1;
                break;
            }
            more = flags & 1;
            // Of the returned bits, 1 asks for another round, 2 for a cut, 4 marks a temporary and
            // 8 a projected source.
            const bool needsCut = (flags & 2) != 0;
            const bool projectedSource = (flags & 8) != 0;
            int32_t expanded = 0;
            int32_t o8 = 0;
            agGetIntOption(8, &o8);
            sv.texAngle(a.data(), words);
            // Another figure than the one asked for is a temporary: it is
            // expanded in the drawing the temporaries came from.
            const int32_t tempDb = (flags & 4) != 0 ? aoGetTempSourceDb() : 0;
            const int32_t backDb = tempDb != 0 ? sv.switchDb(tempDb) : 0;
            // Width and colour start from the defaults in each round, so nothing carries over from
            // the round before.
            agSetDimAttrValue(300, ajState()->DefaultLineWidth);
            double colour[2];
            if (direct) {
                std::copy(awAttr.colourRecord, awAttr.colourRecord + 2, colour);
                agSetVectorOption(201, colour);
                agSetIntOption(8, 0);
                agSetSolidOutputMode(2);
            } else {
                std::memcpy(colour, ajDrawState().colourRecord, sizeof colour);
                agSetVectorOption(201, colour);
                agSetIntOption(16, 2);
            }
            int32_t est = sv.expand(a.data(), words, b.data(), kWireWords, &expanded);
            // The second expansion, at the paper scale, overwrites the first in b, and its status
            // is the one that counts.
            if (est == 0 && paperScale > 0.0) {
                agSetRealOption(kScaleOption, paperScale);
                est = sv.expand(a.data(), words, b.data(), kWireWords, &expanded);
            }
            if (direct) {
                agSetIntOption(8, o8);
                agSetSolidOutputMode(solid);
            }
            // Switched back before the status is tested, so a failed expansion does not leave the
            // other drawing current.
            if (tempDb != 0) sv.switchDb(backDb);
            if (est != 0) {
                status = 2;
                break;
            }
            if (aoGetDrawStyleFlags() == 3) aoSetBaseGroupMode(baseGroup);
            // An empty expansion ends this round only; more of the figure may follow.
            if (expanded <= 0) continue;
            agSetIntOption(0, option0);
            agSetIntOption(16, 0);
            // Option 8 is read and switched off around the cut, and put back whether it succeeds
            // or not.
            auto cutNow = [&]() {
                agGetIntOption(8, &o8);
                agSetIntOption(8, 0);
                const int32_t cst = sv.cut(window, b.data(), kWireWords, &expanded);
                agSetIntOption(8, o8);
                return cst == 0;
            };
            int32_t drawn = 0;
            const double* stream = b.data();
            if (twoD || direct) {
                // Direct drawing in style 3 takes figures that the hidden line pass has already
                // finished, so they are neither cut nor projected again.
                if (needsCut && !(direct && style == 3) && !cutNow()) break;
                const bool sheetProjects = kind == 1 && projectedSource && aoGetProjectionMode() == 3;
                // A sheet's own records are already flat and go out as they are, unless they come
                // from a projected view and projection mode 3 is in force.
                const bool keepAsIs = (kind == 1 && !sheetProjects) || (direct && style == 3);
                if (!keepAsIs) {
                    const bool flat =
                        kind == 1 || kind == 2 || viewOption(window, kv::view::kOptDepthMode) == 2 || direct;
                    if (sv.project(window, flat, b.data(), expanded, c.data(), kWireWords, &drawn) != 0) {
                        status = 3;
                        break;
                    }
                    stream = c.data();
                } else {
                    drawn = expanded;
                }
                if (drawn <= 0) continue;
                int32_t pst;
                if (direct) {
                    // In a sub view with projection option 2 the record's box does not fit the
                    // projected stream, so it is taken from the stream itself when that can be
                    // measured.
                    if (isSubView(window) && viewOption(window, kv::view::kOptProjection) == 2) {
                        double box[4] = {0, 0, 0, 0};
                        if (sv.streamBox(stream, drawn, box) == 0)
                            for (int j = 0; j < 4; ++j) brRecordBox[j] = box[j];
                    }
                    pst = sv.vector(window, stream, drawn);
                } else {
                    // Option 0 is off only while the stream plays; the next round's conversion
                    // expects its former value.
                    agSetIntOption(0, 0);
                    pst = sv.play(stream, drawn);
                    agSetIntOption(0, option0);
                }
                if (pst != 0) {
                    // 9999, the interruption, is passed on unchanged; any other failure becomes 4.
                    status = pst == 9999 ? 9999 : 4;
                    break;
                }
            } else {
                if (needsCut) {
                    // A user hatching is lifted out of its own 2D system before the cut.
                    if (sv.elementCode(key) == kUserHatchCode) {
                        double identity[12];
                        m_a6tmi3(identity);
                        int32_t lifted = 0;
                        if (sv.transform2d(identity, b.data(), expanded, c.data(), kWireWords, &lifted) != 0 ||
                            lifted > kWireWords) {
                            status = 1;
                            break;
                        }
                        // Copied back because the cut and the playing both work on b; expanded has
                        // to follow the new length.
                        std::copy(c.begin(), c.begin() + lifted, b.begin());
                        expanded = lifted;
                    }
                    if (!cutNow()) break;
                }
                agSetIntOption(0, 0);
                const int32_t pst = sv.play(stream, expanded);
                agSetIntOption(0, option0);
                if (pst != 0) {
                    status = pst == 9999 ? 9999 : 4;
                    break;
                }
            }
        }
    }
    // The interruption stays 9999 only if reports are on; otherwise it is returned as an ordinary
    // output failure.
    if (status == 9999) {
        if (sv.reportsOn() != 0) {
            sv.report("表示", 66);
        } else {
            status = 4;
        }
    }
    // azerr is written on failure only, so a success leaves an earlier error standing.
    if (status != 0) azerr = status;
    return status;
}
}
