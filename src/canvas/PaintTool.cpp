/*
 * Applies the current colour to one triangle, as a single change marked Paint.
 */
#include "canvas/PaintTool.h"

#include "canvas/DessinController.h"

void PaintTool::Apply(DessinController& pDessin, Triangle& pTriangle, int pFingerId) {
    pDessin.ChangeTriangles(ChangeCause::Paint, pFingerId, {{&pTriangle, pDessin.CurrentColor()}});
}
