// The shell's data-version steps of versions 7 to 10 and 18: the relink of
// the drawing roots, the window flags of the screen information, the colour
// map and the name key files of the part libraries, the positions kept in
// link records, and figures placed in no coordinate system.
//
// Invariants
//  - Relations are listed whole before any of them is changed, so a relink
//    never walks a list it is rewriting.
//  - Every step ends with the current slot's work frame as it found it.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/graphmove.h"
#include "db/layerupgrade.h"
#include "db/relations.h"
#include "db/upgrade.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "parts/api.h"
#include "shell/dbversion.h"
#include "shell/services.h"
#include "records_internal.h"

using kv::shell::relatedRecords;
using kv::shell::rootValue;

namespace {

// Converts the stored records of a drawing database in place, one data version at a time. The
// version loop in dbversion.cpp calls these steps, some directly and some through wrappers that
// ignore their answer. A nonzero answer from a directly called step leaves the version unstored,
// so the step runs again at the next open and may meet records it has already converted. Records
// are reached from named roots along numbered relations, and a broken link reads as 0.
bool valid(int32_t id) { return id > 0 && m_a4vc(id) == 1; }

// Answers 0 for an invalid record as well as for an empty relation, so calls can be chained: in
// b1DBcnv18 a missing b gives c = 0 with no test in between.
int32_t firstRelated(int32_t a, int32_t rel)
{
    if (!valid(a)) return 0;
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sf(a, rel, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}

// The two levels of the drawing trees move from relations 16/15 to 8/7.
void relinkDrawingRoots()
{
    // Runs from both b1gtoh and b1DBcnv9. Links already moved are no longer under relation 16, so
    // a second pass finds just those still in the old form.
    for (const char* name : {"ZUMEN   ", "ZUMN2   "}) {
        const int32_t root = rootValue(name);
        if (!valid(root)) continue;
        for (const int32_t a : relatedRecords(root, 16)) {
            for (const int32_t b : relatedRecords(a, 16)) {
                m_a4d(a, 16, b, 15);
                m_a4l(a, 8, b, 7);
            }
            m_a4d(root, 16, a, 15);
            m_a4l(root, 8, a, 7);
        }
    }
}

// The window contents block of the screen information, 0 when a record on the way is missing.
int32_t windowContentsBlock()
{
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    const int32_t saved = azerr;
    m_a5iqsi(kSet, static_cast<int32_t>(sizeof kSet - 1), &set);
    // A drawing without this set is a normal case, so the lookup must not leave an error behind in
    // azerr.
    azerr = saved;
    if (!valid(set)) return 0;
    int32_t member = 0, n = 0, cursor = 0;
    m_a4sg(set, &member, 1, &n, &cursor);
    if (n < 1) return 0;
    int32_t at = member;
    // Takes the first record under relation 8, then 4, then 8 again. The record reached there
    // holds the id of the block in its data word 4.
    for (const int32_t rel : {8, 4, 8}) {
        at = firstRelated(at, rel);
        if (at == 0) return 0;
    }
    const int32_t block = m_a4gdx(at, 4);
    return valid(block) ? block : 0;
}

}  // namespace

extern "C" {

int32_t b1gtoh(void)
{
    kv::WorkLevel level("b1gtoh");
    int32_t* buffer = nullptr;
    if (m_adgwbi(10000, &buffer) != 0) return kv::fail(1);
    int32_t capacity = 10000;
    if (a7gtoh() != 0) return kv::fail(1);
    relinkDrawingRoots();
    const int32_t block = windowContentsBlock();
    if (block == 0) return 0;
    int32_t windows[100] = {};
    int32_t got = 0;
    m_a4gdn(block, 1, std::clamp(m_a4gdsz(block), 1, 100), windows, &got);
    for (int32_t i = 0; i < std::clamp(got, 0, 100); ++i) {
        const int32_t w = windows[i];
        if (!valid(w) || m_a4gdsz(w) < 2) continue;
        const int32_t d = m_a4gdx(w, 2);
        if (d <= 0) continue;
        // Entries take five words each and start at word 3, after two leading words. The product
        // is 64-bit because d comes unchecked from the record: 500000000 would give 2500000000,
        // beyond int32_t.
        const int64_t words = int64_t{5} * d;
        if (words > m_a4gdsz(w) - 2) {
            m_aziout1("b1gtoh window entries beyond the record", w);
            continue;
        }
        if (words > capacity) {
            int32_t* more = nullptr;
            // The extra words are usable only when they directly follow the buffer, since the code
            // keeps working through one pointer. For d = 2500, 12500 words are needed and 2500
            // more are requested; if that fails, this window is left as it was.
            if (m_adgwbi(static_cast<int32_t>(words) - capacity, &more) != 0 || more != buffer + capacity) {
                m_aziout1("BUFF ERROR !!", capacity);
                m_aziout1("b1gtoh window not converted", w);
                continue;
            }
            capacity = static_cast<int32_t>(words);
        }
        int32_t read = 0;
        m_a4gdn(w, 3, static_cast<int32_t>(words), buffer, &read);
        // The third word of an entry gains bit 4 when bit 2 is set: 2 becomes 6, 3 becomes 7, 1
        // stays. A value of 6 stays 6, so repeating the step does no harm.
        for (int64_t e = 0; e + 2 < read; e += 5)
            if (buffer[e + 2] & 2) buffer[e + 2] |= 4;
        m_a4pdn(w, 3, static_cast<int32_t>(words), buffer);
    }
    return 0;
}

int32_t b1DBcnv8(void) { return a7htoi() != 0 ? kv::fail(1) : 0; }

int32_t b1DBcnv9(void)
{
    // Comes first so that a failure here leaves the variables and the drawing roots untouched for
    // the next attempt.
    if (b0itoj() != 0) return kv::fail(1);
    kv::parts::api().abCheckBuhinVar();
    relinkDrawingRoots();
    return 0;
}

int32_t b1DBcnv10(void)
{
    const MaterialsApi& m = kv::materials::api();
    const int32_t saved = azerr;
    int32_t colourMap = 0;
    m_a5iqsi("COLORMAP", 8, &colourMap);
    if (valid(colourMap)) {
        const bool missing = rootValue("属性表  ") == 0;
        int32_t found = 0;
        // A missing root counts as a missing table: the lookup is skipped and the root is
        // requested before the table set.
        if (missing || m.bcFindTableSet("COLORMAP", &found) != 0) {
            int32_t root = 0;
            if (missing) m.bcAttrTableRoot(&root);
            m_a4pd(colourMap, 15, 0);
            int32_t set = 0;
            m.bcEnsureTableSet("COLORMAP", &set);
        }
    }

    // Name key files of the part libraries whose key-file record was never built.
    int32_t db = 0;
    m_a2qvcb(&db);
    for (const int32_t a : relatedRecords(rootValue("BUHIN   "), 16)) {
        if (firstRelated(a, 16) == 0) continue;
        const int32_t k = firstRelated(a, 6);
        // A key-file record that already holds data has been built, so it is passed over; this
        // also makes a repeated run harmless.
        if (!valid(k) || m_a4gdsz(k) > 0) continue;
        int32_t id = 0;
        m_k4qkid(db, k, &id);
        // A key file that was already open is used through its existing id and left open at the
        // end; one opened here is closed here.
        const bool openedHere = id == 0;
        if (openedHere && m_k4open(&id, k, 0, 0, 0, "DIRECT", "OUTIN", 6, 1, 7, 140) != 0) {
            m_aziout1("b1DBcnv10 key file not opened", k);
            continue;
        }
        for (const int32_t m : relatedRecords(a, 16)) {
            char name[401] = {};
            int32_t length = 0;
            if (m_a5gnam(m, name, 400, &length) != 0 || length < 0 || length > 400) continue;
            int32_t entry[7] = {};
            char key[24];
            // The key is 24 bytes, six words, and the seventh word is the record's id. A 3-byte
            // name gets 21 blanks; a longer name is cut at 24 bytes, so names alike that far share
            // one key and the first entry stays.
            std::memset(key, ' ', sizeof key);
            std::memcpy(key, name, static_cast<size_t>(std::min(length, 24)));
            std::memcpy(entry, key, sizeof key);
            entry[6] = m;
            // An existing key keeps its entry ("TO" refuses it).
            m_k4fput(id, entry, 6, entry, "TO");
        }
        if (openedHere) m_k4clos(id);
    }
    azerr = saved;
    return 0;
}

int32_t b1DBcnv10b(void)
{
    const int32_t saved = azerr;
    bool failed = false;
    const int32_t count = m_a2qpcn();
    std::array<int32_t, 100> batch{};
    for (int32_t id = 1; id <= count; ++id) {
        if (m_a4vc(id) != 1 || m_a4gcc(id) != 4 || m_a4gcsz(id) < 14) continue;
        std::array<int32_t, 4> w{};
        int32_t got = 0;
        // Of control words 11 to 14, w[0] is the owner and w[1] the position within it; w[2] and
        // w[3] are treated further down as a second such pair.
        m_a4gcn(id, 11, 4, w.data(), &got);
        const std::array<int32_t, 4> before = w;
        const int32_t owner = w[0];
        if (!valid(owner)) {
            m_aziout1("b1DBcnv10b link without owner", id);
            failed = true;
            continue;
        }
        if (m_a4gof(id) == 1) {
            const int32_t prefix = m_a4gcsz(owner);
            // Positions now count the owner's control words as well. With 20 of them, position 5
            // becomes 25. On a second run 25 is not below 20, so the link is searched for instead
            // and 20 is not added twice.
            if (w[1] < prefix) {
                w[1] += prefix;
            } else {
                const int32_t size = m_a4gdsz(owner);
                int32_t found = 0;
                for (int32_t k = 1; k <= size && found == 0; k += 100) {
                    int32_t n = 0;
                    m_a4gdn(owner, k, 100, batch.data(), &n);
                    for (int32_t j = 0; j < std::clamp(n, 0, 100); ++j)
                        if (batch[static_cast<size_t>(j)] == id) {
                            // k counts words from 1 and j from 0, so a hit at j = 3 in the batch
                            // starting at 101 is data word 104.
                            found = k + j;
                            break;
                        }
                    if (n <= 0) break;
                }
                if (found != 0) {
                    w[1] = found + prefix;
                } else {
                    m_aziout1("b1DBcnv10b link not found in its owner", id);
                    failed = true;
                }
            }
        }
        // Has to follow the correction above, so that an empty second position receives the new
        // value of w[1] and not the old one.
        if (w[3] == 0 && w[2] == w[0]) w[3] = w[1];
        if (w != before) m_a4pcn(id, 11, 4, w.data());
    }
    azerr = saved;
    return failed ? kv::fail(1) : 0;
}

int32_t b1DBcnv18(void)
{
    int32_t relations[100] = {};
    int32_t count = 0;
    const int32_t saved = azerr;
    b4RelSelect(0, relations, 100, &count);
    count = std::clamp(count, 0, 100);
    if (count == 0) {
        azerr = saved;
        return 0;
    }
    int32_t flag = 0, frameId = 0;
    double frame[16] = {};
    a7GetWorkFrame(&frameId);
    a7GetWorkFrameMatrix(&flag, frameId, frame);
    double identity[16] = {};
    m_a6tmi3(identity);
    // The figures handled below belong to no coordinate system, so the work frame is set to
    // identity while they are re-framed. An early return between here and the restoring call would
    // leave the caller with the identity frame.
    a7SetWorkFrame(flag, frameId, identity);
    for (const char* name : {"MODEL   ", "SHEET   "}) {
        for (const int32_t a : relatedRecords(rootValue(name), 8)) {
            const int32_t b = firstRelated(a, 10);
            const int32_t c = firstRelated(b, 5);
            if (b == 0 || c == 0) continue;
            for (const int32_t d : relatedRecords(a, 8)) {
                std::vector<int32_t> members;
                std::array<int32_t, 100> batch{};
                int32_t n = 0, cursor = 0;
                do {
                    // Fetches up to 100 records a call and resumes from cursor, which is 0 once
                    // the list is finished. The test on n also stops the loop if a call brings
                    // nothing.
                    m_a4sbh(d, 4, batch.data(), 100, 1, &n, &cursor);
                    members.insert(members.end(), batch.begin(), batch.begin() + std::clamp(n, 0, 100));
                } while (cursor != 0 && n > 0);
                for (const int32_t e : members) {
                    for (int32_t i = 0; i < count; ++i) {
                        std::vector<int32_t> figures;
                        int32_t f = 0, got = 0, at = 0;
                        do {
                            b4SearchRel(e, relations[i], &f, 1, &got, &at);
                            if (got > 0) figures.push_back(f);
                        } while (at != 0 && got > 0);
                        for (const int32_t fig : figures) {
                            if (!valid(fig) || m_a4gcc(fig) != 10 || m_a4gci1(fig) != 1) continue;
                            int32_t cs = 0;
                            // Figures that already have a coordinate system, or whose frame cannot
                            // be read, are skipped, so a repeated run passes over those that
                            // gained one.
                            if (a7FigureFrame(fig, &cs) != 0 || cs != 0) continue;
                            if (A7CCC2(c, fig) != 0) m_aziout1("b1DBcnv18 figure not re-framed", fig);
                        }
                    }
                }
            }
        }
    }
    a7SetWorkFrame(flag, frameId, frame);
    azerr = saved;
    return 0;
}

}  // extern "C"
