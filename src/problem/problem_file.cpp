// Reading ovelan.toml with toml++ (Debian's libtomlplusplus-dev, header-only): every key checked
// against the ones this file knows, every value's type and range, subtasks' dependencies, and the
// tests turned into one recipe per case.
#include "problem/problem_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <toml++/toml.h>

#include "problem/test_lines.h"
#include "text/problem_texts.h"

namespace ovelan::problem {

namespace {

const std::vector<std::string> kTopKeys = {
    "name", "time_limit", "memory_limit", "ac_to_time_limit", "time_limit_to_tle", "time_resolution",
    "salt", "checker", "checker_style", "interactor", "interactor_style", "validator", "main", "samples", "tests",
    "subtasks", "solutions", "include"};
const std::vector<std::string> kSubtaskKeys = {"name", "score", "scoring", "depends", "tests"};
const std::vector<std::string> kSolutionKeys = {"file", "expect", "subtasks"};
const std::vector<std::string> kInlineTestKeys = {"in"};

Place place_of(const toml::source_region& r) {
    return {static_cast<std::size_t>(r.begin.line), static_cast<std::size_t>(r.begin.column)};
}

struct Reader {
    ProblemFile& file;
    std::vector<Diagnostic>& faults;
    std::vector<Diagnostic>& warnings;

    void fault(const toml::node& node, const std::string& key, const std::string& message) {
        faults.push_back({place_of(node.source()), key, message});
    }

    // Reports each key of `table` that is not in `known`, with the nearest known one.
    void unknown_keys(const toml::table& table, const std::string& prefix, const std::vector<std::string>& known) {
        for (auto&& [key, value] : table) {
            (void)value;
            const std::string name(key.str());
            if (std::find(known.begin(), known.end(), name) != known.end()) continue;
            std::string message = text::pf_unknown_key;
            const std::string near = nearest_key(name, known);
            if (!near.empty()) message += text::pf_did_you_mean + near + text::pf_question;
            faults.push_back({place_of(key.source()), prefix + name, message});
        }
    }

    // The array at `node`, or nullptr after the fault that one was wanted at `path`.
    const toml::array* array_at(const toml::node& node, const std::string& path) {
        const toml::array* list = node.as_array();
        if (list == nullptr) fault(node, path, text::pf_want_array);
        return list;
    }

    bool string_at(const toml::table& t, const char* key, const std::string& path, std::string& into,
                   Place* where = nullptr) {
        const toml::node* n = t.get(key);
        if (n == nullptr) return false;
        if (where != nullptr) *where = place_of(n->source());
        if (const auto v = n->value_exact<std::string>()) {
            into = *v;
            return true;
        }
        fault(*n, path, text::pf_want_string);
        return false;
    }

    // A number (integer or float) at `key` that `ok` accepts.
    template <typename Ok>
    bool number_at(const toml::table& t, const char* key, const std::string& path, const char* want, Ok ok,
                   double& into) {
        const toml::node* n = t.get(key);
        if (n == nullptr) return false;
        const auto v = n->is_number() ? n->value<double>() : std::nullopt;
        if (!v || !std::isfinite(*v) || !ok(*v)) {
            fault(*n, path, want);
            return false;
        }
        into = *v;
        return true;
    }

