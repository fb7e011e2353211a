#pragma once

// The browser's deployment settings: the page fetches tessary.conf beside the
// app before main() runs (web/page.js); the server origin it lacks is the
// page's own, as when tessary-server hosts the app and its data.
class WebSettings {
public:
    // Hands the page's settings to AppSettings, before the first request.
    static void Apply();
};
