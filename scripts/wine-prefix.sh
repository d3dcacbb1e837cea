#!/usr/bin/env bash
# Makes a Wine prefix (WINEPREFIX, 64-bit) ready for the configurator once:
# the dialogs' two font faces map to the Liberation fonts, and each further
# argument 'KEY|NAME|VALUE' sets one more registry string. A marker file
# says the settings are in place.
# Usage: scripts/wine-prefix.sh PREFIX ['KEY|NAME|VALUE'...]
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
marker="$WINEPREFIX/.nw-prefix-ready"
copy_fonts() {
  # Wine's own fonts (fonts-wine), Marlett among them for the caption
  # buttons' glyphs, are looked for in the prefix's Fonts folder.
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}
if [ -f "$marker" ]; then copy_fonts; exit 0; fi
echo "wine-prefix: creating $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
settings=(
  'HKCU\Software\Wine\Fonts\Replacements|MS Sans Serif|Liberation Sans'
  'HKCU\Software\Wine\Fonts\Replacements|Courier New|Liberation Mono'
  "$@"
)
for entry in "${settings[@]}"; do
  IFS='|' read -r key name value <<<"$entry"
  wine reg add "$key" /v "$name" /t REG_SZ /d "$value" /f </dev/null >/dev/null 2>&1
done
wineserver -w
copy_fonts
touch "$marker"
