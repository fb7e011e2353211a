#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/KidFlagSend.h"
#include "account/KidFlagUpdate.h"
#include "account/KidState.h"

// A kid as the messages carry it: what a chain sends of a kid and what a fetch
// answer gives back. The app turns it into its KidData; the server reads and
// writes the same fields.
struct KidMessage {
    std::optional<std::string> id;
    std::optional<std::string> firstName;
    std::optional<std::string> gender;
    // URL of the kid's picture on the server (answers only).
    std::optional<std::string> pictureUrl;
    // A new picture as Base64 of PNG bytes, waiting to be sent (requests only).
    std::optional<std::string> pictureData;
    // Travels as a KidState XML document inside a JSON string; none leaves it out.
    std::shared_ptr<KidState> state;
    KidFlagUpdate flagUpdate = KidFlagUpdate::STATE_NONE;
    KidFlagSend flagSend = KidFlagSend::STATE_NONE;
    // The name the log lines show (the app's translated first name).
    std::string displayName;
    // The server's revision of the kid, and its previous ones newest first
    // (answers); on a request, the revision of the base the change was made on.
    std::optional<std::string> revision;
    // In answers: what the kid came after; on a request: what the device's copy
    // came after besides its base (after a merge with an older server copy).
    std::vector<std::string> history;
    // Digests of the drawing records the server's copies deleted (answers).
    std::vector<std::string> deleted;
    // A fetch answer's kid the device is current on: only its id and revision came.
    bool unchanged = false;
    // False for a kid the server has deleted (a 409 answer may say so).
    bool active = true;
};
