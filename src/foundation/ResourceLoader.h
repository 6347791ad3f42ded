// The one reader of asset files: the common archive "common.dat" (searched first) and the archive of the case in play,
// and the hand-off queues between the threads that load and the main thread that makes textures and runs steps.
//
// Threads: every getter may run on any thread; it holds the archive lock only while it extracts bytes, and decodes,
// parses and hands over afterwards. The main loop gives the loader one piece of work per frame: one image's texture
// (HasImagesToFinish, FinishOneImage), else one ready step (HasReadySteps, RunOneStep). Locks: the archive lock, the
// texture-queue lock, the step lock, the music and font locks, and the lock of the textures given up off the main
// thread; no operation takes a second of them while holding one.
#pragma once

#include "foundation/SdlPointers.h"
#include "foundation/XmlDocument.h"
#include "foundation/ZipArchive.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Image;
class Video;
struct VideoDecodingState;

// An open TrueType font together with the archived bytes that it reads from for as long as it is open; fonts opened
// from one file share its bytes.
class ArchivedFont
{
public:
    ArchivedFont(std::shared_ptr<const FileBytes> bytes, TTF_Font* font, int pointSize)
        : bytes(std::move(bytes)), font(font), pointSize(pointSize), openedStyle(TTF_GetFontStyle(font))
    {
    }
    ~ArchivedFont() { TTF_CloseFont(font); }
    ArchivedFont(const ArchivedFont&) = delete;
    ArchivedFont& operator=(const ArchivedFont&) = delete;

    TTF_Font* Get() const { return font; }
    const FileBytes& Bytes() const { return *bytes; }
    int PointSize() const { return pointSize; }
    // The style as opened: the face's own bold or italic, before any style is set.
    int OpenedStyle() const { return openedStyle; }

private:
    std::shared_ptr<const FileBytes> bytes;
    TTF_Font* font;
    int pointSize;
    int openedStyle;
};

class ResourceLoader
{
public:
    // Work that only the main thread may do, queued by any thread.
    class LoadResourceStep
    {
    public:
        virtual ~LoadResourceStep() = default;
        virtual void Execute() = 0;
        // Whether the other step is of the same kind and acts on the same thing (a pending duplicate is not queued).
        virtual bool IsSameStep(const LoadResourceStep& other) const = 0;
        // The manager that queued the step, whose things it acts on; null for none.
        virtual const void* GetOwner() const { return nullptr; }
    };

    // Loads a case sprite sheet into the sprite manager that queued it, while that is the Case's (null: the Case's).
    class LoadImageStep : public LoadResourceStep
    {
    public:
        LoadImageStep(const std::string& spriteSheetId, const void* owner) : spriteSheetId(spriteSheetId), owner(owner)
        {
        }
        void Execute() override;
        bool IsSameStep(const LoadResourceStep& other) const override;
        const void* GetOwner() const override { return owner; }

    private:
        std::string spriteSheetId;
        const void* owner;
    };

    // Deletes a case sprite sheet from the Case's sprite manager.
    class DeleteImageStep : public LoadResourceStep
    {
    public:
        DeleteImageStep(const std::string& spriteSheetId, const void* owner)
            : spriteSheetId(spriteSheetId), owner(owner)
        {
        }
        void Execute() override;
        bool IsSameStep(const LoadResourceStep& other) const override;
        const void* GetOwner() const override { return owner; }

    private:
        std::string spriteSheetId;
        const void* owner;
    };

    // Opens a video's file and decoder.
    class LoadVideoStep : public LoadResourceStep
    {
    public:
        LoadVideoStep(Video* video, const void* owner) : video(video), owner(owner) {}
        void Execute() override;
        bool IsSameStep(const LoadResourceStep& other) const override;
        const void* GetOwner() const override { return owner; }

    private:
        Video* video;  // owned by its animation manager or screen
        const void* owner;
    };

    // Closes a video's decoder and frees its file, keeping its frames.
    class DeleteVideoStep : public LoadResourceStep
    {
    public:
        DeleteVideoStep(Video* video, const void* owner) : video(video), owner(owner) {}
        void Execute() override;
        bool IsSameStep(const LoadResourceStep& other) const override;
        const void* GetOwner() const override { return owner; }

    private:
        Video* video;
        const void* owner;
    };

