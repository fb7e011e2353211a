#pragma once

class CurrentKidWidget;
class KidNameEditor;
class MenuAccueuil;
class Object;

// The kid-name editor popup on its own canvas object.
KidNameEditor& BuildKidNameEditor(Object& pCanvasObject);
// The current-kid widget along the home screen's bottom edge: the arrows
// around the kid's name, then rename and add.
CurrentKidWidget& BuildCurrentKidWidget(MenuAccueuil& pHome);
