#include "PipelineTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "account/ConstantPath.h"

namespace {

using Json = nlohmann::ordered_json;

// Draws, goes back home (which saves and sends a chain) and then waits long
// enough to be killed while the chain is out.
const char* kDrawThenWait = R"(wait 0.5
tap @NewDrawingButton
wait 1.2
tap @btnNewDrawing
wait 1
drag 0.3,0.3 0.8,0.8 0.8
wait 0.6
tap @btnBack
wait 15
quit
)";

pid_t StartApp(const std::filesystem::path& pFolder, const std::filesystem::path& pScript) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string data = pFolder.string();
        const std::string script = pScript.string();
        ::execl(TESSARY_APP_BINARY, TESSARY_APP_BINARY, "--headless", "--data", data.c_str(), "--replay", script.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

}  // namespace

TEST_F(PipelineTest, KilledInTheMiddleOfAChainTheChangeStaysPendingAndGoesOutOnce) {
    LogIn("ann@example.org");
    AccountManager::Instance().CurrentKid();
    Result first;
    RequestManager::Instance().RequestChain(first.Callback(), RequestChainType::ChainAndFetch);
    ASSERT_TRUE(RunUntil([&] { return first.Came(); }));
    ASSERT_TRUE(first.response->SuccessRequest());
    const auto before = server->KidsOf("ann@example.org");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(before[0].state->LibertyList.empty());
    Restart();

    // The app, a process of its own, draws and saves; its chain is held, and it is killed.
    server->Hold();
    const auto script = platform->DataFolder() / "draw.txt";
    std::ofstream(script) << kDrawThenWait;
    const pid_t app = StartApp(platform->DataFolder(), script);
    ASSERT_GT(app, 0);
    for (int i = 0; i < 30000 && !server->Waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server->Waiting());
    ::kill(app, SIGKILL);
    int status = 0;
    ::waitpid(app, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    server->DropHeld();

    // The restart finds the drawing saved and still to send.
    Restart();
    const auto kid = AccountManager::Instance().CurrentKid();
    ASSERT_EQ(kid->state->LibertyList.size(), 1u);
    const std::string drawing = kid->state->LibertyList[0];
    EXPECT_EQ(kid->flagSend, KidFlagSend::STATE_NONE);
    EXPECT_NE(kid->FlagUpdate(), KidFlagUpdate::STATE_NONE);

    Result again;
    RequestManager::Instance().RequestChain(again.Callback(), RequestChainType::ChainAndFetch);
    ASSERT_TRUE(RunUntil([&] { return again.Came(); }));
    ASSERT_TRUE(again.response->SuccessRequest());
    const auto after = server->KidsOf("ann@example.org");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].state->LibertyList, std::vector<std::string>{drawing});

    // Sent once: nothing is left to send.
    Result last;
    RequestManager::Instance().RequestChain(last.Callback(), RequestChainType::ChainOnly);
    ASSERT_TRUE(last.Came());
    EXPECT_EQ(last.response->Error(), "emptyChain");
    // After a new start too.
    Restart();
    Result afterRestart;
    RequestManager::Instance().RequestChain(afterRestart.Callback(), RequestChainType::ChainOnly);
    ASSERT_TRUE(afterRestart.Came());
    EXPECT_EQ(afterRestart.response->Error(), "emptyChain");
}
