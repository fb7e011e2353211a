// Kid revisions through real HTTP against tessary-server, on both stores: a
// device's change made on an older copy of a kid is refused, never stored over
// what another device sent since.
#include <ctime>
#include <filesystem>
#include <latch>
#include <set>
#include <thread>

#include "ConnectionPool.h"
#include "SchemaMigrations.h"
#include "Secrets.h"
#include "ServerTestBase.h"
#include "StoreBackup.h"

namespace {

// Signs one account in per test and drives the running server over HTTP. Changes go out either
// alone through Put or as PutRequest inside a chain, and FetchedKid then reads back what the store
// really holds, so a test does not rely on the answer of the change alone. Revisions taken from
// one answer feed the next request, which makes the order of the calls in a test matter.
class KidRevisionTest : public ServerTestBase {
protected:
    void SetUp() override {
        ServerTestBase::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before the server is used.
        if (IsSkipped()) return;
        token = Enter(*server, "family@example.org");
    }

    // Creates the kid and gives its stored answer ({"id", "revision", "firstName"}).
    Json Create(const std::string& pFirstName, const std::string& pDrawing) {
        // CreateKid builds a whole chain sub-request; sent alone, only its "body" part is posted.
        const Reply reply = Send(*server, "POST", "/api/kids", CreateKid(token, pFirstName, KidStateWith(pDrawing))["body"].dump());
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body.value("kid", Json::object());
    }

    // Sends the change alone. pExtra holds the keys a test varies, such as "state", "revision" or
    // "active"; without "revision" the change is blind and cannot be stale.
    Reply Put(const std::string& pId, const std::string& pFirstName, const Json& pExtra) const {
        return Send(*server, "PUT", "/api/kids/" + pId, UpdateKid(token, pFirstName, pExtra).dump());
    }

    // The change Put sends, as one sub-request of a chain: the resource has no /api prefix and the
    // body stays an object instead of dumped text.
    Json PutRequest(const std::string& pId, const std::string& pFirstName, const Json& pExtra) const {
        return Json{{"method", "PUT"}, {"resource", "/kids/" + pId}, {"body", UpdateKid(token, pFirstName, pExtra)}};
    }

    // The fetch's kid of that id, or null.
    Json FetchedKid(const std::string& pId, const std::string& pKnown = "") const {
        // pKnown lists what the device holds as "id.revision" pairs joined by commas. When it is
        // empty the parameter is left out altogether, which gets every active kid in full.
        const Reply fetched = Send(*server, "GET", "/api/fetch?token=" + token + (pKnown.empty() ? "" : "&known=" + pKnown));
        EXPECT_EQ(fetched.status, 200) << fetched.text;
        for (const Json& kid : fetched.body["kids"]) {
            if (kid.value("id", "") == pId) return kid;
        }
        // Becomes a Json null, so callers can test is_null() or is_object(). A deleted kid also
        // ends here unless pKnown names it.
        return nullptr;
    }

    // Checks the short answer to a stored change: exactly id, revision and firstName, so a drawing
    // sent back by mistake fails on the size. The ASSERT leaves only this helper; the calling test
    // goes on.
    static void ExpectStoredAnswer(const Json& pBody, const std::string& pFirstName) {
        ASSERT_TRUE(pBody.contains("kid")) << pBody;
        const Json& kid = pBody["kid"];
        EXPECT_EQ(kid.size(), 3u) << kid;
        EXPECT_EQ(kid.value("firstName", ""), pFirstName);
        EXPECT_EQ(kid.value("revision", "").size(), 32u) << kid;
        EXPECT_EQ(kid.value("id", "").size(), 32u) << kid;
    }

