// The edit command's actions on the selection: move, copy, delete, cut,
// copy to the clipboard, paste, material change, reversed faces, hidden and
// shown layers, making a part and task properties. Each change is one undo
// step whose notice brings the windows up to date.
//
// Invariants
//  - A notice failure inside a step ends in undo_abort.
//  - A transform below the length tolerance records no step.
//  - The highlight follows the EditSelection after every action.
#include <algorithm>
#include <cmath>
#include <vector>

#include "db/editstate.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "edit/editcmd.h"
#include "edit/editinput.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/selection.h"
#include "edit/services.h"
#include "editcmd_internal.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "layers/model.h"
#include "materials/api.h"
#include "menus/scripts.h"
#include "parts/api.h"
#include "schedule/api.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/table.h"

namespace kv::edit {

namespace {

void saveLast() { b0SaveLastSelection(EditSelection.numbers, EditSelection.count); }

// Whether a top-level element of the figure (attributes and brackets passed
// over) is a face or a polyface, as the reversal decides; true when the
// figure cannot be read, which the reversal then reports in its step.
bool mayHaveFace(int32_t figure)
{
    using kv::db::EC;
    std::vector<double> s;
    const int32_t status = azerr;
    for (int32_t capacity = 1000; capacity <= (1 << 24); capacity *= 8) {
        s.resize(static_cast<size_t>(capacity));
        int32_t length = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, s.data(), capacity, &length, &cursor);
        if (r == 0 && cursor == 0 && length >= 1 && length <= capacity) {
            s.resize(static_cast<size_t>(length));
            azerr = status;
            const int64_t end = length;
            for (int64_t pos = 0; pos < end;) {
                const int32_t code = kv::db::headerCode16(s.data() + pos);
                const int32_t k = kv::db::kindOf(code);
                if (k == EC::Face || k == EC::Polyface) return true;
                const auto rule =
                    kv::db::isBracketCode(code) ? kv::db::StepRule::SkipBrackets : kv::db::StepRule::Element;
                if (!kv::db::stepElement(s.data(), end, pos, rule)) return false;
            }
            return false;
        }
        if (r != 1 && cursor == 0) break;
    }
    azerr = status;
    return true;
}

// Undoes the last move or copy and makes its source set the selection again,
// so that new values apply from the original place.
void repeatFromLast(EditCommand& c)
{
    b0SelDrop();
    undo_back(1);
    std::copy(c.last, c.last + c.lastCount, EditSelection.numbers);
    EditSelection.count = c.lastCount;
    c.lastCount = 0;
    undo_mark_step(0);
    b0SelAddKeys(EditSelection.numbers, EditSelection.count);
    saveLast();
}

// The rotation about axis points p (6 doubles) by degrees; false when the
// axis cannot be formed.
bool rotation(const double* p, double degrees, double* matrix)
{
    if (degrees == 0.0) {
        // No turn (a copy by a vector alone): its axis may be left unset.
        constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        std::copy(kIdentity, kIdentity + 12, matrix);
        return true;
    }
    const double dx = p[3] - p[0], dy = p[4] - p[1], dz = p[5] - p[2];
    if (dx * dx + dy * dy + dz * dz == 0.0) return false;
    const int32_t saved = azerr;
    azerr = 0;
    m_a6bgrm(p, m_a6fdr(degrees), matrix);
    const bool ok = azerr == 0;
    azerr = saved;
    return ok;
}

double square3(const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// The no-change test of a move of input kind.
bool noMove(const EditCommand& c, int32_t kind)
{
    const double* p = c.parameters;
    switch (kind) {
    case 1: return square3(p) <= c.tol2;
    case 2: return p[6] * p[6] <= c.tol2;
    case 4: return (p[3] - 1.0) * (p[3] - 1.0) <= c.tol2;
    default: return false;
    }
}

void activateSelectTool(const EditCommand& c)
{
    if (c.toolbar != 0) bnActivateByName(c.toolbar, "選択", 4);
}

// The distinct layer-group cells of the selected elements into out.
int32_t selectedCells(const EditCommand& c, int32_t* out)
{
    int32_t n = 0;
    for (int32_t i = 0; i < EditSelection.count; ++i) {
        const int32_t key = m_a4gokk(EditSelection.numbers[i]);
        if (key <= 0) continue;
        int32_t cell[2] = {}, got = 0, cursor = 0;
        m_a4sf(key, 1, cell, 2, &got, &cursor);
        if (got > 0 && std::find(out, out + n, cell[0]) == out + n) out[n++] = cell[0];
    }
    (void)c;
    return n;
}

}  // namespace

int32_t keepExisting(int32_t* numbers, int32_t count)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (numbers[i] > 0 && m_a4vc(numbers[i]) == 1) numbers[kept++] = numbers[i];
    return kept;
}

