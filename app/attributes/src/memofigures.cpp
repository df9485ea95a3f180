// The memo figure's display boxes added, rebuilt, removed and listed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "attributes/memos.h"
#include "attributes/values.h"
#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/register.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "view/drawmode.h"
#include "view/redraw.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

using kv::db::EC;
using kv::db::headerCode16;
using kv::db::to2DCode;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::makeHeader;

// The limit in doubles for a figure both ways: readFigure refuses what doesn't fit, writeBack
// refuses a longer stream, and artdcr and artdad work out the room left for boxes from it.
constexpr int32_t kFigureWords = 10000;

// Codes come in a 3D and a 2D form. These tests accept both, so the walks below need not know the
// figure's dimension.
bool isGroup(int32_t code) { return code == EC::ScreenUnion || code == to2DCode(EC::ScreenUnion); }
bool isAnchor(int32_t code) { return code == EC::Point || code == to2DCode(EC::Point); }
bool isBitmap(int32_t code) { return code == EC::MemoBitmap || code == to2DCode(EC::MemoBitmap); }
// Picture boxes count as boxes too. Where the two kinds differ, as for the origin in artdch,
// isBitmap is asked separately.
bool isBox(int32_t code) { return code == EC::MemoText || code == to2DCode(EC::MemoText) || isBitmap(code); }

// The element at p when it lies inside [p, end); its words, else 0.
int64_t elementWords(const double* s, int64_t p, int64_t end)
{
    // The header counts the words after it, so a count of 3 at p = 10 makes 4 words and needs end
    // to be at least 14. A whole element has at least one word, which leaves 0 free to mean
    // "broken or at the end" and lets loops that step by the result move forward.
    if (p >= end) return 0;
    const int32_t count = headerCount(s + p);
    if (count < 0 || p + count >= end) return 0;
    return int64_t{count} + 1;
}

// The figure's stream, read with the attribute texts left unexpanded.
bool readFigure(int32_t figure, std::vector<double>& s)
{
    if (figure <= 0 || m_a4vc(figure) == 0) return false;
    // The memo texts as stored, without the values they name appended.
    int32_t mode = 0;
    // The mode outlives this call, so it is read first and put back straight after the read,
    // before the result is tested. A failed read restores it as well.
    a7GetNoAttrText(&mode);
    a7SetNoAttrText(1);
    s.assign(kFigureWords, 0.0);
    int32_t words = 0, cursor = 0;
    // azerr is kept across the read. A figure that can't be read is reported by the return value
    // alone, and the callers choose their own code.
    const int32_t saved = azerr;
    const int32_t st = a7ReadFigure(figure, s.data(), kFigureWords, &words, &cursor);
    a7SetNoAttrText(mode);
    azerr = saved;
    // The figure must come in one piece. A nonzero cursor is a failure like a bad status, because
    // the callers write the stream back and would cut off what had not been read.
    if (st != 0 || cursor != 0 || words <= 0 || words > kFigureWords) return false;
    s.resize(size_t(words));
    return true;
}

// The first memo group, else the first anchor, among the top-level
// elements; -1 when neither.
int64_t findMemo(const std::vector<double>& s, bool* group)
{
    // A group wins even when a lone anchor stands before it: the anchor is just remembered while
    // the scan goes on. Stepping by whole elements keeps anchors inside other groups out of the
    // search.
    const int64_t end = int64_t(s.size());
    int64_t anchor = -1;
    for (int64_t p = 0; p < end;) {
        const int64_t n = elementWords(s.data(), p, end);
        // A broken element ends the scan without an error, and an anchor found before it still
        // counts.
        if (n == 0) break;
        const int32_t code = headerCode16(&s[size_t(p)]);
        // A group is taken for the memo when its first child is an anchor. The test n >= 2 comes
        // first so that the word after the header exists.
        if (isGroup(code) && n >= 2 && isAnchor(headerCode16(&s[size_t(p) + 1]))) {
            *group = true;
            return p;
        }
        if (isAnchor(code) && anchor < 0) anchor = p;
        p += n;
    }
    *group = false;
    return anchor;
}

