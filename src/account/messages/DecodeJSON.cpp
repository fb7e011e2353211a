#include "account/messages/DecodeJSON.h"

#include "account/FileManager.h"
#include "account/messages/BoundedJson.h"
#include "engine/Log.h"

using Json = DecodeJSON::Json;

namespace {

// The answer as a JSON object, or a discarded value when it is not one.
Json ReadObject(const std::string& pText) {
    Json value = BoundedJson::Parse<Json>(pText);
    if (!value.is_object()) return Json(Json::value_t::discarded);
    return value;
}

}  // namespace

std::optional<std::string> DecodeJSON::TextField(const Json& pObject, const char* pKey) {
    const auto found = pObject.find(pKey);
    if (found == pObject.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

bool DecodeJSON::DecodeJSON_requestEnter(const std::optional<std::string>& pError,
                                         const std::optional<std::string>& pText, const std::string& pJson,
                                         EnterAnswer& pAnswer) {
    const Json sent = ReadObject(pJson);
    if (!sent.is_discarded() && sent.contains("user") && sent["user"].is_object()) {
        pAnswer.email = TextField(sent["user"], "email");
    }
    if (pError) {
        Log::Warning("ScriptDecodeJSON => Enter : Error " + *pError);
        return false;
    }
    const Json answer = ReadObject(pText.value_or(""));
    if (answer.is_discarded()) {
        Log::Warning("ScriptDecodeJSON => Enter : the answer is not a JSON object");
        return false;
    }
    // Without a token the account would be reset to an anonymous one with no kids.
    const auto token = TextField(answer, "token");
    if (!token || token->empty()) {
        Log::Warning("ScriptDecodeJSON => Enter : the answer has no token");
        return false;
    }
    pAnswer.token = *token;
    return true;
}

bool DecodeJSON::DecodeJSON_requestFetch(const std::optional<std::string>& pError,
                                         const std::optional<std::string>& pText, FetchAnswer& pAnswer) {
    if (pError) {
        Log::Warning("ScriptDecodeJSON => Fetch : Error " + *pError);
        return false;
    }
    if (!pText || pText->empty()) return true;
    const Json answer = ReadObject(*pText);
    if (answer.is_discarded()) {
        Log::Warning("ScriptDecodeJSON => Fetch : the answer is not a JSON object");
        return false;
    }
    return DecodeJSON_requestFetch(answer, pAnswer);
}

bool DecodeJSON::DecodeJSON_requestFetch(const Json& pDictionary, FetchAnswer& pAnswer) {
    if (!pDictionary.is_object()) return false;
    const auto user = pDictionary.find("user");
    pAnswer.email = user != pDictionary.end() && user->is_object() ? TextField(*user, "email") : std::nullopt;
    const auto kids = pDictionary.find("kids");
    if (kids == pDictionary.end()) return true;
    if (!kids->is_array()) {
        Log::Warning("ScriptDecodeJSON => Fetch : \"kids\" is not an array");
        return false;
    }
    std::vector<KidMessage> read;
    for (const Json& element : *kids) {
        KidMessage kid;
        if (!ReadKid(element, kid)) return false;
        read.push_back(std::move(kid));
    }
    pAnswer.hasKids = true;
    pAnswer.kids = std::move(read);
    return true;
}

bool DecodeJSON::ReadKid(const Json& pElement, KidMessage& pKid) {
    if (!pElement.is_object()) {
        Log::Warning("ScriptDecodeJSON => Fetch : a kid is not an object");
        return false;
    }
    pKid.firstName = TextField(pElement, "firstName");
    pKid.id = TextField(pElement, "id");
    pKid.gender = TextField(pElement, "gender");
    pKid.pictureUrl = TextField(pElement, "picture");
    pKid.state = std::make_shared<KidState>();
    if (const auto stateText = TextField(pElement, "state")) {
        pKid.state = FileManager::DeserializeDataFromString<KidState>(*stateText);
        if (!pKid.state) {
            Log::Warning("ScriptDecodeJSON => Fetch : a kid's state is not a KidState document");
            return false;
        }
    }
    return true;
}

bool DecodeJSON::DecodeJSON_requestChain(const std::optional<std::string>& pError,
                                         const std::optional<std::string>& pText, ChainAnswer& pAnswer) {
    if (pError || !pText) return false;
    const Json answer = ReadObject(*pText);
    if (answer.is_discarded()) {
        Log::Warning("DecodeJSON_requestChain :: the answer is not a JSON object");
        return false;
    }
    const auto results = answer.find("results");
    if (results == answer.end()) return true;
    if (!results->is_array()) {
        Log::Warning("DecodeJSON_requestChain :: null ret[\"results\"]");
        return true;
    }
    std::vector<FetchAnswer> fetches;
    for (const Json& result : *results) {
        if (!result.is_object()) {
            Log::Warning("DecodeJSON_requestChain :: a result is not an object");
            return false;
        }
        const auto body = result.find("body");
        if (body == result.end() || !body->is_object() || !body->contains("user") || !body->contains("kids")) continue;
        FetchAnswer fetch;
        if (!DecodeJSON_requestFetch(*body, fetch)) return false;
        fetches.push_back(std::move(fetch));
    }
    pAnswer.fetches = std::move(fetches);
    return true;
}
