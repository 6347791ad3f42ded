// Archive lookups, the texture queue and the step queues of the resource loader.
#include "foundation/ResourceLoader.h"

#include "foundation/AudioPlayer.h"
#include "foundation/CaseServices.h"
#include "foundation/Image.h"
#include "foundation/Video.h"
#include "foundation/VideoInputStream.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlReader.h"

#include <cryptopp/sha.h>

#include <algorithm>
#include <cctype>

namespace
{

// At exit the loader may go before other single objects whose images still ask for it. Its pointer is cleared
// before the loader is destroyed (a unique_ptr's own destructor clears it after, a store the compiler may drop as
// the object ends), so that FindInstance never hands out a loader that is gone.
struct InstanceHolder
{
    // reset() stores null before it runs the deleter, so FindInstance already returns null while
    // the loader's own destructor is at work.
    ~InstanceHolder() { loader.reset(); }

    std::unique_ptr<ResourceLoader> loader;
};
InstanceHolder gInstanceHolder;
// A second name for the holder's pointer, so that the functions below read and reset the very
// pointer that the holder clears at exit.
std::unique_ptr<ResourceLoader>& gInstance = gInstanceHolder.loader;

// Forwards to the static functions of AudioPlayer. It has no state of its own, so one object can
// serve as the default target for the whole program.
class AudioPlayerTarget : public ResourceLoader::AudioTarget
{
public:
    bool LoadSound(const std::string& id, SDL_RWops* stream) override { return AudioPlayer::LoadSound(id, stream); }
    void UnloadSound(const std::string& id) override { AudioPlayer::UnloadSound(id); }
    bool LoadDialog(const std::string& id, SDL_RWops* stream) override { return AudioPlayer::LoadDialog(id, stream); }
    void UnloadDialog(const std::string& id) override { AudioPlayer::UnloadDialog(id); }
    bool AddMusic(const std::string& id, SDL_RWops* introStream, SDL_RWops* loopStream) override
    {
        return AudioPlayer::AddMusic(id, introStream, loopStream);
    }
    void RemoveMusic(const std::string& id) override { AudioPlayer::RemoveMusic(id); }
};

AudioPlayerTarget gAudioPlayerTarget;

// Textures given up off the main thread, kept apart from any loader instance.
struct GivenUpTextures
{
    std::mutex mutex;
    std::vector<SDL_Texture*> textures;
};

GivenUpTextures& GetGivenUpTextures()
{
    // Never destroyed: images held by static objects may give up textures after every other static object is gone.
    static GivenUpTextures* const given = new GivenUpTextures();
    return *given;
}

// A free function, because the XML reader is given a plain function address. It finds the loader
// at the time of the call instead of keeping a pointer to it.
std::unique_ptr<XmlDocument> ProvideDocument(const std::string& path, const XmlDocumentLimits& limits)
{
    return ResourceLoader::GetInstance()->LoadDocument(path, limits);
}

// Makes a read-only stream that points into the bytes without copying them, so the bytes must
// outlive the stream. SDL takes the size as an int and returns null for a size of zero.
SDL_RWops* StreamOver(const FileBytes& bytes)
{
    return SDL_RWFromConstMem(bytes.data.get(), static_cast<int>(bytes.size));
}

}

// The check and the creation take no lock, so two threads making the first call together could
// both create a loader; hence the rule that the first call comes before other threads start.
ResourceLoader* ResourceLoader::GetInstance()
{
    if (!gInstance)
    {
        gInstance.reset(new ResourceLoader());
    }
    return gInstance.get();
}

ResourceLoader* ResourceLoader::FindInstance()
{
    return gInstance.get();
}

// Does nothing when there is no loader. A later GetInstance would create a fresh one, without
// archives, so FindInstance is the call to use during shut-down.
void ResourceLoader::DestroyInstance()
{
    gInstance.reset();
}

// From here on the XML reader gets its documents through this loader, by way of ProvideDocument.
ResourceLoader::ResourceLoader() : audioTarget(&gAudioPlayerTarget)
{
    XmlReader::SetDocumentProvider(&ProvideDocument);
}

ResourceLoader::~ResourceLoader()
{
    // Without this the reader would keep calling ProvideDocument, whose GetInstance would create a
    // new loader after this one has gone.
    XmlReader::SetDocumentProvider(nullptr);
}

