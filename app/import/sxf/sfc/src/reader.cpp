// The .sfc reader: the whole file is read and scanned at open into a list
// of instances (name, number, the span of their arguments); records are
// built from the arguments when a read call serves them, so that a damaged
// instance costs only itself.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hlwaz/libreset.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"

namespace {

// Int, Count and Families are read as one int32, Count refusing negatives and Families values
// outside 0 to SXF_HATCH_FAMILIES. DblArr and IntArr become heap arrays owned by the record;
// Pitches, Int4 and Dbl4 are copied into room inside the record itself.
enum class FieldType { Int, Dbl, Str, Count, Families, DblArr, IntArr, Pitches, Int4, Dbl4 };
enum class Group { Table, Assembly, Feature };

// One argument of an instance, as a byte offset into its record. fill walks the fields in table
// order, which therefore has to be the order of the arguments in the file.
struct Field {
    FieldType type;
    uint32_t offset;
    uint32_t countOffset;  // lists: the count field their length must equal
};

// One row of the kind table. instance is compared with a lowercased name from the file, so it has
// to be lower case itself; number picks the slot of Model::tables or Model::assemblies; size is
// the number of bytes build allocates.
struct Kind {
    const char* instance;
    Group group;
    int number;
    const char* name;
    size_t size;
    std::span<const Field> fields;
};

// R is the record type that the lambda in SXF_KIND declares, so F and L work only inside a row. F
// leaves countOffset at 0, which fill does not look at for these types.
#define F(t, m) \
    Field { FieldType::t, static_cast<uint32_t>(offsetof(R, m)), 0 }
#define L(t, m, c) \
    Field { FieldType::t, static_cast<uint32_t>(offsetof(R, m)), static_cast<uint32_t>(offsetof(R, c)) }
// The fields sit in a static array within the lambda because the span outlives the call; an
// ordinary local array would leave it dangling.
#define SXF_KIND(rec, inst, grp, num, kind, ...)          \
    Kind{inst, Group::grp, num, kind, sizeof(rec), [] {   \
             using R = rec;                               \
             static const Field fields[] = {__VA_ARGS__}; \
             return std::span<const Field>(fields);       \
         }()},

// Instance::kind and Live::kind are indices into this array.
const Kind kKinds[] = {
#include "sfc/features.def"
};

#undef SXF_KIND
#undef L
#undef F

// Also keeps byte offsets within the uint32_t of Instance::argBegin and argEnd.
constexpr size_t kMaxFileBytes = size_t{1} << 28;
constexpr size_t kMaxInstances = size_t{1} << 24;
constexpr size_t kMaxMessages = 64;
// One byte of a text field is kept for the terminating zero.
constexpr size_t kMaxText = SXF_TEXT_FIELD - 1;

// The position plus 1 is the number SXFread_table returns: "black" gives 1, "darkgray" 16, and
// user colours go on from 17.
const char* const kPreColours[16] = {"black",     "red",      "green",     "blue",    "yellow", "magenta",
                                     "cyan",      "white",    "deeppink",  "brown",   "orange", "lightgreen",
                                     "lightblue", "lavender", "lightgray", "darkgray"};
// Numbered as the importer's preset line types (1 solid ... 15).
const char* const kPreLineTypes[16] = {"continuous",
                                       "dashed",
                                       "dashed spaced",
                                       "long dashed dotted",
                                       "long dashed double-dotted",
                                       "long dashed triplicate-dotted",
                                       "dotted",
                                       "chain",
                                       "chain double dash",
                                       "dashed dotted",
                                       "double-dashed dotted",
                                       "dashed double-dotted",
                                       "double-dashed double-dotted",
                                       "dashed triplicate-dotted",
                                       "double-dashed triplicate-dotted",
                                       "reserved"};

// argBegin is the offset just past the opening bracket and argEnd that of the closing one, both
// into Model::bytes. No argument is read until build, so bytes has to stay unchanged while the
// file is open.
struct Instance {
    int32_t number = 0;
    int32_t kind = -1;  // index into kKinds, -1 when not known
    int32_t error = 0;  // a damage found by the scan
    uint32_t argBegin = 0, argEnd = 0;
    std::string upper;  // kind name of an unknown instance
};

// Both members hold indices into Model::instances. The features are those that stood before the
// assembly's own instance in the file.
struct Assembly {
    uint32_t instance;
    std::vector<uint32_t> features;
};

// Everything about the open file. The Next members are the read cursors, one per table or assembly
// type. current points into one of the assemblies vectors, which works because they no longer grow
// once the open has finished.
struct Model {
    std::string bytes;
    std::vector<Instance> instances;
    std::vector<uint32_t> tables[8];
    size_t tableNext[8] = {};
    std::vector<Assembly> assemblies[4];
    size_t assemblyNext[4] = {};
    const Assembly* current = nullptr;
    size_t featureNext = 0;
};

// What freeRecord needs to know about a bare pointer that a caller hands back.
struct Live {
    int32_t kind;  // -1: a layer-only record
};

// Non-null exactly while a file is open; the calls test it before touching anything of the file.
std::unique_ptr<Model> g_model;
std::unordered_map<void*, Live> g_live;
// Oldest first. Closing the file leaves them in place, so a caller can still fetch them
// afterwards.
std::vector<std::pair<int, std::string>> g_messages;

// Queues the message and returns the code, so that callers can write "return fail(...)". When 64
// are pending the oldest gives way, and the text is cut to kMaxText so that SXFPopMsg can copy it
// with its zero into the caller's buffer.
int fail(int code, std::string text)
{
    if (g_messages.size() >= kMaxMessages) g_messages.erase(g_messages.begin());
    if (text.size() > kMaxText) text.resize(kMaxText);
    g_messages.emplace_back(code, std::move(text));
    return code;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Ignores the case of the file's name by lowercasing that side only. Returns an index into kKinds,
// or -1, which marks an unknown kind and is not an error.
int findKind(std::string_view name)
{
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        std::string_view k = kKinds[i].instance;
        if (k.size() != name.size()) continue;
        bool same = true;
        for (size_t j = 0; j < k.size() && same; ++j) same = lower(name[j]) == k[j];
        if (same) return static_cast<int>(i);
    }
    return -1;
}

// The scan of the whole file at open.
class Scanner {
public:
    // s is the bytes member of m itself; the scan adds to m.instances and leaves the bytes alone.
    Scanner(const std::string& s, Model& m) : s_(s), m_(m) {}

