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
    "check、pack、fix 的参数里，-- 之后的都当作目录名（例如以 - 开头的目录）；\n"
    "gen、run 的 -- 之后是要运行的程序和它的参数。\n";
inline constexpr const char help_judges[] = "评测平台（规则来源）：\n";
inline constexpr const char help_status[] =
    "退出状态：0 无问题；1 有问题或警告；2 失败或指定的平台不接受；64 用法错误\n";
inline constexpr const char summary_check[] = "检查测试数据（只读）";
inline constexpr const char summary_pack[] = "打包为评测平台接受的压缩包";
inline constexpr const char summary_fix[] = "就地修正测试文件的换行与空白";
inline constexpr const char help_check[] =
    "用法：ovelan check [目录] [--judge 平台[,平台]…]… [--json]\n"
    "                   [--time-limit 时间] [--memory-limit 内存]\n"
    "读取目录里的测试数据（.in/.out/.ans），报告测试点、每个文件的问题，以及各评测平台\n"
    "是否接受这些文件打成的压缩包。只读，从不写文件。\n"
    "  目录                测试数据所在的目录；默认为当前目录。也可以是一个 .zip 压缩包：\n"
    "                      检查压缩包本身（顶层的条目、内容、各平台的结论）\n"
    "  --judge 平台        只看这些平台：可写多次或用逗号分隔，不分大小写，也可写\n"
    "                      --judge=平台；默认列出全部平台，这时退出状态只看问题\n"
    "  --time-limit 时间   每组的时限（如 1、1.5s、500ms），与 pack 相同：结论里算上这些限制\n"
    "  --memory-limit 内存 内存限制（如 256、512m、1g），与 pack 相同\n"
    "  --json              输出一个 JSON 对象而不是文字报告\n"
    "退出状态：0 没有问题；1 有问题，或指定的平台接受但有警告；2 指定的平台不接受或目录读不了；\n"
    "64 用法错误\n";
inline constexpr const char help_pack[] =
    "用法：ovelan pack [目录] [--judge 平台] [--lf] [-o 文件] [--json]\n"
    "                  [--time-limit 时间] [--memory-limit 内存] [--checker 文件]\n"
    "把目录里的测试数据打成压缩包：先写成隐藏的临时文件，读回来核对每个条目的 CRC 和\n"
    "大小，再看指定的平台是否接受，最后才替换目标文件。目录里的文件不会被改动。\n"
    "  目录                测试数据所在的目录；默认为当前目录\n"
    "  --judge 平台        按这个平台的要求打包（需要时改名、写成题目包、写入或在旁边写出\n"
    "                      配置文件）并给出它的结论；只能指定一个。不论有没有它，都只打包\n"
    "                      配对的测试点（按编号排序，同名只打包一次），未打包的文件逐个列出\n"
    "  --lf                在压缩包里把 CR LF 存为 LF 并补上末尾换行；UTF-16 和含 NUL\n"
    "                      字节的文件原样打包并提示；默认按原样打包\n"
    "  -o 文件             写到这个文件（相对于当前目录）；默认为 目录/data.zip，\n"
    "                      --judge domjudge 时为 目录/目录名.zip（DOMjudge 按文件名给题目命名）。\n"
    "                      只替换普通文件：符号链接既不跟随也不替换；设备、管道、套接字、\n"
    "                      只读文件和目录里的测试数据文件一律拒绝\n"
    "  --time-limit 时间   每组的时限（如 1、1.5s、500ms），写进 Hydro、UOJ、DOMjudge、Kattis 的配置文件\n"
    "  --memory-limit 内存 内存限制（如 256、512m、1g），写进 Hydro、UOJ、DOMjudge、Kattis 的配置文件\n"
    "  --checker 文件      特判程序的源文件，只用于 --judge uoj：存为 chk.cpp，problem.conf\n"
    "                      不写 use_builtin_checker；不给时答案全是整数用 ncmp，否则用 wcmp\n"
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
    "Ovelan 被强行结束（如 kill -9）时留下的隐藏临时文件（.名字.进程号.N.tmp、.名字.XXXXXX）\n"
    "每次都会删除。\n"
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
inline constexpr const char cli_checker_uoj_only[] = "--checker 只用于 --judge uoj：";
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
inline constexpr const char check_accepts_warned[] = "接受（有警告），";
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
inline constexpr const char kind_empty_output[] = "输出文件为空";
inline constexpr const char kind_no_number[] = "文件名里没有编号，不算测试点";
inline constexpr const char kind_several_numbers[] = "文件名里有多串数字，不算测试点";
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
inline constexpr const char source_luogu[] =
    "洛谷帮助文档 help.luogu.com.cn/manual/luogu/problem/（没有公开代码）；子任务写进 config.yml，"
    "它的键名只见于第三方工具，来源不确定";
