/*
 * Feeds hand-written answer texts to the decoders of the enter, fetch and chain requests and
 * checks both the verdict they return and the struct they fill. The cases sit in tables run under
 * SCOPED_TRACE, so a failure names its row, and each row gets a fresh answer that carries nothing
 * over from the one before. Kid states inside the answers come from the real serializer, so the
 * decoders read the form that code writes. Log captures check that failures are also reported.
 */
#include <gtest/gtest.h>

#include "account/FileManager.h"
#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"
#include "engine/Log.h"

namespace {

// Goes to the enter decoder next to the answer. The e-mail expected in the result stands here and
// in none of the answer texts.
const std::string kEnterBody = R"({"apiKey":"k","user":{"email":"a@b.c","locale":"en","password":"pw"}})";

// The record and the total of 42 are what later checks look for, to tell a state that was really
// read from an empty one.
std::string StateText() {
    KidState state;
    state.LibertyList = {"0|2|2|1,0,0"};
    state.totalTime = 42;
    return *FileManager::SerializeDataToString(state);
}

}  // namespace

TEST(DecodeJSON, EnterAnswers) {
    struct Case {
        const char* name;
        std::optional<std::string> error;
        std::optional<std::string> text;
        bool success;
    };
    const Case cases[] = {
        {"token", std::nullopt, R"({"token":"abc"})", true},
        {"transport error", "HTTP 500", std::nullopt, false},
        {"no answer", std::nullopt, std::nullopt, false},
        {"not JSON", std::nullopt, "<html>", false},
        {"not an object", std::nullopt, R"(["abc"])", false},
        {"no token", std::nullopt, R"({"user":{}})", false},
        {"token not a string", std::nullopt, R"({"token":12})", false},
        {"empty token", std::nullopt, R"({"token":""})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One capture per row, so that a line logged by an earlier row cannot satisfy the checks
        // of a later one.
        LogCapture log;
        DecodeJSON::EnterAnswer answer;
        EXPECT_EQ(DecodeJSON::DecodeJSON_requestEnter(c.error, c.text, kEnterBody, answer), c.success);
        // Expected on failing rows too: the e-mail comes from the request body, so even a
        // transport error without any answer text must fill it.
        EXPECT_EQ(answer.email, "a@b.c");
        if (c.success) {
            EXPECT_EQ(answer.token, "abc");
        } else {
            EXPECT_GT(log.Lines().size(), 0u);
        }
        // The transport's own words must reach the log: "HTTP 500" has to appear as
        // "ScriptDecodeJSON => Enter : Error HTTP 500".
        if (c.error) {
            EXPECT_TRUE(log.Contains("ScriptDecodeJSON => Enter : Error " + *c.error));
        }
    }
}

// A missing "kids" key and an empty list are told apart by hasKids: {"kids":[]} gives true with 0
// kids, an answer without the key gives false. Absent or empty text is a success here, unlike for
// the enter decoder, which fails without a text.
TEST(DecodeJSON, FetchAnswerShapes) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool success;
        bool hasKids;
        std::size_t kids;
    };
    // Dumping a Json string gives a quoted literal with its inner quotes escaped, so the document
    // can be pasted into a raw answer as the value of "state".
    const std::string state = EncodeJSON::Json(StateText()).dump();
    const Case cases[] = {
        {"no answer text", std::nullopt, true, false, 0},
        {"empty answer text", "", true, false, 0},
        {"no kids key", R"({"user":{"email":"a@b.c"}})", true, false, 0},
        {"empty kids", R"({"kids":[]})", true, true, 0},
        {"two kids", R"({"kids":[{"id":"1","firstName":"A","state":)" + state + R"(},{"id":"2"}]})", true, true, 2},
        {"not JSON", "{oops", false, false, 0},
        {"an array", "[]", false, false, 0},
        {"kids not an array", R"({"kids":{"id":"1"}})", false, false, 0},
        {"kid not an object", R"({"kids":["A"]})", false, false, 0},
        {"state not a KidState", R"({"kids":[{"id":"1","state":"<UserAccount/>"}]})", false, false, 0},
        {"state not XML", R"({"kids":[{"id":"1","state":"drawings"}]})", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeJSON::FetchAnswer answer;
        EXPECT_EQ(DecodeJSON::DecodeJSON_requestFetch(std::nullopt, c.text, answer), c.success);
        // A refused answer leaves nothing half read: for {"kids":["A"]} the key is there, yet
        // hasKids must stay false and the list empty.
        EXPECT_EQ(answer.hasKids, c.hasKids);
        EXPECT_EQ(answer.kids.size(), c.kids);
    }
    LogCapture log;
    DecodeJSON::FetchAnswer failed;
    // The text is absent just as in the first row, which succeeds, so it is the error argument
    // alone that makes this call fail.
    EXPECT_FALSE(DecodeJSON::DecodeJSON_requestFetch("timeOut", std::nullopt, failed));
    EXPECT_TRUE(log.Contains("ScriptDecodeJSON => Fetch : Error timeOut"));
}

