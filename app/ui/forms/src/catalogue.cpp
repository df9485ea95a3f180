// The catalogue's source and the catalogue file made from it.
#include "forms/catalogue.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "db/keyedfile.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"

namespace {

// Both limits count the stored bytes, lead-in included. With the 9 bytes that stored() puts before
// an error text, 191 bytes of Shift-JIS remain for the text; guidance has a 5-byte lead-in and
// keeps 200.
constexpr size_t kErrorEntryMost = 200, kGuideEntryMost = 205;

std::string lineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// The Shift-JIS form of a UTF-8 text; false when some character has none.
bool toShiftJis(std::string_view utf8, std::string* out) {
    out->clear();
    if (utf8.empty()) return true;
    const std::u16string wide = kv::codepage::utf8ToUtf16(utf8);
    if (wide.empty()) return false;
    for (char16_t c : wide)
        if (c == 0xFFFD) return false;  // malformed UTF-8
    *out = kv::codepage::utf16ToSjis(wide);
    // Converting back and comparing catches a character that was replaced or dropped on the way to
    // Shift-JIS, which a check for empty output alone would let through.
    return !out->empty() && kv::codepage::sjisToUtf16(*out) == wide;
}

// Cuts at single blanks or tabs, so two separators in a row give an empty field, and blanks beyond
// the one after the tag stay in the text. Fewer than three fields come back when the line ends
// early; *rest is then empty. The results are views into the line and live no longer than its
// buffer.
std::vector<std::string_view> splitFields(std::string_view line, std::string_view* rest) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = line.find_first_of(" \t", at);
        fields.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) {
            at = line.size();
            break;
        }
        at = end + 1;
    }
    *rest = at <= line.size() ? line.substr(at) : std::string_view();
    return fields;
}

