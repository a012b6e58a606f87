// How a checker's run becomes a verdict, and the command line shown to make an input again.
#include <gtest/gtest.h>

#include "cli/judging.h"

using namespace ovelan;
using cli::JudgeVerdict;

TEST(Judging, ACheckersExitStatusIsItsVerdict) {
    const struct {
        run::Verdict run;
        int exit_code, signal;
        const char* error_output;
        JudgeVerdict verdict;
        const char* comment;
    } rows[] = {
        {run::Verdict::ok, 0, 0, "ok 3 numbers\nmore\n", JudgeVerdict::accepted, "ok 3 numbers"},
        {run::Verdict::runtime_error, 1, 0, "wrong answer 1st numbers differ\r\n", JudgeVerdict::wrong_answer,
         "wrong answer 1st numbers differ"},
        {run::Verdict::runtime_error, 2, 0, "wrong output format\n", JudgeVerdict::wrong_answer, "wrong output format"},
        {run::Verdict::runtime_error, 3, 0, "FAIL answer is missing\n", JudgeVerdict::checker_failed,
         "FAIL answer is missing"},
        {run::Verdict::runtime_error, -1, 11, "", JudgeVerdict::checker_failed, nullptr},
        {run::Verdict::time_limit, -1, 9, "", JudgeVerdict::checker_failed, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error_output);
        run::Result r;
        r.verdict = row.run;
        r.exit_code = row.exit_code;
        r.signal = row.signal;
        r.error_output = row.error_output;
        const cli::Judgement j = cli::checker_judgement(r);
        EXPECT_EQ(j.verdict, row.verdict);
        EXPECT_FALSE(j.compared);
        if (row.comment != nullptr) {
            EXPECT_EQ(j.comment, row.comment);
        } else {
            EXPECT_FALSE(j.comment.empty());  // the run's figures stand in for a silent failure
        }
    }
}

TEST(Judging, AFailureIsShownByTheLineThatSaysWhy) {
    const std::pair<std::string, std::string> rows[] = {
        {"Traceback (most recent call last):\n  File \"gen.py\", line 3, in <module>\n    x = 1 / 0\n"
         "ZeroDivisionError: division by zero\n\n",
         "ZeroDivisionError: division by zero"},
        {"debug 1\r\nTraceback (most recent call last):\r\n  File \"a.py\"\r\nValueError: 中文\r\n", "ValueError: 中文"},
        {"terminate called after throwing an instance of 'int'\nAborted\n",
         "terminate called after throwing an instance of 'int'"},
        {"zero is not allowed", "zero is not allowed"},
        {"", ""},
        {std::string(199, 'x') + "中文\n", std::string(199, 'x')},
    };
    for (const auto& [error_output, line] : rows) EXPECT_EQ(cli::failure_line(error_output), line) << error_output;
}

TEST(Judging, CommandLinesQuoteWhatAShellWouldSplit) {
    EXPECT_EQ(cli::command_line_text({"/cache/gen-1f", "17"}), "/cache/gen-1f 17");
    EXPECT_EQ(cli::command_line_text({"python3", "my gen.py", "3"}), "python3 \"my gen.py\" 3");
    EXPECT_EQ(cli::command_line_text({"C:\\data\\gen.exe", ""}), "C:\\data\\gen.exe \"\"");
}
