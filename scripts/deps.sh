# Sourced by the other scripts: installs the Debian packages the build needs when some are
# missing and we are root; otherwise only says what is missing.
kav_packages="g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux"

kav_install_deps() {
  missing=""
  for p in $kav_packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    echo "Missing Debian packages:$missing (run this script as root to install them)" >&2
    return 1
  fi
}

kav_configure() {  # kav_configure BUILD_DIR [cmake options...]
  dir=$1; shift
  cmake -S "$kav_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
