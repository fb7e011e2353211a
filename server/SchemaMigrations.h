#pragma once

#include <cstdint>

class SqlConnection;

// The numbered steps of the store's schema, applied in order at start, each
// once, inside one transaction that only one server process at a time runs.
// A step is never edited once released: a change of the schema is a new step.
class SchemaMigrations {
public:
    // Applies the missing steps up to pVersion (the latest when none; an older
    // one makes the store of an earlier server, for tests of the upgrade);
    // returns the schema version reached. Throws SqlError, leaving the store
    // as it was.
    static std::int64_t Apply(SqlConnection& pConnection, std::int64_t pVersion = LatestVersion());
    static std::int64_t LatestVersion();
};
