// The account API through real HTTP against tessary-server, on both stores.
#include "ServerTestBase.h"

namespace {

// Runs the account endpoints over HTTP and checks both the replies and the rows they leave in the
// store. A login gives a token, which then goes with the later requests: in the query string for a
// fetch, in the JSON body for the others. Requests are sent directly under /api or bundled in a
// chain, whose reply has one status of its own and one result for each request, in the same order.
// A fetch afterwards, or a direct SQL query, shows whether a change was stored, so the order of
// calls within a test matters.
class AccountApiTest : public ServerTestBase {};
TESSARY_ON_BOTH_STORES(AccountApiTest);

// One endpoint both signs up and logs in: an unknown address makes an account, a known one must
// come with its password. The address is trimmed and lowercased before it is looked up and stored.
TEST_P(AccountApiTest, EnterCreatesTheAccountThenLogsIntoIt) {
    const std::string first = Enter(*server, "Parent@Example.org");
    EXPECT_EQ(first.size(), 64u);
    // The same address, typed another way, is the same account.
    const std::string second = Enter(*server, "  parent@example.ORG ");
    EXPECT_EQ(second.size(), 64u);
    // Each login opens a session of its own. The loop below fetches with both tokens, so the
    // second login must not end the first session.
    EXPECT_NE(first, second);
    // A wrong password for a known address is refused; it neither resets the account nor makes a
    // second one, as the single account row further down confirms.
    EXPECT_EQ(Post(*server, "/api/enter", EnterBody("parent@example.org", "pastels")).status, 401);

    for (const auto& token : {first, second}) {
        const Reply fetched = Fetch(*server, token);
        ASSERT_EQ(fetched.status, 200) << fetched.text;
        EXPECT_EQ(fetched.body["user"]["email"], "parent@example.org");
        EXPECT_EQ(fetched.body["user"]["locale"], "fr");
        // An account without kids answers with an empty list; a null here would fail the
        // comparison.
        EXPECT_EQ(fetched.body["kids"], Json::array());
    }
    // Only the tokens' digests are stored.
    for (const auto& row : Query(*server, "SELECT token_hash FROM sessions")) {
        EXPECT_NE(row[0], first);
        EXPECT_NE(row[0], second);
    }
    const auto hashes = Query(*server, "SELECT password_hash FROM accounts");
    // Three spellings of the address were sent, yet there is one row. The test stops here on
    // another count because the next line reads the first row.
    ASSERT_EQ(hashes.size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, so this is a test of the
    // prefix: the stored text must be in Argon2id's encoded form.
    EXPECT_EQ(hashes[0][0]->rfind("$argon2id$", 0), 0u);
}

// Sends each bad body in turn, expects its status with an error text, then checks that no account
// came of any of them.
TEST_P(AccountApiTest, EnterRefusesBodiesOfTheWrongShape) {
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // Each variant starts from a complete body and spoils one thing, so a refusal has a single
    // possible cause.
    Json noUser = EnterBody("a@b.org", "crayons");
    noUser.erase("user");
    Json noKey = EnterBody("a@b.org", "crayons");
    noKey.erase("apiKey");
    Json numberPassword = EnterBody("a@b.org", "crayons");
    numberPassword["user"]["password"] = 123456;
    const std::vector<Case> cases = {
        {"not JSON", "{\"apiKey\":", 400},
        {"an array", "[1,2]", 400},
        {"no user", noUser.dump(), 400},
        {"no API key", noKey.dump(), 400},
        {"another app's key", EnterBody("a@b.org", "crayons", "ffffffffffffffffffffffffffffffff").dump(), 403},
        {"no e-mail address", EnterBody("nobody", "crayons").dump(), 400},
        {"two at signs", EnterBody("a@b@c.org", "crayons").dump(), 400},
        {"a number for a password", numberPassword.dump(), 400},
        {"an empty password", EnterBody("a@b.org", "").dump(), 400},
        {"a new account with 5 characters", EnterBody("a@b.org", "12345").dump(), 400},
    };
    for (const auto& c : cases) {
        // The body goes out as raw text, because a truncated document such as the first case could
        // not be built as a Json value.
        const Reply reply = Send(*server, "POST", "/api/enter", c.body);
        EXPECT_EQ(reply.status, c.status) << c.what;
        // The check for an object has to come first: indexing a const Json that is an array or a
        // text by key throws, which would end the test instead of reporting the case.
        EXPECT_TRUE(reply.body.is_object() && reply.body["error"].is_string()) << c.what << ": " << reply.text;
    }
    EXPECT_TRUE(Query(*server, "SELECT id FROM accounts").empty());
    // Exactly 6 characters makes an account.
    EXPECT_EQ(Post(*server, "/api/enter", EnterBody("a@b.org", "123456")).status, 200);
}

// Opens two sessions on one account and logs one out, so that the same account has a dead token
// and a live one.
TEST_P(AccountApiTest, FetchAnswersOnlyALiveSession) {
    const std::string token = Enter(*server, "mum@example.org");
    const std::string other = Enter(*server, "mum@example.org");
    ASSERT_EQ(Post(*server, "/api/logout", Json{{"token", other}}).status, 200);
    // Logging out twice is no failure.
    EXPECT_EQ(Post(*server, "/api/logout", Json{{"token", other}}).status, 200);
    // The unknown token has 64 characters, the length of a real one, so its refusal cannot be put
    // down to its length.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"no token", "/api/fetch"},
        {"an empty token", "/api/fetch?token="},
        {"an unknown token", "/api/fetch?token=" + std::string(64, 'a')},
        {"a logged-out token", "/api/fetch?token=" + other},
    };
    for (const auto& [what, path] : refused) {
        const Reply reply = Send(*server, "GET", path);
        EXPECT_EQ(reply.status, 401) << what;
        EXPECT_FALSE(reply.body.contains("kids")) << what;
    }
    // Logging out ends one session and not the account's others: the first token still works after
    // the second was dropped.
    EXPECT_EQ(Fetch(*server, token).status, 200);
}

// Ages a session by writing to the store instead of waiting, then checks that its token is refused
// and that its row is gone once the user has logged in again.
TEST_P(AccountApiTest, ASessionUnusedForAYearRunsOutAndGoesAtTheNextLogin) {
    const std::string token = Enter(*server, "away@example.org");
    // There is no WHERE clause, so this must run while the aged session is the only one. The value
    // 1000 also marks the row for the last query.
    Query(*server, "UPDATE sessions SET last_used_at = $1", {std::int64_t{1000}});
    EXPECT_EQ(Fetch(*server, token).status, 401);
    const std::string fresh = Enter(*server, "away@example.org");
    EXPECT_EQ(Fetch(*server, fresh).status, 200);
    // The fresh session carries another time of last use, so an empty result means that the aged
    // row was removed, not merely ignored.
    EXPECT_TRUE(Query(*server, "SELECT token_hash FROM sessions WHERE last_used_at = $1", {std::int64_t{1000}}).empty());
}

// Two creations, an update that must fail and a fetch go in one chain. The fetch comes last and
// already sees the kids created before it.
TEST_P(AccountApiTest, ChainAppliesItsRequestsInOrder) {
    const std::string token = Enter(*server, "dad@example.org");
    const Reply created = Chain(*server, Json::array({
        CreateKid(token, "Léa", KidStateWith("0|2|1|1,0,0|1,0,0|1,1,1|1,1,1")),
        CreateKid(token, "Kid"),
        // A kid deleted before it ever got an id.
        Json{{"method", "PUT"}, {"resource", "/kids/"}, {"body", UpdateKid(token, "Tom", {{"active", false}})}},
        Json{{"method", "GET"}, {"resource", "/fetch?token=" + token}},
    }));
    ASSERT_EQ(created.status, 200) << created.text;
    const Json& results = created.body["results"];
    ASSERT_EQ(results.size(), 4u);
    std::vector<int> statuses;
    for (const auto& result : results) statuses.push_back(result["status"].get<int>());
    // The update without an id gets a 404 in its own place, while the chain as a whole answers 200
    // and goes on to the fetch.
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 404, 200}));
    // The token of the fetch is not echoed.
    EXPECT_EQ(results[3]["resource"], "/fetch");
    EXPECT_EQ(results[3]["method"], "GET");

    const Json& fetched = results[3]["body"];
    EXPECT_EQ(fetched["user"]["email"], "dad@example.org");
    ASSERT_EQ(fetched["kids"].size(), 2u);
    // The newest first, as the app keeps its list.
    EXPECT_EQ(fetched["kids"][0]["firstName"], "Kid");
    // This kid was created without a state, and the fetch leaves the key out instead of sending an
    // empty one.
    EXPECT_FALSE(fetched["kids"][0].contains("state"));
    // Léa was created first, so with the newest first she is at index 1. The checks below rely on
    // that place staying the same after an edit and after a revival.
    const Json lea = fetched["kids"][1];
    EXPECT_EQ(lea["firstName"], "Léa");
    EXPECT_EQ(DrawingsOf(lea), std::vector<std::string>{"0|2|1|1,0,0|1,0,0|1,1,1|1,1,1"});
    EXPECT_EQ(lea["id"], results[0]["body"]["kid"]["id"]);
    const std::string leaId = lea["id"];

    // An edit, then a deletion, then the kid revived on the device.
    const std::string editedDrawing = "1|2|1|0,0,1|0,0,1|1,1,1|1,1,1";
    const std::string edited = KidStateWith(editedDrawing);
    // A direct request has /api before the path that a chain would name: /kids/ plus the id in a
    // chain, /api/kids/ plus the id here.
    ASSERT_EQ(Send(*server, "PUT", "/api/kids/" + leaId, UpdateKid(token, "Léa", {{"state", edited}}).dump()).status,
              200);
    EXPECT_EQ(DrawingsOf(Fetch(*server, token).body["kids"][1]), std::vector<std::string>{editedDrawing});
    ASSERT_EQ(Send(*server, "PUT", "/api/kids/" + leaId, UpdateKid(token, "Léa", {{"active", false}}).dump()).status,
              200);
    // A deletion hides the kid from the fetch but keeps it in the store, which is why the next
    // update can still find it by its id.
    ASSERT_EQ(Fetch(*server, token).body["kids"].size(), 1u);
    ASSERT_EQ(Send(*server, "PUT", "/api/kids/" + leaId, UpdateKid(token, "Léa").dump()).status, 200);
    const Json revived = Fetch(*server, token).body["kids"];
    ASSERT_EQ(revived.size(), 2u);
    // The reviving update was given no state, so the drawing found here is the one that was kept
    // through the deletion.
    EXPECT_EQ(DrawingsOf(revived[1]), std::vector<std::string>{editedDrawing});
}

