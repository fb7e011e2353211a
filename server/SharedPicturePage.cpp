/*
 * Builds what a share link answers with: an HTML page around the picture, a 404 page for a link
 * that is gone, and the JPEG itself. Both pages choose a language from the Accept-Language header,
 * take their words from one fixed table and go through the same HTML builder. That builder embeds
 * the style block and sends a policy holding the digest of the same constant, so the styles apply
 * only while the two stay byte for byte alike. The table and the policy are made on first use and
 * only read afterwards.
 */
#include "SharedPicturePage.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

struct Texts {
    // Used as the page title, the caption and the picture's alt text. It goes into the HTML
    // unescaped, so no entry may hold a double quote, an ampersand or an angle bracket.
    const char* title;
    const char* gone;
};

// By the primary subtag of a browser's language.
const std::map<std::string, Texts>& PageTexts() {
    // "en" must stay in the table: LanguageOf falls back to it, and Page and Gone look the result
    // up with at(), which throws for a missing key. Keys are lower case because PrimaryTag returns
    // them so.
    static const std::map<std::string, Texts> texts = {
        {"en", {"A drawing made with Tessary", "This picture is no longer shared."}},
        {"fr", {"Un dessin fait avec Tessary", "Cette image n'est plus partagée."}},
        {"es", {"Un dibujo hecho con Tessary", "Esta imagen ya no se comparte."}},
        {"it", {"Un disegno fatto con Tessary", "Questa immagine non è più condivisa."}},
        {"pt", {"Um desenho feito com o Tessary", "Esta imagem já não está disponível."}},
        {"de", {"Ein mit Tessary gemaltes Bild", "Dieses Bild wird nicht mehr geteilt."}},
        {"el", {"Μια ζωγραφιά φτιαγμένη με το Tessary", "Αυτή η εικόνα δεν είναι πια διαθέσιμη."}},
        {"ru", {"Рисунок, сделанный в Tessary", "Эта картинка больше недоступна."}},
        {"zh", {"用 Tessary 画的画", "这张图片已不再分享。"}},
        {"ko", {"Tessary로 그린 그림", "이 그림은 더 이상 공유되지 않습니다."}},
        {"ja", {"Tessary で描いた絵", "この絵の共有は終わりました。"}},
        {"nl", {"Een tekening gemaakt met Tessary", "Deze afbeelding wordt niet meer gedeeld."}},
        {"no", {"En tegning laget med Tessary", "Dette bildet deles ikke lenger."}},
        {"fi", {"Tessarylla tehty piirustus", "Tätä kuvaa ei enää jaeta."}},
        {"tr", {"Tessary ile yapılmış bir resim", "Bu resim artık paylaşılmıyor."}},
        {"sv", {"En teckning gjord med Tessary", "Den här bilden delas inte längre."}},
        {"th", {"ภาพวาดที่สร้างด้วย Tessary", "ภาพนี้ไม่ได้แชร์แล้ว"}},
        {"vi", {"Một bức vẽ làm bằng Tessary", "Bức tranh này không còn được chia sẻ."}},
        {"id", {"Gambar yang dibuat dengan Tessary", "Gambar ini tidak lagi dibagikan."}},
        {"da", {"En tegning lavet med Tessary", "Dette billede deles ikke længere."}},
    };
    return texts;
}

// Norwegian comes as nb or nn as often as no.
std::string PrimaryTag(std::string pTag) {
    // "pt-BR" and "pt_BR" both become "pt"; without a separator the search gives npos and the
    // whole tag is kept.
    pTag = pTag.substr(0, pTag.find_first_of("-_"));
    // The cast matters for header bytes above 127: tolower is undefined for a negative char.
    for (char& c : pTag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return pTag == "nb" || pTag == "nn" ? "no" : pTag;
}

std::string Trimmed(const std::string& pText) {
    const auto first = pText.find_first_not_of(" \t");
    // Without this return, substr would throw for a text of blanks alone, since npos lies past its
    // end.
    if (first == std::string::npos) return "";
    return pText.substr(first, pText.find_last_not_of(" \t") - first + 1);
}

// ContentSecurityPolicy hashes this text at run time, so an edit here needs no digest changed by
// hand.
const char* const kStyle =
    "html,body{margin:0;height:100%;background:#f4f7fb}"
    "main{box-sizing:border-box;min-height:100%;display:flex;align-items:center;justify-content:center;padding:4vmin}"
    "figure{margin:0;display:flex;flex-direction:column;align-items:center;max-width:100%}"
    "img{display:block;box-sizing:border-box;max-width:100%;max-height:84vh;padding:3vmin;border-radius:3vmin;"
    "background:#fff;box-shadow:0 1vmin 4vmin rgba(43,51,69,.2)}"
    "figcaption{margin-top:3vmin;font:1.1em sans-serif;color:#5c677d;text-align:center}"
    "p{font:1.4em sans-serif;color:#2b3345;text-align:center}";

// The page's one style block is allowed by its digest, and nothing else runs or loads.
const std::string& ContentSecurityPolicy() {
    // The initializer runs once, even when several threads ask first at the same time.
    static const std::string policy = [] {
        unsigned char digest[crypto_hash_sha256_BYTES];
        const std::string style = kStyle;
        crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(style.data()), style.size());
        // The length macro counts the closing NUL, so the 32 digest bytes need 45 chars: 44 of
        // padded Base64 and the NUL that ends the string below.
        std::vector<char> text(sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL));
        sodium_bin2base64(text.data(), text.size(), digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
        return "default-src 'none'; img-src 'self'; style-src 'sha256-" + std::string(text.data()) +
               "'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    }();
    return policy;
}

}  // namespace

