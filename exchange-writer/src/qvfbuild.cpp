// Record builders of the QVF control records.
//
// Buffered builders (m_cdmo...) lay one record out in caller memory and
// report its size; writing builders (m_cdo...) build it in a 256-word stack
// buffer through the buffered builder and hand it to m_cdoout; in-place
// builders write the head and leading fields into free words the caller keeps
// right before its data and hand everything over without a copy.
//
// Invariants
//  - A record's head count is its total words minus 1; a text of L bytes
//    takes (L + 7) / 8 words, blank-filled; a list of c values (c + 1) / 2.
//  - A refused buffered builder leaves its count as the record's table says:
//    set to 0, set to the needed size, or not written.
#include <array>
#include <cstring>
#include <initializer_list>

#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"

namespace {

// The largest record a writing builder can produce. With one leading word, a name may take 254
// words, so 2032 bytes pass and 2033 are refused. The in-place builders don't use this buffer and
// aren't bound by it.
constexpr int32_t kOwnBufferWords = 256;

// What a refusal does to the caller's count: set it to 0, set it to the size that would have been
// enough, or leave it as it was. Each builder picks its rule per kind of refusal, and callers may
// depend on the difference, so changing one changes the builder's contract.
enum class OnRefusal { Zero, Needed, Kept };

// Widened to 64 bits before the addition, so a length near INT32_MAX can't overflow. 8 bytes take
// 1 word, 9 take 2. For a length of 0 or less the result means nothing as a size; the builders
// refuse such a text and don't report the size for it.
int64_t textWords(int32_t length) { return (static_cast<int64_t>(length) + 7) / 8; }
// A count of 0 or less gives 0 words, so the record ends at its leading words. 3 values take 2
// words, 4 also take 2.
int64_t listWords(int32_t count) { return count > 0 ? (static_cast<int64_t>(count) + 1) / 2 : 0; }

// Writes into a record laid out from a base address, by word and half.
class Layout {
public:
    // Holds the address without owning it and checks no bounds: the size must have been admitted,
    // or the free words must exist, before anything is written. Every write goes through memcpy or
    // memset, so the base needs no particular alignment.
    explicit Layout(void* base) : base_(static_cast<unsigned char*>(base)) {}
    // half is 0 or 1 and picks the lower or upper four bytes by address. Word 2, half 1 is byte 2
    // * 8 + 1 * 4 = 20.
    void half(int64_t word, int half, int32_t value)
    {
        std::memcpy(base_ + word * 8 + half * 4, &value, 4);
    }
    void pair(int64_t word, int32_t a, int32_t b)
    {
        half(word, 0, a);
        half(word, 1, b);
    }
    // The stored count leaves out the head word itself: a record of 4 words stores 3. Callers pass
    // the full total and must not subtract 1 themselves.
    void head(int32_t code, int64_t totalWords) { pair(0, code, static_cast<int32_t>(totalWords - 1)); }
    void real(int64_t word, double value) { std::memcpy(base_ + word * 8, &value, 8); }
    void single(int64_t word, int half, float value) { std::memcpy(base_ + word * 8 + half * 4, &value, 4); }
    // Text bytes from word on, blank-filled to a whole word.
    void text(int64_t word, const char* text, int32_t length)
    {
        // length must be above 0, since a negative one would become a huge size_t in the copy. 10
        // bytes take 2 words, so 6 blanks follow; a length that is a multiple of 8 gets none.
        unsigned char* p = base_ + word * 8;
        std::memcpy(p, text, static_cast<size_t>(length));
        std::memset(p + length, ' ', static_cast<size_t>(textWords(length) * 8 - length));
    }
    // c values two to a word; the second half of an odd last word is set to
    // 0 only when zeroOddHalf.
    void list(int64_t word, const int32_t* values, int32_t count, bool zeroOddHalf)
    {
        // Also stops a negative count from turning into a huge byte size below.
        if (count <= 0) return;
        std::memcpy(base_ + word * 8, values, static_cast<size_t>(count) * 4);
        // For 3 values from word 4 on, 12 bytes are copied, and the half left over is word 4 + 3 /
        // 2 = 5, half 1. Without zeroOddHalf it keeps whatever the buffer held before.
        if (count % 2 != 0 && zeroOddHalf) half(word + count / 2, 1, 0);
    }
    void words(int64_t word, const void* data, int64_t count)
    {
        // With no words to copy, data isn't touched at all, so it may then be null; memcpy doesn't
        // allow a null source even for zero bytes.
        if (count > 0) std::memcpy(base_ + word * 8, data, static_cast<size_t>(count) * 8);
    }
    // The in-place builders use this with word 0 to get back the start of the finished record.
    void* at(int64_t word) const { return base_ + word * 8; }

private:
    unsigned char* base_;
};

// Applies the count rule, then fails with the code. Builders test the result as non-zero to stop,
// so a refusal must not come back as 0. A null count is tolerated here, but admit writes through
// count when it accepts, so callers need a real one to get a record.
int32_t refuse(int32_t code, int32_t* count, OnRefusal rule, int64_t size)
{
    if (count) {
        // The needed size is computed in 64 bits and may exceed what count can hold; it is then
        // capped. 2147483647 data words plus 2 leading words are reported as 2147483647.
        if (rule == OnRefusal::Zero) *count = 0;
        else if (rule == OnRefusal::Needed) *count = static_cast<int32_t>(size > INT32_MAX ? INT32_MAX : size);
    }
    return kv::fail(code);
}

// The checks every buffered builder makes before it writes: text length,
// then capacity. Returns 0 when the record of size words may be written.
int32_t admit(bool textOk, int64_t size, int32_t capacity, int32_t* count, OnRefusal onBadText,
              OnRefusal onSmall)
{
    // Comes before the capacity test because size was worked out from the bad length and can't be
    // relied on. A bad text therefore gives -1 even when the buffer is too small as well.
    if (!textOk) return refuse(-1, count, onBadText, size);
    // A record that fills the buffer exactly is accepted. Past this test size is no larger than an
    // int32_t capacity, so narrowing it for count and for the head loses nothing.
    if (size > capacity) return refuse(-5, count, onSmall, size);
    *count = static_cast<int32_t>(size);
    return 0;
}

// A writing builder: the buffered builder into a stack buffer, then m_cdoout.
template <class Build>
int32_t writeBuilt(Build build)
{
    // 2048 bytes that are not cleared. The builder must set every half it counts, which is why the
    // list builders used through here ask for the odd half to be zeroed.
    alignas(8) unsigned char buffer[kOwnBufferWords * 8];
    int32_t count = 0;
    // Both refusals end here as -1: a caller of a writing builder can't tell a bad text from a
    // record that is too large, as the -5 isn't passed on.
    if (build(static_cast<void*>(buffer), kOwnBufferWords, &count) != 0) return kv::fail(-1);
    // -9 marks a failed hand-over to the output, as in handOver, and so stays distinct from a
    // record that couldn't be built.
    if (m_cdoout(buffer, count) != 0) return kv::fail(-9);
    return 0;
}

// An in-place builder's hand-over of the record starting free words before data.
int32_t handOver(void* start, int64_t totalWords)
{
    // The range test comes first, so a total that doesn't fit is not narrowed and m_cdoout isn't
    // called with a wrong count. Both cases fail with -9.
    if (totalWords > INT32_MAX || m_cdoout(start, static_cast<int32_t>(totalWords)) != 0) return kv::fail(-9);
    return 0;
}

// Steps back over whole words. The caller must own that space, and its contents are overwritten: 2
// words means the 16 bytes right before data.
void* before(void* data, int64_t words) { return static_cast<unsigned char*>(data) - words * 8; }

// Reads the second half of the element's first word, which, like a record head, holds the
// element's words minus 1. Callers add 1 to get the words to copy. memcpy lets the element lie at
// any alignment.
int32_t elementCount(const void* element)
{
    int32_t count;
    std::memcpy(&count, static_cast<const unsigned char*>(element) + 4, 4);
    return count;
}


// Records of a head and fixed words of two halves each.
int32_t fixedRecord(int32_t code, std::initializer_list<int32_t> halves, void* buffer, int32_t capacity,
                    int32_t* count, OnRefusal onSmall)
{
    // halves must hold an even number of values. With an odd number the division would drop the
    // last half from the size while the loop still wrote it; callers fill up with 0 instead. Six
    // values give 1 + 3 = 4 words.
    const int64_t size = 1 + static_cast<int64_t>(halves.size()) / 2;
    // There is no text to reject, so the Kept passed for a bad text has no effect and onSmall
    // alone decides what happens to count.
    if (int32_t rc = admit(true, size, capacity, count, OnRefusal::Kept, onSmall)) return rc;
    Layout r(buffer);
    r.head(code, size);
    // Counts halves from the start of the record; 0 and 1 belong to the head. i = 2 is word 1 half
    // 0, i = 5 is word 2 half 1.
    int64_t i = 2;
    for (int32_t v : halves) {
        r.half(i / 2, static_cast<int>(i % 2), v);
        ++i;
    }
    return 0;
}

// Records of a head, leading words of two halves each and a tail: a name,
// c 32-bit values or n whole words. The buffered form copies the tail after
// the leading words; the in-place form frames the tail the caller keeps right
// after its free words.
using Pairs = std::initializer_list<std::array<int32_t, 2>>;

// The 1 is the head. The result is also the index of the tail's first word, and in place the
// number of free words needed before the data: two pairs give 3.
int64_t leadWords(Pairs lead) { return 1 + static_cast<int64_t>(lead.size()); }

// Writes the head and pairs and leaves the tail alone, so the buffered form can copy the tail
// afterwards and the in-place form can leave it where it is.
void frame(Layout& r, int32_t code, int64_t size, Pairs lead)
{
    r.head(code, size);
    int64_t word = 1;
    for (const auto& p : lead) r.pair(word++, p[0], p[1]);
}

int32_t textRecord(int32_t code, Pairs lead, const char* name, int32_t length, void* buffer, int32_t capacity,
                   int32_t* count, OnRefusal onBadText, OnRefusal onSmall)
{
    // A 10-byte name after one pair takes 2 + 2 = 4 words: the head stores 3, the pair is word 1
    // and the name fills words 2 and 3.
    const int64_t size = textWords(length) + leadWords(lead);
    if (int32_t rc = admit(length > 0, size, capacity, count, onBadText, onSmall)) return rc;
    Layout r(buffer);
    frame(r, code, size, lead);
    r.text(leadWords(lead), name, length);
    return 0;
}

// Records of a head, one word (a, L) and a name: 30002, 30004, 30011, 30012,
// 30016, 30019, 30024, 30026, 30030, 30031, 30108, 39999.
int32_t namedRecord(int32_t code, int32_t first, const char* name, int32_t length, void* buffer,
                    int32_t capacity, int32_t* count, OnRefusal onBadText, OnRefusal onSmall)
{
    // The second half holds the length in bytes before blank-filling. Without it a reader couldn't
    // tell the fill from blanks that end the name.
    return textRecord(code, {{first, length}}, name, length, buffer, capacity, count, onBadText, onSmall);
}

int32_t listRecord(int32_t code, Pairs lead, const int32_t* list, int32_t c, bool zeroOddHalf, void* buffer,
                   int32_t capacity, int32_t* count)
{
    // A refusal reports this size under both rules, so a caller may pass capacity 0, take the -5,
    // and allocate count words. The list isn't read and the buffer isn't written in that case.
    const int64_t size = listWords(c) + leadWords(lead);
    if (int32_t rc = admit(true, size, capacity, count, OnRefusal::Needed, OnRefusal::Needed)) return rc;
    Layout r(buffer);
    frame(r, code, size, lead);
    r.list(leadWords(lead), list, c, zeroOddHalf);
    return 0;
}

int32_t wordsRecord(int32_t code, Pairs lead, const void* data, int64_t n, OnRefusal onSmall, void* buffer,
                    int32_t capacity, int32_t* count)
{
    // n is 64 bits wide so that an element's count plus 1 can be passed without overflow. onSmall
    // is given twice below because the text test can't fail here.
    const int64_t size = n + leadWords(lead);
    if (int32_t rc = admit(true, size, capacity, count, onSmall, onSmall)) return rc;
    Layout r(buffer);
    frame(r, code, size, lead);
    r.words(leadWords(lead), data, n);
    return 0;
}

// In place, before tailWords words of data.
int32_t framedInPlace(int32_t code, Pairs lead, void* data, int64_t tailWords)
{
    // Starting leadWords before the data puts the data exactly at the record's tail position, so
    // no copy is needed. The tail goes out as it lies: with an odd list the last half is sent as
    // the caller left it, so the caller's space must cover whole words.
    Layout r(before(data, leadWords(lead)));
    const int64_t size = tailWords + leadWords(lead);
    frame(r, code, size, lead);
    return handOver(r.at(0), size);
}

}  // namespace

