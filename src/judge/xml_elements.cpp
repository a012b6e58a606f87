#include "judge/xml_elements.h"

#include <cstdint>

namespace ovelan::judge {

std::string XmlElement::attribute(const std::string& key, const std::string& otherwise) const {
    for (const auto& [k, v] : attributes) {
        if (k == key) return v;
    }
    return otherwise;
}

const XmlElement* XmlElement::first(const std::string& child) const {
    for (const XmlElement& c : children) {
        if (c.name == child) return &c;
    }
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::all(const std::string& child) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& c : children) {
        if (c.name == child) found.push_back(&c);
    }
    return found;
}

namespace {

struct Stop {
    std::size_t line;
    std::string fault;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// `code` as UTF-8.
std::string utf8_of(std::uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}

    XmlElement document() {
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
        skip_misc();
        if (starts("<?xml")) {
            const std::size_t end = s_.find("?>", at_);
            if (end == std::string::npos) stop("the declaration does not close");
            advance_to(end + 2);
        }
        skip_misc();
        if (starts("<!DOCTYPE")) stop("a document type is not read");
        if (at_ >= s_.size() || s_[at_] != '<') stop("no root element");
        XmlElement root = element();
        skip_misc();
        if (at_ < s_.size()) stop("text or an element after the root element");
        return root;
    }

private:
    [[noreturn]] void stop(const std::string& fault) { throw Stop{line_, fault}; }

    bool starts(const char* what) const { return s_.compare(at_, std::char_traits<char>::length(what), what) == 0; }

    // Moves to `to`, counting the lines passed.
    void advance_to(std::size_t to) {
        for (; at_ < to && at_ < s_.size(); ++at_) {
            if (s_[at_] == '\n') ++line_;
        }
    }

    // Blanks and comments between elements.
    void skip_misc() {
        for (;;) {
            while (at_ < s_.size() && is_blank(s_[at_])) advance_to(at_ + 1);
            if (!starts("<!--")) return;
            comment();
        }
    }

    void comment() {
        const std::size_t end = s_.find("-->", at_ + 4);
        if (end == std::string::npos) stop("a comment does not close");
        advance_to(end + 3);
    }

    std::string name() {
        const std::size_t from = at_;
        while (at_ < s_.size() && is_name_char(s_[at_])) ++at_;
        if (at_ == from) stop("a name is missing");
        return s_.substr(from, at_ - from);
    }

    // Text up to `end` with its references replaced.
    std::string decoded(std::size_t end) {
        std::string out;
        while (at_ < end) {
            const char c = s_[at_];
            if (c != '&') {
                out += c;
                advance_to(at_ + 1);
                continue;
            }
            const std::size_t semi = s_.find(';', at_);
            if (semi == std::string::npos || semi > end) stop("a reference without ';'");
            const std::string ref = s_.substr(at_ + 1, semi - at_ - 1);
            if (ref == "lt") out += '<';
            else if (ref == "gt") out += '>';
            else if (ref == "amp") out += '&';
            else if (ref == "quot") out += '"';
            else if (ref == "apos") out += '\'';
            else if (ref.size() > 1 && ref[0] == '#') {
                const bool hex = ref[1] == 'x';
                const std::string digits = ref.substr(hex ? 2 : 1);
                std::uint32_t code = 0;
                if (digits.empty() || digits.size() > 6) stop("a character reference out of range");
                for (const char d : digits) {
                    int v = -1;
                    if (d >= '0' && d <= '9') v = d - '0';
                    else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                    else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                    if (v < 0) stop("a character reference with a wrong digit");
                    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
                }
                if (code == 0 || code > 0x10FFFF) stop("a character reference out of range");
                out += utf8_of(code);
            } else {
                stop("an entity this reader does not know: &" + ref + ";");
            }
            advance_to(semi + 1);
        }
        return out;
    }

    XmlElement element() {
        if (++depth_ > kMaxDepth) stop("elements nested too deep");
        XmlElement e;
        e.line = line_;
        ++at_;  // '<'
        e.name = name();
        for (;;) {
            const std::size_t before = at_;
            while (at_ < s_.size() && is_blank(s_[at_])) advance_to(at_ + 1);
            if (at_ >= s_.size()) stop("a start tag does not close: <" + e.name);
            if (starts("/>")) {
                at_ += 2;
                --depth_;
                return e;
            }
            if (s_[at_] == '>') {
                ++at_;
                break;
            }
            if (at_ == before) stop("attributes without blanks between them in <" + e.name);
            std::string key = name();
            while (at_ < s_.size() && is_blank(s_[at_])) advance_to(at_ + 1);
            if (at_ >= s_.size() || s_[at_] != '=') stop("an attribute without a value: " + key);
            advance_to(at_ + 1);
            while (at_ < s_.size() && is_blank(s_[at_])) advance_to(at_ + 1);
            if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) stop("an attribute value without quotes: " + key);
            const char quote = s_[at_++];
            const std::size_t end = s_.find(quote, at_);
            if (end == std::string::npos) stop("an attribute value does not close: " + key);
            if (s_.find('<', at_) < end) stop("'<' in an attribute value: " + key);
            std::string value = decoded(end);
            ++at_;
            for (const auto& a : e.attributes) {
                if (a.first == key) stop("an attribute given twice: " + key);
            }
            e.attributes.emplace_back(std::move(key), std::move(value));
        }
        // Content: text, CDATA, comments, children, then the end tag.
        for (;;) {
            const std::size_t lt = s_.find('<', at_);
            if (lt == std::string::npos) stop("an element does not close: <" + e.name + ">");
            e.text += decoded(lt);
            if (starts("<!--")) {
                comment();
            } else if (starts("<![CDATA[")) {
                const std::size_t end = s_.find("]]>", at_);
                if (end == std::string::npos) stop("a CDATA section does not close");
                e.text += s_.substr(at_ + 9, end - at_ - 9);
                advance_to(end + 3);
            } else if (starts("</")) {
                at_ += 2;
                const std::string closing = name();
                if (closing != e.name) stop("</" + closing + "> closes <" + e.name + ">");
                while (at_ < s_.size() && is_blank(s_[at_])) advance_to(at_ + 1);
                if (at_ >= s_.size() || s_[at_] != '>') stop("an end tag does not close: </" + closing);
                ++at_;
                --depth_;
                return e;
            } else if (starts("<?") || starts("<!")) {
                stop("a processing instruction or declaration inside an element");
            } else {
                e.children.push_back(element());
            }
        }
    }

    static constexpr int kMaxDepth = 100;  // far above any problem.xml; keeps the stack small
    const std::string& s_;
    int depth_ = 0;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

}  // namespace

XmlReading read_xml(const std::string& text) {
    XmlReading result;
    try {
        result.root = Reader(text).document();
    } catch (const Stop& stop) {
        result.ok = false;
        result.line = stop.line;
        result.fault = stop.fault;
    }
    return result;
}

}  // namespace ovelan::judge
