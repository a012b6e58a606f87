// The problem a folder holds, as every command that takes a problem reads it: the problem file
// ovelan.toml, a package another tool wrote (Polygon, Kattis or DOMjudge, Hydro) in the folder
// or zipped, or a plain folder of cases. One loader, so check, pack, run and test agree.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/scratch.h"
#include "judge/package_readers.h"
#include "judge/problem_model.h"
#include "problem/problem_file.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

enum class ProblemSourceKind { plain, problem_file, polygon, kattis, hydro };

struct ProblemSource {
    ProblemSourceKind kind = ProblemSourceKind::plain;
    // problem_file and the packages: the problem. A package's paths are relative to `root`;
    // a plain folder's model is empty (its cases are its names, read by each command).
    judge::ProblemModel model;
    problem::ProblemFile file;  // problem_file only: how build makes each case
    // Where the model's paths are: the folder (or the package's folder inside it), or the
    // scratch folder an archive's files were unpacked into.
    std::string root;
    bool from_archive = false;
    std::string package_root;  // the package's folder inside the folder or archive ("" or "NAME/")
    // Each file of a package the model names, as listed (size, time, mode), by model path.
    std::map<std::string, FolderFile> listed;
    std::vector<judge::NotTaken> not_taken;  // paths in the folder or archive (package_root included)
    std::shared_ptr<ScratchFolder> scratch;  // holds an unpacked archive while the source lives
};

// True when `kind` is a package another tool wrote.
inline bool is_package(ProblemSourceKind kind) {
    return kind == ProblemSourceKind::polygon || kind == ProblemSourceKind::kattis || kind == ProblemSourceKind::hydro;
}

// Reads what `dir` holds (a folder, or a .zip file holding a package): ovelan.toml when the
// folder has one, else a package, else a plain folder. A zipped package is unpacked into a
// scratch folder; an archive that holds no package gives kind plain with from_archive set
// (nothing unpacked), for the caller to read as it reads archives or to refuse.
// Returns 0; or 2 after the message on `err`: a problem file with faults (`file_faults_head`,
// then each fault), a package configuration with faults (each named), a folder or archive that
// cannot be read. The kind found is set even then.
int load_problem(const std::string& dir, ProblemSource& source, std::ostream& err, const char* file_faults_head);

// Lists `dir` and the folders below it down to `depth` levels (not through links), each file
// named by its path below `dir` with '/' after `prefix`. Returns 0, or the errno with the path
// in `failed`.
int list_folder_tree(const std::string& dir, const std::string& prefix, int depth, std::vector<FolderFile>& files,
                     std::string& failed);

// The file the problem's subtasks are read from: ovelan.toml, problem.xml, problem.yaml or
// config.yaml; empty for a plain folder.
const char* configuration_name(ProblemSourceKind kind);

// The package's name for messages ("Polygon", …); empty for the others.
const char* package_name(ProblemSourceKind kind);

}  // namespace ovelan::cli
