// Set-up helpers on the named roots, cell places, the closed id lists and
// the deletion of stored screen information.
#include "shell/namedroots.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/delete.h"
#include "db/modelinit.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/setcopy.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "shell/bgsave.h"
#include "shell/screenblocks.h"

namespace {

constexpr std::string_view kCoordSet = "座標系", kWindowSet = "ウィンドウ", kPlaneSet = "作業面",
                           kEnvSet = "ＣＡＤ環境", kPartsSet = "部品ＤＢ";
constexpr int32_t kChunk = 100;
constexpr int32_t kDefaultDate = 0x010107B3;  // 1971-01-01

int32_t gRefUnit = 0;
std::array<int32_t, 2> gRefDateTime{kDefaultDate, 0};

int32_t namedSet(std::string_view name)
{
    int32_t set = 0;
    if (m_a5iqsi(name.data(), static_cast<int32_t>(name.size()), &set) != 0) return 0;
    return set;
}

bool valid(int32_t record) { return record > 0 && m_a4vc(record) != 0; }

// The oldest member of a named set, 0 when it has none.
int32_t firstMember(int32_t set)
{
    if (set == 0) return 0;
    int32_t member = 0, n = 0, cursor = 0;
    m_a4sgf(set, &member, 1, &n, &cursor);
    return n >= 1 ? member : 0;
}

// The first record a leads to through data-side relation r, 0 when none.
int32_t related(int32_t a, int32_t r)
{
    if (!valid(a)) return 0;
    int32_t id = 0;
    b4FirstRelated(a, r, &id);
    return valid(id) ? id : 0;
}

// Every partner of a through relation r (the cursor runs out before any change).
std::vector<int32_t> partners(int32_t a, int32_t r)
{
    std::vector<int32_t> out;
    std::array<int32_t, kChunk> ids{};
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(a, r, ids.data(), kChunk, &n, &cursor);
        out.insert(out.end(), ids.begin(), ids.begin() + std::max(0, n));
    } while (cursor != 0 && n > 0);
    return out;
}

// The single record related to x through data-side relation 7, 0 when none or several.
int32_t owner(int32_t x)
{
    if (!valid(x)) return 0;
    std::array<int32_t, 2> ids{};
    int32_t n = 0, cursor = 0;
    m_a4sf(x, 7, ids.data(), 2, &n, &cursor);
    return n == 1 && cursor == 0 ? ids[0] : 0;
}

// 3 model root, 2 drawing root, 1 sheet root: the root that owns x; else 0.
int32_t kindOf(int32_t x)
{
    const int32_t o = owner(x);
    if (o == 0) return 0;
    for (const int32_t kind : {kKindModel, kKindDrawing, kKindSheet}) {
        const LayerGroupBlock* block = b0KindBlock(kind);
        if (block && block->root != 0 && block->root == o) return kind;
    }
    return 0;
}

// The data-side relations a record can be listed through: the relation
// tables of its type decide; a type without data-side relations has none.
bool listable(int32_t record)
{
    const int32_t type = m_a4gcc(record);
    return type == 2 || type == 3 || type == 10;
}

// A data-side relation of a record and the word it holds (the partner, or a link list).
struct DataRelation {
    int32_t relation, value;
};

// The data-side relations of a listable record in stored order. Type-2
// records of a drawing in named-slot mode (every new drawing) hold tagged
// entries whose tag names the relation; other records number their relations
// by data word.
std::vector<DataRelation> dataRelations(int32_t record)
{
    constexpr int32_t kMemberTag = 2;  // a set member's entry: tag and three words
    std::vector<DataRelation> out;
    const int32_t words = m_a4gdsz(record);
    if (m_a4gcc(record) == 2 && m_a4qrmod() == 1) {
        for (int32_t j = 1; j < words;) {
            const auto tag = static_cast<uint32_t>(m_a4gdx(record, j));
            out.push_back({static_cast<int16_t>(tag >> 16), m_a4gdx(record, j + 1)});
            j += (tag & 0xFF) == kMemberTag ? 4 : 2;
        }
    } else {
        for (int32_t j = 1; j <= words; ++j) out.push_back({j, m_a4gdx(record, j)});
    }
    return out;
}

// Removes every link of r's relation rel whose other side the kernel shows,
// but the one to keep (the set member r is reached from).
void unlinkRelation(int32_t r, int32_t rel, int32_t keep)
{
    for (const int32_t p : partners(r, rel)) {
        int32_t back = 0;
        if (p != keep && valid(p) && b1PartnerRelation(p, r, &back)) m_a4d(r, rel, p, back);
    }
}

// Deletes records with all they own, a chunk at a time. 0 or b4DeleteTree's status.
int32_t deleteRecords(const std::vector<int32_t>& ids)
{
    for (size_t at = 0; at < ids.size(); at += kChunk) {
        const auto n = static_cast<int32_t>(std::min<size_t>(kChunk, ids.size() - at));
        if (const int32_t r = b4DeleteTree(ids.data() + at, n); r != 0) return r;
    }
    return 0;
}