// A kid creation or a fetch with an unknown token refuses the whole chain with 401, wherever it
// stands in the chain. Requests with a valid token before it must leave no trace.
TEST_P(AccountApiTest, AChainWithoutASessionChangesNothing) {
    const std::string token = Enter(*server, "gran@example.org");
    const std::string stale = std::string(64, 'b');
    const Reply refused = Chain(*server, Json::array({CreateKid(token, "Zoé"), CreateKid(stale, "Max"),
                                                      Json{{"method", "GET"}, {"resource", "/fetch?token=" + token}}}));
    EXPECT_EQ(refused.status, 401) << refused.text;
    // Zoé came first and with a valid token, so an empty list shows that the sessions are settled
    // before anything is kept.
    EXPECT_EQ(Fetch(*server, token).body["kids"], Json::array());
    // The same again with the stale token in the query string of the fetch instead of in a body.
    const Reply staleFetch = Chain(*server, Json::array({CreateKid(token, "Zoé"),
                                                         Json{{"method", "GET"}, {"resource", "/fetch?token=" + stale}}}));
    EXPECT_EQ(staleFetch.status, 401);
    EXPECT_EQ(Fetch(*server, token).body["kids"], Json::array());
}

// A creation that meets a kid of the same name in the account ends on that kid. Spaces around the
// name and its case do not count: " kid " meets "Kid".
TEST_P(AccountApiTest, ACreationSentAgainDoesNotMakeATwin) {
    const std::string token = Enter(*server, "aunt@example.org");
    ASSERT_EQ(Chain(*server, Json::array({CreateKid(token, "Kid", KidStateWith("0|1|1|1,0,0|1,0,0"))})).status, 200);
    // The answer was lost: the device sends the same creation with its newer drawings.
    const Reply again = Chain(*server, Json::array({CreateKid(
                                           token, " kid ", KidStateWith("1|1|1|0,1,0|0,1,0", "2026-12-24T11:00:00Z"))}));
    ASSERT_EQ(again.status, 200);
    const Json kids = Fetch(*server, token).body["kids"];
    ASSERT_EQ(kids.size(), 1u);
    // The first spelling stays; the name sent with the repeated creation does not replace it.
    EXPECT_EQ(kids[0]["firstName"], "Kid");
    // A creation knows nothing of the kid it meets: its drawings join the stored ones.
    EXPECT_EQ(DrawingsOf(kids[0]), (std::vector<std::string>{"1|1|1|0,1,0|0,1,0", "0|1|1|1,0,0|1,0,0"}));
    // The repeated creation answers with the id of the stored kid, so a device that lost the first
    // answer still learns the right id.
    EXPECT_EQ(kids[0]["id"], again.body["results"][0]["body"]["kid"]["id"]);
    // A creation of that name from a device whose drawings are older takes none away either.
    ASSERT_EQ(Chain(*server, Json::array({CreateKid(token, "Kid", KidStateWith("0|1|1|0,0,0|0,0,0",
                                                                              "2026-12-24T09:00:00Z"))}))
                  .status,
              200);
    const Json after = Fetch(*server, token).body["kids"];
    ASSERT_EQ(after.size(), 1u);
    // The drawings that arrived last come first, whatever their date: the state of 09:00 stands
    // before the one of 11:00.
    EXPECT_EQ(DrawingsOf(after[0]),
              (std::vector<std::string>{"0|1|1|0,0,0|0,0,0", "1|1|1|0,1,0|0,1,0", "0|1|1|1,0,0|1,0,0"}));
}

