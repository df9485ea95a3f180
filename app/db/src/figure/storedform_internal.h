// The one description of how the elements of a stored stream nest: which
// codes may be stored, which words of an element are nested elements and
// which are head and tail words around them. The structure scan of the
// writer, the composite reader and the attribute stripping walk all read it.
#pragma once
#include <cstdint>
#include <cstring>

namespace kv::db {

enum class StoredForm : uint8_t {
    Bad,             // no element of this code may be stored
    Whole,           // one piece: nothing inside is walked
    List,            // header, then nested elements to the end
    Head,            // header, `head` words, nested elements to the end
    Tail,            // header, nested elements, `tail` words
    NestedTail,      // header, exactly one nested element, the rest tail
    HeadTail,        // header, `head` words, nested elements, `tail` words
    HeadNestedTail,  // header, one head word, exactly one nested element, the rest tail
    Attribute,       // 70-99
    Push,            // 137
    Pull,            // 138
};

// What the composite reader does besides walking an element.
enum class StoredRole : uint8_t {
    None,
    OldText,       // converted to the current text (42)
    OldDimension,  // converted to the current dimension (147, 151, 152)
    MemoText,      // the text of the attribute item it names is appended (50)
    MemoBitmap,    // the data of the attribute item it names is appended (51)
    BoxedText,     // the texts of the items it names are gathered (44)
    Display,       // a display, material or rendering attribute (70, 77-86, 94-99)
};

struct StoredShape {
    StoredForm form = StoredForm::Bad;
    uint8_t head = 0;
    uint8_t tail = 0;
    StoredRole role = StoredRole::None;
};

// The shape of a code (the signed 16-bit code of a header).
StoredShape storedShape(int32_t code);

}  // namespace kv::db

namespace kv::db {

// Where the nested elements of an element lie: words [first, end) of the
// stream, and the tail words from end to the element's end. ok false when
// the element is too short for its shape or its one nested element runs
// past it.
struct NestedPart {
    bool ok = false;
    int64_t first = 0, end = 0;
};

// The element at p of shape s (a nesting form), whose words end at
// elementEnd; words must hold at least elementEnd words.
inline NestedPart nestedPart(const StoredShape& s, const double* words, int64_t p, int64_t elementEnd)
{
    NestedPart r;
    auto oneNestedAt = [&](int64_t at) {
        if (at >= elementEnd) return false;
        int32_t count;
        std::memcpy(&count, reinterpret_cast<const char*>(words + at) + 4, 4);
        if (count < 0 || count >= elementEnd - at) return false;
        r.first = at;
        r.end = at + count + 1;
        return true;
    };
    switch (s.form) {
    case StoredForm::List:
        r = {true, p + 1, elementEnd};
        return r;
    case StoredForm::Head:
    case StoredForm::Tail:
    case StoredForm::HeadTail:
        r = {true, p + 1 + s.head, elementEnd - s.tail};
        if (r.first > r.end) r.ok = false;
        return r;
    case StoredForm::NestedTail:
        r.ok = oneNestedAt(p + 1);
        return r;
    case StoredForm::HeadNestedTail:
        r.ok = oneNestedAt(p + 2);
        return r;
    default:
        return r;
    }
}

// True for the forms whose element holds nested elements.
inline bool nests(StoredForm f)
{
    return f == StoredForm::List || f == StoredForm::Head || f == StoredForm::Tail || f == StoredForm::NestedTail ||
           f == StoredForm::HeadTail || f == StoredForm::HeadNestedTail;
}

}  // namespace kv::db
