// What a hostile client tries against work that costs, the store's limits and
// the quotas, one row of the table per attack, each against a fresh server
// on both stores; then the same limits under concurrent clients.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "ConnectionPool.h"
#include "ServerTestBase.h"

namespace fs = std::filesystem;

namespace {

// Runs a table of rows, each with its own server, and then four tests that need several servers or
// a disturbed store. Requests that must meet go through AtOnce on raw sockets, and the outcome is
// read from three places: the replies, the mails in the outbox folder and the rows in the store.
class ServerLimitsTest : public ServerTestBase {
protected:
    using Attack = std::function<void(ServerLimitsTest&, const ServerProcess&)>;

    // The arguments are server options, mostly limits set low enough for a few requests to reach
    // them. The check gets the running test passed in because the table is built by a static
    // function, and Query needs the test object.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Attack attackAndCheck;
    };

    // One request to send at once with others: its server, verb, path and body.
    struct Request {
        // Not owned: the server has to live until AtOnce has returned.
        const ServerProcess* server;
        std::string method;
        std::string path;
        std::string body;
    };

    // pCount requests at once. Every connection is made first and the requests
    // all go when the last one stands, so that they meet in the server's
    // handlers, not in its accept queue.
    static std::vector<Reply> AtOnce(int pCount, const std::function<Request(int)>& pRequest) {
        std::vector<int> sockets;
        std::vector<std::string> texts;
        for (int i = 0; i < pCount; ++i) {
            const Request request = pRequest(i);
            // pRequest runs here on the calling thread, one index after the other, so it needs no
            // locking.
            sockets.push_back(Connected(request.server->Port()));
            // "Connection: close" is required, because Exchange takes the end of the connection as
            // the end of the answer and would otherwise wait for the server to give up an idle
            // connection.
            texts.push_back(request.method + " " + request.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Connection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(request.body.size()) + "\r\n\r\n" + request.body);
        }
        // Sized before the threads start, so that each thread writes its own element without a
        // lock and replies[i] belongs to request i.
        std::vector<Reply> replies(static_cast<std::size_t>(pCount));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            threads.emplace_back([&, i] {
                // Each thread reports itself and then spins until all pCount have done so.
                // Starting a thread takes time, and without this gate the first requests could be
                // answered before the last thread exists.
                ++ready;
                while (ready < pCount) std::this_thread::yield();
                replies[i] = Exchange(sockets[i], texts[i]);
            });
        }
        for (auto& thread : threads) thread.join();
        return replies;
    }

    // The caller owns the socket, and Exchange closes it. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value; after a failed connect the send in
    // Exchange fails too.
    static int Connected(int pPort) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(pPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return socket;
    }

    // Sends pText and reads the answer to the end of the connection.
    static Reply Exchange(int pSocket, const std::string& pText) {
        Reply reply;
        // A short send is treated as a failure, and the reply then stays as constructed. Callers
        // see this as a missing status in their counts.
        if (::send(pSocket, pText.data(), pText.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(pText.size())) {
            ::close(pSocket);
            return reply;
        }
        std::string answer;
        char chunk[4096];
        // Ends on 0, when the server has closed, or on an error; what arrived until then is still
        // looked at.
        for (ssize_t got; (got = ::recv(pSocket, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<std::size_t>(got));
        ::close(pSocket);
        const auto headersEnd = answer.find("\r\n\r\n");
        if (answer.rfind("HTTP/1.1 ", 0) != 0 || headersEnd == std::string::npos) return reply;
        reply.status = std::stoi(answer.substr(9, 3));
        const std::string headers = answer.substr(0, headersEnd);
        if (const auto retry = headers.find("\r\nRetry-After: "); retry != std::string::npos) {
            // The searched name with its line break, colon and space is 15 characters long, so the
            // value starts at retry + 15. When it is the last header no further line break is
            // found, and the oversized length makes substr take the rest.
            reply.retryAfter = headers.substr(retry + 15, headers.find("\r\n", retry + 2) - retry - 15);
        }
        reply.text = answer.substr(headersEnd + 4);
        // With false as the last argument, text that is no JSON gives a discarded value instead of
        // an exception. An exception would leave the thread of AtOnce and end the whole test
        // program.
        reply.body = Json::parse(reply.text, nullptr, false);
        return reply;
    }

    // Sums the replies up for a failure message, in ascending order of status: five 401 and 59 429
    // read "401: 5 429: 59 ".
    static std::string Statuses(const std::vector<Reply>& pReplies) {
        std::map<int, int> counts;
        for (const Reply& reply : pReplies) ++counts[reply.status];
        std::string text;
        for (const auto& [status, count] : counts) text += std::to_string(status) + ": " + std::to_string(count) + " ";
        return text;
    }

    static int CountOf(const std::vector<Reply>& pReplies, int pStatus) {
        return static_cast<int>(
            std::count_if(pReplies.begin(), pReplies.end(), [&](const Reply& pReply) { return pReply.status == pStatus; }));
    }

    // Reads the mails the server left as .eml files. The error code makes a missing folder an
    // empty list instead of an exception. The order is that of the directory, which need not be
    // the order of sending.
    static std::vector<std::string> Outbox(const ServerProcess& pServer) {
        std::vector<std::string> mails;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(pServer.DataFolder() + "/outbox", error)) {
            if (entry.path().extension() != ".eml") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            mails.push_back(text.str());
        }
        return mails;
    }

    // Takes the 64 hex digits out of the reset link. A mail without such a link gives an empty
    // string, which then fails as a code in the test that uses it.
    static std::string CodeOf(const std::string& pMail) {
        std::smatch match;
        const std::regex link(R"(/reset/\?code=([0-9a-f]{64}))");
        return std::regex_search(pMail, match, link) ? match[1].str() : "";
    }

    // Posts code and password as form fields, as the reset page's address expects them. Without
    // any answer the reply stays as constructed.
    static Reply Reset(const ServerProcess& pServer, const std::string& pCode, const std::string& pPassword) {
        auto client = pServer.Client();
        const auto result = client.Post("/reset/", httplib::Params{{"code", pCode}, {"password", pPassword}});
        Reply reply;
        if (result) {
            reply.status = result->status;
            reply.text = result->body;
            reply.retryAfter = result->get_header_value("Retry-After");
        }
        return reply;
    }

    static Reply Forgot(const ServerProcess& pServer, const std::string& pEmail) {
        return Post(pServer, "/api/forgot_password", Json{{"user", {{"email", pEmail}}}});
    }

    static Json Ticket(const std::string& pMessage) {
        return Json{{"ticket", {{"email", "parent@example.org"}, {"message", pMessage}, {"context", "Game: tessary"}}}};
    }

    // pKidId may be empty, for an event that names no kid.
    static Json Event(const std::string& pToken, const std::string& pKidId) {
        return Json{{"token", pToken}, {"event", {{"type", "launch"}, {"data", {{"kidId", pKidId}, {"start", ""}}}}}};
    }

    // Makes a kid with a state and gives its id.
    static std::string MakeKid(const ServerProcess& pServer, const std::string& pToken, const std::string& pName,
                               const std::string& pDrawing = "0|1|1|1,0,0|1,0,0") {
        // The kid is made through a chain of one request. A chain has its own status and one per
        // request inside, so the result to look at is results[0] and not reply.status.
        const Reply reply = Chain(pServer, Json::array({CreateKid(pToken, pName, KidStateWith(pDrawing))}));
        EXPECT_EQ(reply.body["results"][0]["status"], 200) << reply.text;
        return reply.body["results"][0]["body"]["kid"].value("id", "");
    }

    // The JSON text of pDepth arrays inside one another.
    static std::string Nested(std::size_t pDepth) { return std::string(pDepth, '[') + std::string(pDepth, ']'); }

    static std::vector<Case> Attacks();
};
TESSARY_ON_BOTH_STORES(ServerLimitsTest);

std::vector<ServerLimitsTest::Case> ServerLimitsTest::Attacks() {
    return {
        {"a body nested 100,000 deep answers 400 on every route before any token check",
         {},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             // The surrounding object adds one more level. No token is sent, so a route that
             // looked at the token first would answer 401 instead of 400.
             const std::string deep = "{\"requests\":" + Nested(100000) + "}";
             for (const char* path : {"/api/chain", "/api/enter", "/api/events", "/api/kids", "/api/support"}) {
                 const Reply reply = Send(pServer, "POST", path, deep);
                 EXPECT_EQ(reply.status, 400) << path;
                 EXPECT_NE(reply.text.find("nests deeper than 64"), std::string::npos) << reply.text;
             }
             // 64 levels are still read: the refusal is about depth alone.
             const Reply shallow = Post(pServer, "/api/events",
                                        Json::parse("{\"event\":{\"type\":\"x\",\"data\":{\"a\":" + Nested(61) + "}}}"));
             // The outer object, event and data are three levels and the 61 arrays make it 64. The
             // 401 for the missing token shows that the body passed the depth check.
             EXPECT_EQ(shallow.status, 401) << shallow.text;
             // A login that still works shows that the deep bodies did not bring the process down.
             EXPECT_FALSE(Enter(pServer, "alive@example.org").empty());
         }},
        {"made-up reset codes cost no hash, and an address that tries many is stopped",
         {"--hash-threads", "1", "--hash-queue", "0", "--max-address-failures", "8"},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             Enter(pServer, "parent@example.org", "right-password");
             const auto replies = AtOnce(32, [&](int pIndex) {
                 // 63 letters and one digit give the 64 hex characters of a real code, so the form
                 // alone does not give it away. The 32 requests share ten different codes.
                 const std::string code = std::string(63, 'a') + std::to_string(pIndex % 10);
                 return Request{&pServer, "POST", "/reset/?code=" + code + "&password=new-password", ""};
             });
             // With one hashing thread and no queue, any hash of theirs would have
             // made some of them (or the parent) busy.
             EXPECT_EQ(CountOf(replies, 503), 0);
             // --max-address-failures is 8: eight codes are looked up and found wrong, and the
             // other 32 - 8 = 24 are turned away, although all 32 arrive together.
             EXPECT_EQ(CountOf(replies, 400), 8);
             EXPECT_EQ(CountOf(replies, 429), 24);
             for (const Reply& reply : replies) {
                 if (reply.status == 429) {
                     EXPECT_FALSE(reply.retryAfter.empty());
                 }
             }
             // The address has used up its failures on reset codes, yet the right password still
             // logs in from it.
             EXPECT_EQ(Post(pServer, "/api/enter", EnterBody("parent@example.org", "right-password")).status, 200);
             // Even a real code waits now from that address.
             ASSERT_EQ(Forgot(pServer, "parent@example.org").status, 200);
             // The outbox holds the one mail just asked for, and its code is genuine; 429 instead
             // of 200 shows that the address is stopped before the code counts.
             EXPECT_EQ(Reset(pServer, CodeOf(Outbox(pServer).at(0)), "new-password").status, 429);
         }},
        {"an older reset link stops working once a newer one was used",
         {},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             Enter(pServer, "twice@example.org", "old-password");
             ASSERT_EQ(Forgot(pServer, "twice@example.org").status, 200);
             ASSERT_EQ(Forgot(pServer, "twice@example.org").status, 200);
             const auto mails = Outbox(pServer);
             ASSERT_EQ(mails.size(), 2u);
             // Outbox does not sort by time, so mails[0] may be the older or the newer mail. The
             // check holds either way: using one code ends the other.
             EXPECT_EQ(Reset(pServer, CodeOf(mails[0]), "newer-password").status, 200);
             EXPECT_EQ(Reset(pServer, CodeOf(mails[1]), "stolen-password").status, 400);
             // The password is the one from the first reset, so the refused second one changed
             // nothing.
             EXPECT_EQ(Post(pServer, "/api/enter", EnterBody("twice@example.org", "newer-password")).status, 200);
         }},
        {"a login flood answers 503 with Retry-After at once instead of making everyone wait",
         {"--hash-threads", "1", "--hash-queue", "1", "--max-address-failures", "1000", "--max-accounts", "1000"},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             // One hash may run and one may wait. The e-mails all differ and both address limits
             // stand at 1000, so a full queue is what is left to refuse a request.
             const auto replies = AtOnce(24, [&](int pIndex) {
                 const Json body = EnterBody("flood" + std::to_string(pIndex) + "@example.org", "crayons");
                 return Request{&pServer, "POST", "/api/enter", body.dump()};
             });
             // How many get through depends on the speed of the machine, so no exact split is
             // checked: just that nothing else than 200 or 503 comes back and that some were
             // refused.
             EXPECT_EQ(CountOf(replies, 200) + CountOf(replies, 503), 24);
             EXPECT_GT(CountOf(replies, 503), 0);
             for (const Reply& reply : replies) {
                 if (reply.status == 503) {
                     EXPECT_EQ(reply.retryAfter, "1");
                 }
             }
             // The refused ones made nothing and counted nothing: they log in now.
             for (int i = 0; i < 24; ++i) {
                 // Replies keep the order of the requests, so index i leads back to the e-mail of
                 // the refused one. A refusal that had counted against a limit or left half an
                 // account would show here.
                 if (replies[static_cast<std::size_t>(i)].status != 503) continue;
                 EXPECT_FALSE(Enter(pServer, "flood" + std::to_string(i) + "@example.org").empty());
             }
         }},
        {"a chain fetches once",
         {},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             const std::string token = Enter(pServer, "greedy@example.org");
             // The large drawing makes repeated fetches visible in the size of the answer.
             MakeKid(pServer, token, "Big", std::string(5000, '1'));
             Json fetches = Json::array();
             for (int i = 0; i < 200; ++i) fetches.push_back(Json{{"method", "GET"}, {"resource", "/fetch?token=" + token}});
             const Reply fetched = Chain(pServer, fetches);
             ASSERT_EQ(fetched.status, 200);
             EXPECT_EQ(fetched.body["results"][0]["status"], 200);
             EXPECT_EQ(fetched.body["results"][199]["status"], 400);
             // One fetch carries the 5000 characters once. If all 200 ran, the answer would hold
             // at least 200 * 5000 = 1,000,000 of them, so 40,000 tells the two apart with room to
             // spare.
             EXPECT_LT(fetched.text.size(), 40000u);
             // Sent again under one request id, its answer is read again: still one fetch.
             const Json remembered = Json{{"requestId", "fetches-1"}, {"requests", fetches}};
             // The first round runs the chain under its new id and the second sends the same id
             // again. Both have to look alike, so the stored answer must not be a way around the
             // single fetch.
             for (int round = 0; round < 2; ++round) {
                 const Reply again = Post(pServer, "/api/chain", remembered);
                 ASSERT_EQ(again.status, 200) << again.text;
                 EXPECT_EQ(again.body["results"][0]["status"], 200);
                 EXPECT_EQ(again.body["results"][199]["status"], 400);
                 EXPECT_LT(again.text.size(), 40000u);
             }
         }},
        {"a chain stops running once its answer passes the budget, and what did not run can be sent again",
         {"--max-answer", "20000"},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             const std::string token = Enter(pServer, "budget@example.org");
             // The drawing alone is 30,000 characters against a budget of 20,000, so the first
             // result passes the budget by itself. It is still delivered whole, and the request
             // after it is the one that is held back.
             MakeKid(pServer, token, "Big", std::string(30000, '1'));
             const Reply chained = Chain(pServer, Json::array({Json{{"method", "GET"}, {"resource", "/fetch?token=" + token}},
                                                              CreateKid(token, "Late")}));
             ASSERT_EQ(chained.status, 200);
             EXPECT_EQ(chained.body["results"][0]["status"], 200);
             EXPECT_EQ(chained.body["results"][1]["status"], 503);
             // The 503 has to mean that the request did not run. Had "Late" been made all the
             // same, a client that sends it again would repeat a change already made.
             EXPECT_EQ(Fetch(pServer, token).body["kids"].size(), 1u);
             const Reply again = Chain(pServer, Json::array({CreateKid(token, "Late")}));
             EXPECT_EQ(again.body["results"][0]["status"], 200);
             EXPECT_EQ(Fetch(pServer, token).body["kids"].size(), 2u);
         }},
        {"asking for reset mails is counted apart and locks nobody out of logging in",
         {"--max-reset-requests", "5"},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             Enter(pServer, "asker@example.org", "crayons");
             // These e-mails have no account, yet the answer is 200 and each one counts toward the
             // five.
             for (int i = 0; i < 5; ++i) EXPECT_EQ(Forgot(pServer, "nobody" + std::to_string(i) + "@example.org").status, 200);
             // The sixth request is refused although its e-mail does have an account: the count
             // belongs to the address that asks, not to the e-mail.
             const Reply refused = Forgot(pServer, "asker@example.org");
             EXPECT_EQ(refused.status, 429);
             EXPECT_FALSE(refused.retryAfter.empty());
             EXPECT_EQ(Post(pServer, "/api/enter", EnterBody("asker@example.org", "crayons")).status, 200);
         }},
        {"tickets and their mails are bounded per address",
         {"--max-tickets", "3", "--support-address", "help@tessary.example"},
         [](ServerLimitsTest& pTest, const ServerProcess& pServer) {
             for (int i = 0; i < 3; ++i) EXPECT_EQ(Post(pServer, "/api/support", Ticket("Hello " + std::to_string(i))).status, 200);
             const Reply refused = Post(pServer, "/api/support", Ticket("One more"));
             EXPECT_EQ(refused.status, 429);
             EXPECT_FALSE(refused.retryAfter.empty());
             // Three rows and three mails after four requests: the refused ticket was neither
             // stored nor mailed.
             EXPECT_EQ(pTest.Query(pServer, "SELECT id FROM tickets").size(), 3u);
             EXPECT_EQ(Outbox(pServer).size(), 3u);
         }},
        {"mails on behalf of one address are bounded",
         {"--max-mails", "2"},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             for (const char* email : {"m1@example.org", "m2@example.org", "m3@example.org"}) {
                 Enter(pServer, email, "crayons");
                 // The third request answers 200 like the others although its mail is held back.
                 // Just the outbox shows that the limit of two was reached.
                 EXPECT_EQ(Forgot(pServer, email).status, 200);
             }
             EXPECT_EQ(Outbox(pServer).size(), 2u);
         }},
        {"an account holds a bounded number of kids and of characters",
         {"--max-kids", "2", "--max-kid-bytes", "6000"},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             const std::string token = Enter(pServer, "hoarder@example.org");
             MakeKid(pServer, token, "One");
             MakeKid(pServer, token, "Two");
             const Reply third = Chain(pServer, Json::array({CreateKid(token, "Three")}));
             EXPECT_EQ(third.body["results"][0]["status"], 403) << third.text;
             // The drawing alone fills the 6000 characters of --max-kid-bytes, so the state around
             // it takes the kid over the limit.
             const Reply big = Chain(pServer, Json::array({CreateKid(token, "One", KidStateWith(std::string(6000, '3')))}));
             EXPECT_EQ(big.body["results"][0]["status"], 403) << big.text;
             const Reply fetched = Fetch(pServer, token);
             ASSERT_EQ(fetched.body["kids"].size(), 2u);
             for (const auto& kid : fetched.body["kids"]) {
                 // Both kids still have the drawing MakeKid gives by default, so the refused
                 // requests left them as they were.
                 EXPECT_EQ(DrawingsOf(kid), std::vector<std::string>{"0|1|1|1,0,0|1,0,0"});
             }
         }},
        {"events are bounded per account and name only the account's own kids",
         {"--max-events", "2"},
         [](ServerLimitsTest& pTest, const ServerProcess& pServer) {
             const std::string token = Enter(pServer, "player@example.org");
             const std::string kidId = MakeKid(pServer, token, "Player");
             const std::string otherToken = Enter(pServer, "stranger@example.org");
             // The kid exists but belongs to another account, which is answered with 404. The same
             // event is then sent inside a chain, so that both ways in are held to the rule.
             EXPECT_EQ(Post(pServer, "/api/events", Event(otherToken, kidId)).status, 404);
             const Reply chained = Chain(pServer, Json::array({Json{{"method", "POST"}, {"resource", "/events"},
                                                                    {"body", Event(otherToken, kidId)}}}));
             EXPECT_EQ(chained.body["results"][0]["status"], 404);
             // The player's two events fill the limit of 2 and the third gets 429. The stranger's
             // refused events did not use up any of it, and an event with an empty kid id is
             // accepted and counted.
             EXPECT_EQ(Post(pServer, "/api/events", Event(token, kidId)).status, 200);
             EXPECT_EQ(Post(pServer, "/api/events", Event(token, "")).status, 200);
             EXPECT_EQ(Post(pServer, "/api/events", Event(token, kidId)).status, 429);
             EXPECT_EQ(pTest.Query(pServer, "SELECT id FROM events").size(), 2u);
         }},
        {"a state's elements beyond the app's fields are not stored",
         {},
         [](ServerLimitsTest& pTest, const ServerProcess& pServer) {
             const std::string token = Enter(pServer, "smuggler@example.org");
             std::string state = KidStateWith("0|1|1|1,0,0|1,0,0");
             // The text searched for has to match the output of KidStateWith exactly, spaces
             // included. If it is not found, insert gets an invalid position and throws.
             state.insert(state.find("  <Tutorials />"), "  <Cargo>" + std::string(20000, 'x') + "</Cargo>\n");
             const Reply reply = Chain(pServer, Json::array({CreateKid(token, "Kid", state)}));
             EXPECT_EQ(reply.body["results"][0]["status"], 200) << reply.text;
             const auto stored = pTest.Query(pServer, "SELECT state FROM kids");
             ASSERT_EQ(stored.size(), 1u);
             // stored[0][0] is the state column of the one row. The element has to be gone from
             // the store itself, not just from what a fetch returns.
             EXPECT_EQ(stored[0][0]->find("Cargo"), std::string::npos);
             // The added element alone is over 20,000 characters, so a size below 2000 shows that
             // its content was not kept under another name either.
             EXPECT_LT(stored[0][0]->size(), 2000u);
             EXPECT_EQ(DrawingsOf(Fetch(pServer, token).body["kids"][0]), std::vector<std::string>{"0|1|1|1,0,0|1,0,0"});
         }},
        {"a short password tells nothing about whether the e-mail has an account",
         {},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             Enter(pServer, "known@example.org", "crayons");
             const Reply known = Post(pServer, "/api/enter", EnterBody("known@example.org", "abc"));
             const Reply unknown = Post(pServer, "/api/enter", EnterBody("unknown@example.org", "abc"));
             // The two answers are compared with each other and not with a fixed status, because
             // what matters is that they do not differ.
             EXPECT_EQ(known.status, unknown.status);
             EXPECT_EQ(known.text, unknown.text);
             EXPECT_EQ(Post(pServer, "/api/enter", EnterBody("known@example.org", "crayons")).status, 200);
         }},
        {"a NUL in any text is refused, never stored cut short",
         {},
         [](ServerLimitsTest& pTest, const ServerProcess& pServer) {
             const std::string token = Enter(pServer, "nul@example.org");
             // The NUL is added as a single char. Inside a literal it would end the text early,
             // since a string built from a char pointer stops at the first NUL.
             const std::string name = std::string("Lé") + '\0' + "a";
             const Reply kid = Chain(pServer, Json::array({CreateKid(token, name)}));
             // The chain as a whole is refused, not just the one request inside it.
             EXPECT_EQ(kid.status, 400) << kid.text;
             EXPECT_EQ(Post(pServer, "/api/support", Ticket(std::string("Hi") + '\0' + "there")).status, 400);
             EXPECT_EQ(Post(pServer, "/api/kids", Json{{"token", token}, {"kid", {{"firstName", name}}}}).status, 400);
             // %00 decodes to a NUL after a valid token. A comparison that stopped at the NUL
             // would accept it, so 401 shows that the full text is compared.
             EXPECT_EQ(Send(pServer, "GET", "/api/fetch?token=" + token + "%00").status, 401);
             EXPECT_TRUE(pTest.Query(pServer, "SELECT id FROM kids").empty());
             EXPECT_TRUE(pTest.Query(pServer, "SELECT id FROM tickets").empty());
         }},
        {"another account's token changes no kid: direct, in a chain, on fetch and on events",
         {},
         [](ServerLimitsTest&, const ServerProcess& pServer) {
             const std::string owner = Enter(pServer, "owner@example.org");
             const std::string kidId = MakeKid(pServer, owner, "Mine");
             const std::string intruder = Enter(pServer, "intruder@example.org");
             // Two ways to harm a kid are tried: replacing its state here, and making it inactive
             // below.
             const Json takeOver = UpdateKid(intruder, "Stolen", Json{{"state", KidStateWith("9|1|1|0,0,0|0,0,0")}});
             EXPECT_EQ(Send(pServer, "PUT", "/api/kids/" + kidId, takeOver.dump()).status, 404);
             const Json erase = UpdateKid(intruder, "Gone", Json{{"active", false}});
             const Reply chained = Chain(pServer, Json::array({Json{{"method", "PUT"}, {"resource", "/kids/" + kidId},
                                                                    {"body", takeOver}},
                                                              Json{{"method", "PUT"}, {"resource", "/kids/" + kidId},
                                                                    {"body", erase}},
                                                              Json{{"method", "GET"},
                                                                   {"resource", "/fetch?token=" + intruder}}}));
             ASSERT_EQ(chained.status, 200) << chained.text;
             EXPECT_EQ(chained.body["results"][0]["status"], 404);
             EXPECT_EQ(chained.body["results"][1]["status"], 404);
             // The fetch comes last in the same chain, so it would show a kid that one of the two
             // updates had moved to the intruder's account.
             EXPECT_EQ(chained.body["results"][2]["body"]["kids"], Json::array());
             EXPECT_EQ(Fetch(pServer, intruder).body["kids"], Json::array());
             EXPECT_EQ(Post(pServer, "/api/events", Event(intruder, kidId)).status, 404);
             // The owner's view decides: the kid is still there, with its old name and its old
             // drawing, so the 404 answers did not hide a change.
             const Reply mine = Fetch(pServer, owner);
             ASSERT_EQ(mine.body["kids"].size(), 1u);
             EXPECT_EQ(mine.body["kids"][0]["firstName"], "Mine");
             EXPECT_EQ(DrawingsOf(mine.body["kids"][0]), std::vector<std::string>{"0|1|1|1,0,0|1,0,0"});
         }},
        {"a reset mail that cannot be kept is a failure, and its code is not kept either",
         {},
         [](ServerLimitsTest& pTest, const ServerProcess& pServer) {
             Enter(pServer, "lost@example.org", "crayons");
             // A file where the outbox folder should be: even root cannot write there.
             fs::remove_all(pServer.DataFolder() + "/outbox");
             std::ofstream(pServer.DataFolder() + "/outbox") << "in the way";
             const Reply reply = Forgot(pServer, "lost@example.org");
             EXPECT_EQ(reply.status, 503);
             // A row left behind would be a valid code that nobody received, so a failed mail has
             // to take its code with it.
             EXPECT_TRUE(pTest.Query(pServer, "SELECT code_hash FROM password_resets").empty());
         }},
        {"the store and its folder are the server's alone",
         {},
         [](ServerLimitsTest& pTest, const ServerProcess& pServer) {
             // On PostgreSQL the store is not a file in the data folder, so this row has nothing
             // to check there.
             if (pTest.OnPostgres()) return;
             Enter(pServer, "private@example.org");
             struct stat folder {};
             struct stat database {};
             ASSERT_EQ(::stat(pServer.DataFolder().c_str(), &folder), 0);
             ASSERT_EQ(::stat((pServer.DataFolder() + "/tessary.db").c_str(), &database), 0);
             // The mask leaves out the file type bits that st_mode also carries. 0700 and 0600
             // give group and others no access at all.
             EXPECT_EQ(folder.st_mode & 0777, 0700u);
             EXPECT_EQ(database.st_mode & 0777, 0600u);
         }},
    };
}

