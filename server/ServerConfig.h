#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the server is told at start, by command-line options and the environment
// (an option wins over its variable). Secrets (the API key, the SMTP password)
// come from the environment or a file only, never from the command line, which
// other users of the machine can read.
struct ServerConfig {
    std::string listenAddress = "127.0.0.1";
    int port = 8080;
    // Written with the bound port once listening (useful with --port 0).
    std::string portFile;
    std::string dataFolder;
    // Empty: the SQLite file tessary.db in the data folder.
    std::string databaseUrl;
    std::string tlsCertificate;
    std::string tlsKey;
    std::string apiKey;
    // The origin the links in mails and the picture addresses start with; empty:
    // the address the server listens on.
    std::string publicUrl;
    std::string pagesFolder;
    std::string webRoot;
    std::string webOrigin;
    std::string smtpUrl;
    std::string smtpUser;
    std::string smtpPassword;
    std::string mailFrom = "Tessary <no-reply@localhost>";
    std::string supportAddress;
    std::string spotUrl;
    // Workers for the requests that touch the store or files; connections
    // themselves cost no thread.
    unsigned threads = 64;
    // Requests waiting for a worker; more are answered 503 at once.
    std::size_t maxQueuedRequests = 1024;
    unsigned ioThreads = 2;
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 256;
    int headerTimeoutSeconds = 10;
    int bodyTimeoutSeconds = 60;
    int idleTimeoutSeconds = 15;
    // How long a drain (SIGTERM) waits for requests in flight.
    int drainSeconds = 10;
    // The balancer in front, whose X-Forwarded-For names the client; empty: none.
    std::string trustedProxy;
    // Store connections of this process; 0: one per thread on SQLite (they
    // cost little, and readers need not wait behind queued writers), 16 on
    // PostgreSQL, whose limit (100 by default) several processes share.
    unsigned databaseConnections = 0;
    std::size_t maxBodyBytes = 16u * 1024u * 1024u;
    // A gzip body may grow this far once inflated: a family with thousands of
    // drawings sends tens of megabytes of states in well under a megabyte.
    std::size_t maxInflatedBytes = 64u * 1024u * 1024u;
    std::int64_t resetLifetimeSeconds = 3600;
    // Failed logins allowed in the window, per account and per address; the
    // same window bounds the wrong reset codes an address may try.
    int maxFailuresPerAccount = 5;
    int maxFailuresPerAddress = 20;
    std::int64_t failureWindowSeconds = 15 * 60;
    // Per address and hour: accounts made, reset mails asked for.
    int maxAccountsPerAddress = 20;
    int maxResetRequestsPerAddress = 20;
    // Per account: kids, and the characters of all its kids' states and pictures.
    int maxKidsPerAccount = 50;
    std::int64_t maxKidBytesPerAccount = 32 * 1024 * 1024;
    // Per day: events of an account, tickets of an account or an address,
    // mails sent on behalf of an address.
    int maxEventsPerDay = 2000;
    int maxTicketsPerDay = 20;
    int maxMailsPerDay = 20;
    // Shared pictures: the largest JPEG, the links an account holds at once
    // and makes in a day, how long a link lives and how often the expired
    // ones are deleted.
    std::size_t maxShareBytes = 2u * 1024u * 1024u;
    int maxSharesPerAccount = 100;
    int maxSharesPerDay = 50;
    std::int64_t shareLifetimeSeconds = 30 * 86400;
    std::int64_t shareSweepSeconds = 3600;
    // Seconds the clock of the shared pictures runs ahead of the system's, so
    // that a test sees a month go by without waiting for it.
    std::int64_t shareClockOffsetSeconds = 0;
    // A chain's sub-requests stop running once their answers pass this size.
    std::size_t maxAnswerBytes = 32u * 1024u * 1024u;
    // Password hashes at once (each takes 64 MiB), and hashes that may wait for one.
    unsigned hashThreads = DefaultHashThreads();
    unsigned hashQueueLength = 16;
    // How long a request waits for a store connection or for SQLite's write
    // turn, and how long one PostgreSQL statement may run, before it answers
    // "busy" (503).
    std::int64_t storeWaitMilliseconds = 2000;
    std::int64_t statementTimeoutMilliseconds = 10000;

    static unsigned DefaultHashThreads();

    // Reads the environment, then the arguments. On a bad option or --help,
    // pError is set (empty for --help) and none is returned. The tools that
    // only reach the store (backup) need no API key.
    static std::optional<ServerConfig> Parse(const std::vector<std::string>& pArguments, std::string& pError,
                                             bool pNeedsApiKey = true);
    static std::string Usage();

    // The database address after the defaults are applied.
    std::string DatabaseAddress() const;
    unsigned DatabaseConnections() const;
    // Where the .eml files go when no SMTP server is configured.
    std::string OutboxFolder() const;
    // The origin for links: publicUrl, or the listening address.
    std::string LinkOrigin(int pBoundPort) const;
    bool UsesTls() const { return !tlsCertificate.empty(); }
};
