#pragma once

#include <cstdint>

// The page side of the web views and of the video player (tessary_media.js).
extern "C" {
int tessary_view_make();
// The background colour in bytes, 0 to 255.
void tessary_view_load(int pView, const char* pUrl, int pSpinner, int pRed, int pGreen, int pBlue, int pAlpha);
void tessary_view_show(int pView, int pShown);
void tessary_view_place(int pView, int pLeft, int pTop, int pRight, int pBottom);
int tessary_view_screen_height();
// The next thing that happened to the view (malloc'ed, the caller frees it), or null.
char* tessary_view_event(int pView);
void tessary_view_close(int pView);

// 1 when the browser plays the file and has started it.
int tessary_video_play(const char* pFile, int pWidth, int pHeight);
// 2: a new picture was written to pPixels (RGB, rows from the bottom); 1: playing;
// 0: ended; -1: failed (tessary_video_problem says why).
int tessary_video_update(std::uint8_t* pPixels);
char* tessary_video_problem();
void tessary_video_stop();
}