inline constexpr const char source_hydro[] = "hydro-dev/Hydro：packages/common/subtask.ts、packages/hydrojudge/src/cases.ts";
inline constexpr const char source_loj[] =
    "lyrio-dev/lyrio：src/problem-type/common/auto-match-input-output.ts、meta-and-subtasks.ts（子任务的设置）";
inline constexpr const char source_uoj[] = "UniversalOJ/UOJ-System：judger/uoj_judger/include/uoj_judger.h、web/app/libs/uoj-judger-lib.php";
inline constexpr const char source_dmoj[] = "DMOJ/judge-server：dmoj/problem.py；DMOJ/online-judge：judge/utils/problem_data.py";
inline constexpr const char source_qduoj[] = "QingdaoU/OnlineJudge：problem/views/admin.py、problem/serializers.py（每个测试点的分数）";
inline constexpr const char source_syzoj[] = "syzoj/judge-v3：src/daemon/testData.ts（data.yml 的子任务）；syzoj/syzoj：utility.js";
inline constexpr const char source_kattis[] =
    "Kattis/problem-package-format：2025-09 版格式文档（problem.yaml、data/secret 的测试组与 test_group.yaml、output_validator/）";
inline constexpr const char source_domjudge[] =
    "DOMjudge/domjudge：webapp/src/Service/ImportProblemService.php、SubmissionService.php（测试组计分）";
inline constexpr const char reason_hydro_reserved[] = "上传时文件名会被清理为空（保留的设备名等），上传失败：";
inline constexpr const char warn_hydro_renamed[] = "上传时会改名：";
inline constexpr const char warn_renamed_to[] = " → ";
inline constexpr const char warn_hydro_files[] = "文件数达到 100 个：非管理员上传会被拒绝（Hydro 默认设置）";
inline constexpr const char warn_hydro_size[] = "总大小达到 256 MiB：非管理员上传会被拒绝（Hydro 默认设置）";
inline constexpr const char reason_hydro_cases[] = "测试点超过 100 组，评测机按默认设置（testcases_max）拒绝评测";
inline constexpr const char reason_hydro_time[] = "总时限超过 60 秒（每组 ";
inline constexpr const char reason_hydro_time_end[] = " 毫秒），评测机按默认设置（total_time_limit）拒绝评测";
inline constexpr const char reason_hydro_memory[] = "内存限制超过 512 MiB，评测机按默认设置（memoryMax）拒绝评测：";
inline constexpr const char reason_loj_clash[] = "文件名只差大小写，LibreOJ 当作同一个文件：";
inline constexpr const char warn_loj_clash[] = " 只差大小写，LibreOJ 当作同一个文件，只留下后上传的那个";
inline constexpr const char warn_loj_outputs[] = " 有多个输出（";
inline constexpr const char warn_loj_takes[] = "），LibreOJ 取 ";
inline constexpr const char warn_loj_no_archive[] = "LibreOJ 不收压缩包：测试数据须逐个文件上传";
inline constexpr const char warn_loj_files[] = "文件数超过 40 个（LibreOJ 示例配置的上限）";
inline constexpr const char warn_loj_size[] = "总大小超过 128 MiB（LibreOJ 示例配置的上限）";
inline constexpr const char reason_uoj_empty_prefix[] = "文件名没有前缀，problem.conf 写不出空的 input_pre：";
inline constexpr const char reason_uoj_conf_missing[] = "problem.conf 列出的文件不在压缩包里：";
inline constexpr const char reason_uoj_no_checker[] = "problem.conf 没有 use_builtin_checker，压缩包里却没有 chk.cpp";
inline constexpr const char fix_pack_rename_uoj[] = "按编号顺序改名为 data1.in/data1.out、data2.in/data2.out……并写入 problem.conf";
inline constexpr const char reason_dmoj_collision[] = " 落在同一批次同一编号，只留下后一个";
inline constexpr const char warn_dmoj_no_output[] = " 没有对应的 .out，DMOJ 按空的标准输出评测";
inline constexpr const char warn_dmoj_no_input[] = " 没有对应的 .in，DMOJ 多评一组输入为空的测试点";
inline constexpr const char warn_dmoj_output_collision[] = " 落在同一组，DMOJ 用后一个作标准输出：";
inline constexpr const char pack_dmoj_renamed[] =
    "有文件名不是 UTF-8，DMOJ 读 init.yml 会出错：测试点按顺序改名为 1.in/1.out、2.in/2.out…";