    // Where the loader hands the audio it reads: the audio layer (AudioPlayer) unless a test puts a fake in its
    // place. Each call takes over the streams it is given.
    class AudioTarget
    {
    public:
        virtual ~AudioTarget() = default;
        virtual bool LoadSound(const std::string& id, SDL_RWops* stream) = 0;
        virtual void UnloadSound(const std::string& id) = 0;
        virtual bool LoadDialog(const std::string& id, SDL_RWops* stream) = 0;
        virtual void UnloadDialog(const std::string& id) = 0;
        // The streams read from memory that the loader keeps until RemoveMusic of the same id has returned.
        virtual bool AddMusic(const std::string& id, SDL_RWops* introStream, SDL_RWops* loopStream) = 0;
        virtual void RemoveMusic(const std::string& id) = 0;
    };

    // Created on first use, which is on the main thread at start-up before any other thread exists.
    static ResourceLoader* GetInstance();
    // The loader if it exists, without creating it (for images destroyed at exit).
    static ResourceLoader* FindInstance();
    // Main thread at exit, after the other threads have ended and after the renderer is gone.
    static void DestroyInstance();

    // The caller keeps ownership and keeps the target alive while it is set; null restores the audio layer. Tests.
    void SetAudioTarget(AudioTarget* target);

    // Archives. The common archive stays open for the program's life.
    bool LoadCommonResources(const std::string& archivePath);
    // Closes the case archive, then opens the given one; on failure no case archive is open.
    bool LoadCachedCase(const std::string& caseFilePath);
    void UnloadCase();
    // Sets the case archive aside and opens another one in its place until UnloadTemporaryCase. On failure the case
    // archive that was open before stays open, and false is returned.
    bool TemporarilyLoadCase(const std::string& caseFilePath);
    void UnloadTemporaryCase();

    // A new image decoded from the file, whose texture is made later on the main thread; null when the file is missing.
    std::unique_ptr<Image> LoadImage(const std::string& path);
    // Refills the image from the file; a missing file unloads the image's texture.
    void ReloadImage(Image* image, const std::string& path);
    // A picture of the common archive only; null when missing or not decodable.
    SurfacePointer LoadSurface(const std::string& path);
    // A document of the case archive only; null when no case archive is open or it has no such entry. A malformed
    // document, or one past the limits, throws QuillmereException. It is also the XML reader's document provider
    // while the loader exists.
    std::unique_ptr<XmlDocument> LoadDocument(const std::string& path,
                                              const XmlDocumentLimits& limits = gDefaultDocumentLimits);
    // A font of the common archive is extracted once while any font opened from it lives; the start-up fonts open
    // each of three files several times.
    std::unique_ptr<ArchivedFont> LoadFont(const std::string& path, int pointSize);

    // Sounds and dialog clips are the path followed by ".ogg". Music is two files: the intro, the path followed by
    // "A.ogg", and the loop, the path followed by "B.ogg". It is registered only when both come from the same archive;
    // their bytes are kept until the music is unloaded. A pair that the audio layer refuses leaves an earlier music of
    // the id, and its bytes, as they were.
    // Audio is loaded for a holder (a case's manager, the dialogs' voice lines) and unloaded by it: while a case that
    // another has replaced is not yet deleted, both may hold one id, and an unload frees the id's audio only once no
    // holder is left (the newest load's audio is the one kept). A null holder is the program itself, whose audio
    // stays for the whole run and is never unloaded through the loader.
    void LoadSound(const std::string& id, const std::string& path, const void* holder = nullptr);
    void UnloadSound(const std::string& id, const void* holder);
    void LoadDialog(const std::string& id, const std::string& path, const void* holder);
    void UnloadDialog(const std::string& id, const void* holder);
    void LoadMusic(const std::string& id, const std::string& path, const void* holder = nullptr);
    void UnloadMusic(const std::string& id, const void* holder);
    // Whether some holder holds the sound or the music of the id (the program's own audio has none).
    bool IsSoundHeld(const std::string& id);
    bool IsMusicHeld(const std::string& id);

    // The video file opened for decoding from memory (VideoDecodingState::Open), or null when the file is in neither
    // archive. Throws QuillmereException "Couldn't open video file!", "Couldn't find video stream info!" or "Couldn't
    // open codec!" after freeing what it made. The archive lock is held only while the bytes are extracted.
    std::unique_ptr<VideoDecodingState> LoadVideo(const std::string& path);

