/*
 * Reads a problem package, given as its file paths and the texts of its configuration files, into
 * a ProblemModel of cases, subtasks, limits and programs, with faults and a reason for every file
 * left unused. find_package picks one of three layouts and the folder it sits in, and read_package
 * hands a fresh Gathering to that layout's reader. Each reader takes the files it uses, leaves
 * others with a reason, records faults, and ends by calling finish once, which moves the reading
 * out. Subtasks hold indices returned by add_case, so any reordering of cases must renumber them,
 * as samples_first does.
 */
#include "judge/package_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "judge/test_data.h"
#include "judge/xml_elements.h"
#include "judge/yaml_values.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

namespace {

// std::string::compare with a length past the end of `s` compares only what is there, so a shorter
// `s` never matches and an empty prefix always does.
bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool ends_with(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The folder part of `path` ("a/b/" for "a/b/c"; "" at the root).
std::string folder_of(const std::string& path) {
    // rfind gives the last slash, so only the final name is dropped: "data/secret/g1/1.in" gives
    // "data/secret/g1/".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A number written in decimal (a sign, digits, a point); false when `s` is none.
bool number_of(const std::string& s, double& value) {
    // An empty string is refused here because strtod would consume nothing and leave `end` at the
    // start, which equals the end only for "".
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod must consume the whole string and give a finite value: "12abc", "inf" and "nan" give
    // false, while leading blanks and an exponent such as "1e3" pass.
    value = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(value);
}

// What one reader gathers: the package's files by path, what it takes, and the reading.
class Gathering {
public:
    // Only the paths are kept from `files`; the texts map is held by reference, so it must outlive
    // this object and every pointer text() returns.
    Gathering(const std::vector<PackageFile>& files, const std::map<std::string, std::string>& texts)
        : texts_(texts) {
        for (const PackageFile& f : files) paths_.insert(f.path);
    }

    // Lookups are exact string matches against the package's paths, with no folder or case
    // folding.
    bool has(const std::string& path) const { return paths_.count(path) != 0; }
    const std::set<std::string>& paths() const { return paths_; }

    // The text of configuration `path`, or nullptr when it is not in the package.
    const std::string* text(const std::string& path) const {
        const auto t = texts_.find(path);
        return t == texts_.end() ? nullptr : &t->second;
    }

    // A taken path is never reported as not taken, whatever reasons were recorded for it before or
    // after.
    void take(const std::string& path) { taken_.insert(path); }
    // A reason is recorded only while the path is not yet taken, and emplace keeps the first
    // reason given, so an earlier, more specific leave wins over a later one.
    void leave(const std::string& path, NotTakenReason reason) {
        if (!taken_.count(path)) left_.emplace(path, reason);
    }
    void fault(const std::string& path, std::size_t line, const std::string& what) {
        reading.faults.push_back({path, line, what});
    }

    // Adds a case (its files taken) and returns its index.
    std::size_t add_case(const std::string& input, const std::string& answer, bool sample) {
        // A case with the same input and answer as an existing one is not added again; its
        // existing index is returned, so two tests naming the same files share one case.
        for (std::size_t i = 0; i < reading.model.cases.size(); ++i) {
            if (reading.model.cases[i].input == input && reading.model.cases[i].answer == answer) return i;
        }
        take(input);
        // An empty answer means the case has none, so nothing is taken for it.
        if (!answer.empty()) take(answer);
        reading.model.cases.push_back({input, answer, sample});
        return reading.model.cases.size() - 1;
    }

    // The reading, every file neither taken nor left with a reason left as `otherwise`.
    PackageReading finish(NotTakenReason otherwise) {
        // paths_ is a std::set, so not_taken comes out in byte-wise lexicographic order of paths.
        for (const std::string& p : paths_) {
            if (taken_.count(p)) continue;
            const auto left = left_.find(p);
            reading.not_taken.push_back({p, left == left_.end() ? otherwise : left->second});
        }
        // The reading is moved out, leaving this object's copy empty; finish is the last call a
        // reader makes on the gathering.
        return std::move(reading);
    }

    // Public so the readers fill the model and faults directly; the fault checks they make between
    // steps look at reading.faults.
    PackageReading reading;

private:
    const std::map<std::string, std::string>& texts_;
    std::set<std::string> paths_, taken_;
    std::map<std::string, NotTakenReason> left_;
};

// Moves the samples before the other cases, each group keeping its order, and renumbers the
// subtasks' cases to match.
void samples_first(ProblemModel& m) {
    // A stable split: samples in their old order, then the rest in theirs.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < m.cases.size(); ++i) {
        if (m.cases[i].sample) order.push_back(i);
    }
    for (std::size_t i = 0; i < m.cases.size(); ++i) {
        if (!m.cases[i].sample) order.push_back(i);
    }
    // moved_to maps an old index to the new one. Example: cases [normal, sample, normal] give
    // order [1, 0, 2] and moved_to [1, 0, 2], so a subtask holding {0, 2} ends up holding {1, 2}.
    std::vector<std::size_t> moved_to(m.cases.size());
    std::vector<ProblemCase> cases;
    for (std::size_t k = 0; k < order.size(); ++k) {
        moved_to[order[k]] = k;
        cases.push_back(m.cases[order[k]]);
    }
    m.cases = std::move(cases);
    for (Subtask& t : m.subtasks) {
        for (std::size_t& c : t.cases) c = moved_to[c];
    }
}

// A program's source file among the package's files: the checker, interactor or validator.
ProgramSource program_at(Gathering& g, const std::string& path, ProgramStyle style, const std::string& config) {
    // No path means no such program, without a fault; the caller gets a default ProgramSource.
    if (path.empty()) return {};
    if (!g.has(path)) {
        g.fault(config, 0, "names a program that is not in the package: " + path);
        return {};
    }
    g.take(path);
    return {style, path};
}

// ---- Polygon ----------------------------------------------------------------------------
// problem.xml as Polygon writes it into a package: <judging><testset name="tests"> with
// time-limit (ms), memory-limit (bytes), test-count, input-path-pattern and
// answer-path-pattern (printf patterns such as tests/%02d and tests/%02d.a), <tests> with one
// <test> per case (sample="true", group, points) and <groups> of <group name points
// points-policy="complete-group|each-test"> with <dependencies><dependency group/>; <assets>
// with <checker type="testlib"><source path/>, <interactor><source path/>, <validators>
// <validator><source path/>, and <solutions><solution tag><source path/>.

// `pattern` with its one %d (or %0Nd) replaced by `number`; empty when it has no such place.
std::string format_pattern(const std::string& pattern, std::size_t number) {
    // Only the first % is looked at; a second one in the rest makes the pattern unusable below.
    const std::size_t percent = pattern.find('%');
    if (percent == std::string::npos) return "";
    std::size_t at = percent + 1;
    std::size_t width = 0;
    bool zero = false;
    // Example: "tests/%02d" with 7 reads a zero flag and width 2, so "7" is padded to "07", giving
    // "tests/07"; "%3d" pads with spaces instead.
    if (at < pattern.size() && pattern[at] == '0') zero = true, ++at;
    while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9') width = width * 10 + (pattern[at++] - '0');
    // Anything but d after the flag and width, or a width over 20, gives "" so callers treat the
    // pattern as absent.
    if (at >= pattern.size() || pattern[at] != 'd' || width > 20) return "";
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), zero ? '0' : ' ');
    const std::string rest = pattern.substr(at + 1);
    if (rest.find('%') != std::string::npos) return "";
    return pattern.substr(0, percent) + digits + rest;
}

