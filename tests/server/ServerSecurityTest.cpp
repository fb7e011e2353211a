// What keeps accounts safe: login limits, body limits, the reset link, and a
// log without secrets.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "FakeSmtpServer.h"
#include "SelfSignedCertificate.h"
#include "ServerTestBase.h"

namespace fs = std::filesystem;

namespace {

// Adds the steps of a password reset as seen from outside: reading the mails the server leaves in
// its data folder, taking the code out of one, and posting it back as the web form would.
class ServerSecurityTest : public ServerTestBase {
protected:
    // A missing outbox folder sets the error code instead of throwing, and the result is then
    // empty. Directory order is unspecified, so picking a mail by index is only sound when there
    // is a single one.
    std::vector<std::string> Outbox(const ServerProcess& pServer) const {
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

    // Gives the 64 hex digits after the first reset link, or an empty string when the mail holds
    // none; tests use the empty result as the sign of a missing link.
    static std::string CodeOf(const std::string& pMail) {
        std::smatch match;
        const std::regex link(R"(/reset/\?code=([0-9a-f]{64}))");
        return std::regex_search(pMail, match, link) ? match[1].str() : "";
    }

    // Sends form fields, not JSON like the API calls. Without an HTTP answer the reply keeps its
    // default values.
    static Reply Reset(const ServerProcess& pServer, const std::string& pCode, const std::string& pPassword) {
        auto client = pServer.Client();
        const auto result = client.Post("/reset/", httplib::Params{{"code", pCode}, {"password", pPassword}});
        Reply reply;
        if (result) {
            reply.status = result->status;
            reply.text = result->body;
        }
        return reply;
    }
};
TESSARY_ON_BOTH_STORES(ServerSecurityTest);

TEST_P(ServerSecurityTest, RepeatedWrongPasswordsLockTheAccountForAWhile) {
    Enter(*server, "target@example.org", "right-one");
    // Each of the five guesses must still get 401, so a lock that came after four failures would
    // break inside the loop, and one that needed six would break at the 429 below.
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EQ(Post(*server, "/api/enter", EnterBody("target@example.org", "guess" + std::to_string(attempt))).status,
                  401);
    }
    // Even the right password waits now: guessing cannot go on.
    EXPECT_EQ(Post(*server, "/api/enter", EnterBody("target@example.org", "right-one")).status, 429);
    // Other accounts are not locked by it.
    EXPECT_EQ(Post(*server, "/api/enter", EnterBody("other@example.org", "crayons")).status, 200);
}

TEST_P(ServerSecurityTest, ManyFailuresFromOneAddressStopThatAddress) {
    const auto strict = StartServer({"--max-address-failures", "3"});
    for (const char* email : {"a@example.org", "b@example.org", "c@example.org"}) {
        Enter(*strict, email, "crayons");
        EXPECT_EQ(Post(*strict, "/api/enter", EnterBody(email, "pastels")).status, 401);
    }
    EXPECT_EQ(Post(*strict, "/api/enter", EnterBody("a@example.org", "crayons")).status, 429);
    EXPECT_EQ(Post(*strict, "/api/enter", EnterBody("d@example.org", "crayons")).status, 429);
}

TEST_P(ServerSecurityTest, BodiesOverTheLimitAreRefused) {
    const auto small = StartServer({"--max-body", "4096"});
    const std::string token = Enter(*small, "big@example.org");
    // The state alone has 8000 characters, well past the 4096 allowed. The fetch then shows that
    // nothing of the refused chain was stored, and the small chain that the same token still
    // works.
    const Reply refused = Chain(*small, Json::array({CreateKid(token, "Kid", KidStateWith(std::string(8000, '1')))}));
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(Fetch(*small, token).body["kids"], Json::array());
    EXPECT_EQ(Chain(*small, Json::array({CreateKid(token, "Kid", KidStateWith("0|1|1|1,0,0|1,0,0"))})).status, 200);
}

TEST_P(ServerSecurityTest, AResetLinkSetsANewPasswordOnceAndLogsOutEverywhere) {
    const std::string token = Enter(*server, "forgetful@example.org", "old-password");
    // The capital F differs from the address the account was made with: the lookup ignores case,
    // and the mail goes to the spelling given at entry.
    EXPECT_EQ(Post(*server, "/api/forgot_password", Json{{"user", {{"email", "Forgetful@example.org"}}}}).status, 200);
    // An unknown address gets the same answer and no mail.
    EXPECT_EQ(Post(*server, "/api/forgot_password", Json{{"user", {{"email", "nobody@example.org"}}}}).status, 200);
    // The key is "mail" instead of "email". A malformed request may be told apart with 400, since
    // that reveals nothing about which accounts exist.
    EXPECT_EQ(Post(*server, "/api/forgot_password", Json{{"user", {{"mail", "x"}}}}).status, 400);
    const auto mails = Outbox(*server);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: forgetful@example.org\r\n"), std::string::npos);
    // The account's language is French.
    EXPECT_NE(mails[0].find("Subject: Tessary : choisir un nouveau mot de passe\r\n"), std::string::npos);
    EXPECT_NE(mails[0].find(server->Origin() + "/reset/?code="), std::string::npos);
    const std::string code = CodeOf(mails[0]);
    ASSERT_FALSE(code.empty());
    // Only the code's digest is stored.
    EXPECT_TRUE(Query(*server, "SELECT code_hash FROM password_resets WHERE code_hash = $1", {code}).empty());

    const Reply page = Send(*server, "GET", "/reset/?code=" + code);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.text.find("<form method=\"post\" action=\"/reset/\">"), std::string::npos);

