// Element streams written as text, for tests: a small notation that names
// every word, so that fixtures can be written by hand from the format and
// read by any test.
//
//   ( code items... )   an element; its count is the words the items make
//   1.5  -2  3e4        a double (one word)
//   i:a:b               a word of two int32 halves (a low)
//   f:a:b               a word of two floats; fi:a:b float low, int high;
//                       if:a:b int low, float high
//   h:a:b               a header word written as given (code a, count b)
//   s:TEXT              the bytes of TEXT (no blanks), zero-padded to words;
//                       TEXT is taken as UTF-8 and kept as it is
//   # ...               a comment to the end of the line
//
// A fixture file holds named samples, one a line: `name = ( ... )`; a sample
// may continue on lines that start with blanks.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvtest {

class ElementText {
public:
    // Words of the elements in text.
    static std::vector<double> parse(const std::string& text)
    {
        ElementText p(text);
        std::vector<double> out;
        p.skip();
        while (p.pos_ < p.text_.size()) {
            p.item(out);
            p.skip();
        }
        return out;
    }

private:
    explicit ElementText(const std::string& text) : text_(text) {}

    void skip()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else {
                break;
            }
        }
    }
    std::string token()
    {
        skip();
        const size_t start = pos_;
        while (pos_ < text_.size() && !std::strchr(" \t\r\n()#", text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    static double word(int32_t low, int32_t high)
    {
        double w;
        std::memcpy(&w, &low, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
        return w;
    }
    static int32_t floatBits(float f)
    {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return v;
    }
    static std::vector<std::string> parts(const std::string& t)
    {
        std::vector<std::string> out;
        std::stringstream s(t);
        std::string piece;
        while (std::getline(s, piece, ':')) out.push_back(piece);
        return out;
    }
    void item(std::vector<double>& out)
    {
        skip();
        if (pos_ >= text_.size()) throw std::runtime_error("element text ends early");
        if (text_[pos_] == '(') {
            ++pos_;
            const int32_t code = static_cast<int32_t>(std::stol(token()));
            const size_t at = out.size();
            out.push_back(0);
            skip();
            while (pos_ < text_.size() && text_[pos_] != ')') {
                item(out);
                skip();
            }
            if (pos_ >= text_.size()) throw std::runtime_error("unclosed element");
            ++pos_;
            out[at] = word(code, static_cast<int32_t>(out.size() - at - 1));
            return;
        }
        const std::string t = token();
        if (t.empty()) throw std::runtime_error("unexpected character in element text");
        if (t.rfind("s:", 0) == 0) {
            const std::string bytes = t.substr(2);
            for (size_t i = 0; i < bytes.size(); i += 8) {
                char w[8] = {};
                std::memcpy(w, bytes.data() + i, std::min<size_t>(8, bytes.size() - i));
                double d;
                std::memcpy(&d, w, 8);
                out.push_back(d);
            }
            return;
        }
        const auto p = parts(t);
        if (p.size() == 3) {
            if (p[0] == "i" || p[0] == "h") out.push_back(word(std::stoi(p[1]), std::stoi(p[2])));
            else if (p[0] == "f") out.push_back(word(floatBits(std::stof(p[1])), floatBits(std::stof(p[2]))));
            else if (p[0] == "fi") out.push_back(word(floatBits(std::stof(p[1])), std::stoi(p[2])));
            else if (p[0] == "if") out.push_back(word(std::stoi(p[1]), floatBits(std::stof(p[2]))));
            else throw std::runtime_error("unknown word form " + t);
            return;
        }
        out.push_back(std::stod(t));
    }

    std::string text_;
    size_t pos_ = 0;
};

// Named samples of a fixture file, in file order.
struct ElementSample {
    std::string name;
    std::vector<double> words;
};

inline std::vector<ElementSample> readElementSamples(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<ElementSample> out;
    std::string line, name, body;
    auto flush = [&] {
        if (!name.empty()) out.push_back({name, ElementText::parse(body)});
        name.clear();
        body.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ' ' || line[0] == '\t') {
            body += "\n" + line;
            continue;
        }
        flush();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) throw std::runtime_error("sample without name: " + line);
        name = line.substr(0, eq);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        body = line.substr(eq + 1);
    }
    flush();
    return out;
}

}  // namespace kvtest
