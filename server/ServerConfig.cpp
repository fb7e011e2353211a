/*
 * Builds the server's settings in layers: the defaults of the struct, then environment variables,
 * then command-line arguments, each layer overwriting the one before. One table of options drives
 * both Parse, which calls an option's setter on the text it finds, and Usage, which prints the
 * same entries. Checks that involve the final value or two settings together run only after both
 * sources are read. The remaining methods derive addresses and counts from the finished settings,
 * so they belong after Parse.
 */
#include "ServerConfig.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "ConnectionPool.h"

namespace {

// A variable that is set but empty counts as unset, so an empty TESSARY_SERVER_PORT keeps the
// default port instead of failing as a bad number.
std::optional<std::string> Variable(const char* pName) {
    const char* value = std::getenv(pName);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::string DefaultDataFolder() {
    // A relative XDG_DATA_HOME is passed over, since the folder would then depend on where the
    // server was started. front() is valid here because Variable never returns an empty text.
    if (auto xdg = Variable("XDG_DATA_HOME"); xdg && xdg->front() == '/') return *xdg + "/tessary-server";
    if (auto home = Variable("HOME")) return *home + "/.local/share/tessary-server";
    return "tessary-server-data";
}

// Strips blanks and line ends at both ends only, so a key file holding "abc\n" gives "abc"; blanks
// inside the text stay. A text of blanks alone gives an empty one, which ReadKeyFile refuses.
std::string Trimmed(std::string pText) {
    const auto first = pText.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = pText.find_last_not_of(" \t\r\n");
    return pText.substr(first, last - first + 1);
}

// Takes the text only when all of it is a number of at least pMin. std::stoll stops at the first
// character it cannot use, so "80x" reads 80 with used at 2 of 3 characters and is refused. It
// throws for a text without digits and for one beyond long long, and both end as false. pValue may
// already be written when the answer is false, so callers must look at the result first.
bool ReadNumber(const std::string& pText, long long pMin, long long& pValue) {
    try {
        std::size_t used = 0;
        pValue = std::stoll(pText, &used);
        return used == pText.size() && pValue >= pMin;
    } catch (const std::exception&) {
        return false;
    }
}

// An option: its variable, how its text is stored, and for a number how its
// value reads in the usage text.
struct Option {
    // Null when the option can be given on the command line only.
    const char* variable;
    // Returns false for a text it refuses; Parse then names the option or the variable in its
    // error.
    std::function<bool(ServerConfig&, const std::string&)> set;
    const char* help;
    // Null when the help text already states the default, or when there is none to state; Usage
    // then adds nothing.
    std::function<std::string(const ServerConfig&)> show = nullptr;
};

// The setter holds a pointer to a member rather than to an object, so one table serves whichever
// ServerConfig is being filled. It accepts any text, the empty one included: an empty argument on
// the command line therefore clears a value that came from the environment.
std::function<bool(ServerConfig&, const std::string&)> Text(std::string ServerConfig::*pField) {
    return [pField](ServerConfig& pConfig, const std::string& pValue) {
        pConfig.*pField = pValue;
        return true;
    };
}

// The setter for a number field, with pMin as the smallest value taken. The text is read into a
// local first, so a refused one leaves the field as it was. Only the lower bound is looked at
// here; the port's upper bound is checked at the end of Parse.
template <typename T>
std::function<bool(ServerConfig&, const std::string&)> Count(T ServerConfig::*pField, long long pMin) {
    return [pField, pMin](ServerConfig& pConfig, const std::string& pValue) {
        long long number = 0;
        if (!ReadNumber(pValue, pMin, number)) return false;
        pConfig.*pField = static_cast<T>(number);
        return true;
    };
}

// A Count option that also prints its default from the field itself, so --threads shows (64) and
// follows a change in the struct. Options built with plain Count carry the default inside their
// help text, which must be edited together with the field.
template <typename T>
Option Number(const char* pVariable, T ServerConfig::*pField, long long pMin, const char* pHelp) {
    return Option{pVariable, Count(pField, pMin), pHelp,
                  [pField](const ServerConfig& pConfig) { return std::to_string(pConfig.*pField); }};
}

// Has the signature of a setter, so it stands in the table directly. The option's value is a path,
// and what gets stored is the trimmed content of that file. A file that cannot be opened or holds
// only blanks is reported by Parse as a bad value.
bool ReadKeyFile(ServerConfig& pConfig, const std::string& pPath) {
    std::ifstream in(pPath);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    pConfig.apiKey = Trimmed(text.str());
    return !pConfig.apiKey.empty();
}

// Built at the first call and shared afterwards. Being a std::map, it is walked in the order of
// the names, not in the order written here: this decides how the usage text is sorted and which of
// several bad variables is reported first. An entry with three parts leaves show null.
const std::map<std::string, Option>& Options() {
    static const std::map<std::string, Option> options = {
        {"--listen", {"TESSARY_SERVER_LISTEN", Text(&ServerConfig::listenAddress), "address to listen on (127.0.0.1)"}},
        {"--port", {"TESSARY_SERVER_PORT", Count(&ServerConfig::port, 0), "port, 0 for any free one (8080)"}},
        {"--port-file", {nullptr, Text(&ServerConfig::portFile), "file to write the bound port to"}},
        {"--data", {"TESSARY_SERVER_DATA", Text(&ServerConfig::dataFolder),
                    "data folder ($XDG_DATA_HOME/tessary-server)"}},
        {"--database", {"TESSARY_DATABASE_URL", Text(&ServerConfig::databaseUrl),
                        "postgresql://... or sqlite:PATH (DATA/tessary.db)"}},
        {"--tls-cert", {"TESSARY_TLS_CERT", Text(&ServerConfig::tlsCertificate), "certificate (PEM) for HTTPS"}},
        {"--tls-key", {"TESSARY_TLS_KEY", Text(&ServerConfig::tlsKey), "private key (PEM) for HTTPS"}},
        {"--api-key-file", {"TESSARY_API_KEY_FILE", ReadKeyFile, "file holding the app's API key"}},
        {"--public-url", {"TESSARY_PUBLIC_URL", Text(&ServerConfig::publicUrl),
                          "origin of links in mails and picture addresses"}},
        {"--pages", {"TESSARY_SERVER_PAGES", Text(&ServerConfig::pagesFolder), "folder of the parent-area pages"}},
        {"--web-root", {"TESSARY_WEB_ROOT", Text(&ServerConfig::webRoot), "folder of the browser app to serve at /"}},
        {"--web-origin", {"TESSARY_WEB_ORIGIN", Text(&ServerConfig::webOrigin),
                          "origin allowed to call the API from a browser (CORS)"}},
        {"--smtp-url", {"TESSARY_SMTP_URL", Text(&ServerConfig::smtpUrl), "smtp://host:587 or smtps://host:465"}},
        {"--smtp-user", {"TESSARY_SMTP_USER", Text(&ServerConfig::smtpUser), "SMTP user (password: TESSARY_SMTP_PASSWORD)"}},
        {"--mail-from", {"TESSARY_MAIL_FROM", Text(&ServerConfig::mailFrom), "sender of the mails"}},
        {"--support-address", {"TESSARY_SUPPORT_ADDRESS", Text(&ServerConfig::supportAddress),
                               "where feedback tickets are mailed to"}},
        {"--spot-url", {"TESSARY_SPOT_URL", Text(&ServerConfig::spotUrl), "link of the promoted-app spot"}},
        {"--threads", Number("TESSARY_SERVER_THREADS", &ServerConfig::threads, 1, "worker threads")},
        {"--max-queue", {"TESSARY_SERVER_MAX_QUEUE", Count(&ServerConfig::maxQueuedRequests, 1),
                         "requests waiting for a worker before 503 (1024)"}},
        {"--io-threads", {"TESSARY_SERVER_IO_THREADS", Count(&ServerConfig::ioThreads, 1),
                          "threads reading and writing connections (2)"}},
        {"--max-connections", {"TESSARY_SERVER_MAX_CONNECTIONS", Count(&ServerConfig::maxConnections, 1),
                               "open connections in all (4096)"}},
        {"--max-connections-per-address", {"TESSARY_SERVER_MAX_CONNECTIONS_PER_ADDRESS",
                                           Count(&ServerConfig::maxConnectionsPerAddress, 1),
                                           "open connections from one address (256; raise it behind a proxy)"}},
        {"--header-timeout", {"TESSARY_SERVER_HEADER_TIMEOUT", Count(&ServerConfig::headerTimeoutSeconds, 1),
                              "seconds a request's header may take (10)"}},
        {"--body-timeout", {"TESSARY_SERVER_BODY_TIMEOUT", Count(&ServerConfig::bodyTimeoutSeconds, 1),
                            "seconds a request's body may take (60)"}},
        {"--idle-timeout", {"TESSARY_SERVER_IDLE_TIMEOUT", Count(&ServerConfig::idleTimeoutSeconds, 1),
                            "seconds a kept-alive connection may wait (15)"}},
        {"--drain-seconds", {"TESSARY_SERVER_DRAIN_SECONDS", Count(&ServerConfig::drainSeconds, 0),
                             "seconds SIGTERM waits for requests in flight (10)"}},
        {"--trusted-proxy", {"TESSARY_TRUSTED_PROXY", Text(&ServerConfig::trustedProxy),
                             "address of the balancer in front; its X-Forwarded-For names the client"}},
        {"--db-connections", {"TESSARY_DATABASE_CONNECTIONS", Count(&ServerConfig::databaseConnections, 1),
                              "store connections of this process (SQLite: one a thread; PostgreSQL: 16)"}},
        {"--max-body", Number("TESSARY_SERVER_MAX_BODY", &ServerConfig::maxBodyBytes, 1024,
                              "largest request body in bytes")},
        {"--max-inflated", Number("TESSARY_SERVER_MAX_INFLATED", &ServerConfig::maxInflatedBytes, 1024,
                                  "largest gzip request body once inflated, in bytes")},
        {"--reset-lifetime", Number("TESSARY_RESET_LIFETIME", &ServerConfig::resetLifetimeSeconds, 0,
                                    "seconds a reset link stays valid")},
        {"--max-login-failures", Number("TESSARY_MAX_LOGIN_FAILURES", &ServerConfig::maxFailuresPerAccount, 1,
                                        "failed logins per account in 15 minutes")},
        {"--max-address-failures", Number("TESSARY_MAX_ADDRESS_FAILURES", &ServerConfig::maxFailuresPerAddress, 1,
                                          "failed logins (and wrong reset codes) per address in 15 minutes")},
        {"--max-accounts", Number("TESSARY_MAX_ACCOUNTS", &ServerConfig::maxAccountsPerAddress, 1,
                                  "accounts made per address in an hour")},
        {"--max-reset-requests", Number("TESSARY_MAX_RESET_REQUESTS", &ServerConfig::maxResetRequestsPerAddress, 1,
                                        "reset mails asked for per address in an hour")},
        {"--max-kids", Number("TESSARY_MAX_KIDS", &ServerConfig::maxKidsPerAccount, 1, "kids per account")},
        {"--max-kid-bytes", Number("TESSARY_MAX_KID_BYTES", &ServerConfig::maxKidBytesPerAccount, 1024,
                                   "characters of all kid states and pictures per account")},
        {"--max-events", Number("TESSARY_MAX_EVENTS", &ServerConfig::maxEventsPerDay, 1,
                                "events per account in a day")},
        {"--max-tickets", Number("TESSARY_MAX_TICKETS", &ServerConfig::maxTicketsPerDay, 1,
                                 "feedback tickets per account and per address in a day")},
        {"--max-mails", Number("TESSARY_MAX_MAILS", &ServerConfig::maxMailsPerDay, 1,
                               "mails sent on behalf of one address in a day")},
        {"--max-share-bytes", Number("TESSARY_MAX_SHARE_BYTES", &ServerConfig::maxShareBytes, 1024,
                                     "largest shared picture (JPEG) in bytes")},
        {"--max-shares", Number("TESSARY_MAX_SHARES", &ServerConfig::maxSharesPerAccount, 1,
                                "shared picture links an account holds at once")},
        {"--max-shares-per-day", Number("TESSARY_MAX_SHARES_PER_DAY", &ServerConfig::maxSharesPerDay, 1,
                                        "shared picture links an account makes in a day")},
        {"--share-lifetime", Number("TESSARY_SHARE_LIFETIME", &ServerConfig::shareLifetimeSeconds, 1,
                                    "seconds a shared picture link lives")},
        {"--share-sweep-seconds", Number("TESSARY_SHARE_SWEEP_SECONDS", &ServerConfig::shareSweepSeconds, 1,
                                         "seconds between two deletions of expired shared pictures")},
        {"--share-clock-offset", Number("TESSARY_SHARE_CLOCK_OFFSET", &ServerConfig::shareClockOffsetSeconds, 0,
                                        "seconds the shared pictures' clock runs ahead (for tests)")},
        {"--max-answer", Number("TESSARY_MAX_ANSWER", &ServerConfig::maxAnswerBytes, 1024,
                                "answer bytes of a chain past which its other requests answer 503")},
        {"--hash-threads", Number("TESSARY_HASH_THREADS", &ServerConfig::hashThreads, 1,
                                  "password hashes at once (64 MiB each)")},
        {"--hash-queue", Number("TESSARY_HASH_QUEUE", &ServerConfig::hashQueueLength, 0,
                                "password hashes that may wait; more answer 503")},
        {"--store-wait", Number("TESSARY_STORE_WAIT", &ServerConfig::storeWaitMilliseconds, 1,
                                "milliseconds to wait for the store before answering 503")},
        {"--statement-timeout", Number("TESSARY_STATEMENT_TIMEOUT", &ServerConfig::statementTimeoutMilliseconds, 1,
                                       "milliseconds a PostgreSQL statement may run")},
    };
    return options;
}

}  // namespace

std::optional<ServerConfig> ServerConfig::Parse(const std::vector<std::string>& pArguments, std::string& pError,
                                                bool pNeedsApiKey) {
    ServerConfig config;
    // The struct gives the data folder no default, so it is filled in here, before the variables
    // and arguments that may replace it.
    config.dataFolder = DefaultDataFolder();
    for (const auto& [name, option] : Options()) {
        if (!option.variable) continue;
        // A bad variable ends the parse at once, even when an argument would have replaced its
        // value.
        if (auto value = Variable(option.variable); value && !option.set(config, *value)) {
            pError = std::string("bad value of ") + option.variable;
            return std::nullopt;
        }
    }
    // These two variables hold the secret itself and are not in the table, so no option takes
    // their value from the command line. Coming after the loop, TESSARY_API_KEY wins over
    // TESSARY_API_KEY_FILE, while an --api-key-file argument, read below, wins over both. The
    // password is not trimmed, as blanks may be part of it.
    if (auto key = Variable("TESSARY_API_KEY")) config.apiKey = Trimmed(*key);
    if (auto password = Variable("TESSARY_SMTP_PASSWORD")) config.smtpPassword = *password;

    // Arguments come in pairs of name and value. An option given twice keeps its last value:
    // "--port 81 --port 82" leaves 82.
    for (std::size_t i = 0; i < pArguments.size(); ++i) {
        const std::string& argument = pArguments[i];
        // Recognised only where an option name is expected: in "--data --help" the second word is
        // taken as the folder. Clearing pError matters because the empty text is how the caller
        // tells a call for help from a mistake.
        if (argument == "--help" || argument == "-h") {
            pError.clear();
            return std::nullopt;
        }
        const auto found = Options().find(argument);
        if (found == Options().end()) {
            pError = "unknown option " + argument;
            return std::nullopt;
        }
        if (i + 1 >= pArguments.size()) {
            pError = argument + " needs a value";
            return std::nullopt;
        }
        // The increment steps over the value, so the next round starts at a name; the check above
        // has made sure that the value exists.
        if (!found->second.set(config, pArguments[++i])) {
            pError = "bad value for " + argument;
            return std::nullopt;
        }
    }
    // This is an identifier in the code, not the environment variable of the same name, which the
    // table has already read into pagesFolder. It applies only when neither source named a folder.
    if (config.pagesFolder.empty()) config.pagesFolder = TESSARY_SERVER_PAGES;
    // Checked only now, since the key may come from a variable, a file named by a variable or a
    // file named by an argument.
    if (config.apiKey.empty() && pNeedsApiKey) {
        pError = "no API key: set TESSARY_API_KEY or --api-key-file (the key the app sends)";
        return std::nullopt;
    }
    // Covers the port from either source: 70000 passes the setter, which knows only the minimum 0,
    // and is refused here.
    if (config.port > 65535) {
        pError = "--port takes 0 to 65535";
        return std::nullopt;
    }
    // The two sides differ when exactly one of the files is named. Past this point both are set or
    // neither is, which lets UsesTls look at the certificate alone.
    if (config.tlsCertificate.empty() != config.tlsKey.empty()) {
        pError = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    while (!config.publicUrl.empty() && config.publicUrl.back() == '/') config.publicUrl.pop_back();
    // The public origin has lost its closing slashes by now ("host//" becomes "host"), so it has
    // the same form as the origin LinkOrigin builds itself, which ends in the port.
    return config;
}

std::string ServerConfig::Usage() {
    std::string text = "usage: tessary-server [options]\n"
                       "       tessary-server backup FILE [--data DIR | --database URL]\n"
                       "The API key comes from TESSARY_API_KEY or --api-key-file.\n";
    // Only the struct's own defaults, without environment or arguments. The default of
    // --hash-threads depends on the processor, so the usage text can differ between machines.
    const ServerConfig defaults;
    for (const auto& [name, option] : Options()) {
        text += "  " + name + " VALUE";
        // Pads names to 22 columns so that the help texts line up: "--port" gets 16 blanks. A name
        // of 22 characters or more, such as --max-connections-per-address, gets one; without that
        // case the unsigned subtraction would wrap to a huge count.
        text.append(name.size() < 22 ? 22 - name.size() : 1, ' ');
        text += option.help;
        if (option.show) text += " (" + option.show(defaults) + ")";
        if (option.variable) text += std::string(" [") + option.variable + "]";
        text += "\n";
    }
    return text;
}

// hardware_concurrency may answer 0 when the number is unknown, and one core halves to 0 as well;
// both become 1. Eight cores give 4.
unsigned ServerConfig::DefaultHashThreads() { return std::max(1u, std::thread::hardware_concurrency() / 2); }

// Reads dataFolder at the time of the call, so the SQLite path follows --data as long as no
// database address is set.
std::string ServerConfig::DatabaseAddress() const {
    return databaseUrl.empty() ? "sqlite:" + dataFolder + "/tessary.db" : databaseUrl;
}

unsigned ServerConfig::DatabaseConnections() const {
    // The option takes 1 or more, so 0 can only be the untouched default. The choice then goes by
    // the address after defaults, which is SQLite when no address is set.
    if (databaseConnections > 0) return databaseConnections;
    return ConnectionPool::IsPostgresAddress(DatabaseAddress()) ? 16 : threads;
}

std::string ServerConfig::OutboxFolder() const { return dataFolder + "/outbox"; }

// Takes the port really bound rather than the port setting, which may be 0 to let the system
// choose one.
std::string ServerConfig::LinkOrigin(int pBoundPort) const {
    if (!publicUrl.empty()) return publicUrl;
    std::string host = listenAddress;
    // These values mean "listen on every interface" and are no destination a browser could open.
    // The replacement comes before the colon check, so that "::" ends as localhost and not in
    // brackets.
    if (host == "0.0.0.0" || host == "::" || host.empty()) host = "localhost";
    // An IPv6 address needs brackets in a URL to keep its colons apart from the one before the
    // port: ::1 becomes [::1].
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(UsesTls() ? "https://" : "http://") + host + ":" + std::to_string(pBoundPort);
}
