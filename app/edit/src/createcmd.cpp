// The element-creation command B0PCRE and its pass b0pcre: a figure from the
// figure command line (or a placement of the parts library) is stored, filed
// as a new element of the current layer and group, run through the layer's
// behaviour program and shown, one undo step per pass.
//
// Invariants
//  - A pass that fails or ends without a result leaves the drawing as it
//    was: its undo step is aborted.
//  - Every way out pulls "B0CEN1" when it was pushed, empties the
//    SourceElementList, puts back the command value and the put-aside
//    command and closes the level "B0CEN1".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "db/figurewrite.h"
#include "db/importhelpers.h"
#include "db/locate.h"
#include "edit/behaviour.h"
#include "edit/create.h"
#include "edit/editcmd.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/register.h"
#include "edit/services.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/services.h"
#include "notice_internal.h"
#include "parts/api.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/targets.h"
#include "window/modal.h"

extern "C" {
struct SourceKeyList SourceElementList = {0, {}};
}

namespace {

constexpr int32_t kListRoom = 200000;
constexpr int32_t kStreamRoom = 200000;
int32_t gProgram = 0;
int32_t gKeepSource = 0;
// The walls the openings of the last pass were attached to, for the redraw.
std::vector<int32_t> gAttachedWalls;

const char* const kCaptions[7] = {"", "図形入力 - ", "部品配置 - ", "図形入力 - ", "線部材入力 - ",
                                  "ピッチ部材入力 - ", "セット部材入力 - "};

void report(int32_t number, int32_t value) { kv::edit::commandHooks().showError("B0CEN1", number, value); }

bool openingLayer(int32_t layer)
{
    char name[48] = {}, klass[48] = {};
    int32_t n = 0, k = 0;
    b0LayerNameOf(0, layer, name, 42, &n);
    if (n <= 0 || b0ClassName(name, n, klass, 48, &k) != 0) return false;
    const auto is = [&](const char* c) {
        return k == static_cast<int32_t>(std::strlen(c)) && std::memcmp(klass, c, static_cast<size_t>(k)) == 0;
    };
    return is("開口") || is("掘削穴");
}

// An opening placed into a wall becomes the wall's attachment child and an
// opening element (its figure through relation 14), so that the wall's
// display cuts the opening's body out of it; the wall is noted for the
// redraw. The links go with the pass's undo step.
void attachOpening(int32_t element, int32_t figure, bool linked)
{
    const int32_t wall = kv::parts::api().abOpeningWall();
    if (wall <= 0 || wall == element || m_a4vc(wall) != 1 || m_a4gcc(wall) != 2) return;
    int32_t schema = 0, link = 0;
    m_a4qmod(&schema, &link);
    m_a4smod(0, 2);
    m_a4l(element, 7, wall, 8);
    if (!linked) m_a4l(element, 14, figure, 0);
    m_a4smod(schema, link);
    gAttachedWalls.push_back(wall);
}

// Files the figures as new elements of the current cell; their keys replace
// them in keys. 0, 3, 4 or 5.
int32_t fileFigures(int32_t mode, int32_t* keys, int32_t count)
{
    const int32_t kind = b0CurKind();
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(kind, &layer);
    b0GetCurGroupId(kind, &group);
    b0FindCell(kind, layer, group, &cell);
    bool wasEmpty = true;
    if (cell > 0) {
        int32_t first[2] = {}, got = 0, cursor = 0;
        m_a4sfh(cell, 4, first, 2, 1, &got, &cursor);
        wasEmpty = got == 0;
    } else {
        // Mode 0 enters the new cell in the view windows' element indexes;
        // without that the figures filed in it get no display records.
        const int32_t r = b0FindOrNewCell(kind, 0, layer, group, &cell);
        if ((r != 0 && r != 10) || cell <= 0) return 3;
        if (const int32_t p = aoDispPrepare(cell); p != 0 && p != 10) return 5;
    }
    const bool opening = openingLayer(layer);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t figure = keys[i];
        int32_t element = 0;
        b0NewCellEntry(cell, &element);
        if (element <= 0) return 4;
        if (b0FileInCell(element, figure) != 0) return 4;
        // A placed part knows its placements, as those the parts library
        // places itself: its deletion and the clean-up of unplaced parts
        // ask there.
        if (const int32_t part = kv::parts::api().abPlacedPartId(element); part > 0 && m_a4vc(part) == 1)
            m_a4l(element, 21, part, 20);
        if (opening) {
            int32_t schema = 0, link = 0;
            m_a4qmod(&schema, &link);
            m_a4smod(0, 2);
            m_a4l(element, 14, figure, 0);
            m_a4smod(schema, link);
        }
        if (mode == 3) attachOpening(element, figure, opening);
        keys[i] = element;
    }
    if (wasEmpty) b0LayerCellsRefresh();
    return 0;
}