// A field of the wrong type is left unset and does not reject the answer, so one bad value does
// not cost the account its other kids and fields.
TEST(DecodeJSON, FetchFieldsOfTheWrongTypeStayEmpty) {
    const std::string text = R"({"user":{"email":7,"locale":"fr"},"kids":[)"
                             R"({"id":5,"firstName":"Zoe","gender":null,"picture":"https://h/p.png","state":3},)"
                             R"({"id":"9","firstName":["x"],"gender":"F","state":)" +
                             EncodeJSON::Json(StateText()).dump() + "}]}";
    DecodeJSON::FetchAnswer answer;
    ASSERT_TRUE(DecodeJSON::DecodeJSON_requestFetch(std::nullopt, text, answer));
    EXPECT_FALSE(answer.email);
    ASSERT_EQ(answer.kids.size(), 2u);
    EXPECT_FALSE(answer.kids[0].id);
    EXPECT_EQ(answer.kids[0].firstName, "Zoe");
    EXPECT_FALSE(answer.kids[0].gender);
    EXPECT_EQ(answer.kids[0].pictureUrl, "https://h/p.png");
    // A state that is a number still yields a KidState, an empty one. A string that does not hold
    // a KidState document is treated more strictly and fails the whole answer, as the table above
    // shows.
    ASSERT_TRUE(answer.kids[0].state);
    EXPECT_TRUE(answer.kids[0].state->LibertyList.empty());
    EXPECT_EQ(answer.kids[1].id, "9");
    EXPECT_FALSE(answer.kids[1].firstName);
    EXPECT_EQ(answer.kids[1].gender, "F");
    EXPECT_EQ(answer.kids[1].state->totalTime, 42u);
    EXPECT_EQ(answer.kids[1].state->LibertyList, (std::vector<std::string>{"0|2|2|1,0,0"}));
    // What was just read from the server has nothing waiting to be sent. A flag left set would
    // make the chain builder pick the kid up and send it back.
    for (const KidMessage& kid : answer.kids) {
        EXPECT_EQ(kid.flagUpdate, KidFlagUpdate::STATE_NONE);
        EXPECT_EQ(kid.flagSend, KidFlagSend::STATE_NONE);
    }
}

// Encoder and decoder must agree on the key names and on how the state travels; the accent in the
// name shows that text beyond ASCII survives the trip.
TEST(DecodeJSON, FetchAnswerRoundTripsTheServersForm) {
    KidMessage kid;
    kid.id = "3";
    kid.firstName = "Léa";
    kid.gender = "F";
    kid.pictureUrl = "https://h/3.png";
    kid.state = FileManager::DeserializeDataFromString<KidState>(StateText());
    const auto text = EncodeJSON::CreateAnswer_Fetch("a@b.c", "fr", {kid}).dump();
    DecodeJSON::FetchAnswer answer;
    ASSERT_TRUE(DecodeJSON::DecodeJSON_requestFetch(std::nullopt, text, answer));
    EXPECT_EQ(answer.email, "a@b.c");
    ASSERT_EQ(answer.kids.size(), 1u);
    EXPECT_EQ(answer.kids[0].firstName, "Léa");
    EXPECT_EQ(answer.kids[0].pictureUrl, "https://h/3.png");
    EXPECT_EQ(answer.kids[0].state->totalTime, 42u);
}

TEST(DecodeJSON, ChainAnswerShapes) {
    // An answer made by the encoder, pasted below as the body of one result in a chain.
    const std::string fetch = EncodeJSON::CreateAnswer_Fetch("a@b.c", "en", {}).dump();
    struct Case {
        const char* name;
        std::optional<std::string> error;
        std::optional<std::string> text;
        bool success;
        std::size_t fetches;
    };
    const Case cases[] = {
        {"transport error", "HTTP 502", std::nullopt, false, 0},
        {"no answer text", std::nullopt, std::nullopt, false, 0},
        {"not JSON", std::nullopt, "garbage", false, 0},
        // A chain always answers its results: without them nothing was taken.
        {"no results", std::nullopt, "{}", false, 0},
        {"null results", std::nullopt, R"({"results":null})", false, 0},
        {"results of kids and a fetch", std::nullopt,
         R"({"results":[{"status":200,"body":{"id":"1"}},{"status":200,"body":)" + fetch + "}]}", true, 1},
        {"a result not an object", std::nullopt, R"({"results":[1]})", false, 0},
        {"a fetch result of the wrong shape", std::nullopt, R"({"results":[{"body":{"user":{},"kids":"x"}}]})", false, 0},
        // A hostile or broken server: read no deeper than the messages go, never overflow the stack.
        {"an answer nested 100,000 deep", std::nullopt,
         R"({"results":)" + std::string(100000, '[') + std::string(100000, ']') + "}", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeJSON::ChainAnswer answer;
        EXPECT_EQ(DecodeJSON::DecodeJSON_requestChain(c.error, c.text, answer), c.success);
        // Results that are not fetch answers are passed over and not counted: the row with a kid's
        // result and a fetch has two results but one fetch.
        EXPECT_EQ(answer.fetches.size(), c.fetches);
    }
    // Repeats the null row to check the wording: a null "results" is reported the same way as one
    // that is no array.
    LogCapture log;
    DecodeJSON::ChainAnswer answer;
    EXPECT_FALSE(DecodeJSON::DecodeJSON_requestChain(std::nullopt, R"({"results":null})", answer));
    EXPECT_TRUE(log.Contains("DecodeJSON_requestChain :: the answer has no \"results\" array"));
}
