/*
 * Gives account tests their shared fixture. SetUp and TearDown both reset the managers, so no
 * manager state passes from one test to the next. The clock callback reads the member now on each
 * call, so Advance takes effect at once. Restart drops only the managers and keeps the folder and
 * the clock, which lets a test check what was really written to disk.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "account/AccountManager.h"
#include "account/DateTime.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/TranslationManager.h"

// Each test gets a fresh headless platform (temporary data folder, English
// device), fresh singletons and a wall clock it moves itself.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        AccountManager::ResetForTests();
        TranslationManager::ResetForTests();
        platform = std::make_unique<HeadlessPlatform>();
        DateTime::SetUtcNowSourceForTests([this] { return now; });
    }

    void TearDown() override {
        AccountManager::ResetForTests();
        TranslationManager::ResetForTests();
        // The installed callback captures this fixture, so it must be removed before the fixture
        // is destroyed.
        DateTime::SetUtcNowSourceForTests({});
        platform.reset();
    }

    // A new process start on the same data folder.
    void Restart() {
        AccountManager::ResetForTests();
        TranslationManager::ResetForTests();
    }

    // Fractions are cut to whole ticks, so 0.5 adds half of kTicksPerSecond, and a negative value
    // moves the clock back.
    void Advance(double pSeconds) {
        now = DateTime(now.Ticks() + static_cast<std::int64_t>(pSeconds * DateTime::kTicksPerSecond), DateTime::Kind::Utc);
    }

    std::filesystem::path DataFile() const { return platform->DataFolder() / "DataFile.xml"; }
    std::filesystem::path AnonymousFile() const { return platform->DataFolder() / "NotLoggedInDataFile.xml"; }

    static std::string ReadBytes(const std::filesystem::path& pPath) {
        std::ifstream in(pPath, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Replaces the old content. The temporary stream closes at the end of the statement, so the
    // file is complete on return.
    static void WriteBytes(const std::filesystem::path& pPath, const std::string& pBytes) {
        std::ofstream(pPath, std::ios::binary) << pBytes;
    }

    static std::filesystem::path Fixture(const std::string& pName) {
        return std::filesystem::path(TESSARY_SOURCE_ASSETS) / ".." / "tests" / "account" / "fixtures" / pName;
    }

    static DateTime At(int pYear, int pMonth, int pDay, int pHour = 0, int pMinute = 0, int pSecond = 0) {
        return *DateTime::FromParts(pYear, pMonth, pDay, pHour, pMinute, pSecond, 0, DateTime::Kind::Utc);
    }

    std::unique_ptr<HeadlessPlatform> platform;
    DateTime now = At(2024, 3, 2, 10, 0, 0);
};
