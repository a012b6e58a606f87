// Every text the program shows or compares, once each. The source is UTF-8; Windows builds
// compile the literals to GBK (code page 936), POSIX builds keep UTF-8, the terminal's encoding.
#pragma once

namespace ovelan::text {

// The version record.
inline constexpr const char version[] = "v1.2.3";
inline constexpr const char update_time[] = "2025年07月17日11点54分";
inline constexpr const char changelog[] = "增加了大量功能";

// Window titles: "<mode>-" + product + version.
inline constexpr const char product_title[] = "Ovelan软件 ";
inline constexpr const char title_guide[] = "解释模式";
inline constexpr const char title_fill[] = "填充模式";
inline constexpr const char title_clear[] = "清除模式";
inline constexpr const char title_uniform[] = "统一填充模式";
inline constexpr const char title_delete_suffix[] = " 删除模式";
inline constexpr const char title_questionnaire[] = "即将跳转到问卷...";
inline constexpr const char title_website[] = "即将跳转到官网...";
inline constexpr const char title_folder[] = "即将打开当前文件夹...";
inline constexpr const char title_terminal[] = "终端模式";
inline constexpr const char title_archive[] = "压缩文件";
inline constexpr const char title_invalid[] = "输入不合法";

// Banner.
inline constexpr const char banner_lines[] =
    "欢迎使用Ovelan系统！\n"
    "本系统由Tamsorel开发\n"
    "功能为在制作题目的时候可以快速的填充测试样例，免去了要一个一个打开的困扰。\n"
    "同时，本系统配备有多重安全保险机制，可以有效防止误触发导致的样例意外被填充\n";
inline constexpr const char banner_version[] = "当前版本号为";
inline constexpr const char banner_update_time[] = "，更新时间为";
inline constexpr const char banner_changelog[] = "更新日志：";
inline constexpr const char banner_full_log[] = "完整版更新日志请前往官网查看";
inline constexpr const char banner_shell_hint[] =
    "如果shell中无法输入中文，请尝试在外部点击后切换到shell中再点击shift";

// Start-up verification and menu.
inline constexpr const char verify_question[] =
    "接下来进入安全认证程序：是否确认开始？确认开始请输入“是”或“shi”，否则请输入“否”";
inline constexpr const char verify_yes[] = "是";
inline constexpr const char verify_yes_pinyin[] = "shi";
inline constexpr const char verify_failed[] = "验证失败";
inline constexpr const char menu_line[] =
    "请选择模式：0.解释各个模式的内容 1.填充样例 2.清除所有样例 3.统一填充一样的样例"
    " 4.删除数据点配置文件 5.参与反馈 6.进入官网 7.打开当前文件夹 8.终端模式（无法使用路径）"
    "9.压缩文件 10.退出";
inline constexpr const char no_such_mode[] = "不存在该功能";
inline constexpr const char input_error[] = "输入错误";
inline constexpr const char input_invalid[] = "输入不合法";

// The press-any-key prompt of the key wait.
inline constexpr const char press_any_key[] = "请按任意键继续. . .";

// Developer-error screen.
inline constexpr const char dev_error_prefix[] = "开发问题：";
inline constexpr const char dev_error_suffix[] = "，请联系作者反馈";
inline constexpr const char dev_error_choice[] = "输入1以打开反馈，输入2以重新开始程序";
inline constexpr const char dev_error_self[] = "你自己输错了！！！！！！！";
inline constexpr const char undefined_colour[] = "未定义颜色类型";

// Usage guide, in the order it is written.
inline constexpr const char guide_intro[] = "使用说明：把本程序放到一个单独的文件夹里面，就可以开始使用了。";
inline constexpr const char guide_intro_warning[] = "在放入独立的文件夹之前，请勿使用本程序的其他功能，否则后果自负";
inline constexpr const char guide_modes_heading[] = "接下来进行模式介绍：\n";
inline constexpr const char guide_mode1[] =
    "模式1 填充样例：可以填充指定数量的指定内容的样例（目前暂时不支持自动识别结束，自动识别的功能目前正在开发）";
inline constexpr const char guide_mode2[] =
    "模式2 清除所有样例：请勿与模式4混淆，该功能的用处是创建指定个数个空的样例文档，即覆盖原来的所有内容";
inline constexpr const char guide_careful[] = "（慎用）";
inline constexpr const char guide_mode3[] =
    "模式3 统一填充一样的样例：该功能用于将制定个数个样例填充上一样的内容，但是每个样例的编号不同";
inline constexpr const char guide_mode4[] =
    "模式4 删除配置文件：该功能用于删除制定个数个的配置文件，程序会尝试删除1-指定的个数中的所有文件";
inline constexpr const char guide_mode7[] = "模式7 打开当前文件夹：打开程序当前所在的文件夹，方便查看，添加压缩包";
inline constexpr const char guide_mode8[] = "模式8 终端模式：模拟Windows中的终端，可以用于终端打不开的情况";
inline constexpr const char guide_mode9[] =
    "模式9 压缩：将当前文件夹下后缀名为.in，.out，.ans的文件全部压缩为一个.zip格式的符合luogu等平台要求的压缩包，用于上传测试样例";
inline constexpr const char guide_popups[] = "注意：如果出现一直跳出各种提示框，请重新打开本程序";
inline constexpr const char guide_more[] = "更多功能敬请期待...";
inline constexpr const char guide_press_key[] = "按下任意键继续......";

// Confirmation gate, progress line and completion report.
inline constexpr const char confirm_word[] = "确认开始";
inline constexpr const char confirm_word_pinyin[] = "querenkaishi";
inline constexpr const char gate_prompt_before[] = "程序保护系统：请确认是否要开始填充样例？确认开始请输入“";
inline constexpr const char gate_prompt_after[] = "”或输入“querenkaishi”";
inline constexpr const char gate_passed_body[] = "验证成功，已开始清除";
inline constexpr const char gate_passed_title[] = "通过验证";
inline constexpr const char restart_body[] = "输入无效，将重新开始数据输入";
inline constexpr const char restart_title[] = "输入无效";
inline constexpr const char progress_format[] = "当前正在填充：%d相当于%.2f%%\r";
inline constexpr const char report_body[] = "操作执行完毕";
inline constexpr const char report_title[] = "操作成功";
inline constexpr const char report_time_before_ms[] = "填充完毕，用时";
inline constexpr const char report_time_before_s[] = "ms，约合";
inline constexpr const char report_time_after_s[] = "s";

// Questionnaire, website, folder and terminal modes.
inline constexpr const char questionnaire_message[] = "将在三秒后跳转至问卷网页，感谢您的参与";
inline constexpr const char website_message[] = "在三秒后进入官网，感谢您的使用！";
inline constexpr const char folder_message[] = "一秒后打开当前文件夹";
inline constexpr const char terminal_message[] = "已经开启 终端模式...  目前无法使用路径  输入exit以退出";
inline constexpr const char terminal_exit[] = "exit";

// Archive mode.
inline constexpr const char archive_working[] = "正在压缩...";
inline constexpr const char archive_done[] = "压缩成功";
inline constexpr const char archive_failed[] =
    "压缩失败，请检查是否为win10及以上系统或是否已经存在该文件，请再试一次";
inline constexpr const char archive_error_code[] = "错误代码：";
inline constexpr const char archive_nothing[] = "未找到可压缩的文件";
// Start of the built-in archiver's progress line: "正在压缩 45% (12/40)".
inline constexpr const char archive_progress[] = "正在压缩 ";
inline constexpr const char archive_command_line[] =
    "powershell -Command \"$files = Get-ChildItem -File | Where-Object { @('.in','.out','.ans') "
    "-contains $_.Extension }; if ($files) { Compress-Archive -Path $files.FullName -DestinationPath "
    "'data.zip' -Force } else { Write-Output '未找到可压缩的文件'; exit 1 }\"";

}  // namespace ovelan::text

