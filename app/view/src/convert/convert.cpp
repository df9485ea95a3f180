// The display conversion of element streams (aogpz1) and the set-member
// expansion.
//
// Invariants
//  - Every element is checked against its container before any of its
//    words is read: its count is not negative and it ends inside the group
//    that holds it and inside the stream.
//  - One word of the output always stays free after a plain copy or a group
//    header; no write goes past the capacity.
//  - The read frame and the current database are as on entry when aogpz1
//    returns; the conversion mode word keeps the 0 that user hatching in
//    hatch modes 3 and 4 writes.
#include "attributes/api.h"
#include "view/convert.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "graphics/generators.h"
#include "graphics/hatching.h"
#include "graphics/repeat.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/boxes.h"
#include "view/dispswitch.h"
#include "view/scope.h"
#include "view/services.h"
#include "view/transform.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

constexpr int32_t kMaxLevels = 20;
constexpr int32_t kDamaged = 8;
// The largest work buffer an assembled user hatching may take (doubles).
constexpr int32_t kMaxHatchWords = 1 << 24;

int32_t gProjected = 0;
int32_t gTempSource = 0;
int32_t gHatchLine = 0;

// User hatching through the solid generators as they stand at the call: the
// two-corner form has no continuation.
int32_t expandUserHatching(const double* element, double* out, int32_t capacity, int32_t* words, int32_t* resume)
{
    int32_t code = 0;
    std::memcpy(&code, element, 4);
    // The remainder makes codes 150 and 10150 take the same branch. In that branch *resume is left
    // as the caller set it.
    if (code % 10000 == 150) return agGenerators().agdhatu2s(element, out, capacity, words);
    return agdhatu(element, out, capacity, words, resume);
}

// Folds a lower routine's status and the step it failed in into one number: status 4 in step 3
// becomes 4003. Status 1, which this code uses for lack of room, is passed on unchanged so that
// callers can still recognise it.
int32_t passUp(int32_t s, int32_t step)
{
    s = std::abs(s);
    if (s == 1) return kv::fail(1);
    return kv::fail(s * 1000 + step);
}

int32_t sw(void (*get)(int32_t*))
{
    int32_t v = 0;
    get(&v);
    return v;
}

// Selects the temporary display's source database while it lives.
class TempSource {
public:
    // The previous database is remembered per object, and on_ records whether a switch was made.
    // The destructor therefore does the right thing even if gTempSource is changed in between.
    TempSource()
    {
        if (gTempSource == 0) return;
        m_a2xvcb(gTempSource, &previous_);
        on_ = true;
    }
    ~TempSource()
    {
        if (!on_) return;
        int32_t ignored = 0;
        m_a2xvcb(previous_, &ignored);
    }
    // Not copyable, since each copy's destructor would switch the database back once more.
    TempSource(const TempSource&) = delete;
    TempSource& operator=(const TempSource&) = delete;

private:
    int32_t previous_ = 0;
    bool on_ = false;
};

struct Level {
    int32_t last;       // source position of the group's last word
    int32_t outHeader;  // output position of the copied header
};

// The words a group opens with: its header, and for a union the anchor
// point element after it (x, y, z; a 2D screen-dependent union's x, y).
int32_t unionHead(int32_t raw, int32_t code)
{
    if (code == 49 && raw >= 10000) return 4;
    return code == 49 || code == 129 ? 5 : 1;
}

// Works in two passes over the source. prescan only reads and decides whether anything must
// change; run then writes the whole converted stream. The output area may be absent until into is
// called, which has to happen before run.
class Converter {
public:
    Converter(int32_t window, int32_t mode, int32_t context, const double* src, int32_t n, double* out, int32_t cap,
              int32_t* resume)
        : window_(window), mode_(mode), context_(context), src_(src), n_(n), out_(out), cap_(cap), resume_(resume)
    {
    }

