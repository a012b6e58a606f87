#include <gtest/gtest.h>

#include <regex>

#include "console_fixture.h"
#include "prompts/reports.h"

namespace ovelan {
namespace {

const char kGate[] = "程序保护系统：请确认是否要开始填充样例？确认开始请输入“确认开始”或输入“querenkaishi”\n";
const char kPassed[] = "通过验证:验证成功，已开始清除\n请按任意键继续. . .\n";
const char kRefused[] = "输入无效:输入无效，将重新开始数据输入\n请按任意键继续. . .\n";

using Gate = testing::ConsoleTest;

TEST_F(Gate, AcceptsTheWordAndItsPinyinOnly) {
    const struct {
        const char* typed;
        bool accepted;
        const char* left;  // what stays in the input after the gate
    } cases[] = {
        {"确认开始\n", true, "\n"},
        {"querenkaishi\n", true, "\n"},
        {"\n  \n确认开始 x\n", true, " x\n"},
        {"QUERENKAISHI\n", false, "\n"},
        {"确认\n", false, "\n"},
        {"是\n", false, "\n"},
        {"1\n", false, "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        feed(c.typed);
        EXPECT_EQ(passes_confirmation("确认开始"), c.accepted);
        EXPECT_EQ(output.str(), std::string(kGate) + (c.accepted ? kPassed : kRefused));
        std::string rest = unread();
        EXPECT_EQ(rest, c.left);
    }
}

TEST_F(Gate, EndOfInputEndsTheProgramCutShort) {
    feed("\n");
    Next t = next_screen_of([] { passes_confirmation("确认开始"); });
    EXPECT_TRUE(t.ends_program());
    EXPECT_EQ(t.exit_status(), 1);
}

TEST(ProgressLine, ZeroBasedIndexAndPercentOfAll) {
    const struct {
        int all, now;
        const char* line;
    } cases[] = {
        {12, 0, "当前正在填充：0相当于0.00%\r"},
        {12, 5, "当前正在填充：5相当于41.67%\r"},
        {12, 10, "当前正在填充：10相当于83.33%\r"},
        {6, 5, "当前正在填充：5相当于83.33%\r"},
        {1, 0, "当前正在填充：0相当于0.00%\r"},
        {2147483647, 2147483645, "当前正在填充：2147483645相当于100.00%\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(progress_line(c.all, c.now), c.line) << c.all << ' ' << c.now;
}

using Progress = testing::ConsoleTest;

TEST_F(Progress, DrawnAfterCasesOneSixElevenOnly) {
    feed("");
    for (int index = 0; index < 12; ++index) show_progress(12, index);
    EXPECT_EQ(output.str(),
              "当前正在填充：0相当于0.00%\r当前正在填充：5相当于41.67%\r当前正在填充：10相当于83.33%\r");
}

TEST(ElapsedLine, MillisecondsAndSecondsWithSixDecimals) {
    EXPECT_EQ(elapsed_line(0, 0), "填充完毕，用时0ms，约合0.000000s");
    EXPECT_EQ(elapsed_line(845, 845), "填充完毕，用时845ms，约合0.845000s");
    EXPECT_EQ(elapsed_line(61235, 61234), "填充完毕，用时61235ms，约合61.234000s");
}

using Report = testing::ConsoleTest;

TEST_F(Report, SuccessScreenThenTimeLineThenMenu) {
    feed("");
    Next t = next_screen_of([] { show_completion_report(elapsed_ms()); });
    EXPECT_FALSE(t.asks_verification());
    EXPECT_EQ(t.preset_mode(), 0);
    EXPECT_FALSE(t.ends_program());
    std::regex expected(
        "操作成功:操作执行完毕\n请按任意键继续\\. \\. \\.\n"
        "填充完毕，用时\\d+ms，约合\\d+\\.\\d{6}s\n请按任意键继续\\. \\. \\.\n");
    EXPECT_TRUE(std::regex_match(output.str(), expected)) << output.str();
}

}  // namespace
}  // namespace ovelan