// 30001 group creation.
extern "C" KV_EXPORT int32_t m_cdmogrc(int32_t id, const char* name, int32_t length, double storeyHeight,
                                       const double* system, const int32_t* members, int32_t memberCount,
                                       void* buffer, int32_t capacity, int32_t* count)
{
    // Words the name takes; the position of the member part depends on it.
    const int64_t t = textWords(length);
    // 15 covers the head, 12 system values, the storey height and the id word. A 10-byte name and
    // 3 members give 15 + 2 + 1 + 2 = 20. With no members the count word is left out too, so the
    // record then ends after the name and only its head count shows that.
    const int64_t size = 15 + t + (memberCount >= 1 ? 1 + listWords(memberCount) : 0);
    if (int32_t rc = admit(length > 0, size, capacity, count, OnRefusal::Zero, OnRefusal::Zero)) return rc;
    Layout r(buffer);
    r.head(QVF_GROUP_CREATE, size);
    for (int i = 0; i < 12; ++i) r.real(1 + i, system[i]);
    r.real(13, storeyHeight);
    r.pair(14, id, length);
    r.text(15, name, length);
    if (memberCount >= 1) {
        // Follows the blank-filled name: with t = 2 the member count is at word 17 and the members
        // start at word 18.
        r.pair(15 + t, memberCount, 0);
        r.list(16 + t, members, memberCount, true);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t m_cdogrc(int32_t id, const char* name, int32_t length, double storeyHeight,
                                      const double* system, const int32_t* members, int32_t memberCount)
{
    // The lambda captures by reference, which holds because writeBuilt calls it before returning.
    // With a name of up to 8 bytes, 478 members fill the 256 words exactly; 479 make 257 and fail
    // with -1.
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) {
        return m_cdmogrc(id, name, length, storeyHeight, system, members, memberCount, b, cap, n);
    });
}

