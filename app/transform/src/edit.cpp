// The transform edit of one element of the drawing: image planes and
// screen-dependent unions handed to their own editors, every other figure
// through the mode and written back as one undo step "変形".
#include <cstring>

#include "attributes/api.h"
#include "cmdlang/levels.h"
#include "db/locate.h"
#include "db/readsettings.h"
#include "edit/refmaint.h"
#include "forms/messages.h"
#include "graphics/curves.h"
#include "hlwa4/record.h"
#include "hlwa6/loopdiv.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "transform/classwalk.h"
#include "transform/mode.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "window/modal.h"
#include "words.h"

namespace {

using namespace kv::transform;

constexpr int32_t kWords = 600000;
constexpr int32_t kPush = 137, kPull = 138;

// The screen drawing state ended before another editor takes over.
void endScreenDrawing()
{
    awSetDrawModeCur(0);
    aosdmd(0);
    mySetCursorShape(0);
}

// The element shown again, the pending command kept aside meanwhile.
void showAgain(int32_t record)
{
    if (record == 0) return;
    const bool aside = acSaveCommand() == 0;
    aorddB(&record, 1);
    if (aside) acRestoreCommand();
}

// The word of the first element that is no attribute record or bracket; -1
// none within the words.
int64_t firstNonAttribute(const double* s, int32_t words)
{
    for (int64_t p = 0; p < words;) {
        const int32_t code = bareCode(lowInt(s + p));
        const int32_t count = highInt(s + p);
        if (count < 0) return -1;
        if ((code == kPush || code == kPull) && count == 1) {
            if (p + 1 >= words) return -1;
            p += 2 + int64_t{std::max(lowInt(s + p + 1), 0)};
        } else if (code == kPush || code == kPull || (code >= 70 && code <= 99)) {
            p += 1 + int64_t{count};
        } else {
            return p + 1 + count <= words ? p : -1;
        }
    }
    return -1;
}

bool isReference(const double* e) { return lowInt(e) == 146 || lowInt(e) == 10146; }

// What every way out of the entry puts back.
class EntrySwitches {
public:
    EntrySwitches() : maintenance_(b0GetRefMaint())
    {
        a7GetAttrMode(&attrMode_);
        a7SetAttrMode(0);
    }
    ~EntrySwitches()
    {
        b0SetRefMaint(maintenance_);
        a7SetAttrMode(attrMode_);
    }
    EntrySwitches(const EntrySwitches&) = delete;
    EntrySwitches& operator=(const EntrySwitches&) = delete;

private:
    int32_t maintenance_;
    int32_t attrMode_ = 0;
};

}  // namespace

