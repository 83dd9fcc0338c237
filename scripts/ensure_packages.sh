# shellcheck shell=bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
# Sourced by ./run and ./test; ./run also asks for the packages that only a person at the program
# needs: ensure_packages "${fenvara_run_packages[@]}".

fenvara_packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-translations-l10n
    libsqlcipher-dev libzip-dev libdeflate-dev libsodium-dev
    libgtest-dev libgmock-dev poppler-utils
    fp-utils
    fonts-wqy-microhei
    xvfb xauth
    python3-pyatspi at-spi2-core dbus libx11-6 libxtst6
)

# 帮助主题 opens Help/Help.chm in xchm, else through xdg-open in the desktop's CHM viewer. The tests
# stand in their own scripts for both.
# shellcheck disable=SC2034  # read by ./run
fenvara_run_packages=(
    xchm xdg-utils
)

ensure_packages() {
    local missing=()
    local package
    for package in "${fenvara_packages[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}