// For "de-CH;q=0.7, fr, xx" the list gets de at -0.7 and fr at -0.999999, xx is not in the table,
// and the smallest value wins: "fr". An empty header leaves the list empty and gives "en".
std::string SharedPicturePage::LanguageOf(const std::string& pAcceptLanguage) {
    // Tags in the order of their weights; a weight of 0 refuses the tag.
    std::vector<std::pair<double, std::string>> tags;
    std::size_t start = 0;
    // The last item ends at the header's size, which sets start one past it and stops the loop. A
    // trailing comma only adds an empty item, whose tag is in no table entry.
    for (int order = 0; start <= pAcceptLanguage.size(); ++order) {
        const std::size_t end = std::min(pAcceptLanguage.find(',', start), pAcceptLanguage.size());
        const std::string item = pAcceptLanguage.substr(start, end - start);
        start = end + 1;
        const std::size_t semicolon = item.find(';');
        double weight = 1.0;
        if (semicolon != std::string::npos) {
            const std::string parameter = Trimmed(item.substr(semicolon + 1));
            // A parameter that does not begin with "q=" leaves the weight at 1. Text that is no
            // number reads as 0, which drops the tag.
            if (parameter.rfind("q=", 0) == 0) weight = std::atof(parameter.c_str() + 2);
        }
        const std::string tag = PrimaryTag(Trimmed(item.substr(0, semicolon)));
        // Weights are negated so that the smallest entry is the most wanted. The position adds a
        // millionth per item, far below the 0.001 step of a q value, so it decides only between
        // equal weights: the earlier tag wins.
        if (weight > 0 && PageTexts().count(tag)) tags.emplace_back(-weight + order * 1e-6, tag);
    }
    if (tags.empty()) return "en";
    return std::min_element(tags.begin(), tags.end())->second;
}

// Shared by the pages and the picture: a JPEG cannot carry the robots and referrer tags that the
// HTML has, so the headers say it for both.
void SharedPicturePage::SetCommonHeaders(HttpResponse& pResponse) {
    pResponse.Set("X-Content-Type-Options", "nosniff");
    pResponse.Set("Referrer-Policy", "no-referrer");
    pResponse.Set("X-Robots-Tag", "noindex, nofollow, noarchive, noimageindex");
}

HttpResponse SharedPicturePage::Html(int pStatus, const std::string& pLanguage, const std::string& pTitle,
                                     const std::string& pBody) {
    HttpResponse response;
    response.status = pStatus;
    SetCommonHeaders(response);
    response.Set("Content-Security-Policy", ContentSecurityPolicy());
    // Asked again each time: a withdrawn picture's page must not linger in caches.
    response.Set("Cache-Control", "private, no-cache");
    // One address answers in several languages, so a cache must keep them apart by this request
    // header.
    response.Set("Vary", "Accept-Language");
    // kStyle must fill the style element exactly. Even a newline added around it would change the
    // digest the browser computes, and the block would be ignored. Title and body are inserted as
    // they are, so callers pass finished HTML.
    response.SetContent("<!DOCTYPE html>\n<html lang=\"" + pLanguage +
                            "\"><head><meta charset=\"utf-8\">"
                            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                            "<meta name=\"robots\" content=\"noindex, nofollow\">"
                            "<meta name=\"referrer\" content=\"no-referrer\">"
                            "<link rel=\"icon\" href=\"/static/icon.png\"><title>" +
                            pTitle + "</title><style>" + kStyle + "</style></head>\n<body><main>" + pBody +
                            "</main></body></html>\n",
                        "text/html; charset=utf-8");
    return response;
}

HttpResponse SharedPicturePage::Page(const std::string& pImagePath, const std::string& pAcceptLanguage) {
    const std::string language = LanguageOf(pAcceptLanguage);
    const std::string title = PageTexts().at(language).title;
    return Html(200, language, title,
                "<figure><img src=\"" + pImagePath + "\" alt=\"" + title + "\"><figcaption>" + title +
                    "</figcaption></figure>");
}

HttpResponse SharedPicturePage::Gone(const std::string& pAcceptLanguage) {
    const std::string language = LanguageOf(pAcceptLanguage);
    const Texts& texts = PageTexts().at(language);
    return Html(404, language, texts.title, std::string("<p>") + texts.gone + "</p>");
}

HttpResponse SharedPicturePage::Picture(std::string pJpegBytes) {
    HttpResponse response;
    SetCommonHeaders(response);
    // Its address never shows another picture; an hour keeps a withdrawn one
    // from staying long in a browser that already had it.
    response.Set("Cache-Control", "private, max-age=3600");
    response.SetContent(std::move(pJpegBytes), "image/jpeg");
    return response;
}
