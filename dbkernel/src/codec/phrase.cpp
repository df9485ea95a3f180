// Method 2: phrase dictionary coder with a 4096-code dictionary, code widths
// that follow the number of codes defined, and least-recently-used reuse.
//
// Invariants
//  - Coder and expander run the same dictionary procedure after every item
//    (move the phrase's path to the recent end, then grow the dictionary from
//    the previous phrase), so they define and reuse the same codes in step.
//  - Every phrase code sits in the recency list after all of its children, so
//    the head of the list never has children and can be reused safely.
//  - No phrase is longer than 100 bytes.
//  - The expander writes nothing outside the phrase it takes: a code whose
//    recorded length disagrees with its path ends the expansion.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "codec/bits.h"
#include "codec/methods.h"

namespace kv::codec {
namespace {

constexpr uint16_t kNil = 0xFFFF;
constexpr int kMaxPhrase = 100;
constexpr int kBucketBits = 13;

class PhraseDictionary {
public:
    explicit PhraseDictionary(int capacity) : capacity_(std::clamp(capacity, 257, kPhraseCodes))
    {
        bucket_.fill(kNil);
    }

    int count() const { return count_; }

    // Width of a phrase code written now: the smallest k >= 1 with count - 256 < 2^k.
    int codeBits() const { return bits_; }

    int find(int parent, uint8_t b) const
    {
        for (uint16_t c = bucket_[slot(parent, b)]; c != kNil; c = chain_[c])
            if (parent_[c] == parent && byte_[c] == b) return c;
        return -1;
    }

    int length(int code) const { return code < 256 ? 1 : len_[code]; }

    // Writes the phrase of code into bytes (room for 100) and moves its path
    // to the recent end as touchPath does, in one walk up the parents.
    // Writes the phrase of code into bytes[0, length(code)) and moves its path
    // to the recent end as touchPath does, in one walk up the parents. False
    // when the walk does not give exactly length(code) bytes, which only a
    // damaged stream brings about; nothing is written outside the phrase.
    bool takePhrase(int code, uint8_t* bytes)
    {
        int i = length(code) - 1;
        int x = code;
        for (; x >= 256; x = parent_[x]) {
            if (i <= 0) return false;
            bytes[i--] = byte_[x];
            unlink(x);
            pushTail(x);
        }
        bytes[0] = static_cast<uint8_t>(x);
        return i == 0;
    }

    // Puts the codes of the phrase's prefixes of two bytes and more at the
    // recent end, the longest least recent of them.
    void touchPath(int code)
    {
        for (int x = code; x >= 256; x = parent_[x]) {
            unlink(x);
            pushTail(x);
        }
    }

    // Defines the codes for the previous phrase (code q, length lq) followed by
    // each prefix of the phrase p[0..m), those not yet defined.
    void update(int q, int lq, const uint8_t* p, int m)
    {
        int a = q;
        int length = lq;
        bool fresh = false;   // a was just created, so it has no children yet
        for (int i = 0; i < m; ++i) {
            if (++length > kMaxPhrase) return;
            if (!fresh) {
                int child = find(a, p[i]);
                if (child >= 0) {
                    a = child;
                    continue;
                }
            }
            if (count_ >= capacity_ && a == head_) return;
            a = createChild(a, p[i], length);
            fresh = true;
        }
    }

private:
    static int slot(int parent, uint8_t b)
    {
        uint32_t key = (uint32_t(parent) << 8) | b;
        return static_cast<int>((key * 0x9E3779B1u) >> (32 - kBucketBits));
    }

    int createChild(int a, uint8_t b, int length)
    {
        int c;
        if (count_ < capacity_) {
            c = count_++;
            if (count_ - 256 >= (1 << bits_)) ++bits_;
        } else {
            c = head_;
            unlink(c);
            unhash(c);
        }
        parent_[c] = static_cast<uint16_t>(a);
        byte_[c] = b;
        len_[c] = static_cast<uint8_t>(length);
        const int s = slot(a, b);
        chain_[c] = bucket_[s];
        bucket_[s] = static_cast<uint16_t>(c);
        if (a >= 256) insertBefore(c, a);
        else pushTail(c);
        return c;
    }

    void unhash(int c)
    {
        uint16_t* link = &bucket_[slot(parent_[c], byte_[c])];
        while (*link != c) link = &chain_[*link];
        *link = chain_[c];
    }

    void unlink(int c)
    {
        uint16_t p = prev_[c], n = next_[c];
        if (p != kNil) next_[p] = n;
        else head_ = n;
        if (n != kNil) prev_[n] = p;
        else tail_ = p;
    }

    void pushTail(int c)
    {
        prev_[c] = tail_;
        next_[c] = kNil;
        if (tail_ != kNil) next_[tail_] = static_cast<uint16_t>(c);
        else head_ = static_cast<uint16_t>(c);
        tail_ = static_cast<uint16_t>(c);
    }

    void insertBefore(int c, int a)
    {
        uint16_t p = prev_[a];
        prev_[c] = p;
        next_[c] = static_cast<uint16_t>(a);
        prev_[a] = static_cast<uint16_t>(c);
        if (p != kNil) next_[p] = static_cast<uint16_t>(c);
        else head_ = static_cast<uint16_t>(c);
    }

