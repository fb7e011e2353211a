/*
 * Converts a tutorial to and from one line of fields split by '|': id, width, height, then one
 * field per step. The constructor tolerates bad sizes, while LineError reports the first fault it
 * finds.
 */
#include "tutorials/TutoData.h"

#include "engine/Strings.h"

TutoData::TutoData(const std::string& pChaine) {
    const auto fields = Strings::Split(pChaine, '|');
    id = fields[0];
    // A size that is not an integer becomes 0: "a|12|x" gives 12 by 0.
    if (fields.size() > 1) largeur = TutoDataStep::ParseInt(fields[1]).value_or(0);
    if (fields.size() > 2) hauteur = TutoDataStep::ParseInt(fields[2]).value_or(0);
    for (size_t i = 3; i < fields.size(); ++i) lstSteps.push_back(std::make_shared<TutoDataStep>(std::string(fields[i])));
}

std::string TutoData::ToString() const {
    std::string result = id + "|" + std::to_string(largeur) + "|" + std::to_string(hauteur);
    // Each step brings its own separator, so a tutorial without steps ends after the height, as in
    // "a|12|10".
    for (const auto& step : lstSteps) result += "|" + step->ToString();
    return result;
}

std::optional<std::string> TutoData::LineError(const std::string& pChaine) {
    const auto fields = Strings::Split(pChaine, '|');
    if (fields.size() < 3) return "fewer than three fields";
    if (!TutoDataStep::ParseInt(fields[1])) return "width \"" + std::string(fields[1]) + "\" is not an integer";
    if (!TutoDataStep::ParseInt(fields[2])) return "height \"" + std::string(fields[2]) + "\" is not an integer";
    for (size_t i = 3; i < fields.size(); ++i) {
        if (auto error = TutoDataStep::FieldError(std::string(fields[i]))) return error;
    }
    return std::nullopt;
}