    // 0 something needs conversion, -1 nothing, else a status.
    int32_t prescan()
    {
        std::array<int32_t, kMaxLevels + 1> ends{};
        int32_t depth = 0;
        for (int32_t p = 0; p < n_;) {
            while (depth > 0 && ends[size_t(depth - 1)] < p) --depth;
            const int32_t limit = depth > 0 ? ends[size_t(depth - 1)] : n_ - 1;
            const int32_t count = count32(src_ + p);
            // Compared by subtraction, because p + count could overflow for a damaged count.
            if (count < 0 || count > limit - p) return kv::fail(kDamaged);
            const int32_t raw = code32(src_ + p), code = fold(raw);
            if (code == 35 || code == 139 || code == 49 || code == 129) {
                const int32_t head = unionHead(raw, code);
                if (count < head - 1) return kv::fail(kDamaged);
                // Groups nested deeper than the array are not recorded, and their contents are
                // checked against the last recorded end. run refuses such depth itself with status
                // 1.
                if (depth <= kMaxLevels) ends[size_t(depth++)] = p + count;
                p += head;
                continue;
            }
            // The first element that needs work ends the scan, so the rest of the stream is
            // unchecked at this point; run repeats the checks for every element it reads.
            if (needs(p, code)) return 0;
            p += 1 + count;
        }
        return -1;
    }

    int32_t run()
    {
        std::array<Level, kMaxLevels> levels{};
        int32_t depth = 0;
        for (int32_t p = 0;;) {
            while (depth > 0 && levels[size_t(depth - 1)].last < p) {
                const Level& l = levels[size_t(--depth)];
                // A group's length can change through conversion, so its count is set from the
                // output when it closes: a header at word 10 with the output now at word 25 gets
                // 14. This stands before the end test so that groups ending with the stream are
                // closed too.
                kvview::setSecond(out_ + l.outHeader, pos_ - l.outHeader - 1);
            }
            if (p >= n_) break;
            const int32_t limit = depth > 0 ? levels[size_t(depth - 1)].last : n_ - 1;
            const int32_t count = count32(src_ + p);
            if (count < 0 || count > limit - p) return kv::fail(kDamaged);
            const int32_t raw = code32(src_ + p), code = fold(raw);
            if (code == 35 || code == 139 || code == 49 || code == 129) {
                const int32_t head = unionHead(raw, code);
                if (count < head - 1) return kv::fail(kDamaged);
                if (depth >= kMaxLevels) return kv::fail(1);
                const int32_t outHeader = pos_;
                // The header is copied with its old count, which stays in the output until the
                // group is closed.
                if (int32_t r = copy(src_ + p, head); r != 0) return r;
                levels[size_t(depth++)] = Level{p + count, outHeader};
                p += head;
                continue;
            }
            int32_t consumed = 1 + count;
            // consumed starts as this element's own length. valueText raises it when it also
            // replaces the element that follows.
            if (int32_t r = element(p, raw, code, count, limit, &consumed); r != 0) return r;
            p += consumed;
        }
        return 0;
    }

    int32_t written() const { return pos_; }
    // The area run() writes, given once prescan() found work for it.
    void into(double* out, int32_t capacity)
    {
        out_ = out;
        cap_ = capacity;
    }

private:
    // Must name the same cases as element below. One missing here would leave a stream unconverted
    // when nothing else in it needs work.
    bool needs(int32_t p, int32_t code)
    {
        const double* e = src_ + p;
        switch (code) {
        // A damaged text gives -1 and does not count as work here; element reports it if the
        // stream is converted for another reason.
        case 44: return sw(aoGetEditPreview) == 0 && attrRefs(e) > 0;
        case 100:
        case 115: {
            if (window_ == 0) return false;
            int32_t result = 0;
            // Of the results tested, 3 makes member drop the element and 4 makes it write a 2D
            // form, so only values from 3 on call for a conversion.
            return aowbchk(window_, e, &result) == 0 && result >= 3;
        }
        case 148: return sw(aoGetStoredForm) == 0;
        default: break;
        }
        if (mode_ != 0) return false;
        switch (code) {
        case 132: return sw(aoGetConvMode) != 0 && sw(aoGetStoredForm) == 0;
        case 133: return sw(aoGetStoredForm) == 0;
        case 136:
        case 134:
        case 150: return sw(aoGetHatchConv) != 1;
        case 103: return true;
        default: return false;
        }
    }

