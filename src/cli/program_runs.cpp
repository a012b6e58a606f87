// Programs for gen and run: made ready from their sources, run as a batch, and reported.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>

#include "cli/cli_support.h"
#include "cli/judging.h"
#include "cli/program_options.h"
#include "console/console.h"
#include "judge/check_report.h"
#include "judge/test_data.h"
#include "text/judge_texts.h"
#include "text/printable.h"

namespace fs = std::filesystem;

namespace ovelan::cli {

namespace {

// The folder that holds compiled programs: the user's cache, never the data folder, so that
// nothing of it is ever packed.
fs::path build_cache_folder() {
    for (const char* variable : {"LOCALAPPDATA", "XDG_CACHE_HOME"}) {
        const char* v = std::getenv(variable);
        if (v != nullptr && *v != '\0') return fs::path(v) / "ovelan" / "build";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return fs::path(home) / ".cache" / "ovelan" / "build";
    return fs::temp_directory_path() / "ovelan-build";
}

// FNV-1a, 64 bits: enough to tell sources apart in a cache keyed also by name.
std::uint64_t fnv1a(std::uint64_t hash, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The compiler's command from ${CXX:-g++} or ${CC:-gcc} (a value such as "ccache g++" is split
// into words).
std::vector<std::string> compiler_command(bool cplusplus) {
    const char* v = std::getenv(cplusplus ? "CXX" : "CC");
    std::vector<std::string> words;
    if (v == nullptr || !split_command_line(v, words) || words.empty()) words = {cplusplus ? "g++" : "gcc"};
    return words;
}

// A compile's limits: a time of its own, room for a large template build, and no file-size limit
// the compiler's own files could reach (the assembly of a 2 MiB table is several MiB).
constexpr run::Limits kCompileLimits{120000, 4096 << 10, std::int64_t{1} << 62};
// A compiler's messages are shown whole: a template error can run to megabytes.
constexpr std::size_t kCompileMessageBytes = 64u << 20;

// Adds to `hash` what identifies the compiler: the real path, size and time of each word of
// its command that names a program (a launcher such as ccache, and the compiler after it), so
// that an upgraded or switched compiler builds afresh.
std::uint64_t hash_compiler_identity(std::uint64_t hash, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word.empty() || word[0] == '-') continue;
        int error = 0;
        const std::string path = run::find_program(word, error);
        if (path.empty()) continue;
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        const std::string identity = (ec ? path : real.string()) + '\n' +
                                     std::to_string(fs::file_size(real, ec)) + '\n' +
                                     std::to_string(fs::last_write_time(real, ec).time_since_epoch().count());
        hash = fnv1a(hash, identity.c_str(), identity.size() + 1);
    }
    return hash;
}

// Adds each file of `files` to `hash`, its name and its whole content. Returns false when one
// cannot be read (the cached build it would name cannot be trusted).
bool hash_files(std::uint64_t& hash, const std::vector<std::string>& files) {
    thread_local std::vector<std::uint8_t> piece;  // kept between files: cleared once, not once a file
    for (const std::string& file : files) {
        hash = fnv1a(hash, file.c_str(), file.size() + 1);
        std::uint64_t size = 0;
        if (read_in_pieces(file, piece, [&](const char* d, std::size_t n) {
                hash = fnv1a(hash, d, n);
                size += n;
            }) != 0) {
            return false;
        }
        hash = fnv1a(hash, reinterpret_cast<const char*>(&size), sizeof size);
    }
    return true;
}

std::string hex_of(std::uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
    return hex;
}

// The files a build read, as its manifest in the cache lists them (one a line), or empty.
std::vector<std::string> read_manifest(const fs::path& manifest) {
    std::vector<std::string> files;
    std::string text;
    thread_local std::vector<std::uint8_t> piece;
    if (read_in_pieces(manifest.string(), piece, [&](const char* d, std::size_t n) { text.append(d, n); }) != 0) {
        return files;
    }
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin) files.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return files;
}

// Writes the manifest whole (under a name of its own, then renamed); a failure only costs a
// rebuild next time.
void write_manifest(const fs::path& manifest, const std::vector<std::string>& files) {
    const std::string temporary = manifest.string() + "." + std::to_string(std::random_device{}()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        for (const std::string& file : files) out << file << '\n';
        if (!out.flush()) {
            out.close();
            std::error_code ec;
            fs::remove(temporary, ec);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temporary, manifest, ec);
    if (ec) fs::remove(temporary, ec);
}

// A compile in two halves, so that several run at once: plan_compile finds a cached build or
// makes the compiler's job; finish_compile names the build by what the compiler read.
struct CompileState {
    std::string source;
    std::string binary;          // set once the program is ready
    std::uint64_t key = 0;       // the compiler's command and identity and the source's path
    fs::path folder, manifest;
    std::string stem, temporary_binary, dependencies, compiler;
    run::Job job;
};

// Builds the path of the build named by `key` and the content of `files` into `path`. Returns
// false when a file cannot be read.
bool build_path_of(const CompileState& c, const std::vector<std::string>& files, std::string& path) {
    std::uint64_t hash = c.key;
    if (files.empty() || !hash_files(hash, files)) return false;
    path = (c.folder / (c.stem + "-" + hex_of(hash) + run::executable_suffix())).string();
    return true;
}

// Plans the compile of `source` into the cache, with `include_dirs` searched for headers. A build
// is named by the compiler's command (the include folders' absolute paths among its words) and
// identity and by every file the compiler read, as its own dependency list (-MD) gave them: the
// manifest of a source (by its absolute path) lists those files, so a later run finds the build
// when none has changed (c.binary set, no job), and builds afresh when a header has (c.job set).
// Returns 0, or 2 after saying why on `err`.
int plan_compile(const std::string& source, bool cplusplus, const std::vector<std::string>& include_dirs,
                 CompileState& c, std::ostream& err) {
    std::vector<std::string> command = compiler_command(cplusplus);
    command.push_back("-O2");
    if (cplusplus) command.push_back("-std=c++17");
    std::error_code ec;
    for (const std::string& folder : include_dirs) {
        command.push_back("-I" + fs::absolute(folder, ec).lexically_normal().string());
    }
    c.source = source;
    const std::string absolute_source = fs::absolute(source, ec).lexically_normal().string();
    {
        InputFile file;
        if (const int e = file.open(source)) {
            print_system_failure(err, text::program_not_found, source, e);
            return 2;
        }
    }
    int error = 0;
    c.compiler = run::find_program(command[0], error);
    if (c.compiler.empty()) {
        print_system_failure(err, text::program_no_compiler, command[0], error);
        return 2;
    }
    std::uint64_t key = 14695981039346656037ull;
    for (const std::string& word : command) key = fnv1a(key, word.c_str(), word.size() + 1);
    key = hash_compiler_identity(key, command);
    key = fnv1a(key, absolute_source.c_str(), absolute_source.size() + 1);
    c.key = key;
    command[0] = c.compiler;

    c.folder = build_cache_folder();
    c.stem = fs::path(source).stem().string();
    c.manifest = c.folder / (c.stem + "-" + hex_of(key) + ".deps");
    std::string binary;
    if (build_path_of(c, read_manifest(c.manifest), binary) && fs::is_regular_file(binary, ec)) {
        c.binary = binary;
        return 0;
    }

    fs::create_directories(c.folder, ec);
    if (ec) {
        err << text::program_cache_failed << printable_name(c.folder.string()) << "：" << ec.message() << '\n';
        return 2;
    }
    // Built under a name of its own and renamed, so a cached program is always whole.
    const std::string temporary = (c.folder / (c.stem + "-" + hex_of(key))).string() + "." +
                                  std::to_string(std::random_device{}()) + ".tmp";
    c.temporary_binary = temporary + run::executable_suffix();
    c.dependencies = temporary + ".d";
    command.insert(command.end(), {"-MD", "-MF", c.dependencies, "-MT", "build", source, "-o", c.temporary_binary});
    err << text::program_compiling << printable_name(source) << '\n' << std::flush;
    c.job.argv = command;
    c.job.limits = kCompileLimits;
    c.job.kept_error_bytes = kCompileMessageBytes;
    return 0;
}

// Ends a planned compile with the compiler's `result`: the build goes into the cache under its
// name and c.binary is set. Returns 0, or 2 after saying why on `err` (a compile error with its
// messages).
int finish_compile(CompileState& c, const run::Result& result, std::ostream& err) {
    std::error_code ec;
    const auto clean_up = [&]() {
        fs::remove(c.temporary_binary, ec);
        fs::remove(c.dependencies, ec);
    };
    if (result.verdict == run::Verdict::failed_to_start) {
        clean_up();
        print_system_failure(err, text::program_no_compiler, c.compiler, result.start_error);
        return 2;
    }
    if (result.verdict != run::Verdict::ok) {
        clean_up();
        err << text::program_compile_failed << printable_name(c.source);
        if (result.verdict == run::Verdict::time_limit) {
            err << text::program_compile_time_limit << kCompileLimits.cpu_ms / 1000 << text::program_compile_seconds;
        }
        if (result.verdict == run::Verdict::memory_limit) err << text::program_compile_memory_limit;
        err << '\n' << result.error_output;
        if (!result.error_output.empty() && result.error_output.back() != '\n') err << '\n';
        return 2;
    }
    std::string listed;
    std::vector<std::uint8_t> piece;
    read_in_pieces(c.dependencies, piece, [&](const char* d, std::size_t n) { listed.append(d, n); });
    std::vector<std::string> files;
    for (const std::string& file : dependency_files(listed)) {
        files.push_back(fs::absolute(file, ec).lexically_normal().string());
    }
    std::string binary;
    if (!build_path_of(c, files, binary)) {
        // No dependency list (a compiler without -MD): the build is named by the source alone.
        files = {fs::absolute(c.source, ec).lexically_normal().string()};
        build_path_of(c, files, binary);
    }
    fs::rename(c.temporary_binary, binary, ec);
    if (ec) {
        clean_up();
        if (!fs::is_regular_file(binary, ec)) {
            err << text::program_cache_failed << printable_name(binary) << '\n';
            return 2;
        }
    }
    fs::remove(c.dependencies, ec);
    write_manifest(c.manifest, files);
    c.binary = binary;
    return 0;
}


const char* verdict_word(run::Verdict v) {
    switch (v) {
        case run::Verdict::ok: return "OK";
        case run::Verdict::time_limit: return "TLE";
        case run::Verdict::memory_limit: return "MLE";
        case run::Verdict::output_limit: return "OLE";
        case run::Verdict::runtime_error: return "RE";
        case run::Verdict::failed_to_start: break;
    }
    return "failed-to-start";
}

// One line of the report for a finished case.
std::string case_line(const BatchCase& c, const run::Result& r) {
    return printable_name(c.name) + "  " +
           (r.verdict == run::Verdict::failed_to_start ? text::program_failed_to_start : verdict_word(r.verdict)) +
           run_figures(r) + '\n';
}

std::string case_json(const BatchCase& c, const run::Result& r) {
    const std::string signal = run::signal_name(r.signal);
    return "{\"case\": " + c.number + ", \"file\": " + judge::json_string(c.target) +
           ", \"verdict\": " + judge::json_string(verdict_word(r.verdict)) +
           ", \"cpu_ms\": " + std::to_string(r.cpu_ms) + ", \"wall_ms\": " + std::to_string(r.wall_ms) +
           ", \"memory_kib\": " + std::to_string(r.memory_kib) +
           ", \"exit\": " + (r.exit_code >= 0 ? std::to_string(r.exit_code) : std::string("null")) +
           ", \"signal\": " + (signal.empty() ? std::string("null") : judge::json_string(signal)) +
           ", \"stderr\": " + judge::json_string(r.error_output) +
           ", \"ran_again_alone\": " + (r.ran_again_alone ? "true" : "false") + "}";
}

}  // namespace

int prepare_programs(const std::vector<std::string>& names, int parallel,
                     std::vector<std::vector<std::string>>& argvs, std::ostream& err,
                     const std::vector<std::string>& include_dirs) {
    argvs.assign(names.size(), {});
    std::vector<CompileState> compiles(names.size());
    std::vector<run::Job> jobs;
    std::vector<std::size_t> compiled;  // the name of each job
    int status = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        std::vector<std::string>& argv = argvs[k];
        const SourceKind kind = source_kind(name);
        int error = 0;
        if (kind == SourceKind::cplusplus || kind == SourceKind::c) {
            if (const int s = plan_compile(name, kind == SourceKind::cplusplus, include_dirs, compiles[k], err)) {
                status = std::max(status, s);
            } else if (compiles[k].binary.empty()) {
                jobs.push_back(compiles[k].job);
                compiled.push_back(k);
            }
        } else if (kind == SourceKind::python) {
            InputFile script;
            if (const int e = script.open(name)) {
                print_system_failure(err, text::program_not_found, name, e);
                status = 2;
                continue;
            }
            argv = run::python_command(error);
            if (argv.empty()) {
                err << text::program_no_python << '\n';
                status = 2;
                continue;
            }
            argv.push_back(name);
        } else {
            const std::string path = run::find_program(name, error);
            if (path.empty()) {
                print_system_failure(err, text::program_not_found, name, error);
                status = 2;
                continue;
            }
            argv.push_back(path);
        }
    }
    if (status != 0) return status;
    std::vector<run::Result> results(jobs.size());
    if (run::run_jobs(jobs, parallel, [&](std::size_t j, const run::Result& r) { results[j] = r; }) ==
        run::BatchEnd::interrupted) {
        for (const std::size_t k : compiled) {
            std::error_code ec;
            fs::remove(compiles[k].temporary_binary, ec);
            fs::remove(compiles[k].dependencies, ec);
        }
        err << text::program_interrupted << '\n';
        return run::interrupted_status();
    }
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        status = std::max(status, finish_compile(compiles[compiled[j]], results[j], err));
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (!compiles[k].binary.empty()) argvs[k] = {compiles[k].binary};
    }
    return status;
}

