// Copying one part, with everything it is made of and the parts nested in
// it, between the drawing's internal parts and the slot's parts-database
// file, and the entries the rest of the system copies parts through.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "db/altsets.h"
#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/fields.h"
#include "db/intfile.h"
#include "db/options.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/relations.h"
#include "db/setcopy.h"
#include "db/setstore.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "parts/content.h"
#include "parts/copy.h"
#include "parts/keys.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/progress.h"
#include "view/basegroup.h"

namespace kv::parts {
namespace {

constexpr int32_t kFigures = 5, kContained = 8, kClassOf = 15, kPlacedIn = 20, kNested = 21;
constexpr int32_t kBitmapRef = 189;
constexpr char kCaption[] = "部品をコピーしています...";
constexpr std::string_view kTexture = "テクスチャー", kHatching = "ハッチング";

struct CopyRun {
    int32_t busy = 0;  // the outermost copy runs
    bool ownsProgress = false;
    // The source parts being copied on the way down, with their targets:
    // a part met again inside itself takes the target already made.
    std::vector<std::pair<int32_t, int32_t>> chain;
    // Records the copy made in the parts-database file, deleted when it fails.
    std::vector<int32_t> madeInFile;
    std::vector<int32_t> setsInFile;
    std::vector<int32_t> classesInFile;
    std::vector<int32_t> optionsInFile, filesInFile;
};
CopyRun& run()
{
    static CopyRun r;
    return r;
}

const CopyHooks* gHooks = nullptr;

// The chain bound: parts are not nested deeper than this in any drawing.
constexpr size_t kMaxDepth = 200;

int32_t kindDb(int32_t kind)
{
    const PartsDirCache* c = dirCache(kind, abGetDbSlot());
    int32_t db = c ? c->database : 0;
    if (kind == 1 && db == 0) m_a2qvcb(&db);
    return db;
}

// The class open in the kind; the directory itself, open once its class
// was closed, is none.
int32_t openItemOf(int32_t kind)
{
    const PartsDirCache* c = dirCache(kind, abGetDbSlot());
    return c && c->openItem != c->directory ? c->openItem : 0;
}

// The name of a record, blank-trimmed, read in the current database.
std::string nameOf(int32_t record, int32_t capacity)
{
    std::vector<char> b(static_cast<size_t>(capacity));
    int32_t length = 0;
    if (!validRecord(record) || m_a5gnamx(record, 1, b.data(), capacity, &length) > 1) return {};
    if (length < 0) length = capacity;
    return std::string(kv::parts::trimmedName(b.data(), std::min(length, capacity)));
}

// The name of the class (relation 15) of a part, in the current database.
std::string classNameOf(int32_t part)
{
    const int32_t cls = validRecord(part) ? m_a4sf1(part, kClassOf) : 0;
    return cls > 0 ? nameOf(cls, 100) : std::string();
}

bool step(int32_t position)
{
    if (gHooks && gHooks->interrupted && gHooks->interrupted(position)) return true;
    return b1ProgressStep(position) != 0;
}

// Deletes what a failed copy made in the parts-database file, the file as
// before it then.
void undoFileWrites()
{
    CopyRun& r = run();
    if (r.madeInFile.empty() && r.setsInFile.empty() && r.classesInFile.empty() && r.optionsInFile.empty() &&
        r.filesInFile.empty())
        return;
    const int32_t db = kindDb(2);
    for (auto it = r.madeInFile.rbegin(); it != r.madeInFile.rend(); ++it) {
        int32_t cls = 0;
        {
            DbScope scope(db);
            if (recordType(*it) != 2) continue;
            cls = m_a4sf1(*it, kClassOf);
        }
        if (cls > 0 && abOpenItemInSlot(2, cls, abGetDbSlot()) == 0) abdelk(2, *it);
    }
    for (auto it = r.classesInFile.rbegin(); it != r.classesInFile.rend(); ++it) {
        abCloseOpenItem(2, abGetDbSlot());
        abSetKeepGlobalIndex(1);
        abdelk(2, *it);
        abSetKeepGlobalIndex(0);
    }
    {
        DbScope scope(db);
        for (auto it = r.setsInFile.rbegin(); it != r.setsInFile.rend(); ++it)
            if (validRecord(*it)) m_a5ds0(*it);
    }
    if (!r.optionsInFile.empty()) {
        DbScope scope(db);
        b4OptBankLoad(2);
        for (int32_t id : r.optionsInFile) b4OptDelete(id);
        b4OptBankTerm(2, 3);
        b4OptBank(1);
    }
    if (!r.filesInFile.empty()) {
        DbScope scope(db);
        b4IntFileSelect();
        for (int32_t number : r.filesInFile) b4IntFileDel(number);
    }
    r.madeInFile.clear();
    r.setsInFile.clear();
    r.classesInFile.clear();
    r.optionsInFile.clear();
    r.filesInFile.clear();
}

// Whether the register holds the part (by absolute value, newest first).
bool registered(const int32_t* reg, int32_t count, int32_t id)
{
    for (int32_t i = count - 1; i >= 0; --i)
        if (reg[i] == id || reg[i] == -id) return true;
    return false;
}

// A figure whose first element is a bitmap reference gets the copy as its
// record; the other figures have their texture links rewritten.
int32_t repointTexture(int32_t holder, int32_t from, int32_t to)
{
    const std::vector<int32_t> figures = relatedAll(holder, kFigures);
    for (int32_t f : figures) {
        ReadFrameScope frame;
        a7SetReadFrame(0, 0);
        double words[5] = {};
        int32_t n = 0, cursor = 0;
        const int32_t r = a7ReadFigure(f, words, 5, &n, &cursor);
        int32_t head[2] = {};
        if ((r == 0 || r == 1) && n >= 2) std::memcpy(head, &words[0], sizeof head);
        if (head[0] == kBitmapRef) {
            int32_t payload[2];
            std::memcpy(payload, &words[1], sizeof payload);
            payload[0] = to;
            std::memcpy(&words[1], payload, sizeof payload);
            int32_t id = f, position = 0;
            if (a7WriteFigure(&id, words, std::min(n, 5), &position) != 0) return 11;
            continue;
        }
        kv::materials::api().bctkch(&f, 1, &from, &to, 1);
    }
    return 0;
}

int32_t copyOne(int32_t mode, int32_t sk, int32_t sp, int32_t tk, int32_t* tp, int32_t* textured, int32_t* reg,
                int32_t capacity, int32_t* count);

// One link of a copy to a nested part; a part used twice is linked once.
void link(int32_t from, int32_t relation, int32_t to, int32_t back)
{
    const std::vector<int32_t> held = relatedAll(from, relation);
    if (std::find(held.begin(), held.end(), to) == held.end()) m_a4l(from, relation, to, back);
}

// Copies a far-end part and gives back its copy and whether it is a texture.
int32_t copyNested(int32_t mode, int32_t sk, int32_t far, int32_t tk, int32_t* textured, int32_t* reg, int32_t capacity,
                   int32_t* count, int32_t* copy, bool* texture)
{
    const int32_t sdb = kindDb(sk);
    std::string cls;
    {
        DbScope scope(sdb);
        if (recordType(far) != 2) return 11;
        cls = classNameOf(far);
    }
    const bool shared = cls == kTexture || cls == kHatching;
    const int32_t slot = abGetDbSlot();
    *copy = 0;
    int32_t r = 0;
    const int32_t sourceDb = kindDb(sk), targetDb = kindDb(tk);
    bool viaSlot1 = false;
    if (shared && slot == 4) {
        // Textures and hatchings are kept with the 3D parts, in slot 1.
        SlotScope scope(1);
        abSetDbSlot(1);
        const PartsDirCache* c = dirCache(sk, 1);
        if (!c || c->database == 0) {
            if (sk == 1) {
                abBuildDirCache(1, 1);
            } else {
                char file[261] = {};
                int32_t length = 0;
                abGetDbSlotName(4, file, 260, &length);
                abOpenDbSlot(1, file, length, 2);
            }
        }
        // Only where slot 1 holds the same databases: the far end is read,
        // and its copy linked, there.
        if (kindDb(sk) == sourceDb && kindDb(tk) == targetDb) {
            viaSlot1 = true;
            r = copyOne(mode, sk, far, tk, copy, textured, reg, capacity, count);
        }
    }
    if (!viaSlot1) r = copyOne(mode, sk, far, tk, copy, textured, reg, capacity, count);
    if (r != 0) return r;
    DbScope scope(kindDb(tk));
    *texture = classNameOf(*copy) == kTexture;
    return 0;
}

// Step 7: the links to nested parts the graph copy handed back.
int32_t deferredLinks(int32_t mode, int32_t sk, int32_t tk, int32_t* textured, int32_t* reg, int32_t capacity,
                      int32_t* count, const std::vector<int32_t>& quads)
{
    const int32_t tdb = kindDb(tk);
    for (size_t i = 0; i + 3 < quads.size(); i += 4) {
        const int32_t copied = quads[i], rel = quads[i + 1], far = quads[i + 2], farRel = quads[i + 3];
        int32_t copy = 0;
        bool texture = false;
        if (const int32_t r = copyNested(mode, sk, far, tk, textured, reg, capacity, count, &copy, &texture); r != 0)
            return r;
        DbScope scope(tdb);
        if (!validRecord(copied) || rel <= 0) return 14;
        link(copied, rel, copy, farRel);
        if (texture) {
            *textured = 1;
            for (int32_t f : relatedAll(copied, kFigures)) kv::materials::api().bctkch(&f, 1, &far, &copy, 1);
        } else {
            int32_t figure = 0;
            if (abFindKeyedRef(copied, 0, far, &figure) == 0 && figure != 0) a7SetMemberRef(figure, far, copy);
        }
    }
    return 0;
}

// The relation-21 list the graph copy filled, read and freed.
std::vector<int32_t> takeDeferred(int32_t sdb, int32_t tdb)
{
    std::vector<int32_t> words;
    int32_t list = 0;
    b4RelHandleGet(5, kNested, &list);
    if (list != 0) {
        for (int32_t db : {sdb, tdb}) {
            DbScope scope(db);
            if (recordType(list) != 11) continue;
            const int32_t n = m_a4gdsz(list);
            words.resize(static_cast<size_t>(std::max(n, 0)));
            int32_t got = 0;
            if (n > 0) m_a4gdn(list, 1, n, words.data(), &got);
            words.resize(static_cast<size_t>(std::clamp(got, 0, n)));
            b4RelHandleFree(5, kNested);
            break;
        }
    }
    a5CopySetDbs(0, 0);
    return words;
}

// The records the part entry holds through the relations a copy follows,
// copied with what they own into the target and linked to the target entry
// as the source entry holds them. The source's own links are only read: a
// file is never written by a copy out of it, and a damaged link there ends
// the copy with a status instead of a stop. 0; 1 a relation of an unknown
// kind; the record copy's status.
int32_t copyGraph(int32_t sdb, int32_t tdb, int32_t sp, int32_t tp)
{
    struct Held {
        int32_t record, relation;
    };
    std::vector<Held> held;
    std::vector<int32_t> relations(100);
    int32_t n = 0, cursor = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        if (b4RelSlots(sp, relations.data(), 100, &n, &cursor) != 0) return 1;
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
            const int32_t r = relations[static_cast<size_t>(i)];
            if (r < 1 || r > 100 || kv::db::relFlag(1, r) == 0) continue;
            const int32_t kind = kv::db::relKind(r);
            if (kind == kv::db::kRelForward || kind == kv::db::kRelBackward || kind == kv::db::kRelNone) continue;
            if (kind > kv::db::kRelChain) return 1;
            std::vector<int32_t> ids(100);
            int32_t got = 0, at = 0;
            for (int inner = 0; inner < 100000; ++inner) {
                if (kind == kv::db::kRelPlain) m_a4sf(sp, r, ids.data(), 100, &got, &at);
                else if (kind == kv::db::kRelPairList) m_a4sbp(sp, r, ids.data(), 100, &got, &at);
                else m_a4sfh(sp, r, ids.data(), 100, kv::db::relPartner(r), &got, &at);
                for (int32_t k = 0; k < std::clamp(got, 0, 100); ++k)
                    if (const int32_t x = ids[static_cast<size_t>(k)]; validRecord(x)) held.push_back({x, r});
                if (at == 0 || got <= 0) break;
            }
        }
        if (cursor == 0 || n <= 0) break;
    }
    if (held.empty()) return 0;
    std::vector<int32_t> ids, copies(held.size());
    for (const Held& h : held) ids.push_back(h.record);
    a5CopySetDbs(sdb, tdb);
    const int32_t r = b4CopyWithOwned(ids.data(), static_cast<int32_t>(ids.size()), copies.data());
    if (r != 0) return r;
    DbScope target(tdb);
    if (!validRecord(tp)) return 1;
    for (size_t i = 0; i < held.size(); ++i) {
        const int32_t c = copies[i], rel = held[i].relation, partner = kv::db::relPartner(rel);
        if (!validRecord(c)) return 1;
        switch (kv::db::relKind(rel)) {
        case kv::db::kRelPlain: m_a4l(tp, rel, c, partner); break;
        case kv::db::kRelPairList: m_a4lh(c, partner, tp, rel); break;
        default: m_a4lh(tp, rel, c, partner); break;
        }
    }
    return 0;
}

