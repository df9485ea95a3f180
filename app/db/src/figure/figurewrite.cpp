// Writing element streams into stored figures: the structure scan, the tag
// carry-over, whole writes and appends of composites, and the hand-over of
// structured figures to the record store.
//
// Invariants
//  - Nothing is written unless the scan accepts the whole stream.
//  - A composite record's header word 2 is 4 x the position of its last
//    stream word; integer field 3 is 1 + the push brackets written.
//  - The last-write memo (figure, position, cell, cell position) names the
//    place where the last write of that figure stopped; any other figure or
//    position goes through the record's own positions.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "db/transform.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "records_internal.h"
#include "storedform_internal.h"

namespace kv::db {
namespace {

// Stream word k fills record words 19 + 2k and 20 + 2k, since a double takes two 32-bit words. A
// stream of 10 words therefore ends at record word 38, which is the position reported for it.
constexpr int32_t kStreamWord = 19;  // record word of stream word 0
// Nested parts that a7ScanLevels can hold open at once; an element that would open a 21st is
// refused with -3.
constexpr int32_t kMaxOpen = 20;

// Nonzero sends new figures to writeComposite, zero to a7StoreStructured. Existing figures go by
// their own kind instead.
int32_t gStoreNewAsComposite = 1;

// Figure 0 marks an empty memo: appends compare against the id of an existing figure, which is
// never 0, so a cleared memo can't match.
struct LastWrite {
    int32_t figure = 0, position = 0, cell = 0, cellPos = 0;
};
LastWrite gLast;

StreamWordWriter gWriter = m_a2pn2;

// The links SystemLinksDeferred holds back: (system, figure) in the order
// written, in the database current when they were written.
struct HeldLinks {
    // The outermost SystemLinksDeferred. One created while another holds does not take over, so
    // the links stay held until the outer one ends.
    SystemLinksDeferred* holder = nullptr;
    int32_t database = 0;
    std::vector<std::pair<int32_t, int32_t>> links;
};
HeldLinks gHeld;

int32_t currentDatabase()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}

// Puts the figure on the system's chain 5 through its field 1, or queues the pair while a holder
// is active.
void linkToSystem(int32_t system, int32_t figure)
{
    // Links in another database go on at once: no chain is in both.
    if (gHeld.holder != nullptr && (gHeld.links.empty() || gHeld.database == currentDatabase())) {
        // The first held link fixes the database for the whole batch, because flushHeldSystemLinks
        // switches databases once for all of them.
        if (gHeld.links.empty()) gHeld.database = currentDatabase();
        gHeld.links.emplace_back(system, figure);
        return;
    }
    m_a4lh(system, 5, figure, 1);
}

// The record's own words in use (header word 2 / 4).
int32_t recordWords(int32_t id) { return m_a4gc(id, 2) / 4; }

bool isComposite(int32_t code) { return kindOf(code) == EC::Composite; }

// The 2D mark: a top-level element in the 2D form.
bool hasTopLevel2d(const double* s, int32_t n)
{
    for (int64_t p = 0; p < n;) {
        if (is2DCode(headerCode16(s + p))) return true;
        if (!stepElement(s, n, p)) return false;
    }
    return false;
}

// The work copy to write instead of the caller's stream when the old
// elements' tags carry over (empty when they do not).
std::vector<double> carryTags(int32_t id, const double* stream, int32_t n)
{
    const std::vector<double> old = compositeStream(id);
    // Half the old word count bounds both lists: 10 old words allow 5 elements. A stream that
    // lists more makes a7ListElements fail, and then no tags carry over.
    const int32_t capacity = static_cast<int32_t>(old.size() / 2);
    if (capacity < 1) return {};
    std::vector<int32_t> oldList(static_cast<size_t>(capacity)), newList(static_cast<size_t>(capacity));
    int32_t oldCount = 0, newCount = 0, oldTagged = 0, newTagged = 0;
    // A failed listing is an ordinary outcome here and means that the caller's stream is written
    // as it stands, so the status it sets is put back.
    const int32_t saved = azerr;
    const bool listed = a7ListElements(old.data(), static_cast<int32_t>(old.size()), oldList.data(), capacity,
                                       &oldCount, &oldTagged) == 0;
    azerr = saved;
    if (!listed || !oldTagged) return {};
    std::vector<double> copy(stream, stream + n);
    // Elements are paired by their order alone, so tags carry over only when old and new streams
    // list the same number of elements.
    if (a7ListElements(copy.data(), n, newList.data(), capacity, &newCount, &newTagged) != 0 || newCount != oldCount) {
        azerr = saved;
        return {};
    }
    for (int32_t i = 0; i < oldCount; ++i) {
        // A negative entry is a tagged element at one-based position -entry: -7 means old[6].
        // Untagged old elements are passed over, which leaves the tag of their new counterpart
        // alone.
        if (oldList[static_cast<size_t>(i)] >= 0) continue;
        const uint16_t tag = headerTag(&old[static_cast<size_t>(-oldList[static_cast<size_t>(i)] - 1)]);
        double* h = &copy[static_cast<size_t>(std::abs(newList[static_cast<size_t>(i)]) - 1)];
        // Code and count come from the new header and only the tag from the old one, so the
        // element keeps its new length.
        const ElementHeader e = ElementHeader::read(h);
        *h = ElementHeader{e.code, tag, e.count}.word();
    }
    return copy;
}

// Writes the stream's 2n database words at a record position (pos) or at
// the remembered cell; false when the database refuses them.
bool writeWords(int32_t cell, int32_t pos, const double* s, int32_t n, int32_t figure, int32_t newPosition)
{
    // One buffer for every write: a split writes thousands of small figures.
    static std::vector<int32_t> raw;
    raw.resize(static_cast<size_t>(2 * n));
    std::memcpy(raw.data(), s, static_cast<size_t>(n) * 8);
    int32_t nextCell = 0, nextPos = 0;
    // The memo is replaced only after a successful write. The cell and cell position returned here
    // let the next append go on without finding its place again.
    if (gWriter(cell, pos, 2 * n, raw.data(), &nextCell, &nextPos) != 0) return false;
    gLast = {figure, newPosition, nextCell, nextPos};
    return true;
}

// A *position of 0 writes the whole stream from stream word 0, creating the record if *figure is
// 0; any other value appends after that record word. *figure and *position are set only once the
// words are written.
int32_t writeComposite(int32_t* figure, double* stream, int32_t n, int32_t* position)
{
    const ReadSettings& settings = readSettings();
    const bool isNew = *figure == 0;
    // An existing figure receives the stream in its own system.
    if (!isNew && settings.target != 0) {
        const int32_t own = soleRelated(*figure, 1, true);
        if (own > 0 && own != settings.target) {
            double frame[12];
            if (const int32_t r = a7FrameTransform(settings.target, own, frame)) return kv::fail(r);
            // The conversion works in place and changes the caller's array, which is why A7CPU
            // hands over a copy of its const stream.
            a7TransformMatrix(frame, stream, n, stream);
        }
    }
    int32_t pushes = 0;
    // Scanning comes before m_a4cd and before any write, so a refused stream leaves neither a new
    // record nor a changed one. The scan has already set the status, so its result is returned as
    // is.
    if (const int32_t r = a7ScanLevels(stream, n, &pushes)) return r;
    if (isNew && settings.target > 1 && !isSystemFigure(settings.target)) return kv::fail(7);

    if (*position == 0) {
        const bool flat = hasTopLevel2d(stream, n);
        std::vector<double> tagged;
        int32_t id = *figure;
        if (isNew) {
            if (m_a4cd(&id) != 0) return kv::fail(1);
        } else {
            // The old elements must be read before writeWords replaces them.
            tagged = carryTags(id, stream, n);
        }
        const double* words = tagged.empty() ? stream : tagged.data();
        // The last record word used: 10 stream words give 2 * 10 + 18 = 38.
        const int32_t newPosition = 2 * n + kStreamWord - 1;
        if (!writeWords(id, kStreamWord, words, n, id, newPosition)) {
            // A record created by this call is removed again when its words are refused; an
            // existing figure is kept.
            if (isNew) m_a4finf(id);
            return kv::fail(8);
        }
        m_a4pci1(id, 1);
        m_a4pci2(id, flat ? EC::Composite + EC::Plane2D : EC::Composite);
        // A figure whose field 1 is already in use keeps the system it has; the target is linked
        // only where that field reads 0.
        if (settings.target > 1 && m_a4gd(id, 1) == 0) linkToSystem(settings.target, id);
        m_a4pci3(id, pushes + 1);
        m_a4bpsz(id, newPosition);
        *figure = id;
        *position = newPosition;
    } else {
        const int32_t id = *figure;
        // Each appended stream word adds two record words: from position 38, three more end at 44.
        const int32_t newPosition = *position + 2 * n;
        bool written;
        // Both figure and position must match the memo; then the write resumes at the remembered
        // cell. Otherwise it goes by the record, starting one word after the last one used.
        if (gLast.figure == id && gLast.position == *position)
            written = writeWords(gLast.cell, gLast.cellPos, stream, n, id, newPosition);
        else
            written = writeWords(id, *position + 1, stream, n, id, newPosition);
        if (!written) {
            // After a refused append the next one must go by the record's own positions.
            gLast = {};
            return kv::fail(8);
        }
        // Only the new pushes are added, as the extra 1 was counted by the whole write. A first
        // write with 2 pushes stores 3, and an append with 1 makes it 4.
        m_a4pci3(id, m_a4gci3(id) + pushes);
        m_a4bpsz(id, newPosition);
        *position = newPosition;
    }
    m_a4aclr();
    return 0;
}

}  // namespace

