// The registry of late-bound tables, their installs and the bindings of the
// program's composition (see latebound.h).
//
// Invariants
//  - Every table is registered once, when it is made (at the latest before
//    main), and lives for the run.
//  - A note names the slot of a copy and the routine the slot held when it
//    was taken; an install takes the notes of the copy it installs, and only
//    a note whose routine the slot still holds names that slot's binding.
//  - Bindings are kept only while a composition is open; opening the
//    outermost one forgets those of the last.
#include "hlwaz/latebound.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace kv {

struct LateNote {
    const unsigned char* slot;
    LateSlot routine;
    const char* text;
    const char* file;
    bool chain;
};

struct LateRegistry {
    std::vector<LateTableBase*> tables;
    std::vector<std::vector<std::vector<LateBinding>>> bindings;  // per table, per entry
    std::vector<LateNote> notes;
    std::vector<LateNote> lost;  // notes of copies the last composition never installed
    int depth = 0;               // compositions open
#ifdef NDEBUG
    bool strict = false;
#else
    bool strict = true;
#endif

    static LateRegistry& get()
    {
        static LateRegistry r;
        return r;
    }
};

namespace {

LateSlot slotAt(const void* table, size_t i)
{
    LateSlot s;
    std::memcpy(&s, static_cast<const unsigned char*>(table) + i * sizeof(LateSlot), sizeof s);
    return s;
}

// A binding file as a path inside the source tree, whether the build named
// it from the tree's root or from a build folder inside the tree.
std::string_view sourcePath(std::string_view file)
{
#ifdef KV_SOURCE_DIR
    constexpr std::string_view root = KV_SOURCE_DIR;
    if (file.starts_with(root)) return file.substr(root.size());
#endif
    while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file.find('/') + 1);
    return file;
}

bool nameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Past the string or character literal that starts at i.
size_t skipLiteral(std::string_view s, size_t i)
{
    const char quote = s[i];
    for (++i; i < s.size() && s[i] != quote; ++i)
        if (s[i] == '\\') ++i;
    return i + 1;
}

// Whether the name at i is declared there (it follows a type or a *, & of one).
bool declares(std::string_view text, size_t i)
{
    size_t k = i;
    while (k > 0 && text[k - 1] == ' ') --k;
    if (k > 0 && (text[k - 1] == '*' || text[k - 1] == '&')) return true;
    const size_t end = k;
    while (k > 0 && nameChar(text[k - 1])) --k;
    const std::string_view before = text.substr(k, end - k);
    return before == "int32_t" || before == "int64_t" || before == "double" || before == "float" || before == "auto" ||
           before == "int" || before == "char" || before == "bool" || before == "uint8_t" || before == "size_t" ||
           before == "uint32_t";
}