// The set bracket of the file for a graph copy, with the record copy's set
// switch on while it is open. Without the drawing's sets loaded, or with a
// bracket another caller holds open, the sets stay where they are.
struct SetBracket {
    bool open = false, failed = false;
    int32_t switched = 0;
    SetBracket(int32_t fileDb, int32_t drawingDb)
    {
        switched = b4SetCopyGet();
        if (fileDb == 0 || drawingDb == 0 || kv::db::setStoreState().loadedDb != drawingDb) return;
        DbScope file(fileDb);
        const int32_t r = b5SessionBegin();
        failed = r == 3;
        open = r == 0;
        if (open) {
            b5SessionSetMode(1);
            b4SetCopySet(1);
        }
    }
    void close(int32_t disposition)
    {
        if (!open) return;
        open = false;
        b4SetCopySet(switched);
        b5SessionEnd(disposition);
    }
    ~SetBracket() { close(2); }
    SetBracket(const SetBracket&) = delete;
    SetBracket& operator=(const SetBracket&) = delete;
};

int32_t copyBody(int32_t mode, int32_t sk, int32_t sp, int32_t tk, int32_t* tp, int32_t* textured, int32_t* reg,
                 int32_t capacity, int32_t* count)
{
    const int32_t sdb = kindDb(sk), tdb = kindDb(tk);
    if (sdb == 0 || tdb == 0 || sdb == tdb) return 11;
    const int32_t slot = abGetDbSlot();
    // Step 2: the source part, its name, types and class.
    std::string name, clsName;
    int32_t types[3] = {};
    {
        DbScope scope(sdb);
        if (recordType(sp) != 2) return 11;
        name = nameOf(sp, 80);
        types[0] = m_a4gci1(sp);
        types[1] = m_a4gci2(sp);
        types[2] = m_a4gci3(sp);
        int32_t cls = m_a4sf1(sp, kClassOf);
        if (cls <= 0) cls = openItemOf(sk);
        if (cls <= 0 || recordType(cls) != 2) return 11;
        clsName = nameOf(cls, 100);
        if (clsName.empty()) return 12;
        abOpenItemInSlot(sk, cls, slot);
    }
    if (name.empty()) return 13;
    // Step 3: the target part found or made.
    if (*tp == 0) {
        int32_t tcls = 0, known = 0;
        if (tk == 2) {
            const int32_t saved = azerr;
            abFindClassId(2, clsName.data(), static_cast<int32_t>(clsName.size()), &known);
            azerr = saved;
        }
        if (abFindOrAddEntry(1, tk, clsName.data(), static_cast<int32_t>(clsName.size()), slot, &tcls) != 0 ||
            tcls == 0)
            return 13;
        if (tk == 2 && known == 0) run().classesInFile.push_back(tcls);
        int32_t id = 0;
        const int32_t saved = azerr;
        abFindNameIn(tk, name.data(), static_cast<int32_t>(name.size()), &id);
        azerr = saved;
        if (id > 0) {
            if (mode == 0) {
                *tp = id;
                return 0;
            }
            if (capacity > 0) {
                if (registered(reg, *count, id)) {
                    *tp = id;
                    return 0;
                }
                if (*count >= capacity) return 17;
                reg[(*count)++] = id;
            }
            if (const int32_t r = abClearPartIn(tk, id); r != 0) return 14;
            if (tk == 1) aoBaseDel(id, 1);
        } else {
            if (capacity > 0 && *count >= capacity) return 17;
            if (abRegisterNameIn(tk, name.data(), static_cast<int32_t>(name.size()), &id) != 0 || id == 0) return 13;
            if (capacity > 0) reg[(*count)++] = -id;
            if (tk == 2) run().madeInFile.push_back(id);
        }
        DbScope scope(tdb);
        m_a4pci1(id, types[0]);
        m_a4pci2(id, types[1]);
        m_a4pci3(id, types[2]);
        *tp = id;
    }
    run().chain.back().second = *tp;
    // Step 4: what the part is made of.
    if (step(1)) return 99;
    std::vector<int32_t> records{sp};
    {
        DbScope scope(sdb);
        std::vector<int32_t> batch(5000);
        int32_t cursor = 0;
        do {
            int32_t got = 0;
            if (abgetk(sp, batch.data(), 5000, &got, &cursor) != 0) return 16;
            records.insert(records.end(), batch.begin(), batch.begin() + std::clamp(got, 0, 5000));
        } while (cursor != 0);
    }
    if (const int32_t r = abCopyRecordSets(sk, records.data(), static_cast<int32_t>(records.size()), tk); r != 0)
        return r;
    // Step 5: the graph.
    if (step(2)) return 99;
    if (gHooks && gHooks->failGraph && gHooks->failGraph(tk)) return 14;
    int32_t graph = 0;
    {
        // Records of one slot layout copied into the other would lose their links.
        int32_t layout = 0;
        {
            DbScope target(tdb);
            layout = m_a4qrmod();
        }
        DbScope scope(sdb);
        if (m_a4qrmod() != layout) return 14;
        // The file's sets (集合) beside the drawing's, so that the copied
        // elements join the sets of the other side their sources are in.
        SetBracket sets(kindDb(2), kindDb(1));
        if (sets.failed) return 16;
        DbScope again(sdb);
        graph = copyGraph(sdb, tdb, sp, *tp);
        sets.close(graph == 0 && sk != 2 ? 3 : 2);
    }
    const std::vector<int32_t> quads = takeDeferred(sdb, tdb);
    if (graph != 0) return 14;
    // Step 6: the shared data the copied records refer to.
    if (step(5)) return 99;
    if (const int32_t r = abycar(sk, tk, *tp); r != 0) return r;
    if (step(7)) return 99;
    if (const int32_t r = abycbb(mode, sk, tk, *tp); r != 0) return r;
    if (const int32_t r = abCopyOptionTables(sk, records.data(), static_cast<int32_t>(records.size()), tk); r != 0)
        return r;
    // Step 7: nested parts reached from the copied records.
    if (const int32_t r = deferredLinks(mode, sk, tk, textured, reg, capacity, count, quads); r != 0) return r;
    if (step(9)) return 99;
    // Step 8: the part's own nested parts.
    std::vector<int32_t> nested;
    {
        DbScope scope(sdb);
        nested = relatedAll(sp, kNested);
    }
    for (int32_t far : nested) {
        int32_t copy = 0;
        bool texture = false;
        if (const int32_t r = copyNested(mode, sk, far, tk, textured, reg, capacity, count, &copy, &texture); r != 0)
            return r;
        DbScope scope(tdb);
        link(*tp, kNested, copy, kPlacedIn);
        if (!texture) {
            int32_t figure = 0;
            if (abFindKeyedRef(*tp, 0, far, &figure) == 0 && figure != 0) a7SetMemberRef(figure, far, copy);
        } else {
            *textured = 1;
            if (const int32_t r = repointTexture(*tp, far, copy); r != 0) return r;
        }
    }
    return 0;
}

