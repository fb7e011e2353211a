#pragma once

#include <optional>
#include <string>

#include "account/ShareLinkService.h"
#include "engine/Component.h"

class Label;
class MenuEquation;
class Object;
class TranslatedText;

// A picture for the family: behind the gate, the managed drawing goes to the
// server as a JPEG and comes back as a link, which goes to the system's share
// sheet or the clipboard. The panel tells the parent how it went in plain
// words; the link stays on it, readable, until it is closed.
class DrawingSharePanel : public Component {
public:
    // The shared picture's height in pixels: sharp on any phone, light to send.
    static constexpr int SHARE_HEIGHT = 1536;
    static constexpr float waitingTurnSpeed = 180.0f;

    enum class Stage { Closed, Making, Done, Failed };

    MenuEquation* menuEquation = nullptr;
    Object* panShare = nullptr;
    TranslatedText* lblMessage = nullptr;
    Label* lblLink = nullptr;
    Object* imgWaiting = nullptr;
    Object* btnShareAgain = nullptr;
    // Beside "share again" once there is a link, alone in the middle otherwise.
    Object* btnClose = nullptr;
    float closeButtonOffset = 300.0f;

    // Asks the gate, then makes the link for the drawing of pGridString.
    void Open(const std::string& pGridString);
    void Close();
    // Hands the link to the share sheet or the clipboard once more.
    void ShareAgain();
    Stage CurrentStage() const { return stage; }
    const std::optional<std::string>& Link() const { return link; }
    // The key of the message shown, for the parent's eyes and the tests.
    const std::string& MessageKey() const { return messageKey; }
    // The message key of a failure.
    static std::string MessageOf(ShareLinkService::Failure pFailure);

    void Update() override;
    void OnDisable() override;

private:
    void MakeLink();
    void LinkMade(ShareLinkService::Failure pFailure, const std::optional<ShareLinkService::Link>& pLink);
    void HandOut();
    void Show(Stage pStage, const std::string& pMessageKey);

    ShareLinkService service;
    std::string gridString;
    std::optional<std::string> link;
    std::string messageKey;
    Stage stage = Stage::Closed;
};
