/*
 * Turns the texts the server answers into the structs the caller applies to the account. An answer
 * passes through ReadObject, which parses it with a nesting limit, and its fields are then looked
 * up by key and type. A chain answer is read result by result, and a result that carries a fetch
 * or a kid goes through the same readers as a plain fetch, so a kid has one set of rules
 * everywhere. Nothing is kept between calls. A reader that fails may already have set the e-mail,
 * so callers must look at the returned flag first.
 */
#include "account/messages/DecodeJSON.h"

#include "account/FileManager.h"
#include "account/messages/BoundedJson.h"
#include "engine/Log.h"

using Json = DecodeJSON::Json;

namespace {

// The answer as a JSON object, or a discarded value when it is not one.
Json ReadObject(const std::string& pText) {
    // Text that does not parse or nests too deep comes back discarded, which is not an object
    // either, so one test covers it together with valid JSON of another kind, such as [1].
    Json value = BoundedJson::Parse<Json>(pText);
    if (!value.is_object()) return Json(Json::value_t::discarded);
    return value;
}

}  // namespace

// A missing key, a null and a value of another type all give none; an empty string is kept as a
// text.
std::optional<std::string> DecodeJSON::TextField(const Json& pObject, const char* pKey) {
    const auto found = pObject.find(pKey);
    if (found == pObject.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

bool DecodeJSON::DecodeJSON_requestEnter(const std::optional<std::string>& pError,
                                         const std::optional<std::string>& pText, const std::string& pJson,
                                         EnterAnswer& pAnswer) {
    // The e-mail is taken from the request that was sent, and before the error check, so it is
    // filled even when the enter fails. The value is const, so contains must come before the
    // brackets: indexing a const object with an absent key is not allowed.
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
    // Unlike in a chain, no body here is a success: pAnswer stays as it was passed, with hasKids
    // false if it is fresh.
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
    // Assigned in both cases, so an e-mail left in pAnswer from before is cleared when the answer
    // names none.
    pAnswer.email = user != pDictionary.end() && user->is_object() ? TextField(*user, "email") : std::nullopt;
    const auto kids = pDictionary.find("kids");
    // Without "kids" hasKids is not touched, while an empty array sets it to true with no kids.
    // The caller must be able to tell the two apart.
    if (kids == pDictionary.end()) return true;
    if (!kids->is_array()) {
        Log::Warning("ScriptDecodeJSON => Fetch : \"kids\" is not an array");
        return false;
    }
    // Kids gather in a local list and are handed over only when all have been read. If the third
    // of five is bad, pAnswer gets none of them.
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

// Fills one kid for both the fetch and the chain readers. The lists are appended to, so pKid must
// be fresh. Text fields that are missing or of another type become none; an unreadable state
// refuses the kid, and with it the whole answer.
bool DecodeJSON::ReadKid(const Json& pElement, KidMessage& pKid) {
    if (!pElement.is_object()) {
        Log::Warning("ScriptDecodeJSON => Fetch : a kid is not an object");
        return false;
    }
    pKid.firstName = TextField(pElement, "firstName");
    pKid.id = TextField(pElement, "id");
    pKid.revision = TextField(pElement, "revision");
    if (const auto history = pElement.find("history"); history != pElement.end() && history->is_array()) {
        for (const Json& entry : *history) {
            // Entries that are not strings are passed over without failing the kid.
            if (entry.is_string()) pKid.history.push_back(entry.get<std::string>());
        }
    }
    if (const auto deleted = pElement.find("deleted"); deleted != pElement.end() && deleted->is_array()) {
        for (const Json& entry : *deleted) {
            if (entry.is_string()) pKid.deleted.push_back(entry.get<std::string>());
        }
    }
    pKid.unchanged = pElement.value("unchanged", false) == true;
    if (const auto active = pElement.find("active"); active != pElement.end() && active->is_boolean()) pKid.active = active->get<bool>();
    pKid.gender = TextField(pElement, "gender");
    pKid.pictureUrl = TextField(pElement, "picture");
    // A kid without a state text gets an empty KidState, so the pointer is set whenever this
    // method returns true. A text that is present but does not deserialize gives null and is
    // refused below.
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
    // A chain always has results: an answer without them took nothing.
    const auto results = answer.find("results");
    if (results == answer.end() || !results->is_array()) {
        Log::Warning("DecodeJSON_requestChain :: the answer has no \"results\" array");
        return false;
    }
    // Filled apart from pAnswer, which is replaced in one step at the end and is left untouched if
    // any result is bad.
    ChainAnswer read;
    for (const Json& result : *results) {
        ChainResult entry;
        // The list of fetches is passed along because a result may hold a whole fetch answer; its
        // entry still goes into results, which keeps one entry per sub-request.
        if (!ReadResult(result, entry, read.fetches)) return false;
        read.results.push_back(std::move(entry));
    }
    pAnswer = std::move(read);
    return true;
}

bool DecodeJSON::ReadResult(const Json& pResult, ChainResult& pRead, std::vector<FetchAnswer>& pFetches) {
    if (!pResult.is_object()) {
        Log::Warning("DecodeJSON_requestChain :: a result is not an object");
        return false;
    }
    const auto status = pResult.find("status");
    // An answer of the older form, without a status, succeeded when it has a body.
    pRead.status = status != pResult.end() && status->is_number_integer() ? status->get<int>() : 200;
    pRead.method = TextField(pResult, "method").value_or("");
    pRead.resource = TextField(pResult, "resource").value_or("");
    const auto body = pResult.find("body");
    // A result without a body is valid: it keeps its status, method and resource, and has no kid.
    if (body == pResult.end() || !body->is_object()) return true;
    // A status of 200 with both keys marks a fetch answer, which goes to pFetches and leaves
    // pRead.kid empty. A 409 carrying "kid" falls through to the single kid below.
    if (pRead.status == 200 && body->contains("user") && body->contains("kids")) {
        FetchAnswer fetch;
        if (!DecodeJSON_requestFetch(*body, fetch)) return false;
        pFetches.push_back(std::move(fetch));
        return true;
    }
    const auto kid = body->find("kid");
    if (kid != body->end() && kid->is_object()) {
        KidMessage message;
        if (!ReadKid(*kid, message)) return false;
        pRead.kid = std::move(message);
    }
    return true;
}
