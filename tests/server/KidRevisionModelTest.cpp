// Seeded random histories of several devices changing one family's kids on
// the real tessary-server, checked step by step against a model of what the
// server must hold: a change made on an older revision is never stored, every
// stored change gives a new revision, the history keeps the previous ones, a
// fetch skips exactly the kids a device is current on and marks the deleted
// ones it knew, a creation meeting a kid of that name takes none of its
// drawings away, and a change of a kid the store does not know, made on a
// revision (a store put back from an older copy), stores it again.
//
// TESSARY_TEST_SEED replays a run; TESSARY_TEST_STEPS changes its length.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "AccountApi.h"
#include "ServerTestBase.h"
#include "account/NameFold.h"

namespace {

struct ModelKid {
    std::string id;
    std::string firstName;
    // Newest first.
    std::vector<std::string> drawings;
    std::string revision;
    std::vector<std::string> history;
    bool active = true;
};

struct Device {
    // The revision of each kid this device last agreed on with the server.
    std::map<std::string, std::string> base;
};

class KidRevisionModelTest : public ServerTestBase {
protected:
    static unsigned SeedOfRun() {
        if (const char* seed = std::getenv("TESSARY_TEST_SEED")) return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
        return std::random_device{}();
    }
    static int StepsOfRun() {
        const char* steps = std::getenv("TESSARY_TEST_STEPS");
        return steps && std::atoi(steps) > 0 ? std::atoi(steps) : 1500;
    }

    // The kids in the server's order: the newest first.
    std::vector<ModelKid*> Newest() {
        std::vector<ModelKid*> kids;
        for (auto it = kids_.rbegin(); it != kids_.rend(); ++it) kids.push_back(&*it);
        return kids;
    }

    void Stored(ModelKid& pKid, const std::string& pRevision) {
        pKid.history.insert(pKid.history.begin(), pKid.revision);
        if (pKid.history.size() > AccountApi::kMaxHistory) pKid.history.resize(AccountApi::kMaxHistory);
        pKid.revision = pRevision;
    }

    // A kid of an answer in full is the model's kid.
    void ExpectFull(const Json& pKid, const ModelKid& pModel, const std::string& pWhere) {
        EXPECT_EQ(pKid.value("id", ""), pModel.id) << pWhere;
        EXPECT_EQ(pKid.value("firstName", ""), pModel.firstName) << pWhere;
        EXPECT_EQ(pKid.value("revision", ""), pModel.revision) << pWhere;
        EXPECT_EQ(pKid["history"], Json(pModel.history)) << pWhere;
        EXPECT_EQ(DrawingsOf(pKid), pModel.drawings) << pWhere;
    }

    // The fetch of a device (alone, or at the end of pChain), checked and taken as its new bases.
    void CheckFetch(Device& pDevice, const Json& pBody, const std::string& pWhere,
                    const std::map<std::string, std::string>& pKnown) {
        const Json& kids = pBody["kids"];
        std::vector<const ModelKid*> active;
        for (const ModelKid* kid : Newest()) {
            if (kid->active) active.push_back(kid);
        }
        // A deleted kid the device knew comes after them, in full, marked deleted.
        std::map<std::string, const ModelKid*> deletedKnown;
        for (const ModelKid& kid : kids_) {
            if (!kid.active && pKnown.count(kid.id)) deletedKnown[kid.id] = &kid;
        }
        ASSERT_EQ(kids.size(), active.size() + deletedKnown.size()) << pWhere << ": " << pBody.dump().substr(0, 300);
        std::set<std::string> deletedListed;
        for (std::size_t i = active.size(); i < kids.size(); ++i) {
            const std::string id = kids[i].value("id", "");
            deletedListed.insert(id);
            EXPECT_EQ(kids[i].value("active", true), false) << pWhere;
            if (deletedKnown.count(id)) ExpectFull(kids[i], *deletedKnown[id], pWhere + " deleted kid");
        }
        EXPECT_EQ(deletedListed.size(), deletedKnown.size()) << pWhere;
        for (std::size_t i = 0; i < active.size(); ++i) {
            const ModelKid& model = *active[i];
            const auto known = pKnown.find(model.id);
            const bool current = known != pKnown.end() && known->second == model.revision;
            if (current) {
                EXPECT_EQ(kids[i], (Json{{"id", model.id}, {"revision", model.revision}, {"unchanged", true}})) << pWhere;
            } else {
                ExpectFull(kids[i], model, pWhere + " kid " + std::to_string(i));
            }
            pDevice.base[model.id] = model.revision;
        }
    }

