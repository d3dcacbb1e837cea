# Sourced by the scripts that run the Windows programs under Wine: the Wine
# settings they share and the one way they start Wine.
#   wine_setup PREFIX [--desktop]
#     Exports the settings (64-bit, no Mono or Gecko prompts, quiet unless
#     WINEDEBUG says otherwise) for the prefix PREFIX and makes it once
#     (wine-prefix.sh). --desktop gives it one 1024x768 virtual desktop:
#     without a window manager every top-level X window costs Wine a
#     two-second wait.
#   wine_session COMMAND [ARGS...]
#     Runs COMMAND on one virtual X screen, 24-bit so that colours are
#     exact, with wineserver started once for the session with detached
#     streams (else whoever reads COMMAND's output, ctest for one, waits on
#     the pipe the server inherits) and stopped at its end.
wine_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

wine_setup() {
  export WINEPREFIX="$1"
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  local settings=()
  if [ "${2:-}" = --desktop ]; then
    settings=('HKCU\Software\Wine\Explorer|Desktop|Default'
              'HKCU\Software\Wine\Explorer\Desktops|Default|1024x768')
  fi
  "$wine_scripts/wine-prefix.sh" "$WINEPREFIX" "${settings[@]}"
}

wine_session() {
  local inner='set -euo pipefail
stop() { wineserver -k >/dev/null 2>&1 || true; }
trap stop EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
"$@"'
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$inner" wine-session "$@"
}
