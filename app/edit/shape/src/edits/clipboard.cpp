// Clipboard copy and paste of figures as an exchange record stream.
//
// Invariants
//  - A paste reads nothing that is not a sound stream: the block is taken
//    only when its size is whole words and fits the work buffer, and every
//    record head is checked to stay inside it before the reader sees it.
//  - The current layer and group and the drawing's work value are the same
//    after a paste as before it, on every way out.
//  - The exchange writer's group-record option is put back before the
//    copy's output ends, also when an element fails.
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "layers/current.h"
#include "layers/model.h"
#include "shape/clipboard.h"
#include "qvf/api.h"
#include "view/winaccess.h"
#include "window/clipboard.h"

namespace {

constexpr int32_t kGroupRecords = 3;
constexpr int32_t kSheet = 1;

int32_t codeOf(const double* w) { return kv::db::lowInt(w); }
int32_t countOf(const double* w) { return kv::db::highInt(w); }

// The current layer, group and work value, put back when the scope ends.
class KeptCurrent {
public:
    KeptCurrent() : kind_(b0CurKind())
    {
        b0GetCurGroupId(kind_, &group_);
        b0GetCurLayerId(kind_, &layer_);
        work_ = bwGetDbWorkValue();
        bwSetDbWorkValue(0);
    }
    ~KeptCurrent()
    {
        if (group_ > 0) b0SetCurGroup(kind_, group_);
        if (layer_ > 0) b0SetCurLayer(kind_, layer_);
        bwSetDbWorkValue(work_);
    }
    KeptCurrent(const KeptCurrent&) = delete;
    KeptCurrent& operator=(const KeptCurrent&) = delete;
    int32_t kind() const { return kind_; }

private:
    int32_t kind_ = 3, group_ = 0, layer_ = 0, work_ = 0;
};

}  // namespace

extern "C" {

int32_t b0ClipStreamCheck(const double* stream, int32_t words)
{
    if (!stream || words < 2) return 3;
    bool kindSeen = false;
    for (int64_t pos = 0; pos < words;) {
        const int32_t code = codeOf(stream + pos), count = countOf(stream + pos);
        if (count < 0 || count > words - pos - 1) return 3;
        if (pos == 0) {
            if (code != QVF_VERSION || count < 1 || kv::db::highInt(stream + 1) != QVF_STREAM_VERSION) return 3;
        } else if (code == QVF_CURRENT_MODE) {
            if (count < 1) return 3;
            kindSeen = true;
        } else if (code < 30000 && !kindSeen) {
            return 3;
        }
        pos += int64_t{count} + 1;
    }
    return 0;
}

int32_t ceStreamKind(const double* stream, int32_t words)
{
    for (int64_t pos = 0; stream && pos < words;) {
        const int32_t count = countOf(stream + pos);
        if (count < 0 || count > words - pos - 1) break;
        if (codeOf(stream + pos) == QVF_CURRENT_MODE && count >= 1) return kv::db::lowInt(stream + pos + 1);
        pos += int64_t{count} + 1;
    }
    return 3;
}

int32_t ceBlockKind(const double* stream, int32_t words) { return ceStreamKind(stream, words); }

int32_t b0ccpy(const int32_t* figures, int32_t count)
{
    const QvfApi& s = kv::qvf::api();
    kv::WorkLevel level("b0ccpy");
    int32_t free = 0;
    m_adlwb(2, &free);
    const int32_t size = free / 2;
    double* area = nullptr;
    if (size < 2 || m_adgwbd(size, &area) != 0 || !area) return kv::fail(1);
    const int32_t kind = b0CurKind();
    s.ceRefreshFrameIds();
    if (m_cdoini2(area, size) != 0) return kv::fail(1);
    int32_t written = 0;
    if (m_cdover(QVF_STREAM_VERSION) != 0 || m_cdodim(kind) != 0) {
        m_cdotrm2(&written);
        return kv::fail(3);
    }
    const int32_t option = s.ceOptionGet(kGroupRecords);
    if (kind == kSheet) s.ceOptionSet(kGroupRecords, 0);
    int32_t status = 0;
    for (int32_t i = 0; i < count && status == 0; ++i)
        if (s.ceoker(0, m_a4gokk(figures[i]), figures[i]) != 0) status = 2;
    if (status == 0 && s.ceoUni() != 0) status = 2;
    if (kind == kSheet) s.ceOptionSet(kGroupRecords, option);
    m_cdotrm2(&written);
    s.ceKeySetsDrop();
    if (status != 0) return kv::fail(status);
    if (written > 0) {
        int32_t format = 0;
        ajwClipboardFormat(&format);
        if (ajwClipboardPut(format, area, written * 8) != 0) return kv::fail(3);
    }
    return 0;
}

int32_t b0cpst(int32_t* ids, int32_t capacity, int32_t* count)
{
    *count = 0;
    const QvfApi& s = kv::qvf::api();
    KeptCurrent kept;
    kv::WorkLevel level("b0cpst");
    int32_t format = 0, bytes = 0;
    ajwClipboardFormat(&format);
    if (ajwClipboardSize(format, &bytes) != 0 || bytes <= 0 || bytes % 8 != 0) return kv::fail(3);
    int32_t free = 0;
    m_adlwb(2, &free);
    const int32_t words = bytes / 8;
    if (words > free) return kv::fail(3);
    double* area = nullptr;
    if (m_adgwbd(words, &area) != 0 || !area) return kv::fail(1);
    int32_t got = 0;
    if (ajwClipboardGet(format, area, bytes, &got) != 0 || got != bytes) return kv::fail(3);
    if (b0ClipStreamCheck(area, words) != 0) return kv::fail(3);
    if (ceStreamKind(area, words) != kept.kind()) return kv::fail(4);
    s.ceRefreshFrameIds();
    if (s.ceReadMemory(area, words) != 0) return kv::fail(2);
    int32_t n = 0;
    if (s.cekget(ids, capacity, &n) != 0 || n < 0 || n > capacity) return kv::fail(2);
    for (int32_t i = 0; i < n; ++i) {
        int32_t figure = 0;
        b4FirstRelated(ids[i], 5, &figure);
        if (figure > 0) ids[(*count)++] = figure;
    }
    const int32_t r = s.ceimnt();
    s.ceKeySetsDrop();
    if (r != 0) return kv::fail(2);
    return 0;
}

}  // extern "C"