// A kid body of the wrong shape fails in its own place and lets the rest of the chain go on,
// unlike a bad session, which stops all of it.
TEST_P(AccountApiTest, KidBodiesOfTheWrongShapeAreRefusedAlone) {
    const std::string token = Enter(*server, "uncle@example.org");
    struct Case {
        const char* what;
        Json kid;
    };
    const std::vector<Case> cases = {
        {"no first name", Json{{"at", ""}}},
        {"an empty first name", Json{{"firstName", ""}}},
        {"a number for a first name", Json{{"firstName", 7}}},
        {"a state that is not a KidState", Json{{"firstName", "Ana"}, {"state", "<UserAccount/>"}}},
        {"a state that is not XML", Json{{"firstName", "Ana"}, {"state", "0|2|2|"}}},
        {"a picture that is not a PNG", Json{{"firstName", "Ana"}, {"pictureData", "aGVsbG8="}}},
        {"a picture that is not Base64", Json{{"firstName", "Ana"}, {"pictureData", "%%%"}}},
        {"a text for active", Json{{"firstName", "Ana"}, {"active", "no"}}},
    };
    Json requests = Json::array();
    for (const auto& c : cases) {
        requests.push_back(Json{{"method", "POST"}, {"resource", "/kids"}, {"body", {{"token", token}, {"kid", c.kid}}}});
    }
    // Three more that fail alone: a body without a kid, a body that is a text, and a login, which
    // a chain does not accept. The last two carry no token, yet the chain is not refused for it.
    requests.push_back(Json{{"method", "POST"}, {"resource", "/kids"}, {"body", {{"token", token}}}});
    requests.push_back(Json{{"method", "POST"}, {"resource", "/kids"}, {"body", "text"}});
    requests.push_back(Json{{"method", "POST"}, {"resource", "/enter"}, {"body", EnterBody("x@y.org", "crayons")}});
    // The one valid creation has to stay last: the loop below stops just before it and
    // results.back() reads it.
    requests.push_back(CreateKid(token, "Ana"));
    const Reply reply = Chain(*server, requests);
    ASSERT_EQ(reply.status, 200) << reply.text;
    const Json& results = reply.body["results"];
    ASSERT_EQ(results.size(), requests.size());
    // There are twelve results, eight from the table, three added malformed ones and the valid
    // creation, so i runs from 0 to 10. Writing i + 1 < size() also avoids the unsigned wrap that
    // size() - 1 has on an empty list.
    for (std::size_t i = 0; i + 1 < results.size(); ++i) {
        EXPECT_GE(results[i]["status"].get<int>(), 400) << (i < cases.size() ? cases[i].what : "malformed body");
        EXPECT_TRUE(results[i]["body"]["error"].is_string());
    }
    EXPECT_EQ(results.back()["status"], 200);
    const Json kids = Fetch(*server, token).body["kids"];
    // Several refused bodies were also named Ana, so exactly one kid shows that none of them was
    // stored in part.
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]["firstName"], "Ana");
    // A chain itself of the wrong shape.
    for (const auto& body : {std::string("{}"), std::string("{\"requests\":{}}"),
                             std::string("{\"requests\":[{\"method\":1}]}"), std::string("nope")}) {
        EXPECT_EQ(Send(*server, "POST", "/api/chain", body).status, 400) << body;
    }
}

