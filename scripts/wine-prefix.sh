#!/usr/bin/env bash
# Makes a Wine prefix (WINEPREFIX, 64-bit) ready for the configurator once:
# Wine's own fonts in the prefix, so that the dialogs' "MS Sans Serif" is
# Wine's bitmap face of that name, "Courier New" mapped to Liberation Mono,
# and each further argument 'KEY|NAME|VALUE' sets one more registry string.
# A marker file says the settings are in place.
# Usage: scripts/wine-prefix.sh PREFIX ['KEY|NAME|VALUE'...]
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
marker="$WINEPREFIX/.nw-prefix-ready"
replacements='HKCU\Software\Wine\Fonts\Replacements'
copy_fonts() {
  # Wine's own fonts (fonts-wine) are looked for in the prefix's Fonts
  # folder: Marlett for the caption buttons' glyphs, and the bitmap fonts,
  # sserife.fon among them, which is the "MS Sans Serif" the dialogs name
  # (without it Wine falls back to another sans face, wider than the
  # dialogs were laid out for).
  cp -n /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}
# Prefixes made before mapped "MS Sans Serif" to Liberation Sans: that
# mapping goes, once.
drop_sans_serif_replacement() {
  wine reg delete "$replacements" /v "MS Sans Serif" /f </dev/null >/dev/null 2>&1 || true
  wineserver -w
  echo "fonts: wine" >>"$marker"
}
if [ -f "$marker" ]; then
  copy_fonts
  grep -q '^fonts: wine$' "$marker" || drop_sans_serif_replacement
  exit 0
fi
echo "wine-prefix: creating $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
settings=(
  "$replacements|Courier New|Liberation Mono"
  "$@"
)
for entry in "${settings[@]}"; do
  IFS='|' read -r key name value <<<"$entry"
  wine reg add "$key" /v "$name" /t REG_SZ /d "$value" /f </dev/null >/dev/null 2>&1
done
wineserver -w
copy_fonts
printf 'fonts: wine\n' >"$marker"
