/*
 * Turns an e-mail and password into a session token, and a mailed code into a new password. A
 * login first counts its tries in one write transaction, then hashes with no transaction open,
 * then settles the counts and stores the session in another. The counts live in the store under
 * prefixed subjects, so a path that backs out has to decide whether its tries stay counted or are
 * given back. For a forgotten password the store gets the digest of a random code while the code
 * itself goes out by mail; the reset checks that code before the hash and takes it after.
 */
#include "AuthService.h"

#include <algorithm>
#include <ctime>
#include <iostream>

#include "AccountApi.h"
#include "AccountStore.h"
#include "ConnectionPool.h"
#include "MailOutbox.h"
#include "RequestReader.h"
#include "Secrets.h"
#include "ServerConfig.h"
#include "SqlTransaction.h"

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;
// Reset mails per account in an hour; more are dropped without a word.
constexpr std::int64_t kResetMailsPerHour = 3;

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The prefixes keep the counts apart: one address has separate counts for logins, accounts
// created, reset mails asked for and reset codes tried, and none of them uses up another.
std::string AccountSubject(const std::string& pEmail) { return "login:" + pEmail; }
std::string AddressSubject(const std::string& pAddress) { return "login-from:" + pAddress; }
std::string CreationSubject(const std::string& pAddress) { return "created-from:" + pAddress; }
std::string ResetMailSubject(const std::string& pEmail) { return "reset-mail:" + pEmail; }
std::string ResetRequestSubject(const std::string& pAddress) { return "reset-asked-from:" + pAddress; }
std::string ResetCodeSubject(const std::string& pAddress) { return "reset-code-from:" + pAddress; }

// pRetryAt is a point in time, while the answer carries the seconds left until it: a window that
// ends at 1000 gives 60 when the clock says 940. One that ends this second or has just ended still
// gives 1, so the wait is never zero or negative.
ApiAnswer TooManyTries(std::int64_t pRetryAt) {
    ApiAnswer answer = ApiAnswer::Error(429, "too many attempts, try again later");
    answer.retryAfter = static_cast<int>(std::max<std::int64_t>(1, pRetryAt - Now()));
    return answer;
}

ApiAnswer Busy() {
    ApiAnswer answer = ApiAnswer::Error(503, "the server is busy, try again");
    answer.retryAfter = 1;
    return answer;
}

}  // namespace

// The pool, the config and the outbox are held by reference and must outlive the service.
AuthService::AuthService(ConnectionPool& pPool, const ServerConfig& pConfig, MailOutbox& pOutbox,
                         std::string pLinkOrigin)
    : pool(pPool),
      config(pConfig),
      outbox(pOutbox),
      linkOrigin(std::move(pLinkOrigin)),
      hashes(pConfig.hashThreads, pConfig.hashQueueLength) {}

// The store and the transaction share one connection, so what the step writes is committed
// together; a step that throws never reaches Commit. The return type is deduced, which is why this
// definition has to stand above the first call.
template <typename Step>
auto AuthService::InWriteTransaction(Step pStep) {
    auto connection = pool.Acquire();
    AccountStore store(*connection);
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
    auto result = pStep(store);
    transaction.Commit();
    return result;
}

// The jobs write into locals of the caller by reference and the caller reads them right after, so
// this relies on Run coming back only when the job has finished or was turned away.
bool AuthService::Hash(const std::function<void()>& pJob) { return hashes.Run(pJob); }

AuthService::Reservation AuthService::Reserve(
    AccountStore& pStore, const std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>& pLimits,
    std::int64_t pNow) {
    Reservation reservation;
    // The loop goes on after a refusal, so that retryAt becomes the latest end among the refusing
    // windows: refusals that end at 1000 and 1600 give 1600, and a client that waits that long
    // does not run into the second one.
    for (const auto& [subject, window, limit] : pLimits) {
        const auto attempt = pStore.CountAttempt(subject, pNow, window, limit);
        if (attempt.allowed) {
            reservation.subjects.push_back(subject);
        } else {
            reservation.allowed = false;
            reservation.retryAt = std::max(reservation.retryAt, attempt.windowEnd);
        }
    }
    // The list is emptied after the tries are given back, so that a caller that passes it to
    // GiveBack cannot lower the same counts twice.
    if (!reservation.allowed) {
        for (const auto& subject : reservation.subjects) pStore.GiveBackAttempt(subject);
        reservation.subjects.clear();
    }
    return reservation;
}

