#!/usr/bin/env bash
# Installs what the build, the programs and the tests need. Safe to run again;
# quiet when all is there. The machine's Firebird settings stay as the package
# installed them: the embedded engine reads the program folder's own firebird/.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-charts-dev qt6-translations-l10n libgl1-mesa-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libsodium-dev libzint-dev
  googletest libgtest-dev libgmock-dev libgmp-dev
  xvfb xauth libxcb1-dev
  poppler-utils zbar-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