void ResourceLoader::SetAudioTarget(AudioTarget* target)
{
    // The pointer is atomic because loading threads read it without a lock. A call that has
    // already fetched the old target goes on using it.
    audioTarget.store(target != nullptr ? target : &gAudioPlayerTarget);
}

bool ResourceLoader::LoadCommonResources(const std::string& archivePath)
{
    // Opened before any lock is taken and before the member changes, so a failed open leaves the
    // earlier common archive and its font cache in place.
    std::unique_ptr<ZipArchive> archive = ZipArchive::Open(archivePath);
    if (!archive)
    {
        return false;
    }
    {
        // The inner block releases the archive lock before the font lock is taken, which keeps to
        // the rule of never holding two.
        std::lock_guard lock(archiveMutex);
        commonArchive = std::move(archive);
    }
    std::lock_guard lock(fontMutex);
    // Drops the weak references to files of the replaced archive, so that the next LoadFont
    // extracts from the new one. Fonts already open hold their bytes through their own shared
    // pointers and are not affected.
    commonFontBytes.clear();
    return true;
}

bool ResourceLoader::LoadCachedCase(const std::string& caseFilePath)
{
    std::lock_guard lock(archiveMutex);
    // Assigning the result of Open directly would close the old archive only after the new one had
    // been opened; the reset closes it first.
    caseArchive.reset();
    caseArchive = ZipArchive::Open(caseFilePath);
    return caseArchive != nullptr;
}

void ResourceLoader::UnloadCase()
{
    std::lock_guard lock(archiveMutex);
    caseArchive.reset();
}

bool ResourceLoader::TemporarilyLoadCase(const std::string& caseFilePath)
{
    std::lock_guard lock(archiveMutex);
    std::unique_ptr<ZipArchive> archive = ZipArchive::Open(caseFilePath);
    if (!archive)
    {
        // The case archive stays as it was: another case's files never answer for the one that failed to open.
        return false;
    }
    // There is room for one archive set aside, so calls must not nest: a second call before
    // UnloadTemporaryCase would overwrite the kept archive with the first temporary one.
    keptCaseArchive = std::move(caseArchive);
    caseArchive = std::move(archive);
    return true;
}

void ResourceLoader::UnloadTemporaryCase()
{
    std::lock_guard lock(archiveMutex);
    // Closes the temporary archive and empties keptCaseArchive. When no case was open before, the
    // kept pointer is null and no case archive is open afterwards. For the same reason a call
    // without a temporary case closes the current one.
    caseArchive = std::move(keptCaseArchive);
}

// Returns the bytes by value, so that callers decode or parse them after the lock is released. A
// file that the common archive does not yield falls through to the case archive; with both flags
// set, a common file hides a case file of the same path.
std::optional<FileBytes> ResourceLoader::Extract(const std::string& path, bool searchCommon, bool searchCase)
{
    std::lock_guard lock(archiveMutex);
    if (searchCommon && commonArchive)
    {
        if (std::optional<FileBytes> bytes = commonArchive->Extract(path))
        {
            return bytes;
        }
    }
    if (searchCase && caseArchive)
    {
        return caseArchive->Extract(path);
    }
    return std::nullopt;
}

std::unique_ptr<Image> ResourceLoader::LoadImage(const std::string& path)
{
    const std::optional<FileBytes> bytes = Extract(path, true, true);
    if (!bytes)
    {
        return nullptr;
    }
    std::unique_ptr<Image> image = Image::CreateFromRWops(StreamOver(*bytes), false);
    image->SetResourceLoaderSource(path);
    return image;
}

// Refills the existing object instead of making a new one, so pointers held to the image stay
// good.
void ResourceLoader::ReloadImage(Image* image, const std::string& path)
{
    const std::optional<FileBytes> bytes = Extract(path, true, true);
    if (!bytes)
    {
        image->UnloadTexture();
        return;
    }
    image->ReloadFromRWops(StreamOver(*bytes), false);
}

SurfacePointer ResourceLoader::LoadSurface(const std::string& path)
{
    // The case archive is left out, so a case can neither supply nor replace these pictures.
    const std::optional<FileBytes> bytes = Extract(path, true, false);
    if (!bytes)
    {
        return nullptr;
    }
    return Image::DecodePicture(StreamOver(*bytes));
}