    // 0, or the reason the file is refused.
    const char* run()
    {
        size_t p = 0;
        while (p < s_.size() && isSpace(s_[p])) ++p;
        if (!startsAt(p, "ISO-10303-21;")) return "no ISO-10303-21 statement";
        // The length of "ISO-10303-21;".
        p += 13;
        bool header = false, inData = false, data = false, end = false;
        while (p < s_.size() && !end) {
            const char c = s_[p];
            // Skipped as a whole, so that a keyword or a comment mark inside quotes has no effect.
            if (c == '\'') {
                p = skipString(p);
                if (p == npos) return "a text is not closed";
            } else if (c == '/' && startsAt(p, "/*")) {
                // SXF comments are read only within DATA; anywhere else they are passed over like
                // plain comments.
                if (inData && startsAt(p, "/*SXF")) {
                    const char* why = comment(p);
                    if (why) return why;
                } else {
                    const size_t q = s_.find("*/", p + 2);
                    if (q == std::string::npos) return "a comment is not closed";
                    p = q + 2;
                }
            } else if ((c >= 'A' && c <= 'Z') && (p == 0 || !(isNameChar(s_[p - 1]) || s_[p - 1] == '-'))) {
                // The hyphen counts as part of a word, so END-ISO-10303-21 is compared in one
                // piece.
                size_t q = p;
                while (q < s_.size() && (isNameChar(s_[q]) || s_[q] == '-')) ++q;
                const std::string_view word(s_.data() + p, q - p);
                size_t r = q;
                while (r < s_.size() && isSpace(s_[r])) ++r;
                // A word is a section keyword only when a ";" follows, with or without space
                // between: "DATA ;" counts, "DATA(" does not.
                if (r < s_.size() && s_[r] == ';') {
                    // The flags enforce the order: DATA counts only after HEADER, and the ENDSEC
                    // that closes the header is ignored because inData is still false. data turns
                    // true only when a DATA section has been closed.
                    if (word == "HEADER" && !inData) header = true;
                    if (word == "DATA" && header) inData = true;
                    if (word == "ENDSEC" && inData) inData = false, data = true;
                    if (word == "END-ISO-10303-21") end = true;
                }
                p = q;
            } else {
                ++p;
            }
        }
        if (!header) return "no HEADER section";
        // inData still set here means that DATA was opened but its ENDSEC did not come.
        if (!data) return inData ? "the DATA section is not closed" : "no DATA section";
        if (!end) return "no END-ISO-10303-21 statement";
        return nullptr;
    }

private:
    static constexpr size_t npos = std::string::npos;

