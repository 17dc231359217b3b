#!/usr/bin/env bash
# Screenshots of the Designer plugin in real Qt 6 Designer, on a virtual X
# screen (Xvfb, 1280x900):
#
#   tools/designer_screenshot.sh <out-dir> [build-dir]     (build-dir: build/default)
#
# Needs the targets ScopeReg and screen_grab built in build-dir. Writes
#   01-widget-box.png          the widget box with the Quorvadel group
#   02-placed.png              a TScope and a TScopeList dragged onto a form
#   03-indicator-props.png     the TScope selected, property editor filtered to "Indicator"
#   04-background.png          ... filtered to "Background"
#   05-caption-edited.png      Indicator.Caption edited to "Hello"
#   06-margins-after-caption.png   ... filtered to "MARGIN": the top margin the caption moved
#   07-mousemode-dropdown.png  the mouseMode drop-down open
#   07-mousemode-picked.png    ... mmPan picked from it
#   08-orientation-dropdown.png    the orientation drop-down open
#   08-orientation-picked.png  ... doTopToBottom picked from it
#   09-margins-after-orientation.png   ... filtered to "MARGIN" again
#   10-fonts.png               ... filtered to "font": panelFont, gridFont and the
#                              font entries left as dynamic properties
#   11-panelfont-edited.png    panelFont unfolded, its point size edited to 10
#   saved-form.ui              the form as Designer saved it (Ctrl+S)
#   loaded.txt                 the saved form's panels as uic and QUiLoader build
#                              them (tools/check_saved_form.sh)
#   12-old-form-fonts.png      a form stored with "Indicator.*" entries for the
#                              enumerations and fonts (tests/widgets/forms/
#                              StoredScope.ui), opened in Designer: the panel
#                              "Stored" filtered to "font"
#   old-form-resaved.ui        that form after a window title edit and Ctrl+S
#   old-form-values.txt        its panels as loaded before and after (identical
#                              when Designer kept every value)
#
# Designer is driven with synthetic clicks and keys at fixed screen
# positions; they hold for its default layout on a 1280x900 screen with the
# standard widget box groups folded (a private settings folder sees to both).
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 <out-dir> [build-dir]" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
build=${2:-$repo/build/default}
[[ $build = /* ]] || build=$repo/$build

plugin=$build/plugins/designer/libScopeReg.so
grab=$build/tools/screen_grab
for f in "$plugin" "$grab"; do
  if [[ ! -e $f ]]; then
    echo "$f is missing: cmake --build $build --target ScopeReg screen_grab" >&2
    exit 1
  fi
done

# Qt 6's Designer; /usr/bin/designer on Debian is Qt 5's and cannot load the plugin.
designer=${QUORVADEL_DESIGNER:-}
if [[ -z $designer ]]; then
  bins=$(qtpaths6 --query QT_HOST_BINS 2>/dev/null || echo /usr/lib/qt6/bin)
  designer=$bins/designer
fi
if [[ ! -x $designer ]]; then
  echo "Qt 6 Designer not found at $designer (Debian: designer-qt6)" >&2
  exit 1
fi

# Everything below needs an X display: start a virtual one and run again in it.
if [[ -z ${QUORVADEL_IN_XVFB:-} ]]; then
  QUORVADEL_IN_XVFB=1 QUORVADEL_DESIGNER=$designer \
    exec xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" "$0" "$out" "$build"
fi

work=$(mktemp -d)
designer_pid=
cleanup() {
  if [[ -n $designer_pid ]]; then
    kill "$designer_pid" 2>/dev/null || true
    wait "$designer_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A private settings folder: the user's Designer settings stay untouched, and
# the standard groups start folded so that the Quorvadel group is in view.
mkdir -p "$work/config/QtProject"
cat > "$work/config/QtProject/Designer.conf" <<'EOF'
[WidgetBox]
Closed categories=Layouts, Spacers, Buttons, Item Views (Model-Based), Item Widgets (Item-Based), Containers, Input Widgets, Display Widgets
EOF

cat > "$work/form.ui" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>600</width><height>420</height></rect>
  </property>
  <property name="windowTitle">
   <string>Form</string>
  </property>
 </widget>
 <resources/>
 <connections/>
</ui>
EOF

g() { "$grab" "$@" 2>/dev/null; }
settle() { sleep "${1:-1}"; }

XDG_CONFIG_HOME=$work/config QT_PLUGIN_PATH=$build/plugins \
  "$designer" -geometry 1280x900+0+0 "$work/form.ui" > "$work/designer.log" 2>&1 &
designer_pid=$!
settle "${QUORVADEL_DESIGNER_WAIT:-6}"
if ! kill -0 "$designer_pid" 2>/dev/null; then
  echo "Designer did not start:" >&2
  cat "$work/designer.log" >&2
  exit 1
fi
g shot "$out/01-widget-box.png"

# Widget box entries (TScopeList above TScope) onto the form.
g drag 50 287 300 100
settle 1.5
g drag 60 263 300 290
settle 1.5
g shot "$out/02-placed.png"

# Select the TScope; filter the property editor.
filter() {
  g click 970 355
  g key ctrl+a
  g type "$1"
  settle 1
}
g click 420 120
settle 0.7
# Wider name columns in the object inspector and the property editor.
g drag 848 114 960 114
g drag 918 404 1060 404
# A taller property editor (the resource browser below gets less room).
g drag 1020 601 1020 840
settle 0.5
filter indicator
g shot "$out/03-indicator-props.png"
filter background
g shot "$out/04-background.png"

# Edits the value of the one property the filter leaves, in place; a third
# argument names a screenshot taken before Return.
edit() {
  filter "$1"
  g click 1150 440
  settle 0.5
  # A click on the current row opens its editor after the double-click
  # interval.
  g click 1150 440
  settle 1.5
  g key ctrl+a
  g type "$2"
  if [[ -n ${3:-} ]]; then
    settle 0.5
    g shot "$out/$3"
  fi
  g key Return
  settle 1
}

# A first caption moves the top margin; the editor must show where to.
edit caption Hello
g shot "$out/05-caption-edited.png"
filter margin
g shot "$out/06-margins-after-caption.png"
# Picks from the drop-down of the one enumerated property the filter leaves:
# Steps entries below the current one. A click on the current row opens its
# editor (after the double-click interval), Space its list (a click on the
# arrow is taken by the editor's focus first). Down and Return pick from the
# open list; should the list not have opened, they pick the same entry in
# the editor itself.
pick() {
  filter "$1"
  g click 1150 440
  settle 0.5
  g click 1150 440
  settle 1.5
  g key space
  settle 1
  g shot "$out/$3"
  for ((i = 0; i < $2; ++i)); do g key Down; done
  g key Return
  settle 1
}
pick mousemode 1 07-mousemode-dropdown.png
g shot "$out/07-mousemode-picked.png"
pick orientation 1 08-orientation-dropdown.png
g shot "$out/08-orientation-picked.png"
filter margin
g shot "$out/09-margins-after-orientation.png"
filter font
g shot "$out/10-fonts.png"
# Unfolded, the font's rows are family, point size, bold, ...
filter panelfont
g click 779 440
settle 0.5
g click 1150 478
settle 0.5
g click 1150 478
settle 1.5
g key ctrl+a
g type 10
g key Return
settle 1
g shot "$out/11-panelfont-edited.png"
g key ctrl+s
settle 1.5
cp "$work/form.ui" "$out/saved-form.ui"
kill "$designer_pid" 2>/dev/null || true
wait "$designer_pid" 2>/dev/null || true
designer_pid=

saved=$out/saved-form.ui
if ! grep -q '<property name="Indicator.Caption" stdset="0">' "$saved"; then
  echo "warning: the saved form holds no Indicator.Caption; Designer's layout may differ from the one the clicks expect" >&2
fi
# Texts for translation would be set in retranslateUi, after the margins.
if grep -A1 '<property name="Indicator\.' "$saved" | grep '<string' | grep -vq 'notr="true"'; then
  echo "warning: the saved form holds Indicator texts for translation" >&2
fi
# The drop-downs and the font editor store Qt properties, and no entry of
# the same name is stored beside them.
for expected in '<enum>quorvadel::TScope::mmPan</enum>' '<enum>quorvadel::TScope::doTopToBottom</enum>' \
  '<pointsize>10</pointsize>'; do
  grep -qF "$expected" "$saved" || echo "warning: the saved form holds no $expected" >&2
done
if grep -Eq 'name="Indicator\.(MouseMode|Orientation|Font\.Name|Font\.Height|Font\.Style)"' "$saved"; then
  echo "warning: the saved form holds entries that the typed properties edit" >&2
fi
if [[ -x $repo/tools/check_saved_form.sh ]]; then
  "$repo/tools/check_saved_form.sh" "$saved" "$build" > "$out/loaded.txt" 2> "$work/check.log" ||
    { echo "warning: loading the saved form failed or uic and QUiLoader disagree:" >&2; cat "$work/check.log" >&2; }
  cat "$out/loaded.txt"
fi

# A form stored before the typed properties: Designer hands its entries over
# to them, and saving it must keep every value.
old=$work/old-form.ui
cp "$repo/tests/widgets/forms/StoredScope.ui" "$old"
XDG_CONFIG_HOME=$work/config QT_PLUGIN_PATH=$build/plugins \
  "$designer" -geometry 1280x900+0+0 "$old" > "$work/designer-old.log" 2>&1 &
designer_pid=$!
settle "${QUORVADEL_DESIGNER_WAIT:-6}"
# The object inspector lists the form, then "Shifted", then "Stored".
g click 831 168
settle 1
filter font
g shot "$out/12-old-form-fonts.png"
# Saving needs an edit: the form's window title, which no panel reads.
g click 840 132
settle 1
filter windowtitle
g click 1100 440
settle 0.5
g click 1100 440
settle 1.5
g key ctrl+a
g type Old
g key Return
settle 1
g key ctrl+s
settle 1.5
cp "$old" "$out/old-form-resaved.ui"
if cmp -s "$old" "$repo/tests/widgets/forms/StoredScope.ui"; then
  echo "warning: Designer did not save the old form; Designer's layout may differ from the one the clicks expect" >&2
elif grep -Eq 'name="Indicator\.(MouseMode|Orientation|Font\.Name|Font\.Style)"' "$old"; then
  echo "warning: the re-saved old form still holds entries that the typed properties edit" >&2
fi
if [[ -x $repo/tools/check_saved_form.sh ]]; then
  before=$("$repo/tools/check_saved_form.sh" "$repo/tests/widgets/forms/StoredScope.ui" "$build" 2>/dev/null) ||
    echo "warning: loading the old form failed" >&2
  after=$("$repo/tools/check_saved_form.sh" "$old" "$build" 2>/dev/null) ||
    echo "warning: loading the re-saved old form failed" >&2
  { echo "# before"; echo "$before"; echo "# after"; echo "$after"; } > "$out/old-form-values.txt"
  if [[ $before == "$after" ]]; then
    echo "old form: every value kept"
  else
    echo "warning: the re-saved old form loads with other values:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
  fi
fi
echo "screenshots in $out"
