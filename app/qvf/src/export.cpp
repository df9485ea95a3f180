// The QVF export command: the cells a view window shows, one pass per
// window, every shown element through the object emitter, the loop parents
// and the sets at the end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/messages.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "qvf/export.h"
#include "qvf/import.h"
#include "qvf/worklists.h"
#include "report.h"
#include "shell/hooks.h"
#include "shell/progress.h"
#include "view/boxcache.h"
#include "view/keyset.h"
#include "view/projection.h"
#include "view/subview.h"
#include "view/table.h"

namespace kv::qvf {
namespace {

constexpr int32_t kMessages = 1;  // export switch: report the messages
constexpr int32_t kAllFigures = 2;

int32_t currentWindowOf()
{
    int32_t w = 0;
    awGetCurWin(&w);
    return w;
}

// The cell keys of the window's element index; the pseudo entries (keys
// below 2) are left out.
void windowCellsOf(int32_t w, int32_t kind, int32_t* cells, int32_t max, int32_t* count, int32_t* cursor)
{
    std::vector<int32_t> entries(static_cast<size_t>(max) * 5);
    int32_t n = 0;
    alesst(5, kind == 3 ? 2 : 3, w, entries.data(), max, &n, cursor);
    *count = 0;
    for (int32_t i = 0; i < n && i < max; ++i) {
        const int32_t key = entries[static_cast<size_t>(i) * 5];
        if (key > 1) cells[(*count)++] = key;
    }
}

// The figures of the cell's entries (its family chain, newest last), as
// the drawing holds them: the display's own lists of a cell can lag behind
// what was filed into it.
int32_t cellFiguresOf(int32_t cell, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (cell <= 0 || m_a4vc(cell) == 0 || max < 1) return kv::fail(1);
    std::vector<int32_t> entries(static_cast<size_t>(max));
    int32_t n = 0;
    m_a4sfh(cell, 4, entries.data(), max, 1, &n, cursor);
    for (int32_t i = 0; i < std::min(n, max); ++i) {
        const int32_t figure = entries[static_cast<size_t>(i)] > 0 ? m_a4sf1(entries[static_cast<size_t>(i)], 5) : 0;
        if (figure > 0) ids[(*count)++] = figure;
    }
    return 0;
}

int32_t indexEntryOf(int32_t w, int32_t key, int32_t entry[5])
{
    int32_t found = 0;
    aoIdxLookup(w, key, entry, &found);
    return found != 0 ? 1 : 0;
}

int32_t displayBoxOf(int32_t w, int32_t mode)
{
    float box[6] = {};
    return aoGetDispBox(w, mode, box);
}

ExportView defaults()
{
    return {currentWindowOf, windowCellsOf, cellFiguresOf, hook_Qvf_Out, awEnumSubViews, awGetSheetNo,
            indexEntryOf,    displayBoxOf,  cwsprm,        cwsprmTwin,   awGetViewRecord};
}

ExportView gView = defaults();
int32_t gFailures = 0;

bool written(int32_t object)
{
    const int32_t saved = azerr;
    int32_t value = 0;
    const bool found = ceWorkListGet(1, object, &value) == 0;
    azerr = saved;
    return found;
}

enum class Pass { Window, SubView, Sheet };

// The layer of a cell, 0 when it has none.
int32_t layerOf(int32_t cell)
{
    int32_t layer = 0;
    const int32_t saved = azerr;
    if (cell > 0 && m_a4vc(cell) != 0) m_a4ss(cell, &layer);
    azerr = saved;
    return layer;
}

// One object of a shown element or member; true when the emitter ran.
bool emitObject(int32_t object, int32_t figure, bool all)
{
    if (object <= 0 || (written(object) && !all)) return false;
    if (ceoker(0, object, all ? 0 : figure) != 0) ++gFailures;
    return true;
}

// The members of the sheet's range-frame cell (the views placed on it),
// unless the window shows the frame hidden. True when any was written.
bool rangeFrameMembers(int32_t w, int32_t sheet, bool all)
{
    int32_t layer = 0, cell = 0;
    const int32_t saved = azerr;
    const bool found = sheet > 0 && b0FindSheetLayer("ST.範囲枠", -1, &layer) == 0 && layer > 0 &&
                       b0FindCell(1, layer, sheet, &cell) == 0 && cell > 0 && m_a4vc(cell) != 0;
    azerr = saved;
    if (!found) return false;
    int32_t entry[5] = {};
    if (gView.indexEntry(w, cell, entry) == 0 || (entry[2] & 2) != 0) return false;
    bool wrote = false;
    std::vector<int32_t> members;
    int32_t ids[256] = {}, got = 0, cursor = 0;
    do {
        got = 0;
        m_a4sfh(cell, 4, ids, 256, 1, &got, &cursor);
        members.insert(members.end(), ids, ids + std::clamp(got, 0, 256));
    } while (cursor != 0 && got > 0);
    for (const int32_t member : members) {
        if (member <= 0 || m_a4vc(member) == 0) continue;
        if (emitObject(member, m_a4sf1(member, 5), all)) wrote = true;
    }
    return wrote;
}

// What the window shows brought up to date, and the sheet or the stored
// view it shows given the parameters it is shown with, so that the values
// the stream carries match the window. The cell list kind of the pass.
int32_t prepareWindow(int32_t w, Pass kind, int32_t sheet)
{
    const int32_t saved = azerr;
    gView.displayBox(w, ceExportOptionGet(kAllFigures) != 0 ? 7 : 3);
    int32_t listKind = 2;
    if (kind == Pass::Sheet) {
        gView.sheetParams(0, sheet, w);
    } else if (const int32_t view = gView.viewRecordOf(w); view > 0) {
        gView.sheetParams(1, view, w);
        gView.viewParams(view, w);
        listKind = 3;
    }
    azerr = saved;
    return listKind;
}

// One pass over the cells the window shows; true when anything was
// written.
bool pass(int32_t w, Pass kind, int32_t sheet = 0)
{
    const bool all = ceExportOptionGet(kAllFigures) != 0;
    const int32_t listKind = prepareWindow(w, kind, sheet);
    const int32_t paper = frameCache().paper;
    bool wrote = false;
    int32_t cursor = 0;
    do {
        int32_t cells[100] = {}, n = 0;
        gView.windowCells(w, listKind, cells, 100, &n, &cursor);
        if (n <= 0) break;
        b1ProgressBegin("QVFファイルを書き込んでいます...", -1, 1, n + 1, 1);
        for (int32_t i = n - 1; i >= 0; --i) {
            b1ProgressStep(n - i);
            const int32_t cell = cells[i];
            if (kind == Pass::SubView && cell > 1) {
                if (ceoCell(-cell) != 0) ++gFailures;
                wrote = true;
            }
            // The paper frame is drawn anew by the reader's own sheet: only
            // where it lives travels.
            if (kind == Pass::Sheet && paper > 0 && layerOf(cell) == paper) {
                if (ceoCell(-cell) != 0) ++gFailures;
                wrote = true;
                continue;
            }
            std::vector<int32_t> elements;
            int32_t elementCursor = 0;
            do {
                std::vector<int32_t> batch(10000);
                int32_t got = 0;
                if (gView.cellElements(cell, batch.data(), 10000, &got, &elementCursor) != 0) break;
                elements.insert(elements.end(), batch.begin(), batch.begin() + std::clamp(got, 0, 10000));
            } while (elementCursor != 0);
            bool any = false;
            for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
                const int32_t element = *it;
                if (element <= 0 || m_a4vc(element) == 0) continue;
                if (!all && m_a4gci1(element) != 1) continue;
                const int32_t object = m_a4gokk(element);
                if (object <= 0) continue;
                any = true;
                if (emitObject(object, element, all)) wrote = true;
            }
            if (!any) {
                if (ceoCell(-cell) != 0) ++gFailures;
                wrote = true;
            }
        }
        b1ProgressEnd();
    } while (cursor != 0);
    return wrote;
}

// The model views of a sheet window, in the display's order.
std::vector<int32_t> subViewsOf(int32_t w)
{
    std::vector<int32_t> out;
    if (!gView.subViews) return out;
    int32_t cursor = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        int32_t list[64] = {}, n = 0;
        gView.subViews(w, list, 64, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 64); ++i)
            if (list[i] > 0 && list[i] != w) out.push_back(list[i]);
        if (cursor == 0 || n <= 0) break;
    }
    return out;
}

}  // namespace

