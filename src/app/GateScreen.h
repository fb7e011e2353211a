#pragma once

class MenuEquation;
class Object;

// The gate on its own canvas object: the dimmed zone that closes it, the
// popup with the question, the two answer cells, the success and error
// marks, the close button and a keypad of ten big keys.
MenuEquation& BuildGateScreen(Object& pCanvasObject);