    // p may equal the size of the text, which compares as unequal; beyond it std::string::compare
    // would throw.
    bool startsAt(size_t p, std::string_view t) const { return s_.compare(p, t.size(), t) == 0; }

    // Past the closing quote of the text opening at p, npos when none.
    size_t skipString(size_t p) const
    {
        // A doubled quote is a quote within the text and does not end it. For 'a''b' opening at 0,
        // the pair at 2 and 3 is stepped over and the quote at 5 closes, so 6 is returned.
        for (size_t q = p + 1; q < s_.size(); ++q) {
            if (s_[q] != '\'') continue;
            if (q + 1 < s_.size() && s_[q + 1] == '\'') {
                ++q;
                continue;
            }
            return q + 1;
        }
        return npos;
    }

    // One SXF comment opening at p; p ends past it.
    const char* comment(size_t& p)
    {
        p += 5;
        while (p < s_.size() && ((s_[p] >= '0' && s_[p] <= '9') || s_[p] == '.')) ++p;
        for (;;) {
            while (p < s_.size() && isSpace(s_[p])) ++p;
            if (p >= s_.size()) return "an SXF comment is not closed";
            if (startsAt(p, "SXF*/")) {
                p += 5;
                return nullptr;
            }
            // Unlike a damaged instance, this refuses the whole file.
            if (m_.instances.size() >= kMaxInstances) return "too many instances";
            Instance in;
            // Two kinds of failure: npos means the file ended and the open fails, anything else is
            // damage to this one instance.
            if (!instance(p, in)) {
                if (p == npos) return "an SXF comment is not closed";
                // The damaged instance stays in the list, and build reports it when its turn
                // comes. If its name was read it keeps its kind and its place in that table or
                // assembly list; if not, it counts as a feature.
                in.error = SXF_MALFORMED;
                resync(p);
                if (p == npos) return "an SXF comment is not closed";
            }
            m_.instances.push_back(std::move(in));
        }
    }

    // Steps to the next instance or the end of the comment.
    void resync(size_t& p) const
    {
        // Texts are stepped over so that a "#" inside quotes is not taken for the next instance.
        // The loop in comment moves on in any case: either instance has already passed a "#", or p
        // stands on some other character, which is skipped here.
        while (p < s_.size()) {
            if (s_[p] == '#' || startsAt(p, "SXF*/")) return;
            if (s_[p] == '\'') {
                p = skipString(p);
                if (p == npos) return;
            } else {
                ++p;
            }
        }
        p = npos;
    }

    // "#n = name(arguments)" and an optional ";"; false on damage, with p
    // where the scan stopped (npos: the file ended).
    bool instance(size_t& p, Instance& in) const
    {
        if (s_[p] != '#') return false;
        ++p;
        int64_t n = 0;
        size_t digits = 0;
        while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9') {
            // Stops growing once past INT32_MAX, so a long run of digits cannot overflow the
            // int64_t; the rest is still consumed and the number refused below.
            if (n <= INT32_MAX) n = n * 10 + (s_[p] - '0');
            ++p, ++digits;
        }
        if (digits == 0 || n <= 0 || n > INT32_MAX) return false;
        // Set before the remaining checks, so that a message about later damage can name the
        // instance.
        in.number = static_cast<int32_t>(n);
        skipSpace(p);
        if (p >= s_.size() || s_[p] != '=') return false;
        ++p;
        skipSpace(p);
        const size_t nameAt = p;
        while (p < s_.size() && isNameChar(s_[p])) ++p;
        if (p == nameAt) return false;
        const std::string_view name(s_.data() + nameAt, p - nameAt);
        in.kind = findKind(name);
        if (in.kind < 0) {
            // An unknown name is turned into a kind name: "foo_feature" becomes "FOO". Cutting it
            // to kMaxText first lets SXFread_next_feature copy it into the caller's buffer.
            std::string u;
            for (char c : name.substr(0, kMaxText)) u.push_back(upper(c));
            if (u.size() > 8 && u.ends_with("_FEATURE")) u.resize(u.size() - 8);
            in.upper = std::move(u);
        }
        skipSpace(p);
        if (p >= s_.size() || s_[p] != '(') return false;
        in.argBegin = static_cast<uint32_t>(p + 1);
        // p still stands on the opening bracket, so the first pass makes depth 1. For "(1,(2,3))"
        // starting at 0, depth goes 1, 2, 1, 0 and the loop stops at 8: argBegin 1, argEnd 8,
        // arguments "1,(2,3)".
        int depth = 0;
        while (p < s_.size()) {
            const char c = s_[p];
            if (c == '\'') {
                p = skipString(p);
                if (p == npos) return false;
                continue;
            }
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) break;
            // A missing bracket must not swallow what follows the comment. p is left on the end
            // mark, where resync returns at once and comment closes normally.
            if (startsAt(p, "SXF*/")) return false;
            ++p;
        }
        if (p >= s_.size()) {
            p = npos;
            return false;
        }
        in.argEnd = static_cast<uint32_t>(p);
        ++p;
        skipSpace(p);
        if (p < s_.size() && s_[p] == ';') ++p;
        return true;
    }

    void skipSpace(size_t& p) const
    {
        while (p < s_.size() && isSpace(s_[p])) ++p;
    }

    const std::string& s_;
    Model& m_;
};

