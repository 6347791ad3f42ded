// The loopback HTTP server of the download tests: one thread accepts, one thread per connection answers.
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

// Answers HTTP on a loopback port with the replies a test registers per path, including stalled,
// slow, cut-off and endless ones. The acceptor starts a handler thread per connection, which reads
// one request, notes its path, copies the matching response and sends it. The mutex guards the
// responses and the noted requests. Waiting threads also poll a pipe, so the destructor can stop
// them by setting a flag and writing one byte, and then join them.
int BindLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        throw std::runtime_error("Couldn't create a socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then tells which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(fd);
        throw std::runtime_error("Couldn't bind a loopback socket");
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string Header(const char* status, const std::string& extra)
{
    // Lines in extra must bring their own line end, as LengthHeader's does. The empty line closes
    // the header block, so a body can follow directly.
    return std::string("HTTP/1.1 ") + status + "\r\n" + extra + "Connection: close\r\n\r\n";
}

std::string LengthHeader(size_t length) { return "Content-Length: " + std::to_string(length) + "\r\n"; }

}

HttpTestServer::HttpTestServer()
{
    listener = BindLoopback(port);
    if (listen(listener, 64) != 0 || pipe2(wakeEnds, O_CLOEXEC) != 0)
    {
        // The destructor doesn't run when the constructor throws, so the listener is closed here.
        close(listener);
        throw std::runtime_error("Couldn't start the test server");
    }
    acceptor = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer()
{
    // Set before the write, because woken threads go by this flag and not by the pipe.
    stopping = true;
    // Never read: the pipe stays readable and wakes every waiting thread.
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(wakeEnds[1], &byte, 1);
    // The acceptor alone adds to handlers, so once it has ended the list is final and can be
    // walked. The descriptors are closed last, when no thread polls them any more.
    acceptor.join();
    for (auto& handler : handlers)
    {
        handler.join();
    }
    close(listener);
    close(wakeEnds[0]);
    close(wakeEnds[1]);
}

void HttpTestServer::Serve(const std::string& path, Response response)
{
    std::lock_guard lock(mutex);
    responses[path] = std::move(response);
}

std::string HttpTestServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<std::string> HttpTestServer::Requests() const
{
    std::lock_guard lock(mutex);
    return requests;
}

bool HttpTestServer::Send(int connection, const std::string& data) const
{
    size_t sent = 0;
    while (sent < data.size())
    {
        // A client that stops reading must not keep the server from stopping.
        pollfd fds[2] = {{connection, POLLOUT, 0}, {wakeEnds[0], POLLIN, 0}};
        poll(fds, 2, -1);
        if (stopping)
        {
            return false;
        }
        // MSG_NOSIGNAL turns a client that hung up into an error result instead of a SIGPIPE that
        // ends the process. MSG_DONTWAIT keeps send from blocking where the wake pipe couldn't
        // reach it.
        const ssize_t result = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (result < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
            {
                continue;
            }
            return false;
        }
        sent += static_cast<size_t>(result);
    }
    return true;
}

bool HttpTestServer::Wait(int milliseconds) const
{
    pollfd wake{wakeEnds[0], POLLIN, 0};
    poll(&wake, 1, milliseconds);
    // False as soon as the server stops, even before the time is up, so callers can use this as a
    // sleep that can be cut short.
    return !stopping;
}

void HttpTestServer::AcceptLoop()
{
    while (!stopping)
    {
        pollfd fds[2] = {{listener, POLLIN, 0}, {wakeEnds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || stopping)
        {
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0)
        {
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
            {
                handlers.emplace_back([this, connection] { Handle(connection); });
            }
        }
    }
}

void HttpTestServer::Handle(int connection)
{
    std::string request;
    char buffer[4096];
    // The whole text is searched each time, since the empty line may be split over two reads. The
    // size limit ends the loop for a client that never sends one.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
    {
        pollfd fds[2] = {{connection, POLLIN, 0}, {wakeEnds[0], POLLIN, 0}};
        poll(fds, 2, -1);
        if (stopping)
        {
            close(connection);
            return;
        }
        const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0)
        {
            close(connection);
            return;
        }
        request.append(buffer, static_cast<size_t>(got));
    }

    // "GET /path HTTP/1.1"
    const auto firstBlank = request.find(' ');
    const auto secondBlank = request.find(' ', firstBlank + 1);
    // In "GET /a.zip HTTP/1.1" the blanks are at 3 and 10, so substr(4, 6) gives "/a.zip". Without
    // two blanks the path is empty.
    const std::string path = firstBlank == std::string::npos || secondBlank == std::string::npos
                                 ? std::string()
                                 : request.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    // An unknown path keeps this value. A found response is copied under the lock, so a slow reply
    // neither holds the mutex nor changes when Serve replaces the entry.
    Response response = Response::NotFound();
    {
        std::lock_guard lock(mutex);
        requests.push_back(path);
        const auto found = responses.find(path);
        if (found != responses.end())
        {
            response = found->second;
        }
    }

    switch (response.kind)
    {
    case Response::Kind::Body:
        Send(connection, Header("200 OK", LengthHeader(response.body.size())) + response.body);
        break;
    case Response::Kind::NotFound:
    {
        const std::string page = "<html><body>404 Not Found</body></html>";
        Send(connection, Header("404 Not Found", LengthHeader(page.size())) + page);
        break;
    }
    case Response::Kind::Stall:
        while (Wait(1000))
        {
        }
        break;
    case Response::Kind::Drip:
        if (Send(connection, Header("200 OK", LengthHeader(response.body.size()))))
        {
            for (const char byte : response.body)
            {
                if (!Wait(response.dripIntervalMs) || !Send(connection, std::string(1, byte)))
                {
                    break;
                }
            }
        }
        break;
    case Response::Kind::CloseMidBody:
        // With a declaredLength of 100 and a body of 40 bytes, the client still expects 60 when
        // the connection closes.
        Send(connection, Header("200 OK", LengthHeader(response.declaredLength)) + response.body);
        break;
    case Response::Kind::Endless:
    {
        const std::string chunk(65536, 'x');
        if (Send(connection, Header("200 OK", "")))
        {
            while (!stopping && Send(connection, chunk))
            {
            }
        }
        break;
    }
    }
    shutdown(connection, SHUT_RDWR);
    close(connection);
}

// Bound but never listening: the port stays taken while the object lives, and connections to it
// are refused.
RefusingPort::RefusingPort() { socketFd = BindLoopback(port); }

RefusingPort::~RefusingPort() { close(socketFd); }

std::string RefusingPort::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

}
