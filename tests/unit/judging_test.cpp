// How a checker's run becomes a verdict, and the command line shown to make an input again.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/interactive.h"
#include "cli/judging.h"

using namespace ovelan;
using cli::JudgeVerdict;

TEST(Judging, ACheckersExitStatusIsItsVerdictByItsProtocol) {
    using S = cli::CheckerStyle;
    using R = run::Verdict;
    const std::string kFigures = "=figures";
    const std::string long_chinese = std::string(199, 'x') + "信号";  // byte 200 falls inside 信
    const struct {
        S style;
        R run;
        int exit_code, signal;
        std::string error_output, judge_message;
        JudgeVerdict verdict;
        std::string comment;  // the run's figures: their start; kFigures: the figures alone
        const char* points;
    } rows[] = {
        {S::testlib, R::ok, 0, 0, "ok 3 numbers\nmore\n", "", JudgeVerdict::accepted, "ok 3 numbers", ""},
        {S::testlib, R::runtime_error, 1, 0, "wrong answer 1st numbers differ\r\n", "", JudgeVerdict::wrong_answer,
         "wrong answer 1st numbers differ", ""},
        {S::testlib, R::runtime_error, 2, 0, "wrong output format Expected int32\n", "",
         JudgeVerdict::presentation_error, "wrong output format Expected int32", ""},
        {S::testlib, R::runtime_error, 7, 0, "points 0.25 two of eight\n", "", JudgeVerdict::points,
         "points 0.25 two of eight", "0.25"},
        {S::testlib, R::runtime_error, 7, 0, "points 13\n", "", JudgeVerdict::points, "points 13", "13"},
        {S::testlib, R::runtime_error, 7, 0, "points points_info=a:1\n", "", JudgeVerdict::points,
         "points points_info=a:1", ""},
        {S::testlib, R::runtime_error, 7, 0, "points 1.5e3\n", "", JudgeVerdict::points, "points 1.5e3", ""},
        {S::testlib, R::runtime_error, 3, 0, "FAIL answer is missing\n", "", JudgeVerdict::checker_failed,
         "FAIL answer is missing", ""},
        {S::testlib, R::runtime_error, 42, 0, "", "", JudgeVerdict::checker_failed, "（退出码 42）", ""},
        {S::testlib, R::runtime_error, -1, 11, "", "", JudgeVerdict::checker_failed, "（信号 SIGSEGV）", ""},
        {S::testlib, R::time_limit, -1, 9, "", "", JudgeVerdict::checker_failed, kFigures, ""},
        {S::testlib, R::runtime_error, 4, 0, long_chinese, "", JudgeVerdict::checker_failed,
         long_chinese.substr(0, 199), ""},
        {S::kattis, R::runtime_error, 42, 0, "debug\n", "", JudgeVerdict::accepted, "debug", ""},
        {S::kattis, R::runtime_error, 43, 0, "debug\n", "Wrong answer on line 1\nJudge: 152\nUser: 153\n\n",
         JudgeVerdict::wrong_answer, "Wrong answer on line 1\nJudge: 152\nUser: 153", ""},
        {S::kattis, R::ok, 0, 0, "", "", JudgeVerdict::checker_failed, kFigures, ""},
        {S::kattis, R::runtime_error, 1, 0, "", "", JudgeVerdict::checker_failed, "（退出码 1）", ""},
        {S::kattis, R::runtime_error, -1, 6, "", "half a message", JudgeVerdict::checker_failed, "half a message", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error_output + "|" + row.judge_message + "|" + std::to_string(row.exit_code));
        run::Result r;
        r.verdict = row.run;
        r.exit_code = row.exit_code;
        r.signal = row.signal;
        r.error_output = row.error_output;
        const cli::Judgement j = cli::checker_judgement(row.style, r, row.judge_message);
        EXPECT_EQ(j.verdict, row.verdict);
        EXPECT_FALSE(j.compared);
        EXPECT_EQ(j.points, row.points);
        if (row.comment == kFigures) {
            EXPECT_EQ(j.comment.substr(0, 3), "CPU");  // the run's figures stand in for a silent failure
        } else if (row.comment.compare(0, 3, "（") == 0) {
            EXPECT_EQ(j.comment.substr(0, row.comment.size()), row.comment);  // whole characters
        } else {
            EXPECT_EQ(j.comment, row.comment);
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

TEST(Judging, PointsAreShownAndWrittenWithTheirFigure) {
    cli::Judgement j;
    j.verdict = JudgeVerdict::points;
    j.points = "0.25";
    j.comment = "points 0.25 two of eight";
    EXPECT_EQ(cli::judgement_text(j), "得分 0.25");
    EXPECT_EQ(cli::judgement_json(j), "\"points\": 0.25, \"comment\": \"points 0.25 two of eight\"");
    j.points.clear();
    EXPECT_EQ(cli::judgement_text(j), "得分");
    j.verdict = JudgeVerdict::presentation_error;
    EXPECT_EQ(cli::judgement_text(j), "PE");
}

TEST(Judging, AJudgeMessageOfManyLinesLinesUpUnderItsLabel) {
    cli::Judgement j;
    j.verdict = JudgeVerdict::wrong_answer;
    j.comment = "Wrong answer\nJudge: 152";
    std::ostringstream out;
    cli::print_judgement_detail(out, j, "answer", "output");
    EXPECT_EQ(out.str(), "    检查器：Wrong answer\n            Judge: 152\n");
}

TEST(Judging, CommandLinesQuoteWhatAShellWouldSplit) {
    EXPECT_EQ(cli::command_line_text({"/cache/gen-1f", "17"}), "/cache/gen-1f 17");
    EXPECT_EQ(cli::command_line_text({"python3", "my gen.py", "3"}), "python3 \"my gen.py\" 3");
    EXPECT_EQ(cli::command_line_text({"C:\\data\\gen.exe", ""}), "C:\\data\\gen.exe \"\"");
}

TEST(Judging, AnInteractiveCaseBlamesWhoEndedTheExchange) {
    using R = run::Verdict;
    using V = JudgeVerdict;
    constexpr auto testlib = cli::CheckerStyle::testlib;
    constexpr auto kattis = cli::CheckerStyle::kattis;
    const struct {
        cli::CheckerStyle style;
        R solution;
        int exit_code, signal;
        V interactor;
        bool interactor_first;
        V verdict;
    } rows[] = {
        {testlib, R::ok, 0, 0, V::accepted, false, V::accepted},
        {testlib, R::ok, 0, 0, V::presentation_error, false, V::presentation_error},  // exited at once
        {testlib, R::time_limit, -1, 9, V::presentation_error, false, V::time_limit},  // both waited
        {testlib, R::memory_limit, -1, 9, V::checker_failed, false, V::memory_limit},
        {testlib, R::runtime_error, -1, 11, V::presentation_error, false, V::runtime_error},  // died first
        {testlib, R::runtime_error, 1, 0, V::wrong_answer, true, V::wrong_answer},  // read the end after WA
        {testlib, R::runtime_error, -1, 13, V::accepted, true, V::accepted},        // SIGPIPE after the end
        {testlib, R::runtime_error, 1, 0, V::checker_failed, true, V::checker_failed},  // the interactor crashed
        // problemtools: a rejection counts over the submission's failure only when it came first.
        {kattis, R::ok, 0, 0, V::accepted, true, V::accepted},
        {kattis, R::runtime_error, 1, 0, V::wrong_answer, true, V::wrong_answer},
        {kattis, R::runtime_error, -1, 11, V::wrong_answer, false, V::runtime_error},
        {kattis, R::time_limit, -1, 9, V::wrong_answer, false, V::time_limit},
        {kattis, R::time_limit, -1, 9, V::checker_failed, false, V::checker_failed},
        {kattis, R::runtime_error, -1, 13, V::accepted, true, V::accepted},
        {kattis, R::runtime_error, 3, 0, V::accepted, false, V::runtime_error},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(&row - rows));
        run::Result r;
        r.verdict = row.solution;
        r.exit_code = row.exit_code;
        r.signal = row.signal;
        cli::Judgement interactor;
        interactor.verdict = row.interactor;
        interactor.comment = "from the interactor";
        const cli::Judgement j = cli::interactive_judgement(row.style, r, interactor, row.interactor_first);
        EXPECT_EQ(j.verdict, row.verdict);
        EXPECT_EQ(j.comment, "from the interactor");
    }
}
