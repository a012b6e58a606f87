// The values of a small YAML file (a judge's configuration: Hydro's config.yaml, a Kattis
// problem.yaml or test_group.yaml) as a tree, read by a strict reader of the part of YAML such
// files are written in: block mappings and sequences, flow sequences and mappings on one line,
// plain and quoted scalars, comments. It refuses what goes past that part rather than guess.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ovelan::judge {

struct YamlValue {
    enum class Kind { null, scalar, sequence, mapping };
    Kind kind = Kind::null;
    std::string text;                                      // a scalar's text, quotes taken off
    std::vector<YamlValue> items;                          // a sequence's
    std::vector<std::pair<std::string, YamlValue>> keys;   // a mapping's, in the file's order
    std::size_t line = 0;                                  // where it starts (1-based)

    // The value of `key` in a mapping; nullptr when this is no mapping or has no such key.
    const YamlValue* find(const std::string& key) const;
    // A scalar's text; empty for anything else.
    std::string scalar() const { return kind == Kind::scalar ? text : std::string(); }
};

struct YamlReading {
    bool ok = true;
    YamlValue root;
    std::size_t line = 0;  // the line of the fault when not ok
    std::string fault;     // what the reader stops at (English, for messages)
};

// Reads `text` (UTF-8, an optional byte-order mark, LF or CR LF). Not ok, with the line: a tab
// in the indentation, a line indented where no value may start, an unclosed quote or flow
// collection, anchors, aliases, tags, block scalars (| >) and several documents.
YamlReading read_yaml(const std::string& text);

// The content of one YAML line `s` (its indentation taken off) without its comment and
// trailing blanks. A quote opens a quoted scalar only where a scalar starts (the line's start,
// after ": ", "- ", "? ", or inside flow brackets after [ { ,). Sets `unclosed`, and returns `s`
// whole, when a quoted scalar runs past the line's end; clears it otherwise.
std::string line_without_comment(const std::string& s, bool& unclosed);

// The end of the YAML quoted scalar opening at s[at] (' or "): just past its closing quote, or
// npos when it does not close on this text. '' inside single quotes and \x inside double quotes
// do not close it.
std::size_t quoted_end(const std::string& s, std::size_t at);

}  // namespace ovelan::judge
