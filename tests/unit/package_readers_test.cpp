/*
 * Unit tests for the package readers: the YAML and XML parsers they rest on, finding a package's
 * kind and root folder from an archive's path list, and reading Polygon, Kattis and Hydro packages
 * into a ProblemModel. Each read_package call gets a file list built by files_of and the text of
 * the files to parse as a path-to-text map. The passing cases compare the model through shape and
 * the left-out files through reasons. The parser tests also check that a refusal reports the line
 * where reading stopped.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "judge/package_readers.h"
#include "judge/xml_elements.h"
#include "judge/yaml_values.h"

namespace ovelan::judge {
namespace {

using Texts = std::map<std::string, std::string>;

// Wraps each path as a PackageFile with 1 as its second field, keeping the given order; only the
// paths vary between tests.
std::vector<PackageFile> files_of(const std::vector<std::string>& paths) {
    std::vector<PackageFile> files;
    for (const std::string& p : paths) files.push_back({p, 1});
    return files;
}

// The cases as "input>answer" (a '*' before a sample), and each subtask as
// "name score rule [cases] <- [depends]".
std::vector<std::string> shape(const ProblemModel& m) {
    std::vector<std::string> out;
    // Cases print in model order, so each index a subtask prints below is a 0-based position among
    // these lines.
    for (const ProblemCase& c : m.cases) out.push_back((c.sample ? "*" : "") + c.input + ">" + c.answer);
    for (const Subtask& t : m.subtasks) {
        // Only sum is told apart; any other rule prints as all.
        std::string s = t.name + " " + std::to_string(static_cast<int>(t.score)) +
                        (t.rule == ScoreRule::sum ? " sum [" : " all [");
        // Each index is followed by a space, so an empty list prints as "[]" and a single index 0
        // as "[0 ]", as the expected strings show.
        for (std::size_t c : t.cases) s += std::to_string(c) + " ";
        s += "] <- [";
        for (std::size_t d : t.depends) s += std::to_string(d) + " ";
        out.push_back(s + "]");
    }
    return out;
}

// A std::map sorts by path, so tests can compare against a sorted literal whatever order the
// reader left files out in; a path left out twice keeps only its last reason.
std::map<std::string, std::string> reasons(const PackageReading& r) {
    std::map<std::string, std::string> out;
    for (const NotTaken& n : r.not_taken) out[n.path] = not_taken_code(n.reason);
    return out;
}

// Covers a comment line, nested block sequences and mappings, a flow sequence, a flow mapping,
// single-quoted text with a space, a double-quoted escape followed by a comment, a bare dash whose
// mapping starts on the next line, and ~ as null.
TEST(YamlValues, ReadsBlockAndFlowValues) {
    const YamlReading r = read_yaml(
        "# comment\n"
        "time: 1s\n"
        "subtasks:\n"
        "  - id: 1\n"
        "    if: [2, 3]\n"
        "    cases:\n"
        "    - {input: a.in, output: 'a b.out'}\n"
        "  -\n"
        "    score: \"4\\n\"  # trailing\n"
        "name: ~\n");
    // gtest streams the line and fault only when the assertion fails, so they are shown only for a
    // failed reading.
    ASSERT_TRUE(r.ok) << r.line << " " << r.fault;
    EXPECT_EQ(r.root.find("time")->scalar(), "1s");
    const YamlValue& subtasks = *r.root.find("subtasks");
    ASSERT_EQ(subtasks.items.size(), 2u);
    // The flow sequence [2, 3] gives scalar items, so items[1] is "3".
    EXPECT_EQ(subtasks.items[0].find("if")->items[1].scalar(), "3");
    EXPECT_EQ(subtasks.items[0].find("cases")->items[0].find("output")->scalar(), "a b.out");
    // The double-quoted \n escape becomes a real newline, and the comment after the closing quote
    // is not part of the value.
    EXPECT_EQ(subtasks.items[1].find("score")->scalar(), "4\n");
    EXPECT_EQ(r.root.find("name")->kind, YamlValue::Kind::null);
}

// Each row is text the reader refuses, paired with the 1-based line the refusal must report.
TEST(YamlValues, RefusesWhatItDoesNotFollowWithTheLine) {
    struct Row {
        const char* text;
        std::size_t line;
    };
    const Row rows[] = {
        {"a: 1\n\tb: 2\n", 2},            // a tab in the indentation
        {"a: 1\n  b: 2\n", 2},            // indented where no value starts
        {"a: [1, 2\n", 1},                // an unclosed flow sequence
        {"a: 'x\n", 1},                   // a quote that does not close
        {"a: &x 1\n", 1},                 // an anchor
        {"a: |\n  text\n", 1},            // a block scalar
        {"a: 1\n---\nb: 2\n", 2},         // a second document
        {"a: 1\na: 2\n", 2},              // a key twice
    };
    for (const Row& row : rows) {
        const YamlReading r = read_yaml(row.text);
        EXPECT_FALSE(r.ok) << row.text;
        // For a key given twice the expected line is 2, the second occurrence, not the first key's
        // line.
        EXPECT_EQ(r.line, row.line) << row.text;
    }
}

// The text opens with a UTF-8 byte order mark, an XML declaration and a comment, all of which come
// before the root element.
TEST(XmlElements, ReadsElementsAttributesAndReferences) {
    const XmlReading r = read_xml(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c -->\n"
        "<problem short-name=\"a&amp;b\"><x v='&#65;&#x42;'/>\n<y>t&lt;<![CDATA[<raw>]]></y></problem>\n");
    ASSERT_TRUE(r.ok) << r.line << " " << r.fault;
    EXPECT_EQ(r.root.attribute("short-name"), "a&b");
    // &#65; and &#x42; are a decimal and a hexadecimal character reference, read as A and B.
    EXPECT_EQ(r.root.first("x")->attribute("v"), "AB");
    // Escaped text and the CDATA section join into one text value, and the markup inside CDATA
    // stays as written.
    EXPECT_EQ(r.root.first("y")->text, "t<<raw>");
    EXPECT_EQ(r.root.first("y")->line, 4u);
}

TEST(XmlElements, RefusesMalformedTextWithTheLine) {
    struct Row {
        const char* text;
        std::size_t line;
    };
    const Row rows[] = {
        {"<a>\n<b></a>", 2},               // closes another element
        {"<a x=1/>", 1},                   // a value without quotes
        {"<a x='1' x='2'/>", 1},           // an attribute twice
        {"<a>&nbsp;</a>", 1},              // an entity not known
        {"<!DOCTYPE a><a/>", 1},           // a document type
        {"<a/>\n<b/>", 2},                 // a second root
        {"<a>\n<b>", 2},                   // does not close
    };
    for (const Row& row : rows) {
        const XmlReading r = read_xml(row.text);
        EXPECT_FALSE(r.ok) << row.text;
        // For elements never closed, the expected line is 2, the last line of the text.
        EXPECT_EQ(r.line, row.line) << row.text;
    }
}

TEST(PackageReaders, FindsTheKindAndTheRoot) {
    struct Row {
        std::vector<std::string> paths;
        PackageKind kind;
        const char* root;
    };
    // The rows show problem.xml marking Polygon; problem.yaml or data/ files marking Kattis, which
    // wins over testdata/config.yaml; config.yaml at the top or in testdata/ marking Hydro. A
    // marker one folder deeper than that, or bare case files, gives none. The root is the prefix
    // before the marker, such as a-plus-b/ or testdata/.
    const Row rows[] = {
        {{"problem.xml", "tests/01"}, PackageKind::polygon, ""},
        {{"a-plus-b/problem.xml", "a-plus-b/tests/01"}, PackageKind::polygon, "a-plus-b/"},
        {{"problem.yaml"}, PackageKind::kattis, ""},
        {{"data/secret/1.in", "data/secret/1.ans"}, PackageKind::kattis, ""},
        {{"config.yaml", "1.in"}, PackageKind::hydro, ""},
        {{"problem.yaml", "testdata/config.yaml"}, PackageKind::kattis, ""},
        {{"x/testdata/config.yaml", "y/z"}, PackageKind::none, ""},
        {{"testdata/config.yaml", "statement.md"}, PackageKind::hydro, "testdata/"},
        {{"1.in", "1.out"}, PackageKind::none, ""},
        // Two top folders: no package inside either is the archive's.
        {{"a/problem.xml", "b/problem.xml"}, PackageKind::none, ""},
    };
    for (const Row& row : rows) {
        // root starts as "?" so the check also proves find_package writes root when it finds no
        // package.
        std::string root = "?";
        EXPECT_EQ(find_package(row.paths, root), row.kind) << row.paths.front();
        EXPECT_EQ(root, row.root) << row.paths.front();
    }
}

// A Polygon problem.xml with five tests: a sample group worth 0 points, a complete-group group of
// 60 points that depends on it, and an each-test group without a points attribute whose two tests
// give 15 and 25 points.
const char kPolygonXml[] = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<problem revision="3" short-name="a-plus-b" url="https://example.org/p/a-plus-b">
    <judging cpu-name="Intel" cpu-speed="3600" input-file="" output-file="">
        <testset name="tests">
            <time-limit>1500</time-limit>
            <memory-limit>268435456</memory-limit>
            <test-count>5</test-count>
            <input-path-pattern>tests/%02d</input-path-pattern>
            <answer-path-pattern>tests/%02d.a</answer-path-pattern>
            <tests>
                <test method="manual" sample="true" group="0"/>
                <test cmd="gen 1" method="generated" group="1"/>
                <test cmd="gen 2" method="generated" group="1"/>
                <test cmd="gen 3" method="generated" group="2" points="15"/>
                <test cmd="gen 4" method="generated" group="2" points="25"/>
            </tests>
            <groups>
                <group feedback-policy="complete" name="0" points="0" points-policy="each-test"/>
                <group feedback-policy="icpc" name="1" points="60" points-policy="complete-group">
                    <dependencies><dependency group="0"/></dependencies>
                </group>
                <group feedback-policy="points" name="2" points-policy="each-test">
                    <dependencies><dependency group="1"/></dependencies>
                </group>
            </groups>
        </testset>
    </judging>
    <assets>
        <checker name="std::ncmp.cpp" type="testlib">
            <source path="files/check.cpp" type="cpp.g++17"/>
            <binary path="check.exe" type="exe.win32"/>
        </checker>
        <validators><validator><source path="files/val.cpp" type="cpp.g++17"/></validator></validators>
        <solutions>
            <solution tag="main"><source path="solutions/ok.cpp" type="cpp.g++17"/></solution>
            <solution tag="time-limit-exceeded"><source path="solutions/slow.cpp" type="cpp.g++17"/></solution>
        </solutions>
    </assets>
</problem>
)";

// The file list adds tests/06, beyond the test count of 5, plus a statement and a checker binary,
// to check which files are left out and why.
TEST(PackageReaders, PolygonGroupsPointsDependenciesAndChecker) {
    const PackageReading r = read_package(
        PackageKind::polygon,
        files_of({"problem.xml", "tests/01", "tests/01.a", "tests/02", "tests/02.a", "tests/03", "tests/03.a",
                  "tests/04", "tests/04.a", "tests/05", "tests/05.a", "tests/06", "files/check.cpp", "files/val.cpp",
                  "solutions/ok.cpp", "solutions/slow.cpp", "statements/english/problem.tex", "check.exe"}),
        {{"problem.xml", kPolygonXml}});
    // faults.front() is read only when the assertion fails, that is when faults is not empty.
    ASSERT_TRUE(r.faults.empty()) << r.faults.front().what;
    const ProblemModel& m = r.model;
    EXPECT_EQ(m.name, "a-plus-b");
    EXPECT_EQ(m.time_limit_ms, 1500);
    // 268435456 bytes are 256 × 1048576, so the limit reads as 256 MiB.
    EXPECT_EQ(m.memory_limit_mib, 256);
    // The sample group worth nothing is the samples, not a subtask; dependencies on it go.
    EXPECT_EQ(shape(m), (std::vector<std::string>{"*tests/01>tests/01.a", "tests/02>tests/02.a", "tests/03>tests/03.a",
                                                  "tests/04>tests/04.a", "tests/05>tests/05.a", "1 60 all [1 2 ] <- []",
                                                  "2 40 sum [3 4 ] <- [0 ]"}));
    // In the shape above, group 2's 40 is its tests' 15 + 25, and its dependency [0] is group 1's
    // index once the sample group is dropped; tests 02 and 03 are cases 1 and 2.
    EXPECT_EQ(m.checker.style, ProgramStyle::testlib);
    EXPECT_EQ(m.checker.source, "files/check.cpp");
    EXPECT_EQ(m.validator.source, "files/val.cpp");
    // The solution tagged main becomes main_solution, so only the time-limit-exceeded one is left
    // in solutions.
    EXPECT_EQ(m.main_solution, "solutions/ok.cpp");
    ASSERT_EQ(m.solutions.size(), 1u);
    EXPECT_EQ(m.solutions[0].expected, Expected::time_limit);
    // The binary and the statement are outside the data the reader takes, and tests/06 has no
    // place among the five counted tests.
    EXPECT_EQ(reasons(r), (std::map<std::string, std::string>{{"check.exe", "outside-data"},
                                                               {"statements/english/problem.tex", "outside-data"},
                                                               {"tests/06", "not-a-case"}}));
}

// Each row changes the XML or the file list and gives the path the first fault must name and a
// piece of its text.
TEST(PackageReaders, PolygonFaultsAreNamed) {
    struct Row {
        std::string xml;
        std::vector<std::string> files;
        const char* fault_path;
        const char* says;  // a part of the fault's text
    };
    const std::string xml = kPolygonXml;
    std::string no_tests = xml;
    // 12 is the length of name="tests"; renaming it leaves no testset called tests.
    no_tests.replace(no_tests.find("name=\"tests\""), 12, "name=\"pretests\"");
    std::string bad_count = xml;
    // 13 is the length of <test-count>5; a count of 4 disagrees with the five test elements.
    bad_count.replace(bad_count.find("<test-count>5"), 13, "<test-count>4");
    const Row rows[] = {
        // A generated test whose command was not run, and a manual one missing.
        {xml, {"problem.xml", "tests/01", "tests/01.a", "files/check.cpp"}, "tests/02",
         "test 2 of problem.xml (line 12) is generated by the command `gen 1`, which was not run"},
        {xml, {"problem.xml", "tests/02", "tests/03", "tests/04", "tests/05"}, "tests/01", "not in the package"},
        {no_tests, {"problem.xml"}, "problem.xml", "testset"},
        {bad_count, {"problem.xml"}, "problem.xml", "test-count"},
        {"<problem><judging>", {"problem.xml"}, "problem.xml", ""},
    };
    for (const Row& row : rows) {
        const PackageReading r = read_package(PackageKind::polygon, files_of(row.files), {{"problem.xml", row.xml}});
        // Only the first fault is checked; the empty text in the last row matches any message,
        // since finding an empty string returns 0.
        ASSERT_FALSE(r.faults.empty());
        EXPECT_EQ(r.faults.front().path, row.fault_path);
        EXPECT_NE(r.faults.front().what.find(row.says), std::string::npos) << r.faults.front().what;
    }
}

// Groups are folders under data/secret whose names need no digits; within a group, cases go by
// name, so a comes before b though b is listed first.
TEST(PackageReaders, KattisGroupsWithNamesWithoutDigits) {
    const PackageReading r = read_package(
        PackageKind::kattis,
        files_of({"problem.yaml", "data/sample/hello.in", "data/sample/hello.ans", "data/secret/group1/test_group.yaml",
                  "data/secret/group1/b.in", "data/secret/group1/b.ans", "data/secret/group1/a.in",
                  "data/secret/group1/a.ans", "data/secret/group2/testdata.yaml", "data/secret/group2/big.in",
                  "data/secret/group2/big.ans", "data/secret/group2/lonely.in", "data/secret/group2/stray.ans",
                  "data/secret/group2/big.png", "data/invalid_input/bad.in", "output_validator/validator.cpp",
                  "output_validator/testlib.h", "submissions/accepted/ok.cpp", "data/secret/loose.in",
                  "data/secret/loose.ans"}),
        {{"problem.yaml", "name: Hello\nlimits:\n  time_limit: 2.5\n  memory: 512\n"},
         {"data/secret/group1/test_group.yaml", "max_score: 30\nscore_aggregation: pass-fail\n"},
         {"data/secret/group2/testdata.yaml", "accept_score: 35\ngrader_flags: sum\nrequire_pass: [sample, secret/group1]\n"}});
    ASSERT_TRUE(r.faults.empty()) << r.faults.front().what;
    const ProblemModel& m = r.model;
    EXPECT_EQ(m.name, "Hello");
    // 2.5 seconds become 2500 ms, and memory 512 is taken as MiB.
    EXPECT_EQ(m.time_limit_ms, 2500);
    EXPECT_EQ(m.memory_limit_mib, 512);
    // Only big is a case in group2, index 3. Of its require_pass entries only group1 becomes a
    // dependency, at index 0.
    EXPECT_EQ(shape(m), (std::vector<std::string>{
                            "*data/sample/hello.in>data/sample/hello.ans", "data/secret/group1/a.in>data/secret/group1/a.ans",
                            "data/secret/group1/b.in>data/secret/group1/b.ans",
                            "data/secret/group2/big.in>data/secret/group2/big.ans", "group1 30 all [1 2 ] <- []",
                            "group2 35 sum [3 ] <- [0 ]"}));
    EXPECT_EQ(m.checker.style, ProgramStyle::kattis);
    EXPECT_EQ(m.checker.source, "output_validator/validator.cpp");
    // Files directly in data/secret are refused as not-in-group while groups exist, and an input
    // or answer without its partner is refused on its own.
    EXPECT_EQ(reasons(r), (std::map<std::string, std::string>{
                              {"data/invalid_input/bad.in", "not-judged"},
                              {"data/secret/group2/big.png", "case-extra"},
                              {"data/secret/group2/lonely.in", "no-answer"},
                              {"data/secret/group2/stray.ans", "no-input"},
                              {"data/secret/loose.ans", "not-in-group"},
                              {"data/secret/loose.in", "not-in-group"},
                              {"output_validator/testlib.h", "checker-extra"},
                              {"submissions/accepted/ok.cpp", "outside-data"}}));
}

// name here is a mapping by language, and the value under en is expected; with custom interactive
// validation the program under output_validators is the interactor and no checker is set.
TEST(PackageReaders, KattisWithoutGroupsAndInteractive) {
    const PackageReading r = read_package(
        PackageKind::kattis,
        files_of({"problem.yaml", "data/secret/x/2.in", "data/secret/x/2.ans", "data/secret/10.in", "data/secret/10.ans",
                  "output_validators/io/interactor.py"}),
        {{"problem.yaml", "name:\n  de: Hallo\n  en: Hello\nvalidation: custom interactive\n"}});
    ASSERT_TRUE(r.faults.empty());
    EXPECT_EQ(r.model.name, "Hello");
    // Lexicographic order of the names, folders included; no groups.
    EXPECT_EQ(shape(r.model), (std::vector<std::string>{"data/secret/10.in>data/secret/10.ans",
                                                        "data/secret/x/2.in>data/secret/x/2.ans"}));
    // An interactive problem keeps its checker style at none.
    EXPECT_EQ(r.model.checker.style, ProgramStyle::none);
    EXPECT_EQ(r.model.interactor.source, "output_validators/io/interactor.py");
}

// time 1.5s gives 1500 ms and memory 1g gives 1024 MiB; type min prints as all, and if: [1] names
// subtask id 1, which becomes index 0. The ids 1 and 7 print as the subtask names.
TEST(PackageReaders, HydroSubtasksLimitsAndChecker) {
    const PackageReading r = read_package(
        PackageKind::hydro, files_of({"config.yaml", "1.in", "1.out", "2.in", "2.out", "3.in", "3.out", "chk.cc", "4.in"}),
        {{"config.yaml",
          "time: 1.5s\nmemory: 1g\nchecker_type: testlib\nchecker: chk.cc\nsubtasks:\n"
          "  - id: 1\n    score: 40\n    type: min\n    cases:\n      - input: 1.in\n        output: 1.out\n"
          "      - {input: 2.in, output: 2.out}\n"
          "  - id: 7\n    score: 60\n    type: sum\n    if: [1]\n    cases:\n      - input: 2.in\n        output: 2.out\n"
          "      - input: 3.in\n        output: 3.out\n"}});
    ASSERT_TRUE(r.faults.empty()) << r.faults.front().what;
    EXPECT_EQ(r.model.time_limit_ms, 1500);
    EXPECT_EQ(r.model.memory_limit_mib, 1024);
    // The shared case 2.in is one case in both subtasks.
    EXPECT_EQ(shape(r.model), (std::vector<std::string>{"1.in>1.out", "2.in>2.out", "3.in>3.out", "1 40 all [0 1 ] <- []",
                                                        "7 60 sum [1 2 ] <- [0 ]"}));
    EXPECT_EQ(r.model.checker.source, "chk.cc");
    // 4.in is in no subtask's cases, so it alone is left out.
    EXPECT_EQ(reasons(r), (std::map<std::string, std::string>{{"4.in", "not-a-case"}}));
}

TEST(PackageReaders, HydroWithoutSubtasksPairsNumberedNamesAndNamesFaults) {
    const PackageReading flat = read_package(PackageKind::hydro, files_of({"config.yaml", "a1.in", "a1.out", "a2.in"}),
                                             {{"config.yaml", "time: 1000\n"}});
    ASSERT_TRUE(flat.faults.empty());
    EXPECT_EQ(shape(flat.model), (std::vector<std::string>{"a1.in>a1.out"}));
    EXPECT_EQ(reasons(flat), (std::map<std::string, std::string>{{"a2.in", "no-answer"}}));

    // Each config must give some fault: a time that is not a duration, a checker_type it does not
    // take, a subtask with only a score, case files not in the package, an if naming a subtask
    // that does not exist, and YAML that does not close.
    const char* faulty[] = {
        "time: soon\n",
        "checker_type: hustoj\nchecker: c.cc\n",
        "subtasks:\n  - score: 10\n",
        "subtasks:\n  - id: 1\n    cases:\n      - input: 9.in\n        output: 9.out\n",
        "subtasks:\n  - id: 1\n    if: [2]\n    cases: [{input: a1.in, output: a1.out}]\n",
        "a: [\n",
    };
    for (const char* config : faulty) {
        const PackageReading r = read_package(PackageKind::hydro, files_of({"config.yaml", "a1.in", "a1.out", "c.cc"}),
                                              {{"config.yaml", config}});
        // Only that a fault is reported is checked, not its path or text.
        EXPECT_FALSE(r.faults.empty()) << config;
    }
}

}  // namespace
}  // namespace ovelan::judge