// Null puts the default writer m_a2pn2 back.
void setStreamWordWriter(StreamWordWriter writer) { gWriter = writer ? writer : m_a2pn2; }

SystemLinksDeferred::SystemLinksDeferred()
{
    if (gHeld.holder == nullptr) gHeld.holder = this;
}

SystemLinksDeferred::~SystemLinksDeferred()
{
    // An inner object is not the holder and leaves the held links alone.
    if (gHeld.holder != this) return;
    flushHeldSystemLinks();
    gHeld.holder = nullptr;
}

void flushHeldSystemLinks()
{
    if (gHeld.links.empty()) return;
    std::vector<std::pair<int32_t, int32_t>> links;
    // The list is taken out first, so gHeld is already empty while the links are being made.
    links.swap(gHeld.links);
    const int32_t home = currentDatabase();
    int32_t previous = 0;
    // Record ids belong to the database the links were held in, so that one is made current for
    // the linking and the former one is restored afterwards.
    if (home != gHeld.database) m_a2xvcb(gHeld.database, &previous);
    std::vector<int32_t> run;
    // Only neighbours with the same system are joined, which keeps the order written. The pairs
    // (5,10), (5,11), (7,12), (5,13) make three calls: 10 and 11 to system 5, 12 to 7, then 13 to
    // 5.
    for (size_t i = 0; i < links.size();) {
        size_t end = i;
        run.clear();
        while (end < links.size() && links[end].first == links[i].first) run.push_back(links[end++].second);
        m_a4lhn(links[i].first, 5, run.data(), static_cast<int32_t>(run.size()), 1);
        i = end;
    }
    if (home != gHeld.database) m_a2xvcb(home, &previous);
    // The buffer is kept for the next holder.
    links.clear();
    if (gHeld.links.empty()) gHeld.links.swap(links);
}

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7WriteFigure(int32_t* figure, double* stream, int32_t n, int32_t* position)
{
    if (n < 1) return kv::fail(2);
    if (*figure != 0) {
        if (!isFigureRecord(*figure)) return kv::fail(2);
        // A structured figure is always rewritten whole, so *position is neither read nor set on
        // this path.
        if (!isComposite(m_a4gci2(*figure))) return A7CPU(*figure, stream, n);
        // The lowest position, 18, lies just before stream word 0; the highest is the last word
        // the record uses. Beyond that an append would leave a gap.
        if (*position != 0 && (*position < kStreamWord - 1 || *position > recordWords(*figure))) return kv::fail(2);
    } else if (gStoreNewAsComposite == 0) {
        return a7StoreStructured(figure, stream, n);
    } else {
        *position = 0;
    }
    FigureSchemaMode mode;
    return writeComposite(figure, stream, n, position);
}