// File modes (fill, clear, uniform fill, delete).
namespace ovelan::text {

inline constexpr const char fill_intro[] = "准备开始填充测试样例";
inline constexpr const char fill_settings[] = "下面是一些用于让填充样例更简单的设置：";
inline constexpr const char fill_ask_count[] = "请输入要填充几组测试样例";
inline constexpr const char fill_ask_in_single[] = "所有输入是否为1行？是输入1，否输入0";
inline constexpr const char fill_ask_out_single[] = "所有输出是否为1行？是输入1，否输入0";
inline constexpr const char answer_yes[] = "1";
inline constexpr const char answer_no[] = "0";
inline constexpr const char case_prompt_before[] = "请输入";       // + case number + one of:
inline constexpr const char case_prompt_in_count[] = ".in的行数";
inline constexpr const char case_prompt_in[] = ".in";
inline constexpr const char case_prompt_out_count[] = ".out的行数";
inline constexpr const char case_prompt_out[] = ".out";

inline constexpr const char uniform_intro[] = "开始使用统一样例填充模式";
inline constexpr const char uniform_ask_count[] = "请输入要填充几个样例";
inline constexpr const char uniform_ask_in_lines[] = "请输入统一的输入样例行数";
inline constexpr const char uniform_ask_in[] = "请输入统一的输入样例";
inline constexpr const char uniform_writing_in[] = "开始填充输入样例...";
inline constexpr const char uniform_ask_out_lines[] = "请输入统一的输出样例行数";
inline constexpr const char uniform_ask_out[] = "请输入统一的输出样例";
inline constexpr const char uniform_writing_out[] = "开始填充输出样例...";

inline constexpr const char clear_intro[] = "开始使用清除模式";
inline constexpr const char clear_ask_count[] = "请输入要清除几组样例";
inline constexpr const char clear_note[] = "注意：本模式是生成输入组数的空输入输出文件";
inline constexpr const char clear_warning[] = "操作执行后会覆写原来的内容，请谨慎操作！";
inline constexpr const char clear_working[] = "开始清除......";

inline constexpr const char delete_intro[] = "开始使用删除模式";
inline constexpr const char delete_ask_count[] = "请输入要删除的样例组数";
inline constexpr const char delete_warning[] =
    "注意：这个功能是删除文件，即删除所有的测试点文件。这些文件会被永久删除，无法在回收站中找回，请谨慎操作";
inline constexpr const char delete_working[] = "正在清理数据点配置文件......";
inline constexpr const char delete_range_before[] = "程序会尝试删除_1.in和.out到_";  // + count +
inline constexpr const char delete_range_after[] = ".in和.out";

// The failure screen of the file modes, "操作失败:<body>":
//   one file (fill mode):   文件<name>未能写入，原因：<reason>
//   several files:          共<n>个文件未能<verb>：<name>、<name>、<name>等，原因：<reason>
inline constexpr const char file_failed_title[] = "操作失败";
inline constexpr const char file_failed_file[] = "文件";
inline constexpr const char file_failed_total[] = "共";
inline constexpr const char file_failed_files[] = "个文件";
inline constexpr const char file_failed_not[] = "未能";
inline constexpr const char file_failed_write[] = "写入";
inline constexpr const char file_failed_empty[] = "清空";
inline constexpr const char file_failed_delete[] = "删除";
inline constexpr const char file_failed_list[] = "：";
inline constexpr const char file_failed_separator[] = "、";
inline constexpr const char file_failed_more[] = "等";
inline constexpr const char file_failed_reason[] = "，原因：";
inline constexpr const char file_failed_unknown[] = "未知错误";
inline constexpr const char file_failed_not_regular[] = "不是普通文件（管道、设备或套接字）";

// When memory runs out, the program ends with this message.
inline constexpr const char out_of_memory[] = "内存不足，程序已结束";

}  // namespace ovelan::text
