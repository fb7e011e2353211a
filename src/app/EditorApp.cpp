#include "app/EditorApp.h"

#include "app/EditorScene.h"
#include "app/TessaryApp.h"
#include "tutorials/TutorialEditorController.h"

int EditorApp::Run() {
    EditorScreen screen{};
    TessaryApp app(options, [&](Scene& pScene) { screen = BuildEditorScene(pScene, tutorialFolder); });
    app.SetTitle("Tessary tutorial editor", "editor");
    // The tutorial list is written back while the editor's scene still holds it.
    app.SetQuitAction([&] { return screen.tutorialEditorController && screen.tutorialEditorController->OnApplicationQuit(); });
    return app.Run();
}
