#pragma once

class DashboardController;
class KidNameEditor;
class Object;

// The dashboard on its own canvas object: the backdrop, the main page and the
// sliding container of the sub-pages (account and kids, feedback, settings,
// guide, privacy policy, more apps), each wired to the controller.
DashboardController& BuildDashboardScreen(Object& pCanvasObject, KidNameEditor& pKidNameEditor);
