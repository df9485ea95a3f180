// The two-pass record copy: pass 1 makes one empty copy per queued record
// and leaves minus its id in the source's prefix word 4; pass 2 fills each
// copy by its type, re-pointing references between copied records to the
// copies and dropping (another drawing) or re-linking (the same drawing,
// where the copy link flag allows) references to records outside the set.
//
// Invariants
//  - Source records are read with the source current; every write of a
//    copy happens with the database that holds it current, and the source
//    is current again when a routine returns.
//  - A reference read from a record is followed only when it names a record
//    of the current database; damage ends the filler with its status.
//  - A prefix word naming a record outside the copied set becomes 0.
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "db/copyqueue.h"
#include "db/figurerefs.h"
#include "db/kindtables.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "copy_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kBatch = 100;
constexpr int32_t kSetNameBytes = 100;   // the longest name a named set takes

// The database that holds the copies: 0 (no switch) inside one drawing.
int32_t copyHome()
{
    const CopyDbs d = copyDbs();
    return d.crossing != 0 ? d.target : 0;
}
bool crossing() { return copyDbs().crossing != 0; }

// The copy of a prefix reference: 0 for a record outside the copied set.
int32_t prefixCopy(int32_t x) { return x > 0 ? copyIdOf(x) : 0; }

// A name record copied for owner c: prefix words 10-11 and at most 100
// data words. Throws 1 when it cannot be made.
int32_t copyNameRecord(int32_t name, int32_t c)
{
    // The name record is read in full before the switch to the copies' database below. Its id
    // means something only in the source, so a read after the switch would look in the wrong
    // drawing.
    if (!validRecord(name)) throw CopyStop{1};
    const int32_t w11 = m_a4gc(name, 11);
    std::array<int32_t, 100> words{};
    int32_t got = 0;
    const int32_t n = std::min(100, m_a4gdsz(name));
    if (n > 0) m_a4gdn(name, 1, n, words.data(), &got);
    CurrentDb db(copyHome());
    int32_t id = 0;
    if (m_a4cd(&id) != 0 || id == 0) throw CopyStop{1};
    m_a4pc(id, 10, c);
    m_a4pc(id, 11, w11);
    if (got > 0) m_a4pdn(id, 1, got, words.data());
    return id;
}

// Prefix words 7-12 of an entity or list record into its copy: the name
// record copied, word 8 cleared, the rest taken; a list record's owner
// words (9 and 11) name the owners' copies.
void copyPrefixWords(int32_t r, int32_t c, bool owners)
{
    // pw[k] holds prefix word 7 + k, so pw[0] is word 7, pw[2] word 9 and pw[4] word 11. Words 10
    // and 12 pass through unchanged.
    std::array<int32_t, 6> pw{};
    int32_t got = 0;
    m_a4gcn(r, 7, 6, pw.data(), &got);
    // This has to run before the switch below: copyNameRecord expects the source to be current,
    // does its own switch and gives the source back.
    if (pw[0] > 0) pw[0] = copyNameRecord(pw[0], c);
    pw[1] = 0;
    if (owners) {
        pw[2] = prefixCopy(pw[2]);
        pw[4] = prefixCopy(pw[4]);
    }
    CurrentDb db(copyHome());
    m_a4pcn(c, 7, 6, pw.data());
}

// Position of x among the data words of list u, 1-based; size + 1 when absent.
int32_t positionIn(int32_t u, int32_t x)
{
    // For words {7, 12, 5}, looking up 12 gives 2 and looking up 9 gives 4, the place just behind
    // the last word.
    const std::vector<int32_t> w = recordWords(u);
    const auto it = std::find(w.begin(), w.end(), x);
    return it == w.end() ? m_a4gdsz(u) + 1 : static_cast<int32_t>(it - w.begin()) + 1;
}

// Partner and copy link of reach relation b, by the owner's type.
struct ReachRule {
    // Both stay 0 when no rule is looked up. The fillers test copyLink == 1, so a default rule
    // makes no links to outside records.
    int32_t partner = 0, copyLink = 0;
};
// Owners of types 2 and 3 take the rule from the relation tables, type 10 from the kind's field
// description. Another owner type ends the filler with status 1. The owner's id has to be resolved
// by the caller in the database that holds it.
ReachRule reachRule(int32_t ownerType, int32_t b)
{
    switch (memberType(ownerType)) {
    case 2: case 3: return {relPartner(b), relFlag(4, b)};
    case 10: {
        const KindField f = kindField(b);
        return {f.partner, f.copyLink};
    }
    default: throw CopyStop{1};
    }
}

