// The QVT text reader: the lines of a text stream made command text.
#include "qvf/qvtread.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "hlwa4/fileutil.h"
#include "hlwad/worklevel.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "qvf/qvtmachine.h"
#include "qvf/worklists.h"

namespace kv::qvf {

bool qvtCommandText(const char* line, size_t length, std::string* text)
{
    text->clear();
    const size_t n = std::min(length, kQvtLineBytes);
    if (n >= 2 && line[0] == '/' && line[1] == '/' && m_aaachk(line) != 3 && m_aaachk(line + 1) != 3) return false;
    bool quoted = false;
    size_t end = 0;
    text->assign(line, n);
    while (end < n) {
        char& c = (*text)[end];
        if (m_aaachk(&c) == 3) {
            // The writer puts a full-width blank between some labels and
            // their values; outside a text it parts them as a blank does.
            if (!quoted && end + 1 < n && c == '\x81' && (*text)[end + 1] == '\x40') {
                c = ' ';
                (*text)[end + 1] = ' ';
            }
            end = std::min(end + 2, n);
            continue;
        }
        if (c == '\n' || c == '\0') break;
        if (c == '\'') quoted = !quoted;
        else if (c == '{' && !quoted) c = ';';
        ++end;
    }
    text->resize(end);
    return true;
}

std::u16string qvtUtf16Text(const char16_t* line, size_t units)
{
    std::u16string out;
    size_t i = 0;
    while (i < units && line[i] != u'\'') ++i;
    for (++i; i < units && line[i] != u'\n' && out.size() < kQvtLineBytes / 2; ++i) {
        if (line[i] == u'\'') {
            if (i + 1 < units && line[i + 1] == u'\'') out.push_back(line[++i]);
            continue;
        }
        out.push_back(line[i]);
    }
    return out;
}

}  // namespace kv::qvf