TEST_P(ServerLimitsTest, EachAttackIsHeld) {
    // The fixture's server is not used here, as each row starts one with its own options.
    server.reset();
    for (const Case& attack : Attacks()) {
        SCOPED_TRACE(attack.name);
        const auto fresh = StartServer(attack.arguments);
        // The PostgreSQL servers share their store: each attack starts from
        // no counts and no accounts of the others.
        if (OnPostgres()) {
            Query(*fresh, "DELETE FROM limit_counters");
            // Kids and reset codes are not deleted by name although some rows expect to find none,
            // so this relies on them going together with their accounts.
            Query(*fresh, "DELETE FROM accounts");
            Query(*fresh, "DELETE FROM events");
            Query(*fresh, "DELETE FROM tickets");
        }
        // An ASSERT that fails in a row leaves just that row's lambda, and the loop goes on with
        // the next one.
        attack.attackAndCheck(*this, *fresh);
    }
}

TEST_P(ServerLimitsTest, WrongPasswordsAtOnceAreCheckedNoMoreThanTheLimit) {
    Enter(*server, "target@example.org", "right-one");
    // On PostgreSQL the guesses are shared between two server processes.
    // Only the limit may refuse here: no queue or store wait on a busy machine.
    const std::vector<std::string> arguments = {"--hash-queue", "64", "--store-wait", "30000"};
    const auto second = OnPostgres() ? StartServer(arguments) : nullptr;
    // On SQLite this server opens the folder of the fixture's server and so finds the account made
    // above. On PostgreSQL the store is shared anyway and the folder is left empty.
    const auto first = StartServer(arguments, OnPostgres() ? "" : server->DataFolder());
    const auto replies = AtOnce(64, [&](int pIndex) {
        // Odd requests go to the second server and even ones to the first; without a second server
        // all go to the first. A count kept in the memory of one process would let twice as many
        // guesses through.
        const ServerProcess& target = second && pIndex % 2 ? *second : *first;
        return Request{&target, "POST", "/api/enter",
                       EnterBody("target@example.org", "guess" + std::to_string(pIndex)).dump()};
    });
    // No option sets this limit, so the default of 5 applies: five guesses are checked and 64 - 5
    // = 59 are refused. A server that compared first and counted later would let more through when
    // they arrive together.
    EXPECT_EQ(CountOf(replies, 401), 5) << Statuses(replies);
    EXPECT_EQ(CountOf(replies, 429), 59) << Statuses(replies);
    // Once the limit is reached the right password is refused as well, so the answer does not tell
    // a guesser when a guess was right.
    EXPECT_EQ(Post(*first, "/api/enter", EnterBody("target@example.org", "right-one")).status, 429);
}

