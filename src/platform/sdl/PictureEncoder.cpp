/*
 * Converts textures to PNG or JPEG bytes in memory, and such bytes back to RGB textures. Encoders
 * check the picture first and report failure as an empty vector, which the file-writing methods
 * take as the sign to leave the disk alone. Decoders read only the header at first, so that the
 * size limits are applied before a texture is allocated. Rows are turned over by the libraries
 * themselves, through a negative stride for libpng and a bottom-up flag for TurboJPEG.
 */
#include "platform/sdl/PictureEncoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/Log.h"

namespace {

// Decoding refuses larger pictures instead of allocating them.
constexpr long long MaxDecodedSide = 16384;
// Limits the area as well as the sides: 16384x4096 is exactly at the limit and passes, while
// 16384x8192 is refused although both sides are allowed.
constexpr long long MaxDecodedPixels = 64LL * 1024 * 1024;

struct TurboHandleCloser {
    void operator()(void* pHandle) const { tjDestroy(pHandle); }
};
using TurboHandle = std::unique_ptr<void, TurboHandleCloser>;

// The output buffer is allocated by TurboJPEG and must go back through tjFree, not delete.
struct TurboBufferFreer {
    void operator()(unsigned char* pBuffer) const { tjFree(pBuffer); }
};

bool IsEncodable(const Texture& pPicture, const char* pWhat) {
    if (pPicture.Width() > 0 && pPicture.Height() > 0) return true;
    Log::Error(std::string("PictureEncoder: cannot make a ") + pWhat + " of an empty picture");
    return false;
}

// With a null handle TurboJPEG gives its latest general error, which is what is left when creating
// a handle failed.
void LogTurboFault(const char* pWhat, void* pHandle) {
    Log::Error(std::string("PictureEncoder: ") + pWhat + ": " + tjGetErrorStr2(pHandle));
}

png_image PngImageOf(const Texture& pPicture) {
    png_image image;
    // libpng expects a cleared structure with only the version set before its first use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pPicture.Width());
    image.height = static_cast<png_uint_32>(pPicture.Height());
    // Must agree with the channel count behind BottomUpStride, or the rows would be read at the
    // wrong width.
    image.format = pPicture.HasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return image;
}

// A negative stride tells libpng that the bottom row comes first.
png_int_32 BottomUpStride(const Texture& pPicture) {
    // Counted in components, which are single bytes here: a 100 pixel wide RGB picture gives -300.
    // The data pointer still names the start of the buffer; libpng finds the last row itself.
    return -static_cast<png_int_32>(pPicture.Width() * pPicture.Channels());
}

}  // namespace