int32_t A7CPU(int32_t figure, const double* stream, int32_t n)
{
    if (n < 1 || figure < 1) return kv::fail(n < 1 ? 2 : 1);
    // A composite keeps every element of the stream: it is rewritten whole
    // rather than cut to its first element as a structured figure would be.
    if (isFigureRecord(figure) && isComposite(m_a4gci2(figure))) {
        std::vector<double> copy(stream, stream + n);
        int32_t id = figure, position = 0;
        FigureSchemaMode mode;
        // Position 0 asks for a whole write, so the tags of the old elements can carry over.
        return writeComposite(&id, copy.data(), n, &position);
    }
    ReadSettingsScope scope;
    ReadSettings settings = readSettings();
    const int32_t target = settings.target;
    int32_t own = 0;
    // The figure is rewritten in its own system. With target 7 and own 5 the stream is converted
    // from 7 to 5 below. With target 0, own is set to 0 as well, so the stream is taken to be in
    // the figure's system already and is not converted.
    if (a7FigureFrame(figure, &own) == 0 && own != 0) {
        settings.target = own;
        setReadSettings(settings);
        if (target == 0) own = target;
    }
    if (own == target || own == 0) return a7RewriteStructured(&figure, stream, n);
    std::vector<double> copy(static_cast<size_t>(n));
    double frame[12];
    if (const int32_t r = a7FrameTransform(target, own, frame)) return kv::fail(r);
    a7TransformMatrix(frame, stream, n, copy.data());
    return a7RewriteStructured(&figure, copy.data(), n);
}

