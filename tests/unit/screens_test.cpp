#include <gtest/gtest.h>

#include "console_fixture.h"
#include "prompts/screens.h"

namespace ovelan {
namespace {

TEST(WindowTitle, ModeNameThenProductAndVersion) {
    EXPECT_EQ(window_title(""), "Ovelan软件 v1.2.3");
    EXPECT_EQ(window_title("压缩文件"), "压缩文件-Ovelan软件 v1.2.3");
    EXPECT_EQ(window_title("即将跳转到问卷..."), "即将跳转到问卷...-Ovelan软件 v1.2.3");
}

TEST(ColourTable, KnowsFourExactNames) {
    EXPECT_EQ(colour_attribute("white"), 15);
    EXPECT_EQ(colour_attribute("red"), 12);
    EXPECT_EQ(colour_attribute("green"), 10);
    EXPECT_EQ(colour_attribute("blue"), 9);
    for (const char* unknown : {"White", "RED", "", "red "}) EXPECT_EQ(colour_attribute(unknown), -1);
}

using Screens = testing::ConsoleTest;

TEST_F(Screens, MessageScreenIsTitleColonBodyThenKeyPrompt) {
    feed("");
    show_failure_screen("不存在该功能", "输入错误");
    EXPECT_EQ(output.str(), "输入错误:不存在该功能\n请按任意键继续. . .\n");
}

TEST_F(Screens, OnATerminalScreensClearAndColour) {
    feed("", TerminalCaps{false, true});
    show_success_screen("操作执行完毕", "操作成功");
    const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
    EXPECT_EQ(output.str(), clear + "操作成功:操作执行完毕\n请按任意键继续. . .\n" + clear);
    output.str("");
    set_colour("red");
    set_colour("white");
    set_colour("blue");
    EXPECT_EQ(output.str(), "\x1b[91;40m\x1b[97;40m\x1b[94;40m");
    output.str("");
    set_screen_title("终端模式");
    EXPECT_EQ(output.str(), "\x1b]0;终端模式-Ovelan软件 v1.2.3\x07");
}

TEST_F(Screens, UnknownColourLeadsToTheDeveloperErrorScreen) {
    const std::string first = "开发问题：未定义颜色类型，请联系作者反馈\n输入1以打开反馈，输入2以重新开始程序\n";
    const std::string again = "开发问题：你自己输错了！！！！！！！，请联系作者反馈\n输入1以打开反馈，输入2以重新开始程序\n";

    feed("3\n2\n");
    Next t = next_screen_of([] { set_colour("White"); });
    EXPECT_TRUE(t.asks_verification());
    EXPECT_EQ(t.preset_mode(), 0);
    EXPECT_EQ(output.str(), first + again);

    feed("x\n");
    t = next_screen_of([] { set_colour(""); });
    EXPECT_FALSE(t.asks_verification());
    EXPECT_EQ(output.str(), first + "输入错误:输入不合法\n请按任意键继续. . .\n");
}

}  // namespace
}  // namespace ovelan
