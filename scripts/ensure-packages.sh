# Installs the Debian packages given as arguments that are not installed yet: with apt-get as
# root, through sudo otherwise. Sourced by run.sh and test.sh.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the program needs.
ZZC_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools
    libgl-dev qt6-translations-l10n qt6-qpa-plugins fonts-ipafont-gothic fonts-noto-cjk
    qt6-charts-dev libqt6opengl6-dev `# Qt Charts' CMake package needs Qt OpenGL's, not pulled in` \
    libglib2.0-dev) # GIO, for the desktop's trash
