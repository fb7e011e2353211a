/*
 * Builds the app's server requests as tasks, queues them with TaskManager and turns the answers
 * into account changes and callbacks. Answers come back through ParserResponse, which the
 * constructor hooks in. A chain may wait for a fetch, is filled from the account by SendChain,
 * written on a worker, and settled by ParseChain, which applies its results before its fetches.
 * lostChain links one chain to the next: a chain whose answer may be lost is kept there and goes
 * again first. Event reports that cannot be sent are stored for later.
 */
#include "account/RequestManager.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <utility>

#include "account/AccountManager.h"
#include "account/AccountSync.h"
#include "account/AppSettings.h"
#include "account/AsyncHttpRequest.h"
#include "account/CacheRequestManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/Gzip.h"
#include "account/KidLibrary.h"
#include "account/NonLoggedRequestManager.h"
#include "account/TaskManager.h"
#include "account/messages/BoundedJson.h"
#include "account/messages/DecodeJSON.h"
#include "account/messages/EncodeJSON.h"
#include "engine/Log.h"
#include "engine/platform/PlatformServices.h"

namespace {

// RequestErrorOf::Guess compares error texts with these two spellings, so a change here needs the
// same change there.
const std::string kBadAnswer = "badAnswer";
const std::string kNotConnected = "Not connected";
// A chain at round 0 can be followed by rounds 1, 2 and 3; at 3 the limit stops another merge
// round and the caller gets the outcome.
constexpr int kMaxMergeRounds = 3;

// The kind of a failed answer: the transport's, else an answer that could not be read.
RequestError KindOf(const Task& pTask, bool pSuccess, int pHttpStatus) {
    if (pSuccess) return RequestError::NoError;
    // The transport went well and yet there is no success, so the body itself could not be read.
    if (pTask.transportFailure == HttpFailure::NoFailure) return RequestError::BadAnswer;
    return RequestErrorOf::FromTransport(pTask.transportFailure, pHttpStatus);
}

}  // namespace

RequestManager& RequestManager::Instance() {
    static RequestManager instance;
    return instance;
}

// The hook is set when Instance() first runs, so that has to happen before an answer can be
// parsed. Capturing this holds because the one instance is a static.
RequestManager::RequestManager() {
    TaskManager::Instance().asyncHttpRequest.eventCallbackParser = [this](const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                                   const std::optional<std::string>& pResponse, int pHttpStatus) {
        ParserResponse(pTask, pError, pResponse, pHttpStatus);
    };
}

// The kept chain goes too, or the next test's first chain would find it and try to send it again.
void RequestManager::ResetForTests() {
    Instance().lostChain.reset();
    TaskManager::Instance().Reset();
    KidLibrary::ResetForTests();
}

std::string RequestManager::ApiUrl(const std::string& pSuffix) {
    return AppSettings::serverHost() + ConstantRequest::URL_API_PATH + pSuffix;
}

std::shared_ptr<Task> RequestManager::MakeTask(const std::string& pVerb, const std::string& pSuffix, ::TypeTask pType,
                                               std::string pParam, RequestCallback pCallback) {
    auto task = std::make_shared<Task>();
    task->url = ApiUrl(pSuffix);
    task->typeRequest = pVerb;
    task->typeTask = pType;
    task->param = std::move(pParam);
    task->callback = std::move(pCallback);
    return task;
}

void RequestManager::ExecuteTask(const std::shared_ptr<Task>& pTask) { TaskManager::Instance().AddTaskToExecute(pTask); }

// A request may be made without a callback; an empty std::function would throw when called.
void RequestManager::CallBack(const Task& pTask, const ResponseRequest& pResponse) {
    if (pTask.callback) pTask.callback(pResponse);
}

// pJob must keep to copies and to results held by shared pointers; the account is changed in
// pFinished, which runs once the job is done and reads those results.
void RequestManager::RunOnWorker(std::function<void()> pJob, std::function<void()> pFinished) {
    TaskManager::Instance().StartJob(std::move(pJob), std::move(pFinished));
}

