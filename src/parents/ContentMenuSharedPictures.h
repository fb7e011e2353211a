#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/ShareLinkService.h"
#include "parents/AbstractPageContentMenu.h"

class Image;
class Label;
class Object;
class TranslatedText;
struct Sprite;

// The dashboard page of the pictures the account shares: each living link
// with its picture, how long it has left and a button that withdraws it at
// once. A page of rows at a time, the newest first.
class ContentMenuSharedPictures : public AbstractPageContentMenu {
public:
    static constexpr std::int64_t kDay = 86400;

    // One row of the page, laid out once.
    struct Row {
        Object* root = nullptr;
        Image* imgPicture = nullptr;
        TranslatedText* lblTimeLeft = nullptr;
        Object* btnWithdraw = nullptr;
    };

    std::vector<Row> tabRows;
    TranslatedText* lblStatus = nullptr;
    Object* btnNewer = nullptr;
    Object* btnOlder = nullptr;

    void SetVisibility(bool pIsShown) override;
    // Reads the list from the server again.
    void Refresh();
    // The link of the row at pRow on the page shown.
    void WithdrawRow(std::size_t pRow);
    void ShowNewer();
    void ShowOlder();

    const std::vector<ShareLinkService::Link>& Links() const { return links; }
    const std::string& StatusKey() const { return statusKey; }
    // "share_endsToday", or "share_endsIn" with [DAYS], for a link ending at pExpiresAt.
    static std::string TimeLeftText(std::int64_t pExpiresAt, std::int64_t pNow);
    // The server's clock when it answered the list: the days left count on it.
    std::int64_t ServerNow() const { return serverNow; }

    void Update() override;

private:
    void Listed(ShareLinkService::Failure pFailure, const std::vector<ShareLinkService::Link>& pLinks);
    void ShowStatus(const std::string& pKey);
    void ShowPage();
    void FetchNextPicture();
    void SendWithdraw();
    std::size_t FirstRowIndex() const { return page * tabRows.size(); }

    ShareLinkService service;
    std::vector<ShareLinkService::Link> links;
    // Pictures already read, by link id, and the links whose picture is still to come.
    std::vector<std::pair<std::string, std::shared_ptr<Sprite>>> pictures;
    std::deque<std::string> picturesToFetch;
    // The link a parent tapped Withdraw on, sent as soon as the service is free
    // (a picture may still be on its way).
    std::optional<std::string> withdrawing;
    std::size_t page = 0;
    std::string statusKey;
    std::int64_t serverNow = 0;
};