    // This has to come before the successful reset: it shows that a password refused as too short
    // does not use up the code, which the next line still needs. The try after that shows that a
    // success does use it up.
    EXPECT_EQ(Reset(*server, code, "short").status, 400);
    EXPECT_EQ(Reset(*server, code, "new-password").status, 200);
    EXPECT_EQ(Reset(*server, code, "third-password").status, 400);
    EXPECT_EQ(Reset(*server, std::string(64, '0'), "third-password").status, 400);
    // The token dates from before the reset, so its 401 shows that existing sessions ended along
    // with the old password.
    EXPECT_EQ(Fetch(*server, token).status, 401);
    EXPECT_EQ(Post(*server, "/api/enter", EnterBody("forgetful@example.org", "old-password")).status, 401);
    EXPECT_EQ(Post(*server, "/api/enter", EnterBody("forgetful@example.org", "new-password")).status, 200);
}

TEST_P(ServerSecurityTest, AnExpiredResetLinkChangesNothing) {
    // A lifetime of 0 makes the link expire as soon as it is made, so the test needs no waiting.
    // The mail is still sent, and the refusal comes only when the code is used.
    const auto hasty = StartServer({"--reset-lifetime", "0"});
    Enter(*hasty, "late@example.org", "old-password");
    ASSERT_EQ(Post(*hasty, "/api/forgot_password", Json{{"user", {{"email", "late@example.org"}}}}).status, 200);
    const auto mails = Outbox(*hasty);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(Reset(*hasty, CodeOf(mails[0]), "new-password").status, 400);
    EXPECT_EQ(Post(*hasty, "/api/enter", EnterBody("late@example.org", "old-password")).status, 200);
}