void editMove(EditCommand& c, int32_t kind, bool fromPanel)
{
    workState();
    if (fromPanel && c.lastCount > 0) repeatFromLast(c);
    if (EditSelection.count == 0 || noMove(c, kind)) return;
    int32_t type = kind;
    double matrix[12] = {};
    const double* t = c.parameters;
    if (kind == 0) {
        type = 2;
    } else if (kind == 2) {
        if (!rotation(c.parameters, c.parameters[6], matrix)) return;
        t = matrix;
    }
    b0SelDrop();
    undo_begin("移動");
    if (B0CEE4(EditSelection.numbers, EditSelection.count, type, t) != 0) undo_abort();
    else undo_end_plain();
    b0SelAddKeys(EditSelection.numbers, EditSelection.count);
    std::copy(EditSelection.numbers, EditSelection.numbers + EditSelection.count, c.last);
    c.lastCount = EditSelection.count;
    undo_mark_step(1);
}

void editCopy(EditCommand& c, int32_t kind, bool fromPanel)
{
    const CommandHooks& h = commandHooks();
    if (fromPanel && c.lastCount > 0) {
        workState();
        repeatFromLast(c);
    }
    if (EditSelection.count == 0) return;
    workState();
    const double* p = c.parameters;
    if (kind == 0 && square3(p) + p[9] * p[9] <= c.tol2) return;
    if (kind != 0 && noMove(c, kind)) return;
    int32_t copies = 1;
    if (c.mode == 2 && c.panel != 0) {
        b0EditPanelCopies(c.panel, &copies);
        if (copies == 0) return;
    }
    if (static_cast<int64_t>(EditSelection.count) * copies > kEditSelectionRoom && h.question(436, 2, 4, 1) == 2)
        return;
    double matrix[12] = {};
    if (kind == 0 && !rotation(p + 3, p[9], matrix)) return;
    if (kind == 2 && !rotation(p, p[6], matrix)) return;
    std::copy(EditSelection.numbers, EditSelection.numbers + EditSelection.count, c.last);
    c.lastCount = EditSelection.count;
    b0SelClear();
    undo_mark_step(0);
    undo_begin("複写");
    for (int32_t k = 0; k < copies; ++k) {
        int32_t r = 0;
        if (kind == 0) {
            r = B0CEE3(EditSelection.numbers, EditSelection.count, 1, p, c.result);
            if (r == 0) r = B0CEE4(c.result, EditSelection.count, 2, matrix);
        } else {
            const int32_t type = kind == 2 ? 2 : kind;
            r = B0CEE3(EditSelection.numbers, EditSelection.count, type, kind == 2 ? matrix : p, c.result);
        }
        if (r != 0) {
            EditSelection.count = 0;
            undo_abort();
            return;
        }
        std::copy(c.result, c.result + EditSelection.count, EditSelection.numbers);
        saveLast();
    }
    undo_end_plain();
    undo_mark_step(1);
    b0SelAddKeys(EditSelection.numbers, EditSelection.count);
}

void editDelete(EditCommand& c)
{
    if (EditSelection.count == 0) return;
    const EditServices& s = b0EditServices();
    workState();
    b0SelDrop();
    undo_begin("削除");
    if (c.mode == 0) {
        s.B0ZHPZ(1, 0);
        aqSetInputOption(2, 0);
    }
    if (B0CEE2(EditSelection.numbers, EditSelection.count) != 0) {
        undo_abort();
        b0SelAddKeys(EditSelection.numbers, EditSelection.count);
        return;
    }
    undo_end_plain();
    // A deletion the notice let through only in part (interrupted, or vetoed
    // by an extension) keeps what still exists selected.
    const int32_t kept = keepExisting(EditSelection.numbers, EditSelection.count);
    EditSelection.count = kept;
    if (kept > 0) b0SelAddKeys(EditSelection.numbers, kept);
    b0ClearSavedSelection();
    b0LayerCellsRefresh();
}

Next editCut(EditCommand& c, bool cut)
{
    const EditServices& s = b0EditServices();
    if (EditSelection.count == 0) {
        idleState();
        reportEdit(4005, 1);
        return Next::End;
    }
    workState();
    if (const int32_t r = s.b0ccpy(EditSelection.numbers, EditSelection.count); r != 0) {
        reportEdit(10109, r);
        return Next::End;
    }
    if (cut) {
        b0SelDrop();
        undo_begin("切り取り");
        if (B0CEE2(EditSelection.numbers, EditSelection.count) != 0) undo_abort();
        else undo_end_plain();
        EditSelection.count = 0;
        b0ClearSavedSelection();
        b0LayerCellsRefresh();
    }
    activateSelectTool(c);
    return Next::Loop;
}