void RequestManager::RequestEnter(const std::string& pEmailUser, const std::string& pPasswordUser, RequestCallback pCallback,
                                  std::optional<bool> pCreate) {
    const IDeviceInfo& device = *PlatformServices::Current().device;
    const std::string body = EncodeJSON::CreateParam_RequestEnter(
        AppSettings::APIKey(), pEmailUser, pPasswordUser, AccountManager::Instance().Language(),
        GoogleAnalyticsSingleton::Instance().GetDeviceUniqueIdentifier(), AppSettings::CurrentDevice(),
        device.OperatingSystem(), device.Model(), pCreate);
    auto task = MakeTask(ConstantRequest::POST_REQUEST, ConstantRequest::URL_API_SUFFIX_ENTER, ::TypeTask::TASK_ENTER, body,
                         std::move(pCallback));
    // ParserResponse hands this body to the decoder along with the answer, so it has to stay with
    // the task.
    task->json = body;
    ExecuteTask(task);
}

// Decides whether a fetch has to travel as a chain. A kid counts when it has a flagged change and
// its flagSend is STATE_NONE; one whose flagSend is already set does not. The stored reports are
// read just when no kid counts.
bool RequestManager::HasSomethingToSend() {
    AccountManager& account = AccountManager::Instance();
    std::lock_guard lock(account.Mutex());
    for (const auto& kid : account.ListKids(true)) {
        if (kid && kid->flagSend == KidFlagSend::STATE_NONE && kid->FlagUpdate() != KidFlagUpdate::STATE_NONE) return true;
    }
    const auto cached = CacheRequestManager::Instance().GetCacheRequests();
    return cached && !cached->tasks.empty();
}

// Pending changes go out with the fetch in one chain, so that the answer is not asked for ahead of
// them. When logged out, the callback runs before this method returns.
void RequestManager::RequestFetch(RequestCallback pCallback) {
    AccountManager& account = AccountManager::Instance();
    if (!account.IsConnected()) {
        if (pCallback) {
            pCallback(ResponseRequest(::TypeTask::TASK_FETCH, kNotConnected, kNotConnected, "", false, 0,
                                      RequestError::NotConnected));
        }
        return;
    }
    if (HasSomethingToSend()) {
        RequestChain(std::move(pCallback), RequestChainType::ChainAndFetch);
        return;
    }
    SendFetch(std::move(pCallback));
}

// Sends the fetch whatever is pending. RequestChain relies on that for its fetch first: through
// RequestFetch the pending change would lead back to RequestChain, and round again. The revisions
// the device knows go along in the query.
void RequestManager::SendFetch(RequestCallback pCallback) {
    const std::string query =
        EncodeJSON::CreateParam_RequestFetch(AccountManager::Instance().TokenAccount(), AccountSync::KnownRevisions());
    auto task = MakeTask(ConstantRequest::GET_REQUEST, ConstantRequest::URL_API_SUFFIX_FETCH, ::TypeTask::TASK_FETCH, query,
                         std::move(pCallback));
    task->json = query;
    ExecuteTask(task);
}

void RequestManager::RequestForgotPassword(const std::optional<std::string>& pEmail, RequestCallback pCallback) {
    std::string body;
    try {
        // An address the encoder rejects throws here; the caller then hears at once with the
        // reason, and nothing is queued.
        body = EncodeJSON::CreateParam_RequestForgotPassword(pEmail);
    } catch (const std::invalid_argument& error) {
        Log::Error(std::string("ScriptOndrel_requestManager => FORGOT : ") + error.what());
        if (pCallback) {
            pCallback(ResponseRequest(::TypeTask::TASK_FORGOT_PASS, std::string(error.what()), std::nullopt, "", false, 0,
                                      RequestError::Other));
        }
        return;
    }
    Log::Info("ScriptOndrel_requestManager => FORGOT Param : " + body);
    ExecuteTask(MakeTask(ConstantRequest::POST_REQUEST, ConstantRequest::URL_API_SUFFIX_FORGOT_PASSWORD,
                         ::TypeTask::TASK_FORGOT_PASS, body, std::move(pCallback)));
}

// When logged out, nothing is sent and pCallback is not called, unlike in RequestFetch.
void RequestManager::RequestChain(RequestCallback pCallback, RequestChainType pType) {
    if (!AccountManager::Instance().IsConnected()) return;
    // A kid the server may know under a base this device lacks is merged first,
    // so that its change cannot overwrite what another device sent.
    if (pType == RequestChainType::ChainAndFetch && AccountSync::NeedsFetchFirst()) {
        // Goes to SendChain rather than back to RequestChain, so there is one fetch first at most.
        // If that fetch fails, no chain is sent, the changes stay pending and the caller receives
        // the fetch's response, with the fetch's task type.
        SendFetch([this, pCallback](const ResponseRequest& pFetched) {
            if (!pFetched.SuccessRequest()) {
                if (pCallback) pCallback(pFetched);
                return;
            }
            SendChain(pCallback, RequestChainType::ChainAndFetch);
        });
        return;
    }
    SendChain(std::move(pCallback), pType);
}

