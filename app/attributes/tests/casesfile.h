// The .cases files of the attribute tests: "case NAME" opens a case, "end"
// closes it; blank lines and lines starting with # are skipped, and each
// line's leading blanks are dropped.
#pragma once
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace attrtest {

struct Case {
    std::string name;
    std::vector<std::string> lines;
};

// Each kept line goes through convert (the file's UTF-8 into the drawing's
// encoding, say) before it is read.
inline std::vector<Case> readCases(const std::string& path,
                                   const std::function<std::string(const std::string&)>& convert = {})
{
    std::ifstream in(path);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#') continue;
        line = convert ? convert(line.substr(first)) : line.substr(first);
        if (line.rfind("case ", 0) == 0) cases.push_back({line.substr(5), {}});
        else if (line != "end" && !cases.empty()) cases.back().lines.push_back(line);
    }
    return cases;
}

}  // namespace attrtest