// A link record's relation word as a data-side relation: in the plain
// layout it counts the prefix words of its owner too.
int32_t linkRelation(int32_t owner, int32_t relation)
{
    // With 20 prefix words in the owner, relation 26 becomes 6, and relation 15 is held at 0
    // instead of going negative. The owner is looked up in the current database, so the caller
    // switches first when the owner is a copy.
    if (namedSlotLayout() || !validRecord(owner)) return relation;
    return std::max(0, relation - m_a4gcsz(owner));
}

// Writes of one copy, applied in the database that holds it.
struct CopyWrites {
    // The fillers collect writes here while the source is current and hand them over in one
    // switch, instead of changing databases for each word.
    std::vector<std::pair<int32_t, int32_t>> words;   // (data word, value)
    std::vector<int32_t> appended;                    // behind the last data word
    void apply(int32_t c) const
    {
        CurrentDb db(copyHome());
        // Positioned words go first. The append position below is taken from the size the copy has
        // after them, so appended words never land on a positioned one.
        for (const auto& [p, v] : words) m_a4pd(c, p, v);
        if (!appended.empty())
            m_a4pdn(c, m_a4gdsz(c) + 1, static_cast<int32_t>(appended.size()), appended.data());
    }
};

// Re-makes for copy c the relation that r has through slot value v, where v lies outside the set.
// copyEntity calls it only inside one drawing and only when the copy link flag of rel is not 0. A
// list or link record in the slot is not linked itself; its owner, or the records it relates to r,
// are.
void entityOutsideLink(int32_t r, int32_t c, int32_t rel, int32_t v)
{
    const int32_t partner = relPartner(rel);
    if (!validRecord(v)) throw CopyStop{1};
    switch (memberType(m_a4gcc(v))) {
    case 3:
    case 4: {
        // The owner of a link record stands in prefix word 11, that of a list record in word 9.
        // When the owner is r itself, the slot holds r's own collection and its related records
        // are walked; otherwise the owner is the other end of the relation.
        const int32_t o = m_a4gc(v, m_a4gcc(v) == 4 ? 11 : 9);
        if (o == r) {
            // The related records are gathered before the first link is made, so m_a4l does not
            // run in the middle of the walk over r's relation.
            std::vector<int32_t> related;
            forEachListed(m_a4sf, r, rel, kBatch, [&](int32_t u) { related.push_back(u); });
            for (int32_t u : related) {
                // A related record that is itself queued ends the filler with status 2, because a
                // link from the copy to the source record would then mix the copied set with its
                // originals.
                if (queuedRecord(u)) throw CopyStop{2};
                if (!validRecord(u)) throw CopyStop{1};
                m_a4l(c, rel, u, partner);
            }
        } else {
            if (queuedRecord(o)) throw CopyStop{2};
            if (!validRecord(o)) throw CopyStop{1};
            m_a4l(c, rel, o, partner);
        }
        return;
    }
    case 5: case 8: return;
    case 2: case 10: case 11: m_a4l(c, rel, v, partner); return;
    default: throw CopyStop{1};
    }
}

// Fills the copy of an entity slot by slot. A negative id is a mapped entry: its record existed
// before the copy, so its prefix words are left alone and only the slots are filled.
int32_t copyEntity(int32_t id)
{
    const int32_t r = id < 0 ? -id : id;
    const int32_t c = copyIdOf(r);
    if (c <= 0) throw CopyStop{1};
    if (id > 0) copyPrefixWords(r, c, false);
    const bool named = namedSlotLayout();
    const bool cross = crossing();
    CopyWrites out;
    const EntityView entity(r, named);
    for (const EntitySlot& s : entity.slots()) {
        const int32_t rel = s.relation, v = s.value;
        const int32_t kind = relationKindOf(rel);
        if (kind == kRelForward || kind == kRelBackward) continue;
        // In the plain layout a word without a relation, or an empty one, is carried over as it
        // is. In the named layout a slot has to carry a relation and a value, so the same case
        // ends with status 3.
        if (kind == kRelNone || v == 0) {
            if (named) throw CopyStop{3};
            out.words.push_back({rel, v});
            continue;
        }
        // Outside links are noted before the slot is handled by kind, so pair lists and chains are
        // noted too although they leave the loop right below.
        if (relFlag(1, rel) == 0 && relFlag(5, rel) == 1 && a5NoteOutsideLinks(r, rel) != 0) throw CopyStop{4};
        if (kind == kRelPairList || kind == kRelChain) {
            // The slot index is zero-based: relation 34 is passed as 33, and chainSlot adds the 1
            // back.
            if (a5CopyChainSlot(r, rel - 1) != 0) throw CopyStop{3};
            continue;
        }
        if (const int32_t vc = copyIdOf(v); vc > 0) {
            if (named) {
                out.appended.push_back(s.header);
                out.appended.push_back(vc);
                // The low byte of the header tells the slot's length. A header of 0x0502 has low
                // byte 2 and appends four words (header, copy id and two extras); 0x0501 appends
                // two.
                if ((s.header & 0xFF) == 2) out.appended.insert(out.appended.end(), {s.extra[0], s.extra[1]});
            } else {
                out.words.push_back({rel, vc});
            }
            continue;
        }
        if (cross) {
            // The plain layout has a fixed word for the relation, which must be cleared. In the
            // named layout the reference is dropped by appending no slot.
            if (!named) out.words.push_back({rel, 0});
            continue;
        }
        if (relFlag(4, rel) == 0) continue;
        entityOutsideLink(r, c, rel, v);
    }
    // Applied after the loop, so the append position takes in whatever the link and chain calls
    // above have put into the copy.
    out.apply(c);
    return 0;
}

