// Back-up and restore of the database file. The copy and the restore themselves are
// members of store::Database (Database::backUpTo, checkFile, restoreFrom), as they
// work on its connection; this header adds where a back-up goes.
#pragma once

#include <chrono>
#include <filesystem>

#include "store/database.h"

namespace store {

// The back-up of `databaseFile` in `folder`: the file's own name in that folder,
// joined with one separator also when the folder is a root ("/", "C:\").
std::filesystem::path backupTarget(const std::filesystem::path& folder,
                                   const std::filesystem::path& databaseFile);

// The name pattern of the private copies a check of a back-up makes in the system's
// temporary folder: this prefix, then ".mdb".
inline constexpr const char* kRestoreCopyPrefix = "dravlin-restore-";
// Where a restore puts the checked back-up beside the database file before it takes
// the file's place.
std::filesystem::path restoreCopyName(const std::filesystem::path& databaseFile);

// How long before the start a private copy in the temporary folder was last written
// for it to count as left behind: far longer than any restore takes to check one.
inline constexpr std::chrono::minutes kLeftoverCopyAge{10};

// What stopped programs left behind, removed at the start (while the program holds the
// file's lock): a restore's copy beside the database file, and the private copies of
// this program's name pattern in the temporary folder written kLeftoverCopyAge or more
// before `startedBefore` that no program holds open. `temporaryFolder`: the system's
// when empty.
void removeLeftovers(const std::filesystem::path& databaseFile,
                     std::filesystem::file_time_type startedBefore,
                     const std::filesystem::path& temporaryFolder = {});
// A back-up's part left in `folder` by a back-up cut short, when written before
// `startedBefore`.
void removeBackupPart(const std::filesystem::path& folder,
                      const std::filesystem::path& databaseFile,
                      std::filesystem::file_time_type startedBefore);

} // namespace store
