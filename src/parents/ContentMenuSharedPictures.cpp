/*
 * Lists the account's shared pictures page by page, fetches their images one at a time and
 * withdraws links on request. Refresh fills links through the service, and ShowPage draws the
 * current slice and queues the ids whose picture is not yet known. Update drives everything that
 * waits: it steps the service, then sends a pending withdrawal, then fetches the next queued
 * picture. The service is shared by these requests, so both senders check that it is free first.
 */
#include "parents/ContentMenuSharedPictures.h"

#include <algorithm>
#include <utility>

#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Strings.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"

using Failure = ShareLinkService::Failure;

namespace {

std::string StatusOf(Failure pFailure) {
    switch (pFailure) {
    case Failure::NotLoggedIn: return "share_notLoggedIn";
    case Failure::Offline: return "share_offline";
    // Failure::None does not get here, because Listed handles it before asking for a text.
    default: return "share_listFailed";
    }
}

}  // namespace

void ContentMenuSharedPictures::SetVisibility(bool pIsShown) {
    AbstractPageContentMenu::SetVisibility(pIsShown);
    if (!pIsShown) {
        service.Cancel();
        // With the queue emptied, Update has no picture left to ask for once the page is hidden.
        picturesToFetch.clear();
        return;
    }
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_SharedPicturesPageOpened");
    Refresh();
}

// The pictures already read are kept, so a link that comes back in the new list needs no second
// fetch. Drawing the emptied list first hides the old rows and both page buttons while the answer
// is awaited.
void ContentMenuSharedPictures::Refresh() {
    service.Cancel();
    picturesToFetch.clear();
    links.clear();
    page = 0;
    ShowPage();
    ShowStatus("share_loading");
    service.List([this](Failure pFailure, const std::vector<ShareLinkService::Link>& pLinks, std::int64_t pNow) {
        // Set before Listed, since the rows it draws count their time left from this clock.
        serverNow = pNow;
        Listed(pFailure, pLinks);
    });
}

void ContentMenuSharedPictures::Listed(Failure pFailure, const std::vector<ShareLinkService::Link>& pLinks) {
    if (pFailure != Failure::None) {
        ShowStatus(StatusOf(pFailure));
        return;
    }
    links = pLinks;
    ShowStatus(links.empty() ? "share_none" : "");
    ShowPage();
}

// Less than a full day left, or a time already past, reads as ending today. From one day up the
// count is rounded up: 86400 seconds left gives 1, and 86401 gives 172800 / 86400 = 2.
std::string ContentMenuSharedPictures::TimeLeftText(std::int64_t pExpiresAt, std::int64_t pNow) {
    const std::int64_t left = pExpiresAt - pNow;
    TranslationManager& translations = TranslationManager::Instance();
    if (left < kDay) return translations.Translate("share_endsToday");
    return Strings::ReplaceAll(translations.Translate("share_endsIn"), "[DAYS]", std::to_string((left + kDay - 1) / kDay));
}

void ContentMenuSharedPictures::ShowStatus(const std::string& pKey) {
    statusKey = pKey;
    if (!lblStatus) return;
    lblStatus->GetObject().SetActive(!pKey.empty());
    lblStatus->textId = pKey;
    if (!pKey.empty()) lblStatus->Translate();
}