    // The session of the account from SetUp, sent with the requests of every helper here. It has
    // to stay valid when a test swaps the store under the server.
    std::string token;
};
TESSARY_ON_BOTH_STORES(KidRevisionTest);

// Makes 271 revisions, one by the creation and 270 by changes. The newest is the kid's current one
// and stands outside the history, so 270 are left for 256 places and the oldest 14 drop out.
TEST_P(KidRevisionTest, EveryStoredChangeGivesANewRevisionAndKeepsTheLast256) {
    const Json created = Create("Lou", "0|1|1|1,0,0|1,0,0");
    ExpectStoredAnswer(Json{{"kid", created}}, "Lou");
    const std::string id = created["id"];
    std::vector<std::string> revisions = {created["revision"]};
    EXPECT_EQ(FetchedKid(id)["history"], Json::array());

    // Renames, drawings, a deletion and a revival all count as changes.
    for (int i = 0; i < 270; ++i) {
        Json extra = {{"state", KidStateWith("0|1|1|1,0,0|" + std::to_string(i) + ",0,0")}};
        // Replaces the extras whole, so change 30 deletes the kid and sends no state. The later
        // changes do not set "active" here, yet the kid must be back in the fetch at the end.
        if (i == 30) extra = {{"active", false}};
        // The name flips at each step, Louise on even and Lou on odd, so every change is a rename
        // as well.
        const Reply reply = Put(id, i % 2 ? "Lou" : "Louise", extra);
        ASSERT_EQ(reply.status, 200) << reply.text;
        ExpectStoredAnswer(reply.body, i % 2 ? "Lou" : "Louise");
        revisions.push_back(reply.body["kid"]["revision"]);
    }
    EXPECT_EQ(std::set<std::string>(revisions.begin(), revisions.end()).size(), revisions.size());

    const Json kid = FetchedKid(id);
    ASSERT_TRUE(kid.is_object());
    EXPECT_EQ(kid["revision"], revisions.back());
    ASSERT_EQ(kid["history"].size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        // The history runs newest first while revisions runs oldest first. With 271 entries,
        // history[0] is revisions[269] and history[255] is revisions[14].
        EXPECT_EQ(kid["history"][i], revisions[revisions.size() - 2 - i]) << i;
    }
    // A change replaces the state instead of adding to it, so only the drawing of the last step,
    // 269, is left.
    EXPECT_EQ(DrawingsOf(kid), std::vector<std::string>{"0|1|1|1,0,0|269,0,0"});
}

TEST_P(KidRevisionTest, AStaleRevisionIsRefusedWithTheCurrentKidAndNothingIsStored) {
    const Json created = Create("Maé", "0|1|1|1,0,0|1,0,0");
    const std::string id = created["id"];
    const std::string base = created["revision"];
    // Device B sends its drawing on the base...
    const Reply b = Put(id, "Maé", {{"state", KidStateWith("0|1|1|0,1,0|0,1,0")}, {"revision", base}});
    ASSERT_EQ(b.status, 200) << b.text;
    const std::string afterB = b.body["kid"]["revision"];
    EXPECT_NE(afterB, base);

    // ... then device A, on the same base, alone and inside a chain.
    const Json stale = {{"state", KidStateWith("0|1|1|0,0,1|0,0,1")}, {"revision", base}, {"gender", "F"}};
    const Reply alone = Put(id, "Maëlle", stale);
    const Reply chained = Chain(*server, Json::array({PutRequest(id, "Maëlle", stale)}));
    // The chain as a whole answers 200 even though its only sub-request is refused; the 409 stands
    // in the result.
    ASSERT_EQ(chained.status, 200) << chained.text;
    ASSERT_EQ(chained.body["results"].size(), 1u);
    EXPECT_EQ(chained.body["results"][0]["status"], 409);
    for (const Json& body : {alone.body, chained.body["results"][0]["body"]}) {
        const Json& kid = body["kid"];
        EXPECT_EQ(kid["id"], id);
        EXPECT_EQ(kid["firstName"], "Maé");
        EXPECT_EQ(kid["revision"], afterB);
        // Only the creation's revision is in the history: neither of the two refused changes left
        // an entry.
        EXPECT_EQ(kid["history"], Json::array({base}));
        EXPECT_EQ(DrawingsOf(kid), std::vector<std::string>{"0|1|1|0,1,0|0,1,0"});
        // "active" comes with a refusal only when the kid is deleted, as the end of this test
        // shows.
        EXPECT_FALSE(kid.contains("active"));
    }
    EXPECT_EQ(alone.status, 409);
    const Json stored = FetchedKid(id);
    EXPECT_EQ(stored["revision"], afterB);
    EXPECT_EQ(stored["firstName"], "Maé");
    EXPECT_EQ(stored["gender"], "");

    // Merged onto the current revision, A's change goes through.
    const Reply merged = Put(id, "Maé", {{"state", KidStateWith("0|1|1|0,0,1|0,0,1")}, {"revision", afterB}});
    EXPECT_EQ(merged.status, 200) << merged.text;

    // A stale change of a kid deleted meanwhile says the kid is gone.
    const Reply deleted = Put(id, "Maé", {{"active", false}, {"revision", merged.body["kid"]["revision"]}});
    ASSERT_EQ(deleted.status, 200) << deleted.text;
    // afterB is two revisions behind by now, after the merge and the deletion. The deleted kid
    // still answers 409 with its content, not 404, so the device learns what happened to it.
    const Reply late = Put(id, "Maé", {{"revision", afterB}});
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.body["kid"]["active"], false) << late.text;
    EXPECT_TRUE(FetchedKid(id).is_null());
}

