#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SqlConnection.h"

// How long a request waits for a store connection, or on SQLite for the
// write turn, and how long one PostgreSQL statement may run; past them it
// meets SqlBusy.
struct StoreLimits {
    std::int64_t waitMilliseconds = 2000;
    std::int64_t statementMilliseconds = 10000;
};

// The store's connections, opened when first needed and handed to one request
// at a time. The backend is chosen by the database address: "postgresql://" or
// "postgres://" (or a libpq "key=value" string) for PostgreSQL, "sqlite:PATH"
// or a plain path for SQLite.
class ConnectionPool {
public:
    // A connection lent to one request; it goes back to the pool when dropped,
    // or is closed when the request left it broken.
    class Lease {
    public:
        Lease(ConnectionPool& pPool, std::unique_ptr<SqlConnection> pConnection);
        ~Lease();
        Lease(Lease&&) = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        SqlConnection& operator*() const { return *connection; }
        SqlConnection* operator->() const { return connection.get(); }
        // The connection met an error it may not recover from: close it.
        void Discard() { discarded = true; }

    private:
        ConnectionPool* pool;
        std::unique_ptr<SqlConnection> connection;
        bool discarded = false;
    };

    using Limits = StoreLimits;

    ConnectionPool(std::string pAddress, std::size_t pMaxConnections, Limits pLimits = {});

    // Throws SqlBusy when no connection becomes free within the wait limit.
    Lease Acquire();
    // "sqlite" or "postgresql".
    const std::string& Backend() const { return backend; }
    // Connections lent now, and how many may be open at once.
    std::size_t InUse();
    std::size_t Capacity() const { return maxConnections; }
    static bool IsPostgresAddress(const std::string& pAddress);

private:
    std::unique_ptr<SqlConnection> Open() const;
    void Return(std::unique_ptr<SqlConnection> pConnection, bool pDiscarded);

    std::string address;
    std::string backend;
    std::size_t maxConnections;
    Limits limits;
    std::size_t openCount = 0;
    std::vector<std::unique_ptr<SqlConnection>> idle;
    std::mutex mutex;
    std::condition_variable returned;
};