// The fetch gives a full address that begins with the server's origin. The origin is cut off again
// to get the path for the test's own request.
TEST_P(AccountApiTest, PicturesAreServedFromTheAddressTheFetchGives) {
    const std::string token = Enter(*server, "papa@example.org");
    Json request = CreateKid(token, "Noé");
    request["body"]["kid"]["pictureData"] = kTinyPng;
    ASSERT_EQ(Chain(*server, Json::array({request})).status, 200);
    const std::string address = Fetch(*server, token).body["kids"][0]["picture"];
    const std::string prefix = server->Origin() + "/pictures/";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    const Reply picture = Send(*server, "GET", address.substr(server->Origin().size()));
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.contentType, "image/png");
    // A PNG file begins with one byte outside ASCII followed by the letters PNG, hence the three
    // characters from index 1.
    EXPECT_EQ(picture.text.substr(1, 3), "PNG");
    // A new picture has a new address; the old one is gone.
    const std::string id = Fetch(*server, token).body["kids"][0]["id"];
    ASSERT_EQ(Send(*server, "PUT", "/api/kids/" + id, UpdateKid(token, "Noé", {{"pictureData", kTinyPng}}).dump()).status,
              200);
    const std::string changed = Fetch(*server, token).body["kids"][0]["picture"];
    // The very same picture was sent twice, so a new address comes with each upload and cannot
    // depend on the content alone.
    EXPECT_NE(changed, address);
    EXPECT_EQ(Send(*server, "GET", address.substr(server->Origin().size())).status, 404);
    EXPECT_EQ(Send(*server, "GET", changed.substr(server->Origin().size())).status, 200);
}