TEST_P(KidRevisionTest, AChangeWithoutRevisionIsStoredAsBefore) {
    const Json created = Create("Noa", "0|1|1|1,0,0|1,0,0");
    const std::string id = created["id"];
    ASSERT_EQ(Put(id, "Noa", {{"state", KidStateWith("0|1|1|0,1,0|0,1,0")}}).status, 200);
    const Reply blind = Put(id, "Noah", {{"state", KidStateWith("0|1|1|0,0,1|0,0,1")}});
    ASSERT_EQ(blind.status, 200) << blind.text;
    const Json kid = FetchedKid(id);
    EXPECT_EQ(kid["firstName"], "Noah");
    EXPECT_EQ(DrawingsOf(kid), std::vector<std::string>{"0|1|1|0,0,1|0,0,1"});
    // The revisions of the creation and of the first blind change; that of the second is the
    // current one.
    EXPECT_EQ(kid["history"].size(), 2u);
    // A creation is never refused for its revision: it finds its kid by name.
    const Reply again = Send(*server, "POST", "/api/kids",
                             Json{{"token", token}, {"kid", {{"firstName", " NOAH "}, {"revision", "old"}}}}.dump());
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["kid"]["id"], id);
    // The creation that met the kid is stored as a change of its own, even without a drawing, so
    // the history grows from 2 to 3.
    EXPECT_EQ(FetchedKid(id)["history"].size(), 3u);
}

TEST_P(KidRevisionTest, EachChainResultBelongsToItsSubRequestAndKidResultsAreSmall) {
    const Json tom = Create("Tom", "0|1|1|1,0,0|1,0,0");
    const std::string tomId = tom["id"];
    // The order is what gives the statuses. The second request moves Tom past the revision that
    // the fourth still names, hence its 409. The fifth names no revision, so its 400 can only come
    // from the unreadable state. The third is a well-formed id that no kid has, sent without a
    // revision, hence 404.
    const Json requests = Json::array({
        CreateKid(token, "Zoé", KidStateWith("0|1|1|1,1,0|1,1,0")),
        PutRequest(tomId, "Tom", {{"state", KidStateWith("0|1|1|0,1,1|0,1,1")}, {"revision", tom["revision"]}}),
        PutRequest(std::string(32, 'f'), "Nobody", Json::object()),
        PutRequest(tomId, "Tom", {{"revision", tom["revision"]}}),
        PutRequest(tomId, "Tom", {{"state", "not a state"}}),
        Json{{"method", "GET"}, {"resource", "/fetch?token=" + token}, {"body", Json::object()}},
    });
    const Reply reply = Chain(*server, requests);
    ASSERT_EQ(reply.status, 200) << reply.text;
    const Json& results = reply.body["results"];
    ASSERT_EQ(results.size(), requests.size());
    // Runs in step with requests, one entry for each. A result repeats the resource without its
    // query, so the fetch comes back as plain "/fetch" and the token is not echoed.
    const std::vector<std::pair<std::string, int>> expected = {
        {"POST /kids", 200}, {"PUT /kids/" + tomId, 200}, {"PUT /kids/" + std::string(32, 'f'), 404},
        {"PUT /kids/" + tomId, 409}, {"PUT /kids/" + tomId, 400}, {"GET /fetch", 200}};
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Json& result = results[i];
        EXPECT_EQ(result["method"].get<std::string>() + " " + result["resource"].get<std::string>(), expected[i].first);
        EXPECT_EQ(result["status"], expected[i].second) << i << ": " << result["body"];
        EXPECT_TRUE(result["body"].is_object()) << i;
    }
    ExpectStoredAnswer(results[0]["body"], "Zoé");
    ExpectStoredAnswer(results[1]["body"], "Tom");
    // The refusal carries the revision stored two requests earlier in the same chain, so
    // sub-requests see each other's changes at once.
    EXPECT_EQ(results[3]["body"]["kid"]["revision"], results[1]["body"]["kid"]["revision"]);
    EXPECT_TRUE(results[4]["body"]["error"].is_string());
    // The fetch at the end sees what the chain stored before it.
    const Json& kids = results[5]["body"]["kids"];
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]["firstName"], "Zoé");
    EXPECT_EQ(kids[0]["revision"], results[0]["body"]["kid"]["revision"]);
    // Tom is still on the revision of the second request: the refused and the invalid change after
    // it stored nothing.
    EXPECT_EQ(kids[1]["revision"], results[1]["body"]["kid"]["revision"]);
    EXPECT_EQ(DrawingsOf(kids[1]), std::vector<std::string>{"0|1|1|0,1,1|0,1,1"});
}

