# Sourced by the other scripts: installs the Debian packages a script needs when some are
# missing and we are root; otherwise says which are missing and how to install them.
# The programs need these to build:
kav_program_packages="g++ cmake ninja-build libncurses-dev"
# The tests and the benchmarks need these as well:
kav_test_packages="libgtest-dev libgmock-dev libbenchmark-dev tmux"
# For the manual pages' test only; the test is skipped without them.
kav_optional_packages="man-db groff-base"
# The headless browser of the HTML report's test is large: installed only when asked for
# with KAV_WITH_BROWSER=1; the test is skipped without it.
[ "${KAV_WITH_BROWSER:-0}" = 1 ] && kav_optional_packages="$kav_optional_packages chromium"

kav_missing() {  # kav_missing PACKAGES...: those not installed
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$p"
  done
}

kav_install_deps() {  # kav_install_deps "REQUIRED PACKAGES" ["OPTIONAL PACKAGES"]
  missing=$(kav_missing $1)
  optional=$(kav_missing ${2:-})
  [ -z "$missing$optional" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing$optional"
    apt-get update -qq || { [ -z "$missing" ] && return 0; return 1; }
    if [ -n "$missing" ]; then
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || return 1
    fi
    # A test that needs an optional package is skipped without it; its failure stops nothing.
    if [ -n "$optional" ]; then
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $optional >/dev/null ||
        echo "Not installed:$optional (the tests that need them are skipped)" >&2
    fi
    return 0
  fi
  if [ -n "$optional" ]; then
    echo "Optional Debian packages missing:$optional (the tests that need them are skipped)" >&2
  fi
  if [ -n "$missing" ]; then
    echo "Missing Debian packages:$missing" >&2
    echo "Install them as root, for example:  sudo apt-get install$missing" >&2
    echo "(or run this script as root, which installs them)" >&2
    return 1
  fi
}

kav_configure() {  # kav_configure BUILD_DIR [cmake options...]: quiet unless it fails
  dir=$1; shift
  mkdir -p "$dir"
  cmake -S "$kav_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
    >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; return 1; }
}
