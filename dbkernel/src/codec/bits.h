// Bit packing shared by the coders: most significant bit first, values of
// several bits written from their top bit down, little-endian int32 words.
//
// Invariants
//  - BitWriter never writes past its capacity; once a byte would not fit it
//    stops and reports overflow, so a coder can give up early and fall back
//    to the stored-unchanged result.
//  - BitReader never reads past its input; the caller decides what a missing
//    bit means (an error, a 0 or a 1 depending on the method).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kv::codec {

inline int32_t loadInt32(const uint8_t* p)
{
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

inline void storeInt32(uint8_t* p, int32_t value)
{
    auto v = static_cast<uint32_t>(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

class BitWriter {
public:
    BitWriter(uint8_t* out, size_t capacity, size_t start = 0)
        : out_(out), capacity_(capacity), pos_(start) {}

    // Appends the low `bits` bits of value (bits <= 32), top bit first.
    void put(uint32_t value, int bits)
    {
        acc_ = (acc_ << bits) | (value & ((uint64_t{1} << bits) - 1));
        pending_ += bits;
        while (pending_ >= 8) {
            pending_ -= 8;
            byte(static_cast<uint8_t>(acc_ >> pending_));
        }
    }
    void bit(int b) { put(static_cast<uint32_t>(b & 1), 1); }

    // Writes a whole byte at the current byte position (the bit position must be aligned).
    void byte(uint8_t b)
    {
        if (pos_ < capacity_) out_[pos_++] = b;
        else overflow_ = true;
    }

    // Completes the last partial byte with zero bits.
    void align()
    {
        if (pending_ > 0) {
            byte(static_cast<uint8_t>(acc_ << (8 - pending_)));
            pending_ = 0;
        }
    }
    // Drops the last partial byte instead of completing it.
    void dropPartial() { pending_ = 0; }

    bool overflow() const { return overflow_; }
    size_t size() const { return pos_; }   // whole bytes written so far

private:
    uint8_t* out_;
    size_t capacity_;
    size_t pos_;
    uint64_t acc_ = 0;
    int pending_ = 0;
    bool overflow_ = false;
};

class BitReader {
public:
    BitReader(const uint8_t* in, size_t size, size_t start = 0)
        : in_(in), size_(size), bitPos_(start * 8) {}

    // The next bit, or -1 once the input has ended.
    int bit()
    {
        if (bitPos_ >= size_ * 8) return -1;
        int b = (in_[bitPos_ >> 3] >> (7 - (bitPos_ & 7))) & 1;
        ++bitPos_;
        return b;
    }
    // Reads `bits` bits (<= 24) into value; false when the input ends first.
    bool get(int bits, uint32_t& value)
    {
        if (bitPos_ + size_t(bits) > size_ * 8) return false;
        uint32_t v = 0;
        while (bits > 0) {
            int avail = 8 - int(bitPos_ & 7);
            int take = avail < bits ? avail : bits;
            uint32_t chunk = (uint32_t(in_[bitPos_ >> 3]) >> (avail - take)) & ((1u << take) - 1);
            v = (v << take) | chunk;
            bitPos_ += size_t(take);
            bits -= take;
        }
        value = v;
        return true;
    }
    // Moves to the next byte boundary.
    void align() { bitPos_ = (bitPos_ + 7) & ~size_t{7}; }
    size_t bitPosition() const { return bitPos_; }
    size_t bytePosition() const { return bitPos_ >> 3; }

private:
    const uint8_t* in_;
    size_t size_;
    size_t bitPos_;
};

}  // namespace kv::codec