// The last word of a box packs two integers, with the item in the high half. count is the header's
// count, without the header itself, so callers holding a full length n pass n - 1.
int32_t boxItem(const double* e, int32_t count) { return highInt(e + count); }

// A null list or a count of zero or less matches nothing.
bool listed(const int32_t* items, int32_t count, int32_t item)
{
    return items && std::find(items, items + std::max(count, 0), item) != items + std::max(count, 0);
}

// p's offset from the anchor as window w shows it, at the window's scale.
bool screenOffset(int32_t w, const double* anchor, int32_t d, const double* p, double* offset)
{
    // Windows are numbered from 1 and the scale table from 0, hence w - 1 below. The range test
    // has to come before that index.
    if (w < 1 || w > 100) return false;
    // The two points go through one transformation as six doubles. The anchor may point into a
    // stream, where a 2D anchor has two coordinates and the next word belongs to another element,
    // so its z is set to 0 instead of read.
    double pts[6] = {anchor[0], anchor[1], d == 3 ? anchor[2] : 0.0, p[0], p[1], d == 3 ? p[2] : 0.0}, view[6];
    if (awModelToView(a7CurrentCoordSystem(), pts, 2, w, view) != 0) return false;
    const double s = kv::view::table().drawScale[size_t(w - 1)];
    // If the view shows the anchor at (10, 20) and p at (14, 17) with a scale of 2, the offset is
    // (8, -6, 0).
    offset[0] = (view[3] - view[0]) * s;
    offset[1] = (view[4] - view[1]) * s;
    offset[2] = 0.0;
    return true;
}

// A memo's new picture goes to the views in back-buffer drawing, begun here
// when the views were idle: drawn outside it, the lists were rebuilt but no
// view showed them until its next full repaint. The erase of the old
// picture covers its boxes: their display record stands at the anchor.
class BackBufferDrawing {
public:
    BackBufferDrawing()
    {
        int32_t mode = 0;
        awGetDrawMode(awCurWin, &mode);
        // Drawing that was already under way belongs to the caller. begun_ records whether this
        // object started it, and the destructor ends just what was started here.
        begun_ = mode == 0;
        if (begun_) awSetDrawModeCur(1);
    }
    ~BackBufferDrawing()
    {
        if (!begun_) return;
        awSetDrawModeCur(0);
    }
    // A copy would carry begun_ along and end the drawing a second time.
    BackBufferDrawing(const BackBufferDrawing&) = delete;
    BackBufferDrawing& operator=(const BackBufferDrawing&) = delete;

private:
    bool begun_ = false;
};

// Stores the edited stream under the same figure, then redraws the element from it, so the write
// has to come first. Code 2 means the stream is too long, 1 that the write failed; an element of 0
// or less is stored without a redraw.
int32_t writeBack(int32_t element, int32_t figure, const std::vector<double>& s)
{
    if (s.size() > size_t(kFigureWords)) return kv::fail(2);
    if (A7CPU(figure, s.data(), int32_t(s.size())) != 0) return kv::fail(1);
    if (element > 0) {
        BackBufferDrawing drawing;
        aordkWrap(&element, 1);
    }
    return 0;
}

}  // namespace

