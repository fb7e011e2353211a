#include "ChainRunner.h"

#include <ctime>

#include "AccountApi.h"
#include "AccountStore.h"
#include "ConnectionPool.h"
#include "SqlTransaction.h"

namespace {

std::string PathOf(const std::string& pResource) { return pResource.substr(0, pResource.find('?')); }

std::string QueryOf(const std::string& pResource) {
    const auto question = pResource.find('?');
    return question == std::string::npos ? std::string() : pResource.substr(question);
}

}  // namespace

ChainRunner::ChainRunner(ConnectionPool& pPool, const AccountApi& pApi) : pool(pPool), api(pApi) {}

bool ChainRunner::NeedsSession(const RequestReader::SubRequest& pRequest) {
    const std::string path = PathOf(pRequest.resource);
    return path == "/fetch" || path == "/logout" || path == "/kids" || path.rfind("/kids/", 0) == 0;
}

ApiAnswer ChainRunner::Dispatch(AccountStore& pStore, const RequestReader::SubRequest& pRequest,
                                std::int64_t pNow) const {
    const std::string path = PathOf(pRequest.resource);
    const std::string& method = pRequest.method;
    if (method == "GET" && path == "/fetch") {
        const auto session = AccountApi::Authenticate(pStore, RequestReader::TokenOfQuery(QueryOf(pRequest.resource)),
                                                      pNow);
        if (!session) return ApiAnswer::Error(401, "not logged in");
        AccountApi::Touch(pStore, *session, pNow);
        return api.Fetch(pStore, *session);
    }
    const bool known = path == "/kids" || path.rfind("/kids/", 0) == 0 || path == "/events" || path == "/support" ||
                       path == "/logout";
    if (!known) return ApiAnswer::Error(404, "no such resource in a chain");
    if (!pRequest.body.is_object()) return ApiAnswer::Error(400, "the body is not a JSON object");
    if (method == "POST" && path == "/kids") return api.CreateKid(pStore, pRequest.body, pNow);
    if (method == "PUT" && path.rfind("/kids/", 0) == 0) {
        return api.UpdateKid(pStore, path.substr(6), pRequest.body, pNow);
    }
    if (method == "POST" && path == "/events") return api.Events(pStore, pRequest.body, pNow);
    if (method == "POST" && path == "/support") return api.Support(pStore, pRequest.body, pNow);
    if (method == "POST" && path == "/logout") return api.Logout(pStore, pRequest.body);
    return ApiAnswer::Error(405, "method not allowed");
}

ApiAnswer ChainRunner::Run(const Json& pBody) {
    std::string error;
    const auto requests = RequestReader::ReadChain(pBody, error);
    if (!requests) return ApiAnswer::Error(400, error);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    auto connection = pool.Acquire();
    AccountStore store(*connection);
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
    Json results = Json::array();
    for (const auto& request : *requests) {
        connection->Execute("SAVEPOINT sub_request");
        ApiAnswer answer = Dispatch(store, request, now);
        if (answer.status == 401 && NeedsSession(request)) return answer;
        connection->Execute(answer.Succeeded() ? "RELEASE SAVEPOINT sub_request" : "ROLLBACK TO SAVEPOINT sub_request");
        if (!answer.Succeeded()) connection->Execute("RELEASE SAVEPOINT sub_request");
        Json result = Json::object();
        result["method"] = request.method;
        result["resource"] = PathOf(request.resource);
        result["status"] = answer.status;
        result["body"] = std::move(answer.body);
        results.push_back(std::move(result));
    }
    transaction.Commit();
    return ApiAnswer::Ok(Json{{"results", std::move(results)}});
}
