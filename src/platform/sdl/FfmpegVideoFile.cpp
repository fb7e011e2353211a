/*
 * Reads a video file along two separate paths. Pictures are pulled one at a time through a demuxer
 * and decoder that stay open as long as the object lives, while the sound is decoded in one go by
 * a second demuxer opened on the same path, so it never moves the picture position. Open hands out
 * an object only once format, decoder, frame and packet exist. NextPicture then alternates between
 * asking the decoder for a finished frame and feeding it packets.
 */
#include "platform/sdl/FfmpegVideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/Texture.h"
#include "platform/sdl/FfmpegError.h"

namespace {
// A decoder for the best stream of that kind; null when there is none.
AVCodecContext* OpenDecoder(AVFormatContext* pFormat, AVMediaType pKind, int& pStream) {
    const AVCodec* decoder = nullptr;
    // The result is a negative error code when no stream fits, so pStream may be left negative
    // when this returns null.
    pStream = av_find_best_stream(pFormat, pKind, -1, -1, &decoder, 0);
    if (pStream < 0 || !decoder) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    if (!context) return nullptr;
    // The parameters must be in the context before it is opened: many codecs need the setup data
    // that the container keeps apart from the packets.
    if (avcodec_parameters_to_context(context, pFormat->streams[pStream]->codecpar) < 0 || avcodec_open2(context, decoder, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

AVFormatContext* OpenFormat(const std::filesystem::path& pFile, std::string& pError) {
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input frees the context itself, so only the later error path has to
    // close it.
    if (int code = avformat_open_input(&format, pFile.c_str(), nullptr, nullptr); code < 0) {
        pError = FfmpegError::Text(code);
        return nullptr;
    }
    // Reads some packets ahead to fill in codec parameters that the header may lack; OpenDecoder
    // copies them afterwards.
    if (int code = avformat_find_stream_info(format, nullptr); code < 0) {
        pError = FfmpegError::Text(code);
        avformat_close_input(&format);
        return nullptr;
    }
    return format;
}

// Resamples one decoded frame and appends it to pOut.
void AppendSound(SwrContext* pResampler, const AVFrame& pFrame, int pRate, int pSourceRate, std::vector<std::int16_t>& pOut) {
    // Room is counted in samples per channel and rounded up: 1024 samples from 44100 to 48000 give
    // 1115, plus 256 spare because the resampler may also release samples it held back earlier.
    const int room = static_cast<int>(av_rescale_rnd(pFrame.nb_samples, pRate, pSourceRate, AV_ROUND_UP)) + 256;
    const std::size_t start = pOut.size();
    pOut.resize(start + static_cast<std::size_t>(room) * 2);
    std::uint8_t* target = reinterpret_cast<std::uint8_t*>(pOut.data() + start);
    const int made = swr_convert(pResampler, &target, room, const_cast<const std::uint8_t**>(pFrame.extended_data), pFrame.nb_samples);
    // Shrinks to what was really made. A negative error code counts as 0, so a failed frame leaves
    // pOut at its old length.
    pOut.resize(start + static_cast<std::size_t>(std::max(made, 0)) * 2);
}
}  // namespace

std::unique_ptr<FfmpegVideoFile> FfmpegVideoFile::Open(const std::filesystem::path& pFile, std::string& pError) {
    // A damaged file makes FFmpeg print line after line; our own error line says it once.
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<FfmpegVideoFile> video(new FfmpegVideoFile());
    video->file = pFile;
    video->format = OpenFormat(pFile, pError);
    if (!video->format) return nullptr;
    video->codec = OpenDecoder(video->format, AVMEDIA_TYPE_VIDEO, video->streamIndex);
    // Width and Height read the codec unchecked, so a picture without a size must be refused here.
    if (!video->codec || video->codec->width <= 0 || video->codec->height <= 0) {
        pError = "no picture stream that can be decoded";
        return nullptr;
    }
    // Seconds per time stamp unit: with a time base of 1/90000, stamp 180000 becomes 2.0 seconds.
    video->timeBase = av_q2d(video->format->streams[video->streamIndex]->time_base);
    video->frame = av_frame_alloc();
    video->packet = av_packet_alloc();
    if (!video->frame || !video->packet) {
        pError = "out of memory";
        return nullptr;
    }
    return video;
}

// Also runs when Open gives up halfway; each of these calls accepts a pointer that is still null.
FfmpegVideoFile::~FfmpegVideoFile() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

int FfmpegVideoFile::Width() const { return codec->width; }
int FfmpegVideoFile::Height() const { return codec->height; }

bool FfmpegVideoFile::ReceivePicture(Texture& pFrame, double& pSeconds) {
    // A negative result means "feed me more" as well as "finished"; NextPicture tells them apart
    // by the draining flag.
    if (avcodec_receive_frame(codec, frame) < 0) return false;
    // The context is reused while sizes and formats stay the same and rebuilt when they change.
    // The picture is scaled to the texture's size, whatever the size of the video.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), pFrame.Width(),
                                  pFrame.Height(), AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    // Written upwards from the last row, so that the rows count from the bottom.
    const int pitch = pFrame.Width() * pFrame.Channels();
    // For a 4x3 RGB texture the pitch is 12, so the top row goes to byte 24, the next to 12 and
    // the last to 0.
    std::uint8_t* rows[4] = {pFrame.Data() + static_cast<std::size_t>(pFrame.Height() - 1) * pitch, nullptr, nullptr, nullptr};
    const int strides[4] = {-pitch, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, strides);
    const std::int64_t stamp = frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp;
    pSeconds = stamp * timeBase;
    av_frame_unref(frame);
    return true;
}

bool FfmpegVideoFile::NextPicture(Texture& pFrame, double& pSeconds) {
    while (true) {
        if (ReceivePicture(pFrame, pSeconds)) return true;
        if (draining) return false;
        const int read = av_read_frame(format, packet);
        if (read < 0) {
            // The end: let the decoder give up the pictures it still holds.
            draining = true;
            // A null packet switches the decoder to draining. A read error is treated like the
            // end, and the first failed receive after this ends the loop.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        const bool ours = packet->stream_index == streamIndex;
        // Packets of other streams, such as the sound, are dropped and count as sent.
        const int sent = ours ? avcodec_send_packet(codec, packet) : 0;
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    }
}

std::vector<std::int16_t> FfmpegVideoFile::DecodeSound(int pRate) const {
    std::vector<std::int16_t> samples;
    std::string error;
    AVFormatContext* soundFormat = OpenFormat(file, error);
    if (!soundFormat) return samples;
    int stream = -1;
    AVCodecContext* decoder = OpenDecoder(soundFormat, AVMEDIA_TYPE_AUDIO, stream);
    SwrContext* resampler = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (decoder) {
        // When this fails the resampler stays null, which the condition below catches.
        swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, pRate, &decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate, 0,
                            nullptr);
    }
    AVPacket* soundPacket = av_packet_alloc();
    AVFrame* soundFrame = av_frame_alloc();
    if (decoder && resampler && swr_init(resampler) >= 0 && soundPacket && soundFrame) {
        // One packet can hold several frames, so frames are taken until the decoder asks for more.
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, soundFrame) >= 0) {
                AppendSound(resampler, *soundFrame, pRate, decoder->sample_rate, samples);
                av_frame_unref(soundFrame);
            }
        };
        while (av_read_frame(soundFormat, soundPacket) >= 0) {
            if (soundPacket->stream_index == stream && avcodec_send_packet(decoder, soundPacket) >= 0) drain();
            av_packet_unref(soundPacket);
        }
        // The decoder may still hold frames after the last packet; the null packet makes it
        // release them.
        avcodec_send_packet(decoder, nullptr);
        drain();
    }
    // Reached with or without a usable sound stream, as the free calls accept null.
    av_frame_free(&soundFrame);
    av_packet_free(&soundPacket);
    swr_free(&resampler);
    avcodec_free_context(&decoder);
    avformat_close_input(&soundFormat);
    return samples;
}