namespace kv::qvf {
namespace {

int32_t g_encoding = 0;

constexpr int32_t kDamaged = 2000;

// Whether a value of the line is neither a number nor a quoted text. The
// command language would take such a word for a name and hand back what the
// name holds: INF and NAN, which the writer prints for a value that is not
// finite, or a number with a lower-case exponent ("1e999") would come back
// as some other value.
bool nameAmongValues(const std::string& t)
{
    const size_t n = t.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    auto digit = [&](size_t k) { return k < n && t[k] >= '0' && t[k] <= '9'; };
    // From the opening of a comment or a quoted text to behind its end.
    auto skipComment = [&](size_t k) {
        const size_t e = t.find("*/", k + 2);
        return e == std::string::npos ? n : e + 2;
    };
    auto skipQuoted = [&](size_t k) {
        const char q = t[k];
        for (++k; k < n; ++k) {
            if (m_aaachk(&t[k]) == 3 && k + 1 < n) {
                ++k;
                continue;
            }
            if (t[k] != q) continue;
            if (k + 1 < n && t[k + 1] == q) {
                ++k;
                continue;
            }
            return k + 1;
        }
        return n;
    };
    size_t i = 0;
    while (i < n) {
        while (i < n && (blank(t[i]) || t[i] == ';')) ++i;
        if (i >= n) break;
        if (t.compare(i, 2, "/*") == 0) {
            i = skipComment(i);
            continue;
        }
        // The statement's label, then its values up to its end.
        while (i < n && !blank(t[i]) && t[i] != ';') i += m_aaachk(&t[i]) == 3 && i + 1 < n ? 2 : 1;
        while (i < n && t[i] != ';') {
            const char c = t[i];
            if (blank(c) || c == ',') {
                ++i;
                continue;
            }
            if (c == '\'' || c == '"') {
                i = skipQuoted(i);
                continue;
            }
            if (t.compare(i, 2, "/*") == 0) {
                i = skipComment(i);
                continue;
            }
            size_t j = i + (c == '-' || c == '+' ? 1 : 0);
            size_t digits = 0;
            if (t.compare(j, 2, "0x") == 0) {
                for (j += 2; digit(j) || (j < n && t[j] >= 'A' && t[j] <= 'F'); ++j) ++digits;
            } else {
                for (; digit(j); ++j) ++digits;
                if (j < n && t[j] == '.')
                    for (++j; digit(j); ++j) ++digits;
                if (digits > 0 && j < n && t[j] == 'E') {
                    ++j;
                    if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
                    if (!digit(j)) return true;
                    while (digit(j)) ++j;
                }
            }
            if (digits == 0) return true;
            if (j < n && !blank(t[j]) && t[j] != ',' && t[j] != ';' && t[j] != '/') return true;
            i = j;
        }
    }
    return false;
}

// A "}" run into the next word ("}PMT") still closes its record: it is
// ended like a statement of its own.
void closesApart(std::string* text)
{
    bool quoted = false;
    for (size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (m_aaachk(text->data() + i) == 3) {
            ++i;
            continue;
        }
        if (c == '\'') quoted = !quoted;
        if (c != '}' || quoted || i + 1 >= text->size()) continue;
        const char next = (*text)[i + 1];
        if (next != ';' && next != ' ' && next != '\t') text->insert(i + 1, 1, ';');
    }
}

// The values the interpreter delivered; false for a kind no field takes or
// a value that is not finite.
bool values(int32_t count, void** addresses, const int32_t* kinds, const std::u16string& wideLine, QvtCommand* c)
{
    c->values.clear();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = kinds[i];
        if (k == 1) {
            int32_t v = 0;
            std::memcpy(&v, addresses[i], 4);
            c->values.push_back(QvtValue::integer(v));
        } else if (k == 2) {
            float v = 0;
            std::memcpy(&v, addresses[i], 4);
            if (!std::isfinite(v)) return false;
            c->values.push_back(QvtValue::single(v));
        } else if (k == 3) {
            double v = 0;
            std::memcpy(&v, addresses[i], 8);
            if (!std::isfinite(v)) return false;
            c->values.push_back(QvtValue::real(v));
        } else if (k <= 0) {
            std::string s(static_cast<const char*>(addresses[i]), static_cast<size_t>(-k));
            c->values.push_back(QvtValue::string(std::move(s), qvtUtf16Text(wideLine.data(), wideLine.size())));
        } else {
            return false;
        }
    }
    return true;
}

// The command language would cut a text at 256 bytes and take a double
// quote in it for a quote of its own: the text of a line is taken from the
// line itself and the interpreter given '' in its place. Cuts the first
// text that is not empty out of the command text: true with *text its bytes
// (two quotes in a row giving one).
bool cutText(std::string* command, std::string* text)
{
    const std::string& t = *command;
    size_t open = std::string::npos;
    for (size_t i = 0; i < t.size(); ++i) {
        if (m_aaachk(&t[i]) == 3 && i + 1 < t.size()) {
            if (open != std::string::npos) text->append(t, i, 2);
            ++i;
            continue;
        }
        if (t[i] != '\'') {
            if (open != std::string::npos) text->push_back(t[i]);
            continue;
        }
        if (open == std::string::npos) {
            open = i;
            text->clear();
            continue;
        }
        if (i + 1 < t.size() && t[i + 1] == '\'') {
            text->push_back('\'');
            ++i;
            continue;
        }
        if (i == open + 1) return false;
        command->replace(open + 1, i - open - 1, "");
        return true;
    }
    return false;
}

class Call {
public:
    Call(FILE* stream, double* area, int32_t capacity) : stream_(stream), machine_(area, capacity) {}