std::unique_ptr<XmlDocument> ResourceLoader::LoadDocument(const std::string& path, const XmlDocumentLimits& limits)
{
    // The reverse of LoadSurface: the common archive is left out, so a document there never hides
    // the one of the case.
    const std::optional<FileBytes> bytes = Extract(path, false, true);
    if (!bytes)
    {
        return nullptr;
    }
    auto document = std::make_unique<XmlDocument>();
    // Declared after the bytes, so it is destroyed first: the stream is closed while its memory
    // still exists, also when the parsing throws.
    const RWopsPointer stream(StreamOver(*bytes));
    document->LoadFileFromRWops(stream.get(), limits);
    return document;
}

// Looks for bytes that an open font still shares, then extracts from the common archive, then from
// the case archive. Two threads may both miss the cache and extract the same file; each font keeps
// the bytes it was opened on, and the later store is the one found next time.
std::unique_ptr<ArchivedFont> ResourceLoader::LoadFont(const std::string& path, int pointSize)
{
    std::string key = path;
    // One file asked for in different letter cases gets one cache entry. The parameter is an
    // unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    std::shared_ptr<const FileBytes> bytes;
    {
        std::lock_guard lock(fontMutex);
        const auto found = commonFontBytes.find(key);
        if (found != commonFontBytes.end())
        {
            // Gives null once the last font opened from the file has gone; the file is then
            // extracted again and the stale entry overwritten.
            bytes = found->second.lock();
        }
    }
    if (!bytes)
    {
        if (std::optional<FileBytes> common = Extract(path, true, false))
        {
            bytes = std::make_shared<const FileBytes>(std::move(*common));
            std::lock_guard lock(fontMutex);
            commonFontBytes[key] = bytes;
        }
        else if (std::optional<FileBytes> own = Extract(path, false, true))
        {
            // Bytes from a case are not cached: the cache is not emptied when the case changes, so
            // another case asking for the same path could be given the wrong file.
            bytes = std::make_shared<const FileBytes>(std::move(*own));
        }
        else
        {
            return nullptr;
        }
    }
    // The 1 makes SDL_ttf close the stream itself, also when opening fails. The font goes on
    // reading from the bytes, which is why they are handed to the ArchivedFont along with it.
    TTF_Font* font = TTF_OpenFontRW(StreamOver(*bytes), 1, pointSize);
    if (font == nullptr)
    {
        return nullptr;
    }
    return std::make_unique<ArchivedFont>(std::move(bytes), font, pointSize);
}

bool ResourceLoader::LoadClip(const std::string& id, const std::string& path, bool dialog)
{
    AudioTarget* target = audioTarget.load();
    const std::optional<FileBytes> bytes = Extract(path + ".ogg", true, true);
    if (!bytes)
    {
        return false;
    }
    // The clip is decoded before the call returns, so the bytes may go afterwards.
    return dialog ? target->LoadDialog(id, StreamOver(*bytes)) : target->LoadSound(id, StreamOver(*bytes));
}

bool ResourceLoader::AddHolder(HeldAudio kind, const std::string& id, const void* holder)
{
    // A null holder is never recorded, so audio of the program itself does not show up in IsHeld.
    if (holder == nullptr)
    {
        return false;
    }
    std::lock_guard lock(holderMutex);
    // Holders form a set, not a count: a holder that loads one id twice is recorded once, and its
    // first unload gives the id up.
    return audioHolders[{kind, id}].insert(holder).second;
}

bool ResourceLoader::RemoveHolder(HeldAudio kind, const std::string& id, const void* holder)
{
    std::lock_guard lock(holderMutex);
    const auto entry = audioHolders.find({kind, id});
    // Covers an unknown id, a holder that never loaded it and a second unload by the same holder,
    // as well as a null holder, which AddHolder never stores. In each case the caller frees
    // nothing.
    if (entry == audioHolders.end() || entry->second.erase(holder) == 0)
    {
        return false;
    }
    if (!entry->second.empty())
    {
        return false;
    }
    // Empty sets are removed because IsHeld tests only whether the key exists.
    audioHolders.erase(entry);
    return true;
}

bool ResourceLoader::IsHeld(HeldAudio kind, const std::string& id)
{
    std::lock_guard lock(holderMutex);
    return audioHolders.contains({kind, id});
}

// The holder is counted before the load, so that an unload by another holder meanwhile keeps the id; a failed load
// gives up a holder that it made (there is nothing of its own to free), and leaves one that held the id before.
void ResourceLoader::LoadHeldClip(HeldAudio kind, const std::string& id, const std::string& path, const void* holder)
{
    const bool isNewHolder = AddHolder(kind, id, holder);
    if (!LoadClip(id, path, kind == HeldAudio::Dialog) && isNewHolder)
    {
        RemoveHolder(kind, id, holder);
    }
}

