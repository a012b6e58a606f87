// The texts of the problem file (ovelan.toml) and of the commands that work from it (build,
// init). UTF-8 here; the Windows build compiles them to GBK like every other text.
#pragma once

namespace ovelan::text {

// Faults and warnings of ovelan.toml, each shown as "FILE:LINE:COLUMN: KEY: TEXT".
inline constexpr const char pf_syntax[] = "TOML 语法错误：";
inline constexpr const char pf_unknown_key[] = "未知的键";
inline constexpr const char pf_did_you_mean[] = "；是不是 ";
inline constexpr const char pf_question[] = "？";
inline constexpr const char pf_want_string[] = "应为字符串";
inline constexpr const char pf_want_table[] = "应为表（{ … } 或 [[…]]）";
inline constexpr const char pf_want_array[] = "应为数组（[ … ]）";
inline constexpr const char pf_want_positive[] = "应为正数";
inline constexpr const char pf_want_factor[] = "应为不小于 1 的数";
inline constexpr const char pf_want_time_limit[] = "应为秒数（正数）或 \"auto\"";
inline constexpr const char pf_want_memory[] = "应为正整数（MiB）";
inline constexpr const char pf_want_score[] = "应为不小于 0 的数";
inline constexpr const char pf_not_multiple[] = "时限不是 time_resolution 的整数倍";
inline constexpr const char pf_bad_style[] = "应为 \"testlib\" 或 \"kattis\"";
inline constexpr const char pf_checker_and_interactor[] = "有 interactor 时由它评判：不能再有检查器程序";
inline constexpr const char pf_style_without_interactor[] = "没有 interactor";
inline constexpr const char pf_bad_scoring[] = "应为 \"min\"（全对才得分）或 \"sum\"（按测试点得分）";
inline constexpr const char pf_bad_verdict[] =
    "应为 accepted、wrong_answer、time_limit、memory_limit、runtime_error、rejected、"
    "time_limit_or_accepted 之一";
inline constexpr const char pf_missing_name[] = "子任务缺少 name";
inline constexpr const char pf_empty_name[] = "名称不能为空";
inline constexpr const char pf_duplicate_subtask[] = "与前面的子任务重名：";
inline constexpr const char pf_depends_self[] = "子任务不能依赖自己";
inline constexpr const char pf_depends_later[] = "只能依赖前面的子任务：";
inline constexpr const char pf_depends_unknown[] = "没有这个子任务：";
inline constexpr const char pf_tests_and_subtasks[] = "有 subtasks 时，测试写在各子任务的 tests 里";
inline constexpr const char pf_missing_file[] = "缺少 file（解的源文件）";
inline constexpr const char pf_test_element[] = "测试应为一行字符串，或 { in = \"输入内容\" }";
inline constexpr const char pf_line_unsplittable[] = "无法拆分：引号或反斜杠没有结束";
inline constexpr const char pf_line_empty[] = "没有命令";
inline constexpr const char pf_line_repeat[] = "repeat 后应为 1 到 100000 的次数";
inline constexpr const char pf_line_copy[] = "copy 后应恰好是一个文件（且不能重复）";
inline constexpr const char pf_line_redirection[] = "不经过 shell：只接受行尾的 > $，引号外不能有其他 ; | & < >";
inline constexpr const char pf_want_relative_folder[] = "应为题目目录里的文件夹（相对路径）";
inline constexpr const char pf_no_cases[] = "没有任何测试点";
inline constexpr const char pf_scores_sum[] = "各子任务的分数之和是 ";
inline constexpr const char pf_scores_not_100[] = "，不是 100";
inline constexpr const char pf_repeat_without_seed[] = "repeat 的命令里没有 {seed}：各次的输入会相同";
inline constexpr const char pf_warning[] = "警告：";
inline constexpr const char pf_read_failed[] = "无法读取 ";


// build and init: help.
inline constexpr const char summary_build[] = "按 ovelan.toml 生成全部数据（编译、生成、校验、写答案）";
inline constexpr const char summary_init[] = "新建 ovelan.toml 和示例生成器、解（不覆盖已有文件）";
inline constexpr const char help_build[] =
    "用法：ovelan build [目录] [-j N] [--clean] [--json]\n"
    "按目录里的 ovelan.toml 生成题目的全部数据：\n"
    "  1. 编译每个程序一次（.cpp/.cc/.c 编译，.py 用 Python，与 gen、run 相同）；\n"
    "  2. 生成每组输入（并行）：测试行是命令（如 gen 10 {seed} > $，不经过 shell）、\n"
    "     copy 文件，或 { in = \"内容\" }；repeat N 使一行生成 N 组，各有自己的种子；\n"
    "  3. 用校验器检查每组输入，对包含它的每个子任务各一次（校验器 --group 子任务名）；\n"
    "  4. 用 main 写出答案；交互题（interactor）里 main 与交互器对话，答案是交互器此时写出的\n"
    "     输出文件（没写则为空）；各解逐组与交互器对话，由它评判；\n"
    "  5. 每个解在每组上运行并评判，按子任务与它的期望（expect）比较（Kattis 的 permitted/required）；\n"
    "  6. 按 Kattis 的规则推出时限（time_limit = \"auto\"）或检查给定的时限，列出用到的每个数；\n"
    "  7. 报告：各解在各子任务上的结果表、时限的推导、下一步。\n"
    "数据写在目录里，check、pack、run、test 读的地方：_1.in、_1.out……样例在前，然后按子任务。\n"
    "每一步的结果按内容缓存在目录里隐藏的 .ovelan-cache/（pack 不会打包它）：什么都没改时\n"
    "不运行任何程序；失败从不缓存。\n"
    "  目录                题目所在的目录（含 ovelan.toml）；默认为当前目录\n"
    "  -j N                同时运行的程序数；默认为处理器数\n"
    "  --clean             删除缓存后结束\n"
    "  --json              输出一个 JSON 对象而不是文字报告\n"
    "退出状态：0 全部如预期；1 校验器拒绝了输入、解与期望不符或时限不成立；2 ovelan.toml 有错、程序无法编译或运行；\n"
    "  130 被中断；64 用法错误\n";
inline constexpr const char help_init[] =
    "用法：ovelan init [目录]\n"
    "在目录（默认为当前目录，不存在时新建）里写出带注释的 ovelan.toml，以及示例生成器 gen.cpp、\n"
    "校验器 val.cpp 和解 std.cpp，之后 ovelan build 即可生成数据。已有的文件从不覆盖。\n"
    "退出状态：0 全部写出；1 有文件已存在而未写；2 无法写入；64 用法错误\n";

// build: progress, faults and the end.
inline constexpr const char build_case[] = "第 ";
inline constexpr const char build_case_open[] = " 组（";
inline constexpr const char build_case_close[] = "）";
inline constexpr const char build_no_such_file[] = "找不到文件：";
inline constexpr const char build_no_such_folder[] = "找不到文件夹：";
inline constexpr const char build_generator_failed[] = "：生成器失败：";
inline constexpr const char build_generator_empty[] = "：生成器没有输出任何内容";
inline constexpr const char build_validator_refused[] = "：校验器拒绝";
inline constexpr const char build_validator_cannot_run[] = "：校验器无法运行";
inline constexpr const char build_validator_no_message[] = "：（没有说明，退出码 ";
inline constexpr const char build_in_subtask[] = "（子任务 ";
inline constexpr const char build_main_failed[] = "：main 失败：";
inline constexpr const char build_write_failed[] = "无法写入数据文件：";
inline constexpr const char build_step_generate[] = "生成：运行 ";
inline constexpr const char build_step_validate[] = "校验：通过 ";
inline constexpr const char build_step_answer[] = "答案：写出 ";
inline constexpr const char build_step_of[] = " / ";
inline constexpr const char build_step_cached[] = "，来自缓存 ";
inline constexpr const char build_step_write[] = "数据：更新 ";
inline constexpr const char build_step_unchanged[] = " 个文件，未变 ";
inline constexpr const char build_step_removed[] = "，删除多余的 ";
inline constexpr const char build_step_end[] = "";
inline constexpr const char build_data_kept[] = "数据：未改动（有测试点没能生成输入或写出答案）";
inline constexpr const char build_subtask[] = "子任务 ";
inline constexpr const char build_duplicate[] = " 里有相同的输入：";
inline constexpr const char build_and[] = " 与 ";
inline constexpr const char build_done[] = "完成";
inline constexpr const char build_done_with_faults[] = "完成，但有上面的问题";
inline constexpr const char build_bound_subtask[] = "校验器：子任务 ";
inline constexpr const char build_bound_no_case[] = " 里没有一组使 ";
inline constexpr const char build_bound_max[] = " 达到最大值";
inline constexpr const char build_bound_min[] = " 达到最小值";
inline constexpr const char build_checker_failed[] = "：检查器出错：";
inline constexpr const char build_interactor_failed[] = "：交互器出错：";
inline constexpr const char build_samples_column[] = "样例";
inline constexpr const char build_all_cases[] = "所有测试点";
inline constexpr const char build_table_title[] =
    "各解的结果（每格：该组里第一个不符合期望的结果，否则第一个非 AC 的结果，否则 AC；该组最慢的 CPU 时间；"
    "! 表示与期望不符）：";
inline constexpr const char build_required_missing[] = "! 没有一组得到 ";
inline constexpr const char build_limit[] = "时限：";
inline constexpr const char build_limit_given[] = "（ovelan.toml 给定，按规则检查）";
inline constexpr const char build_limit_derived[] = "（auto，按 Kattis 的规则推出）";
inline constexpr const char build_limit_lower[] = "  下限：不允许 TLE 的解中最慢的一组：";
inline constexpr const char build_limit_rounded[] = "，向上取到 time_resolution ";
inline constexpr const char build_limit_rounded_to[] = " 秒的整数倍：";
inline constexpr const char build_limit_no_lower[] = "  下限：没有不允许 TLE 的解，取一个 time_resolution";
inline constexpr const char build_limit_upper[] = "  上限：必须 TLE 的解中最快的最慢一组：";
inline constexpr const char build_limit_fits[] = "  时限在上下限之间：成立";
inline constexpr const char build_limit_does_not_fit[] = "  时限不在上下限之间：不成立（调整时限、time_resolution 或两个系数，或解的期望）";
inline constexpr const char build_next[] = "下一步：ovelan check；ovelan pack --judge 平台";
inline constexpr const char build_cleaned[] = "已删除缓存 ";
inline constexpr const char build_clean_failed[] = "无法删除缓存 ";

// init.
inline constexpr const char init_wrote[] = "已写出 ";
inline constexpr const char init_kept[] = "已存在，未改动：";
inline constexpr const char init_failed[] = "无法写入 ";
inline constexpr const char init_next[] = "下一步：ovelan build";
inline constexpr const char init_in[] = "（在 ";
inline constexpr const char init_in_end[] = " 里）";


// What init writes. ASCII only: the Windows build compiles texts to GBK, and a problem file must
// be UTF-8.
inline constexpr const char init_problem_file[] = R"(# ovelan.toml: the whole problem in one file. `ovelan build` makes the data from it:
# it compiles every program once, generates each case, validates it, and writes the
# answers with `main` into _1.in, _1.out, ... (samples first, then subtask by subtask).

name = "aplusb"
time_limit = "auto"    # seconds, or "auto": derived from the solutions by Kattis' rule
memory_limit = 256     # MiB
# ac_to_time_limit = 2.0   # time limit >= slowest accepted case x this
# time_limit_to_tle = 1.5  # slowest case of a time_limit solution >= time limit x this
# time_resolution = 1.0    # the time limit is a whole multiple of this (seconds)
# salt = ""                # mixed into every {seed}: change it for new random cases

checker = "tokens"     # "tokens", "exact", or a program such as "chk.cpp"
# checker_style = "testlib"  # or "kattis" (input answer feedback_dir; exit 42 or 43)
validator = "val.cpp"  # reads the input on stdin, exit 0 when valid; gets --group NAME
main = "std.cpp"       # writes the answers
# include = ["lib"]    # folders of headers (such as testlib.h) every C/C++ program may
#                      # include, relative to this folder: the compiler gets -I for each

# Tests, one line each, run without a shell:
#   "gen 10 {seed} > $"        a generator and its arguments ("> $" may be left out);
#                              {seed} depends on the salt, the line and the repeat only
#   "repeat 5 gen 100 {seed}"  five cases from one line, each with its own seed
#   "copy tests/hand.in"       a file as it is
#   { in = "1 2\n" }           the input itself
samples = [{ in = "1 2\n" }]

[[subtasks]]
name = "small"
score = 40
tests = ["gen 10 {seed} > $", "repeat 3 gen 100 {seed}"]

[[subtasks]]
name = "large"
score = 60
depends = ["small"]    # scores only when every case of "small" passed
tests = ["repeat 5 gen 1000000000 {seed}"]

# Other solutions, each with the verdict it must get: accepted, wrong_answer,
# time_limit, memory_limit, runtime_error, rejected (any failure) or
# time_limit_or_accepted (near the limit); `subtasks` overrides it per subtask.
# [[solutions]]
# file = "slow.cpp"
# expect = "time_limit"
# subtasks = { small = "accepted" }
)";
inline constexpr const char init_generator[] = R"(// gen MAX SEED: two random numbers from 0 to MAX.
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
    if (argc < 3) return 1;
    const long long max = std::atoll(argv[1]);
    std::mt19937_64 random(std::strtoull(argv[2], nullptr, 10));
    std::uniform_int_distribution<long long> value(0, max);
    const long long a = value(random);
    const long long b = value(random);
    std::printf("%lld %lld\n", a, b);
}
)";
inline constexpr const char init_validator[] = R"(// The input on standard input: "A B" and a line end, 0 <= A, B <= 10^9 (100 in subtask
// small). Exit 0 when valid; otherwise a message on standard error and exit 1.
#include <cstdio>
#include <cstring>
#include <string>