// Four 32-bit numbers as eight hex digits each make 32 characters, 33 with the terminator, which
// fits the 40 of the buffer.
std::string RequestManager::NewRequestId() {
    std::random_device random;
    char text[40];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
    return text;
}

// True when the server may have carried out the request although no usable answer arrived: after a
// time-out, an unspecified transport failure, or a 502, 503 or 504. A 500 is an answer, and an
// unreachable server took nothing, so neither counts.
bool RequestManager::AnswerMayBeLost(const Task& pTask, int pHttpStatus) {
    switch (pTask.transportFailure) {
        case HttpFailure::TimedOut:
        case HttpFailure::Other:
            return true;
        case HttpFailure::BadStatus:
            return pHttpStatus == 502 || pHttpStatus == 503 || pHttpStatus == 504;
        default:
            return false;
    }
}

// Sends the kept chain again if there is one for this session, and puts the new request behind it.
// True means that the new request is taken care of and the caller must not send it as well.
bool RequestManager::ResendLostChain(const RequestCallback& pCallback, RequestChainType pType, int pMergeRound) {
    // The slot is emptied first, so that a chain found in it after the answer can be told as lost
    // once more. A chain of another session is dropped here for good, since its token no longer
    // matches.
    const auto lost = std::exchange(lostChain, nullptr);
    if (!lost || lost->chainToken != AccountManager::Instance().TokenAccount()) return false;
    Log::Info("RequestManager: a chain whose answer was lost goes again under its id");
    // Clears the marks of the first sending, so that the task runs as new and its next failure is
    // not judged by the old one. Its body and request id stay as they were.
    lost->state = ConstantRequest::STATE_NONE;
    lost->transportFailure = HttpFailure::NoFailure;
    lost->sentCompressed = false;
    // At the limit, ParseChain starts no merge round for this chain; the chain sent from the
    // callback below takes up what is still pending.
    lost->mergeRound = kMaxMergeRounds;
    // Then the chain asked for now, built on what the answer settled; lost
    // again, the caller hears of it and the chain waits for the next sync.
    const Task* resent = lost.get();
    // Replaces the first callback, whose caller was already told of the failure by ParseChain. The
    // raw pointer is there for comparison; a shared one would make the task own itself through its
    // callback and never be freed.
    lost->callback = [this, resent, pCallback, pType, pMergeRound](const ResponseRequest& pResponse) {
        // ParseChain fills the slot before it calls back, so a match means that this chain was
        // lost again.
        if (lostChain.get() == resent) {
            if (pCallback) pCallback(pResponse);
            return;
        }
        SendChain(pCallback, pType, pMergeRound);
    };
    ExecuteTask(lost);
    return true;
}

void RequestManager::SendChain(RequestCallback pCallback, RequestChainType pType, int pMergeRound) {
    if (!AccountManager::Instance().IsConnected()) return;
    // A log-out chain does not wait behind a lost one: RequestLogOut logs out as soon as this
    // returns, and a chain sent from a later callback would find no session.
    if (pType != RequestChainType::ChainAndLogOut && ResendLostChain(pCallback, pType, pMergeRound)) return;
    auto task = MakeTask(ConstantRequest::POST_REQUEST, ConstantRequest::URL_API_SUFFIX_CHAIN, ::TypeTask::TASK_CHAIN, "",
                         std::move(pCallback));
    task->requestChainType = pType;
    task->mergeRound = pMergeRound;
    task->compressible = true;
    // The id is set once for each task and written into its body, so a resent task carries the
    // same id while a new chain or merge round gets a new one.
    task->chainRequestId = NewRequestId();
    auto content = std::make_shared<EncodeJSON::ChainContent>(AccountSync::ChainContentNow(pType, *task));
    content->requestId = task->chainRequestId;
    // Kept so that ResendLostChain can tell whether the session is still the one the chain was
    // built for.
    task->chainToken = content->token;
    // With nothing to carry, the caller hears "emptyChain" at once and neither the worker nor the
    // network is used.
    if (!EncodeJSON::HasRequests(pType, *content)) {
        CallBack(*task, ResponseRequest(::TypeTask::TASK_CHAIN, std::string("emptyChain"), std::nullopt, "", false, 0,
                                        RequestError::Other));
        return;
    }
    // The kid states are written, and the body compressed, off the main thread
    // (from copies); the chain joins the queue once built.
    const bool compress = TaskManager::Instance().asyncHttpRequest.compressBodies;
    // The compress flag is read before the job starts, as ParserResponse may change it meanwhile.
    // The task is queued in the second step, since until then its body is empty.
    RunOnWorker(
        [task, content, pType, compress] {
            task->param = EncodeJSON::CreateParam_RequestChain(pType, *content).value_or("");
            // Short bodies go plain. The plain text stays in param beside the compressed one,
            // which lets ParserResponse send the request again uncompressed.
            if (compress && task->param.size() >= Gzip::kMinBytes) task->compressedParam = Gzip::Compress(task->param);
        },
        [this, task] { ExecuteTask(task); });
}

