#include "ServerTestBase.h"

#include "ConnectionPool.h"
#include "account/FileManager.h"
#include "account/KidState.h"

void ServerTestBase::SetUp() {
    if (OnPostgres()) {
        // The skip returns from SetUp at once, so cluster and server stay null and the test body
        // does not run.
        if (PostgresCluster::BinaryFolder().empty()) {
            GTEST_SKIP() << "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb): "
                            "scripts/install-deps.sh installs it";
        }
        cluster = std::make_unique<PostgresCluster>();
    }
    // Comes after the cluster is made: StartServer reads its address, and with a null cluster the
    // server would get no PostgreSQL address.
    server = StartServer();
}

std::unique_ptr<ServerProcess> ServerTestBase::StartServer(std::vector<std::string> pArguments,
                                                           std::string pDataFolder) const {
    ServerProcess::Options options;
    options.arguments = std::move(pArguments);
    options.dataFolder = std::move(pDataFolder);
    if (cluster) options.database = cluster->Url();
    return std::make_unique<ServerProcess>(options);
}

std::string ServerTestBase::DatabaseAddress(const ServerProcess& pServer) const {
    return cluster ? cluster->Url() : "sqlite:" + pServer.DataFolder() + "/tessary.db";
}

SqlRows ServerTestBase::Query(const ServerProcess& pServer, const std::string& pSql,
                              const std::vector<SqlParam>& pParams) const {
    // A pool of one connection is opened for this statement and closed on return, so no connection
    // of the test lingers on the store between calls.
    ConnectionPool pool(DatabaseAddress(pServer), 1);
    auto connection = pool.Acquire();
    return connection->Execute(pSql, pParams);
}

ServerTestBase::Reply ServerTestBase::Send(const ServerProcess& pServer, const std::string& pMethod,
                                           const std::string& pPath, const std::string& pBody) {
    auto client = pServer.Client();
    httplib::Result result = pMethod == "GET"   ? client.Get(pPath.c_str())
                             : pMethod == "PUT" ? client.Put(pPath.c_str(), pBody, "application/json")
                                                : client.Post(pPath.c_str(), pBody, "application/json");
    Reply reply;
    if (!result) {
        ADD_FAILURE() << pMethod << " " << pPath << " got no answer: " << httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.text = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    reply.retryAfter = result->get_header_value("Retry-After");
    reply.body = Json::parse(reply.text, nullptr, false);
    return reply;
}

ServerTestBase::Json ServerTestBase::EnterBody(const std::string& pEmail, const std::string& pPassword,
                                               const std::string& pApiKey) {
    return Json{{"apiKey", pApiKey},
                {"user", Json{{"email", pEmail}, {"locale", "fr"}, {"password", pPassword}}},
                {"device", Json{{"vendorId", ""}, {"platform", "android"}, {"version", "Linux"}, {"product", "PC"}}}};
}

std::string ServerTestBase::Enter(const ServerProcess& pServer, const std::string& pEmail,
                                  const std::string& pPassword) {
    const Reply reply = Post(pServer, "/api/enter", EnterBody(pEmail, pPassword));
    EXPECT_EQ(reply.status, 200) << reply.text;
    // An object without a token gives "", but value() throws when the body is not a JSON object.
    return reply.body.value("token", "");
}

ServerTestBase::Reply ServerTestBase::Fetch(const ServerProcess& pServer, const std::string& pToken) {
    return Send(pServer, "GET", "/api/fetch?token=" + pToken);
}

ServerTestBase::Reply ServerTestBase::Chain(const ServerProcess& pServer, const Json& pRequests) {
    return Post(pServer, "/api/chain", Json{{"requests", pRequests}});
}

// Gives a whole entry for Chain, with method, resource and body, whereas UpdateKid gives just the
// body.
ServerTestBase::Json ServerTestBase::CreateKid(const std::string& pToken, const std::string& pFirstName,
                                               const std::string& pState) {
    Json kid = Json{{"firstName", pFirstName}, {"at", ""}};
    // An empty pState leaves the key out altogether, so the server sees a kid without a state
    // rather than one with an empty state.
    if (!pState.empty()) kid["state"] = pState;
    return Json{{"method", "POST"}, {"resource", "/kids"}, {"body", Json{{"token", pToken}, {"kid", kid}}}};
}

ServerTestBase::Json ServerTestBase::UpdateKid(const std::string& pToken, const std::string& pFirstName,
                                               const Json& pExtra) {
    Json kid = Json{{"firstName", pFirstName}};
    // Keys of pExtra win: a firstName in it replaces pFirstName.
    kid.update(pExtra);
    return Json{{"token", pToken}, {"kid", kid}};
}

std::string ServerTestBase::KidStateWith(const std::string& pDrawing, const std::string& pLastUpdate) {
    // Both values are pasted in without XML escaping, so they must not hold characters such as <
    // or &. Base64 text and ISO dates fit.
    return "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
           "<KidState xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
           "  <Drawings>\n    <string>" + pDrawing + "</string>\n  </Drawings>\n  <Tutorials />\n"
           "  <lastUpdate>" + pLastUpdate + "</lastUpdate>\n  <totalTime>0</totalTime>\n"
           "  <lastSessionTime>0</lastSessionTime>\n  <lastSessionDate>0001-01-01T00:00:00</lastSessionDate>\n"
           "</KidState>";
}

std::vector<std::string> ServerTestBase::DrawingsOf(const Json& pKid) {
    // A kid without a state has no drawings and that is no failure. A state that is there but
    // cannot be read fails the test, and also gives an empty list.
    if (!pKid.contains("state") || !pKid["state"].is_string()) return {};
    const auto state = FileManager::DeserializeDataFromString<KidState>(pKid["state"].get<std::string>());
    EXPECT_TRUE(state) << pKid["state"];
    return state ? state->LibertyList : std::vector<std::string>{};
}
