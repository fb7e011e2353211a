#pragma once

class ControllerMenu;
class CurrentKidWidget;
class DashboardController;
class KidNameEditor;
class MenuEquation;
class Scene;

// The parent area of the main scene.
struct ParentScreens {
    MenuEquation* menuEquation = nullptr;
    DashboardController* dashboard = nullptr;
    CurrentKidWidget* currentKidWidget = nullptr;
    KidNameEditor* kidNameEditor = nullptr;
};

// Builds the parent area over the library's screens: the dashboard with its
// pages on a canvas of its own, the kid-name editor above it, the gate above
// everything, and the current-kid widget on the home screen; the home
// screen's padlock opens the dashboard through the gate.
ParentScreens BuildParentScreens(Scene& pScene, ControllerMenu& pController);
