// Writes .sfc files for the tests and the benchmark: the statement, a
// HEADER section, and a DATA section in which every instance stands in an
// SXF comment, with plain ISO 10303-21 lines between them that a reader
// steps over. Instances come in the order they are added: tables,
// then each assembly's features before the assembly itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sxftest {

struct Arg {
    enum Kind { Int, Real, Text, Reals, Ints, Unset, Raw } kind = Unset;
    int64_t i = 0;
    double d = 0;
    std::string text;  // Text: the bytes, quoted when written; Raw: written as it stands
    std::vector<double> reals;
    std::vector<int64_t> ints;
};

inline Arg I(int64_t v) { return Arg{Arg::Int, v, 0, {}, {}, {}}; }
inline Arg D(double v) { return Arg{Arg::Real, 0, v, {}, {}, {}}; }
inline Arg T(std::string v) { return Arg{Arg::Text, 0, 0, std::move(v), {}, {}}; }
inline Arg Ds(std::vector<double> v) { return Arg{Arg::Reals, 0, 0, {}, std::move(v), {}}; }
inline Arg Is(std::vector<int64_t> v) { return Arg{Arg::Ints, 0, 0, {}, {}, std::move(v)}; }
inline Arg Raw(std::string v) { return Arg{Arg::Raw, 0, 0, std::move(v), {}, {}}; }

// The arguments of a record of the instance named, field by field as the
// reader's table orders them (record: the struct of sfc/records.h).
std::vector<Arg> argsOf(const char* instance, const void* record);

class Writer {
public:
    // Adds "#n = name(args);" and returns n (10, 20, 30 ...).
    int32_t add(const std::string& name, const std::vector<Arg>& args);
    // Adds a record of sfc/records.h through argsOf.
    int32_t addRecord(const char* instance, const void* record) { return add(instance, argsOf(instance, record)); }
    // The whole file.
    std::string text() const;
    // Writes text() to path; false when it cannot.
    bool save(const std::string& path) const;

private:
    std::string data_;
    int32_t next_ = 10;
};

std::string formatArg(const Arg& a);

}  // namespace sxftest