    int capacity_;
    int count_ = 256;
    int bits_ = 1;
    uint16_t head_ = kNil;
    uint16_t tail_ = kNil;
    std::array<uint16_t, kPhraseCodes> parent_{};
    std::array<uint8_t, kPhraseCodes> byte_{};
    std::array<uint8_t, kPhraseCodes> len_{};
    std::array<uint16_t, kPhraseCodes> prev_{};
    std::array<uint16_t, kPhraseCodes> next_{};
    std::array<uint16_t, kPhraseCodes> chain_{};
    std::array<uint16_t, size_t{1} << kBucketBits> bucket_{};
};

// Items of a method-2 stream (after its length word), most significant bit
// first, through a 64-bit window that holds the next bits of the input.
class ItemReader {
public:
    ItemReader(const uint8_t* in, size_t size) : in_(in), size_(size), pos_(4) {}

    // One item: a 0 bit and a byte (the code is the byte), or a 1 bit and
    // `bits` bits (the code is 256 + their value). False when the input
    // ends inside the item.
    bool next(int bits, int* code)
    {
        if (have_ < 13) refill();
        if (have_ < 1) return false;
        const bool phrase = (window_ >> 63) != 0;
        const int width = phrase ? bits : 8;
        if (have_ < 1 + width) return false;
        const uint32_t value = uint32_t((window_ << 1) >> (64 - width));
        window_ <<= 1 + width;
        have_ -= 1 + width;
        used_ += size_t(1 + width);
        *code = phrase ? 256 + int(value) : int(value);
        return true;
    }

    size_t bitsUsed() const { return used_; }

private:
    void refill()
    {
        while (have_ <= 56 && pos_ < size_) {
            window_ |= uint64_t(in_[pos_++]) << (56 - have_);
            have_ += 8;
        }
    }

    const uint8_t* in_;
    size_t size_;
    size_t pos_;
    uint64_t window_ = 0;
    int have_ = 0;
    size_t used_ = 0;
};

std::unique_ptr<PhraseDictionary> newDictionary(int capacity)
{
    return std::unique_ptr<PhraseDictionary>(new (std::nothrow) PhraseDictionary(capacity));
}

}  // namespace

std::optional<size_t> codePhrases(std::span<const uint8_t> in, std::span<uint8_t> out, int capacity)
{
    const size_t n = in.size();
    if (out.size() < 4 || n > size_t{INT32_MAX}) return std::nullopt;
    auto dict = newDictionary(capacity);
    if (!dict) return std::nullopt;   // the caller stores the input unchanged

    storeInt32(out.data(), static_cast<int32_t>(n));
    BitWriter w(out.data(), out.size(), 4);
    size_t pos = 0;
    int prev = -1;
    int prevLength = 0;
    while (pos < n) {
        const size_t start = pos;
        int code = in[pos++];
        while (pos < n) {
            int child = dict->find(code, in[pos]);
            if (child < 0) break;
            code = child;
            ++pos;
        }
        dict->touchPath(code);
        if (code < 256) {
            w.put(static_cast<uint32_t>(code), 9);   // a 0 bit, then the byte
        } else {
            int k = dict->codeBits();
            w.put((1u << k) | uint32_t(code - 256), k + 1);
        }
        const int length = static_cast<int>(pos - start);
        if (prev >= 0) dict->update(prev, prevLength, &in[start], length);
        prev = code;
        prevLength = length;
        if (w.overflow()) return std::nullopt;
    }
    w.align();
    if (w.overflow()) return std::nullopt;
    return w.size();
}

std::optional<PhraseExpansion> expandPhrases(std::span<const uint8_t> in, uint8_t* out,
                                             size_t outCapacity, int capacity)
{
    if (in.size() < 4) return std::nullopt;
    const int32_t n = loadInt32(in.data());
    if (n < 0 || size_t(n) > outCapacity) return std::nullopt;
    auto dict = newDictionary(capacity);
    if (!dict) return std::nullopt;

    ItemReader items(in.data(), in.size());
    std::array<uint8_t, kMaxPhrase> spill{};
    const size_t total = size_t(n);
    size_t produced = 0;
    int prev = -1;
    int prevLength = 0;
    while (produced < total) {
        int code = 0;
        if (!items.next(dict->codeBits(), &code) || code >= dict->count()) return std::nullopt;
        const int length = dict->length(code);
        // The phrase goes straight into the output; only a last phrase that
        // reaches past the plain length goes through a buffer, and only its
        // first bytes are kept.
        const bool whole = total - produced >= size_t(length);
        uint8_t* phrase = whole ? out + produced : spill.data();
        if (!dict->takePhrase(code, phrase)) return std::nullopt;
        if (!whole) std::memcpy(out + produced, phrase, total - produced);
        produced = whole ? produced + size_t(length) : total;
        if (prev >= 0) dict->update(prev, prevLength, phrase, length);
        prev = code;
        prevLength = length;
    }
    return PhraseExpansion{produced, items.bitsUsed()};
}

}  // namespace kv::codec