Expected polygon_expected(const std::string& tag, bool& known) {
    // Unknown tags report known = false and return a placeholder value that callers must not use.
    known = true;
    if (tag == "accepted" || tag == "main") return Expected::accepted;
    // A presentation error is folded into a wrong answer.
    if (tag == "wrong-answer" || tag == "presentation-error") return Expected::wrong_answer;
    if (tag == "time-limit-exceeded") return Expected::time_limit;
    if (tag == "memory-limit-exceeded") return Expected::memory_limit;
    if (tag == "rejected" || tag == "failed") return Expected::rejected;
    if (tag == "time-limit-exceeded-or-accepted") return Expected::time_limit_or_accepted;
    known = false;
    return Expected::accepted;
}

PackageReading read_polygon(Gathering& g) {
    const std::string config = "problem.xml";
    // The configuration is taken before it is read, so it is never listed as not taken even when
    // it cannot be read.
    g.take(config);
    const std::string* text = g.text(config);
    if (text == nullptr) {
        g.fault(config, 0, "cannot be read");
        // With no configuration every file gets the fallback reason and the model stays empty.
        return g.finish(NotTakenReason::outside_data);
    }
    const XmlReading xml = read_xml(*text);
    if (!xml.ok) {
        g.fault(config, xml.line, xml.fault);
        return g.finish(NotTakenReason::outside_data);
    }
    ProblemModel& m = g.reading.model;
    const XmlElement& problem = xml.root;
    m.name = problem.attribute("short-name");
    const XmlElement* judging = problem.first("judging");
    const XmlElement* testset = nullptr;
    if (judging != nullptr) {
        // The loop does not stop at a match, so when several testsets are named "tests" the last
        // one is used.
        for (const XmlElement* t : judging->all("testset")) {
            if (t->attribute("name") == "tests") testset = t;
        }
    }
    if (testset == nullptr) {
        g.fault(config, judging ? judging->line : problem.line, "no <testset name=\"tests\"> in <judging>");
        return g.finish(NotTakenReason::outside_data);
    }
    // The element's text is trimmed of space, tab, CR and LF before parsing; a missing element
    // gives false without a fault, while a present but unparsable or negative one gives false with
    // a fault.
    auto number_in = [&](const char* child, double& value) {
        const XmlElement* e = testset->first(child);
        if (e == nullptr) return false;
        std::string t = e->text;
        // On an all-blank text find_first_not_of gives npos and the whole string is erased;
        // find_last_not_of then gives npos, and npos + 1 wraps to 0, so erasing from 0 leaves it
        // empty.
        t.erase(0, t.find_first_not_of(" \t\r\n"));
        t.erase(t.find_last_not_of(" \t\r\n") + 1);
        if (number_of(t, value) && value >= 0) return true;
        g.fault(config, e->line, std::string("<") + child + "> is no number");
        return false;
    };
    double value = 0;
    // The time limit is already in milliseconds and its fraction is truncated.
    if (number_in("time-limit", value)) m.time_limit_ms = static_cast<std::int64_t>(value);
    // Bytes become MiB rounded up: 268435456 bytes gives 256, and 268435457 gives 257.
    if (number_in("memory-limit", value)) m.memory_limit_mib = static_cast<std::int64_t>(std::ceil(value / (1024 * 1024)));
    const std::string input_pattern = testset->first("input-path-pattern") ? testset->first("input-path-pattern")->text : "";
    const std::string answer_pattern = testset->first("answer-path-pattern") ? testset->first("answer-path-pattern")->text : "";
    const XmlElement* tests = testset->first("tests");
    const std::vector<const XmlElement*> test_list = tests ? tests->all("test") : std::vector<const XmlElement*>{};
    // The count defaults to the number of <test> elements, so a package without <test-count>
    // passes the check below.
    double count = static_cast<double>(test_list.size());
    number_in("test-count", count);
    if (static_cast<std::size_t>(count) != test_list.size()) {
        g.fault(config, testset->line, "<test-count> differs from the number of <test> elements");
    }
    if (format_pattern(input_pattern, 1).empty()) g.fault(config, testset->line, "no <input-path-pattern> with %d");
    // Any fault so far, including a bad limit, stops the reading before a single case is added.
    if (!g.reading.faults.empty()) return g.finish(NotTakenReason::outside_data);

    // The cases, in the package's order, each with its group and points.
    std::vector<std::string> group_of;
    std::vector<double> points_of;
    std::set<std::string> tests_folders;
    // Tests are numbered from 1 in element order, matching the pattern's numbers: the third <test>
    // reads tests/03 for the pattern tests/%02d.
    for (std::size_t i = 0; i < test_list.size(); ++i) {
        const std::string input = format_pattern(input_pattern, i + 1);
        const std::string answer = format_pattern(answer_pattern, i + 1);
        tests_folders.insert(folder_of(input));
        if (!g.has(input)) {
            // Polygon lists a generated test with its command; a package made without its
            // tests holds the command only, never run.
            const XmlElement& test = *test_list[i];
            if (test.attribute("method") == "generated") {
                g.fault(input, 0, "test " + std::to_string(i + 1) + " of problem.xml (line " + std::to_string(test.line) +
                                      ") is generated by the command `" + test.attribute("cmd") +
                                      "`, which was not run: the package holds no such file");
            } else {
                g.fault(input, 0, "a test of problem.xml that is not in the package");
            }
            // Every missing input is reported before the check after the loop stops the reading,
            // so all of them appear in one pass.
            continue;
        }
        // A case without an answer file is still added, with an empty answer.
        const bool has_answer = !answer.empty() && g.has(answer);
        g.add_case(input, has_answer ? answer : "", test_list[i]->attribute("sample") == "true");
        group_of.push_back(test_list[i]->attribute("group"));
        double points = 0;
        // A missing or unparsable points attribute leaves the test worth 0.
        number_of(test_list[i]->attribute("points"), points);
        points_of.push_back(points);
    }
    if (!g.reading.faults.empty()) return g.finish(NotTakenReason::outside_data);

    // The groups: declared ones in their order, then any a test names without a declaration.
    std::vector<std::string> names;
    std::map<std::string, const XmlElement*> declared;
    if (const XmlElement* groups = testset->first("groups")) {
        for (const XmlElement* e : groups->all("group")) {
            names.push_back(e->attribute("name"));
            declared[names.back()] = e;
        }
    }
    for (const std::string& name : group_of) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    // A group of samples only, worth nothing, is the samples themselves, not a subtask.
    std::set<std::string> sample_groups;
    for (const std::string& name : names) {
        bool only_samples = true, any = false;
        double points = 0;
        for (std::size_t c = 0; c < group_of.size(); ++c) {
            if (group_of[c] != name) continue;
            any = true;
            only_samples = only_samples && m.cases[c].sample;
            points += points_of[c];
        }
        const auto d = declared.find(name);
        double group_points = 0;
        if (d != declared.end()) number_of(d->second->attribute("points"), group_points);
        // All four must hold: the group has a case, all its cases are samples, its tests sum to 0
        // points and its declaration gives 0 points (or there is none).
        if (any && only_samples && points == 0 && group_points == 0) sample_groups.insert(name);
    }
    std::map<std::string, std::size_t> index_of;
    for (const std::string& name : names) {
        if (sample_groups.count(name)) continue;
        Subtask t;
        t.name = name;
        double sum = 0;
        for (std::size_t c = 0; c < group_of.size(); ++c) {
            if (group_of[c] == name) {
                t.cases.push_back(c);
                sum += points_of[c];
            }
        }
        const auto d = declared.find(name);
        // An undeclared group, or one marked each-test, is scored as the sum of its tests' points;
        // a declared group with any other policy gets its own points all or nothing.
        const bool each_test = d == declared.end() || d->second->attribute("points-policy") == "each-test";
        t.rule = each_test ? ScoreRule::sum : ScoreRule::all_or_nothing;
        double group_points = 0;
        if (d != declared.end()) number_of(d->second->attribute("points"), group_points);
        t.score = each_test ? sum : group_points;
        if (d != declared.end()) {
            if (const XmlElement* deps = d->second->first("dependencies")) {
                for (const XmlElement* dep : deps->all("dependency")) {
                    // A dependency can only point at a subtask already built, that is, at a group
                    // earlier in `names`.
                    const auto found = index_of.find(dep->attribute("group"));
                    if (found != index_of.end()) {
                        t.depends.push_back(found->second);
                    } else if (!sample_groups.count(dep->attribute("group"))) {
                        g.fault(config, dep->line, "a dependency on a group not declared before it: " + dep->attribute("group"));
                    }
                }
            }
        }
        index_of[name] = m.subtasks.size();
        m.subtasks.push_back(std::move(t));
    }
    // This runs after the subtasks are built because it renumbers the case indices they hold.
    samples_first(m);

    // The programs.
    if (const XmlElement* assets = problem.first("assets")) {
        // The path comes from the element's first <source>; an element without one gives "", which
        // program_at reads as no program.
        auto source_of = [](const XmlElement* e) {
            const XmlElement* s = e ? e->first("source") : nullptr;
            return s ? s->attribute("path") : std::string();
        };
        if (const XmlElement* checker = assets->first("checker")) {
            m.checker = program_at(g, source_of(checker), ProgramStyle::testlib, config);
        }
        if (const XmlElement* interactor = assets->first("interactor")) {
            m.interactor = program_at(g, source_of(interactor), ProgramStyle::testlib, config);
        }
        if (const XmlElement* validators = assets->first("validators")) {
            // Only the first <validator> is read.
            m.validator = program_at(g, source_of(validators->first("validator")), ProgramStyle::testlib, config);
        }
        if (const XmlElement* solutions = assets->first("solutions")) {
            for (const XmlElement* s : solutions->all("solution")) {
                const std::string path = source_of(s);
                bool known = false;
                const Expected expected = polygon_expected(s->attribute("tag"), known);
                // Solutions with no path, a path outside the package or an unknown tag are skipped
                // without a fault, and their files end up with the fallback reason.
                if (path.empty() || !g.has(path) || !known) continue;
                g.take(path);
                // The first solution tagged main becomes the main solution; any later one joins
                // the list as expected to be accepted.
                if (s->attribute("tag") == "main" && m.main_solution.empty()) m.main_solution = path;
                else m.solutions.push_back({path, expected, {}});
            }
        }
    }
    // Files left in a folder that holds tests, such as leftover test files, are marked as not a
    // case instead of being outside the data.
    for (const std::string& p : g.paths()) {
        if (tests_folders.count(folder_of(p))) g.leave(p, NotTakenReason::not_a_case);
    }
    return g.finish(NotTakenReason::outside_data);
}

