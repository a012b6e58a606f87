// The options of gen and run, the shell-like splitting of script lines and the suggested limit.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "cli/cli_support.h"
#include "cli/program_options.h"

using namespace ovelan::cli;

TEST(SplitWords, QuotesEscapesCommentsAndPolygonsTargetButNoShell) {
    using ovelan::problem::SplitFault;
    using ovelan::problem::split_words;
    using ovelan::problem::SplitLine;
    struct Row {
        const char* line;
        SplitFault fault;
        std::vector<std::string> words;
        std::string target;
    };
    const Row rows[] = {
        {"gen 1  2\t3", SplitFault::none, {"gen", "1", "2", "3"}, ""},
        {"gen 'a b' \"c d\" e\\ f", SplitFault::none, {"gen", "a b", "c d", "e f"}, ""},
        {"gen 'it''s' \"say \\\"hi\\\" \\n\"", SplitFault::none, {"gen", "its", "say \"hi\" \\n"}, ""},
        {"gen '' \"\" x", SplitFault::none, {"gen", "", "", "x"}, ""},
        {"gen $HOME *.in `x`", SplitFault::none, {"gen", "$HOME", "*.in", "`x`"}, ""},
        {"路径/生成器 中文", SplitFault::none, {"路径/生成器", "中文"}, ""},
        // A comment starts only a word: inside one, quoted or escaped, `#` is an argument.
        {"gen 5 # big one; > x", SplitFault::none, {"gen", "5"}, ""},
        {"gen a#b '#c' \\#d", SplitFault::none, {"gen", "a#b", "#c", "#d"}, ""},
        {"# all of it", SplitFault::none, {}, ""},
        // Polygon's target, as two words or one, and only at the end.
        {"gen 1 > $", SplitFault::none, {"gen", "1"}, "$"},
        {"gen 1 >$", SplitFault::none, {"gen", "1"}, "$"},
        {"gen 1 > 12 # twelfth", SplitFault::none, {"gen", "1"}, "12"},
        {"gen 1 >7", SplitFault::none, {"gen", "1"}, "7"},
        {"gen '>' '$'", SplitFault::none, {"gen", ">", "$"}, ""},
        {"gen \"a;b|c&d<e>f\"", SplitFault::none, {"gen", "a;b|c&d<e>f"}, ""},
        {"gen 1 > x", SplitFault::shell_operator, {}, ""},
        {"gen 1 > $ 2", SplitFault::shell_operator, {}, ""},
        {"gen > 1 2", SplitFault::shell_operator, {}, ""},
        {"gen x ; echo 2", SplitFault::shell_operator, {}, ""},
        {"gen x; echo 2", SplitFault::shell_operator, {}, ""},
        {"gen 2>/dev/null", SplitFault::shell_operator, {}, ""},
        {"gen | sort", SplitFault::shell_operator, {}, ""},
        {"gen < in", SplitFault::shell_operator, {}, ""},
        {"gen &", SplitFault::shell_operator, {}, ""},
        {"gen a&&b", SplitFault::shell_operator, {}, ""},
        {"gen 'open", SplitFault::unclosed, {}, ""},
        {"gen \"open", SplitFault::unclosed, {}, ""},
        {"gen end\\", SplitFault::unclosed, {}, ""},
    };
    for (const Row& r : rows) {
        SplitLine split;
        ASSERT_EQ(split_words(r.line, split), r.fault) << r.line;
        if (r.fault != SplitFault::none) continue;
        EXPECT_EQ(split.words, r.words) << r.line;
        EXPECT_EQ(split.target, r.target) << r.line;
    }
    // Where no target has a meaning (a compiler's command), one is refused.
    std::vector<std::string> words;
    EXPECT_TRUE(split_command_line("ccache g++ # cached", words));
    EXPECT_EQ(words, (std::vector<std::string>{"ccache", "g++"}));
    EXPECT_FALSE(split_command_line("g++ > $", words));
}

