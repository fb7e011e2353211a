#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "account/UserData.h"
#include "account/XmlFileWriter.h"

// The bytes of "DataFile.xml", built from the record with each kid's element
// kept from the previous build while that kid has not changed: the start's
// launch count, a setting or one kid's new drawing re-encodes no other kid's
// drawings. The bytes are those of FileManager::FileBytes, to the last one.
class UserDataFile {
public:
    struct Built {
        // The file in order; valid until the next Build.
        std::vector<std::string_view> pieces;
        // Of the bytes: equal fingerprints, equal files.
        std::uint64_t fingerprint = 0;
    };

    Built Build(const UserData& pUser);
    // How many kids' elements the last build encoded afresh.
    int EncodedInLastBuild() const { return encodedInLastBuild; }

private:
    struct KeptKid {
        // Of the kid with its records by identity (see XmlFileWriter::IdentityFingerprinting),
        // and of the bytes.
        std::uint64_t identity = 0;
        std::uint64_t content = 0;
        std::string bytes;
        // The records the bytes were written from, alive while their identity is compared.
        std::shared_ptr<const KidState> records;
        bool used = false;
    };
    // By kid, element name and depth: the current kid is written twice.
    using KidKey = std::tuple<const KidData*, std::string, int>;

    std::map<KidKey, KeptKid> keptKids;
    XmlFileWriter lastFile;
    int encodedInLastBuild = 0;
};
