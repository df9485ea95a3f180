// Which box of a memo a click hits, and memos hidden from a window's
// element index around a command and shown again after it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "attributes/memos.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "graphics/viewproject.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewgeom.h"

namespace {

using kv::db::EC;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
using kv::db::to2DCode;

// The size of one display block, and the first size of the figure buffer in argdid, which grows in
// steps of this many words.
constexpr int32_t kReadWords = 50000;
constexpr int32_t kFace2 = 10026;
constexpr int32_t kLoop2 = 10008;

bool isGroup(int32_t code) { return code == EC::ScreenUnion || code == to2DCode(EC::ScreenUnion); }

// The name of a set is a memo layer's, or its entry set's.
bool memoSet(int32_t set, std::unordered_map<int32_t, bool>& known)
{
    // Answers are kept by set number, so a walk over many entries of one layer reads its name
    // once.
    if (set <= 0) return false;
    const auto it = known.find(set);
    if (it != known.end()) return it->second;
    char name[48] = {};
    int32_t got = 0;
    m_a5gnamx(set, 1, name, 41, &got);
    const std::string whole(name, size_t(std::clamp(got, 0, 41)));
    // The plain names must match whole, while names with the @@ prefix need just the beginning:
    // "@@メモ2" counts as a memo set, "メモ2" does not.
    const bool memo =
        whole == "メモ" || whole == "STメモ" || whole.rfind("@@メモ", 0) == 0 || whole.rfind("@@STメモ", 0) == 0;
    known.emplace(set, memo);
    return memo;
}

// An index entry of a memo: a memo element (through its cell) or a cell of
// a memo layer.
bool inMemoLayer(int32_t key, std::unordered_map<int32_t, bool>& known)
{
    const int32_t saved = azerr;
    int32_t set = 0;
    m_a4ss(key, &set);
    bool memo = memoSet(set, known);
    // The second try goes through relation 1 to the first related record and asks for that one's
    // set. set is cleared before it, so an entry without such a record isn't judged by the set
    // already rejected.
    if (!memo && m_a4vc(key) == 1) {
        int32_t ids[2] = {}, n = 0, cursor = 0;
        m_a4sf(key, 1, ids, 2, &n, &cursor);
        set = 0;
        if (n > 0) m_a4ss(ids[0], &set);
        memo = memoSet(set, known);
    }
    azerr = saved;
    return memo;
}

// Fills two lists: saved gets five integers for each memo entry, the window and the entry's first
// four words, as showAgain expects; hide gets the entry's own five words for the update.
void hideIn(int32_t w, std::vector<int32_t>& saved, std::unordered_map<int32_t, bool>& known)
{
    constexpr int32_t kBlock = 100;
    std::vector<int32_t> entries(kBlock * 5), named(kBlock * 5);
    std::vector<int32_t> hide;
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        alesst(5, 0, w, entries.data(), kBlock, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t* e = &entries[size_t(i) * 5];
            if (e[0] <= 1 || !inMemoLayer(e[0], known)) continue;
            saved.push_back(w);
            saved.insert(saved.end(), e, e + 4);
            hide.insert(hide.end(), e, e + 5);
        }
    } while (cursor != 0);
    // Taken off the screen once the walk is over, so that it sees the index whole.
    for (size_t k = 0; k < hide.size(); k += 5) hide[k + 2] = 0;
    // The third word has been zeroed in hide alone. saved was filled earlier and still has the
    // original value, which is what brings the memo back.
    if (!hide.empty()) alect3(w, hide.data(), int32_t(hide.size() / 5));
}

void showAgain(const int32_t* list, int32_t count)
{
    // Steps by the five integers hideIn stored for each entry. An incomplete group at the end is
    // ignored.
    for (int32_t k = 0; k + 5 <= count; k += 5) {
        int32_t sets[1] = {};
        alect2(list[k], list + k + 1, sets, 1);
    }
}

}  // namespace

