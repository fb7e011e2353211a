#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/AudioClip.h"
#include "tutorials/AbstractListItem.h"

class Image;
struct Sprite;

// One thumbnail of the home rows: a saved drawing record and its picture.
class DrawingItem : public AbstractListItem {
public:
    static constexpr int THUMBNAIL_HEIGHT = 180;

    int EditCount = 0;
    // Where its record is in its row's list of records (the home rows keep
    // items for the drawings around the screen only).
    int recordIndex = -1;
    Image* imgDrawing = nullptr;
    std::optional<AudioClip> buttonAudio;

    void Initialize(const std::string& pChaine);
    const std::string& ChaineData() const { return chaineData; }
    // Also redraws the thumbnail.
    void SetChaineData(const std::string& pChaine);
    void RefreshThumbnailTexture();
    std::shared_ptr<Sprite> GetSprite() const;

    void OnClick() override;

private:
    std::string chaineData;
};
