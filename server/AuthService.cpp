#include "AuthService.h"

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
// Reset mails per account in an hour; more are dropped without a word.
constexpr std::int64_t kResetMailsPerHour = 3;

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string AccountSubject(const std::string& pEmail) { return "account:" + pEmail; }
std::string AddressSubject(const std::string& pAddress) { return "address:" + pAddress; }
std::string CreationSubject(const std::string& pAddress) { return "created:" + pAddress; }
std::string ResetSubject(const std::string& pEmail) { return "reset:" + pEmail; }

ApiAnswer TooManyTries() { return ApiAnswer::Error(429, "too many attempts, try again later"); }

}  // namespace

AuthService::AuthService(ConnectionPool& pPool, const ServerConfig& pConfig, MailOutbox& pOutbox,
                         std::string pLinkOrigin)
    : pool(pPool), config(pConfig), outbox(pOutbox), linkOrigin(std::move(pLinkOrigin)) {}

ApiAnswer AuthService::Enter(const Json& pBody, const std::string& pAddress) {
    std::string error;
    const auto body = RequestReader::ReadEnter(pBody, error);
    if (!body) return ApiAnswer::Error(400, error);
    if (!Secrets::SameSecret(body->apiKey, config.apiKey)) return ApiAnswer::Error(403, "unknown app");

    const std::int64_t now = Now();
    const std::int64_t since = now - config.failureWindowSeconds;
    // No connection is held while a password hash runs: hashes are slow on purpose.
    std::optional<AccountStore::Account> account;
    {
        auto connection = pool.Acquire();
        AccountStore store(*connection);
        SqlTransaction transaction(*connection, SqlTransaction::Kind::Read);
        if (store.CountFailures(AccountSubject(body->email), since) >= config.maxFailuresPerAccount ||
            store.CountFailures(AddressSubject(pAddress), since) >= config.maxFailuresPerAddress) {
            return TooManyTries();
        }
        account = store.FindAccountByEmail(body->email);
        if (!account && store.CountFailures(CreationSubject(pAddress), now - kHour) >= config.maxFailuresPerAddress) {
            return TooManyTries();
        }
        transaction.Commit();
    }

    if (!account && !body->create) return RefuseUnknownAccount(pAddress);
    if (!account) {
        if (body->password.size() < RequestReader::kMinNewPassword) {
            return ApiAnswer::Error(400, "the password needs at least 6 characters");
        }
        const auto hash = Secrets::HashPassword(body->password);
        if (!hash) return ApiAnswer::Error(503, "the server is busy, try again");
        const AccountStore::Account created{Secrets::RandomId(), body->email, *hash, body->locale};
        auto connection = pool.Acquire();
        AccountStore store(*connection);
        SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
        if (store.InsertAccount(created, now)) {
            store.AddFailure(CreationSubject(pAddress), now);
            transaction.Commit();
            return OpenSession(*connection, created.id, created.email, body->locale);
        }
        // Created by another request meanwhile: an ordinary login from here on.
        account = store.FindAccountByEmail(body->email);
        transaction.Commit();
        if (!account) return ApiAnswer::Error(500, "the account could not be created");
    }

    const bool verified = Secrets::VerifyPassword(account->passwordHash, body->password);
    auto connection = pool.Acquire();
    if (!verified) return RefuseLogin(*connection, body->email, pAddress);
    return OpenSession(*connection, account->id, account->email, body->locale);
}

ApiAnswer AuthService::RefuseLogin(SqlConnection& pConnection, const std::string& pEmail,
                                   const std::string& pAddress) {
    AccountStore store(pConnection);
    SqlTransaction transaction(pConnection, SqlTransaction::Kind::Write);
    const std::int64_t now = Now();
    store.AddFailure(AccountSubject(pEmail), now);
    store.AddFailure(AddressSubject(pAddress), now);
    store.PruneFailures(now - std::max(config.failureWindowSeconds, kHour));
    transaction.Commit();
    return ApiAnswer::Error(401, "wrong e-mail or password");
}

// Counted as a failed try of the address, so that the answer cannot list
// which addresses have accounts faster than wrong passwords can.
ApiAnswer AuthService::RefuseUnknownAccount(const std::string& pAddress) {
    auto connection = pool.Acquire();
    AccountStore store(*connection);
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
    store.AddFailure(AddressSubject(pAddress), Now());
    transaction.Commit();
    return ApiAnswer::Error(404, "no account with this e-mail");
}

ApiAnswer AuthService::OpenSession(SqlConnection& pConnection, const std::string& pAccountId,
                                   const std::string& pEmail, const std::string& pLocale) {
    const std::string token = Secrets::RandomToken();
    AccountStore store(pConnection);
    SqlTransaction transaction(pConnection, SqlTransaction::Kind::Write);
    store.ClearFailures(AccountSubject(pEmail));
    // Sessions that ran out go when their account logs in again.
    store.DeleteSessionsUnusedSince(pAccountId, Now() - AccountApi::kSessionLifetime);
    store.InsertSession(Secrets::Digest(token), pAccountId, Now());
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
    if (store.CountFailures(AddressSubject(pAddress), now - config.failureWindowSeconds) >=
        config.maxFailuresPerAddress) {
        return TooManyTries();
    }
    store.AddFailure(AddressSubject(pAddress), now);
    const auto account = store.FindAccountByEmail(*email);
    // The answer is the same whether the account exists or not.
    if (!account || store.CountFailures(ResetSubject(*email), now - kHour) >= kResetMailsPerHour) {
        transaction.Commit();
        return ApiAnswer::Ok();
    }
    const std::string code = Secrets::RandomToken();
    store.InsertReset(Secrets::Digest(code), account->id, now + config.resetLifetimeSeconds);
    store.AddFailure(ResetSubject(*email), now);
    transaction.Commit();
    SendResetMail(account->email, account->locale, code);
    return ApiAnswer::Ok();
}

void AuthService::SendResetMail(const std::string& pEmail, const std::string& pLocale, const std::string& pCode) {
    const std::string link = linkOrigin + "/reset/?code=" + pCode;
    const long minutes = static_cast<long>(config.resetLifetimeSeconds / 60);
    MailOutbox::Mail mail;
    mail.to = pEmail;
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
    outbox.Send(mail);
}

AuthService::ResetOutcome AuthService::ResetPassword(const std::string& pCode, const std::string& pPassword) {
    if (pPassword.size() < RequestReader::kMinNewPassword || pPassword.size() > RequestReader::kMaxPassword) {
        return ResetOutcome::BadPassword;
    }
    if (pCode.empty() || pCode.size() > 256) return ResetOutcome::Expired;
    const auto hash = Secrets::HashPassword(pPassword);
    if (!hash) return ResetOutcome::Expired;
    auto connection = pool.Acquire();
    AccountStore store(*connection);
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
    const auto accountId = store.TakeReset(Secrets::Digest(pCode), Now());
    if (!accountId) return ResetOutcome::Expired;
    const auto account = store.FindAccount(*accountId);
    if (!account) return ResetOutcome::Expired;
    store.SetPasswordHash(account->id, *hash);
    // Whoever knew the old password is logged out everywhere.
    store.DeleteSessionsOf(account->id);
    store.ClearFailures(AccountSubject(account->email));
    transaction.Commit();
    return ResetOutcome::Done;
}