extern "C" {

// Finds the first display element under the point and gives its number, starting from 1. counted
// and hit carry over from call to call, so a display read in several blocks is numbered as one;
// the caller sets both to 0 first.
int32_t arMemoHitBox(const double* display, int32_t words, int32_t* counted, const double* point, double tolerance,
                     int32_t* hit)
{
    if (!display || words <= 0) return 0;
    for (int32_t p = 0; p < words;) {
        const int32_t count = headerCount(display + p);
        if (count < 0 || int64_t{p} + count >= words) return kv::fail(2);
        // Elements that are no box count too, since the number is the position among the top-level
        // elements.
        ++*counted;
        const int32_t inner = p + 1;
        // The first hit stands, while counting goes on. The test of count comes before the inner
        // header is read.
        if (*hit == 0 && headerCode16(display + p) == kFace2 && count >= 1 && headerCode16(display + inner) == kLoop2) {
            const int32_t n = headerCount(display + inner);
            // The loop needs at least one point and must fit inside its face: a face with count 9
            // can hold a loop of 8 words, four points.
            if (n >= 2 && n <= count - 1) {
                double lo[2] = {display[inner + 1], display[inner + 2]}, hi[2] = {lo[0], lo[1]};
                for (int32_t k = 0; k + 1 < n; k += 2)
                    for (int32_t a = 0; a < 2; ++a) {
                        lo[a] = std::min(lo[a], display[inner + 1 + k + a]);
                        hi[a] = std::max(hi[a], display[inner + 1 + k + a]);
                    }
                // The test uses the rectangle around the loop's points, widened on each side. From
                // 2 to 6 with tolerance 0.5, x may lie between 1.5 and 6.5, limits included.
                if (point[0] >= lo[0] - tolerance && point[0] <= hi[0] + tolerance && point[1] >= lo[1] - tolerance &&
                    point[1] <= hi[1] + tolerance)
                    *hit = *counted;
            }
        }
        p += count + 1;
    }
    return 0;
}

// Turns a number from arMemoHitBox into the record and item of that box. With n = 2 the walk
// passes the anchor and the first box, then reads the second. A record of 0 means there was no
// such box, and item is then left untouched.
int32_t arMemoBoxAt(const double* figure, int32_t words, int32_t n, int32_t* record, int32_t* item)
{
    *record = 0;
    if (!figure || words < 2 || n < 1) return 0;
    const int32_t union_ = headerCount(figure);
    if (!isGroup(headerCode16(figure)) || union_ < 1 || union_ >= words) return 0;
    const int32_t end = union_ + 1;
    int32_t p = 1;
    // The anchor first, then the boxes in order.
    for (int32_t k = 0; k <= n; ++k) {
        if (p >= end) return 0;
        const int32_t count = headerCount(figure + p);
        if (count < 0 || count >= end - p) return kv::fail(2);
        if (k == n) {
            // The ids share the last word of the box, so a bare header has none to give.
            if (count < 1) return 0;
            *record = lowInt(figure + p + count);
            *item = highInt(figure + p + count);
            return 0;
        }
        p += count + 1;
    }
    return 0;
}

// The hit's number in the display is used as the box's number in the stored figure, so both must
// have the same order. It returns 0 whether or not a box was hit; callers look at record.
int32_t argdid(int32_t element, int32_t window, const double* point, int32_t* record, int32_t* item)
{
    *record = 0;
    if (element <= 0 || window < 1 || window > 100 || !point) return 0;
    // Both modes are changed below and put back at the end. The early return for a failed
    // projection comes before the first change.
    int32_t noText = 0, attrMode = 0;
    a7GetNoAttrText(&noText);
    a7GetAttrMode(&attrMode);
    const int32_t saved = azerr;
    double view[3] = {};
    if (awModelToView(a7CurrentCoordSystem(), point, 1, window, view) != 0) {
        azerr = saved;
        return 0;
    }
    double tolerance = 0.0;
    m_a6z7eg(&tolerance);
    std::vector<double> out(kReadWords);
    int32_t counted = 0, hit = 0, more = 0;
    aeSetExpandTextFlag(1);
    a7SetAttrMode(1);
    // A failed or broken block ends the reading, but a hit found in an earlier block still counts.
    do {
        int32_t words = 0;
        if (aozdpxSame(window, element, out.data(), kReadWords, &words, &more) != 0) break;
        if (arMemoHitBox(out.data(), std::min(words, kReadWords), &counted, view, tolerance, &hit) != 0) break;
    } while (more != 0);
    aeSetExpandTextFlag(0);
    if (hit > 0) {
        a7SetNoAttrText(1);
        const int32_t figure = [&] {
            int32_t ids[2] = {}, n = 0, cursor = 0;
            m_a4sf(m_a4gokk(element), 5, ids, 2, &n, &cursor);
            return n > 0 ? ids[0] : 0;
        }();
        std::vector<double> s(kReadWords);
        int32_t words = 0, cursor = 0, st = 1;
        // Status 1 makes the buffer grow and the read start over from cursor 0, up to eight times
        // the first size, 400000 words. Without a figure st stays 1 and no box is looked up.
        while (figure > 0) {
            cursor = 0;
            st = a7ReadFigure(figure, s.data(), int32_t(s.size()), &words, &cursor);
            if (st != 1 || s.size() >= size_t(kReadWords) * 8) break;
            s.resize(s.size() + kReadWords);
        }
        if (st == 0 && words > 0) arMemoBoxAt(s.data(), std::min(words, int32_t(s.size())), hit, record, item);
    }
    a7SetNoAttrText(noText);
    a7SetAttrMode(attrMode);
    azerr = saved;
    return 0;
}

// Hides the memos of the window and, for kind 1, of its subviews. The caller owns the list and
// gives it back through alMemoRestore, which frees it. When nothing was hidden, list is null and
// count 0.
int32_t alememo(int32_t window, int32_t** list, int32_t* count)
{
    *list = nullptr;
    *count = 0;
    if (window < 1) return 0;
    std::vector<int32_t> saved;
    std::unordered_map<int32_t, bool> known;
    hideIn(window, saved, known);
    int32_t kind = 0;
    awGetWinKind(window, &kind);
    if (kind == 1) {
        std::vector<int32_t> views(64);
        int32_t cursor = 0;
        do {
            int32_t n = 0;
            awEnumSubViews(window, views.data(), int32_t(views.size()), &n, &cursor);
            for (int32_t k = 0; k < n; ++k) hideIn(views[size_t(k)], saved, known);
        } while (cursor != 0);
    }
    if (saved.empty()) return 0;
    auto* copy = static_cast<int32_t*>(std::malloc(saved.size() * sizeof(int32_t)));
    // Without the list the caller could not bring the memos back, so they are shown again before
    // the failure is reported.
    if (!copy) {
        showAgain(saved.data(), int32_t(saved.size()));
        return kv::fail(1);
    }
    // The count handed out is in integers, not entries: three hidden memos give 15. alMemoRestore
    // needs the same number.
    std::copy(saved.begin(), saved.end(), copy);
    *list = copy;
    *count = int32_t(saved.size());
    return 0;
}

void alMemoRestore(int32_t* list, int32_t count)
{
    if (!list) return;
    showAgain(list, count);
    std::free(list);
}

}  // extern "C"