// 30002 set current group.
extern "C" KV_EXPORT int32_t m_cdmogrs(const char* name, int32_t length, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    // There is no id, so the first half is 0. A bad length leaves count untouched while a small
    // buffer reports the size, so a caller sizing its buffer must look at the code before using
    // count.
    return namedRecord(QVF_GROUP_CURRENT, 0, name, length, buffer, capacity, count, OnRefusal::Kept,
                       OnRefusal::Needed);
}

extern "C" KV_EXPORT int32_t m_cdogrs(const char* name, int32_t length)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmogrs(name, length, b, cap, n); });
}

// 30003 layer name creation: the nested records first, the id and name after.
extern "C" KV_EXPORT int32_t m_cdmoskc(const char* name, int32_t length, const void* data, int32_t n,
                                       int32_t id, void* buffer, int32_t capacity, int32_t* count)
{
    // 3 is the head and the two pairs. With n = 5 and a 4-byte name the size is 5 + 1 + 3 = 9:
    // data in words 2 to 6, id and length in word 7, name in word 8.
    const int64_t size = static_cast<int64_t>(n) + textWords(length) + 3;
    if (int32_t rc = admit(length > 0, size, capacity, count, OnRefusal::Kept, OnRefusal::Needed)) return rc;
    Layout r(buffer);
    r.head(QVF_LAYER_NAME_CREATE, size);
    r.pair(1, 0, n);
    r.words(2, data, n);
    // The position moves with n, so a reader must take n from word 1 to find the id and name. n is
    // bounded by the admitted size, so 2 + n and 3 + n can't overflow.
    r.pair(2 + n, id, length);
    r.text(3 + n, name, length);
    return 0;
}