extern "C" {

// Lists the items in stream order, with duplicates kept. Boxes beyond capacity are dropped
// silently, and count stays at the number stored. On a broken element it returns 2, but the items
// gathered up to there remain valid.
int32_t arMemoItemsOf(const double* s, int32_t words, int32_t* items, int32_t capacity, int32_t* count)
{
    *count = 0;
    const int64_t end = words;
    for (int64_t p = 0; p < end;) {
        const int64_t n = elementWords(s, p, end);
        if (n == 0) return kv::fail(2);
        const int32_t code = headerCode16(s + p);
        if (isGroup(code)) {
            // Entered past its header and its anchor.
            const int64_t a = elementWords(s, p + 1, p + n);
            // The group is entered, not skipped, so its boxes are walked like top-level elements.
            // A group at 0 with a 4-word anchor continues at 5.
            p += 1 + a;
            // With no readable first child the whole group is skipped. p has already moved by 1,
            // so n - 1 completes the step: a group at 10 with 6 words goes to 11, then 16.
            if (a == 0) p = p + n - 1;
            continue;
        }
        // A box needs a word besides its header, since the item is read from the last one.
        if (isBox(code) && n >= 2 && *count < capacity) items[(*count)++] = boxItem(s + p, int32_t(n - 1));
        p += n;
    }
    return 0;
}

int32_t artgls(int32_t figure, int32_t* items, int32_t capacity, int32_t* count)
{
    *count = 0;
    kv::WorkLevel level("artgls");
    std::vector<double> s;
    if (!readFigure(figure, s)) return kv::fail(1);
    return arMemoItemsOf(s.data(), int32_t(s.size()), items, std::max(capacity, 0), count);
}

// Answers 1 or 0, and a figure that can't be read answers 0. The list gets as many places as the
// figure has words; a box takes at least two, so it can't run out of room.
int32_t artchk(int32_t figure, int32_t item)
{
    std::vector<double> s;
    if (!readFigure(figure, s)) return 0;
    std::vector<int32_t> items(s.size());
    int32_t n = 0;
    arMemoItemsOf(s.data(), int32_t(s.size()), items.data(), int32_t(items.size()), &n);
    return std::find(items.begin(), items.begin() + n, item) != items.begin() + n ? 1 : 0;
}

// Builds the memo's figure afresh: the anchor alone when count is 0, else a group of anchor and
// boxes. The attribute record is needed just for boxes, and figure stays 0 until the stream has
// been written.
int32_t artdcr(int32_t w, int32_t element, const double* p, const double* p2, const int32_t* items, int32_t count,
               int32_t* figure)
{
    *figure = 0;
    kv::WorkLevel level("artdcr");
    if (element <= 0 || m_a4vc(element) == 0) return kv::fail(1);
    int32_t existing = 0;
    b4FirstRelated(element, 5, &existing);
    double anchor[3] = {p ? p[0] : 0.0, p ? p[1] : 0.0, p ? p[2] : 0.0}, other[3] = {};
    // Without p2 the second point is the anchor itself, which makes the screen offset zero.
    std::copy(p2 ? p2 : anchor, (p2 ? p2 : anchor) + 3, other);
    int32_t d = 0;
    std::vector<double> s;
    if (existing > 0 && readFigure(existing, s)) {
        bool group = false;
        const int64_t at = findMemo(s, &group);
        const int64_t a = group ? at + 1 : at;
        // The old anchor must hold all its coordinates: 4 words with the header in 3D, 3 in 2D.
        if (at >= 0 &&
            elementWords(s.data(), a, int64_t(s.size())) >= (headerCode16(&s[size_t(a)]) == EC::Point ? 4 : 3)) {
            d = headerCode16(&s[size_t(a)]) == EC::Point ? 3 : 2;
            // A usable old anchor overrides p and also the dimension the window would give.
            // Copying it to other cancels p2, so a rebuilt memo stays where it was.
            anchor[0] = s[size_t(a) + 1], anchor[1] = s[size_t(a) + 2], anchor[2] = d == 3 ? s[size_t(a) + 3] : 0.0;
            std::copy(anchor, anchor + 3, other);
        }
    }
    // d is still 0 when no old anchor was usable. The window kind decides then: above 2 gives 3D,
    // while lower kinds and a missing window give 2D.
    if (d == 0) {
        int32_t kind = 0;
        if (w > 0) awGetWinKind(w, &kind);
        d = kind > 2 ? 3 : 2;
    }
    std::vector<double> out;
    int32_t record = 0;
    double offset[3] = {0, 0, 0};
    if (count > 0) {
        record = arAttrRecordOf(element);
        if (record == 0) return kv::fail(1);
        if (w > 0 && !screenOffset(w, anchor, d, other, offset)) return kv::fail(1);
        // The group's length is unknown until the boxes exist, so its header goes in with 0 and is
        // replaced below. A 4-word anchor and 20 words of boxes end with a count of 24.
        out.push_back(makeHeader(d == 3 ? EC::ScreenUnion : to2DCode(EC::ScreenUnion), 0));
    }
    out.push_back(makeHeader(d == 3 ? EC::Point : to2DCode(EC::Point), d));
    out.insert(out.end(), anchor, anchor + d);
    if (count > 0) {
        // Two headers and d coordinates are already spoken for, which leaves 9995 words in 3D and
        // 9996 in 2D.
        const int32_t room = kFigureWords - 2 - d;
        std::vector<double> boxes(size_t(room) + 1);
        int32_t words = 0;
        if (artzcr(record, offset, items, count, boxes.data(), room, &words) != 0) return kv::fail(1);
        // The boxes come from artzcr in 3D form. The conversion works in the same buffer and
        // returns the new word count, which must replace the old one before the copy.
        if (d == 2) words = arMemoBoxesTo2D(boxes.data(), words);
        out.insert(out.end(), boxes.begin(), boxes.begin() + words);
        out[0] = makeHeader(d == 3 ? EC::ScreenUnion : to2DCode(EC::ScreenUnion), int32_t(out.size() - 1));
    }
    int32_t written = existing;
    // An existing figure is overwritten under its own number, so its relation to the element still
    // holds. A new figure has to be linked by relation 5, the one looked up at the start.
    if (existing > 0) {
        if (A7CPU(existing, out.data(), int32_t(out.size())) != 0) return kv::fail(1);
    } else {
        int32_t position = 0;
        if (a7WriteFigure(&written, out.data(), int32_t(out.size()), &position) != 0 || written <= 0)
            return kv::fail(1);
        m_a4l(element, 5, written, 0);
    }
    *figure = written;
    const int32_t saved = azerr;
    int32_t announced = 0;
    {
        BackBufferDrawing drawing;
        if (existing > 0) announced = b0ceModified1(&element, 1);
        else b0hcre0(&element, 1, &announced);
    }
    azerr = saved;
    if (announced != 0 && existing > 0) return kv::fail(1);
    b0LayerCellsRefresh();
    return 0;
}

// With no cell the picked element itself is handed back. Otherwise a new entry is made in the cell
// and, if picked exists, linked to it by relation 8; on failure element is 0.
int32_t arMemoNewElement(int32_t picked, int32_t cell, int32_t* element)
{
    *element = picked;
    if (cell <= 0) return 0;
    *element = 0;
    int32_t made = 0;
    const int32_t saved = azerr;
    b0NewCellEntry(cell, &made);
    azerr = saved;
    if (made <= 0) return kv::fail(1);
    if (picked > 0 && m_a4vc(picked) != 0) m_a4l(picked, 8, made, 7);
    *element = made;
    return 0;
}

// Adds boxes behind those the memo already has and leaves the rest of the figure as it was. Code 2
// means no room, 3 that no boxes could be built, 1 a failure before that or in the write.
int32_t artdad(int32_t w, int32_t element, int32_t figure, const double* p, const int32_t* items, int32_t count)
{
    kv::WorkLevel level("artdad");
    std::vector<double> s;
    if (!readFigure(figure, s)) return kv::fail(1);
    bool group = false;
    const int64_t at = findMemo(s, &group);
    if (at < 0) return kv::fail(1);
    const int32_t record = arAttrRecordOf(element);
    if (record == 0) return kv::fail(1);
    const int64_t end = int64_t(s.size());
    const int64_t groupWords = group ? elementWords(s.data(), at, end) : 0;
    const int64_t anchorAt = group ? at + 1 : at;
    const int32_t anchorCode = headerCode16(&s[size_t(anchorAt)]);
    const int32_t d = anchorCode == EC::Point ? 3 : 2;
    const int64_t anchorWords = elementWords(s.data(), anchorAt, end);
    if (anchorWords < d + 1) return kv::fail(1);

    std::vector<double> out(s.begin(), s.begin() + at);
    const size_t head = out.size();
    // An existing group is copied whole, old boxes included. A lone anchor gets a group header put
    // in front of it, corrected once the boxes are in.
    if (group) {
        out.insert(out.end(), s.begin() + at, s.begin() + at + groupWords);
    } else {
        out.push_back(makeHeader(d == 3 ? EC::ScreenUnion : to2DCode(EC::ScreenUnion), 0));
        out.insert(out.end(), s.begin() + at, s.begin() + at + anchorWords);
    }
    double offset[3] = {0, 0, 0};
    // p is read just when a window is given. Without one, arMemoBoxBottom supplies the offset from
    // the group's present boxes, and a group made here starts at the anchor with offset 0.
    if (w > 0) {
        if (!screenOffset(w, &s[size_t(anchorAt) + 1], d, p, offset)) return kv::fail(1);
    } else if (group) {
        arMemoBoxBottom(&out[head], int32_t(out.size() - head), offset);
    }
    // What follows the memo in the stream needs its place too. With 30 words in out and 10 behind
    // the memo, 9960 are left for boxes.
    const int64_t room = kFigureWords - int64_t(out.size()) - (end - (at + (group ? groupWords : anchorWords)));
    if (room <= 0) return kv::fail(2);
    std::vector<double> boxes(size_t(room) + 1);
    int32_t words = 0;
    const int32_t built = artzcr(record, offset, items, count, boxes.data(), int32_t(room), &words);
    // Status 1 from artzcr is passed on with the same code as having no room at all.
    if (built == 1) return kv::fail(2);
    if (built != 0 || words <= 0) return kv::fail(3);
    if (d == 2) words = arMemoBoxesTo2D(boxes.data(), words);
    out.insert(out.end(), boxes.begin(), boxes.begin() + words);
    // The code stays and the count is taken anew; with the old count the added boxes would lie
    // outside the group.
    out[head] = makeHeader(headerCode16(&out[head]), int32_t(out.size() - head - 1));
    out.insert(out.end(), s.begin() + at + (group ? groupWords : anchorWords), s.end());
    return writeBack(element, figure, out);
}

// Rebuilds the listed boxes from the attribute record and copies the other children unchanged.
// With a window the listed boxes all take p's offset; without one each keeps its own origin.
int32_t artdch(int32_t w, int32_t element, int32_t figure, const double* p, const int32_t* items, int32_t count)
{
    kv::WorkLevel level("artdch");
    std::vector<double> s;
    if (!readFigure(figure, s)) return kv::fail(1);
    bool group = false;
    const int64_t at = findMemo(s, &group);
    if (at < 0 || !group) return kv::fail(1);
    const int32_t record = arAttrRecordOf(element);
    if (record == 0) return kv::fail(1);
    const int64_t end = int64_t(s.size()), groupEnd = at + elementWords(s.data(), at, end);
    const int64_t anchorWords = elementWords(s.data(), at + 1, groupEnd);
    const int32_t d = headerCode16(&s[size_t(at) + 1]) == EC::Point ? 3 : 2;
    if (anchorWords < d + 1) return kv::fail(1);
    double moved[3] = {0, 0, 0};
    const bool screen = w > 0;
    if (screen && !screenOffset(w, &s[size_t(at) + 2], d, p, moved)) return kv::fail(1);

    std::vector<double> out(s.begin(), s.begin() + at + 1 + anchorWords);
    for (int64_t q = at + 1 + anchorWords; q < groupEnd;) {
        const int64_t n = elementWords(s.data(), q, groupEnd);
        // A broken child stops the rebuild before anything is written, so the stored figure stays
        // as it was.
        if (n == 0) return kv::fail(1);
        const double* e = &s[size_t(q)];
        const int32_t code = headerCode16(e);
        if (isBox(code) && listed(items, count, boxItem(e, int32_t(n - 1)))) {
            double offset[3] = {moved[0], moved[1], moved[2]};
            if (!screen) {
                // Where the box was: its origin.
                const int64_t o = isBitmap(code) ? 2 : n - (kv::db::is2DCode(code) ? 7 : 13);
                // The origin sits at word 2 of a picture box, and 7 words (2D) or 13 words (3D)
                // before the end of a text box. A 2D text box of 20 words has it at words 13 and
                // 14. A box too short for that is refused.
                if (o < 2 || o + 1 >= n) return kv::fail(1);
                offset[0] = e[o], offset[1] = e[o + 1], offset[2] = kv::db::is2DCode(code) ? 0.0 : e[o + 2];
            }
            const int32_t item = boxItem(e, int32_t(n - 1));
            // Boxes are built one at a time so that each takes its old place in the order.
            std::vector<double> box(64);
            int32_t words = 0;
            if (artzcr(record, offset, &item, 1, box.data(), int32_t(box.size()), &words) != 0 || words <= 0)
                return kv::fail(3);
            if (d == 2) words = arMemoBoxesTo2D(box.data(), words);
            out.insert(out.end(), box.begin(), box.begin() + words);
        } else {
            out.insert(out.end(), e, e + n);
        }
        q += n;
    }
    // A rebuilt box may have another length, so the group's count is set again before the tail is
    // added and the stream restacked.
    out[size_t(at)] = makeHeader(headerCode16(&s[size_t(at)]), int32_t(out.size() - size_t(at) - 1));
    out.insert(out.end(), s.begin() + groupEnd, s.end());
    arMemoBoxRestack(&out[size_t(at)], int32_t(out.size() - size_t(at)));
    return writeBack(element, figure, out);
}

// Copies the children that are not listed. Items that match no box are ignored, and a memo without
// a group is refused because it has no boxes to remove.
int32_t artddl(int32_t element, int32_t figure, const int32_t* items, int32_t count)
{
    kv::WorkLevel level("artddl");
    std::vector<double> s;
    if (!readFigure(figure, s)) return kv::fail(1);
    bool group = false;
    const int64_t at = findMemo(s, &group);
    if (at < 0 || !group) return kv::fail(1);
    const int64_t end = int64_t(s.size()), groupEnd = at + elementWords(s.data(), at, end);
    const int64_t anchorWords = elementWords(s.data(), at + 1, groupEnd);
    if (anchorWords == 0) return kv::fail(1);
    std::vector<double> out(s.begin(), s.begin() + at + 1 + anchorWords);
    for (int64_t q = at + 1 + anchorWords; q < groupEnd;) {
        const int64_t n = elementWords(s.data(), q, groupEnd);
        if (n == 0) return kv::fail(1);
        const double* e = &s[size_t(q)];
        if (!(isBox(headerCode16(e)) && listed(items, count, boxItem(e, int32_t(n - 1)))))
            out.insert(out.end(), e, e + n);
        q += n;
    }
    // With the group at 0 and a 4-word anchor, out holds 5 words when no child is left. Dropping
    // the group header leaves the plain anchor, a form findMemo still finds and artdad can wrap in
    // a group again.
    if (int64_t(out.size()) == at + 1 + anchorWords) {
        // Only the anchor left: it stands alone again.
        out.erase(out.begin() + at);
    } else {
        out[size_t(at)] = makeHeader(headerCode16(&s[size_t(at)]), int32_t(out.size() - size_t(at) - 1));
    }
    const size_t restackFrom = size_t(at);
    out.insert(out.end(), s.begin() + groupEnd, s.end());
    arMemoBoxRestack(&out[restackFrom], int32_t(out.size() - restackFrom));
    return writeBack(element, figure, out);
}

}  // extern "C"
