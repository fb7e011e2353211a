// The app's readers of the server's answers: enter, fetch and chain, and the
// request stores those answers' bodies end up in.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEnvironment.h"
#include "account/FileManager.h"
#include "account/TaskList.h"
#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

namespace {

const std::string kEnterBody = R"({"apiKey":"k","user":{"email":"a@b.c","locale":"en","password":"p"}})";

// What a fetch answer gives must read again in the server's form, kid for kid.
void CheckFetchRoundTrip(const DecodeJSON::FetchAnswer& pAnswer) {
    if (!pAnswer.hasKids) return;
    const std::string again = EncodeJSON::CreateAnswer_Fetch(pAnswer.email, std::nullopt, pAnswer.kids).dump();
    DecodeJSON::FetchAnswer reread;
    if (!DecodeJSON::DecodeJSON_requestFetch(std::nullopt, again, reread) || reread.kids.size() != pAnswer.kids.size()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string text(reinterpret_cast<const char*>(pData), pSize);

    DecodeJSON::EnterAnswer enter;
    DecodeJSON::DecodeJSON_requestEnter(std::nullopt, text, kEnterBody, enter);
    DecodeJSON::DecodeJSON_requestEnter(std::nullopt, "{\"token\":\"t\"}", text, enter);

    DecodeJSON::FetchAnswer fetch;
    if (DecodeJSON::DecodeJSON_requestFetch(std::nullopt, text, fetch)) CheckFetchRoundTrip(fetch);

    DecodeJSON::ChainAnswer chain;
    if (DecodeJSON::DecodeJSON_requestChain(std::nullopt, text, chain)) {
        for (const auto& result : chain.fetches) CheckFetchRoundTrip(result);
    }

    // A stored report whose body is this text still builds a chain.
    EncodeJSON::ChainContent content;
    content.cachedRequests = {{"POST", "https://h/api/events", text}};
    content.notLoggedInRequests = content.cachedRequests;
    EncodeJSON::CreateParam_RequestChain(RequestChainType::ChainAndNonLogged, content);

    if (const auto list = FileManager::DeserializeDataFromString<TaskList>(text)) {
        const auto written = FileManager::SerializeDataToString(*list);
        if (!written || !FileManager::DeserializeDataFromString<TaskList>(*written)) __builtin_trap();
    }
    return 0;
}