    // The number of attribute references of a boxed text (0 for a plain
    // text, -1 for one whose text word lies past the element).
    static int32_t attrRefs(const double* e)
    {
        const int32_t count = count32(e);
        if (count < 1) return -1;
        const int32_t t = kvview::ints(e + 1)[1];
        if (t < 0 || t > count) return -1;
        // The text word lies 16 words, or 10 in 2D, behind the offset held in word 1. A 2D text
        // with count 25 and offset 12 has k = 22; if the second half of that word is negative, the
        // 3 words after it are the references.
        const int32_t k = t + (code32(e) >= 10000 ? 10 : 16);
        if (k > count) return -1;
        if (kvview::ints(e + k)[1] >= 0) return 0;
        return count - k;
    }

    // Gives 0 if the words fit and status 1 if not. keepFree holds back the last word of the
    // output, as plain copies and group headers require.
    int32_t room(int32_t words, bool keepFree) const
    {
        return pos_ + words <= cap_ - (keepFree ? 1 : 0) ? 0 : kv::fail(1);
    }
    int32_t copy(const double* from, int32_t words)
    {
        if (room(words, true) != 0) return 1;
        std::memmove(out_ + pos_, from, size_t(words) * 8);
        pos_ += words;
        return 0;
    }

    int32_t element(int32_t p, int32_t raw, int32_t code, int32_t count, int32_t limit, int32_t* consumed)
    {
        const double* e = src_ + p;
        const int32_t words = 1 + count;
        // The cases down to the stored form apply in every mode. A nonzero mode then copies all
        // other elements, so hatching, pitch and scope elements are converted in mode 0 only.
        if (code == 44 && sw(aoGetEditPreview) == 0) {
            const int32_t refs = attrRefs(e);
            if (refs < 0) return kv::fail(kDamaged);
            if (refs > 0) return attributeText(e, count, refs);
        }
        if ((code == 100 || code == 115) && window_ != 0) return member(e, raw, code, count);
        if (code == 148 && sw(aoGetStoredForm) == 0) return valueText(p, limit, consumed);
        if (mode_ != 0) return copy(e, words);
        switch (code) {
        case 132:
            if (sw(aoGetConvMode) != 0 && sw(aoGetStoredForm) == 0) return pitch(e);
            break;
        case 133:
            if (sw(aoGetStoredForm) == 0) return expandThenConvert(e, words, 133);
            break;
        case 136:
            if (sw(aoGetHatchConv) != 1) return patternHatching(e, raw, count);
            break;
        case 134:
        case 150:
            if (sw(aoGetHatchConv) != 1) return userHatching(e, raw, code, count);
            break;
        case 103: return expandThenConvert(e, words, 103);
        default: break;
        }
        return copy(e, words);
    }

