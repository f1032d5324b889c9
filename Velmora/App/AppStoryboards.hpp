// Registers the app's storyboard scenes, built in code behind their names: "LaunchScreen", the
// snap tab's "Nav" in "Main" and "Main_iPad", and the side menu's "Menu"; and
// the nibs of the shared views (the snackbar's default content); and quiz play's screens for the
// quiz tab.
#pragma once

namespace velmora {

void registerAppStoryboards();

} // namespace velmora
