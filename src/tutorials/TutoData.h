#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tutorials/TutoDataStep.h"

// One tutorial: its id, the size of its grid and its steps in playing order.
// Its text form is one line "id|largeur|hauteur|step|step...". Steps are
// shared so that the editor's step entries edit the very objects listed here.
class TutoData {
public:
    TutoData() = default;
    // Parses a line; numbers that do not parse read as 0 (use LineError
    // first when the text comes from outside).
    explicit TutoData(const std::string& pChaine);

    std::string id;
    int32_t largeur = 0;
    int32_t hauteur = 0;
    std::vector<std::shared_ptr<TutoDataStep>> lstSteps;

    std::string ToString() const;

    // Empty when pChaine is a well-formed tutorial line, else why it is not.
    static std::optional<std::string> LineError(const std::string& pChaine);
};
