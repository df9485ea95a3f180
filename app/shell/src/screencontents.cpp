// The window contents of a drawing's screen (block 4): every saved window's
// element index registered again and drawn, and the lists of elements
// deleted since the save pruned first.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "shell/screenblocks.h"
#include "screen_internal.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"

namespace {

// Compared with the low 16 bits of an entry's third word. The list of such an entry holds negated
// element ids.
constexpr int32_t kGroupEntry = 16;
// Most doubles one highlight item may carry. It also sizes the buffer in B1HRST, so a larger count
// must be refused before copying.
constexpr int32_t kMaxHighlight = 100;

using kv::screen::at;
using kv::screen::valid;
using kv::screen::words;

// Uses the same test as the save, so pruning drops just what a save would not write.
bool isElement(int32_t id) { return kv::screen::listedElement(id); }

// Prunes one window's record; true when it was rewritten.
bool prune(int32_t record)
{
    // Layout: word 1 a display value, word 2 the entry count d, then d entries of 5 words, d lists
    // that each start with their length, and the highlight items. With d = 2 the entries fill
    // words 3-12 and the lists start at word 13.
    std::vector<int32_t> w = words(record);
    const int64_t size = static_cast<int64_t>(w.size());
    if (size <= 2) return false;
    const int64_t d = at(w, 2);
    const int64_t start = 5 * d + 3;
    if (d < 0 || start > size + 1) return false;
    std::vector<int32_t> out;
    bool dropped = false;
    int64_t q = start;
    for (int64_t i = 0; i < d && q <= size; ++i) {
        // A negative length counts as an empty list, and one that runs past the record is cut to
        // the words left.
        const int64_t k = std::clamp<int64_t>(at(w, q), 0, size - q);
        const size_t countAt = out.size();
        out.push_back(0);
        for (int64_t j = 1; j <= k; ++j) {
            const int32_t id = at(w, q + j);
            if (isElement(id)) {
                out.push_back(id);
            } else {
                dropped = true;
            }
        }
        // The length is known only after filtering, so a 0 was pushed as its placeholder. A list
        // of three with one dead id becomes {2, a, c}.
        out[countAt] = static_cast<int32_t>(out.size() - countAt - 1);
        q += k + 1;
    }
    // The highlight items after the lists: those of elements that still exist stay.
    while (q + 1 <= size) {
        // An item is a key, a count c and c doubles, 2 + 2c words in all. A bad count hides where
        // the next item starts, so the rest of the record is dropped.
        const int32_t key = at(w, q), c = at(w, q + 1);
        if (c < 0 || c > kMaxHighlight || q + 1 + 2 * static_cast<int64_t>(c) > size) {
            dropped = true;
            break;
        }
        if (isElement(key)) {
            out.insert(out.end(), w.begin() + (q - 1), w.begin() + (q + 1 + 2 * c));
        } else {
            dropped = true;
        }
        q += 2 + 2 * static_cast<int64_t>(c);
    }
    if (!dropped) return false;
    // The words before start are not rewritten. With d = 2 and 6 words in out, the record is
    // resized to 18 words and out goes in from word 13.
    m_a4pdsz(record, static_cast<int32_t>(start - 1 + static_cast<int64_t>(out.size())));
    if (!out.empty()) m_a4pdn(record, static_cast<int32_t>(start), static_cast<int32_t>(out.size()), out.data());
    return true;
}

}  // namespace

