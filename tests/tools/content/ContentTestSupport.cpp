// Archive reading and decoding for the content tests, through the same libraries the game uses.
#include "ContentTestSupport.h"

#include "TestSupport.h"

#include "foundation/ZipArchive.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdio>
#include <memory>

namespace contenttest
{

namespace
{

// SDL_mixer needs an opened audio device; the tests run with the dummy driver.
bool OpenMixer()
{
    // The static initialiser runs once, on the first call, and its result is kept. A failed
    // opening is therefore not tried again, and later calls share the one open device.
    static const bool opened = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            return false;
        }
        return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }();
    return opened;
}

}

std::filesystem::path ContentDir()
{
    return testsupport::BuildDir() / "content";
}

std::filesystem::path CommonArchivePath()
{
    return ContentDir() / "machine" / "common.dat";
}

std::filesystem::path SampleCasePath(const std::string& fileName)
{
    return ContentDir() / "cases" / fileName;
}

std::vector<content::ManifestEntry> CommonManifest()
{
    // The manifests come from the source tree while the archives come from the build tree, so the
    // tests can hold the built content against its list.
    return content::ReadManifest((testsupport::SourceDir() / "tools" / "common-manifest.txt").string());
}

std::vector<content::ManifestEntry> SampleCaseManifest()
{
    return content::ReadManifest((testsupport::SourceDir() / "content" / "SampleCase" / "manifest.txt").string());
}

std::optional<std::map<std::string, std::string>> ReadArchive(const std::filesystem::path& path)
{
    // Read with the game's own archive reader, so the names are found as the game finds them.
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(path.string());
    if (!archive)
    {
        return std::nullopt;
    }
    std::map<std::string, std::string> entries;
    for (const std::string& name : archive->EntryNames())
    {
        const std::optional<FileBytes> bytes = archive->Extract(name);
        // One entry that cannot be extracted makes the whole archive unreadable, so a caller never
        // gets a map that silently lacks a file.
        if (!bytes)
        {
            return std::nullopt;
        }
        // The length is passed explicitly because entries are binary, and a zero byte would
        // otherwise end the string early.
        entries.emplace(name, std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size));
    }
    return entries;
}

std::string Lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<DecodedPicture> DecodePicture(const std::string& bytes)
{
    // SDL reads straight from the string's memory without copying it. The final 1 hands the stream
    // to the loader, which closes it on failure as well.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (loaded == nullptr)
    {
        return std::nullopt;
    }
    // RGBA32 fixes the byte order in memory as R, G, B, A on every platform, which the indexing
    // below relies on. The conversion makes a new surface, so the loaded one can go at once,
    // before the result is checked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr)
    {
        return std::nullopt;
    }
    DecodedPicture picture{rgba->w, rgba->h, {}, {}};
    picture.alpha.reserve(static_cast<size_t>(rgba->w) * rgba->h);
    picture.colours.reserve(static_cast<size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y)
    {
        // Rows are stepped by pitch, not by 4 x width, because SDL may pad the end of a row.
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
        {
            picture.alpha.push_back(row[4 * x + 3]);
            // The bytes 16, 32, 48 become 0x102030. Alpha is kept apart in its own vector, pushed
            // in the same order so that one index serves both.
            picture.colours.push_back((row[4 * x] << 16) | (row[4 * x + 1] << 8) | row[4 * x + 2]);
        }
    }
    SDL_FreeSurface(rgba);
    return picture;
}

std::optional<DecodedVideo> DecodeVideo(const std::string& bytes)
{
    // FFmpeg reads from a file here; the game's own reading from memory is the video layer's to test.
    testsupport::TemporaryFolder folder;
    // The folder is declared before the FFmpeg owners below, so it is destroyed after they have
    // closed the file.
    const std::string path = folder.PathWithSlash() + "video.mov";
    testsupport::WriteWholeFile(path, bytes);

    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
    {
        return std::nullopt;
    }
    // The owner holds the address of the local pointer because FFmpeg's closing function takes
    // one. The pointer must therefore be declared before its owner and outlive it.
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> formatOwner(&format, avformat_close_input);
    if (avformat_find_stream_info(format, nullptr) < 0)
    {
        return std::nullopt;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0)
    {
        return std::nullopt;
    }
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    // An unknown codec leaves the decoder null, and the condition below tests that first, before
    // anything uses it.
    AVCodecContext* decoder = codec == nullptr ? nullptr : avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> decoderOwner(&decoder, avcodec_free_context);
    if (decoder == nullptr || avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0)
    {
        return std::nullopt;
    }
    // Size and pixel format are read from the opened decoder. The frame count starts at 0 and is
    // raised by drain.
    DecodedVideo video{decoder->width, decoder->height, 0, false};
    const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(decoder->pix_fmt);
    video.hasAlpha = pixels != nullptr && (pixels->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        // One packet may yield no frame, one or several. The loop ends on any non-zero result,
        // whether the decoder wants more input, has finished or has failed.
        while (avcodec_receive_frame(decoder, frame) == 0)
        {
            ++video.frameCount;
        }
    };
    while (av_read_frame(format, packet) >= 0)
    {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) == 0)
        {
            drain();
        }
        // Every packet read holds a reference, so it is released here even when it belongs to
        // another stream or was refused.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended. It then gives out the frames it
    // was holding back, without which the count could fall short.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    return video;
}

std::optional<int> SoundMilliseconds(const std::string& bytes)
{
    if (!OpenMixer())
    {
        return std::nullopt;
    }
    // The mixer converts the sound to the format of the open device while loading, so the chunk's
    // length is in device bytes, not in those of the file.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (chunk == nullptr)
    {
        return std::nullopt;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Asks for the format actually in use, which may differ from the one requested when opening.
    Mix_QuerySpec(&frequency, &format, &channels);
    const int bytesPerSecond = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    // At 44100 Hz, two channels and 16 bits, a second is 176400 bytes, so 12348 bytes give 70 ms.
    // The product is taken in 64 bits because it can exceed 32, and the division rounds down.
    const int milliseconds = static_cast<int>(static_cast<long long>(chunk->alen) * 1000 / bytesPerSecond);
    Mix_FreeChunk(chunk);
    return milliseconds;
}

bool DecodesAsMusic(const std::string& bytes)
{
    if (!OpenMixer())
    {
        return false;
    }
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    // Loading is not enough: bytes taken as a type other than Ogg also give false. The type has to
    // be read before the music is freed.
    const bool decoded = music != nullptr && Mix_GetMusicType(music) == MUS_OGG;
    Mix_FreeMusic(music);
    return decoded;
}

bool DecodesAsFont(const std::string& bytes)
{
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
    {
        return false;
    }
    // The font goes on reading from the string's memory while it is open, so it is closed before
    // this function returns.
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 24);
    if (font == nullptr)
    {
        return false;
    }
    bool hasGlyphs = true;
    for (char c : std::string("Quillmere"))
    {
        hasGlyphs = hasGlyphs && TTF_GlyphIsProvided(font, static_cast<Uint16>(c)) != 0;
    }
    int width = 0, height = 0;
    // Having the glyphs is not enough, as the text must also measure to a size above zero. Both
    // results are settled before the font is closed.
    const bool measured = TTF_SizeUTF8(font, "Quillmere", &width, &height) == 0 && width > 0 && height > 0;
    TTF_CloseFont(font);
    return hasGlyphs && measured;
}

}
