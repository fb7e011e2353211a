#pragma once

// The page side of the browser backend (tessary_web.js).
extern "C" {
void tessary_mount_data(const char* pFolder, void (*pReady)());
void tessary_flush_data();
char* tessary_language();
int tessary_online();
// A worker of a newer build took over (web/page.js); the page reloads into it.
int tessary_new_version_ready();
void tessary_start_new_version();
char* tessary_settings_text();
char* tessary_settings_source();
char* tessary_page_origin();
int tessary_open_url(const char* pUrl);
void tessary_offer_download(const char* pPath, const char* pName);
// Prints pPages (HTML of SVG pages) on pPaper, a CSS page size ("A4 portrait"); 0 when the browser cannot print.
int tessary_print_pages(const char* pPages, const char* pTitle, const char* pPaper);
// Hands a link to the share sheet (1), else the clipboard (2); 0 when neither is there.
int tessary_share_link(const char* pUrl, const char* pTitle);
// The music in the AudioWorklet (web/page.js hands these to it): a bank's
// text, the bank to play, an event of it, the app's volume (0..1).
void tessary_music_bank(const char* pName, const char* pText);
void tessary_music_select_bank(const char* pName);
void tessary_music_event(const char* pEventName);
void tessary_music_volume(float pVolume);
// Replays: the script the page kept for the start (malloc'd, or null), and what the page hears.
char* tessary_replay_waiting();
void tessary_replay_started();
void tessary_replay_ended(const char* pError);
int tessary_replay_resize(int pWidth, int pHeight);
// The page's hidden input element over the app's field (pKind: TextInputField::Kind; screen pixels from the bottom left).
void tessary_text_start(int pKind, const char* pText, float pX, float pY, float pWidth, float pHeight);
void tessary_text_stop();
char* tessary_text_take_edit();
int tessary_text_take_enter();
void tessary_text_show(const char* pText);
// "scheme host" as the browser's URL reads pUrl (malloc'd), or null when it reads none.
char* tessary_url_parts(const char* pUrl);
}