TEST_P(ServerLimitsTest, CreationsAtOnceMakeNoMoreAccountsThanTheLimit) {
    // The failure limit, the hash queue and the store wait are raised so that the limit on new
    // accounts is the one that refuses.
    const std::vector<std::string> arguments = {"--hash-queue", "64", "--max-address-failures", "1000",
                                                "--store-wait", "30000"};
    const auto second = OnPostgres() ? StartServer(arguments) : nullptr;
    const auto first = StartServer(arguments, OnPostgres() ? "" : server->DataFolder());
    const auto replies = AtOnce(64, [&](int pIndex) {
        const ServerProcess& target = second && pIndex % 2 ? *second : *first;
        return Request{&target, "POST", "/api/enter",
                       EnterBody("new" + std::to_string(pIndex) + "@example.org", "crayons").dump()};
    });
    // The default lets one address make 20 accounts, so 64 - 20 = 44 are refused, also when two
    // processes share the requests.
    EXPECT_EQ(CountOf(replies, 200), 20) << Statuses(replies);
    EXPECT_EQ(CountOf(replies, 429), 44) << Statuses(replies);
    // Counting the rows shows that no refused request left an account behind. The test needs a
    // store that had no accounts at its start.
    EXPECT_EQ(Query(*first, "SELECT id FROM accounts").size(), 20u);
}

