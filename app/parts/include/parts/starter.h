// The starter parts-database files shipped beside the program, made from
// a text form: lines "slot n" (1-4; 4 makes the 2D directory), "class NAME"
// and "part NAME" (in the class before it); "#" starts a comment. Lines
// after a part give it parameters and contents:
//   int NAME VALUE          an INT variable of its parameter record
//   ints PREFIX N VALUE     N of them, named PREFIX1 to PREFIXN
//   figparam NAME CODE VALUE LOW HIGH [CHOICE...]
//                           a figure parameter (a 4-byte integer) with its
//                           limits and choices, used by the part's
//                           composite before an attribute element of CODE
//   contents N              N plain contents
//   view VIEW COMMANDS      a line of the part's command text for VIEW,
//                           "plan" or "elevation"; the lines of one view
//                           make one text record
// Variables are shown in the order of the text. Slot 2, the window and door
// file, may hold the reserved classes "窓" and "扉". The text is in the
// program's code page (the shipped sources are UTF-8, converted by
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