// The order matters: the chain copies the token and the kids' changes before RequestChain returns,
// and LogOut comes after that. A log-out chain takes neither the fetch first nor the resend, so
// nothing puts that copy off.
void RequestManager::RequestLogOut(RequestCallback pCallback) {
    RequestChain(std::move(pCallback), RequestChainType::ChainAndLogOut);
    AccountManager::Instance().LogOut();
}

void RequestManager::RequestFeedback(const std::string& pJson, RequestCallback pCallback) {
    auto task = MakeTask(ConstantRequest::POST_REQUEST, ConstantRequest::URL_API_SUFFIX_SUPPORT, ::TypeTask::TASK_SUPPORT, pJson,
                         std::move(pCallback));
    task->json = pJson;
    ExecuteTask(task);
}

void RequestManager::RequestEventLaunchGame(RequestCallback pCallback) {
    AccountManager& account = AccountManager::Instance();
    const auto kid = account.CurrentKid();
    // Without a current kid the report goes without a kid id.
    ExecuteOrSaveEventTask(EncodeJSON::CreateParam_RequestEventsLaunch(account.TokenAccount(), kid ? kid->id : std::nullopt),
                           std::move(pCallback));
}

void RequestManager::RequestEventEndGame(const std::string& pWord, const std::string& pStartTime, const std::string& pEndTime,
                                         const std::string& pExercice, int pLevel, bool pSuccess, bool pAbort, int pTryCount,
                                         int pClueCount, const std::optional<std::string>& pLabel, RequestCallback pCallback,
                                         const std::optional<std::string>& pExtra) {
    AccountManager& account = AccountManager::Instance();
    const auto kid = account.CurrentKid();
    ExecuteOrSaveEventTask(
        EncodeJSON::CreateParam_RequestEventsEndGame(account.TokenAccount(), kid ? kid->id : std::nullopt, pWord, pStartTime,
                                                     pEndTime, pExercice, pLevel, pSuccess, pAbort, pTryCount, pClueCount,
                                                     pLabel, pExtra),
        std::move(pCallback));
}

// Queues an event report, or stores it when nobody is logged in and attachNonLoggedInKid is set.
// In the stored case pCallback is not called here. With the setting off, the report is sent even
// when logged out.
void RequestManager::ExecuteOrSaveEventTask(const std::string& pJson, RequestCallback pCallback) {
    auto task = MakeTask(ConstantRequest::POST_REQUEST, ConstantRequest::URL_API_SUFFIX_EVENT, ::TypeTask::TASK_EVENTS, pJson,
                         std::move(pCallback));
    task->json = pJson;
    if (!AccountManager::Instance().IsConnected() && AppSettings::attachNonLoggedInKid) {
        task->state = ConstantRequest::STATE_ADD_IN_LIST;
        PutInNonLoggedInKidTaskList(*task);
        return;
    }
    ExecuteTask(task);
}

void RequestManager::PutInNonLoggedInKidTaskList(const Task& pTask) { NonLoggedRequestManager::Instance().Store().Append(pTask); }