// Deletes members of a named set, at most limit rounds of 100 (0: until none
// is left). 0, or the failed deletion's status.
int32_t deleteMembers(int32_t set, int32_t limit)
{
    std::array<int32_t, kChunk> ids{};
    for (int32_t round = 0; limit == 0 || round < limit; ++round) {
        int32_t n = 0, cursor = 0;
        m_a4sg(set, ids.data(), kChunk, &n, &cursor);
        if (n <= 0) break;
        if (const int32_t r = b4DeleteTree(ids.data(), n); r != 0) return r;
        // A member the delete keeps (a coordinate system) leaves the set, so the listing shrinks.
        for (int32_t i = 0; i < n; ++i) {
            int32_t in = 0;
            if (valid(ids[size_t(i)]) && m_a4ss(ids[size_t(i)], &in) == 0 && in == set) m_a4ds(ids[size_t(i)]);
        }
    }
    return 0;
}

// The deletion notice of the database layer off for the life of an operation.
class QuietDelete {
public:
    QuietDelete() : previous_(b4DeleteSelSwitch(0)) {}
    ~QuietDelete() { b4DeleteSelSwitch(previous_); }
    QuietDelete(const QuietDelete&) = delete;
    QuietDelete& operator=(const QuietDelete&) = delete;

private:
    int32_t previous_;
};

}  // namespace

bool b1PartnerRelation(int32_t partner, int32_t record, int32_t* relation)
{
    *relation = 0;
    if (!valid(partner) || !listable(partner)) return false;
    const int32_t prefix = m_a4gcsz(partner);
    int32_t word = 0;
    m_a4bs(partner, record, &word);
    if (word > 0 && word <= prefix) {
        *relation = -word;
        return true;
    }
    // A side with several partners holds a link list of its own, and the
    // other side then holds that list: look through both, in either layout.
    auto ownList = [](int32_t v, int32_t owner) {
        return v != owner && valid(v) && m_a4gcc(v) == 4 && m_a4gc(v, 11) == owner;
    };
    auto stands = [&](int32_t v) { return v == record || ownList(v, record); };
    for (const DataRelation& d : dataRelations(partner)) {
        if (d.value == 0) continue;
        bool found = stands(d.value);
        if (!found && ownList(d.value, partner)) {
            const int32_t entries = m_a4gdsz(d.value);
            for (int32_t k = 1; k <= entries && !found; ++k)
                if (const int32_t e = m_a4gdx(d.value, k); e != 0) found = stands(e);
        }
        if (found && d.relation >= 1) {
            *relation = d.relation;
            return true;
        }
    }
    return false;
}

extern "C" {

int32_t b1InitCoordSystem(void)
{
    int32_t set = namedSet(kCoordSet);
    if (set == 0) m_a5cs(kCoordSet.data(), static_cast<int32_t>(kCoordSet.size()), 2, &set);
    if (set == 0) return 0;
    int32_t root = 0;
    if (const int32_t member = firstMember(set); member != 0) {
        a7AdoptWorkFrame(related(member, 5), &root);
    } else {
        static constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        int32_t created = 0, figure = 0;
        if (m_a4ci(set, &created) != 0 || created == 0) return kv::fail(1);
        if (a7NewCoordSystem(0, kIdentity, &figure) != 0 || figure == 0) {
            // No member without its figure: the next open would find an empty root.
            m_a4finf(created);
            return kv::fail(1);
        }
        m_a4l(created, 5, figure, 0);
        a7AdoptWorkFrame(figure, &root);
    }
    int32_t previous = 0;
    a7SwapCoordSystem(root, &previous);
    a7SetReadFrame(root, 0);
    return 0;
}

void b1LoadReferenceTime(void)
{
    static constexpr char kName[] = "基準時間";
    std::array<int32_t, 2> key{};
    std::memcpy(key.data(), kName, sizeof kName - 1);
    std::array<int32_t, 3> value{};
    int32_t got = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key.data(), 2, value.data(), 3, &got) == 0 && got == 3) {
        gRefUnit = value[0];
        gRefDateTime = {value[1], value[2]};
    } else {
        azerr = saved;
        gRefUnit = 0;
        gRefDateTime = {kDefaultDate, 0};
    }
}

void b1ReferenceTime(int32_t* unit, int32_t* dateTime)
{
    *unit = gRefUnit;
    dateTime[0] = gRefDateTime[0];
    dateTime[1] = gRefDateTime[1];
}

