// A small HTTP server on 127.0.0.1 for the download tests: serves a map of paths and can misbehave on purpose.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

class HttpTestServer
{
public:
    struct Response
    {
        enum class Kind
        {
            Body,          // 200 with the body
            NotFound,      // 404 with a short page
            Stall,         // accepts and reads the request, then sends nothing until the server stops
            Drip,          // 200 with the body, one byte every dripIntervalMs
            CloseMidBody,  // announces declaredLength bytes, sends the body, then closes
            Endless,       // 200 without a length, sending data until the client gives up
        };
        Kind kind = Kind::Body;
        std::string body;
        int dripIntervalMs = 0;
        size_t declaredLength = 0;

        static Response Ok(std::string body) { return {Kind::Body, std::move(body), 0, 0}; }
        static Response NotFound() { return {Kind::NotFound, {}, 0, 0}; }
        static Response Stall() { return {Kind::Stall, {}, 0, 0}; }
        static Response Drip(std::string body, int intervalMs) { return {Kind::Drip, std::move(body), intervalMs, 0}; }
        static Response CloseMidBody(std::string sent, size_t declared)
        {
            return {Kind::CloseMidBody, std::move(sent), 0, declared};
        }
        static Response Endless() { return {Kind::Endless, {}, 0, 0}; }
    };

    // Listens on 127.0.0.1 at a port the system chooses. Paths that were not served answer 404.
    HttpTestServer();
    // Stops at once, also while a response stalls or drips.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void Serve(const std::string& path, Response response);
    // "http://127.0.0.1:<port>" followed by the path (which starts with "/").
    std::string Url(const std::string& path) const;
    int Port() const { return port; }
    // The paths asked for so far, in the order the requests arrived.
    std::vector<std::string> Requests() const;

private:
    void AcceptLoop();
    void Handle(int connection);
    // Sends everything; false when the client went away or the server is stopping.
    bool Send(int connection, const std::string& data) const;
    // Waits up to the given time; false when the server is stopping.
    bool Wait(int milliseconds) const;

    int listener = -1;
    int wakeEnds[2] = {-1, -1};
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, Response> responses;
    std::vector<std::string> requests;
    std::vector<std::thread> handlers;
    std::thread acceptor;
};

// A loopback port that refuses every connection: bound, never listening, held while the object lives.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string Url(const std::string& path) const;

private:
    int socketFd = -1;
    int port = 0;
};

}
