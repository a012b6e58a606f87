"""The program's screens as a user sees them in a pipe (no clears, colours or titles)."""

PRESS_KEY = "请按任意键继续. . .\n"

BANNER = (
    "欢迎使用Ovelan系统！\n"
    "本系统由Tamsorel开发\n"
    "功能为在制作题目的时候可以快速的填充测试样例，免去了要一个一个打开的困扰。\n"
    "同时，本系统配备有多重安全保险机制，可以有效防止误触发导致的样例意外被填充\n"
    "当前版本号为v1.2.3，更新时间为2025年07月17日11点54分\n"
    "更新日志：增加了大量功能\n"
    "完整版更新日志请前往官网查看\n"
    "如果shell中无法输入中文，请尝试在外部点击后切换到shell中再点击shift\n"
    "\n"
)
VERIFY = "接下来进入安全认证程序：是否确认开始？确认开始请输入“是”或“shi”，否则请输入“否”\n"
MENU = ("请选择模式：0.解释各个模式的内容 1.填充样例 2.清除所有样例 3.统一填充一样的样例"
        " 4.删除数据点配置文件 5.参与反馈 6.进入官网 7.打开当前文件夹 8.终端模式（无法使用路径）"
        "9.压缩文件 10.退出\n")

GUIDE = (
    "使用说明：把本程序放到一个单独的文件夹里面，就可以开始使用了。在放入独立的文件夹之前，请勿使用本程序的其他功能，否则后果自负\n"
    "接下来进行模式介绍：\n"
    "模式1 填充样例：可以填充指定数量的指定内容的样例（目前暂时不支持自动识别结束，自动识别的功能目前正在开发）\n"
    "模式2 清除所有样例：请勿与模式4混淆，该功能的用处是创建指定个数个空的样例文档，即覆盖原来的所有内容（慎用）\n"
    "模式3 统一填充一样的样例：该功能用于将制定个数个样例填充上一样的内容，但是每个样例的编号不同\n"
    "模式4 删除配置文件：该功能用于删除制定个数个的配置文件，程序会尝试删除1-指定的个数中的所有文件（慎用）\n"
    "模式7 打开当前文件夹：打开程序当前所在的文件夹，方便查看，添加压缩包\n"
    "模式8 终端模式：模拟Windows中的终端，可以用于终端打不开的情况\n"
    "模式9 压缩：将当前文件夹下后缀名为.in，.out，.ans的文件全部压缩为一个.zip格式的符合luogu等平台要求的压缩包，用于上传测试样例\n"
    "\n\n"
    "注意：如果出现一直跳出各种提示框，请重新打开本程序\n\n\n"
    "\n更多功能敬请期待...\n\n"
    "按下任意键继续......"
)


def screen(title, body):
    """A message screen: title, colon, body, then the key prompt."""
    return f"{title}:{body}\n" + PRESS_KEY


INVALID_NUMBER = screen("输入错误", "输入不合法")
NO_SUCH_MODE = screen("输入错误", "不存在该功能")
VERIFY_FAILED = screen("验证失败", "验证失败")
RESTART = screen("输入无效", "输入无效，将重新开始数据输入")
GATE_PASSED = screen("通过验证", "验证成功，已开始清除")
REPORT = screen("操作成功", "操作执行完毕")
GATE = "程序保护系统：请确认是否要开始填充样例？确认开始请输入“确认开始”或输入“querenkaishi”\n"

# The start of a session: banner, question, and (after "shi") the menu on a cleared screen.
START = BANNER + VERIFY
# A later visit of the menu: banner then menu line.
MENU_PASS = BANNER + MENU
# A restart of a mode (Next::restart): only the banner before the mode's own screen.
RESTART_PASS = BANNER


def session(*screens):
    """Concatenates the screens of a session."""
    return "".join(screens)


# File modes (1 to 4).
FILL_HEAD = ("准备开始填充测试样例\n下面是一些用于让填充样例更简单的设置：\n\n请输入要填充几组测试样例\n"
             "所有输入是否为1行？是输入1，否输入0\n所有输出是否为1行？是输入1，否输入0\n")
UNIFORM_HEAD = "开始使用统一样例填充模式\n请输入要填充几个样例\n"
UNIFORM_IN = "请输入统一的输入样例行数\n请输入统一的输入样例\n"
UNIFORM_WRITING_IN = "开始填充输入样例..."
UNIFORM_OUT = "请输入统一的输出样例行数\n请输入统一的输出样例\n"
UNIFORM_WRITING_OUT = "开始填充输出样例..."
CLEAR_HEAD = ("开始使用清除模式\n请输入要清除几组样例\n注意：本模式是生成输入组数的空输入输出文件\n"
              "操作执行后会覆写原来的内容，请谨慎操作！\n")
CLEAR_WORKING = "开始清除......"
DELETE_HEAD = ("开始使用删除模式\n请输入要删除的样例组数\n"
               "注意：这个功能是删除文件，即删除所有的测试点文件。这些文件会被永久删除，无法在回收站中找回，请谨慎操作\n")
# The completion report with its time line replaced by ELAPSED (see elapsed_normalised()).
ELAPSED = "<elapsed>"
REPORT_DONE = REPORT + ELAPSED + "\n" + PRESS_KEY
FILE_FAILED_TITLE = "操作失败"


def delete_working(count):
    return f"正在清理数据点配置文件......\n程序会尝试删除_1.in和.out到_{count}.in和.out\n"


def progress(all_cases, now):
    """The progress line after the case of zero-based index now; it ends in a carriage return."""
    return f"当前正在填充：{now}相当于{now / all_cases * 100:.2f}%\r"


def progress_run(all_cases):
    """Every progress line of a loop over all_cases cases, with what is printed between them."""
    return [progress(all_cases, i) for i in range(0, all_cases, 5)]


# The pack mode (9).
PACK_WORKING = "正在压缩...\n"
PACK_DONE = "压缩成功\n"


def pack_failed(code):
    """The failure screen of the pack mode with its error code."""
    return f"压缩失败，请检查是否为win10及以上系统或是否已经存在该文件，请再试一次\n错误代码：{code}\n" + PRESS_KEY
