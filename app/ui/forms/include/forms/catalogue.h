// The message catalogue's text source and the writing of a catalogue file.
//
// Source: UTF-8, one entry per line: table ("ERRMSG" or "GDCMSG"), number,
// 5-character tag, text, separated by one blank or tab (the text runs to the
// end of the line); blank lines and lines beginning with '#' are skipped.
// The source is refused with the line of the first fault: a text that
// Shift-JIS cannot hold, an error entry above 200 bytes or a guidance entry
// above 205, a number whose key does not fit its table, a number given twice
// in one table, a malformed line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CatalogueEntry {
    bool guidance = false;  // GDCMSG, else ERRMSG
    int32_t number = 0;
    std::string text;       // Shift-JIS, what the reader shows
    std::string tag;        // 5 characters (errors show it on their detail line)
    int line = 0;
    // The stored entry: errors "   " + tag + " " + text, guidance 5 blanks + text.
    std::string stored() const;
    // The key: "%05d" / "%04d" of the number.
    std::string key() const;
};

// Parses and checks a source; false with *error naming the line and the fault.
bool parseCatalogueSource(std::string_view utf8, std::vector<CatalogueEntry>* entries, std::string* error);

// A raw entry as stored, for writing: the table, the key and the bytes.
struct StoredEntry {
    bool guidance = false;
    std::string key;
    std::string bytes;
};
// Writes a catalogue database at path with these entries (both keyed files
// made even when empty). The file is written beside path and renamed over it.
// 0, or a status with *error saying what failed.
int32_t writeCatalogue(const std::string& path, const std::vector<StoredEntry>& entries, std::string* error);
