// The app's own message builders against the server, and the app's own
// readers on what the server answers: the two sides speak one language.
#include "ServerTestBase.h"

#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"

namespace {

class AppMessagesTest : public ServerTestBase {
protected:
    // Each call makes a fresh state, so no two kids share one. The 42 is a mark that the fetch
    // further down must bring back, which shows that more than the drawings survives the trip.
    static std::shared_ptr<KidState> StateWith(const std::string& pDrawing) {
        auto state = std::make_shared<KidState>();
        state->LibertyList = {pDrawing};
        state->totalTime = 42;
        return state;
    }

    // A kid as the device holds it before a sync. Without an id the server does not know it yet,
    // and pFlag says whether a creation, an update or a deletion is waiting to be sent.
    static KidMessage PendingKid(std::optional<std::string> pId, const std::string& pName, KidFlagUpdate pFlag,
                                 std::shared_ptr<KidState> pState) {
        KidMessage kid;
        kid.id = std::move(pId);
        kid.firstName = pName;
        kid.displayName = pName;
        kid.flagUpdate = pFlag;
        kid.flagSend = KidFlagSend::STATE_NONE;
        kid.state = std::move(pState);
        return kid;
    }

    // Builds a chain with the app's encoder, posts it and reads the answer with the app's decoder.
    // It uses EXPECT because ASSERT needs a function that returns void, so after a failure it goes
    // on with an empty body or answer.
    DecodeJSON::ChainAnswer SendChain(RequestChainType pType, const EncodeJSON::ChainContent& pContent) const {
        const auto body = EncodeJSON::CreateParam_RequestChain(pType, pContent);
        EXPECT_TRUE(body);
        const Reply reply = Send(*server, "POST", "/api/chain", body.value_or(""));
        EXPECT_EQ(reply.status, 200) << reply.text;
        DecodeJSON::ChainAnswer answer;
        EXPECT_TRUE(DecodeJSON::DecodeJSON_requestChain(std::nullopt, reply.text, answer)) << reply.text;
        return answer;
    }
};
TESSARY_ON_BOTH_STORES(AppMessagesTest);

TEST_P(AppMessagesTest, TheAppsRequestsAndReadersMeetTheServer) {
    const std::string enter = EncodeJSON::CreateParam_RequestEnter(ServerProcess::kApiKey, "Famille@Example.org",
                                                                   "crayons", "fr", "", "android", "Linux", "PC");
    const Reply entered = Send(*server, "POST", "/api/enter", enter);
    DecodeJSON::EnterAnswer login;
    ASSERT_TRUE(DecodeJSON::DecodeJSON_requestEnter(std::nullopt, entered.text, enter, login)) << entered.text;
    ASSERT_FALSE(login.token.empty());
    const std::string token = login.token;

    // A launch report kept while logged out, one kept after a failed send, a new
    // kid and a kid deleted before it ever had an id.
    EncodeJSON::ChainContent content;
    content.token = token;
    // Neither kid has an id. The first must arrive as a creation; the second must leave no trace,
    // which the fetch below shows by listing one kid.
    content.kids = {PendingKid(std::nullopt, "Kid", KidFlagUpdate::STATE_CREATE, StateWith("0|1|1|1,0,0|1,0,0")),
                    PendingKid(std::nullopt, "Kid 2", KidFlagUpdate::STATE_DELETE, StateWith("0|1|1|0,0,0|0,0,0"))};
    // The kept request carries a full address, host included; the count of credited reports below
    // shows that it still reaches the events.
    content.cachedRequests = {{"POST", "https://host/api/events", EncodeJSON::CreateParam_RequestEventsLaunch(token, "")}};
    content.notLoggedInRequests = {
        {"POST", "https://host/api/events", EncodeJSON::CreateParam_RequestEventsLaunch(std::nullopt, std::nullopt)}};
    SendChain(RequestChainType::ChainAndNonLogged, content);

    // The same content object serves each chain, so what was sent must be cleared or it would go
    // out again. The token stays.
    content.kids.clear();
    content.cachedRequests.clear();
    content.notLoggedInRequests.clear();
    DecodeJSON::ChainAnswer fetched = SendChain(RequestChainType::ChainAndFetch, content);
    ASSERT_EQ(fetched.fetches.size(), 1u);
    EXPECT_EQ(fetched.fetches[0].email, "famille@example.org");
    ASSERT_EQ(fetched.fetches[0].kids.size(), 1u);
    // A copy, because fetched is assigned anew by the next chain while kid is still compared with
    // its result.
    const KidMessage kid = fetched.fetches[0].kids[0];
    EXPECT_EQ(kid.firstName, "Kid");
    ASSERT_TRUE(kid.id && !kid.id->empty());
    ASSERT_TRUE(kid.state);
    EXPECT_EQ(kid.state->LibertyList, std::vector<std::string>{"0|1|1|1,0,0|1,0,0"});
    EXPECT_EQ(kid.state->totalTime, 42u);
    // Both reports are credited to the account; the not-logged-in one got the token.
    EXPECT_EQ(Query(*server, "SELECT account_id FROM events WHERE account_id IS NOT NULL").size(), 2u);

    // With the id from the fetch the kid is updated in place: the next list still has one kid,
    // with the same id and the new drawing.
    content.kids = {PendingKid(kid.id, "Kid", KidFlagUpdate::STATE_UPDATE, StateWith("1|1|1|0,0,1|0,0,1"))};
    fetched = SendChain(RequestChainType::ChainAndFetch, content);
    ASSERT_EQ(fetched.fetches.size(), 1u);
    ASSERT_EQ(fetched.fetches[0].kids.size(), 1u);
    EXPECT_EQ(fetched.fetches[0].kids[0].id, kid.id);
    EXPECT_EQ(fetched.fetches[0].kids[0].state->LibertyList, std::vector<std::string>{"1|1|1|0,0,1|0,0,1"});

    const Reply direct = Fetch(*server, token);
    DecodeJSON::FetchAnswer answer;
    ASSERT_TRUE(DecodeJSON::DecodeJSON_requestFetch(std::nullopt, direct.text, answer));
    EXPECT_TRUE(answer.hasKids);
    EXPECT_EQ(answer.kids.size(), 1u);

    EXPECT_EQ(Send(*server, "POST", "/api/support",
                   EncodeJSON::CreateParam_FeedBackJSON(token, "famille@example.org", std::nullopt, "Merci !",
                                                        "Game: lumiqa"))
                  .status,
              200);
    EXPECT_EQ(Send(*server, "POST", "/api/forgot_password",
                   EncodeJSON::CreateParam_RequestForgotPassword("famille@example.org"))
                  .status,
              200);

    // The update must not go out again with the logout. Logging out comes last since it ends the
    // session that the requests above rely on; the 401 confirms it.
    content.kids.clear();
    const auto logout = EncodeJSON::CreateParam_RequestChain(RequestChainType::ChainAndLogOut, content);
    ASSERT_TRUE(logout);
    EXPECT_EQ(Send(*server, "POST", "/api/chain", *logout).status, 200);
    EXPECT_EQ(Fetch(*server, token).status, 401);
}

}  // namespace