// Stores the stream as a new figure; 0 and the figure, else 2.
int32_t storeFigure(double* stream, int32_t words, bool checked, int32_t* figure)
{
    *figure = 0;
    const int32_t code = a7FirstElement(stream, words);
    const bool hatch = code == 134 || code == 10134;
    int32_t skip = 0;
    if (hatch) {
        a7GetSkipCheck(&skip);
        a7SetSkipCheck(1);
    }
    int32_t r = 0;
    if (checked && !hatch) {
        r = a7CheckStream(figure, stream, words);
    } else {
        int32_t position = 0;
        r = a7WriteFigure(figure, stream, words, &position);
    }
    if (hatch) a7SetSkipCheck(skip);
    return r == 0 && *figure > 0 ? 0 : 2;
}

void beginStep(int32_t mode, bool& opened)
{
    if (opened) return;
    const int32_t kind = b0CurKind();
    int32_t layer = 0;
    b0GetCurLayerId(kind, &layer);
    char name[48] = {};
    int32_t n = 0;
    b0LayerNameOf(kind, layer, name, 42, &n);
    std::string caption = kCaptions[mode];
    caption.append(name, static_cast<size_t>(std::clamp(n, 0, 41)));
    undo_begin(caption.c_str());
    opened = true;
}

}  // namespace

