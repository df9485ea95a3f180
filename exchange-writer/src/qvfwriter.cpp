// QVF writer: one output at a time, to a QVB file (through the kernel's file
// layer, gathered in a 10,000-word buffer), a QVT file (rendered at once by
// m_cdtout) or caller memory.
//
// Invariants
//  - The file keeps the order of the m_cdoout calls: buffered words are
//    written before any record that bypasses the buffer.
//  - Once a write of a file output has failed, nothing more is written to
//    that file; every later m_cdoout and the final m_cdotrm1 report -9.
//  - Records the text form refuses are left out of a QVT file whole (-8):
//    each call's text is rendered before any of it is written.
//  - A text stream or file number is used only while this state owns it.
//  - A file is written under a temporary name beside the file it replaces
//    and renamed over it only when the output ends without a failure; the
//    file it replaces is never touched before.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvt.h"
#include "kvsys/path.h"

namespace {

constexpr int32_t kBufferWords = 10000;
constexpr int32_t kMaxName = 259;

enum class Mode { Binary = 0, Text = 1, Memory = 2 };

struct QvfSink {
    Mode mode = Mode::Binary;
    int32_t fileNumber = 0;     // 0: no binary file open
    FILE* text = nullptr;
    bool failed = false;        // a write of the current file output failed
    // The text of one call, rendered whole before any of it reaches the
    // file: records the text form cannot hold leave the file as it was.
    FILE* pending = nullptr;
    char* pendingText = nullptr;
    size_t pendingSize = 0;
    unsigned char* memStart = nullptr;
    unsigned char* memPos = nullptr;
    unsigned char* memEnd = nullptr;
    std::unique_ptr<unsigned char[]> buffer;
    int32_t buffered = 0;
    int32_t param1 = 0;
    std::string target;  // program path of the file the output replaces
    std::string temp;    // program path it is written under until the end
};

QvfSink& sink()
{
    static QvfSink state;
    return state;
}

void releaseBuffer(QvfSink& s)
{
    s.buffer.reset();
    s.buffered = 0;
}

void releasePending(QvfSink& s)
{
    if (s.pending) std::fclose(s.pending);
    s.pending = nullptr;
    std::free(s.pendingText);
    s.pendingText = nullptr;
    s.pendingSize = 0;
}

// Renders the words for the text file and writes them: 0; -8 the text form
// refused them (nothing written, the output goes on); -9 the file write
// failed (the output stays failed).
int32_t writeText(QvfSink& s, const void* words, int32_t count)
{
    if (!s.pending) s.pending = open_memstream(&s.pendingText, &s.pendingSize);
    if (!s.pending || std::fseek(s.pending, 0, SEEK_SET) != 0) {
        s.failed = true;
        return kv::fail(-9);
    }
    const int32_t rendered = m_cdtout(s.pending, words, count);
    const long length = std::ftell(s.pending);
    if (std::fflush(s.pending) != 0 || length < 0) {
        s.failed = true;
        return kv::fail(-9);
    }
    if (rendered != 0) return kv::fail(-8);
    if (length > 0 &&
        std::fwrite(s.pendingText, 1, static_cast<size_t>(length), s.text) != static_cast<size_t>(length)) {
        s.failed = true;
        return kv::fail(-9);
    }
    return 0;
}

void removeTemp(QvfSink& s)
{
    if (!s.temp.empty()) ::unlink(kvsys::resolve(s.temp).c_str());
    s.temp.clear();
    s.target.clear();
}

// Drops an output that was never ended: its words are not wanted any more.
void dropStaleOutput(QvfSink& s)
{
    releaseBuffer(s);
    if (s.fileNumber != 0) {
        m_aiccls(s.fileNumber);
        s.fileNumber = 0;
    }
    if (s.text) {
        std::fclose(s.text);
        s.text = nullptr;
    }
    releasePending(s);
    removeTemp(s);
    s.failed = false;
}

// The program path of the file a name stands for: an existing name found
// without regard to letter case, a symbolic link followed to its file.
std::string replacedFile(const std::string& programPath)
{
    const std::string native = kvsys::resolve(programPath);
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return programPath;
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (!resolved) return programPath;
    const std::string behind(resolved);
    std::free(resolved);
    const std::string program = kvsys::programPath(behind);
    return kvsys::nativePath(program) == behind ? program : programPath;
}

// Opens a fresh temporary name beside target through open; false when none
// can be had.
template <class Open>
bool openBeside(QvfSink& s, const std::string& target, Open open)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (open(temp.c_str())) {
            s.target = target;
            s.temp = std::move(temp);
            return true;
        }
        struct stat st {};
        if (::stat(kvsys::resolve(temp).c_str(), &st) != 0) return false;  // not a name clash
    }
    return false;
}

// Puts the finished file, already on disk, in place of the one it replaces.
bool replaceTarget(QvfSink& s)
{
    if (m_aifren(s.temp.c_str(), s.target.c_str()) != 0) return false;
    s.temp.clear();
    s.target.clear();
    return true;
}

int32_t writeFailed(QvfSink& s)
{
    releaseBuffer(s);
    s.failed = true;
    return kv::fail(-9);
}

