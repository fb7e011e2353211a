/*
 * Serves a small account API from memory on a loopback port, for tests that talk to it over real
 * HTTP. Handlers run on the server's threads while the test reads from its own, so one mutex
 * guards the accounts, the request list and the failure status. A request is recorded first, then
 * checked for a forced failure, and only then handled. Entering hands out a token, and fetches and
 * chain steps find their account by it.
 */
#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"

// The account API on 127.0.0.1 for the parent pages' tests: accounts with
// their kids, log in (an unknown e-mail makes a new account), fetch, chain,
// forgot password and support. Every request is recorded; a test can make
// the server answer with an error status.
class ApiTestServer {
public:
    // The body is a discarded JSON value when the request carried none or it did not parse, as
    // with a fetch.
    struct Received {
        std::string path;
        nlohmann::json body;
    };
    // An empty token means that nobody is logged in to the account.
    struct Account {
        std::string password;
        std::string token;
        std::vector<nlohmann::json> kids;
    };

    // The routes are all in place before the port opens at the end, so no early request can miss
    // its handler.
    ApiTestServer() {
        server.Post("/api/enter", [this](const httplib::Request& pRequest, httplib::Response& pResponse) { Enter(pRequest, pResponse); });
        server.Get("/api/fetch", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
            std::lock_guard lock(mutex);
            Record(pRequest);
            Account* account = ByToken(pRequest.get_param_value("token"));
            if (!Answerable(pResponse) || !account) return Refuse(pResponse, account ? failStatus : 401);
            pResponse.set_content(FetchBody(*account).dump(), "application/json");
        });
        server.Post("/api/chain", [this](const httplib::Request& pRequest, httplib::Response& pResponse) { Chain(pRequest, pResponse); });
        server.Post("/api/forgot_password", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
            std::lock_guard lock(mutex);
            Record(pRequest);
            if (!Answerable(pResponse)) return Refuse(pResponse, failStatus);
            pResponse.set_content("{}", "application/json");
        });
        server.Post("/api/support", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
            std::lock_guard lock(mutex);
            Record(pRequest);
            if (!Answerable(pResponse)) return Refuse(pResponse, failStatus);
            pResponse.set_content("{}", "application/json");
        });
        // One request a connection, so that stopping never waits on an idle one.
        server.set_keep_alive_max_count(1);
        port = StartOnLoopback(server, thread);
    }
    ~ApiTestServer() { Stop(); }

    // May be called by a test and again by the destructor: the thread is joined only the first
    // time.
    void Stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Adding to an e-mail that is already known replaces the password and appends the kids to
    // those it has.
    void AddAccount(const std::string& pEmail, const std::string& pPassword, const std::vector<std::string>& pKids) {
        std::lock_guard lock(mutex);
        Account& account = accounts[pEmail];
        account.password = pPassword;
        for (const auto& name : pKids) account.kids.push_back({{"id", NextId()}, {"firstName", name}});
    }
    // Every answer gets this status from now on; 0 answers normally.
    void FailWith(int pStatus) {
        std::lock_guard lock(mutex);
        failStatus = pStatus;
    }

    // Hands out a copy, so the caller can walk through it while further requests come in.
    std::vector<Received> Requests() {
        std::lock_guard lock(mutex);
        return lstReceived;
    }
    // Takes the lock through Requests(), so it must not be called with the mutex held, which is
    // not recursive.
    int Count(const std::string& pPath) {
        int count = 0;
        for (const auto& request : Requests()) count += request.path == pPath ? 1 : 0;
        return count;
    }
    // The sub-requests of every chain received so far, as "METHOD resource".
    std::vector<std::string> ChainSteps() {
        std::vector<std::string> steps;
        for (const auto& request : Requests()) {
            if (request.path != "/api/chain" || !request.body.contains("requests")) continue;
            for (const auto& step : request.body["requests"]) {
                steps.push_back(step.value("method", "") + " " + step.value("resource", ""));
            }
        }
        return steps;
    }
    std::vector<nlohmann::json> Kids(const std::string& pEmail) {
        std::lock_guard lock(mutex);
        return accounts[pEmail].kids;
    }

