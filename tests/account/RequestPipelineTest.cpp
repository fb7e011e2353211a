/*
 * Drives the request pipeline from an account change to the server and back, then compares what
 * the server received with the flags, session and stores on the client. Requests move only as
 * frames run, so a test makes a request, steps frames with RunUntil and reads the Result that the
 * callback filled. That Result must live until the answer comes, as its callback holds its
 * address. The rule behind the failure tests is that a bad, late or absent answer leaves a kid at
 * STATE_NONE and a stored report in its file, so a later chain can carry both.
 */
#include "PipelineTestSupport.h"

#include "account/CheckErrorResponse.h"
#include "account/ConstantPath.h"
#include "account/CacheRequestManager.h"
#include "account/NonLoggedRequestManager.h"
#include "account/TaskList.h"
#include "engine/Log.h"

namespace {

using Json = nlohmann::ordered_json;

// Searches the current list on each call and gives the first kid with that exact name, or null.
// Tests that use the result unchecked have created the kid beforehand.
std::shared_ptr<KidData> KidNamed(const std::string& pName) {
    for (const auto& kid : AccountManager::Instance().ListKids(true)) {
        if (kid->firstname == pName) return kid;
    }
    return nullptr;
}

}  // namespace

TEST_F(PipelineTest, LoginFetchesTheAccountsKidsAndTheChainCarriesAChange) {
    LogIn("ann@example.org");
    AccountManager& account = AccountManager::Instance();
    EXPECT_EQ(account.TokenAccount(), "token-ann@example.org");
    EXPECT_EQ(account.GetEmailAccount(), "ann@example.org");

    // A new kid goes out with the chain, comes back with its server id.
    account.CreateLocalKid("Zoe", nullptr);
    Result chain;
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndFetch);
    ASSERT_TRUE(RunUntil([&] { return chain.Came(); }));
    EXPECT_TRUE(chain.response->SuccessRequest());
    const auto kids = server->KidsOf("ann@example.org");
    // One kid on the server shows that the chain created Zoe and nothing besides her.
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0].firstName, "Zoe");
    const auto zoe = KidNamed("Zoe");
    ASSERT_TRUE(zoe);
    // The id can only match if the answer was taken into the local record, since the kid was made
    // locally before the server knew of it.
    EXPECT_EQ(zoe->id, kids[0].id);
    EXPECT_EQ(zoe->flagSend, KidFlagSend::STATE_SEND);

    // The password and token travel only in bodies and the fetch query, never in the log.
    const auto enter = server->RequestsTo("/api/enter");
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(Json::parse(enter[0].body)["user"]["password"], "secret");
}

TEST_F(PipelineTest, NoSecretReachesTheLog) {
    // Capturing starts before the login, so that the lines written while the password goes out and
    // the token comes in are searched too.
    LogCapture log;
    LogIn("ann@example.org");
    AccountManager::Instance().CreateLocalKid("Zoe", nullptr);
    Result chain;
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndFetch);
    ASSERT_TRUE(RunUntil([&] { return chain.Came(); }));
    // A fetch on its own as well, so the search covers the login, the chain and the fetch.
    Result fetch;
    RequestManager::Instance().RequestFetch(fetch.Callback());
    ASSERT_TRUE(RunUntil([&] { return fetch.Came(); }));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
        // The start of the token is enough to look for: "token-ann" also finds a line that holds
        // the token cut short after that point.
        EXPECT_EQ(line.text.find("token-ann"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(AppSettings::APIKey()), std::string::npos) << line.text;
    }
}

TEST_F(PipelineTest, OneRequestInFlightAtATime) {
    LogIn("ann@example.org");
    // Held only after the login, which needs its own answer to finish.
    server->Hold();
    Result first, second;
    RequestManager::Instance().RequestFeedback(R"({"ticket":{"email":"a","message":"1","context":""}})", first.Callback());
    RequestManager::Instance().RequestFeedback(R"({"ticket":{"email":"a","message":"2","context":""}})", second.Callback());
    ASSERT_TRUE(RunUntil([&] { return server->Waiting(); }));
    // Extra frames give the pipeline the chance to send the second request too early. Without them
    // a count of one could just mean that it had not been stepped again.
    RunFrames(10);
    // The second is not sent while the first waits for its answer.
    EXPECT_EQ(server->RequestsTo("/api/support").size(), 1u);
    server->Release();
    // Waiting for the second is enough, because it is sent only after the first has been answered.
    // The first response can then be read without a check.
    ASSERT_TRUE(RunUntil([&] { return second.Came(); }));
    EXPECT_TRUE(first.response->SuccessRequest());
    EXPECT_TRUE(second.response->SuccessRequest());
    EXPECT_EQ(server->MaxConcurrent(), 1);
    const auto support = server->RequestsTo("/api/support");
    ASSERT_EQ(support.size(), 2u);
    // The request made first also arrived first.
    EXPECT_NE(support[0].body.find("\"1\""), std::string::npos);
}

