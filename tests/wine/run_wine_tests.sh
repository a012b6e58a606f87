#!/bin/bash
# Runs the Windows build under Wine: the compiled-text check, then every piped end-to-end
# module of tests/e2e (the same case tables as on Linux; the harness turns the expected texts
# into GBK with CR LF), and this folder's modules: the program in a real Wine console on code
# pages 936 and 65001 (test_wine_console.py, which needs the zh_CN.UTF-8 locale) and the pack
# mode through cmd and a stand-in PowerShell (test_wine_pack.py), and gen and run with a
# MinGW-built fixture program (test_wine_run.py), and test and stress with MinGW-built a+b
# programs (test_wine_judge.py). Wine gets a private prefix in
# a temporary folder, code page 936 (LANG=zh_CN.UTF-8) and no display; its server is killed when
# the run ends, also on failure, which also ends the explorer process that opening the folder
# leaves behind.
#   tests/wine/run_wine_tests.sh BUILD_DIR    (a cross build: BUILD_DIR/ovelan.exe)
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
e2e=$(cd "$(dirname "$0")/../e2e" && pwd)
wine_tests=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/ovelan-wine.XXXXXX")
export WINEDEBUG=-all
# No Mono or Gecko installers, and no debugger writing a backtrace into the program's output.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export LANG=zh_CN.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# Run as root, the tests that need file permissions to bind run Wine as the user nobody, which
# needs a prefix of its own.
user_home=""
as_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$user_home" WINEPREFIX="$OVELAN_WINE_USER_PREFIX" "$@"
}

# Ends the servers of both prefixes and every process they run.
stop_servers() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -n "$user_home" ]; then
        as_nobody wineserver -k 2>/dev/null || true
        as_nobody wineserver -w 2>/dev/null || true
    fi
}

cleanup() {
    stop_servers
    rm -rf "$WINEPREFIX"
    if [ -n "$user_home" ]; then
        rm -rf "$user_home"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Prepares a prefix, running its commands through "$@" (nothing, or as_nobody). Its server, and
# the system processes Wine starts with it, stay up until they are stopped. Otherwise Wine stops
# them 3 s after the last program in the prefix ends and starts them again with a later one.
# Such a program waits until they stop again, since they inherit its standard output. A program
# that starts at such a moment fails at once: status 1, no output, "recvmsg: connection reset by
# peer". That happened in 1 to 4 of every 12 to 24 runs of the fill modes' module, and in none of
# 30 with the servers kept up. Their own output goes to a file, since a pipe would never reach
# its end.
prepare_prefix() {
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/ovelan-wineboot.XXXXXX")
    if ! "$@" wineserver -p </dev/null >"$log" 2>&1 || ! "$@" wineboot --init </dev/null >>"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
}

echo "wine: preparing the prefix $WINEPREFIX"
prepare_prefix

if [ "$(id -u)" -eq 0 ]; then
    user_home=$(mktemp -d "${TMPDIR:-/tmp}/ovelan-wine-nobody.XXXXXX")
    chmod 755 "$user_home"
    chown 65534:65534 "$user_home"
    export OVELAN_WINE_USER_PREFIX="$user_home/prefix"
    echo "wine: preparing the prefix $OVELAN_WINE_USER_PREFIX of the user nobody"
    as_nobody mkdir "$OVELAN_WINE_USER_PREFIX"
    prepare_prefix as_nobody
fi

echo "wine: texts compiled to GBK"
wine "$build/gbk_texts_test.exe" </dev/null
echo "wine: GBK and the console's UTF-16"
wine "$build/console_text_test.exe" </dev/null

cd "$e2e"
modules=()
for path in ${OVELAN_WINE_MODULES:-test_piped_*.py "$wine_tests"/test_wine_pack.py "$wine_tests"/test_wine_run.py "$wine_tests"/test_wine_judge.py "$wine_tests"/test_wine_build.py "$wine_tests"/test_wine_console.py}; do
    path=$(basename "$path")
    modules+=("${path%.py}")
done
echo "wine: ${modules[*]}"
# A module that fails is run again, up to three times in all, as a last guard against Wine's own
# failures (before the servers were kept up, a program failed to start about once in several
# hundred starts); every run's output stays in the log.
for module in "${modules[@]}"; do
    if [ "$module" = test_wine_console ]; then
        # With the servers kept up, a program in the Wine console of a later test got none of
        # the keys typed (every time); with servers started on demand, as a user's are, it gets
        # them. This module starts few programs, so the failed starts above were never seen
        # here. It runs last.
        stop_servers
    fi
    for attempt in 1 2 3; do
        if OVELAN_WINE=wine OVELAN_BIN="$build/ovelan.exe" PYTHONPATH="$wine_tests" PYTHONDONTWRITEBYTECODE=1 \
            /usr/bin/python3 -m unittest -v "$module" </dev/null; then
            break
        fi
        if [ "$attempt" -eq 3 ]; then
            echo "wine: $module failed three times" >&2
            exit 1
        fi
        echo "wine: $module failed; running it again"
    done
done