int32_t B1WSDL(void)
{
    QuietDelete quiet;
    const int32_t member = firstMember(namedSet(kWindowSet));
    if (const int32_t list = related(member, 8); list != 0 && listable(list)) {
        // The relations are read before the first unlink: an emptied named slot is cut out.
        std::vector<int32_t> relations;
        for (const DataRelation& d : dataRelations(list))
            if (d.relation >= 1 && std::find(relations.begin(), relations.end(), d.relation) == relations.end())
                relations.push_back(d.relation);
        std::vector<int32_t> unnamed;
        for (const int32_t i : relations) {
            for (const int32_t window : partners(list, i)) {
                int32_t back = 0;
                // The set's member stays with its list: only window records go.
                if (window == member || !valid(window) || !b1PartnerRelation(window, list, &back)) continue;
                m_a4d(list, i, window, back);
                // A named window record is kept by its name.
                if (m_a4gcnp(window) == 0) unnamed.push_back(window);
            }
        }
        if (deleteRecords(unnamed) != 0) return kv::fail(1);
    }
    if (const int32_t planes = namedSet(kPlaneSet); planes != 0 && deleteMembers(planes, 0) != 0) return kv::fail(1);
    return 0;
}

int32_t b1DropCadEnvView(int32_t flag)
{
    b1WorkListDiscard(flag);
    const int32_t scratch = b1SessionWorkDb();
    if (scratch == 0) return 0;
    int32_t caller = 0, ignored = 0;
    m_a4qvcb(&caller);
    m_a5xvcb(scratch, &ignored);
    const int32_t env = related(related(related(firstMember(namedSet(kEnvSet)), 8), 4), 8);
    if (env != 0) b4DeleteTree(&env, 1);
    m_a5xvcb(caller, &ignored);
    return 0;
}

int32_t b1CellPlace(int32_t record)
{
    if (!valid(record) || m_a4gcc(record) != 2) return 0;
    int32_t result = 0;
    if (const int32_t set = m_a4gsop(record); set != 0) {
        std::array<int32_t, 2> pairs{};
        int32_t n = 0, cursor = 0;
        m_a4sfp(record, 1, pairs.data(), 2, &n, &cursor);
        if (n > 1 || cursor != 0) return 0;
        if (n == 1) return kindOf(owner(pairs[0]));
        if (const int32_t d = kindOf(owner(record)); d != 0) return d + 3;
        int32_t db = 0, sheetGroups = 0;
        b4SheetGroupName(0, &db, &sheetGroups);
        if (sheetGroups != 0 && set == sheetGroups) return 10;
    } else if (const int32_t k = kindOf(record); k != 0) {
        result = k + 6;
    }
    // The top of the relation-7 chain: inside the parts database, the cell is the parts database's.
    std::set<int32_t> seen{record};
    int32_t top = record;
    for (int32_t next = m_a4sf1(top, 7); valid(next) && listable(next) && seen.insert(next).second;
         next = m_a4sf1(top, 7))
        top = next;
    int32_t shared = 0;
    b4SharedRecord(top, &shared);
    const int32_t parts = namedSet(kPartsSet);
    return parts != 0 && shared == parts ? 11 : result;
}

int32_t b1hszv0(int32_t record) { return b1hszv(record); }

void b1RootListStub(int32_t*, int32_t, int32_t* count)
{
    if (count) *count = 0;
}

int32_t b1DeleteScreenInfo(void)
{
    QuietDelete quiet;
    const int32_t member = firstMember(namedSet(kWindowSet));
    if (const int32_t windows = related(member, 8); windows != 0 && listable(windows)) {
        // Old-format window records: their links go, the records stay.
        const int32_t type = m_a4gcc(windows);
        if (type == 3 || type == 10) unlinkRelation(windows, 0, member);
        for (int32_t rel = 1; rel <= 99; ++rel) unlinkRelation(windows, rel, member);
    }
    if (const int32_t planes = namedSet(kPlaneSet); planes != 0) deleteMembers(planes, 1);
    if (const int32_t indexes = related(related(firstMember(namedSet(kEnvSet)), 8), 4); indexes != 0)
        if (b4DeleteTree(&indexes, 1) != 0) return kv::fail(2);
    return 0;
}

int32_t b1WorkListAppend(int32_t, const int32_t*, int32_t) { return kv::fail(1); }

void b1WorkListDiscard(int32_t) { b4DeleteListenerSet(1, 0); }

}  // extern "C"

void b1BindNamedRoots()
{
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, workListAppend, b1WorkListAppend);
    // The schedule's dates count from the drawing's reference time.
    KV_BIND(figures, referenceTime, [](int32_t* unit, int32_t* ymdt) {
        const auto date = static_cast<uint32_t>(gRefDateTime[0]);
        *unit = gRefUnit;
        ymdt[0] = static_cast<int32_t>(date & 0xFFFF);
        ymdt[1] = static_cast<int32_t>((date >> 16) & 0xFF);
        ymdt[2] = static_cast<int32_t>(date >> 24);
        ymdt[3] = gRefDateTime[1];
        return int32_t{0};
    });
    kv::db::setFigureServices(&figures);
}