TEST_P(KidRevisionTest, AFetchSkipsTheKidsTheDeviceIsCurrentOn) {
    const Json ana = Create("Ana", "0|1|1|1,0,0|1,0,0");
    const Json ben = Create("Ben", "0|1|1|0,1,0|0,1,0");
    const Json cy = Create("Cy", "0|1|1|0,0,1|0,0,1");
    const std::string anaId = ana["id"], benId = ben["id"], cyId = cy["id"];
    // The deletion gives Cy a new revision, so the one from its creation, which the list below
    // names, is already out of date.
    const Reply cyDeleted = Put(cyId, "Cy", {{"active", false}});
    ASSERT_EQ(cyDeleted.status, 200);
    // Ana is named with her current revision, Ben with one the server never gave and Cy with the
    // one from before the deletion. The rest is malformed: no dot, a dot alone, an id without a
    // revision and a long run of letters. Those entries must be passed over without failing the
    // fetch or hiding a kid.
    const std::string known = anaId + "." + ana["revision"].get<std::string>() + "," + benId + ".stale," + cyId + "." +
                              cy["revision"].get<std::string>() + ",garbage,.,x.," + std::string(2000, 'z');
    // A fetch changes nothing, so both rounds, alone and chained, must give the same answer to the
    // same list.
    for (const bool chained : {false, true}) {
        Json body;
        if (chained) {
            const Reply reply = Chain(*server, Json::array({Json{{"method", "GET"},
                                                                 {"resource", "/fetch?token=" + token + "&known=" + known},
                                                                 {"body", Json::object()}}}));
            ASSERT_EQ(reply.status, 200) << reply.text;
            body = reply.body["results"][0]["body"];
        } else {
            const Reply reply = Send(*server, "GET", "/api/fetch?token=" + token + "&known=" + known);
            ASSERT_EQ(reply.status, 200) << reply.text;
            body = reply.body;
        }
        EXPECT_EQ(body["user"]["email"], "family@example.org");
        const Json& kids = body["kids"];
        // Newest first; the deleted kid the device knew marked deleted, after them, with
        // what it had when deleted (a copy put back from before then is told by it).
        ASSERT_EQ(kids.size(), 3u) << body;
        // Cy was created last and would come first if active; deleted, it moves behind the active
        // kids.
        EXPECT_EQ(kids[2]["id"], cyId);
        EXPECT_EQ(kids[2]["revision"], cyDeleted.body["kid"]["revision"]);
        EXPECT_EQ(kids[2]["active"], false);
        EXPECT_EQ(DrawingsOf(kids[2]), std::vector<std::string>{"0|1|1|0,0,1|0,0,1"});
        EXPECT_EQ(kids[0]["id"], benId);
        EXPECT_EQ(DrawingsOf(kids[0]), std::vector<std::string>{"0|1|1|0,1,0|0,1,0"});
        EXPECT_EQ(kids[0]["revision"], ben["revision"]);
        // Compared as a whole object, so a current kid may carry nothing beyond these three keys.
        EXPECT_EQ(kids[1], (Json{{"id", anaId}, {"revision", ana["revision"]}, {"unchanged", true}})) << chained;
    }
    // Changed since: answered in full again.
    ASSERT_EQ(Put(anaId, "Ana", {{"state", KidStateWith("0|1|1|1,1,1|1,1,1")}}).status, 200);
    // The list names the revision Ana had before the change, which no longer matches, so the full
    // kid is due.
    const Json kid = FetchedKid(anaId, anaId + "." + ana["revision"].get<std::string>());
    EXPECT_FALSE(kid.contains("unchanged"));
    EXPECT_EQ(DrawingsOf(kid), std::vector<std::string>{"0|1|1|1,1,1|1,1,1"});
}

// The fetch after a save in the same chain: the device has what it just sent.
TEST_P(KidRevisionTest, AChainsFetchSkipsTheKidsTheChainJustStoredFromTheDevice) {
    const Json ana = Create("Ana", "0|1|1|1,0,0|1,0,0");
    const Json ben = Create("Ben", "0|1|1|0,1,0|0,1,0");
    const std::string anaId = ana["id"], benId = ben["id"];
    // Not const, because Ana's revision moves on with each case and the next case has to start
    // from the stored one. Ben does not change in this test.
    std::string anaRevision = ana["revision"], benRevision = ben["revision"];
    struct Case {
        const char* what;
        // Changes of Ana: their extra keys, "revision" set to the one the device knows.
        std::vector<Json> changes;
        // Whether the fetch closing the chain answers Ana as unchanged, without her state.
        bool anaSkipped;
    };
    const Json painted = {{"state", KidStateWith("0|1|1|1,1,0|1,1,0")}};
    // Ana is skipped only if the device must already hold exactly what is stored. A blind change
    // may have replaced something the device has not seen, and a refused change sends her in full
    // although the one before it was stored. A new picture does so too, even on the named
    // revision.
    const std::vector<Case> cases = {
        {"its own change on the named revision", {painted}, true},
        {"a rename on the named revision", {Json::object()}, true},
        {"a change without revision", {Json{{"revision", nullptr}}}, false},
        {"a change then a refused one", {painted, Json::object()}, false},
        {"a new picture", {Json{{"pictureData", kTinyPng}}}, false},
        {"no change", {}, true},
    };
    for (const Case& c : cases) {
        Json requests = Json::array();
        for (Json extra : c.changes) {
            // A null revision counts as present here, so the blind case keeps its null and is not
            // given the known revision.
            if (!extra.contains("revision")) extra["revision"] = anaRevision;
            requests.push_back(PutRequest(anaId, "Ana", extra));
        }
        // The list names the revision from before the chain. After a stored change it no longer
        // equals the current one, so a skip shows that the server took the chain's own changes
        // into account.
        requests.push_back(Json{{"method", "GET"},
                                {"resource", "/fetch?token=" + token + "&known=" + anaId + "." + anaRevision + "," +
                                                 benId + "." + benRevision},
                                {"body", Json::object()}});
        const Reply reply = Chain(*server, requests);
        ASSERT_EQ(reply.status, 200) << c.what << ": " << reply.text;
        const Json& kids = reply.body["results"].back()["body"]["kids"];
        ASSERT_EQ(kids.size(), 2u) << c.what;
        // Read by a separate fetch without a known list, so the chain's answer is compared with
        // the store and not with itself.
        const std::string stored = FetchedKid(anaId)["revision"];
        EXPECT_EQ(kids[0]["id"], benId);
        EXPECT_EQ(kids[0], (Json{{"id", benId}, {"revision", benRevision}, {"unchanged", true}})) << c.what;
        EXPECT_EQ(kids[1]["revision"], stored) << c.what;
        EXPECT_EQ(kids[1].contains("unchanged"), c.anaSkipped) << c.what;
        EXPECT_EQ(kids[1].contains("state"), !c.anaSkipped) << c.what;
        // Only the first change has to succeed. In the case with two, both name the same revision,
        // so the second is stale as soon as the first is stored.
        if (!c.changes.empty()) EXPECT_EQ(reply.body["results"][0]["status"], 200) << c.what;
        anaRevision = stored;
    }
}