TEST_F(PipelineTest, AServerPastTheTimeOutGivesTimeOutAndNothingIsLost) {
    LogIn("ann@example.org");
    AccountManager::Instance().CreateLocalKid("Zoe", nullptr);
    server->Hold();
    Result chain;
    LogCapture log;
    // The wait below allows 100 frames of 0.5 s, which is 50 s of frame time, so the limit of 20 s
    // is reached at about frame 40. The time out counts frame time, so the test takes far less
    // real time.
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndFetch);
    // Frames of half a second: 20 s of frame time pass in a few dozen frames.
    ASSERT_TRUE(RunUntil([&] { return chain.Came(); }, 100, 0.5));
    // Released only once the time out has been reported, so that no answer can come before it.
    server->Release();
    EXPECT_FALSE(chain.response->SuccessRequest());
    EXPECT_EQ(chain.response->Error(), "timeOut");
    // No answer was read, so there is no response text and the error alone tells what happened.
    EXPECT_FALSE(chain.response->Response());
    EXPECT_TRUE(log.Contains("AsyncHttpRequest : TimeOut"));
    // STATE_NONE keeps the kid due for the next chain, whether or not the server has handled the
    // held one.
    EXPECT_EQ(KidNamed("Zoe")->flagSend, KidFlagSend::STATE_NONE);
}

TEST_F(PipelineTest, LoggedOutFetchAndChainNeverReachTheNetwork) {
    Result fetch;
    RequestManager::Instance().RequestFetch(fetch.Callback());
    // Checked without running a frame: the refusal reaches the callback before RequestFetch
    // returns.
    ASSERT_TRUE(fetch.Came());
    EXPECT_FALSE(fetch.response->SuccessRequest());
    EXPECT_EQ(fetch.response->Error(), "Not connected");
    EXPECT_EQ(fetch.response->Response(), "Not connected");
    EXPECT_EQ(fetch.response->TypeTask(), TypeTask::TASK_FETCH);

    // A chain behaves differently from a fetch here: its callback is not called during these
    // frames, so a caller must not count on an answer while logged out.
    Result chain;
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndFetch);
    RunFrames(30);
    EXPECT_FALSE(chain.Came());
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(PipelineTest, AnEmptyChainIsNotSent) {
    LogIn("ann@example.org");
    Result chain;
    // Nothing has changed since the login, and ChainOnly adds no fetch, so the chain has no parts.
    // The callback gets "emptyChain" before the call returns.
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainOnly);
    ASSERT_TRUE(chain.Came());
    EXPECT_EQ(chain.response->Error(), "emptyChain");
    EXPECT_FALSE(chain.response->Response());
    // Frames are run before the server is checked, because a request wrongly put in the queue
    // would go out only now.
    RunFrames(10);
    EXPECT_TRUE(server->RequestsTo("/api/chain").empty());
}

TEST_F(PipelineTest, AKidChangedWhileTheChainIsInFlightStaysPending) {
    LogIn("ann@example.org");
    AccountManager& account = AccountManager::Instance();
    account.CreateLocalKid("Zoe", nullptr);
    account.CreateLocalKid("Max", nullptr);
    server->Hold();
    Result chain;
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainOnly);
    // The chain must have reached the server before Max is changed. Otherwise the drawing could
    // still be part of the body sent, and nothing would be left pending.
    ASSERT_TRUE(RunUntil([&] { return server->Waiting(); }));
    // A drawing saved during the chain.
    const auto max = KidNamed("Max");
    max->state->LibertyList.insert(max->state->LibertyList.begin(), "0|2|2|1,0,0");
    // Marks the change while the answer is still out. When it comes, it may confirm only what was
    // sent. If it marked Max as sent as well, the new drawing would not go out with the next
    // chain.
    max->SetFlagUpdate(KidFlagUpdate::STATE_UPDATE);
    account.SaveUserData();
    server->Release();
    ASSERT_TRUE(RunUntil([&] { return chain.Came(); }));
    ASSERT_TRUE(chain.response->SuccessRequest());
    EXPECT_EQ(KidNamed("Zoe")->flagSend, KidFlagSend::STATE_SEND);
    // Both kids were in the same chain and it succeeded, yet only the one left alone in the
    // meantime counts as sent.
    EXPECT_EQ(max->flagSend, KidFlagSend::STATE_NONE);

    // The next chain carries it; then a later change makes only that kid pending.
    Result next;
    RequestManager::Instance().RequestChain(next.Callback(), RequestChainType::ChainOnly);
    ASSERT_TRUE(RunUntil([&] { return next.Came(); }));
    ASSERT_TRUE(next.response->SuccessRequest());
    const Json sent = Json::parse(server->RequestsTo("/api/chain").back().body);
    // One part only: Zoe was confirmed by the first chain and is not sent again.
    ASSERT_EQ(sent["requests"].size(), 1u);
    EXPECT_EQ(sent["requests"][0]["body"]["kid"]["firstName"], "Max");
    EXPECT_EQ(max->flagSend, KidFlagSend::STATE_SEND);
}