// A lambda is named after the first routine its body calls
// ("lambda:aoRepaint"), else the first name it reads ("lambda:awCurWin"),
// else "lambda"; anything else is the binder's text without its blanks and
// without a leading &, + or ::.
std::string routineName(std::string_view text)
{
    std::string out;
    if (!text.starts_with("[")) {
        for (char c : text)
            if (c != ' ' && c != '\t' && c != '\n') out += c;
        if (out.starts_with("&") || out.starts_with("+")) out.erase(0, 1);
        if (out.starts_with("::")) out.erase(0, 2);
        return out;
    }
    static constexpr std::string_view kNotNames[] = {
        "if",         "for",      "while",   "switch",   "return",  "sizeof",    "static_cast", "reinterpret_cast",
        "const_cast", "decltype", "alignof", "noexcept", "const",   "auto",      "void",        "bool",
        "true",       "false",    "nullptr", "int32_t",  "int64_t", "uint8_t",   "uint32_t",    "int",
        "double",     "float",    "char",    "size_t",   "static",  "constexpr", "else",        "break",
        "continue",   "case",     "default", "do"};
    // Past the capture and the parameters: names declared there are the lambda's own.
    const size_t body = text.find('{');
    if (body == std::string_view::npos) return "lambda";
    std::vector<std::string_view> own;
    for (size_t i = 0; i < body;) {
        if (!nameChar(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < body && nameChar(text[end])) ++end;
        own.push_back(text.substr(i, end - i));
        i = end;
    }
    std::string_view read;
    for (size_t i = body + 1; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = skipLiteral(text, i);
            continue;
        }
        if (!nameChar(c) || (c >= '0' && c <= '9')) {
            ++i;
            continue;
        }
        // A name with its qualifiers and members: a::b, x().y, p->q.
        size_t end = i;
        for (;;) {
            while (end < text.size() && nameChar(text[end])) ++end;
            if (text.substr(end, 2) == "::" || text.substr(end, 2) == "->") end += 2;
            else if (text.substr(end, 3) == "().") end += 3;
            else if (end < text.size() && text[end] == '.') ++end;
            else break;
        }
        const std::string_view name = text.substr(i, end - i);
        size_t next = end;
        while (next < text.size() && text[next] == ' ') ++next;
        const bool called = next < text.size() && text[next] == '(';
        const bool keyword = std::find(std::begin(kNotNames), std::end(kNotNames), name) != std::end(kNotNames);
        const std::string_view head = name.substr(0, name.find_first_of(".-:"));
        const bool declared = declares(text, i);
        if (declared) own.push_back(name);
        const bool mine = declared || std::find(own.begin(), own.end(), head) != own.end();
        if (!keyword && !mine && !name.starts_with("std::")) {
            if (called) return "lambda:" + std::string(name);
            if (read.empty()) read = name;
        }
        i = end;
    }
    return read.empty() ? std::string("lambda") : "lambda:" + std::string(read);
}

std::string bindingText(const LateBinding& b)
{
    std::string line = b.reset ? "(default)" : b.routine.empty() ? "?" : routineName(b.routine);
    line += ' ';
    line += b.file.empty() ? std::string_view("?") : sourcePath(b.file);
    return line;
}

}  // namespace

std::string lateOwnerText(const LateOwner& owner)
{
    if (!owner.none().empty()) return std::string(owner.none());
    std::string text;
    for (int n : {owner.subsystem(), owner.secondSubsystem()}) {
        if (n == 0) continue;
        if (!text.empty()) text += "; ";
        text += std::to_string(n);
        text += ' ';
        text += subsystemName(n);
    }
    return text;
}

LateTableBase::LateTableBase(std::string_view name, int subsystem, const LateEntry* entries, size_t count,
                             void* installed, const void* defaults)
    : name_(name),
      subsystem_(subsystem),
      entries_(entries),
      count_(count),
      installed_(installed),
      defaults_(defaults),
      index_(LateRegistry::get().tables.size())
{
    LateRegistry& r = LateRegistry::get();
    r.tables.push_back(this);
    r.bindings.emplace_back(count);
}

const std::vector<LateBinding>& LateTableBase::bindings(size_t i) const
{
    return LateRegistry::get().bindings[index_][i];
}

std::vector<LateEntry> LateTableBase::unboundIn(const void* table) const
{
    std::vector<LateEntry> out;
    for (size_t i = 0; i < count_; ++i)
        if (!entries_[i].owner.own() && slotAt(table, i) == slotAt(defaults_, i)) out.push_back(entries_[i]);
    return out;
}

void LateTableBase::installSlots(const void* given)
{
    LateRegistry& r = LateRegistry::get();
    const auto* from = static_cast<const unsigned char*>(given);
    const size_t bytes = count_ * sizeof(LateSlot);
    // The notes of this copy, in the order they were taken.
    std::vector<LateNote> mine;
    if (from) {
        auto inCopy = [&](const LateNote& n) { return n.slot >= from && n.slot < from + bytes; };
        std::copy_if(r.notes.begin(), r.notes.end(), std::back_inserter(mine), inCopy);
        std::erase_if(r.notes, inCopy);
    }
    for (size_t i = 0; i < count_; ++i) {
        const LateSlot fallback = slotAt(defaults_, i);
        const LateSlot wanted = from ? slotAt(from, i) : nullptr;
        const LateSlot now = wanted ? wanted : fallback;
        const LateSlot was = slotAt(installed_, i);
        if (r.depth > 0) {
            std::vector<LateBinding>& made = r.bindings[index_][i];
            bool named = false;
            for (const LateNote& n : mine)
                if (n.slot == from + i * sizeof(LateSlot)) {
                    made.push_back({n.text, n.file, n.chain, false});
                    named = n.routine == now;
                }
            // Putting a default back counts only over a binding of this
            // composition (a table installed afresh at the start of one).
            if (!named && now != was && (now != fallback || !made.empty()))
                made.push_back({{}, {}, false, now == fallback});
        }
        std::memcpy(static_cast<unsigned char*>(installed_) + i * sizeof(LateSlot), &now, sizeof now);
    }
}

