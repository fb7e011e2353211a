#pragma once

#include "engine/Component.h"

class Object;

// The parent area's line about a new version of the app that is installed
// whole and waits for the next start (the browser's offline copy). It shows
// where only a parent looks, and its button starts the new version now. It
// yields its place to the line about the account's files.
class NewVersionSign : public Component {
public:
    Object* panSign = nullptr;
    // Shown in the same place; a problem with the files is told first.
    Object* yieldTo = nullptr;

    void Update() override;
    void StartNewVersion();

private:
    static bool Ready();
};
