// ovelan.toml: test lines, seeds, and the reading of the file with its faults and warnings.
#include <gtest/gtest.h>

#include "problem/problem_file.h"
#include "problem/test_lines.h"

using namespace ovelan::problem;
using ovelan::judge::Expected;

// Each row is a test line and what parse_test_line should make of it; a repeat of 0 marks the one
// row that must fail with bad_copy.
TEST(TestLine, PolygonLinesCopyAndRepeat) {
    struct Row {
        const char* line;
        bool copy;
        std::vector<std::string> words;
        std::size_t repeat;
    };
    // The rows show a final '> $' or '>$' and a trailing '# ' comment dropped, quotes grouping
    // words and then removed, {seed} kept as written, and copy keeping its single path in words.
    const Row rows[] = {
        {"gen 10 20 {seed} > $", false, {"gen", "10", "20", "{seed}"}, 1},
        {"gen 10 >$", false, {"gen", "10"}, 1},
        {"gen 10 > $ # big", false, {"gen", "10"}, 1},
        {"gen.py 'a b' \"{seed}\"", false, {"gen.py", "a b", "{seed}"}, 1},
        {"copy tests/hand 1.in", true, {}, 0},  // two words after copy: a fault, below
        {"copy 'tests/hand 1.in'", true, {"tests/hand 1.in"}, 1},
        {"repeat 5 gen 100 {seed} > $", false, {"gen", "100", "{seed}"}, 5},
    };
    for (const Row& r : rows) {
        TestLine t;
        const LineFault f = parse_test_line(r.line, t);
        // A repeat count is never 0 in a parsed line, so 0 can mark the failing row.
        if (r.repeat == 0) {
            EXPECT_EQ(f, LineFault::bad_copy) << r.line;
            continue;
        }
        ASSERT_EQ(f, LineFault::none) << r.line;
        EXPECT_EQ(t.copy, r.copy) << r.line;
        EXPECT_EQ(t.words, r.words) << r.line;
        EXPECT_EQ(t.repeat, r.repeat) << r.line;
    }
    // Any shell operator other than the final '> $' is a redirection fault; 'repeat 3' with no
    // command is empty, and a copy may not be repeated.
    const std::pair<const char*, LineFault> faults[] = {
        {"gen 'open", LineFault::unsplittable}, {"", LineFault::empty},
        {"> $", LineFault::empty},              {"repeat x gen", LineFault::bad_repeat},
        {"repeat 0 gen", LineFault::bad_repeat}, {"repeat 3", LineFault::empty},
        {"repeat 2 copy a.in", LineFault::bad_copy}, {"gen 1 > out.txt", LineFault::redirection},
        {"gen 1 | sort", LineFault::redirection}, {"gen < in", LineFault::redirection},
        {"gen 1 2>/dev/null", LineFault::redirection}, {"gen 1; gen 2", LineFault::redirection},
        {"gen 1 > 3", LineFault::redirection},  // cases are numbered in order here
    };
    for (const auto& [line, fault] : faults) {
        TestLine t;
        EXPECT_EQ(parse_test_line(line, t), fault) << line;
    }
}

// The seed must be a function of salt, the exact line text and the repeat index only: the same
// inputs give the same seed, and one extra space changes it.
TEST(CaseSeed, DependsOnSaltLineAndRepeatOnly) {
    const std::uint64_t s = case_seed("", "gen {seed}", 0);
    EXPECT_EQ(s, case_seed("", "gen {seed}", 0));
    EXPECT_NE(s, case_seed("", "gen {seed}", 1));
    EXPECT_NE(s, case_seed("x", "gen {seed}", 0));
    EXPECT_NE(s, case_seed("", "gen  {seed}", 0));
    // Parts are kept apart: moving text between salt and line changes the seed.
    EXPECT_NE(case_seed("a", "b", 0), case_seed("", "ab", 0));
    // Across 1000 repeat indices every seed stays between 1 and 0x7fffffff inclusive.
    for (std::size_t r = 0; r < 1000; ++r) {
        const std::uint64_t v = case_seed("salt", "gen {seed}", r);
        EXPECT_GE(v, 1u);
        EXPECT_LE(v, 0x7fffffffu);
    }
    // with_seed puts the number in place of every {seed}, even two inside one word.
    EXPECT_EQ(with_seed({"gen", "{seed}", "x{seed}y{seed}"}, 42), (std::vector<std::string>{"gen", "42", "x42y42"}));
}

