#include "faultvfs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <sqlite3.h>

namespace storetest {

namespace {

// What the disk holds of one file for sure: what its last sync flushed, and whether its
// folder entry has reached the disk (a file made and never synced with its folder, or
// deleted without a sync of the folder, is not yet gone or there).
struct Kept {
    bool exists = false;
    std::string bytes;
    bool entryPending = false; // made by SQLite as a journal: its first sync syncs the folder
};

struct State {
    sqlite3_vfs* real = nullptr;
    bool powerCut = false; // keep track of what was synced
    std::string keptPart;
    std::map<std::string, Kept> kept;
    sqlite3_vfs shim{};
    DiskFault::Kind kind = DiskFault::Kind::Full;
    bool armed = false;
    std::string part;
    long openedBefore = -1; // strike only files opened before this count (-1: every file)
    long opened = 0;
    int struck = 0;
};
State g;

// Our file record, with the real VFS's own record right behind it.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name; // the file's path, for the armed check
    long serial;       // order of opening
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

// Paths compared with '/' between folders, however the system writes them.
std::string slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool strikes(sqlite3_file* f) {
    const auto* ff = reinterpret_cast<FaultFile*>(f);
    return g.armed && ff->name && slashed(*ff->name).find(g.part) != std::string::npos &&
           (g.openedBefore < 0 || ff->serial < g.openedBefore);
}

int xClose(sqlite3_file* f) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    const int rc = ff->real->pMethods ? ff->real->pMethods->xClose(ff->real) : SQLITE_OK;
    delete ff->name;
    ff->name = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    if (strikes(f) && g.kind == DiskFault::Kind::Unreadable) {
        ++g.struck;
        return SQLITE_IOERR_READ;
    }
    return real(f)->pMethods->xRead(real(f), p, n, off);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (strikes(f) && g.kind != DiskFault::Kind::SyncError) {
        ++g.struck;
        return g.kind == DiskFault::Kind::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
// SQLite's file names are UTF-8; a std::string would be read in the code page on Windows.
std::filesystem::path fsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(fsPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool tracked(const std::string& path) {
    return g.powerCut && !path.empty() && slashed(path).find(g.keptPart) != std::string::npos;
}

// A file first met here is on the disk as it is now (one opened before the tracking
// began, such as the database file itself).
Kept& keptOf(const std::string& path) {
    auto [it, added] = g.kept.try_emplace(path);
    if (added) {
        std::error_code ec;
        it->second.exists = std::filesystem::exists(fsPath(path), ec);
        if (it->second.exists)
            it->second.bytes = bytesOf(path);
    }
    return it->second;
}

int xSync(sqlite3_file* f, int flags) {
    if (strikes(f) && g.kind == DiskFault::Kind::SyncError) {
        ++g.struck;
        return SQLITE_IOERR_FSYNC;
    }
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    const auto* ff = reinterpret_cast<FaultFile*>(f);
    if (rc == SQLITE_OK && ff->name && tracked(*ff->name)) {
        Kept& k = keptOf(*ff->name);
        k.bytes = bytesOf(*ff->name);
        // The system's VFS syncs the folder of a journal it made at the journal's first sync.
        if (k.entryPending)
            k.exists = true;
        k.entryPending = false;
    }
    return rc;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xLock(real(f), lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xUnlock(real(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1: no shared memory, so no WAL through it (the store never uses WAL).
const sqlite3_io_methods kMethods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->name = nullptr;
    if (name && tracked(name)) {
        Kept& k = keptOf(name);
        if ((flags & SQLITE_OPEN_CREATE) &&
            (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL)))
            k.entryPending = true;
    }
    const int rc = g.real->xOpen(g.real, name, ff->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        f->pMethods = nullptr;
        return rc;
    }
    ff->name = new std::string(name ? name : "");
    ff->serial = g.opened++;
    f->pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    if (name && tracked(name))
        keptOf(name);
    const int rc = g.real->xDelete(g.real, name, syncFolder);
    if (rc == SQLITE_OK && name && tracked(name)) {
        Kept& k = g.kept[name];
        k.entryPending = false;
        if (syncFolder)
            k.exists = false; // else the disk may still hold it as last synced
    }
    return rc;
}

} // namespace

DiskFault::DiskFault(Kind kind) {
    g.real = sqlite3_vfs_find(nullptr);
    g.shim = *g.real; // every other call goes to the system's VFS as it is
    g.shim.zName = "dravlin-fault";
    g.shim.szOsFile = static_cast<int>(sizeof(FaultFile)) + g.real->szOsFile;
    g.shim.xOpen = xOpen;
    g.shim.xDelete = xDelete;
    g.shim.pNext = nullptr;
    g.kind = kind;
    g.armed = false;
    g.struck = 0;
    sqlite3_vfs_register(&g.shim, 1);
}

DiskFault::~DiskFault() {
    sqlite3_vfs_unregister(&g.shim);
    g.armed = false;
    g.powerCut = false;
    g.kept.clear();
}

void DiskFault::setKind(Kind kind) {
    g.kind = kind;
}

void DiskFault::arm(const std::string& pathPart) {
    g.part = slashed(pathPart);
    g.openedBefore = -1;
    g.armed = true;
}

void DiskFault::armOpenOnly(const std::string& pathPart) {
    g.part = slashed(pathPart);
    g.openedBefore = g.opened;
    g.armed = true;
}

void DiskFault::disarm() {
    g.armed = false;
}

// Counts from construction on; arming, disarming or changing the kind does not reset it.
int DiskFault::struck() const {
    return g.struck;
}

void DiskFault::keepSynced(const std::string& pathPart) {
    g.keptPart = slashed(pathPart);
    g.powerCut = true;
    g.kept.clear();
}

void DiskFault::cutPower() {
    for (const auto& [path, k] : g.kept) {
        std::error_code ec;
        if (k.exists) {
            std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
            out.write(k.bytes.data(), static_cast<std::streamsize>(k.bytes.size()));
        } else {
            std::filesystem::remove(fsPath(path), ec);
        }
    }
    g.kept.clear(); // what is on the disk now is all there is
}

} // namespace storetest