extern "C" KV_EXPORT int32_t m_cdoskc(const char* name, int32_t length, const void* data, int32_t n, int32_t id)
{
    // The nested records share the 256 words with the name: with a name of up to 8 bytes, n may be
    // at most 252.
    return writeBuilt(
        [&](void* b, int32_t cap, int32_t* c) { return m_cdmoskc(name, length, data, n, id, b, cap, c); });
}

// 30004 set current layer name.
extern "C" KV_EXPORT int32_t m_cdmosks(const char* name, int32_t length, int32_t id, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    return namedRecord(QVF_LAYER_NAME_CURRENT, id, name, length, buffer, capacity, count, OnRefusal::Kept,
                       OnRefusal::Needed);
}

extern "C" KV_EXPORT int32_t m_cdosks(const char* name, int32_t length, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmosks(name, length, id, b, cap, n); });
}

// 30005 layer creation.
extern "C" KV_EXPORT int32_t m_cdmolyc(const void* data, int32_t n, int32_t id, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    // n is stored beside the id although the head already implies it as its count minus 1; the two
    // must agree. A small buffer sets count to 0 here, so this builder can't be used to ask for
    // the size.
    return wordsRecord(QVF_LAYER_CREATE, {{id, n}}, data, n, OnRefusal::Zero, buffer, capacity, count);
}

extern "C" KV_EXPORT int32_t m_cdolyc(const void* data, int32_t n, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* c) { return m_cdmolyc(data, n, id, b, cap, c); });
}

// 30006 set current layer.
extern "C" KV_EXPORT int32_t m_cdmolys(int32_t id, void* buffer, int32_t capacity, int32_t* count)
{
    // The 0 fills the second half of the word, as the record is made of whole words.
    return fixedRecord(QVF_LAYER_CURRENT, {id, 0}, buffer, capacity, count, OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdolys(int32_t id)
{
    // Two words fit the stack buffer for any id, so the failure left to expect is -9 from the
    // output.
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmolys(id, b, cap, n); });
}

// 30007 object creation.
extern "C" KV_EXPORT int32_t m_cdmodat(const void* data, int32_t n, int32_t id, int32_t secondId, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    // n isn't stored in the pair: a reader gets it as the head count minus 1. This differs from
    // layer creation, where n stands beside the id.
    return wordsRecord(QVF_OBJECT_CREATE, {{id, secondId}}, data, n, OnRefusal::Needed, buffer, capacity, count);
}

extern "C" KV_EXPORT int32_t m_cdodat(void* data, int32_t n, int32_t id, int32_t secondId)
{
    // Needs two free words right before data, which are overwritten. There is no 256-word limit,
    // so large objects can go this way; failure is reported as -9.
    return framedInPlace(QVF_OBJECT_CREATE, {{id, secondId}}, data, n);
}

// 30008 version.
extern "C" KV_EXPORT int32_t m_cdmover(int32_t version, void* buffer, int32_t capacity, int32_t* count)
{
    return fixedRecord(QVF_VERSION, {QVF_VERSION_MAGIC, version}, buffer, capacity, count, OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdover(int32_t version)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmover(version, b, cap, n); });
}

// 30009 opening figure creation: one element record.
extern "C" KV_EXPORT int32_t m_cdmokai(int32_t id, const void* element, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    // The + 1 turns the element's own count into its full words: a stored 3 means 4 words to copy
    // and a record of 6. The element is read before the capacity test, so it must be valid even
    // when only the size is wanted.
    return wordsRecord(QVF_OPENING_CREATE, {{id, 0}}, element, static_cast<int64_t>(elementCount(element)) + 1,
                       OnRefusal::Needed, buffer, capacity, count);
}

extern "C" KV_EXPORT int32_t m_cdokai(int32_t id, void* element)
{
    // The element must already carry its final count, since the record's size is taken from it,
    // and two free words must lie before it.
    return framedInPlace(QVF_OPENING_CREATE, {{id, 0}}, element, static_cast<int64_t>(elementCount(element)) + 1);
}

// 30010 texture registration: file name, then texture name.
extern "C" KV_EXPORT int32_t m_cdmotex(const char* fileName, int32_t fileLength, const char* textureName,
                                       int32_t textureLength, int32_t id, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    const int64_t t1 = textWords(fileLength);
    // 3 is the head and one pair per name. A 10-byte file name and a 5-byte texture name give 2 +
    // 1 + 3 = 6 words.
    const int64_t size = t1 + textWords(textureLength) + 3;
    // Both names are required; one empty name is enough for -1, and nothing is written to the
    // buffer.
    if (int32_t rc = admit(fileLength > 0 && textureLength > 0, size, capacity, count, OnRefusal::Zero,
                           OnRefusal::Zero))
        return rc;
    Layout r(buffer);
    r.head(QVF_TEXTURE_REGISTER, size);
    r.pair(1, id, fileLength);
    r.text(2, fileName, fileLength);
    // Each name has its length in the word before it. With t1 = 2 this pair is word 4 and the
    // texture name starts at word 5.
    r.pair(2 + t1, 0, textureLength);
    r.text(3 + t1, textureName, textureLength);
    return 0;
}

