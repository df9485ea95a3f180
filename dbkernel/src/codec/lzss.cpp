// Method 1: LZSS over a 4096-byte ring with matches of 3 to 18 bytes.
//
// Invariants
//  - The ring starts as 4078 zero bytes with the first input byte at 4078, in
//    the coder and the expander alike.
//  - The coder's binary search trees hold exactly the ring strings that start
//    in the window; among equally long matches the first one met on the
//    search path wins, and a match of 18 replaces the old node, so the stream
//    is fixed by the input alone.
#include <array>
#include <memory>
#include <new>

#include "codec/methods.h"

namespace kv::codec {
namespace {

// Codes bytes as literals or as references into a ring of recent bytes, and expands them again.
// codeLzss slides a lookahead of up to 18 bytes through the ring; each insert at its front files
// the new string and leaves the match it found in matchPosition and matchLength, from which the
// next item is made. A position must leave the trees through remove before its byte is
// overwritten. expandLzss needs no trees, because it rebuilds the same ring from its own output.
constexpr int kRing = 4096;
constexpr int kLongest = 18;
constexpr int kShortest = 2;   // matches this long or shorter go out as literals
constexpr int kNil = kRing;

// Nodes are ring positions ordered by the 18 bytes that start there, in one tree per first byte.
// The root for byte b is index 4097 + b and has only a right link. kNil (4096) is a real index
// too, so writes through an absent child land in a spare slot.
class MatchTrees {
public:
    MatchTrees()
    {
        for (int i = kRing + 1; i <= kRing + 256; ++i) rson[i] = kNil;
        // A dad of kNil means "in no tree", so remove may be called on positions that were not
        // inserted.
        for (int i = 0; i < kRing; ++i) dad[i] = kNil;
    }

    // The 17 extra bytes mirror the ring's start: a string at 4095 is read up to index 4112
    // without wrapping.
    std::array<uint8_t, kRing + kLongest - 1> text{};
    int matchPosition = 0;
    int matchLength = 0;

    void insert(int r)
    {
        int cmp = 1;
        const uint8_t* key = &text[r];
        int p = kRing + 1 + key[0];
        rson[r] = lson[r] = kNil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson[p] != kNil) {
                    p = rson[p];
                } else {
                    rson[p] = r;
                    dad[r] = p;
                    return;
                }
            } else {
                if (lson[p] != kNil) {
                    p = lson[p];
                } else {
                    lson[p] = r;
                    dad[r] = p;
                    return;
                }
            }
            // The root already fixed byte 0 as equal.
            int i = 1;
            for (; i < kLongest; ++i)
                if ((cmp = key[i] - text[p + i]) != 0) break;
            if (i > matchLength) {
                matchPosition = p;
                matchLength = i;
                if (matchLength >= kLongest) break;
            }
        }
        // A full-length match: r takes p's place in the tree.
        dad[r] = dad[p];
        lson[r] = lson[p];
        rson[r] = rson[p];
        dad[lson[p]] = r;
        dad[rson[p]] = r;
        if (rson[dad[p]] == p) rson[dad[p]] = r;
        else lson[dad[p]] = r;
        // Marks p as gone, so the later remove(p) leaves r's links alone.
        dad[p] = kNil;
    }

    void remove(int p)
    {
        if (dad[p] == kNil) return;
        int q;
        if (rson[p] == kNil) {
            q = lson[p];
        } else if (lson[p] == kNil) {
            q = rson[p];
        } else {
            q = lson[p];
            // With two children, p is replaced by its in-order predecessor, the rightmost node of
            // the left subtree; if that is the left child itself, its own left subtree stays
            // attached.
            if (rson[q] != kNil) {
                do q = rson[q];
                while (rson[q] != kNil);
                rson[dad[q]] = lson[q];
                dad[lson[q]] = dad[q];
                lson[q] = lson[p];
                dad[lson[p]] = q;
            }
            rson[q] = rson[p];
            dad[rson[p]] = q;
        }
        dad[q] = dad[p];
        if (rson[dad[p]] == p) rson[dad[p]] = q;
        else lson[dad[p]] = q;
        dad[p] = kNil;
    }

