#!/bin/sh
# Installs, from Debian's packages, whatever is needed and not there yet: to build the tool
# (`deps.sh build`), or to build it and run every test (no argument).
set -eu
packages="cmake g++ make libdeflate-dev libisal-dev zlib1g-dev"
if [ "${1:-}" != build ]; then
  packages="$packages libgtest-dev python3 python3-pexpect python3-pyte unzip libarchive-tools 7zip
    dpkg-dev file clang libclang-rt-14-dev g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64"
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