extern "C" KV_EXPORT int32_t m_cdotex(const char* fileName, int32_t fileLength, const char* textureName,
                                      int32_t textureLength, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) {
        return m_cdmotex(fileName, fileLength, textureName, textureLength, id, b, cap, n);
    });
}

// 30011 class creation.
extern "C" KV_EXPORT int32_t m_cdmobks(const char* name, int32_t length, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    return namedRecord(QVF_CLASS_CREATE, 0, name, length, buffer, capacity, count, OnRefusal::Kept,
                       OnRefusal::Needed);
}

extern "C" KV_EXPORT int32_t m_cdobks(const char* name, int32_t length)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmobks(name, length, b, cap, n); });
}

// 30012 part creation.
extern "C" KV_EXPORT int32_t m_cdmobuc(const char* name, int32_t length, int32_t id, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    return namedRecord(QVF_PART_CREATE, id, name, length, buffer, capacity, count, OnRefusal::Zero,
                       OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdobuc(const char* name, int32_t length, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmobuc(name, length, id, b, cap, n); });
}

// 30013 make part.
extern "C" KV_EXPORT int32_t m_cdmobux(int32_t partId, int32_t objectId, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    return fixedRecord(QVF_MAKE_PART, {partId, objectId}, buffer, capacity, count, OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdobux(int32_t partId, int32_t objectId)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmobux(partId, objectId, b, cap, n); });
}

// 30014 texture creation: name, then one element record.
extern "C" KV_EXPORT int32_t m_cdmotxz(int32_t id, const char* name, int32_t length, const void* element,
                                       void* buffer, int32_t capacity, int32_t* count)
{
    const int64_t t = textWords(length);
    // The element is read only for a usable name, so a bad length is refused without touching it.
    // The 0 used then isn't seen by the caller, as that refusal leaves count alone.
    const int64_t m = length > 0 ? elementCount(element) : 0;
    // Head, id word, t name words and m + 1 element words. With a 10-byte name and m = 3 that is 3
    // + 2 + 3 = 8, the name in words 2 and 3 and the element in words 4 to 7.
    const int64_t size = m + t + 3;
    if (int32_t rc = admit(length > 0, size, capacity, count, OnRefusal::Kept, OnRefusal::Needed)) return rc;
    Layout r(buffer);
    r.head(QVF_TEXTURE_CREATE, size);
    r.pair(1, id, length);
    r.text(2, name, length);
    r.words(2 + t, element, m + 1);
    return 0;
}

extern "C" KV_EXPORT int32_t m_cdotxz(int32_t id, const char* name, int32_t length, void* element)
{
    // Must come first: the start address below depends on the name's words, and nothing before the
    // element may be written for a bad length.
    if (length <= 0) return kv::fail(-1);
    const int64_t t = textWords(length);
    // The free space needed varies with the name: t + 2 words for the head, the id word and the
    // blank-filled name. A 10-byte name needs 4 words, or 32 bytes, before the element.
    Layout r(before(element, t + 2));
    const int64_t size = static_cast<int64_t>(elementCount(element)) + t + 3;
    r.head(QVF_TEXTURE_CREATE, size);
    r.pair(1, id, length);
    r.text(2, name, length);
    return handOver(r.at(0), size);
}

// 30015 attribute item id creation.
extern "C" KV_EXPORT int32_t m_cdmomem(int32_t id, int32_t type, const char* name, int32_t length, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    // With two pairs the name starts at word 3. The length shares its word with a 0 because id and
    // type fill the first pair.
    return textRecord(QVF_ATTRIBUTE_ITEM_CREATE, {{id, type}, {0, length}}, name, length, buffer, capacity,
                      count, OnRefusal::Zero, OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdomem(int32_t id, int32_t type, const char* name, int32_t length)
{
    return writeBuilt(
        [&](void* b, int32_t cap, int32_t* n) { return m_cdmomem(id, type, name, length, b, cap, n); });
}

// 30016 memo database name.
extern "C" KV_EXPORT int32_t m_cdmodbs(const char* name, int32_t length, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    return namedRecord(QVF_MEMO_DB_NAME, 0, name, length, buffer, capacity, count, OnRefusal::Kept,
                       OnRefusal::Needed);
}

extern "C" KV_EXPORT int32_t m_cdodbs(const char* name, int32_t length)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmodbs(name, length, b, cap, n); });
}

// 30016 list form: an id and c values under the memo database code. Nothing
// in the program writes it; readers take 30016 as a name record.
extern "C" KV_EXPORT int32_t m_cdmomdp(int32_t id, int32_t c, const int32_t* list, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    return listRecord(QVF_MEMO_DB_NAME, {{id, c}}, list, c, false, buffer, capacity, count);
}

extern "C" KV_EXPORT int32_t m_cdomdp(int32_t id, int32_t c, int32_t* list)
{
    // c is stored as the exact number of values, so with an odd c a reader can ignore the last
    // half, which isn't cleared here.
    return framedInPlace(QVF_MEMO_DB_NAME, {{id, c}}, list, listWords(c));
}

