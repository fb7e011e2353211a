/*
 * Caches rendered sprites in a list ordered from most to least recently used, with an index from
 * key to list node. Get moves a hit to the front; on a miss it renders and stores the sprite, then
 * drops the last entry once past the capacity.
 */
#include "library/ThumbnailCache.h"

#include "canvas/GridTextureRenderer.h"

std::list<ThumbnailCache::Entry>& ThumbnailCache::Entries() {
    static std::list<Entry> entries;
    return entries;
}

// Keys point into the entries' own strings, which a list never moves.
std::unordered_map<std::string_view, std::list<ThumbnailCache::Entry>::iterator>& ThumbnailCache::Index() {
    static std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
    return index;
}

std::shared_ptr<Sprite> ThumbnailCache::Get(std::string_view pGridString, int pHeight) {
    std::string key = std::to_string(pHeight) + "@" + std::string(pGridString);
    auto& entries = Entries();
    auto& index = Index();
    if (const auto found = index.find(key); found != index.end()) {
        // Relinks the node without moving its string, so the index's view and iterator stay valid.
        entries.splice(entries.begin(), entries, found->second);
        return found->second->sprite;
    }
    std::shared_ptr<Sprite> sprite = GridTextureRenderer::GetSprite(pGridString, pHeight);
    entries.push_front({std::move(key), sprite});
    index.emplace(entries.front().key, entries.begin());
    if (entries.size() > capacity) {
        // Must come before pop_back, which frees the string this key views.
        index.erase(entries.back().key);
        entries.pop_back();
    }
    return sprite;
}

std::size_t ThumbnailCache::Size() { return Entries().size(); }

void ThumbnailCache::Clear() {
    Index().clear();
    Entries().clear();
}