// The arguments of one instance, read value by value.
class Args {
public:
    // Only a view of the bytes, which have to outlive this object. A read that fails may leave p_
    // inside the value, so callers stop reading after one.
    Args(std::string_view s) : s_(s) {}

    void space()
    {
        while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
    }
    bool atEnd()
    {
        space();
        return p_ >= s_.size();
    }
    bool comma()
    {
        space();
        if (p_ >= s_.size() || s_[p_] != ',') return false;
        ++p_;
        return true;
    }
    // Consumes the "$" only when there is one, so the caller can go on to try a value at the same
    // place.
    bool unset()
    {
        space();
        if (p_ < s_.size() && s_[p_] == '$') {
            ++p_;
            return true;
        }
        return false;
    }

    // A quoted text, '' standing for one quote; its bytes kept as they are.
    bool text(std::string& out)
    {
        space();
        if (p_ >= s_.size() || s_[p_] != '\'') return false;
        out.clear();
        // p_ moves only once the closing quote is found.
        for (size_t q = p_ + 1; q < s_.size(); ++q) {
            if (s_[q] == '\'') {
                if (q + 1 < s_.size() && s_[q + 1] == '\'') {
                    out.push_back('\'');
                    ++q;
                    continue;
                }
                p_ = q + 1;
                return true;
            }
            out.push_back(s_[q]);
        }
        return false;
    }

    // A number, plain or quoted, or "$" for 0.
    bool number(double& v)
    {
        // Accepts 1.5, '1.5' and $, the last giving 0.
        if (unset()) {
            v = 0;
            return true;
        }
        space();
        if (p_ < s_.size() && s_[p_] == '\'') {
            std::string t;
            if (!text(t)) return false;
            return parse(t, v);
        }
        // Collects characters that can occur in a number and leaves the judgement to parse: "1-2"
        // is taken whole and then refused.
        const size_t b = p_;
        while (p_ < s_.size() && numberChar(s_[p_])) ++p_;
        return parse(s_.substr(b, p_ - b), v);
    }

    bool integer(int32_t& v)
    {
        double d = 0;
        if (!number(d)) return false;
        // The range is tested before the cast, which would be undefined for a value too large.
        // Written as a negated test it also refuses a NaN, which a quoted 'nan' can yield. "3.0"
        // passes as 3, "3.5" does not.
        if (!(d >= INT32_MIN && d <= INT32_MAX) || d != static_cast<double>(static_cast<int64_t>(d))) return false;
        v = static_cast<int32_t>(d);
        return true;
    }

    // "(" numbers ")" into out, or "$" for none.
    bool list(std::vector<double>& out, size_t most)
    {
        // "$" and "()" both give an empty list and true. most is checked before a value is read:
        // with most 2, "(1,2,3)" fails at the third. "(1,)" fails too, since no number follows the
        // comma.
        out.clear();
        if (unset()) return true;
        space();
        if (p_ >= s_.size() || s_[p_] != '(') return false;
        ++p_;
        space();
        if (p_ < s_.size() && s_[p_] == ')') {
            ++p_;
            return true;
        }
        for (;;) {
            double d = 0;
            if (out.size() >= most || !number(d)) return false;
            out.push_back(d);
            space();
            if (p_ < s_.size() && s_[p_] == ')') {
                ++p_;
                return true;
            }
            if (!comma()) return false;
        }
    }

private:
    static bool numberChar(char c)
    {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }

