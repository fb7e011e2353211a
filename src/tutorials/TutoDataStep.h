#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One step of a tutorial: a colour index of the palette and the triangles to
// paint with it. Its text form is "colorIndex/index/index...".
class TutoDataStep {
public:
    TutoDataStep() = default;
    // Parses a step field; parts that are not integers read as 0 (use
    // IsValidField first when the text comes from outside).
    explicit TutoDataStep(const std::string& pChaine);

    int32_t colorIndex = 0;
    std::vector<int32_t> lstTriangleIndex;

    std::string ToString() const;
    // Appends pIndex unless it is already listed.
    void AddTriangleIndex(int32_t pIndex);
    // Removes the first occurrence of pIndex, if any.
    void RemoveTriangleIndex(int32_t pIndex);
    bool ContainsTriangleIndex(int32_t pIndex) const;

    // Empty when pChaine is a well-formed step field, else why it is not.
    static std::optional<std::string> FieldError(const std::string& pChaine);

    // A decimal signed 32-bit integer, white space around it tolerated.
    static std::optional<int32_t> ParseInt(std::string_view pText);
};