TEST_P(KidRevisionTest, KidNamesOfOneFoldAreOneKid) {
    struct Case {
        const char* first;
        const char* again;
    };
    // Each pair needs another part of the folding: case and outer spaces, ß against SS, the final
    // ς against a capital Σ, and full-width letters against plain ones.
    const Case cases[] = {{"Анна", " АННА "}, {"Straße", "STRASSE"}, {"Οδυσσεύς", "ΟΔΥΣΣΕΎΣ"}, {"Léo", "ＬÉＯ"}};
    for (const Case& c : cases) {
        const Json first = Create(c.first, "0|1|1|1,0,0|1,0,0");
        const Json again = Create(c.again, "0|1|1|0,1,0|0,1,0");
        EXPECT_EQ(again["id"], first["id"]) << c.first << " / " << c.again;
        // The kid keeps the spelling it was created with; the second creation adds its drawing and
        // a new revision, not its name.
        EXPECT_EQ(again["firstName"], c.first);
        EXPECT_NE(again["revision"], first["revision"]);
    }
    // Names that only look alike stay two kids.
    EXPECT_NE(Create("Zoe", "0|1|1|1,0,0|1,0,0")["id"], Create("Zoé", "0|1|1|1,0,0|1,0,0")["id"]);
    // Four kids from the pairs plus Zoe and Zoé, as an accent is not folded away.
    EXPECT_EQ(Fetch(*server, token).body["kids"].size(), 6u);
}

TEST_P(KidRevisionTest, EnterWithoutCreationRefusesAnUnknownAddressAndMakesNoAccount) {
    auto withCreate = [](const std::string& pEmail, const std::string& pPassword, const Json& pCreate) {
        Json body = EnterBody(pEmail, pPassword);
        body["user"]["create"] = pCreate;
        return body;
    };
    const Reply unknown = Post(*server, "/api/enter", withCreate("typo@example.org", "crayons", false));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body, (Json{{"error", "no account with this e-mail"}}));
    // Looks in the table itself, since a 404 alone would not show that no row was written.
    EXPECT_TRUE(Query(*server, "SELECT id FROM accounts WHERE email = $1", {std::string("typo@example.org")}).empty());

    EXPECT_EQ(Post(*server, "/api/enter", withCreate("family@example.org", "crayons", false)).status, 200);
    // With the right address and a wrong password the answer is 401, so 404 is kept for an address
    // without an account.
    EXPECT_EQ(Post(*server, "/api/enter", withCreate("family@example.org", "pastels", false)).status, 401);
    // "create" must be a boolean: a string is refused as a bad request and not read as a yes or a
    // no.
    EXPECT_EQ(Post(*server, "/api/enter", withCreate("typo@example.org", "crayons", "no")).status, 400);
    // A null counts as not given, and entering then creates the account. This is the address
    // refused above, so it still had none.
    EXPECT_EQ(Post(*server, "/api/enter", withCreate("typo@example.org", "crayons", nullptr)).status, 200);
    EXPECT_EQ(Post(*server, "/api/enter", withCreate("new@example.org", "crayons", true)).status, 200);
    // The family account from SetUp, typo and new; the refused attempts added none.
    EXPECT_EQ(Query(*server, "SELECT id FROM accounts").size(), 3u);
}

