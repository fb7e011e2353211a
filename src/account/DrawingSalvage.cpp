#include "account/DrawingSalvage.h"

#include <algorithm>
#include <map>

namespace {

// The file's text as single bytes: UTF-16 halves are dropped (records are
// plain ASCII), anything else is taken as it is.
std::string AsBytes(std::string_view pBytes) {
    const bool little = pBytes.substr(0, 2) == "\xFF\xFE" || pBytes.substr(0, 2) == std::string_view("<\0", 2);
    const bool big = pBytes.substr(0, 2) == "\xFE\xFF" || pBytes.substr(0, 2) == std::string_view("\0<", 2);
    if (!little && !big) return std::string(pBytes);
    std::string text;
    text.reserve(pBytes.size() / 2);
    for (std::size_t i = little ? 0 : 1; i < pBytes.size(); i += 2) text += pBytes[i];
    return text;
}

std::string Unescaped(std::string_view pText) {
    static const std::pair<std::string_view, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string text;
    for (std::size_t i = 0; i < pText.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (pText.substr(i, entity.size()) == entity) {
                text += character;
                i += entity.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) text += pText[i];
    }
    return text;
}

// The complete items of one list, from just after its start tag to its end
// tag or, in a cut file, to the end.
std::vector<std::string> ItemsOf(std::string_view pList) {
    std::vector<std::string> items;
    static constexpr std::string_view kOpen = "<string>", kClose = "</string>";
    for (std::size_t at = pList.find(kOpen); at != std::string_view::npos; at = pList.find(kOpen, at)) {
        const std::size_t begin = at + kOpen.size();
        const std::size_t end = pList.find(kClose, begin);
        if (end == std::string_view::npos) break;
        const std::string_view item = pList.substr(begin, end - begin);
        if (!item.empty() && item.find('<') == std::string_view::npos) items.push_back(Unescaped(item));
        at = end + kClose.size();
    }
    return items;
}

// Appends the lists of one kind; a record gets as many places as the list
// that holds it most often has, so a copy adds nothing.
void Collect(std::string_view pText, std::string_view pTag, std::vector<std::string>& pInto) {
    const std::string open = "<" + std::string(pTag) + ">";
    const std::string close = "</" + std::string(pTag) + ">";
    std::map<std::string, int> taken;
    for (std::size_t at = pText.find(open); at != std::string_view::npos; at = pText.find(open, at + 1)) {
        const std::size_t begin = at + open.size();
        const std::size_t end = std::min(pText.find(close, begin), pText.find(open, begin));
        std::map<std::string, int> inList;
        for (std::string& item : ItemsOf(pText.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin))) {
            if (++inList[item] > taken[item]) {
                ++taken[item];
                pInto.push_back(std::move(item));
            }
        }
    }
}

}  // namespace

DrawingSalvage DrawingSalvage::FromBytes(std::string_view pBytes) {
    const std::string text = AsBytes(pBytes);
    DrawingSalvage salvage;
    Collect(text, "Drawings", salvage.LibertyList);
    Collect(text, "Tutorials", salvage.TutoList);
    return salvage;
}