// ---- Kattis and DOMjudge ----------------------------------------------------------------
// Kattis/problem-package-format b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format document,
// "Test data": a case is X.in with X.ans beside it, under data/sample/ or data/secret/ at any
// depth, used in lexicographic order of their names; a subfolder of data/secret/ holding
// test_group.yaml is a group (max_score, score_aggregation pass-fail/sum/min, require_pass);
// "Limits": limits.time_limit in seconds, limits.memory in MiB; the checker in
// output_validator/ (output_validators/NAME/ in the legacy format), run with input answer
// feedback_dir. DOMjudge's and the legacy format's groups hold testdata.yaml instead, with
// accept_score per accepted case and grader_flags (DOMjudge/domjudge
// a023fd3ec375f6baec9a1293dfd2ba12c76a51b2, webapp/src/Service/ImportProblemService.php).

bool is_source(const std::string& path) {
    // Matching is by ending only and is case-sensitive, so "a.CPP" is not a source.
    for (const char* ending : {".cpp", ".cc", ".cxx", ".c", ".py", ".java", ".kt", ".rs", ".go", ".pas"}) {
        if (ends_with(path, ending)) return true;
    }
    return false;
}

// Reads a YAML configuration of the package; nullptr (after a fault) when it cannot be read,
// or when it is not there.
const YamlValue* yaml_config(Gathering& g, const std::string& path, YamlReading& holder) {
    const std::string* text = g.text(path);
    // A missing file gives nullptr with no fault and is not taken, so the caller can try another
    // name.
    if (text == nullptr) return nullptr;
    g.take(path);
    // The parsed tree lives in `holder`, and the returned pointer stays valid only as long as
    // `holder` does.
    holder = read_yaml(*text);
    if (!holder.ok) {
        g.fault(path, holder.line, holder.fault);
        return nullptr;
    }
    return &holder.root;
}