// Replaces n stream words from zero-based word k on. The stream keeps its length, so k + n may not
// pass its end.
int32_t a7PutFigureWords(int32_t figure, const double* words, int32_t n, int32_t k)
{
    if (n < 1 || k < 0 || !isFigureRecord(figure)) return kv::fail(2);
    if (isComposite(m_a4gci2(figure))) return a7PutStreamWords(figure, words, n, k);
    // A structured figure has no stream words of its own: its stream, read
    // in its own system, is patched and the figure rewritten from it.
    ReadSettingsScope scope;
    ReadSettings settings = readSettings();
    settings.target = 0;
    setReadSettings(settings);
    std::vector<double> stream(1024);
    int32_t length = 0, cursor = 0, r = 0;
    // The buffer grows fourfold from 1024 words, and each try restarts at cursor 0. After seven
    // steps it reaches 2^24 words, and that read is the last; a stream still unfinished then is
    // refused below.
    for (;;) {
        cursor = 0;
        r = a7ReadFigure(figure, stream.data(), static_cast<int32_t>(stream.size()), &length, &cursor);
        if ((r != 1 && cursor == 0) || stream.size() >= (size_t{1} << 24)) break;
        stream.resize(stream.size() * 4);
    }
    if (r != 0 || cursor != 0) return kv::fail(2);
    // The sum is taken in 64 bits, so a large k cannot overflow it and slip under the length.
    if (int64_t{k} + n > length) return kv::fail(2);
    std::memcpy(stream.data() + k, words, static_cast<size_t>(n) * sizeof(double));
    return a7RewriteStructured(&figure, stream.data(), length);
}

int32_t a7PutStreamWords(int32_t figure, const double* words, int32_t n, int32_t k)
{
    if (n < 1 || k < 0 || !isFigureRecord(figure)) return kv::fail(2);
    // The last record word touched must already be in use: k = 2 and n = 3 write words 23 to 28,
    // so the record needs at least 28.
    if (int64_t{kStreamWord} + 2 * (int64_t{k} + n) - 1 > recordWords(figure)) return kv::fail(2);
    std::vector<int32_t> raw(static_cast<size_t>(2 * n));
    std::memcpy(raw.data(), words, static_cast<size_t>(n) * 8);
    if (m_a2putn(figure, kStreamWord + 2 * k, 2 * n, raw.data()) != 0) return kv::fail(1);
    m_a4aclr();
    // The words went in by record position, past the memo, so the next append looks up its place
    // afresh.
    gLast = {};
    return 0;
}

// Walks the stream with an explicit stack instead of recursion. It returns -2 for a code or
// bracket it can't accept, -3 for nesting that is too deep and -4 for an element that does not fit
// its surroundings; *pushes is set only on success.
int32_t a7ScanLevels(const double* stream, int32_t n, int32_t* pushes)
{
    struct Open {
        // A nested part may stop before its element does. With nestedEnd 9 and elementEnd 12, the
        // contents are scanned up to word 9 and the walk resumes at 12.
        int64_t elementEnd, nestedEnd;
    };
    Open open[kMaxOpen];
    int32_t depth = 0, count = 0;
    int64_t p = 0;
    for (;;) {
        while (depth > 0 && p >= open[depth - 1].nestedEnd) p = open[--depth].elementEnd;
        if (p >= n) break;
        // Contents are measured against the innermost open part, so a nested element can't run on
        // into the words behind it.
        const int64_t limit = depth > 0 ? open[depth - 1].nestedEnd : n;
        const double* h = stream + p;
        const int32_t code = headerCode16(h);
        const StoredShape shape = storedShape(code);
        if (code < 0 || shape.form == StoredForm::Bad) return kv::fail(-2);
        if (headerCount(h) < 0 || elementWords(h) > limit - p) return kv::fail(-4);
        const int64_t elementEnd = p + elementWords(h);
        if (shape.form == StoredForm::Push || shape.form == StoredForm::Pull) {
            if (headerCount(h) > 1) return kv::fail(-2);
            const int64_t span = bracketSpan(h, limit - p);
            if (span < 1 || span > limit - p) return kv::fail(-4);
            // Push and pull brackets pass the same checks, but only pushes enter the count that
            // goes into integer field 3.
            if (shape.form == StoredForm::Push) ++count;
            p += span;
            continue;
        }
        if (!nests(shape.form)) {
            p = elementEnd;
            continue;
        }
        const NestedPart part = nestedPart(shape, stream, p, elementEnd);
        if (!part.ok) return kv::fail(-4);
        if (depth == kMaxOpen) return kv::fail(-3);
        open[depth++] = {elementEnd, part.end};
        // The walk goes down into the contents; the enclosing element is left through its
        // elementEnd once they are used up.
        p = part.first;
    }
    *pushes = count;
    return 0;
}

