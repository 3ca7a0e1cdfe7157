#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree: each
# program runs --version from there and all say the same version, each manual page
# renders with its sections in order and no backticks, the desktop entry passes
# desktop-file-validate and names the file type, the icon is there, the file type is
# valid XML that the MIME database takes, and the systemd user unit starts the installed
# tavrin-services and passes systemd's check.
#   check-install.sh BUILD_DIR GUI    (GUI: ON when the desktop program is built)
set -euo pipefail
build=$1
gui=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

programs=(tavrin-cli tavrin-services)
[ "$gui" = ON ] && programs=(tavrin "${programs[@]}")
version=""
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  # No display: tavrin must answer before it needs one.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/$program" --version) ||
    fail "$program --version failed"
  case "$out" in
    "$program (Tavrin) "[0-9]*) ;;
    *) fail "$program --version printed \"$out\"" ;;
  esac
  [ -z "$version" ] || [ "${out##* }" = "$version" ] || fail "$program is version ${out##* }, not $version"
  version=${out##* }

  page="$prefix/share/man/man1/$program.1.gz"
  [ -f "$page" ] || fail "share/man/man1/$program.1.gz is not installed"
  text=$(MANWIDTH=100 man -l "$page" 2>&1) || fail "man -l $page failed: $text"
  for expected in "^ +$program +- " "--help" "--version"; do
    grep -qE -- "$expected" <<<"$text" || fail "the manual page of $program lacks \"$expected\":
$text"
  done
  # Its sections, in this order (others may stand between them); tavrin-cli's commands
  # have one of their own.
  sections="NAME SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS ENVIRONMENT FILES EXAMPLES SEE_ALSO"
  [ "$program" = tavrin-cli ] && sections="NAME SYNOPSIS DESCRIPTION COMMANDS EXIT_STATUS ENVIRONMENT FILES EXAMPLES SEE_ALSO"
  found=$(grep -E '^[A-Z][A-Z ]+$' <<<"$text" | tr ' ' _ | tr '\n' ' ')
  rest=" $found"
  for section in $sections; do
    case "$rest" in
      *" $section "*) rest=" ${rest#* $section }" ;;
      *) fail "the manual page of $program lacks the section $section after those before it: $found" ;;
    esac
  done
  # Quotes of --help (`like this`) show as bold, never as backticks.
  ! grep -q '`' <<<"$text" || fail "the manual page of $program shows a backtick:
$(grep '`' <<<"$text")"
done
echo "installed version $version: ${programs[*]}"

unit="$prefix/lib/systemd/user/tavrin-services.service"
[ -f "$unit" ] || fail "lib/systemd/user/tavrin-services.service is not installed"
grep -qxF "ExecStart=$prefix/bin/tavrin-services --quiet \$TAVRIN_SERVICES_OPTIONS" "$unit" ||
  fail "the unit does not start the installed tavrin-services: $(grep ExecStart "$unit")"
grep -qxF "EnvironmentFile=-%h/.config/tavrin/services.env" "$unit" || fail "the unit reads no options file"
if command -v systemd-analyze >/dev/null; then
  report=$(systemd-analyze verify --man=no "$unit" 2>&1) || fail "systemd-analyze verify: $report"
  [ -z "$report" ] || fail "systemd-analyze verify: $report"
fi
echo "the systemd user unit is valid"

if [ "$gui" = ON ]; then
  desktop="$prefix/share/applications/tavrin.desktop"
  [ -f "$desktop" ] || fail "share/applications/tavrin.desktop is not installed"
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  for line in "Name=Tavrin" "Exec=tavrin %f" "Icon=tavrin" "Categories=Office;Finance;" \
              "MimeType=application/x-tavrin-portfolio;"; do
    grep -qxF "$line" "$desktop" || fail "tavrin.desktop lacks the line $line"
  done

  icon="$prefix/share/icons/hicolor/scalable/apps/tavrin.svg"
  [ -f "$icon" ] || fail "the icon share/icons/hicolor/scalable/apps/tavrin.svg is not installed"
  xmllint --noout "$icon" || fail "the icon is not valid XML"

  mime="$prefix/share/mime/packages/tavrin.xml"
  [ -f "$mime" ] || fail "share/mime/packages/tavrin.xml is not installed"
  xmllint --noout "$mime" || fail "the file type is not valid XML"
  type="//*[local-name()='mime-type'][@type='application/x-tavrin-portfolio']"
  glob=$(xmllint --xpath "string($type/*[local-name()='glob']/@pattern)" "$mime")
  [ "$glob" = "*.tvn" ] || fail "the file type's glob is \"$glob\", not *.tvn"
  comment=$(xmllint --xpath "string($type/*[local-name()='comment'])" "$mime")
  [ "$comment" = "Tavrin portfolio" ] || fail "the file type's comment is \"$comment\""
  # What the desktop reads: the database built from the package knows the glob.
  update-mime-database "$prefix/share/mime" || fail "update-mime-database refused the file type"
  grep -qF ":application/x-tavrin-portfolio:*.tvn" "$prefix/share/mime/globs2" ||
    fail "the MIME database has no *.tvn glob"
  echo "desktop entry, icon and file type are valid"
fi