namespace {

// Holds read_problem_file's result with its three output arguments, so a test can check all of
// them after one call.
struct Read {
    bool ok;
    ProblemFile file;
    std::vector<Diagnostic> faults, warnings;
};

Read read(const std::string& text) {
    Read r;
    r.ok = read_problem_file(text, r.file, r.faults, r.warnings);
    return r;
}

}  // namespace

TEST(ProblemFile, ReadsAWholeProblemIntoTheModel) {
    const Read r = read(R"(
name = "aplusb"
time_limit = 2
memory_limit = 512
ac_to_time_limit = 3
checker = "chk.cpp"
checker_style = "kattis"
validator = "val.cpp"
main = "std.cpp"
salt = "s"
samples = [{ in = "1 2\n" }, "copy samples/2.in"]

[[subtasks]]
name = "small"
score = 30
tests = ["gen 10 {seed} > $", "repeat 2 gen 10 {seed}"]

[[subtasks]]
name = "large"
score = 70
scoring = "sum"
depends = ["small"]
tests = ["gen 100000 {seed}"]

[[solutions]]
file = "brute.py"
expect = "time_limit"
subtasks = { small = "accepted" }
)");
    // diagnostic_line formats the first fault with the file name, shown only when reading failed.
    ASSERT_TRUE(r.ok) << (r.faults.empty() ? "" : diagnostic_line("ovelan.toml", r.faults[0]));
    EXPECT_TRUE(r.warnings.empty());
    const auto& m = r.file.model;
    EXPECT_EQ(m.name, "aplusb");
    // time_limit = 2 is seconds, read as 2000 ms.
    EXPECT_EQ(m.time_limit_ms, 2000);
    EXPECT_EQ(m.memory_limit_mib, 512);
    EXPECT_EQ(r.file.time_rule.ac_to_time_limit, 3.0);
    // time_limit_to_tle is not in the text, so 1.5 is its default.
    EXPECT_EQ(r.file.time_rule.time_limit_to_tle, 1.5);
    EXPECT_EQ(m.checker.style, ovelan::judge::ProgramStyle::kattis);
    EXPECT_EQ(m.checker.source, "chk.cpp");
    EXPECT_EQ(m.validator.source, "val.cpp");
    EXPECT_EQ(m.main_solution, "std.cpp");
    EXPECT_EQ(r.file.main_place.line, 9u);

    // Samples first, then each subtask's cases in order.
    ASSERT_EQ(m.cases.size(), 6u);
    // Two samples, plus 1 + 2 cases in small and 1 in large, make 6 cases with one recipe each;
    // cases are named by position, from _1.in to _6.out.
    ASSERT_EQ(r.file.recipes.size(), 6u);
    EXPECT_TRUE(m.cases[0].sample && m.cases[1].sample && !m.cases[2].sample);
    EXPECT_EQ(m.cases[0].input, "_1.in");
    EXPECT_EQ(m.cases[5].answer, "_6.out");
    EXPECT_EQ(r.file.recipes[0].kind, CaseRecipe::Kind::text);
    EXPECT_EQ(r.file.recipes[0].text, "1 2\n");
    EXPECT_EQ(r.file.recipes[1].kind, CaseRecipe::Kind::copy);
    EXPECT_EQ(r.file.recipes[1].file, "samples/2.in");
    const CaseRecipe& g = r.file.recipes[2];
    // The seed is case_seed of salt s, the whole line including '> $', and repeat 0, put in place
    // of {seed}.
    EXPECT_EQ(g.words, (std::vector<std::string>{"gen", "10", std::to_string(case_seed("s", "gen 10 {seed} > $", 0))}));
    EXPECT_EQ(g.place.line, 16u);
    // Recipes 3 and 4 come from the same repeat 2 line and differ only in repeat index, so their
    // seeds differ.
    EXPECT_NE(r.file.recipes[3].seed, r.file.recipes[4].seed);
    EXPECT_EQ(r.file.recipes[4].repeat, 1u);

    ASSERT_EQ(m.subtasks.size(), 2u);
    // Subtask cases are model indices, so small's come after the two samples, at 2, 3 and 4.
    EXPECT_EQ(m.subtasks[0].cases, (std::vector<std::size_t>{2, 3, 4}));
    EXPECT_EQ(m.subtasks[1].cases, (std::vector<std::size_t>{5}));
    // depends names small, and the model keeps its index, 0.
    EXPECT_EQ(m.subtasks[1].depends, (std::vector<std::size_t>{0}));
    EXPECT_EQ(m.subtasks[1].rule, ovelan::judge::ScoreRule::sum);
    EXPECT_EQ(m.subtasks[1].score, 70);
    ASSERT_EQ(m.solutions.size(), 1u);
    EXPECT_EQ(m.solutions[0].expected, Expected::time_limit);
    // by_subtask pairs a subtask index with the result expected on it.
    EXPECT_EQ(m.solutions[0].by_subtask, (std::vector<std::pair<std::size_t, Expected>>{{0, Expected::accepted}}));
}