PackageReading read_kattis(Gathering& g) {
    ProblemModel& m = g.reading.model;
    YamlReading problem_holder;
    bool interactive = false;
    if (const YamlValue* problem = yaml_config(g, "problem.yaml", problem_holder)) {
        if (const YamlValue* name = problem->find("name")) {
            m.name = name->scalar();
            // A name given per language prefers the "en" entry and otherwise uses the first key's
            // value.
            if (name->kind == YamlValue::Kind::mapping && !name->keys.empty()) {
                const YamlValue* en = name->find("en");
                m.name = en ? en->scalar() : name->keys.front().second.scalar();
            }
        }
        if (const YamlValue* limits = problem->find("limits")) {
            double v = 0;
            if (const YamlValue* t = limits->find("time_limit"); t && number_of(t->scalar(), v) && v > 0) {
                // Seconds become milliseconds rounded to the nearest: 1.5 gives 1500. Zero,
                // negative or unparsable values leave the limit as it was.
                m.time_limit_ms = static_cast<std::int64_t>(std::llround(v * 1000));
            }
            if (const YamlValue* mem = limits->find("memory"); mem && number_of(mem->scalar(), v) && v > 0) {
                // Memory is already in MiB and a fraction is truncated.
                m.memory_limit_mib = static_cast<std::int64_t>(v);
            }
        }
        // 2025-09: type interactive (a word of a string or an item of a list); legacy:
        // validation: custom interactive.
        auto says_interactive = [](const YamlValue* v) {
            if (v == nullptr) return false;
            if (v->kind == YamlValue::Kind::sequence) {
                return std::any_of(v->items.begin(), v->items.end(),
                                   [](const YamlValue& i) { return i.scalar() == "interactive"; });
            }
            // Padding with spaces makes this a whole-word match: "pass-fail interactive" matches
            // while "noninteractive" does not.
            return (" " + v->scalar() + " ").find(" interactive ") != std::string::npos;
        };
        interactive = says_interactive(problem->find("type")) || says_interactive(problem->find("validation"));
    }
    // This file carries no data the reader uses; it is taken only so it is not reported as unused.
    if (g.has("domjudge-problem.ini")) g.take("domjudge-problem.ini");

    // Cases: X.in with X.ans; the rest of data/ gets its reason.
    // Inputs by where they are: "sample", "secret" (no groups), "/GROUP".
    std::map<std::string, std::vector<std::string>> cases_in;
    // A group is a folder exactly one level under data/secret/ holding either configuration file;
    // deeper configuration files mark no group.
    std::set<std::string> groups;
    const std::string secret = "data/secret/";
    // paths() is sorted, so groups and every list of cases below come out in lexicographic order
    // of their paths.
    for (const std::string& p : g.paths()) {
        if (starts_with(p, secret) && (ends_with(p, "/test_group.yaml") || ends_with(p, "/testdata.yaml"))) {
            const std::string inside = p.substr(secret.size());
            const std::size_t slash = inside.find('/');
            if (slash != std::string::npos && inside.find('/', slash + 1) == std::string::npos) {
                groups.insert(inside.substr(0, slash));
            }
        }
    }
    for (const std::string& p : g.paths()) {
        if (!starts_with(p, "data/")) continue;
        const bool sample = starts_with(p, "data/sample/");
        if (!sample && !starts_with(p, secret)) {
            // Files under data/ outside sample/ and secret/ are never judged.
            g.leave(p, NotTakenReason::not_judged);
            continue;
        }
        if (ends_with(p, "/test_group.yaml") || ends_with(p, "/testdata.yaml")) continue;  // read below
        if (ends_with(p, ".ans")) {
            // An answer whose input exists is left alone here because add_case takes it with its
            // input later.
            if (!g.has(p.substr(0, p.size() - 4) + ".in")) g.leave(p, NotTakenReason::no_input);
            continue;
        }
        if (!ends_with(p, ".in")) {
            g.leave(p, NotTakenReason::case_extra);
            continue;
        }
        if (!g.has(p.substr(0, p.size() - 3) + ".ans")) {
            g.leave(p, NotTakenReason::no_answer);
            continue;
        }
        std::string where = sample ? "sample" : "secret";
        // Once any group exists, secret cases outside a group folder, including those directly in
        // data/secret/, are left unused, and their answers with them.
        if (!sample && !groups.empty()) {
            const std::string inside = p.substr(secret.size());
            const std::size_t slash = inside.find('/');
            if (slash == std::string::npos || !groups.count(inside.substr(0, slash))) {
                g.leave(p, NotTakenReason::not_in_group);
                g.leave(p.substr(0, p.size() - 3) + ".ans", NotTakenReason::not_in_group);
                continue;
            }
            where = "/" + inside.substr(0, slash);
        }
        // Groups are keyed with a leading slash so that a group folder named "sample" or "secret"
        // cannot collide with those two keys.
        cases_in[where].push_back(p);
    }
    // Samples, then the secret cases, each in lexicographic order (std::set gave it).
    for (const std::string& in : cases_in["sample"]) g.add_case(in, in.substr(0, in.size() - 3) + ".ans", true);
    for (const std::string& in : cases_in["secret"]) g.add_case(in, in.substr(0, in.size() - 3) + ".ans", false);
    std::map<std::string, std::size_t> index_of;
    for (const std::string& group : groups) {
        Subtask t;
        t.name = group;
        // Cases are added group after group in group order, so each subtask's indices follow those
        // of the ungrouped cases and the earlier groups.
        for (const std::string& in : cases_in["/" + group]) t.cases.push_back(g.add_case(in, in.substr(0, in.size() - 3) + ".ans", false));
        const std::string folder = secret + group + "/";
        YamlReading holder;
        const YamlValue* config = yaml_config(g, folder + "test_group.yaml", holder);
        // test_group.yaml is tried first and testdata.yaml only when the first yields nothing.
        const std::string config_path = config ? folder + "test_group.yaml" : folder + "testdata.yaml";
        if (config == nullptr) config = yaml_config(g, folder + "testdata.yaml", holder);
        // Without max_score or accept_score the subtask stays all or nothing with its default
        // score.
        t.rule = ScoreRule::all_or_nothing;
        double v = 0;
        if (config != nullptr && config->find("max_score")) {
            if (!number_of(config->find("max_score")->scalar(), v) || v < 0) {
                g.fault(config_path, config->find("max_score")->line, "max_score is no number");
            }
            t.score = v;
            const YamlValue* aggregation = config->find("score_aggregation");
            // Only "sum" changes the rule; pass-fail, min or any other value keeps all or nothing.
            if (aggregation && aggregation->scalar() == "sum") t.rule = ScoreRule::sum;
        } else if (config != nullptr && config->find("accept_score")) {
            // Each accepted case scores accept_score; grader_flags min takes the least of them.
            if (!number_of(config->find("accept_score")->scalar(), v) || v < 0) {
                g.fault(config_path, config->find("accept_score")->line, "accept_score is no number");
            }
            const YamlValue* flags = config->find("grader_flags");
            const bool min = flags && (" " + flags->scalar() + " ").find(" min ") != std::string::npos;
            t.rule = min ? ScoreRule::all_or_nothing : ScoreRule::sum;
            // Example: accept_score 10 over 4 cases gives a sum worth 40; with the min flag it is
            // all or nothing worth 10.
            t.score = min ? v : v * static_cast<double>(t.cases.size());
        }
        if (const YamlValue* require = config ? config->find("require_pass") : nullptr) {
            std::vector<std::string> names;
            if (require->kind == YamlValue::Kind::sequence) {
                for (const YamlValue& i : require->items) names.push_back(i.scalar());
            } else {
                names.push_back(require->scalar());
            }
            for (const std::string& name : names) {
                // The samples are no subtask here, so a requirement on them has nothing to point
                // at and is skipped.
                if (name == "sample") continue;  // the samples are no subtask here
                // A "secret/" prefix is stripped so both "secret/g1" and "g1" name the group g1;
                // only groups earlier in lexicographic order are found.
                const auto found = index_of.find(starts_with(name, "secret/") ? name.substr(7) : name);
                if (found != index_of.end()) t.depends.push_back(found->second);
                else g.fault(config_path, require->line, "require_pass names no earlier group: " + name);
            }
        }
        index_of[group] = m.subtasks.size();
        m.subtasks.push_back(std::move(t));
    }

    // The checker (or the interactor): one source in output_validator/ or output_validators/*/.
    std::vector<std::string> sources, beside;
    for (const std::string& p : g.paths()) {
        if (!starts_with(p, "output_validator/") && !starts_with(p, "output_validators/")) continue;
        (is_source(p) && sources.empty() ? sources : beside).push_back(p);
    }
    if (!sources.empty()) {
        ProgramSource program{ProgramStyle::kattis, sources.front()};
        g.take(sources.front());
        (interactive ? m.interactor : m.checker) = program;
        for (const std::string& p : beside) g.leave(p, NotTakenReason::checker_extra);
    }
    return g.finish(NotTakenReason::outside_data);
}