    // Replaces the references by their texts, joined by carriage return and line feed. pos_ moves
    // only at the end, so until then base and textAt are the fixed points and a failure leaves the
    // output position unchanged.
    int32_t attributeText(const double* e, int32_t count, int32_t refs)
    {
        const int32_t k = count - refs;
        const int32_t base = pos_;
        if (room(k + 1, false) != 0) return 1;
        std::memmove(out_ + pos_, e, size_t(k + 1) * 8);
        const int32_t textAt = base + k + 1;
        // Text bytes go behind the copied words; one word stays free.
        const int64_t roomBytes = int64_t(cap_ - 1 - textAt) * 8;
        if (roomBytes < 0) return kv::fail(1);
        auto* bytes = reinterpret_cast<char*>(out_ + textAt);
        const auto text = kv::attributes::api().ARGIDAT;
        int64_t length = 0;
        {
            TempSource select;
            for (int32_t i = 0; i < refs; ++i) {
                const auto ref = kvview::ints(e + k + 1 + i);
                if (i > 0) {
                    if (length + 2 > roomBytes) return kv::fail(1);
                    bytes[length++] = 13;
                    bytes[length++] = 10;
                }
                int32_t got = 0;
                const int32_t avail = static_cast<int32_t>(roomBytes - length);
                // Without a text service the status is 9, which passUp turns into 9007. The
                // service gets only the bytes still free, and the length it reports is checked
                // again before it is added.
                const int32_t r = text ? text(ref[0], ref[1], 1, bytes + length, avail, &got) : 9;
                if (r != 0) return passUp(r, 7);
                if (got < 0 || got > avail) return kv::fail(1);
                length += got;
            }
        }
        const int32_t textWords = static_cast<int32_t>((length + 7) / 8);
        // The last word is filled up with zero bytes: 13 bytes of text take two words and leave 3
        // to clear.
        std::memset(bytes + length, 0, size_t(textWords) * 8 - size_t(length));
        // Overwrites the negative mark with the length in bytes. The element then reads as a plain
        // text, and the element count is set to match.
        kvview::setSecond(out_ + base + k, static_cast<int32_t>(length));
        kvview::setSecond(out_ + base, k + textWords);
        pos_ = textAt + textWords;
        return 0;
    }

    int32_t member(const double* e, int32_t raw, int32_t code, int32_t count)
    {
        int32_t result = 0;
        // If the check itself fails the member is kept as it is rather than treated as an error;
        // result 3 leaves it out of the output altogether.
        if (aowbchk(window_, e, &result) != 0) return copy(e, 1 + count);
        if (result == 3) return 0;
        // Already 2D: copied as it stands.
        if (result != 4 || raw >= 10000) return copy(e, 1 + count);
        const int32_t at = code == 115 ? 1 : 0;  // the option member's inner header
        if (count < 16 + at) return kv::fail(kDamaged);
        // The 3D placement takes 15 words and the 2D one 8, so the element becomes 7 words
        // shorter. With count 16 the new count is 9 and nothing remains to be moved at the end.
        const int32_t words = 1 + count - 7;
        if (room(words, true) != 0) return 1;
        double frame[12] = {};
        int32_t cs = 0;
        awGetViewFrame(window_, &cs, frame);
        double* o = out_ + pos_;
        kvview::setHeader(o, code + 10000, count - 7);
        if (at) kvview::setHeader(o + 1, code32(e + 1) + 10000, count32(e + 1) - 7);
        o[1 + at] = e[1 + at];
        double xy[2] = {};
        m_a6tr32(frame, e + 2 + at, 1, xy);
        o[2 + at] = xy[0];
        o[3 + at] = xy[1];
        // Only the origin is projected. The axes become the unit axes and both scales are taken
        // from the first 3D scale, so the member appears unturned in the view.
        o[4 + at] = 1, o[5 + at] = 0, o[6 + at] = 0, o[7 + at] = 1;
        o[8 + at] = e[14 + at];
        o[9 + at] = e[14 + at];
        std::memmove(o + 10 + at, e + 17 + at, size_t(count - 16 - at) * 8);
        pos_ += words;
        // Set here and cleared only through aoSetProjectedFlag, so a caller that wants to know
        // about one conversion has to reset it beforehand.
        gProjected = 1;
        return 0;
    }