std::vector<const LateTableBase*> lateTables()
{
    std::vector<const LateTableBase*> tables(LateRegistry::get().tables.begin(), LateRegistry::get().tables.end());
    std::sort(tables.begin(), tables.end(), [](const LateTableBase* a, const LateTableBase* b) {
        return a->subsystem() != b->subsystem() ? a->subsystem() < b->subsystem() : a->name() < b->name();
    });
    return tables;
}

LateComposition::LateComposition()
{
    LateRegistry& r = LateRegistry::get();
    if (r.depth++ > 0) return;
    r.notes.clear();
    r.lost.clear();
    for (std::vector<std::vector<LateBinding>>& table : r.bindings)
        for (std::vector<LateBinding>& b : table) b.clear();
}

LateComposition::~LateComposition()
{
    LateRegistry& r = LateRegistry::get();
    if (--r.depth > 0) return;
    r.lost = std::move(r.notes);
    r.notes.clear();
    const std::vector<std::string> wrong = lateRebindings();
    if (wrong.empty() || !r.strict) return;
    std::fprintf(stderr, "The start-up binds these entries a second time:\n");
    for (const std::string& line : wrong) std::fprintf(stderr, "  %s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

void setLateStrict(bool strict) { LateRegistry::get().strict = strict; }

bool lateStrict() { return LateRegistry::get().strict; }

std::vector<std::string> lateUnboundLines()
{
    std::vector<std::string> lines;
    for (const LateTableBase* t : lateTables())
        for (const LateEntry& e : t->unbound())
            lines.push_back(std::string(t->name()) + '.' + std::string(e.name) + ' ' + lateOwnerText(e.owner));
    return lines;
}

std::vector<std::string> lateBindingLines()
{
    std::vector<std::string> lines;
    for (const LateTableBase* t : lateTables())
        for (size_t i = 0; i < t->size(); ++i) {
            const std::vector<LateBinding>& made = t->bindings(i);
            for (size_t k = 0; k < made.size(); ++k) {
                std::string line =
                    std::string(t->name()) + '.' + std::string(t->entry(i).name) + ' ' + bindingText(made[k]);
                if (made[k].chain) line += " chains";
                else if (k > 0) line += " rebinds";
                lines.push_back(std::move(line));
            }
        }
    return lines;
}

std::vector<std::string> lateRebindings()
{
    std::vector<std::string> lines;
    for (const LateTableBase* t : lateTables())
        for (size_t i = 0; i < t->size(); ++i) {
            const std::vector<LateBinding>& made = t->bindings(i);
            for (size_t k = 1; k < made.size(); ++k)
                if (!made[k].chain)
                    lines.push_back(std::string(t->name()) + '.' + std::string(t->entry(i).name) + ' ' +
                                    bindingText(made[k]) + " over " + bindingText(made[k - 1]));
        }
    for (const LateNote& n : LateRegistry::get().lost)
        lines.push_back(routineName(n.text) + ' ' + std::string(sourcePath(n.file)) + " never installed");
    return lines;
}

void lateNote(const void* slot, const char* routine, const char* file, bool chain)
{
    LateRegistry& r = LateRegistry::get();
    LateSlot held;
    std::memcpy(&held, slot, sizeof held);
    // Outside a composition nobody reads them; a test's copies that are
    // never installed must not pile up.
    if (r.depth == 0 && r.notes.size() > 4096) r.notes.clear();
    r.notes.push_back({static_cast<const unsigned char*>(slot), held, routine, file, chain});
}

}  // namespace kv
