// Figure records of the tests: element streams kept by record id and read
// back through the toolkit's readFigure entry, and pictures named for them.
#pragma once
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "forms/pictures.h"
#include "forms/pool.h"
#include "hlwa4/record.h"

namespace kvforms_test {

inline std::map<int32_t, std::vector<double>>& figures() {
    static std::map<int32_t, std::vector<double>> m;
    return m;
}
inline int32_t readFigure(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t*) {
    const auto it = figures().find(record);
    if (it == figures().end() || static_cast<int32_t>(it->second.size()) > capacity) return 1;
    std::memcpy(stream, it->second.data(), it->second.size() * sizeof(double));
    *length = static_cast<int32_t>(it->second.size());
    return 0;
}

// A picture of the window database named name, read back as the element.
inline void addPicture(const char* name, std::vector<double> element) {
    BxWindowDbScope scope;
    int32_t record = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    ASSERT_EQ(bxNamePicture(name, static_cast<int32_t>(std::strlen(name)), record, "OVER"), 0);
    figures()[record] = std::move(element);
}

}  // namespace kvforms_test