// Joins the copy of record a to the pair lists or chains that a takes part in through zero-based
// slot m. Returns 0 when done or when there is nothing to join, 1 for a type, kind or value it
// cannot handle. Entities take their rule from the relation tables, figures from the kind's
// fields.
int32_t chainSlot(int32_t a, int32_t m)
{
    int32_t rel = 0, partner = 0, kind = 0, copyLink = 0;
    const int32_t type = recordType(a);
    if (type == 2) {
        rel = m + 1;
        partner = relPartner(rel);
        kind = relationKindOf(rel);
        copyLink = relFlag(4, rel);
    } else if (type == 10) {
        const KindField f = kindField(m + 1);
        rel = f.position;
        partner = f.partner;
        kind = f.kind;
        copyLink = f.copyLink;
    } else {
        return 1;
    }
    const int32_t c = copyIdOf(a);
    if (c <= 0 || rel < 1) return 1;
    const int32_t v = type == 2 && namedSlotLayout() ? m_a4gds(a, rel) : m_a4gdx(a, rel);
    if (v == 0) return 0;
    if (!validRecord(v)) return 1;
    const int32_t vt = m_a4gcc(v);
    const bool cross = crossing();
    if (kind == kRelPairList) {
        // The link is made from u's side, with c as the member. If u was copied, the two copies
        // are joined. If not, c joins the outside record u itself, but only inside one drawing and
        // with the copy link set.
        auto join = [&](int32_t u) {
            if (u == 0 || !validRecord(u)) return;
            if (const int32_t uc = copyIdOf(u); uc > 0) {
                CurrentDb db(copyHome());
                m_a4lh(uc, partner, c, rel);
            } else if (!cross && copyLink != 0) {
                m_a4lh(u, partner, c, rel);
            }
        };
        // A value of type 5 stands for several partners, which are walked and gathered before any
        // join. A value of type 2 or 10 is the one partner itself.
        if (vt == 5) {
            std::vector<int32_t> owners;
            forEachListed(m_a4sbp, a, rel, kBatch, [&](int32_t u) { owners.push_back(u); });
            for (int32_t u : owners) join(u);
        } else if (vt == 2 || vt == 10) {
            join(v);
        } else {
            return 1;
        }
        return 0;
    }
    if (kind == kRelChain) {
        if (copyLink == 0) return 0;
        // Members that are copied join the copy's chain from their side.
        auto join = [&](int32_t u) {
            // A negative prefix word 4 marks a record of the set: it is negative while queued and
            // becomes minus the copy's id in pass 1. A value of 0 or more therefore means u lies
            // outside.
            if (!cross && validRecord(u) && m_a4gc(u, 4) >= 0) m_a4lh(c, rel, u, partner);
        };
        if (vt == 5) {
            std::vector<int32_t> members;
            forEachChained(m_a4sfh, a, rel, partner, kBatch, [&](int32_t u) { members.push_back(u); });
            for (int32_t u : members) join(u);
        } else if (vt == 2 || vt == 10) {
            join(v);
        } else {
            return 1;
        }
        return 0;
    }
    return 1;
}