inline constexpr const char reason_dmoj_init_encoding[] =
    "init.yml 不是 UTF-8（文件名不是 UTF-8），DMOJ 读 YAML 时出错（ReaderError），不会评测";
inline constexpr const char reason_dmoj_listed_missing[] = "init.yml 列出的文件不在压缩包里：";
inline constexpr const char fix_pack_dmoj[] = "在压缩包旁写出列出每组测试点的 init.yml";
inline constexpr const char reason_domjudge_flat[] =
    "压缩包里没有 problem.yaml 或 domjudge-problem.ini，DOMjudge 不收平铺的压缩包";
inline constexpr const char reason_domjudge_identifier[] =
    "DOMjudge 用压缩包的文件名作题目标识（只留字母、数字、- 和 _），这个文件名什么也不剩：";
inline constexpr const char reason_syzoj_yaml[] = "SYZOJ 读不了 data.yml（第 ";
inline constexpr const char reason_syzoj_type[] = "data.yml 的子任务类型只能是 sum、mul 或 min：";
inline constexpr const char reason_syzoj_missing[] = "data.yml 列出的文件不在压缩包里：";
inline constexpr const char reason_kattis_flat[] = "不是题目包：没有 problem.yaml，数据要放在 data/secret 下";
inline constexpr const char fix_pack_kattis[] = "写成题目包：problem.yaml（2025-09 版）、data/secret/ 下的 .in/.ans";
inline constexpr const char reason_kattis_yaml[] = "Kattis 格式读不了 problem.yaml（第 ";
inline constexpr const char reason_kattis_missing_key[] = "problem.yaml 缺少必需的键：";
inline constexpr const char reason_kattis_unknown_key[] = "problem.yaml 有格式未定义的键：";
inline constexpr const char reason_kattis_groups_and_cases[] = "data/secret 里既有测试组又有直接放的测试点，格式不允许";
inline constexpr const char reason_domjudge_yaml[] = "DOMjudge 读不了 problem.yaml（第 ";
inline constexpr const char reason_domjudge_yaml_line[] = " 行）：";
inline constexpr const char reason_domjudge_yaml_whole[] = "DOMjudge 读不了 problem.yaml：";
inline constexpr const char warn_domjudge_yaml_unread[] = "problem.yaml 用了这里不核对的 YAML 写法，未核对（第 ";
inline constexpr const char yaml_not_utf8[] = "不是 UTF-8";
inline constexpr const char yaml_tab[] = "用制表符缩进";
inline constexpr const char yaml_long_quote[] = "引号里的值跨了行";
inline constexpr const char yaml_documents[] = "有多个文档（--- 或 ...）";
inline constexpr const char yaml_indentation[] = "缩进对不上";
inline constexpr const char yaml_not_item[] = "列表里出现了不是 - 开头的行";
inline constexpr const char yaml_not_key[] = "不是“键: 值”的行";
inline constexpr const char yaml_duplicate_key[] = "键重复：";
inline constexpr const char yaml_anchor[] = "锚点、别名或标签（& * !）";
inline constexpr const char yaml_reserved[] = "不加引号的值不能以这个字符开头：";
inline constexpr const char yaml_long_flow[] = "方括号或花括号跨了行";
inline constexpr const char yaml_after_quote[] = "引号后面还有别的文字";
inline constexpr const char yaml_colon[] = "不加引号的值里有“: ”";
inline constexpr const char yaml_type_not_text[] = "type 不是一段文字";
inline constexpr const char yaml_unknown_type[] =
    "type 只能是 pass-fail、scoring、multi-pass、interactive、submit-answer，不能是：";
inline constexpr const char yaml_not_number[] = "不是数：";
inline constexpr const char pack_domjudge_named[] =
    "DOMjudge 用上传的压缩包文件名作题目标识和短名（只留字母、数字、- 和 _），所以按目录名写作 ";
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
inline constexpr const char check_fix_removes[] = "可删除中断留下的 ";
inline constexpr const char check_fix_removes_unit[] = " 个临时文件";
inline constexpr const char check_pack_makes[] = " 可做出 ";
inline constexpr const char check_pack_makes_end[] = " 接受的压缩包";
inline constexpr const char check_archive_failed[] = "压缩包无法读取：";
inline constexpr const char kind_nested_entry[] = "不在压缩包的顶层（平铺的压缩包里评测平台找不到它）";
inline constexpr const char kind_leftover_temporary[] = "Ovelan 被强行结束时留下的临时文件（ovelan fix 会删除它）";
inline constexpr const char kind_duplicate_entry[] = "压缩包里有多个同名的条目（解压时最后一个覆盖前面的，只算一个文件）";