static int refuse(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 1;
}

// Reads digits up to `end` into `value`; false when there are none, or too many.
static bool number(const std::string& in, std::size_t& at, long long& value) {
    const std::size_t start = at;
    value = 0;
    while (at < in.size() && in[at] >= '0' && in[at] <= '9' && at - start < 11) value = value * 10 + (in[at++] - '0');
    return at > start && !(at - start > 1 && in[start] == '0');
}

int main(int argc, char** argv) {
    long long most = 1000000000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--group") == 0 && std::strcmp(argv[i + 1], "small") == 0) most = 100;
    }
    std::string in;
    for (int c; (c = std::getchar()) != EOF;) in += static_cast<char>(c);
    std::size_t at = 0;
    long long a = 0, b = 0;
    if (!number(in, at, a)) return refuse("A: expected a number");
    if (at >= in.size() || in[at++] != ' ') return refuse("expected one space after A");
    if (!number(in, at, b)) return refuse("B: expected a number");
    if (at >= in.size() || in[at++] != '\n' || at != in.size()) return refuse("expected a line end after B, then nothing");
    if (a > most || b > most) return refuse("A or B out of range");
    return 0;
}
)";
inline constexpr const char init_solution[] = R"(// A + B.
#include <cstdio>

int main() {
    long long a = 0, b = 0;
    if (std::scanf("%lld %lld", &a, &b) != 2) return 1;
    std::printf("%lld\n", a + b);
}
)";

}  // namespace ovelan::text