// Records which outside records a was related to, as quads of copy, relation, outside record and
// partner relation. The quads go into one list record per relation, created on first use. No copy,
// another kind or no outside records count as success.
int32_t noteOutside(int32_t a, int32_t rel)
{
    const int32_t c = copyIdOf(a);
    if (c <= 0) return 0;
    const int32_t kind = relationKindOf(rel), partner = relPartner(rel);
    std::vector<int32_t> outside;
    auto take = [&](int32_t u) {
        if (validRecord(u) && m_a4gc(u, 4) >= 0) outside.push_back(u);
    };
    if (kind == kRelPlain) forEachListed(m_a4sf, a, rel, kBatch, take);
    else if (kind == kRelPairList) forEachListed(m_a4sbp, a, rel, kBatch, take);
    else if (kind == kRelChain) forEachChained(m_a4sfh, a, rel, partner, kBatch, take);
    else return 0;
    if (outside.empty()) return 0;
    int32_t list = 0;
    b4RelHandleGet(5, rel, &list);
    if (list == 0 || !validRecord(list)) {
        if (m_a4cwk(&list) != 0 || list == 0) return 1;
        // Storing the handle lets the next call for this relation find the list and append to it
        // instead of starting another.
        relHandleSet(5, rel, list);
    }
    std::vector<int32_t> quads;
    // Four words per outside record: three of them add 12 words behind the present end of the
    // list.
    for (int32_t u : outside) quads.insert(quads.end(), {c, rel, u, partner});
    return m_a4pdn(list, m_a4gdsz(list) + 1, static_cast<int32_t>(quads.size()), quads.data()) != 0 ? 1 : 0;
}

// Fills the copy of a list record so that each word keeps its position. With b as 0, or across
// drawings, references outside the set become 0. If 40 has copy 140 and 77 is outside, {40, 0, 77}
// becomes {140, 0, 0} across drawings.
int32_t copyList(int32_t id, int32_t b)
{
    const int32_t r = id < 0 ? -id : id;
    const int32_t c = copyIdOf(r);
    if (c <= 0) throw CopyStop{1};
    if (id > 0) copyPrefixWords(r, c, true);
    ReachRule rule;
    if (b > 0) rule = reachRule(recordType(listOwner(r)), b);
    const bool cross = crossing();
    {
        CurrentDb db(copyHome());
        // Pass 1 gave the copy the source's size. It is emptied before the links and collected
        // words are put in by position.
        m_a4pdsz(c, 0);
    }
    const std::vector<int32_t> words = recordWords(r);
    CopyWrites out;
    for (size_t k = 0; k < words.size(); ++k) {
        const int32_t i = static_cast<int32_t>(k + 1), u = words[k];
        if (u == 0) {
            out.words.push_back({i, 0});
            continue;
        }
        if (const int32_t uc = copyIdOf(u); uc > 0) {
            out.words.push_back({i, uc});
            continue;
        }
        if (cross || b == 0) {
            out.words.push_back({i, 0});
            continue;
        }
        if (!validRecord(u)) throw CopyStop{1};
        switch (memberType(m_a4gcc(u))) {
        case 4:
            if (rule.copyLink == 1) {
                // The outside word is a link record, so the copy is linked to that record's owner,
                // with the relation the link record carries in word 12 turned into a data-side
                // one.
                const int32_t lo = m_a4gc(u, 11);
                m_a4l(c, i, lo, linkRelation(lo, m_a4gc(u, 12)));
            }
            break;
        case 3:
            // The last argument is 0 when the list u belongs to r. Otherwise it is r's place in u,
            // or the place behind u's last word when r is not in it.
            if (rule.copyLink == 1) m_a4l(c, i, u, m_a4gc(u, 9) == r ? 0 : positionIn(u, r));
            break;
        case 5: break;
        case 2:
        case 10:
            if (rule.copyLink == 1) m_a4l(c, i, u, rule.partner);
            break;
        default: throw CopyStop{1};
        }
    }
    out.apply(c);
    return 0;
}

