/*
 * Changes no colour itself; what erasing means is left to the observers behind TellErased.
 */
#include "canvas/EraseTool.h"

#include "canvas/DessinController.h"

void EraseTool::Apply(DessinController& pDessin, Triangle& pTriangle, int) { pDessin.TellErased(pTriangle); }