    // The tests of an array (samples, tests, a subtask's tests) as recipes, each added to the
    // model's cases; returns their indices.
    std::vector<std::size_t> tests(const toml::node& node, const std::string& path, bool sample) {
        std::vector<std::size_t> added;
        const toml::array* list = array_at(node, path);
        if (list == nullptr) return added;
        for (std::size_t k = 0; k < list->size(); ++k) {
            const toml::node& element = *list->get(k);
            const std::string where = path + "[" + std::to_string(k + 1) + "]";
            std::vector<CaseRecipe> made;
            if (const toml::table* inline_test = element.as_table()) {
                unknown_keys(*inline_test, where + ".", kInlineTestKeys);
                CaseRecipe r;
                r.kind = CaseRecipe::Kind::text;
                r.place = place_of(element.source());
                if (!string_at(*inline_test, "in", where + ".in", r.text)) {
                    if (inline_test->get("in") == nullptr) fault(element, where, text::pf_test_element);
                    continue;
                }
                made.push_back(std::move(r));
            } else if (const auto line = element.value_exact<std::string>()) {
                TestLine parsed;
                const LineFault f = parse_test_line(*line, parsed);
                if (f != LineFault::none) {
                    const char* message = f == LineFault::unsplittable ? text::pf_line_unsplittable
                                          : f == LineFault::empty      ? text::pf_line_empty
                                          : f == LineFault::bad_repeat ? text::pf_line_repeat
                                          : f == LineFault::bad_copy   ? text::pf_line_copy
                                                                       : text::pf_line_redirection;
                    fault(element, where, message);
                    continue;
                }
                if (parsed.repeat > 1 && line->find("{seed}") == std::string::npos) {
                    warnings.push_back({place_of(element.source()), where, text::pf_repeat_without_seed});
                }
                for (std::size_t r = 0; r < parsed.repeat; ++r) {
                    CaseRecipe recipe;
                    recipe.line = *line;
                    recipe.place = place_of(element.source());
                    recipe.repeat = r;
                    recipe.seed = case_seed(file.salt, *line, r);
                    if (parsed.copy) {
                        recipe.kind = CaseRecipe::Kind::copy;
                        recipe.file = parsed.words[0];
                    } else {
                        recipe.words = with_seed(parsed.words, recipe.seed);
                    }
                    made.push_back(std::move(recipe));
                }
            } else {
                fault(element, where, text::pf_test_element);
                continue;
            }
            for (CaseRecipe& r : made) {
                const std::size_t number = file.model.cases.size() + 1;
                file.model.cases.push_back({case_input_name(number), case_answer_name(number), sample});
                file.recipes.push_back(std::move(r));
                added.push_back(number - 1);
            }
        }
        return added;
    }

    bool expected_at(const toml::node& n, const std::string& path, judge::Expected& into) {
        static const std::pair<const char*, judge::Expected> names[] = {
            {"accepted", judge::Expected::accepted},
            {"wrong_answer", judge::Expected::wrong_answer},
            {"time_limit", judge::Expected::time_limit},
            {"memory_limit", judge::Expected::memory_limit},
            {"runtime_error", judge::Expected::runtime_error},
            {"rejected", judge::Expected::rejected},
            {"time_limit_or_accepted", judge::Expected::time_limit_or_accepted},
        };
        if (const auto v = n.value_exact<std::string>()) {
            for (const auto& [name, value] : names) {
                if (*v == name) {
                    into = value;
                    return true;
                }
            }
        }
        fault(n, path, text::pf_bad_verdict);
        return false;
    }

