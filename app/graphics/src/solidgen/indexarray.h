// The index arrays of drawing mode: on the stack up to 1000 entries, else
// taken from a work level named after the drawer, closed with the array.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::solidgen {

class IndexArray {
public:
    IndexArray(const char* level, int64_t count)
    {
        if (count <= kStack) {
            at_ = fixed_.data();
        } else if (count <= INT32_MAX) {
            level_.emplace(level);
            int32_t* area = nullptr;
            if (m_adgwbi(static_cast<int32_t>(count), &area) == 0) at_ = reinterpret_cast<uint32_t*>(area);
        }
    }
    IndexArray(const IndexArray&) = delete;
    IndexArray& operator=(const IndexArray&) = delete;
    bool ok() const { return at_ != nullptr; }
    uint32_t* data() const { return at_; }
    uint32_t& operator[](int64_t i) const { return at_[i]; }

private:
    static constexpr int64_t kStack = 1000;
    std::array<uint32_t, kStack> fixed_;
    std::optional<kv::WorkLevel> level_;
    uint32_t* at_ = nullptr;
};

}  // namespace kv::solidgen
