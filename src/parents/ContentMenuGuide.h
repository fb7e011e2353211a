#pragma once

#include <string>

#include "parents/AbstractWebPageContentMenu.h"

class Object;

// The parents' guide: the PDF of the language (English or French) from the
// app's asset folder in the web view, or a download button on Android; a
// note for the other languages.
class ContentMenuGuide : public AbstractWebPageContentMenu {
public:
    Object* lblGuide = nullptr;
    Object* btnDownloadPdf = nullptr;
    bool runsOnAndroid = false;

    // "ParentGuide_EN.pdf", "ParentGuide_FR.pdf", or empty for other languages.
    static std::string GuideFile(const std::string& pLanguage);
    void downloadPdf();

protected:
    void BeforeShow() override;
    void OnBecameActive() override;
};