// 30017 tenant name move.
extern "C" KV_EXPORT int32_t m_cdmojmv(int32_t objectId, int32_t id, const void* data, int32_t n, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    return wordsRecord(QVF_TENANT_NAME_MOVE, {{objectId, id}}, data, n, OnRefusal::Needed, buffer, capacity, count);
}

extern "C" KV_EXPORT int32_t m_cdojmv(int32_t objectId, int32_t id, void* data, int32_t n)
{
    return framedInPlace(QVF_TENANT_NAME_MOVE, {{objectId, id}}, data, n);
}

// 30018 attribute setting, in place only.
extern "C" KV_EXPORT int32_t m_cdozst(int32_t objectId, int32_t firstCode, int32_t secondCode, int32_t* list,
                                      int32_t c)
{
    // Needs three free words before the list. c stands beside the object id, ahead of the two
    // codes. 3 values make 3 + 2 = 5 words, with 4 in the head.
    return framedInPlace(QVF_ATTRIBUTE_SET, {{objectId, c}, {firstCode, secondCode}}, list, listWords(c));
}

// 30019 schema deletion.
extern "C" KV_EXPORT int32_t m_cdmoskd(const char* name, int32_t length, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    return namedRecord(QVF_SCHEMA_DELETE, 0, name, length, buffer, capacity, count, OnRefusal::Kept,
                       OnRefusal::Needed);
}

extern "C" KV_EXPORT int32_t m_cdoskd(const char* name, int32_t length)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmoskd(name, length, b, cap, n); });
}

// 30020 current mode.
extern "C" KV_EXPORT int32_t m_cdmodim(int32_t mode, void* buffer, int32_t capacity, int32_t* count)
{
    return fixedRecord(QVF_CURRENT_MODE, {mode, 0}, buffer, capacity, count, OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdodim(int32_t mode)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmodim(mode, b, cap, n); });
}

// 30021 part parameter definition.
extern "C" KV_EXPORT int32_t m_cdmobpst(int32_t partId, int32_t parameterId, int32_t type, const char* name,
                                        int32_t length, void* buffer, int32_t capacity, int32_t* count)
{
    return textRecord(QVF_PART_PARAMETER, {{partId, parameterId}, {type, length}}, name, length, buffer, capacity,
                      count, OnRefusal::Zero, OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdobpst(int32_t partId, int32_t parameterId, int32_t type, const char* name,
                                       int32_t length)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) {
        return m_cdmobpst(partId, parameterId, type, name, length, b, cap, n);
    });
}

// 30022 part figure parameter definition.
extern "C" KV_EXPORT int32_t m_cdmobzpst(int32_t partId, int32_t id, int32_t relationId, int32_t parameterId,
                                         int32_t type, void* buffer, int32_t capacity, int32_t* count)
{
    // The 0 pads the part id to a whole word, so id and relationId share word 2 and parameterId
    // and type share word 3. Dropping it would shift every later field.
    return fixedRecord(QVF_PART_FIGURE_PARAMETER, {partId, 0, id, relationId, parameterId, type}, buffer,
                       capacity, count, OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdobzpst(int32_t partId, int32_t id, int32_t relationId, int32_t parameterId,
                                        int32_t type)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) {
        return m_cdmobzpst(partId, id, relationId, parameterId, type, b, cap, n);
    });
}

// 30023 key Dpr.
extern "C" KV_EXPORT int32_t m_cdmoopd(int32_t objectId, int32_t id, int32_t relationId, int32_t identification,
                                       const int32_t* list, int32_t c, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    // Three pairs put c in word 3 and the list at word 4. 3 values give 4 + 2 = 6 words, the last
    // half set to 0.
    return listRecord(QVF_KEY_DPR, {{objectId, id}, {relationId, identification}, {0, c}}, list, c, true, buffer,
                      capacity, count);
}

extern "C" KV_EXPORT int32_t m_cdoopd(int32_t objectId, int32_t id, int32_t relationId, int32_t identification,
                                      int32_t* list, int32_t c)
{
    // Needs four free words, 32 bytes, before the list. Unlike the buffered form it doesn't zero
    // the odd half; a caller that wants the same bytes clears it beforehand.
    return framedInPlace(QVF_KEY_DPR, {{objectId, id}, {relationId, identification}, {0, c}}, list, listWords(c));
}

// 30024 option creation.
extern "C" KV_EXPORT int32_t m_cdmoop(const char* name, int32_t length, int32_t id, void* buffer,
                                      int32_t capacity, int32_t* count)
{
    return namedRecord(QVF_OPTION_CREATE, id, name, length, buffer, capacity, count, OnRefusal::Zero,
                       OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdoop(const char* name, int32_t length, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmoop(name, length, id, b, cap, n); });
}