// ---- Hydro ------------------------------------------------------------------------------
// config.yaml as Hydro's judge reads it (hydro-dev/Hydro 409af9270b44eb85735d6b784c54b0b07dc9360e,
// packages/common/cases.ts readYamlCases and types.ts): time through parseTimeMS ("1s",
// "1000ms", a bare number of ms) and memory through parseMemoryMB ("256m", "1g", a bare
// number of MiB; framework/utils/lib/common.ts); subtasks of {id, score, type min/max/sum,
// if: [ids], cases: [{input, output}]}; a top-level cases list is one subtask scored by sum;
// checker_type testlib or kattis with checker: a file of the data. Without subtasks or cases
// Hydro pairs the files by their names (packages/common/subtask.ts readSubtasksFromFiles),
// which the pairing of numbered names follows here.

// Hydro's time ("1.5s", "500ms", "2000") in ms, or -1 when it reads none.
std::int64_t hydro_time_ms(const std::string& s) {
    double v = 0;
    // A bare number is already milliseconds; otherwise a trailing "s" is dropped, then "m" or "u"
    // picks the unit: "1.5s" gives 1500, "500ms" gives 500, "10us" gives floor(0.01) = 0.
    if (number_of(s, v)) return static_cast<std::int64_t>(v);
    std::string t = lower_ascii(s);
    if (ends_with(t, "s")) t.pop_back();
    double unit = 1000;
    if (ends_with(t, "m")) unit = 1, t.pop_back();
    else if (ends_with(t, "u")) unit = 0.001, t.pop_back();
    if (!number_of(t, v) || v < 0) return -1;
    return static_cast<std::int64_t>(std::floor(v * unit));
}

