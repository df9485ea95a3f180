// Helpers of the importers.
//
// Invariants
//  - b0DelWithNotice gives the collect flags of the relations it sets back
//    on every way out, and releases every collected-id record it used.
#include <algorithm>
#include <vector>

#include "db/delete.h"
#include "db/importhelpers.h"
#include "db/relations.h"
#include "db/services.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

constexpr int32_t kFigure = 5, kOpening = 14, kDefinition = 23;

int32_t gKeepFailed = 1;
float gImportFloat = 0.0f;

// The ids of a collected-id record in batches of 100, each passed on
// (negated when asked); the record is released.
template <class F>
void drain(int32_t relation, bool negate, F pass)
{
    int32_t list = 0;
    b4RelHandleGet(6, relation, &list);
    if (list == 0) return;
    std::vector<int32_t> ids = kv::db::recordWords(list);
    if (negate)
        for (int32_t& id : ids) id = -id;
    for (size_t i = 0; i < ids.size(); i += 100)
        pass(ids.data() + i, static_cast<int32_t>(std::min<size_t>(100, ids.size() - i)));
    b4RelHandleFree(6, relation);
}

// Saves and sets the collect flags, and gives them back on the way out.
class CollectFlags {
public:
    explicit CollectFlags(bool definitions) : definitions_(definitions)
    {
        for (int i = 0; i < count(); ++i) {
            b4RelFlagGet(6, kRelations[i], &kept_[i]);
            b4RelFlagSet(6, kRelations[i], 1);
        }
    }
    ~CollectFlags()
    {
        for (int i = 0; i < count(); ++i) b4RelFlagSet(6, kRelations[i], kept_[i]);
    }
    CollectFlags(const CollectFlags&) = delete;
    CollectFlags& operator=(const CollectFlags&) = delete;

private:
    static constexpr int32_t kRelations[3] = {kOpening, kFigure, kDefinition};
    int count() const { return definitions_ ? 3 : 2; }
    bool definitions_;
    int32_t kept_[3] = {0, 0, 0};
};

void notifyDisplays(const int32_t* ids, int32_t n)
{
    kv::db::serviceDisplayRemove(ids, n);
    kv::db::serviceSheetDeleteNotice(ids, n);
}

}  // namespace

extern "C" {

void b0SetKeepFailed(int32_t value) { gKeepFailed = value; }

int32_t b0GetKeepFailed(int32_t* out)
{
    *out = gKeepFailed;
    return 0;
}

int32_t b0DelWithNotice(int32_t mode, const int32_t* ids, int32_t n)
{
    CollectFlags flags(mode == 2);
    if (n > 0 && b4DeleteTree(ids, n) != 0) return azerr = 1;
    int32_t figures = 0;
    b4RelHandleGet(6, kFigure, &figures);
    if (figures != 0) {
        drain(kFigure, false, notifyDisplays);
        drain(kOpening, true, notifyDisplays);
    }
    if (mode == 2) {
        int32_t list = 0;
        b4RelHandleGet(6, kDefinition, &list);
        if (list == 0) {
            if (m_a4cwk(&list) != 0 || list == 0) return azerr = 1;
            kv::db::relHandleSet(6, kDefinition, list);
        }
        if (n > 0 && m_a4pdn(list, m_a4gdsz(list) + 1, n, ids) != 0) return azerr = 1;
        drain(kDefinition, false, [](const int32_t* batch, int32_t count) {
            kv::db::serviceKeyIndexRemove(batch, count);
        });
    }
    return 0;
}

int32_t b0DelWithNotice1(const int32_t* ids, int32_t n) { return b0DelWithNotice(1, ids, n); }
int32_t b0DelWithNotice2(const int32_t* ids, int32_t n) { return b0DelWithNotice(2, ids, n); }

void b0ImportStub(int32_t, int32_t, int32_t) {}

float b0ImportFloatGet(void) { return gImportFloat; }
void b0ImportFloatSet(float value) { gImportFloat = value; }

}  // extern "C"
