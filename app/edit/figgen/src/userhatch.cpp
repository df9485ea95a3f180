// The user hatches kept as entries of parts-database slot 3, and the
// changed-table list of the attribute panels.
#include "figgen/userhatch.h"

#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/relations.h"
#include "db/stream.h"
#include "figgen/services.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "parts/api.h"

// Keeps two things: the figures of named hatch entries, and a short list of table kinds that have
// changed. A name is registered first, which gives the entry id, and the figures are then stored
// against that id through named relations, the frame ahead of the pattern when both are written.
// Results come back as status codes with 0 for success. The list of changed kinds is global and
// holds distinct values in order of arrival.
struct BcChangedTables bcChangedTables = {};

namespace {

constexpr char kClass[] = "ハッチング";

// The figure of the entry related through the relation named, rewritten in
// place or written new and linked.
int32_t storeRelated(int32_t entry, const char* relation, const double* stream, int32_t words, int32_t* flag)
{
    int32_t rel = 0, partner = 0;
    b4RelByName(relation, int32_t(std::strlen(relation)), &rel, &partner);
    if (rel <= 0) return 2;
    int32_t id = m_a4sf1(entry, rel);
    const bool fresh = id <= 0;
    if (fresh) id = 0;
    // The store may rewrite the stream it is given.
    std::vector<double> copy(stream, stream + words);
    int32_t position = flag ? *flag : 0;
    const int32_t st = a7WriteFigure(&id, copy.data(), words, &position);
    if (flag) *flag = position;
    if (st != 0) return st;
    // The link is made after the write has succeeded, so a failed write leaves no relation behind.
    if (fresh) m_a4l(entry, rel, id, partner < 0 ? 0 : partner);
    return 0;
}

}  // namespace

int32_t apUHatRegisterName(const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    const PartsApi& s = kv::parts::api();
    if (s.abSelectDbSlot(3) != 0) return m_azerr(3);
    // The hatching class is a reserved name: found or made with reserved names allowed.
    int32_t cls = 0;
    if (s.abFindOrAddEntry(1, 1, kClass, int32_t(sizeof kClass - 1), 3, &cls) != 0) return m_azerr(2);
    int32_t found = 0;
    if (s.abFindName(name, length, &found) == 0 && found != 0) {
        *id = found;
        // A name already taken gives its id back together with status 4, so a non-zero id alone
        // does not mean a new entry.
        return m_azerr(4);
    }
    if (s.abRegisterName(name, length, id) != 0) {
        *id = 0;
        return m_azerr(2);
    }
    azerr = 0;
    return 0;
}

int32_t apUserHatchCreate(const char* name, int32_t length, int32_t* id)
{
    return apUHatRegisterName(name, length, id);
}

int32_t apUHatStoreFigures(int32_t entry, const double* pattern, int32_t words, const double* frame, int32_t* flag)
{
    int32_t target = 0, attrs = 0;
    a7GetReadFrame(&target, &attrs);
    a7SetReadFrame(0, attrs);
    // Restores the read frame on every return below, including the early ones.
    struct Put {
        int32_t target, attrs;
        ~Put() { a7SetReadFrame(target, attrs); }
    } put{target, attrs};
    if (!flag || *flag == 0) {
        // The count leaves out the header word itself: a count of 12 means 13 words to store.
        const int32_t n = kv::db::headerCount(frame) + 1;
        if (n < 1) return 2;
        int32_t none = 0;
        if (const int32_t st = storeRelated(entry, "ＢＯＸ子", frame, n, &none); st != 0) return st;
    }
    return storeRelated(entry, "図形子", pattern, words, flag);
}

int32_t apUserHatchStore(int32_t entry, const double* pattern, int32_t words, const double* frame, int32_t* flag)
{
    return apUHatStoreFigures(entry, pattern, words, frame, flag);
}

void bcNoteTableChange(int32_t kind)
{
    BcChangedTables& t = bcChangedTables;
    for (int32_t i = 0; i < t.count; ++i)
        if (t.kinds[i] == kind) return;
    // With 32 kinds held, a new one is not recorded.
    if (t.count < 32) t.kinds[t.count++] = kind;
}

void bcAttrMarkHandOut(int32_t kind) { bcNoteTableChange(kind); }

void bcCopyWords(const double* source, int32_t n, double* target)
{
    // Source and target may overlap, hence memmove; n of 0 or less copies nothing.
    if (n > 0 && source != target) std::memmove(target, source, sizeof(double) * size_t(n));
}
