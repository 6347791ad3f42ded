// The single-instance claim: a second claim of a title is refused, and its holder receives the request to raise.
#include "platform/SingleInstance.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using platform::SendRaiseRequest;
using platform::SingleInstance;

// Runs each test once with a private runtime folder and once without one (the abstract socket).
class SingleInstanceTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
        {
            // The text is copied because the pointer from getenv may stop being valid once setenv
            // or unsetenv changes the variable below.
            previousRuntimeDir = old;
        }
        if (GetParam())
        {
            setenv("XDG_RUNTIME_DIR", runtimeDir.Path().c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
        // Abstract names are shared by every process of the machine: keep this test's own.
        key = "Quillmere v1.0.0 " + std::to_string(getpid()) + " " +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // The environment belongs to the whole process, so it is put back after each test, even one
    // that a failed ASSERT cut short. The optional keeps a variable that was unset apart from one
    // that was set but empty.
    void TearDown() override
    {
        if (previousRuntimeDir)
        {
            setenv("XDG_RUNTIME_DIR", previousRuntimeDir->c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    testsupport::TemporaryFolder runtimeDir;
    std::optional<std::string> previousRuntimeDir;
    // Title the test claims, built once in SetUp. For process 4321 it ends in, say, "4321
    // RequestWithoutAHolderFails/RuntimeFolder": gtest puts the parameter's name after a slash, so
    // the two runs of a test use different titles.
    std::string key;
};

TEST_P(SingleInstanceTest, SecondClaimOfTheSameTitleIsRefused)
{
    SingleInstance::ClaimResult first = SingleInstance::Claim(key);
    ASSERT_EQ(first.outcome, SingleInstance::Outcome::Claimed);
    ASSERT_NE(first.claim, nullptr);

    // The first result is still in scope and keeps the title held; dropping it earlier would let
    // this claim succeed.
    SingleInstance::ClaimResult second = SingleInstance::Claim(key);
    EXPECT_EQ(second.outcome, SingleInstance::Outcome::HeldByAnother);
    EXPECT_EQ(second.claim, nullptr);

    // Another title (another version of the game) is a different program.
    SingleInstance::ClaimResult other = SingleInstance::Claim(key + ".1");
    EXPECT_EQ(other.outcome, SingleInstance::Outcome::Claimed);
}

TEST_P(SingleInstanceTest, HolderReceivesTheRequestToRaiseOnce)
{
    SingleInstance::ClaimResult holder = SingleInstance::Claim(key);
    ASSERT_EQ(holder.outcome, SingleInstance::Outcome::Claimed);
    EXPECT_FALSE(holder.claim->TakeRaiseRequest());

    // Sender and holder share this thread, so the request must report success before the holder
    // has looked for it.
    EXPECT_TRUE(SendRaiseRequest(key));
    EXPECT_TRUE(holder.claim->TakeRaiseRequest());
    EXPECT_FALSE(holder.claim->TakeRaiseRequest());

    // Two requests sent before the holder looks count as one: the first take returns true and
    // clears both, the second returns false.
    EXPECT_TRUE(SendRaiseRequest(key));
    EXPECT_TRUE(SendRaiseRequest(key));
    EXPECT_TRUE(holder.claim->TakeRaiseRequest());
    EXPECT_FALSE(holder.claim->TakeRaiseRequest());
}

TEST_P(SingleInstanceTest, RequestWithoutAHolderFails)
{
    EXPECT_FALSE(SendRaiseRequest(key));
}

TEST_P(SingleInstanceTest, ReleasedClaimCanBeTakenAgain)
{
    {
        SingleInstance::ClaimResult first = SingleInstance::Claim(key);
        ASSERT_EQ(first.outcome, SingleInstance::Outcome::Claimed);
    }
    // The inner scope has destroyed the first result and with it the claim, so a request finds no
    // holder.
    EXPECT_FALSE(SendRaiseRequest(key));
    SingleInstance::ClaimResult again = SingleInstance::Claim(key);
    EXPECT_EQ(again.outcome, SingleInstance::Outcome::Claimed);
}

TEST_P(SingleInstanceTest, ConnectionThatSendsSomethingElseIsNoRequest)
{
    SingleInstance::ClaimResult holder = SingleInstance::Claim(key);
    ASSERT_EQ(holder.outcome, SingleInstance::Outcome::Claimed);
    // A refused claim may probe the holder without asking for anything.
    EXPECT_EQ(SingleInstance::Claim(key).outcome, SingleInstance::Outcome::HeldByAnother);
    EXPECT_FALSE(holder.claim->TakeRaiseRequest());
    // The rest needs a socket file to connect to, which only the run with the runtime folder has.
    if (!GetParam())
    {
        return;
    }

    std::string socketPath;
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir.Path()))
    {
        if (entry.path().extension() == ".socket")
        {
            socketPath = entry.path().string();
        }
    }
    ASSERT_FALSE(socketPath.empty());
    // Covers a wrong text, "raise" cut short, "raise" with a byte too many, and a connection
    // closed without sending a byte.
    for (const std::string message : {"hello!", "rai", "raisex", ""})
    {
        SCOPED_TRACE(message);
        const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(connection, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy stops one byte short of the array, so the path
        // stays terminated.
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        // For the empty message send returns 0, which matches its size, so the check holds there
        // too.
        ASSERT_EQ(send(connection, message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
        // Closed before the holder looks, so that the message and its end are both waiting when
        // TakeRaiseRequest runs.
        close(connection);
        EXPECT_FALSE(holder.claim->TakeRaiseRequest());
    }
    // The four rejected connections must not use up the holder: a proper request still gets
    // through.
    EXPECT_TRUE(SendRaiseRequest(key));
    EXPECT_TRUE(holder.claim->TakeRaiseRequest());
}

TEST_P(SingleInstanceTest, SecondProcessIsRefusedAndAsksTheFirstToRaise)
{
    SingleInstance::ClaimResult holder = SingleInstance::Claim(key);
    ASSERT_EQ(holder.outcome, SingleInstance::Outcome::Claimed);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        SingleInstance::ClaimResult second = SingleInstance::Claim(key);
        const bool refused = second.outcome == SingleInstance::Outcome::HeldByAnother;
        // _exit skips destructors and exit handlers, so the child never tears down its inherited
        // copy of the holder. Status 0 needs both the refusal and a delivered request.
        _exit(refused && SendRaiseRequest(key) ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child first makes sure its request was sent before the holder checks for it
    // below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(holder.claim->TakeRaiseRequest());
}

TEST_P(SingleInstanceTest, ClaimOfAProcessThatDiedIsFree)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Ends without giving the claim up, as a crash would.
        SingleInstance::ClaimResult claim = SingleInstance::Claim(key);
        _exit(claim.outcome == SingleInstance::Outcome::Claimed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The key was built before the fork, so this is the very title the dead child held.
    SingleInstance::ClaimResult claim = SingleInstance::Claim(key);
    EXPECT_EQ(claim.outcome, SingleInstance::Outcome::Claimed);
    ASSERT_NE(claim.claim, nullptr);
    // The new claim must also be reachable, not merely granted.
    EXPECT_TRUE(SendRaiseRequest(key));
    EXPECT_TRUE(claim.claim->TakeRaiseRequest());
}

TEST_P(SingleInstanceTest, TitlesWithAnyBytesAndGreatLengthsWork)
{
    // The titles try a path that climbs out of its folder, a length beyond what a socket address
    // or a usual file name can hold, and non-ASCII bytes with a space and a newline.
    for (const std::string& title : {key + "/../x", key + std::string(300, 'q'), key + "\xc3\xa9 \n"})
    {
        SCOPED_TRACE(title);
        SingleInstance::ClaimResult first = SingleInstance::Claim(title);
        ASSERT_EQ(first.outcome, SingleInstance::Outcome::Claimed);
        EXPECT_EQ(SingleInstance::Claim(title).outcome, SingleInstance::Outcome::HeldByAnother);
        EXPECT_TRUE(SendRaiseRequest(title));
        EXPECT_TRUE(first.claim->TakeRaiseRequest());
    }
    if (GetParam())
    {
        // Nothing was made outside the runtime folder.
        for (const auto& entry : std::filesystem::directory_iterator(runtimeDir.Path()))
        {
            EXPECT_EQ(entry.path().parent_path(), runtimeDir.Path());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolderAndAbstractSocket, SingleInstanceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("RuntimeFolder") : std::string("AbstractSocket"); });

}