// Many devices send a change made on the same revision at once: one is stored,
// every other is told the kid moved on; none is stored over the winner.
TEST_P(KidRevisionTest, OfConcurrentChangesOnOneRevisionExactlyOneWins) {
    constexpr int kDevices = 12;
    const Json created = Create("Ève", "0|1|1|1,0,0|1,0,0");
    const std::string id = created["id"];
    std::string base = created["revision"];
    for (int round = 0; round < 4; ++round) {
        // Sized before the threads start, and each thread writes only its own slot, so no lock is
        // needed. The slots are read only after the joins.
        std::vector<Reply> replies(kDevices);
        std::latch start(kDevices);
        std::vector<std::thread> devices;
        for (int d = 0; d < kDevices; ++d) {
            devices.emplace_back([&, d] {
                // Round and device are part of the drawing, so the stored one tells whose change
                // won.
                const std::string drawing = "0|1|1|1,0,0|" + std::to_string(round) + "," + std::to_string(d) + ",0";
                const Json change = {{"state", KidStateWith(drawing)}, {"revision", base}};
                // The request is built before this point; the latch opens when the twelfth thread
                // arrives, so that the sends overlap as much as possible.
                start.arrive_and_wait();
                // Odd devices send alone and even ones in a chain, so the two ways in also compete
                // with each other.
                if (d % 2) {
                    replies[d] = Put(id, "Ève", change);
                } else {
                    const Reply chained = Chain(*server, Json::array({PutRequest(id, "Ève", change)}));
                    // Takes the sub-request's status and body out of the chain, so that the checks
                    // below treat both kinds alike. If the chain itself failed, its own status is
                    // kept and fails the 409 check.
                    replies[d] = {chained.status == 200 ? chained.body["results"][0]["status"].get<int>() : chained.status,
                                  chained.status == 200 ? chained.body["results"][0]["body"] : chained.body, "", ""};
                }
            });
        }
        for (auto& device : devices) device.join();
        int winner = -1;
        for (int d = 0; d < kDevices; ++d) {
            if (replies[d].status == 200) {
                EXPECT_EQ(winner, -1) << "round " << round << ": devices " << winner << " and " << d << " both won";
                winner = d;
            } else {
                EXPECT_EQ(replies[d].status, 409) << replies[d].body;
            }
        }
        ASSERT_NE(winner, -1) << "round " << round;
        const std::string winning = replies[winner].body["kid"]["revision"];
        for (int d = 0; d < kDevices; ++d) {
            // A refusal must already show the winner's revision; the old base here would mean that
            // the device was refused against a kid it was current on.
            if (d != winner) EXPECT_EQ(replies[d].body["kid"]["revision"], winning) << d;
        }
        const Json kid = FetchedKid(id);
        EXPECT_EQ(kid["revision"], winning);
        // The base lies directly under the winner, so no other change was stored in between.
        EXPECT_EQ(kid["history"][0], base);
        EXPECT_EQ(DrawingsOf(kid), std::vector<std::string>{"0|1|1|1,0,0|" + std::to_string(round) + "," +
                                                            std::to_string(winner) + ",0"});
        // Written only after all threads of the round are joined, as they read base by reference.
        base = winning;
    }
}

// Without a revision every change is stored, and none is lost from the history.
TEST_P(KidRevisionTest, ConcurrentChangesWithoutRevisionAreAllKeptInTheHistory) {
    constexpr int kDevices = 12;
    const Json created = Create("Ugo", "0|1|1|1,0,0|1,0,0");
    const std::string id = created["id"];
    std::vector<Reply> replies(kDevices);
    std::latch start(kDevices);
    std::vector<std::thread> devices;
    for (int d = 0; d < kDevices; ++d) {
        devices.emplace_back([&, d] {
            start.arrive_and_wait();
            replies[d] = Put(id, "Ugo", {{"state", KidStateWith("0|1|1|1,0,0|" + std::to_string(d) + ",0,0")}});
        });
    }
    for (auto& device : devices) device.join();
    // Ends up with 13 revisions if all are distinct: the creation's and one for each of the 12
    // changes.
    std::set<std::string> revisions = {created["revision"]};
    for (const Reply& reply : replies) {
        ASSERT_EQ(reply.status, 200) << reply.text;
        revisions.insert(reply.body["kid"]["revision"].get<std::string>());
    }
    const Json kid = FetchedKid(id);
    std::set<std::string> seen = {kid["revision"].get<std::string>()};
    for (const Json& revision : kid["history"]) seen.insert(revision.get<std::string>());
    // Current revision and history together must be exactly the revisions handed out. Two changes
    // that both built on the same old history would lose one of them here.
    EXPECT_EQ(seen, revisions);
    // 13 revisions less the current one leaves 12.
    EXPECT_EQ(kid["history"].size(), static_cast<std::size_t>(kDevices));
    EXPECT_EQ(kid["history"].back(), created["revision"]);
}