// Lists top-level elements by one-based position, negated when tagged: an untagged element at word
// 0 gives 1, a tagged one at word 4 gives -5. Counting from 1 lets the first word carry a sign
// too.
int32_t a7ListElements(const double* stream, int32_t n, int32_t* positions, int32_t capacity, int32_t* count,
                       int32_t* tagged)
{
    *count = 0;
    *tagged = 0;
    for (int64_t p = 0; p < n;) {
        const double* h = stream + p;
        const int32_t code = headerCode16(h);
        int64_t next = p;
        // A bracket with a count of 1 is stepped over under its own rule and not listed, so the
        // list holds elements alone.
        const StepRule rule = isBracketCode(code) && headerCount(h) == 1 ? StepRule::SkipBrackets : StepRule::Element;
        if (!stepElement(stream, n, next, rule)) return kv::fail(1);
        if (!isAttributeCode(code) && rule == StepRule::Element) {
            if (*count >= capacity) return kv::fail(1);
            const bool hasTag = headerTag(h) != 0;
            positions[(*count)++] = static_cast<int32_t>(hasTag ? -(p + 1) : p + 1);
            if (hasTag) *tagged = 1;
        }
        p = next;
    }
    return 0;
}

// The value chooses how a7WriteFigure stores new figures: 0 as structured ones, anything else as
// composites. No stream check depends on it.
void a7SetSkipCheck(int32_t value) { gStoreNewAsComposite = value; }
void a7GetSkipCheck(int32_t* value) { *value = gStoreNewAsComposite; }

int32_t a7CheckStream(int32_t* figure, double* stream, int32_t n)
{
    int32_t condition = 0, offset = 0;
    if (const int32_t r = a7StreamCheck(stream, n, &condition, &offset)) return r;
    // Stream conditions are moved above 100 to keep them apart from the write results: condition 3
    // is returned as 103.
    if (condition != 0) return kv::fail(100 + condition);
    int32_t position = 0;
    return a7WriteFigure(figure, stream, n, &position);
}

void a7StoredShape(int32_t code, int32_t* form, int32_t* head, int32_t* tail)
{
    const StoredShape s = storedShape(code);
    *form = static_cast<int32_t>(s.form);
    *head = s.head;
    *tail = s.tail;
}

// The first element that is not skipped decides; whatever follows it is not looked at.
int32_t a7StreamHasMembers(const double* stream, int32_t n)
{
    for (int32_t k = 0; k < n;) {
        const int32_t full = kv::db::headerCode16(stream + k), count = kv::db::headerCount(stream + k);
        // Codes from 10000 up are folded onto their base form, so 10100 is judged as 100.
        const int32_t code = full >= 10000 ? full - 10000 : full;
        if ((code >= 70 && code <= 99) || code == 137 || code == 138) {
            // A count of -1 would make the step 0 and the loop endless, so a negative count ends
            // the search.
            if (count < 0) return 0;
            k += 1 + count;
            continue;
        }
        switch (code) {
        case 100:
        case 115:
        case 131:
        case 132:
        case 133:
        case 134:
        case 150:
        case 158:
        case 159: return 1;
        default: return 0;
        }
    }
    return 0;
}

int32_t a7WriteMemberFigure(int32_t* figure, const double* stream, int32_t n)
{
    if (*figure > 0) return a7StreamToRecords(3, figure, stream, n);
    int32_t made = 0;
    const int32_t r = a7StreamToRecords(1, &made, stream, n);
    // *figure changes only on success, so a failed creation leaves the caller's value as it was.
    if (r == 0) *figure = made;
    return r;
}

KV_END_C