// Takes an optional minus and decimal digits; a plus sign or a lone minus is refused. The limit of
// 11 characters is the length of -2147483648 and keeps the 64-bit sum from overflowing before the
// range check. *value is written only on success.
bool parseNumber(std::string_view text, int32_t* value) {
    if (text.empty() || text.size() > 11) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (text[0] == '-') v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

// The guidance form leaves the tag out, so a guidance tag is checked by the parser but does not
// reach the catalogue.
std::string CatalogueEntry::stored() const { return guidance ? std::string(5, ' ') + text : "   " + tag + " " + text; }

// Pads with zeros to a minimum width and never cuts: 12 gives "0012" for guidance and "00012" for
// an error, -5 gives "-005" and "-0005". A larger number comes out longer, which the parser uses
// to refuse it.
std::string CatalogueEntry::key() const {
    char k[16];
    std::snprintf(k, sizeof k, "%0*d", guidance ? 4 : 5, number);
    return k;
}

// Stops at the first bad line with its number in *error; entries then still holds the lines
// accepted before it, so the caller must go by the result.
bool parseCatalogueSource(std::string_view utf8, std::vector<CatalogueEntry>* entries, std::string* error) {
    entries->clear();
    std::map<std::pair<bool, int32_t>, int> firstLine;
    int lineNumber = 0;
    // The <= lets a last line without a newline through; after it, at is size + 1 and the loop
    // ends. Text ending in a newline yields one more empty line, which is skipped.
    for (size_t at = 0; at <= utf8.size();) {
        size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        std::string_view rest;
        const auto fields = splitFields(line, &rest);
        if (fields.size() < 3) {
            *error = lineError(lineNumber, "a line takes a table, a number, a tag and a text");
            return false;
        }
        CatalogueEntry e;
        e.line = lineNumber;
        if (fields[0] == "GDCMSG") e.guidance = true;
        else if (fields[0] != "ERRMSG") {
            *error = lineError(lineNumber, "the table is ERRMSG or GDCMSG");
            return false;
        }
        if (!parseNumber(fields[1], &e.number)) {
            *error = lineError(lineNumber, "the number is not a number");
            return false;
        }
        // Guidance numbers thus run from -999 to 9999 and error numbers from -99999 to 999999.
        if (e.key().size() > (e.guidance ? 4u : 6u)) {
            *error = lineError(lineNumber, "the number does not fit the table's key");
            return false;
        }
        e.tag = std::string(fields[2]);
        if (e.tag.size() != 5 || std::any_of(e.tag.begin(), e.tag.end(), [](char c) { return c <= ' ' || c > '~'; })) {
            *error = lineError(lineNumber, "the tag is 5 characters of ASCII");
            return false;
        }
        if (!toShiftJis(rest, &e.text)) {
            *error = lineError(lineNumber, "the text holds a character that Shift-JIS cannot");
            return false;
        }
        const size_t most = e.guidance ? kGuideEntryMost : kErrorEntryMost;
        // Measured after conversion, since the limit concerns Shift-JIS bytes and not the UTF-8
        // length of the source.
        if (e.stored().size() > most) {
            *error = lineError(lineNumber, "the entry is longer than " + std::to_string(most) + " bytes");
            return false;
        }
        // A number given twice would leave one of its texts unreachable.
        const auto [first, fresh] = firstLine.insert({{e.guidance, e.number}, lineNumber});
        // The table is part of the map key, so ERRMSG 7 and GDCMSG 7 may both exist, while "7" and
        // "007" in one table collide.
        if (!fresh) {
            *error = lineError(lineNumber, std::string(e.guidance ? "GDCMSG " : "ERRMSG ") + std::to_string(e.number) +
                                               " is given twice (first on line " + std::to_string(first->second) + ")");
            return false;
        }
        entries->push_back(std::move(e));
    }
    return true;
}

// Builds the catalogue under a side name and renames it over path only after the database has
// closed well, so a failed build leaves an existing catalogue as it was. Returns 0; 1 a file, 2
// the database, 3 the keyed files, 4 an entry, 5 the final close, 9 the rename.
int32_t writeCatalogue(const std::string& path, const std::vector<StoredEntry>& entries, std::string* error) {
    const std::string partial = path + ".part", work = path + ".work";
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    std::filesystem::remove(work, ec);
    int32_t master = 0, workFile = 0, database = 0, previous = 0;
    m_a2qvcb(&previous);
    // Every exit after this point goes through here. Zero handles mark what was never opened. The
    // new database is made current before it is cancelled or ended, its files are closed after it,
    // and the caller's database comes back last.
    auto finish = [&](int32_t status, const std::string& what) {
        if (database) {
            m_a4svcb(database);
            if (status) m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(database);
        }
        if (master) m_aiccls0(master);
        if (workFile) m_aiccls0(workFile);
        std::filesystem::remove(work, ec);
        if (status == 0) {
            std::filesystem::rename(partial, path, ec);
            if (ec) status = 9, *error = "cannot rename " + partial + " to " + path;
        } else {
            *error = what;
        }
        if (status) std::filesystem::remove(partial, ec);
        int32_t ignored = 0;
        if (previous) m_a2xvcb(previous, &ignored);
        return status;
    };
    if (m_aicopn0(partial.c_str(), "OI", "OVER", &master) != 0) return finish(1, "cannot create " + partial);
    if (m_aicopn0(work.c_str(), "OI", "OVER", &workFile) != 0) return finish(1, "cannot create " + work);
    if (m_a4init(&database, master, workFile) != 0) return finish(2, "no database");
    if (m_a4open(0) != 0) return finish(2, "the new database does not open");
    int32_t errors = 0, guides = 0;
    // The key lengths 6 and 4 match the longest keys parseCatalogueSource accepts; change them
    // together.
    if (b4KeyedFileOpen(&errors, "ERRMSG", 6, "CHAR", 6, "OVER") != 0 ||
        b4KeyedFileOpen(&guides, "GDCMSG", 6, "CHAR", 4, "OVER") != 0)
        return finish(3, "the keyed files cannot be made");
    for (const StoredEntry& e : entries) {
        const int32_t file = e.guidance ? guides : errors;
        if (b4KeyedTextPut(file, e.key.data(), static_cast<int32_t>(e.key.size()), e.bytes.data(),
                           static_cast<int32_t>(e.bytes.size())) != 0)
            return finish(4, "entry " + e.key + " cannot be filed");
    }
    b4KeyedFileClose(errors, "KEEP");
    b4KeyedFileClose(guides, "KEEP");
    int32_t generation = 0;
    if (m_a4clos("TO", nullptr, 0, &generation) != 0) return finish(5, "the catalogue cannot be written");
    return finish(0, "");
}