TEST_F(PipelineTest, FailedAnswersChangeNothingAndTellTheCaller) {
    struct Case {
        const char* name;
        ApiTestServer::Override answer;
        const char* error;
        bool unauthorized;
        RequestError kind;
    };
    // The answers with status 200 fail on their content and give "badAnswer", even when the text
    // is valid JSON of the wrong shape. The others fail on their status, which goes into the error
    // text, as in "HTTP 503". Only 401 counts as unauthorized; 403 has a kind of its own.
    const Case cases[] = {
        {"garbage", {200, "<html>oops</html>"}, "badAnswer", false, RequestError::BadAnswer},
        {"not an object", {200, "[1,2]"}, "badAnswer", false, RequestError::BadAnswer},
        {"results of the wrong shape", {200, R"({"results":[7]})"}, "badAnswer", false, RequestError::BadAnswer},
        {"fetch result of the wrong shape", {200, R"({"results":[{"body":{"user":{},"kids":{}}}]})"}, "badAnswer", false,
         RequestError::BadAnswer},
        {"server error", {500, "{}"}, "HTTP 500", false, RequestError::ServerError},
        {"unauthorized", {401, R"({"error":"token"})"}, "HTTP 401", true, RequestError::Unauthorized},
        {"app key refused", {403, R"({"error":"key"})"}, "HTTP 403", false, RequestError::AppRefused},
        {"busy", {503, "{}"}, "HTTP 503", false, RequestError::Busy},
    };
    LogIn("ann@example.org");
    AccountManager& account = AccountManager::Instance();
    account.CreateLocalKid("Zoe", nullptr);
    // Puts a report in the store beforehand, so that each round can check that a failed chain
    // leaves the file in place.
    RequestManager::Instance().PutInCacheRequestsEvents(Task{RequestManager::ApiUrl("/events"), "POST", TypeTask::TASK_EVENTS,
                                                             "{}", 3, "{\"token\":\"t\"}"});
    // The same kid and the same report go through all the rounds, so a loss in one round would
    // show in the later ones as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->SetOverride("/api/chain", c.answer);
        Result chain;
        RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndFetch);
        ASSERT_TRUE(RunUntil([&] { return chain.Came(); }));
        EXPECT_FALSE(chain.response->SuccessRequest());
        EXPECT_EQ(chain.response->Error(), c.error);
        EXPECT_FALSE(chain.response->Response());
        EXPECT_EQ(CheckErrorResponse::IsUnauthorized(*chain.response), c.unauthorized);
        EXPECT_EQ(chain.response->ErrorKind(), c.kind);
        // Nothing local is lost: the kid stays pending, the stored report waits, the session stays.
        ASSERT_TRUE(KidNamed("Zoe"));
        EXPECT_EQ(KidNamed("Zoe")->flagSend, KidFlagSend::STATE_NONE);
        EXPECT_TRUE(FileManager::FileExists(ConstantPath::PATH_CACHE_REQUESTS()));
        EXPECT_TRUE(account.IsConnected());
    }
    // Back to normal: everything goes out once.
    server->ClearOverrides();
    Result chain;
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndFetch);
    ASSERT_TRUE(RunUntil([&] { return chain.Came(); }));
    EXPECT_TRUE(chain.response->SuccessRequest());
    // Still one kid after eight failed chains and one good one, so the repeated sending has made
    // no duplicates.
    EXPECT_EQ(server->KidsOf("ann@example.org").size(), 1u);
    // The store file goes away once a chain has delivered its reports.
    EXPECT_FALSE(FileManager::FileExists(ConstantPath::PATH_CACHE_REQUESTS()));
}