TEST(ScriptCommands, CasesInOrderOrByTargetAndAFaultsLine) {
    std::vector<ScriptCommand> commands;
    std::size_t bad = 0;
    ASSERT_EQ(script_commands("# seeds\n\n  \ngen 1\r\n  # not this\ngen 2 > $\ngen 3 > 10\ngen 4 # next\ngen 5 > 5",
                              commands, bad),
              ScriptFault::none);
    std::vector<std::pair<std::uint64_t, std::vector<std::string>>> got;
    for (const ScriptCommand& c : commands) got.emplace_back(c.case_number, c.words);
    EXPECT_EQ(got, (std::vector<std::pair<std::uint64_t, std::vector<std::string>>>{
                       {1, {"gen", "1"}}, {2, {"gen", "2"}}, {10, {"gen", "3"}}, {11, {"gen", "4"}}, {5, {"gen", "5"}}}));
    const std::tuple<const char*, ScriptFault, std::size_t> faults[] = {
        {"gen 1\n\ngen 'x\n", ScriptFault::unclosed, 3},
        {"gen 1\ngen 2 2>/dev/null\n", ScriptFault::shell_operator, 2},
        {"gen 1 > 2\ngen 2 > $\ngen 3 > 3\n", ScriptFault::bad_case, 3},  // `> $` after case 2 was 3
        {"gen 1 > 3\ngen 2 > 3\n", ScriptFault::bad_case, 2},
        {"gen 1\ngen 2 > 1\n", ScriptFault::bad_case, 2},
        {"gen 1 > 0\n", ScriptFault::bad_case, 1},
        {"> 4\n", ScriptFault::shell_operator, 1},
    };
    for (const auto& [text, fault, line] : faults) {
        EXPECT_EQ(script_commands(text, commands, bad), fault) << text;
        EXPECT_EQ(bad, line) << text;
    }
}

TEST(DependencyFiles, ReadsTheRuleAsMakeDoes) {
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"build: /p/sol.cpp /usr/include/stdio.h \\\n /p/answer.h\n", {"/p/sol.cpp", "/usr/include/stdio.h", "/p/answer.h"}},
        {"build: a\\ b.cpp c\\#d.h e$$f.h \\\r\n g\\\\\\ h.h\r\n", {"a b.cpp", "c#d.h", "e$f.h", "g\\ h.h"}},
        {"build: C:\\p\\sol.cpp C:/p/x.h", {"C:\\p\\sol.cpp", "C:/p/x.h"}},
        {"C:\\t\\build.o: s.c\n\ns.c:\n", {"s.c"}},
        {"no rule here", {}},
    };
    for (const auto& [rule, expected] : rows) EXPECT_EQ(dependency_files(rule), expected) << rule;
}

TEST(SuggestedTimeLimit, TwiceTheSlowestRoundedUpToHalfSeconds) {
    const std::pair<std::int64_t, std::int64_t> rows[] = {{0, 500}, {1, 500}, {250, 500}, {251, 1000},
                                                          {1000, 2000}, {1001, 2500}};
    for (const auto& [slowest, suggested] : rows) EXPECT_EQ(suggested_time_limit_ms(slowest), suggested) << slowest;
}

TEST(ProgramOptions, OptionsComeBeforeTheProgramWhoseArgumentsAreItsOwn) {
    std::ostringstream out, err;
    ProgramOptions o;
    ASSERT_EQ(parse_program_options({"run", "-C", "d", "-t", "1.5", "-m", "256", "-j", "3", "--cases", "2-4",
                                     "./sol", "-t", "--json"}, o, out, err), -1);
    EXPECT_EQ(o.dir, "d");
    EXPECT_EQ(o.time_limit_ms, 1500);
    EXPECT_EQ(o.memory_mib, 256);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ((std::vector<std::uint64_t>{o.first_case, o.last_case}), (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(o.program, (std::vector<std::string>{"./sol", "-t", "--json"}));
    EXPECT_FALSE(o.json);

    // The joined forms every command takes.
    for (const std::string command : {"run", "test", "gen", "stress"}) {
        ASSERT_EQ(parse_program_options({command, "-j1", "-t1", "-m64", "-Cd", "--jobs=2", "--time-limit=2.5",
                                         "--cases=3", "./sol", "-j3"}, o = {}, out, err), -1) << err.str();
        EXPECT_EQ((std::vector<std::int64_t>{o.jobs, o.time_limit_ms, o.memory_mib}), (std::vector<std::int64_t>{2, 2500, 64}));
        EXPECT_EQ(o.dir, "d");
        EXPECT_EQ(o.first_case, 3u);
        EXPECT_EQ(o.program, (std::vector<std::string>{"./sol", "-j3"}));
    }

    ASSERT_EQ(parse_program_options({"gen", "--cases", "7", "--", "-gen"}, o = {}, out, err), -1);
    EXPECT_EQ(o.first_case, 7u);
    EXPECT_EQ(o.program, std::vector<std::string>{"-gen"});

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"run"}, {"run", "-t", "0", "x"}, {"run", "-t", "abc", "x"}, {"run", "-j", "1.5", "x"},
             {"run", "--cases", "5-2", "x"}, {"run", "-m"}, {"run", "--name", "{}.in", "x"}, {"run", "-j0", "x"}, {"run", "--json=1", "x"},
             {"run", "--jobs=", "x"},
             {"gen", "x"}, {"gen", "--script", "s", "x"}, {"gen", "--cases", "1", "--name", "a/{}.in", "x"}}) {
        EXPECT_EQ(parse_program_options(bad, o = {}, out, err), kUsageError) << bad.back();
    }
}
