#include <gtest/gtest.h>

#include "console_fixture.h"
#include "prompts/screens.h"

namespace ovelan {
namespace {

TEST(DigitTest, OnlyAsciiDigitsPass) {
    struct Case {
        const char* text;
        bool digits;
    } cases[] = {{"", true}, {"12", true}, {"0123456789", true}, {"1 2", false}, {"-1", false},
                 {"+3", false}, {"3.5", false}, {"３", false}, {"是", false}, {"\xff", false},
                 {"/", false}, {":", false}};
    for (const auto& c : cases) EXPECT_EQ(is_ascii_digits(c.text), c.digits) << c.text;
}

TEST(ParseNumber, TakesWhatFitsAnIntAndRejectsTheRest) {
    struct Case {
        const char* token;
        int value;
    } cases[] = {{"0", 0},          {"007", 7},        {"2147483647", 2147483647},
                 {"2147483648", -1}, {"99999999999999999999", -1},
                 {"-1", -1},        {"+3", -1},        {"3.5", -1},
                 {"3a", -1},        {"３", -1},        {"填充", -1},
                 {"", -1},          {"0000000000002147483647", 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(parse_number(c.token), c.value) << c.token;
}

using NumberReader = testing::ConsoleTest;

TEST_F(NumberReader, ReturnsTheTokenAndLeavesTheRestOfTheLine) {
    feed("\n\n  007 5\n");
    EXPECT_EQ(read_count_or_menu(), 7);
    EXPECT_EQ(read_count_or_menu(), 5);
    EXPECT_EQ(output.str(), "");
}

TEST_F(NumberReader, RejectedTokenShowsItsScreenAndGoesToTheMenu) {
    for (const char* bad : {"2147483648", "abc", "1.5", "-1"}) {
        feed(std::string(bad) + "\n");
        Next t = next_screen_of([] { read_count_or_menu(); });
        EXPECT_FALSE(t.asks_verification());
        EXPECT_EQ(t.preset_mode(), 0);
        EXPECT_FALSE(t.ends_program());
        EXPECT_EQ(output.str(), "输入错误:输入不合法\n请按任意键继续. . .\n") << bad;
    }
}

TEST_F(NumberReader, AnOverLongTokenIsInvalidAndDroppedWhole) {
    // 5,000 digits: kept only in part, never split into a second number.
    feed(std::string(5000, '1') + " 4\n");
    EXPECT_EQ(next_screen_of([] { read_count_or_menu(); }).preset_mode(), 0);
    EXPECT_EQ(read_count_or_menu(), 4);
}

TEST_F(NumberReader, EndOfInputEndsTheProgramWithTheGivenStatus) {
    feed("   \n");
    EXPECT_EQ(next_screen_of([] { read_count_or_menu(); }).exit_status(), 1);
    feed("");
    EXPECT_EQ(next_screen_of([] { read_count_or_menu(0); }).exit_status(), 0);
}

}  // namespace
}  // namespace ovelan