TEST_F(PipelineTest, EnterAndFetchAnswersThatCannotBeReadFail) {
    struct Case {
        const char* path;
        const char* body;
    };
    // Each path gets text that is not JSON and then JSON that cannot be used: a login without a
    // token or with a number for one, and a fetch whose kids are not a list or whose kid has an
    // unusable state.
    const Case cases[] = {
        {"/api/enter", "garbage"}, {"/api/enter", "{}"}, {"/api/enter", R"({"token":42})"},
        {"/api/fetch", "garbage"}, {"/api/fetch", R"({"kids":"none"})"}, {"/api/fetch", R"({"kids":[{"state":"<x/>"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body);
        // Must come before the login, which uses /api/enter itself and would otherwise get the bad
        // answer set in an earlier round.
        server->ClearOverrides();
        LogIn("ann@example.org");
        AccountManager& account = AccountManager::Instance();
        // The entries are shared pointers, so the comparison at the end of the round asks for the
        // same kid objects, not just for kids with equal contents.
        const auto kids = account.ListKids(true);
        server->SetOverride(c.path, {200, c.body});
        Result result;
        if (std::string(c.path) == "/api/enter") {
            // Another account on purpose: if the failed login had changed the session, the token
            // would no longer be Ann's.
            RequestManager::Instance().RequestEnter("bob@example.org", "pw", result.Callback());
        } else {
            account.forceUserUpdate = true;
            RequestManager::Instance().RequestFetch(result.Callback());
        }
        ASSERT_TRUE(RunUntil([&] { return result.Came(); }));
        EXPECT_FALSE(result.response->SuccessRequest());
        EXPECT_EQ(result.response->Error(), "badAnswer");
        // The session and the kids are as they were.
        EXPECT_EQ(account.TokenAccount(), "token-ann@example.org");
        EXPECT_EQ(account.ListKids(true), kids);
    }
}

TEST_F(PipelineTest, ServerDownThenBack) {
    LogIn("ann@example.org");
    AccountManager& account = AccountManager::Instance();
    account.CreateLocalKid("Zoe", nullptr);
    // Stopped after the login, so the session is there but the requests have no server to reach.
    server->Stop();

    Result chain, event;
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndFetch);
    RequestManager::Instance().RequestEventLaunchGame(event.Callback());
    ASSERT_TRUE(RunUntil([&] { return chain.Came() && event.Came(); }));
    EXPECT_FALSE(chain.response->SuccessRequest());
    // Only the presence of an error is checked, not its text.
    EXPECT_TRUE(chain.response->Error());
    EXPECT_FALSE(event.response->SuccessRequest());
    // The report waits in the cache, the kid stays pending.
    const auto cached = CacheRequestManager::Instance().GetCacheRequests();
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->tasks.size(), 1u);
    // This report was tried and failed, and is stored as STATE_RECEIVE. One made while logged out
    // is stored as STATE_ADD_IN_LIST, as a later test shows.
    EXPECT_EQ(cached->tasks[0].state, ConstantRequest::STATE_RECEIVE);
    // The store keeps no session token.
    EXPECT_EQ(cached->tasks[0].json->find("token-ann"), std::string::npos);
    // The param is stored as a field of its own beside the json, so a token could remain in either
    // one.
    EXPECT_EQ(cached->tasks[0].param.find("token-ann"), std::string::npos);
    EXPECT_EQ(KidNamed("Zoe")->flagSend, KidFlagSend::STATE_NONE);

    // A new process on the same data folder, with the server back.
    Restart();
    RequestManager::ResetForTests();
    // The new server has an empty record of requests, so the counts below leave out the login and
    // the failed attempts. The app has to be pointed at its origin again.
    server = std::make_unique<ApiTestServer>();
    PointAt(server->Origin());
    Result fetch;
    RequestManager::Instance().RequestFetch(fetch.Callback());
    ASSERT_TRUE(RunUntil([&] { return fetch.Came(); }));
    EXPECT_TRUE(fetch.response->SuccessRequest()) << fetch.response->Error().value_or("");
    // The fetch went as a chain that carried the kid and the report, then fetched.
    const auto chains = server->RequestsTo("/api/chain");
    ASSERT_EQ(chains.size(), 1u);
    const Json requests = Json::parse(chains[0].body)["requests"];
    // The pending kid comes first, then the stored report, and the fetch is last.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["resource"], "/kids");
    EXPECT_EQ(requests[1]["resource"], "/events");
    // The store held no token, so the current one was put into the report when the chain was
    // built.
    EXPECT_EQ(requests[1]["body"]["token"], "token-ann@example.org");
    EXPECT_EQ(requests[2]["method"], "GET");
    EXPECT_FALSE(FileManager::FileExists(ConstantPath::PATH_CACHE_REQUESTS()));
    EXPECT_EQ(KidNamed("Zoe")->flagSend, KidFlagSend::STATE_SEND);
}