Next editPaste(EditCommand& c)
{
    const EditServices& s = b0EditServices();
    workState();
    b0SelClear();
    undo_begin("貼り付け");
    const bool suspended = b0RedrawSuspended() == 0;
    if (suspended) b0SetRedrawSuspend(1);
    int32_t n = 0;
    const int32_t r = s.b0cpst(EditSelection.numbers, kEditSelectionRoom, &n);
    if (r != 0) {
        EditSelection.count = 0;
        if (suspended) b0SetRedrawSuspend(-1);
        undo_abort();
        reportEdit(r == 3 ? 2901 : r == 4 ? 4021 : 10110, r);
        return Next::End;
    }
    EditSelection.count = std::clamp(n, 0, static_cast<int32_t>(kEditSelectionRoom));
    if (EditSelection.count == 0) {
        undo_abort();
    } else if (const int32_t e = B0CEE1(EditSelection.numbers, EditSelection.count); e != 0) {
        EditSelection.count = 0;
        if (suspended) b0SetRedrawSuspend(-1);
        undo_abort();
        reportEdit(10110, e);
        return Next::End;
    } else {
        undo_end_plain();
        b0RedrawDeferred();
        b0SelAddKeys(EditSelection.numbers, EditSelection.count);
    }
    saveLast();
    if (suspended) b0SetRedrawSuspend(0);
    activateSelectTool(c);
    return Next::Loop;
}

Next editMaterial(EditCommand& c)
{
    int32_t material[400] = {};
    int32_t number = 0;
    const int32_t st = kv::materials::api().bcPanelDispatch(c.window, c.event, material, 400, &number);
    if (*c.event == 999 || st == 1) return Next::Loop;
    if (st != 0) return Next::End;
    if (number == 0) return Next::Again;
    if (EditSelection.count == 0) return Next::End;
    workState();
    if (!c.materialChanged) {
        aqSetInputOption(2, 0);
        b0SelDrop();
        aqSetInputOption(2, 1);
    }
    undo_begin("材質変更");
    if (kv::materials::api().BCZCHG(EditSelection.numbers, EditSelection.count, material, number) != 0) {
        undo_abort();
        return Next::End;
    }
    undo_end_plain();
    c.materialChanged = true;
    kv::materials::api().bcMaterialChanged(1);
    return Next::Again;
}

void editReverseFaces(EditCommand&)
{
    workState();
    b0SelDrop();
    const int32_t figure = EditSelection.numbers[0];
    if (!mayHaveFace(figure)) {
        // Nothing to turn over: the reversal only says so, and no step is
        // left that would undo nothing.
        b0EditServices().b0rvpl(figure);
    } else {
        // One undo step like every other change; a reversal that fails is
        // taken back whole.
        undo_begin("面の反転");
        if (b0EditServices().b0rvpl(figure) != 0) undo_abort();
        else undo_end_plain();
    }
    b0SelAddKeys(EditSelection.numbers, EditSelection.count);
}

void editHideLayers(EditCommand& c, int32_t window)
{
    workState();
    const int32_t n = selectedCells(c, c.pick);
    if (n == 0) return;
    if (b0lsbx(window, c.pick, n, -1) != 0) return;
    if (b0CurKind() == 3) {
        int32_t list[100] = {}, count = 0, cursor = 0;
        awEnumWins10(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) awRedrawWin(list[i]);
    } else if (window > 0) {
        awRedrawWin(window);
    }
    b0LayerCellsRefresh();
}

void editShowLayers(int32_t window)
{
    workState();
    if (b0lsbx(window, nullptr, 0, 2) == 0) b0LayerCellsRefresh();
}

void editMakePart(EditCommand&)
{
    const EditServices& s = b0EditServices();
    b0SelClear();
    int32_t part = 0;
    kv::parts::api().abMakePart(EditSelection.numbers, EditSelection.count, &part);
    EditSelection.count = 0;
    if (part > 0) {
        int32_t figures[2] = {}, n = 0, cursor = 0;
        m_a4sf(part, 5, figures, 2, &n, &cursor);
        if (n == 1) {
            EditSelection.numbers[0] = figures[0];
            EditSelection.count = 1;
            b0SelAddKeys(EditSelection.numbers, 1);
        }
    }
    s.B0ZHPZ(1, 0);
}

void editTaskProperties(EditCommand& c)
{
    const int32_t first = EditSelection.count > 0 ? EditSelection.numbers[0] : 0;
    b0SelClear();
    EditSelection.count = 0;
    if (first <= 0) return;
    kv::schedule::api().ckEditHook(m_a4gokk(first), first, c.window, c.event);
}

}  // namespace kv::edit