    void read(const toml::table& root) {
        judge::ProblemModel& m = file.model;
        unknown_keys(root, "", kTopKeys);
        string_at(root, "name", "name", m.name);
        string_at(root, "salt", "salt", file.salt);

        double number = 0;
        if (const toml::node* n = root.get("time_limit")) {
            if (n->value_exact<std::string>() == std::optional<std::string>("auto")) {
                m.time_limit_ms = 0;
            } else if (number_at(root, "time_limit", "time_limit", text::pf_want_time_limit,
                                 [](double v) { return v > 0 && v <= 1e6; }, number)) {
                m.time_limit_ms = std::max<std::int64_t>(1, std::llround(number * 1000));
            }
        }
        if (const toml::node* n = root.get("memory_limit")) {
            const auto v = n->value_exact<std::int64_t>();
            if (!v || *v <= 0 || *v > (1 << 24)) {
                fault(*n, "memory_limit", text::pf_want_memory);
            } else {
                file.memory_limit_mib = *v;
            }
        }
        m.memory_limit_mib = file.memory_limit_mib;
        auto factor = [](double v) { return v >= 1 && v <= 1000; };
        number_at(root, "ac_to_time_limit", "ac_to_time_limit", text::pf_want_factor, factor,
                  file.time_rule.ac_to_time_limit);
        number_at(root, "time_limit_to_tle", "time_limit_to_tle", text::pf_want_factor, factor,
                  file.time_rule.time_limit_to_tle);
        number_at(root, "time_resolution", "time_resolution", text::pf_want_positive,
                  [](double v) { return v >= 0.001 && v <= 1000; }, file.time_rule.time_resolution);
        if (m.time_limit_ms != 0) {
            // Kattis: a given time limit must be a whole multiple of the resolution.
            const double steps = static_cast<double>(m.time_limit_ms) / 1000.0 / file.time_rule.time_resolution;
            if (std::fabs(steps - std::round(steps)) > 1e-6) fault(*root.get("time_limit"), "time_limit", text::pf_not_multiple);
        }

        std::string checker;
        if (string_at(root, "checker", "checker", checker, &file.checker_place)) {
            if (checker == "exact") {
                m.exact_compare = true;
            } else if (checker != "tokens") {
                m.checker = {judge::ProgramStyle::testlib, checker};
            }
        }
        std::string style;
        if (string_at(root, "checker_style", "checker_style", style)) {
            if (style == "kattis") {
                if (m.checker.style != judge::ProgramStyle::none) m.checker.style = judge::ProgramStyle::kattis;
            } else if (style != "testlib") {
                fault(*root.get("checker_style"), "checker_style", text::pf_bad_style);
            }
        }
        // An interactive problem: the interactor judges while it talks, so no checker goes with it.
        std::string interactor;
        if (string_at(root, "interactor", "interactor", interactor, &file.interactor_place)) {
            m.interactor = {judge::ProgramStyle::testlib, interactor};
            if (const toml::node* n = root.get("checker"); n != nullptr && m.checker.style != judge::ProgramStyle::none) {
                fault(*n, "checker", text::pf_checker_and_interactor);
            }
        }
        if (string_at(root, "interactor_style", "interactor_style", style)) {
            if (style == "kattis") {
                if (m.interactor.style != judge::ProgramStyle::none) m.interactor.style = judge::ProgramStyle::kattis;
            } else if (style != "testlib") {
                fault(*root.get("interactor_style"), "interactor_style", text::pf_bad_style);
            }
            if (m.interactor.style == judge::ProgramStyle::none) {
                fault(*root.get("interactor_style"), "interactor_style", text::pf_style_without_interactor);
            }
        }
        std::string validator;
        if (string_at(root, "validator", "validator", validator, &file.validator_place)) {
            m.validator = {judge::ProgramStyle::testlib, validator};
        }
        string_at(root, "main", "main", m.main_solution, &file.main_place);
        if (const toml::node* n = root.get("include")) read_include(*n);

        if (const toml::node* n = root.get("samples")) tests(*n, "samples", true);
        const toml::node* top_tests = root.get("tests");
        const toml::node* subtasks = root.get("subtasks");
        if (top_tests != nullptr && subtasks != nullptr) fault(*top_tests, "tests", text::pf_tests_and_subtasks);
        if (top_tests != nullptr) tests(*top_tests, "tests", false);
        if (subtasks != nullptr) read_subtasks(*subtasks);
        if (const toml::node* n = root.get("solutions")) read_solutions(*n);
        if (m.cases.empty() && faults.empty()) faults.push_back({{1, 1}, "", text::pf_no_cases});
    }

    // include = ["lib"]: folders of the problem folder whose headers every compiled program may
    // include.
    void read_include(const toml::node& node) {
        const toml::array* list = array_at(node, "include");
        if (list == nullptr) return;
        for (std::size_t k = 0; k < list->size(); ++k) {
            const toml::node& element = *list->get(k);
            const std::string where = "include[" + std::to_string(k + 1) + "]";
            const auto folder = element.value_exact<std::string>();
            if (!folder) {
                fault(element, where, text::pf_want_string);
            } else if (folder->empty() || folder->front() == '/' || folder->front() == '\\' ||
                       (folder->size() >= 2 && (*folder)[1] == ':')) {
                fault(element, where, text::pf_want_relative_folder);
            } else {
                file.include_dirs.push_back(*folder);
                file.include_places.push_back(place_of(element.source()));
            }
        }
    }

