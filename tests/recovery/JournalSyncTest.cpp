#include "recovery/JournalSync.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Syncs asked for while one runs are all done by the time wait() returns, and a sync
// still running when its owner goes is finished first (the file stays open till then).
TEST(JournalSync, WaitsForEverySyncAskedForAndForTheLastOneOnTheWayOut) {
    TempDir dir;
    std::optional<JournalFile> file = JournalFile::create(dir.path() / "journal");
    ASSERT_TRUE(file);
    {
        JournalSync sync;
        EXPECT_TRUE(sync.wait()); // nothing asked yet
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(file->appendBytes(std::string(100, static_cast<char>('a' + i % 26))));
            sync.request(*file, i == 0 ? dir.path() : std::filesystem::path());
        }
        EXPECT_TRUE(sync.wait());
        EXPECT_FALSE(sync.takeFailure());
        ASSERT_TRUE(file->appendBytes("last"));
        sync.request(*file);
    }
    EXPECT_EQ(file->readAll(1 << 20)->size(), 50u * 100u + 4u);
}
