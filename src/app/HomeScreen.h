#pragma once

class MenuAccueuil;
class Object;

// Builds the home screen as a full-screen panel of pCanvasObject: the
// seasonal logo, the free-drawing row and the tutorial row (paged, with
// arrows), and the grown-ups' entry in the top-right corner. The screen flow
// sets MenuAccueuil::controllerMenu.
MenuAccueuil& BuildHomeScreen(Object& pCanvasObject);