// Fills the copy of a link record. Unlike copyList it closes gaps: empty and dropped words take no
// place. If 8 and 9 have copies 108 and 109, {8, 0, 9} becomes {108, 109}. Outside records are
// linked through the copied owner lo and its relation lr, not through the link record's copy.
int32_t copyLink(int32_t id, int32_t b)
{
    const int32_t r = id < 0 ? -id : id;
    const int32_t c = copyIdOf(r);
    if (c <= 0) throw CopyStop{1};
    // The flag is passed on only if the source has it and no non-zero word lacked a copy; the
    // first outside reference clears it.
    bool listFlag = m_a4gof(r) != 0;
    std::array<int32_t, 4> pw{};
    int32_t got = 0;
    m_a4gcn(r, 11, 4, pw.data(), &got);
    const int32_t lo = prefixCopy(pw[0]);
    const int32_t home = copyHome();
    int32_t lr = pw[1];
    {
        CurrentDb db(home);
        if (id > 0) {
            const std::array<int32_t, 4> cw{lo, pw[1], prefixCopy(pw[2]), pw[3]};
            m_a4pcn(c, 11, 4, cw.data());
        }
        // lo is the id of a copy, so its prefix size has to be read with the copies' database
        // current. The same holds for the type lookup of lo below.
        lr = linkRelation(lo, lr);
    }
    ReachRule rule;
    if (b > 0) {
        CurrentDb db(home);
        rule = reachRule(recordType(lo), b);
    }
    const bool cross = crossing();
    {
        CurrentDb db(home);
        m_a4pdsz(c, 0);
    }
    const std::vector<int32_t> words = recordWords(r);
    std::vector<int32_t> packed;
    int32_t n = 0;
    for (int32_t u : words) {
        if (u == 0) continue;
        if (const int32_t uc = copyIdOf(u); uc > 0) {
            ++n;
            // Across drawings the ids are gathered and written in one go at the end. Inside one
            // drawing each goes straight to word n; n also advances for links made through the
            // owner, so the next id is written one place further on.
            if (cross) packed.push_back(uc);
            else m_a4pd(c, n, uc);
            continue;
        }
        listFlag = false;
        if (cross || b == 0) continue;
        if (!validRecord(u)) throw CopyStop{1};
        switch (memberType(m_a4gcc(u))) {
        case 4:
            if (rule.copyLink == 1) {
                const int32_t lo2 = m_a4gc(u, 11);
                m_a4l(lo, lr, lo2, linkRelation(lo2, m_a4gc(u, 12)));
                ++n;
            }
            break;
        case 3:
            if (rule.copyLink == 1) {
                m_a4l(lo, lr, u, m_a4gc(u, 9) == r ? 0 : positionIn(u, r));
                ++n;
            }
            break;
        case 5: break;
        case 2:
        case 10:
            if (rule.copyLink == 1) {
                m_a4l(lo, lr, u, rule.partner);
                ++n;
            }
            break;
        default: throw CopyStop{1};
        }
    }
    CurrentDb db(home);
    if (!packed.empty()) m_a4pdn(c, 1, static_cast<int32_t>(packed.size()), packed.data());
    if (listFlag) m_a4psof(c);
    return 0;
}

// Prefix words 7-14 of a figure as its copy gets them: owner slot
// translated (both words 0 when the owner is not copied), name record
// copied, word 8 cleared.
std::array<int32_t, 8> figurePrefix(int32_t a, int32_t c, bool copyName)
{
    // pw[k] is prefix word 7 + k: the owner is pw[3] (word 10) and its slot pw[4] (word 11). The
    // slot is meaningless without the owner, so both are cleared together. The source must be
    // current; the caller writes the result after switching.
    std::array<int32_t, 8> pw{};
    int32_t got = 0;
    m_a4gcn(a, 7, 8, pw.data(), &got);
    if (got < 8) throw CopyStop{1};
    if (pw[3] > 0) {
        pw[3] = copyIdOf(pw[3]);
        if (pw[3] <= 0) pw[3] = pw[4] = 0;
    }
    if (copyName && pw[0] > 0) pw[0] = copyNameRecord(pw[0], c);
    pw[1] = 0;
    return pw;
}

// Copies a figure of layout 2 (prefix word 12), whose code in word 13 must be 0 or 3. The code
// picks how references lie among the data words; they are translated in memory and the whole array
// is then written at once.
int32_t copyComposite(int32_t a)
{
    const int32_t c = copyIdOf(a);
    if (c <= 0) throw CopyStop{1};
    std::array<int32_t, 8> probe{};
    int32_t got = 0;
    m_a4gcn(a, 7, 8, probe.data(), &got);
    if (got < 8 || probe[5] != 2 || (probe[6] != 0 && probe[6] != 3)) throw CopyStop{1};
    // A composite keeps its name record word as it stands.
    const std::array<int32_t, 8> pw = figurePrefix(a, c, false);
    {
        CurrentDb db(copyHome());
        m_a4pcn(c, 7, 8, pw.data());
    }
    std::vector<int32_t> w = recordWords(a);
    const int64_t n = static_cast<int64_t>(w.size());
    const bool cross = crossing();
    if (probe[6] == 3) {
        // A group is a length word, that many plain words and one reference. With length 2 at word
        // 1, p moves to 4, the reference, and the next length is at word 5. A negative length or
        // the end of the data stops the walk, and later words stay as read. The 64-bit position
        // keeps a huge length from overflowing.
        for (int64_t p = 0;;) {
            p += 1;
            if (p > n) break;
            const int32_t length = w[size_t(p - 1)];
            if (length < 0) break;
            p += int64_t{length} + 1;
            if (p > n) break;
            w[size_t(p - 1)] = w[size_t(p - 1)] != 0 ? std::max(0, copyIdOf(w[size_t(p - 1)])) : 0;
        }
    } else {
        // Groups of six words with references in the fifth and sixth. Fourteen words hold two
        // groups; words 13 and 14 are taken as read. The fifth may keep an outside record inside
        // one drawing if the copy link flag of relation 34 is 1; the sixth becomes the copy or 0.
        for (int64_t e = 0; e + 6 <= n; e += 6) {
            int32_t& w5 = w[size_t(e + 4)];
            int32_t& w6 = w[size_t(e + 5)];
            if (const int32_t c5 = copyIdOf(w5); c5 > 0) w5 = c5;
            else if (cross || relFlag(4, 34) != 1) w5 = 0;
            w6 = std::max(0, copyIdOf(w6));
        }
    }
    CurrentDb db(copyHome());
    if (!w.empty()) m_a4pdn(c, 1, static_cast<int32_t>(w.size()), w.data());
    return 0;
}