    int32_t valueText(int32_t p, int32_t limit, int32_t* consumed)
    {
        int32_t got = 0;
        int32_t r = 0;
        {
            TempSource select;
            // Everything up to the end of the enclosing group is passed on, not just this element,
            // because the text to be filled may follow it.
            r = aogpz1Twin(src_ + p, limit - p + 1, out_ + pos_, cap_ - pos_ - 1, &got);
        }
        if (r != 0) return kv::fail(r);
        // The value text and the text it fills are both replaced; a text
        // nested inside the value text goes with it.
        const int32_t first = 1 + count32(src_ + p);
        *consumed = kvview::valueTextNestsItsText(src_ + p) ? first : first + 1 + count32(src_ + p + first);
        pos_ += got;
        return 0;
    }

    int32_t pitch(const double* e)
    {
        int32_t got = 0;
        const int32_t r = agpmvj(0, e, out_ + pos_, cap_ - pos_ - 1, &got);
        // A result without words is an error as well: status 0 in step 3 gives 3.
        if (r != 0 || got <= 0) return passUp(r, 3);
        if (sw(aoGetPartPlace) == 0) {
            pos_ += got;
            return 0;
        }
        return boxForms(got);
    }

    // Items placed along a path shown in box form, element by element; an
    // element the box form refuses stays as it is.
    int32_t boxForms(int32_t got)
    {
        // Copied out first, because the box forms are written from the same position the placed
        // items stand at and can be longer than they are.
        std::vector<double> placed(out_ + pos_, out_ + pos_ + got);
        for (int32_t q = 0; q < got;) {
            const int32_t c = count32(&placed[size_t(q)]);
            if (c < 0 || c > got - q - 1) return kv::fail(kDamaged);
            int32_t w = 0;
            if (aoMemberBoxForm(&placed[size_t(q)], 1 + c, out_ + pos_, cap_ - pos_ - 1, &w) == 0) pos_ += w;
            else if (int32_t r = copy(&placed[size_t(q)], 1 + c); r != 0) return r;
            q += 1 + c;
        }
        return 0;
    }

    // The element is expanded into the output, taken out again and converted in turn, so that
    // elements which appear through the expansion are handled too. Sets and scope placements
    // inside each other are worked off by this recursion.
    int32_t expandThenConvert(const double* e, int32_t words, int32_t code)
    {
        int32_t got = 0;
        int32_t r = 0;
        if (code == 133) {
            r = aoSetMemberExpand(e, words, out_ + pos_, cap_ - pos_, &got);
        } else {
            std::vector<double> element(e, e + words);
            r = aoPlaceByScope(context_, element.data(), out_ + pos_, cap_ - pos_, &got);
        }
        if (r != 0) return passUp(r, 3);
        std::vector<double> result(out_ + pos_, out_ + pos_ + got);
        int32_t again = 0;
        // aoConvert runs with window 0, so members in the expansion are not checked against the
        // view window here.
        const int32_t nested = aoConvert(context_, result.data(), got, out_ + pos_, cap_ - pos_, &again);
        // Nothing further to convert, which means nothing was written for this call. The expanded
        // words are put in place as they are, now under the rule that one word stays free.
        if (nested == -1) {
            if (room(got, true) != 0) return 1;
            std::memmove(out_ + pos_, result.data(), size_t(got) * 8);
            pos_ += got;
            return 0;
        }
        if (nested != 0) return kv::fail(nested);
        pos_ += again;
        return 0;
    }

    int32_t patternHatching(const double* e, int32_t raw, int32_t count)
    {
        if (count < 1) return kv::fail(kDamaged);
        const int32_t base = pos_;
        // The element is copied first and the list entry's words are read directly behind it,
        // which joins both into one element. The header then gets the new code and the sum of both
        // counts.
        if (int32_t r = copy(e, 1 + count); r != 0) return r;
        int32_t added = 0;
        const int32_t entry = kvview::ints(e + 1)[0];
        int32_t r = 0;
        {
            TempSource select;
            r = awViewServices().hatchListEntry(entry, out_ + pos_, cap_ - pos_ - 1, &added);
        }
        if (r != 0 || added < 0 || added > cap_ - pos_ - 1) return kv::fail(1);
        kvview::setHeader(out_ + base, raw >= 10000 ? 10130 : 130, count + added);
        // The entry number is cleared, as the words of that entry are now part of the element.
        kvview::setFirst(out_ + base + 1, 0);
        pos_ += added;
        return 0;
    }

