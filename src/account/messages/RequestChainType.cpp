/*
 * Converts chain request kinds to their member names and back through one shared table, so both
 * directions agree; a new enum member needs its own row and a higher count.
 */
#include "account/messages/RequestChainType.h"

#include "account/EnumNames.h"

namespace {

constexpr EnumNames<RequestChainType, 5> kNames{{{
    {RequestChainType::None, "None"},
    {RequestChainType::ChainOnly, "ChainOnly"},
    {RequestChainType::ChainAndFetch, "ChainAndFetch"},
    {RequestChainType::ChainAndLogOut, "ChainAndLogOut"},
    {RequestChainType::ChainAndNonLogged, "ChainAndNonLogged"},
}}};

}  // namespace

std::string ToString(RequestChainType pType) { return kNames.NameOf(pType); }

std::optional<RequestChainType> ParseRequestChainType(std::string_view pName) { return kNames.Parse(pName); }