TEST_P(ServerLimitsTest, AStalledStoreAnswersBusyInsteadOfHoldingEveryone) {
    const auto quick = StartServer({"--store-wait", "300", "--statement-timeout", "300"},
                                   OnPostgres() ? "" : server->DataFolder());
    // The login is done before the store is locked, so that a token exists for the fetches below.
    const std::string token = Enter(*quick, "patient@example.org");
    // With a single connection and a statement time-out of 4000 ms, one blocked login keeps this
    // server's whole pool busy, while a second request gives up after its store wait of 300 ms.
    const auto narrow = OnPostgres() ? StartServer({"--db-connections", "1", "--store-wait", "300",
                                                    "--statement-timeout", "4000"})
                                     : nullptr;
    // Another program holds the store: a write lock on SQLite, a table lock on PostgreSQL.
    ConnectionPool outside(DatabaseAddress(*server), 1);
    auto connection = outside.Acquire();
    connection->Begin(true);
    // This lock mode conflicts with plain reads too, so looking up an account or a session already
    // blocks.
    if (OnPostgres()) connection->Execute("LOCK TABLE accounts, sessions IN ACCESS EXCLUSIVE MODE");
    const auto start = std::chrono::steady_clock::now();
    const Reply login = Post(*quick, "/api/enter", EnterBody("patient@example.org", "crayons"));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(login.status, 503) << login.text;
    EXPECT_EQ(login.retryAfter, "1");
    // The waits are set to 300 ms each; ten seconds leave room for a slow machine and still tell a
    // busy answer from one that hangs.
    EXPECT_LT(waited, std::chrono::seconds(10));
    if (narrow) {
        // Its one connection waits on the lock: the next request waits for the
        // connection no longer than the store wait.
        std::thread holder([&] { Post(*narrow, "/api/enter", EnterBody("patient@example.org", "crayons")); });
        // Gives the login time to take the connection and block on the lock. 500 ms is well inside
        // its 4000 ms, so it still holds the connection when the fetch asks.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto asked = std::chrono::steady_clock::now();
        const Reply fetched = Fetch(*narrow, token);
        // About 3500 ms of the blocked statement's time are left at this point. A fetch that
        // waited for that connection to come free would take longer than the 3 seconds allowed.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
        EXPECT_EQ(fetched.status, 503) << fetched.text;
        EXPECT_EQ(fetched.retryAfter, "1");
        // Joined before the rollback, so the blocked login ends through its own time-out and not
        // because the lock went away.
        holder.join();
    }
    connection->Rollback();
    // The same token works as soon as the lock is gone: the busy answer neither ended the session
    // nor left the server stuck.
    EXPECT_EQ(Fetch(*quick, token).status, 200);
}