    int32_t userHatching(const double* e, int32_t, int32_t code, int32_t count)
    {
        const int32_t hatch = sw(aoGetHatchConv);
        if (count < 1) return kv::fail(kDamaged);
        if (hatch == 3 || hatch == 4) aoSetConvMode(0);
        int32_t wrapper = -1;
        if (hatch == 4) {
            if (room(2, false) != 0) return 1;
            // The wrapping header gets its count only at the end, when the length of the hatching
            // is known. wrapper stays -1 in the other modes.
            wrapper = pos_;
            kvview::setHeader(out_ + pos_, 68, 0);
            kvview::setInts(out_ + pos_ + 1, code, 0);
            pos_ += 2;
        }
        const int32_t part = kvview::ints(e + 1)[0];
        // The frame set here is not restored in this method; convertWith puts the caller's frame
        // back after run, on failure as well.
        a7SetReadFrame(0, readAttr_);
        // Lives to the end of the method, because the box record, the pattern and the generators
        // must all see the same database.
        TempSource select;
        const int32_t boxRec = part > 0 && m_a4vc(part) ? m_a4sf1(part, 13) : 0;
        if (boxRec <= 0) return kv::fail(4);
        // The box figure is read into the free output as scratch.
        std::array<double, 4> box{};
        const int32_t keep = code == 150 ? 4 : 2;
        {
            int32_t len = 0, cursor = 0;
            const int32_t r = a7ReadFigure(boxRec, out_ + pos_, cap_ - pos_, &len, &cursor);
            if (r != 0) return passUp(r, 5);
            if (len < 6) return kv::fail(5005);
            const double* b = out_ + pos_;
            // The first form needs only the x and y at words 4 and 5 of the box figure, code 150
            // both corners. At least 6 words must have been read for either.
            if (keep == 2) box = {b[4], b[5], 0, 0};
            else box = {b[1], b[2], b[4], b[5]};
        }
        const int32_t pattern = m_a4sf1(part, 5);
        if (pattern <= 0) return kv::fail(4);
        if (hatch == 0) {
            // Assembled in the output, where it stays.
            if (room(1 + count + keep, true) != 0) return 1;
            const int32_t base = pos_;
            std::memmove(out_ + pos_, e, size_t(1 + count) * 8);
            std::memcpy(out_ + pos_ + 1 + count, box.data(), size_t(keep) * 8);
            int32_t len = 1 + count + keep;
            // The figure may come in several portions: the cursor carries the place from call to
            // call, and 0 after a call means that all of it was read. The portions are joined
            // directly behind the element and the box words.
            for (int32_t cursor = 0;;) {
                int32_t got = 0;
                const int32_t avail = cap_ - 1 - (base + len);
                if (avail <= 0) return kv::fail(1);
                const int32_t r = a7ReadFigure(pattern, out_ + base + len, avail, &got, &cursor);
                if (r != 0) return r == 1 ? kv::fail(1) : passUp(r, 5);
                len += got;
                if (cursor == 0) break;
            }
            kvview::setSecond(out_ + base, len - 1);
            pos_ = base + len;
            return 0;
        }
        std::vector<double> work;
        int32_t size = count + 20000;
        int32_t len = 0;
        for (;;) {
            work.assign(size_t(size), 0.0);
            std::memmove(work.data(), e, size_t(1 + count) * 8);
            std::memcpy(work.data() + 1 + count, box.data(), size_t(keep) * 8);
            len = 1 + count + keep;
            int32_t r = 0;
            for (int32_t cursor = 0;;) {
                int32_t got = 0;
                // A full buffer is treated like status 1 from the reader. Both end this pass, and
                // the assembly starts anew with a cursor of 0 in a larger buffer.
                r = len < size ? a7ReadFigure(pattern, work.data() + len, size - len, &got, &cursor) : 1;
                if (r != 0) break;
                len += got;
                if (cursor == 0) break;
            }
            if (r == 0) break;
            if (r != 1) return passUp(r, 5);
            // The buffer starts at count + 20000 doubles and grows by 10000: with count 50 it is
            // 20050, then 30050. Status 2 ends the growth before it can pass the upper limit.
            if (size > kMaxHatchWords - 10000) return kv::fail(2);
            size += 10000;
        }
        kvview::setSecond(work.data(), len - 1);
        work.resize(size_t(len));
        const int32_t savedLine = gHatchLine;
        // The switch is read elsewhere through aoGetHatchLineSwitch, so it is set for the duration
        // of this one call and restored before the status is looked at.
        gHatchLine = hatch == 2 ? 0 : 1;
        int32_t got = 0;
        const int32_t r = expandUserHatching(work.data(), out_ + pos_, cap_ - pos_ - 1, &got, resume_);
        gHatchLine = savedLine;
        if (r != 0) return passUp(r, 6);
        if (got < 0 || got > cap_ - pos_ - 1) return kv::fail(1);
        pos_ += got;
        if (wrapper >= 0) kvview::setSecond(out_ + wrapper, pos_ - wrapper - 1);
        return 0;
    }

public:
    int32_t readAttr_ = 0;

private:
    int32_t window_, mode_, context_;
    const double* src_;
    int32_t n_;
    double* out_;
    int32_t cap_;
    int32_t* resume_;
    int32_t pos_ = 0;
};

