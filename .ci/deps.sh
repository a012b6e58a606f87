#!/bin/sh
# Installs, from Debian's packages, whatever the build and the tests need and is not there yet.
set -eu
packages="cmake g++ make libgtest-dev python3 python3-pexpect python3-pyte
  libdeflate-dev zlib1g-dev unzip libarchive-tools 7zip dpkg-dev file
  g++-mingw-w64-x86-64 wine wine64"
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
