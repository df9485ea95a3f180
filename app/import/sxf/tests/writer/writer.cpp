/*
 * Turns SXF record structs into the text of a .sfc file. A table expanded from sfc/features.def
 * tells argsOf where each field of a record lies and how to read it, and the values come back as a
 * list of Arg. Writer::add formats that list through formatArg and appends the numbered instance
 * to data_, so instances appear in the order of the calls. text puts the fixed header and trailer
 * around the collected data, and save writes the result to disk.
 */
#include "writer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>

#include "sfc/records.h"

namespace sxftest {

namespace {

// Says how a field is stored, which decides how argsOf reads it. DblArr and IntArr are reached
// through an SxfArray, while Pitches, Int4 and Dbl4 lie inside the record itself.
enum class FieldType { Int, Dbl, Str, Count, Families, DblArr, IntArr, Pitches, Int4, Dbl4 };

struct Field {
    FieldType type;
    size_t offset;
    // Where the int32 element count lies, needed by Pitches. Fields made with F have 0 here.
    size_t countOffset;
};

struct Kind {
    const char* instance;
    std::span<const Field> fields;
};

// R is not defined here: it is the alias for the record struct that SXF_KIND declares around the
// field list.
#define F(t, m) \
    Field { FieldType::t, offsetof(R, m), 0 }
#define L(t, m, c) \
    Field { FieldType::t, offsetof(R, m), offsetof(R, c) }
// Each expansion has its own lambda and so its own static array, which keeps the span valid after
// the lambda returns.
#define SXF_KIND(rec, inst, grp, num, kind, ...)          \
    Kind{inst, [] {                                       \
             using R = rec;                               \
             static const Field fields[] = {__VA_ARGS__}; \
             return std::span<const Field>(fields);       \
         }()},

const Kind kKinds[] = {
#include "sfc/features.def"
};

#undef SXF_KIND
#undef L
#undef F

// Copies the bytes out, so the read depends on neither alignment nor aliasing rules.
template <typename T>
T at(const void* record, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
    return v;
}

// Seventeen significant digits bring a double back unchanged when read. A whole value such as 5
// prints without a point and becomes "5.".
std::string real(double d)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", d);
    std::string s = b;
    // ISO 10303-21 reals carry a point.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".";
    return s;
}

}  // namespace

// The record must be of the struct listed for the instance, since fields are read by offset alone.
// A name not in the table gives an empty list.
std::vector<Arg> argsOf(const char* instance, const void* record)
{
    std::vector<Arg> out;
    for (const Kind& k : kKinds) {
        if (std::strcmp(k.instance, instance) != 0) continue;
        for (const Field& f : k.fields) {
            // Read for each field but used by Pitches alone; for F fields it is merely the
            // record's first four bytes.
            const int32_t count = at<int32_t>(record, f.countOffset);
            switch (f.type) {
            case FieldType::Int:
            case FieldType::Count:
            case FieldType::Families: out.push_back(I(at<int32_t>(record, f.offset))); break;
            case FieldType::Dbl: out.push_back(D(at<double>(record, f.offset))); break;
            // Read up to the terminating zero, which the record must hold.
            case FieldType::Str: out.push_back(T(static_cast<const char*>(record) + f.offset)); break;
            case FieldType::DblArr: {
                const auto a = at<SxfArray>(record, f.offset);
                const auto* d = static_cast<const double*>(a.data);
                // Copies the elements, so the Arg does not depend on the record's array
                // afterwards.
                out.push_back(Ds(std::vector<double>(d, d + a.count)));
                break;
            }
            case FieldType::IntArr: {
                const auto a = at<SxfArray>(record, f.offset);
                const auto* d = static_cast<const int32_t*>(a.data);
                out.push_back(Is(std::vector<int64_t>(d, d + a.count)));
                break;
            }
            case FieldType::Pitches: {
                const auto* d = reinterpret_cast<const double*>(static_cast<const char*>(record) + f.offset);
                out.push_back(Ds(std::vector<double>(d, d + count)));
                break;
            }
            case FieldType::Int4: {
                std::vector<int64_t> v;
                for (size_t i = 0; i < 4; ++i) v.push_back(at<int32_t>(record, f.offset + 4 * i));
                out.push_back(Is(v));
                break;
            }
            case FieldType::Dbl4: {
                std::vector<double> v;
                for (size_t i = 0; i < 4; ++i) v.push_back(at<double>(record, f.offset + 8 * i));
                out.push_back(Ds(v));
                break;
            }
            }
        }
        return out;
    }
    return out;
}

std::string formatArg(const Arg& a)
{
    switch (a.kind) {
    case Arg::Int: return std::to_string(a.i);
    case Arg::Real: return real(a.d);
    case Arg::Text: {
        std::string s = "'";
        for (char c : a.text) {
            s.push_back(c);
            // A quote inside the text is doubled, so it's becomes 'it''s'. Going byte by byte does
            // not split Shift JIS characters, whose trail bytes start at 0x40.
            if (c == '\'') s.push_back('\'');
        }
        return s + "'";
    }
    case Arg::Reals:
    case Arg::Ints: {
        std::string s = "(";
        const size_t n = a.kind == Arg::Reals ? a.reals.size() : a.ints.size();
        for (size_t i = 0; i < n; ++i) {
            if (i) s += ",";
            s += a.kind == Arg::Reals ? real(a.reals[i]) : std::to_string(a.ints[i]);
        }
        return s + ")";
    }
    case Arg::Unset: return "$";
    case Arg::Raw: return a.text;
    }
    return "$";
}

int32_t Writer::add(const std::string& name, const std::vector<Arg>& args)
{
    const int32_t n = next_;
    // The step leaves the number after n free for the plain instance added below: 10 and 11, then
    // 20 and 21.
    next_ += 10;
    data_ += "/*SXF\n#" + std::to_string(n) + " = " + name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) data_ += ",";
        data_ += formatArg(args[i]);
    }
    data_ += ")\nSXF*/\n";
    // A plain instance between the comments, as drafting files hold them.
    data_ += "#" + std::to_string(n + 1) + "=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n";
    return n;
}

std::string Writer::text() const
{
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
           "FILE_NAME('test.sfc','2026-12-31T00:00:00',('klv'),('kelvane'),'KLV','KLV','');\n"
           "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n" +
           data_ + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Binary mode keeps the line ends as text made them. fclose stands first in the result so that the
// file is closed even after a short write, and its own failure counts because buffered bytes may
// only reach the disk then.
bool Writer::save(const std::string& path) const
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::string t = text();
    const bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace sxftest