TEST_P(ServerLimitsTest, AStoreTheServerCannotWriteIsRefusedAtStart) {
    if (OnPostgres()) {
        // The setting applies to sessions opened from now on, so the server started next meets a
        // store that refuses writes.
        Query(*server, "ALTER DATABASE postgres SET default_transaction_read_only = on");
        try {
            StartServer();
            ADD_FAILURE() << "a server started on a read-only store";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("takes no writes"), std::string::npos) << error.what();
        }
        return;
    }
    // Tests run as root, for whom no file is read-only: the server runs as nobody.
    const std::string data = server->DataFolder();
    // The server is stopped before the rights on its files change, so that just the one started
    // below meets them.
    server->Stop();
    // This is mode 0755: the user nobody can enter the folder and read in it, but cannot create
    // files there.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // To reach the data folder, nobody also needs the right to pass through the folder above it.
    // Without that the start would fail for another reason than the one under test.
    fs::permissions(fs::path(data).parent_path(), fs::perms::others_exec, fs::perm_options::add);
    // Starts a server as nobody on the folder and expects the constructor to throw with pReason in
    // its message. A start that succeeds is reported as a failure.
    const auto refused = [&](const std::string& pReason) {
        ServerProcess::Options options;
        options.dataFolder = data;
        options.user = "nobody";
        try {
            ServerProcess process(options);
            ADD_FAILURE() << "the server started where it cannot write";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(pReason), std::string::npos) << error.what();
        }
    };
    refused("cannot be written");
    // The folder is the server's, the store is not.
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // Handing over the folder but not the files in it removes the first reason for refusal, so the
    // next start gets as far as the store file. Changing the owner needs root.
    ASSERT_EQ(::chown(data.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // With 0644 nobody can read the files but not write them. The -wal and -shm files may be
    // missing after the stop, so the result of chmod is not checked.
    for (const char* name : {"/tessary.db", "/tessary.db-wal", "/tessary.db-shm"}) ::chmod((data + name).c_str(), 0644);
    refused("is read-only");
}

}  // namespace
