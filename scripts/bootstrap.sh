#!/usr/bin/env bash
# Installs everything the builds and tests need on a Debian 12 machine (run as root).
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  mingw-w64-i686-dev libz-mingw-w64-dev
  gcc-mingw-w64-x86-64-posix
  wine wine32:i386 wine64
  xvfb x11-utils imagemagick
  libgtest-dev googletest
  zlib1g-dev libdeflate-dev libbz2-dev liblzma-dev libtomlplusplus-dev libcli11-dev libspng-dev nlohmann-json3-dev
  nsis
  clang clang-format-14 fonts-dejavu-core fonts-wqy-microhei mingw-w64-tools
  wixl help2man
  osslsigncode openssl
)

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "bootstrap: missing packages and not root; run as root: $0" >&2
    exit 1
  fi
}

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_root
  dpkg --add-architecture i386
  missing=("${packages[@]}")
else
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
fi

# bzip2's, zlib's and the LZMA SDK's (lzma) sources are fetched with apt-get source, which needs a deb-src entry.
has_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
added_src=0
if ! has_src; then
  need_root
  cat > /etc/apt/sources.list.d/orvex-deb-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  added_src=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $added_src -eq 1 ]; then
  need_root
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# taplo checks project files against the builder's JSON Schema in the tests.
if ! command -v taplo >/dev/null || ! npm ls -g @taplo/cli@0.7.0 >/dev/null 2>&1; then
  need_root
  if ! command -v npm >/dev/null; then
    apt-get install -y -q --no-install-recommends nodejs npm
  fi
  echo "bootstrap: installing taplo (npm @taplo/cli)"
  npm install -g --no-fund --no-audit @taplo/cli@0.7.0 >/dev/null
fi
echo "bootstrap: all packages present"
