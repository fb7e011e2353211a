/*
 * Handlers registered in the constructor each pass through Answer, which records the request,
 * waits while answers are held, then sends either an override or the normal answer. The normal
 * answers work on tokens and accounts: entering maps a token to an e-mail, and fetches and chained
 * kid changes follow that token to the account's kid list. One mutex guards this state, because
 * test code and server handlers run on different threads. It is already locked while a normal
 * answer is built, so FetchOf, Chain and Kid must not lock it again.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "account/FileManager.h"
#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"

// A small real HTTP server on 127.0.0.1 that answers the account API the way
// a server does: accounts by e-mail, kids per account, chains applied in
// order. Tests record what came in, change the answers, or hold an answer
// back until they release it.
class ApiTestServer {
public:
    using Json = nlohmann::ordered_json;

    struct Received {
        std::string method;
        std::string path;  // with the query
        std::string body;
    };

    // Replaces the normal answer of a path (without query) when set.
    struct Override {
        int status = 200;
        std::string body;
    };

    ApiTestServer() {
        server.Post("/api/enter", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
            Answer(pRequest, pResponse, [&] {
                const Json body = Json::parse(pRequest.body);
                const std::string email = body["user"]["email"];
                const std::string token = "token-" + email;
                tokens[token] = email;
                return Json{{"token", token}}.dump();
            });
        });
        server.Get("/api/fetch", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
            Answer(pRequest, pResponse, [&] { return FetchOf(pRequest.get_param_value("token")).dump(); });
        });
        server.Post("/api/chain", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
            Answer(pRequest, pResponse, [&] { return Chain(Json::parse(pRequest.body)).dump(); });
        });
        for (const char* path : {"/api/events", "/api/support", "/api/forgot_password"}) {
            server.Post(path, [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
                Answer(pRequest, pResponse, [] { return std::string("{}"); });
            });
        }
        // One request per connection, so that stopping never waits for an idle one.
        server.set_keep_alive_max_count(1);
        // The routes come first because requests can arrive as soon as the server thread runs.
        port = StartOnLoopback(server, thread);
    }

    ~ApiTestServer() { Stop(); }

    void Stop() {
        // A handler still waiting in Answer would keep the join below from finishing, so held
        // requests are let go first.
        Release();
        server.stop();
        // The check lets the destructor call Stop again after a test already did.
        if (thread.joinable()) thread.join();
    }

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }

    std::vector<Received> Requests() {
        std::lock_guard lock(mutex);
        return lstReceived;
    }
    std::vector<Received> RequestsTo(const std::string& pPath) {
        std::vector<Received> found;
        for (const Received& received : Requests()) {
            if (received.path.rfind(pPath, 0) == 0) found.push_back(received);
        }
        return found;
    }

    void SetOverride(const std::string& pPath, Override pOverride) {
        std::lock_guard lock(mutex);
        overrides[pPath] = std::move(pOverride);
    }
    void ClearOverrides() {
        std::lock_guard lock(mutex);
        overrides.clear();
    }

    // Answers wait until Release() (a request seen is still recorded at once).
    void Hold() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        released.notify_all();
    }
    // Held requests end with a 503 and change nothing: their sender is gone.
    void DropHeld() {
        {
            std::lock_guard lock(mutex);
            // Both flags change under one lock, so a request that wakes up sees the drop together
            // with the release.
            dropHeld = true;
            held = false;
        }
        released.notify_all();
    }
    // Whether a held request is waiting now.
    bool Waiting() {
        std::lock_guard lock(mutex);
        return waiting > 0;
    }

    // The most requests that were ever being answered at the same time.
    int MaxConcurrent() const { return maxConcurrent; }

    // The kids of an account as the server keeps them.
    std::vector<KidMessage> KidsOf(const std::string& pEmail) {
        std::lock_guard lock(mutex);
        // Returns a copy; an e-mail not known yet gets an empty list.
        return accounts[pEmail];
    }

private:
    void Answer(const httplib::Request& pRequest, httplib::Response& pResponse, const std::function<std::string()>& pNormal) {
        // Counted before the wait, so held requests add to the maximum too.
        const int now = ++concurrent;
        if (now > maxConcurrent) maxConcurrent = now;
        std::string path = pRequest.path;
        {
            std::unique_lock lock(mutex);
            std::string full = pRequest.path;
            if (!pRequest.params.empty()) full += "?" + pRequest.params.begin()->first + "=" + pRequest.params.begin()->second;
            lstReceived.push_back({pRequest.method, full, pRequest.body});
            ++waiting;
            // Remembered before waiting, so that after a drop only requests that found the server
            // held get the 503; one arriving later is answered normally.
            const bool wasHeld = held;
            // Waiting gives up the mutex, so other requests can still be recorded and the test can
            // call Release(). When nothing is held the lock is kept throughout, and Waiting()
            // never counts such a request.
            released.wait(lock, [this] { return !held; });
            --waiting;
            if (wasHeld && dropHeld) {
                pResponse.status = 503;
                --concurrent;
                return;
            }
        }
        std::optional<Override> forced;
        {
            std::lock_guard lock(mutex);
            // Looked up only after the wait, so an override set while a request is held still
            // applies to it. An overridden request skips the normal answer and leaves tokens and
            // accounts unchanged.
            if (const auto found = overrides.find(path); found != overrides.end()) forced = found->second;
        }
        if (forced) {
            pResponse.status = forced->status;
            pResponse.set_content(forced->body, "application/json");
        } else {
            std::lock_guard lock(mutex);
            pResponse.set_content(pNormal(), "application/json");
        }
        --concurrent;
    }

    Json FetchOf(const std::string& pToken) {
        // An unknown token is not refused: the lookup adds it with an empty e-mail, and that
        // entry's kids are returned.
        const std::string email = tokens[pToken];
        return EncodeJSON::CreateAnswer_Fetch(email, "en", accounts[email]);
    }

    Json Chain(const Json& pBody) {
        Json results = Json::array();
        for (const Json& request : pBody["requests"]) {
            const std::string resource = request["resource"];
            // A missing body becomes null. The conditional makes a temporary, which the const
            // reference keeps alive for this pass of the loop.
            const Json& body = request.contains("body") ? request["body"] : Json();
            // Resources other than fetches and kids keep this result, a 200 with an empty object.
            Json result = {{"status", 200}, {"body", Json::object()}};
            if (resource.rfind("/fetch", 0) == 0) {
                const auto token = resource.find("token=") + 6;
                result["body"] = FetchOf(resource.substr(token, resource.find('&', token) - token));
            } else if (resource.rfind("/kids", 0) == 0) {
                result["body"] = Kid(resource, body);
            }
            results.push_back(std::move(result));
        }
        return Json{{"results", std::move(results)}};
    }

    Json Kid(const std::string& pResource, const Json& pBody) {
        std::vector<KidMessage>& kids = accounts[tokens[pBody["token"].get<std::string>()]];
        const Json& kid = pBody["kid"];
        KidMessage* target = nullptr;
        if (pResource == "/kids") {
            kids.emplace_back();
            target = &kids.back();
            // Ids count up across all accounts, starting at "1", so no two kids share one.
            target->id = std::to_string(++nextKidId);
        } else {
            // Skips the six characters of "/kids/": "/kids/12" gives "12". An id this account
            // lacks changes nothing and still gets an empty object.
            const std::string id = pResource.substr(6);
            for (KidMessage& known : kids) {
                if (known.id == id) target = &known;
            }
            if (!target) return Json::object();
        }
        // A first name that is not a string, such as null, leaves the stored one as it is.
        if (kid["firstName"].is_string()) target->firstName = kid["firstName"].get<std::string>();
        if (kid.contains("state")) {
            target->state = FileManager::DeserializeDataFromString<KidState>(kid["state"].get<std::string>());
        }
        if (kid.contains("active") && kid["active"] == false) {
            // Copied because erasing moves the list's elements, after which target may point to
            // another kid or past the end.
            const auto id = target->id;
            std::erase_if(kids, [&id](const KidMessage& pKid) { return pKid.id == id; });
        }
        return Json::object();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    bool dropHeld = false;
    int waiting = 0;
    // Atomic because these two counters are also touched without the mutex.
    std::atomic<int> concurrent{0};
    std::atomic<int> maxConcurrent{0};
    int nextKidId = 0;
    std::vector<Received> lstReceived;
    std::map<std::string, Override> overrides;
    std::map<std::string, std::string> tokens;
    std::map<std::string, std::vector<KidMessage>> accounts;
};
