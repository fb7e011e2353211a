/*
 * Hands the JPEG work to PictureEncoder at its default quality and shares a link by placing its
 * bare text on SDL's clipboard; the title is not used.
 */
#include "platform/sdl/DesktopShareSheet.h"

#include <SDL.h>

#include "engine/Log.h"
#include "platform/sdl/PictureEncoder.h"

std::vector<std::uint8_t> DesktopShareSheet::EncodeJpeg(const Texture& pPicture) {
    return PictureEncoder::EncodeJpeg(pPicture, PictureEncoder::DefaultJpegQuality);
}

std::shared_ptr<Texture> DesktopShareSheet::DecodeJpeg(const std::vector<std::uint8_t>& pBytes) {
    return PictureEncoder::DecodeJpeg(pBytes);
}

IShareSheet::Outcome DesktopShareSheet::ShareLink(const std::string& pUrl, const std::string&) {
    if (SDL_SetClipboardText(pUrl.c_str()) != 0) {
        Log::Warning(std::string("DesktopShareSheet: the clipboard refused the link: ") + SDL_GetError());
        return Outcome::Failed;
    }
    // Copied means the link waits on the clipboard; nothing has been sent.
    return Outcome::Copied;
}