// Hydro's memory ("256m", "1g", "512MB", "256") in MiB, or -1 when it reads none.
std::int64_t hydro_memory_mib(const std::string& s) {
    double v = 0;
    // A bare number is already MiB; otherwise an optional "b" is dropped and k, m or g picks the
    // unit: "512MB" gives 512, "1g" gives 1024, "100k" gives ceil(0.098) = 1.
    if (number_of(s, v)) return static_cast<std::int64_t>(v);
    std::string t = lower_ascii(s);
    if (ends_with(t, "b")) t.pop_back();
    double unit = 0;
    if (ends_with(t, "k")) unit = 1.0 / 1024;
    else if (ends_with(t, "m")) unit = 1;
    else if (ends_with(t, "g")) unit = 1024;
    // A size without k, m or g, such as "256x", is refused.
    if (unit == 0) return -1;
    t.pop_back();
    if (!number_of(t, v) || v < 0) return -1;
    return static_cast<std::int64_t>(std::ceil(v * unit));
}

PackageReading read_hydro(Gathering& g) {
    ProblemModel& m = g.reading.model;
    const std::string config_path = "config.yaml";
    YamlReading holder;
    const YamlValue* config = yaml_config(g, config_path, holder);
    // Without a readable config.yaml no case is added and every file is marked as not a case.
    if (config == nullptr) return g.finish(NotTakenReason::not_a_case);
    if (const YamlValue* t = config->find("time")) {
        m.time_limit_ms = hydro_time_ms(t->scalar());
        // A negative value from the parser stays in the model alongside the fault.
        if (m.time_limit_ms < 0) g.fault(config_path, t->line, "time is no time Hydro reads");
    }
    if (const YamlValue* mem = config->find("memory")) {
        m.memory_limit_mib = hydro_memory_mib(mem->scalar());
        if (m.memory_limit_mib < 0) g.fault(config_path, mem->line, "memory is no size Hydro reads");
    }
    auto case_of = [&](const YamlValue& c) -> std::size_t {
        const std::string in = c.find("input") ? c.find("input")->scalar() : "";
        const std::string out = c.find("output") ? c.find("output")->scalar() : "";
        // The input must name a package file; the output may be empty, which adds the case without
        // an answer, but when given it must exist too.
        if (in.empty() || !g.has(in) || (!out.empty() && !g.has(out))) {
            g.fault(config_path, c.line, "a case whose files are not in the archive: " + in + " " + out);
            // SIZE_MAX marks a case that was not added so callers can skip it.
            return SIZE_MAX;
        }
        return g.add_case(in, out, false);
    };
    const YamlValue* subtasks = config->find("subtasks");
    const YamlValue* flat = config->find("cases");
    if (subtasks != nullptr && subtasks->kind == YamlValue::Kind::sequence && !subtasks->items.empty()) {
        std::map<std::string, std::size_t> index_of;
        for (std::size_t k = 0; k < subtasks->items.size(); ++k) {
            const YamlValue& s = subtasks->items[k];
            Subtask t;
            // A subtask without an id is named by its 1-based position, and that name is what
            // later "if" lists look up.
            t.name = s.find("id") ? s.find("id")->scalar() : std::to_string(k + 1);
            double score = 0;
            if (s.find("score") && !number_of(s.find("score")->scalar(), score)) {
                g.fault(config_path, s.find("score")->line, "a subtask's score is no number");
            }
            t.score = score;
            // Only type "sum" sums; min, max or no type are scored all or nothing.
            t.rule = s.find("type") && s.find("type")->scalar() == "sum" ? ScoreRule::sum : ScoreRule::all_or_nothing;
            const YamlValue* cases = s.find("cases");
            if (cases == nullptr || cases->kind != YamlValue::Kind::sequence || cases->items.empty()) {
                g.fault(config_path, s.line, "a subtask without cases (Hydro would fill it from file names)");
            } else {
                for (const YamlValue& c : cases->items) {
                    const std::size_t i = case_of(c);
                    if (i != SIZE_MAX) t.cases.push_back(i);
                }
            }
            if (const YamlValue* ifs = s.find("if")) {
                for (const YamlValue& d : ifs->items) {
                    const auto found = index_of.find(d.scalar());
                    // Only subtasks earlier in the list can be named, because index_of is filled
                    // as each one is finished.
                    if (found != index_of.end()) t.depends.push_back(found->second);
                    else g.fault(config_path, d.line, "if names no earlier subtask: " + d.scalar());
                }
            }
            index_of[t.name] = m.subtasks.size();
            m.subtasks.push_back(std::move(t));
        }
    } else if (flat != nullptr && flat->kind == YamlValue::Kind::sequence && !flat->items.empty()) {
        // A flat case list adds cases without any subtask.
        for (const YamlValue& c : flat->items) case_of(c);
    } else {
        // Only files at the package root are offered for pairing, each with size 0.
        std::vector<DataFile> top;
        for (const std::string& p : g.paths()) {
            if (p.find('/') == std::string::npos) top.push_back({p, 0});
        }
        std::vector<TestCase> found;
        std::vector<CaseProblem> problems;
        find_cases(top, found, problems);
        for (const TestCase& c : found) {
            // Pairs without an output file leave the input unused as having no answer.
            if (!c.output.empty()) g.add_case(c.input, c.output, false);
            else g.leave(c.input, NotTakenReason::no_answer);
        }
    }
    const std::string type = config->find("checker_type") ? config->find("checker_type")->scalar() : "default";
    const YamlValue* checker = config->find("checker");
    // A checker is read only under checker_type testlib or kattis, and its value may be a path or
    // a mapping with a file key.
    if (checker != nullptr && (type == "testlib" || type == "kattis")) {
        const std::string file = checker->kind == YamlValue::Kind::mapping && checker->find("file")
                                     ? checker->find("file")->scalar()
                                     : checker->scalar();
        m.checker = program_at(g, file, type == "kattis" ? ProgramStyle::kattis : ProgramStyle::testlib, config_path);
    } else if (checker != nullptr || (type != "default" && type != "strict")) {
        g.fault(config_path, checker ? checker->line : config->line,
                "checker_type " + type + " is no checker protocol pack carries (testlib or kattis)");
    }
    // Comparison is byte by byte only for checker_type strict.
    m.exact_compare = type == "strict";
    if (const YamlValue* interactor = config->find("interactor")) {
        const std::string file = interactor->kind == YamlValue::Kind::mapping && interactor->find("file")
                                     ? interactor->find("file")->scalar()
                                     : interactor->scalar();
        m.interactor = program_at(g, file, ProgramStyle::testlib, config_path);
    }
    for (const std::string& p : g.paths()) {
        // Files that data_kind classes as anything but other and that were not taken are marked as
        // not a case; the rest get the fallback reason.
        if (data_kind(p) != DataKind::other) g.leave(p, NotTakenReason::not_a_case);
    }
    return g.finish(NotTakenReason::outside_data);
}

}  // namespace

