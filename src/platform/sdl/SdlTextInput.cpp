/*
 * Passes start and stop to SDL's process-wide text input switch, ignoring the field.
 */
#include "platform/sdl/SdlTextInput.h"

#include <SDL.h>

void SdlTextInput::Start(const TextInputField&) { SDL_StartTextInput(); }

void SdlTextInput::Stop() { SDL_StopTextInput(); }