// checker = 'exact' is a built-in name rather than a file: it sets exact_compare and leaves the
// checker style at none.
TEST(ProblemFile, DefaultsAndTheTestsOfAProblemWithoutSubtasks) {
    const Read r = read("tests = ['gen 1', 'gen 2']\nchecker = 'exact'\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.file.model.time_limit_ms, 0);  // auto
    EXPECT_EQ(r.file.model.memory_limit_mib, 256);
    EXPECT_EQ(r.file.time_rule.time_resolution, 1.0);
    EXPECT_TRUE(r.file.model.exact_compare);
    EXPECT_EQ(r.file.model.checker.style, ovelan::judge::ProgramStyle::none);
    EXPECT_EQ(r.file.model.cases.size(), 2u);
    // Top-level tests give cases but no subtasks.
    EXPECT_TRUE(r.file.model.subtasks.empty());
}

TEST(ProblemFile, IncludeFoldersWithTheirPlaces) {
    const Read r = read("tests = ['g']\ninclude = ['lib', 'third party/h']\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.file.include_dirs, (std::vector<std::string>{"lib", "third party/h"}));
    ASSERT_EQ(r.file.include_places.size(), 2u);
    // Columns count from 1 and point at the value's opening quote: in include = ['lib', 'third
    // party/h'] the second quote is at column 19.
    EXPECT_EQ(r.file.include_places[1].column, 19u);
}

// Without interactor_style the interactor's style is testlib; checker 'tokens' is accepted
// alongside an interactor.
TEST(ProblemFile, AnInteractorAndItsProtocol) {
    for (const auto& [style_line, style] : {std::pair{"", ovelan::judge::ProgramStyle::testlib},
                                            std::pair{"interactor_style = 'kattis'\n", ovelan::judge::ProgramStyle::kattis}}) {
        const Read r = read(std::string("tests = ['g']\nchecker = 'tokens'\ninteractor = 'int.cpp'\n") + style_line);
        ASSERT_TRUE(r.ok) << style_line;
        EXPECT_EQ(r.file.model.interactor.source, "int.cpp");
        EXPECT_EQ(r.file.model.interactor.style, style);
        EXPECT_EQ(r.file.interactor_place.line, 3u);
    }
}

// Each row has one fault, with the 1-based line and column it must point at and the key path with
// 1-based array indices. For a string never closed, such as name = "open, the column is the end of
// the line.
TEST(ProblemFile, EachFaultNamesItsPlaceAndKey) {
    struct Row {
        const char* text;
        std::size_t line, column;
        const char* key;
        const char* says;  // a part of the message
    };
    const Row rows[] = {
        {"tests = ['gen']\nname = \"open\n", 2, 13, "", "TOML"},
        {"tests = ['gen']\ntime_limt = 1\n", 2, 1, "time_limt", "time_limit"},
        {"[[subtasks]]\nname = 'a'\nscroe = 5\ntests = ['g']\n", 3, 1, "subtasks[1].scroe", "score"},
        {"tests = ['gen']\nzzzzzz = 1\n", 2, 1, "zzzzzz", "未知的键"},
        {"tests = ['gen', \"gen 'open\"]\n", 1, 17, "tests[2]", "引号"},
        {"tests = ['gen > out']\n", 1, 10, "tests[1]", ">"},
        {"tests = [3]\n", 1, 10, "tests[1]", "{ in"},
        {"[[subtasks]]\nname = 'a'\ndepends = ['a']\ntests = ['g']\n", 3, 12, "subtasks[1].depends", "自己"},
        {"[[subtasks]]\nname = 'a'\ndepends = ['b']\ntests = ['g']\n[[subtasks]]\nname = 'b'\ntests = ['g']\n", 3, 12,
         "subtasks[1].depends", "前面"},
        {"[[subtasks]]\nname = 'a'\ndepends = ['c']\ntests = ['g']\n", 3, 12, "subtasks[1].depends", "没有这个子任务"},
        {"[[subtasks]]\nname = 'a'\ntests = ['g']\n[[subtasks]]\nname = 'a'\ntests = ['g']\n", 5, 8, "subtasks[2].name", "重名"},
        {"tests = ['g']\n[[solutions]]\nexpect = 'accepted'\n", 2, 1, "solutions[1]", "file"},
        {"tests = ['g']\n[[solutions]]\nfile = 'a.cpp'\nexpect = 'tle'\n", 4, 10, "solutions[1].expect", "time_limit"},
        {"[[subtasks]]\nname = 'a'\ntests = ['g']\n[[solutions]]\nfile = 'a.cpp'\nsubtasks = { b = 'accepted' }\n", 6, 14,
         "solutions[1].subtasks.b", "没有这个子任务"},
        {"tests = ['g']\ntime_limit = 1.5\n", 2, 14, "time_limit", "time_resolution"},
        {"tests = ['g']\ntime_limit = 'fast'\n", 2, 14, "time_limit", "auto"},
        {"tests = ['g']\nmemory_limit = 1.5\n", 2, 16, "memory_limit", "MiB"},
        {"tests = ['g']\nac_to_time_limit = 0.5\n", 2, 20, "ac_to_time_limit", "1"},
        {"name = 'x'\n", 1, 1, "", "没有任何测试点"},
        {"tests = ['g']\n[[subtasks]]\nname = 'a'\ntests = ['g']\n", 1, 9, "tests", "subtasks"},
        {"tests = ['g']\nchecker = 'chk.cpp'\ninteractor = 'int.cpp'\n", 2, 11, "checker", "interactor"},
        {"tests = ['g']\ninteractor = 'int.cpp'\ninteractor_style = 'icpc'\n", 3, 20, "interactor_style", "kattis"},
        {"tests = ['g']\ninteractor_style = 'kattis'\n", 2, 20, "interactor_style", "interactor"},
        {"tests = ['g']\nincludes = ['lib']\n", 2, 1, "includes", "是不是 include？"},
        {"tests = ['g']\ninclude = 'lib'\n", 2, 11, "include", "数组"},
        {"tests = ['g']\ninclude = ['lib', 3]\n", 2, 19, "include[2]", "字符串"},
        {"tests = ['g']\ninclude = ['/usr/include']\n", 2, 12, "include[1]", "相对路径"},
    };
    for (const Row& row : rows) {
        const Read r = read(row.text);
        EXPECT_FALSE(r.ok) << row.text;
        ASSERT_FALSE(r.faults.empty()) << row.text;
        const Diagnostic& d = r.faults[0];
        EXPECT_EQ(d.place.line, row.line) << row.text;
        EXPECT_EQ(d.place.column, row.column) << row.text;
        EXPECT_EQ(d.key, row.key) << row.text;
        // Only a fragment of the message is checked, so its wording can change around that
        // fragment.
        EXPECT_NE(d.message.find(row.says), std::string::npos) << row.text << " → " << d.message;
    }
}

// A repeat line without {seed} warns on its own key, and the total of 40 points is named in the
// second warning.
TEST(ProblemFile, WarnsOfScoresAndRepeatsWithoutSeed) {
    const Read r = read("[[subtasks]]\nname = 'a'\nscore = 40\ntests = ['repeat 3 gen 5']\n");
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].key, "subtasks[1].tests[1]");
    EXPECT_NE(r.warnings[1].message.find("40"), std::string::npos);
    EXPECT_EQ(diagnostic_line("p/ovelan.toml", r.warnings[0]).rfind("p/ovelan.toml:4:", 0), 0u);
}

// Only a near miss such as a dropped underscore, a dropped letter or two swapped letters gets a
// suggestion; an unrelated key such as checker gets an empty string.
TEST(NearestKey, OnlyASlipIsSuggested) {
    const std::vector<std::string> known = {"time_limit", "memory_limit", "main", "name"};
    EXPECT_EQ(nearest_key("timelimit", known), "time_limit");
    EXPECT_EQ(nearest_key("memory_limt", known), "memory_limit");
    EXPECT_EQ(nearest_key("mian", known), "main");
    EXPECT_EQ(nearest_key("checker", known), "");
}
