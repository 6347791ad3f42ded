// The single-instance claim over a lock file and a Unix domain socket, with the peer's user checked on both sides.
#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Gives one process per key and user a claim, and lets a later process send the holder a raise
// request. NamesFor turns the key into a lock path and socket address for both Claim and
// SendRaiseRequest, so the two sides meet only when key, user and XDG_RUNTIME_DIR lead to the same
// names. The holder must call TakeRaiseRequest repeatedly, since connections are accepted and read
// only there, without blocking. The claim lasts as long as the SingleInstance object that Claim
// returns.
const char RaiseRequest[] = "raise\n";
// Leaves out the terminating zero: six bytes are sent and compared.
const size_t RaiseRequestLength = sizeof(RaiseRequest) - 1;
// Connections that have not sent their request yet; beyond this the oldest is dropped.
const size_t MaximumWaitingConnections = 16;
// Applies to the escaped text, not the key: 30 slashes become 90 characters and are hashed.
const size_t MaximumEncodedKeyLength = 64;

// The key made safe for a file name: letters, digits, '.', '_' and '-' stay, every other byte becomes %XX. A key too
// long for a socket name becomes the hexadecimal FNV-1a hash of its bytes.
std::string EncodeKey(const std::string& key)
{
    std::string encoded;
    // Unsigned, so that a byte such as 0xC3 prints as %C3 and not as a sign-extended negative
    // number.
    for (unsigned char c : key)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-')
        {
            encoded += static_cast<char>(c);
        }
        else
        {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            encoded += escaped;
        }
    }
    if (encoded.size() > MaximumEncodedKeyLength || encoded.empty() || encoded[0] == '.')
    {
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : key)
        {
            // The product wraps modulo 2^64. The hash runs over the original key, and "key-" with
            // 16 digits gives 20 characters, within the limit.
            hash = (hash ^ c) * 1099511628211ull;
        }
        char hashed[24];
        std::snprintf(hashed, sizeof(hashed), "key-%016llx", static_cast<unsigned long long>(hash));
        encoded = hashed;
    }
    return encoded;
}

struct Names
{
    // Empty when the abstract socket is used.
    std::string lockPath;
    // Empty together with lockPath; Claim and the destructor then have no file to remove.
    std::string socketPath;
    sockaddr_un address{};
    socklen_t addressLength = 0;
};

Names NamesFor(const std::string& key)
{
    Names names;
    names.address.sun_family = AF_UNIX;
    const std::string encoded = EncodeKey(key);
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    struct stat status{};
    if (runtimeDir != nullptr && runtimeDir[0] == '/' && stat(runtimeDir, &status) == 0 && S_ISDIR(status.st_mode))
    {
        std::string folder = runtimeDir;
        if (folder.back() != '/')
        {
            folder += '/';
        }
        const std::string socketPath = folder + encoded + ".socket";
        // Strictly less, because the terminating zero must fit too. Linux has 108 bytes here, so a
        // path of 107 is the longest; a longer one falls through to the abstract name.
        if (socketPath.size() < sizeof(names.address.sun_path))
        {
            names.lockPath = folder + encoded + ".lock";
            names.socketPath = socketPath;
            std::memcpy(names.address.sun_path, socketPath.c_str(), socketPath.size() + 1);
            names.addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath.size() + 1);
            return names;
        }
    }
    // Abstract names live beside those of every other user, hence the user id in the name.
    const std::string abstractName = "quillmere-" + std::to_string(getuid()) + "-" + encoded;
    // A leading zero byte marks an abstract name, in which every counted byte matters, so the
    // length includes no terminator. User 1000 with key "main" gives "quillmere-1000-main", 19
    // bytes after the zero.
    names.address.sun_path[0] = '\0';
    std::memcpy(names.address.sun_path + 1, abstractName.data(), abstractName.size());
    names.addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
    return names;
}

// The kernel supplies these credentials, so the peer cannot choose them. On failure the result is
// nullopt, which compares unequal to every user id, so callers reject the connection.
std::optional<uid_t> PeerUser(int socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
    {
        return std::nullopt;
    }
    return credentials.uid;
}

// A connected, non-blocking socket to the holder of the names, checked to belong to this user; -1 otherwise.
int ConnectToHolder(const Names& names)
{
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connection < 0)
    {
        return -1;
    }
    // A Unix socket connects at once or fails at once (EAGAIN when the holder's backlog is full): it never hangs.
    if (connect(connection, reinterpret_cast<const sockaddr*>(&names.address), names.addressLength) != 0 ||
        PeerUser(connection) != getuid())
    {
        close(connection);
        return -1;
    }
    return connection;
}

}

// Takes over both descriptors and the socket file, which the destructor releases. For an abstract
// name lockFile is -1 and socketPath is empty.
SingleInstance::SingleInstance(int listener, int lockFile, std::string socketPath)
    : listener(listener), lockFile(lockFile), socketPath(std::move(socketPath))
{
}

