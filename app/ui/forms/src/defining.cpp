// Defining sub-windows, panes, fields, controls and drawing lists in the pool.
#include "forms/defining.h"

#include <array>
#include <cstring>
#include <string>

#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kvui/window.h"
#include "toolkit.h"

namespace {

using namespace bx;

// Pane p is entered in word 12 + p of the window record and entry f in word 13 + f of the pane
// record, so both limits end at word 1000.
constexpr int32_t kMaxPanes = 988;
constexpr int32_t kMaxEntries = 987;
constexpr int32_t kTitleWords = 20;

// A size no window can take (one of 0 or below counts back from the size of
// the screen or window): refused, so that a damaged script cannot store a
// runaway window. A place beyond the screen is kept; opening holds it within
// the window system's limits.
bool beyondWindowLimits(int32_t width, int32_t height) {
    // The limit holds on both sides of 0, because sizes of 0 and below are meaningful and only
    // their magnitude can run away.
    auto beyond = [](int32_t v) { return v < -kvui::kMaxWindowExtent || v > kvui::kMaxWindowExtent; };
    return beyond(width) || beyond(height);
}

// Caller's kind -> (stored frame kind, event flags).
struct StoredKind {
    int32_t kind, flags;
};
// Folds eight of the caller's kinds into two stored ones and two flag bits: -4 becomes kind 4 with
// flags 2. Other kinds are stored unchanged with flags 0. callersKind undoes this, so the two must
// be changed together.
StoredKind storeKind(int32_t kind) {
    switch (kind) {
    case 3: return {3, 0};
    case 4: return {3, 2};
    case 5: return {3, 1};
    case 6: return {3, 3};
    case -3: return {4, 0};
    case -4: return {4, 2};
    case -5: return {4, 1};
    case -6: return {4, 3};
    default: return {kind, 0};
    }
}
int32_t callersKind(int32_t stored, int32_t flags) {
    if (stored != 3 && stored != 4) return stored;
    static constexpr int32_t kByFlags[4] = {3, 5, 4, 6};  // flags 0, 1, 2, 3
    // The inverse of storeKind: stored kind 4 with flags 2 picks 4 from the table and turns it
    // into -4. The mask keeps the index within the four places.
    const int32_t k = kByFlags[flags & 3];
    return stored == 4 ? -k : k;
}

// A pool record for a child: the parent's word when set, else a new record
// entered there, the parent's count raised to `number`. 0, or 2 without room.
int32_t childRecord(int32_t parent, int32_t childWord, int32_t countWord, int32_t number, int32_t* child) {
    *child = word(parent, childWord);
    // A child that is already there is reused with its contents, so defining it again keeps the
    // words the caller does not overwrite.
    if (validRecord(*child)) return 0;
    if (bxPoolTake(child) != 0 || *child == 0) return kv::fail(2);
    if (put(parent, childWord, *child) != 0) {
        // The new record could not be entered in its parent, so nothing would lead to it; it goes
        // back to the pool and the caller sees 0.
        release(*child);
        *child = 0;
        return kv::fail(2);
    }
    // The count only grows here, so defining child 2 after child 5 leaves it at 5. Numbers below
    // the count may therefore have no record.
    if (word(parent, countWord) < number && put(parent, countWord, number) != 0) return kv::fail(2);
    return 0;
}

// The pane record of n for an editing operation: n loaded and made the most recent.
int32_t editedPane(int32_t n, int32_t p) {
    const int32_t r = pane(n, p);
    if (r) use(n);
    return r;
}

// Appends a drawing entry (entry[1] is its length) to pane p of n.
int32_t appendEntry(int32_t n, int32_t p, const std::vector<int32_t>& entry) {
    const int32_t paneRec = editedPane(n, p);
    if (!paneRec) return kv::fail(1);
    int32_t list = word(paneRec, 9);
    int32_t inUse = 1;
    if (validRecord(list)) {
        // Word 1 of a list is the number of words in use, itself included, so an empty list says 1
        // and the next entry goes to word inUse + 1.
        inUse = std::max(word(list, 1), 1);
    } else {
        if (bxPoolTake(&list) != 0 || list == 0) return kv::fail(2);
        if (put(list, 1, 1) != 0 || put(paneRec, 9, list) != 0) {
            release(list);
            return kv::fail(2);
        }
    }
    // The entry is written before the count. If the write fails, the old count still ends the list
    // before the unfinished entry. A 12-word entry in an empty list fills words 2 to 13, and word
    // 1 becomes 13.
    if (putN(list, inUse + 1, static_cast<int32_t>(entry.size()), entry.data()) != 0) return kv::fail(2);
    if (put(list, 1, inUse + static_cast<int32_t>(entry.size())) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

// Appends the text's bytes as whole words (zero padding; one word for an empty text).
void appendText(std::vector<int32_t>& entry, const char* text, int32_t length) {
    const int32_t words = textWords(length);
    const size_t at = entry.size();
    // The added words are zeroed before the copy, so the unused bytes of the last word are 0: a
    // text of 5 bytes is followed by 3 zero bytes.
    entry.resize(at + static_cast<size_t>(words), 0);
    if (text && length > 0) std::memcpy(entry.data() + at, text, static_cast<size_t>(length));
}

// Frees the list-field data records named by words 9-12 of a field record.
void releaseListRecords(int32_t field) {
    // Call this only for a field of kind 2. In a grid field the same words are the insets and the
    // cell size, which would be taken for record numbers.
    for (int32_t k = 12; k >= 9; --k) release(word(field, k));
}

// Drops the cell-text entries of a pane's drawing list that the test picks
// (on panels every entry); when something was dropped, an entry of length 0
// and all after it go too. An emptied list is freed.
template <class Pick>
void dropCellTexts(int32_t paneRecord, Pick pick) {
    const int32_t kind = paneKind(paneRecord);
    if (!validRecord(paneRecord) || kind == 0) return;
    const int32_t list = word(paneRecord, 9);
    if (!validRecord(list)) return;
    const int32_t inUse = word(list, 1);
    if (inUse <= 1) return;
    // Works on a copy, because the old list record is released before the new one is written.
    const std::vector<int32_t> entries = words(list, 2, inUse - 1);
    std::vector<int32_t> kept;
    // Any other pane kind skips the sorting and leaves kept empty, so its whole list goes.
    if (kind == 1 || kind == 3) {
        bool dropped = false;
        size_t at = 0;
        while (at + 1 < entries.size()) {
            const int32_t length = entries[at + 1];
            // A length of 0 or less would never move the loop forward, and one beyond the end
            // would read past the copy, so either ends the walk.
            if (length <= 0 || static_cast<size_t>(length) > entries.size() - at) break;
            // Type 2 is the cell text that bxddef writes, with field, row and column in its third
            // to fifth words. The length test makes sure those three words belong to the entry.
            if (entries[at] == 2 && length >= 5 && pick(entries[at + 2], entries[at + 3], entries[at + 4]))
                dropped = true;
            else
                kept.insert(kept.end(), entries.begin() + static_cast<ptrdiff_t>(at),
                            entries.begin() + static_cast<ptrdiff_t>(at) + length);
            at += static_cast<size_t>(length);
        }
        // Without a match the list is left exactly as it was, including whatever follows a broken
        // entry.
        if (!dropped) return;
    }
    release(list);
    const int32_t saved = azerr;
    if (kept.empty()) {
        put(paneRecord, 9, 0);
    } else {
        int32_t fresh = 0;
        bxPoolTake(&fresh);
        // Puts the word count in front, itself included: 24 kept words become a record of 25 that
        // starts with 25.
        kept.insert(kept.begin(), static_cast<int32_t>(kept.size()) + 1);
        // If no record can be taken or filled, the pane ends up without a drawing list, since the
        // old one is already released.
        if (fresh == 0 || putN(fresh, 1, static_cast<int32_t>(kept.size()), kept.data()) != 0) {
            release(fresh);
            fresh = 0;
        }
        put(paneRecord, 9, fresh);
    }
    azerr = saved;
}

}  // namespace

extern "C" {

// ---- sub-windows ------------------------------------------------------------------------------

KV_EXPORT int32_t bxDefineWindow(BxWindowNo n, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!inRange(n) || beyondWindowLimits(width, height)) return kv::fail(1);
    WindowPool& pool = bxWindowPool();
    const int32_t saved = azerr;
    // The stored definition is brought in before anything is written, so moving or resizing a
    // known window keeps its style and panes.
    const int32_t load = bxLoadWindowDef(n);
    if (load != 0 && load != 1) return kv::fail(2);  // a stored definition that cannot come in stays as it is
    azerr = saved;
    int32_t w = pool.loaded[slot(n)];
    // No definition is loaded or stored for this number, so a new record starts out marked as
    // changed.
    if (w == 0) {
        if (bxPoolTake(&w) != 0 || w == 0) return kv::fail(2);
        pool.loaded[slot(n)] = w;
        pool.editState[slot(n)] = kBxChanged;
    }
    use(n);
    // These go to words 2 to 6. The style from word 7 on and the panes from word 13 on are not
    // touched.
    const int32_t values[5] = {n, x, y, width, height};
    if (putN(w, 2, 5, values) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxSetWindowStyle(BxWindowNo n, int32_t kind, int32_t resizable, int32_t frameStyle,
                                   int32_t minimizeBox, int32_t maximizeBox) {
    if (!inRange(n)) return kv::fail(1);
    const int32_t w = window(n);
    if (!w) return kv::fail(2);
    use(n);
    const StoredKind s = storeKind(kind);
    // Two words are shared. Word 7 has the frame kind below and the dock side above, which is
    // carried over from the old value; word 8 has the resizable setting below and the event flags
    // above.
    const int32_t values[5] = {withHigh16(s.kind, high16(word(w, 7))), withHigh16(resizable & 0xFFFF, s.flags),
                               frameStyle, minimizeBox, maximizeBox};
    if (putN(w, 7, 5, values) != 0) return kv::fail(3);
    changed(n);
    return 0;
}

KV_EXPORT void bxWindowStyle(BxWindowNo n, int32_t* kind, int32_t* resizable, int32_t* frameStyle, int32_t* minimizeBox,
                             int32_t* maximizeBox) {
    int32_t v[5] = {};
    if (const int32_t w = window(n)) getN(w, 7, 5, v);
    // The kind needs both words: the stored kind from the lower half of the first and the event
    // flags from the upper half of the second. A missing window gives zeros.
    if (kind) *kind = callersKind(low16(v[0]), high16(v[1]));
    if (resizable) *resizable = low16(v[1]);
    if (frameStyle) *frameStyle = v[2];
    if (minimizeBox) *minimizeBox = v[3];
    if (maximizeBox) *maximizeBox = v[4];
}

KV_EXPORT void bxWindowKind(BxWindowNo n, int32_t* kind) { bxWindowStyle(n, kind, nullptr, nullptr, nullptr, nullptr); }

KV_EXPORT int32_t bxSetDockSide(BxWindowNo n, int32_t side) {
    if (!inRange(n)) return kv::fail(1);
    const int32_t w = window(n);
    if (!w) return kv::fail(2);
    // The side can be changed only while the window is not open; otherwise the call ends with 4
    // and the definition stays as it was.
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    if (state != 0) return kv::fail(4);
    use(n);
    // Only the upper half of word 7 is replaced, so the frame kind below it survives.
    if (put(w, 7, withHigh16(word(w, 7), side)) != 0) return kv::fail(3);
    changed(n);
    return 0;
}

KV_EXPORT void bxSetDockSideByRef(const int32_t* n, const int32_t* side, int32_t* status) {
    const int32_t st = (n && side) ? bxSetDockSide(*n, *side) : kv::fail(1);
    if (status) *status = st;
}

KV_EXPORT int32_t bxSetWindowOrigin(BxWindowNo n, int32_t x, int32_t y) {
    const int32_t w = window(n);
    if (!w) return kv::fail(1);
    use(n);
    const int32_t values[2] = {x, y};
    if (putN(w, 3, 2, values) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxSetWindowTitleText(BxWindowNo n, const char* title) {
    // A missing or empty title returns 0 and keeps the stored title, so this call cannot clear
    // one.
    if (!inRange(n) || !title || title[0] == '\0') return 0;
    // Looks one byte beyond the 80 allowed, so a title that is too long is noticed without reading
    // to its end: 81 bytes make 21 words and fail with 2.
    const int32_t length = static_cast<int32_t>(strnlen(title, kTitleWords * 4 + 1));
    const int32_t words = (length + 3) / 4;
    if (words > kTitleWords) return kv::fail(2);
    BxWindowDbScope scope;
    if (bxEnsureWindowRoots() != 0) return kv::fail(2);
    const int32_t table = bxWindowRoots().titles;
    int32_t record = m_a4gd(table, n);
    if (record != 0 && !bxIsDefinitionRecord(record)) record = 0;  // a damaged entry is replaced
    if (record == 0) {
        if (m_a4cwk(&record) != 0 || record == 0) return kv::fail(2);
        if (m_a4pd(table, n, record) != 0) {
            // The table does not lead to the new record, so it is freed here.
            m_a4finf(record);
            return kv::fail(2);
        }
    }
    std::array<int32_t, kTitleWords> text{};
    // Blanks fill the last word: a title of 5 bytes takes 2 words and ends in 3 blanks, which
    // bxWindowTitle strips again.
    std::memset(text.data(), ' ', static_cast<size_t>(words) * 4);
    std::memcpy(text.data(), title, static_cast<size_t>(length));
    if (m_a4pdn(record, 1, words, text.data()) != 0) return kv::fail(2);
    m_a4pdsz(record, words);
    return 0;
}

KV_EXPORT void bxWindowTitle(BxWindowNo n, char* buffer, int32_t capacity) {
    if (!buffer || capacity < 1) return;
    // Emptied before anything can fail, so the caller has a terminated string on each return from
    // here on.
    buffer[0] = '\0';
    if (!inRange(n)) return;
    BxWindowDbScope scope;
    const int32_t saved = azerr;
    if (bxEnsureWindowRoots() != 0) {
        azerr = saved;
        return;
    }
    const int32_t record = m_a4gd(bxWindowRoots().titles, n);
    if (record == 0 || !bxIsDefinitionRecord(record)) return;
    // At most 10 words are read, so the caller gets no more than 40 bytes of the title.
    std::array<int32_t, 10> words{};
    int32_t got = 0;
    m_a4gdn(record, 1, 10, words.data(), &got);
    const char* text = reinterpret_cast<const char*>(words.data());
    size_t length = strnlen(text, static_cast<size_t>(std::max(got, 0)) * 4);
    while (length > 0 && text[length - 1] == ' ') --length;
    // One byte is kept for the terminator: a buffer of 8 takes 7 bytes of title.
    length = std::min(length, static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

KV_EXPORT void bxDeleteWindowDef(BxWindowNo n) {
    if (!inRange(n)) return;
    {
        BxWindowDbScope scope;
        const int32_t saved = azerr;
        if (bxEnsureWindowRoots() == 0) {
            const int32_t table = bxWindowRoots().titles;
            const int32_t record = m_a4gd(table, n);
            if (record != 0) {
                // The table entry is cleared before the record is freed, so the table does not
                // lead to a freed record.
                m_a4pd(table, n, 0);
                if (bxIsDefinitionRecord(record)) m_a4finf(record);
            }
            bxhde0(n);
        }
        azerr = saved;
    }
    WindowPool& pool = bxWindowPool();
    // Read before bxhde1 removes the definition, because the step after it needs to know whether
    // the window was loaded and so has a place in the recency chain to be taken out of.
    const bool loaded = pool.loaded[slot(n)] != 0;
    bxhde1(n);
    if (loaded) m_a0ad(pool.recency.data(), pool.older.data(), pool.newer.data(), n);
    pool.editState[slot(n)] = kBxUnchanged;
    pool.stateBits[slot(n)] = 0;
}

KV_EXPORT int32_t bxFreeWindowNumber(void) {
    kv::WorkLevel level("bxghno");
    BxWindowDbScope scope;
    const int32_t saved = azerr;
    if (bxEnsureWindowRoots() != 0) {
        azerr = saved;
        return 0;
    }
    std::array<int32_t, kBxWindows> directory{}, titles{};
    int32_t gotDirectory = 0, gotTitles = 0;
    m_a4gdn(bxWindowRoots().directory, 1, kBxWindows, directory.data(), &gotDirectory);
    m_a4gdn(bxWindowRoots().titles, 1, kBxWindows, titles.data(), &gotTitles);
    // Only numbers up to the longer of the two tables read are tried; if each of them is taken the
    // answer is 0.
    const int32_t m = std::max(std::max(gotDirectory, 0), std::max(gotTitles, 0));
    WindowPool& pool = bxWindowPool();
    for (int32_t i = 1; i <= m; ++i) {
        const size_t s = slot(i);
        // Free means no stored definition, no title and nothing loaded. A window just defined in
        // the pool is in neither table, so the pool has to be asked as well.
        if (directory[s] == 0 && titles[s] == 0 && pool.loaded[s] == 0) {
            // Marks the number as handed out. The search goes by the three tables and not by this
            // bit, and bxDeleteWindowDef clears it with the others.
            pool.stateBits[s] = static_cast<int16_t>(pool.stateBits[s] | 1);
            return i;
        }
    }
    return 0;
}

// ---- panes, fields, controls ------------------------------------------------------------------

KV_EXPORT int32_t bxDefinePane(BxWindowNo n, int32_t p, int32_t kind, int32_t x, int32_t y, int32_t width,
                               int32_t height) {
    if (kind < 1 || kind > 3 || p < 1 || p > kMaxPanes || beyondWindowLimits(width, height)) return kv::fail(1);
    const int32_t w = window(n);
    if (!w) return kv::fail(1);
    use(n);
    int32_t paneRec = 0;
    if (childRecord(w, 12 + p, 12, p, &paneRec) != 0) return kv::fail(2);
    // Fills words 2 to 8. When a pane is defined again, its canvas slot in word 1, its drawing
    // list, palette and colour, and its entries from word 14 on stay.
    const int32_t values[7] = {kind, w, p, x, y, width, height};
    if (putN(paneRec, 2, 7, values) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxSetPaneColour(BxWindowNo n, int32_t p, int32_t colour) {
    const int32_t paneRec = editedPane(n, p);
    if (!paneRec) return kv::fail(1);
    if (put(paneRec, 12, colour) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxSetPanePalette(BxWindowNo n, int32_t p, const char* name, int32_t length) {
    // An empty name returns 0 and leaves the palette as it was.
    if (length < 1 || !name) return 0;
    const int32_t paneRec = editedPane(n, p);
    if (!paneRec) return kv::fail(1);
    int32_t words[2] = {};
    // The name takes two words, so 8 bytes at most; a shorter one is followed by zeros and a
    // longer one is cut.
    std::memcpy(words, name, static_cast<size_t>(std::min(length, 8)));
    if (putN(paneRec, 10, 2, words) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxDefineField(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t rows, int32_t columns, int32_t insetX, int32_t insetY, int32_t cellWidth,
                                int32_t cellHeight, int32_t font) {
    const int32_t paneRec = editedPane(n, p);
    if (!paneRec || !isCanvas(paneKind(paneRec)) || f < 1 || f > kMaxEntries) return kv::fail(1);
    if (entry(paneRec, f) < 0) return kv::fail(1);  // a control stays a control
    int32_t field = 0;
    if (childRecord(paneRec, 13 + f, 13, f, &field) != 0) return kv::fail(2);
    // Must come before the values are written: they put insets and cell sizes into words 9 to 12,
    // and the record numbers held there would be gone.
    if (fieldKind(field) == 2) releaseListRecords(field);  // its list records would be left unowned
    // Words 1 to 14 in order. The 1 in word 6 makes this a grid field without alignment, word 13
    // changes only its low byte, the font, and the 0 in word 14 means that the field takes the
    // colour of its pane.
    const int32_t values[14] = {
        x,
        y,
        width,
        height,
        paneRec,
        1,
        rows,
        columns,
        insetX,
        insetY,
        cellWidth,
        cellHeight,
        static_cast<int32_t>((static_cast<uint32_t>(word(field, 13)) & ~0xFFu) | static_cast<uint32_t>(font & 0xFF)),
        0};
    if (putN(field, 1, 14, values) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxSetFieldTextOffset(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y) {
    const int32_t field = fieldOf(editedPane(n, p), f);
    if (!field) return kv::fail(1);
    const int32_t values[2] = {x, y};
    if (putN(field, 15, 2, values) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

KV_EXPORT void bxSetFieldColour(BxWindowNo n, int32_t p, int32_t f, int32_t colour) {
    const int32_t field = fieldOf(editedPane(n, p), f);
    if (!field) return;
    const int32_t saved = azerr;
    // Stored one higher, as bxFieldCellColour expects: colour 0 is kept as 1. A colour of -1
    // stores 0, which puts the field back on the colour of its pane.
    if (put(field, fieldKind(field) == 1 ? 14 : 16, colour + 1) == 0) changed(n);
    azerr = saved;
}

KV_EXPORT void bxFieldFont(BxWindowNo n, int32_t p, int32_t f, int32_t* font) {
    if (!font) return;
    const int32_t field = fieldOf(pane(n, p), f);
    *font = field ? lowByte(word(field, fieldKind(field) == 1 ? 13 : 15)) : 0;
}

KV_EXPORT int32_t bxDefineControl(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t controlKind, int32_t font) {
    const int32_t paneRec = editedPane(n, p);
    if (!paneRec || f < 1 || f > kMaxEntries) return kv::fail(1);
    const int32_t kind = paneKind(paneRec);
    if (!carriesControls(kind)) return kv::fail(1);
    const int32_t old = entry(paneRec, f);
    if (kind == 3 && old > 0) return kv::fail(1);  // a field stays a field
    // The sign only tells controls from fields on a pane of kind 3, so it is dropped to get the
    // record. An existing control is overwritten in place.
    int32_t control = validRecord(magnitude(old)) ? magnitude(old) : 0;
    if (!control) {
        if (bxPoolTake(&control) != 0 || control == 0) return kv::fail(2);
        // On a kind 3 pane, which holds fields and controls side by side, a control is entered
        // with a minus sign. On the other kinds that carry controls the plain number is stored.
        if (put(paneRec, 13 + f, kind == 3 ? -control : control) != 0) {
            release(control);
            return kv::fail(2);
        }
        if (word(paneRec, 13) < f && put(paneRec, 13, f) != 0) return kv::fail(2);
    }
    // Words 2 to 10. Word 1, the window slot, is left alone, and word 9 changes only its low byte,
    // the font.
    const int32_t values[9] = {
        paneRec,
        f,
        x,
        y,
        width,
        height,
        controlKind & 0xFF,
        static_cast<int32_t>((static_cast<uint32_t>(word(control, 9)) & ~0xFFu) | static_cast<uint32_t>(font & 0xFF)),
        0};
    if (putN(control, 2, 9, values) != 0) return kv::fail(2);
    changed(n);
    return 0;
}

// Returns 1 for a field, 2 for a control and 0 for nothing, and fields are looked for first. The
// record output follows the same answer.
KV_EXPORT int32_t bxItemRecord(BxWindowNo n, int32_t p, int32_t f, int32_t* record) {
    if (record) *record = 0;
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return 0;
    int32_t kind = 0, found = fieldOf(paneRec, f);
    if (found) kind = 1;
    else if ((found = controlOf(paneRec, f)) != 0) kind = 2;
    if (record) *record = found;
    return kind;
}

KV_EXPORT void bxItemRect(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    int32_t v[4] = {};
    const int32_t paneRec = pane(n, p);
    if (const int32_t field = fieldOf(paneRec, f)) getN(field, 1, 4, v);
    else if (const int32_t control = controlOf(paneRec, f)) getN(control, 4, 4, v);
    if (x) *x = v[0];
    if (y) *y = v[1];
    if (width) *width = v[2];
    if (height) *height = v[3];
}

// Can be called in rounds. With fields 1, 2 and 5 and room for 2, the first call gives 1 and 2 and
// sets resume to 5; the second gives 5 and sets it to 0, which means finished.
KV_EXPORT int32_t bxListFieldNumbers(BxWindowNo n, int32_t p, int32_t* numbers, int32_t capacity, int32_t* count,
                                     int32_t* resume) {
    if (count) *count = 0;
    const int32_t paneRec = pane(n, p);
    if (!paneRec) {
        if (resume) *resume = 0;
        return kv::fail(2);
    }
    if (!isCanvas(paneKind(paneRec))) {
        if (resume) *resume = 0;
        return kv::fail(3);
    }
    const int32_t entries = entryCount(paneRec);
    int32_t f = resume ? std::max(*resume, 1) : 1;
    int32_t given = 0;
    for (; f <= entries; ++f) {
        if (fieldOf(paneRec, f) == 0) continue;
        // Tested only once a further field is found, so a list that exactly fits still runs to the
        // end and reports 0 instead of asking for an empty extra round.
        if (given >= capacity || !numbers) break;
        numbers[given++] = f;
    }
    if (count) *count = given;
    if (resume) *resume = f <= entries ? f : 0;
    return 0;
}

KV_EXPORT int32_t bxgfno(BxWindowNo n, int32_t p, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* resume) {
    return bxListFieldNumbers(n, p, numbers, capacity, count, resume);
}

KV_EXPORT void bxDeletePane(BxWindowNo n, int32_t p) {
    const int32_t w = window(n);
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return;
    use(n);
    const int32_t entries = entryCount(paneRec);
    // The entries and the drawing list go first, because deleting them looks the pane up by number
    // and needs its record still in place.
    for (int32_t f = 1; f <= entries; ++f) bxDeleteField(n, p, f);
    bxClearPaneDrawing(n, p);
    release(paneRec);
    const int32_t saved = azerr;
    put(w, 12 + p, 0);
    // Only deleting the last pane lowers the count, and by one. Deleting pane 2 of 3 leaves the
    // count at 3 with an empty word in between.
    if (word(w, 12) == p) put(w, 12, p - 1);
    azerr = saved;
    changed(n);
}

KV_EXPORT void bxDeleteField(BxWindowNo n, int32_t p, int32_t f) {
    const int32_t paneRec = pane(n, p);
    const int32_t e = entry(paneRec, f);
    if (e == 0) return;
    use(n);
    const int32_t kind = paneKind(paneRec);
    const int32_t record = magnitude(e);
    // On a kind 3 pane the sign decides: above 0 is a field, below 0 a control.
    if (kind == 1 || (kind == 3 && e > 0)) {
        // Taken before the record is released, since the test below needs them to recognise the
        // texts of this field's cells.
        const int32_t rows = word(record, 7), columns = word(record, 8);
        // One pass does what deleting cell by cell does, whatever the counts.
        dropCellTexts(paneRec, [&](int32_t fe, int32_t r, int32_t c) {
            return fe == f && r >= 1 && r <= rows && c >= 1 && c <= columns;
        });
        release(word(record, 17));
        if (fieldKind(record) == 2) releaseListRecords(record);
    } else {
        // A control's texts are entered with row 0 and column 0. On a pane of kind 2 this call
        // clears the whole drawing list.
        bxddel(paneRec, f, 0, 0);
    }
    release(record);
    const int32_t saved = azerr;
    // Zeroing the entry frees the number for a field or a control alike. The entry count in word
    // 13 is not lowered.
    put(paneRec, 13 + f, 0);
    azerr = saved;
    changed(n);
}

// ---- drawing lists ----------------------------------------------------------------------------

KV_EXPORT int32_t bxAddPaneLine(BxWindowNo n, int32_t p, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                int32_t penWidth, int32_t penStyle, int32_t repeat, int32_t dx, int32_t dy,
                                int32_t colour) {
    // Type 1, 12 words long. The pen style is stored before the pen width, the other way round
    // from the arguments.
    return appendEntry(n, p, {1, 12, x1, y1, x2, y2, penStyle, penWidth, repeat, dx, dy, colour});
}

KV_EXPORT int32_t bxddf2(BxWindowNo n, int32_t p, int32_t alignment, int32_t angle, int32_t x, int32_t y, int32_t font,
                         const char* text, int32_t length, int32_t colour) {
    if (length <= 0) return pane(n, p) ? 0 : kv::fail(1);
    // Alignment 4 with angle 90 packs to 0x005A0400, the form bxDrawTextRotated takes apart. The
    // shifts are done unsigned, so a negative angle is well defined.
    const int32_t mode =
        static_cast<int32_t>((static_cast<uint32_t>(alignment & 0xFF) << 8) | (static_cast<uint32_t>(angle) << 16));
    // Eight fixed words and then the text: 5 bytes take 2 words, so the entry says 10. The exact
    // byte count is kept as the eighth word because the padding hides it.
    std::vector<int32_t> e{3, 8 + textWords(length), mode, x, y, font, colour, length};
    appendText(e, text, length);
    return appendEntry(n, p, e);
}

KV_EXPORT int32_t bxAddPaneText(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text,
                                int32_t length, int32_t colour) {
    return bxddf2(n, p, 0, 0, x, y, font, text, length, colour);
}

KV_EXPORT int32_t bxddf3(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text, int32_t length,
                         int32_t colour, int32_t repeat, int32_t dx, int32_t dy) {
    // Unlike in bxddf2, an empty text is still entered, with length 0 and one zero word.
    length = std::max(length, 0);
    std::vector<int32_t> e{4, 11 + textWords(length), 0, x, y, font, colour, length, repeat, dx, dy};
    appendText(e, text, length);
    return appendEntry(n, p, e);
}

KV_EXPORT int32_t bxddef(BxWindowNo n, int32_t p, int32_t field, int32_t row, int32_t column, const char* text,
                         int32_t length, int32_t colour) {
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return kv::fail(1);
    // The cell's earlier text goes first, so texts do not pile up for one cell. A pane of kind 2
    // is left out because bxddel would clear its whole list.
    if (paneKind(paneRec) != 2) bxddel(paneRec, field, row, column);
    length = std::max(length, 0);
    std::vector<int32_t> e{2, 7 + textWords(length), field, row, column, colour, length};
    appendText(e, text, length);
    return appendEntry(n, p, e);
}

KV_EXPORT int32_t bximgd(BxWindowNo n, int32_t p, int32_t x, int32_t y, const char* name, int32_t length) {
    const int32_t paneRec = pane(n, p);
    if (!paneRec || paneKind(paneRec) != 1 || !name || length < 1) return kv::fail(1);
    // Type 5 with five fixed words, followed by the name. Only panes of kind 1 take these entries.
    std::vector<int32_t> e{5, 5 + (length + 3) / 4, x, y, length};
    appendText(e, name, length);
    return appendEntry(n, p, e);
}

KV_EXPORT void bxddel(int32_t paneRecord, int32_t field, int32_t row, int32_t column) {
    // Works on a pane record and does not mark the window as changed, since it has no window
    // number; callers that know the number do that.
    kv::WorkLevel level("bxddel");
    dropCellTexts(paneRecord, [&](int32_t f, int32_t r, int32_t c) { return f == field && r == row && c == column; });
}

KV_EXPORT void bxDeleteCellTexts(BxWindowNo n, int32_t p, int32_t field, int32_t row, int32_t column) {
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return;
    use(n);
    bxddel(paneRec, field, row, column);
    changed(n);
}

KV_EXPORT void bxClearPaneDrawing(BxWindowNo n, int32_t p) {
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return;
    const int32_t list = word(paneRec, 9);
    // The drawing goes as a whole, without sorting entries. Word 9 is then cleared so that the
    // pane no longer leads to the released record.
    release(list);
    const int32_t saved = azerr;
    if (put(paneRec, 9, 0) == 0) changed(n);
    azerr = saved;
}

}  // extern "C"
