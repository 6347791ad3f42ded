// Entry generation: pictures are drawn on the calling thread, the encoder runs of tones and videos on a few SDL
// threads at once, since each run is a separate process that mostly waits for itself.
#include "EntryMaker.h"

#include "Pictures.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

namespace content
{

namespace
{

// Keeps the trailing slash, so "work/sounds/a.ogg" gives "work/sounds/"; a path without a slash
// gives an empty string.
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ReadOrThrow(const std::string& path)
{
    std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes)
    {
        throw QuillmereException("Couldn't read " + path);
    }
    return std::move(*bytes);
}

// Fill jobs completely before calling RunAll: the workers read the vector without a lock and share
// only the counter and the first error.
struct JobQueue
{
    std::vector<std::function<void()>> jobs;
    std::atomic<size_t> next{0};
    std::mutex errorLock;
    std::string firstError;

    static int Work(void* data)
    {
        auto* queue = static_cast<JobQueue*>(data);
        // The atomic increment hands each index to one thread. With three jobs and two threads, 0,
        // 1 and 2 are run, and the values 3 and 4 end the two loops.
        for (size_t i = queue->next++; i < queue->jobs.size(); i = queue->next++)
        {
            try
            {
                queue->jobs[i]();
            }
            catch (const std::exception& error)
            {
                // A failed job doesn't stop the queue; the remaining jobs still run, and only the
                // first message recorded is kept.
                std::lock_guard<std::mutex> guard(queue->errorLock);
                if (queue->firstError.empty())
                {
                    queue->firstError = error.what();
                }
            }
        }
        return 0;
    }

    void RunAll()
    {
        const int count = std::clamp(SDL_GetCPUCount(), 1, 8);
        std::vector<SDL_Thread*> threads;
        for (int i = 0; i < count; ++i)
        {
            SDL_Thread* thread = SDL_CreateThread(&JobQueue::Work, "ContentBuilderThread", this);
            if (thread == nullptr)
            {
                // Fewer threads than planned is no error, because those already started drain the
                // whole queue.
                break;
            }
            threads.push_back(thread);
        }
        if (threads.empty())
        {
            // Without a single thread the calling thread does all the work itself.
            Work(this);
        }
        for (SDL_Thread* thread : threads)
        {
            SDL_WaitThread(thread, nullptr);
        }
        // Every worker has been joined by now, so firstError is read without its lock, and the
        // throw happens on the calling thread.
        if (!firstError.empty())
        {
            throw QuillmereException(firstError);
        }
    }
};

}

ArchiveEntries MakeEntries(const std::vector<ManifestEntry>& entries, const std::string& workFolder,
                           const BuildSettings& settings, std::vector<std::string>& inputs)
{
    LabelWriter labels(settings.labelFontPath);
    JobQueue encoder;
    std::vector<std::pair<std::string, std::string>> files;  // entry name, work file
    for (const ManifestEntry& entry : entries)
    {
        // A Metadata path is a bare element name, so "portrait" becomes "metadata/portrait.png"
        // under the work folder.
        const std::string workPath =
            workFolder + (entry.kind == EntryKind::Metadata ? "metadata/" + entry.path + ".png" : entry.path);
        if (!platform::CreateFolders(ParentOf(workPath)))
        {
            throw QuillmereException("Couldn't create the folder " + ParentOf(workPath));
        }
        files.emplace_back(entry.path, workPath);
        switch (entry.kind)
        {
        case EntryKind::Font:
            // Fonts are read straight from the font folder at the end, so the work path is
            // replaced here.
            files.back().second = settings.fontFolder + entry.source;
            inputs.push_back(files.back().second);
            break;
        case EntryKind::Image:
        case EntryKind::Grid:
        case EntryKind::Rows:
        case EntryKind::Metadata:
            SavePng(DrawPicture(entry, labels).get(), workPath);
            break;
        case EntryKind::Sound:
            // The path is captured by value because it ends with this iteration; entry and
            // settings belong to the caller and outlive RunAll.
            encoder.jobs.push_back([&entry, workPath, &settings] { MakeTone(entry, workPath, settings.programs); });
            break;
        case EntryKind::Video:
        {
            const std::string posterPath = workPath + ".poster.png";
            // The poster must exist before the encoder starts, and it is drawn here because the
            // font cache in labels has no lock.
            SavePng(DrawVideoPoster(entry, labels).get(), posterPath);
            encoder.jobs.push_back([&entry, workPath, posterPath, &settings] {
                MakeVideo(entry, posterPath, settings.labelFontPath, workPath, settings.programs);
            });
            break;
        }
        }
    }
    // Tones and videos exist only once this returns, so reading the files back has to come after
    // it.
    encoder.RunAll();

    ArchiveEntries bytes;
    for (const auto& [name, path] : files)
    {
        bytes.emplace(name, ReadOrThrow(path));
    }
    return bytes;
}

}
