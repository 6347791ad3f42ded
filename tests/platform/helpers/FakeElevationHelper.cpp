// Stands in for pkexec: refuses when FAKE_ELEVATION_ANSWER is "refuse", else marks every inherited descriptor above
// the standard three close-on-exec and runs its arguments as a program, as pkexec does after the user agreed.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* answer = std::getenv("FAKE_ELEVATION_ANSWER");
    if (argc < 2 || (answer != nullptr && std::strcmp(answer, "refuse") == 0))
    {
        return 126;
    }
    for (int fd = 3; fd < 1024; fd++)
    {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    execv(argv[1], argv + 1);
    return 127;
}
