#!/usr/bin/env bash
# Makes the "full" font set of the start-up benchmark: a Japanese desktop's
# fonts (Noto core, extra, UI, mono and colour emoji, some 2,400 files) beside
# the system's, without installing them. The Debian packages are fetched with
# `apt-get download` and unpacked under build/bench-fonts/; a private
# fontconfig file there lists that folder beside the system's font folders.
# The machine's own fonts (what scripts/setup installs) stay as they are.
#   usage: bench/startup/fonts.sh   (prints the fontconfig file's path)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dir="$root/build/bench-fonts"
packages=(fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra fonts-noto-mono
          fonts-noto-color-emoji)

mkdir -p "$dir/debs" "$dir/root" "$dir/cache"
for package in "${packages[@]}"; do
  if ! compgen -G "$dir/debs/${package}_*.deb" >/dev/null; then
    echo "bench/startup/fonts.sh: fetching $package" >&2
    (cd "$dir/debs" && apt-get download -q "$package" >&2)
  fi
  stamp="$dir/root/.$package"
  if [ ! -e "$stamp" ]; then
    dpkg-deb -x "$(compgen -G "$dir/debs/${package}_*.deb" | head -n1)" "$dir/root"
    touch "$stamp"
  fi
done

conf="$dir/full.conf"
cat >"$conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$dir/cache</cachedir>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <dir>$dir/root/usr/share/fonts</dir>
</fontconfig>
CONF
# The cache is built once here (in its own folder, the first one listed),
# not in the first measured start.
FONTCONFIG_FILE="$conf" fc-cache "$dir/root/usr/share/fonts" >&2
echo "$conf"