// pack.
inline constexpr const char pack_left_out[] = "未打包：";
inline constexpr const char pack_written[] = "已写入 ";
inline constexpr const char pack_entries[] = "，共 ";
inline constexpr const char pack_entries_unit[] = " 个文件";
inline constexpr const char pack_verified[] = "校验通过（CRC）";
inline constexpr const char pack_verify_failed[] = "校验失败：";
inline constexpr const char pack_judge_accepts[] = " 接受这个压缩包，";
inline constexpr const char pack_judge_accepts_warned[] = " 接受这个压缩包（有警告），";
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
inline constexpr const char fix_would_fail[] = "将修改失败（临时文件要写在文件所在的目录）：";
inline constexpr const char fix_nothing[] = "没有需要修改的文件";
inline constexpr const char fix_separator[] = "，";
inline constexpr const char fix_bom[] = "删去开头的 BOM";
inline constexpr const char fix_utf8[] = "UTF-16 转为 UTF-8";
inline constexpr const char fix_would_change[] = "将修改 ";
inline constexpr const char fix_removed[] = "已删除临时文件：";
inline constexpr const char fix_would_remove[] = "将删除临时文件：";
inline constexpr const char fix_read_only[] = "跳过（只读文件）：";
inline constexpr const char fix_link_outside[] = "跳过（符号链接指向目录以外的文件）：";
inline constexpr const char fix_changed_meanwhile[] = "未修改（修改过程中文件被改动）：";

// gen and run: making test data by running programs.
inline constexpr const char summary_gen[] = "用生成器写出各组的输入文件";
inline constexpr const char summary_run[] = "用标程写出各组的输出文件";
inline constexpr const char help_gen[] =
    "用法：ovelan gen [选项] --cases A-B 生成器 [参数…]\n"
    "      ovelan gen [选项] --script 文件\n"
    "对 A..B 中每个 N 运行 生成器 参数… N，把它的标准输出写进 _N.in；或者把脚本文件的每一行\n"
    "当作一组的命令：行尾写 > N 的是第 N 组，其余（行尾 > $ 或不写）是上一行的下一组，第一行\n"
    "为第 1 组。空行跳过，以 # 开头的词起到行尾是注释；像 shell 一样用引号和反斜杠分词，但\n"
    "不经过 shell：没有通配符和变量，引号外的 ; | & < >（如 2>/dev/null）报错并给出行号。\n"
    "生成器的标准输入是空设备。选项写在生成器之前，\n"
    "生成器之后的都是它自己的参数。\n"
    "  -C 目录             测试数据所在的目录；默认为当前目录\n"
    "  --cases A-B         编号范围（也可只写一个编号）；和 --script 一起时只做这些行\n"
    "  --name 模式         写出的文件名，{} 为编号；默认 _{}.in\n"
    "  -t, --time-limit 秒 每组的 CPU 时间上限，可带小数；默认 10\n"
    "  -m, --memory-limit MiB  内存上限；默认 1024\n"
    "  --output-limit MiB  输出上限；默认 1024\n"
    "  -j, --jobs N        同时运行的个数；默认为核数\n"
    "  --json              输出一个 JSON 对象而不是文字报告\n"
    "程序：.cpp/.cc/.c 先用 ${CXX:-g++}/${CC:-gcc} -O2 编译，结果缓存在数据目录之外，源文件、\n"
    "它读到的头文件或编译器变了才重新编译；.py 用 python3 运行，其他按路径运行，不含 / 的\n"
    "名字在 PATH 里找。\n"
    "结果：OK TLE MLE OLE RE 无法启动；只有 OK 的组才替换文件，其余保持原样。\n"
    "退出状态：0 全部 OK；1 有失败；2 无法运行（找不到程序、程序无法启动、编译错误）；130 被中断；\n"
    "64 用法错误\n";
