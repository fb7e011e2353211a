/*
 * Turns request bodies and query texts into checked values. A body goes through ParseObject first,
 * which bounds its nesting and refuses NUL characters; the Read methods rely on that and do not
 * check it again. They fetch members through the small helpers below, stop at a failed check and
 * return none with the reason in pError. A missing token is no such failure: it stays empty in the
 * result for the caller to judge. Nothing is kept between calls.
 */
#include "RequestReader.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "account/FileManager.h"
#include "account/KidState.h"
#include "account/messages/BoundedJson.h"

namespace {

using Json = RequestReader::Json;

std::string TrimmedLower(std::string_view pText) {
    const auto first = pText.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    const auto last = pText.find_last_not_of(" \t\r\n");
    std::string out(pText.substr(first, last - first + 1));
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can have.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Gives null both for a missing key and for a pObject that is no object, so callers may pass any
// JSON value. A member that is JSON null still gives a pointer, which is why callers test is_null
// themselves. The pointer refers into pObject and lasts no longer than it.
const Json* Member(const Json& pObject, const char* pKey) {
    if (!pObject.is_object()) return nullptr;
    const auto found = pObject.find(pKey);
    return found == pObject.end() ? nullptr : &*found;
}

const Json* ObjectMember(const Json& pObject, const char* pKey, std::string& pError) {
    const Json* member = Member(pObject, pKey);
    if (!member || !member->is_object()) {
        pError = std::string("\"") + pKey + "\" must be an object";
        return nullptr;
    }
    return member;
}

// The limit counts bytes, not characters: an "é" in UTF-8 takes two. An empty text is accepted, so
// readers that need content check for it afterwards.
std::optional<std::string> RequiredText(const Json& pObject, const char* pKey, std::size_t pMax, std::string& pError) {
    const Json* member = Member(pObject, pKey);
    if (!member || !member->is_string()) {
        pError = std::string("\"") + pKey + "\" must be a text";
        return std::nullopt;
    }
    const auto& text = member->get_ref<const std::string&>();
    if (text.size() > pMax) {
        pError = std::string("\"") + pKey + "\" is too long";
        return std::nullopt;
    }
    return text;
}

int HexValue(char pDigit) {
    if (pDigit >= '0' && pDigit <= '9') return pDigit - '0';
    if (pDigit >= 'a' && pDigit <= 'f') return pDigit - 'a' + 10;
    if (pDigit >= 'A' && pDigit <= 'F') return pDigit - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view pText) {
    std::string out;
    for (std::size_t i = 0; i < pText.size(); ++i) {
        // Both digits must be there: "%41" gives 4 * 16 + 1 = 65, an 'A', while "%4" at the end or
        // "%zz" is kept as written.
        if (pText[i] == '%' && i + 2 < pText.size()) {
            const int high = HexValue(pText[i + 1]);
            const int low = HexValue(pText[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += pText[i] == '+' ? ' ' : pText[i];
    }
    return out;
}

// PostgreSQL keeps no NUL in a text (it would cut the text there) and
// SQLite's text functions stop at one: no stored text may hold one. The
// nesting is bounded, so the walk is too.
bool HoldsNul(const Json& pValue) {
    if (pValue.is_string()) return pValue.get_ref<const std::string&>().find('\0') != std::string::npos;
    if (pValue.is_array()) return std::any_of(pValue.begin(), pValue.end(), HoldsNul);
    if (!pValue.is_object()) return false;
    // Keys are walked as well as values, since a key is text from the sender too.
    for (const auto& [key, member] : pValue.items()) {
        if (key.find('\0') != std::string::npos || HoldsNul(member)) return true;
    }
    return false;
}

}  // namespace

std::optional<Json> RequestReader::ParseObject(std::string_view pText, std::string& pError) {
    bool tooDeep = false;
    Json json = BoundedJson::Parse<Json>(pText, &tooDeep);
    if (tooDeep) {
        pError = "the body nests deeper than " + std::to_string(BoundedJson::kMaxDepth) + " levels";
        return std::nullopt;
    }
    // A discarded value is nlohmann's mark for text that did not parse. Valid JSON of another
    // kind, such as an array, is refused too, because the readers look members up by key.
    if (json.is_discarded() || !json.is_object()) {
        pError = "the body is not a JSON object";
        return std::nullopt;
    }
    // Must come after the depth check: HoldsNul calls itself once per level of nesting.
    if (HoldsNul(json)) {
        pError = "a text holds a NUL character";
        return std::nullopt;
    }
    return json;
}

// None has two meanings: with pError untouched the member is absent or null, with pError set it is
// wrong. A caller therefore clears pError before its calls and tests it after them. An empty text
// counts as present.
std::optional<std::string> RequestReader::OptionalText(const Json& pObject, const char* pKey, std::size_t pMax,
                                                       std::string& pError) {
    const Json* member = Member(pObject, pKey);
    if (!member || member->is_null()) return std::nullopt;
    if (!member->is_string()) {
        pError = std::string("\"") + pKey + "\" must be a text";
        return std::nullopt;
    }
    if (member->get_ref<const std::string&>().size() > pMax) {
        pError = std::string("\"") + pKey + "\" is too long";
        return std::nullopt;
    }
    return member->get<std::string>();
}

std::optional<std::string> RequestReader::NormalisedEmail(std::string_view pEmail) {
    const std::string email = TrimmedLower(pEmail);
    if (email.empty() || email.size() > kMaxEmail) return std::nullopt;
    const auto at = email.find('@');
    if (at == 0 || at == std::string::npos || at + 1 >= email.size() || email.find('@', at + 1) != std::string::npos) {
        return std::nullopt;
    }
    // Refuses blanks and control characters inside the address and the marks that delimit or list
    // addresses in a mail header. As c is unsigned, bytes from 0x80 up pass; as a signed char they
    // would be below ' ' and be refused.
    const bool clean = std::none_of(email.begin(), email.end(), [](unsigned char c) {
        return c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == ',' || c == ';' || c == '"';
    });
    return clean ? std::optional(email) : std::nullopt;
}

std::optional<RequestReader::EnterBody> RequestReader::ReadEnter(const Json& pBody, std::string& pError) {
    EnterBody body;
    const auto apiKey = RequiredText(pBody, "apiKey", 256, pError);
    if (!apiKey) return std::nullopt;
    body.apiKey = *apiKey;
    const Json* user = ObjectMember(pBody, "user", pError);
    if (!user) return std::nullopt;
    const auto email = RequiredEmail(*user, pError);
    if (!email) return std::nullopt;
    body.email = *email;
    const auto password = RequiredText(*user, "password", kMaxPassword, pError);
    if (!password) return std::nullopt;
    // Only an empty password is refused here; kMinNewPassword is not applied in this reader.
    if (password->empty()) {
        pError = "\"password\" is empty";
        return std::nullopt;
    }
    body.password = *password;
    // A bad locale must not stop the request, so its error goes into a local text that is dropped
    // and the locale ends up empty.
    std::string localeError;
    const auto locale = OptionalText(*user, "locale", 16, localeError);
    body.locale = locale ? *locale : "";
    // "de_AT" is kept, "de AT" is cleared as a whole rather than repaired.
    if (!std::all_of(body.locale.begin(), body.locale.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; })) {
        body.locale.clear();
    }
    // Absent or null leaves the default of true; only an explicit false changes it.
    if (const Json* create = Member(*user, "create"); create && !create->is_null()) {
        if (!create->is_boolean()) {
            pError = "\"create\" must be true or false";
            return std::nullopt;
        }
        body.create = create->get<bool>();
    }
    return body;
}

std::optional<std::string> RequestReader::ReadForgotPassword(const Json& pBody, std::string& pError) {
    const Json* user = ObjectMember(pBody, "user", pError);
    if (!user) return std::nullopt;
    return RequiredEmail(*user, pError);
}

std::optional<std::string> RequestReader::RequiredEmail(const Json& pObject, std::string& pError) {
    // The 64 extra bytes leave room for blanks around the address: up to 318 bytes are read, then
    // NormalisedEmail trims them and applies the limit of 254.
    const auto email = RequiredText(pObject, "email", kMaxEmail + 64, pError);
    if (!email) return std::nullopt;
    auto normalised = NormalisedEmail(*email);
    if (!normalised) pError = "\"email\" is not an e-mail address";
    return normalised;
}

// Absent, of another type and empty all give none without a reason, so a body reader goes on
// without a token.
std::optional<std::string> RequestReader::Token(const Json& pBody) {
    const Json* token = Member(pBody, "token");
    if (!token || !token->is_string() || token->get_ref<const std::string&>().empty()) return std::nullopt;
    return token->get<std::string>();
}

std::optional<std::string> RequestReader::TokenOfQuery(std::string_view pQuery) {
    auto token = QueryValue(pQuery, "token");
    // A query text does not pass through ParseObject, and "%00" decodes to a NUL, so the check is
    // made here again.
    if (token && (token->empty() || token->find('\0') != std::string::npos)) return std::nullopt;
    return token;
}

std::optional<std::string> RequestReader::QueryValue(std::string_view pQuery, std::string_view pName) {
    if (!pQuery.empty() && pQuery.front() == '?') pQuery.remove_prefix(1);
    while (!pQuery.empty()) {
        const auto end = pQuery.find('&');
        const std::string_view pair = pQuery.substr(0, end);
        // The '=' must follow the name directly, so "tokens=x" is no match for "token"; the size
        // test comes first because it keeps pair[pName.size()] in range. The first match wins. In
        // "?a=1&token=x%20y" the pair "a=1" is passed over and the second gives "x y".
        if (pair.size() > pName.size() && pair.substr(0, pName.size()) == pName && pair[pName.size()] == '=') {
            return PercentDecoded(pair.substr(pName.size() + 1));
        }
        if (end == std::string_view::npos) break;
        pQuery.remove_prefix(end + 1);
    }
    return std::nullopt;
}

RequestReader::KnownRevisions RequestReader::ReadKnownRevisions(std::string_view pList) {
    KnownRevisions known;
    while (!pList.empty() && known.size() < kMaxKnownKids) {
        const auto end = pList.find(',');
        const std::string_view entry = pList.substr(0, end);
        const auto dot = entry.find('.');
        // The first dot splits the entry, so a revision may hold further dots but a kid id may
        // not. "7.ab,8.,9.cd" gives 7 to "ab" and 9 to "cd"; "8." has no revision and is left out.
        // For a kid named twice, emplace keeps the first revision.
        if (dot != std::string_view::npos && dot > 0 && dot + 1 < entry.size() && entry.size() - dot - 1 <= kMaxRevision) {
            known.emplace(std::string(entry.substr(0, dot)), std::string(entry.substr(dot + 1)));
        }
        if (end == std::string_view::npos) break;
        pList.remove_prefix(end + 1);
    }
    return known;
}

bool RequestReader::IsPngBase64(const std::string& pData) {
    // Decoded bytes are never more than the Base64 characters, so a buffer of the text's length is
    // enough.
    std::string bytes(pData.size(), '\0');
    std::size_t length = 0;
    // Blanks and line breaks within the text are skipped. With no end pointer passed, sodium also
    // reports failure when anything is left over after the Base64.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), pData.data(), pData.size(),
                          " \r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return false;
    }
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The signature alone is not enough, at least one byte must follow it. The picture itself is
    // not decoded.
    return length > sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

// Read by the app's own reader and written again by its writer: what the
// server keeps, every device can read back, and elements the app never
// writes (which no device would ever be served back) are not kept.
std::optional<std::string> RequestReader::KidStateAsTheAppWritesIt(const std::string& pState) {
    const auto state = FileManager::DeserializeDataFromString<KidState>(pState);
    if (!state) return std::nullopt;
    return FileManager::SerializeDataToString(*state);
}

std::optional<RequestReader::KidBody> RequestReader::ReadKid(const Json& pBody, std::string& pError) {
    KidBody body;
    body.token = Token(pBody);
    const Json* kid = ObjectMember(pBody, "kid", pError);
    if (!kid) return std::nullopt;
    const auto firstName = RequiredText(*kid, "firstName", kMaxFirstName, pError);
    if (!firstName) return std::nullopt;
    if (firstName->empty()) {
        pError = "\"firstName\" is empty";
        return std::nullopt;
    }
    body.firstName = *firstName;
    // OptionalText leaves pError alone on success, so it has to be empty here for the one test
    // after the four calls to hold for all of them. If several are wrong, the last reason is the
    // one reported.
    pError.clear();
    body.gender = OptionalText(*kid, "gender", 32, pError);
    body.pictureData = OptionalText(*kid, "pictureData", kMaxPicture, pError);
    body.state = OptionalText(*kid, "state", kMaxState, pError);
    body.revision = OptionalText(*kid, "revision", kMaxRevision, pError);
    if (!pError.empty()) return std::nullopt;
    if (const Json* history = Member(*kid, "history"); history && !history->is_null()) {
        if (!history->is_array() || history->size() > kMaxHistoryEntries) {
            // The 256 is written out in the text: change it together with kMaxHistoryEntries.
            pError = "\"history\" must be a list of at most 256 revisions";
            return std::nullopt;
        }
        for (const Json& entry : *history) {
            if (!entry.is_string() || entry.get_ref<const std::string&>().size() > kMaxRevision) {
                pError = "\"history\" must be a list of revisions";
                return std::nullopt;
            }
            body.history.push_back(entry.get<std::string>());
        }
    }
    // Comes after the kMaxPicture check above, which bounds how much is decoded.
    if (body.pictureData && !IsPngBase64(*body.pictureData)) {
        pError = "\"pictureData\" is not a PNG picture in Base64";
        return std::nullopt;
    }
    // The outer test keeps an absent state apart from an unreadable one: from here on none means
    // that the document could not be read.
    if (body.state) {
        body.state = KidStateAsTheAppWritesIt(*body.state);
        if (!body.state) {
            pError = "\"state\" is not a KidState document";
            return std::nullopt;
        }
    }
    // Stays none when not sent, so the caller can tell that from an explicit false.
    if (const Json* active = Member(*kid, "active"); active && !active->is_null()) {
        if (!active->is_boolean()) {
            pError = "\"active\" must be true or false";
            return std::nullopt;
        }
        body.active = active->get<bool>();
    }
    return body;
}

std::optional<RequestReader::EventBody> RequestReader::ReadEvent(const Json& pBody, std::string& pError) {
    EventBody body;
    body.token = Token(pBody);
    const Json* event = ObjectMember(pBody, "event", pError);
    if (!event) return std::nullopt;
    const auto type = RequiredText(*event, "type", 64, pError);
    if (!type) return std::nullopt;
    body.type = *type;
    const Json* data = Member(*event, "data");
    if (data && !data->is_null() && !data->is_object()) {
        pError = "\"data\" must be an object";
        return std::nullopt;
    }
    // Absent or null data becomes "{}", so body.data is the text of an object in every case. The
    // limit below applies to this compact text, not to the sender's spacing.
    body.data = data && data->is_object() ? data->dump() : "{}";
    if (body.data.size() > kMaxEventData) {
        pError = "\"data\" is too long";
        return std::nullopt;
    }
    if (data && data->is_object()) {
        const Json* kidId = Member(*data, "kidId");
        // An unusable kidId is passed over instead of refusing the event; it still stands in
        // body.data as sent.
        if (kidId && kidId->is_string() && !kidId->get_ref<const std::string&>().empty() &&
            kidId->get_ref<const std::string&>().size() <= 64) {
            body.kidId = kidId->get<std::string>();
        }
    }
    return body;
}

std::optional<RequestReader::TicketBody> RequestReader::ReadTicket(const Json& pBody, std::string& pError) {
    TicketBody body;
    body.token = Token(pBody);
    const Json* ticket = ObjectMember(pBody, "ticket", pError);
    if (!ticket) return std::nullopt;
    const auto email = RequiredEmail(*ticket, pError);
    if (!email) return std::nullopt;
    body.email = *email;
    const auto message = RequiredText(*ticket, "message", kMaxMessage, pError);
    if (!message) return std::nullopt;
    // Blanks alone count as empty, but an accepted message keeps its surrounding blanks.
    if (message->find_first_not_of(" \t\r\n") == std::string::npos) {
        pError = "\"message\" is empty";
        return std::nullopt;
    }
    body.message = *message;
    pError.clear();
    body.phone = OptionalText(*ticket, "phone", 64, pError);
    // value_or turns a wrong context into "" just like an absent one; only the pError test below
    // tells them apart.
    body.context = OptionalText(*ticket, "context", kMaxContext, pError).value_or("");
    if (!pError.empty()) return std::nullopt;
    return body;
}

std::optional<std::vector<RequestReader::SubRequest>> RequestReader::ReadChain(const Json& pBody,
                                                                              std::string& pError) {
    const Json* requests = Member(pBody, "requests");
    if (!requests || !requests->is_array()) {
        pError = "\"requests\" must be an array";
        return std::nullopt;
    }
    if (requests->size() > kMaxSubRequests) {
        pError = "too many requests in one chain";
        return std::nullopt;
    }
    std::vector<SubRequest> subRequests;
    for (const auto& element : *requests) {
        SubRequest request;
        // An element that is no object fails here too, since Member finds nothing in it. One bad
        // element refuses the whole chain, even when those before it were read.
        const auto method = RequiredText(element, "method", 8, pError);
        if (!method) return std::nullopt;
        const auto resource = RequiredText(element, "resource", 4096, pError);
        if (!resource) return std::nullopt;
        request.method = *method;
        request.resource = *resource;
        // Copied without a look at its shape; when absent, the body stays JSON null.
        if (const Json* body = Member(element, "body")) request.body = *body;
        subRequests.push_back(std::move(request));
    }
    return subRequests;
}