    int32_t run(int32_t* words)
    {
        machine_.setPartSkip(importState().partSkip);
        const bool convert = g_encoding == 2 || g_encoding == 3;
        bool first = m_aiftel(stream_) == 0;
        for (;;) {
            char buffer[kQvtLineBytes + 1] = {};
            int32_t length = 0;
            const int32_t r = m_aifgetsNCR(stream_, buffer, static_cast<int32_t>(kQvtLineBytes), &length);
            if (r == 1) break;
            if (r != 0) return 2000 + r;
            std::string line(buffer, static_cast<size_t>(std::clamp<int32_t>(length, 0, kQvtLineBytes)));
            if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0 && g_encoding == 2) line.erase(0, 3);
            first = false;
            std::u16string wide;
            if (convert) {
                wide = kv::codepage::utf8ToUtf16(line);
                line = kv::codepage::utf16ToSjis(wide);
                if (line.size() > kQvtLineBytes) line.resize(kQvtLineBytes);
            }
            std::string text;
            if (!qvtCommandText(line.data(), line.size(), &text)) continue;
            if (nameAmongValues(text)) return kDamaged;
            // The program is taken up at the first command, so that an empty
            // text or one of comments only is read without a program store.
            if (const int32_t r = enter(); r != 0) return r;
            closesApart(&text);
            std::string given;
            const bool cut = cutText(&text, &given);
            acQueueCommandText(text.data(), static_cast<int32_t>(text.size()));
            for (;;) {
                QvtCommand c;
                int32_t count = 0;
                void* addresses[50] = {};
                int32_t kinds[50] = {};
                const int32_t s = nextCommand(&c.number, &count, addresses, kinds);
                if (s == 3) break;
                // Nothing may follow the close of the top-level record.
                if (machine_.done()) return drain(kDamaged);
                if (s != 0) return 3000 + s;
                if (!values(count, addresses, kinds, wide, &c)) return drain(kDamaged);
                if (cut)
                    for (QvtValue& v : c.values)
                        if (v.kind == 4 && v.text.empty()) v.text = given;
                const int32_t m = machine_.command(c);
                if (m != 0) return drain(m);
            }
            if (machine_.done()) break;
        }
        if (machine_.depth() > 0) return kDamaged;
        *words = machine_.words();
        return 0;
    }

    ~Call()
    {
        if (open_) acCloseLocalLevel();
        if (local_) acDeclareCommon();
        if (pushed_) pullProgram();
    }

private:
    // The program pushed and its locals declared once a call; a fresh local
    // level for each line after that.
    int32_t enter()
    {
        if (!pushed_) {
            int32_t index = 0;
            if (findProgram("CETIN", &index) != 0 || pushProgram(index) != 0) return 5;
            pushed_ = true;
            if (acDeclareLocal() != 0) return 4;
            local_ = true;
        } else if (open_) {
            acCloseLocalLevel();
            open_ = false;
        }
        if (acOpenLocalLevel() != 0) return 4;
        open_ = true;
        return 0;
    }

    // The rest of a line's queued text goes with the error.
    int32_t drain(int32_t result)
    {
        for (int32_t guard = 0; guard < 100000; ++guard) {
            int32_t number = 0, count = 0, kinds[50] = {};
            void* addresses[50] = {};
            if (nextCommand(&number, &count, addresses, kinds) != 0) break;
        }
        return result;
    }

    FILE* stream_;
    QvtMachine machine_;
    bool pushed_ = false, local_ = false, open_ = false;
};

}  // namespace

void qvtSetEncoding(int32_t code) { g_encoding = code; }
int32_t qvtEncoding() { return g_encoding; }

}  // namespace kv::qvf

KV_BEGIN_C

int32_t CETIN(FILE* stream, double* area, int32_t capacity, int32_t* words)
{
    kv::WorkLevel level("CETIN");
    int32_t n = 0;
    int32_t r = 0;
    {
        kv::qvf::Call call(stream, area, capacity < 0 ? 0 : capacity);
        r = call.run(&n);
    }
    if (r == 0) *words = n;
    azerr = r;
    return r;
}

KV_END_C
