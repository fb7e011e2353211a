#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"

class DashboardController;
class KidData;
class KidNameEditor;
class Label;
class MenuAccueuil;
class MenuEquation;
class Object;

// The current kid's name on the home screen, with arrows to switch between
// kids (no gate: the drawings of each kid stay theirs) and buttons that add
// or rename a kid behind the gate.
class CurrentKidWidget : public Component {
public:
    static constexpr float resetScrollDelay = 0.5f;

    MenuEquation* menuEquation = nullptr;
    KidNameEditor* kidNameEditor = nullptr;
    DashboardController* dashboardController = nullptr;
    Label* lblKid = nullptr;
    Object* btnLeft = nullptr;
    Object* btnRight = nullptr;
    MenuAccueuil* menuAccueuil = nullptr;

    void Refresh();
    void SetCurrentKid();
    void ChangeKid(bool pGoRight);
    void AddKid();
    void OnAddKidConfirmed();
    void OnCreatedNewKidConfirmed(const std::string& pNewName, bool pSuccess, bool pDelete);
    void EditKid();
    void OnEditKidConfirmed();
    void OnEditedKidConfirmed(const std::string& pNewName, bool pSuccess, bool pDelete);

    void Start() override;
    void OnDestroy() override;

private:
    int userDataObserver = 0;
    // The kid the open rename popup was opened for.
    std::shared_ptr<KidData> editedKid;
    Routine ResetScrollsAfterDelay();
};
