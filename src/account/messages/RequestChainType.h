#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a chain request does besides carrying the pending kid changes.
enum class RequestChainType { None = 0, ChainOnly = 1, ChainAndFetch = 2, ChainAndLogOut = 3, ChainAndNonLogged = 4 };

std::string ToString(RequestChainType pType);
// The member name back to the value; none for any other text.
std::optional<RequestChainType> ParseRequestChainType(std::string_view pName);
