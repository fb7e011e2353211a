#pragma once

#include <string>

#include "HttpResponse.h"

// What a grandparent's browser gets from a share link: a small page in the
// language the browser asks for, with the picture alone and no script; the
// picture itself; and a plain page once the link is gone. Nothing of these
// answers is indexed, sent on as a referrer or framed elsewhere.
class SharedPicturePage {
public:
    // pImagePath: the picture's own address on this server.
    static HttpResponse Page(const std::string& pImagePath, const std::string& pAcceptLanguage);
    static HttpResponse Gone(const std::string& pAcceptLanguage);
    static HttpResponse Picture(std::string pJpegBytes);

    // The first language of an Accept-Language header the page is written in, else "en".
    static std::string LanguageOf(const std::string& pAcceptLanguage);

private:
    static HttpResponse Html(int pStatus, const std::string& pLanguage, const std::string& pTitle,
                             const std::string& pBody);
    static void SetCommonHeaders(HttpResponse& pResponse);
};
