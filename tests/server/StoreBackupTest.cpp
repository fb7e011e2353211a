// The restore drill on both stores: write, back up while the server runs,
// write more, restore, and the server started on the restored copy serves
// what the backup had and nothing written after it.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "PostgresCluster.h"
#include "SchemaMigrations.h"
#include "ServerTestBase.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs a program (no shell) and gives its exit status, -1 when it did not end normally.
int RunProgram(std::vector<std::string> pArguments) {
    // The pointers borrow the buffers of pArguments, which is taken by value and lives until the
    // child has ended. The list must end in a null pointer, as for any exec call.
    std::vector<char*> argv;
    for (auto& argument : pArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StoreBackupTest : public ServerTestBase {
protected:
    // Only a test that called Scratch() has a folder to remove. The error code keeps a failed
    // removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code error;
        if (!scratch.empty()) fs::remove_all(scratch, error);
    }

    // The folder is made on the first call and shared by the later ones, so the backup file and
    // the restored data of a test lie side by side.
    std::string Scratch() {
        if (scratch.empty()) {
            // mkdtemp writes the chosen name over the six X's in place, so afterwards pattern is
            // the real path.
            std::string pattern = (fs::temp_directory_path() / "tessary-backup-XXXXXX").string();
            if (mkdtemp(pattern.data())) scratch = pattern;
        }
        return scratch;
    }

    // `tessary-server backup FILE` of the running server's store.
    int BackUp(const std::string& pFile) const {
        std::vector<std::string> command = {TESSARY_SERVER_BINARY, "backup", pFile};
        if (OnPostgres()) {
            command.insert(command.end(), {"--database", cluster->Url()});
        } else {
            command.insert(command.end(), {"--data", server->DataFolder()});
        }
        return RunProgram(command);
    }

    // The copy put back as the README says, and a server started on it.
    std::unique_ptr<ServerProcess> StartOnRestored(const std::string& pFile) {
        if (!OnPostgres()) {
            const std::string data = Scratch() + "/restored";
            // The SQLite backup is a single file. It goes into a new folder under the name of the
            // database file, which leaves the first server's data alone. copy_file throws if that
            // file exists, so this works once per test.
            fs::create_directories(data);
            fs::copy_file(pFile, data + "/tessary.db");
            return StartServer({}, data);
        }
        // pg_restore with --dbname connects to a database that must already exist.
        Query(*server, "CREATE DATABASE restored");
        std::string restored = cluster->Url();
        // "/postgres?" is 10 characters long. Only the database name changes and the parameters
        // after the question mark stay. A URL without that piece would make replace throw.
        restored.replace(restored.find("/postgres?"), 10, "/restored?");
        EXPECT_EQ(RunProgram({"pg_restore", "--no-owner", "--exit-on-error", "--dbname=" + restored, pFile}), 0);
        ServerProcess::Options options;
        options.database = restored;
        return std::make_unique<ServerProcess>(options);
    }

    std::string scratch;
};
TESSARY_ON_BOTH_STORES(StoreBackupTest);

TEST_P(StoreBackupTest, TheRestoredCopyServesWhatTheBackupHadAndNothingLater) {
    const std::string token = Enter(*server, "drill@example.org");
    ASSERT_EQ(Chain(*server, Json::array({CreateKid(token, "Before", KidStateWith("0|1|1|1,0,0|1,0,0"))})).status, 200);
    const std::string file = Scratch() + "/tessary.backup";
    ASSERT_EQ(BackUp(file), 0);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the copy holds the password hashes";
    EXPECT_FALSE(fs::exists(file + ".partial"));

    ASSERT_EQ(Chain(*server, Json::array({CreateKid(token, "After")})).status, 200);
    const std::string later = Enter(*server, "later@example.org");
    ASSERT_FALSE(later.empty());
    EXPECT_TRUE(server->Stop());

    const auto restored = StartOnRestored(file);
    const Reply fetched = Fetch(*restored, token);
    ASSERT_EQ(fetched.status, 200) << "the session of the backup still opens: " << fetched.text;
    ASSERT_EQ(fetched.body["kids"].size(), 1u) << fetched.text;
    EXPECT_EQ(fetched.body["kids"][0]["firstName"], "Before");
    EXPECT_EQ(DrawingsOf(fetched.body["kids"][0]), std::vector<std::string>{"0|1|1|1,0,0|1,0,0"});
    // The account and its session were written after the backup, so the restored store doesn't
    // know this token.
    EXPECT_EQ(Fetch(*restored, later).status, 401) << "the later account is not in the copy";
    EXPECT_FALSE(Enter(*restored, "drill@example.org").empty()) << "the password of the backup still holds";
}

TEST_P(StoreBackupTest, ABackupThatCannotBeMadeFailsAndLeavesNoFile) {
    const std::string file = Scratch() + "/missing-folder/tessary.backup";
    EXPECT_NE(BackUp(file), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file + ".partial"));
    // Only SQLite takes a data folder. "none" is never created, so the command has nothing to read
    // although the target folder exists.
    if (!OnPostgres()) {
        EXPECT_NE(RunProgram({TESSARY_SERVER_BINARY, "backup", Scratch() + "/x.backup", "--data", Scratch() + "/none"}),
                  0) << "no store in that folder";
        EXPECT_FALSE(fs::exists(Scratch() + "/x.backup"));
    }
}

}  // namespace