// A deferred link of a figure copy, made once its plain words are written.
struct FigureLink {
    // p is the data word of the field in the copy, u the outside record to link to and q the
    // partner relation on u's side.
    int32_t p, u, q;
};

// Picks the way to copy a figure from its layout and code. Layout 2 goes to copyComposite, layout
// 3 to the attribute service, and layouts other than 1 are taken word for word. For layout 1 the
// kind tables tell numbers from references; words are written first, then chains, then links to
// outside records.
int32_t copyFigure(int32_t a)
{
    SchemaMode schema;
    std::array<int32_t, 8> probe{};
    int32_t got = 0;
    m_a4gcn(a, 7, 8, probe.data(), &got);
    if (got < 8) throw CopyStop{1};
    const int32_t layout = probe[5], code = probe[6];
    if (layout == 2) return copyComposite(a);
    const int32_t c = copyIdOf(a);
    if (c <= 0) throw CopyStop{1};
    const std::array<int32_t, 8> pw = figurePrefix(a, c, true);
    const int32_t home = copyHome();
    {
        CurrentDb db(home);
        m_a4pcn(c, 7, 8, pw.data());
    }
    const std::vector<int32_t> src = recordWords(a);
    const int32_t n = static_cast<int32_t>(src.size());
    if (layout == 3) {
        // A result of 0 means the service has filled the copy. On -1 the figure falls through to
        // the word-for-word copy below; another value ends the filler.
        const int32_t r = serviceCopyAttributeFigure(a, crossing() ? copyDbs().target : 0, c);
        if (r == 0) return 0;
        if (r != -1) throw CopyStop{1};
    }
    if (layout != 1) {
        CurrentDb db(home);
        if (n > 0) m_a4pdn(c, 1, n, src.data());
        return 0;
    }
    // An attribute record holds whole attribute elements, headers included:
    // its kind's fields describe one element's payload, not the record.
    if (isAttributeCode(code)) {
        CurrentDb db(home);
        if (n > 0) m_a4pdn(c, 1, n, src.data());
        a7arzr(0, c);
        return 0;
    }
    const int32_t k = a7CodeIndex(code);
    const ElementKindTables& t = *a7KindTables();
    // out holds the copy's words and set tells which of them were decided. Words not set are never
    // written here, which leaves pair list and chain fields to a5CopyChainSlot.
    std::vector<int32_t> out(size_t(n), 0);
    std::vector<bool> set(size_t(n), false);
    auto take = [&](int32_t from, int32_t to) {
        // The range is cut to the record: positions 30 to 53 in a record of 40 words take words 30
        // to 40.
        for (int32_t p = std::max(1, from); p <= std::min(n, to); ++p) {
            out[size_t(p - 1)] = src[size_t(p - 1)];
            set[size_t(p - 1)] = true;
        }
    };
    RealFieldWalk geometry(t, k);
    for (RealStep s{}; geometry.next(s);) {
        if (s.position > n) break;
        if (s.type == 4) {
            take(s.position, n);
            break;
        }
        // A step of type 3 covers 24 words, the other types that get here two: position 5 takes
        // words 5 and 6. Type 4 above takes the rest of the record.
        take(s.position, s.position + (s.type == 3 ? 23 : 1));
    }
    std::vector<FigureLink> links;
    std::vector<int32_t> chains;
    const bool cross = crossing();
    if (hasFieldList(k)) {
        schema.set(0, 2);
        FieldWalk fields(t, k);
        for (FieldStep s{}; fields.next(s);) {
            const int32_t p = s.position, q = s.partner, l = s.index;
            if (p > n) break;
            if (p < 1) continue;
            int32_t kind = s.kind;
            // For these two codes word 6 is handled as a reference whatever kind the table gives,
            // so it is translated and not taken over as a plain value.
            if ((code == 103 || code == 10103) && p == 6) kind = 1;
            const int32_t v = src[size_t(p - 1)];
            if (kind == 99) {
                take(p, n);
                break;
            }
            if (kind == 0 || v == 0) {
                take(p, p);
                continue;
            }
            if (kind == 2 || kind == 3) {
                // Only the field index is kept. The chain is joined after the words are written,
                // so that its links are made on a filled copy.
                chains.push_back(l);
                continue;
            }
            set[size_t(p - 1)] = true;
            if (const int32_t vc = copyIdOf(v); vc > 0) {
                out[size_t(p - 1)] = vc;
                continue;
            }
            // The word is marked as set with value 0 even if a link follows, so the copy never
            // keeps the source's id. This is also why links are deferred: the later word write
            // would put this 0 over what a link had left there.
            out[size_t(p - 1)] = 0;
            if (cross || kindField(l).copyLink == 0) continue;
            if (!validRecord(v)) throw CopyStop{1};
            switch (m_a4gcc(v)) {
            case 4: {
                const int32_t owner = m_a4gc(v, 11);
                if (owner == a) {
                    forEachListed(m_a4sf, a, p, kBatch, [&](int32_t u) {
                        if (queuedRecord(u)) throw CopyStop{2};
                        links.push_back({p, u, q});
                    });
                } else {
                    if (queuedRecord(owner)) throw CopyStop{2};
                    links.push_back({p, owner, q});
                }
                break;
            }
            case 5: break;
            case 2: case 10: links.push_back({p, v, q}); break;
            default: throw CopyStop{1};
            }
        }
        schema.restore();
    }
    {
        CurrentDb db(home);
        // Runs of words that are set go in one write each.
        for (int32_t p = 1; p <= n;) {
            if (!set[size_t(p - 1)]) {
                ++p;
                continue;
            }
            // set is zero-based, so set[e] tests word e + 1. With words 1, 2 and 4 set out of
            // four, words 1 and 2 go in one write and word 4 in another; word 3 stays untouched.
            int32_t e = p;
            while (e < n && set[size_t(e)]) ++e;
            m_a4pdn(c, p, e - p + 1, out.data() + (p - 1));
            p = e + 1;
        }
    }
    for (int32_t l : chains)
        if (a5CopyChainSlot(a, l - 1) != 0) throw CopyStop{3};
    if (!links.empty()) {
        schema.set(0, 2);
        for (const FigureLink& f : links) {
            if (!validRecord(f.u)) throw CopyStop{1};
            m_a4l(c, f.p, f.u, f.q);
        }
        schema.restore();
    }
    CurrentDb db(home);
    a7arzr(0, c);
    return 0;
}


