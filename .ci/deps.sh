#!/bin/sh
# Installs, from Debian's packages, whatever is needed and not there yet: to build the tool
# (`deps.sh build`), or to build it and run every test (no argument). The tests also need the
# zh_CN.UTF-8 locale: Wine's console draws Chinese only in it.
set -eu
packages="cmake g++ make libdeflate-dev libisal-dev zlib1g-dev libtomlplusplus-dev"
if [ "${1:-}" != build ]; then
  packages="$packages libgtest-dev python3 python3-pexpect python3-pyte python3-yaml unzip libarchive-tools 7zip
    dpkg-dev file clang libclang-rt-14-dev g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 locales"
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
if [ -n "$missing" ]; then
  echo "installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
if [ "${1:-}" != build ] && ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  echo "generating the locale zh_CN.UTF-8"
  $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
