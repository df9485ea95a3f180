// Relations and link lists: resolving relation codes, making and removing
// links, back words, root caches and list entry removal.
//
// Invariants
//  - Both ends of a link point at each other: a relation word holds the
//    partner, the partner's link list, or its own link list (type 4 whose
//    word 11 names the record) whose entries name the partners' sides.
//  - A link is made or removed whole: every check on both sides (list cells,
//    back words, list entries) happens before the first word is changed.
//  - A root cache (types 3 and 4) names only a record of type 2 or 10.
#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "record/links.h"

namespace kv::record {
namespace {

// Kinds of prefix words 4 to 13 (rows) for layout types 1 to 11 (columns).
constexpr std::array<const char*, 10> kKinds = {
    "MMMMM--MMM-",   // 4
    "NNNNN--NNN-",   // 5
    "PPPPP--PPP-",   // 6
    "FFFFFFFFFFF",   // 7
    "KKKK---K-K-",   // 8
    "--S-H--SS--",   // 9
    "---------S-",   // 10
    "--CS---R---",   // 11
    "-----------",   // 12
    "---C-------",   // 13
};
constexpr std::array<int8_t, 11> kDefault = {0, 0, 9, 11, 0, 0, 0, 9, 9, 10, 0};
constexpr std::array<int8_t, 11> kClass = {1, 1, 3, 3, 4, 0, 0, 0, 5, 2, 1};

bool validLayout(int32_t layout) { return layout >= 1 && layout <= 11; }

// Bit k set when prefix word k of the layout type is of kind S or H (a
// word that may name a partner itself); 0 for other layouts.
uint32_t singleOrHeadWords(int32_t layout) {
    static constexpr auto kMasks = [] {
        std::array<uint32_t, 11> m{};
        for (size_t l = 0; l < m.size(); ++l)
            for (size_t row = 0; row < kKinds.size(); ++row)
                if (kKinds[row][l] == 'S' || kKinds[row][l] == 'H') m[l] |= 1u << (row + 4);
        return m;
    }();
    return validLayout(layout) ? kMasks[size_t(layout - 1)] : 0;
}

int32_t wordAt(int32_t rec, int32_t pos, int32_t total) { return pos >= 1 && pos <= total ? get(rec, pos) : 0; }

void forgetAndSetLength(int32_t rec, int32_t words) {
    put(rec, 2, 4 * words);
    forgetCached(rec);
}

// Writes a word, lengthening the record when it lies beyond the end;
// total is the record's length as it stands.
void putGrowAt(int32_t rec, int32_t pos, int32_t value, int32_t total) {
    if (pos == total + 1 && appendAtTail(rec, total, value)) return;
    if (pos > total) {
        putWithLength(rec, pos, value, pos);
        forgetCached(rec);
        return;
    }
    put(rec, pos, value);
}

void putGrow(int32_t rec, int32_t pos, int32_t value) { putGrowAt(rec, pos, value, header(rec).total); }

// Position named by a stored back word in partner v.
int32_t decodeBack(int32_t v, int32_t bw) {
    if (bw < 0) return -bw;
    if (bw == 0) return 0;
    if (inSlotMode(v)) return slotWord(v, bw);
    if (dbState().slotType2 == 1) return header(v).prefix + bw;
    return bw;
}

[[noreturn]] void linkFail(const char* name, int32_t code, int32_t a, int32_t c) { stopWith(name, code, a, c); }

// Word of the first data word at index from, from + step, ... (0-based
// after the prefix) that holds b, 0 when none. Read in blocks that go on
// from the chain cursor, so that a partner near the front of a long list
// costs only the words before it.
int32_t scanData(int32_t rec, const Header& h, int32_t from, int32_t step, int32_t b) {
    constexpr int32_t kBlock = 512;
    std::array<int32_t, kBlock> block;   // only the words read are looked at
    const int32_t n = h.total - h.prefix;
    const bool cursor = chainedDb();   // the cursor reads take chains only
    // Data that the first cell holds is looked at where it lies.
    if (const int32_t at = cursor ? cellWordsAt(rec, h.prefix + 1, n) : 0) {
        const int32_t* w = kv::store::pageWord(at) + h.prefix + 2;
        for (int32_t index = from; index < n; index += step)
            if (w[index] == b) return h.prefix + index + 1;
        return 0;
    }
    int32_t cell = rec, pos = h.prefix + 1, index = from;
    for (int32_t start = 0; start < n;) {
        const int32_t take = std::min(kBlock, n - start);
        int32_t got = 0;
        if (cursor && getInPlace(cell, pos, take, block.data())) {
            got = take;
            pos += take;
        } else if (cursor) {
            m_a2gn2(cell, pos, take, block.data(), &got, &cell, &pos);
        } else {
            getn(rec, h.prefix + 1 + start, take, block.data(), &got);
        }
        for (; index < start + got; index += step)
            if (block[size_t(index - start)] == b) return h.prefix + index + 1;
        if (got < take) break;
        start += take;
    }
    return 0;
}

}  // namespace

Kind slotKind(int32_t layout, int32_t word) {
    if (!validLayout(layout) || word < 4 || word > 13) return Kind::None;
    return static_cast<Kind>(kKinds[size_t(word - 4)][layout - 1]);
}

int32_t defaultWord(int32_t layout) { return validLayout(layout) ? kDefault[size_t(layout - 1)] : 0; }

int32_t dataClass(int32_t layout) { return validLayout(layout) ? kClass[size_t(layout - 1)] : 0; }

int32_t setHeadWord(int32_t memberType) {
    switch (memberType) {
    case 1: case 2: case 3: case 10: return 4;
    case 11: return 6;
    default: return 0;
    }
}

int32_t setMemberWord(int32_t memberType) { return memberType >= 1 && memberType <= 10 ? 4 : 0; }

bool inSlotMode(int32_t rec) {
    ensureState();
    return namedSlot(get(rec, 1));
}

int32_t slotWord(int32_t rec, int32_t name) {
    int32_t word = 0;
    m_a4sid(rec, name, &word);
    return word;
}

int32_t slotWord(int32_t a, const Header& h, int32_t name) {
    int32_t pos = h.prefix + 1;
    // Most records keep their entries in the first cell: scan them there.
    if (pos <= h.total) {
        if (const int32_t at = cellWordsAt(a, pos, h.total - pos + 1)) {
            const int32_t* w = kv::store::pageWord(at) + 1;
            for (; pos <= h.total; pos += slotEntrySize(w[pos]))
                if (tagName(w[pos]) == name) return pos + 1;
            return 0;
        }
    }
    constexpr int32_t kBlock = 100;
    std::array<int32_t, kBlock> block;
    while (pos <= h.total) {
        int32_t got = 0;
        const int32_t take = std::min(kBlock, h.total - pos + 1);
        getn(a, pos, take, block.data(), &got);
        if (got == 0) break;
        int32_t i = 0;
        while (i < got) {
            const int32_t tag = block[size_t(i)];
            if (tagName(tag) == name) return pos + i + 1;
            i += slotEntrySize(tag);
        }
        pos += i;
    }
    return 0;
}

void cutSlotEntry(int32_t rec, int32_t word, int32_t size) {
    const Header h = header(rec);
    const int32_t tag = word - 1;
    const int32_t after = tag + size;
    if (after <= h.total) m_a2mv(rec, after, h.total - after + 1, -size);
    setTotal(rec, h.total - size);
}

bool ownList(int32_t v, int32_t owner) { return v > 0 && get(v, 1) == 4 && get(v, 11) == owner; }

int32_t resolvePartner(int32_t id, int32_t keep) {
    if (id > 0 && get(id, 1) == 4) {
        const int32_t owner = get(id, 11);
        if (owner != keep) return owner;
    }
    return id;
}

int32_t backFormOfType(int32_t type, int32_t word, int32_t code) {
    ensureState();
    if (namedSlot(type)) return code;
    if (dbState().slotType2 == 1) return code != 0 ? code : -word;
    return word;
}

int32_t backForm(int32_t r, int32_t word, int32_t code) { return backFormOfType(get(r, 1), word, code); }

int32_t locateBack(int32_t v, int32_t candidate, int32_t owner, int32_t ownerWord) {
    const int32_t vt = get(v, 1);
    if (vt == 4 || vt == 5) {
        int32_t w = 0;
        m_a4bs(v, owner, &w);
        return w;
    }
    if (modes().schemaLookup != 0) {
        const int32_t s = schemaBackPos(owner, ownerWord, v);
        if (s != 0) return s;
    }
    // The candidate is taken only when it really names the owner: a word
    // taken on trust would receive the new list in the wrong place.
    if (candidate >= 1 && candidate <= header(v).total && get(v, candidate) == owner) return candidate;
    int32_t w = 0;
    m_a4bs(v, owner, &w);
    return w;
}

int32_t findBack(int32_t v, int32_t candidate, int32_t owner, int32_t ownerWord) {
    const int32_t w = locateBack(v, candidate, owner, ownerWord);
    if (w != 0) return w;
    if (modes().strict) linkErrorStop(true, v, candidate, owner, ownerWord);
    linkFail("a4bsx", 7, v, owner);
}

void fillRootCache(int32_t x) {
    const int32_t xt = get(x, 1);
    if (xt != 3 && xt != 4) return;
    const int32_t cacheWord = xt == 3 ? 11 : 13;
    if (get(x, cacheWord) != 0) return;
    std::vector<int32_t> path{x};
    std::set<int32_t> seen{x};
    int32_t result[2] = {0, 0};
    for (int32_t r = x;;) {
        const int32_t d = defaultWord(layoutType(get(r, 1)));
        if (d == 0) return;
        const int32_t partner = get(r, d);
        if (partner <= 0 || !seen.insert(partner).second) return;
        const int32_t pt = get(partner, 1);
        const int32_t pl = layoutType(pt);
        if (pl == 2 || pl == 10) {
            result[0] = partner;
            result[1] = get(r, d + 1);
            break;
        }
        if (pt == 3 || pt == 4) {
            const int32_t pc = pt == 3 ? 11 : 13;
            if (get(partner, pc) != 0) {
                result[0] = get(partner, pc);
                result[1] = get(partner, pc + 1);
                break;
            }
            path.push_back(partner);
        }
        r = partner;   // an intermediate record with an empty cache: climb on
    }
    for (int32_t r : path) {
        const int32_t pc = get(r, 1) == 3 ? 11 : 13;
        putn(r, pc, 2, result);
    }
}

void clearRootCache(int32_t x) {
    const int32_t xt = get(x, 1);
    if (xt != 3 && xt != 4) return;
    const int32_t zero[2] = {0, 0};
    putn(x, xt == 3 ? 11 : 13, 2, zero);
}

bool listRemoveEntry(int32_t list, int32_t k, const EntryCursor* at) {
    const Header h = header(list);
    if (k > h.total || k <= h.prefix) return false;
    int32_t size = 1, first = k;
    bool empty = false;
    if (h.type == 4) {
        if (pairMode(list)) {
            size = 2;
            first = k - 1;
        }
        const bool only = h.total - h.prefix == size;
        if (only && !keepsOrder(list)) empty = true;
        if (first + size - 1 < h.total) {
            if (keepsOrder(list)) {
                m_a2mv(list, first + size, h.total - (first + size) + 1, -size);
            } else {
                std::array<int32_t, 2> last{0, 0};
                int32_t got = 0;
                if (!readTail(list, h.total, size, last.data())) getn(list, h.total - size + 1, size, last.data(), &got);
                int32_t cell = 0, pos = 0;
                if (at != nullptr && size == 1 && at->word == first) m_a2pn2(at->cell, at->pos, 1, last.data(), &cell, &pos);
                else putn(list, first, size, last.data());
            }
        }
    } else {
        size = 3;
        if (h.total - h.prefix == 3) empty = true;
        if (k + 2 < h.total) {
            int32_t last[3] = {0, 0, 0}, got = 0;
            if (!readTail(list, h.total, 3, last)) getn(list, h.total - 2, 3, last, &got);
            putn(list, k, 3, last);
        }
    }
    if (!cutTail(list, h.total, size)) setTotal(list, h.total - size);
    return empty;
}

void linkErrorDump(bool relative, int32_t x, int32_t px, int32_t y, int32_t py) {
    auto one = [&](int32_t r, int32_t p) {
        m_aziout1("LINK ERROR INF", r);
        if (m_a4vc(r) != 1) return;   // nothing more to read from a bad id
        int32_t number = p;
        if (relative) {
            const int32_t prefix = header(r).prefix;
            number = p > prefix ? p - prefix : -p;
        }
        if (get(r, 1) == 2 && number > 0) m_aziout1("LINK ERROR 関係", number);
    };
    one(x, px);
    one(y, py);
}

void linkErrorStop(bool relative, int32_t x, int32_t px, int32_t y, int32_t py) {
    linkErrorDump(relative, x, px, y, py);
    azerr = 7;
    m_azxxx();
}

int32_t dataIdStart(int32_t number) {
    static constexpr int32_t kFour[] = {2,  3,  10, 11, 12, 13, 16, 17,  24,  25,  26,  42,  43,  44, 45,
                                        48, 54, 55, 56, 57, 101, 102, 104, 105, 121, 122, 123, 124, 125,
                                        126, 127, 132};
    // Every figure record's link asks: a bit per number below 256.
    static constexpr auto kBits = [] {
        std::array<uint64_t, 4> bits{};
        for (const int32_t n : kFour) bits[size_t(n) / 64] |= uint64_t{1} << (n % 64);
        return bits;
    }();
    if (number < 0 || number >= 256) return 1;
    return (kBits[size_t(number) / 64] >> (number % 64) & 1u) != 0 ? 4 : 1;
}

int32_t schemaBackPos(int32_t a, int32_t aWord, int32_t c) {
    const int32_t initialA = words(initialPrefixBytes(layoutType(get(a, 1))));
    const int32_t r = aWord > initialA ? aWord - initialA : 0;
    const int32_t setA = get(a, 4);
    const int32_t setC = get(c, 4);
    if (setA == 0 || setC == 0) return 0;
    int32_t cursor = 0;
    int32_t number = -1;
    do {
        int32_t key[64], keyLength = 0, value[5] = {0, 0, 0, 0, 0}, valueLength = 0;
        m_a4gsvl(setA, 0, key, 64, &keyLength, value, 5, &valueLength, &cursor);
        if (keyLength == 0) break;
        if (valueLength < 1 || value[0] != r) continue;
        if (value[2] == setC) {
            number = value[3];
        } else if (value[2] > 0 && get(value[2], 1) == kSetBase + 1001) {
            const Header h = header(value[2]);
            std::vector<int32_t> pairs(size_t(std::max(0, h.total - h.prefix)));
            int32_t got = 0;
            if (!pairs.empty()) getn(value[2], h.prefix + 1, int32_t(pairs.size()), pairs.data(), &got);
            for (size_t i = 0; i + 1 < size_t(got); i += 2) {
                if (pairs[i] == setC) {
                    number = pairs[i + 1];
                    break;
                }
            }
        }
        break;
    } while (cursor != 0);
    if (number < 0) return 0;
    const int32_t cl = layoutType(get(c, 1));
    if (number == 0) return defaultWord(cl);
    return number + words(initialPrefixBytes(cl));
}

namespace {

// The side, or in *refused the code its use is refused with (0 none): the
// checks of resolveSide without the stop.
Side resolveOrRefuse(int32_t rec, int32_t code, bool first, int32_t partner, Use use, int32_t* refused) {
    *refused = 0;
    auto refuse = [&](const Side& s, int32_t why) {
        *refused = why;
        return s;
    };
    Side s;
    s.rec = rec;
    s.code = code;
    const Header h = header(rec);
    s.head = h;
    s.type = h.type;
    s.layout = layoutType(h.type);
    const int32_t limit = use == Use::Unlink ? kSetBase : kSetBase + 1;
    if (s.layout > limit) return refuse(s, 1);
    if (code == 0) {
        s.word = defaultWord(s.layout);
        if (s.word == 0) return refuse(s, 4);
        s.back = true;
        s.single = !defaultMany(s.layout);
        if (use == Use::Link && s.single && get(rec, s.word) != 0) return refuse(s, 5);
        return s;
    }
    if (code < 0) {
        const int32_t k = -code;
        if (k > h.prefix) return refuse(s, 4);
        s.word = k;
        if (first && h.type > kSetBase && (k == 5 || k == 6)) return s;
        switch (slotKind(s.layout, k)) {
        case Kind::S:
            s.back = true;
            s.single = true;
            if (use == Use::Link && get(rec, k) != 0) return refuse(s, 5);
            return s;
        case Kind::F:
            return s;
        case Kind::K: {
            const int32_t other = layoutType(get(partner, 1));
            const bool ok = first ? other == 8 : (s.layout == 4 && other == 8);
            if (!ok) return refuse(s, 6);
            return s;
        }
        default: return refuse(s, 4);
        }
    }
    // Data side. The type word is the one the header gave.
    const int32_t cls = dataClass(s.layout);
    if (cls < 1 || cls > 3) return refuse(s, 4);
    ensureState();
    if (namedSlot(h.type)) {
        s.slot = true;
        s.word = slotWord(rec, h, code);
        if (s.word == 0) {
            if (use == Use::Link) {
                s.newSlot = true;
                s.word = h.total + 2;
            } else {
                s.missing = true;
            }
        }
        return s;
    }
    s.word = s.layout == 4 ? h.total + 1 : h.prefix + code;
    if (s.word > h.total && use != Use::Link) s.missing = true;
    return s;
}

}  // namespace

Side resolveSide(int32_t rec, int32_t code, bool first, int32_t partner, Use use, const char* name) {
    int32_t refused = 0;
    const Side s = resolveOrRefuse(rec, code, first, partner, use, &refused);
    if (refused != 0) linkFail(name, refused, rec, partner);
    return s;
}

namespace {

// m_a4bs on a record whose header is at hand.
int32_t searchPartner(int32_t a, const Header& h, int32_t b) {
    int32_t found = 0;
    const int32_t layout = layoutType(h.type);
    if (layout > kSetBase + 1) stopWith("a4bs", 1, a, b);
    // The typed words in one read rather than one read each.
    const int32_t last = std::min(h.prefix, 13);
    std::array<int32_t, 10> typed{};
    if (last >= 4) {
        int32_t got = 0;
        getn(a, 4, last - 3, typed.data(), &got);
    }
    const uint32_t partnerWords = singleOrHeadWords(layout);
    for (int32_t k = 4; k <= last; ++k)
        if ((partnerWords >> k & 1u) != 0 && typed[size_t(k - 4)] == b) return k;
    ensureState();
    // Words 1, 12 and 13 as read already: the type word and typed words.
    auto typedWord = [&](int32_t k) { return k <= last ? typed[size_t(k - 4)] : get(a, k); };
    if (dataClass(layout) != 0 && h.total > h.prefix && !namedSlot(h.type)) {
        int32_t from = 0, step = 1;
        if (h.type == 4 && pairMode(a)) {
            from = 1;
            step = 2;
        }
        if (h.type == 10 && typedWord(12) == 1 && dataIdStart(typedWord(13)) == 4) {
            int32_t first = 0, got = 0;
            getn(a, h.prefix + 1, 1, &first, &got);
            if (got == 1 && first == b) return h.prefix + 1;
            from = 3;
        }
        found = scanData(a, h, from, step, b);
    } else if (dataClass(layout) != 0 && h.total > h.prefix) {
        std::vector<int32_t> data(size_t(h.total - h.prefix));
        int32_t got = 0;
        getn(a, h.prefix + 1, int32_t(data.size()), data.data(), &got);
        const auto n = size_t(got);
        for (size_t i = 0; i + 1 < n; i += size_t(slotEntrySize(data[i]))) {
            if (data[i + 1] == b) {
                found = h.prefix + int32_t(i) + 2;
                break;
            }
        }
    }
    return found;
}

// What one side of a new link needs, found before anything changes.
struct Plan {
    int32_t side = 0;       // record whose word receives the partner's side
    int32_t entry = 0;      // that word
    bool newList = false;
    int32_t oldPartner = 0; // first entry of a new list (0: none)
    int32_t oldBackWord = 0;
    bool pairZero = false;
};

Plan planSide(const Side& s, int32_t partner, bool first) {
    Plan p;
    // Both sides are resolved and planned before anything is written.
    const int32_t total = s.head.total;
    const int32_t v = s.newSlot ? 0 : wordAt(s.rec, s.word, total);
    if (v != 0) {
        if (ownList(v, s.rec)) {
            const int32_t lt = header(v).total;
            p.side = v;
            p.pairZero = pairMode(v);
            p.entry = lt + (p.pairZero ? 2 : 1);
            return p;
        }
        p.newList = true;
        p.oldPartner = v;
        const int32_t candidate = s.back ? decodeBack(v, get(s.rec, s.word + 1)) : 0;
        p.oldBackWord = findBack(v, candidate, s.rec, s.word);
        return p;
    }
    int32_t named = 0;
    if (first && modes().linkMode == 2 && s.layout != 4) {
        m_a2Protect(1);
        named = searchPartner(s.rec, s.head, partner);
        m_a2Protect(0);
    }
    if (named != 0) {
        p.newList = true;
        return p;
    }
    p.side = s.rec;
    p.entry = s.word;
    return p;
}

// Builds the planned list in cell x and hangs it into the side's word.
void buildList(const Side& s, Plan& p, int32_t x) {
    forgetCached(x);
    if (s.newSlot) {
        putGrow(s.rec, s.word - 1, tagWord(kSlotPlain, s.code));
    }
    const int32_t owner[2] = {s.rec, backForm(s.rec, s.word, s.code)};
    putn(x, 11, 2, owner);
    if (p.oldPartner != 0) {
        put(x, 15, p.oldPartner);
        forgetAndSetLength(x, 15);
        put(p.oldPartner, p.oldBackWord, x);
        p.entry = 16;
    } else {
        p.entry = 15;
    }
    putGrow(s.rec, s.word, x);
    p.side = x;
    fillRootCache(x);
}

}  // namespace

void makeLink(const Side& a, const Side& c) {
    Plan pa = planSide(a, c.rec, true);
    Plan pc = planSide(c, a.rec, false);
    int32_t xa = 0, xc = 0;
    if (pa.newList && m_a4crk(&xa) != 0) linkFail("a4bl", 3, a.rec, c.rec);
    if (pc.newList && m_a4crk(&xc) != 0) {
        if (xa != 0) freeChain(xa);
        linkFail("a4bl", 3, a.rec, c.rec);
    }
    if (pa.newList) buildList(a, pa, xa);
    if (pc.newList) buildList(c, pc, xc);
    if (a.newSlot && !pa.newList) putGrow(a.rec, a.word - 1, tagWord(kSlotPlain, a.code));
    if (c.newSlot && !pc.newList) putGrow(c.rec, c.word - 1, tagWord(kSlotPlain, c.code));
    // Without lists or named-slot tags nothing is written before the two
    // words: the lengths found when the sides were resolved still hold.
    const bool plain = !pa.newList && !pc.newList && !a.newSlot && !c.newSlot;
    if (pa.pairZero) putGrow(pa.side, pa.entry - 1, 0);
    if (plain && pa.side == a.rec) putGrowAt(pa.side, pa.entry, pc.side, a.head.total);
    else putGrow(pa.side, pa.entry, pc.side);
    if (pc.pairZero) putGrow(pc.side, pc.entry - 1, 0);
    if (plain && pc.side == c.rec && c.rec != a.rec && pa.side == a.rec) putGrowAt(pc.side, pc.entry, pa.side, c.head.total);
    else putGrow(pc.side, pc.entry, pa.side);
    // The type words are as resolved: a link never changes them (only
    // types 3 and 4 keep a root cache).
    if (a.back) {
        put(a.rec, a.word + 1, backFormOfType(c.type, c.word, c.code));
        if (a.type == 3 || a.type == 4) fillRootCache(a.rec);
    }
    if (c.back) {
        put(c.rec, c.word + 1, backFormOfType(a.type, a.word, a.code));
        if (c.type == 3 || c.type == 4) fillRootCache(c.rec);
    }
}

// Tidies one side after a removal: an empty named slot is cut out, a back
// word and root cache cleared, a trailing empty word dropped.
void tidySide(const Side& s) {
    const Header h = header(s.rec);
    if (s.word > h.total || get(s.rec, s.word) != 0) return;
    if (s.slot) {
        cutSlotEntry(s.rec, s.word, 2);
        return;
    }
    if (s.back) {
        put(s.rec, s.word + 1, 0);
        clearRootCache(s.rec);
    }
    if (s.word == h.total) setTotal(s.rec, h.total - 1);
}

// Removes the link between the two resolved words; false when, without
// strict links, there was nothing consistent to remove.
// Where list x holds y, when the entry at data index `hint` of a plain
// list is y and its owner word is not: the caller knows y is there only
// once, so that is the entry the scan would have found first.
int32_t hintedEntry(int32_t x, int32_t y, int32_t hint, EntryCursor* at) {
    if (hint <= 0 || !chainedDb()) return 0;
    const Header h = header(x);
    if (h.type != 4 || pairMode(x) || h.prefix + hint > h.total || get(x, 11) == y || inSlotMode(x)) return 0;
    int32_t v = 0, got = 0, cell = 0, pos = 0;
    m_a2gn2(x, h.prefix + hint, 1, &v, &got, &cell, &pos);
    // A word read from within a cell leaves the cursor just after it there.
    if (got != 1 || v != y || pos < 2) return 0;
    *at = EntryCursor{h.prefix + hint, cell, pos - 1};
    return at->word;
}

bool removeLink(const Side& a, const Side& c, const char* name, int32_t hint) {
    const bool strict = modes().strict != 0;
    const char* report = name == nullptr ? "a4bd" : name;
    auto quiet = [&]() {
        if (strict) linkErrorStop(true, a.rec, a.word, c.rec, c.word);
        return false;
    };
    const int32_t v = a.missing ? 0 : wordAt(a.rec, a.word, header(a.rec).total);
    if (v == 0) return quiet();
    const int32_t w = c.missing ? 0 : wordAt(c.rec, c.word, header(c.rec).total);
    if (v == c.rec && !ownList(v, a.rec)) {
        if (w != a.rec) {
            if (strict) linkErrorStop(true, a.rec, a.word, c.rec, c.word);
            linkFail(report, 7, a.rec, c.rec);
        }
        put(a.rec, a.word, 0);
        put(c.rec, c.word, 0);
        return true;
    }
    const int32_t x = ownList(v, a.rec) ? v : a.rec;
    if (w == 0) return quiet();
    const int32_t y = ownList(w, c.rec) ? w : c.rec;
    int32_t inX = 0, inY = 0;
    EntryCursor atX{};
    if (x != a.rec) {
        inX = hintedEntry(x, y, hint, &atX);
        if (inX == 0) m_a4bs(x, y, &inX);
        if (inX == 0) return quiet();
    } else if (v != y) {
        return quiet();
    }
    if (y != c.rec) {
        m_a4bs(y, x, &inY);
        if (inY == 0) linkFail(report, 7, a.rec, c.rec);
    } else if (w != x) {
        linkFail(report, 7, a.rec, c.rec);
    }
    // Both sides checked: change them now.
    if (x != a.rec) {
        if (listRemoveEntry(x, inX, atX.word == inX ? &atX : nullptr)) {
            put(a.rec, a.word, 0);
            freeChain(x);
        }
    } else {
        put(a.rec, a.word, 0);
    }
    if (y != c.rec) {
        if (listRemoveEntry(y, inY)) {
            put(c.rec, c.word, 0);
            freeChain(y);
        }
    } else {
        put(c.rec, c.word, 0);
    }
    return true;
}

}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

