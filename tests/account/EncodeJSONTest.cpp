/*
 * Calls the builders of request bodies with small inputs and checks the JSON they make by key
 * order, by exact text or by single values. The chain tests fill a ChainContent, pass it through
 * Requests with a chain type and read the "requests" array: kids first, then cached requests, then
 * what the type adds. The update and send flags of a kid decide whether it appears there and with
 * which method. The time tests at the end check the written offset, and one of them changes the
 * process's time zone and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "account/FileManager.h"
#include "account/messages/EncodeJSON.h"

namespace {

using Json = EncodeJSON::Json;

// Gives each kid a name and a state of its own, so a test varies just the id and the two flags
// that decide whether and how the kid is sent. By default the kid counts as not yet accepted by
// the server.
KidMessage Kid(std::optional<std::string> pId, KidFlagUpdate pUpdate, KidFlagSend pSend = KidFlagSend::STATE_NONE) {
    KidMessage kid;
    kid.id = std::move(pId);
    kid.firstName = "Zoe";
    kid.flagUpdate = pUpdate;
    kid.flagSend = pSend;
    kid.state = std::make_shared<KidState>();
    kid.state->LibertyList = {"0|2|2|1,0,0"};
    return kid;
}

// Returns the keys in iteration order. The expected orders are not alphabetical (apiKey, user,
// device), so these checks hold only while Json is a type that keeps insertion order.
std::vector<std::string> Keys(const Json& pObject) {
    std::vector<std::string> keys;
    for (const auto& item : pObject.items()) keys.push_back(item.key());
    return keys;
}

// Gives a null Json when the builder made no body, so a test can tell "nothing to send" with
// is_null() instead of dereferencing an empty optional.
Json Requests(RequestChainType pType, const EncodeJSON::ChainContent& pContent) {
    const auto body = EncodeJSON::CreateParam_RequestChain(pType, pContent);
    if (!body) return Json();
    return Json::parse(*body)["requests"];
}

}  // namespace

TEST(EncodeJSON, EnterBodyKeepsItsKeyOrder) {
    const Json body = Json::parse(EncodeJSON::CreateParam_RequestEnter("k", "a@b.c", "pw", "fr", "", "android", "Linux 6", "PC"));
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"apiKey", "user", "device"}));
    EXPECT_EQ(Keys(body["user"]), (std::vector<std::string>{"email", "locale", "password"}));
    EXPECT_EQ(Keys(body["device"]), (std::vector<std::string>{"vendorId", "platform", "version", "product"}));
    EXPECT_EQ(body["user"]["locale"], "fr");
    // An empty vendor id is sent as an empty string; the key is not dropped, unlike the optional
    // keys of the kid bodies.
    EXPECT_EQ(body["device"]["vendorId"], "");
}

TEST(EncodeJSON, ForgotPasswordNeedsAnEmail) {
    EXPECT_EQ(EncodeJSON::CreateParam_RequestForgotPassword("a@b.c"), R"({"user":{"email":"a@b.c"}})");
    // Caught by hand because the message is checked as well as the type. Should nothing be thrown,
    // FAIL ends the test.
    try {
        EncodeJSON::CreateParam_RequestForgotPassword(std::nullopt);
        FAIL() << "built a body without an e-mail";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "User email field is null");
    }
}

// An optional value is left out both when it is absent and when it is an empty string: gender ""
// and no gender give the same keys, and so do picture "" and no picture. A null state drops its
// key too. The create rows carry "at", the update rows do not, and "active" shows up just in the
// row that deletes.
TEST(EncodeJSON, KidBodiesLeaveOptionalKeysOut) {
    struct Case {
        const char* name;
        Json body;
        std::vector<std::string> kidKeys;
    };
    const auto state = std::make_shared<KidState>();
    const Case cases[] = {
        {"create, nothing optional", EncodeJSON::CreateParam_RequestCreateKid("t", "Zoe", std::nullopt, nullptr, ""),
         {"firstName", "at"}},
        {"create, all", EncodeJSON::CreateParam_RequestCreateKid("t", "Zoe", "UE5H", state, "F"),
         {"firstName", "pictureData", "gender", "at", "state"}},
        {"create, empty picture", EncodeJSON::CreateParam_RequestCreateKid("t", "Zoe", "", state, std::nullopt),
         {"firstName", "at", "state"}},
        {"update, plain", EncodeJSON::CreateParam_RequestUpdateKid("t", "Zoe", std::nullopt, false, state, ""),
         {"firstName", "state"}},
        {"update, delete with picture", EncodeJSON::CreateParam_RequestUpdateKid("t", "Zoe", "UE5H", true, state, "M"),
         {"firstName", "gender", "pictureData", "active", "state"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keys(c.body), (std::vector<std::string>{"token", "kid"}));
        EXPECT_EQ(Keys(c.body["kid"]), c.kidKeys);
    }
    // The rows are addressed by index from here on (0 create, 1 create with all, 4 delete), so a
    // new row belongs at the end of the table. An empty "at" stays in the body, unlike the
    // optional keys.
    EXPECT_EQ(cases[0].body["kid"]["at"], "");
    // A deletion travels as an update whose "active" is false, and has no request form of its own.
    EXPECT_EQ(cases[4].body["kid"]["active"], false);
    // The state travels as a KidState document inside a string.
    const auto read = FileManager::DeserializeDataFromString<KidState>(cases[1].body["kid"]["state"].get<std::string>());
    ASSERT_TRUE(read);
    // Compared with the object that was encoded, so the value must survive being written into the
    // string and read out of it.
    EXPECT_EQ(read->lastUpdate, state->lastUpdate);
}

// A create is a POST to /kids, while updates and deletions are PUTs to /kids/ followed by the id,
// which leaves a bare "/kids/" when there is none. STATE_SEND marks a change the server has
// already accepted: sending it again could create the same kid twice, so such a kid is skipped
// whatever its update flag says.
TEST(EncodeJSON, ChainPicksKidsByTheirFlags) {
    struct Case {
        const char* name;
        KidMessage kid;
        const char* method;  // nullptr: not sent
        const char* resource;
    };
    const Case cases[] = {
        {"update", Kid("7", KidFlagUpdate::STATE_UPDATE), "PUT", "/kids/7"},
        {"update with picture", Kid("7", KidFlagUpdate::STATE_UPDATE_WITH_AVATAR), "PUT", "/kids/7"},
        {"delete without id", Kid(std::nullopt, KidFlagUpdate::STATE_DELETE), "PUT", "/kids/"},
        {"create", Kid(std::nullopt, KidFlagUpdate::STATE_CREATE), "POST", "/kids"},
        {"create already accepted", Kid(std::nullopt, KidFlagUpdate::STATE_CREATE, KidFlagSend::STATE_SEND), nullptr, ""},
        {"update already accepted", Kid("7", KidFlagUpdate::STATE_UPDATE, KidFlagSend::STATE_SEND), nullptr, ""},
        {"nothing to send", Kid("7", KidFlagUpdate::STATE_NONE), nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeJSON::ChainContent content;
        content.token = "t";
        content.kids = {c.kid};
        const Json requests = Requests(RequestChainType::ChainOnly, content);
        // The kid is the whole content here, so when it is skipped there is no body at all, not an
        // empty "requests" array. The checks below would then have no element to look at.
        if (!c.method) {
            EXPECT_TRUE(requests.is_null()) << requests.dump();
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]["method"], c.method);
        EXPECT_EQ(requests[0]["resource"], c.resource);
        EXPECT_EQ(requests[0]["body"]["token"], "t");
    }
}

// Both kids hold the same picture data and differ in the flag, so it is the flag and not the
// presence of a picture that decides whether the picture is uploaded.
TEST(EncodeJSON, ChainSendsThePictureOnlyWithAnAvatarChange) {
    KidMessage plain = Kid("1", KidFlagUpdate::STATE_UPDATE);
    plain.pictureData = "UE5H";
    KidMessage avatar = Kid("2", KidFlagUpdate::STATE_UPDATE_WITH_AVATAR);
    avatar.pictureData = "UE5H";
    EncodeJSON::ChainContent content;
    content.kids = {plain, avatar};
    const Json requests = Requests(RequestChainType::ChainOnly, content);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0]["body"]["kid"].contains("pictureData"));
    EXPECT_EQ(requests[1]["body"]["kid"]["pictureData"], "UE5H");
    // No token was set on the content. The key is still written, with null as its value.
    EXPECT_TRUE(requests[0]["body"]["token"].is_null());
}

// Every type starts with the same six requests: indices 0 and 1 are the kids, 2 to 5 the cached
// requests in their stored order. What the type adds begins at index 6, which the checks after the
// loop rely on.
TEST(EncodeJSON, ChainAssemblesKidsThenStoredThenItsType) {
    EncodeJSON::ChainContent content;
    content.token = "tok";
    content.currentKidId = "k9";
    content.kids = {Kid("1", KidFlagUpdate::STATE_UPDATE), Kid(std::nullopt, KidFlagUpdate::STATE_CREATE)};
    // One cached request for each case of the rewriting: a token of its own and a null kid, a body
    // that does not parse, a URL without a usable path whose body is an array, and a null token
    // with a kid of its own.
    content.cachedRequests = {{"POST", "https://h/api/events", R"({"token":"old","event":{"data":{"kidId":null}}})"},
                              {"POST", "https://h/api/events", "not json"},
                              {"POST", "nourl", "[1]"},
                              {"POST", "https://h/api/events", R"({"token":null,"event":{"data":{"kidId":"k2"}}})"}};
    // The first has neither token nor kid and needs both filled in; the second has an empty token
    // but already names its kid.
    content.notLoggedInRequests = {{"POST", "https://h/api/events", R"({"token":null,"event":{"data":{"kidId":""}}})"},
                                   {"POST", "https://h/api/events", R"({"token":"","event":{"data":{"kidId":"k1"}}})"}};

    struct Case {
        RequestChainType type;
        std::vector<std::string> resources;
    };
    // None and ChainOnly build the same list. The requests stored while logged out go out with
    // ChainAndNonLogged alone, after the cached ones.
    const Case cases[] = {
        {RequestChainType::None, {"/kids/1", "/kids", "/events", "/events", "/", "/events"}},
        {RequestChainType::ChainOnly, {"/kids/1", "/kids", "/events", "/events", "/", "/events"}},
        {RequestChainType::ChainAndFetch, {"/kids/1", "/kids", "/events", "/events", "/", "/events", "/fetch?token=tok&known="}},
        {RequestChainType::ChainAndLogOut, {"/kids/1", "/kids", "/events", "/events", "/", "/events", "/logout"}},
        {RequestChainType::ChainAndNonLogged, {"/kids/1", "/kids", "/events", "/events", "/", "/events", "/events", "/events"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        const Json requests = Requests(c.type, content);
        std::vector<std::string> resources;
        for (const Json& request : requests) resources.push_back(request["resource"]);
        EXPECT_EQ(resources, c.resources);
        // A cached report keeps the token it was built with; a body that is not an object is null.
        EXPECT_EQ(requests[2]["body"]["token"], "old");
        // The null kid stays null although the content names k9 as the current one: filling in the
        // current kid is reserved for reports made while logged out.
        EXPECT_TRUE(requests[2]["body"]["event"]["data"]["kidId"].is_null());
        EXPECT_TRUE(requests[3]["body"].is_null());
        EXPECT_TRUE(requests[4]["body"].is_null());
        // One stored without its token gets the chain's; its kid stays.
        EXPECT_EQ(requests[5]["body"]["token"], "tok");
        EXPECT_EQ(requests[5]["body"]["event"]["data"]["kidId"], "k2");
    }
    const Json logOut = Requests(RequestChainType::ChainAndLogOut, content);
    EXPECT_EQ(logOut[6]["method"], "POST");
    // The double braces hold one key-value pair, which the JSON library reads as an object and not
    // as an array.
    EXPECT_EQ(logOut[6]["body"], Json({{"token", "tok"}}));
    const Json fetch = Requests(RequestChainType::ChainAndFetch, content);
    EXPECT_EQ(fetch[6]["method"], "GET");
    // The fetch carries its token in the query of its resource, so as a GET it needs no body.
    EXPECT_FALSE(fetch[6].contains("body"));
    // Reports made while logged out are credited to the account and to the kid it has now.
    const Json anonymous = Requests(RequestChainType::ChainAndNonLogged, content);
    EXPECT_EQ(anonymous[6]["body"]["token"], "tok");
    EXPECT_EQ(anonymous[6]["body"]["event"]["data"]["kidId"], "k9");
    // An empty token counts as missing, just like the null one before it, and is replaced by the
    // chain's.
    EXPECT_EQ(anonymous[7]["body"]["token"], "tok");
    // A kid named in the report wins over the current one: k1 stays, and k9 is used only where the
    // id was empty.
    EXPECT_EQ(anonymous[7]["body"]["event"]["data"]["kidId"], "k1");
}

// A kid without a pending change adds no request, and the two types tried first add none of their
// own here, so the builder returns an empty optional and the caller has nothing to post.
TEST(EncodeJSON, EmptyChainBuildsNoBody) {
    EncodeJSON::ChainContent content;
    content.token = "t";
    content.kids = {Kid("1", KidFlagUpdate::STATE_NONE)};
    EXPECT_FALSE(EncodeJSON::CreateParam_RequestChain(RequestChainType::ChainOnly, content));
    EXPECT_FALSE(EncodeJSON::CreateParam_RequestChain(RequestChainType::ChainAndNonLogged, content));
    // A fetch chain with nothing else holds the fetch alone, without a body.
    const Json requests = Requests(RequestChainType::ChainAndFetch, content);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Keys(requests[0]), (std::vector<std::string>{"method", "resource"}));
}

// Compares whole texts, so key order counts as well. Absent values are treated in two ways:
// feedback drops the token and an empty phone, and the event drops label and extra, but a missing
// kidId is written as null.
TEST(EncodeJSON, FeedbackAndEventBodies) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"feedback logged in", EncodeJSON::CreateParam_FeedBackJSON("t", "a@b.c", "0612", "Hi", "ctx"),
         R"({"token":"t","ticket":{"email":"a@b.c","phone":"0612","message":"Hi","context":"ctx"}})"},
        {"feedback logged out, no phone", EncodeJSON::CreateParam_FeedBackJSON(std::nullopt, "a@b.c", "", "Hi", "ctx"),
         R"({"ticket":{"email":"a@b.c","message":"Hi","context":"ctx"}})"},
        {"end of level, no label", EncodeJSON::CreateParam_RequestEventsEndGame("t", std::nullopt, "w", "s", "e", "x", 3,
                                                                                true, false, 2, 1, std::nullopt, std::nullopt),
         R"({"token":"t","event":{"type":"endLevel","data":{"kidId":null,"word":"w","start":"s","end":"e",)"
         R"("exercice":"x","level":3,"success":true,"abort":false,"tryCount":2,"clueCount":1}}})"},
        {"end of level, label and extra", EncodeJSON::CreateParam_RequestEventsEndGame("t", "k", "w", "s", "e", "x", 0, false,
                                                                                       true, 0, 0, "L", "E"),
         R"({"token":"t","event":{"type":"endLevel","data":{"kidId":"k","word":"w","start":"s","end":"e",)"
         R"("exercice":"x","level":0,"success":false,"abort":true,"tryCount":0,"clueCount":0,"label":"L","extra":"E"}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
    // The launch event has a "start" that is not passed in, so its text cannot be given ahead and
    // the body is parsed and checked by key. Unlike in feedback, a missing token is written as
    // null here.
    const Json launch = Json::parse(EncodeJSON::CreateParam_RequestEventsLaunch(std::nullopt, std::nullopt));
    EXPECT_TRUE(launch["token"].is_null());
    EXPECT_EQ(launch["event"]["type"], "launch");
    EXPECT_EQ(Keys(launch["event"]["data"]), (std::vector<std::string>{"kidId", "start", "at"}));
    EXPECT_EQ(launch["event"]["data"]["at"], "");
}

TEST(EncodeJSON, LocalTimeCarriesItsOffset) {
    // tm_year counts from 1900 and tm_mon from 0, so 120 and 2 stand for March 2020.
    std::tm local{};
    local.tm_year = 120;
    local.tm_mon = 2;
    local.tm_mday = 1;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    struct Case {
        long offset;
        const char* expected;
    };
    // Offsets are seconds east of UTC: 19800 is 5 * 3600 + 1800 and gives +05:30:00. For -12600
    // the sign is written once and the rest comes from the absolute value, -03:30:00; rounding
    // down to whole hours first would give -04.
    const Case cases[] = {
        {3600, "2020-03-01T14:05:09+01:00:00"},   {-4 * 3600, "2020-03-01T14:05:09-04:00:00"},
        {0, "2020-03-01T14:05:09+00:00:00"},      {19800, "2020-03-01T14:05:09+05:30:00"},
        {-(3 * 3600 + 1800), "2020-03-01T14:05:09-03:30:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeJSON::FormatLocalTime(local, c.offset), c.expected);
}

TEST(EncodeJSON, UtcTimeInAZoneFiveAndAHalfHoursAhead) {
    const char* before = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv. After that, the pointer
    // serves only to tell whether TZ was set at all.
    const std::string saved = before ? before : "";
    // POSIX zone strings count the offset westwards, so the minus sign puts this zone 5:30 ahead
    // of UTC.
    setenv("TZ", "IST-5:30", 1);
    tzset();
    const std::string text = EncodeJSON::UtcTime();
    // Put back before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests would run in this zone. A TZ that was not set is removed again, since an empty
    // value is not the same as none.
    if (before) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    // 19 characters of date and time, as in 2020-03-01T14:05:09, and 9 of offset make 28. The
    // offset must therefore start at index 19.
    ASSERT_EQ(text.size(), 28u) << text;
    EXPECT_EQ(text.substr(19), "+05:30:00");
}