// Pass 1: one empty copy per entry, in the target when crossing.
int32_t makeCopies(bool named)
{
    // Entries come in triples whose first word is the record id. a5CopyNextWindow gives 0 for a
    // window to work on and 1 at the end; another value fails the pass.
    const CopyDbs d = copyDbs();
    copyRewind();
    for (int32_t next; (next = a5CopyNextWindow()) != 1;) {
        if (next != 0) return 1;
        const auto window = copyWindow();
        for (size_t i = 0; i + 3 <= window.size(); i += 3) {
            const int32_t id = window[i];
            if (id <= 0) continue;   // mapped entries have their record
            if (!validRecord(id)) return 1;
            const int32_t t = m_a4gcc(id), w4 = m_a4gc(id, 4), size = m_a4gdsz(id);
            int32_t c = 0;
            // -1 in word 4 means the record belongs to no named set and is created by type alone.
            // Another value is minus the id of its set: -250 names set record 250.
            if (w4 == -1) {
                CurrentDb db(copyHome());
                if (t < 1 || t > 11 || m_a4cinf(t, &c) != 0) return 1;
            } else {
                const int32_t s = -w4;
                if (!validRecord(s) || m_a4gcc(s) < 10000000) return 1;
                if (d.crossing != 0) {
                    // The whole name (up to 100 bytes): a cut one would
                    // find no set, or another one.
                    char name[kSetNameBytes];
                    int32_t length = 0;
                    // Ids differ between drawings, so the set is matched by name. The name is read
                    // while the source is still current; the set is then looked up in the target
                    // and created there if it does not exist.
                    if (m_a5gnam2(s, name, kSetNameBytes, &length) != 0 || length <= 0) return 1;
                    CurrentDb db(d.target);
                    int32_t set = 0;
                    m_a5iqsi(name, length, &set);
                    if (set == 0) m_a5cs(name, length, t, &set);
                    if (set == 0 || m_a4ci(set, &c) != 0) return 1;
                } else {
                    CurrentDb db(copyHome());
                    if (m_a4cinf(t, &c) != 0) return 1;
                    a5CopyDeferMember(s, c);
                }
            }
            if (c == 0) return 1;
            // Entities in the named layout get no size in advance: their slots are appended behind
            // the last word, and a preset size would push them behind empty words.
            if (size > 0 && !(t == 2 && named)) {
                CurrentDb db(copyHome());
                m_a4pdsz(c, size);
            }
            // Written last, since the old value of word 4 was needed to find the set. From here on
            // copyIdOf can translate references to this record.
            m_a4pc(id, 4, -c);
        }
    }
    return 0;
}