inline constexpr const char help_run[] =
    "用法：ovelan run [选项] 程序 [参数…]\n"
    "对每组有输入的测试点运行 程序 参数… < 输入，把它的标准输出写进同名的 .out（该组已有\n"
    ".ans 而没有 .out 时写 .ans）。选项写在程序之前，程序之后的都是它自己的参数。\n"
    "  -C 目录             测试数据所在的目录；默认为当前目录\n"
    "  --cases A-B         只运行这些编号（也可只写一个编号）；默认为全部\n"
    "  -t, --time-limit 秒 每组的 CPU 时间上限，可带小数；默认 5\n"
    "  -m, --memory-limit MiB  内存上限；默认 1024\n"
    "  --output-limit MiB  输出上限；默认 1024\n"
    "  -j, --jobs N        同时运行的个数；默认为核数\n"
    "  --json              输出一个 JSON 对象而不是文字报告\n"
    "程序：.cpp/.cc/.c 先用 ${CXX:-g++}/${CC:-gcc} -O2 编译，结果缓存在数据目录之外，源文件、\n"
    "它读到的头文件或编译器变了才重新编译；.py 用 python3 运行，其他按路径运行，不含 / 的\n"
    "名字在 PATH 里找。\n"
    "结果：OK TLE MLE OLE RE 无法启动；只有 OK 的组才替换文件，其余保持原样。并行时 TLE 或\n"
    "CPU 时间在上限 10% 以内的组会单独重测。最后给出最慢的组和建议时限（仅供参考）。\n"
    "退出状态：0 全部 OK；1 有失败；2 无法运行（找不到或无法启动程序、编译错误、没有测试点）；130 被中断；\n"
    "64 用法错误\n";
inline constexpr const char program_bad_value[] = "参数值无效：";
inline constexpr const char program_missing_program[] = "缺少要运行的程序";
inline constexpr const char program_cases_or_script[] = "gen 需要 --cases A-B 或 --script 文件";
inline constexpr const char program_not_found[] = "找不到程序：";
inline constexpr const char program_no_python[] = "找不到 Python 3（python3）";
inline constexpr const char program_no_compiler[] = "找不到编译器：";
inline constexpr const char program_compiling[] = "编译 ";
inline constexpr const char program_compile_failed[] = "编译失败：";
inline constexpr const char program_compile_time_limit[] = "（超过编译时限 ";
inline constexpr const char program_compile_seconds[] = " 秒）";
inline constexpr const char program_compile_memory_limit[] = "（超过编译内存上限）";
inline constexpr const char program_cache_failed[] = "无法写入编译缓存：";
inline constexpr const char program_script_failed[] = "无法读取脚本：";
inline constexpr const char program_script_line[] = "脚本第 ";
inline constexpr const char program_script_line_end[] = " 行：引号或反斜杠没有结束";
inline constexpr const char program_script_shell_operator[] =
    " 行：; | & < > 是 shell 的写法，这里不经过 shell（放进引号里才是参数）；只有行尾的 > $ 或 > N 表示写到哪一组";
inline constexpr const char program_script_bad_case[] = " 行：> N 的编号为 0，或与前面某行写的组相同";
inline constexpr const char program_script_empty[] = "脚本里没有命令";
inline constexpr const char program_no_cases[] = "没有要运行的测试点（需要文件名含一串数字的 .in 文件）";
inline constexpr const char program_interrupted[] = "已中断：正在运行的程序已结束，未完成的文件已删除";
inline constexpr const char program_cpu[] = "  CPU ";
inline constexpr const char program_wall[] = " ms  用时 ";
inline constexpr const char program_memory[] = " ms  内存 ";
inline constexpr const char program_mib[] = " MiB";
inline constexpr const char program_exit_code[] = "（退出码 ";
inline constexpr const char program_signal[] = "（信号 ";
inline constexpr const char program_close[] = "）";
inline constexpr const char program_alone[] = "（单独重测）";
inline constexpr const char program_failed_to_start[] = "无法启动";
inline constexpr const char program_output_failed[] = "无法写入输出：";
inline constexpr const char program_total[] = "共 ";
inline constexpr const char program_total_unit[] = " 组：";
inline constexpr const char program_slowest[] = "最慢：";
inline constexpr const char program_suggested[] = "建议时限：";
inline constexpr const char program_suggested_note[] = " 秒（最慢 CPU 时间的 2 倍，向上取到 0.5 秒；仅供参考）";
inline constexpr const char program_measure[] = "内存测量：";

