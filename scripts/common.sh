# Shared by the scripts in this folder. Source it: it sets $root and defines two steps.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# install_packages [all]: installs what is missing to build and run or, with "all", to check too.
install_packages() {
  local package missing=() as_root=() stop='/^# To check/q'
  [[ ${1:-} != all ]] || stop=
  for package in $(sed -e "$stop" "$root/scripts/packages.txt" | sed 's/#.*//'); do
    if [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) != installed ]]; then
      missing+=("$package")
    fi
  done
  ((${#missing[@]} > 0)) || return 0

  echo "Installing ${missing[*]}" >&2
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# build <preset> [target...]: configures on first use, then builds the targets, or everything.
build() {
  local preset=$1 folder=$root/build
  shift
  [[ $preset == release ]] || folder+=/$preset
  (
    cd "$root"
    [[ -f $folder/build.ninja ]] || cmake --preset "$preset"
    cmake --build --preset "$preset" ${1:+--target "$@"}
  ) >&2
}