ExportView& exportView() { return gView; }
void resetExportView() { gView = defaults(); }
int32_t exportFailures() { return gFailures; }

}  // namespace kv::qvf

using kv::qvf::gView;
using kv::qvf::importState;

extern "C" {

int32_t CEOLOP(void)
{
    using namespace kv::qvf;
    kv::WorkLevel level("CEOLOP");
    int32_t counts[5] = {};
    ceWorkListCounts(counts);
    std::vector<int32_t> keys(static_cast<size_t>(counts[2]) + 1), values(keys.size());
    int32_t n = 0;
    if (ceWorkListDump(3, keys.data(), values.data(), static_cast<int32_t>(keys.size()), &n) != 0) return 0;
    std::vector<int32_t> parents;
    for (int32_t i = 0; i < n && keys[static_cast<size_t>(i)] < 1; ++i) {
        const int32_t parent = -keys[static_cast<size_t>(i)];
        if (parent > 0 && !written(parent)) parents.push_back(parent);
    }
    const bool all = ceExportOptionGet(kAllFigures) != 0;
    for (const int32_t parent : parents) {
        bool ready = true;
        int32_t ids[256] = {}, got = 0, cursor = 0;
        do {
            m_a4sf(parent, 25, ids, 256, &got, &cursor);
            for (int32_t k = 0; k < std::min(got, 256); ++k)
                if (!written(ids[k])) ready = false;
        } while (cursor != 0 && got > 0 && ready);
        if (!ready) continue;
        if (ceoker(0, parent, 0) != 0) ++gFailures;
        const int32_t child = m_a4sf1(parent, 23);
        if (child > 0 && !written(child)) {
            const int32_t figure = all ? 0 : m_a4sf1(child, 5);
            if (ceoker(0, child, figure) != 0) ++gFailures;
        }
    }
    return 0;
}

int32_t ceoUserData(int32_t mode)
{
    kv::WorkLevel level("CEOLOP");
    if (!gView.userData) return kv::fail(3);
    std::vector<double> buffer;
    for (int32_t capacity = 10000;; capacity += 10000) {
        try {
            buffer.assign(static_cast<size_t>(capacity), 0.0);
        } catch (...) {
            return kv::fail(2);
        }
        int32_t count = 0;
        const int32_t r = gView.userData(mode, buffer.data(), capacity, &count);
        if (r == 0) {
            if (count > 0 && count <= capacity) m_cdoout(buffer.data(), count);
            return 0;
        }
        if (r != 1 || capacity > (1 << 24)) return kv::fail(3);
    }
}

int32_t ceofil(const char* name, int32_t length)
{
    using namespace kv::qvf;
    kv::WorkLevel level("ceofil");
    ceRefreshFrameIds();
    gFailures = 0;
    ExchangeImportState& st = importState();
    st.group = st.layer = st.cell = 0;
    const int32_t depth = b1ProgressDepth();
    const bool messages = ceExportOptionGet(kMessages) != 0;
    auto finish = [&](int32_t result) {
        while (b1ProgressDepth() > depth)
            if (b1ProgressEnd() != 0) break;
        ceKeySetsDrop();
        azerr = result;
        return result;
    };
    const int32_t w = gView.currentWindow();
    if (w <= 0) {
        if (messages) report("ceofil", 3802, 1);
        return finish(0);
    }
    char path[261] = {};
    int32_t n = length;
    if (length == 0) {
        if (cefget(path, 260, &n) != 0 || n <= 0) return finish(0);
    } else {
        if (!name) return finish(0);
        if (length < 0) n = static_cast<int32_t>(strnlen(name, 260));
        if (n > 259) return finish(0);
        std::memcpy(path, name, static_cast<size_t>(n));
    }
    path[n] = '\0';
    if (m_cdoini1(path, n) != 0) return finish(0);
    const int32_t kind = b0CurKind();
    st.kind = kind;
    int32_t failed = m_cdover(QVF_STREAM_VERSION);
    ceoUserData(1);
    const int32_t mode = kind == 1 ? 3 : kind;
    if (kind == 1) st.kind = 3;
    if (m_cdodim(mode) != 0) failed = 1;
    if (kind == 1) {
        // The model views first, each a pass of its own in the model kind;
        // then the sheet's own cells, the views' frames and its values.
        for (const int32_t sub : subViewsOf(w)) {
            pass(sub, Pass::SubView);
            CEOLOP();
        }
        if (m_cdodim(1) != 0) failed = 1;
        st.kind = 1;
        const int32_t sheet = gView.sheetOf ? gView.sheetOf(w) : 0;
        bool wrote = pass(w, Pass::Sheet, sheet);
        if (rangeFrameMembers(w, sheet, ceExportOptionGet(kAllFigures) != 0)) wrote = true;
        if (wrote && sheet > 0) ceomem(7, sheet, 1);
    } else {
        pass(w, Pass::Window);
        if (st.kind == 3) CEOLOP();
    }
    ceoUni();
    const int32_t ended = m_cdotrm1();
    if (failed != 0 || ended != 0) {
        if (messages) report("ceofil", 3807, ended);
        return finish(1);
    }
    if (messages) {
        if (gFailures > 0) report("ceofil", 3806, gFailures);
        else report("ceofil", 3803, 0);
    }
    return finish(0);
}

}  // extern "C"
