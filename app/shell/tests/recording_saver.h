// A stand-in for the saver program that only writes down its command line,
// so that a test can run the saver's work (kvsaver) in its own process,
// where the file layer is watched and faults can be set.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kvshell_test {

// Writes the script at `script`: it puts its arguments into `record`, one a line, and ends with 0.
inline void writeRecordingSaver(const std::string& script, const std::string& record)
{
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

inline std::vector<std::string> recordedArguments(const std::string& record)
{
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kvshell_test