// test and stress: judging outputs.
inline constexpr const char summary_test[] = "运行程序，与每组测试点的答案比较（AC WA TLE…）";
inline constexpr const char summary_stress[] = "对拍：生成器逐轮造输入，比较两个程序的输出";
inline constexpr const char help_test[] =
    "用法：ovelan test [选项] 程序 [参数…]\n"
    "对目录里每组有答案（同名的 .out，或 .ans）的测试点：程序 参数… < 输入，再把输出与答案\n"
    "比较。每组一行：结果（AC WA PE 得分 TLE MLE OLE RE）、CPU 时间、用时、内存；WA 时给出两边第一处\n"
    "不同的行号、列号和内容（最多 80 个字符）。最后是各结果的组数和最慢的一组。输出写在系统\n"
    "临时目录里的私有目录中，用完删除：测试数据目录里什么也不写。在有 ovelan.toml 的目录或别的\n"
    "工具写的软件包里，命令行没有给出的检查器（或 --exact）、交互器、时限和内存限制取自题目的\n"
    "文件，并在标准错误上说明。\n"
    "  -C 目录             测试数据所在的目录；默认为当前目录\n"
    "  --cases A-B         只测编号在 A..B 的测试点（也可只写一个编号）；默认全部\n"
    "  -t 秒               CPU 时间限制，可带小数；默认 5\n"
    "  -m MiB              内存限制（常驻内存）；默认 1024\n"
    "  --output-limit MiB  输出大小限制；默认 1024\n"
    "  -j N                同时运行的程序数；默认为处理器数\n"
    "  --checker 检查器    用检查器判断，检查器在临时目录里运行；默认按词比较\n"
    "  --checker-style 风格\n"
    "                      testlib（默认）：检查器 输入 输出 答案；退出码 0 为 AC，1 为 WA，2 为 PE，\n"
    "                      7 为得分（testlib 的 quitp，分数取自“points 分数”）；标准错误的第一行\n"
    "                      作为说明显示\n"
    "                      kattis：检查器 输入 答案 反馈目录/ < 输出；退出码 42 为 AC，43 为 WA；\n"
    "                      显示反馈目录里 judgemessage.txt 的前几行\n"
    "                      其他退出码、崩溃或超限都是检查器出错\n"
    "  --interactor 交互器 交互题：程序的标准输出接交互器的标准输入，交互器的标准输出接程序的\n"
    "                      标准输入；交互器在临时目录里运行，其退出码判定结果；程序的 TLE、MLE\n"
    "                      优先，程序因交互器先结束而收到 SIGPIPE 时以交互器为准；交互器结束时\n"
    "                      仍在计算的程序被停下，以交互器为准；逐组运行。在题目目录里不给时，\n"
    "                      用 ovelan.toml（或题目包）的交互器\n"
    "  --interactor-style 风格\n"
    "                      testlib（默认）：交互器 输入 输出 答案；0 AC，1 WA，2 PE，7 得分\n"
    "                      kattis：交互器 输入 答案 反馈目录/；42 AC，43 WA；显示 judgemessage.txt；\n"
    "                      交互器先结束并判 WA 时以它为准，否则程序的 TLE、RE 优先\n"
    "  --interactor-time-limit 秒\n"
    "                      交互器的 CPU 时间限制；默认为程序的 10 倍\n"
    "  --log 文件          把每组的交互过程写进文件：每行是时间（秒）、方向（> 程序到交互器，\n"
    "                      < 交互器到程序）和内容；每组最多 1 MiB\n"
    "  --exact             逐字节比较。默认按词比较，与 testlib 的 wcmp 相同：只有空格、制表符、\n"
    "                      CR 和 LF 是空白（\\v、\\f 算作词的一部分），换行方式不计；输出开头的\n"
    "                      UTF-8 BOM 跳过\n"
    "  --json              输出一个 JSON 对象而不是文字报告\n"
    "程序为 .cpp/.cc/.c 时先编译，.py 用 Python 运行，与 run 相同。\n"
    "退出状态：0 全部 AC；1 有其他结果；2 无法运行（没有带答案的测试点、找不到或无法启动程序、编译错误）；\n"
    "  130 被中断；64 用法错误\n";
