#!/usr/bin/env bash
# Installs the Debian packages the program needs (and, with "test", what the tests need).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6sql6-ibase qt6-translations-l10n
  firebird3.0-server-core firebird3.0-utils firebird-dev
  libsodium-dev pxlib-dev libmstch-dev libxlsxwriter-dev
  qt6-charts-dev libssl-dev libxml2-dev libxmlsec1-dev libzint-dev
)
if [ "${1:-}" = test ]; then
  packages+=(firebird3.0-server libbenchmark-dev xvfb xauth libzxing-dev xmlsec1 lintian)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Instalando: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