// Takes a connection and a transaction of its own, so it is called only where none is open;
// CreateAccount gives back through its own store once its transaction has begun. The step returns
// true only because InWriteTransaction keeps a result, which cannot be void.
void AuthService::GiveBack(const std::vector<std::string>& pSubjects) {
    if (pSubjects.empty()) return;
    InWriteTransaction([&](AccountStore& pStore) {
        for (const auto& subject : pSubjects) pStore.GiveBackAttempt(subject);
        return true;
    });
}

// An e-mail that already has an account is an ordinary login even when the body asks to create
// one, so the password must match. The answers 400 and 403 come before the store is touched and
// count no try.
ApiAnswer AuthService::Enter(const Json& pBody, const std::string& pAddress) {
    std::string error;
    const auto body = RequestReader::ReadEnter(pBody, error);
    if (!body) return ApiAnswer::Error(400, error);
    if (!Secrets::SameSecret(body->apiKey, config.apiKey)) return ApiAnswer::Error(403, "unknown app");
    // No password of an account is this short: the answer is the same whether
    // the e-mail has an account or not, and no hash runs for it.
    if (body->password.size() < RequestReader::kMinNewPassword) {
        return ApiAnswer::Error(400, "the password needs at least 6 characters");
    }

    // The attempt is counted before its hash runs (and given back when it
    // succeeds), so that concurrent guesses cannot all pass the limit.
    const std::int64_t now = Now();
    // Filled inside the step, so the account is looked up in the same transaction that counts the
    // try. The password is checked later against this copy, when that transaction is over.
    std::optional<AccountStore::Account> account;
    const Reservation reservation = InWriteTransaction([&](AccountStore& pStore) {
        Reservation reserved = Reserve(pStore,
                                       {{AccountSubject(body->email), config.failureWindowSeconds,
                                         config.maxFailuresPerAccount},
                                        {AddressSubject(pAddress), config.failureWindowSeconds,
                                         config.maxFailuresPerAddress}},
                                       now);
        if (!reserved.allowed) return reserved;
        account = pStore.FindAccountByEmail(body->email);
        if (account || !body->create) return reserved;
        // Only a request that is about to create an account reaches this third count.
        const auto creation = pStore.CountAttempt(CreationSubject(pAddress), now, kHour, config.maxAccountsPerAddress);
        if (creation.allowed) {
            reserved.subjects.push_back(CreationSubject(pAddress));
        } else {
            // No password is tried when the creation is refused, so both login tries go back. The
            // braces below fill subjects, retryAt and allowed in the order the struct declares
            // them.
            for (const auto& subject : reserved.subjects) pStore.GiveBackAttempt(subject);
            reserved = Reservation{{}, creation.windowEnd, false};
        }
        return reserved;
    });
    if (!reservation.allowed) return TooManyTries(reservation.retryAt);
    if (!account && !body->create) {
        // The address's try stays counted as a failure, so that the answer
        // cannot list which e-mails have accounts faster than wrong passwords can.
        GiveBack({AccountSubject(body->email)});
        return ApiAnswer::Error(404, "no account with this e-mail");
    }
    // The subjects are three here: the account's, the address's and the creation's.
    if (!account) return CreateAccount(body->email, body->password, body->locale, reservation.subjects, pAddress);

    bool verified = false;
    // False means that the queue turned the job away and no password was checked, so the tries go
    // back. A wrong password gives true here and leaves verified false.
    if (!Hash([&] { verified = Secrets::VerifyPassword(account->passwordHash, body->password); })) {
        GiveBack(reservation.subjects);
        return Busy();
    }
    if (!verified) {
        // The counted attempts stay: they are the failures.
        InWriteTransaction([&](AccountStore& pStore) {
            // A day is the longest of the fixed windows counted here (the daily mail limit), so a
            // shorter cutoff could drop a count that is still in force.
            pStore.PruneAttempts(now - kDay);
            return true;
        });
        return ApiAnswer::Error(401, "wrong e-mail or password");
    }
    // The connection is taken only now, so that none is held while the hash runs.
    auto connection = pool.Acquire();
    return OpenSession(*connection, account->id, account->email, body->locale, pAddress);
}

