// One running game per window title: the first start holds a claim and listens for requests to raise its window;
// a later start finds the claim taken and sends such a request instead of starting.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform
{

// With $XDG_RUNTIME_DIR the claim is an exclusive lock on "<key>.lock" there, held for the claim's life (the kernel
// drops it when the process dies, so a crashed game never blocks the next start), and the requests arrive on the Unix
// domain socket "<key>.socket" beside it. Without it the claim is an abstract socket whose name holds the user id.
// Only connections from the same user are listened to, and a request is only sent to a holder of the same user.
class SingleInstance
{
public:
    enum class Outcome
    {
        Claimed,
        // Another process of this user holds the key.
        HeldByAnother,
        // The service cannot be set up (no socket, or the name is held by another user); the caller runs unclaimed.
        Unavailable,
    };

    struct ClaimResult
    {
        Outcome outcome;
        // Set only when claimed.
        std::unique_ptr<SingleInstance> claim;
    };

    static ClaimResult Claim(const std::string& key);

    // Gives the key up: the socket file is removed before the lock is released.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Never blocks: takes the waiting connections and reads what they sent. True when a request to raise arrived
    // since the last call. Meant to be called once per frame.
    bool TakeRaiseRequest();

private:
    SingleInstance(int listener, int lockFile, std::string socketPath);

    struct Connection
    {
        int socket;
        std::string received;
    };

    void AcceptWaitingConnections();

    int listener;
    int lockFile;
    // Empty for an abstract socket.
    std::string socketPath;
    std::vector<Connection> connections;
};

// Asks the holder of the key to raise its window. Never blocks; true when the request was handed to a holder of the
// same user.
bool SendRaiseRequest(const std::string& key);

}