int prepare_program(const std::string& name, const std::vector<std::string>& args,
                    std::vector<std::string>& argv, std::ostream& err, const std::vector<std::string>& include_dirs) {
    std::vector<std::vector<std::string>> argvs;
    if (const int status = prepare_programs({name}, 1, argvs, err, include_dirs)) return status;
    argv = std::move(argvs[0]);
    argv.insert(argv.end(), args.begin(), args.end());
    return 0;
}

SourceKind source_kind(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return SourceKind::other;
    const std::string extension = judge::lower_ascii(name.substr(dot + 1));
    if (extension == "cpp" || extension == "cc" || extension == "cxx") return SourceKind::cplusplus;
    if (extension == "c") return SourceKind::c;
    return extension == "py" ? SourceKind::python : SourceKind::other;
}

bool could_not_start(const run::Result& r) {
    return r.verdict == run::Verdict::failed_to_start && r.output_error == 0;
}

namespace {

// What the summary needs of the cases finished so far.
struct Tally {
    std::map<std::string, std::size_t> counts;  // by verdict word
    std::size_t done = 0;
    bool cannot_start = false;
    bool any = false;
    std::string slowest_number, slowest_name;   // the case of the most CPU time
    std::int64_t slowest_cpu_ms = 0;
    std::int64_t slowest_ok_cpu_ms = -1;        // -1: no case OK