TEST_P(ServerSecurityTest, TheLogHasOneLinePerRequestAndNoSecret) {
    const std::string token = Enter(*server, "quiet@example.org", "hush-hush-42");
    Fetch(*server, token);
    // The inner fetch carries the token in its resource string, so a server that logged the steps
    // of a chain would be caught here too.
    Chain(*server, Json::array({CreateKid(token, "Kid"), Json{{"method", "GET"}, {"resource", "/fetch?token=" + token}}}));
    Post(*server, "/api/forgot_password", Json{{"user", {{"email", "quiet@example.org"}}}});
    const std::string code = CodeOf(Outbox(*server).at(0));
    // Stopping first means the log is complete when it is read. The code is taken from the outbox
    // beforehand, and at(0) throws if no mail is there.
    server->Stop();
    const std::string log = server->Log();
    for (const std::string& secret : {token, std::string("hush-hush-42"), std::string(ServerProcess::kApiKey), code}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "a secret reached the log";
    }
    // The spaces on both sides make method, path and status whole fields. As the status follows
    // the path directly, a line with a query string after the path would not match.
    for (const char* line : {" POST /api/enter 200 ", " GET /api/fetch 200 ", " POST /api/chain 200 ",
                             " POST /api/forgot_password 200 "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

TEST_P(ServerSecurityTest, BrowsersOfTheWebOriginAloneMayCallTheApi) {
    const std::string webRoot = server->DataFolder() + "/web";
    fs::create_directories(webRoot);
    // The temporary stream closes at the end of the statement, so the page is fully on disk before
    // the server that serves it starts.
    std::ofstream(webRoot + "/index.html") << "<!doctype html><title>Tessary</title>";
    const auto web = StartServer({"--web-origin", "https://app.example.org", "--web-root", webRoot});
    auto client = web->Client();
    // A browser sends this OPTIONS request by itself before a cross-origin JSON post, and goes on
    // only if the answer names its origin and the method.
    const auto preflight = client.Options("/api/enter", httplib::Headers{{"Origin", "https://app.example.org"},
                                                                         {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://app.example.org");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);

    const auto allowed = client.Post("/api/enter", httplib::Headers{{"Origin", "https://app.example.org"}},
                                     EnterBody("web@example.org", "crayons").dump(), "application/json");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 200);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://app.example.org");
    // Only the missing header is checked, not the status: without it the browser withholds the
    // answer from the calling page.
    const auto foreign = client.Post("/api/enter", httplib::Headers{{"Origin", "https://evil.example"}},
                                     EnterBody("web@example.org", "crayons").dump(), "application/json");
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
    const auto foreignPreflight = client.Options("/api/enter", httplib::Headers{{"Origin", "https://evil.example"}});
    ASSERT_TRUE(foreignPreflight);
    EXPECT_FALSE(foreignPreflight->has_header("Access-Control-Allow-Origin"));

    const Reply app = Send(*web, "GET", "/");
    EXPECT_EQ(app.status, 200);
    EXPECT_NE(app.text.find("<title>Tessary</title>"), std::string::npos);
    // A path that climbs out of the web root is answered like a missing file.
    EXPECT_EQ(Send(*web, "GET", "/../../etc/passwd").status, 404);
}

TEST_P(ServerSecurityTest, MailsGoThroughTheConfiguredSmtpServerAndWaitInTheOutboxWhenItFails) {
    // Comes first because its port goes into the server's arguments; being declared first, it is
    // also destroyed last, after the server that sends to it.
    FakeSmtpServer mailServer;
    const auto mailing = StartServer({"--smtp-url", "smtp://127.0.0.1:" + std::to_string(mailServer.Port()),
                                      "--mail-from", "Tessary <no-reply@tessary.example>", "--support-address",
                                      "help@tessary.example"});
    Enter(*mailing, "smtp@example.org");
    ASSERT_EQ(Post(*mailing, "/api/forgot_password", Json{{"user", {{"email", "smtp@example.org"}}}}).status, 200);
    const Json ticket = Json{{"ticket", {{"email", "smtp@example.org"}, {"message", "Hello\n.\n..two dots\n.Still here"},
                                         {"context", "Game: lumiqa"}}}};
    const Reply sent = Post(*mailing, "/api/support", ticket);
    ASSERT_EQ(sent.status, 200);
    // Mails leave on the server's own sender thread, so the replies above do not mean they have
    // arrived. Once both are in, index 0 is the reset mail and index 1 the support ticket, in the
    // order they were requested.
    ASSERT_TRUE(mailServer.WaitForMails(2));
    const auto mails = mailServer.Mails();
    EXPECT_EQ(mails[0].from, "<no-reply@tessary.example>");
    EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"<smtp@example.org>"});
    EXPECT_FALSE(CodeOf(mails[0].message).empty());
    EXPECT_EQ(mails[1].recipients, std::vector<std::string>{"<help@tessary.example>"});
    EXPECT_NE(mails[1].message.find("Reply-To: smtp@example.org\r\n"), std::string::npos);
    // A line of a lone dot in the message does not end the mail early, and
    // lines starting with dots arrive as they were written.
    const std::string& message = mails[1].message;
    const auto bodyStart = message.find("\r\n\r\n");
    ASSERT_NE(bodyStart, std::string::npos);
    // The + 4 skips the blank line that ends the headers. In the body each \n of the ticket has
    // become \r\n, and a signature follows with the context and the ticket id from the reply.
    EXPECT_EQ(message.substr(bodyStart + 4), "Hello\r\n.\r\n..two dots\r\n.Still here\r\n\r\n-- \r\nGame: lumiqa\r\nTicket: " +
                                                 sent.body["ticket"].value("id", "") + "\r\n");
    // A mail that was delivered leaves no copy in the outbox.
    EXPECT_TRUE(Outbox(*mailing).empty());

    // No mail server where one is configured: the mail is kept in the outbox.
    const auto unreachable = StartServer({"--smtp-url", "smtp://127.0.0.1:1"});
    Enter(*unreachable, "smtp@example.org");
    ASSERT_EQ(Post(*unreachable, "/api/forgot_password", Json{{"user", {{"email", "smtp@example.org"}}}}).status, 200);
    // The sender works on its own thread: it is done once the server stops.
    EXPECT_TRUE(unreachable->Stop());
    // The data folder is still readable after Stop(), since only the destructor removes it.
    const auto kept = Outbox(*unreachable);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(CodeOf(kept[0]).empty());
}

TEST_P(ServerSecurityTest, DirectHttpsServesTheApiWithTheGivenCertificate) {
    const std::string folder = server->DataFolder();
    const SelfSignedCertificate certificate(folder);
    // Built by hand because the certificate and key are set through Options. On PostgreSQL it
    // joins the fixture server's database; otherwise it gets a SQLite store in a data folder of
    // its own.
    ServerProcess::Options options;
    options.tlsCertificate = certificate.CertificatePath();
    options.tlsKey = certificate.KeyPath();
    if (OnPostgres()) options.database = DatabaseAddress(*server);
    ServerProcess secure(options);
    ASSERT_EQ(secure.Origin().rfind("https://", 0), 0u);
    const std::string token = Enter(secure, "secure@example.org");
    EXPECT_EQ(Fetch(secure, token).status, 200);
    // Plain HTTP on that port gets no answer.
    httplib::Client plain("127.0.0.1", secure.Port());
    // Keeps the wait short if the server holds the connection open without replying. Either no
    // result or a status other than 200 passes, as how a TLS port turns down plain HTTP is left
    // open.
    plain.set_read_timeout(5);
    const auto result = plain.Get("/api/fetch");
    EXPECT_TRUE(!result || result->status != 200);
}

}  // namespace