void ResourceLoader::LoadSound(const std::string& id, const std::string& path, const void* holder)
{
    LoadHeldClip(HeldAudio::Sound, id, path, holder);
}

void ResourceLoader::UnloadSound(const std::string& id, const void* holder)
{
    // With holders A and B on one id, the unload by A returns false here and the sound stays; the
    // unload by B finds the set empty and frees it.
    if (RemoveHolder(HeldAudio::Sound, id, holder))
    {
        audioTarget.load()->UnloadSound(id);
    }
}

void ResourceLoader::LoadDialog(const std::string& id, const std::string& path, const void* holder)
{
    LoadHeldClip(HeldAudio::Dialog, id, path, holder);
}

void ResourceLoader::UnloadDialog(const std::string& id, const void* holder)
{
    if (RemoveHolder(HeldAudio::Dialog, id, holder))
    {
        audioTarget.load()->UnloadDialog(id);
    }
}

bool ResourceLoader::IsSoundHeld(const std::string& id)
{
    return IsHeld(HeldAudio::Sound, id);
}

bool ResourceLoader::IsMusicHeld(const std::string& id)
{
    return IsHeld(HeldAudio::Music, id);
}

void ResourceLoader::LoadMusic(const std::string& id, const std::string& path, const void* holder)
{
    // The same order and the same undoing as in LoadHeldClip, but for a pair of files.
    const bool isNewHolder = AddHolder(HeldAudio::Music, id, holder);
    if (!LoadMusicPair(id, path) && isNewHolder)
    {
        RemoveHolder(HeldAudio::Music, id, holder);
    }
}

bool ResourceLoader::LoadMusicPair(const std::string& id, const std::string& path)
{
    const std::string introPath = path + "A.ogg";
    const std::string loopPath = path + "B.ogg";
    std::optional<FileBytes> intro;
    std::optional<FileBytes> loop;
    {
        // Both parts come from one archive: an intro in "common.dat" never pairs with a loop of the case.
        std::lock_guard lock(archiveMutex);
        if (commonArchive)
        {
            intro = commonArchive->Extract(introPath);
            if (intro)
            {
                loop = commonArchive->Extract(loopPath);
            }
        }
        // Tried only when the common archive has no intro. If it has the intro but no loop, the
        // case archive is not asked and the load fails.
        if (!intro && caseArchive)
        {
            intro = caseArchive->Extract(introPath);
            loop = caseArchive->Extract(loopPath);
        }
    }
    if (!intro || !loop)
    {
        return false;
    }
    // The target gets the new streams before the old buffers are touched, because an earlier music
    // of this id may still be reading from them until it is replaced.
    if (!audioTarget.load()->AddMusic(id, StreamOver(*intro), StreamOver(*loop)))
    {
        // A refused pair leaves the music registered before, and the bytes that it streams from, as they were.
        return false;
    }
    // The music reads these bytes while it plays; they live until the music is unloaded.
    std::lock_guard lock(musicMutex);
    // Replaces, and so frees, the buffers of an earlier music of the id. The streams already point
    // into these bytes, so this relies on the move keeping the memory at its address.
    musicBuffers.insert_or_assign(id + "_A", std::move(*intro));
    musicBuffers.insert_or_assign(id + "_B", std::move(*loop));
    return true;
}

void ResourceLoader::UnloadMusic(const std::string& id, const void* holder)
{
    if (!RemoveHolder(HeldAudio::Music, id, holder))
    {
        return;
    }
    // Must come before the erasing below: until it returns, the music may still read from the
    // buffers.
    audioTarget.load()->RemoveMusic(id);
    std::lock_guard lock(musicMutex);
    musicBuffers.erase(id + "_A");
    musicBuffers.erase(id + "_B");
}

std::optional<FileBytes> ResourceLoader::ReadFile(const std::string& path)
{
    return Extract(path, true, true);
}

std::unique_ptr<VideoDecodingState> ResourceLoader::LoadVideo(const std::string& path)
{
    std::optional<FileBytes> bytes = Extract(path, true, true);
    if (!bytes)
    {
        return nullptr;
    }
    return VideoDecodingState::Open(std::move(*bytes));
}

