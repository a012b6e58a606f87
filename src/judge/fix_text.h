// The text repairs of `ovelan fix`, as a pure function over a file's bytes.
#pragma once

#include <string>

namespace ovelan::judge {

// Which repairs to make.
struct FixRequest {
    bool lf = false;             // CR LF line ends become LF
    bool final_newline = false;  // a non-empty text gets a line end at its end
    bool trim = false;           // blanks (spaces, tabs) before each line end go
};

// What fix_text() changed.
struct FixDone {
    bool lf = false, final_newline = false, trim = false;
    bool any() const { return lf || final_newline || trim; }
};

// `text` with the requested repairs made; `done` says which of them changed something. A CR
// that ends no line stays; with trim but without lf, a CR LF line end keeps its CR and the
// blanks before it go.
std::string fix_text(const std::string& text, const FixRequest& request, FixDone& done);

}  // namespace ovelan::judge