// Hashes first and takes a connection after. All three reserved tries go back when the hash is
// refused or another request made the account first, because then this one achieved nothing.
ApiAnswer AuthService::CreateAccount(const std::string& pEmail, const std::string& pPassword,
                                     const std::string& pLocale, const std::vector<std::string>& pReserved,
                                     const std::string& pAddress) {
    std::optional<std::string> hash;
    // The second test covers a job that ran but left no hash.
    if (!Hash([&] { hash = Secrets::HashPassword(pPassword); }) || !hash) {
        GiveBack(pReserved);
        return Busy();
    }
    const AccountStore::Account created{Secrets::RandomId(), pEmail, *hash, pLocale};
    auto connection = pool.Acquire();
    // The block below ends the store and the transaction before OpenSession begins another one on
    // the same connection.
    bool inserted = false;
    {
        AccountStore store(*connection);
        SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
        inserted = store.InsertAccount(created, Now());
        // Made by another request meanwhile: this one made nothing, and its
        // password was checked against nothing.
        if (!inserted) {
            for (const auto& subject : pReserved) store.GiveBackAttempt(subject);
        }
        transaction.Commit();
    }
    // When the client tries again, Enter finds the account and checks the password against it.
    if (!inserted) return Busy();
    // The creation's try is not given back: OpenSession settles the two login counts, and the
    // third has to go on counting the accounts made from this address.
    return OpenSession(*connection, created.id, created.email, pLocale, pAddress);
}

// Needs a connection with no transaction open, and a caller that has verified the password or just
// created the account. The token itself leaves only in the answer; the store gets its digest.
ApiAnswer AuthService::OpenSession(SqlConnection& pConnection, const std::string& pAccountId,
                                   const std::string& pEmail, const std::string& pLocale,
                                   const std::string& pAddress) {
    const std::string token = Secrets::RandomToken();
    AccountStore store(pConnection);
    SqlTransaction transaction(pConnection, SqlTransaction::Kind::Write);
    // The account's failures are wiped, but the address only gets back the try of this login: with
    // 7 failures it stood at 8 during the hash and returns to 7. Wiping it too would let one good
    // login erase the failures made on other accounts.
    store.ClearAttempts(AccountSubject(pEmail));
    store.GiveBackAttempt(AddressSubject(pAddress));
    // Sessions that ran out go when their account logs in again.
    store.DeleteSessionsUnusedSince(pAccountId, Now() - AccountApi::kSessionLifetime);
    store.InsertSession(Secrets::Digest(token), pAccountId, Now());
    // A login without a locale keeps the one stored before.
    if (!pLocale.empty()) store.SetLocale(pAccountId, pLocale);
    transaction.Commit();
    return ApiAnswer::Ok(Json{{"token", token}});
}

ApiAnswer AuthService::ForgotPassword(const Json& pBody, const std::string& pAddress) {
    std::string error;
    const auto email = RequestReader::ReadForgotPassword(pBody, error);
    if (!email) return ApiAnswer::Error(400, error);
    const std::int64_t now = Now();
    auto connection = pool.Acquire();
    AccountStore store(*connection);
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
    // Counted apart from failed logins: asking for mails locks nobody out.
    const auto asked = store.CountAttempt(ResetRequestSubject(pAddress), now, kHour, config.maxResetRequestsPerAddress);
    if (!asked.allowed) {
        transaction.Commit();
        return TooManyTries(asked.windowEnd);
    }
    // The test below stops at its first refusal: an unknown e-mail uses up neither mail limit, and
    // a mail refused by the account's hourly limit does not count towards the address's daily one.
    const auto account = store.FindAccountByEmail(*email);
    // The answer is the same whether the account exists or not; mails over a
    // limit are dropped without a word, for the same reason.
    if (!account || !store.CountAttempt(ResetMailSubject(*email), now, kHour, kResetMailsPerHour).allowed ||
        !store.CountAttempt(AccountApi::MailSubject(pAddress), now, kDay, config.maxMailsPerDay).allowed) {
        // The commit keeps the count of this request although no mail goes out; without it,
        // requests for unknown e-mails would never add up.
        transaction.Commit();
        return ApiAnswer::Ok();
    }
    const std::string code = Secrets::RandomToken();
    // The expiry is stored as a point in time: asked at 1000 with a lifetime of 3600 seconds, the
    // code ends at 4600.
    store.InsertReset(Secrets::Digest(code), account->id, now + config.resetLifetimeSeconds);
    // A mail that cannot be queued is a failure the parent must see; the code
    // is then not kept either.
    if (!SendResetMail(account->email, account->locale, code)) {
        // Leaving without Commit drops the counts made above as well, so a failed send does not
        // use up the limits.
        return ApiAnswer::Error(503, "the reset mail could not be sent, try again later");
    }
    transaction.Commit();
    return ApiAnswer::Ok();
}

