#!/usr/bin/env bash
# Draws every screen of the app and of the libraries at the phone's 3x into one folder, then a
# contact sheet of them all (screens.png):
#
#   bash tools/screens/make-pictures.sh [build dir, default build/release] [folder, default docs/images]
#
# It builds what it needs in the build folder (configuring it first when it is new), runs the test
# programs that draw screens with VELMORA_SCREENSHOT_DIR naming a work folder, under a virtual
# display, draws the library screens (render_screens) and the typesetting sheet
# (render_math_sheet), runs the main job (scripts/run.sh --screenshots) on one sample photo and
# keeps its screens as run-*.png, copies every expected picture into the folder and draws the
# sheet. Everything runs on this machine: the main job talks to local services on the loopback.
# Every picture goes through the picture check (system/ui/testing/PictureCheck.hpp): the test
# programs' tests and render_screens fail on a fault, and the main job notes its pictures'.
# Exit status: 0 when every picture was made; 1 when a build, a program or the main job failed,
# a picture has a fault or an expected picture is missing (each one is named).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/release}")
out=$(realpath -m "${2:-$root/docs/images}")

# The pictures the test programs draw, by the program that draws them: "program:source folder"
# (the folder whose tests/data the program reads) and the pictures it writes.
test_programs=(
  "Velmora/velmora_tests:Velmora"
  "libs/webapp/libs_webapp_tests:libs/webapp"
  "platform/ads/platform_ads_tests:platform/ads"
  "libs/backend/libs_backend_tests:libs/backend"
  # only its launch tests draw; they run on their own, as ctest runs every test
  "tools/services/tools_services_tests:tools/services:AppLaunchTest.*"
  # only its staff menu pictures
  "libs/notifications/libs_notifications_tests:libs/notifications:StaffMenuPictures.*"
)
test_pictures=(
  launch-screen launch-no-connection onboarding-camera onboarding-notifications onboarding-slide
  onboarding-tracking
  main-screen side-menu side-menu-pressed history history-scrolled history-empty history-swiped
  history-clear-alert history-reopen-failed
  capture-screen capture-no-permission problem-card crop-screen
  article-page article-source article-source-failed articles-list
  quiz-hub quiz-unavailable quiz-generate quiz-generation-failed quiz-start quiz-question
  quiz-quit-alert quiz-continue-alert quiz-finish quiz-review quiz-promotion
  pager-solution-page pager-related-content pager-shared-solution
  solution-list solution-steps solution-local-steps video-notice
  debug-menu-main debug-menu-variables app-consent-banner
  staff-local-notifications staff-network-inspector staff-state-explorer
  webapp webapp-demo ads-banner experiments-screen experiments-failed-alert
)
# The library screens render_screens draws, and the typesetting sheet.
library_pictures=(consent-banner privacy-settings legal-acceptance hud-light form-dark
  declarative-list secret-menu)
# The main job's screens of one photo, and of the staff menu, kept as run-<name>.png.
run_photo=quadratic-equation
run_pictures=(capture card solutions steps share-sheet history)
staff_pictures=(staff-menu staff-legal staff-alert)

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "make-pictures: $*" >&2
  failed=1
}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVELMORA_WERROR=ON -DCMAKE_C_COMPILER=clang-19 \
    -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=(render_screens render_math_sheet contact_sheet velmora_program velmora-services
  platforms-config)
for entry in "${test_programs[@]}"; do
  program=${entry%%:*}
  targets+=("$(basename "$program")")
done
echo "building ${#targets[@]} targets in $build"
if ! cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" \
    >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  echo "make-pictures: the build failed" >&2
  exit 1
fi

shots=$work/shots
mkdir -p "$shots" "$out"
for entry in "${test_programs[@]}"; do
  IFS=: read -r program source filter <<<"$entry"
  name=$(basename "$program")
  echo "drawing with $name"
  # The programs read their data relative to their own folder, as under ctest.
  if ! (cd "$(dirname "$build/$program")" &&
      VELMORA_TEST_DATA="$root/$source/tests/data" VELMORA_SCREENSHOT_DIR="$shots" \
        xvfb-run -a "./$name" --gtest_filter="${filter:-*}" >"$work/$name.log" 2>&1); then
    grep -E '^\[  FAILED  \]|Failure|Fatal' "$work/$name.log" | head -n 20 >&2 || true
    fail "$name failed (its output: run it the same way)"
  fi
done

echo "drawing the library screens and the typesetting sheet"
"$build/tools/screens/render_screens" "$shots" >"$work/render_screens.log" 2>&1 ||
  fail "render_screens failed: $(tail -n 5 "$work/render_screens.log")"
"$build/tools/screens/render_math_sheet" "$shots/math-sheet.png" ||
  fail "render_math_sheet failed"

echo "running the main job on $run_photo"
if ! VELMORA_BUILD_DIR=$build "$root/scripts/run.sh" --screenshots "$work/run" \
    "$root/resources/samples/$run_photo.jpg" >"$work/run.log" 2>&1; then
  tail -n 20 "$work/run.log" >&2
  fail "the main job failed"
fi
# The run notes the faults a person would notice in its pictures.
if [ -f "$work/run/picture-faults.txt" ]; then
  sed 's/^/make-pictures: run-/' "$work/run/picture-faults.txt" >&2
  fail "the main job's pictures have faults"
fi
for name in "${run_pictures[@]}"; do
  for picture in "$work"/run/*-"$run_photo"/"$name".png; do
    [ -f "$picture" ] && cp "$picture" "$shots/run-$name.png"
  done
done
for name in "${staff_pictures[@]}"; do
  [ -f "$work/run/$name.png" ] && cp "$work/run/$name.png" "$shots/run-$name.png"
done

pictures=()
for name in "${test_pictures[@]}" "${library_pictures[@]}" math-sheet \
    "${run_pictures[@]/#/run-}" "${staff_pictures[@]/#/run-}"; do
  if [ -f "$shots/$name.png" ]; then
    cp "$shots/$name.png" "$out/$name.png"
    pictures+=("$out/$name.png")
  else
    fail "$name.png was not drawn"
  fi
done

echo "drawing the contact sheet of ${#pictures[@]} pictures"
if [ ${#pictures[@]} -gt 0 ]; then
  "$build/tools/screens/contact_sheet" "$out/screens.png" "${pictures[@]}" ||
    fail "contact_sheet failed"
fi
[ "$failed" -eq 0 ] || exit 1
echo "${#pictures[@]} pictures and screens.png in $out"