std::array<uint8_t, 32> ResourceLoader::HashFile(const std::string& path)
{
    std::array<uint8_t, 32> digest{};
    static_assert(CryptoPP::SHA256::DIGESTSIZE == 32);
    // The bytes stream through the digest, so that a large entry is never held whole.
    CryptoPP::SHA256 hash;
    // Called once for each piece, in file order, so the digest equals that of the whole file.
    const ZipArchive::PieceReceiver feed = [&hash](const uint8_t* data, size_t size) { hash.Update(data, size); };
    // Held for the whole reading, unlike in Extract's callers, since the pieces come straight from
    // the open archive. Other lookups wait until a large file is done.
    std::lock_guard lock(archiveMutex);
    for (ZipArchive* archive : {commonArchive.get(), caseArchive.get()})
    {
        if (archive != nullptr)
        {
            if (archive->ReadInPieces(path, feed))
            {
                hash.Final(digest.data());
                return digest;
            }
            // A read that failed midway may already have fed some pieces. Restarting discards
            // them, so that the case archive's file is hashed from a clean state.
            hash.Restart();
        }
    }
    return digest;
}

// The queue does not own the image. An image destroyed while it waits must first be taken out with
// RemoveImageToFinish, or FinishOneImage would use a freed object.
void ResourceLoader::QueueImageForTexture(Image* image)
{
    std::lock_guard lock(textureQueueMutex);
    imagesAwaitingTexture.push_back(image);
}

bool ResourceLoader::HasImagesToFinish()
{
    {
        // Checked in a block of its own, so that its lock is released before the queue's lock is
        // taken. Counting these textures makes the main loop call FinishOneImage even when no
        // image waits.
        GivenUpTextures& given = GetGivenUpTextures();
        std::lock_guard lock(given.mutex);
        if (!given.textures.empty())
        {
            return true;
        }
    }
    std::lock_guard lock(textureQueueMutex);
    return !imagesAwaitingTexture.empty();
}

void ResourceLoader::FinishOneImage()
{
    // Runs before the queue lock is taken, as it takes a lock of its own, and also when no image
    // is queued.
    DestroyQueuedTextures();
    std::lock_guard lock(textureQueueMutex);
    if (imagesAwaitingTexture.empty())
    {
        return;
    }
    Image* image = imagesAwaitingTexture.front();
    // The mutex is not recursive, so making the texture must not call back into functions that
    // lock this queue, such as QueueImageForTexture.
    imagesAwaitingTexture.pop_front();
    // Under the lock, so that an image being destroyed on another thread waits until its texture exists.
    image->CreateTextureFromSurface();
}

void ResourceLoader::RemoveImageToFinish(Image* image)
{
    std::lock_guard lock(textureQueueMutex);
    // Removes every occurrence, as QueueImageForTexture does not check whether the image is
    // already waiting.
    std::erase(imagesAwaitingTexture, image);
}

void ResourceLoader::ClearImagesToFinish()
{
    std::lock_guard lock(textureQueueMutex);
    imagesAwaitingTexture.clear();
}

void ResourceLoader::QueueTextureForDestruction(SDL_Texture* texture)
{
    GivenUpTextures& given = GetGivenUpTextures();
    std::lock_guard lock(given.mutex);
    given.textures.push_back(texture);
}

void ResourceLoader::DestroyQueuedTextures()
{
    std::vector<SDL_Texture*> textures;
    {
        GivenUpTextures& given = GetGivenUpTextures();
        std::lock_guard lock(given.mutex);
        // Takes the whole list in one exchange, so that other threads can go on giving up textures
        // while SDL destroys these without the lock held.
        textures.swap(given.textures);
    }
    for (SDL_Texture* texture : textures)
    {
        SDL_DestroyTexture(texture);
    }
}

void ResourceLoader::AddImageIdToLoadList(const std::string& spriteSheetId, const void* owner)
{
    if (!spriteSheetId.empty())
    {
        QueueStep(std::make_unique<LoadImageStep>(spriteSheetId, owner));
    }
}

void ResourceLoader::AddImageIdToDeleteList(const std::string& spriteSheetId, const void* owner)
{
    if (!spriteSheetId.empty())
    {
        QueueStep(std::make_unique<DeleteImageStep>(spriteSheetId, owner));
    }
}

void ResourceLoader::AddVideoToLoadList(Video* video, const void* owner)
{
    if (video != nullptr)
    {
        QueueStep(std::make_unique<LoadVideoStep>(video, owner));
    }
}

