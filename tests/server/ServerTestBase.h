#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "SqlConnection.h"

// A server on one of the two stores, named by the test's parameter: "sqlite"
// (a file in the data folder) or "postgresql" (a throwaway cluster of its own).
class ServerTestBase : public ::testing::TestWithParam<std::string> {
protected:
    using Json = nlohmann::ordered_json;

    struct Reply {
        int status = 0;
        Json body;
        std::string text;
        std::string contentType;
        std::string retryAfter;
    };

    void SetUp() override;

    bool OnPostgres() const { return GetParam() == "postgresql"; }
    // Another server process; on PostgreSQL it shares the cluster, on SQLite
    // it has its own data folder unless one is given.
    std::unique_ptr<ServerProcess> StartServer(std::vector<std::string> pArguments = {},
                                               std::string pDataFolder = "") const;
    // The database address the servers of this test use (for SQLite, of pServer's folder).
    std::string DatabaseAddress(const ServerProcess& pServer) const;
    // One statement on the test's store, as a look inside.
    SqlRows Query(const ServerProcess& pServer, const std::string& pSql,
                  const std::vector<SqlParam>& pParams = {}) const;

    static Reply Send(const ServerProcess& pServer, const std::string& pMethod, const std::string& pPath,
                      const std::string& pBody = "");
    static Reply Post(const ServerProcess& pServer, const std::string& pPath, const Json& pBody) {
        return Send(pServer, "POST", pPath, pBody.dump());
    }
    static Json EnterBody(const std::string& pEmail, const std::string& pPassword,
                          const std::string& pApiKey = ServerProcess::kApiKey);
    // Logs in (creating the account on first use) and gives the token.
    static std::string Enter(const ServerProcess& pServer, const std::string& pEmail,
                             const std::string& pPassword = "crayons");
    static Reply Fetch(const ServerProcess& pServer, const std::string& pToken);
    static Reply Chain(const ServerProcess& pServer, const Json& pRequests);
    static Json CreateKid(const std::string& pToken, const std::string& pFirstName, const std::string& pState = "");
    static Json UpdateKid(const std::string& pToken, const std::string& pFirstName, const Json& pExtra = Json::object());
    // The free drawings of a kid of a fetch answer, read by the app's reader.
    static std::vector<std::string> DrawingsOf(const Json& pKid);
    // A KidState document holding one free drawing.
    static std::string KidStateWith(const std::string& pDrawing,
                                    const std::string& pLastUpdate = "2026-12-24T10:00:00Z");
    static constexpr const char* kTinyPng =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<ServerProcess> server;
};

// Both stores for every test of a suite.
#define TESSARY_ON_BOTH_STORES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values("sqlite", "postgresql"), \
                             [](const auto& pInfo) { return pInfo.param; })