// Runs through the queue again and hands each entry to the filler of its type, with the sign of
// the id kept so the filler can tell mapped entries. Type 5 has no filler, an unknown type fails,
// and the first failure ends the pass with 2.
int32_t fillCopies()
{
    copyRewind();
    for (int32_t next; (next = a5CopyNextWindow()) != 1;) {
        if (next != 0) return 2;
        const auto window = copyWindow();
        for (size_t i = 0; i + 3 <= window.size(); i += 3) {
            const int32_t id = window[i], reach = window[i + 1];
            if (id == 0) continue;
            int32_t result = 0;
            switch (recordType(id < 0 ? -id : id)) {
            case 2: result = a5CopyEntityRec(id); break;
            case 10: result = a5cpd(id); break;
            case 3: result = a5CopyListRec(id, reach); break;
            case 4: result = a5CopyLinkRec(id, reach); break;
            case 5: break;
            default: result = 2; break;
            }
            if (result != 0) return 2;
        }
    }
    return 0;
}

// The queued-entity list now names the copies (mapped entries stay).
void translateQueuedEntities()
{
    // Works in blocks of 1000 words: a list of 2300 is handled from words 1, 1001 and 2001, the
    // last block holding 300. Only positive words are translated. Without a valid list there is
    // nothing to do.
    int32_t list = 0;
    b4RelHandleGet(0, 0, &list);
    if (list == 0 || relFlag(0, 0) != 1 || !validRecord(list)) return;
    const int32_t size = m_a4gdsz(list);
    std::array<int32_t, 1000> w{};
    for (int32_t from = 1; from <= size; from += 1000) {
        int32_t got = 0;
        m_a4gdn(list, from, std::min(1000, size - from + 1), w.data(), &got);
        for (int32_t i = 0; i < got; ++i)
            if (w[size_t(i)] > 0) w[size_t(i)] = copyIdOf(w[size_t(i)]);
        if (got > 0) m_a4pdn(list, from, got, w.data());
        if (got < 1000) break;
    }
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t copyRecordsByType(void)
{
    // The layout is read once and used for the whole first pass. The note between the passes is
    // what lets a5CopiedId answer; before it, that function gives 0. Status 1 stands for a failure
    // in pass 1, 2 for one in pass 2.
    const bool named = namedSlotLayout();
    if (makeCopies(named) != 0) return kv::fail(1);
    copyNoteCopiesMade();
    if (fillCopies() != 0) return kv::fail(2);
    translateQueuedEntities();
    return 0;
}

int32_t a5CopiedId(int32_t record)
{
    if (!copyCopiesMade() || record <= 0) return 0;
    const CopyDbs d = copyDbs();
    // Copy ids stand in the source records, so the source is made current for the lookup,
    // whichever database the caller had current.
    CurrentDb db(d.crossing != 0 ? d.source : 0);
    return copyIdOf(record);
}

int32_t a5CopyEntityRec(int32_t id)
{
    return guardedCopyStep([&] { return copyEntity(id); });
}
// slotIndex is zero-based. Whatever status the step ends with, the caller sees 0 or the result of
// kv::fail(1); copyEntity and copyFigure turn a non-zero result into their own status 3.
int32_t a5CopyChainSlot(int32_t record, int32_t slotIndex)
{
    const int32_t r = guardedCopyStep([&] { return chainSlot(record, slotIndex); });
    return r == 0 ? 0 : kv::fail(1);
}
int32_t a5NoteOutsideLinks(int32_t record, int32_t relation)
{
    const int32_t r = guardedCopyStep([&] { return noteOutside(record, relation); });
    return r == 0 ? 0 : kv::fail(1);
}
int32_t a5CopyListRec(int32_t id, int32_t reach)
{
    return guardedCopyStep([&] { return copyList(id, reach); });
}
int32_t a5CopyLinkRec(int32_t id, int32_t reach)
{
    return guardedCopyStep([&] { return copyLink(id, reach); });
}
int32_t a5cpd(int32_t id)
{
    return guardedCopyStep([&] { return copyFigure(id); });
}
int32_t a5CopyComposite(int32_t id)
{
    return guardedCopyStep([&] { return copyComposite(id); });
}

KV_END_C
