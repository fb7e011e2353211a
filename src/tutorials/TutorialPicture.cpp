/*
 * Works out the colours of a finished tutorial without playing it, by applying its steps in order
 * to an all-white list of triangles.
 */
#include "tutorials/TutorialPicture.h"

#include "canvas/GouachePalette.h"
#include "engine/Log.h"
#include "tutorials/TutoData.h"

GridString TutorialPicture::FinalColors(const TutoData& pTutoData) {
    GridString grid;
    grid.largeur = pTutoData.largeur;
    grid.hauteur = pTutoData.hauteur;
    // Each unit of the grid holds two triangles, so 3 by 2 gives 12. A zero or negative side gives
    // 0, which keeps a negative count out of assign.
    const int count = pTutoData.largeur > 0 && pTutoData.hauteur > 0 ? 2 * pTutoData.largeur * pTutoData.hauteur : 0;
    grid.lstColors.assign(count, Color::White());
    for (const auto& step : pTutoData.lstSteps) {
        if (step->colorIndex < 0 || step->colorIndex >= GouachePalette::Count()) {
            Log::Warning("TutorialPicture: \"" + pTutoData.id + "\" names colour " + std::to_string(step->colorIndex) +
                         ", which the palette does not have");
            continue;
        }
        const Color color = GouachePalette::At(step->colorIndex).color;
        for (int32_t index : step->lstTriangleIndex) {
            // Indices outside the grid are passed over without a warning.
            if (index >= 0 && index < count) grid.lstColors[index] = color;
        }
    }
    return grid;
}