// Devices creating the same kid at once (each its own spelling of the name):
// one kid, every creation answered with it.
TEST_P(KidRevisionTest, ConcurrentCreationsOfOneNameMakeOneKid) {
    constexpr int kDevices = 12;
    // The same name in other case, with a leading space and in full-width letters; all four must
    // fold to one.
    static const char* const spellings[] = {"Ana", "ANA", " ana", "Ａｎａ"};
    for (int round = 0; round < 3; ++round) {
        // Empty, "x" and "xx" in turn, so each round races for a name that no kid has yet.
        const std::string suffix = std::string(static_cast<std::size_t>(round), 'x');
        std::vector<Reply> replies(kDevices);
        std::latch start(kDevices);
        std::vector<std::thread> devices;
        for (int d = 0; d < kDevices; ++d) {
            devices.emplace_back([&, d] {
                const Json body = CreateKid(token, spellings[d % 4] + suffix, KidStateWith("0|1|1|1,0,0|1,0,0"))["body"];
                start.arrive_and_wait();
                replies[d] = Send(*server, "POST", "/api/kids", body.dump());
            });
        }
        for (auto& device : devices) device.join();
        std::set<std::string> ids;
        for (const Reply& reply : replies) {
            ASSERT_EQ(reply.status, 200) << reply.text;
            ids.insert(reply.body["kid"]["id"].get<std::string>());
        }
        EXPECT_EQ(ids.size(), 1u) << "round " << round;
        // One of the 12 creations makes the kid and the other 11 are each stored as a change of
        // it, although they all send the same drawing.
        EXPECT_EQ(FetchedKid(*ids.begin())["history"].size(), static_cast<std::size_t>(kDevices - 1));
    }
    EXPECT_EQ(Fetch(*server, token).body["kids"].size(), 3u);
}

// A store an earlier server wrote, before kids had revisions: each kid gets one
// when the server starts on it.
TEST_P(KidRevisionTest, KidsOfAStoreWithoutRevisionsGetOne) {
    const std::string data = server->DataFolder();
    // The first server owns the data folder: it stays until the end.
    const auto owner = std::move(server);
    ASSERT_TRUE(owner->Stop());
    if (OnPostgres()) {
        Query(*owner, "DROP SCHEMA public CASCADE");
        Query(*owner, "CREATE SCHEMA public");
    } else {
        // The -wal and -shm files go with the database, as SQLite would otherwise find a log that
        // belongs to the removed one. A file that is not there is no error for remove().
        for (const char* name : {"tessary.db", "tessary.db-wal", "tessary.db-shm"}) std::filesystem::remove(data + "/" + name);
    }
    const std::string id(32, 'a');
    {
        // The block closes the pool and its connection before the new server starts on the same
        // store.
        ConnectionPool pool(DatabaseAddress(*owner), 1);
        auto connection = pool.Acquire();
        // Stops at schema version 1, the state before revisions, and leaves the later steps for
        // the server's start.
        ASSERT_EQ(SchemaMigrations::Apply(*connection, 1), 1);
        connection->Execute("INSERT INTO accounts (id, email, password_hash, created_at) VALUES ('acc', 'old@example.org', 'x', 0)");
        // Only the digest of a token is stored. Entering the digest of the one from SetUp by hand
        // keeps token valid on the rebuilt store, so the helpers work unchanged and the account's
        // placeholder password hash is not needed.
        connection->Execute("INSERT INTO sessions (token_hash, account_id, created_at, last_used_at) VALUES ($1, 'acc', $2, $2)",
                            {Secrets::Digest(token), static_cast<std::int64_t>(std::time(nullptr))});
        connection->Execute("INSERT INTO kids (id, account_id, first_name, state, created_at, updated_at, position)"
                            " VALUES ($1, 'acc', 'Ada', $2, 0, 0, 1)",
                            {id, KidStateWith("0|1|1|1,0,0|1,0,0")});
    }
    server = StartServer({}, data);

    const Json kid = FetchedKid(id);
    ASSERT_TRUE(kid.is_object());
    const std::string revision = kid["revision"];
    EXPECT_FALSE(revision.empty());
    // The revision travels in the fetch's known list, where a dot and a comma separate the
    // entries, and within a URL, where the other characters have a meaning of their own.
    EXPECT_EQ(revision.find_first_of(".,&%+ "), std::string::npos) << revision;
    EXPECT_EQ(kid["history"], Json::array());
    EXPECT_EQ(DrawingsOf(kid), std::vector<std::string>{"0|1|1|1,0,0|1,0,0"});
    // The revision given at the start is enforced like any other: a different one is refused and
    // the right one is taken.
    EXPECT_EQ(Put(id, "Ada", {{"revision", "older"}}).status, 409);
    EXPECT_EQ(Put(id, "Ada", {{"revision", revision}}).status, 200);
    // One row for each schema version, so the start ran every step after the first.
    const auto versions = Query(*server, "SELECT version FROM schema_migrations");
    EXPECT_EQ(versions.size(), static_cast<std::size_t>(SchemaMigrations::LatestVersion()));
}