inline constexpr const char help_stress[] =
    "用法：ovelan stress [选项] 生成器 标准程序 待测程序\n"
    "三个程序各是一个参数；不是已有文件名的参数按 --script 的行拆分，可带自己的参数，\n"
    "如 \"gen.py small\"（轮次 R 加在生成器参数的最后）。\n"
    "对拍：第 R 轮（R = 1, 2, …）运行 生成器 R，其标准输出就是输入；标准程序和待测程序都在\n"
    "限制下解这个输入，再比较两者的输出。输入与前面某一轮相同的轮次跳过并计数；连续 100 轮都\n"
    "重复时停止（生成器似乎不理会它的参数），退出状态为 2。遇到输出不同\n"
    "或某个程序失败（TLE、RE…）即停，显示轮次、重新生成输入的命令和第一处不同，并把该轮的\n"
    "input.in、reference.out、candidate.out 保存到目录里的 stress-failed-R/（pack 不会打包它）。\n"
    "  -C 目录             保存失败轮次的目录；默认为当前目录\n"
    "  -t 秒               两个程序的 CPU 时间限制，可带小数；默认 5（生成器至少 10）\n"
    "  -m MiB              内存限制（常驻内存）；默认 1024\n"
    "  --output-limit MiB  输出大小限制；默认 1024\n"
    "  -j N                同时进行的轮数；默认为处理器数；报告的总是第一个失败的轮次\n"
    "  --rounds N          最多 N 轮；默认不限\n"
    "  --time 秒           最多运行这么久（已开始的轮次做完）；默认不限\n"
    "  --checker 检查器    用检查器判断（待测程序的输出为输出，标准程序的为答案），与 test 相同；\n"
    "                      判为 WA、PE 或得分即停\n"
    "  --checker-style 风格\n"
    "                      testlib（默认）或 kattis，与 test 相同\n"
    "  --exact             逐字节比较；默认按词比较，与 test 相同（testlib 的 wcmp）\n"
    "  --interactor 交互器 交互题：标准程序和待测程序都与交互器对话（逐轮运行，忽略 -j）；\n"
    "                      交互器与标准程序对话时写下的输出（testlib 的输出文件）作为待测程序\n"
    "                      那一次的答案；--interactor-style、--interactor-time-limit 与 test 相同\n"
    "  --log               交互题：把失败轮次中待测程序的交互过程保存为 exchange.log\n"
    "  --json              输出一个 JSON 对象而不是文字报告\n"
    "在终端上显示一行进度（轮数、每秒轮数、用时），原地刷新；Ctrl-C 结束所有程序并显示总结。\n"
    "退出状态：0 没有发现不同；1 输出不同或程序失败；2 无法运行（含程序无法启动），或生成器、检查器出错，\n"
    "  或生成器连续 100 轮给出重复的输入；130 被中断；64 用法错误\n";
inline constexpr const char judging_answer[] = "答案 ";
inline constexpr const char judging_output[] = "输出";
inline constexpr const char judging_line[] = " 第 ";
inline constexpr const char judging_column[] = " 行第 ";
inline constexpr const char judging_column_end[] = " 列：";
inline constexpr const char judging_end_of_file[] = "（文件结束）";
inline constexpr const char judging_checker_says[] = "检查器：";
inline constexpr const char judging_checker_failed[] = "检查器出错";
inline constexpr const char judging_points[] = "得分";
inline constexpr const char judging_open[] = "（";
inline constexpr const char judging_scratch_failed[] = "无法创建临时目录";
inline constexpr const char test_pipe_failed[] = "无法创建管道";
inline constexpr const char test_log_failed[] = "无法写入交互记录";
inline constexpr const char program_needs_interactor[] = "这个选项只用于交互题，需要同时给出 --interactor：";
// The record of an interactive exchange (--log).
inline constexpr const char interaction_log_cut[] = "……（交互记录到 ";
inline constexpr const char interaction_log_cut_end[] = " 字节为止，其后省略）";
inline constexpr const char interaction_log_no_line_end[] = "（没有换行）";
inline constexpr const char test_no_cases[] = "没有可测的测试点（需要 .in 与同名的 .out 或 .ans）";
inline constexpr const char test_without_answer[] = "没有答案（.out/.ans）而未测：";
inline constexpr const char program_problem_file_faults[] = "ovelan.toml 有错误，没有运行：";
// What test takes from the problem's file when the command line does not say it.
inline constexpr const char test_from_problem[] = "按 ";
inline constexpr const char test_from_problem_checker[] = "检查器 ";
inline constexpr const char test_from_problem_interactor[] = "交互器 ";
inline constexpr const char test_from_problem_time[] = "时限 ";
inline constexpr const char test_from_problem_seconds[] = " 秒";
inline constexpr const char test_from_problem_memory[] = "内存 ";
inline constexpr const char test_time_limit_derived[] = "（time_limit = \"auto\"：上次 ovelan build 推出的）";
inline constexpr const char test_time_limit_not_derived[] =
    "（默认值：time_limit = \"auto\"，还没有 ovelan build 为现在的 ovelan.toml 推出时限）";
inline constexpr const char test_from_problem_exact[] = "逐字节比较";
inline constexpr const char test_from_problem_end[] = "（命令行的选项优先）";
inline constexpr const char test_subtask[] = "子任务 ";
inline constexpr const char test_subtask_passed[] = "：通过 ";
inline constexpr const char test_subtask_score[] = "，得分 ";
inline constexpr const char test_subtask_depends[] = "（依赖的子任务未通过：";
inline constexpr const char test_total_score[] = "总分：";
inline constexpr const char stress_three_programs[] = "stress 需要三个程序：生成器 标准程序 待测程序";
inline constexpr const char stress_unsplittable[] =
    "无法拆分的程序命令（引号或反斜杠没有结束，或引号外有 ; | & < >）：";
