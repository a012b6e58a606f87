#include "judge/fix_text.h"

namespace ovelan::judge {

std::string fix_text(const std::string& text, const FixRequest& request, FixDone& done) {
    done = FixDone{};
    std::string out;
    out.reserve(text.size() + 1);
    std::size_t line_start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool at_end = i == text.size();
        if (!at_end && text[i] != '\n') continue;
        // The line [line_start, i), without its CR when it ends in CR LF.
        std::size_t content_end = i;
        const bool crlf = !at_end && content_end > line_start && text[content_end - 1] == '\r';
        if (crlf) --content_end;
        std::size_t kept_end = content_end;
        if (request.trim) {
            while (kept_end > line_start && (text[kept_end - 1] == ' ' || text[kept_end - 1] == '\t')) {
                --kept_end;
            }
            if (kept_end != content_end) done.trim = true;
        }
        out.append(text, line_start, kept_end - line_start);
        if (!at_end) {
            if (crlf && request.lf) {
                done.lf = true;
            } else if (crlf) {
                out += '\r';
            }
            out += '\n';
        }
        line_start = i + 1;
    }
    if (request.final_newline && !out.empty() && out.back() != '\n') {
        out += '\n';
        done.final_newline = true;
    }
    return out;
}

}  // namespace ovelan::judge
