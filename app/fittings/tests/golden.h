// Reads the hand-worked word arrays of tests/data and compares streams with
// them: header and int words exactly, doubles within 1e-9, floats within
// float precision.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "db/stream.h"

namespace fittest {

// Tells how the eight bytes of a stream word are to be read, since a word may hold one double or
// two 32-bit halves. readGolden tags each expected word with its kind, and matches uses the tag to
// choose the comparison.
enum class WordKind { Double, Header, Ints, Floats, IntFloat };

// For a Double only a counts. For a Header a is the code and b the count, and for the other kinds
// a is the low half and b the high half.
struct Word {
    WordKind kind;
    double a = 0;
    double b = 0;
    double c = 0;
};

using Golden = std::vector<Word>;

// A case runs from "case NAME" to "end" and is stored only at its end line, so an unfinished one
// is missing from the map. H, I, F and IF lines give one word each, while other lines may list
// several doubles. A file that cannot be opened gives an empty map.
inline std::map<std::string, Golden> readGolden(const std::string& path)
{
    std::map<std::string, Golden> cases;
    std::ifstream in(path);
    std::string line;
    std::string name;
    Golden cur;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tok;
        if (!(s >> tok) || tok[0] == '#') continue;
        if (tok == "case") {
            s >> name;
            cur.clear();
        } else if (tok == "end") {
            cases[name] = cur;
        } else if (tok == "H" || tok == "I" || tok == "F" || tok == "IF") {
            Word w{tok == "H"   ? WordKind::Header
                   : tok == "I" ? WordKind::Ints
                   : tok == "F" ? WordKind::Floats
                                : WordKind::IntFloat};
            s >> w.a >> w.b;
            cur.push_back(w);
        } else {
            // The first number was already read as the token, so it is converted here and the loop
            // reads the rest.
            cur.push_back({WordKind::Double, std::stod(tok)});
            double v;
            while (s >> v) cur.push_back({WordKind::Double, v});
        }
    }
    return cases;
}

// The lengths are compared first, which keeps the index inside g. A failure names the word counted
// from 1.
inline ::testing::AssertionResult matches(const Golden& g, const double* w, int32_t n)
{
    if (static_cast<int32_t>(g.size()) != n)
        return ::testing::AssertionFailure() << n << " words, expected " << g.size();
    for (int32_t i = 0; i < n; ++i) {
        const Word& e = g[static_cast<size_t>(i)];
        const double* p = w + i;
        bool ok = true;
        switch (e.kind) {
        case WordKind::Double: ok = std::fabs(*p - e.a) <= 1e-9; break;
        case WordKind::Header: ok = kv::db::headerCode32(p) == e.a && kv::db::headerCount(p) == e.b; break;
        case WordKind::Ints: ok = kv::db::lowInt(p) == e.a && kv::db::highInt(p) == e.b; break;
        case WordKind::Floats:
            ok = std::fabs(kv::db::lowFloat(p) - e.a) < 1e-6 && std::fabs(kv::db::highFloat(p) - e.b) < 1e-6;
            break;
        case WordKind::IntFloat: ok = kv::db::lowInt(p) == e.a && std::fabs(kv::db::highFloat(p) - e.b) < 1e-6; break;
        }
        if (!ok) return ::testing::AssertionFailure() << "word " << i + 1 << " differs";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace fittest