PackageKind find_package(const std::vector<std::string>& paths, std::string& root) {
    // Only files under `prefix` count, and when several markers are present problem.xml wins over
    // the Kattis markers, which win over config.yaml.
    auto kind_at = [&](const std::string& prefix) {
        bool xml = false, hydro = false, kattis = false;
        for (const std::string& p : paths) {
            if (!starts_with(p, prefix)) continue;
            const std::string rest = p.substr(prefix.size());
            xml = xml || rest == "problem.xml";
            hydro = hydro || rest == "config.yaml";
            kattis = kattis || rest == "problem.yaml" || rest == "domjudge-problem.ini" || starts_with(rest, "data/secret/");
        }
        return xml ? PackageKind::polygon : kattis ? PackageKind::kattis : hydro ? PackageKind::hydro : PackageKind::none;
    };
    root.clear();
    // A package at the root of the archive wins over anything inside folders.
    PackageKind kind = kind_at("");
    if (kind != PackageKind::none) return kind;
    // Hydro's data inside testdata/, or any package inside one top folder that holds everything.
    std::set<std::string> tops;
    for (const std::string& p : paths) {
        const std::size_t slash = p.find('/');
        // A file at the root adds "" as its top, so a root file next to a single folder makes two
        // tops.
        tops.insert(slash == std::string::npos ? "" : p.substr(0, slash + 1));
    }
    for (const std::string& top : tops) {
        if (top.empty()) continue;
        // A folder is tried only when it is the archive's only top, or when it is testdata/.
        if (tops.size() != 1 && top != "testdata/") continue;
        kind = kind_at(top);
        // testdata/ is accepted beside other tops only when it holds a Hydro package:
        // ["testdata/config.yaml", "statement.md"] gives hydro with root "testdata/", while
        // ["pkg/problem.xml", "pkg/tests/01"] gives polygon with root "pkg/".
        if (kind == PackageKind::hydro || (kind != PackageKind::none && tops.size() == 1)) {
            root = top;
            return kind;
        }
    }
    // `root` was cleared above, so it stays empty when no package is found.
    return PackageKind::none;
}

