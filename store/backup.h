// Back-up and restore of the database file. The copy and the restore themselves are
// members of store::Database (Database::backUpTo, checkFile, restoreFrom), as they
// work on its connection; this header adds where a back-up goes.
#pragma once

#include <filesystem>

#include "store/database.h"

namespace store {

// The back-up of `databaseFile` in `folder`: the file's own name in that folder,
// joined with one separator also when the folder is a root ("/", "C:\").
std::filesystem::path backupTarget(const std::filesystem::path& folder,
                                   const std::filesystem::path& databaseFile);

} // namespace store