TEST_P(AccountApiTest, EventsAndTicketsAreKept) {
    const std::string token = Enter(*server, "maman@example.org");
    const Reply created = Chain(*server, Json::array({CreateKid(token, "Kid")}));
    // If the id is missing, value() gives an empty text, and the assertion below can then print
    // the whole answer.
    const std::string kidId = created.body["results"][0]["body"]["kid"].value("id", "");
    ASSERT_FALSE(kidId.empty()) << created.text;
    // The start time is checked again at the end as the same text, so the data of an event must be
    // kept as sent and not read as a date and rewritten.
    const Json launch = Json{{"token", token},
                             {"event", {{"type", "launch"}, {"data", {{"kidId", kidId}, {"start", "2026-12-24T10:00:00+01:00:00"}, {"at", ""}}}}}};
    EXPECT_EQ(Post(*server, "/api/events", launch).status, 200);
    // A report kept on the device with a token that has gone is dropped alone.
    Json old = launch;
    old["token"] = std::string(64, 'c');
    const Reply chained = Chain(*server, Json::array({CreateKid(token, "Kid"),
                                                      Json{{"method", "POST"}, {"resource", "/events"}, {"body", old}},
                                                      Json{{"method", "POST"}, {"resource", "/events"}, {"body", launch}}}));
    ASSERT_EQ(chained.status, 200) << chained.text;
    // A report with a dead token gets its 401 alone, whereas a creation or a fetch with one would
    // have refused the chain.
    EXPECT_EQ(chained.body["results"][1]["status"], 401);
    EXPECT_EQ(chained.body["results"][2]["status"], 200);
    EXPECT_EQ(Fetch(*server, token).body["kids"].size(), 1u);
    const auto events = Query(*server, "SELECT type, kid_id, data FROM events");
    // Two rows: the report sent directly and the one in the chain. Both have the same content, so
    // the query needs no ORDER BY for the checks on the first row.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0][0], "launch");
    EXPECT_EQ(events[0][1], kidId);
    EXPECT_EQ(Json::parse(*events[0][2])["start"], "2026-12-24T10:00:00+01:00:00");

    const Json ticket = Json{{"ticket", {{"email", "maman@example.org"}, {"message", "Bravo !"}, {"context", "Game: lumiqa"}}}};
    // A support ticket is accepted without a token; the next one adds a token and a phone number
    // and is accepted too.
    const Reply answered = Post(*server, "/api/support", ticket);
    EXPECT_EQ(answered.status, 200);
    EXPECT_TRUE(answered.body["ticket"]["id"].is_string());
    Json withSession = ticket;
    withSession["token"] = token;
    withSession["ticket"]["phone"] = "0600000000";
    EXPECT_EQ(Post(*server, "/api/support", withSession).status, 200);
    Json empty = ticket;
    // A message made of spaces counts as empty, and the count of two tickets below shows that it
    // was not stored.
    empty["ticket"]["message"] = "  ";
    EXPECT_EQ(Post(*server, "/api/support", empty).status, 400);
    const auto tickets = Query(*server, "SELECT message, phone, account_id FROM tickets ORDER BY received_at, phone");
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0][0], "Bravo !");
}

}  // namespace