extern "C" {

int32_t b0KeepSource(void) { return gKeepSource; }
void b0SetKeepSource(int32_t on) { gKeepSource = on != 0 ? 1 : 0; }

int32_t b0pcre(int32_t mode, int32_t* keys, int32_t capacity, int32_t* count, int32_t* source, int32_t* code)
{
    *count = 0;
    mode = std::abs(mode);
    if (mode < 1 || mode > 6) return 10;
    kv::WorkLevel level("b0pcre");
    double* stream = nullptr;
    if (m_adgwbd(kStreamRoom, &stream) != 0) return 10;
    const EditServices& s = b0EditServices();
    bool opened = false;
    auto rollBack = [&](int32_t status) {
        if (opened) undo_abort();
        *count = 0;
        return status;
    };
    if (mode == 1) {
        int32_t result = 0, state = 0;
        while (*count < capacity) {
            int32_t words = 0;
            result = s.apip(stream, kStreamRoom, &words, &state, source, code);
            if (result != 0 || words <= 0) break;
            beginStep(mode, opened);
            int32_t figure = 0;
            if (storeFigure(stream, words, false, &figure) != 0) return rollBack(2);
            keys[(*count)++] = figure;
            if (state == 0) break;
        }
        if (result == 1 && *count == 0) return rollBack(1);
        if (result == 1) return rollBack(1);
        if (result == 3) return rollBack(10);
        if (result == 6) return rollBack(11);
        if (result != 0) return rollBack(2);
        if (*count == 0) return rollBack(0);
    } else {
        int32_t words = 0, r = 1;
        switch (mode) {
        case 2: r = kv::parts::api().ABTIP1(stream, kStreamRoom, &words, source, code); break;
        case 3: r = kv::parts::api().ABTIP2(stream, kStreamRoom, &words, source, code); break;
        case 4: r = kv::parts::api().ablpz(0, source, code, stream, kStreamRoom, &words); break;
        case 5: r = kv::parts::api().abptz(0, source, code, stream, kStreamRoom, &words); break;
        default: r = kv::parts::api().abstz(source, code, stream, kStreamRoom, &words); break;
        }
        if (r != 0) return rollBack(10);
        if (words > 0 && capacity > 0) {
            beginStep(mode, opened);
            int32_t figure = 0;
            if (storeFigure(stream, words, true, &figure) != 0) return rollBack(2);
            keys[(*count)++] = figure;
        }
        if (*count == 0) return rollBack(*code == 999 ? 1 : 0);
    }
    if (const int32_t f = fileFigures(std::abs(mode), keys, *count); f != 0) return rollBack(f);
    return 0;
}

int32_t B0PCRE(int32_t mode, int32_t* source, int32_t* code)
{
    const kv::edit::CommandHooks& h = kv::edit::commandHooks();
    kv::WorkLevel level("B0CEN1");
    int32_t* made = nullptr;
    int32_t* created = nullptr;
    int32_t* redraw = nullptr;
    if (m_adgwbi(kListRoom, &made) != 0 || m_adgwbi(kListRoom, &created) != 0 ||
        m_adgwbi(kListRoom, &redraw) != 0) {
        report(12801, 10);
        return azerr = 10;
    }
    if (gProgram == 0) h.findProgram("B0CEN1", &gProgram);
    if (gProgram == 0) {
        report(10018, 0);
        return azerr = 200;
    }
    if (const int32_t r = h.pushProgram(gProgram); r != 0) {
        report(10023, r);
        return azerr = 200 + r;
    }
    bool stepOpen = false, valueSaved = false, commandSaved = false, sawEnd = false;
    int32_t savedValue = 0, createdCount = 0, redrawCount = 0, madeCount = 0;
    auto finish = [&](int32_t r) {
        if (stepOpen) undo_abort();
        SourceElementList.count = 0;
        if (valueSaved) {
            int32_t ignored = 0;
            acSwapCommandValue(savedValue, &ignored);
        }
        if (commandSaved) acRestoreCommand();
        if (const int32_t p = h.pullProgram(); p != 0) report(10023, p);
        if (r != 0) azerr = r;
        return r;
    };
    bool newPass = true;
    for (;;) {
        if (newPass) {
            newPass = false;
            if (stepOpen) {
                undo_abort();
                stepOpen = false;
            }
            b1AutoBackup();
            if (commandSaved) {
                acRestoreCommand();
                commandSaved = false;
            }
            createdCount = redrawCount = 0;
            if (!sawEnd) {
                gAttachedWalls.clear();
                const int32_t st = b0pcre(mode, made, kListRoom, &madeCount, source, code);
                if (st != 0 && st != 1) {
                    const bool silent = st == 10 && std::abs(mode) == 1;
                    if (!silent) {
                        const int32_t m = std::abs(mode);
                        report(st == 2 && (m == 1 || m == 4 || m == 5) ? 10121 : st == 11 && m == 1 ? 10133 : 10097,
                               st);
                    }
                    return finish(6);
                }
                if (st == 0) {
                    if (*code == 999) sawEnd = true;
                    if (madeCount == 0) return finish(0);
                    stepOpen = true;
                    acSaveCommand();
                    commandSaved = true;
                    std::copy(made, made + madeCount, created);
                    createdCount = madeCount;
                    std::sort(created, created + createdCount);
                    createdCount = static_cast<int32_t>(std::unique(created, created + createdCount) - created);
                    // A wall an opening now cuts shows the cut.
                    for (const int32_t wall : gAttachedWalls)
                        if (redrawCount < kListRoom &&
                            std::find(redraw, redraw + redrawCount, wall) == redraw + redrawCount)
                            redraw[redrawCount++] = wall;
                    gAttachedWalls.clear();
                    int32_t layer = 0;
                    b0GetCurLayerId(3, &layer);
                    b0BehaviourLoad(layer);
                    const auto [start, end] = BehaviourProgramTable.pairs[0];
                    if (start > 0 && end > start) {
                        if (acPushCode(b0BehaviourArea() + start - 1, end - start + 1) != 0) {
                            report(10047, 23);
                            return finish(23);
                        }
                    }
                    int32_t previous = 0;
                    acSwapCommandValue(1, &previous);
                    if (!valueSaved) {
                        savedValue = previous;
                        valueSaved = true;
                    }
                }
            }
        }
        int32_t number = 0, count = 0, kinds[64] = {};
        void* addresses[64] = {};
        const int32_t status = h.nextCommand(&number, &count, addresses, kinds);
        if (count > 20) {
            report(10024, count);
            return finish(9999);
        }
        if (status == 5) continue;
        if (status == 1) return finish(0);
        if (status == 2 || status == 4) {
            report(status == 2 ? 10018 : 10019, status);
            return finish(status + 200);
        }
        if (status == 3) {
            if (!stepOpen) {
                if (sawEnd) return finish(0);
                // Nothing made (no input yet): the next pass.
                newPass = true;
                continue;
            }
            int32_t cursor = 0;
            myGetCursorShape(&cursor);
            mySetCursorShape(1);
            awSetDrawModeCur(1);
            if (redrawCount > 0) kv::layers::layerDisplayHooks().aordkWrap(0, redraw, redrawCount);
            int32_t keep = 0;
            b0GetKeepFailed(&keep);
            b0SetKeepFailed(0);
            int32_t failure = 0;
            b0hcre0(made, madeCount, &failure);
            b0SetKeepFailed(keep);
            // The elements the figure was made from go only once it stands:
            // a figure whose display failed is deleted, and without a journal
            // to roll the pass back nothing would be left of either.
            if (failure == 0 && SourceElementList.count > 0 && gKeepSource == 0) {
                const int32_t n = std::min(SourceElementList.count, static_cast<int32_t>(kApSourceElements));
                if (const int32_t r = B0CEE2(SourceElementList.numbers, n); r != 0) report(4023, r);
            }
            SourceElementList.count = 0;
            awSetDrawModeCur(0);
            mySetCursorShape(cursor);
            if (failure != 0) {
                report(10096, failure);
                return finish(4);
            }
            undo_end_plain();
            stepOpen = false;
            if (mode < 0 || sawEnd) return finish(0);
            newPass = true;
            continue;
        }
        if (status != 0) {
            report(10025, status);
            return finish(status + 200);
        }
        switch (number) {
        case 999: case 1: case 2: case 4: case 7: case 101: break;
        case 5: break;  // the cell check accepts every cell
        case 3: case 6: case 8: case 9: case 10: case 11: {
            int32_t message = 0;
            const int32_t st = kv::edit::creationLink(made, madeCount, number, count, addresses, kinds, redraw,
                                                      kListRoom, &redrawCount, &message);
            if (st != 0) {
                report(message != 0 ? message : 10042, st);
                return finish(st);
            }
            break;
        }
        case 102:
        case 103:
            if (stepOpen) {
                undo_abort();
                stepOpen = false;
            }
            SourceElementList.count = 0;
            if (number == 102) undo_back(1);
            else undo_forward(1);
            newPass = true;
            break;
        default:
            report(10043, 14);
            acLeaveLevel();
            return finish(14);
        }
    }
}

}  // extern "C"

namespace kv::edit {
void resetCreateCommand()
{
    gProgram = 0;
    gKeepSource = 0;
    SourceElementList.count = 0;
}
}  // namespace kv::edit