    void add(const BatchCase& c, const run::Result& r) {
        ++counts[verdict_word(r.verdict)];
        ++done;
        cannot_start = cannot_start || could_not_start(r);
        // The slowest; of equal ones, the first case.
        if (!any || r.cpu_ms > slowest_cpu_ms ||
            (r.cpu_ms == slowest_cpu_ms && case_number_value(c.number) < case_number_value(slowest_number))) {
            slowest_number = c.number;
            slowest_name = c.name;
            slowest_cpu_ms = r.cpu_ms;
        }
        any = true;
        if (r.verdict == run::Verdict::ok) slowest_ok_cpu_ms = std::max(slowest_ok_cpu_ms, r.cpu_ms);
    }
};

const char* const kVerdicts[] = {"OK", "TLE", "MLE", "OLE", "RE", "failed-to-start"};

// The JSON report's end: the summary after the cases' array.
std::string summary_json(const Tally& t, bool suggest_limit, bool interrupted) {
    std::string j = "],\n \"summary\": {";
    for (const char* v : kVerdicts) {
        const auto found = t.counts.find(v);
        j += judge::json_string(v) + ": " + std::to_string(found == t.counts.end() ? 0 : found->second) + ", ";
    }
    if (t.any) {
        j += "\"slowest\": {\"case\": " + t.slowest_number + ", \"cpu_ms\": " + std::to_string(t.slowest_cpu_ms) + "}, ";
    }
    if (suggest_limit) {
        j += "\"suggested_time_limit_ms\": " +
             (t.slowest_ok_cpu_ms < 0 ? std::string("null") : std::to_string(suggested_time_limit_ms(t.slowest_ok_cpu_ms))) +
             ", ";
    }
    j += "\"memory_measure\": " + judge::json_string(run::memory_measure()) + "}";
    if (interrupted) j += ", \"interrupted\": true";
    return j + "}\n";
}

}  // namespace