SingleInstance::ClaimResult SingleInstance::Claim(const std::string& key)
{
    const Names names = NamesFor(key);
    int lockFile = -1;
    if (!names.lockPath.empty())
    {
        // A symbolic link at the lock's name makes the open fail. Close-on-exec matters because an
        // inherited descriptor would share the flock and keep it held after this process ends.
        lockFile = open(names.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFile < 0)
        {
            return {Outcome::Unavailable, nullptr};
        }
        if (flock(lockFile, LOCK_EX | LOCK_NB) != 0)
        {
            // Read before close, which may change errno.
            const bool held = errno == EWOULDBLOCK;
            close(lockFile);
            return {held ? Outcome::HeldByAnother : Outcome::Unavailable, nullptr};
        }
        // Holding the lock, any socket file left there is a dead holder's.
        unlink(names.socketPath.c_str());
    }

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
    {
        if (lockFile >= 0)
        {
            close(lockFile);
        }
        return {Outcome::Unavailable, nullptr};
    }
    if (bind(listener, reinterpret_cast<const sockaddr*>(&names.address), names.addressLength) != 0)
    {
        const bool inUse = errno == EADDRINUSE;
        close(listener);
        if (lockFile >= 0)
        {
            // With the lock held, a failed bind doesn't show that another instance is running, so
            // it is not reported as HeldByAnother.
            close(lockFile);
            return {Outcome::Unavailable, nullptr};
        }
        // An abstract name is taken atomically by bind; it counts as held only by a process of this user.
        if (inUse)
        {
            const int holder = ConnectToHolder(names);
            if (holder >= 0)
            {
                close(holder);
                return {Outcome::HeldByAnother, nullptr};
            }
        }
        return {Outcome::Unavailable, nullptr};
    }
    if (!names.socketPath.empty())
    {
        // Done between bind and listen: bind creates the file under the umask, and connections are
        // refused until listen.
        chmod(names.socketPath.c_str(), 0600);
    }
    if (listen(listener, 8) != 0)
    {
        close(listener);
        if (!names.socketPath.empty())
        {
            unlink(names.socketPath.c_str());
        }
        if (lockFile >= 0)
        {
            close(lockFile);
        }
        return {Outcome::Unavailable, nullptr};
    }
    return {Outcome::Claimed, std::unique_ptr<SingleInstance>(new SingleInstance(listener, lockFile, names.socketPath))};
}

SingleInstance::~SingleInstance()
{
    for (const Connection& connection : connections)
    {
        close(connection.socket);
    }
    close(listener);
    if (!socketPath.empty())
    {
        // Removed while the lock is still held. After the lock is released, a new holder may have
        // bound its own socket at this path, and this would delete it. The lock file itself stays,
        // so that later claims lock the same file.
        unlink(socketPath.c_str());
    }
    if (lockFile >= 0)
    {
        close(lockFile);
    }
}

void SingleInstance::AcceptWaitingConnections()
{
    for (;;)
    {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
        {
            // These errors concern one call or one connection, so the queue is tried again.
            // Others, including EAGAIN for an empty queue, end the loop.
            if (errno == EINTR || errno == ECONNABORTED)
            {
                continue;
            }
            return;
        }
        if (PeerUser(connection) != getuid())
        {
            close(connection);
            continue;
        }
        if (connections.size() >= MaximumWaitingConnections)
        {
            close(connections.front().socket);
            connections.erase(connections.begin());
        }
        connections.push_back({connection, {}});
    }
}

// Reads at most 16 bytes from each connection per call and keeps partial text for the next one.
// Several requests found in one call give a single true.
bool SingleInstance::TakeRaiseRequest()
{
    AcceptWaitingConnections();
    bool requested = false;
    for (auto it = connections.begin(); it != connections.end();)
    {
        char buffer[16];
        const ssize_t count = recv(it->socket, buffer, sizeof(buffer), 0);
        bool done = false;
        if (count > 0)
        {
            it->received.append(buffer, static_cast<size_t>(count));
            if (it->received.compare(0, RaiseRequestLength, RaiseRequest) == 0)
            {
                requested = true;
                done = true;
            }
            else if (it->received.size() >= RaiseRequestLength ||
                     std::string(RaiseRequest).compare(0, it->received.size(), it->received) != 0)
            {
                // No further bytes could complete the request: "rai" keeps waiting, while "rax" is
                // dropped.
                done = true;
            }
        }
        else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        {
            // The peer closed or the socket failed. Bytes sent before a close are delivered first,
            // so a sender may close at once.
            done = true;
        }
        if (done)
        {
            close(it->socket);
            it = connections.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return requested;
}

// True means the whole request was queued to the holder, not that the holder has read it.
bool SendRaiseRequest(const std::string& key)
{
    const int connection = ConnectToHolder(NamesFor(key));
    if (connection < 0)
    {
        return false;
    }
    // Without MSG_NOSIGNAL, a holder that closes meanwhile would raise SIGPIPE, which by default
    // ends this process.
    const ssize_t sent = send(connection, RaiseRequest, RaiseRequestLength, MSG_NOSIGNAL);
    close(connection);
    return sent == static_cast<ssize_t>(RaiseRequestLength);
}

}
