#pragma once

// What a chain request does besides carrying the pending kid changes.
enum class RequestChainType { None = 0, ChainOnly = 1, ChainAndFetch = 2, ChainAndLogOut = 3, ChainAndNonLogged = 4 };