    std::string KnownText(const std::map<std::string, std::string>& pKnown) {
        std::string text;
        for (const auto& [id, revision] : pKnown) text += (text.empty() ? "" : ",") + id + "." + revision;
        return text;
    }

    Json KidBody(const std::string& pFirstName, const std::string& pDrawing, const std::optional<std::string>& pRevision,
                 std::optional<bool> pActive = std::nullopt) {
        Json kid = {{"firstName", pFirstName}, {"state", KidStateWith(pDrawing)}};
        if (pRevision) kid["revision"] = *pRevision;
        if (pActive) kid["active"] = *pActive;
        return Json{{"token", token}, {"kid", kid}};
    }

    std::string token;
    // In creation order.
    std::vector<ModelKid> kids_;
};
TESSARY_ON_BOTH_STORES(KidRevisionModelTest);

TEST_P(KidRevisionModelTest, RandomHistoriesOfThreeDevicesKeepEveryStoredChangeAndRefuseStaleOnes) {
    const unsigned seed = SeedOfRun();
    const int steps = StepsOfRun();
    std::printf("KidRevisionModelTest seed %u (TESSARY_TEST_SEED=%u replays it), %d steps\n", seed, seed, steps);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](int pCount) { return std::uniform_int_distribution<int>(0, pCount - 1)(random); };
    static const char* const names[] = {"Anna", "ANNA", "Анна", "анна", "Straße", "STRASSE", "Zoé", "Zoe"};
    token = Enter(*server, "model@example.org");
    std::vector<Device> devices(3);

    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        Device& device = devices[static_cast<std::size_t>(pick(3))];
        const std::string drawing = "0|1|1|" + std::to_string(step) + ",0,0|0,0,0";
        const std::string where = "step " + std::to_string(step);
        const int action = kids_.empty() ? 0 : pick(10);
        ModelKid* kid = kids_.empty() ? nullptr : &kids_[static_cast<std::size_t>(pick(static_cast<int>(kids_.size())))];
        const auto base = [&]() -> std::optional<std::string> {
            const auto found = device.base.find(kid->id);
            return found == device.base.end() ? std::nullopt : std::optional(found->second);
        };
        if (action <= 1) {
            // A creation, found by its folded name among the active kids.
            const std::string name = names[pick(8)];
            const Reply reply = Send(*server, "POST", "/api/kids", KidBody(name, drawing, std::nullopt).dump());
            ASSERT_EQ(reply.status, 200) << where << ": " << reply.text;
            ModelKid* match = nullptr;
            for (ModelKid* candidate : Newest()) {
                if (candidate->active && NameFold::Same(candidate->firstName, name)) {
                    match = candidate;
                    break;
                }
            }
            if (match) {
                EXPECT_EQ(reply.body["kid"]["id"], match->id) << where;
                match->drawings.insert(match->drawings.begin(), drawing);
                Stored(*match, reply.body["kid"]["revision"]);
            } else {
                kids_.push_back({reply.body["kid"]["id"], name, {drawing}, reply.body["kid"]["revision"], {}, true});
            }
            EXPECT_EQ(reply.body["kid"].size(), 3u) << where;
            device.base[reply.body["kid"]["id"]] = reply.body["kid"]["revision"];
        } else if (action <= 5) {
            // A change on the device's base (maybe stale, maybe none: then blind), alone or chained with a fetch.
            // Now and then sent without revision, as an app of before revisions does.
            const std::optional<std::string> revision = pick(5) == 0 ? std::nullopt : base();
            const bool remove = pick(6) == 0;
            const std::string name = pick(4) == 0 ? std::string(names[pick(8)]) : kid->firstName;
            const Json body = KidBody(name, drawing, revision, remove ? std::optional(false) : std::nullopt);
            const bool chained = pick(2) == 0;
            Reply reply;
            Json answer;
            int status = 0;
            auto known = device.base;
            if (chained) {
                const Json requests = Json::array(
                    {Json{{"method", "PUT"}, {"resource", "/kids/" + kid->id}, {"body", body}},
                     Json{{"method", "GET"}, {"resource", "/fetch?token=" + token + "&known=" + KnownText(known)}}});
                reply = Chain(*server, requests);
                ASSERT_EQ(reply.status, 200) << where << ": " << reply.text;
                status = reply.body["results"][0]["status"];
                answer = reply.body["results"][0]["body"];
            } else {
                reply = Send(*server, "PUT", "/api/kids/" + kid->id, body.dump());
                status = reply.status;
                answer = reply.body;
            }
            const bool stale = revision && *revision != kid->revision;
            if (stale) {
                ASSERT_EQ(status, 409) << where << ": " << answer.dump().substr(0, 300);
                ExpectFull(answer["kid"], *kid, where + " (409)");
                EXPECT_EQ(answer["kid"].contains("active"), !kid->active) << where;
                device.base[kid->id] = kid->revision;
            } else {
                ASSERT_EQ(status, 200) << where << ": " << answer.dump().substr(0, 300);
                EXPECT_EQ(answer["kid"].size(), 3u) << where;
                kid->firstName = name;
                kid->drawings = {drawing};
                kid->active = !remove;
                Stored(*kid, answer["kid"]["revision"]);
                // Its own change on the revision it named leaves the device current on the kid.
                if (revision && known[kid->id] == *revision) known[kid->id] = kid->revision;
                device.base[kid->id] = kid->revision;
            }
            if (chained) CheckFetch(device, reply.body["results"][1]["body"], where + " (chained fetch)", known);
        } else if (action == 6) {
            // A kid the store never had: refused, but from a device that names the
            // revision it agreed on, which gets it back under its id after that revision.
            char id[40];
            std::snprintf(id, sizeof id, "%032x", static_cast<unsigned>(step));
            // (A family keeps a handful of kids: the fetch's list of them fits in its address.)
            const std::optional<std::string> revision =
                pick(2) == 0 || kids_.size() >= 12 ? std::nullopt : std::optional("lost" + std::to_string(step));
            const Reply reply = Send(*server, "PUT", std::string("/api/kids/") + id, KidBody("Nobody", drawing, revision).dump());
            if (!revision) {
                EXPECT_EQ(reply.status, 404) << where;
            } else {
                ASSERT_EQ(reply.status, 200) << where << ": " << reply.text;
                EXPECT_EQ(reply.body["kid"]["id"], id) << where;
                kids_.push_back({id, "Nobody", {drawing}, reply.body["kid"]["revision"], {*revision}, true});
                device.base[id] = kids_.back().revision;
            }
        } else {
            const auto known = device.base;
            const Reply reply = Send(*server, "GET", "/api/fetch?token=" + token + "&known=" + KnownText(known));
            ASSERT_EQ(reply.status, 200) << where;
            CheckFetch(device, reply.body, where + " (fetch)", known);
        }
    }
    // Every revision ever given is unique.
    std::set<std::string> revisions;
    std::size_t count = 0;
    for (const ModelKid& kid : kids_) {
        revisions.insert(kid.revision);
        ++count;
        for (const std::string& revision : kid.history) {
            revisions.insert(revision);
            ++count;
        }
    }
    EXPECT_EQ(revisions.size(), count);
}

}  // namespace
