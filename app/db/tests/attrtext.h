// Attribute records and elements written as text for the attribute tests,
// and the helpers that join them and read them as int32 lists.
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "dbtest.h"

namespace attrtext {

inline const char* const kLine = "(4 0 0 0 1 0 0)";
inline const char* const kColour = "(74 i:0:5 i:0:0)";
inline const char* const kColour2 = "(74 i:0:6 i:0:0)";
inline const char* const kLineType = "(73 i:2:0)";
inline const char* const kWidth = "(76 i:0:3)";
inline const char* const kMaterial = "(77 i:0:1 i:0:0)";

inline std::string join(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const auto& p : parts) s += p + " ";
    return s;
}

// Words as int32 words (attribute lists of the routines that count them so).
inline std::vector<int32_t> ints(const dbtest::Words& w)
{
    std::vector<int32_t> out(w.size() * 2);
    if (!w.empty()) std::memcpy(out.data(), w.data(), w.size() * 8);
    return out;
}
inline std::vector<int32_t> ints(const std::string& text) { return ints(dbtest::parse(text)); }

}  // namespace attrtext
