#pragma once

class ControllerMenu;
class Scene;

// Builds the screens of the main scene's flow into a scene that has its
// event system and camera: the drawing screen and the tutorial player, the
// home, new-drawing, tutorial and manage screens, the back button (the
// drawing toolbar's, lifted above every screen so it never moves) and the
// screen controller, which opens on the home screen.
ControllerMenu& BuildLibraryScreens(Scene& pScene);
