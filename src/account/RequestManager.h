#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/ResponseRequest.h"
#include "account/Task.h"
#include "account/messages/RequestChainType.h"

// The screens' front to the server. Every operation builds one task and hands
// it to the executor of the running scene, which sends one request at a time;
// the callback (may be empty) runs on the main thread with a ResponseRequest:
// at once for a refusal ("Not connected", "emptyChain"), else when the answer
// came — also for an answer that cannot be decoded, which is a failure
// ("badAnswer"). Other error texts: "timeOut" (20 s of frame time),
// "notReachable", "HTTP <status>" (CheckErrorResponse recognises 401),
// "Not connected", "emptyChain", or the transport's own text.
//
// The server origin and API key come from AppSettings (deployment settings).
// Bodies carrying the password, the API key or the token are never logged.
class RequestManager {
public:
    using ResponseRequest = ::ResponseRequest;
    using RequestCallback = ::RequestCallback;

    static RequestManager& Instance();
    // Empties the queue (tests start each case afresh).
    static void ResetForTests();

    // Log in (or create the account) with e-mail and password. On success the
    // account is initialised with the e-mail and the token, and the response is
    // the answer text. pCreate false asks the server not to make an account for
    // an unknown e-mail (it answers 404, RequestError::NotFound).
    void RequestEnter(const std::string& pEmailUser, const std::string& pPasswordUser, RequestCallback pCallback,
                      std::optional<bool> pCreate = std::nullopt);
    // The account's kids from the server. Logged out: the callback at once gets
    // "Not connected". With kid changes not yet sent (or reports waiting), a
    // chain with fetch goes instead, so that the changes reach the server before
    // its list can replace the local one. After the callback,
    // AccountManager::NotifyUserUpdate() runs.
    void RequestFetch(RequestCallback pCallback);
    void RequestForgotPassword(const std::optional<std::string>& pEmail, RequestCallback pCallback);
    // The pending kid changes and waiting reports, plus what pType adds.
    // Logged out: nothing happens and the callback is not called. Nothing to
    // send: "emptyChain". On success the carried kids count as accepted and the
    // carried reports leave their stores.
    void RequestChain(RequestCallback pCallback, RequestChainType pType);
    // Sends the log-out chain built with the current token, then logs out locally
    // (AccountManager::LogOut()) at once.
    void RequestLogOut(RequestCallback pCallback);
    // A feedback body of EncodeJSON::CreateParam_FeedBackJSON; the response is the answer text.
    void RequestFeedback(const std::string& pJson, RequestCallback pCallback);

    // Event reports: sent when logged in (kept in "requestsCache.xml" when the
    // sending fails), kept in "NotLoggedInRequests.xml" when logged out.
    void RequestEventLaunchGame(RequestCallback pCallback);
    void RequestEventEndGame(const std::string& pWord, const std::string& pStartTime, const std::string& pEndTime,
                             const std::string& pExercice, int pLevel, bool pSuccess, bool pAbort, int pTryCount,
                             int pClueCount, const std::optional<std::string>& pLabel, RequestCallback pCallback,
                             const std::optional<std::string>& pExtra = std::nullopt);
    void ExecuteOrSaveEventTask(const std::string& pJson, RequestCallback pCallback);
    void PutInNonLoggedInKidTaskList(const Task& pTask);
    void PutInCacheRequestsEvents(const Task& pTask);
    void eraseCache();

    // The one answer handler of the transport.
    void ParserResponse(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                        const std::optional<std::string>& pResponse, int pHttpStatus);

    // The URL of an API path suffix on the configured server.
    static std::string ApiUrl(const std::string& pSuffix);

private:
    RequestManager();
    std::shared_ptr<Task> MakeTask(const std::string& pVerb, const std::string& pSuffix, ::TypeTask pType,
                                   std::string pParam, RequestCallback pCallback);
    void ExecuteTask(const std::shared_ptr<Task>& pTask);
    void SendFetch(RequestCallback pCallback);
    void SendChain(RequestCallback pCallback, RequestChainType pType, int pMergeRound = 0);
    // A chain whose answer was lost (time-out, broken connection, a busy
    // server): the server may have applied it, so it goes again as it was, under
    // its id, before any new chain; the server then answers it with its first answer.
    bool ResendLostChain(const RequestCallback& pCallback, RequestChainType pType, int pMergeRound);
    static bool AnswerMayBeLost(const Task& pTask, int pHttpStatus);
    static std::string NewRequestId();
    std::shared_ptr<Task> lostChain;
    void ParseFetch(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                    const std::optional<std::string>& pResponse, int pHttpStatus);
    void ParseChain(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                    const std::optional<std::string>& pResponse, int pHttpStatus);
    bool HasSomethingToSend();
    static void CallBack(const Task& pTask, const ResponseRequest& pResponse);
    // Runs pJob on a worker and pFinished on the main thread afterwards.
    static void RunOnWorker(std::function<void()> pJob, std::function<void()> pFinished);
};
