#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests use.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-serialport-dev libqt6serialport6 libqt6svg6
  libqscintilla2-qt6-dev
  libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base fonts-dejavu-core libx11-dev libxtst-dev libxdamage-dev
  openbox x11-utils
  socat lrzsz poppler-utils python3-ezdxf
  clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# LinuxCNC's stand-alone interpreter `rs274`: the tests that compare our
# motion with a control's run against it. It is a large package from another
# project, so a machine that cannot have it still builds and tests; those
# comparisons then say they were skipped. SciTE is the editor the editor's
# start and long-line benchmarks set beside ours; without it they give our
# figures alone.
OPTIONAL=(linuxcnc-uspace scite)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
optional_missing=()
for p in "${OPTIONAL[@]}"; do installed "$p" || optional_missing+=("$p"); done

if [ ${#missing[@]} -eq 0 ] && [ ${#optional_missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Each on its own: a machine that cannot have one still gets the other.
for p in "${optional_missing[@]}"; do
  echo "Installing (optional): $p"
  $SUDO apt-get install -y -qq --no-install-recommends "$p" ||
    echo "Optional package $p not installed: what needs it (the rs274 comparisons, SciTE's benchmark figures) is skipped." >&2
done