private:
    // The caller holds the mutex. Parsing is told not to throw, so a malformed body is still
    // recorded.
    void Record(const httplib::Request& pRequest) {
        lstReceived.push_back({pRequest.path, nlohmann::json::parse(pRequest.body, nullptr, false)});
    }
    bool Answerable(httplib::Response&) const { return failStatus == 0; }
    static void Refuse(httplib::Response& pResponse, int pStatus) {
        pResponse.status = pStatus;
        pResponse.set_content("{\"error\":\"refused\"}", "application/json");
    }
    std::string NextId() { return "kid-" + std::to_string(++lastId); }

    // Logged-out accounts are passed over, so an empty token finds nobody. The pointer leads into
    // the map and is to be used under the lock.
    Account* ByToken(const std::string& pToken) {
        for (auto& [email, account] : accounts) {
            if (!account.token.empty() && account.token == pToken) return &account;
        }
        return nullptr;
    }
    // Compares addresses, not contents, so it needs the account in the map itself; a copy would
    // give an empty e-mail.
    std::string EmailOf(const Account& pAccount) {
        for (auto& [email, account] : accounts) {
            if (&account == &pAccount) return email;
        }
        return "";
    }
    nlohmann::json FetchBody(Account& pAccount) {
        return {{"user", {{"email", EmailOf(pAccount)}, {"locale", "en"}}}, {"kids", pAccount.kids}};
    }

    void Enter(const httplib::Request& pRequest, httplib::Response& pResponse) {
        std::lock_guard lock(mutex);
        Record(pRequest);
        if (!Answerable(pResponse)) return Refuse(pResponse, failStatus);
        const auto body = nlohmann::json::parse(pRequest.body, nullptr, false);
        if (!body.is_object() || !body.contains("user")) return Refuse(pResponse, 400);
        const std::string email = body["user"].value("email", "");
        const std::string password = body["user"].value("password", "");
        auto found = accounts.find(email);
        // Without a "create" field an unknown e-mail makes an account; only an explicit false is
        // answered with 404.
        if (found == accounts.end() && body["user"].value("create", true) == false) return Refuse(pResponse, 404);
        if (found == accounts.end()) found = accounts.emplace(email, Account{password, "", {}}).first;
        if (found->second.password != password) return Refuse(pResponse, 401);
        // Each entry replaces the account's token, so one from an earlier log-in no longer finds
        // it.
        found->second.token = "token-" + std::to_string(++lastToken);
        pResponse.set_content(nlohmann::json{{"token", found->second.token}}.dump(), "application/json");
    }

    void Chain(const httplib::Request& pRequest, httplib::Response& pResponse) {
        std::lock_guard lock(mutex);
        Record(pRequest);
        if (!Answerable(pResponse)) return Refuse(pResponse, failStatus);
        const auto body = nlohmann::json::parse(pRequest.body, nullptr, false);
        if (!body.is_object() || !body.contains("requests")) return Refuse(pResponse, 400);
        nlohmann::json results = nlohmann::json::array();
        // Steps run in order under one lock, so a later one sees what an earlier one changed. A
        // failed step puts its own status in the results and does not stop the rest.
        for (const auto& step : body["requests"]) results.push_back(Step(step));
        pResponse.set_content(nlohmann::json{{"results", results}}.dump(), "application/json");
    }

    nlohmann::json Step(const nlohmann::json& pStep) {
        const std::string method = pStep.value("method", "");
        const std::string resource = pStep.value("resource", "");
        const nlohmann::json body = pStep.contains("body") ? pStep["body"] : nlohmann::json::object();
        if (resource.rfind("/fetch", 0) == 0) {
            // In "/fetch?token=token-3&x=1" the value starts at 7 + 6 = 13 and the "&" is at 20,
            // so 7 characters are taken. With no "&" the length is huge and substr runs to the
            // end.
            const auto token = resource.find("token=") + 6;
            Account* account = ByToken(resource.substr(token, resource.find('&', token) - token));
            if (!account) return {{"status", 401}};
            return {{"status", 200}, {"body", FetchBody(*account)}};
        }
        // Steps other than a fetch carry the token in their body; the type is checked first
        // because turning a non-string into a string would throw.
        Account* account = body.is_object() && body.contains("token") && body["token"].is_string() ? ByToken(body["token"]) : nullptr;
        if (!account) return {{"status", 401}};
        const nlohmann::json kid = body.value("kid", nlohmann::json::object());
        if (method == "POST" && resource == "/kids") {
            nlohmann::json made{{"id", NextId()}, {"firstName", kid.value("firstName", "")}};
            // The state is kept just as it came, and a kid sent without one is stored without the
            // field.
            if (kid.contains("state")) made["state"] = kid["state"];
            account->kids.push_back(made);
            return {{"status", 200}, {"body", made}};
        }
        if (method == "PUT" && resource.rfind("/kids/", 0) == 0) {
            // Cuts off the six characters of "/kids/", so "/kids/kid-2" leaves "kid-2".
            const std::string id = resource.substr(6);
            for (auto it = account->kids.begin(); it != account->kids.end(); ++it) {
                if ((*it)["id"] != id) continue;
                // A kid set inactive is removed from the list. The return follows at once because
                // erasing makes the iterator invalid.
                if (kid.contains("active") && kid["active"] == false) {
                    account->kids.erase(it);
                    return {{"status", 200}};
                }
                (*it)["firstName"] = kid.value("firstName", "");
                // A missing state leaves the stored one alone, unlike the first name, which
                // becomes empty when it is not sent.
                if (kid.contains("state")) (*it)["state"] = kid["state"];
                return {{"status", 200}, {"body", *it}};
            }
            return {{"status", 404}};
        }
        if (resource == "/logout") {
            account->token.clear();
            return {{"status", 200}};
        }
        return {{"status", 404}};
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::map<std::string, Account> accounts;
    std::vector<Received> lstReceived;
    // 0 lets requests through; anything else is the status they are refused with.
    int failStatus = 0;
    int lastId = 0;
    int lastToken = 0;
};