TEST_F(PipelineTest, ReportsMadeLoggedOutAreCreditedAfterLogin) {
    // A null callback is accepted: the report is stored and nobody is told.
    RequestManager::Instance().RequestEventLaunchGame(nullptr);
    RunFrames(5);
    EXPECT_TRUE(server->Requests().empty());
    const auto stored = NonLoggedRequestManager::Instance().GetNonLoggedInKidRequest();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->tasks.size(), 1u);
    EXPECT_EQ(stored->tasks[0].state, ConstantRequest::STATE_ADD_IN_LIST);
    // There is no account yet, so the token is stored as a JSON null and filled in when the report
    // is sent.
    EXPECT_TRUE(Json::parse(*stored->tasks[0].json)["token"].is_null());

    LogIn("ann@example.org");
    // Comes after the login and before the chain: the kid used while logged out has to belong to
    // the account when the chain is built.
    const auto kid = AccountManager::Instance().AttachNonLoggedInKid("");
    ASSERT_TRUE(kid);
    Result chain;
    // This chain type takes along the reports stored while logged out.
    RequestManager::Instance().RequestChain(chain.Callback(), RequestChainType::ChainAndNonLogged);
    ASSERT_TRUE(RunUntil([&] { return chain.Came(); }));
    ASSERT_TRUE(chain.response->SuccessRequest());
    EXPECT_FALSE(FileManager::FileExists(ConstantPath::PATH_REQUESTS_NOT_LOGGED_IN()));
    const Json requests = Json::parse(server->RequestsTo("/api/chain").back().body)["requests"];
    // The report is expected at the end of the chain; what goes before it is not checked here.
    const Json& report = requests.back();
    EXPECT_EQ(report["resource"], "/events");
    EXPECT_EQ(report["body"]["token"], "token-ann@example.org");
}

TEST_F(PipelineTest, ADamagedStoreIsKeptAsideAndLogged) {
    // The XML breaks off before its closing tags and names an unknown task type, so it cannot be
    // read as a task list. It has to be on disk before the report below is added.
    WriteBytes(ConstantPath::PATH_CACHE_REQUESTS(), "<TaskList><TaskList><Task><typeTask>NOPE</typeTask>");
    LogCapture log;
    RequestManager::Instance().PutInCacheRequestsEvents(Task{RequestManager::ApiUrl("/events"), "POST", TypeTask::TASK_EVENTS,
                                                             "{}", 3, "{}"});
    EXPECT_TRUE(log.Contains("kept aside"));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(platform->DataFolder())) {
        // rfind from position 0 finds the text only at the very start, so this tests for a prefix
        // and leaves the rest of the name open.
        if (entry.path().filename().string().rfind("requestsCache.damaged-", 0) == 0) ++aside;
    }
    EXPECT_EQ(aside, 1);
    const auto stored = CacheRequestManager::Instance().GetCacheRequests();
    ASSERT_TRUE(stored);
    // Only the new report is in the store, so a damaged file does not stop later ones from being
    // kept.
    EXPECT_EQ(stored->tasks.size(), 1u);
}

