#pragma once

#include <vector>

class Grille;
class MenuNouveau;
class Object;

// Builds the new-drawing screen, hidden, as a full-screen panel of
// pCanvasObject: the size choices (a row on ordinary screens, a column on
// wide ones) for the free-drawing grids, smallest first and drawn at one cell
// size so that bigger grids look bigger, and the big start button showing the
// chosen size on a shelf, with a play button beside it. The screen flow sets
// MenuNouveau::controllerMenu.
MenuNouveau& BuildNewDrawingScreen(Object& pCanvasObject, const std::vector<Grille*>& pLstFreeGrilles);
