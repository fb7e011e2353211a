#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/SystemLanguage.h"

struct RectTransform;

// The server environment the app talks to.
enum class Environments { STAGING = 0, BETA = 1, PROD = 2 };

// The build settings of the app: a static holder, no instances.
//
// The server origins and the API key are deployment settings, never constants
// in code. They are read once, on first use, from the environment or else from
// the settings file "tessary.conf" in the config folder
// ($XDG_CONFIG_HOME/tessary, else ~/.config/tessary), one "key=value" a line,
// '#' starting a comment line:
//   server_prod=https://api.example.org     (env TESSARY_SERVER_PROD)
//   server_staging=https://staging.example  (env TESSARY_SERVER_STAGING)
//   api_key=<32 lower-case hex characters>  (env TESSARY_API_KEY)
// Any other key of the file is readable through Deployment() (store ids and
// links for the parent pages), with the environment variable TESSARY_<KEY in
// upper case> winning over the file. When neither gives the origins and the key,
// clearly fake local values are used and one warning is logged.
class AppSettings {
public:
    AppSettings() = delete;

    static inline Environments Environment = Environments::PROD;
    static inline const std::string appName = "lumiqa";
    static inline bool isAmazonBuild = false;
    static inline bool isChristmas = false;
    static inline bool isSpring = false;
    static inline bool isEaster = false;
    static inline bool isHalloween = false;
    static inline const SystemLanguage defaultLanguage = SystemLanguage::English;
    static const std::vector<SystemLanguage> availableLanguage;
    static inline bool attachNonLoggedInKid = true;

    // The API key sent as "apiKey" in the enter body (a deployment setting).
    static const std::string& APIKey();

    // Scheme and host of the server for Environment, without a trailing slash;
    // "Unknow environnement" for BETA.
    static std::string serverHost();

    // The app's two-letter code of a device language ("en" outside the table),
    // and the reverse by exact comparison (English for any other text).
    static std::string LanguageSystemToString(SystemLanguage pLanguage);
    static SystemLanguage StringToSystemLanguage(const std::string& pCode);

    // The platform label sent to the server.
    static std::string CurrentDevice();

    // Fits a UI rectangle to the safe area of screens of aspect 2.15 or more.
    static void SetIPhoneXBorders(RectTransform& pRect);

    // A deployment setting by key (see above), or pDefault when none is given.
    static std::string Deployment(const std::string& pKey, const std::string& pDefault = "");
    // Reads the environment and the settings file again (tests change them).
    static void ReloadDeploymentSettings();

    // The settings file's text as a platform without a config folder got it
    // (the browser page fetches it beside the app), read instead of the file;
    // the environment still wins. fallbacks stand in for keys it lacks (the
    // page's own origin for the server). None: back to the config folder.
    struct DeploymentText {
        std::string text;
        std::string source;  // where it came from, for the warning
        std::map<std::string, std::string> fallbacks;
    };
    static void UseDeploymentText(std::optional<DeploymentText> pGiven);

    // Placeholders used when no deployment setting is given.
    static inline const std::string kFakeServerProd = "https://localhost";
    static inline const std::string kFakeServerStaging = "https://staging.localhost";
    static inline const std::string kFakeAPIKey = "00000000000000000000000000000000";
};