TEST_F(PipelineTest, StoredTasksRoundTripInTheStoreForm) {
    Task task{RequestManager::ApiUrl("/events"), "POST", TypeTask::TASK_EVENTS, "{\"a\":\"é\"}", 3, "{\"a\":\"é\"}"};
    RequestManager::Instance().PutInCacheRequestsEvents(task);
    // The same task twice gives two entries: the store does not merge equal reports.
    RequestManager::Instance().PutInCacheRequestsEvents(task);
    const std::string bytes = ReadBytes(ConstantPath::PATH_CACHE_REQUESTS());
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16, so the file on disk is not UTF-8 like
    // the strings in memory. The é in the task shows that the conversion works both ways.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    const auto stored = CacheRequestManager::Instance().GetCacheRequests();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->tasks.size(), 2u);
    EXPECT_EQ(stored->tasks[1].param, task.param);
    EXPECT_EQ(stored->tasks[1].json, task.json);
    EXPECT_EQ(stored->tasks[1].typeTask, TypeTask::TASK_EVENTS);
    // The task was built without a content type, so this is the default, read back from the store.
    EXPECT_EQ(stored->tasks[1].contentType, "application/json");
    const std::string text = *FileManager::SerializeDataToString(*stored);
    // The param is written as Base64 of its UTF-8 bytes, so its quotes and its é do not appear as
    // such in the XML.
    EXPECT_NE(text.find("<param>eyJhIjoiw6kifQ==</param>"), std::string::npos) << text;
    EXPECT_NE(text.find("<requestChainType>None</requestChainType>"), std::string::npos);
}

TEST_F(PipelineTest, LogOutSendsItsChainWithTheOldTokenThenStartsAfresh) {
    LogIn("ann@example.org");
    AccountManager::Instance().CreateLocalKid("Zoe", nullptr);
    Result chain;
    RequestManager::Instance().RequestLogOut(chain.Callback());
    // The local record is fresh at once: anonymous, with one kid "Kid".
    EXPECT_FALSE(AccountManager::Instance().IsConnected());
    ASSERT_TRUE(RunUntil([&] { return chain.Came(); }));
    EXPECT_TRUE(chain.response->SuccessRequest());
    const Json requests = Json::parse(server->RequestsTo("/api/chain").back().body)["requests"];
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["resource"], "/kids");
    EXPECT_EQ(requests[1]["resource"], "/logout");
    // The local record was reset before this chain was answered, yet the body has the old token,
    // so it must have been taken before the reset.
    EXPECT_EQ(requests[1]["body"]["token"], "token-ann@example.org");
    // The fresh kid was not in that chain: it stays to be sent by a later login.
    const auto kids = AccountManager::Instance().ListKids(true);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->firstname, "Kid");
    EXPECT_EQ(kids[0]->FlagUpdate(), KidFlagUpdate::STATE_CREATE);
    // STATE_CREATE with STATE_NONE means a kid that is new and not yet sent. The answer to the
    // logout chain must not mark it as sent.
    EXPECT_EQ(kids[0]->flagSend, KidFlagSend::STATE_NONE);
}

TEST_F(PipelineTest, AServerOnThisMachineAnswersWithoutANetwork) {
    platform->Network().reachable = false;
    LogIn("ann@example.org");
    // An ASSERT that fails inside LogIn ends only LogIn, so the result is checked here as well.
    EXPECT_TRUE(AccountManager::Instance().IsConnected());
}

TEST(CheckErrorResponse, RecognisesA401) {
    struct Case {
        std::optional<std::string> error;
        int status;
        bool unauthorized;
    };
    // Either sign is enough: "HTTP 401" with status 0 counts through its text, and no error with
    // status 401 counts through its status. A 403 and a time out do not count.
    const Case cases[] = {
        {CheckErrorResponse::UNAUTHORIZED, 0, true},
        {std::string("HTTP 401"), 401, true},
        {std::string("HTTP 401"), 0, true},
        {std::nullopt, 401, true},
        {std::string("HTTP 403"), 403, false},
        {std::string("timeOut"), 0, false},
        {std::nullopt, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.value_or("none") + " " + std::to_string(c.status));
        const ResponseRequest response(TypeTask::TASK_ENTER, c.error, std::nullopt, "", false, c.status);
        EXPECT_EQ(CheckErrorResponse::IsUnauthorized(response), c.unauthorized);
        // A flag instead of EXPECT_THROW, because the same loop also runs the cases that must not
        // throw, and the message is read when one does.
        bool raised = false;
        try {
            CheckErrorResponse::CheckUnauthorizedException(response);
        } catch (const UnauthorizedAccessException& error) {
            raised = true;
            EXPECT_EQ(error.Message(), "401 Unauthorized");
        }
        EXPECT_EQ(raised, c.unauthorized);
    }
    // The check also takes the bare error text, without a response around it, and follows the same
    // rule.
    EXPECT_THROW(CheckErrorResponse::CheckUnauthorizedException(std::optional<std::string>(CheckErrorResponse::UNAUTHORIZED)),
                 UnauthorizedAccessException);
    EXPECT_NO_THROW(CheckErrorResponse::CheckUnauthorizedException(std::optional<std::string>("HTTP 500")));
}
