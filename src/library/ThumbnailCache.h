#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct Sprite;

// The home rows' thumbnails, rendered when an item first needs one and kept
// for the most recently used drawings only, so that rebuilding the rows after
// a save renders just the drawing that changed, and a kid with thousands of
// drawings does not hold thousands of pictures.
class ThumbnailCache {
public:
    static constexpr std::size_t capacity = 96;

    // The picture of a grid string at that height (none when it does not draw).
    static std::shared_ptr<Sprite> Get(std::string_view pGridString, int pHeight);
    static std::size_t Size();
    static void Clear();

private:
    struct Entry {
        std::string key;
        std::shared_ptr<Sprite> sprite;
    };
    static std::list<Entry>& Entries();
    static std::unordered_map<std::string_view, std::list<Entry>::iterator>& Index();
};
