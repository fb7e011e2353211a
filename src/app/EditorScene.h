#pragma once

#include <filesystem>

class ColorPaletteTuto;
class GrilleController;
class DessinController;
class Scene;
class StepsController;
class TutorialEditorController;
class YesNoPopup;

// The tutorial editor's parts, as its program and its tests reach them.
struct EditorScreen {
    TutorialEditorController* tutorialEditorController = nullptr;
    StepsController* stepsController = nullptr;
    ColorPaletteTuto* colorPaletteTuto = nullptr;
    GrilleController* grilleController = nullptr;
    DessinController* dessinController = nullptr;
    YesNoPopup* yesNoPopup = nullptr;
};

// Builds the authoring screen into an empty scene: the prepared grids in the
// middle, the tutorial list on the left, the step panel on the right, the
// palette under the grid. The tutorial file is read from and written to
// pTutorialFolder/Tutorials.txt.
EditorScreen BuildEditorScene(Scene& pScene, const std::filesystem::path& pTutorialFolder);