std::vector<std::uint8_t> PictureEncoder::EncodePng(const Texture& pPicture) {
    if (!IsEncodable(pPicture, "PNG")) return {};
    png_image image = PngImageOf(pPicture);
    png_alloc_size_t size = 0;
    // The first pass only measures the compressed size, so that the buffer can be allocated to
    // fit.
    if (!png_image_write_get_memory_size(image, size, 0, pPicture.Data(), BottomUpStride(pPicture), nullptr)) {
        Log::Error(std::string("PictureEncoder: PNG: ") + image.message);
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    const bool written =
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pPicture.Data(), BottomUpStride(pPicture), nullptr);
    if (!written) Log::Error(std::string("PictureEncoder: PNG: ") + image.message);
    png_image_free(&image);
    if (!written) return {};
    // The write call takes size as the room available and returns the bytes used in it.
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> PictureEncoder::EncodeJpeg(const Texture& pPicture, int pQuality) {
    if (!IsEncodable(pPicture, "JPEG")) return {};
    if (pQuality < 1 || pQuality > 100) {
        Log::Error("PictureEncoder: JPEG quality " + std::to_string(pQuality) + " is outside 1..100");
        return {};
    }
    const TurboHandle handle(tjInitCompress());
    if (!handle) {
        LogTurboFault("JPEG", nullptr);
        return {};
    }
    // Null and size 0 ask TurboJPEG to allocate the output itself.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int format = pPicture.HasAlpha() ? TJPF_RGBA : TJPF_RGB;
    // The pitch of 0 means rows packed without padding. JPEG has no alpha, so with RGBA the fourth
    // byte is skipped.
    const int fault = tjCompress2(handle.get(), pPicture.Data(), pPicture.Width(), 0, pPicture.Height(), format, &output,
                                  &size, TJSAMP_444, pQuality, TJFLAG_BOTTOMUP);
    // Taken over before the fault check, so that a buffer allocated by a failed call is freed too.
    const std::unique_ptr<unsigned char, TurboBufferFreer> owned(output);
    if (fault != 0) {
        LogTurboFault("JPEG", handle.get());
        return {};
    }
    return std::vector<std::uint8_t>(output, output + size);
}

bool PictureEncoder::WritePng(const Texture& pPicture, const std::filesystem::path& pPath) {
    const auto bytes = EncodePng(pPicture);
    return !bytes.empty() && WriteFile(bytes, pPath);
}

bool PictureEncoder::WriteJpeg(const Texture& pPicture, const std::filesystem::path& pPath, int pQuality) {
    const auto bytes = EncodeJpeg(pPicture, pQuality);
    return !bytes.empty() && WriteFile(bytes, pPath);
}

std::shared_ptr<Texture> PictureEncoder::DecodePng(const std::vector<std::uint8_t>& pBytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, pBytes.data(), pBytes.size())) {
        Log::Error(std::string("PictureEncoder: PNG: ") + image.message);
        return nullptr;
    }
    if (!IsDecodableSize(image.width, image.height)) {
        // Starting to read allocated libpng's internal state; png_image_finish_read would release
        // it, but this path ends before that.
        png_image_free(&image);
        return nullptr;
    }
    // Set after the header is read: it asks libpng to convert grey and palette pictures to RGB as
    // well.
    image.format = PNG_FORMAT_RGB;
    auto picture = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, picture->Data(), BottomUpStride(*picture), nullptr)) {
        Log::Error(std::string("PictureEncoder: PNG: ") + image.message);
        png_image_free(&image);
        return nullptr;
    }
    return picture;
}

std::shared_ptr<Texture> PictureEncoder::DecodeJpeg(const std::vector<std::uint8_t>& pBytes) {
    const TurboHandle handle(tjInitDecompress());
    if (!handle) {
        LogTurboFault("JPEG", nullptr);
        return nullptr;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // Subsampling and colour space have to be received but are not used; the output is asked for
    // as RGB.
    if (tjDecompressHeader3(handle.get(), pBytes.data(), pBytes.size(), &width, &height, &subsampling, &colorspace) != 0) {
        LogTurboFault("JPEG", handle.get());
        return nullptr;
    }
    // Must stand before the allocation, as width and height come from the bytes themselves.
    if (!IsDecodableSize(width, height)) return nullptr;
    auto picture = std::make_shared<Texture>(width, height);
    if (tjDecompress2(handle.get(), pBytes.data(), pBytes.size(), picture->Data(), width, 0, height, TJPF_RGB,
                      TJFLAG_BOTTOMUP) != 0) {
        LogTurboFault("JPEG", handle.get());
        return nullptr;
    }
    return picture;
}

bool PictureEncoder::WriteFile(const std::vector<std::uint8_t>& pBytes, const std::filesystem::path& pPath) {
    std::filesystem::path partial = pPath;
    // Appends to the whole name, so "a.png" becomes "a.png.part" in the same folder, and the
    // rename stays within one file system.
    partial += ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
        // Closing before the check also catches an error in the last buffered bytes.
        file.close();
        if (!file) {
            Log::Error("PictureEncoder: cannot write " + partial.string());
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code fault;
    std::filesystem::rename(partial, pPath, fault);
    if (fault) {
        Log::Error("PictureEncoder: cannot move the picture to " + pPath.string() + ": " + fault.message());
        // Reuses fault, which is why the message is logged first.
        std::filesystem::remove(partial, fault);
        return false;
    }
    return true;
}

// The long long parameters take libpng's unsigned 32-bit sizes unchanged, and the sides are
// checked before they are multiplied.
bool PictureEncoder::IsDecodableSize(long long pWidth, long long pHeight) {
    if (pWidth >= 1 && pHeight >= 1 && pWidth <= MaxDecodedSide && pHeight <= MaxDecodedSide &&
        pWidth * pHeight <= MaxDecodedPixels) {
        return true;
    }
    Log::Error("PictureEncoder: a picture of " + std::to_string(pWidth) + "x" + std::to_string(pHeight) +
               " pixels is not decoded");
    return false;
}
