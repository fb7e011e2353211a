/*
 * Shows a promoted app's picture in a panel that stays shifted aside until everything has loaded.
 * Start launches LoadJSON, which reads the spot and starts LoadImage, which slides the panel in. A
 * failure along the way ends the chain and leaves the panel where it was put. A tap opens the link
 * only after the grown-ups' question is answered.
 */
#include "parents/MoreAppsIcon.h"

#include <nlohmann/json.hpp>

#include "account/AppSettings.h"
#include "account/messages/BoundedJson.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Strings.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/UrlPolicy.h"
#include "engine/ui/Image.h"
#include "parents/MenuEquation.h"
#include "parents/SiteLinks.h"

void MoreAppsIcon::Start() {
    if (!parentPanel) return;
    // The place to slide back to must be saved before the shift.
    parentPos = parentPanel->localPosition;
    parentPanel->localPosition = parentPos + Vector3{hiddenShift, 0, 0};
    StartRoutine(LoadJSON(), "LoadJSON");
}

void MoreAppsIcon::OnDestroy() {
    // The services may already be gone when the scene is torn down, so they are checked before the
    // pending request is cancelled.
    if (request && PlatformServices::IsInstalled() && PlatformServices::Current().http) {
        PlatformServices::Current().http->Cancel(*request);
    }
    request.reset();
}

std::optional<MoreAppsIcon::Spot> MoreAppsIcon::ReadSpot(const std::string& pJson) {
    const auto json = BoundedJson::Parse<nlohmann::json>(pJson);
    if (json.is_discarded() || !json.is_object() || !json.contains("game") || !json["game"].is_object()) {
        Log::Warning("MoreAppsIcon: the spot answer has no object \"game\"");
        return std::nullopt;
    }
    const auto& game = json["game"];
    if (!game.contains("image") || !game["image"].is_string() || !game.contains("url") || !game["url"].is_string()) {
        Log::Warning("MoreAppsIcon: the spot answer lacks \"image\" or \"url\"");
        return std::nullopt;
    }
    Spot spot{game["image"].get<std::string>(), game["url"].get<std::string>()};
    // The link is opened in the browser: only a secure web address will do.
    if (Strings::ToLowerAscii(spot.url.substr(0, 8)) != "https://" || !UrlPolicy::IsAllowed(spot.url)) {
        Log::Warning("MoreAppsIcon: the spot's link is not a secure web address");
        return std::nullopt;
    }
    return spot;
}

// Leaves pBody empty on failure, which is how callers tell. It is written after several frames, so
// the caller must keep it alive by awaiting this routine. The request member holds one request at
// a time; LoadImage starts its own after the first is finished and reset.
Routine MoreAppsIcon::Fetch(std::string pUrl, std::optional<std::string>& pBody) {
    IHttp* http = PlatformServices::Current().http.get();
    if (!http) co_return;
    request = http->Start({"GET", pUrl, "", {}});
    float elapsed = 0.0f;
    std::optional<HttpAnswer> answer;
    while (!(answer = http->Take(*request))) {
        // Time is added up frame by frame; past the limit the answer stays empty and is logged as
        // a timeout.
        if (elapsed > timeOut) {
            http->Cancel(*request);
            break;
        }
        elapsed += Time::deltaTime;
        co_await NextFrame{};
        http->Poll();
    }
    request.reset();
    if (!answer || answer->error) {
        Log::Warning("MoreAppsIcon: cannot fetch " + pUrl + ": " + (answer ? *answer->error : std::string("timeOut")));
        co_return;
    }
    pBody = std::move(answer->body);
}

Routine MoreAppsIcon::LoadJSON() {
    std::optional<std::string> body;
    co_await Fetch(SiteLinks::Spot(runsOnAndroid, AppSettings::appName), body);
    if (!body) co_return;
    if (const auto spot = ReadSpot(*body)) {
        appStoreUrl = spot->url;
        StartRoutine(LoadImage(spot->image), "LoadImage");
    }
}

Routine MoreAppsIcon::LoadImage(std::string pUrl) {
    std::optional<std::string> body;
    co_await Fetch(pUrl, body);
    if (!body) co_return;
    auto texture = PlatformServices::Current().resources->DecodePicture(*body);
    // An undecodable picture keeps the panel hidden rather than sliding in an empty one.
    if (!texture || !imgApp) co_return;
    imgApp->sprite = Sprite::Create(std::move(texture), {0, 0});
    TweenOptions options;
    options.time = showTime;
    options.isLocal = true;
    // parentPanel needs no check here, as Start begins the loading only when it is set.
    GetObject().GetScene()->Tweens().MoveTo(*parentPanel, parentPos, options);
}

void MoreAppsIcon::OpenAppStoreUrl() {
    // Without a gate the tap does nothing; the link is never opened unasked.
    if (menuEquation) menuEquation->Show([this] { OnEquationPopupSuccess(); });
}

void MoreAppsIcon::OnEquationPopupSuccess() {
    auto& opener = PlatformServices::Current().urlOpener;
    if (!opener || !opener->OpenUrl(appStoreUrl)) Log::Warning("MoreAppsIcon: cannot open " + appStoreUrl);
}
