#pragma once

class MenuGestion;
class Object;

// Builds the manage-drawing screen, hidden, as a full-screen panel of
// pCanvasObject: the drawing large in a frame, the edit, export and delete
// buttons, and the export's loading panel. The touch blocker and the flash go
// into pOverlayObject, a canvas above every screen. The screen flow sets
// MenuGestion::controllerMenu.
MenuGestion& BuildManageScreen(Object& pCanvasObject, Object& pOverlayObject);