// aogpz1's conversion, its output area made ready by area(c) only once the
// prescan found something to convert: nothing the source holds as it stands
// needs an area at all.
template <typename Area>
int32_t convertWith(int32_t window, int32_t mode, int32_t context, const double* source, int32_t nWords,
                    int32_t* written, int32_t* hatchResume, Area area)
{
    // Database and read frame are noted before any work. There is no early return below, so both
    // are restored whatever prescan or run gives back.
    int32_t db = 0;
    m_a2qvcb(&db);
    int32_t target = 0, attr = 0;
    a7GetReadFrame(&target, &attr);
    int32_t zero = 0;
    // Starts without an output area, which prescan does not need. The local zero takes the
    // continuation value for callers that pass no place for one.
    Converter c(window, mode, context, source, nWords, nullptr, 0, hatchResume ? hatchResume : &zero);
    c.readAttr_ = attr;
    int32_t r = c.prescan();
    if (r == 0) {
        area(c);
        r = c.run();
    }
    a7SetReadFrame(target, attr);
    int32_t now = 0;
    m_a2qvcb(&now);
    if (now != db) m_a2xvcb(db, &now);
    // Set only on success. With -1 or an error status *written keeps its old value, so the status
    // must be looked at first.
    if (r == 0) *written = c.written();
    return r;
}

}  // namespace

namespace kvview {

// Like aogpz1, but the area is sized only when there is something to convert; on -1 it is left as
// it was. The source must not lie inside area, since the assignment overwrites it before run reads
// it.
int32_t convertInto(int32_t window, int32_t mode, int32_t context, const double* source, int32_t nWords,
                    std::vector<double>& area, size_t size, int32_t* written, int32_t* hatchResume)
{
    kv::WorkLevel level("aogpz1");
    if (!source || nWords < 0) return kv::fail(kDamaged);
    return convertWith(window, mode, context, source, nWords, written, hatchResume, [&](Converter& c) {
        area.assign(size, 0.0);
        c.into(area.data(), int32_t(size));
    });
}

}  // namespace kvview

KV_BEGIN_C