    static bool parse(std::string_view t, double& v)
    {
        // std::from_chars takes no leading "+", so one is removed here; a second one is refused.
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        if (t.empty() || t[0] == '+') return false;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole of t has to be used up, so trailing characters make the value invalid, as does
        // a number outside the range of double.
        return r.ec == std::errc() && r.ptr == t.data() + t.size();
    }

    std::string_view s_;
    size_t p_ = 0;
};

// Also works on a record that fill left half done: records start zeroed, so an array not yet read
// has a null data pointer, which free ignores. Kind -1 owns no arrays.
void freeRecord(void* record, int32_t kind)
{
    if (kind >= 0) {
        for (const Field& f : kKinds[kind].fields) {
            if (f.type == FieldType::DblArr || f.type == FieldType::IntArr) {
                std::free(reinterpret_cast<SxfArray*>(static_cast<char*>(record) + f.offset)->data);
            }
        }
    }
    std::free(record);
}

// The same test as in Args::integer, for values that came through a list as doubles.
bool isInteger(double d)
{
    return d >= INT32_MIN && d <= INT32_MAX && d == static_cast<double>(static_cast<int64_t>(d));
}

// Fills a new record of kind k from the arguments; 0 or a failure code.
int fill(const Kind& k, std::string_view args, char* rec)
{
    // rec has to be zeroed: an unset text, the terminating zero of a text and the unused tail of a
    // fixed list are all left as they were. On failure the arrays already attached stay with the
    // record for the caller to free.
    Args a(args);
    std::string text;
    std::vector<double> values;
    bool first = true;
    for (const Field& f : k.fields) {
        if (!first && !a.comma()) return SXF_MALFORMED;
        first = false;
        char* at = rec + f.offset;
        switch (f.type) {
        case FieldType::Int:
        case FieldType::Count:
        case FieldType::Families: {
            int32_t v = 0;
            if (!a.integer(v)) return SXF_MALFORMED;
            // A negative count would turn into a huge size_t when the list is read.
            if (f.type == FieldType::Count && v < 0) return SXF_MALFORMED;
            if (f.type == FieldType::Families && (v < 0 || v > SXF_HATCH_FAMILIES)) return SXF_MALFORMED;
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case FieldType::Dbl: {
            double v = 0;
            if (!a.number(v)) return SXF_MALFORMED;
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case FieldType::Str:
            if (a.unset()) break;
            if (!a.text(text)) return SXF_MALFORMED;
            if (text.size() > kMaxText) return SXF_TEXT_TOO_LONG;
            // No zero is written; the length check leaves at least one zero byte of the field
            // after the text.
            std::memcpy(at, text.data(), text.size());
            break;
        case FieldType::DblArr:
        case FieldType::IntArr:
        case FieldType::Pitches: {
            int32_t count = 0;
            // Read back from the record, so the count has to come before its list in the kind's
            // fields. With count 3, "(1,2)" is malformed for having too few values; with count 2,
            // "(1,2,3)" for having too many.
            std::memcpy(&count, rec + f.countOffset, sizeof count);
            // Pitches go into a fixed array, so the limit is its capacity and not the count the
            // file claims.
            const size_t most = f.type == FieldType::Pitches ? size_t{SXF_PITCH_MAX} : static_cast<size_t>(count);
            if (!a.list(values, most) || values.size() != static_cast<size_t>(count)) return SXF_MALFORMED;
            if (f.type == FieldType::Pitches) {
                std::memcpy(at, values.data(), values.size() * sizeof(double));
                break;
            }
            auto* arr = reinterpret_cast<SxfArray*>(at);
            // Leaves data null and count 0.
            if (values.empty()) break;
            if (f.type == FieldType::DblArr) {
                auto* d = static_cast<double*>(std::malloc(values.size() * sizeof(double)));
                if (!d) return SXF_MALFORMED;
                std::memcpy(d, values.data(), values.size() * sizeof(double));
                arr->data = d;
            } else {
                auto* d = static_cast<int32_t*>(std::malloc(values.size() * sizeof(int32_t)));
                if (!d) return SXF_MALFORMED;
                for (size_t i = 0; i < values.size(); ++i) {
                    if (!isInteger(values[i])) {
                        // d is not attached to the record yet, so freeRecord could not release it.
                        std::free(d);
                        return SXF_MALFORMED;
                    }
                    d[i] = static_cast<int32_t>(values[i]);
                }
                arr->data = d;
            }
            arr->count = arr->capacity = static_cast<int64_t>(values.size());
            break;
        }
        // Unlike the counted lists, a shorter list is accepted here and the remaining places stay
        // 0.
        case FieldType::Int4: {
            if (!a.list(values, SXF_HATCH_FAMILIES)) return SXF_MALFORMED;
            for (size_t i = 0; i < values.size(); ++i) {
                if (!isInteger(values[i])) return SXF_MALFORMED;
                const int32_t v = static_cast<int32_t>(values[i]);
                std::memcpy(at + i * sizeof v, &v, sizeof v);
            }
            break;
        }
        case FieldType::Dbl4:
            if (!a.list(values, SXF_HATCH_FAMILIES)) return SXF_MALFORMED;
            std::memcpy(at, values.data(), values.size() * sizeof(double));
            break;
        }
    }
    // Surplus arguments are damage too.
    return a.atEnd() ? 0 : SXF_MALFORMED;
}

// The record of instance i: 0 with *out, or a failure code with a message.
int build(const Instance& in, void** out)
{
    *out = nullptr;
    // Needs g_model to be set; the view reaches into its bytes.
    const std::string_view args(g_model->bytes.data() + in.argBegin, in.argEnd - in.argBegin);
    // Built only for a message: most records are served without one.
    auto label = [&in] {
        return "#" + std::to_string(in.number) + " " +
               (in.kind >= 0 ? std::string(kKinds[in.kind].instance) : in.upper);
    };
    if (in.error) return fail(in.error, "malformed instance " + label());
    // An unknown kind is still served, with no more than its first argument as the layer. If that
    // is not an integer the layer stays 0, and the other arguments are not examined.
    if (in.kind < 0) {
        auto* rec = static_cast<SxfLayerOnlyRecord*>(std::calloc(1, sizeof(SxfLayerOnlyRecord)));
        if (!rec) return fail(SXF_MALFORMED, "no memory for " + label());
        Args a(args);
        int32_t layer = 0;
        if (a.integer(layer)) rec->layer = layer;
        g_live.emplace(rec, Live{-1});
        *out = rec;
        return 0;
    }
    const Kind& k = kKinds[in.kind];
    // The zeroing is what fill and freeRecord rely on.
    char* rec = static_cast<char*>(std::calloc(1, k.size));
    if (!rec) return fail(SXF_MALFORMED, "no memory for " + label());
    const int rc = fill(k, args, rec);
    // The record has not been entered in g_live yet, so it is freed here and the caller gets a
    // null pointer.
    if (rc) {
        freeRecord(rec, in.kind);
        if (rc == SXF_TEXT_TOO_LONG) return fail(rc, "a text longer than 256 bytes in " + label());
        return fail(rc, "malformed arguments of " + label());
    }
    g_live.emplace(rec, Live{in.kind});
    *out = rec;
    return 0;
}

// Pointers the caller still holds become invalid here, whether or not they were deleted first.
void closeModel()
{
    for (auto& [rec, live] : g_live) freeRecord(rec, live.kind);
    g_live.clear();
    g_model.reset();
}

// Goes further than SXFclose_part21: pending messages are dropped as well.
void resetReader()
{
    closeModel();
    g_messages.clear();
}

// Exact comparison, case included. Numbers start at 1, which leaves 0 for a name not found.
int32_t nameNumber(const char* name, const char* const (&names)[16])
{
    for (int32_t i = 0; i < 16; ++i)
        if (std::strcmp(name, names[i]) == 0) return i + 1;
    return 0;
}

// Indexed by table type; SXFread_table refuses type 0 before it gets here.
const char* const kEndText[8] = {"",
                                 "no layer entry",
                                 "end of the predefined colours",
                                 "end of the user colours",
                                 "end of the predefined line types",
                                 "end of the user line types",
                                 "end of the line widths",
                                 "end of the fonts"};

}  // namespace

KV_LIBRARY_RESET(kvsfc, 1, resetReader)

int SXFopen_part21(const char* path, int mode, double, double, double, int, int, char*, char*, char*, char*)
{
    if (mode != 0) return fail(SXF_WRITE_NOT_OFFERED, "only reading (mode 0) is offered");
    if (g_model) return fail(SXF_OUT_OF_ORDER, "a file is open already");
    if (!path) return fail(SXF_OUT_OF_ORDER, "no file name");
    // Comes after the argument checks, so a refused call, such as a second open, leaves earlier
    // messages pending.
    g_messages.clear();
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fail(SXF_NOT_SXF, std::string("cannot open ") + path);
    auto m = std::make_unique<Model>();
    char chunk[65536];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (m->bytes.size() + got > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        m->bytes.append(chunk, got);
    }
    // Has to be asked before fclose, after which f may no longer be used.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge) return fail(SXF_NOT_SXF, "the file is larger than 2^28 bytes");
    if (bad) return fail(SXF_NOT_SXF, std::string("cannot read ") + path);
    // g_model is assigned only at the very end, so a refused file leaves the reader closed and
    // another open can follow.
    if (const char* why = Scanner(m->bytes, *m).run()) return fail(SXF_NOT_SXF, std::string("not an SXF file: ") + why);

    // Features precede the assembly they belong to. They gather here until an assembly instance
    // takes them all: two features and then a sheet give the sheet both. Table entries in between
    // do not disturb this.
    std::vector<uint32_t> pending;
    for (uint32_t i = 0; i < m->instances.size(); ++i) {
        const Instance& in = m->instances[i];
        const Group g = in.kind >= 0 ? kKinds[in.kind].group : Group::Feature;
        const int n = in.kind >= 0 ? kKinds[in.kind].number : 0;
        if (g == Group::Table) {
            m->tables[n].push_back(i);
        } else if (g == Group::Assembly) {
            m->assemblies[n].push_back(Assembly{i, std::move(pending)});
            // A moved-from vector has no guaranteed contents, so it is emptied explicitly for the
            // next assembly.
            pending.clear();
        } else {
            pending.push_back(i);
        }
    }
    g_model = std::move(m);
    return 0;
}

int SXFset_file_version_part21(char*) { return fail(SXF_WRITE_NOT_OFFERED, "writing is not offered"); }

int SXFclose_part21(void)
{
    if (!g_model) return fail(SXF_OUT_OF_ORDER, "no file is open");
    closeModel();
    return 0;
}

int SXFread_table(int type, void* record, int* end_flag)
{
    if (!g_model) return fail(SXF_OUT_OF_ORDER, "no file is open");
    if (type < 1 || type > 7 || !record || !end_flag) return fail(SXF_OUT_OF_ORDER, "bad table request");
    Model& m = *g_model;
    const auto& table = m.tables[type];
    size_t& next = m.tableNext[type];
    // Done before the end check, so the caller sees a zeroed record at the end of the table as
    // well.
    std::memset(record, 0, sizeof(SxfTableRecord));
    if (next >= table.size()) {
        *end_flag = 1;
        // Types 2 to 7 count down from SXF_END_PRE_COLOURS: type 5 gives -20042 - 3 = -20045.
        return fail(type == 1 ? int{SXF_NO_LAYER} : int{SXF_END_PRE_COLOURS} - (type - 2), kEndText[type]);
    }
    // The cursor moves before the entry is built, so a damaged entry fails once and the next call
    // goes on behind it. It still uses up its position: if the second user colour is damaged, the
    // third is 17 + 2 = 19. Only the layer table flags its last entry; the others end with their
    // code.
    const size_t position = next++;
    *end_flag = type == 1 && next == table.size() ? 1 : 0;
    void* built = nullptr;
    const Instance& in = m.instances[table[position]];
    const int rc = build(in, &built);
    if (rc) return rc;
    // The caller owns record, so the built one is copied and released at once. The copy is
    // shallow: a table kind has to fit in SxfTableRecord and keep its lists inside the record, as
    // heap arrays would be freed with the original.
    std::memcpy(record, built, kKinds[in.kind].size);
    g_live.erase(built);
    freeRecord(built, in.kind);
    auto* entry = static_cast<SxfTableRecord*>(record);
    switch (type) {
    // The number comes from the name, not from the position in the file: "red" is 2 wherever it
    // stands.
    case 2: {
        const int32_t n = nameNumber(entry->preColour.name, kPreColours);
        if (n == 0) return fail(SXF_MALFORMED, "unknown predefined colour " + std::string(entry->preColour.name));
        return n;
    }
    case 3: {
        const SxfUserColourRecord& c = entry->userColour;
        for (int32_t v : {c.red, c.green, c.blue})
            if (v < 0 || v > 255) return fail(SXF_MALFORMED, "a colour component outside 0 to 255");
        // The 16 predefined colours take 1 to 16.
        return static_cast<int>(17 + position);
    }
    case 4: {
        const int32_t n = nameNumber(entry->preLineType.name, kPreLineTypes);
        if (n == 0) return fail(SXF_MALFORMED, "unknown predefined line type " + std::string(entry->preLineType.name));
        return n;
    }
    case 5: return static_cast<int>(17 + position);
    // Layers, widths and fonts are numbered from 1 in file order.
    default: return static_cast<int>(1 + position);
    }
}

int SXFread_assembly_name(int type, void** record, int* end_flag)
{
    if (!g_model) return fail(SXF_OUT_OF_ORDER, "no file is open");
    if (type < 1 || type > 3 || !record || !end_flag) return fail(SXF_OUT_OF_ORDER, "bad assembly request");
    Model& m = *g_model;
    *record = nullptr;
    auto& list = m.assemblies[type];
    size_t& next = m.assemblyNext[type];
    // Cleared first, so that after the last assembly a feature read is refused instead of
    // continuing with the previous one.
    m.current = nullptr;
    if (next >= list.size()) {
        *end_flag = 1;
        return fail(SXF_NO_ASSEMBLY, "no assembly left");
    }
    const Assembly& a = list[next++];
    *end_flag = next == list.size() ? 1 : 0;
    // Set before build, so the features of an assembly whose own record fails can still be read.
    m.current = &a;
    m.featureNext = 0;
    const Instance& in = m.instances[a.instance];
    const int rc = build(in, record);
    return rc ? rc : in.number;
}

int SXFdelete_assembly(int, void* record)
{
    if (!g_model) return fail(SXF_OUT_OF_ORDER, "no file is open");
    // The pointer is only looked up, not followed, until it is known to be live. Null, a foreign
    // pointer or a second delete ends in -20053.
    const auto it = g_live.find(record);
    if (it == g_live.end()) return fail(SXF_OUT_OF_ORDER, "not a record of this file");
    // Needs the kind held in the entry, so the entry is erased afterwards.
    freeRecord(record, it->second.kind);
    g_live.erase(it);
    return 0;
}

int SXFread_next_feature(char* kind, void** record, int* end_flag)
{
    if (!g_model) return fail(SXF_OUT_OF_ORDER, "no file is open");
    if (!kind || !record || !end_flag) return fail(SXF_OUT_OF_ORDER, "bad feature request");
    Model& m = *g_model;
    *record = nullptr;
    kind[0] = '\0';
    if (!m.current) {
        *end_flag = 1;
        return fail(SXF_OUT_OF_ORDER, "no assembly is being read");
    }
    const auto& features = m.current->features;
    // Reached for an assembly without features and for calls after its last one. 0 cannot be
    // mistaken for an instance number, as the scan accepts none below 1.
    if (m.featureNext >= features.size()) {
        *end_flag = 1;
        return 0;
    }
    // Advances before the build, so a damaged feature costs one failed call and the next one is
    // served after it.
    const Instance& in = m.instances[features[m.featureNext++]];
    *end_flag = m.featureNext == features.size() ? 1 : 0;
    // An instance the table does not know may not pass for a kind it does:
    // its record is not laid out as that kind's.
    if (in.kind < 0)
        for (const Kind& k : kKinds)
            if (in.upper == k.name) return fail(SXF_MALFORMED, "unknown instance named as the kind " + in.upper);
    // Both branches yield a temporary string, whose life the reference extends to the end of the
    // function.
    const std::string& name = in.kind >= 0 ? std::string(kKinds[in.kind].name) : in.upper;
    // Filled in before build, so the caller learns the kind even when the record fails.
    std::memcpy(kind, name.data(), name.size());
    kind[name.size()] = '\0';
    const int rc = build(in, record);
    return rc ? rc : in.number;
}

// g_live knows the kind of the record, so neither the name passed in nor the difference between
// feature and assembly matters.
int SXFdelete_feature(char*, void* record) { return SXFdelete_assembly(0, record); }

int SXFPopMsg(char* text1, int* number, char* text2)
{
    if (text1) text1[0] = '\0';
    if (g_messages.empty()) {
        if (number) *number = 0;
        if (text2) text2[0] = '\0';
        return 1;
    }
    // References into the last entry, so pop_back has to wait until both have been copied out.
    const auto& [code, text] = g_messages.back();
    if (number) *number = code;
    if (text2) {
        std::memcpy(text2, text.data(), text.size());
        text2[text.size()] = '\0';
    }
    g_messages.pop_back();
    return 0;
}

// Table entries do not count, as SXFread_table releases its temporary record before returning.
int64_t kvSfcLiveRecords(void) { return static_cast<int64_t>(g_live.size()); }
