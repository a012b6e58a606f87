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
inline constexpr const char pf_line_redirection[] = "不经过 shell：只接受行尾的 > $，不能有其他 >、< 或 |";
inline constexpr const char pf_no_cases[] = "没有任何测试点";
inline constexpr const char pf_scores_sum[] = "各子任务的分数之和是 ";
inline constexpr const char pf_scores_not_100[] = "，不是 100";
inline constexpr const char pf_repeat_without_seed[] = "repeat 的命令里没有 {seed}：各次的输入会相同";
inline constexpr const char pf_warning[] = "警告：";
inline constexpr const char pf_read_failed[] = "无法读取 ";

}  // namespace ovelan::text
