// The display settings file: reading its keys without running them,
// rewriting it key by key beside the file, and the first-start question.
#include "shell/displayfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/sheetsettings.h"
#include "drawfiles_internal.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/envrec.h"
#include "shell/menusettingshooks.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "window/glformat.h"
#include "window/tables.h"

namespace {

constexpr size_t kMaxFileBytes = 4u << 20;  // larger is not a display settings file
constexpr size_t kMaxKeyLine = 4096;        // longer lines are copied, never read
// The longest name taken from or written to a FILE line; its NUL then falls at index 259 of the
// list's entry.
constexpr int32_t kMaxFileArgument = 259;
// Loading, saving and the size test all refuse a longer path of the settings file.
constexpr int32_t kMaxPath = 255;

// Value of the CHECK key, 1 until a file or a caller of b1DisplayCheck changes it.
int32_t gCheck = 1;

// Words that begin a statement of the language and so are not keys. They are compared whole and in
// capitals: IF is skipped, IFX is not.
const char* const kKeywords[] = {"IF",    "ELSEIF", "DO",    "INT",   "REAL",   "REAL8", "REAL4",
                                 "CHAR",  "ELSE",   "ENDIF", "ENDDO", "GOTO",   "DATA",  "CALL",
                                 "IFUNC", "RFUNC",  "DFUNC", "CFUNC", "LOPEN",  "LCLOSE", "LOCAL",
                                 "COMMON"};

// First byte of a two-byte Shift_JIS character. The scanners step over both bytes together, so the
// second is not tested as a character of its own.
bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes from 0x80 count as letters, so a Japanese word does not break off at its first byte. The
// unsigned parameter keeps them from reaching isalnum as negative values.
bool wordByte(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// Walks a line by statements, quotes and comments taken whole.
class LineReader {
public:
    // Only a view is kept, so the line's text must outlive the reader.
    explicit LineReader(std::string_view line) : s_(line) {}

    bool atEnd() const { return p_ >= s_.size(); }
    // Does not look at the character; the caller must have seen the colon with peek.
    void skipColon() { ++p_; }
    // The NUL at the end lets callers compare without testing for the end first.
    char peek() const { return atEnd() ? '\0' : s_[p_]; }
    void skipBlanks()
    {
        for (;;) {
            while (!atEnd() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
            // substr throws when the position is beyond the size, so p_ may reach the size but
            // must not pass it.
            if (s_.substr(p_, 2) != "/*") return;
            const size_t close = s_.find("*/", p_ + 2);
            p_ = close == std::string_view::npos ? s_.size() : close + 2;
        }
    }
    std::string_view word()
    {
        // Can return an empty word without moving; a caller in a loop must then step on by other
        // means.
        const size_t start = p_;
        while (!atEnd() && wordByte(static_cast<unsigned char>(s_[p_]))) ++p_;
        return s_.substr(start, p_ - start);
    }
    // Steps over a quoted text; false when it is not closed.
    bool skipQuoted()
    {
        // Must be called on the opening quote, which is remembered because the other kind of quote
        // is plain text inside.
        const char quote = s_[p_++];
        while (!atEnd()) {
            const unsigned char c = static_cast<unsigned char>(s_[p_]);
            if (leadByte(c) && p_ + 1 < s_.size()) {
                p_ += 2;
                continue;
            }
            ++p_;
            if (c == static_cast<unsigned char>(quote)) {
                // A doubled quote stands for one quote and the text goes on: 'it''s' is a single
                // text.
                if (peek() != quote) return true;
                ++p_;
            }
        }
        return false;
    }
    // Moves past the statement's end (a ';' outside quotes), or to the end.
    void skipStatement()
    {
        while (!atEnd()) {
            // Comments are skipped at each step, so a semicolon inside one does not end the
            // statement.
            skipBlanks();
            if (atEnd()) return;
            const char c = s_[p_];
            if (c == ';') {
                ++p_;
                return;
            }
            if (c == '\'' || c == '"') {
                // An unclosed quote has already taken the reader to the end.
                if (!skipQuoted()) return;
            } else {
                ++p_;
            }
        }
    }
    // The arguments up to the statement's end, split at top-level commas.
    std::vector<std::string_view> arguments()
    {
        std::vector<std::string_view> list;
        skipBlanks();
        size_t start = p_;
        // Commas inside parentheses belong to the argument: "F(1,2),3" gives two arguments, not
        // three.
        int depth = 0;
        bool any = false;
        while (!atEnd()) {
            const char c = s_[p_];
            if (c == '/' && s_.substr(p_, 2) == "/*") {
                skipBlanks();
                continue;
            }
            // The semicolon is left for the caller to find.
            if (c == ';') break;
            if (c == '\'' || c == '"') {
                skipQuoted();
                any = true;
                continue;
            }
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ',' && depth == 0) {
                list.push_back(s_.substr(start, p_ - start));
                start = ++p_;
                continue;
            }
            if (c != ' ' && c != '\t') any = true;
            ++p_;
        }
        // Nothing after the key gives an empty list, while a comma alone makes empty arguments
        // count: "1," gives two, the second empty.
        if (any || !list.empty()) list.push_back(s_.substr(start, p_ - start));
        return list;
    }

private:
    std::string_view s_;
    size_t p_ = 0;
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One literal argument into key (kind 0 when it is not a literal).
void takeLiteral(std::string_view a, DisplayLineKey& key)
{
    // kind is set only once the whole argument has been accepted, so every early return leaves the
    // 0 of a fresh key. The values are 1 for an integer, 3 for a real and minus the byte count for
    // a text.
    a = trimmed(a);
    if (a.empty()) return;
    if (a.front() == '\'' || a.front() == '"') {
        const char quote = a.front();
        std::string text;
        size_t i = 1;
        for (;;) {
            if (i >= a.size()) return;  // not closed
            const unsigned char c = static_cast<unsigned char>(a[i]);
            if (leadByte(c) && i + 1 < a.size()) {
                text.append(a.substr(i, 2));
                i += 2;
                continue;
            }
            ++i;
            if (c == static_cast<unsigned char>(quote)) {
                // A doubled quote puts one quote into the text, the reverse of what keyLines does
                // when writing.
                if (i < a.size() && a[i] == quote) {
                    text.push_back(quote);
                    ++i;
                    continue;
                }
                break;
            }
            text.push_back(static_cast<char>(c));
        }
        // Anything after the closing quote makes it an expression, not a literal.
        if (i != a.size()) return;
        // 'a.klv' gives -5. An empty text gives 0 and so looks the same as no literal.
        key.kind = -static_cast<int32_t>(text.size());
        key.text = std::move(text);
        return;
    }
    size_t i = 0;
    if (a[i] == '+' || a[i] == '-') ++i;
    size_t digits = 0, fraction = 0;
    while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) ++i, ++digits;
    bool real = false;
    if (i < a.size() && a[i] == '.') {
        real = true;
        ++i;
        while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) ++i, ++fraction;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "+" do
    // not.
    if (digits + fraction == 0) return;
    if (i < a.size() && (a[i] == 'E' || a[i] == 'e' || a[i] == 'D' || a[i] == 'd')) {
        real = true;
        ++i;
        if (i < a.size() && (a[i] == '+' || a[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) ++i, ++exponent;
        // An exponent mark without digits, as in "1E", is refused.
        if (exponent == 0) return;
    }
    if (i != a.size()) return;
    std::string number(a);
    // strtod does not know the exponent letter D, so "1.5D2" is turned into "1.5E2", which is 150.
    for (char& c : number)
        if (c == 'D' || c == 'd') c = 'E';
    // The conversions set errno on a range error but do not clear it, so an older value would look
    // like a failure.
    errno = 0;
    if (real) {
        key.real = std::strtod(number.c_str(), nullptr);
        if (errno != 0) return;
        key.kind = 3;
        return;
    }
    const long long v = std::strtoll(number.c_str(), nullptr, 10);
    // 2147483648 fits the long long but not the key's 32 bits; it is refused, not wrapped.
    if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return;
    key.integer = static_cast<int32_t>(v);
    key.kind = 1;
}

// The line with each comment outside quotes made one blank.
std::string withoutComments(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // Both bytes of a character are copied at once, so the second cannot be taken for the
        // start of a comment or a quote.
        if (leadByte(c) && i + 1 < line.size()) {
            out.append(line.substr(i, 2));
            ++i;
            continue;
        }
        if (quote == 0 && c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            const size_t close = line.find("*/", i + 2);
            out.push_back(' ');
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        // The other kind of quote inside a text changes nothing. A doubled quote closes and
        // reopens at once, which leaves the state as it was.
        if (c == '\'' || c == '"') quote = quote == 0 ? static_cast<char>(c) : (quote == static_cast<char>(c) ? 0 : quote);
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// The keys by the reading's tests (rewrite: TIMEAUTO and ROUNDSPEED by their first letter).
int32_t keyBit(const std::string& name, bool rewrite)
{
    if (name.empty()) return 0;
    // A test of the beginning only. Names arrive cut to 8 bytes, so CLICKAUTO is compared as
    // CLICKAUT.
    auto is = [&](const char* key) { return name.compare(0, std::strlen(key), key) == 0; };
    // For these four the first letter alone decides, in reading and rewriting alike, so "XYZ 3"
    // counts as a size line.
    switch (name[0]) {
    case 'X': return kDisplaySize;
    case 'Y': return kDisplaySize;
    case 'A': return kDisplayAccelerat;
    case 'F': return kDisplayFile;
    default: break;
    }
    // Rewriting matches more than reading: a line "TITLE 3" sets nothing when read, but is dropped
    // when TIMEAUTO is written anew.
    if (rewrite ? name[0] == 'T' : is("TIMEAUTO")) return kDisplayTimeAuto;
    if (is("CLICKAUT")) return kDisplayClickAuto;
    if (rewrite ? name[0] == 'R' : is("ROUNDSPE")) return kDisplayRoundSpeed;
    if (is("USERTIME")) return kDisplayUserTimeAuto;
    if (is("USERCLIC")) return kDisplayUserClickAuto;
    if (is("USERSETT")) return kDisplayUserSetTime;
    if (is("CHECK")) return kDisplayCheck;
    return 0;
}

std::string displayPath()
{
    std::string path;
    // Without a setting the name is relative and depends on the current folder.
    if (!kvdraw::keyValue("DISPLAY", path) || path.empty()) path = "DISPLAY.DAT";
    return path;
}

// Deletes one file; a name with wildcards is left alone (the delete would take every match).
void removeFile(const std::string& path)
{
    if (path.find_first_of("*?") == std::string::npos) m_aicdel(path.c_str());
}

// The file's bytes; false when it cannot be opened or read, or is too large.
bool readWhole(const std::string& path, std::string& bytes)
{
    const int32_t size = m_aiqfsz(path.c_str());
    if (size < 0 || static_cast<size_t>(size) > kMaxFileBytes) return false;
    FILE* f = nullptr;
    if (m_aifopn(&f, path.c_str(), "rb") != 0 || !f) return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    // Asked before the close, after which the stream may no longer be used.
    const bool bad = std::ferror(f) != 0;
    m_aifcls(f);
    if (bad) return false;
    // A file that became shorter after its size was asked is taken at the length really read.
    bytes.resize(got);
    return true;
}

// Writes bytes beside path and renames them over it; false when any step failed.
bool writeOver(const std::string& path, const std::string& bytes)
{
    // The old file stays whole until the rename, so a write that breaks off loses nothing.
    const std::string temporary = path + ".tmp";
    FILE* f = nullptr;
    if (m_aifopn(&f, temporary.c_str(), "wb") != 0 || !f) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing writes out what is still buffered, so a full disk may show only here. It also runs
    // after a failed write, so the stream is not left open.
    const bool closed = m_aifcls(f) == 0;
    if (!written || !closed || m_aifren(temporary.c_str(), path.c_str()) != 0) {
        removeFile(temporary);
        return false;
    }
    return true;
}

std::vector<std::string_view> lines(std::string_view bytes)
{
    // The lines are views into the caller's bytes, which must outlive them. A last line without a
    // newline is kept, and a newline at the very end adds no empty line: "A\r\nB\n" gives "A" and
    // "B".
    std::vector<std::string_view> out;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return out;
}

std::string oneDecimal(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The lines of the selected keys with their current values, in the table's order.
std::string keyLines(int32_t mask)
{
    const ShellServices& s = shellServices();
    const AutoBackupState& b = b1AutoBackupState();
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    if (mask & kDisplaySize) {
        double w = 0, h = 0;
        myScreenSizeMm(&w, &h);
        line("X " + oneDecimal(w));
        line("Y " + oneDecimal(h));
    }
    // Only the last digit of the flags is stored: 12 is written as 2.
    if (mask & kDisplayAccelerat) line("ACCELERAT " + std::to_string(ajwGetPixelFormatFlags() % 10));
    if (mask & kDisplayFile) {
        const RecentFileList& r = b1RecentFiles();
        // Count and lengths are clamped, so a wrong value in the shared list cannot lead the copy
        // outside it.
        for (int32_t k = 0; k < std::clamp(r.count, 0, RecentFileList::kCapacity); ++k) {
            std::string path(r.paths[k], static_cast<size_t>(std::clamp(r.lengths[k], 0, kMaxFileArgument)));
            std::string quoted;
            for (char c : path) {
                quoted.push_back(c);
                // Doubled so that takeLiteral reads the same name back: O'K is written as 'O''K'.
                if (c == '\'') quoted.push_back(c);
            }
            line("FILE '" + quoted + "'");
        }
    }
    if (mask & kDisplayTimeAuto) line("TIMEAUTO  " + std::to_string(b.timeAuto));
    if (mask & kDisplayClickAuto) line("CLICKAUTO " + std::to_string(b.clickAuto));
    if (mask & kDisplayRoundSpeed) line("ROUNDSPEED  " + std::to_string(s.awRoundSpeed()));
    if (mask & kDisplayUserTimeAuto) line("USERTIMEAUTO  " + std::to_string(b.userTimeAuto));
    if (mask & kDisplayUserClickAuto) line("USERCLICKAUTO " + std::to_string(b.userClickAuto));
    if (mask & kDisplayUserSetTime) line("USERSETTIME  " + std::to_string(b.userSetTime));
    if (mask & kDisplayCheck) line("CHECK  " + std::to_string(gCheck));
    return out;
}

int32_t wordAt(const std::vector<int64_t>& units, size_t unit, int32_t k)
{
    // Takes the 32-bit word k counted from an 8-byte unit. In a record, word 0 is the tag and word
    // 1 the number of units that follow, so the next record starts that number plus one units
    // further on.
    int32_t w = 0;
    std::memcpy(&w, reinterpret_cast<const char*>(units.data() + unit) + 4 * k, 4);
    return w;
}

}  // namespace

RecentFileList& b1RecentFiles()
{
    static RecentFileList list;
    return list;
}

int32_t& b1DisplayCheck() { return gCheck; }

void b1ResetDisplaySettings()
{
    // Only the recent files and CHECK go back to their start; the backup times, round speed and
    // pixel format keep their values.
    b1RecentFiles() = RecentFileList{};
    gCheck = 1;
}

bool b1DisplayLineKey(std::string_view line, DisplayLineKey& key)
{
    key = DisplayLineKey{};
    // Needs its own variable: the reader and the argument views point into it until the return.
    const std::string plain = withoutComments(line);
    LineReader r(plain);
    // Passes over statements until one is a key, and only that first key is reported: "X 300; Y
    // 200" gives X alone.
    for (;;) {
        r.skipBlanks();
        if (r.atEnd()) return false;
        if (r.peek() == ';') {
            r.skipStatement();
            continue;
        }
        const std::string_view w = r.word();
        if (w.empty()) {
            // A character that cannot begin a word would hold the loop in place, so the whole
            // statement is skipped.
            r.skipStatement();
            continue;
        }
        r.skipBlanks();
        if (r.peek() == ':') {  // a label before the statement
            // After a label the loop starts again, so "L1: X 300" still gives X.
            r.skipColon();
            continue;
        }
        const bool keyword = std::any_of(std::begin(kKeywords), std::end(kKeywords),
                                         [&](const char* k) { return w == k; });
        // An assignment or a call is no setting: "X = 300" is passed over, "X 300" is read.
        if (keyword || r.peek() == '=' || r.peek() == '(') {
            r.skipStatement();
            continue;
        }
        key.name.assign(w.substr(0, 8));
        const std::vector<std::string_view> args = r.arguments();
        key.arguments = static_cast<int32_t>(args.size());
        // With any other number of arguments kind stays 0, but the key is still reported, so that
        // a rewrite can replace the line.
        if (args.size() == 1) takeLiteral(args[0], key);
        return true;
    }
}

extern "C" {

int32_t b1LoadDisplaySettings(int32_t* mask)
{
    int32_t ignored = 0;
    if (!mask) mask = &ignored;
    *mask = 0;
    const std::string path = displayPath();
    if (path.size() > kMaxPath) return 1;
    // A missing file gives a negative size and lands here too. One of 0 or 1 byte holds no setting
    // and is deleted.
    if (m_aiqfsz(path.c_str()) <= 1) {
        removeFile(path);
        return 1;
    }
    std::string bytes;
    if (!readWhole(path, bytes)) return 1;

    const ShellServices& s = shellServices();
    AutoBackupState& b = b1AutoBackupState();
    RecentFileList& recent = b1RecentFiles();
    // Cleared only after the file has been read, so a failed load keeps the list as it was.
    recent = RecentFileList{};
    double x = 0, y = 0;
    for (std::string_view line : lines(bytes)) {
        if (line.size() > kMaxKeyLine) continue;
        DisplayLineKey key;
        if (!b1DisplayLineKey(line, key) || key.arguments != 1) continue;
        const int32_t bit = keyBit(key.name, false);
        if (bit == kDisplaySize) {
            if (key.kind != 1 && key.kind != 3) continue;
            (key.name[0] == 'X' ? x : y) = key.kind == 1 ? key.integer : key.real;
            // The size bit is not set here, because one of the two lines alone does not count;
            // that is settled after the loop.
            continue;
        }
        if (bit == kDisplayFile) {
            if (key.kind >= 0) continue;  // not a text (an empty name is no file either)
            // A name that is too long, contains a NUL, finds the list full or fails the access
            // test is left out, yet its line still sets the file bit below.
            if (key.text.size() <= static_cast<size_t>(kMaxFileArgument) &&
                recent.count < RecentFileList::kCapacity && key.text.find('\0') == std::string::npos &&
                m_aicacc(key.text.c_str(), 0) == 0) {
                std::memcpy(recent.paths[recent.count], key.text.data(), key.text.size());
                recent.paths[recent.count][key.text.size()] = '\0';
                recent.lengths[recent.count] = static_cast<int32_t>(key.text.size());
                ++recent.count;
            }
            *mask |= bit;
            continue;
        }
        // The remaining keys take integers only, so "TIMEAUTO 5.0" is ignored. When a key appears
        // twice, the later line wins.
        if (bit == 0 || key.kind != 1) continue;
        const int32_t v = key.integer;
        switch (bit) {
        case kDisplayAccelerat: ajwSetPixelFormatFlags(v); break;
        case kDisplayTimeAuto: b.timeAuto = v; break;
        case kDisplayClickAuto: b.clickAuto = v; break;
        case kDisplayRoundSpeed: s.awSetRoundSpeed(v); break;
        case kDisplayUserTimeAuto: b.userTimeAuto = v; break;
        case kDisplayUserClickAuto: b.userClickAuto = v; break;
        case kDisplayUserSetTime: b.userSetTime = v; break;
        case kDisplayCheck: gCheck = v; break;
        default: break;
        }
        *mask |= bit;
    }
    // Into the file menu's list, the oldest first so that the newest ends on top.
    const RecentFileList listed = recent;
    for (int32_t k = listed.count; k-- > 0;)
        kv::shell::shellFileMenuHooks().addRecent(listed.paths[k], listed.lengths[k]);
    // Zero stands for not given, so a lone X line or a size of 0 leaves the screen size unchanged.
    if (x != 0 && y != 0) {
        mySetScreenSizeMm(x, y);
        *mask |= kDisplaySize;
    }
    return 0;
}

int32_t b1ReadDisplaySettings(int32_t* mask) { return b1LoadDisplaySettings(mask); }

int32_t b1SaveDisplaySettings(int32_t selection)
{
    const std::string path = displayPath();
    if (path.size() > kMaxPath) return kv::fail(1);
    int32_t mask = selection;
    std::string out;
    if (selection <= 0) {
        // 0 writes every key and a negative selection every key but the size. In both cases the
        // old file is not read, so its other lines are gone afterwards.
        mask = selection == 0 ? kDisplayAllKeys : kDisplayAllKeys & ~kDisplaySize;
    } else if (m_aiqfsz(path.c_str()) >= 0) {
        std::string bytes;
        // A file that is there but cannot be read stops the save; going on would replace its other
        // lines with the selected keys alone.
        if (!readWhole(path, bytes)) return kv::fail(1);
        for (std::string_view line : lines(bytes)) {
            DisplayLineKey key;
            // Selected keys are dropped here and added again at the end with current values. The
            // number of arguments does not matter, and overlong lines are kept unread.
            if (line.size() <= kMaxKeyLine && b1DisplayLineKey(line, key) && (keyBit(key.name, true) & mask) != 0)
                continue;
            // lines() has removed any carriage return, so kept lines end in a plain newline.
            out.append(line);
            out.push_back('\n');
        }
    }
    out += keyLines(mask);
    if (!writeOver(path, out)) return kv::fail(1);
    return 0;
}

int32_t b1DisplaySizeFixed(void)
{
    const std::string path = displayPath();
    std::string bytes;
    // Unlike loading, this leaves a file of 0 or 1 byte in place.
    if (path.size() > kMaxPath || m_aiqfsz(path.c_str()) <= 1 || !readWhole(path, bytes)) return 0;
    for (std::string_view line : lines(bytes)) {
        DisplayLineKey key;
        // One X or Y line with a single argument is enough; its value is not looked at, and the
        // other line need not exist.
        if (line.size() <= kMaxKeyLine && b1DisplayLineKey(line, key) && key.arguments == 1 &&
            keyBit(key.name, false) == kDisplaySize)
            return 1;
    }
    return 0;
}

int32_t b1AskAccelerator(void)
{
    static const char kQuestion[] =
        "※　ＯｐｅｎＧＬのアクセラレーターを有効にしますか？　※\n\n"
        "このｺﾝﾋﾟｭｰﾀｰのｸﾞﾗﾌｨｯｸﾎﾞｰﾄﾞが OpenGLｱｸｾﾗﾚｰﾀｰﾎﾞｰﾄﾞの時のみ「はい」を選択して下さい。\n"
        "この設定は後から変更できます。詳しくは README.md の「OpenGL acceleration」をご覧下さい。";
    const bool yes = kvdraw::askText(kQuestion, 3, 4, 1) == 1;
    // The pixel format flags take 2 for yes and 1 for no, while the variable, the record and the
    // return value use 1 and 0.
    ajwSetPixelFormatFlags(yes ? 2 : 1);
    const int32_t flag = yes ? 1 : 0;
    OpenGlAccelerated = flag;

    // The environment file loaded later at start-up would otherwise undo the answer.
    std::string path;
    if (!kvdraw::keyValue("KANKYOU", path) || path.empty() || path.size() > 399) return flag;
    const int32_t size = m_aiqfsz(path.c_str());
    if (size < 0 || size > (64 << 20)) return flag;
    std::string bytes;
    if (!readWhole(path, bytes)) return flag;
    // Rounded up to whole units, with two zero units more so that reads near the end stay inside:
    // 20 bytes give 3 + 2 units.
    std::vector<int64_t> units((bytes.size() + 7) / 8 + 2, 0);
    if (!bytes.empty()) std::memcpy(units.data(), bytes.data(), bytes.size());
    // Only complete units can hold records; of 20 bytes these are 2, and the last 4 bytes belong
    // to the tail.
    const int32_t whole = static_cast<int32_t>(bytes.size() / 8);
    int32_t end = 0;
    b1EnvRecordExtent(units.data(), whole, &end);
    bool set = false;
    for (int32_t at = 0; at < end; at += wordAt(units, static_cast<size_t>(at), 1) + 1) {
        if (wordAt(units, static_cast<size_t>(at), 0) == 20018 && wordAt(units, static_cast<size_t>(at), 1) >= 1) {
            // The answer is the second word of the record's first data unit, 12 bytes from the
            // record's start. The word before it keeps the file's value.
            std::memcpy(reinterpret_cast<char*>(units.data() + at + 1) + 4, &flag, 4);
            set = true;
            break;
        }
    }
    // Cut to the file's own length, so the zero units added for reading are not written.
    std::string patched(reinterpret_cast<const char*>(units.data()), bytes.size());
    if (!set) {
        // Placed after the sound records, so that a damaged tail cannot hide it.
        const int32_t record[4] = {20018, 1, AutoSelectAttachments, flag};
        // Four words make 16 bytes, or two units, which agrees with the count of 1 after the tag.
        // Units are turned into bytes by the factor 8.
        patched.insert(static_cast<size_t>(end) * 8, reinterpret_cast<const char*>(record), sizeof record);
    }
    // The result is not looked at: the answer already holds for this run even when the file could
    // not be written.
    writeOver(path, patched);
    return flag;
}

int32_t b1KeepMenuLayout(void)
{
    std::string path;
    if (!kvdraw::keyValue("KANKYOU", path) || path.empty() || path.size() > 399) return 0;
    const int32_t size = m_aiqfsz(path.c_str());
    if (size <= 0 || size > (64 << 20)) return 0;
    std::string bytes;
    if (!readWhole(path, bytes)) return kv::fail(1);
    std::vector<int64_t> units((bytes.size() + 7) / 8 + 2, 0);
    std::memcpy(units.data(), bytes.data(), bytes.size());
    int32_t end = 0;
    b1EnvRecordExtent(units.data(), static_cast<int32_t>(bytes.size() / 8), &end);
    // The menus' layout as it stands now.
    std::vector<int64_t> layout(4096);
    int32_t written = 0;
    // The buffer doubles from 4096 units until the layout fits. The last try is made with 1048576
    // units; if that fails too, the file is left as it was.
    while (kv::shell::menuSettingsHooks().bnssav(layout.data(), static_cast<int32_t>(layout.size()), &written) != 0) {
        if (layout.size() >= (1u << 20)) return kv::fail(1);
        layout.resize(layout.size() * 2);
    }
    // The count comes from the hook and sets how many bytes are copied, so it is held within the
    // buffer.
    written = std::clamp<int32_t>(written, 0, static_cast<int32_t>(layout.size()));
    // Every other record kept in its place; the layout goes where the file's
    // first layout record stood, else after the last record, before any
    // damaged tail.
    std::string out;
    size_t place = std::string::npos;
    for (int32_t at = 0; at < end;) {
        const int32_t tag = wordAt(units, static_cast<size_t>(at), 0), n = wordAt(units, static_cast<size_t>(at), 1);
        const bool menus = tag == 20002 || tag == 20023 || tag == 20043;
        // The place is counted in the new text, not in the file. With a record of 2 units, then
        // layout records of 3 and 2 units, it is 16, and both layout records are dropped.
        if (menus && place == std::string::npos) place = out.size();
        if (!menus) out.append(bytes, static_cast<size_t>(at) * 8, static_cast<size_t>(n + 1) * 8);
        at += n + 1;
    }
    if (place == std::string::npos) place = out.size();
    out.insert(place, reinterpret_cast<const char*>(layout.data()), static_cast<size_t>(written) * 8);
    // Copies what follows the last record unchanged, including bytes that do not fill a unit.
    out.append(bytes, static_cast<size_t>(end) * 8, std::string::npos);
    // An unchanged layout leaves the file unwritten.
    if (out == bytes) return 0;
    return writeOver(path, out) ? 0 : kv::fail(1);
}

}  // extern "C"