int32_t aogpz1(int32_t window, int32_t mode, int32_t context, const double* source, int32_t nWords, double* out,
               int32_t capacity, int32_t* written, int32_t* hatchResume)
{
    kv::WorkLevel level("aogpz1");
    if (!source || nWords < 0 || !out) return kv::fail(kDamaged);
    return convertWith(window, mode, context, source, nWords, written, hatchResume,
                       [&](Converter& c) { c.into(out, capacity); });
}

// Converts with window 0 and mode 0. The continuation value is dropped, so a caller cannot resume
// an interrupted hatching through this form.
int32_t aoConvert(int32_t context, const double* source, int32_t nWords, double* out, int32_t capacity,
                  int32_t* written)
{
    int32_t resume = 0;
    return aogpz1(0, 0, context, source, nWords, out, capacity, written, &resume);
}

// Expands the first element of code 133 into one element per entry, each with the set's common
// words added. Everything else, including later elements of that code, is copied unchanged.
// Without such an element the result is status 2 and *written is not set.
int32_t aoSetMemberExpand(const double* source, int32_t nWords, double* out, int32_t capacity, int32_t* written)
{
    int32_t pos = 0;
    auto put = [&](const double* from, int32_t words) -> bool {
        if (words > capacity - pos) return false;
        std::memmove(out + pos, from, size_t(words) * 8);
        pos += words;
        return true;
    };
    bool expanded = false;
    for (int32_t p = 0; p < nWords;) {
        const int32_t count = count32(source + p);
        if (count < 0 || count > nWords - p - 1) return kv::fail(kDamaged);
        const double* e = source + p;
        if (expanded || fold(code32(e)) != 133) {
            if (!put(e, 1 + count)) return kv::fail(1);
            p += 1 + count;
            continue;
        }
        expanded = true;
        const int32_t ce = count >= 1 ? kvview::ints(e + 1)[1] : -1;
        // Guarantees that the ce + 4 common words copied below lie inside the element. The sum is
        // made in 64 bits because ce comes from the data and may be close to the 32-bit limit.
        if (ce < 0 || int64_t{ce} + 4 > count) return kv::fail(kDamaged);
        const double* common = e + 1;
        // Two runs over the same entries, so that all of code 159 come before those of code 132
        // whatever their order in the set.
        for (int32_t kind : {159, 132}) {
            for (int32_t q = ce + 5; q <= count;) {
                const int32_t mc = count32(e + q);
                if (mc < 0 || mc > count - q) return kv::fail(kDamaged);
                if (fold(code32(e + q)) == kind) {
                    if (mc < 3) return kv::fail(kDamaged);
                    // Each entry becomes mc + ce + 2 words, for mc = 10 and ce = 4 that is 16 with
                    // a count of 15. As the whole length is tested here, the put calls that follow
                    // cannot run out of room and their results are not examined.
                    if (2 + int64_t{mc} + ce > int64_t{capacity} - pos) return kv::fail(1);
                    kvview::setHeader(out + pos, code32(e + q), mc + ce + 1);
                    ++pos;
                    put(e + q + 1, mc - 3);
                    if (kind == 159) {
                        put(common, ce + 4);
                    } else {
                        // Code 132 keeps its own last three words, placed behind the common part;
                        // for code 159 the last three words of the common block take their place.
                        // Both forms have the same length.
                        put(common, ce + 1);
                        put(e + q + 1 + mc - 3, 3);
                    }
                }
                q += 1 + mc;
            }
        }
        p += 1 + count;
    }
    if (!expanded) return kv::fail(2);
    *written = pos;
    return 0;
}

int32_t aoGetProjectedFlag(void) { return gProjected; }
void aoSetProjectedFlag(int32_t value) { gProjected = value; }
int32_t aoGetTempSourceDb(void) { return gTempSource; }
void aoSetTempSourceDb(int32_t db) { gTempSource = db; }
int32_t aoGetHatchLineSwitch(void) { return gHatchLine; }
void aoSetHatchLineSwitch(int32_t value) { gHatchLine = value; }

KV_END_C
