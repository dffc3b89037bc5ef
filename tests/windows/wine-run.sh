#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the command that
# CTest puts before every Windows test program (see scripts/windows-test.sh).
#
#   tests/windows/wine-run.sh PROGRAM.exe [ARGUMENT...]
#   tests/windows/wine-run.sh --stop-server
#
# The second form ends the prefix's Wine server and every program in it (a
# program with windows needs a server started with the same X display).
#
# The Wine prefix is $WINEPREFIX, or one per user under the temporary folder.
# It is made on first use and prepared for the project's programs:
# - Windows' temporary folder is a folder of the Unix file system (drive Z:),
#   so that a program working there still reaches Unix paths such as the
#   build's lexicon folder;
# - the fonts that the dialogs name ("宋体", "MS Shell Dlg", ...) are
#   replaced by WenQuanYi Micro Hei, which has the Chinese characters;
# - the ANSI code page is 936 (GB2312), from the Chinese locale below;
# - without a window manager (Xvfb) Wine draws the captions and frames
#   itself, with the glyphs of its Marlett font.
set -euo pipefail

loader=${KELVO_WINE_LOADER:-}
if [ -z "$loader" ]; then
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then loader=$candidate; break; fi
  done
fi
if [ -z "$loader" ]; then
  echo "wine-run.sh: no Wine loader (Debian: apt-get install wine64)" >&2
  exit 127
fi

export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/kelvo-wine-$(id -u)}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine takes its locale, and with it the ANSI code page, from LC_ALL; the
# glibc locale itself need not be installed.
if [ "${1:-}" = --stop-server ]; then
  server=$(dirname "$loader")/wineserver
  [ -x "$server" ] || server=wineserver
  exec "$server" -k
fi
locale=${KELVO_WINE_LOCALE:-zh_CN.UTF-8}
wine() { env LC_ALL="$locale" "$loader" "$@"; }

# The prefix's settings, as a registry file (UTF-16, as regedit reads it).
settings() {
  local temp="Z:${WINEPREFIX//\//\\}\\temp"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Environment]\r\n'
  printf '"TEMP"="%s"\r\n"TMP"="%s"\r\n\r\n' "${temp//\\/\\\\}" "${temp//\\/\\\\}"
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for face in "宋体" "新宋体" "SimSun" "NSimSun" "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" \
              "MS Sans Serif" "Microsoft Sans Serif" "Arial" "Times New Roman"; do
    printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
  done
  # Captions and frames drawn by Wine, also without a window manager.
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Decorated"="N"\r\n'
}

prepare_prefix() {
  mkdir -p "$WINEPREFIX/temp"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine wineboot --init >/dev/null 2>&1 || true
  fi
  # The caption buttons' glyphs (Wine's Marlett, Debian package fonts-wine).
  local marlett=/usr/share/wine/fonts/marlett.ttf
  if [ -f "$marlett" ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
    cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  local reg="$WINEPREFIX/kelvo-settings.reg"
  settings | iconv -f UTF-8 -t UTF-16 > "$reg"
  wine regedit /S "$reg" >/dev/null 2>&1
  printf '%s\n' "$1" > "$WINEPREFIX/.kelvo-ready"
}

stamp=$({ settings; echo marlett; } | cksum | cut -d' ' -f1)
if [ "$(cat "$WINEPREFIX/.kelvo-ready" 2>/dev/null)" != "$stamp" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [ "$(cat "$WINEPREFIX/.kelvo-ready" 2>/dev/null)" = "$stamp" ] || prepare_prefix "$stamp"
  flock -u 9
  exec 9>&-
fi

exec env LC_ALL="$locale" "$loader" "$@"
