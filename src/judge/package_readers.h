// Packages other tools write, read into the problem model: a Polygon package (problem.xml), a
// Kattis or DOMjudge package (problem.yaml, data/sample, data/secret with groups) and a Hydro
// archive (config.yaml). Pure functions over a list of files and the text of the few
// configuration files, so a package in a folder and one in an archive are read alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "judge/problem_model.h"

namespace ovelan::judge {

enum class PackageKind { none, polygon, kattis, hydro };

// A file of a package: its path below the package's root, parts joined by '/'.
struct PackageFile {
    std::string path;
    std::uint64_t size = 0;
};

// Why a file of a package goes nowhere.
enum class NotTakenReason {
    outside_data,   // statements, solutions, generators and other files no judge's data holds
    no_answer,      // an input without its answer
    no_input,       // an answer without its input
    not_a_case,     // in the tests' folder, but no case of the package's configuration
    not_judged,     // data judges do not run solutions on (Kattis' invalid and valid outputs)
    case_extra,     // a case's file besides its input and answer (.yaml, .out, .files, images)
    not_in_group,   // a case beside the groups of data/secret, which the format forbids
    checker_extra,  // beside the checker's source: one source file is carried
};

struct NotTaken {
    std::string path;
    NotTakenReason reason;
};

// A configuration of the package that cannot be read, or a case file it names that is missing.
struct PackageFault {
    std::string path;      // the configuration file (or the missing file)
    std::size_t line = 0;  // 0 when not known
    std::string what;      // an English phrase
};

struct PackageReading {
    ProblemModel model;               // paths relative to the package's root
    std::vector<NotTaken> not_taken;  // in path order
    std::vector<PackageFault> faults; // empty when the package was read
};

// Which package `paths` (a folder's files at any depth, or an archive's entries) hold, and the
// folder inside them that is its root ("" or "NAME/"): problem.xml makes a Polygon package;
// config.yaml (or testdata/config.yaml) a Hydro archive; problem.yaml, domjudge-problem.ini or
// a data/secret folder a Kattis or DOMjudge package. A package inside one top folder is found
// too, as archives are often made. None: a plain folder of cases.
PackageKind find_package(const std::vector<std::string>& paths, std::string& root);

// True when read_package needs the text of `path` (below the root) for a package of `kind`.
bool is_package_config(PackageKind kind, const std::string& path);

// Reads the package of `kind` from its files (below the root) and the text of each
// configuration file is_package_config names (`texts`, by path). The model's name is left
// empty when the package names no problem.
PackageReading read_package(PackageKind kind, const std::vector<PackageFile>& files,
                            const std::map<std::string, std::string>& texts);

// The code of a reason ("outside-data", …), for the JSON report, and its text.
const char* not_taken_code(NotTakenReason reason);
const char* not_taken_reason_text(NotTakenReason reason);

}  // namespace ovelan::judge
