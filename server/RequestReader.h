#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

// The readers of the bodies the app sends. Each checks the shape and the sizes
// and gives the values, or none with a short reason that the answer carries.
class RequestReader {
public:
    using Json = nlohmann::ordered_json;

    struct EnterBody {
        std::string apiKey;
        // Trimmed and lower-cased.
        std::string email;
        std::string password;
        std::string locale;
        // False: an unknown e-mail is refused instead of making an account.
        bool create = true;
    };

    struct KidBody {
        std::optional<std::string> token;
        std::string firstName;
        std::optional<std::string> gender;
        std::optional<std::string> pictureData;
        std::optional<bool> active;
        // A KidState XML document, in the form the app writes it.
        std::optional<std::string> state;
        // The kid's revision the change was made on.
        std::optional<std::string> revision;
        // Earlier revisions the device's copy came after besides it, newest
        // first (a copy merged with a store put back from an older backup
        // still follows what the device agreed on before).
        std::vector<std::string> history;
    };

    struct EventBody {
        std::optional<std::string> token;
        std::string type;
        std::optional<std::string> kidId;
        // The "data" object as JSON text.
        std::string data;
    };

    struct TicketBody {
        std::optional<std::string> token;
        std::string email;
        std::optional<std::string> phone;
        std::string message;
        std::string context;
    };

    struct SubRequest {
        std::string method;
        // The path below /api, with its query.
        std::string resource;
        Json body;
    };

    static constexpr std::size_t kMaxEmail = 254;
    static constexpr std::size_t kMaxPassword = 1024;
    static constexpr std::size_t kMinNewPassword = 6;
    static constexpr std::size_t kMaxFirstName = 200;
    static constexpr std::size_t kMaxState = 32u * 1024u * 1024u;
    static constexpr std::size_t kMaxPicture = 4u * 1024u * 1024u;
    static constexpr std::size_t kMaxEventData = 64u * 1024u;
    static constexpr std::size_t kMaxMessage = 20000;
    static constexpr std::size_t kMaxContext = 8000;
    static constexpr std::size_t kMaxSubRequests = 1000;
    static constexpr std::size_t kMaxRevision = 64;
    static constexpr std::size_t kMaxHistoryEntries = 256;
    static constexpr std::size_t kMaxKnownKids = 1000;

    // A JSON object, or none when the text is not one.
    static std::optional<Json> ParseObject(std::string_view pText, std::string& pError);

    static std::optional<EnterBody> ReadEnter(const Json& pBody, std::string& pError);
    // The e-mail of a forgot-password body, trimmed and lower-cased.
    static std::optional<std::string> ReadForgotPassword(const Json& pBody, std::string& pError);
    static std::optional<KidBody> ReadKid(const Json& pBody, std::string& pError);
    static std::optional<EventBody> ReadEvent(const Json& pBody, std::string& pError);
    static std::optional<TicketBody> ReadTicket(const Json& pBody, std::string& pError);
    static std::optional<std::vector<SubRequest>> ReadChain(const Json& pBody, std::string& pError);

    // The body's "token" when it is a non-empty string.
    static std::optional<std::string> Token(const Json& pBody);
    // The value of "token" in a query text ("?token=..."), percent-decoded.
    static std::optional<std::string> TokenOfQuery(std::string_view pQuery);
    // The value of pName in a query text, percent-decoded; none when absent.
    static std::optional<std::string> QueryValue(std::string_view pQuery, std::string_view pName);
    // The kids a fetch is current on, kid id to revision, from
    // "<kidId>.<revision>,<kidId>.<revision>"; malformed entries are left out.
    using KnownRevisions = std::unordered_map<std::string, std::string>;
    static KnownRevisions ReadKnownRevisions(std::string_view pList);
    // An e-mail address trimmed and lower-cased, or none when it has not the
    // form name@domain within the size limit.
    static std::optional<std::string> NormalisedEmail(std::string_view pEmail);
    // The object's "email", normalised; pError says why when it is not one.
    static std::optional<std::string> RequiredEmail(const Json& pObject, std::string& pError);
    // True for the Base64 of a PNG picture.
    static bool IsPngBase64(const std::string& pData);
    // A KidState XML document in the form the app writes it (elements beyond
    // its fields dropped), or none when the text is not one.
    static std::optional<std::string> KidStateAsTheAppWritesIt(const std::string& pState);

private:
    static std::optional<std::string> OptionalText(const Json& pObject, const char* pKey, std::size_t pMax,
                                                   std::string& pError);
};
