/*
 * Gives the parent-area tests a main scene with a known random sequence, recorders for analytics
 * and log lines, and shortcuts to the gate, the dashboard and the kid widgets. A test calls Start
 * first, then finds objects by name, taps them and lets time pass. The constructor hooks the
 * recorders up and the destructor undoes this in an order that matters.
 */
#pragma once

#include <string>
#include <vector>

#include "../library/MainSceneFixture.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Label.h"
#include "parents/ContentMenuMain.h"
#include "parents/CurrentKidWidget.h"
#include "parents/DashboardController.h"
#include "parents/KidNameEditor.h"
#include "parents/MenuEquation.h"
#include "services/TranslationManager.h"

// The main scene with its parent area; what the analytics hook heard is kept.
class ParentAreaTest : public MainSceneTest {
protected:
    std::vector<std::string> lstEvents;
    std::vector<std::string> lstScreens;
    LogCapture log;

    ParentAreaTest() {
        // The gate's questions repeat from run to run.
        Random::Seed(20261224);
        TranslationManager::ResetForTests();
        // One listener hears both kinds of name, and the flag decides which list gets it.
        GoogleAnalyticsSingleton::Instance().SetListener([this](bool pIsScreen, const std::string& pName) {
            (pIsScreen ? lstScreens : lstEvents).push_back(pName);
        });
    }
    ~ParentAreaTest() override {
        // The listener holds a pointer to this fixture, so it goes first. The scene is then
        // destroyed while the lists and the log still exist.
        GoogleAnalyticsSingleton::Instance().SetListener(nullptr);
        scene.reset();
        TranslationManager::ResetForTests();
    }

    MenuEquation& Gate() { return *Named("menuEquation").GetComponent<MenuEquation>(); }
    DashboardController& Dashboard() { return *Named("dashboard").GetComponent<DashboardController>(); }
    CurrentKidWidget& Widget() { return *Named("panCurrentKid").GetComponent<CurrentKidWidget>(); }
    KidNameEditor& Editor() { return *scene->Find("kidNameEditor", true)->GetComponent<KidNameEditor>(); }

    // Taps the two digits of the answer the gate shows (or of pAnswer).
    void AnswerGate(std::string pAnswer = "") {
        // Multiplies the numbers on the labels instead of reading the answer field, so a label
        // that disagrees with the answer fails the test.
        if (pAnswer.empty()) pAnswer = std::to_string(std::stoi(Gate().txtNumber1->text) * std::stoi(Gate().txtNumber2->text));
        for (char digit : pAnswer) Tap(Named(std::string("btnDigit") + digit));
    }

    void OpenDashboard() {
        Tap(Named("btnParents"));
        Wait(0.6);
        AnswerGate();
        // Covers the 1.2 seconds of blinking that come before the dashboard opens.
        Wait(1.5);
    }

    int CountEvent(const std::string& pName) const {
        int count = 0;
        for (const auto& event : lstEvents) count += event == pName ? 1 : 0;
        return count;
    }

    // The chains asked for while an account is logged in.
    int ChainsAsked(int pType) const {
        int count = 0;
        const std::string line = "chain of type " + std::to_string(pType);
        for (const auto& entry : log.Lines()) count += entry.text.find(line) != std::string::npos ? 1 : 0;
        return count;
    }

    void LogIn(const std::string& pEmail = "parent@example.org") {
        AccountManager::Instance().InitializeAccount(pEmail, "session-token");
        AccountManager::Instance().SaveUserData();
    }
};
