// Log file.
//
// Invariants
//  - At most one log stream is open; opening while open changes nothing.
//  - Texts are written as bytes, never used as a format.
#include "hlwaz/log.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "diag_channel.h"
#include "kvsys/clock.h"
#include "kvsys/path.h"

namespace {

struct Log {
    std::FILE* stream = nullptr;
    int32_t enabled = 1;
};

Log& logState() {
    static Log log;
    return log;
}

// The stream when the writers may write, else nullptr.
std::FILE* writable() {
    Log& log = logState();
    return log.enabled != 0 ? log.stream : nullptr;
}

void put(std::FILE* f, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), f); }

std::string stamp() {
    const kvsys::CivilTime t = kvsys::localNow();
    return kv::diag::format("[%04d/%02d/%02d %02d:%02d:%02d]", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

constexpr std::string_view kRule = "=====================";  // 21

}  // namespace

KV_BEGIN_C

int32_t m_azLogFileOpen(const char* path, int32_t flag) {
    Log& log = logState();
    if (log.stream) return -1;
    const std::string native = kvsys::resolve(kv::diag::text(path));
    errno = 0;
    std::FILE* f = std::fopen(native.c_str(), flag == 0 ? "a" : "w");
    if (!f) return errno != 0 ? errno : ENOENT;
    log.stream = f;
    put(f, stamp());
    put(f, kRule);
    put(f, "\n");
    return 0;
}

void m_azLogFileClose(void) {
    Log& log = logState();
    if (!log.stream) return;
    put(log.stream, kRule);
    put(log.stream, stamp());
    put(log.stream, "\n\n");
    std::fclose(log.stream);
    log.stream = nullptr;
}

int32_t m_azLogGetFlg(void) { return logState().enabled; }

int32_t m_azLogSetFlg(int32_t value) {
    logState().enabled = value;
    return value;
}

void m_azLogStart(const char* title) {
    if (std::FILE* f = writable()) {
        put(f, "--< ");
        put(f, kv::diag::text(title));
        put(f, " >--\n");
    }
}

void m_azLogEnd(void) {
    if (std::FILE* f = writable()) put(f, "-------------------\n");
}

void m_azLogOut(const char* text) {
    if (std::FILE* f = writable()) {
        put(f, kv::diag::text(text));
        put(f, "\n");
        std::fflush(f);
    }
}

void m_azLogOutNoCR(const char* text) {
    if (std::FILE* f = writable()) {
        put(f, kv::diag::text(text));
        std::fflush(f);
    }
}

void m_azLogOutLong(const char* name, int32_t value) {
    if (std::FILE* f = writable()) {
        put(f, kv::diag::format("%s = %10d\n", kv::diag::text(name), value));
        std::fflush(f);
    }
}

void m_azLogOutLongN(const char* name, const int32_t* values, int32_t count) {
    if (std::FILE* f = writable())
        for (int32_t i = 0; i < count; ++i) put(f, kv::diag::format("%s[%d] = %10d\n", kv::diag::text(name), i, values[i]));
}

void m_azLogOutDouble(const char* name, double value) {
    if (std::FILE* f = writable()) put(f, kv::diag::format("%s = %15.6f\n", kv::diag::text(name), value));
}

void m_azLogOutDoubleN(const char* name, const double* values, int32_t count) {
    if (std::FILE* f = writable())
        for (int32_t i = 0; i < count; ++i)
            put(f, kv::diag::format("%s[%d] = %15.6f\n", kv::diag::text(name), i, values[i]));
}

void m_azLogOutFig(const char*, const void*, int32_t size) {
    if (std::FILE* f = writable()) {
        put(f, kv::diag::format("m_azLogOutFig : sz = %10d\n", size));
        std::fflush(f);
    }
}

KV_END_C