// 30025 option key creation.
extern "C" KV_EXPORT int32_t m_cdmoopk(int32_t id, const char* name, int32_t length, int32_t identification,
                                       void* buffer, int32_t capacity, int32_t* count)
{
    // identification is the last parameter of the name group but is stored in word 1 beside the
    // id; the length goes into word 2.
    return textRecord(QVF_OPTION_KEY_CREATE, {{id, identification}, {0, length}}, name, length, buffer, capacity,
                      count, OnRefusal::Zero, OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdoopk(int32_t id, const char* name, int32_t length, int32_t identification)
{
    return writeBuilt(
        [&](void* b, int32_t cap, int32_t* n) { return m_cdmoopk(id, name, length, identification, b, cap, n); });
}

// 30026 sheet group creation.
extern "C" KV_EXPORT int32_t m_cdmosgc(int32_t id, const char* name, int32_t length, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    return namedRecord(QVF_SHEET_GROUP_CREATE, id, name, length, buffer, capacity, count, OnRefusal::Kept,
                       OnRefusal::Needed);
}

extern "C" KV_EXPORT int32_t m_cdosgc(int32_t id, const char* name, int32_t length)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmosgc(id, name, length, b, cap, n); });
}

// 30027 sheet group.
extern "C" KV_EXPORT int32_t m_cdmosg(int32_t objectId, int32_t id, void* buffer, int32_t capacity,
                                      int32_t* count)
{
    return fixedRecord(QVF_SHEET_GROUP, {objectId, id}, buffer, capacity, count, OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdosg(int32_t objectId, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmosg(objectId, id, b, cap, n); });
}

// 30028 sheet and synonym attribute.
extern "C" KV_EXPORT int32_t m_cdmoszk(int32_t objectId, int32_t code, const int32_t* list, int32_t c,
                                       void* buffer, int32_t capacity, int32_t* count)
{
    // c is stored in word 1 and code in word 2, so the order of the fields differs from that of
    // the parameters.
    return listRecord(QVF_SHEET_SYNONYM_ATTRIBUTE, {{objectId, c}, {code, 0}}, list, c, true, buffer, capacity,
                      count);
}

extern "C" KV_EXPORT int32_t m_cdoszk(int32_t objectId, int32_t code, int32_t* list, int32_t c)
{
    return framedInPlace(QVF_SHEET_SYNONYM_ATTRIBUTE, {{objectId, c}, {code, 0}}, list, listWords(c));
}

