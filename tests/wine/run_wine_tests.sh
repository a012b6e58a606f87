#!/bin/bash
# Runs the Windows build under Wine: the compiled-text check, then every piped end-to-end
# module of tests/e2e (the same case tables as on Linux; the harness turns the expected texts
# into GBK with CR LF), and this folder's modules: the program in a real Wine console on code
# pages 936 and 65001 (test_wine_console.py, which needs the zh_CN.UTF-8 locale) and the pack
# mode through cmd and a stand-in PowerShell (test_wine_pack.py). Wine gets a private prefix in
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

cleanup() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    if [ -n "$user_home" ]; then
        as_nobody wineserver -k 2>/dev/null || true
        as_nobody wineserver -w 2>/dev/null || true
        rm -rf "$user_home"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "wine: preparing the prefix $WINEPREFIX"
if ! log=$(wineboot --init </dev/null 2>&1); then
    echo "$log" >&2
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
    user_home=$(mktemp -d "${TMPDIR:-/tmp}/ovelan-wine-nobody.XXXXXX")
    chmod 755 "$user_home"
    chown 65534:65534 "$user_home"
    export OVELAN_WINE_USER_PREFIX="$user_home/prefix"
    echo "wine: preparing the prefix $OVELAN_WINE_USER_PREFIX of the user nobody"
    if ! log=$(as_nobody wineboot --init </dev/null 2>&1); then
        echo "$log" >&2
        exit 1
    fi
fi

echo "wine: texts compiled to GBK"
wine "$build/gbk_texts_test.exe" </dev/null
echo "wine: GBK and the console's UTF-16"
wine "$build/console_text_test.exe" </dev/null

cd "$e2e"
modules=()
for path in ${OVELAN_WINE_MODULES:-test_piped_*.py "$wine_tests"/test_wine_*.py}; do
    path=$(basename "$path")
    modules+=("${path%.py}")
done
echo "wine: ${modules[*]}"
# Now and then a process under Wine ends at once with status 1 and no output (about one start in
# several hundred in these suites, never in 200 plain starts in a row), or cmd answers 9009 for a
# program that is there. A module that fails is run again, up to three times in all; every run's
# output stays in the log.
for module in "${modules[@]}"; do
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
