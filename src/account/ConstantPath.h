#pragma once

#include <filesystem>
#include <string_view>

// The files of the account and the request stores, all directly in the app's
// persistent data folder. The paths are built on every call, since the folder
// belongs to the platform that is installed (tests install a fresh one).
class ConstantPath {
public:
    static constexpr std::string_view USER_DATA = "/DataFile.xml";
    static constexpr std::string_view USER_DATA_NOT_LOGGED_IN = "/NotLoggedInDataFile.xml";
    static constexpr std::string_view CACHE_REQUESTS = "/requestsCache.xml";
    static constexpr std::string_view REQUESTS_NOT_LOGGED_IN = "/NotLoggedInRequests.xml";

    static std::filesystem::path PATH_USER_DATA() { return InDataFolder(USER_DATA); }
    static std::filesystem::path PATH_USER_DATA_NOT_LOGGED_IN() { return InDataFolder(USER_DATA_NOT_LOGGED_IN); }
    static std::filesystem::path PATH_CACHE_REQUESTS() { return InDataFolder(CACHE_REQUESTS); }
    static std::filesystem::path PATH_REQUESTS_NOT_LOGGED_IN() { return InDataFolder(REQUESTS_NOT_LOGGED_IN); }

    // The persistent data folder followed by pName ("/DataFile.xml").
    static std::filesystem::path InDataFolder(std::string_view pName);
};