bool is_package_config(PackageKind kind, const std::string& path) {
    switch (kind) {
        case PackageKind::polygon: return path == "problem.xml";
        case PackageKind::hydro: return path == "config.yaml";
        case PackageKind::kattis:
            // For the Kattis layout, group configurations at any depth under data/secret/ count,
            // besides problem.yaml.
            return path == "problem.yaml" ||
                   (starts_with(path, "data/secret/") &&
                    (ends_with(path, "/test_group.yaml") || ends_with(path, "/testdata.yaml")));
        case PackageKind::none: return false;
    }
    return false;
}

PackageReading read_package(PackageKind kind, const std::vector<PackageFile>& files,
                            const std::map<std::string, std::string>& texts) {
    // A fresh gathering per call, so nothing carries over between packages.
    Gathering g(files, texts);
    switch (kind) {
        case PackageKind::polygon: return read_polygon(g);
        case PackageKind::kattis: return read_kattis(g);
        case PackageKind::hydro: return read_hydro(g);
        case PackageKind::none: break;
    }
    // With no known layout no model is built and every file gets outside_data.
    return g.finish(NotTakenReason::outside_data);
}

const char* not_taken_code(NotTakenReason reason) {
    switch (reason) {
        case NotTakenReason::outside_data: return "outside-data";
        case NotTakenReason::no_answer: return "no-answer";
        case NotTakenReason::no_input: return "no-input";
        case NotTakenReason::not_a_case: return "not-a-case";
        case NotTakenReason::not_judged: return "not-judged";
        case NotTakenReason::case_extra: return "case-extra";
        case NotTakenReason::not_in_group: return "not-in-group";
        case NotTakenReason::checker_extra: return "checker-extra";
    }
    // Reached only for a value outside the enumerators, which gets an empty code.
    return "";
}

const char* not_taken_reason_text(NotTakenReason reason) {
    switch (reason) {
        case NotTakenReason::outside_data: return text::not_taken_outside_data;
        case NotTakenReason::no_answer: return text::not_taken_no_answer;
        case NotTakenReason::no_input: return text::not_taken_no_input;
        case NotTakenReason::not_a_case: return text::not_taken_not_a_case;
        case NotTakenReason::not_judged: return text::not_taken_not_judged;
        case NotTakenReason::case_extra: return text::not_taken_case_extra;
        case NotTakenReason::not_in_group: return text::not_taken_not_in_group;
        case NotTakenReason::checker_extra: return text::not_taken_checker_extra;
    }
    // As with the codes, a value outside the enumerators gets an empty text.
    return "";
}

}  // namespace ovelan::judge