extern "C" {

int32_t bqedit(int32_t record, int32_t* source, int32_t* event, double* point, int32_t* nextRecord)
{
    const BqModeServices& s = *bqModeServices();
    kv::WorkLevel level("bqedit");
    double* stream = nullptr;
    double* before = nullptr;
    if (m_adgwbd(kWords, &stream) != 0 || m_adgwbd(kWords, &before) != 0) {
        azmShowError("bqedit", 10101, 2);
        return 1;
    }
    EntrySwitches switches;

    if (bqIsTex038(record) == 1) {
        endScreenDrawing();
        int32_t figure = record;
        s.imagePlane(&figure, source, event, nextRecord);
        return 0;
    }
    if (record != 0) {
        const int32_t kind = a7EffectiveKind(record);
        if (kind == 49 || kind == 10049) {
            endScreenDrawing();
            const AttributesApi& a = kv::attributes::api();
            a.arCmdSetTarget(record);
            a.ARCOMD(source, event);
            a.arCmdSetTarget(0);
            *nextRecord = 0;
            return 0;
        }
        aodeld(&record, 1);
    }

    int32_t length = 0;
    const int32_t r = bqeditD(record, stream, kWords, &length, source, event, point, nextRecord);
    if (r != 0) {
        showAgain(record);
        return r;
    }
    if (const int32_t answer = s.changeHook(record, stream, length); answer != 0) {
        showAgain(record);
        return answer;
    }
    int32_t oldLength = 0, cursor = 0;
    const int32_t saved = azerr;
    if (s.readFigure(record, before, kWords, &oldLength, &cursor) != 0 || cursor != 0 || oldLength < 1) {
        azmShowError("bqedit", 10103, 5);
        showAgain(record);
        return 5;
    }
    azerr = saved;

    undo_begin("変形");
    int32_t figure = record, position = 0;
    if (s.writeFigure(&figure, stream, length, &position) != 0) {
        undo_abort();
        m_azzout("bq-new-err", stream, length);
        showAgain(record);
        return 6;
    }
    if (kv::attributes::api().arDetachRefs(m_a4gokk(record)) != 0) {
        azmShowError("bqedit", 10103, 1);
        undo_abort();
        showAgain(record);
        return 7;
    }
    const int64_t oldAt = firstNonAttribute(before, oldLength);
    if (oldAt >= 0 && isReference(before + oldAt)) {
        const int64_t newAt = firstNonAttribute(stream, length);
        int32_t moved = 1;
        if (newAt >= 0 && isReference(stream + newAt) &&
            agRefDimMoved(before + oldAt + 1, highInt(before + oldAt), stream + newAt + 1, highInt(stream + newAt),
                          &moved) == 0 &&
            moved == 0)
            b0SetRefMaint(0);
        azerr = saved;
    }
    if (s.changeNotice(&record, 1) != 0) {
        azmShowError("bqedit", 10103, 1);
        undo_abort();
        showAgain(record);
        return 8;
    }
    undo_end_plain();
    return 0;
}

int32_t bqIsTex038(int32_t record)
{
    if (record == 0) return 0;
    kv::WorkLevel level("bqIsTex038");
    double* work = nullptr;
    if (m_adgwbd(kWords, &work) != 0) return -1;
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    a7SetAttrMode(0);
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    const int32_t r = bqModeServices()->readFigure(record, work, kWords, &length, &cursor);
    a7SetAttrMode(mode);
    if (r != 0 || length < 1) {
        azerr = saved;
        return 0;
    }
    return bqIsTex038Stream(work, length);
}

int32_t bqIsTex038Stream(const double* stream, int32_t words)
{
    kv::WorkLevel level("bqIsTex038");
    double* work = nullptr;
    if (m_adgwbd(kWords, &work) != 0) return -1;
    if (!stream || words < 1) return 0;
    const int32_t first = a7FirstElement(stream, words);
    if (first != 38 && first != 10038) return 0;
    const int32_t entry = bareCode(lowInt(stream)) == kPush ? 1 : 0;
    BqClassTable& t = bqClassTable;
    int32_t count = 0;
    const int32_t saved = azerr;
    if (bqModeServices()->classWalk(stream, words, t.levels, t.words, t.kinds, kClassTableEntries, &count) != 0) {
        t.count = 0;
        return -2;
    }
    t.count = count;
    if (entry >= count) return 0;
    const int32_t at = t.words[entry];
    if (at < 0 || at >= words || highInt(stream + at) < 0 || int64_t{at} + 1 + highInt(stream + at) > words) return 0;
    int32_t n = 0;
    if (a8gtl(stream + at, highInt(stream + at) + 1, work, kWords, &n) != 0 || n < 1) {
        azerr = saved;
        return 0;
    }
    const int32_t code = lowInt(work);
    const int32_t d = code == 8 ? 3 : code == 10008 ? 2 : 0;
    const int32_t outlineCount = highInt(work);
    if (d == 0 || outlineCount < d || outlineCount + 1 > n) return 0;
    int32_t kept = 0;
    if (d == 3) m_a63lelns(work + 1, outlineCount / 3, work + 1, &kept);
    else m_a6lelns(work + 1, outlineCount / 2, work + 1, &kept);
    setHighInt(work, kept * d);
    int32_t rect = 1;
    a8IsRect(work, &rect);
    azerr = saved;
    if (rect != 0) return 0;
    for (int64_t p = 0; p < words;) {
        if (lowInt(stream + p) == 84) return 1;
        const int32_t c = highInt(stream + p);
        if (c < 0) return 0;
        p += 1 + int64_t{c};
    }
    return 0;
}

}  // extern "C"