// The store put back from an older backup: it answers its older kids, which
// the devices can tell from their revisions, and takes the newer ones again.
TEST_P(KidRevisionTest, ARestoredOlderStoreAnswersItsOlderKidsAndTakesNewerOnesAgain) {
    const Json iris = Create("Iris", "0|1|1|1,0,0|1,0,0");
    const std::string id = iris["id"];
    const Reply first = Put(id, "Iris", {{"state", KidStateWith("0|1|1|0,1,0|0,1,0")}});
    ASSERT_EQ(first.status, 200);
    const std::string backedUp = first.body["kid"]["revision"];
    const std::string data = server->DataFolder();
    StoreBackup backup(data, cluster.get());
    const auto owner = std::move(server);
    // The copy is taken, and later put back, only while no server is running on the store.
    ASSERT_TRUE(owner->Stop());
    backup.Take();
    server = StartServer({}, data);

    const Reply newer = Put(id, "Iris", {{"state", KidStateWith("0|1|1|0,0,1|0,0,1")}, {"revision", backedUp}});
    ASSERT_EQ(newer.status, 200) << newer.text;
    const std::string latest = newer.body["kid"]["revision"];
    const Json jo = Create("Jo", "0|1|1|1,1,0|1,1,0");
    // Opened after the copy was taken, like Jo and Iris's latest revision, so the restored store
    // knows none of the three. The token from SetUp is older and stays valid.
    const std::string laterSession = Enter(*server, "family@example.org");
    ASSERT_TRUE(server->Stop());
    backup.Restore();
    server = StartServer({}, data);

    const Json restored = FetchedKid(id, id + "." + latest + "," + jo["id"].get<std::string>() + "." +
                                             jo["revision"].get<std::string>());
    ASSERT_TRUE(restored.is_object());
    // The device is ahead of the store, but its revision is not the stored one, and that alone
    // decides: the kid comes in full.
    EXPECT_FALSE(restored.contains("unchanged"));
    EXPECT_EQ(restored["revision"], backedUp);
    EXPECT_EQ(restored["history"], Json::array({iris["revision"]}));
    EXPECT_EQ(DrawingsOf(restored), std::vector<std::string>{"0|1|1|0,1,0|0,1,0"});
    EXPECT_TRUE(FetchedKid(jo["id"]).is_null());
    EXPECT_EQ(Fetch(*server, laterSession).status, 401);

    // The device's newer change, on its own revision the store never saw: 409,
    // then merged onto the restored revision it is stored.
    const Reply stale = Put(id, "Iris", {{"state", KidStateWith("0|1|1|0,0,1|0,0,1")}, {"revision", latest}});
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.body["kid"]["revision"], backedUp);
    EXPECT_EQ(Put(id, "Iris", {{"state", KidStateWith("0|1|1|0,0,1|0,0,1")}, {"revision", backedUp}}).status, 200);
    // A kid the store does not know is refused to a change that names no revision;
    // one made on the revision the device agreed on stores it again under its id,
    // after that revision, so that the other devices merge with it.
    EXPECT_EQ(Put(jo["id"], "Jo", Json::object()).status, 404);
    const Reply putBack = Put(jo["id"], "Jo", {{"state", KidStateWith("0|1|1|1,1,0|1,1,0")}, {"revision", jo["revision"]}});
    ASSERT_EQ(putBack.status, 200) << putBack.text;
    EXPECT_EQ(putBack.body["kid"]["id"], jo["id"]);
    const Json joBack = FetchedKid(jo["id"]);
    ASSERT_TRUE(joBack.is_object());
    // The named revision becomes the history of the kid put back, although this store never gave
    // it out.
    EXPECT_EQ(joBack["history"], Json::array({jo["revision"]}));
    EXPECT_EQ(DrawingsOf(joBack), std::vector<std::string>{"0|1|1|1,1,0|1,1,0"});
    // The kid put back is found by its name again, so a creation does not make a second Jo.
    EXPECT_EQ(Create("Jo", "0|1|1|1,1,0|1,1,0")["id"], jo["id"]);
    EXPECT_EQ(Fetch(*server, token).body["kids"].size(), 2u);
    // Another account's kid id is never taken over.
    const std::string other = Enter(*server, "neighbour@example.org");
    const Json theirs = Json{{"token", other}, {"kid", {{"firstName", "Jo"}, {"revision", jo["revision"]}}}};
    // The neighbour names a revision, which for an id the store does not know would store the kid.
    // This id exists in the other account, so the answer is 404.
    EXPECT_EQ(Send(*server, "PUT", "/api/kids/" + jo["id"].get<std::string>(), theirs.dump()).status, 404);

    // Restored again from the same copy.
    ASSERT_TRUE(server->Stop());
    backup.Restore();
    server = StartServer({}, data);
    // Neither the merge nor the return of Jo reached the copy, so it can be put back more than
    // once with the same result.
    EXPECT_EQ(FetchedKid(id)["revision"], backedUp);
}

}  // namespace