// The fetch queue is rebuilt at each drawing, so it holds only pictures missing from the page
// shown. With 4 rows, 6 links and page 1, the first index is 4: two rows show links 4 and 5, two
// are hidden, and the older button goes because 4 + 4 is not below 6.
void ContentMenuSharedPictures::ShowPage() {
    picturesToFetch.clear();
    for (std::size_t i = 0; i < tabRows.size(); ++i) {
        Row& row = tabRows[i];
        const std::size_t index = FirstRowIndex() + i;
        const bool shown = index < links.size();
        if (row.root) row.root->SetActive(shown);
        if (!shown) continue;
        const ShareLinkService::Link& link = links[index];
        if (row.lblTimeLeft) {
            if (Label* label = row.lblTimeLeft->LblText()) label->text = TimeLeftText(link.expiresAt, serverNow);
            row.lblTimeLeft->RefreshFontToUse();
        }
        const auto known = std::find_if(pictures.begin(), pictures.end(), [&](const auto& pItem) { return pItem.first == link.id; });
        if (row.imgPicture) row.imgPicture->sprite = known != pictures.end() ? known->second : nullptr;
        if (known == pictures.end()) picturesToFetch.push_back(link.id);
    }
    if (btnNewer) btnNewer->SetActive(page > 0);
    if (btnOlder) btnOlder->SetActive(FirstRowIndex() + tabRows.size() < links.size());
}

void ContentMenuSharedPictures::ShowNewer() {
    if (page == 0) return;
    --page;
    ShowPage();
}

void ContentMenuSharedPictures::ShowOlder() {
    if (FirstRowIndex() + tabRows.size() >= links.size()) return;
    ++page;
    ShowPage();
}

void ContentMenuSharedPictures::WithdrawRow(std::size_t pRow) {
    const std::size_t index = FirstRowIndex() + pRow;
    if (index >= links.size() || withdrawing) return;
    // The id is kept rather than the index, because the list may change before the service is free
    // to send it. While one withdrawal waits here, further taps are ignored.
    withdrawing = links[index].id;
    SendWithdraw();
}

void ContentMenuSharedPictures::SendWithdraw() {
    if (!withdrawing || service.Busy()) return;
    // Emptied as it is read, so Update does not send the same withdrawal twice.
    const std::string id = *std::exchange(withdrawing, std::nullopt);
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_SharedPictureWithdrawn");
    service.Withdraw(id, [this, id](Failure pFailure) {
        if (pFailure != Failure::None) {
            ShowStatus(pFailure == Failure::Offline ? "share_offline" : "share_withdrawFailed");
            ShowPage();
            return;
        }
        links.erase(std::remove_if(links.begin(), links.end(), [&](const auto& pLink) { return pLink.id == id; }), links.end());
        // Removing the last link of the last page would leave an empty page. With 4 rows, 5 links
        // and page 1, 4 links remain and the first index 4 is past the end, so page 0 is shown.
        if (page > 0 && FirstRowIndex() >= links.size()) --page;
        ShowStatus("share_withdrawn");
        ShowPage();
    });
}

void ContentMenuSharedPictures::FetchNextPicture() {
    if (service.Busy() || picturesToFetch.empty()) return;
    const std::string id = picturesToFetch.front();
    // Taken off the queue before the request, so a failed picture is not asked for again until a
    // later ShowPage queues it.
    picturesToFetch.pop_front();
    const auto link = std::find_if(links.begin(), links.end(), [&](const auto& pLink) { return pLink.id == id; });
    if (link == links.end()) return;
    service.FetchPicture(link->imageUrl, [this, id](Failure pFailure, const std::string& pBytes) {
        std::shared_ptr<Sprite> sprite;
        if (pFailure == Failure::None && PlatformServices::Current().share) {
            const std::vector<std::uint8_t> bytes(pBytes.begin(), pBytes.end());
            if (auto texture = PlatformServices::Current().share->DecodeJpeg(bytes)) sprite = Sprite::Create(texture);
        }
        if (!sprite) {
            // The row keeps its place without a picture; the list is not wrong for it.
            Log::Warning("ContentMenuSharedPictures: a shared picture could not be read back");
            return;
        }
        // Stored before the redraw, which then finds the picture and leaves its id out of the new
        // queue.
        pictures.emplace_back(id, sprite);
        ShowPage();
    });
}

void ContentMenuSharedPictures::Update() {
    service.Step(Time::deltaTime);
    // Withdrawals go before pictures: in the other order, a page full of missing pictures could
    // keep the service busy and hold the parent's request back.
    SendWithdraw();
    FetchNextPicture();
}
