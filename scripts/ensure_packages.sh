# Installs the Debian 12 packages that building, running and testing need, when any is missing.
# Sourced by ./run and ./test.

fenvara_packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-translations-l10n
    libsqlcipher-dev libzip-dev libdeflate-dev libsodium-dev
    libgtest-dev libgmock-dev poppler-utils
    fp-utils
    fonts-wqy-microhei
    xvfb xauth
    python3-pyatspi at-spi2-core dbus
)

ensure_packages() {
    local missing=()
    local package
    for package in "${fenvara_packages[@]}"; do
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
