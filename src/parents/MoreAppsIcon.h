#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Vector.h"
#include "engine/platform/IHttp.h"

class Image;
class MenuEquation;
class Object;

// The promoted app on the home screen. It waits off screen until the server
// has named the app and its picture has arrived; its store link leaves the
// app only after the gate, and only over https.
class MoreAppsIcon : public Component {
public:
    static constexpr float hiddenShift = 300.0f;
    static constexpr float showTime = 1.0f;
    // Frame time a download may take before the spot gives up.
    static constexpr float timeOut = 20.0f;

    Object* parentPanel = nullptr;
    MenuEquation* menuEquation = nullptr;
    Image* imgApp = nullptr;
    Vector3 parentPos;
    std::string appStoreUrl;
    bool runsOnAndroid = false;

    void Start() override;
    void OnDestroy() override;
    void OpenAppStoreUrl();
    void OnEquationPopupSuccess();

    // The store link and picture address of a spot answer; none when it lacks
    // them or the link is not https.
    struct Spot {
        std::string image;
        std::string url;
    };
    static std::optional<Spot> ReadSpot(const std::string& pJson);

private:
    Routine LoadJSON();
    Routine LoadImage(std::string pUrl);
    // A GET through the platform's transport; pBody stays empty on failure.
    Routine Fetch(std::string pUrl, std::optional<std::string>& pBody);

    std::optional<IHttp::RequestId> request;
};