void m_a4l(int32_t a, int32_t ra, int32_t c, int32_t rc) {
    refusing<void>([&] {
        m_a2Protect(1);
        ensureState();
        const Side sa = resolveSide(a, ra, true, c, Use::Link, "a4l");
        const Side sc = resolveSide(c, rc, false, a, Use::Link, "a4l");
        makeLink(sa, sc);
        m_a2Protect(0);
    });
}

int32_t m_a4lcan(int32_t a, int32_t ra, int32_t c, int32_t rc) {
    const int32_t saved = azerr;
    const bool live = a > 0 && c > 0 && m_a1vc(a) != 0 && m_a1vc(c) != 0;
    azerr = saved;
    if (!live) return 7;
    ensureState();
    int32_t refused = 0;
    resolveOrRefuse(a, ra, true, c, Use::Link, &refused);
    if (refused == 0) resolveOrRefuse(c, rc, false, a, Use::Link, &refused);
    return refused;
}

void m_a4d(int32_t a, int32_t ra, int32_t c, int32_t rc) { m_a4dAt(a, ra, c, rc, 0); }

void m_a4dAt(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t hint) {
    refusing<void>([&] {
        m_a2Protect(1);
        ensureState();
        const bool strict = modes().strict != 0;
        if (strict) {
            const int32_t saved = azerr;
            const bool ok = a > 0 && c > 0 && m_a1vc(a) != 0 && m_a1vc(c) != 0;
            azerr = saved;
            if (!ok) linkErrorStop(false, a, ra, c, rc);
        }
        const Side sa = resolveSide(a, ra, true, c, Use::Unlink, "a4d");
        const Side sc = resolveSide(c, rc, false, a, Use::Unlink, "a4d");
        if (sa.missing || sc.missing) {
            if (strict) linkErrorStop(false, a, ra, c, rc);
            if ((sa.slot && sa.word == 0) || (sc.slot && sc.word == 0)) {
                m_a2Protect(0);
                return;
            }
        }
        removeLink(sa, sc, nullptr, hint);
        tidySide(sa);
        tidySide(sc);
        m_a2Protect(0);
    });
}

void m_a4bs(int32_t a, int32_t b, int32_t* word) {
    *word = 0;
    refusing<void>([&] {
        m_a2Protect(1);
        *word = searchPartner(a, header(a), b);
        m_a2Protect(0);
    });
}

void m_a4sid(int32_t a, int32_t name, int32_t* word) {
    m_a2Protect(1);
    *word = slotWord(a, header(a), name);
    m_a2Protect(0);
}

KV_END_C