    // A copy of the file's bytes (common archive first, then the case archive); nullopt when missing, or when it
    // cannot be extracted (damaged, encrypted, past ZipArchive::MaximumEntrySize).
    std::optional<FileBytes> ReadFile(const std::string& path);
    // The SHA-256 digest of the file's bytes, taken while they stream through under the archive lock; 32 zero bytes
    // when the file is missing or cannot be read whole.
    std::array<uint8_t, 32> HashFile(const std::string& path);

    // Images whose pixels are decoded and whose texture must be made on the main thread.
    void QueueImageForTexture(Image* image);
    // Also true while a texture given up by another thread waits to be destroyed on the main thread.
    bool HasImagesToFinish();
    // Main thread: destroys the textures given up by other threads, then makes the texture of the first queued image.
    void FinishOneImage();
    void RemoveImageToFinish(Image* image);
    void ClearImagesToFinish();
    // A texture given up by another thread: the main thread destroys it in FinishOneImage, or at shut-down before the
    // renderer goes. The queue outlives any one loader, so a thread that finds no loader never makes one.
    static void QueueTextureForDestruction(SDL_Texture* texture);
    // Main thread: destroys every texture that other threads have given up.
    static void DestroyQueuedTextures();

    // Steps for case sprite sheets; an empty id is ignored, and so is a duplicate of a step still pending. The owner
    // is the sprite manager that queues them: they act on its sheets only, and go with it (ForgetStepsOf).
    void AddImageIdToLoadList(const std::string& spriteSheetId, const void* owner = nullptr);
    void AddImageIdToDeleteList(const std::string& spriteSheetId, const void* owner = nullptr);
    // Steps for videos; a null video is ignored, and so is a duplicate of a step still pending. The owner is the
    // manager that owns the video.
    void AddVideoToLoadList(Video* video, const void* owner = nullptr);
    void AddVideoToDeleteList(Video* video, const void* owner = nullptr);
    // Main thread: drops every pending and ready step of the owner, which is going (a case deleted before its steps
    // ran, so that none acts on its freed things or on another case's).
    void ForgetStepsOf(const void* owner);
    // Appends the step unless a pending step is the same step. Any thread.
    void QueueStep(std::unique_ptr<LoadResourceStep> step);
    // Main thread: releases every pending step, in order, to the ready steps.
    void FlushSteps();
    // Main thread.
    bool HasReadySteps() const;
    // Main thread: executes and deletes the first ready step.
    void RunOneStep();

private:
    ResourceLoader();
    ~ResourceLoader();
    friend struct std::default_delete<ResourceLoader>;

    // Under the archive lock: the common archive first, then (when searchCase) the case archive.
    std::optional<FileBytes> Extract(const std::string& path, bool searchCommon, bool searchCase);
    // Each true when the audio layer took the audio.
    bool LoadClip(const std::string& id, const std::string& path, bool dialog);
    bool LoadMusicPair(const std::string& id, const std::string& path);

    enum class HeldAudio
    {
        Sound,
        Dialog,
        Music,
    };
    // True when the holder is new to the id.
    bool AddHolder(HeldAudio kind, const std::string& id, const void* holder);
    // True when the holder was the id's last one: its audio is to be freed.
    bool RemoveHolder(HeldAudio kind, const std::string& id, const void* holder);
    bool IsHeld(HeldAudio kind, const std::string& id);
    // LoadClip for a holder of a sound or a dialog clip.
    void LoadHeldClip(HeldAudio kind, const std::string& id, const std::string& path, const void* holder);

    std::mutex archiveMutex;
    std::unique_ptr<ZipArchive> commonArchive;
    std::unique_ptr<ZipArchive> caseArchive;
    std::unique_ptr<ZipArchive> keptCaseArchive;

    // Font files of the common archive by lower-case name; emptied when the common archive changes.
    std::mutex fontMutex;
    std::map<std::string, std::weak_ptr<const FileBytes>> commonFontBytes;

    std::mutex musicMutex;
    std::map<std::string, FileBytes> musicBuffers;
    std::atomic<AudioTarget*> audioTarget;
    std::mutex holderMutex;
    std::map<std::pair<HeldAudio, std::string>, std::set<const void*>> audioHolders;

    std::mutex textureQueueMutex;
    std::deque<Image*> imagesAwaitingTexture;

    std::mutex stepMutex;
    std::deque<std::unique_ptr<LoadResourceStep>> pendingSteps;
    // Touched only by the main thread, so it has no lock.
    std::deque<std::unique_ptr<LoadResourceStep>> readySteps;
};