private:
    std::array<int, kRing + 1> lson{};
    std::array<int, kRing + 257> rson{};
    std::array<int, kRing + 1> dad{};
};

}  // namespace

// Twenty zero bytes, for example, give 06 DC FF 00 00: a match of 18 at position 4060 (0xFDC),
// then two literals, flagged by bits 1 and 2.
std::optional<size_t> codeLzss(std::span<const uint8_t> in, std::span<uint8_t> out)
{
    const size_t n = in.size();
    if (n == 0) return std::nullopt;
    std::unique_ptr<MatchTrees> trees(new (std::nothrow) MatchTrees);
    if (!trees) return std::nullopt;
    MatchTrees& t = *trees;
    auto& text = t.text;

    size_t written = 0;
    std::array<uint8_t, 17> group{};
    int groupSize = 1;
    unsigned mask = 1;
    auto flush = [&]() {
        if (written + size_t(groupSize) > out.size()) return false;
        for (int i = 0; i < groupSize; ++i) out[written++] = group[i];
        group[0] = 0;
        groupSize = 1;
        mask = 1;
        return true;
    };

    size_t ip = 0;
    // s stays 18 positions ahead of r, modulo 4096, just past a full lookahead.
    int s = 0;
    int r = kRing - kLongest;
    int len = 0;
    for (; len < kLongest && ip < n; ++len) text[r + len] = in[ip++];
    for (int i = 1; i <= kLongest; ++i) t.insert(r - i);
    // Inserted last, so the match fields describe the string about to be coded.
    t.insert(r);
    do {
        // Bytes past the end of the input are stale and must not be matched.
        if (t.matchLength > len) t.matchLength = len;
        if (t.matchLength <= kShortest) {
            t.matchLength = 1;
            group[0] |= static_cast<uint8_t>(mask);
            group[groupSize++] = text[r];
        } else {
            group[groupSize++] = static_cast<uint8_t>(t.matchPosition);
            group[groupSize++] = static_cast<uint8_t>(((t.matchPosition >> 4) & 0xF0) |
                                                      (t.matchLength - (kShortest + 1)));
        }
        mask = (mask << 1) & 0xFF;
        if (mask == 0 && !flush()) return std::nullopt;
        const int last = t.matchLength;
        int i = 0;
        for (; i < last && ip < n; ++i) {
            uint8_t c = in[ip++];
            t.remove(s);
            text[s] = c;
            if (s < kLongest - 1) text[s + kRing] = c;
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            t.insert(r);
        }
        // Once input runs out, the lookahead shrinks instead of refilling.
        while (i++ < last) {
            t.remove(s);
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            if (--len) t.insert(r);
        }
    } while (len > 0);
    // A group holding only its flag byte is not written.
    if (groupSize > 1 && !flush()) return std::nullopt;
    return written;
}

std::optional<size_t> expandLzss(std::span<const uint8_t> in, uint8_t* out)
{
    std::array<uint8_t, kRing> ring{};
    int r = kRing - kLongest;
    size_t ip = 0;
    size_t produced = 0;
    unsigned flags = 0;
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (ip >= in.size()) break;
            // The high ones act as a counter: bit 8 turns 0 after eight shifts, which loads the
            // next flag byte.
            flags = in[ip++] | 0xFF00u;
        }
        if (flags & 1) {
            if (ip >= in.size()) break;
            uint8_t c = in[ip++];
            out[produced++] = c;
            ring[r] = c;
            r = (r + 1) & (kRing - 1);
        } else {
            if (ip + 1 >= in.size()) break;
            int position = in[ip] | ((in[ip + 1] & 0xF0) << 4);
            int length = (in[ip + 1] & 0x0F) + kShortest + 1;
            ip += 2;
            for (int k = 0; k < length; ++k) {
                // Copying bytewise lets a match overlap the bytes it is producing.
                uint8_t c = ring[(position + k) & (kRing - 1)];
                out[produced++] = c;
                ring[r] = c;
                r = (r + 1) & (kRing - 1);
            }
        }
    }
    return produced;
}

}  // namespace kv::codec