    void read_subtasks(const toml::node& node) {
        const toml::array* list = array_at(node, "subtasks");
        if (list == nullptr) return;
        std::map<std::string, std::size_t> index;
        // Dependencies are resolved after every name is known, to tell a later one from none.
        std::vector<std::vector<std::pair<std::string, const toml::node*>>> depends;
        double total = 0;
        for (std::size_t k = 0; k < list->size(); ++k) {
            const toml::node& element = *list->get(k);
            const std::string path = "subtasks[" + std::to_string(k + 1) + "]";
            const toml::table* t = element.as_table();
            if (t == nullptr) {
                fault(element, path, text::pf_want_table);
                continue;
            }
            unknown_keys(*t, path + ".", kSubtaskKeys);
            judge::Subtask s;
            if (t->get("name") == nullptr) {
                fault(element, path, text::pf_missing_name);
            } else if (string_at(*t, "name", path + ".name", s.name)) {
                if (s.name.empty()) {
                    fault(*t->get("name"), path + ".name", text::pf_empty_name);
                } else if (index.count(s.name) != 0) {
                    fault(*t->get("name"), path + ".name", text::pf_duplicate_subtask + s.name);
                }
            }
            number_at(*t, "score", path + ".score", text::pf_want_score, [](double v) { return v >= 0 && v <= 1e9; },
                      s.score);
            total += s.score;
            std::string scoring;
            if (string_at(*t, "scoring", path + ".scoring", scoring)) {
                if (scoring == "sum") {
                    s.rule = judge::ScoreRule::sum;
                } else if (scoring != "min") {
                    fault(*t->get("scoring"), path + ".scoring", text::pf_bad_scoring);
                }
            }
            depends.emplace_back();
            if (const toml::node* d = t->get("depends")) {
                if (const toml::array* names = d->as_array()) {
                    for (std::size_t j = 0; j < names->size(); ++j) {
                        const toml::node& name = *names->get(j);
                        if (const auto v = name.value_exact<std::string>()) {
                            depends.back().emplace_back(*v, &name);
                        } else {
                            fault(name, path + ".depends", text::pf_want_string);
                        }
                    }
                } else {
                    fault(*d, path + ".depends", text::pf_want_array);
                }
            }
            if (const toml::node* list_of_tests = t->get("tests")) s.cases = tests(*list_of_tests, path + ".tests", false);
            if (!s.name.empty() && index.count(s.name) == 0) index.emplace(s.name, file.model.subtasks.size());
            file.model.subtasks.push_back(std::move(s));
        }
        for (std::size_t k = 0; k < depends.size() && k < file.model.subtasks.size(); ++k) {
            const std::string path = "subtasks[" + std::to_string(k + 1) + "].depends";
            for (const auto& [name, node] : depends[k]) {
                const auto found = index.find(name);
                if (found == index.end()) {
                    fault(*node, path, text::pf_depends_unknown + name);
                } else if (found->second == k) {
                    fault(*node, path, text::pf_depends_self);
                } else if (found->second > k) {
                    fault(*node, path, text::pf_depends_later + name);
                } else {
                    file.model.subtasks[k].depends.push_back(found->second);
                }
            }
        }
        if (!file.model.subtasks.empty() && std::fabs(total - 100) > 1e-9) {
            std::ostringstream sum;
            sum << total;
            warnings.push_back({place_of(node.source()), "subtasks", text::pf_scores_sum + sum.str() + text::pf_scores_not_100});
        }
        subtask_index = std::move(index);
    }