extern "C" {

// Prunes up to 100 window records linked from the block. Running out of memory is returned as a
// failure, as no exception may leave this C interface; records rewritten before that stay pruned.
int32_t b1hrR(int32_t block)
{
    try {
        for (int32_t link : words(block, 100))
            if (valid(link)) prune(link);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return 0;
}

// For each window it registers the entries, draws them, builds and marks their lists, then sets
// the highlights. Returns 0 when the root has no such block; failures are 10 for pruning, 7 for
// memory, 1 for registering an entry and 4 for drawing.
int32_t B1HRST(int32_t root)
{
    const ShellServices& s = shellServices();
    const int32_t block = valid(root) && m_a4gdsz(root) >= 4 ? m_a4gd(root, 4) : 0;
    if (!valid(block)) return 0;
    // Comes before the window records are read, so the lists below are the pruned ones.
    if (b1hrR(block) != 0) return kv::fail(10);
    // A named block was saved while the ranged lookup was in mode 0.
    char name[4] = {};
    int32_t length = 0;
    m_a5gnam(block, name, 4, &length);
    kv::shell::screenRecordHooks().b4SetRangedMode(length > 0 ? 0 : 1);

    std::vector<int32_t> links;
    try {
        links = words(block, 100);
    } catch (const std::bad_alloc&) {
        return kv::fail(7);
    }
    const int32_t windows = static_cast<int32_t>(links.size());
    const bool outer = windows > 1;
    bool inner = false, preview = false;
    // Undoes what is open at the moment of failure, the inner progress before the outer one. It
    // works from the flags, so inner and preview must change together with the calls they stand
    // for.
    auto failure = [&](int32_t code) {
        if (inner) s.b1ProgressEnd();
        if (preview) s.aoSetPreviewFlag(0);
        if (outer) s.b1ProgressEnd();
        return kv::fail(code);
    };
    if (outer) s.b1ProgressBegin("前回の画面情報を呼び出しています...", -1, 0, windows + 1, 0);
    try {
        for (int32_t w = 1; w <= windows; ++w) {
            if (outer) s.b1ProgressStep(w);
            const std::vector<int32_t> r = words(links[static_cast<size_t>(w - 1)]);
            const int64_t size = static_cast<int64_t>(r.size());
            // The window number is the link's position, so an empty or dead record is skipped
            // without renumbering the windows after it.
            if (size == 0) continue;
            s.aoSetWinDisplayValue(w, r[0]);
            const int64_t d = at(r, 2);
            if (d <= 0 || 5 * d + 2 > size) continue;
            std::vector<int32_t> entries(r.begin() + 2, r.begin() + (2 + 5 * d));
            for (int64_t i = 0; i < d; ++i) {
                // Sign-extends the low 16 bits: 65534 becomes -2, and bits above them are
                // discarded.
                entries[5 * i + 1] = static_cast<int16_t>(entries[5 * i + 1] & 0xFFFF);
                // A display set number lives only as long as its session: one
                // read from a file (an older save kept it) names nothing now.
                entries[5 * i + 4] = 0;
            }
            auto keyIsFigure = [](int32_t key) { return key > 0 && valid(key) && m_a4gcc(key) == 2; };
            // Entries with a key of 0 or a key that is not a figure are registered before any list
            // is handled. Negative keys and figures wait for the second pass.
            for (int64_t i = 0; i < d; ++i) {
                const int32_t* e = entries.data() + 5 * i;
                if (e[0] >= 0 && !keyIsFigure(e[0]) && s.alect3(w, e, 1) != 0) return failure(1);
            }
            if (d > 10) {
                s.b1ProgressBegin("ウィンドウを復元しています...", -1, 0, static_cast<int32_t>(d + 1), 0);
                inner = true;
            }
            int64_t p = 5 * d + 3;
            for (int64_t i = 0; i < d; ++i) {
                if (inner) s.b1ProgressStep(static_cast<int32_t>(i + 1));
                const int32_t* e = entries.data() + 5 * i;
                // p is the 1-based position of the list's length word. A length beyond the record
                // is cut; a negative one is kept here and set to 0 further down, so that p then
                // moves on by one word.
                int64_t n = p <= size ? std::clamp<int64_t>(at(r, p), INT32_MIN, size - p) : 0;
                if ((e[2] & 0xFFFF) == kGroupEntry) {
                    if (n > 0) {
                        if (s.alect3(w, e, 1) != 0) return failure(1);
                        for (int64_t j = 1; j <= n; ++j) {
                            // Group lists store negated ids: -57 stands for element 57.
                            const int32_t element = -at(r, p + j);
                            int32_t member[11] = {};
                            member[0] = element;
                            member[7] = 128;
                            member[10] = valid(element) ? m_a4gokk(element) : 0;
                            s.aoIdxPutOver(w, e, member, 1);
                        }
                    } else {
                        n = 0;
                    }
                } else {
                    if (s.alect3(w, e, 1) != 0) return failure(1);
                    // The registration gave the window a set for the entry; the
                    // lists are built and marked in that one.
                    int32_t live[5] = {}, found = 0;
                    s.aoIdxLookup(w, e[0], live, &found);
                    // e now points into live, so both the drawing and the marks use the looked-up
                    // entry. Unless exactly one is found, the saved entry stays in use.
                    if (found == 1) e = live;
                    if (e[0] > 1 && keyIsFigure(e[0])) {
                        const int32_t cls = s.b0LayerClass(3, e[0]);
                        if (cls == 2 || cls == 3) {
                            // Has to be on before aoDrawList and stay on while the list is built
                            // and marked. It is cleared at the end of this entry so that the next
                            // one starts without it.
                            s.aoSetPreviewFlag(1);
                            preview = true;
                        }
                    }
                    if (s.aoDrawList(e, w, 1) != 0) return failure(4);
                    if (n > 0) {
                        // The saved ids are display keys (figures); each is
                        // built owned by the element that files it.
                        std::vector<int32_t> elements(static_cast<size_t>(n)), figures(static_cast<size_t>(n));
                        for (int64_t j = 0; j < n; ++j) {
                            const int32_t id = at(r, p + 1 + j);
                            // A negative id is a marked figure: -57 gives figure 57. INT32_MIN has
                            // no positive counterpart, so it becomes 0, and the marking loop skips
                            // it for the same reason.
                            figures[static_cast<size_t>(j)] = id == INT32_MIN ? 0 : std::abs(id);
                            elements[static_cast<size_t>(j)] =
                                valid(figures[static_cast<size_t>(j)]) ? m_a4gokk(figures[static_cast<size_t>(j)]) : 0;
                        }
                        // The figures are built before the loop below marks those saved with a
                        // negative id.
                        s.aodpkd(elements.data(), figures.data(), static_cast<int32_t>(n));
                        for (int64_t j = 0; j < n; ++j) {
                            const int32_t id = at(r, p + 1 + j);
                            if (id <= 0 && id != INT32_MIN) s.aoIdxMark(w, e, -id, 1);
                        }
                    } else if (n < 0) {
                        n = 0;
                    }
                }
                // Steps over the length word and the list: a list of 3 at word 13 puts the next
                // one at word 17.
                p += n + 1;
                if (preview) {
                    s.aoSetPreviewFlag(0);
                    preview = false;
                }
            }
            if (inner) {
                s.b1ProgressEnd();
                inner = false;
            }
            // After the last list p stands on the first highlight item, laid out as in prune. The
            // test of c comes before the copy because data holds kMaxHighlight doubles; a bad item
            // ends the highlights of this window, not the restore.
            while (p + 1 <= size) {
                const int32_t key = at(r, p), c = at(r, p + 1);
                if (c < 0 || c > kMaxHighlight || p + 1 + 2 * static_cast<int64_t>(c) > size) break;
                double data[kMaxHighlight] = {};
                if (c > 0) std::memcpy(data, r.data() + (p + 1), 8 * static_cast<size_t>(c));
                s.aoSetHighlight(w, key, data, c);
                p += 2 + 2 * static_cast<int64_t>(c);
            }
        }
    } catch (const std::bad_alloc&) {
        return failure(7);
    }
    if (outer) s.b1ProgressEnd();
    return 0;
}

}  // extern "C"
