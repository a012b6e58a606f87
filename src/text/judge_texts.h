// The texts of the command line (check, pack, fix and the judges' verdicts), apart from the
// menu's table so that both can change without touching each other. UTF-8 here; the Windows
// build compiles them to GBK like every other text.
#pragma once

namespace ovelan::text {

// The help texts. The general help lists the commands (a line each, from the table in
// command_line.cpp), then the judges with where each rule comes from, then the exit statuses;
// `ovelan help CMD` and `ovelan CMD --help` print that command's text below.
inline constexpr const char help_head[] =
    "用法：ovelan                启动菜单程序（在启动它的目录里工作）\n"
    "      ovelan 命令 [参数]…   运行一个命令后结束\n"
    "命令：\n";
inline constexpr const char help_tail[] =
    "  help 命令         该命令的用法与选项（也可用 ovelan 命令 --help）\n"
    "  --help, --version 本说明；版本\n"
    "各命令的参数里，-- 之后的都当作目录名（例如以 - 开头的目录）。\n";
inline constexpr const char help_judges[] = "评测平台（规则来源）：\n";
inline constexpr const char help_status[] =
    "退出状态：0 无问题；1 有问题或警告；2 失败或指定的平台不接受；64 用法错误\n";
inline constexpr const char summary_check[] = "检查测试数据（只读）";
inline constexpr const char summary_pack[] = "打包为评测平台接受的压缩包";
inline constexpr const char summary_fix[] = "就地修正测试文件的换行与空白";
inline constexpr const char help_check[] =
    "用法：ovelan check [目录] [--judge 平台[,平台]…]… [--json]\n"
    "读取目录里的测试数据（.in/.out/.ans），报告测试点、每个文件的问题，以及各评测平台\n"
    "是否接受这些文件打成的压缩包。只读，从不写文件。\n"
    "  目录                测试数据所在的目录；默认为当前目录。也可以是一个 .zip 压缩包：\n"
    "                      检查压缩包本身（顶层的条目、内容、各平台的结论）\n"
    "  --judge 平台        只看这些平台：可写多次或用逗号分隔，不分大小写，也可写\n"
    "                      --judge=平台；默认列出全部平台，这时退出状态只看问题\n"
    "  --json              输出一个 JSON 对象而不是文字报告\n"
    "退出状态：0 没有问题；1 有问题；2 指定的平台不接受或目录读不了；64 用法错误\n";
inline constexpr const char help_pack[] =
    "用法：ovelan pack [目录] [--judge 平台] [--lf] [-o 文件] [--json]\n"
    "                  [--time-limit 时间] [--memory-limit 内存]\n"
    "把目录里的测试数据打成压缩包：先写成隐藏的临时文件，读回来核对每个条目的 CRC 和\n"
    "大小，再看指定的平台是否接受，最后才替换目标文件。目录里的文件不会被改动。\n"
    "  目录                测试数据所在的目录；默认为当前目录\n"
    "  --judge 平台        按这个平台的要求打包（需要时改名、写成题目包、写入或在旁边写出\n"
    "                      配置文件）并给出它的结论；只能指定一个。不论有没有它，都只打包\n"
    "                      配对的测试点（按编号排序，同名只打包一次），未打包的文件逐个列出\n"
    "  --lf                在压缩包里把 CR LF 存为 LF 并补上末尾换行；UTF-16 和含 NUL\n"
    "                      字节的文件原样打包并提示；默认按原样打包\n"
    "  -o 文件             写到这个文件（相对于当前目录）；默认为 目录/data.zip。\n"
    "                      只替换普通文件：符号链接既不跟随也不替换；设备、管道、套接字、\n"
    "                      只读文件和目录里的测试数据文件一律拒绝\n"
    "  --time-limit 时间   每组的时限（如 1、1.5s、500ms），写进 UOJ、DOMjudge 的配置文件\n"
    "  --memory-limit 内存 内存限制（如 256、512m、1g），写进 UOJ、DOMjudge 的配置文件\n"
    "  --json              输出一个 JSON 对象：压缩包、条目数、未打包的文件、平台的结论\n"
    "指定的平台不接受时：没有 -o 就什么也不写，原有的 data.zip 保持不变；有 -o 仍写出\n"
    "那个文件。两种情况退出状态都是 2。\n"
    "退出状态：0 完成；1 有文件未打包或有警告；2 失败、校验不符或平台不接受；64 用法错误\n";
inline constexpr const char help_fix[] =
    "用法：ovelan fix [目录] [--lf] [--final-newline] [--trim] [--bom] [--utf8] [--dry-run]\n"
    "就地修正测试文件：写临时文件后改名替换，保留权限、所有者和组；有其他硬链接的文件\n"
    "在新内容写完后原地改写。符号链接保持为链接：指向目录内的文件就修正那个文件，指向\n"
    "目录外的跳过。只读文件、含 NUL 字节的文件和（不加 --utf8 时）UTF-16 文件跳过并\n"
    "提示；修正过程中被改动的文件保持不变。不加选项等于 --lf --final-newline。\n"
    "  目录                测试数据所在的目录；默认为当前目录\n"
    "  --lf                把 CR LF 换行改为 LF（行末的多个 CR 一并去掉）\n"
    "  --final-newline     末尾没有换行的文件补上一个换行\n"
    "  --trim              删去每行末尾的空格和制表符\n"
    "  --bom               删去开头的 UTF-8 BOM\n"
    "  --utf8              把带 BOM 的 UTF-16 文本（如 PowerShell 的 > 写出的）转为 UTF-8\n"
    "  --dry-run           只列出会修改的文件，不写任何文件\n"
    "退出状态：0 完成；1 有文件被跳过；2 有文件未能改写；64 用法错误\n";
inline constexpr const char cli_unknown_option[] = "未知的选项：";
inline constexpr const char cli_unknown_command[] = "未知的命令：";
inline constexpr const char cli_unknown_judge[] = "未知的评测平台：";
inline constexpr const char cli_missing_value[] = "缺少参数值：";
inline constexpr const char cli_extra_argument[] = "多余的参数：";
inline constexpr const char cli_bad_limit[] = "无法识别的限制（时间如 1、1.5s、500ms，内存如 256、512m、1g）：";
inline constexpr const char cli_see_help[] = "（ovelan --help 查看用法）";
inline constexpr const char cli_unknown_help[] = "没有这个命令的说明：";
inline constexpr const char cli_output_failed[] = "结果未能写到标准输出";
inline constexpr const char cli_valid_judges[] = "；可选：";
inline constexpr const char cli_pack_one_judge[] = "pack 只能指定一个评测平台：";
inline constexpr const char cli_empty_output[] = "-o 的文件名为空";
inline constexpr const char cli_empty_dir[] = "目录名为空";
inline constexpr const char cli_empty_command[] = "命令名为空";

// check: the human report.
inline constexpr const char check_cases[] = "测试点：";
inline constexpr const char check_case_unit[] = " 组";
inline constexpr const char check_no_cases[] = "测试点：没有找到（需要文件名含一串数字的 .in 文件）";
inline constexpr const char check_problems[] = "问题：";
inline constexpr const char check_no_problems[] = "问题：无";
inline constexpr const char check_judges[] = "评测平台：";
inline constexpr const char check_line[] = " 第";
inline constexpr const char check_line_end[] = "行：";
inline constexpr const char check_accepts[] = "接受，";
inline constexpr const char check_rejects[] = "不接受：";
inline constexpr const char check_order[] = "，顺序：";
inline constexpr const char check_pack_would[] = "    pack --judge ";
inline constexpr const char check_pack_would_do[] = " 会：";
inline constexpr const char check_pack_cannot[] = "    pack 无法解决，需要改文件名或内容";
inline constexpr const char check_needs_config[] = "    还需要配置文件：";
inline constexpr const char check_read_failed[] = "无法读取：";

// The kinds of problems, as the human report names them.
inline constexpr const char kind_missing_output[] = "没有对应的 .out/.ans 输出文件";
inline constexpr const char kind_missing_input[] = "没有对应的 .in 输入文件";
inline constexpr const char kind_two_outputs[] = "同时有 .out 和 .ans 两个输出文件";
inline constexpr const char kind_gap[] = "编号缺失：";
inline constexpr const char kind_empty_input[] = "输入文件为空";
inline constexpr const char kind_duplicate_input[] = "与前面某个输入文件内容相同";
inline constexpr const char kind_repeated_number[] = "编号与前面的输入文件相同：";
inline constexpr const char kind_unreadable[] = "无法读取：";
inline constexpr const char kind_crlf[] = "CR LF 换行（Windows 换行）";
inline constexpr const char kind_no_final_newline[] = "末尾没有换行";
inline constexpr const char kind_trailing_blank[] = "行末有空格或制表符";
inline constexpr const char kind_bom[] = "开头有 BOM";
inline constexpr const char kind_utf16[] = "UTF-16 文本（例如 PowerShell 的 > 写出的）";
inline constexpr const char kind_nul[] = "含有 NUL 字节";
inline constexpr const char kind_non_ascii[] = "含有可打印 ASCII 以外的字节";

// The judges' reasons and what pack does about them.
inline constexpr const char reason_no_cases[] = "压缩包里没有它认得的测试点";
inline constexpr const char reason_sees_only[] = "只认得 ";
inline constexpr const char reason_of_cases[] = " 组，共有配对的测试点 ";
inline constexpr const char reason_first_unseen[] = " 组；认不出：";
inline constexpr const char reason_digit_runs[] = "文件名须含且只含一串数字：";
inline constexpr const char reason_unpaired[] = "每个输入须有且只有一个输出：";
inline constexpr const char reason_unzipped_too_large[] = "解压后超过 100 MB";
inline constexpr const char reason_zipped_too_large[] = "压缩包超过 50 MB";
inline constexpr const char reason_uoj_names[] =
    "文件名须为 前缀+编号.后缀，前缀与后缀统一，编号从 1 连续：";
inline constexpr const char reason_qduoj_names[] =
    "只认 1.in/1.out、2.in/2.out……从 1 连续，遇到缺号即停";
inline constexpr const char fix_pack_paired_only[] = "只打包配对的测试点（.in 和一个输出）";
inline constexpr const char fix_pack_rename_qduoj[] = "按编号顺序改名为 1.in/1.out、2.in/2.out……";

// The judges' rules: where each comes from (listed by the help text), reasons, warnings and
// what pack does for them.
inline constexpr const char source_luogu[] = "洛谷帮助文档 help.luogu.com.cn/manual/luogu/problem/（没有公开代码）";
inline constexpr const char source_hydro[] = "hydro-dev/Hydro：packages/common/subtask.ts、packages/hydrojudge/src/cases.ts";
inline constexpr const char source_loj[] = "lyrio-dev/lyrio：src/problem-type/common/auto-match-input-output.ts";
inline constexpr const char source_uoj[] = "UniversalOJ/UOJ-System：judger/uoj_judger/include/uoj_judger.h、web/app/libs/uoj-judger-lib.php";
inline constexpr const char source_dmoj[] = "DMOJ/judge-server：dmoj/problem.py；DMOJ/online-judge：judge/utils/problem_data.py";
inline constexpr const char source_qduoj[] = "QingdaoU/OnlineJudge：problem/views/admin.py";
inline constexpr const char source_domjudge[] = "DOMjudge/domjudge：webapp/src/Service/ImportProblemService.php";
inline constexpr const char reason_hydro_reserved[] = "上传时文件名会被清理为空（保留的设备名等），上传失败：";
inline constexpr const char warn_hydro_renamed[] = "上传时会改名：";
inline constexpr const char warn_renamed_to[] = " → ";
inline constexpr const char warn_hydro_files[] = "文件数达到 100 个：非管理员上传会被拒绝（Hydro 默认设置）";
inline constexpr const char warn_hydro_size[] = "总大小达到 256 MiB：非管理员上传会被拒绝（Hydro 默认设置）";
inline constexpr const char warn_hydro_cases[] = "测试点超过 100 组：评测机会拒绝（Hydro 默认设置）";
inline constexpr const char warn_hydro_time[] = "总时限超过 60 秒（每组 ";
inline constexpr const char warn_hydro_time_end[] = " 毫秒）：评测机会拒绝（Hydro 默认设置）";
inline constexpr const char reason_loj_clash[] = "文件名只差大小写，LibreOJ 当作同一个文件：";
inline constexpr const char warn_loj_takes[] = "同时有 .out 和 .ans，LibreOJ 取 ";
inline constexpr const char warn_loj_no_archive[] = "LibreOJ 不收压缩包：测试数据须逐个文件上传";
inline constexpr const char warn_loj_files[] = "文件数超过 40 个（LibreOJ 示例配置的上限）";
inline constexpr const char warn_loj_size[] = "总大小超过 128 MiB（LibreOJ 示例配置的上限）";
inline constexpr const char reason_uoj_empty_prefix[] = "文件名没有前缀，problem.conf 写不出空的 input_pre：";
inline constexpr const char reason_uoj_conf_missing[] = "problem.conf 列出的文件不在压缩包里：";
inline constexpr const char fix_pack_rename_uoj[] = "按编号顺序改名为 data1.in/data1.out、data2.in/data2.out……并写入 problem.conf";
inline constexpr const char reason_dmoj_collision[] = " 落在同一批次同一编号，只留下后一个";
inline constexpr const char reason_dmoj_no_output[] = "没有对应的 .out，会按空输出评测：";
inline constexpr const char reason_dmoj_no_input[] = "没有对应的输入：";
inline constexpr const char reason_dmoj_listed_missing[] = "init.yml 列出的文件不在压缩包里：";
inline constexpr const char fix_pack_dmoj[] = "在压缩包旁写出列出每组测试点的 init.yml";
inline constexpr const char reason_domjudge_flat[] =
    "压缩包里没有 problem.yaml 或 domjudge-problem.ini，DOMjudge 不收平铺的压缩包";
inline constexpr const char fix_pack_domjudge[] = "写成题目包：problem.yaml 与 data/secret/ 下的 .in/.ans，编号补零";
inline constexpr const char name_separator[] = "、";
inline constexpr const char check_warning[] = "    注意：";
inline constexpr const char pack_judge_warns[] = " 注意：";
inline constexpr const char check_config_with_judge[] = "（全文见 check --judge ";
inline constexpr const char kind_name_encoding[] = "文件名不是 UTF-8（JSON 里其中的坏字节记作 U+FFFD）";

// check: a duplicate naming the input it repeats, a fault of many files on one line, and the
// commands to run next.
inline constexpr const char check_same_as[] = "与 ";
inline constexpr const char check_same_as_end[] = " 内容相同";
inline constexpr const char check_group_line[] = "（第";
inline constexpr const char check_group_line_end[] = "行）";
inline constexpr const char check_group_more[] = " … 共 ";
inline constexpr const char check_group_all[] = "，共 ";
inline constexpr const char check_group_files[] = " 个文件";
inline constexpr const char check_next_steps[] = "下一步：";
inline constexpr const char check_fix_repairs[] = " 可修正其中 ";
inline constexpr const char check_fix_unit[] = " 处";
inline constexpr const char check_pack_makes[] = " 可做出 ";
inline constexpr const char check_pack_makes_end[] = " 接受的压缩包";
inline constexpr const char check_archive_failed[] = "压缩包无法读取：";
inline constexpr const char kind_nested_entry[] = "不在压缩包的顶层（平铺的压缩包里评测平台找不到它）";

// pack.
inline constexpr const char pack_left_out[] = "未打包：";
inline constexpr const char pack_written[] = "已写入 ";
inline constexpr const char pack_entries[] = "，共 ";
inline constexpr const char pack_entries_unit[] = " 个文件";
inline constexpr const char pack_verified[] = "校验通过（CRC）";
inline constexpr const char pack_verify_failed[] = "校验失败：";
inline constexpr const char pack_judge_accepts[] = " 接受这个压缩包，";
inline constexpr const char pack_judge_rejects[] = " 不接受这个压缩包：";
inline constexpr const char pack_write_failed[] = "无法写入：";
inline constexpr const char pack_target_is_test_data[] = "-o 不能是目录里的测试数据文件：";
inline constexpr const char pack_nothing[] = "没有可打包的文件，未写入 ";
inline constexpr const char pack_old_kept[] = "（原有的文件保持不变）";
inline constexpr const char pack_lf_kept[] = "未转换换行（UTF-16 或含 NUL 字节，原样打包）：";
inline constexpr const char pack_grown[] = "打包时文件变长了，只存入列出时的长度：";
inline constexpr const char pack_entries_differ[] = "压缩包里的条目与要打包的文件不一致";
inline constexpr const char pack_not_written[] = "未写入 ";
inline constexpr const char pack_refused_old_kept[] =
    "：评测平台不接受，原有的文件保持不变（仍要写出就用 -o 指定文件名）";
inline constexpr const char pack_refused_nothing_written[] =
    "：评测平台不接受（仍要写出就用 -o 指定文件名）";
// A file that pack or fix does not replace because it is a symbolic link.
inline constexpr const char cli_symbolic_link[] = "是符号链接，不会替换它";

// fix.
inline constexpr const char fix_changed[] = "已修改 ";
inline constexpr const char fix_lf[] = "CR LF 改为 LF";
inline constexpr const char fix_final_newline[] = "补上末尾换行";
inline constexpr const char fix_trim[] = "删去行末空白";
inline constexpr const char fix_skipped[] = "跳过（不是纯文本）：";
inline constexpr const char fix_failed[] = "修改失败：";
inline constexpr const char fix_nothing[] = "没有需要修改的文件";
inline constexpr const char fix_separator[] = "，";
inline constexpr const char fix_bom[] = "删去开头的 BOM";
inline constexpr const char fix_utf8[] = "UTF-16 转为 UTF-8";
inline constexpr const char fix_would_change[] = "将修改 ";
inline constexpr const char fix_read_only[] = "跳过（只读文件）：";
inline constexpr const char fix_link_outside[] = "跳过（符号链接指向目录以外的文件）：";
inline constexpr const char fix_changed_meanwhile[] = "未修改（修改过程中文件被改动）：";

}  // namespace ovelan::text
