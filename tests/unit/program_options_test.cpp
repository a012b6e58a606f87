// The options of gen and run, the shell-like splitting of script lines and the suggested limit.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_support.h"
#include "cli/program_options.h"

using namespace ovelan::cli;

TEST(SplitCommandLine, QuotesAndEscapesButNothingElseOfAShell) {
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"gen 1  2\t3", {"gen", "1", "2", "3"}},
        {"gen 'a b' \"c d\" e\\ f", {"gen", "a b", "c d", "e f"}},
        {"gen 'it''s' \"say \\\"hi\\\" \\n\"", {"gen", "its", "say \"hi\" \\n"}},
        {"gen '' \"\" x", {"gen", "", "", "x"}},
        {"gen $HOME *.in > out; `x`", {"gen", "$HOME", "*.in", ">", "out;", "`x`"}},
        {"路径/生成器 中文", {"路径/生成器", "中文"}},
    };
    for (const auto& [line, expected] : rows) {
        std::vector<std::string> words;
        EXPECT_TRUE(split_command_line(line, words)) << line;
        EXPECT_EQ(words, expected) << line;
    }
    std::vector<std::string> words;
    for (const char* bad : {"gen 'open", "gen \"open", "gen end\\"}) EXPECT_FALSE(split_command_line(bad, words)) << bad;
}

TEST(ScriptCommands, SkipsBlankAndCommentLinesAndNamesABadOne) {
    std::vector<std::vector<std::string>> commands;
    std::size_t bad = 0;
    ASSERT_TRUE(script_commands("# seeds\n\n  \ngen 1\r\n  # not this\ngen 2", commands, bad));
    EXPECT_EQ(commands, (std::vector<std::vector<std::string>>{{"gen", "1"}, {"gen", "2"}}));
    EXPECT_FALSE(script_commands("gen 1\n\ngen 'x\n", commands, bad));
    EXPECT_EQ(bad, 3u);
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