    void read_solutions(const toml::node& node) {
        const toml::array* list = array_at(node, "solutions");
        if (list == nullptr) return;
        for (std::size_t k = 0; k < list->size(); ++k) {
            const toml::node& element = *list->get(k);
            const std::string path = "solutions[" + std::to_string(k + 1) + "]";
            const toml::table* t = element.as_table();
            if (t == nullptr) {
                fault(element, path, text::pf_want_table);
                continue;
            }
            unknown_keys(*t, path + ".", kSolutionKeys);
            judge::SolutionSource s;
            Place where = place_of(element.source());
            if (t->get("file") == nullptr) {
                fault(element, path, text::pf_missing_file);
            } else {
                string_at(*t, "file", path + ".file", s.source, &where);
            }
            if (const toml::node* e = t->get("expect")) expected_at(*e, path + ".expect", s.expected);
            if (const toml::node* by = t->get("subtasks")) {
                if (const toml::table* overrides = by->as_table()) {
                    for (auto&& [key, value] : *overrides) {
                        const std::string name(key.str());
                        const auto found = subtask_index.find(name);
                        if (found == subtask_index.end()) {
                            faults.push_back({place_of(key.source()), path + ".subtasks." + name, text::pf_depends_unknown + name});
                            continue;
                        }
                        judge::Expected expected{};
                        if (expected_at(value, path + ".subtasks." + name, expected)) {
                            s.by_subtask.emplace_back(found->second, expected);
                        }
                    }
                } else {
                    fault(*by, path + ".subtasks", text::pf_want_table);
                }
            }
            file.model.solutions.push_back(std::move(s));
            file.solution_places.push_back(where);
        }
    }

    std::map<std::string, std::size_t> subtask_index;
};

}  // namespace

std::string case_input_name(std::size_t number) { return "_" + std::to_string(number) + ".in"; }
std::string case_answer_name(std::size_t number) { return "_" + std::to_string(number) + ".out"; }

bool read_problem_file(const std::string& text, ProblemFile& file, std::vector<Diagnostic>& faults,
                       std::vector<Diagnostic>& warnings) {
    file = ProblemFile{};
    faults.clear();
    warnings.clear();
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error& e) {
        faults.push_back({place_of(e.source()), "", text::pf_syntax + std::string(e.description())});
        return false;
    }
    Reader{file, faults, warnings, {}}.read(root);
    return faults.empty();
}

std::string nearest_key(const std::string& key, const std::vector<std::string>& known) {
    std::string best;
    std::size_t best_distance = SIZE_MAX;
    for (const std::string& k : known) {
        // Edit distance with a swap of two neighbours counted as one edit (the optimal string
        // alignment distance), so "mian" is one slip from "main".
        std::vector<std::vector<std::size_t>> d(key.size() + 1, std::vector<std::size_t>(k.size() + 1));
        for (std::size_t i = 0; i <= key.size(); ++i) d[i][0] = i;
        for (std::size_t j = 0; j <= k.size(); ++j) d[0][j] = j;
        for (std::size_t i = 1; i <= key.size(); ++i) {
            for (std::size_t j = 1; j <= k.size(); ++j) {
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (key[i - 1] == k[j - 1] ? 0 : 1)});
                if (i > 1 && j > 1 && key[i - 1] == k[j - 2] && key[i - 2] == k[j - 1]) {
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
                }
            }
        }
        if (d[key.size()][k.size()] < best_distance) {
            best_distance = d[key.size()][k.size()];
            best = k;
        }
    }
    const std::size_t allowed = std::max<std::size_t>(1, std::max(key.size(), best.size()) / 3);
    return best_distance <= allowed ? best : std::string();
}

std::string diagnostic_line(const std::string& path, const Diagnostic& d) {
    std::string line = path;
    if (d.place.line != 0) line += ":" + std::to_string(d.place.line) + ":" + std::to_string(d.place.column);
    line += ": ";
    if (!d.key.empty()) line += d.key + ": ";
    return line + d.message;
}

}  // namespace ovelan::problem