int32_t copyOne(int32_t mode, int32_t sk, int32_t sp, int32_t tk, int32_t* tp, int32_t* textured, int32_t* reg,
                int32_t capacity, int32_t* count)
{
    CopyRun& r = run();
    // A part met again inside itself: its copy is the one being made.
    for (const auto& [source, target] : r.chain)
        if (source == sp && target != 0) {
            *tp = target;
            return 0;
        }
    if (r.chain.size() >= kMaxDepth) return 17;
    DbScope home;
    ReadFrameScope frame;
    const bool outer = r.busy == 0;
    if (outer) {
        r.busy = 1;
        r.ownsProgress = b1ProgressBegin(kCaption, -1, 0, 10, 1) == 0;
        r.madeInFile.clear();
        r.setsInFile.clear();
        r.classesInFile.clear();
        r.optionsInFile.clear();
        r.filesInFile.clear();
    }
    r.chain.emplace_back(sp, *tp);
    int32_t status = copyBody(mode, sk, sp, tk, tp, textured, reg, capacity, count);
    r.chain.pop_back();
    if (outer) {
        if (status != 0 && tk == 2) undoFileWrites();
        r.madeInFile.clear();
        r.setsInFile.clear();
        r.classesInFile.clear();
        r.optionsInFile.clear();
        r.filesInFile.clear();
        if (r.ownsProgress) b1ProgressEnd();
        r.ownsProgress = false;
        r.busy = 0;
        // The graph copy's databases and list never outlive the copy.
        a5CopySetDbs(0, 0);
    }
    return status;
}

}  // namespace

