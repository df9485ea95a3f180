// Small services of the edit command: turning a figure's faces over,
// picking a figure's material up for the material panel, and the names
// the shape edits give the edit inputs' option panel and handle.
//
// Invariants
//  - The material pick-up puts the attribute stack it saved back on every
//    way out, and the figure-attribute reading mode with it.
#include <algorithm>
#include <vector>

#include "db/attrstack.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/editinput.h"
#include "edit/notice.h"
#include "edits_internal.h"
#include "forms/opening.h"
#include "graphics/faces.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "materials/api.h"
#include "shape/faces.h"
#include "solid/streamtools.h"

namespace kv::shape::edits {
namespace {

using kv::db::EC;

constexpr int32_t kStackWords = 2000;
constexpr int32_t kStateWords = 200;

// Whether a top-level element (attributes and brackets passed over) is a
// face or a polyface.
bool hasFace(const std::vector<double>& s)
{
    const int64_t end = static_cast<int64_t>(s.size());
    for (int64_t pos = 0; pos < end;) {
        const int32_t k = kv::db::kindOf(kv::db::headerCode16(s.data() + pos));
        if (k == EC::Face || k == EC::Polyface) return true;
        const auto rule = kv::db::isBracketCode(kv::db::headerCode16(s.data() + pos)) ? kv::db::StepRule::SkipBrackets
                                                                                      : kv::db::StepRule::Element;
        if (!kv::db::stepElement(s.data(), end, pos, rule)) return false;
    }
    return false;
}

// The attribute stack as found, put back when the scope ends.
class SavedAttributes {
public:
    SavedAttributes() : block_(kStackWords) { ok_ = a7AttrSave(block_.data(), kStackWords, &n_) == 0; }
    ~SavedAttributes()
    {
        if (ok_) a7AttrRestore(block_.data(), n_);
    }
    SavedAttributes(const SavedAttributes&) = delete;
    SavedAttributes& operator=(const SavedAttributes&) = delete;
    bool ok() const { return ok_; }

private:
    std::vector<int32_t> block_;
    int32_t n_ = 0;
    bool ok_ = false;
};

// The attribute record of the figure's cell pushed as a level; false when
// the push fails (no cell or no record pushes nothing).
bool pushCellAttributes(int32_t figure)
{
    const int32_t entry = m_a4gokk(figure);
    if (entry <= 0) return true;
    const int32_t cell = b0EntryCell(entry);
    if (cell <= 0) return true;
    int32_t record[2] = {}, got = 0, cursor = 0;
    m_a4sf(cell, 17, record, 2, &got, &cursor);
    if (got < 1 || record[0] <= 0) return true;
    std::vector<int32_t> words(kStateWords);
    int32_t read = 0;
    m_a4gdn(record[0], 1, kStateWords, words.data(), &read);
    if (read <= 0) return true;
    return a7AttrPush(words.data(), read) == 0;
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" {

int32_t b0rvpl(int32_t figure)
{
    using namespace kv::shape::edits;
    kv::WorkLevel level("b0rvpl");
    std::vector<double> stream;
    if (!readFigure(figure, stream)) return kv::fail(azerr != 0 ? 1 : 2);
    if (!hasFace(stream)) {
        show("b0rvpl", 4019, 0);
        return 0;
    }
    const int32_t words = static_cast<int32_t>(stream.size());
    a8RevStream(stream.data(), words, stream.data());
    agFaceNormals(stream.data(), words);
    int32_t id = figure, position = 0;
    if (a7WriteFigure(&id, stream.data(), words, &position) != 0) return kv::fail(2);
    if (B0CEE62(&figure, 1) != 0) return kv::fail(3);
    return 0;
}

int32_t B0ZHPZ(int32_t mode, int32_t figure, int32_t* buffer, int32_t capacity, int32_t* words)
{
    using namespace kv::shape::edits;
    if (words) *words = 0;
    if (figure <= 0 || m_a4vc(figure) != 1) return kv::fail(3);
    kv::WorkLevel level("B0ZHPZ");
    SavedAttributes saved;
    if (!saved.ok()) return kv::fail(2);
    a7AttrReset();
    if (!pushCellAttributes(figure)) return kv::fail(2);
    int32_t readMode = 0;
    a7GetAttrMode(&readMode);
    if (readMode != 0) a7SetAttrMode(0);
    std::vector<double> stream;
    const bool read = figure > 0 && readFigure(figure, stream);
    if (readMode != 0) a7SetAttrMode(readMode);
    if (!read || stream.empty()) return kv::fail(3);

    // The attributes ahead of the first element that is not one.
    const int64_t end = static_cast<int64_t>(stream.size());
    int64_t pos = 0;
    std::vector<double> ahead;
    while (pos < end) {
        const int32_t code = kv::db::headerCode16(stream.data() + pos);
        const int64_t at = pos;
        if (kv::db::isBracketCode(code)) {
            if (!kv::db::stepElement(stream.data(), end, pos, kv::db::StepRule::Element)) break;
            continue;
        }
        if (!kv::db::isAttributeCode(code)) break;
        if (!kv::db::stepElement(stream.data(), end, pos)) break;
        ahead.insert(ahead.end(), stream.begin() + at, stream.begin() + pos);
    }
    if (!ahead.empty() &&
        a7AttrPush(reinterpret_cast<const int32_t*>(ahead.data()), static_cast<int32_t>(2 * ahead.size())) != 0)
        return kv::fail(2);
    std::vector<int32_t> state(kStateWords);
    int32_t n = 0;
    if (a7AttrCurrent(state.data(), kStateWords, &n) != 0) return kv::fail(2);
    if (n <= 0) return 0;
    const MaterialsApi& s = kv::materials::api();
    const double* element = pos < end ? stream.data() + pos : nullptr;
    const int32_t elementWords = element ? static_cast<int32_t>(kv::db::elementWords(element)) : 0;
    // The state counts 4-byte words; the materials count the stream in 8-byte words.
    const int32_t t = s.bcTexMapCoords(state.data(), n / 2, element, elementWords);
    if (t != 0 && t != 3) return 0;
    switch (mode) {
    case 0:
        if (!buffer || n > capacity) return kv::fail(1);
        std::copy(state.begin(), state.begin() + n, buffer);
        if (words) *words = n;
        break;
    case 1:
        s.bcRefreshPanel1();
        s.bcSetTexName1(state.data(), n / 2);
        break;
    case 2:
        s.bcRefreshPanel2();
        s.bcSetTexName2(state.data(), n / 2);
        break;
    default: break;
    }
    return 0;
}

void b0ZhpzPick(int32_t mode, int32_t figure)
{
    // No status to give: the caller's status word stays as it was.
    const int32_t status = azerr;
    if (mode == 1 || mode == 2) B0ZHPZ(mode, figure, nullptr, 0, nullptr);
    azerr = status;
}

int32_t b0EditOptionPanel(int32_t mode, int32_t kind, const double* values, int32_t count, int32_t* window)
{
    (void)count;
    *window = 0;
    int32_t n = 0;
    if (mode == 1) n = kind == 1 ? 233 : kind == 2 ? 234 : kind == 4 ? 235 : 0;
    if (mode == 2) n = kind == 0 ? 239 : kind == 1 ? 236 : kind == 2 ? 237 : kind == 4 ? 238 : 0;
    if (n == 0) return 0;
    if (b0EditPanelOpen(kind, mode, values) != 0) return 0;
    if (bxhdsp(n) != 0) {
        bxCloseWindow(n);
        return 0;
    }
    *window = n;
    return 0;
}

void b0EditCopyCount(int32_t* count) { b0EditPanelCopies(0, count); }

void b0CloseOptionPanel(int32_t window)
{
    if (window != 0) bxCloseWindow(window);
}

void b0EditHandleShow(int32_t window, const int32_t* figures, int32_t count)
{
    b0AxisHandleSetup(window, figures, count);
}

void b0EditHandleErase(void) { b0AxisHandleClear(); }

}  // extern "C"