void RequestManager::PutInCacheRequestsEvents(const Task& pTask) {
    // The session token stays in the account file only: the chain that replays
    // the report puts the token of its day back.
    Task stored = pTask;
    // A body that is not an object or has no token is stored as it stands.
    auto body = BoundedJson::Parse<EncodeJSON::Json>(stored.json.value_or(""));
    if (body.is_object() && body.contains("token")) {
        body["token"] = nullptr;
        stored.json = body.dump();
        // param and json hold the same body, so both have to lose the token.
        stored.param = *stored.json;
    }
    CacheRequestManager::Instance().Store().Append(stored);
}

void RequestManager::eraseCache() { CacheRequestManager::Instance().EraseCacheRequest(); }

// Takes each answer by its task type: applies or stores what it brings, then calls the caller
// back. Fetch and chain answers are decoded on a worker, so their callbacks come after this method
// has returned.
void RequestManager::ParserResponse(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                    const std::optional<std::string>& pResponse, int pHttpStatus) {
    const Task& task = *pTask;
    // A server that does not take gzip bodies gets the same request plain.
    if (task.sentCompressed && (pHttpStatus == 400 || pHttpStatus == 415)) {
        Log::Warning("RequestManager: the server refused a compressed body; bodies go plain from now on");
        // SendChain reads this flag, so later chains are not compressed either.
        TaskManager::Instance().asyncHttpRequest.compressBodies = false;
        // With the mark and the compressed body gone, a second 400 is handled as an ordinary
        // failure and the request does not go round in a loop.
        pTask->sentCompressed = false;
        pTask->compressedParam.reset();
        pTask->state = ConstantRequest::STATE_NONE;
        ExecuteTask(pTask);
        return;
    }
    switch (task.typeTask) {
        case ::TypeTask::TASK_ENTER: {
            DecodeJSON::EnterAnswer answer;
            const bool success = DecodeJSON::DecodeJSON_requestEnter(pError, pResponse, task.json.value_or(""), answer);
            // Applied before the callback, so the caller already finds the new account.
            if (success) AccountSync::ApplyEnter(answer);
            // A transport error keeps its own text; badAnswer is given when the transport reported
            // none and the decoding failed.
            CallBack(task, ResponseRequest(task.typeTask, success || pError ? pError : kBadAnswer,
                                           success ? pResponse : std::nullopt, task.param, success, pHttpStatus,
                                           KindOf(task, success, pHttpStatus)));
            break;
        }
        case ::TypeTask::TASK_FETCH:
            ParseFetch(pTask, pError, pResponse, pHttpStatus);
            break;
        case ::TypeTask::TASK_CHAIN:
            ParseChain(pTask, pError, pResponse, pHttpStatus);
            break;
        case ::TypeTask::TASK_EVENTS:
            // Any error stores the report, a refusal by the server included; HasSomethingToSend
            // then finds it and the next fetch goes as a chain.
            if (pError) PutInCacheRequestsEvents(task);
            CallBack(task, ResponseRequest(task.typeTask, pError, std::nullopt, task.param, !pError, pHttpStatus,
                                           KindOf(task, !pError, pHttpStatus)));
            break;
        case ::TypeTask::TASK_SUPPORT:
            CallBack(task, ResponseRequest(task.typeTask, pError, pResponse, task.param, !pError, pHttpStatus,
                                           KindOf(task, !pError, pHttpStatus)));
            break;
        case ::TypeTask::TASK_FORGOT_PASS:
        case ::TypeTask::TASK_NONE:
            CallBack(task, ResponseRequest(task.typeTask, pError, std::nullopt, task.param, !pError, pHttpStatus,
                                           KindOf(task, !pError, pHttpStatus)));
            break;
    }
}

// The worker decodes into shared holders and the second step applies them. The lambdas copy the
// task pointer and the texts, which keeps them alive after this method has returned.
void RequestManager::ParseFetch(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                const std::optional<std::string>& pResponse, int pHttpStatus) {
    auto decoded = std::make_shared<AccountSync::DecodedFetch>();
    auto success = std::make_shared<bool>(false);
    RunOnWorker(
        [=] {
            DecodeJSON::FetchAnswer answer;
            if (!DecodeJSON::DecodeJSON_requestFetch(pError, pResponse, answer)) return;
            *decoded = AccountSync::Decode(answer);
            *success = true;
        },
        [=] {
            // No chain stands behind a plain fetch, hence the null task; ParseChain passes its
            // own.
            if (*success) AccountSync::ApplyFetch(*decoded, nullptr);
            if (pHttpStatus == 401) AccountManager::Instance().SetSessionRefused(true);
            CallBack(*pTask, ResponseRequest(pTask->typeTask, *success || pError ? pError : kBadAnswer,
                                             *success ? pResponse : std::nullopt, pTask->param, *success, pHttpStatus,
                                             KindOf(*pTask, *success, pHttpStatus)));
            // Observers are told after a failure too, as the session may just have been marked
            // refused.
            AccountManager::Instance().NotifyUserUpdate();
        });
}