void setCopyHooks(const CopyHooks* hooks) { gHooks = hooks; }
const CopyHooks* copyHooks() { return gHooks; }
bool copyBusy() { return run().busy != 0; }
void noteSetMadeInFile(int32_t set) { run().setsInFile.push_back(set); }
void noteOptionMadeInFile(int32_t option) { run().optionsInFile.push_back(option); }
void noteFileMadeInFile(int32_t number) { run().filesInFile.push_back(number); }

}  // namespace kv::parts

using namespace kv::parts;

extern "C" {

int32_t abychn(int32_t mode, int32_t sourceKind, int32_t sourcePart, int32_t targetKind, int32_t* targetPart,
               int32_t* textured, int32_t* reg, int32_t capacity, int32_t* count)
{
    if ((sourceKind != 1 && sourceKind != 2) || (targetKind != 1 && targetKind != 2) || sourceKind == targetKind)
        return kv::fail(11);
    int32_t none = 0;
    if (!count) count = &none;
    if (!reg) capacity = 0;
    const int32_t r = copyOne(mode, sourceKind, sourcePart, targetKind, targetPart, textured, reg, capacity, count);
    return r == 0 ? (azerr = 0) : kv::fail(r);
}

int32_t abCopyPart(int32_t mode, int32_t sourceKind, int32_t sourcePart, int32_t targetKind, int32_t* targetPart,
                   int32_t* reg, int32_t capacity, int32_t* count)
{
    const int32_t slot = abGetDbSlot();
    const PartsDirCache* s = dirCache(sourceKind, slot);
    const PartsDirCache* t = dirCache(targetKind, slot);
    const int32_t sourceItem = s ? s->openItem : 0, targetItem = t ? t->openItem : 0;
    int32_t nested = 0, classLink = 0;
    b4RelFlagGet(5, kNested, &nested);
    b4RelFlagGet(4, kClassOf, &classLink);
    b4RelFlagSet(5, kNested, 1);
    b4RelFlagSet(4, kClassOf, 0);
    int32_t textured = 0;
    const int32_t r = abychn(mode, sourceKind, sourcePart, targetKind, targetPart, &textured, reg, capacity, count);
    b4RelFlagSet(4, kClassOf, classLink);
    b4RelFlagSet(5, kNested, nested);
    if (sourceItem > 0) abOpenItemInSlot(sourceKind, sourceItem, slot);
    if (targetItem > 0) abOpenItemInSlot(targetKind, targetItem, slot);
    if (textured != 0) kv::materials::api().BCZBDP();
    return r == 0 ? (azerr = 0) : kv::fail(r);
}

int32_t abychx(int32_t sourceKind, int32_t sourcePart, int32_t targetKind, int32_t* targetPart)
{
    const int32_t sdb = kindDb(sourceKind), tdb = kindDb(targetKind);
    if (*targetPart != 0) {
        DbScope scope(tdb);
        if (const int32_t r = abClearPartIn(targetKind, *targetPart); r != 0) return kv::fail(r);
    }
    std::vector<int32_t> nested(100);
    int32_t n = 0;
    {
        DbScope scope(sdb);
        for (;;) {
            n = 0;
            const int32_t r = abgetkkb(sourcePart, nested.data(), static_cast<int32_t>(nested.size()), &n);
            if (r == 0) break;
            if (r != 1 || nested.size() > 1000000) return kv::fail(3);
            nested.resize(nested.size() + 100);
        }
    }
    // The part itself and each nested part once, the given target first.
    std::vector<int32_t> reg(static_cast<size_t>(n) + 2);
    int32_t count = 0;
    if (*targetPart != 0) reg[static_cast<size_t>(count++)] = *targetPart;
    const int32_t r = abCopyPart(1, sourceKind, sourcePart, targetKind, targetPart, reg.data(),
                                 static_cast<int32_t>(reg.size()), &count);
    if (r != 0) return kv::fail(r);
    if (targetKind == 1) {
        int32_t texture = 0;
        abFindClass(kTexture.data(), static_cast<int32_t>(kTexture.size()), &texture);
        for (int32_t i = count - 1; i >= 0; --i) {
            const int32_t id = reg[static_cast<size_t>(i)];
            if (id <= 0) continue;
            aoBaseDel(id, 1);
            int32_t cls = 0;
            {
                DbScope scope(tdb);
                cls = validRecord(id) ? m_a4sf1(id, kClassOf) : 0;
            }
            if (texture == 0 || cls != texture) abRedisplayPart(id);
        }
    }
    return azerr = 0;
}

int32_t abCopyToInternal(int32_t dbPart, int32_t* internalPart)
{
    *internalPart = 0;
    int32_t count = 0;
    return abCopyPart(0, 2, dbPart, 1, internalPart, nullptr, 0, &count);
}

int32_t abOverwriteInternal(int32_t dbPart, int32_t* internalPart) { return abychx(2, dbPart, 1, internalPart); }

int32_t abCopyToDb(int32_t internalPart, int32_t* dbPart)
{
    *dbPart = 0;
    int32_t count = 0;
    return abCopyPart(0, 1, internalPart, 2, dbPart, nullptr, 0, &count);
}

}  // extern "C"
