// The element stream of a figure-information composite read into words,
// with its elements walked and checked: a count below 0 or an element
// running past the stream is damage, refused before anything is used.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwa4/record.h"

namespace kv::parts {

struct ParamStream {
    std::vector<int32_t> words;  // two per 8-byte stream word

    int32_t size() const { return int32_t(words.size() / 2); }
    int32_t code(int32_t w) const { return words[size_t(2 * w)]; }
    int32_t count(int32_t w) const { return words[size_t(2 * w + 1)]; }
};

struct StreamElement {
    int32_t start;  // stream word of its header
    int32_t count;  // words after the header
};

inline bool isParamComposite(int32_t figure)
{
    return figure > 0 && m_a4vc(figure) != 0 && m_a4gci1(figure) == 1 && m_a4gci2(figure) == 48;
}

// The stream from data word 5; false when the record is too short to hold one.
inline bool readParamStream(int32_t figure, ParamStream& s)
{
    const int32_t data = m_a4gdsz(figure);
    if (data < 4) return false;
    const int32_t n = (data - 4) / 2 * 2;
    s.words.assign(size_t(n), 0);
    if (n == 0) return true;
    int32_t got = 0;
    m_a4gdn(figure, 5, n, s.words.data(), &got);
    return got == n;
}

// The elements of the stream in order; false on damage.
inline bool streamElements(const ParamStream& s, std::vector<StreamElement>& out)
{
    out.clear();
    for (int32_t w = 0; w < s.size();) {
        const int32_t c = s.count(w);
        if (c < 0 || c > s.size() - w - 1) return false;
        out.push_back({w, c});
        w += c + 1;
    }
    return true;
}

// Writes the stream back from data word 5 and sets the data size to it.
inline bool writeParamStream(int32_t figure, const ParamStream& s)
{
    const int32_t n = int32_t(s.words.size());
    if (n > 0 && m_a4pdn(figure, 5, n, s.words.data()) != 0) return false;
    m_a4pdsz(figure, 4 + n);
    return true;
}

}  // namespace kv::parts