bool AuthService::SendResetMail(const std::string& pEmail, const std::string& pLocale, const std::string& pCode) {
    const std::string link = linkOrigin + "/reset/?code=" + pCode;
    // The division rounds down, so the mail never promises more time than the code has: 100
    // seconds are given as 1 minute.
    const long minutes = static_cast<long>(config.resetLifetimeSeconds / 60);
    MailOutbox::Mail mail;
    mail.to = pEmail;
    // Only the exact text "fr" selects French; any other locale, an empty one included, gets the
    // English mail.
    if (pLocale == "fr") {
        mail.subject = "Tessary : choisir un nouveau mot de passe";
        mail.text = "Bonjour,\n\nQuelqu'un (vous, sans doute) a demandé un nouveau mot de passe pour le compte "
                    "Tessary " + pEmail + ".\n\nPour le choisir, ouvrez ce lien dans les " + std::to_string(minutes) +
                    " minutes :\n\n" + link + "\n\nSi vous n'avez rien demandé, ignorez ce message : votre mot de "
                    "passe ne change pas.\n\nL'équipe Tessary\n";
    } else {
        mail.subject = "Tessary: choose a new password";
        mail.text = "Hello,\n\nSomeone (most likely you) asked for a new password for the Tessary account " + pEmail +
                    ".\n\nTo choose it, open this link within " + std::to_string(minutes) + " minutes:\n\n" + link +
                    "\n\nIf you did not ask for this, ignore this mail: your password stays as it is.\n\n"
                    "The Tessary team\n";
    }
    return outbox.Send(mail);
}

// Works in two transactions with the hash between them. The first only checks that the code
// exists; the second takes it and has the last word, since the code may run out or be used while
// the hash runs.
AuthService::ResetOutcome AuthService::ResetPassword(const std::string& pCode, const std::string& pPassword,
                                                     const std::string& pAddress) {
    // The size is in bytes, so an accented letter in UTF-8 counts as two. A password refused here
    // counts no try and leaves the code usable.
    if (pPassword.size() < RequestReader::kMinNewPassword || pPassword.size() > RequestReader::kMaxPassword) {
        return ResetOutcome::BadPassword;
    }
    try {
        // The code is looked up (a digest and one indexed row) before anything
        // is hashed: made-up codes cost no hash, and an address that tries
        // many is stopped for a while.
        const std::string codeHash = Secrets::Digest(pCode);
        // An empty result means go on; a value is the final outcome.
        const auto looked = InWriteTransaction([&](AccountStore& pStore) -> std::optional<ResetOutcome> {
            const auto attempt = pStore.CountAttempt(ResetCodeSubject(pAddress), Now(), config.failureWindowSeconds,
                                                     config.maxFailuresPerAddress);
            if (!attempt.allowed) return ResetOutcome::TooManyTries;
            // An empty or overlong code is refused without a lookup, and its try stays counted
            // like that of an unknown code.
            if (pCode.empty() || pCode.size() > 256 || !pStore.FindReset(codeHash, Now())) return ResetOutcome::Expired;
            // Only codes that are not found add up against the address.
            pStore.GiveBackAttempt(ResetCodeSubject(pAddress));
            return std::nullopt;
        });
        if (looked) return *looked;

        std::optional<std::string> hash;
        // The code has not been taken yet, so the same link still works after a busy answer.
        if (!Hash([&] { hash = Secrets::HashPassword(pPassword); }) || !hash) return ResetOutcome::Busy;
        return InWriteTransaction([&](AccountStore& pStore) {
            const auto accountId = pStore.TakeReset(codeHash, Now());
            if (!accountId) return ResetOutcome::Expired;
            const auto account = pStore.FindAccount(*accountId);
            if (!account) return ResetOutcome::Expired;
            pStore.SetPasswordHash(account->id, *hash);
            // Whoever knew the old password, or holds an older link, is out.
            pStore.DeleteSessionsOf(account->id);
            pStore.UseAllResetsOf(account->id);
            // Someone locked out by failed logins can log in with the new password at once.
            pStore.ClearAttempts(AccountSubject(account->email));
            return ResetOutcome::Done;
        });
    } catch (const SqlBusy&) {
        // A busy store gives the same outcome as a full hash queue. Enter and ForgotPassword do
        // not catch SqlBusy and leave it to their caller.
        return ResetOutcome::Busy;
    }
}
