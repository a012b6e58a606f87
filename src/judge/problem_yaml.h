// problem.yaml as DOMjudge's importer reads it: whether its YAML parser takes the text, and
// whether the keys the importer uses have values it can use. A strict reader of the part of
// YAML that problem files are written in, over text; it says when the text goes past that part
// rather than guess.
#pragma once

#include <cstddef>
#include <string>

namespace ovelan::judge {

struct ProblemYamlReading {
    enum class Outcome { taken, refused, not_read };
    Outcome outcome = Outcome::taken;
    std::size_t line = 0;  // the line of the fault (1-based); 0 when none or not known
    std::string fault;     // refused: what the parser or the importer stops at; not_read: the construct
};

// Reads `text` as DOMjudge's importer does (Yaml::parse, then parseYaml's use of name, type,
// limits.time_limit, limits.memory and limits.output). Refused: a fault that stops the import,
// with its line. Not read: the text uses YAML this reader does not follow (anchors, aliases,
// tags, quoted or flow values over several lines, several documents), so nothing is said.
ProblemYamlReading read_problem_yaml(const std::string& text);

}  // namespace ovelan::judge