// Settles a chain in a fixed order: keep it if its answer may be lost, apply the results for the
// changes sent, apply the fetched kids, drop the delivered reports, then either send a merge round
// or call back.
void RequestManager::ParseChain(const std::shared_ptr<Task>& pTask, const std::optional<std::string>& pError,
                                const std::optional<std::string>& pResponse, int pHttpStatus) {
    auto answer = std::make_shared<DecodeJSON::ChainAnswer>();
    auto decoded = std::make_shared<std::vector<AccountSync::DecodedFetch>>();
    auto success = std::make_shared<bool>(false);
    RunOnWorker(
        [=] {
            // success is set last, so an answer that fails to decode leaves it false and nothing
            // of it is applied.
            if (!DecodeJSON::DecodeJSON_requestChain(pError, pResponse, *answer)) return;
            for (const auto& fetch : answer->fetches) decoded->push_back(AccountSync::Decode(fetch));
            *success = true;
        },
        [=, this] {
            // A log-out chain is not kept, because its session has ended on the device.
            if (!*success && pTask->requestChainType != RequestChainType::ChainAndLogOut &&
                AnswerMayBeLost(*pTask, pHttpStatus)) {
                lostChain = pTask;
            }
            AccountSync::ChainOutcome outcome;
            if (*success) outcome = AccountSync::ApplyChainResults(*pTask, answer->results);
            // A refused session takes nothing from the answer: every change stays pending.
            const bool refused = pHttpStatus == 401 || outcome.sessionRefused;
            if (refused) AccountManager::Instance().SetSessionRefused(true);
            if (*success && !refused) {
                for (const auto& fetch : *decoded) AccountSync::ApplyFetch(fetch, pTask.get());
                // Drops just as many reports as the chain carried. With 3 carried and 2 added
                // while it was under way, the first 3 of the 5 go and the 2 wait for the next
                // chain.
                CacheRequestManager::Instance().Store().DropFirst(pTask->cachedReportCount);
                if (pTask->requestChainType == RequestChainType::ChainAndNonLogged) {
                    NonLoggedRequestManager::Instance().Store().DropFirst(pTask->notLoggedInReportCount);
                }
            }
            // A kid merged after a 409 (or new again after a 404) goes out again
            // on its new base before the caller hears of the chain.
            if (*success && !refused && outcome.sendAgain && pTask->mergeRound < kMaxMergeRounds) {
                // The callback moves on to the next round, so the caller hears once, at the end of
                // the rounds.
                SendChain(pTask->callback, pTask->requestChainType, pTask->mergeRound + 1);
                AccountManager::Instance().NotifyUserUpdate();
                return;
            }
            // The chain's own status can be 200 while a change inside it failed. With a
            // failedStatus of 413, the caller gets no success, the text "HTTP 413", the kind
            // TooLarge and 413 as the status.
            const bool stored = *success && !refused && outcome.failedStatus == 0;
            std::optional<std::string> error = pError;
            if (!*success && !pError) error = kBadAnswer;
            if (*success && !stored) error = "HTTP " + std::to_string(outcome.failedStatus);
            const RequestError kind = *success ? RequestErrorOf::FromStatus(stored ? 200 : outcome.failedStatus)
                                               : KindOf(*pTask, false, pHttpStatus);
            // Without the chain's body: megabytes of drawings no caller reads, copied on the main thread.
            CallBack(*pTask, ResponseRequest(pTask->typeTask, error, stored ? pResponse : std::nullopt, std::string(), stored,
                                             stored ? pHttpStatus : (*success ? outcome.failedStatus : pHttpStatus), kind));
            // Without a decoded answer no results or kids were applied, so there is no update to
            // announce.
            if (*success) AccountManager::Instance().NotifyUserUpdate();
        });
}