void report_no_cases_json(bool suggest_limit, std::ostream& out) {
    out << "{\"cases\": [" << summary_json(Tally{}, suggest_limit, false) << std::flush;
}

int run_and_report(std::size_t total, const NextCase& next, int jobs, bool json, bool suggest_limit,
                   std::ostream& out, std::ostream& err) {
    std::map<std::size_t, BatchCase> running;  // by job number
    std::size_t given = 0;
    Tally tally;
    const bool progress = !json && terminal().out_tty;
    if (json) out << "{\"cases\": [";
    const run::BatchEnd end = run::run_job_stream(
        jobs,
        [&](run::Job& job) {
            BatchCase c;
            if (!next(c)) return run::Supply::later;
            job = std::move(c.job);
            c.job = run::Job{};
            running.emplace(given++, std::move(c));
            return run::Supply::job;
        },
        [&](std::size_t id, const run::Result& r) {
            const auto found = running.find(id);
            const BatchCase& c = found->second;
            tally.add(c, r);
            if (json) {
                out << (tally.done == 1 ? "" : ",\n  ") << case_json(c, r) << std::flush;
            } else {
                if (progress) out << '[' << tally.done << '/' << total << "] ";
                out << case_line(c, r) << std::flush;
            }
            running.erase(found);
        });
    if (end == run::BatchEnd::interrupted) {
        if (json) out << summary_json(tally, suggest_limit, true);
        out << std::flush;
        err << text::program_interrupted << '\n';
        return run::interrupted_status();
    }

    if (json) {
        out << summary_json(tally, suggest_limit, false) << std::flush;
    } else {
        out << text::program_total << tally.done << text::program_total_unit;
        bool first = true;
        for (const char* v : kVerdicts) {
            const auto found = tally.counts.find(v);
            if (found == tally.counts.end()) continue;
            out << (first ? "" : "，")
                << (std::strcmp(v, "failed-to-start") == 0 ? text::program_failed_to_start : v) << ' ' << found->second;
            first = false;
        }
        out << '\n';
        if (tally.any) {
            out << text::program_slowest << printable_name(tally.slowest_name) << text::program_cpu
                << tally.slowest_cpu_ms << " ms\n";
        }
        if (suggest_limit && tally.slowest_ok_cpu_ms >= 0) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f",
                          static_cast<double>(suggested_time_limit_ms(tally.slowest_ok_cpu_ms)) / 1000.0);
            out << text::program_suggested << seconds << text::program_suggested_note << '\n';
        }
        out << text::program_measure << run::memory_measure() << '\n' << std::flush;
    }
    const auto ok = tally.counts.find("OK");
    const bool all_ok = (ok == tally.counts.end() ? 0 : ok->second) == tally.done;
    return all_ok ? 0 : tally.cannot_start ? 2 : 1;
}

}  // namespace ovelan::cli