inline constexpr const char stress_round[] = "第 ";
inline constexpr const char stress_round_end[] = " 轮：";
inline constexpr const char stress_different[] = "输出不同";
inline constexpr const char stress_generator_command[] = "生成输入的命令：";
inline constexpr const char stress_kept[] = "本轮文件已保存到 ";
inline constexpr const char stress_generator_repeats[] = "生成器似乎不理会它的参数：连续 ";
inline constexpr const char stress_generator_repeats_end[] = " 轮的输入都与前面某一轮相同";
inline constexpr const char stress_keep_failed[] = "无法保存本轮文件：";
inline constexpr const char stress_interrupted[] = "已中断";
inline constexpr const char stress_progress_rounds[] = "已完成 ";
inline constexpr const char stress_progress_rate[] = " 轮，每秒 ";
inline constexpr const char stress_progress_time[] = " 轮，用时 ";
inline constexpr const char stress_seconds[] = " 秒";
inline constexpr const char stress_interactive_rounds[] = " 轮，用时 ";
inline constexpr const char stress_rounds_unit[] = " 轮：比较了 ";
inline constexpr const char stress_checked_unit[] = " 组不同的输入，跳过 ";
inline constexpr const char stress_skipped_unit[] = " 组重复的输入，用时 ";

// What each judge can express of ovelan.toml's subtasks (check in a problem folder).
inline constexpr const char check_subtasks[] = "子任务（";
inline constexpr const char check_subtasks_per_judge[] = "）在各平台：";
inline constexpr const char check_subtasks_as_written[] = "能照写的表达";
inline constexpr const char check_subtasks_file_faults[] = "ovelan.toml 有错误，没有检查子任务：";
inline constexpr const char loss_dependencies_copied[] =
    "不支持子任务依赖：把所依赖子任务的测试点复制进依赖它的子任务，在那里再评测一次";
inline constexpr const char loss_partial_dependency_copied[] =
    "子任务只能依赖整组计分的子任务：被依赖的按测试点计分子任务，其测试点复制进依赖它的子任务，在那里再评测一次";
inline constexpr const char loss_shared_cases_copied[] = "一个测试点只能属于一个子任务：多个子任务共用的测试点各复制一份";
inline constexpr const char loss_scores_per_case[] =
    "不支持子任务：每个子任务的分数平分给它的测试点（不再整组计分，也没有依赖）";
inline constexpr const char loss_partial_scores_lost[] =
    "子任务只能整组计分：按测试点计分的子任务改为全对才得分";
inline constexpr const char loss_no_checker_upload[] = "检查器不能随数据上传：需要在题目设置里另外配置";
inline constexpr const char loss_checker_not_packed[] = "检查器没有打进这个包里：需要在平台上另外配置";
inline constexpr const char loss_set_in_editor[] = "子任务在平台的题目编辑页里设置，不从压缩包读取：照打出的设置填写";

// pack in a problem folder (ovelan.toml).
inline constexpr const char pack_problem_file_faults[] = "ovelan.toml 有错误，没有打包：";
inline constexpr const char pack_subtask_note[] = "注意：";
inline constexpr const char pack_setting_to_enter[] = " 的设置（在平台的题目编辑页里照此填写）：";

// Packages other tools wrote, read by check, pack, run and test (problem_source.h).
inline constexpr const char package_faults[] = "软件包的配置有错误，无法读取：";
inline constexpr const char package_archive_none[] = "压缩包里没有可读取的题目包（problem.xml、problem.yaml 或 config.yaml）：";
inline constexpr const char package_read[] = "题目包：";
inline constexpr const char package_cases_unit[] = " 个测试点，子任务 ";
inline constexpr const char package_not_taken[] = "未使用的文件（";
inline constexpr const char not_taken_outside_data[] = "不是测试数据：题面、解答、生成器等不随数据转换";
inline constexpr const char not_taken_no_answer[] = "输入没有对应的答案";
inline constexpr const char not_taken_no_input[] = "答案没有对应的输入";
inline constexpr const char not_taken_not_a_case[] = "在测试数据目录里，但不是配置里的测试点";
inline constexpr const char not_taken_not_judged[] = "评测时不运行的数据（无效输入、输出的样例等）";
inline constexpr const char not_taken_case_extra[] = "测试点的附加文件（只转换输入和答案）";
inline constexpr const char not_taken_not_in_group[] = "在 data/secret 的分组之外（格式不允许）";
inline constexpr const char not_taken_checker_extra[] = "检查器源文件之外的文件（只转换一个源文件）";
inline constexpr const char pack_target_is_source[] = "不能把包写到正在读取的压缩包上（用 -o 另起名字）：";
inline constexpr const char package_archive_not_written[] = "run 不能把输出写进压缩包：请先解压：";

}  // namespace ovelan::text