// The binary sink's buffered write; count 0 flushes and releases the buffer.
int32_t cdobuf(QvfSink& s, const unsigned char* words, int32_t count)
{
    if (!s.buffer) {
        s.buffer.reset(new (std::nothrow) unsigned char[kBufferWords * 8]);
        if (!s.buffer) return kv::fail(-9);
        s.buffered = 0;
    }
    if (count > 0 && s.buffered + count <= kBufferWords) {
        std::memcpy(s.buffer.get() + s.buffered * 8, words, static_cast<size_t>(count) * 8);
        s.buffered += count;
        return 0;
    }
    if (s.buffered > 0) {
        if (m_aicwr(s.fileNumber, s.buffer.get(), s.buffered * 8) != 0) return writeFailed(s);
        s.buffered = 0;
    }
    if (count == 0) {
        releaseBuffer(s);
        return 0;
    }
    if (count > kBufferWords) {
        // Written in pieces so that no byte count passes the 32-bit range.
        const unsigned char* p = words;
        int64_t rest = count;
        while (rest > 0) {
            const int32_t piece = static_cast<int32_t>(rest < 0x0FFFFFFF ? rest : 0x0FFFFFFF);
            if (m_aicwr(s.fileNumber, p, piece * 8) != 0) return writeFailed(s);
            p += static_cast<size_t>(piece) * 8;
            rest -= piece;
        }
        return 0;
    }
    std::memcpy(s.buffer.get(), words, static_cast<size_t>(count) * 8);
    s.buffered = count;
    return 0;
}

bool endsWith(const char* name, int32_t length, const char* ext)
{
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(name[length - 4 + i])) != ext[i]) return false;
    return true;
}

}  // namespace

extern "C" KV_EXPORT int32_t m_cdoini1(const char* name, int32_t length)
{
    if (static_cast<uint32_t>(length) > kMaxName || length < 4 || !name) return kv::fail(1);
    char path[kMaxName + 1];
    std::memcpy(path, name, static_cast<size_t>(length));
    path[length] = 0;
    const bool binary = endsWith(path, length, ".qvb");
    if (!binary && !endsWith(path, length, ".qvt")) return kv::fail(1);

    QvfSink& s = sink();
    dropStaleOutput(s);
    const std::string target = replacedFile(path);
    if (binary) {
        int32_t number = 0;
        if (!openBeside(s, target, [&](const char* temp) { return m_aicopn(temp, "O", "TO", &number) == 0; }))
            return kv::fail(2);
        s.fileNumber = number;
        s.mode = Mode::Binary;
    } else {
        // Binary stream: the renderer writes CR LF itself.
        FILE* f = nullptr;
        if (!openBeside(s, target, [&](const char* temp) { return m_aifopn(&f, temp, "wbx") == 0 && f; }))
            return kv::fail(2);
        s.text = f;
        s.mode = Mode::Text;
        m_cdtini(1, 1);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t m_cdoini2(void* block, int32_t size)
{
    if (size < 1 || !block) return kv::fail(1);
    QvfSink& s = sink();
    dropStaleOutput(s);  // a file output left open could never be ended now
    s.memStart = static_cast<unsigned char*>(block);
    s.memPos = s.memStart;
    s.memEnd = s.memStart + static_cast<size_t>(size) * 8;
    s.mode = Mode::Memory;
    return 0;
}

extern "C" KV_EXPORT int32_t m_cdoout(const void* words, int32_t count)
{
    QvfSink& s = sink();
    if (count < 0 || (count > 0 && !words)) return kv::fail(-9);
    const auto* bytes = static_cast<const unsigned char*>(words);
    switch (s.mode) {
    case Mode::Binary:
        if (s.fileNumber == 0 || s.failed) return kv::fail(-9);
        return cdobuf(s, bytes, count) == 0 ? 0 : kv::fail(-9);
    case Mode::Text:
        if (!s.text || s.failed) return kv::fail(-9);
        return writeText(s, words, count);
    case Mode::Memory: {
        const size_t room = static_cast<size_t>(s.memEnd - s.memPos) / 8;
        if (room < static_cast<size_t>(count)) return kv::fail(-9);
        if (count > 0) std::memcpy(s.memPos, bytes, static_cast<size_t>(count) * 8);
        s.memPos += static_cast<size_t>(count) * 8;
        return 0;
    }
    }
    return kv::fail(-9);
}

extern "C" KV_EXPORT int32_t m_cdotrm1(void)
{
    QvfSink& s = sink();
    int32_t result = 0;
    switch (s.mode) {
    case Mode::Binary: {
        if (s.fileNumber == 0) return kv::fail(-1);
        if (!s.failed && s.buffered > 0) cdobuf(s, nullptr, 0);
        releaseBuffer(s);
        if (!s.failed) ::fsync(static_cast<int>(m_aicGetFileHandle(s.fileNumber)));
        const bool closed = m_aiccls(s.fileNumber) == 0;
        s.fileNumber = 0;
        if (s.failed) result = -9;
        else if (!closed || !replaceTarget(s)) result = -1;
        break;
    }
    case Mode::Text: {
        if (!s.text) return kv::fail(-1);
        if (std::fflush(s.text) != 0) s.failed = true;  // the last lines did not reach the file
        if (!s.failed) ::fsync(fileno(s.text));
        const bool closed = std::fclose(s.text) == 0;
        s.text = nullptr;
        releasePending(s);
        if (s.failed) result = -9;
        else if (!closed || !replaceTarget(s)) result = -1;
        break;
    }
    case Mode::Memory:
        return kv::fail(-1);
    }
    // A failed output leaves the replaced file as it was.
    removeTemp(s);
    s.failed = false;
    return result == 0 ? 0 : kv::fail(result);
}

extern "C" KV_EXPORT int32_t m_cdotrm2(int32_t* count)
{
    const QvfSink& s = sink();
    if (count) *count = static_cast<int32_t>((s.memPos - s.memStart) / 8);
    return 0;
}

extern "C" KV_EXPORT void m_cdosparam(int32_t number, int32_t value)
{
    if (number == 1) sink().param1 = value;
}

extern "C" KV_EXPORT int32_t m_cdogparam(int32_t number)
{
    return number == 1 ? sink().param1 : 0;
}
