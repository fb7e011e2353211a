#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

class InputField;
class Label;
class Object;
class UIFade;
class UISlide;

// The popup that asks for a kid's name, to create or to rename, and confirms
// a deletion. Each opening replaces the observer: the answer goes to its caller.
// The field takes no more characters than Save accepts, and a refused name
// is told on the popup with the error sound, never refused silently.
class KidNameEditor : public Component {
public:
    using StatusUpdateResult = std::function<void(const std::string& pKidName, bool pSuccess, bool pDelete)>;

    InputField* txtKidName = nullptr;
    Object* btnDelete = nullptr;
    UISlide* panConfirmDelete = nullptr;
    Label* lblDelete = nullptr;
    // The editor's own fade; the one on its object when left unset.
    UIFade* uiFade = nullptr;
    // The title, "kidEditor_create" or "kidEditor_rename" by the opening.
    Label* lblTitle = nullptr;
    // The translated "2 to 20 characters" line, shown when Save refuses the name.
    Object* lblNameError = nullptr;
    std::vector<StatusUpdateResult> OnResult;
    std::string originalName;

    void ShowToCreate(StatusUpdateResult pCallBack);
    void ShowToEdit(const std::string& pKidName, StatusUpdateResult pCallBack);
    void Show();
    void Hide();
    void Validate();
    void Delete();
    void DeleteConfirmed();
    void DeleteCanceled();
    void SetResultObserver(StatusUpdateResult methode);
    bool IsShown() const { return shown; }

private:
    void Notify(const std::string& pName, bool pSuccess, bool pDelete);
    void RefuseName();
    UIFade& Fade();
    void SetTitle(const std::string& pKey);

    bool shown = false;
};