void ResourceLoader::AddVideoToDeleteList(Video* video, const void* owner)
{
    if (video != nullptr)
    {
        QueueStep(std::make_unique<DeleteVideoStep>(video, owner));
    }
}

void ResourceLoader::ForgetStepsOf(const void* owner)
{
    // Null is shared by all steps queued without an owner, so it identifies nobody and must not
    // remove them.
    if (owner == nullptr)
    {
        return;
    }
    const auto isOwners = [owner](const std::unique_ptr<LoadResourceStep>& step) { return step->GetOwner() == owner; };
    {
        std::lock_guard lock(stepMutex);
        std::erase_if(pendingSteps, isOwners);
    }
    // Outside the lock, since only the main thread touches the ready steps. Both queues must be
    // searched, because a flush may already have moved some of the owner's steps.
    std::erase_if(readySteps, isOwners);
}

void ResourceLoader::QueueStep(std::unique_ptr<LoadResourceStep> step)
{
    std::lock_guard lock(stepMutex);
    // Compares with pending steps only. Once a step has been flushed, an equal one can be queued
    // again, even if the first has not run yet.
    const bool pending = std::any_of(pendingSteps.begin(), pendingSteps.end(),
                                     [&step](const auto& queued) { return queued->IsSameStep(*step); });
    if (!pending)
    {
        pendingSteps.push_back(std::move(step));
    }
}

void ResourceLoader::FlushSteps()
{
    std::lock_guard lock(stepMutex);
    for (auto& step : pendingSteps)
    {
        // Added behind ready steps that have not run yet, so steps run in the order in which they
        // were queued across several flushes.
        readySteps.push_back(std::move(step));
    }
    pendingSteps.clear();
}

bool ResourceLoader::HasReadySteps() const
{
    return !readySteps.empty();
}

void ResourceLoader::RunOneStep()
{
    if (readySteps.empty())
    {
        return;
    }
    // The step leaves the queue only after it has run; it may queue further steps meanwhile.
    readySteps.front()->Execute();
    // Flushing adds steps at the back, so the front is still the step that has just run; popping
    // it deletes it.
    readySteps.pop_front();
}

void ResourceLoader::LoadImageStep::Execute()
{
    // Looked up when the step runs, not when it is queued: if no case services exist by then, the
    // step does nothing.
    if (CaseServices* services = CaseServices::Get())
    {
        services->LoadCaseSpriteSheet(spriteSheetId, owner);
    }
}

bool ResourceLoader::LoadImageStep::IsSameStep(const LoadResourceStep& other) const
{
    // The cast gives null for another kind of step, so a load and a delete of one sheet are never
    // taken as duplicates. The owner counts too, because two managers may use the same sheet id.
    const auto* same = dynamic_cast<const LoadImageStep*>(&other);
    return same != nullptr && same->spriteSheetId == spriteSheetId && same->owner == owner;
}

void ResourceLoader::DeleteImageStep::Execute()
{
    // As for loading, a step that runs when there are no case services is dropped without effect.
    if (CaseServices* services = CaseServices::Get())
    {
        services->DeleteCaseSpriteSheet(spriteSheetId, owner);
    }
}

bool ResourceLoader::DeleteImageStep::IsSameStep(const LoadResourceStep& other) const
{
    const auto* same = dynamic_cast<const DeleteImageStep*>(&other);
    return same != nullptr && same->spriteSheetId == spriteSheetId && same->owner == owner;
}

void ResourceLoader::LoadVideoStep::Execute()
{
    // The step holds a bare pointer, so the video must still exist here. Its manager ensures that
    // by passing itself as the owner and calling ForgetStepsOf before its videos go.
    video->LoadFile();
}

bool ResourceLoader::LoadVideoStep::IsSameStep(const LoadResourceStep& other) const
{
    const auto* same = dynamic_cast<const LoadVideoStep*>(&other);
    // The owner is not compared: the pointer alone identifies the video, whereas a sheet id needs
    // its manager as well.
    return same != nullptr && same->video == video;
}

void ResourceLoader::DeleteVideoStep::Execute()
{
    // Needs a living video just as loading does, since the step frees the file and not the Video
    // object.
    video->UnloadFile();
}

bool ResourceLoader::DeleteVideoStep::IsSameStep(const LoadResourceStep& other) const
{
    // A waiting load of the same video is another kind of step and does not match, so both stay
    // queued and run in their order.
    const auto* same = dynamic_cast<const DeleteVideoStep*>(&other);
    return same != nullptr && same->video == video;
}
