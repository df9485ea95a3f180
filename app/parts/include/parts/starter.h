// The starter parts-database files shipped beside the program, made from
// a text form: lines "slot n" (1-4; 4 makes the 2D directory), "class NAME"
// and "part NAME" (in the class before it); "#" starts a comment. The text
// is in the program's code page (the shipped sources are UTF-8, converted by
// klvpartsgen).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::parts {

// Makes the file anew at path from the text; the kernel and TEMPORARY are
// set up by the caller. 0, else 1 with *why saying what and where.
int32_t makeStarterFile(std::string_view text, const std::string& path, std::string* why);

}  // namespace kv::parts