// 30029 attribute structure sub-item creation.
extern "C" KV_EXPORT int32_t m_cdmomems(int32_t id, int32_t type, int32_t size, const char* name,
                                        int32_t length, void* buffer, int32_t capacity, int32_t* count)
{
    // size is a field of the record, stored as given; it plays no part in the record's own length
    // or in the capacity test.
    return textRecord(QVF_ATTRIBUTE_SUB_ITEM_CREATE, {{id, type}, {size, length}}, name, length, buffer, capacity,
                      count, OnRefusal::Zero, OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdomems(int32_t id, int32_t type, int32_t size, const char* name, int32_t length)
{
    return writeBuilt(
        [&](void* b, int32_t cap, int32_t* n) { return m_cdmomems(id, type, size, name, length, b, cap, n); });
}

// 30030 part creation start, 30031 part creation end.
extern "C" KV_EXPORT int32_t m_cdmobstart(const char* name, int32_t length, int32_t id, void* buffer,
                                          int32_t capacity, int32_t* count)
{
    return namedRecord(QVF_PART_START, id, name, length, buffer, capacity, count, OnRefusal::Zero,
                       OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdobstart(const char* name, int32_t length, int32_t id)
{
    return writeBuilt(
        [&](void* b, int32_t cap, int32_t* n) { return m_cdmobstart(name, length, id, b, cap, n); });
}

extern "C" KV_EXPORT int32_t m_cdmobend(const char* name, int32_t length, int32_t id, void* buffer,
                                        int32_t capacity, int32_t* count)
{
    // Same layout as the start record, with only the code telling them apart. Nothing here checks
    // that a start came before or that the names and ids of the two match.
    return namedRecord(QVF_PART_END, id, name, length, buffer, capacity, count, OnRefusal::Zero,
                       OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdobend(const char* name, int32_t length, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmobend(name, length, id, b, cap, n); });
}

// 30032 set creation, in place only.
extern "C" KV_EXPORT int32_t m_cdoUnion(int32_t id, int32_t* list, int32_t c)
{
    // Needs two free words before the list. With c = 0 the record is just these two words and the
    // list isn't read, but its address still fixes where the record starts.
    return framedInPlace(QVF_SET_CREATE, {{id, c}}, list, listWords(c));
}

// 30033 set current option.
extern "C" KV_EXPORT int32_t m_cdmoopcur(int32_t id, int32_t identification, void* buffer, int32_t capacity,
                                         int32_t* count)
{
    // A small buffer sets count to 0 here, while the other two-word records leave it untouched.
    return fixedRecord(QVF_OPTION_CURRENT, {id, identification}, buffer, capacity, count, OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdoopcur(int32_t id, int32_t identification)
{
    return writeBuilt(
        [&](void* b, int32_t cap, int32_t* n) { return m_cdmoopcur(id, identification, b, cap, n); });
}

// 30035 internal file, in place only: the file's bytes are already at data.
extern "C" KV_EXPORT int32_t m_cdoifl(int32_t id, const char* name, int32_t length, void* data, int32_t bytes)
{
    // Refused before any address is formed or byte written, since the name's words decide how far
    // before data the record starts.
    if (length <= 0) return kv::fail(-1);
    const int64_t t = textWords(length);
    // 20 bytes take 3 words, so the 4 bytes after the file's end are sent too, as they lie; the
    // caller's space must reach the end of the last word. The exact byte count in word 1 lets a
    // reader cut them off.
    const int64_t dataWords = (static_cast<int64_t>(bytes) + 7) / 8;
    // Room for the head, two pairs and the name: with a 10-byte name 5 words, or 40 bytes, before
    // the file's bytes. A 20-byte file then makes a record of 2 + 3 + 3 = 8 words.
    Layout r(before(data, t + 3));
    const int64_t size = t + dataWords + 3;
    r.head(QVF_INTERNAL_FILE, size);
    r.pair(1, id, bytes);
    r.pair(2, length, 0);
    r.text(3, name, length);
    return handOver(r.at(0), size);
}

// 30102 Inf creation: the code comes first but is stored second.
extern "C" KV_EXPORT int32_t m_cdmoinf(int32_t code, int32_t id, void* buffer, int32_t capacity, int32_t* count)
{
    return fixedRecord(QVF_INF_CREATE, {id, code}, buffer, capacity, count, OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdoinf(int32_t code, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmoinf(code, id, b, cap, n); });
}

// 30103 relate.
extern "C" KV_EXPORT int32_t m_cdmol(int32_t firstId, int32_t firstSlot, int32_t secondId, int32_t secondSlot,
                                     void* buffer, int32_t capacity, int32_t* count)
{
    // Each id shares a word with its own slot, giving 3 words with 2 in the head.
    return fixedRecord(QVF_RELATE, {firstId, firstSlot, secondId, secondSlot}, buffer, capacity, count,
                       OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdol(int32_t firstId, int32_t firstSlot, int32_t secondId, int32_t secondSlot)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) {
        return m_cdmol(firstId, firstSlot, secondId, secondSlot, b, cap, n);
    });
}

// 30104 figure creation, in place only.
extern "C" KV_EXPORT int32_t m_cdozki(void* data, int32_t n, int32_t id)
{
    return framedInPlace(QVF_FIGURE_CREATE, {{id, n}}, data, n);
}

// 30106 write identification code.
extern "C" KV_EXPORT int32_t m_cdmoscd(int32_t id, int32_t ordinal, int32_t code, void* buffer,
                                       int32_t capacity, int32_t* count)
{
    // The 0 makes the number of halves even, as fixedRecord needs; the record is 3 words.
    return fixedRecord(QVF_WRITE_IDENT_CODE, {id, ordinal, code, 0}, buffer, capacity, count, OnRefusal::Kept);
}

extern "C" KV_EXPORT int32_t m_cdoscd(int32_t id, int32_t ordinal, int32_t code)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmoscd(id, ordinal, code, b, cap, n); });
}

// 30107 write data.
extern "C" KV_EXPORT int32_t m_cdmopdn(int32_t id, int32_t position, int32_t c, const int32_t* list,
                                       void* buffer, int32_t capacity, int32_t* count)
{
    // The list starts at word 3. For an odd c the last half isn't zeroed: with c = 1 the size is
    // 4, and the second half of word 3 keeps what the buffer held. A caller that compares or
    // stores whole records should clear the buffer first.
    return listRecord(QVF_WRITE_DATA, {{id, position}, {0, c}}, list, c, false, buffer, capacity, count);
}

extern "C" KV_EXPORT int32_t m_cdopdn(int32_t id, int32_t position, int32_t c, int32_t* list)
{
    // Needs three free words before the list.
    return framedInPlace(QVF_WRITE_DATA, {{id, position}, {0, c}}, list, listWords(c));
}

// 30108 object name.
extern "C" KV_EXPORT int32_t m_cdmoname(const char* name, int32_t length, int32_t id, void* buffer,
                                        int32_t capacity, int32_t* count)
{
    return namedRecord(QVF_OBJECT_NAME, id, name, length, buffer, capacity, count, OnRefusal::Zero,
                       OnRefusal::Zero);
}

extern "C" KV_EXPORT int32_t m_cdoname(const char* name, int32_t length, int32_t id)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmoname(name, length, id, b, cap, n); });
}

// 30109 priority.
extern "C" KV_EXPORT int32_t m_cdmopro(int32_t id, float priority, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    // Laid out by hand because fixedRecord takes integers, while the priority must be stored with
    // its float bits unchanged.
    if (int32_t rc = admit(true, 2, capacity, count, OnRefusal::Kept, OnRefusal::Kept)) return rc;
    Layout r(buffer);
    r.head(QVF_PRIORITY, 2);
    r.half(1, 0, id);
    r.single(1, 1, priority);
    return 0;
}

extern "C" KV_EXPORT int32_t m_cdopro(int32_t id, float priority)
{
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmopro(id, priority, b, cap, n); });
}

// 39999 comment.
extern "C" KV_EXPORT int32_t m_cdmocmt(const char* text, int32_t length, void* buffer, int32_t capacity,
                                       int32_t* count)
{
    // The first half, an id in other name records, is 0 here. An empty text is refused with -1, so
    // there is no empty comment record.
    return namedRecord(QVF_COMMENT, 0, text, length, buffer, capacity, count, OnRefusal::Kept,
                       OnRefusal::Needed);
}

extern "C" KV_EXPORT int32_t m_cdocmt(const char* text, int32_t length)
{
    // A text above 2032 bytes doesn't fit the stack buffer and fails with -1; it isn't cut or
    // split. The buffered form with a larger buffer can still build it.
    return writeBuilt([&](void* b, int32_t cap, int32_t* n) { return m_cdmocmt(text, length, b, cap, n); });
}
